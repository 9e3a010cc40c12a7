// FreemiumGameplayManagerAI: the economy manager.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] Faith handlers
// [SECTION] Faith settings
// [SECTION] Faith formula and credit
// [SECTION] Handlers still empty

#include "shop/FreemiumGameplayManagerAI.h"

#include <cmath>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using freemium::Attribute;
using freemium::ChildNamed;
using freemium::Join;
using freemium::NumberOr0;
using model_helpers::Arg;
using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using OVXX::string;
using OVXX::user;
using OVXX::xml;

static_assert(sizeof(FreemiumGameplayManagerAI) == sizeof(OVXX::AIModel));

// [SECTION] Tables

const OVXX::StateDescriptor* FreemiumGameplayManagerAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* FreemiumGameplayManagerAI::GetHandlers() {
    using M = FreemiumGameplayManagerAI;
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
    const AIVariable name =
        peltoSave::getSessionString(peltoSave::getSessionDictionary(S("Version")), S("sFreemiumGameplayItemsXMLName"));
    if (!name.IsTrue()) {
        OVXX::log.error(S("FreemiumGameplayItems XML name is not present in the version XML!"));
        return S("FreemiumGameplayItems");
    }
    return name;
}

namespace freemium {

AIVariable ChildNamed(const AIVariable& element, const AIVariable& name) {
    if (element.type == AIVariable::kTypeNil || name.type != AIVariable::kTypeString) {
        return OVXX::kNil;
    }
    return xml.getElementFirstChildWithName(element, name);
}

AIVariable Attribute(const AIVariable& element, const char* name) {
    if (element.type == AIVariable::kTypeNil) {
        return OVXX::kNil;
    }
    const AIVariable attribute = xml.getElementAttributeWithName(element, S(name));
    return attribute.type == AIVariable::kTypeNil ? attribute : xml.getAttributeValue(attribute);
}

float NumberOr0(const AIVariable& text) {
    if (text.type == AIVariable::kTypeNil) {
        return 0.0f;
    }
    const AIVariable number = string.toNumber(text);
    return number.type == AIVariable::kTypeNumber && std::isfinite(number.GetNumber()) ? number.GetNumber() : 0.0f;
}

bool IsAmount(float value) {
    return std::isfinite(value) && value >= 0.0f;
}

}  // namespace freemium

namespace {

constexpr const char* kFaithPrefix = "[Freemium] loadFaithConfig: Faith Settings ";

AIVariable Floor(float value) {
    return OVXX::math.floor(N(value));
}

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
    const AIVariable name = findFreemiumItemsXmlName();
    const AIVariable alias = peltoResource::getResourceAlias(Arg(argumentCount, arguments, 1));
    loadFaithConfig(name, Arg(argumentCount, arguments, 0), alias);
    return 0;
}

int FreemiumGameplayManagerAI::onComputeFaithEarned(int argumentCount, const AIVariable* arguments) {
    computeFaithEarned(Arg(argumentCount, arguments, 0), Arg(argumentCount, arguments, 1),
                       Arg(argumentCount, arguments, 3));
    if (Arg(argumentCount, arguments, 2).IsTrue()) {
        creditFaithEarned();
    }
    return 0;
}

