// The wave spawner's start and its level load: onInit's tables, the three
// documents read by onLoadLevel (unit types, aliases, wave counts, paths
// and their links, waves sets), starting a set, and the errors of missing
// or broken settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "SpawnerLevel.h"

using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;

namespace {

// Two entries exist to show which of two candidates wins. "Shared" is listed under Worker and
// again under Priest. The first Config matches a Fire and Water player only in reverse order,
// while the second matches exactly and also defines B. The empty BoatPool and SeaPortPool are
// valid, because the loader tells an empty pool from a missing one.
constexpr const char* kWaves = R"(<Waves>
  <WaveUnitTypes>
    <UnitTypes Type="Worker"><UnitType Name="W1"/><UnitType Name="Shared"/></UnitTypes>
    <UnitTypes Type="Priest"><UnitType Name="P1"/><UnitType Name="Shared"/></UnitTypes>
  </WaveUnitTypes>
  <Aliases>
    <Config Arcane1="Water" Arcane2="Fire"><Alias Name="A" From="W1"/></Config>
    <Config Arcane1="Fire" Arcane2="Water"><Alias Name="A" From="P1"/><Alias Name="B" From="P1"/></Config>
  </Aliases>
  <Pool><Wave Difficulty="1"/><Wave Difficulty="1"/><Wave Difficulty="2"/></Pool>
  <SiegeTowerPool><Wave Difficulty="3"/></SiegeTowerPool>
  <BoatPool/><SeaPortPool/>
  <MalusPool><Wave Difficulty="1"/><Wave Difficulty="24"/></MalusPool>
</Waves>)";

// WavesSettings names the waves document by resource name, so "Waves01" must match the name Loaded
// registers with SetWaves.
constexpr const char* kSettingsMission = R"(<Mission>
  <WavesSettings Path="Waves01"/>
  <Level><Worker Pool="2"/></Level>
  <Waves><WavesSet Name="Main" Default="true" Loop="true"><Wave Difficulty="1"/></WavesSet></Waves>
</Mission>)";

// The three models are created in document order, which the tests use to tell P1, P2 and T1 apart
// by index. The T1 link carries a Block, a start percentage and an orientation; the P1 link has
// none of them and shows what is stored by default.
constexpr const char* kSettingsLevel = R"(<Level>
  <Paths>
    <PathModel Name="P1" ModelName="PathA"/>
    <PathModel Name="P2" ModelName="PathA"/>
    <PathModel Name="T1" ModelName="PathA"/>
    <PathLink From="T1" To="P2" Block="3;1" StartPercentage="25" Orientation="90"/>
    <PathLink From="P1" To="T1"/>
  </Paths>
  <Enemies><Worker><UnitModels><U Name="WorkerA"/></UnitModels></Worker></Enemies>
</Level>)";

// The defaults form a valid trio. A test replaces the one document it wants to break and leaves
// the others alone, so an error that appears comes from that change.
struct Docs {
    std::string mission = kSettingsMission;
    std::string waves = kWaves;
    std::string level = kSettingsLevel;
};

// A level with player 1 (Fire, Water) loaded from the documents.
std::unique_ptr<SpawnerLevel> Loaded(const Docs& docs, bool arcanes = true) {
    // The path and unit models and the three documents are registered before Load, which looks
    // them up by name. Without "PathA" or "WorkerA" the level document would name models the host
    // does not have.
    auto level = std::make_unique<SpawnerLevel>();
    level->DefinePath("PathA");
    level->DefineUnit("WorkerA", "Worker");
    level->SetWaves("Waves01", docs.waves);
    level->SetMission(docs.mission);
    level->SetLevel(docs.level);
    if (arcanes) {
        // With arcanes false these two entries stay unset, which is how a test gets a player
        // without a choice.
        level->SetSessionString("LevelVariables/Player1", "nSelectedArcane1", "Fire");
        level->SetSessionString("LevelVariables/Player1", "nSelectedArcane2", "Water");
    }
    // The first tick runs onInit, so the player id goes into a model that has already started.
    // Only player 1 is listed, which is why the alias table of player 2 stays empty after the
    // load.
    level->flow.Tick();
    level->Append("tPlayersIdTab", Arg::Number(1));
    level->Load();
    return level;
}

