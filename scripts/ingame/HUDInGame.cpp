// HUDInGame: the HUD of play: power fillers, reload sweeps, ultimate bars,
// curses, the score multiplier, combo score and mentions, malus waves,
// objectives and buttons, QTE labels and the per-player input HUDs.
//
// [SECTION] Helpers
// [SECTION] Tables
// [SECTION] Powers
// [SECTION] Curses
// [SECTION] Score
// [SECTION] Malus waves
// [SECTION] Objectives and buttons
// [SECTION] QTE and input HUDs
// [SECTION] Set-up
// [SECTION] States
// [SECTION] Handlers
// [SECTION] Slots
// [SECTION] Refresh queue
// [SECTION] Ultimates and QTE
// [SECTION] Score display
// [SECTION] Objectives, items and buttons
// [SECTION] End of game, continue, reset and destroy

#include "ingame/HUDInGame.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::hashtable;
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
// Animations are asked for by sending an event to this model on a user, and no code here waits for
// the result. What has to happen when an animation ends is done by tag in onHUDAnimationEnd.
constexpr const char* kFactory = "HUDAnimationFactory";
// Two arcanes of three powers. A power's flat index is (player - 1) * 6 + power, so player 2,
// power 4 sits at 10. In each group of three, the last one (2, 5, 8, 11) is the ultimate, which is
// why so much of the code tests the index modulo 3 against 2.
constexpr int kPowersPerPlayer = 6;
// Shifting a 32-bit value by 32 or more is undefined in C++, so an index is compared with this
// before it becomes a bit. Two players use 12 of the bits.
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
// These bits share one mask, mNotFiniteWarned. A new check needs a free bit of its own, or its
// first warning would be swallowed by the other check's.
constexpr u32 kNotFinitePercent = 1u << 1;
constexpr u32 kNotFiniteReload = 1u << 2;
constexpr u32 kNotFiniteRing = 1u << 3;
constexpr u32 kNotFiniteCombo = 1u << 4;
constexpr u32 kNotFiniteQTE = 1u << 5;

// False, 0 and an empty text all exist: nil alone fails. Use IsTrue where a stored false has to
// fail as well.
bool Exists(const AIVariable& value) {
    return value.type != AIVariable::kTypeNil;
}

// The type is tested first, so GetNumber is read from a number and from nothing else. Nil, a
// boolean and a text holding digits all fail.
bool IsFinite(const AIVariable& value) {
    return value.type == AIVariable::kTypeNumber && std::isfinite(value.GetNumber());
}

// The type is all that is tested: a NaN held as a number comes back as NaN, not as the fallback.
// Callers that can't take one test IsFinite too.
float NumberOr(const AIVariable& value, float fallback) {
    return value.type == AIVariable::kTypeNumber ? value.GetNumber() : fallback;
}

// Only a stored false counts as off.
bool IsOff(const AIVariable& value) {
    // A nil entry therefore counts as on. updatePowerFillerByIndex and onUpdateManaFiller let it
    // pass, while the refresh queue and onEnablePower ask for IsTrue and hold it back.
    return value.type == AIVariable::kTypeBoolean && !value.IsTrue();
}

// A table index from a number: false for NaN, infinities and values no
// table reaches.
bool Index(float value, float* index) {
    // 16777216 is 2 to the power 24, up to which a float holds each whole number exactly. On
    // failure *index is left as it was. A fraction is accepted, so callers floor before they come
    // here where that matters.
    if (!std::isfinite(value) || value < 0.0f || value > 16777216.0f) {
        return false;
    }
    *index = value;
    return true;
}

// The power manager numbers a third arcane's powers 6 to 8: this HUD has
// panels for two arcanes only, so those powers are not shown.
bool OnPanel(float power) {
    // NaN fails both comparisons and so is off the panel too.
    return power >= 0.0f && power < static_cast<float>(kPowersPerPlayer);
}

// math.mod as the scripts use it on indexes.
float Mod(float value, float divisor) {
    // fmod keeps the sign of the dividend: -1 modulo 3 gives -1, not 2, so a negative index isn't
    // mistaken for an ultimate. A divisor of 0 gives NaN, which At then reads as nil.
    return std::fmod(value, divisor);
}

// The checked read that the index arithmetic leans on. A player number of 0 or NaN yields a
// negative or NaN index, and the caller gets nil here in place of a wild table access, so most
// methods need no test of their own.
AIVariable At(const AIVariable& list, float index) {
    float at = 0.0f;
    return Index(index, &at) ? table.getAt(list, N(at)) : kNil;
}

// The write matching At: a value for an unusable index is dropped without a word, so a handler
// called with a bad player number leaves the tables alone.
void SetAt(const AIVariable& list, float index, const AIVariable& value) {
    float at = 0.0f;
    if (Index(index, &at)) {
        table.setAt(list, N(at), value);
    }
}

// Taking nil lets callers pass the result of getComponent straight in. Layouts differ between
// tablet, single and two-player HUDs, so a tag that names no component is an ordinary case here.
void SetVisible(const AIVariable& component, bool visible) {
    if (Exists(component)) {
        hud.setComponentVisible(component, B(visible));
    }
}

// The end may lie below the start: the fillers go up from 90, while a reload sweep goes down from
// 90 towards -270. Equal angles leave an arc of no length.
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

// The entry with an empty name closes the list. The array is static, so the pointer handed out
// stays valid after the return.
const OVXX::StateDescriptor* HUDInGame::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {
        HIG_STATE(isIdle), HIG_STATE(running), {"", nullptr, nullptr, nullptr}};
    return kStates;
}

// Some of these names are also used as text further down: onEndButtonAnim, onStopQTEFeedback,
// onCheckLevelMaxManaHighlight, onSetObjectiveType, onUpdateScore, onUpdateMention,
// onResetMultiplier and onUpdateMultiplier are sent or posted back to this model. Renaming one
// means changing those strings as well, and the compiler won't point them out.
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

// The model's state is kept under these names. For a table or hashtable, GetVariable gives a
// handle: the methods write through it with SetAt, table.add or hashtable.add and don't store it
// back. Numbers, texts and booleans need SetVariable to change.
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
    // The bit is read before it is set, so the answer is true for the first call with that bit and
    // false for later ones. With the mask at 0 and bit 4 the first call returns true and leaves 4;
    // the second returns false. onResetCurrentHUDInGame doesn't clear the masks, so a new game
    // doesn't bring the warnings back.
    const bool first = (*logged & bit) == 0;
    *logged |= bit;
    return first;
}

// Passes its arguments on in the order given, the component's tag first. A request that must start
// later can't use this helper: it calls user.postEvent with the delay, as updatePowerFiller and
// sendMalusVoyager do.
template <class... A>
void HUDInGame::animate(const char* handler, const A&... arguments) {
    user.sendEvent(GetLinkedUser(), S(kFactory), S(handler), arguments...);
}

// Players count from 1 and powers from 0: player 1, power 0 gives 0 and player 2, power 5 gives
// 11. Nothing is checked here. The callers either test the result with Index or rely on At to
// refuse it.
AIVariable HUDInGame::getPowerIndex(const AIVariable& nPlayer, const AIVariable& nPower) {
    return N((nPlayer.ToNumber() - 1.0f) * kPowersPerPlayer + nPower.ToNumber());
}

// Played on the ring of whole levels when a power's level changes, whether it went up or down.
// onCheckLevelMaxManaHighlight sends a shorter one as a reminder for full powers.
void HUDInGame::launchFillerPulse(const AIVariable& sTag) {
    animate("onLaunchHUDAnimationSinusoidalFade", sTag, S(kModel), N(1.5f), B(false), N(4.0f), N(0.375f), B(true),
            N(0.0f), N(230.0f));
}

// Redraws one power from its flat index alone, which is all the refresh queue stores. Index 10
// unpacks to player slot floor(10 / 6) = 1, power 10 mod 6 = 4 of that player, arcane slot
// floor(10 / 3) = 3, and 10 mod 3 = 1, so not an ultimate. onUpdateManaFiller does the same
// drawing with the values pushed to it.
void HUDInGame::updatePowerFillerByIndex(const AIVariable& vIndex) {
    const float g = vIndex.ToNumber();
    float at = 0.0f;
    if (!Index(g, &at)) {
        return;
    }
    // Tested again although the queue tested it on entry: an entry may wait some frames, and the
    // power or its arcane can be turned off meanwhile. Such an entry is dropped, which keeps a
    // refresh from showing parts that onEnablePower has hidden.
    if (IsOff(At(GetVariable(S("tPowersAvailable")), g)) ||
        IsOff(At(GetVariable(S("tArcaneAvailable")), std::floor(g / 3.0f)))) {
        return;
    }
    const bool ultimate = Mod(g, 3.0f) == 2.0f;
    const float q = std::floor(g / kPowersPerPlayer);
    // The manager's tables cover one player, so the index is reduced to that player's range. With
    // nNbPowerPerArcane at 3 the divisor is 6.
    const float p = Mod(g, GetVariable(S("nNbPowerPerArcane")).ToNumber() * 2.0f);
    const AIVariable manager = At(GetVariable(S("tPowerManagers")), q);
    // The mana is read now, not when the power was queued, so a power that waited is drawn with
    // its current value.
    const AIVariable mana = At(OVXX::object.getAIVariable(manager, S("PowerManagerAI"), S("tPowersCurrentMana")), p);
    const AIVariable u = GetLinkedUser();
    const AIVariable offTag = At(GetVariable(S("tLoadFillerComponentsOff")), g);
    const AIVariable onRing = hud.getComponent(u, At(GetVariable(S("tLoadFillerComponentsOn")), g));
    const AIVariable offRing = hud.getComponent(u, offTag);
    if (ultimate) {
        // The gauge tables hold two entries per player, one for each arcane. Index 11 has p = 5
        // and q = 1, giving floor(5 / 3) + 1 * 2 = 3, the second arcane of the second player.
        const float a = std::floor(p / 3.0f) + q * 2.0f;
        const AIVariable preload = hud.getComponent(u, At(GetVariable(S("tUltiPreloadComponent")), a));
        // For an ultimate the manager's value is taken as a percentage, not as mana against costs,
        // hence the separate method. The tag of the "off" bar goes along because the bar is
        // animated by tag.
        UpdateFuryFiller(N(q), onRing, offRing, preload, offTag, mana, N(a));
        return;
    }
    const AIVariable onButton = hud.getComponent(u, At(GetVariable(S("tComponentOnPower")), g));
    if (Exists(onButton)) {
        updatePowerFiller(N(q), onRing, offRing, onButton, mana, N(g));
    }
}

// Turns mana into a level from the power's three costs and draws it on two rings: the "off" ring
// shows the running fill, the "on" ring the whole levels reached. The button is hidden below the
// first cost. What marks a change (pulse, stored level, time stamp, tablet indicator) comes last
// and runs only if the level differs from the stored one. The first parameter is ignored; the two
// callers don't even count the player alike.
void HUDInGame::updatePowerFiller(const AIVariable&, const AIVariable& hOnRing, const AIVariable& hOffRing,
                                  const AIVariable& hOnButton, const AIVariable& nMana, const AIVariable& vIndex) {
    // These two variables are set for reading by name; the computation below uses the constants,
    // so changing the variables doesn't alter the drawing.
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
    // A third of the circle times the mana, still to be divided by the mana one level takes. With
    // costs 10, 20, 30 and mana 15 this is 119.9988 * 15 = 1799.98; divided by the step of 10 it
    // gives about 180 degrees, a level and a half.
    const float part = third * mana;

    // The variable is used here as the number of costs per power: power 4 starts at entry 12 and
    // reads 12 to 14. The table is filled with three costs per power, so this stride has to stay 3
    // whatever else uses the variable.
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
    // All three are tested before any branch, even when low mana would need the first alone. Costs
    // start at 0 in initPlayerTables, so a power drawn before onInitForPlayer has copied the real
    // ones ends here.
    if (!UsableCost(c1) || !UsableCost(c2) || !UsableCost(c3)) {
        // A cost of 0 or less would give an infinite level: the filler
        // stays as it is.
        if (g < kMaxPowers && firstTime(&mCostWarned, 1u << SaturateCast<u32>(g))) {
            OVXX::log.warning(S("[HUD] HUDInGame.updatePowerFiller : power "), N(g),
                              S(" has a mana cost of 0 or less, its level is taken as 0"));
        }
        return;
    }

    float level = 0.0f;
    float fill = 0.0f;
    bool buttonShown = true;
    // Equal first and last costs mean each level costs the same, so the mana is divided by the
    // cost: cost 10 and mana 25 give level 2 and a fill of two and a half thirds. The level isn't
    // capped here: mana 45 gives 4, which the tests against 4 below account for.
    if (c1 == c3) {
        level = std::trunc(mana / c1.GetNumber());
        fill = start + part / c1.GetNumber();
        buttonShown = mana >= c1.GetNumber();
    } else if (mana < c1.GetNumber()) {
        level = 0.0f;
        fill = start + part / c1.GetNumber();
        buttonShown = false;
    } else if (mana < c2.GetNumber()) {
        // The divisor can't be 0: getting here needs c1 <= mana < c2, so c2 is above c1. The next
        // branch holds in the same way for c3 and c2. With costs 10, 20, 30 and mana 15 the level
        // is 1 and the fill 90 + 180, about 270 degrees.
        level = 1.0f;
        fill = start + part / (c2.GetNumber() - c1.GetNumber());
    } else if (mana < c3.GetNumber()) {
        level = 2.0f;
        fill = start + part / (c3.GetNumber() - c2.GetNumber());
    } else {
        level = 3.0f;
        fill = end;
    }
    // Finite mana can still overflow: a huge value times 119.9988, or divided by a tiny cost,
    // becomes infinite. The check stands before the first drawing call, so a refused value leaves
    // the filler untouched.
    if (!std::isfinite(level) || !std::isfinite(fill)) {
        if (firstTime(&mNotFiniteWarned, kNotFiniteMana)) {
            OVXX::log.warning(S("[HUD] HUDInGame.updatePowerFiller : the mana is not a finite number, skipped"));
        }
        return;
    }
    SetVisible(hOnButton, buttonShown);

    SetVisible(hOffRing, true);
    // The fill is capped at 450, a full circle from 90. In the equal-cost branch it may go past
    // that, as mana 45 at cost 10 would ask for about 630.
    SetAngles(hOffRing, start, end < fill ? end : fill);
    // Levels map to 90, about 210, 330 and 450 degrees. A level of 4 or more, possible with equal
    // costs, leaves the ring at its last angle rather than turning past the full circle.
    if (level < 4.0f) {
        SetAngles(hOnRing, start, start + third * level);
    }

    const AIVariable ratios = GetVariable(S("tPowerRatio"));
    const AIVariable old = At(ratios, g);
    // From here on the steps belong to a change of level. Without this return the pulse would
    // start again at each refresh, and the time stamp would keep moving, so the reminder for full
    // powers would not come.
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
    // onCheckLevelMaxManaHighlight compares this stamp with the clock and waits 1.5 after it, so a
    // power that has just filled up isn't pulsed twice in a row.
    SetAt(GetVariable(S("tPowerLastHighLightMana")), g, korvaGame::getElapsedInGameTime(B(false), B(false)));
    // The indicator is for the step from no level to the first one, when the power becomes usable.
    // A jump from 0 straight to 2 doesn't show it, nor does a fall from 2 to 1.
    if (GetVariable(S("bTabletMode")).IsTrue() && level == 1.0f && old == N(0.0f)) {
        char ready[64];
        // Tablet play has one player, so the index runs from 0 to 5. Index 4 gives A2 because it
        // isn't below 3 and P2 because 4 mod 3 is 1, hence "Hud.InGameHud_ContainerPct_A2P2Ready".
        // bindScoreComponents builds the same names to give the indicators their sprites, so the
        // two must change together.
        std::snprintf(ready, sizeof ready, "Hud.InGameHud_ContainerPct_%s%sReady", g < 3.0f ? "A1" : "A2",
                      Mod(g, 3.0f) == 1.0f ? "P2" : "P1");
        const AIVariable tag = S(ready);
        const AIVariable u = GetLinkedUser();
        SetVisible(hud.getComponent(u, tag), true);
        // The fade is posted one unit of time later while the scaling below is sent at once, so
        // the indicator first stands at full strength. onHUDAnimationEnd hides it and restores its
        // opacity, which is why making it visible is enough the next time.
        user.postEvent(u, N(1.0f), S(kFactory), S("onLaunchHUDAnimationSinusoidalFade"), tag, S(kModel), N(0.5f),
                       B(false), kNil, kNil, B(false), N(0.0f), N(255.0f));
        animate("onLaunchHUDAnimationScale", tag, kNil, N(0.225f), N(1.0f), N(0.0f), N(10.0f), B(false), N(0.0f),
                B(true));
    }
}

// An ultimate's gauge is two bars. The preload bar takes a new value at once; the main bar,
// animated by tag, follows when the value has stayed the same for nTimeBeforeAnimateFuryBar. That
// second step happens on a later call with an unchanged value, so the method has to be called
// again after the last change; the refresh queue does that by queuing ultimates whether or not
// their mana changed.
void HUDInGame::UpdateFuryFiller(const AIVariable&, const AIVariable& hFull, const AIVariable&,
                                 const AIVariable& hPreload, const AIVariable& sBarTag, const AIVariable& nPercent,
                                 const AIVariable& vSlot) {
    if (!IsFinite(nPercent)) {
        if (firstTime(&mNotFiniteWarned, kNotFinitePercent)) {
            OVXX::log.warning(S("[HUD] HUDInGame.UpdateFuryFiller : the percentage is not a finite number, skipped"));
        }
        return;
    }
    // Percentages become bar values from 0 to 255. 50 gives 127.5, cut to 127, and 100 gives 255.
    // Cutting to a whole number matters because the value is compared for equality with what the
    // bar reads back.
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
        // The flag says that the main bar is behind the preload bar. Without it the animation
        // would restart on each call once the wait had passed. A missing clock or stamp counts as
        // 0.
        if (At(preloading, a).IsTrue() && NumberOr(now, 0.0f) > NumberOr(At(lastTimes, a), 0.0f) + wait) {
            // The stop comes first so that an earlier run still moving towards an old value
            // doesn't compete with the new one.
            animate("onStopHUDAnimation", sBarTag);
            animate("onLaunchHUDAnimationProgressBar", sBarTag, kNil, N(60.0f), N(value));
            SetAt(preloading, a, B(false));
            SetAt(lastTimes, a, now);
        }
    } else {
        // Each change restarts the wait: while the gauge climbs steadily the stamp moves along and
        // the main bar holds, and it goes to the final value in one run.
        hud.setProgressValue(hPreload, N(value));
        SetAt(preloading, a, B(true));
        SetAt(lastTimes, a, now);
    }
    // The "on" part is the look of a full ultimate: it shows from 255, so at 100 percent, and
    // hides as soon as the gauge drops. It runs on each call, so it also corrects a visibility set
    // elsewhere.
    SetVisible(hFull, value >= 255.0f);
}

