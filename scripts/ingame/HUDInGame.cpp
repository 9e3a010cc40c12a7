// HUDInGame: the HUD of play: power fillers, reload sweeps, ultimate bars,
// curses, the score multiplier, combo score and mentions.
//
// [SECTION] Helpers
// [SECTION] Tables
// [SECTION] Powers
// [SECTION] Curses
// [SECTION] Score
// [SECTION] States
// [SECTION] Handlers
// [SECTION] Not built yet

#include "ingame/HUDInGame.h"

#include <cmath>
#include <cstdio>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "ingame/InGameHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::hud;
using OVXX::kNil;
using OVXX::N;
using OVXX::S;
using OVXX::table;
using OVXX::user;

namespace {

using namespace model_helpers;

// [SECTION] Helpers

constexpr const char* kModel = "HUDInGame";
constexpr const char* kFactory = "HUDAnimationFactory";
constexpr int kPowersPerPlayer = 6;
constexpr int kMaxPowers = 32;  // bits of the per-power warning mask

// Filler angles: the rings start at 90 degrees and turn a full circle; a
// level is a third of it, as the data's 0.33333 gives it (119.9988).
constexpr float kMinAngle = 90.0f;
constexpr float kTotalAngle = 360.0f;
constexpr float kThirdFactor = 0.33333f;
// The multiplier ring ends at 83 degrees.
constexpr float kMultiplierRingEnd = 83.0f;

// Steps that skip a non-finite number, one bit each.
constexpr u32 kNotFiniteMana = 1u << 0;
constexpr u32 kNotFinitePercent = 1u << 1;
constexpr u32 kNotFiniteReload = 1u << 2;
constexpr u32 kNotFiniteRing = 1u << 3;
constexpr u32 kNotFiniteCombo = 1u << 4;

int NotBuilt(const char* name) {
    return ingame_helpers::NotBuiltYet(kModel, name);
}

bool Exists(const AIVariable& value) {
    return value.type != AIVariable::kTypeNil;
}

bool IsFinite(const AIVariable& value) {
    return value.type == AIVariable::kTypeNumber && std::isfinite(value.GetNumber());
}

float NumberOr(const AIVariable& value, float fallback) {
    return value.type == AIVariable::kTypeNumber ? value.GetNumber() : fallback;
}

// Only a stored false counts as off.
bool IsOff(const AIVariable& value) {
    return value.type == AIVariable::kTypeBoolean && !value.IsTrue();
}

// A table index from a number: false for NaN, infinities and values no
// table reaches.
bool Index(float value, float* index) {
    if (!std::isfinite(value) || value < 0.0f || value > 16777216.0f) {
        return false;
    }
    *index = value;
    return true;
}

// math.mod as the scripts use it on indexes.
float Mod(float value, float divisor) {
    return std::fmod(value, divisor);
}

AIVariable At(const AIVariable& list, float index) {
    float at = 0.0f;
    return Index(index, &at) ? table.getAt(list, N(at)) : kNil;
}

void SetAt(const AIVariable& list, float index, const AIVariable& value) {
    float at = 0.0f;
    if (Index(index, &at)) {
        table.setAt(list, N(at), value);
    }
}

void SetVisible(const AIVariable& component, bool visible) {
    if (Exists(component)) {
        hud.setComponentVisible(component, B(visible));
    }
}

void SetAngles(const AIVariable& component, float start, float end) {
    if (Exists(component)) {
        hud.setComponentShapeEllipseStartAngle(component, N(start));
        hud.setComponentShapeEllipseEndAngle(component, N(end));
    }
}

// A cost a level can be divided by.
bool UsableCost(const AIVariable& cost) {
    return IsFinite(cost) && cost.GetNumber() > 0.0f;
}

}  // namespace

// [SECTION] Tables

#define HIG_STATE(name) OVXX_STATE_ENTRY(HUDInGame, name)
#define HIG_HANDLER(name) OVXX_HANDLER_ENTRY(HUDInGame, name)

