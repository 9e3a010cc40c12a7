// Ready system and stream buffers of a VDBIN connection through its
// Process operations: server or client role, peer levels 1 or 2, an
// accepted connection or a session one.

#include <cstddef>
#include <cstdint>

#include "ClientCore/Network/VDBIN/VDBINTestGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1u << 20)) {
        return 0;
    }
    vdbin_test::Side side;
    side.SetUsers({1, 2}, {9});
    side.game->GetPlayer(9)->AddStreamRecipient(1);
    if (NetworkServer* server = side.info.AddServer(NetworkInfo::KeyOf("srv"), "srv")) {
        server->AddSession(NetworkInfo::KeyOf("Default"), "Default");
    }
    side.info.currentServer = NetworkInfo::KeyOf("srv");
    side.info.sessionId = NetworkInfo::KeyOf("Default");
    side.network.GetHostTable()->currentServerKey = 77;
    side.network.GetHostTable()->FindOrAddServer(77);
    const u8 flags = data[0];
    side.vdbin.SetHosting((flags & 1) != 0);
    VDBINRequest* connection = nullptr;
    if ((flags & 4) != 0) {
        side.vdbin.ResetSessionConnections();
        connection = side.vdbin.GetSessionMessage();
    } else {
        connection = side.vdbin.AdoptSocket(-1);
        side.vdbin.SetMessageRoute(connection, 9);
    }
    if (connection == nullptr) {
        __builtin_trap();
    }
    const u8 levels[3] = {0, 1, 2};
    connection->SetPeerLevels(levels[((flags >> 3) & 3) % 3], levels[((flags >> 5) & 3) % 3]);
    // The second byte splits the rest between the system and stream
    // buffers.
    const size_t rest = size - 2;
    const size_t split = rest * data[1] / 255;
    connection->GetReadySystem().Append(static_cast<u32>(split), data + 2);
    connection->GetReadyStreams().Append(static_cast<u32>(rest - split), data + 2 + split);
    connection->GetReadyCalls().Append(static_cast<u32>(rest - split), data + 2 + split);
    connection->ProcessSystemMessages();
    connection->ProcessStreams();
    connection->ProcessCalls();
    // Whatever the handlers asked for (a disconnect included) runs too.
    side.vdbin.Update();
    side.vdbin.SetHosting(false);
    return 0;
}
