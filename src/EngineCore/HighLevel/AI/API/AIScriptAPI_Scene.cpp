// The scene family, part one: users, objects, tags, runtime objects and
// events to every object or user of a scene.
//
// Sections: helpers; users and objects; tags; runtime objects; events.

#include <cmath>
#include <cstring>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/API/ScriptAPIArguments.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"

using ScriptAPI::BadArgument;
using ScriptAPI::Slot;

namespace {

// [SECTION] helpers

constexpr u32 kLogScripting = 5;
// Kinds passed with each post to the message queue: 1 goes with an object target, 17 with a player
// target, and 34 with the scene's ID.
constexpr u8 kMessageObjectEvent = 1;
constexpr u8 kMessageUserEvent = 17;
constexpr u8 kMessageSceneEvent = 34;
// Kind set of the objects with an AI controller.
constexpr u32 kKindSetAI = 10;

// The C++ type and the handle kind are given separately, so the two must be kept in step. Callers
// test the result for null before using it.
Scene* SceneArgument(const ScriptAPIArguments& args, u32 index) {
    return args.ObjectOf<Scene>(index, AIModelManager::kHandleScene);
}

Object* ObjectArgument(const ScriptAPIArguments& args, u32 index) {
    return args.ObjectOf<Object>(index, AIModelManager::kHandleObject);
}

// Null both when there is no kernel and when the kernel has no current game, so callers need only
// one test.
Game* CurrentGame() {
    return Kernel::GetInstance() != nullptr ? Kernel::GetInstance()->GetCurrentGame() : nullptr;
}

// Passes a missing game on as a null queue, which lets the event functions give up after a single
// check.
AIMessageQueue* CurrentQueue() {
    Game* game = CurrentGame();
    return game != nullptr ? game->GetAIMessageQueue() : nullptr;
}

}  // namespace

// [SECTION] users and objects

i32 AIAPI::scene::getName(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::scene_getName, argc, arguments);
    ScriptAPIResults out(results);
    const Scene* scene = SceneArgument(args, 0);
    if (scene != nullptr) {
        out.EngineText(scene->GetName());
    } else {
        // A result is written on this path too, so a script that gives a bad scene gets empty
        // text.
        out.Text("");
    }
    return out.Done();
}

i32 AIAPI::scene::getUserCount(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::scene_getUserCount, argc, arguments);
    ScriptAPIResults out(results);
    const Scene* scene = SceneArgument(args, 0);
    out.Unsigned(scene != nullptr ? scene->GetUserIDCount() : 0);
    return out.Done();
}

// The scene keeps only user IDs, so the player takes two steps: index to ID in the scene, then ID
// to player in the game. The index runs from 0 to getUserCount minus 1. With 3 users, index 2 is
// the last one and index 3 gives a handle made from null.
i32 AIAPI::scene::getUserAt(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::scene_getUserAt, argc, arguments);
    ScriptAPIResults out(results);
    const Scene* scene = SceneArgument(args, 0);
    const u32 index = args.Unsigned(1);
    const Game* game = CurrentGame();
    GamePlayer* user = nullptr;
    if (scene != nullptr && game != nullptr && index < scene->GetUserIDCount()) {
        user = game->GetPlayer(scene->GetUserIDAt(index));
    }
    out.Handle(AIModelManager::kHandleUser, user);
    return out.Done();
}

i32 AIAPI::scene::getObjectCount(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::scene_getObjectCount, argc, arguments);
    ScriptAPIResults out(results);
    const Scene* scene = SceneArgument(args, 0);
    out.Unsigned(scene != nullptr ? scene->GetObjectCount() : 0);
    return out.Done();
}

i32 AIAPI::scene::getObjectAt(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::scene_getObjectAt, argc, arguments);
    ScriptAPIResults out(results);
    const Scene* scene = SceneArgument(args, 0);
    // The index goes to the scene as it came; unlike getUserAt, there is no range check at this
    // level.
    out.Handle(AIModelManager::kHandleObject, scene != nullptr ? scene->GetObjectAt(args.Unsigned(1)) : nullptr);
    return out.Done();
}

// [SECTION] tags

i32 AIAPI::scene::getTaggedObjectCount(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::scene_getTaggedObjectCount, argc, arguments);
    ScriptAPIResults out(results);
    const Scene* scene = SceneArgument(args, 0);
    out.Unsigned(scene != nullptr ? scene->GetTagCount() : 0);
    return out.Done();
}

