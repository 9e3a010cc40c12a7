// The flood: its curves, set-up, launch direction and ocean look, the
// rise, top and drop as a trace on the host clock, the quick-time ratio,
// the ocean-plane scenes, the units in the water and resets. The wave and
// the puddles are objects without a model here: what the flood tells
// them lands in the trace.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "PowerTraceValues.h"
#include "powers/PowerFloodAI.h"
#include "scripts/ModelNames.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

constexpr const char* kSceneManagerAI = "SceneManagerAI";

// The defaults give a flood with the scene ocean on, boats tagged, puddles made and the wave
// starting with the rise. Boats and plane are made whatever the flags say: false just withholds
// the tag, so the flood's lookup by tag finds nothing. The two ratios are written straight into
// the flood's variables before its first tick.
struct FloodOptions {
    bool disableOcean = false;
    bool boats = true;
    bool plane = true;
    bool puddles = true;
    float launchWaveRatio = 0.0f;
    float diffRatio = 1.0f;
};

// A flood for player 1 (water: arcane 1; energies 10 to 20) with the
// sample's timing (rise 4 s, top 2 s, drop 3 s, tops 6 to 10, default
// height 0), the player's camera at (0, 10, -20), boats at (5, 0, 7) and
// a scene ocean whose parameter A answers the last value written.
class FloodRig {
public:
    // The order matters. Tags, scene variables, aliases and slot overrides come first because the
    // flood reads them when its model initialises, on the first tick after AttachModel. The option
    // variables are written between those two steps: with puddles off, the puddles alias is not
    // run at all, so the choice must be in place by that tick.
    explicit FloodRig(const FloodOptions& o = {}) {
        field.Tag("TowerManager", field.Make(0x300));
        manager = field.MakeWithModel(0x301, kSceneManagerAI);
        field.Tag("SceneManager", manager);
        field.SetTable(manager, kSceneManagerAI, "tDefaultOceanParameters",
                       {0.3f, 1.2f, -0.1f, -0.1f, -0.1f, -0.1f, 0.2f, 0.4f, 0.6f});
        field.SetVar(manager, kSceneManagerAI, "bDisableOcean", Arg::Boolean(o.disableOcean));
        field.SetVar(manager, kSceneManagerAI, "nDefaultOceanHeight", Arg::Number(0));
        camera = field.Make(0x302);
        field.Tag("Camera_Player1", camera);
        field.Place(camera, 0, 10, -20);
        // An override answers through r and returns how many results it wrote. This lambda and the
        // ones below that capture this write to or read from the rig itself, so a rig has to stay
        // at the address where it was built.
        field.flow.OverrideSlot(Slot::user_getActiveCamera, [this](i32, const Value*, Value* r) {
            r[0] = field.Handle(camera);
            return 1;
        });
        boats = field.Make(0x303);
        field.Place(boats, 5, 0, 7);
        if (o.boats) {
            field.Tag("StaticBoats", boats);
        }
        plane = field.Make(0x304);
        field.Place(plane, 2, 0, 3);
        if (o.plane) {
            field.Tag("OceanPlane", plane);
        }
        // The assignment inside the return keeps the spawned object for the tests while handing it
        // to the model. Traces name objects by decimal id: 0x400 shows as o1024, the puddles'
        // 0x410 as o1040, the flood's 0x500 as o1280 and its sensor's 0x501 as o1281.
        field.DefineAlias("PowerTsunami_Wave", [this] { return wave = field.Make(0x400); });
        field.DefineAlias("PowerTsunami_Puddles", [this] { return puddles = field.Make(0x410); });
        // The first argument is the scene handle (h:4 in the traces), so the value is the second.
        // Keeping it gives the flood a level to read back and gives the tests rig.ocean to compare
        // with.
        field.flow.OverrideSlot(Slot::scene_setOceanParameterA, [this](i32 count, const Value* a, Value*) {
            if (count >= 2) {
                ocean = a[1].ToNumber();
            }
            return 0;
        });
        field.flow.OverrideSlot(Slot::scene_getOceanParameterA, [this](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(ocean);
            return 1;
        });
        // The playfield's scene is no engine scene: the other ocean setters
        // are only traced.
        for (const Slot setter :
             {Slot::scene_setOceanParameterB, Slot::scene_setOceanHeight, Slot::scene_setOceanVectorParameterA,
              Slot::scene_setOceanVectorParameterB, Slot::scene_setOceanColorParameterA}) {
            field.flow.OverrideSlot(setter, [](i32, const Value*, Value*) { return 0; });
        }
        // A box of 4 by 1 by 4. The flood is expected to keep the two 4s and replace the middle
        // value with a height that follows the water.
        field.flow.OverrideSlot(Slot::sensor_getBoxSizeAt, [](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(4);
            r[1] = Value::MakeNumber(1);
            r[2] = Value::MakeNumber(4);
            return 3;
        });
        // The setters are traced and the ocean getter is not, so a search for "call scene." finds
        // writes to the ocean and says nothing of reads.
        field.flow.TraceSlots({Slot::scene_setOceanParameterA, Slot::scene_setOceanParameterB,
                               Slot::scene_setOceanHeight, Slot::scene_setOceanVectorParameterA,
                               Slot::scene_setOceanVectorParameterB, Slot::scene_setOceanColorParameterA,
                               Slot::sensor_setBoxSizeAt, Slot::sensor_setBoxCenterAt});
        flood = field.Make(0x500);
        sensor = field.Make(0x501);
        field.SetSubObjects(flood, {sensor});
        field.AttachModel(flood, kPowerFloodAI);
        field.SetVar(flood, kPowerFloodAI, "nRisingRatioLaunchWave", Arg::Number(o.launchWaveRatio));
        field.SetVar(flood, kPowerFloodAI, "nDiffHeightVelocityRatio", Arg::Number(o.diffRatio));
        field.SetVar(flood, kPowerFloodAI, "bDisablePuddle", Arg::Boolean(!o.puddles));
        field.flow.Tick();
        // Both must be copied before the clearing below, which leaves the tests a trace and a log
        // that start at the launch.
        initTrace = field.flow.TraceTexts();
        initWarnings = field.Log(1);
        // Of the numbers, 1 becomes nPlayerId, and 10 and 20 become the two ends of tRangeEnergy.
        field.SendNow(flood, kPowerFloodAI, "onInitPower",
                      {Arg::Text("Flood"), Arg::ObjectRef(field.powerManager), Arg::Number(1), Arg::Number(5),
                       Arg::Number(2), Arg::Number(10), Arg::Number(20)});
        field.flow.Tick();
        field.flow.ClearTrace();
        field.ClearLog();
    }
    // gx and gy are the gesture, which the flood turns into a ground direction through the active
    // camera. The flush makes State() answer "rising" on return. Without it a RunUntil("idle")
    // straight after a launch would find the old idle state and stop before the flood had begun.
    void Launch(float gx = 1, float gy = 0) {
        field.SendNow(
            flood, kPowerFloodAI, "onLaunchPower",
            {Arg::Number(1), Arg::Number(2), Arg::Number(3), Arg::Number(gx), Arg::Number(gy), Arg::Boolean(false)});
        // The state change takes effect at the flush.
        field.flow.Flush();
    }
    std::string State() { return field.State(flood, kPowerFloodAI); }
    // An empty holding picks the search by prefix alone; otherwise a line must also contain that
    // text, as with "n:25, b:1" to tell one sound from another.
    std::vector<std::string> Lines(const std::string& prefix, const std::string& holding = "") const {
        return holding.empty() ? field.Lines({prefix}) : field.Lines({prefix}, holding);
    }
    // The levels the wave was told, in order.
    std::vector<float> Altitudes() const {
        std::vector<float> levels;
        // The wave hears its level through immediate messages, which the trace marks "now" where
        // others have "send". Numbers reads the arguments and not the object's id, so
        // "onSetAltitude(n:6, b:0)" yields 6 first.
        for (const std::string& line : field.Lines({"now o1024 PowerTsunami_WaveAI.onSetAltitude"})) {
            levels.push_back(Numbers(line)[0]);
        }
        return levels;
    }
    // Ticks until the flood is in that state (at most 20 s).
    void RunUntil(const std::string& state) {
        // At 60 ticks a second, 1200 ticks are the 20 s. The bound turns a flood stuck in a state
        // into a failed test instead of an endless loop. If the flood is already in the wanted
        // state, no tick is run.
        for (int i = 0; i < 1200 && State() != state; ++i) {
            field.flow.Tick();
        }
        // A fatal assertion leaves just this helper, so the calling test carries on after it and
        // may report further failures that follow from this one.
        ASSERT_EQ(State(), state);
    }

