// PowerManagerAI: declaration, set-up, start and the power settings.

#include <string>
#include <vector>

#include "scripts/powers/PowerManagerFixture.h"
#include "support/ModelTables.h"

namespace {

using Arg = FlowModelHost::Arg;
using Strings = std::vector<std::string>;

// Follows PowerManagerAI from its declared variables through set-up to onStart, and checks how the
// power settings end up in its tables. Most tests load a document made by PowerSettingsBuilder,
// run Init and compare tables, sends and log lines as text. Load, SetVar and the fixture's
// switches have to come before Init, since set-up reads them. Set-up gives three consecutive
// indices to a slot, in the order ponctual, trail, ultimate, so a power's index is slot * 3 + type
// and its costs start at index * level count.
class PowerManagerSetupTest : public PowerManagerFixture {};
// Adds nothing to the fixture; the separate name lets a test filter pick out the settings tests.
class PowerManagerSettingsTest : public PowerManagerFixture {};

// ---- declaration ----

TEST_F(PowerManagerSetupTest, TablesAndDefaults) {
    ExpectModelTables<PowerManagerAI>({0, 48, 102});
    const OVXX::VariableDescriptor* v = PowerManagerAI::GetVariables();
    std::map<std::string, u32> types;
    // The descriptor array carries no length: an entry with an empty name ends it.
    for (; v->name[0] != '\0'; ++v) {
        types[v->name] = v->type;
    }
    // One of each kind, the unused ones included.
    EXPECT_EQ(types["tPowers"], 4u);
    // Indexing the map with an unknown name yields 0. No type expected here is 0, so a variable
    // that is no longer declared fails as well.
    EXPECT_EQ(types["htPowerIDByName"], 6u);
    EXPECT_EQ(types["xPOWERSETTINGS"], 7u);
    EXPECT_EQ(types["hMiniGamePower"], 5u);
    EXPECT_EQ(types["hPowerTarget"], 5u);
    EXPECT_EQ(types["bMiniGameCameraMove"], 3u);
    EXPECT_EQ(types["sInputKind"], 2u);
    EXPECT_EQ(types["nUpdateManaFillerCounter"], 1u);
    EXPECT_EQ(types["t2DCursorColors"], 4u);

    ASSERT_NE(manager, nullptr);
    // Neither Load nor Init has run in this test, so these are the values before set-up. The sizes
    // in later tests follow from them: 2 slots of 3 powers give 6 entries, and 3 levels each give
    // 18 costs.
    EXPECT_EQ(Var("nManaMax"), "n:100");
    EXPECT_EQ(Var("nNbLevelPerPower"), "n:3");
    EXPECT_EQ(Var("nNbPlayingArcanes"), "n:2");
    EXPECT_EQ(Var("bLoadPowerFullMana"), "b:1");
    EXPECT_EQ(Var("nWaitForReloadingValue"), "n:-2");
    EXPECT_EQ(Table("tTrailPowerState"), (Strings{"n:3", "n:3"}));
    EXPECT_EQ(Var("bShowLog"), "b:1");
}

// ---- onInitializePowerManager ----

TEST_F(PowerManagerSetupTest, PlayerInputAndCamera) {
    Load(PowerSettingsBuilder::Complete());
    tablet = true;
    Init(2.0f);
    // Players count from 1 but inputs from 0, so player 2 asks for input 1.
    EXPECT_EQ(inputAsked, (std::vector<float>{1.0f}));
    EXPECT_EQ(Sends("o14 CameraController."),
              (Strings{"send o14 CameraController.onRegisterCurveFromObjectTable(s:FoVCurve, o10, s:PowerManagerAI, "
                       "s:tFoVCurveEffect)"}));
    // o13 is the camera that player 1's set-up addresses in the tablet test below; player 2's
    // set-up must leave it alone.
    EXPECT_TRUE(Sends("o13 ").empty());
    // Player 2's selection.
    EXPECT_EQ(Key("htArcaneNameByNum", "0"), "s:Water");
    EXPECT_EQ(Key("htArcaneNameByNum", "1"), "s:Air");
}

TEST_F(PowerManagerSetupTest, InputKinds) {
    struct Case {
        bool bound;
        float kind;
        const char* inputKind;
        const char* inputType;
    };
    // Kind 1 is a pad and kinds 2 to 5 are a mouse. The second case has no input bound, so the
    // read gives nil: the name falls back to Pad and the number keeps its earlier value.
    const Case cases[] = {{true, 1, "s:Pad", "n:1"},   {false, 0, "s:Pad", "n:0"},  {true, 2, "s:Mouse", "n:2"},
                          {true, 3, "s:Mouse", "n:3"}, {true, 4, "s:Mouse", "n:4"}, {true, 5, "s:Mouse", "n:5"}};
    Load(PowerSettingsBuilder::Complete());
    for (const Case& c : cases) {
        // Gives the unbound case a known value to keep. Without this line it would still hold the
        // 1 from the case before, and n:0 would not match.
        SetVar("nInputType", OVXX::N(0));
        inputBound = c.bound;
        inputKind = c.kind;
        // The list grows with every Init, so it is emptied to hold just this pass's question.
        inputAsked.clear();
        Init(1.0f);
        EXPECT_EQ(inputAsked, (std::vector<float>{0.0f})) << c.kind;
        EXPECT_EQ(Var("sInputKind"), c.inputKind) << c.kind;
        // A nil read leaves the typed variable as it was.
        EXPECT_EQ(Var("nInputType"), c.inputType) << c.kind;
    }
}

TEST_F(PowerManagerSetupTest, HUDAndTabletMode) {
    Load(PowerSettingsBuilder::Complete());
    // Both values are planted before set-up. Outside tablet mode they must still read true and
    // Before afterwards; in the second half tablet mode turns QTE off and replaces the mission
    // name with Mission07.
    SetVar("bQTEEnabled", OVXX::B(true));
    SetVar("sCurrentMission", OVXX::S("Before"));
    Init(1.0f, true);
    EXPECT_EQ(Sends("u0 HUDInGame."), (Strings{"send u0 HUDInGame.onInitForPlayer(n:1, o10)"}));
    EXPECT_EQ(Var("bUltiAutoAiming"), "b:1");
    EXPECT_EQ(Var("bQTEEnabled"), "b:1");
    EXPECT_EQ(Var("sCurrentMission"), "s:Before");
    EXPECT_TRUE(Sends("o13 ").empty());
    EXPECT_TRUE(Table("tUltiLightPreEffect").empty());

    // The count of one camera send below has to cover the second set-up alone.
    flow.ClearTrace();
    tablet = true;
    Init(1.0f);
    EXPECT_EQ(Var("bQTEEnabled"), "b:0");
    EXPECT_EQ(Var("sCurrentMission"), "s:Mission07");
    EXPECT_EQ(Sends("o13 CameraController.").size(), 1u);
    // One light effect name per slot, taken from the slot's ultimate: MeteorShower for slot 0 and
    // Flood for slot 1.
    EXPECT_EQ(Table("tUltiLightPreEffect"), (Strings{"s:MeteorShowerPre", "s:FloodPre"}));
}

TEST_F(PowerManagerSetupTest, UltimateStrikeTimesAreSet) {
    Load(PowerSettingsBuilder::Complete());
    // Old times of 9 and 4 are planted to show that set-up overwrites keys already there. IronBall
    // and Tempest get their times although neither is among the six loaded powers, and the count
    // of 3 shows that no key is left over.
    As([](PowerManagerAI& m) {
        const OVXX::AIVariable ht = m.GetVariable(OVXX::S("htUltiTimeToStrike"));
        OVXX::hashtable.add(ht, OVXX::S("MeteorShower"), OVXX::N(9));
        OVXX::hashtable.add(ht, OVXX::S("Tempest"), OVXX::N(4));
    });
    Init();
    EXPECT_EQ(Key("htUltiTimeToStrike", "MeteorShower"), "n:0.5");
    EXPECT_EQ(Key("htUltiTimeToStrike", "IronBall"), "n:1");
    EXPECT_EQ(Key("htUltiTimeToStrike", "Tempest"), "n:0");
    EXPECT_EQ(KeyCount("htUltiTimeToStrike"), 3);
}

TEST_F(PowerManagerSetupTest, UnboundSessionReadsFalse) {
    Load(PowerSettingsBuilder::Complete());
    tablet = true;
    // The answer is true but not bound, so the manager cannot read it and takes the path without a
    // tablet: QTE stays on and the camera receives nothing.
    tabletBound = false;
    Init();
    EXPECT_EQ(Var("bQTEEnabled"), "b:1");
    EXPECT_TRUE(Sends("o13 ").empty());
}

TEST_F(PowerManagerSetupTest, SecondSetUpReplacesTheFirst) {
    // The mini-game power is made apart from the tables.
    Load(PowerSettingsBuilder::Complete().MiniGame("Bolt"));
    // Has to be asked for before the second Init, whose destroy calls are counted below.
    flow.TraceSlots({ScriptAPI::Slot::scene_destroyRuntimeObject});
    Init();
    ASSERT_EQ(created.size(), 7u);
    flow.ClearTrace();
    Init();
    // Six powers from the tables plus Bolt. The second set-up destroys all seven old objects and
    // makes seven new ones, which takes the fixture's running list from 7 to 14.
    EXPECT_EQ(flow.TraceTexts("call scene.destroyRuntimeObject").size(), 7u);
    EXPECT_EQ(created.size(), 14u);
    // The last object made is the mini-game power, since it follows the six of the slots.
    EXPECT_EQ(Var("hMiniGamePower"), "o:" + std::to_string(created.back().second->GetID()));
    // Sizes of one set-up: 6 powers, 6 * 3 = 18 costs, 2 slots. Tables appended to without being
    // emptied first would show 12, 36 and 4.
    EXPECT_EQ(Table("tPowers").size(), 6u);
    EXPECT_EQ(Table("tPowersManaCost").size(), 18u);
    EXPECT_EQ(Table("tArcaneAvailable").size(), 2u);
    EXPECT_EQ(Table("tUltiPowerStates"), (Strings{"n:0", "n:0"}));
    EXPECT_EQ(Table("tTrailPowerState"), (Strings{"n:3", "n:3"}));
    EXPECT_EQ(Key("htPowerIDByName", "Flood"), "n:5");
    EXPECT_EQ(KeyCount("htArcaneNumByName"), 2);
}

TEST_F(PowerManagerSetupTest, PlayingArcaneCountIsClamped) {
    struct Case {
        float configured;
        float used;
        int warnings;
    };
    // The usable range is the whole numbers 1 to 4. Too small a value becomes 1, 7 becomes 4 and
    // 1.5 loses its fraction; each correction logs one warning, while a valid 2 logs none.
    const Case cases[] = {{0, 1, 1}, {7, 4, 1}, {1.5f, 1, 1}, {-3, 1, 1}, {2, 2, 0}};
    Load(PowerSettingsBuilder::Complete());
    // Four arcanes are selected so that the largest case can fill its slots: 4 * 3 = 12 powers.
    arcanes[1] = {"Fire", "Water", "Earth", "Air"};
    for (const Case& c : cases) {
        // Set again in every pass, because set-up writes the corrected count back into this
        // variable.
        SetVar("nNbPlayingArcanes", OVXX::N(c.configured));
        flow.Host().GetLog().Clear();
        Init();
        EXPECT_EQ(Var("nNbPlayingArcanes"), "n:" + std::to_string(static_cast<int>(c.used))) << c.configured;
        EXPECT_EQ(LogPrefix("[POWERS] PowerManagerAI: nNbPlayingArcanes"), c.warnings) << c.configured;
        EXPECT_EQ(Table("tPowers").size(), static_cast<size_t>(c.used) * 3) << c.configured;
        EXPECT_EQ(Table("tTrailPowerState").size(), static_cast<size_t>(c.used)) << c.configured;
    }
}

// ---- onStart ----

TEST_F(PowerManagerSetupTest, StartTrace) {
    Load(PowerSettingsBuilder::Complete());
    Init();
    // Leftovers of an earlier run. Start has to return the tick time to 0, the last ultimate use
    // to -1 and both ultimate states to 0.
    SetVar("nLastTickTime", OVXX::N(12));
    SetVar("nLastUseUlti", OVXX::N(5));
    SetTable("tUltiPowerStates", {OVXX::N(1), OVXX::N(2)});
    flow.ClearTrace();
    Start();
    EXPECT_EQ(Sends("u1 InGameCursorAI."), (Strings{"send u1 InGameCursorAI.onChangeArcane(n:0)"}));
    EXPECT_TRUE(Sends("u0 HUDInGame.onEnable").empty());
    EXPECT_EQ(Var("bRunning"), "b:1");
    EXPECT_EQ(Var("bRegenManaAvailable"), "b:1");
    EXPECT_EQ(Var("nLastUseUlti"), "n:-1");
    EXPECT_EQ(Var("nLastTickTime"), "n:0");
    EXPECT_EQ(Var("nLastUseMiniGamePower"), "n:3");
    EXPECT_EQ(Var("nLastUsePonctual"), "n:7");
    EXPECT_EQ(Var("nRunningVarDirIndex"), "n:4");
    EXPECT_EQ(Table("tUltiPowerStates"), (Strings{"n:0", "n:0"}));
    // The first number after the bracket is the power type, 1 for the trail and 2 for the
    // ultimate. The trail starts in state 3, the ultimate in state 0.
    EXPECT_EQ(Packages("korvaGame.setPowerState"),
              (Strings{"pkg korvaGame.setPowerState(n:1, n:3, n:1)", "pkg korvaGame.setPowerState(n:2, n:0, n:1)"}));

    // Switched-off powers and slots are told to the HUD.
    SetTable("tPowersAvailable",
             {OVXX::B(true), OVXX::B(false), OVXX::B(true), OVXX::kNil, OVXX::B(true), OVXX::B(true)});
    SetTable("tArcaneAvailable", {OVXX::B(true), OVXX::B(false)});
    flow.ClearTrace();
    Start();
    // Powers are reported first, then slots, and those that are available cause no send. Index 3
    // is nil in the table and is reported like the false at index 1, so an entry without a value
    // counts as switched off.
    EXPECT_EQ(Sends("u0 HUDInGame.onEnable"), (Strings{"send u0 HUDInGame.onEnablePower(n:1, n:1, b:0)",
                                                       "send u0 HUDInGame.onEnablePower(n:1, n:3, b:0)",
                                                       "send u0 HUDInGame.onEnableArcane(n:1, n:1, b:0)"}));
    // A repeated start refills the states and does not append to them, so there is still one per
    // slot.
    EXPECT_EQ(Table("tUltiPowerStates").size(), 2u);
}

// ---- power settings ----

TEST_F(PowerManagerSettingsTest, CompleteSettings) {
    PowerSettingsBuilder settings = PowerSettingsBuilder::Complete();
    settings.Power("Water", 0).levels.pop_back();  // Rain: two levels
    // A cost written in hexadecimal is read as 16. It is also Rain's last level now, so it fills
    // the third entry too: 20, 16, 16.
    settings.Power("Water", 0).levels[1].manaCost = "0x10";
    settings.Power("Water", 1).levels.push_back({"99", "99"});  // Blizzard: a fourth, ignored
    // Blizzard, index 4, loses its bonus, which must then read 0 in tFuryBonusByPower and in the
    // power's own initialisation.
    settings.Power("Water", 1).Remove("FuryBonus");
    Load(settings);
    Init();

    EXPECT_EQ(Table("tPowersNameByID"),
              (Strings{"s:Fireball", "s:Firewall", "s:MeteorShower", "s:Rain", "s:Blizzard", "s:Flood"}));
    // 0 is ponctual, 1 trail and 2 ultimate. The pattern repeats per slot, so Blizzard at index 4
    // = 1 * 3 + 1 is a trail.
    EXPECT_EQ(Table("tPowersType"), (Strings{"n:0", "n:1", "n:2", "n:0", "n:1", "n:2"}));
    EXPECT_EQ(Key("htArcaneNumByName", "Fire"), "n:0");
    EXPECT_EQ(Key("htArcaneNumByName", "Water"), "n:1");
    EXPECT_EQ(Key("htArcaneNameByNum", "0"), "s:Fire");
    EXPECT_EQ(Key("htPowerIDByName", "Blizzard"), "n:4");
    EXPECT_EQ(Var("sArcane1"), "s:Fire");
    EXPECT_EQ(Var("sArcane2"), "s:Water");
    EXPECT_EQ(Var("nQTEDuration"), "n:3");
    EXPECT_EQ(Var("nQTENbInput"), "n:5");
    EXPECT_EQ(Var("nLockDuration"), "n:1");
    EXPECT_EQ(Var("nDirCancelTimeOut"), "n:5");

    // Costs: three entries per power, the last level repeated; ultimates
    // cost nManaMax.
    const Strings costs = Table("tPowersManaCost");
    ASSERT_EQ(costs.size(), 18u);
    // A power's costs start at its index times 3: MeteorShower (2) at 6, Rain (3) at 9, Blizzard
    // (4) at 12.
    EXPECT_EQ(Strings(costs.begin() + 6, costs.begin() + 9), (Strings{"n:100", "n:100", "n:100"}));
    EXPECT_EQ(Strings(costs.begin() + 9, costs.begin() + 12), (Strings{"n:20", "n:16", "n:16"}));
    EXPECT_EQ(Strings(costs.begin() + 12, costs.begin() + 15), (Strings{"n:21", "n:41", "n:61"}));

    // Mana: ponctual and trail full, ultimates empty; fury bonus 0 without
    // the attribute.
    EXPECT_EQ(Table("tPowersCurrentMana"), (Strings{"n:100", "n:100", "n:0", "n:100", "n:100", "n:0"}));
    EXPECT_EQ(Table("tFuryBonusByPower"), (Strings{"n:2", "n:3", "n:4", "n:3", "n:0", "n:5"}));
    EXPECT_EQ(Table("tPowersManaRegen"), (Strings{"n:5", "n:5", "n:0", "n:6", "n:6", "n:0"}));
    EXPECT_EQ(Table("tPowersReloadTime")[0], "n:2");
    EXPECT_EQ(Table("tPowersCurseDuration")[2], "n:6");
    EXPECT_EQ(Table("tPowersLastTimeUse"), Strings(6, "n:7"));
    EXPECT_EQ(Table("tPowersLevelMax"), Strings(6, "n:3"));
    EXPECT_EQ(Table("tPowersCurseTime"), Strings(6, "n:-1"));
    EXPECT_EQ(Table("tPowersCurrentTimeReload"), Strings(6, "n:-1"));
    EXPECT_EQ(Table("tPowersManaHasUpdated"), Strings(6, "b:1"));
    EXPECT_EQ(Table("tPowersIsLaunched"), Strings(6, "b:0"));

    // Slots.
    EXPECT_EQ(Table("tArcaneAvailable"), (Strings{"b:1", "b:1"}));
    EXPECT_EQ(Table("tEventArcaneQTERatioAbove"), (Strings{"n:-1", "n:-1"}));
    EXPECT_EQ(Table("tEventArcaneQTERatioBelow"), (Strings{"n:-1", "n:-1"}));
    for (const char* name : {"tArcaneUltiQTECurrentTime", "tArcaneUltiLockingCurrentTime",
                             "tArcaneUltiCancelCurrentTime", "tArcaneUltiInputCount"}) {
        EXPECT_EQ(Table(name), (Strings{"n:0", "n:0"})) << name;
    }
    EXPECT_EQ(Table("tArcaneUltiStartQTEValue"), (Strings{"n:0", "n:0"}));

    // The power objects and their initialisation.
    ASSERT_EQ(created.size(), 6u);
    const std::string self = "o10";
    // After the two slot numbers comes the fury bonus, 3 for Rain, then one value per level.
    // Rain's absent third level is passed as nil, unlike its cost, which repeats the last level.
    EXPECT_EQ(
        Sends(PowerRef("Rain") + " "),
        (Strings{"send " + PowerRef("Rain") + " Probe.onInitPower(s:Rain, o10, n:1, n:1, n:3, n:41, n:42, nil)"}));
    // The bonus is 0 because the attribute was removed, and the fourth level added above is not
    // passed on.
    EXPECT_EQ(Sends(PowerRef("Blizzard") + " "),
              (Strings{"send " + PowerRef("Blizzard") +
                       " Probe.onInitPower(s:Blizzard, o10, n:1, n:1, n:0, n:51, n:52, n:53)"}));
    // An ultimate receives two values after its bonus, where the other types receive three.
    EXPECT_EQ(Sends(PowerRef("MeteorShower") + " "),
              (Strings{"send " + PowerRef("MeteorShower") +
                       " Probe.onInitPower(s:MeteorShower, o10, n:0, n:0, n:4, n:30, n:80)"}));
    EXPECT_EQ(Var("tPowers").substr(0, 2), "h:");
    EXPECT_EQ(Entry("tPowers", 3), "o:" + PowerRef("Rain").substr(1));
    // The log counts slots from 1 and the tables from 0, so Fire is number 1 here and n:0 in
    // htArcaneNumByName.
    EXPECT_EQ(LogCount("[POWERS] PowerManagerAI: loading the arcane number 1 : Fire"), 1);
    EXPECT_EQ(LogCount("[POWERS] PowerManagerAI: loading the arcane number 2 : Water"), 1);
}

TEST_F(PowerManagerSettingsTest, StartWithoutFullMana) {
    // Must precede Init, which is where the mana table is filled.
    SetVar("bLoadPowerFullMana", OVXX::B(false));
    Load(PowerSettingsBuilder::Complete());
    Init();
    EXPECT_EQ(Table("tPowersCurrentMana"), Strings(6, "n:0"));
}

TEST_F(PowerManagerSettingsTest, MiniGamePower) {
    struct Case {
        const char* miniGame;
        size_t objects;
        const char* initLine;  // "" for none
        bool miniGameInit;
    };
    // Three ways to resolve the name. Fireball is already loaded in slot 0, so its object is
    // shared and six objects remain. Bolt belongs to Air, which is not playing, so a seventh
    // object is made for it. Nowhere matches no power and yields nothing.
    const Case cases[] = {
        {"Fireball", 6, "Probe.onInitPower(s:Fireball, o10, n:0, n:0, n:2, n:11, n:12, n:13)", true},
        {"Bolt", 7, "Probe.onInitPower(s:Bolt, o10, n:0, n:0, n:0, n:10, n:10, n:10)", true},
        {"Nowhere", 6, "", false},
    };
    for (const Case& c : cases) {
        PowerSettingsBuilder settings = PowerSettingsBuilder::Complete().MiniGame(c.miniGame);
        settings.Power("Air", 0).Set("ParabolStrength", "2.5");
        settings.Power("Air", 0).Set("MiniGameBallSpeed", "fast");
        settings.Power("Air", 0).Set("MiniGameReloadTime", "4");
        created.clear();
        flow.ClearTrace();
        // Markers for the case that finds no power: the handle must then be nil and the reload
        // time still -5, with nothing carried over from the Bolt case.
        SetVar("hMiniGamePower", OVXX::kNil);
        SetVar("nMiniGameReloadTime", OVXX::N(-5));
        Load(settings);
        Init();
        EXPECT_EQ(created.size(), c.objects) << c.miniGame;
        // The extra object for Bolt gets no table entry, so the indices of the slots' powers do
        // not shift.
        EXPECT_EQ(Table("tPowers").size(), 6u) << c.miniGame;
        const std::string ref = PowerRef(c.miniGame);
        if (c.initLine[0] == '\0') {
            EXPECT_EQ(Var("hMiniGamePower"), "nil");
            EXPECT_EQ(Var("nMiniGameReloadTime"), "n:-5");
            continue;
        }
        const Strings sends = Sends(ref + " Probe.");
        ASSERT_EQ(sends.size(), 2u) << c.miniGame;
        EXPECT_EQ(sends[0], "send " + ref + " " + c.initLine);
        // Both ball settings are handed over as text, so even a word such as fast arrives
        // unchanged. The reload time checked below is stored as a number instead.
        EXPECT_EQ(sends[1], std::string("send ") + ref + " Probe.onInitMiniGamePower(" +
                                (c.miniGame == std::string("Bolt") ? "s:2.5, s:fast)" : "s:1.5, s:40)"));
        EXPECT_EQ(Var("hMiniGamePower"), "o:" + ref.substr(1));
        EXPECT_EQ(Var("nMiniGameReloadTime"), c.miniGame == std::string("Bolt") ? "n:4" : "n:0.75");
    }
}

TEST_F(PowerManagerSettingsTest, Failures) {
    struct Case {
        const char* what;
        std::string mission;  // "" none, "empty" a document without root
        const char* error;
    };
    // Loading has two stages, each with its own error: the mission configuration, then the
    // settings resource it names. Names with a leading slash, a parent step or a backslash fail
    // with the same error as a resource that does not exist.
    const Case cases[] = {
        {"no mission", "", "PowerManagerAI: cannot load mission settings"},
        {"mission not a document", "number", "PowerManagerAI: cannot load mission settings"},
        {"no PowersSettings", PowerSettingsBuilder::MissionConfig("", false),
         "PowerManagerAI: cannot load power settings"},
        {"missing resource", PowerSettingsBuilder::MissionConfig("NoSuchSettings"),
         "PowerManagerAI: cannot load power settings"},
        {"absolute path", PowerSettingsBuilder::MissionConfig("/etc/PowerSettings"),
         "PowerManagerAI: cannot load power settings"},
        {"parent path", PowerSettingsBuilder::MissionConfig("../PowerSettings"),
         "PowerManagerAI: cannot load power settings"},
        {"backslash", PowerSettingsBuilder::MissionConfig("a\\PowerSettings"),
         "PowerManagerAI: cannot load power settings"},
    };
    // A valid document exists under the plain name, so a manager that cut one of the paths down to
    // its last part would load it and fail the empty-table checks.
    flow.AddXMLResource("PowerSettings", PowerSettingsBuilder::Complete().Text());
    for (const Case& c : cases) {
        flow.Host().GetLog().Clear();
        // The word number is a marker of this case table: it selects a configuration that is a
        // number and not a document.
        if (c.mission == "number") {
            NumberAsMissionConfig();
        } else {
            SetMissionConfig(c.mission);
        }
        Init();
        EXPECT_EQ(LogCount(c.error), 1) << c.what;
        EXPECT_TRUE(Table("tPowers").empty()) << c.what;
        EXPECT_TRUE(Table("tArcaneAvailable").empty()) << c.what;
        // Set-up goes on after the failure.
        EXPECT_EQ(Key("htUltiTimeToStrike", "IronBall"), "n:1") << c.what;
        EXPECT_EQ(Var("sInputKind"), "s:Pad") << c.what;
    }
}

TEST_F(PowerManagerSettingsTest, MissingElementsKeepTheIndices) {
    PowerSettingsBuilder settings = PowerSettingsBuilder::Complete();
    // Leaves gaps of two sizes: a whole slot without an element, and one power inside a slot that
    // is otherwise complete.
    settings.RemovePower("Fire", 1).RemoveArcane("Earth");
    Load(settings);
    arcanes[1] = {"Earth", "Fire", "Water"};
    SetVar("nNbPlayingArcanes", OVXX::N(3));
    // Emptied so that the three entries expected later have to come from set-up.
    SetTable("tTrailPowerState", {});
    tablet = true;
    Init();
    EXPECT_EQ(LogCount("[POWERS] PowerManagerAI: No power defined for the Earth arcane"), 1);
    EXPECT_EQ(LogCount("[POWERS] PowerManagerAI::LoadAnArcane: no Trail available for ArcaneFire"), 1);
    // Gaps are filled with nil so that later powers keep their places. Earth holds 0 to 2, Fire's
    // trail is the gap at 4, and Flood stays at 2 * 3 + 2 = 8.
    EXPECT_EQ(Table("tPowersNameByID"),
              (Strings{"nil", "nil", "nil", "s:Fireball", "nil", "s:MeteorShower", "s:Rain", "s:Blizzard", "s:Flood"}));
    EXPECT_EQ(Table("tPowersAvailable"), (Strings{"b:0", "b:0", "b:0", "b:1", "b:0", "b:1", "b:1", "b:1", "b:1"}));
    // Gaps take up cost entries as well: 9 * 3 = 27.
    EXPECT_EQ(Table("tPowersManaCost").size(), 27u);
    // A slot without an element is switched off, but Fire's slot stays on with two of its three
    // powers.
    EXPECT_EQ(Table("tArcaneAvailable"), (Strings{"b:0", "b:1", "b:1"}));
    EXPECT_EQ(Key("htArcaneNumByName", "Water"), "n:2");
    EXPECT_EQ(Key("htPowerIDByName", "Flood"), "n:8");
    EXPECT_EQ(Table("tUltiLightPreEffect"), (Strings{"s:", "s:MeteorShowerPre", "s:FloodPre"}));
    EXPECT_EQ(Table("tTrailPowerState").size(), 3u);
    // Nine indices less four gaps: no object is made for a gap.
    EXPECT_EQ(created.size(), 5u);
    // Placeholder entries are switched off for the HUD at start.
    flow.ClearTrace();
    Start();
    EXPECT_EQ(Sends("u0 HUDInGame.onEnableArcane"), (Strings{"send u0 HUDInGame.onEnableArcane(n:1, n:0, b:0)"}));
    // The four gaps at indices 0, 1, 2 and 4.
    EXPECT_EQ(Sends("u0 HUDInGame.onEnablePower").size(), 4u);
}

TEST_F(PowerManagerSettingsTest, LevelCountBelowOne) {
    SetVar("nNbLevelPerPower", OVXX::N(0));
    Load(PowerSettingsBuilder::Complete());
    Init();
    // A level count of 0 works as 1: the table has a single cost per power, that of its first
    // level.
    EXPECT_EQ(Table("tPowersManaCost"), (Strings{"n:20", "n:21", "n:100", "n:20", "n:21", "n:100"}));
    EXPECT_EQ(Table("tPowersCurrentMana")[0], "n:100");
}

TEST_F(PowerManagerSettingsTest, LogSwitch) {
    SetVar("bShowLog", OVXX::B(false));
    PowerSettingsBuilder settings = PowerSettingsBuilder::Complete();
    settings.RemovePower("Water", 2);
    Load(settings);
    Init();
    int messages = 0;
    // Counts ordinary messages by level and tag, so reports logged at another level do not disturb
    // the zero expected below.
    for (const LogRecorder::Line& line : flow.Host().GetLog().Lines()) {
        messages += line.level == LogRecorder::kMessage && line.text.find("[POWERS]") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(messages, 0);
    EXPECT_EQ(LogPrefix("[POWERS] PowerManagerAI: loading"), 0);
    EXPECT_EQ(LogPrefix("[POWERS] PowerManagerAI.LoadAnArcane"), 0);
    // A power absent from the settings is reported even with the switch off. The count above was
    // zero, so this line is logged at a level other than the ordinary message.
    EXPECT_EQ(LogCount("[POWERS] PowerManagerAI::LoadAnArcane: no Directionnal available for ArcaneWater"), 1);

    // The same manager is set up again, which shows that the switch takes effect at the next
    // set-up.
    SetVar("bShowLog", OVXX::B(true));
    Init();
    EXPECT_EQ(LogCount("[POWERS] PowerManagerAI.LoadAnArcane: Ponctual Power Fireball loaded : 5"), 1);
}

}  // namespace
