#pragma once

// ScriptTestHost: a current game for script tests. It holds the real AI
// model manager and message queue of a Game, a script API table with the
// engine's functions, objects by id (in no scene: the game's runtime
// objects; in a scene: the host's scenes, referenced by the game) and
// users, and installs the runtime's links to them (documents are the
// engine's, templates XML resources under the host's folder). Compiled models are
// attached through AI model resources of their names; events are posted
// through the queue and delivered by frames; every log line is recorded.
//
//   ScriptTestHost host;
//   Object* ship = host.AddObject(5, 2);
//   host.Attach(ship, "Ship");
//   host.PostEvent(ship, "Ship", "onHit", {ScriptTestHost::Arg::Number(3)});
//   host.RunFrames(1);
//
// Script API functions are called through the table, one outermost call
// each unless a Scope is open (handles then live until it closes):
//
//   ScriptTestHost::Scope scope(host);
//   auto r = host.Call(Slot::application_getUserAt, {host.N(0)});
//   r.count, r.results[0], r.log
//
// One host at a time. With no other scene factory alive the host's hands
// the game its scenes; under a started kernel the kernel's factory makes
// the game's scenes of those names, and the host keeps a reference on each
// until its objects are gone. An object the host destroys leaves its scene
// first. The host leaves the kernel and the links as it found them empty
// (no current game, no links).

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AILinks.h"
#include "EngineCore/HighLevel/AI/AIXMLDocumentLink.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/OVXX/AIModel.h"
#include "support/AIFakeLinks.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"

// A started kernel whose root folder is a fresh temporary folder, for the
// tests that load resources from files they write.
class KernelScope {
public:
    KernelScope();
    ~KernelScope();
    KernelScope(const KernelScope&) = delete;
    KernelScope& operator=(const KernelScope&) = delete;

    TempDir dir;
};

class AIMessageQueue;
class AIModel;
class AIModelInstance;
class AIModelManager;
class Game;
class GFXMesh;
class GamePlayer;
class Object;
class Scene;
class ScriptAPITable;
class VIDDevice;

class ScriptTestHost : public AIGameLink {
public:
    // A message argument as the engine pushes it.
    struct Arg {
        enum Kind { kNil, kNumber, kText, kBoolean, kObject };
        Kind kind = kNil;
        float number = 0.0f;
        std::string text;
        bool boolean = false;
        const Object* object = nullptr;

        static Arg Nil() { return Arg{}; }
        static Arg Number(float value);
        static Arg Text(const std::string& value);
        static Arg Boolean(bool value);
        static Arg ObjectRef(const Object* value);
    };

    // What a script API call gave back.
    struct CallResult {
        i32 count = 0;
        std::array<OVXX::AIVariable, 32> results{};
        std::vector<std::string> log;  // lines logged during the call
        // The number words of the results, in order.
        std::vector<float> Numbers() const {
            std::vector<float> numbers;
            for (i32 i = 0; i < count; ++i) {
                numbers.push_back(results[i].GetNumber());
            }
            return numbers;
        }
    };
    // Keeps the calls made while it lives in one outermost handler call:
    // the string pool is emptied when it opens, the handles when it closes.
    class Scope {
    public:
        explicit Scope(ScriptTestHost& host);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ScriptTestHost& mHost;
    };

    ScriptTestHost();
    ~ScriptTestHost() override;
    ScriptTestHost(const ScriptTestHost&) = delete;
    ScriptTestHost& operator=(const ScriptTestHost&) = delete;

    Game* GetGame() const { return mGame; }
    AIModelManager* GetManager() const;
    AIMessageQueue* GetQueue() const;
    LogRecorder& GetLog() { return mLog; }

    // ---- world ----
    // A new object of that id, in the host's scene numbered sceneId (0: in
    // no scene, a runtime object of the game). Scene numbers name host
    // scenes; the ids the runtime sees are the scenes' keys.
    Object* AddObject(u32 id, u32 sceneId = 0);
    // The queue and the game forget the object, then it is destroyed. An
    // object in no scene whose id lacks the runtime flag is only marked as
    // being destroyed, and deleted when the host ends.
    void DestroyObject(Object* object);
    GamePlayer* AddUser(u32 id);
    // A scene of that name, not loaded, referenced by the game when asked.
    // Loading it succeeds at once; starting its preloading succeeds and is
    // recorded (the names in order, the steps per frame).
    struct PreloadStart {
        std::vector<std::string> names;
        u32 steps = 0;
    };
    Scene* AddScene(const std::string& name, bool referenced);
    const std::vector<PreloadStart>& GetPreloadStarts(const Scene* scene) const;
    // Controller flags the object reports on top of its own (such as 0x8000,
    // which objects do not set themselves yet).
    void SetExtraControllerFlags(const Object* object, u32 flags) { mExtraControllerFlags[object] = flags; }

    // ---- models ----
    // Registers the compiled model class M under name, unless a compiled
    // model of that name is registered already. The name text must live as
    // long as the registry.
    template <class M>
    static void RegisterCompiledModel(const char* name, OVXX::StatesGetter states, OVXX::HandlersGetter handlers,
                                      OVXX::VariablesGetter variables) {
        if (!IsCompiledModelRegistered(name)) {
            RegisterCompiled(&OVXX::NewModel<M>, states, handlers, variables, name);
        }
    }
    static bool IsCompiledModelRegistered(const std::string& name);
    // The AI model resource of that name bound to its compiled model (made
    // once, held by the host); null when no compiled model has the name.
    AIModel* GetModel(const std::string& name);
    // Adds the model to the object's (user's) controller, made on demand.
    // The new instance, or null.
    AIModelInstance* Attach(Object* object, const std::string& modelName);
    AIModelInstance* Attach(GamePlayer* user, const std::string& modelName);

