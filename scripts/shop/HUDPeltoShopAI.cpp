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

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>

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

// Runs the in-game shop: reads its configuration document into flat tables, builds the screens by
// copying components of a model HUD, then answers taps, keys and purchase results. onGoToPage
// drives the order: loadShopData fills the tables, createShop builds from them, showPage reveals
// one page. State lives in the model's named variables, and tags link the parts: "<menu>_Btn_<id>"
// ties a button to its menu and its pack or submenu. Data must be loaded before a build, and built
// screens are destroyed before the data is reset. The assertion keeps the class the size of its
// base, so new state belongs in a variable.
static_assert(sizeof(HUDPeltoShopAI) == sizeof(OVXX::AIModel));

// [SECTION] Tables

const OVXX::StateDescriptor* HUDPeltoShopAI::GetStates() {
    using M = HUDPeltoShopAI;
    // Each row ties a state name to its enter, loop and leave methods. The names are the ones
    // SendStateChange is given elsewhere ("idle", "HomeScreen"), so a rename has to be made in
    // both places. The row with the empty name and null pointers ends the table and must stay
    // last. The array is static because its address is returned.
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
    // Handlers are found by these strings, and several are sent from this code as plain text:
    // NewSendAction is given "onClickOnButton", "onMouseOnButton" and "onClickOnList",
    // playShopTransition names "onHideAll", and loadShopData registers "onProductPurchased".
    // Renaming a row without its senders leaves those events without a receiver, and nothing
    // reports it at build time. The empty name ends the table.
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

// These names are the model's whole memory: methods reach them through GetVariable and SetVariable
// by string, so a misspelt name is not caught when the code is built. In this table the prefix
// tells the type: t table, ht hashtable, x xml, b boolean, s string, n and k number. A new
// variable has to be added before the row with the empty name.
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
                                                              {"nPopupReopenTime", kNumber},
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
                                                              {"nPopupValidateTime", kNumber},
                                                              {"sStrikethroughIcon", kString},
                                                              {"xShopConfiguration", kXml},
                                                              {"tHomeCategoryConfig", kTable},
                                                              {"htCategoryButtonIcon", kHashtable},
                                                              {"htItemElementByIndex", kHashtable},
                                                              {"nDeltaCategoryButton", kNumber},
                                                              {"sMoneyPackInPurchase", kString},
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

// The model that owns purchases and changed prices. The shop sends it requests such as onBuyPack
// and reads its variables such as htPackSoldedOrPromoted; it keeps no copy of those tables, so a
// screen reflects them as they were when it was last refreshed.
constexpr const char* kEconomyModel = "InAppManagerAI";

struct Color {
    float r, g, b, a;
};
// Price label texts: a pack's price, and a changed pack's old and new price.
constexpr Color kPriceColor{111.0f, 75.0f, 19.0f, 255.0f};
// Same values as the ordinary price, on purpose visible here: when a pack's price has changed, the
// old price keeps the usual look and the new one takes kNewPriceColor.
constexpr Color kOldPriceColor{111.0f, 75.0f, 19.0f, 255.0f};
constexpr Color kNewPriceColor{92.0f, 37.0f, 27.0f, 255.0f};
// Captions: list headers, category buttons, the daily objects' names.
constexpr Color kCaptionColor{117.0f, 72.0f, 15.0f, 255.0f};

void SetTextColor(const AIVariable& hLabel, const Color& c) {
    hud.setComponentForegroundColor(hLabel, N(c.r), N(c.g), N(c.b), N(c.a));
}

// Tests for nil and nothing else: 0, false and "" all count as given. Callers that need real text
// or a usable number test the type or the content as well.
bool Given(const AIVariable& value) {
    return value.type != AIVariable::kTypeNil;
}

// A stock or level label's text, one form wherever the shop writes it: the
// localised caption, which ends with its language's separator, then the
// stored count, 0 when nothing is stored yet. No caption: the count alone.
AIVariable CountText(const AIVariable& sCaption, const AIVariable& nStored) {
    const AIVariable count = OVXX::string.format(S("%d"), nStored.type == AIVariable::kTypeNumber ? nStored : N(0));
    return Given(sCaption) ? shop_helpers::Join(sCaption, count) : count;
}

}  // namespace

// [SECTION] States

int HUDPeltoShopAI::idle_onEnter() {
    // There is no work in this state. It exists to be switched to, which ends HomeScreen and with
    // it the loop that rotates the daily objects.
    return 0;
}
int HUDPeltoShopAI::idle_onLoop() {
    return 0;
}
int HUDPeltoShopAI::idle_onLeave() {
    return 0;
}

// [SECTION] Configuration and item data

namespace {

// This model's own name. It is the target of events the shop sends itself and half of the listener
// pair stored in the economy model, so it has to agree with the literal in NewSendAction.
constexpr const char* kShopModel = "HUDPeltoShopAI";
// The handler the economy model calls when a purchase ends. It must stay equal to the row of that
// name in GetHandlers, and isPurchaseListenerRegistered looks for exactly this text.
constexpr const char* kPurchaseListener = "onProductPurchased";
// Fields of one pack in tPackData: PackId, Desc, Icon, LocId and the item's name. Pack k of an
// item starts at base + 5 * k, so with base 20 the third pack is at 30. loadPacksOfItem has to
// append exactly this many entries for each pack, or the later packs are read shifted.
constexpr float kPackRecordSize = 5.0f;
// An icon placement's fields, in the text's order.
constexpr int kPlacementFields = 6;

// A text or number as C++ text; "" for anything else.
std::string TextOf(const AIVariable& value) {
    const char* text =
        value.type == AIVariable::kTypeString || value.type == AIVariable::kTypeNumber ? value.ToString() : nullptr;
    // A null from ToString becomes "" as well: a std::string must not be built from a null
    // pointer.
    return text != nullptr ? text : "";
}

// Goes through StringPoolCopy because callers often pass a temporary, whose characters are gone
// once the call's statement ends, while the returned variable lives on in tables and labels.
AIVariable Pooled(const std::string& text) {
    return AIVariable::MakeString(AIVariable::StringPoolCopy(text.c_str()));
}

// A case-sensitive search anywhere in the text; nil, numbers and other types give false. Tags are
// classified this way throughout, so a word that turns up inside another tag matches too. That is
// why the order of the tests in onClickOnButton matters.
bool Holds(const AIVariable& text, const char* part) {
    return text.type == AIVariable::kTypeString && TextOf(text).find(part) != std::string::npos;
}

// The attribute's text; "" when it or the element is missing.
AIVariable AttributeText(const AIVariable& element, const char* name) {
    const AIVariable value = shop_helpers::Attribute(element, name);
    return value.type == AIVariable::kTypeString ? value : S("");
}

// The text's finite number; nil for anything else.
AIVariable FiniteNumberOf(const AIVariable& text) {
    // The empty text is turned away before toNumber, so a missing attribute, which AttributeText
    // reports as "", reads as nil and not as a number. The finite test below drops infinities and
    // NaN, which would otherwise travel into sizes and positions.
    if (text.type != AIVariable::kTypeString || TextOf(text).empty()) {
        return OVXX::kNil;
    }
    const AIVariable number = OVXX::string.toNumber(text);
    return number.type == AIVariable::kTypeNumber && std::isfinite(number.GetNumber()) ? number : OVXX::kNil;
}

// The text without any "_Ctr".
AIVariable WithoutCtr(const AIVariable& name) {
    std::string text = TextOf(name);
    // Erasing leaves `at` on the character that followed the match, so matches in a row go too:
    // "Coin_Ctr_Ctr" becomes "Coin". What follows the four characters stays: "Coin_CtrPct" becomes
    // "CoinPct".
    for (size_t at = text.find("_Ctr"); at != std::string::npos; at = text.find("_Ctr", at)) {
        text.erase(at, 4);
    }
    return Pooled(text);
}

// ht[key] = value unless the key is there: the first value wins.
void AddOnce(const AIVariable& map, const AIVariable& key, const AIVariable& value) {
    if (!hashtable.contains(map, key).IsTrue()) {
        hashtable.add(map, key, value);
    }
}

// The document's root element; nil when it holds no document (the
// engine's empty root: "xml" without children).
AIVariable DocumentRoot(const AIVariable& xDocument) {
    const AIVariable root = OVXX::xml.getRootElement(xDocument);
    if (!Given(root) ||
        (OVXX::xml.getElementName(root) == "xml" && OVXX::xml.getElementChildCount(root).ToNumber() == 0.0f)) {
        return OVXX::kNil;
    }
    return root;
}

// The element's children by index, every node counted.
template <class Body>
void ForEachChildAt(const AIVariable& element, const Body& body) {
    if (!Given(element)) {
        return;
    }
    // The count is read once, before the first call of body, so body must not add or remove
    // children of this element.
    const i32 count = OVXX::ToCount(OVXX::xml.getElementChildCount(element));
    for (i32 k = 0; k < count; ++k) {
        body(k, OVXX::xml.getElementChildAt(element, N(static_cast<float>(k))));
    }
}

}  // namespace

int HUDPeltoShopAI::onStart(int, const AIVariable*) {
    // Cleared first because loadShopData returns at once while the flag is set; with it left on, a
    // restart would keep the old data.
    SetVariable(S("bIsDataLoaded"), B(false));
    loadShopData();
    return 0;
}

// The answer is left in tIconData, not in the return value. The table is emptied first, so an
// entry whose first scale does not parse leaves it empty. A name missing from the icon table is
// different: GetIconData then gives six zeros, which count as an answer, and the table receives
// them with the texture name.
int HUDPeltoShopAI::onGetIconData(int argumentCount, const AIVariable* arguments) {
    const AIVariable sIconName = model_helpers::Arg(argumentCount, arguments, 0);
    const AIVariable answer = GetVariable(S("tIconData"));
    OVXX::table.empty(answer);
    const OVXX::AIResults<6> placement = GetIconData(sIconName);
    if (!Given(placement[0])) {
        OVXX::log.warning(shop_helpers::Join(S("[PELTOSHOP] There is no data for the icon named : "), sIconName));
        return 0;
    }
    // GetIconData answers in the order scalex, scaley, offsetx, offsety, width, height; the table
    // takes offsets first. Indices 2, 3, 0, 1, 4, 5 therefore store offsetx, offsety, scalex,
    // scaley, width, height, and the texture name follows as the seventh entry. Readers of
    // tIconData depend on these places.
    for (const int field : {2, 3, 0, 1, 4, 5}) {
        OVXX::table.add(answer, placement[field]);
    }
    OVXX::table.add(answer, iconTextureName());
    return 0;
}

// GetItemData leaves its answer in tWantedItemData. An empty table afterwards means that the item
// is unknown or that one of its icon's six fields could not be read.
int HUDPeltoShopAI::onGetItemData(int argumentCount, const AIVariable* arguments) {
    GetItemData(model_helpers::Arg(argumentCount, arguments, 0));
    return 0;
}

// GetPackData leaves its answer in tDemandedPackData, a different table from the item's, so one
// request does not wipe the other's answer. Empty means an unknown pack or an unreadable icon
// placement.
int HUDPeltoShopAI::onGetPackData(int argumentCount, const AIVariable* arguments) {
    GetPackData(model_helpers::Arg(argumentCount, arguments, 0));
    return 0;
}

int HUDPeltoShopAI::onGetAllPackOfItem(int argumentCount, const AIVariable* arguments) {
    const AIVariable sItemName = model_helpers::Arg(argumentCount, arguments, 0);
    const AIVariable answer = GetVariable(S("tLastGetterValue"));
    // Emptied before the lookup, so an unknown item leaves an empty list and not the previous
    // answer. tLastGetterValue is shared with onGetItemNameOfPack: each of the two replaces what
    // the other left there.
    OVXX::table.empty(answer);
    const AIVariable itemAt = hashtable.get(GetVariable(S("htItemsId")), sItemName);
    if (itemAt.type != AIVariable::kTypeNumber) {
        OVXX::log.message(shop_helpers::Join(S("[HUD PeltoSHop] onGetAllPackOfItem, no Item with name "), sItemName));
        return 0;
    }
    const AIVariable items = GetVariable(S("tItemData"));
    // Entry 6 of an item's record is its number of packs. The record starts at the index htItemsId
    // gives.
    const i32 count = OVXX::ToCount(shop_helpers::At(items, itemAt.GetNumber() + 6.0f));
    const AIVariable base = hashtable.get(GetVariable(S("htPackOfItemIndex")), sItemName);
    if (count <= 0 || base.type != AIVariable::kTypeNumber) {
        return 0;
    }
    const AIVariable packs = GetVariable(S("tPackData"));
    for (i32 k = 0; k < count; ++k) {
        // Entry 0 of each pack record is its id. With the item's first pack at 10 and three packs,
        // entries 10, 15 and 20 of tPackData are added, in the document's order.
        OVXX::table.add(answer, shop_helpers::At(packs, base.GetNumber() + kPackRecordSize * static_cast<float>(k)));
    }
    return 0;
}

int HUDPeltoShopAI::onGetItemNameOfPack(int argumentCount, const AIVariable* arguments) {
    const AIVariable sPackId = model_helpers::Arg(argumentCount, arguments, 0);
    const AIVariable answer = GetVariable(S("tLastGetterValue"));
    OVXX::table.empty(answer);
    // The empty text is stored first, so entry 0 exists even for an unknown pack. A known pack
    // overwrites it with entry 4 of its record, the name of the item that holds it.
    OVXX::table.add(answer, S(""));
    const AIVariable packAt = hashtable.get(GetVariable(S("htPacksIndex")), sPackId);
    if (packAt.type != AIVariable::kTypeNumber) {
        OVXX::log.message(shop_helpers::Join(S("[HUD PeltoShop]->onGetItemNameOfPack no pack with name "), sPackId));
        return 0;
    }
    OVXX::table.setAt(answer, N(0.0f), shop_helpers::At(GetVariable(S("tPackData")), packAt.GetNumber() + 4.0f));
    return 0;
}

int HUDPeltoShopAI::onSetGameVersion(int argumentCount, const AIVariable* arguments) {
    // Read by loadShopConfiguration when it fetches the configuration. A version that arrives once
    // the data is loaded therefore takes effect at the next load, not at once.
    SetVariable(S("sGameVersion"), model_helpers::Arg(argumentCount, arguments, 0));
    return 0;
}

int HUDPeltoShopAI::onDefineOfferWall(int argumentCount, const AIVariable* arguments) {
    const AIVariable bShow = model_helpers::Arg(argumentCount, arguments, 0);
    SetVariable(S("bShowOfferWall"), bShow);
    // Turning the offer wall off leaves the callback names as they were. The flag is read while
    // the screens are built, by layoutBigCategoryButton and fillScrollList, so it has to be sent
    // before createShop for the button and the row to appear. The two names are read later, at
    // each tap, by notifyOfferWall.
    if (bShow.IsTrue()) {
        SetVariable(S("sOfferWallCallbackAI"), model_helpers::Arg(argumentCount, arguments, 1));
        SetVariable(S("sOfferWallCallbackHandler"), model_helpers::Arg(argumentCount, arguments, 2));
    }
    return 0;
}

int HUDPeltoShopAI::onEnableBackButton(int argumentCount, const AIVariable* arguments) {
    // Takes effect the next time a menu is shown or hidden, as updateBackButton runs from
    // setMenuVisible. A button already on the screen stays as it is until then. A value that is no
    // boolean does not switch the button off.
    SetVariable(S("bEnableBackButton"), model_helpers::Arg(argumentCount, arguments, 0));
    return 0;
}

int HUDPeltoShopAI::onMouseOnButton(int, const AIVariable*) {
    // Does nothing, but buttons carry an action that calls it: RegisterButtonActions and
    // CopyContainer attach it to their event. The handler has to remain in the table as long as
    // they do.
    return 0;
}

void HUDPeltoShopAI::loadShopData() {
    if (GetVariable(S("bIsDataLoaded")).IsTrue()) {
        return;
    }
    // The order matters. The reset destroys screens built from the old data; loadShopConfiguration
    // then reads the shop document and, with the file name found in it, the icon document;
    // loadIconData and loadItemDescription parse those two. Run earlier, they would read the
    // documents of the previous load.
    resetShopData();
    loadShopConfiguration();
    loadIconData();
    loadItemDescription();
    // Registered once: the list keeps duplicates, and a shop reset
    // registers the saved pairs again before the shop reloads.
    if (!isPurchaseListenerRegistered()) {
        user.sendEvent(GetLinkedUser(), S(kEconomyModel), S("onRegisterProductBoughtListener"), S(kShopModel),
                       S(kPurchaseListener));
    }
    const AIVariable type =
        peltoSave::getSessionString(peltoSave::getSessionDictionary(S("Version")), S("sEcoModelType"));
    // Any type text without "Premium" makes the shop's money buyable, a missing one included. The
    // flag picks the text of the popup for a missing balance and decides whether that popup leads
    // on to a money pack.
    SetVariable(S("bIsMoneyBuyable"), B(!Holds(type, "Premium")));
    // Set even when a document could not be read: the loaders warn and return, and this method
    // does not see their failure. The data is not tried again until onStart clears the flag.
    SetVariable(S("bIsDataLoaded"), B(true));
}

bool HUDPeltoShopAI::isPurchaseListenerRegistered() {
    const AIVariable list = user.getAIVariable(GetLinkedUser(), S(kEconomyModel), S("tProductBoughtListeners"));
    // No table yet means that nobody is registered, so the caller goes on to register.
    if (list.type != AIVariable::kTypeHandle) {
        return false;
    }
    const i32 size = OVXX::ToCount(OVXX::table.getSize(list));
    // The list is flat: model name, handler name, model name, handler name. The step of 2 keeps i
    // on a model, and the test of i + 1 leaves out a last entry without a partner: with five
    // entries the pairs at 0 and 2 are read and entry 4 is not.
    for (i32 i = 0; i + 1 < size; i += 2) {
        const float at = static_cast<float>(i);
        if (shop_helpers::At(list, at) == kShopModel && shop_helpers::At(list, at + 1.0f) == kPurchaseListener) {
            return true;
        }
    }
    return false;
}

void HUDPeltoShopAI::resetShopData() {
    // Screens still built (kept hidden after an exit, or left from a game)
    // go with the data they were built from: forgetting them would leave
    // their instances holding every tag the next build asks for.
    destroyShop();
    // A new economy model runs no purchase of the old one.
    SetVariable(S("sMoneyPackInPurchase"), S(""));
    SetVariable(S("kCurrentLanguage"), N(-1.0f));
    SetVariable(S("sIconFileName"), S(""));
}

void HUDPeltoShopAI::resetShopTables() {
    // Forgets what one build of the screens recorded: loaded HUDs, menu types, navigation and
    // button lists. destroyShop calls this after its loop, because htHUDLoaded is the list it
    // destroys the HUDs from; emptied earlier, their instances would remain under tags the next
    // build needs.
    SetVariable(S("bIsShopLoaded"), B(false));
    for (const char* name :
         {"htHUDLoaded", "htHUDType", "htHUDZorder", "htHistoricNode", "htNavigationGraph", "htPackBtnUniqueId",
          "htIdOfPackInList", "htItemElementByIndex", "htReverseNavigationGraph"}) {
        hashtable.empty(GetVariable(S(name)));
    }
    OVXX::table.empty(GetVariable(S("tDailyObjects")));
}

void HUDPeltoShopAI::loadShopConfiguration() {
    // Without the shop document the method stops here, so neither the language file nor the icon
    // document is loaded and the parsers that follow work on what the variables already hold.
    if (!PeltoShop::GetDownloadedXml(S(kShopModel), S("xShopConfiguration"), PeltoShop::kXmlHUDConfig,
                                     GetVariable(S("sGameVersion")))
             .IsTrue()) {
        OVXX::log.warning(S("[HUD-PELTOSHOP] Sample: could not find default sample xml."));
        return;
    }
    peltoTools::loadLangFile(S(kShopModel), S("xLangFile"), S("TextData_"));
    // Has to come before the icon document is opened: the name of that document is itself an entry
    // of the shop document, stored in sIconFileName by this call.
    readShopData();
    if (!OVXX::xml.createFromResource(GetVariable(S("xIconFile")), GetVariable(S("sIconFileName"))).IsTrue()) {
        OVXX::log.warning(S("[HUD-PELTOSHOP] Sample: could not find The PeltoShopIcon file."));
    }
}

void HUDPeltoShopAI::readShopData() {
    const AIVariable root = OVXX::xml.getRootElement(GetVariable(S("xShopConfiguration")));
    const AIVariable data = Given(root) ? OVXX::xml.getElementFirstChildWithName(root, S("ShopData")) : OVXX::kNil;
    // Without a ShopData element the shop falls back to fixed names, and the format "ALL" leaves
    // the orientation to the viewport below.
    if (!Given(data)) {
        OVXX::log.warning(
            S("[XML-PELTOSHOP] You must indicate the texture name for icon in the XML or the virtual "
              "money name"));
        SetVariable(S("sVirtualMoney"), S("NONE"));
        SetVariable(S("sIconFileName"), S("PeltoShopIcon"));
        SetVariable(S("sScreenFormat"), S("ALL"));
    } else {
        // The first entry of each list; an absent list leaves its variable.
        const auto firstName = [&data](const char* list, const char* entry) {
            const AIVariable names = OVXX::xml.getElementFirstChildWithName(data, S(list));
            return Given(names)
                       ? shop_helpers::Attribute(OVXX::xml.getElementFirstChildWithName(names, S(entry)), "Name")
                       : OVXX::kNil;
        };
        SetVariable(S("sScreenFormat"), AttributeText(data, "ScreenFormat"));
        SetVariable(S("sVirtualMoney"), firstName("VirtualMoneyList", "VirtualMoney"));
        SetVariable(S("sIconFileName"), firstName("IconTextureFileList", "IconTexture"));
    }
    // "Portrait" and "Landscape" in the document settle the orientation. Anything else, such as
    // "ALL" or "", lets the viewport decide: 1080 wide and 1920 high is portrait, and a square one
    // counts as landscape since the height has to be greater. The rest of the shop reads
    // bIsPortrait and not the format text.
    const AIVariable format = GetVariable(S("sScreenFormat"));
    bool portrait = false;
    if (format == "Portrait") {
        portrait = true;
    } else if (!(format == "Landscape")) {
        portrait = OVXX::application.getCurrentUserViewportHeight().ToNumber() >
                   OVXX::application.getCurrentUserViewportWidth().ToNumber();
    }
    SetVariable(S("bIsPortrait"), B(portrait));
}

void HUDPeltoShopAI::loadIconData() {
    const AIVariable root = DocumentRoot(GetVariable(S("xIconFile")));
    if (!Given(root)) {
        OVXX::log.warning(S("[HUD-PELTOSHOP]Error when try to initialize Icon with XML."));
        return;
    }
    const AIVariable icons = GetVariable(S("htIconData"));
    // Emptied because the entries are added with AddOnce: an icon left from an earlier document
    // would win over the new one.
    hashtable.empty(icons);
    const AIVariable separator = S(";");
    ForEachChildAt(root, [&](i32, const AIVariable& xIcon) {
        const AIVariable name = shop_helpers::Attribute(xIcon, "name");
        // Icons whose name lacks "Ctr" are not kept, so setButtonIcon later reports them as not
        // found.
        if (!Holds(name, "Ctr")) {
            return;
        }
        // One text for each icon: width, height, both scales, both offsets, each followed by ";",
        // for example "64;32;0.5;0.25;0;0.75;". The separator after the last field is needed:
        // splitFirstField gives a field back as found only when a ";" follows it, so without it
        // offsety would read as nil in GetIconData.
        const AIVariable placement = shop_helpers::Join(
            FiniteNumberOf(AttributeText(xIcon, "width")), separator, FiniteNumberOf(AttributeText(xIcon, "height")),
            separator, shop_helpers::Attribute(xIcon, "scalex"), separator, shop_helpers::Attribute(xIcon, "scaley"),
            separator, shop_helpers::Attribute(xIcon, "offsetx"), separator, shop_helpers::Attribute(xIcon, "offsety"),
            separator);
        // The key is the name without "_Ctr", the form items and packs use for their icons:
        // "Coin_Ctr" is found as "Coin". If two icons shorten to the same key, the first in the
        // document is kept.
        AddOnce(icons, WithoutCtr(name), placement);
    });
}

void HUDPeltoShopAI::loadItemDescription() {
    const AIVariable root = DocumentRoot(GetVariable(S("xShopConfiguration")));
    if (!Given(root)) {
        OVXX::log.warning(S("[HUD-PELTOSHOP] Error when try to initialize shop configuration with XML."));
        return;
    }
    const AIVariable items = GetVariable(S("tItemData"));
    const AIVariable itemsId = GetVariable(S("htItemsId"));
    // The tables and the three index maps are emptied together. The maps hold positions inside
    // tItemData and tPackData, so a position that outlived its table would point into another
    // record.
    OVXX::table.empty(items);
    OVXX::table.empty(GetVariable(S("tPackData")));
    hashtable.empty(itemsId);
    hashtable.empty(GetVariable(S("htPackOfItemIndex")));
    hashtable.empty(GetVariable(S("htPacksIndex")));
    ForEachChildAt(
        OVXX::xml.getElementFirstChildWithName(root, S("ItemDescription")), [&](i32, const AIVariable& xItem) {
            // Child nodes whose name contains "#" are not elements of the catalogue and get no
            // record.
            if (Holds(OVXX::xml.getElementName(xItem), "#")) {
                return;
            }
            const AIVariable name = AttributeText(xItem, "Name");
            // Each child node is counted, and loadPacksOfItem writes one record for each child
            // node as well, so the stored count and the number of records agree. Filtering nodes
            // in one place and not in the other would shift the packs.
            const float packs = OVXX::xml.getElementChildCount(xItem).ToNumber();
            // The record's index is the table's size before its fields are appended, so this line
            // has to stay above them. With eight fields to an item, the third item starts at 16.
            // Of two items with the same name the first keeps the index; the second still gets a
            // record, which is not reached by name.
            AddOnce(itemsId, name, N(shop_helpers::Size(items)));
            // These six, the pack count and Backlink make the item's record, read everywhere by
            // offset: 1 LocId, 2 Icon, 3 Desc, 4 GamePlayItem, 5 Type, 6 pack count, 7 Backlink. A
            // missing attribute is stored as "" so that the ones after it keep their places.
            // Changing the order means changing each of those offsets.
            for (const char* attribute : {"Name", "LocId", "Icon", "Desc", "GamePlayItem", "Type"}) {
                OVXX::table.add(items, AttributeText(xItem, attribute));
            }
            OVXX::table.add(items, N(packs));
            OVXX::table.add(items, shop_helpers::Attribute(xItem, "Backlink"));
            if (packs > 0.0f) {
                loadPacksOfItem(xItem);
            } else {
                OVXX::log.warning(shop_helpers::Join(S("[XML PELTOSHOP] We have an Item with any pack"), name));
            }
        });
}

void HUDPeltoShopAI::loadPacksOfItem(const AIVariable& xItem) {
    const AIVariable name = AttributeText(xItem, "Name");
    const AIVariable packs = GetVariable(S("tPackData"));
    const AIVariable packsIndex = GetVariable(S("htPacksIndex"));
    // Where this item's packs begin. Taken before anything is appended; the packs of one item lie
    // side by side from here, so the base and the count are enough to walk them.
    const float base = shop_helpers::Size(packs);
    AddOnce(GetVariable(S("htPackOfItemIndex")), name, N(base));
    ForEachChildAt(xItem, [&](i32 k, const AIVariable& xPack) {
        const AIVariable packId = AttributeText(xPack, "PackId");
        for (const char* attribute : {"PackId", "Desc", "Icon", "LocId"}) {
            OVXX::table.add(packs, AttributeText(xPack, attribute));
        }
        // The fifth field leads back from a pack to its item. PackItemAt, showPage and
        // onGetItemNameOfPack depend on it.
        OVXX::table.add(packs, name);
        // Pack k of this item lies at base + 5 * k: with base 10, the pack at k = 2 is at 20. A
        // pack id met a second time keeps the index of its first record.
        AddOnce(packsIndex, packId, N(base + kPackRecordSize * static_cast<float>(k)));
    });
}

// Cuts off the first field of a separated list. Entry 0 is the text before the first separator,
// entry 1 the rest, nil when nothing is left: "a;b;" gives "a" and "b;", then "b;" gives "b" and
// nil. Without a separator entry 0 is nil and entry 1 the whole text, so callers can tell an
// unfinished last piece from a field. Nil in gives nil twice, and an empty separator counts as not
// found.
OVXX::AIResults<2> HUDPeltoShopAI::splitFirstField(const AIVariable& sText, const AIVariable& sSeparator) {
    OVXX::AIResults<2> split;
    if (!Given(sText)) {
        return split;
    }
    const std::string text = TextOf(sText);
    const std::string separator = TextOf(sSeparator);
    const size_t at = separator.empty() ? std::string::npos : text.find(separator);
    if (at == std::string::npos) {
        split[1] = sText;
        return split;
    }
    split[0] = Pooled(text.substr(0, at));
    const std::string tail = text.substr(at + separator.size());
    if (!tail.empty()) {
        split[1] = Pooled(tail);
    }
    return split;
}

