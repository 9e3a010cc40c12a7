#include "ClientCore/Network/VDBIN/VDBINRequest.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "ClientCore/Network/GameManager.h"
#include "ClientCore/Network/NetworkManager.h"
#include "ClientCore/Network/VDBIN/VDBINConnectionManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/Kernel/NetworkInfo.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Threads/LockGuard.h"

namespace {

constexpr i32 kNetworkWarnings = 116;
constexpr u32 kTagSize = VDBINConnectionManager::kFrameTagSize;
constexpr u8 kLevelByte = 2;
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
    mReceived.Reserve(kReceiveReserve);
    mStagingA.lock.Init();
    mStagingB.lock.Init();
    mSendLock.Init();
}

VDBINRequest::~VDBINRequest() {
    if (mSocket >= 0) {
        shutdown(mSocket, SHUT_RDWR);
        close(mSocket);
        mSocket = -1;
    }
    if (VDBINConnectionManager* manager = Manager()) {
        manager->RemoveConnection(this);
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

bool VDBINRequest::HasRemoteHost() const {
    return mPort != kNoPort && std::strcmp(mHost.GetText(), "LocalHost") != 0;
}

bool VDBINRequest::IsInProcess() const {
    return mCreatedHere != 0 && IsHosting();
}

void VDBINRequest::AdoptSocket(i32 socket) {
    mSocket = socket;
}

void VDBINRequest::ResetReceiveTimer() {
    mReceiveTimer.Reset();
    mPingOutstanding = 0;
}

void VDBINRequest::AppendTo(Buffer* out, u32 length, const u8* bytes) {
    if (out != nullptr && length > 0 && !out->Append(length, bytes)) {
        Log::Warning(kNetworkWarnings, "VDBIN: not enough memory, a frame was dropped");
    }
}

// [SECTION] framing

i64 VDBINRequest::FindTag(const Buffer& buffer, u32 start) const {
    const VDBINConnectionManager* manager = Manager();
    const char* own = manager != nullptr ? manager->GetFrameTag() : "QRN7";
    i32 at = buffer.Find(kTagSize, own, start);
    if (at < 0) {
        at = buffer.Find(kTagSize, "QRL7", start);
    }
    if (at < 0) {
        at = buffer.Find(kTagSize, "QRN7", start);
    }
    return at;
}

u32 VDBINRequest::ParseFrames(Buffer* received, Buffer* calls, Buffer* system, Buffer* streams) {
    if (received == nullptr) {
        return 0;
    }
    u32 position = 0;
    u32 consumed = 0;
    while (true) {
        const u32 size = received->GetSize();
        const i64 found = FindTag(*received, position);
        if (found < 0) {
            if (size - position > kMaxUntaggedBytes) {
                Log::WarningF(kNetworkWarnings, "VDBIN: %u bytes without a frame tag, connection dropped",
                              size - position);
                SetDead();
            }
            break;
        }
        const u32 at = static_cast<u32>(found);
        if (static_cast<u64>(at) + 16 >= size) {
            break;
        }
        const u8* header = received->GetData() + at;
        const u8 kind = header[kTagSize];
        const u32 length = ReadU32LE(header + 5);
        const u32 cap = kind == 'N' ? kMaxStreamLength : kMaxFrameLength;
        if (length > cap) {
            Log::WarningF(kNetworkWarnings, "VDBIN: frame of %u bytes refused, connection dropped", length);
            SetDead();
            break;
        }
        const u64 end = static_cast<u64>(at) + kHeaderSize + length;
        if (end > size) {
            break;
        }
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
                Game* game = AttachedGame();
                const GamePlayer* target = word != kAnyUser && game != nullptr ? game->GetPlayer(word) : nullptr;
                if (target != nullptr && target->IsLocal()) {
                    AppendTo(calls, length, header + kHeaderSize);
                } else if (IsHosting()) {
                    VDBINConnectionManager* manager = Manager();
                    VDBINRequest* route = manager != nullptr ? manager->GetMessageConnection(word) : nullptr;
                    if (route != nullptr && route != this) {
                        route->AppendMessage(frameLength, header);
                    }
                }
                break;
            }
            case 'B':
                if (IsHosting()) {
                    ForwardToBroadcastPeers(frameLength, header);
                }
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
        consumed = static_cast<u32>(end);
        position = consumed;
    }
    return consumed;
}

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

void VDBINRequest::DeliverToLocalUsers(Buffer* received, u32 at, u32 length, u32 sceneKey, bool sceneTest,
                                       Buffer* calls) {
    Game* game = AttachedGame();
    if (game == nullptr || calls == nullptr) {
        return;
    }
    u8* payload = received->GetData() + at + kHeaderSize;
    // Only a whole AI message is readdressed in place.
    if (length < kCallHeaderSize || 2u + ReadU16LE(payload) != length) {
        return;
    }
    for (u32 i = 0; i < game->GetLocalUserCount(); ++i) {
        const GamePlayer* user = game->GetLocalUserAt(i);
        if (user == nullptr || (sceneTest && user->GetSceneKey() != sceneKey)) {
            continue;
        }
        payload[2] = kCallKindUser;
        WriteU32LE(payload + 3, user->id);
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
    const u32 held = mOutMessages.GetSize();
    if (!mOutMessages.Append(length, frame)) {
        Log::Warning(kNetworkWarnings, "VDBIN: not enough memory, a frame was dropped");
        return;
    }
    if (mClientLevel < 2) {
        const VDBINConnectionManager* manager = Manager();
        const u32 user = manager != nullptr ? manager->FindRouteUser(this, 0) : kAnyUser;
        WriteU32LE(mOutMessages.GetData() + held + 13, user);
    }
}

void VDBINRequest::AppendMessage(u32 length, const u8* bytes) {
    if (IsInProcess()) {
        AppendTo(&mReadyCalls, length, bytes);
        return;
    }
    LockGuard guard(mSendLock);
    AppendTo(&mOutMessages, length, bytes);
}

void VDBINRequest::AppendStream(u32 length, const u8* bytes) {
    if (IsInProcess()) {
        AppendTo(&mReadyStreams, length, bytes);
        return;
    }
    LockGuard guard(mSendLock);
    AppendTo(&mOutStreams, length, bytes);
}

// [SECTION] hand-over

u32 VDBINRequest::ParseIntoStaging() {
    StagingSet& set = mSelector.load(std::memory_order_acquire) == 1 ? mStagingA : mStagingB;
    u32 consumed = 0;
    {
        LockGuard guard(set.lock);
        consumed = ParseFrames(&mReceived, &set.calls, &set.system, &set.streams);
    }
    if (consumed > 0) {
        ResetReceiveTimer();
        if (consumed >= mReceived.GetSize()) {
            mReceived.SetSize(0);
        } else {
            mReceived.RemoveFront(consumed);
        }
    }
    return consumed;
}

Buffer& VDBINRequest::Pick(StagingSet& set, Kind kind) {
    return kind == Kind::kSystem ? set.system : (kind == Kind::kCalls ? set.calls : set.streams);
}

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
    Game* game = games->GetGame();
    if (userId == kAnyUser) {
        userId = game != nullptr ? game->GetCurrentUserId() : 0;
    }
    GamePlayer* user = game != nullptr ? game->GetPlayer(userId) : nullptr;
    const bool server = relay && (mCreatedHere == 0 || manager->IsHosting());
    u8 kind = server ? (mClientLevel == 2 ? 'Y' : 'S') : (mServerLevel == 2 ? 'T' : 'S');

    Buffer payload;
    bool withSessionList = false;
    switch (code) {
        case 1: {
            const NetworkInfo* info = Owner()->GetNetworkInfo();
            const NetworkServer* record = info != nullptr ? info->GetCurrentServerRecord() : nullptr;
            const NetworkSession* session = record != nullptr ? record->FindSession(info->sessionId) : nullptr;
            if (session == nullptr || session->name.GetLength() <= 1) {
                return false;
            }
            AppendU32(&payload, games->GetSessionId());
            AppendU32(&payload, session->name.GetLength());
            payload.Append(session->name.GetLength() - 1, session->name.GetText());
            AppendByte(&payload, 0);
            withSessionList = server;
            break;
        }
        case 2:
            withSessionList = server;
            break;
        case 4:
            if (server) {
                AppendU32(&payload, 1);
                AppendU32(&payload, 8);
                payload.Append(8, "Default");
                AppendU32(&payload, game != nullptr ? game->GetUserCount() : 0);
                if (mClientLevel <= 1) {
                    AppendByte(&payload, 'U');
                    AppendU32(&payload, userId);
                }
            } else {
                AppendU32(&payload, games->GetSessionId());
            }
            break;
        case 16:
            if (user == nullptr) {
                return false;
            }
            AppendU32(&payload, user->GetSceneKey());
            break;
        case 64:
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
            if (user != nullptr && user->IsLocal()) {
                manager->GetPingTimer().Reset();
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
                AppendU32(&payload, argument);
                AppendU32(&payload, userId);
            } else {
                if (mServerLevel == 1) {
                    return false;
                }
                kind = 'T';
                AppendByte(&payload, kLevelByte);
                AppendU32(&payload, games->GetSessionId());
            }
            break;
        default:
            return false;
    }
    u8 header[kHeaderSize];
    std::memcpy(header, manager->GetFrameTag(), kTagSize);
    header[kTagSize] = kind;
    WriteU32LE(header + 5, payload.GetSize());
    WriteU32LE(header + 9, userId);
    WriteU32LE(header + 13, code);
    if (!out->Append(kHeaderSize, header) ||
        (payload.GetSize() > 0 && !out->Append(payload.GetSize(), payload.GetData()))) {
        return false;
    }
    if (withSessionList) {
        BuildSystemMessage(4, userId, 0, out, true);
    }
    return true;
}

i32 VDBINRequest::SendSystemMessage(u32 code, u32 userId, u32 argument, bool relay) {
    mBuild.SetSize(0);
    if (!BuildSystemMessage(code, userId, argument, &mBuild, relay)) {
        return 1;
    }
    if (IsInProcess()) {
        ParseFrames(&mBuild, &mReadyCalls, &mReadySystem, &mReadyStreams);
    } else {
        LockGuard guard(mSendLock);
        AppendTo(&mOutMessages, mBuild.GetSize(), mBuild.GetData());
    }
    return 1;
}
