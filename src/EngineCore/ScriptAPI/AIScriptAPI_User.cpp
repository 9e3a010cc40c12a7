// The user family: a user's identity, rendering settings, cameras, scene,
// AI models and environment, through a user handle.
//
// Sections: helpers; shared operations; identity and factors; rendering;
// cameras and scenes; AI models; environment.

#include <cstring>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "EngineCore/ScriptAPI/ScriptAPIUserOperations.h"

using ScriptAPI::BadArgument;
using ScriptAPI::Slot;

namespace {

// [SECTION] helpers

constexpr u32 kLogScripting = 5;

// The user of argument 0, local or remote; null (reported) otherwise.
GamePlayer* AnyUser(const ScriptAPIArguments& args) {
    return args.ObjectOf<GamePlayer>(0, AIModelManager::kHandleUser);
}

// The user of argument 0 when it is local; a remote one counts as invalid.
GamePlayer* LocalUser(const ScriptAPIArguments& args) {
    GamePlayer* user = AnyUser(args);
    if (user != nullptr && !user->IsLocal()) {
        // Reporting a remote user as an invalid handle lets callers test for null alone; they need
        // not tell a dead handle from a remote user.
        args.Report(0, BadArgument::kInvalidHandle);
        return nullptr;
    }
    return user;
}

// Looks the scene up in the game by the user's scene key and does not read the user's scene
// pointer. A key of 0 means no scene. Both this and GetGame may give nothing, so callers must
// accept null.
Scene* ReferencedScene(const GamePlayer* user) {
    const Game* game = user->GetGame();
    if (game == nullptr || user->GetSceneKey() == 0) {
        return nullptr;
    }
    return game->FindReferencedScene(user->GetSceneKey());
}

// Exact, case-sensitive comparison. The lengths are compared first so that memcmp stays inside
// both buffers. The text must not be null, since strlen reads it at once.
bool SameText(const String& name, const char* text) {
    const size_t length = std::strlen(text);
    return name.GetTextLength() == length && std::memcmp(name.GetText(), text, length) == 0;
}

// The user's first instance whose model name is the text (case-sensitive).
AIModelInstance* FindInstance(const GamePlayer* user, const char* modelName) {
    // A null model name is accepted and finds nothing, which lets callers pass the result of
    // args.Text straight in.
    const AIController* controller = user->GetAIController();
    if (controller == nullptr || modelName == nullptr) {
        return nullptr;
    }
    for (u32 i = 0; i < controller->GetInstanceCount(); ++i) {
        AIModelInstance* instance = controller->GetInstanceAt(i);
        // A slot may hold no instance, or an instance without a model. Such slots are skipped and
        // do not end the search.
        const AIModel* model = instance != nullptr ? instance->GetModel() : nullptr;
        if (model == nullptr) {
            continue;
        }
        // Compares the short name, while RemoveAIModel compares the name from GetName. A name that
        // finds an instance here need not find it there.
        if (SameText(model->GetShortName(), modelName)) {
            return instance;
        }
    }
    return nullptr;
}

// A number, string or boolean stored in the engine variable; false for
// any other script value.
bool StoreEnvironmentValue(AIVariable* variable, const OVXX::AIVariable& value) {
    // The variable takes on the type of the value, so writing a string over a number changes its
    // type. StoreAIVariable works the other way round and keeps the variable's type.
    switch (value.type) {
        case OVXX::AIVariable::kTypeString: {
            WrappedString text(value.ToString());
            variable->SetString(text.Get());
            return true;
        }
        case OVXX::AIVariable::kTypeBoolean:
            variable->SetBoolean(value.GetBoolean());
            return true;
        case OVXX::AIVariable::kTypeNumber:
            variable->SetNumber(value.GetNumber());
            return true;
        default:
            return false;
    }
}

// Writes exactly one result on every path, with nil for a missing variable or a type not handled
// here. WriteAIVariable uses it too, for numbers, strings and booleans.
void WriteEnvironmentValue(ScriptAPIResults& out, const AIVariable* variable) {
    if (variable == nullptr) {
        out.Nil();
        return;
    }
    switch (variable->type) {
        case AIVariable::kTypeNumber:
            out.Number(variable->GetNumber());
            break;
        case AIVariable::kTypeString:
            out.Text(variable->GetString());
            break;
        case AIVariable::kTypeBoolean:
            out.Boolean(variable->GetBoolean());
            break;
        default:
            out.Nil();
            break;
    }
}

constexpr u8 kMessageUserEvent = 17;
// Sizes the argument array that sendEventImmediate keeps on the stack. Arguments beyond it are not
// passed on.
constexpr u32 kMaxImmediateArguments = 64;

// The object of a live object handle; null for any other handle.
Object* EventObject(const OVXX::AIVariable& value) {
    // Does not look at the value's type; both callers reach it from their handle case. The kind is
    // masked because the entry's field can carry more than the kind, and it must be checked before
    // the cast.
    const AIModelManager* manager = AIModelManager::GetCurrent();
    const HandleEntry* entry = manager != nullptr ? manager->ResolveHandle(value) : nullptr;
    if (entry == nullptr || entry->object == nullptr ||
        (entry->kind & AIModelManager::kHandleKindMask) != AIModelManager::kHandleObject) {
        return nullptr;
    }
    return static_cast<Object*>(entry->object);
}

// Queues handler(arguments from first on) for the user's instance of the
// model named by argument modelIndex; a negative delay posts for the next
// flush.
void QueueUserEvent(const ScriptAPIArguments& args, GamePlayer* user, u32 modelIndex, float delay, bool delayed) {
    // The arguments follow a fixed layout from modelIndex on: model name, handler name, then the
    // handler's own arguments. sendEvent passes 1 and postEvent passes 2, because its argument 1
    // is the delay.
    Game* game = user->GetGame();
    AIMessageQueue* queue = game != nullptr ? game->GetAIMessageQueue() : nullptr;
    if (queue == nullptr) {
        return;
    }
    const char* handler = args.Text(modelIndex + 1);
    // The handler name is pushed ahead of the event's arguments, and everything is pushed before
    // the message is posted. A missing name goes in as an empty text so that the arguments after
    // it keep their positions.
    queue->PushStringArgument(handler != nullptr ? handler : "");
    for (u32 i = modelIndex + 2; i < args.GetCount(); ++i) {
        const OVXX::AIVariable& value = args.Get(i);
        switch (value.type) {
            case OVXX::AIVariable::kTypeNil:
                // nil travels as an object argument with no object, the same form
                // sendEventImmediate gives it.
                queue->PushObjectArgument(nullptr);
                break;
            case OVXX::AIVariable::kTypeNumber:
                queue->PushNumberArgument(value.GetNumber());
                break;
            case OVXX::AIVariable::kTypeString:
                queue->PushStringArgument(value.ToString() != nullptr ? value.ToString() : "");
                break;
            case OVXX::AIVariable::kTypeBoolean:
                queue->PushBooleanArgument(value.GetBoolean() ? 1 : 0);
                break;
            case OVXX::AIVariable::kTypeHandle:
                if (Object* object = EventObject(value)) {
                    queue->PushObjectArgument(object);
                } else {
                    // The argument is dropped with a warning and no placeholder is pushed, so the
                    // ones after it move up one place: for (1, table handle, 2) the handler gets
                    // (1, 2).
                    Log::Warning(kLogScripting, "Unsupported handle argument type : only use object handles");
                }
                break;
            default:
                Log::Warning(kLogScripting, "Unsupported argument : please contact support (because it should be)");
                break;
        }
    }
    const char* model = args.Text(modelIndex);
    // The flag chooses the call, not the delay value: postEvent with a delay of 0 still goes
    // through PostDelayedMessage. The model name is passed on as given, with no check here that
    // the user has such a model.
    if (delayed) {
        queue->PostDelayedMessage(user, model != nullptr ? model : "", kMessageUserEvent, delay);
    } else {
        queue->PostMessage(user, model != nullptr ? model : "", kMessageUserEvent);
    }
}

// The object of a live handle of that kind; null otherwise.
void* HandleOf(const OVXX::AIVariable& value, u32 kind) {
    // Unlike EventObject this tests the value's type itself, so callers may pass in any script
    // value. The result is untyped: the cast at the call must match the kind that was asked for.
    if (value.type != OVXX::AIVariable::kTypeHandle) {
        return nullptr;
    }
    const AIModelManager* manager = AIModelManager::GetCurrent();
    const HandleEntry* entry = manager != nullptr ? manager->ResolveHandle(value) : nullptr;
    if (entry == nullptr || (entry->kind & AIModelManager::kHandleKindMask) != kind) {
        return nullptr;
    }
    return entry->object;
}

// A whole-text number, trailing blanks allowed.
bool ParseWholeNumber(const char* text, float* out) {
    // Drops spaces and the characters from tab to carriage return at the end, then parses the
    // shortened length. "12.5" followed by a newline goes from 5 characters to 4. A text of blanks
    // alone reaches the parser with length 0.
    u32 length = static_cast<u32>(std::strlen(text));
    while (length > 0 && (text[length - 1] == ' ' || (text[length - 1] >= '\t' && text[length - 1] <= '\r'))) {
        --length;
    }
    return String::ParseFloat(text, length, true, out);
}

// 1 up to 1, 255 from 255, else truncated; NaN gives 1.
float PreloadSpeed(float speed) {
    // The test is written as a negation because a NaN fails every comparison: with speed <= 1.0f
    // it would slip through to the integer cast below.
    if (!(speed > 1.0f)) {
        return 1.0f;
    }
    if (speed >= 255.0f) {
        return 255.0f;
    }
    // By now the speed lies above 1 and below 255, so the cast is well defined. A speed of 2.9
    // gives 2.
    return static_cast<float>(static_cast<u32>(speed));
}

}  // namespace

