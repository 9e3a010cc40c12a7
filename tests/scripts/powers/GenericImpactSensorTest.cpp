// PowerGeneric_ImpactSensorAI: sensor set-up, the impact window and the
// forwarding of contacts to the power's model.

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "support/AIProbeModel.h"
#include "support/FlowModelHost.h"

namespace {

using Arg = FlowModelHost::Arg;
using Strings = std::vector<std::string>;
using ScriptAPI::Slot;

// Posts events to the impact sensor model and checks the sensor record it edits, its idle or
// active state, and the events it passes on to a power object. The rig holds both objects; the
// power carries a probe model, so forwarded events show up in the host's trace. Events are
// delivered in frames of zero length, so time moves only where a test runs the clock, and the stop
// times can be worked out from the start events. The last test replaces posted contacts with real
// ones, by letting a scene update find two overlapping sensors.
constexpr const char* kPowerGenericImpactSensorAI = "PowerGeneric_ImpactSensorAI";

// A sensor object carrying the model, with one sphere sensor as its object
// model gives it, and a power object whose first model is the probe.
class ImpactSensorRig {
public:
    // The probe's record is reached through free functions rather than the rig, so it is emptied
    // first to keep events of an earlier test out. The sensor is added before the model is
    // attached, so the model finds sensor 0 in its first frame.
    ImpactSensorRig() {
        ai_probe::Reset();
        power = flow.AddSceneObject(40);
        flow.Attach(ai_probe::kName, power);
        impact = flow.AddSceneObject(41);
        impact->CreateAttributes(Object::kAttributeSensor, true);
        i32 index = -1;
        Sensors(impact)->AddSensor(index);
        flow.Attach(kPowerGenericImpactSensorAI, impact);
        flow.Tick(0.0f);
    }

    // Static so that it also serves objects outside the rig, such as the unit in the scene test.
    // The object needs its sensor attributes created beforehand.
    static ObjectSensorAttributes* Sensors(Object* object) {
        return static_cast<ObjectSensorAttributes*>(object->GetAttributes(Object::kAttributeSensor));
    }
    const SensorRecord* Sensor0() { return Sensors(impact)->GetSensorAt(0); }
    // A missing record also reads as not active, so a test that must tell the two apart checks
    // Sensor0 for null as well.
    bool Active0() {
        const SensorRecord* record = Sensor0();
        return record != nullptr && (record->flags & SensorRecord::kFlagActive) != 0;
    }

    // Posted and delivered in a frame that passes no time.
    void Deliver(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        // A post that is not accepted fails the test here and names the handler, instead of
        // surfacing later as a puzzling state.
        EXPECT_TRUE(flow.Host().PostEvent(impact, kPowerGenericImpactSensorAI, handler, arguments)) << handler;
        flow.Tick(0.0f);
    }
    void InitByPower(bool registerOut) { Deliver("onInitByPower", {Arg::ObjectRef(power), Arg::Boolean(registerOut)}); }
    std::string State() { return flow.StateOf(impact, kPowerGenericImpactSensorAI); }
    std::string Var(const std::string& name) { return flow.VarOf(impact, kPowerGenericImpactSensorAI, name); }
    // The events sent to the power object's model, in order.
    Strings PowerSends() { return flow.TraceTexts("send o40 "); }