const OVXX::StateDescriptor* HUDInGame::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {
        HIG_STATE(isIdle), HIG_STATE(running), {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* HUDInGame::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {HIG_HANDLER(onStart),
                                                            HIG_HANDLER(onDestroy),
                                                            HIG_HANDLER(onEndGame),
                                                            HIG_HANDLER(onUltiReady),
                                                            HIG_HANDLER(onUpdateQTE),
                                                            HIG_HANDLER(onCursePower),
                                                            HIG_HANDLER(onSpinCamera),
                                                            HIG_HANDLER(onUltiLocked),
                                                            HIG_HANDLER(onChangePower),
                                                            HIG_HANDLER(onEnablePower),
                                                            HIG_HANDLER(onUpdateScore),
                                                            HIG_HANDLER(onEnableArcane),
                                                            HIG_HANDLER(onPowerClicked),
                                                            HIG_HANDLER(onClickedButton),
                                                            HIG_HANDLER(onEndButtonAnim),
                                                            HIG_HANDLER(onEndCursePower),
                                                            HIG_HANDLER(onInitForPlayer),
                                                            HIG_HANDLER(onInitializeHUD),
                                                            HIG_HANDLER(onSetTextForHUD),
                                                            HIG_HANDLER(onUltiCancelled),
                                                            HIG_HANDLER(onUpdateMention),
                                                            HIG_HANDLER(onHUDAnimationEnd),
                                                            HIG_HANDLER(onLaunchMalusWave),
                                                            HIG_HANDLER(onPauseButtonDown),
                                                            HIG_HANDLER(onResetMultiplier),
                                                            HIG_HANDLER(onStopQTEFeedback),
                                                            HIG_HANDLER(onUpdateBoatScore),
                                                            HIG_HANDLER(onAudioTagDetected),
                                                            HIG_HANDLER(onDisplayHUDInGame),
                                                            HIG_HANDLER(onExchangeHUDMalus),
                                                            HIG_HANDLER(onSetObjectiveType),
                                                            HIG_HANDLER(onUpdateManaFiller),
                                                            HIG_HANDLER(onUpdateMultiplier),
                                                            HIG_HANDLER(onUpdatePlayedTime),
                                                            HIG_HANDLER(onInitTimeCountDown),
                                                            HIG_HANDLER(onAnimateMentionScore),
                                                            HIG_HANDLER(onDoSpecificTreatment),
                                                            HIG_HANDLER(onUpdateMultiplierText),
                                                            HIG_HANDLER(onResetCurrentHUDInGame),
                                                            HIG_HANDLER(onChangeArcaneButtonDown),
                                                            HIG_HANDLER(onDebugDisplayScoreStone),
                                                            HIG_HANDLER(onSetPassiveAndConsumable),
                                                            HIG_HANDLER(onChangeArcaneLayerClicked),
                                                            HIG_HANDLER(onSelectPassiveOrConsumable),
                                                            HIG_HANDLER(onUpdateHighlightReloadTime),
                                                            HIG_HANDLER(onCheckLevelMaxManaHighlight),
                                                            HIG_HANDLER(onUpdateTablePowersAvailable),
                                                            HIG_HANDLER(onContinueAfterDestructionScroll),
                                                            {"", nullptr}};
    return kHandlers;
}

#undef HIG_STATE
#undef HIG_HANDLER

const OVXX::VariableDescriptor* HUDInGame::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"xGUIData", kXml},
                                                              {"nGameType", kNumber},
                                                              {"tColorRed", kTable},
                                                              {"tPowerMana", kTable},
                                                              {"tUltiReady", kTable},
                                                              {"bFirstStart", kBoolean},
                                                              {"bTabletMode", kBoolean},
                                                              {"tColorGreen", kTable},
                                                              {"tColorWhite", kTable},
                                                              {"tPowerRatio", kTable},
                                                              {"bInitialized", kBoolean},
                                                              {"tColorOrange", kTable},
                                                              {"tColorPurple", kTable},
                                                              {"tColorYellow", kTable},
                                                              {"tPlayersScore", kTable},
                                                              {"bEnterMiniGame", kBoolean},
                                                              {"bPopUpMiniGame", kBoolean},
                                                              {"nMinAngleValue", kNumber},
                                                              {"sCommonHudName", kString},
                                                              {"tPlayerHUDName", kTable},
                                                              {"tPowerManagers", kTable},
                                                              {"tQTELabelColor", kTable},
                                                              {"nTimerCountDown", kNumber},
                                                              {"tPowersManaCost", kTable},
                                                              {"tSelectedArcane", kTable},
                                                              {"tTextScoreColor", kTable},
                                                              {"tUltiPreloading", kTable},
                                                              {"nTotalTimePlayed", kNumber},
                                                              {"tArcaneAvailable", kTable},
                                                              {"tComponentToHide", kTable},
                                                              {"tCursedPowerIcon", kTable},
                                                              {"tPlayerInputType", kTable},
                                                              {"tPowersAvailable", kTable},
                                                              {"tScoreComponents", kTable},
                                                              {"bIsTimerCountDown", kBoolean},
                                                              {"nNbPowerPerArcane", kNumber},
                                                              {"sCurrentObjective", kString},
                                                              {"sScoreCommonLabel", kString},
                                                              {"tArcaneBackground", kTable},
                                                              {"tComponentOnPower", kTable},
                                                              {"tComponentOffPower", kTable},
                                                              {"tComponentQTELabel", kTable},
                                                              {"tMentionComponents", kTable},
                                                              {"tVictoryComponents", kTable},
                                                              {"tVictoryLabelColor", kTable},
                                                              {"htHUDFeedbackLoaded", kHashtable},
                                                              {"sCommonVictoryLabel", kString},
                                                              {"sObjectiveLabelName", kString},
                                                              {"bDebugStoneDisplayed", kBoolean},
                                                              {"bDisplayNoBackground", kBoolean},
                                                              {"nAnimationSpeedMalus", kNumber},
                                                              {"tCurrentActiveArcane", kTable},
                                                              {"tDisplayNoBackground", kTable},
                                                              {"tMalusWaveComponents", kTable},
                                                              {"tMalusWaveDifficulty", kTable},
                                                              {"tUltiReadyComponents", kTable},
                                                              {"tCursedManaComponents", kTable},
                                                              {"tTowerBuiltComponents", kTable},
                                                              {"tUltiLastIncreaseTime", kTable},
                                                              {"tUltiPreloadComponent", kTable},
                                                              {"tPlayerCurrentQTERatio", kTable},
                                                              {"tPowersNeedToBeUpdated", kTable},
                                                              {"htSpecHUDFeedbackByName", kHashtable},
                                                              {"nMaxPowerUpdatePerFrame", kNumber},
                                                              {"nTotalAngleFillerButton", kNumber},
                                                              {"tCursedEffectComponents", kTable},
                                                              {"tLoadFillerComponentsOn", kTable},
                                                              {"tPlayersFeedbackHUDName", kTable},
                                                              {"tPowerLastHighLightMana", kTable},
                                                              {"tLoadFillerComponentsOff", kTable},
                                                              {"tPowerCooldownComponents", kTable},
                                                              {"nTimeBeforeAnimateFuryBar", kNumber},
                                                              {"tArcaneBackgroundCompName", kTable},
                                                              {"tPowerArmatureUpComponent", kTable},
                                                              {"sBestScorePlayer1Component", kString},
                                                              {"sCurrentHUDComponentPrefix", kString},
                                                              {"htSpecHUDFeedbackByPlayerId", kHashtable},
                                                              {"tPassiveConsumableComponent", kTable},
                                                              {"tPowerArmatureDownComponent", kTable},
                                                              {"nTimeAtCountDownInitialisation", kNumber},
                                                              {"nTimeBetweenMaxLevelHightLight", kNumber},
                                                              {"htHUDComponentPrefixByHUDPrefix", kHashtable},
                                                              {"htPlayerHudFeedbackIndexByPlayer", kHashtable},
                                                              {"htObjectiveComponentNameByObjective", kHashtable},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(HUDInGame)