// Keys in a fixed order: hashtables keep theirs sorted.
Texts Sorted(Texts keys) {
    // The order is that of text, not of numbers: "01" comes before "1", and "1" before "1.0".
    // Expected lists go through the same function, so both sides agree. The keys are taken by
    // value and the caller's list keeps its order.
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    // Only the first occurrence is replaced, so an opening and a closing tag need a call each. A
    // text that is not found fails the test but does not stop it, and the document comes back
    // unchanged.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

}  // namespace

TEST(CharacterFactoryInit, FillsTheFixedTablesAndTellsTheDebugConsole) {
    SpawnerLevel level;
    level.flow.Tick();
    // Comparing the whole key list also catches an extra kind, which the lookups of the four ids
    // below would miss.
    EXPECT_EQ(Sorted(level.Keys("htWaveKindNameToId")), Sorted({"None", "Default", "Boat", "SeaPort"}));
    const Texts kinds = {level.At("htWaveKindNameToId", "None"), level.At("htWaveKindNameToId", "Default"),
                         level.At("htWaveKindNameToId", "Boat"), level.At("htWaveKindNameToId", "SeaPort")};
    EXPECT_EQ(kinds, (Texts{"n:0", "n:1", "n:2", "n:3"}));
    const Texts types = {"Worker", "Urn", "Priest", "SiegeTower", "Boat", "SuperPriest", "SuperWorker", "Supervisor"};
    // Both tables start with the same eight types at zero, so a type missing from one of them, or
    // a count left unset, shows up here with its table and name.
    for (const char* table : {"htActiveEnemiesCountByType", "htEnemiesInCurrentWave"}) {
        EXPECT_EQ(Sorted(level.Keys(table)), Sorted(types)) << table;
        for (const std::string& type : types) {
            EXPECT_EQ(level.At(table, type), "n:0") << table << " " << type;
        }
    }
    EXPECT_EQ(level.Trace("send u0 DebugConsoleAI.onUpdate"),
              (Texts{"send u0 DebugConsoleAI.onUpdateCharacterFactory(" + level.O(level.factory) + ")"}));
    EXPECT_EQ(level.Var("bUpdateHUDDebug"), "b:0");
}

TEST(CharacterFactoryInit, DebugOverlayOnlyInASingleGameThatAsksForIt) {
    struct Case {
        bool show;
        float gameType;
        const char* expected;
    };
    // Four pairs are enough to show that both conditions are needed: the switch with game type 1
    // turns the overlay on, the switch with type 2 or 3 does not, and type 1 without the switch
    // does not either.
    for (const Case& c : {Case{true, 1, "b:1"}, Case{true, 2, "b:0"}, Case{true, 3, "b:0"}, Case{false, 1, "b:0"}}) {
        SpawnerLevel level;
        // The switch and the game type are set before the first tick because onInit, which that
        // tick runs, decides the flag.
        level.SetSessionBool("DebugConfiguration", "bShowCharacterHUDInfo", c.show);
        level.flow.SetVar("MainAI", "nGameType", Arg::Number(c.gameType));
        level.flow.Tick();
        EXPECT_EQ(level.Var("bUpdateHUDDebug"), c.expected) << c.show << " " << c.gameType;
    }
}

