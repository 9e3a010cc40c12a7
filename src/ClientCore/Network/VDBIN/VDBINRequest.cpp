/*
 * Carries framed messages over one TCP socket, or inside the process for a connection made here
 * while hosting, and acts on what arrives. Receive appends raw bytes to mReceived, and ParseFrames
 * sorts whole frames into a staging set or passes them on to other connections. The main thread
 * then moves one kind at a time into its ready buffer with Take, and the Process methods consume
 * that buffer. Outgoing frames wait in mOutMessages and mOutStreams under mSendLock until Send
 * writes them. The first exchange with a peer settles mServerLevel and mClientLevel, which choose
 * the frame kinds and payload layouts used from then on.
 */
#include "ClientCore/Network/VDBIN/VDBINRequest.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "ClientCore/Network/GameManager.h"
#include "ClientCore/Network/HostTable.h"
#include "ClientCore/Network/NetworkAddress.h"
#include "ClientCore/Network/NetworkManager.h"
#include "ClientCore/Network/Socks4.h"
#include "ClientCore/Network/VDBIN/VDBINConnectionManager.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/NetworkInfo.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/LowLevel/Core/Threads/LockGuard.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"
#include "EngineCore/LowLevel/Sound/SNDStream.h"

namespace {

constexpr i32 kNetworkWarnings = 116;
constexpr u32 kTagSize = VDBINConnectionManager::kFrameTagSize;
// The level written into introductions. HandleIntroduction reads 2 or more as level 2 and anything
// lower as level 1.
constexpr u8 kLevelByte = 2;
// Stands for no particular user. BuildSystemMessage replaces it with the current user, IsLocalUser
// rejects it, and FindRouteUser returns the same value when a connection has no route.
constexpr u32 kAnyUser = 0xFFFFFFFFu;
// AI message: u16 size, kind, u32 target.
constexpr u32 kCallHeaderSize = 7;
constexpr u8 kCallKindUser = 17;

void AppendU32(Buffer* out, u32 value) {
    u8 bytes[4];
    WriteU32LE(bytes, value);
    out->Append(4, bytes);
}

void AppendByte(Buffer* out, u8 value) {
    out->Append(1, &value);
}

}  // namespace

VDBINRequest::VDBINRequest(VDBINConnectionManager* manager, u32 transportKind)
    : mManager(manager), mHost("LocalHost"), mTransportKind(transportKind) {
    // The receive buffer takes its kReceiveReserve bytes at the first
    // receive: a connection that never reads from a socket holds none.
    mStagingA.lock.Init();
    mStagingB.lock.Init();
    mSendLock.Init();
}

// Close announces the local users' departure but returns early without an owner or an open socket,
// so the socket and the list entry are dealt with again here whatever Close did.
VDBINRequest::~VDBINRequest() {
    Close();
    CloseSocket();
    if (VDBINConnectionManager* manager = Manager()) {
        // Leaving the list comes before the locks are destroyed: the worker walks the list under
        // mConnectionsLock and could otherwise still reach this connection's locks.
        manager->RemoveConnection(this);
    }
    if (mVoiceStream != nullptr) {
        if (SNDDevice* device = Kernel::GetInstance()->GetSoundDevice()) {
            // The device holds a pointer to the stream, so the stream is taken out of it before
            // being deleted.
            device->RemoveStream(mVoiceStream);
        }
        MEM_DELETE(mVoiceStream);
        mVoiceStream = nullptr;
    }
    mStagingA.lock.Destroy();
    mStagingB.lock.Destroy();
    mSendLock.Destroy();
}

NetworkManager* VDBINRequest::Owner() const {
    return mManager != nullptr ? mManager->GetOwner() : nullptr;
}

GameManager* VDBINRequest::Games() const {
    NetworkManager* network = Owner();
    return network != nullptr ? network->GetGameManager() : nullptr;
}

Game* VDBINRequest::AttachedGame() const {
    GameManager* games = Games();
    return games != nullptr ? games->GetGame() : nullptr;
}

bool VDBINRequest::IsHosting() const {
    const VDBINConnectionManager* manager = Manager();
    return manager != nullptr && manager->IsHosting();
}

// An idle connection keeps the placeholder name "LocalHost" and kNoPort; a connection counts as
// remote when both have been replaced.
bool VDBINRequest::HasRemoteHost() const {
    return mPort != kNoPort && std::strcmp(mHost.GetText(), "LocalHost") != 0;
}

// While hosting, a connection created here has its other end in this same process: its frames go
// straight to the ready buffers and no socket is involved. The answer changes as soon as hosting
// starts or ends.
bool VDBINRequest::IsInProcess() const {
    return mCreatedHere != 0 && IsHosting();
}

void VDBINRequest::AdoptSocket(i32 socket) {
    mSocket.store(socket);
}

void VDBINRequest::ResetReceiveTimer() {
    mReceiveTimer.Reset();
    mPingOutstanding = 0;
}

// A null target or zero length does nothing. A failed append is logged and not reported, so a
// caller that must know compares the buffer's size before and after, as ForwardFrame does.
void VDBINRequest::AppendTo(Buffer* out, u32 length, const u8* bytes) {
    if (out == nullptr || length == 0) {
        return;
    }
    // A buffer grows to the size asked for: frames queued one by one would
    // copy the whole queue each time. The room doubles instead (Append
    // still tries the exact size when that fails).
    const u64 needed = static_cast<u64>(out->GetSize()) + length;
    if (needed > out->GetCapacity() && needed <= UINT32_MAX) {
        // With 1000 bytes held in a capacity of 1000, 17 more bytes reserve 2000. A frame of 1500
        // bytes needs 2500, more than the double, and reserves exactly 2500.
        const u64 doubled = static_cast<u64>(out->GetCapacity()) * 2;
        out->Reserve(static_cast<u32>(doubled > needed && doubled <= UINT32_MAX ? doubled : needed));
    }
    if (!out->Append(length, bytes)) {
        Log::Warning(kNetworkWarnings, "VDBIN: not enough memory, a frame was dropped");
    }
}

void VDBINRequest::WakeWorker() {
    if (mManager != nullptr) {
        mManager->WakeWorker();
    }
}

// [SECTION] framing

const char* VDBINRequest::OwnTag() const {
    const VDBINConnectionManager* manager = Manager();
    return manager != nullptr ? manager->GetFrameTag() : "QRN7";
}

// Each tag's next place is kept between calls: a buffer of many small
// frames would otherwise be searched to its end for an absent tag once a
// frame, a cost of the square of its size. The cursor only moves on; the
// buffer may grow between calls, and its bytes from the cursor on stay.
class VDBINRequest::TagSearch {
public:
    TagSearch(const Buffer& buffer, const char* own) : mBuffer(buffer), mTags{{own}, {"QRL7"}, {"QRN7"}} {}

    // Gives the next place of the first tag in mTags that occurs at or after start. The own tag
    // goes first, and the other two are looked for when it is absent. The result is -1 when none
    // occurs.
    i64 Next(u32 start) {
        for (Tag& tag : mTags) {
            const i64 at = Find(&tag, start);
            if (at >= 0) {
                return at;
            }
        }
        return -1;
    }

private:
    struct Tag {
        const char* text;
        bool searched = false;
        // The last search: from, and its answer; with none, the buffer's
        // size then (no tag starts from `from` up to that less a tag).
        u32 from = 0;
        i64 at = -1;
        u32 size = 0;
    };

    // Reuses the last answer while start has not moved back and the buffer has not shrunk. A hit
    // is good as long as it lies at or after start, and a miss lets the search resume near the old
    // end.
    i64 Find(Tag* tag, u32 start) {
        const u32 size = mBuffer.GetSize();
        const bool kept = tag->searched && start >= tag->from && size >= tag->size;
        if (kept && tag->at >= static_cast<i64>(start) && static_cast<u64>(tag->at) + kTagSize <= size) {
            return tag->at;
        }
        u32 from = start;
        // A tag may straddle the old end, so the search resumes three bytes before it. After a
        // miss over 100 bytes, a buffer grown to 160 is searched from 97: bytes 97 to 99 could
        // begin a tag that the new bytes complete.
        if (kept && tag->at < 0 && tag->size >= kTagSize && tag->size - (kTagSize - 1) > from) {
            from = tag->size - (kTagSize - 1);
        }
        tag->searched = true;
        // Records start and not the place the search resumed from; the earlier miss already showed
        // that no tag begins between the two.
        tag->from = start;
        tag->at = mBuffer.Find(kTagSize, tag->text, from);
        tag->size = size;
        return tag->at;
    }