    // ---- messages and frames ----
    // Posts handler(arguments...) to the model on the object or user, after
    // delay seconds when delay is given (>= 0). False when not queued.
    bool PostEvent(const Object* object, const std::string& modelName, const std::string& handler,
                   const std::vector<Arg>& arguments = {}, float delay = -1.0f);
    bool PostEvent(const GamePlayer* user, const std::string& modelName, const std::string& handler,
                   const std::vector<Arg>& arguments = {}, float delay = -1.0f);
    bool PostStateChange(const Object* object, const std::string& modelName, const std::string& state);
    // Each frame: the queue's Update(dt), the objects' and users' controllers
    // update, then the queue flushes.
    void RunFrames(u32 count, float dt = 1.0f / 60.0f);
    // Runs body with the instance as the running one ("this"), initialised
    // first when it is not (so it has its compiled model object).
    void RunAs(AIModelInstance* instance, const std::function<void()>& body);

    // ---- script API calls ----
    // Calls the slot's function from the published table with exactly the
    // given arguments; results start as nil (noResults: a null array).
    CallResult Call(ScriptAPI::Slot slot, const std::vector<OVXX::AIVariable>& arguments, bool noResults = false);
    // The same with the result array as given (32 entries).
    i32 CallInto(ScriptAPI::Slot slot, i32 argumentCount, const OVXX::AIVariable* arguments, OVXX::AIVariable* results);
    static OVXX::AIVariable N(float value) { return OVXX::AIVariable::MakeNumber(value); }
    static OVXX::AIVariable B(bool value) { return OVXX::AIVariable::MakeBoolean(value); }
    static OVXX::AIVariable Nil() { return OVXX::AIVariable::MakeNil(); }
    // A string whose text the host keeps.
    OVXX::AIVariable S(const std::string& text);
    // A new handle of that kind to the object (within the open scope).
    OVXX::AIVariable H(u32 kind, void* object);
    // A live object of each handle kind 2-16: users, objects, a scene, HUD
    // items, a pixel map (no image) and a mesh (one subset of 4 vertices
    // and 6 indices) are real; the others are placeholders no function may
    // read unless it accepts their kind. Tables, hashtables and documents are
    // made anew for each handle (the table owns them); an element or an
    // attribute lies in a new document of its own: <xml a="1"><c/></xml>,
    // the element being the root, the attribute a. The object is a camera
    // with a collider, an animation and a sound controller.
    OVXX::AIVariable AnyOfKind(u32 kind);
    // Writes the XML resource of that name ("Folder/Name" or "Name") under
    // the host's folder, where the resource factory loads it from.
    void AddXMLResource(const std::string& name, const std::string& text);
    bool InScope() const { return mScopeDepth > 0; }

    // Texts of the recorded log lines, in order.
    std::vector<std::string> LogTexts() const;

    // ---- AIGameLink ----
    Object* FindObject(u32 objectId, u32 sceneId) override;
    u32 GetObjectID(const Object* object) override;
    u32 GetObjectSceneID(const Object* object) override;
    bool IsObjectBeingDestroyed(const Object* object) override;
    AIModelManager* GetModelManager(Game* game) override;
    AIMessageQueue* GetMessageQueue(Game* game) override;
    GamePlayer* FindUser(Game* game, u32 userId) override;
    u32 GetUserID(const GamePlayer* user) override;
    AIController* GetUserAIController(const GamePlayer* user) override;
    u32 GetObjectUpdateFlags(const Object* object) override;
    u32 GetObjectControllerFlags(const Object* object) override;
    AIController* GetObjectAIController(const Object* object) override;
    ObjectIDs GetObjectIDs(const Object* object) override;
    ObjectReceiver GetObjectReceiver(const Object* object) override;

private:
    class HostScene;
    class HostSceneFactory;
    static void RegisterCompiled(OVXX::ModelFactory factory, OVXX::StatesGetter states, OVXX::HandlersGetter handlers,
                                 OVXX::VariablesGetter variables, const char* name);
    void PushArguments(const std::vector<Arg>& arguments);

    void OpenScope();
    void CloseScope();

    LogRecorder mLog;
    TempDir mDir;
    u32 mScopeDepth = 0;
    std::deque<std::string> mTexts;
    GamePlayer* mKindUser = nullptr;
    Object* mKindObject = nullptr;
    void* mKindComponent = nullptr;
    void* mKindAction = nullptr;
    void* mKindTimer = nullptr;
    Resource* mKindPixelMap = nullptr;
    Resource* mKindMesh = nullptr;
    ResourceFactory mFactory;
    AIXMLDocumentLink mXml;
    AIXMLLink* mPreviousXml = nullptr;
    std::unique_ptr<ScriptAPITable> mApi;
    Game* mGame = nullptr;
    std::vector<std::unique_ptr<HostScene>> mScenes;
    // The game's scenes of the host's scene numbers that are not the host's
    // own (made by a started kernel's factory), one reference each.
    std::vector<Scene*> mHeldScenes;
    std::unique_ptr<HostSceneFactory> mSceneFactory;
    std::vector<Object*> mObjects;
    std::vector<Object*> mRetired;
    std::map<const Object*, u32> mSceneOf;
    std::map<const Object*, u32> mExtraControllerFlags;
    std::map<std::string, AIModel*> mModels;
    // The capture device the kernel lends scripts while it has none.
    std::unique_ptr<VIDDevice> mVideo;
};
