// The in-game HUD's powers: indexing, mana fillers and their level memory,
// ultimate bars, reload sweeps and curses, and the guards on bad numbers.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "InGameHUDHost.h"

using namespace ingame_test;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;

namespace {

// The expected pulse of "Hud.On4", the ring of player 1's power 4. Trace lines are compared whole,
// so a change to any argument of the fade shows up in the pulse test.
constexpr const char* kPulse4 =
    "send u0 HUDAnimationFactory.onLaunchHUDAnimationSinusoidalFade(s:Hud.On4, s:HUDInGame, n:1.5, b:0, n:4, "
    "n:0.375, b:1, n:0, n:230)";

}  // namespace

// The index is (player - 1) * 6 + power, so (2, 4) gives 10 and (1, 0) gives 0. Each step also
// looks at index 4, which is what a handler that ignored the player would touch.
TEST(InGameHUDIndexing, PlayerTwoPowerFourUsesIndexTenInEveryTable) {
    InGameHost host;
    host.Fill();
    host.As([](HUDInGame& m) {
        EXPECT_EQ(m.getPowerIndex(N(2.0f), N(4.0f)).GetNumber(), 10.0f);
        EXPECT_EQ(m.getPowerIndex(N(1.0f), N(0.0f)).GetNumber(), 0.0f);
    });
    // Costs 30-32 are power 10's; power 4's stay 20, 50, 100.
    host.Costs(10, {N(10.0f), N(20.0f), N(40.0f)});
    // Mana 30 reaches the costs 10 and 20 but not 40, hence level 2. With power 4's costs of 20,
    // 50 and 100 it would have been level 1, so the level also shows which costs were read.
    host.Send("onUpdateManaFiller", {Arg::Number(2), Arg::Number(4), Arg::Number(30)});
    EXPECT_EQ(host.At("tPowerRatio", 10), "n:2");
    EXPECT_EQ(host.At("tPowerRatio", 4), "nil");
    EXPECT_EQ(host.Angles("Hud.Off10"), (std::vector<float>{90.0f, 269.998f}));
    EXPECT_EQ(host.Angles("Hud.On10"), (std::vector<float>{90.0f, 329.998f}));

    // The 0-based player index of the availability table.
    host.Send("onUpdateTablePowersAvailable", {Arg::Number(1), Arg::Number(4), Arg::Boolean(false)});
    EXPECT_EQ(host.At("tPowersAvailable", 10), "b:0");
    EXPECT_EQ(host.At("tPowersAvailable", 4), "nil");

    // The curse effects of power 10 are items 20 and 21.
    host.flow.ClearTrace();
    // The player counts from 1 here, unlike in the availability event above: (2 - 1) * 6 + 4 = 10.
    host.Send("onCursePower", {Arg::Number(4), Arg::Number(2)});
    EXPECT_TRUE(host.Visible("Hud.EffectA10"));
    EXPECT_TRUE(host.Visible("Hud.EffectB10"));
    EXPECT_FALSE(host.Visible("Hud.EffectA4"));
}

// These handlers must accept wrong types, a NaN and no arguments at all without animating, logging
// or resizing a table.
TEST(InGameHUDIndexing, InertHandlersTakeAnythingAndChangeNothing) {
    InGameHost host;
    host.Fill();
    host.flow.ClearTrace();
    for (const char* handler : {"onUpdateBoatScore", "onSetPassiveAndConsumable"}) {
        host.Send(handler, {Arg::Number(NAN), Arg::Text("x"), Arg::Boolean(true), Arg::Nil()});
        host.Send(handler);
    }
    EXPECT_EQ(host.flow.TraceTexts("send u0 HUDAnimationFactory"), Texts{});
    EXPECT_EQ(host.Logged("not built yet"), 0);
    EXPECT_EQ(host.flow.Var(kHUDInGame, "tPowersAvailable"), "t:12");
}