i32 AIAPI::scene::getTaggedObjectAt(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::scene_getTaggedObjectAt, argc, arguments);
    ScriptAPIResults out(results);
    const Scene* scene = SceneArgument(args, 0);
    out.Handle(AIModelManager::kHandleObject, scene != nullptr ? scene->GetTaggedObjectAt(args.Unsigned(1)) : nullptr);
    return out.Done();
}

i32 AIAPI::scene::getTaggedObjectTagAt(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::scene_getTaggedObjectTagAt, argc, arguments);
    ScriptAPIResults out(results);
    const Scene* scene = SceneArgument(args, 0);
    const u32 index = args.Unsigned(1);
    // The range is checked before the tag is read, so an index at or past the tag count answers
    // with empty text.
    if (scene != nullptr && index < scene->GetTagCount()) {
        out.EngineText(scene->GetTagAt(index));
    } else {
        out.Text("");
    }
    return out.Done();
}

i32 AIAPI::scene::getTaggedObject(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::scene_getTaggedObject, argc, arguments);
    ScriptAPIResults out(results);
    const Scene* scene = SceneArgument(args, 0);
    const char* tag = args.Text(1);
    Object* object = nullptr;
    // A missing or empty tag is never looked up and gives the same null result as a missing scene.
    if (scene != nullptr && tag != nullptr && tag[0] != '\0') {
        // The wrapper is a temporary that lasts until the end of this statement, which covers the
        // whole lookup.
        object = scene->GetTaggedObject(WrappedString(tag).Get());
    }
    out.Handle(AIModelManager::kHandleObject, object);
    return out.Done();
}

i32 AIAPI::scene::getObjectTag(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::scene_getObjectTag, argc, arguments);
    ScriptAPIResults out(results);
    const Scene* scene = SceneArgument(args, 0);
    const Object* object = scene != nullptr ? ObjectArgument(args, 1) : nullptr;
    // The object must lie in the scene that was asked. A valid object from another scene gets
    // empty text, just like an untagged one.
    const String* tag = object != nullptr && object->GetScene() == scene ? scene->GetObjectTag(object) : nullptr;
    if (tag != nullptr) {
        out.EngineText(*tag);
    } else {
        out.Text("");
    }
    return out.Done();
}

namespace {

// Drops the object's tag in the scene, if it has one.
void RemoveObjectTag(Scene* scene, const Object* object) {
    const String* tag = scene != nullptr ? scene->GetObjectTag(object) : nullptr;
    if (tag != nullptr) {
        // The table owns the text it is asked to drop.
        String copy;
        copy.Set(*tag);
        scene->RemoveTag(copy);
    }
}

}  // namespace

// Sets or clears a tag, depending on the third argument. The boolean result is false when the
// scene or object is missing or when the object lies in another scene; otherwise it tells how the
// change went.
i32 AIAPI::scene::setObjectTag(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::scene_setObjectTag, argc, arguments);
    ScriptAPIResults out(results);
    Scene* scene = SceneArgument(args, 0);
    const Object* object = scene != nullptr ? ObjectArgument(args, 1) : nullptr;
    bool ok = false;
    if (object != nullptr && object->GetScene() == scene) {
        const char* tag = args.Text(2);
        if (tag == nullptr || tag[0] == '\0') {
            RemoveObjectTag(scene, object);
            // Clearing counts as success even if the object had no tag to begin with.
            ok = true;
        } else {
            // The tag is bound to the object's ID, not to its pointer.
            ok = scene->SetObjectTag(WrappedString(tag).Get(), object->GetID());
        }
    }
    out.Boolean(ok);
    return out.Done();
}

// [SECTION] runtime objects

