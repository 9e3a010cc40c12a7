// Bytes as a scene file's sector section, read at versions 29, 34, 38 and
// 42: load, save, load again and compare the saves; then a point lookup
// and a stamp walk on what was loaded.

#include <cstdint>
#include <string>

#include "EngineCore/HighLevel/Scene/SceneSectorManager.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Math/Frustum.h"
#include "support/MemoryFile.h"

namespace {

bool Load(SceneSectorManager& manager, const std::string& bytes, u32 version) {
    File file;
    if (!OpenMemoryFile(file, bytes)) {
        return false;
    }
    return manager.Load(file, version);
}

std::string Save(const SceneSectorManager& manager) {
    File file;
    if (!OpenMemoryFile(file, "") || !manager.Save(file)) {
        __builtin_trap();
    }
    return MemoryFileBytes(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) {
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Frustum all = {};
    for (Plane& plane : all.planes) {
        plane = {0.0f, 0.0f, 0.0f, 1.0f};
    }
    for (const u32 version : {29u, 34u, 38u, 42u}) {
        SceneSectorManager first;
        if (!Load(first, bytes, version)) {
            if (first.GetSectorCount() != 0) {
                __builtin_trap();
            }
            continue;
        }
        // Saves use the newest layout, which loads back the same.
        const std::string saved = Save(first);
        SceneSectorManager second;
        if (!Load(second, saved, 42) || Save(second) != saved) {
            __builtin_trap();
        }
        const i32 sector = second.FindSector({0.0f, 0.0f, 0.0f});
        if (sector >= static_cast<i32>(second.GetSectorCount())) {
            __builtin_trap();
        }
        if (second.StampVisibleSectors(all) != (second.GetSectorCount() != 0)) {
            __builtin_trap();
        }
    }
    return 0;
}
