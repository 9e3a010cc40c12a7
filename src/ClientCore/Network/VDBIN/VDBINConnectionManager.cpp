/*
 * Runs the game's socket transport on two threads. The worker (Run, Turn) accepts, connects,
 * polls, receives, sends and searches the local network; Update, on the main thread, adopts
 * accepted sockets, handles what arrived and deletes closed connections. The connections lock
 * guards the list, the routes, the session pointers and the shared game view, the pending lock the
 * accepted sockets not yet adopted. The worker reports back through flags that Update exchanges
 * for zero, and a byte in the wake pipe ends its idle wait. Connect and Stop wait for the worker
 * to end before they tear the connections down.
 */
#include "ClientCore/Network/VDBIN/VDBINConnectionManager.h"

#include <cstdint>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <vector>

#include "ClientCore/Network/GameManager.h"
#include "ClientCore/Network/HostTable.h"
#include "ClientCore/Network/NetworkManager.h"
#include "ClientCore/Network/VDBIN/VDBINRequest.h"
#include "ClientCore/Network/VDBINMessage.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/Kernel/NetworkInfo.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/LowLevel/Core/Threads/LockGuard.h"

namespace {

// The byte WriteTag puts behind the frame tag. A relayed message that is neither for one user nor
// for all gets 0 instead.
constexpr u8 kStreamKind = 'N';
constexpr u8 kRelayUserKind = 'M';
constexpr u8 kRelayAllKind = 'B';
// Length field of a received message.
constexpr u32 kLengthFieldSize = 2;
constexpr i32 kNetworkWarnings = 116;

}  // namespace

VDBINConnectionManager::VDBINConnectionManager() {
    SetFrameTag("QRL7");
    SetName("VDBIN");
    mConnectionsLock.Init();
    mPendingLock.Init();
    // Non-blocking on both ends: a write to a full pipe must not stall the caller, and Turn drains
    // the pipe until a read fails. Without a pipe both ends stay -1, and the idle wait then ends
    // by a socket or its timeout.
    if (pipe2(mWake, O_NONBLOCK | O_CLOEXEC) != 0) {
        mWake[0] = mWake[1] = -1;
    }
    mPingTimer.Reset();
}

VDBINConnectionManager::~VDBINConnectionManager() {
    // The worker uses the listener, the list and both locks, so it has to be gone before they are
    // taken apart.
    StopAndWait();
    if (VDBINRequest* listener = mListener.exchange(nullptr)) {
        MEM_DELETE(listener);
    }
    mSessionMessage = nullptr;
    mSessionStream = nullptr;
    // Accepted sockets that Update did not get to adopt have no connection that would close them.
    for (u32 i = 0; i < mPendingSockets.GetCount(); ++i) {
        close(mPendingSockets[i]);
    }
    mPendingSockets.Free();
    // Each connection leaves the list while it is destroyed; one that did
    // not would still be freed once.
    while (mConnections.GetCount() > 0) {
        VDBINRequest* connection = mConnections[mConnections.GetCount() - 1];
        MEM_DELETE(connection);
        if (mConnections.GetCount() > 0 && mConnections[mConnections.GetCount() - 1] == connection) {
            mConnections.RemoveAt(mConnections.GetCount() - 1);
        }
    }
    mConnections.Free();
    mMessageRoutes.Clear(true);
    mStreamRoutes.Clear(true);
    // The locks go after the connections, because a connection leaves the list while it is
    // destroyed and RemoveConnection takes the connections lock.
    mConnectionsLock.Destroy();
    mPendingLock.Destroy();
    for (int& fd : mWake) {
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
    }
}

VDBINRequest* VDBINConnectionManager::AdoptSocket(i32 socket) {
    u32 accepted = 0;
    // Connections opened from this side do not count towards the limit. When it is reached, the
    // new socket is closed and the existing peers stay.
    for (u32 i = 0; i < mConnections.GetCount(); ++i) {
        accepted += mConnections[i] != nullptr && !mConnections[i]->IsCreatedHere() ? 1 : 0;
    }
    if (accepted >= kMaxAcceptedConnections) {
        Log::WarningF(kNetworkWarnings, "VDBIN: %u connections accepted already, one more closed", accepted);
        if (socket >= 0) {
            close(socket);
        }
        return nullptr;
    }
    VDBINRequest* connection = MEM_NEW(kMemoryTagNetwork, VDBINRequest, this, 1u);
    if (connection == nullptr) {
        return nullptr;
    }
    connection->SetCreatedHere(false);
    connection->AdoptSocket(socket);
    {
        LockGuard guard(mConnectionsLock);
        if (mConnections.Add(connection) < 0) {
            // The descriptor is taken out of the connection before the delete, which leaves the
            // one close below to this function.
            connection->AdoptSocket(-1);
            MEM_DELETE(connection);
            if (socket >= 0) {
                close(socket);
            }
            return nullptr;
        }
    }
    return connection;
}

// Takes the connection out of both route tables and the list but does not delete it. Each message
// route it held stands for a user who leaves: while hosting, the remaining peers get system
// message 2, and the game manager drops the user. The loops run from the end, so a removal does
// not shift entries still to be visited.
void VDBINConnectionManager::RemoveConnection(VDBINRequest* connection) {
    if (connection == nullptr) {
        return;
    }
    LockGuard guard(mConnectionsLock);
    GameManager* games = mOwner != nullptr ? mOwner->GetGameManager() : nullptr;
    for (u32 i = mMessageRoutes.GetCount(); i > 0; --i) {
        if (mMessageRoutes.GetValueAt(i - 1) != connection) {
            continue;
        }
        const u32 userId = mMessageRoutes.GetKeyAt(i - 1);
        // Removed before the broadcast, which walks this same table and would otherwise send the
        // message through this route too.
        mMessageRoutes.RemoveAt(i - 1);
        if (mHosting != 0) {
            BroadcastSystemMessage(2, userId, 0);
        }
        if (games != nullptr) {
            games->RemoveUser(userId);
        }
    }
    for (u32 i = mStreamRoutes.GetCount(); i > 0; --i) {
        if (mStreamRoutes.GetValueAt(i - 1) == connection) {
            mStreamRoutes.RemoveAt(i - 1);
        }
    }
    for (u32 i = mConnections.GetCount(); i > 0; --i) {
        if (mConnections[i - 1] == connection) {
            mConnections.RemoveAt(i - 1);
        }
    }
}

