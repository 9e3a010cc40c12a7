// The shops of a run after the game's shop, on the real shop models (the
// shop screens from the sample pack's templates and configuration, the
// economy on the sample catalogue, the economy manager's continue offer and
// MainAI's shop reset as the menus' start sends it): the game's shop,
// opened from the continue offer and left by each road a player can take
// out of it, and every shop opened after it (the main menu's, the next
// game's) is built once with all its components, no tag refused, and its
// Exit goes back to where it was opened. The sample keeps the screens built
// between two visits ("sPeltoShopLoadState"), so the game's screens are
// still there when the menus come back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "HUDPeltoShopBuildHost.h"
#include "flow/MainAI.h"
#include "support/SampleData.h"

namespace shop_after_the_game_test {
namespace {

using shop_build_test::Display;
using shop_build_test::kBuildShop;
using shop_build_test::SampleDayShop;
using shop_build_test::Texts;
using Arg = FlowModelHost::Arg;
using Value = OVXX::AIVariable;

constexpr const char* kManager = "FreemiumGameplayManagerAI";
constexpr const char* kOfferShop = "HUDPopupMenu.CommonTablet_Button_Text_Idle_EndlessDefeatshop";
constexpr const char* kOfferUse = "HUDPopupMenu.CommonTablet_Button_Text_Idle_use";
constexpr const char* kOfferLeave = "HUDPopupMenu.CommonTablet_Button_Leave_Idle_skipEndlessDefeat_TXLeave";
constexpr const char* kExit = "NavigationBar.ExitShop_Btn_Idle";
constexpr const char* kContinuePack = "Consumable_ContinueListPack_Btn_Pack_Consumable_Continue1";

// The sample's setting of the shop's screens between two visits.
std::string SampleLoadState() {
    const std::string settings = sample_data::Text("DefaultSessionUserSettingsKVRX_Low.xml");
    std::smatch found;
    EXPECT_TRUE(std::regex_search(settings, found, std::regex("Name=\"sPeltoShopLoadState\"[^>]*>([^<]*)<")));
    return found.size() > 1 ? found[1].str() : "";
}

class GameShopRun : public SampleDayShop {
public:
    explicit GameShopRun(Display display) : SampleDayShop("eng", display, false) {
        const std::string state = SampleLoadState();
        EXPECT_NE(state, "");
        EXPECT_NE(state, "Never");
        Run([&](HUDPeltoShopAI&) {
            peltoSave::setSessionString(peltoSave::getSessionDictionary(OVXX::S("RunningVariables")),
                                        OVXX::S("sPeltoShopLoadState"), T(state));
        });
        shop_fixtures::SetStoredNumber(flow, "InApp", "Korvas", 500);
        EXPECT_NE(flow.Attach(kManager), nullptr);
        flow.Tick();
        flow.Flush();
    }

    void Deliver(const char* model, const char* handler, const std::vector<Arg>& arguments = {}) {
        flow.Send(model, handler, arguments);
        flow.Flush();
    }
    // Past the shop's posted page request, its close action and its held
    // taps.
    void Settle() { flow.RunFor(1.0f); }
    void Click(const char* tag) {
        Deliver(kBuildShop, "onClickOnButton", {Arg::Text(tag)});
        Settle();
    }
    void Begin() {
        flow.ClearTrace();
        flow.Host().GetLog().Clear();
    }

    // A defeat's continue offer, no scroll in stock, and its Shop.
    void OpenFromTheOffer() {
        shop_fixtures::SetStoredNumber(flow, "InApp", "Consumable_Continue", 0);
        Begin();
        Deliver(kManager, "onWantToUseItem",
                {Arg::Text("Consumable_Continue"), Arg::Text("MainAI"), Arg::Text("onContinueCallback")});
        Deliver(kManager, "onClickedButton", {Arg::Nil(), Arg::Text(kOfferShop)});
        Settle();
    }
    // The main menu's Shop button.
    void OpenFromTheMainMenu() {
        Begin();
        Deliver(kManager, "onOpenPeltoShop",
                {Arg::Nil(), Arg::Text("MainMenuAI"), Arg::Text("onProductPurchased"), Arg::Text("HUDMenuMain.")});
        Settle();
    }
    // The continue pack's row and its popup's buy button.
    void BuyAContinue() {
        Click(kContinuePack);
        Click("PopUpValidate");
    }
    // The menus come back: their start resets the shop through MainAI.
    void BackToTheMenus() {
        if (flow.Instance("MainAI") == nullptr) {
            EXPECT_NE(flow.Attach("MainAI"), nullptr);
            flow.Tick();
        }
        flow.RunAs("MainAI", [] {
            MainAI main;
            main.onResetPeltoShop(0, nullptr);
        });
        Settle();
    }
    // A game started from the menus, as the menus' game start asks.
    void StartAGame() { Deliver(kBuildShop, "onDestroyPeltoShop"); }

