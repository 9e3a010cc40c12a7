// The sample pack's single-player tablet HUD of play drawn at 1024 x 600
// through the HUD overlay on Mesa's software rasteriser: fillers at levels
// 0 to 3, an ultimate at 50 % and the multiplier "x5" with its ring half
// way, against its reference image.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererHUD.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "InGameHUDHost.h"
#include "support/GLHeadless.h"
#include "support/OverlayProgramTexts.h"
#include "support/PNGImage.h"
#include "support/SampleData.h"
#include "support/SpecialProgramTexts.h"

using namespace ingame_test;
using OVXX::N;

namespace {

// Fills the model's layout tables by hand rather than through its set-up handlers, so the test
// decides which component each index refers to. The tests then send messages, and Draw renders the
// main user's HUD tree into image.
class InGameHUDDraw : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(flow.SetViewport(1024, 600));
        // The score group and the two arcane slots, as the single tablet
        // HUD places them (each over the whole screen).
        for (const auto& [name, prefix] : {std::pair<const char*, const char*>{"HUDInGameHud", "Hud"},
                                           {"HUDInGameArcane1", "Arcane1"},
                                           {"HUDInGameArcane2", "Arcane2"}}) {
            // The template is registered under its name before an instance of it is asked for. The
            // prefix becomes the first part of the tags in FillLayout: HUDInGameArcane1 with
            // prefix Arcane1 gives Arcane1.InGameArcane1_Container_A1P1Highlight.
            ASSERT_TRUE(flow.AddHUDTemplate(name, SampleTemplate(name)));
            ScriptTestHost::Scope scope(flow.Host());
            flow.Host().Call(ScriptAPI::Slot::hud_newTemplateInstance, {User(), OVXX::S(name), OVXX::S(prefix)}, true);
        }
        flow.Attach(kHUDInGame);
        flow.Tick();
        // Set after the tick, so that these values replace whatever the first tick left in the
        // variables.
        flow.SetVar(kHUDInGame, "bTabletMode", Arg::Boolean(true));
        flow.SetVar(kHUDInGame, "nGameType", Arg::Number(1));
        FillLayout();
        InstallSpecialProgramTexts();
        InstallOverlayProgramTexts();
        renderer = MEM_NEW(kMemoryTagNone, Renderer);
        renderer->device = Kernel::GetInstance()->GetGraphicsDevice();
    }
    void TearDown() override {
        // Undoes SetUp backwards: the renderer goes first, then the device's shader programs, then
        // the installed texts. The host is a member and outlives this method.
        MEM_DELETE(renderer);
        Kernel::GetInstance()->GetGraphicsDevice()->ReleaseShaderPrograms();
        RemoveSpecialProgramTexts();
    }

    Value User() { return flow.Host().H(AIModelManager::kHandleUser, flow.MainUser()); }
    // The layout tables of player 1, as the HUD's set-up fills them.
    void FillLayout() {
        // The variables are fetched inside RunAs, so that m works on the attached model's tables.
        flow.RunAs(kHUDInGame, [&] {
            HUDInGame m;
            const auto table = [&](const char* name, const std::vector<std::string>& items) {
                const Value t = m.GetVariable(OVXX::S(name));
                for (const std::string& item : items) {
                    // An empty string marks a place without a component and is stored as nil.
                    // Skipping it would shift all later entries down by one.
                    OVXX::table.add(t, item.empty() ? OVXX::kNil : flow.Host().S(item));
                }
            };
            std::vector<std::string> on, off, buttonOn, buttonOff, preload;
            // The tablet binder's tags.
            for (const char* n : {"1", "2"}) {
                const std::string slot = std::string("Arcane") + n + ".InGameArcane" + n;
                for (const char* p : {"P1", "P2"}) {
                    const std::string k = std::string("A") + n + p;
                    on.push_back(slot + "_Container_" + k + "Highlight");
                    off.push_back(slot + "_ContainerPct_" + k + "Loading");
                    buttonOn.push_back(slot + "_ContainerPct_" + k + "On");
                    buttonOff.push_back(slot + "_ContainerPct_" + k + "Off");
                }
                // The ultimate takes the third place of each arcane, which fixes the zero-based
                // power index: A1P1 is 0, A1P2 is 1, A1's ultimate 2, A2P1 3, A2P2 4 and A2's
                // ultimate 5. The messages in the test use these indices.
                on.push_back(slot + "_ContainerPct_SP" + n + "On");
                off.push_back(slot + "_ProgressPct_SP" + n);
                // Ultimates have no On and Off pair here. The blanks keep both button tables at
                // six entries, in line with the filler tables.
                buttonOn.emplace_back();
                buttonOff.emplace_back();
                // Added once per arcane and not per power, so this table has two entries where the
                // others have six.
                preload.push_back(slot + "_ProgressPct_SP" + n + "Preload");
            }
            table("tLoadFillerComponentsOn", on);
            table("tLoadFillerComponentsOff", off);
            table("tComponentOnPower", buttonOn);
            table("tComponentOffPower", buttonOff);
            table("tUltiPreloadComponent", preload);
            table("tScoreComponents",
                  {"Hud.InGameHud_Label_Score", "Hud.InGameHud_Label_Multiplier", "Hud.InGameHud_Label_ComboScore",
                   "Hud.InGameHud_Ring_Multiplier", "Hud.InGameHud_Label_Mention"});
            const Value costs = m.GetVariable(OVXX::S("tPowersManaCost"));
            // A flat table of 18 costs, three for each of the six powers. The costs of power g
            // start at entry g * 3, so those of power 4 are entries 12 to 14.
            for (int g = 0; g < 6; ++g) {
                for (const float c : {20.0f, 50.0f, 100.0f}) {
                    OVXX::table.add(costs, N(c));
                }
            }
            // Six nil entries, one per power index, give these tables their length before a
            // message arrives.
            for (const char* name : {"tPowersAvailable", "tPowerRatio", "tPowerLastHighLightMana"}) {
                table(name, std::vector<std::string>(6));
            }
            for (const char* name : {"tArcaneAvailable", "tUltiPreloading", "tUltiLastIncreaseTime"}) {
                table(name, std::vector<std::string>(2));
            }
        });
    }
    // Flushes after each message, so that messages are dealt with one at a time in the order the
    // test sends them.
    void Send(const std::string& handler, const std::vector<Arg>& arguments) {
        flow.Send(kHUDInGame, handler, arguments);
        flow.Flush();
    }
    // Returns void because the ASSERT macros leave the function with a bare return. The pixels are
    // read while the frame is still open, before EndFrame.
    void Draw() {
        GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice();
        ASSERT_TRUE(device->BeginFrame(true, true, true));
        ASSERT_TRUE(device->Clear(true, false, false, true, 0x000000FF, true, true, true, true));
        renderer->hud->QueueTree(flow.MainUser()->hudTree);
        EXPECT_TRUE(renderer->hud->Draw(true));
        ASSERT_TRUE(ReadWindow(device, &image));
        device->EndFrame();
        device->ResetRenderState();
    }

    FlowModelHost flow;
    Renderer* renderer = nullptr;
    PNGImage image;
};

}  // namespace