TEST(InGameHUDFillers, LevelAndRingsFollowTheCostsAndTheMana) {
    // One row is one mana update for player 1's power 0: the three costs and the mana, then the
    // stored level, the end angles of the two rings and whether the "on" button shows.
    struct Row {
        float c1, c2, c3, mana;
        const char* level;
        float offEnd;
        float onEnd;  // NAN: the "on" ring is left as it was
        bool button;
    };
    // Rings start at 90 and a full turn ends at 450. In the rows that draw the "on" ring, its end
    // is about 90 + 120 * level: 209.999 for level 1 and 329.998 for level 2. The last decimals
    // are float rounding and part of the expectation. Mana beyond the top cost stays at level 3
    // when the costs differ.
    const Row rows[] = {
        {20, 50, 100, 30, "n:1", 209.999f, 209.999f, true},
        {20, 50, 100, 10, "n:0", 149.999f, 90.0f, false},
        {20, 50, 100, 60, "n:2", 233.999f, 329.998f, true},
        {20, 50, 100, 100, "n:3", 450.0f, 449.996f, true},
        {20, 50, 100, 150, "n:3", 450.0f, 449.996f, true},
        // Equal costs: the level is truncated and the ring ends at the fill
        // while that is below 450.
        {40, 40, 40, 100, "n:2", 389.997f, 329.998f, true},
        {40, 40, 40, 20, "n:0", 149.999f, 90.0f, false},
        {40, 40, 40, 200, "n:5", 450.0f, NAN, true},
    };
    for (const Row& row : rows) {
        // A new host for each row, because the stored level of one row would influence the next.
        InGameHost host;
        host.Fill();
        host.playTime = 12.5f;
        host.Costs(0, {N(row.c1), N(row.c2), N(row.c3)});
        // Angles 1 and 2 are values the filler would not draw, so a ring that was left alone can
        // be told from one drawn again. The "off" ring is hidden for a similar reason: the handler
        // has to show it.
        host.SetAngles("Hud.On0", 1.0f, 2.0f);
        host.SetVisible("Hud.Off0", false);
        host.Send("onUpdateManaFiller", {Arg::Number(1), Arg::Number(0), Arg::Number(row.mana)});
        const std::string what =
            std::to_string(row.c1) + "/" + std::to_string(row.c3) + " mana " + std::to_string(row.mana);
        EXPECT_EQ(host.At("tPowerRatio", 0), row.level) << what;
        EXPECT_EQ(host.At("tPowerLastHighLightMana", 0), "n:12.5") << what;
        EXPECT_EQ(host.Angles("Hud.Off0"), (std::vector<float>{90.0f, row.offEnd})) << what;
        EXPECT_TRUE(host.Visible("Hud.Off0")) << what;
        // NAN marks the untouched ring and needs isnan, since a NaN compares unequal even to
        // itself.
        const std::vector<float> on =
            std::isnan(row.onEnd) ? std::vector<float>{1.0f, 2.0f} : std::vector<float>{90.0f, row.onEnd};
        EXPECT_EQ(host.Angles("Hud.On0"), on) << what;
        EXPECT_EQ(host.Visible("Hud.OnButton0"), row.button) << what;
        EXPECT_EQ(host.flow.Number(kHUDInGame, "nMinAngleValue"), 90.0f);
        EXPECT_EQ(host.flow.Number(kHUDInGame, "nTotalAngleFillerButton"), 360.0f);
    }
}

