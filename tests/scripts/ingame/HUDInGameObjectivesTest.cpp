// HUDInGame in play, objectives and the rest: the objective panel and its
// clock, the item slots, the HUD buttons, the pause button and the camera
// spin, on the tree its own binders name.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "InGameHUDHost.h"

using namespace ingame_test;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;

namespace {

// Looks the tag up under the joined form of the objective name, since that is how the table's keys
// are built. A value that is not a string, such as that of an absent key, gives an empty tag,
// which the tests' Exists check is there to catch.
std::string Container(BoundHUDHost& h, const std::string& objective) {
    std::string tag;
    h.As([&](HUDInGame& m) {
        const Value v = OVXX::hashtable.get(m.GetVariable(S("htObjectiveComponentNameByObjective")),
                                            BoundHUDHost::Joined(objective));
        tag = v.type == Value::kTypeString ? v.ToString() : "";
    });
    return tag;
}

// Var describes a value with its type in front, as in "s:Wave", so the first two characters are
// cut to leave the bare tag. The shadow label has the same tag with "Shadow" appended.
std::string Label(BoundHUDHost& h) {
    return h.flow.Var(kHUDInGame, "sObjectiveLabelName").substr(2);
}

}  // namespace

TEST(HUDInGameObjectivesPanel, ObjectivesSwitchTheirContainers) {
    BoundHUDHost h;
    const std::string timer = Container(h, "Time");
    const std::string wave = Container(h, "Wave");
    ASSERT_TRUE(h.Exists(timer));
    ASSERT_TRUE(h.Exists(Label(h) + "Shadow"));
    // Both containers start hidden, so a container seen visible later can only have been shown by
    // the handler.
    h.SetVisible(timer, false);
    h.SetVisible(wave, false);
    h.Send("onSetObjectiveType", {Arg::Text("Time"), Arg::Text("")});
    EXPECT_TRUE(h.Visible(timer));
    h.Send("onSetObjectiveType", {Arg::Text("Wave"), Arg::Text("3/10")});
    // Changing objective has to hide the container of the previous one as well as show the new
    // one. Two visible containers would overlap on the panel.
    EXPECT_FALSE(h.Visible(timer));
    EXPECT_TRUE(h.Visible(wave));
    EXPECT_EQ(h.Text(Label(h)), "3/10");
    EXPECT_EQ(h.Text(Label(h) + "Shadow"), "3/10");
    EXPECT_EQ(h.flow.Var(kHUDInGame, "sCurrentObjective"), "s:Wave");

    // The current objective again: only the text changes.
    h.SetVisible(wave, false);
    // The text argument is a number this time: 4 has to be shown as "4", without decimals.
    h.Send("onSetObjectiveType", {Arg::Text("Wave"), Arg::Number(4)});
    EXPECT_FALSE(h.Visible(wave));
    EXPECT_EQ(h.Text(Label(h)), "4");

    // Unknown: a warning, nothing changes.
    h.Send("onSetObjectiveType", {Arg::Text("Dragons"), Arg::Text("x")});
    EXPECT_EQ(h.Logged("[HUD] onSetObjectiveType: unknown objective Dragons"), 1);
    EXPECT_EQ(h.flow.Var(kHUDInGame, "sCurrentObjective"), "s:Wave");
    EXPECT_EQ(h.Text(Label(h)), "4");
}

