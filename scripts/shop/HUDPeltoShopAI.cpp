// HUDPeltoShopAI: the shop screens.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] States
// [SECTION] Configuration and item data
// [SECTION] Layout
// [SECTION] Component copies
// [SECTION] Screens
// [SECTION] Navigation
// [SECTION] Home screen
// [SECTION] Popups
// [SECTION] Price display

#include "shop/HUDPeltoShopAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "shop/ShopHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::hashtable;
using OVXX::hud;
using OVXX::N;
using OVXX::S;
using OVXX::user;

static_assert(sizeof(HUDPeltoShopAI) == sizeof(OVXX::AIModel));

// [SECTION] Tables

const OVXX::StateDescriptor* HUDPeltoShopAI::GetStates() {
    using M = HUDPeltoShopAI;
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<M, &M::idle_onEnter>, &OVXX::Thunk<M, &M::idle_onLoop>,
         &OVXX::Thunk<M, &M::idle_onLeave>},
        {"HomeScreen", &OVXX::Thunk<M, &M::HomeScreen_onEnter>, &OVXX::Thunk<M, &M::HomeScreen_onLoop>,
         &OVXX::Thunk<M, &M::HomeScreen_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* HUDPeltoShopAI::GetHandlers() {
    using M = HUDPeltoShopAI;
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onStart", &OVXX::Thunk<M, &M::onStart>},
        {"onHideAll", &OVXX::Thunk<M, &M::onHideAll>},
        {"onGoToPage", &OVXX::Thunk<M, &M::onGoToPage>},
        {"onEnterFrame", &OVXX::Thunk<M, &M::onEnterFrame>},
        {"onClickOnList", &OVXX::Thunk<M, &M::onClickOnList>},
        {"onGetIconData", &OVXX::Thunk<M, &M::onGetIconData>},
        {"onGetItemData", &OVXX::Thunk<M, &M::onGetItemData>},
        {"onGetPackData", &OVXX::Thunk<M, &M::onGetPackData>},
        {"onClickOnButton", &OVXX::Thunk<M, &M::onClickOnButton>},
        {"onKeyboardKeyUp", &OVXX::Thunk<M, &M::onKeyboardKeyUp>},
        {"onMouseOnButton", &OVXX::Thunk<M, &M::onMouseOnButton>},
        {"onSetGameVersion", &OVXX::Thunk<M, &M::onSetGameVersion>},
        {"onCreatePeltoShop", &OVXX::Thunk<M, &M::onCreatePeltoShop>},
        {"onDefineOfferWall", &OVXX::Thunk<M, &M::onDefineOfferWall>},
        {"onDestroyPeltoShop", &OVXX::Thunk<M, &M::onDestroyPeltoShop>},
        {"onEnableBackButton", &OVXX::Thunk<M, &M::onEnableBackButton>},
        {"onGetAllPackOfItem", &OVXX::Thunk<M, &M::onGetAllPackOfItem>},
        {"onProductPurchased", &OVXX::Thunk<M, &M::onProductPurchased>},
        {"onGetItemNameOfPack", &OVXX::Thunk<M, &M::onGetItemNameOfPack>},
        {"onShowMoneyPurchasingPopup", &OVXX::Thunk<M, &M::onShowMoneyPurchasingPopup>},
        {"onMouseEnteringSelectedComponent", &OVXX::Thunk<M, &M::onMouseEnteringSelectedComponent>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* HUDPeltoShopAI::GetVariables() {
    using namespace model_helpers;
    // bIsWaiting is declared and never used.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"htHUDType", kHashtable},
                                                              {"htItemsId", kHashtable},
                                                              {"nOldRatio", kNumber},
                                                              {"nShowTime", kNumber},
                                                              {"tIconData", kTable},
                                                              {"tItemData", kTable},
                                                              {"tPackData", kTable},
                                                              {"xIconFile", kXml},
                                                              {"xLangFile", kXml},
                                                              {"bIsLoading", kBoolean},
                                                              {"bIsWaiting", kBoolean},
                                                              {"htButtonId", kHashtable},
                                                              {"htIconData", kHashtable},
                                                              {"kPopupType", kNumber},
                                                              {"nBasePrice", kNumber},
                                                              {"nBaseRatio", kNumber},
                                                              {"sPromoIcon", kString},
                                                              {"tCheapPack", kTable},
                                                              {"tMenuTypes", kTable},
                                                              {"bIsPortrait", kBoolean},
                                                              {"htHUDLoaded", kHashtable},
                                                              {"htHUDZorder", kHashtable},
                                                              {"sCurrentHUD", kString},
                                                              {"sWantedPack", kString},
                                                              {"tUnusedLink", kTable},
                                                              {"htPacksIndex", kHashtable},
                                                              {"sGameVersion", kString},
                                                              {"bIsDataLoaded", kBoolean},
                                                              {"bIsShopLoaded", kBoolean},
                                                              {"bUseDebugFile", kBoolean},
                                                              {"nCurrentRatio", kNumber},
                                                              {"nDelayOnClick", kNumber},
                                                              {"sIconFileName", kString},
                                                              {"sScreenFormat", kString},
                                                              {"sVirtualMoney", kString},
                                                              {"tDailyObjects", kTable},
                                                              {"bShowOfferWall", kBoolean},
                                                              {"htHistoricNode", kHashtable},
                                                              {"nDeltaItemList", kNumber},
                                                              {"tExpensivePack", kTable},
                                                              {"tHistoricGraph", kTable},
                                                              {"bIsMoneyBuyable", kBoolean},
                                                              {"bIsPopupVisible", kBoolean},
                                                              {"htHUDVisibility", kHashtable},
                                                              {"sHomeScreenName", kString},
                                                              {"tWantedItemData", kTable},
                                                              {"htIdOfPackInList", kHashtable},
                                                              {"kCurrentLanguage", kNumber},
                                                              {"nCurrentShowTime", kNumber},
                                                              {"nPurchasesOnPage", kNumber},
                                                              {"tLastGetterValue", kTable},
                                                              {"bEnableBackButton", kBoolean},
                                                              {"htCategoriesLocId", kHashtable},
                                                              {"htNavigationGraph", kHashtable},
                                                              {"htPackBtnUniqueId", kHashtable},
                                                              {"htPackOfItemIndex", kHashtable},
                                                              {"tComponentsResize", kTable},
                                                              {"tDemandedPackData", kTable},
                                                              {"bIsHomeScreenState", kBoolean},
                                                              {"htFontSizePerLabel", kHashtable},
                                                              {"sStrikethroughIcon", kString},
                                                              {"xShopConfiguration", kXml},
                                                              {"tHomeCategoryConfig", kTable},
                                                              {"htCategoryButtonIcon", kHashtable},
                                                              {"htItemElementByIndex", kHashtable},
                                                              {"nDeltaCategoryButton", kNumber},
                                                              {"sOfferWallCallbackAI", kString},
                                                              {"htScreenWithDailyPacks", kHashtable},
                                                              {"htLabelHeightByContainer", kHashtable},
                                                              {"htReverseNavigationGraph", kHashtable},
                                                              {"nCurrentDailyObjectIndex", kNumber},
                                                              {"sOfferWallCallbackHandler", kString},
                                                              {"htItemButtonsForUpgradablePack", kHashtable},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(HUDPeltoShopAI)

// [SECTION] Helpers

namespace {

constexpr const char* kEconomyModel = "InAppManagerAI";

struct Color {
    float r, g, b, a;
};
// Price label texts: a pack's price, and a changed pack's old and new price.
constexpr Color kPriceColor{111.0f, 75.0f, 19.0f, 255.0f};
constexpr Color kOldPriceColor{111.0f, 75.0f, 19.0f, 255.0f};
constexpr Color kNewPriceColor{92.0f, 37.0f, 27.0f, 255.0f};

void SetTextColor(const AIVariable& hLabel, const Color& c) {
    hud.setComponentForegroundColor(hLabel, N(c.r), N(c.g), N(c.b), N(c.a));
}

bool Given(const AIVariable& value) {
    return value.type != AIVariable::kTypeNil;
}

}  // namespace

// [SECTION] States

int HUDPeltoShopAI::idle_onEnter() {
    return 0;
}
int HUDPeltoShopAI::idle_onLoop() {
    return 0;
}
int HUDPeltoShopAI::idle_onLeave() {
    return 0;
}

// [SECTION] Configuration and item data

int HUDPeltoShopAI::onStart(int, const AIVariable*) {
    return 0;
}
int HUDPeltoShopAI::onGetIconData(int, const AIVariable*) {
    return 0;
}
int HUDPeltoShopAI::onGetItemData(int, const AIVariable*) {
    return 0;
}
int HUDPeltoShopAI::onGetPackData(int, const AIVariable*) {
    return 0;
}
int HUDPeltoShopAI::onGetAllPackOfItem(int, const AIVariable*) {
    return 0;
}
int HUDPeltoShopAI::onGetItemNameOfPack(int, const AIVariable*) {
    return 0;
}
int HUDPeltoShopAI::onSetGameVersion(int, const AIVariable*) {
    return 0;
}
int HUDPeltoShopAI::onDefineOfferWall(int, const AIVariable*) {
    return 0;
}
int HUDPeltoShopAI::onEnableBackButton(int, const AIVariable*) {
    return 0;
}
int HUDPeltoShopAI::onMouseOnButton(int, const AIVariable*) {
    return 0;
}

// [SECTION] Layout

int HUDPeltoShopAI::onEnterFrame(int, const AIVariable*) {
    return 0;
}

// [SECTION] Component copies

// [SECTION] Screens

int HUDPeltoShopAI::onCreatePeltoShop(int, const AIVariable*) {
    return 0;
}
int HUDPeltoShopAI::onDestroyPeltoShop(int, const AIVariable*) {
    return 0;
}

// [SECTION] Navigation

int HUDPeltoShopAI::onHideAll(int, const AIVariable*) {
    return 0;
}
int HUDPeltoShopAI::onGoToPage(int, const AIVariable*) {
    return 0;
}
int HUDPeltoShopAI::onClickOnButton(int, const AIVariable*) {
    return 0;
}
int HUDPeltoShopAI::onClickOnList(int, const AIVariable*) {
    return 0;
}
int HUDPeltoShopAI::onKeyboardKeyUp(int, const AIVariable*) {
    return 0;
}
int HUDPeltoShopAI::onMouseEnteringSelectedComponent(int, const AIVariable*) {
    return 0;
}

// [SECTION] Home screen

int HUDPeltoShopAI::HomeScreen_onEnter() {
    return 0;
}
int HUDPeltoShopAI::HomeScreen_onLoop() {
    return 0;
}
int HUDPeltoShopAI::HomeScreen_onLeave() {
    return 0;
}

// [SECTION] Popups

int HUDPeltoShopAI::onProductPurchased(int, const AIVariable*) {
    return 0;
}
int HUDPeltoShopAI::onShowMoneyPurchasingPopup(int, const AIVariable*) {
    return 0;
}

// [SECTION] Price display

bool HUDPeltoShopAI::updatePackPriceDisplay(const AIVariable& sPackId, const AIVariable& hPriceLabel,
                                            const AIVariable& hMoneyIcon, const AIVariable& hPromoPriceLabel,
                                            const AIVariable& hPromoMoneyIcon, const AIVariable& hStrikethrough,
                                            const AIVariable& bSideBySide) {
    if (sPackId.type != AIVariable::kTypeString || !Given(hPriceLabel)) {
        OVXX::log.warning(shop_helpers::Join(
            S("[HUD PeltoShop] updatePackPriceDisplay needs a pack id and a price label: "), sPackId));
        return false;
    }
    const AIVariable changed = user.getAIVariable(GetLinkedUser(), S(kEconomyModel), S("htPackSoldedOrPromoted"));
    const OVXX::AIResults<2> price = PeltoShop::getPackPrice(sPackId);
    const AIVariable& nPrice = price[0];
    const AIVariable& sMoney = price[1];
    if (nPrice.type != AIVariable::kTypeNumber) {
        OVXX::log.warning(
            shop_helpers::Join(S("[HUD PeltoShop] updatePackPriceDisplay: no price for the pack "), sPackId));
        return false;
    }

    if (nPrice == -1.0f) {
        // A store pack: its price text, hidden when the store has none.
        hud.setComponentVisible(hMoneyIcon, B(false));
        hud.setLabelText(hPriceLabel, sMoney);
        hud.setComponentVisible(hPriceLabel, B(!(sMoney == "NotFound")));
    } else {
        hud.setLabelText(hPriceLabel, OVXX::string.format(S("%.2d"), nPrice));
    }
    SetTextColor(hPriceLabel, kPriceColor);

    if (!Given(changed) || !hashtable.contains(changed, sPackId).IsTrue() || !Given(hPromoPriceLabel)) {
        return true;
    }
    hud.setLabelText(hPromoPriceLabel, OVXX::string.format(S("%.2d"), hashtable.get(changed, sPackId)));
    SetTextColor(hPromoPriceLabel, kOldPriceColor);
    SetTextColor(hPriceLabel, kNewPriceColor);
    if (!Given(hPromoMoneyIcon)) {
        return true;
    }
    // Percent of the parent: the old price's place and size, its icon's place.
    const OVXX::AIResults<2> at = hud.getComponentPosition(hPromoPriceLabel);
    const OVXX::AIResults<2> size = hud.getComponentSize(hPromoPriceLabel);
    const OVXX::AIResults<2> iconAt = hud.getComponentPosition(hPromoMoneyIcon);
    const float x = at[0].ToNumber(), y = at[1].ToNumber();
    const float w = size[0].ToNumber(), h = size[1].ToNumber();
    const float mx = iconAt[0].ToNumber(), my = iconAt[1].ToNumber();
    if (bSideBySide.IsTrue()) {
        hud.setComponentPosition(hPriceLabel, N(x - 1.5f * w), N(y));
        hud.setComponentPosition(hMoneyIcon, N(mx - 1.5f * w), N(my));
    } else {
        hud.setComponentPosition(hPriceLabel, N(x), N(y - 1.25f * h));
        hud.setComponentPosition(hMoneyIcon, N(mx), N(my - 1.25f * h));
    }
    hud.setComponentVisible(hPromoPriceLabel, B(true));
    hud.setComponentVisible(hPromoMoneyIcon, B(true));
    hud.setComponentVisible(hStrikethrough, B(true));
    return true;
}
