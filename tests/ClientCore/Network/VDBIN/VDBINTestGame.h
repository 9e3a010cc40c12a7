#pragma once

// A network manager, its VDBIN manager and a game manager with a game of
// local users 1 and 2 and remote user 9, for the VDBIN connection tests;
// frame builders.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ClientCore/Network/GameManager.h"
#include "ClientCore/Network/HostTable.h"
#include "ClientCore/Network/NetworkManager.h"
#include "ClientCore/Network/VDBIN/VDBINConnectionManager.h"
#include "ClientCore/Network/VDBIN/VDBINRequest.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/Kernel/NetworkInfo.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "support/BoundedWait.h"

namespace vdbin_test {

inline void PutU32(std::vector<u8>* out, u32 value) {
    u8 bytes[4];
    WriteU32LE(bytes, value);
    out->insert(out->end(), bytes, bytes + 4);
}

inline std::vector<u8> Frame(const char* tag, char kind, u32 user, u32 word, const std::vector<u8>& payload) {
    std::vector<u8> out(tag, tag + 4);
    out.push_back(static_cast<u8>(kind));
    PutU32(&out, static_cast<u32>(payload.size()));
    PutU32(&out, user);
    PutU32(&out, word);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// An AI message as the queue stores it: u16 size, kind, target, body.
inline std::vector<u8> Call(u8 kind, u32 target, const std::string& body) {
    std::vector<u8> out;
    const u32 size = static_cast<u32>(5 + body.size());
    out.push_back(static_cast<u8>(size & 0xFF));
    out.push_back(static_cast<u8>(size >> 8));
    out.push_back(kind);
    PutU32(&out, target);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

inline std::vector<u8> Join(std::initializer_list<std::vector<u8>> parts) {
    std::vector<u8> out;
    for (const auto& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

inline std::vector<u8> Bytes(const Buffer& buffer) {
    return std::vector<u8>(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

struct GameDeleter {
    void operator()(Game* game) const { game->Release(); }
};

// One side of a session: network manager, lent VDBIN manager, game manager
// and game, with its own network state.
class Side {
public:
    explicit Side(const char* tag = "QRN7") {
        vdbin.SetFrameTag(tag);
        network.SetNetworkInfo(&info);
        network.SetGameManager(&games);
        games.SetNetworkManager(&network);
        network.SetVDBINConnectionManager(&vdbin);
        network.SetVDBINBindAddress(String("127.0.0.1"));
        game.reset(MEM_NEW(kMemoryTagObjects, Game));
        game->SetName(String("Main"));
        game->SetIdentifier(0x1234);
        game->Pause();
        games.AttachGame(game.get(), String(""));
    }
    ~Side() {
        vdbin.Connect(String(), 65535);
        games.AttachGame(nullptr, String(""));
        network.SetVDBINConnectionManager(nullptr);
    }
    // Only the given users: local ones, then remote ones.
    void SetUsers(const std::vector<u32>& local, const std::vector<u32>& remote) {
        game->DestroyAllPlayers();
        for (u32 id : local) {
            game->CreatePlayer(id);
        }
        for (u32 id : remote) {
            if (GamePlayer* user = game->CreatePlayer(id)) {
                user->SetLocal(false);
            }
        }
        if (!local.empty()) {
            game->SetCurrentUserId(local[0]);
        }
        game->RebuildUserLists();
    }

    NetworkInfo info;
    NetworkManager network;
    GameManager games;
    VDBINConnectionManager vdbin;
    std::unique_ptr<Game, GameDeleter> game;
};

// The client side joins the session "Default" a server side hosts on
// 127.0.0.1:port: the client's kernel names the server and its session,
// then the client connects. False when the host table has no room for the
// server (nothing is connected then).
inline bool JoinLoopbackSession(Side& client, u16 port, u32* serverKey) {
    const std::string name = "127.0.0.1:" + std::to_string(port);
    const u32 key = NetworkInfo::KeyOf(name.c_str());
    client.info.AddServer(key, name.c_str())->AddSession(NetworkInfo::KeyOf("Default"), "Default");
    client.info.currentServer = key;
    client.info.sessionId = NetworkInfo::KeyOf("Default");
    HostTable* hosts = client.network.GetHostTable();
    hosts->currentServerKey = key;
    hosts->sessionKey = NetworkInfo::KeyOf("Default");
    if (hosts->FindOrAddServer(key) == nullptr) {
        return false;
    }
    client.vdbin.Connect(String("127.0.0.1"), port);
    *serverKey = key;
    return true;
}

// A port free on 127.0.0.1 a moment ago.
u16 FreePort();

// Polls until the condition holds or the bound passes.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = bounded_wait::kBoundMs);

}  // namespace vdbin_test
