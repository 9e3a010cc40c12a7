// Bytes as the content of a scene's terrain chunk: loaded into a terrain,
// queried at 16 points over its box, saved, and the save loaded again,
// which must succeed and read every byte.

#include <cstdint>
#include <string>

#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/MemoryFile.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) {
        return 0;
    }
    static ObjectFactory& objects = *new ObjectFactory;
    (void)objects;
    Terrain terrain;
    File file;
    Check(OpenMemoryFile(file, std::string(reinterpret_cast<const char*>(data), size)));
    if (!terrain.Load(file)) {
        Check(terrain.GetChunkCount() == 0);
        return 0;
    }
    const Box box = terrain.GetBoundingBox();
    for (u32 i = 0; i < 16; ++i) {
        const float x = box.min.x + (box.max.x - box.min.x) * static_cast<float>(i % 4) / 3.0f;
        const float z = box.min.z + (box.max.z - box.min.z) * static_cast<float>(i / 4) / 3.0f;
        float height = 0.0f;
        Vector3 normal = {0.0f, 0.0f, 0.0f};
        (void)terrain.GetHeightAndNormalAt(x, z, height, normal);
    }
    File saved;
    Check(OpenMemoryFile(saved, "") && terrain.Save(saved));
    Terrain back;
    File again;
    Check(OpenMemoryFile(again, MemoryFileBytes(saved)));
    Check(back.Load(again) && again.GetBytesLeft() == 0);
    Check(back.GetChunkCount() == terrain.GetChunkCount());
    return 0;
}
