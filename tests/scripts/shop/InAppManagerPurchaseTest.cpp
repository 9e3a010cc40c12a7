// The economy model's purchases: a virtual-money purchase through its
// states, the refusals, the content actions, baskets, the listener lists
// and the balances a purchase or a credit may leave.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "PurchaseHost.h"

using namespace economy_test;

namespace {

// Drives the economy model through a host that delivers messages frame by frame, and compares its
// state, stored values, log lines and outgoing calls as text, such as "n:400" or "b:1". A purchase
// runs idle, buying, saveBuying and back to idle; money and content change on entering buying, and
// the listeners hear the result only once the save is answered. A test therefore calls Buy, then
// Step to reach the save request, then AnswerSave to finish. The trace of calls accumulates, so
// tests clear it before the part they want to compare exactly.
class InAppManagerPurchase : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each TEST_F, so every one of them starts from a freshly
    // prepared host and no balance or history carries over.
    void SetUp() override { host.StartPurchases(); }
    PurchaseHost host;
};

}  // namespace

TEST_F(InAppManagerPurchase, VirtualMoneyPurchaseStepByStep) {
    host.Buy("Pack_Unlock");
    // Paid and applied on entering buying.
    EXPECT_EQ(host.State(), "buying");
    // The price of 100 is taken from a starting balance of 500. It goes before any save is
    // requested, so the later steps must not charge again; the last check of this test reads 400
    // once more.
    EXPECT_EQ(host.Balance(), "n:400");
    EXPECT_EQ(host.Flag("Item_A"), "b:1");
    EXPECT_EQ(host.History("Pack_Unlock"), "b:1");
    // These two variables hold the running transaction. They stay set through the save and go back
    // to an empty text and -1 when it succeeds.
    EXPECT_EQ(host.Var("sCurrentPackToBuy"), "s:Pack_Unlock");
    EXPECT_EQ(host.Var("nCurrentProductPeltoShopId"), "n:10");
    // Entering buying sends nothing: the save request belongs to the next step, and the listeners
    // wait for the answer.
    EXPECT_EQ(host.Calls(), Texts{});

    host.Step();
    EXPECT_EQ(host.State(), "saveBuying");
    EXPECT_EQ(host.Calls(), Texts{kSaveRequest});
    host.Step();
    EXPECT_EQ(host.State(), "saveBuying") << "waits for the save";
    EXPECT_EQ(host.Logged("[PeltoShop] Pack Pack_Unlock is now accessible!"), 0);

    // Drops the save request from the trace, so that the comparison below sees only what the
    // answer causes.
    host.flow.ClearTrace();
    host.AnswerSave(1);
    EXPECT_EQ(host.State(), "idle");
    EXPECT_EQ(host.Logged("[PeltoShop] Pack Pack_Unlock is now accessible!"), 1);
    // Both listeners are told, in the order they were registered, with the pack and a success
    // flag.
    EXPECT_EQ(host.Calls(), (Texts{Told("L1.onBought", "s:Pack_Unlock, b:1"), Told("L2.onBought", "s:Pack_Unlock, b:1")}));
    EXPECT_EQ(host.Var("sCurrentPackToBuy"), "s:");
    EXPECT_EQ(host.Var("nCurrentProductPeltoShopId"), "n:-1");
    EXPECT_EQ(host.Balance(), "n:400");
}

// A save answered with 0 is reported to the listeners as a failure, yet nothing is rolled back:
// the 100 stays spent and Item_A stays granted. Undoing only one of the two would leave the player
// paying for nothing or owning for free.
TEST_F(InAppManagerPurchase, RefusedSaveKeepsPaymentAndContentTogether) {
    host.Buy("Pack_Unlock");
    host.Step();
    host.flow.ClearTrace();
    host.AnswerSave(0);
    EXPECT_EQ(host.State(), "idle");
    EXPECT_EQ(host.Logged("[PeltoShop] Pack Pack_Unlock is now accessible!"), 0);
    EXPECT_EQ(host.Calls(), (Texts{Told("L1.onBought", "s:Pack_Unlock, b:0"), Told("L2.onBought", "s:Pack_Unlock, b:0")}));
    EXPECT_EQ(host.Balance(), "n:400");
    EXPECT_EQ(host.Flag("Item_A"), "b:1");
    // A stray answer once idle changes nothing.
    host.AnswerSave(1);
    // The count is still the two calls from the refusal, so the late success neither reports again
    // nor reopens the transaction.
    EXPECT_EQ(host.Calls().size(), 2u);
}

