// The economy model's store purchases: the request, the stand-in store's
// answer on the host clock, and every kind of answer the store may send
// while a purchase runs or none does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PurchaseHost.h"

using namespace economy_test;

namespace {

// Follows a store purchase from request to listeners. Buying a real-money pack puts the model in
// "buying" and its shop id in tPendingStoreRequests; onProductBought with that id and true pays
// the content, "saveBuying" waits for the save, and AnswerSave lets the listeners be told before
// the model returns to "idle". Success for another pending id is queued in
// tPeltoShopItemWaitingToBeUnlocked and gets a pass of its own later. AddPending plants such ids
// without a purchase, and Answer plays the store.
void AddPending(PurchaseHost& host, float id) {
    host.Run([&](InAppManagerAI& model) { OVXX::table.add(model.GetVariable(S("tPendingStoreRequests")), N(id)); });
}

void Answer(PurchaseHost& host, const Arg& id, const Arg& success) {
    host.flow.Send(kModel, "onProductBought", {id, success});
    host.flow.Flush();
}

}  // namespace

TEST(InAppManagerPurchaseStore, PaidThroughTheStandInStore) {
    PurchaseHost host;
    host.StartPurchases();
    host.flow.TracePackage("PeltoShop", "LaunchBuyItemRequest");
    host.Buy("Korvas1200");
    EXPECT_EQ(host.State(), "buying");
    EXPECT_EQ(host.flow.TraceTexts("pkg "), Texts{"pkg PeltoShop.LaunchBuyItemRequest(n:12)"});
    EXPECT_EQ(host.Items("tPendingStoreRequests"), Texts{"n:12"});
    EXPECT_EQ(host.Logged("[SHOP] Buy request, faking a purchase for id : 12."), 1);
    const float asked = host.flow.GetTotalTime();
    // Steps frame by frame until the answer is logged and checks before each frame that nothing
    // has been paid yet. The limit of one second ends the loop if no answer comes.
    while (host.Logged("[InAppManagerAI] onProductBought 12 true") == 0 && host.flow.GetTotalTime() - asked < 1.0f) {
        EXPECT_EQ(host.Balance(), "n:500");
        host.Step();
    }
    const float answered = host.flow.GetTotalTime() - asked;
    EXPECT_GE(answered, 0.2f - 1e-4f);
    EXPECT_LT(answered, 0.2f + 2.0f * FlowModelHost::kFrame);
    EXPECT_EQ(host.Items("tPendingStoreRequests"), Texts{});
    EXPECT_TRUE(host.StepUntil("saveBuying"));
    EXPECT_EQ(host.Balance(), "n:1700");
    // Korvas1200 is described with StoreHistory false, so it leaves no history entry that would
    // mark it as already bought. The money itself has arrived: 500 + 1200 = 1700.
    EXPECT_EQ(host.History("Korvas1200"), "nil");
    // Drops the save request from the trace, so that Calls below holds the listener calls alone.
    host.flow.ClearTrace();
    host.AnswerSave(1);
    EXPECT_EQ(host.State(), "idle");
    EXPECT_EQ(host.Calls(),
              (Texts{Told("L1.onBought", "s:Korvas1200, b:1"), Told("L2.onBought", "s:Korvas1200, b:1")}));
    // A late second answer grants nothing.
    Answer(host, Arg::Number(12), Arg::Boolean(true));
    host.Step();
    EXPECT_EQ(host.Balance(), "n:1700");
    EXPECT_EQ(host.State(), "idle");
}

TEST(InAppManagerPurchaseStore, OtherPendingSuccessIsAppliedAfterTheRunningPurchase) {
    PurchaseHost host;
    host.StartPurchases();
    AddPending(host, 13);
    host.Buy("Pack_Unlock");
    host.Step();
    Answer(host, Arg::Number(13), Arg::Boolean(true));
    // The product is only noted while Pack_Unlock is still being saved; its item is not granted
    // until that purchase has ended.
    EXPECT_EQ(host.Items("tPeltoShopItemWaitingToBeUnlocked"), Texts{"n:13"});
    EXPECT_EQ(host.Flag("Item_Store"), "nil");
    host.flow.ClearTrace();
    host.AnswerSave(1);
    // The running purchase is told, then the queued product has its pass.
    EXPECT_EQ(host.State(), "buying");
    EXPECT_EQ(host.Var("sCurrentPackToBuy"), "s:Pack_Store");
    host.Step();
    EXPECT_EQ(host.State(), "saveBuying");
    EXPECT_EQ(host.Flag("Item_Store"), "b:1");
    EXPECT_EQ(host.History("Pack_Store"), "b:1");
    EXPECT_EQ(host.Items("tPeltoShopItemWaitingToBeUnlocked"), Texts{});
    host.AnswerSave(1);
    EXPECT_EQ(host.State(), "idle");
    // The trace was cleared after the first purchase had asked for its save, so the one save
    // request in this list belongs to Pack_Store.
    EXPECT_EQ(host.Calls(), (Texts{Told("L1.onBought", "s:Pack_Unlock, b:1"), Told("L2.onBought", "s:Pack_Unlock, b:1"),
                                   kSaveRequest, Told("L1.onBought", "s:Pack_Store, b:1"),
                                   Told("L2.onBought", "s:Pack_Store, b:1")}));
    // Only Pack_Unlock costs Korvas, 500 - 100 = 400; the store product leaves the balance alone.
    EXPECT_EQ(host.Balance(), "n:400");
}