// [SECTION] Powers

bool HUDInGame::firstTime(u32* logged, u32 bit) {
    const bool first = (*logged & bit) == 0;
    *logged |= bit;
    return first;
}

template <class... A>
void HUDInGame::animate(const char* handler, const A&... arguments) {
    user.sendEvent(GetLinkedUser(), S(kFactory), S(handler), arguments...);
}

AIVariable HUDInGame::getPowerIndex(const AIVariable& nPlayer, const AIVariable& nPower) {
    return N((nPlayer.ToNumber() - 1.0f) * kPowersPerPlayer + nPower.ToNumber());
}

void HUDInGame::launchFillerPulse(const AIVariable& sTag) {
    animate("onLaunchHUDAnimationSinusoidalFade", sTag, S(kModel), N(1.5f), B(false), N(4.0f), N(0.375f), B(true),
            N(0.0f), N(230.0f));
}

void HUDInGame::updatePowerFillerByIndex(const AIVariable& vIndex) {
    const float g = vIndex.ToNumber();
    float at = 0.0f;
    if (!Index(g, &at)) {
        return;
    }
    if (IsOff(At(GetVariable(S("tPowersAvailable")), g)) ||
        IsOff(At(GetVariable(S("tArcaneAvailable")), std::floor(g / 3.0f)))) {
        return;
    }
    const bool ultimate = Mod(g, 3.0f) == 2.0f;
    const float q = std::floor(g / kPowersPerPlayer);
    const float p = Mod(g, GetVariable(S("nNbPowerPerArcane")).ToNumber() * 2.0f);
    const AIVariable manager = At(GetVariable(S("tPowerManagers")), q);
    const AIVariable mana = At(OVXX::object.getAIVariable(manager, S("PowerManagerAI"), S("tPowersCurrentMana")), p);
    const AIVariable u = GetLinkedUser();
    const AIVariable offTag = At(GetVariable(S("tLoadFillerComponentsOff")), g);
    const AIVariable onRing = hud.getComponent(u, At(GetVariable(S("tLoadFillerComponentsOn")), g));
    const AIVariable offRing = hud.getComponent(u, offTag);
    if (ultimate) {
        const float a = std::floor(p / 3.0f) + q * 2.0f;
        const AIVariable preload = hud.getComponent(u, At(GetVariable(S("tUltiPreloadComponent")), a));
        UpdateFuryFiller(N(q), onRing, offRing, preload, offTag, mana, N(a));
        return;
    }
    const AIVariable onButton = hud.getComponent(u, At(GetVariable(S("tComponentOnPower")), g));
    if (Exists(onButton)) {
        updatePowerFiller(N(q), onRing, offRing, onButton, mana, N(g));
    }
}

