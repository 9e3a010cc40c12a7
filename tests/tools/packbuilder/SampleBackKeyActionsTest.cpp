// The back key on the sample's tablet menu screens: the HUD manager fires
// an action of the focused screen, named by the screen and by the first
// row of its back-key rules the focus matches. Every written tablet
// screen a focus can land on (one with a button) holds the action its row
// names, read back from the pack's own .hud files; and the slides the back
// keys, back buttons and next buttons of the arcane and item screens make
// land the focus on a button of the screen entered.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTemplate.h"
#include "EngineCore/HighLevel/XML/XMLNode.h"
#include "EngineCore/HighLevel/XML/XMLObject.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "SamplePack.h"
#include "support/TempDir.h"

namespace {

// The action the back key fires for a focus on the screen (its instance
// name), "" for the rows that fire none (a popup, the shop's bar).
std::string BackKeyActionOf(const std::string& screen) {
    const auto has = [&screen](const char* part) { return screen.find(part) != std::string::npos; };
    if (has("MenuMain")) {
        // The sample's version lets the back key quit.
        return "ClickOnCommonTablet_Button.Text_Idle_Quit";
    }
    if (has("Challenge")) {
        return "ClickOnMenuChallengeTablet_ButtonPct.Close_Idle";
    }
    if (has("GOSingle")) {
        return "ClickOnCommonTablet_Button.EmptyBtn_Idle_mainmenu";
    }
    if (has("EndlessDefeat") || has("PopupMenu") || has("NavigationBar")) {
        return "";
    }
    if (has("HUDMenuPause")) {
        return "ClickOnCommonTablet_Button.Launch_Idle_resume";
    }
    return "ClickOnCommonTablet_Button.Back_Idle";
}

class SampleBackKeyActions : public ::testing::Test {
protected:
    void SetUp() override {
        ResourceFactory::RegisterClass(HUDTemplate::kType, &HUDTemplate::Create);
        Kernel* kernel = Kernel::GetInstance();
        mPreviousRoot.Set(kernel->GetRootFolder());
        kernel->SetRootFolder(String((mDir.Path().string() + "/").c_str()));
        std::string error;
        for (const sample_pack::PackFiles& files :
             {sample_pack::MenuHUDFiles(&error), sample_pack::MenuScreenHUDFiles(&error)}) {
            ASSERT_FALSE(files.empty()) << error;
            for (const auto& [path, bytes] : files) {
                std::filesystem::create_directories(std::filesystem::path(mDir.File(path)).parent_path());
                mDir.Write(path, std::string(bytes.begin(), bytes.end()));
                const std::string name = std::filesystem::path(path).stem().string();
                // The tablet menu screens; the classic layout's are not shown on a tablet.
                if (name.rfind("HUDMenu", 0) == 0 && name.find("Tablet") != std::string::npos) {
                    mScreens.push_back(name);
                }
            }
        }
    }
    void TearDown() override {
        ResourceFactory::RegisterClass(HUDTemplate::kType, nullptr);
        Kernel::GetInstance()->SetRootFolder(mPreviousRoot);
    }

    TempDir mDir;
    ResourceFactory mResources;
    std::vector<std::string> mScreens;  // template names

private:
    String mPreviousRoot;
};

}  // namespace