i32 AIAPI::scene::createRuntimeObject(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::scene_createRuntimeObject, argc, arguments);
    ScriptAPIResults out(results);
    Scene* scene = SceneArgument(args, 0);
    Game* game = scene != nullptr ? CurrentGame() : nullptr;
    if (game == nullptr) {
        // Without a scene or a game the result is nil at once. Later failures go through Handle
        // with a null object instead.
        out.Nil();
        return out.Done();
    }
    const char* name = args.Text(1);
    Object* object = nullptr;
    if (name == nullptr || name[0] == '\0') {
        // This is the same flag that destroyRuntimeObject looks for in an object's ID before it
        // will destroy it.
        object = game->CreateRuntimeObject(nullptr, Game::kRuntimeIdFlag);
        // Only the object without a model has its visible flag set here; the branch with a model
        // leaves the flag alone.
        if (object != nullptr) {
            object->SetStateFlag(Object::kStateVisible, true);
        }
    } else {
        // A bare name lies in the running model's package folders.
        const AIModelInstance* running = AIModelInstance::GetRunning();
        String resolved;
        // When no model instance is running, the name is resolved with a null model.
        AIModel::ResolveResourceName(resolved, WrappedString(name).Get(),
                                     running != nullptr ? running->GetModel() : nullptr);
        ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
        ObjectModel* model = models != nullptr ? models->GetModel(resolved) : nullptr;
        if (model != nullptr) {
            object = game->CreateRuntimeObject(model, Game::kRuntimeIdFlag);
            // Gives back the reference obtained from the factory, whether or not the object could
            // be created.
            model->Release();
        }
    }
    if (object != nullptr) {
        scene->AddObject(object);
    }
    out.Handle(AIModelManager::kHandleObject, object);
    return out.Done();
}

// Works in a fixed order: drop the tag, detach from the parent, then destroy. The first two steps
// need the object alive, so the destroy call must stay last.
i32 AIAPI::scene::destroyRuntimeObject(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::scene_destroyRuntimeObject, argc, arguments);
    const Scene* scene = SceneArgument(args, 0);
    Object* object = scene != nullptr ? ObjectArgument(args, 1) : nullptr;
    Game* game = CurrentGame();
    // Objects whose ID lacks the runtime flag are refused, so a script can't use this call to
    // destroy other objects.
    if (object == nullptr || game == nullptr || (object->GetID() & Game::kRuntimeIdFlag) == 0) {
        return 0;
    }
    // The tag goes from the scene the object lies in, whichever scene
    // handle was given.
    RemoveObjectTag(object->GetScene(), object);
    if ((object->GetStateFlags() & Object::kStateHasParent) != 0 && object->GetParent() != nullptr) {
        Object* parent = object->GetParent();
        // Holds the parent through the detaching, so that it and its group can still be used if
        // removing the child drops a reference.
        parent->AddRef();
        if (ObjectGroupAttributes* group = parent->GetGroupAttributes()) {
            group->RemoveChild(object, true);
            // A group without children is not kept. A parent with two children keeps its group
            // after the first is destroyed (count 1) and loses it after the second (count 0).
            if (group->GetChildCount() == 0) {
                parent->DestroyGroupAttributes();
            }
        }
        parent->Release();
    }
    game->DestroyRuntimeObject(object->GetID(), true, true);
    return 0;
}

// Makes an empty runtime object first and then fills it from the source. The copy joins the scene
// given as first argument, even if the source lies in another one.
i32 AIAPI::scene::duplicateRuntimeObject(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::scene_duplicateRuntimeObject, argc, arguments);
    ScriptAPIResults out(results);
    Scene* scene = SceneArgument(args, 0);
    Object* source = scene != nullptr ? ObjectArgument(args, 1) : nullptr;
    Game* game = CurrentGame();
    Object* merged = source != nullptr && game != nullptr ? game->CreateRuntimeObject(nullptr, Game::kRuntimeIdFlag)
                                                          : nullptr;
    if (merged != nullptr) {
        if (source->BuildMergedCopy(merged, String(), true)) {
            scene->AddObject(merged);
        } else {
            // The copy has not been added to the scene yet, so destroying it in the game is
            // enough. The pointer is then cleared so that the script never gets a handle to it.
            game->DestroyRuntimeObject(merged->GetID(), false, true);
            merged = nullptr;
        }
    }
    out.Handle(AIModelManager::kHandleObject, merged);
    return out.Done();
}

// [SECTION] events

