// PowerManagerAI: one player's powers.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] Set-up and power settings
// [SECTION] Model helper functions
// [SECTION] Trail and ultimate states
// [SECTION] Handlers
// [SECTION] Not built yet

#include "powers/PowerManagerAI.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::hashtable;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::scene;
using OVXX::sound;
using OVXX::string;
using OVXX::table;
using OVXX::user;
using OVXX::xml;

static_assert(sizeof(PowerManagerAI) == sizeof(OVXX::AIModel));

namespace {

using namespace model_helpers;

constexpr u32 kPowersPerArcane = 3;
constexpr u32 kArcaneCount = 4;
constexpr u32 kMaxPlayingArcanes = 4;
constexpr const char* kPowerElements[kPowersPerArcane] = {"Ponctual", "Trail", "Directionnal"};

bool IsNumber(const AIVariable& value) {
    return value.type == AIVariable::kTypeNumber;
}

bool IsText(const AIVariable& value) {
    return value.type == AIVariable::kTypeString;
}

bool IsNil(const AIVariable& value) {
    return value.type == AIVariable::kTypeNil;
}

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
    return a.word == b.word;
}

// A switch that reads off: false or nil.
bool IsOff(const AIVariable& value) {
    return IsNil(value) || (value.type == AIVariable::kTypeBoolean && !value.GetBoolean());
}

bool IsNumberEqual(const AIVariable& value, const AIVariable& constant) {
    return IsNumber(value) && IsNumber(constant) && value.GetNumber() == constant.GetNumber();
}

// A number as the script writes it ("%g").
std::string NumberText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// The attribute's value text, or nil when absent.
AIVariable Attribute(const AIVariable& element, const char* name) {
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
    const AIVariable number = string.toNumber(value);
    return IsNumber(number) ? number : OVXX::kNil;
}

AIVariable Child(const AIVariable& element, const char* name) {
    return IsNil(element) ? OVXX::kNil : xml.getElementFirstChildWithName(element, S(name));
}

u32 TableSize(const AIVariable& t) {
    const AIVariable size = table.getSize(t);
    return IsNumber(size) && size.GetNumber() > 0.0f ? static_cast<u32>(size.GetNumber()) : 0u;
}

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
    if (!(n >= 0.0f) || n >= static_cast<float>(size) || std::floor(n) != n) {
        return false;
    }
    *index = static_cast<u32>(n);
    return true;
}

// Sets a hashtable key, adding it when absent (add keeps a present value).
void PutKey(const AIVariable& ht, const std::string& key, const AIVariable& value) {
    if (hashtable.contains(ht, S(key.c_str())).IsTrue()) {
        hashtable.set(ht, S(key.c_str()), value);
    } else {
        hashtable.add(ht, S(key.c_str()), value);
    }
}

AIVariable FirstUser() {
    return application.getUserAt(N(0));
}

