/*
 * Gives scripts the date and time, a user lookup, position limits for physics objects and the
 * localized texts. Times travel as decimal strings: getTimeAsString makes them and getElapsedTime
 * subtracts two of them. Now is the shared time source for the date and the time string, and
 * SetClock can replace it. Text built in temporary buffers goes through PoolString before a script
 * sees it, and the language calls pass on to LocalizedTexts.
 */
#include "peltoTools/PeltoToolsPackage.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <string>

#include "Common/pEngine/Core/EngineCall.h"
#include "Common/pEngine/Core/FrameworkLog.h"
#include "Common/pEngine/Core/ScriptArgs.h"
#include "Common/pEngine/Core/ScriptResults.h"
#include "Common/pEngine/Core/LocalizedTexts.h"
#include "EngineCore/LowLevel/Core/System/SystemInfo.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// Passed to the log with literal line numbers, so the logged positions do not move when this file
// is edited.
constexpr const char* kSourceFile = "../../Sources/peltoTools";
constexpr float kDynamicsController = 3.0f;
// Half the length of an edge: the limits run from -1000 to 1000 on each axis, 2000 in all.
constexpr float kGuardBoxHalfSide = 1000.0f;
// CallEngine is not told the size of the result array, so this has to cover the largest number of
// results of any slot called through First.
constexpr size_t kResultRoom = 32;

// Null means the system time. The value is shared by all package objects, since it belongs to the
// file and not to an instance.
PeltoToolsPackage::Clock gClock = nullptr;

std::time_t Now() {
    return gClock != nullptr ? gClock() : static_cast<std::time_t>(SystemInfo::GetUnixTime());
}

// Runs an engine call and keeps only its first result. A count of zero or less gives nil, so
// callers can go on without a separate error path.
Value First(Slot slot, std::initializer_list<Value> arguments) {
    Value results[kResultRoom];
    const i32 count = pEngine::CallEngine(slot, static_cast<i32>(arguments.size()), arguments.begin(), results);
    return count > 0 ? results[0] : Value::MakeNil();
}

// A pool copy of the text; "" when the pool is full.
Value PoolString(const char* text) {
    // The copy is needed because callers pass short-lived text: a stack buffer in GetTimeAsString,
    // a string's c_str in GetLocalizedText.
    const char* copy = Value::StringPoolCopy(text);
    return Value::MakeString(copy != nullptr ? copy : Value::kEmptyText);
}

// atol's reading into 64 bits: blanks, a sign, digits; saturates.
i64 ParseSeconds(const char* text) {
    // Reading stops at the first character that does not fit: "12ab" gives 12 and "abc" gives 0.
    // The text must not be null.
    return static_cast<i64>(std::strtoll(text, nullptr, 10));
}

i32 GetCurrentDate(i32, const Value*, Value* results) {
    const std::time_t now = Now();
    std::tm local{};
    pEngine::ScriptResults out(results);
    // localtime_r fills the caller's own struct, not a shared static one. If the time cannot be
    // converted, the script gets no results at all.
    if (localtime_r(&now, &local) == nullptr) {
        return out.Done();
    }
    out.Put(Value::MakeNumber(static_cast<float>(local.tm_mday)));
    // tm counts months from 0 and years from 1900, so tm_mon 0 becomes 1 and tm_year 100 becomes
    // 2000.
    out.Put(Value::MakeNumber(static_cast<float>(local.tm_mon + 1)));
    out.Put(Value::MakeNumber(static_cast<float>(local.tm_year + 1900)));
    return out.Done();
}

// Processor time, in milliseconds.
i32 PrintCurrentTime(i32, const Value*, Value*) {
    // Multiplying as a double before dividing keeps the fraction: with 1000000 ticks a second,
    // 1234567 ticks print as 1234.57. A clock set through SetClock has no influence here.
    const double milliseconds = static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
    pEngine::Log(pEngine::kLogInfo, pEngine::kLogGeneral, kSourceFile, "", 124, "[TIME] Current Time : %.2f ms.",
                 milliseconds);
    return 0;
}

