// InAppManagerAI: the economy model.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] States
// [SECTION] Start-up
// [SECTION] Catalogue loading
// [SECTION] Saved economy state
// [SECTION] Pack checks
// [SECTION] Query handlers
// [SECTION] Promotions, purchases, gifts

#include "shop/InAppManagerAI.h"

#include <cmath>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIResults;
using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::hashtable;
using OVXX::N;
using OVXX::S;
using OVXX::string;
using OVXX::table;
using OVXX::user;
using OVXX::xml;

static_assert(sizeof(InAppManagerAI) == sizeof(OVXX::AIModel));

// [SECTION] Tables

const OVXX::StateDescriptor* InAppManagerAI::GetStates() {
    using M = InAppManagerAI;
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<M, &M::idle_onEnter>, &OVXX::Thunk<M, &M::idle_onLoop>,
         &OVXX::Thunk<M, &M::idle_onLeave>},
        {"buying", &OVXX::Thunk<M, &M::buying_onEnter>, &OVXX::Thunk<M, &M::buying_onLoop>,
         &OVXX::Thunk<M, &M::buying_onLeave>},
        {"saveGift", &OVXX::Thunk<M, &M::saveGift_onEnter>, &OVXX::Thunk<M, &M::saveGift_onLoop>,
         &OVXX::Thunk<M, &M::saveGift_onLeave>},
        {"saveBuying", &OVXX::Thunk<M, &M::saveBuying_onEnter>, &OVXX::Thunk<M, &M::saveBuying_onLoop>,
         &OVXX::Thunk<M, &M::saveBuying_onLeave>},
        {"restoreContent", &OVXX::Thunk<M, &M::restoreContent_onEnter>, &OVXX::Thunk<M, &M::restoreContent_onLoop>,
         &OVXX::Thunk<M, &M::restoreContent_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* InAppManagerAI::GetHandlers() {
    using M = InAppManagerAI;
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<M, &M::onInit>},
        {"onBuyPack", &OVXX::Thunk<M, &M::onBuyPack>},
        {"onBuyBasket", &OVXX::Thunk<M, &M::onBuyBasket>},
        {"onEnterFrame", &OVXX::Thunk<M, &M::onEnterFrame>},
        {"onUnlockPack", &OVXX::Thunk<M, &M::onUnlockPack>},
        {"onGetPackPrice", &OVXX::Thunk<M, &M::onGetPackPrice>},
        {"onIsPackBuyable", &OVXX::Thunk<M, &M::onIsPackBuyable>},
        {"onProductBought", &OVXX::Thunk<M, &M::onProductBought>},
        {"onSetGameVersion", &OVXX::Thunk<M, &M::onSetGameVersion>},
        {"onAddPackInBasket", &OVXX::Thunk<M, &M::onAddPackInBasket>},
        {"onAddVirtualMoney", &OVXX::Thunk<M, &M::onAddVirtualMoney>},
        {"onEndSavePurchase", &OVXX::Thunk<M, &M::onEndSavePurchase>},
        {"onGetPackItemInfo", &OVXX::Thunk<M, &M::onGetPackItemInfo>},
        {"onGetPackItemCount", &OVXX::Thunk<M, &M::onGetPackItemCount>},
        {"onGetRemainingMoney", &OVXX::Thunk<M, &M::onGetRemainingMoney>},
        {"onLogRemainingMoney", &OVXX::Thunk<M, &M::onLogRemainingMoney>},
        {"onSpendVirtualMoney", &OVXX::Thunk<M, &M::onSpendVirtualMoney>},
        {"onGetPacksDependantOn", &OVXX::Thunk<M, &M::onGetPacksDependantOn>},
        {"onNotificationCallback", &OVXX::Thunk<M, &M::onNotificationCallback>},
        {"onEndSaveRestoreContent", &OVXX::Thunk<M, &M::onEndSaveRestoreContent>},
        {"onGetSufficientMoneyPack", &OVXX::Thunk<M, &M::onGetSufficientMoneyPack>},
        {"onShowPromoNotifications", &OVXX::Thunk<M, &M::onShowPromoNotifications>},
        {"onAddVirtualMoneyFromGift", &OVXX::Thunk<M, &M::onAddVirtualMoneyFromGift>},
        {"onRegisterGiftGivenListener", &OVXX::Thunk<M, &M::onRegisterGiftGivenListener>},
        {"onRestoreContentFromHistory", &OVXX::Thunk<M, &M::onRestoreContentFromHistory>},
        {"onAttemptToDownloadDistantXml", &OVXX::Thunk<M, &M::onAttemptToDownloadDistantXml>},
        {"onComputePackBuyableWithMoney", &OVXX::Thunk<M, &M::onComputePackBuyableWithMoney>},
        {"onRegisterBasketBoughtListener", &OVXX::Thunk<M, &M::onRegisterBasketBoughtListener>},
        {"onRegisterProductBoughtListener", &OVXX::Thunk<M, &M::onRegisterProductBoughtListener>},
        {"onRegisterContentRestoredListener", &OVXX::Thunk<M, &M::onRegisterContentRestoredListener>},
        {"onUnregisterProductBoughtListener", &OVXX::Thunk<M, &M::onUnregisterProductBoughtListener>},
        {"onSetHandlerToCallToSaveEnvironment", &OVXX::Thunk<M, &M::onSetHandlerToCallToSaveEnvironment>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* InAppManagerAI::GetVariables() {
    using namespace model_helpers;
    // htProductIdByShopId, htShopIdByProductId and htNotificationDisplayNb
    // are declared and never used.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"xPromos", kXml},
                                                              {"bWaitSave", kBoolean},
                                                              {"tPromoPack", kTable},
                                                              {"xHUDConfig", kXml},
                                                              {"bInitialized", kBoolean},
                                                              {"htPackOnSale", kHashtable},
                                                              {"htPageSolded", kHashtable},
                                                              {"sCurrentGift", kString},
                                                              {"sGameVersion", kString},
                                                              {"bUseRealMoney", kBoolean},
                                                              {"tBasketOfPack", kTable},
                                                              {"tPacksContent", kTable},
                                                              {"xEcoModelName", kXml},
                                                              {"xPackContents", kXml},
                                                              {"bHistoryEnable", kBoolean},
                                                              {"tPackPriceData", kTable},
                                                              {"htPackIdByShopId", kHashtable},
                                                              {"htShopIdByPackId", kHashtable},
                                                              {"sCurrentGiftType", kString},
                                                              {"tHUDPageExploder", kTable},
                                                              {"nNumberOfPassives", kNumber},
                                                              {"sCurrentPackToBuy", kString},
                                                              {"tLastGetterResult", kTable},
                                                              {"tVirtualMoneyPack", kTable},
                                                              {"xEcoModelSettings", kXml},
                                                              {"bIsPurchasedBasket", kBoolean},
                                                              {"tNotificationStack", kTable},
                                                              {"htProductIdByShopId", kHashtable},
                                                              {"htShopIdByProductId", kHashtable},
                                                              {"tGiftGivenListeners", kTable},
                                                              {"xMarketSpecSettings", kXml},
                                                              {"htOSTypeNameByOsType", kHashtable},
                                                              {"htVirtualMoneyByName", kHashtable},
                                                              {"nNumberOfConsumables", kNumber},
                                                              {"bSetActionOnlyGreater", kBoolean},
                                                              {"tPendingStoreRequests", kTable},
                                                              {"bLastTransactionSucess", kBoolean},
                                                              {"htPackSoldedOrPromoted", kHashtable},
                                                              {"tBasketBoughtListeners", kTable},
                                                              {"htNotificationDisplayNb", kHashtable},
                                                              {"tProductBoughtListeners", kTable},
                                                              {"bWaitingForTransationEnd", kBoolean},
                                                              {"htPackPriceIndexByPackId", kHashtable},
                                                              {"tContentRestoredListeners", kTable},
                                                              {"htPackContentIndexByPackId", kHashtable},
                                                              {"nCurrentProductPeltoShopId", kNumber},
                                                              {"htHUDConfigPackIdsByItemName", kHashtable},
                                                              {"htPackBuyableWithMoneyResult", kHashtable},
                                                              {"htDictionaryNameByCategoryName", kHashtable},
                                                              {"tHandlerToCallToSaveEnvironment", kTable},
                                                              {"tPeltoShopItemWaitingToBeUnlocked", kTable},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(InAppManagerAI)

// [SECTION] Helpers

namespace {

constexpr const char* kModelName = "InAppManagerAI";
constexpr const char* kRealMoney = "RealMoney";

// The texts joined as the scripts' ".." does (numbers "%g", nil dropped).
template <class... Parts>
AIVariable Join(const Parts&... parts) {
    AIVariable text = S("");
    ((text = AIVariable::Concat(text, parts)), ...);
    return text;
}

// ht[key] = value: replaced when there, else added.
void Put(const AIVariable& map, const AIVariable& key, const AIVariable& value) {
    if (hashtable.contains(map, key).IsTrue()) {
        hashtable.set(map, key, value);
    } else {
        hashtable.add(map, key, value);
    }
}

AIVariable At(const AIVariable& list, float index) {
    return table.getAt(list, N(index));
}

float Size(const AIVariable& list) {
    return table.getSize(list).ToNumber();
}

bool IsFiniteNumber(const AIVariable& value) {
    return value.type == AIVariable::kTypeNumber && std::isfinite(value.GetNumber());
}

// A finite number not below 0: a sound amount, price or stored balance.
bool IsAmount(const AIVariable& value) {
    return IsFiniteNumber(value) && value.GetNumber() >= 0.0f;
}

bool IsExactlyTrue(const AIVariable& value) {
    return value.type == AIVariable::kTypeBoolean && value.GetBoolean();
}

// The attribute's value, nil when the element or the attribute is missing.
AIVariable Attribute(const AIVariable& element, const char* name) {
    const AIVariable attribute = xml.getElementAttributeWithName(element, S(name));
    return attribute.type == AIVariable::kTypeNil ? attribute : xml.getAttributeValue(attribute);
}

// string.toNumber of the text; nil for a text that is no finite number.
AIVariable FiniteNumberOf(const AIVariable& text) {
    const AIVariable number = string.toNumber(text);
    return IsFiniteNumber(number) ? number : OVXX::kNil;
}

AIVariable StoredBool(const AIVariable& dictionary, const AIVariable& key) {
    return dictionary.type == AIVariable::kTypeNil ? OVXX::kNil : peltoSave::getStoredBool(dictionary, key);
}

AIVariable StoredNumber(const AIVariable& dictionary, const AIVariable& key) {
    return dictionary.type == AIVariable::kTypeNil ? OVXX::kNil : peltoSave::getStoredNumber(dictionary, key);
}

// Each element of that name under parent, in document order.
template <class Body>
void ForEachChild(const AIVariable& parent, const char* name, const Body& body) {
    if (parent.type == AIVariable::kTypeNil) {
        return;
    }
    for (AIVariable child = xml.getElementFirstChildWithName(parent, S(name)); child.type != AIVariable::kTypeNil;
         child = xml.getElementNextSiblingWithName(child, S(name))) {
        body(child);
    }
}

}  // namespace

AIVariable InAppManagerAI::Var(const char* name) {
    return GetVariable(S(name));
}

void InAppManagerAI::Set(const char* name, const AIVariable& value) {
    SetVariable(S(name), value);
}

// [SECTION] States

// The transaction states rest until the purchases fill them.
int InAppManagerAI::idle_onEnter() {
    return 0;
}
int InAppManagerAI::idle_onLoop() {
    return 0;
}
int InAppManagerAI::idle_onLeave() {
    return 0;
}
int InAppManagerAI::buying_onEnter() {
    return 0;
}
int InAppManagerAI::buying_onLoop() {
    return 0;
}
int InAppManagerAI::buying_onLeave() {
    return 0;
}
int InAppManagerAI::saveGift_onEnter() {
    return 0;
}
int InAppManagerAI::saveGift_onLoop() {
    return 0;
}
int InAppManagerAI::saveGift_onLeave() {
    return 0;
}
int InAppManagerAI::saveBuying_onEnter() {
    return 0;
}
int InAppManagerAI::saveBuying_onLoop() {
    return 0;
}
int InAppManagerAI::saveBuying_onLeave() {
    return 0;
}
int InAppManagerAI::restoreContent_onEnter() {
    return 0;
}
int InAppManagerAI::restoreContent_onLoop() {
    return 0;
}
int InAppManagerAI::restoreContent_onLeave() {
    return 0;
}

// [SECTION] Start-up

int InAppManagerAI::onInit(int, const AIVariable*) {
    OVXX::log.message(S("[SHOP RESET] InAppManagerAI.onInit ()"));
    const AIVariable firstUser = application.getUserAt(N(0));
    const AIVariable type =
        peltoSave::getSessionString(peltoSave::getSessionDictionary(S("Version")), S("sEcoModelType"));
    if (type.type == AIVariable::kTypeNil || string.lower(type) == "complete") {
        return 0;
    }
    loadOSTypeNames();
    if (!loadEcoModelSettings(type)) {
        OVXX::log.message(S("[SHOP RESET] InAppManagerAI.onInit () : loadEcoModelSettings() failed."));
        return 0;
    }
    if (!loadPackDescription(S("PackDescription"))) {
        OVXX::log.message(S("[SHOP RESET] InAppManagerAI.onInit () : loadPackDescription() failed."));
        return 0;
    }
    if (Var("bUseRealMoney").IsTrue()) {
        const AIVariable name = getEcoModelName();
        if (name.type == AIVariable::kTypeNil) {
            OVXX::log.message(S("[SHOP RESET] InAppManagerAI.onInit () : getEcoModelName() failed."));
            return 0;
        }
        if (!loadMarketSpecSettings(name)) {
            OVXX::log.message(S("[SHOP RESET] InAppManagerAI.onInit () : loadMarketSpecSettings() failed."));
            return 0;
        }
        PeltoShop::InitShop(S(kModelName), S("onProductBought"), S("xMarketSpecSettings"));
    }
    Set("bInitialized", B(true));
    user.sendEvent(firstUser, S("StartMenuAI"), S("onRegisterListenerSaveHasBeenInit"), S(kModelName),
                   S("onAttemptToDownloadDistantXml"));
    user.sendEvent(firstUser, S("StartMenuAI"), S("onRegisterListenerSaveHasBeenInit"), S(kModelName),
                   S("onRestoreContentFromHistory"));
    return 0;
}

int InAppManagerAI::onEnterFrame(int, const AIVariable*) {
    PeltoShop::OnEnterFrame();
    return 0;
}

int InAppManagerAI::onSetGameVersion(int argumentCount, const AIVariable* arguments) {
    Set("sGameVersion", model_helpers::Arg(argumentCount, arguments, 0));
    return 0;
}

int InAppManagerAI::onAttemptToDownloadDistantXml(int, const AIVariable*) {
    OVXX::log.message(S("[XML DISTANT] onAttemptToDownloadDistantXml()"));
    PeltoShop::onSaveHasBeenInitialized();
    return 0;
}

// [SECTION] Catalogue loading

void InAppManagerAI::loadOSTypeNames() {
    const AIVariable names = Var("htOSTypeNameByOsType");
    hashtable.empty(names);
    hashtable.add(names, S("1"), S("Windows"));
    hashtable.add(names, S("7"), S("IOS"));
    hashtable.add(names, S("10"), S("Android"));
    hashtable.add(names, S("Others"), S("Others"));
}

AIVariable InAppManagerAI::getEcoModelName() {
    if (!xml.createFromResource(Var("xEcoModelName"), S("EcoModelXMLNames")).IsTrue()) {
        OVXX::log.warning(S("[PeltoShop] Could not load EcoModelXMLNames xml"));
        return OVXX::kNil;
    }
    const AIVariable names = Var("htOSTypeNameByOsType");
    AIVariable platform = hashtable.get(names, Join(OVXX::system.getOSType()));
    if (platform.type == AIVariable::kTypeNil) {
        platform = hashtable.get(names, S("Others"));
    }
    const AIVariable root = xml.getRootElement(Var("xEcoModelName"));
    const AIVariable entry =
        root.type == AIVariable::kTypeNil ? OVXX::kNil : xml.getElementFirstChildWithName(root, platform);
    if (entry.type == AIVariable::kTypeNil) {
        OVXX::log.warning(Join(S("[PeltoShop] No xml name defined for platform "), platform));
        return OVXX::kNil;
    }
    return Attribute(entry, "XMLName");
}

bool InAppManagerAI::loadMarketSpecSettings(const AIVariable& sName) {
    if (xml.createFromResource(Var("xMarketSpecSettings"), sName).IsTrue()) {
        return true;
    }
    OVXX::log.message(
        Join(S("[PeltoShop] loadMarketSpecSettings: Could not load Market Specialized Settings "), sName, S(".")));
    return false;
}

AIVariable InAppManagerAI::downloadedRoot(const char* variable, float kind, const AIVariable& sLoadFailure,
                                          const AIVariable& sRootFailure) {
    if (!PeltoShop::GetDownloadedXml(S(kModelName), S(variable), N(kind), Var("sGameVersion")).IsTrue()) {
        OVXX::log.warning(sLoadFailure);
        return OVXX::kNil;
    }
    const AIVariable root = xml.getRootElement(Var(variable));
    if (root.type == AIVariable::kTypeNil) {
        OVXX::log.warning(sRootFailure);
    }
    return root;
}

bool InAppManagerAI::loadEcoModelSettings(const AIVariable& sType) {
    OVXX::log.message(S("[SHOP RESET] InAppManagerAI.loadEcoModelSettings()"));
    const AIVariable root = downloadedRoot(
        "xEcoModelSettings", kXmlEcoModel,
        Join(S("[PeltoShop] loadEcoModelSettings: Could not load Economic Model Settings "), sType, S(".")),
        Join(S("[PeltoShop] loadEcoModelSettings: Economic Model Settings "), sType, S(": root element nil.")));
    if (root.type == AIVariable::kTypeNil) {
        return false;
    }
    const AIVariable dictionaries = Var("htDictionaryNameByCategoryName");
    const AIVariable history = xml.getElementFirstChildWithName(root, S("History"));
    if (history.type == AIVariable::kTypeNil) {
        OVXX::log.warning(Join(S("[PeltoShop] loadEcoModelSettings: Economic Model Settings "), sType,
                               S(": no history defined (<History>). History will be disabled.")));
        Set("bHistoryEnable", B(false));
    } else {
        Put(dictionaries, S("History"), Attribute(history, "DictionaryName"));
    }

    const AIVariable moneys = Var("htVirtualMoneyByName");
    ForEachChild(
        xml.getElementFirstChildWithName(root, S("VirtualMoneyList")), "VirtualMoney", [&](const AIVariable& money) {
            const AIVariable name = Attribute(money, "Name");
            const AIVariable dictionary = Attribute(money, "DictionaryName");
            OVXX::log.message(Join(S("[SHOP RESET] InAppManagerAI.loadEcoModelSettings() : adding a virtual money : "),
                                   name, S(" to the dictionary "), dictionary));
            if (hashtable.contains(moneys, name).IsTrue()) {
                OVXX::log.message(Join(S("[SHOP RESET] InAppManagerAI.loadEcoModelSettings() : the virtual money : "),
                                       name, S(" has already been added!!!")));
                return;
            }
            Put(moneys, name, N(0));
            Put(dictionaries, name, dictionary);
        });

    Set("bUseRealMoney", B(false));
    float consumables = 0.0f;
    float passives = 0.0f;
    const AIVariable packByShopId = Var("htPackIdByShopId");
    const AIVariable shopIdByPack = Var("htShopIdByPackId");
    const AIVariable priceIndex = Var("htPackPriceIndexByPackId");
    const AIVariable prices = Var("tPackPriceData");
    const AIVariable storePacks = Var("tVirtualMoneyPack");
    const AIVariable items = xml.getElementFirstChildWithName(root, S("PeltoShopItems"));
    bool sound = true;
    for (AIVariable item = items.type == AIVariable::kTypeNil
                               ? OVXX::kNil
                               : xml.getElementFirstChildWithName(items, S("PeltoShopItem"));
         item.type != AIVariable::kTypeNil; item = xml.getElementNextSiblingWithName(item, S("PeltoShopItem"))) {
        const AIVariable packId = Attribute(item, "PackId");
        const AIVariable money = Attribute(item, "MoneyUsed");
        // NaN and the infinities count as no number: keyed "".
        const AIVariable shopId = FiniteNumberOf(Attribute(item, "PeltoShopId"));
        const AIVariable idText = Join(shopId);
        if (hashtable.contains(packByShopId, idText).IsTrue()) {
            OVXX::log.warning(Join(S("[PeltoShop] loadEcoModelSettings: Pack "), packId,
                                   S(": there already a pelto shop item with id "), idText, S(".")));
            sound = false;
            break;
        }
        AIVariable price = OVXX::kNil;
        if (money == kRealMoney) {
            Set("bUseRealMoney", B(true));
            table.add(storePacks, packId);
        } else if (!hashtable.contains(moneys, money).IsTrue()) {
            OVXX::log.warning(
                Join(S("[PeltoShop] loadEcoModelSettings: Pack "), packId, S(" used undefined money "), money, S(".")));
            sound = false;
            break;
        } else {
            const AIVariable cost = Attribute(item, "Cost");
            price = string.toNumber(cost);
            // A price that is not a sound amount would read as 0: a free pack.
            if (!IsAmount(price)) {
                OVXX::log.warning(Join(S("[PeltoShop] loadEcoModelSettings: Pack "), packId, S(": invalid cost "), cost,
                                       S(". The pack is left out.")));
                continue;
            }
        }
        Put(packByShopId, idText, packId);
        Put(shopIdByPack, packId, shopId);
        Put(priceIndex, packId, N(Size(prices)));
        table.add(prices, money);
        table.add(prices, price);
        if (string.contains(packId, S("Pack_Consumable")).IsTrue()) {
            consumables += 1.0f;
        } else if (string.contains(packId, S("Pack_Passive")).IsTrue()) {
            passives += 1.0f;
        }
    }
    if (!sound) {
        return false;
    }
    if (!loadPromotions()) {
        return true;
    }
    Set("nNumberOfConsumables", N(consumables / 3.0f));
    Set("nNumberOfPassives", N(passives / 3.0f));
    return true;
}

bool InAppManagerAI::loadPackDescription(const AIVariable& sName) {
    OVXX::log.message(S("[SHOP RESET] InAppManagerAI.loadPackDescription ()"));
    const AIVariable root =
        downloadedRoot("xPackContents", kXmlPackDescription,
                       Join(S("[PeltoShop] loadPackDescription: Could not load Pack Descritions "), sName, S(".")),
                       Join(S("[PeltoShop] loadEcoModelSettings: Pack Descritions "), sName, S(": root element nil.")));
    if (root.type == AIVariable::kTypeNil) {
        return false;
    }
    Put(Var("htDictionaryNameByCategoryName"), S("GameplayItems"), Attribute(root, "DictionaryName"));

    const AIVariable shopIdByPack = Var("htShopIdByPackId");
    const AIVariable contentIndex = Var("htPackContentIndexByPackId");
    const AIVariable contents = Var("tPacksContent");
    ForEachChild(root, "Pack", [&](const AIVariable& pack) {
        const AIVariable packId = Attribute(pack, "PackId");
        if (hashtable.get(shopIdByPack, packId).type == AIVariable::kTypeNil) {
            OVXX::log.warning(Join(S("[PeltoShop] loadPackDescription: Pack "), packId,
                                   S(" does not exist in the pelto shop layer. Please defined it in the Economic "
                                     "Model Settings XML.")));
            return;
        }
        const AIVariable storeHistory = Attribute(pack, "StoreHistory");
        const bool flag = storeHistory.type == AIVariable::kTypeNil || !(string.lower(storeHistory) == "false");
        const float base = Size(contents);
        table.add(contents, B(flag));
        for (int i = 0; i < 4; ++i) {
            table.add(contents, N(0));
        }
        PackContentCounts counts;
        if (!loadPackContent(pack, &counts)) {
            // Never bought, never applied in part: the pack keeps no entry.
            while (Size(contents) > base) {
                table.removeLast(contents);
            }
            hashtable.remove(contentIndex, packId);
            OVXX::log.warning(Join(S("[PeltoShop] loadPackDescription: Pack "), packId,
                                   S(": a content amount is invalid or a money undefined. The pack has no content.")));
            return;
        }
        table.setAt(contents, N(base + 1.0f), N(counts.items));
        table.setAt(contents, N(base + 2.0f), N(counts.subPacks));
        table.setAt(contents, N(base + 3.0f), N(counts.dependencies));
        table.setAt(contents, N(base + 4.0f), N(counts.dependencyStart));
        Put(contentIndex, packId, N(base));
    });
    applyTwoForOneOffers();
    return true;
}

bool InAppManagerAI::loadPackContent(const AIVariable& xPack, PackContentCounts* counts) {
    const AIVariable contents = Var("tPacksContent");
    const AIVariable subPacks = Var("tHUDPageExploder");
    table.empty(subPacks);
    bool sound = true;
    const AIVariable content = xml.getElementFirstChildWithName(xPack, S("Content"));
    ForEachChild(content, "GameplayItem", [&](const AIVariable& item) {
        sound = sound && addGameplayItemToPackContent(item);
        counts->items += 1.0f;
    });
    ForEachChild(content, "Pack", [&](const AIVariable& pack) {
        table.add(subPacks, Attribute(pack, "PackId"));
        counts->subPacks += 1.0f;
    });
    ForEachChild(xml.getElementFirstChildWithName(xPack, S("VirtualMoneys")), "VirtualMoney",
                 [&](const AIVariable& money) {
                     sound = sound && addVirtualMoneyToPackContent(money);
                     counts->items += 1.0f;
                 });
    if (!sound) {
        return false;
    }
    const float subPackCount = Size(subPacks);
    for (float j = 0.0f; j < subPackCount; j += 1.0f) {
        table.add(contents, At(subPacks, j));
    }
    table.empty(subPacks);
    counts->dependencyStart = Size(contents);
    const AIVariable dependencies = xml.getElementFirstChildWithName(xPack, S("Dependencies"));
    ForEachChild(dependencies, "Pack", [&](const AIVariable& pack) {
        addDependencyToPackContent(pack, S("Pack"));
        counts->dependencies += 1.0f;
    });
    ForEachChild(dependencies, "UserSettings", [&](const AIVariable& setting) {
        addDependencyToPackContent(setting, S("UserSettings"));
        counts->dependencies += 1.0f;
    });
    return true;
}

bool InAppManagerAI::addGameplayItemToPackContent(const AIVariable& xItem) {
    AIVariable action = S("unlock");
    AIVariable value = OVXX::kNil;
    const AIVariable quantity = Attribute(xItem, "Qty");
    const AIVariable setValue = Attribute(xItem, "Value");
    if (quantity.type != AIVariable::kTypeNil) {
        action = S("add");
        value = string.toNumber(quantity);
    } else if (setValue.type != AIVariable::kTypeNil) {
        action = S("set");
        value = string.toNumber(setValue);
    }
    if (!(action == "unlock") && !IsAmount(value)) {
        return false;
    }
    const AIVariable contents = Var("tPacksContent");
    table.add(contents, Attribute(xItem, "ItemId"));
    table.add(contents, action);
    table.add(contents, value);
    return true;
}

bool InAppManagerAI::addVirtualMoneyToPackContent(const AIVariable& xMoney) {
    const AIVariable name = Attribute(xMoney, "Name");
    AIVariable value = N(0);
    const AIVariable amount = Attribute(xMoney, "AddMoney");
    if (amount.type != AIVariable::kTypeNil) {
        value = string.toNumber(amount);
    }
    if (!IsAmount(value) || !hashtable.contains(Var("htVirtualMoneyByName"), name).IsTrue()) {
        return false;
    }
    const AIVariable contents = Var("tPacksContent");
    table.add(contents, name);
    table.add(contents, S("moneyadd"));
    table.add(contents, value);
    return true;
}

bool InAppManagerAI::addDependencyToPackContent(const AIVariable& xDependency, const AIVariable& sKind) {
    const AIVariable id = Attribute(xDependency, sKind == "Pack" ? "PackId" : "Name");
    const AIVariable contents = Var("tPacksContent");
    table.add(contents, sKind);
    table.add(contents, id);
    return true;
}

bool InAppManagerAI::loadPromotions() {
    return true;
}

void InAppManagerAI::applyTwoForOneOffers() {}

// [SECTION] Saved economy state

AIVariable InAppManagerAI::getCategoryDictionary(const AIVariable& sCategory) {
    const AIVariable name = hashtable.get(Var("htDictionaryNameByCategoryName"), sCategory);
    return name.type == AIVariable::kTypeNil ? OVXX::kNil : peltoSave::getStoredDictionary(name);
}

AIVariable InAppManagerAI::getStoredMoney(const AIVariable& sMoneyName) {
    const AIVariable dictionary = getCategoryDictionary(sMoneyName);
    const AIVariable balance = StoredNumber(dictionary, sMoneyName);
    if (IsAmount(balance)) {
        return balance;
    }
    if (balance.type != AIVariable::kTypeNil) {
        OVXX::log.warning(Join(S("[PeltoShop] Virtual money "), sMoneyName, S(": invalid stored balance "), balance,
                               S(", reset to 0.")));
    }
    if (dictionary.type != AIVariable::kTypeNil) {
        peltoSave::setStoredNumber(dictionary, sMoneyName, N(0));
    }
    return N(0);
}

AIVariable InAppManagerAI::isPackInHistory(const AIVariable& sPackId) {
    return StoredBool(getCategoryDictionary(S("History")), sPackId);
}

void InAppManagerAI::addPackToHistory(const AIVariable& sPackId) {
    const AIVariable history = getCategoryDictionary(S("History"));
    if (history.type != AIVariable::kTypeNil) {
        peltoSave::setStoredBool(history, sPackId, B(true));
    }
}

// [SECTION] Pack checks

AIResults<2> InAppManagerAI::computePackPrice(const AIVariable& sPackId) {
    AIResults<2> price{};
    const AIVariable index = hashtable.get(Var("htPackPriceIndexByPackId"), sPackId);
    if (index.type == AIVariable::kTypeNil) {
        return price;
    }
    const AIVariable prices = Var("tPackPriceData");
    const AIVariable money = At(prices, index.ToNumber());
    const AIVariable amount = At(prices, index.ToNumber() + 1.0f);
    if (money == kRealMoney) {
        price[0] = PeltoShop::getItemPriceWithRealMoney(hashtable.get(Var("htShopIdByPackId"), sPackId))[0];
        price[1] = N(-1);
        return price;
    }
    price[0] = Join(amount, money);
    price[1] = amount;
    return price;
}

AIResults<2> InAppManagerAI::checkPackBuyable(const AIVariable& sPackId) {
    AIResults<2> result{};
    const AIVariable priceIndex = Var("htPackPriceIndexByPackId");
    const AIVariable priceAt = hashtable.get(priceIndex, sPackId);
    if (priceAt.type == AIVariable::kTypeNil) {
        result[0] = N(kBuyableResult_Not_Exist);
        return result;
    }
    const AIVariable baseAt = hashtable.get(Var("htPackContentIndexByPackId"), sPackId);
    if (baseAt.type == AIVariable::kTypeNil) {
        hashtable.remove(priceIndex, sPackId);
        result[0] = N(kBuyableResult_Not_Exist);
        return result;
    }
    const AIVariable contents = Var("tPacksContent");
    const float b = baseAt.ToNumber();
    const AIVariable storeHistory = At(contents, b);
    const float itemCount = At(contents, b + 1.0f).ToNumber();
    const float subPackCount = At(contents, b + 2.0f).ToNumber();
    const float dependencyCount = At(contents, b + 3.0f).ToNumber();
    const float dependencyStart = At(contents, b + 4.0f).ToNumber();
    const AIVariable history = getCategoryDictionary(S("History"));
    const AIVariable items = getCategoryDictionary(S("GameplayItems"));

    if (storeHistory.IsTrue() && IsExactlyTrue(isPackInHistory(sPackId))) {
        result[0] = N(kBuyableResult_Already_Bought);
        return result;
    }

    bool packOk = true;
    bool settingsOk = true;
    AIVariable last = OVXX::kNil;
    for (float j = 0.0f; j < dependencyCount && settingsOk && packOk; j += 1.0f) {
        const AIVariable kind = At(contents, dependencyStart + 2.0f * j);
        const AIVariable id = At(contents, dependencyStart + 2.0f * j + 1.0f);
        if (kind == "Pack") {
            packOk = StoredBool(history, id).IsTrue();
            last = id;
        } else if (kind == "UserSettings") {
            settingsOk = StoredBool(items, id).IsTrue();
            last = id;
        }
    }
    if (!packOk) {
        result[0] = N(kBuyableResult_Pack_Dependent);
        result[1] = last;
        return result;
    }
    if (!settingsOk) {
        result[0] = N(kBuyableResult_Gameplay_Locked);
        result[1] = last;
        return result;
    }

    bool somethingNew = false;
    for (float k = 0.0f; k < itemCount && !somethingNew; k += 1.0f) {
        const float at = b + 5.0f + 3.0f * k;
        const AIVariable name = At(contents, at);
        const AIVariable action = At(contents, at + 1.0f);
        if (action == "add" || action == "moneyadd") {
            somethingNew = true;
        } else if (action == "unlock") {
            somethingNew = !IsExactlyTrue(StoredBool(items, name));
        } else if (action == "set") {
            const AIVariable stored = StoredNumber(items, name);
            if (stored.type != AIVariable::kTypeNil) {
                somethingNew = At(contents, at + 2.0f) > stored;
            }
        }
    }
    const float subPackStart = b + 5.0f + 3.0f * itemCount;
    for (float j = 0.0f; j < subPackCount && !somethingNew; j += 1.0f) {
        somethingNew = !IsExactlyTrue(StoredBool(history, At(contents, subPackStart + j)));
    }
    if (!somethingNew) {
        result[0] = N(kBuyableResult_All_Item_Possessed);
        return result;
    }

    const AIVariable prices = Var("tPackPriceData");
    const AIVariable money = At(prices, priceAt.ToNumber());
    const AIVariable amount = At(prices, priceAt.ToNumber() + 1.0f);
    if (!(money == kRealMoney) && amount > getStoredMoney(money)) {
        result[0] = N(kBuyableResult_Not_Enough_Money);
        result[1] = money;
        return result;
    }
    result[0] = N(kBuyableResult_OK);
    return result;
}

AIVariable InAppManagerAI::findSufficientMoneyPack(const AIVariable& nMissing, const AIVariable& sMoneyName) {
    const AIVariable storePacks = Var("tVirtualMoneyPack");
    if (table.isEmpty(storePacks).IsTrue()) {
        OVXX::log.message(S("[InAppManagerAI] No money pack found"));
        return OVXX::kNil;
    }
    const AIVariable contentIndex = Var("htPackContentIndexByPackId");
    const AIVariable contents = Var("tPacksContent");
    AIVariable best = OVXX::kNil;
    AIVariable bestAmount = OVXX::kNil;
    AIVariable largest = S("");
    AIVariable largestAmount = N(0);
    const float count = Size(storePacks);
    for (float i = 0.0f; i < count; i += 1.0f) {
        const AIVariable pack = At(storePacks, i);
        const AIVariable baseAt = hashtable.get(contentIndex, pack);
        // A pack without content items has no money to read.
        if (baseAt.type == AIVariable::kTypeNil || !(At(contents, baseAt.ToNumber() + 1.0f) >= N(1))) {
            continue;
        }
        const float b = baseAt.ToNumber();
        const AIVariable name = At(contents, b + 5.0f);
        const AIVariable amount = At(contents, b + 7.0f);
        if (string.compare(name, sMoneyName) == 0.0f && amount >= nMissing &&
            (bestAmount.type == AIVariable::kTypeNil || amount < bestAmount)) {
            best = pack;
            bestAmount = amount;
        }
        if (amount > largestAmount) {
            largest = pack;
            largestAmount = amount;
        }
    }
    return best.type != AIVariable::kTypeNil ? best : largest;
}

// [SECTION] Query handlers

int InAppManagerAI::onGetPackPrice(int argumentCount, const AIVariable* arguments) {
    const AIVariable answer = Var("tLastGetterResult");
    table.empty(answer);
    const AIResults<2> price = computePackPrice(model_helpers::Arg(argumentCount, arguments, 0));
    table.add(answer, price[0]);
    table.add(answer, price[1]);
    return 0;
}

int InAppManagerAI::onIsPackBuyable(int argumentCount, const AIVariable* arguments) {
    const AIVariable answer = Var("tLastGetterResult");
    table.empty(answer);
    const AIResults<2> result = checkPackBuyable(model_helpers::Arg(argumentCount, arguments, 0));
    table.add(answer, result[0]);
    table.add(answer, result[1]);
    return 0;
}

int InAppManagerAI::onComputePackBuyableWithMoney(int argumentCount, const AIVariable* arguments) {
    const AIVariable moneyName = model_helpers::Arg(argumentCount, arguments, 0);
    const AIVariable found = Var("htPackBuyableWithMoneyResult");
    if (model_helpers::Arg(argumentCount, arguments, 1).IsTrue()) {
        hashtable.empty(found);
    }
    const bool excludeShort = model_helpers::Arg(argumentCount, arguments, 2).IsTrue();
    const AIVariable priceIndex = Var("htPackPriceIndexByPackId");
    const AIVariable prices = Var("tPackPriceData");
    float i = 0.0f;
    while (i < hashtable.getSize(priceIndex).ToNumber()) {
        const AIVariable pack = hashtable.getKeyAt(priceIndex, N(i));
        const float at = hashtable.getAt(priceIndex, N(i)).ToNumber();
        const AIVariable money = At(prices, at);
        const AIVariable amount = At(prices, at + 1.0f);
        const float sizeBefore = hashtable.getSize(priceIndex).ToNumber();
        if (money == moneyName) {
            const AIVariable code = checkPackBuyable(pack)[0];
            if (code == kBuyableResult_OK || (code == kBuyableResult_Not_Enough_Money && !excludeShort)) {
                hashtable.add(found, pack, amount);
            }
        }
        // A pack the check removed from the index leaves the next at i.
        if (hashtable.getSize(priceIndex).ToNumber() == sizeBefore) {
            i += 1.0f;
        }
    }
    return 0;
}

int InAppManagerAI::onGetPackItemInfo(int argumentCount, const AIVariable* arguments) {
    const AIVariable answer = Var("tLastGetterResult");
    table.empty(answer);
    const AIVariable baseAt =
        hashtable.get(Var("htPackContentIndexByPackId"), model_helpers::Arg(argumentCount, arguments, 0));
    const AIVariable itemIndex = model_helpers::Arg(argumentCount, arguments, 1);
    const AIVariable contents = Var("tPacksContent");
    const float index = itemIndex.ToNumber();
    // Only a whole index inside the count names an item.
    if (baseAt.type == AIVariable::kTypeNil || !(index >= 0.0f) || index != std::floor(index) ||
        !(index < At(contents, baseAt.ToNumber() + 1.0f).ToNumber())) {
        table.add(answer, OVXX::kNil);
        return 0;
    }
    const float at = baseAt.ToNumber() + 5.0f + 3.0f * index;
    table.add(answer, At(contents, at));
    table.add(answer, At(contents, at + 1.0f));
    table.add(answer, At(contents, at + 2.0f));
    return 0;
}

int InAppManagerAI::onGetPackItemCount(int argumentCount, const AIVariable* arguments) {
    const AIVariable answer = Var("tLastGetterResult");
    table.empty(answer);
    const AIVariable baseAt =
        hashtable.get(Var("htPackContentIndexByPackId"), model_helpers::Arg(argumentCount, arguments, 0));
    table.add(answer,
              baseAt.type == AIVariable::kTypeNil ? OVXX::kNil : At(Var("tPacksContent"), baseAt.ToNumber() + 1.0f));
    return 0;
}

int InAppManagerAI::onGetRemainingMoney(int argumentCount, const AIVariable* arguments) {
    const AIVariable answer = Var("tLastGetterResult");
    table.empty(answer);
    table.add(answer, getStoredMoney(model_helpers::Arg(argumentCount, arguments, 0)));
    return 0;
}

int InAppManagerAI::onLogRemainingMoney(int argumentCount, const AIVariable* arguments) {
    const AIVariable moneyName = model_helpers::Arg(argumentCount, arguments, 0);
    OVXX::log.message(Join(S("[PeltoShop] Virtual money "), moneyName, S(" remaining: "), getStoredMoney(moneyName)));
    return 0;
}

int InAppManagerAI::onSpendVirtualMoney(int argumentCount, const AIVariable* arguments) {
    const AIVariable moneyName = model_helpers::Arg(argumentCount, arguments, 0);
    const AIVariable amountArgument = model_helpers::Arg(argumentCount, arguments, 1);
    const AIVariable amount = amountArgument.IsNumeric() ? N(amountArgument.ToNumber()) : OVXX::kNil;
    const AIVariable balance = getStoredMoney(moneyName);
    // Never below 0, never a credit.
    if (!IsAmount(amount) || amount > balance) {
        OVXX::log.warning(Join(S("[PeltoShop] onSpendVirtualMoney: cannot spend "), amountArgument, S(" "), moneyName,
                               S(" of a balance of "), balance, S(".")));
        return 0;
    }
    const AIVariable dictionary = getCategoryDictionary(moneyName);
    if (dictionary.type != AIVariable::kTypeNil) {
        peltoSave::setStoredNumber(dictionary, moneyName, balance - amount);
    }
    return 0;
}

int InAppManagerAI::onGetSufficientMoneyPack(int argumentCount, const AIVariable* arguments) {
    const AIVariable answer = Var("tLastGetterResult");
    table.empty(answer);
    const AIVariable price = model_helpers::Arg(argumentCount, arguments, 0);
    const AIVariable moneyName = model_helpers::Arg(argumentCount, arguments, 1);
    table.add(answer, findSufficientMoneyPack(price - getStoredMoney(moneyName), moneyName));
    return 0;
}

int InAppManagerAI::onGetPacksDependantOn(int argumentCount, const AIVariable* arguments) {
    const AIVariable answer = Var("tLastGetterResult");
    table.empty(answer);
    const AIVariable packId = model_helpers::Arg(argumentCount, arguments, 0);
    const AIVariable contentIndex = Var("htPackContentIndexByPackId");
    const AIVariable contents = Var("tPacksContent");
    const float count = hashtable.getSize(contentIndex).ToNumber();
    for (float i = 0.0f; i < count; i += 1.0f) {
        const float b = hashtable.getAt(contentIndex, N(i)).ToNumber();
        const float dependencyCount = At(contents, b + 3.0f).ToNumber();
        const float dependencyStart = At(contents, b + 4.0f).ToNumber();
        for (float j = 0.0f; j < dependencyCount; j += 1.0f) {
            if (At(contents, dependencyStart + 2.0f * j) == "Pack" &&
                At(contents, dependencyStart + 2.0f * j + 1.0f) == packId) {
                table.add(answer, hashtable.getKeyAt(contentIndex, N(i)));
                break;
            }
        }
    }
    return 0;
}

// [SECTION] Promotions, purchases, gifts

int InAppManagerAI::onShowPromoNotifications(int, const AIVariable*) {
    return 0;
}
int InAppManagerAI::onNotificationCallback(int, const AIVariable*) {
    return 0;
}
int InAppManagerAI::onBuyPack(int, const AIVariable*) {
    return 0;
}
int InAppManagerAI::onBuyBasket(int, const AIVariable*) {
    return 0;
}
int InAppManagerAI::onProductBought(int, const AIVariable*) {
    return 0;
}
int InAppManagerAI::onAddPackInBasket(int, const AIVariable*) {
    return 0;
}
int InAppManagerAI::onAddVirtualMoney(int, const AIVariable*) {
    return 0;
}
int InAppManagerAI::onEndSavePurchase(int, const AIVariable*) {
    return 0;
}
int InAppManagerAI::onRegisterGiftGivenListener(int, const AIVariable*) {
    return 0;
}
int InAppManagerAI::onRegisterProductBoughtListener(int, const AIVariable*) {
    return 0;
}
int InAppManagerAI::onRegisterBasketBoughtListener(int, const AIVariable*) {
    return 0;
}
int InAppManagerAI::onRegisterContentRestoredListener(int, const AIVariable*) {
    return 0;
}
int InAppManagerAI::onUnregisterProductBoughtListener(int, const AIVariable*) {
    return 0;
}
int InAppManagerAI::onSetHandlerToCallToSaveEnvironment(int, const AIVariable*) {
    return 0;
}
int InAppManagerAI::onUnlockPack(int, const AIVariable*) {
    return 0;
}
int InAppManagerAI::onAddVirtualMoneyFromGift(int, const AIVariable*) {
    return 0;
}
int InAppManagerAI::onRestoreContentFromHistory(int, const AIVariable*) {
    return 0;
}
int InAppManagerAI::onEndSaveRestoreContent(int, const AIVariable*) {
    return 0;
}
