// The scene family, part one: users, objects, tags, runtime objects,
// events to every object or user of a scene, and ray casts.
//
// Sections: helpers; users and objects; tags; runtime objects; events;
// ray casts.

#include <cmath>
#include <cstring>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Dynamics/SceneDynamicsManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Math/Segment.h"

using ScriptAPI::BadArgument;
using ScriptAPI::Slot;

namespace {

// [SECTION] helpers

constexpr u32 kLogScripting = 5;
// The two event kinds for a single receiver go with PostMessage; the scene kind goes with
// PostMessageToIds, which addresses by ID. sendEventToAllUsers uses both ways,
// sendEventToAllObjects only the first.
constexpr u8 kMessageObjectEvent = 1;
constexpr u8 kMessageUserEvent = 17;
constexpr u8 kMessageSceneEvent = 34;
// Kind set of the objects with an AI controller.
constexpr u32 kKindSetAI = 10;

// The template type and the handle kind form a pair and have to be changed together. The result is
// null when the argument gives no scene, and each caller tests for that before it uses the scene.
Scene* SceneArgument(const ScriptAPIArguments& args, u32 index) {
    return args.ObjectOf<Scene>(index, AIModelManager::kHandleScene);
}

// The callers read this argument only after the scene argument has resolved, so a bad scene handle
// ends the call before the object handle is looked at.
Object* ObjectArgument(const ScriptAPIArguments& args, u32 index) {
    return args.ObjectOf<Object>(index, AIModelManager::kHandleObject);
}

// Null both before the kernel exists and while no game is loaded, so callers need one test for the
// two cases.
Game* CurrentGame() {
    return Kernel::GetInstance() != nullptr ? Kernel::GetInstance()->GetCurrentGame() : nullptr;
}

// The queue belongs to the game: without a current game there is nowhere to post, and the event
// functions return without doing anything.
AIMessageQueue* CurrentQueue() {
    Game* game = CurrentGame();
    return game != nullptr ? game->GetAIMessageQueue() : nullptr;
}

}  // namespace

// [SECTION] users and objects

i32 AIAPI::scene::getName(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    // The pattern of the calls with results: args reads the script's arguments by position under
    // the slot's name, out writes results in the order of the calls made on it, and the value of
    // Done() is returned. Calls without results return 0 instead.
    ScriptAPIArguments args(Slot::scene_getName, argc, arguments);
    ScriptAPIResults out(results);
    const Scene* scene = SceneArgument(args, 0);
    if (scene != nullptr) {
        out.EngineText(scene->GetName());
    } else {
        // A scene that does not resolve gives an empty text and not nil, so the script gets a
        // string in both cases.
        out.Text("");
    }
    return out.Done();
}

i32 AIAPI::scene::getUserCount(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::scene_getUserCount, argc, arguments);
    ScriptAPIResults out(results);
    const Scene* scene = SceneArgument(args, 0);
    // An unresolved scene counts as empty, so a script loop from 0 to the count over getUserAt
    // simply does not run.
    out.Unsigned(scene != nullptr ? scene->GetUserIDCount() : 0);
    return out.Done();
}

i32 AIAPI::scene::getUserAt(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::scene_getUserAt, argc, arguments);
    ScriptAPIResults out(results);
    const Scene* scene = SceneArgument(args, 0);
    const u32 index = args.Unsigned(1);
    const Game* game = CurrentGame();
    GamePlayer* user = nullptr;
    // The scene stores user IDs, not users, so the lookup takes two steps: index to ID in the
    // scene, then ID to user in the game. Indexes start at 0: with 3 users, 0 to 2 pass and 3
    // leaves the user null.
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
    // The index argument is read only when the scene has resolved; otherwise the result is a null
    // object of the same handle kind.
    out.Handle(AIModelManager::kHandleObject, scene != nullptr ? scene->GetObjectAt(args.Unsigned(1)) : nullptr);
    return out.Done();
}

// [SECTION] tags

