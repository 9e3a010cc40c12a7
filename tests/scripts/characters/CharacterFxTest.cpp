// The units' effect pools on the factory object and the pooled un-pop
// effect's play.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "SpawnerLevel.h"
#include "characters/CharacterFxManager.h"
#include "characters/CharacterUnPopFxAI.h"
#include "support/ModelTables.h"

using ScriptAPI::Slot;
using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;

namespace {

// The factory object carrying CharacterFxManager; the three aliases make
// plain effect objects (child 0 holding child 0), un-pop ones carrying
// CharacterUnPopFxAI when asked. In-game time is the host's clock and
// emitter 0's live particle count is `alive`.
struct FxWorld {
    SpawnerLevel level;
    // A reference into level, which therefore has to be declared before it. The closures below
    // also keep this world's address, so a world is built in place and must not be copied or
    // moved.
    FlowModelHost& flow = level.flow;
    // Read by the override at each query, so a test can change it between two frames.
    float alive = 0.0f;

    explicit FxWorld(bool effectModels = false, std::vector<std::pair<std::string, Arg>> settings = {}) {
        // Puts the effects on the clock that the tests read themselves, so that measured times can
        // be compared with nStartTime.
        flow.OverridePackage("korvaGame", "getElapsedInGameTime", [this](i32, const Value*, Value* results) {
            results[0] = Value::MakeNumber(flow.GetTotalTime());
            return 1;
        });
        flow.OverrideSlot(Slot::sfx_getParticleEmitterAliveParticleCountAt, [this](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(alive);
            return 1;
        });
        // The aliases must exist before the first tick, when the manager makes its pools from
        // them. The berserker effects never carry the un-pop model, whatever effectModels says.
        for (const char* alias : {"RT_Depop_Charac", "RT_SpecialDepop_Charac_Low", "RT_Char_BerserkerFX"}) {
            const bool unPop = std::string(alias) != "RT_Char_BerserkerFX";
            flow.DefineAlias(alias, [this, unPop, effectModels] {
                Object* o = Effect();
                if (unPop && effectModels) {
                    flow.Attach("CharacterUnPopFxAI", o);
                }
                return o;
            });
        }
        flow.Attach("CharacterFxManager", level.factory);
        // Set after the attach and before the first tick: onInit reads the pool sizes, and a later
        // change would not alter the pools made there.
        for (const auto& [name, value] : settings) {
            Set(name, value);
        }
        // The manager's onInit, then the effects' own.
        flow.Tick();
        flow.Tick();
        // Only the log is cleared. The trace keeps the messages of the start, which the pool test
        // reads back to check onSetIndex.
        level.ClearLog();
    }
    // Builds effect, group and mesh, one inside the other. Child 0 of the effect serves as the
    // trail object in the berserker tests, and child 0 of that as the mesh whose texture scrolls.
    Object* Effect() {
        Object* o = flow.AddSceneObject(level.NextId());
        Object* group = flow.AddSceneObject(level.NextId());
        Object* mesh = flow.AddSceneObject(level.NextId());
        flow.AddChild(o, group);
        flow.AddChild(group, mesh);
        return o;
    }
    std::string Var(const std::string& name) { return flow.VarOf(level.factory, "CharacterFxManager", name); }
    Texts Items(const std::string& name) { return flow.ItemsOf(level.factory, "CharacterFxManager", name); }
    bool Set(const std::string& name, const Arg& value) {
        return flow.SetVarOf(level.factory, "CharacterFxManager", name, value);
    }
    // Each send is followed by a frame, so the handler has run when this returns and the clock has
    // moved on by one step.
    void Send(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        flow.SendTo(level.factory, "CharacterFxManager", handler, arguments);
        flow.Tick();
    }
    // The x position tells the requests apart in the trace. The fifth argument chooses the pool,
    // and nil stands for the normal one.
    void UnPop(float x, const Arg& special = Arg::Nil()) {
        Send("onTriggerUnPopFx", {Arg::Number(x), Arg::Number(0), Arg::Number(0), Arg::Number(1), special});
    }
    const std::vector<Object*>& Made(const std::string& alias) { return flow.Made(alias); }
    std::string O(const Object* o) const { return level.O(o); }
    // Counts exact matches among the warnings, so that a test can tell one refusal from several.
    int Warned(const std::string& text) {
        int n = 0;
        for (const std::string& line : level.Log(LogRecorder::kWarning)) {
            n += line == text ? 1 : 0;
        }
        return n;
    }
    // The objects whose translation was set, in order.
    Texts Placed() {
        // Keeps the text between the bracket and the first comma: "call object.setTranslation(o12,
        // n:2, ..." gives "o12".
        Texts out;
        for (const std::string& line : flow.TraceTexts("call object.setTranslation(")) {
            out.push_back(line.substr(std::string("call object.setTranslation(").size(),
                                      line.find(',') - std::string("call object.setTranslation(").size()));
        }
        return out;
    }
};

// Answers null for a null object or one without group attributes, so calls can be nested to go
// down two levels.
Object* Child0(Object* o) {
    ObjectGroupAttributes* group = o != nullptr ? o->GetGroupAttributes() : nullptr;
    return group != nullptr ? group->GetChildAt(0) : nullptr;
}

bool Visible(const Object* o) {
    return (o->GetStateFlags() & Object::kStateVisible) != 0;
}

constexpr const char* kNormalEmpty = "[CharacterFxManager] CharacterUnPopFx pool is empty...";
constexpr const char* kSpecialEmpty = "[CharacterFxManager] Character Special UnPopFx pool is empty...";

}  // namespace

