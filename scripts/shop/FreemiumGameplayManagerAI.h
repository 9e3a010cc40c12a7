#pragma once

// FreemiumGameplayManagerAI: the economy in the game flow, on the local
// user. For each game the flow sends onLoadFaithConfig when the mission is
// set up, onComputeFaithEarned at game over and onReset when the player
// restarts or leaves; the faith (korvas) earned is credited to the stored
// balance "InApp"/"Korvas" without a save: the next save writes it.
//
// The declaration is whole (no states, 31 handlers, 30 variables): the
// faith settings, the faith formula and its three modifiers, the credit,
// the unlock-all offers, the purchase requests and the shop's opening, the
// purchase results, the recommended pack, the mission start with its save,
// and the gifts' popups (which credit nothing).
//
// onInit registers with the start menu (saved data ready) and the economy
// model (products, then baskets): after a product, onComputeRecommandedPack
// runs before onProductPurchased. "InApp"/"KorvasBought" counts the korvas
// bought with real money and not spent yet, for the statistics only.
//
// Recommended pack: tRecommandedPackSet holds at most three packs: the
// promoted ones the player can buy (only they, when any pack is promoted),
// else the two dearest affordable packs that unlock or set items and the
// dearest that add items, completed with real-money packs; the removals
// act on the economy model's own htPackBuyableWithMoneyResult. Each
// onGetRecommandedPack draws anew from the set.
//
// Unlock-all offers, from the same document:
//   <UnlockAll><Menu Name= UnlockSpecification="Dependency"|other Malus=>
//     [<Dependency PopupType=>] <Pack Name=/>... [</Dependency>]...
//   </Menu></UnlockAll>
// Record of a menu at r in tUnlockAllMenuData: specification, malus, done,
// last level, current level, then per level k at r + 5 + 4k: kind, first
// pack entry (-1 once used up), packs left, their price sum. Pack entries
// are "pack;menu;level", "None" once bought.
//
// Faith settings, from the FreemiumGameplayItems document:
//   <Root><FaithGain>
//     <EcoType|Default>  <MissionAlias|Campaign|Endless PerScoreFactor=
//        SqrtFactor= SqrtOffset= PerMinuteFactor= [BonusArray="B"]/>
//     <B> <MissionAlias Bonus= [Unique="true"]/> </B>
//   </FaithGain></Root>
// A load that fails changes no setting.
//
// Member functions act on the running instance (the engine's "this"), so
// tests call them inside FlowModelHost::RunAs.

#include "SDK/OVXXSDK.h"
#include "shop/ShopHelpers.h"

// The FreemiumGameplayItems document's resource name: the session string
// "sFreemiumGameplayItemsXMLName" of "Version", or "FreemiumGameplayItems"
// (with an error line) when there is none. Any text, "" too, is kept.
OVXX::AIVariable findFreemiumItemsXmlName();

// Small helpers of the economy manager's models.
namespace freemium {

using shop_helpers::Attribute;
using shop_helpers::Join;

// The element's first child of that name; nil when the name is no text
// (the engine would answer the first child of any name).
OVXX::AIVariable ChildNamed(const OVXX::AIVariable& element, const OVXX::AIVariable& name);
// string.toNumber of a value; 0 for nil, a text that is no number, NaN or
// an infinity.
float NumberOr0(const OVXX::AIVariable& text);
// A finite number not below 0.
bool IsAmount(float value);

}  // namespace freemium

class FreemiumGameplayManagerAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // The largest balance: above it a float no longer counts in ones.
    static constexpr float kMaxBalance = 16777216.0f;

    // ---- faith ----
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    // (sGameType, sMissionName)
    int onLoadFaithConfig(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetTimeModifier(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetScoreModifier(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetTotalModifier(int argumentCount, const OVXX::AIVariable* arguments);
    // (nTime in seconds, nScore, bCredit, bGiveMissionBonus)
    int onComputeFaithEarned(int argumentCount, const OVXX::AIVariable* arguments);
    int onDisplayFaithEarned(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- mission start, gifts and saving ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndSave(int argumentCount, const OVXX::AIVariable* arguments);
    int onReceiveGift(int argumentCount, const OVXX::AIVariable* arguments);
    int onReceiveDailyGift(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- recommended pack ----
    int onSaveHasBeenInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onGetRecommandedPack(int argumentCount, const OVXX::AIVariable* arguments);
    int onComputeRecommandedPack(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- unlock-all bars ----
    int onRefreshUnlockAllBar(int argumentCount, const OVXX::AIVariable* arguments);
    int onWantToPurchaseAllMenu(int argumentCount, const OVXX::AIVariable* arguments);
    int onLoadMenuUnlockBarConfig(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitUnlockAllBarForAllMenus(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- purchase requests and the shop ----
    int onClickedButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onFinishLoading(int argumentCount, const OVXX::AIVariable* arguments);
    int onLeaveItemPage(int argumentCount, const OVXX::AIVariable* arguments);
    int onOpenPeltoShop(int argumentCount, const OVXX::AIVariable* arguments);
    int onWantToUseItem(int argumentCount, const OVXX::AIVariable* arguments);
    int onClosePeltoShop(int argumentCount, const OVXX::AIVariable* arguments);
    int onUserCancelPurchase(int argumentCount, const OVXX::AIVariable* arguments);
    int onWantToPurchasePack(int argumentCount, const OVXX::AIVariable* arguments);
    int onWantToPurchaseInShop(int argumentCount, const OVXX::AIVariable* arguments);
    int onWantToUseItemInternalPurchaseCallback(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- purchase results ----
    int onBasketPurchased(int argumentCount, const OVXX::AIVariable* arguments);
    int onProductPurchased(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- internal functions ----
    // Loads the document and the mission's faith settings; false, with one
    // error line and the settings unchanged, when a step fails.
    bool loadFaithConfig(const OVXX::AIVariable& sXmlName, const OVXX::AIVariable& sGameType,
                         const OVXX::AIVariable& sMissionAlias);
    // The faith formula in 32-bit floats, each step stored before the next
    // reads it; a negative score counts 0, a faith value that is negative or
    // not finite counts 0 (with a warning).
    void computeFaithEarned(const OVXX::AIVariable& nTime, const OVXX::AIVariable& nScore,
                            const OVXX::AIVariable& bGiveMissionBonus);
    // Adds nFaithEarned to the stored balance (stopping at kMaxBalance),
    // reports it to the statistics and the challenges.
    void creditFaithEarned();
    // Rebuilds tRecommandedPackSet.
    void computeRecommandedPackSet();
    // The dearest pack of htBuyable affordable with nMoney whose first item
    // adds (bAddKind) or not, a coin flip between equal prices: (pack,
    // price), ("", 0) when there is none.
    OVXX::AIResults<2> pickRecommandedPack(const OVXX::AIVariable& htBuyable, bool bAddKind,
                                           const OVXX::AIVariable& nMoney);

    // ---- unlock-all offers ----
    // One level's packs not bought yet: their entries appended to
    // tUnlockAllPackData.
    struct UnlockAllLevel {
        OVXX::AIVariable sPopupType;
        float nFirstPack = 0.0f;
        float nPackCount = 0.0f;
        float nTotalPrice = 0.0f;
    };
    // Rebuilds the menus' records from the "UnlockAll" section; false, with
    // one error line and the records unchanged, when the section is missing.
    bool loadUnlockAllConfiguration();
    UnlockAllLevel loadUnlockAllLevel(const OVXX::AIVariable& hLevelElement, float nLevel,
                                      const OVXX::AIVariable& sMenuName);
    void refreshUnlockAllBar(const OVXX::AIVariable& sMenuName);
    // The confirmation popup (true) or the money suggestion (false).
    bool requestUnlockAllPurchase(const OVXX::AIVariable& sMenuName, const OVXX::AIVariable& sCallerModel,
                                  const OVXX::AIVariable& sCallerHandler);
    // A pack bought on its own; false when its entry names no menu.
    bool applyUnlockAllPackBought(const OVXX::AIVariable& sPackId);
    // A finished basket of the menu's current level: records, surcharge and
    // statistics.
    void applyUnlockAllBasket(const OVXX::AIVariable& bBought, const OVXX::AIVariable& sMenuName);

    // ---- purchase requests and the shop ----
    // The popup for the pack: buy it, get money first, buy a dependency
    // first, or only a log line. kPopupKind false for an ordinary request.
    void handlePurchaseRequest(const OVXX::AIVariable& sPack, const OVXX::AIVariable& sCallerModel,
                               const OVXX::AIVariable& sCallerHandler, const OVXX::AIVariable& sCallerParam,
                               const OVXX::AIVariable& kPopupKind);
    void openShop(const OVXX::AIVariable& sPackOrPage, const OVXX::AIVariable& sCallerModel,
                  const OVXX::AIVariable& sCallerHandler, const OVXX::AIVariable& sCallerParam);
    void closeShop(const OVXX::AIVariable& sEndState);
    void cancelPurchase(const OVXX::AIVariable& sMenuPage);
    // The current level of the caller's menu as one basket; the money
    // suggestion instead when the balance does not cover it with the
    // surcharge.
    void buyUnlockAllBasket();

private:
    OVXX::AIVariable Var(const char* name);
    // The caller of tCallerMenu told, when it names a model and a handler;
    // its parameter.
    OVXX::AIVariable tellCaller();
    // The statistics' menu page: the shop's page while it is open, else
    // the caller's parameter.
    OVXX::AIVariable purchaseMenuPage(const OVXX::AIVariable& sCallerParam);
    // The pack paid in korvas: its share of bought korvas, the statistics
    // and the challenge.
    void reportKorvasPurchase(const OVXX::AIVariable& sPack, float nPrice, const OVXX::AIVariable& sMenuPage);
    // A money pack bought with real money: the bought korvas grow by the
    // number in its name.
    void reportMoneyPurchase(const OVXX::AIVariable& sPack, const OVXX::AIVariable& sMenuPage);
    // The gift's popups are followed by the main menu's refresh.
    void refreshMainMenuAfterGift();
    void Set(const char* name, const OVXX::AIVariable& value);
    // Stores the faith value (0, with a warning, when negative or not
    // finite) and reads it back.
    float storeFaith(const char* name, float value);
    // Marks the menu done, stores it complete and asks for a save.
    void completeUnlockAllMenu(const OVXX::AIVariable& records, float base, const OVXX::AIVariable& sMenuName);
    // The basket's surcharge, spent through the economy model when the
    // balance still covers it.
    void chargeUnlockAllSurcharge(float amount);
};
