// The tempest: its set-up by the power manager, its reset and scale, the
// start of its run, the wind box and wind field, the objects it carries
// and the characters it touches. Its parts are written as its set-up
// would leave them; the sensor's box and the wind maps are stood in for.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "PowerTraceValues.h"
#include "powers/PowerTempestAI.h"
#include "scripts/ModelNames.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using ScriptAPI::Slot;
using Strings = std::vector<std::string>;
using Value = OVXX::AIVariable;

// A tempest of player 1 (air: arcane 3) with its sensor 0x501, mesh 0x502,
// the light manager 0x301 and the player's camera 0x302. The sensor's box
// 0 (size, centre, active flag), bodies (objects with a dynamics
// controller) and two wind maps "top" and "side" are stood in for.
class TempestRig {
public:
    // Channels run from 0 to 255, as the pixel map call answers them; samplePixelMap divides by
    // 255, so 128 becomes about 0.502.
    struct Pixel {
        float r, g, b, a;
    };
    // Pixels are stored row by row, so (x, y) is at y * width + x. A map left as it is here has a
    // size of 2 by 2 but no pixels, which stands for a map that is found and still answers nil.
    struct Map {
        float width = 2;
        float height = 2;
        std::vector<Pixel> pixels;  // read by (x, y) after truncation; empty: nil
    };