TEST(HUDInGameObjectivesPanel, PlayedTimeIsShownOnlyUnderTime) {
    BoundHUDHost h;
    h.Send("onSetObjectiveType", {Arg::Text("Time"), Arg::Text("")});
    // Minutes and seconds are padded to two digits, and minutes do not roll over into hours: 125 s
    // is 2 * 60 + 5, shown as "02:05", while 6000 s is 100 full minutes, shown as "100:00".
    const struct {
        float seconds;
        const char* text;
    } cases[] = {{125.0f, "02:05"}, {59.0f, "00:59"}, {6000.0f, "100:00"}, {0.0f, "00:00"}};
    for (const auto& c : cases) {
        h.Send("onUpdatePlayedTime", {Arg::Number(c.seconds)});
        EXPECT_EQ(h.Text(Label(h)), c.text) << c.seconds;
        EXPECT_EQ(h.Text(Label(h) + "Shadow"), c.text) << c.seconds;
    }
    // A NaN clock goes through the saturating conversion, no crash.
    h.Send("onUpdatePlayedTime", {Arg::Number(NAN)});
    // Only the presence of some text is checked; which time a NaN turns into is left open.
    EXPECT_NE(h.Text(Label(h)), "");

    h.Send("onSetObjectiveType", {Arg::Text("Score"), Arg::Text("500")});
    // Under another objective the clock is still stored but not drawn: the label keeps "500" while
    // nTotalTimePlayed becomes 59.
    h.Send("onUpdatePlayedTime", {Arg::Number(59)});
    EXPECT_EQ(h.Text(Label(h)), "500");
    EXPECT_EQ(h.flow.Var(kHUDInGame, "nTotalTimePlayed"), "n:59");
}

namespace {

// The shop model answers the item request: its data is kept in a spare
// table of the model and read back as the shop's tWantedItemData.
void AnswerItemData(BoundHUDHost& h) {
    h.As([&](HUDInGame& m) {
        const Value t = m.GetVariable(S("tColorOrange"));
        // Emptied first so that the six values land at indices 0 to 5: atlas, two offsets, two
        // scales, label. The fractions are powers of two, so they survive float storage exactly
        // and can be compared with ==.
        OVXX::table.empty(t);
        for (const Value& v : {S("ItemAtlas"), N(0.25f), N(0.5f), N(0.125f), N(0.0625f), S("item_horn")}) {
            OVXX::table.add(t, v);
        }
    });
    // Only the shop's tWantedItemData is answered here; every other read goes on to the original
    // slot, because the HUD under test reads its own variables too. The lambda holds h by
    // reference, so the host has to outlive the override.
    h.flow.OverrideSlot(Slot::user_getAIVariable, [&h](i32 count, const Value* a, Value* r) {
        if (count == 3 && a[1] == "HUDPeltoShopAI" && a[2] == "tWantedItemData") {
            r[0] = OVXX::user.getAIVariable(h.User(), S(kHUDInGame), S("tColorOrange"));
            return 1;
        }
        return h.flow.CallOriginal(Slot::user_getAIVariable, count, a, r);
    });
}

// Offset and scale getters take the same single component handle, so the slot is a parameter. The
// call needs the host's scope to be active, hence the Scope object held until the numbers are
// copied out.
std::vector<float> UV(BoundHUDHost& h, Slot slot, const std::string& tag) {
    ScriptTestHost::Scope scope(h.flow.Host());
    return h.flow.Host().Call(slot, {h.Component(tag)}).Numbers();
}

}  // namespace

