#pragma once

// VDBINRequest: one VDBIN connection. It finds frames in the bytes a peer
// sent, routes them (system frames, calls, streams; forwarding when the
// process hosts), and hands them to the main thread through two staging
// sets: the worker parses into the set the selector names, the main thread
// drains the other and flips the selector when its set is empty.
//
// Frame: 4-byte tag, kind byte, u32 length, u32 user, u32 word, payload
// (little-endian at unaligned offsets). Every byte comes from a peer:
// lengths are capped and a peer that exceeds a cap is dropped.
//
// Threads: the keep-alive state (failure count, ping outstanding, receive
// and reconnect timers) and the peer levels are single atomic words, since
// the worker touches them inside its locked pass and the main thread every
// frame. On the worker the game is read only through the manager's copy
// (VDBINConnectionManager::GameView); outgoing bytes are under the send
// lock.

#include <atomic>

#include "ClientCore/Network/VDBIN/VDBINTimer.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Threads/Mutex.h"

class GamePlayer;
class NetworkManager;
class SNDStream;
struct Vector3;
class VDBINConnectionManager;
class GameManager;
class Game;

class VDBINRequest {
public:
    static constexpr u32 kHeaderSize = 17;
    static constexpr u32 kMaxFrameLength = 1u << 20;
    static constexpr u32 kMaxStreamLength = 4u << 20;
    static constexpr u32 kMaxUntaggedBytes = 64u << 10;
    static constexpr u32 kReceiveReserve = 1u << 20;
    // Outgoing bytes a socket connection may hold (messages and streams
    // together): twice the largest stream frame. A peer that lets more wait
    // has stopped reading; it is dropped (dead, logged) rather than let the
    // process's memory grow.
    static constexpr u32 kMaxQueuedBytes = 2 * (kMaxStreamLength + kHeaderSize);

    // Connection flags.
    static constexpr u8 kFlagKeepAlive = 0x1;
    static constexpr u8 kFlagBroadcast = 0x2;
    static constexpr u8 kFlagStream = 0x4;

    static constexpr u16 kNoPort = 65535;

    // The manager that owns the connection (its owner is the network
    // manager: settings, host table, client game manager).
    VDBINRequest(VDBINConnectionManager* manager, u32 transportKind);
    ~VDBINRequest();
    VDBINRequest(const VDBINRequest&) = delete;
    VDBINRequest& operator=(const VDBINRequest&) = delete;

    // Consumes complete frames from the front of received and routes them
    // into the three buffers; the result is the number of bytes consumed
    // (garbage before the last complete frame included). A length above
    // its cap, or more than kMaxUntaggedBytes without a tag, drops the
    // connection (dead) with a warning.
    u32 ParseFrames(Buffer* received, Buffer* calls, Buffer* system, Buffer* streams);
    // A hosted 'B'/'C' frame passed on to this connection: its payload to
    // the ready calls for an in-process connection, else the whole frame
    // queued, its word replaced by this connection's first routed user
    // below client level 2.
    void ForwardFrame(u32 length, const u8* frame);
    // Bytes queued on the message or stream path (ready buffers for an
    // in-process connection).
    void AppendMessage(u32 length, const u8* bytes);
    void AppendStream(u32 length, const u8* bytes);

    // Appends one system frame (code, user, argument; user 0xFFFFFFFF is
    // the game's current user) to out: server form when relay and the
    // connection was accepted or the manager hosts, else client form.
    // False when nothing was built.
    bool BuildSystemMessage(u32 code, u32 userId, u32 argument, Buffer* out, bool relay);
    // Builds one system frame and queues it (parsed at once into the ready
    // buffers of an in-process connection). Always 1.
    i32 SendSystemMessage(u32 code, u32 userId, u32 argument, bool relay);

    // Main thread: handle the ready system frames (server form for 'S' and
    // 'T' frames while the manager hosts, else client form) and remove
    // them; false without a manager, a game manager or a network manager.
    bool ProcessSystemMessages();
    // Appends the ready calls to the game's AI message queue; without one
    // they wait (false).
    bool ProcessCalls();

