#pragma once

// HUDPeltoShopAI: the shop screens, on the local user beside the economy
// model (InAppManagerAI). It reads the shop configuration, its texts and
// icon regions into item and pack records, builds the screens from them,
// drives the navigation, the home screen's daily objects and the purchase
// popups, and answers other models' item, pack and icon queries.
//
// The declaration is whole (states idle and HomeScreen, 21 handlers, 73
// variables). Built here: the price display of a pack's buttons; the other
// handlers and the HomeScreen state have empty bodies for now.
//
// Member functions act on the running instance (the engine's "this"), so
// tests call them inside FlowModelHost::RunAs.

#include "SDK/OVXXSDK.h"

class HUDPeltoShopAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- states ----
    // idle: whenever the home screen's daily objects are not running.
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    // HomeScreen: the home screen with its rotating daily objects.
    int HomeScreen_onEnter();
    int HomeScreen_onLoop();
    int HomeScreen_onLeave();

    // ---- configuration and item data ----
    // Reloads the shop's data.
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    // Getters, called at once; each answers in its own table.
    // (sIconName) -> tIconData
    int onGetIconData(int argumentCount, const OVXX::AIVariable* arguments);
    // (sItemName) -> tWantedItemData
    int onGetItemData(int argumentCount, const OVXX::AIVariable* arguments);
    // (sPackId) -> tDemandedPackData
    int onGetPackData(int argumentCount, const OVXX::AIVariable* arguments);
    // (sItemName) -> tLastGetterValue
    int onGetAllPackOfItem(int argumentCount, const OVXX::AIVariable* arguments);
    // (sPackId) -> tLastGetterValue
    int onGetItemNameOfPack(int argumentCount, const OVXX::AIVariable* arguments);
    // (sVersion)
    int onSetGameVersion(int argumentCount, const OVXX::AIVariable* arguments);
    // (bShow, sCallbackAIModel, sCallbackHandler)
    int onDefineOfferWall(int argumentCount, const OVXX::AIVariable* arguments);
    // (bEnable)
    int onEnableBackButton(int argumentCount, const OVXX::AIVariable* arguments);
    // Any arguments; does nothing.
    int onMouseOnButton(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- layout ----
    // Follows the viewport's aspect ratio while the shop exists.
    int onEnterFrame(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- screens ----
    int onCreatePeltoShop(int argumentCount, const OVXX::AIVariable* arguments);
    int onDestroyPeltoShop(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- navigation ----
    int onHideAll(int argumentCount, const OVXX::AIVariable* arguments);
    // (sPage, sAIModel, sHandler): answers sAIModel.sHandler(bOk) at once.
    int onGoToPage(int argumentCount, const OVXX::AIVariable* arguments);
    // (sTag)
    int onClickOnButton(int argumentCount, const OVXX::AIVariable* arguments);
    // (sListTag)
    int onClickOnList(int argumentCount, const OVXX::AIVariable* arguments);
    // (nKeyCode)
    int onKeyboardKeyUp(int argumentCount, const OVXX::AIVariable* arguments);
    // (sTag)
    int onMouseEnteringSelectedComponent(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- popups ----
    // (sPackId, bSuccess): a purchase ended; the shop listens to the
    // economy model's purchases.
    int onProductPurchased(int argumentCount, const OVXX::AIVariable* arguments);
    int onShowMoneyPurchasingPopup(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- price display ----
    // Shows the pack's price on a button's components: hPriceLabel and
    // hMoneyIcon the current price; for a pack a promotion or a sale
    // changed, hPromoPriceLabel, hPromoMoneyIcon and hStrikethrough the
    // catalogue price struck through, the current price moved beside it
    // (bSideBySide true) or above it (false or nil). hPromoPriceLabel and
    // hPromoMoneyIcon may be nil: without the label the change is not
    // shown, without the icon nothing moves or shows. The callers hide the
    // promotion components beforehand. False, with a warning and nothing
    // changed, when the pack id is no text, there is no price label or the
    // economy has no price for the pack.
    bool updatePackPriceDisplay(const OVXX::AIVariable& sPackId, const OVXX::AIVariable& hPriceLabel,
                                const OVXX::AIVariable& hMoneyIcon, const OVXX::AIVariable& hPromoPriceLabel,
                                const OVXX::AIVariable& hPromoMoneyIcon, const OVXX::AIVariable& hStrikethrough,
                                const OVXX::AIVariable& bSideBySide);
};