TEST(InGameHUDFillers, OnlyAStoredFalseMakesAPowerOrAnArcaneUnavailable) {
    struct Row {
        const char* what;
        Value power;
        Value arcane;
        bool drawn;
    };
    // Nil, true and even the number 0 count as available; a stored boolean false is what switches
    // drawing off. Index 10 belongs to arcane slot 3, as 10 / 3 cuts to 3, so the two flags set
    // below concern the same power.
    const Row rows[] = {
        {"nil", OVXX::kNil, OVXX::kNil, true},
        {"true", B(true), B(true), true},
        {"zero", N(0.0f), N(0.0f), true},
        {"power off", B(false), OVXX::kNil, false},
        {"arcane off", OVXX::kNil, B(false), false},
    };
    for (const Row& row : rows) {
        InGameHost host;
        host.Fill();
        host.SetAt("tPowersAvailable", 10, row.power);
        host.SetAt("tArcaneAvailable", 3, row.arcane);
        // By event: only the power's own flag is read.
        host.Send("onUpdateManaFiller", {Arg::Number(2), Arg::Number(4), Arg::Number(30)});
        const bool powerOff = row.power.type == Value::kTypeBoolean && !row.power.IsTrue();
        EXPECT_EQ(host.At("tPowerRatio", 10), powerOff ? "nil" : "n:1") << row.what;
        // By index: the arcane's flag too, and the mana of player 2's
        // manager (item 4 of its table).
        host.SetAt("tPowerRatio", 10, OVXX::kNil);
        Object* manager = host.flow.AddSceneObject(0x40000200u);
        host.As([&](HUDInGame& m) {
            host.Table(m, "tPowerManagers", {OVXX::kNil, host.flow.Host().H(AIModelManager::kHandleObject, manager)});
            host.Table(m, "tPowerMana", {N(0.0f), N(0.0f), N(0.0f), N(0.0f), N(60.0f), N(0.0f)});
        });
        // Answers with the mana table only when the question has three arguments, a manager that
        // is not nil and the two expected names. Any other question gets nil, so a wrong lookup
        // shows as a missing level. The count comes first, which keeps the argument reads in
        // range.
        host.flow.OverrideSlot(Slot::object_getAIVariable, [&](i32 count, const Value* a, Value* r) {
            const bool asked =
                count == 3 && a[0].type != Value::kTypeNil && a[1] == "PowerManagerAI" && a[2] == "tPowersCurrentMana";
            r[0] = asked ? OVXX::user.getAIVariable(host.User(), S(kHUDInGame), S("tPowerMana")) : OVXX::kNil;
            return 1;
        });
        host.As([](HUDInGame& m) { m.updatePowerFillerByIndex(N(10.0f)); });
        // Mana 60 gives level 2 where the event's 30 gave level 1, so the two routes cannot be
        // confused.
        EXPECT_EQ(host.At("tPowerRatio", 10), row.drawn ? "n:2" : "nil") << row.what;
    }
}

TEST(InGameHUDFillers, ByIndexReadsTheManaOfThePlayersOwnManager) {
    InGameHost host;
    host.Fill();
    Object* manager = host.flow.AddSceneObject(0x40000200u);
    host.As([&](HUDInGame& m) {
        // Player 1 has no manager object; player 2's answers the table.
        host.Table(m, "tPowerManagers", {OVXX::kNil, host.flow.Host().H(AIModelManager::kHandleObject, manager)});
        // One item for each of a player's six powers. Item 4 holds 30, which is level 1 at the
        // costs 20, 50 and 100; item 2 holds the ultimate's 80 percent, which gives 80 * 2.55 =
        // 204 on the bar.
        host.Table(m, "tPowerMana", {N(0.0f), N(0.0f), N(80.0f), N(0.0f), N(30.0f), N(0.0f)});
    });
    host.flow.OverrideSlot(Slot::object_getAIVariable, [&](i32 count, const Value* a, Value* r) {
        const bool asked =
            count == 3 && a[0].type != Value::kTypeNil && a[1] == "PowerManagerAI" && a[2] == "tPowersCurrentMana";
        r[0] = asked ? OVXX::user.getAIVariable(host.User(), S(kHUDInGame), S("tPowerMana")) : OVXX::kNil;
        return 1;
    });
    host.As([](HUDInGame& m) {
        m.updatePowerFillerByIndex(N(10.0f));  // player 2, item 4: 30
        // Index 4 also means item 4 of a mana table, so reading player 2's manager by mistake
        // would store level 1 here instead of leaving nil.
        m.updatePowerFillerByIndex(N(4.0f));   // player 1: no mana
        m.updatePowerFillerByIndex(N(8.0f));   // player 2's ultimate of slot 0 (a 2): item 2
    });
    EXPECT_EQ(host.At("tPowerRatio", 10), "n:1");
    EXPECT_EQ(host.At("tPowerRatio", 4), "nil");
    EXPECT_EQ(host.Progress("Hud.Preload2"), 204.0f);
}