TEST(CharacterFxTables, TablesPassTheCheck) {
    ExpectModelTables<CharacterFxManager>({0, 10, 13});
    ExpectModelTables<CharacterUnPopFxAI>({3, 4, 7});
}

// onInit makes the normal and berserker pools from their aliases, hides
// the berserker effects and numbers the un-pop effects.
TEST(CharacterFxPools, InitMakesTheNormalAndBerserkerPools) {
    // Without effect models the un-pop effects are bare objects: messages to them are traced, but
    // nothing answers. A slot taken in these tests stays busy until the test itself sends the
    // finish.
    FxWorld w;
    ASSERT_EQ(w.Made("RT_Depop_Charac").size(), 3u);
    ASSERT_EQ(w.Made("RT_Char_BerserkerFX").size(), 4u);
    // The special pool is not part of the start; it is made only on onCreateSpecUnPopFx.
    EXPECT_TRUE(w.Made("RT_SpecialDepop_Charac_Low").empty());
    EXPECT_EQ(w.Items("tCharacterUnPopFxActive"), (Texts{"b:0", "b:0", "b:0"}));
    EXPECT_EQ(w.Items("tCharacterBerserkerFxActive"), (Texts{"b:0", "b:0", "b:0", "b:0"}));
    const std::string f = w.O(w.level.factory);
    for (size_t i = 0; i < 3; ++i) {
        const std::string e = w.O(w.Made("RT_Depop_Charac")[i]);
        // Exactly one message per effect: its slot number and the object to report back to. A
        // normal effect gets no third argument, while a special one gets true.
        EXPECT_EQ(w.flow.TraceTexts("send " + e + " ").size(), 1u);
        EXPECT_EQ(w.flow.TraceTexts("send " + e + " ").at(0),
                  "send " + e + " CharacterUnPopFxAI.onSetIndex(n:" + std::to_string(i) + ", " + f + ")");
    }
    for (Object* b : w.Made("RT_Char_BerserkerFX")) {
        EXPECT_FALSE(Visible(b));
    }
}

// Positions 0, 1, 2, then 0; a request while 0 plays is refused even with
// 1 free, and the index stays.
TEST(CharacterFxPools, NormalPoolStrictlyInTurn) {
    // The effects carry no model here, so the test decides when each slot is freed.
    FxWorld w;
    w.flow.TraceSlots({Slot::object_setTranslation, Slot::object_setUniformScale});
    const auto& pool = w.Made("RT_Depop_Charac");
    w.UnPop(1);
    w.UnPop(2);
    w.UnPop(3);
    EXPECT_EQ(w.Placed(), (Texts{w.O(pool[0]), w.O(pool[1]), w.O(pool[2])}));
    // The second request was made at x = 2 and lands on slot 1, so position and slot go together.
    EXPECT_EQ(w.flow.TraceTexts("call object.setTranslation(").at(1),
              "call object.setTranslation(" + w.O(pool[1]) + ", n:2, n:0, n:0, n:0)");
    // Three requests on three slots bring the index from 2 back to 0, the slot that has been busy
    // longest.
    EXPECT_EQ(w.Var("nCharacterUnPopFxUnPopIndex"), "n:0");
    EXPECT_EQ(w.Items("tCharacterUnPopFxActive"), (Texts{"b:1", "b:1", "b:1"}));
    EXPECT_EQ(w.flow.TraceTexts("send " + w.O(pool[2]) + " CharacterUnPopFxAI.onStart").size(), 1u);

    w.Send("onFinishUnPopFx", {Arg::Number(1)});
    EXPECT_EQ(w.Items("tCharacterUnPopFxActive"), (Texts{"b:1", "b:0", "b:1"}));
    // Placed() reads the whole trace; without this the three earlier placements would hide that
    // the refused request places nothing.
    w.flow.ClearTrace();
    w.UnPop(4);
    EXPECT_EQ(w.Warned(kNormalEmpty), 1);
    EXPECT_TRUE(w.Placed().empty());
    EXPECT_EQ(w.Var("nCharacterUnPopFxUnPopIndex"), "n:0");

    w.Send("onFinishUnPopFx", {Arg::Number(0)});
    // The index was still waiting at 0, so the request succeeds as soon as that slot is free and
    // only then moves the index to 1.
    w.UnPop(5);
    EXPECT_EQ(w.Placed(), (Texts{w.O(pool[0])}));
    EXPECT_EQ(w.Var("nCharacterUnPopFxUnPopIndex"), "n:1");
}

