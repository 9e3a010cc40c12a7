#pragma once

// The operations the user family performs on a given user, shared with the
// application family's current-user functions (AIScriptAPI_User.cpp).
// The caller has resolved the user and checked that it is local.

#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"

class AIController;
class AIVariable;
class Game;
class GamePlayer;
class Object;
class Scene;

namespace ScriptAPIUser {

// ---- scenes
// The scene a script names: a name with "/" is referenced on the fly
// (flags 3, once); other names must be referenced already.
Scene* ResolveSceneName(Game* game, const char* name);
// Moves the user to the named scene; true when it is in it afterwards
// (also when it was already). A scene left is queued for release; when the
// scene is not found or does not load the user ends in no scene. A
// terrainFolder (may be null) goes to the new scene's terrain. The log line
// names the current user or the user's id.
bool SwitchScene(GamePlayer* user, const char* name, const char* terrainFolder, bool currentUser);
// Starts preloading the scene named by argument nameIndex, with the names
// table and the speed in the two positions after it (each read when
// passed); logs logPrefix and the name on success.
bool PreloadScene(const ScriptAPIArguments& args, GamePlayer* user, u32 nameIndex, const char* logPrefix);

// ---- cameras
bool IsCamera(const Object* object);
// The active camera, else the default one.
Object* GetViewCamera(const GamePlayer* user);

// ---- AI
// Removes the controller's first instance of the model (name, case-
// sensitive) unless that instance is on the running stack; the object
// family shares it.
void RemoveAIModel(AIController* controller, const char* name);
// The variable of the user's first instance of the model (model name,
// case-sensitive), or null.
AIVariable* FindAIVariable(const GamePlayer* user, const char* modelName, const char* variableName);
// The name of that instance's state; "" when it has none or is missing.
const char* GetAIStateName(const GamePlayer* user, const char* modelName);
void WriteAIVariable(ScriptAPIResults& out, const AIVariable* variable);
// Stores the value when it suits the variable's type.
bool StoreAIVariable(AIVariable* variable, const OVXX::AIVariable& value);

// ---- events
// Queues the handler named by argument 2 with the values after it for the
// user's AI model named by argument 1, delivered at the next flush; the
// session family shares it.
void QueueEvent(const ScriptAPIArguments& args, GamePlayer* user);

// ---- environment
// Creates the variable (nil) when new, then stores a number, string or
// boolean; any other value logs warning and leaves it as it was (false).
bool SetEnvironmentVariable(GamePlayer* user, const char* name, const OVXX::AIVariable& value, const char* warning);
// The variable's number, string or boolean; nil otherwise or when absent.
void WriteEnvironmentVariable(ScriptAPIResults& out, GamePlayer* user, const char* name);
// "*" anywhere makes the name a whole-name, case-sensitive pattern.
void UnsetEnvironmentVariables(GamePlayer* user, const char* name);
// 1 for an unknown name.
u32 GetEnvironmentVariableStatus(GamePlayer* user, const char* name);
// The name of argument nameIndex when it is safe, then the load; the
// environment name changes only when the load is accepted.
bool LoadEnvironment(const ScriptAPIArguments& args, GamePlayer* user, u32 nameIndex);

}  // namespace ScriptAPIUser