int NotBuiltYet(const char* name) {
    return model_helpers::NotBuiltYet("PowerManagerAI", name);
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* PowerManagerAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* PowerManagerAI::GetHandlers() {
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
    if (GetVariable(S("bShowLog")).IsTrue()) {
        OVXX::log.message(a...);
    }
}

bool PowerManagerAI::isTabletMode() {
    const AIVariable running = peltoSave::getSessionDictionary(S("RunningVariables"));
    return peltoSave::getSessionBool(running, S("bTabletMode")).IsTrue();
}

u32 PowerManagerAI::levelsPerPower() {
    const AIVariable levels = GetVariable(S("nNbLevelPerPower"));
    if (!IsNumber(levels) || !(levels.GetNumber() >= 1.0f)) {
        return 1;
    }
    // Caps the per-power cost entries of hostile data.
    return levels.GetNumber() >= 64.0f ? 64u : static_cast<u32>(levels.GetNumber());
}

// [SECTION] Set-up and power settings

void PowerManagerAI::clearLoadedPowers() {
    const AIVariable powers = GetVariable(S("tPowers"));
    const AIVariable sceneOfManager = object.getScene(GetLinkedObject());
    // A mini-game power made apart from the tables goes too.
    const AIVariable miniGame = GetVariable(S("hMiniGamePower"));
    if (!IsNil(miniGame) && TableSize(powers) > 0 && !table.contains(powers, miniGame).IsTrue()) {
        scene.destroyRuntimeObject(sceneOfManager, miniGame);
        SetVariable(S("hMiniGamePower"), OVXX::kNil);
    }
    const u32 count = TableSize(powers);
    for (u32 i = 0; i < count; ++i) {
        const AIVariable power = At(powers, i);
        if (!IsNil(power)) {
            scene.destroyRuntimeObject(sceneOfManager, power);
        }
    }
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
    static constexpr const char* kHashtables[] = {"htPowerIDByName", "htArcaneNumByName", "htArcaneNameByNum"};
    for (const char* name : kHashtables) {
        hashtable.empty(GetVariable(S(name)));
    }
}

void PowerManagerAI::appendPower(const AIVariable& hObject, const AIVariable& sName, bool bAvailable,
                                 const AIVariable& nCurseTime, const AIVariable& nReloadTime,
                                 const AIVariable& nFuryBonus, u32 nType, const AIVariable& nManaRegen) {
    const u32 index = TableSize(GetVariable(S("tPowers")));
    const u32 levels = levelsPerPower();
    const float manaMax = GetVariable(S("nManaMax")).ToNumber();
    float mana = 0.0f;
    if (bAvailable && nType != 2 && GetVariable(S("bLoadPowerFullMana")).IsTrue()) {
        mana = manaMax / static_cast<float>(levels) * static_cast<float>(levels);
    }
    table.add(GetVariable(S("tPowers")), hObject);
    table.add(GetVariable(S("tPowersNameByID")), sName);
    table.add(GetVariable(S("tPowersAvailable")), B(bAvailable));
    table.add(GetVariable(S("tPowersCurseDuration")), nCurseTime);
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
    table.add(GetVariable(S("tEventManaAbove")), N(-1.0f));
    table.add(GetVariable(S("tEventManaBelow")), N(-1.0f));
    table.add(GetVariable(S("tEventPowerNotUseForATime")), N(-1.0f));
    table.add(GetVariable(S("tPowersLastTimeUse")), korvaGame::getElapsedInGameTime(B(true), B(true)));
    if (IsText(sName)) {
        PutKey(GetVariable(S("htPowerIDByName")), Text(sName), N(static_cast<float>(index)));
    }
}

void PowerManagerAI::appendPlaceholderPower(u32 nType) {
    const AIVariable costs = GetVariable(S("tPowersManaCost"));
    for (u32 l = 0; l < levelsPerPower(); ++l) {
        table.add(costs, OVXX::kNil);
    }
    if (nType == 2 && isTabletMode()) {
        table.add(GetVariable(S("tUltiLightPreEffect")), S(""));
    }
    appendPower(OVXX::kNil, OVXX::kNil, false, OVXX::kNil, OVXX::kNil, N(0.0f), nType, N(0.0f));
}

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
    const std::string playerName = "Player" + NumberText(GetVariable(S("nPlayerId")).ToNumber());
    const AIVariable player = peltoSave::getSessionDictionary(S(playerName.c_str()), levelVariables);
    SetVariable(S("sArcane1"), peltoSave::getSessionString(player, S("nSelectedArcane1")));
    SetVariable(S("sArcane2"), peltoSave::getSessionString(player, S("nSelectedArcane2")));

    bool found = false;
    const u32 count = static_cast<u32>(GetVariable(S("nNbPlayingArcanes")).ToNumber());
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
            appendSlot(name, slot, false);
            continue;
        }
        logInfo(S("[POWERS] PowerManagerAI: loading the arcane number "), N(static_cast<float>(i)), S(" : "), name);
        if (LoadAnArcane(element, getArcaneNumByName(name), N(static_cast<float>(slot)), miniGamePower)) {
            found = true;
        }
        appendSlot(name, slot, true);
    }
    if (!found) {
        loadMiniGamePower(root, miniGamePower);
    }
}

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
        const AIVariable fury = IsNil(Attribute(power, "FuryBonus")) ? N(0.0f) : furyValue;
        const AIVariable curse = AttributeNumber(power, "CurseTime");
        AIVariable regen = N(0.0f);
        AIVariable powerObject = OVXX::kNil;
        if (!result && IsText(sMiniGamePower) && Same(sMiniGamePower, name)) {
            result = true;
            SetVariable(S("nMiniGameReloadTime"), AttributeNumber(power, "MiniGameReloadTime"));
            parabolStrength = Attribute(power, "ParabolStrength");
            ballSpeed = Attribute(power, "MiniGameBallSpeed");
        }
        const AIVariable costs = GetVariable(S("tPowersManaCost"));
        if (IsNil(name)) {
            for (u32 l = 0; l < levels; ++l) {
                table.add(costs, OVXX::kNil);
            }
            if (type == 2 && tablet) {
                table.add(GetVariable(S("tUltiLightPreEffect")), S(""));
            }
        } else {
            if (type == 2) {
                table.add(energies, AttributeNumber(power, "EnergyMin"));
                table.add(energies, AttributeNumber(power, "EnergyMax"));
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
                for (AIVariable child = Child(power, "Level"); !IsNil(child) && level < levels;
                     child = xml.getElementNextSiblingWithName(child, S("Level"))) {
                    table.add(energies, AttributeNumber(child, "Energy"));
                    lastCost = AttributeNumber(child, "ManaCost");
                    table.add(costs, lastCost);
                    ++level;
                }
                for (; level < levels; ++level) {
                    table.add(costs, lastCost);
                }
            }
            powerObject = peltoResource::createObjectWithAlias(sceneOfManager, name);
        }
        logInfo(S("[POWERS] PowerManagerAI.LoadAnArcane: "), S(typeName), S(" Power "), name, S(" loaded : "), regen);
        if (!IsNil(powerObject)) {
            const AIVariable model = object.getAIModelNameAt(powerObject, N(0));
            if (type == 2) {
                object.sendEvent(powerObject, model, S("onInitPower"), name, self, nArcane, nSlot, fury,
                                 At(energies, 0), At(energies, 1));
            } else {
                object.sendEvent(powerObject, model, S("onInitPower"), name, self, nArcane, nSlot, fury,
                                 At(energies, 0), At(energies, 1), At(energies, 2));
            }
            if (result && Same(sMiniGamePower, name)) {
                object.sendEvent(powerObject, model, S("onInitMiniGamePower"), parabolStrength, ballSpeed);
                SetVariable(S("hMiniGamePower"), powerObject);
            }
        }
        appendPower(powerObject, name, true, curse, reload, fury, type, regen);
    }
    return result;
}

