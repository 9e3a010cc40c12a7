// The help and options menu on the real HUD tree: the pack's tablet
// screens instantiated through HUDManagerAI, a button's click action run
// through MenuManagerAI, InputManager and the HUD manager to the menu, the
// screens sliding, and the sample credits scrolling to their end, drawn
// against a reference image, and drawn through the HUD's screen pass in
// the menus' band on a landscape and a portrait display, where no credit
// shows outside the panel they scroll through. Also: a credits label's
// tag, whose prefix names no HUD instance, stays findable.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererHUD.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "HelpOptionHost.h"
#include "scripts/ModelNames.h"
#include "support/HUDOverlayRecorder.h"
#include "support/HUDScreenPass.h"
#include "support/HUDTextFit.h"
#include "support/PNGImage.h"
#include "support/SampleData.h"
#include "support/SampleHUD.h"

using namespace main_menu_test;

namespace {

constexpr const char* kScreens[][2] = {
    {"HUDMenuHelpOptions", "HUDMenuHelpOptionsTablet"}, {"HUDMenuSettings", "HUDMenuSettingsTablet"},
    {"HUDMenuControls", "HUDMenuControlsTablet"},       {"HUDMenuHowToPlay", "HUDMenuHowToPlayTablet"},
    {"HUDMenuStatistics", "HUDMenuStatisticsTablet"},   {"HUDMenuCredits", "HUDMenuCreditsTablet"},
};

std::string SampleFile(const std::string& name) {
    return sample_data::Text(name);
}

// The sample font (DejaVu Sans) under the screens' and the credits' font
// names, in the kernel's root folder.
bool WriteFonts(std::string* error) {
    return sample_data::WriteFontAs({"Basic_Comical_NC", "TF2", "Dalek"}, error);
}

// The help and options screens of the pack on the display, through
// HUDManagerAI (in the menus' band when baseRatio, the tablet's design
// ratio, is given), the credits read, the menu shown.
void SetUpScreens(HelpHost& h, const std::map<std::string, std::string>& texts, u16 width, u16 height,
                  float baseRatio = 0.0f) {
    FlowModelHost& flow = h.host.flow;
    flow.OverridePackage("peltoTools", "getLocalizedText", [&h, &texts](i32 count, const Value* a, Value* r) {
        const std::string key = count > 0 ? Text(a[0]) : "";
        const auto it = texts.find(key);
        r[0] = h.host.flow.Host().S(it != texts.end() ? it->second : key);
        return 1;
    });
    const float touch = peltoInput::kInputTouch.GetNumber();
    h.host.devices[0] = {touch, 0.0f};
    flow.OverridePackage("peltoInput", "getInput", [touch](i32, const Value*, Value* r) {
        r[0] = N(touch);
        return 1;
    });
    flow.OverridePackage("korvaGame", "isInMenu", [](i32, const Value*, Value* r) {
        r[0] = B(true);
        return 1;
    });
    ASSERT_TRUE(flow.SetViewport(width, height));
    flow.MainUser()->hudTree->SetAspectRatio(static_cast<float>(width) / height);
    std::string error;
    ASSERT_TRUE(WriteFonts(&error)) << error;
    ResourceFactory::RegisterClass(GFXFont::kType, &GFXFont::Create);
    for (const auto& [instance, name] : kScreens) {
        ASSERT_TRUE(flow.AddHUDTemplate(name, SampleFile(std::string(name) + ".txt"))) << name;
    }
    flow.AddXMLResource("Credits", SampleFile("Credits.xml"));
    h.host.SetTablet(true);
    flow.Attach(kHUDManagerAI);
    flow.Attach("MenuManagerAI");
    flow.Attach("InputManager");
    flow.Tick();
    flow.Send("InputManager", "onEnable", {Arg::Boolean(true)});
    // The screens are fitted to the viewport.
    flow.SetVar(kHUDManagerAI, "nViewportRatio", Arg::Number(static_cast<float>(width) / height));
    if (baseRatio > 0.0f) {
        flow.SetVar(kHUDManagerAI, "nBaseViewportRatio", Arg::Number(baseRatio));
    }
    for (const auto& [instance, name] : kScreens) {
        flow.Send(kHUDManagerAI, "onAddHUDInstance",
                  {Arg::Text(name), Arg::Text(kHelp), Arg::Nil(), Arg::Text(instance)});
    }
    // The menus' set-up reads the credits.
    flow.Send(kHelp, "onInitCredits");
    flow.Flush();
    h.host.SetVisible("HUDMenuHelpOptions.Container", true);
    flow.RunFor(0.2f);
}

// The button's click action, as a touch runs it, then the frames that
// carry the click to its owner (none when run is 0).
void ClickOn(HelpHost& h, const std::string& instance, const std::string& button, float run = 0.1f) {
    h.host.flow.ClearTrace();
    {
        ScriptTestHost::Scope scope(h.host.flow.Host());
        const std::string action = instance + ".click_" + button;
        ASSERT_TRUE(
            h.host.flow.Host().Call(Slot::hud_callAction, {h.host.UserHandle(), S(action.c_str())}).results[0].IsTrue())
            << action;
    }
    if (run > 0.0f) {
        h.host.flow.RunFor(run);
    }
}

class HelpOptionScreens : public ::testing::Test {
protected:
    void SetUp() override { SetUpScreens(h, texts, 1024, 600); }
    void TearDown() override { ResourceFactory::RegisterClass(GFXFont::kType, nullptr); }

