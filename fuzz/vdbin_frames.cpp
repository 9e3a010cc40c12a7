// Received bytes through a VDBIN connection's frame parser: hosting or
// not, server level 1 or 2, an accepted connection or an in-process one,
// on a game with local users 1 and 2 and remote user 9 routed to a
// broadcast peer.

#include <cstddef>
#include <cstdint>

#include "ClientCore/Network/VDBIN/VDBINTestGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) {
        return 0;
    }
    static vdbin_test::Side* side = [] {
        vdbin_test::Side* made = new vdbin_test::Side();
        made->SetUsers({1, 2}, {9});
        made->game->GetPlayer(1)->SetSceneKey(0x41414141u);
        return made;
    }();
    const u8 flags = data[0];
    side->vdbin.SetHosting((flags & 1) != 0);
    VDBINRequest* peer = side->vdbin.AdoptSocket(-1);
    VDBINRequest* received = nullptr;
    if ((flags & 4) != 0) {
        side->vdbin.ResetSessionConnections();
        received = side->vdbin.GetSessionMessage();
    } else {
        received = side->vdbin.AdoptSocket(-1);
    }
    if (peer == nullptr || received == nullptr) {
        __builtin_trap();
    }
    side->vdbin.SetMessageRoute(peer, 9);
    received->SetPeerLevels((flags & 2) != 0 ? 2 : 1, (flags & 8) != 0 ? 2 : 1);
    Buffer in;
    Buffer calls;
    Buffer system;
    Buffer streams;
    in.Append(static_cast<u32>(size - 1), data + 1);
    const u32 consumed = received->ParseFrames(&in, &calls, &system, &streams);
    if (consumed > in.GetSize()) {
        __builtin_trap();
    }
    // Every routed byte came from a consumed frame (local calls may be
    // copied once per local user).
    if (system.GetSize() + streams.GetSize() > consumed || calls.GetSize() > 2 * consumed) {
        __builtin_trap();
    }
    // Again through the staging sets and the hand-over.
    received->GetReceived().Append(static_cast<u32>(size - 1), data + 1);
    received->ParseIntoStaging();
    received->TakeSystemMessages();
    received->TakeCalls();
    received->TakeStreams();
    MEM_DELETE(peer);
    if ((flags & 4) != 0) {
        side->vdbin.ResetSessionConnections();
    } else {
        MEM_DELETE(received);
    }
    side->vdbin.SetHosting(false);
    return 0;
}
