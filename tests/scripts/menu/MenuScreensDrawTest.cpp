// The sample pack's tablet menus built by the menu screens model with the
// real HUD manager and notification popup, drawn at 1024 x 600 through the
// HUD overlay on Mesa's software rasteriser: the main menu inside its bands
// 1.5 s after onStart, then a promotion notification with a shop icon over
// it, each against its reference image. The other models are read in the
// trace (the flow host has no model files, so the models the menus attach
// by name are attached by the test).

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererHUD.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
// The sample pack's lists of menu screens (names only).
#include "../../../tools/packbuilder/SamplePack.h"
#include "menu/NotificationPopupAI.h"
#include "scripts/hud/HUDManagerAIHost.h"
#include "support/GLHeadless.h"
#include "support/OverlayProgramTexts.h"
#include "support/PNGImage.h"
#include "support/SampleData.h"
#include "support/SpecialProgramTexts.h"

using namespace hud_test;
using OVXX::S;
using ScriptAPI::Slot;

namespace {

// The index handed out for the "Version" dictionary. The session overrides recognise the
// dictionary by this number alone, so it must differ from HUDHost's running and debug indexes.
constexpr float kVersion = 13.0f;

// Each test gets a new host and renderer, but the graphics device belongs to the kernel and is
// shared, so whatever a test leaves on it has to be undone in Draw or TearDown.
class MenuScreensDraw : public ::testing::Test {
protected:
    void SetUp() override {
        host.SetTablet(true);
        // Any dictionary other than these three is answered with nil. The overrides are installed
        // before the models are attached, so their first reads already see these answers.
        host.flow.OverridePackage("peltoSave", "getSessionDictionary", [](i32 count, const Value* a, Value* r) {
            const std::string name = count > 0 ? Text(a[0]) : "";
            r[0] = name == "RunningVariables"     ? OVXX::N(HUDHost::kRunning)
                   : name == "DebugConfiguration" ? OVXX::N(HUDHost::kDebug)
                   : name == "Version"            ? OVXX::N(kVersion)
                                                  : OVXX::kNil;
            return 1;
        });
        host.flow.OverridePackage("peltoSave", "getSessionString", [this](i32 count, const Value* a, Value* r) {
            // The type is checked before the number is read, because the first argument may be the
            // nil given for an unknown dictionary. Only this one key has a text; the promotion
            // test relies on "promo" being in the list.
            const bool types = count > 1 && a[0].type == Value::kTypeNumber && a[0].GetNumber() == kVersion &&
                               Text(a[1]) == "sNotificationTypeAvailable";
            r[0] = types ? host.flow.Host().S("shop,promo,challenge,demofakeloading") : OVXX::kNil;
            return 1;
        });
        ASSERT_TRUE(host.flow.SetViewport(1024, 600));
        ASSERT_TRUE(host.flow.AddFixedFont("Dalek_Stroke", 0.1f));
        ASSERT_TRUE(host.flow.AddFixedFont("DejaVuSans", 0.1f));
        for (const char* name :
             {"HUDMenuMainTablet", "HUDMenuEndlessTablet", "HUDBandsVerticalTablet", "HUDBandsVerticalTabletBlack",
              "HUDBandsHorizontalTablet", "HUDBandsHorizontalTabletBlack", "HUDBands43", "HUDPopupMenuTablet",
              "HUDPopupInGameTablet", "HUDPopupBackground"}) {
            // The name is added to the message because the assertion alone would not tell which
            // template of the loop failed.
            ASSERT_TRUE(host.flow.AddHUDTemplate(name, SampleTemplate(name))) << name;
        }
        for (const char* name : sample_pack::kMenuScreenHUDs) {
            ASSERT_TRUE(host.flow.AddHUDTemplate(name, SampleTemplate(name))) << name;
        }
        // These menus all get the text of HUDMenuLeastTablet, each registered under its own name,
        // so the menus can still ask for them by name.
        for (const char* name : sample_pack::kLeastTabletHUDs) {
            ASSERT_TRUE(host.flow.AddHUDTemplate(name, SampleTemplate("HUDMenuLeastTablet"))) << name;
        }
        // The platform is given twice, to the host and to the package function that scripts call.
        // Both must hold the same value, or engine and scripts would act for different platforms.
        host.flow.SetOSType(23);
        host.flow.OverridePackage("korvaGame", "getOSType", [](i32, const Value*, Value* r) {
            r[0] = OVXX::N(23.0f);
            return 1;
        });
        host.flow.OverridePackage("peltoSave", "getSessionNumber", [](i32 count, const Value* a, Value* r) {
            // Three puzzles are available; the main menu test looks at HUDMenuPuzzle03 and expects
            // it hidden.
            const bool puzzles = count > 1 && a[0].type == Value::kTypeNumber && a[0].GetNumber() == kVersion &&
                                 Text(a[1]) == "nNumberOfPuzzleAvailable";
            r[0] = puzzles ? OVXX::N(3.0f) : OVXX::kNil;
            return 1;
        });
        // The HUD manager is attached first and gets its onStart here, after a first frame. The
        // menus are only attached: their own onStart waits for StartMenus, when the manager is
        // already running.
        host.flow.Attach(kHUDManagerAI);
        host.flow.Attach("KorvaMenuAI");
        // Attached here with its defaults: the menus' own request finds it.
        host.flow.Attach("NotificationPopupAI");
        host.flow.Tick();
        host.Send("onStart", {Arg::Boolean(false)});
        // The program texts go in before the renderer exists, so they are in place before anything
        // is drawn.
        InstallSpecialProgramTexts();
        InstallOverlayProgramTexts();
        renderer = MEM_NEW(kMemoryTagNone, Renderer);
        renderer->device = Kernel::GetInstance()->GetGraphicsDevice();
    }
    void TearDown() override {
        // The renderer goes first, while its device is still in use. The device outlives the test,
        // so its shader programs are released as well; the next test then builds them from the
        // texts it installs itself.
        MEM_DELETE(renderer);
        Kernel::GetInstance()->GetGraphicsDevice()->ReleaseShaderPrograms();
        RemoveSpecialProgramTexts();
    }
    void StartMenus() {
        // Both tests begin here, so the promotion lies over the same main menu, after the same 1.5
        // s, that the other test compares alone.
        host.flow.Send("KorvaMenuAI", "onStart", {Arg::Boolean(false), Arg::Boolean(false), Arg::Boolean(false)});
        host.flow.RunFor(1.5f);
    }
    void Draw() {
        GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice();
        // A failed ASSERT leaves only this function, not the test that called it, so the caller
        // still goes on to its comparison.
        ASSERT_TRUE(device->BeginFrame(true, true, true));
        ASSERT_TRUE(device->Clear(true, false, false, true, 0x000000FF, true, true, true, true));
        renderer->hud->QueueTree(host.flow.MainUser()->hudTree);
        // A failure here is recorded without stopping, so the picture is still read and compared.
        EXPECT_TRUE(renderer->hud->Draw(true));
        // The pixels are read before EndFrame, since the back buffer's content is not guaranteed
        // once the frame has been presented.
        ASSERT_TRUE(ReadWindow(device, &image));
        device->EndFrame();
        device->ResetRenderState();
    }