// [SECTION] shared operations

void ScriptAPIUser::QueueEvent(const ScriptAPIArguments& args, GamePlayer* user) {
    // Same layout as user.sendEvent: argument 1 is the model name and argument 2 the handler.
    QueueUserEvent(args, user, 1, 0.0f, false);
}

// Finds a scene the game already references; the result is null if there is none. The name must
// not be null, because strchr reads it.
Scene* ScriptAPIUser::ResolveSceneName(Game* game, const char* name) {
    if (game == nullptr) {
        return nullptr;
    }
    WrappedString text(name);
    // A name with a slash is referenced first, so that the lookup below can find a scene the game
    // did not know yet. A bare name gets no such help and must already be referenced.
    if (std::strchr(name, '/') != nullptr) {
        game->ReferenceScene(text.Get(), Game::kSceneOptional | Game::kSceneRuntimeReference);
    }
    return game->FindReferencedScene(Game::GetSceneKey(text.Get()));
}

// Moves the user to the named scene and says whether it ended up there. The order is fixed:
// schedule the old scene's unload, load the target, set it, then adjust its terrain. On failure
// the user is left in no scene.
bool ScriptAPIUser::SwitchScene(GamePlayer* user, const char* name, const char* terrainFolder, bool currentUser) {
    Game* game = user->GetGame();
    Scene* target = ResolveSceneName(game, name);
    // Nothing is unloaded or logged when the scene stays the same, and the terrain folder is not
    // applied either. An unknown name for a user who is in no scene also ends here, as null equals
    // null.
    if (target == user->GetScene()) {
        return true;
    }
    if (currentUser) {
        Log::MessageF(kLogScripting, "Changing current user scene to : '%s'", name);
    } else {
        Log::MessageF(kLogScripting, "Changing user %u scene to : '%s'", static_cast<unsigned>(user->GetID()), name);
    }
    // Must run before SetScene, while the user's key still names the scene being left. It also
    // runs when the target turns out not to load.
    if (user->GetScene() != nullptr && game != nullptr) {
        game->ScheduleSceneUnload(user->GetSceneKey());
    }
    // The old scene has already been scheduled for unloading, so the user is not put back into it.
    // This is also how setScene with an empty name takes a user out of its scene.
    if (target == nullptr || !target->Load()) {
        user->SetScene(nullptr);
        return false;
    }
    user->SetScene(target);
    // Reached after a successful load, and skipped for a scene without terrain, which still counts
    // as a successful switch.
    if (terrainFolder != nullptr && target->GetTerrain() != nullptr) {
        target->GetTerrain()->SetTexturePath(WrappedString(terrainFolder).Get());
    }
    return true;
}