TEST(WaveSettingsLoad, OneLoadFillsEveryTable) {
    const auto level = Loaded(Docs{});
    SpawnerLevel& l = *level;
    // The message after << is evaluated only when the check fails, so indexing the first error is
    // valid there and is never reached with an empty list.
    EXPECT_TRUE(l.Log(LogRecorder::kError).empty()) << l.Log(LogRecorder::kError)[0];

    EXPECT_EQ(Sorted(l.Keys("htTypeMap")), Sorted({"W1", "Shared", "P1"}));
    // The type listed first keeps a unit name that appears twice: Worker comes before Priest in
    // the document.
    EXPECT_EQ(l.At("htTypeMap", "Shared"), "s:Worker");
    EXPECT_EQ(l.At("htTypeMap", "P1"), "s:Priest");
    // The arcane names from the session are turned into ids in the player's own order, Fire to 0
    // and Water to 1.
    EXPECT_EQ(l.Items("tPlayersArcanes"), (Texts{"n:0", "n:1"}));
    EXPECT_EQ(l.Keys("htAliasSubTypePlayer1"), (Texts{"A"}));
    EXPECT_EQ(l.At("htAliasSubTypePlayer1", "A"), "s:W1");
    EXPECT_EQ(l.Var("htAliasSubTypePlayer2"), "ht:0");
    EXPECT_EQ(l.Var("nGameType"), "n:1");

    // The Pool holds two waves of difficulty 1 and one of 2. The tables count waves by difficulty,
    // and the key is the text of the attribute.
    EXPECT_EQ(l.Keys("htWaveDifficultyCount"), (Texts{"1", "2"}));
    EXPECT_EQ(l.At("htWaveDifficultyCount", "1"), "n:2");
    EXPECT_EQ(l.At("htWaveDifficultyCount", "2"), "n:1");
    EXPECT_EQ(l.At("htTowerWaveDifficultyCount", "3"), "n:1");
    EXPECT_EQ(l.Var("htBoatWaveDifficultyCount"), "ht:0");
    EXPECT_EQ(l.Keys("htMalusWaveDifficultyCount"), (Texts{"1", "24"}));

    const std::vector<Object*>& paths = l.flow.Made("PathA");
    // This one is an assertion because paths[1] and paths[2] are indexed further down.
    ASSERT_EQ(paths.size(), 3u);
    Texts curves;
    for (Object* path : paths) {
        curves.push_back("send " + l.O(path) + " PathAI.onCreateCurve()");
        EXPECT_EQ(l.At("htWayLastTimeLaunched", FlowModelHost::IDString(path->GetID())), "n:-1");
    }
    Texts sent;
    // The load sends other messages to objects too, so the trace is filtered by handler. The
    // comparison then proves one onCreateCurve for each path, in document order.
    for (const std::string& line : l.Trace("send o")) {
        if (line.find("PathAI.onCreateCurve") != std::string::npos) {
            sent.push_back(line);
        }
    }
    EXPECT_EQ(sent, curves);
    EXPECT_EQ(l.Keys("htPaths"), (Texts{"P1", "P2", "T1"}));
    EXPECT_EQ(l.At("htPathNameByHashCode", FlowModelHost::IDString(paths[2]->GetID())), "s:T1");
    // Three paths to wait for, each reported during the load's frame.
    EXPECT_EQ(l.Var("nNbPathNotInitializedRemainig"), "n:0");

    // The start factors are keyed by the id of the path object, while the link tables below are
    // keyed by path name.
    const std::string p2 = FlowModelHost::IDString(paths[1]->GetID());
    const std::string t1 = FlowModelHost::IDString(paths[2]->GetID());
    // The factor belongs to the path a link leads to. T1 links to P2 with StartPercentage 25, so
    // P2 gets 25 / 100 = 0.25; P1 links to T1 without a percentage, so T1 gets 0.
    EXPECT_EQ(l.At("htLinkedPathsStartFactor", p2), "n:0.25");
    EXPECT_EQ(l.At("htLinkedPathsStartFactor", t1), "n:0");
    // Links are stored under the name of the path they leave, with the name of the path they reach
    // as value.
    EXPECT_EQ(l.At("htPathLinks", "T1"), "s:P2");
    EXPECT_EQ(l.At("htPathLinks", "P1"), "s:T1");
    EXPECT_EQ(l.At("htEndPathTowerAngle", "T1"), "n:90");
    EXPECT_EQ(l.At("htEndPathTowerAngle", "P1"), "n:0");
    // Block="3;1" is split at the semicolon: 3 goes into the blocks table and 1 into the state
    // table, both under the path the link leaves.
    EXPECT_EQ(l.At("htPathsLinksBlocks", "T1"), "n:3");
    EXPECT_EQ(l.At("htPathLinksBlocksState", "T1"), "n:1");
    // The link from P1 has no Block and adds no entry, unlike its angle, which is stored as 0.
    EXPECT_EQ(l.Keys("htPathsLinksBlocks"), (Texts{"T1"}));

    EXPECT_EQ(l.Keys("htWavesSetsByName"), (Texts{"Main"}));
    EXPECT_EQ(l.Var("sDefaultWaveSetName"), "s:Main");
    // The default set is made current and marked as loaded by the load itself, yet the state stays
    // idle: loading a set and running it are separate steps.
    EXPECT_EQ(l.Var("sCurrentWavesSetName"), "s:Main");
    EXPECT_EQ(l.Var("bCurrentWavesSetLoaded"), "b:1");
    EXPECT_EQ(l.Var("bLoopCurrentWavesSet"), "b:1");
    EXPECT_EQ(l.State(), "idle");
    EXPECT_EQ(l.Var("hTower"), l.O(l.tower));
}

