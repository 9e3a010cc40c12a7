/*
 * Gives tests a small running world for scripts: a game with objects, scenes, users and models,
 * plus direct calls into the script API. The constructor hooks the host into process-wide places
 * such as the kernel's current game, the AI links and the resource classes, and the destructor
 * takes it out again, so hosts must follow one another and not overlap. Tests add objects and
 * attach compiled models, then either post events and let RunFrames deliver them, or use Call to
 * run one API function and collect its results and log lines. The host also serves as the link
 * through which the AI code asks about objects and users.
 */
#include "support/ScriptTestHost.h"

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPITable.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneFactory.h"
#include "EngineCore/HighLevel/XML/XMLObject.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/XMLTemplate.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "EngineCore/LowLevel/Video/VIDDevice.h"
#include "EngineCore/OVXX/OVXXRegistry.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

// A scene that finds the host's objects by id. The host owns it; the
// game's referenced-scene table holds a reference of its own.
class ScriptTestHost::HostScene : public Scene {
public:
    // Answers from the host's own map, hiding the table of the base class. DestroyObject has to
    // name Scene:: explicitly to reach that one.
    Object* GetObjectByID(u32 objectId) const override {
        auto it = objects.find(objectId);
        return it != objects.end() ? it->second : nullptr;
    }
    std::map<u32, Object*> objects;

    // Scenes made by AddScene load at once and record their preloading.
    bool Load() override {
        // Scenes that AddObject makes leave madeByName false and keep the ordinary loading.
        if (!madeByName) {
            return Scene::Load();
        }
        SetLoaded(true);
        return true;
    }
    bool StartPreloading(const Array<String>* names, u32 steps) override {
        if (!madeByName) {
            return Scene::StartPreloading(names, steps);
        }
        PreloadStart start;
        // A null list is recorded as a start without names.
        for (u32 i = 0; names != nullptr && i < names->GetCount(); ++i) {
            start.names.emplace_back((*names)[i].GetText());
        }
        start.steps = steps;
        preloads.push_back(start);
        return true;
    }
    bool madeByName = false;
    std::vector<PreloadStart> preloads;
};

// Hands the game the host's scenes by name.
class ScriptTestHost::HostSceneFactory : public SceneFactory {
public:
    explicit HostSceneFactory(ScriptTestHost* host) : mHost(host) {}
    Scene* GetScene(const String& name) override {
        for (const auto& scene : mHost->mScenes) {
            if (scene->GetName().EqualsCString(name.GetText())) {
                // Taken on behalf of the game, so that giving it back later does not use up the
                // host's ownership. A scene can only be found here once it is in mScenes and
                // named.
                scene->AddRef();
                return scene.get();
            }
        }
        return nullptr;
    }

private:
    ScriptTestHost* mHost;
};

ScriptTestHost::Arg ScriptTestHost::Arg::Number(float value) {
    Arg a;
    a.kind = kNumber;
    a.number = value;
    return a;
}

ScriptTestHost::Arg ScriptTestHost::Arg::Text(const std::string& value) {
    Arg a;
    a.kind = kText;
    a.text = value;
    return a;
}

ScriptTestHost::Arg ScriptTestHost::Arg::Boolean(bool value) {
    Arg a;
    a.kind = kBoolean;
    a.boolean = value;
    return a;
}

// Only the pointer is kept: the object must still exist when the event is posted.
ScriptTestHost::Arg ScriptTestHost::Arg::ObjectRef(const Object* value) {
    Arg a;
    a.kind = kObject;
    a.object = value;
    return a;
}