TEST(InGameHUDFillers, PulseAndTimeStampOnlyWhenTheLevelChanges) {
    {
        InGameHost host;
        host.Fill();
        host.flow.SetVar(kHUDInGame, "bTabletMode", Arg::Boolean(true));
        // Sets the time, sends one mana value and returns just the animation lines that value
        // caused.
        const auto mana = [&](float value, float time) {
            host.playTime = time;
            host.flow.ClearTrace();
            host.Send("onUpdateManaFiller", {Arg::Number(1), Arg::Number(4), Arg::Number(value)});
            return host.Animations();
        };
        // The first draw, from nil to level 1: a pulse and no ready highlight.
        EXPECT_EQ(mana(30, 1.0f), (Texts{kPulse4}));
        EXPECT_FALSE(host.Visible("Hud.InGameHud_ContainerPct_A2P2Ready"));
        EXPECT_EQ(host.At("tPowerLastHighLightMana", 4), "n:1");
        // The same level: nothing, the time stays.
        EXPECT_EQ(mana(45, 2.0f), Texts{});
        EXPECT_EQ(host.At("tPowerLastHighLightMana", 4), "n:1");
        // Down to 0, then up to 1 from the number 0: the ready part of slot A2,
        // power P2, is shown, faded after a second and scaled at once.
        EXPECT_EQ(mana(10, 3.0f), (Texts{kPulse4}));
        // Power 4 is the second power of the second arcane (4 / 3 cuts to 1, remainder 1, both
        // counted from 0), which gives the name A2P2.
        EXPECT_EQ(
            mana(30, 4.0f),
            (Texts{kPulse4,
                   "post 1 u0 HUDAnimationFactory.onLaunchHUDAnimationSinusoidalFade(s:Hud.InGameHud_ContainerPct_"
                   "A2P2Ready, s:HUDInGame, n:0.5, b:0, nil, nil, b:0, n:0, n:255)",
                   "send u0 HUDAnimationFactory.onLaunchHUDAnimationScale(s:Hud.InGameHud_ContainerPct_A2P2Ready, "
                   "nil, n:0.225, n:1, n:0, n:10, b:0, n:0, b:1)"}));
        EXPECT_TRUE(host.Visible("Hud.InGameHud_ContainerPct_A2P2Ready"));
        EXPECT_EQ(host.At("tPowerLastHighLightMana", 4), "n:4");
    }

    // Out of tablet mode the ready part stays hidden.
    InGameHost desk;
    desk.Fill();
    // Stores the number 0 in advance, so that this update is a real rise to level 1. The missing
    // highlight is then due to the mode and not to a nil level.
    desk.SetAt("tPowerRatio", 0, N(0.0f));
    desk.Send("onUpdateManaFiller", {Arg::Number(1), Arg::Number(0), Arg::Number(30)});
    EXPECT_FALSE(desk.Visible("Hud.InGameHud_ContainerPct_A1P1Ready"));
    EXPECT_EQ(desk.Animations().size(), 1u);
}