// A user has at most one entry per table, since an existing one is overwritten. The flags go to
// the connection and not to the route, so they hold for every user routed over it. A null
// connection is stored as it is, and LookUp then reports none.
i32 VDBINConnectionManager::SetRoute(RouteTable* table, VDBINRequest* connection, u32 userId, u8 flags) {
    if (connection != nullptr) {
        connection->SetFlags(flags);
    }
    LockGuard guard(mConnectionsLock);
    u32 index = 0;
    if (table->Find(userId, &index)) {
        table->GetValueAt(index) = connection;
    } else {
        table->Add(userId, connection);
    }
    return 1;
}

i32 VDBINConnectionManager::SetMessageRoute(VDBINRequest* connection, u32 userId) {
    return SetRoute(&mMessageRoutes, connection, userId, 3);
}

i32 VDBINConnectionManager::SetStreamRoute(VDBINRequest* connection, u32 userId) {
    return SetRoute(&mStreamRoutes, connection, userId, 7);
}

// A closing connection counts as absent although its route is still in the table; the entry itself
// goes in RemoveConnection.
VDBINRequest* VDBINConnectionManager::LookUp(const RouteTable& table, u32 userId) const {
    u32 index = 0;
    if (!table.Find(userId, &index)) {
        return nullptr;
    }
    VDBINRequest* connection = table.GetValueAt(index);
    return connection != nullptr && !connection->IsClosing() ? connection : nullptr;
}

VDBINRequest* VDBINConnectionManager::GetMessageConnection(u32 userId) const {
    return LookUp(mMessageRoutes, userId);
}

VDBINRequest* VDBINConnectionManager::GetStreamConnection(u32 userId) const {
    return LookUp(mStreamRoutes, userId);
}

// The lock is taken only when there is a route to remove. The result is 1 even if the user had
// none, and the connection stays listed for other users.
i32 VDBINConnectionManager::RemoveRoutes(u32 userId) {
    if (mMessageRoutes.Find(userId, nullptr)) {
        LockGuard guard(mConnectionsLock);
        mMessageRoutes.Remove(userId);
    }
    if (mStreamRoutes.Find(userId, nullptr)) {
        LockGuard guard(mConnectionsLock);
        mStreamRoutes.Remove(userId);
    }
    return 1;
}

// Picks the n-th message route of the connection, counted from 0 in table order. If the table
// holds users 5, 9 and 12 and the connection carries 5 and 12, n = 1 gives 12 and n = 2 gives
// 0xFFFFFFFF, so a caller can count up until that value comes back.
u32 VDBINConnectionManager::FindRouteUser(const VDBINRequest* connection, u32 n) const {
    for (u32 i = 0; i < mMessageRoutes.GetCount(); ++i) {
        if (mMessageRoutes.GetValueAt(i) == connection) {
            if (n == 0) {
                return mMessageRoutes.GetKeyAt(i);
            }
            --n;
        }
    }
    return 0xFFFFFFFFu;
}

// Walks the message routes and not the connection list: a peer without a route hears nothing, and
// one that carries three users gets the message three times. Connections created here are left
// out, and one of the two flags is enough to qualify.
void VDBINConnectionManager::BroadcastSystemMessage(u32 code, u32 userId, u32 argument) {
    for (u32 i = 0; i < mMessageRoutes.GetCount(); ++i) {
        VDBINRequest* connection = mMessageRoutes.GetValueAt(i);
        if (connection != nullptr && !connection->IsClosing() && !connection->IsCreatedHere() &&
            (connection->GetFlags() & (VDBINRequest::kFlagKeepAlive | VDBINRequest::kFlagBroadcast)) != 0) {
            connection->SendSystemMessage(code, userId, argument, true);
        }
    }
}

void VDBINConnectionManager::SetFrameTag(const char* tag) {
    // Clearing first pads a short tag with zeros. A longer tag is cut to kFrameTagSize, and null
    // leaves the tag all zero.
    std::memset(mFrameTag, 0, sizeof(mFrameTag));
    if (tag != nullptr) {
        std::memcpy(mFrameTag, tag, strnlen(tag, kFrameTagSize));
    }
}

void VDBINConnectionManager::WriteTag(u8* at, u8 kind) const {
    std::memcpy(at, mFrameTag, kFrameTagSize);
    at[kFrameTagSize] = kind;
}

// Puts the stream header in front of the payload, either in place or in a second buffer whose
// former content is dropped. A null payload or output is reported as success with nothing written;
// 0 means the size or the memory did not allow it.
i32 VDBINConnectionManager::BuildStreamMessage(Buffer* payload, u32 userId, u32 secondWord, u32 streamWord,
                                               Buffer* output) {
    if (payload == nullptr || output == nullptr) {
        return 1;
    }
    // Read before the buffer grows. When framing in place, GetSize would afterwards include the
    // header.
    const u32 size = payload->GetSize();
    // Keeps header plus payload within 32 bits; a wrapped sum would reserve too little for the
    // copy below.
    if (size > UINT32_MAX - kStreamHeaderSize) {
        Log::Warning(0, "Stream message too large to send");
        return 0;
    }
    if (output == payload) {
        // Framed in place: the payload moves up behind the header.
        if (!output->InsertSpace(kStreamHeaderSize, 0)) {
            Log::Warning(0, "Not enough memory to frame a stream message");
            return 0;
        }
    } else {
        output->Reset(false);
        if (!output->Reserve(kStreamHeaderSize + size)) {
            Log::Warning(0, "Not enough memory to frame a stream message");
            return 0;
        }
        if (size > 0) {
            std::memcpy(output->GetData() + kStreamHeaderSize, payload->GetData(), size);
        }
        output->SetSize(kStreamHeaderSize + size);
    }
    // Fetched only now, since growing the buffer may have moved its data.
    u8* at = output->GetData();
    WriteTag(at, kStreamKind);
    // This length counts the payload and the two words right before it, not the user id and the
    // second word: a payload of 100 bytes gives 108 here and 100 in the inner size field.
    WriteU32LE(at + 5, size + 8);
    WriteU32LE(at + 9, userId);
    WriteU32LE(at + 13, secondWord);
    WriteU32LE(at + 17, size);
    WriteU32LE(at + 21, streamWord);
    return 1;
}