TEST(HUDInGameObjectivesItems, PassiveAndConsumableSlots) {
    BoundHUDHost h;
    AnswerItemData(h);
    // hud.callAction is traced so that the call that opens the consumable help can be checked
    // below.
    h.flow.TraceSlots({Slot::hud_callAction});
    const std::string passive = "PassifConso.InGamePassifConso_ContainerPct_Passive";
    const std::string scroll = "PassifConso.InGamePassifConso_ContainerPct_Scroll";
    const std::string panel = "Hud.InGameHud_ContainerPct_Consumable";
    for (const std::string& tag : {passive, scroll, panel}) {
        h.SetVisible(tag, false);
    }
    h.Send("onSelectPassiveOrConsumable", {Arg::Text("ItemHorn"), Arg::Boolean(true)});
    // The whole trace is compared, so anything sent beyond this one request to the shop fails the
    // test.
    EXPECT_EQ(h.flow.TraceTexts(), (Texts{"now u0 HUDPeltoShopAI.onGetItemData(s:ItemHorn)"}));
    EXPECT_TRUE(h.Visible(passive));
    EXPECT_FALSE(h.Visible(scroll));
    EXPECT_EQ(UV(h, Slot::hud_getComponentBackgroundImageUVOffset, passive), (std::vector<float>{0.25f, 0.5f}));
    EXPECT_EQ(UV(h, Slot::hud_getComponentBackgroundImageUVScale, passive), (std::vector<float>{0.125f, 0.0625f}));

    h.flow.ClearTrace();
    // The same item with false takes the consumable path: it fills the scroll slot and also the
    // HUD's consumable panel, both from the item data used for the passive.
    h.Send("onSelectPassiveOrConsumable", {Arg::Text("ItemHorn"), Arg::Boolean(false)});
    EXPECT_TRUE(h.Visible(scroll));
    EXPECT_TRUE(h.Visible(panel));
    EXPECT_EQ(UV(h, Slot::hud_getComponentBackgroundImageUVScale, panel), (std::vector<float>{0.125f, 0.0625f}));
    // The second line comes from the last entry of the item table, "item_horn", passed through
    // localization like the fixed first line.
    EXPECT_EQ(h.Text("Hud.InGameHud_Label_Consumable"), "loc:lbl_scroll_activated\nloc:item_horn");
    EXPECT_EQ(h.Lines("callAction"), (Texts{"call hud.callAction(u0, s:Hud.InitializeConsumableHelp)"}));
    // Each selection adds its container to the table, in order of selection: the passive at index
    // 0, then the scroll at index 1.
    EXPECT_EQ(h.flow.Var(kHUDInGame, "tPassiveConsumableComponent"), "t:2");
    EXPECT_EQ(h.At("tPassiveConsumableComponent", 0), "s:" + passive);
    EXPECT_EQ(h.At("tPassiveConsumableComponent", 1), "s:" + scroll);
}

namespace {

// Host for the button tests. The number 100 stands in for the first power manager, so events to it
// appear in the trace as "n:100", and the game phase is whatever the test puts in phase.
struct ButtonHost {
    ButtonHost() {
        h.SetAt("tPowerManagers", 0, N(100.0f));
        h.flow.AddUser(1);
        // The phase is read at each call, so a test may change it between two sends. The lambda
        // keeps this, so a ButtonHost must stay where it was built and not be copied or moved.
        h.flow.OverridePackage("korvaGame", "getGamePhase", [this](i32, const Value*, Value* r) {
            r[0] = N(phase);
            return 1;
        });
    }
    BoundHUDHost h;
    float phase = 1.0f;  // running
};

}  // namespace

TEST(HUDInGameObjectivesButtons, ClicksBlockLaunchesAndActByName) {
    ButtonHost b;
    BoundHUDHost& h = b.h;
    const std::string bg1 = "InGameSingle43.InGameSingle43_Container_Arcane1BGOn";
    const std::string bg2 = "InGameSingle43.InGameSingle43_Container_Arcane2BGOn";
    // Every click first blocks power launches at once, then posts the release with a delay of 0.1.
    // This keeps the press on a button from also launching a power.
    const Texts block = {"send n:100 PowerManagerAI.onEnablePowerLaunch(b:0)"};
    struct Case {
        const char* button;
        float phase;
        Texts between;  // what comes between the block and its release
    };
    // The two arcane buttons differ only in the gesture number, 17 or 18. Pause acts in phases 1
    // and 2 but not in 3, and a button without an action of its own still blocks and releases.
    const std::vector<Case> cases = {
        {"Hud.Button_Arcane1", 1.0f, {"send u1 PlayerAI.onGestureDetected(n:0, n:17)"}},
        {"Hud.Button_Arcane2", 1.0f, {"send u1 PlayerAI.onGestureDetected(n:0, n:18)"}},
        {"Hud.Button_Pause", 1.0f, {"send u0 MainAI.onGamePause(n:1)"}},
        {"Hud.Button_Pause", 2.0f, {"send u0 MainAI.onGamePause(n:1)"}},
        {"Hud.Button_Pause", 3.0f, {}},
        {"Hud.Button_Other", 1.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.phase));
        b.phase = c.phase;
        // One host serves all the rows, so the trace of the previous click has to go before an
        // exact comparison.
        h.flow.ClearTrace();
        h.Send("onClickedButton", {Arg::Text(c.button)});
        Texts expected = block;
        expected.insert(expected.end(), c.between.begin(), c.between.end());
        expected.push_back("post 0.1 n:100 PowerManagerAI.onEnablePowerLaunch(b:1)");
        EXPECT_EQ(h.flow.TraceTexts(), expected);
        // The Arcane2 row runs after the Arcane1 row, so it also proves that the background lit by
        // the first click is switched off again.
        if (std::string(c.button) == "Hud.Button_Arcane1") {
            EXPECT_TRUE(h.Visible(bg1));
            EXPECT_FALSE(h.Visible(bg2));
        } else if (std::string(c.button) == "Hud.Button_Arcane2") {
            EXPECT_FALSE(h.Visible(bg1));
            EXPECT_TRUE(h.Visible(bg2));
        }
    }
}

