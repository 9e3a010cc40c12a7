#pragma once

// The sample pack's economy on the flow host as the game finds it: the
// version file's economy type, the business catalogue of that type, the
// store's platform names and products, the remote catalogue and the store
// reset. The economy model, attached next, reads them in its onInit.

#include <gtest/gtest.h>

#include <string>

#include "PeltoShop/AbstractShop.h"
#include "PeltoShop/RemoteCatalogue.h"
#include "SampleMenus.h"
#include "SamplePackFiles.h"
#include "support/FlowModelHost.h"
#include "support/ShopFixtures.h"

// False (and a failure) when the catalogue cannot be written.
inline bool InstallSampleEconomy(FlowModelHost& flow) {
    std::string error;
    const std::string catalogue = sample_pack::BusinessCatalogueText(&error);
    EXPECT_FALSE(catalogue.empty()) << error;
    shop_fixtures::SetEcoModelType(flow, sample_pack::kBusinessEcoModelType);
    flow.AddXMLResource(sample_pack::kBusinessCatalogueName, catalogue);
    shop_fixtures::InstallMarketDocuments(flow, Document("EcoModelXMLNames"), Document("StoreProducts"),
                                          "StoreProducts");
    RemoteCatalogue::ResetForTests();
    AbstractShop::ResetForTests();
    return !catalogue.empty();
}