TEST(InGameHUDUltimates, ThePreloadBarFollowsAtOnceAndTheBarOnceTheValueRests) {
    InGameHost host;
    host.Fill();
    // Player 1's ultimate of slot 0: "full" part On2, visible bar Off2.
    const auto percent = [&](float value, float time) {
        host.playTime = time;
        host.flow.ClearTrace();
        host.Send("onUpdateManaFiller", {Arg::Number(1), Arg::Number(2), Arg::Number(value)});
        return host.Animations();
    };
    // The bar runs to 255, so 100 percent fills it. The "full" part shows at 100, while 99.9 gives
    // 254.745, cut to 254, and hides it again.
    EXPECT_EQ(percent(100, 1.0f), Texts{});
    EXPECT_EQ(host.Progress("Hud.Preload0"), 255.0f);
    EXPECT_TRUE(host.Visible("Hud.On2"));
    EXPECT_EQ(host.At("tUltiPreloading", 0), "b:1");
    EXPECT_EQ(host.At("tUltiLastIncreaseTime", 0), "n:1");

    EXPECT_EQ(percent(99.9f, 2.0f), Texts{});
    EXPECT_EQ(host.Progress("Hud.Preload0"), 254.0f);
    EXPECT_FALSE(host.Visible("Hud.On2"));

    // Resting 0.4 s is not enough; 0.6 s is, once.
    EXPECT_EQ(percent(99.9f, 2.4f), Texts{});
    const Texts animated = {
        "send u0 HUDAnimationFactory.onStopHUDAnimation(s:Hud.Off2)",
        "send u0 HUDAnimationFactory.onLaunchHUDAnimationProgressBar(s:Hud.Off2, nil, n:60, n:254)"};
    EXPECT_EQ(percent(99.9f, 2.6f), animated);
    EXPECT_EQ(host.At("tUltiPreloading", 0), "b:0");
    EXPECT_EQ(host.At("tUltiLastIncreaseTime", 0), "n:2.6");
    // The bar has caught up and the preloading flag is false, so more rest at the same value sends
    // nothing.
    EXPECT_EQ(percent(99.9f, 5.0f), Texts{});

    // Player 2's ultimate of slot 1 is slot 3's.
    percent(50, 6.0f);
    EXPECT_EQ(host.Progress("Hud.Preload0"), 127.0f);
    // Power 5 of player 2 is the ultimate of the second arcane: slot (2 - 1) * 2 + 1 = 3. The
    // value 20 gives 20 * 2.55 = 51.
    host.Send("onUpdateManaFiller", {Arg::Number(2), Arg::Number(5), Arg::Number(20)});
    EXPECT_EQ(host.Progress("Hud.Preload3"), 51.0f);
    EXPECT_EQ(host.At("tUltiPreloading", 3), "b:1");
}

TEST(InGameHUDUltimates, AThirdArcanesUltimateHasNoBarAndIsNotLogged) {
    InGameHost host;
    host.Fill();
    // Power 8 would be player 2's first ultimate (preload bar 2).
    host.Send("onUpdateManaFiller", {Arg::Number(1), Arg::Number(8), Arg::Number(100)});
    host.Send("onUpdateManaFiller", {Arg::Number(1), Arg::Number(6), Arg::Number(100)});
    EXPECT_EQ(host.Logged("la preloadbar"), 0);
    EXPECT_EQ(host.Progress("Hud.Preload2"), 0.0f);
    EXPECT_EQ(host.At("tUltiPreloading", 2), "nil");
    EXPECT_EQ(host.At("tPowerRatio", 6), "nil");
}

TEST(InGameHUDUltimates, NoPreloadBarIsLoggedAndChangesNothing) {
    InGameHost host;
    host.Fill();
    // The tag is a string but names no component in the template, which is the case the log
    // message reports. The preloading flag must then stay nil.
    host.SetAt("tUltiPreloadComponent", 0, S("Hud.NoSuch"));
    host.Send("onUpdateManaFiller", {Arg::Number(1), Arg::Number(2), Arg::Number(100)});
    EXPECT_EQ(host.Logged(" HUDInGame.UpdateFuryFiller : la preloadbar n'existe pas encore ! "), 1);
    EXPECT_EQ(host.At("tUltiPreloading", 0), "nil");
    EXPECT_TRUE(host.Visible("Hud.On2"));
}

TEST(InGameHUDSweeps, TheReloadSweepRunsOnBothButtons) {
    InGameHost host;
    host.Fill();
    // Player 2's power 1 is index 7. A ratio of 0.25 is a quarter turn, 90 degrees, and the sweep
    // ends that far below its start at 90, so at 0. The third argument can be a text or nil
    // without changing the result.
    host.Send("onUpdateHighlightReloadTime", {Arg::Number(2), Arg::Number(1), Arg::Text("unused"), Arg::Number(0.25f)});
    EXPECT_EQ(host.Angles("Hud.OnButton7"), (std::vector<float>{90.0f, 0.0f}));
    EXPECT_EQ(host.Angles("Hud.OffButton7"), (std::vector<float>{90.0f, 0.0f}));

    // A missing button: the message once however many frames, and nothing drawn.
    host.SetAt("tComponentOffPower", 1, S("Hud.NoSuch"));
    for (int frame = 0; frame < 3; ++frame) {
        host.Send("onUpdateHighlightReloadTime", {Arg::Number(1), Arg::Number(1), Arg::Nil(), Arg::Number(0.5f)});
    }
    EXPECT_EQ(host.Logged("[HUD] Could not find Component Off and On : Hud.OnButton1, Hud.NoSuch"), 1);
    // The "on" button does exist, yet it keeps its untouched angles of 0 and 360: the sweep is
    // drawn on both buttons or on neither.
    EXPECT_EQ(host.Angles("Hud.OnButton1"), (std::vector<float>{0.0f, 360.0f}));
}