i32 AIAPI::scene::getTaggedObjectCount(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::scene_getTaggedObjectCount, argc, arguments);
    ScriptAPIResults out(results);
    const Scene* scene = SceneArgument(args, 0);
    // The upper bound for the index of getTaggedObjectAt and getTaggedObjectTagAt, which both walk
    // the scene's tag table from 0.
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
    // The range is tested first because the result of GetTagAt goes straight to EngineText: unlike
    // GetObjectTag, it has no null pointer with which to say that there is no such entry.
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
    // A missing or empty tag finds nothing and skips the lookup; setObjectTag takes an empty tag
    // as a removal, so it never stores one.
    if (scene != nullptr && tag != nullptr && tag[0] != '\0') {
        // The temporary WrappedString lives to the end of this full expression, so the text it
        // wraps is valid during the lookup. A reference to it must not be kept after this line.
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
    // The object has to lie in the given scene. An object of another scene gives the same empty
    // text as an untagged one, even if it has a tag in its own scene.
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
    // The table is asked twice: by object to find the tag, then by text to drop it. A null scene
    // is allowed, because destroyRuntimeObject passes whatever scene the object reports.
    const String* tag = scene != nullptr ? scene->GetObjectTag(object) : nullptr;
    if (tag != nullptr) {
        // The table owns the text it is asked to drop.
        String copy;
        copy.Set(*tag);
        scene->RemoveTag(copy);
    }
}

}  // namespace