    const Buffer& mBuffer;
    Tag mTags[3];
};

// Handles whole frames from the front of received and returns how many bytes they took, including
// stray bytes before a tag. An unfinished frame at the end is left for the next call. The caller
// removes the consumed bytes. The target buffers must differ from received, because pointers into
// received stay in use while the targets grow.
u32 VDBINRequest::ParseFrames(Buffer* received, Buffer* calls, Buffer* system, Buffer* streams) {
    if (received == nullptr) {
        return 0;
    }
    u32 position = 0;
    u32 consumed = 0;
    TagSearch tags(*received, OwnTag());
    while (true) {
        const u32 size = received->GetSize();
        const i64 found = tags.Next(position);
        if (found < 0) {
            // Counted from the end of the last whole frame. Below the limit the bytes stay, since
            // the rest of a tag may still be on its way.
            if (size - position > kMaxUntaggedBytes) {
                Log::WarningF(kNetworkWarnings, "VDBIN: %u bytes without a frame tag, connection dropped",
                              size - position);
                SetDead();
            }
            break;
        }
        const u32 at = static_cast<u32>(found);
        // The header is 17 bytes: tag, kind and three words. With the tag at 0, a buffer of 16
        // bytes waits and one of 17 goes on to read the length.
        if (static_cast<u64>(at) + 16 >= size) {
            break;
        }
        const u8* header = received->GetData() + at;
        const u8 kind = header[kTagSize];
        const u32 length = ReadU32LE(header + 5);
        const u32 cap = kind == 'N' ? kMaxStreamLength : kMaxFrameLength;
        // Checked before waiting for the body. Otherwise a huge length would keep the connection
        // buffering for a frame that may never be complete.
        if (length > cap) {
            Log::WarningF(kNetworkWarnings, "VDBIN: frame of %u bytes refused, connection dropped", length);
            SetDead();
            break;
        }
        const u64 end = static_cast<u64>(at) + kHeaderSize + length;
        if (end > size) {
            break;
        }
        // The third header word depends on the kind: the target user for 'M', the scene key for
        // 'B' and the message code for system frames.
        const u32 word = ReadU32LE(header + 13);
        const u32 frameLength = kHeaderSize + length;
        switch (kind) {
            case 'S':
            case 'T':
            case 'Y':
                AppendTo(system, frameLength, header);
                break;
            case 'N':
                AppendTo(streams, frameLength, header);
                break;
            case 'M': {
                // Calls are stored without the frame header. Each AI message begins with its own
                // size, so they can still be told apart in the joined buffer.
                if (IsLocalUser(word)) {
                    AppendTo(calls, length, header + kHeaderSize);
                } else if (IsHosting()) {
                    VDBINConnectionManager* manager = Manager();
                    VDBINRequest* route = manager != nullptr ? manager->GetMessageConnection(word) : nullptr;
                    if (route != nullptr && route != this && route->IsInProcess() && manager->GetWorkerView()) {
                        // A user of this process the worker's view has not
                        // caught up with: the main thread alone touches an
                        // in-process connection's buffers.
                        AppendTo(calls, length, header + kHeaderSize);
                    } else if (route != nullptr && route != this) {
                        route->AppendMessage(frameLength, header);
                    }
                }
                break;
            }
            case 'B':
                if (IsHosting()) {
                    // Forwarding comes before local delivery because DeliverToLocalUsers
                    // overwrites the kind and target inside the payload, and the peers must get
                    // the bytes as they arrived.
                    ForwardToBroadcastPeers(frameLength, header);
                }
                // The third word filters by scene when mServerLevel is 2 or more; below that, the
                // message reaches the local users of every scene.
                DeliverToLocalUsers(received, at, length, word, mServerLevel >= 2, calls);
                break;
            case 'C':
                if (mCreatedHere == 0 && IsHosting()) {
                    ForwardToBroadcastPeers(frameLength, header);
                }
                DeliverToLocalUsers(received, at, length, 0, false, calls);
                break;
            default:
                break;
        }
        // Frames of an unknown kind and frames without a route are consumed as well, so they
        // cannot hold up those behind them.
        consumed = static_cast<u32>(end);
        position = consumed;
    }
    return consumed;
}

// Sends the frame to accepted, open connections that carry the broadcast flag, leaving out the one
// it came from so that it does not echo back.
void VDBINRequest::ForwardToBroadcastPeers(u32 length, const u8* frame) {
    VDBINConnectionManager* manager = Manager();
    if (manager == nullptr) {
        return;
    }
    for (u32 i = 0; i < manager->GetConnectionCount(); ++i) {
        VDBINRequest* other = manager->GetConnectionAt(i);
        if (other != nullptr && other != this && !other->IsClosing() && !other->IsCreatedHere() &&
            (other->GetFlags() & kFlagBroadcast) != 0) {
            other->ForwardFrame(length, frame);
        }
    }
}

// On the worker this looks in its copy of the game's local users, and on other threads in the game
// itself. The worker's answer can therefore lag behind a user change until it takes the next view.
bool VDBINRequest::IsLocalUser(u32 userId) const {
    if (userId == kAnyUser) {
        return false;
    }
    if (const VDBINConnectionManager::GameView* view = mManager != nullptr ? mManager->GetWorkerView() : nullptr) {
        return view->FindLocal(userId) != nullptr;
    }
    Game* game = AttachedGame();
    const GamePlayer* user = game != nullptr ? game->GetPlayer(userId) : nullptr;
    return user != nullptr && user->IsLocal();
}

// Appends one copy of the message to calls for each matching local user, readdressed to that user.
// The payload is rewritten inside received, so afterwards it names the last user served.
void VDBINRequest::DeliverToLocalUsers(Buffer* received, u32 at, u32 length, u32 sceneKey, bool sceneTest,
                                       Buffer* calls) {
    // The worker reads its copy of the game's local users, any other
    // thread the game.
    const VDBINConnectionManager::GameView* view = mManager != nullptr ? mManager->GetWorkerView() : nullptr;
    Game* game = view == nullptr ? AttachedGame() : nullptr;
    if ((view == nullptr ? game == nullptr : !view->attached) || calls == nullptr) {
        return;
    }
    u8* payload = received->GetData() + at + kHeaderSize;
    // Only a whole AI message is readdressed in place.
    if (length < kCallHeaderSize || 2u + ReadU16LE(payload) != length) {
        return;
    }
    const u32 count = view != nullptr ? static_cast<u32>(view->localUsers.size()) : game->GetLocalUserCount();
    for (u32 i = 0; i < count; ++i) {
        u32 id = 0;
        u32 userScene = 0;
        if (view != nullptr) {
            id = view->localUsers[i].id;
            userScene = view->localUsers[i].sceneKey;
        } else if (const GamePlayer* user = game->GetLocalUserAt(i)) {
            id = user->id;
            userScene = user->GetSceneKey();
        } else {
            continue;
        }
        if (sceneTest && userScene != sceneKey) {
            continue;
        }
        // Byte 2 is the kind and bytes 3 to 6 are the target, directly after the 16-bit size.
        payload[2] = kCallKindUser;
        WriteU32LE(payload + 3, id);
        AppendTo(calls, length, payload);
    }
}

void VDBINRequest::ForwardFrame(u32 length, const u8* frame) {
    if (length < kHeaderSize) {
        return;
    }
    if (IsInProcess()) {
        AppendTo(&mReadyCalls, length - kHeaderSize, frame + kHeaderSize);
        return;
    }
    LockGuard guard(mSendLock);
    // Remembers where the frame will start, so that the word can be changed in the queued copy.
    // The caller's bytes stay as they are for the other peers.
    const u32 held = mOutMessages.GetSize();
    // QueueLocked also returns true when AppendTo ran out of memory. The size comparison catches
    // that case; without it the write at held + 13 would land outside the frame.
    if (!QueueLocked(&mOutMessages, length, frame) || mOutMessages.GetSize() != held + length) {
        return;
    }
    // A peer below level 2 gets the first user routed to it in the third header word, in place of
    // the word that came with the frame. Without a route the word becomes 0xFFFFFFFF.
    if (mClientLevel < 2) {
        const VDBINConnectionManager* manager = Manager();
        const u32 user = manager != nullptr ? manager->FindRouteUser(this, 0) : kAnyUser;
        WriteU32LE(mOutMessages.GetData() + held + 13, user);
    }
}