ScriptTestHost::ScriptTestHost() {
    // A script API function reports a bad argument once per process: each
    // host starts, and leaves, with none reported, whatever ran before.
    ScriptAPI::ClearBadArgumentReports();
    Kernel* kernel = Kernel::GetInstance();
    // Resources are looked up in the temporary folder, where AddXMLResource puts its files.
    kernel->SetRootFolder((mDir.Path().string() + "/").c_str());
    // A device is supplied only when the kernel has none. A non-null mVideo later tells the
    // destructor that there is one to take away.
    if (kernel->GetVideoDevice() == nullptr) {
        mVideo = std::make_unique<VIDDevice>();
        kernel->SetVideoDeviceForTests(mVideo.get());
    }
    // GetModel creates its models through the resource factory, which needs the class registered.
    ResourceFactory::RegisterClass(AIModel::kType, &AIModel::Create);
    ResourceFactory::RegisterClass(XMLTemplate::kType, &XMLTemplate::Create);
    AIGameLink::Set(this);
    // Remembered so that the destructor can put it back; the game link is simply cleared instead.
    mPreviousXml = AIXMLLink::Get();
    AIXMLLink::Set(&mXml);
    mSceneFactory = std::make_unique<HostSceneFactory>(this);
    mGame = MEM_NEW(kMemoryTagObjects, Game);
    kernel->SetCurrentGame(mGame);
    // The kernel's table when it has one, else the host's own.
    if (mGame->GetAIModelManager() != nullptr && mGame->GetAIModelManager()->GetScriptAPI() == nullptr) {
        mApi = std::make_unique<ScriptAPITable>();
        mGame->GetAIModelManager()->SetScriptAPI(mApi.get());
    }
}

// The order matters: running scripts are forgotten first, then the game drops its references, then
// objects, scenes, game and models go, users before what they use. The host's scenes are members
// and outlive this body, so the game is gone before they are.
ScriptTestHost::~ScriptTestHost() {
    ScriptAPI::ClearBadArgumentReports();
    AIModelInstance::ClearRunningStack();
    GetManager()->ClearCurrentInstance();
    // The game lets go of the host's objects and scenes first; the host
    // deletes them.
    mGame->DestroyAllRuntimeObjects();
    mGame->DestroyAllPlayers();
    mGame->RemoveAllSceneReferences();
    // DestroyObject takes the object out of mObjects, which is what ends the loop. It may also add
    // to mRetired, so that list is emptied afterwards.
    while (!mObjects.empty()) {
        DestroyObject(mObjects.back());
    }
    for (Object* object : mRetired) {
        MEM_DELETE(object);
    }
    mRetired.clear();
    // Objects may have been in these scenes, so the extra references last until the objects are
    // gone.
    for (Scene* scene : mHeldScenes) {
        scene->Release();
    }
    mHeldScenes.clear();
    Kernel* kernel = Kernel::GetInstance();
    kernel->SetCurrentGame(nullptr);
    mGame->Release();
    mGame = nullptr;
    // Drops the references GetModel kept, after the game and its controllers, whose instances were
    // made from these models.
    for (auto& entry : mModels) {
        entry.second->Release();
    }
    mModels.clear();
    for (Resource* resource : {mKindPixelMap, mKindMesh}) {
        if (resource != nullptr) {
            resource->Release();
        }
    }
    // Withdraws only the host's own table. One published by a started kernel stays.
    if (mApi != nullptr && ScriptAPITable::GetPublished() == mApi.get()) {
        ScriptAPITable::Publish(nullptr);
    }
    AIXMLLink::Set(mPreviousXml);
    AIGameLink::Set(nullptr);
    ResourceFactory::RegisterClass(AIModel::kType, nullptr);
    ResourceFactory::RegisterClass(XMLTemplate::kType, nullptr);
    kernel->SetRootFolder("");
    if (mVideo != nullptr) {
        kernel->SetVideoDeviceForTests(nullptr);
    }
}

AIModelManager* ScriptTestHost::GetManager() const {
    return mGame->GetAIModelManager();
}

AIMessageQueue* ScriptTestHost::GetQueue() const {
    return mGame->GetAIMessageQueue();
}

// ---- world ----

