#include "EngineCore/HighLevel/Game/Game.h"

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/Kernel/Kernel.h"

Game::Game() {
    mAIModelManager = MEM_NEW(kMemoryTagAI, AIModelManager);
    if (mAIModelManager != nullptr) {
        mAIModelManager->SetScriptAPI(Kernel::GetInstance()->GetScriptAPITable());
    }
}

Game::~Game() {
    MEM_DELETE(mAIModelManager);
}

bool Game::AddPlayer(GamePlayer* player) {
    return player != nullptr && mPlayers.Add(player->id, player);
}

void Game::RemovePlayer(u32 id) {
    mPlayers.Remove(id);
}

GamePlayer* Game::FindPlayer(u32 id) const {
    u32 index = 0;
    return mPlayers.Find(id, &index) ? mPlayers.GetValueAt(index) : nullptr;
}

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