    // Declared first, so it is built before the other members and destroyed after them. The
    // pointers below refer to objects made through it.
    PowerPlayfield field;
    Object* manager = nullptr;
    Object* camera = nullptr;
    Object* boats = nullptr;
    Object* plane = nullptr;
    // The wave and the puddles stay null until the flood spawns them through the aliases; the
    // puddles stay null for good when they are disabled.
    Object* wave = nullptr;
    Object* puddles = nullptr;
    Object* flood = nullptr;
    Object* sensor = nullptr;
    float ocean = 0.0f;
    std::vector<std::string> initTrace;
    std::vector<std::string> initWarnings;
};

// The samples sit at 0, 0.25, 0.5, 0.75 and 1, joined by a Catmull-Rom spline that passes through
// them. At x = 0.1 the neighbours are -0.5, 0, 0.5 and 0.8 with t = 0.4, so the value is half of
// 0.4 + 0.2 * 0.16 - 0.2 * 0.064, which is 0.2096. Past 1 the last sample holds.
TEST(PowerFloodCurves, FiveSamplesEvaluateAtTheirPointsReflectTheirEndsAndHoldPastOne) {
    FloodRig rig;
    rig.field.SetTable(rig.flood, kPowerFloodAI, "tRisingCurvePercentage", {0, 0.5f, 0.8f, 0.95f, 1});
    const struct {
        float x;
        float want;
    } rows[] = {
        {0.0f, 0.0f},
        {0.25f, 0.5f},
        {0.5f, 0.8f},
        {0.75f, 0.95f},
        {1.0f, 1.0f},
        {1.5f, 1.0f},
        // First segment with p0 = 2 p1 - p2 = -0.5, t = 0.4.
        {0.1f, 0.2096f},
        // Last segment with p3 = 2 p2 - p1 = 1.05, t = 0.6.
        {0.9f, 0.9848f},
    };
    // Run as the flood, so that the local model's GetVariable reads the table set on the flood
    // object above.
    rig.field.RunAs(rig.flood, kPowerFloodAI, [&] {
        PowerFloodAI model;
        const Value curve = model.GetVariable(OVXX::S("tRisingCurvePercentage"));
        for (const auto& row : rows) {
            EXPECT_NEAR(model.evaluateCurve(row.x, curve), row.want, 1e-4f) << "x " << row.x;
        }
    });
    EXPECT_TRUE(rig.field.Log(1).empty());
}

