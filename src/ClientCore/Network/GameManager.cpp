/*
 * Ties one attached Game to the network and carries messages, microphone streams and user changes
 * between the two. AttachGame installs callbacks that point at this manager and restarts the game;
 * RemoveFilter takes them out again. While the game runs, Update applies a received environment,
 * announces local users, moves posted messages into the game's queue, starts queued HUD actions
 * and sends microphone data. FilterMessage works on the queue's current message and passes it to
 * other users or to registered hooks. Session traffic goes through GetVDBIN, which is null without
 * a network manager.
 */
#include "ClientCore/Network/GameManager.h"

#include <cstring>

#include "ClientCore/Network/HTTP/HTTPConnectionManager.h"
#include "ClientCore/Network/NetworkManager.h"
#include "ClientCore/Network/PlayerEnvironmentStore.h"
#include "ClientCore/Network/VDBIN/VDBINConnectionManager.h"
#include "ClientCore/Network/VDBIN/VDBINRequest.h"
#include "ClientCore/Platform/ClientPlatform.h"
#include "EngineCore/HighLevel/AI/AIMessageFormat.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDAction.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/XML/XMLNode.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/NetworkInfo.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/LowLevel/Core/Files/FileManager.h"
#include "EngineCore/LowLevel/Core/Files/FileUtils.h"

namespace {

constexpr u32 kNetworkCategory = 116;
// Mixed into the name's checksum when a game has no identifier of its own.
constexpr u32 kNamelessSessionBits = 0x203C;
constexpr u8 kUserEvent = 17;
constexpr u8 kEventToAll = 34;
// Stands for no single user; NextUserId steps over it so that it hands out no such id.
constexpr u32 kAnyUser = 0xFFFFFFFFu;
// System frame codes sent from here.
constexpr u32 kCodeLeave = 2;
constexpr u32 kCodeEnteredScene = 16;
constexpr u32 kCodeLeftScene = 32;
constexpr u32 kCodeRecipients = 64;
constexpr u32 kCodeExtraUser = 0x4000;
constexpr u8 kTagNil = 0;
constexpr u8 kTagBoolean = 1;
constexpr u8 kTagNumber = 8;
constexpr u8 kTagString = 9;
// The count byte also covers the handler name: 254 + 1 = 255 is the most it can hold.
constexpr u32 kMaxPostedArguments = 254;
// The largest length that the 16-bit prefix of a message can state.
constexpr u32 kMaxMessageRest = 0xFFFF;

bool AppendByte(Buffer& buffer, u8 value) {
    return buffer.Append(1, &value);
}

bool AppendU32(Buffer& buffer, u32 value) {
    u8 bytes[4];
    WriteU32LE(bytes, value);
    return buffer.Append(4, bytes);
}

// Tag 9: u32 length with the NUL (0 for no text), then the bytes.
bool AppendStringValue(Buffer& buffer, const char* text) {
    // The text "go" becomes tag 9, the u32 length 3, then g, o and NUL: 8 bytes. A null text takes
    // 5 bytes and stays distinct from "", whose length is 1.
    if (text == nullptr) {
        return AppendByte(buffer, kTagString) && AppendU32(buffer, 0);
    }
    const size_t length = std::strlen(text) + 1;
    if (length > kMaxMessageRest) {
        return false;
    }
    return AppendByte(buffer, kTagString) && AppendU32(buffer, static_cast<u32>(length)) &&
           buffer.Append(static_cast<u32>(length), text);
}

}  // namespace

GameManager::GameManager() = default;

namespace {

// The counterpart of the setters in AttachGame: a callback added there must be cleared here too,
// because it is registered with a pointer to the manager.
void RemoveFilter(Game* game) {
    if (game == nullptr) {
        return;
    }
    game->SetEnvironmentSaveCallback(nullptr, nullptr);
    game->SetEnvironmentLoadCallback(nullptr, nullptr);
    game->SetEnvironmentDeleteCallback(nullptr, nullptr);
    game->SetEnvironmentVariableSaveCallback(nullptr, nullptr);
    game->SetEnvironmentVariableLoadCallback(nullptr, nullptr);
    game->SetPlayerFileWriteCallback(nullptr, nullptr);
    game->SetUserSceneChangedCallback(nullptr, nullptr);
    if (game->GetAIMessageQueue() != nullptr) {
        game->GetAIMessageQueue()->SetMessageFilterCallback(nullptr, nullptr);
    }
}

}  // namespace

GameManager::~GameManager() {
    // The callbacks go first, so that removing the users below does not call into a manager that
    // is being destroyed.
    RemoveFilter(mGame);
    // A game still attached loses its remote users, as at the end of a
    // session. The network manager is gone by now (it goes first).
    for (u32 i = mGame != nullptr ? mGame->GetUserCount() : 0; i > 0; --i) {
        RemoveUserAt(i - 1);
    }
    for (u32 i = 0; i < mRemoteCalls.GetCount(); ++i) {
        // The list owns its calls; those that have not run yet are freed here.
        RemoteCall* call = mRemoteCalls[i];
        MEM_DELETE(call);
    }
    mRemoteCalls.Clear(true);
    mRemoteHandlers.Clear(true);
    mDocument.Clear();
    ClearLoadedEnvironment();
}

