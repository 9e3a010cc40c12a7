// Bytes as the promotions document (templates, promos, sales, 2-for-1
// offers) of the shop fixtures' promotions catalogue, beside its HUD
// configuration, on the fixed date 7:3:2013. The economy model starts on
// the flow host, then the main menu shows every queued notification
// through the notification popup (which knows the "promo" type). Nothing
// may crash or hang, the model stays idle, every price stays a finite
// number not below 0 and each visit shows one notification less.
//
// Each input runs in a flow host of its own.

#include <cmath>
#include <cstdint>
#include <string>

#include "SDK/OVXXSDK.h"
#include "shop/InAppManagerAI.h"
#include "support/FlowModelHost.h"
#include "support/FuzzKernel.h"
#include "support/ShopFixtures.h"

namespace {

using shop_fixtures::kModel;

// The queue's length, from its "t:<size>" description.
float StackSize(FlowModelHost& flow) {
    return std::stof(flow.Var(kModel, "tNotificationStack").substr(2));
}

// Every price item of the catalogue's price pairs: nil (the store's) or a
// finite number not below 0.
bool PricesSound(FlowModelHost& flow) {
    bool sound = true;
    flow.RunAs(kModel, [&] {
        const OVXX::AIVariable u = OVXX::application.getUserAt(OVXX::N(0));
        const OVXX::AIVariable prices = OVXX::user.getAIVariable(u, OVXX::S(kModel), OVXX::S("tPackPriceData"));
        const float size = OVXX::table.getSize(prices).ToNumber();
        for (float i = 1.0f; i < size; i += 2.0f) {
            const OVXX::AIVariable price = OVXX::table.getAt(prices, OVXX::N(i));
            sound = sound && (price.type == OVXX::AIVariable::kTypeNil ||
                              (price.type == OVXX::AIVariable::kTypeNumber && std::isfinite(price.GetNumber()) &&
                               price.GetNumber() >= 0.0f));
        }
    });
    return sound;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string document(reinterpret_cast<const char*>(data), size);
    FlowModelHost flow;
    shop_fixtures::SetDate(flow, 7, 3, 2013);
    shop_fixtures::InstallCatalogue(flow, shop_fixtures::PromotionsCatalogue(document));
    shop_fixtures::InstallMarketDocuments(flow);
    flow.RunAs("FakePlatformAI", [] {
        peltoSave::setSessionString(peltoSave::getSessionDictionary(OVXX::S("Version")),
                                    OVXX::S("sNotificationTypeAvailable"), OVXX::S("promo"));
    });
    flow.Attach("NotificationPopupAI");
    flow.Attach(kModel);
    flow.Tick();
    FuzzCheck(PricesSound(flow));

    // One notification a visit, the stack only shrinking.
    for (float left = StackSize(flow); left > 0.0f; left -= 1.0f) {
        flow.Send(kModel, "onShowPromoNotifications");
        flow.Flush();
        FuzzCheck(StackSize(flow) == left - 1.0f);
    }
    flow.Send(kModel, "onShowPromoNotifications");
    flow.Tick();

    FuzzCheck(flow.State(kModel) == "idle");
    FuzzCheck(PricesSound(flow));
    return 0;
}