TEST(InGameHUDSweeps, PowersWithoutAPanelOrUnboundAreSkippedSilently) {
    InGameHost host;
    host.Fill();
    // A third arcane's powers (6 to 8) would land on player 2's panels.
    for (float power : {6.0f, 8.0f, -1.0f, NAN}) {
        host.Send("onUpdateHighlightReloadTime", {Arg::Number(1), Arg::Number(power), Arg::Nil(), Arg::Number(0.5f)});
    }
    EXPECT_EQ(host.Angles("Hud.OnButton6"), (std::vector<float>{0.0f, 360.0f}));
    EXPECT_EQ(host.Angles("Hud.OffButton8"), (std::vector<float>{0.0f, 360.0f}));
    // A slot the binder left unbound.
    host.SetAt("tComponentOnPower", 2, OVXX::kNil);
    host.Send("onUpdateHighlightReloadTime", {Arg::Number(1), Arg::Number(2), Arg::Nil(), Arg::Number(0.5f)});
    EXPECT_EQ(host.Angles("Hud.OffButton2"), (std::vector<float>{0.0f, 360.0f}));
    EXPECT_EQ(host.Logged("Could not find"), 0);
}

TEST(InGameHUDCurses, ACurseRotatesItsEffectsAndCopiesTheOffRing) {
    InGameHost host;
    host.Fill();
    // An end angle of 200 is unlike anything a filler has drawn in this test, so finding it on the
    // cursed ring shows that it was copied from the "off" ring.
    host.SetAngles("Hud.Off1", 90.0f, 200.0f);
    host.flow.ClearTrace();
    // Power first, then player.
    host.Send("onCursePower", {Arg::Number(1), Arg::Number(1)});
    // The two effects turn in opposite directions, 150 and -150, and the trace must name them in
    // the order A then B.
    EXPECT_EQ(host.Animations(),
              (Texts{"send u0 HUDAnimationFactory.onLaunchHUDAnimationRotate(s:Hud.EffectA1, nil, nil, b:1, n:150)",
                     "send u0 HUDAnimationFactory.onLaunchHUDAnimationRotate(s:Hud.EffectB1, nil, nil, b:1, n:-150)"}));
    for (const char* tag : {"Hud.EffectA1", "Hud.EffectB1", "Hud.CursedMana1", "Hud.CursedIcon1"}) {
        EXPECT_TRUE(host.Visible(tag)) << tag;
    }
    EXPECT_EQ(host.Angles("Hud.CursedMana1"), (std::vector<float>{90.0f, 200.0f}));

    host.flow.ClearTrace();
    // Ending the curse stops both rotations as well as hiding the four parts.
    host.Send("onEndCursePower", {Arg::Number(1), Arg::Number(1)});
    EXPECT_EQ(host.Animations(), (Texts{"send u0 HUDAnimationFactory.onStopHUDAnimation(s:Hud.EffectA1)",
                                        "send u0 HUDAnimationFactory.onStopHUDAnimation(s:Hud.EffectB1)"}));
    for (const char* tag : {"Hud.EffectA1", "Hud.EffectB1", "Hud.CursedMana1", "Hud.CursedIcon1"}) {
        EXPECT_FALSE(host.Visible(tag)) << tag;
    }

    // An ultimate has no cursed mana ring.
    host.Send("onCursePower", {Arg::Number(2), Arg::Number(1)});
    EXPECT_FALSE(host.Visible("Hud.CursedMana2"));
    EXPECT_TRUE(host.Visible("Hud.CursedIcon2"));
}

