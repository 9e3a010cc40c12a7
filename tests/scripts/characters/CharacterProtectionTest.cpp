// Priest shields, berserker mode and resistance animations on the unit
// model every unit carries.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "UnitWorld.h"

using ScriptAPI::Slot;
using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;

namespace {

// A unit with base resistances (10, 20, 30, 40), on a path object, with
// its history kept.
struct ShieldWorld {
    // `world` must stay declared before `flow`, because members are initialised in this order and
    // `flow` refers into it.
    UnitWorld world;
    FlowModelHost& flow = world.flow;
    Object* path = nullptr;
    Object* unit = nullptr;

    // The debug switch comes first, since records are kept only while it is on. The onStart
    // message then supplies the base resistances, and its path factor of 0 leaves the unit
    // walking.
    explicit ShieldWorld(const std::string& type = "Worker") {
        world.level.SetSessionBool("DebugConfiguration", "bDebugCharacter", true);
        path = flow.AddSceneObject(0x320);
        unit = world.InitUnit(type, UnitWorld::KindOf(type));
        world.Set(unit, "hCurrentPath", Arg::ObjectRef(path));
        Send("onStart", {Arg::ObjectRef(path), Arg::Number(0), Arg::Number(1), Arg::Number(10), Arg::Number(20),
                         Arg::Number(30), Arg::Number(40), Arg::Number(5), Arg::Number(0)});
    }
    Object* Shield(u32 id) { return flow.AddSceneObject(id); }
    // Each message is followed by a Tick, so its effects, including the messages it sends on, can
    // be checked as soon as this returns.
    void Send(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        flow.SendTo(unit, "CharacterAI", handler, arguments);
        flow.Tick();
    }
    // One bonus is used for all four resistances, which keeps the expected sums easy to read.
    void Enter(Object* shield, float bonus) {
        Send("onAddShieldProtection",
             {Arg::ObjectRef(shield), Arg::Number(bonus), Arg::Number(bonus), Arg::Number(bonus), Arg::Number(bonus)});
    }
    Texts Current() { return world.Items(unit, "tCurrentResistTab"); }
    std::string Var(const std::string& name) { return world.Var(unit, name); }
    // A record takes 12 values and begins with its label, so every twelfth item gives the labels
    // in the order they were added.
    Texts Labels() {
        const Texts items = world.Items(unit, "tHistory");
        Texts labels;
        for (size_t i = 0; i < items.size(); i += 12) {
            labels.push_back(items[i]);
        }
        return labels;
    }
    std::string U() const { return world.O(unit); }
};

}  // namespace

// The resistance in force is the base plus one shield's bonus; leaving
// either of two overlapping shields restores the base and keeps the last
// shield entered.
TEST(CharacterProtectionShields, OneBonusAtATime) {
    ShieldWorld w;
    Object* a = w.Shield(0x400);
    Object* b = w.Shield(0x410);
    w.Enter(a, 5);
    EXPECT_EQ(w.Current(), (Texts{"n:15", "n:25", "n:35", "n:45"}));
    // The second bonus is added to the base and not to the value in force: 10 + 1 = 11, where
    // stacking would give 16.
    w.Enter(b, 1);
    EXPECT_EQ(w.Current(), (Texts{"n:11", "n:21", "n:31", "n:41"}));
    EXPECT_EQ(w.Var("hProtectionShield"), w.world.O(b));
    // `a` is no longer the recorded shield, so its removal leaves the record pointing at `b`.
    w.Send("onRemoveShieldProtection", {Arg::ObjectRef(a)});
    EXPECT_EQ(w.Current(), (Texts{"n:10", "n:20", "n:30", "n:40"}));
    EXPECT_EQ(w.Var("hProtectionShield"), w.world.O(b));
    // Leaving the recorded shield is what clears the variable.
    w.Send("onRemoveShieldProtection", {Arg::ObjectRef(b)});
    EXPECT_EQ(w.Var("hProtectionShield"), "nil");
    // Leaving with no shield recorded only restores the base.
    w.Send("onRemoveShieldProtection", {Arg::ObjectRef(a)});
    EXPECT_EQ(w.Current(), (Texts{"n:10", "n:20", "n:30", "n:40"}));
}