TEST_F(SampleBackKeyActions, EveryFocusableTabletScreenHoldsTheActionItsRowNames) {
    std::set<std::string> checked;
    for (const std::string& name : mScreens) {
        SCOPED_TRACE(name);
        Resource* loaded = mResources.GetResource(HUDTemplate::kType, String(name.c_str()));
        const auto* hud = dynamic_cast<HUDTemplate*>(loaded);
        ASSERT_NE(hud, nullptr);
        bool focusable = false;
        const HUDTemplate::ComponentTable& components = hud->GetComponentDescriptions();
        for (u32 i = 0; i < components.GetCount(); ++i) {
            focusable = focusable || components.GetValueAt(i)->kind == HUDElement::kTypeButton;
        }
        // The instance the menus make of it: the template's name without "Tablet".
        std::string screen = name;
        screen.erase(screen.find("Tablet"), 6);
        const std::string action = BackKeyActionOf(screen);
        if (focusable && !action.empty()) {
            EXPECT_NE(hud->FindActionDescription(String(action.c_str())), nullptr)
                << screen << "." << action << " is missing";
            checked.insert(screen);
        }
        loaded->Release();
    }
    // The screens whose back key was dead, and one of each other row.
    for (const char* screen : {"HUDMenuArcanes", "HUDMenuSettings", "HUDMenuPassif", "HUDMenuConso",
                               "HUDMenuSurvivalRecap", "HUDMenuMain", "HUDMenuChallenge", "HUDMenuGOSingle",
                               "HUDMenuPause", "HUDMenuMission1", "HUDMenuEndless"}) {
        EXPECT_EQ(checked.count(screen), 1u) << screen << " was not checked";
    }
}

// The back key on the arcane screen presses its back button: the action
// sends the button's own tag, the one the arcane screen's treatment leaves on.
TEST_F(SampleBackKeyActions, TheArcaneScreensBackKeyAndBackButtonSendTheSameTag) {
    Resource* loaded = mResources.GetResource(HUDTemplate::kType, String("HUDMenuArcanesTablet"));
    const auto* hud = dynamic_cast<HUDTemplate*>(loaded);
    ASSERT_NE(hud, nullptr);
    const HUDComponentDescription* button =
        hud->FindComponentDescription(String("CommonTablet_Button_Back_Idle"));
    ASSERT_NE(button, nullptr);
    const HUDActionDescription* click = hud->FindActionDescription(button->buttonClickedAction);
    const HUDActionDescription* key =
        hud->FindActionDescription(String("ClickOnCommonTablet_Button.Back_Idle"));
    ASSERT_NE(click, nullptr);
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(click->commands.GetCount(), 1u);
    ASSERT_EQ(key->commands.GetCount(), 1u);
    const std::string sent = click->commands[0].GetText();
    EXPECT_NE(sent.find("HUDMenuArcanes.CommonTablet_Button_Back_Idle"), std::string::npos) << sent;
    EXPECT_EQ(std::string(key->commands[0].GetText()), sent);
    // The help button sends a tag the treatment reads as the help.
    const HUDComponentDescription* help =
        hud->FindComponentDescription(String("CommonTablet_Button_Help_Idle"));
    ASSERT_NE(help, nullptr);
    const HUDActionDescription* helpClick = hud->FindActionDescription(help->buttonClickedAction);
    ASSERT_NE(helpClick, nullptr);
    ASSERT_EQ(helpClick->commands.GetCount(), 1u);
    EXPECT_NE(std::string(helpClick->commands[0].GetText()).find("HUDMenuArcanes.CommonTablet_Button_Help_Idle"),
              std::string::npos);
    loaded->Release();
}

namespace {

// The template of a screen instance: "HUDMenuMission2" is made of
// "HUDMenuMissionTablet2", the others of their name and "Tablet".
std::string TemplateOf(const std::string& screen) {
    const size_t digits = screen.find_last_not_of("0123456789") + 1;
    return screen.substr(0, digits) + "Tablet" + screen.substr(digits);
}

}  // namespace

