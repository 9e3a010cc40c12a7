// FreemiumGameplayManagerAI: the economy manager.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] Faith handlers
// [SECTION] Faith settings
// [SECTION] Faith formula and credit
// [SECTION] Unlock-all offers
// [SECTION] Purchase requests and the shop
// [SECTION] Purchase results
// [SECTION] Recommended pack
// [SECTION] Economy start, gifts and saving

#include "shop/FreemiumGameplayManagerAI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using freemium::Attribute;
using freemium::ChildNamed;
using freemium::Join;
using freemium::NumberOr0;
using shop_helpers::At;
using shop_helpers::Size;
using model_helpers::Arg;
using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::hashtable;
using OVXX::hud;
using OVXX::N;
using OVXX::S;
using OVXX::string;
using OVXX::table;
using OVXX::user;
using OVXX::xml;

// Turns mission time and score into Faith credited as Korvas, sells packs and unlock-all offers,
// and reports finished purchases and gifts. Purchase requests store the wanted pack and the caller
// in model variables before a popup opens. The popup's click comes back through onClickedButton,
// which reads them to buy, open the shop or answer the caller. Results from InAppManagerAI then
// update the offer records, the bars and the statistics. The economy XML must be loaded before
// Faith is computed or a bar is priced. State lives in model variables, not C++ members, and this
// assertion guards that.
static_assert(sizeof(FreemiumGameplayManagerAI) == sizeof(OVXX::AIModel));

// [SECTION] Tables

const OVXX::StateDescriptor* FreemiumGameplayManagerAI::GetStates() {
    // The model has no states: the row with the empty name ends the table at once, so work starts
    // from handlers alone.
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

// Maps the event names to the methods. Other code reaches the model by these texts: openShop
// passes "onFinishLoading", and onInit registers "onSaveHasBeenInit", "onProductPurchased" and
// "onBasketPurchased". A row that is renamed must be renamed there too, and the compiler does not
// check it.
const OVXX::HandlerDescriptor* FreemiumGameplayManagerAI::GetHandlers() {
    using M = FreemiumGameplayManagerAI;
    // The row with the empty name and the null pointer ends the table, so new handlers go before
    // it.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<M, &M::onInit>},
        {"onReset", &OVXX::Thunk<M, &M::onReset>},
        {"onStart", &OVXX::Thunk<M, &M::onStart>},
        {"onEndSave", &OVXX::Thunk<M, &M::onEndSave>},
        {"onReceiveGift", &OVXX::Thunk<M, &M::onReceiveGift>},
        {"onClickedButton", &OVXX::Thunk<M, &M::onClickedButton>},
        {"onFinishLoading", &OVXX::Thunk<M, &M::onFinishLoading>},
        {"onLeaveItemPage", &OVXX::Thunk<M, &M::onLeaveItemPage>},
        {"onOpenPeltoShop", &OVXX::Thunk<M, &M::onOpenPeltoShop>},
        {"onWantToUseItem", &OVXX::Thunk<M, &M::onWantToUseItem>},
        {"onClosePeltoShop", &OVXX::Thunk<M, &M::onClosePeltoShop>},
        {"onBasketPurchased", &OVXX::Thunk<M, &M::onBasketPurchased>},
        {"onLoadFaithConfig", &OVXX::Thunk<M, &M::onLoadFaithConfig>},
        {"onSaveHasBeenInit", &OVXX::Thunk<M, &M::onSaveHasBeenInit>},
        {"onSetTimeModifier", &OVXX::Thunk<M, &M::onSetTimeModifier>},
        {"onProductPurchased", &OVXX::Thunk<M, &M::onProductPurchased>},
        {"onReceiveDailyGift", &OVXX::Thunk<M, &M::onReceiveDailyGift>},
        {"onSetScoreModifier", &OVXX::Thunk<M, &M::onSetScoreModifier>},
        {"onSetTotalModifier", &OVXX::Thunk<M, &M::onSetTotalModifier>},
        {"onComputeFaithEarned", &OVXX::Thunk<M, &M::onComputeFaithEarned>},
        {"onDisplayFaithEarned", &OVXX::Thunk<M, &M::onDisplayFaithEarned>},
        {"onGetRecommandedPack", &OVXX::Thunk<M, &M::onGetRecommandedPack>},
        {"onUserCancelPurchase", &OVXX::Thunk<M, &M::onUserCancelPurchase>},
        {"onWantToPurchasePack", &OVXX::Thunk<M, &M::onWantToPurchasePack>},
        {"onRefreshUnlockAllBar", &OVXX::Thunk<M, &M::onRefreshUnlockAllBar>},
        {"onWantToPurchaseInShop", &OVXX::Thunk<M, &M::onWantToPurchaseInShop>},
        {"onWantToPurchaseAllMenu", &OVXX::Thunk<M, &M::onWantToPurchaseAllMenu>},
        {"onComputeRecommandedPack", &OVXX::Thunk<M, &M::onComputeRecommandedPack>},
        {"onLoadMenuUnlockBarConfig", &OVXX::Thunk<M, &M::onLoadMenuUnlockBarConfig>},
        {"onInitUnlockAllBarForAllMenus", &OVXX::Thunk<M, &M::onInitUnlockAllBarForAllMenus>},
        {"onWantToUseItemInternalPurchaseCallback", &OVXX::Thunk<M, &M::onWantToUseItemInternalPurchaseCallback>},
        {"", nullptr}};
    return kHandlers;
}