// The seconds are returned as text because a float would lose them: 1700000001 would round to
// 1700000000, making neighbouring seconds equal.
i32 GetTimeAsString(i32, const Value*, Value* results) {
    const i64 seconds = static_cast<i64>(Now());
    char buffer[256];
    std::snprintf(buffer, sizeof(buffer), "%" PRId64, seconds);
    const Value text = PoolString(buffer);
    pEngine::Log(pEngine::kLogInfo, pEngine::kLogGeneral, kSourceFile, "", 73,
                 "[TOOLS] peltoTools.getTimeAsString(). sTime = %s, pStringBuffer = %s, iTime = %" PRId64,
                 text.ToString(), buffer, seconds);
    pEngine::ScriptResults out(results);
    out.Put(text);
    return out.Done();
}

i32 GetElapsedTime(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    // The answer when either argument is not a string. Otherwise it is replaced by end minus
    // start, so "1000" and "1060" give 60.
    i64 difference = -1;
    if (in.IsString(0) && in.IsString(1)) {
        const char* startText = in.Text(0);
        const char* endText = in.Text(1);
        const i64 start = ParseSeconds(startText);
        const i64 end = ParseSeconds(endText);
        pEngine::Log(pEngine::kLogInfo, pEngine::kLogGeneral, kSourceFile, "", 103,
                     "[TOOLS] peltoTools.getElapsedTime(). sStartTime = %s, sEndTime = %s", startText, endText);
        // The texts come from the script and may hold any 64-bit value. The builtin reports
        // overflow without undefined behaviour, and the difference is then pinned to the limit on
        // its proper side: the minimum when end is before start, else the maximum.
        if (__builtin_sub_overflow(end, start, &difference)) {
            difference = end < start ? std::numeric_limits<i64>::min() : std::numeric_limits<i64>::max();
        }
        pEngine::Log(pEngine::kLogInfo, pEngine::kLogGeneral, kSourceFile, "", 104,
                     "[TOOLS] peltoTools.getElapsedTime(). iStartTime = %" PRId64 ", iEndTime = %" PRId64
                     ", iDiff = %" PRId64,
                     start, end, difference);
    }
    // Converted only after the 64-bit subtraction, so differences up to 16777216 seconds, about
    // 194 days, stay exact.
    const float elapsed = static_cast<float>(difference);
    pEngine::Log(pEngine::kLogInfo, pEngine::kLogGeneral, kSourceFile, "", 108,
                 "[TOOLS] peltoTools.getElapsedTime(). nElpasedTime = %f", static_cast<double>(elapsed));
    pEngine::ScriptResults out(results);
    out.Put(Value::MakeNumber(elapsed));
    return out.Done();
}

// With fewer than two users (or a count that is no number) the first
// user, whatever the index.
i32 GetPlayer(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    const Value count = First(Slot::application_getUserCount, {});
    // With one user, index 5 still yields user 0. With three, the script's index goes to the
    // engine as it came, without a range check here.
    const bool several = count.IsNumeric() && count.ToNumber() >= 2.0f;
    const Value user = First(Slot::application_getUserAt, {several ? in.At(0) : Value::MakeNumber(0.0f)});
    pEngine::ScriptResults out(results);
    out.Put(user);
    return out.Done();
}

i32 CreateUniformGuardBox(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    const Value object = in.At(0);
    // Limits are set only on an object that has this controller; any other is left as it is,
    // without a log line.
    if (!First(Slot::object_hasController, {object, Value::MakeNumber(kDynamicsController)}).IsTrue()) {
        return 0;
    }
    const Value low = Value::MakeNumber(-kGuardBoxHalfSide);
    const Value high = Value::MakeNumber(kGuardBoxHalfSide);
    // The order is the object, the three lower limits, then the three upper ones. The count of 7
    // in the call must match this array.
    const Value limits[] = {object, low, low, low, high, high, high};
    pEngine::CallEngine(Slot::dynamics_setPositionLimits, 7, limits, nullptr);
    return 0;
}

i32 GetLocalizedText(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    pEngine::ScriptResults out(results);
    // Numbers are accepted as ids and read as text. Any other type takes the error path, which
    // logs and answers the empty text.
    const char* id = in.IsString(0) || in.IsNumber(0) ? in.Text(0) : nullptr;
    if (id == nullptr) {
        const Value line = Value::MakeString("[TEXTS] getLocalizedText needs a text id.");
        pEngine::CallEngine(Slot::log_error, 1, &line, nullptr);
        out.Put(Value::MakeString(Value::kEmptyText));
        return out.Done();
    }
    // GetText's string need last only to the end of this statement, because PoolString copies it.
    out.Put(PoolString(pEngine::LocalizedTexts::GetText(id).c_str()));
    return out.Done();
}

