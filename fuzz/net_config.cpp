// Bytes as a network configuration reply, then one game manager update on
// a game with users 1 and 3.

#include <cstdint>
#include <string>

#include "ClientCore/Network/GameManager.h"
#include "ClientCore/Network/NetworkManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"

// Hands the input straight to the static reply handler, with no request made, then lets one Update
// act on the state it left. The two managers live in an inner scope, linked to each other and to
// the game, which is released after both are gone.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) {
        return 0;
    }
    Log::SetWarningHook([](u32, const char*) {});
    Log::SetMessageHook([](u32, const char*) {});
    Log::SetErrorHook([](u32, const char*) {});
    Game* game = MEM_NEW(kMemoryTagObjects, Game);
    {
        GameManager manager;
        NetworkManager network;
        network.SetGameManager(&manager);
        manager.SetNetworkManager(&network);
        manager.AttachGame(game, String(""));
        game->CreatePlayer(1);
        game->CreatePlayer(3);
        network.GetHostTable()->requestState = 1;
        // The handler is static, so the manager's address travels as an integer argument.
        NetworkManager::OnEnvironmentReceived(data, static_cast<i32>(size), static_cast<i32>(size), true, "",
                                              reinterpret_cast<uintptr_t>(&network), 0);
        manager.Update();
        // These links point at locals, so they are cleared while both managers still exist.
        manager.AttachGame(nullptr, String(""));
        manager.SetNetworkManager(nullptr);
        network.SetGameManager(nullptr);
    }
    game->Release();
    return 0;
}
