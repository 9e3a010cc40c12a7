// The sample pack's in-game menu HUDs, instantiated on the flow host: every
// tag the pause, results and start models look up is there, and the
// models' highlights find both looks of each button.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SamplePack.h"
#include "flow/GameOverAI.h"
#include "flow/LoadingAI.h"
#include "flow/PauseAI.h"
#include "flow/StartMenuAI.h"
#include "support/FlowModelHost.h"

using Value = OVXX::AIVariable;
using OVXX::B;
using OVXX::S;
using ScriptAPI::Slot;

namespace {

// The pause test reads entries 1 to 4 by position, as idle button, idle label, selected button and
// selected label, so new tags belong at the end.
const std::vector<std::string> kPauseTags = {
    "HUDMenuPause.Container",
    "HUDMenuPause.Common_Button_Text_Idle_restart",
    "HUDMenuPause.Common_Label_Text_Idle_restart",
    "HUDMenuPause.Common_Button_Text_Selected_restart",
    "HUDMenuPause.Common_Label_Text_Selected_restart",
};

// Entries 1 to 4 are the restart button and 5 to 8 the back button, both in the order idle button,
// idle label, selected button, selected label. The results test picks them by index and compares
// them with four-character patterns.
const std::vector<std::string> kResultsTags = {
    "HUDMenuGOSingle.Container",
    "HUDMenuGOSingle.MenuGOSingle_Button_Text_Idle_restart",
    "HUDMenuGOSingle.MenuGOSingle_Label_Text_Idle_restart",
    "HUDMenuGOSingle.MenuGOSingle_Button_Text_Selected_restart",
    "HUDMenuGOSingle.MenuGOSingle_Label_Text_Selected_restart",
    "HUDMenuGOSingle.MenuGOSingle_Button_BackToMenu_Idle",
    "HUDMenuGOSingle.MenuGOSingle_Label_BackToMenu_Idle",
    "HUDMenuGOSingle.MenuGOSingle_Button_BackToMenu_Selected",
    "HUDMenuGOSingle.MenuGOSingle_Label_BackToMenu_Selected",
    "HUDMenuGOSingle.MenuGOSingle_Container_High_Score",
    "HUDMenuGOSingle.CommonTablet_Container_HighScore",
    "HUDMenuGOSingle.CommonTablet_Button_EmptyBtn_Idle_sharescore",
    "HUDMenuGOSingle.CommonTablet_Label_EmptyBtn_Idle_sharescore",
    "HUDMenuGOSingle.CommonTablet_Container_Facebook",
};

// Entries 1 and 2 (the left character's two poses) and 5 and 6 (the command bars) are read by
// index in the start test, so their places must not shift.
const std::vector<std::string> kStartTags = {
    "HUDMenuStart.Container",
    "HUDMenuStart.MenuStart_Container_LeftCharacter1",
    "HUDMenuStart.MenuStart_Container_LeftCharacter2",
    "HUDMenuStart.MenuStart_Container_RightCharacter1",
    "HUDMenuStart.MenuStart_Container_RightCharacter2",
    "HUDMenuStart.XBOXKinect_CommandBar",
    "HUDMenuStart.PS3Move_CommandBar",
};

// gtest builds a new fixture for each test, so attached models, HUD instances and session values
// do not carry over from one test to the next.
class SampleMenuHUDs : public ::testing::Test {
protected:
    // The pause and results models are attached here; tests of StartMenuAI and LoadingAI attach
    // those themselves.
    SampleMenuHUDs() {
        flow.Attach("PauseAI");
        flow.Attach("GameOverAI");
        flow.Tick();
    }
    Value User() { return flow.Host().H(AIModelManager::kHandleUser, flow.MainUser()); }
    // The template's name also serves as the instance's name, which is why the tags above begin
    // with it. A failed ASSERT leaves just this helper and not the calling test, so a screen that
    // was not created then shows up as "-" in the caller's Looks check.
    void Instantiate(const std::string& name) {
        std::string error;
        const std::string text = sample_pack::MenuHUDText(name, &error);
        ASSERT_FALSE(text.empty()) << error;
        ASSERT_TRUE(flow.AddHUDTemplate(name, text));
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(Slot::hud_newTemplateInstance, {User(), S(name.c_str()), S(name.c_str())}, true);
    }
    // "1" shown, "0" hidden, "-" missing, per tag.
    std::string Looks(const std::vector<std::string>& tags) {
        ScriptTestHost::Scope scope(flow.Host());
        std::string looks;
        for (const std::string& tag : tags) {
            const Value c = flow.Host().Call(Slot::hud_getComponent, {User(), S(tag.c_str())}).results[0];
            // The nil check comes first, so a missing component is never passed on to the
            // visibility call. One character is added per tag in the order given: a missing tag
            // followed by a shown one gives "-1".
            looks += c.type == Value::kTypeNil                                                 ? "-"
                     : flow.Host().Call(Slot::hud_isComponentVisible, {c}).results[0].IsTrue() ? "1"
                                                                                               : "0";
        }
        return looks;
    }