void GameManager::ClearLoadedEnvironment() {
    for (u32 i = 0; i < mLoadedEnvironment.GetCount(); ++i) {
        mLoadedEnvironment.GetValueAt(i).SetType(AIVariable::kTypeNil);
    }
    mLoadedEnvironment.Clear(false);
}

bool GameManager::EnsureSaveFolder() {
    // Success alone is remembered, so a failed creation is tried again at the next call.
    // AttachGame and ChangeUserId clear the flag.
    if (mSaveFolderCreated) {
        return true;
    }
    if (!FileUtils::CreateDirectory(0, mSaveFolder.GetText())) {
        Log::WarningF(kNetworkCategory, "Failed to create the save folder %s.", mSaveFolder.GetText());
        return false;
    }
    mSaveFolderCreated = true;
    return true;
}

// Takes over a game, or detaches the present one when given null. Detaching clears the session id
// and drops the HUD calls still queued. Attaching settles the session id and save folder first,
// then the callbacks, then restarts the game. Attaching the same game again sets its callbacks
// once more and restarts it.
void GameManager::AttachGame(Game* game, const String& address) {
    // A game may outlive the manager: it keeps no filter of ours.
    if (mGame != game) {
        RemoveFilter(mGame);
    }
    if (game == nullptr) {
        mSessionId = 0;
        mGame = nullptr;
        DropFirstRemoteCalls(mRemoteCalls.GetCount());
        ResetSessionConnections();
        return;
    }
    mGame = game;
    if (game->GetIdentifier() != 0) {
        mSessionId = game->GetIdentifier();
    } else {
        const String& name = game->GetName();
        // The id depends on the name alone, so a game without an identifier gets the same one at
        // each start.
        mSessionId = CRC32::Compute(name.GetTextLength(), name.GetText(), 0) ^ kNamelessSessionBits;
    }
    // Eight lower-case hex digits with leading zeros: 0x1A2B becomes 00001a2b.
    mSessionIdText.Format("%.8x", mSessionId);
    if (!mCustomSaveFolder.IsEmpty()) {
        mSaveFolder.Set(mCustomSaveFolder);
    } else {
        mSaveFolder.InitConcatCString(Kernel::GetInstance()->GetRootFolder(), "Saves");
    }
    mApplicationKey = ClientPlatform::MakeFileIdentifier(address);
    // The folder may be a different one now, so EnsureSaveFolder has to create it again.
    mSaveFolderCreated = false;
    game->SetEnvironmentSaveCallback(&PlayerEnvironmentStore::SaveEnvironment, this);
    game->SetEnvironmentLoadCallback(&PlayerEnvironmentStore::LoadEnvironment, this);
    game->SetEnvironmentDeleteCallback(&PlayerEnvironmentStore::DeleteLocalEnvironment, this);
    game->SetEnvironmentVariableSaveCallback(&PlayerEnvironmentStore::SaveEnvironmentVariables, this);
    game->SetEnvironmentVariableLoadCallback(&PlayerEnvironmentStore::LoadEnvironmentVariables, this);
    game->SetPlayerFileWriteCallback(&PlayerEnvironmentStore::WritePlayerFile, this);
    game->SetUserSceneChangedCallback(&GameManager::UserSceneChanged, this);
    if (AIMessageQueue* queue = game->GetAIMessageQueue()) {
        queue->SetMessageFilterCallback(&GameManager::FilterMessage, this);
    }
    // The callbacks are in place before the restart, so environment loads and saves made while
    // starting already come to this manager.
    game->Stop();
    game->Start();
    ResetSessionConnections();
}

void GameManager::ResetSessionConnections() {
    if (VDBINConnectionManager* vdbin = GetVDBIN()) {
        vdbin->ResetSessionConnections();
        // A hosted session runs inside the process: its new connections
        // are introduced again, or the local user would get no id.
        if (vdbin->IsHosting()) {
            vdbin->IntroduceHostedSession();
        }
    }
}

VDBINConnectionManager* GameManager::GetVDBIN() const {
    return mNetworkManager != nullptr ? mNetworkManager->GetVDBINConnectionManager() : nullptr;
}

// Requires the exact connected state; without a network manager or its info the answer is false.
bool GameManager::IsSessionConnected() const {
    const NetworkInfo* info = mNetworkManager != nullptr ? mNetworkManager->GetNetworkInfo() : nullptr;
    return info != nullptr && info->sessionState == NetworkInfo::kSessionConnected;
}

void GameManager::UserSceneChanged(GamePlayer* user, void* manager) {
    // The manager is the pointer that AttachGame registered together with this callback.
    if (manager != nullptr) {
        static_cast<GameManager*>(manager)->OnUserSceneChanged(user);
    }
}

void GameManager::OnUserSceneChanged(GamePlayer* user) {
    VDBINConnectionManager* vdbin = GetVDBIN();
    // A local user's change alone is sent out; the scene key of a remote user is set by
    // AddNewGamePlayer.
    if (user == nullptr || !user->IsLocal() || vdbin == nullptr || !IsSessionConnected()) {
        return;
    }
    if (VDBINRequest* connection = vdbin->GetMessageConnection(user->id)) {
        // A scene key of 0 means that the user is in no scene, so it is sent as having left.
        connection->SendSystemMessage(user->GetSceneKey() != 0 ? kCodeEnteredScene : kCodeLeftScene, user->id, 0,
                                      false);
    }
}