bool ScriptAPIUser::PreloadScene(const ScriptAPIArguments& args, GamePlayer* user, u32 nameIndex,
                                 const char* logPrefix) {
    // Arguments from nameIndex on are the scene name, an optional table of names and an optional
    // speed. A name refused by SafeName or one that resolves to no scene ends the call before
    // anything is preloaded.
    const char* name = args.SafeName(nameIndex);
    Scene* target = name != nullptr ? ResolveSceneName(user->GetGame(), name) : nullptr;
    if (target == nullptr) {
        return false;
    }
    // The scene the user is already in counts as preloaded: success, with no request and no log
    // line.
    if (target == user->GetScene()) {
        return true;
    }
    // String items once each; other items are ignored.
    Array<String> names;
    // With nameIndex 1 the table is argument 2, so at least 3 arguments are needed. A value that
    // is not a table handle is treated like a missing table and does not make the call fail.
    const auto* table =
        args.GetCount() >= nameIndex + 2
            ? static_cast<const AIVariableArray*>(HandleOf(args.Get(nameIndex + 1), AIModelManager::kHandleTable))
            : nullptr;
    for (u32 i = 0; table != nullptr && i < table->GetCount(); ++i) {
        const AIVariable& item = (*table)[i];
        if (item.type != AIVariable::kTypeString) {
            continue;
        }
        bool known = false;
        // Checks the names gathered so far, so a table of "a", "b", "a" yields two names. The
        // comparison is case-sensitive, so "A" and "a" are both kept.
        for (u32 j = 0; j < names.GetCount() && !known; ++j) {
            known = SameText(names[j], item.GetString());
        }
        if (!known) {
            names.Add(String(item.GetString()));
        }
    }
    // A missing speed counts as 1, and PreloadSpeed brings the rest into 1 to 255.
    const float speed = PreloadSpeed(args.GetCount() >= nameIndex + 3 ? args.Number(nameIndex + 2) : 1.0f);
    if (!user->PreloadScene(target, &names, speed)) {
        return false;
    }
    Log::MessageF(kLogScripting, "%s'%s'", logPrefix, name);
    return true;
}

// Accepts null, so setActiveCamera can pass an unresolved handle without testing it. The attribute
// kinds are bit flags: an object with other attributes besides the camera still qualifies.
bool ScriptAPIUser::IsCamera(const Object* object) {
    return object != nullptr && (object->GetAttributeKinds() & Object::kAttributeCamera) != 0;
}

// The active camera wins, and the user's own camera object stands in when none is set. The result
// can still be null.
Object* ScriptAPIUser::GetViewCamera(const GamePlayer* user) {
    return user->GetActiveCamera() != nullptr ? user->GetActiveCamera() : user->GetCameraObject();
}

// The model maps the name to an index and the instance holds the value at that index. The pointer
// returned leads into the instance's own array, so use it at once and do not keep it.
AIVariable* ScriptAPIUser::FindAIVariable(const GamePlayer* user, const char* modelName, const char* variableName) {
    AIModelInstance* instance = FindInstance(user, modelName);
    if (instance == nullptr || instance->GetModel() == nullptr || variableName == nullptr) {
        return nullptr;
    }
    const i32 index = instance->GetModel()->FindVariable(WrappedString(variableName).Get());
    AIVariableArray& variables = instance->GetVariables();
    // A negative index means the model has no such variable. The upper check covers an instance
    // whose array is shorter than the index the model gives.
    return index >= 0 && static_cast<u32>(index) < variables.GetCount() ? &variables[static_cast<u32>(index)] : nullptr;
}

// Falls back to an empty text for an unknown model or a missing state name, so callers can hand
// the result to out.Text unchecked.
const char* ScriptAPIUser::GetAIStateName(const GamePlayer* user, const char* modelName) {
    const AIModelInstance* instance = FindInstance(user, modelName);
    const char* state = instance != nullptr ? instance->GetStateName() : nullptr;
    return state != nullptr ? state : "";
}

void ScriptAPIUser::WriteAIVariable(ScriptAPIResults& out, const AIVariable* variable) {
    // A missing variable is handled as nil. Numbers, strings and booleans go out by value, while
    // containers and objects go out as handles to what the variable itself holds, so a script that
    // edits a returned table edits the variable.
    switch (variable != nullptr ? variable->type : AIVariable::kTypeNil) {
        case AIVariable::kTypeNumber:
        case AIVariable::kTypeString:
        case AIVariable::kTypeBoolean:
            WriteEnvironmentValue(out, variable);
            break;
        case AIVariable::kTypeTable:
            out.Handle(AIModelManager::kHandleTable, variable->table);
            break;
        case AIVariable::kTypeObject:
            out.Handle(AIModelManager::kHandleObject, variable->GetObject());
            break;
        case AIVariable::kTypeHashTable:
            out.Handle(AIModelManager::kHandleHashTable, variable->hashTable);
            break;
        case AIVariable::kTypeXML:
            out.Handle(AIModelManager::kHandleXMLDocument, variable->xml);
            break;
        default:
            out.Nil();
            break;
    }
}

// A container written from itself is left alone: copying would empty it
// first.
bool ScriptAPIUser::StoreAIVariable(AIVariable* variable, const OVXX::AIVariable& value) {
    // The variable keeps its type, and that type decides which script values fit. A false result
    // means nothing was written, which setAIVariable passes on to the script.
    switch (variable->type) {
        case AIVariable::kTypeNumber: {
            float number = 0.0f;
            if (value.type == OVXX::AIVariable::kTypeNumber) {
                // A number variable also takes text that is a number from end to end: "12 " stores
                // 12, while "12x" is refused. The null test has to come before the parse, which
                // measures the text.
                number = value.GetNumber();
            } else if (value.type != OVXX::AIVariable::kTypeString || value.ToString() == nullptr ||
                       !ParseWholeNumber(value.ToString(), &number)) {
                return false;
            }
            variable->SetNumber(number);
            return true;
        }
        case AIVariable::kTypeString:
            if (value.type != OVXX::AIVariable::kTypeString && value.type != OVXX::AIVariable::kTypeNumber) {
                return false;
            }
            // A number is accepted here too and is stored as the text ToString makes of it.
            variable->SetString(WrappedString(value.ToString()).Get());
            return true;
        case AIVariable::kTypeBoolean:
            if (value.type != OVXX::AIVariable::kTypeBoolean) {
                return false;
            }
            variable->SetBoolean(value.GetBoolean());
            return true;
        case AIVariable::kTypeTable: {
            const auto* table = static_cast<const AIVariableArray*>(HandleOf(value, AIModelManager::kHandleTable));
            if (table == nullptr) {
                return false;
            }
            // The handle may refer to this very table, since getAIVariable hands out the
            // variable's own one. It then already holds the right content and the call succeeds
            // without copying.
            if (table != variable->table) {
                variable->SetTableCopy(*table);
            }
            return true;
        }
        case AIVariable::kTypeObject:
            // nil clears the reference on purpose. A handle that is dead or of another kind is
            // refused further down and leaves the old reference in place.
            if (value.type == OVXX::AIVariable::kTypeNil) {
                variable->SetObject(nullptr);
                return true;
            }
            if (const Object* object = static_cast<const Object*>(HandleOf(value, AIModelManager::kHandleObject))) {
                variable->SetObject(object);
                return true;
            }
            return false;
        case AIVariable::kTypeHashTable: {
            const auto* hashTable =
                static_cast<const AIVariableHashTable*>(HandleOf(value, AIModelManager::kHandleHashTable));
            if (hashTable == nullptr) {
                return false;
            }
            // Same test as for tables, needed because scripts can hold a handle to the variable's
            // own hash table.
            if (hashTable != variable->hashTable) {
                variable->SetHashTable(*hashTable);
            }
            return true;
        }
        case AIVariable::kTypeXML: {
            const auto* xml = static_cast<const XMLObject*>(HandleOf(value, AIModelManager::kHandleXMLDocument));
            if (xml == nullptr) {
                return false;
            }
            // Storing a document into the variable that already holds it is skipped and reported
            // as success.
            if (xml != variable->xml) {
                variable->SetXML(xml);
            }
            return true;
        }
        default:
            return false;
    }
}