// A spline needs neighbours, so short tables are a case of their own. One sample is the answer for
// any x tried, even 2.0, and an empty table answers 0. The three evaluations together leave one
// line in the log.
TEST(PowerFloodCurves, ShortCurvesGiveTheirOnlySampleOrZeroWithOneWarning) {
    FloodRig rig;
    rig.field.SetTable(rig.flood, kPowerFloodAI, "tRisingCurvePercentage", {0.7f});
    rig.field.SetTable(rig.flood, kPowerFloodAI, "tDroppingCurvePercentage", {});
    rig.field.RunAs(rig.flood, kPowerFloodAI, [&] {
        PowerFloodAI model;
        const Value one = model.GetVariable(OVXX::S("tRisingCurvePercentage"));
        const Value none = model.GetVariable(OVXX::S("tDroppingCurvePercentage"));
        EXPECT_FLOAT_EQ(model.evaluateCurve(0.3f, one), 0.7f);
        EXPECT_FLOAT_EQ(model.evaluateCurve(0.3f, none), 0.0f);
        EXPECT_FLOAT_EQ(model.evaluateCurve(2.0f, one), 0.7f);
    });
    EXPECT_EQ(rig.field.Log(1).size(), 1u);
}

TEST(PowerFloodInit, TakesTheSceneDefaultsMakesItsPartsAndWarnsOnceWithoutBoats) {
    FloodRig rig;
    PowerPlayfield& f = rig.field;
    // Of the scene's nine values the flood keeps five: the first two and the last three. The four
    // -0.1 entries between them are left out.
    EXPECT_EQ(f.Items(rig.flood, kPowerFloodAI, "tDefaultOceanParameters"),
              (std::vector<std::string>{"n:0.3", "n:1.2", "n:0.2", "n:0.4", "n:0.6"}));
    // The scene's ocean is on: the plane is not looked up.
    EXPECT_EQ(f.Var(rig.flood, kPowerFloodAI, "hOceanPlane"), "nil");
    // Ids in decimal again: 771 is the boats' 0x303, and 769 is 0x301, the scene manager object,
    // which also serves as the light manager.
    EXPECT_EQ(f.Var(rig.flood, kPowerFloodAI, "hWave"), "o:1024");
    EXPECT_EQ(f.Var(rig.flood, kPowerFloodAI, "hPuddles"), "o:1040");
    EXPECT_EQ(f.Var(rig.flood, kPowerFloodAI, "hBoats"), "o:771");
    EXPECT_EQ(f.Var(rig.flood, kPowerFloodAI, "hLightManager"), "o:769");
    // The factors are one over the phase lengths: 1 / 4 s for the rise and 1 / 3 s for the drop.
    EXPECT_NEAR(f.Number(rig.flood, kPowerFloodAI, "nRisingVelocityFactor"), 0.25f, 1e-6f);
    EXPECT_NEAR(f.Number(rig.flood, kPowerFloodAI, "nDroppingVelocityFactor"), 1.0f / 3.0f, 1e-6f);
    EXPECT_TRUE(rig.initWarnings.empty());
    bool bound = false;
    // The sensor has to be bound to its flood during initialisation. The line is searched for in
    // the saved copy, as the live trace was cleared by the rig.
    for (const std::string& line : rig.initTrace) {
        bound = bound || line == "send o1281 PowerGeneric_ImpactSensorAI.onInitByPower(o1280, b:1)";
    }
    EXPECT_TRUE(bound) << testing::PrintToString(rig.initTrace);
    // onInitPower: the range, the player and the wave told.
    EXPECT_EQ(f.Items(rig.flood, kPowerFloodAI, "tRangeEnergy"), (std::vector<std::string>{"n:10", "n:20"}));
    EXPECT_EQ(f.Var(rig.flood, kPowerFloodAI, "nPlayerId"), "n:1");
}