// In-process bytes go directly to the main thread's ready buffer. Otherwise they are queued for
// the socket and the worker is woken after mSendLock has been released, so that it does not wake
// just to find the lock taken.
void VDBINRequest::AppendMessage(u32 length, const u8* bytes) {
    if (IsInProcess()) {
        AppendTo(&mReadyCalls, length, bytes);
        return;
    }
    {
        LockGuard guard(mSendLock);
        QueueLocked(&mOutMessages, length, bytes);
    }
    WakeWorker();
}

void VDBINRequest::AppendStream(u32 length, const u8* bytes) {
    if (IsInProcess()) {
        AppendTo(&mReadyStreams, length, bytes);
        return;
    }
    {
        LockGuard guard(mSendLock);
        QueueLocked(&mOutStreams, length, bytes);
    }
    WakeWorker();
}

// The caller holds mSendLock. False means the connection is dead or has just been dropped; true
// does not prove that the bytes fitted in memory.
bool VDBINRequest::QueueLocked(Buffer* out, u32 length, const u8* bytes) {
    if (length == 0) {
        return true;
    }
    if (IsDead()) {
        return false;
    }
    // The limit covers both queues together. A peer that stops reading is dropped as a whole:
    // removing single frames instead could cut one whose first bytes have already been sent.
    const u64 held = static_cast<u64>(mOutMessages.GetSize()) + mOutStreams.GetSize();
    if (held + length > kMaxQueuedBytes) {
        char peer[INET_ADDRSTRLEN + 8] = "?";
        sockaddr_in address;
        socklen_t size = sizeof(address);
        const i32 fd = mSocket.load();
        char text[INET_ADDRSTRLEN] = {};
        if (fd >= 0 && getpeername(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0 &&
            inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text)) != nullptr) {
            std::snprintf(peer, sizeof(peer), "%s:%u", text, static_cast<unsigned>(ntohs(address.sin_port)));
        }
        Log::WarningF(kNetworkWarnings,
                      "VDBIN: peer %s stopped reading: %llu bytes would wait to be sent (at most %u), connection "
                      "dropped",
                      peer, static_cast<unsigned long long>(held + length), kMaxQueuedBytes);
        SetDead();
        // Nothing more is sent on a dead connection, so both queues are emptied now and do not
        // wait for its destruction.
        mOutMessages.Reset(true);
        mOutStreams.Reset(true);
        mHasOutgoing = false;
        return false;
    }
    AppendTo(out, length, bytes);
    mHasOutgoing = true;
    return true;
}

u32 VDBINRequest::GetQueuedBytes() {
    LockGuard guard(mSendLock);
    return mOutMessages.GetSize() + mOutStreams.GetSize();
}

// [SECTION] hand-over

u32 VDBINRequest::ParseIntoStaging() {
    // The selector names the set being written: 1 means mStagingA is written and mStagingB read,
    // any other value the reverse. Take uses the same mapping and must stay in step with it.
    StagingSet& set = mSelector.load(std::memory_order_acquire) == 1 ? mStagingA : mStagingB;
    u32 consumed = 0;
    {
        LockGuard guard(set.lock);
        consumed = ParseFrames(&mReceived, &set.calls, &set.system, &set.streams);
    }
    if (consumed > 0) {
        // The timer restarts when at least one whole frame was consumed, so a peer that trickles
        // bytes without completing a frame still counts as silent.
        ResetReceiveTimer();
        if (consumed >= mReceived.GetSize()) {
            mReceived.SetSize(0);
        } else {
            // The start of an unfinished frame moves to the front, where the next receive
            // continues it.
            mReceived.RemoveFront(consumed);
        }
    }
    return consumed;
}

Buffer& VDBINRequest::Pick(StagingSet& set, Kind kind) {
    return kind == Kind::kSystem ? set.system : (kind == Kind::kCalls ? set.calls : set.streams);
}

// Moves one kind from the read set into the ready buffer and flips the sets when the read one is
// drained. It uses TryLock throughout, so the main thread does not wait for a parse; a busy set is
// picked up by a later call. True means the ready buffer holds something, possibly left from
// before.
bool VDBINRequest::Take(Kind kind) {
    Buffer& ready = kind == Kind::kSystem ? mReadySystem : (kind == Kind::kCalls ? mReadyCalls : mReadyStreams);
    for (int pass = 0; pass < 2; ++pass) {
        const u8 selector = mSelector.load(std::memory_order_acquire);
        StagingSet& read = selector == 1 ? mStagingB : mStagingA;
        StagingSet& other = selector == 1 ? mStagingA : mStagingB;
        if (read.lock.TryLock()) {
            Buffer& staged = Pick(read, kind);
            if (staged.GetSize() > 0) {
                AppendTo(&ready, staged.GetSize(), staged.GetData());
                staged.SetSize(0);
            }
            // Emptiness covers all three kinds. With system messages taken and calls still staged
            // there is no flip, because the older calls would then be left in the set the worker
            // writes next.
            const bool empty = read.IsEmpty();
            read.lock.Unlock();
            if (!empty || pass == 1) {
                break;
            }
            // The worker's set is read under its lock: the flip waits for
            // its parse to end.
            bool flip = false;
            if (other.lock.TryLock()) {
                flip = !other.IsEmpty();
                if (flip) {
                    // The flip happens with the other set locked and non-empty, and the second
                    // pass then reads that set. Example: the selector is 1 and B is drained while
                    // A holds frames, so it becomes 0, pass two takes from A and the worker goes
                    // on in B.
                    mSelector.store(selector == 1 ? 0 : 1, std::memory_order_release);
                }
                other.lock.Unlock();
            }
            if (!flip) {
                break;
            }
        } else {
            break;
        }
    }
    return ready.GetSize() > 0;
}

bool VDBINRequest::TakeSystemMessages() {
    return Take(Kind::kSystem);
}

bool VDBINRequest::TakeCalls() {
    return Take(Kind::kCalls);
}

bool VDBINRequest::TakeStreams() {
    return Take(Kind::kStreams);
}

// [SECTION] system messages