    // The screens the shop holds and the HUD's tags, as the shop shows them.
    // Each component with its size ("tag w h"), which a screen laid out
    // again over an old one would not keep.
    struct Built {
        Texts screens;
        Texts tags;
        Texts layout;
    };
    Built Screens() {
        Texts screens = flow.Keys(kBuildShop, "htHUDLoaded");
        std::sort(screens.begin(), screens.end());
        Texts tags = Tags();
        std::sort(tags.begin(), tags.end());
        Texts layout;
        Run([&](HUDPeltoShopAI&) {
            for (const std::string& tag : tags) {
                // The daily objects, and the lines that strike out a sale's
                // old prices, are fitted anew at each showing.
                if (tag.find("DailyObject") != std::string::npos || tag.find("Strikethrough") != std::string::npos) {
                    continue;
                }
                const Value c = C(tag);
                const OVXX::AIResults<2> size = OVXX::hud.getComponentSize(c);
                char line[64];
                std::snprintf(line, sizeof line, " %.3f %.3f", size[0].ToNumber(), size[1].ToNumber());
                layout.push_back(tag + line);
            }
        });
        return {screens, tags, layout};
    }

    // The shop just opened is whole: built at this opening (or kept from
    // the last one in the same game), every screen of a first build, no tag
    // refused; shown.
    void ExpectWhole(const Built& first, const std::string& where, bool built = true) {
        SCOPED_TRACE(where);
        EXPECT_EQ(flow.Var(kBuildShop, "bIsShopLoaded"), "b:1");
        EXPECT_EQ(Logged("[HUD-PELTOSHOP] End Of creation"), built ? 1 : 0);
        for (const char* refused : {"already in use", "can't be create", "Error when try", "invalid argument"}) {
            int count = 0;
            for (const std::string& line : flow.Host().LogTexts()) {
                count += line.find(refused) != std::string::npos ? 1 : 0;
            }
            EXPECT_EQ(count, 0) << refused;
        }
        const Built now = Screens();
        EXPECT_EQ(now.screens, first.screens);
        EXPECT_EQ(now.tags.size(), first.tags.size());
        EXPECT_TRUE(now.tags == first.tags);
        EXPECT_TRUE(std::adjacent_find(now.tags.begin(), now.tags.end()) == now.tags.end());
        int moved = 0;
        for (size_t i = 0; i < now.layout.size() && i < first.layout.size(); ++i) {
            if (now.layout[i] != first.layout[i] && ++moved <= 3) {
                ADD_FAILURE() << now.layout[i] << " (first build: " << first.layout[i] << ")";
            }
        }
        EXPECT_EQ(moved, 0);
        const Texts shown = VisibleTags();
        EXPECT_NE(std::find(shown.begin(), shown.end(), "PeltoShop.Container"), shown.end());
    }

