// The declarations of the wave spawner, the path models and the stand-ins
// they send to: table checks, binding, and the hostile-argument sweep.

#include <gtest/gtest.h>

#include <string>

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "SpawnerLevel.h"
#include "characters/CharacterFactoryAI.h"
#include "characters/PathAI.h"
#include "characters/PathQueueManagerAI.h"
#include "flow/DebugConsoleAI.h"
#include "flow/HUDObjectInfoDebug.h"
#include "menu/AchievementsAI.h"
#include "menu/ChallengeAI.h"
#include "support/ModelTables.h"

using Arg = FlowModelHost::Arg;

namespace {

// Every state, handler and variable of the tables is in the bound model.
template <class M>
void ExpectBound(FlowModelHost& flow, const std::string& name) {
    ::AIModel* model = flow.Host().GetModel(name);
    // A fatal assertion leaves only this helper, so a model that is not bound is reported by name
    // and the calling test goes on with the next one. It also keeps the null pointer away from the
    // lookups below.
    ASSERT_NE(model, nullptr) << name;
    // The descriptor tables carry no length: an entry with an empty name ends each one, and the
    // same holds for the two loops that follow.
    for (const OVXX::StateDescriptor* s = M::GetStates(); s->name[0] != '\0'; ++s) {
        EXPECT_GE(model->FindStateIndex(String(s->name)), 0) << name << " state " << s->name;
    }
    for (const OVXX::HandlerDescriptor* h = M::GetHandlers(); h->name[0] != '\0'; ++h) {
        EXPECT_GE(model->FindHandlerIndex(String(h->name)), 0) << name << " handler " << h->name;
    }
    for (const OVXX::VariableDescriptor* v = M::GetVariables(); v->name[0] != '\0'; ++v) {
        EXPECT_GE(model->FindVariable(String(v->name)), 0) << name << " variable " << v->name;
    }
}

}  // namespace

// The expected sizes are written out per model, so a table that grows or shrinks has to be matched
// here.
TEST(CharacterFactoryDeclaration, TablesPassTheCheck) {
    ExpectModelTables<CharacterFactoryAI>({4, 46, 118});
    ExpectModelTables<PathAI>({0, 4, 1});
    ExpectModelTables<PathQueueManagerAI>({0, 8, 11});
    ExpectModelTables<DebugConsoleAI>({0, 5, 2});
    ExpectModelTables<AchievementsAI>({0, 15, 0});
    ExpectModelTables<ChallengeAI>({0, 5, 1});
    ExpectModelTables<HUDObjectInfoDebug>({1, 2, 0});
}

TEST(CharacterFactoryDeclaration, EachModelBindsWithAllItsTables) {
    // One host serves all seven checks; the string is the lookup key as well as the prefix of the
    // failure messages.
    FlowModelHost flow;
    ExpectBound<CharacterFactoryAI>(flow, "CharacterFactoryAI");
    ExpectBound<PathAI>(flow, "PathAI");
    ExpectBound<PathQueueManagerAI>(flow, "PathQueueManagerAI");
    ExpectBound<DebugConsoleAI>(flow, "DebugConsoleAI");
    ExpectBound<AchievementsAI>(flow, "AchievementsAI");
    ExpectBound<ChallengeAI>(flow, "ChallengeAI");
    ExpectBound<HUDObjectInfoDebug>(flow, "HUDObjectInfoDebug");
}

TEST(CharacterFactoryDeclaration, StandInsLogTheirCalls) {
    // DebugConsoleAI gets a message below without being attached here, so the host has to carry it
    // already; the other three are attached by the test.
    FlowModelHost flow;
    flow.Attach("AchievementsAI");
    flow.Attach("ChallengeAI");
    flow.Attach("HUDObjectInfoDebug");
    flow.Send("DebugConsoleAI", "onUpdateCharacterFactory", {Arg::Number(3)});
    // Four arguments go out, yet the expected line ends in "true nil": the handler logs a fifth
    // one, which reads as nil when the sender leaves it off.
    flow.Send("AchievementsAI", "onUpdateSpecificValueForAchievement",
              {Arg::Number(2), Arg::Number(1), Arg::Number(1), Arg::Boolean(true)});
    flow.Send("AchievementsAI", "onSpecificUpdateForAchievementCoop", {Arg::Number(2)});
    flow.Send("ChallengeAI", "onUpdateChallenge", {Arg::Text("iceTruckKiller"), Arg::Number(1)});
    flow.Send("HUDObjectInfoDebug", "onStop");
    // The sends are delivered by this flush, so the log is read only after it.
    flow.Flush();
    LogRecorder& log = flow.Host().GetLog();
    EXPECT_TRUE(log.Contains("[DEBUG] DebugConsoleAI.onUpdateCharacterFactory: 3"));
    EXPECT_TRUE(log.Contains("[ACHIEVEMENTS] AchievementsAI.onUpdateSpecificValueForAchievement 2 1 1 true nil"));
    EXPECT_TRUE(log.Contains("[ACHIEVEMENTS] AchievementsAI.onSpecificUpdateForAchievementCoop 2"));
    EXPECT_TRUE(log.Contains("[CHALLENGE] ChallengeAI.onUpdateChallenge iceTruckKiller 1"));
    EXPECT_TRUE(log.Contains("[DEBUG] HUDObjectInfoDebug.onStop"));
}

// Every handler with nil, a wrong type, NaN, +-inf, 1e30 and -1: no crash
// and no sanitizer report, on a loaded level.
TEST(CharacterFactoryDeclaration, HandlerSweepSurvivesHostileArguments) {
    // The sweep needs real objects to work on: loading makes the path and the two pooled workers,
    // and the default waves set gives the wave handlers something to run.
    SpawnerLevel level;
    level.DefinePath("PathA");
    level.DefineUnit("WorkerA", "Worker");
    level.SetMission(
        R"(<M><Level><Worker Pool="2"/></Level><Waves><WavesSet Name="Main" Default="true"/></Waves></M>)");
    level.SetLevel(R"(<L><Paths><PathModel Name="P1" ModelName="PathA"/></Paths>
        <Enemies><Worker><UnitModels><U Name="WorkerA"/></UnitModels></Worker></Enemies></L>)");
    level.Load();
    // Guards the index on the next line; the single PathModel of the level must have made exactly
    // one object.
    ASSERT_EQ(level.flow.Made("PathA").size(), 1u);
    Object* path = level.flow.Made("PathA")[0];
    level.flow.SweepHandlers("CharacterFactoryAI", CharacterFactoryAI::GetHandlers(), level.factory);
    level.flow.SweepHandlers("PathAI", PathAI::GetHandlers(), path);
    level.flow.SweepHandlers("PathQueueManagerAI", PathQueueManagerAI::GetHandlers(), path);

    level.flow.Attach("AchievementsAI");
    level.flow.Attach("ChallengeAI");
    level.flow.Attach("HUDObjectInfoDebug");
    level.flow.SweepHandlers("DebugConsoleAI", DebugConsoleAI::GetHandlers());
    level.flow.SweepHandlers("AchievementsAI", AchievementsAI::GetHandlers());
    level.flow.SweepHandlers("ChallengeAI", ChallengeAI::GetHandlers());
    level.flow.SweepHandlers("HUDObjectInfoDebug", HUDObjectInfoDebug::GetHandlers());
    // Lets the models run a frame with whatever values the sweep left in them. Nothing is asserted
    // afterwards: getting here is the result.
    level.flow.Tick();
}