Object* ScriptTestHost::AddObject(u32 id, u32 sceneId) {
    // The host owns the object through mObjects, whichever scene it goes into; DestroyObject or
    // the destructor frees it.
    Object* object = MEM_NEW(kMemoryTagObjects, Object);
    object->SetID(id);
    mObjects.push_back(object);
    // Scene id 0 means a runtime object held by the game itself. Other numbers only choose a name:
    // 9 stands for the scene "HostScene9", made on first use and shared afterwards.
    if (sceneId == 0) {
        mSceneOf[object] = 0;
        mGame->AddRuntimeObject(id, object);
        return object;
    }
    HostScene* scene = nullptr;
    const std::string name = "HostScene" + std::to_string(sceneId);
    for (const auto& s : mScenes) {
        if (s->GetName().EqualsCString(name.c_str())) {
            scene = s.get();
        }
    }
    if (scene == nullptr) {
        // The scene has to be listed and named before ReferenceScene is called, because the host's
        // factory finds it by name in mScenes.
        mScenes.push_back(std::make_unique<HostScene>());
        scene = mScenes.back().get();
        scene->SetName(String(name.c_str()));
        scene->SetID(Game::GetSceneKey(scene->GetName()));
        scene->SetLoaded(true);
        mGame->ReferenceScene(scene->GetName(), Game::kSceneOptional | Game::kSceneRuntimeReference);
        // Under a started kernel the kernel's factory makes the game's scene
        // of that name: kept alive while the host's objects may be in it.
        Scene* referenced = mGame->FindReferencedScene(scene->GetID());
        if (referenced != nullptr && referenced != scene) {
            referenced->AddRef();
            mHeldScenes.push_back(referenced);
        }
    }
    // Records the key computed from the scene's name, not the number passed in, and
    // GetObjectSceneID later returns this key.
    mSceneOf[object] = scene->GetID();
    scene->objects[id] = object;
    return object;
}

// Undoes AddObject and what a test may have done since. Everything that refers to the object, such
// as queued messages, tags, scenes and the host's lists, lets go of it before the memory is freed.
void ScriptTestHost::DestroyObject(Object* object) {
    if (GetQueue() != nullptr) {
        GetQueue()->ForgetObject(object);
    }
    const u32 sceneKey = mSceneOf[object];
    bool retire = false;
    // The id alone would not do: the game may hold a different object under it.
    if (sceneKey == 0 && mGame->FindObject(object->GetID(), 0) == object) {
        // The game drops runtime ids itself; other ids stay listed until
        // the host ends, so the object is only marked as going.
        if ((object->GetID() & Game::kRuntimeIdFlag) != 0) {
            mGame->DestroyRuntimeObject(object->GetID(), false, false);
        } else {
            // The game still lists this object, so its memory must stay. It is marked now, parked
            // in mRetired and deleted with the host.
            object->SetUpdateFlag(Object::kUpdateBeingDestroyed, true);
            retire = true;
        }
    }
    // A tag holds a reference of its own: it goes before the object.
    auto untag = [object](Scene* scene) {
        // Asks again after each removal, as an object can have several tags. The name is copied
        // because the pointer leads into the scene's own tag data, and a failed removal ends the
        // loop, which would otherwise find the same tag forever.
        for (const String* tag = scene->GetObjectTag(object); tag != nullptr; tag = scene->GetObjectTag(object)) {
            const String name(*tag);
            if (!scene->RemoveTag(name)) {
                break;
            }
        }
    };
    for (const auto& scene : mScenes) {
        if (scene->GetID() == sceneKey) {
            scene->objects.erase(object->GetID());
        }
        untag(scene.get());
    }
    // The object leaves the scene it is in (a host scene or the game's), so
    // nothing of it is left there and its destruction does not reach it.
    if (Scene* in = object->GetScene()) {
        untag(in);
        // The qualified call asks the base class's table. An object that only the host's map knew
        // is not listed there, so for it just the link back to the scene is cleared.
        if (in->Scene::GetObjectByID(object->GetID()) == object) {
            in->RemoveObject(object, false);
        } else {
            object->SetScene(nullptr);
        }
    }
    mSceneOf.erase(object);
    mExtraControllerFlags.erase(object);
    // The host ends by destroying from the back: no scan of every object.
    if (!mObjects.empty() && mObjects.back() == object) {
        mObjects.pop_back();
    } else {
        // Destroying from the middle costs a search through the whole list.
        std::erase(mObjects, object);
    }
    if (retire) {
        mRetired.push_back(object);
    } else {
        MEM_DELETE(object);
    }
}