// A slide between menu screens moves the focus to the button the
// navigation graph names for it, one of the screen entered; without one
// the HUD manager warns that the pad and mouse lost the focus. These are
// the slides of the campaign's chapters and those into, out of and
// between the arcane and item screens, by their back buttons and back
// keys and by their arrows, next and choice buttons.
TEST_F(SampleBackKeyActions, EverySlideOfTheChapterArcaneAndItemScreensLandsOnAButtonOfTheScreenEntered) {
    std::string error;
    const sample_pack::PackFiles documents = sample_pack::FlowDocumentFiles(&error);
    ASSERT_FALSE(documents.empty()) << error;
    std::string graphText;
    for (const auto& [path, bytes] : documents) {
        if (path == "Resources/XML/Graph_MenusTablet.xml") {
            graphText.assign(bytes.begin(), bytes.end());
        }
    }
    XMLObject graph;
    ASSERT_TRUE(graph.Parse(graphText.c_str()));
    const XMLNode* root = graph.GetDocumentElement();
    ASSERT_NE(root, nullptr);
    // (from, to) to the button named.
    std::map<std::pair<std::string, std::string>, std::string> landings;
    const auto attribute = [](const XMLNode* node, const char* name) {
        const char* value = node->GetAttributeValue(name);
        return std::string(value != nullptr ? value : "");
    };
    for (const XMLNode* hud = root->GetFirstChild("HUD"); hud != nullptr; hud = hud->GetNextSibling("HUD")) {
        for (const XMLNode* to = hud->GetFirstChild("ToHUD"); to != nullptr; to = to->GetNextSibling("ToHUD")) {
            landings[{attribute(hud, "name"), attribute(to, "name")}] = attribute(to, "defaultButton");
        }
    }

    const std::pair<const char*, const char*> slides[] = {
        // the chapters, their arrows and their way back to the main menu
        {"HUDMenuMain", "HUDMenuMission1"},
        {"HUDMenuMission1", "HUDMenuMission2"},
        {"HUDMenuMission2", "HUDMenuMission3"},
        {"HUDMenuMission3", "HUDMenuMission2"},
        {"HUDMenuMission2", "HUDMenuMission1"},
        {"HUDMenuMission1", "HUDMenuMain"},
        {"HUDMenuMission2", "HUDMenuMain"},
        {"HUDMenuMission3", "HUDMenuMain"},
        // a mission of each chapter opens the arcane screen, whose back leads there again
        {"HUDMenuMission1", "HUDMenuArcanes"},
        {"HUDMenuMission2", "HUDMenuArcanes"},
        {"HUDMenuMission3", "HUDMenuArcanes"},
        {"HUDMenuArcanes", "HUDMenuMission1"},
        {"HUDMenuArcanes", "HUDMenuMission2"},
        {"HUDMenuArcanes", "HUDMenuMission3"},
        // the endless set-up's choices, and the way back to it
        {"HUDMenuSurvivalRecap", "HUDMenuArcanes"},
        {"HUDMenuSurvivalRecap", "HUDMenuPassif"},
        {"HUDMenuSurvivalRecap", "HUDMenuConso"},
        {"HUDMenuArcanes", "HUDMenuSurvivalRecap"},
        {"HUDMenuPassif", "HUDMenuSurvivalRecap"},
        {"HUDMenuConso", "HUDMenuSurvivalRecap"},
        // on from one item screen to the next, and back
        {"HUDMenuArcanes", "HUDMenuPassif"},
        {"HUDMenuArcanes", "HUDMenuConso"},
        {"HUDMenuPassif", "HUDMenuConso"},
        {"HUDMenuPassif", "HUDMenuArcanes"},
        {"HUDMenuConso", "HUDMenuPassif"},
        {"HUDMenuConso", "HUDMenuArcanes"},
    };
    for (const auto& [from, to] : slides) {
        SCOPED_TRACE(std::string(from) + " to " + to);
        const auto landing = landings.find({from, to});
        if (landing == landings.end()) {
            ADD_FAILURE() << "the graph has no landing";
            continue;
        }
        const std::string prefix = std::string(to) + ".";
        if (landing->second.rfind(prefix, 0) != 0) {
            ADD_FAILURE() << landing->second << " is not on the screen entered";
            continue;
        }
        const std::string component = landing->second.substr(prefix.size());
        Resource* loaded = mResources.GetResource(HUDTemplate::kType, String(TemplateOf(to).c_str()));
        const auto* hud = dynamic_cast<HUDTemplate*>(loaded);
        ASSERT_NE(hud, nullptr) << TemplateOf(to);
        const HUDComponentDescription* button = hud->FindComponentDescription(String(component.c_str()));
        EXPECT_NE(button, nullptr) << landing->second;
        if (button != nullptr) {
            EXPECT_EQ(button->kind, HUDElement::kTypeButton) << landing->second;
        }
        loaded->Release();
    }
}