    void Click(const std::string& instance, const std::string& button) { ClickOn(h, instance, button); }
    std::string Shown() {
        std::string shown;
        for (const auto& [instance, name] : kScreens) {
            if (h.host.Visible(std::string(instance) + ".Container") == "1") {
                shown += shown.empty() ? instance : std::string(" ") + instance;
            }
        }
        return shown;
    }
    // The owner's click, as the HUD manager delivered it.
    Texts Clicked() { return h.host.flow.TraceTexts("now u0 HelpOptionAI.onClickedButton"); }

    HelpHost h;
    std::map<std::string, std::string> texts = {{"lbl_credits", "Credits"},
                                                {"btn_back", "Back"},
                                                {"lbl_statistics", "Statistics"},
                                                {"lbl_stats_best_score", "Best score"}};
};

}  // namespace

TEST_F(HelpOptionScreens, AClickReachesItsScreenAndTheScreenSlidesIn) {
    ASSERT_EQ(Shown(), "HUDMenuHelpOptions");
    h.SetStoredNumber("GlobalStats", "nBestScore", 4321);
    for (const char* stat : {"nTotalPriestKilled", "nTotalBoatKilled", "nTotalTowerKilled", "nTotalWorkerKilled"}) {
        h.SetStoredNumber("GlobalStats", stat, 7);
    }
    h.SetStoredNumber("GlobalStats", "nLongestGame", 125);
    Click("HUDMenuHelpOptions", "CommonTablet_Button_statistics_Idle");
    EXPECT_EQ(Clicked(), (Texts{"now u0 HelpOptionAI.onClickedButton(n:" +
                                std::to_string(static_cast<int>(peltoInput::kInputTouch.GetNumber())) +
                                ", s:HUDMenuHelpOptions.CommonTablet_Button_statistics_Idle)"}));
    EXPECT_EQ(h.host.LabelText("HUDMenuStatistics.MenuStatisticsTablet_Label_Score"), "4321");
    EXPECT_EQ(h.host.LabelText("HUDMenuStatistics.MenuStatisticsTablet_Label_Time"), "02:05");
    h.host.flow.RunFor(1.5f);
    EXPECT_EQ(Shown(), "HUDMenuStatistics");

    // Back on the statistics screen slides the menu in again.
    Click("HUDMenuStatistics", "CommonTablet_Button_Back_Idle");
    EXPECT_EQ(Clicked().size(), 1u);
    h.host.flow.RunFor(1.5f);
    EXPECT_EQ(Shown(), "HUDMenuHelpOptions");

    // A tablet how-to-play topic's click names the template's own prefix and
    // is read as a topic choice.
    Click("HUDMenuHelpOptions", "CommonTablet_Button_HowToPlay_Idle");
    h.host.flow.RunFor(1.5f);
    ASSERT_EQ(Shown(), "HUDMenuHowToPlay");
    Click("HUDMenuHowToPlay", "CommonTablet02_Button_Fury_Idle");
    EXPECT_EQ(Clicked().size(), 1u);
    EXPECT_EQ(h.host.Looks({"HUDMenuHowToPlay.Objective", "HUDMenuHowToPlay.Fury",
                            "HUDMenuHowToPlay.CommonTablet02_Button_Fury_Validated",
                            "HUDMenuHowToPlay.CommonTablet02_Container_BGTextFury"}),
              "0111");
    EXPECT_EQ(h.host.LabelText("HUDMenuHowToPlay.MenuHowToPlayTablet_Label_Title"), "lbl_fury");
}

