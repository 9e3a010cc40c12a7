#pragma once

// GameManager: the client's bridge to the running game. It attaches the
// game the client engine loaded (session id, save folder, the player
// environment store's callbacks, restart), keeps the environment document
// that arrives for the session and applies it on the next frame, keeps the
// session's users, forwards AI messages and captured voice to remote users
// over VDBIN, and holds the host's event hooks, posted messages and HUD
// action calls.
//
// Main thread only.

#include "ClientCore/Network/PostedArgument.h"
#include "ClientCore/Network/VDBINMessage.h"
#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/HighLevel/XML/XMLObject.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/OVXX/AIVariable.h"

class AIMessageQueue;
class Game;
class GamePlayer;
class NetworkManager;
class VDBINConnectionManager;

class GameManager {
public:
    static constexpr u32 kMaxRemoteCallArguments = 4;

    // A host hook: called with the arguments of every event of its model
    // and handler delivered to a user (strings valid during the call).
    using EventHook = void (*)(u8 count, const OVXX::AIVariable* arguments, void* user);
    static constexpr u32 kMaxHookArguments = 64;

    struct RemoteHandler {
        EventHook function = nullptr;
        void* user = nullptr;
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

    // With a game: session id, save folder, the game's callbacks, then Stop
    // and Start so that it runs with the manager in place. Null detaches.
    // Either way the VDBIN session connections are made anew.
    void AttachGame(Game* game, const String& address);
    Game* GetGame() const { return mGame; }
    u32 GetSessionId() const { return mSessionId; }
    const String& GetSessionIdText() const { return mSessionIdText; }
    static constexpr u32 kMaxRemoteUsers = 32;
    // An announced user of the session: created remote when unknown (at
    // most kMaxRemoteUsers), and a remote one takes the scene key.
    void AddNewGamePlayer(u32 id, u32 sceneKey);
    // A remote user leaves the game; for a local user a leave (code 2) goes
    // over its message connection.
    void RemoveUser(u32 id);
    // Drops the old id's routes, then renumbers a user of the attached
    // game; the save folder is made again before the next local access.
    void ChangeUserId(u32 oldId, u32 newId);
    // A local user's scene changed: code 16 (in a scene) or 32 (none) over
    // its message connection, in a connected session.
    void OnUserSceneChanged(GamePlayer* user);
    // Each local user's captured sound as a stream frame to its recipients;
    // code 64 first when the recipients changed.
    void SendStreams();
    // True for the session id 0x4E4EAF6A or a game named "OrvexRemote":
    // such a game accepts clients of any session id.
    bool IsRemoteGame() const;
    // The next user id a server hands out: 6, 7, ... (0xFFFFFFFF skipped
    // when the counter wraps).
    u32 NextUserId();
    u32 GetUserCounter() const { return mUserCounter; }
    // Applies, then empties, a pending environment document; announces
    // further local users (0x4000) in a connected session; flushes posted
    // messages, runs HUD action calls and sends the streams.
    void Update();
    // Ends the session: from the last user down, remote users leave the
    // game and a leave goes out for each local one; stops the network
    // manager's requests and closes the packs the file manager opened.
    void EndSession(bool restart);

    void SetNetworkManager(NetworkManager* manager) { mNetworkManager = manager; }
    // 1 once a new environment server is named: environments go to it.
    void SetEnvironmentPostMode(i32 mode) { mEnvironmentPostMode = mode; }
    i32 GetEnvironmentPostMode() const { return mEnvironmentPostMode; }
    NetworkManager* GetNetworkManager() const { return mNetworkManager; }

    // The environment document (start-up and environment XML).
    XMLObject& GetDocument() { return mDocument; }
    bool IsDocumentEmpty() const { return mDocument.IsEmpty(); }
    // 0 for an empty address. A "file:/" document goes to the network
    // manager's reply handler now (1 when it answered non-zero or the file
    // cannot be read, else 0); any other address is fetched with a GET
    // resolved against the source page (1).
    i32 FetchEnvironment(const String& address);

