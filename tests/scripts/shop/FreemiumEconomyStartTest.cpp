// The economy at the moments it meets the game: the instance's start
// (listeners and version), a mission's start (the selected items used,
// shown and saved), the save's retries, and the gifts' popups.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "FreemiumHost.h"
#include "PurchaseHost.h"

namespace {

using freemium_test::Arg;
using freemium_test::FreemiumHost;
using freemium_test::kItems;
using freemium_test::kManager;
using freemium_test::Texts;

constexpr u32 kStartPlayerObject = 0x51;  // "o81" in the trace
// 0x52 is 82, so this object appears as "o82". The expected lines below spell out both object ids
// as text, so they must change together with these constants.
constexpr u32 kStartSceneManagerObject = 0x52;
constexpr u32 kStartTowerObject = 0x53;

// Keeps the lines that contain at least one of the parts, in their trace order, so a comparison
// with the result also checks the order of events. A part may match anywhere in the line,
// arguments included. That is why the parts end in a dot or a bracket:
// "FreemiumGameplayManagerAI." does not match a line that only passes
// "s:FreemiumGameplayManagerAI" as an argument.
Texts EconomyStartLines(const Texts& lines, const std::vector<std::string>& parts) {
    Texts kept;
    for (const std::string& line : lines) {
        for (const std::string& part : parts) {
            if (line.find(part) != std::string::npos) {
                kept.push_back(line);
                // A line that matches two parts is still kept once.
                break;
            }
        }
    }
    return kept;
}

// ---- onInit ----

TEST(FreemiumEconomyStartInit, ListenersThenTheVersion) {
    FreemiumHost host;
    host.Install();
    // The override goes in before the attach, because the version is asked for while the manager
    // initialises. A package function writes its results into r and returns how many it wrote,
    // here one.
    host.flow.OverridePackage("korvaConstants", "getVersion", [](i32, const OVXX::AIVariable*, OVXX::AIVariable* r) {
        r[0] = OVXX::S("1.4.2");
        return 1;
    });
    host.flow.Attach(kManager);
    host.flow.Tick();
    const std::string self = "s:FreemiumGameplayManagerAI, ";
    // The order matters as well as the content: onComputeRecommandedPack is registered ahead of
    // onProductPurchased, and the next test finds the two called in that same order after a
    // purchase.
    EXPECT_EQ(host.flow.TraceTexts("send "),
              (Texts{"send u0 StartMenuAI.onRegisterListenerSaveHasBeenInit(" + self + "s:onSaveHasBeenInit)",
                     "send u0 InAppManagerAI.onRegisterProductBoughtListener(" + self + "s:onComputeRecommandedPack)",
                     "send u0 InAppManagerAI.onRegisterProductBoughtListener(" + self + "s:onProductPurchased)",
                     "send u0 InAppManagerAI.onRegisterBasketBoughtListener(" + self + "s:onBasketPurchased)",
                     "send u0 InAppManagerAI.onSetGameVersion(s:1.4.2)"}));
}

TEST(FreemiumEconomyStartInit, AfterAPurchaseTheRecommendationIsRebuiltFirst) {
    economy_test::PurchaseHost host;
    host.StartPurchases();
    host.flow.Attach(kManager);
    host.flow.Tick();
    // Delivers the manager's listener registrations to the economy model before anything is
    // bought; without them the purchase would have nobody to tell.
    host.flow.Flush();
    // Puts the statistics calls into the trace as "pkg" lines. The clear that follows drops the
    // start's messages, so that only the purchase's remain.
    host.flow.TracePackage("peltoBusiness", "logEventForStat");
    host.Clear();
    host.Buy("Pack_Unlock");
    host.Step();
    host.AnswerSave(1);
    // Both listeners receive the same product and result, but only after the recommendation's
    // handler has run does the purchase's handler ask for the packs and log its statistic.
    EXPECT_EQ(EconomyStartLines(host.flow.TraceTexts(),
                                {"FreemiumGameplayManagerAI.", "onComputePackBuyableWithMoney(", "logEventForStat("}),
              (Texts{"send u0 FreemiumGameplayManagerAI.onComputeRecommandedPack(s:Pack_Unlock, b:1)",
                     "send u0 FreemiumGameplayManagerAI.onProductPurchased(s:Pack_Unlock, b:1)",
                     "now u0 InAppManagerAI.onComputePackBuyableWithMoney(s:Korvas, b:1)",
                     "pkg peltoBusiness.logEventForStat(s:UnlockPack, b:0, s:MenuPage, nil, s:PackName, "
                     "s:Pack_Unlock, s:TotalWorkersKilled, n:0, s:LastMissionAccomplished, s:Mission00)"}));
    // The rebuilt recommendation is a table of three entries.
    EXPECT_EQ(host.flow.Var(kManager, "tRecommandedPackSet"), "t:3");
}

// ---- onStart ----

// The items model ready on the player's objects, the manager attached.
struct MissionStartHost : FreemiumHost {
    // The order counts: the items model is attached, then given its objects, and the flush makes
    // sure it has them before the manager exists. A later onStart can then use items at once.
    void Start() {
        Install();
        Attach(kItems);
        Object* player = flow.AddSceneObject(kStartPlayerObject);
        Object* sceneManager = flow.AddSceneObject(kStartSceneManagerObject);
        // onStart is sent without arguments, so the manager has to find these two objects by
        // itself. The tags are what lead it to o81 and o82; the tower needs none, since it is only
        // handed to the items model.
        flow.TagObject(player, "Player1");
        flow.TagObject(sceneManager, "SceneManager");
        flow.MainUser()->SetScene(player->GetScene());
        flow.Send(kItems, "onInitObjects",
                  {Arg::ObjectRef(player), Arg::ObjectRef(sceneManager),
                   Arg::ObjectRef(flow.AddSceneObject(kStartTowerObject))});
        flow.Flush();
        Attach(kManager);
    }
    // Writes a selection where onStart reads it, in player 1's session dictionary. An empty item
    // still writes the key, which is a different input from never calling this.
    void Select(const char* key, const char* item) {
        flow.RunAs(kManager, [&] { peltoSave::setSessionString(Player(), OVXX::S(key), OVXX::S(item)); });
    }
    // A key that was never written reads as "s:", the same as one that was emptied, so this cannot
    // tell the two apart.
    std::string Selected(const char* key) {
        std::string text;
        flow.RunAs(kManager,
                   [&] { text = shop_fixtures::Describe(peltoSave::getSessionString(Player(), OVXX::S(key))); });
        return text;
    }
    // The stored dictionary as the trace would print it. The power manager is sent this value as
    // its first argument, so the expected line is built from it and not from a fixed text.
    std::string InAppIndex() {
        std::string text;
        flow.RunAs(kManager, [&] { text = shop_fixtures::Describe(peltoSave::getStoredDictionary(OVXX::S("InApp"))); });
        return text;
    }
    Texts StartTrace() {
        // For the items model only onUseItem is of interest, but for the HUD, the save and the
        // item feedback any message is kept, so an unexpected extra one fails the comparison.
        return EconomyStartLines(flow.TraceTexts(), {"UsableItemsManagerAI.onUseItem(", "onSetPowersLevelMaxFromSave(",
                                                     "HUDInGame.", "SaveAI.", "ItemFeedbackAI."});
    }
    // The clear drops what the setup traced, so selections and stock must be set before this call
    // and the trace read after it.
    void RunStart() {
        Clear();
        flow.Send(kManager, "onStart");
        flow.Flush();
    }

private:
    static OVXX::AIVariable Player() {
        // The dictionary "Player1" lies inside "LevelVariables", so the outer one is fetched
        // first. Both callers do this inside RunAs, with the manager as the running model.
        return peltoSave::getSessionDictionary(OVXX::S("Player1"),
                                               peltoSave::getSessionDictionary(OVXX::S("LevelVariables")));
    }
};

TEST(FreemiumEconomyStart, SelectedItemsUsedShownSavedAndFedBack) {
    const std::string passive = "Passive_FireRegen";
    const std::string consumable = "Consumable_BonusScore";
    struct Row {
        const char* name;
        const char* passive;     // nullptr: no entry
        const char* consumable;  // nullptr: no entry
        // Stored under the passive's name: 1 means owned, 0 not owned.
        float level;
        float stock;
        Texts trace;  // "POWER" stands for the power manager's line
        std::string passiveAfter;
        std::string consumableAfter;
        std::string stockAfter;
    };
    // "now" marks a call made at once, "send" a queued message. Using an item has to be immediate,
    // because its outcome decides what is shown, saved and forgotten afterwards.
    const std::string use = "now u0 UsableItemsManagerAI.onUseItem(s:";
    // The flag after the name is 1 for the passive and 0 for the consumable.
    const std::string hud = "send u0 HUDInGame.onSelectPassiveOrConsumable(s:";
    // Expected once if at least one item was used, even when both were, and not at all when every
    // selection was refused or empty.
    const std::string save = "send u0 SaveAI.onSaveEnvironement(s:FreemiumGameplayManagerAI, s:onEndSave)";
    const std::string feedback = "send u0 ItemFeedbackAI.onStart(o81, o82, s:";
    // In the row with a passive not owned, both items are tried. The passive at level 0 is
    // refused: no HUD line, an empty name in the feedback, and its selection reads "s:"
    // afterwards. The consumable goes from 3 to 2, is shown and brings the one save. An empty
    // selection is not even tried, while the power manager and the feedback are called in every
    // row.
    const Row rows[] = {
        {"an owned passive, no consumable",
         passive.c_str(),
         "",
         1,
         0,
         {use + passive + ")", "POWER", hud + passive + ", b:1)", save, feedback + passive + ", s:)"},
         "s:" + passive,
         "s:",
         "n:0"},
        {"a consumable out of stock",
         "",
         consumable.c_str(),
         0,
         0,
         {use + consumable + ")", "POWER", feedback + ", s:)"},
         "s:",
         "s:",
         "n:0"},
        {"both used: the passive first",
         passive.c_str(),
         consumable.c_str(),
         1,
         1,
         {use + passive + ")", use + consumable + ")", "POWER", hud + passive + ", b:1)", hud + consumable + ", b:0)",
          save, feedback + passive + ", s:" + consumable + ")"},
         "s:" + passive,
         "s:" + consumable,
         "n:0"},
        {"a passive not owned beside a used consumable",
         passive.c_str(),
         consumable.c_str(),
         0,
         3,
         {use + passive + ")", use + consumable + ")", "POWER", hud + consumable + ", b:0)", save,
          feedback + ", s:" + consumable + ")"},
         "s:",
         "s:" + consumable,
         "n:2"},
        {"an unknown name",
         "Passive_Nothing",
         "",
         1,
         1,
         {use + "Passive_Nothing)", "POWER", feedback + ", s:)"},
         "s:",
         "s:",
         "n:1"},
        {"no selection at all", nullptr, nullptr, 1, 1, {"POWER", feedback + ", s:)"}, "s:", "s:", "n:1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new host for each row, as the stock and the selections of one run would otherwise
        // reach the next.
        MissionStartHost host;
        host.Start();
        host.Store("InApp", passive, row.level);
        host.Store("InApp", consumable, row.stock);
        // A null pointer leaves the key unwritten, while "" writes an empty selection; both must
        // end without a use.
        if (row.passive != nullptr) {
            host.Select("sSelectedPassivePower", row.passive);
        }
        if (row.consumable != nullptr) {
            host.Select("sSelectedConsumable", row.consumable);
        }
        host.RunStart();
        Texts expected = row.trace;
        // The dictionary's text is known only once the host runs, so the placeholder is replaced
        // here, in a copy of the row's trace.
        for (std::string& line : expected) {
            if (line == "POWER") {
                line =
                    "send o81 PowerManagerAI.onSetPowersLevelMaxFromSave(" + host.InAppIndex() + ", s:Power, s:Level)";
            }
        }
        EXPECT_EQ(host.StartTrace(), expected);
        // A refused selection is forgotten for the rest of the session.
        EXPECT_EQ(host.Selected("sSelectedPassivePower"), row.passiveAfter);
        EXPECT_EQ(host.Selected("sSelectedConsumable"), row.consumableAfter);
        // The stock is lowered before the save is asked for.
        EXPECT_EQ(host.Stored("InApp", consumable), row.stockAfter);
    }
}

// In a mission the first user holds only the menus' scene: player 1's
// objects are in the scene of player 1's user, where the power manager and
// the item feedback find them.
TEST(FreemiumEconomyStart, PlayerOnesObjectsComeFromPlayerOnesScene) {
    MissionStartHost host;
    host.Start();
    // Taken before the main user loses it below; player 2's user then becomes the one that holds
    // the level.
    Scene* level = host.flow.MainUser()->GetScene();
    ASSERT_NE(level, nullptr);
    GamePlayer* player = host.flow.AddUser(2);
    ASSERT_NE(player, nullptr);
    player->SetScene(level);
    host.flow.MainUser()->SetScene(nullptr);
    host.RunStart();
    // The same o81 and o82 as with a single user, although the main user has no scene any more.
    // Nothing is selected, so no use, HUD or save line is expected.
    EXPECT_EQ(host.StartTrace(),
              (Texts{"send o81 PowerManagerAI.onSetPowersLevelMaxFromSave(" + host.InAppIndex() + ", s:Power, s:Level)",
                     "send u0 ItemFeedbackAI.onStart(o81, o82, s:, s:)"}));
}

// The save asked for after the items were used is the one that writes the
// lowered stock: the save model finds it lowered when it synchronises the
// stored settings, and answers the manager.
TEST(FreemiumEconomyStart, TheSaveWritesTheLoweredStock) {
    MissionStartHost host;
    host.Start();
    // With the save model attached the request is really carried out and answered, where the other
    // tests only see it sent.
    host.flow.Attach("SaveAI");
    host.flow.Tick();
    host.Store("InApp", "Consumable_BonusScore", 2);
    host.Select("sSelectedConsumable", "Consumable_BonusScore");
    std::vector<std::string> synchronised;
    // Reads the stock at the very moment of the synchronisation. A check after the run would show
    // 1 even if the save had been written first with the old 2.
    host.flow.OverridePackage("peltoSave", "synchronize", [&](i32, const OVXX::AIVariable*, OVXX::AIVariable* r) {
        synchronised.push_back(shop_fixtures::Describe(peltoSave::getStoredNumber(
            peltoSave::getStoredDictionary(OVXX::S("InApp")), OVXX::S("Consumable_BonusScore"))));
        // The caller may pass no room for results; the answer is then left out and the count is 0.
        if (r == nullptr) {
            return 0;
        }
        r[0] = OVXX::B(true);
        return 1;
    });
    host.RunStart();
    // The answer takes some frames, so the loop ticks until it shows up. The limit of 120 makes a
    // lost answer fail the check below instead of hanging the test.
    for (int i = 0; i < 120 && host.flow.TraceTexts("send u0 FreemiumGameplayManagerAI.onEndSave(").empty(); ++i) {
        host.flow.Tick();
    }
    // One entry means one synchronisation, and 2 - 1 = 1 is the stock it found.
    EXPECT_EQ(synchronised, (std::vector<std::string>{"n:1"}));
    EXPECT_EQ(host.flow.TraceTexts("send u0 FreemiumGameplayManagerAI.onEndSave("),
              (Texts{"send u0 FreemiumGameplayManagerAI.onEndSave(n:1)"}));
    host.flow.Flush();
    // The manager has now handled the answer 1, and a success posts no retry.
    EXPECT_EQ(host.flow.TraceTexts("post "), Texts{});
}

TEST(FreemiumEconomyStart, ANumberSelectedIsReadAsItsText) {
    MissionStartHost host;
    host.Start();
    host.flow.OverridePackage("peltoSave", "getSessionString",
                              [](i32 count, const OVXX::AIVariable* a, OVXX::AIVariable* r) {
                                  // The key is the second argument, so the count is checked before
                                  // it is read. The passive gets the number 12, any other key nil,
                                  // which counts as no selection.
                                  const bool passive = count > 1 && a[1] == "sSelectedPassivePower";
                                  r[0] = passive ? OVXX::N(12.0f) : OVXX::kNil;
                                  return 1;
                              });
    host.RunStart();
    const Texts trace = host.StartTrace();
    // Use, power manager and feedback. Stopping here on another size keeps the indexes below
    // within the trace.
    ASSERT_EQ(trace.size(), 3u);
    // "s:12", not "n:12": the number has become text before it reaches the items model, which then
    // refuses it as an unknown name.
    EXPECT_EQ(trace[0], "now u0 UsableItemsManagerAI.onUseItem(s:12)");
    EXPECT_EQ(trace[2], "send u0 ItemFeedbackAI.onStart(o81, o82, s:, s:)");
    EXPECT_EQ(host.flow.Host().GetLog().Count("UsableItemsManagerAI: Try to use an unexisting item: 12"), 1);
}

// ---- onEndSave ----

TEST(FreemiumEconomyStartSave, FiveRetriesOverTheInstancesLife) {
    FreemiumHost host;
    host.Install();
    host.Attach(kManager);
    // Gives one save result to the manager and returns only the retries that this answer posted,
    // since the trace is cleared first.
    const auto answer = [&](const Arg& result) {
        host.Clear();
        host.flow.Send(kManager, "onEndSave", {result});
        host.flow.Flush();
        return host.flow.TraceTexts("post ");
    };
    const Texts retry = {"post 2 u0 SaveAI.onSaveEnvironement(s:FreemiumGameplayManagerAI, s:onEndSave)"};
    // A success neither posts a retry nor touches the counter.
    EXPECT_EQ(answer(Arg::Number(1)), Texts{});
    EXPECT_EQ(host.Var(kManager, "nNbUsedItemSaveAttempt"), "n:0");
    EXPECT_EQ(answer(Arg::Number(0)), retry);
    EXPECT_EQ(host.Var(kManager, "nNbUsedItemSaveAttempt"), "n:1");

    // Jumps close to the limit: the failure at 4 still retries and makes the counter 5, the
    // failure at 5 does not. Counted from 0, that is five retries.
    host.flow.SetVar(kManager, "nNbUsedItemSaveAttempt", Arg::Number(4));
    EXPECT_EQ(answer(Arg::Number(0)), retry);
    EXPECT_EQ(host.Var(kManager, "nNbUsedItemSaveAttempt"), "n:5");
    EXPECT_EQ(answer(Arg::Number(0)), Texts{});
    // A new game does not give the retries back.
    host.flow.Send(kManager, "onReset");
    host.flow.Flush();
    EXPECT_EQ(answer(Arg::Nil()), Texts{});
    // Refused failures do not raise the counter past 5 either.
    EXPECT_EQ(host.Var(kManager, "nNbUsedItemSaveAttempt"), "n:5");

    // A counter that is no number retries no more.
    host.flow.SetVar(kManager, "nNbUsedItemSaveAttempt", Arg::Number(std::numeric_limits<float>::quiet_NaN()));
    // NaN compares false with every number, so it never counts as being below the limit.
    EXPECT_EQ(answer(Arg::Number(0)), Texts{});
}

// ---- gifts ----

TEST(FreemiumEconomyStartGifts, PopupsStatisticsAndTheMenuRefresh) {
    struct Row {
        const char* handler;
        std::vector<Arg> arguments;
        Texts trace;
        std::string log;
    };
    const std::string refresh = "send u0 MainMenuAI.onRefreshPlayerFaith()";
    const std::string update = "send u0 MainMenuAI.onUpdateRecommandedPack()";
    const std::string gift = "send u0 GenericPopupAI.onCreateGiftPopup(";
    const std::string daily = "send u0 GenericPopupAI.onCreateDailyGiftPopup(";
    const std::string days = ", s:Pack_Last, n:3, s:GiftManagerAI, s:tPackOfTheWeek)";
    // The amount comes in with its type letter, because a plain gift logs a number, "n:50", and
    // the weekly one the text it was given, "s:50".
    const auto earned = [](const std::string& amount) {
        return "pkg peltoBusiness.logEventForStat(s:KorvasEarned, b:0, s:Amount, " + amount +
               ", s:Source, s:Gift, s:MissionName, s:None)";
    };
    // The day is the gift manager's own counter, set to 4 for each row below.
    const auto received = [](const std::string& name) {
        return "pkg peltoBusiness.logEventForStat(s:GiftReceived, b:0, s:GiftName, " + name +
               ", s:ConsecutiveDay, n:4)";
    };
    // With a weekly pack the first argument is the amount and the second the pack; the popup
    // receives them the other way round, as "s:Pack_Week3, s:50".
    const std::vector<Arg> week = {Arg::Text("50"), Arg::Text("Pack_Week3"),    Arg::Text("Pack_Last"),
                                   Arg::Number(3),  Arg::Text("GiftManagerAI"), Arg::Text("tPackOfTheWeek")};
    // Without a weekly pack the first argument is the pack itself. The popup then gets an empty
    // amount and no earned korvas are logged.
    std::vector<Arg> noWeek = week;
    noWeek[0] = Arg::Text("Pack_Day");
    noWeek[1] = Arg::Nil();
    // False in the second place must count as no weekly pack, just as nil does.
    std::vector<Arg> falseWeek = noWeek;
    falseWeek[1] = Arg::Boolean(false);
    // For onReceiveGift the second argument says whether the gift is an amount of korvas, which
    // decides the popup's picture and the KorvasEarned entry. The third selects the "received"
    // label and leaves out the GiftReceived entry. So 30, true, false logs both statistics, while
    // 50, true, true logs only the earned one.
    const Row rows[] = {
        {"onReceiveGift",
         {Arg::Number(50), Arg::Boolean(true), Arg::Boolean(true)},
         {gift + "s:Korvas6000, n:50, s:lbl_korvas_received)", earned("n:50"), refresh, update},
         "[GIFT] FreemiumGameplayManagerAI.onReceiveGift( 50, true, true )"},
        {"onReceiveGift",
         {Arg::Text("Pack_Gift"), Arg::Boolean(false), Arg::Boolean(false)},
         {received("s:Pack_Gift"), gift + "s:Pack_Gift, s:, s:lbl_daily_gifts_outro)", refresh, update},
         "[GIFT] FreemiumGameplayManagerAI.onReceiveGift( Pack_Gift, false, false )"},
        {"onReceiveGift",
         {Arg::Number(30), Arg::Boolean(true), Arg::Boolean(false)},
         {received("n:30"), gift + "s:Korvas6000, n:30, s:lbl_daily_gifts_outro)", earned("n:30"), refresh, update},
         "[GIFT] FreemiumGameplayManagerAI.onReceiveGift( 30, true, false )"},
        {"onReceiveDailyGift", week, {daily + "s:Pack_Week3, s:50" + days, earned("s:50"), refresh, update}, ""},
        {"onReceiveDailyGift", noWeek, {daily + "s:Pack_Day, s:" + days, refresh, update}, ""},
        {"onReceiveDailyGift", falseWeek, {daily + "s:Pack_Day, s:" + days, refresh, update}, ""},
    };
    for (const Row& row : rows) {
        // The rows have no name, so the first expected line labels a failure; a row's trace must
        // therefore not be empty.
        SCOPED_TRACE(row.trace.front());
        FreemiumHost host;
        host.Install();
        host.flow.Attach("GiftManagerAI");
        host.flow.Tick();
        // Set after the tick, once the gift manager has its variables, and asserted, since a wrong
        // name would otherwise only show up as a wrong day.
        ASSERT_TRUE(host.flow.SetVar("GiftManagerAI", "nNumberOfConsecutiveConnection", Arg::Number(4)));
        host.Attach(kManager);
        host.flow.TracePackage("peltoBusiness");
        // A known balance, so that a gift credited here by mistake would show as something other
        // than 100.
        host.Store("InApp", "Korvas", 100);
        host.Clear();
        host.flow.Send(kManager, row.handler, row.arguments);
        host.flow.Flush();
        EXPECT_EQ(EconomyStartLines(host.flow.TraceTexts(), {"GenericPopupAI.", "MainMenuAI.", "pkg peltoBusiness."}),
                  row.trace);
        // Only onReceiveGift logs a line; the daily handler is expected to leave none with this
        // tag.
        EXPECT_EQ(host.Log({"[GIFT]"}), row.log.empty() ? Texts{} : Texts{"M " + row.log});
        // Presented only: the economy model credits gifts.
        EXPECT_EQ(host.Stored("InApp", "Korvas"), "n:100");
        // The listener registrations from the manager's start also go to this model, but they were
        // cleared before the gift was sent.
        EXPECT_EQ(host.flow.TraceTexts("send u0 InAppManagerAI."), Texts{});
    }
}

TEST(FreemiumEconomyStartGifts, TheGiftManagersDaysStartAtZero) {
    FlowModelHost flow;
    ASSERT_NE(flow.Attach("GiftManagerAI"), nullptr);
    flow.Tick();
    // The starting values already have their types: a number, empty texts and an empty table, not
    // nil. The gift statistic reads this counter, so before any connection is counted its day is
    // 0.
    EXPECT_EQ(flow.Var("GiftManagerAI", "nNumberOfConsecutiveConnection"), "n:0");
    EXPECT_EQ(flow.Var("GiftManagerAI", "sPackName"), "s:");
    EXPECT_EQ(flow.Var("GiftManagerAI", "sLastDayGift"), "s:");
    EXPECT_EQ(flow.Var("GiftManagerAI", "tPackOfTheWeek"), "t:0");
}

}  // namespace