// False covers both a variable that could not be obtained and a value that is not a number, string
// or boolean. The caller supplies the warning text so that the log names the script function that
// was used.
bool ScriptAPIUser::SetEnvironmentVariable(GamePlayer* user, const char* name, const OVXX::AIVariable& value,
                                           const char* warning) {
    AIVariable* variable = user->GetEnvironmentVariable(WrappedString(name).Get());
    if (variable == nullptr) {
        return false;
    }
    if (!StoreEnvironmentValue(variable, value)) {
        Log::Warning(kLogScripting, warning);
        return false;
    }
    return true;
}

void ScriptAPIUser::WriteEnvironmentVariable(ScriptAPIResults& out, GamePlayer* user, const char* name) {
    // A null user is allowed and gives nil, so getEnvironmentVariable can pass on its user without
    // testing it.
    WriteEnvironmentValue(out, user != nullptr ? user->FindEnvironmentVariable(WrappedString(name).Get()) : nullptr);
}

void ScriptAPIUser::UnsetEnvironmentVariables(GamePlayer* user, const char* name) {
    // Without a star the name is removed exactly. With one it is a pattern run against the
    // variable names one by one. The name must not be null; unsetEnvironmentVariable replaces a
    // missing one with an empty text.
    if (std::strchr(name, '*') == nullptr) {
        WrappedString key(name);
        user->RemoveEnvironmentVariable(key.Get());
        return;
    }
    u32 i = 0;
    // The count is read again on each pass because removals shrink it, and the index stays put
    // after a removal because another entry may now sit there. With a1, a2, b and the pattern
    // "a*", index 0 is removed twice before b is passed over.
    while (i < user->GetEnvironmentVariableCount()) {
        if (user->GetEnvironmentVariableNameAt(i).MatchWildcard(name, 0, true)) {
            user->RemoveEnvironmentVariableAt(i);
        } else {
            ++i;
        }
    }
}

u32 ScriptAPIUser::GetEnvironmentVariableStatus(GamePlayer* user, const char* name) {
    const AIVariable* variable = user->FindEnvironmentVariable(WrappedString(name).Get());
    // An unknown variable reports 1, the same value getEnvironmentVariableStatus gives when there
    // is no local user.
    return variable != nullptr ? variable->status : 1u;
}

bool ScriptAPIUser::LoadEnvironment(const ScriptAPIArguments& args, GamePlayer* user, u32 nameIndex) {
    // SafeName returns null for a name it refuses, and the load is then not attempted.
    const char* name = args.SafeName(nameIndex);
    // The user keeps its environment name when the load is refused.
    return name != nullptr && user->LoadEnvironment(WrappedString(name).Get());
}

// [SECTION] identity and factors

i32 AIAPI::user::getSceneName(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_getSceneName, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = LocalUser(args);
    const Scene* scene = user != nullptr ? ReferencedScene(user) : nullptr;
    // An empty text stands for no user, no scene key and a key the game cannot resolve alike.
    out.EngineText(scene != nullptr ? scene->GetName() : String());
    return out.Done();
}

i32 AIAPI::user::isLocal(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_isLocal, argc, arguments);
    ScriptAPIResults out(results);
    // Has to use AnyUser: LocalUser would report a remote user as a bad argument, although false
    // is the proper answer for one.
    const GamePlayer* user = AnyUser(args);
    out.Boolean(user != nullptr && user->IsLocal());
    return out.Done();
}

i32 AIAPI::user::getID(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_getID, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = AnyUser(args);
    // 0 is the answer for an invalid handle. Remote users are accepted, so a script can identify
    // them.
    out.Unsigned(user != nullptr ? user->GetID() : 0);
    return out.Done();
}

i32 AIAPI::user::setReferencedObject(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::user_setReferencedObject, argc, arguments);
    GamePlayer* user = AnyUser(args);
    if (user == nullptr) {
        return 0;
    }
    // nil or an invalid handle clears the reference.
    Object* object = args.IsNil(1) ? nullptr : args.ObjectOf<Object>(1, AIModelManager::kHandleObject);
    // Open to remote users as well, like the factor functions below and unlike most of this
    // family.
    user->SetReferencedObject(object);
    return 0;
}

i32 AIAPI::user::getReferencedObject(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_getReferencedObject, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = AnyUser(args);
    // With no user or no reference a null object is passed to the handle result, so both cases
    // look the same to the script.
    out.Handle(AIModelManager::kHandleObject, user != nullptr ? user->GetReferencedObject() : nullptr);
    return out.Done();
}

i32 AIAPI::user::setFactorA(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::user_setFactorA, argc, arguments);
    GamePlayer* user = AnyUser(args);
    float value = 0.0f;
    // A number that is missing or not finite fails FiniteNumber, and the old factor stays in
    // place.
    if (user != nullptr && args.FiniteNumber(1, &value)) {
        user->SetFactorA(value);
    }
    return 0;
}