// Draws the reload sweep on both looks of a button, so whichever is visible shows the same
// progress. The third parameter is not used. A player or power that gives no usable index reads
// nil tags and returns without a warning.
void HUDInGame::updateHighlightReloadTime(const AIVariable& nPlayer, const AIVariable& nPower, const AIVariable&,
                                          const AIVariable& nRatio) {
    // This test must come before the index is computed: power 6 of player 1 would give index 6,
    // which is the first power of player 2.
    if (!OnPanel(nPower.ToNumber())) {
        return;
    }
    const float g = getPowerIndex(nPlayer, nPower).GetNumber();
    const AIVariable onTag = At(GetVariable(S("tComponentOnPower")), g);
    const AIVariable offTag = At(GetVariable(S("tComponentOffPower")), g);
    if (!Exists(onTag) || !Exists(offTag)) {
        return;
    }
    const AIVariable u = GetLinkedUser();
    const AIVariable on = hud.getComponent(u, onTag);
    const AIVariable off = hud.getComponent(u, offTag);
    if (!Exists(on) || !Exists(off)) {
        // Called every frame of a reload: said once per power.
        if (g >= 0.0f && g < kMaxPowers && firstTime(&mSweepWarned, 1u << SaturateCast<u32>(g))) {
            OVXX::log.message(S("[HUD] Could not find Component Off and On : "), onTag, S(", "), offTag);
        }
        return;
    }
    if (!IsFinite(nRatio)) {
        if (firstTime(&mNotFiniteWarned, kNotFiniteReload)) {
            OVXX::log.warning(
                S("[HUD] HUDInGame.updateHighlightReloadTime : the ratio is not a finite number, skipped"));
        }
        return;
    }
    // The sweep runs downwards from 90: ratio 0 gives an empty arc, 0.25 ends at 0 and 1 ends at
    // -270, a full turn. onEnablePower and the reset put the full 90 to -270 arc back.
    const float end = kMinAngle - nRatio.GetNumber() * kTotalAngle;
    SetAngles(on, kMinAngle, end);
    SetAngles(off, kMinAngle, end);
}

// [SECTION] Curses

int HUDInGame::onCursePower(int argumentCount, const AIVariable* arguments) {
    // The power comes first and the player second, the reverse of onUpdateManaFiller and
    // onUpdateHighlightReloadTime.
    const AIVariable nPower = Arg(argumentCount, arguments, 0);
    const AIVariable nPlayer = Arg(argumentCount, arguments, 1);
    const float g = getPowerIndex(nPlayer, nPower).GetNumber();
    float at = 0.0f;
    if (!Index(g, &at)) {
        return 0;
    }
    // Taken from the power's own number. The flat index would give the same answer, since a
    // player's block of 6 is a multiple of 3.
    const bool ultimate = Mod(nPower.ToNumber(), 3.0f) == 2.0f;
    const AIVariable u = GetLinkedUser();
    // Two effect parts per power: flat index 10 uses entries 20 and 21. They are turned at 150 and
    // -150, so in opposite directions.
    const OVXX::AIResults<OVXX::kMaxRangeResults> effects =
        table.getRangeAt(GetVariable(S("tCursedEffectComponents")), N(g * 2.0f), N(2.0f));
    SetVisible(hud.getComponent(u, effects[0]), true);
    SetVisible(hud.getComponent(u, effects[1]), true);
    animate("onLaunchHUDAnimationRotate", effects[0], kNil, kNil, B(true), N(150.0f));
    animate("onLaunchHUDAnimationRotate", effects[1], kNil, kNil, B(true), N(-150.0f));
    // Ultimates have no cursed ring: bindPowerTags fills no tCursedManaComponents entry for them.
    if (!ultimate) {
        const AIVariable offRing = hud.getComponent(u, At(GetVariable(S("tLoadFillerComponentsOff")), g));
        const AIVariable cursed = hud.getComponent(u, At(GetVariable(S("tCursedManaComponents")), g));
        // The cursed ring takes the angles of the normal one at this moment, so it covers the same
        // arc. It is a single copy: later mana updates move the normal ring and not this one.
        if (Exists(offRing) && Exists(cursed)) {
            hud.setComponentShapeEllipseStartAngle(cursed, hud.getComponentShapeEllipseStartAngle(offRing));
            hud.setComponentShapeEllipseEndAngle(cursed, hud.getComponentShapeEllipseEndAngle(offRing));
        }
        SetVisible(cursed, true);
    }
    SetVisible(hud.getComponent(u, At(GetVariable(S("tCursedPowerIcon")), g)), true);
    return 0;
}

// The mirror of onCursePower, with the same argument order. The parts shown there must be hidden
// here, so an addition to one belongs in the other too; the rotations are stopped as well, because
// hiding a part doesn't end its animation.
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
    // In single and versus games each player has a score label, entry 0 of the player's group of
    // five. In the other game types the shared label is returned, and bindScoreComponents hides
    // the personal labels in coop.
    const AIVariable type = GetVariable(S("nGameType"));
    if (type == korvaConstants::kGameTypeSingle || type == korvaConstants::kGameTypeMultiVersus) {
        return At(GetVariable(S("tScoreComponents")), (nPlayer.ToNumber() - 1.0f) * 5.0f);
    }
    return GetVariable(S("sScoreCommonLabel"));
}

// Entry 2 of the player's group of five, the combo score: 2 for player 1, 7 for player 2. It is
// the label that moveComboScoreToScore sends flying, and onHUDAnimationEnd uses this method to
// recognise it.
AIVariable HUDInGame::getScoreMultiplierLabel(const AIVariable& nPlayer) {
    return At(GetVariable(S("tScoreComponents")), (nPlayer.ToNumber() - 1.0f) * 5.0f + 2.0f);
}

// Reads entries 1 to 3 of the player's group in tScoreComponents: the multiplier label, the combo
// score label and the multiplier ring, in the order bindScoreComponents writes them. Player 2
// reads 6 to 8. A player below 1 gives three nil tags, for which the callers then find no
// component.
HUDInGame::MultiplierComponents HUDInGame::getMultiplierComponents(const AIVariable& nPlayer) {
    float first = 0.0f;
    if (!Index((nPlayer.ToNumber() - 1.0f) * 5.0f + 1.0f, &first)) {
        return {kNil, kNil, kNil};
    }
    const OVXX::AIResults<OVXX::kMaxRangeResults> tags =
        table.getRangeAt(GetVariable(S("tScoreComponents")), N(first), N(3.0f));
    return {tags[0], tags[1], tags[2]};
}

// Sends the combo label towards the score label's current position. The text isn't cleared here:
// onHUDAnimationEnd does that when a "Translate" animation ends on this tag, so the number stays
// readable on its way.
void HUDInGame::moveComboScoreToScore(const AIVariable& nPlayer) {
    const AIVariable hUser = peltoTools::getPlayer(N(0.0f));
    const AIVariable target = getScoreLabel(nPlayer);
    const OVXX::AIResults<2> position = hud.getComponentPosition(hud.getComponent(hUser, target));
    const MultiplierComponents m = getMultiplierComponents(nPlayer);
    user.sendEvent(hUser, S(kFactory), S("onLaunchHUDAnimationTranslate"), m.m2, S(kModel), N(0.2f), B(false),
                   position[0], position[1], B(false));
}

// Shows or hides a mention with a scaling and a fade together. The stop at the top is needed
// because mentions can follow each other faster than the animations run, and an old fade would
// carry on over the new text.
void HUDInGame::animateMention(const AIVariable& sTag, const AIVariable& sTextId, const AIVariable& bHide) {
    animate("onStopHUDAnimation", sTag);
    if (bHide.IsTrue()) {
        animate("onLaunchHUDAnimationScale", sTag, kNil, N(0.15f), N(0.1f), N(0.0f), N(1.0f), B(false), N(0.0f),
                B(true));
        // This one names the model as its receiver. onHUDAnimationEnd clears the text of tags
        // holding "_Mention", so the label is emptied after the fade and not at its start.
        animate("onLaunchHUDAnimationFade", sTag, S(kModel), N(0.15f), B(false), B(false));
        return;
    }
    const AIVariable label = hud.getComponent(GetLinkedUser(), sTag);
    if (Exists(label)) {
        // The text and the opacity are set before the animations start. The opacity has to be put
        // back because the hide path ran a fade on this same label.
        hud.setLabelText(label, peltoTools::getLocalizedText(sTextId));
        hud.setComponentOpacity(label, N(255.0f));
    }
    animate("onLaunchHUDAnimationScale", sTag, kNil, N(0.225f), N(1.0f), N(0.0f), N(20.0f), B(false), N(0.0f), B(true));
    animate("onLaunchHUDAnimationFade", sTag, kNil, N(0.225f), B(false), B(true));
}

// The ratio is what is left of the multiplier's time on its ring, whose arc ends at a fixed 83
// degrees while its start moves. Ratio 0.5 draws from -97 to 83, half a circle, and ratio 0 an arc
// of no length, which is how the reset empties it.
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
    // The visibility is asked for first, so this frequent handler sets it only if the ring was
    // hidden.
    if (!hud.isComponentVisible(ring).IsTrue()) {
        hud.setComponentVisible(ring, B(true));
    }
    SetAngles(ring, kMultiplierRingEnd - nRatio.GetNumber() * kTotalAngle, kMultiplierRingEnd);
    return 0;
}

// Updates two labels that don't depend on each other: the multiplier, which pulses when its text
// changes, and the combo score, which is written and pulsed on each call.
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
    // A multiplier of 1 or less leaves the label as it is; clearing it is the task of
    // onResetMultiplier.
    if (nMultiplier > N(1.0f)) {
        const AIVariable text = AIVariable::Concat(S("x"), nMultiplier);
        // Read before setLabelText below, or the comparison with the new text could not tell a
        // change. The sound and the pulse hang on it, so combo points at an unchanged multiplier
        // stay quiet.
        const AIVariable old = hud.getLabelText(c1);
        const float value = nMultiplier.ToNumber();
        // The first test that holds wins, so the limits must stay in falling order. They are
        // strict: 4 is white, 5 green, 10 yellow, 20 orange, 30 red and 50 purple.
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
    // 2147483520 is the largest float below 2 to the power 31, so what passes fits an int. It also
    // bounds the text: a sign and ten digits with the closing zero take 12 of the 16 characters.
    if (!IsFinite(nComboScore) || std::fabs(nComboScore.GetNumber()) > 2147483520.0f) {
        if (firstTime(&mNotFiniteWarned, kNotFiniteCombo)) {
            OVXX::log.warning(
                S("[HUD] HUDInGame.onUpdateMultiplierText : the combo score is not a finite number, skipped"));
        }
        return 0;
    }
    char combo[16];
    std::snprintf(combo, sizeof combo, "%d", SaturateCast<int>(nComboScore.GetNumber()));
    hud.setLabelText(c2, S(combo));
    animate("onStopHUDAnimation", m.m2);
    animate("onLaunchHUDAnimationScale", m.m2, kNil, N(0.2f), N(1.1f), N(5.0f), kNil, B(true), N(1.0f), B(true));
    return 0;
}

// The third argument chooses how the combo score goes. True clears it on the spot, as the reset
// needs; otherwise it flies to the score and is cleared on arrival. The multiplier's text is
// cleared in both cases. Nothing happens unless both labels exist.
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

// Moves the score mention onto the combo score, then hands the points over. The group's start is
// checked first, so a player number below 1 stops here before any tag is read.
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
    // The receiver is the player's power manager object, addressed under its ScoreManagerAI. It
    // gets the points and both tags 0.3 later, so the combo score changes after the mention has
    // set off and not together with it.
    OVXX::object.postEvent(manager, N(0.3f), S("ScoreManagerAI"), S("onUpdateComboScore"), nScore, mention, combo);
    return 0;
}

// [SECTION] Malus waves

