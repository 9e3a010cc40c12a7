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

    // ---- configuration and item data: loading and lookups ----
    // Loads the configuration, texts, icons and records once
    // (bIsDataLoaded); registers the shop as a purchase listener of the
    // economy model when its list lacks the pair.
    void loadShopData();
    // resetShopTables, then kCurrentLanguage -1 and sIconFileName "".
    void resetShopData();
    // Forgets the built screens; the item, pack and icon data stay.
    void resetShopTables();
    // The configuration document, the text file, "ShopData" and the icon
    // document; without a configuration only a warning.
    void loadShopConfiguration();
    void readShopData();
    // htIconData: icon name -> "w;h;sx;sy;ox;oy;".
    void loadIconData();
    // tItemData (8 entries an item), tPackData (5 a pack) and their indexes.
    void loadItemDescription();
    void loadPacksOfItem(const OVXX::AIVariable& xItem);
    // (scalex, scaley, offsetx, offsety, width, height): nil for a field
    // that is no finite number; six zeros, with a warning, for an unknown
    // icon.
    OVXX::AIResults<6> GetIconData(const OVXX::AIVariable& sIconName);
    // Fill tWantedItemData and tDemandedPackData.
    void GetItemData(const OVXX::AIVariable& sItemName);
    void GetPackData(const OVXX::AIVariable& sPackId);
    // (head, tail) around the first plain occurrence of the separator:
    // (nil, text) without one, a tail of nothing is nil; (nil, nil) for nil.
    static OVXX::AIResults<2> splitFirstField(const OVXX::AIVariable& sText, const OVXX::AIVariable& sSeparator);
    // "HUD" + sIconFileName + "GUI".
    OVXX::AIVariable iconTextureName();
    // The economy model's product list holds ("HUDPeltoShopAI",
    // "onProductPurchased").
    bool isPurchaseListenerRegistered();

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
