/*
 * Sets up a small level around the factory model and fills it with hand-made units, so that
 * character models can be run and watched in tests. Units come in one by one through MakeUnit, or
 * in pools through LoadLevel, where the factory's own load asks for them by alias. Both ways note
 * the unit's kind in mKinds before CharacterAI is attached, because a slot override answers model
 * name queries from that map. Once loaded, PoolUnit finds a unit by its ID, Launch sends one out
 * by the factory's method, and RunAsUnit runs code inside the unit's model.
 */
#include "UnitWorld.h"

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "characters/CharacterFactoryAI.h"

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

UnitWorld::UnitWorld() : flow(level.flow) {
    // Both overrides capture this, so the world has to stay at the address where it was built.
    flow.OverrideSlot(Slot::object_getAIModelNameAt, [this](i32 count, const Value* arguments, Value* results) {
        // A missing argument or a handle that doesn't resolve ends as a null object, which is not
        // in the map, and the query goes on to the engine function.
        const HandleEntry* entry = count >= 2 ? flow.Host().GetManager()->ResolveHandle(arguments[0]) : nullptr;
        const Object* object = entry != nullptr ? static_cast<const Object*>(entry->object) : nullptr;
        const auto found = mKinds.find(object);
        // The kind is given as model 0 alone; other indices are answered by the engine.
        if (found != mKinds.end() && arguments[1].type == Value::kTypeNumber && arguments[1].ToNumber() == 0.0f) {
            results[0] = flow.Host().S(found->second);
            return 1;
        }
        return AIAPI::object::getAIModelNameAt(count, arguments, results);
    });
    flow.OverrideSlot(Slot::scene_createRuntimeObject, [this](i32 count, const Value* arguments, Value* results) {
        const char* name = count >= 2 ? arguments[1].ToString() : nullptr;
        if (name == nullptr || std::string(name) != "EmptyRagdoll") {
            return AIAPI::scene::createRuntimeObject(count, arguments, results);
        }
        Object* ragdoll = flow.AddSceneObject(level.NextId());
        ragdolls.push_back(ragdoll);
        results[0] = flow.Host().H(AIModelManager::kHandleObject, ragdoll);
        return 1;
    });
}

Object* UnitWorld::MakeUnit(const std::string& type, const std::string& kindName) {
    Object* unit = flow.AddUnit(level.NextId(), type);
    // Noted before the attach, so a model name query made while CharacterAI starts already gets
    // the kind.
    mKinds[unit] = kindName;
    flow.Attach("CharacterAI", unit);
    Set(unit, "hCharacterFactory", Arg::ObjectRef(level.factory));
    return unit;
}

Object* UnitWorld::InitUnit(const std::string& type, const std::string& kindName,
                            const std::vector<std::pair<std::string, Arg>>& variables) {
    Object* unit = MakeUnit(type, kindName);
    InitVariables(unit, variables);
    return unit;
}

void UnitWorld::InitVariables(Object* unit, const std::vector<std::pair<std::string, Arg>>& variables) {
    for (const auto& [name, value] : variables) {
        // A variable that can't be set is reported by name, and the rest are still tried.
        EXPECT_TRUE(Set(unit, name, value)) << name;
    }
    // The tick comes after all variables are in, so whatever runs in it sees the full set.
    flow.Tick();
}

bool UnitWorld::Suspended(const Object* object) const {
    return (object->GetStateFlags() & Object::kStateSuspended) != 0;
}

bool UnitWorld::Visible(const Object* object) const {
    return (object->GetStateFlags() & Object::kStateVisible) != 0;
}

// Follows child indices downwards: {1} is the second child, {1, 0} the first child of that one. An
// empty path gives the object itself, and a null object or one without a group gives null from
// there on.
Object* UnitWorld::Part(Object* object, const std::vector<u32>& path) {
    for (const u32 index : path) {
        ObjectGroupAttributes* group = object != nullptr ? object->GetGroupAttributes() : nullptr;
        object = group != nullptr ? group->GetChildAt(index) : nullptr;
    }
    return object;
}

std::string UnitWorld::KindOf(const std::string& type) {
    static const std::map<std::string, std::string> kKinds = {
        {"Worker", "CharacterWorkerAI"},         {"SuperWorker", "CharacterSuperWorkerAI"},
        {"Supervisor", "CharacterSupervisorAI"}, {"Urn", "CharacterUrn"},
        {"Priest", "CharacterPriestAI"},         {"SuperPriest", "CharacterSuperPriestAI"},
        {"SiegeTower", "CharacterWoodTowerAI"},  {"Boat", "CharacterBoatAI"}};
    const auto found = kKinds.find(type);
    // A type without an entry comes back unchanged, so a model name can be passed as well.
    return found != kKinds.end() ? found->second : type;
}

