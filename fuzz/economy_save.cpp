// Bytes as a player's saved economy and what then happens to it: the input
// up to its first NUL byte is the stored settings' XML text, read back by
// the stored settings' loader from the saved environment; the rest is a
// stream of calls to the economy model (store answers with any id and
// flag, gifts, purchases, baskets, credits, save answers, restores) with
// frames between. After each frame the balance is finite and not below 0
// (or the saved entry of its name holds a text or a flag, which keeps it),
// no history pack is granted twice and no store pack more often than it
// was asked of the store.
//
// Each input runs in a flow host of its own.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Common/pEngine/Core/SettingsScrambler.h"
#include "SDK/OVXXSDK.h"
#include "shop/InAppManagerAI.h"
#include "support/AIProbeModel.h"
#include "support/FlowModelHost.h"
#include "support/FuzzKernel.h"
#include "support/ShopFixtures.h"

namespace {

using Arg = FlowModelHost::Arg;
using shop_fixtures::kModel;

// Shop ids: 1 Pack_Once, 2 Pack_Sub, 3 Pack_Cheap (Korvas); 12 Pack_Store,
// 13 Korvas1200 (store). The counters count the grants.
std::string EcoModel() {
    using shop_fixtures::ShopItem;
    return shop_fixtures::EcoModelWith(
        {ShopItem("1", "Pack_Once", "Korvas", "10"), ShopItem("2", "Pack_Sub", "Korvas", "5"),
         ShopItem("3", "Pack_Cheap", "Korvas", "1"), ShopItem("12", "Pack_Store", "RealMoney"),
         ShopItem("13", "Korvas1200", "RealMoney")},
        true, shop_fixtures::MoneyLine("Gems", ""));
}

const char* const kPacks =
    "<PackDescription DictionaryName=\"InApp\">\n"
    "  <Pack PackId=\"Pack_Once\"><Content><GameplayItem ItemId=\"Once_Count\" Qty=\"1\"/></Content>\n"
    "    <VirtualMoneys><VirtualMoney Name=\"Korvas\" AddMoney=\"7\"/></VirtualMoneys></Pack>\n"
    "  <Pack PackId=\"Pack_Sub\" StoreHistory=\"false\"><Content><GameplayItem ItemId=\"Sub\" Qty=\"1\"/>\n"
    "    <Pack PackId=\"Pack_Once\"/><Pack PackId=\"Pack_Sub\"/></Content></Pack>\n"
    "  <Pack PackId=\"Pack_Cheap\" StoreHistory=\"false\"><Content><GameplayItem ItemId=\"Level\" "
    "Value=\"2\"/></Content></Pack>\n"
    "  <Pack PackId=\"Pack_Store\"><Content><GameplayItem ItemId=\"Store_Count\" Qty=\"1\"/></Content></Pack>\n"
    "  <Pack PackId=\"Korvas1200\" StoreHistory=\"false\"><Content><GameplayItem ItemId=\"Bought_Count\" "
    "Qty=\"1\"/></Content>\n"
    "    <VirtualMoneys><VirtualMoney Name=\"Korvas\" AddMoney=\"1200\"/></VirtualMoneys></Pack>\n"
    "</PackDescription>\n";

const char* const kPackNames[] = {"Pack_Once", "Pack_Sub", "Pack_Cheap", "Pack_Store", "Korvas1200", "Pack_Nope"};
const float kIds[] = {1, 2, 3, 12, 13, 777, -1, 12.5f};
const float kAmounts[] = {0, 1, 50, -5, 1e30f, 16777216, std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity()};

class Stream {
public:
    Stream(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    bool Done() const { return mAt >= mSize; }
    uint8_t Next() { return mAt < mSize ? mData[mAt++] : 0; }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
};

Arg Flag(uint8_t byte) {
    switch (byte % 4) {
        case 0:
            return Arg::Boolean(true);
        case 1:
            return Arg::Boolean(false);
        case 2:
            return Arg::Number(1);
        default:
            return Arg::Nil();
    }
}

// The stored number, 0 when it is no finite number.
float Counter(FlowModelHost& flow, const char* item) {
    float value = 0.0f;
    flow.RunAs("FakePlatformAI", [&] {
        const OVXX::AIVariable number =
            peltoSave::getStoredNumber(peltoSave::getStoredDictionary(OVXX::S("InApp")), OVXX::S(item));
        value = number.type == OVXX::AIVariable::kTypeNumber && std::isfinite(number.GetNumber()) ? number.GetNumber()
                                                                                                 : 0.0f;
    });
    return value;
}

// Whether the economy's dictionary holds a text of that name.
bool StoredText(FlowModelHost& flow, const char* item) {
    bool text = false;
    flow.RunAs("FakePlatformAI", [&] {
        text = peltoSave::getStoredString(peltoSave::getStoredDictionary(OVXX::S("InApp")), OVXX::S(item)).type ==
               OVXX::AIVariable::kTypeString;
    });
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t split = 0;
    while (split < size && data[split] != 0) {
        ++split;
    }
    const std::string settings(reinterpret_cast<const char*>(data), split);
    Stream stream(data + (split < size ? split + 1 : size), split < size ? size - split - 1 : 0);

    FlowModelHost flow;
    ai_probe::Reset();
    flow.Attach(ai_probe::kName);
    flow.RunAs("FakePlatformAI", [] { peltoSave::setXmlHandlePath(OVXX::S(ai_probe::kName), OVXX::S("xDoc")); });
    pEngine::SettingsScrambler::InitDecodeTable();
    flow.PresetEnvironment("KorvaData", {{"UserSettings", Arg::Text(pEngine::SettingsScrambler::Encode(settings))}});
    flow.RunAs("FakePlatformAI", [] {
        OVXX::user.loadEnvironment(OVXX::application.getUserAt(OVXX::N(0)), OVXX::S("KorvaData"));
    });
    flow.Tick();
    flow.RunAs("FakePlatformAI", [] { peltoSave::loadStoredUserSettings(); });

    shop_fixtures::InstallCatalogue(flow, shop_fixtures::Catalogue(EcoModel(), kPacks));
    shop_fixtures::InstallMarketDocuments(flow);
    // The store counts what it is asked and answers only through the stream.
    float requested[2] = {0, 0};
    flow.OverridePackage("PeltoShop", "LaunchBuyItemRequest",
                         [&requested](i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
                             if (count > 0 && arguments[0] == 12.0f) {
                                 requested[0] += 1.0f;
                             } else if (count > 0 && arguments[0] == 13.0f) {
                                 requested[1] += 1.0f;
                             }
                             results[0] = OVXX::kNil;
                             return 1;
                         });
    flow.Attach(kModel);
    flow.Tick();
    flow.Send(kModel, "onSetHandlerToCallToSaveEnvironment", {Arg::Text("SaveAI"), Arg::Text("onSaveEnvironement")});
    // The model's first read puts an unsound stored balance back to 0.
    flow.Send(kModel, "onLogRemainingMoney", {Arg::Text("Korvas")});
    flow.Flush();
    const float once = Counter(flow, "Once_Count");
    const float store = Counter(flow, "Store_Count");
    const float bought = Counter(flow, "Bought_Count");

    const auto check = [&] {
        const std::string balance = shop_fixtures::Stored(flow, "InApp", "Korvas");
        if (balance.rfind("n:", 0) == 0) {
            const float value = std::stof(balance.substr(2));
            FuzzCheck(std::isfinite(value) && value >= 0.0f);
        } else {
            // Only a saved text or flag of that name keeps the number out.
            FuzzCheck(shop_fixtures::Stored(flow, "InApp", "Korvas", true) != "nil" || StoredText(flow, "Korvas"));
        }
        FuzzCheck(Counter(flow, "Once_Count") - once <= 1.0f);
        FuzzCheck(Counter(flow, "Store_Count") - store <= 1.0f);
        FuzzCheck(Counter(flow, "Bought_Count") - bought <= requested[1]);
    };
    check();

    for (int steps = 0; !stream.Done() && steps < 256; ++steps) {
        const uint8_t op = stream.Next();
        const uint8_t a = stream.Next();
        const uint8_t b = stream.Next();
        const Arg pack = Arg::Text(kPackNames[a % 6]);
        switch (op % 10) {
            case 0:
                flow.Send(kModel, "onProductBought", {Arg::Number(kIds[a % 8]), Flag(b)});
                break;
            case 1:
                // A store pack given away is no purchase: not counted, not given.
                flow.Send(kModel, "onUnlockPack",
                          {Arg::Text("Fuzz"), a % 6 == 4 ? Arg::Text("Pack_Nope") : pack});
                break;
            case 2:
                flow.Send(kModel, "onAddVirtualMoneyFromGift",
                          {Arg::Text("Fuzz"), Arg::Text(b % 2 == 0 ? "Korvas" : "Gems"), Arg::Number(kAmounts[a % 8])});
                break;
            case 3:
                flow.Send(kModel, "onBuyPack", {pack});
                break;
            case 4:
                flow.Send(kModel, "onEndSavePurchase", {Arg::Number(static_cast<float>(b % 3))});
                break;
            case 5:
                flow.Send(kModel, "onEndSaveRestoreContent", {Arg::Number(static_cast<float>(b % 3))});
                break;
            case 6:
                flow.Send(kModel, "onRestoreContentFromHistory");
                break;
            case 7:
                flow.Send(kModel, "onAddPackInBasket", {pack});
                if (b % 2 == 0) {
                    flow.Send(kModel, "onBuyBasket");
                }
                break;
            case 8:
                flow.Send(kModel, "onAddVirtualMoney", {Arg::Text("Korvas"), Arg::Number(kAmounts[a % 8]), Flag(b)});
                break;
            default:
                for (int i = 0; i <= b % 8; ++i) {
                    flow.Tick();
                    check();
                }
                break;
        }
        flow.Flush();
    }
    flow.Tick();
    check();
    return 0;
}