TEST(PowerFloodInit, WarnsOnceWithoutBoatsAndFindsThePlaneOnlyWithTheOceanOff) {
    {
        // The inner scope destroys this rig before the second one is built.
        FloodRig bare({.boats = false, .puddles = false});
        EXPECT_EQ(bare.initWarnings,
                  (std::vector<std::string>{
                      "[POWERS] Tsunami: no object found with tag StaticBoats. Tag the object in the current scene."}));
        EXPECT_EQ(bare.field.Var(bare.flood, kPowerFloodAI, "hPuddles"), "nil");
        EXPECT_EQ(bare.puddles, nullptr);
    }
    FloodRig disabled({.disableOcean = true});
    // 772 is 0x304. The plane is tagged in default rigs too, yet there the handle stays nil, so it
    // is the disabled ocean that makes the flood look for it.
    EXPECT_EQ(disabled.field.Var(disabled.flood, kPowerFloodAI, "hOceanPlane"), "o:772");
}

TEST(PowerFloodLaunch, TheGestureTurnsOnTheCamerasGroundAndSetsTheOceanLook) {
    FloodRig rig;
    PowerPlayfield& f = rig.field;
    // The speeds and the colour must be set before the launch, which is when the flood writes them
    // to the ocean.
    f.SetVar(rig.flood, kPowerFloodAI, "nOceanFoamMapScrollingSpeed", Arg::Number(2));
    f.SetVar(rig.flood, kPowerFloodAI, "nOceanNormalMapScrollingSpeed", Arg::Number(3));
    f.SetTable(rig.flood, kPowerFloodAI, "tUnderwaterFogColor", {128, 64, 0});
    rig.Launch(1, 0);
    // From (0, 10, -20) toward the origin the ground forward is +z (0.894
    // long); its right is -x.
    const float r = 20.0f / std::sqrt(500.0f);
    std::vector<float> direction;
    for (const std::string& item : f.Items(rig.flood, kPowerFloodAI, "tWaveDirection")) {
        direction.push_back(Numbers(item)[0]);
    }
    ExpectNear(direction, {-r, 0});
    // The foam speed 2 and the normal map speed 3 multiply the wave direction (-r, 0), giving -2r
    // and -3r. The fog colour is scaled down from bytes, with 128 and 64 expected near 0.5 and
    // 0.25.
    ExpectNear(Numbers(rig.Lines("call scene.setOceanVectorParameterA").at(0)), {-2 * r, 0});
    ExpectNear(Numbers(rig.Lines("call scene.setOceanVectorParameterB").at(0)), {-3 * r, 0});
    ExpectNear(Numbers(rig.Lines("call scene.setOceanColorParameterA").at(0)), {0.5f, 0.25f, 0});
    EXPECT_EQ(rig.Lines("send u0 AchievementsAI"),
              (std::vector<std::string>{"send u0 AchievementsAI.onUpdateRealValue(n:2, n:5, n:0, n:0)"}));
    EXPECT_EQ(f.Var(rig.flood, kPowerFloodAI, "nPowerCount"), "n:1");
    // A launch starts at the low end of the 10 to 20 range; the quick-time ratio raises it later.
    EXPECT_EQ(f.Var(rig.flood, kPowerFloodAI, "nCurrentEnergy"), "n:10");
    EXPECT_EQ(rig.State(), "rising");
}

TEST(PowerFloodLaunch, AGestureAwayFromThePlayerRunsAlongTheCamerasGroundForward) {
    const float r = 20.0f / std::sqrt(500.0f);
    FloodRig away;
    // The gesture is 2 long, yet the direction expected is r and not 2r: the length of the gesture
    // does not count. What shortens the direction is the camera's downward tilt, as its forward is
    // flattened to the ground without being stretched back to length 1.
    away.Launch(0, 2);
    std::vector<float> forward;
    for (const std::string& item : away.field.Items(away.flood, kPowerFloodAI, "tWaveDirection")) {
        forward.push_back(Numbers(item)[0]);
    }
    ExpectNear(forward, {0, r});
}

