// The pack's tablet arcane screen played by taps: each pair of arcanes is
// chosen by tapping the row where the program shows it, the next button
// then takes the tap and the game starts with that pair; an arcane the
// player does not own shows its offer and its buy button instead, and the
// purchase brings the next button back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SamplePack.h"
#include "scripts/menu/MainMenuHost.h"
#include "scripts/menu/MenuClickTags.h"

using namespace main_menu_test;

namespace {

const char* const kArcanePairsNames[] = {"Fire", "Water", "Earth", "Air"};

// The row's centres on the screen (-1..1, as the touch files tap).
float ArcanePairsRowX(const std::string& arcane) {
    return arcane == "Fire" ? -0.6f : arcane == "Water" ? -0.2f : arcane == "Earth" ? 0.2f : 0.6f;
}

class ArcanePairsScreen {
public:
    ArcanePairsScreen() : shop(h) {
        h.SetTablet(true);
        for (const char* name : {"HUDMenuArcanes", "HUDMenuPassif"}) {
            std::string error;
            const std::string text = sample_pack::MenuHUDText(std::string(name) + "Tablet", &error);
            EXPECT_FALSE(text.empty()) << name << ": " << error;
            EXPECT_TRUE(h.AddScreen(name, std::string(name) + "Tablet", text)) << name;
            for (WiredClick click : WiredClicks(text)) {
                click.button = std::string(name) + "." + click.button;
                clicks.push_back(click);
            }
        }
        // The first mission's set-up: a campaign mission, the passive
        // screen before the game and no consumable screen.
        shop.campaign = true;
        h.flow.SetVar(kMainMenuAI, "bHidePassiveMenu", Arg::Boolean(false));
        h.flow.SetVar(kMainMenuAI, "bHideConsumableMenu", Arg::Boolean(true));
        h.SetText("sChosenMission", "Mission01");
        h.SetSlots({"", "", "", "", "", ""});
        h.SetLocks({{"Fire", "Available"}, {"Water", "Available"}, {"Earth", "Available"}, {"Air", "Available"}});
        for (const char* arcane : kArcanePairsNames) {
            Own(arcane, true);
        }
        // The HUD manager shows the screen's root.
        h.SetVisible("HUDMenuArcanes.Container", true);
        h.Run([](MainMenuAI& m) { m.showArcaneSelected(); });
    }

    void Own(const std::string& arcane, bool owned) { h.SetStored("InApp", ("Arcane" + arcane).c_str(), B(owned)); }

    // A tap at (x, y): the button under it, "" for none, and its click
    // delivered as the menu router delivers it.
    std::string Tap(float x, float y) {
        std::string tag;
        {
            ScriptTestHost::Scope scope(h.flow.Host());
            const Value hit =
                h.flow.Host()
                    .Call(Slot::hud_getComponentAtPoint, {h.UserHandle(), N(50.0f + 50.0f * x), N(50.0f + 50.0f * y)})
                    .results[0];
            if (hit.type != Value::kTypeNil) {
                tag = Text(h.flow.Host().Call(Slot::hud_getComponentTag, {hit}).results[0]);
            }
        }
        lastTapped = tag;
        for (const WiredClick& click : clicks) {
            if (tag == click.button) {
                h.TouchClick(click.tag);
                return click.button.substr(click.button.find('.') + 1);
            }
        }
        return "";
    }

    // The centre of a shown component, in the tap's units.
    std::pair<float, float> Centre(const std::string& tag) {
        ScriptTestHost::Scope scope(h.flow.Host());
        const auto results = h.flow.Host().Call(Slot::hud_getComponentScreenSpaceCenter, {h.Component(tag)}).results;
        return {results[0].ToNumber() * 0.02f - 1.0f, results[1].ToNumber() * 0.02f - 1.0f};
    }

