/*
 * Answers each query by forwarding it to the current game or to the game, user or object passed
 * in, and keeps no state of its own. FindObject reaches the current game through the kernel; the
 * other methods read straight from the pointer they receive, which must not be null.
 */
#include "EngineCore/HighLevel/Game/GameAILink.h"

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/Kernel/Kernel.h"

Object* GameAILink::FindObject(u32 objectId, u32 sceneId) {
    // With no current game the lookup gives null, the same answer callers must handle from the
    // game's own search.
    const Game* game = Kernel::GetInstance()->GetCurrentGame();
    return game != nullptr ? game->FindObject(objectId, sceneId) : nullptr;
}

u32 GameAILink::GetObjectID(const Object* object) {
    return object->GetID();
}

u32 GameAILink::GetObjectSceneID(const Object* object) {
    const Scene* scene = object->GetScene();
    // An object outside a scene reports scene 0.
    return scene != nullptr ? scene->GetID() : 0;
}

bool GameAILink::IsObjectBeingDestroyed(const Object* object) {
    // Masks out one bit, so other update flags set at the same time do not affect the answer.
    return (object->GetUpdateFlags() & Object::kUpdateBeingDestroyed) != 0;
}

AIModelManager* GameAILink::GetModelManager(Game* game) {
    return game->GetAIModelManager();
}

AIMessageQueue* GameAILink::GetMessageQueue(Game* game) {
    return game->GetAIMessageQueue();
}

bool GameAILink::GetGameOption(const Game* game, u32 option, u32* value) {
    *value = game->GetOption(option);
    // Reports success each time; the option's value travels through the pointer, which must be
    // valid.
    return true;
}

GamePlayer* GameAILink::FindUser(Game* game, u32 userId) {
    return game->GetPlayer(userId);
}

u32 GameAILink::GetUserID(const GamePlayer* user) {
    return user->id;
}

AIController* GameAILink::GetUserAIController(const GamePlayer* user) {
    return user->GetAIController();
}

Object* GameAILink::GetUserCamera(const GamePlayer* user) {
    return user->camera;
}

Object* GameAILink::GetUserActiveCamera(const GamePlayer* user) {
    return user->GetActiveCamera();
}

u32 GameAILink::GetObjectUpdateFlags(const Object* object) {
    return object->GetUpdateFlags();
}

u32 GameAILink::GetObjectControllerFlags(const Object* object) {
    return object->GetControllerFlags();
}

AIController* GameAILink::GetObjectAIController(const Object* object) {
    return object->GetAIController();
}