TEST(WaveSettingsLoad, SettingsCases) {
    {  // either arcane order matches, the first config wins
        const auto l = Loaded(Docs{});
        EXPECT_EQ(l->At("htAliasSubTypePlayer1", "A"), "s:W1");
        // B exists only in the second Config, so its absence shows that the search ended at the
        // first match and did not merge the two.
        EXPECT_EQ(l->Keys("htAliasSubTypePlayer1"), (Texts{"A"}));
    }
    {  // no arcanes in the session: two nils, no alias
        const auto l = Loaded(Docs{}, false);
        // The player keeps two places in the list even without a choice, so positions still stand
        // for first and second arcane.
        EXPECT_EQ(l->Items("tPlayersArcanes"), (Texts{"nil", "nil"}));
        EXPECT_EQ(l->Var("htAliasSubTypePlayer1"), "ht:0");
    }
    {  // a later Default="TRUE" after "false"
        Docs docs;
        // The new text puts a set with Default="false" in front and drops the Loop attribute from
        // Main. One load thus shows that "TRUE" is accepted in capitals and that a set without
        // Loop does not loop.
        docs.mission = Replace(kSettingsMission, R"(<WavesSet Name="Main" Default="true" Loop="true">)",
                               R"(<WavesSet Name="First" Default="false"/><WavesSet Name="Main" Default="TRUE">)");
        const auto l = Loaded(docs);
        EXPECT_EQ(l->Var("sDefaultWaveSetName"), "s:Main");
        EXPECT_EQ(l->Var("bLoopCurrentWavesSet"), "b:0");
        EXPECT_EQ(Sorted(l->Keys("htWavesSetsByName")), Sorted({"First", "Main"}));
    }
    {  // a second set of one name warns and the first stays
        Docs docs;
        // The duplicate is added after the original and asks for Loop="false". The flag still
        // being 1 proves that the second set did not overwrite the first.
        docs.mission = Replace(kSettingsMission, "</Waves>", R"(<WavesSet Name="Main" Loop="false"/></Waves>)");
        const auto l = Loaded(docs);
        EXPECT_TRUE(l->Logged("[WAVES] Character Factory: a waves set with  the name Main already loaded"));
        EXPECT_EQ(l->Var("bLoopCurrentWavesSet"), "b:1");
    }
    {  // an unknown name is not started
        const auto l = Loaded(Docs{});
        l->Send("onChangeWavesSet", {Arg::Text("X")});
        l->flow.Tick();
        EXPECT_TRUE(l->Logged("[WAVES] Character Factory: try to start waves set X that is not in the mission"));
        // Main was loaded before the message, so a failed change does not fall back to the
        // previous set: it leaves none loaded.
        EXPECT_EQ(l->Var("bCurrentWavesSetLoaded"), "b:0");
    }
}

TEST(WaveSettingsLoad, StartingASetLabelsItAndRuns) {
    SpawnerLevel level;
    // The label is written only with the debug overlay on, and the switch has to be in the session
    // before the model starts.
    level.SetSessionBool("DebugConfiguration", "bShowCharacterHUDInfo", true);
    level.DefinePath("PathA");
    // Neither set is marked as default, so the load leaves none current and the message below is
    // what starts one.
    level.SetMission(R"(<M><Waves><WavesSet Name="Main" Loop="true"/><WavesSet Name="Tuto"/></Waves></M>)");
    level.SetLevel("<L/>");
    level.Load();
    EXPECT_EQ(level.Var("bCurrentWavesSetLoaded"), "b:0");
    level.Send("onChangeWavesSet", {Arg::Text("Main")});
    level.flow.Tick();
    EXPECT_EQ(level.flow.Labels(), (Texts{"HUDCharacterDebug.Label_WaveSet=Wave set: Main (Loop)"}));
    EXPECT_EQ(level.State(), "running");
    EXPECT_EQ(level.Var("nCurrentWave"), "n:0");
    // Without the clear, the second comparison would still contain the label of Main.
    level.flow.ClearLabels();
    level.Send("onChangeWavesSet", {Arg::Text("Tuto")});
    level.flow.Tick();
    EXPECT_EQ(level.flow.Labels(), (Texts{"HUDCharacterDebug.Label_WaveSet=Wave set: Tuto (NoLoop)"}));
}