void UnitWorld::LoadLevel(const std::vector<std::pair<std::string, int>>& pools, int paths) {
    level.DefinePath("PathA");
    std::string mission = "<M><Level>";
    std::string text = "<L><Paths>";
    for (int i = 1; i <= paths; ++i) {
        text += "<PathModel Name=\"P" + std::to_string(i) + "\" ModelName=\"PathA\"/>";
    }
    text += "</Paths><Enemies>";
    // For {"Worker", 3} the mission gets a Worker element with Pool="3", and the level text names
    // the alias UnitWorker as its unit model. The alias callback then makes one unit per request.
    for (const auto& [type, count] : pools) {
        const std::string alias = "Unit" + type;
        // Made inside the factory's handler: only engine calls here, the
        // model is attached once the load is done.
        flow.DefineAlias(alias, [this, type = type] {
            Object* unit = flow.AddUnit(level.NextId(), type);
            mKinds[unit] = KindOf(type);
            mPending.push_back(unit);
            return unit;
        });
        mission += "<" + type + " Pool=\"" + std::to_string(count) + "\"/>";
        text += "<" + type + "><UnitModels><U Name=\"" + alias + "\"/></UnitModels></" + type + ">";
    }
    level.SetMission(mission + "</Level><Waves><WavesSet Name=\"Main\" Default=\"true\"/></Waves></M>");
    level.SetLevel(text + "</Enemies></L>");
    flow.Tick();
    level.Load();
    // The models wait until the load is over, when the factory's handler is no longer running.
    for (Object* unit : mPending) {
        flow.Attach("CharacterAI", unit);
        Set(unit, "hCharacterFactory", Arg::ObjectRef(level.factory));
    }
    // Emptied so that a second load would not attach these units again.
    mPending.clear();
    flow.Tick();
}

void UnitWorld::Launch(const std::string& type, Object* path, const std::string& unitType, const Arg& startFactor,
                       const Arg& finalAngle) {
    // Calls the factory's LaunchUnit directly, with no wave involved. The method needs a running
    // instance, so the factory's is looked up first.
    ScriptTestHost& host = flow.Host();
    AIModelInstance* instance = level.factory->GetAIController()->FindInstance(host.GetModel("CharacterFactoryAI"));
    ASSERT_NE(instance, nullptr);
    // Opened before the first handle or string is made and held to the end, so all values are made
    // and used within it.
    ScriptTestHost::Scope scope(host);
    const auto value = [&host](const Arg& a) {
        switch (a.kind) {
            case Arg::kNumber:
                return Value::MakeNumber(a.number);
            case Arg::kText:
                return host.S(a.text);
            case Arg::kBoolean:
                return Value::MakeBoolean(a.boolean);
            case Arg::kObject:
                return host.H(AIModelManager::kHandleObject, const_cast<Object*>(a.object));
            default:
                // An argument of another kind becomes nil, as does a null path below.
                return Value::MakeNil();
        }
    };
    const Value hPath = path != nullptr ? host.H(AIModelManager::kHandleObject, path) : Value::MakeNil();
    const Value sType = host.S(type);
    const Value sXml = host.S(unitType);
    const Value factor = value(startFactor);
    const Value angle = value(finalAngle);
    host.RunAs(instance, [&] {
        CharacterFactoryAI model;
        // The unit's XML is parsed into the document the factory itself holds, and its root
        // element is passed on. Parsing has to come first, or the root would be that of the
        // earlier content.
        const Value document = model.GetVariable(OVXX::S("xCurrentUnitXmElement"));
        OVXX::xml.createFromString(document, sXml);
        model.LaunchUnit(sType, hPath, OVXX::xml.getRootElement(document), factor, angle);
    });
}

Object* UnitWorld::PoolUnit(const std::string& pool, size_t position) {
    const Texts keys = level.Keys(pool);
    if (position >= keys.size()) {
        return nullptr;
    }
    // The pool's keys are ID texts, so the key is matched against the units known here. A position
    // past the end or an ID not in the map gives null.
    for (const auto& [object, kind] : mKinds) {
        if (FlowModelHost::IDString(object->GetID()) == keys[position]) {
            return const_cast<Object*>(object);
        }
    }
    return nullptr;
}

void UnitWorld::RunAsUnit(Object* unit, const std::function<void()>& body) {
    ScriptTestHost& host = flow.Host();
    AIModelInstance* instance = unit->GetAIController()->FindInstance(host.GetModel("CharacterAI"));
    // A failed check leaves this function alone: the body is not run, but the calling test goes
    // on.
    ASSERT_NE(instance, nullptr);
    ScriptTestHost::Scope scope(host);
    host.RunAs(instance, body);
}