// The player belongs to the game; the destructor removes it with DestroyAllPlayers.
GamePlayer* ScriptTestHost::AddUser(u32 id) {
    return mGame->CreatePlayer(id);
}

// Makes a new scene on each call without looking for one of the same name; the factory would hand
// out the first. Without referenced the game does not know the scene yet, but can still get it by
// name later.
Scene* ScriptTestHost::AddScene(const std::string& name, bool referenced) {
    mScenes.push_back(std::make_unique<HostScene>());
    HostScene* scene = mScenes.back().get();
    scene->SetName(String(name.c_str()));
    scene->SetID(Game::GetSceneKey(scene->GetName()));
    // Set before the scene is referenced, so that a load started from there already takes the
    // simplified path.
    scene->madeByName = true;
    if (referenced) {
        mGame->ReferenceScene(scene->GetName(), Game::kSceneOptional | Game::kSceneRuntimeReference);
    }
    return scene;
}

const std::vector<ScriptTestHost::PreloadStart>& ScriptTestHost::GetPreloadStarts(const Scene* scene) const {
    // Static, because the function returns a reference and needs something lasting for a scene
    // that is not the host's.
    static const std::vector<PreloadStart> kNone;
    for (const auto& s : mScenes) {
        if (s.get() == scene) {
            return s->preloads;
        }
    }
    return kNone;
}

// ---- models ----

bool ScriptTestHost::IsCompiledModelRegistered(const std::string& name) {
    for (u32 i = 0; i < OVXXModelRegistry::GetCount(); ++i) {
        const char* known = OVXXModelRegistry::GetName(i);
        // A registry entry may have no name, and a std::string must not be compared with a null
        // pointer.
        if (known != nullptr && name == known) {
            return true;
        }
    }
    return false;
}

// The host does not take registrations back when it ends, so they remain for later tests.
// IsCompiledModelRegistered lets a test check before registering a name again.
void ScriptTestHost::RegisterCompiled(OVXX::ModelFactory factory, OVXX::StatesGetter states,
                                      OVXX::HandlersGetter handlers, OVXX::VariablesGetter variables,
                                      const char* name) {
    OVXXModelRegistry::Register(factory, states, handlers, variables, name);
}

// Each name is created and bound once, and mModels keeps the reference until the host ends.
// Failures are not remembered: a name that gave null can work after its compiled model has been
// registered.
AIModel* ScriptTestHost::GetModel(const std::string& name) {
    auto it = mModels.find(name);
    if (it != mModels.end()) {
        return it->second;
    }
    AIModel* model = static_cast<AIModel*>(mFactory.NewResource(AIModel::kType, String(name.c_str())));
    if (model == nullptr) {
        return nullptr;
    }
    if (!model->BindCompiledModel()) {
        model->Release();
        return nullptr;
    }
    mModels[name] = model;
    return model;
}

AIModelInstance* ScriptTestHost::Attach(Object* object, const std::string& modelName) {
    AIModel* model = GetModel(modelName);
    // The controller is created even when the model was not found; only the instance is missing
    // then, and the result is null.
    AIController* controller = object != nullptr ? object->CreateAIController() : nullptr;
    return model != nullptr && controller != nullptr ? controller->AddModel(model) : nullptr;
}

AIModelInstance* ScriptTestHost::Attach(GamePlayer* user, const std::string& modelName) {
    AIModel* model = GetModel(modelName);
    // Users are expected to have a controller already. None is created here, and without one the
    // result is null.
    AIController* controller = user != nullptr ? user->GetAIController() : nullptr;
    return model != nullptr && controller != nullptr ? controller->AddModel(model) : nullptr;
}

// ---- messages and frames ----

void ScriptTestHost::PushArguments(const std::vector<Arg>& arguments) {
    // The queue collects arguments for the message posted next, so they go in one by one in call
    // order, and no other post may come between.
    AIMessageQueue* queue = GetQueue();
    for (const Arg& a : arguments) {
        switch (a.kind) {
            case Arg::kNil:
                queue->PushNilArgument();
                break;
            case Arg::kNumber:
                queue->PushNumberArgument(a.number);
                break;
            case Arg::kText:
                queue->PushStringArgument(a.text.c_str());
                break;
            case Arg::kBoolean:
                queue->PushBooleanArgument(a.boolean ? 1 : 0);
                break;
            case Arg::kObject:
                queue->PushObjectArgument(a.object);
                break;
        }
    }
}

