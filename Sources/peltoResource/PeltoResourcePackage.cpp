/*
 * Lets scripts name resources by alias and have the name in force on this platform put in its
 * place. The load functions fetch a configuration variable from a user's model through the engine
 * and hand it to the shared OrvexResourceNameManager; the other functions translate with what it
 * then holds. Loading therefore has to come first: an alias asked for before its configuration is
 * loaded counts as unknown and passes through as it is.
 */
#include "peltoResource/PeltoResourcePackage.h"

#include "Common/pEngine/Core/EngineCall.h"
#include "Common/pEngine/Core/ResourceNameAliases.h"
#include "Common/pEngine/Core/ScriptArgs.h"
#include "Common/pEngine/Core/ScriptResults.h"

using Value = OVXX::AIVariable;
using pEngine::OrvexResourceNameManager;
using pEngine::ScriptArgs;
using ScriptAPI::Slot;

namespace {

constexpr const char* kMainModel = "MainAI";
constexpr const char* kDefaultConfigVariable = "xDefaultConfig";
constexpr const char* kPlatformConfigVariable = "xPlatformConfig";

// One result, or none when the caller wants none.
i32 Answer(Value* results, const Value& value) {
    pEngine::ScriptResults out(results);
    out.Put(value);
    return out.Done();
}

// The user's variable of the model; nil when the engine has none.
Value UserVariable(const Value& user, const Value& model, const Value& variable) {
    // The order is fixed by the engine function: user, model, variable. The count of 3 in the call
    // has to follow this array if it changes.
    const Value arguments[] = {user, model, variable};
    Value value;
    pEngine::CallEngine(Slot::user_getAIVariable, 3, arguments, &value);
    return value;
}

// Spares callers the wrapping of plain strings into script values and fixes the model to MainAI,
// leaving the user open.
Value MainVariable(const Value& user, const char* variable) {
    return UserVariable(user, Value::MakeString(kMainModel), Value::MakeString(variable));
}

// A known alias makes its resource; any other goes to the engine as given.
i32 CreateObjectWithAlias(i32 argc, const Value* args, Value* results) {
    const ScriptArgs in(argc, args);
    const Value name = OrvexResourceNameManager::GetInstance()->GetResourceName(in.At(1));
    // A miss is recognised by the nil type, not by the text. Scripts may thus pass an alias or a
    // real model name, and the latter reaches the engine unchanged.
    const Value arguments[] = {in.At(0), name.type != Value::kTypeNil ? name : in.At(1)};
    Value object;
    pEngine::CallEngine(Slot::scene_createRuntimeObject, 2, arguments, &object);
    return Answer(results, object);
}

// An unknown key comes back unchanged.
i32 GetResourceName(i32 argc, const Value* args, Value* results) {
    const ScriptArgs in(argc, args);
    const Value name = OrvexResourceNameManager::GetInstance()->GetResourceName(in.At(0));
    return Answer(results, name.type != Value::kTypeNil ? name : in.At(0));
}

// The reverse lookup, with the same fallback: a name without an alias is returned as given, so the
// answer alone does not show whether one was found.
i32 GetResourceAlias(i32 argc, const Value* args, Value* results) {
    const ScriptArgs in(argc, args);
    const Value alias = OrvexResourceNameManager::GetInstance()->GetResourceAlias(in.At(0));
    return Answer(results, alias.type != Value::kTypeNil ? alias : in.At(0));
}

// The flag is a boolean's value; nil or missing is false, any other value true.
i32 LoadXMLConfigs(i32 argc, const Value* args, Value*) {
    const ScriptArgs in(argc, args);
    OrvexResourceNameManager* manager = OrvexResourceNameManager::GetInstance();
    // Index 0 asks for the application's first user, whose MainAI supplies the configurations.
    const Value index = Value::MakeNumber(0.0f);
    Value user;
    pEngine::CallEngine(Slot::application_getUserAt, 1, &index, &user);
    // Read before the branch because both cases need it; the platform variable is fetched only
    // when the flag asks for it.
    const Value defaultConfig = MainVariable(user, kDefaultConfigVariable);
    if (in.IsTrue(0)) {
        manager->LoadDefaultAndPlatformConfigs(defaultConfig, MainVariable(user, kPlatformConfigVariable));
    } else {
        manager->LoadConfigIfSet(defaultConfig);
    }
    // No result is given, so a script does not learn from this call whether a configuration was
    // loaded.
    return 0;
}

i32 LoadSpecificXMLConfig(i32 argc, const Value* args, Value*) {
    const ScriptArgs in(argc, args);
    OrvexResourceNameManager* manager = OrvexResourceNameManager::GetInstance();
    // Here the script picks user, model and variable itself, so the map need not come from MainAI.
    // A variable the engine lacks arrives as nil, and dealing with that is left to the manager.
    manager->LoadConfigIfSet(UserVariable(in.At(0), in.At(1), in.At(2)));
    return 0;
}

constexpr ScriptPackageFunction kFunctions[] = {
    {"createObjectWithAlias", &CreateObjectWithAlias, "hObject", "hScene, sModelAlias",
     "Create a runtime object from a model alias. Object could be different from a platform to another.", 0},
    {"getResourceName", &GetResourceName, "sResourceName", "sResourceAlias",
     "Return the resource name (platform dependent) from its alias.", 0},
    {"getResourceAlias", &GetResourceAlias, "sResourceAlias", "sResourceName",
     "Return the resource alias from its name.", 0},
    {"loadXMLConfigs", &LoadXMLConfigs, "", "bSpecificPlatform",
     "Load the configuration depending on the platform for models name for instance.", 0},
    {"loadSpecificXMLConfig", &LoadSpecificXMLConfig, "", "hUser, sAIModelName, sXmlVariableName",
     "load a specific resource name map overwriting existing entries.", 0},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0}};

}  // namespace

// This package passes no constant table, only its functions.
PeltoResourcePackage::PeltoResourcePackage() : PluginPackage("peltoResource", kFunctions) {}
