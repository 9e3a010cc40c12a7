/*
 * Answers script calls about the user by asking the social driver of the running game engine and
 * packing what it says into script results. The functions fetch the driver anew through Driver(),
 * and those that take arguments read them through ScriptArgs. Functions with an answer fill a
 * ScriptResults and return its Done(), while the two that only act return 0. The storage-manager
 * function goes through CallEngine instead of the driver. kFunctions ties the functions to their
 * script names, and the constructor hands it to the base class together with kConstants.
 */
#include "peltoUser/PeltoUserPackage.h"

#include <string>

#include "Common/pEngine/Core/EngineCall.h"
#include "Common/pEngine/Core/ScriptArgs.h"
#include "Common/pEngine/Core/ScriptResults.h"
#include "Common/pEngine/Game/AbstractSocialDriver.h"
#include "Common/pEngine/Game/GameEngine.h"

using Value = OVXX::AIVariable;

namespace {

// Null both before an engine exists and when the engine has no driver; every caller tests for it.
AbstractSocialDriver* Driver() {
    GameEngine* engine = GameEngine::GetInstance();
    return engine != nullptr ? engine->GetSocialDriver() : nullptr;
}

// The text lives in a local std::string of the caller and is gone when that function returns, so
// the script gets a pool copy. Empty text or a failed copy gives the literal "", hence the result
// is never null.
const char* PoolText(const std::string& text) {
    const char* copy = text.empty() ? nullptr : Value::StringPoolCopy(text.c_str());
    return copy != nullptr ? copy : "";
}

// The engine's answer, a boolean on this platform.
i32 OpenPersistentStorageManager(i32, const Value*, Value* results) {
    Value answer = Value::MakeBoolean(false);
    // The answer counts only if the call reports at least one result and that result is a boolean;
    // otherwise false replaces whatever was left in it. The script's own arguments are ignored and
    // the engine is passed none.
    if (pEngine::CallEngine(ScriptAPI::Slot::system_openPersistentStorageManager, 0, nullptr, &answer) < 1 ||
        answer.type != Value::kTypeBoolean) {
        answer = Value::MakeBoolean(false);
    }
    pEngine::ScriptResults out(results);
    out.Put(answer);
    return out.Done();
}

i32 GetUserName(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    pEngine::ScriptResults out(results);
    AbstractSocialDriver* driver = Driver();
    std::string name;
    // Nil means no driver or a refusal by the driver; success with an empty name gives "" instead,
    // so a script can tell the two apart.
    if (driver != nullptr && driver->GetUserName(name, in.Int(0))) {
        out.String(PoolText(name));
    } else {
        out.Nil();
    }
    return out.Done();
}

i32 GetUserData(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    pEngine::ScriptResults out(results);
    AbstractSocialDriver* driver = Driver();
    if (driver == nullptr) {
        out.Nil();
        return out.Done();
    }
    std::string data;
    // Whatever the driver leaves in data is passed on. If it writes nothing the script gets "",
    // and nil is kept for a missing driver.
    driver->GetUserData(data, in.Int(0), in.Int(1));
    out.String(PoolText(data));
    return out.Done();
}

// Returns once the driver has, which waits for the prompt's answer.
i32 EditUserData(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    if (AbstractSocialDriver* driver = Driver()) {
        driver->EditUserData(in.Int(0), in.Int(1));
    }
    return 0;
}

// One body for the yes/no queries. The member pointer is a template argument, so each
// instantiation is a plain function that fits kFunctions, and a missing driver gives false before
// the pointer is used.
template <bool (AbstractSocialDriver::*Query)(i32)>
i32 PlayerQuery(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    AbstractSocialDriver* driver = Driver();
    pEngine::ScriptResults out(results);
    out.Boolean(driver != nullptr && (driver->*Query)(in.Int(0)));
    return out.Done();
}

i32 ShowSignInUI(i32, const Value*, Value*) {
    if (AbstractSocialDriver* driver = Driver()) {
        driver->ShowSignInUI();
    }
    return 0;
}

// The row of nulls closes the table, so new functions go above it.
constexpr ScriptPackageFunction kFunctions[] = {
    {"openPersistentStorageManager", &OpenPersistentStorageManager, "bOk", "nPlayerIndex, bForceShowUI", "", 0},
    {"getUserName", &GetUserName, "sUserName", "nPlayerIndex", "", 0},
    {"getUserData", &GetUserData, "sData", "nPlayerIndex, kUserDataType", "", 0},
    {"editUserData", &EditUserData, "", "nPlayerIndex, kUserDataType", "", 0},
    {"isUserSignedIn", &PlayerQuery<&AbstractSocialDriver::IsUserSignedIn>, "bIsSignedIn", "nPlayerIndex", "", 0},
    {"isOnline", &PlayerQuery<&AbstractSocialDriver::IsOnline>, "bIsOnline", "nPlayerIndex", "", 0},
    {"showSignInUI", &ShowSignInUI, "", "", "", 0},
    {"isUserCanAccessContentOnline", &PlayerQuery<&AbstractSocialDriver::IsUserCanAccessContentOnline>,
     "bisUserCanAccessOnline", "nPlayerIndex", nullptr, 0},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0}};

// The two kUserDataType values come from the C++ constants and are not retyped as numbers, so what
// a script passes to getUserData or editUserData agrees with them.
constexpr ScriptPackageConstant kConstants[] = {
    {"kUserSignInStatusSignedIn", Value::MakeNumber(0.0f), "", 0},
    {"kUserSignInStatusSignedOut", Value::MakeNumber(1.0f), "", 0},
    {"kUserSignInStatusChanged", Value::MakeNumber(2.0f), "", 0},
    {"kUserSignInStatusNuiBindingChanged", Value::MakeNumber(3.0f), "", 0},
    {"kUserDataTypeUserName", Value::MakeNumber(kUserDataTypeUserName), "", 0},
    {"kUserDataTypeEmail", Value::MakeNumber(kUserDataTypeEmail), "", 0},
    {nullptr, Value::MakeNumber(0.0f), nullptr, 0}};

}  // namespace

PeltoUserPackage::PeltoUserPackage() : PluginPackage("peltoUser", kFunctions, kConstants) {}
