// HUDInGame in play, powers: the slots' look as powers and arcanes become
// usable or not, the active arcane's tablet backgrounds, the press pulse,
// the start handler, the per-frame refresh queue and the full-mana
// highlight, on the tree its own binders name.

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "InGameHUDHost.h"
#include "scripts/GameEnums.h"

using namespace ingame_test;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;

namespace {

// Tables holding one component per power. The index is (player - 1) * 6 + slot * 3 + power within
// the slot, all but the player counted from 0, so player 2's second power is at 7. Every third
// entry, 2, 5, 8 and 11, is an ultimate.
const char* const kButtonParts[] = {
    "tLoadFillerComponentsOn",  "tLoadFillerComponentsOff",  "tComponentOnPower",          "tComponentOffPower",
    "tPowerCooldownComponents", "tPowerArmatureUpComponent", "tPowerArmatureDownComponent"};
const char* const kCurseParts[] = {"tCursedPowerIcon", "tCursedManaComponents"};

// The icon and mana tables hold one tag per power, but the effect table holds two, so 12 per
// player. For k = 4 the effects are entries 8 and 9; for k = 7, player 2's second power, they are
// 12 + 2 = 14 and 15.
std::vector<std::string> CurseTags(BoundHUDHost& h, int k) {
    const int p0 = k / 6;
    const int n = k % 6;
    return {h.TagAt("tCursedPowerIcon", k), h.TagAt("tCursedManaComponents", k),
            h.TagAt("tCursedEffectComponents", p0 * 12 + n * 2),
            h.TagAt("tCursedEffectComponents", p0 * 12 + n * 2 + 1)};
}

}  // namespace

TEST(HUDInGamePowersSlots, TreeIsBoundForEveryPower) {
    BoundHUDHost h;
    for (int k = 0; k < 6; ++k) {
        for (const char* part : kButtonParts) {
            // Ultimates have no cooldown gauge.
            if (k % 3 != 2 || std::string(part) != "tPowerCooldownComponents") {
                EXPECT_TRUE(h.Exists(h.TagAt(part, k))) << part << " " << k;
            }
        }
    }
    // Pins the index order against a real tag: 4 is slot 1, power 1 counted from 0, which the tree
    // names A2P2 counting from 1.
    EXPECT_EQ(h.TagAt("tComponentOffPower", 4), "Powers.InGamePowers_ContainerPct_A2P2Off");
}

