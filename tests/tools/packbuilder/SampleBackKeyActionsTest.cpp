// The back key on the sample's tablet menu screens: the HUD manager fires
// an action of the focused screen, named by the screen and by the first
// row of its back-key rules the focus matches. Every written tablet
// screen a focus can land on (one with a button) holds the action its row
// names, read back from the pack's own .hud files.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTemplate.h"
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
