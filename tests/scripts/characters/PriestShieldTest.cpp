// PriestProtectionAI: the shield's set-up, start in both versions, the
// delayed stop and its fade, the flash and the protection of the units it
// touches.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/OVXX/AIModel.h"
#include "characters/PriestProtectionAI.h"
#include "scripts/characters/SpawnerLevel.h"
#include "support/ModelTables.h"

using ScriptAPI::Slot;
using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A shield object (sphere child 0, resist effect child 1) carrying
// PriestProtectionAI, child of a priest object whose first model is
// "CharacterPriestAI" when asked. In-game time is the host's clock; the
// shield has `emitters` particle emitters.
struct PriestShieldWorld {
    SpawnerLevel level;
    FlowModelHost& flow = level.flow;
    Object* shield = nullptr;
    Object* sphere = nullptr;
    Object* effect = nullptr;
    Object* priest = nullptr;
    float emitters = 3.0f;

    explicit PriestShieldWorld(bool low = false, bool parent = true,
                               const std::vector<std::pair<std::string, Arg>>& settings = {}) {
        flow.OverridePackage("korvaGame", "getElapsedInGameTime", [this](i32, const Value*, Value* results) {
            results[0] = Value::MakeNumber(flow.GetTotalTime());
            return 1;
        });
        flow.OverrideSlot(Slot::sfx_getParticleEmitterCount, [this](i32, const Value*, Value* results) {
            results[0] = Value::MakeNumber(emitters);
            return 1;
        });
        flow.OverrideSlot(Slot::object_getAIModelNameAt, [this](i32, const Value*, Value* results) {
            results[0] = flow.Host().S("CharacterPriestAI");
            return 1;
        });
        shield = flow.AddSceneObject(level.NextId());
        sphere = flow.AddSceneObject(level.NextId());
        effect = flow.AddSceneObject(level.NextId());
        flow.AddChild(shield, sphere);
        flow.AddChild(shield, effect);
        if (parent) {
            priest = flow.AddSceneObject(level.NextId());
            flow.AddChild(priest, shield);
        }
        flow.Attach("PriestProtectionAI", shield);
        Set("bLowVersion", Arg::Boolean(low));
        for (const auto& [name, value] : settings) {
            Set(name, value);
        }
        flow.TraceSlots({Slot::sensor_setIDAt, Slot::sensor_setMaskBitAt, Slot::sensor_setCategoryBitAt,
                         Slot::sensor_setAllActive, Slot::sensor_setActiveAt, Slot::sensor_setSphereRadiusAt,
                         Slot::object_setVisible, Slot::object_setScale, Slot::shape_setMeshOpacity,
                         Slot::sfx_setParticleEmitterSizeFactorAt, Slot::sfx_stopAllParticleEmitters,
                         Slot::sfx_startAllParticleEmitters, Slot::shape_setMeshSubsetMaterialEffectMap0UVOffset});
        flow.Tick();
    }
    std::string O(const Object* o) const { return level.O(o); }
    std::string Var(const std::string& name) { return flow.VarOf(shield, "PriestProtectionAI", name); }
    bool Set(const std::string& name, const Arg& value) {
        return flow.SetVarOf(shield, "PriestProtectionAI", name, value);
    }
    std::string State() { return flow.StateOf(shield, "PriestProtectionAI"); }
    // The model asks for the state as its own handlers do.
    void Enter(const char* state) {
        ScriptTestHost& host = flow.Host();
        AIModelInstance* instance = shield->GetAIController()->FindInstance(host.GetModel("PriestProtectionAI"));
        ASSERT_NE(instance, nullptr);
        ScriptTestHost::Scope scope(host);
        host.RunAs(instance, [state] {
            OVXX::AIModel self;
            self.SendStateChange(OVXX::S(state));
        });
        flow.Tick();
    }
    void Send(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        flow.SendTo(shield, "PriestProtectionAI", handler, arguments);
    }
    void Start(float radius = 2.0f, float arcane = 0.0f) {
        Send("onStart", {Arg::Number(10), Arg::Number(20), Arg::Number(30), Arg::Number(40), Arg::Number(radius),
                         Arg::Number(arcane)});
        flow.Tick();
    }
    void Seconds(float s) {
        const int frames = static_cast<int>(std::lround(s * 60.0f));
        for (int i = 0; i < frames; ++i) {
            flow.Tick();
        }
    }
    Texts Calls(const std::string& prefix) { return flow.TraceTexts("call " + prefix); }
    std::string LastOpacity() {
        const Texts all = Calls("shape.setMeshOpacity(" + O(sphere) + ", ");
        return all.empty() ? "" : all.back().substr(("call shape.setMeshOpacity(" + O(sphere) + ", ").size());
    }
    size_t Challenges() {
        return flow.TraceTexts("send u0 ChallengeAI.onUpdateChallenge(s:testingPriestSkills, n:1)").size();
    }
};

}  // namespace

