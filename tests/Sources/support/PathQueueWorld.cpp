#include "Sources/support/PathQueueWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "Common/KVRX/KorvaPlugin.h"
#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "Sources/support/StandInModels.h"
#include "support/AIProbeModel.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

namespace {

using stand_in::NoHandlers;
using stand_in::NoStates;
using stand_in::NoVariables;

constexpr const char* kTowerModel = "TowerAI";
constexpr const char* kFactoryModel = "CharacterFactoryAI";
constexpr const char* kBlockModel = "TowerBlockAI";
constexpr const char* kUnitKindModel = "UnitKindAI";
constexpr const char* kCharacterModel = "CharacterAI";

// Handlers have no link to a world, so the events and the hook are shared by the whole file. Two
// worlds alive at once would mix their events, and the second one's constructor would clear those
// of the first.
std::vector<std::string> gEvents;
PathQueueWorld::Hook gHook;

void Note(OVXX::AIModel* self, const char* model, const char* handler, int count, const Value* arguments) {
    const Value unit = self->GetLinkedObject();
    std::string object = ai_probe::Describe(unit);
    // Describe marks an object with "o:"; events carry only the id behind it, so "o:X" becomes
    // "X". Text of another form is kept whole.
    if (object.rfind("o:", 0) == 0) {
        object.erase(0, 2);
    }
    std::string call = object + " " + model + "." + handler + "(";
    for (int i = 0; i < count; ++i) {
        call += (i > 0 ? "," : "") + ai_probe::Describe(arguments[i]);
    }
    call += ")";
    // Stored before the hook runs, so calls that the hook itself triggers are listed after this
    // one, and a TakeEvents inside the hook already includes it.
    gEvents.push_back(call);
    if (gHook) {
        // A copy: the hook may replace itself.
        const PathQueueWorld::Hook hook = gHook;
        hook(unit, call);
    }
}

// Has no handlers of its own. It is registered under four model names, which differ only in their
// variable tables.
class VariablesOnly : public OVXX::AIModel {};

// Attached first to a unit, so it takes model index 0. Its handlers only record; the character's
// variables belong to CharacterAI.
class UnitKindAI : public OVXX::AIModel {
public:
    int onProtectAnim(int n, const Value* a) {
        Note(this, kUnitKindModel, "onProtectAnim", n, a);
        return 0;
    }
    int onPutUrn(int n, const Value* a) {
        Note(this, kUnitKindModel, "onPutUrn", n, a);
        return 0;
    }
};

// The handlers record and return 0 without touching bWaiting, nSpeedPath or the other variables. A
// change a test sees there comes from the queues or from the test, not from a handler reacting.
class CharacterAI : public OVXX::AIModel {
public:
    int onWait(int n, const Value* a) {
        Note(this, kCharacterModel, "onWait", n, a);
        return 0;
    }
    int onEndPath(int n, const Value* a) {
        Note(this, kCharacterModel, "onEndPath", n, a);
        return 0;
    }
    int onAskToRestart(int n, const Value* a) {
        Note(this, kCharacterModel, "onAskToRestart", n, a);
        return 0;
    }
    int onSpeedFactorChange(int n, const Value* a) {
        Note(this, kCharacterModel, "onSpeedFactorChange", n, a);
        return 0;
    }
};

const OVXX::HandlerDescriptor* UnitKindHandlers() {
    // Static, because the caller gets a bare pointer that must outlive this function. No count
    // goes with it: the entry with the empty name and null thunk ends the list and has to stay
    // last.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onProtectAnim", &OVXX::Thunk<UnitKindAI, &UnitKindAI::onProtectAnim>},
        {"onPutUrn", &OVXX::Thunk<UnitKindAI, &UnitKindAI::onPutUrn>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::HandlerDescriptor* CharacterHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onWait", &OVXX::Thunk<CharacterAI, &CharacterAI::onWait>},
        {"onEndPath", &OVXX::Thunk<CharacterAI, &CharacterAI::onEndPath>},
        {"onAskToRestart", &OVXX::Thunk<CharacterAI, &CharacterAI::onAskToRestart>},
        {"onSpeedFactorChange", &OVXX::Thunk<CharacterAI, &CharacterAI::onSpeedFactorChange>},
        {"", nullptr}};
    return kHandlers;
}

// Variable type codes: 1 number, 2 string, 3 boolean, 4 table, 5 object,
// 6 hashtable.
const OVXX::VariableDescriptor* TowerVariables() {
    // As with the handlers, the entry with an empty name ends the table, so new variables go
    // before it. Each name is spelled exactly as the SetNumber, SetTable or hashtable calls below
    // use it.
    static constexpr OVXX::VariableDescriptor kVariables[] = {
        {"tBlocks", 4}, {"htBlockIndexByCollisionBlockHashCode", 6}, {"", 0}};
    return kVariables;
}

const OVXX::VariableDescriptor* FactoryVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {
        {"htActiveEnemies", 6}, {"htPathNameByHashCode", 6}, {"", 0}};
    return kVariables;
}