TEST_F(HelpOptionScreens, TheSettingsBarsAndSwitchesAnswerTheirClicks) {
    h.SetStoredNumber("Configuration", "nVolumeMusic", 0.5f);
    Click("HUDMenuHelpOptions", "CommonTablet_Button_Settings_Idle");
    h.host.flow.RunFor(1.5f);
    ASSERT_EQ(Shown(), "HUDMenuSettings");
    const auto progress = [this] {
        ScriptTestHost::Scope scope(h.host.flow.Host());
        const Value bar = h.host.Component("HUDMenuSettings.CommonTablet02_Container_BarFull_VolumeMusic");
        return h.host.flow.Host().Call(Slot::hud_getProgressValue, {bar}).results[0].ToNumber();
    };
    EXPECT_EQ(progress(), 127.0f);
    Click("HUDMenuSettings", "CommonTablet_Button_RightArrow_Idle_Music");
    EXPECT_EQ(progress(), 142.0f);
    EXPECT_EQ(h.host.flow.TraceTexts("send u0 MusicAI.onSetVolume"), (Texts{"send u0 MusicAI.onSetVolume()"}));
    texts = {{"lbl_in_game_tips", "Tips"}, {"btn_on", "on"}, {"btn_off", "off"}};
    Click("HUDMenuSettings", "CommonTablet_Button_Text_Idle_HelpOnOff");
    // Tips were off (never stored).
    EXPECT_EQ(h.host.LabelText("HUDMenuSettings.CommonTablet_Label_Text_Idle_HelpOnOff"), "Tips on");
    // Back asks for the save; the screen stays until the save answers.
    Click("HUDMenuSettings", "CommonTablet_Button_Back_Idle");
    EXPECT_EQ(h.host.flow.TraceTexts("send u0 SaveAI.onSaveEnvironement"),
              (Texts{"send u0 SaveAI.onSaveEnvironement(s:HelpOptionAI, s:onSaveSuccess)"}));
    h.host.flow.RunFor(1.5f);
    EXPECT_EQ(Shown(), "HUDMenuSettings");
    h.host.flow.Send(kHelp, "onSaveSuccess");
    h.host.flow.RunFor(1.5f);
    EXPECT_EQ(Shown(), "HUDMenuHelpOptions");
}

TEST_F(HelpOptionScreens, TheSampleCreditsScrollToTheirEnd) {
    const Texts labels = h.Items("tCreditsPoolLabel");
    ASSERT_GE(labels.size(), 30u);
    EXPECT_EQ(h.host.Logged("[HUD] Load Credits file failed."), 0);
    Click("HUDMenuHelpOptions", "CommonTablet_Button_credits_Idle");
    EXPECT_EQ(h.host.flow.State(kHelp), "ShowCredits");
    h.host.flow.RunFor(1.5f);
    EXPECT_EQ(Shown(), "HUDMenuCredits");

    // A few seconds in: the first labels have scrolled up into view.
    h.host.flow.RunFor(2.0f);
    PNGImage image;
    ASSERT_TRUE(h.host.flow.DrawHUD(&image));
    std::string why;
    EXPECT_TRUE(MatchReference("scripts/menu/references/help-credits-tablet.png", image, &why)) << why;

    // Faster, to the end: the menu slides in again and the credits rest.
    h.host.flow.SetVar(kHelp, "nCreditsSpeed", Arg::Number(400.0f));
    h.host.flow.ClearTrace();
    for (int i = 0; i < 40 && h.host.flow.State(kHelp) == "ShowCredits"; ++i) {
        h.host.flow.RunFor(0.1f);
    }
    EXPECT_EQ(h.host.flow.State(kHelp), "idle");
    EXPECT_EQ(h.host.flow.TraceTexts("send u0 MusicAI.onPlayMusic"), (Texts{"send u0 MusicAI.onPlayMusic(s:Menu)"}));
    h.host.flow.RunFor(1.5f);
    EXPECT_EQ(Shown(), "HUDMenuHelpOptions");
}