namespace {

// A negative delay means an ordinary post. A delay of 0 still takes the delayed path, so the two
// are not the same request. False means the queue did not accept the message.
bool Post(AIMessageQueue* queue, const void* target, const std::string& model, u8 kind, float delay) {
    const u32 posted = delay >= 0.0f ? queue->PostDelayedMessage(target, model.c_str(), kind, delay)
                                     : queue->PostMessage(target, model.c_str(), kind);
    return posted != 0;
}

}  // namespace

bool ScriptTestHost::PostEvent(const Object* object, const std::string& modelName, const std::string& handler,
                               const std::vector<Arg>& arguments, float delay) {
    // The handler's name travels as the first argument, ahead of the event's own, so it must be
    // pushed before them.
    GetQueue()->PushStringArgument(handler.c_str());
    PushArguments(arguments);
    return Post(GetQueue(), object, modelName, kAIMessageObjectEvent, delay);
}

bool ScriptTestHost::PostEvent(const GamePlayer* user, const std::string& modelName, const std::string& handler,
                               const std::vector<Arg>& arguments, float delay) {
    GetQueue()->PushStringArgument(handler.c_str());
    PushArguments(arguments);
    return Post(GetQueue(), user, modelName, kAIMessageUserEvent, delay);
}

bool ScriptTestHost::PostStateChange(const Object* object, const std::string& modelName, const std::string& state) {
    // The state's name is the only argument, and the negative delay below selects the ordinary
    // post.
    GetQueue()->PushStringArgument(state.c_str());
    return Post(GetQueue(), object, modelName, kAIMessageObjectState, -1.0f);
}

// One frame is the queue's update, then the objects' controllers, then the users' controllers,
// then the flush. Messages posted by handlers during the updates are therefore in the queue before
// the flush of the same frame. The time step goes to the queue only.
void ScriptTestHost::RunFrames(u32 count, float dt) {
    for (u32 frame = 0; frame < count; ++frame) {
        GetQueue()->Update(dt);
        // Copies: handlers may add or destroy objects.
        const std::vector<Object*> objects = mObjects;
        for (Object* object : objects) {
            // Objects that are not active are skipped, so their models do not run; messages to
            // them are left to the queue.
            if (object->GetAIController() != nullptr && (object->GetUpdateFlags() & Object::kUpdateActive) != 0) {
                object->GetAIController()->Update();
            }
        }
        // Goes by index and reads the count anew each time, so users added by a handler are
        // reached in the same frame.
        for (u32 i = 0; i < mGame->GetUserCount(); ++i) {
            GamePlayer* user = mGame->GetUserAt(i);
            if (user != nullptr && user->GetAIController() != nullptr) {
                user->GetAIController()->Update();
            }
        }
        GetQueue()->Flush();
    }
}

// Runs the body between BeginCall and EndCall, as if the instance's own script were calling, for
// API functions that depend on who calls. If BeginCall refuses with 0, the body is skipped without
// a message, so a test should check that it ran.
void ScriptTestHost::RunAs(AIModelInstance* instance, const std::function<void()>& body) {
    if (!instance->IsInitialized()) {
        instance->Initialize();
    }
    if (instance->BeginCall() == 0) {
        return;
    }
    body();
    instance->EndCall();
}

std::vector<std::string> ScriptTestHost::LogTexts() const {
    std::vector<std::string> texts;
    for (const LogRecorder::Line& line : mLog.Lines()) {
        texts.push_back(line.text);
    }
    return texts;
}

// ---- AIGameLink ----

Object* ScriptTestHost::FindObject(u32 objectId, u32 sceneId) {
    // Asks the kernel's current game, not mGame, so once the destructor has cleared it the answer
    // is null.
    Game* game = Kernel::GetInstance()->GetCurrentGame();
    return game != nullptr ? game->FindObject(objectId, sceneId) : nullptr;
}