// Creates a remote user, or updates the scene of one that is present. The limit applies to new
// users, and a local user that already has this id is left as it is.
void GameManager::AddNewGamePlayer(u32 id, u32 sceneKey) {
    if (mGame == nullptr) {
        return;
    }
    GamePlayer* user = mGame->GetPlayer(id);
    if (user == nullptr) {
        u32 remote = 0;
        for (u32 i = 0; i < mGame->GetUserCount(); ++i) {
            const GamePlayer* other = mGame->GetUserAt(i);
            remote += other != nullptr && !other->IsLocal() ? 1 : 0;
        }
        if (remote >= kMaxRemoteUsers) {
            Log::WarningF(kNetworkCategory, "GameManager::AddNewGamePlayer %u refused: %u remote users", id, remote);
            return;
        }
        user = mGame->CreatePlayer(id);
        if (user == nullptr) {
            return;
        }
        Log::MessageF(kNetworkCategory, "GameManager::AddNewGamePlayer %u, %x", id, sceneKey);
        // Set before the test below, so that a new user gets its scene key in the same call.
        user->SetLocal(false);
    }
    if (!user->IsLocal()) {
        user->SetSceneKey(sceneKey);
    }
}

// Either mark is enough. The session id can be tested without a game, and detaching sets that id
// to 0.
bool GameManager::IsRemoteGame() const {
    if (mSessionId == 0x4E4EAF6Au) {
        return true;
    }
    return mGame != nullptr && std::strcmp(mGame->GetName().GetText(), "OrvexRemote") == 0;
}

u32 GameManager::NextUserId() {
    ++mUserCounter;
    // After 0xFFFFFFFE the counter steps over 0xFFFFFFFF and goes on at 0.
    if (mUserCounter == 0xFFFFFFFFu) {
        ++mUserCounter;
    }
    return mUserCounter;
}

// A remote user is destroyed at once. A local one stays in the game, and a leave message goes out
// over that user's own message connection if there is one.
void GameManager::RemoveUser(u32 id) {
    GamePlayer* user = mGame != nullptr ? mGame->GetPlayer(id) : nullptr;
    if (user == nullptr) {
        return;
    }
    if (!user->IsLocal()) {
        mGame->DestroyPlayer(id);
        return;
    }
    VDBINConnectionManager* vdbin = GetVDBIN();
    if (VDBINRequest* connection = vdbin != nullptr ? vdbin->GetMessageConnection(id) : nullptr) {
        connection->SendSystemMessage(kCodeLeave, kAnyUser, 0, false);
    }
}

// Does the same by position, except that a local user's leave goes through the session message and
// not through the user's own connection. Its callers walk from the last index down, so that
// destroying a user does not move one still to be visited.
void GameManager::RemoveUserAt(u32 index) {
    const GamePlayer* user = mGame != nullptr ? mGame->GetUserAt(index) : nullptr;
    if (user == nullptr) {
        return;
    }
    if (!user->IsLocal()) {
        mGame->DestroyPlayer(user->id);
        return;
    }
    VDBINConnectionManager* vdbin = GetVDBIN();
    if (VDBINRequest* session = vdbin != nullptr ? vdbin->GetSessionMessage() : nullptr) {
        session->SendSystemMessage(kCodeLeave, kAnyUser, 0, false);
    }
}

// The routes of the old id go even when the id stays the same or no game is attached.
// AnnounceLocalUsers can then find the user without a route and announce it under its new id.
void GameManager::ChangeUserId(u32 oldId, u32 newId) {
    if (VDBINConnectionManager* vdbin = GetVDBIN()) {
        vdbin->RemoveRoutes(oldId);
    }
    if (mGame != nullptr && oldId != newId) {
        mGame->ChangeUserID(oldId, newId);
        mSaveFolderCreated = false;
    }
}

void GameManager::Update() {
    if (mGame == nullptr) {
        return;
    }
    // A received document is used once: it is cleared even when it holds no VE element.
    if (!mDocument.IsEmpty()) {
        if (const XMLNode* root = mDocument.GetDocumentElement()) {
            if (const XMLNode* element = root->GetFirstChild("VE")) {
                NetworkManager::ApplyUserEnvironment(*element, mGame);
            }
        }
        mDocument.Clear();
    }
    // AnnounceLocalUsers reads mGame without testing it and relies on the null test above.
    AnnounceLocalUsers();
    FlushPostedMessages();
    RunHUDActionCalls();
    SendStreams();
}