TEST(HUDInGameObjectivesButtons, PauseButtonAndCameraSpin) {
    ButtonHost b;
    BoundHUDHost& h = b.h;
    bool demo = false;
    // Answers true only for bDemoMode while demo is set, and false for every other session flag.
    // The count test comes first so that a[1] is read only when it was passed.
    h.flow.OverridePackage("peltoSave", "getSessionBool", [&demo](i32 count, const Value* a, Value* r) {
        r[0] = B(count > 1 && a[1] == "bDemoMode" && demo);
        return 1;
    });
    h.Send("onPauseButtonDown");
    // Unlike a click on the HUD's pause button, this handler sends the pause alone, without
    // blocking launches.
    EXPECT_EQ(h.flow.TraceTexts(), (Texts{"send u0 MainAI.onGamePause(n:1)"}));
    b.phase = 3.0f;
    h.flow.ClearTrace();
    h.Send("onPauseButtonDown");
    EXPECT_EQ(h.flow.TraceTexts(), Texts{});
    // Back to a phase in which the pause worked above, so only the demo flag can explain the
    // silence that follows.
    b.phase = 1.0f;
    demo = true;
    h.Send("onPauseButtonDown");
    EXPECT_EQ(h.flow.TraceTexts(), Texts{});
    EXPECT_EQ(h.Logged("[HUDInGame] Pause button disabled while in demo mode."), 1);

    // No scene for the first player, then no camera in it: nothing.
    h.flow.ClearTrace();
    h.Send("onSpinCamera");
    Object* anchor = h.flow.AddSceneObject(0x40000500u);
    bool hasScene = false;
    // While hasScene is set, the scene returned is the one that holds the anchor object, so
    // objects added through AddSceneObject can be found in it.
    h.flow.OverrideSlot(Slot::user_getScene, [&](i32, const Value*, Value* r) {
        if (!hasScene) {
            r[0] = OVXX::kNil;
            return 1;
        }
        const Value object = h.flow.Host().H(AIModelManager::kHandleObject, anchor);
        return AIAPI::object::getScene(1, &object, r);
    });
    hasScene = true;
    h.Send("onSpinCamera");
    // The trace has not been cleared since before the first spin, so this covers both silent
    // calls: the one without a scene and the one without a camera.
    EXPECT_EQ(h.flow.TraceTexts(), Texts{});
    // The camera is found by its tag, not by its handle. The handle then shows in the trace in
    // decimal: 0x40000501 is 1073743105, so the target reads "o1073743105".
    h.flow.TagObject(h.flow.AddSceneObject(0x40000501u), "Camera_Player1");
    h.Send("onSpinCamera");
    EXPECT_EQ(h.Lines("CameraController."),
              (Texts{"send o" + std::to_string(0x40000501u) + " CameraController.onSpinCamera(n:0.2)"}));
}