    // Exit: the screens hidden, and what the opening's caller asked for.
    void ExitTo(const Texts& expected, const std::string& where) {
        SCOPED_TRACE(where);
        flow.ClearTrace();
        Click(kExit);
        EXPECT_TRUE(VisibleTags().empty());
        Texts back;
        for (const std::string& line : flow.TraceTexts()) {
            for (const char* prefix : {"send u0 HUDManagerAI.onStartHUD", "send u0 MainMenuAI.",
                                       "now u0 FreemiumGameplayManagerAI.onWantToUseItem"}) {
                if (line.rfind(prefix, 0) == 0) {
                    back.push_back(line);
                }
            }
        }
        EXPECT_EQ(back, expected);
    }
};

const Texts kBackToTheOffer = {
    "send u0 HUDManagerAI.onStartHUD(s:)",
    "now u0 FreemiumGameplayManagerAI.onWantToUseItem(s:Consumable_Continue, s:MainAI, s:onContinueCallback)"};
const Texts kBackToTheMainMenu = {"send u0 HUDManagerAI.onStartHUD(s:HUDMenuMain.)",
                                  "send u0 MainMenuAI.onProductPurchased(s:HUDMenuMain.)"};

// The screens of a first build, on a fresh host.
GameShopRun::Built FirstBuild(Display display) {
    GameShopRun run(display);
    run.OpenFromTheMainMenu();
    EXPECT_EQ(run.flow.Var(kBuildShop, "sScreenFormat"), display.width < display.height ? "s:Portrait" : "s:Landscape");
    return run.Screens();
}

// Each road out of the game's shop, then the shops opened after it.
void RunTheRoads(Display display) {
    const GameShopRun::Built first = FirstBuild(display);
    ASSERT_FALSE(first.screens.empty());
    ASSERT_NE(std::find(first.screens.begin(), first.screens.end(), "PeltoShop"), first.screens.end());

    enum class Next { Menus, Restart, ReloadedRestart };
    const struct {
        const char* road;
        bool buy;           // a continue bought in the game's shop
        const char* offer;  // the offer's button after the shop, or null
        Next next;          // the results' Main menu, or a Restart
    } roads[] = {
        {"Exit, then the results' Main menu", false, nullptr, Next::Menus},
        {"a purchase, Exit", true, nullptr, Next::Menus},
        {"a purchase, Exit, Use", true, kOfferUse, Next::Menus},
        {"Exit, Leave, the results' Main menu", false, kOfferLeave, Next::Menus},
        {"Exit, Leave, the results' Restart", false, kOfferLeave, Next::Restart},
        {"Exit, Leave, Restart with the scene reloaded", false, kOfferLeave, Next::ReloadedRestart},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        GameShopRun run(display);
        run.StartAGame();
        run.OpenFromTheOffer();
        run.ExpectWhole(first, "the game's shop");
        if (road.buy) {
            run.BuyAContinue();
            EXPECT_EQ(shop_fixtures::Stored(run.flow, "InApp", "Consumable_Continue"), "n:1");
        }
        run.ExitTo(kBackToTheOffer, "the game's shop's Exit");
        if (road.offer != nullptr) {
            run.Deliver(kManager, "onClickedButton", {Arg::Nil(), Arg::Text(road.offer)});
        }
        if (road.next != Next::Menus) {
            // The restarted game's shop; a restart that reloads the scene
            // starts the game as the menus do.
            if (road.next == Next::ReloadedRestart) {
                run.StartAGame();
            }
            run.OpenFromTheOffer();
            run.ExpectWhole(first, "the restarted game's shop", road.next == Next::ReloadedRestart);
            run.ExitTo(kBackToTheOffer, "the restarted game's shop's Exit");
        }
        // Then the menus, their shop, and two more games each with its
        // shop and a return to the menus.
        for (int game = 2; game <= 3; ++game) {
            const std::string n = " after game " + std::to_string(game - 1);
            run.BackToTheMenus();
            run.OpenFromTheMainMenu();
            run.ExpectWhole(first, "the main menu's shop" + n);
            run.ExitTo(kBackToTheMainMenu, "the main menu's shop's Exit" + n);
            run.StartAGame();
            run.OpenFromTheOffer();
            run.ExpectWhole(first, "game " + std::to_string(game) + "'s shop");
            run.ExitTo(kBackToTheOffer, "game " + std::to_string(game) + "'s shop's Exit");
            run.Deliver(kManager, "onClickedButton", {Arg::Nil(), Arg::Text(kOfferLeave)});
        }
        run.BackToTheMenus();
        run.OpenFromTheMainMenu();
        run.ExpectWhole(first, "the last main menu's shop");
        run.ExitTo(kBackToTheMainMenu, "the last main menu's shop's Exit");
    }
}

}  // namespace

TEST(ShopAfterTheGame, TheMenusShopOpensAfterTheGamesShop) {
    for (const Display display : {Display{1024, 600}, Display{600, 1024}}) {
        SCOPED_TRACE(std::to_string(display.width) + "x" + std::to_string(display.height));
        RunTheRoads(display);
    }
}

}  // namespace shop_after_the_game_test
