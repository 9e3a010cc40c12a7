// Bytes as one of the shop's documents: the first byte chooses the shop
// configuration (even) or the icon document (odd); the rest is that
// document, beside the shop fixtures' complete other one. The shop model
// loads its data on the flow host, then every getter runs on every item,
// pack and icon name the data met, and on their icons. Nothing may crash or
// hang; every answer has its length (or is empty) and holds no number that
// is not finite.
//
// Each input runs in a flow host of its own.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "SDK/OVXXSDK.h"
#include "shop/HUDPeltoShopAI.h"
#include "support/FlowModelHost.h"
#include "support/FuzzKernel.h"
#include "support/ShopFixtures.h"

namespace {

using Arg = FlowModelHost::Arg;
using OVXX::AIVariable;

constexpr const char* kShop = "HUDPeltoShopAI";

// The table's size; false when it holds a number that is not finite.
bool Sound(FlowModelHost& flow, const char* variable, float* size) {
    bool sound = true;
    flow.RunAs(kShop, [&] {
        OVXX::AIModel self;
        const AIVariable list = self.GetVariable(OVXX::S(variable));
        *size = OVXX::table.getSize(list).ToNumber();
        for (float i = 0.0f; i < *size; i += 1.0f) {
            const AIVariable item = OVXX::table.getAt(list, OVXX::N(i));
            sound = sound && !(item.type == AIVariable::kTypeNumber && !std::isfinite(item.GetNumber()));
        }
    });
    return sound;
}

// The getter's answer size, its numbers checked.
float Ask(FlowModelHost& flow, const char* handler, const std::string& name, const char* answer) {
    flow.Send(kShop, handler, {Arg::Text(name)});
    flow.Flush();
    float size = -1.0f;
    FuzzCheck(Sound(flow, answer, &size));
    return size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string document(reinterpret_cast<const char*>(data) + 1, size - 1);
    const bool icons = (data[0] & 1u) != 0;
    FlowModelHost flow;
    shop_fixtures::InstallShopConfiguration(flow, icons ? shop_fixtures::ShopConfiguration() : document,
                                            icons ? document : std::string(shop_fixtures::kShopIcons));
    flow.Attach(kShop);
    flow.Send(kShop, "onStart");
    flow.Flush();

    std::vector<std::string> items = flow.Keys(kShop, "htItemsId");
    const std::vector<std::string> packs = flow.Keys(kShop, "htPacksIndex");
    std::vector<std::string> iconNames = flow.Keys(kShop, "htIconData");
    iconNames.push_back("Missing");
    items.push_back("Missing");
    for (const std::string& item : items) {
        const float itemData = Ask(flow, "onGetItemData", item, "tWantedItemData");
        FuzzCheck(itemData == 0.0f || itemData == 10.0f);
        Ask(flow, "onGetAllPackOfItem", item, "tLastGetterValue");
    }
    for (const std::string& pack : packs) {
        const float packData = Ask(flow, "onGetPackData", pack, "tDemandedPackData");
        FuzzCheck(packData == 0.0f || packData == 9.0f);
        FuzzCheck(Ask(flow, "onGetItemNameOfPack", pack, "tLastGetterValue") == 1.0f);
    }
    for (const std::string& icon : iconNames) {
        const float iconData = Ask(flow, "onGetIconData", icon, "tIconData");
        FuzzCheck(iconData == 0.0f || iconData == 7.0f);
    }
    // The icons the records name.
    flow.RunAs(kShop, [&] {
        HUDPeltoShopAI shop;
        const OVXX::AIVariable records = shop.GetVariable(OVXX::S("tItemData"));
        const float count = OVXX::table.getSize(records).ToNumber();
        for (float i = 2.0f; i < count; i += 8.0f) {
            const OVXX::AIResults<6> placement = shop.GetIconData(OVXX::table.getAt(records, OVXX::N(i)));
            for (int k = 0; k < 6; ++k) {
                FuzzCheck(
                    !(placement[k].type == OVXX::AIVariable::kTypeNumber && !std::isfinite(placement[k].GetNumber())));
            }
        }
    });
    flow.Tick();
    FuzzCheck(flow.State(kShop) == "idle");
    FuzzCheck(flow.Var(kShop, "bIsDataLoaded") == "b:1");
    return 0;
}
