#pragma once

// VDBINConnectionManager: owns the VDBIN connections and the user routes
// (which connection reaches a user's messages and streams), and frames
// outgoing multiplayer messages.
//
// Every frame starts with the 4-byte frame tag (no NUL) and a kind byte;
// integers are little-endian at unaligned offsets.
//   stream 'N': u32 payload size + 8, u32 user, u32 second word,
//               u32 payload size, u32 stream word, payload
//   relay 'M' (kind 17) or 'B' (kind 34): u32 message size, u32 sender,
//               u32 target, the message with its length field
//
// Threads: the main thread runs every operation but Run. mConnectionsLock
// guards the connection list, the route tables, the session connection
// pointers the worker reads and the game view (below); the worker holds it
// for its pass over the connections. The worker never reads the game or
// the game manager: the main thread copies what the worker needs into the
// game view each frame and before the worker starts, and the worker takes
// its own copy at the start of each turn. Single words the two threads
// share (stop, hosting, search state, the ping timer's start, the
// listener's pointer) are atomics. Lock order: mPendingLock (Update adopts
// sockets under it), then mConnectionsLock, then a connection's staging or
// send lock.

#include <atomic>
#include <vector>

#include "ClientCore/Network/VDBIN/VDBINSearch.h"
#include "ClientCore/Network/VDBIN/VDBINTimer.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Threads/Mutex.h"
#include "EngineCore/LowLevel/Core/Threads/Thread.h"

class NetworkManager;
class VDBINMessage;
class VDBINRequest;

class VDBINConnectionManager : public Thread {
public:
    static constexpr u32 kFrameTagSize = 4;
    static constexpr u32 kStreamHeaderSize = kFrameTagSize + 1 + 5 * 4;
    static constexpr u32 kRelayHeaderSize = kFrameTagSize + 1 + 3 * 4;

    // Session request codes.
    static constexpr i32 kSessionJoin = 1;
    static constexpr i32 kSessionLeave = 2;

    // Accepted connections kept at once; more are closed with a warning.
    static constexpr u32 kMaxAcceptedConnections = 64;

    // What the worker knows of the attached game (its frames' routing, and
    // the system frames it builds for the current user in client form).
    struct GameView {
        struct User {
            u32 id = 0;
            u32 sceneKey = 0;
            bool operator==(const User&) const = default;
        };
        bool attached = false;
        u32 currentUserId = 0;
        u32 userCount = 0;
        u32 sessionId = 0;
        // The current server's session name (code 1); empty without one.
        String sessionName;
        // The game's local users, in its order.
        std::vector<User> localUsers;

        const User* FindLocal(u32 id) const;
        bool operator==(const GameView& other) const;
    };

    VDBINConnectionManager();
    // Destroys every connection it owns.
    virtual ~VDBINConnectionManager();
    VDBINConnectionManager(const VDBINConnectionManager&) = delete;
    VDBINConnectionManager& operator=(const VDBINConnectionManager&) = delete;

    // [SECTION] the transport (main thread)
    // Adopts accepted sockets, destroys closing connections and processes
    // what each connection received; nothing while stopped.
    virtual void Update();
    // 65535 ends hosting; another port listens (0 first stops the worker)
    // and enters this server and its "Default" session. A running worker
    // is stopped while the listener closes and reopens, then restarted.
    virtual void Host(u16 port);
    // Rebuilds the connections for that server; an empty host or port
    // 65535 disconnects and leaves the worker stopped.
    virtual void Connect(const String& host, i32 port);
    virtual void SearchForServers(u16 port);
    // Ends hosting and every connection; the worker restarts only when it
    // ran.
    virtual void Stop();
    // Join (1) or leave (2) for the current user on the session message
    // connection.
    virtual void SendSessionRequest(i32 code);
    // New idle session connections ("LocalHost", 65535), the old ones
    // destroyed.
    void ResetSessionConnections();
    // While hosting: the session connections take peer levels 2 and the
    // game's current user is introduced (4096) inside the process, which
    // hands it its id. Host does it for session connections not yet
    // introduced; the game manager after it makes new ones.
    void IntroduceHostedSession();
    VDBINRequest* GetSessionMessage() const { return mSessionMessage; }
    VDBINRequest* GetSessionStream() const { return mSessionStream; }
    VDBINRequest* GetListener() const { return mListener.load(); }
    bool IsStopRequested() const { return mStop.load() != 0; }
    // Long waits of the worker end when it is set.
    const std::atomic<u8>* GetStopFlag() const { return &mStop; }
    bool IsStopped() const { return mStop.load() != 0 || !IsRunning(); }
    // Called on the main thread by Host just before it closes or creates
    // the listener for a new port; null for none.
    using ListenerHook = void (*)(VDBINConnectionManager* manager, void* user);
    void SetListenerHook(ListenerHook hook, void* user) {
        mListenerHook = hook;
        mListenerHookUser = user;
    }
    // The worker's poll wakes at once (queued data, stop).
    void WakeWorker();