bool VDBINRequest::BuildSystemMessage(u32 code, u32 userId, u32 argument, Buffer* out, bool relay) {
    VDBINConnectionManager* manager = Manager();
    GameManager* games = Games();
    if (manager == nullptr || games == nullptr || out == nullptr) {
        return false;
    }
    // The worker (keep-alive, introductions, the search's ping) reads its
    // copy of the game: only local users, and no stream recipients.
    const VDBINConnectionManager::GameView* view = manager->GetWorkerView();
    Game* game = view == nullptr ? games->GetGame() : nullptr;
    // Done before the lookups below, so that the user, its scene and the header all refer to the
    // real id.
    if (userId == kAnyUser) {
        userId = view != nullptr ? view->currentUserId : (game != nullptr ? game->GetCurrentUserId() : 0);
    }
    GamePlayer* user = game != nullptr ? game->GetPlayer(userId) : nullptr;
    const VDBINConnectionManager::GameView::User* viewUser = view != nullptr ? view->FindLocal(userId) : nullptr;
    const bool userKnown = user != nullptr || viewUser != nullptr;
    const bool userLocal = viewUser != nullptr || (user != nullptr && user->IsLocal());
    const u32 userScene = viewUser != nullptr ? viewUser->sceneKey : (user != nullptr ? user->GetSceneKey() : 0);
    const u32 sessionId = view != nullptr ? view->sessionId : games->GetSessionId();
    // Server form needs both a relay request and the server's end of the link: an accepted
    // connection, or one made here while hosting.
    const bool server = relay && (mCreatedHere == 0 || manager->IsHosting());
    // Level 2 peers are told the direction by the kind, 'Y' from the server and 'T' from the
    // client. Other peers get 'S' both ways.
    u8 kind = server ? (mClientLevel == 2 ? 'Y' : 'S') : (mServerLevel == 2 ? 'T' : 'S');

    Buffer payload;
    // Room for the common payloads: they are built a few bytes at a time.
    payload.Reserve(64);
    bool withSessionList = false;
    switch (code) {
        case 1: {
            const String* name = view != nullptr ? &view->sessionName : nullptr;
            if (view == nullptr) {
                const NetworkInfo* info = Owner()->GetNetworkInfo();
                const NetworkServer* record = info != nullptr ? info->GetCurrentServerRecord() : nullptr;
                const NetworkSession* session = record != nullptr ? record->FindSession(info->sessionId) : nullptr;
                name = session != nullptr ? &session->name : nullptr;
            }
            // GetLength counts the closing NUL, so a length of 1 is an empty name. Without a
            // session name no join frame can be built.
            if (name == nullptr || name->GetLength() <= 1) {
                return false;
            }
            AppendU32(&payload, sessionId);
            // The length written includes the NUL added below: a name of five characters is
            // announced as 6 and followed by six bytes.
            AppendU32(&payload, name->GetLength());
            payload.Append(name->GetLength() - 1, name->GetText());
            AppendByte(&payload, 0);
            withSessionList = server;
            break;
        }
        case 2:
            withSessionList = server;
            break;
        case 4:
            if (server) {
                // One session: its count, the name length 8, the eight bytes of "Default" with its
                // NUL, then the user count. ReadSessionList reads the fields in this order.
                AppendU32(&payload, 1);
                AppendU32(&payload, 8);
                payload.Append(8, "Default");
                AppendU32(&payload, view != nullptr ? view->userCount : (game != nullptr ? game->GetUserCount() : 0));
                // A level 1 peer learns its id from this mark and word after the list. Level 2
                // peers get theirs from the introduction.
                if (mClientLevel <= 1) {
                    AppendByte(&payload, 'U');
                    AppendU32(&payload, userId);
                }
            } else {
                AppendU32(&payload, sessionId);
            }
            break;
        case 16:
            if (!userKnown) {
                return false;
            }
            AppendU32(&payload, userScene);
            break;
        case 64:
            // Needs the game's own player object, so on the worker, where user stays null, this
            // code builds nothing.
            if (user == nullptr) {
                return false;
            }
            AppendU32(&payload, 0);
            AppendU32(&payload, user->GetStreamRecipientCount());
            for (u32 i = 0; i < user->GetStreamRecipientCount(); ++i) {
                AppendU32(&payload, user->GetStreamRecipientAt(i));
            }
            break;
        case 256:
            if (userLocal) {
                // The restart belongs to building the ping: code 512 reads the same timer as the
                // round trip. A ping built for a user who is not local leaves the running
                // measurement alone.
                manager->RestartPingTimer();
            }
            break;
        case 32:
        case 512:
        case 1024:
            break;
        case 4096:
        case 0x4000:
            if (server) {
                if (mClientLevel == 1) {
                    return false;
                }
                kind = 'Y';
                AppendByte(&payload, kLevelByte);
                AppendByte(&payload, 'U');
                // The old id comes first and the new one second. Answering user 3 with assigned id
                // 9 gives 2, 'U', 3, 9: ten bytes of payload and a frame of 27.
                AppendU32(&payload, argument);
                AppendU32(&payload, userId);
            } else {
                if (mServerLevel == 1) {
                    return false;
                }
                kind = 'T';
                AppendByte(&payload, kLevelByte);
                AppendU32(&payload, sessionId);
            }
            break;
        default:
            return false;
    }
    u8 header[kHeaderSize];
    std::memcpy(header, manager->GetFrameTag(), kTagSize);
    header[kTagSize] = kind;
    // The length counts the payload alone, so the 17 header bytes are added again wherever a
    // frame's end is worked out.
    WriteU32LE(header + 5, payload.GetSize());
    WriteU32LE(header + 9, userId);
    WriteU32LE(header + 13, code);
    if (!out->Append(kHeaderSize, header) ||
        (payload.GetSize() > 0 && !out->Append(payload.GetSize(), payload.GetData()))) {
        return false;
    }
    if (withSessionList) {
        // Join and leave frames in server form are followed by a fresh session list in the same
        // buffer. Code 4 does not set withSessionList, so this recursion is one level deep.
        BuildSystemMessage(4, userId, 0, out, true);
    }
    return true;
}

// Returns 1 in every case, also when the code has nothing to build or the connection is dead, so
// the result says nothing about delivery.
i32 VDBINRequest::SendSystemMessage(u32 code, u32 userId, u32 argument, bool relay) {
    // The worker builds its keep-alive and introduction frames too: each
    // call has its own scratch.
    Buffer build;
    if (!BuildSystemMessage(code, userId, argument, &build, relay)) {
        return 1;
    }
    if (IsInProcess()) {
        // In-process frames run through the same parser as received ones, straight into the ready
        // buffers. The main thread then handles them in its next processing step.
        ParseFrames(&build, &mReadyCalls, &mReadySystem, &mReadyStreams);
    } else {
        {
            LockGuard guard(mSendLock);
            QueueLocked(&mOutMessages, build.GetSize(), build.GetData());
        }
        WakeWorker();
    }
    return 1;
}

// [SECTION] processing (main thread)

class VDBINRequest::PayloadReader {
public:
    // Reads little-endian fields in sequence. A read that does not fit returns false and leaves
    // the position and the target variable untouched.
    PayloadReader(const u8* bytes, u32 size) : mBytes(bytes), mLeft(size) {}
    bool U32(u32* value) {
        if (mLeft < 4) {
            return false;
        }
        *value = ReadU32LE(mBytes);
        Skip(4);
        return true;
    }
    bool Byte(u8* value) {
        if (mLeft < 1) {
            return false;
        }
        *value = *mBytes;
        Skip(1);
        return true;
    }
    bool PeekByte(u8* value) const {
        if (mLeft < 1) {
            return false;
        }
        *value = *mBytes;
        return true;
    }
    void Skip(u32 count) {
        // Clamped to what is left, so skipping too far ends at the end of the payload.
        const u32 step = count < mLeft ? count : mLeft;
        mBytes += step;
        mLeft -= step;
    }
    const u8* Here() const { return mBytes; }
    u32 Left() const { return mLeft; }

private:
    const u8* mBytes;
    u32 mLeft;
};

namespace {

constexpr u32 kMaxSessions = 256;

}  // namespace

// Leaves the disconnect as a request: carrying it out here would rebuild the connections while
// this connection's handler is still on the stack.
void VDBINRequest::EndOwnSession() {
    if (NetworkManager* network = Owner()) {
        network->GetHostTable()->serverState = 0;
        network->GetHostTable()->sessionState = 0;
    }
    if (mManager != nullptr) {
        mManager->RequestDisconnect();
    }
}

bool VDBINRequest::IsRoutedHere(u32 userId) const {
    return mManager != nullptr && mManager->GetMessageConnection(userId) == this;
}

// Replaces the current server's known sessions with the received list, then takes the new user id
// that may follow it. The fields are still parsed without a server record, because the id stands
// behind them.
void VDBINRequest::ReadSessionList(PayloadReader& in) {
    NetworkManager* network = Owner();
    GameManager* games = Games();
    HostTable* hosts = network->GetHostTable();
    NetworkRecord* record = hosts->currentServerKey != 0 ? hosts->FindServer(hosts->currentServerKey) : nullptr;
    if (record != nullptr) {
        record->sessions.Clear(true);
    }
    u32 count = 0;
    bool valid = true;
    if (in.Left() > 4 && in.U32(&count)) {
        if (count > kMaxSessions) {
            Log::WarningF(kNetworkWarnings, "VDBIN: a session list of %u sessions refused", count);
            valid = false;
        }
        for (u32 i = 0; valid && i < count; ++i) {
            u32 length = 0;
            u32 users = 0;
            // The length includes the NUL. Requiring that byte to be zero inside the payload keeps
            // the String built from name below from reading past the frame.
            if (!in.U32(&length) || length < 1 || length > in.Left() || in.Here()[length - 1] != 0) {
                Log::Warning(kNetworkWarnings, "VDBIN: a malformed session list refused");
                valid = false;
                break;
            }
            const u8* name = in.Here();
            in.Skip(length);
            if (!in.U32(&users)) {
                Log::Warning(kNetworkWarnings, "VDBIN: a malformed session list refused");
                valid = false;
                break;
            }
            if (record != nullptr) {
                // Sessions are keyed by the checksum of their name without its NUL. Two entries
                // with the same name share one record, and the later user count stays.
                const u32 key = CRC32::Compute(length - 1, name, 0);
                u32 index = 0;
                if (!record->sessions.Find(key, &index)) {
                    record->sessions.Add(key, NetworkSession());
                    record->sessions.Find(key, &index);
                }
                if (index < record->sessions.GetCount()) {
                    NetworkSession& session = record->sessions.GetValueAt(index);
                    session.name = String(reinterpret_cast<const char*>(name));
                    session.userCount = users;
                }
            }
        }
    }
    hosts->serverState = hosts->currentServerKey != 0 ? 2 : 0;
    hosts->sessionState = hosts->sessionKey != 0 ? 2 : 0;
    u8 mark = 0;
    u32 newId = 0;
    // After a malformed list the position cannot be relied on, so no id is taken from it.
    if (valid && in.PeekByte(&mark) && mark == 'U') {
        in.Skip(1);
        Game* game = games->GetGame();
        if (in.U32(&newId) && newId != kAnyUser && game != nullptr) {
            // The player is renamed first and the route is then made under the new id, so that
            // messages for that id leave through this connection.
            games->ChangeUserId(game->GetCurrentUserId(), newId);
            mManager->SetMessageRoute(this, newId);
        }
    }
}

