// Seeds of the power_manager target: a flags byte, a mission
// configuration, a power settings document and handler calls, the three
// parts separated by NUL bytes (see fuzz/power_manager.cpp).

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/PackWriter.h"
#include "support/PowerSettingsBuilder.h"

// Writes the seed files for the power manager target, each made of a flags byte, a mission text, a
// settings text and a string of encoded handler calls. Call, Number and Boolean encode the calls,
// Game and Hostile line them up into two sequences, and Write joins the parts with NUL bytes. Most
// seeds keep the ordinary sequence and change only the flags or one of the texts.
bool WritePowerManagerSeeds(const std::filesystem::path& folder);

namespace {

// PowerManagerAI's handlers in its table order (name length, then bytes).
const char* const kHandlers[] = {"onPause",
                                 "onReset",
                                 "onStart",
                                 "onEndGame",
                                 "onEndPower",
                                 "onQTEInput",
                                 "onStopTrail",
                                 "onCancelUlti",
                                 "onCursePower",
                                 "onEnterFrame",
                                 "onEnablePower",
                                 "onLaunchPower",
                                 "onAskForLaunch",
                                 "onAskManaAbove",
                                 "onAskManaBelow",
                                 "onChangeArcane",
                                 "onEnableArcane",
                                 "onIncreaseFury",
                                 "onSetManaRegen",
                                 "onSetPowerMana",
                                 "onStopMiniGame",
                                 "onSetArcaneFury",
                                 "onSetPowerState",
                                 "onStartMiniGame",
                                 "onResetManaRegen",
                                 "onAskMiniGameStart",
                                 "onAskQTERatioAbove",
                                 "onAskQTERatioBelow",
                                 "onEnableReloadMana",
                                 "onSetPowerLevelMax",
                                 "onEnablePowerLaunch",
                                 "onResetMiniGameTime",
                                 "onChangeArcaneByName",
                                 "onEnablePowersLaunch",
                                 "onEnableMiniGamePower",
                                 "onFillPowersInstantly",
                                 "onLaunchMiniGamePower",
                                 "onChangeArcaneByNumber",
                                 "onIncreaseAllManaRegen",
                                 "onPowerHasHitACharacter",
                                 "onAskPowerNotUseForATime",
                                 "onInitializePowerManager",
                                 "onSetFuryBonusMultiplier",
                                 "onAskMiniGameNotUseForATime",
                                 "onComputeIronStonDependance",
                                 "onSetPowersLevelMaxFromSave",
                                 "onIncreaseManaRegenForArcane",
                                 "onSetCurseDurationMultiplier"};

// Placed between groups of calls where a handler index could stand. The table's indices run from 0
// to 47, so 0xFF cannot be mistaken for one.
constexpr char kFrame = static_cast<char>(0xFF);

// The position in kHandlers is the byte written to the seed, so the table's order is part of the
// format. A name not in the table gives 0, the index of onPause, so names passed to Call must
// match the table exactly.
u8 HandlerIndex(const char* name) {
    for (u8 i = 0; i < sizeof kHandlers / sizeof kHandlers[0]; ++i) {
        if (std::strcmp(kHandlers[i], name) == 0) {
            return i;
        }
    }
    return 0;
}

// Argument kinds of the target.
std::string Number(int value) {
    // Braces make a string of two bytes, the kind and the value; parentheses would mean a repeat
    // count and a character. Only the low eight bits of the value are kept, so 300 would become
    // 44.
    return std::string{5, static_cast<char>(static_cast<u8>(value))};
}
std::string Boolean(bool value) {
    return std::string{1, static_cast<char>(value ? 1 : 0)};
}
const std::string kNaN = std::string{2, 0};
const std::string kInfinity = std::string{3, 1};
const std::string kHuge = std::string{4, 1};
const std::string kStale = std::string{9, 0};

// Encodes the handler index, the number of arguments, then each argument's bytes. onQTEInput with
// Number(0) becomes 5, 1, 5, 0: index 5, one argument, kind 5, value 0.
std::string Call(const char* handler, const std::vector<std::string>& arguments = {}) {
    std::string call{static_cast<char>(HandlerIndex(handler)), static_cast<char>(arguments.size())};
    for (const std::string& a : arguments) {
        call += a;
    }
    return call;
}

// Set-up, start, an ultimate locked and thrown, taps, cancel and trail stop.
std::string Game() {
    // Initialisation comes first and onStart follows after a frame byte. The power's state then
    // goes through 1, 2 and 3 in order, with 2 and 3 sent in the same group, before the inputs
    // arrive.
    return Call("onInitializePowerManager", {Number(1), Number(0), Boolean(true)}) + kFrame + Call("onStart") + kFrame +
           Call("onSetPowerState", {Number(2), Number(1)}) + kFrame + Call("onSetPowerState", {Number(2), Number(2)}) +
           Call("onSetPowerState", {Number(2), Number(3)}) + kFrame + Call("onQTEInput") + Call("onQTEInput") +
           Call("onQTEInput", {Number(0)}) + kFrame + Call("onCancelUlti") + Call("onStopTrail") + Call("onPause") +
           kFrame;
}

std::string Hostile() {
    // Initialises with a NaN, a stale and an infinite argument, then again with one argument in
    // place of the three that Game passes, and calls onLaunchPower right after onReset.
    return Call("onInitializePowerManager", {kNaN, kStale, kInfinity}) + kFrame + Call("onQTEInput", {kHuge}) +
           Call("onSetPowerState", {kNaN, std::string{7, 0}}) + kFrame + Call("onInitializePowerManager", {Number(2)}) +
           Call("onStart") + kFrame + Call("onReset") + Call("onLaunchPower", {Number(2), kStale}) + kFrame;
}

bool Write(const std::filesystem::path& folder, const std::string& name, u8 flags, const std::string& mission,
           const std::string& settings, const std::string& calls) {
    std::string bytes(1, static_cast<char>(flags));
    bytes += mission;
    // A NUL ends each of the two texts, so neither may contain one. The calls come last because
    // their bytes may well be zero, as in an argument count of 0.
    bytes += '\0';
    bytes += settings;
    bytes += '\0';
    bytes += calls;
    return WriteBytesToFile((folder / name).string(), std::vector<u8>(bytes.begin(), bytes.end()));
}

}  // namespace