// Any fifth argument but nil and false picks the special pool; the
// listeners are called in order on user 0 first, also when the pool
// refuses; a pair registered twice is called twice.
TEST(CharacterFxPools, SpecialPoolAndListeners) {
    FxWorld w;
    w.flow.ClearTrace();
    w.flow.TraceSlots({Slot::object_setTranslation});
    w.Send("onRegisterSpecialEffectListener", {Arg::Text("A"), Arg::Text("onX")});
    w.Send("onRegisterSpecialEffectListener", {Arg::Text("B"), Arg::Text("onY")});
    // The number 0 is neither nil nor false, so it asks for the special pool. That pool does not
    // exist yet: the listeners are called and the request is refused.
    w.UnPop(1, Arg::Number(0));
    EXPECT_EQ(w.flow.TraceTexts("send u0 "), (Texts{"send u0 A.onX()", "send u0 B.onY()"}));
    EXPECT_EQ(w.Warned(kSpecialEmpty), 1);
    EXPECT_TRUE(w.Placed().empty());

    w.Send("onCreateSpecUnPopFx");
    const auto& special = w.Made("RT_SpecialDepop_Charac_Low");
    // Four effects when no size is given. Their onSetIndex carries the extra true that makes them
    // report to the special pool's handler.
    ASSERT_EQ(special.size(), 4u);
    EXPECT_EQ(w.flow.TraceTexts("send " + w.O(special[3]) + " ").at(0),
              "send " + w.O(special[3]) + " CharacterUnPopFxAI.onSetIndex(n:3, " + w.O(w.level.factory) + ", b:1)");
    // The same pair again; it is added at the end and not merged with the first, hence A, B, A
    // below.
    w.Send("onRegisterSpecialEffectListener", {Arg::Text("A"), Arg::Text("onX")});
    w.flow.ClearTrace();
    w.UnPop(1, Arg::Text("yes"));
    EXPECT_EQ(w.flow.TraceTexts("send u0 "), (Texts{"send u0 A.onX()", "send u0 B.onY()", "send u0 A.onX()"}));
    EXPECT_EQ(w.Placed(), (Texts{w.O(special[0])}));
    EXPECT_EQ(w.Var("nSpecialUnPopFxIndex"), "n:1");
    // false keeps to the normal pool and tells nobody.
    w.flow.ClearTrace();
    w.UnPop(1, Arg::Boolean(false));
    EXPECT_TRUE(w.flow.TraceTexts("send u0 ").empty());
    EXPECT_EQ(w.Placed(), (Texts{w.O(w.Made("RT_Depop_Charac")[0])}));

    // The special pool has a finish handler of its own. Slot 0 was the only one taken, so all four
    // are free afterwards.
    w.Send("onFinishSpecialUnPopFx", {Arg::Number(0)});
    EXPECT_EQ(w.Items("tSpecialUnPopFxActive"), (Texts{"b:0", "b:0", "b:0", "b:0"}));
}

// onReset destroys the special pool only; a new one numbers from 0.
TEST(CharacterFxPools, ResetDestroysTheSpecialPoolOnly) {
    // Only the special pool is made on request, so only it has to go; the normal and berserker
    // pools from the start are kept for the next game.
    FxWorld w;
    w.Send("onCreateSpecUnPopFx", {Arg::Number(2)});
    ASSERT_EQ(w.Made("RT_SpecialDepop_Charac_Low").size(), 2u);
    w.flow.TraceSlots({Slot::scene_destroyRuntimeObject});
    w.Send("onReset");
    const Texts destroyed = w.flow.TraceTexts("call scene.destroyRuntimeObject(");
    ASSERT_EQ(destroyed.size(), 2u);
    // The objects are destroyed in pool order, and both tables are emptied together so that a slot
    // flag never outlives its effect.
    EXPECT_NE(destroyed[0].find(w.O(w.Made("RT_SpecialDepop_Charac_Low")[0])), std::string::npos);
    EXPECT_NE(destroyed[1].find(w.O(w.Made("RT_SpecialDepop_Charac_Low")[1])), std::string::npos);
    EXPECT_TRUE(w.Items("tSpecialUnPopFxPool").empty());
    EXPECT_TRUE(w.Items("tSpecialUnPopFxActive").empty());
    EXPECT_EQ(w.Items("tCharacterUnPopFxPool").size(), 3u);
    EXPECT_EQ(w.Items("tCharacterBerserkerFxPool").size(), 4u);
}