void HUDInGame::updatePowerFiller(const AIVariable&, const AIVariable& hOnRing, const AIVariable& hOffRing,
                                  const AIVariable& hOnButton, const AIVariable& nMana, const AIVariable& vIndex) {
    SetVariable(S("nMinAngleValue"), N(kMinAngle));
    SetVariable(S("nTotalAngleFillerButton"), N(kTotalAngle));
    const float g = vIndex.ToNumber();
    float at = 0.0f;
    if (!Index(g, &at)) {
        return;
    }
    if (!IsFinite(nMana)) {
        if (firstTime(&mNotFiniteWarned, kNotFiniteMana)) {
            OVXX::log.warning(S("[HUD] HUDInGame.updatePowerFiller : the mana is not a finite number, skipped"));
        }
        return;
    }
    const float start = kMinAngle;
    const float end = start + kTotalAngle;
    const float third = kTotalAngle * kThirdFactor;
    const float mana = nMana.GetNumber();
    const float part = third * mana;

    const float perArcane = GetVariable(S("nNbPowerPerArcane")).ToNumber();
    float first = 0.0f;
    if (!Index(g * perArcane, &first)) {
        return;
    }
    const OVXX::AIResults<OVXX::kMaxRangeResults> costs =
        table.getRangeAt(GetVariable(S("tPowersManaCost")), N(first), N(3.0f));
    const AIVariable& c1 = costs[0];
    const AIVariable& c2 = costs[1];
    const AIVariable& c3 = costs[2];
    if (!UsableCost(c1) || !UsableCost(c2) || !UsableCost(c3)) {
        // A cost of 0 or less would give an infinite level: the filler
        // stays as it is.
        if (g < kMaxPowers && firstTime(&mCostWarned, 1u << static_cast<u32>(g))) {
            OVXX::log.warning(S("[HUD] HUDInGame.updatePowerFiller : power "), N(g),
                              S(" has a mana cost of 0 or less, its level is taken as 0"));
        }
        return;
    }

    float level = 0.0f;
    float fill = 0.0f;
    bool buttonShown = true;
    if (c1 == c3) {
        level = std::trunc(mana / c1.GetNumber());
        fill = start + part / c1.GetNumber();
        buttonShown = mana >= c1.GetNumber();
    } else if (mana < c1.GetNumber()) {
        level = 0.0f;
        fill = start + part / c1.GetNumber();
        buttonShown = false;
    } else if (mana < c2.GetNumber()) {
        level = 1.0f;
        fill = start + part / (c2.GetNumber() - c1.GetNumber());
    } else if (mana < c3.GetNumber()) {
        level = 2.0f;
        fill = start + part / (c3.GetNumber() - c2.GetNumber());
    } else {
        level = 3.0f;
        fill = end;
    }
    if (!std::isfinite(level) || !std::isfinite(fill)) {
        if (firstTime(&mNotFiniteWarned, kNotFiniteMana)) {
            OVXX::log.warning(S("[HUD] HUDInGame.updatePowerFiller : the mana is not a finite number, skipped"));
        }
        return;
    }
    SetVisible(hOnButton, buttonShown);

    SetVisible(hOffRing, true);
    SetAngles(hOffRing, start, end < fill ? end : fill);
    if (level < 4.0f) {
        SetAngles(hOnRing, start, start + third * level);
    }

    const AIVariable ratios = GetVariable(S("tPowerRatio"));
    const AIVariable old = At(ratios, g);
    if (old == N(level)) {
        return;
    }
    if (level < 4.0f) {
        SetAngles(hOnRing, start, start + third * level);
    }
    if (Exists(hOnRing)) {
        launchFillerPulse(hud.getComponentTag(hOnRing));
    }
    SetAt(ratios, g, N(level));
    SetAt(GetVariable(S("tPowerLastHighLightMana")), g, korvaGame::getElapsedInGameTime(B(false), B(false)));
    if (GetVariable(S("bTabletMode")).IsTrue() && level == 1.0f && old == N(0.0f)) {
        char ready[64];
        std::snprintf(ready, sizeof ready, "Hud.InGameHud_ContainerPct_%s%sReady", g < 3.0f ? "A1" : "A2",
                      Mod(g, 3.0f) == 1.0f ? "P2" : "P1");
        const AIVariable tag = S(ready);
        const AIVariable u = GetLinkedUser();
        SetVisible(hud.getComponent(u, tag), true);
        user.postEvent(u, N(1.0f), S(kFactory), S("onLaunchHUDAnimationSinusoidalFade"), tag, S(kModel), N(0.5f),
                       B(false), kNil, kNil, B(false), N(0.0f), N(255.0f));
        animate("onLaunchHUDAnimationScale", tag, kNil, N(0.225f), N(1.0f), N(0.0f), N(10.0f), B(false), N(0.0f),
                B(true));
    }
}

void HUDInGame::UpdateFuryFiller(const AIVariable&, const AIVariable& hFull, const AIVariable&,
                                 const AIVariable& hPreload, const AIVariable& sBarTag, const AIVariable& nPercent,
                                 const AIVariable& vSlot) {
    if (!IsFinite(nPercent)) {
        if (firstTime(&mNotFiniteWarned, kNotFinitePercent)) {
            OVXX::log.warning(S("[HUD] HUDInGame.UpdateFuryFiller : the percentage is not a finite number, skipped"));
        }
        return;
    }
    const float value = std::trunc(nPercent.GetNumber() * 255.0f / 100.0f);
    if (!Exists(hPreload)) {
        OVXX::log.warning(S(" HUDInGame.UpdateFuryFiller : la preloadbar n'existe pas encore ! "));
        return;
    }
    const float a = vSlot.ToNumber();
    const AIVariable current = hud.getProgressValue(hPreload);
    const AIVariable now = korvaGame::getElapsedInGameTime(B(false), B(false));
    const AIVariable preloading = GetVariable(S("tUltiPreloading"));
    const AIVariable lastTimes = GetVariable(S("tUltiLastIncreaseTime"));
    if (current == N(value)) {
        const float wait = NumberOr(GetVariable(S("nTimeBeforeAnimateFuryBar")), 0.0f);
        if (At(preloading, a).IsTrue() && NumberOr(now, 0.0f) > NumberOr(At(lastTimes, a), 0.0f) + wait) {
            animate("onStopHUDAnimation", sBarTag);
            animate("onLaunchHUDAnimationProgressBar", sBarTag, kNil, N(60.0f), N(value));
            SetAt(preloading, a, B(false));
            SetAt(lastTimes, a, now);
        }
    } else {
        hud.setProgressValue(hPreload, N(value));
        SetAt(preloading, a, B(true));
        SetAt(lastTimes, a, now);
    }
    SetVisible(hFull, value >= 255.0f);
}