TEST(PriestShieldModel, Tables) {
    ExpectModelTables<PriestProtectionAI>({3, 8, 12});
}

// onInit: sensor 26, mask bit 2 only, category bit 5 only, all off; the
// meshes found and the resist mesh hidden unless low.
TEST(PriestShieldInit, SensorAndMeshes) {
    for (const bool low : {false, true}) {
        PriestShieldWorld w(low);
        const std::string s = w.O(w.shield);
        EXPECT_EQ(w.Calls("sensor.setIDAt"), Texts{"call sensor.setIDAt(" + s + ", n:0, n:26)"});
        Texts mask;
        Texts category;
        for (int bit = 0; bit < 16; ++bit) {
            const std::string tail = ", n:0, n:" + std::to_string(bit) + (bit == 2 ? ", b:1)" : ", b:0)");
            mask.push_back("call sensor.setMaskBitAt(" + s + tail);
            category.push_back("call sensor.setCategoryBitAt(" + s + ", n:0, n:" + std::to_string(bit) +
                               (bit == 5 ? ", b:1)" : ", b:0)"));
        }
        EXPECT_EQ(w.Calls("sensor.setMaskBitAt"), mask);
        EXPECT_EQ(w.Calls("sensor.setCategoryBitAt"), category);
        EXPECT_EQ(w.Calls("sensor.setAllActive"), Texts{"call sensor.setAllActive(" + s + ", b:0)"});
        EXPECT_EQ(w.Var("hSphereMesh"), low ? "nil" : w.O(w.sphere)) << low;
        EXPECT_EQ(w.Var("hResistEffect"), low ? "nil" : w.O(w.effect)) << low;
        EXPECT_EQ(w.Calls("object.setVisible(" + w.O(w.effect)),
                  low ? Texts{} : Texts{"call object.setVisible(" + w.O(w.effect) + ", b:0)"});
    }
}