const OVXX::VariableDescriptor* PathVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"tPriestPathFactorStandPosition", 4},
                                                              {"tPriestBlockIndexStandPosition", 4},
                                                              {"tPathBlocksIndex", 4},
                                                              {"nCurrentMaxPriestOnPath", 1},
                                                              {"", 0}};
    return kVariables;
}

const OVXX::VariableDescriptor* BlockVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nCurrentState", 1}, {"", 0}};
    return kVariables;
}

const OVXX::VariableDescriptor* CharacterVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {
        {"bWaiting", 3},        {"nSpeedPath", 1},          {"nPathFactor", 1},          {"hCurrentPath", 5},
        {"nCharacterIndex", 1}, {"nCurrentSpeedFactor", 1}, {"sSpecCharAIModelName", 2}, {"", 0}};
    return kVariables;
}

void RegisterStandIns() {
    ScriptTestHost::RegisterCompiledModel<VariablesOnly>(kTowerModel, &NoStates, &NoHandlers, &TowerVariables);
    ScriptTestHost::RegisterCompiledModel<VariablesOnly>(kFactoryModel, &NoStates, &NoHandlers, &FactoryVariables);
    ScriptTestHost::RegisterCompiledModel<VariablesOnly>(kPathModel, &NoStates, &NoHandlers, &PathVariables);
    ScriptTestHost::RegisterCompiledModel<VariablesOnly>(kBlockModel, &NoStates, &NoHandlers, &BlockVariables);
    ScriptTestHost::RegisterCompiledModel<UnitKindAI>(kUnitKindModel, &NoStates, &UnitKindHandlers, &NoVariables);
    ScriptTestHost::RegisterCompiledModel<CharacterAI>(kCharacterModel, &NoStates, &CharacterHandlers,
                                                       &CharacterVariables);
}

// Ids are written as eight lowercase hex digits with leading zeros: 0x20 gives "00000020", the
// form of kPathIdText, and 42 gives "0000002a". FindEntry is asked with this text. Eight digits
// and the end mark fit the 16 bytes.
std::string IdText(const Object* object) {
    char text[16];
    std::snprintf(text, sizeof(text), "%08x", object->GetID());
    return text;
}

// Reverses IdText for each entry, keeping the list's order: "0000002a" is read in base 16 and
// becomes 42. A null list, as when there is no queue, gives an empty result, so tests cannot tell
// it from an empty queue here.
std::vector<u32> Ids(const CharacterList* list) {
    std::vector<u32> ids;
    if (list != nullptr) {
        for (const CharacterEntry* entry : *list) {
            ids.push_back(static_cast<u32>(std::strtoul(entry->id.c_str(), nullptr, 16)));
        }
    }
    return ids;
}

Scene* HostScene(ScriptTestHost& host) {
    return host.GetGame()->FindReferencedScene(Game::GetSceneKey(String("HostScene1")));
}

}  // namespace

PathQueueWorld::PathQueueWorld() {
    RegisterStandIns();
    // Events and hook outlive a world, so what an earlier test left is dropped before anything can
    // be recorded.
    gEvents.clear();
    gHook = nullptr;
    EXPECT_TRUE(mEngine.Install(KorvaPlugin::GetInstance()));
    mTower = AddTaggedObject(kTowerId, "TowerManager", kTowerModel);
    mSceneManager = AddTaggedObject(kSceneManagerId, "SceneManager", kFactoryModel);
    mCaller = mSceneManager->GetAIController()->GetInstanceAt(0);
    mPath = AddPath(kPathId);
    InCall([&] {
        // The variable yields a handle to the hashtable, and adding through it changes the scene
        // manager's own table; nothing is written back.
        const Value names = Host()
                                .Call(Slot::object_getAIVariable, {Handle(mSceneManager), Host().S(kFactoryModel),
                                                                   Host().S("htPathNameByHashCode")})
                                .results[0];
        Host().Call(Slot::hashtable_add, {names, Host().S(kPathIdText), Host().S(kPathName)});
    });
    // Drops log lines from the setup, so that LogTexts starts with what the test itself causes.
    Host().GetLog().Clear();
}

PathQueueWorld::~PathQueueWorld() {
    // Removed first: ending the queues may still reach handlers, and the hook may refer to locals
    // of a test that is already over. The body runs before the members are destroyed, so the
    // engine is still there for all of these steps.
    gHook = nullptr;
    InCall([] { QueueManager::DestroyInstance(); });
    for (Object* path : mPaths) {
        path->SetScene(nullptr);
    }
    // Tags hold references: dropped while their objects live.
    Scene* scene = HostScene(Host());
    // Takes the first tag until none is left, relying on each removal to lower the count. The name
    // is copied so that RemoveTag does not work from text owned by the entry it removes.
    while (scene != nullptr && scene->GetTagCount() > 0) {
        const String tag(scene->GetTagAt(0));
        scene->RemoveTag(tag);
    }
    gEvents.clear();
}