// Declares the variables that Var and Set address by name, with their kinds. The names are plain
// texts, so a misspelt one in a call still compiles. The tables and hashtables are used as
// handles: methods fetch one with Var and change it in place, with no Set afterwards.
const OVXX::VariableDescriptor* FreemiumGameplayManagerAI::GetVariables() {
    using namespace model_helpers;
    // tPackOfTheWeek is declared and never used.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nTimeFaith", kNumber},
                                                              {"bIsShopOpen", kBoolean},
                                                              {"nBonusFaith", kNumber},
                                                              {"nScoreFaith", kNumber},
                                                              {"nTimeFactor", kNumber},
                                                              {"sWantedPack", kString},
                                                              {"tCallerMenu", kTable},
                                                              {"nFaithEarned", kNumber},
                                                              {"nScoreFactor", kNumber},
                                                              {"nMissionBonus", kNumber},
                                                              {"nTimeModifier", kNumber},
                                                              {"nScoreModifier", kNumber},
                                                              {"nTotalModifier", kNumber},
                                                              {"tPackOfTheWeek", kTable},
                                                              {"htUnlockAllMenu", kHashtable},
                                                              {"nScoreSqrtFactor", kNumber},
                                                              {"nScoreSqrtOffset", kNumber},
                                                              {"sRecommandedPack", kString},
                                                              {"sCurrentBasketName", kString},
                                                              {"tUnlockAllMenuData", kTable},
                                                              {"tUnlockAllPackData", kTable},
                                                              {"tRecommandedPackSet", kTable},
                                                              {"htUnlockAllPackIndex", kHashtable},
                                                              {"xFreemiumGameplayXml", kXml},
                                                              {"bIsFollowingSuggestion", kBoolean},
                                                              {"nNbUsedItemSaveAttempt", kNumber},
                                                              {"tCallBackForSkipScroll", kTable},
                                                              {"nTimeFaithWithoutModifier", kNumber},
                                                              {"nScoreFaithWithoutModifier", kNumber},
                                                              {"nFaithEarnedWithoutModifier", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(FreemiumGameplayManagerAI)

// [SECTION] Helpers

AIVariable findFreemiumItemsXmlName() {
    // The session's "Version" dictionary names the economy XML. Without an entry there, the error
    // is logged and the default name is used, so both loaders still have a resource to try.
    const AIVariable name =
        peltoSave::getSessionString(peltoSave::getSessionDictionary(S("Version")), S("sFreemiumGameplayItemsXMLName"));
    if (!name.IsTrue()) {
        OVXX::log.error(S("FreemiumGameplayItems XML name is not present in the version XML!"));
        return S("FreemiumGameplayItems");
    }
    return name;
}

namespace freemium {

// Accepts a nil element or a name that is not text and answers nil, so lookups can be chained
// without a check at each step. In loadFaithConfig a missing BonusArray attribute gives a nil
// array, then a nil mission entry, and the bonus stays 0.
AIVariable ChildNamed(const AIVariable& element, const AIVariable& name) {
    if (element.type == AIVariable::kTypeNil || name.type != AIVariable::kTypeString) {
        return OVXX::kNil;
    }
    return xml.getElementFirstChildWithName(element, name);
}


// Nil, text that is no number, infinity and NaN become 0. Negative numbers pass through, so a
// caller that can't use them has to test for that itself, as the Malus and the Korvas amount do.
float NumberOr0(const AIVariable& text) {
    if (text.type == AIVariable::kTypeNil) {
        return 0.0f;
    }
    const AIVariable number = string.toNumber(text);
    return number.type == AIVariable::kTypeNumber && std::isfinite(number.GetNumber()) ? number.GetNumber() : 0.0f;
}

// The test for a value that may be stored as money or Faith: 0 passes, while negative values,
// infinity and NaN fail.
bool IsAmount(float value) {
    return std::isfinite(value) && value >= 0.0f;
}

}  // namespace freemium

namespace {

constexpr const char* kFaithPrefix = "[Freemium] loadFaithConfig: Faith Settings ";

// Rounds toward minus infinity and returns a script value: callers take ToNumber() to go on
// computing, or Join it to get the text of a label.
AIVariable Floor(float value) {
    return OVXX::math.floor(N(value));
}

// Expects a value of at least 0; computeFaithEarned replaces a negative score with 0 before it
// calls this.
AIVariable Sqrt(float value) {
    return OVXX::InvokeScriptAPI<1>(OVXX::Slot::math_sqrt, N(value));
}

}  // namespace

AIVariable FreemiumGameplayManagerAI::Var(const char* name) {
    return GetVariable(S(name));
}

void FreemiumGameplayManagerAI::Set(const char* name, const AIVariable& value) {
    SetVariable(S(name), value);
}

// [SECTION] Faith handlers

int FreemiumGameplayManagerAI::onLoadFaithConfig(int argumentCount, const AIVariable* arguments) {
    // Argument 0 is the game type and argument 1 the mission's name, which is turned into its
    // alias first. When the load fails, the factors of the last successful load stay in force.
    const AIVariable name = findFreemiumItemsXmlName();
    const AIVariable alias = peltoResource::getResourceAlias(Arg(argumentCount, arguments, 1));
    loadFaithConfig(name, Arg(argumentCount, arguments, 0), alias);
    return 0;
}

// Arguments are time, score, whether to credit, and whether to give the mission bonus. The order
// matters: creditFaithEarned reads the nFaithEarned that computeFaithEarned has just stored. Each
// call with the credit flag adds to the balance again, so a mission's result should be credited in
// one call only.
int FreemiumGameplayManagerAI::onComputeFaithEarned(int argumentCount, const AIVariable* arguments) {
    computeFaithEarned(Arg(argumentCount, arguments, 0), Arg(argumentCount, arguments, 1),
                       Arg(argumentCount, arguments, 3));
    if (Arg(argumentCount, arguments, 2).IsTrue()) {
        creditFaithEarned();
    }
    return 0;
}

int FreemiumGameplayManagerAI::onSetTimeModifier(int argumentCount, const AIVariable* arguments) {
    // The modifier is stored as given and takes effect at the next computeFaithEarned; amounts
    // already computed do not change. The same holds for the score and total modifiers.
    Set("nTimeModifier", Arg(argumentCount, arguments, 0));
    return 0;
}

int FreemiumGameplayManagerAI::onSetScoreModifier(int argumentCount, const AIVariable* arguments) {
    Set("nScoreModifier", Arg(argumentCount, arguments, 0));
    return 0;
}

int FreemiumGameplayManagerAI::onSetTotalModifier(int argumentCount, const AIVariable* arguments) {
    Set("nTotalModifier", Arg(argumentCount, arguments, 0));
    return 0;
}

int FreemiumGameplayManagerAI::onDisplayFaithEarned(int, const AIVariable*) {
    OVXX::log.message(S("[FREEMIUM] Korvas Earned: "), Var("nFaithEarned"));
    return 0;
}

// Puts the earned amounts back to 0 and the modifiers to 1, the factor that changes nothing. The
// settings from loadFaithConfig, the mission bonus among them, are left as they are.
int FreemiumGameplayManagerAI::onReset(int, const AIVariable*) {
    Set("nFaithEarned", N(0.0f));
    Set("nTimeModifier", N(1.0f));
    Set("nScoreModifier", N(1.0f));
    Set("nTotalModifier", N(1.0f));
    Set("nScoreFaith", N(0.0f));
    Set("nTimeFaith", N(0.0f));
    Set("nBonusFaith", N(0.0f));
    user.sendEvent(GetLinkedUser(), S("UsableItemsManagerAI"), S("onReset"));
    return 0;
}

// [SECTION] Faith settings

bool FreemiumGameplayManagerAI::loadFaithConfig(const AIVariable& sXmlName, const AIVariable& sGameType,
                                                const AIVariable& sMissionAlias) {
    const AIVariable document = Var("xFreemiumGameplayXml");
    if (!xml.createFromResource(document, sXmlName).IsTrue()) {
        OVXX::log.error(Join(S("[Freemium] loadFaithConfig: Could not load usable item Settings "), sXmlName, S(".")));
        return false;
    }
    const AIVariable root = xml.getRootElement(document);
    if (root.type == AIVariable::kTypeNil) {
        OVXX::log.error(Join(S(kFaithPrefix), sXmlName, S(": root element nil.")));
        return false;
    }
    const AIVariable faithGain = xml.getElementFirstChildWithName(root, S("FaithGain"));
    if (faithGain.type == AIVariable::kTypeNil) {
        OVXX::log.error(Join(S(kFaithPrefix), sXmlName, S(": no setting found (<FaithGain>).")));
        return false;
    }
    const AIVariable ecoType =
        peltoSave::getSessionString(peltoSave::getSessionDictionary(S("Version")), S("sEcoModelType"));
    AIVariable ecoModel = ChildNamed(faithGain, ecoType);
    if (ecoModel.type == AIVariable::kTypeNil) {
        ecoModel = xml.getElementFirstChildWithName(faithGain, S("Default"));
        OVXX::log.message(
            Join(S("[FreemiumGamePlayItem] Try to read an no existing Eco model"), ecoType, S(" so use Default")));
        if (ecoModel.type == AIVariable::kTypeNil) {
            OVXX::log.error(
                Join(S(kFaithPrefix), sXmlName, S(": no setting found for economic model "), ecoType, S(".")));
            return false;
        }
    }
    // The downloadable missions are keyed by their plain names.
    AIVariable alias = sMissionAlias;
    // "DLC01/" has six characters, so "DLC01/Harbor" becomes "Harbor". The test finds the text
    // anywhere in the alias but the cut is made at the front, so the alias is expected to begin
    // with it. The full length is passed as the count, which is more than remains.
    if (alias.type == AIVariable::kTypeString && string.contains(alias, S("DLC01/")).IsTrue()) {
        alias = string.getSubString(alias, N(6.0f), string.getLength(alias));
    }
    // A nil alias gives nil here and leads straight to the game type's settings.
    AIVariable settings = ChildNamed(ecoModel, alias);
    if (settings.type == AIVariable::kTypeNil) {
        settings = ChildNamed(ecoModel, sGameType);
    }
    if (settings.type == AIVariable::kTypeNil) {
        OVXX::log.error(
            Join(S(kFaithPrefix), sXmlName, S(": no setting "), sGameType, S(" found(<"), sGameType, S(">).")));
        return false;
    }
    const float scoreFactor = NumberOr0(Attribute(settings, "PerScoreFactor"));
    const float sqrtFactor = NumberOr0(Attribute(settings, "SqrtFactor"));
    const float sqrtOffset = NumberOr0(Attribute(settings, "SqrtOffset"));
    const float timeFactor = NumberOr0(Attribute(settings, "PerMinuteFactor"));

    float bonus = 0.0f;
    // The settings only name their bonus table; the table itself is a child of FaithGain, beside
    // the economy models, so several settings can share one. Within it the mission is looked up by
    // alias, and a mission that isn't listed has no bonus.
    const AIVariable bonusArray = ChildNamed(faithGain, Attribute(settings, "BonusArray"));
    const AIVariable missionBonus = ChildNamed(bonusArray, alias);
    if (missionBonus.type != AIVariable::kTypeNil) {
        bonus = NumberOr0(Attribute(missionBonus, "Bonus"));
        const AIVariable unique = Attribute(missionBonus, "Unique");
        // A unique bonus is paid until the mission is finished. For the alias "Mission05" the
        // stored flag is "bMission05Finished"; once it is true, the bonus is 0. The flag is read
        // at load time, so a later change counts from the next load.
        if (unique.type != AIVariable::kTypeNil && string.lower(unique) == "true") {
            const AIVariable progression = peltoSave::getStoredDictionary(S("CampaignProgression"));
            if (peltoSave::getStoredBool(progression, Join(S("b"), alias, S("Finished"))).IsTrue()) {
                bonus = 0.0f;
            }
        }
    }
    // Nothing is written before this point.
    Set("nScoreSqrtFactor", N(sqrtFactor));
    Set("nScoreSqrtOffset", N(sqrtOffset));
    Set("nMissionBonus", N(bonus));
    Set("nScoreFactor", N(scoreFactor));
    Set("nTimeFactor", N(timeFactor));
    return true;
}

// [SECTION] Faith formula and credit

float FreemiumGameplayManagerAI::storeFaith(const char* name, float value) {
    if (!freemium::IsAmount(value)) {
        OVXX::log.warning(Join(S("[FreemiumGameplayManagerAI] "), S(name), S(" "), N(value), S(" counts as 0.")));
        value = 0.0f;
    }
    Set(name, N(value));
    return Var(name).ToNumber();
}

// Works in whole units by rounding down after each stage. With a time factor of 10 and 95 seconds,
// 950 / 60 gives 15, and a time modifier of 1.5 makes it 22. Score factor 2, root factor 0.5,
// offset 3 and score 400 give 2 * (0.5 * 20 + 3) = 26, and a modifier of 1.5 makes it 39. With a
// bonus of 50 the sum is 111, and a total modifier of 2 gives 222.
void FreemiumGameplayManagerAI::computeFaithEarned(const AIVariable& nTime, const AIVariable& nScore,
                                                   const AIVariable& bGiveMissionBonus) {
    // Every product and quotient is a float, as the scripts compute it.
    const float timeProduct = Var("nTimeFactor").ToNumber() * nTime.ToNumber();
    // The factor is per minute and the time is divided by 60, so the time is expected in seconds.
    // The amounts before the modifiers are kept in variables of their own.
    const float timeBase = storeFaith("nTimeFaithWithoutModifier", Floor(timeProduct / 60.0f).ToNumber());
    const float timeFaith = storeFaith("nTimeFaith", Floor(timeBase * Var("nTimeModifier").ToNumber()).ToNumber());

    // A negative score has no square root: it counts 0.
    const float score = nScore.ToNumber() > 0.0f ? nScore.ToNumber() : 0.0f;
    const float rooted = Var("nScoreSqrtFactor").ToNumber() * Sqrt(score).ToNumber();
    const float scoreTerm = rooted + Var("nScoreSqrtOffset").ToNumber();
    const float scoreBase =
        storeFaith("nScoreFaithWithoutModifier", Floor(Var("nScoreFactor").ToNumber() * scoreTerm).ToNumber());
    const float scoreFaith = storeFaith("nScoreFaith", Floor(Var("nScoreModifier").ToNumber() * scoreBase).ToNumber());

    // The pending mission bonus moves to nBonusFaith and is then cleared, so one load pays it
    // once. A later call without the flag still counts the nBonusFaith already stored. A later
    // call with the flag stores the cleared value, 0, unless the configuration was loaded again in
    // between.
    if (bGiveMissionBonus.IsTrue()) {
        storeFaith("nBonusFaith", Var("nMissionBonus").ToNumber());
        Set("nMissionBonus", N(0.0f));
    }
    const float bonusFaith = Var("nBonusFaith").ToNumber();
    const float sum = bonusFaith + timeFaith;
    const float earnedBase = storeFaith("nFaithEarnedWithoutModifier", Floor(sum + scoreFaith).ToNumber());
    storeFaith("nFaithEarned", Floor(earnedBase * Var("nTotalModifier").ToNumber()).ToNumber());
}

// Adds nFaithEarned to the stored "Korvas" balance, reports it to the statistics and to two
// challenges, and recomputes the recommended packs. It does not mark the amount as paid, so a
// second call credits it again.
void FreemiumGameplayManagerAI::creditFaithEarned() {
    const AIVariable korvas = S("Korvas");
    const AIVariable dictionary = peltoSave::getStoredDictionary(S("InApp"));
    const AIVariable stored = peltoSave::getStoredNumber(dictionary, korvas);
    float balance = 0.0f;
    // An absent balance is a normal start and counts as 0 silently. A stored value that is no
    // number, negative or not finite also counts as 0, but is logged, because the write below
    // replaces it.
    if (stored.type == AIVariable::kTypeNumber && freemium::IsAmount(stored.GetNumber())) {
        balance = stored.GetNumber();
    } else if (stored.type != AIVariable::kTypeNil) {
        OVXX::log.warning(Join(S("[FreemiumGameplayManagerAI] invalid stored balance "), stored, S(", counted 0.")));
    }

    const AIVariable firstUser = application.getUserAt(N(0.0f));
    const AIVariable mission = user.getAIVariable(firstUser, S("MainAI"), S("sNextMissionName"));
    const AIVariable alias = peltoResource::getResourceAlias(mission);

    const AIVariable faith = Var("nFaithEarned");
    const float earned = faith.ToNumber();
    // For the statistics alone, the amount moves up to the next multiple of 5: 222 becomes 222 - 2
    // + 5 = 225, and 220 also becomes 225. The balance and the challenges get the exact amount.
    const float amount = earned - OVXX::math.mod(faith, N(5.0f)).ToNumber() + 5.0f;
    peltoBusiness::logEventForStat(S("KorvasEarned"), B(false), S("Amount"), N(amount), S("Source"), S("Mission"),
                                   S("MissionName"), alias);
    user.sendEvent(firstUser, S("ChallengeAI"), S("onUpdateChallenge"), S("scroogeMcDuck"), faith);
    user.sendEvent(firstUser, S("ChallengeAI"), S("onUpdateChallenge"), S("cashFlow"), faith);

    float credited = balance + earned;
    // 16777216 is 2 to the power of 24. Up to there a float holds every whole number; above it,
    // adding 1 can be lost. The cap keeps the balance in the range where small prices and gifts
    // still count.
    if (credited > kMaxBalance) {
        OVXX::log.warning(S("[FreemiumGameplayManagerAI] the balance of Korvas stops at 16777216."));
        credited = kMaxBalance;
    }
    // No save here: the next save of the game writes the balance.
    peltoSave::setStoredNumber(dictionary, korvas, N(credited));
    // Runs after the balance is written, because the choice of packs reads the stored Korvas and
    // depends on what the player can now afford.
    computeRecommandedPackSet();
}

// [SECTION] Unlock-all offers

namespace {

constexpr const char* kUnlockPrefix = "[Freemium] loadUnlockAllConfiguration: ";


float NumberAt(const AIVariable& list, float index) {
    return At(list, index).ToNumber();
}

// Overwrites a slot that already exists. Records grow through table.add while the configuration
// loads; afterwards they are changed in place, so the positions kept in htUnlockAllMenu stay
// right.
void SetAt(const AIVariable& list, float index, const AIVariable& value) {
    table.setAt(list, N(index), value);
}

// The level's price with the menu's surcharge, not rounded.
float UnlockPrice(float sum, float malus) {
    return sum + sum * malus / 100.0f;
}

bool IsText(const AIVariable& value) {
    return value.type == AIVariable::kTypeString;
}

// The number a script's "%d" prints, saturated to the int range.
std::string WholeText(float value) {
    return std::to_string(FloatToI32(value));
}

// The precision in "%.2d" sets a minimum of two digits: 5 gives "05" and 12 gives "12". The stored
// mission flags use this form.
std::string TwoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2d", value);
    return text;
}

// Callers pass temporary strings whose buffer is gone at the end of the statement, so the result
// must not depend on that buffer.
AIVariable Text(const std::string& text) {
    return OVXX::AIVariable::Concat(S(""), S(text.c_str()));
}

// The player's progress as the purchase statistics report it.
struct PlayerProgress {
    float workers = 0.0f;    // workers killed, down to a multiple of 10000
    AIVariable lastMission;  // "MissionNN", the last campaign mission finished
};

// Collects the two figures that the purchase events share. It reads stored data and changes
// nothing, so it can be called wherever an event is logged.
PlayerProgress ProgressForStatistics() {
    PlayerProgress progress;
    const float killed =
        peltoSave::getStoredNumber(peltoSave::getStoredDictionary(S("GlobalStats")), S("nTotalWorkerKilled"))
            .ToNumber();
    // Drops the remainder of a division by 10000: 123456 is reported as 120000.
    progress.workers = killed - OVXX::math.mod(N(killed), N(10000.0f)).ToNumber();
    // The flags run from mission 01 up to the first without an entry; the
    // last true one below it is the mission.
    const AIVariable campaign = peltoSave::getStoredDictionary(S("CampaignProgression"));
    // Returns the stored value itself, not a bool, since the first loop has to tell a missing flag
    // (nil) from one that is false.
    auto finished = [&](int mission) {
        return peltoSave::getStoredBool(campaign, Text("bMission" + TwoDigits(mission) + "Finished"));
    };
    // Goes forward to the first missing flag, then back to the last true one. With flags for
    // missions 01 to 12, of which 01 to 07 are true, i stops at 13, n starts at 12 and ends at 7,
    // giving "Mission07". With no finished mission the result is "Mission00". The limit of 100
    // keeps the number at two digits and ends the search.
    int i = 1;
    while (i < 100 && finished(i).type != AIVariable::kTypeNil) {
        ++i;
    }
    int n = i - 1;
    while (n > 0 && !finished(n).IsTrue()) {
        --n;
    }
    progress.lastMission = Text("Mission" + TwoDigits(n));
    return progress;
}

// "KorvasBought" of "InApp": 0 when absent, negative or not finite.
float KorvasBought(const AIVariable& inApp) {
    const float bought = peltoSave::getStoredNumber(inApp, S("KorvasBought")).ToNumber();
    return freemium::IsAmount(bought) ? bought : 0.0f;
}

}  // namespace

int FreemiumGameplayManagerAI::onLoadMenuUnlockBarConfig(int, const AIVariable*) {
    loadUnlockAllConfiguration();
    return 0;
}

int FreemiumGameplayManagerAI::onInitUnlockAllBarForAllMenus(int, const AIVariable*) {
    // Walks the menus that loadUnlockAllConfiguration entered, so that load must come first.
    // refreshUnlockAllBar does not change the hashtable, so the count read once stays valid.
    const AIVariable menus = Var("htUnlockAllMenu");
    const float count = hashtable.getSize(menus).ToNumber();
    for (float i = 0.0f; i < count; i += 1.0f) {
        refreshUnlockAllBar(hashtable.getKeyAt(menus, N(i)));
    }
    return 0;
}

int FreemiumGameplayManagerAI::onRefreshUnlockAllBar(int argumentCount, const AIVariable* arguments) {
    refreshUnlockAllBar(Arg(argumentCount, arguments, 0));
    return 0;
}

int FreemiumGameplayManagerAI::onWantToPurchaseAllMenu(int argumentCount, const AIVariable* arguments) {
    // Arguments are the menu's name, then the model and handler to tell about the result.
    requestUnlockAllPurchase(Arg(argumentCount, arguments, 0), Arg(argumentCount, arguments, 1),
                             Arg(argumentCount, arguments, 2));
    return 0;
}

// Rebuilds the offers from the UnlockAll section of the economy XML. htUnlockAllMenu maps a menu
// to the start of its record in tUnlockAllMenuData. tUnlockAllPackData lists the packs still to
// buy, level after level, and htUnlockAllPackIndex maps a pack to its entry there. Returns false
// if the document or the section is missing, and then leaves the earlier offers untouched.
bool FreemiumGameplayManagerAI::loadUnlockAllConfiguration() {
    // loadFaithConfig parses into the same document variable. Neither loader keeps an element
    // beyond its own call, and new code shouldn't either.
    const AIVariable document = Var("xFreemiumGameplayXml");
    if (!xml.createFromResource(document, findFreemiumItemsXmlName()).IsTrue()) {
        OVXX::log.error(Join(S(kUnlockPrefix), S("Could not load Menu Unlock All config FreemiumGameplayItems.")));
        return false;
    }
    const AIVariable root = xml.getRootElement(document);
    if (root.type == AIVariable::kTypeNil) {
        OVXX::log.error(Join(S(kUnlockPrefix), S("Menu Unlock All config : root element nil.")));
        return false;
    }
    const AIVariable unlockAll = xml.getElementFirstChildWithName(root, S("UnlockAll"));
    if (unlockAll.type == AIVariable::kTypeNil) {
        OVXX::log.error(Join(S(kUnlockPrefix), S("Unlock Config : no child found (<UnlockAll>).")));
        return false;
    }
    const AIVariable progression = peltoSave::getStoredDictionary(S("UnlockAllProgression"));
    const AIVariable menus = Var("htUnlockAllMenu");
    const AIVariable records = Var("tUnlockAllMenuData");
    // The old offers are emptied after the document has passed its checks, and all four containers
    // together, because the positions in one refer to the contents of another.
    hashtable.empty(menus);
    table.empty(records);
    // A reload starts the pack entries over too: old entries would name
    // records that no longer exist.
    table.empty(Var("tUnlockAllPackData"));
    hashtable.empty(Var("htUnlockAllPackIndex"));

    for (AIVariable menu = xml.getElementFirstChildWithName(unlockAll, S("Menu")); menu.type != AIVariable::kTypeNil;
         menu = xml.getElementNextSiblingWithName(menu, S("Menu"))) {
        const AIVariable name = Attribute(menu, "Name");
        if (!IsText(name)) {
            OVXX::log.warning(S("[FreemiumGameplayManagerAI] an unlock-all menu without a name is skipped."));
            continue;
        }
        // A menu whose unlock-all is complete gets no record, so it has no entry in
        // htUnlockAllMenu either.
        if (peltoSave::getStoredBool(progression, name).IsTrue()) {
            continue;
        }
        // A record starts at the list's present size, r. Slots r to r + 4 hold the specification,
        // the malus, a flag, the last level and the current level k. Each level then takes four
        // slots: kind, first pack, pack count and price sum, at r + 5 + 4k to r + 8 + 4k. A menu
        // with two levels takes 13 slots, and its second level starts at r + 9.
        const float r = table.getSize(records).ToNumber();
        hashtable.add(menus, name, N(r));
        const AIVariable specification = Attribute(menu, "UnlockSpecification");
        float malus = NumberOr0(Attribute(menu, "Malus"));
        const AIVariable malusText = Attribute(menu, "Malus");
        // NumberOr0 has already turned an infinite value into 0 without a word, so the text is
        // parsed once more to notice and log it. A negative malus would lower the price and counts
        // as 0 too. A missing one is 0 with no warning.
        const AIVariable parsed = malusText.type == AIVariable::kTypeNil ? N(0.0f) : string.toNumber(malusText);
        if (malus < 0.0f || (parsed.type == AIVariable::kTypeNumber && !std::isfinite(parsed.GetNumber()))) {
            OVXX::log.warning(Join(S("[FreemiumGameplayManagerAI] the Malus of "), name, S(" counts as 0.")));
            malus = 0.0f;
        }
        table.add(records, specification);
        table.add(records, N(malus));
        table.add(records, B(false));

        const bool byDependency = specification == "Dependency";
        // With "Dependency" the levels are the child elements of that name; otherwise the menu
        // element itself is the single level and holds the packs directly. The child count takes
        // in children of other names, so it is an upper bound: the loop may go on with a nil
        // level, which yields no packs.
        const float lastChild = byDependency ? xml.getElementChildCount(menu).ToNumber() - 1.0f : 0.0f;
        AIVariable level = byDependency ? xml.getElementFirstChildWithName(menu, S("Dependency")) : menu;
        // A placeholder that keeps the slot: the number of kept levels is known after the loop,
        // which then writes it at r + 3. The 0 after it makes the first kept level the current
        // one.
        table.add(records, N(lastChild));
        table.add(records, N(0.0f));

        float last = -1.0f;
        bool noLevel = true;
        for (float j = 0.0f; j <= lastChild; j += 1.0f) {
            // The level gets the next free number, not its place in the XML, because levels with
            // nothing left to buy are dropped. With three dependencies and the second fully
            // bought, the kept levels are 0 and 1, and last ends at 1.
            const UnlockAllLevel found = loadUnlockAllLevel(level, last + 1.0f, name);
            if (found.nPackCount > 0.0f) {
                table.add(records, found.sPopupType);
                table.add(records, N(found.nFirstPack));
                table.add(records, N(found.nPackCount));
                table.add(records, N(found.nTotalPrice));
                last += 1.0f;
                noLevel = false;
            }
            if (level.type != AIVariable::kTypeNil) {
                level = xml.getElementNextSiblingWithName(level, S("Dependency"));
            }
        }
        SetAt(records, r + 2.0f, B(noLevel));
        SetAt(records, r + 3.0f, N(last));
    }
    return true;
}

// Appends the level's unbought packs to tUnlockAllPackData and returns where they start, how many
// there are and what they cost together. They lie next to each other, from nFirstPack on, which
// buyUnlockAllBasket relies on. A nil element or a level with nothing left gives a count of 0.
FreemiumGameplayManagerAI::UnlockAllLevel FreemiumGameplayManagerAI::loadUnlockAllLevel(const AIVariable& hLevelElement,
                                                                                        float nLevel,
                                                                                        const AIVariable& sMenuName) {
    const AIVariable packs = Var("tUnlockAllPackData");
    UnlockAllLevel level;
    level.nFirstPack = table.getSize(packs).ToNumber();
    if (hLevelElement.type == AIVariable::kTypeNil) {
        return level;
    }
    level.sPopupType = Attribute(hLevelElement, "PopupType");
    const AIVariable index = Var("htUnlockAllPackIndex");
    for (AIVariable pack = xml.getElementFirstChildWithName(hLevelElement, S("Pack"));
         pack.type != AIVariable::kTypeNil; pack = xml.getElementNextSiblingWithName(pack, S("Pack"))) {
        const AIVariable packId = Attribute(pack, "Name");
        if (!IsText(packId)) {
            continue;
        }
        // A pack the player already owns is left out, so the price covers what is missing.
        const AIVariable result = PeltoShop::isPackBuyable(packId)[0];
        if (result.type == AIVariable::kTypeNumber &&
            result.GetNumber() == PeltoShop::kBuyableResult_Already_Bought.ToNumber()) {
            continue;
        }
        // The entry has the form pack;menu;level, and applyUnlockAllPackBought splits it at the
        // semicolons to get back to the record. The names of packs and menus must therefore
        // contain none.
        table.add(packs, Join(packId, S(";"), sMenuName, S(";"), N(nLevel)));
        // A pack of several levels keeps its first entry.
        hashtable.add(index, packId, N(table.getSize(packs).ToNumber() - 1.0f));
        level.nTotalPrice += PeltoShop::getPackPrice(packId)[0].ToNumber();
    }
    level.nPackCount = table.getSize(packs).ToNumber() - level.nFirstPack;
    return level;
}

// Shows or hides a menu's unlock-all bar and writes the price and title of the current level. The
// parts are found as "HUD" + menu + "." + name. A menu without a bar is left alone, and a missing
// label or container is skipped on its own, so a screen need not have them all.
void FreemiumGameplayManagerAI::refreshUnlockAllBar(const AIVariable& sMenuName) {
    const AIVariable hUser = GetLinkedUser();
    const AIVariable prefix = Join(S("HUD"), sMenuName, S("."));
    const AIVariable bar = hud.getComponent(hUser, Join(prefix, S("UnlockAllBar")));
    if (bar.type == AIVariable::kTypeNil) {
        return;
    }
    const AIVariable records = Var("tUnlockAllMenuData");
    const AIVariable r = hashtable.get(Var("htUnlockAllMenu"), sMenuName);
    const bool done =
        peltoSave::getStoredBool(peltoSave::getStoredDictionary(S("UnlockAllProgression")), sMenuName).IsTrue();
    // Visibility is set before the early return, so the bar of a completed menu is hidden even
    // though it has no record to price.
    hud.setComponentVisible(bar, B(!done));
    // A bar of a menu the section does not describe shows no price.
    if (done || r.type != AIVariable::kTypeNumber) {
        return;
    }
    const float base = r.GetNumber();
    // k is the level now on offer. With a price sum of 1000 and a malus of 15 the label reads
    // 1150.
    const float k = NumberAt(records, base + 4.0f);
    const float price =
        Floor(UnlockPrice(NumberAt(records, base + 8.0f + 4.0f * k), NumberAt(records, base + 1.0f))).ToNumber();
    const AIVariable priceLabel = hud.getComponent(hUser, Join(prefix, S("CommonTablet_Label_UnlockPrice")));
    if (priceLabel.type != AIVariable::kTypeNil) {
        hud.setLabelText(priceLabel, Join(N(price)));
    }
    const AIVariable kindText = At(records, base + 5.0f + 4.0f * k);
    // The kind is lowered here, so its case doesn't matter for the bar. requestUnlockAllPurchase
    // compares it as written, so the XML should spell it "Lock", "Upgrade" or "Number".
    const AIVariable kind = IsText(kindText) ? string.lower(kindText) : S("");
    const AIVariable tenMore = hud.getComponent(hUser, Join(prefix, S("CommonTablet_Container_TenMore_UnlockAll")));
    if (tenMore.type != AIVariable::kTypeNil) {
        hud.setComponentVisible(tenMore, B(kind == "number"));
    }
    const AIVariable title = hud.getComponent(hUser, Join(prefix, S("CommonTablet_Label_UnlockAll")));
    if (title.type != AIVariable::kTypeNil) {
        // The tests run in order and the first match decides; a kind with neither word, such as
        // "upgrade", gets the upgrade title.
        const char* key = string.contains(kind, S("number")).IsTrue() ? "lbl_unlock_10_of_each_title"
                          : string.contains(kind, S("lock")).IsTrue() ? "lbl_unlock_all_title"
                                                                      : "lbl_upgrade_all_title";
        hud.setLabelText(title, peltoTools::getLocalizedText(S(key)));
    }
}

// Offers the current level of a menu. Returns true if the player has the money, and opens the
// confirmation popup for the three known kinds. Otherwise it returns false and proposes a pack of
// Korvas that covers the price. Nothing is bought here: the click on the popup leads through
// onClickedButton to buyUnlockAllBasket.
bool FreemiumGameplayManagerAI::requestUnlockAllPurchase(const AIVariable& sMenuName, const AIVariable& sCallerModel,
                                                         const AIVariable& sCallerHandler) {
    // The caller is stored before the checks, in the order model, handler, menu.
    // buyUnlockAllBasket reads the menu from slot 2, and the shop button in onClickedButton takes
    // the last slot as the menu, so it has to stay at the end.
    const AIVariable caller = Var("tCallerMenu");
    table.empty(caller);
    table.add(caller, sCallerModel);
    table.add(caller, sCallerHandler);
    table.add(caller, sMenuName);

    const AIVariable r = hashtable.get(Var("htUnlockAllMenu"), sMenuName);
    if (r.type != AIVariable::kTypeNumber) {
        OVXX::log.warning(Join(S("[FreemiumGameplayManagerAI] no unlock-all offer for "), sMenuName));
        return false;
    }
    const AIVariable records = Var("tUnlockAllMenuData");
    const float base = r.GetNumber();
    const float last = NumberAt(records, base + 3.0f);
    const float k = NumberAt(records, base + 4.0f);
    const AIVariable kind = At(records, base + 5.0f + 4.0f * k);
    const float price = UnlockPrice(NumberAt(records, base + 8.0f + 4.0f * k), NumberAt(records, base + 1.0f));
    const float money = PeltoShop::getRemainingMoney(S("Korvas")).ToNumber();

    AIVariable popup = OVXX::kNil;
    float levelsLeft = 0.0f;
    if (kind == "Lock") {
        popup = korvaConstants::kPopupTypeUnlockAllLock;
    } else if (kind == "Upgrade") {
        popup = korvaConstants::kPopupTypeUnlockAllUpgrade;
        // Counts the current level too: with last at 2 and k at 0, three upgrades are left. The
        // other kinds leave it at 0.
        levelsLeft = last - k + 1.0f;
    } else if (kind == "Number") {
        popup = korvaConstants::kPopupTypeUnlockAllNumber;
    }
    const AIVariable hUser = GetLinkedUser();
    if (money >= price) {
        if (popup.type != AIVariable::kTypeNil) {
            user.sendEvent(hUser, S("GenericPopupAI"), S("onCreateUnlockAllPopup"), popup, N(0.0f), Join(Floor(price)),
                           N(levelsLeft));
        }
        return true;
    }
    AIVariable pack = PeltoShop::getSufficientMoneyPack(N(price), S("Korvas"));
    const AIVariable ecoType =
        peltoSave::getSessionString(peltoSave::getSessionDictionary(S("Version")), S("sEcoModelType"));
    // Premium economy models get one fixed pack in place of the one fitted to the price.
    if (IsText(ecoType) && string.contains(ecoType, S("Premium")).IsTrue()) {
        pack = S("Korvas6000");
    }
    // The shop button in onClickedButton opens the shop at this pack.
    Set("sWantedPack", pack);
    const AIVariable missing = Floor(price - money);
    // Tells the upgrade levels apart in the statistics: with two levels left the name is
    // "Upgrade2", with one left "Upgrade3". Otherwise the kind stands alone.
    const char* suffix = levelsLeft == 1.0f ? "3" : levelsLeft == 2.0f ? "2" : "";
    peltoBusiness::logEventForStat(S("FollowSuggestion"), B(true), S("MenuPage"), sMenuName, S("PackName"),
                                   Join(kind, S(suffix)), S("Suggestion"), pack);
    user.sendEvent(hUser, S("GenericPopupAI"), S("onCreateShopPopup"), korvaConstants::kPopupTypeRedirection, N(0.0f),
                   pack, Join(missing));
    return false;
}

// The progress flag is set before the save is asked for, so that the save contains it.
// loadUnlockAllConfiguration reads this flag and skips the menu from then on, and
// refreshUnlockAllBar hides its bar.
void FreemiumGameplayManagerAI::completeUnlockAllMenu(const AIVariable& records, float base,
                                                      const AIVariable& sMenuName) {
    SetAt(records, base + 2.0f, B(true));
    peltoSave::setStoredBool(peltoSave::getStoredDictionary(S("UnlockAllProgression")), sMenuName, B(true));
    user.sendEvent(GetLinkedUser(), S("SaveAI"), S("onSaveEnvironement"), S("FreemiumGameplayManagerAI"), OVXX::kNil);
}

// Takes a pack bought on its own out of the unlock-all offer it belongs to, so that the offer gets
// cheaper. Returns true as well when the pack is in no offer, and false when its entry leads to no
// menu record.
bool FreemiumGameplayManagerAI::applyUnlockAllPackBought(const AIVariable& sPackId) {
    const AIVariable i = hashtable.get(Var("htUnlockAllPackIndex"), sPackId);
    if (i.type != AIVariable::kTypeNumber) {
        return true;
    }
    const AIVariable packs = Var("tUnlockAllPackData");
    const AIVariable entry = At(packs, i.GetNumber());
    AIVariable menu = S("");
    float level = 0.0f;
    if (IsText(entry)) {
        // For "PackA;Guns;1" the separators are at 5 and 10: the menu is the 4 characters from 6,
        // "Guns", and the level is the rest from 11, "1". An entry without both separators, such
        // as the "None" of a pack already taken out, leaves the menu empty.
        const float first = string.findFirst(entry, S(";"), N(0.0f)).ToNumber();
        const float second = first >= 0.0f ? string.findFirst(entry, S(";"), N(first + 1.0f)).ToNumber() : -1.0f;
        if (second >= 0.0f) {
            menu = string.getSubString(entry, N(first + 1.0f), N(second - first - 1.0f));
            level = NumberOr0(string.getSubString(entry, N(second + 1.0f), string.getLength(entry) - (second + 1.0f)));
        }
    }
    const AIVariable r = hashtable.get(Var("htUnlockAllMenu"), menu);
    if (r.type != AIVariable::kTypeNumber) {
        OVXX::log.message(Join(S("[HUD] Cannot update unlock bar for "), menu));
        return false;
    }
    const AIVariable records = Var("tUnlockAllMenuData");
    const float base = r.GetNumber();
    const float at = base + 4.0f * level;
    // Levels of this kind keep their count and price whatever is bought singly, and
    // applyUnlockAllBasket doesn't move on from them either.
    if (At(records, at + 5.0f) == "Number") {
        return true;
    }
    const float last = NumberAt(records, base + 3.0f);
    float k = NumberAt(records, base + 4.0f);
    // A level with 3 packs for 900 becomes 2 packs for 600 after one of 300 is bought.
    const float count = NumberAt(records, at + 7.0f) - 1.0f;
    const float sum = NumberAt(records, at + 8.0f) - PeltoShop::getPackPrice(sPackId)[0].ToNumber();
    SetAt(records, at + 7.0f, N(count));
    SetAt(records, at + 8.0f, N(sum));
    // The slot is marked, not removed, since removal would shift the positions that the records
    // and the index hold. buyUnlockAllBasket skips such slots.
    table.setAt(packs, i, S("None"));
    if (count <= 0.0f) {
        // The level has nothing left: a first pack of -1 makes buyUnlockAllBasket add nothing, and
        // the next level comes on offer. Once k passes the last level, the menu is complete.
        SetAt(records, at + 6.0f, N(-1.0f));
        SetAt(records, at + 7.0f, N(0.0f));
        SetAt(records, at + 8.0f, N(0.0f));
        k += 1.0f;
        SetAt(records, base + 4.0f, N(k));
        if (k > last) {
            completeUnlockAllMenu(records, base, menu);
        }
    }
    return true;
}

// Settles a finished unlock-all basket: charges the surcharge, moves the menu on to its next
// level, then reports the statistics. A nil menu or one without a record ends it at once.
void FreemiumGameplayManagerAI::applyUnlockAllBasket(const AIVariable& bBought, const AIVariable& sMenuName) {
    if (sMenuName.type == AIVariable::kTypeNil) {
        return;
    }
    const AIVariable r = hashtable.get(Var("htUnlockAllMenu"), sMenuName);
    if (r.type != AIVariable::kTypeNumber) {
        return;
    }
    const AIVariable records = Var("tUnlockAllMenuData");
    const float base = r.GetNumber();
    const float k = NumberAt(records, base + 4.0f);
    const float last = NumberAt(records, base + 3.0f);
    const float at = base + 4.0f * k;
    const AIVariable kind = At(records, at + 5.0f);
    // Sum and malus are read before the level is cleared below; the surcharge, the price and the
    // statistics need the old values.
    const float sum = NumberAt(records, at + 8.0f);
    const float malus = NumberAt(records, base + 1.0f);
    const float price = UnlockPrice(sum, malus);

    if (bBought.IsTrue()) {
        // The packs of the basket carry their own prices, so the malus part is charged here
        // separately: floor(1000 * 15 / 100) = 150. It is rounded down the same way as in
        // buyUnlockAllBasket, which checked the balance for it beforehand.
        chargeUnlockAllSurcharge(Floor(sum * malus / 100.0f).ToNumber());
    }
    if (bBought.IsTrue() && !(kind == "Number")) {
        const float first = NumberAt(records, at + 6.0f);
        const float count = NumberAt(records, at + 7.0f);
        SetAt(records, at + 6.0f, N(-1.0f));
        SetAt(records, at + 7.0f, N(0.0f));
        SetAt(records, at + 8.0f, N(0.0f));
        SetAt(records, base + 4.0f, N(k + 1.0f));
        const AIVariable packs = Var("tUnlockAllPackData");
        for (float f = first; f >= 0.0f && f < first + count; f += 1.0f) {
            SetAt(packs, f, S("None"));
        }
        if (last < k + 1.0f) {
            completeUnlockAllMenu(records, base, sMenuName);
        }
    }

    // Statistics, after every finished basket.
    const PlayerProgress progress = ProgressForStatistics();
    const float workers = progress.workers;
    const AIVariable lastMission = progress.lastMission;
    const AIVariable inApp = peltoSave::getStoredDictionary(S("InApp"));
    const float bought = KorvasBought(inApp);
    const AIVariable priceText = Text(WholeText(price));
    const AIVariable levelText = Text(WholeText(k));
    if (bought > 0.0f) {
        float rest = bought - price;
        float percent = 100.0f;
        // With 300 bought Korvas and a price of 1200, the rest would be -900: it becomes 0 and the
        // share is 300 / 1200 = 25 percent. With 2000, 800 remain and the share is 100. The
        // division is reached when the price is above the bought amount, itself above 0, so the
        // divisor can't be 0.
        if (rest < 0.0f) {
            rest = 0.0f;
            percent = bought / price * 100.0f;
        }
        OVXX::InvokePlugin<0>(peltoBusiness::logEventForStatFn, S("UnlockAllWithPurchasedKorvas"), B(false),
                              S("MenuPage"), sMenuName, S("Price"), priceText, S("Dependency"), levelText,
                              S("PercentageOfRealMoney"), N(percent), S("TotalWorkersKilled"), N(workers),
                              S("LastMissionAccomplished"), lastMission);
        peltoSave::setStoredNumber(inApp, S("KorvasBought"), N(rest));
    } else {
        peltoBusiness::logEventForStat(S("UnlockAll"), B(false), S("MenuPage"), sMenuName, S("Price"), priceText,
                                       S("Dependency"), levelText, S("TotalWorkersKilled"), N(workers),
                                       S("LastMissionAccomplished"), lastMission);
    }
}

void FreemiumGameplayManagerAI::chargeUnlockAllSurcharge(float amount) {
    // Written as a negated comparison, so NaN is turned away along with 0 and negative amounts.
    if (!(amount > 0.0f)) {
        return;
    }
    const float balance = PeltoShop::getRemainingMoney(S("Korvas")).ToNumber();
    // The surcharge is charged whole or not at all. If the balance has fallen below it since the
    // check in buyUnlockAllBasket, the log notes it and the player keeps the remainder.
    if (balance < amount) {
        OVXX::log.warning(Join(S("[FreemiumGameplayManagerAI] the unlock-all surcharge "), N(amount),
                               S(" is not charged: the balance is "), N(balance), S(".")));
        return;
    }
    user.sendEvent(GetLinkedUser(), S("InAppManagerAI"), S("onSpendVirtualMoney"), S("Korvas"), N(amount));
}

// [SECTION] Purchase requests and the shop

namespace {

constexpr const char* kTag = "[FreemiumGameplayManagerAI] ";

AIVariable FirstUser() {
    return application.getUserAt(N(0.0f));
}

AIVariable HUDManagerVariable(const char* name) {
    return user.getAIVariable(FirstUser(), S("HUDManagerAI"), S(name));
}

// Answers false for nil and other values that aren't text, so tags and names can be tested without
// a check beforehand.
bool Contains(const AIVariable& text, const char* part) {
    return IsText(text) && string.contains(text, S(part)).IsTrue();
}

// Both sides must be numbers, so nil never equals nil. handlePurchaseRequest depends on this: a
// popup kind of false or nil matches no popup constant, and a result code that is no number falls
// through to the last branch.
bool SameNumber(const AIVariable& value, const AIVariable& constant) {
    return value.type == AIVariable::kTypeNumber && constant.type == AIVariable::kTypeNumber &&
           value.GetNumber() == constant.GetNumber();
}

// Replaces the list's contents in place. Var hands out the table itself, so filling it changes the
// model variable with no Set.
void Fill(const AIVariable& list, std::initializer_list<AIVariable> values) {
    table.empty(list);
    for (const AIVariable& value : values) {
        table.add(list, value);
    }
}

}  // namespace

int FreemiumGameplayManagerAI::onWantToPurchasePack(int argumentCount, const AIVariable* arguments) {
    // The false in the last place means that no popup kind is asked for; onWantToPurchaseInShop
    // passes the caller's choice there.
    handlePurchaseRequest(Arg(argumentCount, arguments, 0), Arg(argumentCount, arguments, 1),
                          Arg(argumentCount, arguments, 2), Arg(argumentCount, arguments, 3), B(false));
    return 0;
}

int FreemiumGameplayManagerAI::onWantToPurchaseInShop(int argumentCount, const AIVariable* arguments) {
    handlePurchaseRequest(Arg(argumentCount, arguments, 0), Arg(argumentCount, arguments, 1),
                          Arg(argumentCount, arguments, 2), Arg(argumentCount, arguments, 3),
                          Arg(argumentCount, arguments, 4));
    return 0;
}

int FreemiumGameplayManagerAI::onOpenPeltoShop(int argumentCount, const AIVariable* arguments) {
    openShop(Arg(argumentCount, arguments, 0), Arg(argumentCount, arguments, 1), Arg(argumentCount, arguments, 2),
             Arg(argumentCount, arguments, 3));
    return 0;
}

int FreemiumGameplayManagerAI::onClosePeltoShop(int argumentCount, const AIVariable* arguments) {
    // closeShop comes first because it reads tCallerMenu, and the callback below may run
    // onWantToUseItem, which fills that table anew.
    closeShop(Arg(argumentCount, arguments, 0));
    const AIVariable callback = Var("tCallBackForSkipScroll");
    const AIVariable model = At(callback, 0.0f);
    if (IsText(model) && !(model == "")) {
        // After the continue offer the stored slots call onWantToUseItem with
        // "Consumable_Continue", "MainAI" and "onContinueCallback", so closing the shop leads back
        // to the offer to use the scroll just bought or to buy one. The slots are blanked after
        // the call, so the next closing of the shop doesn't repeat it.
        user.sendEventImmediate(GetLinkedUser(), model, At(callback, 1.0f), At(callback, 2.0f), At(callback, 3.0f),
                                At(callback, 4.0f));
        Fill(callback, {S(""), S(""), S(""), S(""), S("")});
    }
    return 0;
}

int FreemiumGameplayManagerAI::onUserCancelPurchase(int argumentCount, const AIVariable* arguments) {
    cancelPurchase(Arg(argumentCount, arguments, 0));
    return 0;
}

int FreemiumGameplayManagerAI::onLeaveItemPage(int argumentCount, const AIVariable* arguments) {
    const AIVariable page = Arg(argumentCount, arguments, 0);
    const AIVariable purchases = Arg(argumentCount, arguments, 1);
    if (purchases.ToNumber() > 0.0f) {
        // The number is sent with the page's name before it, as in "Powers:2".
        const AIVariable count = Join(page, S(":"), purchases);
        OVXX::log.message(Join(S("[FLURRY] : LeaveItemPageWithPurchase, "), count));
        peltoBusiness::logEventForStat(S("LeaveItemPageWithPurchase"), B(false), S("Page"), page,
                                       S("NumberOfPurchases"), count);
    } else {
        OVXX::log.message(S("[FLURRY] : LeaveItemPageWithoutPurchase"));
        peltoBusiness::logEventForStat(S("LeaveItemPageWithoutPurchase"), B(false), S("Page"), page);
    }
    return 0;
}

// Handles a click on a popup button. It gets the button's key from the tag in argument 1, has the
// popup destroyed, and then acts on the first word found in the key. The purchase details aren't
// in the event: they are the tCallerMenu and sWantedPack stored when the popup was asked for.
int FreemiumGameplayManagerAI::onClickedButton(int argumentCount, const AIVariable* arguments) {
    const AIVariable tag = Arg(argumentCount, arguments, 1);
    AIVariable key = S("");
    if (IsText(tag)) {
        const float dot = string.findFirst(tag, S("."), N(0.0f)).ToNumber();
        if (dot >= 0.0f) {
            // The dot stays in the key: "HUDPopupMenu.shop" gives ".shop", so the component's tag
            // can be put together again below.
            key = string.getSubString(tag, N(dot), string.getLength(tag) - dot);
        }
    }
    const AIVariable hUser = GetLinkedUser();
    const AIVariable popup = hud.getComponent(hUser, Join(S("HUDPopupMenu"), key));
    AIVariable container = OVXX::kNil;
    if (popup.type != AIVariable::kTypeNil) {
        const AIVariable containerTag = hud.getComponentTag(hud.getComponentContainer(popup));
        if (IsText(containerTag)) {
            // Cutting the fixed beginning off the container's tag leaves the part that tells the
            // popups apart, which GenericPopupAI gets to know which one to destroy. If the
            // component isn't found, nil is sent.
            container = string.replace(containerTag, S("HUDPopupMenu.Buttons"), S(""));
        }
    }
    user.sendEvent(hUser, S("GenericPopupAI"), S("onDestroyShopPopup"), container);

    const AIVariable caller = Var("tCallerMenu");
    const AIVariable wanted = Var("sWantedPack");
    // The order of the tests matters, because the keys contain one another. "EndlessDefeatshop"
    // also contains "EndlessDefeat" and "shop", so it has to be tested before both. The unlock-all
    // test comes before the shop test, and a key with both "UnlockAll" and "skip" goes on to the
    // tests below it.
    if (Contains(key, "RestartContinue")) {
        user.sendEventImmediate(hUser, S("MusicAI"), S("onStopMusic"), N(0.0f));
        user.sendEvent(hUser, S("MainAI"), S("onGameOverRestartClicked"));
    } else if (Contains(key, "use")) {
        OVXX::log.message(S("[HUD]Popup result : Use scroll."));
        // The answer goes to the model and handler that onWantToUseItem stored; true means that
        // the scroll is to be used.
        user.sendEvent(hUser, At(caller, 0.0f), At(caller, 1.0f), B(true));
    } else if (Contains(key, "EndlessDefeatshop")) {
        OVXX::log.message(S("[HUD]Popup result : Buy scroll."));
        // No caller to tell; on its close the shop gives the focus back to
        // the button the offer took it from (the offer's fallback, not yet
        // restored: its destruction is queued above). With "" the returning
        // offer would find no button to go back to and keep the focus on
        // its own buttons once used.
        const AIVariable fallback = user.getAIVariable(hUser, S("GenericPopupAI"), S("sOldButton"));
        Fill(caller, {S(""), S(""), IsText(fallback) ? fallback : S("")});
        // Kept for onClosePeltoShop, which makes this call once the shop is closed.
        Fill(Var("tCallBackForSkipScroll"), {S("FreemiumGameplayManagerAI"), S("onWantToUseItem"),
                                             S("Consumable_Continue"), S("MainAI"), S("onContinueCallback")});
        // The nil caller arguments make openShop keep the tCallerMenu filled just above.
        openShop(wanted, OVXX::kNil, OVXX::kNil, OVXX::kNil);
    } else if (Contains(key, "EndlessDefeat")) {
        user.sendEvent(hUser, S("MainAI"), S("onContinueCallback"), B(false));
    } else if (Contains(key, "UnlockAll") && !Contains(key, "skip")) {
        buyUnlockAllBasket();
    } else if (Contains(key, "shop")) {
        OVXX::log.message(S("[HUD]Popup result :  Go to the shop"));
        const float size = table.getSize(caller).ToNumber();
        // The last slot is the menu by convention. For "Guns" the shop gets "HUDGuns." as its
        // parameter, which closeShop hands to onStartHUD to bring that screen back.
        const AIVariable menu = size > 0.0f ? At(caller, size - 1.0f) : OVXX::kNil;
        openShop(wanted, S("MainMenuAI"), S("onProductPurchased"), Join(S("HUD"), menu, S(".")));
    } else if (Contains(key, "BuyImmediatly")) {
        OVXX::log.message(S("[HUD]Popup result :  Buy pack immediatly "), wanted);
        user.sendEvent(hUser, S("InAppManagerAI"), S("onBuyPack"), wanted);
        user.sendEvent(hUser, S("HUDPeltoShopAI"), S("onShowMoneyPurchasingPopup"));
    } else if (Contains(key, "unlock")) {
        OVXX::log.message(S("[HUD]Popup result :  Buy pack immediatly "), wanted);
        user.sendEvent(hUser, S("InAppManagerAI"), S("onBuyPack"), wanted);
    } else {
        OVXX::log.message(Join(S(kTag), S("Button clicked : "), key, S(" leave popup")));
        if (Contains(key, "Leave")) {
            cancelPurchase(HUDManagerVariable("sCurrentMenu"));
        }
    }
    Set("sWantedPack", S(""));
    return 0;
}

int FreemiumGameplayManagerAI::onWantToUseItem(int argumentCount, const AIVariable* arguments) {
    const AIVariable packs = table.create();
    PeltoShop::getAllPackOfItem(Arg(argumentCount, arguments, 0), packs);
    // The popup shows the first pack that contains the item, or nil if there is none.
    const AIVariable pack = table.isEmpty(packs).IsTrue() ? OVXX::kNil : table.getFirst(packs);
    const float stock =
        peltoSave::getStoredNumber(peltoSave::getStoredDictionary(S("InApp")), S("Consumable_Continue")).ToNumber();
    const AIVariable hUser = GetLinkedUser();
    // The stock looked at is that of "Consumable_Continue", whatever item argument 0 names. With
    // stock, the popup offers to use a scroll and the caller is stored for the answer. Without it,
    // the popup offers to buy one and the caller is blanked.
    if (stock > 0.0f) {
        Fill(Var("tCallerMenu"), {Arg(argumentCount, arguments, 1), Arg(argumentCount, arguments, 2), S("")});
        user.sendEvent(hUser, S("GenericPopupAI"), S("onCreateShopPopup"), korvaConstants::kPopupTypeUseScroll, N(0.0f),
                       pack);
    } else {
        Fill(Var("tCallerMenu"), {S(""), S(""), S("")});
        user.sendEvent(hUser, S("GenericPopupAI"), S("onCreateShopPopup"), korvaConstants::kPopupTypeBuyScroll, N(0.0f),
                       pack);
    }
    Set("sWantedPack", pack);
    return 0;
}

// Kept as the game has it: the flag goes where the item name belongs.
int FreemiumGameplayManagerAI::onWantToUseItemInternalPurchaseCallback(int argumentCount, const AIVariable* arguments) {
    const AIVariable purchased = Arg(argumentCount, arguments, 0);
    const AIVariable callback = Var("tCallBackForSkipScroll");
    if (purchased.IsTrue()) {
        user.sendEvent(GetLinkedUser(), S("FreemiumGameplayManagerAI"), S("onWantToUseItem"), purchased,
                       At(callback, 0.0f), At(callback, 1.0f));
    } else {
        user.sendEvent(GetLinkedUser(), At(callback, 0.0f), At(callback, 1.0f), B(false));
    }
    return 0;
}

// The page is ready and the shop starts to slide up over the screen it
// was opened from: the loading mask stays under it until it is in place,
// and goes with the input's return, so that no frame shows that screen
// undimmed again between the tap and the shop.
int FreemiumGameplayManagerAI::onFinishLoading(int, const AIVariable*) {
    const AIVariable hUser = GetLinkedUser();
    user.sendEvent(hUser, S("LoadingAI"), S("onFinishLoading"));
    if (hud.getComponent(hUser, S("HUDDarkMask.GreyContainer")).type != AIVariable::kTypeNil) {
        // The three delayed events share the 0.5 seconds, so the mask goes at the moment the input
        // and the navigation bar come back. A change to one delay has to be made to the others.
        user.postEvent(hUser, N(0.5f), S("HUDManagerAI"), S("onChangeVisibleStateForHUD"),
                       S("HUDDarkMask.GreyContainer"), B(false));
    }
    user.postEvent(hUser, N(0.5f), S("InputManager"), S("onEnable"), B(true));
    user.postEvent(hUser, N(0.5f), S("HUDManagerAI"), S("onStartHUD"), S("NavigationBar."));
    return 0;
}

// Turns the shop's verdict on a pack into a popup: purchase, redirection to a pack of Korvas, or
// redirection to the pack that must come first. The remaining verdicts, such as already bought or
// not existing, are only logged. The pack and the caller are stored first, because the popup's
// button finds them there.
void FreemiumGameplayManagerAI::handlePurchaseRequest(const AIVariable& sPack, const AIVariable& sCallerModel,
                                                      const AIVariable& sCallerHandler, const AIVariable& sCallerParam,
                                                      const AIVariable& kPopupKind) {
    const auto buyable = PeltoShop::isPackBuyable(sPack);
    const AIVariable result = buyable[0];
    Set("sWantedPack", sPack);
    Fill(Var("tCallerMenu"), {sCallerModel, sCallerHandler, sCallerParam});
    const AIVariable first = FirstUser();
    const AIVariable popup = S("onCreateShopPopup");
    const AIVariable manager = S("GenericPopupAI");

    // The restart popup is shown whatever the shop says about the pack.
    if (SameNumber(kPopupKind, korvaConstants::kPopupTypeRestart)) {
        user.sendEvent(first, manager, popup, korvaConstants::kPopupTypeRestart, N(0.0f), sPack);
        return;
    }
    const bool redirection = SameNumber(kPopupKind, korvaConstants::kPopupTypeRedirection);
    if (SameNumber(result, PeltoShop::kBuyableResult_OK)) {
        if (!redirection) {
            OVXX::log.message(Join(S(kTag), S("-> Result OK, "), sPack, S(" is buyable")));
            user.sendEvent(first, manager, popup, korvaConstants::kPopupTypePurchase, N(0.0f), sPack);
        } else {
            OVXX::log.message(Join(S(kTag), S("-> Result OK, "), sPack, S(" is buyable but we want to go to shop")));
            user.sendEvent(first, manager, popup, korvaConstants::kPopupTypeRedirection, N(0.0f), sPack);
        }
    } else if (SameNumber(result, PeltoShop::kBuyableResult_Not_Enough_Money)) {
        OVXX::log.message(Join(S(kTag), S("-> "), sPack, S(" is too expansive for you, man !")));
        const AIVariable ecoType =
            peltoSave::getSessionString(peltoSave::getSessionDictionary(S("Version")), S("sEcoModelType"));
        const float price = PeltoShop::getPackPrice(sPack)[0].ToNumber();
        const float have = PeltoShop::getRemainingMoney(S("Korvas")).ToNumber();
        // With a price of 1200 and 450 in hand, the popup names 750 as missing.
        const AIVariable missing = Floor(price - have);
        const bool premium = Contains(ecoType, "Premium");
        const AIVariable suggested =
            premium ? S("Korvas6000") : PeltoShop::getSufficientMoneyPack(N(price), S("Korvas"));
        // Replaces the pack asked for, so that the popup's button leads to the Korvas pack.
        Set("sWantedPack", suggested);
        user.sendEvent(first, manager, popup, korvaConstants::kPopupTypeRedirection, N(0.0f), suggested, Join(missing));
        if (!premium) {
            peltoBusiness::logEventForStat(S("FollowSuggestion"), B(true), S("MenuPage"),
                                           HUDManagerVariable("sCurrentMenu"), S("PackName"), sPack, S("Suggestion"),
                                           suggested);
        }
        // Remembers that a suggestion is open. The flag is cleared, and the event ended, by the
        // first of a purchase, a cancel or the closing of the shop.
        Set("bIsFollowingSuggestion", B(true));
    } else if (SameNumber(result, PeltoShop::kBuyableResult_Pack_Dependent)) {
        const AIVariable price = PeltoShop::getPackPrice(sPack)[0];
        const AIVariable have = PeltoShop::getRemainingMoney(S("Korvas"));
        OVXX::log.message(S(kTag), S("-> "), sPack, S(" has pack dependencies "), buyable[1],
                          S(", not purchased ( Pack Price = "), price, S(" MyKorva = "), have);
        // The chain stops at the first pack met twice.
        AIVariable dependency = buyable[1];
        const AIVariable visited = table.create();
        table.add(visited, dependency);
        // Follows the dependencies to a pack that needs no other. If A needs B and B needs C,
        // buyable[1] is B, B leads to C, and C is suggested. If C needs B again, B is already in
        // the visited list, so the search ends at C instead of running forever.
        for (;;) {
            const auto next = PeltoShop::isPackBuyable(dependency);
            if (!SameNumber(next[0], PeltoShop::kBuyableResult_Pack_Dependent) || !IsText(next[1])) {
                break;
            }
            if (table.contains(visited, next[1]).IsTrue()) {
                OVXX::log.warning(Join(S(kTag), S("dependency cycle at "), next[1]));
                break;
            }
            table.add(visited, next[1]);
            dependency = next[1];
        }
        Set("sWantedPack", dependency);
        // Here the extra arguments are the pack that was wanted and the text key for what to
        // unlock first, in place of a missing amount.
        user.sendEvent(first, manager, popup, korvaConstants::kPopupTypeRedirection, N(0.0f), dependency, sPack,
                       S("lbl_unlock_before"));
        peltoBusiness::logEventForStat(S("FollowSuggestion"), B(true), S("MenuPage"),
                                       HUDManagerVariable("sCurrentMenu"), S("PackName"), sPack, S("Suggestion"),
                                       dependency);
        Set("bIsFollowingSuggestion", B(true));
    } else if (SameNumber(result, PeltoShop::kBuyableResult_All_Item_Possessed)) {
        OVXX::log.message(Join(S(kTag), S("-> You got all item of Pack "), sPack));
    } else if (SameNumber(result, PeltoShop::kBuyableResult_Already_Bought)) {
        OVXX::log.message(Join(S(kTag), S("-> "), sPack, S(" is already Bought")));
    } else if (SameNumber(result, PeltoShop::kBuyableResult_Gameplay_Locked)) {
        OVXX::log.message(Join(S(kTag), S("-> "), sPack, S(" can't be purchased, Velimar (the gameplay) lock it")));
    } else if (SameNumber(result, PeltoShop::kBuyableResult_Not_Exist)) {
        OVXX::log.message(Join(S(kTag), S("-> "), sPack, S(" doesn't exist.")));
    } else {
        OVXX::log.message(Join(S(kTag), S("Unkonwn error !")));
    }
}

// Opens the shop behind a loading mask. Input is switched off at once and comes back in
// onFinishLoading, the handler given to HUDPeltoShopAI as its answer; if that answer doesn't
// arrive, input stays off. The page may be a pack, a page name or nil.
void FreemiumGameplayManagerAI::openShop(const AIVariable& sPackOrPage, const AIVariable& sCallerModel,
                                         const AIVariable& sCallerHandler, const AIVariable& sCallerParam) {
    Set("bIsShopOpen", B(true));
    const AIVariable hUser = GetLinkedUser();
    // Sent for immediate handling, unlike the queued events, so that no second tap gets in while
    // the shop loads.
    user.sendEventImmediate(hUser, S("InputManager"), S("onEnable"), B(false));
    user.sendEventImmediate(hUser, S("LoadingAI"), S("onStartTinyLoading"));
    const AIVariable mask = hud.getComponent(hUser, S("HUDDarkMask.GreyContainer"));
    if (mask.type != AIVariable::kTypeNil) {
        hud.setComponentVisible(mask, B(true));
        const AIVariable label = hud.getComponent(hUser, S("HUDDarkMask.Loading_Lbl"));
        if (label.type != AIVariable::kTypeNil) {
            hud.setLabelText(label, peltoTools::getLocalizedText(S("lbl_peltoshop_loading")));
        }
    }
    // The page is asked for 0.3 seconds after the mask and the loading sign are up.
    user.postEvent(hUser, N(0.3f), S("HUDPeltoShopAI"), S("onGoToPage"), sPackOrPage, S("FreemiumGameplayManagerAI"),
                   S("onFinishLoading"));
    // One nil argument is enough to keep the stored caller, so a caller is replaced as a whole or
    // not at all.
    if (sCallerModel.type != AIVariable::kTypeNil && sCallerHandler.type != AIVariable::kTypeNil &&
        sCallerParam.type != AIVariable::kTypeNil) {
        Fill(Var("tCallerMenu"), {sCallerModel, sCallerHandler, sCallerParam});
    }
    const AIVariable buttonTag = HUDManagerVariable("sButtonTag");
    // The statistics get a readable text in place of nil.
    const AIVariable page = sPackOrPage.type == AIVariable::kTypeNil ? S("No pack") : sPackOrPage;
    const AIVariable menu = HUDManagerVariable("sCurrentMenu");
    if (Contains(buttonTag, "PopupMenu")) {
        peltoBusiness::logEventForStat(S("VisitShop"), B(true), S("MenuPage"), menu, S("PackName"), page, S("Button"),
                                       S("Popup Button"));
    } else if (Contains(sPackOrPage, "Korvas") && !Contains(buttonTag, "Popup")) {
        peltoBusiness::logEventForStat(S("VisitShop"), B(true), S("MenuPage"), menu, S("PackName"), page, S("Button"),
                                       S("Player Korvas Button"));
    } else {
        peltoBusiness::logEventForStat(S("VisitShop"), B(true), S("MenuPage"), menu, S("PackName"), page);
    }
}

// Gives the screen back to the menu the shop was opened from, tells the stored caller and ends the
// running shop visit in the statistics.
void FreemiumGameplayManagerAI::closeShop(const AIVariable& sEndState) {
    const AIVariable caller = Var("tCallerMenu");
    const AIVariable model = At(caller, 0.0f);
    const AIVariable handler = At(caller, 1.0f);
    const AIVariable param = At(caller, 2.0f);
    const AIVariable hUser = GetLinkedUser();
    user.sendEvent(hUser, S("HUDManagerAI"), S("onStartHUD"), param);
    // No caller ("" after the continue offer): nothing to tell.
    if (IsText(model) && IsText(handler) && param.type != AIVariable::kTypeNil && !(model == "") && !(handler == "")) {
        user.sendEvent(hUser, model, handler, param);
    }
    peltoBusiness::stopLogEventForStat(S("VisitShop"), S("EndState"), sEndState);
    // onProductPurchased clears the flag after a completed purchase, so if it is still set here,
    // the suggestion ended without one.
    if (Var("bIsFollowingSuggestion").IsTrue()) {
        peltoBusiness::stopLogEventForStat(S("FollowSuggestion"), S("EndState"), S("Purchased Aborted"));
        Set("bIsFollowingSuggestion", B(false));
    }
    Set("bIsShopOpen", B(false));
}

void FreemiumGameplayManagerAI::cancelPurchase(const AIVariable& sMenuPage) {
    // Reports the page the player left from, and ends an open suggestion. It changes neither the
    // stored caller nor the shop's open flag.
    peltoBusiness::logEventForStat(S("CancelPurchase"), B(false), S("MenuPage"), sMenuPage);
    if (Var("bIsFollowingSuggestion").IsTrue()) {
        peltoBusiness::stopLogEventForStat(S("FollowSuggestion"), S("EndState"), S("Purchase Aborted"));
        Set("bIsFollowingSuggestion", B(false));
    }
}

// Puts the remaining packs of the menu's current level in the basket and buys it. The outcome
// arrives in onBasketPurchased; until then the offer records stay as they are.
void FreemiumGameplayManagerAI::buyUnlockAllBasket() {
    const AIVariable caller = Var("tCallerMenu");
    const AIVariable menu = At(caller, 2.0f);
    const AIVariable r = hashtable.get(Var("htUnlockAllMenu"), menu);
    if (r.type != AIVariable::kTypeNumber) {
        return;
    }
    const AIVariable records = Var("tUnlockAllMenuData");
    const float base = r.GetNumber();
    const float malus = NumberAt(records, base + 1.0f);
    const float at = base + 4.0f * NumberAt(records, base + 4.0f);
    const float first = NumberAt(records, at + 6.0f);
    const float count = NumberAt(records, at + 7.0f);
    const float total = NumberAt(records, at + 8.0f);
    const float surcharge = Floor(total * malus / 100.0f).ToNumber();
    // The surcharge is charged once the basket is bought: the balance must
    // cover both before anything starts.
    if (PeltoShop::getRemainingMoney(S("Korvas")).ToNumber() < total + surcharge) {
        requestUnlockAllPurchase(menu, At(caller, 0.0f), At(caller, 1.0f));
        return;
    }
    const AIVariable packs = Var("tUnlockAllPackData");
    const float size = table.getSize(packs).ToNumber();
    const AIVariable hUser = GetLinkedUser();
    float added = 0.0f;
    // A first pack below 0 marks an empty level, so the loop starts at the end and adds nothing.
    // Otherwise it steps over slots marked "None" until it has found count packs: with slots 4 to
    // 6 and slot 4 bought singly, count is 2 and the walk takes 5 and 6.
    for (float i = first < 0.0f ? size : first; i < size && added < count; i += 1.0f) {
        const AIVariable entry = At(packs, i);
        if (!IsText(entry) || entry == "None") {
            continue;
        }
        const float separator = string.findFirst(entry, S(";"), N(0.0f)).ToNumber();
        // Takes the part before the first semicolon: "PackA;Guns;1" gives "PackA".
        const AIVariable pack = separator >= 0.0f ? string.getSubString(entry, N(0.0f), N(separator)) : entry;
        user.sendEvent(hUser, S("InAppManagerAI"), S("onAddPackInBasket"), pack);
        added += 1.0f;
    }
    // onBasketPurchased reads this name to know which menu's offer to settle.
    Set("sCurrentBasketName", menu);
    user.sendEvent(hUser, S("InAppManagerAI"), S("onBuyBasket"));
}


// [SECTION] Purchase results

namespace {

constexpr const char* kManagerName = "FreemiumGameplayManagerAI";

// A value as the log lines show it: booleans "true" or "false", nil "nil".
AIVariable Shown(const AIVariable& value) {
    if (value.type == AIVariable::kTypeBoolean) {
        return S(value.IsTrue() ? "true" : "false");
    }
    return value.type == AIVariable::kTypeNil ? S("nil") : value;
}

bool IsNonEmptyText(const AIVariable& value) {
    return IsText(value) && !(value == "");
}

AIVariable EconomyVariable(const AIVariable& hUser, const char* name) {
    return user.getAIVariable(hUser, S("InAppManagerAI"), S(name));
}

// A nil map counts as one without the key, so a list the economy model hasn't filled yet needs no
// check at the call.
bool MapHas(const AIVariable& map, const AIVariable& key) {
    return map.type != AIVariable::kTypeNil && hashtable.contains(map, key).IsTrue();
}

}  // namespace

// Sends the stored parameter to whoever asked for the purchase, if a model and a handler are
// stored. The parameter is returned either way, because the purchase handlers use it as the name
// of the menu whose bar they refresh.
AIVariable FreemiumGameplayManagerAI::tellCaller() {
    const AIVariable caller = Var("tCallerMenu");
    const AIVariable model = At(caller, 0.0f);
    const AIVariable handler = At(caller, 1.0f);
    const AIVariable param = At(caller, 2.0f);
    if (IsNonEmptyText(model) && IsNonEmptyText(handler)) {
        user.sendEvent(GetLinkedUser(), model, handler, param);
    }
    return param;
}

// With the shop closed, the purchase came from the caller's menu. With it open, the page is the
// shop's current one without the word "Container": "ContainerPowers" gives "Powers".
AIVariable FreemiumGameplayManagerAI::purchaseMenuPage(const AIVariable& sCallerParam) {
    if (!Var("bIsShopOpen").IsTrue()) {
        return sCallerParam;
    }
    const AIVariable page = user.getAIVariable(GetLinkedUser(), S("HUDPeltoShopAI"), S("sCurrentHUD"));
    return IsText(page) ? string.replace(page, S("Container"), S("")) : S("");
}

// Reports a pack paid with Korvas and lowers the counter of bought Korvas by its price. With 500
// bought and a price of 800, the share is 62.5 percent and the counter goes to 0. With none
// bought, a different event is sent, without a share.
void FreemiumGameplayManagerAI::reportKorvasPurchase(const AIVariable& sPack, float nPrice,
                                                     const AIVariable& sMenuPage) {
    const AIVariable inApp = peltoSave::getStoredDictionary(S("InApp"));
    const float bought = KorvasBought(inApp);
    const PlayerProgress progress = ProgressForStatistics();
    float percent = 0.0f;
    if (bought > 0.0f) {
        float rest = bought - nPrice;
        percent = 100.0f;
        if (rest < 0.0f) {
            rest = 0.0f;
            // Reached when the price is above the bought amount, which is above 0, so the divisor
            // is not 0.
            percent = bought / nPrice * 100.0f;
        }
        peltoBusiness::logEventForStat(S("UnlockPackWithPurchasedKorvas"), B(false), S("MenuPage"), sMenuPage,
                                       S("PackName"), sPack, S("PercentageOfRealMoney"), N(percent),
                                       S("TotalWorkersKilled"), N(progress.workers), S("LastMissionAccomplished"),
                                       progress.lastMission);
        peltoSave::setStoredNumber(inApp, S("KorvasBought"), N(rest));
    } else {
        peltoBusiness::logEventForStat(S("UnlockPack"), B(false), S("MenuPage"), sMenuPage, S("PackName"), sPack,
                                       S("TotalWorkersKilled"), N(progress.workers), S("LastMissionAccomplished"),
                                       progress.lastMission);
    }
    const AIVariable hUser = GetLinkedUser();
    user.sendEvent(hUser, S("ChallengeAI"), S("onUpdateChallenge"), S("serialSpender"), N(nPrice));
    // A promoted pack gets a second event: "Sale" if it is on sale, otherwise "Discount". It
    // carries the share computed above, which is 0 when no bought Korvas were there.
    if (MapHas(EconomyVariable(hUser, "htPackSoldedOrPromoted"), sPack)) {
        const AIVariable promo = MapHas(EconomyVariable(hUser, "htPackOnSale"), sPack) ? S("Sale") : S("Discount");
        peltoBusiness::logEventForStat(S("UnlockDiscountedPack"), B(false), S("PackName"), sPack, S("PromoType"),
                                       promo, S("PurchasedKorvasUsedRatio"), N(percent), S("MenuName"), sMenuPage);
    }
}

void FreemiumGameplayManagerAI::reportMoneyPurchase(const AIVariable& sPack, const AIVariable& sMenuPage) {
    const PlayerProgress progress = ProgressForStatistics();
    peltoBusiness::logEventForStat(S("UnlockKorvas"), B(false), S("MenuPage"), sMenuPage, S("PackName"), sPack,
                                   S("TotalWorkersKilled"), N(progress.workers), S("LastMissionAccomplished"),
                                   progress.lastMission);
    const AIVariable inApp = peltoSave::getStoredDictionary(S("InApp"));
    // A name without a sound number adds nothing.
    float amount = NumberOr0(string.replace(sPack, S("Korvas"), S("")));
    if (amount < 0.0f) {
        amount = 0.0f;
    }
    const float bought = KorvasBought(inApp) + amount;
    // The total bought so far, not the pack's amount.
    peltoBusiness::logEventForStat(S("KorvasEarned"), B(false), S("Amount"), Join(N(bought)), S("Source"),
                                   S("Purchase"), S("MissionName"), S("None"));
    peltoSave::setStoredNumber(inApp, S("KorvasBought"), N(bought));
}

// Called by the economy model with the pack and whether it was bought. The offer is updated before
// the bar is refreshed, so that the bar shows the lower price or the next level. A refused
// purchase or an empty pack name changes nothing.
int FreemiumGameplayManagerAI::onProductPurchased(int argumentCount, const AIVariable* arguments) {
    const AIVariable pack = Arg(argumentCount, arguments, 0);
    if (!Arg(argumentCount, arguments, 1).IsTrue()) {
        OVXX::log.message(Join(S("[FreemiumGameplayManagerAI : onProductPurchased] "), pack, S(" hasn't been bought ")));
        return 0;
    }
    if (!IsNonEmptyText(pack)) {
        return 0;
    }
    applyUnlockAllPackBought(pack);
    const AIVariable param = tellCaller();
    if (IsNonEmptyText(param)) {
        refreshUnlockAllBar(param);
    }
    const AIVariable page = purchaseMenuPage(param);
    const auto price = PeltoShop::getPackPrice(pack);
    // The second result of getPackPrice is the currency: Korvas spend the player's balance,
    // anything else is counted as a real-money purchase of Korvas.
    if (Contains(price[1], "Korvas")) {
        reportKorvasPurchase(pack, price[0].ToNumber(), page);
    } else {
        reportMoneyPurchase(pack, page);
    }
    if (Var("bIsFollowingSuggestion").IsTrue()) {
        peltoBusiness::stopLogEventForStat(S("FollowSuggestion"), S("EndState"), S("Purchase Complete"));
        Set("bIsFollowingSuggestion", B(false));
    }
    return 0;
}

// Runs once for each pack reported: argument 0 is the pack, 1 whether it was bought, 2 whether the
// basket is finished. The spending challenge is updated per pack, while the caller, the offer and
// the bar wait for the finished basket.
int FreemiumGameplayManagerAI::onBasketPurchased(int argumentCount, const AIVariable* arguments) {
    const AIVariable pack = Arg(argumentCount, arguments, 0);
    const AIVariable bought = Arg(argumentCount, arguments, 1);
    const char* tag = "[FreemiumGameplayManagerAI : onBasketPurchased] ";
    OVXX::log.message(Join(S(tag), S("bought one item of the basket : "), pack));
    if (bought.IsTrue()) {
        user.sendEvent(GetLinkedUser(), S("ChallengeAI"), S("onUpdateChallenge"), S("serialSpender"),
                       PeltoShop::getPackPrice(pack)[0]);
    } else {
        OVXX::log.message(Join(S(tag), S("all pack of the basket have not been bought ")));
    }
    if (!Arg(argumentCount, arguments, 2).IsTrue()) {
        return 0;
    }
    OVXX::log.message(Join(S(tag), S("has finish buy basket!")));
    const AIVariable param = tellCaller();
    if (IsNonEmptyText(param)) {
        // The offer is settled before the bar is drawn, because the refresh reads the level and
        // the progress flag that this call may change.
        applyUnlockAllBasket(bought, Var("sCurrentBasketName"));
        refreshUnlockAllBar(param);
    }
    return 0;
}

// [SECTION] Recommended pack

namespace {

// A uniform index below size, as floor(random in [0, size - 0.000001)),
// kept inside the bounds whatever the random source answers.
float RandomIndex(float size) {
    const float drawn = OVXX::math.floor(OVXX::math.random(N(0.0f), N(size - 0.000001f))).ToNumber();
    if (!(drawn >= 0.0f)) {
        return 0.0f;
    }
    return drawn > size - 1.0f ? size - 1.0f : drawn;
}

float MapSize(const AIVariable& map) {
    return map.type == AIVariable::kTypeNil ? 0.0f : hashtable.getSize(map).ToNumber();
}

}  // namespace

// Finds the dearest pack the money can pay for, among those whose first item has the action "add"
// or among the others. With 600 Korvas and prices of 200, 500 and 900, it takes 500. The result is
// the pack and its price, or an empty name and 0. If the money is no number, no pack qualifies.
OVXX::AIResults<2> FreemiumGameplayManagerAI::pickRecommandedPack(const AIVariable& htBuyable, bool bAddKind,
                                                                 const AIVariable& nMoney) {
    OVXX::AIResults<2> best{};
    best[0] = S("");
    best[1] = N(0.0f);
    const float size = MapSize(htBuyable);
    for (float i = 0.0f; i < size; i += 1.0f) {
        const AIVariable pack = hashtable.getKeyAt(htBuyable, N(i));
        const AIVariable price = hashtable.getAt(htBuyable, N(i));
        if (price.type != AIVariable::kTypeNumber || nMoney.type != AIVariable::kTypeNumber ||
            !(price.GetNumber() <= nMoney.GetNumber())) {
            continue;
        }
        const AIVariable action = OVXX::InvokePlugin<3>(PeltoShop::getPackItemInfoAtFn, pack, N(0.0f))[1];
        // The pack's kind is judged by its first item alone, at position 0.
        const bool add = IsText(action) && action == "add";
        if (add != bAddKind) {
            continue;
        }
        const float bestPrice = best[1].ToNumber();
        // Equal prices: a coin flip, the first candidate at 0 too.
        if (price.GetNumber() > bestPrice ||
            (price.GetNumber() == bestPrice && OVXX::math.random(N(1.0f), N(100.0f)).ToNumber() > 50.0f)) {
            best[0] = pack;
            best[1] = price;
        }
    }
    return best;
}

// Chooses up to three packs for onGetRecommandedPack. Promoted packs come first and, if there are
// any, alone. Otherwise affordable packs are taken by price and the rest is filled with real-money
// packs. The set is rebuilt from empty, so it can be computed again at any time once the save is
// loaded.
void FreemiumGameplayManagerAI::computeRecommandedPackSet() {
    const AIVariable hUser = GetLinkedUser();
    // Handled immediately, because the next line reads the result from the economy model's
    // variable.
    user.sendEventImmediate(hUser, S("InAppManagerAI"), S("onComputePackBuyableWithMoney"), S("Korvas"), B(true));
    // The economy model's own hashtable: the removals below change it.
    const AIVariable buyable = EconomyVariable(hUser, "htPackBuyableWithMoneyResult");
    const AIVariable set = Var("tRecommandedPackSet");
    table.empty(set);
    const AIVariable money = peltoSave::getStoredNumber(peltoSave::getStoredDictionary(S("InApp")), S("Korvas"));
    float count = 0.0f;

    // Promoted packs: when there are any, the set holds only those.
    const AIVariable promoted = EconomyVariable(hUser, "htPackSoldedOrPromoted");
    // The promoted packs are copied, since the loop below removes what it has drawn and the
    // economy model still needs its own list.
    const AIVariable promo = hashtable.create();
    for (float i = 0.0f; i < MapSize(promoted); i += 1.0f) {
        hashtable.add(promo, hashtable.getKeyAt(promoted, N(i)), hashtable.getAt(promoted, N(i)));
    }
    if (MapSize(promo) > 0.0f) {
        while (count < 3.0f && MapSize(promo) > 0.0f) {
            const AIVariable pack = hashtable.getKeyAt(promo, N(RandomIndex(MapSize(promo))));
            // A promoted pack that can't be bought now is dropped. Removing the drawn pack in both
            // cases keeps it from being drawn twice and lets the loop end. If none can be bought,
            // the set stays empty.
            if (MapHas(buyable, pack)) {
                table.add(set, pack);
                count += 1.0f;
            }
            hashtable.remove(promo, pack);
        }
        return;
    }

    // Two that unlock or set items, then those that add items.
    for (const bool add : {false, true}) {
        // The limits count the whole set, not each kind: with one pack found in the first round,
        // the second may add two.
        const float limit = add ? 3.0f : 2.0f;
        while (count < limit) {
            const AIVariable pack = pickRecommandedPack(buyable, add, money)[0];
            if (!IsNonEmptyText(pack)) {
                break;
            }
            // Without the removal the same pack would be the dearest again in the next pass.
            hashtable.remove(buyable, pack);
            table.add(set, pack);
            count += 1.0f;
        }
    }

    // Completed with real-money packs, in random order.
    if (count < 3.0f && buyable.type != AIVariable::kTypeNil) {
        // The Korvas results are cleared out before the same calculation runs for real money. The
        // variable is then read again to get the new results.
        hashtable.empty(buyable);
        user.sendEventImmediate(hUser, S("InAppManagerAI"), S("onComputePackBuyableWithMoney"), S("RealMoney"));
        const AIVariable store = EconomyVariable(hUser, "htPackBuyableWithMoneyResult");
        while (count < 3.0f && MapSize(store) > 0.0f) {
            const AIVariable pack = hashtable.getKeyAt(store, N(RandomIndex(MapSize(store))));
            hashtable.remove(store, pack);
            table.add(set, pack);
            count += 1.0f;
        }
    }
}

int FreemiumGameplayManagerAI::onSaveHasBeenInit(int, const AIVariable*) {
    // The set depends on the stored balance, so it is first computed when the save is ready.
    computeRecommandedPackSet();
    return 0;
}

int FreemiumGameplayManagerAI::onComputeRecommandedPack(int argumentCount, const AIVariable* arguments) {
    OVXX::log.message(Join(S("Recompute Recommanded Pack Set after bought pack "),
                           Shown(Arg(argumentCount, arguments, 0)), S(": "), Shown(Arg(argumentCount, arguments, 1))));
    // Recomputes whether or not the purchase went through; the arguments serve the log line.
    computeRecommandedPackSet();
    return 0;
}

// A new draw at each call: two reads of one set may differ.
int FreemiumGameplayManagerAI::onGetRecommandedPack(int, const AIVariable*) {
    const AIVariable set = Var("tRecommandedPackSet");
    const float size = Size(set);
    // The result is left in sRecommandedPack, where the caller picks it up; an empty set gives an
    // empty name.
    Set("sRecommandedPack", size > 0.0f ? At(set, RandomIndex(size)) : S(""));
    return 0;
}

// [SECTION] Economy start, gifts and saving

namespace {

// The session's selection as a name: a number as its text; nil, false
// and other values as "".
AIVariable SelectionName(const AIVariable& value) {
    if (value.type == AIVariable::kTypeString) {
        return value;
    }
    return value.type == AIVariable::kTypeNumber ? Join(value) : S("");
}

// Retries of the save after items were used, over the instance's life.
constexpr float kUsedItemSaveRetries = 5.0f;

}  // namespace

// Registers this model with the start menu and the economy model. The handler names here must
// match rows of GetHandlers.
int FreemiumGameplayManagerAI::onInit(int, const AIVariable*) {
    const AIVariable first = FirstUser();
    const AIVariable self = S(kManagerName);
    user.sendEvent(first, S("StartMenuAI"), S("onRegisterListenerSaveHasBeenInit"), self, S("onSaveHasBeenInit"));
    // In this order: the economy model calls its listeners in the order of
    // registration.
    user.sendEvent(first, S("InAppManagerAI"), S("onRegisterProductBoughtListener"), self,
                   S("onComputeRecommandedPack"));
    user.sendEvent(first, S("InAppManagerAI"), S("onRegisterProductBoughtListener"), self, S("onProductPurchased"));
    user.sendEvent(first, S("InAppManagerAI"), S("onRegisterBasketBoughtListener"), self, S("onBasketPurchased"));
    user.sendEvent(first, S("InAppManagerAI"), S("onSetGameVersion"), korvaConstants::getVersion());
    return 0;
}

// Starts a game: uses the selected items, shows them in the HUD, passes the saved power levels to
// the player and starts the item feedback. The order is fixed by the list of used items, which is
// filled by the first step and read by those after it.
int FreemiumGameplayManagerAI::onStart(int, const AIVariable*) {
    const AIVariable player =
        peltoSave::getSessionDictionary(S("Player1"), peltoSave::getSessionDictionary(S("LevelVariables")));
    const AIVariable passiveKey = S("sSelectedPassivePower");
    const AIVariable consumableKey = S("sSelectedConsumable");
    AIVariable passive = SelectionName(peltoSave::getSessionString(player, passiveKey));
    AIVariable consumable = SelectionName(peltoSave::getSessionString(player, consumableKey));
    const AIVariable first = FirstUser();
    // At once: the record of used items is complete before it is read.
    for (const AIVariable& item : {passive, consumable}) {
        if (IsNonEmptyText(item)) {
            user.sendEventImmediate(first, S("UsableItemsManagerAI"), S("onUseItem"), item);
        }
    }
    const AIVariable inApp = peltoSave::getStoredDictionary(S("InApp"));
    // Player 1's objects live in the scene of player 1's user (position 1);
    // the first user holds only the menus' scene, unless it plays itself.
    AIVariable hScene = user.getScene(application.getUserAt(N(1.0f)));
    if (hScene.type == AIVariable::kTypeNil) {
        hScene = user.getScene(first);
    }
    const AIVariable hPlayer = OVXX::scene.getTaggedObject(hScene, S("Player1"));
    const AIVariable hSceneManager = OVXX::scene.getTaggedObject(hScene, S("SceneManager"));
    OVXX::object.sendEvent(hPlayer, S("PowerManagerAI"), S("onSetPowersLevelMaxFromSave"), inApp, S("Power"),
                           S("Level"));

    const AIVariable used = user.getAIVariable(first, S("UsableItemsManagerAI"), S("tItemUsed"));
    // The list holds two entries for each item, and the HUD gets them in reverse order. An odd
    // last entry is ignored: 5 entries make 2 pairs.
    const float pairs = std::floor(Size(used) / 2.0f);
    for (float i = 0.0f; i < pairs; i += 1.0f) {
        user.sendEvent(first, S("HUDInGame"), S("onSelectPassiveOrConsumable"), At(used, 2.0f * i + 1.0f),
                       At(used, 2.0f * i));
    }
    // A used item changed the saved state (a stock went down): save now.
    if (pairs > 0.0f) {
        user.sendEvent(first, S("SaveAI"), S("onSaveEnvironement"), S(kManagerName), S("onEndSave"));
    }
    // A selection whose use was refused is forgotten.
    const bool listed = used.type != AIVariable::kTypeNil;
    // UsableItemsManagerAI lists what it has really used. A selection that isn't in the list is
    // blanked in the session and here too, so ItemFeedbackAI doesn't show an item that has no
    // effect.
    if (!listed || !table.contains(used, passive).IsTrue()) {
        peltoSave::setSessionString(player, passiveKey, S(""));
        passive = S("");
    }
    if (!listed || !table.contains(used, consumable).IsTrue()) {
        peltoSave::setSessionString(player, consumableKey, S(""));
        consumable = S("");
    }
    user.sendEvent(first, S("ItemFeedbackAI"), S("onStart"), hPlayer, hSceneManager, passive, consumable);
    return 0;
}

// The counter is never set back: the retries are shared by every game of
// the instance's life.
int FreemiumGameplayManagerAI::onEndSave(int argumentCount, const AIVariable* arguments) {
    const AIVariable result = Arg(argumentCount, arguments, 0);
    const float attempts = Var("nNbUsedItemSaveAttempt").ToNumber();
    if ((result.type == AIVariable::kTypeNumber && result.GetNumber() == 1.0f) || !(attempts < kUsedItemSaveRetries)) {
        return 0;
    }
    Set("nNbUsedItemSaveAttempt", N(attempts + 1.0f));
    user.postEvent(GetLinkedUser(), N(2.0f), S("SaveAI"), S("onSaveEnvironement"), S(kManagerName), S("onEndSave"));
    return 0;
}

void FreemiumGameplayManagerAI::refreshMainMenuAfterGift() {
    const AIVariable hUser = GetLinkedUser();
    // The balance and the recommended packs can both change with a gift, so the main menu
    // refreshes the two together.
    user.sendEvent(hUser, S("MainMenuAI"), S("onRefreshPlayerFaith"));
    user.sendEvent(hUser, S("MainMenuAI"), S("onUpdateRecommandedPack"));
}

// Presents the gift: the economy model credits it.
int FreemiumGameplayManagerAI::onReceiveGift(int argumentCount, const AIVariable* arguments) {
    const AIVariable gift = Arg(argumentCount, arguments, 0);
    const AIVariable money = Arg(argumentCount, arguments, 1);
    const AIVariable advertiser = Arg(argumentCount, arguments, 2);
    OVXX::log.message(Join(S("[GIFT] FreemiumGameplayManagerAI.onReceiveGift( "), Shown(gift), S(", "), Shown(money),
                           S(", "), Shown(advertiser), S(" )")));
    AIVariable textKey = S("lbl_korvas_received");
    // Without an advertiser the gift is the daily one: it gets its own text, and the statistics
    // note the number of days in a row. With one, the text for received Korvas is kept.
    if (!advertiser.IsTrue()) {
        textKey = S("lbl_daily_gifts_outro");
        peltoBusiness::logEventForStat(
            S("GiftReceived"), B(false), S("GiftName"), gift, S("ConsecutiveDay"),
            user.getAIVariable(FirstUser(), S("GiftManagerAI"), S("nNumberOfConsecutiveConnection")));
    }
    const AIVariable hUser = GetLinkedUser();
    if (money.IsTrue()) {
        // For money the gift is the amount, so the popup gets "Korvas6000" as the item to show and
        // the amount beside it. Otherwise the gift itself is the item.
        user.sendEvent(hUser, S("GenericPopupAI"), S("onCreateGiftPopup"), S("Korvas6000"), gift, textKey);
        peltoBusiness::logEventForStat(S("KorvasEarned"), B(false), S("Amount"), gift, S("Source"), S("Gift"),
                                       S("MissionName"), S("None"));
    } else {
        user.sendEvent(hUser, S("GenericPopupAI"), S("onCreateGiftPopup"), gift, S(""), textKey);
    }
    refreshMainMenuAfterGift();
    return 0;
}

// (sGift, vWeekPack, sLastDayGift, nConsecutiveDay, sSourceModel,
// sSourceVariable): the week's pack, when there is one, comes first.
int FreemiumGameplayManagerAI::onReceiveDailyGift(int argumentCount, const AIVariable* arguments) {
    const AIVariable gift = Arg(argumentCount, arguments, 0);
    const AIVariable weekPack = Arg(argumentCount, arguments, 1);
    const AIVariable hUser = GetLinkedUser();
    // Nil and false both mean that there is no pack for the week; other values count as one.
    const bool week = weekPack.type != AIVariable::kTypeNil &&
                      !(weekPack.type == AIVariable::kTypeBoolean && !weekPack.IsTrue());
    user.sendEvent(hUser, S("GenericPopupAI"), S("onCreateDailyGiftPopup"), week ? weekPack : gift,
                   week ? gift : S(""), Arg(argumentCount, arguments, 2), Arg(argumentCount, arguments, 3),
                   Arg(argumentCount, arguments, 4), Arg(argumentCount, arguments, 5));
    if (week) {
        // With a week's pack the gift is reported as an amount of Korvas; without one, nothing is
        // logged here.
        peltoBusiness::logEventForStat(S("KorvasEarned"), B(false), S("Amount"), gift, S("Source"), S("Gift"),
                                       S("MissionName"), S("None"));
    }
    refreshMainMenuAfterGift();
    return 0;
}