TEST(PowerFloodTrace, RisesWaitsAndDropsOnTheClockAndRestoresTheOceanAtTheEnd) {
    FloodRig rig;
    PowerPlayfield& f = rig.field;
    rig.Launch(1, 0);
    f.flow.Tick();
    // Entering the rise.
    EXPECT_EQ(rig.Lines("send u1 SoundManagerAI.onPlaySound").at(0),
              "send u1 SoundManagerAI.onPlaySound(s:00000500, n:24, b:0, n:0, n:0, n:0)");
    EXPECT_EQ(rig.Lines("send o1281 PowerGeneric_ImpactSensorAI.onStartImpact"),
              (std::vector<std::string>{"send o1281 PowerGeneric_ImpactSensorAI.onStartImpact(n:0, n:0, n:0)"}));
    ExpectNear(Numbers(rig.Lines("call scene.setOceanParameterB").at(0)), {0.3f});
    ExpectNear(Numbers(rig.Lines("call scene.setOceanHeight").at(0)), {1.2f});
    const float r = 20.0f / std::sqrt(500.0f);
    ExpectNear(Numbers(rig.Lines("send o1024 PowerTsunami_WaveAI.onPlaceWave").at(0)), {-r, 0});
    EXPECT_EQ(rig.Lines("send o769 CharacterFactoryAI"),
              (std::vector<std::string>{"send o769 CharacterFactoryAI.onFloodLaunched(b:1)"}));
    EXPECT_EQ(rig.Lines("send o769 LightManager"),
              (std::vector<std::string>{"send o769 LightManager.onAddEffect(s:Tsunami)"}));
    EXPECT_EQ(rig.Lines("send u1 VibrationAI"),
              (std::vector<std::string>{"send u1 VibrationAI.onAddConstantEffect(s:Flood1, n:0.4, n:0.4)"}));
    // The wave starts on the first rising frame (ratio 0), once.
    EXPECT_EQ(rig.Lines("send o1024 PowerTsunami_WaveAI.onStart"),
              (std::vector<std::string>{"send o1024 PowerTsunami_WaveAI.onStart(n:10, n:1, n:0)"}));
    EXPECT_EQ(rig.Lines("send u1 SoundManagerAI.onPlaySound", "n:25, b:1").size(), 1u);

    // Each rising frame: the curve's level, written to the ocean, the
    // boats and the wave at once; the sensor box under it.
    f.flow.RunFor(2.0f);
    const std::vector<float> rising = rig.Altitudes();
    ASSERT_GT(rising.size(), 100u);
    for (size_t i = 1; i < rising.size(); ++i) {
        EXPECT_GE(rising[i], rising[i - 1]);
    }
    const float level = rising.back();
    EXPECT_NEAR(rig.ocean, level, 1e-5f);
    EXPECT_NEAR(f.Position(rig.boats).y, level, 1e-5f);
    EXPECT_NEAR(f.Position(rig.boats).x, 5, 1e-5f);
    EXPECT_NEAR(f.Position(rig.boats).z, 7, 1e-5f);
    EXPECT_NE(rig.Lines("now o1024 PowerTsunami_WaveAI.onSetAltitude").back().find("b:1"), std::string::npos);
    // The top of the sensor box stays 1 below the water and the box is at least 0.5 high. At level
    // 4, d is 3, so the height is 3 and the centre 1.5: the box spans 0 to 3. At level 1.2, d is
    // 0.2, so the height is held at 0.5 and the centre is -0.05, spanning -0.3 to 0.2.
    const float d = level - 1.0f;
    const float height = std::fmax(d, 0.5f);
    ExpectNear(Numbers(rig.Lines("call sensor.setBoxSizeAt").back()), {0, 4, height, 4});
    ExpectNear(Numbers(rig.Lines("call sensor.setBoxCenterAt").back()), {0, 0, d - height / 2, 0, 0});
    EXPECT_EQ(rig.Lines("send o1024 PowerTsunami_WaveAI.onStart").size(), 1u);

    // The rise ends exactly at the top; the wave is told the top once more.
    rig.RunUntil("waitingTop");
    // With no quick-time ratio given, the top is 6, the low end of the 6 to 10 range.
    EXPECT_FLOAT_EQ(rig.ocean, 6.0f);
    EXPECT_FLOAT_EQ(f.Position(rig.boats).y, 6.0f);
    EXPECT_EQ(rig.Lines("now o1024 PowerTsunami_WaveAI.onSetAltitude").back(),
              "now o1024 PowerTsunami_WaveAI.onSetAltitude(n:6, b:0)");
    EXPECT_EQ(rig.Lines("send u1 SoundManagerAI.onPlaySound", "n:26, b:0").size(), 1u);
    // Taken on the tick that reached the top, so the wait can be timed. The 0.05 s allowed below
    // is three frames.
    const float topAt = f.flow.GetTotalTime();

    // Two seconds at the top, then the drop: the box, the wave and the
    // puddles told.
    rig.RunUntil("dropping");
    EXPECT_NEAR(f.flow.GetTotalTime() - topAt, 2.0f, 0.05f);
    EXPECT_EQ(rig.Lines("send o1024 PowerTsunami_WaveAI.onOceanDrop").size(), 1u);
    EXPECT_EQ(rig.Lines("send o1040 PowerTsunami_PuddlesAI.onRise").size(), 1u);
    // Cleared so that the list checked after the drop holds just what the drop and its end sent;
    // the messages sent on entering the drop have been checked above.
    f.flow.ClearTrace();
    const float dropAt = f.flow.GetTotalTime();
    rig.RunUntil("idle");
    EXPECT_NEAR(f.flow.GetTotalTime() - dropAt, 3.0f, 0.05f);
    EXPECT_FLOAT_EQ(rig.ocean, 0.0f);
    EXPECT_FLOAT_EQ(f.Position(rig.boats).y, 0.0f);
    EXPECT_EQ(rig.Altitudes().back(), 0.0f);

    // Leaving the drop, in order.
    const std::vector<std::string> end =
        f.Lines({"send o1281", "send o2304", "send o1040", "send o769", "send u1 VibrationAI", "send u1 SoundManagerAI",
                 "call scene.setOceanParameterB", "call scene.setOceanHeight", "call scene.setOceanVector",
                 "call scene.setOceanColorParameterA"});
    // Comparing whole vectors fixes the order as well as the content. The sensor is stopped twice,
    // once before the power manager hears of the end and once after. Parameter B and the ocean
    // height go to 0 here, not back to the 0.3 and 1.2 written when the rise began.
    EXPECT_EQ(end, (std::vector<std::string>{
                       "send o1281 PowerGeneric_ImpactSensorAI.onStopImpact()",
                       "send o2304 PowerManagerAI.onEndPower(s:Flood, n:1)",
                       "send o1281 PowerGeneric_ImpactSensorAI.onStopImpact()",
                       "call scene.setOceanParameterB(h:4, n:0)",
                       "call scene.setOceanHeight(h:4, n:0)",
                       "call scene.setOceanVectorParameterB(h:4, n:-0.1, n:-0.1)",
                       "call scene.setOceanVectorParameterA(h:4, n:-0.1, n:-0.1)",
                       "call scene.setOceanColorParameterA(h:4, n:0.2, n:0.4, n:0.6)",
                       "send o1040 PowerTsunami_PuddlesAI.onDrop(n:5)",
                       "send o769 CharacterFactoryAI.onFloodLaunched(b:0)",
                       "send o769 LightManager.onStopEffect(s:Tsunami)",
                       "send u1 VibrationAI.onStopConstantEffect(s:Flood1)",
                       "send u1 SoundManagerAI.onStopSound(s:00000500, n:25)",
                   }));
    EXPECT_TRUE(f.Log(1).empty());
}

