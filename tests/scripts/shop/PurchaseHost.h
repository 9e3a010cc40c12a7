#pragma once

// The economy model ready for transactions: a catalogue of packs for each
// content action, listeners registered on every list and the save handler
// set; helpers read balances, items, history entries and the listeners'
// calls.
//
//   shop id  pack              money      cost  content
//   1        Pack_Consumable_Shield1 ... (the complete fixtures' three packs, ids 1-3)
//   10       Pack_Unlock       Korvas     100   unlock Item_A
//   11       Pack_Set2         Korvas     10    set Level 2
//   12       Korvas1200        RealMoney  -     moneyadd Korvas 1200 (no history)
//   13       Pack_Store        RealMoney  -     unlock Item_Store
//   14       Pack_Add5         Korvas     10    add Stock 5 (no history)
//   15       Pack_Money        Korvas     10    moneyadd Korvas 50 (no history)
//   16       Pack_Outer        Korvas     10    unlock Item_Outer, sub-pack Pack_Unlock
//   17       Pack_Big          Korvas     10    add Stock 5, moneyadd Korvas 100, unlock Item_Big
//   18       Pack_Gems         Korvas     10    moneyadd Gems 5 (Gems has no dictionary)
//   19       Pack_NeedsPack    Korvas     10    unlock Item_N, depends on pack Pack_Unlock
//   20       Pack_NeedsSetting Korvas     10    unlock Item_S, depends on setting Setting_S
//   21       Pack_NoContent    Korvas     10    (not described)
//   22       Pack_Loop         Korvas     10    add Stock 1, sub-packs Pack_Loop and Pack_Add5 (no history)
//   23       Pack_Free         Korvas     0     unlock Item_Free

#include <string>
#include <vector>

#include "EconomyHost.h"

namespace economy_test {

inline constexpr const char* kSaveRequest = "send u0 SaveAI.onSaveEnvironement(s:InAppManagerAI, s:onEndSavePurchase)";

inline shop_fixtures::Catalogue PurchaseCatalogue() {
    using shop_fixtures::ShopItem;
    const std::vector<std::string> items = {
        ShopItem("1", "Pack_Consumable_Shield1", "Korvas", "100"),
        ShopItem("2", "Pack_Passive_FireRegen_Level1", "Korvas", "250"),
        ShopItem("3", "Korvas1000", "RealMoney"),
        ShopItem("10", "Pack_Unlock", "Korvas", "100"),
        ShopItem("11", "Pack_Set2", "Korvas", "10"),
        ShopItem("12", "Korvas1200", "RealMoney"),
        ShopItem("13", "Pack_Store", "RealMoney"),
        ShopItem("14", "Pack_Add5", "Korvas", "10"),
        ShopItem("15", "Pack_Money", "Korvas", "10"),
        ShopItem("16", "Pack_Outer", "Korvas", "10"),
        ShopItem("17", "Pack_Big", "Korvas", "10"),
        ShopItem("18", "Pack_Gems", "Korvas", "10"),
        ShopItem("19", "Pack_NeedsPack", "Korvas", "10"),
        ShopItem("20", "Pack_NeedsSetting", "Korvas", "10"),
        ShopItem("21", "Pack_NoContent", "Korvas", "10"),
        ShopItem("22", "Pack_Loop", "Korvas", "10"),
        ShopItem("23", "Pack_Free", "Korvas", "0"),
    };
    const std::string eco = shop_fixtures::EcoModelWith(items, true, shop_fixtures::MoneyLine("Gems", ""));
    const std::string unlock = "<Content><GameplayItem ItemId=\"";
    std::vector<std::string> packs = {
        "<Pack PackId=\"Pack_Consumable_Shield1\" StoreHistory=\"false\"><Content><GameplayItem "
        "ItemId=\"Consumable_Shield\" Qty=\"1\"/></Content></Pack>",
        "<Pack PackId=\"Pack_Passive_FireRegen_Level1\"><Content><GameplayItem ItemId=\"Passive_FireRegen\" "
        "Value=\"1\"/></Content></Pack>",
        "<Pack PackId=\"Korvas1000\" StoreHistory=\"false\"><VirtualMoneys><VirtualMoney Name=\"Korvas\" "
        "AddMoney=\"1000\"/></VirtualMoneys></Pack>",
        "<Pack PackId=\"Pack_Unlock\">" + unlock + "Item_A\"/></Content></Pack>",
        "<Pack PackId=\"Pack_Set2\"><Content><GameplayItem ItemId=\"Level\" Value=\"2\"/></Content></Pack>",
        "<Pack PackId=\"Korvas1200\" StoreHistory=\"false\"><VirtualMoneys><VirtualMoney Name=\"Korvas\" "
        "AddMoney=\"1200\"/></VirtualMoneys></Pack>",
        "<Pack PackId=\"Pack_Store\">" + unlock + "Item_Store\"/></Content></Pack>",
        "<Pack PackId=\"Pack_Add5\" StoreHistory=\"false\"><Content><GameplayItem ItemId=\"Stock\" "
        "Qty=\"5\"/></Content></Pack>",
        "<Pack PackId=\"Pack_Money\" StoreHistory=\"false\"><VirtualMoneys><VirtualMoney Name=\"Korvas\" "
        "AddMoney=\"50\"/></VirtualMoneys></Pack>",
        "<Pack PackId=\"Pack_Outer\"><Content><GameplayItem ItemId=\"Item_Outer\"/><Pack "
        "PackId=\"Pack_Unlock\"/></Content></Pack>",
        "<Pack PackId=\"Pack_Big\"><Content><GameplayItem ItemId=\"Stock\" Qty=\"5\"/><GameplayItem "
        "ItemId=\"Item_Big\"/></Content><VirtualMoneys><VirtualMoney Name=\"Korvas\" "
        "AddMoney=\"100\"/></VirtualMoneys></Pack>",
        "<Pack PackId=\"Pack_Gems\"><VirtualMoneys><VirtualMoney Name=\"Gems\" AddMoney=\"5\"/></VirtualMoneys></Pack>",
        "<Pack PackId=\"Pack_NeedsPack\">" + unlock +
            "Item_N\"/></Content><Dependencies><Pack PackId=\"Pack_Unlock\"/></Dependencies></Pack>",
        "<Pack PackId=\"Pack_NeedsSetting\">" + unlock +
            "Item_S\"/></Content><Dependencies><UserSettings Name=\"Setting_S\"/></Dependencies></Pack>",
        "<Pack PackId=\"Pack_Loop\" StoreHistory=\"false\"><Content><GameplayItem ItemId=\"Stock\" Qty=\"1\"/><Pack "
        "PackId=\"Pack_Loop\"/><Pack PackId=\"Pack_Add5\"/></Content></Pack>",
        "<Pack PackId=\"Pack_Free\">" + unlock + "Item_Free\"/></Content></Pack>",
    };
    return {eco, shop_fixtures::PackDescriptionWith(packs)};
}

class PurchaseHost : public EconomyHost {
public:
    // The catalogue above; listeners L1 then L2 (products), B (baskets),
    // G (gifts), R (restores); SaveAI as the save handler; 500 Korvas.
    void StartPurchases(bool withBalance = true) {
        Start(PurchaseCatalogue());
        Register("onRegisterProductBoughtListener", "L1", "onBought");
        Register("onRegisterProductBoughtListener", "L2", "onBought");
        Register("onRegisterBasketBoughtListener", "B", "onBasket");
        Register("onRegisterGiftGivenListener", "G", "onGift");
        Register("onRegisterContentRestoredListener", "R", "onRestored");
        flow.Send(kModel, "onSetHandlerToCallToSaveEnvironment", {Arg::Text("SaveAI"), Arg::Text("onSaveEnvironement")});
        flow.Flush();
        if (withBalance) {
            SetBalance(500);
        }
        Clear();
    }
    void Register(const char* handler, const char* model, const char* function) {
        flow.Send(kModel, handler, {Arg::Text(model), Arg::Text(function)});
        flow.Flush();
    }