// Settles the levels on the first introduction and gives the client its user id. As server it
// assigns an id, routes it here and answers with the old and new ids. As client it applies that
// answer. The level byte is read once to set the level and skipped in later introductions, so the
// words after it stay aligned.
void VDBINRequest::HandleIntroduction(u32 code, u8 kind, u32 userId, bool server, PayloadReader& in) {
    GameManager* games = Games();
    if (server) {
        if (mClientLevel == 0) {
            mServerLevel = 2;
            u8 level = 1;
            if (kind == 'T') {
                in.Byte(&level);
            }
            // A 'T' introduction carries its own level; any other kind means level 1. Higher
            // levels are lowered to 2, because other code compares with exactly 2.
            mClientLevel = level >= 2 ? 2 : 1;
        } else if (mClientLevel >= 2 && kind == 'T') {
            in.Skip(1);
        }
        u32 session = 0;
        if (in.U32(&session) && (session == games->GetSessionId() || games->IsRemoteGame())) {
            const u32 assigned = games->NextUserId();
            // The route precedes the answer: HandleSystemMessage drops a client's messages about a
            // user that is not routed to its connection.
            mManager->SetMessageRoute(this, assigned);
            // The assigned id goes out as the frame's user and the client's old id as the
            // argument, which BuildSystemMessage writes as the pair to rename.
            SendSystemMessage(code, assigned, userId, true);
        } else {
            SendSystemMessage(1024, userId, 0, true);
        }
        return;
    }
    if (mServerLevel == 0) {
        u8 level = 1;
        if (kind == 'Y') {
            in.Byte(&level);
        }
        mServerLevel = level >= 2 ? 2 : 1;
        mClientLevel = 2;
    } else if (mServerLevel >= 2 && kind == 'Y') {
        in.Skip(1);
    }
    u8 mark = 0;
    u32 oldId = 0;
    u32 newId = 0;
    if (in.Left() >= 5 && in.PeekByte(&mark) && mark == 'U') {
        in.Skip(1);
        if (in.U32(&oldId) && in.U32(&newId) && newId != kAnyUser) {
            games->ChangeUserId(oldId, newId);
            mManager->SetMessageRoute(this, newId);
            // With this code the client continues at once under its new id: it joins the session
            // and then reports its scene.
            if (code == 0x4000) {
                SendSystemMessage(1, newId, 0, false);
                SendSystemMessage(16, newId, 0, false);
            }
        }
    }
}

// Applies one system frame to the game, the host table and the routes. ProcessSystemMessages has
// already checked the manager, the game manager and the owner; the game and the user may still be
// null here.
void VDBINRequest::HandleSystemMessage(u8 kind, u32 userId, u32 code, const u8* payload, u32 length) {
    VDBINConnectionManager* manager = mManager;
    GameManager* games = Games();
    NetworkManager* network = Owner();
    Game* game = games->GetGame();
    GamePlayer* user = game != nullptr ? game->GetPlayer(userId) : nullptr;
    const bool local = user != nullptr && user->IsLocal();
    // Hosting alone does not decide the role: an in-process connection carries both directions,
    // and a 'Y' frame on it is an answer for the client side.
    const bool server = manager->IsHosting() && (kind == 'S' || kind == 'T');
    PayloadReader in(payload, length);

    // No user is made or routed under the id that means "any user".
    if (userId == kAnyUser && (code == 1 || code == 16 || code == 32)) {
        return;
    }
    // A client speaks only for the users routed to its connection.
    if (server && mCreatedHere == 0 && (code == 1 || code == 2 || code == 16 || code == 32 || code == 64) &&
        !IsRoutedHere(userId)) {
        Log::WarningF(kNetworkWarnings, "VDBIN: system message %u about user %u not routed here, dropped", code,
                      userId);
        return;
    }
    switch (code) {
        case 1:
            if (server) {
                // The host's own connection needs no new player or route here; an accepted one
                // gets both before the join is broadcast.
                if (mCreatedHere == 0) {
                    games->AddNewGamePlayer(userId, 0);
                    manager->SetMessageRoute(this, userId);
                }
                manager->BroadcastSystemMessage(1, userId, 0);
                // The joining side now receives a join and a scene for the users in the game. With
                // users 5 and 9 present it gets codes 1 and 16 for 5, then the same for 9.
                for (u32 i = 0; game != nullptr && i < game->GetUserCount(); ++i) {
                    const GamePlayer* other = game->GetUserAt(i);
                    if (other != nullptr) {
                        SendSystemMessage(1, other->id, 0, true);
                        SendSystemMessage(16, other->id, 0, true);
                    }
                }
            } else if (local) {
                // The server's join frame about a local user confirms the join. The scene is
                // reported now, unless it is still 0.
                network->GetHostTable()->sessionState = 2;
                if (user->GetSceneKey() != 0) {
                    SendSystemMessage(16, userId, 0, false);
                }
            } else {
                games->AddNewGamePlayer(userId, 0);
                manager->SetMessageRoute(this, userId);
            }
            break;
        case 2:
            if (server) {
                // A local user who leaves a session stays in the host's game; a remote one is
                // removed.
                if (!local) {
                    games->RemoveUser(userId);
                }
                manager->BroadcastSystemMessage(2, userId, 0);
            } else if (local) {
                EndOwnSession();
            } else {
                games->RemoveUser(userId);
            }
            break;
        case 4:
            if (server) {
                if (mClientLevel == 0) {
                    mServerLevel = 2;
                    mClientLevel = kind == 'T' ? 2 : 1;
                }
                u32 session = 0;
                if (in.U32(&session) && (session == games->GetSessionId() || games->IsRemoteGame())) {
                    // A peer below level 2 that still uses an id from 0 to 4 gets a fresh one. If
                    // it asks as user 1 and the next id is 7, then 7 is routed here, the answer
                    // carries 'U' and 7, and ReadSessionList on its side renames the player.
                    if (userId <= 4 && mClientLevel <= 1) {
                        userId = games->NextUserId();
                        manager->SetMessageRoute(this, userId);
                    } else if (mCreatedHere == 0 && userId != kAnyUser && !manager->HasMessageRoute(userId)) {
                        // The id the client keeps is the one it speaks for.
                        manager->SetMessageRoute(this, userId);
                    }
                    SendSystemMessage(4, userId, 0, true);
                } else {
                    SendSystemMessage(1024, userId, 0, true);
                }
            } else {
                if (mServerLevel == 0) {
                    mServerLevel = kind == 'Y' ? 2 : 1;
                    mClientLevel = 2;
                }
                ReadSessionList(in);
            }
            break;
        case 16:
        case 32: {
            u32 sceneKey = 0;
            // Code 16 without its scene word is ignored, while code 32 has no payload and
            // continues with scene 0.
            if (code == 16 && !in.U32(&sceneKey)) {
                break;
            }
            if (!local) {
                // The scene is stored before the broadcast below, because the outgoing frame is
                // built from the game and not from this payload.
                games->AddNewGamePlayer(userId, sceneKey);
                manager->SetMessageRoute(this, userId);
            }
            if (server) {
                manager->BroadcastSystemMessage(code, userId, 0);
            }
            break;
        }
        case 64: {
            u32 skipped = 0;
            u32 count = 0;
            // The division bounds count without overflow: with 12 bytes left, at most 3 ids are
            // accepted. Every read in the loop then succeeds.
            if (user == nullptr || local || !in.U32(&skipped) || !in.U32(&count) || count > in.Left() / 4) {
                break;
            }
            user->ClearStreamRecipients();
            for (u32 i = 0; i < count; ++i) {
                u32 id = 0;
                in.U32(&id);
                user->AddStreamRecipient(id);
            }
            break;
        }
        case 256:
            ResetReceiveTimer();
            // The answer keeps the sender's user id and goes back in the form that fits this end's
            // role.
            SendSystemMessage(512, userId, 0, server);
            break;
        case 512:
            if (!server) {
                HostTable* hosts = network->GetHostTable();
                if (NetworkRecord* record =
                        hosts->currentServerKey != 0 ? hosts->FindServer(hosts->currentServerKey) : nullptr) {
                    const float roundTrip = manager->GetPingElapsed();
                    record->infoA = roundTrip;
                    // A running average that gives the newest sample half the weight: 0.2 followed
                    // by a round trip of 0.1 becomes 0.15.
                    record->infoB = (record->infoB + roundTrip) * 0.5f;
                }
            }
            mFailureCount = 0;
            ResetReceiveTimer();
            break;
        case 1024:
            // A refusal ends the session when it concerns a user of this process; about anyone
            // else it is ignored.
            if (local) {
                EndOwnSession();
            }
            break;
        case 4096:
        case 0x4000:
            HandleIntroduction(code, kind, userId, server, in);
            break;
        default:
            break;
    }
}

