#pragma once

// A user of a game, as the kernel's render reads it.

#include "EngineCore/LowLevel/Core/Types.h"

class AIController;
class HUDTree;
class Object;
class Scene;

class GamePlayer {
public:
    static constexpr u32 kFlagRemote = 0x2;
    static constexpr u32 kFlagShown = 0x8;

    // Makes the user's AI controller.
    GamePlayer();
    ~GamePlayer();
    GamePlayer(const GamePlayer&) = delete;
    GamePlayer& operator=(const GamePlayer&) = delete;

    // Null only when it could not be allocated.
    AIController* GetAIController() const { return aiController; }

    u32 id = 0;
    AIController* aiController = nullptr;
    u32 flags = kFlagShown;
    Object* camera = nullptr;
    Object* activeCamera = nullptr;  // overrides camera when set
    HUDTree* hudTree = nullptr;
    Scene* scene = nullptr;
    float viewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height as fractions
    u8 bufferClearMode = 0;                        // 0 clears the target first
};
