/*
 * Drives the shared ContentSettings on behalf of the scripts: one group of calls sets up the XML
 * loader, feeds it and finalises or clears the contents, another answers queries. The current
 * game's name is read from the engine anew whenever it is needed, so a query follows whatever game
 * is running at that moment. Names of models and variables are resolved through the application's
 * first user. Most failures end quietly with no change or an empty answer; a missing XML variable
 * is the one that logs a warning.
 */
#include "peltoContent/PeltoContentPackage.h"

#include <memory>
#include <string>

#include "Common/pEngine/Core/ContentManager.h"
#include "Common/pEngine/Core/ContentSettings.h"
#include "Common/pEngine/Core/EngineCall.h"
#include "Common/pEngine/Core/ScriptArgs.h"
#include "Common/pEngine/Core/ScriptResults.h"
#include "Common/pEngine/Game/GameEngine.h"

using Value = OVXX::AIVariable;
using pEngine::ContentSettings;
using ScriptAPI::Slot;

namespace {

// The key that ties InitContentSettings, which registers the loader, to LoadLogicalPackageXML,
// which finds it again. Both must use the same text.
constexpr const char* kXmlLoaderName = "XMLLoader";

std::string CurrentGameName() {
    const GameEngine* engine = GameEngine::GetInstance();
    return engine != nullptr ? engine->GetGameName() : std::string();
}

// A text or number argument as text; "" for any other value.
std::string NameArgument(const pEngine::ScriptArgs& in, i32 index) {
    // Text() can give null, which std::string must not be built from.
    const char* text = in.Text(index);
    return text != nullptr ? text : "";
}

// The pointer belongs to the content settings. Callers use it within one call and don't keep it,
// since the clean calls can destroy the games.
const pEngine::LogicalPackage* FindCurrentPackage(const std::string& name) {
    const pEngine::LogicalGame* game = ContentSettings::GetInstance().FindGame(CurrentGameName());
    return game != nullptr ? game->FindPackage(name) : nullptr;
}

// The variable of the model on the application's first user; nil when missing.
Value FirstUserVariable(const std::string& model, const std::string& variable) {
    // Index 0 is the first user.
    const Value zero = Value::MakeNumber(0.0f);
    Value user;
    pEngine::CallEngine(Slot::application_getUserAt, 1, &zero, &user);
    // The user is passed on unchecked, so callers learn of a failure at either step only from the
    // type of the final result.
    const Value arguments[] = {user, Value::MakeString(model.c_str()), Value::MakeString(variable.c_str())};
    Value result;
    pEngine::CallEngine(Slot::user_getAIVariable, 3, arguments, &result);
    return result;
}

}  // namespace

// No result is returned to the script: the models arrive through the handle of its own table
// variable, which is appended to and not emptied first.
i32 PeltoContentPackage::GetAllModelInPackage(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    const pEngine::LogicalPackage* package = FindCurrentPackage(NameArgument(in, 0));
    if (package == nullptr) {
        return 0;
    }
    const Value table = FirstUserVariable(NameArgument(in, 1), NameArgument(in, 2));
    // Anything but a handle, including the nil of a missing variable, is left alone without a
    // warning.
    if (table.type == Value::kTypeHandle) {
        package->CollectAllModels(table);
    }
    return 0;
}

i32 PeltoContentPackage::FinalizeContentSettings(i32, const Value*, Value*) {
    ContentSettings::GetInstance().Finalize();
    return 0;
}

i32 PeltoContentPackage::InitContentSettings(i32, const Value*, Value*) {
    ContentSettings& settings = ContentSettings::GetInstance();
    // Reset comes first because it destroys the loaders along with the games; run after the
    // registration it would take the new loader away again.
    settings.Reset();
    // The settings take ownership of the loader. It is given the game's name as it stands now, so
    // the engine must already know its game when the scripts call this.
    settings.RegisterLoader(kXmlLoaderName, std::make_unique<pEngine::ContentManager>(CurrentGameName()), true);
    settings.SetResourceCheck(false);
    return 0;
}

// Does the same as FinalizeContentSettings: in spite of the name it isn't limited to the current
// game.
i32 PeltoContentPackage::FinalizeLogicalGame(i32, const Value*, Value*) {
    ContentSettings::GetInstance().Finalize();
    return 0;
}

i32 PeltoContentPackage::LoadLogicalPackageXML(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    const std::string model = NameArgument(in, 0);
    const std::string variable = NameArgument(in, 1);
    const Value xml = FirstUserVariable(model, variable);
    // Nil is the one type refused here. Any other value, even a number or a text, goes on to the
    // loader as if it were XML.
    if (xml.type == Value::kTypeNil) {
        const std::string line =
            "[CONTENT] Package XML Loading: variable " + variable + " does not exist in AIModel " + model + ".";
        const Value text = Value::MakeString(line.c_str());
        pEngine::CallEngine(Slot::log_warning, 1, &text, nullptr);
        return 0;
    }
    ContentSettings& settings = ContentSettings::GetInstance();
    // dynamic_cast gives null for a null loader as well as for one of another type, so both cases
    // end here without a message.
    auto* loader = dynamic_cast<pEngine::ContentManager*>(settings.FindLoader(kXmlLoaderName));
    if (loader == nullptr) {
        return 0;
    }
    // The XML must be in place before Load(), which takes no argument and so can't be told what to
    // read.
    loader->SetXml(xml);
    settings.Load();
    return 0;
}

