#pragma once

// The script package "PeltoShop": the shop scripts' catalogue, asked of
// their models at once, real-money prices and purchases through the shop
// (AbstractShop), and the remote catalogue.

#include "Common/pEngine/Core/PluginPackage.h"

class PeltoShopPackage : public pEngine::PluginPackage {
public:
    PeltoShopPackage();
};