OVXX::AIResults<6> HUDPeltoShopAI::GetIconData(const AIVariable& sIconName) {
    // Answers scalex, scaley, offsetx, offsety, width, height. There are two kinds of failure: an
    // unknown icon warns and gives six zeros, while a field that does not parse gives nil in its
    // place. Callers that must not use a broken placement test it with AllGiven.
    OVXX::AIResults<6> answer;
    const AIVariable icons = GetVariable(S("htIconData"));
    if (!hashtable.contains(icons, sIconName).IsTrue()) {
        OVXX::log.warning(shop_helpers::Join(S("[HUD] Error in icons xml file with "), sIconName));
        for (int i = 0; i < kPlacementFields; ++i) {
            answer[i] = N(0.0f);
        }
        return answer;
    }
    // width, height, scalex, scaley, offsetx, offsety
    AIVariable fields[kPlacementFields];
    AIVariable rest = hashtable.get(icons, sIconName);
    // Each pass takes one field off the front and keeps the rest. A text with too few fields runs
    // out as nil, and the fields that remain are nil too. "64;32;0.5;0.25;0;0.75;" is read as
    // width 64, height 32, scales 0.5 and 0.25, offsets 0 and 0.75, then answered with the scales
    // first and the size last.
    for (AIVariable& field : fields) {
        const OVXX::AIResults<2> split = splitFirstField(rest, S(";"));
        field = FiniteNumberOf(split[0]);
        rest = split[1];
    }
    answer[0] = fields[2];
    answer[1] = fields[3];
    answer[2] = fields[4];
    answer[3] = fields[5];
    answer[4] = fields[0];
    answer[5] = fields[1];
    return answer;
}

AIVariable HUDPeltoShopAI::iconTextureName() {
    // The configured name sits between a fixed head and tail: "PeltoShopIcon" gives
    // "HUDPeltoShopIconGUI". The icons share this one texture and differ by offset and scale.
    return shop_helpers::Join(S("HUD"), GetVariable(S("sIconFileName")), S("GUI"));
}