    // Relays (hosting) and plays the ready voice frames; the connection
    // becomes the stream route of the last sender. True when a frame was
    // seen.
    bool ProcessStreams();
    // The two 16.16 gains of a voice at source heard at listener (X its
    // global X axis), with roll-off A and reference distance B.
    static void ComputeVoiceGains(const Vector3& source, const Vector3& listener, const Vector3& xAxis, float rolloff,
                                  float reference, i32* first, i32* second);
    SNDStream* GetVoiceStream() const { return mVoiceStream; }

    // Main thread: moves staged data to the ready buffer of its kind; true
    // when that ready buffer holds data.
    bool TakeSystemMessages();
    bool TakeCalls();
    bool TakeStreams();

    // Worker side of the hand-over (what Receive does after reading): parses
    // received into the staging set the selector names, under its lock.
    u32 ParseIntoStaging();

    // [SECTION] sockets
    // Logs the change; a different host or port closes the connection
    // first. Failures and the closed flag are cleared either way.
    void SetHost(const String& host, u16 port);
    // An open connection made here queues a leave (code 2) for each local
    // user, leaves the manager, sends what is queued once and closes.
    void Close();
    // Worker: reads what arrived and parses it into the staging set; sends
    // what waits. False when the socket failed (sticky) or is not open.
    bool Receive();
    bool Send();
    // Worker: a non-blocking connect bounded by the socket time-out, then
    // through the SOCKS 4 proxy when one is set; false flags it closed.
    bool Connect();
    bool Reconnect();
    void CloseSocket();
    // The listening socket on the network manager's bind address.
    bool Listen(u16 port);
    // One accepted socket of the listener, or -1.
    i32 Accept();
    // More than 5 seconds since something was received.
    bool IsReceiveTimedOut() const;
    bool HasSocketFailed() const { return mSocketFailed.load() != 0; }
    bool HasOutgoing() const { return mHasOutgoing.load(); }
    bool IsBusy() const { return mBusy.load(); }
    // The keep-alive closed it to connect it again (worker only).
    bool IsReconnecting() const { return mReconnecting; }
    void SetReconnecting(bool reconnecting) { mReconnecting = reconnecting; }
    void SetBusy(bool busy) { mBusy.store(busy); }
    bool IsPingOutstanding() const { return mPingOutstanding.load() != 0; }
    void SetPingOutstanding() { mPingOutstanding = 1; }
    void AddFailure() { mFailureCount.fetch_add(1); }
    void RestartReconnectTimer() { mReconnectTimer.Reset(); }
    float GetReconnectElapsed() const { return mReconnectTimer.GetElapsed(); }

    // Takes the descriptor (-1: none); the connection closes it.
    void AdoptSocket(i32 socket);
    bool IsOpen() const { return mSocket.load() >= 0; }
    bool IsClosing() const { return mDead.load(std::memory_order_relaxed) != 0 || mClosed.load() != 0; }
    // False for "LocalHost" or port 65535.
    bool HasRemoteHost() const;
    // True when the connection delivers inside the process (made here while
    // the manager hosts).
    bool IsInProcess() const;

    void ResetReceiveTimer();

    bool IsCreatedHere() const { return mCreatedHere != 0; }
    void SetCreatedHere(bool value) { mCreatedHere = value ? 1 : 0; }
    u8 GetFlags() const { return mFlags.load(std::memory_order_relaxed); }
    void SetFlags(u8 flags) { mFlags.store(flags, std::memory_order_relaxed); }
    u8 GetServerLevel() const { return mServerLevel.load(); }
    u8 GetClientLevel() const { return mClientLevel.load(); }
    void SetPeerLevels(u8 serverLevel, u8 clientLevel) {
        mServerLevel = serverLevel;
        mClientLevel = clientLevel;
    }
    bool IsDead() const { return mDead.load(std::memory_order_relaxed) != 0; }
    void SetDead() { mDead.store(1, std::memory_order_relaxed); }
    bool IsClosed() const { return mClosed.load() != 0; }
    // Flags it closed: the next Update destroys it (once the worker is done
    // with it).
    void SetClosed() { mClosed = 1; }
    u32 GetFailureCount() const { return mFailureCount.load(); }
    const String& GetHost() const { return mHost; }
    u16 GetPort() const { return mPort; }
    i32 GetSocket() const { return mSocket.load(); }
    u8 GetSelector() const { return mSelector.load(std::memory_order_acquire); }