Object* PathQueueWorld::AddTaggedObject(u32 id, const char* tag, const char* model) {
    Object* object = Host().AddObject(id, 1);
    Host().Attach(object, model);
    EXPECT_TRUE(HostScene(Host())->SetObjectTag(String(tag), id));
    mObjects.push_back(object);
    return object;
}

// The models' order is fixed: UnitKindAI at index 0, CharacterAI at index 1. The variables belong
// to CharacterAI and can be set only once it is attached.
Object* PathQueueWorld::AddUnit(u32 id, float pathFactor, float speedFactor, float characterIndex) {
    Object* unit = Host().AddObject(id, 1);
    EXPECT_NE(Host().Attach(unit, kUnitKindModel), nullptr);
    EXPECT_NE(Host().Attach(unit, kCharacterModel), nullptr);
    mObjects.push_back(unit);
    SetFactor(unit, pathFactor);
    SetSpeed(unit, speedFactor);
    SetNumber(unit, kCharacterModel, "nCharacterIndex", characterIndex);
    return unit;
}

Object* PathQueueWorld::AddPath(u32 id) {
    Object* path = Host().AddObject(id, 1);
    // In the scene as objects see it (object.getScene), before its models
    // are attached: a scene change resets them.
    path->SetScene(HostScene(Host()));
    mPaths.push_back(path);
    Host().Attach(path, kPathModel);
    mObjects.push_back(path);
    return path;
}

// Ids count up from 0x100, so the first two blocks are 0x100 and 0x101; units with ids in that
// range would clash. The state is set before the block joins "tBlocks", so the table never shows a
// block without one. Blocks stand in the table in the order they were added.
Object* PathQueueWorld::AddBlock(float state) {
    Object* block = Host().AddObject(mNextBlockId++, 1);
    Host().Attach(block, kBlockModel);
    mObjects.push_back(block);
    SetNumber(block, kBlockModel, "nCurrentState", state);
    InCall([&] {
        const Value blocks =
            Host()
                .Call(Slot::object_getAIVariable, {Handle(mTower), Host().S(kTowerModel), Host().S("tBlocks")})
                .results[0];
        Host().Call(Slot::table_add, {blocks, Handle(block)});
    });
    return block;
}

// Clears the world's own references before the object goes: its tag, its list entries and, for a
// path, its scene. The destructor walks mPaths and would otherwise touch a dead object.
void PathQueueWorld::Destroy(Object* object) {
    Scene* scene = HostScene(Host());
    if (const String* tag = scene->GetObjectTag(object)) {
        // The pointer refers to the scene's own string, which the removal may free, hence the
        // copy.
        const String copy(*tag);
        scene->RemoveTag(copy);
    }
    std::erase(mObjects, object);
    if (std::erase(mPaths, object) != 0) {
        object->SetScene(nullptr);
    }
    // With the pointer null, Handle gives nil, so later calls pass nil for the tower or path
    // instead of a dead object.
    if (object == mTower) {
        mTower = nullptr;
    }
    if (object == mPath) {
        mPath = nullptr;
    }
    Host().DestroyObject(object);
}

void PathQueueWorld::Untag(const char* tag) {
    HostScene(Host())->RemoveTag(String(tag));
}

void PathQueueWorld::SetNumber(Object* object, const char* model, const char* variable, float value) {
    InCall([&] {
        Host().Call(Slot::object_setAIVariable,
                    {Handle(object), Host().S(model), Host().S(variable), ScriptTestHost::N(value)});
    });
}

float PathQueueWorld::GetNumber(Object* object, const char* model, const char* variable) {
    // NaN marks a nil variable and equals no number, itself included, so a plain equality check
    // fails on it; tests for nil need std::isnan.
    float value = std::numeric_limits<float>::quiet_NaN();
    InCall([&] {
        const Value v =
            Host().Call(Slot::object_getAIVariable, {Handle(object), Host().S(model), Host().S(variable)}).results[0];
        if (v.type != Value::kTypeNil) {
            value = v.ToNumber();
        }
    });
    return value;
}

void PathQueueWorld::SetFactor(Object* unit, float pathFactor) {
    SetNumber(unit, kCharacterModel, "nPathFactor", pathFactor);
}

void PathQueueWorld::SetSpeed(Object* unit, float speedFactor) {
    SetNumber(unit, kCharacterModel, "nCurrentSpeedFactor", speedFactor);
}

