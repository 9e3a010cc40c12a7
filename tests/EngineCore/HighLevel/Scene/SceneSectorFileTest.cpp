/*
 * Checks how a sector tree is written to and read from its binary section. A test fills a
 * SectorSectionBytes, turns it into bytes for a chosen version, loads those into a
 * SceneSectorManager and then looks at the tree or saves it again. Good sections must come back
 * unchanged, older versions must leave the settings they lack alone, and damaged ones must leave
 * an empty tree. Tests of a refused or emptied section often load a good tree first, so that
 * leftovers would show.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "EngineCore/HighLevel/Scene/SceneSectorManager.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Math/Frustum.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/MemoryFile.h"
#include "support/SectorSectionWriter.h"

namespace {

// Uses EXPECT rather than ASSERT because ASSERT cannot be used in a function that returns a value;
// after a failure the bytes so far are still returned.
std::string SaveSection(const SceneSectorManager& manager) {
    File file;
    EXPECT_TRUE(OpenMemoryFile(file, ""));
    EXPECT_TRUE(manager.Save(file));
    return MemoryFileBytes(file);
}

// Root (0,0,0)-(2,4,8) split on x at 1.5, with settings off their
// defaults.
SectorSectionBytes ThreeSectors() {
    SectorSectionBytes s;
    s.flags = 0x2;
    s.maximumDepth = 3;
    s.maximumContainedItems = 5;
    s.minimumSectorSize = {1, 2, 3};
    s.visibilityResolution = 8;
    s.visibilityVolume = {{-1, -2, -3}, {4, 5, 6}};
    s.bounds = {{-100, -100, -100}, {100, 100, 100}};
    SectorRecordBytes root;
    root.box = {{0, 0, 0}, {2, 4, 8}};
    root.firstChild = 1;
    root.secondChild = 2;
    root.splitAxis = 1;
    root.splitCoordinate = 1.5f;
    // The first child is the side above the split, here x 1.5 to 2. The value 1.5 is exact in a
    // float, so box and split can be compared without tolerance.
    SectorRecordBytes upper;
    upper.parent = 0;
    upper.box = {{1.5f, 0, 0}, {2, 4, 8}};
    SectorRecordBytes lower = upper;
    lower.box = {{0, 0, 0}, {1.5f, 4, 8}};
    // The order gives the indices: the root's firstChild 1 and secondChild 2 refer to these
    // places.
    s.sectors = {root, upper, lower};
    return s;
}

// Floats are compared exactly, since saving and loading must keep their bits. Stamps are left out
// on purpose of the comparison: they belong to a running manager and are not saved.
void ExpectSameTree(const SceneSectorManager& a, const SceneSectorManager& b) {
    ASSERT_EQ(a.GetSectorCount(), b.GetSectorCount());
    EXPECT_EQ(a.GetLeafCount(), b.GetLeafCount());
    EXPECT_EQ(a.GetFlags(), b.GetFlags());
    EXPECT_EQ(a.GetMaximumDepth(), b.GetMaximumDepth());
    EXPECT_EQ(a.GetMaximumContainedItems(), b.GetMaximumContainedItems());
    EXPECT_EQ(a.GetVisibilityResolution(), b.GetVisibilityResolution());
    EXPECT_EQ(a.GetBounds().max.y, b.GetBounds().max.y);
    EXPECT_EQ(a.GetVisibilityVolume().min.z, b.GetVisibilityVolume().min.z);
    for (u32 i = 0; i < a.GetSectorCount(); ++i) {
        const SceneSector& x = a.GetSectorAt(i);
        const SceneSector& y = b.GetSectorAt(i);
        EXPECT_EQ(x.parent, y.parent) << i;
        EXPECT_EQ(x.firstChild, y.firstChild) << i;
        EXPECT_EQ(x.secondChild, y.secondChild) << i;
        EXPECT_EQ(x.depth, y.depth) << i;
        EXPECT_EQ(x.splitAxis, y.splitAxis) << i;
        EXPECT_EQ(x.splitCoordinate, y.splitCoordinate) << i;
        EXPECT_EQ(x.box.min.x, y.box.min.x) << i;
        EXPECT_EQ(x.box.max.z, y.box.max.z) << i;
        // Stops here on a mismatch, because the loop below indexes both sets with one count.
        ASSERT_EQ(x.visibility.GetByteCount(), y.visibility.GetByteCount()) << i;
        for (u32 j = 0; j < x.visibility.GetByteCount(); ++j) {
            EXPECT_EQ(x.visibility.GetBytes()[j], y.visibility.GetBytes()[j]) << i;
        }
    }
}

TEST(SectorSection, SaveWritesTheNewestLayoutByteForByte) {
    SceneSectorManager m;
    ASSERT_TRUE(LoadSection(m, ThreeSectors().Write(42)));
    // Numbers are little-endian, so 1.5 reads 0000C03F and an index of -1 reads FFFFFFFF. The
    // one-byte axis is not padded: 4 bytes of parent, 8 of children and 1 of axis put the split at
    // offset 13.
    const std::string expected =
        // flags, depth, items, minimum size, resolution, reserved
        "02000000 0300 0500 0000803F 00000040 00004040 0800 0100"
        // visibility volume, count
        "000080BF 000000C0 000040C0 00008040 0000A040 0000C040 03000000"
        // root: parent, children, axis, split (offset 13), m, box
        "FFFFFFFF 01000000 02000000 01 0000C03F 00000000"
        "00000000 00000000 00000000 00000040 00008040 00000041"
        // first child
        "00000000 FFFFFFFF FFFFFFFF 00 00000000 00000000"
        "0000C03F 00000000 00000000 00000040 00008040 00000041"
        // second child
        "00000000 FFFFFFFF FFFFFFFF 00 00000000 00000000"
        "00000000 00000000 00000000 0000C03F 00008040 00000041"
        // bounds
        "0000C8C2 0000C8C2 0000C8C2 0000C842 0000C842 0000C842";
    const std::string saved = SaveSection(m);
    // The part before the sectors takes 4+2+2+12+2+2+24+4 = 52 bytes, a sector without a set
    // 4+8+1+4+4+24 = 45 and the bounds 24, which makes 211.
    EXPECT_EQ(saved.size(), 52u + 3u * 45u + 24u);
    EXPECT_EQ(UpperHex(saved), UpperHex(HexBytes(expected)));
}

TEST(SectorSection, SaveThenLoadKeepsTheTreeWithFreshDepthsAndStamps) {
    // Depth 2 gives 1+2+4 = 7 sectors with indices 0 to 6, so the two added below become 7 and 8.
    SectorSectionBytes nine = MakeBalancedSectorTree({{0, 0, 0}, {8, 8, 8}}, 2);
    // Sector 3 split once more: 9 sectors, 2-byte sets.
    nine.sectors[3].firstChild = 7;
    nine.sectors[3].secondChild = 8;
    nine.sectors[3].splitAxis = 3;
    nine.sectors[3].splitCoordinate = 2;
    // The first child takes z from 2 upwards and the second z up to 2, matching the split set on
    // sector 3.
    SectorRecordBytes a;
    a.parent = 3;
    a.box = nine.sectors[3].box;
    a.box.min.z = 2;
    SectorRecordBytes b = a;
    b.box = nine.sectors[3].box;
    b.box.max.z = 2;
    nine.sectors.push_back(a);
    nine.sectors.push_back(b);
    for (size_t i = 0; i < nine.sectors.size(); ++i) {
        // Sector 4 stays without a set to show that a missing one survives. Nine sectors need nine
        // bits, so the second byte holds only the bit of sector 8: sector 5 gets 0x35 and 1.
        if (i != 4) {
            nine.sectors[i].visibility = {static_cast<u8>(0x30 + i), static_cast<u8>(i & 1)};
        }
    }
    nine.flags = SceneSectorManager::kFlagHasVisibilitySets | 0x100;
    const std::string bytes = nine.Write(42);

    SceneSectorManager first;
    ASSERT_TRUE(LoadSection(first, bytes));
    ASSERT_EQ(first.GetSectorCount(), 9u);
    EXPECT_EQ(first.GetLeafCount(), 5u);
    // Depth is not stored in a sector's record, so this value is worked out from the parents on
    // loading: sector 3 is at depth 2, its child 8 at 3.
    EXPECT_EQ(first.GetSectorAt(8).depth, 3);
    EXPECT_EQ(first.GetSectorAt(4).visibility.GetByteCount(), 0u);
    EXPECT_EQ(first.GetSectorAt(5).visibility.GetByteCount(), 2u);
    EXPECT_EQ(SaveSection(first), bytes) << "what the writer wrote is the newest layout";

    // With zero normals and a distance of 1, any point is on the inner side of all planes, so no
    // sector is culled.
    Frustum all = {};
    for (Plane& p : all.planes) {
        p = {0, 0, 0, 1};
    }
    // Gives the sectors of the first tree a stamp other than zero. The zeros expected in the
    // second tree then prove that stamps do not travel through the file.
    first.StampVisibleSectors(all);
    SceneSectorManager second;
    ASSERT_TRUE(LoadSection(second, SaveSection(first)));
    ExpectSameTree(first, second);
    for (u32 i = 0; i < second.GetSectorCount(); ++i) {
        EXPECT_EQ(second.GetSectorAt(i).stamp, 0);
    }
}

TEST(SectorSection, OlderVersions) {
    struct Case {
        u32 version;
        bool flagsRead, volumeRead, boundsRead;
    };
    // A false column means that the manager keeps its own value, because a section of that version
    // does not carry the setting.
    const Case cases[] = {
        {29, false, false, false},
        {34, true, false, false},
        {38, true, true, false},
        {39, true, true, true},
    };
    for (const Case& c : cases) {
        SectorSectionBytes s = ThreeSectors();
        // ThreeSectors has 8 here, the same as the manager's own value, so a different number is
        // needed to tell read from kept.
        s.visibilityResolution = 4;
        SceneSectorManager m;
        // Marks the manager's own flags: version 29 must leave 0x40, the later ones replace it
        // with 0x2.
        m.SetFlags(0x40);
        ASSERT_TRUE(LoadSection(m, s.Write(c.version), c.version)) << c.version;
        EXPECT_EQ(m.GetSectorCount(), 3u);
        EXPECT_EQ(m.GetMaximumDepth(), 3);
        EXPECT_EQ(m.GetMaximumContainedItems(), 5);
        EXPECT_EQ(m.GetMinimumSectorSize().z, 3.0f);
        EXPECT_EQ(m.GetFlags(), c.flagsRead ? 0x2u : 0x40u) << c.version;
        EXPECT_EQ(m.GetVisibilityResolution(), c.volumeRead ? 4 : 8) << c.version;
        EXPECT_EQ(m.GetVisibilityVolume().max.x, c.volumeRead ? 4.0f : 9999.0f) << c.version;
        EXPECT_EQ(m.GetBounds().min.x, c.boundsRead ? -100.0f : -9999.0f) << c.version;
    }
}

TEST(SectorSection, LoadedLeavesAreNotSplit) {
    SectorSectionBytes s = ThreeSectors();
    // Sector 1 has no children, so this split contradicts the tree. Whether a sector is a leaf is
    // decided by its children, and the axis is reset to 0.
    s.sectors[1].splitAxis = 3;
    s.sectors[1].splitCoordinate = 7;
    SceneSectorManager m;
    ASSERT_TRUE(LoadSection(m, s.Write(42)));
    EXPECT_EQ(m.GetSectorAt(1).splitAxis, 0);
    EXPECT_EQ(m.GetLeafCount(), 2u);
}

TEST(SectorSection, AnEmptySectionReadsTheSettingsAndLeavesNoTree) {
    SectorSectionBytes s = ThreeSectors();
    SceneSectorManager m;
    ASSERT_TRUE(LoadSection(m, s.Write(42)));
    ASSERT_EQ(m.GetSectorCount(), 3u);
    s.sectors.clear();
    s.maximumDepth = 4;
    ASSERT_TRUE(LoadSection(m, s.Write(42)));
    EXPECT_EQ(m.GetSectorCount(), 0u) << "the tree read before is gone";
    EXPECT_EQ(m.GetLeafCount(), 0u);
    // The point lies inside the old root box, so a leftover tree would have found it.
    EXPECT_EQ(m.FindSector({1, 1, 1}), -1);
    EXPECT_EQ(m.GetMaximumDepth(), 4);
    EXPECT_EQ(m.GetFlags(), 0x2u);
}

TEST(SectorSection, DepthFromAFileIsCapped) {
    SectorSectionBytes s = ThreeSectors();
    s.maximumDepth = 40;
    SceneSectorManager m;
    // Has to be created before the load whose message it counts. A depth that is too large is
    // lowered with one message and does not fail the load.
    LogRecorder log;
    ASSERT_TRUE(LoadSection(m, s.Write(42)));
    EXPECT_EQ(m.GetMaximumDepth(), SceneSectorManager::kMaximumDepthLimit);
    EXPECT_EQ(log.CountPrefix("Sector tree depth 40"), 1);
}

// A chain: each sector's first child splits again, levels deep.
SectorSectionBytes Chain(u32 levels) {
    // Makes 1 + 2 * levels sectors, with the deepest at depth levels: Chain(4) has 9 sectors,
    // enough to need two-byte sets.
    SectorSectionBytes s;
    SectorRecordBytes root;
    root.box = {{0, 0, 0}, {1, 1, 1}};
    s.sectors.push_back(root);
    i32 at = 0;
    for (u32 level = 0; level < levels; ++level) {
        const i32 first = static_cast<i32>(s.sectors.size());
        // Sectors are reached by index each time, because push_back may move the vector and would
        // leave a kept reference dangling.
        s.sectors[static_cast<size_t>(at)].firstChild = first;
        s.sectors[static_cast<size_t>(at)].secondChild = first + 1;
        s.sectors[static_cast<size_t>(at)].splitAxis = 1;
        SectorRecordBytes child;
        child.parent = at;
        // Both children keep the whole root box. The loader accepts this, so it does not demand
        // that children halve their parent.
        child.box = root.box;
        s.sectors.push_back(child);
        s.sectors.push_back(child);
        at = first;
    }
    return s;
}

TEST(SectorSection, BadSectionsLeaveAnEmptyTree) {
    struct Case {
        const char* name;
        std::function<void(SectorSectionBytes&)> spoil;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A case breaks the good section by one edit or replaces it. Sets are refused below 8 sectors,
    // and Chain(4) with its 9 sectors needs 2 bytes where the case gives 1.
    const Case cases[] = {
        {"count past the bytes", [](SectorSectionBytes& s) { s.hasCountOverride = true, s.countOverride = 5; }},
        {"huge count", [](SectorSectionBytes& s) { s.hasCountOverride = true, s.countOverride = 0xFFFFFFFFu; }},
        {"root with a parent", [](SectorSectionBytes& s) { s.sectors[0].parent = 0; }},
        {"parent not below", [](SectorSectionBytes& s) { s.sectors[2].parent = 2; }},
        {"unpaired children", [](SectorSectionBytes& s) { s.sectors[0].secondChild = -1; }},
        {"child out of range", [](SectorSectionBytes& s) { s.sectors[0].secondChild = 9; }},
        {"child not above", [](SectorSectionBytes& s) { s.sectors[0].firstChild = 0; }},
        {"same child twice", [](SectorSectionBytes& s) { s.sectors[0].secondChild = 1; }},
        {"child pointing elsewhere",
         [](SectorSectionBytes& s) {
             // Sector 2 names 0 as its parent, so sector 1 may not claim it.
             s.sectors[1].firstChild = 2;
             s.sectors[1].secondChild = 2;
         }},
        {"split axis 4", [](SectorSectionBytes& s) { s.sectors[0].splitAxis = 4; }},
        {"NaN box", [nan](SectorSectionBytes& s) { s.sectors[2].box.max.y = nan; }},
        {"set below 8 sectors", [](SectorSectionBytes& s) { s.sectors[1].visibility = {0xFF}; }},
        {"set of the wrong size", [](SectorSectionBytes& s) { s = Chain(4), s.sectors[3].visibility = {0xFF}; }},
        {"deeper than 64", [](SectorSectionBytes& s) { s = Chain(65); }},
    };
    for (const Case& c : cases) {
        SceneSectorManager m;
        // A good tree comes first, so the zero counts below show that a refused section also
        // removes what was loaded before.
        ASSERT_TRUE(LoadSection(m, ThreeSectors().Write(42)));
        SectorSectionBytes s = ThreeSectors();
        c.spoil(s);
        LogRecorder log;
        EXPECT_FALSE(LoadSection(m, s.Write(42))) << c.name;
        EXPECT_EQ(m.GetSectorCount(), 0u) << c.name;
        EXPECT_EQ(m.GetLeafCount(), 0u) << c.name;
        EXPECT_EQ(log.CountPrefix("Scene sectors refused"), 1) << c.name;
    }
    SceneSectorManager deep;
    EXPECT_TRUE(LoadSection(deep, Chain(64).Write(42))) << "64 levels are fine";
}

// Tries lengths 0 to 210 of the 211 bytes. From 187 on all three sectors are complete and only the
// bounds are cut, and even then no tree may remain.
TEST(SectorSection, EveryTruncationFails) {
    const std::string bytes = ThreeSectors().Write(42);
    for (size_t size = 0; size < bytes.size(); ++size) {
        SceneSectorManager m;
        EXPECT_FALSE(LoadSection(m, bytes.substr(0, size))) << size;
        EXPECT_EQ(m.GetSectorCount(), 0u) << size;
    }
}

}  // namespace