void GameManager::AnnounceLocalUsers() {
    VDBINConnectionManager* vdbin = GetVDBIN();
    if (vdbin == nullptr || !IsSessionConnected()) {
        return;
    }
    VDBINRequest* session = vdbin->GetSessionMessage();
    const u32 current = mGame->GetCurrentUserId();
    for (u32 i = 0; i < mGame->GetLocalUserCount(); ++i) {
        const GamePlayer* user = mGame->GetLocalUserAt(i);
        // The current user does not count as an extra one, so it is skipped.
        if (user == nullptr || user->id == current) {
            continue;
        }
        // Read again for each user: a peer below level 2 takes no extra user.
        if (session == nullptr || session->GetServerLevel() < 2) {
            return;
        }
        // A missing route marks a user who has not been announced. The route is entered, with a
        // null connection, before the message goes out.
        if (!vdbin->HasMessageRoute(user->id)) {
            vdbin->SetMessageRoute(nullptr, user->id);
            session->SendSystemMessage(kCodeExtraUser, user->id, 0, false);
        }
    }
}

// Sends what the local users' microphones have produced. One scratch buffer serves them all and is
// emptied at the start of each pass, so one user's data does not end up in another's message.
void GameManager::SendStreams() {
    VDBINConnectionManager* vdbin = GetVDBIN();
    if (mGame == nullptr || vdbin == nullptr) {
        return;
    }
    const bool hosting = vdbin->IsHosting();
    for (u32 i = 0; i < mGame->GetUserCount(); ++i) {
        GamePlayer* user = mGame->GetUserAt(i);
        if (user == nullptr || !user->IsLocal()) {
            continue;
        }
        mStreamScratch.SetSize(0);
        u8 format = 0;
        u16 rate = 0;
        if (!user->ReadMicrophoneStream(mStreamScratch, &format, &rate)) {
            continue;
        }
        // Tested after the read, so data with no one to go to is discarded and not held for a
        // later recipient.
        if (user->GetStreamRecipientCount() == 0) {
            mStreamScratch.SetSize(0);
            continue;
        }
        // The recipients message goes out ahead of the sound. Without a connection the flag stays
        // set, and a later pass tries again.
        if ((user->flags & GamePlayer::kFlagRecipientsChanged) != 0) {
            if (VDBINRequest* connection = vdbin->GetMessageConnection(user->id)) {
                connection->SendSystemMessage(kCodeRecipients, user->id, 0, false);
                user->flags &= ~GamePlayer::kFlagRecipientsChanged;
            }
        }
        // The rate fills the low 16 bits and the format sits above it: format 1 at 22050 (0x5622)
        // gives 0x15622.
        const u32 word = static_cast<u32>(rate) | static_cast<u32>(format) << 16;
        // The scratch buffer is both source and result, so the finished message replaces the raw
        // data. A result of 0 leaves nothing to send.
        if (vdbin->BuildStreamMessage(&mStreamScratch, user->id, 0, word, &mStreamScratch) == 0) {
            mStreamScratch.SetSize(0);
            continue;
        }
        // Without hosting, one copy goes out over the sending user's connection. A host appends
        // one copy per recipient instead. Either way the stream connection is preferred and the
        // message connection is the fallback; with neither, the data is dropped.
        if (!hosting) {
            VDBINRequest* connection = vdbin->GetStreamConnection(user->id);
            if (connection == nullptr) {
                connection = vdbin->GetMessageConnection(user->id);
            }
            if (connection != nullptr) {
                connection->AppendStream(mStreamScratch.GetSize(), mStreamScratch.GetData());
            }
        } else {
            for (u32 r = 0; r < user->GetStreamRecipientCount(); ++r) {
                const u32 recipient = user->GetStreamRecipientAt(r);
                VDBINRequest* connection = vdbin->GetStreamConnection(recipient);
                if (connection == nullptr) {
                    connection = vdbin->GetMessageConnection(recipient);
                }
                if (connection != nullptr) {
                    connection->AppendStream(mStreamScratch.GetSize(), mStreamScratch.GetData());
                }
            }
        }
        mStreamScratch.SetSize(0);
    }
}

// Does not itself detach the game: the local users and mGame remain, and AttachGame with null does
// the detaching.
void GameManager::EndSession(bool restart) {
    // From the last user down: remote users leave the game, local ones
    // stay with it and send their leave. Each index is visited once.
    for (u32 i = mGame != nullptr ? mGame->GetUserCount() : 0; i > 0; --i) {
        RemoveUserAt(i - 1);
    }
    // Stopped after the loop, since the leave messages above need the connections.
    if (mNetworkManager != nullptr) {
        mNetworkManager->Stop(restart);
    }
    mEnvironmentPostMode = 0;
    // The application's packs close with it.
    if (FileManager* files = Kernel::GetInstance()->GetFileManager()) {
        files->CloseAllPaks(true);
    }
}

