/*
 * Tests a terrain chunk's binary record, its copying and the depth order of its vegetation. A spec
 * is turned into bytes by the separate writer in terrain_writer, read into a TerrainChunk through
 * an in-memory file, then compared field by field or written back and compared byte by byte. The
 * position lives in the chunk's Object, so the helpers place one before reading. Bad input is
 * judged by two results together: the bytes left tell whether the record was consumed, and the
 * overrun flag tells that it could not be followed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Terrain/TerrainChunk.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "support/LogRecorder.h"
#include "support/MemoryFile.h"
#include "support/TerrainWriter.h"

namespace tw = terrain_writer;

namespace {

class TerrainChunkRecord : public ::testing::Test {
protected:
    // A chunk with its own object placed at position.
    void Place(TerrainChunk& chunk, const Vector3& position) {
        // The chunk keeps its own reference, so the one from CreateObject is released here and the
        // object lives on with the chunk.
        Object* object = objects.CreateObject(0, 0);
        ASSERT_NE(object, nullptr);
        object->GetTransform().SetTranslation(position, Transform::kSpaceGlobal);
        chunk.SetObject(object);
        object->Release();
    }
    static Vector3 PositionOf(const TerrainChunk& chunk) {
        Vector3 p = {0, 0, 0};
        chunk.GetObject()->GetTransform().GetGlobalTranslation(p);
        return p;
    }
    static std::string Written(TerrainChunk& chunk) {
        File file;
        EXPECT_TRUE(OpenMemoryFile(file, ""));
        EXPECT_TRUE(chunk.Write(file));
        return MemoryFileBytes(file);
    }
    // Reads into a placed chunk; the bytes left and the overrun flag.
    struct Read {
        u32 left;
        bool overrun;
    };
    // Places the chunk only when it has no object yet, so a second read into the same chunk reuses
    // the first object.
    Read ReadInto(TerrainChunk& chunk, const std::string& bytes, u8 version) {
        if (chunk.GetObject() == nullptr) {
            Place(chunk, {0, 0, 0});
        }
        File file;
        EXPECT_TRUE(OpenMemoryFile(file, bytes));
        EXPECT_TRUE(chunk.Read(file, version));
        return {file.GetBytesLeft(), file.HasOverrun()};
    }

    // Offsets lie on the line (x, 0.5, -x), so cameras at (100, 0, -100) and (-100, 0, 100) give
    // opposite orders. The axes run from -40 to 40 in steps of 10.
    static tw::Instance MakeInstance(float x, u32 colour) {
        tw::Instance instance;
        instance.offset[0] = x;
        instance.offset[1] = 0.5f;
        instance.offset[2] = -x;
        for (int i = 0; i < 9; ++i) {
            instance.axes[i] = static_cast<i8>(i * 10 - 40);
        }
        instance.colour = colour;
        return instance;
    }
    static void ExpectInstance(const VegetationInstance& got, const tw::Instance& want) {
        EXPECT_EQ(got.offset.x, want.offset[0]);
        EXPECT_EQ(got.offset.y, want.offset[1]);
        EXPECT_EQ(got.offset.z, want.offset[2]);
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(got.axes[i], want.axes[i]) << i;
        }
        EXPECT_EQ(got.colour, want.colour);
    }
    // A chunk record of two lists, keys 7 then 2 in the file.
    static tw::Chunk Spec() {
        tw::Chunk spec;
        // 0x1E holds the run-time change bits. The record carries 0x8000003F and the reader has to
        // bring back 0x80000021.
        spec.flags = 0x80000021u | 0x1E;
        spec.position[0] = 5;
        spec.position[1] = 6;
        spec.position[2] = 7;
        spec.boundsMin[0] = -1;
        spec.boundsMax[2] = 33;
        spec.grid.resolution = 2;
        spec.grid.storage = 0x1;
        spec.grid.base = 1.5f;
        // One step is worth 0.01 here: the last one, 30, gives 1.5 + 0.30 = 1.8 at (1, 1).
        spec.grid.steps = {0, 10, 20, 30};
        spec.names[0] = "terrain/colour.tga";
        spec.names[1] = "terrain/normal.tga";
        spec.names[2] = "terrain/light.tga";
        // The last member is a count to write in place of the true one; -1 keeps the true one.
        spec.lists.push_back({7, {MakeInstance(1, 0x11223344u), MakeInstance(2, 0x55667788u)}, -1});
        spec.lists.push_back({2, {MakeInstance(3, 0x99AABBCCu)}, -1});
        return spec;
    }

    ObjectFactory objects;
};

TEST_F(TerrainChunkRecord, Version39RoundTrip) {
    const tw::Chunk spec = Spec();
    TerrainChunk chunk;
    const Read r = ReadInto(chunk, tw::ChunkBytes(spec, 39), 39);
    EXPECT_EQ(r.left, 0u);
    EXPECT_FALSE(r.overrun);
    EXPECT_EQ(chunk.flags, 0x80000021u) << "the run-time change bits read clear";
    const Vector3 p = PositionOf(chunk);
    EXPECT_EQ(p.x, 5.0f);
    EXPECT_EQ(p.y, 6.0f);
    EXPECT_EQ(p.z, 7.0f);
    EXPECT_EQ(chunk.boundsMin.x, -1.0f);
    EXPECT_EQ(chunk.boundsMax.z, 33.0f);
    ASSERT_EQ(chunk.heightGrid.GetResolution(), 2);
    EXPECT_FLOAT_EQ(chunk.heightGrid.GetHeight(1, 1), 1.8f);
    EXPECT_STREQ(chunk.textureName2.GetText(), "terrain/light.tga");
    ASSERT_EQ(chunk.vegetation.GetCount(), 2u);
    // The file has key 7 first, but the map holds its keys in ascending order, so index 1 is the
    // list that was lists[0] in the spec.
    EXPECT_EQ(chunk.vegetation.GetKeyAt(0), 2u);
    EXPECT_EQ(chunk.vegetation.GetKeyAt(1), 7u);
    const auto& seven = chunk.vegetation.GetValueAt(1).instances;
    ASSERT_EQ(seven.GetCount(), 2u);
    ExpectInstance(seven[0], spec.lists[0].instances[0]);
    ExpectInstance(seven[1], spec.lists[0].instances[1]);

    // Written back: flags as they are, lists in key order, the same bytes as
    // the independent writer's with the lists sorted.
    chunk.SetGeometryChanged(true);
    // Setting and clearing a change bit must leave no trace, so geometry's 0x2 is the one bit
    // added: 0x80000021 becomes 0x80000023.
    chunk.SetTexture2Changed(true);
    chunk.SetTexture2Changed(false);
    tw::Chunk sorted = spec;
    sorted.flags = 0x80000023u;
    std::swap(sorted.lists[0], sorted.lists[1]);
    EXPECT_EQ(Written(chunk), tw::ChunkBytes(sorted, 39));

    // A list is written in its last sort order: farthest from the camera first.
    chunk.SortVegetation({100, 0, -100}, 1);
    TerrainChunk back;
    ReadInto(back, Written(chunk), 39);
    const auto& order = back.vegetation.GetValueAt(1).instances;
    ASSERT_EQ(order.GetCount(), 2u);
    EXPECT_EQ(order[0].colour, 0x11223344u);
    EXPECT_EQ(order[1].colour, 0x55667788u);
    chunk.SortVegetation({-100, 0, 100}, 1);
    // The chunk still holds the lists of the first read. They are replaced, not merged: had key 7
    // counted as a repeat, 0x11223344 would still be in front.
    ReadInto(back, Written(chunk), 39);
    EXPECT_EQ(back.vegetation.GetValueAt(1).instances[0].colour, 0x55667788u);
}

TEST_F(TerrainChunkRecord, OlderVersions) {
    struct Case {
        u8 version;
        bool thirdName;
        size_t instanceBytes;
    };
    // The versions sit on both sides of two format changes: 18 adds the third texture name, and 30
    // shortens an instance from 26 to 25 bytes.
    const Case cases[] = {{17, false, 26}, {18, true, 26}, {29, true, 26}, {30, true, 25}, {39, true, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.version));
        tw::Chunk spec = Spec();
        const std::string bytes = tw::ChunkBytes(spec, c.version);
        // Added after bytes was taken, so the two records differ by exactly one instance. This
        // checks the writer's layout; the chunk below reads the shorter record.
        spec.lists[1].instances.push_back(MakeInstance(4, 0x01020304u));
        EXPECT_EQ(tw::ChunkBytes(spec, c.version).size() - bytes.size(), c.instanceBytes);

        TerrainChunk chunk;
        const Read r = ReadInto(chunk, bytes, c.version);
        EXPECT_EQ(r.left, 0u);
        EXPECT_FALSE(r.overrun);
        EXPECT_STREQ(chunk.textureName1.GetText(), "terrain/normal.tga");
        EXPECT_EQ(chunk.textureName2.IsEmpty(), !c.thirdName);
        // The scale byte ends in the colour's low byte either way.
        EXPECT_EQ(chunk.vegetation.GetValueAt(0).instances[0].colour, 0x99AABBCCu);
    }
}

TEST_F(TerrainChunkRecord, WriteCallsTheProgressCallbackOnce) {
    // A lambda without captures can still reach a static local. It is reset by hand so that a
    // repeated run in the same process starts from 0.
    static int calls = 0;
    calls = 0;
    Kernel::GetInstance()->SetProgressCallback([](Kernel*) { ++calls; });
    TerrainChunk chunk;
    Place(chunk, {1, 2, 3});
    Written(chunk);
    // The kernel instance is shared between tests, so a callback left set would go on counting in
    // later ones.
    Kernel::GetInstance()->SetProgressCallback(nullptr);
    EXPECT_EQ(calls, 1);
}

TEST_F(TerrainChunkRecord, CopyLeavesSortKeysAndMaterialLayers) {
    TerrainChunk source;
    ReadInto(source, tw::ChunkBytes(Spec(), 39), 39);
    source.SetGeometryChanged(true);
    source.SortVegetation({100, 0, 100}, 1);
    ASSERT_NE(source.vegetation.GetValueAt(1).instances[0].sortKey, 0.0f);
    source.materialLayers.Add(3, 1);

    TerrainChunk copy;
    Place(copy, {0, 0, 0});
    // Layer 9 belongs to the destination and has to survive the copy, while the source's layer 3
    // must not arrive. Vegetation is the opposite case: the copy replaces the whole map, so the
    // list under key 5 has to go.
    copy.materialLayers.Add(9, 1);
    VegetationInstanceList stale;
    stale.instances.Add({{1, 1, 1}, {}, 0, 0});
    copy.vegetation.Add(5, stale);
    ASSERT_TRUE(copy.CopyFrom(source));
    EXPECT_EQ(copy.flags, source.flags);
    EXPECT_EQ(PositionOf(copy).z, 7.0f);
    EXPECT_EQ(copy.boundsMax.z, 33.0f);
    EXPECT_EQ(copy.heightGrid.GetHeight(1, 1), source.heightGrid.GetHeight(1, 1));
    EXPECT_STREQ(copy.textureName0.GetText(), "terrain/colour.tga");
    ASSERT_EQ(copy.vegetation.GetCount(), 2u);
    EXPECT_EQ(copy.vegetation.GetKeyAt(0), 2u);
    const auto& from = source.vegetation.GetValueAt(1).instances;
    const auto& to = copy.vegetation.GetValueAt(1).instances;
    ASSERT_EQ(to.GetCount(), 2u);
    for (u32 i = 0; i < 2; ++i) {
        EXPECT_EQ(to[i].colour, from[i].colour) << "the sorted order is copied";
        EXPECT_EQ(to[i].sortKey, 0.0f);
    }
    EXPECT_EQ(copy.vegetation.GetValueAt(1).lastSortPoint.x, 0.0f);
    ASSERT_EQ(copy.materialLayers.GetCount(), 1u);
    EXPECT_EQ(copy.materialLayers.GetKeyAt(0), 9u);
}

// [SECTION] Bad input

TEST_F(TerrainChunkRecord, UnsafeNamesAreRefused) {
    const char* names[] = {"/etc/passwd", "a/../../b", "..", "a\\b", "C:/x"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        tw::Chunk spec = Spec();
        spec.names[1] = name;
        LogRecorder log;
        TerrainChunk chunk;
        // A refused name is still read to its end, so the fields after it stay aligned and no
        // bytes are left; just that name is empty.
        EXPECT_EQ(ReadInto(chunk, tw::ChunkBytes(spec, 39), 39).left, 0u);
        EXPECT_TRUE(chunk.textureName1.IsEmpty());
        EXPECT_STREQ(chunk.textureName0.GetText(), "terrain/colour.tga");
        EXPECT_EQ(log.CountPrefix("Terrain chunk texture name refused"), 1);
    }
    tw::Chunk spec = Spec();
    // The length 3 is needed: built from the literal alone, the string would stop at the zero byte
    // and hold one character.
    spec.names[0] = std::string("a\0b", 3);
    spec.names[1] = std::string(1024, 'x');  // the longest accepted
    TerrainChunk chunk;
    EXPECT_FALSE(ReadInto(chunk, tw::ChunkBytes(spec, 39), 39).overrun);
    EXPECT_TRUE(chunk.textureName0.IsEmpty());
    EXPECT_EQ(chunk.textureName1.GetTextLength(), 1024u);
    // Over the 1 KiB maximum the record cannot be followed.
    spec.names[2] = std::string(1025, 'x');
    EXPECT_TRUE(ReadInto(chunk, tw::ChunkBytes(spec, 39), 39).overrun);
}

TEST_F(TerrainChunkRecord, BadListsAndInstances) {
    LogRecorder log;
    tw::Chunk spec = Spec();
    const float inf = std::numeric_limits<float>::infinity();
    // A repeated layer and non-finite offsets: dropped, the rest kept.
    spec.lists.push_back({7, {MakeInstance(9, 1)}, -1});
    spec.lists.push_back({7, {MakeInstance(10, 1)}, -1});
    spec.lists[1].instances.push_back(MakeInstance(inf, 2));
    spec.lists[1].instances.push_back(MakeInstance(std::nanf(""), 3));
    TerrainChunk chunk;
    const Read r = ReadInto(chunk, tw::ChunkBytes(spec, 39), 39);
    EXPECT_EQ(r.left, 0u) << "dropped records are consumed";
    EXPECT_FALSE(r.overrun);
    ASSERT_EQ(chunk.vegetation.GetCount(), 2u);
    EXPECT_EQ(chunk.vegetation.GetValueAt(1).instances.GetCount(), 2u);
    EXPECT_EQ(chunk.vegetation.GetValueAt(0).instances.GetCount(), 1u);
    // Two lists and two instances were dropped, yet one message of each kind is expected, not one
    // per drop.
    EXPECT_EQ(log.CountPrefix("Terrain chunk repeats vegetation layer"), 1);
    EXPECT_EQ(log.CountPrefix("Terrain chunk vegetation instance with a non-finite offset"), 1);
}

TEST_F(TerrainChunkRecord, CountsBeyondTheRecordSetOverrun) {
    struct Case {
        const char* name;
        int lists;
        int instances;
        size_t cut;
    };
    // -1 leaves a count as it is. 0x7FFFFFFF * 25 does not fit in 32 bits, so a limit found by
    // multiplying could wrap where dividing the bytes left cannot. A count of 3 for two instances
    // asks for 75 bytes, which are still there because the second list follows; its bytes are then
    // taken as an instance and the reader falls out of step.
    const Case cases[] = {
        {"K above bytes / 8", 0x10000000, -1, 0},
        {"M above bytes / 25", -1, 0x7FFFFFFF, 0},
        {"M one too many", -1, 3, 0},
        {"record cut in an instance", -1, -1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tw::Chunk spec = Spec();
        spec.spoiledListCount = c.lists;
        spec.lists[0].spoiledCount = c.instances;
        std::string bytes = tw::ChunkBytes(spec, 39);
        bytes.resize(bytes.size() - c.cut);
        TerrainChunk chunk;
        const Read r = ReadInto(chunk, bytes, 39);
        EXPECT_TRUE(r.overrun);
        EXPECT_EQ(r.left, 0u);
        EXPECT_LE(chunk.vegetation.GetCount(), 2u);
    }
}

// [SECTION] Vegetation order

TEST_F(TerrainChunkRecord, SortVegetation) {
    // Box 10 x 10 (diagonal sqrt(200)), object at the origin, instances
    // along x.
    const float diagonal = std::sqrt(200.0f);
    const float far = 1.5f * diagonal;
    // Puts the camera on a circle around the object, so two angles differ in direction and not in
    // distance.
    auto around = [&](float degrees) {
        const float a = degrees * 3.14159265f / 180.0f;
        return Vector3{far * std::cos(a), 0.0f, far * std::sin(a)};
    };
    struct Step {
        Vector3 camera;
        bool sorts;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // Far away there are two separate triggers. The 26 degree turn moves the camera by 2 * 21.2 *
    // sin(13 degrees) = 9.5, less than the diagonal of 14.14, so the angle alone makes it sort.
    // The moves along x keep the angle at 0 and cover 14.24 or 14.04, so there the distance alone
    // decides.
    const std::vector<Case> cases = {
        {"origin always sorts", {{{0, 0, 0}, true}, {{0, 0, 0}, true}}},
        {"the same near point sorts once", {{{1, 0, 1}, true}, {{1, 0, 1}, false}, {{1.02f, 0, 1}, true}}},
        {"a 26 degree turn far away sorts", {{around(0), true}, {around(26), true}}},
        {"a 25 degree turn far away does not", {{around(0), true}, {around(25), false}}},
        {"moving farther than the diagonal sorts", {{around(0), true}, {{far + diagonal + 0.1f, 0, 0}, true}}},
        {"moving less than the diagonal does not", {{around(0), true}, {{far + diagonal - 0.1f, 0, 0}, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerrainChunk chunk;
        // The 2 units of height stay out of the diagonal: with them it would be sqrt(204) = 14.28,
        // and the move of 14.24 would not sort.
        chunk.SetBox({{-5, -1, -5}, {5, 1, 5}});
        Place(chunk, {0, 0, 0});
        VegetationInstanceList list;
        for (float x : {-2.0f, 3.0f, 1.0f, -4.0f}) {
            // Adding 10 keeps the value positive, since converting a negative float to an unsigned
            // type is undefined.
            list.instances.Add({{x, 0, 0}, {}, static_cast<u32>(x + 10), 0});
        }
        chunk.vegetation.Add(0, list);
        VegetationInstanceList& l = chunk.vegetation.GetValueAt(0);
        for (size_t s = 0; s < c.steps.size(); ++s) {
            const Vector3 before = l.lastSortPoint;
            l.instances[0].sortKey = -1.0f;  // a sort rewrites every key
            chunk.SortVegetation(c.steps[s].camera, 0);
            const bool sorted = l.instances[0].sortKey != -1.0f;
            EXPECT_EQ(sorted, c.steps[s].sorts) << "step " << s;
            if (sorted) {
                EXPECT_EQ(l.lastSortPoint.x, c.steps[s].camera.x);
                for (u32 i = 1; i < l.instances.GetCount(); ++i) {
                    EXPECT_GE(l.instances[i - 1].sortKey, l.instances[i].sortKey) << "largest key first";
                }
            } else {
                // A skipped sort leaves the reference point alone, so many small moves add up
                // against the last real sort instead of being measured one by one.
                EXPECT_EQ(l.lastSortPoint.x, before.x);
            }
        }
    }
    // Without an object, or past the lists, nothing happens.
    TerrainChunk bare;
    VegetationInstanceList list;
    list.instances.Add({{1, 0, 0}, {}, 0, -1.0f});
    bare.vegetation.Add(0, list);
    bare.SortVegetation({0, 0, 0}, 0);
    bare.SortVegetation({0, 0, 0}, 5);
    EXPECT_EQ(bare.vegetation.GetValueAt(0).instances[0].sortKey, -1.0f);
}

}  // namespace
