#pragma once

// AbstractShop: the native side of in-game purchases. One instance, made on
// first use and kept for the run; it knows the shop scripts' model and
// handler that hear about purchase results. The PeltoShop package is its
// only user.

#include <string>

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "PeltoShop/ShopPrice.h"

class AbstractShop {
public:
    // The shop; the first call logs which implementation it makes.
    static AbstractShop* GetInstance();
    // Forgets the instance, so the next GetInstance makes and logs it again.
    // For tests.
    static void ResetForTests();

    // Logs and stores the listener; overrides call it first.
    virtual void Init(const char* listenerModel, const char* listenerHandler, const char* xmlVariable);
    // The per-frame update.
    virtual void Update() = 0;
    virtual ShopPrice GetPrice(u32 shopId) = 0;
    // True when the request is accepted; the outcome reaches the listener.
    virtual bool Buy(u32 shopId) = 0;

    const std::string& GetListenerModel() const { return listenerModel; }
    const std::string& GetListenerHandler() const { return listenerHandler; }

protected:
    AbstractShop() = default;
    ~AbstractShop() = default;
    AbstractShop(const AbstractShop&) = delete;
    AbstractShop& operator=(const AbstractShop&) = delete;

    std::string listenerModel;
    std::string listenerHandler;
};