    // The parts are written first, then onInitPower is sent, then the engine's answers are
    // replaced, and the trace and the log are emptied last, so a test sees just what it causes
    // itself. The replaced calls capture this, so a rig has to stay at the address where it was
    // built.
    TempestRig() {
        field.Tag("SceneManager", light = field.Make(0x301));
        field.Tag("Camera_Player1", camera = field.Make(0x302));
        tempest = field.MakeWithModel(0x500, kPowerTempestAI);
        sensor = field.Make(0x501);
        mesh = field.Make(0x502);
        field.flow.Tick();
        field.SetVar(tempest, kPowerTempestAI, "hImpactSensor", Arg::ObjectRef(sensor));
        field.SetVar(tempest, kPowerTempestAI, "hTempestMesh", Arg::ObjectRef(mesh));
        field.SetVar(tempest, kPowerTempestAI, "hLightManager", Arg::ObjectRef(light));
        field.SetVar(tempest, kPowerTempestAI, "sVelocityXZMapName", Arg::Text("top"));
        field.SetVar(tempest, kPowerTempestAI, "sVelocityYMapName", Arg::Text("side"));
        // The third argument comes back as nArcaneID and the last two, 10 and 20, as the items of
        // tRangeEnergy.
        field.SendNow(tempest, kPowerTempestAI, "onInitPower",
                      {Arg::Text("Tempest"), Arg::ObjectRef(field.powerManager), Arg::Number(3), Arg::Number(2),
                       Arg::Number(5), Arg::Number(10), Arg::Number(20)});
        // Answers for whatever kind of controller is asked about, going by the object's id alone.
        // Erasing an id from bodies is therefore enough to make a live object lose its body
        // between two frames.
        field.flow.OverrideSlot(Slot::object_hasController, [this](i32 count, const Value* a, Value* r) {
            r[0] = Value::MakeBoolean(count >= 1 && bodies.count(Id(a[0])) != 0);
            return 1;
        });
        // Reads the same array that the setter below writes, so a size the tempest sets while
        // scaling is the one it gets back when it works out the box's extents.
        field.flow.OverrideSlot(Slot::sensor_getBoxSizeAt, [this](i32, const Value*, Value* r) {
            for (int i = 0; i < 3; ++i) {
                r[i] = Value::MakeNumber(box[static_cast<size_t>(i)]);
            }
            return 3;
        });
        field.flow.OverrideSlot(Slot::sensor_setBoxSizeAt, [this](i32 count, const Value* a, Value*) {
            // The sizes start at the third argument, after the sensor and the box's index. A call
            // with fewer arguments leaves the remaining sizes as they were.
            for (int i = 0; i < 3 && 2 + i < count; ++i) {
                box[static_cast<size_t>(i)] = a[2 + i].ToNumber();
            }
            return 0;
        });
        field.flow.OverrideSlot(Slot::sensor_getBoxCenterAt, [this](i32, const Value*, Value* r) {
            for (int i = 0; i < 3; ++i) {
                r[i] = Value::MakeNumber(centre[static_cast<size_t>(i)]);
            }
            return 3;
        });
        field.flow.OverrideSlot(Slot::sensor_isActiveAt, [this](i32, const Value*, Value* r) {
            r[0] = Value::MakeBoolean(active);
            return 1;
        });
        field.flow.OverrideSlot(Slot::pixelmap_getResourceHandle, [this](i32 count, const Value* a, Value* r) {
            const std::string name = count >= 1 && a[0].type == Value::kTypeString ? a[0].ToString() : "";
            // The answer is one of two literals because the local name ends with this call. Any
            // name in maps other than "top" is answered as "side", so a third map would need a
            // branch of its own here.
            r[0] = maps.count(name) != 0 ? Value::MakeString(name == "top" ? "top" : "side") : Value::MakeNil();
            return 1;
        });
        field.flow.OverrideSlot(Slot::pixelmap_getWidth, [this](i32 count, const Value* a, Value* r) {
            r[0] = Value::MakeNumber(MapOf(count, a).width);
            return 1;
        });
        field.flow.OverrideSlot(Slot::pixelmap_getHeight, [this](i32 count, const Value* a, Value* r) {
            r[0] = Value::MakeNumber(MapOf(count, a).height);
            return 1;
        });
        field.flow.OverrideSlot(Slot::pixelmap_getPixel, [this](i32 count, const Value* a, Value* r) {
            const Map& map = MapOf(count, a);
            const float x = count >= 3 ? a[1].ToNumber() : 0;
            const float y = count >= 3 ? a[2].ToNumber() : 0;
            // Noted before the bounds check, so a read that misses the map is counted too.
            reads.push_back({x, y});
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(map.width) + static_cast<size_t>(x);
            // An empty map ends here even for (0, 0), since index 0 is not below a count of 0. All
            // four channels are then nil, which is how a test gets a map without usable pixels.
            if (at >= map.pixels.size()) {
                for (int i = 0; i < 4; ++i) {
                    r[i] = Value::MakeNil();
                }
                return 4;
            }
            const Pixel& p = map.pixels[at];
            r[0] = Value::MakeNumber(p.r);
            r[1] = Value::MakeNumber(p.g);
            r[2] = Value::MakeNumber(p.b);
            r[3] = Value::MakeNumber(p.a);
            return 4;
        });
        field.flow.OverridePackage("korvaGame", "getElapsedInGameTime", [](i32, const Value*, Value* r) {
            // A fixed clock, so the time that the run stores in nVibrationTime can be compared
            // exactly.
            r[0] = Value::MakeNumber(12.5f);
            return 1;
        });
        field.flow.TraceSlots({Slot::object_setVisible, Slot::dynamics_setLinearVelocity, Slot::object_setScale,
                               Slot::sensor_setBoxSizeAt});
        field.flow.Tick();
        field.flow.ClearTrace();
        field.ClearLog();
    }
    // Turns a handle into the number the object was made with. The id string is hexadecimal, so
    // "00000500" gives 0x500, while the trace prints the same object in decimal as o1280. Anything
    // that is not a handle gives 0.
    static u32 Id(const Value& v) {
        if (v.type != Value::kTypeHandle) {
            return 0;
        }
        Value id;
        AIAPI::object::getIDString(1, &v, &id);
        return id.type == Value::kTypeString ? static_cast<u32>(std::strtoul(id.ToString(), nullptr, 16)) : 0;
    }
    // The lookup goes through count first because maps[name] would add an entry for an unknown
    // name, and getResourceHandle would from then on report that map as present. The fallback is
    // static, so the reference stays valid after the return.
    const Map& MapOf(i32 count, const Value* a) {
        static const Map none;
        const std::string name = count >= 1 && a[0].type == Value::kTypeString ? a[0].ToString() : "";
        return maps.count(name) != 0 ? maps[name] : none;
    }
    // A uniform map of one pixel value.
    void Uniform(const std::string& name, Pixel p, float width = 2, float height = 2) {
        Map& m = maps[name];
        m.width = width;
        m.height = height;
        m.pixels.assign(static_cast<size_t>(width * height), p);
    }
    // The box of a tempest at the world's axes: the wind box's corner and
    // the sensor's size.
    void Box(std::array<float, 3> size, std::array<float, 3> corner, float sideAdd = 1) {
        // The wind box is the sensor's size plus sideAdd on both sides of an axis: size (4, 2, 6)
        // with the default of 1 gives extents (6, 4, 8). The size is written straight into the
        // array, so no setBoxSizeAt call shows in the trace.
        box = size;
        field.SetVar(tempest, kPowerTempestAI, "nSideAdd", Arg::Number(sideAdd));
        field.SetTable(tempest, kPowerTempestAI, "vBottomLeftBackVertex", {corner[0], corner[1], corner[2]});
    }
    // A carried body at that point.
    Object* Body(float x, float y, float z, bool withBody = true) {
        // With withBody false the object exists and has a position, but its id stays out of
        // bodies, so hasController answers false for it.
        Object* o = field.Make(field.NextId());
        field.Place(o, x, y, z);
        if (withBody) {
            bodies.insert(Id(field.Handle(o)));
        }
        return o;
    }
    void Register(Object* o, Object* character = nullptr) {
        // The message has three places: the object, a flag and the character. Without a character
        // the last two are both nil, so such a body has nobody to release when it is dropped.
        field.SendNow(
            tempest, kPowerTempestAI, "onRegisterPhysicObject",
            {o != nullptr ? Arg::ObjectRef(o) : Arg::Nil(), character != nullptr ? Arg::Boolean(true) : Arg::Nil(),
             character != nullptr ? Arg::ObjectRef(character) : Arg::Nil()});
    }
    PowerTempestAI::Wind WindAt(float x, float y, float z) {
        PowerTempestAI::Wind wind;
        // The model object is made inside RunAs and thrown away after the call. What has to last
        // from one call to the next lives in the tempest's named variables, which is why SetVar
        // and SetTable can prepare a call like this one.
        field.RunAs(tempest, kPowerTempestAI, [&] {
            PowerTempestAI m;
            // The map handles are passed in directly, so the lookup by resource name plays no part
            // in these results.
            wind = m.getWindDirectionAt(Value::MakeString("top"), Value::MakeString("side"), x, y, z);
        });
        return wind;
    }
    void ApplyWind() {
        field.RunAs(tempest, kPowerTempestAI, [] {
            PowerTempestAI m;
            m.applyWindToPhysicsObjects();
        });
    }
    // Counts the entries of the table, so a body registered twice still counts once.
    int Carried() { return field.HashSize(tempest, kPowerTempestAI, "htPhysicsObjectTaken"); }
    Strings Lines(const std::string& prefix) const { return field.Lines({prefix}); }

