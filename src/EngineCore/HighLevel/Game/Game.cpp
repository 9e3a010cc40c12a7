#include "EngineCore/HighLevel/Game/Game.h"

#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/GameFactory.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/Kernel/INPDevice.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"

// Sections: life cycle; options; users; pack and identity; host hooks.

namespace {

constexpr u32 kLoadSaveCategory = 3;
constexpr u32 kMaxMagicLength = 3;

INPDevice* InputDevice() {
    Kernel* kernel = Kernel::GetInstance();
    return kernel->IsInitialized() ? kernel->GetInputDevice() : nullptr;
}

}  // namespace

// ---- life cycle ----

Game::Game() {
    mOptions[kOptionRenderingEnabled] = 1;
    mAIModelManager = MEM_NEW(kMemoryTagAI, AIModelManager);
    if (mAIModelManager != nullptr) {
        mAIModelManager->SetScriptAPI(Kernel::GetInstance()->GetScriptAPITable());
    }
    mAIMessageQueue = MEM_NEW(kMemoryTagMessages, AIMessageQueue);
}

Game::~Game() {
    DestroyAllPlayers();
    mPlayers.Clear(true);
    MEM_DELETE(mAIMessageQueue);
    MEM_DELETE(mAIModelManager);
    GameFactory* factory = Kernel::GetInstance()->GetGameFactory();
    if (factory != nullptr) {
        factory->RemoveGame(this);
    }
}

void Game::Release() {
    if (--mRefCount <= 0) {
        Game* self = this;
        MEM_DELETE(self);
    }
}

bool Game::Load() {
    Log::MessageF(kLoadSaveCategory, "Loading game '%s'", mName.GetText());
    if (mName.IsEmpty()) {
        Log::Warning(kLoadSaveCategory, "Trying to load a game file an empty file name");
        return false;
    }
    String path;
    path.Format("Games/%s.gam", mName.GetText());
    File file;
    if (!file.OpenForRead(path.GetText(), 1, nullptr, 1, 0, 0)) {
        Log::WarningF(kLoadSaveCategory, "Cannot open %s", path.GetText());
        return false;
    }
    String magic;
    file.ReadString(magic, kMaxMagicLength);
    if (file.HasOverrun() ||
        !(magic.EqualsCString("NcX") || magic.EqualsCString("NcI") || magic.EqualsCString("NcP"))) {
        Log::WarningF(kLoadSaveCategory, "Trying to load game file '%s' with a bad magic number", path.GetText());
        file.Close();
        return false;
    }
    const u8 version = file.ReadUInt8();
    if (version > kFileVersion) {
        Log::WarningF(kLoadSaveCategory, "Trying to load file '%s' which has been saved in a more recent format...",
                      path.GetText());
    }
    // From version 16 the header section, with the identifier, comes first.
    if (version > 15) {
        const u32 identifier = file.ReadUInt32();
        if (!file.HasOverrun()) {
            mIdentifier = identifier;
        }
    }
    const bool truncated = file.HasOverrun();
    file.Close();
    if (truncated) {
        Log::WarningF(kLoadSaveCategory, "Trying to load game file '%s' which is truncated", path.GetText());
        return false;
    }
    Log::MessageF(kLoadSaveCategory, "Loaded game '%s'", mName.GetText());
    return true;
}

bool Game::Start() {
    mRunning = 1;
    mPaused = 0;
    return true;
}

void Game::Stop() {
    mRunning = 0;
    mPaused = 0;
}

void Game::Pause() {
    if (mRunning != 0 && mPaused == 0) {
        mRunning = 0;
        mPaused = 1;
    }
}

void Game::Resume() {
    if (mPaused != 0) {
        mPaused = 0;
        mRunning = 1;
    } else if (mRunning == 0) {
        Start();
    }
}

bool Game::Update() {
    return true;
}

void Game::NotifyEnd() {
    if (mEnd != nullptr) {
        mEnd(this, mEndUser);
    }
}

// ---- options ----

