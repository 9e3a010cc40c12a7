// Bytes as a level's three wave spawner documents, split at the first two
// NUL bytes into the mission, the level and the wave settings (missing
// parts are empty), read by CharacterFactoryAI on the flow host: onLoadLevel,
// onStart, a tower wave of every tower difficulty released on the tower's
// clock and a malus request of every malus difficulty, onChangeWavesSet for
// each registered set and onReset, with paths and units made for a fixed
// set of aliases. Nothing may crash or
// hang, no pool may pass 512 units and the model ends idle.
//
// Each input runs in a flow host of its own: a game start to a game stop.

#include <cstdint>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "characters/CharacterFactoryAI.h"
#include "support/FlowModelHost.h"
#include "support/FuzzKernel.h"

namespace {

using Value = OVXX::AIVariable;
using Arg = FlowModelHost::Arg;

// Units made over all pools before creation starts failing.
constexpr int kUnitBudget = 48;

std::vector<std::string> Split(const std::string& input) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (int i = 0; i < 2; ++i) {
        const size_t at = input.find('\0', start);
        if (at == std::string::npos) {
            break;
        }
        parts.push_back(input.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(input.substr(start));
    parts.resize(3);
    return parts;
}

float Count(const std::string& described) {
    return described.rfind("ht:", 0) == 0 ? std::stof(described.substr(3)) : 0.0f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> docs = Split(std::string(reinterpret_cast<const char*>(data), size));
    FlowModelHost flow;
    flow.Attach("MainAI");
    flow.Tick();
    flow.SetXMLVariable("MainAI", "xCurMissionConfig", docs[0]);
    flow.SetXMLVariable("MainAI", "xCurLevelConfig", docs[1]);
    flow.AddXMLResource("FuzzWaves", docs[2]);
    // Every wave settings path names the third document.
    flow.OverridePackage("peltoResource", "getResourceName", [](int32_t, const Value*, Value* results) {
        results[0] = Value::MakeString("FuzzWaves");
        return 1;
    });

    u32 nextId = 0x1000;
    int budget = kUnitBudget;
    const auto path = [&](int points, bool queue) {
        return [&flow, &nextId, points, queue] {
            std::vector<std::array<float, 3>> at;
            for (int i = 0; i < points; ++i) {
                at.push_back({10.0f * static_cast<float>(i), 0.0f, 5.0f * static_cast<float>(i % 2)});
            }
            nextId += 0x10;
            Object* made = flow.AddPath(nextId, at);
            flow.Attach("PathAI", made);
            if (queue) {
                flow.Attach("PathQueueManagerAI", made);
            }
            return made;
        };
    };
    flow.DefineAlias("Path", path(5, true));
    flow.DefineAlias("PathShort", path(1, true));
    flow.DefineAlias("PathBare", path(3, false));
    for (const char* type : {"Worker", "SuperWorker", "Supervisor", "Priest", "SuperPriest", "Urn", "SiegeTower",
                             "Boat"}) {
        flow.DefineAlias(type, [&flow, &nextId, &budget, type]() -> Object* {
            if (budget-- <= 0) {
                return nullptr;
            }
            nextId += 0x10;
            return flow.AddUnit(nextId, type);
        });
    }

    Object* factory = flow.AddSceneObject(0x100);
    flow.TagObject(factory, "SceneManager");
    flow.TagObject(flow.AddSceneObject(0x200), "TowerManager");
    FuzzCheck(flow.Attach("CharacterFactoryAI", factory) != nullptr);

    flow.SendTo(factory, "CharacterFactoryAI", "onLoadLevel");
    flow.Tick();
    for (const char* pool : {"htWorkerPool", "htSuperWorkerPool", "htSupervisorPool", "htPriestPool",
                             "htSuperPriestPool", "htCharUrnPool", "htSiegeTowerPool", "htBoatPool"}) {
        FuzzCheck(Count(flow.VarOf(factory, "CharacterFactoryAI", pool)) <= 512.0f);
    }
    flow.SendTo(factory, "CharacterFactoryAI", "onStart");
    flow.Tick();
    // A minute of the default set: waves start, units leave and walk.
    for (int frame = 0; frame < 600; ++frame) {
        flow.Tick(0.1f);
    }
    // Every tower difficulty queues a wave of the first pooled tower (the
    // factory when there is none), which then leaves on the first path.
    AIModelInstance* instance = factory->GetAIController()->FindInstance(flow.Host().GetModel("CharacterFactoryAI"));
    FuzzCheck(instance != nullptr);
    const std::vector<std::string> towerKeys = flow.KeysOf(factory, "CharacterFactoryAI", "htTowerWaveDifficultyCount");
    {
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().RunAs(instance, [&] {
            CharacterFactoryAI m;
            const Value pool = m.GetVariable(OVXX::S("htSiegeTowerPool"));
            Value tower = OVXX::hashtable.getAt(pool, OVXX::N(0));
            if (tower.type == Value::kTypeNil) {
                tower = m.GetLinkedObject();
            }
            const Value id = OVXX::object.getIDString(tower);
            const Value path = OVXX::hashtable.getAt(m.GetVariable(OVXX::S("htPaths")), OVXX::N(0));
            float total = 0.0f;
            for (const std::string& key : towerKeys) {
                total += m.launchTowerWaveFromDifficulty(tower, OVXX::S(key.c_str())).ToNumber();
            }
            if (path.type != Value::kTypeNil) {
                OVXX::hashtable.add(m.GetVariable(OVXX::S("htActiveTowersPaths")), id, path);
                OVXX::hashtable.add(m.GetVariable(OVXX::S("htActiveTowers")), id, tower);
                OVXX::hashtable.add(m.GetVariable(OVXX::S("htActiveTowerWavesTimes")), id, OVXX::N(0));
                OVXX::hashtable.add(m.GetVariable(OVXX::S("htActiveTowerWavesDuration")), id, OVXX::N(total));
                OVXX::hashtable.add(m.GetVariable(OVXX::S("htActiveTowerWaveDifficulty")), id,
                                    towerKeys.empty() ? OVXX::kNil : OVXX::S(towerKeys[0].c_str()));
            }
        });
    }
    for (const std::string& key : flow.KeysOf(factory, "CharacterFactoryAI", "htMalusWaveDifficultyCount")) {
        flow.SendTo(factory, "CharacterFactoryAI", "onLaunchNewMalusWave", {Arg::Text(key)});
    }
    for (int frame = 0; frame < 100; ++frame) {
        flow.Tick(0.1f);
    }
    for (const std::string& name : flow.KeysOf(factory, "CharacterFactoryAI", "htWavesSetsByName")) {
        flow.SendTo(factory, "CharacterFactoryAI", "onChangeWavesSet", {Arg::Text(name)});
        flow.Tick();
    }
    flow.SendTo(factory, "CharacterFactoryAI", "onReset");
    flow.Tick();
    FuzzCheck(flow.StateOf(factory, "CharacterFactoryAI") == "idle");
    return 0;
}