i32 AIAPI::user::getFactorA(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_getFactorA, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = AnyUser(args);
    out.Number(user != nullptr ? user->GetFactorA() : 0.0f);
    return out.Done();
}

i32 AIAPI::user::setFactorB(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::user_setFactorB, argc, arguments);
    GamePlayer* user = AnyUser(args);
    float value = 0.0f;
    // Same rule as for factor A: without a finite number nothing changes.
    if (user != nullptr && args.FiniteNumber(1, &value)) {
        user->SetFactorB(value);
    }
    return 0;
}

i32 AIAPI::user::getFactorB(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_getFactorB, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = AnyUser(args);
    out.Number(user != nullptr ? user->GetFactorB() : 0.0f);
    return out.Done();
}

i32 AIAPI::user::setCustomValue(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::user_setCustomValue, argc, arguments);
    // Custom values are for local users, both here and in the getter, whereas the two factors also
    // work on remote ones.
    GamePlayer* user = LocalUser(args);
    if (user != nullptr) {
        user->SetCustomValue(args.Number(1));
    }
    return 0;
}

i32 AIAPI::user::getCustomValue(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_getCustomValue, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = LocalUser(args);
    out.Number(user != nullptr ? user->GetCustomValue() : 0.0f);
    return out.Done();
}

// [SECTION] rendering

i32 AIAPI::user::setViewport(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_setViewport, argc, arguments);
    ScriptAPIResults out(results);
    GamePlayer* user = LocalUser(args);
    float viewport[4] = {};
    bool ok = user != nullptr;
    // Collects the four values from arguments 1 to 4 before any is applied, so one bad value
    // leaves the whole old viewport in force. The loop stops at the first failure.
    for (u32 i = 0; ok && i < 4; ++i) {
        ok = args.FiniteNumber(1 + i, &viewport[i]);
    }
    // The last two values must not be negative, though zero is allowed. Array index 2 is argument
    // 3, because argument 0 is the user. If both are negative, argument 3 is the one reported.
    if (ok && (viewport[2] < 0.0f || viewport[3] < 0.0f)) {
        args.Report(viewport[2] < 0.0f ? 3 : 4, BadArgument::kOutOfRange);
        ok = false;
    }
    if (ok) {
        user->SetViewport(viewport);
    }
    out.Boolean(ok);
    return out.Done();
}

i32 AIAPI::user::getViewport(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_getViewport, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = LocalUser(args);
    // Writes four results even without a user, as zeros, so a script that assigns four variables
    // gets a number in each.
    for (u32 i = 0; i < 4; ++i) {
        out.Number(user != nullptr ? user->viewport[i] : 0.0f);
    }
    return out.Done();
}

i32 AIAPI::user::setBufferClearMode(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::user_setBufferClearMode, argc, arguments);
    GamePlayer* user = LocalUser(args);
    if (user != nullptr) {
        // Byte keeps the low 8 bits, as it does for the rendering priority below.
        user->SetBufferClearMode(args.Byte(1));
    }
    return 0;
}

i32 AIAPI::user::getBufferClearMode(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_getBufferClearMode, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = LocalUser(args);
    out.Unsigned(user != nullptr ? user->bufferClearMode : 0u);
    return out.Done();
}

i32 AIAPI::user::setRenderingEnabled(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::user_setRenderingEnabled, argc, arguments);
    GamePlayer* user = LocalUser(args);
    if (user != nullptr) {
        user->SetRenderingEnabled(args.Boolean(1));
    }
    return 0;
}

i32 AIAPI::user::isRenderingEnabled(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_isRenderingEnabled, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = LocalUser(args);
    // An invalid or remote user reads as not rendering, so false does not prove that rendering was
    // switched off.
    out.Boolean(user != nullptr && (user->flags & GamePlayer::kFlagShown) != 0);
    return out.Done();
}

i32 AIAPI::user::setRenderingPriority(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::user_setRenderingPriority, argc, arguments);
    GamePlayer* user = LocalUser(args);
    if (user != nullptr) {
        // Low 8 bits of the integer: 300 gives 44, -1 gives 0.
        user->SetRenderingPriority(args.Byte(1));
    }
    return 0;
}

i32 AIAPI::user::getRenderingPriority(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_getRenderingPriority, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = LocalUser(args);
    out.Unsigned(user != nullptr ? user->GetRenderingPriority() : 0u);
    return out.Done();
}

// [SECTION] cameras and scenes

i32 AIAPI::user::getActiveCamera(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_getActiveCamera, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = LocalUser(args);
    // May return a camera that setActiveCamera did not set, since GetViewCamera falls back to the
    // user's own camera object.
    out.Handle(AIModelManager::kHandleObject, user != nullptr ? ScriptAPIUser::GetViewCamera(user) : nullptr);
    return out.Done();
}

i32 AIAPI::user::setActiveCamera(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_setActiveCamera, argc, arguments);
    ScriptAPIResults out(results);
    GamePlayer* user = LocalUser(args);
    // The camera argument is not looked at when the user is bad, so a single bad argument is
    // reported.
    Object* camera = user != nullptr ? args.ObjectOf<Object>(1, AIModelManager::kHandleObject) : nullptr;
    // False covers a bad user, a bad handle and an object without the camera attribute. In these
    // cases the current camera stays, so passing nil does not reset it.
    const bool ok = ScriptAPIUser::IsCamera(camera);
    if (ok) {
        user->SetActiveCamera(camera);
    }
    out.Boolean(ok);
    return out.Done();
}

i32 AIAPI::user::getScene(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_getScene, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = LocalUser(args);
    // Goes through the scene key, like getSceneName, so both functions speak of the same scene.
    out.Handle(AIModelManager::kHandleScene, user != nullptr ? ReferencedScene(user) : nullptr);
    return out.Done();
}

i32 AIAPI::user::getScenePreloadingProgress(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_getScenePreloadingProgress, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = LocalUser(args);
    // Without a local user the result is -1, which a script can tell apart from a progress of 0.
    out.Number(user != nullptr ? user->GetScenePreloadingProgress() : -1.0f);
    return out.Done();
}