// The answer is 0 for an empty address, or when OnEnvironmentReceived gives 0 for a local file. A
// request that was started, a missing network and a file that does not load all give 1, so 1 does
// not prove that an environment arrived.
i32 GameManager::FetchEnvironment(const String& address) {
    if (address.IsEmpty()) {
        return 0;
    }
    if (address.Find("file:/", 0, -1, true, false) < 0) {
        HTTPConnectionManager* http =
            mNetworkManager != nullptr ? mNetworkManager->GetHTTPConnectionManager() : nullptr;
        if (http == nullptr) {
            Log::WarningF(kNetworkCategory, "No network to fetch the environment %s", address.GetText());
            return 1;
        }
        HTTPConnectionManager::Request request;
        request.url = mNetworkManager->MakeAbsoluteURL(address, String(""));
        // The request reports to the same function that the local path calls directly; the network
        // manager travels along as an integer.
        request.data = &NetworkManager::OnEnvironmentReceived;
        request.dataUser1 = reinterpret_cast<uintptr_t>(mNetworkManager);
        http->CreateGet(request);
        return 1;
    }
    String path(address);
    FileUtils::NormalizeURLPath(path);
    Buffer contents;
    // The size is passed on as an i32, whose largest value is 0x7FFFFFFF.
    if (!FileUtils::LoadFile(0, path.GetText(), &contents) || contents.GetSize() > 0x7FFFFFFFu) {
        return 1;
    }
    const i32 size = static_cast<i32>(contents.GetSize());
    // Unlike the request above, this runs before FetchEnvironment returns and hands over the whole
    // file in one piece.
    const i32 answer = NetworkManager::OnEnvironmentReceived(contents.GetData(), size, size, true, "",
                                                             reinterpret_cast<uintptr_t>(mNetworkManager), 0);
    return answer != 0 ? 1 : 0;
}

// AttachGame copies this path into mSaveFolder, so a game that is already attached keeps its
// folder until it is attached again. An empty folder brings back the default one.
void GameManager::SetSaveFolder(const String& folder) {
    mCustomSaveFolder.Set(folder);
    FileUtils::NormalizeURLPath(mCustomSaveFolder);
}

// Builds one message record and appends it to the current posting buffer, from which
// FlushPostedMessages later moves it to the game. Model "A" with handler "go" and no arguments has
// a payload of 8 and a rest of 1 + 4 + 4 + 2 + 1 + 8 = 20, so the record takes 22 bytes with its
// length prefix. Returns 1 when posted, and 0 when the input is refused, too large or cannot be
// appended.
u32 GameManager::PostUserMessage(u32 userId, const char* model, const char* handler, u32 count,
                                 const PostedArgument* arguments) {
    if (model == nullptr || handler == nullptr || count > kMaxPostedArguments || (count > 0 && arguments == nullptr)) {
        return 0;
    }
    // The values are built apart first, because the length prefix in front of them needs their
    // size.
    mPayload.SetSize(0);
    bool written = AppendStringValue(mPayload, handler);
    for (u32 i = 0; written && i < count; ++i) {
        const PostedArgument& argument = arguments[i];
        // Argument types and message tags are numbered differently: type 1 is a number (tag 8), 2
        // a text (tag 9) and 3 a boolean (tag 1). Another type is sent as nil, which keeps the
        // later arguments in their places.
        switch (argument.type) {
            case 1: {
                u8 bytes[4];
                WriteF32LE(bytes, argument.value.number);
                written = AppendByte(mPayload, kTagNumber) && mPayload.Append(4, bytes);
                break;
            }
            case 2:
                written = AppendStringValue(mPayload, argument.value.text);
                break;
            case 3:
                written = AppendByte(mPayload, kTagBoolean) && AppendByte(mPayload, argument.value.boolean);
                break;
            default:
                written = AppendByte(mPayload, kTagNil);
                break;
        }
    }
    const size_t nameLength = std::strlen(model) + 1;
    // Kind, target id, name length, name, value count, payload.
    const size_t rest = 1 + 4 + 4 + nameLength + 1 + static_cast<size_t>(mPayload.GetSize());
    if (!written || rest > kMaxMessageRest) {
        Log::Warning(kNetworkCategory, "Posted event too large");
        mPayload.SetSize(0);
        return 0;
    }
    Buffer& out = mPostSelector != 0 ? mPostedB : mPostedA;
    const u32 start = out.GetSize();
    u8 header[2 + 1 + 4 + 4];
    WriteU16LE(header, static_cast<u16>(rest));
    header[2] = kUserEvent;
    WriteU32LE(header + 3, userId);
    WriteU32LE(header + 7, static_cast<u32>(nameLength));
    // The handler name is the first value, hence the extra 1.
    const u8 values = static_cast<u8>(count + 1);
    if (!out.Append(sizeof(header), header) || !out.Append(static_cast<u32>(nameLength), model) ||
        !out.Append(1, &values) || !out.Append(mPayload.GetSize(), mPayload.GetData())) {
        // Takes back a partly written record, so the buffer keeps whole records that can be read
        // one after another.
        out.SetSize(start);
        mPayload.SetSize(0);
        return 0;
    }
    mPayload.SetSize(0);
    return 1;
}

// Posts go to A while the selector is 0 and to B otherwise. A message posted at selector 0 waits
// in A: the next flush looks at B and sets the selector to 1, and the flush after that moves A. At
// selector 1, A goes first, but if it is empty B is moved at once. Without a message queue the
// chosen buffer is emptied all the same.
void GameManager::FlushPostedMessages() {
    if (mGame == nullptr) {
        return;
    }
    AIMessageQueue* queue = mGame->GetAIMessageQueue();
    Buffer* moved = nullptr;
    if (mPostSelector != 0 && mPostedA.GetSize() > 0) {
        moved = &mPostedA;
    } else if (mPostedB.GetSize() > 0) {
        moved = &mPostedB;
    }
    if (moved != nullptr) {
        if (queue != nullptr) {
            queue->AppendMessages(*moved);
        }
        moved->SetSize(0);
    }
    mPostSelector = mPostSelector != 0 ? 0 : 1;
}