    Buffer& GetReceived() { return mReceived; }
    Buffer& GetReadySystem() { return mReadySystem; }
    Buffer& GetReadyCalls() { return mReadyCalls; }
    Buffer& GetReadyStreams() { return mReadyStreams; }
    // Outgoing bytes (the caller holds no lock: tests and the main thread
    // between turns).
    const Buffer& GetOutMessages() const { return mOutMessages; }
    const Buffer& GetOutStreams() const { return mOutStreams; }
    // Outgoing bytes waiting, under the send lock (never above
    // kMaxQueuedBytes).
    u32 GetQueuedBytes();

private:
    struct StagingSet {
        Buffer calls;
        Buffer system;
        Buffer streams;
        Mutex lock;
        bool IsEmpty() const { return calls.GetSize() == 0 && system.GetSize() == 0 && streams.GetSize() == 0; }
    };
    enum class Kind { kSystem, kCalls, kStreams };
    // Reads a peer's payload, never past its end.
    class PayloadReader;

    // Appends to mOutMessages or mOutStreams (send lock held) unless the
    // queue would pass kMaxQueuedBytes: the peer is then dropped, its queue
    // freed, and false returned. A dead connection queues nothing.
    bool QueueLocked(Buffer* out, u32 length, const u8* bytes);
    void HandleSystemMessage(u8 kind, u32 userId, u32 code, const u8* payload, u32 length);
    void HandleIntroduction(u32 code, u8 kind, u32 userId, bool server, PayloadReader& in);
    void ReadSessionList(PayloadReader& in);
    bool IsRoutedHere(u32 userId) const;
    // This process was dropped or refused: states 0, disconnect after the
    // frame's processing.
    void EndOwnSession();

    VDBINConnectionManager* Manager() const { return mManager; }
    NetworkManager* Owner() const;
    GameManager* Games() const;
    Game* AttachedGame() const;
    bool IsHosting() const;
    // The manager's frame tag ("QRN7" without one). A frame starts at the
    // first own tag from the cursor, else the first "QRL7", else "QRN7".
    const char* OwnTag() const;
    class TagSearch;
    // A local user of the game (as the worker's view has it, on the worker).
    bool IsLocalUser(u32 userId) const;
    void DeliverToLocalUsers(Buffer* received, u32 at, u32 length, u32 sceneKey, bool sceneTest, Buffer* calls);
    void ForwardToBroadcastPeers(u32 length, const u8* frame);
    void WakeWorker();
    void PlayVoice(GamePlayer* sender, u32 format, const u8* data, u32 size);
    void SetVoiceGains(GamePlayer* sender);
    i32 SocketSend(Buffer* buffer);
    i32 SocketReceive(Buffer* buffer);
    bool SocksConnect(int fd, u32 address, u16 port, i64 deadline);
    bool Take(Kind kind);
    static Buffer& Pick(StagingSet& set, Kind kind);
    static void AppendTo(Buffer* out, u32 length, const u8* bytes);

    std::atomic<u8> mPingOutstanding{0};
    u8 mCreatedHere = 1;
    std::atomic<u8> mFlags{0};
    std::atomic<u8> mServerLevel{0};
    std::atomic<u8> mClientLevel{0};
    Buffer mReceived;
    VDBINTimer mReceiveTimer;
    VDBINTimer mReconnectTimer;
    std::atomic<u32> mFailureCount{0};
    Buffer mReadySystem;
    Buffer mReadyCalls;
    Buffer mReadyStreams;
    StagingSet mStagingA;
    StagingSet mStagingB;
    // 1: the worker writes set A, 0: set B.
    std::atomic<u8> mSelector{1};
    Buffer mOutMessages;
    Buffer mOutStreams;
    Mutex mSendLock;
    VDBINConnectionManager* mManager = nullptr;
    String mHost;
    u16 mPort = kNoPort;
    u32 mTransportKind = 1;
    SNDStream* mVoiceStream = nullptr;
    std::atomic<i32> mSocket{-1};
    // Sticky: every later receive and send fails.
    std::atomic<u8> mSocketFailed{0};
    std::atomic<u8> mDead{0};
    std::atomic<u8> mClosed{0};
    // Outgoing bytes wait (set under the send lock).
    std::atomic<bool> mHasOutgoing{false};
    // The worker connects it outside the connections lock.
    std::atomic<bool> mBusy{false};
    bool mReconnecting = false;
};