namespace {

constexpr const char* kMalusContainerP1 = "HUDInGameMulti.InGameMulti_ContainerPct_MultiMalusP1_TopRight_P1";
constexpr const char* kMalusContainerP2 = "HUDInGameMulti.InGameMulti_ContainerPct_MultiMalusP2_TopLeft_P2";

// Any player value other than the number 2 counts as player 1 here.
AIVariable MalusContainer(const AIVariable& nPlayer) {
    return S(nPlayer == N(2.0f) ? kMalusContainerP2 : kMalusContainerP1);
}

// An empty list gives true.
bool AllFinite(std::initializer_list<float> values) {
    for (float value : values) {
        if (!std::isfinite(value)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Makes, or finds again, the part that travels to the opponent when a malus is sent. Its tag must
// keep the word "Malus" and end in the sender's digit: onHUDAnimationEnd recognises it by the one
// and works out the receiver from the other. Size, place and look are set at creation.
AIVariable HUDInGame::createMalusVoyager(const AIVariable& nPlayer) {
    const AIVariable tag = AIVariable::Concat(S("HUDInGameMulti.MalusVoyager_P"), nPlayer);
    // Entry 0 of the player's group of four serves as the model for size, place and look.
    const AIVariable model = At(GetVariable(S("tMalusWaveComponents")), (nPlayer.ToNumber() - 1.0f) * 4.0f);
    const AIVariable u = GetLinkedUser();
    const AIVariable hModel = hud.getComponent(u, model);
    if (!Exists(hud.getComponent(u, tag))) {
        const AIVariable voyager = hud.newComponent(u, N(1.0f), tag);
        hud.setComponentZOrder(voyager, N(100.0f));
        hud.setComponentOrigin(voyager, N(5.0f));
        // The model lies inside a container and the new part doesn't, so its size and position
        // can't be copied: they are converted from the container's scale first.
        const Pair size = getMalusVoyagerSize(nPlayer, model);
        hud.setComponentSize(voyager, size.x, size.y);
        const Pair position = getMalusVoyagerPosition(nPlayer, model);
        hud.setComponentPosition(voyager, position.x, position.y);
        // Without the model the part still exists with its size and position, but keeps a new
        // component's default look.
        if (Exists(hModel)) {
            const OVXX::AIResults<4> back = hud.getComponentBackgroundColor(hModel);
            hud.setComponentBackgroundColor(voyager, back[0], back[1], back[2], back[3]);
            const OVXX::AIResults<4> border = hud.getComponentBorderColor(hModel);
            hud.setComponentBorderColor(voyager, border[0], border[1], border[2], border[3]);
            hud.setComponentBackgroundImage(voyager, hud.getComponentBackgroundImageName(hModel));
            const OVXX::AIResults<2> offset = hud.getComponentBackgroundImageUVOffset(hModel);
            hud.setComponentBackgroundImageUVOffset(voyager, offset[0], offset[1]);
            const OVXX::AIResults<2> scale = hud.getComponentBackgroundImageUVScale(hModel);
            hud.setComponentBackgroundImageUVScale(voyager, scale[0], scale[1]);
        }
    }
    SetVisible(hud.getComponent(u, tag), true);
    return tag;
}

// A child's size is a percentage of its container. A model 20 wide in a container 50 wide gives 20
// * 50 / 100 = 10 on the container's own scale.
HUDInGame::Pair HUDInGame::getMalusVoyagerSize(const AIVariable& nPlayer, const AIVariable& sModelTag) {
    const AIVariable u = GetLinkedUser();
    const OVXX::AIResults<2> c = hud.getComponentSize(hud.getComponent(u, MalusContainer(nPlayer)));
    const OVXX::AIResults<2> m = hud.getComponentSize(hud.getComponent(u, sModelTag));
    const float w = m[0].ToNumber() * c[0].ToNumber() / 100.0f;
    const float h = m[1].ToNumber() * c[1].ToNumber() / 100.0f;
    return {N(w), N(h)};
}

// Converts a tag's position inside its player's malus container to the scale the container itself
// is placed on. It serves both ends of the flight: the model's place at creation and the
// opponent's icon as the target.
HUDInGame::Pair HUDInGame::getMalusVoyagerPosition(const AIVariable& nPlayer, const AIVariable& sTag) {
    const AIVariable u = GetLinkedUser();
    const AIVariable container = hud.getComponent(u, MalusContainer(nPlayer));
    const OVXX::AIResults<2> cp = hud.getComponentPosition(container);
    const OVXX::AIResults<2> cs = hud.getComponentSize(container);
    const OVXX::AIResults<2> mp = hud.getComponentPosition(hud.getComponent(u, sTag));
    const float cx = cp[0].ToNumber();
    const float cy = cp[1].ToNumber();
    const float cw = cs[0].ToNumber();
    const float ch = cs[1].ToNumber();
    float x = mp[0].ToNumber() * cw / 100.0f;
    float y = mp[1].ToNumber() * ch / 100.0f;
    // The containers sit in opposite corners and are placed by different edges. For player 1 the
    // position is the right edge: with cx 95, cw 40 and a child at 25 percent, x is 95 - (40 - 10)
    // = 65. For player 2 it is the left edge, so the offset is simply added.
    if (nPlayer == N(1.0f)) {
        x = cx - (cw - x);
    } else if (nPlayer == N(2.0f)) {
        x = cx + x;
    }
    // Both containers are placed by their top edge, with y growing upwards: cy 100, ch 20 and a
    // child at 50 percent give 100 - (20 - 10) = 90.
    y = cy - (ch - y);
    return {N(x), N(y)};
}

// Sends the player's part to the icon in the opponent's group: for player 1 that is entry 5, for
// player 2 entry 1. A value that isn't finite, as from a missing layout, cancels the flight.
void HUDInGame::sendMalusVoyager(const AIVariable& nPlayer) {
    const float opponent = nPlayer == N(1.0f) ? 2.0f : 1.0f;
    const AIVariable target = At(GetVariable(S("tMalusWaveComponents")), (opponent - 1.0f) * 4.0f + 1.0f);
    const Pair to = getMalusVoyagerPosition(N(opponent), target);
    if (!AllFinite({to.x.ToNumber(), to.y.ToNumber()})) {
        return;
    }
    const AIVariable tag = AIVariable::Concat(S("HUDInGameMulti.MalusVoyager_P"), nPlayer);
    const AIVariable u = GetLinkedUser();
    // Both requests carry the same delay and the stop is posted first. The pulse begun in
    // launchMalusWave gets that time to play and then ends before the flight starts.
    user.postEvent(u, N(1.0f), S(kFactory), S("onStopHUDAnimation"), tag);
    user.postEvent(u, N(1.0f), S(kFactory), S("onLaunchHUDAnimationTranslate"), tag, S(kModel), N(2.0f), B(false), to.x,
                   to.y, B(false));
}

// Runs the sending side in order: keep the difficulty, create or show the part, pulse it, post its
// flight. The receiving side happens in onHUDAnimationEnd when the flight ends.
void HUDInGame::launchMalusWave(const AIVariable& nPlayer, const AIVariable& nDifficulty, const AIVariable&) {
    if (!IsFinite(nPlayer)) {
        return;  // no player to show it for
    }
    // Kept under the sender's index, as the text to show. onHUDAnimationEnd writes it on the
    // receiver's label on arrival, so it must be stored before the part leaves.
    SetAt(GetVariable(S("tMalusWaveDifficulty")), nPlayer.GetNumber() - 1.0f, AIVariable::Concat(S("X "), nDifficulty));
    const AIVariable tag = createMalusVoyager(nPlayer);
    animate("onStopHUDAnimation", tag);
    animate("onLaunchHUDAnimationSinusoidalScale", tag, kNil, N(0.7f), N(2.0f), N(0.0f), N(1.0f), B(false), N(2.0f),
            kNil, B(true));
    sendMalusVoyager(nPlayer);
}

int HUDInGame::onLaunchMalusWave(int argumentCount, const AIVariable* arguments) {
    const AIVariable nPlayer = Arg(argumentCount, arguments, 0);
    const AIVariable nDifficulty = Arg(argumentCount, arguments, 1);
    OVXX::log.warning(S("[HUD] Launch Malus Wave for player "), nPlayer, S(" with difficulty "), nDifficulty);
    launchMalusWave(nPlayer, nDifficulty, Arg(argumentCount, arguments, 2));
    return 0;
}

// Shows how many waves are in exchange for one player. The count -1 means none and clears icon,
// waiting mark and label; another count shows the icon with a text such as "X 2". Entries 1 to 3
// of the player's group must all exist, or nothing is changed.
int HUDInGame::onExchangeHUDMalus(int argumentCount, const AIVariable* arguments) {
    const AIVariable nPlayer = Arg(argumentCount, arguments, 0);
    const AIVariable nCount = Arg(argumentCount, arguments, 1);
    if (!IsFinite(nPlayer)) {
        return 0;
    }
    const AIVariable hUser = peltoTools::getPlayer(N(0.0f));
    const AIVariable tags = GetVariable(S("tMalusWaveComponents"));
    const float first = (nPlayer.GetNumber() - 1.0f) * 4.0f;
    const AIVariable iconTag = At(tags, first + 1.0f);
    const AIVariable icon = hud.getComponent(hUser, iconTag);
    const AIVariable wait = hud.getComponent(hUser, At(tags, first + 2.0f));
    const AIVariable label = hud.getComponent(hUser, At(tags, first + 3.0f));
    if (!Exists(icon) || !Exists(wait) || !Exists(label)) {
        OVXX::log.warning(S("Not Component find with name :"), iconTag);
        return 0;
    }
    if (nCount == N(-1.0f)) {
        hud.setComponentVisible(icon, B(false));
        hud.setLabelText(label, S(""));
        hud.setComponentVisible(label, B(false));
        hud.setComponentVisible(wait, B(false));
        return 0;
    }
    hud.setComponentVisible(wait, B(false));
    hud.setComponentVisible(icon, B(true));
    hud.setLabelText(label, AIVariable::Concat(S("X "), nCount));
    return 0;
}

// [SECTION] Objectives and buttons

namespace {

constexpr const char* kArcaneButtonSelected = "ChangeArcane.InGameChangeArcane_Button_Ok_Selected";
constexpr const char* kArcaneButtonIdle = "ChangeArcane.InGameChangeArcane_Button_Ok_Idle";
constexpr const char* kArcaneLabelSelected = "ChangeArcane.InGameChangeArcane_Label_Ok_Selected";
constexpr const char* kArcaneLabelIdle = "ChangeArcane.InGameChangeArcane_Label_Ok_Idle";

// Neither nil nor false.
bool Present(const AIVariable& value) {
    return Exists(value) && !IsOff(value);
}

}  // namespace

// Each text has a twin under the same name plus "Shadow". The two are looked up separately, so a
// layout without the shadow, or one with nothing but the shadow, still works.
void HUDInGame::setObjectiveText(const AIVariable& sText) {
    const AIVariable u = GetLinkedUser();
    const AIVariable name = GetVariable(S("sObjectiveLabelName"));
    const AIVariable label = hud.getComponent(u, name);
    if (Exists(label)) {
        hud.setLabelText(label, sText);
    }
    const AIVariable shadow = hud.getComponent(u, AIVariable::Concat(name, S("Shadow")));
    if (Exists(shadow)) {
        hud.setLabelText(shadow, sText);
    }
}

int HUDInGame::onSetTextForHUD(int argumentCount, const AIVariable* arguments) {
    setObjectiveText(Arg(argumentCount, arguments, 0));
    return 0;
}

// Starts a countdown display. The variables are set even when the label is missing, so the
// countdown's state doesn't depend on the layout. The tag uses the prefix twice: "InGameMulti"
// gives "InGameMulti.InGameMulti_Label_Time".
int HUDInGame::onInitTimeCountDown(int argumentCount, const AIVariable* arguments) {
    const AIVariable nSeconds = Arg(argumentCount, arguments, 0);
    const AIVariable prefix = GetVariable(S("sCurrentHUDComponentPrefix"));
    const AIVariable tag =
        AIVariable::Concat(AIVariable::Concat(AIVariable::Concat(prefix, S(".")), prefix), S("_Label_Time"));
    const AIVariable label = hud.getComponent(GetLinkedUser(), tag);
    SetVisible(label, true);
    SetVariable(S("nTimerCountDown"), nSeconds);
    SetVariable(S("bIsTimerCountDown"), B(true));
    if (Exists(label) && IsFinite(nSeconds)) {
        // Floored first so that minutes and seconds come from the same whole number. 125.7 becomes
        // 125, then 125 / 60 and the remainder 5, shown as 02:05.
        const float s = std::floor(nSeconds.GetNumber());
        const AIVariable minutes = OVXX::string.format(S("%.2d"), N(s / 60.0f));
        const AIVariable seconds = OVXX::string.format(S("%.2d"), N(std::fmod(s, 60.0f)));
        hud.setLabelText(label, AIVariable::Concat(AIVariable::Concat(minutes, S(":")), seconds));
    }
    // The played time at the start of the countdown; the time run since then is the difference
    // from nTotalTimePlayed, which onUpdatePlayedTime keeps current.
    SetVariable(S("nTimeAtCountDownInitialisation"), GetVariable(S("nTotalTimePlayed")));
    return 0;
}

// Switches the tag prefix to its "43" form. It appends to the stored value, so it must run once
// per prefix: a second call would give a name ending in "4343". The countdown label is looked up
// through this prefix.
int HUDInGame::onDoSpecificTreatment(int, const AIVariable*) {
    SetVariable(S("sCurrentHUDComponentPrefix"),
                AIVariable::Concat(GetVariable(S("sCurrentHUDComponentPrefix")), S("43")));
    return 0;
}

int HUDInGame::onDisplayHUDInGame(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("bEnterMiniGame"), Arg(argumentCount, arguments, 0));
    return 0;
}

// Changes the arcane at once and makes the button blink: the idle look is shown here, and the
// posted onEndButtonAnim brings the selected look back 0.1 later.
int HUDInGame::onChangeArcaneButtonDown(int, const AIVariable*) {
    const AIVariable manager = table.getFirst(GetVariable(S("tPowerManagers")));
    OVXX::object.sendEvent(manager, S("PowerManagerAI"), S("onChangeArcane"), B(true));
    const AIVariable u = GetLinkedUser();
    const AIVariable labelIdle = hud.getComponent(u, S(kArcaneLabelIdle));
    const AIVariable buttonIdle = hud.getComponent(u, S(kArcaneButtonIdle));
    const AIVariable labelSelected = hud.getComponent(u, S(kArcaneLabelSelected));
    const AIVariable buttonSelected = hud.getComponent(u, S(kArcaneButtonSelected));
    // All four parts have to exist, so a layout with some of them missing isn't left half
    // switched.
    if (Exists(labelIdle) && Exists(buttonIdle) && Exists(labelSelected) && Exists(buttonSelected)) {
        hud.setComponentVisible(buttonSelected, B(false));
        hud.setComponentVisible(labelSelected, B(false));
        hud.setComponentVisible(buttonIdle, B(true));
        hud.setComponentVisible(labelIdle, B(true));
    }
    // The arguments are pairs of a tag to show and a tag to hide: first the button, then its
    // label.
    PostEvent(N(0.1f), S("onEndButtonAnim"), S(kArcaneButtonSelected), S(kArcaneButtonIdle), S(kArcaneLabelSelected),
              S(kArcaneLabelIdle));
    return 0;
}

// Handles two pairs: arguments 0 and 1, then 2 and 3. A pair without both tags, or with a
// component missing, is skipped, so nothing is hidden unless its counterpart can be shown. The
// second pair may be left out.
int HUDInGame::onEndButtonAnim(int argumentCount, const AIVariable* arguments) {
    const AIVariable u = GetLinkedUser();
    for (int pair = 0; pair < 2; ++pair) {
        const AIVariable show = Arg(argumentCount, arguments, pair * 2);
        const AIVariable hide = Arg(argumentCount, arguments, pair * 2 + 1);
        if (!Present(show) || !Present(hide)) {
            continue;
        }
        const AIVariable shown = hud.getComponent(u, show);
        const AIVariable hidden = hud.getComponent(u, hide);
        if (Exists(shown) && Exists(hidden)) {
            hud.setComponentVisible(shown, B(true));
            hud.setComponentVisible(hidden, B(false));
        }
    }
    return 0;
}

int HUDInGame::onChangeArcaneLayerClicked(int argumentCount, const AIVariable* arguments) {
    const AIVariable manager = table.getFirst(GetVariable(S("tPowerManagers")));
    // The layer's number is converted to a number before it is sent on, so a text such as "2" from
    // a button works.
    OVXX::object.sendEvent(manager, S("PowerManagerAI"), S("onChangeArcaneByNumber"),
                           OVXX::string.toNumber(Arg(argumentCount, arguments, 0)));
    return 0;
}

int HUDInGame::onDebugDisplayScoreStone(int, const AIVariable*) {
    // A toggle: the new state is the opposite of the stored one, and the two backgrounds get
    // opposite visibility, so one of them is shown at a time.
    const bool shown = !GetVariable(S("bDebugStoneDisplayed")).IsTrue();
    SetVariable(S("bDebugStoneDisplayed"), B(shown));
    const AIVariable u = GetLinkedUser();
    SetVisible(hud.getComponent(u, S("InGameSingle.InGameSingle_Container_ScoreBG")), shown);
    SetVisible(hud.getComponent(u, S("InGameSingle.InGameSingle_Container_ScoreBG_WithoutStone")), !shown);
    return 0;
}

// [SECTION] QTE and input HUDs

namespace {

// The type is tested first, so a player whose input reads nil matches no kind, not even
// kInputNone.
bool SameInput(const AIVariable& input, const AIVariable& kind) {
    return input.type == AIVariable::kTypeNumber && input == kind;
}

}  // namespace

// Draws the progress stored in tPlayerCurrentQTERatio, not one passed in, so onUpdateQTE has to
// store the ratio before it calls this. The second parameter is the arcane, counted from 0: player
// 2, arcane 1 uses label 3.
void HUDInGame::updateQTELabel(const AIVariable& nPlayer, const AIVariable& nLabel) {
    const float p = nPlayer.ToNumber() - 1.0f;
    const AIVariable ratio = At(GetVariable(S("tPlayerCurrentQTERatio")), p);
    const AIVariable tag = At(GetVariable(S("tComponentQTELabel")), p * 2.0f + nLabel.ToNumber());
    if (!Exists(hud.getComponent(GetLinkedUser(), tag))) {
        return;
    }
    const float r = ratio.ToNumber();
    if (!std::isfinite(r)) {
        if (firstTime(&mNotFiniteWarned, kNotFiniteQTE)) {
            OVXX::log.warning(S("[HUD] HUDInGame.updateQTELabel : the ratio is not a finite number, skipped"));
        }
        return;
    }
    // Progress arrives quickly, so the animations still running on the label are stopped before
    // three new ones start: scale, colour and number.
    animate("onStopHUDAnimation", tag);
    animate("onLaunchHUDAnimationScale", tag, kNil, N(0.12f), N(1.1f), N(5.0f), kNil, B(true), N(1.0f), B(true));
    const AIVariable colours = GetVariable(S("tQTELabelColor"));
    // tQTELabelColor holds three colours of three numbers: 0 to 2 for the start, 3 to 5 for the
    // end and 6 to 8 for the win, which showQTEVictoryColor uses. The ratio blends the first two:
    // 0 gives the start colour, 1 the end colour.
    const OVXX::AIResults<OVXX::kMaxRangeResults> c0 = table.getRangeAt(colours, N(0.0f), N(3.0f));
    const OVXX::AIResults<OVXX::kMaxRangeResults> c1 = table.getRangeAt(colours, N(3.0f), N(3.0f));
    AIVariable rgb[3];
    for (int i = 0; i < 3; ++i) {
        rgb[i] = OVXX::math.interpolate(c0[i], c1[i], N(r));
    }
    animate("onLaunchHUDAnimationInterpolateColor", tag, kNil, N(0.1f), rgb[0], rgb[1], rgb[2]);
    // The ratio is shown as a percentage: 0.4 counts up to "+ 40 %", the same form as the "+ 0 %"
    // written by resetQTELabel.
    animate("onLaunchHUDAnimationIncrementScore", tag, kNil, N(0.1f), N(r * 100.0f), S("+ "), S(" %"));
}

// Turns the label to the third colour of the table when the QTE is won. It also wants the player's
// victory component to exist and does nothing in a layout without it.
void HUDInGame::showQTEVictoryColor(const AIVariable& nPlayer, const AIVariable& nLabel) {
    const float p = nPlayer.ToNumber() - 1.0f;
    const AIVariable u = GetLinkedUser();
    const AIVariable tag = At(GetVariable(S("tComponentQTELabel")), p * 2.0f + nLabel.ToNumber());
    if (!Exists(hud.getComponent(u, tag)) ||
        !Exists(hud.getComponent(u, At(GetVariable(S("tVictoryComponents")), p)))) {
        return;
    }
    const OVXX::AIResults<OVXX::kMaxRangeResults> c =
        table.getRangeAt(GetVariable(S("tQTELabelColor")), N(6.0f), N(3.0f));
    animate("onStopHUDAnimation", tag);
    animate("onLaunchHUDAnimationInterpolateColor", tag, kNil, N(0.5f), c[0], c[1], c[2]);
}

// Two opposite uses. With bReset the label returns to its starting text, colour and full opacity,
// ready for a new QTE; without it the label is faded out.
void HUDInGame::resetQTELabel(const AIVariable& nPlayer, const AIVariable& nLabel, const AIVariable& bReset) {
    const float p = nPlayer.ToNumber() - 1.0f;
    const AIVariable tag = At(GetVariable(S("tComponentQTELabel")), p * 2.0f + nLabel.ToNumber());
    const AIVariable label = hud.getComponent(GetLinkedUser(), tag);
    if (!Exists(label)) {
        return;
    }
    if (bReset.IsTrue()) {
        const OVXX::AIResults<OVXX::kMaxRangeResults> c =
            table.getRangeAt(GetVariable(S("tQTELabelColor")), N(0.0f), N(3.0f));
        hud.setLabelText(label, S("+ 0 %"));
        hud.setComponentVisible(label, B(true));
        // Needed because onHUDAnimationEnd leaves the label at opacity 0 after the fade, and
        // visibility alone would not bring it back.
        hud.setComponentOpacity(label, N(255.0f));
        hud.setComponentForegroundColor(label, c[0], c[1], c[2], N(255.0f));
        return;
    }
    animate("onLaunchHUDAnimationSinusoidalFade", tag, S(kModel), N(0.5f), B(false), kNil, kNil, B(false), N(0.0f),
            N(255.0f));
}

// Posted by onUpdateQTE three time units after a win, so the final percentage stays on screen for
// a while before the fade.
int HUDInGame::onStopQTEFeedback(int argumentCount, const AIVariable* arguments) {
    resetQTELabel(Arg(argumentCount, arguments, 0), Arg(argumentCount, arguments, 1), B(false));
    return 0;
}

// Picks the feedback model and tag prefix for the player's input, loads the model and files both
// for later. It must run before bindScoreComponents, which builds the QTE label tags from
// tPlayersFeedbackHUDName. A pad, or an input none of the rows know, keeps the first values.
void HUDInGame::initPlayerFeedbackHUD(const AIVariable& nPlayer, const AIVariable& sSuffix) {
    if (!IsFinite(nPlayer)) {
        return;
    }
    const float p = nPlayer.GetNumber() - 1.0f;
    const AIVariable input = At(GetVariable(S("tPlayerInputType")), p);
    const bool tablet = GetVariable(S("bTabletMode")).IsTrue();
    // The rows are tried in this order: a pad before the tablet, the tablet
    // before Kinect.
    const char* model = "HUDPadFeedbackAI";
    const char* prefix = "QTEPad";
    const bool pad = SameInput(input, peltoInput::kInputPad);
    if (!pad && (SameInput(input, peltoInput::kInputTouch) || tablet)) {
        model = "HUDPSMoveFeedbackAI";
        prefix = "QTEMove";
    } else if (!pad && SameInput(input, peltoInput::kInputKinect)) {
        // A second player on Kinect gets no feedback HUD: the return comes before anything is
        // filed, so getFeedbackHUDModel finds no model for that player and the handlers skip their
        // feedback events.
        if (nPlayer != N(1.0f)) {
            OVXX::log.error(S("[HUD] Kinect should be only for player 1"));
            return;
        }
        model = "HUDKinectFeedbackAI";
        prefix = "QTEKinect";
    } else if (SameInput(input, peltoInput::kInputPSMove)) {
        model = "HUDPSMoveFeedbackAI";
        prefix = "QTEMove";
    } else if (SameInput(input, peltoInput::kInputMouse)) {
        model = "HUDMouseFeedbackAI";
        prefix = "QTEPC";
    }
    // The model has to be on the user before the event below can reach it.
    loadFeedbackHUD(S(model), N(p));
    user.sendEvent(GetLinkedUser(), S(model), S("onInitForPlayer"), nPlayer);
    // For example "QTEPad" for a single player and "QTEPadP2" for the second of two. This is the
    // key under which bindScoreComponents looks up the component prefix.
    SetAt(GetVariable(S("tPlayersFeedbackHUDName")), p, AIVariable::Concat(S(prefix), sSuffix));
    // The player number is turned into text for the key, and getFeedbackHUDModel builds its key in
    // the same way. add keeps the first value filed under a key.
    hashtable.add(GetVariable(S("htSpecHUDFeedbackByPlayerId")), AIVariable::Concat(S(""), nPlayer), S(model));
}

// Loads a model once, however many players use it: with two pads the second player finds it
// already there and shares it. The background setting is then the one of the player who came
// first.
void HUDInGame::loadFeedbackHUD(const AIVariable& sModel, const AIVariable& nIndex) {
    const AIVariable loaded = GetVariable(S("htSpecHUDFeedbackByName"));
    if (hashtable.contains(loaded, sModel).IsTrue()) {
        return;
    }
    const AIVariable u = GetLinkedUser();
    user.addAIModel(u, sModel);
    // The key is what counts; the 0 is never read here. onDestroy goes through these keys to
    // remove the models again.
    hashtable.add(loaded, sModel, N(0.0f));
    user.sendEvent(u, sModel, S("onInitializeFeedbackHUD"),
                   At(GetVariable(S("tDisplayNoBackground")), nIndex.ToNumber()), GetVariable(S("nGameType")));
}

// Asks the HUD manager for the layout fitting the game type and input, named by joining the two:
// "SinglePad" or "MultiTouch". The order of the tests decides the mixed cases: on a tablet, Kinect
// and pad keep their own layout, while a mouse falls through to "Touch".
void HUDInGame::loadPlayerConfig(const AIVariable& nPlayer, const AIVariable& sTemplate) {
    const AIVariable input = At(GetVariable(S("tPlayerInputType")), nPlayer.ToNumber() - 1.0f);
    const bool tablet = GetVariable(S("bTabletMode")).IsTrue();
    const char* mode = GetVariable(S("nGameType")) == korvaConstants::kGameTypeSingle ? "Single" : "Multi";
    const char* suffix = "Pad";
    if (SameInput(input, peltoInput::kInputKinect)) {
        suffix = "Kinect";
    } else if (SameInput(input, peltoInput::kInputPad) || SameInput(input, peltoInput::kInputNone)) {
        suffix = "Pad";
    } else if (SameInput(input, peltoInput::kInputMouse) && !tablet) {
        suffix = "Mouse";
    } else if (SameInput(input, peltoInput::kInputTouch) || tablet) {
        suffix = "Touch";
    } else if (SameInput(input, peltoInput::kInputPSMove)) {
        suffix = "Move";
    }
    // The game goes on with the pad layout chosen above, so a player whose controller vanished
    // during loading still has a HUD.
    if (SameInput(input, peltoInput::kInputNone)) {
        OVXX::log.error(S("HUDInGame: Player "), nPlayer, S("'s input was disconnected during loading."));
    }
    // Immediate, so that the layout is in place when onInitializeHUD goes on to copy the manager's
    // prefix table.
    user.sendEventImmediate(GetLinkedUser(), S("HUDManagerInGameAI"), S("onLoadPlayerConfig"), nPlayer,
                            AIVariable::Concat(S(mode), S(suffix)), sTemplate);
}

// There is one xGUIData document, refilled by each call, so what an atlas is needed for must be
// done before the next one is loaded. A failed load is logged and the caller carries on.
void HUDInGame::loadGUIData(const AIVariable& sResource) {
    const AIVariable ok = OVXX::xml.createFromResource(GetVariable(S("xGUIData")), sResource);
    if (!ok.IsTrue()) {
        OVXX::log.error(S("[HUD] Erreur de chargement du fichier de GUI "), sResource);
    }
}

// Applies one atlas element to a component: the two offsets, then the two scales. A nil element
// changes nothing, and a nil image keeps the component's texture while its window in the atlas
// still moves.
void HUDInGame::applyGUIImage(const AIVariable& hComponent, const AIVariable& xElement, const AIVariable& sImage) {
    if (!Exists(xElement)) {
        return;
    }
    static constexpr const char* kNames[] = {"offsetx", "offsety", "scalex", "scaley"};
    float values[4] = {};
    bool refused = false;
    for (int i = 0; i < 4; ++i) {
        const AIVariable attribute = OVXX::xml.getElementAttributeWithName(xElement, S(kNames[i]));
        const AIVariable number = OVXX::string.toNumber(OVXX::xml.getAttributeValue(attribute));
        if (IsFinite(number)) {
            values[i] = number.GetNumber();
        } else {
            // An attribute that is missing or not a number stays at 0. The warning waits until the
            // loop is over, so an element with several such values is reported once.
            refused = true;
        }
    }
    if (refused) {
        OVXX::log.warning(S("[HUD] HUDInGame.applyGUIImage : an atlas value of "), OVXX::xml.getElementName(xElement),
                          S(" is not a finite number, read as 0"));
    }
    if (Exists(sImage)) {
        hud.setComponentBackgroundImage(hComponent, sImage);
    }
    hud.setComponentBackgroundImageUVOffset(hComponent, N(values[0]), N(values[1]));
    hud.setComponentBackgroundImageUVScale(hComponent, N(values[2]), N(values[3]));
}

int HUDInGame::onAudioTagDetected(int argumentCount, const AIVariable* arguments) {
    user.sendEvent(GetLinkedUser(), S("HUDKinectFeedbackAI"), S("onAudioTagDetected"),
                   Arg(argumentCount, arguments, 0));
    return 0;
}

// [SECTION] Set-up

namespace {

// Adds at the end and doesn't look at what is there, so the order of the calls sets the index of
// each entry.
void Append(const AIVariable& list, const AIVariable& value, int times = 1) {
    for (int i = 0; i < times; ++i) {
        table.add(list, value);
    }
}

AIVariable Joined(const std::string& text) {
    return AIVariable::Concat(S(""), S(text.c_str()));
}

// Strings alone give their text here: a number comes back empty. Where a number must be readable
// as well, TagText is the one to use.
std::string TextOf(const AIVariable& value) {
    const char* text = value.type == AIVariable::kTypeString ? value.ToString() : nullptr;
    return text != nullptr ? std::string(text) : std::string();
}

}  // namespace

// Builds the flat tables the other methods index, with fixed groups per player: 6 entries for what
// belongs to a power, 18 mana costs, 12 curse effects, 5 score parts, 4 malus parts, 3 colour
// values, 2 for what belongs to an arcane. It appends, so a second run would double the tables;
// bInitialized in onInitializeHUD prevents that.
void HUDInGame::initPlayerTables(const AIVariable& nPlayers) {
    const float n = nPlayers.ToNumber();
    const auto var = [this](const char* name) { return GetVariable(S(name)); };
    for (const char* name : {"tMalusWaveDifficulty", "tPowerManagers", "tPlayerCurrentQTERatio", "tMentionComponents",
                             "tVictoryComponents", "tTowerBuiltComponents", "tPlayersScore"}) {
        // reserve prepares room and the Append calls below create the entries. SetAt later writes
        // to existing indexes, so the number of entries appended here must match the strides used
        // elsewhere.
        table.reserve(var(name), N(n));
    }
    table.reserve(var("tScoreComponents"), N(n * 5.0f));
    table.reserve(var("tMalusWaveComponents"), N(n * 4.0f));
    const int players = SaturateCast<int>(n);
    for (int p = 0; p < players; ++p) {
        for (const char* name :
             {"tMalusWaveDifficulty", "tPowerManagers", "tPlayerCurrentQTERatio", "tPlayerHUDName", "tPlayersScore"}) {
            Append(var(name), N(0.0f));
        }
        for (const char* name :
             {"tMentionComponents", "tVictoryComponents", "tTowerBuiltComponents", "tPlayersFeedbackHUDName"}) {
            Append(var(name), S(""));
        }
        // Placeholders that bindScoreComponents replaces: player 2 owns score entries 5 to 9 and
        // malus entries 4 to 7.
        Append(var("tScoreComponents"), S(""), 5);
        Append(var("tMalusWaveComponents"), S(""), 4);
        Append(var("tTextScoreColor"), N(0.0f), 3);
    }
    const bool tablet = GetVariable(S("bTabletMode")).IsTrue();
    for (const char* name : {"tSelectedArcane", "tArcaneAvailable", "tUltiReadyComponents", "tUltiLastIncreaseTime",
                             "tUltiPreloadComponent", "tUltiPreloading", "tUltiReady", "tComponentQTELabel"}) {
        table.reserve(var(name), N(n * 2.0f));
    }
    if (tablet) {
        table.reserve(var("tArcaneBackgroundCompName"), N(n * 4.0f));
    }
    // One turn per arcane: slot = (player - 1) * 2 + arcane, so player 2, arcane 1 is slot 3.
    // Tablets add two background names for each arcane, idle and selected.
    for (int slot = 0; slot < players * 2; ++slot) {
        Append(var("tSelectedArcane"), N(0.0f));
        Append(var("tArcaneAvailable"), B(true));
        Append(var("tUltiLastIncreaseTime"), korvaGame::getElapsedInGameTime(B(false), B(false)));
        Append(var("tUltiPreloadComponent"), S(""));
        Append(var("tUltiPreloading"), B(false));
        Append(var("tUltiReadyComponents"), S(""));
        Append(var("tComponentQTELabel"), S(""));
        Append(var("tUltiReady"), B(false));
        if (tablet) {
            Append(var("tArcaneBackgroundCompName"), S(""), 2);
        }
    }
    table.reserve(var("tPowersManaCost"), N(n * 18.0f));
    table.reserve(var("tCursedEffectComponents"), N(n * 12.0f));
    for (const char* name : {"tPowersAvailable", "tPowerRatio", "tPowerLastHighLightMana", "tLoadFillerComponentsOn",
                             "tLoadFillerComponentsOff", "tComponentOnPower", "tCursedManaComponents",
                             "tCursedPowerIcon", "tPowerArmatureDownComponent", "tPowerArmatureUpComponent",
                             "tComponentOffPower", "tPowerCooldownComponents"}) {
        table.reserve(var(name), N(n * 6.0f));
    }
    // One turn per power, in the order of the flat index. The three costs of 0 stand until
    // onInitForPlayer copies the real ones, and updatePowerFiller refuses to draw with them.
    for (int k = 0; k < players * kPowersPerPlayer; ++k) {
        Append(var("tPowersManaCost"), N(0.0f), 3);
        Append(var("tPowersAvailable"), B(true));
        Append(var("tPowerRatio"), N(0.0f));
        Append(var("tPowerLastHighLightMana"), N(0.0f));
        for (const char* name : {"tLoadFillerComponentsOn", "tLoadFillerComponentsOff", "tComponentOnPower",
                                 "tCursedManaComponents", "tCursedPowerIcon"}) {
            Append(var(name), S(""));
        }
        Append(var("tCursedEffectComponents"), S(""), 2);
        for (const char* name : {"tPowerArmatureDownComponent", "tPowerArmatureUpComponent", "tComponentOffPower",
                                 "tPowerCooldownComponents"}) {
            Append(var(name), S(""));
        }
    }
}

// The stored best score of the running mission on the label of that tag,
// when both exist: read under the key the results keep it under, the
// mission's alias.
void ShowBestScore(const AIVariable& hUser, const AIVariable& sTag) {
    // Nothing stored yet, as before the first result of a mission, leaves the label with the text
    // it has.
    const AIVariable label = hud.getComponent(hUser, sTag);
    const AIVariable stats = peltoSave::getStoredDictionary(S("GlobalStats"));
    const AIVariable running = peltoSave::getSessionDictionary(S("RunningVariables"));
    const AIVariable alias = peltoResource::getResourceAlias(peltoSave::getSessionString(running, S("MissionName")));
    const AIVariable best = peltoSave::getStoredNumber(stats, Joined(BestScoreKey(alias)));
    if (Exists(best) && Exists(label)) {
        hud.setLabelText(label, OVXX::string.format(S("%d"), best));
    }
}

// Works out the label tags for the current game type. It reads the prefix table, so it has to run
// after onInitializeHUD has copied that from the HUD manager.
void HUDInGame::initScoreAndObjectiveLabels() {
    const AIVariable prefixes = GetVariable(S("htHUDComponentPrefixByHUDPrefix"));
    // A full tag is the HUD's name, a dot, the component prefix and the part. If "Hud" maps to
    // "InGameHud", the time label becomes "Hud.InGameHud_Label_Time".
    const auto base = [&](const char* hudPrefix) {
        return std::string(hudPrefix) + "." + TextOf(hashtable.get(prefixes, S(hudPrefix)));
    };
    const AIVariable type = GetVariable(S("nGameType"));
    if (type == korvaConstants::kGameTypeSingle) {
        const std::string b = base(GetVariable(S("bTabletMode")).IsTrue() ? "Hud" : "ScoreSingle");
        SetVariable(S("sBestScorePlayer1Component"), Joined(b + "_Label_BestScore"));
        SetVariable(S("sObjectiveLabelName"), Joined(b + "_Label_Time"));
        ShowBestScore(GetLinkedUser(), GetVariable(S("sBestScorePlayer1Component")));
        // Filled for single games alone, so onSetObjectiveType finds nothing to show in a
        // two-player game. "Time" and "Countdown" name the same container, which makes the order
        // of hiding and showing there matter.
        static constexpr const char* kObjectives[][2] = {
            {"Wave", "_Container_3Workers"}, {"Score", "_Container_Angel"},   {"Boat", "_Container_Boat"},
            {"Priest", "_Container_Priest"}, {"Time", "_Container_Timer"},    {"SiegeTower", "_Container_Tower"},
            {"Urn", "_Container_Urn"},       {"Worker", "_Container_Worker"}, {"Countdown", "_Container_Timer"}};
        const AIVariable objectives = GetVariable(S("htObjectiveComponentNameByObjective"));
        for (const auto& [objective, suffix] : kObjectives) {
            hashtable.add(objectives, S(objective), Joined(b + suffix));
        }
    } else if (type == korvaConstants::kGameTypeMultiCoop) {
        const std::string b = base("MultiCommonCoop");
        SetVariable(S("sObjectiveLabelName"), Joined(b + "_Label_TimeCoop"));
        SetVariable(S("sScoreCommonLabel"), Joined(b + "_Label_ScoreCoop"));
        SetVariable(S("sCommonVictoryLabel"), Joined(b + "_Label_CoopVictory"));
    } else if (type == korvaConstants::kGameTypeMultiVersus) {
        SetVariable(S("sObjectiveLabelName"), Joined(base("MultiCommonVersus") + "_Label_TimeVersus"));
    }
}

// GUI atlas walk.

namespace {

// Bounds the recursion below, so a component tree that is very deep, or that leads back into
// itself, can't exhaust the stack.
constexpr int kMaxAtlasDepth = 32;

// The search goes on after the inserted text, so a replacement that contains what it replaces,
// such as "SP1" by "SP10", doesn't loop. An empty search text would match at each position, hence
// the return.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) {
        return;
    }
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The sprite key of a component tag for the player's arcanes.
std::string SpriteKey(std::string key, const std::string& prefix, const std::string& arcane1,
                      const std::string& arcane2) {
    // Example with a first arcane called Fire and no prefix:
    // "Powers.InGamePowers_ContainerPct_A1P1On" becomes "..._ContainerPct_FireP1On", loses "Pct",
    // then everything up to the dot, and ends as "InGamePowers_Container_FireP1On". Replacing the
    // arcane first matters, since the sprites are named after the arcane and not after its slot.
    if (!prefix.empty()) {
        ReplaceAll(key, prefix, "");
    }
    ReplaceAll(key, "A1", arcane1);
    ReplaceAll(key, "A2", arcane2);
    ReplaceAll(key, "SP1", "SP" + arcane1);
    ReplaceAll(key, "SP2", "SP" + arcane2);
    ReplaceAll(key, "Pct", "");
    const size_t dot = key.find('.');
    if (dot != std::string::npos) {
        key = key.substr(dot + 1);
    }
    if (Contains(key, "Selected")) {
        ReplaceAll(key, "A1", "Arcane");
        ReplaceAll(key, "A2", "Arcane");
    }
    // Armatures and loading rings have one sprite for both powers of an arcane, so the power
    // number is taken out of the key: "FireP1Loading" and "FireP2Loading" both become
    // "FireLoading".
    if (Contains(key, "Armature") || Contains(key, "Loading")) {
        ReplaceAll(key, "P1", "");
        ReplaceAll(key, "P2", "");
    }
    return key + prefix;
}

}  // namespace

// Dresses a container's parts with the sprites of the player's arcanes. It reads the atlas that
// loadGUIData loaded last, so each call goes directly after its own load.
void HUDInGame::applyGUIAtlasToContainer(const AIVariable& sContainerTag, const AIVariable& nPlayer,
                                         const AIVariable& sPrefix, const AIVariable& sTexture) {
    const AIVariable root = OVXX::xml.getRootElement(GetVariable(S("xGUIData")));
    // A document that holds nothing reads as the empty element "xml".
    const std::string rootName = TextOf(OVXX::xml.getElementName(root));
    if (!Exists(root) || rootName.empty() ||
        (rootName == "xml" && OVXX::xml.getElementChildCount(root).ToNumber() == 0.0f)) {
        // The walk still goes ahead: besides the sprites it sets the rings' starting angles and
        // hides the "Selected" parts, neither of which needs the atlas.
        OVXX::log.error(S("[HUD] HUDManagerAI: cannot load GUI"));
    }
    const AIVariable container = hud.getComponent(GetLinkedUser(), sContainerTag);
    if (!Exists(container)) {
        OVXX::log.warning(S("[HUD] HUDManagerAI: component "), sContainerTag, S(" not found"));
        return;
    }
    const AIVariable level = peltoSave::getSessionDictionary(S("LevelVariables"));
    const AIVariable player =
        peltoSave::getSessionDictionary(AIVariable::Concat(S("Player"), OVXX::string.format(S("%d"), nPlayer)), level);
    // Both are reset for each container, so a tree that is too deep is reported once per walk and
    // a new walk starts counting from 0.
    mAtlasDepthWarned = false;
    mAtlasDepth = 0;
    applyGUIAtlasToChildren(container, peltoSave::getSessionString(player, S("nSelectedArcane1")),
                            peltoSave::getSessionString(player, S("nSelectedArcane2")), root, sPrefix, sTexture);
}

// Goes through the tree and treats each leaf by what its tag contains. mAtlasDepth is raised
// before the descent and lowered after it, so it holds the current depth and not the number of
// containers seen.
void HUDInGame::applyGUIAtlasToChildren(const AIVariable& hContainer, const AIVariable& sArcane1,
                                        const AIVariable& sArcane2, const AIVariable& hAtlasRoot,
                                        const AIVariable& sPrefix, const AIVariable& sTexture) {
    if (mAtlasDepth >= kMaxAtlasDepth) {
        if (!mAtlasDepthWarned) {
            OVXX::log.warning(
                S("[HUD] HUDInGame.applyGUIAtlasToChildren : components nested deeper than 32 levels, "
                  "not walked"));
            mAtlasDepthWarned = true;
        }
        return;
    }
    const int count = SaturateCast<int>(hud.getContainerChildCount(hContainer).ToNumber());
    const std::string prefix = TextOf(sPrefix);
    const std::string texture = TextOf(sTexture);
    for (int i = 0; i < count; ++i) {
        const AIVariable child = hud.getContainerChildAt(hContainer, N(static_cast<float>(i)));
        if (!Exists(child)) {
            continue;
        }
        const std::string tag = TextOf(hud.getComponentTag(child));
        // A container with children is entered and not dressed itself. An empty one is treated as
        // a leaf, which is how the many "ContainerPct" parts get their sprite.
        if (hud.getComponentType(child) == 1.0f && hud.getContainerChildCount(child).ToNumber() > 0.0f) {
            ++mAtlasDepth;
            applyGUIAtlasToChildren(child, sArcane1, sArcane2, hAtlasRoot, sPrefix, sTexture);
            --mAtlasDepth;
            continue;
        }
        // The first matching branch wins: a part named both "ContainerPct" and "Selected" gets its
        // sprite here and is not hidden by the last branch. A part without a sprite in the atlas
        // keeps its look.
        if (Contains(tag, "ContainerPct") || Contains(tag, "ProgressPct")) {
            const std::string key = SpriteKey(tag, prefix, TextOf(sArcane1), TextOf(sArcane2));
            const AIVariable element = findGUIAtlasSprite(Joined(key), hAtlasRoot);
            if (Exists(element)) {
                applyGUIImage(child, element, texture.empty() ? kNil : Joined(texture));
            }
        } else if (Contains(tag, "Container_Multiplier")) {
            hud.setComponentShapeType(child, N(2.0f));
            // Start and end are equal, so the multiplier ring begins with no arc;
            // onUpdateMultiplier opens it. The highlight rings below are closed in the same way at
            // 90.
            hud.setComponentShapeEllipseStartAngle(child, N(85.0f));
            hud.setComponentShapeEllipseEndAngle(child, N(85.0f));
        } else if (Contains(tag, "Highlight")) {
            hud.setComponentShapeEllipseStartAngle(child, N(90.0f));
            hud.setComponentShapeEllipseEndAngle(child, N(90.0f));
        } else if (Contains(tag, "A2Selected") || Contains(tag, "A1Selected")) {
            hud.setComponentVisible(child, B(false));
        }
    }
}

// The atlas names its sprites like "name.png". The dots are turned into underscores and "_png" is
// added to the wanted name, so the two can be compared as they stand. The first match is returned,
// nil if there is none. It scans all children for each lookup, which is fine for set-up but not
// for each frame.
AIVariable HUDInGame::findGUIAtlasSprite(const AIVariable& sSpriteName, const AIVariable& hAtlasRoot) {
    const char* text = sSpriteName.type == AIVariable::kTypeString || sSpriteName.type == AIVariable::kTypeNumber
                           ? sSpriteName.ToString()
                           : nullptr;
    if (text == nullptr || text[0] == '\0') {
        OVXX::log.error(S("sSpriteName is nil or have no text "));
        return kNil;
    }
    const std::string target = std::string(text) + "_png";
    const int count = SaturateCast<int>(OVXX::xml.getElementChildCount(hAtlasRoot).ToNumber());
    for (int i = 0; i < count; ++i) {
        const AIVariable child = OVXX::xml.getElementChildAt(hAtlasRoot, N(static_cast<float>(i)));
        std::string name = TextOf(OVXX::xml.getAttributeValue(OVXX::xml.getElementAttributeWithName(child, S("name"))));
        ReplaceAll(name, ".", "_");
        if (name == target) {
            return child;
        }
    }
    return kNil;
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

// Fillers are refreshed while the game is really in play; outside it the queue is neither filled
// nor emptied. The model comes into this state through onStart.
int HUDInGame::running_onLoop() {
    if (korvaGame::isInGame().IsTrue()) {
        updatePowerRefreshQueue();
    }
    return 0;
}

int HUDInGame::running_onLeave() {
    return 0;
}

// [SECTION] Handlers

int HUDInGame::onUpdateTablePowersAvailable(int argumentCount, const AIVariable* arguments) {
    // The player is counted from 0 here, since it is multiplied as it comes; the other handlers
    // take players from 1 and subtract. Player 1, power 4 in this count is entry 10.
    const float g =
        Arg(argumentCount, arguments, 0).ToNumber() * kPowersPerPlayer + Arg(argumentCount, arguments, 1).ToNumber();
    SetAt(GetVariable(S("tPowersAvailable")), g, Arg(argumentCount, arguments, 2));
    return 0;
}

// The direct way to redraw a power: the sender supplies the mana, where the refresh queue fetches
// it from the manager. Both end in the same two drawing methods. Player 2, power 5 gives index 11,
// an ultimate, with gauge slot floor(5 / 3) + 2 = 3.
int HUDInGame::onUpdateManaFiller(int argumentCount, const AIVariable* arguments) {
    const float player = Arg(argumentCount, arguments, 0).ToNumber();
    const float power = Arg(argumentCount, arguments, 1).ToNumber();
    const AIVariable nMana = Arg(argumentCount, arguments, 2);
    const float g = power + (player - 1.0f) * kPowersPerPlayer;
    float at = 0.0f;
    // The power is tested on its own as well as the index: power 7 of player 1 has a valid index,
    // 7, but it belongs to player 2's panel.
    if (!OnPanel(power) || !Index(g, &at)) {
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
        // For an ultimate the value sent is a percentage, not mana.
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

// Connects one player's HUD to a power manager. The order counts: the feedback HUD files the name
// that bindScoreComponents reads, the bindings fill the tag tables, the atlases dress the
// components, and the manager's tables are copied last. onInitializeHUD must have run before, as
// it creates the tables and the prefix map used here.
int HUDInGame::onInitForPlayer(int argumentCount, const AIVariable* arguments) {
    const AIVariable nPlayer = Arg(argumentCount, arguments, 0);
    const AIVariable hPowerManager = Arg(argumentCount, arguments, 1);
    if (!IsFinite(nPlayer)) {
        return 0;
    }
    const float p0 = nPlayer.GetNumber() - 1.0f;
    SetAt(GetVariable(S("tPowerManagers")), p0, hPowerManager);
    const AIVariable number = OVXX::string.format(S("%d"), nPlayer);
    const AIVariable level = peltoSave::getSessionDictionary(S("LevelVariables"));
    const AIVariable player = peltoSave::getSessionDictionary(AIVariable::Concat(S("Player"), number), level);
    const AIVariable arcanes = GetVariable(S("tSelectedArcane"));
    SetAt(arcanes, p0 * 2.0f, peltoSave::getSessionString(player, S("nSelectedArcane1")));
    SetAt(arcanes, p0 * 2.0f + 1.0f, peltoSave::getSessionString(player, S("nSelectedArcane2")));
    const AIVariable names = GetVariable(S("tPlayerHUDName"));
    // A container to dress, the atlas document to load for it, and the texture to put on its
    // parts. A null texture keeps the one the layout gave them.
    struct Part {
        std::string container;
        const char* atlas;
        const char* texture;
    };
    std::vector<Part> parts;
    if (GetVariable(S("nGameType")) == korvaConstants::kGameTypeSingle) {
        SetAt(names, 0.0f, S("InGameSingle"));
        if (GetVariable(S("bTabletMode")).IsTrue()) {
            // Tablets skip initPlayerFeedbackHUD, and bindScoreComponents accordingly binds no QTE
            // labels for them.
            bindTabletPowerComponents(N(1.0f));
            parts = {{"Arcane1.Container", "InGameArcane1", "HUDInGameArcane1GUI"},
                     {"Arcane2.Container", "InGameArcane2", "HUDInGameArcane1GUI"},
                     {"TabletCenter.Container", "InGameTabletCenter", "HUDInGameTabletCenterGUI"}};
        } else {
            initPlayerFeedbackHUD(nPlayer, S(""));
            bindPowerComponents(N(1.0f), S(""));
            parts = {{"Powers.Container", "InGamePowers", nullptr},
                     {"Ulti.Container", "InGameUlti", nullptr},
                     {"Center.Container", "InGameCenter", nullptr}};
        }
        bindScoreComponents(N(1.0f), S(""));
        for (const Part& part : parts) {
            // Load and apply go in pairs, because each load replaces the one atlas document.
            loadGUIData(S(part.atlas));
            applyGUIAtlasToContainer(Joined(part.container), N(1.0f), S(""),
                                     part.texture != nullptr ? S(part.texture) : kNil);
        }
    } else {
        const std::string n = TextOf(number);
        SetAt(names, p0, Joined("InGameMultiP" + n));
        // With two players the names carry the player: "P2" is appended to the HUD names, as in
        // "PowersP2.Container", while the score parts end in "_P2".
        const AIVariable prefix = Joined("P" + n);
        initPlayerFeedbackHUD(nPlayer, prefix);
        bindPowerComponents(nPlayer, prefix);
        bindScoreComponents(nPlayer, Joined("_P" + n));
        for (const auto& [part, atlas] : {std::pair{"Powers", "InGamePowers"}, std::pair{"Ulti", "InGameUlti"},
                                          std::pair{"Center", "InGameCenter"}}) {
            loadGUIData(S(atlas));
            applyGUIAtlasToContainer(Joined(part + ("P" + n) + ".Container"), nPlayer, S(""), kNil);
        }
    }
    // Copies a table of the same name from the manager into the player's part of ours. The manager
    // holds one player, so its entry i goes to p0 * stride + i. If the manager has no such table,
    // the entries become nil.
    const auto copy = [&](const char* name, int count, float stride) {
        const AIVariable theirs = OVXX::object.getAIVariable(hPowerManager, S("PowerManagerAI"), S(name));
        const AIVariable own = GetVariable(S(name));
        for (int i = 0; i < count; ++i) {
            const AIVariable item =
                theirs.type == AIVariable::kTypeHandle ? table.getAt(theirs, N(static_cast<float>(i))) : kNil;
            SetAt(own, p0 * stride + static_cast<float>(i), item);
        }
    };
    copy("tPowersAvailable", 6, 6.0f);
    copy("tArcaneAvailable", 2, 2.0f);
    // Six powers with three costs each: player 2's costs land in entries 18 to 35.
    copy("tPowersManaCost", 18, 18.0f);
    return 0;
}

// Fills the tags of score, mentions, titles and malus parts for one player, and sets the few
// components that need a starting look. The names depend on game type and device: "MultiScoreP2"
// with two players, "Hud" on a tablet, "ScoreSingle" otherwise.
void HUDInGame::bindScoreComponents(const AIVariable& nPlayer, const AIVariable& sSuffix) {
    if (!IsFinite(nPlayer)) {
        return;
    }
    const float p0 = nPlayer.GetNumber() - 1.0f;
    const std::string n = TextOf(OVXX::string.format(S("%d"), nPlayer));
    const std::string suffix = TextOf(sSuffix);
    const AIVariable type = GetVariable(S("nGameType"));
    const bool two = type == korvaConstants::kGameTypeMultiVersus || type == korvaConstants::kGameTypeMultiCoop;
    const bool tablet = GetVariable(S("bTabletMode")).IsTrue();
    const AIVariable prefixes = GetVariable(S("htHUDComponentPrefixByHUDPrefix"));
    const auto base = [&](const std::string& hudPrefix) {
        return hudPrefix + "." + TextOf(hashtable.get(prefixes, Joined(hudPrefix)));
    };
    const std::string score = base(two ? "MultiScoreP" + n : tablet ? "Hud" : "ScoreSingle");
    const std::string centre = base(two ? "CenterP" + n : tablet ? "TabletCenter" : "Center");
    const AIVariable u = GetLinkedUser();
    if (!tablet) {
        // The feedback HUD's name was filed by initPlayerFeedbackHUD and is the key to its
        // component prefix, so that method has to come first.
        const std::string feedback = base(TextOf(At(GetVariable(S("tPlayersFeedbackHUDName")), p0)));
        const AIVariable labels = GetVariable(S("tComponentQTELabel"));
        SetAt(labels, p0 * 2.0f, Joined(feedback + "_Label_QTEPercentSP1"));
        SetAt(labels, p0 * 2.0f + 1.0f, Joined(feedback + "_Label_QTEPercentSP2"));
    }
    const AIVariable scoreLabel = hud.getComponent(u, Joined(score + "_Label_Score" + suffix));
    // In coop the points of both players are shown as one sum on the common label, so the personal
    // label is hidden.
    if (type == korvaConstants::kGameTypeMultiCoop && Exists(scoreLabel)) {
        hud.setComponentVisible(scoreLabel, B(false));
    }
    const AIVariable colours = GetVariable(S("tTextScoreColor"));
    if (Exists(scoreLabel)) {
        // The layout's own text colour is kept, because onUpdateScore makes the label blink and
        // hands these values to the animation. It has to be read before the first blink.
        const OVXX::AIResults<4> colour = hud.getComponentForegroundColor(scoreLabel);
        for (int i = 0; i < 3; ++i) {
            SetAt(colours, p0 * 3.0f + static_cast<float>(i), colour[i]);
        }
    }
    const AIVariable scores = GetVariable(S("tScoreComponents"));
    // The order is a contract: getScoreLabel reads entry 0, getMultiplierComponents 1 to 3,
    // getScoreMultiplierLabel 2 and the mention code 4. A new part goes at the end, and the stride
    // of 5 has to follow in all of them.
    const char* kScoreTags[] = {"_Label_Score", "_Label_Multiplier", "_Label_ScoreMultiplier", "_Container_Multiplier",
                                "_Label_ScoreMention"};
    for (int e = 0; e < 5; ++e) {
        SetAt(scores, p0 * 5.0f + static_cast<float>(e), Joined(score + kScoreTags[e] + suffix));
    }
    const AIVariable multiplier = hud.getComponent(u, Joined(score + "_Container_Multiplier" + suffix));
    if (Exists(multiplier)) {
        hud.setComponentShapeEllipseStartAngle(multiplier, N(85.0f));
        hud.setComponentShapeEllipseEndAngle(multiplier, N(85.0f));
    }
    if (two) {
        const std::string malus = base("MultiMalusP" + n);
        const AIVariable waves = GetVariable(S("tMalusWaveComponents"));
        // The same kind of contract with a stride of 4: entry 0 is the model for the travelling
        // part, 1 the icon, 2 the waiting mark and 3 the level label.
        const char* kMalusTags[] = {"_Container_Center_MalusVoyager", "_Container_Center_SendMalus",
                                    "_Container_Center_SendMalus_Wait", "_Label_Center_LevelMalus"};
        for (int e = 0; e < 4; ++e) {
            SetAt(waves, p0 * 4.0f + static_cast<float>(e), Joined(malus + kMalusTags[e] + suffix));
        }
    }
    SetAt(GetVariable(S("tMentionComponents")), p0, Joined(centre + "_Label_Mention"));
    SetAt(GetVariable(S("tVictoryComponents")), p0, Joined(centre + "_Label_Victory"));
    SetAt(GetVariable(S("tTowerBuiltComponents")), p0, Joined(centre + "_Label_TowerBuilt"));
    const AIVariable mention = hud.getComponent(u, Joined(centre + "_Label_Mention"));
    if (Exists(mention)) {
        const float ratio = OVXX::application.getCurrentUserViewportAspectRatio().ToNumber();
        // 1.7777778 is 16:9. Narrower screens, such as 4:3 at 1.33, get the smaller text; the
        // added 0.01 lets a screen that is 16:9 up to rounding count as wide.
        hud.setLabelTextHeight(mention, N(ratio + 0.01f < 1.7777778f ? 50.0f : 75.0f));
    }
    // Gives the four "Ready" indicators of a tablet the sprites of the chosen arcanes.
    // updatePowerFiller shows them by the same names. This loads an atlas of its own, so one
    // loaded before this call is gone afterwards.
    if (tablet) {
        const AIVariable level = peltoSave::getSessionDictionary(S("LevelVariables"));
        const AIVariable player = peltoSave::getSessionDictionary(Joined("Player" + n), level);
        const std::string arcanes[2] = {TextOf(peltoSave::getSessionString(player, S("nSelectedArcane1"))),
                                        TextOf(peltoSave::getSessionString(player, S("nSelectedArcane2")))};
        loadGUIData(S("InGameArcane1"));
        const AIVariable root = OVXX::xml.getRootElement(GetVariable(S("xGUIData")));
        for (int a = 0; a < 2; ++a) {
            for (int p = 1; p <= 2; ++p) {
                const std::string tag =
                    score + "_ContainerPct_A" + std::to_string(a + 1) + "P" + std::to_string(p) + "Ready" + suffix;
                const AIVariable indicator = hud.getComponent(u, Joined(tag));
                const AIVariable sprite = findGUIAtlasSprite(
                    Joined("InGameArcane1_Container_" + arcanes[a] + "P" + std::to_string(p) + "On"), root);
                if (Exists(indicator)) {
                    applyGUIImage(indicator, sprite, S("HUDInGameArcane1GUI"));
                }
            }
        }
    }
}

// Writes all component tags of a player's six powers into the tables, with j = 2 as the ultimate.
// Player 2, second arcane, second power gives k = 6 + 3 + 1 = 10 and c = 12 + 6 + 2 = 20. The base
// names come per arcane because a tablet has a container for each; elsewhere both entries are the
// same.
void HUDInGame::bindPowerTags(float p0, const std::string* powersBases, const std::string* ultiBases,
                              const std::string& centreBase) {
    const auto set = [this](const char* name, float index, const std::string& tag) {
        SetAt(GetVariable(S(name)), index, Joined(tag));
    };
    for (int a0 = 0; a0 < 2; ++a0) {
        const std::string A = std::to_string(a0 + 1);
        const std::string& powers = powersBases[a0];
        const std::string& ulti = ultiBases[a0];
        for (int j = 0; j < 3; ++j) {
            const float k = p0 * 6.0f + static_cast<float>(a0 * 3 + j);
            const float c = p0 * 12.0f + static_cast<float>(a0 * 6 + j * 2);
            if (j < 2) {
                // The tag numbers count from 1 while the indexes count from 0: arcane 1 and power
                // 1 in the loops make "A2P2".
                const std::string ap = "A" + A + "P" + std::to_string(j + 1);
                set("tLoadFillerComponentsOn", k, powers + "_Container_" + ap + "Highlight");
                set("tLoadFillerComponentsOff", k, powers + "_ContainerPct_" + ap + "Loading");
                set("tComponentOnPower", k, powers + "_ContainerPct_" + ap + "On");
                set("tComponentOffPower", k, powers + "_ContainerPct_" + ap + "Off");
                set("tPowerCooldownComponents", k, powers + "_ContainerPct_" + ap + "CoolDown");
                set("tPowerArmatureUpComponent", k, powers + "_Container_" + ap + "ArmatureUp");
                set("tPowerArmatureDownComponent", k, powers + "_ContainerPct_" + ap + "ArmatureDown");
                set("tCursedPowerIcon", k, powers + "_ContainerPct_" + ap + "Cursed");
                set("tCursedManaComponents", k, powers + "_Container_" + ap + "CursedLoading");
                set("tCursedEffectComponents", c, powers + "_Container_" + ap + "CursedEffect1");
                set("tCursedEffectComponents", c + 1.0f, powers + "_Container_" + ap + "CursedEffect2");
            } else {
                // An ultimate's gauge is a progress bar, not a ring. Its "on" tag is filed both as
                // filler and as button, so hiding one hides the other. There is no cooldown or
                // cursed mana part, so those two entries aren't written.
                const std::string sp = "SP" + A;
                set("tLoadFillerComponentsOff", k, ulti + "_ProgressPct_" + sp);
                set("tLoadFillerComponentsOn", k, ulti + "_ContainerPct_" + sp + "On");
                set("tPowerArmatureUpComponent", k, ulti + "_Container_" + sp + "ArmatureUp");
                set("tPowerArmatureDownComponent", k, ulti + "_ContainerPct_" + sp + "ArmatureDown");
                set("tComponentOnPower", k, ulti + "_ContainerPct_" + sp + "On");
                set("tComponentOffPower", k, ulti + "_ContainerPct_" + sp + "Off");
                set("tCursedPowerIcon", k, ulti + "_ContainerPct_" + sp + "Cursed");
                set("tCursedEffectComponents", c, ulti + "_Container_" + sp + "CursedEffect1");
                set("tCursedEffectComponents", c + 1.0f, ulti + "_Container_" + sp + "CursedEffect2");
            }
        }
        // The gauge tables go by arcane, with two entries per player, and so need an index of
        // their own.
        const float u = p0 * 2.0f + static_cast<float>(a0);
        set("tUltiPreloadComponent", u, ulti + "_ProgressPct_SP" + A + "Preload");
        set("tUltiReadyComponents", u, centreBase + "_ContainerPct_SP" + A + "Loaded");
    }
}

// The layout with separate containers for powers and ultimates: both arcanes share them, so the
// same base is passed twice. The prefix is the player's part of the name, such as "P2".
void HUDInGame::bindPowerComponents(const AIVariable& nPlayer, const AIVariable& sPrefix) {
    if (!IsFinite(nPlayer)) {
        return;
    }
    const AIVariable prefixes = GetVariable(S("htHUDComponentPrefixByHUDPrefix"));
    const auto base = [&](const std::string& hudPrefix) {
        return hudPrefix + "." + TextOf(hashtable.get(prefixes, Joined(hudPrefix)));
    };
    const std::string prefix = TextOf(sPrefix);
    const std::string powers = base("Powers" + prefix);
    const std::string ulti = base("Ulti" + prefix);
    const std::string powersBases[2] = {powers, powers};
    const std::string ultiBases[2] = {ulti, ulti};
    bindPowerTags(nPlayer.GetNumber() - 1.0f, powersBases, ultiBases, base("Center" + prefix));
}

// The tablet layout: one container per arcane, which holds its two powers and its ultimate, so the
// same two bases serve for both. The arcane buttons are bound here as well.
void HUDInGame::bindTabletPowerComponents(const AIVariable& nPlayer) {
    if (!IsFinite(nPlayer)) {
        return;
    }
    const AIVariable prefixes = GetVariable(S("htHUDComponentPrefixByHUDPrefix"));
    const auto base = [&](const std::string& hudPrefix) {
        return hudPrefix + "." + TextOf(hashtable.get(prefixes, Joined(hudPrefix)));
    };
    const std::string slots[2] = {base("Arcane1"), base("Arcane2")};
    const float p0 = nPlayer.GetNumber() - 1.0f;
    bindPowerTags(p0, slots, slots, base("TabletCenter"));
    const AIVariable level = peltoSave::getSessionDictionary(S("LevelVariables"));
    const AIVariable player =
        peltoSave::getSessionDictionary(AIVariable::Concat(S("Player"), OVXX::string.format(S("%d"), nPlayer)), level);
    const std::string arcanes[2] = {TextOf(peltoSave::getSessionString(player, S("nSelectedArcane1"))),
                                    TextOf(peltoSave::getSessionString(player, S("nSelectedArcane2")))};
    const AIVariable backgrounds = GetVariable(S("tArcaneBackgroundCompName"));
    const AIVariable u = GetLinkedUser();
    for (int a0 = 0; a0 < 2; ++a0) {
        const std::string idle = slots[a0] + "_Button_" + arcanes[a0] + "_Idle";
        const std::string selected = slots[a0] + "_Button_" + arcanes[a0] + "_Selected";
        // Four names per player: idle and selected of the first arcane, then of the second.
        // refreshTabletArcaneBackgrounds relies on this order, with selected one after idle.
        SetAt(backgrounds, p0 * 4.0f + static_cast<float>(a0 * 2), Joined(idle));
        SetAt(backgrounds, p0 * 4.0f + static_cast<float>(a0 * 2 + 1), Joined(selected));
        // Slot 1 starts selected, slot 2 idle.
        const AIVariable shown = hud.getComponent(u, Joined(a0 == 0 ? selected : idle));
        if (Exists(shown)) {
            hud.setComponentVisible(shown, B(true));
        }
    }
}

// Builds the HUD once. Layouts are loaded first, then the manager's prefix table is copied, then
// the tables and tags that depend on it are made. onInitForPlayer and onStart need the result.
int HUDInGame::onInitializeHUD(int argumentCount, const AIVariable* arguments) {
    if (GetVariable(S("bInitialized")).IsTrue()) {
        OVXX::log.warning(S("[HUD] HUDInGame already initialized"));
        return 0;
    }
    const AIVariable running = peltoSave::getSessionDictionary(S("RunningVariables"));
    const bool tablet = peltoSave::getSessionBool(running, S("bTabletMode")).IsTrue();
    SetVariable(S("bTabletMode"), B(tablet));
    const AIVariable nGameType = Arg(argumentCount, arguments, 0);
    SetVariable(S("nGameType"), nGameType);
    // This returns before bInitialized is set, so a later call with a proper game type can still
    // build the HUD.
    if (nGameType == korvaConstants::kGameTypeNone) {
        OVXX::log.error(S("[HUD] HUDInGame.onStart : error with nGameType"));
        return 0;
    }
    const AIVariable u = GetLinkedUser();
    const AIVariable inputs = GetVariable(S("tPlayerInputType"));
    const AIVariable backgrounds = GetVariable(S("tDisplayNoBackground"));
    const bool single = nGameType == korvaConstants::kGameTypeSingle;
    const char* templateName = "InGameSingle";
    const char* placement = tablet ? "HUDInGameSingleTablet" : "HUDInGameSingle";
    int players = 1;
    if (single) {
        const AIVariable input = korvaGame::getPlayerInput(N(0.0f))[0];
        table.add(inputs, input);
        // With a single player, Kinect, mouse and move controllers get a background and the others
        // none. In the two-player branch below touch gets one too, so the two tests are not the
        // same and can't be merged as they are.
        const bool withBackground = SameInput(input, peltoInput::kInputKinect) ||
                                    SameInput(input, peltoInput::kInputMouse) ||
                                    SameInput(input, peltoInput::kInputPSMove);
        table.add(backgrounds, B(!withBackground));
    } else {
        SetVariable(S("sCurrentHUDComponentPrefix"), S("InGameMulti"));
        templateName = nGameType == korvaConstants::kGameTypeMultiCoop ? "InGameMultiCoop" : "InGameMultiVersus";
        SetVariable(S("sCommonHudName"), S("InGameMultiCommon"));
        for (int id = 0; id < 2; ++id) {
            const AIVariable input = korvaGame::getPlayerInput(N(static_cast<float>(id)))[0];
            table.add(inputs, input);
            const bool withBackground =
                SameInput(input, peltoInput::kInputKinect) || SameInput(input, peltoInput::kInputMouse) ||
                SameInput(input, peltoInput::kInputPSMove) || SameInput(input, peltoInput::kInputTouch);
            table.add(backgrounds, B(!withBackground));
        }
        placement = "HUDInGameMulti";
        players = 2;
    }
    // Sent as immediate because the lines that follow depend on it: the player configurations go
    // into this template, and the prefix table read further down is filled while the layouts load.
    user.sendEventImmediate(u, S("HUDManagerInGameAI"), S("onLoadTemplate"), S(templateName), S("InGameHUDConfig"),
                            B(true), S(placement));
    for (int p = 1; p <= players; ++p) {
        loadPlayerConfig(N(static_cast<float>(p)), S(templateName));
    }
    if (tablet) {
        user.sendEvent(u, S("HUDManagerInGameAI"), S("onSetHUDVisible"), S("Feedback"), B(false));
    }
    if (single) {
        const char* boat = tablet ? "BoatMiniGameTablet" : "BoatMiniGame";
        user.sendEventImmediate(u, S("HUDManagerInGameAI"), S("onLoadTemplate"), S(boat), S("InGameHUDConfig"), B(true),
                                S(tablet ? "HUDMiniGameTablet" : "HUDMiniGame"));
        user.sendEvent(u, S("HUDManagerInGameAI"), S("onSetTemplateVisible"), S(boat), B(false));
        user.postEvent(u, N(0.0f), S("HUDInGameMiniGameBoat_PopUp"), S("onInitialize"));
        user.postEvent(u, N(0.0f), S("HUDKinectValidateButtonAI"), S("onInitialize"));
        user.sendEvent(u, S("HUDTipsTutoManager"), S("onInitializeHUD"));
    }
    const AIVariable own = GetVariable(S("htHUDComponentPrefixByHUDPrefix"));
    const AIVariable theirs = user.getAIVariable(u, S("HUDManagerInGameAI"), S("htHUDComponentPrefixByHUDPrefix"));
    // Emptied first, since add keeps an existing key and would not take over a changed prefix. If
    // the manager offers no table, ours stays empty and the tags built from it name no component.
    hashtable.empty(own);
    if (theirs.type == AIVariable::kTypeHandle) {
        const int count = SaturateCast<int>(hashtable.getSize(theirs).ToNumber());
        for (int i = 0; i < count; ++i) {
            const AIVariable index = N(static_cast<float>(i));
            hashtable.add(own, hashtable.getKeyAt(theirs, index), hashtable.getAt(theirs, index));
        }
    }
    // This order is needed: the tables must exist and the prefixes must be copied before any tag
    // is built from them.
    initPlayerTables(N(static_cast<float>(players)));
    initScoreAndObjectiveLabels();
    if (single) {
        // Posted, not called, so it arrives after this set-up is finished and bInitialized is set.
        // It shows the timer through the normal path of an objective change.
        user.postEvent(u, N(0.0f), S(kModel), S("onSetObjectiveType"), S("Time"), S(""));
    } else {
        // Two-player games have no objective containers to switch, so the name is stored directly.
        // onUpdatePlayedTime writes the clock only if the objective is "Time".
        SetVariable(S("sCurrentObjective"), S("Time"));
    }
    SetVariable(S("bInitialized"), B(true));
    // Tells the first onStart to start the repeating reminder for full powers.
    SetVariable(S("bFirstStart"), B(true));
    // In demo mode the pause control is hidden and made inactive; onPauseButtonDown refuses as
    // well, so another way to that handler doesn't pause either.
    if (peltoSave::getSessionBool(running, S("bDemoMode")).IsTrue()) {
        const AIVariable pause = hud.getComponent(u, S("Hud.InGameHud_Container_Pause"));
        hud.setComponentVisible(pause, B(false));
        hud.setComponentActive(pause, B(false));
    }
    return 0;
}

// [SECTION] Slots

namespace {

constexpr const char* kPowerManager = "PowerManagerAI";

// A number argument, NaN for any other kind (every index then reads nil).
float Num(const AIVariable& value) {
    // NaN survives the index arithmetic, so one bad argument makes each index computed from it
    // unusable: At reads nil and SetAt writes nothing. Handlers can compute first and need no test
    // per argument.
    return value.type == AIVariable::kTypeNumber ? value.GetNumber() : NAN;
}

bool IsText(const AIVariable& value, const char* text) {
    return value.type == AIVariable::kTypeString && value == text;
}

// The text of a string or a number ("%g"); "" for anything else.
std::string TagText(const AIVariable& value) {
    if (value.type != AIVariable::kTypeString && value.type != AIVariable::kTypeNumber) {
        return std::string();
    }
    const char* text = value.ToString();
    return text != nullptr ? std::string(text) : std::string();
}

void ClearText(const AIVariable& label) {
    if (Exists(label)) {
        hud.setLabelText(label, S(""));
    }
}

}  // namespace

void HUDInGame::setComponentVisibleByName(const AIVariable& sTag, const AIVariable& vVisible) {
    if (TagText(sTag).empty()) {
        return;
    }
    const AIVariable component = hud.getComponent(GetLinkedUser(), AIVariable::Concat(S(""), sTag));
    if (Exists(component)) {
        hud.setComponentVisible(component, vVisible);
    }
}

// Gives nil for a player without a feedback HUD, such as on a tablet, so callers test the result
// with IsTrue before they send to it.
AIVariable HUDInGame::getFeedbackHUDModel(const AIVariable& nPlayer) {
    return hashtable.get(GetVariable(S("htSpecHUDFeedbackByPlayerId")), AIVariable::Concat(S(""), nPlayer));
}

// Shows the chosen arcane's button as selected and the other one as idle. With a = 0 the other is
// (0 + 1) mod 2 = 1, with a = 1 it is 0. The arcane is looked up without the player's offset, as
// the tablet HUD has one player.
void HUDInGame::refreshTabletArcaneBackgrounds(const AIVariable& p0, const AIVariable& a0) {
    const AIVariable u = OVXX::application.getUserAt(N(0.0f));
    const float p = Num(p0);
    const float a = Num(a0);
    const float b = Mod(a + 1.0f, 2.0f);
    const AIVariable names = GetVariable(S("tArcaneBackgroundCompName"));
    const AIVariable available = GetVariable(S("tArcaneAvailable"));
    const auto pair = [&](float slot, bool active) {
        const AIVariable idle = hud.getComponent(u, At(names, p * 4.0f + slot * 2.0f));
        const AIVariable selected = hud.getComponent(u, At(names, p * 4.0f + slot * 2.0f + 1.0f));
        if (!Exists(idle) || !Exists(selected)) {
            return;
        }
        const bool usable = At(available, slot).IsTrue();
        // The look that fits the state shows if the arcane is usable, and the opposite look is
        // hidden regardless, so an unusable arcane has no button at all.
        hud.setComponentVisible(active ? selected : idle, B(usable));
        hud.setComponentVisible(active ? idle : selected, B(false));
    };
    pair(b, false);
    pair(a, true);
}

// Shows or hides all that belongs to one arcane: its three powers, its gauge and, on a tablet, its
// button. It changes the looks and not the flags; onEnableArcane stores those.
void HUDInGame::setArcanePowerComponentsEnabled(const AIVariable& nPlayer, const AIVariable& a0,
                                                const AIVariable& bEnable) {
    const float p = Num(nPlayer) - 1.0f;
    const float a = Num(a0);
    for (int j = 0; j < 3; ++j) {
        const float n = a * 3.0f + static_cast<float>(j);
        const float k = p * kPowersPerPlayer + n;
        const float c = p * 12.0f + n * 2.0f;
        for (const char* name :
             {"tLoadFillerComponentsOn", "tLoadFillerComponentsOff", "tComponentOnPower", "tComponentOffPower",
              "tPowerCooldownComponents", "tPowerArmatureUpComponent", "tPowerArmatureDownComponent"}) {
            setComponentVisibleByName(At(GetVariable(S(name)), k), bEnable);
        }
        // The curse parts are hidden in both directions: enabling an arcane must not bring up the
        // curse marks, which onCursePower alone shows.
        setComponentVisibleByName(At(GetVariable(S("tCursedPowerIcon")), k), B(false));
        setComponentVisibleByName(At(GetVariable(S("tCursedManaComponents")), k), B(false));
        setComponentVisibleByName(At(GetVariable(S("tCursedEffectComponents")), c), B(false));
        setComponentVisibleByName(At(GetVariable(S("tCursedEffectComponents")), c + 1.0f), B(false));
    }
    const float slot = p * 2.0f + a;
    setComponentVisibleByName(At(GetVariable(S("tUltiPreloadComponent")), slot), bEnable);
    setComponentVisibleByName(At(GetVariable(S("tUltiReadyComponents")), slot), bEnable);
    if (!GetVariable(S("bTabletMode")).IsTrue()) {
        return;
    }
    const AIVariable names = GetVariable(S("tArcaneBackgroundCompName"));
    const AIVariable idle = At(names, p * 4.0f + a * 2.0f);
    const AIVariable selected = At(names, p * 4.0f + a * 2.0f + 1.0f);
    const AIVariable active = At(GetVariable(S("tCurrentActiveArcane")), p);
    // The type is tested so that an entry not yet set isn't compared. After a reset the entry is
    // 2, which matches neither arcane, so both buttons take the idle look.
    const bool isActive = active.type == AIVariable::kTypeNumber && active == a0;
    setComponentVisibleByName(isActive ? selected : idle, bEnable);
    setComponentVisibleByName(isActive ? idle : selected, B(false));
}

// Starts the play: the running state lets the refresh queue work. It can be called for each new
// game, and the state change is sent each time.
int HUDInGame::onStart(int, const AIVariable*) {
    // onCheckLevelMaxManaHighlight posts itself again at its end, so one start is enough for good.
    // A second one would add a second chain and double the pulses.
    if (GetVariable(S("bFirstStart")).IsTrue()) {
        PostEvent(GetVariable(S("nTimeBetweenMaxLevelHightLight")), S("onCheckLevelMaxManaHighlight"));
        SetVariable(S("bFirstStart"), B(false));
    }
    if (GetVariable(S("bTabletMode")).IsTrue()) {
        refreshTabletArcaneBackgrounds(N(0.0f), N(0.0f));
    }
    SendStateChange(S("running"));
    return 0;
}

int HUDInGame::onEnablePower(int argumentCount, const AIVariable* arguments) {
    const float p = Num(Arg(argumentCount, arguments, 0)) - 1.0f;
    const float n = Num(Arg(argumentCount, arguments, 1));
    const AIVariable bEnable = Arg(argumentCount, arguments, 2);
    const float perArcane = korvaConstants::kNbPowerPerArcane.ToNumber();
    // The arcane comes from the power: power 4 gives floor(4 / 3) = 1, the player's second arcane.
    // The early return also leaves tPowersAvailable as it was.
    if (!At(GetVariable(S("tArcaneAvailable")), p * 2.0f + std::floor(n / perArcane)).IsTrue()) {
        return 0;  // the powers of an unusable arcane keep their look
    }
    const bool enabled = bEnable.IsTrue();
    const float k = p * kPowersPerPlayer + n;
    const auto tag = [&](const char* name, float index) { return At(GetVariable(S(name)), index); };
    setComponentVisibleByName(tag("tLoadFillerComponentsOn", k), bEnable);
    setComponentVisibleByName(tag("tLoadFillerComponentsOff", k), bEnable);
    setComponentVisibleByName(tag("tComponentOnPower", k), bEnable);
    const AIVariable u = GetLinkedUser();
    const AIVariable off = hud.getComponent(u, tag("tComponentOffPower", k));
    if (Exists(off)) {
        // The "off" part stays visible for a disabled power, a little transparent, so the button
        // keeps its place in the panel while its other parts disappear.
        hud.setComponentOpacity(off, N(enabled ? 255.0f : 180.0f));
        hud.setComponentVisible(off, B(true));
        // From 90 to -270 is a full turn. It removes what a reload sweep left behind, which would
        // otherwise stay as a cut-out piece.
        SetAngles(off, 90.0f, -270.0f);
    }
    setComponentVisibleByName(tag("tPowerCooldownComponents", k), bEnable);
    const AIVariable down = hud.getComponent(u, tag("tPowerArmatureDownComponent", k));
    if (Exists(down)) {
        hud.setComponentOpacity(down, N(enabled ? 255.0f : 170.0f));
    }
    const float c = p * 12.0f + n * 2.0f;
    setComponentVisibleByName(tag("tCursedPowerIcon", k), B(false));
    setComponentVisibleByName(tag("tCursedManaComponents", k), B(false));
    setComponentVisibleByName(tag("tCursedEffectComponents", c), B(false));
    setComponentVisibleByName(tag("tCursedEffectComponents", c + 1.0f), B(false));
    // This flag is what the refresh queue and onUpdateManaFiller look at. Without it the next
    // refresh would show the hidden parts of a disabled power again.
    SetAt(GetVariable(S("tPowersAvailable")), k, bEnable);
    return 0;
}

int HUDInGame::onEnableArcane(int argumentCount, const AIVariable* arguments) {
    const AIVariable nPlayer = Arg(argumentCount, arguments, 0);
    const AIVariable a0 = Arg(argumentCount, arguments, 1);
    const AIVariable bEnable = Arg(argumentCount, arguments, 2);
    setArcanePowerComponentsEnabled(nPlayer, a0, bEnable);
    // Stored per arcane, two for each player: player 2, arcane 0 is entry 2. From then on the
    // queue takes or skips all three of the arcane's powers.
    SetAt(GetVariable(S("tArcaneAvailable")), (Num(nPlayer) - 1.0f) * 2.0f + Num(a0), bEnable);
    const AIVariable feedback = getFeedbackHUDModel(nPlayer);
    if (feedback.IsTrue()) {
        user.sendEvent(GetLinkedUser(), feedback, S("onEnableArcane"));
    }
    return 0;
}

int HUDInGame::onChangePower(int argumentCount, const AIVariable* arguments) {
    const AIVariable nPlayer = Arg(argumentCount, arguments, 0);
    const AIVariable a0 = Arg(argumentCount, arguments, 1);
    const float p = Num(nPlayer) - 1.0f;
    // The active arcane is remembered per player, since setArcanePowerComponentsEnabled needs it
    // later to choose between the selected and the idle button.
    SetAt(GetVariable(S("tCurrentActiveArcane")), p, a0);
    // Sent along so the feedback model learns whether the newly chosen arcane's ultimate is ready,
    // a state kept here.
    const AIVariable ready = At(GetVariable(S("tUltiReady")), p * 2.0f + Num(a0));
    const AIVariable feedback = getFeedbackHUDModel(nPlayer);
    if (feedback.IsTrue()) {
        user.sendEvent(GetLinkedUser(), feedback, S("onChangeArcane"), nPlayer, a0, ready);
    }
    if (GetVariable(S("bTabletMode")).IsTrue()) {
        refreshTabletArcaneBackgrounds(N(p), a0);
    }
    return 0;
}

int HUDInGame::onPowerClicked(int argumentCount, const AIVariable* arguments) {
    const AIVariable nPlayer = Arg(argumentCount, arguments, 0);
    const float n = Num(Arg(argumentCount, arguments, 1));
    if (Mod(n, 3.0f) == 2.0f) {
        return 0;  // ultimates have their own feedback
    }
    const float k = (Num(nPlayer) - 1.0f) * kPowersPerPlayer + n;
    // The third argument is true when the click had no effect. The pulse then lasts twice as long,
    // 0.3 against 0.15, with a target of 6 against 0.6, and takes in the mana ring too.
    const bool refused = Arg(argumentCount, arguments, 2).IsTrue();
    const float duration = refused ? 0.3f : 0.15f;
    const float target = refused ? 6.0f : 0.6f;
    const auto pulse = [&](const char* name) {
        const AIVariable tag = At(GetVariable(S(name)), k);
        // Stopped first so that fast clicks start the pulse afresh rather than piling several on
        // one component.
        animate("onStopHUDAnimation", tag);
        animate("onLaunchHUDAnimationScale", tag, kNil, N(duration), N(target), N(0.0f), kNil, B(true), N(1.0f),
                B(true));
    };
    if (refused) {
        pulse("tLoadFillerComponentsOff");
    }
    for (const char* name :
         {"tComponentOnPower", "tComponentOffPower", "tPowerArmatureUpComponent", "tPowerCooldownComponents"}) {
        pulse(name);
    }
    return 0;
}

// [SECTION] Refresh queue

void HUDInGame::updatePowerRefreshQueue() {
    // Works in two steps: first add the powers that need a redraw, then redraw a limited number,
    // oldest first. With six waiting and a limit of 2 the work takes three frames. The limit keeps
    // the cost of a frame steady when many powers change at once.
    const AIVariable queue = GetVariable(S("tPowersNeedToBeUpdated"));
    const AIVariable powers = GetVariable(S("tPowersAvailable"));
    const AIVariable arcanes = GetVariable(S("tArcaneAvailable"));
    const AIVariable managers = GetVariable(S("tPowerManagers"));
    const int size = SaturateCast<int>(table.getSize(powers).ToNumber());
    const float per = GetVariable(S("nNbPowerPerArcane")).ToNumber() * 2.0f;
    const AIVariable flagsName = S("tPowersManaHasUpdated");
    // The flags of the first player are read before the loop, which is what flagsOf = 0 stands
    // for; the loop reads again when it comes to the next player.
    AIVariable flags = OVXX::object.getAIVariable(At(managers, 0.0f), S(kPowerManager), flagsName);
    float flagsOf = 0.0f;  // the player whose flags are read
    for (int i = 0; i < size; ++i) {
        const float k = static_cast<float>(i);
        const float q = std::floor(k / per);
        // Each player's flags are read once per frame (a read has no effect).
        if (q != flagsOf) {
            flags = OVXX::object.getAIVariable(At(managers, q), S(kPowerManager), flagsName);
            flagsOf = q;
        }
        // Ultimates are queued without a look at the flags. UpdateFuryFiller moves the main bar on
        // a call with an unchanged value, and a flag that reports changes would not bring it that
        // call.
        const bool ultimate = Mod(k, 3.0f) == 2.0f;
        // Power and arcane must both be usable. The contains test keeps a power from being queued
        // twice, so the queue can't grow beyond the number of powers, even if the limit is too low
        // to empty it.
        if ((ultimate || At(flags, Mod(k, per)).IsTrue()) && At(arcanes, std::floor(k / 3.0f)).IsTrue() &&
            At(powers, k).IsTrue() && !table.contains(queue, N(k)).IsTrue()) {
            table.add(queue, N(k));
        }
    }
    // A limit that is not a number counts as 0: the queue then fills but nothing is drawn from it.
    const float budget = NumberOr(GetVariable(S("nMaxPowerUpdatePerFrame")), 0.0f);
    for (float count = 0.0f; count < budget && table.getSize(queue).ToNumber() > 0.0f; count += 1.0f) {
        const AIVariable item = table.getFirst(queue);
        // Taken out before the redraw, so a power refused there is gone from the queue and can't
        // block those behind it.
        table.removeFirst(queue);
        updatePowerFillerByIndex(item);
    }
}

int HUDInGame::onCheckLevelMaxManaHighlight(int, const AIVariable*) {
    // Reminds the player of powers at full level by pulsing their ring, then posts itself again,
    // so one start keeps it going. Ultimates are left out; they show fullness by their own gauge.
    const float now = Num(korvaGame::getElapsedInGameTime(B(false), B(false)));
    const AIVariable ratios = GetVariable(S("tPowerRatio"));
    const AIVariable stamps = GetVariable(S("tPowerLastHighLightMana"));
    const AIVariable fillers = GetVariable(S("tLoadFillerComponentsOn"));
    for (int i = 0; i < 2 * kPowersPerPlayer; ++i) {
        const float k = static_cast<float>(i);
        if (i % 3 == 2) {
            continue;  // ultimates
        }
        // A full power qualifies when its last change of level is more than 1.5 ago. The stamp
        // isn't renewed here, so it pulses on each round until the level changes. A missing stamp
        // is NaN and fails the comparison.
        if (At(ratios, k) == 3.0f && Num(At(stamps, k)) + 1.5f < now) {
            animate("onLaunchHUDAnimationSinusoidalFade", At(fillers, k), S(kModel), N(0.75f), B(false), N(2.0f),
                    N(0.375f), B(true), N(0.0f), N(230.0f));
        }
    }
    PostEvent(GetVariable(S("nTimeBetweenMaxLevelHightLight")), S("onCheckLevelMaxManaHighlight"));
    return 0;
}

// [SECTION] Ultimates and QTE

int HUDInGame::onUltiReady(int argumentCount, const AIVariable* arguments) {
    // Can arrive repeatedly for the same ultimate. The feedback model is told each time, but the
    // flash in the centre plays once, until tUltiReady is cleared by the start of a QTE or by a
    // reset.
    const AIVariable nPlayer = Arg(argumentCount, arguments, 0);
    const AIVariable a0 = Arg(argumentCount, arguments, 1);
    const AIVariable u = GetLinkedUser();
    const AIVariable feedback = getFeedbackHUDModel(nPlayer);
    if (feedback.IsTrue()) {
        user.sendEvent(u, feedback, S("onUltiReadyFeedback"), nPlayer, a0);
    }
    const float slot = (Num(nPlayer) - 1.0f) * 2.0f + Num(a0);
    const AIVariable ready = GetVariable(S("tUltiReady"));
    if (At(ready, slot).IsTrue()) {
        return 0;
    }
    const AIVariable tag = At(GetVariable(S("tUltiReadyComponents")), slot);
    SetVisible(hud.getComponent(u, tag), true);
    // Both animations are posted, the scaling at 0.2 and the fade at 0.3, so the gauge stands
    // still for a moment first. onHUDAnimationEnd hides it afterwards by its "_ContainerPct_SP"
    // and "Loaded" tag.
    user.postEvent(u, N(0.3f), S(kFactory), S("onLaunchHUDAnimationSinusoidalFade"), tag, S(kModel), N(0.2f), B(false),
                   kNil, kNil, B(false), N(0.0f), N(255.0f));
    user.postEvent(u, N(0.2f), S(kFactory), S("onLaunchHUDAnimationScale"), tag, kNil, N(1.2f), N(20.0f), N(0.0f),
                   N(1.0f), B(false), N(0.0f), B(true));
    SetAt(ready, slot, B(true));
    return 0;
}

int HUDInGame::onUltiLocked(int argumentCount, const AIVariable* arguments) {
    const AIVariable nPlayer = Arg(argumentCount, arguments, 0);
    const AIVariable feedback = getFeedbackHUDModel(nPlayer);
    if (feedback.IsTrue()) {
        user.sendEvent(GetLinkedUser(), feedback, S("onUltiLockedFeedback"), nPlayer, Arg(argumentCount, arguments, 1));
    }
    return 0;
}

int HUDInGame::onUltiCancelled(int argumentCount, const AIVariable* arguments) {
    const AIVariable nPlayer = Arg(argumentCount, arguments, 0);
    const AIVariable feedback = getFeedbackHUDModel(nPlayer);
    if (feedback.IsTrue()) {
        user.sendEvent(GetLinkedUser(), feedback, S("onUltiCancelled"), nPlayer, Arg(argumentCount, arguments, 1));
    }
    return 0;
}

int HUDInGame::onUpdateQTE(int argumentCount, const AIVariable* arguments) {
    const AIVariable nPlayer = Arg(argumentCount, arguments, 0);
    const AIVariable nState = Arg(argumentCount, arguments, 1);
    const AIVariable nValue = Arg(argumentCount, arguments, 2);
    // The fourth argument is the power, from which the arcane is taken: power 2 gives 0 and power
    // 5 gives 1. State 0 starts the QTE, 1 reports progress, 2 ends it; another number does
    // nothing.
    const AIVariable a0 = N(std::floor(Num(Arg(argumentCount, arguments, 3)) / 3.0f));
    const AIVariable feedback = getFeedbackHUDModel(nPlayer);
    if (nState.type != AIVariable::kTypeNumber) {
        return 0;
    }
    const AIVariable u = GetLinkedUser();
    const float p = Num(nPlayer) - 1.0f;
    if (nState == 0.0f) {
        user.sendEvent(u, S("HUDKinectFeedbackAI"), S("onKinectGestureFailed"), peltoKinect::kFeedbackFasterQTEMove);
        // The start of the QTE uses up the ultimate, so its flag falls and the next onUltiReady
        // flashes again.
        SetAt(GetVariable(S("tUltiReady")), p * 2.0f + a0.GetNumber(), B(false));
        resetQTELabel(nPlayer, a0, B(true));
        if (feedback.IsTrue()) {
            user.sendEvent(u, feedback, S("onStartQTEFeedback"), nPlayer, a0);
        }
    } else if (nState == 1.0f) {
        // Stored before updateQTELabel is called, because that method reads the ratio from the
        // table.
        SetAt(GetVariable(S("tPlayerCurrentQTERatio")), p, nValue);
        updateQTELabel(nPlayer, a0);
        if (feedback.IsTrue()) {
            user.sendEvent(u, feedback, S("onUpdateQTEFeedback"), nPlayer, a0, nValue);
        }
    } else if (nState == 2.0f) {
        if (feedback.IsTrue()) {
            user.sendEvent(u, feedback, S("onStopQTEFeedback"), nPlayer, a0);
        }
        showQTEVictoryColor(nPlayer, a0);
        // The label keeps its win colour until this event fades it out, three time units later.
        PostEvent(N(3.0f), S("onStopQTEFeedback"), nPlayer, a0);
    }
    return 0;
}

// [SECTION] Score display

AIVariable HUDInGame::getDisplayedScore(const AIVariable& nPlayer) {
    // In coop this is the sum over all players, so the common label shows the same total whichever
    // player scored. Otherwise it is the player's own entry, nil for a number outside the table.
    const AIVariable scores = GetVariable(S("tPlayersScore"));
    if (!(GetVariable(S("nGameType")) == korvaConstants::kGameTypeMultiCoop)) {
        return At(scores, Num(nPlayer) - 1.0f);
    }
    float sum = 0.0f;
    const int count = SaturateCast<int>(table.getSize(scores).ToNumber());
    for (int i = 0; i < count; ++i) {
        sum += table.getAt(scores, N(static_cast<float>(i))).ToNumber();
    }
    return N(sum);
}

// Arguments: player, score, whether a sound is wanted, and whether to write the number at once.
// The score is stored before the label is looked up, so the coop sum is right even in a layout
// without a label. The reset uses the direct way, so the old score doesn't count down on screen.
int HUDInGame::onUpdateScore(int argumentCount, const AIVariable* arguments) {
    const AIVariable nPlayer = Arg(argumentCount, arguments, 0);
    const float p = Num(nPlayer) - 1.0f;
    SetAt(GetVariable(S("tPlayersScore")), p, Arg(argumentCount, arguments, 1));
    const AIVariable tag = getScoreLabel(nPlayer);
    const AIVariable shadowTag = AIVariable::Concat(tag, S("Shadow"));
    const AIVariable u = GetLinkedUser();
    const AIVariable label = hud.getComponent(u, tag);
    if (!Exists(label)) {
        return 0;  // the score is kept, not shown
    }
    const AIVariable shadow = hud.getComponent(u, shadowTag);
    const AIVariable v = getDisplayedScore(nPlayer);
    if (v.type != AIVariable::kTypeNumber) {
        return 0;
    }
    const float score = v.GetNumber();
    // Below 100 million the number is written in full, at or above it in the short form further
    // down. A NaN fails both tests and leaves the label alone.
    if (score < 1e8f) {
        if (Arg(argumentCount, arguments, 3).IsTrue()) {
            const AIVariable text = AIVariable::Concat(S(""), v);
            hud.setLabelText(label, text);
            if (Exists(shadow)) {
                hud.setLabelText(shadow, text);
            }
        } else {
            const AIVariable colours = GetVariable(S("tTextScoreColor"));
            animate("onStopHUDAnimation", tag);
            // The last three values are the label's own colour from the layout, as
            // bindScoreComponents saved it.
            animate("onLaunchHUDAnimationBlinkColor", tag, kNil, N(1.0f), N(100.0f), N(60.0f), N(20.0f), N(0.1f),
                    At(colours, p * 3.0f), At(colours, p * 3.0f + 1.0f), At(colours, p * 3.0f + 2.0f));
            animate("onLaunchHUDAnimationIncrementScore", tag, kNil, N(1.0f), v);
            // The shadow gets the same counting animation under its own tag, but no blinking.
            animate("onLaunchHUDAnimationIncrementScore", shadowTag, kNil, N(1.0f), v);
        }
    }
    if (score >= 1e8f) {
        // Millions, then the remaining thousands: a score of 123456000 gives 123 and 123456 -
        // 123000 = 456, so "123M456K". From 1000 million on the thousands are left out to keep the
        // text short: "1500M".
        const float millions = std::floor(score / 1000000.0f);
        AIVariable text = AIVariable::Concat(N(millions), S("M"));
        if (millions < 1000.0f) {
            text = AIVariable::Concat(AIVariable::Concat(text, N(std::floor(score / 1000.0f) - millions * 1000.0f)),
                                      S("K"));
        }
        hud.setLabelText(label, text);
        if (Exists(shadow)) {
            hud.setLabelText(shadow, text);
        }
    }
    // A score of 0 makes no sound, even if one is asked for.
    if (Arg(argumentCount, arguments, 2).IsTrue() && !(v == 0.0f)) {
        user.sendEvent(u, S("MusicAI"), S("onPlaySound"), S("ScoreAnimation"));
    }
    return 0;
}

int HUDInGame::onUpdateMention(int argumentCount, const AIVariable* arguments) {
    const float p = Num(Arg(argumentCount, arguments, 0)) - 1.0f;
    const AIVariable sMention = Arg(argumentCount, arguments, 1);
    const AIVariable sMentionScore = Arg(argumentCount, arguments, 2);
    const AIVariable u = GetLinkedUser();
    const AIVariable mention = At(GetVariable(S("tMentionComponents")), p);
    if (!Exists(hud.getComponent(u, mention))) {
        return 0;
    }
    if (!IsText(sMention, "")) {
        animateMention(mention, sMention, B(false));
        user.sendEvent(u, S("MusicAI"), S("onPlaySound"), S("MultiplierSubtitle"));
    } else {
        animateMention(mention, sMention, B(true));
    }
    // Entry 4 of the player's group, the points that go with the mention. They are shown if a
    // value was sent; nil or false clears the label and ends the handler.
    const AIVariable scoreMention = hud.getComponent(u, At(GetVariable(S("tScoreComponents")), p * 5.0f + 4.0f));
    if (!sMentionScore.IsTrue()) {
        if (Exists(scoreMention)) {
            hud.setLabelText(scoreMention, S(""));
        }
        return 0;
    }
    AIVariable tag = kNil;
    if (Exists(scoreMention)) {
        hud.setLabelText(scoreMention, AIVariable::Concat(S(""), sMentionScore));
        tag = hud.getComponentTag(scoreMention);
    }
    animate("onLaunchHUDAnimationSinusoidalFade", tag, kNil, N(0.225f), B(false), kNil, N(0.225f), B(true));
    return 0;
}

int HUDInGame::onHUDAnimationEnd(int argumentCount, const AIVariable* arguments) {
    // The second half of many animations: what to do is read from the tag's text, and the first
    // branch that matches wins, so the order matters. Component names are part of the logic here:
    // renaming one in a layout or in the bind methods can take it out of its branch.
    const AIVariable sTag = Arg(argumentCount, arguments, 0);
    const AIVariable sAnimation = Arg(argumentCount, arguments, 1);
    const AIVariable c1 = getScoreMultiplierLabel(N(1.0f));
    const AIVariable c2 = getScoreMultiplierLabel(N(2.0f));
    const std::string text = TagText(sTag);
    const AIVariable u = GetLinkedUser();
    const AIVariable component = Exists(sTag) ? hud.getComponent(u, sTag) : kNil;
    const auto has = [&](const char* part) { return text.find(part) != std::string::npos; };
    // "_Label_Mention" matches this, while "_Label_ScoreMention" doesn't, since no underscore
    // stands directly before its "Mention". The points label is cleared by onUpdateMention
    // instead.
    if (has("_Mention")) {
        if (Exists(component)) {
            hud.setLabelText(component, S(""));
        }
    } else if (has("Malus")) {
        SetVisible(component, false);
        // The sender's digit ends the tag; the other player receives.
        const char last = text.empty() ? '\0' : text.back();
        // The sender's digit picks the receiver's group: sender 1 gives 1 * 4 = 4, the group of
        // player 2, and sender 2 gives 0, the group of player 1. Without a digit at the end it is
        // NaN, and the tags read nil.
        const float d = last >= '0' && last <= '9' ? static_cast<float>(last - '0') : NAN;
        const float b = Mod(d, 2.0f) * 4.0f;
        const AIVariable waves = GetVariable(S("tMalusWaveComponents"));
        AIVariable shown = At(waves, b + 1.0f);
        const AIVariable send = hud.getComponent(u, shown);
        if (Exists(send)) {
            // An icon that is already showing means a wave has arrived before this one, so the
            // waiting mark is shown beside it and the level text stays that of the first.
            // Otherwise the text kept by launchMalusWave is written and the icon itself is shown
            // below.
            if (hud.isComponentVisible(send).IsTrue()) {
                shown = At(waves, b + 2.0f);
                SetVisible(hud.getComponent(u, shown), true);
            } else {
                const AIVariable level = hud.getComponent(u, At(waves, b + 3.0f));
                if (Exists(level)) {
                    hud.setLabelText(level, At(GetVariable(S("tMalusWaveDifficulty")), d - 1.0f));
                    hud.setComponentVisible(level, B(true));
                }
            }
        }
        const AIVariable target = hud.getComponent(u, shown);
        if (Exists(target)) {
            hud.setComponentVisible(target, B(true));
        } else {
            OVXX::log.message(S("No Component found with name :"), shown);
        }
    } else if (Exists(c1) && sTag == c1 && IsText(sAnimation, "Translate")) {
        // The combo score has reached the score label, so its text can go. The animation's name is
        // tested too, because the same label also gets scale animations, and clearing it after
        // those would wipe a running combo.
        ClearText(hud.getComponent(u, c1));
    } else if (Exists(c2) && sTag == c2 && IsText(sAnimation, "Translate")) {
        ClearText(hud.getComponent(u, c2));
    } else if (has("_ContainerPct_SP") && has("Loaded")) {
        SetVisible(component, false);
    } else if (has("QTEPercent")) {
        if (Exists(component)) {
            // The label is made transparent and not hidden, so resetQTELabel has to restore the
            // opacity as well as the visibility for the next QTE.
            hud.setComponentOpacity(component, N(0.0f));
        }
    } else if (has("InGameHud_ContainerPct_") && has("Ready")) {
        if (Exists(component)) {
            hud.setComponentVisible(component, B(false));
            // The fade has changed the opacity, so it is put back while the indicator is hidden.
            // updatePowerFiller then only has to make it visible.
            hud.setComponentOpacity(component, N(255.0f));
        }
    }
    return 0;
}

// [SECTION] Objectives, items and buttons

namespace {

bool PlayPhase(const AIVariable& phase) {
    return phase.type == AIVariable::kTypeNumber &&
           (phase == korvaGame::kGamePhaseRunning || phase == korvaGame::kGamePhaseMiniGame);
}

void ApplyItemImage(const AIVariable& component, const OVXX::AIResults<OVXX::kMaxRangeResults>& item) {
    // The item data is laid out as the image, two offsets, two scales and then a text id, which
    // onSelectPassiveOrConsumable reads itself as entry 5.
    hud.setComponentBackgroundImage(component, item[0]);
    hud.setComponentBackgroundImageUVOffset(component, item[1], item[2]);
    hud.setComponentBackgroundImageUVScale(component, item[3], item[4]);
}

}  // namespace

int HUDInGame::onSetObjectiveType(int argumentCount, const AIVariable* arguments) {
    const AIVariable sObjective = Arg(argumentCount, arguments, 0);
    const AIVariable objectives = GetVariable(S("htObjectiveComponentNameByObjective"));
    const AIVariable container = hashtable.get(objectives, sObjective);
    // An unknown name changes nothing: the old container, its name and its text all stay.
    if (!Exists(container)) {
        OVXX::log.warning(S("[HUD] onSetObjectiveType: unknown objective "), sObjective);
        return 0;
    }
    const AIVariable current = GetVariable(S("sCurrentObjective"));
    const AIVariable u = GetLinkedUser();
    if (sObjective != current) {
        if (!IsText(current, "")) {
            // The old container is hidden before the new one is shown, and the order matters:
            // "Time" and "Countdown" share a container, and the other way round a change between
            // them would leave it hidden.
            SetVisible(hud.getComponent(u, hashtable.get(objectives, current)), false);
        }
        SetVariable(S("sCurrentObjective"), sObjective);
        SetVisible(hud.getComponent(u, container), true);
    }
    // Outside the test, so the text is updated even when the objective stays the same.
    setObjectiveText(AIVariable::Concat(S(""), Arg(argumentCount, arguments, 1)));
    return 0;
}

int HUDInGame::onUpdatePlayedTime(int argumentCount, const AIVariable* arguments) {
    const AIVariable nSeconds = Arg(argumentCount, arguments, 0);
    // Stored whatever the objective is, because onInitTimeCountDown and onEndGame read it. The
    // clock on screen is written just for "Time": 125 becomes 02:05.
    SetVariable(S("nTotalTimePlayed"), nSeconds);
    if (!IsText(GetVariable(S("sCurrentObjective")), "Time")) {
        return 0;
    }
    const float seconds = Num(nSeconds);
    const AIVariable minutes = OVXX::string.format(S("%.2d"), N(seconds / 60.0f));
    const AIVariable rest = OVXX::string.format(S("%.2d"), N(Mod(seconds, 60.0f)));
    setObjectiveText(AIVariable::Concat(AIVariable::Concat(minutes, S(":")), rest));
    return 0;
}

int HUDInGame::onSelectPassiveOrConsumable(int argumentCount, const AIVariable* arguments) {
    const AIVariable sItem = Arg(argumentCount, arguments, 0);
    const bool passive = Arg(argumentCount, arguments, 1).IsTrue();
    const AIVariable u = GetLinkedUser();
    // Immediate, because the answer is read from the shop model's variable on the next line; a
    // later event would leave the previous item's data there.
    user.sendEventImmediate(u, S("HUDPeltoShopAI"), S("onGetItemData"), sItem);
    const AIVariable data = user.getAIVariable(u, S("HUDPeltoShopAI"), S("tWantedItemData"));
    const OVXX::AIResults<OVXX::kMaxRangeResults> item = table.getRangeAt(data, N(0.0f), N(6.0f));
    const AIVariable prefix = hashtable.get(GetVariable(S("htHUDComponentPrefixByHUDPrefix")), S("PassifConso"));
    const AIVariable base = AIVariable::Concat(S("PassifConso."), Exists(prefix) ? prefix : S(""));
    const AIVariable tag = AIVariable::Concat(base, S(passive ? "_ContainerPct_Passive" : "_ContainerPct_Scroll"));
    const AIVariable container = hud.getComponent(u, tag);
    if (Exists(container)) {
        // Remembered so that onResetCurrentHUDInGame can hide the item again for the next game.
        table.add(GetVariable(S("tPassiveConsumableComponent")), tag);
        hud.setComponentVisible(container, B(true));
        ApplyItemImage(container, item);
    }
    // A passive is shown by its icon alone. A scroll goes on to the help panel, with a fixed line
    // and the item's own text below it.
    if (passive) {
        return 0;
    }
    const AIVariable panel = hud.getComponent(u, S("Hud.InGameHud_ContainerPct_Consumable"));
    const AIVariable label = hud.getComponent(u, S("Hud.InGameHud_Label_Consumable"));
    const AIVariable text =
        AIVariable::Concat(AIVariable::Concat(peltoTools::getLocalizedText(S("lbl_scroll_activated")), S("\n")),
                           peltoTools::getLocalizedText(item[5]));
    if (Exists(panel)) {
        ApplyItemImage(panel, item);
        hud.setComponentVisible(panel, B(true));
    }
    if (Exists(label)) {
        hud.setLabelText(label, text);
    }
    hud.callAction(u, S("Hud.InitializeConsumableHelp"));
    return 0;
}

int HUDInGame::onClickedButton(int argumentCount, const AIVariable* arguments) {
    const std::string button = TagText(Arg(argumentCount, arguments, 0));
    const AIVariable manager = At(GetVariable(S("tPowerManagers")), 0.0f);
    // Launching powers is off from here until the posted event at the end turns it on again, 0.1
    // later. That covers each kind of button, so a new early return in between would leave it off.
    OVXX::object.sendEvent(manager, S(kPowerManager), S("onEnablePowerLaunch"), B(false));
    const AIVariable u = GetLinkedUser();
    const bool first = button.find("Arcane1") != std::string::npos;
    if (first || button.find("Arcane2") != std::string::npos) {
        SetVisible(hud.getComponent(u, S("InGameSingle43.InGameSingle43_Container_Arcane1BGOn")), first);
        SetVisible(hud.getComponent(u, S("InGameSingle43.InGameSingle43_Container_Arcane2BGOn")), !first);
        // A click on an arcane button goes to PlayerAI as the matching gesture, so the arcane is
        // changed by the same path as with a real gesture.
        user.sendEvent(OVXX::application.getUserAt(N(1.0f)), S("PlayerAI"), S("onGestureDetected"), N(0.0f),
                       first ? korvaConstants::kGestureArcane1 : korvaConstants::kGestureArcane2);
    } else if (button.find("Pause") != std::string::npos && PlayPhase(korvaGame::getGamePhase())) {
        user.sendEvent(u, S("MainAI"), S("onGamePause"), N(1.0f));
    }
    OVXX::object.postEvent(manager, N(0.1f), S(kPowerManager), S("onEnablePowerLaunch"), B(true));
    return 0;
}

// Ignored outside the running game and the mini game, and in demo mode. The phase is tested first,
// so the demo warning is logged only when a pause would have been possible.
int HUDInGame::onPauseButtonDown(int, const AIVariable*) {
    if (!PlayPhase(korvaGame::getGamePhase())) {
        return 0;
    }
    const AIVariable running = peltoSave::getSessionDictionary(S("RunningVariables"));
    if (peltoSave::getSessionBool(running, S("bDemoMode")).IsTrue()) {
        OVXX::log.warning(S("[HUDInGame] Pause button disabled while in demo mode."));
        return 0;
    }
    user.sendEvent(GetLinkedUser(), S("MainAI"), S("onGamePause"), N(1.0f));
    return 0;
}

int HUDInGame::onSpinCamera(int, const AIVariable*) {
    // The camera is found step by step: the second user, its scene, the object tagged
    // "Camera_Player1". Each step may be missing, for instance while no scene is loaded, and then
    // nothing is sent.
    const AIVariable player = OVXX::application.getUserAt(N(1.0f));
    if (!Exists(player)) {
        return 0;
    }
    const AIVariable scene = user.getScene(player);
    if (!Exists(scene)) {
        return 0;
    }
    const AIVariable camera = OVXX::scene.getTaggedObject(scene, S("Camera_Player1"));
    if (Exists(camera)) {
        OVXX::object.sendEvent(camera, S("CameraController"), S("onSpinCamera"), N(0.2f));
    }
    return 0;
}

// [SECTION] End of game, continue, reset and destroy

namespace {

// Shows or hides the component of every tag of the table that exists.
void SetAllVisible(const AIVariable& hUser, const AIVariable& tTags, bool bVisible) {
    const int count = SaturateCast<int>(table.getSize(tTags).ToNumber());
    for (int i = 0; i < count; ++i) {
        SetVisible(hud.getComponent(hUser, table.getAt(tTags, N(static_cast<float>(i)))), bVisible);
    }
}

// Every entry of the table becomes the value.
void FillAll(const AIVariable& list, const AIVariable& value) {
    const int count = SaturateCast<int>(table.getSize(list).ToNumber());
    for (int i = 0; i < count; ++i) {
        table.setAt(list, N(static_cast<float>(i)), value);
    }
}

// A title: visible, opaque, its localised text and the result's colour.
void ShowTitle(const AIVariable& component, const AIVariable& sTextId,
               const OVXX::AIResults<OVXX::kMaxRangeResults>& c) {
    hud.setComponentVisible(component, B(true));
    hud.setComponentOpacity(component, N(255.0f));
    hud.setLabelText(component, peltoTools::getLocalizedText(sTextId));
    hud.setComponentForegroundColor(component, c[0], c[1], c[2], c[3]);
}

}  // namespace

// 2 is the number of neither arcane, so no arcane counts as active until onChangePower names one.
void HUDInGame::resetArcaneAndObjective() {
    FillAll(GetVariable(S("tCurrentActiveArcane")), N(2.0f));
    SetVariable(S("sCurrentObjective"), S("Time"));
}

// Shows the result's title for one player, and in versus possibly a note about a finished tower.
// Both tags are collected in tComponentToHide, which onContinueAfterDestructionScroll or the reset
// uses to take them away.
int HUDInGame::onEndGame(int argumentCount, const AIVariable* arguments) {
    const AIVariable sTitle = Arg(argumentCount, arguments, 0);
    const AIVariable nPlayer = Arg(argumentCount, arguments, 1);
    const AIVariable nResult = Arg(argumentCount, arguments, 2);
    const AIVariable type = GetVariable(S("nGameType"));
    const float p0 = NumberOr(nPlayer, NAN) - 1.0f;
    AIVariable title;
    if (type == korvaConstants::kGameTypeMultiCoop) {
        // Coop has one common title, so the call for player 2 would write it again and put it in
        // the list twice.
        if (nPlayer.type == AIVariable::kTypeNumber && nPlayer == 2.0f) {
            return 0;
        }
        title = GetVariable(S("sCommonVictoryLabel"));
    } else {
        title = At(GetVariable(S("tVictoryComponents")), p0);
    }
    // A player number outside the tables names no title: nothing is written.
    if (!Exists(title)) {
        return 0;
    }
    const AIVariable u = GetLinkedUser();
    table.add(GetVariable(S("tComponentToHide")), title);
    const AIVariable component = hud.getComponent(u, title);
    const AIVariable running = peltoSave::getSessionDictionary(S("RunningVariables"));
    if (peltoSave::getSessionBool(running, S("bTabletMode")).IsTrue() && Exists(component)) {
        hud.setLabelFont(component, S("TF2"));
    }
    // tVictoryLabelColor holds rows of four values: entries 0 to 3 for result 0, 4 to 7 for result
    // 1 and 8 to 11 for the rest, including a result that isn't a number.
    float start = 8.0f;
    if (nResult.type == AIVariable::kTypeNumber && nResult == 0.0f) {
        start = 0.0f;
    } else if (nResult.type == AIVariable::kTypeNumber && nResult == 1.0f) {
        start = 4.0f;
    }
    const OVXX::AIResults<OVXX::kMaxRangeResults> colour =
        table.getRangeAt(GetVariable(S("tVictoryLabelColor")), N(start), N(4.0f));
    if (Exists(component)) {
        ShowTitle(component, sTitle, colour);
    }
    const std::string next = TextOf(user.getAIVariable(u, S("MainAI"), S("sNextMissionName")));
    const bool towerMission = next.find("Versus1") != std::string::npos || next.find("Versus5") != std::string::npos;
    if (!(type == korvaConstants::kGameTypeMultiVersus) || !(nResult == korvaConstants::kGameResultDefeat) ||
        !towerMission) {
        return 0;
    }
    const float objective = user.getAIVariable(u, S("MissionManagerAI"), S("nObjective")).ToNumber();
    // The note is shown if the game ended at least one second before the objective's time. With an
    // objective of 120, a played time of 118 leaves 1 and shows it, while 119.5 gives -0.5 and
    // does not.
    if (objective - GetVariable(S("nTotalTimePlayed")).ToNumber() - 1.0f < 0.0f) {
        return 0;
    }
    const AIVariable note = At(GetVariable(S("tTowerBuiltComponents")), p0);
    table.add(GetVariable(S("tComponentToHide")), note);
    const AIVariable built = hud.getComponent(u, note);
    if (Exists(built)) {
        ShowTitle(built, S("lbl_tower_built"), colour);
    }
    return 0;
}

int HUDInGame::onContinueAfterDestructionScroll(int, const AIVariable*) {
    const AIVariable hide = GetVariable(S("tComponentToHide"));
    SetAllVisible(GetLinkedUser(), hide, false);
    // Emptied after hiding, so the next game's titles start a new list and old tags aren't hidden
    // again.
    table.empty(hide);
    return 0;
}

// Puts the HUD back to its look at the start of a game without building it again: tables, tags and
// loaded models stay. What a player can see changing needs its entry here, or it carries over into
// the next game.
int HUDInGame::onResetCurrentHUDInGame(int, const AIVariable*) {
    const AIVariable u = GetLinkedUser();
    resetArcaneAndObjective();
    const AIVariable type = GetVariable(S("nGameType"));
    const int players = type == korvaConstants::kGameTypeSingle ? 1 : 2;
    for (int p = 1; p <= players; ++p) {
        const AIVariable nPlayer = N(static_cast<float>(p));
        // The last argument makes onUpdateScore write the 0 at once, without counting. It goes out
        // half a unit later than the rest, after the events sent below.
        user.postEvent(u, N(0.5f), S(kModel), S("onUpdateScore"), nPlayer, N(0.0f), kNil, B(true));
        user.sendEvent(u, S(kModel), S("onUpdateMention"), nPlayer, S(""));
        // The true makes onResetMultiplier clear the combo score on the spot, not send it flying
        // to the score.
        user.sendEvent(u, S(kModel), S("onResetMultiplier"), nPlayer, N(0.0f), B(true));
        user.sendEvent(u, S(kModel), S("onUpdateMultiplier"), nPlayer, N(0.0f));
    }
    SetAllVisible(u, GetVariable(S("tComponentToHide")), false);
    // An ultimate's "on" part is the full look of its gauge, which the
    // reset empties below: it is hidden, not left to the refresh queue,
    // which would reach it only some frames into the new game.
    const AIVariable on = GetVariable(S("tComponentOnPower"));
    const int onCount = SaturateCast<int>(table.getSize(on).ToNumber());
    for (int i = 0; i < onCount; ++i) {
        const AIVariable c = hud.getComponent(u, table.getAt(on, N(static_cast<float>(i))));
        if (Exists(c)) {
            // A full turn, which removes what a reload sweep had cut away.
            SetAngles(c, 90.0f, -270.0f);
            hud.setComponentVisible(c, B(i % 3 != 2));
        }
    }
    SetAllVisible(u, GetVariable(S("tComponentOffPower")), true);
    for (const char* name :
         {"tComponentQTELabel", "tCursedEffectComponents", "tCursedManaComponents", "tCursedPowerIcon"}) {
        SetAllVisible(u, GetVariable(S(name)), false);
    }
    const AIVariable preload = GetVariable(S("tUltiPreloadComponent"));
    const AIVariable fillersOff = GetVariable(S("tLoadFillerComponentsOff"));
    const int slots = SaturateCast<int>(table.getSize(preload).ToNumber());
    for (int i = 0; i < slots; ++i) {
        const AIVariable c = hud.getComponent(u, table.getAt(preload, N(static_cast<float>(i))));
        if (Exists(c)) {
            hud.setProgressValue(c, N(0.0f));
        }
        // Gauge slots go by arcane and the fillers by power, so slot i belongs to the ultimate at
        // i * 3 + 2: slots 0 to 3 give 2, 5, 8 and 11.
        const AIVariable tag = At(fillersOff, static_cast<float>(i * 3 + 2));
        const AIVariable filler = hud.getComponent(u, tag);
        if (Exists(filler)) {
            // The bar may still be moving towards its last value. The animation is stopped before
            // the bar is emptied, so it doesn't fill it again.
            user.sendEvent(u, S(kFactory), S("onStopHUDAnimation"), tag);
            hud.setProgressValue(filler, N(0.0f));
        }
    }
    // Cleared so that the first full gauge of the new game flashes; onUltiReady skips a slot that
    // is still marked.
    FillAll(GetVariable(S("tUltiReady")), B(false));
    // A ready gauge still flashing would end its flash, and hide, only in
    // the new game: it goes now, its zoom put back.
    const AIVariable ready = GetVariable(S("tUltiReadyComponents"));
    const int readyCount = SaturateCast<int>(table.getSize(ready).ToNumber());
    for (int i = 0; i < readyCount; ++i) {
        const AIVariable tag = table.getAt(ready, N(static_cast<float>(i)));
        const AIVariable gauge = hud.getComponent(u, tag);
        if (Exists(gauge)) {
            user.sendEventImmediate(u, S(kFactory), S("onStopHUDAnimation"), tag);
            hud.setComponentVisible(gauge, B(false));
        }
    }
    if (type == korvaConstants::kGameTypeMultiVersus) {
        SetAllVisible(u, GetVariable(S("tMalusWaveComponents")), false);
        for (const char* tag : {"HUDInGameMulti.MalusVoyager_P1", "HUDInGameMulti.MalusVoyager_P2"}) {
            const AIVariable c = hud.getComponent(u, S(tag));
            if (Exists(c)) {
                // Destroyed rather than hidden, so createMalusVoyager builds a new one at its
                // starting place for the next wave.
                hud.destroyComponent(c);
            }
        }
    }
    // With the stored level at 0, the first level of the new game counts as a change and brings
    // the pulse and, on a tablet, the indicator.
    FillAll(GetVariable(S("tPowerRatio")), N(0.0f));
    for (const char* model : {"HUDInGameMiniGameBoat_PopUp", "HUDKinectValidateButtonAI", "HUDTipsTutoManager"}) {
        user.sendEvent(u, S(model), S("onReset"));
    }
    user.sendEvent(u, S("HUDMinigameBoatAI"), S("onStop"));
    // Goes by player, not by model, so two players who share a feedback model send it the event
    // twice.
    const AIVariable feedback = GetVariable(S("htSpecHUDFeedbackByPlayerId"));
    const int feedbackCount = SaturateCast<int>(hashtable.getSize(feedback).ToNumber());
    for (int i = 0; i < feedbackCount; ++i) {
        user.sendEvent(u, hashtable.getAt(feedback, N(static_cast<float>(i))), S("onReset"));
    }
    // Read again, because the game that just ended may have set a new best score.
    ShowBestScore(u, GetVariable(S("sBestScorePlayer1Component")));
    table.empty(GetVariable(S("tComponentToHide")));
    const AIVariable items = GetVariable(S("tPassiveConsumableComponent"));
    SetAllVisible(u, items, false);
    table.empty(items);
    return 0;
}

// Removes what this HUD added to the user: the feedback models, then the layouts. The tables keep
// their content and bInitialized is left as it is.
int HUDInGame::onDestroy(int, const AIVariable*) {
    const AIVariable u = GetLinkedUser();
    resetArcaneAndObjective();
    const AIVariable models = GetVariable(S("htSpecHUDFeedbackByName"));
    const int count = SaturateCast<int>(hashtable.getSize(models).ToNumber());
    for (int i = 0; i < count; ++i) {
        // The names are the keys loadFeedbackHUD filed. The hashtable isn't changed in the loop,
        // so the index stays right while the models go.
        user.removeAIModel(u, hashtable.getKeyAt(models, N(static_cast<float>(i))));
    }
    if (GetVariable(S("nGameType")) == korvaConstants::kGameTypeSingle) {
        // Immediate, so both models have stopped before the event below unloads the HUDs they work
        // on.
        user.sendEventImmediate(u, S("HUDInGameMiniGameBoat_PopUp"), S("onStop"));
        user.sendEventImmediate(u, S("HUDTipsTutoManager"), S("onStop"));
    }
    user.sendEvent(u, S("HUDManagerInGameAI"), S("onUnloadInGameHUDs"));
    return 0;
}