    PowerPlayfield field;
    Object* light = nullptr;
    Object* camera = nullptr;
    Object* tempest = nullptr;
    Object* sensor = nullptr;
    Object* mesh = nullptr;
    // Ids of the objects that hasController reports as having a body. Body() adds to it, and a
    // test may erase from it.
    std::set<u32> bodies;
    std::array<float, 3> box = {4, 2, 6};
    std::array<float, 3> centre = {0, 0, 0};
    // What sensor_isActiveAt answers. When it is false, a registered body is still carried but its
    // character is released at once.
    bool active = true;
    std::map<std::string, Map> maps;
    // Positions asked of getPixel, in order and before truncation, so a test can check where a map
    // was read as well as what came back.
    std::vector<std::array<float, 2>> reads;
};

TEST(PowerTempestSetup, InitPowerKeepsTheNamesAndAppendsTheTwoEnergies) {
    TempestRig rig;
    PowerPlayfield& f = rig.field;
    EXPECT_EQ(f.Var(rig.tempest, kPowerTempestAI, "sPowerName"), "s:Tempest");
    // The trace prints ids in decimal: 2304 is 0x900, the playfield's power manager.
    EXPECT_EQ(f.Var(rig.tempest, kPowerTempestAI, "hPowerManager"), "o:2304");
    EXPECT_EQ(f.Var(rig.tempest, kPowerTempestAI, "nArcaneID"), "n:3");
    EXPECT_EQ(f.Var(rig.tempest, kPowerTempestAI, "nPlayerId"), "n:1");
    EXPECT_EQ(f.Items(rig.tempest, kPowerTempestAI, "tRangeEnergy"), (Strings{"n:10", "n:20"}));
}

TEST(PowerTempestSetup, ResetGoesIdleHidesTheMeshAndStopsBothSounds) {
    TempestRig rig;
    PowerPlayfield& f = rig.field;
    // A count other than 0 is needed here, or the check further down could not tell a reset count
    // from one that was left alone.
    f.SetVar(rig.tempest, kPowerTempestAI, "nPowerCount", Arg::Number(4));
    f.SendNow(rig.tempest, kPowerTempestAI, "onReset");
    // The reset is delivered at once, but the messages and the change of state it causes are
    // queued, so they are flushed before anything is compared.
    f.flow.Flush();
    EXPECT_EQ(f.State(rig.tempest, kPowerTempestAI), "idle");
    EXPECT_EQ(f.Var(rig.tempest, kPowerTempestAI, "nPowerCount"), "n:0");
    EXPECT_EQ(rig.Lines("call object.setVisible"), (Strings{"call object.setVisible(o1282, b:0)"}));
    EXPECT_EQ(rig.Lines("send u1 SoundManagerAI"), (Strings{"send u1 SoundManagerAI.onStopSound(s:00000500, n:2)",
                                                            "send u1 SoundManagerAI.onStopSound(s:00000500, n:3)"}));
}

TEST(PowerTempestSetup, TheRatioSetsTheAimedScaleClampedToTheRange) {
    TempestRig rig;
    PowerPlayfield& f = rig.field;
    f.SetTable(rig.tempest, kPowerTempestAI, "tRangeScale", {1, 3});
    // The ratio is clamped to 0..1 and then moved into the range {1, 3}: 0.5 gives 1 + 0.5 * 2 =
    // 2, 1.5 counts as 1 and gives 3, and -1 counts as 0 and gives 1. The last two rows hold the
    // ends themselves.
    const struct {
        float ratio;
        float scale;
    } rows[] = {{0.5f, 2}, {1.5f, 3}, {-1, 1}, {0, 1}, {1, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ratio);
        f.SendNow(rig.tempest, kPowerTempestAI, "onSetPowerRatio", {Arg::Number(row.ratio)});
        EXPECT_FLOAT_EQ(f.Number(rig.tempest, kPowerTempestAI, "nAimedScale"), row.scale);
    }
}