// onStart: the bonuses, sensor on, visible; detailed: scale r and opacity
// 1; low: sphere radius, size factors, emitters restarted; then idle.
TEST(PriestShieldStart, DetailedAndLow) {
    for (const bool low : {false, true}) {
        PriestShieldWorld w(low);
        const std::string s = w.O(w.shield);
        w.flow.ClearTrace();
        w.Start(2.5f, 3.0f);
        EXPECT_EQ(w.flow.ItemsOf(w.shield, "PriestProtectionAI", "tBonusResistanceTab"),
                  (Texts{"n:10", "n:20", "n:30", "n:40"}));
        EXPECT_EQ(w.Var("nArcaneId"), "n:3");
        EXPECT_EQ(w.State(), "idle");
        EXPECT_EQ(w.Calls("sensor.setActiveAt"), Texts{"call sensor.setActiveAt(" + s + ", n:0, b:1)"});
        EXPECT_EQ(w.Calls("object.setVisible(" + s), Texts{"call object.setVisible(" + s + ", b:1)"});
        if (!low) {
            EXPECT_EQ(w.Calls("object.setScale"), Texts{"call object.setScale(" + s + ", n:2.5, n:2.5, n:2.5)"});
            EXPECT_EQ(w.LastOpacity(), "n:1)");
            EXPECT_TRUE(w.Calls("sfx.").empty());
        } else {
            EXPECT_TRUE(w.Calls("object.setScale").empty());
            EXPECT_TRUE(w.Calls("shape.setMeshOpacity").empty());
            EXPECT_EQ(w.Calls("sensor.setSphereRadiusAt"),
                      Texts{"call sensor.setSphereRadiusAt(" + s + ", n:0, n:2.5)"});
            EXPECT_EQ(w.Calls("sfx."), (Texts{"call sfx.setParticleEmitterSizeFactorAt(" + s + ", n:0, n:2.5)",
                                              "call sfx.setParticleEmitterSizeFactorAt(" + s + ", n:1, n:2.5)",
                                              "call sfx.setParticleEmitterSizeFactorAt(" + s + ", n:2, n:2.5)",
                                              "call sfx.stopAllParticleEmitters(" + s + ")",
                                              "call sfx.startAllParticleEmitters(" + s + ")"}));
        }
    }
    // A non-finite argument is refused.
    PriestShieldWorld w;
    w.flow.ClearTrace();
    w.level.ClearLog();
    w.Send("onStart",
           {Arg::Number(1), Arg::Number(1), Arg::Number(1), Arg::Number(1), Arg::Number(kNaN), Arg::Number(0)});
    w.flow.Tick();
    EXPECT_TRUE(w.Calls("sensor.setActiveAt").empty());
    EXPECT_EQ(w.level.Log(LogRecorder::kWarning).size(), 1u);
}

// onStopWithDelay(5) with a 1 s fade: onStop 4 s later (sensor off, the
// fade), opacity 0.5 at half time, transparent at 5 s, idle at the first
// loop after the fade; onDisable: sensor off and transparent at once, the
// object left visible.
TEST(PriestShieldStop, DelayFadeAndDisable) {
    PriestShieldWorld w;
    const std::string s = w.O(w.shield);
    w.Start();
    w.flow.ClearTrace();
    const float asked = w.flow.GetTotalTime();
    w.Send("onStopWithDelay", {Arg::Number(5)});
    w.flow.Tick();
    w.Seconds(3.95f);
    EXPECT_EQ(w.State(), "idle");
    EXPECT_TRUE(w.Calls("sensor.setActiveAt").empty());
    w.Seconds(0.1f);
    EXPECT_EQ(w.State(), "fadeOut");
    EXPECT_EQ(w.Calls("sensor.setActiveAt"), Texts{"call sensor.setActiveAt(" + s + ", n:0, b:0)"});
    const float start = std::stof(w.Var("nTimeStartFading").substr(2));
    EXPECT_NEAR(start - asked, 4.0f, 0.05f);
    while (w.flow.GetTotalTime() < start + 0.5f - 1e-4f) {
        w.flow.Tick();
    }
    const std::string half = w.LastOpacity();
    EXPECT_NEAR(std::stof(half.substr(2)), 0.5f, 0.02f) << half;
    while (w.flow.GetTotalTime() <= start + 1.0f) {
        w.flow.Tick();
        EXPECT_EQ(w.State(), "fadeOut");
    }
    w.flow.Tick();
    EXPECT_EQ(w.State(), "idle");
    EXPECT_EQ(w.LastOpacity(), "n:0)");
    EXPECT_LT(w.flow.GetTotalTime() - asked, 5.1f);

    w.Start();
    w.flow.ClearTrace();
    w.Send("onDisable");
    w.flow.Tick();
    EXPECT_EQ(w.Calls("sensor.setActiveAt"), Texts{"call sensor.setActiveAt(" + s + ", n:0, b:0)"});
    EXPECT_EQ(w.LastOpacity(), "n:0)");
    EXPECT_TRUE(w.Calls("object.setVisible(" + s).empty());
    EXPECT_EQ(w.State(), "idle");
}