    // [SECTION] the local network search
    // One step: probes the next host of the local /24 (worker; tests call
    // it directly). A found server is entered by the next Update.
    void ScanLocalNetwork();
    // Null restores the real probes.
    void SetSearchProbe(VDBINSearch::Probe* probe);
    // The search state the worker reads (tests drive steps without it).
    void SetSearchPort(i32 port) { mSearchPort = port; }
    i32 GetSearchPort() const { return mSearchPort.load(); }
    u32 GetScanIndex() const { return mScanIndex.load(); }
    void SetScanIndex(u32 index) { mScanIndex = index; }
    void SetSearchRequestState(i32 state) { mRequestState = state; }

    // The worker thread's body.
    i32 Run() override;

    // The network manager that owns this manager (host table, client game
    // manager, proxy and time-out settings).
    void SetOwner(NetworkManager* owner) { mOwner = owner; }
    NetworkManager* GetOwner() const { return mOwner; }
    // 1 while the listener is up.
    bool IsHosting() const { return mHosting.load() != 0; }
    void SetHosting(bool hosting) { mHosting = hosting ? 1 : 0; }

    // [SECTION] connections and routes (main thread unless said)
    // A new accepted connection (created-here 0) on socket, appended to the
    // list; null when it cannot be made or the list already holds
    // kMaxAcceptedConnections accepted ones (the socket is then closed).
    VDBINRequest* AdoptSocket(i32 socket);
    // The connection leaves the list and both route tables (every user
    // routed to it is removed from the game, and announced gone when
    // hosting). Nothing for null.
    void RemoveConnection(VDBINRequest* connection);
    u32 GetConnectionCount() const { return mConnections.GetCount(); }
    VDBINRequest* GetConnectionAt(u32 index) const {
        return index < mConnections.GetCount() ? mConnections[index] : nullptr;
    }
    // A non-null connection gets flags 3 (7 for a stream route); the id's
    // entry is replaced or inserted in key order. Always 1.
    i32 SetMessageRoute(VDBINRequest* connection, u32 userId);
    i32 SetStreamRoute(VDBINRequest* connection, u32 userId);
    // The routed connection, or null when absent, null or closing.
    VDBINRequest* GetMessageConnection(u32 userId) const;
    VDBINRequest* GetStreamConnection(u32 userId) const;
    bool HasMessageRoute(u32 userId) const { return mMessageRoutes.Find(userId, nullptr); }
    i32 RemoveRoutes(u32 userId);
    // The key of the (n+1)-th message route to connection, in key order;
    // 0xFFFFFFFF when there are fewer.
    u32 FindRouteUser(const VDBINRequest* connection, u32 n) const;
    // Sends a system frame in server form on every routed connection that
    // was accepted, is not closing and has flag 1 or 2.
    void BroadcastSystemMessage(u32 code, u32 userId, u32 argument);
    // A connection's handler ends this process's session: the next step of
    // Update disconnects (Connect with no host), after the handler returns.
    void RequestDisconnect() { mDisconnectRequested = 1; }
    bool IsDisconnectRequested() const { return mDisconnectRequested != 0; }
    // Restarted whenever a ping is built for a local user; its elapsed time
    // at the pong is the round trip.
    void RestartPingTimer() { mPingTimer.Reset(); }
    float GetPingElapsed() const { return mPingTimer.GetElapsed(); }