void Game::SetOption(u32 option, u32 value, bool notify) {
    if (option >= kOptionCount) {
        return;
    }
    mOptions[option] = value;
    if (!notify) {
        return;
    }
    if (mOptionChanged != nullptr) {
        mOptionChanged(this, option, value, mOptionChangedUser);
    }
    INPDevice* input = InputDevice();
    if (input == nullptr) {
        return;
    }
    if (option == kOptionScreenOrientation) {
        static constexpr i16 kDegrees[] = {0, -90, 180, 90};
        if (value < 4) {
            input->SetScreenOrientation(kDegrees[value]);
        }
    } else if (option == kOptionInputFlag) {
        input->SetInputOptionFlag(value != 0);
    } else if (option == kOptionTouchLimit) {
        input->SetTouchLimit(value);
    }
}

// ---- users ----

GamePlayer* Game::CreatePlayer(u32 id) {
    if (FindPlayer(id) != nullptr) {
        return nullptr;
    }
    GamePlayer* player = MEM_NEW(kMemoryTagObjects, GamePlayer, id);
    if (player == nullptr) {
        return nullptr;
    }
    if (mPlayers.Add(player) < 0) {
        MEM_DELETE(player);
        return nullptr;
    }
    return player;
}

GamePlayer* Game::FindPlayer(u32 id) const {
    for (u32 i = 0; i < mPlayers.GetCount(); ++i) {
        if (mPlayers[i]->id == id) {
            return mPlayers[i];
        }
    }
    return nullptr;
}

void Game::DestroyAllPlayers() {
    for (u32 i = 0; i < mPlayers.GetCount(); ++i) {
        GamePlayer* player = mPlayers[i];
        MEM_DELETE(player);
    }
    mPlayers.Clear(false);
}

GamePlayer* Game::GetCurrentPlayer(const Game* game) {
    return game != nullptr ? game->FindPlayer(game->mCurrentUserId) : nullptr;
}

// ---- pack and identity ----

void Game::SetPackPath(const String& path) {
    mPackPath.Set(path);
    String folder(path);
    folder.ReplaceChar('\\', '/');
    const i32 slash = folder.FindLast("/", 0, -1, true, false);
    if (slash < 0) {
        mPackFolder.SetText("./");
    } else {
        mPackFolder.InitLeft(folder, static_cast<u32>(slash) + 1);
    }
}

// ---- host hooks ----

void Game::StopMovie() {
    if (mStopMovie != nullptr) {
        mStopMovie(this, mStopMovieUser);
    }
    mMovieName.Clear();
}

i32 Game::PlayMovie(const String& name) {
    if (mPlayMovie == nullptr) {
        return 0;
    }
    return mPlayMovie(this, name, mPlayMovieUser);
}

void Game::SetOptionChangedCallback(OptionChangedFunction function, void* user) {
    mOptionChanged = function;
    mOptionChangedUser = user;
}

void Game::SetEndCallback(EndFunction function, void* user) {
    mEnd = function;
    mEndUser = user;
}

void Game::SetPlayMovieCallback(PlayMovieFunction function, void* user) {
    mPlayMovie = function;
    mPlayMovieUser = user;
}

void Game::SetStopMovieCallback(StopMovieFunction function, void* user) {
    mStopMovie = function;
    mStopMovieUser = user;
}

// ---- objects and scenes ----

bool Game::AddObject(u32 id, Object* object) {
    return object != nullptr && mObjects.Add(id, object);
}

void Game::RemoveObject(u32 id) {
    mObjects.Remove(id);
}

bool Game::AddScene(Scene* scene) {
    return scene != nullptr && mScenes.Add(scene) >= 0;
}

void Game::RemoveScene(Scene* scene) {
    for (u32 i = 0; i < mScenes.GetCount(); ++i) {
        if (mScenes[i] == scene) {
            mScenes.RemoveAt(i);
            return;
        }
    }
}

Object* Game::FindObject(u32 objectId, u32 sceneId) const {
    if (sceneId == 0) {
        u32 index = 0;
        return mObjects.Find(objectId, &index) ? mObjects.GetValueAt(index) : nullptr;
    }
    for (u32 i = 0; i < mScenes.GetCount(); ++i) {
        if (mScenes[i]->GetID() == sceneId) {
            return mScenes[i]->FindObject(objectId);
        }
    }
    return nullptr;
}
