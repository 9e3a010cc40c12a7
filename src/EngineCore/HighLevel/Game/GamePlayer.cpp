#include "EngineCore/HighLevel/Game/GamePlayer.h"

#include "EngineCore/HighLevel/AI/AIController.h"

GamePlayer::GamePlayer() {
    aiController = MEM_NEW(kMemoryTagAI, AIController);
    if (aiController != nullptr) {
        aiController->SetUser(this);
    }
}

GamePlayer::~GamePlayer() {
    MEM_DELETE(aiController);
}
