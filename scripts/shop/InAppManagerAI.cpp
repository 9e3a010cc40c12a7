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
// [SECTION] Promotions
// [SECTION] Transactions
// [SECTION] Listener lists
// [SECTION] Gifts and the history restore

#include "shop/InAppManagerAI.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "shop/ShopHelpers.h"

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

// The model adds no data members to OVXX::AIModel, and this check keeps it so. What has to last
// between calls lives in the named variables of GetVariables, reached through Var and Set. A new
// C++ member that enlarges the class stops the build here; new state belongs in that table
// instead.
static_assert(sizeof(InAppManagerAI) == sizeof(OVXX::AIModel));

// [SECTION] Tables

const OVXX::StateDescriptor* InAppManagerAI::GetStates() {
    using M = InAppManagerAI;
    // The state names are plain text shared with the rest of the model: SendStateChange sends
    // them, and isIdle, onProductBought, onEndSavePurchase and onEndSaveRestoreContent compare the
    // current state with them. A renamed state has to be renamed in all of those places, since the
    // compiler checks none of them. The row with the empty name ends the table.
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
    // Some of these names are also handed out as callbacks: onProductBought to InitShop,
    // onEndSavePurchase in requestSave, onEndSaveRestoreContent in restoreContent_onEnter,
    // onNotificationCallback in the popup parameters, and two more to StartMenuAI in onInit.
    // onAddVirtualMoneyFromGift also posts itself by name. Renaming a handler here without those
    // strings leaves its caller sending to a name that is not in the table.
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

// Every entry is reached by its text through Var and Set, so a misspelt name is not caught when
// the code is built. The xml variables are also passed by name to PeltoShop, as in downloadedRoot
// and InitShop, so their spelling matters there too.
const OVXX::VariableDescriptor* InAppManagerAI::GetVariables() {
    using namespace model_helpers;
    // htProductIdByShopId, htShopIdByProductId and htNotificationDisplayNb
    // are declared and never used; nWaitStartTime is the model's own.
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
                                                              {"nWaitStartTime", kNumber},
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

// Other models and PeltoShop are given this name as the place to send their answers, and the state
// checks pass it to user.getAIState. It has to stay equal to the name the model is exported under.
constexpr const char* kModelName = "InAppManagerAI";
// The MoneyUsed value that marks a pack as sold by the platform's store. Such a pack has a nil
// amount in tPackPriceData, so code that reads a price has to test for this money, or for nil,
// first.
constexpr const char* kRealMoney = "RealMoney";

using shop_helpers::At;
using shop_helpers::Attribute;
using shop_helpers::Join;
using shop_helpers::Put;
using shop_helpers::Size;





// The type is tested before the number is read, so a text such as "5" is refused here. Callers
// that accept numeric text convert it first, as onSpendVirtualMoney and addVirtualMoney do.
bool IsFiniteNumber(const AIVariable& value) {
    return value.type == AIVariable::kTypeNumber && std::isfinite(value.GetNumber());
}

// A finite number not below 0: a sound amount, price or stored balance.
bool IsAmount(const AIVariable& value) {
    // The finite test runs first, so NaN and positive infinity never pass as amounts. Zero does
    // pass: a pack may cost 0 and a balance may be 0.
    return IsFiniteNumber(value) && value.GetNumber() >= 0.0f;
}

// Only a real boolean counts, so a missing saved entry, which reads as nil, is not true. This and
// IsExactlyFalse are not opposites: nil fails both of them.
bool IsExactlyTrue(const AIVariable& value) {
    return value.type == AIVariable::kTypeBoolean && value.GetBoolean();
}

// The save states wait on this test of bWaitSave. A nil or any other value that is not a boolean
// keeps them waiting, and only an explicit false lets them go on.
bool IsExactlyFalse(const AIVariable& value) {
    return value.type == AIVariable::kTypeBoolean && !value.GetBoolean();
}

// A value as log lines show it: booleans "true" or "false".
AIVariable Shown(const AIVariable& value) {
    if (value.type == AIVariable::kTypeBoolean) {
        return S(value.GetBoolean() ? "true" : "false");
    }
    return value;
}

// A script value as the text a pack id or a name is compared by.
std::string TextOf(const AIVariable& value) {
    // Pack ids are turned into std::string so that the walks over sub-packs can keep them in a set
    // and a vector. A number becomes its text; nil, a boolean or any other type becomes the empty
    // string.
    const char* text = value.type == AIVariable::kTypeString || value.type == AIVariable::kTypeNumber
                           ? value.ToString()
                           : nullptr;
    return text != nullptr ? text : "";
}

// An empty string is refused as well as a value of another type. requestSave uses this to decide
// whether a usable save handler was registered.
bool IsText(const AIVariable& value) {
    return value.type == AIVariable::kTypeString && value.ToString()[0] != '\0';
}


// string.toNumber of the text; nil for a text that is no finite number.
AIVariable FiniteNumberOf(const AIVariable& text) {
    const AIVariable number = string.toNumber(text);
    return IsFiniteNumber(number) ? number : OVXX::kNil;
}

// The nil test lets callers pass on the result of getCategoryDictionary unchecked. A missing
// dictionary then reads like a missing entry, and the saved data is not asked with a nil handle.
AIVariable StoredBool(const AIVariable& dictionary, const AIVariable& key) {
    return dictionary.type == AIVariable::kTypeNil ? OVXX::kNil : peltoSave::getStoredBool(dictionary, key);
}

AIVariable StoredNumber(const AIVariable& dictionary, const AIVariable& key) {
    return dictionary.type == AIVariable::kTypeNil ? OVXX::kNil : peltoSave::getStoredNumber(dictionary, key);
}

// Each element of that name under parent, in document order.
template <class Body>
void ForEachChild(const AIVariable& parent, const AIVariable& name, const Body& body) {
    // A nil parent gives no passes, so callers can hand over an optional section without testing
    // it. The next sibling is looked up from the current child after the body has run, so a body
    // must not remove that child. A return in the body only skips to the next element; a loop that
    // has to stop early is written out, as in loadEcoModelSettings.
    if (parent.type == AIVariable::kTypeNil) {
        return;
    }
    for (AIVariable child = xml.getElementFirstChildWithName(parent, name); child.type != AIVariable::kTypeNil;
         child = xml.getElementNextSiblingWithName(child, name)) {
        body(child);
    }
}

template <class Body>
void ForEachChild(const AIVariable& parent, const char* name, const Body& body) {
    ForEachChild(parent, S(name), body);
}

}  // namespace

// For tables, hashtables and xml objects the result is used as a handle: code such as
// table.add(Var("tBasketOfPack"), ...) changes the stored object with no Set afterwards. Set is
// used for plain values such as flags, numbers and texts.
AIVariable InAppManagerAI::Var(const char* name) {
    return GetVariable(S(name));
}

void InAppManagerAI::Set(const char* name, const AIVariable& value) {
    SetVariable(S(name), value);
}

// [SECTION] States

int InAppManagerAI::idle_onEnter() {
    return 0;
}
// Idle does no work of its own. A transaction, a gift or a restore leaves it from a handler, and
// endTransaction also looks at the queue of paid products before it comes back here.
int InAppManagerAI::idle_onLoop() {
    return 0;
}
int InAppManagerAI::idle_onLeave() {
    return 0;
}

// Two routes lead here. startTransaction arrives with bWaitingForTransationEnd true, and the
// payment is made now. startQueuedProduct arrives with it false and bLastTransactionSucess already
// true, so nothing may be charged and buying_onLoop goes straight to the content.
int InAppManagerAI::buying_onEnter() {
    Set("nWaitStartTime", application.getTotalFrameTime());
    // A store product paid outside a purchase comes in paid.
    if (!Var("bWaitingForTransationEnd").IsTrue()) {
        return 0;
    }
    const AIVariable pack = Var("sCurrentPackToBuy");
    const AIVariable priceAt = hashtable.get(Var("htPackPriceIndexByPackId"), pack);
    const AIVariable prices = Var("tPackPriceData");
    const AIVariable money = At(prices, priceAt.ToNumber());
    if (money == kRealMoney) {
        // The waiting flag stays true after this call. buying_onLoop then does nothing but watch
        // the time until onProductBought clears the flag and stores the result.
        requestStorePurchase();
        return 0;
    }
    // The price pair is read again from tPackPriceData, money first and amount one slot later, so
    // a promotion written into that table is what gets charged. payWithVirtualMoney settles at
    // once and clears the waiting flag, so the first loop pass already has a result.
    payWithVirtualMoney(money, At(prices, priceAt.ToNumber() + 1.0f));
    // Paid and applied in the same step: any save holds both or neither.
    if (Var("bLastTransactionSucess").IsTrue()) {
        unlockPackContent(pack, OVXX::kNil);
    }
    return 0;
}

// Three outcomes are handled in order: still waiting for the store, paid, and failed. Only the
// store route can be waiting here, as payWithVirtualMoney clears the flag before the first pass.
int InAppManagerAI::buying_onLoop() {
    const AIVariable pack = Var("sCurrentPackToBuy");
    if (Var("bWaitingForTransationEnd").IsTrue()) {
        warnLongWait(Join(S("the store's answer for pack "), pack));
        return 0;
    }
    if (Var("bLastTransactionSucess").IsTrue()) {
        const AIVariable priceAt = hashtable.get(Var("htPackPriceIndexByPackId"), pack);
        // A virtual-money pack was applied with its payment.
        if (At(Var("tPackPriceData"), priceAt.ToNumber()) == kRealMoney) {
            // A product that came through startQueuedProduct is still in the queue. It is removed
            // in the same pass that applies its content; left there, endTransaction would start it
            // again and grant it a second time. The loop ends after one removal, so a further paid
            // copy of the same id keeps its place.
            const AIVariable queue = Var("tPeltoShopItemWaitingToBeUnlocked");
            const AIVariable id = Var("nCurrentProductPeltoShopId");
            const float size = Size(queue);
            for (float i = 0.0f; i < size; i += 1.0f) {
                if (At(queue, i) == id) {
                    table.removeAt(queue, N(i));
                    break;
                }
            }
            unlockPackContent(pack, OVXX::kNil);
        }
        // The content is in the saved dictionaries by now but nothing has been asked to write
        // them. The listeners are told only after saveBuying has its answer, so their success flag
        // speaks of the save and not just of the payment.
        SendStateChange(S("saveBuying"));
        return 0;
    }
    // A failed virtual payment has debited nothing and a refused store product has granted
    // nothing, so this path asks for no save and goes to idle directly.
    OVXX::log.warning(Join(S("[PeltoShop] Pack purchase "), pack, S(" failed. Transaction was aborted.")));
    warnProductBoughtListener(pack, B(false), OVXX::kNil);
    SendStateChange(S("idle"));
    return 0;
}

// Cleared on every way out of buying. isFreeToBuy refuses new purchases while this flag is true,
// so a value left over would block the shop even in idle.
int InAppManagerAI::buying_onLeave() {
    Set("bWaitingForTransationEnd", B(false));
    return 0;
}

// The content or the money was already applied by the handler that sent the state change, so this
// state only saves and reports. The true argument affects nothing but a log line in requestSave.
int InAppManagerAI::saveGift_onEnter() {
    requestSave(true);
    return 0;
}

// bWaitSave turns false either at once in requestSave, when no usable save handler is registered,
// or later in onEndSavePurchase. The gift listeners are then told the save's result held in
// bLastTransactionSucess, and endTransaction chooses between idle and a queued product.
int InAppManagerAI::saveGift_onLoop() {
    if (!IsExactlyFalse(Var("bWaitSave"))) {
        warnLongWait(Join(S("the save of gift "), Var("sCurrentGiftType"), S(" "), Var("sCurrentGift")));
        return 0;
    }
    warnGiftGivenListener(Var("sCurrentGiftType"), Var("sCurrentGift"), Var("bLastTransactionSucess"));
    endTransaction();
    return 0;
}

int InAppManagerAI::saveGift_onLeave() {
    return 0;
}

int InAppManagerAI::saveBuying_onEnter() {
    requestSave(false);
    return 0;
}

// Finishes one saved pack and decides what follows. For a basket of A, B and C, each pack is taken
// out of tBasketOfPack before it is bought, so the table still holds C while B is reported and is
// empty when C is. A and B take the first branch, and C takes the second with true as its extra
// argument.
int InAppManagerAI::saveBuying_onLoop() {
    if (!IsExactlyFalse(Var("bWaitSave"))) {
        warnLongWait(Join(S("the save of pack "), Var("sCurrentPackToBuy")));
        return 0;
    }
    const AIVariable pack = Var("sCurrentPackToBuy");
    const AIVariable success = Var("bLastTransactionSucess");
    if (Var("bIsPurchasedBasket").IsTrue() && !table.isEmpty(Var("tBasketOfPack")).IsTrue()) {
        // Each basket pack is told once; the basket's last report carries true.
        warnProductBoughtListener(pack, success, OVXX::kNil);
        // True means that the next pack has started and its state change to buying is on its way,
        // so the cleanup below must not wipe the ids it has just set. False means that the
        // remaining packs were all refused and told, and the transaction ends here.
        if (buyNextBasketPack()) {
            return 0;
        }
    } else {
        // The flag is reset only after the call, because warnProductBoughtListener reads
        // bIsPurchasedBasket to choose between the basket and the product listeners. Reset first,
        // the last pack of a basket would be told to the wrong list.
        warnProductBoughtListener(pack, success, Var("bIsPurchasedBasket"));
        Set("bIsPurchasedBasket", B(false));
    }
    // These resets have to come before endTransaction: it may call startQueuedProduct, which
    // writes the same pack and shop id for the next product.
    Set("bWaitSave", B(false));
    Set("sCurrentPackToBuy", S(""));
    Set("nCurrentProductPeltoShopId", N(-1));
    endTransaction();
    return 0;
}

int InAppManagerAI::saveBuying_onLeave() {
    return 0;
}

// The history is applied again first, then the save is requested. Unlike requestSave, this goes to
// SaveAI directly, so a restore does not need a handler registered through
// onSetHandlerToCallToSaveEnvironment.
int InAppManagerAI::restoreContent_onEnter() {
    Set("nWaitStartTime", application.getTotalFrameTime());
    restorePacksFromHistory();
    // The restore's save goes to SaveAI by name.
    user.sendEvent(GetLinkedUser(), S("SaveAI"), S("onSaveEnvironement"), S(kModelName), S("onEndSaveRestoreContent"));
    // Both flags are prepared for onEndSaveRestoreContent, which ignores an answer unless
    // bWaitSave is true. The result starts as false and becomes true only when the answer says so.
    Set("bWaitSave", B(true));
    Set("bLastTransactionSucess", B(false));
    return 0;
}

// Waits like the other save states and tells the listeners of the restore once. It ends through
// endTransaction and not directly in idle, so a store product paid during the restore is applied
// next.
int InAppManagerAI::restoreContent_onLoop() {
    if (!IsExactlyFalse(Var("bWaitSave"))) {
        warnLongWait(S("the save of the restored content"));
        return 0;
    }
    warnContentRestoredListener(Var("bLastTransactionSucess"));
    endTransaction();
    return 0;
}

int InAppManagerAI::restoreContent_onLeave() {
    return 0;
}

// [SECTION] Start-up

int InAppManagerAI::onInit(int, const AIVariable*) {
    // The steps depend on each other. loadEcoModelSettings builds the price and shop id tables,
    // loadPackDescription keeps only packs found in them, and the store is set up last and only
    // when some item uses real money. A failure at any step returns before bInitialized is set and
    // before the two StartMenuAI listeners are registered.
    OVXX::log.message(S("[SHOP RESET] InAppManagerAI.onInit ()"));
    const AIVariable firstUser = application.getUserAt(N(0));
    const AIVariable type =
        peltoSave::getSessionString(peltoSave::getSessionDictionary(S("Version")), S("sEcoModelType"));
    // Without a model type, or with "complete" in any letter case, nothing is loaded. The price
    // and content tables then stay as they are, and a pack missing from them is reported as not
    // existing by checkPackBuyable.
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
        // bUseRealMoney was set while the items were read, so a catalogue priced only in virtual
        // money needs neither the platform name nor the market settings and cannot fail on them.
        const AIVariable name = getEcoModelName();
        if (name.type == AIVariable::kTypeNil) {
            OVXX::log.message(S("[SHOP RESET] InAppManagerAI.onInit () : getEcoModelName() failed."));
            return 0;
        }
        if (!loadMarketSpecSettings(name)) {
            OVXX::log.message(S("[SHOP RESET] InAppManagerAI.onInit () : loadMarketSpecSettings() failed."));
            return 0;
        }
        // The store gets names and not objects: the model and handler that receive its answers,
        // and the variable that holds the market settings. That variable must already be filled,
        // which is why loadMarketSpecSettings comes first.
        PeltoShop::InitShop(S(kModelName), S("onProductBought"), S("xMarketSpecSettings"));
    }
    Set("bInitialized", B(true));
    // Both steps work with the saved data, so they are registered with StartMenuAI as listeners
    // instead of being run here, where the save may not be ready. The restore needs the pack
    // contents as well, and those are loaded by this point.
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

// downloadedRoot and loadPromotions pass this version on when they ask for their xml. Those loads
// run inside onInit, so a version set after onInit has no effect on the catalogue already loaded.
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
    // The keys are text because getEcoModelName looks the OS type up through Join: type 7 becomes
    // "7" and finds "IOS". "Others" is both a key and a value, which gives unlisted systems an
    // element name to search for. The table is emptied first so that a repeated call starts clean.
    const AIVariable names = Var("htOSTypeNameByOsType");
    hashtable.empty(names);
    hashtable.add(names, S("1"), S("Windows"));
    hashtable.add(names, S("7"), S("IOS"));
    hashtable.add(names, S("10"), S("Android"));
    hashtable.add(names, S("Others"), S("Others"));
}