// Wraps the message at the cursor in a relay frame and appends it to the output, so frames of
// several calls can collect in one buffer. A result of 1 means there is nothing more to do with
// this message. A message for all gives 0 and leaves the cursor where it is, so the same message
// can be framed again for another target. With a null output the cursor moves by the same rules.
i32 VDBINConnectionManager::BuildRelayMessage(VDBINMessage* message, u32 senderId, u32 targetId, Buffer* output) {
    if (message == nullptr) {
        return 1;
    }
    const u32 remaining = message->GetRemaining();
    if (remaining == 0) {
        message->cursor = message->bytes.GetSize();
        return 1;
    }
    const u8* at = message->bytes.GetData() + message->cursor;
    // The length field does not count itself: a body of 10 bytes makes a message of 12. With a
    // single byte left the length is taken as 0, and the check below then drops the rest.
    const u32 bodyLength = remaining >= kLengthFieldSize ? ReadU16LE(at) : 0;
    const u32 messageSize = kLengthFieldSize + bodyLength;
    if (remaining < kLengthFieldSize || messageSize > remaining) {
        Log::WarningF(0, "Dropping a cut network message (%u of %u bytes received)", remaining, messageSize);
        // Where the next message would start is unknown after a cut one, so the remaining bytes
        // are given up as a whole.
        message->cursor = message->bytes.GetSize();
        return 1;
    }
    // An empty body has no kind.
    const u8 kind = bodyLength > 0 ? at[kLengthFieldSize] : 0;
    if (output != nullptr) {
        // What earlier calls appended is kept. If the buffer cannot grow, only this relay is lost:
        // the cursor and the result below are the same as after a successful one.
        const u32 held = output->GetSize();
        const u32 frameSize = kRelayHeaderSize + messageSize;
        if (frameSize > UINT32_MAX - held || !output->Reserve(held + frameSize)) {
            Log::Warning(0, "Not enough memory to relay a network message");
        } else {
            // Taken after the growth: the output may be the received bytes.
            const u8* source = message->bytes.GetData() + message->cursor;
            u8* frame = output->GetData() + held;
            const u8 frameKind =
                kind == VDBINMessage::kKindUser ? kRelayUserKind : (kind == VDBINMessage::kKindAll ? kRelayAllKind : 0);
            WriteTag(frame, frameKind);
            // Counts the message with its own 2-byte length field but not the two ids that follow
            // here, so a 10-byte body gives 12.
            WriteU32LE(frame + 5, messageSize);
            WriteU32LE(frame + 9, senderId);
            WriteU32LE(frame + 13, targetId);
            std::memcpy(frame + kRelayHeaderSize, source, messageSize);
            output->SetSize(held + frameSize);
        }
    }
    if (kind == VDBINMessage::kKindAll) {
        return 0;
    }
    message->cursor += messageSize;
    return 1;
}

// [SECTION] the transport

namespace {

constexpr u32 kSessionFlagsMessage = VDBINRequest::kFlagKeepAlive | VDBINRequest::kFlagBroadcast;
constexpr u32 kAnyUser = 0xFFFFFFFFu;
constexpr float kKeepAliveSeconds = 5.0f;
constexpr float kClientPingSeconds = 20.0f;
constexpr int kIdlePollMs = 10;
// A host found by the search answers its ping within a second.
constexpr u32 kSearchExchangeMs = 1000;

void SleepMilliseconds(u32 ms) {
    usleep(ms * 1000);
}

}  // namespace

// A failed write can be ignored: a full pipe already holds bytes that will wake the worker, and
// without a pipe its idle wait is short anyway.
void VDBINConnectionManager::WakeWorker() {
    if (mWake[1] >= 0) {
        const u8 byte = 1;
        [[maybe_unused]] const ssize_t written = write(mWake[1], &byte, 1);
    }
}

// Sets the flag before the wake-up, so the woken worker finds it, and then checks every 10 ms
// whether the thread has ended. The flag stays set afterwards, which makes Update return early
// until StartWorker or Host clears it. Must not be called on the worker, which would wait for
// itself.
void VDBINConnectionManager::StopAndWait() {
    mStop = 1;
    WakeWorker();
    while (IsRunning()) {
        SleepMilliseconds(10);
    }
}

void VDBINConnectionManager::StartWorker() {
    // The first turn already routes by the game as it is now.
    RefreshGameView();
    mStop = 0;
    if (!IsRunning()) {
        Start();
    }
}

// [SECTION] the game view

namespace {

// The manager whose worker runs on this thread.
thread_local const VDBINConnectionManager* tWorkerOf = nullptr;

}  // namespace

const VDBINConnectionManager::GameView::User* VDBINConnectionManager::GameView::FindLocal(u32 id) const {
    for (const User& user : localUsers) {
        if (user.id == id) {
            return &user;
        }
    }
    return nullptr;
}

// Decides whether RefreshGameView publishes. A field added to the view but not compared here would
// not reach the worker when it alone changes.
bool VDBINConnectionManager::GameView::operator==(const GameView& other) const {
    return attached == other.attached && currentUserId == other.currentUserId && userCount == other.userCount &&
           sessionId == other.sessionId && localUsers == other.localUsers &&
           std::strcmp(sessionName.GetText(), other.sessionName.GetText()) == 0;
}