int FreemiumGameplayManagerAI::onSetTimeModifier(int argumentCount, const AIVariable* arguments) {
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
    if (alias.type == AIVariable::kTypeString && string.contains(alias, S("DLC01/")).IsTrue()) {
        alias = string.getSubString(alias, N(6.0f), string.getLength(alias));
    }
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
    const AIVariable bonusArray = ChildNamed(faithGain, Attribute(settings, "BonusArray"));
    const AIVariable missionBonus = ChildNamed(bonusArray, alias);
    if (missionBonus.type != AIVariable::kTypeNil) {
        bonus = NumberOr0(Attribute(missionBonus, "Bonus"));
        const AIVariable unique = Attribute(missionBonus, "Unique");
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

void FreemiumGameplayManagerAI::computeFaithEarned(const AIVariable& nTime, const AIVariable& nScore,
                                                   const AIVariable& bGiveMissionBonus) {
    // Every product and quotient is a float, as the scripts compute it.
    const float timeProduct = Var("nTimeFactor").ToNumber() * nTime.ToNumber();
    const float timeBase = storeFaith("nTimeFaithWithoutModifier", Floor(timeProduct / 60.0f).ToNumber());
    const float timeFaith = storeFaith("nTimeFaith", Floor(timeBase * Var("nTimeModifier").ToNumber()).ToNumber());

    // A negative score has no square root: it counts 0.
    const float score = nScore.ToNumber() > 0.0f ? nScore.ToNumber() : 0.0f;
    const float rooted = Var("nScoreSqrtFactor").ToNumber() * Sqrt(score).ToNumber();
    const float scoreTerm = rooted + Var("nScoreSqrtOffset").ToNumber();
    const float scoreBase =
        storeFaith("nScoreFaithWithoutModifier", Floor(Var("nScoreFactor").ToNumber() * scoreTerm).ToNumber());
    const float scoreFaith = storeFaith("nScoreFaith", Floor(Var("nScoreModifier").ToNumber() * scoreBase).ToNumber());

    if (bGiveMissionBonus.IsTrue()) {
        storeFaith("nBonusFaith", Var("nMissionBonus").ToNumber());
        Set("nMissionBonus", N(0.0f));
    }
    const float bonusFaith = Var("nBonusFaith").ToNumber();
    const float sum = bonusFaith + timeFaith;
    const float earnedBase = storeFaith("nFaithEarnedWithoutModifier", Floor(sum + scoreFaith).ToNumber());
    storeFaith("nFaithEarned", Floor(earnedBase * Var("nTotalModifier").ToNumber()).ToNumber());
}

void FreemiumGameplayManagerAI::creditFaithEarned() {
    const AIVariable korvas = S("Korvas");
    const AIVariable dictionary = peltoSave::getStoredDictionary(S("InApp"));
    const AIVariable stored = peltoSave::getStoredNumber(dictionary, korvas);
    float balance = 0.0f;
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
    const float amount = earned - OVXX::math.mod(faith, N(5.0f)).ToNumber() + 5.0f;
    peltoBusiness::logEventForStat(S("KorvasEarned"), B(false), S("Amount"), N(amount), S("Source"), S("Mission"),
                                   S("MissionName"), alias);
    user.sendEvent(firstUser, S("ChallengeAI"), S("onUpdateChallenge"), S("scroogeMcDuck"), faith);
    user.sendEvent(firstUser, S("ChallengeAI"), S("onUpdateChallenge"), S("cashFlow"), faith);

    float credited = balance + earned;
    if (credited > kMaxBalance) {
        OVXX::log.warning(S("[FreemiumGameplayManagerAI] the balance of Korvas stops at 16777216."));
        credited = kMaxBalance;
    }
    // No save here: the next save of the game writes the balance.
    peltoSave::setStoredNumber(dictionary, korvas, N(credited));
    computeRecommandedPackSet();
}

void FreemiumGameplayManagerAI::computeRecommandedPackSet() {}

// [SECTION] Handlers still empty

int FreemiumGameplayManagerAI::onInit(int, const AIVariable*) {
    return 0;
}
int FreemiumGameplayManagerAI::onStart(int, const AIVariable*) {
    return 0;
}
int FreemiumGameplayManagerAI::onEndSave(int, const AIVariable*) {
    return 0;
}
int FreemiumGameplayManagerAI::onReceiveGift(int, const AIVariable*) {
    return 0;
}
int FreemiumGameplayManagerAI::onReceiveDailyGift(int, const AIVariable*) {
    return 0;
}
int FreemiumGameplayManagerAI::onSaveHasBeenInit(int, const AIVariable*) {
    return 0;
}
int FreemiumGameplayManagerAI::onGetRecommandedPack(int, const AIVariable*) {
    return 0;
}
int FreemiumGameplayManagerAI::onComputeRecommandedPack(int, const AIVariable*) {
    return 0;
}
int FreemiumGameplayManagerAI::onRefreshUnlockAllBar(int, const AIVariable*) {
    return 0;
}
int FreemiumGameplayManagerAI::onWantToPurchaseAllMenu(int, const AIVariable*) {
    return 0;
}
int FreemiumGameplayManagerAI::onLoadMenuUnlockBarConfig(int, const AIVariable*) {
    return 0;
}
int FreemiumGameplayManagerAI::onInitUnlockAllBarForAllMenus(int, const AIVariable*) {
    return 0;
}
int FreemiumGameplayManagerAI::onClickedButton(int, const AIVariable*) {
    return 0;
}
int FreemiumGameplayManagerAI::onFinishLoading(int, const AIVariable*) {
    return 0;
}
int FreemiumGameplayManagerAI::onLeaveItemPage(int, const AIVariable*) {
    return 0;
}
int FreemiumGameplayManagerAI::onOpenPeltoShop(int, const AIVariable*) {
    return 0;
}
int FreemiumGameplayManagerAI::onWantToUseItem(int, const AIVariable*) {
    return 0;
}
int FreemiumGameplayManagerAI::onClosePeltoShop(int, const AIVariable*) {
    return 0;
}
int FreemiumGameplayManagerAI::onUserCancelPurchase(int, const AIVariable*) {
    return 0;
}
int FreemiumGameplayManagerAI::onWantToPurchasePack(int, const AIVariable*) {
    return 0;
}
int FreemiumGameplayManagerAI::onWantToPurchaseInShop(int, const AIVariable*) {
    return 0;
}
int FreemiumGameplayManagerAI::onWantToUseItemInternalPurchaseCallback(int, const AIVariable*) {
    return 0;
}
int FreemiumGameplayManagerAI::onBasketPurchased(int, const AIVariable*) {
    return 0;
}
int FreemiumGameplayManagerAI::onProductPurchased(int, const AIVariable*) {
    return 0;
}