// The platform name is used as an element name under the root. With OS type 10 the table gives
// "Android", and the XMLName attribute of the first Android element is the result. Any nil on the
// way, including a missing attribute, makes onInit stop.
AIVariable InAppManagerAI::getEcoModelName() {
    if (!xml.createFromResource(Var("xEcoModelName"), S("EcoModelXMLNames")).IsTrue()) {
        OVXX::log.warning(S("[PeltoShop] Could not load EcoModelXMLNames xml"));
        return OVXX::kNil;
    }
    const AIVariable names = Var("htOSTypeNameByOsType");
    // An OS type that is not in the table falls back to "Others". The xml can serve such platforms
    // with one element of that name; without it the entry is nil and the load fails with a
    // warning.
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

// Fills xMarketSpecSettings, the same variable whose name onInit then hands to InitShop. The
// document is only loaded here and not looked into.
bool InAppManagerAI::loadMarketSpecSettings(const AIVariable& sName) {
    if (xml.createFromResource(Var("xMarketSpecSettings"), sName).IsTrue()) {
        return true;
    }
    OVXX::log.message(
        Join(S("[PeltoShop] loadMarketSpecSettings: Could not load Market Specialized Settings "), sName, S(".")));
    return false;
}

// PeltoShop fills the variable by its name, so the name passed here has to be an xml entry of
// GetVariables. Nil covers both a failed load and a document without a root, and the two messages
// tell them apart in the log. xPromos is loaded this way twice, once for prices and once for the 2
// for 1 offers.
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

// Returns false only for a missing root, a shop id used twice or a money that was never defined.
// The money list has to be read before the items, since each item's MoneyUsed is checked against
// it.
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
    // Without this element the "History" category gets no dictionary name. getCategoryDictionary
    // then answers nil for it, and the history functions turn into no-ops: nothing is recorded,
    // nothing counts as already bought, and a restore finds nothing to do.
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
            // The first definition of a money wins. A second one with the same name is logged and
            // skipped, so it cannot redirect the balance to another saved dictionary.
            if (hashtable.contains(moneys, name).IsTrue()) {
                OVXX::log.message(Join(S("[SHOP RESET] InAppManagerAI.loadEcoModelSettings() : the virtual money : "),
                                       name, S(" has already been added!!!")));
                return;
            }
            // The 0 is not a balance. This table only answers whether a money is defined, while
            // the balance sits in the saved dictionary. That dictionary is registered under the
            // money's own name, which lets getStoredMoney use the name as its category.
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
    // Written out instead of using ForEachChild because an unsound item must stop the whole loop.
    // A break leaves with sound false and rejects the catalogue, while continue only leaves one
    // pack out.
    for (AIVariable item = items.type == AIVariable::kTypeNil
                               ? OVXX::kNil
                               : xml.getElementFirstChildWithName(items, S("PeltoShopItem"));
         item.type != AIVariable::kTypeNil; item = xml.getElementNextSiblingWithName(item, S("PeltoShopItem"))) {
        const AIVariable packId = Attribute(item, "PackId");
        const AIVariable money = Attribute(item, "MoneyUsed");
        // NaN and the infinities count as no number: keyed "".
        const AIVariable shopId = FiniteNumberOf(Attribute(item, "PeltoShopId"));
        // onProductBought builds its lookup key in the same way, with Join on the number, so both
        // sides must keep that form. Since every unusable id gets the same empty key, a second
        // item without a proper number counts as a duplicate and fails the load.
        const AIVariable idText = Join(shopId);
        if (hashtable.contains(packByShopId, idText).IsTrue()) {
            OVXX::log.warning(Join(S("[PeltoShop] loadEcoModelSettings: Pack "), packId,
                                   S(": there already a pelto shop item with id "), idText, S(".")));
            sound = false;
            break;
        }
        AIVariable price = OVXX::kNil;
        // The price stays nil for a store pack. computePackPrice asks the store instead, and
        // promotions and sales skip a pack whose amount is nil. The pack also joins
        // tVirtualMoneyPack, the list that findSufficientMoneyPack searches.
        if (money == kRealMoney) {
            Set("bUseRealMoney", B(true));
            table.add(storePacks, packId);
        } else if (!hashtable.contains(moneys, money).IsTrue()) {
            OVXX::log.warning(
                Join(S("[PeltoShop] loadEcoModelSettings: Pack "), packId, S(" used undefined money "), money, S(".")));
            sound = false;
            break;
        } else {
            // Only the one pack is dropped for a bad cost, unlike an undefined money, which fails
            // the whole load. The test comes before any of the tables is written, so a dropped
            // pack leaves no trace in them.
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
        // tPackPriceData is a flat list of pairs, money then amount, and the index holds the
        // position of the money. The first pack gets 0 and fills slots 0 and 1, the second gets 2.
        // The size must be taken before the two adds, and both values have to be added, even a nil
        // amount, or later positions shift.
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
    // Promotions change the prices just loaded, so they come after the loop. loadPromotions
    // returns false before it touches any price, so without promotions the catalogue stands with
    // its own prices and is still valid.
    if (!loadPromotions()) {
        return true;
    }
    // Each matching pack adds one to its count and the stored value is a third of that: 9 packs
    // with "Pack_Consumable" in their id give 3.
    Set("nNumberOfConsumables", N(consumables / 3.0f));
    Set("nNumberOfPassives", N(passives / 3.0f));
    return true;
}

// Builds one record per pack in the flat list tPacksContent. From its base: slot 0 the history
// flag, 1 the item count, 2 the sub-pack count, 3 the dependency count, 4 the start of the
// dependencies, from 5 the items in threes, then the sub-pack ids, then the dependencies in pairs.
// The readers of a record compute their positions from this layout.
bool InAppManagerAI::loadPackDescription(const AIVariable& sName) {
    OVXX::log.message(S("[SHOP RESET] InAppManagerAI.loadPackDescription ()"));
    const AIVariable root =
        downloadedRoot("xPackContents", kXmlPackDescription,
                       Join(S("[PeltoShop] loadPackDescription: Could not load Pack Descritions "), sName, S(".")),
                       Join(S("[PeltoShop] loadEcoModelSettings: Pack Descritions "), sName, S(": root element nil.")));
    if (root.type == AIVariable::kTypeNil) {
        return false;
    }
    // The dictionary for gameplay items is named by the root of this document, not by the economic
    // settings. Unlocks, sets and adds are written to it, and "UserSettings" dependencies are read
    // from it.
    Put(Var("htDictionaryNameByCategoryName"), S("GameplayItems"), Attribute(root, "DictionaryName"));

    const AIVariable shopIdByPack = Var("htShopIdByPackId");
    const AIVariable contentIndex = Var("htPackContentIndexByPackId");
    const AIVariable contents = Var("tPacksContent");
    ForEachChild(root, "Pack", [&](const AIVariable& pack) {
        const AIVariable packId = Attribute(pack, "PackId");
        // A pack needs a shop id from loadEcoModelSettings to get a record, which is why that load
        // has to run first. A pack left out there for its cost is left out here too.
        if (hashtable.get(shopIdByPack, packId).type == AIVariable::kTypeNil) {
            OVXX::log.warning(Join(S("[PeltoShop] loadPackDescription: Pack "), packId,
                                   S(" does not exist in the pelto shop layer. Please defined it in the Economic "
                                     "Model Settings XML.")));
            return;
        }
        const AIVariable storeHistory = Attribute(pack, "StoreHistory");
        // A pack is kept in the history unless StoreHistory says "false" in any letter case. With
        // the flag off, a pack can be bought again and again, as checkPackBuyable never finds it
        // already bought.
        const bool flag = storeHistory.type == AIVariable::kTypeNil || !(string.lower(storeHistory) == "false");
        // Example of a record at base 0 with two items, one sub-pack and one dependency: the items
        // take slots 5 to 10, the sub-pack slot 11, and the dependency slots 12 and 13. The
        // dependency start is therefore 12, and the next record begins at 14.
        const float base = Size(contents);
        table.add(contents, B(flag));
        // Holds the places of the four counts, which are known only after the content has been
        // read. They have to exist before loadPackContent appends anything, because the items are
        // expected to begin five slots after the base.
        for (int i = 0; i < 4; ++i) {
            table.add(contents, N(0));
        }
        PackContentCounts counts;
        if (!loadPackContent(pack, &counts)) {
            // Never bought, never applied in part: the pack keeps no entry.
            while (Size(contents) > base) {
                // A failed load may already have appended some items. Cutting the list back to the
                // base takes out the half record, and the next pack then starts where this one
                // did.
                table.removeLast(contents);
            }
            // With no content index, checkPackBuyable treats the pack as not existing and also
            // drops its price entry, so it cannot be paid for without giving anything.
            hashtable.remove(contentIndex, packId);
            OVXX::log.warning(Join(S("[PeltoShop] loadPackDescription: Pack "), packId,
                                   S(": a content amount is invalid or a money undefined. The pack has no content.")));
            return;
        }
        table.setAt(contents, N(base + 1.0f), N(counts.items));
        table.setAt(contents, N(base + 2.0f), N(counts.subPacks));
        table.setAt(contents, N(base + 3.0f), N(counts.dependencies));
        table.setAt(contents, N(base + 4.0f), N(counts.dependencyStart));
        // The index is written last, when the record is complete and its counts are filled in.
        // Readers find records only through this index and so do not meet one under construction.
        Put(contentIndex, packId, N(base));
    });
    // Has to follow the loop, because it doubles quantities inside the finished records and finds
    // them through the content index.
    applyTwoForOneOffers();
    return true;
}

// Appends the variable part of a record in the order its readers expect: gameplay items and money
// items together, then sub-packs, then dependencies. It returns false on an invalid amount or an
// undefined money and leaves the partial data for the caller to remove.
bool InAppManagerAI::loadPackContent(const AIVariable& xPack, PackContentCounts* counts) {
    const AIVariable contents = Var("tPacksContent");
    // Sub-pack ids are collected aside because the money items, which are read after them, must
    // come before them in the record. The table is the shared scratch table behind
    // getHUDPageExploder, emptied before and after use.
    const AIVariable subPacks = Var("tHUDPageExploder");
    table.empty(subPacks);
    bool sound = true;
    const AIVariable content = xml.getElementFirstChildWithName(xPack, S("Content"));
    ForEachChild(content, "GameplayItem", [&](const AIVariable& item) {
        // The test of sound comes first, so once an item has failed no more are appended. The
        // count still goes up, which does no harm since a failed record is thrown away.
        sound = sound && addGameplayItemToPackContent(item);
        counts->items += 1.0f;
    });
    ForEachChild(content, "Pack", [&](const AIVariable& pack) {
        table.add(subPacks, Attribute(pack, "PackId"));
        counts->subPacks += 1.0f;
    });
    // Money is stored in the same form of three slots as gameplay items and counted with them.
    // Readers can walk one run of items and tell the two apart by the action in the middle slot.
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
    // This is a position in the whole list, not an offset from the pack's base. Readers use it
    // directly, and they would read the wrong slots if they added the base to it.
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

// The attributes choose the action: Qty gives "add", Value gives "set", and neither gives
// "unlock". Qty wins when both are present. An item with Qty="3" becomes its ItemId, "add" and 3.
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
    // An unlock carries no number, so its nil value is allowed. For the other two a text that is
    // no number, or is below 0, makes the whole pack invalid, so that it is not sold with part of
    // its content.
    if (!(action == "unlock") && !IsAmount(value)) {
        return false;
    }
    const AIVariable contents = Var("tPacksContent");
    table.add(contents, Attribute(xItem, "ItemId"));
    table.add(contents, action);
    // The value is added even when it is nil, since readers step through the items three slots at
    // a time.
    table.add(contents, value);
    return true;
}

// A missing AddMoney counts as 0, while a malformed or negative one makes the pack invalid. So
// does a money that loadEcoModelSettings did not define, because it would have no saved dictionary
// to be credited to.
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

// Both kinds are stored as a pair, the kind and then the id, so readers step by two and choose the
// lookup by the first slot. "Pack" takes its id from PackId and is checked against the history;
// "UserSettings" takes it from Name and is checked against the gameplay items.
bool InAppManagerAI::addDependencyToPackContent(const AIVariable& xDependency, const AIVariable& sKind) {
    const AIVariable id = Attribute(xDependency, sKind == "Pack" ? "PackId" : "Name");
    const AIVariable contents = Var("tPacksContent");
    table.add(contents, sKind);
    table.add(contents, id);
    return true;
}

// [SECTION] Saved economy state

AIVariable InAppManagerAI::getCategoryDictionary(const AIVariable& sCategory) {
    // A category leads to a dictionary in two steps, first to its name from the loaded xml and
    // then to the saved dictionary of that name. Nil means that one of the two is missing, and
    // callers have to handle it. Every money name is a category here, beside "History" and
    // "GameplayItems".
    const AIVariable name = hashtable.get(Var("htDictionaryNameByCategoryName"), sCategory);
    return name.type == AIVariable::kTypeNil ? OVXX::kNil : peltoSave::getStoredDictionary(name);
}

// Reading can also write. A missing balance is stored as 0 without a warning, and an invalid one,
// such as -5, is logged and replaced by 0. The result is always a finite number not below 0, so
// callers can compare and subtract without further checks.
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
    // A saved entry of that name holding a text or a flag keeps its type:
    // the balance then cannot be stored at all.
    if (dictionary.type != AIVariable::kTypeNil &&
        !peltoSave::setStoredNumber(dictionary, sMoneyName, N(0)).IsTrue()) {
        OVXX::log.warning(Join(S("[PeltoShop] Virtual money "), sMoneyName,
                               S(": the saved entry is no number; the balance cannot be stored.")));
    }
    return N(0);
}

// The answer may be nil, when history is off or the pack has no entry. Callers therefore test for
// true and must not take anything else to be a stored false.
AIVariable InAppManagerAI::isPackInHistory(const AIVariable& sPackId) {
    return StoredBool(getCategoryDictionary(S("History")), sPackId);
}

// Does nothing when the history has no dictionary, so packs can be unlocked with history turned
// off.
void InAppManagerAI::addPackToHistory(const AIVariable& sPackId) {
    const AIVariable history = getCategoryDictionary(S("History"));
    if (history.type != AIVariable::kTypeNil) {
        peltoSave::setStoredBool(history, sPackId, B(true));
    }
}

// [SECTION] Pack checks

AIResults<2> InAppManagerAI::computePackPrice(const AIVariable& sPackId) {
    // The first result is the price to show and the second the amount to count with. For a pack of
    // 250 in a money called "Gold" they are "250Gold" and 250. A store pack gives the store's own
    // price and -1, and an unknown pack leaves both unset. Promotions write into tPackPriceData,
    // so the reduced amount is what comes back.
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

// The tests run in a fixed order and the first that fails gives the code: existence, history,
// dependencies, something new to gain, and last the money. The second result names the unmet
// dependency or the money that is short. No purchase is made, but getStoredMoney may repair a
// balance and a pack without content loses its price entry.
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
        // Removing the entry takes the pack out of later searches by price. It also changes the
        // index while onComputePackBuyableWithMoney may be walking it, and that loop is written to
        // allow for this.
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

    // Only a pack that keeps history can be already bought. With the flag off, the history is not
    // consulted for the pack itself, which lets it be bought repeatedly.
    if (storeHistory.IsTrue() && IsExactlyTrue(isPackInHistory(sPackId))) {
        result[0] = N(kBuyableResult_Already_Bought);
        return result;
    }

    bool packOk = true;
    bool settingsOk = true;
    AIVariable last = OVXX::kNil;
    // The loop stops at the first dependency that is not met, so last then holds the id to report.
    // A saved entry that is missing counts as not met. With the dependencies starting at slot 12,
    // the first pair is read from 12 and 13 and the second from 14 and 15.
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

    // One gain is enough to make the pack worth buying, so both loops below stop as soon as one is
    // found. Quantities and money always count as a gain, and an unlock counts unless the item is
    // already stored as true.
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
            // A "set" counts as a gain when its value is above the stored number: a value of 5
            // counts against a stored 3, and a value of 3 does not.
            const AIVariable stored = StoredNumber(items, name);
            if (stored.type != AIVariable::kTypeNil) {
                somethingNew = At(contents, at + 2.0f) > stored;
            }
        }
    }
    // The sub-pack ids follow the last item. With base 0 and two items this is 5 + 3 * 2 = 11, the
    // same place where loadPackContent put them.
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
    // Money is checked last, so a player short of it is not told to get more for a pack that is
    // blocked or already owned. An amount equal to the balance passes: 100 of 100 can be spent.
    // For a store pack no balance applies.
    if (!(money == kRealMoney) && amount > getStoredMoney(money)) {
        result[0] = N(kBuyableResult_Not_Enough_Money);
        result[1] = money;
        return result;
    }
    result[0] = N(kBuyableResult_OK);
    return result;
}