namespace {

// The index in tItemData of the record of the pack's item; nil for an
// unknown pack or item.
AIVariable PackItemAt(HUDPeltoShopAI& shop, const AIVariable& sPackId) {
    const AIVariable packAt = sPackId.type == AIVariable::kTypeString
                                  ? hashtable.get(shop.GetVariable(S("htPacksIndex")), sPackId)
                                  : OVXX::kNil;
    if (packAt.type != AIVariable::kTypeNumber) {
        return OVXX::kNil;
    }
    // Two steps lead from a pack to its item's record: the pack's fifth field is the item's name,
    // and htItemsId turns the name into an index in tItemData. Callers add the field's offset to
    // that index, such as 5 for the type.
    const AIVariable item = shop_helpers::At(shop.GetVariable(S("tPackData")), packAt.GetNumber() + 4.0f);
    const AIVariable itemAt = hashtable.get(shop.GetVariable(S("htItemsId")), item);
    return itemAt.type == AIVariable::kTypeNumber ? itemAt : OVXX::kNil;
}

// Nil is what fails here. The six zeros GetIconData returns for an unknown icon pass, so an item
// without a known icon still gets an answer, with a zero placement.
bool AllGiven(const OVXX::AIResults<kPlacementFields>& placement) {
    for (int i = 0; i < kPlacementFields; ++i) {
        if (!Given(placement[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

void HUDPeltoShopAI::GetItemData(const AIVariable& sItemName) {
    const AIVariable answer = GetVariable(S("tWantedItemData"));
    // Emptied before the lookup so that a failed request cannot be mistaken for the item asked for
    // before it.
    OVXX::table.empty(answer);
    const AIVariable itemAt = hashtable.get(GetVariable(S("htItemsId")), sItemName);
    if (itemAt.type != AIVariable::kTypeNumber) {
        OVXX::log.warning(shop_helpers::Join(S("[HUD-PELTOSHOP :GetItemData] No Item With name :"), sItemName));
        return;
    }
    // name, LocId, Icon, Desc, GamePlayItem, Type, pack count
    const AIVariable items = GetVariable(S("tItemData"));
    const float at = itemAt.GetNumber();
    const OVXX::AIResults<6> placement = GetIconData(shop_helpers::At(items, at + 2.0f));
    if (!AllGiven(placement)) {
        return;
    }
    // The answer's places are fixed for its readers: 0 texture, 1 and 2 offsets, 3 and 4 scales, 5
    // LocId, 6 Desc, 7 pack count, 8 width, 9 height. refreshDailyObjectsBar takes entry 5 for the
    // item's name. The placement indices look shuffled because GetIconData answers with the scales
    // first.
    for (const AIVariable& entry :
         {iconTextureName(), placement[2], placement[3], placement[0], placement[1], shop_helpers::At(items, at + 1.0f),
          shop_helpers::At(items, at + 3.0f), shop_helpers::At(items, at + 6.0f), placement[4], placement[5]}) {
        OVXX::table.add(answer, entry);
    }
}

void HUDPeltoShopAI::GetPackData(const AIVariable& sPackId) {
    const AIVariable answer = GetVariable(S("tDemandedPackData"));
    OVXX::table.empty(answer);
    const AIVariable packAt = hashtable.get(GetVariable(S("htPacksIndex")), sPackId);
    if (packAt.type != AIVariable::kTypeNumber) {
        OVXX::log.warning(shop_helpers::Join(S("[HUD-PELTOSHOP :GetPackData] No Pack With name :"), sPackId));
        return;
    }
    // PackId, Desc, Icon, LocId
    const AIVariable packs = GetVariable(S("tPackData"));
    const float at = packAt.GetNumber();
    const OVXX::AIResults<6> placement = GetIconData(shop_helpers::At(packs, at + 2.0f));
    if (!AllGiven(placement)) {
        return;
    }
    // Like the item's answer but without a pack count: 0 texture, 1 and 2 offsets, 3 and 4 scales,
    // 5 LocId, 6 Desc, 7 width, 8 height. fillSoloItemOffer reads entry 6 for the description, so
    // the size is at a different place than in tWantedItemData.
    for (const AIVariable& entry :
         {iconTextureName(), placement[2], placement[3], placement[0], placement[1], shop_helpers::At(packs, at + 3.0f),
          shop_helpers::At(packs, at + 1.0f), placement[4], placement[5]}) {
        OVXX::table.add(answer, entry);
    }
}

// [SECTION] Layout

using OVXX::application;
using OVXX::string;
using OVXX::table;

namespace {

// The four component types this code handles, as getComponentType reports them and newComponent
// takes them. CopyContainer warns about any other type and leaves it out.
constexpr float kKindContainer = 1.0f;
constexpr float kKindButton = 2.0f;
constexpr float kKindList = 3.0f;
constexpr float kKindLabel = 4.0f;

bool IsKind(const AIVariable& hComponent, float kind) {
    return hud.getComponentType(hComponent) == kind;
}

using model_helpers::Positive;

// The user's shown strike-through lines among the container's children,
// each laid across its old price: its tag with "IconStrikethrough" made
// "PricePromo" and its last "_Ctr..." made "_Lbl".
void FitStrikethroughs(const AIVariable& hUser, const AIVariable& hContainer) {
    const float count = hud.getContainerChildCount(hContainer).ToNumber();
    for (float i = 0.0f; i < count; i += 1.0f) {
        const AIVariable child = hud.getContainerChildAt(hContainer, N(i));
        std::string tag = TextOf(hud.getComponentTag(child));
        const size_t strike = tag.find("IconStrikethrough");
        if (strike == std::string::npos || !hud.isComponentVisible(child).IsTrue()) {
            continue;
        }
        // The tag of the old price is worked out from the line's own tag:
        // "DailyObjectIconStrikethrough00_CtrPct" becomes "DailyObjectPricePromo00_CtrPct", and
        // cutting from the last "_Ctr" gives "DailyObjectPricePromo00_Lbl". "_Ctr" and "_CtrPct"
        // endings both work, since the cut starts at "_Ctr". Renaming either part in the copying
        // code breaks the pairing.
        tag.replace(strike, std::strlen("IconStrikethrough"), "PricePromo");
        const size_t ctr = tag.rfind("_Ctr");
        if (ctr != std::string::npos) {
            model_helpers::FitStrikethrough(child, hud.getComponent(hUser, Pooled(tag.substr(0, ctr) + "_Lbl")));
        }
    }
}

}  // namespace

int HUDPeltoShopAI::onEnterFrame(int, const AIVariable*) {
    // Until the build is complete there is nothing to resize, and initLayoutRatio sets the ratios
    // at its end.
    if (!GetVariable(S("bIsShopLoaded")).IsTrue()) {
        return 0;
    }
    const float ratio = application.getCurrentUserViewportAspectRatio().ToNumber();
    const float current = GetVariable(S("nCurrentRatio")).ToNumber();
    if (!Positive(ratio)) {
        // The widths stay made for nOldRatio; nCurrentRatio 0 says the
        // viewport has no ratio, so the warning comes once.
        if (current != 0.0f) {
            OVXX::log.warning(S("[HUD-PELTOSHOP] The viewport has no usable aspect ratio: the shop is not resized"));
            SetVariable(S("nOldRatio"), N(current));
            SetVariable(S("nCurrentRatio"), N(0.0f));
        }
        return 0;
    }
    // The usual frame ends here: widths are touched only after the viewport's ratio has changed.
    if (ratio == current) {
        return 0;
    }
    // A current ratio of 0 means that the viewport had none for a while. nOldRatio then already
    // holds the ratio the widths were made for and must be kept: from 1.5 through an unusable
    // viewport to 2.0, the resize still divides 1.5 by 2.0.
    if (current != 0.0f) {
        SetVariable(S("nOldRatio"), N(current));
    }
    SetVariable(S("nCurrentRatio"), N(ratio));
    resizeForRatio();
    return 0;
}

void HUDPeltoShopAI::initLayoutRatio() {
    // The copied widths are taken to fit 3:4 in portrait and 4:3 in landscape, so the first resize
    // goes from that base to the real screen. On a 16:9 landscape screen the factor is 1.333 /
    // 1.778, or 0.75. An unusable ratio is stored as 0, the mark onEnterFrame uses as well.
    const float base = GetVariable(S("bIsPortrait")).IsTrue() ? 0.75f : 4.0f / 3.0f;
    SetVariable(S("nBaseRatio"), N(base));
    SetVariable(S("nOldRatio"), N(base));
    const float ratio = application.getCurrentUserViewportAspectRatio().ToNumber();
    SetVariable(S("nCurrentRatio"), N(Positive(ratio) ? ratio : 0.0f));
    resizeForRatio();
}

// The narrowest ratio the placeholders are widened for: past it the widest
// of them (1.5 of the screen's 2 in portrait, 1.8 in landscape, widened by
// base ratio / ratio) would reach past the screen's sides, so a narrower
// screen keeps the widths made for it.
float HUDPeltoShopAI::FittedRatio(float ratio) {
    // Portrait: at 9:16 the factor is 0.75 / 0.5625 = 1.333, and 1.5 * 1.333 is exactly the
    // screen's 2. Landscape: 1.333 / 1.2 = 1.111, and 1.8 * 1.111 is 2 again. A 9:20 screen, ratio
    // 0.45, is therefore treated as 0.5625. A ratio that is not positive passes through unchanged,
    // so resizeForRatio can refuse it.
    const float narrowest = GetVariable(S("bIsPortrait")).IsTrue() ? 9.0f / 16.0f : 1.2f;
    return Positive(ratio) && ratio < narrowest ? narrowest : ratio;
}

void HUDPeltoShopAI::resizeForRatio() {
    // The factor is relative: widths are multiplied by old over current, and the next change
    // multiplies the result again. nOldRatio must therefore be the ratio the present widths were
    // made for, and running this twice for one change would scale twice. From 1.5 to 2.0 the
    // factor is 0.75, and back again 1.333, which restores the widths.
    const float scale =
        FittedRatio(GetVariable(S("nOldRatio")).ToNumber()) / FittedRatio(GetVariable(S("nCurrentRatio")).ToNumber());
    if (!Positive(scale)) {
        OVXX::log.warning(S("[HUD-PELTOSHOP] The viewport has no usable aspect ratio: the shop is not resized"));
        return;
    }
    const AIVariable u = GetLinkedUser();
    auto scaleWidth = [scale](const AIVariable& hComponent) {
        const OVXX::AIResults<2> size = hud.getComponentSize(hComponent);
        hud.setComponentSize(hComponent, N(scale * size[0].ToNumber()), size[1]);
    };
    const AIVariable screen = hud.getComponent(u, S("PeltoShop.Container"));
    const float count = hud.getContainerChildCount(screen).ToNumber();
    for (float i = 0.0f; i < count; i += 1.0f) {
        const AIVariable child = hud.getContainerChildAt(screen, N(i));
        const AIVariable tag = hud.getComponentTag(child);
        // Only direct children tagged "CtrPct", the placeholders, are scaled. What lies inside
        // them is sized in percent of its parent and follows.
        if (!string.contains(tag, S("CtrPct")).IsTrue()) {
            continue;
        }
        if (!string.contains(tag, S("NavigationBar")).IsTrue()) {
            scaleWidth(child);
            continue;
        }
        // The navigation bar keeps its own width, and the children of its button container are
        // scaled one by one instead. They are found by the tag they had before the bar was moved
        // into the shop's screen, since moving a component does not change its tag.
        const AIVariable buttons = hud.getComponent(u, S("NavigationBar.Buttons"));
        const float buttonCount = hud.getContainerChildCount(buttons).ToNumber();
        for (float b = 0.0f; b < buttonCount; b += 1.0f) {
            scaleWidth(hud.getContainerChildAt(buttons, N(b)));
        }
    }
}

void HUDPeltoShopAI::registerComponentResize(const AIVariable& sTag, const AIVariable& sFontKey) {
    // Only notes the request, as a pair of tag and font size; applyFontSizes works it off at the
    // end of a build, when the label's containers have their final heights. The size is looked up
    // now, so htFontSizePerLabel has to be filled before the first menu is built.
    const AIVariable requests = GetVariable(S("tComponentsResize"));
    table.add(requests, sTag);
    table.add(requests, hashtable.get(GetVariable(S("htFontSizePerLabel")), sFontKey));
}

void HUDPeltoShopAI::applyFontSizes() {
    const AIVariable requests = GetVariable(S("tComponentsResize"));
    const AIVariable u = GetLinkedUser();
    const float count = shop_helpers::Size(requests);
    // Entries come in pairs, tag at i and size at i + 1. The size is a percentage of the screen's
    // height, and 0.8 of it is used: a "Price" request of 7.5 asks for text 6 percent of the
    // screen high.
    for (float i = 0.0f; i <= count - 1.0f; i += 2.0f) {
        const AIVariable tag = shop_helpers::At(requests, i);
        // A missing font key reads nil, which counts as 0.
        const float size = shop_helpers::At(requests, i + 1.0f).ToNumber();
        const AIVariable height = computeTextHeight(tag, N(size * 0.8f));
        if (Given(height)) {
            hud.setLabelTextHeight(hud.getComponent(u, tag), height);
        }
    }
    // Emptied so that the next build starts with its own requests and not with tags of destroyed
    // screens.
    table.empty(requests);
}

AIVariable HUDPeltoShopAI::computeTextHeight(const AIVariable& sTag, const AIVariable& nSize) {
    const AIVariable label = hud.getComponent(GetLinkedUser(), sTag);
    if (!Given(label) || !IsKind(label, kKindLabel)) {
        OVXX::log.warning(
            shop_helpers::Join(S("[Shop] Error with font height with nil label or not component label : "), sTag));
        return OVXX::kNil;
    }
    // The label's height in percent of the screen.
    float height = hud.getComponentSize(label)[1].ToNumber();
    // Sizes are percentages of the parent, so the label's share of the screen is the product up
    // the chain: a label 50 high in a container 20 high on the screen covers 50 * 20 / 100 = 10
    // percent. Inside a list the parent of an element is a row, not the whole list, so the row
    // height, itself a percentage of the list, is multiplied in as well.
    for (AIVariable c = hud.getComponentContainer(label); Given(c); c = hud.getComponentContainer(c)) {
        height *= hud.getComponentSize(c)[1].ToNumber() / 100.0f;
        if (IsKind(c, kKindList)) {
            height *= hud.getListItemsHeight(c).ToNumber() / 100.0f;
        }
    }
    if (!Positive(height)) {
        OVXX::log.warning(shop_helpers::Join(
            S("[Shop] Error with font height with a zero or not finite height above the label : "), sTag));
        return OVXX::kNil;
    }
    // From percent of the screen to percent of the label, the unit setLabelTextHeight takes: text
    // 6 percent of the screen high in a label covering 10 percent needs 60. The result is capped
    // at 100, the full height of the label, when the label is too low for the wished size.
    const float textHeight = nSize.ToNumber() * 100.0f / height;
    if (!std::isfinite(textHeight)) {
        OVXX::log.warning(shop_helpers::Join(S("[Shop] Error with font height with a not finite font size : "), sTag));
        return OVXX::kNil;
    }
    return N(textHeight < 100.0f ? textHeight : 100.0f);
}

// Gives the labels directly inside a container one common height. fitLabelHeights has recorded,
// under the container's tag, the smallest height any of them needed, so the longest caption sets
// the size and the row reads evenly. Labels in nested containers go by their own container's
// entry.
void HUDPeltoShopAI::applyContainerLabelHeights() {
    const AIVariable heights = GetVariable(S("htLabelHeightByContainer"));
    const AIVariable u = GetLinkedUser();
    const float count = hashtable.getSize(heights).ToNumber();
    for (float i = 0.0f; i < count; i += 1.0f) {
        const AIVariable container = hud.getComponent(u, hashtable.getKeyAt(heights, N(i)));
        const AIVariable height = hashtable.getAt(heights, N(i));
        if (!std::isfinite(height.ToNumber())) {
            continue;
        }
        const float children = hud.getContainerChildCount(container).ToNumber();
        for (float c = 0.0f; c < children; c += 1.0f) {
            const AIVariable child = hud.getContainerChildAt(container, N(c));
            if (IsKind(child, kKindLabel)) {
                hud.setLabelTextHeight(child, height);
            }
        }
    }
}

// [SECTION] Component copies

namespace {

using Color4 = OVXX::AIResults<4>;
using Pair = OVXX::AIResults<2>;

void SetBackgroundColor(const AIVariable& h, const Color4& c) {
    hud.setComponentBackgroundColor(h, c[0], c[1], c[2], c[3]);
}
void SetBorderColor(const AIVariable& h, const Color4& c) {
    hud.setComponentBorderColor(h, c[0], c[1], c[2], c[3]);
}
void SetForegroundColor(const AIVariable& h, const Color4& c) {
    hud.setComponentForegroundColor(h, c[0], c[1], c[2], c[3]);
}

// The child's tag with every occurrence of its instance name (the text
// before its first ".") replaced by the new prefix; kept without ".".
AIVariable RenamedTag(const AIVariable& sTag, const AIVariable& sNewPrefix) {
    const AIVariable dot = string.findFirst(sTag, S("."), N(0));
    if (!(dot.ToNumber() > 0.0f)) {
        return sTag;
    }
    // A model part "HUDModels.MenuListItemScroll_Lst" copied for the menu "GemsItemList" becomes
    // "GemsItemList.MenuListItemScroll_Lst". The builders then find each menu's parts under its
    // own prefix, and several menus can be copied from one model without their tags meeting.
    return string.replace(sTag, string.getSubString(sTag, N(0), dot), sNewPrefix);
}

// The head the three copies share: the source (nil, with the message,
// when missing), the parent (the source's container when none is given),
// the position ((nX, nY) when both are given, else the source's) and the
// copy, of the source's kind, found again by its tag.
struct CopyStart {
    AIVariable source;
    AIVariable parent;
    Pair at;
    AIVariable copy;
};

CopyStart StartCopy(const AIVariable& u, const AIVariable& sSourceTag, const AIVariable& sNewTag,
                    const AIVariable& hParent, const AIVariable& nX, const AIVariable& nY) {
    CopyStart start;
    start.source = hud.getComponent(u, sSourceTag);
    if (!Given(start.source)) {
        OVXX::log.message(shop_helpers::Join(S("[HUD-PELTOSHOP] No Component With name "), sSourceTag));
        return start;
    }
    start.parent = Given(hParent) ? hParent : hud.getComponentContainer(start.source);
    // Both coordinates have to be given for either to count. layoutCategoryButtons relies on this:
    // it passes nil for both when its computed place is not finite, and the copy then keeps the
    // model's position.
    if (Given(nX) && Given(nY)) {
        start.at[0] = nX;
        start.at[1] = nY;
    } else {
        start.at = hud.getComponentPosition(start.source);
    }
    hud.newComponent(u, hud.getComponentType(start.source), sNewTag);
    start.copy = hud.getComponent(u, sNewTag);
    return start;
}

// Attaches the copy to the parent, or warns that it has none.
void AttachCopy(const CopyStart& start, bool attach, const char* copyFunction) {
    if (attach) {
        hud.setComponentContainer(start.copy, start.parent);
    } else {
        OVXX::log.warning(
            shop_helpers::Join(S("[HUD-PELTOSHOP] Container when copying is NIL PeltoShopAI : "), S(copyFunction)));
    }
}

void CopyUV(const AIVariable& source, const AIVariable& copy) {
    const Pair offset = hud.getComponentBackgroundImageUVOffset(source);
    hud.setComponentBackgroundImageUVOffset(copy, offset[0], offset[1]);
    const Pair scale = hud.getComponentBackgroundImageUVScale(source);
    hud.setComponentBackgroundImageUVScale(copy, scale[0], scale[1]);
}

void CopySize(const AIVariable& source, const AIVariable& copy) {
    const Pair size = hud.getComponentSize(source);
    hud.setComponentSize(copy, size[0], size[1]);
}

// The run every copy takes in this order: colours, z-order, shown, size
// and image placement.
void CopyLook(const AIVariable& source, const AIVariable& copy) {
    SetBackgroundColor(copy, hud.getComponentBackgroundColor(source));
    SetBorderColor(copy, hud.getComponentBorderColor(source));
    SetForegroundColor(copy, hud.getComponentForegroundColor(source));
    hud.setComponentZOrder(copy, hud.getComponentZOrder(source));
    // Shown whatever the source is: the layout methods hide their models before copying them, and
    // taking over the source's visibility would hide the copies as well. Callers that want a
    // hidden copy hide it afterwards.
    hud.setComponentVisible(copy, B(true));
    CopySize(source, copy);
    CopyUV(source, copy);
}

// Fired, the action sends sHandler(sValue) to the shop model of the HUD's
// user.
AIVariable NewSendAction(const AIVariable& u, const AIVariable& sAction, const AIVariable& sHandler,
                         const AIVariable& sValue) {
    // The action is stored under its name with the user, so setButtonAction and
    // getListSelectionAction look for it first and come here when there is none. The arguments are
    // pushed in the order model, handler, value and have to lie between the begin and end calls.
    const AIVariable action = hud.newAction(u, sAction);
    hud.beginActionCommand(action, N(23));
    hud.pushActionCommandRuntimeArgument(action, N(13));
    hud.pushActionCommandArgument(action, S("HUDPeltoShopAI"));
    hud.pushActionCommandArgument(action, sHandler);
    hud.pushActionCommandArgument(action, sValue);
    hud.endActionCommand(action);
    return action;
}

}  // namespace

// Copies a container with everything inside it, going down through nested containers. Children get
// tags with the source's instance name replaced by sNewPrefix. Returns the copy, or nil when it
// could not be created. Nested buttons are also given their click and pointer actions, so a copied
// screen reacts without further work.
AIVariable HUDPeltoShopAI::CopyContainer(const AIVariable& sSourceTag, const AIVariable& sNewTag,
                                         const AIVariable& sNewPrefix, const AIVariable& hParent) {
    const AIVariable u = GetLinkedUser();
    const AIVariable source = hud.getComponent(u, sSourceTag);
    AIVariable copy = hud.getComponent(u, sNewTag);
    const float count = hud.getContainerChildCount(source).ToNumber();
    // A new tag with ".Container" names the root of a HUD instance that exists already, made by
    // loadHUD in createMenuFromModel. Only its children are filled in then; the root keeps its own
    // look and place. For any other tag the container itself is created and styled first.
    if (!Holds(sNewTag, ".Container")) {
        copy = hud.newComponent(u, N(kKindContainer), sNewTag);
        if (!Given(copy)) {
            OVXX::log.warning(shop_helpers::Join(S("[HUD PeltoSHop] Error when try to create "), sNewTag));
            return OVXX::kNil;
        }
        hud.setComponentContainer(copy, hParent);
        const Pair at = hud.getComponentPosition(source);
        hud.setComponentPosition(copy, at[0], at[1]);
        hud.setComponentVisible(copy, B(true));
        // Containers let the pointer through to what lies behind them, except those whose source
        // tag contains "Button".
        hud.setComponentIgnoredByPointer(copy, B(!Holds(sSourceTag, "Button")));
        hud.setComponentOpacity(copy, hud.getComponentOpacity(source));
        SetBorderColor(copy, hud.getComponentBorderColor(source));
        hud.setComponentZOrder(copy, hud.getComponentZOrder(source));
        hud.setComponentOrigin(copy, hud.getComponentOrigin(source));
        hud.setComponentBackgroundImage(copy, hud.getComponentBackgroundImageName(source));
        SetBackgroundColor(copy, hud.getComponentBackgroundColor(source));
        CopyUV(source, copy);
        CopySize(source, copy);
    }
    for (float i = 0.0f; i < count; i += 1.0f) {
        const AIVariable child = hud.getContainerChildAt(source, N(i));
        const AIVariable tag = hud.getComponentTag(child);
        const AIVariable newTag = RenamedTag(tag, sNewPrefix);
        const float kind = hud.getComponentType(child).ToNumber();
        if (kind == kKindContainer) {
            // The child goes into the copy, not into the source's parent, so the nesting of the
            // model is rebuilt level by level. The recursion passes the same prefix down.
            CopyContainer(tag, newTag, sNewPrefix, copy);
        } else if (kind == kKindButton) {
            const AIVariable button = CopyButton(tag, newTag, copy, OVXX::kNil, OVXX::kNil, OVXX::kNil);
            if (Given(button)) {
                // The click handler goes to the button's click slot, the pointer handler to event
                // 5. Both send the button's new tag, so the pairing depends on the copy being
                // named before the actions are made.
                setButtonAction(button, S("onClickOnButton"), OVXX::kNil);
                setButtonAction(button, S("onMouseOnButton"), N(5));
            } else {
                OVXX::log.message(shop_helpers::Join(S("[HUD-PELTOSHOP] Error when try to copy a button : "), newTag));
            }
        } else if (kind == kKindLabel) {
            CopyLabel(tag, newTag, copy, OVXX::kNil, OVXX::kNil, OVXX::kNil);
        } else if (kind == kKindList) {
            CopyList(tag, newTag, copy, OVXX::kNil, OVXX::kNil);
        } else {
            OVXX::log.warning(shop_helpers::Join(
                S("[HUD-PELTOSHOP] Copy function is not implemented for this component "), sSourceTag));
        }
    }
    return copy;
}

// Nil arguments fall back to the source: without hParent the copy lands beside it, without sText
// it takes its text, and without both nX and nY it takes its position. Returns nil when there is
// no source component. The text is passed through getLocalizedText, so a text id is what callers
// normally hand over.
AIVariable HUDPeltoShopAI::CopyButton(const AIVariable& sSourceTag, const AIVariable& sNewTag,
                                      const AIVariable& hParent, const AIVariable& sText, const AIVariable& nX,
                                      const AIVariable& nY) {
    const CopyStart start = StartCopy(GetLinkedUser(), sSourceTag, sNewTag, hParent, nX, nY);
    if (!Given(start.source)) {
        return OVXX::kNil;
    }
    const AIVariable& source = start.source;
    const AIVariable& copy = start.copy;
    const AIVariable text = Given(sText) ? sText : hud.getButtonText(source);
    AttachCopy(start, Given(start.parent) && Given(copy), "CopyButton");
    hud.setComponentBackgroundImage(copy, hud.getComponentBackgroundImageName(source));
    hud.setComponentOrigin(copy, hud.getComponentOrigin(source));
    CopyLook(source, copy);
    hud.setComponentShapeType(copy, hud.getComponentShapeType(source));
    hud.setButtonText(copy, peltoTools::getLocalizedText(text));
    // CopyLook leaves the position out, because it may come from the caller; StartCopy has settled
    // which one applies.
    hud.setComponentPosition(copy, start.at[0], start.at[1]);
    hud.setComponentIgnoredByPointer(copy, B(false));
    return copy;
}

// The same fallbacks as in CopyButton. The copy ignores the pointer, so a tap on a caption reaches
// the button it lies on.
AIVariable HUDPeltoShopAI::CopyLabel(const AIVariable& sSourceTag, const AIVariable& sNewTag, const AIVariable& hParent,
                                     const AIVariable& sText, const AIVariable& nX, const AIVariable& nY) {
    const CopyStart start = StartCopy(GetLinkedUser(), sSourceTag, sNewTag, hParent, nX, nY);
    if (!Given(start.source)) {
        return OVXX::kNil;
    }
    const AIVariable& source = start.source;
    const AIVariable& copy = start.copy;
    AIVariable text = sText;
    if (!Given(text)) {
        text = hud.getLabelText(source);
        // This text marks a model label that has no caption of its own. A blank replaces it, so it
        // is not shown if no text is written later.
        if (text == "lbl_unknown_Id") {
            text = S(" ");
        }
    }
    AttachCopy(start, Given(start.parent), "CopyLabel");
    hud.setComponentBackgroundImage(copy, hud.getComponentBackgroundImageName(source));
    hud.setComponentOrigin(copy, hud.getComponentOrigin(source));
    hud.setLabelFont(copy, hud.getLabelFontName(source));
    CopyLook(source, copy);
    hud.setComponentShapeType(copy, hud.getComponentShapeType(source));
    hud.setLabelTextEncoding(copy, N(1));
    const Pair align = hud.getLabelTextAlignment(source);
    hud.setLabelTextAlignment(copy, align[0], align[1]);
    hud.setLabelText(copy, peltoTools::getLocalizedText(text));
    hud.setLabelTextHeight(copy, hud.getLabelTextHeight(source));
    hud.setLabelTextLineSpacing(copy, hud.getLabelTextLineSpacing(source));
    hud.setLabelTextLetterSpacing(copy, hud.getLabelTextLetterSpacing(source));
    hud.setComponentPosition(copy, start.at[0], start.at[1]);
    hud.setComponentIgnoredByPointer(copy, B(true));
    hud.setLabelTextMipmapped(copy, B(true));
    // Labels of list screens are fitted at once. The fit counts lines, so text, font, size and
    // height must already be set, which is why it comes last.
    if (Holds(sNewTag, "List")) {
        fitLabelTextHeight(copy);
    }
    return copy;
}

// Copies the list component with its look and place, but no rows: fillScrollList adds those.
// Scrolling and selection are set to fixed values instead of being read from the source.
AIVariable HUDPeltoShopAI::CopyList(const AIVariable& sSourceTag, const AIVariable& sNewTag, const AIVariable& hParent,
                                    const AIVariable& nX, const AIVariable& nY) {
    const CopyStart start = StartCopy(GetLinkedUser(), sSourceTag, sNewTag, hParent, nX, nY);
    if (!Given(start.source)) {
        return OVXX::kNil;
    }
    const AIVariable& source = start.source;
    const AIVariable& copy = start.copy;
    AttachCopy(start, Given(start.parent), "CopyList");
    hud.setComponentOrigin(copy, hud.getComponentOrigin(source));
    CopyLook(source, copy);
    hud.setComponentPosition(copy, start.at[0], start.at[1]);
    hud.setComponentShapeType(copy, hud.getComponentShapeType(source));
    hud.setListDragScrolling(copy, B(true));
    hud.setListMouseWheelScrolling(copy, B(false));
    hud.setListSmoothScrolling(copy, B(true));
    hud.setListSelectionEnabled(copy, B(true));
    hud.setListSingleSelection(copy, B(false));
    hud.setListEmptySelectionAllowed(copy, B(false));
    hud.setListScrollInertia(copy, N(0.5f));
    hud.setComponentIgnoredByPointer(copy, B(false));
    // Zero width and zero colours, alpha included, leave the scroll bar and the row backgrounds
    // invisible, so only the elements placed in the rows are seen. StyleListScreen later gives the
    // rows their own colour again.
    const AIVariable none = N(0);
    hud.setListVerticalScrollBarWidth(copy, none);
    hud.setListVerticalScrollBarBackgroundColor(copy, none, none, none, none);
    hud.setListVerticalScrollBarSliderColor(copy, none, none, none, none);
    hud.setListVerticalScrollBarArrowColor(copy, none, none, none, none);
    hud.setListItemsBackgroundColor(copy, none, none, none, none);
    hud.setListItemsBackgroundColorEven(copy, none, none, none, none);
    hud.setListItemsBackgroundColorOdd(copy, none, none, none, none);
    hud.setListItemsBackgroundColorSelected(copy, none, none, none, none);
    return copy;
}

AIVariable HUDPeltoShopAI::CopySibling(const AIVariable& hComponent, const AIVariable& sSuffix) {
    const AIVariable u = GetLinkedUser();
    const AIVariable tag = hud.getComponentTag(hComponent);
    // The tag is the component's own tag, "_" and the suffix: for the owned mark
    // "..IconSprite_CtrPct_Owned_Overlay". A sibling found under that tag is reused, so asking
    // twice, at the build and again after a purchase, does not stack two copies.
    const AIVariable siblingTag = shop_helpers::Join(tag, S("_"), sSuffix);
    AIVariable sibling = hud.getComponent(u, siblingTag);
    if (!Given(sibling)) {
        CopyContainer(tag, siblingTag, OVXX::kNil, hud.getComponentContainer(hComponent));
        sibling = hud.getComponent(u, siblingTag);
    }
    // Raised so that the copy is drawn over the component it was made from.
    hud.setComponentZOrder(sibling, N(255));
    return sibling;
}

void HUDPeltoShopAI::setButtonAction(const AIVariable& hComponent, const AIVariable& sHandler,
                                     const AIVariable& nEvent) {
    const AIVariable u = GetLinkedUser();
    const AIVariable tag = hud.getComponentTag(hComponent);
    // One action for each pair of handler and tag, such as
    // "onClickOnButton_GemsItemList_Btn_Ruby". It carries nothing but the tag, so an action left
    // from an earlier build still fits a button created again under the same tag and is reused.
    const AIVariable actionTag = shop_helpers::Join(sHandler, S("_"), tag);
    AIVariable action = hud.getAction(u, actionTag);
    if (!Given(action)) {
        action = NewSendAction(u, actionTag, sHandler, tag);
    }
    // With an event number the action hangs on that event of the component; nil means the button's
    // click.
    if (Given(nEvent)) {
        hud.setComponentEventAction(hComponent, nEvent, action);
    } else {
        hud.setButtonOnClickedAction(hComponent, action);
    }
}

AIVariable HUDPeltoShopAI::getListSelectionAction(const AIVariable& sSuffix) {
    const AIVariable u = GetLinkedUser();
    // Fired, it sends the list's tag to onClickOnList, which works out the row from the pointer.
    // One action for a list is enough, whatever the number of rows.
    const AIVariable actionTag = shop_helpers::Join(S("ItemSelectionAction_"), sSuffix);
    const AIVariable action = hud.getAction(u, actionTag);
    return Given(action) ? action : NewSendAction(u, actionTag, S("onClickOnList"), sSuffix);
}

AIVariable HUDPeltoShopAI::createEmptyContainer(const AIVariable& sTag, const AIVariable& sParentTag) {
    const AIVariable u = GetLinkedUser();
    hud.newComponent(u, N(kKindContainer), sTag);
    const AIVariable container = hud.getComponent(u, sTag);
    if (!Given(container)) {
        OVXX::log.warning(
            shop_helpers::Join(S("[HUD-PELTOSHOP] Error when try to create an empty component with name"), sTag));
        return OVXX::kNil;
    }
    // The parent is optional. When it exists it is told to take the pointer, as the new
    // container's buttons would otherwise sit inside a component that ignores taps. A missing
    // parent is reported, and the container is still returned.
    if (Given(sParentTag)) {
        const AIVariable parent = hud.getComponent(u, sParentTag);
        if (Given(parent)) {
            hud.setComponentContainer(container, parent);
            hud.setComponentIgnoredByPointer(parent, B(false));
        } else {
            OVXX::log.warning(shop_helpers::Join(
                S("[HUD-PELTOSHOP] Error when try to set an empty parent when create an empty container"), sParentTag));
        }
    }
    // Alpha 0 for background and border: the container groups its children and is not itself
    // drawn. Position 50, 50 and size 100, 100 make it cover the parent entirely.
    const AIVariable clear[4] = {N(127), N(0), N(0), N(0)};
    hud.setComponentOrigin(container, N(0));
    hud.setComponentIgnoredByPointer(container, B(false));
    hud.setComponentPosition(container, N(50), N(50));
    hud.setComponentSize(container, N(100), N(100));
    hud.setComponentBackgroundColor(container, clear[0], clear[1], clear[2], clear[3]);
    hud.setComponentBorderColor(container, clear[0], clear[1], clear[2], clear[3]);
    hud.setComponentVisible(container, B(true));
    return container;
}

// Moves a built menu out of its own HUD into a placeholder of the shop's screen. With
// bNewContainer the children get a container of their own inside the placeholder, so several menus
// can share it and be shown one at a time. Without it they go straight into sDestTag. The
// resulting tag is recorded in htHUDVisibility with its first visibility.
void HUDPeltoShopAI::moveChildrenToContainer(const AIVariable& sSourceTag, const AIVariable& sDestTag,
                                             const AIVariable& bVisible, const AIVariable& bNewContainer) {
    const AIVariable u = GetLinkedUser();
    const AIVariable source = hud.getComponent(u, sSourceTag);
    AIVariable destTag = sDestTag;
    AIVariable dest;
    if (bNewContainer.IsTrue()) {
        // The page's tag is the HUD's name with "Container" joined on: "GemsItemList.Container"
        // leads to "GemsItemListContainer". setMenuVisible, showPage and followNavigationButton
        // build the same text to find the page, so the form must not change in one place alone.
        const AIVariable base = string.replace(sSourceTag, S(".Container"), OVXX::kNil);
        destTag = shop_helpers::Join(base, S("Container"));
        dest = createEmptyContainer(destTag, sDestTag);
    } else {
        dest = hud.getComponent(u, sDestTag);
    }
    if (!Given(source) || !Given(dest)) {
        OVXX::log.message(shop_helpers::Join(S("[HUD-PELTOSHOP] Error, Can't find "), sSourceTag, S(" or "), destTag));
        return;
    }
    // The emptied root must not catch taps meant for the page, which now lies elsewhere.
    hud.setComponentIgnoredByPointer(source, B(true));
    hud.setComponentIgnoredByPointer(dest, B(false));
    // Each move takes the first child; one that will not move ends the loop.
    for (float left = hud.getContainerChildCount(source).ToNumber(); left > 0.0f;) {
        hud.setComponentContainer(hud.getContainerChildAt(source, N(0)), dest);
        const float now = hud.getContainerChildCount(source).ToNumber();
        if (!(now < left)) {
            break;
        }
        left = now;
    }
    hud.setComponentVisible(dest, bVisible);
    hashtable.set(GetVariable(S("htHUDVisibility")), destTag, bVisible);
}

void HUDPeltoShopAI::addToHashtableList(const AIVariable& sKey, const AIVariable& sValue, const AIVariable& htTable) {
    const AIVariable old = hashtable.get(htTable, sKey);
    if (!Given(old)) {
        // New values go to the front, each closed by ";": adding "a" and then "b" leaves "b;a;".
        // refreshButtonsAfterPurchase depends on this order when it takes the first field as the
        // newest button. Values are not compared, so adding one twice lists it twice.
        hashtable.add(htTable, sKey, shop_helpers::Join(sValue, S(";")));
    } else {
        hashtable.set(htTable, sKey, shop_helpers::Join(sValue, S(";"), old));
    }
}

float HUDPeltoShopAI::fitLabelTextHeight(const AIVariable& hLabel) {
    // The height is in percent of the label's box, so lines times height above 100 means that the
    // text stands higher than the box. The line count is read again after each step because
    // smaller text can wrap into fewer lines. Text is only ever made smaller here;
    // resetLabelTextHeight is there for text that may grow again. The label already has the
    // returned height when the method ends.
    float height = hud.getLabelTextHeight(hLabel).ToNumber();
    float total = hud.getLabelTextLineCount(hLabel).ToNumber() * height;
    // Never below 1; a height a step of 1 no longer changes stays.
    while (total > 100.0f && height > 1.0f) {
        const float next = height - 1.0f > 1.0f ? height - 1.0f : 1.0f;
        if (!(next < height)) {
            break;
        }
        hud.setLabelTextHeight(hLabel, N(next));
        total = hud.getLabelTextLineCount(hLabel).ToNumber() * height;
        height = next;
    }
    return height;
}

float HUDPeltoShopAI::resetLabelTextHeight(const AIVariable& hLabel) {
    // The fit can only shrink, so it is started from the full height. Otherwise a balance that
    // dropped from seven digits to two would stay in the small type the long number needed.
    hud.setLabelTextHeight(hLabel, N(100));
    const float height = fitLabelTextHeight(hLabel);
    hud.setLabelTextHeight(hLabel, N(height));
    return height;
}

void HUDPeltoShopAI::setItemStockLabel(const AIVariable& hLabel, const AIVariable& sItemType,
                                       const AIVariable& sGameplayItem) {
    // Unlockable and Money items have no count to show. For the others the caption says stock for
    // "Consumable" and level for anything else, with the number stored under the item's gameplay
    // name. fillScrollList decides the visibility again afterwards, by the number of packs.
    const bool show = !(sItemType == "Unlockable") && !(sItemType == "Money");
    if (show) {
        const AIVariable stored = peltoSave::getStoredNumber(peltoSave::getStoredDictionary(S("InApp")), sGameplayItem);
        const char* key = sItemType == "Consumable" ? "lbl_peltoshop_current_stock" : "lbl_peltoshop_current_level";
        hud.setLabelText(hLabel, CountText(peltoTools::getLocalizedText(S(key)), stored));
    }
    hud.setComponentVisible(hLabel, B(show));
}

OVXX::AIResults<2> HUDPeltoShopAI::getPackAvailability(const AIVariable& sPackId) {
    // Answers two flags: 0 the pack can be offered, 1 it is owned. Together they give the three
    // looks of a button: offered, owned (the overlay), and neither, which is a pack that waits for
    // another one (the mask). Too little money still counts as offered, since the popup deals with
    // that. An answer that is no number counts as offered and not owned.
    const AIVariable result = PeltoShop::isPackBuyable(sPackId)[0];
    auto is = [&result](const AIVariable& code) {
        return result.type == AIVariable::kTypeNumber && result.GetNumber() == code.ToNumber();
    };
    const bool owned = is(PeltoShop::kBuyableResult_Already_Bought) || is(PeltoShop::kBuyableResult_All_Item_Possessed);
    OVXX::AIResults<2> answer;
    answer[0] = B(!(owned || is(PeltoShop::kBuyableResult_Pack_Dependent)));
    answer[1] = B(owned);
    return answer;
}

// [SECTION] Screens

// Construction

namespace {

// Menus nested deeper than this are refused: the structure may come from
// the remote catalogue. One shop builds at a time, on the main thread.
constexpr int kMaxMenuDepth = 32;
// The number of MenuDepth objects alive, which is how many buildMenuNode calls are nested at the
// moment. It returns to 0 when the outermost call ends.
int gMenuDepth = 0;

// Counts one level for as long as it is in scope, so each return path of buildMenuNode lowers the
// count again. Copying is forbidden because a copy would lower it once more than it was raised.
struct MenuDepth {
    MenuDepth() { ++gMenuDepth; }
    ~MenuDepth() { --gMenuDepth; }
    MenuDepth(const MenuDepth&) = delete;
    MenuDepth& operator=(const MenuDepth&) = delete;
};

// A formation place count beyond this is capped: slot tags have two digits.
constexpr float kMaxFormationPlaces = 99.0f;

// The label font sizes, in percent of the screen height.
constexpr std::pair<const char*, float> kFontSizes[] = {{"ListName", 7.0f},
                                                        {"Price", 7.5f},
                                                        {"ListDescription", 5.0f},
                                                        {"ListStock", 5.0f},
                                                        {"ListHeaderDescription", 5.5f},
                                                        {"ListHeaderName", 7.5f},
                                                        {"ListHeaderStock", 5.0f},
                                                        {"DailyObjectName", 3.0f},
                                                        {"DailyObjectTitle", 5.0f},
                                                        {"SoloItemDescription", 5.0f}};

bool IsState(const AIVariable& result, const AIVariable& state) {
    return result.type == AIVariable::kTypeNumber && result.GetNumber() == state.ToNumber();
}

// prefix .. "_Btn_" .. k printed "%.2d".
AIVariable SlotTag(const AIVariable& sPrefix, float k) {
    // Slot 3 of "GemsItemList" is "GemsItemList_Btn_03". Slot2 builds the same text when the
    // layout methods look the slots up, so the two have to stay alike.
    return shop_helpers::Join(sPrefix, S("_Btn_"), string.format(S("%.2d"), N(k)));
}

// Any answer but kBuyableResult_Not_Exist.
bool PackExists(const AIVariable& sPackId) {
    return !IsState(PeltoShop::isPackBuyable(sPackId)[0], PeltoShop::kBuyableResult_Not_Exist);
}

// A formation place count: a finite number in 0..99 (0 for anything else,
// capped with a warning).
float FormationPlaces(const std::string& text) {
    const AIVariable number = FiniteNumberOf(Pooled(text));
    const float places = Given(number) ? number.GetNumber() : 0.0f;
    // "150" gives 99 and "-2" gives 0, both with a warning; text that is no number gives 0 without
    // one.
    if (places < 0.0f || places > kMaxFormationPlaces) {
        OVXX::log.warning(
            shop_helpers::Join(S("[HUD-PELTOSHOP] A formation place count out of 0 to 99 is capped: "), Pooled(text)));
        return places < 0.0f ? 0.0f : kMaxFormationPlaces;
    }
    return places;
}

}  // namespace

int HUDPeltoShopAI::onCreatePeltoShop(int, const AIVariable*) {
    createShop();
    return 0;
}

int HUDPeltoShopAI::onDestroyPeltoShop(int, const AIVariable*) {
    destroyShop();
    return 0;
}

void HUDPeltoShopAI::createShop() {
    // Does nothing when the screens exist, as a second build would ask for the same tags, or when
    // there is no data to build from.
    if (GetVariable(S("bIsShopLoaded")).IsTrue() || !GetVariable(S("bIsDataLoaded")).IsTrue()) {
        return;
    }
    buildShopScreens();
    // Set after the build, not before: while it is false onEnterFrame leaves the widths alone and
    // updateBackButton does not write its text, which loadTexts localises in one go.
    SetVariable(S("bIsShopLoaded"), B(true));
}

void HUDPeltoShopAI::buildShopScreens() {
    const bool portrait = GetVariable(S("bIsPortrait")).IsTrue();
    const AIVariable format = S(portrait ? "Portrait" : "Landscape");
    SetVariable(S("sScreenFormat"), format);
    const AIVariable fonts = GetVariable(S("htFontSizePerLabel"));
    // Filled before any menu is built, because registerComponentResize reads the size when the
    // request is made and not when it is applied.
    for (const auto& [key, size] : kFontSizes) {
        shop_helpers::Put(fonts, S(key), N(size));
    }
    // The models come first, since each menu is copied from "HUDModels.<model>". They are thrown
    // away once the menus stand. The popup's order of 240 puts it over the mask's 235, and the
    // mask in turn over the shop.
    loadHUD(S(portrait ? "HUDPeltoShopModels" : "HUDPeltoShopModelsLandscape"), S("HUDModels"), OVXX::kNil);
    loadHUD(S(portrait ? "PeltoShopPortrait" : "PeltoShopLandscape"), S("PeltoShop"), OVXX::kNil);
    loadHUD(shop_helpers::Join(S("PopUpValidation"), format), S("ValidationPopup"), N(240));
    loadHUD(S("PopUpMask"), S("PopUpMask"), N(235));
    loadHUD(S(portrait ? "NavigationBar" : "NavigationBarLandscape"), S("NavigationBar"), OVXX::kNil);
    setButtonIcon(hud.getComponent(GetLinkedUser(), S("NavigationBar.IconMoney_CtrPct")),
                  GetVariable(S("sVirtualMoney")));
    // The bar's parts move into the shop's own screen, so they travel with it when the open and
    // close actions move it.
    moveChildrenToContainer(S("NavigationBar.Container"), S("PeltoShop.NavigationBar_CtrPct"), B(true), B(false));
    refreshMoneyLabel();
    // Nil stands for the first menu of the structure; the rest of the tree is built from there by
    // recursion.
    buildMenuNode(OVXX::kNil);
    // Badges wait until the whole tree is built: they look up buttons by tag and climb the
    // recorded links between menus. Sales come after promotions because showing a sale hides the
    // promotion badge on the same button.
    applyPromotionBadges();
    applySaleBadges();
    if (shop_helpers::Size(GetVariable(S("tUnusedLink"))) > 0.0f) {
        destroyUnusedComponents();
    }
    // Allowed only now: nothing after this line copies from the models. Removing them before
    // loadTexts also spares their labels from being localised.
    destroyHUD(S("HUDModels"));
    // False keeps the shop loaded. Hiding is needed because the copies were created visible;
    // showPage reveals the one that is asked for.
    hideAllMenus(B(false));
    initLayoutRatio();
    loadTexts();
    // Follows the texts and runs last, as the label heights are worked out from the containers'
    // final sizes.
    applyFontSizes();
    OVXX::log.message(S("[HUD-PELTOSHOP] End Of creation"));
}

void HUDPeltoShopAI::loadHUD(const AIVariable& sTemplate, const AIVariable& sPrefix, const AIVariable& nZOrder) {
    const AIVariable u = GetLinkedUser();
    const AIVariable made = OVXX::InvokeScriptAPI<1>(OVXX::Slot::hud_newTemplateInstance, u, sTemplate, sPrefix);
    if (!made.IsTrue()) {
        OVXX::log.warning(shop_helpers::Join(S("[HUD-PELTOSHOP] The HUD : "), sTemplate, S(" with prefix "), sPrefix,
                                             S(" can't be create")));
        return;
    }
    // The table maps the HUD's prefix to its template. destroyShop walks the keys, and
    // hideAllMenus recognises the built menus by the value "Dummy". Recorded only after the
    // instance was made, so a failed load leaves no entry.
    shop_helpers::Put(GetVariable(S("htHUDLoaded")), sPrefix, sTemplate);
    if (Given(nZOrder)) {
        hud.setComponentZOrder(hud.getComponent(u, shop_helpers::Join(sPrefix, S(".Container"))), nZOrder);
    }
    // The template's main container, where there is one, lets the pointer through, so it does not
    // cover what lies beneath it.
    const AIVariable main = hud.getComponent(u, shop_helpers::Join(sPrefix, S(".MainContainer")));
    if (Given(main)) {
        hud.setComponentIgnoredByPointer(main, B(true));
        if (GetVariable(S("bUseDebugFile")).IsTrue()) {
            shop_helpers::Put(GetVariable(S("htHUDZorder")), sPrefix, hud.getComponentZOrder(main));
        }
    }
    OVXX::log.message(shop_helpers::Join(S("HUDPeltoShop]"), sTemplate, S(" Loaded with prefix "), sPrefix));
}

void HUDPeltoShopAI::destroyHUD(const AIVariable& sPrefix) {
    hud.destroyTemplateInstance(GetLinkedUser(), sPrefix);
    const AIVariable loaded = GetVariable(S("htHUDLoaded"));
    // The instance is destroyed in either case; the warning says that the shop's own list did not
    // know it.
    if (!hashtable.contains(loaded, sPrefix).IsTrue()) {
        OVXX::log.warning(shop_helpers::Join(
            S("[HUD-PELTOSHOP] Trying to delete a HUD even deleted -> Maybe something wrong with "), sPrefix));
        return;
    }
    hashtable.remove(loaded, sPrefix);
    hashtable.remove(GetVariable(S("htHUDZorder")), sPrefix);
    OVXX::log.message(shop_helpers::Join(S("[HUD-PELTOSHOP] Destroy menu : "), sPrefix));
}

void HUDPeltoShopAI::destroyShop() {
    const AIVariable loaded = GetVariable(S("htHUDLoaded"));
    // Takes the first entry until the table is empty, as destroyHUD removes the key it was given.
    // If a pass does not make the table smaller, the loop ends instead of running on the same key
    // for good.
    for (float left = hashtable.getSize(loaded).ToNumber(); left > 0.0f;) {
        destroyHUD(hashtable.getKeyAt(loaded, N(0)));
        const float now = hashtable.getSize(loaded).ToNumber();
        if (!(now < left)) {
            break;
        }
        left = now;
    }
    SetVariable(S("bIsShopLoaded"), B(false));
    resetShopTables();
}

void HUDPeltoShopAI::createMenuFromModel(const AIVariable& sModel, const AIVariable& sPrefix,
                                         const AIVariable& nZOrder) {
    // "Dummy" supplies the bare "<prefix>.Container"; the copy below fills it with the model's
    // parts, renamed to the prefix. Going through loadHUD also enters the menu in htHUDLoaded, so
    // it is hidden and destroyed with the rest.
    loadHUD(S("Dummy"), sPrefix, nZOrder);
    const AIVariable page = shop_helpers::Join(sPrefix, S(".Container"));
    CopyContainer(shop_helpers::Join(S("HUDModels."), sModel), page, sPrefix, OVXX::kNil);
    const AIVariable shown = hud.isComponentVisible(hud.getComponent(GetLinkedUser(), page));
    // Recorded under "<prefix>Container", the tag moveChildrenToContainer is about to create.
    // setMenuVisible keeps such an entry up to date but does not add one.
    shop_helpers::Put(GetVariable(S("htHUDVisibility")), shop_helpers::Join(sPrefix, S("Container")),
                      B(shown.IsTrue()));
}

AIVariable HUDPeltoShopAI::buildMenuNode(const AIVariable& xNode) {
    const AIVariable root = DocumentRoot(GetVariable(S("xShopConfiguration")));
    if (!Given(root)) {
        OVXX::log.warning(S("[HUD-PELTOSHOP] Error when try to initialize HUD with XML."));
        return PeltoShop::kMenuState_Not_Exist;
    }
    AIVariable node = xNode;
    // No node given: the menu tree starts at the first child of HUDPeltoShopStructure.
    if (!Given(node)) {
        const AIVariable structure = OVXX::xml.getElementFirstChildWithName(root, S("HUDPeltoShopStructure"));
        node = Given(structure) ? OVXX::xml.getElementChildAt(structure, N(0)) : OVXX::kNil;
    }
    if (gMenuDepth >= kMaxMenuDepth) {
        OVXX::log.warning(shop_helpers::Join(S("[HUD-PELTOSHOP] Menus nested deeper than 32: not built : "),
                                             AttributeText(node, "Name")));
        return PeltoShop::kMenuState_Not_Exist;
    }
    // Counts this level until the method returns, nested builds included: the builders below call
    // back into this method for their children. The result tells a parent whether to offer a
    // button; kMenuState_Not_Exist makes buildCategoryList give up the place.
    const MenuDepth depth;
    const AIVariable name = AttributeText(node, "Name");
    const AIVariable style = Given(node) ? OVXX::xml.getElementName(node) : OVXX::kNil;
    if (style == "CategoryList") {
        return buildCategoryList(node, name);
    }
    if (style == "ItemList") {
        return buildItemList(node, name);
    }
    if (style == "ItemOffer") {
        return buildItemOffer(node, name);
    }
    OVXX::log.warning(S("[HUD-PELTOSHOP] No menu style"));
    return PeltoShop::kMenuState_Not_Exist;
}

AIVariable HUDPeltoShopAI::buildCategoryList(const AIVariable& xNode, const AIVariable& sName) {
    // Recorded before the children are built. registerNavigationEdge looks up the type of an
    // item's Backlink menu, and that menu is often an ancestor still under construction.
    shop_helpers::Put(GetVariable(S("htHUDType")), sName, S("CategoryList"));
    // "A B": A before the first blank, B the one character after it.
    const std::string formation = TextOf(AttributeText(xNode, "Formation"));
    const size_t blank = formation.find(' ');
    // Without a blank the whole text is the first number and the second row is empty. "3 2" means
    // three buttons in the first row and two in the second.
    float a = FormationPlaces(formation.substr(0, blank));
    float b = blank == std::string::npos ? 0.0f : FormationPlaces(formation.substr(blank + 1, 1));
    // The child with this name gets the big button, which counts as one place besides the two
    // rows.
    const AIVariable bigButton = shop_helpers::Attribute(xNode, "BigButton");
    const AIVariable bigName = Given(bigButton) ? bigButton : S("None");
    float bigCount = Given(bigButton) ? 1.0f : 0.0f;
    float childCount = OVXX::xml.getElementChildCount(xNode).ToNumber();
    float first = 0.0f;
    AIVariable placeholder = S("PeltoShop.CentralCategoryScreen_CtrPct");

    if (shop_helpers::Attribute(xNode, "PromotionalBar") == "true") {
        const AIVariable daily = OVXX::xml.getElementFirstChildWithName(xNode, S("DailyPacks"));
        for (const auto& [attribute, variable] :
             {std::pair{"BasePrice", "nBasePrice"}, std::pair{"ShowTime", "nShowTime"},
              std::pair{"DelayOnClick", "nDelayOnClick"}}) {
            // The price that splits cheap from dear packs, the time each pack stays selected and
            // the pause after a tap. A value that does not parse leaves the variable as it was.
            const AIVariable value = FiniteNumberOf(AttributeText(daily, attribute));
            if (Given(value)) {
                SetVariable(S(variable), value);
            } else if (Given(daily)) {
                OVXX::log.warning(shop_helpers::Join(S("[HUD-PELTOSHOP] The daily packs' "), S(attribute),
                                                     S(" is no finite number: it is not set")));
            }
        }
        if (chooseDailyObjects()) {
            const AIVariable bar = shop_helpers::Join(sName, S("DailyObjectsBar"));
            createMenuFromModel(S("DailyObjectsBar"), bar, OVXX::kNil);
            moveChildrenToContainer(shop_helpers::Join(bar, S(".Container")), S("PeltoShop.DailyPromotionBar_CtrPct"),
                                    B(false), B(true));
            // Filled while this menu is under construction: it needs tDailyObjects from
            // chooseDailyObjects and the bar's parts from createMenuFromModel, so it comes after
            // both.
            refreshDailyObjectsBar(sName);
            placeholder = S("PeltoShop.CategoryScreen_CtrPct");
        }
        // With a promotional bar the first child node describes the daily packs and is no menu. It
        // is taken off the count, and the walk below starts one child later.
        childCount -= 1.0f;
        first = 1.0f;
    }
    if (shop_helpers::Attribute(xNode, "HomeScreen") == "true") {
        SetVariable(S("sHomeScreenName"), sName);
    }
    const AIVariable list = shop_helpers::Join(sName, S("CategoryList"));
    // A mismatch is reported and the build goes on; layoutCategoryButtons leaves places without a
    // button empty.
    if (childCount != a + b + bigCount) {
        OVXX::log.warning(shop_helpers::Join(
            S("[HUD-PELTOSHOP] The number of category is different of the number of case in the formation : "),
            N(childCount), S(" For "), N(a + b), S(" Case ")));
    }

    const AIVariable items = GetVariable(S("tItemData"));
    const AIVariable itemsId = GetVariable(S("htItemsId"));
    float k = 0.0f;
    for (float i = 0.0f; i < childCount; i += 1.0f) {
        const AIVariable child = OVXX::xml.getElementChildAt(xNode, N(first + i));
        const AIVariable childName = AttributeText(child, "Name");
        AIVariable childType = OVXX::xml.getElementName(child);
        const bool isBig = childName == bigName;
        AIVariable label;
        AIVariable icon;
        if (childType == "ItemOffer") {
            const AIVariable itemAt = hashtable.get(itemsId, childName);
            if (itemAt.type == AIVariable::kTypeNumber) {
                label = shop_helpers::At(items, itemAt.GetNumber() + 1.0f);
                icon = shop_helpers::At(items, itemAt.GetNumber() + 2.0f);
                // An offer with more than one pack opens a list of packs. The type has to change
                // here as well, because the button's target is name plus type and buildItemOffer
                // names that menu "<item>ListPack".
                if (shop_helpers::At(items, itemAt.GetNumber() + 6.0f).ToNumber() > 1.0f) {
                    childType = S("ListPack");
                }
            }
        } else {
            label = shop_helpers::Attribute(child, "LocId");
            icon = shop_helpers::Attribute(child, "Icon");
        }
        // The child is built before its button is registered, so a menu without any pack gets no
        // button. Its place in the formation goes too, and k does not advance, which keeps the
        // slot numbers without gaps: if the second of three children fails, the slots are 00 and
        // 01.
        if (IsState(buildMenuNode(child), PeltoShop::kMenuState_Not_Exist)) {
            // One place of the formation is given up.
            if (isBig) {
                bigCount -= 1.0f;
            } else if (i < a) {
                a -= 1.0f;
            } else {
                b -= 1.0f;
            }
            continue;
        }
        const AIVariable key = shop_helpers::Join(list, S("_Btn_"), childName);
        const AIVariable target = shop_helpers::Join(childName, childType);
        // The slot number leads to the button's key, and the key to its caption, icon and target.
        // The layout walks slots, a tap carries the key: "MainCategoryList_Btn_Gems" leads to
        // "GemsItemList", and with "Container" joined on to that page.
        shop_helpers::Put(GetVariable(S("htButtonId")), SlotTag(list, k), key);
        shop_helpers::Put(GetVariable(S("htCategoriesLocId")), key, label);
        shop_helpers::Put(GetVariable(S("htCategoryButtonIcon")), key, icon);
        shop_helpers::Put(GetVariable(S("htNavigationGraph")), key, target);
        registerNavigationEdge(target, list);
        k += 1.0f;
    }

    // Created after the loop, since only then is it known how many places of the formation are
    // left. The buttons are laid out last, from models that came with this copy.
    createMenuFromModel(S("MenuCategory"), list, OVXX::kNil);
    moveChildrenToContainer(shop_helpers::Join(list, S(".Container")), placeholder, B(false), B(true));
    layoutCategoryButtons(list, N(a), N(b));
    layoutBigCategoryButton(list, B(bigCount > 0.0f), bigName);
    return PeltoShop::kMenuState_OK;
}

namespace {

// The list's rows on their own colour, its header label's look.
void StyleListScreen(HUDPeltoShopAI& shop, const AIVariable& sPrefix, const char* list) {
    const AIVariable u = shop.GetLinkedUser();
    const AIVariable scroll = hud.getComponent(u, shop_helpers::Join(sPrefix, S("."), S(list), S("Scroll_Lst")));
    hud.setListItemsBackgroundColor(scroll, N(127), N(0), N(0), N(127));
    const AIVariable header = shop_helpers::Join(sPrefix, S("."), S(list), S("CategoryName_Lbl"));
    shop.registerComponentResize(header, S("ListHeaderName"));
    const AIVariable label = hud.getComponent(u, header);
    SetTextColor(label, kCaptionColor);
    hud.setLabelTextAlignment(label, N(0), N(0));
}

}  // namespace

AIVariable HUDPeltoShopAI::buildItemList(const AIVariable& xNode, const AIVariable& sName) {
    shop_helpers::Put(GetVariable(S("htHUDType")), sName, S("ItemList"));
    const AIVariable list = shop_helpers::Join(sName, S("ItemList"));
    const AIVariable items = GetVariable(S("tItemData"));
    const AIVariable packs = GetVariable(S("tPackData"));
    const AIVariable itemsId = GetVariable(S("htItemsId"));
    const AIVariable packIndex = GetVariable(S("htPackOfItemIndex"));
    float k = 0.0f;
    ForEachChildAt(xNode, [&](i32, const AIVariable& child) {
        const AIVariable childName = AttributeText(child, "Name");
        AIVariable childType = OVXX::xml.getElementName(child);
        const AIVariable itemAt = hashtable.get(itemsId, childName);
        if (itemAt.type != AIVariable::kTypeNumber) {
            OVXX::log.error(shop_helpers::Join(S("[HUD-PELTOSHOP] Error can't find parameters of Item "), childName));
            return;
        }
        const float at = itemAt.GetNumber();
        const float packCount = shop_helpers::At(items, at + 6.0f).ToNumber();
        const AIVariable base = hashtable.get(packIndex, childName);
        // One existing pack is enough for the item to get a row. An item without any is left out,
        // and so is one whose first pack has no recorded index.
        bool shown = false;
        for (float j = 0.0f; j < packCount && base.type == AIVariable::kTypeNumber; j += 1.0f) {
            if (PackExists(shop_helpers::At(packs, base.GetNumber() + kPackRecordSize * j))) {
                shown = true;
            }
        }
        if (!shown) {
            return;
        }
        const AIVariable key = shop_helpers::Join(list, S("_Btn_"), childName);
        shop_helpers::Put(GetVariable(S("htButtonId")), SlotTag(list, k), key);
        shop_helpers::Put(GetVariable(S("htCategoriesLocId")), key, shop_helpers::At(items, at + 1.0f));
        shop_helpers::Put(GetVariable(S("htCategoryButtonIcon")), key, shop_helpers::At(items, at + 2.0f));
        // As in the category list: several packs make the target the item's pack list, a single
        // one its offer.
        if (packCount > 1.0f) {
            childType = S("ListPack");
        }
        const AIVariable target = shop_helpers::Join(childName, childType);
        shop_helpers::Put(GetVariable(S("htNavigationGraph")), key, target);
        registerNavigationEdge(target, list);
        buildMenuNode(child);
        // A row with a single pack buys directly, so its key is listed under that pack.
        // followNavigationButton searches these lists to find the pack to open, and after a
        // purchase the row is refreshed through them as well.
        if (childType == "ItemOffer") {
            addToHashtableList(shop_helpers::At(packs, base.GetNumber()), key, GetVariable(S("htPackBtnUniqueId")));
        }
        k += 1.0f;
    });
    createMenuFromModel(S("MenuListItem"), list, OVXX::kNil);
    moveChildrenToContainer(shop_helpers::Join(list, S(".Container")), S("PeltoShop.AllListScreen_CtrPct"), B(false),
                            B(true));
    // k is the number of rows registered above. The call works on the menu's own copies of the row
    // models, so it has to follow createMenuFromModel.
    fillScrollList(list, N(k), S("MenuListItem"));
    StyleListScreen(*this, list, "MenuListItem");
    return PeltoShop::kMenuState_OK;
}

AIVariable HUDPeltoShopAI::buildItemOffer(const AIVariable&, const AIVariable& sItemName) {
    const AIVariable itemAt = hashtable.get(GetVariable(S("htItemsId")), sItemName);
    const AIVariable base = hashtable.get(GetVariable(S("htPackOfItemIndex")), sItemName);
    const float packCount = itemAt.type == AIVariable::kTypeNumber
                                ? shop_helpers::At(GetVariable(S("tItemData")), itemAt.GetNumber() + 6.0f).ToNumber()
                                : 0.0f;
    // Starts at the full number and loses one for each pack the economy model does not know. An
    // item absent from the tables has none and is refused.
    float available = packCount;
    const AIVariable packs = GetVariable(S("tPackData"));
    for (float j = 0.0f; j < packCount; j += 1.0f) {
        if (base.type != AIVariable::kTypeNumber ||
            !PackExists(shop_helpers::At(packs, base.GetNumber() + kPackRecordSize * j))) {
            available -= 1.0f;
        }
    }
    if (!(available >= 1.0f)) {
        OVXX::log.message(S("[HUD - PeltoShop] No pack for this menu"));
        return PeltoShop::kMenuState_Not_Exist;
    }
    // Decided by the packs in the document, not by those that exist: an item with three packs of
    // which one exists still gets a pack list, with one row. The callers choose the target's type
    // by the same count, so the names agree.
    const bool solo = packCount <= 1.0f;
    const AIVariable result = solo ? buildSoloItemOffer(sItemName) : buildPackList(sItemName, N(available));
    // The type is recorded only for a menu built just now. "Already created" comes from a second
    // link to the same item; its record is there already, and the parent still offers its button,
    // as only "not exist" is refused.
    if (IsState(result, PeltoShop::kMenuState_OK)) {
        shop_helpers::Put(GetVariable(S("htHUDType")), sItemName, S(solo ? "ItemOffer" : "ListPack"));
    } else if (IsState(result, PeltoShop::kMenuState_Not_Exist)) {
        OVXX::log.message(
            shop_helpers::Join(S("[HUD-PELTOSHOP] There was an error during pack menu creation : "), sItemName));
    }
    return result;
}

namespace {

// The offer's prefix, unless the item has no packs or it is built already
// (nil; result set).
AIVariable OfferPrefix(HUDPeltoShopAI& shop, const AIVariable& sItemName, const char* type, AIVariable* result) {
    if (hashtable.get(shop.GetVariable(S("htPackOfItemIndex")), sItemName).type != AIVariable::kTypeNumber) {
        OVXX::log.error(S("[HUD-PELTOSHOP] Error when try to get a pack Id"));
        *result = PeltoShop::kMenuState_Not_Exist;
        return OVXX::kNil;
    }
    const AIVariable prefix = shop_helpers::Join(sItemName, S(type));
    // An item can be reached from several menus but is built once. Without this test the second
    // link would ask for a HUD instance and tags that are taken.
    if (hashtable.contains(shop.GetVariable(S("htHUDLoaded")), prefix).IsTrue()) {
        OVXX::log.message(
            shop_helpers::Join(S("[HUD-PELTOSHOP] "), prefix, S(" is even created, skip new creation ! ")));
        *result = PeltoShop::kMenuState_Already_Created;
        return OVXX::kNil;
    }
    return prefix;
}

// The pack at that record as the offer's button of that slot.
void RegisterPackButton(HUDPeltoShopAI& shop, const AIVariable& sPrefix, float slot, float packAt) {
    const AIVariable packs = shop.GetVariable(S("tPackData"));
    const AIVariable packId = shop_helpers::At(packs, packAt);
    // The key ends with the pack's id, as in "SwordsListPack_Btn_PackA", which is how a tap on it
    // finds the pack. Caption and icon are entries 3 and 2 of the pack's record. The key also
    // joins the pack's list of buttons, which purchases and promotions go through.
    const AIVariable key = shop_helpers::Join(sPrefix, S("_Btn_"), packId);
    shop_helpers::Put(shop.GetVariable(S("htButtonId")), SlotTag(sPrefix, slot), key);
    shop_helpers::Put(shop.GetVariable(S("htCategoriesLocId")), key, shop_helpers::At(packs, packAt + 3.0f));
    shop_helpers::Put(shop.GetVariable(S("htCategoryButtonIcon")), key, shop_helpers::At(packs, packAt + 2.0f));
    shop.addToHashtableList(packId, key, shop.GetVariable(S("htPackBtnUniqueId")));
}

}  // namespace

AIVariable HUDPeltoShopAI::buildSoloItemOffer(const AIVariable& sItemName) {
    AIVariable result;
    const AIVariable prefix = OfferPrefix(*this, sItemName, "ItemOffer", &result);
    if (!Given(prefix)) {
        return result;
    }
    // Slot 00 has to be registered before fillSoloItemOffer runs, since that method reads the
    // button's key from "<menu>_Btn_00".
    RegisterPackButton(*this, prefix, 0.0f, hashtable.get(GetVariable(S("htPackOfItemIndex")), sItemName).GetNumber());
    createMenuFromModel(S("MenuSoloItem"), prefix, OVXX::kNil);
    moveChildrenToContainer(shop_helpers::Join(prefix, S(".Container")), S("PeltoShop.AllListScreen_CtrPct"), B(false),
                            B(true));
    fillSoloItemOffer(prefix);
    registerComponentResize(shop_helpers::Join(prefix, S(".MenuSoloItemCategoryName_Lbl")), S("ListHeaderName"));
    return PeltoShop::kMenuState_OK;
}

AIVariable HUDPeltoShopAI::buildPackList(const AIVariable& sItemName, const AIVariable& nAvailable) {
    AIVariable result;
    const AIVariable prefix = OfferPrefix(*this, sItemName, "ListPack", &result);
    if (!Given(prefix)) {
        return result;
    }
    const AIVariable u = GetLinkedUser();
    const AIVariable items = GetVariable(S("tItemData"));
    const AIVariable packs = GetVariable(S("tPackData"));
    const float base = hashtable.get(GetVariable(S("htPackOfItemIndex")), sItemName).GetNumber();
    const float at = hashtable.get(GetVariable(S("htItemsId")), sItemName).ToNumber();
    // The packs counted as available; the item's own packs bound the walk.
    const float packCount = shop_helpers::At(items, at + 6.0f).ToNumber();
    const float available = nAvailable.ToNumber();
    float k = 0.0f;
    // k counts the registered rows and j the packs looked at. A pack that does not exist moves j
    // alone, so the slots stay without gaps and the loop ends when the counted number is reached.
    for (float j = 0.0f; k < available && j < packCount; j += 1.0f) {
        const float packAt = base + kPackRecordSize * j;
        const AIVariable packId = shop_helpers::At(packs, packAt);
        if (!PackExists(packId)) {
            OVXX::log.message(shop_helpers::Join(S("[HUD Shop] The pack "), packId,
                                                 S(" doesn't exist in the current configuration")));
            continue;
        }
        RegisterPackButton(*this, prefix, k, packAt);
        k += 1.0f;
    }
    createMenuFromModel(S("MenuListPack"), prefix, OVXX::kNil);
    moveChildrenToContainer(shop_helpers::Join(prefix, S(".Container")), S("PeltoShop.AllListScreen_CtrPct"), B(false),
                            B(true));

    // The item's header: LocId, Icon, Desc, GamePlayItem, Type.
    const AIVariable icon = shop_helpers::At(items, at + 2.0f);
    const AIVariable desc = shop_helpers::At(items, at + 3.0f);
    const AIVariable gameplayItem = shop_helpers::At(items, at + 4.0f);
    const AIVariable type = shop_helpers::At(items, at + 5.0f);
    const auto tag = [&prefix](const char* suffix) { return shop_helpers::Join(prefix, S(suffix)); };
    setButtonIcon(hud.getComponent(u, tag(".MenuListPackParentIcon_CtrPct")), icon);
    const AIVariable description = hud.getComponent(u, tag(".MenuListPackParentDescription_Lbl"));
    hud.setLabelText(description, peltoTools::getLocalizedText(desc));
    hud.setLabelTextAlignment(description, N(1), N(4));
    hud.setComponentVisible(hud.getComponent(u, tag(".MenuListPackParentName_Lbl")), B(false));
    const AIVariable stock = hud.getComponent(u, tag(".MenuListPackParentStock_Lbl"));
    // The count above the rows is shown for items that are used up. The number itself comes from
    // the saved data, under the gameplay name and not under the shop's item name.
    hud.setComponentVisible(stock, B(type == "Consumable"));
    if (type == "Consumable" || type == "Levelable") {
        const char* key = type == "Consumable" ? "lbl_peltoshop_current_stock" : "lbl_peltoshop_current_level";
        const AIVariable stored = peltoSave::getStoredNumber(peltoSave::getStoredDictionary(S("InApp")), gameplayItem);
        hud.setLabelText(stock, CountText(peltoTools::getLocalizedText(S(key)), stored));
    }
    registerComponentResize(tag(".MenuListPackParentName_Lbl"), S("ListHeaderName"));
    registerComponentResize(tag(".MenuListPackParentDescription_Lbl"), S("ListHeaderDescription"));
    registerComponentResize(tag(".MenuListPackParentStock_Lbl"), S("ListHeaderStock"));
    // Uses nAvailable as the number of rows, the same count the loop above registered.
    fillScrollList(prefix, nAvailable, S("MenuListPack"));
    StyleListScreen(*this, prefix, "MenuListPack");
    return PeltoShop::kMenuState_OK;
}

void HUDPeltoShopAI::destroyUnusedComponents() {
    const AIVariable unused = GetVariable(S("tUnusedLink"));
    const AIVariable u = GetLinkedUser();
    const float count = shop_helpers::Size(unused);
    for (float i = 0.0f; i < count; i += 1.0f) {
        const AIVariable tag = shop_helpers::At(unused, i);
        // Looked up by tag at the moment of destruction, so a component that went with its
        // container earlier is found missing and reported, not destroyed twice.
        const AIVariable component = hud.getComponent(u, tag);
        if (Given(component)) {
            hud.destroyComponent(component);
        } else {
            OVXX::log.warning(shop_helpers::Join(S("[HUD PeltoShop] Error when try to destroy component "), tag));
        }
    }
}

void HUDPeltoShopAI::loadTexts() {
    const AIVariable loaded = GetVariable(S("htHUDLoaded"));
    const AIVariable u = GetLinkedUser();
    const float count = hashtable.getSize(loaded).ToNumber();
    for (float i = 0.0f; i < count; i += 1.0f) {
        // The menu pages were moved into the shop's screen, so their labels are reached through
        // that HUD's container, while the containers they came from have little or nothing left.
        loadText(hud.getComponent(u, shop_helpers::Join(hashtable.getKeyAt(loaded, N(i)), S(".Container"))));
    }
    hashtable.empty(GetVariable(S("htLabelHeightByContainer")));
}

void HUDPeltoShopAI::loadText(const AIVariable& hContainer) {
    if (!Given(hContainer)) {
        OVXX::log.warning(S("[HUD-PELTOSHOP] HUDPeltoShopAI.loadText : container not found"));
        return;
    }
    const float count = hud.getContainerChildCount(hContainer).ToNumber();
    for (float i = 0.0f; i < count; i += 1.0f) {
        const AIVariable child = hud.getContainerChildAt(hContainer, N(i));
        // Goes down through containers that are not empty and replaces text ids by their texts.
        // Lists are not entered: the labels of their rows were localised by CopyLabel when they
        // were made.
        if (IsKind(child, kKindLabel)) {
            const AIVariable text = hud.getLabelText(child);
            if (Given(text)) {
                hud.setLabelText(child, peltoTools::getLocalizedText(text));
            }
        } else if (IsKind(child, kKindContainer) && hud.getContainerChildCount(child).ToNumber() > 0.0f) {
            loadText(child);
        }
    }
}

// Buttons and lists

namespace {

using OVXX::Slot;

// Slot numbers 00 to 99, as far as two digits go. The limit ends the search in fillScrollList when
// fewer buttons are registered than were announced.
constexpr float kMaxListSlots = 100.0f;
// Neighbouring category buttons are 95 percent of a button's width apart, so they overlap
// slightly. With a width of 20 they stand at 17, 36 and 55.
constexpr float kCategoryStep = 0.95f;
constexpr float kCategoryLeft = 17.0f;
constexpr float kCategoryRowY = 50.0f;
// Where a list element's button sits in its container, in percent.
constexpr float kElementButtonY = 100.0f;
constexpr float kLandscapeLabelShift = 3.0f;
constexpr float kOverlayOrigin = 8.0f;
// The event RegisterButtonActions hangs onMouseOnButton on. CopyContainer uses the same number as
// a literal for the buttons inside a copied screen.
constexpr float kMouseOnButtonEvent = 5.0f;
// Serves twice: as the name of the icon and as the suffix of the overlay's tag.
constexpr const char* kOwnedOverlay = "Owned_Overlay";

AIVariable Tag(const AIVariable& prefix, const char* suffix) {
    return shop_helpers::Join(prefix, S(suffix));
}

AIVariable Slot2(const AIVariable& prefix, float n) {
    // The text SlotTag builds at registration. A difference between the two would leave menus
    // without buttons.
    return shop_helpers::Join(prefix, S("_Btn_"), OVXX::string.format(S("%.2d"), N(n)));
}

bool Exists(const AIVariable& u, const AIVariable& tag) {
    return Given(hud.getComponent(u, tag));
}

// The text after the first "Btn_", at most 50 characters: a button's
// pack or item.
AIVariable TargetOf(const AIVariable& sKey) {
    const std::string text = TextOf(sKey);
    // "SwordsListPack_Btn_PackA" gives "PackA". Unlike getButtonTarget this answers "" and not nil
    // when the mark is missing, and it needs no "_" in front of it.
    const size_t at = text.find("Btn_");
    return at == std::string::npos ? S("") : Pooled(text.substr(at + 4, 50));
}

bool Finite(float x, float y) {
    return std::isfinite(x) && std::isfinite(y);
}

// The position or size set only when finite; a warning otherwise.
void SetPositionChecked(const AIVariable& h, float x, float y) {
    if (!Finite(x, y)) {
        OVXX::log.warning(shop_helpers::Join(S("[HUD-PELTOSHOP] Not a finite position for "), hud.getComponentTag(h)));
        return;
    }
    hud.setComponentPosition(h, N(x), N(y));
}

float At0(const OVXX::AIResults<2>& pair) {
    return pair[0].ToNumber();
}
float At1(const OVXX::AIResults<2>& pair) {
    return pair[1].ToNumber();
}

void Hide(const AIVariable& h) {
    hud.setComponentVisible(h, B(false));
}

void IgnorePointer(const AIVariable& h) {
    hud.setComponentIgnoredByPointer(h, B(true));
}

// Each item of a ";"-terminated list (a last piece without ";" counted).
template <class Body>
void ForEachListed(const AIVariable& list, const Body& body) {
    AIVariable rest = list.type == AIVariable::kTypeString ? list : OVXX::kNil;
    // Works on the list from the front: "b;a;" calls body with "b", then "a", and stops when the
    // rest is nil. "b;a" gives the same two, the last one through the branch for a piece without a
    // separator. Nil or any other type calls nothing.
    while (Given(rest)) {
        const OVXX::AIResults<2> split = HUDPeltoShopAI::splitFirstField(rest, S(";"));
        if (!Given(split[0])) {
            if (!(split[1] == "")) {
                body(split[1]);
            }
            return;
        }
        body(split[0]);
        rest = split[1];
    }
}

bool BuyableIs(const AIVariable& sPackId, float code) {
    const AIVariable answer = PeltoShop::isPackBuyable(sPackId)[0];
    return answer.type == AIVariable::kTypeNumber && answer.GetNumber() == code;
}

// A walk up or down the menus stops at a key met before: a menu named
// like an ancestor, or a Backlink loop, would never end.
bool FirstVisit(std::set<std::string>& visited, const AIVariable& key, const char* walk) {
    // The set remembers the names seen in one walk; insert reports whether the name is new. The
    // caller keeps the set for the whole recursion, so each menu or button is handled once even
    // when several ways lead to it.
    if (visited.insert(TextOf(key)).second) {
        return true;
    }
    OVXX::log.warning(
        shop_helpers::Join(S("[HUD-PELTOSHOP] "), S(walk), S(": "), key, S(" met again, the walk stops")));
    return false;
}

void ShowPromo(HUDPeltoShopAI& shop, const AIVariable& sButton, std::set<std::string>& visited) {
    if (!FirstVisit(visited, sButton, "showPromoOnButton")) {
        return;
    }
    // A missing badge is only noted: the climb to the parents goes on, as their buttons may have
    // one.
    const AIVariable badge = hud.getComponent(shop.GetLinkedUser(), Tag(sButton, "IconPromo_CtrPct"));
    if (Given(badge)) {
        hud.setComponentVisible(badge, B(true));
    } else {
        OVXX::log.message(shop_helpers::Join(S("Cant display promo on button "), sButton));
    }
    // Climbs from the button to the menu it stands on, then to the buttons that lead there.
    // "SwordsListPack_Btn_PackA" stands on "Swords" of type "ListPack"; if the reverse graph lists
    // "WeaponsItemList" as a parent, the next button is "WeaponsItemList_Btn_Swords". A promoted
    // pack is thus marked all the way up.
    const OVXX::AIResults<2> menu = shop.splitMenuName(sButton);
    if (!Given(menu[0])) {
        return;
    }
    const AIVariable parents =
        hashtable.get(shop.GetVariable(S("htReverseNavigationGraph")), shop_helpers::Join(menu[0], menu[1]));
    ForEachListed(parents, [&](const AIVariable& parent) {
        ShowPromo(shop, shop_helpers::Join(parent, S("_Btn_"), menu[0]), visited);
    });
}

void ShowSale(HUDPeltoShopAI& shop, const AIVariable& sMenu, const AIVariable& sIcon, std::set<std::string>& visited) {
    // Goes the other way, down from a menu to its buttons. A name without a recorded type is no
    // menu, such as the pack id of a pack button, and ends the descent there.
    const AIVariable type = hashtable.get(shop.GetVariable(S("htHUDType")), sMenu);
    if (!Given(type) || sMenu == "Korvas" || !FirstVisit(visited, sMenu, "showSaleOnMenuButtons")) {
        return;
    }
    const AIVariable u = shop.GetLinkedUser();
    const AIVariable buttons = shop.GetVariable(S("htButtonId"));
    const AIVariable node = shop_helpers::Join(sMenu, type);
    // Slots are filled without gaps from 00, so the first missing one is the end of the menu.
    for (float n = 0.0f;; n += 1.0f) {
        const AIVariable key = hashtable.get(buttons, Slot2(node, n));
        if (!Given(key)) {
            break;
        }
        const AIVariable sale = hud.getComponent(u, Tag(key, "IconSales_CtrPct"));
        if (Given(sale)) {
            shop.setButtonIcon(sale, sIcon);
        } else {
            OVXX::log.message(shop_helpers::Join(S("Cant display promo on button "), key));
        }
        // A button shows either the sale or the promotion, and the sale takes precedence.
        const AIVariable promo = hud.getComponent(u, Tag(key, "IconPromo_CtrPct"));
        if (Given(promo)) {
            Hide(promo);
        }
        ShowSale(shop, HUDPeltoShopAI::getButtonTarget(key), sIcon, visited);
    }
}

void RegisterButtonActions(HUDPeltoShopAI& shop, const AIVariable& hButton) {
    if (Given(hButton)) {
        shop.setButtonAction(hButton, S("onClickOnButton"), OVXX::kNil);
        shop.setButtonAction(hButton, S("onMouseOnButton"), N(kMouseOnButtonEvent));
    }
}

void WarnIcon(const AIVariable& sKey) {
    OVXX::log.warning(
        shop_helpers::Join(S("[HUD-PELTOSHOP] Icon Sprite : Error when try to set an icon for the button : "), sKey));
}

// A button's promotion parts, copied from their models (promotion badge,
// sale badge, old price's money icon, old price, strike-through) into the
// parent: the sale badge as copied, the others hidden with their icons.
struct PromoParts {
    AIVariable promo, promoMoney, promoPrice, strike;
};

PromoParts CopyPromoParts(HUDPeltoShopAI& shop, const AIVariable (&models)[5], const AIVariable& sKey,
                          const AIVariable& hParent) {
    const AIVariable none = OVXX::kNil;
    PromoParts parts;
    parts.promo = shop.CopyContainer(models[0], Tag(sKey, "IconPromo_CtrPct"), none, hParent);
    shop.CopyContainer(models[1], Tag(sKey, "IconSales_CtrPct"), none, hParent);
    parts.promoMoney = shop.CopyContainer(models[2], Tag(sKey, "IconMoneyPromo_Ctr"), none, hParent);
    parts.promoPrice = shop.CopyLabel(models[3], Tag(sKey, "PricePromo_Lbl"), hParent, none, none, none);
    // The tag's "IconStrikethrough" is what FitStrikethroughs searches for, and "PricePromo_Lbl"
    // above is the label it derives from it.
    parts.strike = shop.CopyContainer(models[4], Tag(sKey, "IconStrikethrough_Ctr"), none, hParent);
    shop.setButtonIcon(parts.promo, shop.GetVariable(S("sPromoIcon")));
    shop.setButtonIcon(parts.promoMoney, shop.GetVariable(S("sVirtualMoney")));
    shop.setButtonIcon(parts.strike, shop.GetVariable(S("sStrikethroughIcon")));
    // Hidden until there is a reason: updatePackPriceDisplay shows the old price, its icon and the
    // line for a changed pack, and ShowPromo shows the badge.
    for (const AIVariable& hidden : {parts.promo, parts.promoMoney, parts.promoPrice, parts.strike}) {
        Hide(hidden);
    }
    for (const AIVariable& ignored : {parts.promoMoney, parts.promo, parts.strike}) {
        IgnorePointer(ignored);
    }
    return parts;
}

}  // namespace

bool HUDPeltoShopAI::setButtonIcon(const AIVariable& hComponent, const AIVariable& sIconName) {
    if (!Given(hComponent) || !Given(sIconName)) {
        return false;
    }
    // Asked first because GetIconData answers zeros for an unknown icon, and those would shrink
    // the image to nothing. On false the component keeps the look it had, and the caller decides
    // whether a warning is due.
    if (!hashtable.contains(GetVariable(S("htIconData")), sIconName).IsTrue()) {
        OVXX::log.warning(shop_helpers::Join(S("[HUD-PELTOSHOP] Button Icon : Can't find : "), sIconName));
        return false;
    }
    // (scalex, scaley, offsetx, offsety, width, height)
    const OVXX::AIResults<6> icon = GetIconData(sIconName);
    hud.setComponentBackgroundImageUVOffset(hComponent, icon[2], icon[3]);
    hud.setComponentBackgroundImageUVScale(hComponent, icon[0], icon[1]);
    hud.setComponentBackgroundColor(hComponent, N(127), N(127), N(127), N(255));
    hud.setComponentBackgroundImage(hComponent, iconTextureName());
    return true;
}

void HUDPeltoShopAI::registerNavigationEdge(const AIVariable& sChild, const AIVariable& sParent) {
    // The reverse graph lists each parent that links to the menu, for the badges. htHistoricNode,
    // written below, holds a single parent: the page Back returns to when there is no history.
    addToHashtableList(sChild, sParent, GetVariable(S("htReverseNavigationGraph")));
    AIVariable parent = sParent;
    AIVariable item = OVXX::kNil;
    if (Holds(sChild, "ListPack")) {
        item = string.replace(sChild, S("ListPack"), OVXX::kNil);
    } else if (Holds(sChild, "SoloItem")) {
        item = string.replace(sChild, S("SoloItem"), OVXX::kNil);
    }
    const AIVariable itemAt = Given(item) ? hashtable.get(GetVariable(S("htItemsId")), item) : OVXX::kNil;
    if (itemAt.type == AIVariable::kTypeNumber) {
        // Entry 7 of the item's record, the Backlink, overrides the parent when it names a menu
        // already recorded in htHUDType; otherwise the linking menu stays. The stored value is
        // name plus type, the form setMenuVisible's tag is made from.
        const AIVariable backlink = shop_helpers::At(GetVariable(S("tItemData")), itemAt.GetNumber() + 7.0f);
        const AIVariable type = Given(backlink) ? hashtable.get(GetVariable(S("htHUDType")), backlink) : OVXX::kNil;
        if (Given(type)) {
            parent = shop_helpers::Join(backlink, type);
        }
    }
    shop_helpers::Put(GetVariable(S("htHistoricNode")), sChild, parent);
}

OVXX::AIResults<2> HUDPeltoShopAI::splitMenuName(const AIVariable& sButton) {
    OVXX::AIResults<2> split;
    const AIVariable types = GetVariable(S("tMenuTypes"));
    const float count = shop_helpers::Size(types);
    for (float i = 0.0f; i < count; i += 1.0f) {
        const AIVariable type = shop_helpers::At(types, i);
        // Tries the known menu types in the table's order and cuts at the first one that occurs:
        // with "ListPack" among them, "SwordsListPack_Btn_PackA" gives "Swords" and "ListPack".
        // When none occurs both answers are nil, which ends ShowPromo's climb.
        const OVXX::AIResults<2> match = OVXX::InvokeScriptAPI<2>(Slot::string_findFirstMatching, sButton, type, N(0));
        const float at = match[0].ToNumber();
        if (match[0].type == AIVariable::kTypeNumber && at >= 0.0f) {
            split[0] = string.getSubString(sButton, N(0), N(at));
            split[1] = string.getSubString(sButton, N(at), match[1]);
            return split;
        }
    }
    return split;
}

AIVariable HUDPeltoShopAI::getButtonTarget(const AIVariable& sButton) {
    const std::string text = TextOf(sButton);
    // The text after "_Btn_", whole and of any length: the pack, item or menu the button stands
    // for. Nil without that mark.
    const size_t at = text.find("_Btn_");
    return at == std::string::npos ? OVXX::kNil : Pooled(text.substr(at + 5));
}

void HUDPeltoShopAI::applyPromotionBadges() {
    const AIVariable changed = user.getAIVariable(GetLinkedUser(), S(kEconomyModel), S("htPackSoldedOrPromoted"));
    // Nothing to mark when the economy model has no table of changed packs.
    if (changed.type != AIVariable::kTypeHandle) {
        return;
    }
    const AIVariable buttons = GetVariable(S("htPackBtnUniqueId"));
    const float count = hashtable.getSize(changed).ToNumber();
    // The table's keys are pack ids. Each is turned into the buttons that show the pack, which can
    // be several, and each button starts a climb of its own.
    for (float i = 0.0f; i < count; i += 1.0f) {
        ForEachListed(hashtable.get(buttons, hashtable.getKeyAt(changed, N(i))),
                      [&](const AIVariable& key) { showPromoOnButton(key); });
    }
}

void HUDPeltoShopAI::showPromoOnButton(const AIVariable& sButton) {
    // A new set for each button, so two promoted packs in one menu both mark their way up. A
    // shared set would stop the second climb where the first has been.
    std::set<std::string> visited;
    ShowPromo(*this, sButton, visited);
}

void HUDPeltoShopAI::applySaleBadges() {
    const AIVariable u = GetLinkedUser();
    const AIVariable sales = user.getAIVariable(u, S(kEconomyModel), S("htPageSolded"));
    if (sales.type != AIVariable::kTypeHandle) {
        return;
    }
    const AIVariable types = GetVariable(S("htHUDType"));
    const AIVariable reverse = GetVariable(S("htReverseNavigationGraph"));
    const float count = hashtable.getSize(sales).ToNumber();
    for (float i = 0.0f; i < count; i += 1.0f) {
        const AIVariable menu = hashtable.getKeyAt(sales, N(i));
        // The stored number picks the badge: 20 gives the icon "Sales20", 5 gives "Sales05".
        const AIVariable icon = shop_helpers::Join(S("Sales"), string.format(S("%.2d"), hashtable.getAt(sales, N(i))));
        const AIVariable node = shop_helpers::Join(menu, hashtable.get(types, menu));
        // First the buttons that lead to the menu on sale, on each parent, then through
        // showSaleOnMenuButtons the buttons inside it. Parents further up are not marked.
        ForEachListed(hashtable.get(reverse, node), [&](const AIVariable& parent) {
            const AIVariable key = shop_helpers::Join(parent, S("_Btn_"), menu);
            const AIVariable sale = hud.getComponent(u, Tag(key, "IconSales_CtrPct"));
            if (Given(sale)) {
                setButtonIcon(sale, icon);
            }
            const AIVariable promo = hud.getComponent(u, Tag(key, "IconPromo_CtrPct"));
            if (Given(promo)) {
                Hide(promo);
            }
        });
        showSaleOnMenuButtons(menu, icon);
    }
}

void HUDPeltoShopAI::showSaleOnMenuButtons(const AIVariable& sMenu, const AIVariable& sIcon) {
    std::set<std::string> visited;
    ShowSale(*this, sMenu, sIcon, visited);
}

void HUDPeltoShopAI::layoutCategoryButtons(const AIVariable& sList, const AIVariable& nRowA, const AIVariable& nRowB) {
    const AIVariable u = GetLinkedUser();
    // With one of the rows empty there is a single line of buttons, placed at half height; with
    // two, each row gets its own.
    const bool flat = nRowA.ToNumber() == 0.0f || nRowB.ToNumber() == 0.0f;
    const AIVariable modelTags[5] = {
        Tag(sList, ".IconBackground_Btn_Idle_MenuCategory00"), Tag(sList, ".MenuCategoryButtonTag_Lbl_00"),
        Tag(sList, ".MenuCategoryButtonIcon_CtrPct_00"), Tag(sList, ".MenuCategoryButtonIconPromo_CtrPct_00"),
        Tag(sList, ".MenuCategoryButtonIconSales_CtrPct_00")};
    const AIVariable button = hud.getComponent(u, modelTags[0]);
    const AIVariable caption = hud.getComponent(u, modelTags[1]);
    const AIVariable icon = hud.getComponent(u, modelTags[2]);
    // The three needed models come from the menu's copy. If one is missing the menu stays without
    // category buttons.
    if (!Given(button) || !Given(caption) || !Given(icon)) {
        return;
    }
    Hide(button);
    Hide(caption);
    Hide(icon);
    const OVXX::AIResults<2> size = hud.getComponentSize(button);
    const OVXX::AIResults<2> at = hud.getComponentPosition(button);
    const OVXX::AIResults<2> captionAt = hud.getComponentPosition(caption);
    const OVXX::AIResults<2> iconAt = hud.getComponentPosition(icon);
    const float w = At0(size), h = At1(size);
    // The distances between the model button and its caption and icon. Each copy subtracts them
    // from its own place, so the group keeps its shape: a caption 3 to the right of the model
    // gives a distance of -3 and stands at x + 3 again.
    const float captionDx = At0(at) - At0(captionAt), captionDy = At1(at) - At1(captionAt);
    const float iconDx = At0(at) - At0(iconAt), iconDy = At1(at) - At1(iconAt);

    const AIVariable rows = GetVariable(S("tHomeCategoryConfig"));
    table.empty(rows);
    table.add(rows, nRowA);
    table.add(rows, nRowB);
    const AIVariable buttons = GetVariable(S("htButtonId"));
    const AIVariable captions = GetVariable(S("htCategoriesLocId"));
    const AIVariable icons = GetVariable(S("htCategoryButtonIcon"));
    float k = 0.0f;
    for (float i = 0.0f; i < 2.0f; i += 1.0f) {
        const i32 inRow = OVXX::ToCount(shop_helpers::At(rows, i));
        // k numbers the slots through both rows, j the places within a row. Both advance in the
        // loop's head, so a place without a button is skipped with `continue` and still uses up
        // its slot.
        for (i32 j = 0; j < inRow; ++j, k += 1.0f) {
            const AIVariable key = hashtable.get(buttons, Slot2(sList, k));
            if (!Given(key)) {
                continue;
            }
            const float x = static_cast<float>(j) * (w * kCategoryStep) + kCategoryLeft;
            // Row 0 is the upper one. With a button height of 40 it lies at 50 + 20 = 70 and row 1
            // at 0 + 20 = 20; a single row lies at 50.
            const float y = flat ? kCategoryRowY : kCategoryRowY * (1.0f - i) + h * 0.5f;
            const bool placed = Finite(x, y);
            if (!placed) {
                OVXX::log.warning(shop_helpers::Join(S("[HUD-PELTOSHOP] Not a finite position for "), key));
            }
            // Nil coordinates leave the copy where the model stands; this happens only when the
            // computed place is not finite, and the caption and icons are left alone then too.
            const AIVariable copy = CopyButton(modelTags[0], key, OVXX::kNil, OVXX::kNil, placed ? N(x) : OVXX::kNil,
                                               placed ? N(y) : OVXX::kNil);
            RegisterButtonActions(*this, copy);
            const AIVariable parent = hud.getComponentContainer(copy);
            const AIVariable keyIcon = CopyContainer(modelTags[2], Tag(key, "Icon_Ctr"), OVXX::kNil, parent);
            const AIVariable promo = CopyContainer(modelTags[3], Tag(key, "IconPromo_CtrPct"), OVXX::kNil, parent);
            const AIVariable sale = CopyContainer(modelTags[4], Tag(key, "IconSales_CtrPct"), OVXX::kNil, parent);
            CopyLabel(modelTags[1], Tag(key, "Tag_Lbl"), parent, hashtable.get(captions, key),
                      placed ? N(x - captionDx) : OVXX::kNil, placed ? N(y - captionDy) : OVXX::kNil);
            if (placed) {
                const float ix = x - iconDx, iy = y - iconDy;
                SetPositionChecked(keyIcon, ix, iy);
                // The badges hang at fixed distances from the icon, not from the button: the
                // promotion up and to the left, the sale up and to the right.
                SetPositionChecked(promo, ix - 12.0f, iy + 15.0f);
                SetPositionChecked(sale, ix + 8.0f, iy + 10.0f);
            }
            IgnorePointer(keyIcon);
            IgnorePointer(promo);
            IgnorePointer(sale);
            setButtonIcon(promo, GetVariable(S("sPromoIcon")));
            // Hidden for now, unlike the sale badge: applyPromotionBadges shows it after the whole
            // tree is built.
            Hide(promo);
            if (!setButtonIcon(keyIcon, hashtable.get(icons, key))) {
                WarnIcon(key);
            }
            hud.setComponentVisible(copy, B(true));
        }
    }
    // The models have served once the last copy is made. Left in the menu they would still be
    // shown or found with it.
    for (const AIVariable& tag : modelTags) {
        hud.destroyComponent(hud.getComponent(u, tag));
    }
}

void HUDPeltoShopAI::layoutBigCategoryButton(const AIVariable& sList, const AIVariable& bHasBigButton,
                                             const AIVariable& sName) {
    const AIVariable u = GetLinkedUser();
    const AIVariable models[8] = {Tag(sList, ".BigButton_Btn_Idle_MenuCategory"),
                                  Tag(sList, ".MenuCategoryBigButtonTag_Lbl"),
                                  Tag(sList, ".MenuCategoryBigButtonIconMoney01_CtrPct"),
                                  Tag(sList, ".MenuCategoryBigButtonIconMoney02_CtrPct"),
                                  Tag(sList, ".BigButton_Btn_Idle_MenuCategory02"),
                                  Tag(sList, ".MenuCategoryBigButton02Tag_Lbl"),
                                  Tag(sList, ".MenuCategoryBigButton02IconMoney01_CtrPct"),
                                  Tag(sList, ".MenuCategoryBigButton02IconMoney02_CtrPct")};
    // Only the first four models, the big button with its caption and icons, are required. The
    // second set belongs to the offer wall.
    for (int m = 0; m < 4; ++m) {
        if (!Exists(u, models[m])) {
            return;
        }
    }
    for (const AIVariable& tag : models) {
        Hide(hud.getComponent(u, tag));
    }
    if (bHasBigButton.IsTrue() && Given(sName)) {
        const AIVariable key = shop_helpers::Join(sList, S("_Btn_"), sName);
        const AIVariable icon = hashtable.get(GetVariable(S("htCategoryButtonIcon")), key);
        // The button, its two icons and its caption from one model set.
        auto make = [&](int set, const AIVariable& sKey, const AIVariable& sCaption, const AIVariable& hCaptionParent) {
            const AIVariable copy = CopyButton(models[set], sKey, OVXX::kNil, OVXX::kNil, OVXX::kNil, OVXX::kNil);
            RegisterButtonActions(*this, copy);
            const AIVariable parent = hud.getComponentContainer(copy);
            const AIVariable icon1 = CopyContainer(models[set + 2], Tag(sKey, "Icon01_Ctr"), OVXX::kNil, parent);
            const AIVariable icon2 = CopyContainer(models[set + 3], Tag(sKey, "Icon02_Ctr"), OVXX::kNil, parent);
            CopyLabel(models[set + 1], Tag(sKey, "Tag_Lbl"), Given(hCaptionParent) ? hCaptionParent : parent, sCaption,
                      OVXX::kNil, OVXX::kNil);
            IgnorePointer(icon1);
            IgnorePointer(icon2);
            const bool first = setButtonIcon(icon1, icon);
            const bool second = setButtonIcon(icon2, icon);
            if (!first || !second) {
                WarnIcon(sKey);
            }
            hud.setComponentVisible(copy, B(true));
            return parent;
        };
        const AIVariable parent = make(0, key, hashtable.get(GetVariable(S("htCategoriesLocId")), key), OVXX::kNil);
        // The second button is named after the first with "OfferWall" added, and onClickOnButton
        // looks for that word before any other, so the tap goes to the offer wall even though the
        // tag also names a category list. Its caption is put into the first button's parent.
        if (GetVariable(S("bShowOfferWall")).IsTrue()) {
            make(4, Tag(key, "OfferWall"), S("lbl_free_korvas"), parent);
        }
    }
    for (const AIVariable& tag : models) {
        hud.destroyComponent(hud.getComponent(u, tag));
    }
}

void HUDPeltoShopAI::fillSoloItemOffer(const AIVariable& sMenu) {
    const AIVariable u = GetLinkedUser();
    const char* const suffixes[11] = {
        ".BigButton_Btn_Idle_MenuSoloItem",   ".MenuSoloItemIconSprite_CtrPct", ".MenuSoloItemIconMoney_CtrPct",
        ".MenuSoloItemDescription_Lbl",       ".MenuSoloItemPrice_Lbl",         ".MenuSoloItemBuy_Lbl_buy",
        ".MenuSoloItemIconPromo_CtrPct",      ".MenuSoloItemIconSales_CtrPct",  ".MenuSoloItemIconStrikethrough_CtrPct",
        ".MenuSoloItemIconMoneyPromo_CtrPct", ".MenuSoloItemPricePromo_Lbl"};
    AIVariable m[11];
    for (int i = 0; i < 11; ++i) {
        m[i] = Tag(sMenu, suffixes[i]);
    }
    // Button, icon, description, price and buy caption are needed; the promotion models are not
    // tested.
    for (const int needed : {1, 3, 4, 0, 5}) {
        if (!Exists(u, m[needed])) {
            return;
        }
    }
    // buildSoloItemOffer registered the single pack in slot 00. The key's last part is the pack's
    // id, used for the price and the owned state.
    const AIVariable key = hashtable.get(GetVariable(S("htButtonId")), Tag(sMenu, "_Btn_00"));
    const AIVariable offer = TargetOf(key);
    AIVariable description = OVXX::kNil;
    if (Holds(offer, "Pack")) {
        GetPackData(offer);
        // Entry 6 of GetPackData's answer is the description. When the pack's icon cannot be
        // placed the table is empty and the model's text is kept.
        description = shop_helpers::At(GetVariable(S("tDemandedPackData")), 6.0f);
    }
    const AIVariable button = CopyButton(m[0], key, OVXX::kNil, OVXX::kNil, OVXX::kNil, OVXX::kNil);
    RegisterButtonActions(*this, button);
    const AIVariable parent = hud.getComponentContainer(button);
    const AIVariable none = OVXX::kNil;
    const AIVariable descriptionLabel = CopyLabel(m[3], Tag(key, "Description_Lbl"), parent, none, none, none);
    const AIVariable price = CopyLabel(m[4], Tag(key, "Price_Lbl"), parent, none, none, none);
    const AIVariable buy = CopyLabel(m[5], Tag(key, "_Lbl"), parent, none, none, none);
    const AIVariable icon = CopyContainer(m[1], Tag(key, "IconSprite_CtrPct"), none, parent);
    const AIVariable money = CopyContainer(m[2], Tag(key, "IconMoney_Ctr"), none, parent);
    hud.setLabelText(buy, peltoTools::getLocalizedText(S("lbl_peltoshop_purchase_validation_button")));
    if (Given(description)) {
        hud.setLabelText(descriptionLabel, peltoTools::getLocalizedText(description));
    }
    setButtonIcon(icon, hashtable.get(GetVariable(S("htCategoryButtonIcon")), key));
    if (!setButtonIcon(money, GetVariable(S("sVirtualMoney")))) {
        WarnIcon(key);
    }
    // CopyPromoParts expects promotion, sale, old price's icon, old price, line. The models are
    // listed in another order above, hence 6, 7, 9, 10, 8.
    const PromoParts parts = CopyPromoParts(*this, {m[6], m[7], m[9], m[10], m[8]}, key, parent);
    // Needs the parts just copied and hidden: it shows them again if the pack's price has changed.
    updatePackPriceDisplay(offer, price, money, parts.promoPrice, parts.promoMoney, parts.strike, none);
    if (getPackAvailability(offer)[1].IsTrue()) {
        showOwnedOverlay(key, S(kOwnedOverlay));
    }
    registerComponentResize(Tag(key, "Price_Lbl"), S("Price"));
    registerComponentResize(Tag(key, "PricePromo_Lbl"), S("Price"));
    registerComponentResize(Tag(key, "Description_Lbl"), S("SoloItemDescription"));
    for (const AIVariable& tag : m) {
        hud.destroyComponent(hud.getComponent(u, tag));
    }
}

void HUDPeltoShopAI::showOwnedOverlay(const AIVariable& sButton, const AIVariable& sOverlayIcon) {
    const AIVariable u = GetLinkedUser();
    const AIVariable icon = hud.getComponent(u, Tag(sButton, "IconSprite_CtrPct"));
    // The mark lies on the pack's icon; a button without one is left as it is, still active.
    if (!Given(icon)) {
        return;
    }
    const AIVariable button = hud.getComponent(u, sButton);
    const AIVariable overlay = CopySibling(icon, sOverlayIcon);
    setButtonIcon(overlay, sOverlayIcon);
    // The button takes no more taps, and onClickOnList tests the same flag before it passes on a
    // tap on the row. Price and money icon go, since there is nothing left to buy.
    hud.setComponentActive(button, B(false));
    IgnorePointer(button);
    hud.setComponentVisible(button, B(!Holds(sButton, "SoloItem")));
    Hide(hud.getComponent(u, Tag(sButton, "Price_Lbl")));
    Hide(hud.getComponent(u, Tag(sButton, "IconMoney_Ctr")));
    // The ring lies on the pack icon, its copy's box: the overlay's origin
    // is its bottom-right corner, put on the icon's (the icons are placed
    // by their centre).
    hud.setComponentOrigin(overlay, N(kOverlayOrigin));
    const OVXX::AIResults<2> at = hud.getComponentPosition(icon);
    const OVXX::AIResults<2> size = hud.getComponentSize(icon);
    // Half the size from the centre leads to the corner: for an icon at 30, 50 with size 20, 40
    // that is 40, 30. The lower edge has the smaller y.
    SetPositionChecked(overlay, At0(at) + 0.5f * At0(size), At1(at) - 0.5f * At1(size));
}

void HUDPeltoShopAI::updateDependencyMask(const AIVariable& sButton, const AIVariable& sPackId) {
    const AIVariable u = GetLinkedUser();
    const AIVariable button = hud.getComponent(u, sButton);
    const AIVariable mask = hud.getComponent(u, Tag(sButton, "_Mask"));
    // A mask exists only where fillScrollList found the pack waiting for another at the build.
    // Without one there is nothing to switch.
    if (!Given(button) || !Given(mask)) {
        return;
    }
    const OVXX::AIResults<2> state = getPackAvailability(sPackId);
    const bool shown = hud.isComponentVisible(mask).IsTrue();
    // Compares the wanted look with the present one and acts on a difference. A pack that waits
    // and has no mask yet gets it and goes dead; one that can now be offered loses it and comes
    // alive. Owned packs are left to showOwnedOverlay.
    if (!state[0].IsTrue() && !state[1].IsTrue() && !shown) {
        hud.setComponentVisible(mask, B(true));
        hud.setComponentActive(button, B(false));
    } else if (state[0].IsTrue() && shown) {
        Hide(mask);
        hud.setComponentActive(button, B(true));
    }
}

void HUDPeltoShopAI::refreshStockLabels(const AIVariable& sPackId, const AIVariable& sItemType,
                                        const AIVariable& sGameplayItem, const AIVariable& sButtons) {
    const AIVariable u = GetLinkedUser();
    const std::string first = TextOf(sButtons);
    // The header belongs to the pack's list screen, whose name is the part of the first key before
    // "_Btn": "SwordsListPack_Btn_PackA;" leads to "SwordsListPack.MenuListPackParentStock_Lbl". A
    // pack shown in no list has no such label, and the step is skipped.
    const AIVariable header = Tag(Pooled(first.substr(0, first.find("_Btn"))), ".MenuListPackParentStock_Lbl");
    const AIVariable count = peltoSave::getStoredNumber(peltoSave::getStoredDictionary(S("InApp")), sGameplayItem);
    AIVariable text = OVXX::kNil;
    if (sItemType == "Consumable") {
        text = peltoTools::getLocalizedText(S("lbl_peltoshop_current_stock"));
    } else if (sItemType == "Levelable") {
        text = peltoTools::getLocalizedText(S("lbl_peltoshop_current_level"));
    }
    const AIVariable shown = CountText(text, count);
    // A longer number may need smaller type, so each label that gets a new text is fitted again.
    const auto fit = [this](const AIVariable& label) { hud.setLabelTextHeight(label, N(fitLabelTextHeight(label))); };
    const AIVariable headerLabel = hud.getComponent(u, header);
    if (Given(headerLabel)) {
        hud.setLabelText(headerLabel, shown);
        fit(headerLabel);
    }
    const bool levelled = sItemType == "Levelable";
    const AIVariable packs = GetVariable(S("tPackData"));
    const AIVariable base = hashtable.get(GetVariable(S("htPackOfItemIndex")), sGameplayItem);
    const AIVariable itemAt = hashtable.get(GetVariable(S("htItemsId")), sGameplayItem);
    const i32 packCount = itemAt.type == AIVariable::kTypeNumber
                              ? OVXX::ToCount(shop_helpers::At(GetVariable(S("tItemData")), itemAt.GetNumber() + 6.0f))
                              : 0;
    // These are the stock labels of item list rows, entered by fillScrollList under each pack of
    // the item. Buying any one of the packs therefore updates the row.
    ForEachListed(hashtable.get(GetVariable(S("htItemButtonsForUpgradablePack")), sPackId), [&](const AIVariable& tag) {
        const AIVariable label = hud.getComponent(u, tag);
        hud.setLabelText(label, shown);
        if (levelled) {
            // The row's other parts share the stock label's tag up to its last word: "..Stock_Lbl"
            // leads to "..Price_Lbl", then "..PricePromo_Lbl" and "..IconMoney_Ctr". The names
            // have to match the ones fillScrollList gives the copies.
            const AIVariable priceTag = string.replace(tag, S("Stock"), S("Price"));
            const AIVariable promoTag = string.replace(priceTag, S("Price_Lbl"), S("PricePromo_Lbl"));
            const AIVariable moneyTag = string.replace(promoTag, S("PricePromo_Lbl"), S("IconMoney_Ctr"));
            AIVariable next = OVXX::kNil;
            // The next level is the first pack, in the document's order, that is neither bought
            // nor absent. Its price replaces the old one; when none is left the price and the
            // money icon are hidden.
            for (i32 i = 0; i < packCount && base.type == AIVariable::kTypeNumber && !Given(next); ++i) {
                const AIVariable pack =
                    shop_helpers::At(packs, base.GetNumber() + kPackRecordSize * static_cast<float>(i));
                if (!BuyableIs(pack, PeltoShop::kBuyableResult_Already_Bought.ToNumber()) &&
                    !BuyableIs(pack, PeltoShop::kBuyableResult_Not_Exist.ToNumber())) {
                    next = pack;
                }
            }
            const AIVariable price = hud.getComponent(u, priceTag);
            const AIVariable money = hud.getComponent(u, moneyTag);
            if (Given(next)) {
                updatePackPriceDisplay(next, price, money, hud.getComponent(u, promoTag), OVXX::kNil, OVXX::kNil,
                                       OVXX::kNil);
            } else {
                Hide(price);
                Hide(money);
            }
        }
        fit(label);
    });
}

void HUDPeltoShopAI::refreshItemStockLabels(const AIVariable& sGameplayItem) {
    const AIVariable ids = GetVariable(S("htItemsId"));
    const AIVariable items = GetVariable(S("tItemData"));
    const AIVariable packs = GetVariable(S("tPackData"));
    const AIVariable buttons = GetVariable(S("htPackBtnUniqueId"));
    const AIVariable firstPacks = GetVariable(S("htPackOfItemIndex"));
    const float itemCount = hashtable.getSize(ids).ToNumber();
    for (float i = 0.0f; i < itemCount; i += 1.0f) {
        const AIVariable at = hashtable.getAt(ids, N(i));
        const AIVariable base = hashtable.get(firstPacks, hashtable.getKeyAt(ids, N(i)));
        if (at.type != AIVariable::kTypeNumber || base.type != AIVariable::kTypeNumber) {
            continue;
        }
        const AIVariable gameplayItem = shop_helpers::At(items, at.GetNumber() + 4.0f);
        const AIVariable type = shop_helpers::At(items, at.GetNumber() + 5.0f);
        // Nil asks for each item with a count; otherwise the gameplay name is compared, so several
        // shop items that raise the same stored number are refreshed together. Unlockable and
        // Money items have no count.
        if ((Given(sGameplayItem) && !(gameplayItem == sGameplayItem)) ||
            !(type == "Consumable" || type == "Levelable")) {
            continue;
        }
        const i32 packCount = OVXX::ToCount(shop_helpers::At(items, at.GetNumber() + 6.0f));
        for (i32 j = 0; j < packCount; ++j) {
            const AIVariable pack = shop_helpers::At(packs, base.GetNumber() + kPackRecordSize * static_cast<float>(j));
            // Called for each pack, because the labels are listed by pack and not by item.
            refreshStockLabels(pack, type, gameplayItem, hashtable.get(buttons, pack));
        }
    }
}

void HUDPeltoShopAI::refreshButtonsAfterPurchase(const AIVariable& sPackId) {
    if (sPackId.type != AIVariable::kTypeString || sPackId == "") {
        return;
    }
    const AIVariable itemAt = PackItemAt(*this, sPackId);
    if (itemAt.type != AIVariable::kTypeNumber) {
        return;
    }
    const AIVariable items = GetVariable(S("tItemData"));
    const AIVariable gameplayItem = shop_helpers::At(items, itemAt.GetNumber() + 4.0f);
    const AIVariable type = shop_helpers::At(items, itemAt.GetNumber() + 5.0f);
    // A money pack changes the balance, not an item. onProductPurchased has refreshed that label
    // already.
    if (type == "Money") {
        return;
    }
    const AIVariable u = GetLinkedUser();
    const AIVariable buttons = GetVariable(S("htPackBtnUniqueId"));
    // Sent immediately because the answer is read from the other model's variable on the next
    // line; a queued event would leave the previous answer there.
    user.sendEventImmediate(u, S(kEconomyModel), S("onGetPacksDependantOn"), sPackId);
    const AIVariable dependants = user.getAIVariable(u, S(kEconomyModel), S("tLastGetterResult"));
    const float count = dependants.type == AIVariable::kTypeHandle ? shop_helpers::Size(dependants) : 0.0f;
    for (float i = 0.0f; i < count; i += 1.0f) {
        const AIVariable dependant = shop_helpers::At(dependants, i);
        // Only its most recently registered button.
        const AIVariable newest = splitFirstField(hashtable.get(buttons, dependant), S(";"))[0];
        if (Given(newest)) {
            // The purchase may have met the condition another pack was waiting for, so the mask of
            // each pack that depends on it is checked again.
            updateDependencyMask(newest, dependant);
        }
    }
    const AIVariable keys = hashtable.get(buttons, sPackId);
    if (!(type == "Unlockable")) {
        refreshItemStockLabels(gameplayItem);
    }
    // Consumables can be bought again and stay on offer. For the remaining types the pack is done
    // with, and each of its buttons gets the owned mark.
    if (type == "Consumable") {
        return;
    }
    ForEachListed(keys, [&](const AIVariable& key) { showOwnedOverlay(key, S(kOwnedOverlay)); });
}

// Turns the registered slots of a menu into rows of its scroll list, for item lists and pack lists
// alike. Each row holds an element container with its button, icon, captions, prices and badges,
// copied from thirteen models that are destroyed at the end. Returns false, with the list
// unfinished, when the list or a needed model is missing.
bool HUDPeltoShopAI::fillScrollList(const AIVariable& sScreen, const AIVariable& nCount, const AIVariable& sList) {
    const AIVariable u = GetLinkedUser();
    const AIVariable P = shop_helpers::Join(sScreen, S("."), sList);
    // The 13 models destroyed at the end, the list and the mask.
    enum {
        kElement,
        kButton,
        kIcon,
        kName,
        kPrice,
        kStock,
        kDesc,
        kMoney,
        kPromo,
        kSale,
        kPromoMoney,
        kPromoPrice,
        kStrike,
        kModels
    };
    const AIVariable m[kModels] = {
        Tag(P, "_Element_Ctr_00"),
        shop_helpers::Join(sScreen, S(".ScrollListItemElement_Btn_Idle_"), sList, S("Element00")),
        Tag(P, "Icon_CtrPct_00"),
        Tag(P, "Name_Lbl_00"),
        Tag(P, "Price_Lbl_00"),
        Tag(P, "Stock_Lbl_00"),
        Tag(P, "Description_Lbl_00"),
        Tag(P, "IconMoney_CtrPct_00"),
        Tag(P, "IconPromo_CtrPct_00"),
        Tag(P, "IconSales_CtrPct_00"),
        Tag(P, "IconMoneyPromo_CtrPct_00"),
        Tag(P, "PricePromo_Lbl_00"),
        Tag(P, "IconStrikethrough_CtrPct_00")};
    const AIVariable listTag = Tag(P, "Scroll_Lst");
    const AIVariable maskTag = Tag(sScreen, ".MenuListPackDependency_CtrPct_00");
    const AIVariable list = hud.getComponent(u, listTag);
    if (!Given(list)) {
        return false;
    }
    for (const int needed : {kButton, kIcon, kName, kDesc, kPrice, kStock}) {
        if (!Exists(u, m[needed])) {
            return false;
        }
    }
    // The row height is a percentage of the list's height, while the element model is measured on
    // the list's parent: an element 20 high and a list 80 high give rows of 25.
    const float rowHeight =
        At1(hud.getComponentSize(hud.getComponent(u, m[kElement]))) * 100.0f / At1(hud.getComponentSize(list));
    const bool rowHeightSet = std::isfinite(rowHeight);
    if (!rowHeightSet) {
        OVXX::log.warning(shop_helpers::Join(S("[HUD-PELTOSHOP] Not a finite row height for "), listTag));
    }
    const bool packList = sList == "MenuListPack";
    const bool landscape = !GetVariable(S("bIsPortrait")).IsTrue();
    const float count = static_cast<float>(OVXX::ToCount(nCount));
    const AIVariable none = OVXX::kNil;

    // A new row holding the element container: its index.
    const auto addRow = [&](const AIVariable& sText, const AIVariable& sButton, const AIVariable& hElement) {
        const AIVariable row = OVXX::InvokeScriptAPI<1>(Slot::hud_addListItem, list, sText);
        if (rowHeightSet) {
            OVXX::InvokeScriptAPI<0>(Slot::hud_setListItemsHeight, list, N(rowHeight));
        }
        // Column 0 carries the button's tag as text. onClickOnList reads it back to learn which
        // button a tapped row stands for.
        OVXX::InvokeScriptAPI<0>(Slot::hud_setListItemTextAt, list, row, N(0), sButton);
        OVXX::InvokeScriptAPI<1>(Slot::hud_setListItemChildAt, list, row, N(0), hElement);
        return row;
    };
    const auto newElement = [&](const AIVariable& sIndex, const AIVariable& sButton, bool bActive) {
        // The element's tag is "<screen>_<list>Element_Ctr_NN". fitLabelHeights rebuilds it from
        // the list's tag to reach the labels in the rows, so the two forms belong together.
        const AIVariable element =
            createEmptyContainer(shop_helpers::Join(sScreen, S("_"), sList, S("Element_Ctr_"), sIndex), m[kElement]);
        hud.setComponentBackgroundColor(element, N(127), N(127), N(127), N(0));
        hud.setComponentZOrder(element, N(0));
        const AIVariable button = CopyButton(m[kButton], sButton, element, none, N(0), N(kElementButtonY));
        // The button fills its row, so a tap anywhere on it counts. Z-order 0 keeps it beneath the
        // icon, which is raised to 110.
        hud.setComponentSize(button, N(100), N(100));
        hud.setComponentZOrder(button, N(0));
        hud.setComponentActive(button, B(bActive));
        return element;
    };
    const auto shiftRight = [&](const AIVariable& hLabel) {
        const OVXX::AIResults<2> at = hud.getComponentPosition(hLabel);
        SetPositionChecked(hLabel, At0(at) + kLandscapeLabelShift, At1(at));
    };
    const auto caption = [&](const AIVariable& hTag) {
        SetTextColor(hTag, kCaptionColor);
        hud.setLabelTextAlignment(hTag, N(1), N(4));
    };

    // Added ahead of the loop, so the offer wall is the first row. Its element is numbered count +
    // 1, past the numbers 00 to count - 1 the packs take when their slots have no gaps.
    if (sScreen == "KorvasListPack" && GetVariable(S("bShowOfferWall")).IsTrue()) {
        const AIVariable button = Tag(sScreen, "_Btn_OfferWall");
        const AIVariable element = newElement(string.format(S("%.2d"), N(count + 1.0f)), button, true);
        addRow(peltoTools::getLocalizedText(S("lbl_free_korvas")), button, element);
        const AIVariable icon = CopyContainer(m[kIcon], Tag(button, "IconSprite_CtrPct"), none, element);
        hud.setComponentZOrder(icon, N(110));
        const AIVariable tag = CopyLabel(m[kName], Tag(button, "Tag_Lbl"), element, S("lbl_free_korvas"), none, none);
        const AIVariable desc =
            CopyLabel(m[kDesc], Tag(button, "Desc_Lbl"), element, S("lbl_free_korvas_description"), none, none);
        if (packList && landscape) {
            shiftRight(desc);
            shiftRight(tag);
        }
        if (!setButtonIcon(icon, GetVariable(S("sVirtualMoney")))) {
            WarnIcon(button);
        }
        IgnorePointer(icon);
        hud.setLabelTextAlignment(desc, N(1), N(4));
        registerComponentResize(Tag(button, "Desc_Lbl"), S("ListDescription"));
        registerComponentResize(Tag(button, "Tag_Lbl"), S("ListName"));
        caption(tag);
    }

    const AIVariable buttons = GetVariable(S("htButtonId"));
    const AIVariable captions = GetVariable(S("htCategoriesLocId"));
    const AIVariable packs = GetVariable(S("tPackData"));
    const AIVariable items = GetVariable(S("tItemData"));
    float built = 0.0f;
    // nn runs over the slots and built over the buttons found, so a gap costs a slot and not a
    // row. The loop ends at the announced count or after slot 99.
    for (float nn = 0.0f; built < count && nn < kMaxListSlots; nn += 1.0f) {
        const AIVariable sName = hashtable.get(buttons, Slot2(sScreen, nn));
        if (!Given(sName)) {
            continue;
        }
        built += 1.0f;
        AIVariable sId = TargetOf(sName);
        // The key's last part is a pack id in a pack list and an item's name in an item list; each
        // has its own index table.
        const AIVariable nIndex = hashtable.get(GetVariable(packList ? S("htPacksIndex") : S("htItemsId")), sId);
        const bool indexed = nIndex.type == AIVariable::kTypeNumber;
        const float at = indexed ? nIndex.GetNumber() : 0.0f;
        const AIVariable sLocId = hashtable.get(captions, sName);
        const OVXX::AIResults<2> first = getPackAvailability(sId);
        const AIVariable element = newElement(string.format(S("%.2d"), N(nn)), sName, first[0].IsTrue());
        const AIVariable row = addRow(peltoTools::getLocalizedText(sLocId), sName, element);
        if (packList) {
            // The row's place as a fraction from 0 at the top to 1 at the bottom: row 2 of five
            // packs is 2 / 4 = 0.5. showPage scrolls there when it is asked for this pack. A
            // single pack gives 0, which also avoids dividing by zero.
            const float position = count > 1.0f ? row.ToNumber() / (count - 1.0f) : 0.0f;
            AddOnce(GetVariable(S("htIdOfPackInList")), sId, N(position));
        }
        const AIVariable icon = CopyContainer(m[kIcon], Tag(sName, "IconSprite_CtrPct"), none, element);
        hud.setComponentZOrder(icon, N(110));
        const AIVariable price = CopyLabel(m[kPrice], Tag(sName, "Price_Lbl"), element, none, none, none);
        const AIVariable stock = CopyLabel(m[kStock], Tag(sName, "Stock_Lbl"), element, none, none, none);
        const AIVariable money = CopyContainer(m[kMoney], Tag(sName, "IconMoney_Ctr"), none, element);
        setButtonIcon(money, GetVariable(S("sVirtualMoney")));
        const PromoParts parts =
            CopyPromoParts(*this, {m[kPromo], m[kSale], m[kPromoMoney], m[kPromoPrice], m[kStrike]}, sName, element);
        const auto showPrice = [&](const AIVariable& sPack) {
            updatePackPriceDisplay(sPack, price, money, parts.promoPrice, parts.promoMoney, parts.strike, none);
        };
        // In a pack list the texts and the price come from the pack; in an item list the texts
        // come from the item and the price from one of its packs, chosen below.
        AIVariable description = OVXX::kNil;
        if (packList) {
            const AIVariable sPackId = indexed ? shop_helpers::At(packs, at) : sId;
            description = indexed ? shop_helpers::At(packs, at + 1.0f) : OVXX::kNil;
            sId = sPackId;
            if (BuyableIs(sPackId, PeltoShop::kBuyableResult_Not_Exist.ToNumber())) {
                OVXX::log.message(shop_helpers::Join(S("[HUD Shop] The pack "), sId,
                                                     S(" doesn't exist in the current configuration")));
                return false;
            }
            showPrice(sPackId);
            Hide(stock);
        } else if (indexed) {
            const AIVariable sItem = shop_helpers::At(items, at);
            description = shop_helpers::At(items, at + 3.0f);
            const AIVariable sGameplayItem = shop_helpers::At(items, at + 4.0f);
            const AIVariable sType = shop_helpers::At(items, at + 5.0f);
            const i32 nPacks = OVXX::ToCount(shop_helpers::At(items, at + 6.0f));
            setItemStockLabel(stock, sType, sGameplayItem);
            // The stock or level stays shown only where a purchase updates it.
            hud.setComponentVisible(stock, B(nPacks > 1 && (sType == "Consumable" || sType == "Levelable")));
            const AIVariable base = hashtable.get(GetVariable(S("htPackOfItemIndex")), sItem);
            const float b = base.ToNumber();
            if (nPacks > 1 && !(sType == "Unlockable")) {
                // For an item with levels the search goes on until the first pack not yet bought,
                // which is the next level: with levels one and two bought, the third pack's price
                // is shown. For the other types the search is off from the start, and consumables
                // take the first pack instead. With nothing chosen the price is hidden.
                bool found = !(sType == "Levelable");
                AIVariable chosen = OVXX::kNil;
                for (i32 j = 0; j < nPacks; ++j) {
                    const AIVariable sPack = shop_helpers::At(packs, b + kPackRecordSize * static_cast<float>(j));
                    sId = sPack;
                    // Lists the row's stock label under each pack of the item, so
                    // refreshStockLabels finds it whichever pack is bought.
                    addToHashtableList(sPack, Tag(sName, "Stock_Lbl"),
                                       GetVariable(S("htItemButtonsForUpgradablePack")));
                    if (!found && !BuyableIs(sPack, PeltoShop::kBuyableResult_Already_Bought.ToNumber())) {
                        found = true;
                        chosen = sPack;
                    }
                }
                if (sType == "Consumable") {
                    chosen = shop_helpers::At(packs, b);
                }
                if (Given(chosen)) {
                    showPrice(chosen);
                } else {
                    Hide(price);
                    Hide(money);
                }
            } else if (nPacks <= 1) {
                // The item's single pack stands for the whole row: its price is shown, its state
                // decides the look, and there is no count.
                const AIVariable sPack = shop_helpers::At(packs, b);
                sId = sPack;
                showPrice(sPack);
                Hide(stock);
            }
        }
        const AIVariable tag = CopyLabel(m[kName], Tag(sName, "Tag_Lbl"), element, sLocId, none, none);
        const AIVariable desc = CopyLabel(m[kDesc], Tag(sName, "Desc_Lbl"), element, description, none, none);
        if (packList && landscape) {
            shiftRight(desc);
            shiftRight(tag);
        }
        if (!setButtonIcon(icon, hashtable.get(GetVariable(S("htCategoryButtonIcon")), sName))) {
            WarnIcon(sName);
        }
        IgnorePointer(icon);
        if (!first[0].IsTrue() && !first[1].IsTrue()) {
            // The mask covers the row of a pack that waits for another. It is made only when
            // needed, and updateDependencyMask can then switch it as purchases change the state.
            const AIVariable mask = CopyContainer(maskTag, Tag(sName, "_Mask"), none, element);
            hud.setComponentPosition(mask, N(0), N(100));
            hud.setComponentSize(mask, N(100), N(100));
        }
        hud.setLabelTextAlignment(desc, N(1), N(4));
        hud.setLabelTextAlignment(price, N(2), N(0));
        hud.setLabelTextAlignment(parts.promoPrice, N(2), N(0));
        registerComponentResize(Tag(sName, "Desc_Lbl"), S("ListDescription"));
        registerComponentResize(Tag(sName, "Tag_Lbl"), S("ListName"));
        registerComponentResize(Tag(sName, "Price_Lbl"), S("Price"));
        registerComponentResize(Tag(sName, "PricePromo_Lbl"), S("Price"));
        registerComponentResize(Tag(sName, "Stock_Lbl"), S("ListStock"));
        // Asked again because sId has changed meanwhile. For a levelled item with several packs it
        // now names the last one, so the row is marked as owned once the highest level is bought.
        const OVXX::AIResults<2> last = getPackAvailability(sId);
        const AIVariable mask = hud.getComponent(u, Tag(sName, "_Mask"));
        if (Given(mask)) {
            hud.setComponentActive(element, last[0]);
            hud.setComponentVisible(mask, B(!last[0].IsTrue() && !last[1].IsTrue()));
        }
        if (!last[0].IsTrue() && last[1].IsTrue()) {
            showOwnedOverlay(sName, S(kOwnedOverlay));
        }
        caption(tag);
    }
    if (built < count) {
        OVXX::log.warning(
            shop_helpers::Join(S("[HUD-PELTOSHOP] fillScrollList: only "), N(built), S(" buttons for "), P));
    }
    // The list's selection change carries the list's tag to onClickOnList. Attached when the rows
    // are in place.
    OVXX::InvokeScriptAPI<0>(Slot::hud_setListOnSelectionChangeAction, list, getListSelectionAction(listTag));
    // The element model holds the others: they go with it.
    for (const AIVariable& tag : m) {
        const AIVariable model = hud.getComponent(u, tag);
        if (Given(model)) {
            hud.destroyComponent(model);
        }
    }
    return true;
}

// [SECTION] Navigation

namespace {

constexpr const char* kFlowManager = "FreemiumGameplayManagerAI";
// The key code the input layer reports for the hardware Back key.
constexpr float kBackKeyCode = 34.0f;
// The element containers of a list visited when its labels are fitted.
constexpr float kFittedListElements = 16.0f;

// After the purchase popup opens, its Validate waits this long before it
// takes a tap, and after it closes the taps that open one wait as long:
// a double tap neither confirms a popup before it can be read nor opens
// it again under the finger once a purchase has closed it.
constexpr float kPurchaseTapDelay = 0.5f;

// The application's clock, which runs on while a paused game has the
// shop open.
float ApplicationTime() {
    return OVXX::application.getTotalFrameTime().ToNumber();
}

// The moment a held tap is taken again, from now.
AIVariable PurchaseTapsLiveAt() {
    return N(ApplicationTime() + kPurchaseTapDelay);
}

// A tap held until the moment the variable holds. A moment further off
// than the delay (a clock set back) holds nothing; the margin covers the
// rounding of the clock's sum, so a tap in the very frame is held too.
bool PurchaseTapHeld(HUDPeltoShopAI& shop, const char* liveTime) {
    constexpr float kRoundingMargin = 0.01f;
    const AIVariable at = shop.GetVariable(S(liveTime));
    // A popup opened at 10.0 sets the moment to 10.5: a tap at 10.3 has 0.2 to wait and is held,
    // one at 10.6 is taken. If the clock has gone back to 2.0 the wait would be 8.5, more than the
    // delay plus margin, and the tap is taken. A variable not set yet counts as 0 and holds
    // nothing.
    const float wait = (at.type == AIVariable::kTypeNumber ? at.GetNumber() : 0.0f) - ApplicationTime();
    return wait > 0.0f && wait <= kPurchaseTapDelay + kRoundingMargin;
}

// The button leads to the popup of an item with a single pack.
bool OpensSinglePackPopup(HUDPeltoShopAI& shop, const AIVariable& sKey) {
    const AIVariable target = sKey.type == AIVariable::kTypeString
                                  ? hashtable.get(shop.GetVariable(S("htNavigationGraph")), sKey)
                                  : OVXX::kNil;
    return target.type == AIVariable::kTypeString && Holds(target, "ItemOffer");
}

// A list row's title keeps one space of its font clear before its box's
// right edge, where the row's next text (the stock label) begins: fitted
// with a blank after it, which the font's wrap counts as a glyph at the
// end of the line, then given back its own text.
void FitRowTitles(HUDPeltoShopAI& shop, const AIVariable& hElement) {
    const float count = hud.getContainerChildCount(hElement).ToNumber();
    for (float i = 0.0f; i < count; i += 1.0f) {
        const AIVariable child = hud.getContainerChildAt(hElement, N(i));
        const std::string tag = TextOf(hud.getComponentTag(child));
        const std::string title = "Tag_Lbl";
        if (!IsKind(child, kKindLabel) || tag.size() < title.size() ||
            tag.compare(tag.size() - title.size(), title.size(), title) != 0) {
            continue;
        }
        const std::string text = TextOf(hud.getLabelText(child));
        if (text.empty()) {
            continue;
        }
        hud.setLabelText(child, Pooled(text + " "));
        const float height = shop.fitLabelTextHeight(child);
        hud.setLabelText(child, Pooled(text));
        hud.setLabelTextHeight(child, N(height));
    }
}

// The text with every `from` replaced by `to`.
AIVariable ReplacedText(const AIVariable& text, const char* from, const char* to) {
    std::string result = TextOf(text);
    const std::string what = from;
    // The search goes on after the inserted text, so a replacement that contains the searched text
    // is not replaced again and the loop ends.
    for (size_t at = result.find(what); at != std::string::npos; at = result.find(what, at + std::strlen(to))) {
        result.replace(at, what.size(), to);
    }
    return Pooled(result);
}

// The text of a string variable; "" for anything else.
AIVariable TextVariable(HUDPeltoShopAI& shop, const char* name) {
    const AIVariable value = shop.GetVariable(S(name));
    return value.type == AIVariable::kTypeString ? value : S("");
}

// The page holds the home menu's name (a shop without a home menu has no
// home page).
bool IsHomePage(HUDPeltoShopAI& shop, const AIVariable& sTag) {
    // The empty name is tested first because every text contains the empty one: without the test
    // each page of a shop without a home menu would pass as home.
    const std::string home = TextOf(TextVariable(shop, "sHomeScreenName"));
    return !home.empty() && Holds(sTag, home.c_str());
}

}  // namespace

int HUDPeltoShopAI::onHideAll(int, const AIVariable*) {
    // The Close action is given this handler by playShopTransition. True allows the screens to be
    // destroyed and not merely hidden, depending on the session's load state.
    hideAllMenus(B(true));
    return 0;
}

int HUDPeltoShopAI::onGoToPage(int argumentCount, const AIVariable* arguments) {
    // A request met while one runs (sent from the answer) is ignored.
    if (GetVariable(S("bIsLoading")).IsTrue()) {
        return 0;
    }
    // Held until the answer is out: notifyPageResult sends its event immediately, and a receiver
    // that asks for a page from there comes back into this handler while it still runs.
    SetVariable(S("bIsLoading"), B(true));
    // Both steps are made up here if they have not happened, so a page request works on a shop
    // that is not loaded, or whose screens were destroyed after the last visit.
    if (!GetVariable(S("bIsDataLoaded")).IsTrue()) {
        loadShopData();
    }
    if (!GetVariable(S("bIsShopLoaded")).IsTrue()) {
        createShop();
    } else {
        // Korvas earned or items used since the shop was built.
        refreshStoredFigures();
    }
    const AIVariable sModel = model_helpers::Arg(argumentCount, arguments, 1);
    const AIVariable sHandler = model_helpers::Arg(argumentCount, arguments, 2);
    // Arguments are the page, then the model and handler to tell. The opening movement is played
    // only when the page was found; the requester hears of either outcome.
    if (showPage(model_helpers::Arg(argumentCount, arguments, 0))) {
        notifyPageResult(B(true), sModel, sHandler);
        playShopTransition(B(true));
    } else {
        notifyPageResult(B(false), sModel, sHandler);
    }
    SetVariable(S("bIsLoading"), B(false));
    return 0;
}

int HUDPeltoShopAI::onClickOnButton(int argumentCount, const AIVariable* arguments) {
    const AIVariable sTag = model_helpers::Arg(argumentCount, arguments, 0);
    // Taps that open a purchase popup, and the popup's Validate, are held
    // for a moment after the popup closes or opens (Back, Exit and the
    // popup's other buttons never are); a held tap does nothing.
    const bool reopenHeld = PurchaseTapHeld(*this, "nPopupReopenTime");
    // The order of these tests decides, because a tag can contain several of the words: the offer
    // wall's button is named after the list it stands in, so "OfferWall" has to be tested before
    // "Category" and "ListPack".
    if (Holds(sTag, "OfferWall")) {
        notifyOfferWall();
    } else if (Holds(sTag, "DailyObject")) {
        if (!reopenHeld) {
            clickDailyObject(sTag);
        }
    } else if (Holds(sTag, "NavigationBar")) {
        onNavigationBarButton(sTag);
    } else if (Holds(sTag, "Category") || Holds(sTag, "ItemList")) {
        // Held only when the tap would open a popup. A button that leads to another page reacts at
        // once, even just after a purchase.
        if (!reopenHeld || !OpensSinglePackPopup(*this, sTag)) {
            followNavigationButton(sTag);
        }
    } else if (Holds(sTag, "ItemOffer") || Holds(sTag, "ListPack")) {
        if (!reopenHeld) {
            clickOfferButton(sTag);
        }
    } else if (Holds(sTag, "PopUp")) {
        // The hold concerns Validate alone; the popup's other buttons close it without delay.
        if (!Holds(sTag, "Validate") || !PurchaseTapHeld(*this, "nPopupValidateTime")) {
            clickPopupButton(sTag);
        }
    } else {
        OVXX::log.message(shop_helpers::Join(S("[HUD-PELTOSHOP] Unknown button"), sTag));
    }
    return 0;
}

int HUDPeltoShopAI::onClickOnList(int argumentCount, const AIVariable* arguments) {
    const AIVariable sListTag = model_helpers::Arg(argumentCount, arguments, 0);
    const AIVariable u = GetLinkedUser();
    const AIVariable list = sListTag.type == AIVariable::kTypeString ? hud.getComponent(u, sListTag) : OVXX::kNil;
    if (!Given(list)) {
        OVXX::log.warning(shop_helpers::Join(S("[HUD-PELTOSHOP] onClickOnList: no list "), sListTag));
        return 0;
    }
    // The row comes from the pointer, not from the selection; when there is none under it, nothing
    // was tapped.
    const AIVariable row = OVXX::InvokeScriptAPI<1>(OVXX::Slot::hud_getUnderCursorListItem, u);
    if (row.type != AIVariable::kTypeNumber) {
        return 0;
    }
    // Column 0 holds the tag of the row's button.
    const AIVariable text = OVXX::InvokeScriptAPI<1>(OVXX::Slot::hud_getListItemTextAt, list, row, N(0));
    const AIVariable button =
        text.type == AIVariable::kTypeString && !(text == "") ? hud.getComponent(u, text) : OVXX::kNil;
    if (!Given(button)) {
        OVXX::log.warning(shop_helpers::Join(S("[HUD-PELTOSHOP] onClickOnList: no button for the row of "), sListTag));
        return 0;
    }
    // Rows of owned or waiting packs have an inactive button and do not react. For the others the
    // tap is passed on as if the button itself had been tapped, so the routing and the hold of
    // onClickOnButton apply to rows too.
    if (OVXX::InvokeScriptAPI<1>(OVXX::Slot::hud_isComponentActive, button).IsTrue()) {
        SendEvent(S("onClickOnButton"), text);
    }
    return 0;
}

int HUDPeltoShopAI::onKeyboardKeyUp(int argumentCount, const AIVariable* arguments) {
    const AIVariable current = TextVariable(*this, "sCurrentHUD");
    // An empty page name means that the shop is closed, and the key belongs to someone else.
    if (current == "") {
        return 0;
    }
    const AIVariable u = GetLinkedUser();
    // While the offer wall covers the shop, the key must not close the shop behind it.
    if (user.getAIState(u, S("OfferWallAI")) == "displayed") {
        return 0;
    }
    const AIVariable nKeyCode = model_helpers::Arg(argumentCount, arguments, 0);
    if (nKeyCode.type != AIVariable::kTypeNumber || !std::isfinite(nKeyCode.GetNumber())) {
        OVXX::log.warning(shop_helpers::Join(S("[HUD-PELTOSHOP] onKeyboardKeyUp: no key code "), nKeyCode));
        return 0;
    }
    if (nKeyCode.GetNumber() != kBackKeyCode) {
        return 0;
    }
    // Back closes one layer at a time: first the popup, then the page, and on the home page the
    // shop. The tag sent here contains "PopUp", which routes it to clickPopupButton, but neither
    // "Validate" nor "Error", so it ends as a cancelled purchase.
    if (GetVariable(S("bIsPopupVisible")).IsTrue()) {
        // The popup's exit button, in either orientation.
        user.sendEvent(u, S(kShopModel), S("onClickOnButton"),
                       S("PopUpValidationLandscape.ExitShop_Btn_Idle_PopUpExit"));
    } else if (IsHomePage(*this, current)) {
        onNavigationBarButton(S("ExitShop"));
    } else {
        onNavigationBarButton(S("Back"));
    }
    return 0;
}

int HUDPeltoShopAI::onMouseEnteringSelectedComponent(int argumentCount, const AIVariable* arguments) {
    OVXX::log.message(shop_helpers::Join(S("[HUD-PELTOSHOP]onMouseEnteringComponent : "),
                                         model_helpers::Arg(argumentCount, arguments, 0)));
    return 0;
}

bool HUDPeltoShopAI::showPage(const AIVariable& sPage) {
    AIVariable page = sPage;
    // The argument may be a pack id, a menu's or item's name, or nil for the home menu. A pack is
    // looked for first and replaced by its item, whose page shows it.
    const AIVariable packAt =
        sPage.type == AIVariable::kTypeString ? hashtable.get(GetVariable(S("htPacksIndex")), sPage) : OVXX::kNil;
    if (packAt.type == AIVariable::kTypeNumber) {
        // A pack id: its item's page.
        page = shop_helpers::At(GetVariable(S("tPackData")), packAt.GetNumber() + 4.0f);
    }
    if (!Given(sPage)) {
        page = GetVariable(S("sHomeScreenName"));
    }
    const AIVariable type =
        page.type == AIVariable::kTypeString ? hashtable.get(GetVariable(S("htHUDType")), page) : OVXX::kNil;
    // An unknown page changes nothing on the screen; false lets onGoToPage report the failure.
    if (type.type != AIVariable::kTypeString) {
        OVXX::log.warning(shop_helpers::Join(S("[HUD - PELTOSHOP] Error page unknown"), page));
        return false;
    }
    const AIVariable u = GetLinkedUser();
    // Name plus type, as in "Swords" and "ListPack", is the menu's prefix; with "Container" joined
    // on it is the page's tag.
    const AIVariable node = shop_helpers::Join(page, type);
    if (!Holds(type, "Category")) {
        // Category lists have no title bar. For the others the caption is looked up from the
        // button that leads here, as no button was tapped.
        updateCategoryTitle(OVXX::kNil, node);
        if (Holds(type, "ListPack")) {
            // The pack list scrolled to the requested pack (the top for
            // an item).
            const AIVariable list = hud.getComponent(u, shop_helpers::Join(node, S(".Menu"), type, S("Scroll_Lst")));
            const AIVariable fraction = sPage.type == AIVariable::kTypeString
                                            ? hashtable.get(GetVariable(S("htIdOfPackInList")), sPage)
                                            : OVXX::kNil;
            const AIVariable at =
                fraction.type == AIVariable::kTypeNumber && std::isfinite(fraction.GetNumber()) ? fraction : N(0);
            // The stored fraction becomes a percentage of the scroll range: 0.5 scrolls to 50.
            OVXX::InvokeScriptAPI<0>(OVXX::Slot::hud_setListVerticalScrollPos, list,
                                     OVXX::math.interpolate(N(0), N(100), at));
        }
    }
    hud.setComponentVisible(hud.getComponent(u, S("PeltoShop.Container")), B(true));
    setMenuVisible(shop_helpers::Join(node, S("Container")), B(true));
    return true;
}

void HUDPeltoShopAI::notifyPageResult(const AIVariable& bOk, const AIVariable& sModel, const AIVariable& sHandler) {
    if (!Given(sModel) || !Given(sHandler)) {
        OVXX::log.message(S("[HUD PeltoShop] Error with nil parameters"));
        return;
    }
    // Sent immediately, so the requester has the result before the opening movement starts.
    user.sendEventImmediate(GetLinkedUser(), sModel, sHandler, bOk);
}

// Shows or hides one page and brings the rest in line with it: the placeholder's reaction to the
// pointer, the Back button, the HomeScreen state, the current page's name and the daily bar.
// Callers that change pages hide the old one first and show the new one second, so the shown page
// has the last word on the Back button.
void HUDPeltoShopAI::setMenuVisible(const AIVariable& sTag, const AIVariable& bVisible) {
    const AIVariable u = GetLinkedUser();
    const AIVariable page = sTag.type == AIVariable::kTypeString ? hud.getComponent(u, sTag) : OVXX::kNil;
    if (!Given(page)) {
        OVXX::log.warning(shop_helpers::Join(S("[HUD-PELTOSHOP] Error when try to change visibility of "), sTag));
        return;
    }
    const bool visible = bVisible.IsTrue();
    hud.setComponentVisible(page, B(visible));
    const AIVariable parent = hud.getComponentContainer(page);
    if (Given(parent)) {
        // Pages share placeholders, so the placeholder takes taps while a page in it is shown and
        // lets them through when its page is hidden.
        hud.setComponentIgnoredByPointer(parent, B(!visible));
    }
    const AIVariable visibility = GetVariable(S("htHUDVisibility"));
    if (hashtable.contains(visibility, sTag).IsTrue()) {
        hashtable.set(visibility, sTag, B(visible));
    }
    const bool home = visible && IsHomePage(*this, sTag);
    // Hidden on the home page and offered for any other call, hiding the home page included. The
    // showing call that follows a page change corrects it.
    updateBackButton(B(!home));
    if (visible) {
        // The HomeScreen state runs the rotation of the daily objects, so it is entered with the
        // home page, if there are any objects, and left with the next page shown. The flag is set
        // before the change is sent, so a second call before the state has been entered does not
        // ask again.
        if (!home && GetVariable(S("bIsHomeScreenState")).IsTrue()) {
            SendStateChange(S("idle"));
        } else if (home && !GetVariable(S("bIsHomeScreenState")).IsTrue() &&
                   shop_helpers::Size(GetVariable(S("tDailyObjects"))) > 0.0f) {
            SetVariable(S("bIsHomeScreenState"), B(true));
            SendStateChange(S("HomeScreen"));
        }
    }
    // The bar is part of a page and not a page; counted as current, it would mislead Back and
    // Exit.
    if (visible && !Holds(sTag, "DailyObjectsBar")) {
        SetVariable(S("sCurrentHUD"), sTag);
    }
    AIVariable tag = sTag;
    if (Holds(sTag, "CategoryList")) {
        // The category list's daily promotion bar follows it.
        tag = ReplacedText(sTag, "CategoryList", "DailyObjectsBar");
        if (hashtable.contains(visibility, tag).IsTrue()) {
            // The bar's tag has no "CategoryList" in it, so this nested call does not go further
            // down. The bar is only followed where one was built.
            setMenuVisible(tag, bVisible);
        }
    }
    if (visible) {
        // Fitting waits until the page is shown. True gives the labels of one container a common
        // height; it applies to the daily bar and to category lists, whose tag was rewritten to
        // the bar's above.
        fitLabelHeights(page, B(Holds(tag, "DailyObjectsBar")));
    }
}

void HUDPeltoShopAI::hideAllMenus(const AIVariable& bMayUnload) {
    const AIVariable loaded = GetVariable(S("htHUDLoaded"));
    const AIVariable u = GetLinkedUser();
    const float count = hashtable.getSize(loaded).ToNumber();
    for (float i = 0.0f; i < count; i += 1.0f) {
        const AIVariable prefix = hashtable.getKeyAt(loaded, N(i));
        hud.setComponentVisible(hud.getComponent(u, shop_helpers::Join(prefix, S(".Container"))), B(false));
        // "Dummy" marks the menus built by createMenuFromModel. Their content lies in a page of
        // its own, so hiding the HUD's container is not enough.
        if (hashtable.getAt(loaded, N(i)) == "Dummy") {
            setMenuVisible(shop_helpers::Join(prefix, S("Container")), B(false));
        }
    }
    if (!bMayUnload.IsTrue()) {
        return;
    }
    const AIVariable state =
        peltoSave::getSessionString(peltoSave::getSessionDictionary(S("RunningVariables")), S("sPeltoShopLoadState"));
    // No recorded state, or "Never", destroys the screens, and the next request builds them again.
    // Any other state keeps them hidden, which makes the next opening quicker. This comes after
    // the loop because it empties the table the loop walks.
    if (!Given(state) || state == "Never") {
        destroyShop();
    }
}

void HUDPeltoShopAI::fitLabelHeights(const AIVariable& hContainer, const AIVariable& bEqual) {
    const bool equal = bEqual.IsTrue();
    const AIVariable u = GetLinkedUser();
    const AIVariable heights = GetVariable(S("htLabelHeightByContainer"));
    const float count = hud.getContainerChildCount(hContainer).ToNumber();
    for (float i = 0.0f; i < count; i += 1.0f) {
        const AIVariable child = hud.getContainerChildAt(hContainer, N(i));
        if (IsKind(child, kKindLabel)) {
            // The label is fitted on its own first. In equal mode its height only competes for the
            // container's smallest, which is applied to the container's labels at the end.
            float height = fitLabelTextHeight(child);
            const AIVariable owner = hud.getComponentTag(hud.getComponentContainer(child));
            if (equal && owner.type == AIVariable::kTypeString) {
                // Starts at 100, the largest height, so the first label fitted below it sets the
                // mark and smaller ones lower it.
                AddOnce(heights, owner, N(100));
                if (height < hashtable.get(heights, owner).ToNumber()) {
                    hashtable.set(heights, owner, N(height));
                }
            }
            hud.setLabelTextHeight(child, N(height));
        } else if (IsKind(child, kKindContainer) && hud.getContainerChildCount(child).ToNumber() > 0.0f) {
            fitLabelHeights(child, bEqual);
        } else if (IsKind(child, kKindList)) {
            // fillScrollList's element containers: the list's tag with
            // "Scroll_Lst" made "Element_Ctr_", "." made "_", and the
            // element's number.
            const AIVariable base =
                ReplacedText(ReplacedText(hud.getComponentTag(child), "Scroll_Lst", "Element_Ctr_"), ".", "_");
            for (float n = 0.0f; n < kFittedListElements; n += 1.0f) {
                const AIVariable element =
                    hud.getComponent(u, shop_helpers::Join(base, string.format(S("%.2d"), N(n))));
                if (Given(element)) {
                    // Nil turns equal mode off inside a row: title, price and description each
                    // keep the height they need.
                    fitLabelHeights(element, OVXX::kNil);
                    FitRowTitles(*this, element);
                }
            }
        }
    }
    if (equal) {
        applyContainerLabelHeights();
    }
    hashtable.empty(heights);
    // The old prices' heights are final now: their lines follow them.
    FitStrikethroughs(u, hContainer);
}

void HUDPeltoShopAI::followNavigationButton(const AIVariable& sKey) {
    const AIVariable target =
        sKey.type == AIVariable::kTypeString ? hashtable.get(GetVariable(S("htNavigationGraph")), sKey) : OVXX::kNil;
    if (target.type != AIVariable::kTypeString) {
        return;
    }
    if (Holds(target, "ItemOffer")) {
        // An item with a single pack: its popup, the page stays.
        const AIVariable buttons = GetVariable(S("htPackBtnUniqueId"));
        // Finds the pack from the button: the table is keyed by pack and holds lists of buttons,
        // so each list is searched for this key. The whole key is compared, since one key can be
        // the beginning of another. buildItemList entered the rows of single-pack items here.
        const float count = hashtable.getSize(buttons).ToNumber();
        for (float i = 0.0f; i < count; i += 1.0f) {
            bool found = false;
            ForEachListed(hashtable.getAt(buttons, N(i)), [&](const AIVariable& key) { found = found || key == sKey; });
            if (found) {
                openPurchasePopup(hashtable.getKeyAt(buttons, N(i)));
                return;
            }
        }
        return;
    }
    const std::string key = TextOf(sKey);
    // The part before "_Btn" names the menu the button stands on: "MainCategoryList_Btn_Gems" is
    // on "MainCategoryList", and its page is "MainCategoryListContainer".
    const AIVariable source = Pooled(key.substr(0, key.find("_Btn")));
    const AIVariable sourcePage = shop_helpers::Join(source, S("Container"));
    const AIVariable targetPage = shop_helpers::Join(target, S("Container"));
    const AIVariable u = GetLinkedUser();
    // Both pages are checked before either is touched, so a missing target does not leave the shop
    // without a visible page.
    if (!Exists(u, sourcePage) || !Exists(u, targetPage)) {
        return;
    }
    setMenuVisible(sourcePage, B(false));
    setMenuVisible(targetPage, B(true));
    // The page left behind goes on top of the history, where Back finds it.
    table.add(GetVariable(S("tHistoricGraph")), sourcePage);
    SetVariable(S("sCurrentHUD"), targetPage);
    // Written after the page is shown; the title fits itself, so the earlier fit does no harm. The
    // tapped key is at hand and gives the caption directly.
    updateCategoryTitle(sKey, target);
}

void HUDPeltoShopAI::onNavigationBarButton(const AIVariable& sTag) {
    const AIVariable u = GetLinkedUser();
    const AIVariable current = TextVariable(*this, "sCurrentHUD");
    const bool exit = Holds(sTag, "ExitShop");
    const bool back = Holds(sTag, "Back");
    if (current == "" && (exit || back)) {
        // Left already (a second tap on Exit): the flow manager is told once.
        OVXX::log.warning(shop_helpers::Join(S("[HUD-PELTOSHOP] The shop is not open: "), sTag));
        return;
    }
    // Leaving any page but a category list reports it with the number of purchases confirmed
    // there, then starts the count again. It applies to Back and Exit alike and comes before the
    // page's name changes.
    if (!Holds(current, "CategoryList") && (exit || back)) {
        user.sendEvent(u, S(kFlowManager), S("onLeaveItemPage"), current, GetVariable(S("nPurchasesOnPage")));
        SetVariable(S("nPurchasesOnPage"), N(0));
    }
    if (exit) {
        OVXX::log.message(S("[PELTOSHOP] EXIT BUTTON PRESSED"));
        SendStateChange(S("idle"));
        // The name of the page goes out before it is cleared. Clearing it marks the shop as
        // closed: a second Exit and the Back key are then ignored. The screens stay visible for
        // the closing movement, which ends in onHideAll.
        user.sendEvent(u, S(kFlowManager), S("onClosePeltoShop"), current);
        SetVariable(S("sCurrentHUD"), S(""));
        table.empty(GetVariable(S("tHistoricGraph")));
        OVXX::log.message(S("[HUD-PELTOSHOP] Send an event to FreemiumGameplayManagerAI when leave peltoShop"));
        playShopTransition(B(false));
        return;
    }
    if (!back) {
        return;
    }
    OVXX::log.message(S("[PELTOSHOP] BACK BUTTON PRESSED"));
    if (IsHomePage(*this, current)) {
        return;
    }
    const AIVariable history = GetVariable(S("tHistoricGraph"));
    const float depth = shop_helpers::Size(history);
    // History first: the page last left. It is read here and removed at the end, once the page is
    // shown.
    AIVariable previous;
    if (depth > 0.0f) {
        previous = shop_helpers::At(history, depth - 1.0f);
    } else {
        // Opened directly: back to its parent in the menu tree.
        const AIVariable parent =
            hashtable.get(GetVariable(S("htHistoricNode")), ReplacedText(current, "Container", ""));
        if (parent.type != AIVariable::kTypeString) {
            OVXX::log.warning(shop_helpers::Join(S("[HUD-PELTOSHOP] Back: no page before "), current));
            return;
        }
        updateCategoryTitle(OVXX::kNil, parent);
        previous = shop_helpers::Join(parent, S("Container"));
    }
    setMenuVisible(current, B(false));
    setMenuVisible(previous, B(true));
    SetVariable(S("sCurrentHUD"), previous);
    if (depth > 0.0f) {
        table.removeLast(history);
    }
}

void HUDPeltoShopAI::notifyOfferWall() {
    const AIVariable model = TextVariable(*this, "sOfferWallCallbackAI");
    const AIVariable handler = TextVariable(*this, "sOfferWallCallbackHandler");
    // Names that were not set by onDefineOfferWall leave nobody to tell.
    if (model == "" || handler == "") {
        OVXX::log.warning(S("[HUD-PELTOSHOP] The offer wall has no callback"));
        return;
    }
    user.sendEvent(GetLinkedUser(), model, handler);
}

void HUDPeltoShopAI::updateBackButton(const AIVariable& bShow) {
    const AIVariable enabled = GetVariable(S("bEnableBackButton"));
    // Hidden when the page asks for it or when onEnableBackButton stored false. A variable that is
    // no boolean, such as one not set yet, does not hide it.
    const bool show = bShow.IsTrue() && !(enabled.type == AIVariable::kTypeBoolean && !enabled.IsTrue());
    const AIVariable u = GetLinkedUser();
    const AIVariable button = hud.getComponent(u, S("NavigationBar.Back_Btn_Idle"));
    const AIVariable label = hud.getComponent(u, S("NavigationBar.Back_Lbl_back"));
    if (!Given(button) || !Given(label)) {
        return;
    }
    // While the screens are built their texts are localised afterwards.
    if (GetVariable(S("bIsShopLoaded")).IsTrue()) {
        hud.setLabelText(label, peltoTools::getLocalizedText(S("btn_peltoshop_back")));
    }
    hud.setComponentVisible(button, B(show));
    hud.setComponentActive(button, B(show));
    hud.setComponentVisible(label, B(show));
}

void HUDPeltoShopAI::playShopTransition(const AIVariable& bOpen) {
    const AIVariable u = GetLinkedUser();
    // Puts the screen at a known starting place, whatever an earlier movement left behind.
    hud.setComponentPosition(hud.getComponent(u, S("PeltoShop.Container")), N(50), N(0));
    // Percent of the parent; the actions' arguments are theirs.
    const bool open = bOpen.IsTrue();
    if (open) {
        hud.callAction(u, S("PeltoShop.Open"), N(50), N(100));
    } else {
        // The closing action is handed this model and "onHideAll", the handler that hides the
        // menus and may unload them.
        hud.callAction(u, S("PeltoShop.Close"), N(-50), N(100), S(kShopModel), S("onHideAll"));
    }
    OVXX::InvokeScriptAPI<0>(OVXX::Slot::hud_setDefaultTextShadowColor, u, N(0), N(0), N(0), N(open ? 200 : 0));
}

void HUDPeltoShopAI::updateCategoryTitle(const AIVariable& sKey, const AIVariable& sPrefix) {
    // The title's tag contains the name of the model the menu was copied from: "SwordsListPack"
    // has "SwordsListPack.MenuListPackCategoryName_Lbl". Menus of another type, such as category
    // lists, have no title and return here.
    const char* suffix = nullptr;
    if (Holds(sPrefix, "ItemList")) {
        suffix = ".MenuListItem";
    } else if (Holds(sPrefix, "ListPack")) {
        suffix = ".MenuListPack";
    } else if (Holds(sPrefix, "ItemOffer")) {
        suffix = ".MenuSoloItem";
    } else {
        return;
    }
    const AIVariable tag = shop_helpers::Join(sPrefix, S(suffix), S("CategoryName_Lbl"));
    const AIVariable label = hud.getComponent(GetLinkedUser(), tag);
    if (!Given(label)) {
        OVXX::log.warning(shop_helpers::Join(S("[HUD PeltoShop]No category bar found :"), tag));
        return;
    }
    AIVariable key = sKey;
    if (!Given(key)) {
        // The first button, in the graph's key order, leading here.
        const AIVariable graph = GetVariable(S("htNavigationGraph"));
        const float count = hashtable.getSize(graph).ToNumber();
        for (float i = 0.0f; i < count && !Given(key); i += 1.0f) {
            // The graph maps buttons to targets, so finding the button that leads to this menu
            // means going through the values. It is needed when the page was opened without a tap.
            if (hashtable.getAt(graph, N(i)) == sPrefix) {
                key = hashtable.getKeyAt(graph, N(i));
            }
        }
        if (!Given(key)) {
            return;
        }
    }
    const AIVariable caption = hashtable.get(GetVariable(S("htCategoriesLocId")), key);
    hud.setLabelText(label, Given(caption) ? peltoTools::getLocalizedText(caption) : S(""));
    // Fitted as it is written: a page shown before its title is written (a
    // list a button opens) would otherwise keep the height fitted to the
    // text it held before. A title reads as one line.
    float height = hud.getLabelTextHeight(label).ToNumber();
    // Shrinks step by step until the title stands on one line, and gives up at a height of 1.
    while (hud.getLabelTextLineCount(label).ToNumber() > 1.0f && height > 1.0f) {
        height = height - 1.0f > 1.0f ? height - 1.0f : 1.0f;
        hud.setLabelTextHeight(label, N(height));
    }
}

// [SECTION] Home screen

namespace {

// The rotation's places, in both layouts.
constexpr float kDailyPlaces = 4.0f;

AIVariable DailyPlace(float place) {
    return OVXX::string.format(S("%.2d"), N(place));
}

AIVariable DailyBar(const AIVariable& sScreenName) {
    return shop_helpers::Join(sScreenName, S("DailyObjectsBar."));
}

AIVariable DailyIconButton(const AIVariable& u, const AIVariable& bar, float place) {
    return hud.getComponent(u,
                            shop_helpers::Join(bar, S("IconBackground_BtnPct_Idle_DailyObject_"), DailyPlace(place)));
}

// The pack's item's name text id through the pack and item records; nil
// for an unknown pack.
AIVariable DailyPackNameId(HUDPeltoShopAI& shop, const AIVariable& sPackId) {
    const AIVariable itemAt = PackItemAt(shop, sPackId);
    return itemAt.type == AIVariable::kTypeNumber
               ? shop_helpers::At(shop.GetVariable(S("tItemData")), itemAt.GetNumber() + 1.0f)
               : OVXX::kNil;
}

AIVariable LocalizedOrEmpty(const AIVariable& sTextId) {
    return Given(sTextId) ? shop_helpers::Join(peltoTools::getLocalizedText(sTextId)) : S("");
}

// The portrait bar's selected pack: its price and its item's name.
void ShowSelectedDailyPack(HUDPeltoShopAI& shop, const AIVariable& hName, const AIVariable& hPrice,
                           const AIVariable& sPackId) {
    if (sPackId.type != AIVariable::kTypeString) {
        return;
    }
    hud.setLabelText(hPrice, shop_helpers::Join(PeltoShop::getPackPrice(sPackId)[0]));
    hud.setLabelText(hName, LocalizedOrEmpty(DailyPackNameId(shop, sPackId)));
}

}  // namespace

int HUDPeltoShopAI::HomeScreen_onEnter() {
    // The first pack gets its full time; the rest of an earlier visit is not counted.
    SetVariable(S("nCurrentShowTime"), N(0.0f));
    SetVariable(S("bIsHomeScreenState"), B(true));
    return 0;
}

int HUDPeltoShopAI::HomeScreen_onLoop() {
    // Adds up frame times until the show time is passed, then selects the next place; place 3 is
    // followed by 0. clickDailyObject sets the sum below zero to lengthen the wait: with a show
    // time of 5 and a delay of 3, the next change comes after 8.
    const float shown = GetVariable(S("nCurrentShowTime")).ToNumber() + OVXX::application.getLastFrameTime().ToNumber();
    if (shown > GetVariable(S("nShowTime")).ToNumber()) {
        const float next = std::fmod(GetVariable(S("nCurrentDailyObjectIndex")).ToNumber() + 1.0f, kDailyPlaces);
        showDailyObject(N(next));
        SetVariable(S("nCurrentShowTime"), N(0.0f));
    } else {
        SetVariable(S("nCurrentShowTime"), N(shown));
    }
    return 0;
}

int HUDPeltoShopAI::HomeScreen_onLeave() {
    // Lets setMenuVisible enter the state again when the home page returns.
    SetVariable(S("bIsHomeScreenState"), B(false));
    return 0;
}

bool HUDPeltoShopAI::chooseDailyObjects() {
    const AIVariable cheap = GetVariable(S("tCheapPack"));
    const AIVariable expensive = GetVariable(S("tExpensivePack"));
    OVXX::table.empty(cheap);
    OVXX::table.empty(expensive);
    const AIVariable u = GetLinkedUser();
    // Sent immediately, as the result is read from the other model on the next line.
    user.sendEventImmediate(u, S(kEconomyModel), S("onComputePackBuyableWithMoney"), GetVariable(S("sVirtualMoney")),
                            B(true), B(false));
    const AIVariable buyable = user.getAIVariable(u, S(kEconomyModel), S("htPackBuyableWithMoneyResult"));
    SetVariable(S("nCurrentDailyObjectIndex"), N(0.0f));
    const float basePrice = GetVariable(S("nBasePrice")).ToNumber();
    const float count = hashtable.getSize(buyable).ToNumber();
    for (float i = 0.0f; i < count; i += 1.0f) {
        // A pack at the base price or above counts as dear. With a base of 100, a pack at 100 goes
        // to the expensive list and one at 99 to the cheap one.
        const bool dear = hashtable.getAt(buyable, N(i)).ToNumber() >= basePrice;
        OVXX::table.add(dear ? expensive : cheap, hashtable.getKeyAt(buyable, N(i)));
    }

    // Portrait offers two cheap and two dear packs, landscape two cheap and one dear, so four or
    // three places in all.
    const float dearPlaces = GetVariable(S("bIsPortrait")).IsTrue() ? 2.0f : 1.0f;
    if (shop_helpers::Size(cheap) < 2.0f || shop_helpers::Size(expensive) < dearPlaces) {
        OVXX::log.warning(
            S("[HUD-PELTOSHOP] An error occured with daily objects : there is not enough cheap or "
              "expensive packs."));
        // One list is filled up from the front of the other, two packs at a time, so that the
        // draws below have something to take. When both are short, the cheap list is the one that
        // is filled.
        const bool toCheap = shop_helpers::Size(cheap) < 2.0f;
        const AIVariable from = toCheap ? expensive : cheap;
        const AIVariable to = toCheap ? cheap : expensive;
        for (int k = 0; k < 2; ++k) {
            OVXX::table.add(to, shop_helpers::At(from, 0.0f));
            OVXX::table.removeAt(from, N(0.0f));
        }
    }

    const AIVariable daily = GetVariable(S("tDailyObjects"));
    OVXX::table.empty(daily);
    const AIVariable offered = user.getAIVariable(u, S(kEconomyModel), S("htPackSoldedOrPromoted"));
    const float places = 2.0f + dearPlaces;
    const float offeredCount = hashtable.getSize(offered).ToNumber();
    float promoted = 0.0f;
    // Packs on offer take the first places, as many as fit. The random ones are added behind them
    // for the full number, and the surplus is cut off the end below: in portrait with one offered
    // pack, 1 + 4 are added and the last is dropped, which leaves four.
    while (promoted < places && promoted < offeredCount) {
        OVXX::table.add(daily, hashtable.getKeyAt(offered, N(promoted)));
        promoted += 1.0f;
    }
    OVXX::table.add(daily, pickRandomEntry(cheap));
    OVXX::table.add(daily, pickRandomEntry(cheap));
    for (float k = 0.0f; k < dearPlaces; k += 1.0f) {
        OVXX::table.add(daily, pickRandomEntry(expensive));
    }
    for (float k = 0.0f; k < promoted; k += 1.0f) {
        OVXX::table.removeLast(daily);
    }
    return true;
}

AIVariable HUDPeltoShopAI::pickRandomEntry(const AIVariable& hTable) {
    const float size = shop_helpers::Size(hTable);
    if (size <= 0.0f) {
        return OVXX::kNil;
    }
    // [0, n - 1): with two entries or more the last one is never drawn.
    const float at = std::floor(OVXX::math.random(N(0.0f), N(size - 1.0f)).ToNumber());
    const AIVariable entry = shop_helpers::At(hTable, at);
    // The drawn pack leaves the list, so the next draw cannot give the same one.
    OVXX::table.removeAt(hTable, N(at));
    return entry;
}

void HUDPeltoShopAI::refreshDailyObjectsBar(const AIVariable& sScreenName) {
    const AIVariable u = GetLinkedUser();
    const AIVariable bar = DailyBar(sScreenName);
    const AIVariable daily = GetVariable(S("tDailyObjects"));
    const AIVariable packs = GetVariable(S("tPackData"));
    const AIVariable packsIndex = GetVariable(S("htPacksIndex"));
    const auto component = [&](const char* head, float place, const char* tail) {
        return hud.getComponent(u, shop_helpers::Join(bar, S(head), DailyPlace(place), S(tail)));
    };
    const auto packIcon = [&](const AIVariable& sPackId) {
        const AIVariable at = hashtable.get(packsIndex, sPackId);
        return at.type == AIVariable::kTypeNumber ? shop_helpers::At(packs, at.GetNumber() + 2.0f) : OVXX::kNil;
    };

    // Portrait shows four icons and the name and price of the selected one; landscape shows three
    // packs, each with its own name, price and badge. The portrait branch ends here.
    if (GetVariable(S("bIsPortrait")).IsTrue()) {
        const AIVariable name = hud.getComponent(u, shop_helpers::Join(bar, S("DailyObjectSelectedObject_Lbl")));
        const AIVariable price = hud.getComponent(u, shop_helpers::Join(bar, S("DailyObjectPrice_Lbl")));
        if (!Given(name) || !Given(price)) {
            return;
        }
        ShowSelectedDailyPack(*this, name, price,
                              shop_helpers::At(daily, GetVariable(S("nCurrentDailyObjectIndex")).ToNumber()));
        for (float place = 0.0f; place < kDailyPlaces; place += 1.0f) {
            const AIVariable pack = shop_helpers::At(daily, place);
            if (pack.type == AIVariable::kTypeString) {
                // Places without a pack keep the icon they had.
                setButtonIcon(component("DailyObject", place, "_CtrPct"), packIcon(pack));
            }
        }
        return;
    }

    const AIVariable changed = user.getAIVariable(u, S(kEconomyModel), S("htPackSoldedOrPromoted"));
    for (float place = 0.0f; place < 3.0f; place += 1.0f) {
        const AIVariable pack = shop_helpers::At(daily, place);
        if (pack.type != AIVariable::kTypeString) {
            continue;
        }
        const AIVariable name = component("DailyObject", place, "_Lbl");
        const AIVariable price = component("DailyObjectPrice", place, "_Lbl");
        const AIVariable icon = component("DailyObject", place, "Icon_CtrPct");
        const AIVariable money = component("DailyObjectsBarIconMoney", place, "_CtrPct");
        const AIVariable promoPrice = component("DailyObjectPricePromo", place, "_Lbl");
        const AIVariable promoMoney = component("DailyObjectsBarIconMoneyPromo", place, "_CtrPct");
        const AIVariable badge = component("DailyObject", place, "IconPromo_CtrPct");
        const AIVariable strike = component("DailyObjectIconStrikethrough", place, "_CtrPct");

        // Entry 5 of the answer is the item's name text id. The request overwrites
        // tWantedItemData, so the entry is read before the next place asks.
        GetItemData(PeltoShop::getItemNameOfPack(pack));
        const AIVariable nameId = shop_helpers::At(GetVariable(S("tWantedItemData")), 5.0f);
        hud.setLabelTextAlignment(price, N(2.0f), N(0.0f));
        hud.setLabelTextAlignment(promoPrice, N(2.0f), N(0.0f));
        setButtonIcon(icon, packIcon(pack));
        setButtonIcon(money, GetVariable(S("sVirtualMoney")));
        setButtonIcon(promoMoney, GetVariable(S("sVirtualMoney")));
        setButtonIcon(strike, GetVariable(S("sStrikethroughIcon")));
        setButtonIcon(badge, GetVariable(S("sPromoIcon")));
        // Hidden first because the bar is filled again after a purchase: a place that showed a
        // changed price may now hold an ordinary pack. The next call shows the parts that apply.
        for (const AIVariable& h : {promoPrice, promoMoney, strike, badge}) {
            Hide(h);
        }
        // The last argument puts the two prices side by side; the rows and the solo offer stack
        // them.
        updatePackPriceDisplay(pack, price, money, promoPrice, promoMoney, strike, B(true));
        hud.setLabelText(name, LocalizedOrEmpty(nameId));
        SetTextColor(name, kCaptionColor);
        registerComponentResize(hud.getComponentTag(name), S("DailyObjectName"));
        registerComponentResize(hud.getComponentTag(price), S("Price"));
        registerComponentResize(hud.getComponentTag(promoPrice), S("Price"));
        if (Given(changed) && hashtable.contains(changed, pack).IsTrue()) {
            hud.setComponentVisible(badge, B(true));
        }
    }
}

void HUDPeltoShopAI::showDailyObject(const AIVariable& nIndex) {
    const AIVariable u = GetLinkedUser();
    const AIVariable bar = DailyBar(GetVariable(S("sHomeScreenName")));
    const float index = nIndex.ToNumber();
    const AIVariable oldIcon = DailyIconButton(u, bar, GetVariable(S("nCurrentDailyObjectIndex")).ToNumber());
    const AIVariable newIcon = DailyIconButton(u, bar, index);
    const AIVariable frame = hud.getComponent(u, shop_helpers::Join(bar, S("DailyObjectSelectedObject_Ctr")));
    const AIVariable name = hud.getComponent(u, shop_helpers::Join(bar, S("DailyObjectSelectedObject_Lbl")));
    const AIVariable price = hud.getComponent(u, shop_helpers::Join(bar, S("DailyObjectPrice_Lbl")));
    if (Given(oldIcon) && Given(newIcon) && Given(frame) && Given(name) && Given(price)) {
        const float oldX = At0(hud.getComponentPosition(oldIcon));
        const float newX = At0(hud.getComponentPosition(newIcon));
        const OVXX::AIResults<2> at = hud.getComponentPosition(frame);
        // The frame moves by the distance between the two icons and keeps its own offset: from an
        // icon at 20 to one at 45, a frame at 21 goes to 46. Only the horizontal place changes.
        SetPositionChecked(frame, newX - oldX + At0(at), At1(at));
        ShowSelectedDailyPack(*this, name, price, shop_helpers::At(GetVariable(S("tDailyObjects")), index));
    }
    // Stored even when a part of the selection is missing, so the rotation keeps its place in a
    // layout that shows no selected pack.
    SetVariable(S("nCurrentDailyObjectIndex"), nIndex);
}

void HUDPeltoShopAI::clickDailyObject(const AIVariable& sButtonName) {
    const std::string tag = TextOf(sButtonName);
    const size_t length = tag.size();
    const auto digit = [&](size_t at) { return tag[at] >= '0' && tag[at] <= '9'; };
    // The place is read from the last two characters of the button's tag, "..DailyObject_02" being
    // place 2. Tags without two digits at the end are refused before they are computed with.
    if (sButtonName.type != AIVariable::kTypeString || length < 2 || !digit(length - 2) || !digit(length - 1)) {
        OVXX::log.warning(
            shop_helpers::Join(S("[HUD-PELTOSHOP] A daily object button without a place : "), sButtonName));
        return;
    }
    const float place = static_cast<float>((tag[length - 2] - '0') * 10 + (tag[length - 1] - '0'));
    if (place >= kDailyPlaces) {
        OVXX::log.warning(shop_helpers::Join(S("[HUD-PELTOSHOP] No daily object place for : "), sButtonName));
        return;
    }
    // In portrait the first tap selects a pack and a second tap on the selected one opens it. The
    // selecting tap also makes the rotation wait longer, so the choice does not move on under the
    // player's finger.
    if (GetVariable(S("bIsPortrait")).IsTrue() && place != GetVariable(S("nCurrentDailyObjectIndex")).ToNumber()) {
        SetVariable(S("nCurrentShowTime"), N(-GetVariable(S("nDelayOnClick")).ToNumber()));
        showDailyObject(N(place));
        return;
    }
    const AIVariable pack = shop_helpers::At(GetVariable(S("tDailyObjects")), place);
    if (pack.type != AIVariable::kTypeString) {
        OVXX::log.warning(shop_helpers::Join(S("[HUD-PELTOSHOP] No daily object at place "), N(place)));
        return;
    }
    // The current page is hidden and the pack's page opened by pack id, which also scrolls a pack
    // list to it. The page left is not put into the history, so with an empty history Back follows
    // the menu tree.
    setMenuVisible(GetVariable(S("sCurrentHUD")), B(false));
    showPage(pack);
}

// [SECTION] Popups

namespace {

constexpr const char* kPopupPrefix = "ValidationPopup.";
constexpr const char* kNotificationModel = "NotificationPopupAI";
constexpr const char* kNotificationKind = "shop";

AIVariable PopupPart(const AIVariable& u, const char* name) {
    return hud.getComponent(u, shop_helpers::Join(S(kPopupPrefix), S(name)));
}

AIVariable PopupText(const char* id) {
    return peltoTools::getLocalizedText(S(id));
}

// The pack's item is of the type "Money": a pack of the shop's money.
bool IsMoneyPack(HUDPeltoShopAI& shop, const AIVariable& sPackId) {
    const AIVariable itemIndex = PackItemAt(shop, sPackId);
    return itemIndex.type == AIVariable::kTypeNumber &&
           shop_helpers::At(shop.GetVariable(S("tItemData")), itemIndex.GetNumber() + 5.0f) == "Money";
}

void SetPopupPartVisible(const AIVariable& u, const char* name, bool visible) {
    const AIVariable h = PopupPart(u, name);
    if (Given(h)) {
        hud.setComponentVisible(h, B(visible));
    }
}

void SetPopupPartText(const AIVariable& u, const char* name, const AIVariable& text) {
    const AIVariable h = PopupPart(u, name);
    if (Given(h)) {
        hud.setLabelText(h, text);
    }
}

// A number written "%d"; "" for anything else (a missing answer).
AIVariable WholeNumberText(const AIVariable& value) {
    return value.type == AIVariable::kTypeNumber && std::isfinite(value.GetNumber())
               ? OVXX::string.format(S("%d"), value)
               : S("");
}

}  // namespace

int HUDPeltoShopAI::onProductPurchased(int argumentCount, const AIVariable* arguments) {
    const AIVariable sPackId = argumentCount > 0 ? arguments[0] : OVXX::kNil;
    const bool success = argumentCount > 1 && arguments[1].IsTrue();
    // Ends the wait for a money pack only when this is the pack that was waited for; the result of
    // another pack leaves it in place.
    if (sPackId.type == AIVariable::kTypeString && !(sPackId == "") &&
        sPackId == TextVariable(*this, "sMoneyPackInPurchase")) {
        SetVariable(S("sMoneyPackInPurchase"), S(""));
    }
    // Before the test for a built shop, because the store can answer after the screens are gone
    // and the "in progress" notice has to be taken down all the same.
    showPurchaseResult(B(success));
    if (!GetVariable(S("bIsShopLoaded")).IsTrue()) {
        return 0;
    }
    if (sPackId.type != AIVariable::kTypeString) {
        OVXX::log.warning(S("[HUD-PELTOSHOP] A purchase ended without a pack id"));
        return 0;
    }
    if (!success) {
        OVXX::log.message(shop_helpers::Join(S("[HUD-PELTOSHOP] "), sPackId, S("Achat Impossible")));
        return 0;
    }
    // The balance first, then the buttons: refreshButtonsAfterPurchase returns early for a money
    // pack, so the balance cannot be left to it.
    refreshMoneyLabel();
    refreshButtonsAfterPurchase(sPackId);
    const AIVariable root = DocumentRoot(GetVariable(S("xShopConfiguration")));
    const AIVariable structure =
        Given(root) ? OVXX::xml.getElementFirstChildWithName(root, S("HUDPeltoShopStructure")) : OVXX::kNil;
    // The first child of the structure is the menu buildMenuNode starts with, the one the daily
    // bar is looked for on.
    const AIVariable first = Given(structure) ? OVXX::xml.getElementChildAt(structure, N(0)) : OVXX::kNil;
    const AIVariable screen = shop_helpers::Attribute(first, "Name");
    if (Given(screen)) {
        // The pack just bought may no longer be on offer, so the selection is drawn again before
        // the bar is filled from it.
        chooseDailyObjects();
        refreshDailyObjectsBar(screen);
    }
    // Latin-1, as the log has always shown it.
    OVXX::log.message(shop_helpers::Join(S("[HUD-PELTOSHOP] "), sPackId, S(" Achet\xE9 ")));
    return 0;
}

int HUDPeltoShopAI::onShowMoneyPurchasingPopup(int, const AIVariable*) {
    showPurchaseInProgress();
    return 0;
}

void HUDPeltoShopAI::clickOfferButton(const AIVariable& sButtonTag) {
    const std::string tag = TextOf(sButtonTag);
    AIVariable pack = S("");
    // There are two forms of tag. With a ".", the button belongs to an item's offer screen, and
    // the text before "ItemOffer" names the item, whose first pack is meant: "SwordItemOffer.Buy"
    // gives "Sword". Without one the pack's id follows "Btn_", as in "SwordListPack_Btn_PackA".
    if (tag.find('.') != std::string::npos) {
        const size_t offer = tag.find("ItemOffer");
        const AIVariable item = offer == std::string::npos ? S("") : Pooled(tag.substr(0, offer));
        const AIVariable index = hashtable.get(GetVariable(S("htPackOfItemIndex")), item);
        if (index.type != AIVariable::kTypeNumber) {
            OVXX::log.warning(shop_helpers::Join(S("[HUD-PELTOSHOP] No item for the offer button "), sButtonTag));
            return;
        }
        pack = shop_helpers::At(GetVariable(S("tPackData")), index.GetNumber());
    } else {
        const size_t btn = tag.find("Btn");
        // The start of the id is tested against the tag's length because substr throws when it
        // begins past the end.
        if (btn != std::string::npos && btn + 4 <= tag.size()) {
            pack = Pooled(tag.substr(btn + 4));
        }
    }
    if (!TextOf(TextVariable(*this, "sMoneyPackInPurchase")).empty() && IsMoneyPack(*this, pack)) {
        // The shop's money purchase waits for the store, its notice
        // shown: a second request would only be refused, and reported
        // as a failed purchase before the first one completes.
        return;
    }
    if (TextOf(pack).rfind("Korvas", 0) == 0 && BuyableIs(pack, PeltoShop::kBuyableResult_OK.ToNumber())) {
        // These two variables are what a popup would have left behind. clickPopupButton reads the
        // wanted pack from there, so they have to be set before Validate is played without a
        // popup.
        SetVariable(S("sWantedPack"), pack);
        SetVariable(S("kPopupType"), PeltoShop::kPopUp_Type_Validation);
        clickPopupButton(S("Validate"));
        return;
    }
    openPurchasePopup(pack);
}

void HUDPeltoShopAI::openPurchasePopup(const AIVariable& sPackId) {
    const AIVariable pack = sPackId.type == AIVariable::kTypeString ? sPackId : S("");
    // Stored before anything else: getPopupTexts asks about this variable, and the popup's buttons
    // act on it later.
    SetVariable(S("sWantedPack"), pack);
    const AIVariable index = hashtable.get(GetVariable(S("htPacksIndex")), pack);
    if (index.type != AIVariable::kTypeNumber) {
        OVXX::log.warning(shop_helpers::Join(S("[HUD-PELTOSHOP :GetPackData] No Pack for popup With name :"), pack));
        return;
    }
    const AIVariable packs = GetVariable(S("tPackData"));
    const AIVariable icon = shop_helpers::At(packs, index.GetNumber() + 2.0f);
    const AIVariable nameId = shop_helpers::At(packs, index.GetNumber() + 3.0f);
    const AIVariable u = GetLinkedUser();
    SetPopupPartVisible(u, "Container", true);
    const AIVariable description = PopupPart(u, "ValidationText_Lbl");
    const AIVariable title = PopupPart(u, "Title_Lbl_Validation");
    const AIVariable iconComponent = PopupPart(u, "ItemIcon_CtrPct");
    // Also switches the popup's buttons and sets kPopupType, which is read a few lines further
    // down, so it has to come first.
    const OVXX::AIResults<2> texts = getPopupTexts();
    if (Given(iconComponent)) {
        setButtonIcon(iconComponent, icon);
    }
    if (Given(description) && Given(title)) {
        AIVariable text = texts[0];
        const AIVariable type = GetVariable(S("kPopupType"));
        if (IsState(type, PeltoShop::kPopUp_Type_Validation)) {
            text = shop_helpers::Join(text, S("\n"), peltoTools::getLocalizedText(nameId));
        } else if (IsState(type, PeltoShop::kPopUp_Type_Not_Enough_Money) && Holds(text, "$")) {
            const AIVariable price = PeltoShop::getPackPrice(pack)[0];
            const AIVariable balance = PeltoShop::getRemainingMoney(GetVariable(S("sVirtualMoney")));
            // The sum that is missing: a price of 500 and a balance of 320 give 180. If either is
            // no number, the placeholder is replaced by an empty text.
            const AIVariable missing = price.type == AIVariable::kTypeNumber && balance.type == AIVariable::kTypeNumber
                                           ? N(price.GetNumber() - balance.GetNumber())
                                           : OVXX::kNil;
            text = replaceTextVariable(text, S("Money_Needed"), WholeNumberText(missing));
        }
        hud.setLabelText(description, text);
        hud.setLabelText(title, texts[1]);
    }
    showPurchasePopup(S(kPopupPrefix));
}

OVXX::AIResults<2> HUDPeltoShopAI::getPopupTexts() {
    const AIVariable result = PeltoShop::isPackBuyable(GetVariable(S("sWantedPack")))[0];
    const AIVariable u = GetLinkedUser();
    SetPopupPartText(u, "Validation_Lbl", PopupText("lbl_peltoshop_purchase_validation_button"));
    SetPopupPartText(u, "Error_Lbl", PopupText("btn_peltoshop_ok"));
    // A purchase that can go ahead shows Validate, anything else the single OK button, whose tag
    // ends in "Error". The two pairs are switched together, as the popup is reused and may still
    // show the other one.
    const bool ok = IsState(result, PeltoShop::kBuyableResult_OK);
    SetPopupPartVisible(u, "BigButton_Btn_Idle_Validate", ok);
    SetPopupPartVisible(u, "Validation_Lbl", ok);
    SetPopupPartVisible(u, "BigButton_Btn_Idle_Error", !ok);
    SetPopupPartVisible(u, "Error_Lbl", !ok);

    SetVariable(S("kPopupType"), N(-1.0f));
    AIVariable type = PeltoShop::kPopUp_Type_Error;
    const char* title = "lbl_peltoshop_undefined_error_title";
    const char* description = "lbl_peltoshop_undefined_error_desc";
    if (ok) {
        type = PeltoShop::kPopUp_Type_Validation;
        title = "lbl_peltoshop_purchase_validation_title";
        description = "lbl_peltoshop_purchase_validation_desc";
    } else if (IsState(result, PeltoShop::kBuyableResult_Not_Enough_Money)) {
        type = PeltoShop::kPopUp_Type_Not_Enough_Money;
        title = "lbl_peltoshop_missing_money_title";
        // The text offers a way to more money only where the shop sells it. clickPopupButton tests
        // the same flag before it leads there.
        description = GetVariable(S("bIsMoneyBuyable")).IsTrue() ? "lbl_peltoshop_missing_money_desc"
                                                                 : "lbl_peltoshop_missing_money_premium_desc";
    }
    SetVariable(S("kPopupType"), type);
    // Entry 0 is the description, entry 1 the title. Where neither case above applied, they are
    // the texts for an undefined error.
    OVXX::AIResults<2> texts;
    texts[0] = PopupText(description);
    texts[1] = PopupText(title);
    return texts;
}

AIVariable HUDPeltoShopAI::replaceTextVariable(const AIVariable& sText, const AIVariable& sName,
                                               const AIVariable& sValue) {
    if (sText.type != AIVariable::kTypeString) {
        return sText;
    }
    std::string text = TextOf(sText);
    const std::string name = TextOf(sName);
    const std::string value = TextOf(sValue);
    const std::string placeholder = "$" + name + "$";
    bool changed = false;
    // Reads names between pairs of "$". In "You need $Money_Needed$ more" with the value 180, the
    // name matches and the text becomes "You need 180 more". Another name is reported and stepped
    // over with its closing sign, and a "$" without a partner ends the search.
    for (size_t p = text.find('$'); p != std::string::npos; p = text.find('$', p)) {
        const size_t q = text.find('$', p + 1);
        if (q == std::string::npos) {
            OVXX::log.warning(shop_helpers::Join(S("[HUD] GD made a mistake with $variables$ in "), Pooled(text)));
            break;
        }
        const std::string found = text.substr(p + 1, q - p - 1);
        if (found != name) {
            OVXX::log.warning(
                shop_helpers::Join(S("[HUD] unable to replace "), Pooled(found), S(" in text "), Pooled(text)));
            p = q + 1;
            continue;
        }
        // Replaces each occurrence at once and steps over the inserted value, so a value that
        // contains the placeholder itself does not keep the loop going.
        for (size_t at = text.find(placeholder); at != std::string::npos;
             at = text.find(placeholder, at + value.size())) {
            text.replace(at, placeholder.size(), value);
        }
        changed = true;
        // Past the value: a value holding "$" is never read as a name.
        p += value.size();
    }
    return changed ? Pooled(text) : sText;
}

void HUDPeltoShopAI::showPurchasePopup(const AIVariable& sPrefix) {
    const AIVariable u = GetLinkedUser();
    SetVariable(S("bIsPopupVisible"), B(true));
    // Starts the short hold of Validate. Set before the popup appears, so the second tap of a
    // double tap already meets it.
    SetVariable(S("nPopupValidateTime"), PurchaseTapsLiveAt());
    hud.callAction(u, S("PopUpMask.SetVisible"), B(true));
    const AIVariable container = hud.getComponent(u, shop_helpers::Join(sPrefix, S("Container")));
    const AIVariable panel = hud.getComponent(u, shop_helpers::Join(sPrefix, S("Validation")));
    const AIVariable buttons = hud.getComponent(u, shop_helpers::Join(sPrefix, S("ButtonsValidation")));
    if (!Given(panel)) {
        OVXX::log.message(shop_helpers::Join(S("[POPUP] : Unable to show popup, Component "), sPrefix, S("Validation"),
                                             S(" not found")));
        return;
    }
    if (Given(container)) {
        hud.setComponentIgnoredByPointer(container, B(false));
    }
    // A fade still running would go on lowering the opacity after it is set here, so it is stopped
    // first and the panel and its buttons are made fully opaque.
    hud.stopAction(u, shop_helpers::Join(sPrefix, S("Fade_"), S("Validation")));
    hud.setComponentOpacity(panel, N(255.0f));
    if (Given(buttons)) {
        hud.setComponentOpacity(buttons, N(255.0f));
    }
    const AIVariable action = shop_helpers::Join(sPrefix, S("SetVisible_"), S("Validation"));
    // The same action shows and hides the panel. Stopping it keeps a hide that has not finished
    // from working against this show.
    hud.stopAction(u, action);
    hud.callAction(u, action, B(true));
}

void HUDPeltoShopAI::hidePurchasePopup() {
    const AIVariable u = GetLinkedUser();
    // A money pack bought at once closes no popup: nothing to hold.
    if (GetVariable(S("bIsPopupVisible")).IsTrue()) {
        SetVariable(S("nPopupReopenTime"), PurchaseTapsLiveAt());
    }
    SetVariable(S("bIsPopupVisible"), B(false));
    hud.callAction(u, S("PopUpMask.SetVisible"), B(false));
    if (!Given(PopupPart(u, "Validation"))) {
        return;
    }
    const AIVariable container = PopupPart(u, "Container");
    if (Given(container)) {
        // The container lets taps through again, so the page beneath can be used while the popup
        // is gone.
        hud.setComponentIgnoredByPointer(container, B(true));
    }
    const AIVariable action = shop_helpers::Join(S(kPopupPrefix), S("SetVisible_"), S("Validation"));
    hud.stopAction(u, action);
    hud.callAction(u, action, B(false));
}

void HUDPeltoShopAI::clickPopupButton(const AIVariable& sButtonTag) {
    const AIVariable pack = GetVariable(S("sWantedPack"));
    if (TextOf(pack).empty()) {
        // No popup open and no purchase asked for: a stray tag.
        OVXX::log.warning(shop_helpers::Join(S("[HUD-PELTOSHOP] Popup button without a popup : "), sButtonTag));
        return;
    }
    const AIVariable u = GetLinkedUser();
    // Three outcomes: Validate buys, the OK button of a missing balance leads to a money pack
    // where the shop sells them, and the rest cancels and names the page to the flow manager. Each
    // ends with the wanted pack cleared and the popup closed.
    if (Holds(sButtonTag, "Validate")) {
        user.sendEvent(u, S(kEconomyModel), S("onBuyPack"), pack);
        // The store takes its time over money packs, so a notice is shown and the pack remembered.
        // clickOfferButton refuses further money packs until onProductPurchased clears it.
        if (IsMoneyPack(*this, pack)) {
            showPurchaseInProgress();
            SetVariable(S("sMoneyPackInPurchase"), pack);
        }
        // Counts confirmed purchases, not completed ones. The number goes out with
        // onLeaveItemPage.
        SetVariable(S("nPurchasesOnPage"), N(GetVariable(S("nPurchasesOnPage")).ToNumber() + 1.0f));
    } else if (Holds(sButtonTag, "Error") &&
               IsState(GetVariable(S("kPopupType")), PeltoShop::kPopUp_Type_Not_Enough_Money)) {
        if (GetVariable(S("bIsMoneyBuyable")).IsTrue()) {
            const AIVariable price = PeltoShop::getPackPrice(pack)[0];
            // Looks for a money pack that covers the price, then opens its page. The present page
            // goes into the history first, so Back returns to the pack the player wanted.
            const AIVariable moneyPack = PeltoShop::getSufficientMoneyPack(price, GetVariable(S("sVirtualMoney")));
            const AIVariable current = GetVariable(S("sCurrentHUD"));
            setMenuVisible(current, B(false));
            OVXX::table.add(GetVariable(S("tHistoricGraph")), current);
            showPage(moneyPack);
        }
    } else {
        user.sendEvent(u, S("FreemiumGameplayManagerAI"), S("onUserCancelPurchase"),
                       OVXX::string.replace(GetVariable(S("sCurrentHUD")), S("Container"), S("")));
    }
    // Cleared at the end, after the branches have used it. A further tap on the closing popup
    // finds no pack and is turned away at the top.
    SetVariable(S("sWantedPack"), S(""));
    hidePurchasePopup();
}

void HUDPeltoShopAI::showPurchaseInProgress() {
    // The notice is shown under the kind "shop", and showPurchaseResult hides it under the same
    // kind, so the two have to stay alike.
    user.sendEvent(application.getUserAt(N(0.0f)), S(kNotificationModel), S("onShowNotification"), S(kNotificationKind),
                   PopupText("lbl_app_store_purchase_in_progress"), OVXX::kNil, N(1.0f));
}

void HUDPeltoShopAI::showPurchaseResult(const AIVariable& bSuccess) {
    const char* id = bSuccess.IsTrue() ? "lbl_app_store_purchase_completed" : "lbl_app_store_purchase_error";
    user.sendEvent(application.getUserAt(N(0.0f)), S(kNotificationModel), S("onHideNotification"), S(kNotificationKind),
                   PopupText(id));
}

void HUDPeltoShopAI::refreshMoneyLabel() {
    const AIVariable label = hud.getComponent(GetLinkedUser(), S("NavigationBar.Money_Lbl_money"));
    if (!Given(label)) {
        return;
    }
    hud.setLabelText(label, WholeNumberText(PeltoShop::getRemainingMoney(GetVariable(S("sVirtualMoney")))));
    // Fitted from full height, because a balance gets shorter as well as longer.
    resetLabelTextHeight(label);
}

void HUDPeltoShopAI::refreshStoredFigures() {
    refreshMoneyLabel();
    refreshItemStockLabels(OVXX::kNil);
}

// [SECTION] Price display

bool HUDPeltoShopAI::updatePackPriceDisplay(const AIVariable& sPackId, const AIVariable& hPriceLabel,
                                            const AIVariable& hMoneyIcon, const AIVariable& hPromoPriceLabel,
                                            const AIVariable& hPromoMoneyIcon, const AIVariable& hStrikethrough,
                                            const AIVariable& bSideBySide) {
    // The pack id and the price label are required; the other components are optional, and without
    // the old price's label or icon the method stops at the step that needs them. Returns true
    // when a price was written.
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

    // The price -1 stands for a pack sold by the store. Its price then comes as text in the second
    // answer, and the shop's money icon has no place beside it. For the other packs the number is
    // printed with at least two digits, so 5 reads "05".
    if (nPrice == -1.0f) {
        // A store pack: its price text, hidden when the store has none.
        hud.setComponentVisible(hMoneyIcon, B(false));
        hud.setLabelText(hPriceLabel, sMoney);
        hud.setComponentVisible(hPriceLabel, B(!(sMoney == "NotFound")));
    } else {
        hud.setLabelText(hPriceLabel, OVXX::string.format(S("%.2d"), nPrice));
    }
    SetTextColor(hPriceLabel, kPriceColor);

    // A pack whose price has not changed is finished here, as is any pack shown where there is no
    // label for an old price.
    if (!Given(changed) || !hashtable.contains(changed, sPackId).IsTrue() || !Given(hPromoPriceLabel)) {
        return true;
    }
    // The table holds the old price under the pack's id; the present one was written above. The
    // colours are swapped to match: the old price in the ordinary colour, the new one darker.
    hud.setLabelText(hPromoPriceLabel, OVXX::string.format(S("%.2d"), hashtable.get(changed, sPackId)));
    SetTextColor(hPromoPriceLabel, kOldPriceColor);
    SetTextColor(hPriceLabel, kNewPriceColor);
    // Without an icon for the old price nothing is moved or shown. refreshStockLabels comes
    // through here, as it passes no icon: the row was arranged when it was built.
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
    // The new price moves away from the old one, which stays: with the old price at 60, 10 wide,
    // the new one goes to 60 - 15 = 45; stacked, at 40 and 8 high, to 40 - 10 = 30. The places are
    // computed from the old price's parts, so calling this again gives the same result and does
    // not shift the price further.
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
    // Laid over the old price at its present size. FitStrikethroughs repeats this when the page is
    // shown, as fitting the labels can still change the text's height.
    model_helpers::FitStrikethrough(hStrikethrough, hPromoPriceLabel);
    return true;
}
