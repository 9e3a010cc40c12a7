#pragma once

// The script package "PeltoShop": the shop.

#include "Common/pEngine/Core/PluginPackage.h"

class PeltoShopPackage : public pEngine::PluginPackage {
public:
    PeltoShopPackage() : PluginPackage("PeltoShop") {}
};