// Picks the smallest store pack that gives at least the missing amount of the wanted money, or
// else the one with the largest amount found. With packs of 50, 100 and 500 and 70 missing, the
// answer is 100; with 900 missing it is 500. Both comparisons are strict, so on a tie the earlier
// pack stays.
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
        // Only the first item of a pack is looked at: its name is at offset 5 and its value at
        // offset 7, with the action between them. A store pack meant to be offered here needs its
        // money as the first item.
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
    // The result is nil only when there are no store packs at all. When none of them had a
    // readable amount above 0, it is the empty string.
    return best.type != AIVariable::kTypeNil ? best : largest;
}

// [SECTION] Query handlers

int InAppManagerAI::onGetPackPrice(int argumentCount, const AIVariable* arguments) {
    // The query handlers answer through tLastGetterResult and not through a return value. Each of
    // them empties the table first, so a caller has to read its answer before the next query. Slot
    // 0 is the shown price and slot 1 the amount.
    const AIVariable answer = Var("tLastGetterResult");
    table.empty(answer);
    const AIResults<2> price = computePackPrice(model_helpers::Arg(argumentCount, arguments, 0));
    table.add(answer, price[0]);
    table.add(answer, price[1]);
    return 0;
}

// The answer has two slots, the code and then the detail from checkPackBuyable. The second slot is
// added even when there is no detail, so the table always has the same length.
int InAppManagerAI::onIsPackBuyable(int argumentCount, const AIVariable* arguments) {
    const AIVariable answer = Var("tLastGetterResult");
    table.empty(answer);
    const AIResults<2> result = checkPackBuyable(model_helpers::Arg(argumentCount, arguments, 0));
    table.add(answer, result[0]);
    table.add(answer, result[1]);
    return 0;
}

// Fills htPackBuyableWithMoneyResult with the packs of one money and their prices. The second
// argument empties it first; without it, results of several calls gather, for example for two
// moneys. The third leaves out the packs that the player cannot pay for yet.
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
    // The size is read again on each pass because checkPackBuyable can remove the pack it is
    // given. A size kept from the start would let the loop run past the end after a removal.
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

