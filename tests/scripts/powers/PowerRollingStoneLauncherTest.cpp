// The iron ball's launcher: its companions, the fall direction, launches on
// the ground and on the tower, the impact, kill reports and resets. The
// ball, impact object and crater are objects without a model here: what
// the launcher tells them lands in the trace.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "PowerTraceValues.h"
#include "SDK/OVXXSDK.h"
#include "scripts/ModelNames.h"
#include "support/PowerPlayfield.h"
#include "support/ScriptTestHost.h"

namespace {

using Arg = PowerPlayfield::Arg;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

constexpr const char* kPowerRollingStoneAI = "PowerRollingStoneAI";

// Numbers are the cast's arguments 1 to 7 in call order, so indices 0 to 2 hold the origin, 3 to 5
// the direction and 6 the length. The length also decides which list the ray is filed in.
struct LauncherRay {
    std::vector<float> numbers;  // origin, direction, length
};

// An iron ball for player 1 (earth: arcane 2, energies 400 to 800) with the
// pack's settings, the player's camera at (0, 10, -20), a tower of one
// block carrying one path (x = 10 t, y = 2, z = 0; searched over
// [0.1, 0.6), ground factor 0.05) and the player's cursor answered.
class LauncherRig {
public:
    // Order matters here: tags, aliases and slot overrides are registered before the launcher's
    // model is attached, so everything it looks up or creates while starting is answered by the
    // rig. The tables it reads later are filled after the first tick and before onInitPower.
    LauncherRig() {
        tower = field.Make(field.NextId());
        field.Tag("TowerManager", tower);
        lights = field.Make(field.NextId());
        field.Tag("SceneManager", lights);
        camera = field.Make(field.NextId());
        field.Tag("Camera_Player1", camera);
        field.Place(camera, 0, 10, -20);
        block = field.Make(field.NextId());
        hitObject = field.Make(field.NextId());
        // Each factory stores the new object in the rig as it hands it out. The pointer stays null
        // until the launcher asks for that alias, which is what the first test's ASSERT_NE lines
        // rely on.
        field.DefineAlias("PowerRollingStone_Stone", [this] { return stone = field.Make(field.NextId()); });
        field.DefineAlias("PowerRollingStone_Impact", [this] { return impact = field.Make(field.NextId()); });
        field.DefineAlias("PowerRollingStone_Crater", [this] { return crater = field.Make(field.NextId()); });
        // The path and the holder share a model but not a role. The path is the real one on the
        // tower; the holder only lends a table variable that can carry the tower's block list,
        // since the tower itself has no model.
        path = field.MakeWithModel(field.NextId(), kRollingStonePathAI);
        holder = field.MakeWithModel(field.NextId(), kRollingStonePathAI);
        field.flow.OverrideSlot(Slot::user_getActiveCamera, [this](i32, const Value*, Value* r) {
            r[0] = field.Handle(camera);
            return 1;
        });
        // Answers the cursor's variables by name alone, whatever object and model are asked for,
        // and leaves nil for an unknown name. The normal (0.1, 0.9, 0.2) differs from the one the
        // rays return, so a test can tell which source the launcher used.
        field.flow.OverrideSlot(Slot::user_getAIVariable, [this](i32 count, const Value* a, Value* r) {
            const std::string variable = count > 2 && a[2].ToString() != nullptr ? a[2].ToString() : "";
            r[0] = Value::MakeNil();
            if (variable == "vObjectHitNormal") {
                AIAPI::table::create(0, nullptr, r);
                for (const float v : {0.1f, 0.9f, 0.2f}) {
                    // Elements are appended one at a time, so the loop order gives x, y, z.
                    const Value add[2] = {r[0], Value::MakeNumber(v)};
                    AIAPI::table::add(2, add, nullptr);
                }
            } else if (variable == "nObjectHitID") {
                r[0] = Value::MakeNumber(cursorSurface);
            } else if (variable == "hLastHitObject") {
                r[0] = field.Handle(hitObject);
            }
            return 1;
        });
        // The third argument is the curve factor t. With x = 10 t, an aim at x = 3 lies nearest to
        // t = 0.3, and the point there is (3, 2, 0). This is where the tower rows get their n:0.3
        // and their z of 0.
        field.flow.OverrideSlot(Slot::shape_evaluateCurve, [](i32 count, const Value* a, Value* r) {
            const float t = count > 2 ? a[2].ToNumber() : 0.0f;
            for (int i = 0; i < 7; ++i) {
                r[i] = Value::MakeNumber(0);
            }
            r[0] = Value::MakeNumber(10.0f * t);
            r[1] = Value::MakeNumber(2);
            return 7;
        });
        // One override serves both kinds of ray, sorts them into two lists and answers each from
        // its own surface setting, so a test can let one hit while the other misses.
        field.flow.OverrideSlot(Slot::scene_castRayCollidersEx, [this](i32 count, const Value* a, Value* r) {
            LauncherRay ray;
            for (int i = 1; i < count && i < 8; ++i) {
                ray.numbers.push_back(a[i].ToNumber());
            }
            // A length of exactly 100 marks the downward auto-aim probe. The obstacle test casts
            // 200 long and lands in the other list. Changing the launcher's probe length would
            // silently file probes as obstacles.
            const bool probe = ray.numbers.size() == 7 && ray.numbers[6] == 100.0f;
            (probe ? probes : obstacles).push_back(ray);
            for (int i = 0; i < 9; ++i) {
                r[i] = Value::MakeNumber(0);
            }
            const float surface = probe ? probeSurface : obstacleSurface;
            // A negative surface is a miss: nil for the object and 0 for the surface. The normal
            // below is filled in even then, and the "cursor on the tower" row depends on it, as it
            // expects (0.3, 0.8, 0.1) while both surfaces are -1.
            r[0] = surface < 0 ? Value::MakeNil() : field.Handle(block);
            r[2] = Value::MakeNumber(surface < 0 ? 0 : surface);
            r[6] = Value::MakeNumber(0.3f);
            r[7] = Value::MakeNumber(0.8f);
            r[8] = Value::MakeNumber(0.1f);
            return 9;
        });
        // Answers variables of objects that have no model here. True means the result was written;
        // false means this object, model and variable are not covered. The block list is read from
        // the holder at the time of the question, so filling that table further down still takes
        // effect.
        field.answerVariable = [this](Object* object, const std::string& model, const std::string& variable,
                                      Value* result) {
            if (object == tower && model == "TowerAI" && variable == "tBlocks") {
                *result = OVXX::object.getAIVariable(field.Handle(holder), OVXX::S(kRollingStonePathAI),
                                                     OVXX::S("tBlockDependance"));
                return true;
            }
            if (object == block && model == "TowerBlockAI" && variable == "nCurrentState") {
                *result = Value::MakeNumber(blockState);
                return true;
            }
            // The radius of 0.5 places the impact point: a ball at y = 2 hitting along (0, -2, 0)
            // gives 2 + 0.5 * -2 = 1.
            if (object == stone && model == "PowerRollingStone_StoneAI" && variable == "nSphereRadius") {
                *result = Value::MakeNumber(0.5f);
                return true;
            }
            return false;
        };
        power = field.Make(0x500);
        field.AttachModel(power, kPowerRollingStoneAI);
        // Set before the first tick, while the tables and the path count follow after it.
        field.SetVar(power, kPowerRollingStoneAI, "nNbPathStep", Arg::Number(10));
        field.flow.Tick();
        initTrace = field.flow.TraceTexts();
        // The same variable name has two uses: on the holder it carries the block objects that are
        // served as the tower's tBlocks, on the path it carries indices into that list. Both path
        // entries are 0 because the list has one block.
        field.SetObjects(holder, kRollingStonePathAI, "tBlockDependance", {block});
        field.SetTable(path, kRollingStonePathAI, "tBlockDependance", {0, 0});
        field.SetTable(path, kRollingStonePathAI, "tMaxPathFactorPerBlock", {0.1f, 0.6f});
        field.SetObjects(power, kPowerRollingStoneAI, "tPathTab", {path});
        field.SetTable(power, kPowerRollingStoneAI, "tGroundPathFactors", {0.05f});
        field.SetVar(power, kPowerRollingStoneAI, "nNbPath", Arg::Number(1));
        // The arcane (2) comes before the player (1) here, while the ball's onInitStone gets the
        // player first. The last two numbers, 400 and 800, are passed on to the ball unchanged.
        field.SendNow(power, kPowerRollingStoneAI, "onInitPower",
                      {Arg::Text("IronBall"), Arg::ObjectRef(field.powerManager), Arg::Number(2), Arg::Number(1),
                       Arg::Number(3), Arg::Number(400), Arg::Number(800)});
        field.flow.Tick();
        // Drops what initialisation sent and logged, so a test that expects an exact list sees
        // only the messages it caused itself.
        field.flow.ClearTrace();
        field.ClearLog();
    }