u32 ScriptTestHost::GetObjectID(const Object* object) {
    return object->GetID();
}

u32 ScriptTestHost::GetObjectSceneID(const Object* object) {
    // An object the host did not add has no entry and gives 0, just like a runtime object.
    auto it = mSceneOf.find(object);
    return it != mSceneOf.end() ? it->second : 0;
}

bool ScriptTestHost::IsObjectBeingDestroyed(const Object* object) {
    return (object->GetUpdateFlags() & Object::kUpdateBeingDestroyed) != 0;
}

AIModelManager* ScriptTestHost::GetModelManager(Game* game) {
    return game->GetAIModelManager();
}

AIMessageQueue* ScriptTestHost::GetMessageQueue(Game* game) {
    return game->GetAIMessageQueue();
}

GamePlayer* ScriptTestHost::FindUser(Game* game, u32 userId) {
    return game->GetPlayer(userId);
}

u32 ScriptTestHost::GetUserID(const GamePlayer* user) {
    return user->id;
}

AIController* ScriptTestHost::GetUserAIController(const GamePlayer* user) {
    return user->GetAIController();
}

u32 ScriptTestHost::GetObjectUpdateFlags(const Object* object) {
    return object->GetUpdateFlags();
}

u32 ScriptTestHost::GetObjectControllerFlags(const Object* object) {
    auto it = mExtraControllerFlags.find(object);
    // The extra flags can only add bits to what the object reports, never hide any.
    return object->GetControllerFlags() | (it != mExtraControllerFlags.end() ? it->second : 0);
}

AIController* ScriptTestHost::GetObjectAIController(const Object* object) {
    return object->GetAIController();
}

AIGameLink::ObjectIDs ScriptTestHost::GetObjectIDs(const Object* object) {
    return {GetObjectSceneID(object), GetObjectID(object)};
}

AIGameLink::ObjectReceiver ScriptTestHost::GetObjectReceiver(const Object* object) {
    // Put together from the single getters, so the extra controller flags appear here as well.
    return {GetObjectUpdateFlags(object), GetObjectControllerFlags(object), GetObjectAIController(object)};
}

// ---- script API calls ----

ScriptTestHost::Scope::Scope(ScriptTestHost& host) : mHost(host) {
    mHost.OpenScope();
}

ScriptTestHost::Scope::~Scope() {
    mHost.CloseScope();
}

// Scopes nest, and only the outermost one acts. The string pool is reset on opening, not on
// closing, so a text returned by a single call can still be read after it, until the next
// outermost scope opens.
void ScriptTestHost::OpenScope() {
    if (mScopeDepth++ == 0) {
        GetManager()->ResetStringPool();
    }
}

void ScriptTestHost::CloseScope() {
    if (--mScopeDepth == 0) {
        GetManager()->ClearCurrentInstance();
        // Frees the texts made by S. Without a surrounding Scope this happens at the end of each
        // call, so a value from S serves for one call only; a test that reuses it must open a
        // Scope of its own.
        mTexts.clear();
    }
}

OVXX::AIVariable ScriptTestHost::S(const std::string& text) {
    mTexts.push_back(text);
    return OVXX::AIVariable::MakeString(mTexts.back().c_str());
}

OVXX::AIVariable ScriptTestHost::H(u32 kind, void* object) {
    // The last argument is false for things that the host or its game keeps, and true in AnyOfKind
    // for tables and documents made just for the handle.
    return OVXX::AIVariable::MakeHandle(static_cast<u32>(GetManager()->CreateHandle(kind, object, false)));
}