// Bad settings: no fade makes the shield transparent at once; a delay
// shorter than the fade posts the stop at once; a non-finite delay is
// refused.
TEST(PriestShieldStop, BadSettings) {
    for (const float fade : {0.0f, -1.0f, kNaN}) {
        PriestShieldWorld w(false, true, {{"nFadeDuration", Arg::Number(fade)}});
        w.Start();
        w.flow.ClearTrace();
        w.Send("onStop");
        w.flow.Tick();
        w.flow.Tick();
        EXPECT_EQ(w.State(), "idle") << fade;
        EXPECT_EQ(w.LastOpacity(), "n:0)") << fade;
    }
    {
        PriestShieldWorld w(false, true, {{"nFadeDuration", Arg::Number(2)}});
        w.Start();
        w.Send("onStopWithDelay", {Arg::Number(0.5f)});
        w.flow.Tick();
        w.flow.Tick();
        EXPECT_EQ(w.State(), "fadeOut");
    }
    PriestShieldWorld v;
    v.Start();
    v.level.ClearLog();
    v.Send("onStopWithDelay", {Arg::Number(std::numeric_limits<float>::infinity())});
    v.Seconds(1.0f);
    EXPECT_EQ(v.State(), "idle");
    EXPECT_EQ(v.level.Log(LogRecorder::kWarning).size(), 1u);
}

// A flash needs the shield's arcane, or a shield of every arcane.
TEST(PriestShieldFlash, Arcane) {
    struct Case {
        float shieldArcane;
        float resist;
        bool flashes;
    };
    const Case cases[] = {{0, 0, true}, {0, 1, false}, {6, 3, true}, {2, 2, true}, {2, 6, false}};
    for (const Case& c : cases) {
        PriestShieldWorld w;
        w.Start(2.0f, c.shieldArcane);
        w.flow.ClearTrace();
        w.Send("onStartResistEffect", {Arg::Number(c.resist)});
        w.flow.Tick();
        EXPECT_EQ(w.State(), c.flashes ? "resistEffect" : "idle") << c.shieldArcane << " " << c.resist;
        EXPECT_EQ(w.Challenges(), c.flashes ? 1u : 0u) << c.shieldArcane << " " << c.resist;
    }
}

// One flash: from idle only, 0.25 s with nFrequency 2, the V offset up to
// just under 0.5, the priest's resist sound; a second needs strictly more
// than nTimeBetweenTwoFX since the last.
TEST(PriestShieldFlash, OneFlashAndSpacing) {
    PriestShieldWorld w;
    const std::string e = w.O(w.effect);
    w.Start();
    w.flow.ClearTrace();
    w.Send("onStartResistEffect", {Arg::Number(0)});
    w.flow.Tick();
    const float start = std::stof(w.Var("nStartEffectTime").substr(2));
    EXPECT_EQ(w.Calls("object.setVisible(" + e), Texts{"call object.setVisible(" + e + ", b:1)"});
    EXPECT_EQ(w.flow.TraceTexts("send " + w.O(w.priest) + " CharacterPriestAI.onPlayResistSound()").size(), 1u);
    // Another resist while flashing does nothing.
    w.Send("onStartResistEffect", {Arg::Number(0)});
    w.flow.Tick();
    EXPECT_EQ(w.Challenges(), 1u);
    float last = -1.0f;
    while (w.State() == "resistEffect") {
        const Texts offsets = w.Calls("shape.setMeshSubsetMaterialEffectMap0UVOffset(" + e + ", n:0, n:0, ");
        if (!offsets.empty()) {
            last = std::stof(offsets.back().substr(offsets.back().rfind("n:") + 2));
        }
        w.flow.Tick();
        ASSERT_LT(w.flow.GetTotalTime(), start + 1.0f);
    }
    EXPECT_GT(last, 0.45f);
    EXPECT_LT(last, 0.5f);
    EXPECT_NEAR(w.flow.GetTotalTime() - start, 0.25f, 0.04f);
    EXPECT_EQ(w.Calls("object.setVisible(" + e).back(), "call object.setVisible(" + e + ", b:0)");
    // Within nTimeBetweenTwoFX (1 s) of the last: nothing; after it: again.
    w.Send("onStartResistEffect", {Arg::Number(0)});
    w.flow.Tick();
    EXPECT_EQ(w.State(), "idle");
    while (w.flow.GetTotalTime() <= start + 1.0f) {
        w.flow.Tick();
    }
    w.Send("onStartResistEffect", {Arg::Number(0)});
    w.flow.Tick();
    EXPECT_EQ(w.State(), "resistEffect");
}