void HUDInGame::updateHighlightReloadTime(const AIVariable& nPlayer, const AIVariable& nPower, const AIVariable&,
                                          const AIVariable& nRatio) {
    const float g = getPowerIndex(nPlayer, nPower).GetNumber();
    const AIVariable u = GetLinkedUser();
    const AIVariable on = hud.getComponent(u, At(GetVariable(S("tComponentOnPower")), g));
    const AIVariable off = hud.getComponent(u, At(GetVariable(S("tComponentOffPower")), g));
    if (!Exists(on) || !Exists(off)) {
        OVXX::log.message(S("[HUD] Could not find Component Off and On"));
        return;
    }
    if (!IsFinite(nRatio)) {
        if (firstTime(&mNotFiniteWarned, kNotFiniteReload)) {
            OVXX::log.warning(
                S("[HUD] HUDInGame.updateHighlightReloadTime : the ratio is not a finite number, skipped"));
        }
        return;
    }
    const float end = kMinAngle - nRatio.GetNumber() * kTotalAngle;
    SetAngles(on, kMinAngle, end);
    SetAngles(off, kMinAngle, end);
}

// [SECTION] Curses

int HUDInGame::onCursePower(int argumentCount, const AIVariable* arguments) {
    const AIVariable nPower = Arg(argumentCount, arguments, 0);
    const AIVariable nPlayer = Arg(argumentCount, arguments, 1);
    const float g = getPowerIndex(nPlayer, nPower).GetNumber();
    float at = 0.0f;
    if (!Index(g, &at)) {
        return 0;
    }
    const bool ultimate = Mod(nPower.ToNumber(), 3.0f) == 2.0f;
    const AIVariable u = GetLinkedUser();
    const OVXX::AIResults<OVXX::kMaxRangeResults> effects =
        table.getRangeAt(GetVariable(S("tCursedEffectComponents")), N(g * 2.0f), N(2.0f));
    SetVisible(hud.getComponent(u, effects[0]), true);
    SetVisible(hud.getComponent(u, effects[1]), true);
    animate("onLaunchHUDAnimationRotate", effects[0], kNil, kNil, B(true), N(150.0f));
    animate("onLaunchHUDAnimationRotate", effects[1], kNil, kNil, B(true), N(-150.0f));
    if (!ultimate) {
        const AIVariable offRing = hud.getComponent(u, At(GetVariable(S("tLoadFillerComponentsOff")), g));
        const AIVariable cursed = hud.getComponent(u, At(GetVariable(S("tCursedManaComponents")), g));
        if (Exists(offRing) && Exists(cursed)) {
            hud.setComponentShapeEllipseStartAngle(cursed, hud.getComponentShapeEllipseStartAngle(offRing));
            hud.setComponentShapeEllipseEndAngle(cursed, hud.getComponentShapeEllipseEndAngle(offRing));
        }
        SetVisible(cursed, true);
    }
    SetVisible(hud.getComponent(u, At(GetVariable(S("tCursedPowerIcon")), g)), true);
    return 0;
}

int HUDInGame::onEndCursePower(int argumentCount, const AIVariable* arguments) {
    const AIVariable nPower = Arg(argumentCount, arguments, 0);
    const AIVariable nPlayer = Arg(argumentCount, arguments, 1);
    const float g = getPowerIndex(nPlayer, nPower).GetNumber();
    float at = 0.0f;
    if (!Index(g, &at)) {
        return 0;
    }
    const bool ultimate = Mod(nPower.ToNumber(), 3.0f) == 2.0f;
    const AIVariable u = GetLinkedUser();
    const OVXX::AIResults<OVXX::kMaxRangeResults> effects =
        table.getRangeAt(GetVariable(S("tCursedEffectComponents")), N(g * 2.0f), N(2.0f));
    SetVisible(hud.getComponent(u, effects[0]), false);
    SetVisible(hud.getComponent(u, effects[1]), false);
    animate("onStopHUDAnimation", effects[0]);
    animate("onStopHUDAnimation", effects[1]);
    if (!ultimate) {
        SetVisible(hud.getComponent(u, At(GetVariable(S("tCursedManaComponents")), g)), false);
    }
    SetVisible(hud.getComponent(u, At(GetVariable(S("tCursedPowerIcon")), g)), false);
    return 0;
}

// [SECTION] Score

AIVariable HUDInGame::getScoreLabel(const AIVariable& nPlayer) {
    const AIVariable type = GetVariable(S("nGameType"));
    if (type == korvaConstants::kGameTypeSingle || type == korvaConstants::kGameTypeMultiVersus) {
        return At(GetVariable(S("tScoreComponents")), (nPlayer.ToNumber() - 1.0f) * 5.0f);
    }
    return GetVariable(S("sScoreCommonLabel"));
}