// A second request before any reset numbers its effects after the first
// ones (and the pool stays within 64), so each finish frees its own slot.
TEST(CharacterFxPools, SpecialPoolGrownWithoutAReset) {
    FxWorld w;
    w.Send("onCreateSpecUnPopFx", {Arg::Number(2)});
    w.Send("onCreateSpecUnPopFx", {Arg::Number(2)});
    const auto& special = w.Made("RT_SpecialDepop_Charac_Low");
    ASSERT_EQ(special.size(), 4u);
    // The second effect of the second request gets number 3, not 1. With repeated numbers its
    // finish would free a slot that belongs to the first request.
    EXPECT_EQ(w.flow.TraceTexts("send " + w.O(special[3]) + " ").at(0),
              "send " + w.O(special[3]) + " CharacterUnPopFxAI.onSetIndex(n:3, " + w.O(w.level.factory) + ", b:1)");
    // The limit holds for the whole pool and not per request: 4 are there, so only 60 of the 100
    // fit.
    w.Send("onCreateSpecUnPopFx", {Arg::Number(100)});
    EXPECT_EQ(w.Items("tSpecialUnPopFxActive").size(), 64u);
}

// Pool sizes are counted with saturation and capped at 64.
TEST(CharacterFxPools, PoolSizesAreBounded) {
    struct Case {
        Arg size;
        size_t made;
    };
    // 1e30 stops at the cap, a negative or NaN size makes nothing, and 2.7 loses its fraction and
    // makes 2.
    const Case cases[] = {
        {Arg::Number(1e30f), 64}, {Arg::Number(-3), 0}, {Arg::Number(NAN), 0}, {Arg::Number(2.7f), 2}};
    for (const Case& c : cases) {
        FxWorld w(false, {{"nCharacterUnPopFxPoolSize", c.size}, {"nCharacterBerserkerFxPoolSize", c.size}});
        EXPECT_EQ(w.Made("RT_Depop_Charac").size(), c.made) << c.made;
        EXPECT_EQ(w.Made("RT_Char_BerserkerFX").size(), c.made) << c.made;
        w.UnPop(1);
        // With a size of 0 the first request already finds the pool empty; otherwise slot 0 is
        // free and no warning may appear.
        EXPECT_EQ(w.Warned(kNormalEmpty), c.made == 0 ? 1 : 0);
    }
}

namespace {

// A unit whose CharacterAI answers bDying and bConstruct.
Object* Unit(FxWorld& w, bool dying = false, bool construct = false) {
    // A plain scene object without CharacterAI. The answers are tied to this object, so units in
    // different conditions can be used in one test.
    Object* u = w.flow.AddSceneObject(w.level.NextId());
    w.flow.AnswerVariable("CharacterAI", "bDying", Arg::Boolean(dying), u);
    w.flow.AnswerVariable("CharacterAI", "bConstruct", Arg::Boolean(construct), u);
    return u;
}

}  // namespace

// Pool of 2, index 0 and slot 0 busy: slot 1 goes to the unit, whose
// nBerserkerFxIndex becomes 1, and the index wraps to 0. Release detaches,
// hides and stops the effect.
TEST(CharacterFxBerserker, FreeSlotAttachedAndReleased) {
    FxWorld w(false, {{"nCharacterBerserkerFxPoolSize", Arg::Number(2)}});
    const auto& pool = w.Made("RT_Char_BerserkerFX");
    ASSERT_EQ(pool.size(), 2u);
    Object* a = Unit(w);
    Object* b = Unit(w);
    // The first unit takes slot 0, which moves the index to 1.
    w.Send("onTriggerBerserkerFx", {Arg::ObjectRef(a), Arg::Number(1)});
    EXPECT_EQ(w.Var("nCharacterBerserkerFxPoolIndex"), "n:1");
    // Turned back to the busy slot 0, so the request below has to look further. Unlike the un-pop
    // pool, which refuses in this position, the berserker pool takes any free slot.
    w.Set("nCharacterBerserkerFxPoolIndex", Arg::Number(0));
    // Traced only from here, so the calls for the first unit are not in the list.
    w.flow.TraceSlots({Slot::object_setAIVariable, Slot::object_setParent, Slot::object_setVisible,
                       Slot::sfx_startAllParticleEmitters, Slot::sfx_stopAllParticleEmitters,
                       Slot::sfx_stopAllPolygonTrails, Slot::sfx_startAllPolygonTrails});
    w.Send("onTriggerBerserkerFx", {Arg::ObjectRef(b), Arg::Number(1)});
    const std::string e = w.O(pool[1]);
    const std::string trail = w.O(Child0(pool[1]));
    // The order is part of the check. The unit learns its slot before the effect is attached and
    // shown, and the trail is stopped before it is started, so it begins anew on the new unit.
    EXPECT_EQ(w.flow.TraceTexts("call "),
              (Texts{"call object.setAIVariable(" + w.O(b) + ", s:CharacterAI, s:nBerserkerFxIndex, n:1)",
                     "call object.setParent(" + e + ", " + w.O(b) + ", b:0)", "call object.setVisible(" + e + ", b:1)",
                     "call sfx.startAllParticleEmitters(" + e + ")", "call sfx.stopAllPolygonTrails(" + trail + ")",
                     "call sfx.startAllPolygonTrails(" + trail + ")"}));
    EXPECT_EQ(w.Items("tCharacterBerserkerFxActive"), (Texts{"b:1", "b:1"}));
    EXPECT_EQ(w.Var("nCharacterBerserkerFxPoolIndex"), "n:0");
    EXPECT_TRUE(Visible(pool[1]));

    // Both busy: refused.
    w.Send("onTriggerBerserkerFx", {Arg::ObjectRef(Unit(w)), Arg::Number(1)});
    // With both slots taken the search finds nothing and warns once.
    EXPECT_EQ(w.Warned("[CharacterFxManager] CharacterBerserkerFx pool is empty..."), 1);

    w.flow.ClearTrace();
    w.Send("onFinishBerserkerFx", {Arg::Number(1)});
    // The release undoes the attachment in the same order: detach, hide, stop. setAIVariable is
    // traced too and does not appear, so the unit's nBerserkerFxIndex is left as it was.
    EXPECT_EQ(w.flow.TraceTexts("call "),
              (Texts{"call object.setParent(" + e + ", nil, b:0)", "call object.setVisible(" + e + ", b:0)",
                     "call sfx.stopAllParticleEmitters(" + e + ")", "call sfx.stopAllPolygonTrails(" + trail + ")"}));
    EXPECT_EQ(w.Items("tCharacterBerserkerFxActive"), (Texts{"b:1", "b:0"}));
    EXPECT_FALSE(Visible(pool[1]));
}