void PowerManagerAI::loadMiniGamePower(const AIVariable& xRoot, const AIVariable& sMiniGamePower) {
    if (!IsText(sMiniGamePower)) {
        return;
    }
    AIVariable found = OVXX::kNil;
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
    object.sendEvent(powerObject, model, S("onInitPower"), sMiniGamePower, self, N(0), N(0), N(0), N(10), N(10), N(10));
    object.sendEvent(powerObject, model, S("onInitMiniGamePower"), parabolStrength, ballSpeed);
    SetVariable(S("hMiniGamePower"), powerObject);
}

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
    sound.stop(self, nSound);
    const AIVariable volume =
        peltoSave::getStoredNumber(peltoSave::getStoredDictionary(S("Configuration")), S("nVolumeSFX"));
    sound.play(self, nSound, volume, B(false), N(1));
}

void PowerManagerAI::playNoEnergySound() {
    playPowerSound(N(2));
}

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
    return OVXX::kNil;
}

void PowerManagerAI::setCursorArcane(const AIVariable& nArcane) {
    user.sendEvent(application.getUserAt(GetVariable(S("nPlayerId"))), S("InGameCursorAI"), S("onChangeArcane"),
                   nArcane);
}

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
    korvaGame::setPowerState(nPowerType, nState, playerId);
    const AIVariable slotValue = IsNil(nSlot) ? GetVariable(S("nCurrentArcaneNum")) : nSlot;
    const AIVariable playerUser = application.getUserAt(playerId);
    if (IsNumberEqual(nPowerType, korvaConstants::kPowerTrail)) {
        user.sendEvent(playerUser, S("PlayerAI"), S("onLockFinder"),
                       B(IsNumberEqual(nState, korvaGame::kPowerTrailStateLocked)));
        u32 slot = 0;
        if (IndexIn(slotValue, TableSize(GetVariable(S("tTrailPowerState"))), &slot)) {
            SetAt(GetVariable(S("tTrailPowerState")), slot, nState);
        }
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
            SetAt(cancel, slot, N(0.0f));
        }
        user.sendEvent(playerUser, S("PlayerAI"), S("onSetUltiFeedback"), korvaGame::kPowerDirStateRunningQTE);
    } else if (IsNumberEqual(nState, korvaGame::kPowerDirStateRunning)) {
        user.sendEvent(hud, S("HUDTipsTutoManager"), S("onChangeGameState"), N(0));
        user.sendEvent(playerUser, S("PlayerAI"), S("onSetUltiFeedback"), korvaGame::kPowerDirStateRunning);
    } else if (IsNumberEqual(nState, korvaGame::kPowerDirStateDefault)) {
        user.sendEvent(playerUser, S("PlayerAI"), S("onSetUltiFeedback"));
        if (hasSlot) {
            SetAt(locking, slot, N(0.0f));
            SetAt(cancel, slot, N(0.0f));
        }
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
        object.sendEvent(camera, S("CameraController"), S("onAddFoVEffect"), S("PreUltiEffect"),
                         GetVariable(S("nCamFxPreUltiEffectFoV")), GetVariable(S("nCamFxPreUltiEffectFoVDurationIn")),
                         S("FoVCurve"));
        object.sendEvent(camera, S("CameraController"), S("onRandomShake"), S("PreUltiEffect"),
                         GetVariable(S("nCamFxPreUltiEffectAmplitude")),
                         GetVariable(S("nCamFxPreUltiEffectFrequency")));
    } else {
        object.postEvent(sceneManager, N(0.1f), S("LightManager"), S("onStopEffect"), effect);
        object.sendEvent(camera, S("CameraController"), S("onStopFoVEffect"), S("PreUltiEffect"),
                         GetVariable(S("nCamFxPreUltiEffectFoVDurationOut")), S("FoVCurve"));
        object.sendEvent(camera, S("CameraController"), S("onRandomShakeAmortized"), S("PreUltiEffect"), N(1), N(2));
    }
}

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
        const bool aboveArmed = !IsNumberEqual(above, N(-1.0f));
        const bool belowArmed = !IsNumberEqual(below, N(-1.0f));
        if (aboveArmed || belowArmed) {
            const float needed = GetVariable(S("nQTENbInput")).ToNumber();
            const float count = At(counts, slot).ToNumber();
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
    user.sendEvent(FirstUser(), S("HUDInGame"), S("onUpdateQTE"), playerId, N(2), N(0),
                   N(nArcaneSlot.ToNumber() * 3.0f + 2.0f));
    if (hasSlot) {
        SetAt(counts, slot, N(0.0f));
        SetAt(GetVariable(S("tArcaneUltiQTECurrentTime")), slot, N(0.0f));
    }
}