AIVariable HUDInGame::getScoreMultiplierLabel(const AIVariable& nPlayer) {
    return At(GetVariable(S("tScoreComponents")), (nPlayer.ToNumber() - 1.0f) * 5.0f + 2.0f);
}

HUDInGame::MultiplierComponents HUDInGame::getMultiplierComponents(const AIVariable& nPlayer) {
    float first = 0.0f;
    if (!Index((nPlayer.ToNumber() - 1.0f) * 5.0f + 1.0f, &first)) {
        return {kNil, kNil, kNil};
    }
    const OVXX::AIResults<OVXX::kMaxRangeResults> tags =
        table.getRangeAt(GetVariable(S("tScoreComponents")), N(first), N(3.0f));
    return {tags[0], tags[1], tags[2]};
}

void HUDInGame::moveComboScoreToScore(const AIVariable& nPlayer) {
    const AIVariable hUser = peltoTools::getPlayer(N(0.0f));
    const AIVariable target = getScoreLabel(nPlayer);
    const OVXX::AIResults<2> position = hud.getComponentPosition(hud.getComponent(hUser, target));
    const MultiplierComponents m = getMultiplierComponents(nPlayer);
    user.sendEvent(hUser, S(kFactory), S("onLaunchHUDAnimationTranslate"), m.m2, S(kModel), N(0.2f), B(false),
                   position[0], position[1], B(false));
}

void HUDInGame::animateMention(const AIVariable& sTag, const AIVariable& sTextId, const AIVariable& bHide) {
    animate("onStopHUDAnimation", sTag);
    if (bHide.IsTrue()) {
        animate("onLaunchHUDAnimationScale", sTag, kNil, N(0.15f), N(0.1f), N(0.0f), N(1.0f), B(false), N(0.0f),
                B(true));
        animate("onLaunchHUDAnimationFade", sTag, S(kModel), N(0.15f), B(false), B(false));
        return;
    }
    const AIVariable label = hud.getComponent(GetLinkedUser(), sTag);
    if (Exists(label)) {
        hud.setLabelText(label, peltoTools::getLocalizedText(sTextId));
        hud.setComponentOpacity(label, N(255.0f));
    }
    animate("onLaunchHUDAnimationScale", sTag, kNil, N(0.225f), N(1.0f), N(0.0f), N(20.0f), B(false), N(0.0f), B(true));
    animate("onLaunchHUDAnimationFade", sTag, kNil, N(0.225f), B(false), B(true));
}

int HUDInGame::onUpdateMultiplier(int argumentCount, const AIVariable* arguments) {
    const AIVariable nRatio = Arg(argumentCount, arguments, 1);
    const MultiplierComponents m = getMultiplierComponents(Arg(argumentCount, arguments, 0));
    const AIVariable ring = hud.getComponent(GetLinkedUser(), m.m3);
    if (!Exists(ring)) {
        return 0;
    }
    if (!IsFinite(nRatio)) {
        if (firstTime(&mNotFiniteWarned, kNotFiniteRing)) {
            OVXX::log.warning(S("[HUD] HUDInGame.onUpdateMultiplier : the ratio is not a finite number, skipped"));
        }
        return 0;
    }
    if (!hud.isComponentVisible(ring).IsTrue()) {
        hud.setComponentVisible(ring, B(true));
    }
    SetAngles(ring, kMultiplierRingEnd - nRatio.GetNumber() * kTotalAngle, kMultiplierRingEnd);
    return 0;
}

int HUDInGame::onUpdateMultiplierText(int argumentCount, const AIVariable* arguments) {
    const AIVariable nPlayer = Arg(argumentCount, arguments, 0);
    const AIVariable nMultiplier = Arg(argumentCount, arguments, 1);
    const AIVariable nComboScore = Arg(argumentCount, arguments, 2);
    const MultiplierComponents m = getMultiplierComponents(nPlayer);
    const AIVariable u = GetLinkedUser();
    const AIVariable c1 = hud.getComponent(u, m.m1);
    const AIVariable c2 = hud.getComponent(u, m.m2);
    if (!Exists(c1) || !Exists(c2) || !Exists(nMultiplier)) {
        return 0;
    }
    if (nMultiplier > N(1.0f)) {
        const AIVariable text = AIVariable::Concat(S("x"), nMultiplier);
        const AIVariable old = hud.getLabelText(c1);
        const float value = nMultiplier.ToNumber();
        const char* colourName = value > 49.0f   ? "tColorPurple"
                                 : value > 29.0f ? "tColorRed"
                                 : value > 19.0f ? "tColorOrange"
                                 : value > 9.0f  ? "tColorYellow"
                                 : value > 4.0f  ? "tColorGreen"
                                                 : "tColorWhite";
        const AIVariable colour = GetVariable(S(colourName));
        hud.setLabelText(c1, text);
        hud.setComponentForegroundColor(c1, At(colour, 0.0f), At(colour, 1.0f), At(colour, 2.0f), N(255.0f));
        if (text != old) {
            user.sendEvent(u, S("MusicAI"), S("onPlaySound"), S("Multiplier"));
            animate("onStopHUDAnimation", m.m1);
            animate("onLaunchHUDAnimationSinusoidalScale", m.m1, kNil, N(0.7f), N(2.0f), N(0.0f), N(1.0f), B(false),
                    N(2.0f), kNil, B(true));
        }
    }
    if (!IsFinite(nComboScore) || std::fabs(nComboScore.GetNumber()) > 2147483520.0f) {
        if (firstTime(&mNotFiniteWarned, kNotFiniteCombo)) {
            OVXX::log.warning(
                S("[HUD] HUDInGame.onUpdateMultiplierText : the combo score is not a finite number, skipped"));
        }
        return 0;
    }
    char combo[16];
    std::snprintf(combo, sizeof combo, "%d", static_cast<int>(nComboScore.GetNumber()));
    hud.setLabelText(c2, S(combo));
    animate("onStopHUDAnimation", m.m2);
    animate("onLaunchHUDAnimationScale", m.m2, kNil, N(0.2f), N(1.1f), N(5.0f), kNil, B(true), N(1.0f), B(true));
    return 0;
}