// The key is the two names run together with nothing between them, just as FilterMessage joins the
// model and handler names to look it up. Returns 1 when the entry was added.
i32 GameManager::RegisterEventHook(const String& name, const String& second, EventHook function, void* user) {
    String joined;
    joined.InitConcat(name, second);
    RemoteHandler handler;
    handler.function = function;
    handler.user = user;
    return mRemoteHandlers.Add(joined, handler) ? 1 : 0;
}

// Runs as the queue's filter on the message at its read position. Returning 1 means that the
// message has gone to another user and was passed over in the queue; 0 leaves it to be delivered
// here. A hook sees the message but does not consume it. Forwarding comes first, so a message that
// was sent away does not reach the hooks.
i32 GameManager::FilterMessage(AIMessageQueue* queue, void* manager) {
    GameManager* self = static_cast<GameManager*>(manager);
    if (queue == nullptr || self == nullptr) {
        return 0;
    }
    const Buffer& buffer = queue->GetMainQueue();
    const u32 position = queue->GetReadPosition();
    if (position >= buffer.GetSize()) {
        return 0;
    }
    const u8* bytes = buffer.GetData() + position;
    const u32 available = buffer.GetSize() - position;
    if (available >= 2 && self->IsSessionConnected()) {
        // The length prefix does not count its own 2 bytes. A message cut short by the end of the
        // buffer is not forwarded.
        const u32 total = 2u + ReadU16LE(bytes);
        if (total <= available && self->ForwardMessage(bytes, total)) {
            queue->SetReadPosition(position + total);
            return 1;
        }
    }
    if (self->mRemoteHandlers.GetCount() == 0) {
        return 0;
    }
    AIMessageFormat::Header header;
    if (!AIMessageFormat::ReadHeader(bytes, buffer.GetSize() - position, &header) || header.kind != kUserEvent ||
        header.argumentCount == 0) {
        return 0;
    }
    const u32 end = header.total;
    // The handler name: the first value, a text with its NUL.
    const u32 at = header.firstArgument;
    const u32 next = AIMessageFormat::SkipArgument(bytes, at, end);
    // The value is a tag, a u32 length and, from at + 5, the text. It must end in a NUL inside the
    // message, or the strlen below could run past it.
    if (next == 0 || bytes[at] != kTagString || ReadU32LE(bytes + at + 1) == 0 || bytes[next - 1] != 0) {
        return 0;
    }
    // A model name without its closing NUL is treated as empty.
    const bool named = header.nameLength > 0 && bytes[header.nameOffset + header.nameLength - 1] == 0;
    const char* name = named ? reinterpret_cast<const char*>(bytes + header.nameOffset) : "";
    const char* handlerName = reinterpret_cast<const char*>(bytes + at + 5);
    // Every message is filtered: the joined key is built on the stack unless
    // it is long, and wrapped rather than copied into a String.
    char joined[256];
    const size_t nameLength = std::strlen(name);
    const size_t handlerLength = std::strlen(handlerName);
    bool found = false;
    RemoteHandler handler;
    // At most 255 characters fit, which leaves room for the NUL that the second copy brings along.
    if (nameLength + handlerLength < sizeof(joined)) {
        std::memcpy(joined, name, nameLength);
        std::memcpy(joined + nameLength, handlerName, handlerLength + 1);
        const WrappedString key(joined[0] != '\0' ? joined : nullptr);
        found = self->FindRemoteHandler(key.Get(), &handler);
    } else {
        String key(name);
        key.AppendText(handlerName);
        found = self->FindRemoteHandler(key, &handler);
    }
    if (!found || handler.function == nullptr) {
        return 0;
    }
    // One of the values is the handler name, which is already read. Arguments past
    // kMaxHookArguments are left out.
    const u32 count = header.argumentCount - 1 < kMaxHookArguments ? header.argumentCount - 1 : kMaxHookArguments;
    u32 cursor = next;
    for (u32 i = 0; i < count; ++i) {
        const u32 after = AIMessageFormat::SkipArgument(bytes, cursor, end);
        if (after == 0) {
            // An unknown or cut value ends decoding: the rest reads nil.
            for (u32 j = i; j < count; ++j) {
                self->mHookArguments[j] = OVXX::AIVariable::MakeNil();
            }
            break;
        }
        const u8* value = bytes + cursor + 1;
        OVXX::AIVariable& out = self->mHookArguments[i];
        // Tags 2 to 7 are signed and unsigned integers of 8, 16 and 32 bits, and each becomes a
        // float: the byte 0xFF reads as -1 under tag 2 and as 255 under tag 3. Above 16777216 a
        // 32-bit value may be rounded.
        switch (bytes[cursor]) {
            case kTagBoolean:
                out = OVXX::AIVariable::MakeBoolean(value[0] != 0);
                break;
            case 2:
                out = OVXX::AIVariable::MakeNumber(static_cast<float>(static_cast<i8>(value[0])));
                break;
            case 3:
                out = OVXX::AIVariable::MakeNumber(static_cast<float>(value[0]));
                break;
            case 4:
                out = OVXX::AIVariable::MakeNumber(static_cast<float>(static_cast<i16>(ReadU16LE(value))));
                break;
            case 5:
                out = OVXX::AIVariable::MakeNumber(static_cast<float>(ReadU16LE(value)));
                break;
            case 6:
                out = OVXX::AIVariable::MakeNumber(static_cast<float>(static_cast<i32>(ReadU32LE(value))));
                break;
            case 7:
                out = OVXX::AIVariable::MakeNumber(static_cast<float>(ReadU32LE(value)));
                break;
            case kTagNumber:
                out = OVXX::AIVariable::MakeNumber(ReadF32LE(value));
                break;
            case kTagString:
                // A text with its NUL, or no text.
                out = ReadU32LE(value) > 0 && bytes[after - 1] == 0
                          ? OVXX::AIVariable::MakeString(reinterpret_cast<const char*>(value + 4))
                          : OVXX::AIVariable::MakeNil();
                break;
            default:
                out = OVXX::AIVariable::MakeNil();
                break;
        }
        cursor = after;
    }
    handler.function(static_cast<u8>(count), self->mHookArguments, handler.user);
    // Whatever the hook did with the queue, the read position returns to the start of this
    // message, which is then delivered here.
    queue->SetReadPosition(position);
    return 0;
}