    // onLaunchPower at the aim with the gesture, then the flush.
    void Launch(float x, float y, float z, bool autoAim = false, float gx = 1, float gy = 0) {
        // Only the ray lists start afresh for each launch. The message trace is kept, so after a
        // second launch Sent still returns the lines of the first unless the test clears the
        // trace.
        probes.clear();
        obstacles.clear();
        field.SendNow(
            power, kPowerRollingStoneAI, "onLaunchPower",
            {Arg::Number(x), Arg::Number(y), Arg::Number(z), Arg::Number(gx), Arg::Number(gy), Arg::Boolean(autoAim)});
        field.flow.Flush();
    }

    // Reads a table variable as floats through its printed items. An item without a number counts
    // as 0 instead of being dropped, so the size and the positions of the others stay right.
    std::vector<float> Vector(const std::string& variable) {
        std::vector<float> v;
        for (const std::string& item : field.Items(power, kPowerRollingStoneAI, variable)) {
            v.push_back(Numbers(item).empty() ? 0.0f : Numbers(item)[0]);
        }
        return v;
    }

    // Gathers queued, immediate and delayed messages alike, so a test that expects an exact list
    // also proves that the message was not sent a second time in another way.
    std::vector<std::string> Sent(const std::string& holding) {
        return field.Lines({"send ", "now ", "post "}, holding);
    }