i32 PeltoContentPackage::CleanLogicalPackagesContents(i32, const Value*, Value*) {
    // This removes the XML loader too, so initContentSettings has to run again before the next
    // load.
    ContentSettings::GetInstance().Reset();
    return 0;
}

i32 PeltoContentPackage::CleanLogicalGame(i32, const Value*, Value*) {
    // Narrower than CleanLogicalPackagesContents: it names one game and leaves the others in
    // place.
    ContentSettings::GetInstance().CleanGame(CurrentGameName());
    return 0;
}

i32 PeltoContentPackage::IsLogicalPackageAvailable(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    pEngine::ScriptResults out(results);
    out.Boolean(ContentSettings::GetInstance().IsPackageAvailable(CurrentGameName(), NameArgument(in, 0)));
    return out.Done();
}

i32 PeltoContentPackage::IsLogicalGameAvailable(i32, const Value*, Value* results) {
    pEngine::ScriptResults out(results);
    out.Boolean(ContentSettings::GetInstance().IsGameAvailable(CurrentGameName()));
    return out.Done();
}

i32 PeltoContentPackage::GetLogicalPackageModelCount(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    pEngine::ScriptResults out(results);
    const pEngine::LogicalPackage* package = FindCurrentPackage(NameArgument(in, 0));
    // A count of 0 can mean an empty package or none of that name; isLogicalPackageAvailable is
    // the separate question.
    out.Number(package != nullptr ? static_cast<float>(package->GetModelCount()) : 0.0f);
    return out.Done();
}

i32 PeltoContentPackage::GetLogicalPackageModelAt(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    pEngine::ScriptResults out(results);
    const pEngine::LogicalPackage* package = FindCurrentPackage(NameArgument(in, 0));
    // A negative or unreadable index is 0; one past the count gives "".
    const std::string model = package != nullptr ? package->GetModelAt(in.UInt(1)) : std::string();
    // The local string dies on return, so its characters are copied to the string pool first; the
    // literal "" needs no copy. For a package of three models, index 2 gives the last name, 3
    // gives "", and -1 becomes 0 and gives the first.
    out.String(model.empty() ? "" : Value::StringPoolCopy(model.c_str()));
    return out.Done();
}

namespace {

// The table stands outside the class, which is why the handlers it points to are public static
// members.
constexpr ScriptPackageFunction kFunctions[] = {
    {"getAllModelInPackage", &PeltoContentPackage::GetAllModelInPackage, "",
     "sLogicalPackageName, sUserAIModelName, sTabToFillName",
     "Append the models of a logical package and of its children to a table variable", 0},
    {"finalizeContentSettings", &PeltoContentPackage::FinalizeContentSettings, "", "",
     "Finalize the loaders and every logical game", 0},
    {"initContentSettings", &PeltoContentPackage::InitContentSettings, "", "",
     "Reset the content settings and register the XML loader", 0},
    {"finalizeLogicalGame", &PeltoContentPackage::FinalizeLogicalGame, "", "",
     "Finalize the loaders and every logical game", 0},
    {"loadLogicalPackageXML", &PeltoContentPackage::LoadLogicalPackageXML, "", "sAIModelName, sXMLVariableName",
     "Load the package configuration held in an XML variable", 0},
    {"cleanLogicalPackagesContents", &PeltoContentPackage::CleanLogicalPackagesContents, "", "",
     "Destroy every logical game and the loaders", 0},
    {"cleanLogicalGame", &PeltoContentPackage::CleanLogicalGame, "", "", "Destroy the current logical game", 0},
    {"isLogicalPackageAvailable", &PeltoContentPackage::IsLogicalPackageAvailable, "bIsAvailable",
     "sLogicalPackageName", "Is the logical package of the current game available", 0},
    {"isLogicalGameAvailable", &PeltoContentPackage::IsLogicalGameAvailable, "bIsAvailable", "",
     "Is the current logical game available", 0},
    {"getLogicalPackageModelCount", &PeltoContentPackage::GetLogicalPackageModelCount, "nNbModels",
     "sLogicalPackageName", "Number of models listed by a logical package", 0},
    {"getLogicalPackageModelAt", &PeltoContentPackage::GetLogicalPackageModelAt, "sModelName",
     "sLogicalPackageName, nModelIndex", "Model of a logical package by index", 0},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0}};

}  // namespace

PeltoContentPackage::PeltoContentPackage() : PluginPackage("peltoContent", kFunctions, pEngine::kNoConstants) {}