    HUDHost host;
    // Null until the end of SetUp. Googletest runs TearDown even when an ASSERT has left SetUp
    // early.
    Renderer* renderer = nullptr;
    PNGImage image;
};

}  // namespace

TEST_F(MenuScreensDraw, TheTabletMainMenuSitsInsideItsBands) {
    StartMenus();
    EXPECT_EQ(host.Visible("HUDMenuMain.Container"), "1");
    EXPECT_EQ(host.Visible("HUDMenuEndless.Container"), "0");
    EXPECT_EQ(host.Visible("HUDMenuPuzzle03.Container"), "0");
    // The masks wait hidden; the loading screen has gone.
    EXPECT_EQ(host.Visible("HUDDarkMask.Container"), "0");
    EXPECT_EQ(host.Visible("HUDPopupBackground.Container"), "0");
    EXPECT_NE(host.flow.Component("WaitPopup.Container"), nullptr);
    // Comparing the whole list also proves the number of events: a second onStart or any other
    // event queued for MainMenuAI would fail the test.
    EXPECT_EQ(host.flow.TraceTexts("send u0 MainMenuAI"), Texts{"send u0 MainMenuAI.onStart(b:0)"});
    Draw();
    std::string why;
    EXPECT_TRUE(MatchReference("scripts/menu/references/menu-main-tablet.png", image, &why)) << why;
}

