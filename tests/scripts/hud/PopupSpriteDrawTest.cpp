// The sample pack's popups drawn at 1024 x 600 through the flow host's
// headless HUD draw: a daily gift popup over the tablet main menu, its day
// icons cut from a shop icon atlas, and the scrolling banner over the start
// screen, each against its reference image.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "HUDManagerAIHost.h"
#include "support/ImageFixtures.h"
#include "support/PNGImage.h"
#include "support/SampleData.h"
#include "support/SampleHUD.h"

using namespace hud_test;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;

namespace {

// A 128 x 32 atlas of four 32-pixel icons side by side: red, green, blue
// and yellow squares, each inside a white frame, at half intensity (the
// overlay doubles colours).
void WriteFile(const std::string& path, const std::vector<u8>& bytes) {
    const std::filesystem::path root(Kernel::GetInstance()->GetRootFolder().GetText());
    std::filesystem::create_directories((root / path).parent_path());
    std::ofstream(root / path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteIconAtlas(const std::string& name) {
    const u32 w = 128, h = 32;
    const u8 colours[4][3] = {{0x80, 0x10, 0x10}, {0x10, 0x80, 0x10}, {0x10, 0x10, 0x80}, {0x80, 0x80, 0x10}};
    ImageFixtures::Bytes pixels;
    for (u32 y = 0; y < h; ++y) {
        for (u32 x = 0; x < w; ++x) {
            const u32 icon = x / 32, ix = x % 32;
            const bool frame = ix < 3 || ix > 28 || y < 3 || y > 28;
            for (int c = 0; c < 3; ++c) {
                pixels.push_back(frame ? 0x80 : colours[icon][c]);
            }
            pixels.push_back(0xFF);
        }
    }
    WriteFile("Resources/Textures/" + name + ".tga", ImageFixtures::MakeTGA(w, h, 4, pixels, false, false));
}

}  // namespace

TEST(GiftPopupDraw, ADailyGiftOverTheTabletMainMenu) {
    HUDHost host;
    host.SetTablet(true);
    ASSERT_TRUE(host.flow.SetViewport(1024, 600));
    ASSERT_TRUE(host.flow.AddFixedFont("Dalek_Stroke", 0.1f));
    for (const char* name :
         {"HUDMenuMainTablet", "HUDBandsVerticalTablet", "HUDPopupMenuTablet", "HUDPopupBackground"}) {
        ASSERT_TRUE(host.flow.AddHUDTemplate(name, SampleTemplate(name))) << name;
    }
    WriteIconAtlas("ShopIconsTest");
    // The first draw registers the texture class the icons' images need.
    PNGImage image;
    ASSERT_TRUE(host.flow.DrawHUD(&image));
    // The shop's pack data: the atlas, the icon's UV offset and scale, the
    // keys and the icon's size in pixels; pack k uses icon k % 4.
    std::string asked;
    host.flow.OverrideSlot(Slot::user_sendEventImmediate, [&](i32 count, const Value* a, Value* r) {
        if (count > 3 && Text(a[1]) == "HUDPeltoShopAI") {
            asked = Text(a[3]);
            return 0;
        }
        return AIAPI::user::sendEventImmediate(count, a, r);
    });
    const std::vector<std::string> calendar = {"Pack0", "Pack1", "Pack2", "Pack3", "Pack4"};
    host.flow.OverrideSlot(Slot::user_getAIVariable, [&](i32 count, const Value* a, Value* r) {
        auto add = [&](const Value& v) {
            const Value item[2] = {r[0], v};
            AIAPI::table::add(2, item, nullptr);
        };
        if (count > 2 && Text(a[1]) == "GiftManagerAI" && Text(a[2]) == "tPackOfTheWeek") {
            AIAPI::table::create(0, nullptr, r);
            for (const std::string& pack : calendar) {
                add(host.flow.Host().S(pack));
            }
            return 1;
        }
        if (count > 2 && Text(a[1]) == "HUDPeltoShopAI" && Text(a[2]) == "tDemandedPackData") {
            AIAPI::table::create(0, nullptr, r);
            const float icon = static_cast<float>((asked.empty() ? 0 : asked.back() - '0') % 4);
            for (const Value& v :
                 {host.flow.Host().S("ShopIconsTest"), N(icon * 0.25f), N(0.0f), N(0.25f), N(1.0f),
                  host.flow.Host().S("pack_key"), host.flow.Host().S("pack_desc"), N(32.0f), N(32.0f)}) {
                add(v);
            }
            return 1;
        }
        return AIAPI::user::getAIVariable(count, a, r);
    });
    host.flow.SetOSType(23);
    host.flow.Attach(kHUDManagerAI);
    host.flow.Attach(kOwner);
    host.flow.Attach("GenericPopupAI");
    host.flow.Tick();
    host.Send("onStart", {Arg::Boolean(false)});
    host.Send("onAddHUDInstance",
              {Arg::Text("HUDMenuMainTablet"), Arg::Text(kOwner), Arg::Nil(), Arg::Text("HUDMenuMain")});
    {
        ScriptTestHost::Scope scope(host.flow.Host());
        for (const auto& [name, prefix] : {std::pair<const char*, const char*>{"HUDPopupMenuTablet", "HUDPopupMenu"},
                                           {"HUDPopupBackground", "HUDPopupBackground"}}) {
            host.flow.Host().Call(Slot::hud_newTemplateInstance, {host.UserHandle(), S(name), S(prefix)}, true);
        }
    }
    host.Send("onAddAlreadyCreatedHUDInstance", {Arg::Text("HUDPopupMenu"), Arg::Text("GenericPopupAI")});
    host.SetVisible("HUDMenuMain.Container", true);
    host.flow.Send("GenericPopupAI", "onStart");
    host.flow.Send("GenericPopupAI", "onCreateDailyGiftPopup",
                   {Arg::Text("Pack2"), Arg::Text("50"), Arg::Text("x3"), Arg::Number(2), Arg::Text("GiftManagerAI"),
                    Arg::Text("tPackOfTheWeek")});
    host.flow.Flush();
    host.flow.Tick();
    host.flow.Tick();
    EXPECT_EQ(host.Visible("HUDPopupMenu.DailyGift"), "1");
    EXPECT_EQ(host.Looks({"HUDPopupMenu.CommonTablet_Container_Flaged_GiftDay1",
                          "HUDPopupMenu.CommonTablet_Container_Flaged_GiftDay3",
                          "HUDPopupMenu.CommonTablet_Container_Flaged_GiftDay4",
                          "HUDPopupMenu.CommonTablet_Container_SelectionBox_GiftDay3",
                          "HUDPopupMenu.CommonTablet_Container_SelectionBox_GiftDay5",
                          "HUDPopupMenu.CommonTablet_Container_Faith_DailyGift",
                          "HUDPopupMenu.CommonTablet_Container_Faith_GiftDay5"}),
              "1101011");
    EXPECT_EQ(host.LabelText("HUDPopupMenu.CommonTablet_Label_Money_DailyGift"), "+ 50");
    ASSERT_TRUE(host.flow.DrawHUD(&image));
    std::string why;
    EXPECT_TRUE(MatchReference("scripts/hud/references/daily-gift-over-main.png", image, &why)) << why;
}

// The start screen with the offline banner 3 s into its first pass: the
// black band along the top, its text in "Diogenes" (the sample's DejaVu
// Sans under that name, as the pack names it) entering from the right.
TEST(ScrollingLabelDraw, TheOfflineBannerOverTheStartScreen) {
    FlowModelHost flow;
    ASSERT_TRUE(flow.SetViewport(1024, 600));
    std::string error;
    const sample_hud::PackFiles files = sample_hud::Files(&error);
    ASSERT_EQ(files.size(), 2u) << error;
    for (const auto& [path, bytes] : files) {
        WriteFile(path, bytes);
        if (path.find("Fonts/") != std::string::npos) {
            WriteFile("Resources/Fonts/Diogenes.fnt", bytes);
        }
    }
    ResourceFactory::RegisterClass(GFXFont::kType, &GFXFont::Create);
    ASSERT_TRUE(flow.AddHUDTemplate("HUDMenuStart", SampleTemplate("HUDMenuStart")));
    {
        ScriptTestHost::Scope scope(flow.Host());
        const Value user = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
        flow.Host().Call(Slot::hud_newTemplateInstance, {user, S("HUDMenuStart"), S("HUDMenuStart")}, true);
    }
    flow.Attach("ScrollingLabelAI");
    flow.Tick();
    flow.Send("ScrollingLabelAI", "onStartToScroll",
              {Arg::Text("HUDMenuStart"), Arg::Text("Offline mode: your progress is saved on this device"),
               Arg::Number(4), Arg::Number(80), Arg::Number(5), Arg::Nil()});
    flow.Flush();
    for (int frame = 0; frame < 60; ++frame) {
        flow.Tick(0.05f);
    }
    EXPECT_EQ(flow.State("ScrollingLabelAI"), "Scrolling");
    {
        ScriptTestHost::Scope scope(flow.Host());
        const Value user = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
        const Value label = flow.Host().Call(Slot::hud_getComponent, {user, S("ScrollingLabel")}).results[0];
        const std::vector<float> at = flow.Host().Call(Slot::hud_getComponentPosition, {label}).Numbers();
        const std::vector<float> size = flow.Host().Call(Slot::hud_getComponentSize, {label}).Numbers();
        // 301 wide at 1024 x 600 (201 holds the text on one line, and a
        // view narrower than 16:9 adds 100), from 250.5 at 301 / 4 a second.
        EXPECT_NEAR(size.at(0), 301.0f, 1e-3f);
        EXPECT_NEAR(at.at(0), 24.75f, 1e-3f);
    }
    PNGImage image;
    ASSERT_TRUE(flow.DrawHUD(&image));
    std::string why;
    EXPECT_TRUE(MatchReference("scripts/hud/references/banner-over-start.png", image, &why)) << why;
    ResourceFactory::RegisterClass(GFXFont::kType, nullptr);
}