// Hands the whole frames waiting at entry to HandleSystemMessage. False means the manager, game
// manager or owner is gone, and the queued frames are discarded; true does not mean there was a
// frame.
bool VDBINRequest::ProcessSystemMessages() {
    if (mManager == nullptr || Games() == nullptr || Owner() == nullptr) {
        mReadySystem.SetSize(0);
        return false;
    }
    u32 position = 0;
    // Handlers may queue answers into this buffer (in-process): the frames
    // are copied out one at a time, and those queued now wait for the next
    // call.
    const u32 limit = mReadySystem.GetSize();
    Buffer frame;
    TagSearch tags(mReadySystem, OwnTag());
    while (limit - position > 4) {
        const i64 found = tags.Next(position);
        // A tag found beyond limit belongs to an answer queued during this call, so it ends the
        // loop as well.
        if (found < 0 || static_cast<u64>(found) + 16 >= limit) {
            break;
        }
        const u8* header = mReadySystem.GetData() + found;
        const u32 length = ReadU32LE(header + 5);
        const u64 end = static_cast<u64>(found) + kHeaderSize + length;
        if (length > kMaxFrameLength || end > limit) {
            break;
        }
        const u8 kind = header[kTagSize];
        const u32 userId = ReadU32LE(header + 9);
        const u32 code = ReadU32LE(header + 13);
        frame.SetSize(0);
        if (!frame.Append(length + kHeaderSize, header)) {
            break;
        }
        // The position moves on before the handler runs, and the header pointer is not used after
        // it: an in-process answer may move the buffer's storage.
        position = static_cast<u32>(end);
        ResetReceiveTimer();
        if (kind == 'S' || kind == 'T' || kind == 'Y') {
            HandleSystemMessage(kind, userId, code, frame.GetData() + kHeaderSize, length);
        }
    }
    mReadySystem.RemoveFront(position);
    return true;
}

bool VDBINRequest::ProcessCalls() {
    Game* game = AttachedGame();
    AIMessageQueue* queue = game != nullptr ? game->GetAIMessageQueue() : nullptr;
    // Without a game or its queue the calls stay in mReadyCalls for a later call.
    if (queue == nullptr || mReadyCalls.GetSize() == 0) {
        return false;
    }
    queue->AppendMessages(mReadyCalls);
    mReadyCalls.SetSize(0);
    return true;
}

// [SECTION] sockets

namespace {

// Accepts a dotted IPv4 address or a name to look up. On failure sin_addr stays zero, which
// Connect uses to tell that there is no target to ask a proxy for.
bool ResolveAddress(const String& host, u32 port, sockaddr_in* out) {
    std::memset(out, 0, sizeof(*out));
    out->sin_family = AF_INET;
    out->sin_port = htons(static_cast<u16>(port));
    if (host.GetLength() <= 1 || port == 0 || port > 65535) {
        return false;
    }
    if (inet_pton(AF_INET, host.GetText(), &out->sin_addr) == 1) {
        return true;
    }
    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(host.GetText(), nullptr, &hints, &list) != 0 || list == nullptr) {
        return false;
    }
    out->sin_addr = reinterpret_cast<const sockaddr_in*>(list->ai_addr)->sin_addr;
    freeaddrinfo(list);
    return true;
}

void SetSocketOptions(int fd, i32 timeoutSeconds) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    timeval timeout;
    timeout.tv_sec = timeoutSeconds;
    timeout.tv_usec = 0;
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
}

i64 NowMilliseconds() {
    timespec now;
    // Uses the monotonic clock, so setting the system time does not stretch or cut a deadline.
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<i64>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Waits for events on fd until the deadline or a stop request; the
// returned events, 0 on time-out.
short WaitFor(int fd, short events, i64 deadline, const std::atomic<u8>* stop = nullptr) {
    while (true) {
        const i64 left = deadline - NowMilliseconds();
        if (left <= 0 || (stop != nullptr && stop->load() != 0)) {
            return 0;
        }
        pollfd entry = {fd, events, 0};
        // Sleeps at most 50 ms at a time, so a stop request is noticed soon even when the deadline
        // is seconds away.
        const int ready = poll(&entry, 1, static_cast<int>(left < 50 ? left : 50));
        if (ready > 0) {
            return entry.revents;
        }
        if (ready < 0 && errno != EINTR) {
            // A failing poll is reported as an event and not as a time-out. ConnectSocket then
            // finds no POLLOUT and gives up.
            return POLLERR;
        }
    }
}

// A non-blocking TCP connect bounded by the deadline; the socket or -1.
int ConnectSocket(const sockaddr_in& address, i32 timeoutSeconds, i64 deadline, const std::atomic<u8>* stop) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        return -1;
    }
    SetSocketOptions(fd, timeoutSeconds);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
        return fd;
    }
    if (errno == EINPROGRESS || errno == EALREADY) {
        const short events = WaitFor(fd, POLLOUT, deadline, stop);
        int error = 0;
        socklen_t size = sizeof(error);
        // A refused connect is writable too: its pending error tells.
        if ((events & POLLOUT) != 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) {
            return fd;
        }
    }
    close(fd);
    return -1;
}

}  // namespace

// A changed host or port closes the connection. The same address leaves it open, and in both cases
// the failure count, closed mark and reconnect timer start afresh.
void VDBINRequest::SetHost(const String& host, u16 port) {
    Log::MessageF(0, "Connected ( %s ) :SetHost %s:%i->%s:%i", IsOpen() ? "true" : "false", mHost.GetText(),
                  static_cast<int>(mPort), host.GetText(), static_cast<int>(port));
    if (std::strcmp(host.GetText(), mHost.GetText()) != 0 || port != mPort) {
        Close();
        mHost = host;
        mPort = port;
    }
    mFailureCount = 0;
    mClosed = 0;
    mReconnectTimer.Reset();
}

// Queues a leave message for the local users, takes the connection out of the manager, makes one
// attempt to send, and closes the socket. What the socket does not accept at once is discarded, so
// closing does not block.
void VDBINRequest::Close() {
    if (Owner() == nullptr || !IsOpen()) {
        return;
    }
    Game* game = AttachedGame();
    if (mCreatedHere != 0 && game != nullptr) {
        LockGuard guard(mSendLock);
        for (u32 i = 0; i < game->GetLocalUserCount(); ++i) {
            if (const GamePlayer* user = game->GetLocalUserAt(i)) {
                BuildSystemMessage(2, user->id, 0, &mOutMessages, false);
            }
        }
    }
    if (mManager != nullptr) {
        // Runs between the two scopes of mSendLock and not inside one: the list is guarded by
        // mConnectionsLock, which comes before a send lock in the lock order.
        mManager->RemoveConnection(this);
    }
    {
        LockGuard guard(mSendLock);
        SocketSend(&mOutMessages);
        mOutMessages.SetSize(0);
    }
    CloseSocket();
}

void VDBINRequest::CloseSocket() {
    // The exchange hands the descriptor to a single caller. A second call finds -1 and cannot
    // close a number the system has since given to another socket.
    const i32 fd = mSocket.exchange(-1);
    if (fd >= 0) {
        shutdown(fd, SHUT_RDWR);
        close(fd);
    }
}