i32 LoadLangFile(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    // Checked first so that nothing is loaded from an incomplete call; arguments after the third
    // are not read.
    if (in.Count() < 3) {
        const Value line = Value::MakeString("[TEXTS] Forgot some parameters.");
        pEngine::CallEngine(Slot::log_error, 1, &line, nullptr);
        return 0;
    }
    pEngine::LocalizedTexts::LoadLangFile(in.At(0), in.At(1), in.At(2));
    return 0;
}

i32 GetLanguageCount(i32, const Value*, Value* results) {
    pEngine::ScriptResults out(results);
    out.Put(Value::MakeNumber(static_cast<float>(pEngine::kLanguageCount)));
    return out.Done();
}

// nil past the table.
i32 GetLanguageAt(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    const u32 index = in.UInt(0);
    pEngine::ScriptResults out(results);
    // The index is compared before the table is touched, so the last valid one is kLanguageCount -
    // 1. A script can loop from 0 to getLanguageCount, or stop at the first nil.
    out.Put(index < pEngine::kLanguageCount ? Value::MakeString(pEngine::kLanguageTable[index].suffix)
                                            : Value::MakeNil());
    return out.Done();
}

i32 GetCurrentLanguage(i32, const Value*, Value* results) {
    pEngine::ScriptResults out(results);
    out.Put(Value::MakeString(pEngine::LocalizedTexts::GetCurrentLanguageSuffix()));
    return out.Done();
}

i32 SetCurrentLanguage(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    // The argument goes on unchecked; SetForcedLanguage decides whether it counts as a change.
    const bool changed = pEngine::LocalizedTexts::SetForcedLanguage(in.At(0));
    pEngine::ScriptResults out(results);
    out.Put(Value::MakeBoolean(changed));
    return out.Done();
}

// Result and argument names here must follow the order in which the functions write and read them.
// The row of nulls closes the table.
constexpr ScriptPackageFunction kFunctions[] = {
    {"getCurrentDate", &GetCurrentDate, "nDay, nMonth, nYear", "", "Returns the local date.", 0},
    {"printCurrentTime", &PrintCurrentTime, "", "", "Print the real time, orvex time is not exact enough", 0},
    {"getTimeAsString", &GetTimeAsString, "sTime", "",
     "Returns the time elapsed since January 1st, 1970. In seconds but as a string.", 0},
    {"getElapsedTime", &GetElapsedTime, "nElapsedTime", "sTimeStart, sTimeEnd",
     "Returns the time elapsed between two value (previously returned by peltoTools.getTime()). In seconds, as a "
     "float",
     0},
    {"getPlayer", &GetPlayer, "hPlayer", "nPlayerIndex", "Should not be used anymore.", 0},
    {"createUniformGuardBox", &CreateUniformGuardBox, "", "hObject",
     "Create a guard box for the object. Must have a dynamic controller", 0},
    {"getLocalizedText", &GetLocalizedText, "txt", "id", "Return a translated text.", 0},
    {"loadLangFile", &LoadLangFile, "", "sAIModelName, sXmlHandle, sFilePrefix",
     "Load a localization file in the calculated local.", 0},
    {"getLanguageCount", &GetLanguageCount, "nCount", "", "Return The total count of available translation.", 0},
    {"getLanguageAt", &GetLanguageAt, "sSuffix", "id", "Return the local of an available translation e.g. \"fre\".", 0},
    {"getCurrentLanguage", &GetCurrentLanguage, "sSuffix", "", "Return the local currentlu used.", 0},
    {"setCurrentLanguage", &SetCurrentLanguage, "bHasChanged", "sSuffix",
     "Sets the new language in the user settings e.g. \"fre\". Returns true if it has changed.", 0},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0}};

}  // namespace

PeltoToolsPackage::PeltoToolsPackage() : PluginPackage("peltoTools", kFunctions, pEngine::kNoConstants) {}

// Passing null restores the system time. The function is called on each reading, so it must stay
// valid until it is replaced.
void PeltoToolsPackage::SetClock(Clock clock) {
    gClock = clock;
}
