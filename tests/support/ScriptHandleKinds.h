#pragma once

// Short names of the handle kinds script values carry.

#include "EngineCore/HighLevel/AI/AIModelManager.h"

inline constexpr u32 kObject = AIModelManager::kHandleObject;
inline constexpr u32 kScene = AIModelManager::kHandleScene;
inline constexpr u32 kUser = AIModelManager::kHandleUser;
inline constexpr u32 kComponent = AIModelManager::kHandleHUDComponent;