// Returns the bytes sent, 0 when the socket cannot take any now, and -1 after a failure. Partial
// sends are normal, and the caller removes what was sent. A failure stays in mSocketFailed until
// Connect succeeds.
i32 VDBINRequest::SocketSend(Buffer* buffer) {
    if (buffer->GetSize() == 0) {
        return 0;
    }
    const i32 fd = mSocket.load();
    if (fd < 0 || mSocketFailed.load() != 0) {
        mSocketFailed = 1;
        return -1;
    }
    const ssize_t sent = send(fd, buffer->GetData(), buffer->GetSize(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            mSocketFailed = 1;
            return -1;
        }
        return 0;
    }
    return static_cast<i32>(sent);
}

i32 VDBINRequest::SocketReceive(Buffer* buffer) {
    const i32 fd = mSocket.load();
    if (fd < 0 || mSocketFailed.load() != 0) {
        mSocketFailed = 1;
        return -1;
    }
    // Grows when completely full: first to kReceiveReserve, then by doubling. With some room left
    // the receive takes what fits and the rest waits in the socket.
    if (buffer->GetCapacity() - buffer->GetSize() == 0 &&
        !buffer->Reserve(buffer->GetCapacity() > 0 ? buffer->GetCapacity() * 2 : kReceiveReserve)) {
        return 0;
    }
    const ssize_t got =
        recv(fd, buffer->GetData() + buffer->GetSize(), buffer->GetCapacity() - buffer->GetSize(), MSG_DONTWAIT);
    if (got < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            mSocketFailed = 1;
            return -1;
        }
        return 0;
    }
    if (got == 0) {
        // The peer closed its side.
        mSocketFailed = 1;
        return -1;
    }
    buffer->SetSize(buffer->GetSize() + static_cast<u32>(got));
    return static_cast<i32>(got);
}

bool VDBINRequest::Receive() {
    if (!IsOpen()) {
        return false;
    }
    SocketReceive(&mReceived);
    if (mSocketFailed.load() != 0) {
        return false;
    }
    ParseIntoStaging();
    return true;
}

bool VDBINRequest::Send() {
    if (!IsOpen()) {
        return false;
    }
    // Does not wait for a thread that is queueing. The bytes stay where they are and a later call
    // sends them; the result still tells whether the socket works.
    if (!mSendLock.TryLock()) {
        return mSocketFailed.load() == 0;
    }
    Buffer* buffers[2] = {&mOutMessages, &mOutStreams};
    for (Buffer* buffer : buffers) {
        const i32 sent = SocketSend(buffer);
        if (sent > 0) {
            buffer->RemoveFront(static_cast<u32>(sent));
        }
    }
    mHasOutgoing = mOutMessages.GetSize() > 0 || mOutStreams.GetSize() > 0;
    mSendLock.Unlock();
    return mSocketFailed.load() == 0;
}

// Tries the target directly and then through the configured SOCKS proxy, with one deadline for
// both. Success clears mSocketFailed, which would otherwise keep the new socket from sending and
// receiving.
bool VDBINRequest::Connect() {
    const std::atomic<u8>* stop = mManager != nullptr ? mManager->GetStopFlag() : nullptr;
    NetworkManager* network = Owner();
    const i32 timeout = network != nullptr ? network->GetSocketTimeout() : NetworkManager::kDefaultSocketTimeout;
    const i64 deadline = NowMilliseconds() + static_cast<i64>(timeout) * 1000;
    sockaddr_in address;
    if (!ResolveAddress(mHost, mPort, &address)) {
        if (mHost.GetLength() <= 1 || mPort == 0) {
            mClosed = 1;
            return false;
        }
    } else {
        const int fd = ConnectSocket(address, timeout, deadline, stop);
        if (fd >= 0) {
            mSocketFailed = 0;
            mSocket = fd;
            mClosed = 0;
            return true;
        }
    }
    sockaddr_in proxy;
    // The proxy request carries an IPv4 address, so the proxy is of use when the target's name was
    // resolved.
    if (network != nullptr && network->GetProxyHost().GetLength() > 1 &&
        ResolveAddress(network->GetProxyHost(), static_cast<u32>(network->GetProxyPort()), &proxy) &&
        address.sin_addr.s_addr != 0) {
        const int fd = ConnectSocket(proxy, timeout, deadline, stop);
        if (fd >= 0 && SocksConnect(fd, ntohl(address.sin_addr.s_addr), mPort, deadline)) {
            mSocketFailed = 0;
            mSocket = fd;
            mClosed = 0;
            return true;
        }
        if (fd >= 0) {
            close(fd);
        }
    }
    mClosed = 1;
    return false;
}

// Sends the request and reads the reply on a non-blocking socket, waiting for readiness until the
// deadline. The caller keeps ownership of fd and closes it on failure.
bool VDBINRequest::SocksConnect(int fd, u32 address, u16 port, i64 deadline) {
    u8 request[Socks4::kRequestSize];
    Socks4::BuildConnectRequest(address, port, request);
    u32 sent = 0;
    while (sent < Socks4::kRequestSize) {
        const ssize_t n = send(fd, request + sent, Socks4::kRequestSize - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<u32>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(fd, POLLOUT, deadline) != 0) {
            continue;
        } else {
            return false;
        }
    }
    u8 reply[Socks4::kReplySize];
    u32 got = 0;
    while (true) {
        switch (Socks4::ReadReply(reply, got)) {
            case Socks4::Reply::kGranted:
                return true;
            case Socks4::Reply::kDenied:
                if (NetworkManager* network = Owner()) {
                    network->SetPendingError("Proxy NetworkRequest Denied");
                }
                return false;
            case Socks4::Reply::kIncomplete:
                break;
        }
        // Asks for no more than the rest of the reply, so that the first bytes of the server's own
        // data stay in the socket for the frame parser.
        const ssize_t n = recv(fd, reply + got, Socks4::kReplySize - got, MSG_DONTWAIT);
        if (n > 0) {
            got += static_cast<u32>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(fd, POLLIN, deadline) != 0) {
            continue;
        } else {
            return false;
        }
    }
}

bool VDBINRequest::Reconnect() {
    CloseSocket();
    return Connect();
}

// Opens a listening socket on the configured bind address, or on every interface without one. Call
// it with no socket held, because mSocket is overwritten. The port is stored even on failure.
bool VDBINRequest::Listen(u16 port) {
    mPort = port;
    if (port == 0) {
        Log::WarningF(kNetworkWarnings, "Cannot create listener  : invalid port.");
        return false;
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        Log::WarningF(kNetworkWarnings, "Cannot create listener (error code : %d).", errno);
        return false;
    }
    // Stored before the remaining steps, so that after a failure below the descriptor still
    // belongs to this connection and CloseSocket releases it.
    mSocket = fd;
    const int on = 1;
    if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) != 0) {
        Log::WarningF(kNetworkWarnings, "Cannot setup listener (error code : %d).", errno);
        return false;
    }
    NetworkManager* network = Owner();
    SetSocketOptions(fd, network != nullptr ? network->GetSocketTimeout() : NetworkManager::kDefaultSocketTimeout);
    sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    const String bind = network != nullptr ? network->GetVDBINBindAddress() : String();
    if (!bind.IsEmpty() && inet_pton(AF_INET, bind.GetText(), &address.sin_addr) != 1) {
        Log::WarningF(kNetworkWarnings, "Cannot bind listener (error code : %d).", EINVAL);
        return false;
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        Log::WarningF(kNetworkWarnings, "Cannot bind listener (error code : %d).", errno);
        return false;
    }
    if (listen(fd, 1024) != 0) {
        Log::WarningF(kNetworkWarnings, "Cannot create listener (error code : %d).", errno);
        return false;
    }
    // The address it announces: the bound one, else the machine's.
    mHost = !bind.IsEmpty() && address.sin_addr.s_addr != htonl(INADDR_ANY)
                ? bind
                : NetworkAddress::GetLocalHostAddress(nullptr);
    Log::MessageF(kNetworkWarnings, "Server created on port %d.", static_cast<int>(port));
    return true;
}

// Returns the next waiting client or -1 when there is none. The client socket is non-blocking, as
// the send and receive code expects, and the caller takes ownership.
i32 VDBINRequest::Accept() {
    const i32 fd = mSocket.load();
    if (fd < 0) {
        return -1;
    }
    const int client = accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (client >= 0) {
        const int on = 1;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    }
    return client;
}

bool VDBINRequest::IsReceiveTimedOut() const {
    return mReceiveTimer.GetElapsed() > 5.0f;
}

// [SECTION] streams (main thread)