TEST(WaveSettingsLoad, EachMissingPartStopsWithItsError) {
    struct Case {
        std::string mission;
        std::string waves;
        const char* error;
    };
    const std::string none = "<Waves/>";
    // The second case lacks the pools as well as the unit types and still expects one error: the
    // wave settings stop at the first part they miss.
    const Case cases[] = {
        {"", kWaves, "CharacterFactoryAI: cannot load mission settings"},
        {kSettingsMission, "<Waves><Pool/></Waves>", "CharacterFactoryAI.LoadWavesSettings: No Wave Unit Types found"},
        {kSettingsMission, Replace(Replace(kWaves, "<Pool>", "<NoPool>"), "</Pool>", "</NoPool>"),
         "CharacterFactoryAI.LoadWavesSettings: No Wave descrition found"},
        {kSettingsMission,
         Replace(Replace(kWaves, "<SiegeTowerPool>", "<NoTowers>"), "</SiegeTowerPool>", "</NoTowers>"),
         "CharacterFactoryAI.LoadWavesSettings: No tower siege wave descrition found"},
        {kSettingsMission, Replace(kWaves, "<BoatPool/>", ""),
         "CharacterFactoryAI.LoadWavesSettings: No boat wave descrition found"},
        {kSettingsMission, Replace(kWaves, "<SeaPortPool/>", ""),
         "CharacterFactoryAI.LoadWavesSettings: No sea port wave descrition found"},
        {kSettingsMission, Replace(Replace(kWaves, "<MalusPool>", "<NoMalus>"), "</MalusPool>", "</NoMalus>"),
         "CharacterFactoryAI.LoadWavesSettings: No malus wave descrition found"},
    };
    for (const Case& c : cases) {
        Docs docs;
        // With an empty mission this text is never handed to the level; SetMission is skipped
        // below.
        docs.mission = c.mission.empty() ? "<M/>" : c.mission;
        docs.waves = c.waves;
        // No mission: no MainAI to hold one.
        auto level = std::make_unique<SpawnerLevel>(!c.mission.empty());
        level->DefinePath("PathA");
        level->DefineUnit("WorkerA", "Worker");
        level->SetWaves("Waves01", docs.waves);
        if (!c.mission.empty()) {
            level->SetMission(docs.mission);
            level->SetLevel(kSettingsLevel);
        }
        level->Load();
        const Texts errors = level->Log(LogRecorder::kError);
        ASSERT_FALSE(errors.empty()) << c.error;
        // The errors are compared as whole lists further down; this check names the case by its
        // first one.
        EXPECT_EQ(errors[0], c.error);
        if (c.mission.empty()) {
            // Without a MainAI both documents are out of reach, so the level settings fail right
            // after the mission settings.
            EXPECT_EQ(errors, (Texts{c.error, "CharacterFactoryAI: cannot load level settings"}));
        } else {
            // The level still loads.
            EXPECT_EQ(errors.size(), 1u) << c.error;
            EXPECT_EQ(level->flow.Made("PathA").size(), 3u) << c.error;
        }
    }
}

TEST(WaveSettingsLoad, MissingResourceIsLoggedAndTheLevelStillLoads) {
    Docs docs;
    // Only the reference changes. The waves are still registered as "Waves01", so the lookup of
    // "Nope" finds nothing.
    docs.mission = Replace(kSettingsMission, "Waves01", "Nope");
    const auto level = Loaded(docs);
    const Texts errors = level->Log(LogRecorder::kError);
    ASSERT_FALSE(errors.empty());
    // The empty document then has no unit types.
    EXPECT_EQ(errors, (Texts{"CharacterFactoryAI.LoadWavesSettings: could not open xml Nope",
                             "CharacterFactoryAI.LoadWavesSettings: No Wave Unit Types found"}));
    EXPECT_EQ(level->flow.Made("PathA").size(), 3u);
    // The waves sets come from the mission document and the paths from the level document, so
    // neither depends on the missing resource. The unit types do, and their table stays empty.
    EXPECT_EQ(level->Var("sDefaultWaveSetName"), "s:Main");
    EXPECT_EQ(level->Var("htTypeMap"), "ht:0");
}

