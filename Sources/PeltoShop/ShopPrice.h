#pragma once

// ShopPrice: a real-money price as the shop reports it.

#include <string>

struct ShopPrice {
    // As shown to the player: currency sign and amount.
    std::string text;
    float amount = 0.0f;
};