// Replaces the content instead of appending: filling with {0.5, 0.3} twice leaves two items, in
// the order given. An empty vector just empties the table.
void PathQueueWorld::SetTable(Object* object, const char* model, const char* variable,
                              const std::vector<float>& items) {
    InCall([&] {
        const Value table =
            Host().Call(Slot::object_getAIVariable, {Handle(object), Host().S(model), Host().S(variable)}).results[0];
        Host().Call(Slot::table_empty, {table});
        for (const float item : items) {
            Host().Call(Slot::table_add, {table, ScriptTestHost::N(item)});
        }
    });
}

// Fills the tables in three separate script calls, and does not compare their lengths; a test may
// pass uneven ones.
void PathQueueWorld::SetStandData(const std::vector<float>& standFactors, const std::vector<float>& standBlocks,
                                  const std::vector<float>& pathBlocks) {
    SetTable(mPath, kPathModel, "tPriestPathFactorStandPosition", standFactors);
    SetTable(mPath, kPathModel, "tPriestBlockIndexStandPosition", standBlocks);
    SetTable(mPath, kPathModel, "tPathBlocksIndex", pathBlocks);
}

void PathQueueWorld::MapCollisionBlock(const std::string& key, float blockIndex) {
    InCall([&] {
        const Value table = Host()
                                .Call(Slot::object_getAIVariable, {Handle(mTower), Host().S(kTowerModel),
                                                                   Host().S("htBlockIndexByCollisionBlockHashCode")})
                                .results[0];
        Host().Call(Slot::hashtable_add, {table, Host().S(key), ScriptTestHost::N(blockIndex)});
    });
}

void PathQueueWorld::Create(float distanceToStop, float distanceToRestart) {
    // The path's handle is made inside the body, since it is valid only during the script call.
    // The wrappers below do the same, and each is a call of its own.
    InCall([&] { QueueManager::GetInstance()->CreatePathQueue(PathHandle(), distanceToStop, distanceToRestart); });
}

void PathQueueWorld::Register(Object* unit, CharacterType type) {
    InCall([&] { QueueManager::GetInstance()->RegisterCharacter(PathHandle(), Handle(unit), type); });
}

void PathQueueWorld::Unregister(Object* unit) {
    InCall([&] { QueueManager::GetInstance()->UnregisterCharacter(PathHandle(), Handle(unit)); });
}

void PathQueueWorld::StoppedByPower(Object* unit) {
    InCall([&] { QueueManager::GetInstance()->CharacterStoppedByPower(PathHandle(), Handle(unit)); });
}

void PathQueueWorld::Restart(Object* unit) {
    InCall([&] { QueueManager::GetInstance()->RestartCharacter(PathHandle(), Handle(unit)); });
}

void PathQueueWorld::Frame() {
    InCall([] { QueueManager::GetInstance()->Update(); });
}

// As the game calls the queues: from a handler of the scene manager's
// script, so that handles live until it returns, through the events the
// queues send.
void PathQueueWorld::InCall(const std::function<void()>& body) {
    // RunAs returns after the body has run, so bodies may capture locals by reference and callers
    // may read results right after, as GetNumber does.
    ScriptTestHost::Scope scope(Host());
    Host().RunAs(mCaller, body);
}

Value PathQueueWorld::Handle(Object* object) {
    return object != nullptr ? Host().H(AIModelManager::kHandleObject, object) : Value::MakeNil();
}

PathQueue* PathQueueWorld::Queue() {
    // PeekInstance may give null, which is read as having no queue; the query works even when no
    // manager exists.
    QueueManager* manager = QueueManager::PeekInstance();
    return manager != nullptr ? manager->FindQueue(kPathIdText) : nullptr;
}

const CharacterEntry* PathQueueWorld::Entry(Object* unit) {
    const PathQueue* queue = Queue();
    return queue != nullptr ? queue->FindEntry(IdText(unit)) : nullptr;
}

std::string PathQueueWorld::State(Object* unit) {
    const CharacterEntry* entry = Entry(unit);
    return entry != nullptr ? GetQueueStateName(entry->state) : "-";
}

std::vector<u32> PathQueueWorld::WalkingIds() {
    const PathQueue* queue = Queue();
    return Ids(queue != nullptr ? &queue->GetWalkingOrder() : nullptr);
}

std::vector<u32> PathQueueWorld::StandingIds() {
    const PathQueue* queue = Queue();
    return Ids(queue != nullptr ? &queue->GetStandingOrder() : nullptr);
}

std::vector<std::string> PathQueueWorld::TakeEvents() {
    std::vector<std::string> events;
    // The swap hands the events over and leaves the shared list empty, so each event is returned
    // once.
    events.swap(gEvents);
    return events;
}

void PathQueueWorld::SetHook(Hook hook) {
    gHook = std::move(hook);
}