// One row per handler call: what it is given and the state it leaves.
TEST(HUDInGamePowersSlots, HandlerCallsAndTheHUDTheyLeave) {
    // The options build a fresh host for the row, and run does both the calls and the checks, so a
    // row can look at the HUD between two calls.
    struct Case {
        const char* name;
        BoundOptions options;
        std::function<void(BoundHUDHost&)> run;
    };
    const std::vector<Case> cases = {
        {"disable power 4, both arcanes usable",
         {},
         [](BoundHUDHost& h) {
             const std::string up = h.TagAt("tPowerArmatureUpComponent", 4);
             h.SetVisible(up, false);
             // Hidden and 99 are marker values: they are read back at the end of the row, where
             // any write by the handler would have replaced them.
             h.SetOpacity(up, 99.0f);
             // The player counts from 1 but the power from 0, across both slots: 4 is the middle
             // power of slot 1.
             h.Send("onEnablePower", {Arg::Number(1), Arg::Number(4), Arg::Boolean(false)});
             for (const char* part : {"tLoadFillerComponentsOn", "tLoadFillerComponentsOff", "tComponentOnPower",
                                      "tPowerCooldownComponents"}) {
                 EXPECT_FALSE(h.Visible(h.TagAt(part, 4))) << part;
             }
             const std::string off = h.TagAt("tComponentOffPower", 4);
             const std::string down = h.TagAt("tPowerArmatureDownComponent", 4);
             // A disabled power is not blank: its "off" component stays visible, dimmed to 180,
             // and the lower frame is dimmed to 170. Enabling it again below has to bring both
             // back to 255.
             EXPECT_TRUE(h.Visible(off));
             EXPECT_EQ(h.Opacity(off), 180.0f);
             EXPECT_EQ(h.Angles(off), (std::vector<float>{90.0f, -270.0f}));
             EXPECT_EQ(h.Opacity(down), 170.0f);
             for (const std::string& curse : CurseTags(h, 4)) {
                 EXPECT_FALSE(h.Visible(curse)) << curse;
             }
             EXPECT_EQ(h.At("tPowersAvailable", 4), "b:0");
             // Power 3 of the same slot is left alone.
             EXPECT_TRUE(h.Visible(h.TagAt("tComponentOnPower", 3)));

             h.Send("onEnablePower", {Arg::Number(1), Arg::Number(4), Arg::Boolean(true)});
             EXPECT_TRUE(h.Visible(h.TagAt("tComponentOnPower", 4)));
             EXPECT_EQ(h.Opacity(off), 255.0f);
             EXPECT_EQ(h.Opacity(down), 255.0f);
             EXPECT_EQ(h.At("tPowersAvailable", 4), "b:1");
             // The upper frame is never touched.
             EXPECT_FALSE(h.Visible(up));
             EXPECT_EQ(h.Opacity(up), 99.0f);
         }},
        {"enable a power of an unusable arcane",
         {kVersus, 2, false},
         [](BoundHUDHost& h) {
             // Player 2's first slot is at (2 - 1) * 2 + 0 = 2 in the arcane table, and its second
             // power at 6 + 1 = 7 in the power table.
             h.SetAt("tArcaneAvailable", 2, B(false));
             h.SetAt("tPowersAvailable", 7, B(false));
             for (const char* part : kButtonParts) {
                 // Hiding every part beforehand makes a single component shown by mistake visible
                 // to the check.
                 h.SetVisible(h.TagAt(part, 7), false);
             }
             const std::string off = h.TagAt("tComponentOffPower", 7);
             h.SetOpacity(off, 180.0f);
             h.Send("onEnablePower", {Arg::Number(2), Arg::Number(1), Arg::Boolean(true)});
             for (const char* part : kButtonParts) {
                 EXPECT_FALSE(h.Visible(h.TagAt(part, 7))) << part;
             }
             EXPECT_EQ(h.Opacity(off), 180.0f);
             // The request is dropped whole: the power is not even noted as available for when the
             // arcane becomes usable again.
             EXPECT_EQ(h.At("tPowersAvailable", 7), "b:0");
         }},
        {"disable and enable arcane slot 1",
         {},
         [](BoundHUDHost& h) {
             // A feedback model has to be present for the event to be sent;
             // NoFeedbackModelMeansNoFeedbackEvent covers the other case.
             h.Feedback(1, "HUDPadFeedbackAI");
             const std::string off = h.TagAt("tComponentOffPower", 3);
             // Values set by hand that must outlast both calls: the arcane handler switches
             // visibility only, whereas onEnablePower also writes opacity and angles.
             h.SetOpacity(off, 180.0f);
             h.SetAngles(off, 90.0f, 10.0f);
             h.Send("onEnableArcane", {Arg::Number(1), Arg::Number(1), Arg::Boolean(false)});
             // Slot 1 owns powers 3 to 5. Power 0, in the other slot, is checked afterwards to be
             // untouched.
             for (int k = 3; k < 6; ++k) {
                 for (const char* part : kButtonParts) {
                     EXPECT_FALSE(h.Visible(h.TagAt(part, k))) << part << " " << k;
                 }
             }
             EXPECT_FALSE(h.Visible(h.TagAt("tUltiPreloadComponent", 1)));
             EXPECT_FALSE(h.Visible(h.TagAt("tUltiReadyComponents", 1)));
             EXPECT_TRUE(h.Visible(h.TagAt("tComponentOnPower", 0)));
             EXPECT_EQ(h.At("tArcaneAvailable", 1), "b:0");
             EXPECT_EQ(h.Lines("HUDPadFeedbackAI."), (Texts{"send u0 HUDPadFeedbackAI.onEnableArcane()"}));

             h.Send("onEnableArcane", {Arg::Number(1), Arg::Number(1), Arg::Boolean(true)});
             // Only the two ordinary powers are checked part by part. The ultimate, 5, has no
             // cooldown gauge, and its return is checked through tUltiReadyComponents, which has
             // one entry per slot.
             for (int k = 3; k < 5; ++k) {
                 for (const char* part : kButtonParts) {
                     EXPECT_TRUE(h.Visible(h.TagAt(part, k))) << part << " " << k;
                 }
                 for (const std::string& curse : CurseTags(h, k)) {
                     EXPECT_FALSE(h.Visible(curse)) << curse;
                 }
             }
             EXPECT_TRUE(h.Visible(h.TagAt("tUltiReadyComponents", 1)));
             // Opacities and angles are kept.
             EXPECT_EQ(h.Opacity(off), 180.0f);
             EXPECT_EQ(h.Angles(off), (std::vector<float>{90.0f, 10.0f}));
         }},
        {"change to arcane slot 1 in tablet mode",
         {1.0f, 1, true},
         [](BoundHUDHost& h) {
             h.Feedback(1, "HUDPSMoveFeedbackAI");
             h.SetAt("tUltiReady", 1, B(true));
             h.Send("onChangePower", {Arg::Number(1), Arg::Number(1), Arg::Text("Fire")});
             EXPECT_EQ(h.At("tCurrentActiveArcane", 0), "n:1");
             // Each slot has two backgrounds: the idle one at slot * 2 and the selected one at
             // slot * 2 + 1. With slot 1 active, entries 0 and 3 are shown, and 1 and 2 are
             // hidden.
             EXPECT_FALSE(h.Visible(h.TagAt("tArcaneBackgroundCompName", 0 * 2 + 1)));
             EXPECT_TRUE(h.Visible(h.TagAt("tArcaneBackgroundCompName", 0 * 2)));
             EXPECT_TRUE(h.Visible(h.TagAt("tArcaneBackgroundCompName", 1 * 2 + 1)));
             EXPECT_FALSE(h.Visible(h.TagAt("tArcaneBackgroundCompName", 1 * 2)));
             EXPECT_EQ(h.Lines("HUDPSMoveFeedbackAI."),
                       (Texts{"send u0 HUDPSMoveFeedbackAI.onChangeArcane(n:1, n:1, b:1)"}));

             // Slot 0, not the active one, disabled then enabled: its idle
             // background follows, its selected one stays hidden.
             h.Send("onEnableArcane", {Arg::Number(1), Arg::Number(0), Arg::Boolean(false)});
             EXPECT_FALSE(h.Visible(h.TagAt("tArcaneBackgroundCompName", 0)));
             EXPECT_FALSE(h.Visible(h.TagAt("tArcaneBackgroundCompName", 1)));
             h.Send("onEnableArcane", {Arg::Number(1), Arg::Number(0), Arg::Boolean(true)});
             EXPECT_TRUE(h.Visible(h.TagAt("tArcaneBackgroundCompName", 0)));
             EXPECT_FALSE(h.Visible(h.TagAt("tArcaneBackgroundCompName", 1)));

             // An unusable slot's background stays hidden.
             h.SetAt("tArcaneAvailable", 0, B(false));
             h.Send("onChangePower", {Arg::Number(1), Arg::Number(1), Arg::Text("Fire")});
             EXPECT_FALSE(h.Visible(h.TagAt("tArcaneBackgroundCompName", 0)));
             EXPECT_FALSE(h.Visible(h.TagAt("tArcaneBackgroundCompName", 1)));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new host for each row, since the rows leave flags, opacities and visibility changed.
        BoundHUDHost h(c.options);
        c.run(h);
    }
}

TEST(HUDInGamePowersSlots, NoFeedbackModelMeansNoFeedbackEvent) {
    BoundHUDHost h;
    h.Send("onEnableArcane", {Arg::Number(1), Arg::Number(0), Arg::Boolean(true)});
    h.Send("onChangePower", {Arg::Number(1), Arg::Number(0), Arg::Text("Fire")});
    // The filter matches part of a line, so an event to either kind of feedback model would be
    // caught.
    EXPECT_EQ(h.Lines("Feedback"), Texts{});
}

TEST(HUDInGamePowersSlots, MissingTableEntriesReadNil) {
    BoundHUDHost h({1.0f, 1, true});
    // No active-arcane entries: the write is ignored, the refresh still
    // runs.
    h.As([](HUDInGame& m) { OVXX::table.empty(m.GetVariable(S("tCurrentActiveArcane"))); });
    // Entry 3 is the selected background of slot 1. Hidden here, it can only come back through the
    // refresh, which therefore works from the slot passed in and not from the table that was
    // emptied.
    h.SetVisible(h.TagAt("tArcaneBackgroundCompName", 3), false);
    h.Send("onChangePower", {Arg::Number(1), Arg::Number(1), Arg::Text("Fire")});
    // The write must not grow the table: it still has no entries afterwards.
    EXPECT_EQ(h.flow.Var(kHUDInGame, "tCurrentActiveArcane"), "t:0");
    EXPECT_TRUE(h.Visible(h.TagAt("tArcaneBackgroundCompName", 3)));
    // Hostile player and power numbers change nothing.
    for (const Arg& bad : {Arg::Number(NAN), Arg::Number(-1), Arg::Number(3), Arg::Text("1")}) {
        h.Send("onEnablePower", {bad, Arg::Number(4), Arg::Boolean(false)});
        h.Send("onEnableArcane", {bad, Arg::Number(0), Arg::Boolean(false)});
    }
    // 6 is one past the last power of a player. Unchecked, it would index the first power of a
    // second player.
    for (const Arg& bad : {Arg::Number(NAN), Arg::Number(-1), Arg::Number(6), Arg::Text("1")}) {
        h.Send("onEnablePower", {Arg::Number(1), bad, Arg::Boolean(false)});
    }
    for (int k = 0; k < 6; ++k) {
        EXPECT_TRUE(h.Visible(h.TagAt("tComponentOnPower", k))) << k;
        EXPECT_EQ(h.At("tPowersAvailable", k), "b:1");
    }
    EXPECT_EQ(h.At("tArcaneAvailable", 0), "b:1");
}

TEST(HUDInGamePowersClick, PulsesOfAPress) {
    BoundHUDHost h;
    // Powers 2 and 5 are the ultimates of the two slots; a press on them pulses nothing, whichever
    // value the last argument has.
    h.Send("onPowerClicked", {Arg::Number(1), Arg::Number(2), Arg::Boolean(false)});
    h.Send("onPowerClicked", {Arg::Number(1), Arg::Number(5), Arg::Boolean(true)});
    EXPECT_EQ(h.Lines("HUDAnimationFactory."), Texts{});

    // Builds the expected lines for power 1. Each part is stopped before its new pulse is
    // launched, so a quick second press restarts the animation instead of adding one on top.
    const auto pairs = [&](const std::vector<const char*>& parts, const char* d, const char* t) {
        Texts lines;
        for (const char* part : parts) {
            const std::string tag = h.TagAt(part, 1);
            lines.push_back("send u0 HUDAnimationFactory.onStopHUDAnimation(s:" + tag + ")");
            lines.push_back("send u0 HUDAnimationFactory.onLaunchHUDAnimationScale(s:" + tag + ", nil, n:" + d +
                            ", n:" + t + ", n:0, nil, b:1, n:1, b:1)");
        }
        return lines;
    };
    h.Send("onPowerClicked", {Arg::Number(1), Arg::Number(1), Arg::Boolean(false)});
    // The lists are compared in order, so the order of the parts matters as well as the set. With
    // true, tLoadFillerComponentsOff joins at the front and both numbers change, from 0.15 and 0.6
    // to 0.3 and 6.
    EXPECT_EQ(h.Lines("HUDAnimationFactory."), pairs({"tComponentOnPower", "tComponentOffPower",
                                                      "tPowerArmatureUpComponent", "tPowerCooldownComponents"},
                                                     "0.15", "0.6"));
    h.flow.ClearTrace();
    h.Send("onPowerClicked", {Arg::Number(1), Arg::Number(1), Arg::Boolean(true)});
    EXPECT_EQ(h.Lines("HUDAnimationFactory."),
              pairs({"tLoadFillerComponentsOff", "tComponentOnPower", "tComponentOffPower", "tPowerArmatureUpComponent",
                     "tPowerCooldownComponents"},
                    "0.3", "6"));
}

TEST(HUDInGamePowersStart, FirstStartBeginsTheHighlightChainOnce) {
    BoundHUDHost h({1.0f, 1, true});
    h.flow.SetVar(kHUDInGame, "bFirstStart", Arg::Boolean(true));
    // Makes power 0 due for a highlight from the first check on: its ratio is 3, and a stamp of
    // -10 lies more than 1.5 s back for any clock at zero or later.
    h.SetAt("tPowerRatio", 0, N(3.0f));
    h.SetAt("tPowerLastHighLightMana", 0, N(-10.0f));
    // Slot 0 unusable: its selected background is hidden by the refresh.
    h.SetAt("tArcaneAvailable", 0, B(false));
    // The handler is sent nil as its argument, and the start still runs in full.
    h.Send("onStart", {Arg::Nil()});
    EXPECT_EQ(h.flow.Var(kHUDInGame, "bFirstStart"), "b:0");
    EXPECT_FALSE(h.Visible(h.TagAt("tArcaneBackgroundCompName", 1)));
    EXPECT_TRUE(h.Visible(h.TagAt("tArcaneBackgroundCompName", 2)));
    h.flow.Tick();
    EXPECT_EQ(h.flow.State(kHUDInGame), "running");

    // A second start begins no second chain: one check every 2 s.
    h.Send("onStart", {Arg::Nil()});
    // Each check yields one line, as only power 0 is due. Nothing may appear before 2 s, and one
    // line, not two, just after it: a second chain from the second start would double the count.
    h.flow.RunFor(1.9f);
    EXPECT_EQ(h.Lines("onLaunchHUDAnimationSinusoidalFade"), Texts{});
    h.flow.RunFor(0.2f);
    EXPECT_EQ(h.Lines("onLaunchHUDAnimationSinusoidalFade").size(), 1u);
    h.flow.RunFor(2.0f);
    EXPECT_EQ(h.Lines("onLaunchHUDAnimationSinusoidalFade").size(), 2u);
}

namespace {

// Two power managers whose mana-changed flags and mana the test sets (kept
// in spare tables of the model, as the managers would hold them), the
// costs 20, 50, 100 for every power and the game clock answered.
class RefreshHost {
public:
    // Two players need the versus mode. All overrides capture this, so a RefreshHost has to stay
    // in place and is built directly as a local in each test.
    explicit RefreshHost(int players) : h({players > 1 ? kVersus : 1.0f, players, false}) {
        h.As([&](HUDInGame& m) {
            // The managers stand in as the numbers 100 and 101: only the
            // answered variable reads see them.
            const Value list = m.GetVariable(S("tPowerManagers"));
            for (int p = 0; p < players; ++p) {
                OVXX::table.setAt(list, N(float(p)), N(100.0f + float(p)));
            }
            const Value costs = m.GetVariable(S("tPowersManaCost"));
            // Three costs per power and six powers make 18 entries per player. Power k owns
            // entries 3k to 3k + 2, so power 4 reads 20, 50 and 100 from entries 12 to 14.
            for (int i = 0; i < players * 18; ++i) {
                OVXX::table.setAt(costs, N(float(i)), N(i % 3 == 0 ? 20.0f : i % 3 == 1 ? 50.0f : 100.0f));
            }
        });
        // Both players start with no power flagged, so a test sees only the flags it sets itself.
        Flags(0, std::vector<bool>(6, false));
        Flags(1, std::vector<bool>(6, false));
        // Replaces the slot entirely: a read from any other model gives nil. The first argument
        // tells the managers apart, 101 being player 2's, and every variable but
        // tPowersManaHasUpdated is answered with the mana table.
        h.flow.OverrideSlot(Slot::object_getAIVariable, [this](i32 count, const Value* a, Value* r) {
            r[0] = OVXX::kNil;
            if (count == 3 && a[1] == "PowerManagerAI") {
                const int p = a[0] == 101.0f ? 1 : 0;
                const char* store = a[2] == "tPowersManaHasUpdated" ? (p == 0 ? "tColorWhite" : "tColorPurple")
                                                                    : (p == 0 ? "tColorRed" : "tColorGreen");
                r[0] = OVXX::user.getAIVariable(h.User(), S(kHUDInGame), S(store));
            }
            return 1;
        });
        // Returning 0 means the function hands back no result at all, which differs from a result
        // of false. The HUD has to treat both as not being in game.
        h.flow.OverridePackage("korvaGame", "isInGame", [this](i32, const Value*, Value* r) {
            if (!inGameBound) {
                return 0;
            }
            r[0] = B(inGame);
            return 1;
        });
        // 60 mana covers the costs of 20 and 50 but not that of 100, for every power of both
        // players.
        std::vector<Value> mana(6, N(60.0f));
        Store("tColorRed", mana);
        Store("tColorGreen", mana);
    }
    // Refills the existing table instead of putting a new one in its place; the managers' reads
    // look it up by name, so the next one sees the new values.
    void Store(const char* name, const std::vector<Value>& items) {
        h.As([&](HUDInGame& m) {
            const Value t = m.GetVariable(S(name));
            OVXX::table.empty(t);
            for (const Value& item : items) {
                OVXX::table.add(t, item);
            }
        });
    }
    // p0 counts players from 0. The choice of tables must match the one in the
    // object_getAIVariable override, or the flags would reach the wrong manager.
    void Flags(int p0, const std::vector<bool>& flags) {
        std::vector<Value> items;
        for (bool flag : flags) {
            items.push_back(B(flag));
        }
        Store(p0 == 0 ? "tColorWhite" : "tColorPurple", items);
    }
    // The tick is already a frame in play: flags set before Start() are queued by it. The trace is
    // cleared last, so pulses from that frame do not count in the next Refreshed().
    void Start() {
        h.Send("onStart", {Arg::Nil()});
        h.flow.Tick();
        h.flow.ClearTrace();
    }
    // Lists the queue from front to back, the order in which powers will be refreshed, each as a
    // described number such as "n:3".
    Texts Queue() {
        Texts items;
        h.As([&](HUDInGame& m) {
            const Value t = m.GetVariable(S("tPowersNeedToBeUpdated"));
            const int n = static_cast<int>(OVXX::table.getSize(t).ToNumber());
            for (int i = 0; i < n; ++i) {
                items.push_back(InGameHost::Describe(OVXX::table.getAt(t, N(float(i)))));
            }
        });
        return items;
    }
    // The fillers pulsed by the refreshes of one frame, by power index.
    std::vector<int> Refreshed() {
        // A refreshed power is recognised by the fade of its filler, so ultimates, which send
        // none, do not show up here. The full-mana highlight sends the same event every 2 s, so
        // this suits tests of a few frames only.
        std::vector<int> ks;
        for (const std::string& line : h.Lines("onLaunchHUDAnimationSinusoidalFade")) {
            for (int k = 0; k < 12; ++k) {
                // The bracket in front and the comma behind make the whole tag match, so one tag
                // that begins another cannot be mistaken for it.
                if (line.find("(s:" + h.TagAt("tLoadFillerComponentsOn", k) + ",") != std::string::npos) {
                    ks.push_back(k);
                }
            }
        }
        // Clearing the trace makes each call report only what happened since the previous one.
        h.flow.ClearTrace();
        return ks;
    }

    BoundHUDHost h;
    bool inGame = true;
    bool inGameBound = true;
};

}  // namespace

TEST(HUDInGamePowersRefresh, FlaggedPowersAreRefreshedWithinTheFrameBudget) {
    RefreshHost r(2);
    r.h.flow.SetVar(kHUDInGame, "nMaxPowerUpdatePerFrame", Arg::Number(2));
    // Usable ultimates enter the queue in every frame, flagged or not, and would use up the budget
    // of two and upset the expected lists.
    for (int k : {2, 5, 8, 11}) {
        r.h.SetAt("tPowersAvailable", k, B(false));  // no ultimates here
    }
    r.Start();
    r.Flags(0, {true, true, false, true, false, false});
    // Player 2's flags 0 and 4 stand for powers 6 and 10. With player 1's 0, 1 and 3 the queue is
    // 0, 1, 3, 6, 10; the budget of 2 takes the first two and leaves the other three.
    r.Flags(1, {true, false, false, false, true, false});
    r.h.flow.Tick();
    EXPECT_EQ(r.Refreshed(), (std::vector<int>{0, 1}));
    EXPECT_EQ(r.Queue(), (Texts{"n:3", "n:6", "n:10"}));
    // Power 3 flagged again while queued: it is not queued twice.
    r.Flags(0, {false, false, false, true, false, false});
    r.Flags(1, std::vector<bool>(6, false));
    r.h.flow.Tick();
    EXPECT_EQ(r.Refreshed(), (std::vector<int>{3, 6}));
    // A second entry for power 3 would have been left here behind 10, as the frame takes only two
    // from the front.
    EXPECT_EQ(r.Queue(), (Texts{"n:10"}));
    // Cleared by hand so that power 3 cannot be queued again. The last frame then has one power
    // for a budget of two and must leave the queue empty.
    r.Flags(0, std::vector<bool>(6, false));
    r.h.flow.Tick();
    EXPECT_EQ(r.Refreshed(), (std::vector<int>{10}));
    EXPECT_EQ(r.Queue(), Texts{});
}

// With the pack's budget, the HUD's first frame in play already shows
// every power of the player as its mana gives it: the powers the managers
// flag at the start are all refreshed in the first frame (their fillers
// pulse; the two ultimates, queued every frame, are refreshed with them),
// none left for the next.
TEST(HUDInGamePowersRefresh, TheFirstFrameShowsEveryPowerOfThePlayer) {
    RefreshHost r(1);
    r.Flags(0, std::vector<bool>(6, true));
    r.h.flow.ClearTrace();
    r.h.Send("onStart", {Arg::Nil()});
    std::vector<int> refreshed;
    // Looks for the first frame that refreshes anything, allowing up to three ticks for the start
    // to take effect. Everything expected must come from that one frame, so a budget that split
    // the powers over two frames fails the test.
    for (int frame = 0; frame < 3 && refreshed.empty(); ++frame) {
        r.h.flow.Tick();
        refreshed = r.Refreshed();
    }
    // The order within the frame is not part of this check, only which powers were refreshed.
    std::sort(refreshed.begin(), refreshed.end());
    EXPECT_EQ(refreshed, (std::vector<int>{0, 1, 3, 4}));
    EXPECT_EQ(r.Queue(), Texts{});
}

TEST(HUDInGamePowersRefresh, UltimatesAlwaysUnusableNeverOutOfGameNothing) {
    RefreshHost r(1);
    // With a budget of 0 nothing is taken out, so the queue can be read exactly as the frame
    // filled it.
    r.h.flow.SetVar(kHUDInGame, "nMaxPowerUpdatePerFrame", Arg::Number(0));
    r.Flags(0, {true, true, true, true, true, true});
    r.h.SetAt("tPowersAvailable", 1, B(false));
    // Slot 1 covers powers 3 to 5, so its ultimate stays out as well: an ultimate is queued every
    // frame only while its slot is usable.
    r.h.SetAt("tArcaneAvailable", 1, B(false));
    r.Start();
    // Power 1 unusable, slot 1 unusable: 0 and the slot-0 ultimate.
    EXPECT_EQ(r.Queue(), (Texts{"n:0", "n:2"}));

    // Flags cleared: the ultimate is queued every frame, but once.
    r.Store("tPowersNeedToBeUpdated", {});
    r.Flags(0, std::vector<bool>(6, false));
    r.h.flow.Tick();
    EXPECT_EQ(r.Queue(), (Texts{"n:2"}));

    r.Store("tPowersNeedToBeUpdated", {});
    r.Flags(0, std::vector<bool>(6, true));
    // With a budget again, anything queued in the frame would also be refreshed. Queue and
    // refreshes both being empty shows that the frame out of game does neither step.
    r.h.flow.SetVar(kHUDInGame, "nMaxPowerUpdatePerFrame", Arg::Number(2));
    // First isInGame answers false, then it gives no result at all.
    for (bool bound : {true, false}) {
        r.inGame = false;
        r.inGameBound = bound;
        r.h.flow.Tick();
        EXPECT_EQ(r.Queue(), Texts{});
        EXPECT_EQ(r.Refreshed(), std::vector<int>{});
    }
}

TEST(HUDInGamePowersRefresh, TheQueueOutlivesARestart) {
    RefreshHost r(1);
    // The power is put in the queue directly, with no flag set, so its later refresh can only come
    // from this entry.
    r.Store("tPowersNeedToBeUpdated", {N(3.0f)});
    r.h.flow.Tick();  // idle: nothing refreshed
    EXPECT_EQ(r.Queue(), (Texts{"n:3"}));
    // Makes the start take its first-start path, the one most likely to reset things; the entry
    // still has to be there afterwards.
    r.h.flow.SetVar(kHUDInGame, "bFirstStart", Arg::Boolean(true));
    r.h.Send("onStart", {Arg::Nil()});
    r.h.flow.ClearTrace();
    r.h.flow.Tick();
    // The usable ultimates are queued in this frame too but do not pulse, so the list holds power
    // 3 alone.
    EXPECT_EQ(r.Refreshed(), (std::vector<int>{3}));
}

TEST(HUDInGamePowersHighlight, FullPowersPulseAfterOneAndAHalfSeconds) {
    BoundHUDHost h;
    for (int k = 0; k < 6; ++k) {
        h.SetAt("tPowerRatio", k, N(3.0f));
        h.SetAt("tPowerLastHighLightMana", k, N(10.0f));
    }
    // At a clock of 12 the other powers have been full for 2 s but this one for 12 - 10.5 = 1.5 s.
    // It must not pulse, so the wait has to be exceeded and not just reached. All three numbers
    // are exact in float, which makes the boundary reliable.
    h.SetAt("tPowerLastHighLightMana", 1, N(10.5f));
    h.playTime = 12.0f;
    // Sent without any start, so the check has to work by itself on a HUD that was never set
    // running.
    h.Send("onCheckLevelMaxManaHighlight");
    const std::string fade = "send u0 HUDAnimationFactory.onLaunchHUDAnimationSinusoidalFade(s:";
    const std::string rest = ", s:HUDInGame, n:0.75, b:0, n:2, n:0.375, b:1, n:0, n:230)";
    // Power 1 has been full for exactly 1.5 s; 2 and 5 are ultimates;
    // 6-11 read nil in single player.
    EXPECT_EQ(h.Lines("HUDAnimationFactory."), (Texts{fade + h.TagAt("tLoadFillerComponentsOn", 0) + rest,
                                                      fade + h.TagAt("tLoadFillerComponentsOn", 3) + rest,
                                                      fade + h.TagAt("tLoadFillerComponentsOn", 4) + rest}));

    // The chain runs on by itself, in the idle state too.
    EXPECT_EQ(h.flow.State(kHUDInGame), "isIdle");
    h.flow.ClearTrace();
    // A little over one 2 s period, so exactly one more check falls in it, and it pulses the same
    // number of powers as the first.
    h.flow.RunFor(2.1f);
    EXPECT_EQ(h.Lines("onLaunchHUDAnimationSinusoidalFade").size(), 3u);
}

TEST(HUDInGamePowersSlots, HostileArgumentsOnTheBoundTree) {
    // The default setup, two players, and one player with the tablet: the three layouts whose
    // component tables the handlers may index.
    for (const BoundOptions& options : {BoundOptions{}, BoundOptions{2.0f, 2, false}, BoundOptions{1.0f, 1, true}}) {
        BoundHUDHost h(options);
        // There is no expectation here: the test passes if every handler returns from the sweep.
        // The tick after it also runs a frame on whatever state the handlers left behind.
        h.flow.SweepHandlers(kHUDInGame, HUDInGame::GetHandlers());
        h.flow.Tick();
    }
}