namespace {

i32 ToGainWord(float gain) {
    const float limited = gain < 0.2f ? 0.2f : (gain > 1.0f ? 1.0f : gain);
    return static_cast<i32>(limited * 65536.0f);
}

}  // namespace

// Multiplies a distance attenuation by a left-right balance taken from the direction along xAxis.
// With reference 1, rolloff 1 and a source 4 units along the axis, g is 1/4 and s is 1. The raw
// gains 0 and 0.5 become 13107 and 32768.
void VDBINRequest::ComputeVoiceGains(const Vector3& source, const Vector3& listener, const Vector3& xAxis,
                                     float rolloff, float reference, i32* first, i32* second) {
    const float dx = source.x - listener.x;
    const float dy = source.y - listener.y;
    const float dz = source.z - listener.z;
    const float squared = dx * dx + dy * dy + dz * dz;
    const float d = std::sqrt(squared);
    // The distance is limited to between reference and 1000: closer than reference there is no
    // boost, and beyond 1000 the voice gets no quieter.
    const float c = reference >= d ? reference : (d < 1000.0f ? d : 1000.0f);
    const float denominator = reference + rolloff * (c - reference);
    float g = 1.0f;
    // No attenuation where the formula has no value (B = 0 at the source,
    // a zero or negative denominator).
    if (!(reference == 0.0f && d == 0.0f) && denominator > 0.0f && std::isfinite(denominator)) {
        g = reference / denominator;
        if (!std::isfinite(g)) {
            g = 1.0f;
        }
    }
    float s = 0.0f;
    // At the listener's own position the direction is undefined and the division would fail, so
    // the balance stays centred.
    if (squared > 1e-10f) {
        const float p = (dx * xAxis.x + dy * xAxis.y + dz * xAxis.z) / d;
        // Squares the projection but keeps its sign, so sources slightly off centre shift little:
        // a p of -0.5 gives -0.25.
        s = std::fabs(p) * p;
    }
    *first = ToGainWord((1.0f - s) * g);
    *second = ToGainWord((1.0f + s) * g);
}

// Needs mVoiceStream to exist. Without an object for the sender, both gains stay at unity.
void VDBINRequest::SetVoiceGains(GamePlayer* sender) {
    i32 first = SNDStream::kUnityGain;
    i32 second = SNDStream::kUnityGain;
    Game* game = AttachedGame();
    const Object* source = sender->GetReferencedObject();
    const GamePlayer* current = game != nullptr ? Game::GetCurrentPlayer(game) : nullptr;
    const Object* listener = current != nullptr ? current->GetActiveCamera() : nullptr;
    if (source != nullptr) {
        Vector3 q;
        Vector3 l;
        Vector3 x{1.0f, 0.0f, 0.0f};
        source->GetTransform().ComputeGlobalTranslation(q);
        if (listener != nullptr) {
            listener->GetTransform().ComputeGlobalTranslation(l);
            listener->GetTransform().GetGlobalXAxis(x);
        } else {
            // Without a camera the listener is placed at the source: the distance becomes 0 and
            // the voice is not panned.
            l = q;
        }
        ComputeVoiceGains(q, l, x, sender->GetFactorA(), sender->GetFactorB(), &first, &second);
    }
    mVoiceStream->SetGains(first, second);
}

// Appends data to this connection's single voice stream, creating it on first use. A format that
// differs from the current one takes the stream out of the device, sets it up again and adds it
// back.
void VDBINRequest::PlayVoice(GamePlayer* sender, u32 format, const u8* data, u32 size) {
    SNDDevice* device = Kernel::GetInstance()->GetSoundDevice();
    if (mVoiceStream == nullptr) {
        mVoiceStream = MEM_NEW(kMemoryTagNetwork, SNDStream, device);
        if (mVoiceStream == nullptr) {
            return;
        }
    }
    // The low 16 bits are the sample rate and the next 8 the channel count: 0x00013E80 is one
    // channel at 16000 Hz.
    const u16 rate = static_cast<u16>(format & 0xFFFF);
    const u8 channels = static_cast<u8>((format >> 16) & 0xFF);
    if (mVoiceStream->GetSampleRate() == rate && mVoiceStream->GetChannels() == channels) {
        // The stream may already be playing here, so its gains change under the input lock. The
        // set-up path below changes them while the stream is out of the device.
        mVoiceStream->LockInput();
        SetVoiceGains(sender);
        mVoiceStream->UnlockInput();
        mVoiceStream->AppendInput(data, size);
        return;
    }
    if (mVoiceStream->GetSampleRate() != 0 && device != nullptr) {
        device->RemoveStream(mVoiceStream);
    }
    mVoiceStream->SetMode(SNDStream::kModeDecode | SNDStream::kModePlay);
    mVoiceStream->SetChannels(channels);
    mVoiceStream->SetSampleRate(rate);
    SetVoiceGains(sender);
    mVoiceStream->AppendInput(data, size);
    if (device != nullptr && !device->AddStream(mVoiceStream)) {
        Log::WarningF(kNetworkWarnings, "VDBIN: a voice stream of %u channels at %u Hz was refused",
                      static_cast<unsigned>(channels), static_cast<unsigned>(rate));
    }
}

// Plays or forwards the whole voice frames in mReadyStreams. A host passes each on to the sender's
// recipients and plays it when one of them is local; a client plays what it receives. True means
// at least one whole frame was seen.
bool VDBINRequest::ProcessStreams() {
    Game* game = AttachedGame();
    u32 position = 0;
    u32 lastSender = kAnyUser;
    bool seen = false;
    Buffer frame;
    TagSearch tags(mReadyStreams, OwnTag());
    while (mReadyStreams.GetSize() - position > 4) {
        const i64 found = tags.Next(position);
        if (found < 0 || static_cast<u64>(found) + 16 >= mReadyStreams.GetSize()) {
            break;
        }
        const u8* header = mReadyStreams.GetData() + found;
        const u8 kind = header[kTagSize];
        const u32 length = ReadU32LE(header + 5);
        const u32 sender = ReadU32LE(header + 9);
        const u64 end = static_cast<u64>(found) + kHeaderSize + length;
        if (length > kMaxStreamLength || end > mReadyStreams.GetSize()) {
            break;
        }
        lastSender = sender;
        seen = true;
        if (kind != 'N') {
            position = static_cast<u32>(end);
            continue;
        }
        // Data length and format word.
        if (length < 8) {
            position = static_cast<u32>(end);
            continue;
        }
        const u32 dataLength = ReadU32LE(header + kHeaderSize);
        const u32 format = ReadU32LE(header + kHeaderSize + 4);
        if (dataLength > length - 8) {
            // The data are not all here yet.
            break;
        }
        frame.SetSize(0);
        if (!frame.Append(static_cast<u32>(end - static_cast<u64>(found)), header)) {
            break;
        }
        position = static_cast<u32>(end);
        GamePlayer* user = game != nullptr ? game->GetPlayer(sender) : nullptr;
        bool play = false;
        if (mManager->IsHosting()) {
            if (user != nullptr) {
                for (u32 i = 0; i < user->GetStreamRecipientCount(); ++i) {
                    const u32 recipient = user->GetStreamRecipientAt(i);
                    if (recipient == kAnyUser) {
                        continue;
                    }
                    const GamePlayer* target = game->GetPlayer(recipient);
                    if (target != nullptr && target->IsLocal()) {
                        // Remembered and played once after the loop, so several local recipients
                        // do not append the same sound twice while the other recipients are still
                        // served.
                        play = true;
                        continue;
                    }
                    VDBINRequest* route = mManager->GetStreamConnection(recipient);
                    if (route == nullptr) {
                        // A recipient without a stream route of its own is reached through its
                        // message connection.
                        route = mManager->GetMessageConnection(recipient);
                    }
                    if (route != nullptr && route != this) {
                        route->AppendStream(frame.GetSize(), frame.GetData());
                    }
                }
            }
        } else {
            play = true;
        }
        // The user's own voice is not played back, and a sender unknown to the game has no
        // position or factors to compute gains from.
        if (play && user != nullptr && !user->IsLocal() && dataLength > 0) {
            PlayVoice(user, format, frame.GetData() + kHeaderSize + 8, dataLength);
        }
    }
    mReadyStreams.RemoveFront(position);
    if (seen) {
        // One call sets one stream route, for the sender of the last whole frame. Other users stay
        // reachable through the fallback to their message connection above.
        mManager->SetStreamRoute(this, lastSender);
        SetFlags(kFlagStream);
    }
    return seen;
}