    FlowModelHost flow;
    Object* power = nullptr;
    Object* impact = nullptr;
};

// The model sets each of the 16 bits, clearing as well as setting, so whatever filter the sensor
// had before is fully replaced. Mask bit 0 gives 0x0001 and category bit 3 gives 0x0008.
TEST(GenericImpactSensorSetUp, InitSwitchesSensorOffAndSetsTheFilterBitByBit) {
    ImpactSensorRig rig;
    rig.flow.TraceSlots({Slot::sensor_setActiveAt, Slot::sensor_setMaskBitAt, Slot::sensor_setCategoryBitAt});
    rig.flow.ClearTrace();
    rig.Deliver("onInit");
    const Strings calls = rig.flow.TraceTexts("call sensor.");
    // One switch-off, 16 mask calls and 16 category calls make 33. It is an assertion because the
    // loop indexes up to 17 + 15 = 32.
    ASSERT_EQ(calls.size(), 33u);
    EXPECT_EQ(calls[0], "call sensor.setActiveAt(o41, n:0, b:0)");
    for (int bit = 0; bit < 16; ++bit) {
        const std::string b = std::to_string(bit);
        // The mask calls take places 1 to 16 and the category calls 17 to 32, so this also fixes
        // their order.
        EXPECT_EQ(calls[static_cast<size_t>(1 + bit)],
                  "call sensor.setMaskBitAt(o41, n:0, n:" + b + ", b:" + (bit == 0 ? "1" : "0") + ")");
        EXPECT_EQ(calls[static_cast<size_t>(17 + bit)],
                  "call sensor.setCategoryBitAt(o41, n:0, n:" + b + ", b:" + (bit == 3 ? "1" : "0") + ")");
    }
    ASSERT_NE(rig.Sensor0(), nullptr);
    EXPECT_EQ(rig.Sensor0()->mask, 0x0001);
    EXPECT_EQ(rig.Sensor0()->category, 0x0008);
    EXPECT_FALSE(rig.Active0());
}

// The flag can be raised but not lowered: after true, neither an explicit false nor a missing
// argument clears it. The power's model name is not passed in; the sensor takes it from the power
// object.
TEST(GenericImpactSensorSetUp, InitByPowerKeepsRegisterOutOnceSet) {
    ImpactSensorRig rig;
    rig.InitByPower(false);
    EXPECT_EQ(rig.Var("bRegisterOut"), "b:0");
    rig.InitByPower(true);
    EXPECT_EQ(rig.Var("hPower"), "o40");
    EXPECT_EQ(rig.Var("sPowerAIName"), std::string("s:") + ai_probe::kName);
    EXPECT_EQ(rig.Var("bRegisterOut"), "b:1");
    rig.InitByPower(false);
    rig.Deliver("onInitByPower", {Arg::ObjectRef(rig.power)});
    EXPECT_EQ(rig.Var("bRegisterOut"), "b:1");
}

TEST(GenericImpactSensorSetUp, AddSensorIDStoresTheHandlerUnderTheIdText) {
    ImpactSensorRig rig;
    rig.Deliver("onAddSensorID", {Arg::Number(28), Arg::Text("onBuildingCollision")});
    // A second registration of one id keeps the first handler.
    rig.Deliver("onAddSensorID", {Arg::Number(28), Arg::Text("onOther")});
    // No number: no key.
    rig.Deliver("onAddSensorID", {Arg::Text("x"), Arg::Text("onOther")});
    // The number 28 becomes the text key "28". A single key shows that the call with a text id
    // added nothing.
    EXPECT_EQ(rig.flow.KeysOf(rig.impact, kPowerGenericImpactSensorAI, "htSensorExtHandler"), Strings{"28"});
    EXPECT_EQ(rig.flow.AtOf(rig.impact, kPowerGenericImpactSensorAI, "htSensorExtHandler", "28"),
              "s:onBuildingCollision");
}

TEST(GenericImpactSensorSetUp, InitSphereImpactLeavesOneOffSphereWithDefaultMasks) {
    ImpactSensorRig rig;
    rig.Deliver("onInit");
    i32 index = -1;
    // A second sensor is added so that the count of 1 below proves the old ones were removed, not
    // just changed.
    ImpactSensorRig::Sensors(rig.impact)->AddSensor(index);
    rig.Deliver("onInitSphereImpact", {Arg::Number(21), Arg::Number(2)});
    ASSERT_NE(ImpactSensorRig::Sensors(rig.impact), nullptr);
    ASSERT_EQ(ImpactSensorRig::Sensors(rig.impact)->GetSensorCount(), 1u);
    const SensorRecord* record = rig.Sensor0();
    EXPECT_EQ(record->shape, SensorRecord::kShapeSphere);
    EXPECT_EQ(record->id, 21);
    EXPECT_FLOAT_EQ(record->radius, 2.0f);
    EXPECT_FALSE(rig.Active0());
    // The rebuilt sphere carries the masks of a fresh record, so the filter set by onInit above is
    // lost. A caller that wants both has to send onInitSphereImpact first and onInit after it, as
    // the scene test does.
    const SensorRecord defaults;
    EXPECT_EQ(record->category, defaults.category);
    EXPECT_EQ(record->mask, defaults.mask);
}

TEST(GenericImpactSensorActivity, StartMovesActivatesAndStopsAfterTheDuration) {
    ImpactSensorRig rig;
    rig.Deliver("onInit");
    // The first three arguments are the position, the fourth the duration in seconds.
    rig.Deliver("onStartImpact", {Arg::Number(3), Arg::Number(4), Arg::Number(5), Arg::Number(2)});
    EXPECT_EQ(rig.flow.PositionOf(rig.impact), (std::array<float, 3>{3, 4, 5}));
    EXPECT_TRUE(rig.Active0());
    EXPECT_EQ(rig.State(), "active");
    // 1.9 s is just inside the duration of 2 s, and the further 0.2 s brings the clock to 2.1 s,
    // just past it.
    rig.flow.RunFor(1.9f);
    EXPECT_EQ(rig.State(), "active");
    rig.flow.RunFor(0.2f);
    EXPECT_EQ(rig.State(), "idle");
    EXPECT_FALSE(rig.Active0());
}

TEST(GenericImpactSensorActivity, NilCoordinatesOrNoDurationLeaveWhatTheySay) {
    ImpactSensorRig rig;
    rig.Deliver("onInit");
    rig.flow.PlaceObject(rig.impact, 1, 2, 3);
    // One nil coordinate is enough to leave the object where it was, even though y and z are
    // given. The missing fourth argument means no stop is scheduled.
    rig.Deliver("onStartImpact", {Arg::Nil(), Arg::Number(4), Arg::Number(5)});
    EXPECT_EQ(rig.flow.PositionOf(rig.impact), (std::array<float, 3>{1, 2, 3}));
    EXPECT_TRUE(rig.Active0());
    // Long enough to show that nothing ends the impact by itself; it stays active until
    // onStopImpact.
    rig.flow.RunFor(30.0f);
    EXPECT_EQ(rig.State(), "active");
    rig.Deliver("onStopImpact");
    EXPECT_EQ(rig.State(), "idle");
    EXPECT_FALSE(rig.Active0());
}

TEST(GenericImpactSensorActivity, NonFiniteCoordinatesAreRefusedButTheImpactStarts) {
    ImpactSensorRig rig;
    rig.flow.PlaceObject(rig.impact, 1, 2, 3);
    rig.Deliver("onStartImpact", {Arg::Number(std::numeric_limits<float>::infinity()), Arg::Number(4), Arg::Number(5)});
    EXPECT_EQ(rig.flow.PositionOf(rig.impact), (std::array<float, 3>{1, 2, 3}));
    // Unlike a nil coordinate, an infinite one is reported in the log. In both cases just the move
    // is skipped, and the sensor still starts.
    EXPECT_EQ(rig.flow.Host().GetLog().CountPrefix("PowerGeneric_ImpactSensorAI.onStartImpact: refused position"), 1);
    EXPECT_EQ(rig.State(), "active");
}

// State and sensor flag can disagree: after a change of radius the model is still active while its
// sensor is off. Another start switches the sensor on again without going through idle.
TEST(GenericImpactSensorActivity, ChangeRadiusSwitchesOffWithoutLeavingActive) {
    ImpactSensorRig rig;
    rig.Deliver("onStartImpact", {Arg::Nil(), Arg::Nil(), Arg::Nil()});
    rig.Deliver("onChangeRadius", {Arg::Number(6)});
    EXPECT_FLOAT_EQ(rig.Sensor0()->radius, 6.0f);
    EXPECT_FALSE(rig.Active0());
    EXPECT_EQ(rig.State(), "active");
    rig.Deliver("onStartImpact", {Arg::Nil(), Arg::Nil(), Arg::Nil()});
    EXPECT_TRUE(rig.Active0());
}

// A start does not cancel stops that are already scheduled. The first stop falls at 0 + 1 = 1 s
// and the second at 0.5 + 2 = 2.5 s, and each ends whatever impact is running at that moment.
TEST(GenericImpactSensorActivity, AnEarlierStopStillEndsALaterImpact) {
    ImpactSensorRig rig;
    rig.Deliver("onStartImpact", {Arg::Number(0), Arg::Number(0), Arg::Number(0), Arg::Number(1)});
    rig.flow.RunFor(0.5f);
    rig.Deliver("onStartImpact", {Arg::Number(9), Arg::Number(0), Arg::Number(0), Arg::Number(2)});
    EXPECT_EQ(rig.flow.PositionOf(rig.impact), (std::array<float, 3>{9, 0, 0}));
    // The first stop arrives 1 s after the first start.
    rig.flow.RunFor(0.6f);
    // The clock is at 0.5 + 0.6 = 1.1 s, so the second impact has ended well before its own 2 s
    // were over.
    EXPECT_EQ(rig.State(), "idle");
    // This start has no duration, so the only thing left to end it is the stop from the second
    // one. The clock then reaches 1.1 + 1.5 = 2.6 s, past 2.5 s.
    rig.Deliver("onStartImpact", {Arg::Nil(), Arg::Nil(), Arg::Nil()});
    EXPECT_EQ(rig.State(), "active");
    // And the second one 2 s after the second start.
    rig.flow.RunFor(1.5f);
    EXPECT_EQ(rig.State(), "idle");
}

// Ids 20, 23 and 25 go to the character handler, while 19 and 26 on either side are ignored, as is
// the text "20". Id 28 is forwarded because a handler was added for it. End events need
// registerOut, and their name is the begin handler's name with End added.
TEST(GenericImpactSensorForwarding, ContactsByOtherSensorId) {
    struct Case {
        Arg id;
        bool registerOut;
        Strings begin;
        Strings end;
        // Applies to the begin event; contacts through an added handler write a log line, those
        // through the character handler do not.
        bool logged;
    };
    const std::string probe = std::string("send o40 ") + ai_probe::kName + ".";
    const std::vector<Case> cases = {
        {Arg::Number(20), false, {probe + "onCharacterCollision(o42, n:20)"}, {}, false},
        {Arg::Number(23),
         true,
         {probe + "onCharacterCollision(o42, n:23)"},
         {probe + "onCharacterCollisionEnd(o42, n:23)"},
         false},
        {Arg::Number(25),
         true,
         {probe + "onCharacterCollision(o42, n:25)"},
         {probe + "onCharacterCollisionEnd(o42, n:25)"},
         false},
        {Arg::Number(19), true, {}, {}, false},
        {Arg::Number(26), true, {}, {}, false},
        {Arg::Text("20"), true, {}, {}, false},
        {Arg::Number(28), false, {probe + "onBuildingCollision(o42, n:28)"}, {}, true},
        {Arg::Number(28),
         true,
         {probe + "onBuildingCollision(o42, n:28)"},
         {probe + "onBuildingCollisionEnd(o42, n:28)"},
         true},
    };
    for (const Case& c : cases) {
        // A new rig per case is required: registerOut cannot be lowered again, so an earlier true
        // would carry over into a later false case.
        ImpactSensorRig rig;
        Object* other = rig.flow.AddSceneObject(42);
        rig.InitByPower(c.registerOut);
        rig.Deliver("onAddSensorID", {Arg::Number(28), Arg::Text("onBuildingCollision")});
        // Trace and log are cleared after the set-up, so the exact comparisons below see the
        // contact alone.
        rig.flow.ClearTrace();
        rig.flow.Host().GetLog().Clear();
        // The arguments are the index of the own sensor, the other object and the other sensor's
        // id. The power receives the last two.
        rig.Deliver("onSensorCollisionBegin", {Arg::Number(0), Arg::ObjectRef(other), c.id});
        EXPECT_EQ(rig.PowerSends(), c.begin) << c.begin.size();
        EXPECT_EQ(rig.flow.Host().GetLog().Count(std::string("Collide with something ! ") + ai_probe::kName),
                  c.logged ? 1 : 0);
        rig.flow.ClearTrace();
        rig.Deliver("onSensorCollisionEnd", {Arg::Number(0), Arg::ObjectRef(other), c.id});
        EXPECT_EQ(rig.PowerSends(), c.end);
        // The log is not cleared between begin and end, so an unchanged count shows that the end
        // event writes no line of its own.
        EXPECT_EQ(rig.flow.Host().GetLog().CountPrefix("Collide with something"), c.logged ? 1 : 0);
    }
}

TEST(GenericImpactSensorForwarding, WithoutAPowerTheSendsAreDropped) {
    ImpactSensorRig rig;
    Object* other = rig.flow.AddSceneObject(42);
    // Sent without arguments, so the power stays nil. Sensor id 20 is used for the contact because
    // it would be forwarded if there were a power.
    rig.Deliver("onInitByPower");
    EXPECT_EQ(rig.Var("hPower"), "nil");
    rig.Deliver("onSensorCollisionBegin", {Arg::Number(0), Arg::ObjectRef(other), Arg::Number(20)});
    EXPECT_TRUE(ai_probe::Events().empty());
}

TEST(GenericImpactSensorScene, AnImpactSphereMeetsAUnitSensor) {
    ImpactSensorRig rig;
    // A unit's sensor 20 whose mask answers category bit 3.
    Object* unit = rig.flow.AddSceneObject(60);
    unit->CreateAttributes(Object::kAttributeSensor, true);
    i32 index = -1;
    ASSERT_TRUE(ImpactSensorRig::Sensors(unit)->AddSensor(index));
    ImpactSensorRig::Sensors(unit)->SetSensorID(0, 20);
    // 0x0009 is bits 0 and 3. The impact sensor's category after onInit is 0x0008, and 0x0009 &
    // 0x0008 is not zero, so the unit accepts it.
    ImpactSensorRig::Sensors(unit)->SetSensorMask(0, 0x0009);
    // One unit from the origin, where the impact starts with radius 2, so the two sensors overlap
    // without any movement.
    rig.flow.PlaceObject(unit, 1, 0, 0);
    Scene* scene = rig.flow.Host().GetGame()->FindReferencedScene(Game::GetSceneKey(String("HostScene1")));
    ASSERT_NE(scene, nullptr);
    // The host's scene answers its objects by id without listing them: the
    // two objects join the scene's own table for its update, and leave it.
    for (Object* o : {rig.impact, unit}) {
        o->SetScene(nullptr);
        // The ids must survive the move, since the expected events name the objects as o40 and
        // o60.
        ASSERT_TRUE(scene->AddObjectKeepingID(o));
    }
    // The scene update finds the contacts and the host's frame then delivers the resulting events,
    // so both are needed, in this order.
    const auto frame = [&] {
        scene->Update(0.0f, -1);
        rig.flow.Tick(0.0f);
    };
    // Joining the scene restarts the object's models: set up afterwards.
    frame();
    // registerOut has to be true here, or the end contact checked after the stop would not be
    // forwarded.
    rig.InitByPower(true);
    rig.Deliver("onInitSphereImpact", {Arg::Number(21), Arg::Number(2)});
    // Has to follow onInitSphereImpact, which leaves the new sphere with default masks; this puts
    // the category bit that the unit answers on it.
    rig.Deliver("onInit");
    rig.flow.ClearTrace();
    rig.Deliver("onStartImpact", {Arg::Number(0), Arg::Number(0), Arg::Number(0)});
    frame();
    frame();
    const std::string probe = std::string("send o40 ") + ai_probe::kName + ".";
    // Two frames pass but one event is expected: an overlap that lasts is reported when it begins
    // and not again.
    EXPECT_EQ(rig.PowerSends(), Strings{probe + "onCharacterCollision(o60, n:20)"});
    rig.flow.ClearTrace();
    // The unit does not move away; switching the sensor off is enough to end the contact and send
    // the end event.
    rig.Deliver("onStopImpact");
    frame();
    frame();
    EXPECT_EQ(rig.PowerSends(), Strings{probe + "onCharacterCollisionEnd(o60, n:20)"});
    for (Object* o : {rig.impact, unit}) {
        EXPECT_TRUE(scene->RemoveObject(o, false));
        // Restores the scene pointer that was cleared before joining, so the objects are again
        // tied to the host's scene when the rig is destroyed.
        o->SetScene(scene);
    }
}

}  // namespace
