#pragma once

// HUDPeltoShopAI: the shop screens, on the local user beside the economy
// model (InAppManagerAI). It reads the shop configuration, its texts and
// icon regions into item and pack records, builds the screens from them,
// drives the navigation, the home screen's daily objects and the purchase
// popups, and answers other models' item, pack and icon queries.
//
// States idle and HomeScreen, 21 handlers, 75 variables.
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

    // ---- screens: construction ----
    // createShop, destroyShop.
    int onCreatePeltoShop(int argumentCount, const OVXX::AIVariable* arguments);
    int onDestroyPeltoShop(int argumentCount, const OVXX::AIVariable* arguments);
    // Builds every screen once: nothing while built or without data.
    void createShop();
    // The templates of the orientation, the menu tree from the
    // configuration's "HUDPeltoShopStructure", the badges, then every page
    // hidden, the layout and the texts.
    void buildShopScreens();
    // An instance of the template under the prefix, recorded in
    // htHUDLoaded; its ".Container" at the z-order when one is given. A
    // warning when it cannot be made.
    void loadHUD(const OVXX::AIVariable& sTemplate, const OVXX::AIVariable& sPrefix, const OVXX::AIVariable& nZOrder);
    // Destroys the instance (always asked) and forgets it; a warning for a
    // prefix never loaded.
    void destroyHUD(const OVXX::AIVariable& sPrefix);
    // Every instance destroyed and the screens' bookkeeping emptied.
    void destroyShop();
    // A "Dummy" page under the prefix holding copies of the model
    // container "HUDModels." .. sModel.
    void createMenuFromModel(const OVXX::AIVariable& sModel, const OVXX::AIVariable& sPrefix,
                             const OVXX::AIVariable& nZOrder);
    // The menu of the node (the structure's first one for nil), by its
    // element name; a kMenuState_* number. Menus nested deeper than 32 are
    // refused with a warning (kMenuState_Not_Exist).
    OVXX::AIVariable buildMenuNode(const OVXX::AIVariable& xNode);
    OVXX::AIVariable buildCategoryList(const OVXX::AIVariable& xNode, const OVXX::AIVariable& sName);
    OVXX::AIVariable buildItemList(const OVXX::AIVariable& xNode, const OVXX::AIVariable& sName);
    OVXX::AIVariable buildItemOffer(const OVXX::AIVariable& xNode, const OVXX::AIVariable& sItemName);
    OVXX::AIVariable buildSoloItemOffer(const OVXX::AIVariable& sItemName);
    OVXX::AIVariable buildPackList(const OVXX::AIVariable& sItemName, const OVXX::AIVariable& nAvailable);
    // Destroys the components tUnusedLink names.
    void destroyUnusedComponents();
    // Localises the label texts of every loaded instance.
    void loadTexts();
    // Localises the label texts under the container, nested containers
    // included.
    void loadText(const OVXX::AIVariable& hContainer);
    // ---- home screen: daily objects ----
    // tDailyObjects: the sold or promoted packs first, then packs drawn at
    // random, two cheap and two (portrait) or one (landscape) expensive
    // (price >= nBasePrice), among the packs of sVirtualMoney; 4 places in
    // portrait, 3 in landscape. Always true.
    bool chooseDailyObjects();
    // The daily objects in the bar of the screen (its components'
    // prefix: sScreenName .. "DailyObjectsBar."); a nil place is skipped.
    void refreshDailyObjectsBar(const OVXX::AIVariable& sScreenName);
    // Moves the portrait selection to place nIndex of the home screen's
    // bar; nCurrentDailyObjectIndex follows even without components.
    void showDailyObject(const OVXX::AIVariable& nIndex);
    // Takes entry floor(math.random(0, n - 1)) out of the table and answers
    // it (with two or more entries the last is never drawn); nil when
    // empty.
    OVXX::AIVariable pickRandomEntry(const OVXX::AIVariable& hTable);
    // A tap on a daily object button (its place the tag's last two
    // digits): in portrait another place moves the selection and holds it
    // nDelayOnClick longer; the selected place, or any landscape tap,
    // opens the pack's page. A bad place is warned of and ignored.
    void clickDailyObject(const OVXX::AIVariable& sButtonName);
    // Popups: the balance in the navigation bar.
    void refreshMoneyLabel();
    // The balance and every stock and level label as stored now: a shop
    // built earlier shows what was stored when it was built.
    void refreshStoredFigures();
    // Navigation: every loaded page hidden; with bMayUnload and a load
    // state that is nil or "Never", the shop destroyed.
    void hideAllMenus(const OVXX::AIVariable& bMayUnload);

    // ---- navigation ----
    int onHideAll(int argumentCount, const OVXX::AIVariable* arguments);
    // (sPage, sAIModel, sHandler): answers sAIModel.sHandler(bOk) at once.
    int onGoToPage(int argumentCount, const OVXX::AIVariable* arguments);
    // (sTag): a tap on a shop button, by the first part of the tag it
    // holds; the purchase taps held after a popup opens or closes do
    // nothing.
    int onClickOnButton(int argumentCount, const OVXX::AIVariable* arguments);
    // (sListTag)
    int onClickOnList(int argumentCount, const OVXX::AIVariable* arguments);
    // (nKeyCode)
    int onKeyboardKeyUp(int argumentCount, const OVXX::AIVariable* arguments);
    // (sTag)
    int onMouseEnteringSelectedComponent(int argumentCount, const OVXX::AIVariable* arguments);
    // Navigation: the page (a menu name, a pack id for its item's page,
    // nil for the home menu) shown; false, with a warning, when unknown.
    bool showPage(const OVXX::AIVariable& sPage);
    // Answers onGoToPage's requester at once; nothing without one.
    void notifyPageResult(const OVXX::AIVariable& bOk, const OVXX::AIVariable& sModel,
                          const OVXX::AIVariable& sHandler);
    // Shows or hides a page container with the Back button, the state, the
    // current page, a category list's daily bar and the label fitting.
    void setMenuVisible(const OVXX::AIVariable& sTag, const OVXX::AIVariable& bVisible);
    // Fits the text height of every label below the container (list
    // elements 00 to 15 included); with bEqual, labels of one container
    // take their smallest height.
    void fitLabelHeights(const OVXX::AIVariable& hContainer, const OVXX::AIVariable& bEqual);
    // The page a category or item-list button leads to, or the popup of
    // an item with a single pack.
    void followNavigationButton(const OVXX::AIVariable& sKey);
    // Back and Exit of the navigation bar.
    void onNavigationBarButton(const OVXX::AIVariable& sTag);
    void notifyOfferWall();
    // Hidden whatever bShow when bEnableBackButton is false.
    void updateBackButton(const OVXX::AIVariable& bShow);
    // The main screen's open or close action and the text shadow.
    void playShopTransition(const OVXX::AIVariable& bOpen);
    // The title label of an item list, offer or pack list page: the caption
    // of the button sKey (nil: the first button leading to sPrefix), its
    // text height lowered until it takes one line.
    void updateCategoryTitle(const OVXX::AIVariable& sKey, const OVXX::AIVariable& sPrefix);

    // ---- popups ----
    // (sPackId, bSuccess): a purchase ended; the shop listens to the
    // economy model's purchases.
    int onProductPurchased(int argumentCount, const OVXX::AIVariable* arguments);
    int onShowMoneyPurchasingPopup(int argumentCount, const OVXX::AIVariable* arguments);
    // A tap on a pack of an offer or pack-list page: a buyable "Korvas"
    // pack is bought at once, any other gets its popup.
    void clickOfferButton(const OVXX::AIVariable& sButtonTag);
    // Fills and shows the popup for the pack; a warning and no popup for a
    // pack the shop's data does not know.
    void openPurchasePopup(const OVXX::AIVariable& sPackId);
    // By PeltoShop.isPackBuyable(sWantedPack): kPopupType, the buttons
    // shown, and (description, title) localised.
    OVXX::AIResults<2> getPopupTexts();
    // "$" .. sName .. "$" replaced by sValue; a warning, and the text kept,
    // for another name or an unclosed "$".
    OVXX::AIVariable replaceTextVariable(const OVXX::AIVariable& sText, const OVXX::AIVariable& sName,
                                         const OVXX::AIVariable& sValue);
    // sPrefix is "ValidationPopup.". The popup's Validate takes no tap for
    // half a second from here (onClickOnButton holds it).
    void showPurchasePopup(const OVXX::AIVariable& sPrefix);
    // Closing a shown popup holds the taps that open one (offer and pack
    // rows, daily objects, single-pack items) for half a second.
    void hidePurchasePopup();
    // "Validate" buys sWantedPack, "Error" on a missing-money popup leads
    // to a money pack, anything else cancels; the popup always closes.
    void clickPopupButton(const OVXX::AIVariable& sButtonTag);
    // The "shop" notifications of a store purchase.
    void showPurchaseInProgress();
    void showPurchaseResult(const OVXX::AIVariable& bSuccess);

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

    // ---- screens: buttons and lists ----
    // Names: a menu's prefix is its name and type; a button's key (its
    // tag) is prefix .. "_Btn_" .. target, its slot prefix .. "_Btn_" .. "%.2d"
    // (htButtonId); a button's parts are tagged key .. suffix.
    // The category buttons of list sList: nRowA then nRowB buttons (one row
    // at y 50 when either is 0), from the list's models, which are then
    // destroyed. Nothing without the button, caption or icon model.
    void layoutCategoryButtons(const OVXX::AIVariable& sList, const OVXX::AIVariable& nRowA,
                               const OVXX::AIVariable& nRowB);
    // The big button to child sName (and, with bShowOfferWall, the offer
    // wall's button beside it); the eight models hidden and destroyed.
    void layoutBigCategoryButton(const OVXX::AIVariable& sList, const OVXX::AIVariable& bHasBigButton,
                                 const OVXX::AIVariable& sName);
    // The single offer of menu sMenu from its eleven models.
    void fillSoloItemOffer(const OVXX::AIVariable& sMenu);
    // The icon's region of the shop's icon texture on the component; false,
    // with a warning and the component unchanged, for an unknown icon.
    bool setButtonIcon(const OVXX::AIVariable& hComponent, const OVXX::AIVariable& sIconName);
    // sParent holds a button to sChild: the reverse graph and the Back
    // parent (a pack list's item Backlink to a known menu wins).
    void registerNavigationEdge(const OVXX::AIVariable& sChild, const OVXX::AIVariable& sParent);
    // The promotion badges of the changed packs' buttons and of the
    // buttons leading to them.
    void applyPromotionBadges();
    // The sale badges ("Sales" .. "%.2d") of the menus on sale, of the
    // buttons leading to them and of every button below them.
    void applySaleBadges();
    void showPromoOnButton(const OVXX::AIVariable& sButton);
    void showSaleOnMenuButtons(const OVXX::AIVariable& sMenu, const OVXX::AIVariable& sIcon);
    // (menu name, menu type) by the first type of tMenuTypes found in the
    // key; (nil, nil) when none is.
    OVXX::AIResults<2> splitMenuName(const OVXX::AIVariable& sButton);
    // The text after the key's first "_Btn_"; nil without one.
    static OVXX::AIVariable getButtonTarget(const OVXX::AIVariable& sButton);
    // A bought pack's buttons: owned overlays, dependants' masks, stock and
    // level labels, the next level's price.
    void refreshButtonsAfterPurchase(const OVXX::AIVariable& sPackId);
    // Over the button's pack icon; the button inactive, its price hidden.
    void showOwnedOverlay(const OVXX::AIVariable& sButton, const OVXX::AIVariable& sOverlayIcon);
    // The button's mask follows the pack's dependency.
    void updateDependencyMask(const OVXX::AIVariable& sButton, const OVXX::AIVariable& sPackId);
    void refreshStockLabels(const OVXX::AIVariable& sPackId, const OVXX::AIVariable& sItemType,
                            const OVXX::AIVariable& sGameplayItem, const OVXX::AIVariable& sButtons);
    // The stock and level labels of every consumable or levelled item that
    // grants the gameplay item (of every such item when it is nil), with
    // their pack lists' headers: shop items that share a gameplay item
    // show one stored number.
    void refreshItemStockLabels(const OVXX::AIVariable& sGameplayItem);
    // One row of list sList of screen sScreen for each of its first nCount
    // buttons (slots 00 to 99 probed), from the screen's models, which are
    // then destroyed. False when a model is missing (nothing done) or a
    // pack does not exist (the rows so far kept).
    bool fillScrollList(const OVXX::AIVariable& sScreen, const OVXX::AIVariable& nCount, const OVXX::AIVariable& sList);

    // ---- layout: screen ratio and fonts ----
    // The templates are drawn for 4:3 (3:4 in portrait): the widths of the
    // "CtrPct" placeholders of "PeltoShop.Container" (for the navigation
    // bar, of the buttons of "NavigationBar.Buttons") follow the viewport's
    // ratio. A viewport without a finite ratio above 0 leaves them as they
    // are, with one warning; nCurrentRatio is then 0.
    void initLayoutRatio();
    // The ratio the widths are made for: one narrower than 9:16 in
    // portrait or 6:5 in landscape counts as that one, past which the
    // widest placeholder would reach beyond the screen's sides.
    float FittedRatio(float ratio);
    // Scales those widths by FittedRatio(nOldRatio) /
    // FittedRatio(nCurrentRatio), so that a width is the template's times
    // the base ratio over the fitted current one; a scale that is no
    // finite number above 0 leaves them as they are, with a warning.
    void resizeForRatio();
    // A font request: the label's tag and the size htFontSizePerLabel gives
    // the key (percent of the screen height; nil counts as 0).
    void registerComponentResize(const OVXX::AIVariable& sTag, const OVXX::AIVariable& sFontKey);
    // Applies the requests (size x 0.8) and empties them.
    void applyFontSizes();
    // The text height, in percent of the label, that draws nSize percent of
    // the screen height; at most 100. Nil with a warning for a tag that
    // names no label, or a zero or not finite height above it.
    OVXX::AIVariable computeTextHeight(const OVXX::AIVariable& sTag, const OVXX::AIVariable& nSize);
    // htLabelHeightByContainer: each container's direct label children get
    // its text height.
    void applyContainerLabelHeights();

    // ---- component copies ----
    // Children's tags: the text before their first "." replaced everywhere
    // by sNewPrefix (removed when nil). A tag holding ".Container" names an
    // existing container that takes the copies; otherwise a new one is
    // made. Copied buttons get the click and pointer-enters actions. Nil
    // when the container cannot be made.
    OVXX::AIVariable CopyContainer(const OVXX::AIVariable& sSourceTag, const OVXX::AIVariable& sNewTag,
                                   const OVXX::AIVariable& sNewPrefix, const OVXX::AIVariable& hParent);
    // A copy of the source's kind; nil parent, text or position take the
    // source's (the position only when both are given). Nil when the source
    // is missing.
    OVXX::AIVariable CopyButton(const OVXX::AIVariable& sSourceTag, const OVXX::AIVariable& sNewTag,
                                const OVXX::AIVariable& hParent, const OVXX::AIVariable& sText,
                                const OVXX::AIVariable& nX, const OVXX::AIVariable& nY);
    OVXX::AIVariable CopyLabel(const OVXX::AIVariable& sSourceTag, const OVXX::AIVariable& sNewTag,
                               const OVXX::AIVariable& hParent, const OVXX::AIVariable& sText,
                               const OVXX::AIVariable& nX, const OVXX::AIVariable& nY);
    OVXX::AIVariable CopyList(const OVXX::AIVariable& sSourceTag, const OVXX::AIVariable& sNewTag,
                              const OVXX::AIVariable& hParent, const OVXX::AIVariable& nX, const OVXX::AIVariable& nY);
    // The component tagged with hComponent's tag, "_" and sSuffix, copied
    // beside it once; drawn at z-order 255.
    OVXX::AIVariable CopySibling(const OVXX::AIVariable& hComponent, const OVXX::AIVariable& sSuffix);
    // Binds the action sHandler .. "_" .. tag (made once, shared by tag),
    // which sends sHandler(tag) to this model, to the click or to HUD event
    // nEvent.
    void setButtonAction(const OVXX::AIVariable& hComponent, const OVXX::AIVariable& sHandler,
                         const OVXX::AIVariable& nEvent);
    // "ItemSelectionAction_" .. sSuffix, sending onClickOnList(sSuffix).
    OVXX::AIVariable getListSelectionAction(const OVXX::AIVariable& sSuffix);
    // A full-size transparent container, under the parent when it exists.
    OVXX::AIVariable createEmptyContainer(const OVXX::AIVariable& sTag, const OVXX::AIVariable& sParentTag);
    // Moves every child of the source, in order, into sDestTag, or into a
    // new container (the source's tag without ".Container", then
    // "Container") made inside it; records the visibility in
    // htHUDVisibility when the key is there.
    void moveChildrenToContainer(const OVXX::AIVariable& sSourceTag, const OVXX::AIVariable& sDestTag,
                                 const OVXX::AIVariable& bVisible, const OVXX::AIVariable& bNewContainer);
    // htTable[sKey] = sValue .. ";" .. the old list.
    void addToHashtableList(const OVXX::AIVariable& sKey, const OVXX::AIVariable& sValue,
                            const OVXX::AIVariable& htTable);
    // Lowers the text height by 1 until lines x the height before the step
    // is at most 100, never below 1; the final height.
    float fitLabelTextHeight(const OVXX::AIVariable& hLabel);
    // From height 100, fitted.
    float resetLabelTextHeight(const OVXX::AIVariable& hLabel);
    // The stored stock or level of the item, hidden for "Unlockable" and
    // "Money".
    void setItemStockLabel(const OVXX::AIVariable& hLabel, const OVXX::AIVariable& sItemType,
                           const OVXX::AIVariable& sGameplayItem);
    // (bAvailable, bOwned) by PeltoShop.isPackBuyable.
    OVXX::AIResults<2> getPackAvailability(const OVXX::AIVariable& sPackId);
};
