// Bytes as one of the economy's documents: the first byte chooses the
// economic model settings (0), the pack descriptions (1) or
// "EcoModelXMLNames" (2, modulo 3); the rest is that document, beside the
// shop fixtures' complete ones for the others. Then the economy model
// starts on the flow host and every query runs on every pack id the
// catalogue met. Nothing may crash or hang, the model stays idle and no
// query credits money.
//
// Each input runs in a flow host of its own.

#include <cstdint>
#include <string>
#include <vector>

#include "SDK/OVXXSDK.h"
#include "shop/InAppManagerAI.h"
#include "support/FlowModelHost.h"
#include "support/FuzzKernel.h"
#include "support/ShopFixtures.h"

namespace {

using Arg = FlowModelHost::Arg;
using shop_fixtures::kModel;

constexpr float kBalance = 500.0f;

// The keys of both pack indexes, each once.
std::vector<std::string> PackIds(FlowModelHost& flow) {
    std::vector<std::string> ids = flow.Keys(kModel, "htPackPriceIndexByPackId");
    for (const std::string& id : flow.Keys(kModel, "htPackContentIndexByPackId")) {
        bool known = false;
        for (const std::string& other : ids) {
            known = known || other == id;
        }
        if (!known) {
            ids.push_back(id);
        }
    }
    return ids;
}

void Query(FlowModelHost& flow, const std::string& handler, const std::vector<Arg>& arguments) {
    flow.Send(kModel, handler, arguments);
    flow.Flush();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string document(reinterpret_cast<const char*>(data) + 1, size - 1);
    shop_fixtures::Catalogue catalogue;
    std::string names = shop_fixtures::kEcoModelXMLNames;
    switch (data[0] % 3) {
        case 0:
            catalogue.ecoModelSettings = document;
            break;
        case 1:
            catalogue.packDescription = document;
            break;
        default:
            names = document;
            break;
    }
    FlowModelHost flow;
    shop_fixtures::InstallCatalogue(flow, catalogue);
    shop_fixtures::InstallMarketDocuments(flow, names);
    shop_fixtures::SetStoredNumber(flow, shop_fixtures::kMoneyDictionary, shop_fixtures::kMoney, kBalance);
    flow.Attach(kModel);
    flow.Tick();

    const std::vector<std::string> ids = PackIds(flow);
    for (const std::string& id : ids) {
        const Arg pack = Arg::Text(id);
        Query(flow, "onGetPackPrice", {pack});
        Query(flow, "onIsPackBuyable", {pack});
        Query(flow, "onGetPackItemCount", {pack});
        for (float item = 0.0f; item < 4.0f; item += 1.0f) {
            Query(flow, "onGetPackItemInfo", {pack, Arg::Number(item)});
        }
        Query(flow, "onGetPacksDependantOn", {pack});
    }
    Query(flow, "onComputePackBuyableWithMoney", {Arg::Text("Korvas"), Arg::Boolean(true), Arg::Boolean(false)});
    Query(flow, "onGetSufficientMoneyPack", {Arg::Number(1000), Arg::Text("Korvas")});
    Query(flow, "onGetRemainingMoney", {Arg::Text("Korvas")});
    Query(flow, "onLogRemainingMoney", {Arg::Text("Korvas")});
    flow.Tick();

    FuzzCheck(flow.State(kModel) == "idle");
    FuzzCheck(shop_fixtures::Stored(flow, shop_fixtures::kMoneyDictionary, shop_fixtures::kMoney) == "n:500");
    return 0;
}