i32 AIAPI::scene::setObjectTag(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    // Answers true when the tag was set or removed. Removing counts as success even if the object
    // had no tag, so clearing twice gives true both times; a bad handle or an object of another
    // scene gives false.
    ScriptAPIArguments args(Slot::scene_setObjectTag, argc, arguments);
    ScriptAPIResults out(results);
    Scene* scene = SceneArgument(args, 0);
    const Object* object = scene != nullptr ? ObjectArgument(args, 1) : nullptr;
    bool ok = false;
    if (object != nullptr && object->GetScene() == scene) {
        const char* tag = args.Text(2);
        if (tag == nullptr || tag[0] == '\0') {
            RemoveObjectTag(scene, object);
            ok = true;
        } else {
            // The scene gets the object by ID and not by pointer, and its own answer becomes the
            // script's result.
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
    // The game is looked up only for a resolved scene, so the one null test below covers a bad
    // scene handle as well as a missing game.
    Game* game = scene != nullptr ? CurrentGame() : nullptr;
    if (game == nullptr) {
        out.Nil();
        return out.Done();
    }
    const char* name = args.Text(1);
    Object* object = nullptr;
    if (name == nullptr || name[0] == '\0') {
        // The flag marks the object's ID as a runtime one. destroyRuntimeObject refuses objects
        // without that bit, so each creation path here has to pass it or the script could not
        // destroy the object again.
        object = game->CreateRuntimeObject(nullptr, Game::kRuntimeIdFlag);
        if (object != nullptr) {
            // Only the object made without a model is switched visible here; the branch with a
            // model leaves the state flags as the game set them.
            object->SetStateFlag(Object::kStateVisible, true);
        }
    } else {
        // A bare name lies in the running model's package folders.
        const AIModelInstance* running = AIModelInstance::GetRunning();
        String resolved;
        AIModel::ResolveResourceName(resolved, WrappedString(name).Get(),
                                     running != nullptr ? running->GetModel() : nullptr);
        // Both a missing factory and a model that does not load leave the object null. Nothing is
        // then added to the scene, and the script gets a null object handle.
        ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
        ObjectModel* model = models != nullptr ? models->GetModel(resolved) : nullptr;
        if (model != nullptr) {
            object = game->CreateRuntimeObject(model, Game::kRuntimeIdFlag);
            // GetModel came with a reference for this function. It is given back whether or not
            // the object could be created, so a failed creation does not leak the model.
            model->Release();
        }
    }
    if (object != nullptr) {
        scene->AddObject(object);
    }
    out.Handle(AIModelManager::kHandleObject, object);
    return out.Done();
}

i32 AIAPI::scene::destroyRuntimeObject(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    // The steps depend on their order: drop the tag, leave the parent's group, then destroy. The
    // first two reach the scene and the parent through the object, so they must run while it still
    // exists.
    ScriptAPIArguments args(Slot::scene_destroyRuntimeObject, argc, arguments);
    const Scene* scene = SceneArgument(args, 0);
    Object* object = scene != nullptr ? ObjectArgument(args, 1) : nullptr;
    Game* game = CurrentGame();
    // The ID bit separates objects made at run time from the others: without it the call returns
    // and changes nothing, and the script is not told.
    if (object == nullptr || game == nullptr || (object->GetID() & Game::kRuntimeIdFlag) == 0) {
        return 0;
    }
    // The tag goes from the scene the object lies in, whichever scene
    // handle was given.
    RemoveObjectTag(object->GetScene(), object);
    if ((object->GetStateFlags() & Object::kStateHasParent) != 0 && object->GetParent() != nullptr) {
        Object* parent = object->GetParent();
        // The extra reference keeps the parent alive while its group loses the child and perhaps
        // goes away itself; the Release below ends that guarantee, so the parent must not be used
        // after it.
        parent->AddRef();
        if (ObjectGroupAttributes* group = parent->GetGroupAttributes()) {
            group->RemoveChild(object, true);
            // A group left empty is taken off its parent. With two children the parent keeps its
            // group and one child; with only this child the group goes too, and the group pointer
            // is dead from then on.
            if (group->GetChildCount() == 0) {
                parent->DestroyGroupAttributes();
            }
        }
        parent->Release();
    }
    game->DestroyRuntimeObject(object->GetID(), true, true);
    return 0;
}

i32 AIAPI::scene::duplicateRuntimeObject(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::scene_duplicateRuntimeObject, argc, arguments);
    ScriptAPIResults out(results);
    Scene* scene = SceneArgument(args, 0);
    // The source is neither required to be a runtime object nor to lie in this scene; the copy
    // goes to the scene given in argument 0. The target is one new empty object that
    // BuildMergedCopy fills.
    Object* source = scene != nullptr ? ObjectArgument(args, 1) : nullptr;
    Game* game = CurrentGame();
    Object* merged = source != nullptr && game != nullptr ? game->CreateRuntimeObject(nullptr, Game::kRuntimeIdFlag)
                                                          : nullptr;
    if (merged != nullptr) {
        // The new object enters the scene only once it has been filled, so a failed merge destroys
        // an object that was never added here.
        if (source->BuildMergedCopy(merged, String(), true)) {
            scene->AddObject(merged);
        } else {
            game->DestroyRuntimeObject(merged->GetID(), false, true);
            // Without this reset the script would get a handle to the object destroyed one line
            // above.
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
    // The length is compared first, so memcmp reads no further than both texts reach: "door"
    // against "doorway" stops at 4 and 7. Upper and lower case count as different.
    return name.GetTextLength() == length && std::memcmp(name.GetText(), text, length) == 0;
}

// Arguments from position 3 on, by type; unsupported ones are dropped
// with a warning.
void PushEventArguments(const ScriptAPIArguments& args, AIMessageQueue* queue) {
    // Positions 0 to 2 hold the scene, the model name and the event name. With 5 arguments,
    // positions 3 and 4 are pushed; with 3 or fewer the loop does not run.
    for (u32 i = 3; i < args.GetCount(); ++i) {
        const OVXX::AIVariable& value = args.Get(i);
        switch (value.type) {
            case OVXX::AIVariable::kTypeNil:
                // nil is pushed as a null object and not skipped, so it keeps its place and the
                // arguments after it keep theirs.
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
                // A handle that carries text, a missing manager and a handle that does not resolve
                // all end as a null entry, so the one test below sorts out each of them.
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

i32 AIAPI::scene::sendEventToAllObjects(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    // Posts one message per matching model instance, not per object: an object that runs two
    // matching models gets two messages.
    ScriptAPIArguments args(Slot::scene_sendEventToAllObjects, argc, arguments);
    const Scene* scene = SceneArgument(args, 0);
    AIMessageQueue* queue = scene != nullptr ? CurrentQueue() : nullptr;
    const char* modelName = args.Text(1);
    if (queue == nullptr || modelName == nullptr) {
        return 0;
    }
    const char* event = args.Text(2);
    // Only the text "*" alone is the wildcard. A longer text that starts with a star is compared
    // as an ordinary model name.
    const bool any = modelName[0] == '*' && modelName[1] == '\0';
    WrappedString eventName(event);
    const SceneObjectList& objects = scene->GetKindSet(kKindSetAI);
    for (u32 i = 0; i < objects.GetCount(); ++i) {
        Object* object = objects[i];
        const AIController* controller = object != nullptr ? object->GetAIController() : nullptr;
        // The controller test sits in the loop condition, so an empty list entry or an object
        // without a controller makes no rounds.
        for (u32 k = 0; controller != nullptr && k < controller->GetInstanceCount(); ++k) {
            const AIModelInstance* instance = controller->GetInstanceAt(k);
            const AIModel* model = instance != nullptr ? instance->GetModel() : nullptr;
            if (model == nullptr) {
                continue;
            }
            // The two modes filter differently. With "*" a model takes part only if it has a
            // handler for the event, so of two models on one object only the one that handles
            // "onHit" gets it. With a name the name alone decides, and the message is posted even
            // if the model has no such handler.
            if (any ? (event == nullptr || model->FindHandlerIndex(eventName.Get()) < 0)
                    : !SameName(model->GetName(), modelName)) {
                continue;
            }
            // The event name goes in first, then the script's arguments, and PostMessage closes
            // the message. They are pushed anew for each receiver, so a skipped instance must be
            // skipped before this line or its arguments would end up in the next message.
            queue->PushStringArgument(event);
            PushEventArguments(args, queue);
            // The name comes from the instance's model and not from the argument, which may be the
            // wildcard.
            queue->PostMessage(object, model->GetName().GetText(), kMessageObjectEvent);
        }
    }
    return 0;
}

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
    // The scene itself is told first with one message, even when none of its users is found below.
    // "*" gets no special treatment in this function: the name is passed on as it came.
    queue->PushStringArgument(event);
    PushEventArguments(args, queue);
    queue->PostMessageToIds(kMessageSceneEvent, scene->GetID(), 0, modelName);
    for (u32 i = 0; i < game->GetUserCount(); ++i) {
        GamePlayer* user = game->GetUserAt(i);
        // The loop runs over the game's users and keeps those whose ID the scene lists. With 5
        // users in the game and 2 in the scene, 3 messages are posted: one for the scene and two
        // for the users.
        if (user == nullptr || !scene->HasUserID(user->GetID())) {
            continue;
        }
        queue->PushStringArgument(event);
        PushEventArguments(args, queue);
        queue->PostMessage(user, modelName, kMessageUserEvent);
    }
    return 0;
}

// [SECTION] ray casts

namespace {

// The ray of every cast: scene, start, direction and length. A non-finite
// number is reported and makes the cast miss before the physics sees it.
struct Ray {
    // Stays null until ReadRay has resolved the scene argument; RayManager relies on that.
    Scene* scene = nullptr;
    Vector3 start = {0.0f, 0.0f, 0.0f};
    Vector3 direction = {0.0f, 0.0f, 0.0f};
    float length = 0.0f;
};

// Argument 0 is the scene, 1 to 3 the start, 4 to 6 the direction and 7 the length. Positions 8
// and 9 are left to the casts that filter. Only a true result means that all members of the ray
// are set.
bool ReadRay(const ScriptAPIArguments& args, Ray& ray) {
    ray.scene = SceneArgument(args, 0);
    if (ray.scene == nullptr) {
        return false;
    }
    float v[7];
    for (u32 i = 0; i < 7; ++i) {
        v[i] = args.Number(1 + i);
        if (!std::isfinite(v[i])) {
            // Reading stops at the first bad number, so one cast reports at most one argument.
            args.Report(1 + i, BadArgument::kNotFinite);
            return false;
        }
    }
    ray.start = {v[0], v[1], v[2]};
    ray.direction = {v[3], v[4], v[5]};
    ray.length = v[6];
    return true;
}

// A huge length times a huge direction overflows: such an end is a miss.
bool IsFinite(const Vector3& v) {
    // Finite inputs are not enough: a direction of 1e30 times a length of 1e30 is 1e60, far above
    // the largest float of about 3.4e38, and becomes infinite.
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Collider rays run along the normalised direction.
Vector3 ColliderEnd(const Ray& ray) {
    // Because of the normalising, a direction of (0, 0, 2) with length 5 ends 5 units from the
    // start. CastSensors does not normalise and ends the same ray at 10.
    return ray.start + Vector3::Normalize(ray.direction) * ray.length;
}

SceneDynamicsManager* RayManager(const Ray& ray) {
    return ray.scene != nullptr ? ray.scene->GetDynamicsManager() : nullptr;
}

// Writes nil in place of the handle and then one zero for each number a hit would give, so a
// script gets the same number of results either way. The count has to follow the hit branch of
// each caller.
void PutMiss(ScriptAPIResults& out, u32 zeros) {
    out.Nil();
    for (u32 i = 0; i < zeros; ++i) {
        out.Number(0.0f);
    }
}

struct ColliderHit {
    Object* object = nullptr;
    Vector3 point = {0.0f, 0.0f, 0.0f};
    Vector3 normal = {0.0f, 0.0f, 0.0f};
    float distance = 0.0f;
    // Filled only by the cast without a mask. The masked casts get the surface from the script and
    // do not return it.
    u8 surface = 0;
};

// Nearest collider on the ray; with a mask only those of its surface.
bool CastColliders(const ScriptAPIArguments& args, bool masked, ColliderHit& hit) {
    Ray ray;
    if (!ReadRay(args, ray)) {
        return false;
    }
    SceneDynamicsManager* manager = RayManager(ray);
    if (manager == nullptr) {
        return false;
    }
    const Vector3 end = ColliderEnd(ray);
    if (!IsFinite(end)) {
        return false;
    }
    // Argument 8 is read only in the masked case, where it goes in as a filter; in the other case
    // the surface of the collider comes back through the hit.
    const bool found =
        masked ? manager->RayCastCollidersWithSurface(ray.start, end, &hit.object, hit.point, hit.normal, hit.distance,
                                                      args.Byte(8))
               : manager->RayCastColliders(ray.start, end, &hit.object, hit.point, hit.normal, hit.distance,
                                           hit.surface);
    // A hit on something without an object counts as a miss, since the callers have no handle to
    // return for it.
    return found && hit.object != nullptr;
}

// Sensor casts: which sensors count.
enum class SensorFilter { kAll, kID, kRange };

bool CastSensors(const ScriptAPIArguments& args, SensorFilter filter, Scene::SensorHit& hit) {
    Ray ray;
    if (!ReadRay(args, ray)) {
        return false;
    }
    // The direction is used as given, so its size scales the segment: (0, 0, 2) with length 5
    // spans 10 units.
    const Segment segment = {ray.start, ray.start + ray.direction * ray.length};
    if (!IsFinite(segment.end)) {
        return false;
    }
    bool found = false;
    if (filter == SensorFilter::kID) {
        found = ray.scene->CastRaySensorsWithID(segment, args.Byte(8), hit);
    } else if (filter == SensorFilter::kRange) {
        found = ray.scene->CastRaySensorsInRange(segment, args.Byte(8), args.Byte(9), hit);
    } else {
        found = ray.scene->CastRaySensors(segment, hit);
    }
    // The segment may be longer than the length asked for, so the distance is tested again: in the
    // example of 10 units a sensor at 7 is dropped. The root is never negative, so a negative
    // length never gives a hit.
    return found && hit.object != nullptr && std::sqrt(hit.distanceSquared) <= ray.length;
}

}  // namespace

i32 AIAPI::scene::castRayColliders(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::scene_castRayColliders, argc, arguments);
    ScriptAPIResults out(results);
    ColliderHit hit;
    // Three results: object, distance and surface. The miss writes nil and two zeros to match.
    if (CastColliders(args, false, hit)) {
        out.Handle(AIModelManager::kHandleObject, hit.object);
        out.Number(hit.distance);
        out.Unsigned(hit.surface);
    } else {
        PutMiss(out, 2);
    }
    return out.Done();
}

i32 AIAPI::scene::castRayCollidersEx(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::scene_castRayCollidersEx, argc, arguments);
    ScriptAPIResults out(results);
    ColliderHit hit;
    // The same cast as castRayColliders with point and normal added, nine results in all. The
    // first three keep their order, so a script can change from one call to the other.
    if (CastColliders(args, false, hit)) {
        out.Handle(AIModelManager::kHandleObject, hit.object);
        out.Number(hit.distance);
        out.Unsigned(hit.surface);
        out.Number(hit.point.x);
        out.Number(hit.point.y);
        out.Number(hit.point.z);
        out.Number(hit.normal.x);
        out.Number(hit.normal.y);
        out.Number(hit.normal.z);
    } else {
        PutMiss(out, 8);
    }
    return out.Done();
}

i32 AIAPI::scene::castRayCollidersWithMask(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::scene_castRayCollidersWithMask, argc, arguments);
    ScriptAPIResults out(results);
    ColliderHit hit;
    // No surface among the results: the script named it in argument 8.
    if (CastColliders(args, true, hit)) {
        out.Handle(AIModelManager::kHandleObject, hit.object);
        out.Number(hit.distance);
    } else {
        PutMiss(out, 1);
    }
    return out.Done();
}

i32 AIAPI::scene::castRayCollidersWithMaskEx(i32 argc, const OVXX::AIVariable* arguments,
                                             OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::scene_castRayCollidersWithMaskEx, argc, arguments);
    ScriptAPIResults out(results);
    ColliderHit hit;
    // Eight results: the order of castRayCollidersEx without the surface, so the point starts one
    // place earlier.
    if (CastColliders(args, true, hit)) {
        out.Handle(AIModelManager::kHandleObject, hit.object);
        out.Number(hit.distance);
        out.Number(hit.point.x);
        out.Number(hit.point.y);
        out.Number(hit.point.z);
        out.Number(hit.normal.x);
        out.Number(hit.normal.y);
        out.Number(hit.normal.z);
    } else {
        PutMiss(out, 7);
    }
    return out.Done();
}

i32 AIAPI::scene::castRaySensors(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::scene_castRaySensors, argc, arguments);
    ScriptAPIResults out(results);
    Scene::SensorHit hit;
    if (CastSensors(args, SensorFilter::kAll, hit)) {
        out.Handle(AIModelManager::kHandleObject, hit.object);
        // The scene gives the squared distance; the root turns it into the units of the ray's
        // length.
        out.Number(std::sqrt(hit.distanceSquared));
        out.Unsigned(hit.sensorID);
    } else {
        PutMiss(out, 2);
    }
    return out.Done();
}

i32 AIAPI::scene::castRaySensorsWithMask(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::scene_castRaySensorsWithMask, argc, arguments);
    ScriptAPIResults out(results);
    Scene::SensorHit hit;
    // The sensor ID is not returned, because the script asked for exactly that one.
    if (CastSensors(args, SensorFilter::kID, hit)) {
        out.Handle(AIModelManager::kHandleObject, hit.object);
        out.Number(std::sqrt(hit.distanceSquared));
    } else {
        PutMiss(out, 1);
    }
    return out.Done();
}