    FlowModelHost flow;
};

}  // namespace

TEST_F(SampleMenuHUDs, FilesAreWrittenForEachMenu) {
    std::string error;
    const sample_pack::PackFiles files = sample_pack::MenuHUDFiles(&error);
    // This has to be an ASSERT: the lines below index up to 16, which a shorter list would not
    // have. They also pin the order, so a menu inserted in the middle moves every later index.
    ASSERT_EQ(files.size(), 17u) << error;
    EXPECT_EQ(files[0].first, "Resources/HUD/HUDMenuPause.hud");
    EXPECT_EQ(files[1].first, "Resources/HUD/HUDMenuGOSingle.hud");
    EXPECT_EQ(files[2].first, "Resources/HUD/HUDMenuLoading1.hud");
    EXPECT_EQ(files[3].first, "Resources/HUD/HUDFakeLoading.hud");
    EXPECT_EQ(files[4].first, "Resources/HUD/HUDMenuStart.hud");
    EXPECT_EQ(files[5].first, "Resources/HUD/HUDMenuMainTablet.hud");
    EXPECT_EQ(files[6].first, "Resources/HUD/HUDCursor.hud");
    EXPECT_EQ(files[7].first, "Resources/HUD/HUDMenuEndlessTablet.hud");
    EXPECT_EQ(files[8].first, "Resources/HUD/HUDMenuMissionTablet1.hud");
    EXPECT_EQ(files[9].first, "Resources/HUD/HUDMenuMissionTablet2.hud");
    EXPECT_EQ(files[10].first, "Resources/HUD/HUDMenuMissionTablet3.hud");
    EXPECT_EQ(files[11].first, "Resources/HUD/BoatMiniGameTablet.hud");
    EXPECT_EQ(files[12].first, "Resources/HUD/HUDMenuGOMulti.hud");
    EXPECT_EQ(files[13].first, "Resources/HUD/HUDMenuLoading2.hud");
    EXPECT_EQ(files[14].first, "Resources/HUD/HUDTabletCursor.hud");
    EXPECT_EQ(files[15].first, "Resources/HUD/HUDInGameCursor.hud");
    EXPECT_EQ(files[16].first, "Resources/HUD/HUDInGameFeedback.hud");
}

TEST_F(SampleMenuHUDs, StartScreenHasEveryTagStartMenuAILooksUp) {
    flow.Attach("StartMenuAI");
    Instantiate("HUDMenuStart");
    // The whole pattern is printed on failure; the position of a "-" in it is the index of the
    // missing tag in the list.
    EXPECT_EQ(Looks(kStartTags).find('-'), std::string::npos) << Looks(kStartTags);
    // The start button makes the screen ignore the pointer; a draw of 2
    // shows the left character's second pose.
    flow.QueueRandom({2});
    // The draw is queued before pressStart runs so that it is there to be taken. The expected "01"
    // means that the first left pose is hidden and the second is shown.
    flow.RunAs("StartMenuAI", [] {
        StartMenuAI model;
        model.pressStart();
    });
    flow.Flush();
    EXPECT_EQ(Looks({kStartTags[1], kStartTags[2]}), "01");
    flow.Send("StartMenuAI", "onKinectConnected", {ScriptTestHost::Arg::Boolean(false)});
    flow.Send("StartMenuAI", "onUpdateCommandBar", {ScriptTestHost::Arg::Boolean(false)});
    flow.Flush();
    // "00" asks for bars that exist but are hidden; a bar missing from the screen would give "-"
    // and fail.
    EXPECT_EQ(Looks({kStartTags[5], kStartTags[6]}), "00");
}

TEST_F(SampleMenuHUDs, PauseMenuHasEveryTagPauseAILooksUp) {
    Instantiate("HUDMenuPause");
    EXPECT_EQ(Looks(kPauseTags).find('-'), std::string::npos) << Looks(kPauseTags);
    // Selecting by the idle button's tag has to swap all four parts: the idle button and label go
    // out and the selected pair comes on, hence "0011".
    flow.RunAs("PauseAI", [] {
        PauseAI model;
        model.setButtonSelected(S("HUDMenuPause.Common_Button_Text_Idle_restart"), B(true));
    });
    EXPECT_EQ(Looks({kPauseTags[1], kPauseTags[2], kPauseTags[3], kPauseTags[4]}), "0011");
}