TEST_F(InGameHUDDraw, FillersUltimateAndMultiplierOfTheSingleTabletHUD) {
    // Levels 0, 1, 2 and 3 on A1P1, A1P2, A2P1 and A2P2; A1's ultimate at
    // half, A2's empty.
    Send("onUpdateManaFiller", {Arg::Number(1), Arg::Number(0), Arg::Number(10)});
    // The expected level is the number of costs reached among 20, 50 and 100. Here 30 reaches only
    // the first, giving level 1; 60 gives 2, and 100 gives 3 because equalling a cost counts.
    Send("onUpdateManaFiller", {Arg::Number(1), Arg::Number(1), Arg::Number(30)});
    Send("onUpdateManaFiller", {Arg::Number(1), Arg::Number(3), Arg::Number(60)});
    Send("onUpdateManaFiller", {Arg::Number(1), Arg::Number(4), Arg::Number(100)});
    // Indices 2 and 5 are the two ultimates, whose fill is given as a percentage.
    Send("onUpdateManaFiller", {Arg::Number(1), Arg::Number(2), Arg::Number(50)});
    Send("onUpdateManaFiller", {Arg::Number(1), Arg::Number(5), Arg::Number(0)});
    Send("onUpdateMultiplierText", {Arg::Number(1), Arg::Number(5), Arg::Number(120)});
    Send("onUpdateMultiplier", {Arg::Number(1), Arg::Number(0.5f)});
    flow.Tick();
    flow.RunAs(kHUDInGame, [&] {
        HUDInGame m;
        const Value ratios = m.GetVariable(OVXX::S("tPowerRatio"));
        // The ultimates' indices 2 and 5 are left out. The position in g is the expected level, so
        // g[2], which is power 3, must hold level 2.
        const int g[] = {0, 1, 3, 4};
        for (int level = 0; level < 4; ++level) {
            EXPECT_EQ(OVXX::table.getAt(ratios, N(static_cast<float>(g[level]))).ToNumber(), level) << g[level];
        }
    });
    Draw();
    std::string why;
    // The ratios checked above cover the model's state; this comparison covers what reached the
    // screen, with why giving the reason for a mismatch.
    EXPECT_TRUE(MatchReference("scripts/ingame/references/ingame-single-tablet.png", image, &why)) << why;
}
