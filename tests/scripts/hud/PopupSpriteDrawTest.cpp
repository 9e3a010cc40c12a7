// The sample pack's popups drawn at 1024 x 600 through the flow host's
// headless HUD draw: a daily gift popup over the tablet main menu, its day
// icons cut from a shop icon atlas, against its reference image.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/Kernel/Kernel.h"
#include "HUDManagerAIHost.h"
#include "support/ImageFixtures.h"
#include "support/PNGImage.h"

using namespace hud_test;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;

namespace {

std::string SampleTemplate(const std::string& name) {
    std::ifstream in(ReferencePath("../tools/packbuilder/data/" + name + ".txt"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A 128 x 32 atlas of four 32-pixel icons side by side: red, green, blue
// and yellow squares, each inside a white frame, at half intensity (the
// overlay doubles colours).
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
    const ImageFixtures::Bytes tga = ImageFixtures::MakeTGA(w, h, 4, pixels, false, false);
    const std::filesystem::path root(Kernel::GetInstance()->GetRootFolder().GetText());
    const std::filesystem::path path = root / "Resources/Textures" / (name + ".tga");
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(tga.data()), static_cast<std::streamsize>(tga.size()));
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
    host.flow.Attach(kHUD);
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
