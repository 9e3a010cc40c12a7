// Bytes as a scene file's music section. The musics "m0", "m1" and "m2"
// exist; other names fail to load. What loads is saved, loaded again and
// saved again: the two saves must match, and the list plays and updates.

#include <cstdint>
#include <string>

#include "EngineCore/HighLevel/Scene/SceneMusicPlayer.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Sound/SNDMusic.h"
#include "support/FuzzKernel.h"
#include "support/MemoryFile.h"
#include "support/MusicDevice.h"

namespace {

struct World {
    World() {
        for (const char* name : {"m0", "m1", "m2"}) {
            musics[count++] = ResourceFactory::GetInstance()->NewResource(SNDMusic::kType, String(name));
        }
    }
    ~World() {
        for (u32 i = 0; i < count; ++i) {
            musics[i]->Release();
        }
    }
    FuzzKernel<MusicDeviceMaker> engine;
    Resource* musics[3] = {};
    u32 count = 0;
};

bool Load(SceneMusicPlayer& player, const std::string& bytes) {
    File file;
    FuzzCheck(OpenMemoryFile(file, bytes));
    return player.Load(file);
}

std::string Save(const SceneMusicPlayer& player) {
    File file;
    FuzzCheck(OpenMemoryFile(file, ""));
    FuzzCheck(player.Save(file));
    return MemoryFileBytes(file);
}

void Run(const std::string& bytes) {
    SceneMusicPlayer first;
    Load(first, bytes);
    const std::string saved = Save(first);
    SceneMusicPlayer second;
    FuzzCheck(Load(second, saved));
    FuzzCheck(Save(second) == saved);
    FuzzCheck(second.GetMusicCount() == first.GetMusicCount());
    for (i32 i = -1; i <= 3; ++i) {
        first.Play(i, 0.25f, 0.5f);
        first.Update(0.1f);
        first.Update(0.3f);
        FuzzCheck(first.GetPlaybackProgress() >= 0.0f && first.GetPlaybackProgress() <= 1.0f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    if (size > (1u << 16)) {
        return 0;
    }
    Run(std::string(reinterpret_cast<const char*>(data), size));
    // The device's records go with the input (the players are gone): an
    // input that leaves memory behind makes the fuzzer check for leaks.
    MusicDevice* device = KernelMusicDevice();
    device->calls = {};
    device->volumes.clear();
    device->playbackProgress.clear();
    return 0;
}