// Each row sets up one reason to refuse and expects the same outcome: both listeners get false,
// and balance, items, history and state stay as they were. The suite has its own name because
// GoogleTest does not allow TEST and TEST_F to share one.
TEST(InAppManagerPurchaseRefusals, WriteNothingAndKeepTheState) {
    const struct {
        const char* name;
        const char* pack;
        const char* warning;  // "" for none
        bool noSave = false;
        bool busy = false;
    } rows[] = {
        {"saving off", "Pack_Set2", "[PeltoShop] Save deactivated, could not buy anithing.", true},
        {"saving off while busy", "Pack_Set2", "[PeltoShop] Save deactivated, could not buy anithing.", true, true},
        {"busy", "Pack_Set2",
         "[PeltoShop] There is already a transaction still in progress. New transaction aborted.", false, true},
        {"unknown", "Pack_Nope", "[PeltoShop] The pack Pack_Nope does not exist. Cancel transaction."},
        {"no content: silent", "Pack_NoContent", ""},
        {"not enough money", "Pack_Unlock",
         "[PeltoShop] The pack Pack_Unlock cannot be bought, not enough money. Cancel transaction."},
        {"already bought", "Pack_Outer", "[PeltoShop] The pack Pack_Outer is already bought. Cancel transaction."},
        {"pack dependency", "Pack_NeedsPack",
         "[PeltoShop] The pack Pack_NeedsPack is dependent on a pack non bought(Pack_Unlock). Cancel transaction."},
        {"gameplay lock", "Pack_NeedsSetting",
         "[PeltoShop] The pack Pack_NeedsSetting purchase is blocked (gameplay blocking:Setting_S). Cancel "
         "transaction."},
        {"all possessed", "Pack_Set2",
         "[PeltoShop] The pack Pack_Set2 contains items already possessed. Cancel transaction."},
        {"dictionary missing", "Pack_Gems",
         "[PeltoShop] The pack Pack_Gems needs the saved dictionary of Gems, which is not defined. Cancel "
         "transaction."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PurchaseHost host;
        host.StartPurchases();
        // 50 is below the 100 that Pack_Unlock costs but above the 10 of Pack_Set2, so the refusal
        // of Pack_Set2 comes from the items and not from the money.
        host.SetBalance(50);
        // Pack_Set2 would set Level to 2. With 3 already stored its content counts as possessed,
        // which is what the "all possessed" row needs.
        shop_fixtures::SetStoredNumber(host.flow, shop_fixtures::kItemsDictionary, "Level", 3);
        shop_fixtures::SetStoredBool(host.flow, shop_fixtures::kHistoryDictionary, "Pack_Outer", true);
        std::string state = "idle";
        const std::string balance = "n:50";
        // Pack_Free is left waiting for its save, which keeps the model busy. It costs nothing, so
        // the expected balance is 50 in the busy rows too.
        if (row.busy) {
            host.Buy("Pack_Free");
            host.Step();
            state = "saveBuying";
        }
        if (row.noSave) {
            host.flow.AnswerVariable("SaveAI", "bNoSave", Arg::Boolean(true));
        }
        // Removes the save request of Pack_Free from the record; otherwise the exact comparison of
        // calls below would fail in the busy rows.
        host.Clear();
        host.Buy(row.pack);
        // A refused pack must not start moving later either, so the state is read after one more
        // step. The busy rows stay in saveBuying because their save is never answered.
        host.Step();
        EXPECT_EQ(host.State(), state);
        EXPECT_EQ(host.Calls(), (Texts{Told("L1.onBought", std::string("s:") + row.pack + ", b:0"),
                                       Told("L2.onBought", std::string("s:") + row.pack + ", b:0")}));
        EXPECT_EQ(host.Balance(), balance);
        EXPECT_EQ(host.Number("Level"), "n:3");
        // Pack_Outer reads true only because the setup stored it; for the other packs a refusal
        // must leave no history entry at all.
        EXPECT_EQ(host.History(row.pack), row.pack == std::string("Pack_Outer") ? "b:1" : "nil");
        EXPECT_EQ(host.Flag("Item_Outer"), "nil");
        const Texts warnings = host.Warnings();
        // The whole list is compared, so a refusal gives exactly one warning, or none for the pack
        // without content.
        EXPECT_EQ(warnings, row.warning[0] == '\0' ? Texts{} : Texts{row.warning});
    }
}

// Checks the arithmetic of "set" and "add" on a stored number. With bSetActionOnlyGreater on, set
// 2 over 3 keeps 3, while with it off the value drops to 2. An add ignores that switch and counts
// an absent or NaN value as zero, so adding 5 gives 5 and the NaN does not spread.
TEST(InAppManagerPurchaseContent, Actions) {
    const struct {
        const char* name;
        const char* pack;
        const char* item;
        bool stored;
        float before;
        bool onlyGreater;
        const char* after;
    } rows[] = {
        {"set 2 over 3, only greater", "Pack_Set2", "Level", true, 3, true, "n:3"},
        {"set 2 over 3", "Pack_Set2", "Level", true, 3, false, "n:2"},
        {"set 2 over 1", "Pack_Set2", "Level", true, 1, true, "n:2"},
        {"add 5 over nothing", "Pack_Add5", "Stock", false, 0, true, "n:5"},
        {"add 5 over 2", "Pack_Add5", "Stock", true, 2, true, "n:7"},
        {"add 5 over a tampered NaN", "Pack_Add5", "Stock", true, std::numeric_limits<float>::quiet_NaN(), true,
         "n:5"},
        {"add 5 near the cap", "Pack_Add5", "Stock", true, 16777215, true, "n:1.67772e+07"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PurchaseHost host;
        host.StartPurchases();
        host.flow.SetVar(kModel, "bSetActionOnlyGreater", Arg::Boolean(row.onlyGreater));
        // Rows marked as not stored leave the entry absent, which is a different case from a
        // stored 0.
        if (row.stored) {
            shop_fixtures::SetStoredNumber(host.flow, shop_fixtures::kItemsDictionary, row.item, row.before);
        }
        // The check refuses "set" over a larger value: apply it directly.
        host.Run([&](InAppManagerAI& model) { model.unlockPackContent(S(row.pack), OVXX::kNil); });
        EXPECT_EQ(host.Number(row.item), row.after);
    }
}

TEST_F(InAppManagerPurchase, AddedStockIsPaidOnce) {
    host.Buy("Pack_Add5");
    host.Step();
    host.AnswerSave(1);
    EXPECT_EQ(host.Number("Stock"), "n:5");
    EXPECT_EQ(host.Balance(), "n:490");
    // A pack that adds stock leaves no history entry. An entry would make the next purchase fail
    // as already bought, so this is what lets the player buy it repeatedly.
    EXPECT_EQ(host.History("Pack_Add5"), "nil");
}

TEST_F(InAppManagerPurchase, MoneyInAPackCreditsAndTellsTheChallenge) {
    host.Buy("Pack_Money");
    // The start of 500, less a price of 10, plus the 50 in the pack. The challenge is told the 50
    // that was credited, not the net gain of 40.
    EXPECT_EQ(host.Balance(), "n:540");
    EXPECT_EQ(host.Calls(), Texts{"send u0 ChallengeAI.onUpdateChallenge(s:scroogeMcDuck, n:50)"});
}

TEST_F(InAppManagerPurchase, SubPacksAlreadyBoughtAndCyclesApplyOnce) {
    // Only the history entry is stored, not Item_A itself. Item_A still reading nil afterwards
    // proves that the inner pack was skipped and not applied again.
    shop_fixtures::SetStoredBool(host.flow, shop_fixtures::kHistoryDictionary, "Pack_Unlock", true);
    host.Buy("Pack_Outer");
    EXPECT_EQ(host.Flag("Item_Outer"), "b:1");
    EXPECT_EQ(host.Flag("Item_A"), "nil");
    EXPECT_EQ(host.Logged("[PeltoShop] Trying to unlock pack Pack_Unlock but it is already unlocked (can happen for "
                          "packs containing packs)."),
              1);
    EXPECT_EQ(host.History("Pack_Outer"), "b:1");
    // The first purchase has to be finished before the next one, or Pack_Loop would be refused as
    // a second transaction.
    host.Step();
    host.AnswerSave(1);

    // A pack that holds itself: each pack applied once.
    host.Buy("Pack_Loop");
    EXPECT_EQ(host.Number("Stock"), "n:6");
    // 500 less both purchases of this test; following the cycle must not charge the price again.
    EXPECT_EQ(host.Balance(), "n:480");
}

// The basket runs as a chain of single purchases, each with its own save. Add5 is bought, Unlock
// is refused on its history entry, and Set2 is bought, raising Level from 1 to 2. The refusal in
// the middle does not stop the chain.
TEST_F(InAppManagerPurchase, BasketReportsEachPackOnce) {
    shop_fixtures::SetStoredBool(host.flow, shop_fixtures::kHistoryDictionary, "Pack_Unlock", true);
    shop_fixtures::SetStoredNumber(host.flow, shop_fixtures::kItemsDictionary, "Level", 1);
    for (const char* pack : {"Pack_Add5", "Pack_Unlock", "Pack_Set2"}) {
        host.flow.Send(kModel, "onAddPackInBasket", {Arg::Text(pack)});
    }
    host.flow.Send(kModel, "onBuyBasket");
    host.flow.Flush();
    EXPECT_EQ(host.Var("bIsPurchasedBasket"), "b:1");
    host.Step();
    host.AnswerSave(1);
    // One answer does three things: it reports Add5, passes over the refused Unlock, which needs
    // no save, and starts Set2. The model is therefore back in buying and not idle.
    EXPECT_EQ(host.State(), "buying");
    host.Step();
    host.AnswerSave(1);
    EXPECT_EQ(host.State(), "idle");
    // Basket results go to the basket listener and not to L1 and L2. The extra true on the last
    // call marks the end of the basket.
    EXPECT_EQ(host.Calls(), (Texts{kSaveRequest, Told("B.onBasket", "s:Pack_Add5, b:1"),
                                   Told("B.onBasket", "s:Pack_Unlock, b:0"), kSaveRequest,
                                   Told("B.onBasket", "s:Pack_Set2, b:1, b:1")}));
    EXPECT_EQ(host.Logged("[PeltoShop] The pack Pack_Unlock is already bought. Cancel transaction."), 1);
    // Add5 and Set2 cost 10 each, and the refused pack costs nothing: 500 - 20 = 480.
    EXPECT_EQ(host.Balance(), "n:480");
    EXPECT_EQ(host.Number("Level"), "n:2");
    EXPECT_EQ(host.Var("bIsPurchasedBasket"), "b:0");
    EXPECT_EQ(host.Items("tBasketOfPack"), Texts{});
}

// Refusals at both ends of a basket. The first must not prevent Add5 from starting, and the last
// has no save answer of its own to close the basket, so the refusal itself must carry the end mark
// and clear the basket flag.
TEST_F(InAppManagerPurchase, BasketEndingInARefusalEndsWithIt) {
    for (const char* pack : {"Pack_Nope", "Pack_Add5", "Pack_Passive_FireRegen_Level1"}) {
        host.flow.Send(kModel, "onAddPackInBasket", {Arg::Text(pack)});
    }
    // Enough for Add5 at 10, which leaves 10 when the last pack is tried.
    host.SetBalance(20);
    host.flow.Send(kModel, "onBuyBasket");
    host.flow.Flush();
    host.Step();
    host.AnswerSave(1);
    EXPECT_EQ(host.State(), "idle");
    EXPECT_EQ(host.Calls(), (Texts{Told("B.onBasket", "s:Pack_Nope, b:0"), kSaveRequest,
                                   Told("B.onBasket", "s:Pack_Add5, b:1"),
                                   Told("B.onBasket", "s:Pack_Passive_FireRegen_Level1, b:0, b:1")}));
    EXPECT_EQ(host.Var("bIsPurchasedBasket"), "b:0");
    // The next single purchase is no basket's.
    host.flow.ClearTrace();
    host.Buy("Pack_Free");
    host.Step();
    host.AnswerSave(1);
    // A basket flag left set would send this result to the basket listener instead of L1 and L2.
    EXPECT_EQ(host.Calls(), (Texts{kSaveRequest, Told("L1.onBought", "s:Pack_Free, b:1"),
                                   Told("L2.onBought", "s:Pack_Free, b:1")}));
}

// A basket requested during a transaction is emptied and each of its packs is reported as refused,
// the last one with the end mark. Nothing is kept for later, so Stock is still absent after the
// running purchase ends.
TEST_F(InAppManagerPurchase, BasketWhileBusyIsRefusedWhole) {
    host.Buy("Pack_Free");
    host.Step();
    for (const char* pack : {"Pack_Add5", "Pack_Set2"}) {
        host.flow.Send(kModel, "onAddPackInBasket", {Arg::Text(pack)});
    }
    // The packs are put in the basket while Pack_Free still waits for its save; only the request
    // to buy is turned down.
    host.flow.Flush();
    host.flow.ClearTrace();
    host.flow.Send(kModel, "onBuyBasket");
    host.flow.Flush();
    EXPECT_EQ(host.Calls(),
              (Texts{Told("B.onBasket", "s:Pack_Add5, b:0"), Told("B.onBasket", "s:Pack_Set2, b:0, b:1")}));
    EXPECT_EQ(host.Items("tBasketOfPack"), Texts{});
    EXPECT_EQ(host.State(), "saveBuying");
    // The running purchase goes on as it was.
    host.AnswerSave(1);
    EXPECT_EQ(host.State(), "idle");
    EXPECT_EQ(host.Flag("Item_Free"), "b:1");
    EXPECT_EQ(host.Number("Stock"), "nil");
}

// Requests delivered in one frame all come before the state change the
// first one asks for: the model still reads idle for each of them.
TEST(InAppManagerPurchaseOverwrittenRequest, ASecondRequestInTheSameFrameIsRefused) {
    const char* const busy = "[PeltoShop] There is already a transaction still in progress. New transaction aborted.";
    const struct {
        const char* name;
        const char* second;  // the second pack bought; null: a basket of Pack_Add5
        Texts refusal;
    } rows[] = {
        {"another pack", "Pack_Add5",
         {Told("L1.onBought", "s:Pack_Add5, b:0"), Told("L2.onBought", "s:Pack_Add5, b:0")}},
        {"the same pack", "Pack_Unlock",
         {Told("L1.onBought", "s:Pack_Unlock, b:0"), Told("L2.onBought", "s:Pack_Unlock, b:0")}},
        {"a basket", nullptr, {Told("B.onBasket", "s:Pack_Add5, b:0, b:1")}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PurchaseHost host;
        host.StartPurchases();
        // The basket is filled a frame earlier, so that only the two purchase requests meet in the
        // same frame.
        if (row.second == nullptr) {
            host.flow.Send(kModel, "onAddPackInBasket", {Arg::Text("Pack_Add5")});
            host.flow.Flush();
            host.Clear();
        }
        // Calls the handlers directly, one after the other, with no flush between them; this is
        // what keeps the state change pending while the second request arrives.
        host.Run([&](InAppManagerAI& model) {
            const OVXX::AIVariable first = S("Pack_Unlock");
            model.onBuyPack(1, &first);
            if (row.second != nullptr) {
                const OVXX::AIVariable second = S(row.second);
                model.onBuyPack(1, &second);
            } else {
                model.onBuyBasket(0, nullptr);
            }
        });
        // The first request's transaction, beside the state that has not
        // changed yet; the second is refused at once.
        EXPECT_EQ(host.State(), "idle");
        EXPECT_EQ(host.Var("sCurrentPackToBuy"), "s:Pack_Unlock");
        EXPECT_EQ(host.Var("nCurrentProductPeltoShopId"), "n:10");
        EXPECT_EQ(host.Var("bWaitingForTransationEnd"), "b:1");
        EXPECT_EQ(host.Var("bLastTransactionSucess"), "b:0");
        // Refusing the basket must not leave its flag set, or the result of the first purchase
        // would go to the basket listener.
        EXPECT_EQ(host.Var("bIsPurchasedBasket"), "b:0");
        EXPECT_EQ(host.Warnings(), Texts{busy});
        EXPECT_EQ(host.Calls(), row.refusal);

        // The first is paid and granted once, and its caller answered.
        host.flow.Flush();
        EXPECT_EQ(host.State(), "buying");
        ASSERT_TRUE(host.StepUntil("saveBuying"));
        host.AnswerSave(1);
        EXPECT_EQ(host.State(), "idle");
        // Two idle steps give a repeated save request or a second answer the time to show up in
        // the exact comparison below.
        host.Step();
        host.Step();
        // The expected order is the refusal first, sent at once, and then the save request and the
        // success of the first purchase.
        Texts calls = row.refusal;
        calls.insert(calls.end(), {kSaveRequest, Told("L1.onBought", "s:Pack_Unlock, b:1"),
                                   Told("L2.onBought", "s:Pack_Unlock, b:1")});
        EXPECT_EQ(host.Calls(), calls);
        EXPECT_EQ(host.Logged("[PeltoShop] Pack Pack_Unlock is now accessible!"), 1);
        EXPECT_EQ(host.Balance(), "n:400");
        EXPECT_EQ(host.Flag("Item_A"), "b:1");
        EXPECT_EQ(host.Number("Stock"), "nil");
        EXPECT_EQ(host.Items("tBasketOfPack"), Texts{});
        EXPECT_EQ(host.Warnings(), Texts{busy});
    }
}

// A payment the store turns down ends differently from a refusal: no save is requested and the
// chain stops. The current pack, its id 13, the basket flag and the remaining Pack_Set2 all stay
// in place, and only the pending store request is removed.
TEST_F(InAppManagerPurchase, FailedPaymentKeepsTheBasketAndTheCurrentPack) {
    shop_fixtures::StoreAnswer refused;
    refused.success = false;
    // The store's answer has to be set before the basket is bought, because the first pack in it
    // is the one paid through the store.
    shop_fixtures::ControlStore(host.flow, refused);
    for (const char* pack : {"Pack_Store", "Pack_Set2"}) {
        host.flow.Send(kModel, "onAddPackInBasket", {Arg::Text(pack)});
    }
    host.flow.Send(kModel, "onBuyBasket");
    host.flow.Flush();
    EXPECT_TRUE(host.StepUntil("idle"));
    EXPECT_EQ(host.Logged("[PeltoShop] Pack purchase Pack_Store failed. Transaction was aborted."), 1);
    // The call has no end mark because Pack_Set2 is still in the basket.
    EXPECT_EQ(host.Calls(), Texts{Told("B.onBasket", "s:Pack_Store, b:0")});
    EXPECT_EQ(host.Flag("Item_Store"), "nil");
    EXPECT_EQ(host.History("Pack_Store"), "nil");
    EXPECT_EQ(host.Var("sCurrentPackToBuy"), "s:Pack_Store");
    EXPECT_EQ(host.Var("nCurrentProductPeltoShopId"), "n:13");
    EXPECT_EQ(host.Items("tBasketOfPack"), Texts{"s:Pack_Set2"});
    EXPECT_EQ(host.Var("bIsPurchasedBasket"), "b:1");
    EXPECT_EQ(host.Items("tPendingStoreRequests"), Texts{});
}

TEST_F(InAppManagerPurchase, ListenerLists) {
    host.Register("onRegisterProductBoughtListener", "L1", "onBought");
    // The list is flat: each registration adds an object name followed by a handler name, and
    // duplicates are kept.
    EXPECT_EQ(host.Items("tProductBoughtListeners"),
              (Texts{"s:L1", "s:onBought", "s:L2", "s:onBought", "s:L1", "s:onBought"}));
    host.Buy("Pack_Free");
    host.Step();
    host.flow.ClearTrace();
    host.AnswerSave(1);
    // Registered twice, called twice.
    EXPECT_EQ(host.Calls(), (Texts{Told("L1.onBought", "s:Pack_Free, b:1"), Told("L2.onBought", "s:Pack_Free, b:1"),
                                   Told("L1.onBought", "s:Pack_Free, b:1")}));
    // Removes the first pair whose object is L1 and leaves the second one. The name "onBought"
    // matches nothing although it is in the list, since only the object names are compared;
    // removing a single entry would shift every pair after it.
    host.flow.Send(kModel, "onUnregisterProductBoughtListener", {Arg::Text("L1")});
    host.flow.Send(kModel, "onUnregisterProductBoughtListener", {Arg::Text("onBought")});
    host.flow.Send(kModel, "onUnregisterProductBoughtListener", {Arg::Text("Nobody")});
    host.flow.Flush();
    EXPECT_EQ(host.Items("tProductBoughtListeners"), (Texts{"s:L2", "s:onBought", "s:L1", "s:onBought"}));

    host.Clear();
    host.flow.Send(kModel, "onSetHandlerToCallToSaveEnvironment", {Arg::Text("M"), Arg::Text("onSave")});
    host.flow.Flush();
    EXPECT_EQ(host.Logged("[SHOP RESET] InAppManagerAI.onSetHandlerToCallToSaveEnvironment( M, onSave )"), 1);
    EXPECT_EQ(host.Items("tHandlerToCallToSaveEnvironment"), (Texts{"s:M", "s:onSave"}));
}

// With nobody to ask for a save, the purchase still has to end and not wait in saveBuying. It is
// reported as failed, but the item granted on entering buying stays, as with a refused save.
TEST_F(InAppManagerPurchase, NoSaveHandler) {
    host.Run([](InAppManagerAI& model) { OVXX::table.empty(model.GetVariable(S("tHandlerToCallToSaveEnvironment"))); });
    host.Buy("Pack_Free");
    host.Step();
    host.Step();
    EXPECT_EQ(host.State(), "idle");
    EXPECT_EQ(host.Calls(), (Texts{Told("L1.onBought", "s:Pack_Free, b:0"), Told("L2.onBought", "s:Pack_Free, b:0")}));
    EXPECT_EQ(host.Flag("Item_Free"), "b:1");
    // The gift path has its own message for a missing handler; a purchase must not go through it.
    EXPECT_EQ(host.Logged("[GIFT] InAppManagerAI.saveGift() : has no callback for save, aborting save."), 0);
}

// Twelve seconds pass the limit of ten once, and the warning must not repeat in each later frame.
// The wait is not a timeout: the model stays in saveBuying and a late answer still completes the
// purchase.
TEST_F(InAppManagerPurchase, LongWaitWarnsOnce) {
    host.Buy("Pack_Free");
    host.flow.RunFor(12.0f);
    EXPECT_EQ(host.State(), "saveBuying");
    EXPECT_EQ(host.Warnings(),
              Texts{"[PeltoShop] Still waiting for the save of pack Pack_Free after 10 seconds."});
    host.AnswerSave(1);
    EXPECT_EQ(host.State(), "idle");
}

// Stored balance x a price of 100 and a credit of 50: paid or refused,
// never negative, never non-finite.
TEST(InAppManagerPurchaseBalances, PaymentsAndCredits) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        bool stored;
        float balance;
        bool paid;
        const char* afterPurchase;
        const char* afterCredit;
    } rows[] = {
        {"absent", false, 0, false, "n:0", "n:50"},   {"0", true, 0, false, "n:0", "n:50"},
        {"50", true, 50, false, "n:50", "n:100"},     {"100", true, 100, true, "n:0", "n:150"},
        {"-5", true, -5, false, "n:0", "n:50"},       {"NaN", true, nan, false, "n:0", "n:50"},
        {"inf", true, inf, false, "n:0", "n:50"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PurchaseHost host;
        // Starts without the usual balance, so the "absent" row really has none stored.
        host.StartPurchases(false);
        if (row.stored) {
            host.SetBalance(row.balance);
        }
        host.Buy("Pack_Unlock");
        host.Step();
        // In the refused rows no save is pending, so this answer has no effect.
        host.AnswerSave(1);
        EXPECT_EQ(host.Flag("Item_A"), row.paid ? "b:1" : "nil");
        EXPECT_EQ(host.Balance(), row.afterPurchase);
        // Puts the row's balance back, because the purchase may have changed it: the "100" row is
        // at 0 here, and its credit is meant to start from 100 and reach 150.
        if (row.stored) {
            host.SetBalance(row.balance);
        }
        host.flow.Send(kModel, "onAddVirtualMoneyFromGift", {Arg::Text("T"), Arg::Text("Korvas"), Arg::Number(50)});
        host.flow.Flush();
        // A gift of money asks for a save of its own, so it is stepped and answered like a
        // purchase.
        host.Step();
        host.AnswerSave(1);
        EXPECT_EQ(host.Balance(), row.afterCredit);
    }
}

// The cap of 16777216 is 2 to the power 24, up to which a float holds every whole number exactly;
// above it, adding 1 can be lost. 16777000 + 1000 would be 16778000 and is cut to the cap. Unsound
// amounts leave the 100 untouched, while the text "25" is converted and credited.
TEST(InAppManagerPurchaseBalances, CreditsStopAtTheCapAndRefuseUnsoundAmounts) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        float before;
        Arg amount;
        const char* after;
        bool credited;
    } rows[] = {
        {"past the cap", 16777000, Arg::Number(1000), "n:1.67772e+07", true},
        {"negative", 100, Arg::Number(-5), "n:100", false},
        {"NaN", 100, Arg::Number(nan), "n:100", false},
        {"infinite", 100, Arg::Number(std::numeric_limits<float>::infinity()), "n:100", false},
        {"a text", 100, Arg::Text("x"), "n:100", false},
        {"a numeric text", 100, Arg::Text("25"), "n:125", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PurchaseHost host;
        host.StartPurchases();
        host.SetBalance(row.before);
        host.flow.Send(kModel, "onAddVirtualMoney", {Arg::Text("Korvas"), row.amount});
        host.flow.Flush();
        EXPECT_EQ(host.Balance(), row.after);
        // An accepted credit makes one call, the message to the challenge; a refused amount must
        // not count towards it.
        EXPECT_EQ(host.Calls().size(), row.credited ? 1u : 0u);
        // Each refusal warns once, and so does the credit cut at the cap, although it is accepted.
        // Only the ordinary credit passes without a warning.
        EXPECT_EQ(host.Warnings().size(), row.credited && row.before < 16777000 ? 0u : 1u);
    }
    PurchaseHost host;
    host.StartPurchases();
    host.SetBalance(16777000);
    host.flow.Send(kModel, "onAddVirtualMoney", {Arg::Text("Korvas"), Arg::Number(1000)});
    host.flow.Flush();
    EXPECT_EQ(host.Number("Korvas"), "n:1.67772e+07");
    // The balance text shows six significant digits, so the log line is where the exact cap can be
    // read.
    EXPECT_EQ(host.Logged("[PeltoShop] addVirtualMoney: the balance of Korvas stops at 16777216."), 1);
    // No challenge when asked not to tell it.
    host.Clear();
    host.flow.Send(kModel, "onAddVirtualMoney", {Arg::Text("Korvas"), Arg::Number(0), Arg::Boolean(false)});
    host.flow.Flush();
    EXPECT_EQ(host.Calls(), Texts{});
}