// Dropped silently: a dying or building unit, a pool size of 0. Ignored:
// an index at or past the size. Refused with an error: nil, negatives,
// non-numbers (slot 0 stays busy).
TEST(CharacterFxBerserker, DroppedIgnoredAndRefused) {
    {
        FxWorld w(false, {{"nCharacterBerserkerFxPoolSize", Arg::Number(2)}});
        // Neither of these two units may take a slot or move the index; the healthy unit that
        // follows still gets slot 0.
        w.Send("onTriggerBerserkerFx", {Arg::ObjectRef(Unit(w, true)), Arg::Number(1)});
        w.Send("onTriggerBerserkerFx", {Arg::ObjectRef(Unit(w, false, true)), Arg::Number(1)});
        EXPECT_EQ(w.Items("tCharacterBerserkerFxActive"), (Texts{"b:0", "b:0"}));
        EXPECT_TRUE(w.level.Log(LogRecorder::kWarning).empty());
        w.Send("onTriggerBerserkerFx", {Arg::ObjectRef(Unit(w)), Arg::Number(1)});
        EXPECT_EQ(w.Items("tCharacterBerserkerFxActive"), (Texts{"b:1", "b:0"}));
        // The valid slots are 0 and 1, so 2 is the first index past the end; neither slot changes.
        w.Send("onFinishBerserkerFx", {Arg::Number(2)});
        w.level.ClearLog();
        // Five values sent to two handlers make the 10 errors counted below. The text "0" and
        // false must not be read as the number 0, because that would free the busy slot 0.
        for (const Arg& bad : {Arg::Nil(), Arg::Number(-1), Arg::Text("0"), Arg::Boolean(false), Arg::Number(NAN)}) {
            w.Send("onFinishBerserkerFx", {bad});
            w.Send("onFinishUnPopFx", {bad});
        }
        EXPECT_EQ(w.Items("tCharacterBerserkerFxActive"), (Texts{"b:1", "b:0"}));
        EXPECT_EQ(w.level.Log(LogRecorder::kError).size(), 10u);
    }
    {
        // A berserker pool of size 0 counts as switched off and stays silent, while an un-pop pool
        // of size 0 warns on a request.
        FxWorld w(false, {{"nCharacterBerserkerFxPoolSize", Arg::Number(0)}});
        w.Send("onTriggerBerserkerFx", {Arg::ObjectRef(Unit(w)), Arg::Number(1)});
        EXPECT_TRUE(w.level.Log(LogRecorder::kWarning).empty());
        EXPECT_TRUE(w.level.Log(LogRecorder::kError).empty());
    }
}

TEST(CharacterFxBerserker, DisplayUsedFx) {
    FxWorld w(false, {{"nCharacterBerserkerFxPoolSize", Arg::Number(2)}});
    w.Send("onTriggerBerserkerFx", {Arg::ObjectRef(Unit(w)), Arg::Number(1)});
    w.level.ClearLog();
    w.Send("onDisplayUsedFx");
    // One line per slot after the heading, counted from 0, with the busy flag as its value. Only
    // the first slot was taken.
    EXPECT_EQ(w.level.Log(LogRecorder::kMessage), (Texts{"BerserkerFx: ", "\t Fx 0: true", "\t Fx 1: false"}));
}

