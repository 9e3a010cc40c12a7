// Bytes as a stored player environment: read through the local store,
// then saved and read again, which must give the same variables.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ClientCore/Network/GameManager.h"
#include "ClientCore/Network/PlayerEnvironmentStore.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "support/FuzzInput.h"

namespace {

// Feeds the input through a real file, since the store opens saves by folder and name. Each run
// builds a new game with one player, loads "In" into it and ends quietly if the load returns 0.
// After a successful load, a failed save, a failed second load or a changed variable count traps.
const std::string& Folder() {
    static const std::string folder = [] {
        std::string pattern = FuzzTempFolder() + "/fuzz_sts_XXXXXX";
        // mkdtemp replaces the X's in place, so the pattern must be a writable string. On null the
        // shared temporary folder serves instead.
        const char* made = mkdtemp(pattern.data());
        return made != nullptr ? std::string(made) : FuzzTempFolder();
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) {
        return 0;
    }
    Log::SetWarningHook([](u32, const char*) {});
    Log::SetMessageHook([](u32, const char*) {});
    Log::SetErrorHook([](u32, const char*) {});
    const std::string path = Folder() + "/In.sts";
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    Game* game = MEM_NEW(kMemoryTagObjects, Game);
    {
        // The inner block makes the manager let go of the game and be destroyed before the game is
        // released.
        GameManager manager;
        manager.SetSaveFolder(String(Folder().c_str()));
        manager.AttachGame(game, String(""));
        GamePlayer* user = game->CreatePlayer(1);
        if (PlayerEnvironmentStore::LoadEnvironment(user, String("In"), &manager) != 0) {
            // Taken now because the second load goes into the same player.
            const u32 count = user->GetEnvironmentVariableCount();
            if (PlayerEnvironmentStore::SaveEnvironment(user, String("Out"), &manager) == 0 ||
                PlayerEnvironmentStore::LoadEnvironment(user, String("Out"), &manager) == 0 ||
                user->GetEnvironmentVariableCount() != count) {
                __builtin_trap();
            }
        }
        manager.AttachGame(nullptr, String(""));
    }
    game->Release();
    return 0;
}