// The credits' labels are made under "HUDCredits.", which names no HUD
// instance: the tree still finds each by its whole tag, and destroys it.
TEST(HelpOptionCreditsTags, ANewLabelUnderAPrefixOfNoInstanceIsFoundByItsTag) {
    HelpHost h;
    ScriptTestHost& host = h.host.flow.Host();
    ScriptTestHost::Scope scope(host);
    const Value user = h.host.UserHandle();
    const Value made = host.Call(Slot::hud_newComponent, {user, N(4), S("HUDCredits.Credits_Label_01")}).results[0];
    ASSERT_NE(made.type, Value::kTypeNil);
    const Value found = host.Call(Slot::hud_getComponent, {user, S("HUDCredits.Credits_Label_01")}).results[0];
    ASSERT_NE(found.type, Value::kTypeNil);
    host.Call(Slot::hud_setLabelText, {found, S("Korva")}, true);
    EXPECT_EQ(Text(host.Call(Slot::hud_getLabelText, {made}).results[0]), "Korva");
    EXPECT_EQ(host.Call(Slot::hud_getComponent, {user, S("HUDCredits.Credits_Label_02")}).results[0].type,
              Value::kTypeNil);
    host.Call(Slot::hud_destroyComponent, {found}, true);
    EXPECT_EQ(host.Call(Slot::hud_getComponent, {user, S("HUDCredits.Credits_Label_01")}).results[0].type,
              Value::kTypeNil);
}

namespace {

using CreditsBox = hud_text_fit::Box;

struct CreditsDisplay {
    u16 width, height;
};

// What the HUD's screen pass draws of the tree on the display, in order.
std::vector<HUDOverlayRecorder::Call> CreditsDrawn(HUDTree& tree, const CreditsDisplay& display) {
    return ScreenPassCalls(tree, display.width, display.height);
}

// The part of a draw left by its cut fractions (left, right, top, bottom).
CreditsBox DrawnPart(const HUDOverlayRecorder::Call& call) {
    const CreditsBox r = {std::min(call.min[0], call.max[0]), std::min(call.min[1], call.max[1]),
                          std::max(call.min[0], call.max[0]), std::max(call.min[1], call.max[1])};
    const float w = r.right - r.left;
    const float h = r.top - r.bottom;
    return {r.left + call.crop[0] * w, r.bottom + call.crop[3] * h, r.right - call.crop[1] * w,
            r.top - call.crop[2] * h};
}

bool Within(const CreditsBox& r, float x, float y) {
    return x >= r.left && x <= r.right && y >= r.bottom && y <= r.top;
}

// The credits screen of the pack on one display, in the menus' band, its
// labels drawn through the HUD's screen pass.
class CreditsOnDisplay {
public:
    explicit CreditsOnDisplay(const CreditsDisplay& d) : display(d) {}
    ~CreditsOnDisplay() { ResourceFactory::RegisterClass(GFXFont::kType, nullptr); }

    void SetUp() {
        ASSERT_NO_FATAL_FAILURE(SetUpScreens(h, texts, display.width, display.height, 1.6f));
        for (const std::string& tag : h.Items("tCreditsPoolLabel")) {
            const HUDElement* label = h.host.flow.Component(tag);
            ASSERT_NE(label, nullptr) << tag;
            labels.push_back(label);
        }
        ASSERT_GE(labels.size(), 30u);
    }