TEST(CharacterFxSweep, HandlersTakeHostileArguments) {
    // The effect models are needed here, since the second sweep runs the handlers of
    // CharacterUnPopFxAI on a real effect.
    FxWorld w(true);
    w.flow.SweepHandlers("CharacterFxManager", CharacterFxManager::GetHandlers(), w.level.factory);
    w.flow.Tick();
    Object* effect = w.Made("RT_Depop_Charac").at(0);
    w.flow.SweepHandlers("CharacterUnPopFxAI", CharacterUnPopFxAI::GetHandlers(), effect);
    // Runs longer than the 0.5 s of a normal cycle, so that a play started by the sweep also goes
    // through its later frames.
    w.flow.RunFor(1.0f);
}

// ---- the un-pop effect's play ----

namespace {

// The argument counts only the numbers in the traced text and starts at 0: in "(o7, n:0, n:0.4,
// ..." argument 1 is 0.4. stof stops at the comma after it. The text has to hold that many
// numbers.
float NumberIn(const std::string& text, size_t argument) {
    size_t at = 0;
    for (size_t i = 0; i <= argument; ++i) {
        at = text.find("n:", at) + 2;
    }
    return std::stof(text.substr(at));
}

}  // namespace

// nFrequency 2: particles at 0.3 s, RunningParticles at 0.5 s, the U
// offset from 0 to just under 1; Idle once emitter 0 is empty, hidden, the
// finish to the pool's handler.
TEST(UnPopFxPlay, OneCycleThenParticlesThenIdle) {
    for (const bool special : {false, true}) {
        FxWorld w(true);
        if (special) {
            // A pool of one, so the effect is slot 0 in both runs and the finish can be compared
            // with the same (n:0).
            w.Send("onCreateSpecUnPopFx", {Arg::Number(1)});
        }
        Object* effect = w.Made(special ? "RT_SpecialDepop_Charac_Low" : "RT_Depop_Charac").at(0);
        // The scrolling mesh lies two levels below the effect; hShape has to name it before any
        // play starts.
        Object* mesh = Child0(Child0(effect));
        EXPECT_FALSE(Visible(effect));
        EXPECT_EQ(w.flow.VarOf(effect, "CharacterUnPopFxAI", "hShape"), w.O(mesh));
        EXPECT_EQ(w.flow.VarOf(effect, "CharacterUnPopFxAI", "bIsSpecial"), special ? "b:1" : "b:0");
        w.flow.TraceSlots({Slot::sfx_startAllParticleEmitters, Slot::shape_setMeshSubsetMaterialEffectMap0UVOffset});
        // Set before the play: with no live particles the effect would leave RunningParticles at
        // once, and the loop below could miss that state.
        w.alive = 3;
        w.UnPop(1, special ? Arg::Boolean(true) : Arg::Nil());
        // The start is delivered at the next flush.
        w.flow.Tick();
        ASSERT_EQ(w.flow.StateOf(effect, "CharacterUnPopFxAI"), "Running");
        EXPECT_TRUE(Visible(effect));
        // Drops the "n:" in front of the number. Times are measured from the effect's own start
        // and not from the request, which was delivered later.
        const float start = std::stof(w.flow.VarOf(effect, "CharacterUnPopFxAI", "nStartTime").substr(2));
        float particlesAt = -1.0f;
        float endAt = -1.0f;
        // The limit of 60 frames ends the loop when the state never comes; endAt then stays at -1
        // and the checks below fail.
        for (int i = 0; i < 60 && endAt < 0.0f; ++i) {
            w.flow.Tick();
            const float t = w.flow.GetTotalTime() - start;
            if (particlesAt < 0.0f && !w.flow.TraceTexts("call sfx.startAllParticleEmitters(").empty()) {
                particlesAt = t;
            }
            if (w.flow.StateOf(effect, "CharacterUnPopFxAI") == "RunningParticles") {
                endAt = t;
            }
        }
        // Events can be seen only once per frame, so up to one frame late is accepted. The next
        // check rules out an early start.
        EXPECT_NEAR(particlesAt, 0.3f, FlowModelHost::kFrame + 1e-4f);
        EXPECT_GE(particlesAt, 0.3f - 1e-4f);
        EXPECT_NEAR(endAt, 0.5f, FlowModelHost::kFrame + 1e-4f);
        const Texts offsets = w.flow.TraceTexts("call shape.setMeshSubsetMaterialEffectMap0UVOffset(" + w.O(mesh));
        ASSERT_GE(offsets.size(), 20u);
        // Starts below 0 so that a first offset of 0 passes the strict comparison. From there each
        // offset has to grow and stay under 1, so the texture never jumps back within the cycle.
        float last = -1.0f;
        for (const std::string& line : offsets) {
            const float u = NumberIn(line, 1);
            EXPECT_GT(u, last) << line;
            EXPECT_LT(u, 1.0f) << line;
            EXPECT_EQ(NumberIn(line, 0), 0.0f);
            last = u;
        }
        // Together with the last value this shows that the scroll covers the whole cycle and not
        // only a part of it.
        EXPECT_LT(NumberIn(offsets.front(), 1), 0.05f);
        EXPECT_GT(last, 0.9f);
        // Live particles hold the slot.
        w.flow.RunFor(0.5f);
        EXPECT_EQ(w.flow.StateOf(effect, "CharacterUnPopFxAI"), "RunningParticles");
        EXPECT_EQ(w.Items(special ? "tSpecialUnPopFxActive" : "tCharacterUnPopFxActive").at(0), "b:1");
        w.alive = 0;
        // Cleared so that the comparison below finds the finish exactly once, sent after the
        // particles ran out.
        w.flow.ClearTrace();
        // One frame for the effect to see the empty emitter, one more for its finish to reach the
        // manager and free the slot.
        w.flow.Tick();
        w.flow.Tick();
        EXPECT_EQ(w.flow.StateOf(effect, "CharacterUnPopFxAI"), "Idle");
        EXPECT_FALSE(Visible(effect));
        const std::string finish = special ? "onFinishSpecialUnPopFx" : "onFinishUnPopFx";
        EXPECT_EQ(w.flow.TraceTexts("send " + w.O(w.level.factory)),
                  (Texts{"send " + w.O(w.level.factory) + " CharacterFxManager." + finish + "(n:0)"}));
        EXPECT_EQ(w.Items(special ? "tSpecialUnPopFxActive" : "tCharacterUnPopFxActive").at(0), "b:0");
    }
}