TEST(PowerFloodTrace, TheWaveStartsOnTheFirstFramePastItsShareOfTheRise) {
    FloodRig rig({.launchWaveRatio = 0.5f});
    PowerPlayfield& f = rig.field;
    rig.Launch();
    f.flow.Tick();
    float startedAt = -1;
    // 400 frames are over 6 s, longer than the 4 s rise, so a wave that never starts leaves
    // startedAt at -1 and fails the check below.
    for (int i = 0; i < 400 && startedAt < 0; ++i) {
        f.flow.Tick();
        if (!rig.Lines("send o1024 PowerTsunami_WaveAI.onStart").empty()) {
            startedAt = f.Number(rig.flood, kPowerFloodAI, "nTime");
        }
    }
    // The first frame with t / 4 > 0.5.
    EXPECT_GT(startedAt, 2.0f);
    // One frame is 1/60 s. The extra half frame absorbs rounding while a start one frame late
    // would generally still fail.
    EXPECT_LT(startedAt, 2.0f + 1.5f / 60.0f);
    // Running on through the drop shows that the wave is not started a second time.
    rig.RunUntil("idle");
    EXPECT_EQ(rig.Lines("send o1024 PowerTsunami_WaveAI.onStart").size(), 1u);
}

TEST(PowerFloodTrace, ARaisedTopLowersTheLevelAtOnceAndTheCorrectionDecaysByTheTop) {
    FloodRig rig;
    PowerPlayfield& f = rig.field;
    rig.Launch();
    f.flow.Tick();
    f.flow.RunFor(1.0f);
    f.flow.Tick();
    const float before = rig.Altitudes().back();
    // k is the share of the top reached so far, taken from the level since the old top is 6.
    const float k = before / 6.0f;
    // Half of the way from 6 to 10 is 8, and half of the way from 10 to 20 is 15. The difference
    // of 2 between the tops becomes the correction subtracted from the level. With k at 0.25, for
    // example, a level of 1.5 would go to 0.25 * 8 - 2 = 0, a fall of (1 - 0.25) * 2 = 1.5.
    f.SendNow(rig.flood, kPowerFloodAI, "onSetPowerRatio", {Arg::Number(0.5f)});
    // The top goes from 6 to 8 and the energy from 10 to 15.
    EXPECT_EQ(rig.Lines("send o1024 PowerTsunami_WaveAI.onSetQTERatio"),
              (std::vector<std::string>{"send o1024 PowerTsunami_WaveAI.onSetQTERatio(n:0.5, n:15)"}));
    EXPECT_FLOAT_EQ(f.Number(rig.flood, kPowerFloodAI, "nCurrentHeightDiff"), 2.0f);
    f.flow.Tick();
    const float after = rig.Altitudes().back();
    // The new top's level k * 8 less the whole correction: lower than
    // before by (1 - k) * 2 (k a frame later here).
    EXPECT_NEAR(after, before - (1.0f - k) * 2.0f, 0.1f);
    // Counted after the fall, so the loop at the end compares the first later level with the
    // lowered one and does not take the intended fall for an error.
    const size_t changed = rig.Altitudes().size();
    // The correction shrinks every frame and is gone by the top.
    float last = f.Number(rig.flood, kPowerFloodAI, "nCurrentHeightDiff");
    while (rig.State() == "rising") {
        f.flow.Tick();
        const float now = f.Number(rig.flood, kPowerFloodAI, "nCurrentHeightDiff");
        EXPECT_LE(now, last);
        last = now;
    }
    // The correction has to reach zero by the last rising frame; anything left would keep the
    // level short of 8 at the top.
    EXPECT_FLOAT_EQ(last, 0.0f);
    EXPECT_FLOAT_EQ(rig.ocean, 8.0f);
    const std::vector<float> levels = rig.Altitudes();
    // After the change the level climbs smoothly to the new top.
    for (size_t i = changed; i < levels.size(); ++i) {
        EXPECT_GE(levels[i], levels[i - 1]) << "frame " << i;
        // A climb of around 8 in the remaining 3 s averages about 0.04 a frame. The limit of 0.2
        // leaves room for the steeper parts of the curve but catches a correction of 2 dropped in
        // one frame.
        EXPECT_LT(levels[i] - levels[i - 1], 0.2f) << "frame " << i;
    }
}

