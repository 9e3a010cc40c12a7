// The economy's saved state across a restart: purchases saved by the real
// SaveAI into the flow host's environment store, read back by a fresh host
// from the first one's stored environment.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "PurchaseHost.h"
#include "support/AIProbeModel.h"

using namespace economy_test;

namespace {

using Environment = std::vector<std::pair<std::string, Arg>>;

constexpr const char* kEnvironment = "KorvaData";

// SaveAI on user 0, with a scratch document for the stored settings' text.
void UseSaving(PurchaseHost& host) {
    ai_probe::Reset();
    host.flow.Attach(ai_probe::kName);
    host.flow.Attach("SaveAI");
    host.flow.RunAs("FakePlatformAI", [] { peltoSave::setXmlHandlePath(S(ai_probe::kName), S("xDoc")); });
    host.flow.Tick();
}

// SaveAI saves the environment as it stands.
void SaveNow(PurchaseHost& host) {
    host.flow.Send("SaveAI", "onSaveEnvironement");
    host.flow.Flush();
    for (int i = 0; i < 10 && host.flow.State("SaveAI") != "idle"; ++i) {
        host.Step();
    }
    ASSERT_EQ(host.flow.State("SaveAI"), "idle");
}

// The stored environment loaded and the stored settings read from it.
void Load(PurchaseHost& host, const Environment& environment) {
    host.flow.PresetEnvironment(kEnvironment, environment);
    host.flow.RunAs("FakePlatformAI", [] {
        OVXX::user.loadEnvironment(OVXX::application.getUserAt(N(0)), S(kEnvironment));
    });
    host.Step();
    host.flow.RunAs("FakePlatformAI", [] { ASSERT_TRUE(peltoSave::loadStoredUserSettings().IsTrue()); });
}

// A fresh host started on the stored environment.
void StartFrom(PurchaseHost& host, const Environment& environment) {
    UseSaving(host);
    host.StartPurchases(false);
    Load(host, environment);
}

std::vector<std::string> Described(const Environment& environment) {
    std::vector<std::string> lines;
    for (const auto& [name, value] : environment) {
        lines.push_back(name + "=" + std::to_string(value.kind) + ":" + value.text + ":" +
                        std::to_string(value.number) + ":" + std::to_string(value.boolean));
    }
    return lines;
}

}  // namespace

TEST(InAppManagerSave, PurchaseSurvivesARestartAndItsRestore) {
    Environment saved;
    {
        PurchaseHost host;
        UseSaving(host);
        host.StartPurchases();
        host.Buy("Pack_Unlock");
        ASSERT_TRUE(host.StepUntil("idle"));
        EXPECT_EQ(host.Logged("[SAVING SAVED GAME] : Saved data successfully saved."), 1);
        EXPECT_EQ(host.flow.TraceTexts("send u0 L1."), Texts{Told("L1.onBought", "s:Pack_Unlock, b:1")});
        saved = host.flow.EnvironmentVariables(kEnvironment);
        ASSERT_FALSE(saved.empty());
    }
    PurchaseHost fresh;
    StartFrom(fresh, saved);
    EXPECT_EQ(fresh.Balance(), "n:400");
    EXPECT_EQ(fresh.Flag("Item_A"), "b:1");
    EXPECT_EQ(fresh.History("Pack_Unlock"), "b:1");
    fresh.flow.Send(kModel, "onRestoreContentFromHistory");
    fresh.flow.Flush();
    ASSERT_TRUE(fresh.StepUntil("idle"));
    EXPECT_EQ(fresh.flow.TraceTexts("send u0 R."), Texts{Told("R.onRestored", "b:1")});
    EXPECT_EQ(fresh.Balance(), "n:400");
    EXPECT_EQ(fresh.Flag("Item_A"), "b:1");
    // Bought once: the fresh host refuses it again.
    fresh.Clear();
    fresh.Buy("Pack_Unlock");
    EXPECT_EQ(fresh.Logged("[PeltoShop] The pack Pack_Unlock is already bought. Cancel transaction."), 1);
}

TEST(InAppManagerSave, RefusedSaveLeavesTheStoredEnvironmentAsItWas) {
    Environment before;
    Environment after;
    {
        PurchaseHost host;
        UseSaving(host);
        host.StartPurchases();
        SaveNow(host);
        before = host.flow.EnvironmentVariables(kEnvironment);
        ASSERT_FALSE(before.empty());
        // The storage refuses: no rights.
        host.flow.SetVar("DebugConsoleAI", "nSavingError", Arg::Number(-5));
        host.Clear();
        host.Buy("Pack_Unlock");
        host.flow.RunFor(0.5f);
        EXPECT_EQ(host.State(), "saveBuying");
        host.flow.Send("SaveAI", "onClickedButton", {Arg::Nil(), Arg::Text("Popup_Ok")});
        host.flow.Flush();
        ASSERT_TRUE(host.StepUntil("idle"));
        EXPECT_EQ(host.flow.TraceTexts("send u0 L1."), Texts{Told("L1.onBought", "s:Pack_Unlock, b:0")});
        // In memory the purchase stays whole.
        EXPECT_EQ(host.Balance(), "n:400");
        EXPECT_EQ(host.Flag("Item_A"), "b:1");
        after = host.flow.EnvironmentVariables(kEnvironment);
    }
    EXPECT_EQ(Described(after), Described(before));
    PurchaseHost fresh;
    StartFrom(fresh, after);
    EXPECT_EQ(fresh.Balance(), "n:500");
    EXPECT_EQ(fresh.Flag("Item_A"), "nil");
    EXPECT_EQ(fresh.History("Pack_Unlock"), "nil");
}

TEST(InAppManagerSave, StoreAnswerLostWithTheHostGrantsNothing) {
    Environment saved;
    {
        PurchaseHost host;
        UseSaving(host);
        host.StartPurchases();
        shop_fixtures::StoreAnswer late;
        late.delay = 5.0f;
        shop_fixtures::ControlStore(host.flow, late);
        host.Buy("Korvas1200");
        EXPECT_EQ(host.Items("tPendingStoreRequests"), Texts{"n:12"});
        // Something else saves while the answer is awaited.
        SaveNow(host);
        saved = host.flow.EnvironmentVariables(kEnvironment);
    }
    PurchaseHost fresh;
    StartFrom(fresh, saved);
    EXPECT_EQ(fresh.Balance(), "n:500");
    // The answer replayed to the new instance asked nothing of it.
    fresh.flow.Send(kModel, "onProductBought", {Arg::Number(12), Arg::Boolean(true)});
    fresh.flow.Flush();
    fresh.Step();
    EXPECT_EQ(fresh.State(), "idle");
    EXPECT_EQ(fresh.Balance(), "n:500");
    EXPECT_EQ(fresh.Logged("[InAppManagerAI] onProductBought: unexpected answer for id 12, nothing granted."), 1);
}
