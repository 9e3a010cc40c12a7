// The economy model's gifts (a pack, or an amount of money, for free) and
// the restore of the purchase history at start-up.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PurchaseHost.h"

using namespace economy_test;

namespace {

// Drives the economy model with gift messages and reads back its state, balance, log and calls. An
// accepted gift is applied first, then a save is requested while the model waits in saveGift; the
// answer to that save tells G.onGift and then the two onBought listeners, with the result as last
// argument. A refused gift asks for no save and tells the same listeners false at once. A money
// gift that meets a running transaction is retried instead of refused. Tests must therefore call
// AnswerSave themselves to bring an applied gift to its end.
class InAppManagerGifts : public ::testing::Test {
protected:
    void SetUp() override { host.StartPurchases(); }
    void Give(const std::string& type, const Arg& pack) {
        host.flow.Send(kModel, "onUnlockPack", {Arg::Text(type), pack});
        host.flow.Flush();
    }
    // The gift type is fixed to "T", and a money gift has no pack, so the listeners are expected
    // to get "s:T" and an empty pack id.
    void GiveMoney(const std::string& money, float amount) {
        host.flow.Send(kModel, "onAddVirtualMoneyFromGift", {Arg::Text("T"), Arg::Text(money), Arg::Number(amount)});
        host.flow.Flush();
    }
    PurchaseHost host;
};

class InAppManagerRestore : public InAppManagerGifts {
protected:
    // Leaves the model waiting in restoreContent when accepted. The caller ends it with AnswerSave
    // and the handler name onEndSaveRestoreContent.
    void Restore() {
        host.flow.Send(kModel, "onRestoreContentFromHistory");
        host.flow.Flush();
    }
};

constexpr const char* kRestoreSave =
    "send u0 SaveAI.onSaveEnvironement(s:InAppManagerAI, s:onEndSaveRestoreContent)";

}  // namespace

TEST_F(InAppManagerGifts, PackGiftIsAppliedSavedAndTold) {
    Give("Daily", Arg::Text("Pack_Unlock"));
    // The item and the history are already set while the save is still unanswered, and the balance
    // stays at 500 because a gift costs nothing.
    EXPECT_EQ(host.State(), "saveGift");
    EXPECT_EQ(host.Flag("Item_A"), "b:1");
    EXPECT_EQ(host.History("Pack_Unlock"), "b:1");
    EXPECT_EQ(host.Balance(), "n:500");
    EXPECT_EQ(host.Calls(), Texts{kSaveRequest});
    // Drops the save request, so the calls compared below are those the answer caused, in their
    // order.
    host.flow.ClearTrace();
    host.AnswerSave(1);
    EXPECT_EQ(host.State(), "idle");
    EXPECT_EQ(host.Logged("[GIFT] InAppManagerAI.warnGiftGivenListener( Daily, Pack_Unlock, true )"), 1);
    EXPECT_EQ(host.Logged("[GIFT] InAppManagerAI.warnGiftGivenListener() : Notify G.onGift()."), 1);
    EXPECT_EQ(host.Calls(), (Texts{Told("G.onGift", "s:Daily, s:Pack_Unlock, b:1"),
                                   Told("L1.onBought", "s:Pack_Unlock, b:1"), Told("L2.onBought", "s:Pack_Unlock, b:1")}));

    // Given again: nothing applied, still saved, the listeners told the result.
    host.flow.ClearTrace();
    host.Clear();
    Give("Daily", Arg::Text("Pack_Unlock"));
    EXPECT_EQ(host.Logged("[PeltoShop] Trying to unlock pack Pack_Unlock but it is already unlocked (can happen for "
                          "packs containing packs)."),
              1);
    // The trace is not cleared between this gift and its answer, so the save request leads the
    // expected calls.
    host.AnswerSave(0);
    EXPECT_EQ(host.Calls(), (Texts{kSaveRequest, Told("G.onGift", "s:Daily, s:Pack_Unlock, b:0"),
                                   Told("L1.onBought", "s:Pack_Unlock, b:0"), Told("L2.onBought", "s:Pack_Unlock, b:0")}));
}