    bool Traced(const std::string& part) {
        for (const std::string& line : h.flow.TraceTexts()) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    MainMenuHost h;
    MenuShopAnswers shop;
    std::vector<WiredClick> clicks;
    std::string lastTapped;  // the component under the last tap
};

const std::string kArcanePairsNext = "HUDMenuArcanes.CommonTablet_Button_EmptyBtn_Idle";

}  // namespace

TEST(SampleArcanePairs, EveryPairIsChosenByTapsAndStartsTheGame) {
    for (int a = 0; a < 4; ++a) {
        for (int b = a + 1; b < 4; ++b) {
            const std::string first = kArcanePairsNames[a];
            const std::string second = kArcanePairsNames[b];
            SCOPED_TRACE(first + " & " + second);
            ArcanePairsScreen s;
            EXPECT_EQ(s.Tap(ArcanePairsRowX(first), -0.25f), "CommonTablet_Button_" + first + "_Idle");
            EXPECT_EQ(s.h.Visible(kArcanePairsNext), "0") << "one arcane chosen";
            // The second tap lands on the second arcane's plain look, not
            // on a chosen look or a hidden button over it.
            EXPECT_EQ(s.Tap(ArcanePairsRowX(second), -0.25f), "CommonTablet_Button_" + second + "_Idle");
            EXPECT_EQ(s.h.Slots(), (Texts{first, second, "", "", "", ""}));
            for (const char* arcane : kArcanePairsNames) {
                const bool chosen = arcane == first || arcane == second;
                const std::string look = std::string("HUDMenuArcanes.CommonTablet_Button_") + arcane;
                EXPECT_EQ(s.h.Visible(look + "_Validated"), chosen ? "1" : "0") << arcane;
                // A chosen arcane keeps its plain look under the chosen one;
                // the others leave the row.
                EXPECT_EQ(s.h.Visible(look + "_Idle"), chosen ? "1" : "0") << arcane;
            }
            EXPECT_EQ(s.h.Visible(kArcanePairsNext), "1");
            EXPECT_EQ(s.h.Visible("HUDMenuArcanes.CommonTablet_Label_EmptyBtn_Idle"), "1");
            // The next button's tap slides to the passive screen, whose
            // next button starts the game with the pair.
            const auto [x, y] = s.Centre(kArcanePairsNext);
            ASSERT_EQ(s.Tap(x, y), "CommonTablet_Button_EmptyBtn_Idle");
            EXPECT_TRUE(
                s.Traced("HUDManagerAI.onAnimateHUDMenu(s:HUDMenuArcanes.Container, s:HUDMenuPassif.Container"));
            const auto [px, py] = s.Centre("HUDMenuPassif.CommonTablet_Button_EmptyBtn_Idle_Next");
            s.h.SetVisible("HUDMenuArcanes.Container", false);
            s.h.SetVisible("HUDMenuPassif.Container", true);
            ASSERT_EQ(s.Tap(px, py), "CommonTablet_Button_EmptyBtn_Idle_Next");
            EXPECT_EQ(s.h.Logged("MainMenuAI.playGame()"), 1);
            EXPECT_EQ(s.h.SessionString("Player1", "nSelectedArcane1"), first);
            EXPECT_EQ(s.h.SessionString("Player1", "nSelectedArcane2"), second);
        }
    }
}

// A chosen arcane not owned: its place shows the offer (picture,
// description, price) and the buy button, laid out inside the place and
// clear of the row; no next button until the purchase; the buy button's
// tap asks for the arcane's pack, and the purchase redraws the screen
// with the arcane's block and the next button.
TEST(SampleArcanePairs, AnArcaneNotOwnedIsBoughtFromItsPlace) {
    for (int place = 1; place <= 2; ++place) {
        SCOPED_TRACE("place " + std::to_string(place));
        ArcanePairsScreen s;
        s.Own("Earth", false);
        s.shop.prices["Pack_ArcaneEarth"] = 400.0f;
        const Texts pair = place == 1 ? Texts{"Earth", "Fire"} : Texts{"Fire", "Earth"};
        s.Tap(ArcanePairsRowX(pair[0]), -0.25f);
        s.Tap(ArcanePairsRowX(pair[1]), -0.25f);
        ASSERT_EQ(s.h.Slots(), (Texts{pair[0], pair[1], "", "", "", ""}));
        const std::string p = std::to_string(place);
        const std::string buy = "HUDMenuArcanes.MenuArcanesTablet_ButtonPct_Buy_Idle_Arc" + p;
        const std::string locked = "HUDMenuArcanes.LockedArc" + p;
        EXPECT_EQ(s.h.Visible(locked), "1");
        EXPECT_EQ(s.h.Visible(buy), "1");
        EXPECT_EQ(s.h.Visible("HUDMenuArcanes.LockedArc" + std::to_string(3 - place)), "0");
        EXPECT_EQ(s.h.Visible(kArcanePairsNext), "0");
        EXPECT_EQ(s.h.LabelText("HUDMenuArcanes.MenuArcanesTablet_Label_DescriptionArc" + p), "T:lbl_shop_earth_desc");
        EXPECT_EQ(s.h.LabelText("HUDMenuArcanes.MenuArcanesTablet_Label_PriceArc" + p), "400");
        // The block lies in its place's half, above the row.
        for (const std::string& tag : {locked, buy}) {
            const auto [x, y] = s.Centre(tag);
            EXPECT_EQ(x < 0.0f, place == 1) << tag << " at " << x;
            EXPECT_GT(y, 0.0f) << tag;
        }
        const auto [x, y] = s.Centre(buy);
        ASSERT_EQ(s.Tap(x, y), "MenuArcanesTablet_ButtonPct_Buy_Idle_Arc" + p);
        const Texts asked = s.h.flow.TraceTexts("send u0 FreemiumGameplayManagerAI.onWantToPurchasePack(");
        EXPECT_EQ(asked, (Texts{"send u0 FreemiumGameplayManagerAI.onWantToPurchasePack(s:Pack_ArcaneEarth, "
                                "s:MainMenuAI, s:onProductPurchased, s:MenuArcanes)"}));
        // The shop sold it.
        s.Own("Earth", true);
        s.h.flow.Send(kMainMenuAI, "onProductPurchased", {Arg::Text("MenuArcanes")});
        s.h.flow.Flush();
        EXPECT_EQ(s.h.Visible(locked), "0");
        EXPECT_EQ(s.h.Visible(buy), "0");
        EXPECT_EQ(s.h.Visible("HUDMenuArcanes.Arc" + p), "1");
        EXPECT_EQ(s.h.Visible(kArcanePairsNext), "1");
        // The row under the block still takes its taps: a fresh choice.
        EXPECT_EQ(s.Tap(ArcanePairsRowX("Earth"), -0.25f), "CommonTablet_Button_Earth_Validated");
    }
}