// Copies what the worker has to know of the game into a plain snapshot, so that the worker need
// not touch game objects that the main thread changes. Without a game or an owner the view is
// published as detached, with zero ids and no local users.
void VDBINConnectionManager::RefreshGameView() {
    // Made in a kept scratch: no allocation in a frame where nothing changed.
    GameView& view = mNextView;
    view.attached = false;
    view.currentUserId = 0;
    view.userCount = 0;
    view.sessionId = 0;
    view.localUsers.clear();
    GameManager* games = mOwner != nullptr ? mOwner->GetGameManager() : nullptr;
    Game* game = games != nullptr ? games->GetGame() : nullptr;
    if (games != nullptr) {
        view.sessionId = games->GetSessionId();
    }
    if (game != nullptr) {
        view.attached = true;
        view.currentUserId = game->GetCurrentUserId();
        view.userCount = game->GetUserCount();
        for (u32 i = 0; i < game->GetLocalUserCount(); ++i) {
            if (const GamePlayer* user = game->GetLocalUserAt(i)) {
                view.localUsers.push_back({user->id, user->GetSceneKey()});
            }
        }
    }
    const NetworkInfo* info = mOwner != nullptr ? mOwner->GetNetworkInfo() : nullptr;
    const NetworkServer* record = info != nullptr ? info->GetCurrentServerRecord() : nullptr;
    const NetworkSession* session = record != nullptr ? record->FindSession(info->sessionId) : nullptr;
    const char* name = session != nullptr ? session->name.GetText() : "";
    // The name is the one field not reset at the top, so this has to empty it once the session is
    // gone. Assigning only on a difference spares the string copy in unchanged frames.
    if (std::strcmp(view.sessionName.GetText(), name) != 0) {
        view.sessionName = session != nullptr ? session->name : String();
    }
    // Compared with a copy that belongs to the main thread, so an unchanged frame takes no lock.
    if (view == mPublishedView) {
        return;
    }
    mPublishedView = view;
    LockGuard guard(mConnectionsLock);
    mSharedView = mPublishedView;
    ++mViewGeneration;
}

// Called once at the start of a turn, so the whole turn works with one consistent view. The
// generation number limits the copying to views published since the last call.
void VDBINConnectionManager::TakeWorkerView() {
    LockGuard guard(mConnectionsLock);
    if (mWorkerViewGeneration != mViewGeneration) {
        mWorkerView = mSharedView;
        mWorkerViewGeneration = mViewGeneration;
    }
}

// Gives null on every thread but this manager's own worker, because mWorkerView is written there
// without protection for other readers.
const VDBINConnectionManager::GameView* VDBINConnectionManager::GetWorkerView() const {
    return tWorkerOf == this ? &mWorkerView : nullptr;
}

// Resets the current server and session in both the host table and the network info; the records
// of known servers stay. The worker does not call it but raises mSessionEnded, and Update then
// makes the call on the main thread.
void VDBINConnectionManager::ClearStates() {
    if (mOwner == nullptr) {
        return;
    }
    HostTable* hosts = mOwner->GetHostTable();
    hosts->serverState = 0;
    hosts->sessionState = 0;
    hosts->currentServerKey = 0;
    hosts->sessionKey = 0;
    if (NetworkInfo* info = mOwner->GetNetworkInfo()) {
        info->currentServer = 0;
        info->currentServerStatus = 0;
        info->sessionId = 0;
        info->sessionState = 0;
    }
}

// The worker must be stopped: connections are deleted here without asking whether they are busy
// connecting.
void VDBINConnectionManager::DestroyConnections() {
    // A session connection that closed has left the list already.
    VDBINRequest** sessions[2] = {&mSessionMessage, &mSessionStream};
    for (VDBINRequest** session : sessions) {
        bool listed = false;
        for (u32 i = 0; i < mConnections.GetCount() && *session != nullptr; ++i) {
            listed = listed || mConnections[i] == *session;
        }
        if (*session != nullptr && !listed) {
            VDBINRequest* orphan = *session;
            *session = nullptr;
            MEM_DELETE(orphan);
        }
    }
    while (mConnections.GetCount() > 0) {
        VDBINRequest* connection = mConnections[mConnections.GetCount() - 1];
        MEM_DELETE(connection);
        if (mConnections.GetCount() > 0 && mConnections[mConnections.GetCount() - 1] == connection) {
            LockGuard guard(mConnectionsLock);
            mConnections.RemoveAt(mConnections.GetCount() - 1);
        }
    }
    LockGuard guard(mConnectionsLock);
    mConnections.Free();
    // The routes hold the pointers just deleted, so they have to go together with the list.
    mMessageRoutes.Clear(true);
    mStreamRoutes.Clear(true);
    mSessionMessage = nullptr;
    mSessionStream = nullptr;
}

// Replaces the message and the stream connection of the session with new ones. The new ones have
// no remote host yet, and Turn leaves them alone until SetHost gives them one. With no owner, the
// old ones are only removed.
void VDBINConnectionManager::ResetSessionConnections() {
    VDBINRequest** sessions[2] = {&mSessionMessage, &mSessionStream};
    for (VDBINRequest** session : sessions) {
        VDBINRequest* old = nullptr;
        {
            // The worker reads the pointers under the lock (the search).
            LockGuard guard(mConnectionsLock);
            // Detached under the lock and deleted after it is released, so the worker cannot pick
            // up the pointer in between.
            old = *session;
            *session = nullptr;
        }
        if (old == nullptr) {
            continue;
        }
        if (old->IsBusy()) {
            // The worker is connecting it outside the lock: Update destroys
            // it once the worker is done.
            old->SetClosed();
        } else {
            MEM_DELETE(old);
        }
    }
    if (mOwner == nullptr) {
        return;
    }
    const u8 flags[2] = {kSessionFlagsMessage, VDBINRequest::kFlagStream};
    for (u32 i = 0; i < 2; ++i) {
        VDBINRequest* connection = MEM_NEW(kMemoryTagNetwork, VDBINRequest, this, 1u);
        if (connection == nullptr) {
            continue;
        }
        connection->SetFlags(flags[i]);
        bool added = false;
        {
            // The list entry and the session pointer are set in one locked step; the worker does
            // not see one without the other.
            LockGuard guard(mConnectionsLock);
            added = mConnections.Add(connection) >= 0;
            if (added) {
                *sessions[i] = connection;
            }
        }
        if (!added) {
            MEM_DELETE(connection);
        }
    }
}