TEST_F(MenuScreensDraw, APromotionWithAShopIconOverTheMainMenu) {
    StartMenus();
    // The shop's icon table: seven items (UV offset, UV scale, two unused,
    // the image) in a table of the Facebook stand-in, answered for
    // HUDPeltoShopAI.tIconData; every other read goes to the engine.
    host.flow.Attach("FacebookAI");
    // Runs as FacebookAI because GetVariable reads from the model that is current; the model must
    // therefore be attached first. The offset of 0, 0 and scale of 1, 1 take in the whole image.
    host.flow.RunAs("FacebookAI", [&] {
        OVXX::AIModel model;
        const Value t = model.GetVariable(S("tFacebookIconData"));
        for (const Value& item :
             {OVXX::N(0.0f), OVXX::N(0.0f), OVXX::N(1.0f), OVXX::N(1.0f), OVXX::N(0.0f), OVXX::N(0.0f), S("")}) {
            OVXX::table.add(t, item);
        }
    });
    host.flow.OverrideSlot(Slot::user_getAIVariable, [](i32 count, const Value* a, Value* r) {
        if (count > 2 && Text(a[1]) == "HUDPeltoShopAI" && Text(a[2]) == "tIconData") {
            // Only the model and variable names are swapped. The user handle in a[0] is passed on,
            // so the read stays with the same user.
            const Value redirected[] = {a[0], S("FacebookAI"), S("tFacebookIconData")};
            return AIAPI::user::getAIVariable(3, redirected, r);
        }
        return AIAPI::user::getAIVariable(count, a, r);
    });
    host.flow.RunAs("NotificationPopupAI", [&] {
        NotificationPopupAI model;
        const Value t = model.GetVariable(S("htParameters"));
        // The parameters must be in the table before onShowNotification is sent. All values are
        // strings, prices included. "Type" is "Promos", the name of the container expected to be
        // visible below, while the event itself carries "promo", as written in the list of
        // available types.
        for (const auto& [key, value] : {std::pair<const char*, const char*>{"Type", "Promos"},
                                         {"Label.Title", "Gold pack"},
                                         {"Label.Description", "Half price today"},
                                         {"Label.Name", "Gold"},
                                         {"Label.Stock", "5 bars"},
                                         {"Label.PricePromo", "80"},
                                         {"Label.Price", "40"},
                                         {"Label.Text_Idle_Shop", "Shop"},
                                         {"IconShop.IconItem", "pack_gold"},
                                         {"CallbackAI", "InAppManagerAI"},
                                         {"CallbackHandler", "onNotificationCallback"},
                                         {"Parameter", "pack_gold"}}) {
            OVXX::hashtable.add(t, S(key), S(value));
        }
    });
    host.flow.Send("NotificationPopupAI", "onShowNotification",
                   {Arg::Text("promo"), Arg::Text(""), Arg::Number(5), Arg::Number(0.5f), Arg::Boolean(true),
                    Arg::Boolean(false)});
    host.flow.RunFor(0.5f);
    EXPECT_EQ(host.Visible("WaitPopup.Promos"), "1");
    EXPECT_EQ(host.Visible("WaitPopup.NotificationTablet_ContainerPct_IconItem_Promos"), "1");
    // The popup must ask for the icon exactly once, by the name given under "IconShop.IconItem".
    // No shop model is attached, so the request only shows in the trace and the table comes from
    // the redirected read.
    EXPECT_EQ(host.flow.TraceTexts("now u0 HUDPeltoShopAI"), Texts{"now u0 HUDPeltoShopAI.onGetIconData(s:pack_gold)"});
    Draw();
    std::string why;
    EXPECT_TRUE(MatchReference("scripts/menu/references/promo-over-main.png", image, &why)) << why;
}