TEST(InAppManagerPurchaseStore, PendingSuccessInIdleStartsAtOnceEvenWithSavingOff) {
    PurchaseHost host;
    host.StartPurchases();
    host.flow.AnswerVariable("SaveAI", "bNoSave", Arg::Boolean(true));
    AddPending(host, 12);
    Answer(host, Arg::Number(12), Arg::Boolean(true));
    EXPECT_EQ(host.State(), "buying");
    host.Step();
    EXPECT_EQ(host.Balance(), "n:1700");
    // A save result of 0 reaches the listeners as false, although the money was added a step
    // earlier.
    host.AnswerSave(0);
    EXPECT_EQ(host.State(), "idle");
    // The challenge hears of the 1200 added before the save is requested.
    EXPECT_EQ(host.Calls(), (Texts{"send u0 ChallengeAI.onUpdateChallenge(s:scroogeMcDuck, n:1200)", kSaveRequest,
                                   Told("L1.onBought", "s:Korvas1200, b:0"),
                                   Told("L2.onBought", "s:Korvas1200, b:0")}));
}

// Answers while a store purchase of Korvas1200 (id 12) waits, with 13 also
// pending: what each grants and what the running purchase becomes.
TEST(InAppManagerPurchaseStore, AnswersTable) {
    const char* kUnexpected = "[InAppManagerAI] onProductBought: unexpected answer for id ";
    const struct {
        const char* name;
        // The type of the id counts: the text "12" logs the same line as the number 12 but does
        // not match the pending request, so the running purchase goes on waiting.
        Arg id;
        // Only the boolean true is a success. The number 1 and nil end the running purchase just
        // as false does.
        Arg success;
        const char* logged;    // the line the answer logs
        const char* warning;   // "" for none
        bool runningFails;     // the running purchase ends as failed
        bool queued;           // 13 waits to be applied
    } rows[] = {
        {"other id fails", Arg::Number(13), Arg::Boolean(false), "[InAppManagerAI] onProductBought 13 false", "", false,
         false},
        {"other id succeeds", Arg::Number(13), Arg::Boolean(true), "[InAppManagerAI] onProductBought 13 true", "",
         false, true},
        {"not pending", Arg::Number(3), Arg::Boolean(true), "[InAppManagerAI] onProductBought 3 true", "3", false,
         false},
        {"virtual-money pack", Arg::Number(10), Arg::Boolean(true), "[InAppManagerAI] onProductBought 10 true", "10",
         false, false},
        {"no pack", Arg::Number(777), Arg::Boolean(true), "[InAppManagerAI] onProductBought 777 true", "777", false,
         false},
        {"id as text", Arg::Text("12"), Arg::Boolean(true), "[InAppManagerAI] onProductBought 12 true", "12", false,
         false},
        {"running, number 1", Arg::Number(12), Arg::Number(1), "[InAppManagerAI] onProductBought 12 1", "", true,
         false},
        {"running, nil", Arg::Number(12), Arg::Nil(), "[InAppManagerAI] onProductBought 12 ", "", true, false},
        {"running, false", Arg::Number(12), Arg::Boolean(false), "[InAppManagerAI] onProductBought 12 false", "", true,
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PurchaseHost host;
        host.StartPurchases();
        shop_fixtures::StoreAnswer late;
        // Holds back the store's own answer for five seconds, so the row's answer arrives first
        // and the running purchase is still waiting for its own.
        late.delay = 5.0f;
        shop_fixtures::ControlStore(host.flow, late);
        AddPending(host, 13);
        // The virtual-money pack 10 pending too: its answer is still refused.
        AddPending(host, 10);
        host.Buy("Korvas1200");
        host.Step();
        host.Clear();
        Answer(host, row.id, row.success);
        EXPECT_EQ(host.Logged(row.logged), 1);
        // For the row with id 3 this gives "... unexpected answer for id 3, nothing granted.";
        // rows with an empty warning expect no warning whatsoever.
        const std::string warning = row.warning[0] == '\0' ? "" : std::string(kUnexpected) + row.warning + ", nothing granted.";
        EXPECT_EQ(host.Warnings(), warning.empty() ? Texts{} : Texts{warning});
        host.Step();
        host.Step();
        if (row.runningFails) {
            EXPECT_EQ(host.State(), "idle");
            EXPECT_EQ(host.Logged("[PeltoShop] Pack purchase Korvas1200 failed. Transaction was aborted."), 1);
            // The list has no save request: a failed purchase changed nothing, so it tells the
            // listeners and goes straight back to idle.
            EXPECT_EQ(host.Calls(), (Texts{Told("L1.onBought", "s:Korvas1200, b:0"),
                                           Told("L2.onBought", "s:Korvas1200, b:0")}));
            EXPECT_EQ(host.Balance(), "n:500");
            continue;
        }
        // The running purchase still waits, then its own answer pays it.
        EXPECT_EQ(host.State(), "buying");
        EXPECT_EQ(host.Items("tPeltoShopItemWaitingToBeUnlocked"), row.queued ? Texts{"n:13"} : Texts{});
        EXPECT_EQ(host.Flag("Item_Store"), "nil");
        EXPECT_EQ(host.Flag("Item_A"), "nil");
        // Lets the delayed answer for id 12 come due, which shows that the row's answer did not
        // use up the pending request.
        host.flow.RunFor(5.0f);
        EXPECT_TRUE(host.StepUntil("saveBuying"));
        EXPECT_EQ(host.Balance(), "n:1700");
        host.AnswerSave(1);
        // The queued product goes through its own purchase and save, so it needs a second save
        // answer before the model is idle.
        if (row.queued) {
            EXPECT_TRUE(host.StepUntil("saveBuying"));
            EXPECT_EQ(host.Flag("Item_Store"), "b:1");
            host.AnswerSave(1);
        }
        EXPECT_EQ(host.State(), "idle");
        EXPECT_EQ(host.Flag("Item_Store"), row.queued ? "b:1" : "nil");
        EXPECT_EQ(host.Balance(), "n:1700");
    }
}