int HUDInGame::onResetMultiplier(int argumentCount, const AIVariable* arguments) {
    const AIVariable nPlayer = Arg(argumentCount, arguments, 0);
    const MultiplierComponents m = getMultiplierComponents(nPlayer);
    const AIVariable u = GetLinkedUser();
    const AIVariable c1 = hud.getComponent(u, m.m1);
    const AIVariable c2 = hud.getComponent(u, m.m2);
    if (!Exists(c1) || !Exists(c2)) {
        return 0;
    }
    hud.setLabelText(c1, S(""));
    if (Arg(argumentCount, arguments, 2).IsTrue()) {
        hud.setLabelText(c2, S(""));
    } else {
        moveComboScoreToScore(nPlayer);
    }
    return 0;
}

int HUDInGame::onAnimateMentionScore(int argumentCount, const AIVariable* arguments) {
    const float player = Arg(argumentCount, arguments, 0).ToNumber();
    const AIVariable nScore = Arg(argumentCount, arguments, 1);
    float first = 0.0f;
    if (!Index((player - 1.0f) * 5.0f, &first)) {
        return 0;
    }
    const AIVariable tags = GetVariable(S("tScoreComponents"));
    const AIVariable combo = At(tags, first + 2.0f);
    const AIVariable mention = At(tags, first + 4.0f);
    const OVXX::AIResults<2> position = hud.getComponentPosition(hud.getComponent(GetLinkedUser(), combo));
    animate("onStopHUDAnimation", mention);
    animate("onLaunchHUDAnimationTranslate", mention, S(kModel), N(0.4f), B(false), position[0], position[1], B(false));
    const AIVariable manager = At(GetVariable(S("tPowerManagers")), player - 1.0f);
    OVXX::object.postEvent(manager, N(0.3f), S("ScoreManagerAI"), S("onUpdateComboScore"), nScore, mention, combo);
    return 0;
}

// [SECTION] States

int HUDInGame::isIdle_onEnter() {
    return 0;
}

int HUDInGame::isIdle_onLoop() {
    return 0;
}

int HUDInGame::isIdle_onLeave() {
    return 0;
}

int HUDInGame::running_onEnter() {
    return 0;
}

int HUDInGame::running_onLoop() {
    return NotBuilt("running_onLoop");
}

int HUDInGame::running_onLeave() {
    return 0;
}

// [SECTION] Handlers

int HUDInGame::onUpdateTablePowersAvailable(int argumentCount, const AIVariable* arguments) {
    const float g =
        Arg(argumentCount, arguments, 0).ToNumber() * kPowersPerPlayer + Arg(argumentCount, arguments, 1).ToNumber();
    SetAt(GetVariable(S("tPowersAvailable")), g, Arg(argumentCount, arguments, 2));
    return 0;
}

int HUDInGame::onUpdateManaFiller(int argumentCount, const AIVariable* arguments) {
    const float player = Arg(argumentCount, arguments, 0).ToNumber();
    const float power = Arg(argumentCount, arguments, 1).ToNumber();
    const AIVariable nMana = Arg(argumentCount, arguments, 2);
    const float g = power + (player - 1.0f) * kPowersPerPlayer;
    float at = 0.0f;
    if (!Index(g, &at)) {
        return 0;
    }
    const bool ultimate = Mod(power, 3.0f) == 2.0f;
    if (IsOff(At(GetVariable(S("tPowersAvailable")), g))) {
        return 0;
    }
    const AIVariable u = GetLinkedUser();
    const AIVariable offTag = At(GetVariable(S("tLoadFillerComponentsOff")), g);
    const AIVariable onRing = hud.getComponent(u, At(GetVariable(S("tLoadFillerComponentsOn")), g));
    const AIVariable offRing = hud.getComponent(u, offTag);
    if (ultimate) {
        const float a = std::floor(power / 3.0f) + (player - 1.0f) * 2.0f;
        const AIVariable preload = hud.getComponent(u, At(GetVariable(S("tUltiPreloadComponent")), a));
        UpdateFuryFiller(N(player), onRing, offRing, preload, offTag, nMana, N(a));
        return 0;
    }
    const AIVariable onButton = hud.getComponent(u, At(GetVariable(S("tComponentOnPower")), g));
    if (Exists(onButton)) {
        updatePowerFiller(N(player), onRing, offRing, onButton, nMana, N(g));
    }
    return 0;
}

