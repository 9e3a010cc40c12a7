#pragma once

// GameManager: the client's bridge to the running game. It attaches the
// game the client engine loaded (session id, save folder, restart), keeps
// the environment document that arrives for the session and applies it on
// the next frame, and holds the host's remote handlers and calls.
//
// Main thread only.

#include "EngineCore/HighLevel/XML/XMLObject.h"
#include "EngineCore/LowLevel/Core/Array.h"
#include "EngineCore/LowLevel/Core/HashTable.h"
#include "EngineCore/LowLevel/Core/String.h"
#include "EngineCore/LowLevel/Core/Types.h"

class Game;
class NetworkManager;

class GameManager {
public:
    static constexpr u32 kMaxRemoteCallArguments = 4;

    struct RemoteHandler {
        void* first = nullptr;
        void* second = nullptr;
    };
    struct RemoteCall {
        String name;
        u32 count = 0;
        String arguments[kMaxRemoteCallArguments];
    };

    GameManager();
    ~GameManager();
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    // With a game: session id, save folder, then Stop and Start so that it
    // runs with the manager in place. Null detaches.
    void AttachGame(Game* game, const String& address);
    Game* GetGame() const { return mGame; }
    u32 GetSessionId() const { return mSessionId; }
    const String& GetSessionIdText() const { return mSessionIdText; }
    // Applies, then empties, a pending environment document.
    void Update();
    // Ends the session: drops the game's players, stops the network
    // manager's requests and closes the packs the file manager opened.
    void Reset(bool restart);

    void SetNetworkManager(NetworkManager* manager) { mNetworkManager = manager; }
    NetworkManager* GetNetworkManager() const { return mNetworkManager; }

    // The environment document (start-up and environment XML).
    XMLObject& GetDocument() { return mDocument; }
    bool IsDocumentEmpty() const { return mDocument.IsEmpty(); }
    // A "file:/" address is read now; another needs the network, which is
    // not reachable yet: false with a warning.
    bool LoadEnvironment(const String& address);

    // Stripped of a leading "file://" and a trailing "/"; used from the
    // next attach.
    void SetSavesFolder(const String& folder);
    const String& GetSavesFolder() const { return mSavesFolder; }

    // Name and second name joined; false when taken.
    bool RegisterRemoteHandler(const String& name, const String& second, void* first, void* secondValue);
    void UnregisterRemoteHandler(const String& name, const String& second);
    bool FindRemoteHandler(const String& joined, RemoteHandler* out) const;
    // Copies of up to four texts; false for an empty name.
    bool QueueRemoteCall(const String& name, u32 count, const char* const* texts);
    u32 GetPendingRemoteCallCount() const { return mRemoteCalls.GetCount(); }
    const RemoteCall* GetPendingRemoteCall(u32 index) const;

private:
    XMLObject mDocument;
    NetworkManager* mNetworkManager = nullptr;
    Game* mGame = nullptr;
    u32 mSessionId = 0;
    String mSessionIdText;
    String mCustomSavesFolder;
    String mSavesFolder;
    SortedHashTable<String, RemoteHandler, kMemoryTagNetwork> mRemoteHandlers;
    Array<RemoteCall*, kMemoryTagNetwork> mRemoteCalls;
};
