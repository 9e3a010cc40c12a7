/*
 * Registers a timer's token on construction, then unregisters it and drops its handles on
 * destruction.
 */
#include "EngineCore/HighLevel/HUD/HUDTimer.h"

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/AIObjectTokens.h"

HUDTimer::HUDTimer() {
    AIObjectTokens::RegisterAs(this, AIObjectTokens::kKindHUDTimer);
}

HUDTimer::~HUDTimer() {
    AIObjectTokens::Unregister(this);
    AIModelManager::ForgetHandles(this);
}