void PowerManagerAI::stopTrailPower() {
    const AIVariable triggered = GetVariable(S("nArcaneNumTrailTriggered"));
    if (IsNumberEqual(triggered, N(-1.0f))) {
        return;
    }
    u32 slot = 0;
    const AIVariable powers = GetVariable(S("tPowers"));
    if (IndexIn(triggered, TableSize(powers) / kPowersPerArcane, &slot)) {
        const AIVariable power = At(powers, slot * kPowersPerArcane + 1);
        if (!IsNil(power)) {
            object.sendEventImmediate(power, object.getAIModelNameAt(power, N(0)), S("onStop"));
        }
    }
    const AIVariable trailStates = GetVariable(S("tTrailPowerState"));
    const AIVariable current = table.getAt(trailStates, GetVariable(S("nCurrentArcaneNum")));
    if (IsNumberEqual(current, korvaGame::kPowerTrailStateRunning)) {
        peltoBusiness::stopLogEventForStat(S("LaunchTrailPower"), S("EndState"), S("Aborted"));
    }
    changePowerState(korvaConstants::kPowerTrail, korvaGame::kPowerTrailStateCooldown);
}

// [SECTION] Handlers

int PowerManagerAI::onInitializePowerManager(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("nPlayerId"), Arg(argumentCount, arguments, 0));

    const AIVariable arcanes = GetVariable(S("nNbPlayingArcanes"));
    const float wanted = arcanes.ToNumber();
    float clamped = std::isnan(wanted) ? 1.0f : std::floor(wanted);
    clamped = clamped < 1.0f ? 1.0f : (clamped > static_cast<float>(kMaxPlayingArcanes) ? 4.0f : clamped);
    if (!IsNumber(arcanes) || clamped != wanted) {
        OVXX::log.warning(S("[POWERS] PowerManagerAI: nNbPlayingArcanes "), arcanes, S(" out of range, using "),
                          N(clamped));
        SetVariable(S("nNbPlayingArcanes"), N(clamped));
    }

    clearLoadedPowers();
    // One trail state (Cooldown) and one ultimate state (Default) per slot.
    const AIVariable trailStates = GetVariable(S("tTrailPowerState"));
    const AIVariable ultiStates = GetVariable(S("tUltiPowerStates"));
    for (u32 s = 0; s < static_cast<u32>(clamped); ++s) {
        table.add(trailStates, korvaGame::kPowerTrailStateCooldown);
        table.add(ultiStates, korvaGame::kPowerDirStateDefault);
    }
    loadPowerSettings();

    const AIVariable playerId = GetVariable(S("nPlayerId"));
    const AIVariable input = korvaGame::getPlayerInput(playerId - 1.0f)[0];
    SetVariable(S("nInputType"), input);
    const bool mouse = IsNumberEqual(input, peltoInput::kInputKinect) ||
                       IsNumberEqual(input, peltoInput::kInputMouse) ||
                       IsNumberEqual(input, peltoInput::kInputPSMove) || IsNumberEqual(input, peltoInput::kInputTouch);
    SetVariable(S("sInputKind"), S(mouse ? "Mouse" : "Pad"));
    SetVariable(S("bUltiAutoAiming"), Arg(argumentCount, arguments, 2));

    const AIVariable self = GetLinkedObject();
    user.sendEvent(FirstUser(), S("HUDInGame"), S("onInitForPlayer"), playerId, self);

    if (isTabletMode()) {
        SetVariable(S("bQTEEnabled"), B(false));
        const std::string cameraTag = "Camera_Player" + NumberText(playerId.ToNumber());
        const AIVariable camera = scene.getTaggedObject(object.getScene(self), S(cameraTag.c_str()));
        object.sendEvent(camera, S("CameraController"), S("onRegisterCurveFromObjectTable"), S("FoVCurve"), self,
                         S("PowerManagerAI"), S("tFoVCurveEffect"));
        SetVariable(S("sCurrentMission"), user.getAIVariable(FirstUser(), S("MainMenuAI"), S("sChosenMission")));
    }

    const AIVariable strike = GetVariable(S("htUltiTimeToStrike"));
    PutKey(strike, "MeteorShower", N(0.5f));
    PutKey(strike, "IronBall", N(1.0f));
    PutKey(strike, "Tempest", N(0.0f));
    return 0;
}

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
    SetVariable(S("nRunningVarDirIndex"), peltoSave::getSessionDictionary(S("RunningVariables")));

    SetVariable(S("nLastTimeFuryGain"), korvaGame::getElapsedInGameTime(B(false), B(false)));
    SetVariable(S("nLastChangeArcane"), korvaGame::getElapsedInGameTime(B(false), B(false)));
    SetVariable(S("nLastUseMiniGamePower"), korvaGame::getElapsedMiniGameTime());
    SetVariable(S("nLastUsePonctual"), korvaGame::getElapsedInGameTime(B(false), B(false)));
    SetVariable(S("nLastUseTrail"), korvaGame::getElapsedInGameTime(B(false), B(false)));
    SetVariable(S("nLastUseUlti"), N(-1));

    // Every slot's ultimate starts from Default; no entry is appended.
    const AIVariable ultiStates = GetVariable(S("tUltiPowerStates"));
    const u32 slots = TableSize(ultiStates);
    for (u32 s = 0; s < slots; ++s) {
        SetAt(ultiStates, s, korvaGame::kPowerDirStateDefault);
    }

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
    if (!(IsNumber(left) && left.GetNumber() > 0.0f) || !GetVariable(S("bQTEEnabled")).IsTrue()) {
        return 0;
    }
    const AIVariable counts = GetVariable(S("tArcaneUltiInputCount"));
    const float count = At(counts, slot).ToNumber() + 1.0f;
    SetAt(counts, slot, N(count));
    const u32 index = slot * kPowersPerArcane + 2;
    const AIVariable power = At(GetVariable(S("tPowers")), index);
    const float needed = GetVariable(S("nQTENbInput")).ToNumber();
    float ratio = needed > 0.0f ? count / needed : 1.0f;
    ratio = ratio < 0.0f ? 0.0f : (ratio > 1.0f || std::isnan(ratio) ? 1.0f : ratio);
    if (!IsNil(power)) {
        object.sendEvent(power, object.getAIModelNameAt(power, N(0)), S("onSetPowerRatio"), N(ratio));
    }
    user.sendEvent(FirstUser(), S("HUDInGame"), S("onUpdateQTE"), GetVariable(S("nPlayerId")), N(1), N(ratio),
                   N(static_cast<float>(index)));
    if (ratio == 1.0f) {
        endUltiQTE(N(static_cast<float>(slot)));
    }
    return 0;
}