    std::string State() { return field.State(power, kPowerRollingStoneAI); }

    // An object variable as Var describes it.
    std::string VarO(const Object* object) const { return "o:" + field.O(object).substr(1); }

    // The overrides and alias factories kept by the playfield capture the rig's this pointer, so a
    // rig must stay where it was constructed. Tests therefore hold it as a local and never copy or
    // move it.
    PowerPlayfield field;
    Object* tower = nullptr;
    Object* lights = nullptr;
    Object* camera = nullptr;
    Object* block = nullptr;
    Object* hitObject = nullptr;
    Object* path = nullptr;
    Object* holder = nullptr;
    Object* stone = nullptr;
    Object* impact = nullptr;
    Object* crater = nullptr;
    Object* power = nullptr;
    std::vector<std::string> initTrace;
    // Surface under the player's cursor: 0 makes a launch without auto-aim crash on the ground, 2
    // sends it to the tower's path. With auto-aim the probe's surface decides instead.
    float cursorSurface = 0.0f;
    // Surfaces the rays answer (-1: a miss).
    float probeSurface = -1.0f;
    // Surface met by the ray cast back along the fall line: 1 flattens the direction, 2 or a miss
    // leaves it alone.
    float obstacleSurface = -1.0f;
    // With 3 the launcher finds the path over this block; with 1 or 0 it finds none. Tests use the
    // low values to get a launch without a ball.
    float blockState = 3.0f;
    std::vector<LauncherRay> probes;
    std::vector<LauncherRay> obstacles;
};

TEST(PowerRollingStoneLauncher, InitMakesTheCompanionsAndInitPowerSetsThemUp) {
    LauncherRig rig;
    PowerPlayfield& field = rig.field;
    ASSERT_NE(rig.stone, nullptr);
    ASSERT_NE(rig.impact, nullptr);
    ASSERT_NE(rig.crater, nullptr);
    EXPECT_EQ(field.Var(rig.power, kPowerRollingStoneAI, "hRollingStone"), rig.VarO(rig.stone));
    EXPECT_EQ(field.Var(rig.power, kPowerRollingStoneAI, "hImpact"), rig.VarO(rig.impact));
    EXPECT_EQ(field.Var(rig.power, kPowerRollingStoneAI, "hCrater"), rig.VarO(rig.crater));
    EXPECT_EQ(field.Var(rig.power, kPowerRollingStoneAI, "hLightManager"), rig.VarO(rig.lights));
    EXPECT_EQ(field.Var(rig.power, kPowerRollingStoneAI, "hTower"), rig.VarO(rig.tower));
    EXPECT_EQ(field.Var(rig.power, kPowerRollingStoneAI, "sPowerName"), "s:IronBall");
    EXPECT_EQ(field.State(rig.power, kPowerRollingStoneAI), "idle");
    EXPECT_TRUE(field.Log(1).empty());
}

TEST(PowerRollingStoneLauncher, InitPowerInitialisesTheBallAndTheImpactObject) {
    LauncherRig rig;
    PowerPlayfield& field = rig.field;
    // The constructor has already run onInitPower and cleared its trace, so the message is sent
    // again to look at what it passes on.
    field.flow.ClearTrace();
    field.SendNow(rig.power, kPowerRollingStoneAI, "onInitPower",
                  {Arg::Text("IronBall"), Arg::ObjectRef(field.powerManager), Arg::Number(2), Arg::Number(1),
                   Arg::Number(3), Arg::Number(400), Arg::Number(800)});
    const std::string pm = field.O(field.powerManager);
    EXPECT_EQ(rig.Sent("onInitStone"),
              (std::vector<std::string>{"send " + field.O(rig.stone) +
                                        " PowerRollingStone_StoneAI.onInitStone(n:1, n:2, " + pm + ", n:400, n:800)"}));
    EXPECT_EQ(rig.Sent("SensorImpact.onInitPower"),
              (std::vector<std::string>{"send " + field.O(rig.impact) + " PowerRollingStone_SensorImpact.onInitPower(" +
                                        pm + ", s:IronBall)"}));
}

// The fall leans 30 degrees from straight down, so the vertical part is -0.866 and the horizontal
// part 0.5 long. With auto-aim at (3, 0, 4) the aim is 5 from the axis, the unit vector inward is
// (-0.6, -0.8), and half of it gives (-0.3, -0.4).
TEST(PowerRollingStoneLauncher, FallDirectionLeansTheFallAboutTheHorizontalAxis) {
    struct Row {
        const char* name;
        float aim[3];
        bool autoAim;
        float gesture[2];
        float obstacle;
        // The direction finally stored and handed to the ball. In the flattened row only the
        // horizontal part is zeroed, so the vector is 0.866 long and no longer a unit vector.
        std::vector<float> v;
        // The direction before the obstacle test (empty: v).
        std::vector<float> tilted;
    };
    const Row rows[] = {
        {"gesture to the right as the camera sees it", {3, 0, 4}, false, {1, 0}, -1, {-0.5f, -0.866025f, 0}, {}},
        {"gesture away from the camera", {3, 0, 4}, false, {0, 1}, -1, {0, -0.866025f, 0.5f}, {}},
        {"auto-aim leans toward the tower's axis", {3, 0, 4}, true, {1, 0}, -1, {-0.3f, -0.866025f, -0.4f}, {}},
        {"auto-aim on the axis: no axis, straight down", {0, 0, 0}, true, {1, 0}, -1, {0, -1, 0}, {}},
        {"a tower face over the fall line flattens it, unnormalised",
         {3, 0, 4},
         true,
         {1, 0},
         1,
         {0, -0.866025f, 0},
         {-0.3f, -0.866025f, -0.4f}},
        {"another surface leaves it", {3, 0, 4}, true, {1, 0}, 2, {-0.3f, -0.866025f, -0.4f}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LauncherRig rig;
        rig.obstacleSurface = row.obstacle;
        rig.Launch(row.aim[0], row.aim[1], row.aim[2], row.autoAim, row.gesture[0], row.gesture[1]);
        ExpectNear(rig.Vector("vStoneFallingDirection"), row.v, 1e-4f);
        // One obstacle ray per launch, starting 0.1 above the aim and running 200 back up the fall
        // line. It uses the direction from before any flattening, because its own result decides
        // whether to flatten.
        ASSERT_EQ(rig.obstacles.size(), 1u);
        const std::vector<float>& t = row.tilted.empty() ? row.v : row.tilted;
        ExpectNear(rig.obstacles[0].numbers, {row.aim[0], row.aim[1] + 0.1f, row.aim[2], -t[0], -t[1], -t[2], 200},
                   1e-3f);
        const std::vector<std::string> launch = rig.Sent("PowerRollingStone_StoneAI.onLaunch(");
        ASSERT_EQ(launch.size(), 1u);
        const std::vector<float> n = Numbers(launch[0]);
        ASSERT_GE(n.size(), 7u);
        // The boolean crash flag is not counted among the numbers. Index 0 is the leading 1, 1 to
        // 3 are the aim and 4 to 6 the direction.
        ExpectNear({n[4], n[5], n[6]}, row.v, 1e-4f);
    }
}

// Without auto-aim the cursor's surface picks ground or tower; with it, a downward probe does. The
// two auto-aim rows set the cursor to the opposite answer, so they fail if the launcher still
// listens to the cursor.
TEST(PowerRollingStoneLauncher, LaunchCrashesOnTheGroundOrRollsOnThePathNearTheAim) {
    struct Row {
        const char* name;
        float cursor;
        bool autoAim;
        float probe;
        float blockState;
        // The ball's path arguments ("" when it is not launched).
        std::string pathArguments;
        std::vector<float> cursorPosition;
        // Compared only in rows where the ball is launched.
        std::vector<float> normal;
    };
    const Row rows[] = {
        {"cursor on the ground", 0, false, -1, 3, "nil, nil, nil", {3, 2, 1}, {0.1f, 0.9f, 0.2f}},
        {"cursor on the tower", 2, false, -1, 3, "path, n:0.3, n:0.05", {3, 2, 0}, {0.3f, 0.8f, 0.1f}},
        {"auto-aim probe misses: ground", 2, true, -1, 3, "nil, nil, nil", {3, 2, 1}, {0.1f, 0.9f, 0.2f}},
        {"auto-aim probe on the tower", 0, true, 2, 3, "path, n:0.3, n:0.05", {3, 2, 0}, {0.3f, 0.8f, 0.1f}},
        {"tower without a usable path", 2, false, -1, 1, "", {3, 2, 1}, {0, 1, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LauncherRig rig;
        PowerPlayfield& field = rig.field;
        rig.cursorSurface = row.cursor;
        rig.probeSurface = row.probe;
        rig.blockState = row.blockState;
        rig.Launch(3, 2, 1, row.autoAim);
        if (row.autoAim) {
            ASSERT_FALSE(rig.probes.empty());
            // The probe starts 0.5 above the aim, hence y = 2.5, and points straight down.
            ExpectNear(rig.probes[0].numbers, {3, 2.5f, 1, 0, -1, 0, 100}, 1e-4f);
        }
        EXPECT_EQ(field.Number(rig.power, kPowerRollingStoneAI, "nPowerCount"), 1.0f);
        EXPECT_EQ(field.Var(rig.power, kPowerRollingStoneAI, "hHittedObject"), rig.VarO(rig.hitObject));
        const std::vector<std::string> launch = rig.Sent("PowerRollingStone_StoneAI.onLaunch(");
        if (row.pathArguments.empty()) {
            EXPECT_TRUE(launch.empty());
            EXPECT_EQ(field.Log(1),
                      (std::vector<std::string>{"[POWERS] PowerRollingStone: did not find a path on the tower"}));
        } else {
            std::string args = row.pathArguments;
            // The row's word "path" stands for an object whose printed name is known only once the
            // rig exists, so it is swapped in here.
            if (args.rfind("path", 0) == 0) {
                args.replace(0, 4, field.O(rig.path));
            }
            ASSERT_EQ(launch.size(), 1u);
            // Path arguments that begin with nil mean a ground launch, which sets the crash flag.
            // A launch with a path clears it.
            const std::string crash = row.pathArguments[0] == 'n' ? "b:1" : "b:0";
            // Searching backwards from position 0 makes this a prefix test. The direction that
            // follows is left to the fall direction test, and the path arguments and camera are
            // looked for separately below.
            EXPECT_EQ(launch[0].rfind("now " + field.O(rig.stone) + " PowerRollingStone_StoneAI.onLaunch(n:1, " +
                                          crash + ", n:3, n:2, n:1, ",
                                      0),
                      0u)
                << launch[0];
            EXPECT_NE(launch[0].find(", " + args + ", " + field.O(rig.camera) + ")"), std::string::npos) << launch[0];
            EXPECT_TRUE(field.Log(1).empty());
            ExpectNear(rig.Vector("vNormalSelectedPosition"), row.normal, 1e-4f);
        }
        // A tower launch moves the cursor position from the aim (3, 2, 1) to the curve point (3,
        // 2, 0). Ground launches and a launch without a path keep the aim.
        ExpectNear(rig.Vector("vCursorPosition"), row.cursorPosition, 1e-4f);
        // Every launch resets the crater and runs.
        EXPECT_EQ(rig.Sent("ObjectFadeAI.onReset"),
                  (std::vector<std::string>{"send " + field.O(rig.crater) + " ObjectFadeAI.onReset()"}));
        // Even a launch that found no path enters running and starts the light effect, so the
        // power still ends through the same state change.
        EXPECT_EQ(rig.State(), "running");
        EXPECT_EQ(
            rig.Sent("LightManager.onAddEffect"),
            (std::vector<std::string>{"send " + field.O(rig.lights) + " LightManager.onAddEffect(s:RollingStone)"}));
    }
}

TEST(PowerRollingStoneLauncher, ALaunchWithoutAPathRunsHalfASecondAndEndsOnce) {
    LauncherRig rig;
    PowerPlayfield& field = rig.field;
    rig.cursorSurface = 2;
    rig.blockState = 0;
    rig.Launch(3, 2, 1);
    // The end is posted half a second after the launch: at 0.4 it has not come yet, and after 0.2
    // more it has.
    field.flow.RunFor(0.4f);
    EXPECT_EQ(rig.State(), "running");
    EXPECT_TRUE(rig.Sent("onEndPower").empty());
    field.flow.RunFor(0.2f);
    EXPECT_EQ(rig.State(), "idle");
    EXPECT_EQ(rig.Sent("onEndPower"), (std::vector<std::string>{"send " + field.O(field.powerManager) +
                                                                " PowerManagerAI.onEndPower(s:IronBall, n:1)"}));
    EXPECT_TRUE(rig.Sent("PowerRollingStone_StoneAI.onLaunch(").empty());
}

TEST(PowerRollingStoneLauncher, LeavingRunningEndsThePowerStopsTheEffectsAndZeroesTheKills) {
    LauncherRig rig;
    PowerPlayfield& field = rig.field;
    rig.Launch(3, 2, 1);
    // Gives the counter a value other than zero, so that the final check proves a reset.
    field.SendNow(rig.power, kPowerRollingStoneAI, "onAddCharacterKilled", {Arg::Number(2)});
    field.flow.ClearTrace();
    field.Send(rig.power, kPowerRollingStoneAI, "onStopRollingStone", {Arg::ObjectRef(rig.stone)});
    field.flow.Flush();
    field.flow.Flush();
    EXPECT_EQ(rig.State(), "idle");
    // The prefix keeps messages to objects only, and comparing the whole list also fixes their
    // order: the power's end first, then the camera shake, then the light.
    EXPECT_EQ(field.Lines({"send o"}),
              (std::vector<std::string>{
                  "send " + field.O(field.powerManager) + " PowerManagerAI.onEndPower(s:IronBall, n:1)",
                  "send " + field.O(rig.camera) + " CameraController.onRandomShakeFinish(s:RollingStone)",
                  "send " + field.O(rig.lights) + " LightManager.onStopEffect(s:RollingStone)"}));
    EXPECT_EQ(field.Number(rig.power, kPowerRollingStoneAI, "nNbCharacterKilled"), 0.0f);
}

TEST(PowerRollingStoneLauncher, ImpactStartsTheImpactObjectShakesTheCameraAndShowsTheCrater) {
    LauncherRig rig;
    PowerPlayfield& field = rig.field;
    rig.Launch(3, 2, 1);
    field.SendNow(rig.power, kPowerRollingStoneAI, "onSetPowerRatio", {Arg::Number(0.25f)});
    // Replaces the cursor's slanted normal with straight up, which keeps the crater's look-at easy
    // to work out by hand.
    field.SetTable(rig.power, kPowerRollingStoneAI, "vNormalSelectedPosition", {0, 1, 0});
    field.Place(rig.stone, 1, 2, 3);
    field.flow.TraceSlots({Slot::object_lookAtWithUp});
    field.flow.ClearTrace();
    field.SendNow(rig.power, kPowerRollingStoneAI, "onImpact",
                  {Arg::ObjectRef(rig.stone), Arg::Number(0), Arg::Number(-2), Arg::Number(0)});
    const std::string cam = field.O(rig.camera);
    const std::vector<std::string> moves = rig.Sent("CameraController.onAddAmortized");
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].rfind("send " + cam + " CameraController.onAddAmortizedCameraMovement(", 0), 0u);
    ExpectNear(Numbers(moves[0]), {0, -0.6f, 0, 8, 0.6f, 0.5f}, 1e-4f);
    EXPECT_EQ(moves[1], "send " + cam + " CameraController.onAddAmortizedRandomShake(n:0.3, n:20, n:0.8, n:0.5)");
    // The impact point is one radius along the unnormalised direction.
    EXPECT_EQ(rig.Sent("SensorImpact.onLaunch"),
              (std::vector<std::string>{"send " + field.O(rig.impact) + " PowerRollingStone_SensorImpact.onLaunch(" +
                                        field.O(rig.stone) + ", n:1, n:1, n:3, n:0, n:-2, n:0, n:2, n:1, n:0.25, " +
                                        field.O(rig.power) + ")"}));
    // The crater is placed at the impact point, (1, 2, 3) + 0.5 * (0, -2, 0) = (1, 1, 3), the same
    // point the impact object is given.
    const PowerPlayfield::Vec at = field.Position(rig.crater);
    ExpectNear({at.x, at.y, at.z}, {1, 1, 3}, 1e-4f);
    const std::string o = field.O(rig.crater);
    // The crater is shown at once, and its fading is posted with a delay of 5.
    EXPECT_EQ(rig.Sent("ObjectFadeAI"), (std::vector<std::string>{"send " + o + " ObjectFadeAI.onSetVisible(b:1)",
                                                                  "post 5 " + o + " ObjectFadeAI.onStartFading()"}));
    const std::vector<std::string> look = field.Lines({"call object.lookAtWithUp"});
    ASSERT_EQ(look.size(), 1u);
    // T = N x normalize(-I) = (-0.9045, 0, 0.3015).
    ExpectNear(Numbers(look[0]), {0.095466f, 1, 3.301511f, 0, 1, 0, 0, 1}, 1e-4f);
}

TEST(PowerRollingStoneLauncher, ACraterWhoseNormalPointsAtTheOriginKeepsItsTurn) {
    LauncherRig rig;
    PowerPlayfield& field = rig.field;
    rig.Launch(3, 2, 1);
    // A first impact turns the crater.
    field.SetTable(rig.power, kPowerRollingStoneAI, "vNormalSelectedPosition", {0, 1, 0});
    field.Place(rig.stone, 1, 2, 3);
    field.SendNow(rig.power, kPowerRollingStoneAI, "onImpact",
                  {Arg::ObjectRef(rig.stone), Arg::Number(0), Arg::Number(-2), Arg::Number(0)});
    // I = (0, 0, 4): N along I makes T zero, a look-at of the crater's own
    // place.
    field.SetTable(rig.power, kPowerRollingStoneAI, "vNormalSelectedPosition", {0, 0, 1});
    // With the radius of 0.5 and the direction (0, -2, 0), this position puts the impact point at
    // (0, 1 - 1, 4), straight along the normal from the origin.
    field.Place(rig.stone, 0, 1, 4);
    std::vector<float> before;
    {
        // Direct engine calls from a test need a host scope. This one closes with the block,
        // before the next message is sent, and a new one is opened for the second reading.
        ScriptTestHost::Scope scope(field.flow.Host());
        const OVXX::AIResults<3> r = OVXX::object.getRotation(field.Handle(rig.crater), OVXX::N(0));
        before = {r[0].ToNumber(), r[1].ToNumber(), r[2].ToNumber()};
    }
    field.SendNow(rig.power, kPowerRollingStoneAI, "onImpact",
                  {Arg::ObjectRef(rig.stone), Arg::Number(0), Arg::Number(-2), Arg::Number(0)});
    ScriptTestHost::Scope scope(field.flow.Host());
    const OVXX::AIResults<3> r = OVXX::object.getRotation(field.Handle(rig.crater), OVXX::N(0));
    // Without this check the comparison below could pass on a crater that had never been turned at
    // all.
    EXPECT_GT(std::abs(before[1]), 1.0f) << "the first impact turned it";
    ExpectNear({r[0].ToNumber(), r[1].ToNumber(), r[2].ToNumber()}, before, 1e-4f);
}

// Each report adds to the count and sends the new total, not the increment: 1, 1 and 3 give 1, 2
// and 5.
TEST(PowerRollingStoneLauncher, KillReportsSendTheRunningTotalAndAnUrnCurses) {
    LauncherRig rig;
    PowerPlayfield& field = rig.field;
    rig.Launch(3, 2, 1);
    for (const float n : {1.0f, 1.0f, 3.0f}) {
        field.SendNow(rig.power, kPowerRollingStoneAI, "onAddCharacterKilled", {Arg::Number(n)});
    }
    const std::vector<std::string> trophies = rig.Sent("AchievementsAI.onUpdateRealValue(");
    ASSERT_EQ(trophies.size(), 3u);
    const std::vector<float> totals = {1, 2, 5};
    for (size_t i = 0; i < 3; ++i) {
        // These lines begin with "send u", unlike messages to objects, which begin with "send o".
        EXPECT_EQ(trophies[i].rfind("send u", 0), 0u) << trophies[i];
        const std::vector<float> n = Numbers(trophies[i]);
        ASSERT_EQ(n.size(), 3u);
        EXPECT_EQ(n[1], 4.0f);
        EXPECT_EQ(n[2], totals[i]);
    }
    field.SendNow(rig.power, kPowerRollingStoneAI, "onKillAnUrn");
    EXPECT_EQ(rig.Sent("onCursePower"), (std::vector<std::string>{"send " + field.O(field.powerManager) +
                                                                  " PowerManagerAI.onCursePower(s:IronBall)"}));
}

TEST(PowerRollingStoneLauncher, ARatioReachesTheBallAndTheNextLaunchStartsAtZero) {
    LauncherRig rig;
    PowerPlayfield& field = rig.field;
    rig.Launch(3, 2, 1);
    field.SendNow(rig.power, kPowerRollingStoneAI, "onSetPowerRatio", {Arg::Number(0.75f)});
    EXPECT_EQ(rig.Sent("PowerRollingStone_StoneAI.onSetPowerRatio"),
              (std::vector<std::string>{"send " + field.O(rig.stone) +
                                        " PowerRollingStone_StoneAI.onSetPowerRatio(n:0.75)"}));
    EXPECT_EQ(field.Number(rig.power, kPowerRollingStoneAI, "nCurrentQTERatio"), 0.75f);
    // Launched again without a reset in between: the ratio falls back to 0 while the launch count
    // goes on to 2.
    rig.Launch(3, 2, 1);
    EXPECT_EQ(field.Number(rig.power, kPowerRollingStoneAI, "nCurrentQTERatio"), 0.0f);
    EXPECT_EQ(field.Number(rig.power, kPowerRollingStoneAI, "nPowerCount"), 2.0f);
}

TEST(PowerRollingStoneLauncher, ResetEndsARunningLaunchOnceAndVoidsItsPostedEnd) {
    LauncherRig rig;
    PowerPlayfield& field = rig.field;
    // A tower launch without a usable path is chosen because it posts its own end, which the reset
    // at 0.2 seconds then has to overtake.
    rig.cursorSurface = 2;
    rig.blockState = 0;
    rig.Launch(3, 2, 1);
    field.flow.RunFor(0.2f);
    field.SendNow(rig.power, kPowerRollingStoneAI, "onAddCharacterKilled", {Arg::Number(1)});
    field.SendNow(rig.power, kPowerRollingStoneAI, "onReset");
    field.flow.Flush();
    EXPECT_EQ(rig.State(), "idle");
    // Leaving running sends the end, so the reset must not add a second one.
    EXPECT_EQ(rig.Sent("onEndPower").size(), 1u);
    EXPECT_EQ(field.Number(rig.power, kPowerRollingStoneAI, "nNbCharacterKilled"), 0.0f);
    EXPECT_EQ(field.Lines({"send "}, ".onReset()").size(), 3u)
        << "the launch's crater reset, the ball and the impact object";
    EXPECT_EQ(rig.Sent("PowerRollingStone_StoneAI.onReset()").size(), 1u);
    EXPECT_EQ(rig.Sent("PowerRollingStone_SensorImpact.onReset()").size(), 1u);
    // A ground launch right after: the first launch's posted end is void.
    rig.cursorSurface = 0;
    rig.Launch(3, 2, 1);
    // Runs well past the moment the first launch's end was due. If that message still counted, it
    // would stop the new launch and report a second end.
    field.flow.RunFor(1.0f);
    EXPECT_EQ(rig.State(), "running");
    EXPECT_EQ(rig.Sent("onEndPower").size(), 1u);
}

TEST(PowerRollingStoneLauncher, TheDependencyToolPrintsThePathsOfTheTower) {
    LauncherRig rig;
    PowerPlayfield& field = rig.field;
    // Makes the downward probes hit the rig's only block.
    rig.probeSurface = 2;
    field.SendNow(rig.power, kPowerRollingStoneAI, "onComputeTowerDependance");
    const std::vector<std::string> log = field.Log(0);
    // Four lines are the least that keep the header apart from the three closing lines, and they
    // make the index size - 3 valid.
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log.front(), "Path Number 0: ");
    // The rays can hit one block only, so the last entry is block 0 and it reaches to the end of
    // the path, factor 1.
    EXPECT_EQ(log[log.size() - 3], "Dependance block: 0. Max Path Factor: 1");
    EXPECT_EQ(log[log.size() - 2], "End Path 0");
    EXPECT_EQ(log.back(), "");
}

}  // namespace
