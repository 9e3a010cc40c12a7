#pragma once

// The world's answers to the script runtime (AIGameLink): objects of the
// current game, a game's model manager and message queue, users and the
// object fields message delivery reads. The kernel installs one at start-up.

#include "EngineCore/HighLevel/AI/AILinks.h"

class GameAILink : public AIGameLink {
public:
    Object* FindObject(u32 objectId, u32 sceneId) override;
    u32 GetObjectID(const Object* object) override;
    u32 GetObjectSceneID(const Object* object) override;
    bool IsObjectBeingDestroyed(const Object* object) override;
    AIModelManager* GetModelManager(Game* game) override;
    AIMessageQueue* GetMessageQueue(Game* game) override;
    bool GetGameOption(const Game* game, u32 option, u32* value) override;
    GamePlayer* FindUser(Game* game, u32 userId) override;
    u32 GetUserID(const GamePlayer* user) override;
    AIController* GetUserAIController(const GamePlayer* user) override;
    Object* GetUserCamera(const GamePlayer* user) override;
    Object* GetUserActiveCamera(const GamePlayer* user) override;
    u32 GetObjectUpdateFlags(const Object* object) override;
    u32 GetObjectControllerFlags(const Object* object) override;
    AIController* GetObjectAIController(const Object* object) override;
};