int PowerManagerAI::onCancelUlti(int, const AIVariable*) {
    const AIVariable state = table.getAt(GetVariable(S("tUltiPowerStates")), GetVariable(S("nCurrentArcaneNum")));
    sound.stop(GetLinkedObject(), N(3));
    if (IsNumberEqual(state, korvaGame::kPowerDirStateLocking)) {
        changePowerState(korvaConstants::kPowerDirectionnal, korvaGame::kPowerDirStateDefault);
        return 0;
    }
    const AIVariable input = GetVariable(S("nInputType"));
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
    changePowerState(Arg(argumentCount, arguments, 0), Arg(argumentCount, arguments, 1));
    return 0;
}

// [SECTION] Not built yet

int PowerManagerAI::onAskForLaunch(int, const AIVariable*) {
    return NotBuiltYet("onAskForLaunch");
}

int PowerManagerAI::onLaunchPower(int, const AIVariable*) {
    return NotBuiltYet("onLaunchPower");
}

int PowerManagerAI::onEndPower(int, const AIVariable*) {
    return NotBuiltYet("onEndPower");
}

int PowerManagerAI::onEnterFrame(int, const AIVariable*) {
    return NotBuiltYet("onEnterFrame");
}

int PowerManagerAI::onChangeArcane(int, const AIVariable*) {
    return NotBuiltYet("onChangeArcane");
}

