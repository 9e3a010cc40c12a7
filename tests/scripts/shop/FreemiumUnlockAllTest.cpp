// Unlock-all offers: the records loaded from the "UnlockAll" section, the
// bars on the menus' screens, the purchase request, and the updates after
// a pack or a whole level is bought.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "UnlockAllHost.h"

namespace {

using freemium_test::Arg;
using freemium_test::kManager;
using freemium_test::Texts;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using unlock_all_test::UnlockAllHost;

// A record is flat: five header values, then four per level. The header holds the dependency kind,
// the malus in percent, the complete flag, the index of the last level and the current level. A
// level holds its kind, the index of its first pack, the number of packs left and their summed
// price; here 600 + 300 + 100 = 1000.
const Texts kLockRecord = {"s:Single", "n:10", "b:0", "n:0", "n:0", "s:Lock", "n:0", "n:3", "n:1000"};
// Three levels make 5 + 3 * 4 = 17 values, and the last level's index is 2. The first pack indexes
// 3, 5 and 6 continue after the lock menu's three packs, because all menus share one pack list.
const Texts kUpgradeRecord = {"s:Dependency", "n:0", "b:0", "n:2",   "n:0",       "s:Upgrade", "n:3", "n:2",  "n:150",
                              "s:Upgrade",    "n:5", "n:1", "n:200", "s:Upgrade", "n:6",       "n:1", "n:300"};
const Texts kNumberRecord = {"s:Single", "n:0", "b:0", "n:0", "n:0", "s:Number", "n:7", "n:1", "n:40"};

// The records lie one after another in a single list, so the order of the parts matters as much as
// their content.
Texts Concat(std::vector<Texts> parts) {
    Texts all;
    for (const Texts& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// An empty result means that nothing was logged under these tags, not that the log as a whole is
// empty.
Texts UnlockAllLog(UnlockAllHost& host) {
    return host.Log({"[Freemium", "[FreemiumGameplayManagerAI]", "[HUD]"});
}

// ---- loading ----

TEST(FreemiumUnlockAllLoad, RecordsAndPackEntries) {
    UnlockAllHost host;
    host.Start(0);
    EXPECT_EQ(host.Records(), Concat({kLockRecord, kUpgradeRecord, kNumberRecord}));
    // Each entry reads pack, menu, level. The position in this list is the index that the records
    // and htUnlockAllPackIndex refer to.
    EXPECT_EQ(host.Packs(), (Texts{"s:Pack_L600;MenuLock;0", "s:Pack_L300;MenuLock;0", "s:Pack_L100;MenuLock;0",
                                   "s:Pack_U1a;MenuUpgrade;0", "s:Pack_U1b;MenuUpgrade;0", "s:Pack_U2;MenuUpgrade;1",
                                   "s:Pack_U3;MenuUpgrade;2", "s:Pack_N;MenuNumber;0"}));
    // The keys are compared in alphabetical order, while the records follow the order Lock,
    // Upgrade, Number.
    EXPECT_EQ(host.flow.Keys(kManager, "htUnlockAllMenu"), (Texts{"MenuLock", "MenuNumber", "MenuUpgrade"}));
    // The value is the zero-based start of the menu's record in the flat list: 9 values for the
    // lock menu plus 17 for the upgrade menu give 26.
    EXPECT_EQ(host.At("htUnlockAllMenu", "MenuNumber"), "n:26");
    EXPECT_EQ(host.At("htUnlockAllPackIndex", "Pack_U2"), "n:5");
    EXPECT_EQ(UnlockAllLog(host), Texts{});

    // A reload starts the entries over: the same records, the same indexes.
    host.Load();
    EXPECT_EQ(host.Records(), Concat({kLockRecord, kUpgradeRecord, kNumberRecord}));
    // Entries appended to the old list would give 16 here and would shift every pack index.
    EXPECT_EQ(host.Packs().size(), 8u);
    EXPECT_EQ(host.At("htUnlockAllPackIndex", "Pack_U2"), "n:5");
}

TEST(FreemiumUnlockAllLoad, BoughtPacksAndCompleteMenusAreLeftOut) {
    UnlockAllHost host;
    // This callback changes the stored state before the records are built, which is what lets the
    // load leave packs and menus out.
    host.Start(0, [&] {
        // Upgrade level 0 bought whole, the number pack bought, the lock
        // menu stored complete.
        host.Bought("Pack_U1a");
        host.Bought("Pack_U1b");
        host.Bought("Pack_N");
        shop_fixtures::SetStoredBool(host.flow, "UnlockAllProgression", "MenuLock", true);
    });
    // A menu stored as complete gets no key and no record. A menu whose packs are all bought keeps
    // both, as MenuNumber shows.
    EXPECT_EQ(host.flow.Keys(kManager, "htUnlockAllMenu"), (Texts{"MenuNumber", "MenuUpgrade"}));
    // The later levels take the left-out level's index.
    const Texts upgrade = {"s:Dependency", "n:0",   "b:0",       "n:1", "n:0", "s:Upgrade", "n:0",
                           "n:1",          "n:200", "s:Upgrade", "n:1", "n:1", "n:300"};
    // With no level left the record is the header alone: complete is set and the last level's
    // index is -1. Code that reads level values has to expect a record of only five entries.
    const Texts number = {"s:Single", "n:0", "b:1", "n:-1", "n:0"};
    EXPECT_EQ(host.Records(), Concat({upgrade, number}));
    EXPECT_EQ(host.Packs(), (Texts{"s:Pack_U2;MenuUpgrade;0", "s:Pack_U3;MenuUpgrade;1"}));
}

TEST(FreemiumUnlockAllLoad, FailuresLogOneErrorAndFillNothing) {
    const std::string prefix = "E [Freemium] loadUnlockAllConfiguration: ";
    // The first document can be read but has no UnlockAll element; the second cannot be read at
    // all. Each has its own message.
    const std::pair<std::string, std::string> cases[] = {
        {"<FreemiumGameplayItems><FaithGain/></FreemiumGameplayItems>",
         prefix + "Unlock Config : no child found (<UnlockAll>)."},
        {shop_fixtures::kNotADocument, prefix + "Could not load Menu Unlock All config FreemiumGameplayItems."},
    };
    for (const auto& [document, error] : cases) {
        // A new host for each case keeps the log and the records of one failure out of the next.
        UnlockAllHost host;
        shop_fixtures::InstallCatalogue(host.flow, shop_fixtures::UnlockAllCatalogue());
        shop_fixtures::InstallMarketDocuments(host.flow);
        // The document has to be in place before the manager is attached and the load is run.
        host.Install(document);
        host.flow.Attach(shop_fixtures::kModel);
        host.flow.Tick();
        host.Attach(kManager);
        host.Load();
        EXPECT_EQ(UnlockAllLog(host), Texts{error}) << error;
        EXPECT_EQ(host.Records(), Texts{}) << error;
        EXPECT_EQ(host.Packs(), Texts{}) << error;
    }
}

TEST(FreemiumUnlockAllLoad, BadMalusCountsZero) {
    // One value is negative, and the other is beyond the range of a 32-bit float, whose largest
    // value is about 3.4e38. Both are replaced by 0 with a warning, and the menu itself is still
    // loaded.
    for (const char* malus : {"-20", "1e39"}) {
        UnlockAllHost host;
        const std::string section = std::string("<UnlockAll><Menu Name=\"M\" Malus=\"") + malus +
                                    "\" PopupType=\"Lock\"><Pack Name=\"Pack_L100\"/></Menu></UnlockAll>";
        host.Start(0, {}, section);
        // The first value is nil because this Menu element carries only a name, a malus and a
        // popup type.
        EXPECT_EQ(host.Records(), (Texts{"nil", "n:0", "b:0", "n:0", "n:0", "s:Lock", "n:0", "n:1", "n:100"})) << malus;
        EXPECT_EQ(UnlockAllLog(host), (Texts{"W [FreemiumGameplayManagerAI] the Malus of M counts as 0."})) << malus;
    }
}

// ---- the bar ----

class FreemiumUnlockAllBar : public ::testing::Test {
protected:
    // The instance takes the template's name, so tags read like "HUDMenuLock.UnlockAllBar".
    // Without the parts only the bar's container exists. A failed ASSERT_TRUE leaves this helper
    // but not the test.
    void Show(const std::string& menu, bool withParts = true) {
        std::string text = "component UnlockAllBar container\n";
        if (withParts) {
            text +=
                "component CommonTablet_Label_UnlockPrice label\n"
                "component CommonTablet_Container_TenMore_UnlockAll container\n"
                "component CommonTablet_Label_UnlockAll label\n";
        }
        const std::string name = "HUD" + menu;
        ASSERT_TRUE(host.flow.AddHUDTemplate(name, text));
        host.Run([&](FreemiumGameplayManagerAI& model) {
            OVXX::hud.newTemplateInstance(model.GetLinkedUser(), S(name.c_str()), S(name.c_str()));
        });
    }
    // "-" stands for a missing component and an empty string for one without text. The tests use
    // the difference to prove that a label exists but was not written.
    std::string Label(const std::string& tag) {
        HUDElement* e = host.flow.Component(tag);
        if (e == nullptr) {
            return "-";
        }
        return e->GetText().GetBuffer() != nullptr ? e->GetText().GetBuffer() : "";
    }
    bool Visible(const std::string& tag) {
        HUDElement* e = host.flow.Component(tag);
        return e != nullptr && e->HasFlags(HUDElement::kFlagVisible);
    }
    // The message takes the menu's name without the "HUD" prefix of its screen.
    void Refresh(const char* menu) {
        host.flow.Send(kManager, "onRefreshUnlockAllBar", {Arg::Text(menu)});
        host.flow.Flush();
    }
    UnlockAllHost host;
};

TEST_F(FreemiumUnlockAllBar, PriceWithMalusAndAfterOnePack) {
    host.Start(0);
    Show("MenuLock");
    // The bar is hidden first, so its visibility below can only come from the refresh.
    host.Run([](FreemiumGameplayManagerAI& model) {
        OVXX::hud.setComponentVisible(OVXX::hud.getComponent(model.GetLinkedUser(), S("HUDMenuLock.UnlockAllBar")),
                                      B(false));
    });
    Refresh("MenuLock");
    EXPECT_TRUE(Visible("HUDMenuLock.UnlockAllBar"));
    // The malus is added to the sum of the packs: 1000 plus 10 % is 1100.
    EXPECT_EQ(Label("HUDMenuLock.CommonTablet_Label_UnlockPrice"), "1100");
    EXPECT_EQ(Label("HUDMenuLock.CommonTablet_Label_UnlockAll"), "lbl_unlock_all_title");
    EXPECT_FALSE(Visible("HUDMenuLock.CommonTablet_Container_TenMore_UnlockAll"));

    bool applied = false;
    host.Run([&](FreemiumGameplayManagerAI& model) { applied = model.applyUnlockAllPackBought(S("Pack_L300")); });
    EXPECT_TRUE(applied);
    Refresh("MenuLock");
    // Buying the pack for 300 leaves 700, and the malus applies to the rest: 700 plus 10 % is 770.
    // The label changes only through the second refresh.
    EXPECT_EQ(Label("HUDMenuLock.CommonTablet_Label_UnlockPrice"), "770");
}

TEST_F(FreemiumUnlockAllBar, TitleAndTenMoreByKind) {
    const std::string section =
        "<UnlockAll>"
        "<Menu Name=\"A\" PopupType=\"Number\"><Pack Name=\"Pack_L100\"/></Menu>"
        "<Menu Name=\"B\" PopupType=\"Upgrade\"><Pack Name=\"Pack_L100\"/></Menu>"
        "<Menu Name=\"C\" PopupType=\"Unlock\"><Pack Name=\"Pack_L100\"/></Menu>"
        "<Menu Name=\"D\" PopupType=\"MoreNumbers\"><Pack Name=\"Pack_L100\"/></Menu>"
        "</UnlockAll>";
    host.Start(0, {}, section);
    struct Row {
        const char* menu;
        const char* title;
        bool tenMore;
    };
    // "Number" and "MoreNumbers" share the title for ten of each, but only "Number" shows the
    // ten-more container. "Unlock" gets the same title as "Lock".
    const Row rows[] = {{"A", "lbl_unlock_10_of_each_title", true},
                        {"B", "lbl_upgrade_all_title", false},
                        {"C", "lbl_unlock_all_title", false},
                        {"D", "lbl_unlock_10_of_each_title", false}};
    // The screens must exist before the message below, which fills the bars of all four menus at
    // once.
    for (const Row& row : rows) {
        Show(row.menu);
    }
    host.flow.Send(kManager, "onInitUnlockAllBarForAllMenus");
    host.flow.Flush();
    for (const Row& row : rows) {
        const std::string prefix = std::string("HUD") + row.menu + ".";
        EXPECT_EQ(Label(prefix + "CommonTablet_Label_UnlockAll"), row.title) << row.menu;
        EXPECT_EQ(Visible(prefix + "CommonTablet_Container_TenMore_UnlockAll"), row.tenMore) << row.menu;
        // These menus have no Malus, so the price is that of the pack alone.
        EXPECT_EQ(Label(prefix + "CommonTablet_Label_UnlockPrice"), "100") << row.menu;
    }
}

TEST_F(FreemiumUnlockAllBar, CompleteMenuHiddenAndMissingPartsSkipped) {
    host.Start(0, [&] { shop_fixtures::SetStoredBool(host.flow, "UnlockAllProgression", "MenuLock", true); });
    Show("MenuLock");
    Show("MenuNumber", false);
    Refresh("MenuLock");
    Refresh("MenuNumber");
    EXPECT_FALSE(Visible("HUDMenuLock.UnlockAllBar"));
    // The empty string shows that the price label exists and was left untouched when the bar was
    // hidden.
    EXPECT_EQ(Label("HUDMenuLock.CommonTablet_Label_UnlockPrice"), "");
    EXPECT_TRUE(Visible("HUDMenuNumber.UnlockAllBar"));
    // No bar: nothing else changes.
    ASSERT_TRUE(host.flow.AddHUDTemplate("HUDMenuUpgrade", "component CommonTablet_Label_UnlockPrice label\n"));
    host.Run([](FreemiumGameplayManagerAI& model) {
        OVXX::hud.newTemplateInstance(model.GetLinkedUser(), S("HUDMenuUpgrade"), S("HUDMenuUpgrade"));
    });
    Refresh("MenuUpgrade");
    EXPECT_EQ(Label("HUDMenuUpgrade.CommonTablet_Label_UnlockPrice"), "");
    // Absent parts and an absent bar are skipped without a message.
    EXPECT_EQ(UnlockAllLog(host), Texts{});
}

// ---- the purchase request ----

struct UnlockAllRequest {
    Texts popups;
    Texts stats;
    std::string wanted;
    bool result = false;
};

// The popups and statistics are read from a trace cleared just before the call, so they belong to
// this request. The wanted pack is the model's variable as it stands after the flush.
UnlockAllRequest AskUnlockAll(UnlockAllHost& host, const char* menu) {
    UnlockAllRequest request;
    host.Clear();
    host.Run([&](FreemiumGameplayManagerAI& model) {
        request.result = model.requestUnlockAllPurchase(S(menu), S("MainMenuAI"), S("onProductPurchased"));
    });
    host.flow.Flush();
    request.popups = host.Sent("send u0 GenericPopupAI.");
    request.stats = host.Sent("pkg peltoBusiness.logEventForStat");
    request.wanted = host.Var(kManager, "sWantedPack");
    return request;
}

TEST(FreemiumUnlockAllRequest, EnoughMoneyOpensTheConfirmation) {
    UnlockAllHost host;
    // The balance equals the price with its malus exactly, so this also covers the boundary: an
    // equal amount is enough.
    host.Start(1100);
    const UnlockAllRequest lock = AskUnlockAll(host, "MenuLock");
    EXPECT_TRUE(lock.result);
    EXPECT_EQ(lock.popups, (Texts{"send u0 GenericPopupAI.onCreateUnlockAllPopup(n:13, n:0, s:1100, n:0)"}));
    EXPECT_EQ(lock.stats, Texts{});
    EXPECT_EQ(host.Items(kManager, "tCallerMenu"), (Texts{"s:MainMenuAI", "s:onProductPurchased", "s:MenuLock"}));
    // The price is that of the current level, 150, not the 650 of all three levels. The popup
    // number follows the kind: 13 for Lock, 12 for Upgrade and 11 for Number.
    EXPECT_EQ(AskUnlockAll(host, "MenuUpgrade").popups,
              (Texts{"send u0 GenericPopupAI.onCreateUnlockAllPopup(n:12, n:0, s:150, n:3)"}));
    EXPECT_EQ(AskUnlockAll(host, "MenuNumber").popups,
              (Texts{"send u0 GenericPopupAI.onCreateUnlockAllPopup(n:11, n:0, s:40, n:0)"}));
    EXPECT_EQ(host.Items(kManager, "tCallerMenu"), (Texts{"s:MainMenuAI", "s:onProductPurchased", "s:MenuNumber"}));
    // Asking spends nothing; the balance is the same after three requests.
    EXPECT_EQ(host.Balance(), "n:1100");
}

TEST(FreemiumUnlockAllRequest, TooLittleMoneySuggestsAMoneyPack) {
    UnlockAllHost host;
    // One less than the price is enough to refuse. The missing amount, 1, is the last argument of
    // the popup.
    host.Start(1099);
    const UnlockAllRequest lock = AskUnlockAll(host, "MenuLock");
    EXPECT_FALSE(lock.result);
    EXPECT_EQ(lock.popups, (Texts{"send u0 GenericPopupAI.onCreateShopPopup(n:7, n:0, s:Korvas500, s:1)"}));
    EXPECT_EQ(lock.wanted, "s:Korvas500");
    ASSERT_EQ(lock.stats.size(), 1u);
    // Only part of the line is searched for, so what follows the suggestion is not checked here.
    EXPECT_NE(lock.stats[0].find("s:FollowSuggestion, b:1, s:MenuPage, s:MenuLock, s:PackName, s:Lock, "
                                 "s:Suggestion, s:Korvas500"),
              std::string::npos)
        << lock.stats[0];
    // The request logs FollowSuggestion but does not raise the flag.
    EXPECT_EQ(host.Var(kManager, "bIsFollowingSuggestion"), "b:0");

    // Each level of the upgrade menu, with nothing to spend.
    host.SetBalance(0);
    // The comma belongs to the search text: without it "s:Upgrade" would also be found in
    // "s:Upgrade2" and "s:Upgrade3".
    const char* names[] = {"s:Upgrade,", "s:Upgrade2,", "s:Upgrade3,"};
    const char* packs[] = {"Pack_U1a", "Pack_U2", "Pack_U3"};
    for (int level = 0; level < 3; ++level) {
        const UnlockAllRequest upgrade = AskUnlockAll(host, "MenuUpgrade");
        ASSERT_EQ(upgrade.stats.size(), 1u) << level;
        EXPECT_NE(upgrade.stats[0].find(std::string("s:PackName, ") + names[level]), std::string::npos)
            << upgrade.stats[0];
        host.Run([&](FreemiumGameplayManagerAI& model) {
            // Level 0 has two packs, and the current level moves on only when both are bought.
            // Without this extra pack the second round would still report "Upgrade".
            if (level == 0) {
                model.applyUnlockAllPackBought(S("Pack_U1b"));
            }
            model.applyUnlockAllPackBought(S(packs[level]));
        });
    }
}

TEST(FreemiumUnlockAllRequest, PremiumSuggestsTheLargestPack) {
    UnlockAllHost host;
    host.Start(0);
    // With this economy model the suggestion for a missing 1100 is Korvas6000, whereas the test
    // above gets a small pack for its shortfall.
    shop_fixtures::SetEcoModelType(host.flow, "SuperPremium");
    const UnlockAllRequest lock = AskUnlockAll(host, "MenuLock");
    EXPECT_EQ(lock.popups, (Texts{"send u0 GenericPopupAI.onCreateShopPopup(n:7, n:0, s:Korvas6000, s:1100)"}));
    EXPECT_EQ(lock.wanted, "s:Korvas6000");
}

// ---- after a purchase ----

TEST(FreemiumUnlockAllApply, PackBoughtAlone) {
    UnlockAllHost host;
    host.Start(0);
    bool applied = false;
    // Clearing before each pack ties the log and the save messages checked below to the last call
    // only.
    const auto apply = [&](const char* pack) {
        host.Clear();
        host.Run([&](FreemiumGameplayManagerAI& model) { applied = model.applyUnlockAllPackBought(S(pack)); });
        host.flow.Flush();
    };
    apply("Korvas1000");
    // A pack that belongs to no unlock-all menu is no failure: the result is true and the records
    // stay as they were.
    EXPECT_TRUE(applied);
    EXPECT_EQ(host.Records(), Concat({kLockRecord, kUpgradeRecord, kNumberRecord}));

    // A "Number" level is never used up.
    apply("Pack_N");
    EXPECT_TRUE(applied);
    EXPECT_EQ(host.Packs().back(), "s:Pack_N;MenuNumber;0");

    // The last pack of a level moves the current level on.
    apply("Pack_L600");
    apply("Pack_L100");
    // Position 7 is the number of packs left in the lock menu's only level: 3 less the two just
    // bought. The order of buying does not matter.
    EXPECT_EQ(host.Records()[7], "n:1");
    apply("Pack_L300");
    EXPECT_TRUE(applied);
    // The current level, 1, is now past the last level, 0, which goes with the complete flag. The
    // used level keeps its four places as -1, 0, 0, so the records after it do not move.
    const Texts lockDone = {"s:Single", "n:10", "b:1", "n:0", "n:1", "s:Lock", "n:-1", "n:0", "n:0"};
    const Texts records = host.Records();
    EXPECT_EQ(Texts(records.begin(), records.begin() + 9), lockDone);
    // The stored flag reads as nil through this accessor and as "b:1" through the fixture's reader
    // with its last argument set, so the next check is the one that proves it was stored.
    EXPECT_EQ(host.Stored("UnlockAllProgression", "MenuLock"), "nil");
    EXPECT_EQ(shop_fixtures::Stored(host.flow, "UnlockAllProgression", "MenuLock", true), "b:1");
    EXPECT_EQ(host.Sent("send u0 SaveAI."),
              (Texts{"send u0 SaveAI.onSaveEnvironement(s:FreemiumGameplayManagerAI, nil)"}));

    // Its entry is "None" now: no menu to update.
    apply("Pack_L300");
    // A pack already used up gives false, unlike one that was never part of an offer, and it does
    // not cause another save.
    EXPECT_FALSE(applied);
    EXPECT_EQ(UnlockAllLog(host), (Texts{"M [HUD] Cannot update unlock bar for "}));
    EXPECT_EQ(host.Sent("send u0 SaveAI."), Texts{});
}

class FreemiumUnlockAllBasket : public ::testing::Test {
protected:
    // The call finishes a whole level at once, where applyUnlockAllPackBought takes one pack at a
    // time.
    void Finish(bool bought, const char* menu) {
        host.Clear();
        host.Run([&](FreemiumGameplayManagerAI& model) { model.applyUnlockAllBasket(B(bought), S(menu)); });
        host.flow.Flush();
    }
    Texts Stats() { return host.Sent("pkg peltoBusiness.logEventForStat"); }
    UnlockAllHost host;
};

TEST(FreemiumUnlockAllStatistics, RealMoneyShareWorkersAndLastMission) {
    struct Row {
        float bought;
        std::string percent;
        std::string left;
    };
    // The share is KorvasBought against the price of 1100. 500 / 1100 is 45.4545 % and uses up the
    // counter; 2000 covers more than the price, so the share stops at 100 and 2000 - 1100 = 900
    // remains.
    const Row rows[] = {{500, "n:45.4545", "n:0"}, {2000, "n:100", "n:900"}};
    for (const Row& row : rows) {
        // Each row needs its own host because the call lowers the stored KorvasBought.
        UnlockAllHost fresh;
        fresh.Start(5000, [&] {
            fresh.Store("InApp", "KorvasBought", row.bought);
            fresh.Store("GlobalStats", "nTotalWorkerKilled", 23456);
            // Missions 1 to 3 are stored as finished and 4 and 5 as not, which gives Mission03 in
            // the statistic. The 23456 workers are logged as the coarser 20000.
            for (int i = 1; i <= 5; ++i) {
                shop_fixtures::SetStoredBool(fresh.flow, "CampaignProgression",
                                             "bMission0" + std::to_string(i) + "Finished", i <= 3);
            }
        });
        fresh.Clear();
        fresh.Run([&](FreemiumGameplayManagerAI& model) { model.applyUnlockAllBasket(B(false), S("MenuLock")); });
        fresh.flow.Flush();
        EXPECT_EQ(fresh.flow.TraceTexts("pkg peltoBusiness.logEventForStat"),
                  (Texts{"pkg peltoBusiness.logEventForStat(s:UnlockAllWithPurchasedKorvas, b:0, s:MenuPage, "
                         "s:MenuLock, s:Price, s:1100, s:Dependency, s:0, s:PercentageOfRealMoney, " +
                         row.percent + ", s:TotalWorkersKilled, n:20000, s:LastMissionAccomplished, s:Mission03)"}));
        EXPECT_EQ(fresh.Stored("InApp", "KorvasBought"), row.left);
        // Not bought: the records stay.
        EXPECT_EQ(fresh.Records(), Concat({kLockRecord, kUpgradeRecord, kNumberRecord}));
    }
}

TEST_F(FreemiumUnlockAllBasket, BoughtLevelsAndTheSurcharge) {
    host.Start(5000);
    Finish(true, "MenuLock");
    // The surcharge of 10 % of 1000 goes through the economy model.
    EXPECT_EQ(host.Sent("send u0 InAppManagerAI."),
              (Texts{"send u0 InAppManagerAI.onSpendVirtualMoney(s:Korvas, n:100)"}));
    // Only the surcharge is taken here, 5000 - 100; the 1000 for the packs themselves is not
    // charged by this call, although the statistic reports the full 1100.
    EXPECT_EQ(host.Balance(), "n:4900");
    // With no KorvasBought stored, the event is the plain UnlockAll and has no share of real
    // money. Mission00 stands for no finished mission.
    EXPECT_EQ(Stats(), (Texts{"pkg peltoBusiness.logEventForStat(s:UnlockAll, b:0, s:MenuPage, s:MenuLock, s:Price, "
                              "s:1100, s:Dependency, s:0, s:TotalWorkersKilled, n:0, s:LastMissionAccomplished, "
                              "s:Mission00)"}));
    const Texts records = host.Records();
    EXPECT_EQ(Texts(records.begin(), records.begin() + 9),
              (Texts{"s:Single", "n:10", "b:1", "n:0", "n:1", "s:Lock", "n:-1", "n:0", "n:0"}));
    const Texts packs = host.Packs();
    // Used entries are overwritten in place. Removing them would shift the list and make the first
    // pack indexes in the other records point at the wrong packs.
    EXPECT_EQ(Texts(packs.begin(), packs.begin() + 3), (Texts{"s:None", "s:None", "s:None"}));
    EXPECT_EQ(shop_fixtures::Stored(host.flow, "UnlockAllProgression", "MenuLock", true), "b:1");
    EXPECT_EQ(host.Sent("send u0 SaveAI."),
              (Texts{"send u0 SaveAI.onSaveEnvironement(s:FreemiumGameplayManagerAI, nil)"}));

    // A "Number" level stays; the statistics are still logged.
    Finish(true, "MenuNumber");
    const Texts after = host.Records();
    // The number record is the last one and nine values long, so it is taken from the end. Both
    // iterators must come from the same vector, hence the local copy.
    EXPECT_EQ(Texts(after.end() - 9, after.end()), kNumberRecord);
    EXPECT_EQ(Stats().size(), 1u);

    // An upgrade level moves on without completing the menu.
    Finish(true, "MenuUpgrade");
    // The lock record takes the first nine values, so 9 + 4 is the upgrade menu's current level
    // and 9 + 2 its complete flag.
    EXPECT_EQ(host.Records()[9 + 4], "n:1");
    EXPECT_EQ(host.Records()[9 + 2], "b:0");
    // A save is sent only when a menu becomes complete, and two upgrade levels are still open.
    EXPECT_EQ(host.Sent("send u0 SaveAI."), Texts{});

    // No record: nothing at all.
    Finish(true, "MenuNone");
    EXPECT_EQ(Stats(), Texts{});
    EXPECT_EQ(host.Sent("send u0 InAppManagerAI."), Texts{});
}

TEST_F(FreemiumUnlockAllBasket, SurchargeAboveTheBalanceIsNotCharged) {
    host.Start(50);
    Finish(true, "MenuLock");
    // The surcharge is 10 % of 1000, more than the 50 available. It is dropped as a whole rather
    // than taken in part, and the warning gives both amounts.
    EXPECT_EQ(host.Sent("send u0 InAppManagerAI."), Texts{});
    EXPECT_EQ(host.Balance(), "n:50");
    EXPECT_EQ(UnlockAllLog(host),
              (Texts{"W [FreemiumGameplayManagerAI] the unlock-all surcharge 100 is not charged: the balance is 50."}));
}

}  // namespace
