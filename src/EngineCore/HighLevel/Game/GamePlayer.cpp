#include "EngineCore/HighLevel/Game/GamePlayer.h"

GamePlayer::~GamePlayer() {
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
