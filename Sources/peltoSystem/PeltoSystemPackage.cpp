/*
 * Answers a script's questions about the system, mostly with constants. The graphics configuration
 * is the one live value: it is read from CoreServices, logged and returned. Nothing is stored
 * between calls, so their order does not matter.
 */
#include "peltoSystem/PeltoSystemPackage.h"

#include "Common/pEngine/Core/CoreServices.h"
#include "Common/pEngine/Core/EngineCall.h"
#include "Common/pEngine/Core/ScriptResults.h"

using Value = OVXX::AIVariable;

namespace {

// Used both as the answer of getRatingScreenType and as the script constant of the same name, so
// the two cannot drift apart.
constexpr float kRatingScreenNone = 0.0f;

i32 GetRatingScreenType(i32, const Value*, Value* results) {
    pEngine::ScriptResults out(results);
    out.Number(kRatingScreenNone);
    return out.Done();
}

// The music stays as it is.
i32 EnableBackgroundMusic(i32, const Value*, Value* results) {
    // The bEnable argument is not read; the answer is nil in each case.
    pEngine::ScriptResults out(results);
    out.Nil();
    return out.Done();
}

// Converts the value once, so the logged number and the returned one agree. A negative value,
// meaning an unknown device, passes through unchanged.
i32 GetGraphicConfiguration(i32, const Value*, Value* results) {
    const float configuration = static_cast<float>(pEngine::CoreServices::GetGraphicConfiguration());
    const Value line[] = {Value::MakeString("[GRAPHIC CONFIGURATION] Default Configuration = "),
                          Value::MakeNumber(configuration)};
    pEngine::CallEngine(ScriptAPI::Slot::log_message, 2, line, nullptr);
    pEngine::ScriptResults out(results);
    out.Number(configuration);
    return out.Done();
}

// Returns 0 results, in line with the empty result column of its row.
i32 SetIOSRotation(i32, const Value*, Value*) {
    return 0;
}

// No notification service here: nothing to set, nothing pending.
i32 SetLocalNotification(i32, const Value*, Value*) {
    return 0;
}

// A script that keeps asking until the text is empty ends after its first call.
i32 GetNotification(i32, const Value*, Value* results) {
    pEngine::ScriptResults out(results);
    out.String(Value::kEmptyText);
    return out.Done();
}

constexpr ScriptPackageFunction kFunctions[] = {
    {"getRatingScreenType", &GetRatingScreenType, "kRatingScreenType", "", "", 0},
    {"enableBackgroundMusic", &EnableBackgroundMusic, "kResult", "bEnable", "", 0},
    {"getGraphicConfiguration", &GetGraphicConfiguration, "nRecommandedConfig", "",
     "Return the recommended graphic config for the device, a negative value means the device is not known", 0},
    {"setIOSRotation", &SetIOSRotation, "", "nNewRotation", "Set The Rotation on iOS", 0},
    {"setLocalNotification", &SetLocalNotification, "", "sAction", "Set Local Notification (for test purpose)", 0},
    {"getNotification", &GetNotification, "sNotificationName", "",
     "return '' if there are no notification, if has to be called several times to clear all notifications", 0},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0}};

// The null name closes the table; new constants go above it.
constexpr ScriptPackageConstant kConstants[] = {
    {"kRatingScreenNone", Value::MakeNumber(kRatingScreenNone), "", 0},
    {"kRatingScreenESRB", Value::MakeNumber(1.0f), "", 0},
    {"kResultSuccess", Value::MakeNumber(0.0f), "", 0},
    {"kResultError", Value::MakeNumber(-1.0f), "", 0},
    {nullptr, Value::MakeNumber(0.0f), nullptr, 0}};

}  // namespace

PeltoSystemPackage::PeltoSystemPackage() : PluginPackage("peltoSystem", kFunctions, kConstants) {}