// One frame of the main thread: results of the worker first, then newly accepted sockets, then the
// messages of each connection. The first part also runs while the transport is stopped, so a
// session's end or a search result still reaches the tables.
void VDBINConnectionManager::Update() {
    if (mSessionEnded.exchange(0) != 0) {
        ClearStates();
    }
    if (mOwner != nullptr) {
        HostTable* hosts = mOwner->GetHostTable();
        const u32 found = mFoundAddress.exchange(0);
        if (found != 0) {
            char name[INET_ADDRSTRLEN] = {};
            in_addr address;
            address.s_addr = found;
            inet_ntop(AF_INET, &address, name, sizeof(name));
            // The key is made from the address text without the port, so finding the same host
            // again refreshes its record and adds no second one.
            const u32 key = CRC32::ComputeText(name, 0);
            if (NetworkRecord* record = hosts->FindOrAddServer(key)) {
                record->host = String(name);
                record->port = mFoundPort.load();
                record->name = String(name);
                record->extra = String("Default");
                record->key = key;
            }
        }
        if (mSearchFinished.exchange(0) != 0) {
            hosts->requestState = 3;
        }
        // The worker reads this copy and not the host table. A search goes on only while the value
        // is 1.
        mRequestState = hosts->requestState;
    }
    if (mStop.load() != 0) {
        return;
    }
    RefreshGameView();
    // The count is read under the lock: the worker appends to it.
    if (mPendingLock.TryLock()) {
        // Taken from the front, which adopts the sockets in the order they were accepted. If the
        // worker holds the lock just now, they wait for the next frame and this one does not
        // stall.
        while (mPendingSockets.GetCount() > 0) {
            const i32 socket = mPendingSockets[0];
            mPendingSockets.RemoveAt(0);
            AdoptSocket(socket);
        }
        mPendingLock.Unlock();
    }
    // The index moves on only when the entry stays, because after a delete the next connection has
    // taken its place.
    for (u32 i = 0; i < mConnections.GetCount() && mDisconnectRequested == 0;) {
        VDBINRequest* connection = mConnections[i];
        if (connection == nullptr) {
            ++i;
            continue;
        }
        if (connection->IsClosing()) {
            // A busy connection is being connected by the worker outside the lock, and deleting it
            // would leave the worker with a dead pointer. It stays listed until a later frame
            // finds it idle.
            if (connection->IsBusy()) {
                ++i;
                continue;
            }
            if (connection == mSessionMessage || connection == mSessionStream) {
                LockGuard guard(mConnectionsLock);
                if (connection == mSessionMessage) {
                    mSessionMessage = nullptr;
                }
                if (connection == mSessionStream) {
                    mSessionStream = nullptr;
                }
            }
            MEM_DELETE(connection);
            if (i < mConnections.GetCount() && mConnections[i] == connection) {
                LockGuard guard(mConnectionsLock);
                mConnections.RemoveAt(i);
            }
            continue;
        }
        if (connection->TakeSystemMessages()) {
            connection->ProcessSystemMessages();
        }
        // Checked between the steps because a pending disconnect deletes every connection; the
        // calls and streams of this one are then not run.
        if (mDisconnectRequested != 0) {
            break;
        }
        if (connection->TakeCalls()) {
            connection->ProcessCalls();
        }
        if (connection->TakeStreams()) {
            connection->ProcessStreams();
        }
        ++i;
    }
    if (mDisconnectRequested != 0) {
        mDisconnectRequested = 0;
        // Carried out here, after the loop, because Connect deletes all connections, including the
        // one whose messages were being processed. An empty host with port 65535 is a disconnect.
        Connect(String(), 65535);
        return;
    }
    // The handlers may have added, renumbered or removed users.
    RefreshGameView();
}

