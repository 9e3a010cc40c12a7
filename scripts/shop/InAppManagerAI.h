#pragma once

// InAppManagerAI: the game's economy on the local user: the virtual moneys,
// the packs the shop sells (shop ids, prices, contents), the queries on
// them, the purchases and the day's promotions.
//
// The declaration is whole (5 states, 32 handlers, 52 variables). onInit
// reads the economy's documents into the catalogue tables, which the
// queries only read; a shop reset makes a new instance.
//
// Transactions run one at a time through the states: idle -> buying ->
// saveBuying -> idle for a purchase, idle -> saveGift -> idle for a gift,
// idle -> restoreContent -> idle for the restore of the history. A store
// request's id waits in tPendingStoreRequests for its one answer; a paid
// product that is not the running one waits in
// tPeltoShopItemWaitingToBeUnlocked for a pass of its own. Waits have no
// time-out; nWaitStartTime dates the current one for its single warning.
//
// Catalogue layouts:
//   tPackPriceData     per pack: money name ("RealMoney" for the store), price
//                      (nil for the store); htPackPriceIndexByPackId gives
//                      the index of the money name.
//   tPacksContent      per described pack, from base b (htPackContentIndexByPackId):
//                      b history flag, b+1 item count n, b+2 sub-pack count s,
//                      b+3 dependency count d, b+4 first dependency index,
//                      b+5+3k item k (name, action, value), then the s
//                      sub-pack ids, then d pairs (kind, id).
//
// Member functions act on the running instance (the engine's "this"), so
// tests call them inside FlowModelHost::RunAs.

#include <string>

#include "SDK/OVXXSDK.h"

class InAppManagerAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // The economy's numbers, the same as the PeltoShop package's constants.
    static constexpr float kBuyableResult_OK = 0.0f;
    static constexpr float kBuyableResult_Not_Exist = 1.0f;
    static constexpr float kBuyableResult_Not_Enough_Money = 2.0f;
    static constexpr float kBuyableResult_Already_Bought = 3.0f;
    static constexpr float kBuyableResult_Pack_Dependent = 4.0f;
    static constexpr float kBuyableResult_Gameplay_Locked = 5.0f;
    static constexpr float kBuyableResult_All_Item_Possessed = 6.0f;
    static constexpr float kMenuState_OK = 0.0f;
    static constexpr float kMenuState_Already_Created = 1.0f;
    static constexpr float kMenuState_Not_Exist = 2.0f;
    static constexpr float kPopUp_Type_Validation = 0.0f;
    static constexpr float kPopUp_Type_Not_Enough_Money = 1.0f;
    static constexpr float kPopUp_Type_Error = 2.0f;
    static constexpr float kXmlEcoModel = 0.0f;
    static constexpr float kXmlPackDescription = 1.0f;
    static constexpr float kXmlHUDConfig = 2.0f;
    static constexpr float kXmlPromos = 3.0f;

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int buying_onEnter();
    int buying_onLoop();
    int buying_onLeave();
    int saveGift_onEnter();
    int saveGift_onLoop();
    int saveGift_onLeave();
    int saveBuying_onEnter();
    int saveBuying_onLoop();
    int saveBuying_onLeave();
    int restoreContent_onEnter();
    int restoreContent_onLoop();
    int restoreContent_onLeave();

    // ---- start-up ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnterFrame(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetGameVersion(int argumentCount, const OVXX::AIVariable* arguments);
    int onAttemptToDownloadDistantXml(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- promotions ----
    int onShowPromoNotifications(int argumentCount, const OVXX::AIVariable* arguments);
    int onNotificationCallback(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- queries: answered in tLastGetterResult ----
    int onGetPackPrice(int argumentCount, const OVXX::AIVariable* arguments);
    int onIsPackBuyable(int argumentCount, const OVXX::AIVariable* arguments);
    // Fills htPackBuyableWithMoneyResult instead.
    int onComputePackBuyableWithMoney(int argumentCount, const OVXX::AIVariable* arguments);
    int onGetPackItemInfo(int argumentCount, const OVXX::AIVariable* arguments);
    int onGetPackItemCount(int argumentCount, const OVXX::AIVariable* arguments);
    int onGetRemainingMoney(int argumentCount, const OVXX::AIVariable* arguments);
    int onLogRemainingMoney(int argumentCount, const OVXX::AIVariable* arguments);
    int onSpendVirtualMoney(int argumentCount, const OVXX::AIVariable* arguments);
    int onGetSufficientMoneyPack(int argumentCount, const OVXX::AIVariable* arguments);
    int onGetPacksDependantOn(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- purchases ----
    int onBuyPack(int argumentCount, const OVXX::AIVariable* arguments);
    int onBuyBasket(int argumentCount, const OVXX::AIVariable* arguments);
    int onProductBought(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddPackInBasket(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddVirtualMoney(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndSavePurchase(int argumentCount, const OVXX::AIVariable* arguments);
    int onRegisterGiftGivenListener(int argumentCount, const OVXX::AIVariable* arguments);
    int onRegisterProductBoughtListener(int argumentCount, const OVXX::AIVariable* arguments);
    int onRegisterBasketBoughtListener(int argumentCount, const OVXX::AIVariable* arguments);
    int onRegisterContentRestoredListener(int argumentCount, const OVXX::AIVariable* arguments);
    int onUnregisterProductBoughtListener(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetHandlerToCallToSaveEnvironment(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- gifts and the history restore ----
    int onUnlockPack(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddVirtualMoneyFromGift(int argumentCount, const OVXX::AIVariable* arguments);
    int onRestoreContentFromHistory(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndSaveRestoreContent(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- catalogue loading ----
    void loadOSTypeNames();
    // The market settings' resource name for this platform, or nil.
    OVXX::AIVariable getEcoModelName();
    bool loadMarketSpecSettings(const OVXX::AIVariable& sName);
    // sType names the model in messages only.
    bool loadEcoModelSettings(const OVXX::AIVariable& sType);
    bool loadPackDescription(const OVXX::AIVariable& sName);
    struct PackContentCounts {
        float items = 0.0f;
        float dependencies = 0.0f;
        float dependencyStart = 0.0f;
        float subPacks = 0.0f;
    };
    // Appends the pack element's items, sub-packs and dependencies after
    // its header; false (the entry left incomplete) when a value is bad.
    bool loadPackContent(const OVXX::AIVariable& xPack, PackContentCounts* counts);
    bool addGameplayItemToPackContent(const OVXX::AIVariable& xItem);
    bool addVirtualMoneyToPackContent(const OVXX::AIVariable& xMoney);
    bool addDependencyToPackContent(const OVXX::AIVariable& xDependency, const OVXX::AIVariable& sKind);
    // ---- promotions of the day ----
    // Promos, sales and the notification queue; false when the promotions
    // document, its root or the HUD configuration is missing.
    bool loadPromotions();
    // Doubles the "add" quantities of the day's 2-for-1 packs.
    void applyTwoForOneOffers();
    // The shop structure element the path's steps (tag:Name) name from
    // step k under xElement, or nil.
    OVXX::AIVariable findHUDNodeFromPath(const OVXX::AIVariable& tPath, float k, const OVXX::AIVariable& xElement);
    // The sale on every pack of the ItemOffer elements reached through
    // CategoryList and ItemList children.
    void adjustPriceOfAllSubHUDNodes(const OVXX::AIVariable& xElement, const OVXX::AIVariable& nPercent);
    // "key=value;" per entry in the hashtable's key order; nil and booleans
    // give an empty value.
    OVXX::AIVariable serializeHashtable(const OVXX::AIVariable& htTable);
    // A notification text back into a hashtable of texts.
    OVXX::AIVariable parseNotificationText(const OVXX::AIVariable& sText);
    OVXX::AIVariable getHUDPageExploder();

    // ---- saved economy state and pack checks ----
    // The stored dictionary of the category, or nil.
    OVXX::AIVariable getCategoryDictionary(const OVXX::AIVariable& sCategory);
    // The balance; an absent or unsound one is stored back as 0.
    OVXX::AIVariable getStoredMoney(const OVXX::AIVariable& sMoneyName);
    OVXX::AIVariable isPackInHistory(const OVXX::AIVariable& sPackId);
    void addPackToHistory(const OVXX::AIVariable& sPackId);
    // (price text, price): (nil, nil) for an unknown pack, (store text, -1)
    // for a store pack.
    OVXX::AIResults<2> computePackPrice(const OVXX::AIVariable& sPackId);
    // (result code, info): the money short of, or the dependency missing.
    OVXX::AIResults<2> checkPackBuyable(const OVXX::AIVariable& sPackId);
    OVXX::AIVariable findSufficientMoneyPack(const OVXX::AIVariable& nMissing, const OVXX::AIVariable& sMoneyName);

    // ---- transactions ----
    // Checks the pack whole and starts its purchase; a refusal is logged
    // and told to the listeners with vExtra. True when a purchase started.
    bool tryToBuyPack(const OVXX::AIVariable& sPackId, const OVXX::AIVariable& vExtra = OVXX::kNil);
    void startTransaction(const OVXX::AIVariable& sPackId, const OVXX::AIVariable& nShopId);
    // Asks the store for the running product; its id waits in
    // tPendingStoreRequests for the one answer it may get.
    void requestStorePurchase();
    void payWithVirtualMoney(const OVXX::AIVariable& sMoneyName, const OVXX::AIVariable& nPrice);
    // Applies the pack and its sub-packs (each once); a restore applies only
    // the "unlock" and "set" items and leaves the history alone.
    void unlockPackContent(const OVXX::AIVariable& sPackId, const OVXX::AIVariable& bRestore);
    // Credits a sound amount, the balance stopping at kMaxBalance; false,
    // nothing written, without a dictionary or for an unsound amount.
    bool addVirtualMoney(const OVXX::AIVariable& sMoneyName, const OVXX::AIVariable& nAmount,
                         const OVXX::AIVariable& bNotifyChallenge);
    void warnProductBoughtListener(const OVXX::AIVariable& sPackId, const OVXX::AIVariable& bSuccess,
                                   const OVXX::AIVariable& vExtra);
    void warnGiftGivenListener(const OVXX::AIVariable& sGiftType, const OVXX::AIVariable& sGift,
                               const OVXX::AIVariable& bSuccess);
    void warnContentRestoredListener(const OVXX::AIVariable& bSuccess);
    void restorePacksFromHistory();

    // The largest balance: above it a float no longer counts in ones.
    static constexpr float kMaxBalance = 16777216.0f;

private:
    // The model's state on that user is "idle".
    bool isIdle(const OVXX::AIVariable& hUser);
    // The own user's model is idle and no purchase has started since.
    bool isFreeToBuy();
    // The first category the pack's content (sub-packs included) or, when
    // bPaid, its payment needs and that has no saved dictionary; nil when
    // every one resolves.
    OVXX::AIVariable missingDictionary(const OVXX::AIVariable& sPackId, bool bPaid);
    // saveBuying's and saveGift's save request.
    void requestSave(bool bGift);
    // Starts the basket's next pack that passes its checks, reporting the
    // refused ones; false when the basket ran out.
    bool buyNextBasketPack();
    // The basket's first pack, taken out of it; *text keeps its text.
    OVXX::AIVariable takeBasketPack(std::string* text);
    // Sends (pack, success) to each pair of the list, and vExtra when true.
    void notifyPairs(const OVXX::AIVariable& tListeners, const OVXX::AIVariable& sPackId, bool bSuccess,
                     const OVXX::AIVariable& vExtra);
    // Appends the (model, handler) pair of the arguments.
    void addPair(const OVXX::AIVariable& tList, int argumentCount, const OVXX::AIVariable* arguments);
    // The pass of the first store product paid outside a purchase.
    void startQueuedProduct();
    // idle, or the pass of a store product still waiting.
    void endTransaction();
    // The one warning of a wait past ten seconds.
    void warnLongWait(const OVXX::AIVariable& sWhat);

    // The template's copy with the offer's label, icon and id, appended to
    // the notifications list unless a value would break the text format.
    void addPromotionNotification(const OVXX::AIVariable& htTemplates, const OVXX::AIVariable& sTemplateId,
                                  const OVXX::AIVariable& sLabel, const OVXX::AIVariable& sIcon,
                                  const OVXX::AIVariable& sPackId, const OVXX::AIVariable& tNotifications);
    void loadPromoOffers(const OVXX::AIVariable& xRoot, const OVXX::AIVariable& htTemplates,
                         const OVXX::AIVariable& htPackLabels, const OVXX::AIVariable& htIcons,
                         const OVXX::AIVariable& tNotifications);
    void loadSaleOffers(const OVXX::AIVariable& xRoot, const OVXX::AIVariable& xStructure,
                        const OVXX::AIVariable& htTemplates, const OVXX::AIVariable& htItemLabels,
                        const OVXX::AIVariable& htIcons, const OVXX::AIVariable& tNotifications);
    // Sorted by DisplayOrder, each queued MaxDisplays times in passes.
    void queueNotifications(const OVXX::AIVariable& tNotifications);

    // The document of that kind fetched into the xml variable, and its root;
    // nil, with the failure's warning, when either is missing.
    OVXX::AIVariable downloadedRoot(const char* variable, float kind, const OVXX::AIVariable& sLoadFailure,
                                    const OVXX::AIVariable& sRootFailure);
    OVXX::AIVariable Var(const char* name);
    void Set(const char* name, const OVXX::AIVariable& value);
};
