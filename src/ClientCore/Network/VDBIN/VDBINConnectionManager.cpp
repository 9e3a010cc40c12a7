#include "ClientCore/Network/VDBIN/VDBINConnectionManager.h"

#include <cstdint>
#include <cstring>

#include <unistd.h>

#include "ClientCore/Network/GameManager.h"
#include "ClientCore/Network/NetworkManager.h"
#include "ClientCore/Network/VDBIN/VDBINRequest.h"
#include "ClientCore/Network/VDBINMessage.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Threads/LockGuard.h"

namespace {

constexpr u8 kStreamKind = 'N';
constexpr u8 kRelayUserKind = 'M';
constexpr u8 kRelayAllKind = 'B';
// Length field of a received message.
constexpr u32 kLengthFieldSize = 2;
constexpr i32 kNetworkWarnings = 116;

}  // namespace

VDBINConnectionManager::VDBINConnectionManager() {
    SetFrameTag("QRL7");
    mConnectionsLock.Init();
}

VDBINConnectionManager::~VDBINConnectionManager() {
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
    mConnectionsLock.Destroy();
}

VDBINRequest* VDBINConnectionManager::AdoptSocket(i32 socket) {
    u32 accepted = 0;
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
    std::memset(mFrameTag, 0, sizeof(mFrameTag));
    if (tag != nullptr) {
        std::memcpy(mFrameTag, tag, strnlen(tag, kFrameTagSize));
    }
}

void VDBINConnectionManager::WriteTag(u8* at, u8 kind) const {
    std::memcpy(at, mFrameTag, kFrameTagSize);
    at[kFrameTagSize] = kind;
}

i32 VDBINConnectionManager::BuildStreamMessage(Buffer* payload, u32 userId, u32 secondWord, u32 streamWord,
                                               Buffer* output) {
    if (payload == nullptr || output == nullptr) {
        return 1;
    }
    const u32 size = payload->GetSize();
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
    u8* at = output->GetData();
    WriteTag(at, kStreamKind);
    WriteU32LE(at + 5, size + 8);
    WriteU32LE(at + 9, userId);
    WriteU32LE(at + 13, secondWord);
    WriteU32LE(at + 17, size);
    WriteU32LE(at + 21, streamWord);
    return 1;
}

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
    const u32 bodyLength = remaining >= kLengthFieldSize ? ReadU16LE(at) : 0;
    const u32 messageSize = kLengthFieldSize + bodyLength;
    if (remaining < kLengthFieldSize || messageSize > remaining) {
        Log::WarningF(0, "Dropping a cut network message (%u of %u bytes received)", remaining, messageSize);
        message->cursor = message->bytes.GetSize();
        return 1;
    }
    // An empty body has no kind.
    const u8 kind = bodyLength > 0 ? at[kLengthFieldSize] : 0;
    if (output != nullptr) {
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