// Port 65535 ends hosting, and port 0 does the same after stopping the worker first. Other ports
// open the listener, enter the server with a "Default" session in both tables as current, and
// start the worker.
void VDBINConnectionManager::Host(u16 port) {
    if (port == 0) {
        StopAndWait();
        // Cleared although no worker is started here, since Update does nothing beyond its first
        // part while it is set.
        mStop = 0;
        port = 65535;
    }
    VDBINRequest* listener = mListener.load();
    if (port == 65535) {
        mHosting = 0;
        if (listener != nullptr) {
            // The listener object is kept for the next call and only its socket goes. A worker
            // still running finds it closed in its next turn and ends the session.
            listener->Close();
            listener->CloseSocket();
        }
        ClearStates();
        return;
    }
    // A running worker that finds the listener closed or not yet listening
    // ends the session: it is stopped while the listener changes.
    const bool wasRunning = IsRunning();
    if (wasRunning) {
        StopAndWait();
    }
    // Called while no worker runs and before the old listener is closed.
    if (mListenerHook != nullptr) {
        mListenerHook(this, mListenerHookUser);
    }
    if (listener != nullptr) {
        listener->Close();
        listener->CloseSocket();
    } else {
        listener = MEM_NEW(kMemoryTagNetwork, VDBINRequest, this, 1u);
        if (listener == nullptr) {
            if (wasRunning) {
                StartWorker();
            }
            return;
        }
        mListener = listener;
    }
    if (!listener->Listen(port)) {
        // The worker goes on and, the listener being down, ends the session.
        if (wasRunning) {
            StartWorker();
        }
        return;
    }
    if (mOwner != nullptr) {
        mHosting = 1;
        char name[300];
        std::snprintf(name, sizeof(name), "%s:%u", listener->GetHost().GetText(), static_cast<unsigned>(port));
        // A hosted server is keyed by "host:port", so hosting the same machine on two ports gives
        // two records, unlike servers found by the search.
        const u32 key = CRC32::ComputeText(name, 0);
        const u32 sessionKey = CRC32::ComputeText("Default", 0);
        HostTable* hosts = mOwner->GetHostTable();
        if (NetworkRecord* record = hosts->FindOrAddServer(key)) {
            record->name = String(name);
            record->extra = String("Default");
            record->key = key;
            if (sessionKey != 0) {
                u32 index = 0;
                // A session already known is kept and just named again, so hosting a second time
                // adds no duplicate.
                if (!record->sessions.Find(sessionKey, &index)) {
                    record->sessions.Add(sessionKey, NetworkSession());
                    record->sessions.Find(sessionKey, &index);
                }
                if (index < record->sessions.GetCount()) {
                    record->sessions.GetValueAt(index).name = String("Default");
                }
            }
        }
        hosts->serverState = 2;
        hosts->sessionState = 2;
        hosts->currentServerKey = key;
        hosts->sessionKey = sessionKey;
        if (NetworkInfo* info = mOwner->GetNetworkInfo()) {
            if (NetworkServer* server = info->AddServer(key, name)) {
                server->name = String(name);
                server->AddSession(sessionKey, "Default");
            }
            info->sessionState = 2;
            info->currentServerStatus = 2;
            info->currentServer = key;
            info->sessionId = sessionKey;
        }
        // Session connections the game manager made at attach are idle
        // (level 0): they are introduced too.
        if (mSessionMessage == nullptr || mSessionMessage->GetServerLevel() < 2) {
            if (mSessionMessage == nullptr) {
                ResetSessionConnections();
            }
            IntroduceHostedSession();
        }
    }
    StartWorker();
}

// While hosting, Turn neither connects nor serves connections created here, so their levels are
// set directly and do not come from a peer. Without a game there is no current user to announce,
// and message 4096 is left out.
void VDBINConnectionManager::IntroduceHostedSession() {
    if (mOwner == nullptr || mHosting.load() == 0) {
        return;
    }
    if (mSessionMessage != nullptr) {
        mSessionMessage->SetPeerLevels(2, 2);
        GameManager* games = mOwner->GetGameManager();
        if (games != nullptr && games->GetGame() != nullptr) {
            mSessionMessage->SendSystemMessage(4096, games->GetGame()->GetCurrentUserId(), 0, false);
        }
    }
    if (mSessionStream != nullptr) {
        mSessionStream->SetPeerLevels(2, 2);
    }
}

// Drops everything and starts over, for a disconnect as well. The order matters: the worker has to
// be gone before the connections are deleted, and the new session connections must exist before
// they are given the host.
void VDBINConnectionManager::Connect(const String& host, i32 port) {
    StopAndWait();
    DestroyConnections();
    ResetSessionConnections();
    // Ports outside the range turn into 65535, which means disconnect: -1 and 70000 both end up
    // there. Port 0 passes as an ordinary port here, unlike in Host.
    const u16 target = port >= 0 && port <= 65535 ? static_cast<u16>(port) : 65535;
    const bool disconnect = host.GetLength() <= 1 || target == 65535;
    // A disconnect leaves the new session connections idle.
    if (!disconnect && mSessionMessage != nullptr) {
        mSessionMessage->SetHost(host, target);
    }
    if (!disconnect && mSessionStream != nullptr) {
        mSessionStream->SetHost(host, target);
    }
    if (disconnect) {
        if (VDBINRequest* listener = mListener.exchange(nullptr)) {
            mHosting = 0;
            MEM_DELETE(listener);
        }
        ClearStates();
        // No worker is started, so mStop stays set and Update does only its first part until the
        // next start.
        return;
    }
    StartWorker();
}

void VDBINConnectionManager::SearchForServers(u16 port) {
    // Copied before the port is set: a worker already running begins to scan as soon as the port
    // is not -1, and it gives the search up unless the state is 1.
    mRequestState = mOwner != nullptr ? mOwner->GetHostTable()->requestState : 0;
    mSearchPort = port;
    mScanIndex = 1;
    if (port == 0) {
        StopAndWait();
    }
    StartWorker();
}

// Closes the listener and replaces all connections by idle ones. A worker that ran before is
// started again; with no listener, no host to connect to and no search, its first turn ends it.
void VDBINConnectionManager::Stop() {
    const bool wasRunning = IsRunning();
    StopAndWait();
    if (VDBINRequest* listener = mListener.exchange(nullptr)) {
        MEM_DELETE(listener);
        mHosting = 0;
    }
    ClearStates();
    DestroyConnections();
    ResetSessionConnections();
    if (wasRunning) {
        StartWorker();
    }
}

void VDBINConnectionManager::SendSessionRequest(i32 code) {
    if (mSessionMessage != nullptr) {
        mSessionMessage->SendSystemMessage(static_cast<u32>(code), kAnyUser, 0, false);
    }
}

i32 VDBINConnectionManager::Run() {
    tWorkerOf = this;
    u32 idleMs = 0;
    while (mStop.load() == 0 && Turn(&idleMs)) {
    }
    tWorkerOf = nullptr;
    // Tells the two ways of ending apart. After a stop from the main thread the caller deals with
    // the states itself; when the worker gave up on its own, Update has to clear them.
    if (mStop.load() == 0 || mSessionEndedByWorker) {
        mSessionEnded = 1;
    }
    mSessionEndedByWorker = false;
    return 0;
}