bool WritePowerManagerSeeds(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const std::string mission = PowerSettingsBuilder::MissionConfig("PowerSettings");
    const std::string complete = PowerSettingsBuilder::Complete().Text();
    PowerSettingsBuilder missing = PowerSettingsBuilder::Complete();
    // The last step of the chain leaves one entry in the levels of Fire's power 0, while Water and
    // Fire's power 1 are removed altogether.
    missing.RemoveArcane("Water").RemovePower("Fire", 1).Power("Fire", 0).levels.resize(1);
    // Values are passed as text, which allows a negative number, a letter and a hexadecimal form
    // where the complete settings are otherwise kept.
    PowerSettingsBuilder odd = PowerSettingsBuilder::Complete().QTE("0", "-3").Lock("x").Cancel("0x10");
    odd.Power("Fire", 2).Remove("Name");
    odd.Power("Water", 0).Set("ReloadTime", "nan");
    bool ok = Write(folder, "complete.bin", 0, mission, complete, Game());
    // Tablet mode and touch input.
    ok = Write(folder, "tablet_touch.bin", 1 | (5 << 3), mission, complete, Game()) && ok;
    ok = Write(folder, "missing_elements.bin", 0, mission, missing.Text(), Game()) && ok;
    ok = Write(folder, "odd_values.bin", 0, mission, odd.Text(), Game()) && ok;
    // Session and input functions unbound.
    ok = Write(folder, "hostile_calls.bin", 2 | 4, mission, complete, Hostile()) && ok;
    // Only the settings are cut, to their first third. The NUL after them is still written, so the
    // calls remain a separate, whole part.
    ok = Write(folder, "cut_settings.bin", 0, mission, complete.substr(0, complete.size() / 3), Game()) && ok;
    // With an empty mission the separator directly follows the flags byte, and the settings still
    // count as the second part.
    ok = Write(folder, "no_mission.bin", 0, "", complete, Game()) && ok;
    // Differs from complete.bin only in the mission's settings name, which leads through the
    // parent folder.
    ok = Write(folder, "unsafe_path.bin", 0, PowerSettingsBuilder::MissionConfig("../PowerSettings"), complete,
               Game()) &&
         ok;
    return ok;
}