// The low version sends the challenge but never flashes; without a parent
// a flash plays without the sound; without a frequency it ends at once.
TEST(PriestShieldFlash, LowNoParentNoFrequency) {
    {
        PriestShieldWorld low(true);
        low.Start();
        low.flow.ClearTrace();
        low.Send("onStartResistEffect", {Arg::Number(0)});
        low.flow.Tick();
        low.flow.Tick();
        EXPECT_EQ(low.State(), "idle");
        EXPECT_EQ(low.Challenges(), 1u);
    }
    PriestShieldWorld alone(false, false, {{"nFrequency", Arg::Number(0)}});
    alone.Start();
    alone.flow.ClearTrace();
    alone.Send("onStartResistEffect", {Arg::Number(0)});
    alone.flow.Tick();
    alone.flow.Tick();
    EXPECT_EQ(alone.State(), "idle");
    EXPECT_EQ(alone.Challenges(), 1u);
    EXPECT_TRUE(alone.flow.TraceTexts("send o").empty());
}

// Contacts: units of sensor 20 and 23 get the protection at once with the
// four bonuses and lose it on leaving; other sensors are ignored.
TEST(PriestShieldContacts, WorkersAndUrnCarriersOnly) {
    PriestShieldWorld w;
    w.Start();
    const std::string s = w.O(w.shield);
    for (const float id : {20.0f, 23.0f, 21.0f, 26.0f, 27.0f}) {
        Object* unit = w.flow.AddSceneObject(w.level.NextId());
        const std::string u = w.O(unit);
        const bool protects = id == 20.0f || id == 23.0f;
        w.flow.ClearTrace();
        w.Send("onSensorCollisionBegin", {Arg::Number(0), Arg::ObjectRef(unit), Arg::Number(id)});
        w.flow.Tick();
        EXPECT_EQ(
            w.flow.TraceTexts("now " + u + " CharacterAI.onAddShieldProtection(" + s + ", n:10, n:20, n:30, n:40)")
                .size(),
            protects ? 1u : 0u)
            << id;
        w.Send("onSensorCollisionEnd", {Arg::Number(0), Arg::ObjectRef(unit), Arg::Number(id)});
        w.flow.Tick();
        EXPECT_EQ(w.flow.TraceTexts("now " + u + " CharacterAI.onRemoveShieldProtection(" + s + ")").size(),
                  protects ? 1u : 0u)
            << id;
    }
}

// Every handler takes hostile arguments, in both versions, in each state.
TEST(PriestShieldModel, HandlerSweep) {
    for (const bool low : {false, true}) {
        for (const char* state : {"idle", "fadeOut", "resistEffect"}) {
            PriestShieldWorld w(low);
            w.Start();
            w.Enter(state);
            EXPECT_EQ(w.State(), state);
            w.flow.SweepHandlers("PriestProtectionAI", PriestProtectionAI::GetHandlers(), w.shield);
            w.flow.Tick();
            w.flow.Tick();
        }
    }
}