// Called for a connection that has received nothing for too long. The first time it sends a ping
// (256) and restarts the receive timer; while that ping stays unanswered, each further call adds a
// failure. Within 5 seconds of the reconnect timer's last restart the connection is only left out
// of the turn. After that, a third failure makes it dead, and with fewer, one created here is
// closed to be connected again.
void VDBINConnectionManager::KeepAlive(VDBINRequest* connection, bool* skip) {
    if (!connection->IsPingOutstanding()) {
        connection->ResetReceiveTimer();
        connection->SendSystemMessage(256, kAnyUser, 0, false);
        connection->SetPingOutstanding();
        return;
    }
    connection->AddFailure();
    if (connection->GetReconnectElapsed() < kKeepAliveSeconds) {
        *skip = true;
        return;
    }
    if (connection->GetFailureCount() > 2) {
        connection->SetDead();
        // A client without its host has no session left, so the worker ends. A host loses just
        // this one peer.
        if (mHosting.load() == 0) {
            mStop = 1;
            mSessionEndedByWorker = true;
        }
        *skip = true;
    } else if (connection->IsCreatedHere()) {
        // Reconnected by the next connect pass, outside the lock.
        connection->CloseSocket();
        connection->SetReconnecting(true);
        *skip = true;
    }
}

// One pass of the worker: take the view, try one search address, accept one socket, connect, serve
// the open sockets, then wait briefly if nothing happened. False ends the thread.
bool VDBINConnectionManager::Turn(u32* idleMs) {
    TakeWorkerView();
    if (mSearchPort.load() != -1) {
        ScanLocalNetwork();
        if (mStop.load() != 0) {
            return false;
        }
    }
    std::vector<pollfd> waits;
    if (mWake[0] >= 0) {
        // Has to be the first entry, because the drain at the end looks at waits[0].
        waits.push_back({mWake[0], POLLIN, 0});
    }
    if (VDBINRequest* listener = mListener.load()) {
        if (!listener->IsOpen()) {
            mStop = 1;
            mSessionEndedByWorker = true;
            return false;
        }
        pollfd entry = {listener->GetSocket(), POLLIN, 0};
        if (poll(&entry, 1, 0) > 0 && (entry.revents & POLLIN) != 0 && (entry.revents & (POLLERR | POLLNVAL)) == 0) {
            const i32 socket = listener->Accept();
            if (socket >= 0) {
                LockGuard guard(mPendingLock);
                if (mPendingSockets.Add(socket) < 0) {
                    close(socket);
                }
            }
        }
        waits.push_back({listener->GetSocket(), POLLIN, 0});
    }
    // Connects, outside the connections lock: the main thread destroys no
    // busy connection.
    std::vector<VDBINRequest*> toConnect;
    {
        LockGuard guard(mConnectionsLock);
        for (u32 i = 0; i < mConnections.GetCount(); ++i) {
            VDBINRequest* c = mConnections[i];
            if (c == nullptr || c->IsClosing() || !c->IsCreatedHere() || !c->HasRemoteHost() || mHosting.load() != 0 ||
                c->IsOpen()) {
                continue;
            }
            // A stream connection is opened only once there is something to send over it.
            if ((c->GetFlags() & VDBINRequest::kFlagStream) != 0 && !c->HasOutgoing()) {
                continue;
            }
            // Set while the lock is still held. From here to SetBusy(false), Update and
            // ResetSessionConnections put off deleting the connection, which keeps the pointers in
            // toConnect valid without the lock.
            c->SetBusy(true);
            toConnect.push_back(c);
        }
    }
    for (VDBINRequest* c : toConnect) {
        const bool reconnecting = c->IsReconnecting();
        c->SetReconnecting(false);
        if (mStop.load() == 0 && c->Connect() && (c->GetFlags() & VDBINRequest::kFlagKeepAlive) != 0 &&
            !c->IsClosing()) {
            // A new connection introduces the client; a reconnection also
            // rejoins and reports the scene.
            c->SendSystemMessage(4096, kAnyUser, 0, false);
            c->SendSystemMessage(4, kAnyUser, 0, false);
            if (reconnecting) {
                c->SendSystemMessage(1, kAnyUser, 0, false);
                c->SendSystemMessage(16, kAnyUser, 0, false);
                c->RestartReconnectTimer();
                c->ResetReceiveTimer();
            }
        }
        // Reached after a failed or skipped attempt too; a connection left busy would not be
        // deleted by Update.
        c->SetBusy(false);
    }

    bool pending = false;
    {
        LockGuard guard(mPendingLock);
        pending = mPendingSockets.GetCount() > 0;
    }
    bool served = false;
    bool reconnecting = false;
    u32 added = 0;
    // Sockets waiting for adoption take precedence: this turn serves nobody, which leaves the
    // connections lock free for the main thread.
    if (!pending) {
        LockGuard guard(mConnectionsLock);
        std::vector<pollfd> sockets;
        std::vector<VDBINRequest*> owners;
        const bool clientPing = mHosting.load() == 0 && mPingTimer.GetElapsed() > kClientPingSeconds;
        for (u32 i = 0; i < mConnections.GetCount() && mStop.load() == 0; ++i) {
            VDBINRequest* c = mConnections[i];
            if (c == nullptr || c->IsClosing()) {
                continue;
            }
            if (c->IsCreatedHere() && (!c->HasRemoteHost() || mHosting.load() != 0)) {
                continue;
            }
            bool skip = false;
            if ((c->GetFlags() & VDBINRequest::kFlagKeepAlive) != 0 && c->IsOpen() && c->IsReceiveTimedOut()) {
                KeepAlive(c, &skip);
                // Its socket comes back in the next turn.
                reconnecting = reconnecting || c->IsReconnecting();
            }
            // A peer that went away cannot come back on an accepted socket;
            // a failed socket of ours waits for the keep-alive's reconnect.
            if (c->HasSocketFailed()) {
                if (!c->IsCreatedHere()) {
                    c->SetDead();
                }
                continue;
            }
            if (skip || !c->IsOpen() || c->IsClosing()) {
                continue;
            }
            if (clientPing && c->IsCreatedHere()) {
                c->SendSystemMessage(256, kAnyUser, 0, false);
            }
            // Writability is asked for only when data waits. An idle socket is nearly always
            // writable, and the poll would report it each time.
            sockets.push_back({c->GetSocket(), static_cast<short>(POLLIN | (c->HasOutgoing() ? POLLOUT : 0)), 0});
            owners.push_back(c);
        }
        added = static_cast<u32>(sockets.size());
        // Does not wait, because the connections lock is held and the main thread would be held up
        // with it.
        if (added > 0 && poll(sockets.data(), sockets.size(), 0) > 0) {
            for (size_t i = 0; i < sockets.size() && mStop.load() == 0; ++i) {
                VDBINRequest* c = owners[i];
                const short events = sockets[i].revents;
                if (events == 0) {
                    continue;
                }
                served = true;
                if ((events & POLLNVAL) != 0) {
                    continue;
                }
                bool ok = true;
                if ((events & (POLLIN | POLLERR | POLLHUP)) != 0) {
                    // Also tried on an error or hang-up, so that data which came in before it is
                    // still read.
                    ok = c->Receive() && ok;
                }
                // The call stands before "&& ok", so sending is tried even when receiving failed.
                ok = c->Send() && ok;
                if (!ok) {
                    // The restarted timer gives the connection 5 seconds before KeepAlive acts on
                    // the failures counted here.
                    c->RestartReconnectTimer();
                    c->AddFailure();
                    if (!c->IsCreatedHere() && c->HasSocketFailed()) {
                        c->SetDead();
                    }
                }
            }
        }
        // Built after serving, since receiving and sending change which connections have data
        // waiting. With the entries copied, the wait below needs no lock.
        for (size_t i = 0; i < owners.size(); ++i) {
            waits.push_back(
                {owners[i]->GetSocket(), static_cast<short>(POLLIN | (owners[i]->HasOutgoing() ? POLLOUT : 0)), 0});
        }
    }
    // Without a served socket, a listener or a search the worker has nothing left to do. A
    // connection just closed for a reconnect is not among the served ones, so the flag grants it
    // the next turn; if that attempt fails and nothing else is open, the session ends there.
    if (!pending && !reconnecting && added == 0 && mHosting.load() == 0 && mSearchPort.load() == -1) {
        mStop = 1;
        mSessionEndedByWorker = true;
        return false;
    }
    if (served) {
        *idleMs = 0;
        return true;
    }
    *idleMs = *idleMs < 10 ? *idleMs + 1 : 10;
    // Idle: wait for a socket, the listener or a wake-up.
    if (!pending && !waits.empty()) {
        if (poll(waits.data(), waits.size(), kIdlePollMs) > 0 && mWake[0] >= 0 && (waits[0].revents & POLLIN) != 0) {
            u8 drain[64];
            // Bytes left in the pipe would cut every later wait short. The loop ends because
            // reading an empty non-blocking pipe fails.
            while (read(mWake[0], drain, sizeof(drain)) > 0) {
            }
        }
    }
    return true;
}