TEST(PowerTempestRun, EnteringTheRunLightsPushesShakesSoundsPostsItsEndAndRumbles) {
    TempestRig rig;
    PowerPlayfield& f = rig.field;
    // The camera is pushed against this direction, scaled by the amplitude of 2 set below: (1,
    // 0.5, -0.5) becomes (-2, -1, 1), the first three arguments of onAddAmortizedCameraMovement.
    f.SetTable(rig.tempest, kPowerTempestAI, "vWindBoxDirection", {1, 0.5f, -0.5f});
    f.SetVar(rig.tempest, kPowerTempestAI, "nCamFxSpringMoveAmplitude", Arg::Number(2));
    f.SetVar(rig.tempest, kPowerTempestAI, "nCamFxSpringMoveFrequency", Arg::Number(8));
    f.SetVar(rig.tempest, kPowerTempestAI, "nCamFxSpringMoveFadeTime", Arg::Number(0.4f));
    f.SetVar(rig.tempest, kPowerTempestAI, "nCamFxSpringMoveAmortizement", Arg::Number(0.8f));
    f.SetVar(rig.tempest, kPowerTempestAI, "nCamFxRandomShakeAmplitude", Arg::Number(0.3f));
    f.SetVar(rig.tempest, kPowerTempestAI, "nCamFxRandomShakeFrequency", Arg::Number(25));
    f.SetVar(rig.tempest, kPowerTempestAI, "nTempestDuration", Arg::Number(6));
    // This and the fade factor start away from their launch values, 3 and 0.2, so the checks at
    // the end show that entering the run sets them to 0 and 1.
    f.SetVar(rig.tempest, kPowerTempestAI, "nTickTime", Arg::Number(3));
    // The count becomes part of the rumble's key: "Tempest" and 2 give "Tempest2". Launches with
    // different counts thus get different keys.
    f.SetVar(rig.tempest, kPowerTempestAI, "nPowerCount", Arg::Number(2));
    f.SetVar(rig.tempest, kPowerTempestAI, "nVibrationFadeFactor", Arg::Number(0.2f));
    f.SetTable(rig.tempest, kPowerTempestAI, "tVibrationConstantData", {0.3f, 0.6f});
    // The sound is played where the tempest stands, so 4, 0 and 5 return as the last three
    // arguments of onPlaySound.
    f.Place(rig.tempest, 4, 0, 5);
    f.RunAs(rig.tempest, kPowerTempestAI, [] {
        PowerTempestAI m;
        m.SendStateChange(OVXX::S("running"));
    });
    f.flow.Flush();
    ASSERT_EQ(f.State(rig.tempest, kPowerTempestAI), "running");
    // The three prefixes are kept in one list in the trace's order, so this pins the sequence as
    // well as the arguments. The post carries its delay first, the 6 s of nTempestDuration. Ids
    // are decimal: o769 is the light manager 0x301, o770 the camera 0x302 and o1282 the mesh
    // 0x502.
    EXPECT_EQ(f.Lines({"send ", "post ", "call object.setVisible"}),
              (Strings{
                  "send o769 LightManager.onAddEffect(s:Tempest)",
                  "send o770 CameraController.onAddAmortizedCameraMovement(n:-2, n:-1, n:1, n:8, n:0.4, n:0.8)",
                  "send o770 CameraController.onRandomShake(s:PowerStorm, n:0.3, n:25)",
                  "send u1 SoundManagerAI.onPlaySound(s:00000500, n:3, b:1, n:4, n:0, n:5)",
                  "post 6 o1280 PowerTempestAI.onRunTimeout(n:1, s:idle)",
                  "call object.setVisible(o1282, b:1)",
                  "send u1 VibrationAI.onAddConstantEffect(s:Tempest2, n:0.3, n:0.6)",
              }));
    EXPECT_EQ(f.Var(rig.tempest, kPowerTempestAI, "nTickTime"), "n:0");
    EXPECT_EQ(f.Var(rig.tempest, kPowerTempestAI, "sRumbleKey"), "s:Tempest2");
    EXPECT_EQ(f.Var(rig.tempest, kPowerTempestAI, "nVibrationTime"), "n:12.5");
    EXPECT_EQ(f.Var(rig.tempest, kPowerTempestAI, "bVibrationOn"), "b:1");
    EXPECT_EQ(f.Var(rig.tempest, kPowerTempestAI, "nVibrationFadeFactor"), "n:1");

    // The posted end reaches idle; after a reset the run's end is dropped.
    f.flow.RunFor(6.1f);
    EXPECT_EQ(f.State(rig.tempest, kPowerTempestAI), "idle");
    // Asks for the change of state from inside the model and flushes, so the run has been entered
    // when this returns and its end is already posted.
    const auto run = [&] {
        f.RunAs(rig.tempest, kPowerTempestAI, [] {
            PowerTempestAI m;
            m.SendStateChange(OVXX::S("running"));
        });
        f.flow.Flush();
    };
    run();
    // The end posted by this second run is still waiting, due 6 s after the run began. The reset
    // takes the tempest to idle before that.
    f.SendNow(rig.tempest, kPowerTempestAI, "onReset");
    f.flow.RunFor(3);
    EXPECT_EQ(f.State(rig.tempest, kPowerTempestAI), "idle");
    run();
    // Counted from the start of the second run, the third starts at 3 s and this brings the clock
    // to 6.5 s. That is past the second run's end at 6 s but before the third's own at 9 s, so
    // still running means the old end was ignored.
    f.flow.RunFor(3.5f);
    EXPECT_EQ(f.State(rig.tempest, kPowerTempestAI), "running");
}