    // The labels' drawn parts this frame that lie outside the panel the
    // credits scroll through and that nothing opaque drawn later hides,
    // one line each ("" when none); *inside counts the labels drawn
    // within it.
    std::string DrawnOutsideThePanel(int* inside) {
        HUDTree& tree = *h.host.flow.MainUser()->hudTree;
        const HUDElement* panel = h.host.flow.Component("HUDMenuCredits.Common_Container_BGTextBackground");
        if (panel == nullptr) {
            return "no panel\n";
        }
        const CreditsBox box = hud_text_fit::ScreenBox(tree, panel);
        // A pixel and a half, for the edges' rounding.
        const float px = 3.0f / std::min(display.width, display.height);
        std::vector<CreditsBox> labelBoxes;
        for (const HUDElement* label : labels) {
            labelBoxes.push_back(hud_text_fit::ScreenBox(tree, label));
        }
        const auto isLabel = [&](const CreditsBox& r) {
            for (const CreditsBox& b : labelBoxes) {
                if (std::fabs(r.left - b.left) < 1e-3f && std::fabs(r.right - b.right) < 1e-3f &&
                    std::fabs(r.bottom - b.bottom) < 1e-3f && std::fabs(r.top - b.top) < 1e-3f) {
                    return true;
                }
            }
            return false;
        };
        const std::vector<HUDOverlayRecorder::Call> calls = CreditsDrawn(tree, display);
        std::string faults;
        *inside = 0;
        for (size_t i = 0; i < calls.size(); ++i) {
            const HUDOverlayRecorder::Call& text = calls[i];
            if (text.kind != 'T' || text.text.empty()) {
                continue;
            }
            const CreditsBox whole = {std::min(text.min[0], text.max[0]), std::min(text.min[1], text.max[1]),
                                      std::max(text.min[0], text.max[0]), std::max(text.min[1], text.max[1])};
            if (!isLabel(whole)) {
                continue;
            }
            const CreditsBox r = DrawnPart(text);
            if (r.right - r.left <= px || r.top - r.bottom <= px) {
                continue;
            }
            const bool overlaps = std::min(r.right, box.right) - std::max(r.left, box.left) > px &&
                                  std::min(r.top, box.top) - std::max(r.bottom, box.bottom) > px;
            *inside += overlaps ? 1 : 0;
            // Points of the drawn part on a grid, those past the panel's
            // edges each under an opaque shape drawn after the label.
            constexpr int kSteps = 16;
            u32 shown = 0;
            for (int a = 0; a <= kSteps; ++a) {
                for (int b = 0; b <= kSteps; ++b) {
                    const float x = r.left + (r.right - r.left) * a / kSteps;
                    const float y = r.bottom + (r.top - r.bottom) * b / kSteps;
                    if (x > box.left - px && x < box.right + px && y > box.bottom - px && y < box.top + px) {
                        continue;
                    }
                    if (x < -1.0f || x > 1.0f || y < -1.0f || y > 1.0f) {
                        continue;
                    }
                    bool hidden = false;
                    for (size_t j = i + 1; j < calls.size() && !hidden; ++j) {
                        const HUDOverlayRecorder::Call& over = calls[j];
                        hidden = over.kind == 'Q' && over.filled != 0 && (over.color & 0xFFu) == 0xFFu &&
                                 over.texture == nullptr && Within(DrawnPart(over), x, y);
                    }
                    shown += hidden ? 0 : 1;
                }
            }
            if (shown > 0) {
                faults += "'" + text.text + "' from " + std::to_string(r.left) + " " + std::to_string(r.bottom) +
                          " to " + std::to_string(r.right) + " " + std::to_string(r.top) +
                          " shows outside the panel (" + std::to_string(box.left) + " " + std::to_string(box.bottom) +
                          " to " + std::to_string(box.right) + " " + std::to_string(box.top) + ")\n";
            }
        }
        return faults;
    }