i32 AIAPI::user::setScene(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_setScene, argc, arguments);
    ScriptAPIResults out(results);
    // AnyUser is used because a remote user is valid here: the call changes nothing for one and
    // just returns its scene.
    GamePlayer* user = AnyUser(args);
    if (user == nullptr) {
        out.Nil();
        return out.Done();
    }
    // A remote user's scene is the peer's to change. The empty name finds
    // no scene and so leaves the user in none.
    const char* text = user->IsLocal() ? args.Text(1) : nullptr;
    // Reads as three cases: an empty text is used as it stands, another text from a local user has
    // to pass SafeName, and a remote user gets null. A null name skips the switch, so a refused
    // name leaves the current scene alone.
    const char* name = text != nullptr && text[0] == '\0' ? text : user->IsLocal() ? args.SafeName(1) : nullptr;
    if (name != nullptr) {
        // The terrain folder counts only as the third of exactly three.
        const char* folder = args.GetCount() == 3 ? args.SafeName(2) : nullptr;
        // The result is not needed, because the handle written below shows where the user ended
        // up.
        ScriptAPIUser::SwitchScene(user, name, folder, false);
    }
    // A local user's scene is read directly, so it reflects a switch made just above, including
    // one that failed. A remote user's is looked up by its key.
    out.Handle(AIModelManager::kHandleScene, user->IsLocal() ? user->GetScene() : ReferencedScene(user));
    return out.Done();
}

i32 AIAPI::user::preloadScene(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_preloadScene, argc, arguments);
    ScriptAPIResults out(results);
    GamePlayer* user = LocalUser(args);
    // The scene name is argument 1, which puts the optional table at 2 and the speed at 3.
    const bool ok = user != nullptr && ScriptAPIUser::PreloadScene(args, user, 1, "Preloading scene: ");
    out.Boolean(ok);
    return out.Done();
}

// [SECTION] AI models

i32 AIAPI::user::getAIModelCount(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_getAIModelCount, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = LocalUser(args);
    const AIController* controller = user != nullptr ? user->GetAIController() : nullptr;
    // A user without an AI controller counts as having no models.
    out.Unsigned(controller != nullptr ? controller->GetInstanceCount() : 0u);
    return out.Done();
}

i32 AIAPI::user::getAIModelNameAt(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_getAIModelNameAt, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = LocalUser(args);
    const AIController* controller = user != nullptr ? user->GetAIController() : nullptr;
    const u32 index = args.Unsigned(1);
    // The index is checked before GetInstanceAt, so one past the end gives an empty name. A slot
    // without an instance or model also gives an empty name.
    const AIModelInstance* instance =
        controller != nullptr && index < controller->GetInstanceCount() ? controller->GetInstanceAt(index) : nullptr;
    const AIModel* model = instance != nullptr ? instance->GetModel() : nullptr;
    // This is the name from GetName, the one removeAIModel compares. hasAIModel and the other
    // lookups through FindInstance go by the short name.
    out.EngineText(model != nullptr ? model->GetName() : String());
    return out.Done();
}

i32 AIAPI::user::hasAIModel(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_hasAIModel, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = LocalUser(args);
    out.Boolean(user != nullptr && FindInstance(user, args.Text(1)) != nullptr);
    return out.Done();
}

i32 AIAPI::user::hasAIEventHandler(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_hasAIEventHandler, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = LocalUser(args);
    const AIModelInstance* instance = user != nullptr ? FindInstance(user, args.Text(1)) : nullptr;
    bool has = false;
    if (instance != nullptr && instance->GetModel() != nullptr) {
        WrappedString handler(args.Text(2));
        // A negative index means the model has no such handler. An unknown model also ends in
        // false, so the script cannot tell the two apart.
        has = instance->GetModel()->FindHandlerIndex(handler.Get()) >= 0;
    }
    out.Boolean(has);
    return out.Done();
}

i32 AIAPI::user::getAIState(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_getAIState, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = LocalUser(args);
    out.Text(user != nullptr ? ScriptAPIUser::GetAIStateName(user, args.Text(1)) : "");
    return out.Done();
}

i32 AIAPI::user::sendEvent(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::user_sendEvent, argc, arguments);
    if (GamePlayer* user = AnyUser(args)) {
        // Remote users are accepted too, since the event is put in the game's queue and no handler
        // is run here.
        QueueUserEvent(args, user, 1, 0.0f, false);
    }
    return 0;
}

i32 AIAPI::user::postEvent(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::user_postEvent, argc, arguments);
    if (GamePlayer* user = AnyUser(args)) {
        // The delay takes argument 1, so the model name moves to 2, the handler to 3 and its
        // arguments start at 4.
        QueueUserEvent(args, user, 2, args.Number(1), true);
    }
    return 0;
}

i32 AIAPI::user::sendEventImmediate(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::user_sendEventImmediate, argc, arguments);
    // The handler is called directly, within this call, so the user must be local and must have an
    // instance to call. sendEvent has neither condition.
    GamePlayer* user = LocalUser(args);
    const char* model = user != nullptr ? args.Text(1) : nullptr;
    if (model == nullptr) {
        return 0;
    }
    // FindInstance compares short names, so a path in front is cut off: "pack/Main" becomes
    // "Main". The last slash counts.
    if (const char* slash = std::strrchr(model, '/')) {
        model = slash + 1;
    }
    AIModelInstance* instance = FindInstance(user, model);
    if (instance == nullptr) {
        return 0;
    }
    // Limits how deeply handlers may trigger one another, since each level runs inside the
    // previous one and holds its own argument array on the stack. From here on every path must
    // reach LeaveImmediateEvent, so a new early return belongs above this test.
    if (!ScriptAPI::EnterImmediateEvent()) {
        Log::Error(kLogScripting, "user.sendEventImmediate ( ) : too many nested immediate events");
        return 0;
    }
    AIVariable built[kMaxImmediateArguments];
    u32 count = 0;
    // Arguments 0 to 2 are the user, model and handler. The count goes up just when a value is
    // stored, so the array has no gaps: a rejected argument is logged and the next one takes its
    // place.
    for (u32 i = 3; i < args.GetCount() && count < kMaxImmediateArguments; ++i) {
        const OVXX::AIVariable& value = args.Get(i);
        AIVariable& into = built[count];
        switch (value.type) {
            case OVXX::AIVariable::kTypeString: {
                WrappedString text(value.ToString());
                into.SetString(text.Get());
                ++count;
                break;
            }
            case OVXX::AIVariable::kTypeNil:
                // nil is passed as an object value with no object, as in QueueUserEvent.
                into.SetObject(nullptr);
                ++count;
                break;
            case OVXX::AIVariable::kTypeNumber:
                into.SetNumber(value.GetNumber());
                ++count;
                break;
            case OVXX::AIVariable::kTypeBoolean:
                into.SetBoolean(value.GetBoolean());
                ++count;
                break;
            case OVXX::AIVariable::kTypeHandle:
                if (Object* object = EventObject(value)) {
                    into.SetObject(object);
                    ++count;
                } else {
                    Log::Error(
                        kLogScripting,
                        "user.sendEventImmediate ( ) : Unsupported handle argument type : only use object handles");
                }
                break;
            default:
                Log::Error(kLogScripting,
                           "user.sendEventImmediate ( ) : Unsupported argument : please contact support (because it "
                           "should be)");
                break;
        }
    }
    const char* handler = args.Text(2);
    // Runs to completion before the next line, so the array on the stack outlives its use. The
    // handler may call removeAIModel in turn, whose running-stack test keeps the instance alive
    // until it returns.
    instance->CallHandler(handler != nullptr ? handler : "", count, built);
    // The values own their texts; the handler only read them.
    for (u32 i = 0; i < count; ++i) {
        // Setting the type to nil is what frees a value's text. Entries from count on were not
        // filled and are left alone.
        built[i].SetType(AIVariable::kTypeNil);
    }
    ScriptAPI::LeaveImmediateEvent();
    return 0;
}