// True means that the message has been dealt with and is not delivered here. One for a local user,
// one whose target has no connection and one of another kind all give false. The total includes
// the length prefix, which puts the kind at byte 2 and the target at bytes 3 to 6.
bool GameManager::ForwardMessage(const u8* bytes, u32 total) {
    VDBINConnectionManager* vdbin = GetVDBIN();
    if (vdbin == nullptr || mGame == nullptr || total < VDBINMessage::kTargetHeaderSize) {
        return false;
    }
    const u8 kind = bytes[2];
    const u32 target = ReadU32LE(bytes + 3);
    if (kind == kUserEvent) {
        if (target != kAnyUser) {
            const GamePlayer* user = mGame->GetPlayer(target);
            // An id that the game does not know passes this test, and the connection lookup below
            // decides.
            if (user != nullptr && user->IsLocal()) {
                return false;
            }
        }
        VDBINRequest* connection = vdbin->GetMessageConnection(target);
        if (connection == nullptr) {
            return false;
        }
        // The same message object is used again each time, so its cursor goes back to the start
        // along with the bytes.
        mForwarded.bytes.SetSize(0);
        mForwarded.cursor = 0;
        mFrameScratch.SetSize(0);
        if (mForwarded.bytes.Append(total, bytes)) {
            vdbin->BuildRelayMessage(&mForwarded, mGame->GetCurrentUserId(), target, &mFrameScratch);
            connection->AppendMessage(mFrameScratch.GetSize(), mFrameScratch.GetData());
        }
        mForwarded.bytes.SetSize(0);
        mFrameScratch.SetSize(0);
        return true;
    }
    if (kind != kEventToAll) {
        return false;
    }
    mForwarded.bytes.SetSize(0);
    mForwarded.cursor = 0;
    mFrameScratch.SetSize(0);
    if (mForwarded.bytes.Append(total, bytes)) {
        vdbin->BuildRelayMessage(&mForwarded, mGame->GetCurrentUserId(), target, &mFrameScratch);
    }
    // Empty when the copy failed or no relay message came out of it.
    if (mFrameScratch.GetSize() > 0) {
        // Without hosting, the session connection takes the message. A host appends it itself to
        // the connections that are not closing, were not created here and carry the broadcast
        // flag.
        if (!vdbin->IsHosting()) {
            if (VDBINRequest* session = vdbin->GetSessionMessage()) {
                session->AppendMessage(mFrameScratch.GetSize(), mFrameScratch.GetData());
            }
        } else {
            for (u32 i = 0; i < vdbin->GetConnectionCount(); ++i) {
                VDBINRequest* connection = vdbin->GetConnectionAt(i);
                if (connection != nullptr && !connection->IsClosing() && !connection->IsCreatedHere() &&
                    (connection->GetFlags() & VDBINRequest::kFlagBroadcast) != 0) {
                    connection->AppendMessage(mFrameScratch.GetSize(), mFrameScratch.GetData());
                }
            }
        }
    }
    mForwarded.bytes.SetSize(0);
    mFrameScratch.SetSize(0);
    // Delivered here too.
    return false;
}

// The names must be the ones given to RegisterEventHook, since the joined key is built from them
// again.
void GameManager::UnregisterEventHook(const String& name, const String& second) {
    String joined;
    joined.InitConcat(name, second);
    mRemoteHandlers.Remove(joined);
}

// Copies the entry out, so a hook that unregisters itself while running does not change the
// handler in use. When nothing is found the output is left alone.
bool GameManager::FindRemoteHandler(const String& joined, RemoteHandler* out) const {
    u32 index = 0;
    if (!mRemoteHandlers.Find(joined, &index)) {
        return false;
    }
    *out = mRemoteHandlers.GetValueAt(index);
    return true;
}