// Dying units and building workers record the shield without bonus.
TEST(CharacterProtectionShields, DyingOrBuildingRecordsWithoutBonus) {
    // A new unit for each flag shows that either one alone is enough.
    for (const char* variable : {"bDying", "bConstruct"}) {
        ShieldWorld w;
        w.world.Set(w.unit, variable, Arg::Boolean(true));
        Object* a = w.Shield(0x400);
        w.Enter(a, 5);
        EXPECT_EQ(w.Var("hProtectionShield"), w.world.O(a)) << variable;
        // With the bonus of 5 applied, the values would be 15, 25, 35 and 45.
        EXPECT_EQ(w.Current(), (Texts{"n:10", "n:20", "n:30", "n:40"})) << variable;
    }
}

// Sound 13 when protected or a priest; the history entry always.
TEST(CharacterProtectionShields, ProtectByShieldSoundAndHistory) {
    // The priest plays the sound with no protection at all, but the super priest does not, so the
    // exception is for that one kind only.
    struct Case {
        const char* type;
        float protections;
        bool sound;
    };
    const Case cases[] = {{"Worker", 0, false}, {"Worker", 2, true}, {"Priest", 0, true}, {"SuperPriest", 0, false}};
    for (const Case& c : cases) {
        ShieldWorld w(c.type);
        w.world.Set(w.unit, "nNbPriestProtection", Arg::Number(c.protections));
        // Tracing starts after the unit has been started, so only the sound of this message is
        // counted.
        w.flow.TraceSlots({Slot::sound_play});
        w.Send("onProtectByShield");
        EXPECT_EQ(w.flow.TraceTexts("call sound.play"),
                  c.sound ? Texts{"call sound.play(" + w.U() + ", n:13, n:1, b:0, n:1)"} : Texts{})
            << c.type << c.protections;
        EXPECT_EQ(w.Labels().back(), "s:ProtectByShield") << c.type;
    }
}

// The modifier goes on top of the factor in force, once.
TEST(CharacterProtectionBerserker, ModifierOnTheCurrentFactorOnce) {
    // A bonus of 50 is a percentage: the modifier becomes 1 + 50 / 100 = 1.5, and the factor in
    // force 0.5 × 1.5 = 0.75.
    ShieldWorld w;
    w.world.Set(w.unit, "nCurrentSpeedFactor", Arg::Number(0.5f));
    w.world.Set(w.unit, "bWaiting", Arg::Boolean(true));
    w.flow.ClearTrace();
    w.Send("onBerserkerMode", {Arg::Number(50)});
    EXPECT_EQ(w.Var("nSpeedModifier"), "n:1.5");
    EXPECT_EQ(w.Var("nCurrentSpeedFactor"), "n:0.75");
    EXPECT_EQ(w.Var("bBerserkerMode"), "b:1");
    EXPECT_EQ(w.Var("bWaiting"), "b:0");
    // The order counts: the unit leaves the path's queue, then its kind is told, then the effect
    // is started.
    EXPECT_EQ(Events(w.flow.TraceTexts()),
              (Texts{"now " + w.world.O(w.path) + " PathQueueManagerAI.onUnregisterCharacter(" + w.U() + ")",
                     "send " + w.U() + " CharacterWorkerAI.onBerserkerMode()",
                     "now o256 CharacterFxManager.onTriggerBerserkerFx(" + w.U() + ", n:1)"}));
    EXPECT_EQ(w.Labels().back(), "s:BerserkerMode");

    // The same message again must change nothing; applied twice, the factor would be 0.75 × 1.5 =
    // 1.125.
    w.flow.ClearTrace();
    w.Send("onBerserkerMode", {Arg::Number(50)});
    EXPECT_EQ(w.Var("nCurrentSpeedFactor"), "n:0.75");
    EXPECT_TRUE(Events(w.flow.TraceTexts()).empty());
}