OVXX::AIVariable ScriptTestHost::AnyOfKind(u32 kind) {
    // Kinds without a live object here: blocks nobody may read.
    alignas(16) static u8 placeholders[17][256] = {};
    // Objects, scenes, users, hud items, pixel maps and meshes are made on first request and
    // reused, so what one call changes the next one sees. Tables and documents are new each time.
    switch (kind) {
        case AIModelManager::kHandleObject:
        case AIModelManager::kHandleScene:
            if (mKindObject == nullptr) {
                // Scene number 9 serves both kinds: adding the object also makes "HostScene9",
                // which the search for a scene handle below relies on.
                mKindObject = AddObject(900, 9);
                // A camera with a collider, an animation and a sound
                // controller, so the object families have something to
                // work on.
                mKindObject->CreateAttributes(Object::kAttributeCamera | Object::kAttributeCollider, false);
                mKindObject->CreateAnimController();
                mKindObject->CreateSoundController();
            }
            if (kind == AIModelManager::kHandleObject) {
                return H(kind, mKindObject);
            }
            for (const auto& scene : mScenes) {
                if (scene->GetName().EqualsCString("HostScene9")) {
                    return H(kind, scene.get());
                }
            }
            return Nil();
        case AIModelManager::kHandleUser:
        case AIModelManager::kHandleHUDComponent:
        case AIModelManager::kHandleHUDAction:
        case AIModelManager::kHandleHUDTimer:
            if (mKindUser == nullptr) {
                // Prefers the current user when the game already has one, so functions that work
                // on the current user and the handle mean the same player.
                mKindUser = mGame->GetPlayer(mGame->GetCurrentUserId());
                if (mKindUser == nullptr) {
                    mKindUser = AddUser(mGame->GetCurrentUserId());
                }
                if (mKindUser->hudTree != nullptr || mKindUser->CreateHUDTree()) {
                    mKindComponent = mKindUser->hudTree->CreateComponent(HUDElement::kTypeContainer, "any");
                    mKindAction = mKindUser->hudTree->CreateAction("any");
                    mKindTimer = mKindUser->hudTree->CreateTimer("any");
                }
            }
            if (kind == AIModelManager::kHandleUser) {
                return H(kind, mKindUser);
            }
            // Items a hud function destroyed are made again.
            if (HUDTree* tree = mKindUser->hudTree) {
                if (!tree->IsComponentRegistered(static_cast<HUDElement*>(mKindComponent))) {
                    mKindComponent = tree->CreateComponent(HUDElement::kTypeContainer, "any");
                }
                if (!tree->IsActionRegistered(static_cast<HUDAction*>(mKindAction))) {
                    mKindAction = tree->CreateAction("any");
                }
                if (!tree->IsTimerRegistered(static_cast<HUDTimer*>(mKindTimer))) {
                    mKindTimer = tree->CreateTimer("any");
                }
            }
            return H(kind, kind == AIModelManager::kHandleHUDComponent ? mKindComponent
                           : kind == AIModelManager::kHandleHUDAction  ? mKindAction
                                                                       : mKindTimer);
        case AIModelManager::kHandleTable:
            return OVXX::AIVariable::MakeHandle(
                static_cast<u32>(GetManager()->CreateHandle(kind, MEM_NEW(kMemoryTagAI, AIVariableArray), true)));
        case AIModelManager::kHandleHashTable:
            return OVXX::AIVariable::MakeHandle(
                static_cast<u32>(GetManager()->CreateHandle(kind, MEM_NEW(kMemoryTagAI, AIVariableHashTable), true)));
        case AIModelManager::kHandleXMLDocument:
        case AIModelManager::kHandleXMLElement:
        case AIModelManager::kHandleXMLAttribute: {
            XMLObject* document = mXml.NewDocument();
            // The smallest document that serves all three kinds: a root element with one
            // attribute, plus a child.
            if (document == nullptr || !document->Parse("<xml a=\"1\"><c/></xml>")) {
                mXml.DeleteDocument(document);
                return Nil();
            }
            // Made for elements and attributes too, though their callers never see it: they are
            // parts of the document, and this handle is what holds the document for them.
            const i32 owner = GetManager()->CreateHandle(AIModelManager::kHandleXMLDocument, document, true);
            if (kind == AIModelManager::kHandleXMLDocument) {
                return OVXX::AIVariable::MakeHandle(static_cast<u32>(owner));
            }
            XMLNode* root = document->GetDocumentElement();
            return kind == AIModelManager::kHandleXMLElement ? H(kind, root) : H(kind, root->GetAttributeAt(0));
        }
        case AIModelManager::kHandlePixelMap:
            if (mKindPixelMap == nullptr) {
                mKindPixelMap = GFXPixelMap::Allocate();
            }
            return mKindPixelMap != nullptr ? H(kind, mKindPixelMap) : Nil();
        case AIModelManager::kHandleMesh:
            if (mKindMesh == nullptr) {
                GFXMesh* mesh = nullptr;
                if (GFXMesh::New(&mesh)) {
                    mKindMesh = mesh;
                    GFXMeshSubset* subset = mesh->AddSubset();
                    GFXVertexBuffer* vertices = nullptr;
                    GFXIndexBuffer* indices = nullptr;
                    if (subset != nullptr && GFXVertexBuffer::Create(1, 0, 0, 4, &vertices)) {
                        subset->SetVertexBuffer(vertices);
                        // The subset keeps its own reference, so the one from Create is given
                        // back. The index buffer goes the same way.
                        vertices->Release();
                    }
                    if (subset != nullptr && GFXIndexBuffer::Create(2, 0, 0, 6, &indices)) {
                        subset->SetIndexBuffer(indices);
                        indices->Release();
                    }
                }
            }
            return mKindMesh != nullptr ? H(kind, mKindMesh) : Nil();
        default:
            // The kind is the index into the placeholder blocks, so the bound must equal their
            // number; higher kinds give nil.
            return kind < 17 ? H(kind, placeholders[kind]) : Nil();
    }
}