namespace {

// Name match: same length and bytes.
bool SameName(const String& name, const char* text) {
    const size_t length = std::strlen(text);
    return name.GetTextLength() == length && std::memcmp(name.GetText(), text, length) == 0;
}

// Arguments from position 3 on, by type; unsupported ones are dropped
// with a warning.
void PushEventArguments(const ScriptAPIArguments& args, AIMessageQueue* queue) {
    for (u32 i = 3; i < args.GetCount(); ++i) {
        const OVXX::AIVariable& value = args.Get(i);
        switch (value.type) {
            case OVXX::AIVariable::kTypeNil:
                // Nil still takes a place, as a null object, so the arguments after it keep their
                // positions.
                queue->PushObjectArgument(nullptr);
                break;
            case OVXX::AIVariable::kTypeNumber:
                queue->PushNumberArgument(value.GetNumber());
                break;
            case OVXX::AIVariable::kTypeString:
                queue->PushStringArgument(value.ToString());
                break;
            case OVXX::AIVariable::kTypeBoolean:
                queue->PushBooleanArgument(value.GetBoolean() ? 1 : 0);
                break;
            case OVXX::AIVariable::kTypeHandle: {
                // Only plain handles that name a live object.
                const AIModelManager* manager = value.text == nullptr ? AIModelManager::GetCurrent() : nullptr;
                const HandleEntry* entry = manager != nullptr ? manager->ResolveHandle(value) : nullptr;
                if (entry != nullptr && entry->object != nullptr &&
                    (entry->kind & AIModelManager::kHandleKindMask) == AIModelManager::kHandleObject) {
                    queue->PushObjectArgument(static_cast<const Object*>(entry->object));
                } else {
                    Log::Warning(kLogScripting, "Unsupported handle argument type : only use object handles");
                }
                break;
            }
            default:
                Log::Warning(kLogScripting, "Unsupported argument : please contact support (because it should be)");
                break;
        }
    }
}

}  // namespace

// Goes through the scene's objects with AI and posts one message for each matching model instance,
// so an object with several matching models gets several messages.
i32 AIAPI::scene::sendEventToAllObjects(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::scene_sendEventToAllObjects, argc, arguments);
    const Scene* scene = SceneArgument(args, 0);
    AIMessageQueue* queue = scene != nullptr ? CurrentQueue() : nullptr;
    const char* modelName = args.Text(1);
    if (queue == nullptr || modelName == nullptr) {
        return 0;
    }
    const char* event = args.Text(2);
    // Only the exact text "*" selects all models; a longer text that starts with a star is
    // compared as an ordinary name.
    const bool any = modelName[0] == '*' && modelName[1] == '\0';
    WrappedString eventName(event);
    const SceneObjectList& objects = scene->GetKindSet(kKindSetAI);
    for (u32 i = 0; i < objects.GetCount(); ++i) {
        Object* object = objects[i];
        const AIController* controller = object != nullptr ? object->GetAIController() : nullptr;
        for (u32 k = 0; controller != nullptr && k < controller->GetInstanceCount(); ++k) {
            const AIModelInstance* instance = controller->GetInstanceAt(k);
            const AIModel* model = instance != nullptr ? instance->GetModel() : nullptr;
            if (model == nullptr) {
                continue;
            }
            // The two modes filter differently. With "*", only models that have a handler for the
            // event are kept, and a null event matches none. With a name, the name alone decides
            // and the handler is not checked. If an object has models A and B and only B handles
            // the event, "*" posts to B, while "A" still posts to A.
            if (any ? (event == nullptr || model->FindHandlerIndex(eventName.Get()) < 0)
                    : !SameName(model->GetName(), modelName)) {
                continue;
            }
            queue->PushStringArgument(event);
            PushEventArguments(args, queue);
            // Uses the model's own name, since in "*" mode the script's argument names no model.
            queue->PostMessage(object, model->GetName().GetText(), kMessageObjectEvent);
        }
    }
    return 0;
}

// Posts once for the scene itself and then once for each user in it. The model name is passed on
// unfiltered, so a "*" gets no special treatment here.
i32 AIAPI::scene::sendEventToAllUsers(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::scene_sendEventToAllUsers, argc, arguments);
    const Scene* scene = SceneArgument(args, 0);
    AIMessageQueue* queue = scene != nullptr ? CurrentQueue() : nullptr;
    Game* game = CurrentGame();
    const char* modelName = args.Text(1);
    if (queue == nullptr || game == nullptr || modelName == nullptr) {
        return 0;
    }
    const char* event = args.Text(2);
    queue->PushStringArgument(event);
    PushEventArguments(args, queue);
    queue->PostMessageToIds(kMessageSceneEvent, scene->GetID(), 0, modelName);
    for (u32 i = 0; i < game->GetUserCount(); ++i) {
        GamePlayer* user = game->GetUserAt(i);
        // The loop covers the whole game, so users outside this scene are skipped. With 4 users in
        // the game and 2 in the scene, 3 messages are posted: one for the scene and two for users.
        if (user == nullptr || !scene->HasUserID(user->GetID())) {
            continue;
        }
        // The scene message had its own set of arguments, so the event name and the rest are
        // pushed again for each user.
        queue->PushStringArgument(event);
        PushEventArguments(args, queue);
        queue->PostMessage(user, modelName, kMessageUserEvent);
    }
    return 0;
}