TEST(InGameHUDBadInput, ACostOfZeroOrLessLeavesTheFillerWithOneWarningPerPower) {
    InGameHost host;
    host.Fill();
    // One power has its first cost at zero, the other its middle cost below zero, so a check of
    // the first cost alone would not be enough.
    host.Costs(0, {N(0.0f), N(50.0f), N(100.0f)});
    host.Costs(1, {N(20.0f), N(-5.0f), N(100.0f)});
    host.SetAngles("Hud.Off0", 90.0f, 123.0f);
    for (int i = 0; i < 2; ++i) {
        host.Send("onUpdateManaFiller", {Arg::Number(1), Arg::Number(0), Arg::Number(30)});
        host.Send("onUpdateManaFiller", {Arg::Number(1), Arg::Number(1), Arg::Number(30)});
    }
    // Four updates but two messages, one for each power. The ring keeps its angle of 123 and the
    // levels stay nil, so such an update ends before anything is stored.
    EXPECT_EQ(host.Logged("has a mana cost of 0 or less"), 2);
    EXPECT_EQ(host.Angles("Hud.Off0"), (std::vector<float>{90.0f, 123.0f}));
    EXPECT_EQ(host.At("tPowerRatio", 0), "nil");
    EXPECT_EQ(host.At("tPowerRatio", 1), "nil");
    EXPECT_EQ(host.Animations(), Texts{});
}

TEST(InGameHUDBadInput, NonFiniteNumbersNeverReachTheHUD) {
    InGameHost host;
    host.Fill();
    host.SetAngles("Hud.Off0", 90.0f, 123.0f);
    host.SetAngles("Hud.OnButton0", 90.0f, 123.0f);
    // Traces the calls that would draw angles, bar values or visibility, so even a write that
    // happened to leave the same value would be seen.
    host.flow.TraceSlots({Slot::hud_setComponentShapeEllipseStartAngle, Slot::hud_setComponentShapeEllipseEndAngle,
                          Slot::hud_setProgressValue, Slot::hud_setComponentVisible});
    host.flow.ClearTrace();
    for (const float bad : {NAN, INFINITY, -INFINITY}) {
        host.Send("onUpdateManaFiller", {Arg::Number(1), Arg::Number(0), Arg::Number(bad)});
        host.Send("onUpdateManaFiller", {Arg::Number(1), Arg::Number(2), Arg::Number(bad)});
        host.Send("onUpdateHighlightReloadTime", {Arg::Number(1), Arg::Number(0), Arg::Nil(), Arg::Number(bad)});
        host.Send("onUpdateMultiplier", {Arg::Number(1), Arg::Number(bad)});
        // A non-finite player reads nothing and writes nothing.
        host.Send("onUpdateManaFiller", {Arg::Number(bad), Arg::Number(0), Arg::Number(30)});
        host.Send("onUpdateTablePowersAvailable", {Arg::Number(bad), Arg::Number(0), Arg::Boolean(false)});
        host.Send("onCursePower", {Arg::Number(0), Arg::Number(bad)});
    }
    EXPECT_EQ(host.flow.TraceTexts("call "), Texts{});
    EXPECT_EQ(host.Animations(), Texts{});
    // Three bad values go through each handler, yet the counts stay at 1, 1 and 2, so a message is
    // not repeated for every value.
    EXPECT_EQ(host.Logged("the mana is not a finite number"), 1);
    EXPECT_EQ(host.Logged("the percentage is not a finite number"), 1);
    EXPECT_EQ(host.Logged("the ratio is not a finite number"), 2);
    EXPECT_EQ(host.Angles("Hud.Off0"), (std::vector<float>{90.0f, 123.0f}));
    // All twelve entries are checked, because a player number that is not finite could have led to
    // any index.
    for (int g = 0; g < 12; ++g) {
        EXPECT_EQ(host.At("tPowersAvailable", g), "nil") << g;
    }
}
