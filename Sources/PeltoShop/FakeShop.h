#pragma once

// FakeShop: the store stub of a platform without a store. It loads the
// market settings (store product ids and shop ids, both ways) but fakes
// every purchase: each buy succeeds and the listener hears it 0.2 s later
// through the engine's delayed events. Every price is the same placeholder.

#include <map>
#include <string>

#include "PeltoShop/AbstractShop.h"

namespace PeltoShopNP {

class FakeShop final : public AbstractShop {
public:
    static constexpr float kAnswerDelay = 0.2f;

    FakeShop() = default;
    ~FakeShop() = default;

    // Stores the listener, then reads the market settings document held in
    // the listener model's variable xmlVariable; the maps only grow.
    void Init(const char* listenerModel, const char* listenerHandler, const char* xmlVariable) override;
    void Update() override;
    ShopPrice GetPrice(u32 shopId) override;
    bool Buy(u32 shopId) override;

    const std::map<std::string, float>& GetProductIdToShopId() const { return productIdToShopId; }
    const std::map<float, std::string>& GetShopIdToProductId() const { return shopIdToProductId; }

private:
    std::map<std::string, float> productIdToShopId;
    // NaN never becomes a key: it would break the map's order.
    std::map<float, std::string> shopIdToProductId;
};

}  // namespace PeltoShopNP