TEST_F(InAppManagerGifts, PackGiftRefusals) {
    const struct {
        const char* name;
        Arg pack;
        const char* shown;  // the pack as the listeners get it
        const char* warning;
    } rows[] = {
        {"no shop id", Arg::Text("Pack_Nope"), "s:Pack_Nope", ""},
        {"nil", Arg::Nil(), "nil", ""},
        {"dictionary missing", Arg::Text("Pack_Gems"), "s:Pack_Gems",
         "[PeltoShop] The pack Pack_Gems needs the saved dictionary of Gems, which is not defined. Gift aborted."},
    };
    // One host serves every row, so each refusal must leave the model idle or the next row would
    // be refused as busy.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        host.Clear();
        Give("T", row.pack);
        EXPECT_EQ(host.State(), "idle");
        EXPECT_EQ(host.Calls(), (Texts{Told("G.onGift", std::string("s:T, ") + row.shown + ", b:0"),
                                       Told("L1.onBought", std::string(row.shown) + ", b:0"),
                                       Told("L2.onBought", std::string(row.shown) + ", b:0")}));
        // An empty warning in the row means that no warning may be logged, not that the check is
        // skipped.
        EXPECT_EQ(host.Warnings(), row.warning[0] == '\0' ? Texts{} : Texts{row.warning});
    }
    EXPECT_EQ(host.Balance(), "n:500");

    // Busy: refused, and the running gift keeps its names.
    Give("First", Arg::Text("Pack_Unlock"));
    // The first gift is still waiting for its save here. Clearing drops its save request, so what
    // follows belongs to the second gift alone.
    host.Clear();
    Give("Second", Arg::Text("Pack_Set2"));
    EXPECT_EQ(host.Warnings(), Texts{"[PeltoShop] There is already a transaction still in progress. Gift aborted."});
    EXPECT_EQ(host.Calls(), (Texts{Told("G.onGift", "s:Second, s:Pack_Set2, b:0"),
                                   Told("L1.onBought", "s:Pack_Set2, b:0"), Told("L2.onBought", "s:Pack_Set2, b:0")}));
    host.flow.ClearTrace();
    host.AnswerSave(1);
    // Had the refused gift overwritten the stored names, this call would carry Second and
    // Pack_Set2.
    EXPECT_EQ(host.Calls().front(), Told("G.onGift", "s:First, s:Pack_Unlock, b:1"));
}

TEST_F(InAppManagerGifts, MoneyGift) {
    GiveMoney("Korvas", 50);
    EXPECT_EQ(host.Logged("[GIFT] InAppManagerAI.onAddVirtualMoneyFromGift( T, Korvas, 50 )"), 1);
    EXPECT_EQ(host.Balance(), "n:550");
    EXPECT_EQ(host.State(), "saveGift");
    host.AnswerSave(1);
    // The challenge gets the amount given, 50, and not the new balance of 550, and it is told
    // before the save is requested.
    EXPECT_EQ(host.Calls(), (Texts{"send u0 ChallengeAI.onUpdateChallenge(s:scroogeMcDuck, n:50)", kSaveRequest,
                                   Told("G.onGift", "s:T, s:, b:1"), Told("L1.onBought", "s:, b:1"),
                                   Told("L2.onBought", "s:, b:1")}));

    // A money without a dictionary: refused, nothing saved.
    host.flow.ClearTrace();
    host.Clear();
    GiveMoney("Gems", 5);
    EXPECT_EQ(host.Logged("[GIFT] InAppManagerAI.onAddVirtualMoneyFromGift() the function addVirtualMoney() returned "
                          "false!!!"),
              1);
    EXPECT_EQ(host.State(), "idle");
    EXPECT_EQ(host.Calls(), (Texts{Told("G.onGift", "s:T, s:, b:0"), Told("L1.onBought", "s:, b:0"),
                                   Told("L2.onBought", "s:, b:0")}));
}

TEST_F(InAppManagerGifts, MoneyGiftDuringAPurchaseWaitsForIt) {
    host.Buy("Pack_Free");
    host.Step();
    host.Clear();
    GiveMoney("Korvas", 50);
    const char* kDelayed = "[GIFT] There is already a transaction still in progress. Money Gift delayed.";
    EXPECT_EQ(host.Logged(kDelayed), 1);
    // Stops one frame short of 3 seconds. The three lines are the first attempt and the retries
    // about 1 and 2 seconds later; the one due at 3 seconds would make a fourth.
    host.flow.RunFor(3.0f - FlowModelHost::kFrame);
    EXPECT_EQ(host.Logged(kDelayed), 3);
    EXPECT_EQ(host.Balance(), "n:500");
    host.AnswerSave(1);
    host.flow.RunFor(1.0f);
    EXPECT_EQ(host.Logged(kDelayed), 3);
    EXPECT_EQ(host.Balance(), "n:550");
    EXPECT_EQ(host.State(), "saveGift");
    // A single challenge update shows that the delayed attempts left no trace and the money was
    // added once.
    EXPECT_EQ(host.flow.TraceTexts("send u0 ChallengeAI."),
              Texts{"send u0 ChallengeAI.onUpdateChallenge(s:scroogeMcDuck, n:50)"});
}