i32 AIAPI::user::addAIModel(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_addAIModel, argc, arguments);
    ScriptAPIResults out(results);
    GamePlayer* user = LocalUser(args);
    AIController* controller = user != nullptr ? user->GetAIController() : nullptr;
    // The name is not read without a controller, so a bad user does not lead to a second report
    // about the name.
    const char* name = controller != nullptr ? args.SafeName(1) : nullptr;
    ResourceFactory* factory = ResourceFactory::GetInstance();
    bool ok = false;
    if (name != nullptr && factory != nullptr) {
        // A bare name is looked up in the running model's package.
        const AIModelInstance* running = AIModelInstance::GetRunning();
        String resourceName;
        // Outside a running model there is no package to search, and null is passed in its place.
        AIModel::ResolveResourceName(resourceName, WrappedString(name).Get(),
                                     running != nullptr ? running->GetModel() : nullptr);
        if (Resource* resource = factory->GetResource(ResourceFactory::kTypeAIModel, resourceName)) {
            AIModel* model = static_cast<AIModel*>(resource);
            // A controller holds one instance per model through this path: adding a model that is
            // already there succeeds and creates no second one.
            if (controller->FindInstance(model) == nullptr) {
                ok = controller->AddModel(model) != nullptr;
            } else {
                ok = true;
            }
            // Gives back the reference GetResource returned. It sits after both branches so that
            // it also runs when AddModel fails or the model was already present.
            resource->Release();
        }
    }
    out.Boolean(ok);
    return out.Done();
}

// Matches the name from GetName exactly and stops at the first match. Returning right away also
// means the loop does not go on with an index that the removal has made stale. The name must not
// be null.
void ScriptAPIUser::RemoveAIModel(AIController* controller, const char* name) {
    for (u32 i = 0; i < controller->GetInstanceCount(); ++i) {
        const AIModelInstance* instance = controller->GetInstanceAt(i);
        const AIModel* model = instance != nullptr ? instance->GetModel() : nullptr;
        if (model != nullptr && SameText(model->GetName(), name)) {
            // An instance anywhere on the running stack would return into
            // freed memory.
            if (!AIModelInstance::IsOnRunningStack(instance)) {
                // Skipped without a message for an instance that is still running: a model cannot
                // remove itself from inside its own handler.
                controller->RemoveAt(i);
            }
            return;
        }
    }
}

i32 AIAPI::user::removeAIModel(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::user_removeAIModel, argc, arguments);
    GamePlayer* user = LocalUser(args);
    AIController* controller = user != nullptr ? user->GetAIController() : nullptr;
    const char* name = controller != nullptr ? args.Text(1) : nullptr;
    if (name == nullptr) {
        return 0;
    }
    ScriptAPIUser::RemoveAIModel(controller, name);
    return 0;
}

i32 AIAPI::user::getAIVariable(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_getAIVariable, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = LocalUser(args);
    // nil can mean no user, no such model, no such variable or a variable whose value is nil.
    // Tables, hash tables and documents come back as handles to the variable's own container.
    ScriptAPIUser::WriteAIVariable(
        out, user != nullptr ? ScriptAPIUser::FindAIVariable(user, args.Text(1), args.Text(2)) : nullptr);
    return out.Done();
}

i32 AIAPI::user::setAIVariable(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_setAIVariable, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = LocalUser(args);
    AIVariable* variable = user != nullptr ? ScriptAPIUser::FindAIVariable(user, args.Text(1), args.Text(2)) : nullptr;
    // The value is argument 3, after the user, model and variable names. True means it was stored,
    // or was already the variable's own container. A missing variable or a value that does not fit
    // its type gives false.
    out.Boolean(variable != nullptr && ScriptAPIUser::StoreAIVariable(variable, args.Get(3)));
    return out.Done();
}

// [SECTION] environment

i32 AIAPI::user::clearEnvironment(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_clearEnvironment, argc, arguments);
    ScriptAPIResults out(results);
    GamePlayer* user = LocalUser(args);
    if (user != nullptr) {
        user->ClearEnvironment();
    }
    // Reports that there was a user to clear, not whether anything was removed.
    out.Boolean(user != nullptr);
    return out.Done();
}

i32 AIAPI::user::saveEnvironment(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_saveEnvironment, argc, arguments);
    ScriptAPIResults out(results);
    GamePlayer* user = LocalUser(args);
    // The optional flag changes nothing.
    out.Boolean(user != nullptr && user->SaveEnvironment());
    return out.Done();
}

i32 AIAPI::user::loadEnvironment(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_loadEnvironment, argc, arguments);
    ScriptAPIResults out(results);
    GamePlayer* user = LocalUser(args);
    // The environment name is argument 1, and a name that SafeName refuses gives false without a
    // load being tried.
    out.Boolean(user != nullptr && ScriptAPIUser::LoadEnvironment(args, user, 1));
    return out.Done();
}

i32 AIAPI::user::getEnvironmentStatus(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_getEnvironmentStatus, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = LocalUser(args);
    // 1 is also what GetEnvironmentVariableStatus gives for an unknown variable, so it serves as
    // the default for both status functions.
    out.Signed(user != nullptr ? user->GetEnvironmentStatus() : 1);
    return out.Done();
}

