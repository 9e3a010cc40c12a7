#pragma once

// A user of a game: what the kernel's render reads, and the user's
// environment variables (name to script value).

#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class AIController;
class Game;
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

    Game* GetGame() const { return mGame; }
    void SetGame(Game* game) { mGame = game; }
    // Users are drawn by this priority, highest first.
    u8 GetRenderingPriority() const { return mRenderingPriority; }
    void SetRenderingPriority(u8 priority) { mRenderingPriority = priority; }
    // The scene loading in the background, or null.
    Scene* GetPreloadingScene() const { return mPreloadingScene; }
    void SetPreloadingScene(Scene* scene) { mPreloadingScene = scene; }
    // 2 load pending, 3 save pending; other values: nothing pending.
    u32 GetEnvironmentStatus() const { return mEnvironmentStatus; }
    void SetEnvironmentStatus(u32 status) { mEnvironmentStatus = status; }
    // Finishes a pending environment load or save (none can be pending yet).
    void PollEnvironmentOperation() {}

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
    Game* mGame = nullptr;
    Scene* mPreloadingScene = nullptr;
    u32 mEnvironmentStatus = 0;
    u8 mRenderingPriority = 0;
};