TEST(PowerFloodTrace, PhasesOfNoLengthEndOnTheirFirstFrame) {
    FloodRig rig;
    PowerPlayfield& f = rig.field;
    for (const char* name : {"nTimeToGoTop", "nTimeOnTop", "nTimeToGoDown"}) {
        f.SetVar(rig.flood, kPowerFloodAI, name, Arg::Number(0));
    }
    rig.Launch();
    // Six frames are enough for the rise, the top and the drop to begin and end in turn.
    for (int i = 0; i < 6; ++i) {
        f.flow.Tick();
    }
    EXPECT_EQ(rig.State(), "idle");
    EXPECT_EQ(rig.Lines("send o2304 PowerManagerAI.onEndPower").size(), 1u);
    EXPECT_FLOAT_EQ(rig.ocean, 0.0f);
    for (float level : rig.Altitudes()) {
        // A share of the phase computed as time over a length of zero would be infinite or not a
        // number, and would show up here as a level.
        EXPECT_TRUE(std::isfinite(level));
    }
}

TEST(PowerFloodOceanPlane, ThePlaneCarriesTheLevelAndFadesDuringTheFloodOnly) {
    FloodRig rig({.disableOcean = true});
    PowerPlayfield& f = rig.field;
    f.SetVar(rig.flood, kPowerFloodAI, "nOceanPlaneOpacityDuringFlood", Arg::Number(0.4f));
    f.SetOpacity(rig.plane, 1);
    rig.Launch();
    // Checked before any tick: the fade happens on entering the rise, which the launch's flush has
    // already done.
    EXPECT_FLOAT_EQ(f.Opacity(rig.plane), 0.4f);
    rig.RunUntil("waitingTop");
    EXPECT_FLOAT_EQ(f.Position(rig.plane).y, 6.0f);
    EXPECT_FLOAT_EQ(f.Position(rig.plane).x, 2.0f);
    EXPECT_FLOAT_EQ(f.Position(rig.plane).z, 3.0f);
    EXPECT_FLOAT_EQ(f.Opacity(rig.plane), 0.4f);
    rig.RunUntil("idle");
    EXPECT_FLOAT_EQ(f.Position(rig.plane).y, 0.0f);
    EXPECT_FLOAT_EQ(f.Opacity(rig.plane), 1.0f);
    // The scene ocean is left alone.
    EXPECT_TRUE(f.Lines({"call scene."}).empty()) << testing::PrintToString(f.Lines({"call scene."}));
    // The setter override would have stored any level written to the scene ocean, so 0 after a
    // whole flood means that none but 0 was written.
    EXPECT_FLOAT_EQ(rig.ocean, 0.0f);
}