i32 AIAPI::scene::castRaySensorsWithMaskRange(i32 argc, const OVXX::AIVariable* arguments,
                                              OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::scene_castRaySensorsWithMaskRange, argc, arguments);
    ScriptAPIResults out(results);
    Scene::SensorHit hit;
    // Here the ID is returned, since any sensor accepted by arguments 8 and 9 may have been hit.
    if (CastSensors(args, SensorFilter::kRange, hit)) {
        out.Handle(AIModelManager::kHandleObject, hit.object);
        out.Number(std::sqrt(hit.distanceSquared));
        out.Unsigned(hit.sensorID);
    } else {
        PutMiss(out, 2);
    }
    return out.Done();
}

i32 AIAPI::scene::castRayCollidersTest(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::scene_castRayCollidersTest, argc, arguments);
    ScriptAPIResults out(results);
    Ray ray;
    // Tests the terrain chunks only, so the first result is a chunk number and not an object
    // handle.
    SceneDynamicsManager* manager = ReadRay(args, ray) ? RayManager(ray) : nullptr;
    u32 chunk = 0;
    Vector3 point = {0.0f, 0.0f, 0.0f};
    Vector3 normal = {0.0f, 0.0f, 0.0f};
    float distance = 0.0f;
    u8 surface = 0;
    // The order of the conditions matters: the end point must be finite before the cast, and the
    // distance means something only after the cast has filled it.
    if (manager != nullptr && IsFinite(ColliderEnd(ray)) &&
        manager->RayCastTerrainChunks(ray.start, ColliderEnd(ray), chunk, point, normal, distance, surface) &&
        ray.length >= distance) {
        out.Unsigned(chunk);
        out.Number(distance);
        // A constant that keeps the result count at three, the same as in the miss branch.
        out.Number(0.0f);
    } else {
        // The miss starts with nil, which lets a script tell it from a hit on chunk 0.
        PutMiss(out, 2);
    }
    return out.Done();
}