int PowerManagerAI::onChangeArcaneByName(int, const AIVariable*) {
    return NotBuiltYet("onChangeArcaneByName");
}

int PowerManagerAI::onChangeArcaneByNumber(int, const AIVariable*) {
    return NotBuiltYet("onChangeArcaneByNumber");
}

int PowerManagerAI::onEnableArcane(int, const AIVariable*) {
    return NotBuiltYet("onEnableArcane");
}

int PowerManagerAI::onIncreaseFury(int, const AIVariable*) {
    return NotBuiltYet("onIncreaseFury");
}

int PowerManagerAI::onSetArcaneFury(int, const AIVariable*) {
    return NotBuiltYet("onSetArcaneFury");
}

int PowerManagerAI::onSetFuryBonusMultiplier(int, const AIVariable*) {
    return NotBuiltYet("onSetFuryBonusMultiplier");
}

int PowerManagerAI::onPowerHasHitACharacter(int, const AIVariable*) {
    return NotBuiltYet("onPowerHasHitACharacter");
}

int PowerManagerAI::onCursePower(int, const AIVariable*) {
    return NotBuiltYet("onCursePower");
}

int PowerManagerAI::onSetCurseDurationMultiplier(int, const AIVariable*) {
    return NotBuiltYet("onSetCurseDurationMultiplier");
}