i32 AIAPI::user::getSaveEnvironmentResult(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_getSaveEnvironmentResult, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = LocalUser(args);
    // Without a local user the result is 0, as in getLoadEnvironmentResult, while the status
    // function uses 1.
    out.Signed(user != nullptr ? user->GetEnvironmentSaveResult() : 0);
    return out.Done();
}

i32 AIAPI::user::getLoadEnvironmentResult(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_getLoadEnvironmentResult, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = LocalUser(args);
    out.Signed(user != nullptr ? user->GetEnvironmentLoadResult() : 0);
    return out.Done();
}

i32 AIAPI::user::setEnvironmentName(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_setEnvironmentName, argc, arguments);
    ScriptAPIResults out(results);
    GamePlayer* user = LocalUser(args);
    bool ok = false;
    if (user != nullptr) {
        // Saves and loads refuse an unsafe name, so it may be stored.
        WrappedString name(args.Text(1));
        user->SetEnvironmentName(name.Get());
        ok = true;
    }
    out.Boolean(ok);
    return out.Done();
}

i32 AIAPI::user::getEnvironmentName(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_getEnvironmentName, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = LocalUser(args);
    out.EngineText(user != nullptr ? user->GetEnvironmentName() : String());
    return out.Done();
}

i32 AIAPI::user::setEnvironmentTitle(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_setEnvironmentTitle, argc, arguments);
    ScriptAPIResults out(results);
    GamePlayer* user = LocalUser(args);
    if (user != nullptr) {
        WrappedString title(args.Text(1));
        user->SetEnvironmentTitle(title.Get());
    }
    // True means there was a local user to take the title.
    out.Boolean(user != nullptr);
    return out.Done();
}

i32 AIAPI::user::getEnvironmentTitle(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_getEnvironmentTitle, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = LocalUser(args);
    out.EngineText(user != nullptr ? user->GetEnvironmentTitle() : String());
    return out.Done();
}

i32 AIAPI::user::setEnvironmentDescription(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_setEnvironmentDescription, argc, arguments);
    ScriptAPIResults out(results);
    GamePlayer* user = LocalUser(args);
    if (user != nullptr) {
        WrappedString text(args.Text(1));
        user->SetEnvironmentDescription(text.Get());
    }
    out.Boolean(user != nullptr);
    return out.Done();
}

i32 AIAPI::user::getEnvironmentDescription(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_getEnvironmentDescription, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = LocalUser(args);
    out.EngineText(user != nullptr ? user->GetEnvironmentDescription() : String());
    return out.Done();
}

i32 AIAPI::user::getEnvironmentVariableCount(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_getEnvironmentVariableCount, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = LocalUser(args);
    out.Unsigned(user != nullptr ? user->GetEnvironmentVariableCount() : 0u);
    return out.Done();
}

i32 AIAPI::user::getEnvironmentVariableNameAt(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_getEnvironmentVariableNameAt, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = LocalUser(args);
    const u32 index = args.Unsigned(1);
    // An index at or past the count gives an empty name, as does a bad user. Unsetting a variable
    // can change the entry at a given index, so a script should not keep an index across such a
    // call.
    if (user != nullptr && index < user->GetEnvironmentVariableCount()) {
        out.EngineText(user->GetEnvironmentVariableNameAt(index));
    } else {
        out.Text("");
    }
    return out.Done();
}

i32 AIAPI::user::setEnvironmentVariable(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_setEnvironmentVariable, argc, arguments);
    ScriptAPIResults out(results);
    GamePlayer* user = LocalUser(args);
    // The user is tested first because the helper uses it unchecked. A nil or handle value gives
    // false and logs the warning passed here.
    out.Boolean(user != nullptr &&
                ScriptAPIUser::SetEnvironmentVariable(user, args.Text(1), args.Get(2),
                                                      "user.setEnvironmentVariable : invalid variable type."));
    return out.Done();
}

i32 AIAPI::user::getEnvironmentVariable(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_getEnvironmentVariable, argc, arguments);
    ScriptAPIResults out(results);
    GamePlayer* user = LocalUser(args);
    // nil covers a bad user, an unknown name and a variable holding a type the helper does not
    // write.
    ScriptAPIUser::WriteEnvironmentVariable(out, user, args.Text(1));
    return out.Done();
}

i32 AIAPI::user::unsetEnvironmentVariable(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_unsetEnvironmentVariable, argc, arguments);
    ScriptAPIResults out(results);
    GamePlayer* user = LocalUser(args);
    if (user != nullptr) {
        // The helper searches the text for a star and needs a real string, so a missing argument
        // becomes an empty one.
        const char* name = args.Text(1);
        ScriptAPIUser::UnsetEnvironmentVariables(user, name != nullptr ? name : "");
    }
    // True even if no variable matched; it says that the user was valid.
    out.Boolean(user != nullptr);
    return out.Done();
}

i32 AIAPI::user::saveEnvironmentVariable(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_saveEnvironmentVariable, argc, arguments);
    ScriptAPIResults out(results);
    GamePlayer* user = LocalUser(args);
    bool ok = false;
    if (user != nullptr) {
        WrappedString pattern(args.Text(1));
        // The argument goes to the user unexamined, and any nonzero answer becomes true.
        ok = user->SaveEnvironmentVariables(pattern.Get()) != 0;
    }
    out.Boolean(ok);
    return out.Done();
}

i32 AIAPI::user::loadEnvironmentVariable(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_loadEnvironmentVariable, argc, arguments);
    ScriptAPIResults out(results);
    GamePlayer* user = LocalUser(args);
    bool ok = false;
    if (user != nullptr) {
        WrappedString pattern(args.Text(1));
        // Mirrors saveEnvironmentVariable: a zero answer from the user becomes false, and so does
        // a missing local user.
        ok = user->LoadEnvironmentVariables(pattern.Get()) != 0;
    }
    out.Boolean(ok);
    return out.Done();
}

i32 AIAPI::user::getEnvironmentVariableStatus(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::user_getEnvironmentVariableStatus, argc, arguments);
    ScriptAPIResults out(results);
    GamePlayer* user = LocalUser(args);
    // The 1 for a bad user is the same as for an unknown variable, so a script sees no difference
    // between the two.
    out.Unsigned(user != nullptr ? ScriptAPIUser::GetEnvironmentVariableStatus(user, args.Text(1)) : 1u);
    return out.Done();
}