TEST_F(InAppManagerGifts, NoSaveHandler) {
    // Emptying this table takes away the save's receiver, so the gift is applied but cannot be
    // saved.
    host.Run([](InAppManagerAI& model) { OVXX::table.empty(model.GetVariable(S("tHandlerToCallToSaveEnvironment"))); });
    Give("T", Arg::Text("Pack_Unlock"));
    EXPECT_EQ(host.Logged("[GIFT] InAppManagerAI.saveGift() : has no callback for save, aborting save."), 1);
    host.Step();
    EXPECT_EQ(host.State(), "idle");
    EXPECT_EQ(host.Calls(), (Texts{Told("G.onGift", "s:T, s:Pack_Unlock, b:0"), Told("L1.onBought", "s:Pack_Unlock, b:0"),
                                   Told("L2.onBought", "s:Pack_Unlock, b:0")}));
    // The listeners were told false, yet the item stays unlocked: a missing save does not undo the
    // content.
    EXPECT_EQ(host.Flag("Item_A"), "b:1");
}

TEST_F(InAppManagerRestore, HistoryIsAppliedAgainWithoutQuantitiesOrMoney) {
    for (const char* pack : {"Pack_Unlock", "Pack_Big", "Pack_Passive_FireRegen_Level1"}) {
        shop_fixtures::SetStoredBool(host.flow, shop_fixtures::kHistoryDictionary, pack, true);
    }
    // Starting from 2 rather than 0 makes both an added quantity and a reset visible.
    shop_fixtures::SetStoredNumber(host.flow, shop_fixtures::kItemsDictionary, "Stock", 2);
    Restore();
    EXPECT_EQ(host.State(), "restoreContent");
    EXPECT_EQ(host.Flag("Item_A"), "b:1");
    EXPECT_EQ(host.Flag("Item_Big"), "b:1");
    EXPECT_EQ(host.Number("Passive_FireRegen"), "n:1");
    EXPECT_EQ(host.Number("Stock"), "n:2");
    EXPECT_EQ(host.Balance(), "n:500");
    // To SaveAI by name, whatever the save handler.
    EXPECT_EQ(host.Calls(), Texts{kRestoreSave});
    // The purchase's answer is not the restore's.
    host.AnswerSave(1);
    EXPECT_EQ(host.State(), "restoreContent");
    host.flow.ClearTrace();
    // The restore's save names its own answer handler, and only that one brings the model back to
    // idle.
    host.AnswerSave(1, "onEndSaveRestoreContent");
    EXPECT_EQ(host.State(), "idle");
    EXPECT_EQ(host.Calls(), Texts{Told("R.onRestored", "b:1")});

    // Again: still nothing added.
    Restore();
    host.AnswerSave(1, "onEndSaveRestoreContent");
    EXPECT_EQ(host.Number("Stock"), "n:2");
    EXPECT_EQ(host.Balance(), "n:500");
    EXPECT_EQ(host.Logged("[PeltoShop] Trying to unlock pack Pack_Unlock but it is already unlocked (can happen for "
                          "packs containing packs)."),
              0);
}

TEST_F(InAppManagerRestore, RefusedWhileBusy) {
    // With a pack in the history, a restore that ran by mistake would set Item_A; the nil below
    // shows that it did not.
    shop_fixtures::SetStoredBool(host.flow, shop_fixtures::kHistoryDictionary, "Pack_Unlock", true);
    host.Buy("Pack_Free");
    host.Clear();
    Restore();
    EXPECT_EQ(host.Warnings(),
              Texts{"[PeltoShop] There is a transaction in progress. Cannot restore content from history."});
    EXPECT_EQ(host.Calls(), Texts{Told("R.onRestored", "b:0")});
    EXPECT_EQ(host.Flag("Item_A"), "nil");
    EXPECT_EQ(host.State(), "buying");
}
