#include "EngineCore/HighLevel/Game/GamePlayer.h"

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIObjectTokens.h"

GamePlayer::GamePlayer() {
    AIObjectTokens::RegisterAs(this, AIObjectTokens::kKindUser);
    aiController = MEM_NEW(kMemoryTagAI, AIController);
    if (aiController != nullptr) {
        aiController->SetUser(this);
    }
}

GamePlayer::GamePlayer(u32 userId) : GamePlayer() {
    id = userId;
}

GamePlayer::~GamePlayer() {
    AIObjectTokens::Unregister(this);
    MEM_DELETE(aiController);
    for (u32 i = 0; i < environment.GetCount(); ++i) {
        environment.GetValueAt(i).SetType(AIVariable::kTypeNil);
    }
    environment.Clear(true);
}

AIVariable* GamePlayer::GetEnvironmentVariable(const String& name) {
    u32 index = 0;
    if (!environment.Find(name, &index)) {
        if (!environment.Add(name, AIVariable()) || !environment.Find(name, &index)) {
            return nullptr;
        }
    }
    return &environment.GetValueAt(index);
}

AIVariable* GamePlayer::FindEnvironmentVariable(const String& name) {
    u32 index = 0;
    return environment.Find(name, &index) ? &environment.GetValueAt(index) : nullptr;
}