// An nFrequency that is not a positive finite number ends the play at
// once with an error, without scrolling.
TEST(UnPopFxPlay, BadFrequencyEndsAtOnce) {
    // Infinity is positive but not finite, and NaN fails any comparison, so both belong with 0 and
    // the negative value.
    for (const float frequency : {0.0f, -2.0f, NAN, INFINITY}) {
        FxWorld w(true);
        Object* effect = w.Made("RT_Depop_Charac").at(0);
        // The frequency is changed after the world has started, so it has to be looked at when a
        // play begins.
        w.flow.SetVarOf(effect, "CharacterUnPopFxAI", "nFrequency", Arg::Number(frequency));
        w.flow.TraceSlots({Slot::shape_setMeshSubsetMaterialEffectMap0UVOffset});
        w.UnPop(1);
        // Four frames are far less than a normal cycle of 0.5 s, so an effect that is idle here
        // cannot have played it out. The slot must be free again too, or the pool would stop at
        // this position.
        for (int i = 0; i < 4; ++i) {
            w.flow.Tick();
        }
        EXPECT_EQ(w.flow.StateOf(effect, "CharacterUnPopFxAI"), "Idle") << frequency;
        EXPECT_TRUE(w.flow.TraceTexts("call shape.").empty()) << frequency;
        EXPECT_EQ(w.Items("tCharacterUnPopFxActive").at(0), "b:0") << frequency;
        EXPECT_FALSE(w.level.Log(LogRecorder::kError).empty()) << frequency;
    }
}

// An effect object without emitters reads no live particle from the
// engine, so its play ends with the cycle.
TEST(UnPopFxPlay, WithoutEmittersTheCycleEndsThePlay) {
    FxWorld w(true);
    // Replaces the world's answer with the engine's own one, so that the count comes from an
    // object that really has no emitters.
    w.flow.OverrideSlot(
        Slot::sfx_getParticleEmitterAliveParticleCountAt, [&w](i32 count, const Value* arguments, Value* results) {
            return w.flow.CallOriginal(Slot::sfx_getParticleEmitterAliveParticleCountAt, count, arguments, results);
        });
    Object* effect = w.Made("RT_Depop_Charac").at(0);
    w.UnPop(1);
    // Short of the 0.5 s cycle, so still running; the further 0.15 s goes past its end, and with
    // no particles to wait for the effect is idle.
    w.flow.RunFor(0.45f);
    EXPECT_EQ(w.flow.StateOf(effect, "CharacterUnPopFxAI"), "Running");
    w.flow.RunFor(0.15f);
    EXPECT_EQ(w.flow.StateOf(effect, "CharacterUnPopFxAI"), "Idle");
    EXPECT_EQ(w.Items("tCharacterUnPopFxActive").at(0), "b:0");
}

// ---- the game's restart ----

namespace {

// Whether the effect still shows: shown, its emitters last started (not
// stopped) in the calls traced so far.
bool StillPlays(FxWorld& w, Object* effect) {
    const std::string e = w.O(effect);
    // The trace is read in order, so the last start or stop decides. Both slots have to be traced
    // before the play, and after a cleared trace the answer is true only if the emitters are
    // started again.
    bool lit = false;
    for (const std::string& line : w.flow.TraceTexts("call sfx.")) {
        if (line == "call sfx.startAllParticleEmitters(" + e + ")") {
            lit = true;
        } else if (line == "call sfx.stopAllParticleEmitters(" + e + ")") {
            lit = false;
        }
    }
    return lit && Visible(effect);
}

}  // namespace