int PowerManagerAI::onEnablePower(int, const AIVariable*) {
    return NotBuiltYet("onEnablePower");
}

int PowerManagerAI::onEnablePowerLaunch(int, const AIVariable*) {
    return NotBuiltYet("onEnablePowerLaunch");
}

int PowerManagerAI::onEnablePowersLaunch(int, const AIVariable*) {
    return NotBuiltYet("onEnablePowersLaunch");
}

int PowerManagerAI::onEnableMiniGamePower(int, const AIVariable*) {
    return NotBuiltYet("onEnableMiniGamePower");
}

int PowerManagerAI::onEnableReloadMana(int, const AIVariable*) {
    return NotBuiltYet("onEnableReloadMana");
}

int PowerManagerAI::onSetPowerLevelMax(int, const AIVariable*) {
    return NotBuiltYet("onSetPowerLevelMax");
}

int PowerManagerAI::onSetPowersLevelMaxFromSave(int, const AIVariable*) {
    return NotBuiltYet("onSetPowersLevelMaxFromSave");
}

int PowerManagerAI::onSetPowerMana(int, const AIVariable*) {
    return NotBuiltYet("onSetPowerMana");
}

int PowerManagerAI::onSetManaRegen(int, const AIVariable*) {
    return NotBuiltYet("onSetManaRegen");
}

int PowerManagerAI::onResetManaRegen(int, const AIVariable*) {
    return NotBuiltYet("onResetManaRegen");
}

int PowerManagerAI::onIncreaseAllManaRegen(int, const AIVariable*) {
    return NotBuiltYet("onIncreaseAllManaRegen");
}

int PowerManagerAI::onIncreaseManaRegenForArcane(int, const AIVariable*) {
    return NotBuiltYet("onIncreaseManaRegenForArcane");
}

int PowerManagerAI::onAskManaAbove(int, const AIVariable*) {
    return NotBuiltYet("onAskManaAbove");
}

int PowerManagerAI::onAskManaBelow(int, const AIVariable*) {
    return NotBuiltYet("onAskManaBelow");
}

int PowerManagerAI::onAskPowerNotUseForATime(int, const AIVariable*) {
    return NotBuiltYet("onAskPowerNotUseForATime");
}

int PowerManagerAI::onAskQTERatioAbove(int, const AIVariable*) {
    return NotBuiltYet("onAskQTERatioAbove");
}

int PowerManagerAI::onAskQTERatioBelow(int, const AIVariable*) {
    return NotBuiltYet("onAskQTERatioBelow");
}

int PowerManagerAI::onAskMiniGameNotUseForATime(int, const AIVariable*) {
    return NotBuiltYet("onAskMiniGameNotUseForATime");
}

int PowerManagerAI::onComputeIronStonDependance(int, const AIVariable*) {
    return NotBuiltYet("onComputeIronStonDependance");
}

int PowerManagerAI::onFillPowersInstantly(int, const AIVariable*) {
    return NotBuiltYet("onFillPowersInstantly");
}

int PowerManagerAI::onAskMiniGameStart(int, const AIVariable*) {
    return NotBuiltYet("onAskMiniGameStart");
}

int PowerManagerAI::onStartMiniGame(int, const AIVariable*) {
    return NotBuiltYet("onStartMiniGame");
}

int PowerManagerAI::onStopMiniGame(int, const AIVariable*) {
    return NotBuiltYet("onStopMiniGame");
}

int PowerManagerAI::onLaunchMiniGamePower(int, const AIVariable*) {
    return NotBuiltYet("onLaunchMiniGamePower");
}

int PowerManagerAI::onResetMiniGameTime(int, const AIVariable*) {
    return NotBuiltYet("onResetMiniGameTime");
}

int PowerManagerAI::onReset(int, const AIVariable*) {
    return NotBuiltYet("onReset");
}

int PowerManagerAI::onEndGame(int, const AIVariable*) {
    return NotBuiltYet("onEndGame");
}