// Copies the name and texts into a call that RunHUDActionCalls starts during Update. Arguments
// beyond kMaxRemoteCallArguments are cut off, and a null text becomes an empty one. False for an
// empty name, or when the call cannot be allocated or listed.
bool GameManager::QueueHUDActionCall(const String& name, u32 count, const char* const* texts) {
    if (name.IsEmpty()) {
        return false;
    }
    RemoteCall* call = MEM_NEW(kMemoryTagNetwork, RemoteCall);
    if (call == nullptr) {
        return false;
    }
    call->name.Set(name);
    call->count = count < kMaxRemoteCallArguments ? count : kMaxRemoteCallArguments;
    for (u32 i = 0; i < call->count; ++i) {
        call->arguments[i].SetText(texts != nullptr && texts[i] != nullptr ? texts[i] : "");
    }
    if (mRemoteCalls.Add(call) < 0) {
        // The list did not take the call, so it is still owned here.
        MEM_DELETE(call);
        return false;
    }
    return true;
}

// Index 0 is the next call to run. The list keeps ownership, so the pointer is good until that
// call is dropped.
const GameManager::RemoteCall* GameManager::GetPendingRemoteCall(u32 index) const {
    return index < mRemoteCalls.GetCount() ? mRemoteCalls[index] : nullptr;
}

// Frees calls from the front, which is the order in which they were queued; a count beyond the
// length empties the list.
void GameManager::DropFirstRemoteCalls(u32 count) {
    for (u32 i = 0; i < count && mRemoteCalls.GetCount() > 0; ++i) {
        RemoteCall* call = mRemoteCalls[0];
        MEM_DELETE(call);
        mRemoteCalls.RemoveAt(0);
    }
}

namespace {

// One host text as a call parameter: a quoted string, a boolean, a number
// or else the text itself.
void SetCallParameter(HUDAction& action, u32 slot, const String& text) {
    const char* bytes = text.GetText();
    const u32 length = text.GetTextLength();
    // Quotes force a string: a quoted 12 stays the text 12 and does not become a number. A lone
    // quote gives an empty string.
    if (length > 0 && bytes[0] == '"') {
        String inner;
        if (length >= 2) {
            inner.InitSubstring(text, 1, length - 2);
        }
        action.SetSlot(slot, HUDAction::kValueString, inner.GetText(), inner.GetTextLength() + 1);
        return;
    }
    if (text.EqualsCString("true") || text.EqualsCString("false")) {
        const u8 on = text.EqualsCString("true") ? 1 : 0;
        action.SetSlot(slot, HUDAction::kValueBoolean, &on, 1);
        return;
    }
    float number = 0.0f;
    if (length > 0 && String::ParseFloat(bytes, length, true, &number)) {
        u8 word[4];
        WriteF32LE(word, number);
        action.SetSlot(slot, HUDAction::kValueNumber, word, 4);
        return;
    }
    // Unquoted text that is neither a boolean nor a number. As with the quoted form, the size
    // counts the NUL.
    action.SetSlot(slot, HUDAction::kValueString, bytes, length + 1);
}

}  // namespace

// Works through the calls in the order they were queued. One that finds no HUD tree or no matching
// action is logged and dropped. One whose action is still running ends the loop and stays first,
// so it and the calls behind it wait for a later Update.
void GameManager::RunHUDActionCalls() {
    if (mGame == nullptr) {
        return;
    }
    while (mRemoteCalls.GetCount() > 0) {
        RemoteCall& call = *mRemoteCalls[0];
        if (call.name.IsEmpty()) {
            DropFirstRemoteCalls(1);
            continue;
        }
        GamePlayer* user = Game::GetCurrentPlayer(mGame);
        HUDTree* tree = user != nullptr ? user->hudTree : nullptr;
        if (tree == nullptr) {
            Log::MessageF(kNetworkCategory, "Lua call : %s ", "");
            DropFirstRemoteCalls(1);
            continue;
        }
        HUDAction* action = tree->GetActionByTag(call.name.GetText());
        if (action == nullptr) {
            Log::WarningF(kNetworkCategory, "No Action found named %s", call.name.GetText());
            DropFirstRemoteCalls(1);
            continue;
        }
        if (tree->IsActionRunning(action)) {
            Log::WarningF(kNetworkCategory, "Action %s already running", call.name.GetText());
            return;
        }
        // Slots beyond this call's arguments would otherwise keep the values of an earlier start.
        for (u32 i = 0; i < HUDAction::kSlotCount; ++i) {
            action->SetSlot(i, HUDAction::kValueNil, nullptr, 0);
        }
        action->callArgumentCount = 0;
        // Built for the log: the name "open" with the arguments 1 and true reads "open : 1, true".
        String description(call.name);
        for (u32 i = 0; i < call.count; ++i) {
            description.AppendText(i == 0 ? " : " : ", ");
            description.Append(call.arguments[i]);
            SetCallParameter(*action, i, call.arguments[i]);
        }
        // Slots and count are complete before the action starts.
        action->callArgumentCount = static_cast<u8>(call.count);
        tree->StartAction(action);
        Log::MessageF(kNetworkCategory, "Lua call : %s ", description.GetText());
        // Deletes the object that call refers to, so neither it nor its texts may be used after
        // this.
        DropFirstRemoteCalls(1);
    }
}