// The game's restart ends the units' effects still playing: an un-pop
// effect in its cycle or its last particles (its slot handed back once, so
// the new game's first un-pop plays), and a berserker effect on a unit that
// leaves the field only after the reset. The special pool is destroyed as
// before.
TEST(CharacterFxPools, RestartPutsOutTheFiresOfUnPopAndBerserkerEffects) {
    struct Case {
        const char* moment;
        float played;  // seconds of the un-pop's play before the reset; < 0: none
        bool berserker;
    };
    // The times sit on both sides of the two steps of a cycle: 0.2 s is before the particles start
    // at 0.3 s, 0.4 s after them but before the end at 0.5 s, and 0.7 s in the last particles.
    const Case cases[] = {
        {"nothing playing", -1.0f, false},
        {"un-pop in its cycle, particles started", 0.4f, false},
        {"un-pop in its last particles", 0.7f, false},
        {"berserker on a unit", -1.0f, true},
        {"both", 0.2f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        FxWorld w(true, {{"nCharacterBerserkerFxPoolSize", Arg::Number(2)}});
        // Traced before anything plays, as StillPlays() needs to see the start.
        w.flow.TraceSlots(
            {Slot::sfx_startAllParticleEmitters, Slot::sfx_stopAllParticleEmitters, Slot::sfx_stopAllPolygonTrails});
        Object* unPop = w.Made("RT_Depop_Charac").at(0);
        Object* berserker = w.Made("RT_Char_BerserkerFX").at(0);
        Object* unit = Unit(w);
        if (c.berserker) {
            w.Send("onTriggerBerserkerFx", {Arg::ObjectRef(unit), Arg::Number(1)});
            ASSERT_TRUE(StillPlays(w, berserker));
            ASSERT_EQ(w.Items("tCharacterBerserkerFxActive"), (Texts{"b:1", "b:0"}));
        }
        if (c.played >= 0.0f) {
            // Keeps the effect in RunningParticles for the case of 0.7 s; without live particles
            // it would have finished before the reset.
            w.alive = 3;
            w.UnPop(1);
            w.flow.RunFor(c.played);
            ASSERT_EQ(w.flow.StateOf(unPop, "CharacterUnPopFxAI"), c.played < 0.5f ? "Running" : "RunningParticles");
            ASSERT_TRUE(Visible(unPop));
        }

        // From here the trace holds only what the reset causes, so the counts below are exact.
        w.flow.ClearTrace();
        w.Send("onReset");
        // A second frame for the effect's finish to come back to the manager and free the slot.
        w.flow.Tick();
        EXPECT_FALSE(Visible(unPop));
        EXPECT_FALSE(Visible(berserker));
        EXPECT_EQ(w.flow.StateOf(unPop, "CharacterUnPopFxAI"), "Idle");
        EXPECT_EQ(w.Items("tCharacterUnPopFxActive"), (Texts{"b:0", "b:0", "b:0"}));
        EXPECT_EQ(w.Items("tCharacterBerserkerFxActive"), (Texts{"b:0", "b:0"}));
        const std::string factory = w.O(w.level.factory);
        // One finish for an effect that was playing and none for an idle one. A second finish
        // arriving late could free a slot that the new game has already taken.
        EXPECT_EQ(w.flow.TraceTexts("send " + factory + " CharacterFxManager.onFinishUnPopFx").size(),
                  c.played >= 0.0f ? 1u : 0u);
        // The reset stops a berserker effect in use exactly once, particles and trail, and leaves
        // an unused one alone.
        if (c.berserker) {
            EXPECT_EQ(w.flow.TraceTexts("call sfx.stopAllParticleEmitters(" + w.O(berserker) + ")").size(), 1u);
            EXPECT_EQ(w.flow.TraceTexts("call sfx.stopAllPolygonTrails(" + w.O(Child0(berserker)) + ")").size(), 1u);
        } else {
            EXPECT_TRUE(w.flow.TraceTexts("call sfx.stopAllParticleEmitters(" + w.O(berserker) + ")").empty());
        }

        // Nothing comes back, and the new game's un-pops play in turn.
        w.alive = 0;
        // Longer than a whole cycle, so a play that had survived the reset would show itself.
        w.flow.RunFor(1.0f);
        EXPECT_FALSE(StillPlays(w, unPop));
        EXPECT_FALSE(Visible(unPop));
        w.UnPop(2);
        w.flow.Tick();
        EXPECT_EQ(w.Warned(kNormalEmpty), 0);
        // The reset frees the slots but does not turn the index back: after one play the next
        // request goes to slot 1, otherwise to slot 0.
        EXPECT_TRUE(Visible(w.Made("RT_Depop_Charac").at(c.played >= 0.0f ? 1 : 0)));
    }
}