void VDBINConnectionManager::SetSearchProbe(VDBINSearch::Probe* probe) {
    // Null brings back the built-in probe. The manager keeps just the pointer, so the probe has to
    // live as long as it is set.
    mProbe = probe != nullptr ? probe : &mDefaultProbe;
}

// Tries one address per call, with last bytes from 1 to 246, so the worker can serve its
// connections in between. The search ends with the first host that answers, or after the last
// address.
void VDBINConnectionManager::ScanLocalNetwork() {
    if (mRequestState.load() != 1) {
        // Cancelled from the main thread: mSearchFinished is not raised, so Update does not
        // overwrite the new state with 3.
        mScanIndex = 1;
        mSearchPort = -1;
        return;
    }
    const i32 port = mSearchPort.load();
    if (port == -1) {
        mSearchFinished = 1;
        return;
    }
    if (mScanIndex > 246) {
        mSearchPort = -1;
        mSearchFinished = 1;
        return;
    }
    u32 local = mProbe->LocalAddress();
    if (local == 0) {
        local = htonl(0x7F000001u);
    }
    // For an address that is not private nobody is contacted, yet the index still moves on, so the
    // search finishes in the normal way.
    if (local != 0xFFFFFFFFu && VDBINSearch::IsPrivate(local)) {
        if (mScanIndex == 127) {
            mScanIndex = 128;
        }
        // Keeps the first three bytes of the local address and puts the index in the last: a
        // machine ending in .20 at index 5 tries the neighbour ending in .5. The arithmetic needs
        // host byte order, hence the two conversions.
        const u32 target = htonl((ntohl(local) & 0xFFFFFF00u) | mScanIndex);
        const u16 tcpPort = static_cast<u16>(port);
        // A negative echo time means no answer, and the TCP attempt is then spared.
        if (mProbe->Echo(local, target, 250, &mStop) >= 0.0f && mProbe->Reachable(target, tcpPort)) {
            // A ping in client form (the session connection's levels).
            Buffer ping;
            bool built = false;
            {
                // The main thread replaces the session connections under
                // the lock; building takes no lock.
                LockGuard guard(mConnectionsLock);
                built =
                    mSessionMessage != nullptr && mSessionMessage->BuildSystemMessage(256, kAnyUser, 0, &ping, false);
            }
            // Without a session connection to build the ping, a bare header does: tag, kind byte
            // and message number 256, with the other fields zero.
            if (!built) {
                u8 header[VDBINRequest::kHeaderSize] = {};
                std::memcpy(header, mFrameTag, kFrameTagSize);
                header[kFrameTagSize] = 'S';
                WriteU32LE(header + 13, 256);
                ping.Append(sizeof(header), header);
            }
            if (mProbe->Exchange(target, tcpPort, ping.GetData(), ping.GetSize(), kSearchExchangeMs)) {
                // Stays in network byte order, the form in which Update hands it to inet_ntop.
                mFoundAddress = target;
                mFoundPort = port;
                mSearchPort = -1;
                mSearchFinished = 1;
            }
        }
    }
    ++mScanIndex;
}