TEST(WaveSettingsBadInput, RefusedLinksBlocksAndUnreachableDifficulties) {
    Docs docs;
    // One valid link is replaced by three bad ones: an unknown target, a Block with a single
    // number, and a Block whose first part is not a number. The link from T1 stays as the valid
    // neighbour that must survive.
    docs.level = Replace(kSettingsLevel, R"(<PathLink From="P1" To="T1"/>)",
                         R"(<PathLink From="P1" To="Nowhere"/><PathLink From="P2" To="T1" Block="3"/>)"
                         R"(<PathLink From="P3" To="T1" Block="a;1"/>)");
    // Difficulty 2 gives way to two spellings of one. A lookup by number would produce the key "1"
    // and miss both "1.0" and "01".
    docs.waves = Replace(kWaves, R"(<Wave Difficulty="2"/>)", R"(<Wave Difficulty="1.0"/><Wave Difficulty="01"/>)");
    const auto level = Loaded(docs);
    EXPECT_TRUE(
        level->Logged("CharacterFactoryAI.LoadLevelSettings: path link from P1 to Nowhere names no loaded path"));
    EXPECT_FALSE(level->At("htPathLinks", "P1").size() > 0);
    EXPECT_TRUE(level->Logged("CharacterFactoryAI.LoadLevelSettings: path link from P2 has a bad Block \"3\""));
    EXPECT_TRUE(level->Logged("CharacterFactoryAI.LoadLevelSettings: path link from P3 has a bad Block \"a;1\""));
    EXPECT_EQ(level->Keys("htPathsLinksBlocks"), (Texts{"T1"}));
    EXPECT_EQ(level->Keys("htPathLinksBlocksState"), (Texts{"T1"}));
    // A bad Block costs the link its block entries, not the link itself: P2 still leads to T1.
    EXPECT_EQ(level->At("htPathLinks", "P2"), "s:T1");
    for (const char* k : {"1.0", "01"}) {
        EXPECT_TRUE(level->Logged(std::string("[WAVES] CharacterFactoryAI.CountWaveDifficulties: difficulty \"") + k +
                                  "\" is not written as a number, no waves set can reach it"))
            << k;
    }
    // The odd spellings are counted under their own text and are not merged into "1", which comes
    // from the two untouched waves.
    EXPECT_EQ(Sorted(level->Keys("htWaveDifficultyCount")), Sorted({"1", "1.0", "01"}));
}

TEST(WaveSettingsBadInput, PathsThatNeverReportAreNotWaitedFor) {
    struct Case {
        const char* paths;
        const char* remaining;
        bool toldAtOnce;
    };
    const Case cases[] = {
        // The queued path reports during the load's frame, the bare one is
        // not waited for.
        {R"(<PathModel Name="P1" ModelName="Queued"/><PathModel Name="P2" ModelName="Bare"/>)", "n:0", true},
        {R"(<PathModel Name="P2" ModelName="Bare"/>)", "n:0", true},
        {"", "n:0", true},
    };
    for (const Case& c : cases) {
        SpawnerLevel level;
        level.DefinePath("Queued");
        // The false argument makes this a path model that does not report its initialisation, in
        // contrast to "Queued".
        level.DefinePath("Bare", 3, false);
        level.SetMission("<M/>");
        level.SetLevel(std::string("<L><Paths>") + c.paths + "</Paths></L>");
        level.Load();
        EXPECT_EQ(level.Var("nNbPathNotInitializedRemainig"), c.remaining) << c.paths;
        // The factory tells MainAI once that it is initialised. With no path to wait for, as in
        // the last two cases, the message must still go out, since no path report would trigger
        // it.
        const Texts told = level.Trace("send u0 MainAI.onObjectInitialized");
        EXPECT_EQ(told, c.toldAtOnce ? Texts{"send u0 MainAI.onObjectInitialized(" + level.O(level.factory) +
                                             ", s:CharacterFactoryAI)"}
                                     : Texts{})
            << c.paths;
    }
}
