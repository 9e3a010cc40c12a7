/*
 * Builds a level from strings, with one path and a pool per unit type, then launches units through
 * the factory and lets ticks walk them. The constructor defines the path and the aliases before it
 * loads the level, and the alias callbacks record the units they make. Launch finds the unit it
 * started by matching newly active factory keys against those records. The progress, stop and end
 * queries then read that unit's script variables or the trace. The path system outlives an
 * instance, so the destructor has to empty it.
 */
#include "QueueWalk.h"

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SDK/OVXXSDK.h"
#include "characters/CharacterFactoryAI.h"

using Value = OVXX::AIVariable;

namespace {

// The sample waves' unit types (their speeds: a worker 1, a supervisor
// 0.8, an urn carrier 0.7).
const std::map<std::string, std::string> kUnitTypes = {
    {"Worker", R"(<UnitType Name="Worker" Speed="1" NbPoints="10"/>)"},
    {"SuperWorker", R"(<UnitType Name="SuperWorker" Speed="0.9" NbPoints="20" BuildCooldown="1"/>)"},
    {"Supervisor", R"(<UnitType Name="Supervisor" Speed="0.8" NbPoints="30" Cooldown="2" SpeedIncrease="1.5"/>)"},
    {"Urn", R"(<UnitType Name="Urn" Speed="0.7" NbPoints="25" ActiveTimeOnGround="5"/>)"},
    {"Priest", R"(<UnitType Name="Priest" Speed="0.9" NbPoints="20" ShieldRadius="1.1"/>)"},
    {"SuperPriest",
     R"(<UnitType Name="SuperPriest" Speed="0.9" NbPoints="40" ShieldRadius="1.1" ShieldChangeTime="4"/>)"},
};

}  // namespace

QueueWalk::QueueWalk(const std::vector<std::pair<std::string, int>>& pools) {
    SpawnerLevel& level = world.level;
    FlowModelHost& flow = world.flow;
    level.DefinePath("PathA");
    std::string mission = "<M><Level>";
    std::string text = R"(<L><Paths><PathModel Name="P1" ModelName="PathA"/></Paths><Enemies>)";
    for (const auto& [type, count] : pools) {
        const std::string alias = "Unit" + type;
        // The callback is stored and runs when the alias is resolved, so it copies type but refers
        // to this object and its world; the QueueWalk must therefore stay at its address while the
        // level lives.
        flow.DefineAlias(alias, [this, &level, &flow, type = type] {
            Object* unit = flow.AddKindUnit(level.NextId(), type);
            flow.AddSoundBank(unit, {"UnitTone00", "UnitTone01", "UnitTone02", "UnitTone03"});
            flow.Attach(KindWorld::KindOf(type), unit);
            flow.Attach("CharacterAI", unit);
            mUnits[type].push_back(unit);
            mKinds[unit] = KindWorld::KindOf(type);
            world.AddKind(unit, KindWorld::KindOf(type));
            return unit;
        });
        // A pair of "Worker" and 2 becomes a Worker element with Pool 2 in the mission and, in the
        // level, a Worker element whose unit model names the alias "UnitWorker".
        mission += "<" + type + " Pool=\"" + std::to_string(count) + "\"/>";
        text += "<" + type + "><UnitModels><U Name=\"" + alias + "\"/></UnitModels></" + type + ">";
    }
    level.SetMission(mission + R"(</Level><Waves><WavesSet Name="Main" Default="true"/></Waves></M>)");
    level.SetLevel(text + "</Enemies></L>");
    flow.Tick();
    level.Load();
    flow.Tick();
    // at throws when loading made no path, so a failed set-up stops here instead of leaving path
    // null.
    path = flow.Made("PathA").at(0);
    // No stand on this path: priests and urn carriers may walk it all the
    // same.
    flow.SetVarOf(path, "PathQueueManagerAI", "nCurrentMaxPriestOnPath", Arg::Number(4));
}

QueueWalk::~QueueWalk() {
    // The path system is the plug-in's own: emptied for the next tests.
    RunAsFactory([] { korvaPath::clearPathSystem(); });
}

// Without a factory instance of the model the body is skipped silently.
void QueueWalk::RunAsFactory(const std::function<void()>& body) {
    ScriptTestHost& host = world.flow.Host();
    AIModelInstance* instance =
        world.level.factory->GetAIController()->FindInstance(host.GetModel("CharacterFactoryAI"));
    if (instance != nullptr) {
        ScriptTestHost::Scope scope(host);
        host.RunAs(instance, body);
    }
}

Object* QueueWalk::Launch(const std::string& type) {
    ScriptTestHost& host = world.flow.Host();
    AIModelInstance* instance =
        world.level.factory->GetAIController()->FindInstance(host.GetModel("CharacterFactoryAI"));
    if (instance == nullptr) {
        return nullptr;
    }
    // The launch's own result is not used, so the keys active before it are kept to tell the new
    // one apart.
    const Texts before = world.level.Keys("htActiveEnemies");
    {
        ScriptTestHost::Scope scope(host);
        const Value hPath = host.H(AIModelManager::kHandleObject, path);
        const Value sType = host.S(type);
        // at throws for a type that has no entry in kUnitTypes, even when a pool was made for it.
        const Value sXml = host.S(kUnitTypes.at(type));
        host.RunAs(instance, [&] {
            CharacterFactoryAI model;
            const Value document = model.GetVariable(OVXX::S("xCurrentUnitXmElement"));
            OVXX::xml.createFromString(document, sXml);
            model.LaunchUnit(sType, hPath, OVXX::xml.getRootElement(document), Value::MakeNumber(0.0f), Value());
        });
    }
    world.flow.Flush();
    for (const std::string& key : world.level.Keys("htActiveEnemies")) {
        bool known = false;
        for (const std::string& old : before) {
            known = known || old == key;
        }
        // The launched unit is the one of this type whose ID is a key now and was none before;
        // with no such key the answer is null.
        for (Object* unit : mUnits[type]) {
            if (!known && FlowModelHost::IDString(unit->GetID()) == key) {
                return unit;
            }
        }
    }
    return nullptr;
}

// "n:0.6" gives 0.6; a text without the number mark gives -1.
float QueueWalk::Factor(Object* unit) {
    const std::string text = world.flow.VarOf(unit, "CharacterAI", "nPathFactor");
    return text.rfind("n:", 0) == 0 ? std::stof(text.substr(2)) : -1.0f;
}

void QueueWalk::SetFactor(Object* unit, float factor) {
    world.flow.SetVarOf(unit, "CharacterAI", "nPathFactor", Arg::Number(factor));
}

// done is asked before each tick and once more after the last, so the final frame's change still
// counts and 0 frames ask once without a tick.
bool QueueWalk::RunUntil(int frames, const std::function<bool()>& done) {
    for (int i = 0; i < frames; ++i) {
        if (done()) {
            return true;
        }
        world.flow.Tick();
    }
    return done();
}

size_t QueueWalk::Stops(Object* unit) const {
    return world.flow.TraceTexts("now " + O(unit) + " CharacterAI.onWait(b:1)").size();
}

// A unit that this object's aliases did not make has no recorded kind and answers false.
bool QueueWalk::AtItsEnd(Object* unit) const {
    const auto kind = mKinds.find(unit);
    return kind != mKinds.end() &&
           !world.flow.TraceTexts("send " + O(unit) + " " + kind->second + ".onEndPath()").empty();
}