    void SetBalance(float value) {
        shop_fixtures::SetStoredNumber(flow, shop_fixtures::kMoneyDictionary, shop_fixtures::kMoney, value);
    }
    std::string Balance() { return shop_fixtures::Stored(flow, shop_fixtures::kMoneyDictionary, shop_fixtures::kMoney); }
    std::string Number(const std::string& item) {
        return shop_fixtures::Stored(flow, shop_fixtures::kItemsDictionary, item);
    }
    std::string Flag(const std::string& item) {
        return shop_fixtures::Stored(flow, shop_fixtures::kItemsDictionary, item, true);
    }
    std::string History(const std::string& pack) {
        return shop_fixtures::Stored(flow, shop_fixtures::kHistoryDictionary, pack, true);
    }

    // The sends to the listeners and the save handler, in order.
    Texts Calls() {
        Texts calls;
        for (const std::string& line : flow.TraceTexts("send u0 ")) {
            for (const char* prefix : {"send u0 L1.", "send u0 L2.", "send u0 B.", "send u0 G.", "send u0 R.",
                                       "send u0 SaveAI.", "send u0 ChallengeAI."}) {
                if (line.rfind(prefix, 0) == 0) {
                    calls.push_back(line);
                }
            }
        }
        return calls;
    }
    std::string State() { return flow.State(kModel); }
    Texts Warnings() {
        Texts lines;
        for (const LogRecorder::Line& line : flow.Host().GetLog().Lines()) {
            if (line.level == LogRecorder::kWarning) {
                lines.push_back(line.text);
            }
        }
        return lines;
    }

    void Buy(const std::string& pack) {
        flow.Send(kModel, "onBuyPack", {Arg::Text(pack)});
        flow.Flush();
    }
    // The save's answer, then the frame that reads it and the flush that
    // delivers its state change.
    void AnswerSave(float result, const char* handler = "onEndSavePurchase") {
        flow.Send(kModel, handler, {Arg::Number(result)});
        flow.Flush();
        flow.Tick();
        flow.Flush();
    }
    // A frame, then the flush that delivers what it asked.
    void Step() {
        flow.Tick();
        flow.Flush();
    }
    // Steps until the state is reached, at most that many frames.
    bool StepUntil(const std::string& state, int frames = 30) {
        for (int i = 0; i < frames && State() != state; ++i) {
            Step();
        }
        return State() == state;
    }
};

// One listener call as the trace shows it.
inline std::string Told(const char* listener, const std::string& arguments) {
    return std::string("send u0 ") + listener + "(" + arguments + ")";
}

}  // namespace economy_test
