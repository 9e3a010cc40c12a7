// Bytes as one queued message offered to the game manager's filter in a
// connected session (local users 1 and 2, remote 9 routed to an accepted
// connection, the any-user id routed too), with a hook registered for
// model "M" and handler "h".

#include <cstdint>

#include "ClientCore/Network/GameManager.h"
#include "ClientCore/Network/NetworkManager.h"
#include "ClientCore/Network/VDBIN/VDBINConnectionManager.h"
#include "ClientCore/Network/VDBIN/VDBINRequest.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/Kernel/NetworkInfo.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"

namespace {

// Reads the first character of each non-null string argument, so a bad text pointer is
// dereferenced here. The user pointer must be the u32 registered with the hook.
void Hook(u8 count, const OVXX::AIVariable* arguments, void* user) {
    u32* seen = static_cast<u32*>(user);
    for (u8 i = 0; i < count; ++i) {
        if (arguments[i].type == OVXX::AIVariable::kTypeString && arguments[i].text != nullptr) {
            *seen += static_cast<u32>(arguments[i].text[0]);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) {
        return 0;
    }
    Log::SetWarningHook([](u32, const char*) {});
    Log::SetMessageHook([](u32, const char*) {});
    Log::SetErrorHook([](u32, const char*) {});
    u32 seen = 0;
    NetworkInfo info;
    info.sessionState = NetworkInfo::kSessionConnected;
    VDBINConnectionManager vdbin;
    vdbin.SetFrameTag("QRN7");
    NetworkManager network;
    network.SetNetworkInfo(&info);
    GameManager manager;
    network.SetGameManager(&manager);
    manager.SetNetworkManager(&network);
    network.SetVDBINConnectionManager(&vdbin);
    Game* game = MEM_NEW(kMemoryTagObjects, Game);
    game->SetIdentifier(0x1234);
    game->Pause();
    manager.AttachGame(game, String(""));
    // Cleared after the attach, so the game holds just the players created below, whatever was
    // there before.
    game->DestroyAllPlayers();
    game->CreatePlayer(1);
    game->CreatePlayer(2);
    if (GamePlayer* remote = game->CreatePlayer(9)) {
        remote->SetLocal(false);
    }
    game->SetCurrentUserId(1);
    // Comes after the local flag and the current user are set, so the lists are built from their
    // final values.
    game->RebuildUserLists();
    // -1 is no valid descriptor, so the connection has no real socket behind it. Both routes below
    // share this one peer.
    VDBINRequest* peer = vdbin.AdoptSocket(-1);
    vdbin.SetMessageRoute(peer, 9);
    vdbin.SetMessageRoute(peer, 0xFFFFFFFFu);
    // The hook keeps a pointer to seen, which is declared before the manager and so outlives it.
    manager.RegisterEventHook(String("M"), String("h"), &Hook, &seen);

    AIMessageQueue queue;
    Buffer bytes;
    bytes.Append(static_cast<u32>(size), data);
    queue.AppendMessages(bytes);
    const u32 position = queue.GetReadPosition();
    const i32 taken = GameManager::FilterMessage(&queue, &manager);
    // Taken: the reader is past the whole message; else where it was.
    const Buffer& main = queue.GetMainQueue();
    // A message starts with its length as two little-endian bytes, not counted in that length:
    // taken at position 0 with bytes 05 00, the reader must end at 0 + 2 + 5 = 7. With fewer than
    // two bytes there is no length to read, and the position must not move.
    const u32 expected =
        taken != 0 && main.GetSize() >= position + 2 ? position + 2 + ReadU16LE(main.GetData() + position) : position;
    if (queue.GetReadPosition() != expected) {
        __builtin_trap();
    }
    // Locals are destroyed in reverse order, the manager first and the network next, so the links
    // between them are cut while both ends still exist. The game is detached before this function
    // drops its own reference.
    manager.AttachGame(nullptr, String(""));
    game->Release();
    network.SetVDBINConnectionManager(nullptr);
    vdbin.SetOwner(nullptr);
    network.SetGameManager(nullptr);
    return 0;
}