    // Main thread: copies the attached game's users, session and current
    // server session name into the view the worker reads (under
    // mConnectionsLock, only when something changed). Update does it at its
    // start and end, and the worker's start does it.
    void RefreshGameView();
    // On the worker thread: its copy of the view, taken at the start of its
    // turn; null on any other thread (which reads the game itself).
    const GameView* GetWorkerView() const;

    // The first four characters of tag ("QRL7" by default).
    void SetFrameTag(const char* tag);
    const char* GetFrameTag() const { return mFrameTag; }

    // Replaces output by the framed payload; output may be the payload.
    // 1 (also without payload or output), 0 when memory runs out.
    i32 BuildStreamMessage(Buffer* payload, u32 userId, u32 secondWord, u32 streamWord, Buffer* output);
    // Appends the message at the cursor, framed for its target, to output
    // (when given). Kind 34 leaves the cursor on the message and gives 0;
    // otherwise the cursor moves past it and the result is 1. A message cut
    // by the end of the received bytes is dropped with the rest of them.
    i32 BuildRelayMessage(VDBINMessage* message, u32 senderId, u32 targetId, Buffer* output);

private:
    using RouteTable = SortedHashTable<u32, VDBINRequest*, kMemoryTagNetwork>;

    void WriteTag(u8* at, u8 kind) const;
    VDBINRequest* LookUp(const RouteTable& table, u32 userId) const;
    void StopAndWait();
    void StartWorker();
    void DestroyConnections();
    void ClearStates();
    // One turn of the worker; false when it ends.
    bool Turn(u32* idleMs);
    // Worker: copies the shared view when the main thread published a new
    // one.
    void TakeWorkerView();
    void KeepAlive(VDBINRequest* connection, bool* skip);
    i32 SetRoute(RouteTable* table, VDBINRequest* connection, u32 userId, u8 flags);

    char mFrameTag[kFrameTagSize + 1];
    NetworkManager* mOwner = nullptr;
    Array<VDBINRequest*, kMemoryTagNetwork> mConnections;
    RouteTable mMessageRoutes;
    RouteTable mStreamRoutes;
    // Guards the connection list, the route tables, the session pointers as
    // the worker reads them, and mSharedView.
    Mutex mConnectionsLock;
    VDBINTimer mPingTimer;
    // Main thread only: the view last published, and the one being made.
    GameView mPublishedView;
    GameView mNextView;
    // Under mConnectionsLock: the published view and its generation.
    GameView mSharedView;
    u32 mViewGeneration = 0;
    // Worker only: its copy, and the generation it copied.
    GameView mWorkerView;
    u32 mWorkerViewGeneration = 0xFFFFFFFFu;
    std::atomic<u8> mHosting{0};
    u8 mDisconnectRequested = 0;
    std::atomic<u8> mStop{0};
    // The worker ended by itself: the next Update clears the states.
    std::atomic<u8> mSessionEnded{0};
    // Worker only: it stops itself because the session is over.
    bool mSessionEndedByWorker = false;
    std::atomic<u8> mSearchFinished{0};
    // The host table's request state as of the last frame (the worker's
    // copy).
    std::atomic<i32> mRequestState{0};
    // A server the search found (address in network order, port), entered
    // by the next Update.
    std::atomic<u32> mFoundAddress{0};
    std::atomic<i32> mFoundPort{0};
    VDBINSearch::Probe mDefaultProbe;
    VDBINSearch::Probe* mProbe = &mDefaultProbe;
    std::atomic<i32> mSearchPort{-1};
    std::atomic<u32> mScanIndex{0};
    // Written by the main thread, read by the worker; created, reopened and
    // destroyed only while the worker is stopped.
    std::atomic<VDBINRequest*> mListener{nullptr};
    VDBINRequest* mSessionMessage = nullptr;
    VDBINRequest* mSessionStream = nullptr;
    Array<i32, kMemoryTagNetwork> mPendingSockets;
    Mutex mPendingLock;
    int mWake[2] = {-1, -1};
    ListenerHook mListenerHook = nullptr;
    void* mListenerHookUser = nullptr;
};
