#pragma once

// A user of a game: what the kernel's render reads, and the user's
// environment variables (name to script value).

#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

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
    explicit GamePlayer(u32 userId);
    ~GamePlayer();
    GamePlayer(const GamePlayer&) = delete;
    GamePlayer& operator=(const GamePlayer&) = delete;

    // The variable of that name, created (nil) when absent; null when it
    // cannot be added.
    AIVariable* GetEnvironmentVariable(const String& name);
    // The variable of that name, or null; never creates one.
    AIVariable* FindEnvironmentVariable(const String& name);
    u32 GetEnvironmentVariableCount() const { return environment.GetCount(); }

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

private:
    AIVariableHashTable environment;
};