TEST_F(SampleMenuHUDs, ResultsScreenHasEveryTagGameOverAILooksUp) {
    Instantiate("HUDMenuGOSingle");
    EXPECT_EQ(Looks(kResultsTags).find('-'), std::string::npos) << Looks(kResultsTags);
    flow.RunAs("GameOverAI", [] {
        GameOverAI model;
        // The tags come from the model's own getButtonName, so this also checks that index 0 names
        // the restart button and index 1 the back button. Each name is kept in a local string
        // because S takes a pointer into it.
        const std::string restart = model.getButtonName(OVXX::N(0)).ToString();
        model.setButtonSelected(S(restart.c_str()), B(true));
        const std::string back = model.getButtonName(OVXX::N(1)).ToString();
        model.setButtonSelected(S(back.c_str()), B(false));
    });
    EXPECT_EQ(Looks({kResultsTags[1], kResultsTags[2], kResultsTags[3], kResultsTags[4]}), "0011");
    EXPECT_EQ(Looks({kResultsTags[5], kResultsTags[6], kResultsTags[7], kResultsTags[8]}), "1100");
}

TEST_F(SampleMenuHUDs, LoadingScreensHaveEveryTagLoadingAILooksUp) {
    Instantiate("HUDMenuLoading1");
    Instantiate("HUDMenuLoading2");
    Instantiate("HUDFakeLoading");
    std::vector<std::string> tags = {"HUDFakeLoading.CommonTablet_Container_LoadingLight"};
    // Each variant adds its container and four parts in two layouts, for example
    // "HUDMenuLoading1.MenuLoadingTablet1_Label_Text". With the fake loading light that makes 1 +
    // 2 * (1 + 2 * 4) = 19 tags.
    for (const std::string n : {"1", "2"}) {
        tags.push_back("HUDMenuLoading" + n + ".Container");
        for (const std::string layout : {"", "Tablet"}) {
            for (const char* part :
                 {"_Container_LoadingLight", "_Label_Text", "_Container_AngelsText", "_Container_BG"}) {
                tags.push_back("HUDMenuLoading" + n + ".MenuLoading" + layout + n + part);
            }
        }
    }
    EXPECT_EQ(Looks(tags).find('-'), std::string::npos) << Looks(tags);

    // The model's own tags, in both layouts and variants, find the lights
    // and the containers: no warning.
    flow.Attach("LoadingAI");
    flow.SetVar("LoadingAI", "nDuration", ScriptTestHost::Arg::Number(100));
    for (const char* variant : {"HUDMenuLoading1", "HUDMenuLoading2"}) {
        // HUDManagerAI is not attached in this test, so the host is told what to answer for its
        // sHUDLoading; that picks the variant for the states below.
        flow.AnswerVariable("HUDManagerAI", "sHUDLoading", ScriptTestHost::Arg::Text(variant));
        for (const bool tablet : {false, true}) {
            flow.RunAs("LoadingAI", [&] {
                peltoSave::setSessionBool(peltoSave::getSessionDictionary(S("RunningVariables")), S("bTabletMode"),
                                          B(tablet));
            });
            // Two variants, two layouts and four states make 16 state changes, each followed by a
            // tick. Idle comes last, so that each later pass begins from idle and not from a
            // loading state.
            for (const char* state : {"LoadingGame", "LoadingTiny", "LoadingFakeDemo", "idle"}) {
                flow.RunAs("LoadingAI", [&] {
                    LoadingAI model;
                    model.SendStateChange(S(state));
                });
                flow.Tick();
            }
        }
    }
    // The search runs over the log of the whole test, once all the combinations are done, and
    // matches a fragment of the message, so one missing tag in any state fails here.
    for (const std::string& line : flow.Host().LogTexts()) {
        EXPECT_EQ(line.find("find component"), std::string::npos) << line;
    }
}

TEST_F(SampleMenuHUDs, StartScreenShowsTheVersionLabelWhenAsked) {
    flow.Attach("StartMenuAI");
    Instantiate("HUDMenuStart");
    // The flag is stored before onStart is sent, since the label is expected as a result of that
    // event.
    flow.RunAs("StartMenuAI", [] {
        peltoSave::setSessionBool(peltoSave::getSessionDictionary(S("DebugConfiguration")), S("bDisplayVersion"),
                                  B(true));
    });
    flow.Send("StartMenuAI", "onStart");
    flow.Flush();
    EXPECT_EQ(Looks({"HUDMenuStart.MenuStart_Label_Version"}), "1");
}