    // The panel's bottom edge and the first label's top edge, on screen.
    std::pair<float, float> StartEdges() {
        HUDTree& tree = *h.host.flow.MainUser()->hudTree;
        const HUDElement* panel = h.host.flow.Component("HUDMenuCredits.Common_Container_BGTextBackground");
        return {panel != nullptr ? hud_text_fit::ScreenBox(tree, panel).bottom : 0.0f,
                hud_text_fit::ScreenBox(tree, labels.front()).top};
    }

    CreditsDisplay display;
    HelpHost h;
    std::map<std::string, std::string> texts = {{"lbl_credits", "Credits"}, {"btn_back", "Back"}};
    std::vector<const HUDElement*> labels;
};

}  // namespace

// The credits on the pack's screen, on landscape and portrait displays
// (the tablet's, a tall phone's, a 4:3 tablet's, a 21:9 one) with the
// menus in their band: the list starts at the bottom edge of the panel it
// scrolls through and shows only inside it, frame by frame as the screen
// slides in, while it scrolls, as the screen slides out by itself at the
// list's end, and as it slides out on Back, when the list is put back at
// its start.
TEST(HelpOptionCreditsPanel, TheCreditsScrollInsideTheirPanel) {
    constexpr float kFrame = 1.0f / 60.0f;
    for (const CreditsDisplay& display : {CreditsDisplay{1024, 600}, CreditsDisplay{1080, 1920},
                                          CreditsDisplay{768, 1024}, CreditsDisplay{2560, 1080}}) {
        const std::string where = std::to_string(display.width) + "x" + std::to_string(display.height);
        SCOPED_TRACE(where);
        CreditsOnDisplay credits(display);
        ASSERT_NO_FATAL_FAILURE(credits.SetUp());
        HelpHost& h = credits.h;
        FlowModelHost& flow = h.host.flow;
        std::string faults;
        std::map<std::string, int> shown;
        int inside = 0;
        bool started = false;
        const auto frames = [&](float seconds, const char* when) {
            for (float t = 0.0f; t < seconds; t += kFrame) {
                flow.RunFor(kFrame);
                if (!started && flow.State(kHelp) == "ShowCredits") {
                    // The list's first label starts on the panel's bottom edge.
                    started = true;
                    const auto [bottom, first] = credits.StartEdges();
                    EXPECT_NEAR(first, bottom, 0.02f) << "the list starts away from the panel";
                }
                const std::string frame = credits.DrawnOutsideThePanel(&inside);
                // The first frames of each phase that show one.
                if (!frame.empty() && shown[when]++ < 2) {
                    faults += std::string(when) + ": " + frame;
                }
            }
        };
        // The opening: the screen slides in and the first labels come up.
        ClickOn(h, "HUDMenuHelpOptions", "CommonTablet_Button_credits_Idle", 0.0f);
        frames(1.5f, "opening");
        ASSERT_TRUE(started);
        EXPECT_GT(inside, 0) << "no label in the panel 1.5 s after the opening";
        // Scrolling, a frame now and then, to the list's end, when the
        // screen slides out by itself.
        for (int i = 0; i < 40 && flow.State(kHelp) == "ShowCredits"; ++i) {
            flow.RunFor(5.0f);
            frames(kFrame, "scrolling");
            if (i < 4) {
                EXPECT_GT(inside, 0) << "no label in the panel " << 5 * (i + 1) << " s in";
            }
        }
        ASSERT_EQ(flow.State(kHelp), "idle");
        frames(1.5f, "the end");
        EXPECT_EQ(h.host.Visible("HUDMenuCredits.Container"), "0");

        // Again, and Back a few seconds in: the list goes back to its start
        // as the screen slides out.
        ClickOn(h, "HUDMenuHelpOptions", "CommonTablet_Button_credits_Idle", 0.0f);
        frames(4.0f, "opening again");
        ASSERT_EQ(flow.State(kHelp), "ShowCredits");
        ClickOn(h, "HUDMenuCredits", "Common_Button_Back_Idle_back", 0.0f);
        frames(1.5f, "back");
        EXPECT_EQ(flow.State(kHelp), "idle");
        EXPECT_EQ(h.host.Visible("HUDMenuCredits.Container"), "0");
        EXPECT_EQ(faults, "");
    }
}