// A valid request is answered by three slots, name, action and value, and an invalid one by a
// single nil. Callers should look at the first slot before they read the others.
int InAppManagerAI::onGetPackItemInfo(int argumentCount, const AIVariable* arguments) {
    const AIVariable answer = Var("tLastGetterResult");
    table.empty(answer);
    const AIVariable baseAt =
        hashtable.get(Var("htPackContentIndexByPackId"), model_helpers::Arg(argumentCount, arguments, 0));
    const AIVariable itemIndex = model_helpers::Arg(argumentCount, arguments, 1);
    const AIVariable contents = Var("tPacksContent");
    // The conditions are written so that NaN fails too, since it is not >= 0. An index of 1.5
    // fails the comparison with its floor. With base 0, index 1 reads slots 8, 9 and 10.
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

// The count covers gameplay items and money items, the same range that onGetPackItemInfo accepts.
// Sub-packs are not part of it, and an unknown pack gives nil instead of 0.
int InAppManagerAI::onGetPackItemCount(int argumentCount, const AIVariable* arguments) {
    const AIVariable answer = Var("tLastGetterResult");
    table.empty(answer);
    const AIVariable baseAt =
        hashtable.get(Var("htPackContentIndexByPackId"), model_helpers::Arg(argumentCount, arguments, 0));
    table.add(answer,
              baseAt.type == AIVariable::kTypeNil ? OVXX::kNil : At(Var("tPacksContent"), baseAt.ToNumber() + 1.0f));
    return 0;
}

// Goes through getStoredMoney, so asking for a balance that was never stored also creates it with
// 0.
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

// Takes the amount from the stored balance only if all of it is covered: 50 of 50 leaves 0, while
// 51 of 50 changes nothing and logs a warning. Only the saved dictionary is changed; no save is
// requested and no listener is told.
int InAppManagerAI::onSpendVirtualMoney(int argumentCount, const AIVariable* arguments) {
    const AIVariable moneyName = model_helpers::Arg(argumentCount, arguments, 0);
    const AIVariable amountArgument = model_helpers::Arg(argumentCount, arguments, 1);
    // Numeric text is accepted and turned into a real number, since IsAmount would refuse it as
    // text. Anything else becomes nil and is refused just below.
    const AIVariable amount = amountArgument.IsNumeric() ? N(amountArgument.ToNumber()) : OVXX::kNil;
    const AIVariable balance = getStoredMoney(moneyName);
    // Never below 0, never a credit.
    if (!IsAmount(amount) || amount > balance) {
        OVXX::log.warning(Join(S("[PeltoShop] onSpendVirtualMoney: cannot spend "), amountArgument, S(" "), moneyName,
                               S(" of a balance of "), balance, S(".")));
        return 0;
    }
    // Without a dictionary the balance reads as 0, so only an amount of 0 gets this far. The test
    // keeps even that from being written to nothing.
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
    // The search is given the missing part and not the price: with a price of 120 and a balance of
    // 50 it looks for at least 70. When the balance already covers the price the difference is 0
    // or less, and the smallest pack of that money is found.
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
    // Nothing records the dependencies in reverse, so every pack's own list is searched. Only
    // direct dependencies of the kind "Pack" count, and the break keeps a pack from being listed
    // twice when it names the same one twice.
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

// [SECTION] Promotions

namespace {

constexpr float kMaxDisplaysCap = 100.0f;

// day:month:year of the current date, plain decimals (7:3:2013).
AIVariable DateTag() {
    // The result is used as an element name inside the offer sections, so it must match the xml
    // letter for letter. Day and month have no leading zero, and an offer element written with one
    // would not be found.
    const AIResults<3> date = peltoTools::getCurrentDate();
    return Join(date[0], S(":"), date[1], S(":"), date[2]);
}

// The default stands in only for an attribute that is absent. A text that is present goes through
// string.toNumber whatever it holds, so the default does not cover a malformed value.
AIVariable NumberOr(const AIVariable& text, float absent) {
    return text.type == AIVariable::kTypeNil ? N(absent) : string.toNumber(text);
}

// The split of text at the separator into list (emptied first); the text
// whole when the separator is not in it.
void SplitOrWhole(const AIVariable& text, const AIVariable& list, const char* separator) {
    table.empty(list);
    string.explode(text, list, S(separator));
    if (table.isEmpty(list).IsTrue()) {
        table.add(list, text);
    }
}

// A value the notification text cannot carry: ";" ends an entry, "="
// splits one.
bool BreaksNotificationText(const AIVariable& value) {
    // Checked when a notification is built, because serializeHashtable escapes nothing. Only
    // strings are examined, as the other values cannot hold either sign.
    return value.type == AIVariable::kTypeString &&
           (string.contains(value, S(";")).IsTrue() || string.contains(value, S("=")).IsTrue());
}

// The root's section of offers, its date tag in *tag logged after tagLine;
// nil when there is none, logged with the missing line when one is given.
AIVariable DaySection(const AIVariable& root, const char* name, const char* missing, const char* tagLine,
                      AIVariable* tag) {
    // The section holds the offers of all days and the caller walks only the elements named by
    // *tag. *tag is set only when the section exists, so a caller has to test the result for nil
    // before using it.
    const AIVariable section = xml.getElementFirstChildWithName(root, S(name));
    if (section.type == AIVariable::kTypeNil) {
        if (missing != nullptr) {
            OVXX::log.message(S(missing));
        }
        return section;
    }
    *tag = DateTag();
    OVXX::log.message(Join(S(tagLine), *tag));
    return section;
}

// Text ids are never nil for the localisation.
AIVariable Localized(const AIVariable& id) {
    return peltoTools::getLocalizedText(id.type == AIVariable::kTypeNil ? S("") : id);
}

}  // namespace

// One scratch table with several users: loadPackContent keeps sub-packs in it, loadSaleOffers the
// parts of a page path, and adjustPriceOfAllSubHUDNodes the packs of an offer. Its content is good
// only until the next of them runs, so nothing may be kept in it across such a call.
AIVariable InAppManagerAI::getHUDPageExploder() {
    return Var("tHUDPageExploder");
}

// Needs both the promotions and the HUD config, and returns false before any price has changed
// when one of them is missing. It then gathers labels, icons and templates, applies the day's
// offers to the price table, and fills the notification queue.
bool InAppManagerAI::loadPromotions() {
    const AIVariable root = downloadedRoot(
        "xPromos", kXmlPromos, S("[PeltoShop] loadEcoModelSettings: Could not load Pack promos ( Price reduction )."),
        S("[PeltoShop] loadEcoModelSettings: Promos root element nil."));
    if (root.type == AIVariable::kTypeNil) {
        return false;
    }
    const AIVariable templates = hashtable.create();
    const AIVariable itemLabels = hashtable.create();
    const AIVariable packLabels = hashtable.create();
    const AIVariable icons = hashtable.create();
    const AIVariable notifications = table.create();
    if (!PeltoShop::GetDownloadedXml(S(kModelName), S("xHUDConfig"), N(kXmlHUDConfig), Var("sGameVersion")).IsTrue()) {
        OVXX::log.warning(S("[PeltoShop] loadEcoModelSettings: Could not load HUD config xml."));
        return false;
    }

    const AIVariable packIdsByItem = Var("htHUDConfigPackIdsByItemName");
    hashtable.empty(packIdsByItem);
    const AIVariable hudRoot = xml.getRootElement(Var("xHUDConfig"));
    const AIVariable structure = hudRoot.type == AIVariable::kTypeNil
                                     ? OVXX::kNil
                                     : xml.getElementFirstChildWithName(hudRoot, S("HUDPeltoShopStructure"));
    const AIVariable descriptions = hudRoot.type == AIVariable::kTypeNil
                                        ? OVXX::kNil
                                        : xml.getElementFirstChildWithName(hudRoot, S("ItemDescription"));
    ForEachChild(descriptions, "Item", [&](const AIVariable& item) {
        const AIVariable name = Attribute(item, "Name");
        const AIVariable label = Attribute(item, "LocId");
        Put(itemLabels, name, label);
        Put(icons, name, Attribute(item, "Icon"));
        // Gathers the packs of one item into a text such as "P1/P2/", which
        // adjustPriceOfAllSubHUDNodes splits again at the slash. A pack id that contains a slash
        // would be torn apart there.
        AIVariable list = S("");
        ForEachChild(item, "Pack", [&](const AIVariable& pack) {
            const AIVariable packId = Attribute(pack, "PackId");
            Put(icons, packId, Attribute(pack, "Icon"));
            // The item label and the pack label are joined with "|" because a notification has a
            // single field for both. onShowPromoNotifications splits them again into the name and
            // the stock line.
            Put(packLabels, packId, Join(label, S("|"), Attribute(pack, "LocId")));
            list = Join(list, packId, S("/"));
        });
        Put(packIdsByItem, name, list);
    });

    ForEachChild(root, "SoldesTemplate", [&](const AIVariable& element) {
        const AIVariable id = Attribute(element, "Id");
        AIVariable maxDisplays = NumberOr(Attribute(element, "MaxDisplays"), 1.0f);
        // Each display is a queued copy: the count is bounded.
        if (maxDisplays > N(kMaxDisplaysCap)) {
            OVXX::log.warning(Join(S("[PeltoShop] the template "), id, S(" has MaxDisplays "), maxDisplays,
                                   S(", capped at "), N(kMaxDisplaysCap), S(".")));
            maxDisplays = N(kMaxDisplaysCap);
        }
        // The keys chosen here reappear unchanged in the queued text and are read back by name in
        // onShowPromoNotifications. MaxDisplays and DisplayOrder are used earlier, by
        // queueNotifications, to repeat and sort the entries.
        const AIVariable entry = hashtable.create();
        Put(entry, S("Title"), Attribute(element, "TypeText"));
        Put(entry, S("Description"), Attribute(element, "DescriptionText"));
        Put(entry, S("Button"), Attribute(element, "ButtonText"));
        Put(entry, S("MaxDisplays"), maxDisplays);
        Put(entry, S("DisplayOrder"), NumberOr(Attribute(element, "DisplayOrder"), 1.0f));
        Put(templates, id, entry);
    });

    // Promotions go before sales on purpose of their effect: both note the changed packs in
    // htPackSoldedOrPromoted and skip a pack already noted there. A pack with its own promotion
    // therefore keeps that price when its page is on sale.
    loadPromoOffers(root, templates, packLabels, icons, notifications);
    loadSaleOffers(root, structure, templates, itemLabels, icons, notifications);
    queueNotifications(notifications);
    hashtable.empty(itemLabels);
    hashtable.empty(packLabels);
    return true;
}

// Replaces the amount of each pack that has an offer today. An offer is skipped when its price is
// unusable, when the pack already has one, when the pack has no price entry, or when it is sold by
// the store. An offer without a template still changes the price but shows no notification.
void InAppManagerAI::loadPromoOffers(const AIVariable& xRoot, const AIVariable& htTemplates,
                                     const AIVariable& htPackLabels, const AIVariable& htIcons,
                                     const AIVariable& tNotifications) {
    AIVariable tag;
    const AIVariable promos = DaySection(xRoot, "Promos", "[PeltoShop] no <Promos> tag found for the current date!",
                                         "[PeltoShop] (promos) sDateTag is ", &tag);
    if (promos.type == AIVariable::kTypeNil) {
        return;
    }
    const AIVariable changed = Var("htPackSoldedOrPromoted");
    const AIVariable priceIndex = Var("htPackPriceIndexByPackId");
    const AIVariable prices = Var("tPackPriceData");
    ForEachChild(promos, tag, [&](const AIVariable& offer) {
        const AIVariable packId = Attribute(offer, "PackId");
        const AIVariable price = Attribute(offer, "Price");
        const AIVariable templateId = Attribute(offer, "TemplateId");
        OVXX::log.message(Join(S("[PeltoShop] found a promo offer for the date "), tag, S(" and PackId "), packId,
                               S(" at price "), price));
        const AIVariable newPrice = string.toNumber(price);
        // A price below 0 would credit money; one not finite is no price.
        if (!IsAmount(newPrice)) {
            OVXX::log.warning(S("[PeltoShop] the promo offer has a not well formatted price"));
            return;
        }
        if (hashtable.contains(changed, packId).IsTrue()) {
            OVXX::log.warning(
                Join(S("[PeltoShop] the pack "), packId, S(" already have a promotion... aborting this one.")));
            return;
        }
        const AIVariable priceAt = hashtable.get(priceIndex, packId);
        if (priceAt.type == AIVariable::kTypeNil) {
            return;
        }
        // Nil here means that the store sets the price. Writing an amount into such a pack's slot
        // would not change what the store charges, so the offer is dropped.
        const AIVariable current = At(prices, priceAt.ToNumber() + 1.0f);
        if (current.type == AIVariable::kTypeNil) {
            return;
        }
        // The old amount must be kept before the next line overwrites it. htPackSoldedOrPromoted
        // serves two ends: it blocks a second reduction of the same pack, and it gives
        // onShowPromoNotifications the earlier price to show.
        Put(changed, packId, current);
        table.setAt(prices, N(priceAt.ToNumber() + 1.0f), newPrice);
        table.add(Var("tPromoPack"), packId);
        if (templateId.type != AIVariable::kTypeNil) {
            addPromotionNotification(htTemplates, templateId, hashtable.get(htPackLabels, packId),
                                     hashtable.get(htIcons, packId), packId, tNotifications);
        }
    });
}

// Each offer names a place in the HUD structure and a percentage, and all packs below that place
// become cheaper. A page path that leads to no element is passed over without a price change or a
// notification.
void InAppManagerAI::loadSaleOffers(const AIVariable& xRoot, const AIVariable& xStructure,
                                    const AIVariable& htTemplates, const AIVariable& htItemLabels,
                                    const AIVariable& htIcons, const AIVariable& tNotifications) {
    AIVariable tag;
    const AIVariable soldes = DaySection(xRoot, "Soldes", nullptr, "[PeltoShop] (soldes) sDateTag is ", &tag);
    if (soldes.type == AIVariable::kTypeNil) {
        return;
    }
    ForEachChild(soldes, tag, [&](const AIVariable& offer) {
        const AIVariable page = Attribute(offer, "Page");
        const AIVariable percentText = Attribute(offer, "Percent");
        const AIVariable templateId = Attribute(offer, "TemplateId");
        OVXX::log.message(Join(S("[PeltoShop] found a solde offer for the date "), tag, S(" and Page "), page,
                               S(" at percentage "), percentText));
        const AIVariable percent = string.toNumber(percentText);
        // Outside 0-100 the price would turn negative or grow.
        if (!IsAmount(percent) || percent > N(100)) {
            OVXX::log.warning(S("[PeltoShop] the solde offer has a not well formatted percentage"));
            return;
        }
        const AIVariable path = getHUDPageExploder();
        SplitOrWhole(page, path, "/");
        // The path has to be resolved before adjustPriceOfAllSubHUDNodes runs below, because that
        // function reuses the same scratch table for pack ids.
        const AIVariable node =
            xStructure.type == AIVariable::kTypeNil ? OVXX::kNil : findHUDNodeFromPath(path, 0.0f, xStructure);
        if (node.type == AIVariable::kTypeNil) {
            return;
        }
        const AIVariable name = Attribute(node, "Name");
        AIVariable label = Attribute(node, "LocId");
        // The node's own label and icon come first. Those of the item with the same name in the
        // ItemDescription section fill in when the node has none.
        if (label.type == AIVariable::kTypeNil) {
            label = hashtable.get(htItemLabels, name);
        }
        AIVariable icon = Attribute(node, "Icon");
        if (icon.type == AIVariable::kTypeNil) {
            icon = hashtable.get(htIcons, name);
        }
        if (templateId.type != AIVariable::kTypeNil) {
            // The name of the node is passed where a promotion passes its pack id.
            // onShowPromoNotifications looks that value up in htPageSolded to tell the two kinds
            // apart, so the entry written below must use the same name.
            addPromotionNotification(htTemplates, templateId, label, icon, name, tNotifications);
        }
        Put(Var("htPageSolded"), name, percent);
        adjustPriceOfAllSubHUDNodes(node, percent);
    });
}

// Combines a template with the data of one offer. An unknown template, or a value that would break
// the text form, drops only the notification; the price change made by the caller is not affected.
void InAppManagerAI::addPromotionNotification(const AIVariable& htTemplates, const AIVariable& sTemplateId,
                                              const AIVariable& sLabel, const AIVariable& sIcon,
                                              const AIVariable& sPackId, const AIVariable& tNotifications) {
    const AIVariable found = hashtable.get(htTemplates, sTemplateId);
    if (found.type == AIVariable::kTypeNil) {
        OVXX::log.warning(S("[PeltoShop] Unknown Template ID"));
        return;
    }
    const AIVariable notification = hashtable.create();
    // The template is copied, not shared. queueNotifications counts MaxDisplays down in each
    // notification, so two offers with one template would otherwise use up a common count.
    OVXX::InvokeScriptAPI<0>(OVXX::Slot::hashtable_copy, notification, found);
    Put(notification, S("ItemLabel"), sLabel);
    Put(notification, S("ItemIcon"), sIcon);
    Put(notification, S("PackId"), sPackId);
    const float size = hashtable.getSize(notification).ToNumber();
    for (float i = 0.0f; i < size; i += 1.0f) {
        if (BreaksNotificationText(hashtable.getAt(notification, N(i)))) {
            OVXX::log.warning(Join(S("[PeltoShop] the notification of "), sPackId, S(" has a "),
                                   hashtable.getKeyAt(notification, N(i)),
                                   S(" holding \";\" or \"=\": it is left out of the queue.")));
            return;
        }
    }
    table.add(tNotifications, notification);
}

// Sorts the notifications by DisplayOrder, then writes them to the queue in rounds, so that
// repeats are spread out instead of following each other.
void InAppManagerAI::queueNotifications(const AIVariable& tNotifications) {
    const float size = Size(tNotifications);
    const AIVariable order = S("DisplayOrder");
    // Neighbours are exchanged until a full pass finds nothing to exchange. Only a strictly
    // greater order causes an exchange, so equal entries keep the order in which they were loaded
    // and the loop comes to an end.
    for (bool exchanged = true; exchanged;) {
        exchanged = false;
        for (float i = 1.0f; i < size; i += 1.0f) {
            if (hashtable.get(At(tNotifications, i - 1.0f), order) > hashtable.get(At(tNotifications, i), order)) {
                OVXX::InvokeScriptAPI<0>(OVXX::Slot::table_swap, tNotifications, N(i - 1.0f), N(i));
                exchanged = true;
            }
        }
    }
    const AIVariable stack = Var("tNotificationStack");
    const AIVariable displays = S("MaxDisplays");
    // Each round queues every notification that has displays left. With A allowed 2 and B allowed
    // 1, the queue becomes A, B, A. Another round runs only if some entry had more than one
    // display left in this one.
    for (bool again = true; again;) {
        again = false;
        for (float i = 0.0f; i < size; i += 1.0f) {
            const AIVariable notification = At(tNotifications, i);
            const AIVariable left = hashtable.get(notification, displays);
            if (!(left > N(0))) {
                continue;
            }
            // The text is made before the count goes down, so the queue holds finished copies.
            // Later changes to the hashtable do not reach entries already queued.
            table.add(stack, serializeHashtable(notification));
            again = again || left > N(1);
            hashtable.set(notification, displays, left - 1.0f);
        }
    }
}

// Follows a path one step per call, where each step has the form element:name and k is the step's
// index. It returns nil as soon as a step is malformed or has no match, and the element itself
// when the last step matches.
AIVariable InAppManagerAI::findHUDNodeFromPath(const AIVariable& tPath, float k, const AIVariable& xElement) {
    const AIVariable step = At(tPath, k);
    const AIVariable colon = string.findFirst(step, S(":"), N(0));
    // A step without ":" names no element.
    if (step.type != AIVariable::kTypeString || !(colon >= N(0))) {
        return OVXX::kNil;
    }
    const AIVariable tag = string.getSubString(step, N(0), colon);
    // Example with the step "ItemList:Guns", 13 characters long and with its colon at 8: the
    // element name is the first 8 characters, and the name is the 13 - 8 - 1 = 4 characters after
    // the colon.
    const AIVariable name = string.getSubString(step, colon + 1.0f, string.getLength(step) - colon - 1.0f);
    const bool last = k + 1.0f >= Size(tPath);
    for (AIVariable child = xml.getElementFirstChildWithName(xElement, tag); child.type != AIVariable::kTypeNil;
         child = xml.getElementNextSiblingWithName(child, tag)) {
        const AIVariable childName = Attribute(child, "Name");
        if (childName.type == AIVariable::kTypeString && string.compare(childName, name) == 0.0f) {
            // The first child with the right name decides. If the rest of the path fails below it,
            // later children of the same name are not tried.
            return last ? child : findHUDNodeFromPath(tPath, k + 1.0f, child);
        }
    }
    return OVXX::kNil;
}

// Goes down through nested categories and item lists first, then reduces the packs of the offers
// directly below the element. A sale on a high node thus reaches every pack under it.
void InAppManagerAI::adjustPriceOfAllSubHUDNodes(const AIVariable& xElement, const AIVariable& nPercent) {
    ForEachChild(xElement, "CategoryList",
                 [&](const AIVariable& child) { adjustPriceOfAllSubHUDNodes(child, nPercent); });
    ForEachChild(xElement, "ItemList", [&](const AIVariable& child) { adjustPriceOfAllSubHUDNodes(child, nPercent); });
    const AIVariable packIdsByItem = Var("htHUDConfigPackIdsByItemName");
    const AIVariable changed = Var("htPackSoldedOrPromoted");
    const AIVariable onSale = Var("htPackOnSale");
    const AIVariable priceIndex = Var("htPackPriceIndexByPackId");
    const AIVariable prices = Var("tPackPriceData");
    ForEachChild(xElement, "ItemOffer", [&](const AIVariable& offer) {
        const AIVariable name = Attribute(offer, "Name");
        const AIVariable list = hashtable.get(packIdsByItem, name);
        if (list.type == AIVariable::kTypeNil) {
            OVXX::log.warning(
                Join(S("[PeltoShop] adjustPriceOfAllSubHUDNodes(), found an unreferenced itemOffer : "), name));
            return;
        }
        // The scratch table is filled only after the recursive calls above have returned, so they
        // cannot overwrite a list still in use here.
        const AIVariable packs = getHUDPageExploder();
        table.empty(packs);
        string.explode(list, packs, S("/"));
        const float count = Size(packs);
        for (float i = 0.0f; i < count; i += 1.0f) {
            const AIVariable pack = At(packs, i);
            OVXX::log.message(Join(S("[PeltoShop] solde on pack with id : "), pack));
            if (hashtable.contains(changed, pack).IsTrue()) {
                OVXX::log.warning(
                    Join(S("[PeltoShop] the pack "), pack,
                         S(" already have a promotion... aborting this one (adjustPriceOfAllSubHUDNodes).")));
                continue;
            }
            const AIVariable priceAt = hashtable.get(priceIndex, pack);
            if (priceAt.type == AIVariable::kTypeNil) {
                OVXX::log.warning(
                    Join(S("[PeltoShop] the pack "), pack, S(" is not buyable, aborting solde (case nil index).")));
                continue;
            }
            const AIVariable price = At(prices, priceAt.ToNumber() + 1.0f);
            if (price.type == AIVariable::kTypeNil) {
                OVXX::log.warning(
                    Join(S("[PeltoShop] the pack "), pack, S(" is not buyable, aborting solde (case nil price).")));
                continue;
            }
            // As with promotions, the amount before the sale is kept first. The entry also stops a
            // further reduction when the same pack stands under two pages on sale; the first sale
            // handled wins.
            Put(changed, pack, price);
            Put(onSale, pack, nPercent);
            // The new amount is cut to a whole number: 99 at 25 percent off gives 74.25 and is
            // stored as 74. A small price can become 0 in this way, and 100 percent always gives
            // 0.
            table.setAt(prices, N(priceAt.ToNumber() + 1.0f),
                        OVXX::math.trunc(price * (100.0f - nPercent.ToNumber()) / 100.0f, N(0)));
        }
    });
}

// Writes each pair as key=value; so that a notification becomes one text in tNotificationStack,
// for example "PackId=P1;Title=T1;". Nil and boolean values are written as empty.
// parseNotificationText reads this form back.
AIVariable InAppManagerAI::serializeHashtable(const AIVariable& htTable) {
    AIVariable text = S("");
    const float size = hashtable.getSize(htTable).ToNumber();
    for (float i = 0.0f; i < size; i += 1.0f) {
        const AIVariable value = hashtable.getAt(htTable, N(i));
        const bool empty = value.type == AIVariable::kTypeNil || value.type == AIVariable::kTypeBoolean;
        text = Join(text, hashtable.getKeyAt(htTable, N(i)), S("="), empty ? S("") : value, S(";"));
    }
    return text;
}

// The reverse of serializeHashtable. Values come back as text, numbers included, and an entry
// without a value gets the empty string, so a later lookup of a key that was queued empty does not
// give nil.
AIVariable InAppManagerAI::parseNotificationText(const AIVariable& sText) {
    const AIVariable parsed = hashtable.create();
    const AIVariable entries = table.create();
    const AIVariable pair = table.create();
    SplitOrWhole(sText, entries, ";");
    const float count = Size(entries);
    for (float i = 0.0f; i < count; i += 1.0f) {
        SplitOrWhole(At(entries, i), pair, "=");
        const AIVariable key = At(pair, 0.0f);
        const AIVariable value = At(pair, 1.0f);
        if (key.type == AIVariable::kTypeString) {
            Put(parsed, key, value.type == AIVariable::kTypeString ? value : S(""));
        }
    }
    return parsed;
}

// Doubles the quantities in the loaded records, not in the save, so the offer works for any unlock
// of the pack while this catalogue is in memory. A pack without a record is skipped.
void InAppManagerAI::applyTwoForOneOffers() {
    const AIVariable root = downloadedRoot(
        "xPromos", kXmlPromos, S("[PeltoShop] loadPackDescription: Could not load Pack promos ( 2 for 1 offers )."),
        S("[PeltoShop] loadPackDescription: Promos root element nil."));
    if (root.type == AIVariable::kTypeNil) {
        return;
    }
    AIVariable tag;
    const AIVariable offers =
        DaySection(root, "TwoForOnes", "[PeltoShop] no <TwoForOnes> tag found for the current date!",
                   "[PeltoShop] sDateTag is ", &tag);
    if (offers.type == AIVariable::kTypeNil) {
        return;
    }
    const AIVariable contentIndex = Var("htPackContentIndexByPackId");
    const AIVariable contents = Var("tPacksContent");
    ForEachChild(offers, tag, [&](const AIVariable& offer) {
        const AIVariable packId = Attribute(offer, "PackId");
        OVXX::log.message(Join(S("[PeltoShop] found a 2 for 1 offer for the date "), tag, S(" and PackId "), packId));
        const AIVariable baseAt = hashtable.get(contentIndex, packId);
        if (baseAt.type == AIVariable::kTypeNil) {
            return;
        }
        const float b = baseAt.ToNumber();
        const float itemCount = At(contents, b + 1.0f).ToNumber();
        for (float k = 0.0f; k < itemCount; k += 1.0f) {
            const float at = b + 5.0f + 3.0f * k;
            // Only counted gameplay items are doubled. Money, unlocks and set values of the pack
            // stay as they are, and sub-packs are not followed: a pack with 3 of an item and 100
            // of a money gives 6 and still 100.
            if (!(At(contents, at + 1.0f) == "add")) {
                continue;
            }
            const AIVariable name = At(contents, at);
            const AIVariable doubled = At(contents, at + 2.0f) * 2.0f;
            // Offers repeated for one pack double again; a quantity stays finite.
            if (!IsAmount(doubled)) {
                OVXX::log.warning(Join(S("[PeltoShop] the 2 for 1 offer on pack "), packId,
                                       S(" would make the quantity of "), name, S(" too large: left as it is.")));
                continue;
            }
            OVXX::log.message(Join(S("[PeltoShop] doubling qtty of gameplay item "), name, S(" up to "), doubled));
            table.setAt(contents, N(at + 2.0f), doubled);
        }
    });
}

// Shows one queued notification per event, the oldest first, and does nothing when the queue is
// empty. The entry is removed at the end, so the next event moves on to the next one.
int InAppManagerAI::onShowPromoNotifications(int, const AIVariable*) {
    const AIVariable stack = Var("tNotificationStack");
    if (table.isEmpty(stack).IsTrue()) {
        return 0;
    }
    const AIVariable notification = parseNotificationText(table.getFirst(stack));
    const AIVariable packId = hashtable.get(notification, S("PackId"));
    const AIVariable itemLabel = hashtable.get(notification, S("ItemLabel"));
    const AIVariable parameters = hashtable.create();
    Put(parameters, S("CallbackAI"), S(kModelName));
    Put(parameters, S("CallbackHandler"), S("onNotificationCallback"));
    Put(parameters, S("Parameter"), packId);
    Put(parameters, S("IconShop.IconItem"), hashtable.get(notification, S("ItemIcon")));
    Put(parameters, S("Label.Text_Idle_Shop"), Localized(hashtable.get(notification, S("Button"))));
    Put(parameters, S("Label.Title"), Localized(hashtable.get(notification, S("Title"))));
    Put(parameters, S("Label.Description"), Localized(hashtable.get(notification, S("Description"))));
    // For a sale the PackId field holds the name of a page, which loadSaleOffers entered in
    // htPageSolded, and a hit gives the percentage. No entry means that the notification is about
    // a single pack, whose prices are shown instead.
    const AIVariable percent = hashtable.get(Var("htPageSolded"), packId);
    if (percent.type == AIVariable::kTypeNil) {
        Put(parameters, S("Type"), S("Promos"));
        const AIVariable parts = table.create();
        SplitOrWhole(itemLabel, parts, "|");
        const AIVariable first = At(parts, 0.0f);
        const AIVariable second = At(parts, 1.0f);
        Put(parameters, S("Label.Name"), Localized(first));
        const AIVariable priceAt = hashtable.get(Var("htPackPriceIndexByPackId"), packId);
        const AIVariable current =
            priceAt.type == AIVariable::kTypeNil ? OVXX::kNil : At(Var("tPackPriceData"), priceAt.ToNumber() + 1.0f);
        // Label.PricePromo receives the amount from before the offer and Label.Price the amount in
        // force now. For a pack reduced from 200 to 150 they are 200 and 150, whatever the label
        // names suggest.
        const AIVariable catalogue = hashtable.get(Var("htPackSoldedOrPromoted"), packId);
        Put(parameters, S("Label.PricePromo"), string.format(S("%d"), catalogue));
        Put(parameters, S("Label.Price"), string.format(S("%d"), current));
        Put(parameters, S("IconShop.Strikethrough"), S("Strikethrough"));
        Put(parameters, S("IconShop.IconMoney"), S("Korvas"));
        Put(parameters, S("IconShop.IconMoneyPromo"), S("Korvas"));
        // The stock line stays empty when there is no second label or when it equals the first, so
        // the same text is not shown twice.
        const bool noStock = second.type == AIVariable::kTypeNil || string.compare(first, second) == 0.0f;
        Put(parameters, S("Label.Stock"), noStock ? S("") : Localized(second));
    } else {
        Put(parameters, S("Type"), S("Soldes"));
        Put(parameters, S("Label.Name"), Localized(itemLabel));
        // The percentage is written with at least two digits, so the icon names run like "Sales05"
        // and "Sales20".
        Put(parameters, S("IconShop.IconItemPercent"), Join(S("Sales"), string.format(S("%.2d"), percent)));
    }
    const AIVariable u = GetLinkedUser();
    // The parameters have to be in the popup model before the event, which is sent for immediate
    // handling. In the other order the popup would open with the values of the notification
    // before.
    user.setAIVariable(u, S("NotificationPopupAI"), S("htParameters"), parameters);
    user.sendEventImmediate(u, S("NotificationPopupAI"), S("onShowNotification"), S("promo"), S("Notification Test"),
                            N(7), N(1), B(true));
    table.removeFirst(stack);
    return 0;
}

int InAppManagerAI::onNotificationCallback(int argumentCount, const AIVariable* arguments) {
    const AIVariable button = model_helpers::Arg(argumentCount, arguments, 0);
    const AIVariable parameter = model_helpers::Arg(argumentCount, arguments, 1);
    const AIVariable u = GetLinkedUser();
    // The button is recognised by a part of its name, and "Shop" is tested first. The popup is
    // hidden in both cases; any other button leaves it open.
    if (string.contains(button, S("Shop")).IsTrue()) {
        user.sendEvent(u, S("FreemiumGameplayManagerAI"), S("onOpenPeltoShop"), parameter, S("MainMenuAI"),
                       S("onProductPurchased"), S("HUDMenuMain."));
        user.sendEvent(u, S("NotificationPopupAI"), S("onInstantHide"));
    } else if (string.contains(button, S("Leave")).IsTrue()) {
        user.sendEvent(u, S("NotificationPopupAI"), S("onInstantHide"));
    }
    return 0;
}

// [SECTION] Transactions

bool InAppManagerAI::isIdle(const AIVariable& hUser) {
    return user.getAIState(hUser, S(kModelName)) == "idle";
}

bool InAppManagerAI::isFreeToBuy() {
    // A purchase started in this frame still reads idle until its change to
    // buying is delivered; its waiting flag is already set.
    return isIdle(GetLinkedUser()) && !Var("bWaitingForTransationEnd").IsTrue();
}

// A purchase needs saving to be enabled and no other transaction in progress. Every refusal is
// told to the listeners as false, so a caller waiting for an answer gets one whether or not the
// purchase starts.
int InAppManagerAI::onBuyPack(int argumentCount, const AIVariable* arguments) {
    const AIVariable pack = model_helpers::Arg(argumentCount, arguments, 0);
    if (user.getAIVariable(GetLinkedUser(), S("SaveAI"), S("bNoSave")).IsTrue()) {
        OVXX::log.warning(S("[PeltoShop] Save deactivated, could not buy anithing."));
        warnProductBoughtListener(pack, B(false), OVXX::kNil);
        return 0;
    }
    if (isFreeToBuy()) {
        tryToBuyPack(pack);
        return 0;
    }
    OVXX::log.warning(S("[PeltoShop] There is already a transaction still in progress. New transaction aborted."));
    warnProductBoughtListener(pack, B(false), OVXX::kNil);
    return 0;
}

// Nothing is checked here; each pack is tested when its turn comes in buyNextBasketPack. The table
// is read live, so a pack added while a basket is being bought joins that basket. Duplicates are
// kept and tried separately.
int InAppManagerAI::onAddPackInBasket(int argumentCount, const AIVariable* arguments) {
    table.add(Var("tBasketOfPack"), model_helpers::Arg(argumentCount, arguments, 0));
    return 0;
}

// Starts the packs of the basket one after the other. Only the first to be accepted starts here;
// saveBuying_onLoop continues with the next after each save. An empty basket is ignored and no
// listener is told.
int InAppManagerAI::onBuyBasket(int, const AIVariable*) {
    const AIVariable basket = Var("tBasketOfPack");
    if (table.isEmpty(basket).IsTrue()) {
        return 0;
    }
    if (!isFreeToBuy()) {
        // Refused whole: each pack told false, the last with the basket's end.
        OVXX::log.warning(
            S("[PeltoShop] There is already a transaction still in progress. New transaction aborted."));
        const AIVariable listeners = Var("tBasketBoughtListeners");
        while (!table.isEmpty(basket).IsTrue()) {
            std::string text;
            const AIVariable pack = takeBasketPack(&text);
            // notifyPairs is called directly, with the basket list, because
            // warnProductBoughtListener would choose its list by bIsPurchasedBasket, which belongs
            // to the transaction in progress. The emptiness is read after the pack was taken, so
            // only the last one carries true.
            notifyPairs(listeners, pack, false, B(table.isEmpty(basket).IsTrue()));
        }
        return 0;
    }
    // Set before the first attempt, since a pack refused in tryToBuyPack is told at once and this
    // flag decides which listeners hear of it.
    Set("bIsPurchasedBasket", B(true));
    buyNextBasketPack();
    return 0;
}

// Takes the first pack out of the basket. For a text id the returned value is built on the
// characters in *text, so the caller has to keep that string alive and unchanged for as long as it
// uses the pack.
AIVariable InAppManagerAI::takeBasketPack(std::string* text) {
    const AIVariable basket = Var("tBasketOfPack");
    const AIVariable first = table.getFirst(basket);
    // A copy: the table's text goes with its item.
    *text = TextOf(first);
    const AIVariable pack = first.type == AIVariable::kTypeString ? S(text->c_str()) : first;
    table.removeFirst(basket);
    return pack;
}

// Tries packs until one starts. Refused ones are told by tryToBuyPack and skipped, so one bad pack
// does not stop the basket. Returning false also clears the basket flag, as nothing is left to
// buy.
bool InAppManagerAI::buyNextBasketPack() {
    const AIVariable basket = Var("tBasketOfPack");
    while (!table.isEmpty(basket).IsTrue()) {
        std::string text;
        const AIVariable pack = takeBasketPack(&text);
        // The second argument is true when this was the last pack. If that pack is refused, its
        // report carries the sign of the basket's end, which no later step would send.
        if (tryToBuyPack(pack, B(table.isEmpty(basket).IsTrue()))) {
            return true;
        }
    }
    Set("bIsPurchasedBasket", B(false));
    return false;
}

// Returns true only when a transaction has really started. Each way to false first tells the
// listeners once, so callers must not report the failure again.
bool InAppManagerAI::tryToBuyPack(const AIVariable& sPackId, const AIVariable& vExtra) {
    const AIVariable shopId = hashtable.get(Var("htShopIdByPackId"), sPackId);
    if (shopId.type == AIVariable::kTypeNil) {
        OVXX::log.warning(Join(S("[PeltoShop] The pack "), sPackId, S(" does not exist. Cancel transaction.")));
        warnProductBoughtListener(sPackId, B(false), vExtra);
        return false;
    }
    const AIResults<2> check = checkPackBuyable(sPackId);
    const AIVariable code = check[0];
    const AIVariable info = check[1];
    if (code == kBuyableResult_OK) {
        // Looked up before any money moves. It makes sure that every dictionary the unlock will
        // write to exists, including those of sub-packs, because a pack paid for with nowhere to
        // store its content would be lost.
        const AIVariable missing = missingDictionary(sPackId, true);
        if (missing.type == AIVariable::kTypeNil) {
            startTransaction(sPackId, shopId);
            return true;
        }
        OVXX::log.warning(Join(S("[PeltoShop] The pack "), sPackId, S(" needs the saved dictionary of "), missing,
                               S(", which is not defined. Cancel transaction.")));
    } else if (code == kBuyableResult_Not_Enough_Money) {
        OVXX::log.warning(Join(S("[PeltoShop] The pack "), sPackId,
                               S(" cannot be bought, not enough money. Cancel transaction.")));
    } else if (code == kBuyableResult_Already_Bought) {
        OVXX::log.warning(Join(S("[PeltoShop] The pack "), sPackId, S(" is already bought. Cancel transaction.")));
    } else if (code == kBuyableResult_Pack_Dependent) {
        OVXX::log.warning(Join(S("[PeltoShop] The pack "), sPackId, S(" is dependent on a pack non bought("), info,
                               S("). Cancel transaction.")));
    } else if (code == kBuyableResult_Gameplay_Locked) {
        OVXX::log.warning(Join(S("[PeltoShop] The pack "), sPackId, S(" purchase is blocked (gameplay blocking:"),
                               info, S("). Cancel transaction.")));
    } else if (code == kBuyableResult_All_Item_Possessed) {
        OVXX::log.warning(Join(S("[PeltoShop] The pack "), sPackId,
                               S(" contains items already possessed. Cancel transaction.")));
    }
    warnProductBoughtListener(sPackId, B(false), vExtra);
    return false;
}

// Everything that buying_onEnter reads is set before the state change is sent. The waiting flag
// does double duty: it tells buying that payment is still due, and it closes isFreeToBuy in the
// meantime.
void InAppManagerAI::startTransaction(const AIVariable& sPackId, const AIVariable& nShopId) {
    Set("sCurrentPackToBuy", sPackId);
    Set("nCurrentProductPeltoShopId", nShopId);
    Set("bLastTransactionSucess", B(false));
    Set("bWaitingForTransationEnd", B(true));
    SendStateChange(S("buying"));
}

void InAppManagerAI::requestStorePurchase() {
    const AIVariable id = Var("nCurrentProductPeltoShopId");
    // The id is noted before the request goes out, so an answer that comes back at once is already
    // expected. onProductBought grants nothing for an id that is not in this list.
    table.add(Var("tPendingStoreRequests"), id);
    PeltoShop::LaunchBuyItemRequest(id);
}

// Checks the balance again, since onSpendVirtualMoney may have lowered it after checkPackBuyable
// agreed. Payment succeeds when the rest is 0 or more, and only then is the balance written. The
// waiting flag is cleared in either case, so buying_onLoop can go on.
void InAppManagerAI::payWithVirtualMoney(const AIVariable& sMoneyName, const AIVariable& nPrice) {
    const AIVariable dictionary = getCategoryDictionary(sMoneyName);
    bool success = false;
    if (dictionary.type != AIVariable::kTypeNil && IsAmount(nPrice)) {
        const AIVariable rest = getStoredMoney(sMoneyName) - nPrice;
        if (rest >= N(0)) {
            peltoSave::setStoredNumber(dictionary, sMoneyName, rest);
            success = true;
        }
    }
    Set("bWaitingForTransationEnd", B(false));
    Set("bLastTransactionSucess", B(success));
}

// Takes the store's answer. An answer for the purchase now waiting is passed to buying_onLoop
// through the two flags. A paid one that comes at another time, for instance after buying was
// left, goes into the queue and is applied as soon as the model is idle.
int InAppManagerAI::onProductBought(int argumentCount, const AIVariable* arguments) {
    const AIVariable id = model_helpers::Arg(argumentCount, arguments, 0);
    const AIVariable success = model_helpers::Arg(argumentCount, arguments, 1);
    OVXX::log.message(Join(S("[InAppManagerAI] onProductBought "), id, S(" "), Shown(success)));
    // Only an answer to a request of this instance, once, grants anything.
    const AIVariable pending = Var("tPendingStoreRequests");
    float at = -1.0f;
    const float size = Size(pending);
    for (float i = 0.0f; i < size && at < 0.0f && id.type == AIVariable::kTypeNumber; i += 1.0f) {
        if (At(pending, i) == id) {
            at = i;
        }
    }
    // Join turns the numeric id into the text key that loadEcoModelSettings used. The pack found
    // must also be priced in real money, so an answer cannot unlock a pack that is sold for
    // virtual money.
    const AIVariable pack = hashtable.get(Var("htPackIdByShopId"), Join(id));
    const AIVariable priceAt = hashtable.get(Var("htPackPriceIndexByPackId"), pack);
    if (at < 0.0f || pack.type == AIVariable::kTypeNil ||
        !(At(Var("tPackPriceData"), priceAt.ToNumber()) == kRealMoney) || priceAt.type == AIVariable::kTypeNil) {
        OVXX::log.warning(Join(S("[InAppManagerAI] onProductBought: unexpected answer for id "), id,
                               S(", nothing granted.")));
        return 0;
    }
    // The request is used up whether the answer is yes or no. A second answer for the same request
    // finds no entry and grants nothing, while two requests for one product leave two entries and
    // allow two answers.
    table.removeAt(pending, N(at));
    const bool paid = IsExactlyTrue(success);
    // All three tests are needed. The id shows that it is the current product, the flag that it is
    // still unanswered, and the state that buying is there to read the result.
    if (id == Var("nCurrentProductPeltoShopId") && Var("bWaitingForTransationEnd").IsTrue() &&
        user.getAIState(GetLinkedUser(), S(kModelName)) == "buying") {
        Set("bWaitingForTransationEnd", B(false));
        Set("bLastTransactionSucess", B(paid));
        return 0;
    }
    if (!paid) {
        OVXX::log.message(Join(S("[InAppManagerAI] onProductBought: the store did not sell "), id, S(".")));
        return 0;
    }
    table.add(Var("tPeltoShopItemWaitingToBeUnlocked"), id);
    // When another transaction is in progress the product just stays queued, and endTransaction
    // picks it up when that one ends.
    if (isIdle(GetLinkedUser())) {
        startQueuedProduct();
    }
    return 0;
}

// Sends a paid product through the normal buying states without a new payment: the waiting flag is
// false and the result already true. The queue must not be empty. Its first entry is only read
// here; buying_onLoop removes it together with the unlock.
void InAppManagerAI::startQueuedProduct() {
    // The product leaves the queue when its pass applies it.
    const AIVariable id = table.getFirst(Var("tPeltoShopItemWaitingToBeUnlocked"));
    Set("nCurrentProductPeltoShopId", id);
    Set("sCurrentPackToBuy", hashtable.get(Var("htPackIdByShopId"), Join(id)));
    Set("bLastTransactionSucess", B(true));
    Set("bWaitingForTransationEnd", B(false));
    SendStateChange(S("buying"));
}

// The common end of purchases, gifts and restores. Queued paid products go first, one per
// transaction, and the model returns to idle only when none is left.
void InAppManagerAI::endTransaction() {
    if (!table.isEmpty(Var("tPeltoShopItemWaitingToBeUnlocked")).IsTrue()) {
        startQueuedProduct();
        return;
    }
    SendStateChange(S("idle"));
}

// Sends the save request to the registered model and handler, with onEndSavePurchase as the
// answer's address. Without a usable pair bWaitSave is set to false, so the waiting state ends at
// its next pass instead of hanging. The result then stays false.
void InAppManagerAI::requestSave(bool bGift) {
    Set("nWaitStartTime", application.getTotalFrameTime());
    const AIVariable handler = Var("tHandlerToCallToSaveEnvironment");
    const AIVariable model = At(handler, 0.0f);
    const AIVariable function = At(handler, 1.0f);
    if (Size(handler) < 2.0f || !IsText(model) || !IsText(function)) {
        if (bGift) {
            OVXX::log.message(S("[GIFT] InAppManagerAI.saveGift() : has no callback for save, aborting save."));
        }
        Set("bWaitSave", B(false));
    } else {
        user.sendEvent(GetLinkedUser(), model, function, S(kModelName), S("onEndSavePurchase"));
        Set("bWaitSave", B(true));
    }
    // From here on it carries the save's result.
    Set("bLastTransactionSucess", B(false));
}

// Only writes to the log; the wait itself goes on without a limit. A start time of -1 marks that
// the warning was given, so it appears once per wait. With a start at 100 seconds it comes on the
// first pass at 110 or later.
void InAppManagerAI::warnLongWait(const AIVariable& sWhat) {
    const AIVariable start = Var("nWaitStartTime");
    if (start < N(0) || application.getTotalFrameTime() - start < N(10)) {
        return;
    }
    OVXX::log.warning(Join(S("[PeltoShop] Still waiting for "), sWhat, S(" after 10 seconds.")));
    Set("nWaitStartTime", N(-1));
}

// A failed save keeps payment and content together in memory and reports
// false; on disk the previous save stands until a later save writes it all.
int InAppManagerAI::onEndSavePurchase(int argumentCount, const AIVariable* arguments) {
    const AIVariable state = user.getAIState(GetLinkedUser(), S(kModelName));
    // An answer is taken only in a state that asked for one and only while it is still waiting. A
    // late or repeated answer would otherwise overwrite the result of another transaction.
    if (!(state == "saveBuying" || state == "saveGift") || !Var("bWaitSave").IsTrue()) {
        return 0;
    }
    Set("bWaitSave", B(false));
    Set("bLastTransactionSucess", B(model_helpers::Arg(argumentCount, arguments, 0) == 1.0f));
    return 0;
}

// The third argument decides whether the challenge model is told. Leaving it out means yes, so a
// caller has to pass false to credit money quietly.
int InAppManagerAI::onAddVirtualMoney(int argumentCount, const AIVariable* arguments) {
    const AIVariable notify = model_helpers::Arg(argumentCount, arguments, 2);
    addVirtualMoney(model_helpers::Arg(argumentCount, arguments, 0), model_helpers::Arg(argumentCount, arguments, 1),
                    notify.type == AIVariable::kTypeNil ? B(true) : notify);
    return 0;
}

// Credits a balance and returns false when nothing was credited, because the money has no
// dictionary or the amount is not a sound one. It does not ask for a save; that is up to the state
// the caller goes to.
bool InAppManagerAI::addVirtualMoney(const AIVariable& sMoneyName, const AIVariable& nAmount,
                                     const AIVariable& bNotifyChallenge) {
    const AIVariable dictionary = getCategoryDictionary(sMoneyName);
    if (dictionary.type == AIVariable::kTypeNil) {
        return false;
    }
    const AIVariable amount = nAmount.IsNumeric() ? N(nAmount.ToNumber()) : OVXX::kNil;
    if (!IsAmount(amount)) {
        OVXX::log.warning(Join(S("[PeltoShop] addVirtualMoney: cannot add "), nAmount, S(" "), sMoneyName, S(".")));
        return false;
    }
    float balance = getStoredMoney(sMoneyName).ToNumber() + amount.GetNumber();
    // The balance is a float, which cannot tell all whole numbers apart above 16777216: adding 1
    // there would change nothing. Stopping at the limit keeps later sums and differences exact for
    // whole amounts.
    if (balance > kMaxBalance) {
        OVXX::log.warning(Join(S("[PeltoShop] addVirtualMoney: the balance of "), sMoneyName,
                               S(" stops at 16777216.")));
        balance = kMaxBalance;
    }
    peltoSave::setStoredNumber(dictionary, sMoneyName, N(balance));
    if (bNotifyChallenge.type == AIVariable::kTypeNil || bNotifyChallenge.IsTrue()) {
        // The challenge gets the amount that was asked for, even when the limit above cut the
        // credit short. It always goes to the first user, not to the linked one.
        user.sendEvent(application.getUserAt(N(0)), S("ChallengeAI"), S("onUpdateChallenge"), S("scroogeMcDuck"),
                       amount);
    }
    return true;
}

// Walks through the same records as unlockPackContent without changing anything and returns the
// first category whose saved dictionary is missing, or nil. It also looks into sub-packs that are
// already in the history, which the unlock would skip, so it may ask for slightly more than is
// needed.
AIVariable InAppManagerAI::missingDictionary(const AIVariable& sPackId, bool bPaid) {
    const AIVariable contentIndex = Var("htPackContentIndexByPackId");
    const AIVariable contents = Var("tPacksContent");
    const AIVariable dictionaries = Var("htDictionaryNameByCategoryName");
    const auto resolves = [&](const AIVariable& category) {
        return getCategoryDictionary(category).type != AIVariable::kTypeNil;
    };
    // Gifts and other unlocks without payment pass false, since the dictionary of the price's
    // money is not touched by them.
    if (bPaid) {
        const AIVariable priceAt = hashtable.get(Var("htPackPriceIndexByPackId"), sPackId);
        const AIVariable money = At(Var("tPackPriceData"), priceAt.ToNumber());
        if (priceAt.type != AIVariable::kTypeNil && !(money == kRealMoney) && !resolves(money)) {
            return money;
        }
    }
    // Each pack once: a catalogue may hold cycles.
    std::set<std::string> seen;
    std::vector<std::string> packs = {TextOf(sPackId)};
    while (!packs.empty()) {
        // The id is copied out of the vector before it is removed. The insert below does two jobs:
        // it records the pack as visited and tells whether it had been seen before.
        const std::string id = packs.back();
        packs.pop_back();
        const AIVariable baseAt = hashtable.get(contentIndex, S(id.c_str()));
        if (!seen.insert(id).second || baseAt.type == AIVariable::kTypeNil) {
            continue;
        }
        const float b = baseAt.ToNumber();
        // History off (no History category) records nothing and needs nothing.
        if (At(contents, b).IsTrue() && hashtable.contains(dictionaries, S("History")).IsTrue() &&
            !resolves(S("History"))) {
            return S("History");
        }
        const float itemCount = At(contents, b + 1.0f).ToNumber();
        for (float k = 0.0f; k < itemCount; k += 1.0f) {
            const float at = b + 5.0f + 3.0f * k;
            const AIVariable action = At(contents, at + 1.0f);
            // Money items are stored under their own name as category, the other actions under
            // "GameplayItems". An action that is none of the four needs no dictionary, as the
            // unlock ignores it as well.
            const AIVariable category = action == "moneyadd" ? At(contents, at) : S("GameplayItems");
            if ((action == "moneyadd" || action == "unlock" || action == "set" || action == "add") &&
                !resolves(category)) {
                return category;
            }
        }
        const float subPackCount = At(contents, b + 2.0f).ToNumber();
        for (float j = 0.0f; j < subPackCount; j += 1.0f) {
            packs.push_back(TextOf(At(contents, b + 5.0f + 3.0f * itemCount + j)));
        }
    }
    return OVXX::kNil;
}

// Writes a pack and its sub-packs into the saved dictionaries. Normal use records the pack in the
// history and applies all actions. A restore only repeats "unlock" and "set", because adding
// quantities or money a second time would multiply them.
void InAppManagerAI::unlockPackContent(const AIVariable& sPackId, const AIVariable& bRestore) {
    const bool restore = bRestore.IsTrue();
    const AIVariable contentIndex = Var("htPackContentIndexByPackId");
    const AIVariable contents = Var("tPacksContent");
    const AIVariable items = getCategoryDictionary(S("GameplayItems"));
    // Each pack once per unlock, in the order a recursion would take them;
    // a catalogue may hold cycles.
    std::set<std::string> seen;
    std::vector<std::string> packs = {TextOf(sPackId)};
    while (!packs.empty()) {
        const std::string id = packs.back();
        packs.pop_back();
        const AIVariable pack = S(id.c_str());
        const AIVariable baseAt = hashtable.get(contentIndex, pack);
        if (!seen.insert(id).second || baseAt.type == AIVariable::kTypeNil) {
            continue;
        }
        const float b = baseAt.ToNumber();
        // A restore rewrites only what a repeat cannot grant twice.
        if (At(contents, b).IsTrue() && !restore) {
            // A pack already in the history is skipped along with its sub-packs, which are pushed
            // only further down. This keeps a sub-pack bought earlier on its own from giving its
            // quantities again as part of a bigger pack.
            if (isPackInHistory(pack).IsTrue()) {
                OVXX::log.message(Join(S("[PeltoShop] Trying to unlock pack "), pack,
                                       S(" but it is already unlocked (can happen for packs containing packs).")));
                continue;
            }
            addPackToHistory(pack);
        }
        const float itemCount = At(contents, b + 1.0f).ToNumber();
        for (float k = 0.0f; k < itemCount; k += 1.0f) {
            const float at = b + 5.0f + 3.0f * k;
            const AIVariable name = At(contents, at);
            const AIVariable action = At(contents, at + 1.0f);
            const AIVariable value = At(contents, at + 2.0f);
            // A missing dictionary for gameplay items leaves out these three actions, but money
            // items are still credited through their own dictionaries.
            if (items.type != AIVariable::kTypeNil && action == "unlock") {
                peltoSave::setStoredBool(items, name, B(true));
            } else if (items.type != AIVariable::kTypeNil && action == "set") {
                const AIVariable stored = StoredNumber(items, name);
                const float current = IsFiniteNumber(stored) ? stored.GetNumber() : 0.0f;
                // With bSetActionOnlyGreater on, a value never goes down: a stored 5 stays when
                // the pack sets 3. An entry that is missing or no finite number counts as 0, so
                // with the flag on a value of 0 is then not written.
                if (!Var("bSetActionOnlyGreater").IsTrue() || current < value.ToNumber()) {
                    peltoSave::setStoredNumber(items, name, value);
                }
            } else if (items.type != AIVariable::kTypeNil && action == "add" && !restore) {
                const AIVariable stored = StoredNumber(items, name);
                const float current = IsFiniteNumber(stored) ? stored.GetNumber() : 0.0f;
                // An entry that is no finite number is replaced by the quantity instead of being
                // added to, which keeps NaN from spreading. The sum has the same limit as a money
                // balance.
                const float sum = IsFiniteNumber(stored) ? current + value.ToNumber() : value.ToNumber();
                peltoSave::setStoredNumber(items, name, N(sum > kMaxBalance ? kMaxBalance : sum));
            } else if (action == "moneyadd" && !restore) {
                // The nil third argument counts as a wish to notify, so money from a pack also
                // reaches the challenge model.
                addVirtualMoney(name, value, OVXX::kNil);
            }
        }
        // Sub-packs in document order: pushed last first.
        const float subPackCount = At(contents, b + 2.0f).ToNumber();
        // For sub-packs A and B, B is pushed first and A is taken off first. Whatever A contains
        // is pushed on top and handled before B, which gives the order of a recursion.
        for (float j = subPackCount - 1.0f; j >= 0.0f; j -= 1.0f) {
            packs.push_back(TextOf(At(contents, b + 5.0f + 3.0f * itemCount + j)));
        }
    }
}

void InAppManagerAI::warnProductBoughtListener(const AIVariable& sPackId, const AIVariable& bSuccess,
                                               const AIVariable& vExtra) {
    // The list is chosen when the call is made, so bIsPurchasedBasket has to be right at that
    // moment. Callers that end a basket change the flag only after their last report.
    const AIVariable listeners =
        Var("bIsPurchasedBasket").IsTrue() ? Var("tBasketBoughtListeners") : Var("tProductBoughtListeners");
    const bool success = bSuccess.IsTrue();
    if (success) {
        OVXX::log.message(Join(S("[PeltoShop] Pack "), sPackId, S(" is now accessible!")));
    }
    notifyPairs(listeners, sPackId, success, vExtra);
}

// The list is flat, model then handler, and the loop condition ignores a last entry without a
// partner. The extra argument is sent only when it is true, so a handler gets two arguments in the
// normal case and three at the end of a basket.
void InAppManagerAI::notifyPairs(const AIVariable& tListeners, const AIVariable& sPackId, bool bSuccess,
                                 const AIVariable& vExtra) {
    const float size = Size(tListeners);
    for (float i = 0.0f; i + 1.0f < size; i += 2.0f) {
        if (vExtra.IsTrue()) {
            user.sendEvent(GetLinkedUser(), At(tListeners, i), At(tListeners, i + 1.0f), sPackId, B(bSuccess), vExtra);
        } else {
            user.sendEvent(GetLinkedUser(), At(tListeners, i), At(tListeners, i + 1.0f), sPackId, B(bSuccess));
        }
    }
}

// [SECTION] Listener lists

void InAppManagerAI::addPair(const AIVariable& tList, int argumentCount, const AIVariable* arguments) {
    // Two entries are added in every case, even when an argument is missing, since the readers
    // rely on even positions being models. Nothing is checked for duplicates: a listener
    // registered twice is told twice.
    table.add(tList, model_helpers::Arg(argumentCount, arguments, 0));
    table.add(tList, model_helpers::Arg(argumentCount, arguments, 1));
}

int InAppManagerAI::onRegisterGiftGivenListener(int argumentCount, const AIVariable* arguments) {
    addPair(Var("tGiftGivenListeners"), argumentCount, arguments);
    return 0;
}

int InAppManagerAI::onRegisterProductBoughtListener(int argumentCount, const AIVariable* arguments) {
    addPair(Var("tProductBoughtListeners"), argumentCount, arguments);
    return 0;
}

int InAppManagerAI::onRegisterBasketBoughtListener(int argumentCount, const AIVariable* arguments) {
    addPair(Var("tBasketBoughtListeners"), argumentCount, arguments);
    return 0;
}

int InAppManagerAI::onRegisterContentRestoredListener(int argumentCount, const AIVariable* arguments) {
    addPair(Var("tContentRestoredListeners"), argumentCount, arguments);
    return 0;
}

// Removes the first pair whose model matches; model entries only, so the
// pairs stay aligned.
int InAppManagerAI::onUnregisterProductBoughtListener(int argumentCount, const AIVariable* arguments) {
    const AIVariable model = model_helpers::Arg(argumentCount, arguments, 0);
    const AIVariable list = Var("tProductBoughtListeners");
    const float size = Size(list);
    for (float i = 0.0f; i + 1.0f < size; i += 2.0f) {
        if (At(list, i) == model) {
            // The handler goes first because removing the model would move it down to position i.
            // Only one pair is removed per call, so a listener registered twice needs two calls.
            table.removeAt(list, N(i + 1.0f));
            table.removeAt(list, N(i));
            break;
        }
    }
    return 0;
}

// There is one save handler at a time, and a new one replaces the old. Position 0 is the model and
// position 1 the handler, as requestSave reads them. An empty name in either place amounts to
// having no handler.
int InAppManagerAI::onSetHandlerToCallToSaveEnvironment(int argumentCount, const AIVariable* arguments) {
    const AIVariable model = model_helpers::Arg(argumentCount, arguments, 0);
    const AIVariable handler = model_helpers::Arg(argumentCount, arguments, 1);
    OVXX::log.message(Join(S("[SHOP RESET] InAppManagerAI.onSetHandlerToCallToSaveEnvironment( "), model, S(", "),
                           handler, S(" )")));
    const AIVariable list = Var("tHandlerToCallToSaveEnvironment");
    table.empty(list);
    table.add(list, model);
    table.add(list, handler);
    return 0;
}

// [SECTION] Gifts and the history restore

int InAppManagerAI::onUnlockPack(int argumentCount, const AIVariable* arguments) {
    // Gives a pack for free. Price and dependencies are not checked, only that the pack is known,
    // that the model is idle and that the dictionaries exist. Each refusal is told to the gift
    // listeners as false.
    const AIVariable type = Join(model_helpers::Arg(argumentCount, arguments, 0));
    const AIVariable pack = model_helpers::Arg(argumentCount, arguments, 1);
    if (hashtable.get(Var("htShopIdByPackId"), pack).type == AIVariable::kTypeNil) {
        warnGiftGivenListener(type, pack, B(false));
        return 0;
    }
    if (!isIdle(application.getUserAt(N(0)))) {
        OVXX::log.warning(S("[PeltoShop] There is already a transaction still in progress. Gift aborted."));
        warnGiftGivenListener(type, pack, B(false));
        return 0;
    }
    // False leaves out the dictionary of the price's money, as nothing is paid. The check comes
    // before any write, so a refused gift changes nothing in the save.
    const AIVariable missing = missingDictionary(pack, false);
    if (missing.type != AIVariable::kTypeNil) {
        OVXX::log.warning(Join(S("[PeltoShop] The pack "), pack, S(" needs the saved dictionary of "), missing,
                               S(", which is not defined. Gift aborted.")));
        warnGiftGivenListener(type, pack, B(false));
        return 0;
    }
    // Set only for the gift that runs: a refused one leaves the running
    // gift's names alone.
    Set("sCurrentGiftType", type);
    Set("sCurrentGift", pack);
    // The content is applied here, and the saveGift state only saves and reports. A pack that is
    // already in the history gives nothing new, yet it goes through the save and is reported like
    // any other gift.
    unlockPackContent(pack, OVXX::kNil);
    SendStateChange(S("saveGift"));
    return 0;
}

// A gift of money alone. It ends in the same saveGift state as a pack, with an empty gift name,
// because no pack is involved.
int InAppManagerAI::onAddVirtualMoneyFromGift(int argumentCount, const AIVariable* arguments) {
    const AIVariable type = model_helpers::Arg(argumentCount, arguments, 0);
    const AIVariable money = model_helpers::Arg(argumentCount, arguments, 1);
    const AIVariable amount = model_helpers::Arg(argumentCount, arguments, 2);
    OVXX::log.message(Join(S("[GIFT] InAppManagerAI.onAddVirtualMoneyFromGift( "), type, S(", "), money, S(", "),
                           amount, S(" )")));
    if (!isIdle(application.getUserAt(N(0)))) {
        OVXX::log.warning(S("[GIFT] There is already a transaction still in progress. Money Gift delayed."));
        // While another transaction runs the gift is not refused but posted to this handler again
        // with a delay of 1 and the same arguments. It repeats until the model is idle, and no
        // listener is told in between.
        PostEvent(N(1), S("onAddVirtualMoneyFromGift"), type, money, amount);
        return 0;
    }
    const AIVariable typeText = Join(type);
    if (!addVirtualMoney(money, amount, OVXX::kNil)) {
        OVXX::log.message(
            S("[GIFT] InAppManagerAI.onAddVirtualMoneyFromGift() the function addVirtualMoney() returned false!!!"));
        warnGiftGivenListener(typeText, S(""), B(false));
        return 0;
    }
    Set("sCurrentGiftType", typeText);
    Set("sCurrentGift", S(""));
    SendStateChange(S("saveGift"));
    return 0;
}

// Tells the gift listeners the type, the pack and the result. Each of them is logged before its
// event is sent, which helps to trace a gift that nobody answers.
void InAppManagerAI::warnGiftGivenListener(const AIVariable& sGiftType, const AIVariable& sGift,
                                           const AIVariable& bSuccess) {
    const bool success = bSuccess.IsTrue();
    OVXX::log.message(Join(S("[GIFT] InAppManagerAI.warnGiftGivenListener( "), sGiftType, S(", "), sGift, S(", "),
                           S(success ? "true" : "false"), S(" )")));
    const AIVariable listeners = Var("tGiftGivenListeners");
    const float size = Size(listeners);
    for (float i = 0.0f; i + 1.0f < size; i += 2.0f) {
        const AIVariable model = At(listeners, i);
        const AIVariable handler = At(listeners, i + 1.0f);
        OVXX::log.message(
            Join(S("[GIFT] InAppManagerAI.warnGiftGivenListener() : Notify "), model, S("."), handler, S("().")));
        user.sendEvent(GetLinkedUser(), model, handler, sGiftType, sGift, B(success));
    }
    // Gifts are also reported as bought products, so listeners of purchases can refresh without
    // knowing about gifts. For a gift of money they get an empty pack id and have to be ready for
    // it.
    warnProductBoughtListener(sGift, B(success), OVXX::kNil);
}

// The work is done in the restoreContent state, not here. If a transaction is in progress the
// request is dropped and answered with false; it is not tried again, unlike a gift of money.
int InAppManagerAI::onRestoreContentFromHistory(int, const AIVariable*) {
    if (isIdle(GetLinkedUser())) {
        SendStateChange(S("restoreContent"));
        return 0;
    }
    OVXX::log.warning(S("[PeltoShop] There is a transaction in progress. Cannot restore content from history."));
    warnContentRestoredListener(B(false));
    return 0;
}

void InAppManagerAI::restorePacksFromHistory() {
    const AIVariable history = getCategoryDictionary(S("History"));
    if (history.type == AIVariable::kTypeNil) {
        return;
    }
    const AIVariable contentIndex = Var("htPackContentIndexByPackId");
    const float count = hashtable.getSize(contentIndex).ToNumber();
    // Only packs that are both in the catalogue and marked in the history are applied. The size
    // taken before the loop stays right, because a restore changes neither the content index nor
    // the history. A sub-pack may be handled more than once, which does no harm as only "unlock"
    // and "set" are repeated.
    for (float i = 0.0f; i < count; i += 1.0f) {
        const AIVariable pack = hashtable.getKeyAt(contentIndex, N(i));
        if (peltoSave::getStoredBool(history, pack).IsTrue()) {
            unlockPackContent(pack, B(true));
        }
    }
}

int InAppManagerAI::onEndSaveRestoreContent(int argumentCount, const AIVariable* arguments) {
    // The counterpart of onEndSavePurchase for the restore. The state is tested as well as the
    // flag, because bWaitSave is shared by all states that save, and an answer meant for one must
    // not end the wait of another.
    if (!(user.getAIState(GetLinkedUser(), S(kModelName)) == "restoreContent") || !Var("bWaitSave").IsTrue()) {
        return 0;
    }
    Set("bWaitSave", B(false));
    Set("bLastTransactionSucess", B(model_helpers::Arg(argumentCount, arguments, 0) == 1.0f));
    return 0;
}

// Sends only the result, with no pack ids. The value is turned into a plain boolean first, so a
// listener gets false and never nil.
void InAppManagerAI::warnContentRestoredListener(const AIVariable& bSuccess) {
    const AIVariable listeners = Var("tContentRestoredListeners");
    const float size = Size(listeners);
    for (float i = 0.0f; i + 1.0f < size; i += 2.0f) {
        user.sendEvent(GetLinkedUser(), At(listeners, i), At(listeners, i + 1.0f), B(bSuccess.IsTrue()));
    }
}