TEST(PowerFloodUnits, UnitsInTheWaterTurnAgainstTheWaveAndAreToldWhenTheyLeave) {
    FloodRig rig;
    PowerPlayfield& f = rig.field;
    Object* unit = f.AddUnit(0x700, {1, 0, 1}, {1, 1, 1, 1});
    rig.Launch(1, 0);
    // The gesture (1, 0) sends the wave along (-r, 0), so the unit is expected to be turned to (r,
    // 0, 0). Both messages are handled at once, and the three replies can be read without a tick.
    f.SendNow(rig.flood, kPowerFloodAI, "onCharacterCollision", {Arg::ObjectRef(unit), Arg::Number(5)});
    f.SendNow(rig.flood, kPowerFloodAI, "onCharacterCollisionEnd", {Arg::ObjectRef(unit), Arg::Number(5)});
    const std::vector<std::string> told = f.Lines({"send o1792 CharacterAI"});
    // Fatal, because the checks below index the three lines.
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[0], "send o1792 CharacterAI.onEnterTsunami()");
    const float r = 20.0f / std::sqrt(500.0f);
    EXPECT_NE(told[1].find("CharacterAI.onChangeDirection("), std::string::npos);
    ExpectNear(Numbers(told[1]), {r, 0, 0});
    EXPECT_EQ(told[2], "send o1792 CharacterAI.onExitTsunami()");
}

TEST(PowerFloodReset, AResetWhileDroppingRunsTheWholeEnd) {
    FloodRig rig;
    PowerPlayfield& f = rig.field;
    rig.Launch();
    rig.RunUntil("dropping");
    // One frame inside the drop, then a clear, so that what remains in the trace comes from the
    // reset.
    f.flow.Tick();
    f.flow.ClearTrace();
    // Send queues the message, unlike SendNow, so frames are needed for it to arrive and for the
    // state change to follow.
    f.Send(rig.flood, kPowerFloodAI, "onReset");
    f.flow.Tick();
    f.flow.Tick();
    EXPECT_EQ(rig.State(), "idle");
    EXPECT_EQ(rig.Lines("send o2304 PowerManagerAI.onEndPower"),
              (std::vector<std::string>{"send o2304 PowerManagerAI.onEndPower(s:Flood, n:1)"}));
    // One is the onDrop that belongs to the end of a drop, the other the onReset.
    EXPECT_EQ(rig.Lines("send o1040 PowerTsunami_PuddlesAI").size(), 2u);
    EXPECT_EQ(rig.Lines("send o1024 PowerTsunami_WaveAI.onReset").size(), 1u);
    EXPECT_EQ(rig.Lines("send u1 VibrationAI"),
              (std::vector<std::string>{"send u1 VibrationAI.onStopConstantEffect(s:Flood1)"}));
    EXPECT_FLOAT_EQ(rig.ocean, 0.0f);
    // The count goes back to 0 only after the end was reported with the number 1.
    EXPECT_EQ(f.Var(rig.flood, kPowerFloodAI, "nPowerCount"), "n:0");
}

TEST(PowerFloodReset, AResetBeforeTheDropRestoresTheLookWithoutAnEndReport) {
    for (const char* phase : {"rising", "waitingTop"}) {
        SCOPED_TRACE(phase);
        FloodRig rig;
        PowerPlayfield& f = rig.field;
        rig.Launch();
        // For "rising" this runs no tick, since the launch has already entered that state; for
        // "waitingTop" it plays the whole rise.
        rig.RunUntil(phase);
        f.flow.Tick();
        f.flow.ClearTrace();
        f.Send(rig.flood, kPowerFloodAI, "onReset");
        // Longer than the 4 s rise and the 2 s wait, so a phase that survived the reset would run
        // into the next one and leave its messages in the trace.
        f.flow.RunFor(6.0f);
        EXPECT_EQ(rig.State(), "idle");
        EXPECT_TRUE(rig.Lines("send o2304").empty());
        EXPECT_FLOAT_EQ(rig.ocean, 0.0f);
        // Unlike the end of a drop, this path stops the sensor once, sends the puddles no onDrop
        // and tells the power manager nothing. The wave and the puddles are reset last.
        EXPECT_EQ(f.Lines({"send o769", "send u1 VibrationAI", "send u1 SoundManagerAI.onStopSound",
                           "call scene.setOceanColorParameterA", "send o1281", "send o1024", "send o1040"}),
                  (std::vector<std::string>{
                      "call scene.setOceanColorParameterA(h:4, n:0.2, n:0.4, n:0.6)",
                      "send o769 CharacterFactoryAI.onFloodLaunched(b:0)",
                      "send o769 LightManager.onStopEffect(s:Tsunami)",
                      "send u1 VibrationAI.onStopConstantEffect(s:Flood1)",
                      "send u1 SoundManagerAI.onStopSound(s:00000500, n:25)",
                      "send o1281 PowerGeneric_ImpactSensorAI.onStopImpact()",
                      "send o1024 PowerTsunami_WaveAI.onReset()",
                      "send o1040 PowerTsunami_PuddlesAI.onReset()",
                  }));
        // The next launch starts clean and is numbered 1.
        f.flow.ClearTrace();
        // A count left over from the launch that was reset would make this one number 2 in the end
        // report.
        rig.Launch();
        rig.RunUntil("idle");
        EXPECT_EQ(rig.Lines("send o2304 PowerManagerAI.onEndPower"),
                  (std::vector<std::string>{"send o2304 PowerManagerAI.onEndPower(s:Flood, n:1)"}));
    }
}

}  // namespace