void ScriptTestHost::AddXMLResource(const std::string& name, const std::string& text) {
    // "ui/menu" is split into "ui/" and "menu", and the Resources folder goes between them; a name
    // without a slash lands in the top Resources folder.
    const size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    const std::filesystem::path path =
        mDir.Path() / (folder + "Resources/" + ResourceFactory::GetTypeFolderOf(XMLTemplate::kType) + file + "." +
                       ResourceFactory::GetDefaultExtensionOf(XMLTemplate::kType));
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, closed at the end of the statement, so the file is complete on
    // return.
    std::ofstream(path, std::ios::binary) << text;
}

i32 ScriptTestHost::CallInto(ScriptAPI::Slot slot, i32 argumentCount, const OVXX::AIVariable* arguments,
                             OVXX::AIVariable* results) {
    // Uses the published table, not mApi, so that under a started kernel the kernel's own
    // functions are the ones called.
    const ScriptAPITable* table = ScriptAPITable::GetPublished();
    ScriptAPIFunction function = table != nullptr ? table->GetFunction(slot) : nullptr;
    if (function == nullptr) {
        // An empty slot fails the test and looks like a call without results, instead of crashing.
        ADD_FAILURE() << "no function in slot " << ScriptAPI::SlotIndex(slot);
        return 0;
    }
    Scope scope(*this);
    return function(argumentCount, arguments, results);
}

ScriptTestHost::CallResult ScriptTestHost::Call(ScriptAPI::Slot slot, const std::vector<OVXX::AIVariable>& arguments,
                                                bool noResults) {
    CallResult result;
    // The recorder holds everything since the host began; remembering the length picks out the
    // lines this call adds.
    const size_t before = mLog.Lines().size();
    result.count = CallInto(slot, static_cast<i32>(arguments.size()), arguments.empty() ? nullptr : arguments.data(),
                            noResults ? nullptr : result.results.data());
    for (size_t i = before; i < mLog.Lines().size(); ++i) {
        result.log.push_back(mLog.Lines()[i].text);
    }
    return result;
}

KernelScope::KernelScope() {
    EXPECT_TRUE(Kernel::GetInstance()->Init(0));
    // Set after Init, so that nothing Init does to the root folder can replace it. A failed Init
    // is reported, but the test goes on.
    Kernel::GetInstance()->SetRootFolder((dir.Path().string() + "/").c_str());
}

KernelScope::~KernelScope() {
    // A ScriptTestHost used within this scope has to end first, because its destructor still works
    // on the kernel.
    Kernel::GetInstance()->Shutdown();
}
