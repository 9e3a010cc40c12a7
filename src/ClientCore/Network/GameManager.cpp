#include "ClientCore/Network/GameManager.h"

#include "ClientCore/Network/NetworkManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Buffer.h"
#include "EngineCore/LowLevel/Core/CRC32.h"
#include "EngineCore/LowLevel/Core/FileManager.h"
#include "EngineCore/LowLevel/Core/FileUtils.h"
#include "EngineCore/LowLevel/Core/Log.h"
#include "EngineCore/LowLevel/Core/Memory.h"

namespace {

constexpr u32 kNetworkCategory = 116;
constexpr u32 kNamelessSessionBits = 0x203C;

}  // namespace

GameManager::GameManager() = default;

GameManager::~GameManager() {
    for (u32 i = 0; i < mRemoteCalls.GetCount(); ++i) {
        RemoteCall* call = mRemoteCalls[i];
        MEM_DELETE(call);
    }
    mRemoteCalls.Clear(true);
    mRemoteHandlers.Clear(true);
    mDocument.Clear();
}

void GameManager::AttachGame(Game* game, const String& address) {
    (void)address;
    if (game == nullptr) {
        mSessionId = 0;
        mGame = nullptr;
        return;
    }
    mGame = game;
    if (game->GetIdentifier() != 0) {
        mSessionId = game->GetIdentifier();
    } else {
        const String& name = game->GetName();
        mSessionId = CRC32::Compute(name.GetTextLength(), name.GetText(), 0) ^ kNamelessSessionBits;
    }
    mSessionIdText.Format("%.8x", mSessionId);
    if (!mCustomSavesFolder.IsEmpty()) {
        mSavesFolder.Set(mCustomSavesFolder);
    } else {
        mSavesFolder.InitConcatCString(Kernel::GetInstance()->GetRootFolder(), "Saves");
    }
    game->Stop();
    game->Start();
}

void GameManager::Update() {
    if (mGame == nullptr) {
        return;
    }
    if (!mDocument.IsEmpty()) {
        mDocument.Clear();
    }
}

void GameManager::Reset(bool restart) {
    if (mGame != nullptr) {
        mGame->DestroyAllPlayers();
    }
    if (mNetworkManager != nullptr) {
        mNetworkManager->Stop(restart);
    }
    // The application's packs close with it.
    if (FileManager* files = Kernel::GetInstance()->GetFileManager()) {
        files->CloseAllPaks(true);
    }
}

bool GameManager::LoadEnvironment(const String& address) {
    if (address.IsEmpty()) {
        return false;
    }
    if (address.Find("file:/", 0, -1, true, false) < 0) {
        Log::WarningF(kNetworkCategory, "No network to load the environment %s", address.GetText());
        return false;
    }
    String path(address);
    FileUtils::NormalizeURLPath(path);
    Buffer contents;
    if (!FileUtils::LoadFile(0, path.GetText(), &contents)) {
        // An unreadable file leaves nothing to wait for.
        return true;
    }
    String text;
    text.AppendBytes(contents.GetSize(), contents.GetData());
    if (!mDocument.Parse(text.GetText())) {
        Log::WarningF(kNetworkCategory, "Bad environment in %s", path.GetText());
    }
    return true;
}

void GameManager::SetSavesFolder(const String& folder) {
    mCustomSavesFolder.Set(folder);
    FileUtils::NormalizeURLPath(mCustomSavesFolder);
}

bool GameManager::RegisterRemoteHandler(const String& name, const String& second, void* first, void* secondValue) {
    String joined;
    joined.InitConcat(name, second);
    RemoteHandler handler;
    handler.first = first;
    handler.second = secondValue;
    return mRemoteHandlers.Add(joined, handler);
}

void GameManager::UnregisterRemoteHandler(const String& name, const String& second) {
    String joined;
    joined.InitConcat(name, second);
    mRemoteHandlers.Remove(joined);
}

bool GameManager::FindRemoteHandler(const String& joined, RemoteHandler* out) const {
    u32 index = 0;
    if (!mRemoteHandlers.Find(joined, &index)) {
        return false;
    }
    *out = mRemoteHandlers.GetValueAt(index);
    return true;
}

bool GameManager::QueueRemoteCall(const String& name, u32 count, const char* const* texts) {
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
        MEM_DELETE(call);
        return false;
    }
    return true;
}

const GameManager::RemoteCall* GameManager::GetPendingRemoteCall(u32 index) const {
    return index < mRemoteCalls.GetCount() ? mRemoteCalls[index] : nullptr;
}