// Dying units and building workers do not turn berserk; a bonus that is
// not a finite number counts as 0.
TEST(CharacterProtectionBerserker, RefusedAndBadBonus) {
    for (const char* variable : {"bDying", "bConstruct"}) {
        ShieldWorld w;
        w.world.Set(w.unit, variable, Arg::Boolean(true));
        w.Send("onBerserkerMode", {Arg::Number(50)});
        EXPECT_EQ(w.Var("bBerserkerMode"), "b:0") << variable;
    }
    // A fresh unit is needed, as those in the loop carry a flag that refuses the mode.
    ShieldWorld w;
    w.world.Set(w.unit, "nCurrentSpeedFactor", Arg::Number(1));
    // Text that is no number gives a bonus of 0 and so a modifier of 1: the speed stays, but the
    // mode is still switched on.
    w.Send("onBerserkerMode", {Arg::Text("fast")});
    EXPECT_EQ(w.Var("nSpeedModifier"), "n:1");
    EXPECT_EQ(w.Var("bBerserkerMode"), "b:1");
}

// Forwarded to the kind, with the shield's effect unless the rolling
// stone; nothing while dying, building or berserk.
TEST(CharacterProtectionResist, PlayAndStop) {
    ShieldWorld w;
    Object* a = w.Shield(0x400);
    // A bonus of 0 records the shield, which is enough for it to receive the effect, and leaves
    // the resistances alone.
    w.Enter(a, 0);
    w.flow.ClearTrace();
    // The first two arguments go to the kind, with nil passed on as false; the third goes to the
    // shield.
    w.Send("onPlayResistAnim", {Arg::Number(6), Arg::Nil(), Arg::Number(0)});
    EXPECT_EQ(Events(w.flow.TraceTexts()),
              (Texts{"send " + w.U() + " CharacterWorkerAI.onPlayResistAnim(n:6, b:0)",
                     "send " + w.world.O(a) + " PriestProtectionAI.onStartResistEffect(n:0)"}));
    EXPECT_EQ(w.Labels().back(), "s:Character Play Resist(6/false/0)");

    w.flow.ClearTrace();
    // The shield is still recorded here, so the missing effect message comes from the arguments
    // and not from a lack of shield.
    w.Send("onPlayResistAnim", {Arg::Number(4), Arg::Boolean(true), Arg::Number(2)});
    EXPECT_EQ(Events(w.flow.TraceTexts()), (Texts{"send " + w.U() + " CharacterWorkerAI.onPlayResistAnim(n:4, b:1)"}));
    EXPECT_EQ(w.Labels().back(), "s:Character Play Resist(4/true/2)");

    w.flow.ClearTrace();
    w.Send("onStopResistAnim", {Arg::Number(4)});
    EXPECT_EQ(Events(w.flow.TraceTexts()), (Texts{"send " + w.U() + " CharacterWorkerAI.onStopResistAnim(n:4)"}));
    EXPECT_EQ(w.Labels().back(), "s:StopResistAnim 4");

    for (const char* variable : {"bDying", "bConstruct", "bBerserkerMode"}) {
        w.world.Set(w.unit, variable, Arg::Boolean(true));
        // The count is taken before both messages, because a refused one must not leave a history
        // record either.
        const size_t before = w.Labels().size();
        w.flow.ClearTrace();
        w.Send("onPlayResistAnim", {Arg::Number(6), Arg::Boolean(true), Arg::Number(0)});
        w.Send("onStopResistAnim", {Arg::Number(6)});
        EXPECT_TRUE(Events(w.flow.TraceTexts()).empty()) << variable;
        EXPECT_EQ(w.Labels().size(), before) << variable;
        // The flag is cleared again so that the next round tests its own flag alone.
        w.world.Set(w.unit, variable, Arg::Boolean(false));
    }
}

// A building worker ignores the cut-scene switch.
TEST(CharacterProtectionCutScene, BuildingWorkerIgnoresCutScene) {
    for (const bool building : {false, true}) {
        ShieldWorld w;
        w.world.Set(w.unit, "bConstruct", Arg::Boolean(building));
        // The starting state is checked first; otherwise "Walking" at the end would not show that
        // the switch was ignored.
        ASSERT_EQ(w.world.State(w.unit), "Walking");
        w.Send("onCutScene", {Arg::Boolean(true)});
        EXPECT_EQ(w.world.State(w.unit), building ? "Walking" : "cutScene") << building;
    }
}
