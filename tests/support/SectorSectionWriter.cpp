/*
 * Turns sector records held in memory into the bytes of a scene file's sector section and feeds
 * such bytes to a SceneSectorManager. MakeBalancedSectorTree fills a SectorSectionBytes, Write
 * lays it out for one version, and LoadSection has the manager read the string through a memory
 * file. The bytes carry no version, so a round trip needs the same one passed to Write and
 * LoadSection.
 */
#include "support/SectorSectionWriter.h"

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/Scene/SceneSectorManager.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/ByteHelpers.h"
#include "support/MemoryFile.h"

namespace {

void AppendU16(std::string& out, u16 value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void AppendVector(std::string& out, const Vector3& v) {
    AppendFloatLE(out, v.x);
    AppendFloatLE(out, v.y);
    AppendFloatLE(out, v.z);
}

float Axis(const Vector3& v, u32 axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

void SetAxis(Vector3& v, u32 axis, float value) {
    (axis == 0 ? v.x : (axis == 1 ? v.y : v.z)) = value;
}

}  // namespace

std::string SectorSectionBytes::Write(u32 version) const {
    std::string out;
    if (version >= 30) {
        AppendU32LE(out, flags);
    }
    AppendU16(out, maximumDepth);
    AppendU16(out, maximumContainedItems);
    AppendVector(out, minimumSectorSize);
    if (version >= 35) {
        AppendU16(out, visibilityResolution);
        AppendU16(out, 1);
        AppendVector(out, visibilityVolume.min);
        AppendVector(out, visibilityVolume.max);
    }
    // With the override set the count can disagree with the records, which are all written
    // regardless, so a test can present a short or overlong section.
    AppendU32LE(out, hasCountOverride ? countOverride : static_cast<u32>(sectors.size()));
    for (const SectorRecordBytes& s : sectors) {
        AppendU32LE(out, static_cast<u32>(s.parent));
        AppendU32LE(out, static_cast<u32>(s.firstChild));
        AppendU32LE(out, static_cast<u32>(s.secondChild));
        out.push_back(static_cast<char>(s.splitAxis));
        AppendFloatLE(out, s.splitCoordinate);
        AppendU32LE(out, static_cast<u32>(s.visibility.size()));
        out.append(s.visibility.begin(), s.visibility.end());
        AppendVector(out, s.box.min);
        AppendVector(out, s.box.max);
    }
    if (version >= 39) {
        AppendVector(out, bounds.min);
        AppendVector(out, bounds.max);
    }
    return out;
}

SectorSectionBytes MakeBalancedSectorTree(const Box& root, u32 depth) {
    SectorSectionBytes section;
    SectorRecordBytes first;
    first.box = root;
    section.sectors.push_back(first);
    std::vector<u32> depths = {0};
    // The vector grows while it is walked, which gives level order without a queue; sectors at the
    // depth limit add nothing, so the loop ends. Depth 2 yields 1 + 2 + 4 = 7 sectors, and depths
    // stays parallel to sectors.
    for (size_t i = 0; i < section.sectors.size(); ++i) {
        if (depths[i] >= depth) {
            continue;
        }
        const u32 axis = depths[i] % 3;
        const Box box = section.sectors[i].box;
        const float split = 0.5f * (Axis(box.min, axis) + Axis(box.max, axis));
        SectorRecordBytes upper;
        upper.parent = static_cast<i32>(i);
        upper.box = box;
        SetAxis(upper.box.min, axis, split);
        SectorRecordBytes lower = upper;
        lower.box = box;
        SetAxis(lower.box.max, axis, split);
        // Taken before the two pushes, so it is the index the upper half is about to get.
        const i32 at = static_cast<i32>(section.sectors.size());
        section.sectors[i].firstChild = at;
        section.sectors[i].secondChild = at + 1;
        // Stored one-based, since 0 is what an unsplit sector keeps: x is 1, y 2, z 3.
        section.sectors[i].splitAxis = static_cast<u8>(axis + 1);
        section.sectors[i].splitCoordinate = split;
        section.sectors.push_back(upper);
        section.sectors.push_back(lower);
        depths.push_back(depths[i] + 1);
        depths.push_back(depths[i] + 1);
    }
    return section;
}

bool LoadSection(SceneSectorManager& manager, const std::string& bytes, u32 version) {
    File file;
    // A failed open is recorded but does not stop the call, so Load still runs.
    EXPECT_TRUE(OpenMemoryFile(file, bytes));
    return manager.Load(file, version);
}