TEST(PowerTempestBox, CoordinatesRunFromTheCornerAlongMinusXYAndZ) {
    TempestRig rig;
    // Tablet mode takes the wind from vLowVelocity, so being inside can be checked here without
    // any wind map.
    rig.field.SetSessionBool("RunningVariables", "bTabletMode", true);
    // Extents (6, 4, 8); corner at (2, 1, 3).
    rig.Box({4, 2, 6}, {2, 1, 3});
    // Offsets are from the corner, and u grows towards minus X: an offset of -3 over an extent of
    // 6 gives u = 0.5. Both ends belong to the box, so 0 and 1 count as inside. The rows just
    // beyond miss by 0.01 on one axis and keep the other two in the middle, so just that axis can
    // put the point outside.
    const struct {
        const char* name;
        std::array<float, 3> offset;
        std::array<float, 3> uvw;
        bool inside;
    } rows[] = {
        {"the corner", {0, 0, 0}, {0, 0, 0}, true},
        {"the far corner", {-6, 4, 8}, {1, 1, 1}, true},
        {"the middle", {-3, 2, 4}, {0.5f, 0.5f, 0.5f}, true},
        {"past u = 1", {-6.01f, 2, 4}, {6.01f / 6, 0.5f, 0.5f}, false},
        {"before u = 0", {0.01f, 2, 4}, {-0.01f / 6, 0.5f, 0.5f}, false},
        {"past v = 1", {-3, 4.01f, 4}, {0.5f, 4.01f / 4, 0.5f}, false},
        {"before v = 0", {-3, -0.01f, 4}, {0.5f, -0.01f / 4, 0.5f}, false},
        {"past w = 1", {-3, 2, 8.01f}, {0.5f, 0.5f, 8.01f / 8}, false},
        {"before w = 0", {-3, 2, -0.01f}, {0.5f, 0.5f, -0.01f / 8}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const float x = 2 + row.offset[0];
        const float y = 1 + row.offset[1];
        const float z = 3 + row.offset[2];
        std::array<float, 3> uvw{};
        rig.field.RunAs(rig.tempest, kPowerTempestAI, [&] {
            PowerTempestAI m;
            uvw = m.getBoxCoordinates(x, y, z);
        });
        // The tolerance is well below the smallest overshoot, 0.01 / 8 = 0.00125, so a row just
        // outside cannot pass for one on the face.
        ExpectNear({uvw[0], uvw[1], uvw[2]}, {row.uvw[0], row.uvw[1], row.uvw[2]}, 1e-4f);
        EXPECT_EQ(rig.WindAt(x, y, z).inside, row.inside);
    }
    // Zero extents give coordinates that are not numbers: outside.
    rig.Box({0, 0, 0}, {2, 1, 3}, 0);
    // The side add has to be 0 as well, or the extents would still be 2. At the corner the offset
    // is 0 too, so each coordinate is 0 / 0, and a comparison with the result is false.
    EXPECT_FALSE(rig.WindAt(2, 1, 3).inside);
}

TEST(PowerTempestWind, PixelsDecodeAroundAHalfAreNormalisedAndTurnedByTheTempest) {
    TempestRig rig;
    PowerPlayfield& f = rig.field;
    rig.Box({4, 2, 6}, {0, 0, 0});
    // Top: red 255, green 128; side: red 128. Before normalising: 0.5,
    // 128/255 - 0.5, 128/255 - 0.5 (x, y, z).
    rig.Uniform("top", {255, 128, 0, 255});
    // The maps are uniform, so the point asked for just has to lie inside the box and the pixel's
    // position does not matter.
    rig.Uniform("side", {128, 0, 0, 255});
    const float x = 0.5f;
    const float yz = 128.0f / 255.0f - 0.5f;
    EXPECT_NEAR(yz, 0.002f, 1e-4f);
    // About 0.50001, since x outweighs the other two: the wind comes out near (1, 0.0039, 0.0039).
    const float length = std::sqrt(x * x + 2 * yz * yz);
    PowerTempestAI::Wind wind = rig.WindAt(-3, 1, 3);
    ASSERT_TRUE(wind.inside && wind.valid);
    ExpectNear({wind.x, wind.y, wind.z}, {x / length, yz / length, yz / length}, 1e-4f);

    // Turned a quarter about y: local x becomes the world's -z.
    f.RunAs(rig.tempest, kPowerTempestAI,
            [&] { OVXX::object.setRotation(f.Handle(rig.tempest), OVXX::N(0), OVXX::N(90), OVXX::N(0), OVXX::N(0)); });
    // The box follows the tempest's axes: its -X is now +z.
    wind = rig.WindAt(0, 1, 3);
    // The point lies 3 along the turned -X, so u is 3 / 6 and it is still inside. The small local
    // z now shows up as the world's x, and the large local x as -z.
    ASSERT_TRUE(wind.inside && wind.valid);
    ExpectNear({wind.x, wind.y, wind.z}, {yz / length, yz / length, -x / length}, 1e-4f);

    // Tablet mode: vLowVelocity turned, not normalised; no pixel is read.
    f.SetSessionBool("RunningVariables", "bTabletMode", true);
    // The length of 2 is what shows that nothing is normalised: the quarter turn gives -2 along z,
    // where a normalised wind would give -1.
    f.SetTable(rig.tempest, kPowerTempestAI, "vLowVelocity", {2, 0, 0});
    // The earlier calls in this test have read pixels, so the list is emptied before checking that
    // tablet mode reads none.
    rig.reads.clear();
    wind = rig.WindAt(0, 1, 3);
    ASSERT_TRUE(wind.inside && wind.valid);
    ExpectNear({wind.x, wind.y, wind.z}, {0, 0, -2}, 1e-4f);
    EXPECT_TRUE(rig.reads.empty());
}

TEST(PowerTempestWind, PixelsAreReadAtTheirShareOfTheMapLessOne) {
    TempestRig rig;
    rig.Box({4, 2, 6}, {0, 0, 0});
    // The two sides differ so that swapped axes would show: a share is multiplied by 4 across and
    // by 8 down.
    rig.Uniform("top", {255, 128, 0, 255}, 5, 9);
    rig.Uniform("side", {128, 0, 0, 255}, 5, 9);
    // u = 0.5, v = 0.75, w = 0.25.
    ASSERT_TRUE(rig.WindAt(-3, 3, 2).valid);
    // One pixel per map and no blending of neighbours. The top map is read first, at (u, w): 0.5 *
    // 4 = 2 and 0.25 * 8 = 2. The side map follows at (u, v): 0.5 * 4 = 2 and 0.75 * 8 = 6.
    ASSERT_EQ(rig.reads.size(), 2u);
    ExpectNear({rig.reads[0][0], rig.reads[0][1]}, {2, 2}, 1e-4f);
    ExpectNear({rig.reads[1][0], rig.reads[1][1]}, {2, 6}, 1e-4f);
    std::array<float, 4> rgba{};
    rig.field.RunAs(rig.tempest, kPowerTempestAI, [&] {
        PowerTempestAI m;
        EXPECT_TRUE(m.samplePixelMap(Value::MakeString("top"), 0, 0, rgba));
    });
    ExpectNear({rgba[0], rgba[1], rgba[2], rgba[3]}, {1, 128.0f / 255, 0, 1}, 1e-4f);
}

TEST(PowerTempestCarry, CarriedBodiesTakeTheWindTimesTheRangeSpeedAndLeaversAreDropped) {
    TempestRig rig;
    PowerPlayfield& f = rig.field;
    rig.Box({4, 2, 6}, {0, 0, 0});
    f.SetSessionBool("RunningVariables", "bTabletMode", true);
    f.SetTable(rig.tempest, kPowerTempestAI, "vLowVelocity", {0, 1, 0});
    f.SetTable(rig.tempest, kPowerTempestAI, "tRangeWindForce", {2, 6});
    // The ratio also picks the speed from tRangeWindForce: 2 + 0.5 * (6 - 2) = 4. With a wind of
    // (0, 1, 0), that is the 4 on y in the velocity call below.
    f.SendNow(rig.tempest, kPowerTempestAI, "onSetPowerRatio", {Arg::Number(0.5f)});
    Object* unitA = f.Make(0x700);
    Object* unitB = f.Make(0x701);
    Object* unitC = f.Make(0x702);
    Object* inside = rig.Body(-3, 2, 4);
    // On the faces u = 0, v = 0 and w = 8 / 8 = 1, which still count as inside, so this body stays
    // to the end.
    Object* onFace = rig.Body(0, 0, 8);
    Object* leaverA = rig.Body(-3, 2, 4);
    Object* leaverB = rig.Body(-3, 2, 4);
    Object* lost = rig.Body(-3, 2, 4);
    rig.Register(inside, unitA);
    rig.Register(onFace);
    rig.Register(leaverA, unitB);
    rig.Register(leaverB);
    rig.Register(lost, unitC);
    // All five have to be in the table first, or the counts after the leavers go would prove
    // nothing.
    ASSERT_EQ(rig.Carried(), 5);
    f.flow.ClearTrace();
    rig.ApplyWind();
    EXPECT_EQ(rig.Lines("call dynamics.setLinearVelocity").size(), 5u);
    EXPECT_EQ(rig.Lines("call dynamics.setLinearVelocity")[0],
              "call dynamics.setLinearVelocity(" + f.O(inside) + ", n:0, n:4, n:0, n:0)");

    // Two neighbours leave the box in the same frame; another loses its
    // body.
    f.Place(leaverA, 20, 0, 0);
    f.Place(leaverB, 0, -1, 0);
    rig.bodies.erase(TempestRig::Id(f.Handle(lost)));
    f.flow.ClearTrace();
    // Three entries go in one pass, two of them registered next to each other, so dropping an
    // entry must not make the walk skip the one after it. leaverA is at u = -20 / 6 and leaverB at
    // v = -1 / 4.
    rig.ApplyWind();
    EXPECT_EQ(rig.Carried(), 2);
    EXPECT_EQ(rig.Lines("call dynamics.setLinearVelocity").size(), 2u);
    // The prefix o17 covers the three characters 0x700 to 0x702, which are 1792 to 1794. unitB and
    // unitC are let go with their bodies; unitA is still carried, and leaverB had no character to
    // tell.
    EXPECT_EQ(rig.Lines("send o17"), (Strings{"send o1793 CharacterAI.onReleaseFromAir(n:7)",
                                              "send o1794 CharacterAI.onReleaseFromAir(n:7)"}));
    EXPECT_EQ(f.HashSize(rig.tempest, kPowerTempestAI, "htCharacterInTempest"), 1);
    // Leaving the box or losing a body is ordinary, so neither logs a warning.
    EXPECT_TRUE(f.Log(1).empty());
}

TEST(PowerTempestCarry, WithoutAWindMapBodiesKeepTheirVelocityAndStayWithOneWarningPerLaunch) {
    TempestRig rig;
    PowerPlayfield& f = rig.field;
    rig.Box({4, 2, 6}, {0, 0, 0});
    // Just the side map is made, so the lookup of "top" answers nil while the tempest stays in its
    // normal, non-tablet mode.
    rig.Uniform("side", {128, 0, 0, 255});
    Object* body = rig.Body(-3, 2, 4);
    rig.Register(body);
    for (int frame = 0; frame < 3; ++frame) {
        rig.ApplyWind();
    }
    // The body is inside the box, and a missing wind is no reason to drop it. It keeps the
    // velocity it had, because no velocity call is made at all.
    EXPECT_EQ(rig.Carried(), 1);
    EXPECT_TRUE(rig.Lines("call dynamics.setLinearVelocity").empty());
    EXPECT_EQ(f.Log(1).size(), 1u);
    // Pixels that answer nil: the same.
    rig.maps["top"] = {};
    f.RunAs(rig.tempest, kPowerTempestAI, [] {
        PowerTempestAI m;
        // Entering the run allows the warning again. Without this call the second part would log
        // nothing, as the first part has already used its one warning.
        m.running_onEnter();
    });
    f.ClearLog();
    rig.ApplyWind();
    rig.ApplyWind();
    EXPECT_EQ(rig.Carried(), 1);
    EXPECT_TRUE(rig.Lines("call dynamics.setLinearVelocity").empty());
    EXPECT_EQ(f.Log(1).size(), 1u);
}

TEST(PowerTempestCarry, RegistrationRefusesNilAndBodilessObjectsAndKeepsOneEntry) {
    TempestRig rig;
    PowerPlayfield& f = rig.field;
    Object* unit = f.Make(0x700);
    rig.Register(nullptr, unit);
    EXPECT_EQ(f.Log(1), (Strings{"PowerTempestAI::onRegisterPhysicObject: Object Nil"}));
    // A nil object is turned away before its character is looked at, so no release is sent. The
    // bodiless object below is refused as well, but its character is released.
    EXPECT_TRUE(rig.Lines("send o1792").empty());

    f.ClearLog();
    rig.Register(rig.Body(0, 0, 0, false), unit);
    EXPECT_EQ(f.Log(1), (Strings{"PowerTempestAI::onRegisterPhysicObject: Object has no dynamics controller"}));
    EXPECT_EQ(rig.Lines("send o1792"), (Strings{"send o1792 CharacterAI.onReleaseFromAir(n:7)"}));
    EXPECT_EQ(rig.Carried(), 0);

    // Sensor off: released at once, carried all the same; twice is once.
    f.ClearLog();
    f.flow.ClearTrace();
    // An inactive sensor does not refuse the body. The character is released straight away and
    // both are still entered, as the counts below show.
    rig.active = false;
    Object* body = rig.Body(0, 0, 0);
    rig.Register(body, unit);
    EXPECT_EQ(rig.Lines("send o1792"), (Strings{"send o1792 CharacterAI.onReleaseFromAir(n:7)"}));
    rig.active = true;
    rig.Register(body, unit);
    // The same body again, this time without a character: neither the body's entry nor the one for
    // its character changes.
    rig.Register(body);
    EXPECT_EQ(rig.Carried(), 1);
    EXPECT_EQ(f.HashSize(rig.tempest, kPowerTempestAI, "htCharacterInTempest"), 1);
    EXPECT_TRUE(f.Log(1).empty());

    // At most 64: the next is refused and its character released.
    for (int i = 1; i < PowerTempestAI::kMaxCarried; ++i) {
        rig.Register(rig.Body(0, 0, 0));
    }
    ASSERT_EQ(rig.Carried(), 64);
    f.flow.ClearTrace();
    // The refused body brings a character, which has to be released here: without an entry in the
    // table, no later pass would let it go.
    rig.Register(rig.Body(0, 0, 0), unit);
    EXPECT_EQ(rig.Carried(), 64);
    EXPECT_EQ(f.Log(1).size(), 1u);
    EXPECT_EQ(rig.Lines("send o1792"), (Strings{"send o1792 CharacterAI.onReleaseFromAir(n:7)"}));
}

TEST(PowerTempestScale, TheBoxAndItsCornerFollowTheScaleWhichGrowsToItsAim) {
    TempestRig rig;
    PowerPlayfield& f = rig.field;
    f.SetTable(rig.tempest, kPowerTempestAI, "tLoadedBoxSize", {4, 2, 6});
    f.SetVar(rig.tempest, kPowerTempestAI, "nSideAdd", Arg::Number(1));
    // Off the origin on purpose, so the corner shows the centre being added: 1 + 5, 2 - 3 and 3 -
    // 7 give (6, -1, -4).
    rig.centre = {1, 2, 3};
    f.RunAs(rig.tempest, kPowerTempestAI, [] {
        PowerTempestAI m;
        m.setTempestScale(2);
    });
    EXPECT_EQ(rig.Lines("call object.setScale"), (Strings{"call object.setScale(o1280, n:2, n:2, n:2)"}));
    // The loaded size (4, 2, 6) is doubled to (8, 4, 12). The side add of 1 is put on afterwards
    // and is not scaled, hence the extents of 10, 6 and 14 rather than 12, 8 and 16.
    EXPECT_EQ(rig.Lines("call sensor.setBoxSizeAt"), (Strings{"call sensor.setBoxSizeAt(o1281, n:0, n:8, n:4, n:12)"}));
    // Extents (10, 6, 14): c + X x 5 - Y x 3 - Z x 7.
    EXPECT_EQ(f.Items(rig.tempest, kPowerTempestAI, "vBottomLeftBackVertex"), (Strings{"n:6", "n:-1", "n:-4"}));

    f.SetVar(rig.tempest, kPowerTempestAI, "nCurrentScale", Arg::Number(1));
    f.SetVar(rig.tempest, kPowerTempestAI, "nAimedScale", Arg::Number(1.08f));
    // The scale grows by 3 a second, which at 1/60 s a frame is 0.05 a call: from 1 to 1.05, and
    // then to 1.08 instead of 1.10 because a step stops at the aim.
    f.SetVar(rig.tempest, kPowerTempestAI, "nScaleVelocity", Arg::Number(3));
    const auto update = [&] {
        f.RunAs(rig.tempest, kPowerTempestAI, [] {
            PowerTempestAI m;
            m.updateTempestScale();
        });
        return f.Number(rig.tempest, kPowerTempestAI, "nCurrentScale");
    };
    EXPECT_NEAR(update(), 1.05f, 1e-5f);
    EXPECT_NEAR(update(), 1.08f, 1e-5f);
    // From here the trace shows whether a call does any work: once the scale equals its aim, no
    // new scale is set.
    f.flow.ClearTrace();
    EXPECT_NEAR(update(), 1.08f, 1e-5f);
    EXPECT_TRUE(rig.Lines("call object.setScale").empty());
    f.SetVar(rig.tempest, kPowerTempestAI, "nAimedScale", Arg::Number(0.5f));
    // Growth is gradual but shrinking is not: an aim below the current scale is taken over in a
    // single call, where a step of 0.05 would have given 1.03.
    EXPECT_FLOAT_EQ(update(), 0.5f);
    EXPECT_EQ(rig.Lines("call object.setScale"), (Strings{"call object.setScale(o1280, n:0.5, n:0.5, n:0.5)"}));
}

TEST(PowerTempestMaps, TheTextureIsDrawnOntoTheMapInOrderUnlessTheMapABrushOrTheLockFails) {
    // The two flags are what creating the brush and locking the map answer. The expected calls
    // stop where the copy gives up: with no brush nothing is drawn, and with no lock the pen is
    // not set up and there is no unlock. An empty list also marks the row whose map is nil.
    const struct {
        const char* name;
        bool brush;
        bool lock;
        Strings calls;
    } rows[] = {
        {"both",
         true,
         true,
         {"call pixelmap.createBrushFromTexture(s:top, s:myTexture, s:FX_Tempest_Top)",
          "call pixelmap.drawBrush(s:top, s:myTexture, n:0, n:0)", "call pixelmap.lock(s:top)",
          "call pixelmap.setPenBrush(s:top, s:myTexture)", "call pixelmap.setBlendMode(s:top, n:1)",
          "call pixelmap.setFillMode(s:top, n:2)", "call pixelmap.setPenMode(s:top, n:2)",
          "call pixelmap.drawPoint(s:top, n:0, n:0)", "call pixelmap.unlock(s:top)"}},
        {"no brush", false, true, {"call pixelmap.createBrushFromTexture(s:top, s:myTexture, s:FX_Tempest_Top)"}},
        {"no map", true, true, {}},
        {"no lock",
         true,
         false,
         {"call pixelmap.createBrushFromTexture(s:top, s:myTexture, s:FX_Tempest_Top)",
          "call pixelmap.drawBrush(s:top, s:myTexture, n:0, n:0)", "call pixelmap.lock(s:top)"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new rig for each row, so neither the trace nor the replaced answers of one row reach
        // the next.
        TempestRig rig;
        PowerPlayfield& f = rig.field;
        // Copied into locals so the replaced calls can capture them by value.
        const bool brush = row.brush;
        const bool lock = row.lock;
        f.flow.OverrideSlot(Slot::pixelmap_createBrushFromTexture, [brush](i32, const Value*, Value* r) {
            r[0] = Value::MakeBoolean(brush);
            return 1;
        });
        f.flow.OverrideSlot(Slot::pixelmap_lock, [lock](i32, const Value*, Value* r) {
            r[0] = Value::MakeBoolean(lock);
            return 1;
        });
        for (const Slot slot :
             {Slot::pixelmap_drawBrush, Slot::pixelmap_setPenBrush, Slot::pixelmap_setBlendMode,
              Slot::pixelmap_setFillMode, Slot::pixelmap_setPenMode, Slot::pixelmap_drawPoint, Slot::pixelmap_unlock}) {
            f.flow.OverrideSlot(slot, [](i32, const Value*, Value*) { return 0; });
        }
        f.flow.TraceSlots({Slot::pixelmap_createBrushFromTexture, Slot::pixelmap_drawBrush, Slot::pixelmap_lock,
                           Slot::pixelmap_setPenBrush, Slot::pixelmap_setBlendMode, Slot::pixelmap_setFillMode,
                           Slot::pixelmap_setPenMode, Slot::pixelmap_drawPoint, Slot::pixelmap_unlock});
        // A missing map is passed as nil.
        const Value map = row.calls.empty() ? Value::MakeNil() : Value::MakeString("top");
        f.RunAs(rig.tempest, kPowerTempestAI, [map] {
            PowerTempestAI m;
            m.copyTextureToPixelMap(map, OVXX::S("FX_Tempest_Top"));
        });
        // The order matters: the brush exists before it is drawn or set as the pen, and the point
        // is drawn between lock and unlock, after the pen and its modes are set.
        EXPECT_EQ(rig.Lines("call pixelmap."), row.calls);
    }
}

TEST(PowerTempestContacts, OneResistAnimationPerCharacterUntilItLeavesAndHitsComeBack) {
    TempestRig rig;
    PowerPlayfield& f = rig.field;
    Object* unit = f.Make(0x700);
    f.SendNow(rig.tempest, kPowerTempestAI, "onCharacterCollision", {Arg::ObjectRef(unit), Arg::Number(7)});
    // The same contact reported again finds the character already in htCharacterHit, so the
    // animation is not started a second time.
    f.SendNow(rig.tempest, kPowerTempestAI, "onCharacterCollision", {Arg::ObjectRef(unit), Arg::Number(7)});
    EXPECT_EQ(rig.Lines("send o1792"), (Strings{"send o1792 CharacterAI.onPlayResistAnim(n:7, b:0, n:3)"}));
    EXPECT_EQ(f.HashSize(rig.tempest, kPowerTempestAI, "htCharacterHit"), 1);

    f.flow.ClearTrace();
    f.SendNow(rig.tempest, kPowerTempestAI, "onCharacterCollisionEnd", {Arg::ObjectRef(unit), Arg::Number(7)});
    // The first end has removed the entry, so this one finds nothing to stop and sends nothing.
    f.SendNow(rig.tempest, kPowerTempestAI, "onCharacterCollisionEnd", {Arg::ObjectRef(unit), Arg::Number(7)});
    EXPECT_EQ(rig.Lines("send o1792"), (Strings{"send o1792 CharacterAI.onStopResistAnim(n:7)"}));
    EXPECT_EQ(f.HashSize(rig.tempest, kPowerTempestAI, "htCharacterHit"), 0);

    // A hit character comes back; an entry already there is kept.
    Object* other = f.Make(0x701);
    // The table's key is the character's id as text, so the second message below, with the same id
    // but another object, meets an entry that is already there and the size stays 1.
    f.SendNow(rig.tempest, kPowerTempestAI, "onAddHitCharacter",
              {Arg::Text(PowerPlayfield::IDString(0x700)), Arg::ObjectRef(unit)});
    f.SendNow(rig.tempest, kPowerTempestAI, "onAddHitCharacter",
              {Arg::Text(PowerPlayfield::IDString(0x700)), Arg::ObjectRef(other)});
    EXPECT_EQ(f.HashSize(rig.tempest, kPowerTempestAI, "htCharacterHit"), 1);
    f.flow.ClearTrace();
    // An entry put back by onAddHitCharacter counts as a real hit: when the contact ends, the
    // resist animation is stopped just as after a collision.
    f.SendNow(rig.tempest, kPowerTempestAI, "onCharacterCollisionEnd", {Arg::ObjectRef(unit), Arg::Number(7)});
    EXPECT_EQ(rig.Lines("send o1792"), (Strings{"send o1792 CharacterAI.onStopResistAnim(n:7)"}));
}

}  // namespace
