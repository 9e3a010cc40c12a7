// PowerManagerAI: one player's powers.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] Set-up and power settings
// [SECTION] Model helper functions
// [SECTION] Trail and ultimate states
// [SECTION] Handlers
// [SECTION] Launch
// [SECTION] Ultimate auto-aim
// [SECTION] Frame update
// [SECTION] Mini-game power
// [SECTION] Arcanes
// [SECTION] Mana, fury, curses and tuning
// [SECTION] Reset and end of game

#include "powers/PowerManagerAI.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIResults;
using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::camera;
using OVXX::hashtable;
using OVXX::math;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::scene;
using OVXX::shape;
using OVXX::sound;
using OVXX::string;
using OVXX::table;
using OVXX::user;
using OVXX::xml;

// The engine object must stay exactly as large as AIModel, so this class may not gain data
// members. State lives in named script variables instead, read with GetVariable and written with
// SetVariable. Most of it sits in parallel tables: one family is indexed by power, the other by
// arcane slot, and an entry means the same power or slot across its family.
static_assert(sizeof(PowerManagerAI) == sizeof(OVXX::AIModel));

namespace {

using namespace model_helpers;

// Power indices are derived everywhere as slot x 3 + type, so the ultimate of slot 1 is 1 x 3 + 2
// = 5, and index / 3 gives the slot back. Several places write the literals 3 and 2 instead of
// this constant; changing it means changing them too.
constexpr u32 kPowersPerArcane = 3;
// Number of arcanes that loadMiniGamePower searches in the settings. It is independent of how many
// slots a player has.
constexpr u32 kArcaneCount = 4;
// Upper bound for nNbPlayingArcanes. Loading and the slot loops clamp to it.
constexpr u32 kMaxPlayingArcanes = 4;
// The position in this array is the power type: 0 Ponctual, 1 Trail, 2 Directionnal, the last
// being the ultimate. The strings are also the element names looked up in the settings, so
// reordering them would shift the type stored for the powers and the meaning of index % 3.
constexpr const char* kPowerElements[kPowersPerArcane] = {"Ponctual", "Trail", "Directionnal"};

// Type tests come before GetNumber throughout, because script values may hold a different type, or
// nil, at run time.
bool IsNumber(const AIVariable& value) {
    return value.type == AIVariable::kTypeNumber;
}

bool IsText(const AIVariable& value) {
    return value.type == AIVariable::kTypeString;
}

bool IsNil(const AIVariable& value) {
    return value.type == AIVariable::kTypeNil;
}

// A value that is not text, or whose string pointer is null, becomes an empty string. Callers that
// must tell empty text from a missing value therefore test IsText as well.
std::string Text(const AIVariable& value) {
    return IsText(value) && value.ToString() != nullptr ? std::string(value.ToString()) : std::string();
}

// Two values are equal only when type and value are (texts by content).
bool Same(const AIVariable& a, const AIVariable& b) {
    if (a.type != b.type) {
        return false;
    }
    if (IsText(a)) {
        return Text(a) == Text(b);
    }
    if (IsNumber(a)) {
        return a.GetNumber() == b.GetNumber();
    }
    // Remaining types, such as booleans, handles and nil, are compared by their raw word. The type
    // check above has already ruled out mixed pairs.
    return a.word == b.word;
}

// A switch that reads off: false or nil.
bool IsOff(const AIVariable& value) {
    // Narrower than the negation of IsTrue: a number or a text is not off here, while nil is.
    return IsNil(value) || (value.type == AIVariable::kTypeBoolean && !value.GetBoolean());
}

// False as soon as one side is not a number. With the -1 sentinels this means a nil variable does
// not equal -1, so code that tests for "not -1" still has to check for a number before reading the
// value.
bool IsNumberEqual(const AIVariable& value, const AIVariable& constant) {
    return IsNumber(value) && IsNumber(constant) && value.GetNumber() == constant.GetNumber();
}

// A number as the script writes it ("%g").
std::string NumberText(float value) {
    // Whole values print without a decimal part, so 2.0f gives "2" and 0.5f gives "0.5". Hashtable
    // keys and names such as "Player1" depend on this form; a different format would make existing
    // keys unreachable. With %g, six significant digits are kept.
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// The attribute's value text, or nil when absent.
AIVariable Attribute(const AIVariable& element, const char* name) {
    // Passing nil through lets callers chain Child and Attribute without a check at every step: a
    // missing element simply ends in a nil value.
    if (IsNil(element)) {
        return OVXX::kNil;
    }
    const AIVariable attribute = xml.getElementAttributeWithName(element, S(name));
    return IsNil(attribute) ? OVXX::kNil : xml.getAttributeValue(attribute);
}

// The attribute read as a number; nil when absent or no number.
AIVariable AttributeNumber(const AIVariable& element, const char* name) {
    const AIVariable value = Attribute(element, name);
    if (IsNil(value)) {
        return OVXX::kNil;
    }
    // Text that does not convert also ends as nil, so a caller sees one outcome for absent and for
    // malformed numbers. Where the difference matters, as for FuryBonus, the caller asks Attribute
    // separately.
    const AIVariable number = string.toNumber(value);
    return IsNumber(number) ? number : OVXX::kNil;
}

// Nil in gives nil out, the same chaining rule as in Attribute.
AIVariable Child(const AIVariable& element, const char* name) {
    return IsNil(element) ? OVXX::kNil : xml.getElementFirstChildWithName(element, S(name));
}

// A size that is not a positive number counts as 0, so loops over a broken or empty table simply
// do not run.
u32 TableSize(const AIVariable& t) {
    const AIVariable size = table.getSize(t);
    return IsNumber(size) && size.GetNumber() > 0.0f ? SaturateCast<u32>(size.GetNumber()) : 0u;
}

// The engine takes indices as numbers, hence the conversion from u32 to float. Range checks are
// the caller's task, usually through IndexIn or TableSize.
AIVariable At(const AIVariable& t, u32 index) {
    return table.getAt(t, N(static_cast<float>(index)));
}

void SetAt(const AIVariable& t, u32 index, const AIVariable& value) {
    table.setAt(t, N(static_cast<float>(index)), value);
}

// A slot or index argument: a whole number in [0, size), else false.
bool IndexIn(const AIVariable& value, u32 size, u32* index) {
    if (!IsNumber(value)) {
        return false;
    }
    const float n = value.GetNumber();
    // The comparison is written as a negation so that NaN fails it too. With a size of 6, the
    // values 0 to 5 pass, while -1, 6 and 2.5 are refused. On refusal the output is left
    // untouched, so callers must look at the result first.
    if (!(n >= 0.0f) || n >= static_cast<float>(size) || std::floor(n) != n) {
        return false;
    }
    *index = SaturateCast<u32>(n);
    return true;
}

// Sets a hashtable key, adding it when absent (add keeps a present value).
void PutKey(const AIVariable& ht, const std::string& key, const AIVariable& value) {
    // Without the contains test a second write under the same key would keep the old value, for
    // example the old fill time of an ultimate that was refilled.
    if (hashtable.contains(ht, S(key.c_str())).IsTrue()) {
        hashtable.set(ht, S(key.c_str()), value);
    } else {
        hashtable.add(ht, S(key.c_str()), value);
    }
}

// User 0 is the one whose HUD, challenge and achievement models receive events. The player's own
// models are reached through getUserAt(nPlayerId) instead, so the two must not be swapped.
AIVariable FirstUser() {
    return application.getUserAt(N(0));
}

// A number that is finite; anything else is refused with a warning.
bool FiniteArgument(const AIVariable& value, const char* handler) {
    // Guards the handlers that write numbers into shared tables. One NaN or infinity stored as
    // mana or as a factor would spread through the later arithmetic, so the old value is kept and
    // a warning names the handler.
    if (IsNumber(value) && std::isfinite(value.GetNumber())) {
        return true;
    }
    OVXX::log.warning(S("[POWERS] PowerManagerAI."), S(handler), S(": refused value "), value);
    return false;
}

// A key part as the script writes it: numbers as "%g", nil as nothing.
std::string KeyText(const AIVariable& value) {
    // Must produce the same text as the key building in onEndPower: the hit counter keys written
    // by onPowerHasHitACharacter are found again there only if both sides format the count alike.
    if (IsNumber(value)) {
        return NumberText(value.GetNumber());
    }
    if (IsText(value)) {
        return Text(value);
    }
    if (value.type == AIVariable::kTypeBoolean) {
        return value.GetBoolean() ? "true" : "false";
    }
    return std::string();
}

// Looks the session dictionary up on every call, so it also works before onStart has stored
// nRunningVarDirIndex. onEnterFrame uses that stored dictionary instead.
bool BoatMiniGame() {
    const AIVariable running = peltoSave::getSessionDictionary(S("RunningVariables"));
    return peltoSave::getSessionBool(running, S("bBoatMiniGame")).IsTrue();
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* PowerManagerAI::GetStates() {
    // The model has no engine states; the single entry with an empty name just ends the list.
    // Trail and ultimate states are values in tTrailPowerState and tUltiPowerStates, not engine
    // states.
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* PowerManagerAI::GetHandlers() {
    // Maps event names to members. Entries run by name length and then alphabetically, and an
    // entry with an empty name closes the list. Names are plain strings, so the compiler does not
    // notice a misspelt event.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onPause", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onPause>},
        {"onReset", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onReset>},
        {"onStart", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onStart>},
        {"onEndGame", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onEndGame>},
        {"onEndPower", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onEndPower>},
        {"onQTEInput", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onQTEInput>},
        {"onStopTrail", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onStopTrail>},
        {"onCancelUlti", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onCancelUlti>},
        {"onCursePower", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onCursePower>},
        {"onEnterFrame", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onEnterFrame>},
        {"onEnablePower", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onEnablePower>},
        {"onLaunchPower", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onLaunchPower>},
        {"onAskForLaunch", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onAskForLaunch>},
        {"onAskManaAbove", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onAskManaAbove>},
        {"onAskManaBelow", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onAskManaBelow>},
        {"onChangeArcane", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onChangeArcane>},
        {"onEnableArcane", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onEnableArcane>},
        {"onIncreaseFury", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onIncreaseFury>},
        {"onSetManaRegen", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onSetManaRegen>},
        {"onSetPowerMana", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onSetPowerMana>},
        {"onStopMiniGame", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onStopMiniGame>},
        {"onSetArcaneFury", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onSetArcaneFury>},
        {"onSetPowerState", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onSetPowerState>},
        {"onStartMiniGame", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onStartMiniGame>},
        {"onResetManaRegen", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onResetManaRegen>},
        {"onAskMiniGameStart", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onAskMiniGameStart>},
        {"onAskQTERatioAbove", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onAskQTERatioAbove>},
        {"onAskQTERatioBelow", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onAskQTERatioBelow>},
        {"onEnableReloadMana", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onEnableReloadMana>},
        {"onSetPowerLevelMax", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onSetPowerLevelMax>},
        {"onEnablePowerLaunch", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onEnablePowerLaunch>},
        {"onResetMiniGameTime", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onResetMiniGameTime>},
        {"onChangeArcaneByName", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onChangeArcaneByName>},
        {"onEnablePowersLaunch", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onEnablePowersLaunch>},
        {"onEnableMiniGamePower", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onEnableMiniGamePower>},
        {"onFillPowersInstantly", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onFillPowersInstantly>},
        {"onLaunchMiniGamePower", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onLaunchMiniGamePower>},
        {"onChangeArcaneByNumber", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onChangeArcaneByNumber>},
        {"onIncreaseAllManaRegen", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onIncreaseAllManaRegen>},
        {"onPowerHasHitACharacter", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onPowerHasHitACharacter>},
        {"onAskPowerNotUseForATime", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onAskPowerNotUseForATime>},
        {"onInitializePowerManager", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onInitializePowerManager>},
        {"onSetFuryBonusMultiplier", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onSetFuryBonusMultiplier>},
        {"onAskMiniGameNotUseForATime", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onAskMiniGameNotUseForATime>},
        {"onComputeIronStonDependance", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onComputeIronStonDependance>},
        {"onSetPowersLevelMaxFromSave", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onSetPowersLevelMaxFromSave>},
        {"onIncreaseManaRegenForArcane", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onIncreaseManaRegenForArcane>},
        {"onSetCurseDurationMultiplier", &OVXX::Thunk<PowerManagerAI, &PowerManagerAI::onSetCurseDurationMultiplier>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* PowerManagerAI::GetVariables() {
    // Declares the script variables with their types, in the same order as the handlers: by
    // length, then alphabetically. Code reaches them by string, so a renamed variable has to be
    // renamed in the GetVariable and SetVariable calls and in the name lists of clearLoadedPowers
    // as well.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"tPowers", kTable},
                                                              {"bRunning", kBoolean},
                                                              {"bShowLog", kBoolean},
                                                              {"nManaMax", kNumber},
                                                              {"sArcane1", kString},
                                                              {"sArcane2", kString},
                                                              {"nPlayerId", kNumber},
                                                              {"nInputType", kNumber},
                                                              {"sInputKind", kString},
                                                              {"bQTEEnabled", kBoolean},
                                                              {"nQTENbInput", kNumber},
                                                              {"tPowersType", kTable},
                                                              {"hPowerTarget", kObject},
                                                              {"nLastUseUlti", kNumber},
                                                              {"nQTEDuration", kNumber},
                                                              {"nLastTickTime", kNumber},
                                                              {"nLastUseTrail", kNumber},
                                                              {"nLockDuration", kNumber},
                                                              {"nSoundsNumber", kNumber},
                                                              {"tPowersCursed", kTable},
                                                              {"hMiniGamePower", kObject},
                                                              {"xPOWERSETTINGS", kXml},
                                                              {"bTrailAvailable", kBoolean},
                                                              {"bUltiAutoAiming", kBoolean},
                                                              {"htPowerIDByName", kHashtable},
                                                              {"sCurrentMission", kString},
                                                              {"t2DCursorColors", kTable},
                                                              {"tEventManaAbove", kTable},
                                                              {"tEventManaBelow", kTable},
                                                              {"tFoVCurveEffect", kTable},
                                                              {"tPowersLevelMax", kTable},
                                                              {"tPowersManaCost", kTable},
                                                              {"tPowersNameByID", kTable},
                                                              {"bCanChangeArcane", kBoolean},
                                                              {"bCanIncreaseFury", kBoolean},
                                                              {"nLastUsePonctual", kNumber},
                                                              {"nNbLevelPerPower", kNumber},
                                                              {"tArcaneAvailable", kTable},
                                                              {"tPowersAvailable", kTable},
                                                              {"tPowersCurseTime", kTable},
                                                              {"tPowersManaRegen", kTable},
                                                              {"tTrailPowerState", kTable},
                                                              {"tUltiPowerStates", kTable},
                                                              {"htArcaneNameByNum", kHashtable},
                                                              {"htArcaneNumByName", kHashtable},
                                                              {"nCurrentArcaneNum", kNumber},
                                                              {"nDirCancelTimeOut", kNumber},
                                                              {"nLastChangeArcane", kNumber},
                                                              {"nLastTimeFuryGain", kNumber},
                                                              {"nNbPlayingArcanes", kNumber},
                                                              {"tFuryBonusByPower", kTable},
                                                              {"tPowersIsLaunched", kTable},
                                                              {"tPowersReloadTime", kTable},
                                                              {"bHasFailedLastUlti", kBoolean},
                                                              {"bLoadPowerFullMana", kBoolean},
                                                              {"bPonctualAvailable", kBoolean},
                                                              {"bPowerLaunchEnable", kBoolean},
                                                              {"htUltiTimeToStrike", kHashtable},
                                                              {"tPowersCurrentMana", kTable},
                                                              {"tPowersLastTimeUse", kTable},
                                                              {"bMiniGameCameraMove", kBoolean},
                                                              {"bRegenManaAvailable", kBoolean},
                                                              {"nMiniGamePowerCount", kNumber},
                                                              {"nMiniGameReloadTime", kNumber},
                                                              {"nRunningVarDirIndex", kNumber},
                                                              {"tCurrentCursorColor", kTable},
                                                              {"tEnergyWorkingTable", kTable},
                                                              {"tPowerLevelOnLaunch", kTable},
                                                              {"tUltiLightPreEffect", kTable},
                                                              {"nFuryBonusMultiplier", kNumber},
                                                              {"tPowersCurseDuration", kTable},
                                                              {"bMiniGameWaitEndPower", kBoolean},
                                                              {"htPowerCountByPowerId", kHashtable},
                                                              {"nLastUseMiniGamePower", kNumber},
                                                              {"tArcaneUltiInputCount", kTable},
                                                              {"tPowersManaHasUpdated", kTable},
                                                              {"nCamFxPreUltiEffectFoV", kNumber},
                                                              {"nWaitForReloadingValue", kNumber},
                                                              {"bMiniGamePowerAvailable", kBoolean},
                                                              {"nNbFireballLaunchInARow", kNumber},
                                                              {"tPowersCurrentManaRegen", kTable},
                                                              {"htTimeFuryFilledByArcane", kHashtable},
                                                              {"nArcaneNumTrailTriggered", kNumber},
                                                              {"nCurseDurationMultiplier", kNumber},
                                                              {"nUpdateManaFillerCounter", kNumber},
                                                              {"tArcaneUltiStartQTEValue", kTable},
                                                              {"tPowersCurrentTimeReload", kTable},
                                                              {"htPowerUsedDuringThisGame", kHashtable},
                                                              {"nEventMiniGameNotUsedTime", kNumber},
                                                              {"tArcaneUltiQTECurrentTime", kTable},
                                                              {"tEventArcaneQTERatioAbove", kTable},
                                                              {"tEventArcaneQTERatioBelow", kTable},
                                                              {"tEventPowerNotUseForATime", kTable},
                                                              {"nMiniGameCurrentTimeReload", kNumber},
                                                              {"nCurrentDirectionnalPowerId", kNumber},
                                                              {"nCamFxPreUltiEffectAmplitude", kNumber},
                                                              {"nCamFxPreUltiEffectFrequency", kNumber},
                                                              {"nEventMiniGameNotUsedMaxTime", kNumber},
                                                              {"tArcaneUltiCancelCurrentTime", kTable},
                                                              {"tArcaneUltiLockingCurrentTime", kTable},
                                                              {"nCamFxPreUltiEffectFoVDurationIn", kNumber},
                                                              {"nCamFxPreUltiEffectFoVDurationOut", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PowerManagerAI)

// [SECTION] Helpers

template <class... A>
void PowerManagerAI::logInfo(const A&... a) {
    // The switch is tested at call time, but the arguments are evaluated by the caller either way.
    // Table lookups inside a logInfo call therefore run even with the log off and must have no
    // side effects.
    if (GetVariable(S("bShowLog")).IsTrue()) {
        OVXX::log.message(a...);
    }
}

// Read from the session at each call instead of being cached. Tablet mode changes the lock time,
// the end state of trails, the cancel timeout and the pre-effects of the ultimates.
bool PowerManagerAI::isTabletMode() {
    const AIVariable running = peltoSave::getSessionDictionary(S("RunningVariables"));
    return peltoSave::getSessionBool(running, S("bTabletMode")).IsTrue();
}

// Also the stride of tPowersManaCost: the costs of power p start at p x levels. The value must be
// the same while loading and while looking up; changing nNbLevelPerPower after the tables are
// filled would make powers read each other's costs. Missing, NaN or values below 1 give 1.
u32 PowerManagerAI::levelsPerPower() {
    const AIVariable levels = GetVariable(S("nNbLevelPerPower"));
    if (!IsNumber(levels) || !(levels.GetNumber() >= 1.0f)) {
        return 1;
    }
    // Caps the per-power cost entries of hostile data.
    return levels.GetNumber() >= 64.0f ? 64u : SaturateCast<u32>(levels.GetNumber());
}

// [SECTION] Set-up and power settings

void PowerManagerAI::clearLoadedPowers() {
    const AIVariable powers = GetVariable(S("tPowers"));
    const AIVariable sceneOfManager = object.getScene(GetLinkedObject());
    // A mini-game power made apart from the tables goes too.
    const AIVariable miniGame = GetVariable(S("hMiniGamePower"));
    // Checked before the tables are emptied, since membership in tPowers decides who destroys the
    // object. A mini-game power that is also a regular power is destroyed once, by the loop below;
    // one created by loadMiniGamePower is not in the table and has to go here.
    if (!IsNil(miniGame) && TableSize(powers) > 0 && !table.contains(powers, miniGame).IsTrue()) {
        scene.destroyRuntimeObject(sceneOfManager, miniGame);
        SetVariable(S("hMiniGamePower"), OVXX::kNil);
    }
    const u32 count = TableSize(powers);
    for (u32 i = 0; i < count; ++i) {
        const AIVariable power = At(powers, i);
        // Placeholder entries hold nil and own no object.
        if (!IsNil(power)) {
            scene.destroyRuntimeObject(sceneOfManager, power);
        }
    }
    // Loading only appends, so each table filled by appendPower, appendSlot or the cost and effect
    // code has to be listed. A table left out would keep its old entries on a second
    // initialization, and its indices would no longer match those of the others.
    static constexpr const char* kTables[] = {"tPowers",
                                              "tPowersNameByID",
                                              "tPowersAvailable",
                                              "tPowersCurseDuration",
                                              "tPowersCurseTime",
                                              "tPowersCursed",
                                              "tPowersReloadTime",
                                              "tPowersCurrentTimeReload",
                                              "tFuryBonusByPower",
                                              "tPowersType",
                                              "tPowersLevelMax",
                                              "tPowerLevelOnLaunch",
                                              "tPowersIsLaunched",
                                              "tPowersManaHasUpdated",
                                              "tPowersCurrentMana",
                                              "tPowersManaRegen",
                                              "tPowersCurrentManaRegen",
                                              "tEventManaAbove",
                                              "tEventManaBelow",
                                              "tEventPowerNotUseForATime",
                                              "tPowersLastTimeUse",
                                              "tPowersManaCost",
                                              "tEnergyWorkingTable",
                                              "tArcaneAvailable",
                                              "tArcaneUltiQTECurrentTime",
                                              "tArcaneUltiLockingCurrentTime",
                                              "tArcaneUltiCancelCurrentTime",
                                              "tArcaneUltiInputCount",
                                              "tEventArcaneQTERatioAbove",
                                              "tEventArcaneQTERatioBelow",
                                              "tArcaneUltiStartQTEValue",
                                              "tUltiLightPreEffect",
                                              "tTrailPowerState",
                                              "tUltiPowerStates"};
    for (const char* name : kTables) {
        table.empty(GetVariable(S(name)));
    }
    // The name maps hold indices into the tables above, so they are emptied together with them; a
    // stale name would otherwise lead to the wrong power or slot.
    static constexpr const char* kHashtables[] = {"htPowerIDByName", "htArcaneNumByName", "htArcaneNameByNum"};
    for (const char* name : kHashtables) {
        hashtable.empty(GetVariable(S(name)));
    }
}

// Adds one entry to every table of the power family, which keeps them parallel. The caller must
// already have added levelsPerPower() entries to tPowersManaCost for this power, and must call
// this in type order within a slot, placeholders included.
void PowerManagerAI::appendPower(const AIVariable& hObject, const AIVariable& sName, bool bAvailable,
                                 const AIVariable& nCurseTime, const AIVariable& nReloadTime,
                                 const AIVariable& nFuryBonus, u32 nType, const AIVariable& nManaRegen) {
    // Taken before the first add, because the size of tPowers at this moment is the index the new
    // power will get.
    const u32 index = TableSize(GetVariable(S("tPowers")));
    const u32 levels = levelsPerPower();
    const float manaMax = GetVariable(S("nManaMax")).ToNumber();
    float mana = 0.0f;
    // An ultimate starts empty whatever the setting, as it is filled by fury. The other two types
    // start with full mana when bLoadPowerFullMana is set, which here means the whole of nManaMax
    // since the level cap starts at the highest level.
    if (bAvailable && nType != 2 && GetVariable(S("bLoadPowerFullMana")).IsTrue()) {
        mana = manaMax / static_cast<float>(levels) * static_cast<float>(levels);
    }
    table.add(GetVariable(S("tPowers")), hObject);
    table.add(GetVariable(S("tPowersNameByID")), sName);
    table.add(GetVariable(S("tPowersAvailable")), B(bAvailable));
    table.add(GetVariable(S("tPowersCurseDuration")), nCurseTime);
    // -1 in the time tables means that nothing is counting: no curse and no reload. The frame
    // update reacts to values above 0.
    table.add(GetVariable(S("tPowersCurseTime")), N(-1.0f));
    table.add(GetVariable(S("tPowersCursed")), B(false));
    table.add(GetVariable(S("tPowersReloadTime")), nReloadTime);
    table.add(GetVariable(S("tPowersCurrentTimeReload")), N(-1.0f));
    table.add(GetVariable(S("tFuryBonusByPower")), nFuryBonus);
    table.add(GetVariable(S("tPowersType")), N(static_cast<float>(nType)));
    table.add(GetVariable(S("tPowersLevelMax")), N(static_cast<float>(levels)));
    table.add(GetVariable(S("tPowerLevelOnLaunch")), N(0.0f));
    table.add(GetVariable(S("tPowersIsLaunched")), B(false));
    table.add(GetVariable(S("tPowersManaHasUpdated")), B(true));
    table.add(GetVariable(S("tPowersCurrentMana")), N(mana));
    table.add(GetVariable(S("tPowersManaRegen")), nManaRegen);
    table.add(GetVariable(S("tPowersCurrentManaRegen")), nManaRegen);
    // -1 marks an event threshold as not asked for. The onAsk handlers overwrite it, and the event
    // sets it back to -1 after it has been sent.
    table.add(GetVariable(S("tEventManaAbove")), N(-1.0f));
    table.add(GetVariable(S("tEventManaBelow")), N(-1.0f));
    table.add(GetVariable(S("tEventPowerNotUseForATime")), N(-1.0f));
    table.add(GetVariable(S("tPowersLastTimeUse")), korvaGame::getElapsedInGameTime(B(false), B(false)));
    // A placeholder has no name and stays out of the map, so it cannot be reached by name. If two
    // slots hold a power of the same name, the map points to the later one.
    if (IsText(sName)) {
        PutKey(GetVariable(S("htPowerIDByName")), Text(sName), N(static_cast<float>(index)));
    }
}

// Keeps the index arithmetic intact when a power or a whole arcane is missing: nil costs, nil
// object, not available. checkPowerLaunch would refuse such an entry, so it takes up its index
// without being launchable.
void PowerManagerAI::appendPlaceholderPower(u32 nType) {
    const AIVariable costs = GetVariable(S("tPowersManaCost"));
    for (u32 l = 0; l < levelsPerPower(); ++l) {
        table.add(costs, OVXX::kNil);
    }
    // tUltiLightPreEffect is filled in tablet mode alone and has one entry per slot, added with
    // the slot's ultimate. The empty entry keeps later slots at their own index.
    if (nType == 2 && isTabletMode()) {
        table.add(GetVariable(S("tUltiLightPreEffect")), S(""));
    }
    appendPower(OVXX::kNil, OVXX::kNil, false, OVXX::kNil, OVXX::kNil, N(0.0f), nType, N(0.0f));
}

// Adds one entry to each table of the slot family and links name and slot in both directions. A
// nil name skips the links, yet the tables still grow, so that slot numbers stay aligned with the
// power indices.
void PowerManagerAI::appendSlot(const AIVariable& sName, u32 nSlot, bool bAvailable) {
    if (IsText(sName)) {
        PutKey(GetVariable(S("htArcaneNumByName")), Text(sName), N(static_cast<float>(nSlot)));
        PutKey(GetVariable(S("htArcaneNameByNum")), NumberText(static_cast<float>(nSlot)), sName);
    }
    table.add(GetVariable(S("tArcaneAvailable")), B(bAvailable));
    table.add(GetVariable(S("tArcaneUltiQTECurrentTime")), N(0.0f));
    table.add(GetVariable(S("tArcaneUltiLockingCurrentTime")), N(0.0f));
    table.add(GetVariable(S("tArcaneUltiCancelCurrentTime")), N(0.0f));
    table.add(GetVariable(S("tArcaneUltiInputCount")), N(0.0f));
    table.add(GetVariable(S("tEventArcaneQTERatioAbove")), N(-1.0f));
    table.add(GetVariable(S("tEventArcaneQTERatioBelow")), N(-1.0f));
    table.add(GetVariable(S("tArcaneUltiStartQTEValue")), N(0.0f));
}

// Finds the settings resource through the mission configuration, reads the global timings, then
// loads the arcanes the player selected into slots 0 upward. The two early returns leave the power
// tables empty, and the loops over TableSize then have nothing to do.
void PowerManagerAI::loadPowerSettings() {
    const AIVariable config = application.getCurrentUserAIVariable(S("MainAI"), S("xCurMissionConfig"));
    const AIVariable missionRoot = IsNil(config) ? OVXX::kNil : xml.getRootElement(config);
    if (IsNil(missionRoot)) {
        OVXX::log.error(S("PowerManagerAI: cannot load mission settings"));
        return;
    }
    const AIVariable path = Attribute(Child(missionRoot, "PowersSettings"), "Path");
    const AIVariable resource = IsNil(path) ? OVXX::kNil : peltoResource::getResourceName(path);
    const AIVariable settings = GetVariable(S("xPOWERSETTINGS"));
    AIVariable root = OVXX::kNil;
    // The document has to be created from the resource before its root is read; both failures end
    // in a nil root and the same error.
    if (IsText(resource) && xml.createFromResource(settings, resource).IsTrue()) {
        root = xml.getRootElement(settings);
    }
    if (IsNil(root)) {
        OVXX::log.error(S("PowerManagerAI: cannot load power settings"));
        return;
    }
    const AIVariable miniGamePower = Attribute(Child(root, "MiniGame"), "PowerName");

    const AIVariable qte = Child(root, "QTE");
    SetVariable(S("nQTEDuration"), AttributeNumber(qte, "Duration"));
    SetVariable(S("nQTENbInput"), AttributeNumber(qte, "Number"));
    SetVariable(S("nLockDuration"), AttributeNumber(Child(root, "Lock"), "Duration"));
    SetVariable(S("nDirCancelTimeOut"), AttributeNumber(Child(root, "Cancel"), "TimeOut"));

    const AIVariable levelVariables = peltoSave::getSessionDictionary(S("LevelVariables"));
    // With nPlayerId 1 this gives the dictionary "Player1" inside "LevelVariables", where the
    // selected arcanes are stored as names.
    const std::string playerName = "Player" + NumberText(GetVariable(S("nPlayerId")).ToNumber());
    const AIVariable player = peltoSave::getSessionDictionary(S(playerName.c_str()), levelVariables);
    SetVariable(S("sArcane1"), peltoSave::getSessionString(player, S("nSelectedArcane1")));
    SetVariable(S("sArcane2"), peltoSave::getSessionString(player, S("nSelectedArcane2")));

    bool found = false;
    // Capped: the slot tables hold kMaxPlayingArcanes entries.
    const u32 count = std::min(SaturateCast<u32>(GetVariable(S("nNbPlayingArcanes")).ToNumber()), kMaxPlayingArcanes);
    // The selection entries are numbered from 1 but slots from 0: "nSelectedArcane2" becomes slot
    // 1, whose powers get the indices 3, 4 and 5.
    for (u32 i = 1; i <= count; ++i) {
        const std::string entry = "nSelectedArcane" + NumberText(static_cast<float>(i));
        const AIVariable name = peltoSave::getSessionString(player, S(entry.c_str()));
        const std::string elementName = "Arcane" + Text(name);
        const AIVariable element = IsText(name) ? Child(root, elementName.c_str()) : OVXX::kNil;
        const u32 slot = i - 1;
        if (IsNil(element)) {
            OVXX::log.warning(S("[POWERS] PowerManagerAI: No power defined for the "), name, S(" arcane"));
            // Placeholders keep every later index at slot x 3 + type.
            for (u32 type = 0; type < kPowersPerArcane; ++type) {
                appendPlaceholderPower(type);
            }
            // The slot is registered under its name but marked unavailable, so switching arcanes
            // steps over it and a launch from it is refused.
            appendSlot(name, slot, false);
            continue;
        }
        logInfo(S("[POWERS] PowerManagerAI: loading the arcane number "), N(static_cast<float>(i)), S(" : "), name);
        // Two different numbers go in: the arcane constant, which says which element it is, and
        // the slot, which says where the player carries it. Fire can sit in slot 1, for instance.
        // The slot is appended after its powers, which is fine as loading does not look at the
        // slot tables.
        if (LoadAnArcane(element, getArcaneNumByName(name), N(static_cast<float>(slot)), miniGamePower)) {
            found = true;
        }
        appendSlot(name, slot, true);
    }
    // None of the selected arcanes contains the mini-game power, so an object is made for it
    // alone.
    if (!found) {
        loadMiniGamePower(root, miniGamePower);
    }
}

// Creates and initializes the three powers of one arcane and appends them in type order. Whatever
// is missing, each pass adds levels entries to the cost table and one entry to the power tables.
// Returns true when the mini-game power was among them.
bool PowerManagerAI::LoadAnArcane(const AIVariable& xArcane, const AIVariable& nArcane, const AIVariable& nSlot,
                                  const AIVariable& sMiniGamePower) {
    const AIVariable self = GetLinkedObject();
    const AIVariable sceneOfManager = object.getScene(self);
    const u32 levels = levelsPerPower();
    const float manaMax = GetVariable(S("nManaMax")).ToNumber();
    const bool tablet = isTabletMode();
    bool result = false;
    AIVariable parabolStrength = OVXX::kNil;
    AIVariable ballSpeed = OVXX::kNil;
    for (u32 type = 0; type < kPowersPerArcane; ++type) {
        const char* typeName = kPowerElements[type];
        const AIVariable power = Child(xArcane, typeName);
        const AIVariable energies = GetVariable(S("tEnergyWorkingTable"));
        // The working table is reused for each power and read back by position after creation, so
        // leftovers from the previous type would be taken for this power's energies.
        table.empty(energies);
        if (IsNil(power)) {
            OVXX::log.warning(S("[POWERS] PowerManagerAI::LoadAnArcane: no "), S(typeName), S(" available for "),
                              xml.getElementName(xArcane));
            appendPlaceholderPower(type);
            continue;
        }
        const AIVariable name = Attribute(power, "Name");
        const AIVariable reload = AttributeNumber(power, "ReloadTime");
        const AIVariable furyValue = AttributeNumber(power, "FuryBonus");
        // An absent attribute means no bonus, 0. One that is present but not a number stays nil,
        // since AttributeNumber alone could not tell the two apart.
        const AIVariable fury = IsNil(Attribute(power, "FuryBonus")) ? N(0.0f) : furyValue;
        const AIVariable curse = AttributeNumber(power, "CurseTime");
        AIVariable regen = N(0.0f);
        AIVariable powerObject = OVXX::kNil;
        // The first power with the wanted name supplies the mini-game settings. They are kept in
        // locals until the object exists further down.
        if (!result && IsText(sMiniGamePower) && Same(sMiniGamePower, name)) {
            result = true;
            SetVariable(S("nMiniGameReloadTime"), AttributeNumber(power, "MiniGameReloadTime"));
            parabolStrength = Attribute(power, "ParabolStrength");
            ballSpeed = Attribute(power, "MiniGameBallSpeed");
        }
        const AIVariable costs = GetVariable(S("tPowersManaCost"));
        // Without a name no object can be created, but the costs must still be filled so that the
        // next power's costs begin at the right offset.
        if (IsNil(name)) {
            for (u32 l = 0; l < levels; ++l) {
                table.add(costs, OVXX::kNil);
            }
            if (type == 2 && tablet) {
                table.add(GetVariable(S("tUltiLightPreEffect")), S(""));
            }
        } else {
            if (type == 2) {
                // An ultimate has a minimum and a maximum energy instead of one value per level;
                // the QTE ratio is sent to it separately.
                table.add(energies, AttributeNumber(power, "EnergyMin"));
                table.add(energies, AttributeNumber(power, "EnergyMax"));
                // All levels of an ultimate cost the full nManaMax, so it can be launched from
                // full fury only. As checkPowerLaunch keeps the last affordable level, the
                // reported level is then the highest one.
                for (u32 l = 0; l < levels; ++l) {
                    table.add(costs, N(manaMax));
                }
                if (tablet) {
                    const std::string effect = Text(name) + "Pre";
                    table.add(GetVariable(S("tUltiLightPreEffect")), S(effect.c_str()));
                }
            } else {
                const AIVariable regenValue = AttributeNumber(power, "ManaRegen");
                regen = IsNil(regenValue) ? N(0.0f) : regenValue;
                u32 level = 0;
                AIVariable lastCost = OVXX::kNil;
                // Reads the Level elements in document order and stops at levels entries. Further
                // elements are ignored, because they would push the costs of later powers out of
                // place.
                for (AIVariable child = Child(power, "Level"); !IsNil(child) && level < levels;
                     child = xml.getElementNextSiblingWithName(child, S("Level"))) {
                    table.add(energies, AttributeNumber(child, "Energy"));
                    lastCost = AttributeNumber(child, "ManaCost");
                    table.add(costs, lastCost);
                    ++level;
                }
                // Fewer Level elements than levels: the last cost is repeated. With 3 levels and
                // costs of 30 and 60, the table receives 30, 60, 60. With no Level element at all
                // the costs are nil, and checkPowerLaunch finds no affordable level.
                for (; level < levels; ++level) {
                    table.add(costs, lastCost);
                }
            }
            powerObject = peltoResource::createObjectWithAlias(sceneOfManager, name);
        }
        logInfo(S("[POWERS] PowerManagerAI.LoadAnArcane: "), S(typeName), S(" Power "), name, S(" loaded : "), regen);
        if (!IsNil(powerObject)) {
            // The power's model is taken to be the first one on its object. The same rule is used
            // wherever an event is sent to a power.
            const AIVariable model = object.getAIModelNameAt(powerObject, N(0));
            if (type == 2) {
                // onInitPower has two shapes: an ultimate receives minimum and maximum energy, the
                // other types receive three level energies. The power models have to match the
                // shape of their type.
                object.sendEvent(powerObject, model, S("onInitPower"), name, self, nArcane, nSlot, fury,
                                 At(energies, 0), At(energies, 1));
            } else {
                object.sendEvent(powerObject, model, S("onInitPower"), name, self, nArcane, nSlot, fury,
                                 At(energies, 0), At(energies, 1), At(energies, 2));
            }
            // The result flag stays true for the types after the match, so the name is compared
            // again; otherwise a later power of this arcane would take over as mini-game power.
            // The mini-game settings follow after onInitPower.
            if (result && Same(sMiniGamePower, name)) {
                object.sendEvent(powerObject, model, S("onInitMiniGamePower"), parabolStrength, ballSpeed);
                SetVariable(S("hMiniGamePower"), powerObject);
            }
        }
        // Called even if no object could be created. A nil object keeps its index and makes
        // checkPowerLaunch answer -3.
        appendPower(powerObject, name, true, curse, reload, fury, type, regen);
    }
    return result;
}

// Searches the settings of all four arcanes, chosen or not, for the power with this name and
// creates it outside the power tables. It is therefore untouched by the mana, reload and reset
// loops, and clearLoadedPowers has to destroy it separately.
void PowerManagerAI::loadMiniGamePower(const AIVariable& xRoot, const AIVariable& sMiniGamePower) {
    if (!IsText(sMiniGamePower)) {
        return;
    }
    AIVariable found = OVXX::kNil;
    // Both loops stop at the first match. The numbers 0 to 3 are turned into element names such as
    // "ArcaneFire" by getArcaneConstantName.
    for (u32 a = 0; a < kArcaneCount && IsNil(found); ++a) {
        const std::string elementName = "Arcane" + Text(getArcaneConstantName(N(static_cast<float>(a))));
        const AIVariable arcane = Child(xRoot, elementName.c_str());
        for (u32 type = 0; type < kPowersPerArcane && IsNil(found) && !IsNil(arcane); ++type) {
            const AIVariable power = Child(arcane, kPowerElements[type]);
            if (!IsNil(power) && Same(Attribute(power, "Name"), sMiniGamePower)) {
                found = power;
            }
        }
    }
    if (IsNil(found)) {
        return;
    }
    SetVariable(S("nMiniGameReloadTime"), AttributeNumber(found, "MiniGameReloadTime"));
    const AIVariable parabolStrength = Attribute(found, "ParabolStrength");
    const AIVariable ballSpeed = Attribute(found, "MiniGameBallSpeed");
    const AIVariable self = GetLinkedObject();
    const AIVariable powerObject = peltoResource::createObjectWithAlias(object.getScene(self), sMiniGamePower);
    if (IsNil(powerObject)) {
        return;
    }
    const AIVariable model = object.getAIModelNameAt(powerObject, N(0));
    // This power is not carried in a slot, so it gets neutral values: arcane 0, slot 0, no fury
    // bonus and the same energy of 10 for each level.
    object.sendEvent(powerObject, model, S("onInitPower"), sMiniGamePower, self, N(0), N(0), N(0), N(10), N(10), N(10));
    object.sendEvent(powerObject, model, S("onInitMiniGamePower"), parabolStrength, ballSpeed);
    SetVariable(S("hMiniGamePower"), powerObject);
}

// Inverse of getArcaneNumByName. Both work on arcane constants, unlike getArcaneName, which takes
// a slot number; passing one where the other is expected compiles but names the wrong arcane.
AIVariable PowerManagerAI::getArcaneConstantName(const AIVariable& nArcane) {
    if (IsNumberEqual(nArcane, korvaConstants::kArcaneWater)) {
        return S("Water");
    }
    if (IsNumberEqual(nArcane, korvaConstants::kArcaneAir)) {
        return S("Air");
    }
    if (IsNumberEqual(nArcane, korvaConstants::kArcaneEarth)) {
        return S("Earth");
    }
    if (IsNumberEqual(nArcane, korvaConstants::kArcaneFire)) {
        return S("Fire");
    }
    return S("");
}

void PowerManagerAI::sendInitialAvailability() {
    const AIVariable hud = FirstUser();
    const AIVariable playerId = GetVariable(S("nPlayerId"));
    const AIVariable available = GetVariable(S("tPowersAvailable"));
    const u32 powers = TableSize(GetVariable(S("tPowers")));
    for (u32 i = 0; i < powers; ++i) {
        // Sends just the entries that are off. Slot and power numbers in these events are the same
        // indices as in the tables, so the HUD must use slot x 3 + type as well.
        if (IsOff(At(available, i))) {
            user.sendEvent(hud, S("HUDInGame"), S("onEnablePower"), playerId, N(static_cast<float>(i)), B(false));
        }
    }
    const AIVariable arcanes = GetVariable(S("tArcaneAvailable"));
    const u32 slots = TableSize(arcanes);
    for (u32 s = 0; s < slots; ++s) {
        if (IsOff(At(arcanes, s))) {
            OVXX::log.message(S("Disable Arcane "), N(static_cast<float>(s)));
            user.sendEvent(hud, S("HUDInGame"), S("onEnableArcane"), playerId, N(static_cast<float>(s)), B(false));
        }
    }
}

// [SECTION] Model helper functions

void PowerManagerAI::playPowerSound(const AIVariable& nSound) {
    const AIVariable self = GetLinkedObject();
    // Stopping first makes a sound that is still playing start again from the beginning. The
    // volume is read from the stored configuration at each play, so a changed setting takes effect
    // with the next sound.
    sound.stop(self, nSound);
    const AIVariable volume =
        peltoSave::getStoredNumber(peltoSave::getStoredDictionary(S("Configuration")), S("nVolumeSFX"));
    sound.play(self, nSound, volume, B(false), N(1));
}

void PowerManagerAI::playNoEnergySound() {
    playPowerSound(N(2));
}

// Slot number to arcane name, through the key written by appendSlot: slot 1 is looked up as "1". A
// value that is neither number nor text gives nil.
AIVariable PowerManagerAI::getArcaneName(const AIVariable& nArcaneSlot) {
    const AIVariable names = GetVariable(S("htArcaneNameByNum"));
    std::string key;
    if (IsNumber(nArcaneSlot)) {
        key = NumberText(nArcaneSlot.GetNumber());
    } else if (IsText(nArcaneSlot)) {
        key = Text(nArcaneSlot);
    } else {
        return OVXX::kNil;
    }
    return hashtable.get(names, S(key.c_str()));
}

AIVariable PowerManagerAI::getArcaneNumByName(const AIVariable& sName) {
    std::string name;
    if (IsText(sName)) {
        name = Text(sName);
    } else if (IsNumber(sName)) {
        name = NumberText(sName.GetNumber());
    }
    if (name == "Fire") {
        return korvaConstants::kArcaneFire;
    }
    if (name == "Water") {
        return korvaConstants::kArcaneWater;
    }
    if (name == "Air") {
        return korvaConstants::kArcaneAir;
    }
    if (name == "Earth") {
        return korvaConstants::kArcaneEarth;
    }
    // Unknown or missing names give nil, not a default arcane. Callers pass that on to the cursor
    // or the power as it is.
    return OVXX::kNil;
}

// Expects an arcane constant. Callers that have a slot convert it first with getArcaneName and
// getArcaneNumByName.
void PowerManagerAI::setCursorArcane(const AIVariable& nArcane) {
    user.sendEvent(application.getUserAt(GetVariable(S("nPlayerId"))), S("InGameCursorAI"), S("onChangeArcane"),
                   nArcane);
}

// Looks at the powers of all slots, not just the current one, because a power keeps running after
// the player has switched arcanes. The mini-game waits for this to become true.
bool PowerManagerAI::noPowerLaunched() {
    const AIVariable launched = GetVariable(S("tPowersIsLaunched"));
    const u32 count = TableSize(launched);
    for (u32 i = 0; i < count; ++i) {
        if (At(launched, i).IsTrue()) {
            return false;
        }
    }
    return true;
}

// [SECTION] Trail and ultimate states

void PowerManagerAI::changePowerState(const AIVariable& nPowerType, const AIVariable& nState, const AIVariable& nSlot) {
    const AIVariable playerId = GetVariable(S("nPlayerId"));
    // Tells the game first, then updates the tables, the player's models and the HUD. Without a
    // slot argument the change applies to the current arcane; the timer updates pass the slot
    // whose timer ran out, which may be a different one.
    korvaGame::setPowerState(nPowerType, nState, playerId);
    const AIVariable slotValue = IsNil(nSlot) ? GetVariable(S("nCurrentArcaneNum")) : nSlot;
    const AIVariable playerUser = application.getUserAt(playerId);
    if (IsNumberEqual(nPowerType, korvaConstants::kPowerTrail)) {
        // True for Locked and false for every other trail state, so leaving Locked by whatever
        // route releases the finder again.
        user.sendEvent(playerUser, S("PlayerAI"), S("onLockFinder"),
                       B(IsNumberEqual(nState, korvaGame::kPowerTrailStateLocked)));
        u32 slot = 0;
        // An invalid slot skips the table write, while the feedback events below are still sent.
        if (IndexIn(slotValue, TableSize(GetVariable(S("tTrailPowerState"))), &slot)) {
            SetAt(GetVariable(S("tTrailPowerState")), slot, nState);
        }
        // The feedback is switched on by Running and also by Locked outside tablet mode; Default
        // and Cooldown switch it off.
        if (IsNumberEqual(nState, korvaGame::kPowerTrailStateRunning)) {
            user.sendEvent(playerUser, S("PlayerAI"), S("onSetTrailFeedback"), B(true));
        } else if (IsNumberEqual(nState, korvaGame::kPowerTrailStateLocked)) {
            if (!isTabletMode()) {
                user.sendEvent(playerUser, S("PlayerAI"), S("onSetTrailFeedback"), B(true));
            }
        } else if (IsNumberEqual(nState, korvaGame::kPowerTrailStateDefault) ||
                   IsNumberEqual(nState, korvaGame::kPowerTrailStateCooldown)) {
            user.sendEvent(playerUser, S("PlayerAI"), S("onSetTrailFeedback"), B(false));
        }
        return;
    }
    if (!IsNumberEqual(nPowerType, korvaConstants::kPowerDirectionnal)) {
        return;
    }
    user.sendEvent(playerUser, S("PlayerAI"), S("onLockFinder"),
                   B(IsNumberEqual(nState, korvaGame::kPowerDirStateLocked)));
    const AIVariable states = GetVariable(S("tUltiPowerStates"));
    AIVariable previous = OVXX::kNil;
    u32 stateSlot = 0;
    if (IndexIn(slotValue, TableSize(states), &stateSlot)) {
        // The old state has to be read before it is overwritten: the Default branch needs it to
        // tell a cancel while locking from a cancel while locked.
        previous = At(states, stateSlot);
        SetAt(states, stateSlot, nState);
    }
    const AIVariable hud = FirstUser();
    const AIVariable locking = GetVariable(S("tArcaneUltiLockingCurrentTime"));
    const AIVariable cancel = GetVariable(S("tArcaneUltiCancelCurrentTime"));
    const u32 slotCount = TableSize(locking);
    u32 slot = 0;
    const bool hasSlot = IndexIn(slotValue, slotCount, &slot);
    if (IsNumberEqual(nState, korvaGame::kPowerDirStateLocking)) {
        playPowerSound(N(3));
        user.sendEvent(hud, S("HUDTipsTutoManager"), S("onChangeGameState"), N(2));
        const bool tablet = isTabletMode();
        const AIVariable input = korvaGame::getPlayerInput(playerId - 1.0f)[0];
        const float full = GetVariable(S("nLockDuration")).ToNumber();
        // Touch and Kinect players get a tenth of the configured lock time, so an nLockDuration of
        // 1 becomes 0.1. updateUltiLockingTimers counts the stored value down and then moves the
        // slot to Locked.
        const float lockTime = IsNumberEqual(input, peltoInput::kInputKinect) || tablet ? full * 0.1f : full;
        if (hasSlot) {
            SetAt(locking, slot, N(lockTime));
        }
        user.sendEvent(playerUser, S("PlayerAI"), S("onSetUltiFeedback"), korvaGame::kPowerDirStateLocking,
                       N(lockTime));
        if (tablet) {
            playPreUltiEffect(true);
        }
    } else if (IsNumberEqual(nState, korvaGame::kPowerDirStateLocked)) {
        peltoEventManager::sendEventToEventManager(S("onUltiLocked"), playerId, getArcaneName(slotValue));
        if (!isTabletMode() && hasSlot) {
            // Starts the time the player has to launch a locked ultimate. updateUltiCancelTimers
            // cancels it when this runs out; in tablet mode the timer is not started, so the lock
            // has no time limit.
            SetAt(cancel, slot, GetVariable(S("nDirCancelTimeOut")));
        }
        user.sendEvent(playerUser, S("PlayerAI"), S("onSetUltiFeedback"), korvaGame::kPowerDirStateLocked);
        user.sendEvent(hud, S("HUDInGame"), S("onUltiLocked"), playerId, slotValue);
    } else if (IsNumberEqual(nState, korvaGame::kPowerDirStateRunningQTE)) {
        if (isTabletMode()) {
            playPreUltiEffect(false);
        } else {
            user.sendEvent(playerUser, S("PlayerAI"), S("onUltiQTELockCamera"), B(true));
        }
        if (hasSlot) {
            // The ultimate has been launched, so the cancel timer must stop here, or it would run
            // out during the QTE and throw the state back to Default.
            SetAt(cancel, slot, N(0.0f));
        }
        user.sendEvent(playerUser, S("PlayerAI"), S("onSetUltiFeedback"), korvaGame::kPowerDirStateRunningQTE);
    } else if (IsNumberEqual(nState, korvaGame::kPowerDirStateRunning)) {
        user.sendEvent(hud, S("HUDTipsTutoManager"), S("onChangeGameState"), N(0));
        user.sendEvent(playerUser, S("PlayerAI"), S("onSetUltiFeedback"), korvaGame::kPowerDirStateRunning);
    } else if (IsNumberEqual(nState, korvaGame::kPowerDirStateDefault)) {
        // Sent without a state, unlike in the other branches. Both slot timers are then cleared,
        // so neither can fire for an ultimate that is no longer being prepared.
        user.sendEvent(playerUser, S("PlayerAI"), S("onSetUltiFeedback"));
        if (hasSlot) {
            SetAt(locking, slot, N(0.0f));
            SetAt(cancel, slot, N(0.0f));
        }
        // Default is reached by real cancels but also by the normal end of an ultimate, by onStart
        // and by the reset. The HUD receives this event in those cases too; the cancel events
        // below depend on the previous state instead.
        user.sendEvent(hud, S("HUDInGame"), S("onUltiCancelled"), playerId, slotValue);
        if (IsNumberEqual(previous, korvaGame::kPowerDirStateLocked)) {
            peltoEventManager::sendEventToEventManager(S("onUltiCancelFromLocked"), playerId, getArcaneName(slotValue));
        } else if (IsNumberEqual(previous, korvaGame::kPowerDirStateLocking)) {
            peltoEventManager::sendEventToEventManager(S("onUltiCancelFromLocking"), playerId,
                                                       getArcaneName(slotValue));
        }
    }
}

void PowerManagerAI::playPreUltiEffect(bool bStart) {
    const AIVariable effects = GetVariable(S("tUltiLightPreEffect"));
    // The table is filled in tablet mode alone, so outside it there is no effect to start or stop.
    if (TableSize(effects) == 0) {
        return;
    }
    const AIVariable effect = table.getAt(effects, GetVariable(S("nCurrentArcaneNum")));
    const AIVariable sceneOfManager = object.getScene(GetLinkedObject());
    const AIVariable sceneManager = scene.getTaggedObject(sceneOfManager, S("SceneManager"));
    const std::string cameraTag = "Camera_Player" + NumberText(GetVariable(S("nPlayerId")).ToNumber());
    const AIVariable camera = scene.getTaggedObject(sceneOfManager, S(cameraTag.c_str()));
    if (bStart) {
        object.sendEvent(sceneManager, S("LightManager"), S("onAddEffect"), effect);
        // "PreUltiEffect" is the key under which the field of view effect and the shake are
        // started and later ended. The start and stop branches must use the same string.
        object.sendEvent(camera, S("CameraController"), S("onAddFoVEffect"), S("PreUltiEffect"),
                         GetVariable(S("nCamFxPreUltiEffectFoV")), GetVariable(S("nCamFxPreUltiEffectFoVDurationIn")),
                         S("FoVCurve"));
        object.sendEvent(camera, S("CameraController"), S("onRandomShake"), S("PreUltiEffect"),
                         GetVariable(S("nCamFxPreUltiEffectAmplitude")),
                         GetVariable(S("nCamFxPreUltiEffectFrequency")));
    } else {
        // The light effect is stopped through a posted event with a delay of 0.1, whereas the
        // camera effects are told at once.
        object.postEvent(sceneManager, N(0.1f), S("LightManager"), S("onStopEffect"), effect);
        object.sendEvent(camera, S("CameraController"), S("onStopFoVEffect"), S("PreUltiEffect"),
                         GetVariable(S("nCamFxPreUltiEffectFoVDurationOut")), S("FoVCurve"));
        object.sendEvent(camera, S("CameraController"), S("onRandomShakeAmortized"), S("PreUltiEffect"), N(1), N(2));
    }
}

// Closes the QTE of a slot. It is reached when the last needed input arrives, when the time runs
// out, or when the mini-game is about to start. It reports the asked-for ratios, switches the
// ultimate to Running and clears the counter and timer.
void PowerManagerAI::endUltiQTE(const AIVariable& nArcaneSlot) {
    const AIVariable aboveTable = GetVariable(S("tEventArcaneQTERatioAbove"));
    const AIVariable belowTable = GetVariable(S("tEventArcaneQTERatioBelow"));
    const AIVariable counts = GetVariable(S("tArcaneUltiInputCount"));
    u32 slot = 0;
    const bool hasSlot = IndexIn(nArcaneSlot, TableSize(counts), &slot);
    const AIVariable playerId = GetVariable(S("nPlayerId"));
    if (hasSlot) {
        const AIVariable above = At(aboveTable, slot);
        const AIVariable below = At(belowTable, slot);
        // Anything other than the number -1 counts as armed here, nil included; that is why the
        // comparisons below test for a number again.
        const bool aboveArmed = !IsNumberEqual(above, N(-1.0f));
        const bool belowArmed = !IsNumberEqual(below, N(-1.0f));
        if (aboveArmed || belowArmed) {
            const float needed = GetVariable(S("nQTENbInput")).ToNumber();
            const float count = At(counts, slot).ToNumber();
            // Share of the needed inputs, held between 0 and 1. With 15 of 20 inputs it is 0.75,
            // which meets an "above" threshold of 0.7. If nQTENbInput is 0 there is nothing to
            // press and the ratio is 1, which also avoids a division by zero.
            float ratio = needed > 0.0f ? count / needed : 1.0f;
            ratio = ratio < 0.0f ? 0.0f : (ratio > 1.0f || std::isnan(ratio) ? 1.0f : ratio);
            if (aboveArmed && IsNumber(above) && ratio >= above.GetNumber()) {
                peltoEventManager::sendEventToEventManager(S("onEndQTERatioAbove"), playerId,
                                                           getArcaneName(nArcaneSlot));
                SetAt(aboveTable, slot, N(-1.0f));
            }
            if (belowArmed && IsNumber(below) && ratio <= below.GetNumber()) {
                peltoEventManager::sendEventToEventManager(S("onEndQTERatioBelow"), playerId,
                                                           getArcaneName(nArcaneSlot));
            }
        }
    }
    changePowerState(korvaConstants::kPowerDirectionnal, korvaGame::kPowerDirStateRunning, nArcaneSlot);
    // The first number after the player id is the phase of the QTE display: 0 at launch, 1 for
    // progress and 2 for the end. The last argument is the index of the ultimate, slot x 3 + 2.
    user.sendEvent(FirstUser(), S("HUDInGame"), S("onUpdateQTE"), playerId, N(2), N(0),
                   N(nArcaneSlot.ToNumber() * 3.0f + 2.0f));
    if (hasSlot) {
        SetAt(counts, slot, N(0.0f));
        // countDownSlotTimers does not write a timer that has run out, so this line is what
        // prevents the QTE from being ended again in the next frame. When the QTE was completed
        // early, it stops the remaining time.
        SetAt(GetVariable(S("tArcaneUltiQTECurrentTime")), slot, N(0.0f));
    }
}

void PowerManagerAI::stopTrailPower() {
    const AIVariable triggered = GetVariable(S("nArcaneNumTrailTriggered"));
    // -1 means no trail has been triggered, and nothing changes, not even the state.
    if (IsNumberEqual(triggered, N(-1.0f))) {
        return;
    }
    u32 slot = 0;
    const AIVariable powers = GetVariable(S("tPowers"));
    // The number of powers divided by 3 is the number of loaded slots. The trail sits at offset 1
    // of its slot, so a trail triggered in slot 1 is power 4.
    if (IndexIn(triggered, TableSize(powers) / kPowersPerArcane, &slot)) {
        const AIVariable power = At(powers, slot * kPowersPerArcane + 1);
        if (!IsNil(power)) {
            // Sent immediately so the trail has handled its stop before the state below changes.
            object.sendEventImmediate(power, object.getAIModelNameAt(power, N(0)), S("onStop"));
        }
    }
    const AIVariable trailStates = GetVariable(S("tTrailPowerState"));
    const AIVariable current = table.getAt(trailStates, GetVariable(S("nCurrentArcaneNum")));
    if (IsNumberEqual(current, korvaGame::kPowerTrailStateRunning)) {
        // Closes the timed log entry opened by onLaunchPower. It is tested before the state is
        // overwritten with Cooldown, and a trail that was locked but not launched has no entry to
        // close.
        peltoBusiness::stopLogEventForStat(S("LaunchTrailPower"), S("EndState"), S("Aborted"));
    }
    changePowerState(korvaConstants::kPowerTrail, korvaGame::kPowerTrailStateCooldown);
}

// [SECTION] Handlers

int PowerManagerAI::onInitializePowerManager(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("nPlayerId"), Arg(argumentCount, arguments, 0));

    const AIVariable arcanes = GetVariable(S("nNbPlayingArcanes"));
    const float wanted = arcanes.ToNumber();
    // Rounds down and clamps the slot count to 1 to 4: 2.5 gives 2, 0 gives 1, 7 gives 4, and NaN
    // gives 1. The corrected value is written back, so later readers such as onChangeArcane work
    // with a whole number.
    float clamped = std::isnan(wanted) ? 1.0f : std::floor(wanted);
    clamped = clamped < 1.0f ? 1.0f : (clamped > static_cast<float>(kMaxPlayingArcanes) ? 4.0f : clamped);
    if (!IsNumber(arcanes) || clamped != wanted) {
        OVXX::log.warning(S("[POWERS] PowerManagerAI: nNbPlayingArcanes "), arcanes, S(" out of range, using "),
                          N(clamped));
        SetVariable(S("nNbPlayingArcanes"), N(clamped));
    }

    // Must come before the state tables are filled, as it empties those as well, and before
    // loading, which appends. Running the handler again therefore rebuilds the tables instead of
    // doubling them.
    clearLoadedPowers();
    // One trail state (Cooldown) and one ultimate state (Default) per slot.
    const AIVariable trailStates = GetVariable(S("tTrailPowerState"));
    const AIVariable ultiStates = GetVariable(S("tUltiPowerStates"));
    for (u32 s = 0; s < SaturateCast<u32>(clamped); ++s) {
        table.add(trailStates, korvaGame::kPowerTrailStateCooldown);
        table.add(ultiStates, korvaGame::kPowerDirStateDefault);
    }
    loadPowerSettings();

    const AIVariable playerId = GetVariable(S("nPlayerId"));
    // Input devices are counted from 0 but player ids from 1, hence the subtraction.
    const AIVariable input = korvaGame::getPlayerInput(playerId - 1.0f)[0];
    SetVariable(S("nInputType"), input);
    // Pointing devices are grouped as "Mouse" and everything else as "Pad".
    const bool mouse = IsNumberEqual(input, peltoInput::kInputKinect) ||
                       IsNumberEqual(input, peltoInput::kInputMouse) ||
                       IsNumberEqual(input, peltoInput::kInputPSMove) || IsNumberEqual(input, peltoInput::kInputTouch);
    SetVariable(S("sInputKind"), S(mouse ? "Mouse" : "Pad"));
    SetVariable(S("bUltiAutoAiming"), Arg(argumentCount, arguments, 2));

    const AIVariable self = GetLinkedObject();
    user.sendEvent(FirstUser(), S("HUDInGame"), S("onInitForPlayer"), playerId, self);

    if (isTabletMode()) {
        // With the QTE off, onQTEInput ignores presses and onLaunchPower gives the ultimate its
        // starting ratio from tArcaneUltiStartQTEValue instead.
        SetVariable(S("bQTEEnabled"), B(false));
        const std::string cameraTag = "Camera_Player" + NumberText(playerId.ToNumber());
        const AIVariable camera = scene.getTaggedObject(object.getScene(self), S(cameraTag.c_str()));
        object.sendEvent(camera, S("CameraController"), S("onRegisterCurveFromObjectTable"), S("FoVCurve"), self,
                         S("PowerManagerAI"), S("tFoVCurveEffect"));
        SetVariable(S("sCurrentMission"), user.getAIVariable(FirstUser(), S("MainMenuAI"), S("sChosenMission")));
    }

    const AIVariable strike = GetVariable(S("htUltiTimeToStrike"));
    // Time between launch and impact of an ultimate, used by computeUltiTarget to aim ahead of a
    // moving unit. Tempest has 0, so it aims at the present position.
    PutKey(strike, "MeteorShower", N(0.5f));
    PutKey(strike, "IronBall", N(1.0f));
    PutKey(strike, "Tempest", N(0.0f));
    return 0;
}

// Begins a game with tables that onInitializePowerManager has already filled: sets the clocks and
// counters, tells the HUD what is off and switches the frame update on through bRunning. Mana and
// reloads are left as they are; resetting those is the job of onReset.
int PowerManagerAI::onStart(int, const AIVariable*) {
    SetVariable(S("nCurrentArcaneNum"), N(0));
    hashtable.empty(GetVariable(S("htTimeFuryFilledByArcane")));
    SetVariable(S("nLastTickTime"), N(0));
    hashtable.empty(GetVariable(S("htPowerUsedDuringThisGame")));
    SetVariable(S("nNbFireballLaunchInARow"), N(0));

    setCursorArcane(getArcaneNumByName(getArcaneName(GetVariable(S("nCurrentArcaneNum")))));
    sendInitialAvailability();

    SetVariable(S("bRunning"), B(true));
    SetVariable(S("bRegenManaAvailable"), B(true));
    // Stores the dictionary itself, so that onEnterFrame can read the boat mini-game flag each
    // frame without looking the dictionary up by name.
    SetVariable(S("nRunningVarDirIndex"), peltoSave::getSessionDictionary(S("RunningVariables")));

    SetVariable(S("nLastTimeFuryGain"), korvaGame::getElapsedInGameTime(B(false), B(false)));
    SetVariable(S("nLastChangeArcane"), korvaGame::getElapsedInGameTime(B(false), B(false)));
    SetVariable(S("nLastUseMiniGamePower"), korvaGame::getElapsedMiniGameTime());
    SetVariable(S("nLastUsePonctual"), korvaGame::getElapsedInGameTime(B(false), B(false)));
    SetVariable(S("nLastUseTrail"), korvaGame::getElapsedInGameTime(B(false), B(false)));
    // -1 says that no full ultimate is waiting. onIncreaseFury stores the time here when the fury
    // becomes full, and the launch sets it back to -1.
    SetVariable(S("nLastUseUlti"), N(-1));

    // Every slot's ultimate starts from Default; no entry is appended.
    const AIVariable ultiStates = GetVariable(S("tUltiPowerStates"));
    const u32 slots = TableSize(ultiStates);
    for (u32 s = 0; s < slots; ++s) {
        SetAt(ultiStates, s, korvaGame::kPowerDirStateDefault);
    }

    // These two calls act on the current slot, which was set to 0 above. They come last so that
    // the player's feedback and the game's own state agree with the tables.
    changePowerState(korvaConstants::kPowerTrail, korvaGame::kPowerTrailStateCooldown);
    changePowerState(korvaConstants::kPowerDirectionnal, korvaGame::kPowerDirStateDefault);
    return 0;
}

int PowerManagerAI::onQTEInput(int argumentCount, const AIVariable* arguments) {
    const AIVariable given = Arg(argumentCount, arguments, 0);
    const AIVariable slotValue = IsNil(given) ? GetVariable(S("nCurrentArcaneNum")) : given;
    const AIVariable times = GetVariable(S("tArcaneUltiQTECurrentTime"));
    u32 slot = 0;
    if (!IndexIn(slotValue, TableSize(times), &slot)) {
        return 0;
    }
    const AIVariable left = At(times, slot);
    // A positive time left is what marks a running QTE, so presses before the launch or after the
    // end are ignored and cannot raise the count for the next one.
    if (!(IsNumber(left) && left.GetNumber() > 0.0f) || !GetVariable(S("bQTEEnabled")).IsTrue()) {
        return 0;
    }
    const AIVariable counts = GetVariable(S("tArcaneUltiInputCount"));
    const float count = At(counts, slot).ToNumber() + 1.0f;
    SetAt(counts, slot, N(count));
    const u32 index = slot * kPowersPerArcane + 2;
    const AIVariable power = At(GetVariable(S("tPowers")), index);
    const float needed = GetVariable(S("nQTENbInput")).ToNumber();
    // Same calculation as in endUltiQTE. With 20 needed inputs the fifth press gives 0.25, and
    // this is sent to both the power and the HUD.
    float ratio = needed > 0.0f ? count / needed : 1.0f;
    ratio = ratio < 0.0f ? 0.0f : (ratio > 1.0f || std::isnan(ratio) ? 1.0f : ratio);
    if (!IsNil(power)) {
        object.sendEvent(power, object.getAIModelNameAt(power, N(0)), S("onSetPowerRatio"), N(ratio));
    }
    user.sendEvent(FirstUser(), S("HUDInGame"), S("onUpdateQTE"), GetVariable(S("nPlayerId")), N(1), N(ratio),
                   N(static_cast<float>(index)));
    // An exact comparison works because the ratio is clamped to 1 above. Completing the inputs
    // ends the QTE ahead of its timer.
    if (ratio == 1.0f) {
        endUltiQTE(N(static_cast<float>(slot)));
    }
    return 0;
}

int PowerManagerAI::onCancelUlti(int, const AIVariable*) {
    const AIVariable state = table.getAt(GetVariable(S("tUltiPowerStates")), GetVariable(S("nCurrentArcaneNum")));
    // Ends the locking sound, which changePowerState started as number 3. This happens for
    // whatever state the slot is in.
    sound.stop(GetLinkedObject(), N(3));
    if (IsNumberEqual(state, korvaGame::kPowerDirStateLocking)) {
        changePowerState(korvaConstants::kPowerDirectionnal, korvaGame::kPowerDirStateDefault);
        return 0;
    }
    const AIVariable input = GetVariable(S("nInputType"));
    // While still locking, an ultimate can be cancelled with each kind of input. Once locked, just
    // touch, mouse and PSMove may cancel here; for other inputs the cancel timeout ends the lock.
    if (IsNumberEqual(state, korvaGame::kPowerDirStateLocked) &&
        (IsNumberEqual(input, peltoInput::kInputTouch) || IsNumberEqual(input, peltoInput::kInputMouse) ||
         IsNumberEqual(input, peltoInput::kInputPSMove))) {
        changePowerState(korvaConstants::kPowerDirectionnal, korvaGame::kPowerDirStateDefault);
        table.setAt(GetVariable(S("tArcaneUltiCancelCurrentTime")), GetVariable(S("nCurrentArcaneNum")), N(0));
    }
    return 0;
}

int PowerManagerAI::onStopTrail(int, const AIVariable*) {
    const AIVariable triggered = GetVariable(S("nArcaneNumTrailTriggered"));
    // stopTrailPower already returns for -1; this also keeps a nil slot from sending a Cooldown
    // state.
    if (IsNumber(triggered) && triggered.GetNumber() >= 0.0f) {
        stopTrailPower();
    }
    return 0;
}

int PowerManagerAI::onPause(int, const AIVariable*) {
    stopTrailPower();
    return 0;
}

int PowerManagerAI::onSetPowerState(int argumentCount, const AIVariable* arguments) {
    // No slot is passed, so the change applies to the current arcane.
    changePowerState(Arg(argumentCount, arguments, 0), Arg(argumentCount, arguments, 1));
    return 0;
}

// [SECTION] Launch

AIVariable PowerManagerAI::checkPowerLaunch(const AIVariable& nPowerIndex, const AIVariable& nArcaneSlot) {
    // Decides whether a power could be launched now, without changing anything. A result of 0 or
    // more is the highest affordable level. Negative results give the first failed test: -1 not
    // running or launches off, -2 arcane off, -3 no power, -4 power off, -5 reloading, -6 cursed,
    // -7 too little mana, -8 another ultimate running. The callers compare with these numbers, and
    // the order of the tests decides which one the player is told.
    const AIVariable name = table.getAt(GetVariable(S("tPowersNameByID")), nPowerIndex);
    const AIVariable arcane = getArcaneName(GetVariable(S("nCurrentArcaneNum")));
    if (!GetVariable(S("bRunning")).IsTrue() || !GetVariable(S("bPowerLaunchEnable")).IsTrue()) {
        logInfo(S("[POWERS] PowerManagerAI.onLaunchPower: PowerManager not running or power launch not enable"));
        return N(-1);
    }
    const AIVariable slotAvailable = table.getAt(GetVariable(S("tArcaneAvailable")), nArcaneSlot);
    // Refuses on an explicit false only. A missing entry goes on to the next test, where a power
    // that does not exist gives -3.
    if (slotAvailable.type == AIVariable::kTypeBoolean && !slotAvailable.GetBoolean()) {
        logInfo(S("[POWERS] PowerManagerAI.onLaunchPower: Current arcane("), arcane, S(") not available."));
        return N(-2);
    }
    if (IsNil(table.getAt(GetVariable(S("tPowers")), nPowerIndex))) {
        logInfo(S("[POWERS] PowerManagerAI.onLaunchPower: Power "), name, S(" not defined, current arcane : "), arcane);
        return N(-3);
    }
    if (!table.getAt(GetVariable(S("tPowersAvailable")), nPowerIndex).IsTrue()) {
        logInfo(S("[POWERS] PowerManagerAI.onLaunchPower: Power "), name, S(" not available."));
        return N(-4);
    }
    const AIVariable reload = table.getAt(GetVariable(S("tPowersCurrentTimeReload")), nPowerIndex);
    // Besides a positive time, the waiting value blocks too: it marks a trail that has been
    // launched and whose reload starts when it ends.
    if ((IsNumber(reload) && reload.GetNumber() > 0.0f) || Same(reload, GetVariable(S("nWaitForReloadingValue")))) {
        logInfo(S("[POWERS] PowerManagerAI.onLaunchPower: Power "), name, S(" not reloaded yet, left "), reload,
                S(" s."));
        return N(-5);
    }
    if (table.getAt(GetVariable(S("tPowersCursed")), nPowerIndex).IsTrue()) {
        logInfo(S("[POWERS] PowerManagerAI.onLaunchPower: Power "), name, S(" is cursed."));
        return N(-6);
    }
    const u32 levels = levelsPerPower();
    // Offset of the power's costs. For power 4 with 3 levels they are entries 12, 13 and 14.
    const float first = nPowerIndex.ToNumber() * static_cast<float>(levels);
    const AIVariable costs = GetVariable(S("tPowersManaCost"));
    const AIVariable mana = table.getAt(GetVariable(S("tPowersCurrentMana")), nPowerIndex);
    float level = -1.0f;
    // Keeps going after a hit, so the last affordable level wins. With costs of 30, 60 and 100 and
    // a mana of 70 the result is level 1. Nil costs of placeholders do not match.
    for (u32 l = 0; l < levels; ++l) {
        const AIVariable cost = table.getAt(costs, N(first + static_cast<float>(l)));
        if (IsNumber(mana) && IsNumber(cost) && mana.GetNumber() >= cost.GetNumber()) {
            level = static_cast<float>(l);
        }
    }
    if (level < 0.0f) {
        logInfo(S("[POWERS] PowerManagerAI: Power  "), name, S(", not enough mana to launch it ("),
                table.getAt(costs, N(first)), S("/"), mana, S(")"));
        return N(-7);
    }
    const AIVariable running = GetVariable(S("nCurrentDirectionnalPowerId"));
    // Remainder 2 marks an ultimate. One directional power at a time is allowed across all slots;
    // the id goes back to -1 when that power ends or the powers are reset.
    if (std::fmod(nPowerIndex.ToNumber(), 3.0f) == 2.0f && !IsNumberEqual(running, N(-1))) {
        logInfo(S("[POWERS] PowerManagerAI: Power  "), name,
                S(" cannot be launched because another directionnal power is running ("),
                table.getAt(GetVariable(S("tPowersNameByID")), running), S(")"));
        return N(-8);
    }
    return N(level);
}

// Turns the result into the HUD's click event. Reloading (-5) and too little mana (-7) send true,
// a curse (-6) or a successful launch sends false, and the remaining refusals send nothing.
void PowerManagerAI::sendLaunchFeedback(const AIVariable& nResult, const AIVariable& nPowerIndex) {
    const float result = nResult.ToNumber();
    bool flag = false;
    if (result == -5.0f || result == -7.0f) {
        flag = true;
    } else if (!(result == -6.0f || result >= 0.0f)) {
        return;
    }
    user.sendEvent(FirstUser(), S("HUDInGame"), S("onPowerClicked"), GetVariable(S("nPlayerId")), nPowerIndex, B(flag));
}

// First step of a two-step launch: it checks the power and prepares the lock, but takes no mana.
// The launch itself arrives later as onLaunchPower, which checks again because mana, curse or
// availability may have changed meanwhile.
int PowerManagerAI::onAskForLaunch(int argumentCount, const AIVariable* arguments) {
    u32 type = 0;
    if (!IndexIn(Arg(argumentCount, arguments, 0), kPowersPerArcane, &type)) {
        OVXX::log.error(S("[POWERS] Invalid power id!"));
        return 0;
    }
    const AIVariable slot = GetVariable(S("nCurrentArcaneNum"));
    // The power of the requested type in the current slot: in slot 1, type 2 is index 5.
    const AIVariable index = N(slot.ToNumber() * 3.0f + static_cast<float>(type));
    const AIVariable result = checkPowerLaunch(index, slot);
    const AIVariable name = table.getAt(GetVariable(S("tPowersNameByID")), index);
    const AIVariable mission = GetVariable(S("sCurrentMission"));
    if (result.ToNumber() >= 0.0f) {
        if (type == 2) {
            changePowerState(korvaConstants::kPowerDirectionnal, korvaGame::kPowerDirStateLocking);
            // Opens a timed log entry. It is closed by onEndPower when the ultimate has finished,
            // or by updateUltiCancelTimers when the lock times out.
            peltoBusiness::logEventForStat(S("LaunchUltimatePower"), B(true), S("MissionName"), mission, S("PowerName"),
                                           name, S("Level"), table.getAt(GetVariable(S("tPowersLevelMax")), index));
        } else {
            changePowerState(korvaConstants::kPowerTrail, korvaGame::kPowerTrailStateLocked);
            // Remembers the slot whose trail was prepared, so that stopTrailPower can still find
            // it after the current arcane has changed.
            SetVariable(S("nArcaneNumTrailTriggered"), slot);
        }
        return 0;
    }
    sendLaunchFeedback(result, index);
    if (result.ToNumber() == -7.0f || result.ToNumber() == -5.0f) {
        playNoEnergySound();
    }
    peltoBusiness::logEventForStat(S("LaunchUnavailablePower"), B(false), S("MissionName"), mission, S("PowerName"),
                                   name);
    return 0;
}

// Second step of the launch: pays the mana, starts the power at the level checkPowerLaunch found,
// then updates state, statistics, events and reload. A refused launch changes none of the power
// tables.
int PowerManagerAI::onLaunchPower(int argumentCount, const AIVariable* arguments) {
    u32 type = 0;
    if (!IndexIn(Arg(argumentCount, arguments, 0), kPowersPerArcane, &type)) {
        OVXX::log.error(S("[POWERS] Invalid power id!"));
        return 0;
    }
    const AIVariable target = Arg(argumentCount, arguments, 1);
    const AIVariable now = korvaGame::getElapsedInGameTime(B(false), B(false));
    const AIVariable slot = GetVariable(S("nCurrentArcaneNum"));
    const AIVariable slotKey = N(slot.ToNumber());
    const AIVariable index = N(slot.ToNumber() * static_cast<float>(kPowersPerArcane) + static_cast<float>(type));
    const AIVariable result = checkPowerLaunch(index, slot);
    sendLaunchFeedback(result, index);
    const AIVariable name = table.getAt(GetVariable(S("tPowersNameByID")), index);
    const AIVariable mission = GetVariable(S("sCurrentMission"));
    if (result.ToNumber() < 0.0f) {
        peltoBusiness::logEventForStat(S("LaunchUnavailablePower"), B(false), S("MissionName"), mission, S("PowerName"),
                                       name);
        if (result.ToNumber() == -7.0f) {
            playNoEnergySound();
        } else {
            logInfo(S("[POWERS] PowerManagerAI: power  "), name,
                    S(" not can't be launched (not ready or not enough mana or not unlocked or cursed)"));
        }
        return 0;
    }
    const float level = result.ToNumber();
    // Kept because onCursePower reports the level at which the power was last launched.
    table.setAt(GetVariable(S("tPowerLevelOnLaunch")), index, result);
    const AIVariable power = table.getAt(GetVariable(S("tPowers")), index);
    const AIVariable manaTable = GetVariable(S("tPowersCurrentMana"));
    const float mana = table.getAt(manaTable, index).GetNumber();
    // Cost of the chosen level. For power 4 at level 1 with 3 levels it is entry 4 x 3 + 1 = 13.
    // Both this and the mana are known to be numbers, since checkPowerLaunch compared them to
    // arrive at the level.
    const float cost = table
                           .getAt(GetVariable(S("tPowersManaCost")),
                                  N(index.ToNumber() * static_cast<float>(levelsPerPower()) + level))
                           .GetNumber();
    const AIVariable hud = FirstUser();
    const AIVariable playerId = GetVariable(S("nPlayerId"));
    if (mana >= 99.0f && level == 2.0f) {
        user.sendEvent(hud, S("AchievementsAI"), S("onSpecificUpdateForAchievementLevel3"), index);
    }
    const float left = mana - cost;
    // Paid before the power is told to launch, so models that react to the launch already see the
    // reduced mana. For an ultimate, which costs nManaMax, a full meter goes to 0.
    table.setAt(manaTable, index, N(left));
    table.setAt(GetVariable(S("tPowersManaHasUpdated")), index, B(true));
    user.sendEvent(hud, S("HUDInGame"), S("onUpdateHighlightReloadTime"), playerId, index, N(0), N(0));
    const AIVariable model = object.getAIModelNameAt(power, N(0));
    const AIVariable challenge = S("ChallengeAI");
    const AIVariable update = S("onUpdateChallenge");
    if (type == 2) {
        // A positive time here is what opens the QTE for onQTEInput; updateUltiQTETimers counts it
        // down.
        table.setAt(GetVariable(S("tArcaneUltiQTECurrentTime")), slot, GetVariable(S("nQTEDuration")));
        const AIVariable autoAim = GetVariable(S("bUltiAutoAiming"));
        // Either the manager picks the target itself or it takes the position of the object given
        // by the caller. The auto-aim flag is passed on with the coordinates, so the power knows
        // which of the two it received.
        const AIResults<3> aim = autoAim.IsTrue() ? computeUltiTarget(index) : object.getTranslation(target, N(0));
        object.sendEventImmediate(power, model, S("onLaunchPower"), aim[0], aim[1], aim[2],
                                  Arg(argumentCount, arguments, 2), Arg(argumentCount, arguments, 3), autoAim);
        SetVariable(S("nNbFireballLaunchInARow"), N(0));
        user.sendEvent(hud, challenge, update, S("nightBringer"), N(1));
        const AIVariable filled = GetVariable(S("htTimeFuryFilledByArcane"));
        const std::string keyText = NumberText(slotKey.GetNumber());
        const AIVariable key = S(keyText.c_str());
        const AIVariable filledAt = hashtable.get(filled, key);
        // The time the ultimate stood ready is reported to the challenge and the entry removed;
        // onEnterFrame would otherwise keep reporting a fill that has been used up.
        if (!IsNil(filledAt)) {
            const AIVariable t = korvaGame::getElapsedInGameTime(B(false), B(false));
            user.sendEvent(hud, challenge, update, S("kindleShaker"), N(t.ToNumber() - filledAt.ToNumber()));
            hashtable.remove(filled, key);
        }
        user.sendEventImmediate(hud, S("HUDInGame"), S("onUpdateQTE"), playerId, N(0), N(0), index);
        // No QTE will supply a ratio, so the one derived from the power's level is sent once. A
        // ratio of 0 is left out, which leaves the power at its own starting value.
        if (!GetVariable(S("bQTEEnabled")).IsTrue()) {
            const AIVariable ratio = table.getAt(GetVariable(S("tArcaneUltiStartQTEValue")), slot);
            if (IsNumber(ratio) && ratio.GetNumber() > 0.0f) {
                object.sendEvent(power, model, S("onSetPowerRatio"), ratio);
            }
        }
        // Blocks further ultimates through checkPowerLaunch until onEndPower or a reset clears it.
        SetVariable(S("nCurrentDirectionnalPowerId"), index);
        SetVariable(S("nLastUseUlti"), N(-1));
    } else {
        // Ponctual and trail powers receive the level and the target object, not coordinates as an
        // ultimate does.
        object.sendEvent(power, model, S("onLaunchPower"), result, target);
        // Counts Fireballs launched without another power in between. Every other launch,
        // ultimates included, sets the count back to 0.
        if (Text(name) == "Fireball" && IsText(name)) {
            const float row = GetVariable(S("nNbFireballLaunchInARow")).ToNumber() + 1.0f;
            SetVariable(S("nNbFireballLaunchInARow"), N(row));
            user.sendEvent(hud, challenge, update, S("monoManiac"), N(row));
        } else {
            SetVariable(S("nNbFireballLaunchInARow"), N(0));
        }
        if (type == 0) {
            SetVariable(S("nLastUsePonctual"), now);
            peltoBusiness::logEventForStat(S("LaunchLocalPower"), B(false), S("MissionName"), mission, S("PowerName"),
                                           name, S("Level"), result);
        } else {
            SetVariable(S("nLastUseTrail"), now);
            peltoBusiness::logEventForStat(S("LaunchTrailPower"), B(true), S("MissionName"), mission, S("PowerName"),
                                           name, S("Level"), result);
        }
    }
    if (type == 1) {
        // Entered after the power has received its launch event. A ponctual power has no state of
        // this kind and changes nothing here.
        changePowerState(korvaConstants::kPowerTrail, korvaGame::kPowerTrailStateRunning);
    } else if (type == 2) {
        changePowerState(korvaConstants::kPowerDirectionnal, korvaGame::kPowerDirStateRunningQTE);
    }
    table.setAt(GetVariable(S("tPowersLastTimeUse")), index, korvaGame::getElapsedInGameTime(B(false), B(false)));
    const AIVariable arcane = getArcaneName(slot);
    peltoEventManager::sendEventToEventManager(S("onUseArcane"), playerId, arcane);
    peltoEventManager::sendEventToEventManager(S("onUsePower"), playerId, name);
    peltoEventManager::sendEventToEventManager(S("onUsePowerLevel"), playerId, name, N(level + 1.0f));
    const AIVariable belowTable = GetVariable(S("tEventManaBelow"));
    const AIVariable below = table.getAt(belowTable, index);
    // Reported once and then disarmed with -1. With a threshold of 25, a launch that leaves 20
    // sends the event; one that leaves exactly 25 does not.
    if (IsNumber(below) && below.GetNumber() != -1.0f && below.GetNumber() > left) {
        peltoEventManager::sendEventToEventManager(S("onManaBelow"), playerId, name);
        table.setAt(belowTable, index, N(-1));
    }
    // A trail's reload may not begin while it is still running, so it gets the waiting value, and
    // onEndPower replaces that with the real time. The other types start reloading at launch.
    table.setAt(
        GetVariable(S("tPowersCurrentTimeReload")), index,
        type == 1 ? GetVariable(S("nWaitForReloadingValue")) : table.getAt(GetVariable(S("tPowersReloadTime")), index));
    // Holds back a requested mini-game, and makes a curse wait for the end of the power, until
    // onEndPower clears it.
    table.setAt(GetVariable(S("tPowersIsLaunched")), index, B(true));
    user.sendEvent(hud, S("HUDInGame"), S("onUpdateManaFiller"), playerId, index, N(left));
    logInfo(S("[POWERS] PowerManagerAI: launching power  "), name, S(" level "), N(level + 1.0f),
            S(", current arcane : "), arcane);
    return 0;
}

// Sent by a power when it is finished, with its name and its launch count. Settles what was
// postponed while it ran: the trail's reload, a curse received meanwhile, and a waiting mini-game.
int PowerManagerAI::onEndPower(int argumentCount, const AIVariable* arguments) {
    if (!GetVariable(S("bRunning")).IsTrue()) {
        return 0;
    }
    const AIVariable name = Arg(argumentCount, arguments, 0);
    const AIVariable ids = GetVariable(S("htPowerIDByName"));
    const AIVariable playerId = GetVariable(S("nPlayerId"));
    u32 index = 0;
    if (IsText(name) && hashtable.contains(ids, name).IsTrue() &&
        IndexIn(hashtable.get(ids, name), TableSize(GetVariable(S("tPowers"))), &index)) {
        const AIVariable type = At(GetVariable(S("tPowersType")), index);
        const AIVariable count = Arg(argumentCount, arguments, 1);
        // Builds the same key as onPowerHasHitACharacter, name plus count, so the third Fireball
        // is "Fireball3". The two must stay identical for hits to be recognized.
        std::string key = Text(name);
        if (IsNumber(count)) {
            key += NumberText(count.GetNumber());
        } else if (IsText(count)) {
            key += Text(count);
        } else if (count.type == AIVariable::kTypeBoolean) {
            key += count.GetBoolean() ? "true" : "false";
        }
        const AIVariable hits = GetVariable(S("htPowerCountByPowerId"));
        // A key that exists means this launch hit someone; it is removed since the launch is over.
        // If there is none, ponctual and directional powers count as a miss for their challenges,
        // while trails are not judged.
        if (hashtable.contains(hits, S(key.c_str())).IsTrue()) {
            hashtable.remove(hits, S(key.c_str()));
        } else if (IsNumberEqual(type, korvaConstants::kPowerPonctual)) {
            user.sendEvent(FirstUser(), S("ChallengeAI"), S("onUpdateChallenge"), S("blindShooter"), N(1));
        } else if (IsNumberEqual(type, korvaConstants::kPowerDirectionnal)) {
            user.sendEvent(FirstUser(), S("ChallengeAI"), S("onUpdateChallenge"), S("iDidItOnPurpose"), N(1));
        }
        const AIVariable used = GetVariable(S("htPowerUsedDuringThisGame"));
        // Each power is recorded once by name. onEndGame uses the size of this table as the number
        // of different powers used.
        if (!hashtable.contains(used, name).IsTrue()) {
            hashtable.add(used, name, B(true));
        }
        logInfo(S("[Powers] PowerManagerAI.onEndPower  "), name);
        const AIVariable current = GetVariable(S("nCurrentArcaneNum"));
        if (IsNumberEqual(type, korvaConstants::kPowerTrail)) {
            // index / 3 is the slot of the trail. If the player has switched to another arcane
            // meanwhile, its trail state must not be changed by the end of this one.
            if (IsNumberEqual(current, N(static_cast<float>(index / kPowersPerArcane)))) {
                if (isTabletMode()) {
                    if (IsNumberEqual(table.getAt(GetVariable(S("tTrailPowerState")), current),
                                      korvaGame::kPowerTrailStateRunning)) {
                        peltoBusiness::stopLogEventForStat(S("LaunchTrailPower"), S("EndState"), S("Completed"));
                    }
                    changePowerState(korvaConstants::kPowerTrail, korvaGame::kPowerTrailStateDefault);
                } else {
                    changePowerState(korvaConstants::kPowerTrail, korvaGame::kPowerTrailStateCooldown);
                }
            }
        } else if (IsNumberEqual(type, korvaConstants::kPowerDirectionnal)) {
            // Allows the next ultimate to be launched. The return to Default also clears the
            // slot's timers and the player's feedback.
            SetVariable(S("nCurrentDirectionnalPowerId"), N(-1));
            changePowerState(korvaConstants::kPowerDirectionnal, korvaGame::kPowerDirStateDefault);
        }
        SetAt(GetVariable(S("tPowersIsLaunched")), index, B(false));
        const AIVariable reloads = GetVariable(S("tPowersCurrentTimeReload"));
        // The trail has ended, so its waiting value is exchanged for the real reload time, which
        // updatePowerMeters starts counting down. Powers of the other types already have a number
        // here and keep it.
        if (Same(At(reloads, index), GetVariable(S("nWaitForReloadingValue")))) {
            SetAt(reloads, index, At(GetVariable(S("tPowersReloadTime")), index));
        }
        // The power was cursed while it ran. onCursePower set the flag alone in that case, so the
        // duration begins to count now, for example 10 x 1.5 = 15 with a multiplier of 1.5.
        if (At(GetVariable(S("tPowersCursed")), index).IsTrue()) {
            const float duration = At(GetVariable(S("tPowersCurseDuration")), index).ToNumber();
            SetAt(GetVariable(S("tPowersCurseTime")), index,
                  N(duration * GetVariable(S("nCurseDurationMultiplier")).ToNumber()));
        }
        peltoEventManager::sendEventToEventManager(S("onEndPower"), playerId, name);
        // Only an ultimate closes the ultimate's timing.
        if (IsNumberEqual(type, korvaConstants::kPowerDirectionnal)) {
            peltoBusiness::stopLogEventForStat(S("LaunchUltimatePower"), S("EndState"), S("Completed"));
        }
    }
    // Placed outside the name check, so it also runs for a name that is not in the tables. The
    // launched flag was cleared above, which means that the last running power to end releases the
    // mini-game.
    if (GetVariable(S("bMiniGameWaitEndPower")).IsTrue() && noPowerLaunched()) {
        SetVariable(S("bMiniGameWaitEndPower"), B(false));
        const AIVariable sceneManager = scene.getTaggedObject(object.getScene(GetLinkedObject()), S("SceneManager"));
        object.sendEvent(sceneManager, S("CharacterFactoryAI"), S("onPowerReadyForMiniGame"), playerId);
    }
    return 0;
}

// [SECTION] Ultimate auto-aim

void PowerManagerAI::aimPass(bool bUnits, bool bFront, const AIVariable& hCamera, float fCameraX, float fCameraZ,
                             float fAspect, float* pBest, AIVariable* pChosen, AIResults<3>* pPoint) {
    const AIVariable sceneOfManager = object.getScene(GetLinkedObject());
    // Candidates: object handles with their global position.
    const auto consider = [&](const AIVariable& candidate, const AIResults<3>& p) {
        // Sign of the dot product of the camera's and the candidate's horizontal positions,
        // measured from the world origin. With the camera at z = 10, a candidate at z = 3 gives 30
        // and is in front; at z = -3 it gives -30 and is behind. A candidate at exactly 0 belongs
        // to neither side.
        const float dot = fCameraX * p[0].ToNumber() + fCameraZ * p[2].ToNumber();
        if (!(bFront ? dot > 0.0f : dot < 0.0f)) {
            return;
        }
        const AIResults<3> screen = camera.projectPoint(hCamera, p[0], p[1], p[2]);
        // The horizontal coordinate is scaled by the aspect ratio, so that both axes are measured
        // in the same unit on a wide screen. The score is the squared distance to the projected
        // origin; no root is needed just to compare.
        const float sx = screen[0].ToNumber() * fAspect;
        const float sy = screen[1].ToNumber();
        const float score = sx * sx + sy * sy;
        // A strict comparison keeps the earlier candidate when two are equally close.
        if (score < *pBest) {
            *pBest = score;
            *pChosen = candidate;
            *pPoint = p;
        }
    };
    if (bUnits) {
        const AIVariable factory = scene.getTaggedObject(sceneOfManager, S("SceneManager"));
        const AIVariable units = object.getAIVariable(factory, S("CharacterFactoryAI"), S("htActiveEnemies"));
        const AIVariable dying = object.getAIVariable(factory, S("CharacterFactoryAI"), S("htRIPList"));
        const AIVariable size = hashtable.getSize(units);
        const u32 count = IsNumber(size) && size.GetNumber() > 0.0f ? SaturateCast<u32>(size.GetNumber()) : 0u;
        for (u32 k = 0; k < count; ++k) {
            const AIVariable unit = hashtable.getAt(units, N(static_cast<float>(k)));
            if (unit.type != AIVariable::kTypeHandle) {
                continue;
            }
            const AIVariable number = object.getAIVariable(unit, S("CharacterAI"), S("nCharacterIndex"));
            const std::string key = IsNumber(number) ? NumberText(number.GetNumber()) : Text(number);
            // Units in the list of dying ones are no longer targets. That list is keyed by the
            // text of the unit's number, in the same "%g" form as elsewhere.
            if ((IsNumber(number) || IsText(number)) && hashtable.contains(dying, S(key.c_str())).IsTrue()) {
                continue;
            }
            consider(unit, object.getTranslation(unit, N(0)));
        }
        return;
    }
    const AIVariable tower = scene.getTaggedObject(sceneOfManager, S("TowerManager"));
    const AIVariable blocks = object.getAIVariable(tower, S("TowerAI"), S("tBlocks"));
    const u32 count = TableSize(blocks);
    for (u32 b = 0; b < count; ++b) {
        const AIVariable block = At(blocks, b);
        if (block.type != AIVariable::kTypeHandle) {
            continue;
        }
        const AIVariable state = object.getAIVariable(block, S("TowerBlockAI"), S("nCurrentState"));
        // A state of 0, or one that is not a number, leaves the block out. The state is then used
        // as an index for the object that currently represents the block.
        if (!IsNumber(state) || !(state.GetNumber() > 0.0f)) {
            continue;
        }
        const AIVariable states = object.getAIVariable(block, S("TowerBlockAI"), S("tBlockStates"));
        const AIVariable stateObject = table.getAt(states, state);
        if (stateObject.type != AIVariable::kTypeHandle) {
            continue;
        }
        // The engine answers FLT_MAX for a handle that is no object.
        const AIResults<3> centre = object.getBoundingSphereCenter(stateObject);
        // Catches a stale state object. Without this test its huge coordinates would take part in
        // the scoring.
        if (centre[0].ToNumber() != FLT_MAX) {
            consider(stateObject, centre);
        }
    }
}

AIResults<3> PowerManagerAI::computeUltiTarget(const AIVariable& nPowerIndex) {
    AIResults<3> point{{OVXX::kNil, OVXX::kNil, OVXX::kNil}};
    const AIVariable name = table.getAt(GetVariable(S("tPowersNameByID")), nPowerIndex);
    // This power gets no coordinates at all: the point stays nil in all three parts.
    if (IsText(name) && Text(name) == "Tsunami") {
        return point;
    }
    const AIVariable player = application.getUserAt(GetVariable(S("nPlayerId")));
    const AIVariable view = IsNil(player) ? OVXX::kNil : user.getActiveCamera(player);
    const float aspect = application.getCurrentUserViewportAspectRatio().ToNumber();
    float best = FLT_MAX;
    AIVariable chosen = OVXX::kNil;
    if (!IsNil(view)) {
        const AIResults<3> eye = object.getTranslation(view, N(0));
        const float x = eye[0].ToNumber();
        const float z = eye[2].ToNumber();
        // Units, then blocks, on the camera's side of the tower, then behind it.
        static constexpr bool kPasses[4][2] = {{true, true}, {false, true}, {true, false}, {false, false}};
        // The passes are a strict order of preference. A later pass runs only if the earlier ones
        // found nothing, so a unit in front wins over a block that lies nearer to the centre of
        // the screen.
        for (u32 pass = 0; pass < 4 && IsNil(chosen); ++pass) {
            aimPass(kPasses[pass][0], kPasses[pass][1], view, x, z, aspect, &best, &chosen, &point);
            // Aiming ahead is done just for units from the first pass. Blocks, and units behind
            // the tower, are aimed at where they are.
            if (pass == 0 && !IsNil(chosen)) {
                const AIVariable strike = hashtable.get(GetVariable(S("htUltiTimeToStrike")), name);
                if (IsNumber(strike) && strike.GetNumber() > 0.0f) {
                    const float factor = object.getAIVariable(chosen, S("CharacterAI"), S("nPathFactor")).ToNumber();
                    const float speed = object.getAIVariable(chosen, S("CharacterAI"), S("nSpeedPath")).ToNumber();
                    // Predicts the position on the path at impact. A unit at 0.4 with a speed of
                    // 0.05 per second, hit after 1 second, is expected at 0.45. The clamp keeps
                    // the value on the path when the unit would have reached its end.
                    const AIVariable u = math.clamp(N(factor + speed * strike.GetNumber()), N(0), N(1));
                    const AIVariable path = object.getAIVariable(chosen, S("CharacterAI"), S("hCurrentPath"));
                    const AIResults<7> at = shape.evaluateCurve(path, N(0), u);
                    point = AIResults<3>{{at[0], at[1], at[2]}};
                }
            }
        }
    }
    if (IsNil(chosen)) {
        // No view or no candidate: the world origin serves as target, so the power still receives
        // numbers.
        point = AIResults<3>{{N(0), N(0), N(0)}};
    }
    return point;
}

// [SECTION] Frame update

u32 PowerManagerAI::playingSlots() {
    const float slots = GetVariable(S("nNbPlayingArcanes")).ToNumber();
    // Values below 1 and NaN give 0, so the slot loops do not run at all. Loops using this also
    // compare with the table size, since fewer slots may have been loaded.
    return slots >= 1.0f
               ? (slots < static_cast<float>(kMaxPlayingArcanes) ? SaturateCast<u32>(slots) : kMaxPlayingArcanes)
               : 0u;
}

// A frame time that is negative, zero or not finite counts as 0. The timers then stand still for a
// frame instead of running backwards or becoming NaN.
float PowerManagerAI::frameTime() {
    const float dt = application.getLastFrameTime().ToNumber();
    return std::isfinite(dt) && dt > 0.0f ? dt : 0.0f;
}

// Runs the meters first, then the availability flags, which depend on the new mana, and last the
// slot timers. During the boat mini-game its own power is updated alone, so mana, reloads, curses
// and the timers of the ultimates stand still.
int PowerManagerAI::onEnterFrame(int, const AIVariable*) {
    if (!GetVariable(S("bRunning")).IsTrue()) {
        return 0;
    }
    if (peltoSave::getSessionBool(GetVariable(S("nRunningVarDirIndex")), S("bBoatMiniGame")).IsTrue()) {
        updateMiniGamePower();
        return 0;
    }
    updatePowerMeters();

    const float now = korvaGame::getElapsedInGameTime(B(false), B(false)).ToNumber();
    const float lastTick = GetVariable(S("nLastTickTime")).ToNumber();
    if (now - lastTick >= 20.0f) {
        // Moves on by exactly 20 instead of jumping to the present time, which keeps the ticks
        // evenly spaced. After a gap they are made up one per frame: at 65 with a last tick of 0,
        // three frames in a row set it to 20, 40 and 60.
        SetVariable(S("nLastTickTime"), N(lastTick + 20.0f));
        const AIVariable filled = GetVariable(S("htTimeFuryFilledByArcane"));
        const AIVariable size = hashtable.getSize(filled);
        const u32 count = IsNumber(size) && size.GetNumber() > 0.0f ? SaturateCast<u32>(size.GetNumber()) : 0u;
        // Reports how long each filled ultimate has been waiting. Entries are added when the fury
        // becomes full and removed when the ultimate is launched.
        for (u32 k = 0; k < count; ++k) {
            const float at = hashtable.getAt(filled, N(static_cast<float>(k))).ToNumber();
            user.sendEvent(FirstUser(), S("ChallengeAI"), S("onUpdateChallenge"), S("kindleShaker"), N(now - at));
        }
    }

    const bool ponctual = isPonctualUsable();
    const bool trail = isTrailUsable();
    SetVariable(S("bPonctualAvailable"), B(ponctual));
    SetVariable(S("bTrailAvailable"), B(trail));
    SetVariable(S("bCanIncreaseFury"), B(ponctual || trail));

    // The locking timers come last on purpose of the order: an ultimate that becomes Locked now
    // gets its cancel timer after those have been counted, so it loses no time in this frame.
    updateUltiQTETimers();
    updateUltiCancelTimers();
    updateUltiLockingTimers();
    return 0;
}

// Advances curse, mana, reload and the "not used" event of every power by one frame. The order
// within a power matters: the curse is handled first, so a power whose curse ends now regenerates
// in the same frame.
void PowerManagerAI::updatePowerMeters() {
    const float dt = frameTime();
    const AIVariable playerId = GetVariable(S("nPlayerId"));
    const AIVariable arcanes = GetVariable(S("tArcaneAvailable"));
    const AIVariable available = GetVariable(S("tPowersAvailable"));
    const AIVariable updated = GetVariable(S("tPowersManaHasUpdated"));
    const AIVariable curseTimes = GetVariable(S("tPowersCurseTime"));
    const AIVariable cursed = GetVariable(S("tPowersCursed"));
    const AIVariable reloads = GetVariable(S("tPowersCurrentTimeReload"));
    const AIVariable reloadTimes = GetVariable(S("tPowersReloadTime"));
    const AIVariable manaTable = GetVariable(S("tPowersCurrentMana"));
    const AIVariable regens = GetVariable(S("tPowersCurrentManaRegen"));
    const AIVariable levelMax = GetVariable(S("tPowersLevelMax"));
    const AIVariable above = GetVariable(S("tEventManaAbove"));
    const AIVariable notUsed = GetVariable(S("tEventPowerNotUseForATime"));
    const AIVariable lastUse = GetVariable(S("tPowersLastTimeUse"));
    const AIVariable names = GetVariable(S("tPowersNameByID"));
    const AIVariable waiting = GetVariable(S("nWaitForReloadingValue"));
    const bool regenerate = GetVariable(S("bRegenManaAvailable")).IsTrue();
    const float levels = static_cast<float>(levelsPerPower());
    const float manaMax = GetVariable(S("nManaMax")).ToNumber();
    const AIVariable hud = FirstUser();
    const u32 count = TableSize(GetVariable(S("tPowers")));
    for (u32 i = 0; i < count; ++i) {
        const AIVariable slotAvailable = At(arcanes, i / kPowersPerArcane);
        if (slotAvailable.type == AIVariable::kTypeBoolean && !slotAvailable.GetBoolean()) {
            // An arcane that is off is skipped as a whole. For slot 1, i is 3 and jumps to 5, and
            // the loop's increment continues with 6. The meters of its powers stay frozen until it
            // is enabled again.
            const u32 last = (i / kPowersPerArcane) * kPowersPerArcane + 2;
            if (last < count) {
                SetAt(updated, last, B(false));
            }
            i = last;
            continue;
        }
        if (!At(available, i).IsTrue()) {
            SetAt(updated, i, B(false));
            continue;
        }
        const AIVariable index = N(static_cast<float>(i));
        const AIVariable curse = At(curseTimes, i);
        if (IsNumber(curse) && curse.GetNumber() > 0.0f) {
            const float left = curse.GetNumber() - dt;
            SetAt(curseTimes, i, N(left));
            if (left < 0.0f) {
                peltoEventManager::sendEventToEventManager(S("onPowerUnblocked"), playerId);
                user.sendEvent(hud, S("HUDInGame"), S("onEndCursePower"), index, playerId);
                SetAt(cursed, i, B(false));
            }
        }
        bool changed = false;
        const AIVariable reload = At(reloads, i);
        // Neither mana nor reload moves while the power is cursed, and none of it while a trail is
        // still running with its waiting value.
        if (!At(cursed, i).IsTrue() && !Same(reload, waiting)) {
            if (regenerate) {
                const AIVariable old = At(manaTable, i);
                // Mana is capped by the level the player has reached. With nManaMax 100, 3 levels
                // and a level maximum of 2, the cap is about 66.7. Mana above the cap is cut back
                // to it here.
                const float cap = manaMax / levels * At(levelMax, i).ToNumber();
                float mana = old.ToNumber() + At(regens, i).ToNumber() * dt;
                mana = mana > cap ? cap : mana;
                // Unchanged mana, as with a full meter, is not written and leaves the changed flag
                // false. A result that is not finite is dropped, so the last good value stays.
                if (std::isfinite(mana) && !(IsNumber(old) && old.GetNumber() == mana)) {
                    SetAt(manaTable, i, N(mana));
                    changed = true;
                    const AIVariable threshold = At(above, i);
                    if (IsNumber(threshold) && threshold.GetNumber() != -1.0f && threshold.GetNumber() <= mana) {
                        peltoEventManager::sendEventToEventManager(S("onManaAbove"), playerId, At(names, i));
                        // Disarmed after one report; the listener has to ask again with
                        // onAskManaAbove to get another.
                        SetAt(above, i, N(-1));
                    }
                }
            }
            if (IsNumber(reload) && reload.GetNumber() > 0.0f) {
                float left = reload.GetNumber() - dt;
                // Stops at 0, the value that checkPowerLaunch accepts as reloaded. With a reload
                // time of 4 and 1 left, the progress sent is 0.75; a reload time of 0 counts as
                // complete and avoids the division.
                left = left < 0.0f ? 0.0f : left;
                const float full = At(reloadTimes, i).ToNumber();
                float progress = full > 0.0f ? (full - left) / full : 1.0f;
                progress = progress > 1.0f ? 1.0f : progress;
                SetAt(reloads, i, N(left));
                user.sendEvent(hud, S("HUDInGame"), S("onUpdateHighlightReloadTime"), playerId, index, N(0),
                               N(progress));
            }
        }
        const AIVariable delay = At(notUsed, i);
        if (IsNumber(delay) && delay.GetNumber() != -1.0f) {
            const float now = korvaGame::getElapsedInGameTime(B(false), B(false)).ToNumber();
            // Measured from the last launch, or from loading if the power has not been used. It
            // goes on during a curse or a reload, as it stands outside the block above.
            if (now - At(lastUse, i).ToNumber() >= delay.GetNumber()) {
                peltoEventManager::sendEventToEventManager(S("onPowerNotUseForATime"), playerId, At(names, i));
                SetAt(notUsed, i, N(-1));
            }
        }
        // Overwrites the flag in each frame, so a true set by a handler lasts until this update
        // comes by. It reflects mana; reload progress does not set it.
        SetAt(updated, i, B(changed));
    }
}

bool PowerManagerAI::isTypeUsable(u32 nType) {
    const AIVariable arcanes = GetVariable(S("tArcaneAvailable"));
    const AIVariable powers = GetVariable(S("tPowers"));
    const u32 levels = levelsPerPower();
    // Looks at the first two slots, whatever nNbPlayingArcanes says. The cost compared is the one
    // of the lowest level, at p x levels. A reload in progress is not taken into account.
    for (u32 s = 0; s < 2; ++s) {
        const u32 p = s * kPowersPerArcane + nType;
        const AIVariable cost = At(GetVariable(S("tPowersManaCost")), p * levels);
        const AIVariable mana = At(GetVariable(S("tPowersCurrentMana")), p);
        if (At(arcanes, s).IsTrue() && At(GetVariable(S("tPowersAvailable")), p).IsTrue() &&
            !At(GetVariable(S("tPowersCursed")), p).IsTrue() && !IsNil(At(powers, p)) && IsNumber(cost) &&
            IsNumber(mana) && cost.GetNumber() < mana.GetNumber()) {
            return true;
        }
    }
    return false;
}

bool PowerManagerAI::isPonctualUsable() {
    return isTypeUsable(0);
}

bool PowerManagerAI::isTrailUsable() {
    return isTypeUsable(1);
}

// Counts the slot timers of the table down by the frame time; a timer
// that runs out below 0 is handed to expired instead.
void PowerManagerAI::countDownSlotTimers(const char* variable, const std::function<void(u32 slot)>& expired) {
    const float dt = frameTime();
    const AIVariable times = GetVariable(S(variable));
    const u32 slots = playingSlots();
    for (u32 s = 0; s < slots && s < TableSize(times); ++s) {
        const AIVariable t = At(times, s);
        if (IsNumber(t) && t.GetNumber() > 0.0f) {
            const float left = t.GetNumber() - dt;
            if (left < 0.0f) {
                // The table entry still holds its old positive value at this point. The callback
                // has to clear it, or it would be called again in every following frame.
                expired(s);
            } else {
                SetAt(times, s, N(left));
            }
        }
    }
}

void PowerManagerAI::updateUltiQTETimers() {
    // Time is up: the QTE ends with the ratio reached so far. endUltiQTE clears the timer.
    countDownSlotTimers("tArcaneUltiQTECurrentTime", [this](u32 s) { endUltiQTE(N(static_cast<float>(s))); });
}

void PowerManagerAI::updateUltiCancelTimers() {
    countDownSlotTimers("tArcaneUltiCancelCurrentTime", [this](u32 s) {
        // The ultimate was locked but not launched in time. It goes back to Default for the slot
        // whose timer ran out, and no mana has been lost, since payment happens at launch.
        changePowerState(korvaConstants::kPowerDirectionnal, korvaGame::kPowerDirStateDefault,
                         N(static_cast<float>(s)));
        user.sendEvent(FirstUser(), S("HUDTipsTutoManager"), S("onChangeGameState"), N(0));
        SetVariable(S("bHasFailedLastUlti"), B(true));
        SetAt(GetVariable(S("tArcaneUltiCancelCurrentTime")), s, N(0));
        peltoBusiness::stopLogEventForStat(S("LaunchUltimatePower"), S("EndState"), S("Completed"));
    });
}

void PowerManagerAI::updateUltiLockingTimers() {
    const float dt = frameTime();
    const AIVariable times = GetVariable(S("tArcaneUltiLockingCurrentTime"));
    const AIVariable states = GetVariable(S("tUltiPowerStates"));
    const u32 slots = playingSlots();
    for (u32 s = 0; s < slots && s < TableSize(times); ++s) {
        // The state decides here, not the timer as in the other two updates. A lock time of 0
        // therefore still leads to Locked, in the next update, instead of staying in Locking.
        if (!IsNumberEqual(At(states, s), korvaGame::kPowerDirStateLocking)) {
            continue;
        }
        const float left = At(times, s).ToNumber() - dt;
        if (left <= 0.0f) {
            // Locked starts the slot's cancel timer, a separate table; the locking timer is
            // cleared afterwards.
            changePowerState(korvaConstants::kPowerDirectionnal, korvaGame::kPowerDirStateLocked,
                             N(static_cast<float>(s)));
            SetAt(times, s, N(0));
        } else {
            SetAt(times, s, N(left));
        }
    }
}

// [SECTION] Mini-game power

void PowerManagerAI::updateMiniGamePower() {
    const float dt = frameTime();
    float reload = GetVariable(S("nMiniGameCurrentTimeReload")).ToNumber();
    if (reload > 0.0f) {
        reload -= dt;
        reload = reload < 0.0f ? 0.0f : reload;
        SetVariable(S("nMiniGameCurrentTimeReload"), N(reload));
    }
    // A reload time of 0 (no reload) leaves no share to run.
    const float full = GetVariable(S("nMiniGameReloadTime")).ToNumber();
    const float share = full > 0.0f ? reload / full : 0.0f;
    // Share of the reload still to go: 1 right after a shot, 0 when ready. With 2 seconds left of
    // 5 it is 0.4. It is sent in each frame of the mini-game.
    user.sendEvent(FirstUser(), S("HUDMinigameBoatAI"), S("onUpdatePowerReload"), N(share));
    const AIVariable notUsed = GetVariable(S("nEventMiniGameNotUsedTime"));
    if (IsNumber(notUsed) && notUsed.GetNumber() != -1.0f) {
        // Counts down from the asked time, unlike the events of the regular powers, which compare
        // against the time of last use. onLaunchMiniGamePower sets it back to the full time.
        const float left = notUsed.GetNumber() - dt;
        if (left < 0.0f) {
            peltoEventManager::sendEventToEventManager(S("onMiniGamePowerNotUseForATime"), GetVariable(S("nPlayerId")));
            SetVariable(S("nEventMiniGameNotUsedTime"), N(-1));
        } else {
            SetVariable(S("nEventMiniGameNotUsedTime"), N(left));
        }
    }
}

// Prepares the change to the mini-game. If no power is running, the ultimates are cleaned up and
// the factory is told at once. Otherwise a flag is left, and onEndPower gives the signal after the
// last power has ended.
int PowerManagerAI::onAskMiniGameStart(int, const AIVariable*) {
    const AIVariable playerId = GetVariable(S("nPlayerId"));
    if (noPowerLaunched()) {
        SetVariable(S("bMiniGameWaitEndPower"), B(false));
        const AIVariable player = application.getUserAt(playerId);
        user.sendEvent(player, S("PlayerAI"), S("onSetUltiFeedback"));
        user.sendEvent(player, S("PlayerAI"), S("onLockFinder"), B(false));
        user.sendEvent(player, S("InGameCursorAI"), S("onStopTrail"));
        SendEvent(S("onCancelUlti"));
        const AIVariable times = GetVariable(S("tArcaneUltiQTECurrentTime"));
        const u32 slots = playingSlots();
        for (u32 s = 0; s < slots && s < TableSize(times); ++s) {
            const AIVariable t = At(times, s);
            if (IsNumber(t) && t.GetNumber() > 0.0f) {
                // A QTE whose power no longer runs is closed properly, so its counter and timer do
                // not carry over to the time after the mini-game.
                endUltiQTE(N(static_cast<float>(s)));
            }
        }
        const AIVariable sceneManager = scene.getTaggedObject(object.getScene(GetLinkedObject()), S("SceneManager"));
        object.sendEvent(sceneManager, S("CharacterFactoryAI"), S("onPowerReadyForMiniGame"), playerId);
    } else {
        SetVariable(S("bMiniGameWaitEndPower"), B(true));
    }
    // Set in both cases. New launches are refused from here on, so the number of running powers
    // can only go down and the wait comes to an end. onStopMiniGame or a reset allows launches
    // again.
    SetVariable(S("bPowerLaunchEnable"), B(false));
    return 0;
}

int PowerManagerAI::onStartMiniGame(int, const AIVariable*) {
    SetVariable(S("bRegenManaAvailable"), B(false));
    // The cursor shows Fire during the mini-game. nCurrentArcaneNum is not changed, which lets
    // onStopMiniGame restore the player's own arcane from it.
    setCursorArcane(korvaConstants::kArcaneFire);
    return 0;
}

int PowerManagerAI::onStopMiniGame(int, const AIVariable*) {
    SetVariable(S("bRegenManaAvailable"), B(true));
    SetVariable(S("bPowerLaunchEnable"), B(true));
    setCursorArcane(getArcaneNumByName(getArcaneName(GetVariable(S("nCurrentArcaneNum")))));
    return 0;
}

int PowerManagerAI::onLaunchMiniGamePower(int argumentCount, const AIVariable* arguments) {
    const AIVariable power = GetVariable(S("hMiniGamePower"));
    const AIVariable reload = GetVariable(S("nMiniGameCurrentTimeReload"));
    // The reload must be a number of 0 or less. resetPowers sets it to 0, so the first shot is
    // possible straight away.
    if (IsNil(power) || !GetVariable(S("bMiniGamePowerAvailable")).IsTrue() ||
        !(IsNumber(reload) && reload.GetNumber() <= 0.0f)) {
        logInfo(S("[POWERS] PowerManager: MiniGamePower nil or not reloaded: "), power, S("/"), reload);
        return 0;
    }
    object.sendEvent(power, object.getAIModelNameAt(power, N(0)), S("onLaunchMiniGamePower"),
                     Arg(argumentCount, arguments, 0));
    SetVariable(S("nMiniGameCurrentTimeReload"), GetVariable(S("nMiniGameReloadTime")));
    SetVariable(S("nMiniGamePowerCount"), N(GetVariable(S("nMiniGamePowerCount")).ToNumber() + 1.0f));
    // Restarts the "not used" countdown at its full length. At -1 it is either not asked for or
    // already reported, and then it stays off.
    if (!IsNumberEqual(GetVariable(S("nEventMiniGameNotUsedTime")), N(-1))) {
        SetVariable(S("nEventMiniGameNotUsedTime"), GetVariable(S("nEventMiniGameNotUsedMaxTime")));
    }
    SetVariable(S("nLastUseMiniGamePower"), korvaGame::getElapsedMiniGameTime());
    return 0;
}

int PowerManagerAI::onResetMiniGameTime(int, const AIVariable*) {
    SetVariable(S("nLastUseMiniGamePower"), korvaGame::getElapsedMiniGameTime());
    return 0;
}

// [SECTION] Arcanes

bool PowerManagerAI::powerIndexByName(const AIVariable& sName, u32* pIndex) {
    // Converts a power name from an event into an index and checks that index against the table
    // size. On false the output is unchanged. Placeholders have no name and are therefore not
    // found.
    const AIVariable ids = GetVariable(S("htPowerIDByName"));
    if (!IsText(sName) || !hashtable.contains(ids, sName).IsTrue()) {
        return false;
    }
    return IndexIn(hashtable.get(ids, sName), TableSize(GetVariable(S("tPowers"))), pIndex);
}

// The counterpart for arcanes: name to slot, not to the arcane constant that getArcaneNumByName
// returns.
bool PowerManagerAI::arcaneSlotByName(const AIVariable& sName, u32* pSlot) {
    const AIVariable slots = GetVariable(S("htArcaneNumByName"));
    if (!IsText(sName) || !hashtable.contains(slots, sName).IsTrue()) {
        return false;
    }
    return IndexIn(hashtable.get(slots, sName), TableSize(GetVariable(S("tArcaneAvailable"))), pSlot);
}

bool PowerManagerAI::computeCanChangeArcane() {
    const AIVariable available = GetVariable(S("tArcaneAvailable"));
    return !At(available, 0).IsTrue() && !At(available, 1).IsTrue();
}

// Makes another slot the current one. It does not look at the slot's availability itself;
// onChangeArcane and onChangeArcaneByNumber test that before they call. A request for the slot
// that is already current does nothing.
void PowerManagerAI::setCurrentArcane(const AIVariable& nArcaneSlot) {
    const AIVariable current = GetVariable(S("nCurrentArcaneNum"));
    if (!IsNumber(nArcaneSlot)) {
        return;
    }
    const float n = nArcaneSlot.GetNumber();
    // Slots 0 to 2 only, whatever nNbPlayingArcanes says.
    if (IsNumberEqual(nArcaneSlot, current) || !(n >= 0.0f) || n > 2.0f || std::floor(n) != n) {
        return;
    }
    SetVariable(S("nLastChangeArcane"), korvaGame::getElapsedInGameTime(B(false), B(false)));
    const AIVariable triggered = GetVariable(S("nArcaneNumTrailTriggered"));
    // A prepared or running trail belongs to the slot it was triggered in, so it is stopped when
    // the player moves to a different one.
    if (IsNumber(triggered) && triggered.GetNumber() >= 0.0f && triggered.GetNumber() != n) {
        stopTrailPower();
    }
    // Checked while the old slot is still current.
    const AIVariable trail = N(n * static_cast<float>(kPowersPerArcane) + 1.0f);
    // The trail of the new slot is tested: for slot 1 that is power 4. Only "still reloading"
    // leads to Cooldown; other refusals, such as too little mana, still give Default.
    if (IsNumberEqual(checkPowerLaunch(trail, nArcaneSlot), N(-5))) {
        changePowerState(korvaConstants::kPowerTrail, korvaGame::kPowerTrailStateCooldown);
    } else {
        changePowerState(korvaConstants::kPowerTrail, korvaGame::kPowerTrailStateDefault);
    }
    SetVariable(S("nCurrentArcaneNum"), N(n));
    const AIVariable playerId = GetVariable(S("nPlayerId"));
    const AIVariable name = getArcaneName(N(n));
    // Sent after nCurrentArcaneNum has its new value, so receivers that ask the manager back see
    // the new slot.
    user.sendEvent(FirstUser(), S("HUDInGame"), S("onChangePower"), playerId, N(n), name);
    peltoEventManager::sendEventToEventManager(S("onChangeArcane"), playerId, name);
    setCursorArcane(getArcaneNumByName(name));
}

int PowerManagerAI::onChangeArcane(int argumentCount, const AIVariable* arguments) {
    if (BoatMiniGame()) {
        return 0;
    }
    const bool next = Arg(argumentCount, arguments, 0).IsTrue();
    const AIVariable available = GetVariable(S("tArcaneAvailable"));
    const float current = GetVariable(S("nCurrentArcaneNum")).ToNumber();
    const float slots = GetVariable(S("nNbPlayingArcanes")).ToNumber();
    float n = next ? current + 1.0f : current - 1.0f;
    bool found = false;
    // At most nNbPlayingArcanes steps: a zero, negative or fractional
    // count never meets the wrap.
    for (float step = 0.0f; !found && n != current && step < slots; step += 1.0f) {
        if (next && n == slots) {
            n = 0.0f;
        } else if (!next && n == -1.0f) {
            n = slots - 1.0f;
        }
        if (table.getAt(available, N(n)).IsTrue()) {
            found = true;
        } else {
            n = next ? n + 1.0f : n - 1.0f;
        }
    }
    if (found) {
        // Played for this way of switching; changing by name or by number makes no sound here.
        playPowerSound(N(0));
        setCurrentArcane(N(n));
    }
    return 0;
}

int PowerManagerAI::onChangeArcaneByName(int argumentCount, const AIVariable* arguments) {
    const AIVariable name = Arg(argumentCount, arguments, 0);
    const AIVariable slots = GetVariable(S("htArcaneNumByName"));
    if (IsText(name) && hashtable.contains(slots, name).IsTrue()) {
        setCurrentArcane(hashtable.get(slots, name));
    } else {
        logInfo(S("[POWERS] PowerManagerAI: Arcane "), name, S(" was not selected."));
    }
    return 0;
}

int PowerManagerAI::onChangeArcaneByNumber(int argumentCount, const AIVariable* arguments) {
    const AIVariable slotValue = Arg(argumentCount, arguments, 0);
    u32 slot = 0;
    // Numbers outside the loaded slots, and fractions, are ignored, as are all requests during the
    // boat mini-game.
    if (BoatMiniGame() || !IndexIn(slotValue, TableSize(GetVariable(S("tArcaneAvailable"))), &slot)) {
        return 0;
    }
    if (At(GetVariable(S("tArcaneAvailable")), slot).IsTrue()) {
        setCurrentArcane(N(static_cast<float>(slot)));
    }
    return 0;
}

int PowerManagerAI::onEnableArcane(int argumentCount, const AIVariable* arguments) {
    const AIVariable name = Arg(argumentCount, arguments, 0);
    const AIVariable enable = Arg(argumentCount, arguments, 1);
    u32 slot = 0;
    // A missing second argument is ignored instead of being taken as "disable".
    if (IsNil(enable) || !arcaneSlotByName(name, &slot)) {
        return 0;
    }
    logInfo(S("[POWERS] Arcane "), name, S(enable.IsTrue() ? " is now available" : " is not available anymore"));
    SetAt(GetVariable(S("tArcaneAvailable")), slot, enable);
    // Recomputed after the write above, since it reads the availability table.
    SetVariable(S("bCanChangeArcane"), B(computeCanChangeArcane()));
    const AIVariable slotValue = N(static_cast<float>(slot));
    user.sendEvent(FirstUser(), S("HUDInGame"), S("onEnableArcane"), GetVariable(S("nPlayerId")), slotValue, enable);
    const AIVariable updated = GetVariable(S("tPowersManaHasUpdated"));
    for (u32 type = 0; type < kPowersPerArcane; ++type) {
        SetAt(updated, slot * kPowersPerArcane + type, B(false));
    }
    return 0;
}

// [SECTION] Mana, fury, curses and tuning

void PowerManagerAI::playFuryFullSound(const AIVariable& nPowerIndex) {
    // Type 2, the ultimate, has a sound of its own; other indices use sound 1.
    playPowerSound(N(std::fmod(nPowerIndex.ToNumber(), 3.0f) == 2.0f ? 5 : 1));
}

void PowerManagerAI::setPowerLevelMax(const AIVariable& nPowerIndex, const AIVariable& nLevel) {
    u32 index = 0;
    if (!IndexIn(nPowerIndex, TableSize(GetVariable(S("tPowers"))), &index) ||
        !FiniteArgument(nLevel, "setPowerLevelMax")) {
        return;
    }
    const float levels = static_cast<float>(levelsPerPower());
    float level = nLevel.GetNumber();
    // Held between 1 and the number of levels, so the cap below cannot fall to 0 or exceed
    // nManaMax.
    level = level < 1.0f ? 1.0f : (level > levels ? levels : level);
    if (index % kPowersPerArcane == kPowersPerArcane - 1) {
        // One level only: the ultimate starts at full power.
        const float ratio = levels > 1.0f ? (level - 1.0f) / (levels - 1.0f) : 1.0f;
        SetAt(GetVariable(S("tArcaneUltiStartQTEValue")), index / kPowersPerArcane, N(ratio));
        return;
    }
    SetAt(GetVariable(S("tPowersLevelMax")), index, N(level));
    const float cap = GetVariable(S("nManaMax")).ToNumber() / levels * level;
    const AIVariable manaTable = GetVariable(S("tPowersCurrentMana"));
    const AIVariable mana = At(manaTable, index);
    // A lowered maximum cuts existing mana at once. With 100 mana, 3 levels and a new maximum of
    // 2, about 66.7 remain.
    if (IsNumber(mana) && mana.GetNumber() > cap) {
        SetAt(manaTable, index, N(cap));
        SetAt(GetVariable(S("tPowersManaHasUpdated")), index, B(true));
    }
}

// Adds fury to the ultimate of one slot. Fury is stored as the mana of that power, so it is the
// same value that checkPowerLaunch compares with the cost. A cursed or disabled ultimate gains
// nothing.
int PowerManagerAI::onIncreaseFury(int argumentCount, const AIVariable* arguments) {
    const AIVariable furyValue = Arg(argumentCount, arguments, 0);
    u32 slot = 0;
    if (!FiniteArgument(furyValue, "onIncreaseFury") ||
        !IndexIn(Arg(argumentCount, arguments, 1), TableSize(GetVariable(S("tPowers"))) / kPowersPerArcane, &slot)) {
        return 0;
    }
    const float fury = furyValue.GetNumber() * GetVariable(S("nFuryBonusMultiplier")).ToNumber();
    const u32 index = slot * kPowersPerArcane + 2;
    const AIVariable name = At(GetVariable(S("tPowersNameByID")), index);
    if (At(GetVariable(S("tPowersCursed")), index).IsTrue()) {
        logInfo(S("[POWER] PowerManagerAI: Power "), name, S(" is cursed, fury blocked."));
        return 0;
    }
    const AIVariable available = At(GetVariable(S("tPowersAvailable")), index);
    if (available.type == AIVariable::kTypeBoolean && !available.GetBoolean()) {
        return 0;
    }
    logInfo(S("[POWER] PowerManagerAI: Increase fury for power "), name, S(": "), N(fury));
    const AIVariable manaTable = GetVariable(S("tPowersCurrentMana"));
    const float manaMax = GetVariable(S("nManaMax")).ToNumber();
    const float current = At(manaTable, index).ToNumber();
    // Already full: neither the time of the last gain nor the fill events are touched, which keeps
    // the recorded waiting time intact.
    if (current == manaMax) {
        return 0;
    }
    float mana = current + fury;
    const AIVariable now = korvaGame::getElapsedInGameTime(B(false), B(false));
    SetVariable(S("nLastTimeFuryGain"), now);
    const AIVariable playerId = GetVariable(S("nPlayerId"));
    const AIVariable slotValue = N(static_cast<float>(slot));
    // Full is reported when the meter gets there: 95 plus 10 is cut to 100 and sends onFuryFull
    // and onUltiReady. The second comparison keeps a gain of 0 from reporting a fill.
    if (mana >= manaMax && mana != current) {
        mana = manaMax;
        peltoEventManager::sendEventToEventManager(S("onFuryFull"), playerId, getArcaneName(slotValue));
        // A refill records the new time.
        PutKey(GetVariable(S("htTimeFuryFilledByArcane")), NumberText(static_cast<float>(slot)),
               korvaGame::getElapsedInGameTime(B(false), B(false)));
        user.sendEvent(FirstUser(), S("HUDInGame"), S("onUltiReady"), playerId, slotValue);
        // Marks the ultimate as ready since now; the launch sets this back to -1.
        SetVariable(S("nLastUseUlti"), now);
        playFuryFullSound(N(static_cast<float>(index)));
    }
    SetAt(manaTable, index, N(mana));
    SetAt(GetVariable(S("tPowersManaHasUpdated")), index, B(true));
    peltoEventManager::sendEventToEventManager(S("onFuryIncrease"), playerId, getArcaneName(slotValue));
    return 0;
}

int PowerManagerAI::onSetArcaneFury(int argumentCount, const AIVariable* arguments) {
    u32 slot = 0;
    const AIVariable fury = Arg(argumentCount, arguments, 1);
    if (!arcaneSlotByName(Arg(argumentCount, arguments, 0), &slot) || !FiniteArgument(fury, "onSetArcaneFury")) {
        return 0;
    }
    const u32 index = slot * kPowersPerArcane + 2;
    // Written directly: no multiplier, no curse check and no fill events, unlike onIncreaseFury. A
    // value above nManaMax is cut down by the next regeneration step in updatePowerMeters.
    SetAt(GetVariable(S("tPowersCurrentMana")), index, fury);
    SetAt(GetVariable(S("tPowersManaHasUpdated")), index, B(true));
    return 0;
}

int PowerManagerAI::onSetFuryBonusMultiplier(int argumentCount, const AIVariable* arguments) {
    const AIVariable factor = Arg(argumentCount, arguments, 0);
    if (FiniteArgument(factor, "onSetFuryBonusMultiplier")) {
        SetVariable(S("nFuryBonusMultiplier"), factor);
    }
    return 0;
}

int PowerManagerAI::onPowerHasHitACharacter(int argumentCount, const AIVariable* arguments) {
    // Translates the number a power reports into its name in the settings. The names must match
    // those that onEndPower receives, because both sides build the counter key from them. Blizzard
    // is listed under two numbers, which share one name.
    static constexpr std::pair<int, const char*> kNames[] = {
        {6, "Fireball"},      {8, "Firewall"}, {3, "MeteorShower"}, {12, "Rain"}, {9, "Blizzard"},
        {13, "Blizzard"},     {5, "Tsunami"},  {1, "Crush"},        {10, "Rift"}, {4, "IronBall"},
        {2, "LightningBolt"}, {11, "Tornado"}, {7, "Tempest"}};
    const AIVariable id = Arg(argumentCount, arguments, 0);
    std::string key;
    for (const auto& entry : kNames) {
        if (IsNumberEqual(id, N(static_cast<float>(entry.first)))) {
            key = entry.second;
            break;
        }
    }
    if (key.empty()) {
        OVXX::log.warning(S("[Powers] unknown power!"));
        key = "unknown";
    }
    key += KeyText(Arg(argumentCount, arguments, 1));
    const AIVariable counts = GetVariable(S("htPowerCountByPowerId"));
    const AIVariable keyValue = S(key.c_str());
    if (hashtable.contains(counts, keyValue).IsTrue()) {
        // Counts the hits of one launch. onEndPower only checks that the key exists and then
        // removes it.
        hashtable.set(counts, keyValue, N(hashtable.get(counts, keyValue).ToNumber() + 1.0f));
    } else {
        hashtable.add(counts, keyValue, N(1));
    }
    return 0;
}

// Marks the power as cursed right away, which blocks launches, regeneration and fury. How the
// duration is counted depends on whether the power is running.
int PowerManagerAI::onCursePower(int argumentCount, const AIVariable* arguments) {
    const AIVariable name = Arg(argumentCount, arguments, 0);
    u32 index = 0;
    if (!powerIndexByName(name, &index)) {
        return 0;
    }
    SetAt(GetVariable(S("tPowersCursed")), index, B(true));
    const AIVariable launched = At(GetVariable(S("tPowersIsLaunched")), index);
    // A power at rest starts its curse time now. For a running one just the flag is set, and
    // onEndPower starts the time, so the curse is not used up while the power is still in action.
    if (launched.type == AIVariable::kTypeBoolean && !launched.GetBoolean()) {
        const float duration = At(GetVariable(S("tPowersCurseDuration")), index).ToNumber();
        SetAt(GetVariable(S("tPowersCurseTime")), index,
              N(duration * GetVariable(S("nCurseDurationMultiplier")).ToNumber()));
    }
    logInfo(S("[POWERS] Power "), name, S(" is now cursed."));
    const AIVariable playerId = GetVariable(S("nPlayerId"));
    const AIVariable indexValue = N(static_cast<float>(index));
    peltoEventManager::sendEventToEventManager(S("onPowerCursed"), playerId);
    user.sendEvent(FirstUser(), S("HUDInGame"), S("onCursePower"), indexValue, playerId);
    // The table holds levels from 0, the log from 1. For a power that has not been launched it
    // reports level 1.
    const float level = At(GetVariable(S("tPowerLevelOnLaunch")), index).ToNumber();
    peltoBusiness::logEventForStat(S("CursedPower"), B(false), S("MissionName"), GetVariable(S("sCurrentMission")),
                                   S("PowerName"), name, S("Level"), N(level + 1.0f));
    return 0;
}

int PowerManagerAI::onSetCurseDurationMultiplier(int argumentCount, const AIVariable* arguments) {
    const AIVariable factor = Arg(argumentCount, arguments, 0);
    if (FiniteArgument(factor, "onSetCurseDurationMultiplier")) {
        SetVariable(S("nCurseDurationMultiplier"), factor);
    }
    return 0;
}

int PowerManagerAI::onEnablePower(int argumentCount, const AIVariable* arguments) {
    const AIVariable name = Arg(argumentCount, arguments, 0);
    const AIVariable enable = Arg(argumentCount, arguments, 1);
    u32 index = 0;
    if (!powerIndexByName(name, &index)) {
        return 0;
    }
    logInfo(S("[POWERS] Power "), name, S(enable.IsTrue() ? " is now available" : " is not available anymore"));
    // The value is stored as given. checkPowerLaunch asks for true, so nil disables the power just
    // as false does.
    SetAt(GetVariable(S("tPowersAvailable")), index, enable);
    user.sendEvent(FirstUser(), S("HUDInGame"), S("onEnablePower"), GetVariable(S("nPlayerId")),
                   N(static_cast<float>(index)), enable);
    return 0;
}

int PowerManagerAI::onEnablePowerLaunch(int argumentCount, const AIVariable* arguments) {
    // IsTrue turns a missing or non-boolean argument into false, so calling without an argument
    // switches launches off.
    SetVariable(S("bPowerLaunchEnable"), B(Arg(argumentCount, arguments, 0).IsTrue()));
    return 0;
}

int PowerManagerAI::onEnablePowersLaunch(int argumentCount, const AIVariable* arguments) {
    return onEnablePowerLaunch(argumentCount, arguments);
}

int PowerManagerAI::onEnableMiniGamePower(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("bMiniGamePowerAvailable"), B(Arg(argumentCount, arguments, 0).IsTrue()));
    return 0;
}

int PowerManagerAI::onEnableReloadMana(int argumentCount, const AIVariable* arguments) {
    const bool enable = Arg(argumentCount, arguments, 0).IsTrue();
    logInfo(S(enable ? "[POWERS] Mana regen available" : "[POWERS] Mana regen unavailable"));
    SetVariable(S("bRegenManaAvailable"), B(enable));
    return 0;
}

int PowerManagerAI::onSetPowerLevelMax(int argumentCount, const AIVariable* arguments) {
    u32 index = 0;
    if (powerIndexByName(Arg(argumentCount, arguments, 0), &index)) {
        setPowerLevelMax(N(static_cast<float>(index)), Arg(argumentCount, arguments, 1));
    }
    return 0;
}

// Sets the level maximum of all loaded powers from the save. The stored key is prefix, power name
// and suffix joined together; with the prefix "A_" and the suffix "_B", Rain is read from
// "A_Rain_B".
int PowerManagerAI::onSetPowersLevelMaxFromSave(int argumentCount, const AIVariable* arguments) {
    const AIVariable dictionary = Arg(argumentCount, arguments, 0);
    const std::string prefix = KeyText(Arg(argumentCount, arguments, 1));
    const std::string suffix = KeyText(Arg(argumentCount, arguments, 2));
    const bool demo =
        peltoSave::getSessionBool(peltoSave::getSessionDictionary(S("RunningVariables")), S("bDemoMode")).IsTrue();
    const AIVariable names = GetVariable(S("tPowersNameByID"));
    const u32 count = TableSize(names);
    for (u32 i = 0; i < count; ++i) {
        const AIVariable name = At(names, i);
        // Placeholder entries carry no name and no saved level.
        if (!IsText(name)) {
            continue;
        }
        const std::string key = prefix + Text(name) + suffix;
        AIVariable value = peltoSave::getStoredNumber(dictionary, S(key.c_str()));
        OVXX::log.message(name, S(") "), S(key.c_str()), S(": level "), value);
        if (!IsNumber(value)) {
            continue;
        }
        // In demo mode the saved number is replaced by the maximum already in the table, which
        // keeps regular powers where they are. For an ultimate the table holds the highest level,
        // so its starting ratio becomes 1. Powers without a saved number are passed over in demo
        // mode too.
        if (demo) {
            value = At(GetVariable(S("tPowersLevelMax")), i);
        }
        setPowerLevelMax(N(static_cast<float>(i)), value);
    }
    return 0;
}

int PowerManagerAI::onSetPowerMana(int argumentCount, const AIVariable* arguments) {
    u32 index = 0;
    const AIVariable mana = Arg(argumentCount, arguments, 1);
    // The name is tested first, so a bad number is warned about only for a power that exists.
    if (powerIndexByName(Arg(argumentCount, arguments, 0), &index) && FiniteArgument(mana, "onSetPowerMana")) {
        SetAt(GetVariable(S("tPowersCurrentMana")), index, mana);
        SetAt(GetVariable(S("tPowersManaHasUpdated")), index, B(true));
    }
    return 0;
}

int PowerManagerAI::onSetManaRegen(int argumentCount, const AIVariable* arguments) {
    u32 index = 0;
    const AIVariable regen = Arg(argumentCount, arguments, 1);
    if (powerIndexByName(Arg(argumentCount, arguments, 0), &index) && FiniteArgument(regen, "onSetManaRegen")) {
        // Changes the current rate alone. The rate from the settings stays in tPowersManaRegen,
        // from which onResetManaRegen and the reset restore it.
        SetAt(GetVariable(S("tPowersCurrentManaRegen")), index, regen);
    }
    return 0;
}

int PowerManagerAI::onResetManaRegen(int argumentCount, const AIVariable* arguments) {
    u32 index = 0;
    if (powerIndexByName(Arg(argumentCount, arguments, 0), &index)) {
        SetAt(GetVariable(S("tPowersCurrentManaRegen")), index, At(GetVariable(S("tPowersManaRegen")), index));
    }
    return 0;
}

void PowerManagerAI::scaleManaRegen(u32 nFirst, u32 nCount, float fFactor) {
    const AIVariable regens = GetVariable(S("tPowersManaRegen"));
    const AIVariable current = GetVariable(S("tPowersCurrentManaRegen"));
    const u32 size = TableSize(regens);
    for (u32 i = nFirst; i < nFirst + nCount && i < size; ++i) {
        const AIVariable regen = At(regens, i);
        if (IsNumber(regen)) {
            // Scales the base rate, not the current one, so repeated calls do not add up: with a
            // base of 5, a factor of 2 gives 10 however often it is sent, and a factor of 1
            // restores the base. A rate set by onSetManaRegen is overwritten. Ultimates are
            // covered too, but their base is 0.
            SetAt(current, i, N(regen.GetNumber() * fFactor));
        }
    }
}

int PowerManagerAI::onIncreaseAllManaRegen(int argumentCount, const AIVariable* arguments) {
    const AIVariable factor = Arg(argumentCount, arguments, 0);
    if (FiniteArgument(factor, "onIncreaseAllManaRegen")) {
        scaleManaRegen(0, TableSize(GetVariable(S("tPowersManaRegen"))), factor.GetNumber());
    }
    return 0;
}

int PowerManagerAI::onIncreaseManaRegenForArcane(int argumentCount, const AIVariable* arguments) {
    u32 slot = 0;
    const AIVariable factor = Arg(argumentCount, arguments, 1);
    if (arcaneSlotByName(Arg(argumentCount, arguments, 0), &slot) &&
        FiniteArgument(factor, "onIncreaseManaRegenForArcane")) {
        scaleManaRegen(slot * kPowersPerArcane, kPowersPerArcane, factor.GetNumber());
    }
    return 0;
}

// Shared by the onAsk handlers for powers. The value is stored unchecked, because the readers test
// for a number before using it; -1 takes the request back.
void PowerManagerAI::setPowerThreshold(const char* variable, int argumentCount, const AIVariable* arguments) {
    u32 index = 0;
    if (powerIndexByName(Arg(argumentCount, arguments, 0), &index)) {
        SetAt(GetVariable(S(variable)), index, Arg(argumentCount, arguments, 1));
    }
}

// Same for the QTE ratios, which belong to a slot and are addressed by arcane name. endUltiQTE
// evaluates them when a QTE closes.
void PowerManagerAI::setArcaneThreshold(const char* variable, int argumentCount, const AIVariable* arguments) {
    u32 slot = 0;
    if (arcaneSlotByName(Arg(argumentCount, arguments, 0), &slot)) {
        SetAt(GetVariable(S(variable)), slot, Arg(argumentCount, arguments, 1));
    }
}

int PowerManagerAI::onAskManaAbove(int argumentCount, const AIVariable* arguments) {
    setPowerThreshold("tEventManaAbove", argumentCount, arguments);
    return 0;
}

int PowerManagerAI::onAskManaBelow(int argumentCount, const AIVariable* arguments) {
    setPowerThreshold("tEventManaBelow", argumentCount, arguments);
    return 0;
}

int PowerManagerAI::onAskPowerNotUseForATime(int argumentCount, const AIVariable* arguments) {
    setPowerThreshold("tEventPowerNotUseForATime", argumentCount, arguments);
    return 0;
}

int PowerManagerAI::onAskQTERatioAbove(int argumentCount, const AIVariable* arguments) {
    setArcaneThreshold("tEventArcaneQTERatioAbove", argumentCount, arguments);
    return 0;
}

int PowerManagerAI::onAskQTERatioBelow(int argumentCount, const AIVariable* arguments) {
    setArcaneThreshold("tEventArcaneQTERatioBelow", argumentCount, arguments);
    return 0;
}

int PowerManagerAI::onAskMiniGameNotUseForATime(int argumentCount, const AIVariable* arguments) {
    const AIVariable seconds = Arg(argumentCount, arguments, 0);
    if (FiniteArgument(seconds, "onAskMiniGameNotUseForATime")) {
        SetVariable(S("nEventMiniGameNotUsedTime"), seconds);
        // The full length is kept beside the running countdown, so each shot can start the
        // countdown again.
        SetVariable(S("nEventMiniGameNotUsedMaxTime"), seconds);
    }
    return 0;
}

int PowerManagerAI::onComputeIronStonDependance(int, const AIVariable*) {
    u32 index = 0;
    if (!powerIndexByName(S("IronBall"), &index)) {
        OVXX::log.warning(S("PowerManagerAI.onComputeIronStonDependance: IronBall not found!"));
        return 0;
    }
    // Addresses this model by its name instead of taking the first model of the object, since the
    // event belongs to that model.
    object.sendEvent(At(GetVariable(S("tPowers")), index), S("PowerRollingStoneAI"), S("onComputeTowerDependance"));
    OVXX::log.message(S("Sent to IronBall: onComputeTowerDependance"));
    return 0;
}

// The cheat reload writes 100 whatever nManaMax, ultimates included, and
// sends no fury event.
int PowerManagerAI::onFillPowersInstantly(int, const AIVariable*) {
    const AIVariable manaTable = GetVariable(S("tPowersCurrentMana"));
    const AIVariable updated = GetVariable(S("tPowersManaHasUpdated"));
    const u32 count = TableSize(GetVariable(S("tPowers")));
    for (u32 i = 0; i < count; ++i) {
        // Does not look at level caps. In the next update the regeneration step cuts powers with a
        // lower level maximum back to their cap.
        SetAt(manaTable, i, N(100));
        SetAt(updated, i, B(true));
    }
    return 0;
}

// [SECTION] Reset and end of game

void PowerManagerAI::resetPowers() {
    // Brings the loaded powers back to their starting values without recreating them. Objects,
    // names, costs, base regeneration and level maximum survive; mana, reloads, curses, thresholds
    // and the current regeneration are set anew.
    const AIVariable powers = GetVariable(S("tPowers"));
    const float manaMax = GetVariable(S("nManaMax")).ToNumber();
    const float levels = static_cast<float>(levelsPerPower());
    const bool full = GetVariable(S("bLoadPowerFullMana")).IsTrue();
    const AIVariable levelMax = GetVariable(S("tPowersLevelMax"));
    const AIVariable regens = GetVariable(S("tPowersManaRegen"));
    const u32 count = TableSize(powers);
    for (u32 i = 0; i < count; ++i) {
        const AIVariable power = At(powers, i);
        if (!IsNil(power)) {
            object.sendEvent(power, object.getAIModelNameAt(power, N(0)), S("onReset"));
        }
        // Placeholders are switched on here as well, but they have no object, so checkPowerLaunch
        // still refuses them with -3.
        SetAt(GetVariable(S("tPowersAvailable")), i, B(true));
        SetAt(GetVariable(S("tPowersCurseTime")), i, N(-1));
        SetAt(GetVariable(S("tPowersCursed")), i, B(false));
        SetAt(GetVariable(S("tPowersCurrentTimeReload")), i, N(-1));
        // A power lost running across a reset would hold the mini-game back.
        SetAt(GetVariable(S("tPowersIsLaunched")), i, B(false));
        float mana = 0.0f;
        if (i % kPowersPerArcane != 2 && full) {
            // The starting mana respects the level reached, unlike the first loading, where the
            // maximum is still the highest level: with 100 mana and level 2 of 3 it is about 66.7.
            // Ultimates start at 0.
            mana = manaMax / levels * At(levelMax, i).ToNumber();
        }
        SetAt(GetVariable(S("tPowersCurrentMana")), i, N(mana));
        SetAt(GetVariable(S("tPowersManaHasUpdated")), i, B(true));
        SetAt(GetVariable(S("tEventManaAbove")), i, N(-1));
        SetAt(GetVariable(S("tEventManaBelow")), i, N(-1));
        SetAt(GetVariable(S("tEventPowerNotUseForATime")), i, N(-1));
        SetAt(GetVariable(S("tPowersCurrentManaRegen")), i, At(regens, i));
    }
    SetVariable(S("nMiniGamePowerCount"), N(0));
    SetVariable(S("nMiniGameCurrentTimeReload"), N(0));
    SetVariable(S("nEventMiniGameNotUsedTime"), N(-1));
    SetVariable(S("nCurrentDirectionnalPowerId"), N(-1));
    // Applies to the current slot. onReset sets the trail to Cooldown again once the arcanes have
    // been reset.
    changePowerState(korvaConstants::kPowerTrail, korvaGame::kPowerTrailStateDefault);
    changePowerState(korvaConstants::kPowerDirectionnal, korvaGame::kPowerDirStateDefault);
}

void PowerManagerAI::resetArcanes() {
    const AIVariable available = GetVariable(S("tArcaneAvailable"));
    const u32 size = TableSize(available);
    const u32 slots = playingSlots() < size ? playingSlots() : size;
    // Covers the playing slots that were actually loaded. Their timers and ratio thresholds are
    // cleared, so a QTE or a lock from the previous game cannot run on.
    for (u32 s = 0; s < slots; ++s) {
        SetAt(available, s, B(true));
        SetAt(GetVariable(S("tArcaneUltiQTECurrentTime")), s, N(0));
        SetAt(GetVariable(S("tArcaneUltiLockingCurrentTime")), s, N(0));
        SetAt(GetVariable(S("tEventArcaneQTERatioAbove")), s, N(-1));
        SetAt(GetVariable(S("tEventArcaneQTERatioBelow")), s, N(-1));
    }
    // No trail counts as triggered any more, so a following arcane change or pause has nothing to
    // stop.
    SetVariable(S("nArcaneNumTrailTriggered"), N(-1));
}

// Brings the manager to the state before a game. bRunning goes false, so onEnterFrame and
// onEndPower do nothing and launches are refused until onStart. The nCurrentArcaneNum variable is
// left alone here; onStart sets it to 0.
int PowerManagerAI::onReset(int, const AIVariable*) {
    resetPowers();
    resetArcanes();
    hashtable.empty(GetVariable(S("htTimeFuryFilledByArcane")));
    SetVariable(S("nLastTickTime"), N(0));
    hashtable.empty(GetVariable(S("htPowerUsedDuringThisGame")));
    SetVariable(S("nNbFireballLaunchInARow"), N(0));
    changePowerState(korvaConstants::kPowerTrail, korvaGame::kPowerTrailStateCooldown);
    changePowerState(korvaConstants::kPowerDirectionnal, korvaGame::kPowerDirStateDefault);
    SetVariable(S("bRunning"), B(false));
    SetVariable(S("bMiniGameWaitEndPower"), B(false));
    SetVariable(S("bPowerLaunchEnable"), B(true));
    SetVariable(S("nEventMiniGameNotUsedMaxTime"), N(0));
    SetVariable(S("nEventMiniGameNotUsedTime"), N(-1));
    // Multipliers from the finished game must not carry over; 1 leaves fury gains and curse
    // durations as configured.
    SetVariable(S("nFuryBonusMultiplier"), N(1));
    SetVariable(S("nCurseDurationMultiplier"), N(1));
    return 0;
}

int PowerManagerAI::onEndGame(int, const AIVariable*) {
    const AIVariable usedSize = hashtable.getSize(GetVariable(S("htPowerUsedDuringThisGame")));
    const float used = IsNumber(usedSize) ? usedSize.GetNumber() : 0.0f;
    const AIVariable next = user.getAIVariable(FirstUser(), S("MainAI"), S("sNextMissionName"));
    float available = 0.0f;
    // For this mission the number of powers on offer is fixed at 3 instead of being counted from
    // the table.
    if (IsText(next) && string.contains(next, S("Mission01")).IsTrue()) {
        available = 3.0f;
    } else {
        const AIVariable flags = GetVariable(S("tPowersAvailable"));
        const u32 count = TableSize(flags);
        for (u32 i = 0; i < count; ++i) {
            if (At(flags, i).IsTrue()) {
                available += 1.0f;
            }
        }
    }
    // Number of powers left unused: with 6 available and 4 used, 2 is sent. Used ones are counted
    // when they end, through onEndPower, so a power still running at this point counts as unused
    // unless it had ended once before.
    user.sendEvent(FirstUser(), S("ChallengeAI"), S("onUpdateChallenge"), S("iDontLikeThisOne"), N(available - used));
    return 0;
}