int HUDInGame::onUpdateHighlightReloadTime(int argumentCount, const AIVariable* arguments) {
    updateHighlightReloadTime(Arg(argumentCount, arguments, 0), Arg(argumentCount, arguments, 1),
                              Arg(argumentCount, arguments, 2), Arg(argumentCount, arguments, 3));
    return 0;
}

int HUDInGame::onUpdateBoatScore(int, const AIVariable*) {
    return 0;
}

int HUDInGame::onSetPassiveAndConsumable(int, const AIVariable*) {
    return 0;
}

// [SECTION] Not built yet

int HUDInGame::onStart(int, const AIVariable*) {
    return NotBuilt("onStart");
}

int HUDInGame::onDestroy(int, const AIVariable*) {
    return NotBuilt("onDestroy");
}

int HUDInGame::onEndGame(int, const AIVariable*) {
    return NotBuilt("onEndGame");
}

int HUDInGame::onUltiReady(int, const AIVariable*) {
    return NotBuilt("onUltiReady");
}

int HUDInGame::onUpdateQTE(int, const AIVariable*) {
    return NotBuilt("onUpdateQTE");
}

int HUDInGame::onSpinCamera(int, const AIVariable*) {
    return NotBuilt("onSpinCamera");
}

int HUDInGame::onUltiLocked(int, const AIVariable*) {
    return NotBuilt("onUltiLocked");
}

int HUDInGame::onChangePower(int, const AIVariable*) {
    return NotBuilt("onChangePower");
}

int HUDInGame::onEnablePower(int, const AIVariable*) {
    return NotBuilt("onEnablePower");
}

int HUDInGame::onUpdateScore(int, const AIVariable*) {
    return NotBuilt("onUpdateScore");
}

int HUDInGame::onEnableArcane(int, const AIVariable*) {
    return NotBuilt("onEnableArcane");
}

int HUDInGame::onPowerClicked(int, const AIVariable*) {
    return NotBuilt("onPowerClicked");
}

int HUDInGame::onClickedButton(int, const AIVariable*) {
    return NotBuilt("onClickedButton");
}

int HUDInGame::onEndButtonAnim(int, const AIVariable*) {
    return NotBuilt("onEndButtonAnim");
}

int HUDInGame::onInitForPlayer(int, const AIVariable*) {
    return NotBuilt("onInitForPlayer");
}

int HUDInGame::onInitializeHUD(int, const AIVariable*) {
    return NotBuilt("onInitializeHUD");
}

int HUDInGame::onSetTextForHUD(int, const AIVariable*) {
    return NotBuilt("onSetTextForHUD");
}

int HUDInGame::onUltiCancelled(int, const AIVariable*) {
    return NotBuilt("onUltiCancelled");
}

int HUDInGame::onUpdateMention(int, const AIVariable*) {
    return NotBuilt("onUpdateMention");
}

int HUDInGame::onHUDAnimationEnd(int, const AIVariable*) {
    return NotBuilt("onHUDAnimationEnd");
}

int HUDInGame::onLaunchMalusWave(int, const AIVariable*) {
    return NotBuilt("onLaunchMalusWave");
}

int HUDInGame::onPauseButtonDown(int, const AIVariable*) {
    return NotBuilt("onPauseButtonDown");
}

int HUDInGame::onStopQTEFeedback(int, const AIVariable*) {
    return NotBuilt("onStopQTEFeedback");
}

int HUDInGame::onAudioTagDetected(int, const AIVariable*) {
    return NotBuilt("onAudioTagDetected");
}

int HUDInGame::onDisplayHUDInGame(int, const AIVariable*) {
    return NotBuilt("onDisplayHUDInGame");
}

int HUDInGame::onExchangeHUDMalus(int, const AIVariable*) {
    return NotBuilt("onExchangeHUDMalus");
}

int HUDInGame::onSetObjectiveType(int, const AIVariable*) {
    return NotBuilt("onSetObjectiveType");
}

int HUDInGame::onUpdatePlayedTime(int, const AIVariable*) {
    return NotBuilt("onUpdatePlayedTime");
}

int HUDInGame::onInitTimeCountDown(int, const AIVariable*) {
    return NotBuilt("onInitTimeCountDown");
}

int HUDInGame::onDoSpecificTreatment(int, const AIVariable*) {
    return NotBuilt("onDoSpecificTreatment");
}

int HUDInGame::onResetCurrentHUDInGame(int, const AIVariable*) {
    return NotBuilt("onResetCurrentHUDInGame");
}

int HUDInGame::onChangeArcaneButtonDown(int, const AIVariable*) {
    return NotBuilt("onChangeArcaneButtonDown");
}

int HUDInGame::onDebugDisplayScoreStone(int, const AIVariable*) {
    return NotBuilt("onDebugDisplayScoreStone");
}

int HUDInGame::onChangeArcaneLayerClicked(int, const AIVariable*) {
    return NotBuilt("onChangeArcaneLayerClicked");
}

int HUDInGame::onSelectPassiveOrConsumable(int, const AIVariable*) {
    return NotBuilt("onSelectPassiveOrConsumable");
}

int HUDInGame::onCheckLevelMaxManaHighlight(int, const AIVariable*) {
    return NotBuilt("onCheckLevelMaxManaHighlight");
}

int HUDInGame::onContinueAfterDestructionScroll(int, const AIVariable*) {
    return NotBuilt("onContinueAfterDestructionScroll");
}
