/*
 * Creates the plug-in's script packages as one array of owned objects. A call allocates a fresh
 * set and hands its ownership to the caller, so the packages live as long as the returned array
 * and are destroyed with it. Nothing is configured or linked to another package here.
 */
#include "PluginPackages.h"

#include "PeltoShop/PeltoShopPackage.h"
#include "korvaConstants/KorvaConstantsPackage.h"
#include "korvaGame/KorvaGamePackage.h"
#include "korvaOptim/KorvaOptimPackage.h"
#include "korvaPath/KorvaPathPackage.h"
#include "korvaPowerBolt/KorvaPowerBoltPackage.h"
#include "peltoBusiness/PeltoBusinessPackage.h"
#include "peltoContent/PeltoContentPackage.h"
#include "peltoEventManager/PeltoEventManagerPackage.h"
#include "peltoFacebook/PeltoFacebookPackage.h"
#include "peltoHud/PeltoHudPackage.h"
#include "peltoInput/PeltoInputPackage.h"
#include "peltoKinect/PeltoKinectPackage.h"
#include "peltoLog/PeltoLogPackage.h"
#include "peltoResource/PeltoResourcePackage.h"
#include "peltoSave/PeltoSavePackage.h"
#include "peltoSocial/PeltoSocialPackage.h"
#include "peltoSystem/PeltoSystemPackage.h"
#include "peltoTools/PeltoToolsPackage.h"
#include "peltoUser/PeltoUserPackage.h"

PluginPackages MakePluginPackages() {
    // A package's place in this list is its index: PeltoLogPackage gets 0, KorvaGamePackage 7 and
    // PeltoShopPackage 19. Moving an entry renumbers its neighbours. One entry too many does not
    // compile, but one too few does, and leaves a null pointer in the last place.
    return {std::make_unique<PeltoLogPackage>(),          std::make_unique<PeltoContentPackage>(),
            std::make_unique<PeltoSystemPackage>(),       std::make_unique<PeltoResourcePackage>(),
            std::make_unique<PeltoHudPackage>(),          std::make_unique<KorvaOptimPackage>(),
            std::make_unique<PeltoEventManagerPackage>(), std::make_unique<KorvaGamePackage>(),
            std::make_unique<PeltoToolsPackage>(),        std::make_unique<KorvaConstantsPackage>(),
            std::make_unique<PeltoInputPackage>(),        std::make_unique<PeltoKinectPackage>(),
            std::make_unique<KorvaPathPackage>(),         std::make_unique<PeltoUserPackage>(),
            std::make_unique<KorvaPowerBoltPackage>(),    std::make_unique<PeltoSocialPackage>(),
            std::make_unique<PeltoBusinessPackage>(),     std::make_unique<PeltoSavePackage>(),
            std::make_unique<PeltoFacebookPackage>(),     std::make_unique<PeltoShopPackage>()};
}