    // Stripped of a leading "file://" and a trailing "/"; used from the
    // next attach.
    void SetSaveFolder(const String& folder);
    const String& GetSaveFolder() const { return mSaveFolder; }
    // The attach's application address as a file identifier (the old
    // save folders are named by it).
    const String& GetApplicationKey() const { return mApplicationKey; }
    // Creates the save folder once per attach (and per user renumbering);
    // false when it cannot be made.
    bool EnsureSaveFolder();
    bool IsSaveFolderCreated() const { return mSaveFolderCreated; }
    // The last stored environment read, by variable name.
    AIVariableHashTable& GetLoadedEnvironment() { return mLoadedEnvironment; }
    void ClearLoadedEnvironment();

    // Posted user events: serialised as AI messages (kind 17 to the user,
    // the handler name first) into one of two buffers; each flush hands
    // one buffer to the attached game's AI message queue, alternately.
    // 0 (nothing queued) for a null model or handler name, more than 254
    // arguments or a message too large for its size field.
    u32 PostUserMessage(u32 userId, const char* model, const char* handler, u32 count, const PostedArgument* arguments);
    void FlushPostedMessages();
    const Buffer& GetPostedBuffer(u32 index) const { return index == 0 ? mPostedA : mPostedB; }

    // Event hooks under the model name and handler name joined; false
    // when taken. The attached game's queue offers each message to
    // FilterMessage, which calls the hook of a user event's key and
    // lets the message go on to the AI.
    i32 RegisterEventHook(const String& name, const String& second, EventHook function, void* user);
    void UnregisterEventHook(const String& name, const String& second);
    bool FindRemoteHandler(const String& joined, RemoteHandler* out) const;
    // Copies of up to four texts; false for an empty name.
    bool QueueHUDActionCall(const String& name, u32 count, const char* const* texts);
    // Runs the queued HUD action calls of the current user's HUD, in order;
    // a running action keeps its call, and those behind it, for the next
    // update.
    void RunHUDActionCalls();
    u32 GetPendingRemoteCallCount() const { return mRemoteCalls.GetCount(); }
    const RemoteCall* GetPendingRemoteCall(u32 index) const;
    // The queue's message filter. In a connected session a user event for
    // a routed user that is not local is sent to it and taken (1); a kind
    // 34 message is sent to the session (or to every accepted broadcast
    // connection when hosting) and goes on. Hooks then see the message.
    static i32 FilterMessage(AIMessageQueue* queue, void* manager);

private:
    static void UserSceneChanged(GamePlayer* user, void* manager);
    void DropFirstRemoteCalls(u32 count);
    VDBINConnectionManager* GetVDBIN() const;
    // New VDBIN session connections (attach and detach).
    void ResetSessionConnections();
    // The kernel's network state shows the session connected.
    bool IsSessionConnected() const;
    // Forwards the message at bytes (whole, total bytes); true when taken.
    bool ForwardMessage(const u8* bytes, u32 total);
    // Remote: destroyed; local: a leave on the session message connection.
    void RemoveUserAt(u32 index);
    void AnnounceLocalUsers();

    XMLObject mDocument;
    Buffer mFrameScratch;
    Buffer mStreamScratch;
    VDBINMessage mForwarded;
    Buffer mPayload;
    Buffer mPostedA;
    Buffer mPostedB;
    u8 mPostSelector = 0;
    i32 mEnvironmentPostMode = 0;
    NetworkManager* mNetworkManager = nullptr;
    Game* mGame = nullptr;
    u32 mSessionId = 0;
    u32 mUserCounter = 5;
    String mSessionIdText;
    String mCustomSaveFolder;
    String mSaveFolder;
    String mApplicationKey;
    bool mSaveFolderCreated = false;
    AIVariableHashTable mLoadedEnvironment;
    SortedHashTable<String, RemoteHandler, kMemoryTagNetwork> mRemoteHandlers;
    Array<RemoteCall*, kMemoryTagNetwork> mRemoteCalls;
    OVXX::AIVariable mHookArguments[kMaxHookArguments];
};
