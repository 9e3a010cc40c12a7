/*
 * Turns an XML document into logical packages through small wrappers over the engine's xml and
 * string functions, which answer nil or an empty string for anything missing. Load checks the
 * document from the root down to the wanted game and creates nothing until that game is found. It
 * then indexes the package definitions by name, because ParsePackageList resolves references
 * through that index. ParseContent and ParsePackageList call each other, passing the depth down,
 * while mReading holds the chain of packages still open. mCurrentGame must be set before they run,
 * since it names the game that new packages go into.
 */
#include "Common/pEngine/Core/ContentManager.h"

#include "Common/pEngine/Core/EngineCall.h"

namespace pEngine {
namespace {

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

void Warn(const std::string& line) {
    const Value text = Value::MakeString(line.c_str());
    CallEngine(Slot::log_warning, 1, &text, nullptr);
}

bool IsHandle(const Value& value) {
    return value.type == Value::kTypeHandle;
}

// The engine function's first result; nil when it gave none.
Value Ask(Slot slot, const Value& first, const char* second = nullptr) {
    // The array has two entries either way; the count passed below hides the second one when no
    // name was given.
    const Value arguments[] = {first, Value::MakeString(second)};
    Value result;
    CallEngine(slot, second != nullptr ? 2 : 1, arguments, &result);
    return result;
}

Value FirstChild(const Value& element, const char* name) {
    // A nil parent gives a nil child, so lookups can be chained and a missing block simply ends
    // the loop over it.
    return IsHandle(element) ? Ask(Slot::xml_getElementFirstChildWithName, element, name) : Value::MakeNil();
}

// Has no check of its own: callers pass only an element that their loop condition has just found
// to be a handle.
Value NextSibling(const Value& element, const char* name) {
    return Ask(Slot::xml_getElementNextSiblingWithName, element, name);
}

// The attribute's text; "" when it is missing.
std::string Attribute(const Value& element, const char* name) {
    const Value attribute = Ask(Slot::xml_getElementAttributeWithName, element, name);
    if (!IsHandle(attribute)) {
        return "";
    }
    const Value value = Ask(Slot::xml_getAttributeValue, attribute);
    const char* text = value.type == Value::kTypeString ? value.ToString() : nullptr;
    return text != nullptr ? text : "";
}

// Gives "" when the engine returns no string; ParseEnvVar then matches neither named type and
// reads the value as a number.
std::string Lower(const std::string& text) {
    const Value lowered = Ask(Slot::string_lower, Value::MakeString(text.c_str()));
    const char* result = lowered.type == Value::kTypeString ? lowered.ToString() : nullptr;
    return result != nullptr ? result : "";
}

// Each child of the block's first child blockName named itemName, in order.
template <class Visit>
void ForEachItem(const Value& element, const char* blockName, const char* itemName, Visit visit) {
    const Value block = FirstChild(element, blockName);
    if (!IsHandle(block)) {
        return;
    }
    for (Value item = FirstChild(block, itemName); IsHandle(item); item = NextSibling(item, itemName)) {
        visit(item);
    }
}

}  // namespace

ContentManager::ContentManager(std::string gameName)
    : mGameName(std::move(gameName)), mSettings(&ContentSettings::GetInstance()) {}

ContentManager::ContentManager(const Value& xml, std::string gameName)
    : mXml(xml), mGameName(std::move(gameName)), mSettings(&ContentSettings::GetInstance()) {}

bool ContentManager::Load() {
    if (mXml.type == Value::kTypeNil) {
        Warn("[CONTENT] ContentManager: cannot load package config. Resource xml nil.");
        return false;
    }
    const Value root = Ask(Slot::xml_getRootElement, mXml);
    if (!IsHandle(root)) {
        Warn("[CONTENT] ContentManager: cannot load package config. Invalid Root.");
        return false;
    }
    const Value games = FirstChild(root, "Games");
    if (!IsHandle(games)) {
        Warn("[CONTENT] ContentManager: cannot load Games config. No <Games> bloc.");
        return false;
    }
    Value gameElement = FirstChild(games, "Game");
    // The comparison is exact, including case, and the first match wins. The loop also ends when
    // the siblings run out, which the handle test after it tells apart from a match.
    while (IsHandle(gameElement) && Attribute(gameElement, "Name") != mGameName) {
        gameElement = NextSibling(gameElement, "Game");
    }
    if (!IsHandle(gameElement)) {
        Warn("[CONTENT] ContentManager: no Game found with the name " + mGameName + ".");
        return false;
    }
    LogicalGame* game = mSettings->CreateGame(mGameName);
    if (game == nullptr) {
        Warn("[CONTENT] ContentManager: error in game " + mGameName + " creation.");
        return false;
    }
    mCurrentGame = game;
    BuildPackageDefinitions(FirstChild(root, "Packages"));
    // ForEachItem passes over a missing block in silence, so the block is looked up here first.
    // Without it the game is still filled and Load still returns true; a block that is present but
    // empty gives no warning.
    if (IsHandle(FirstChild(gameElement, "MainAIs"))) {
        ForEachItem(gameElement, "MainAIs", "AIModel",
                    [game](const Value& item) { game->AddMainAIModel(Attribute(item, "Name")); });
    } else {
        Warn("[CONTENT] ContentManager: no Main AIModel found for the Game " + mGameName + ".");
    }
    mReading.clear();
    ParseContent(game, gameElement, 0);
    return true;
}

void ContentManager::BuildPackageDefinitions(const Value& packages) {
    mPackageDefinitions.clear();
    for (Value definition = FirstChild(packages, "Package"); IsHandle(definition);
         definition = NextSibling(definition, "Package")) {
        const std::string name = Attribute(definition, "Name");
        // emplace keeps the entry already there, so of two definitions with one name the first in
        // the document is used and the later one is only reported.
        if (!mPackageDefinitions.emplace(name, definition).second) {
            Warn("[CONTENT] ContentManager: several package with the name " + name + " are defined in the XML");
        }
    }
}

void ContentManager::ParseContent(LogicalPackage* content, const Value& element, u32 depth) {
    if (content == nullptr) {
        return;
    }
    ForEachItem(element, "ModelsList", "Model",
                [content](const Value& item) { content->AddModel(Attribute(item, "Name")); });
    ForEachItem(element, "ScenesList", "Scene",
                [content](const Value& item) { content->AddScene(Attribute(item, "Name")); });
    ForEachItem(element, "Environment", "EnvVar",
                [content](const Value& item) { content->AddEnvVar(ParseEnvVar(item)); });
    const Value list = FirstChild(element, "PackageList");
    if (IsHandle(list)) {
        ParsePackageList(content, list, depth);
    }
    // Reached after the package list, so required packages are finalized before the one that
    // requires them: if A requires B, B is closed first, then A.
    if (content != mCurrentGame) {
        content->Finalize();
    }
}

void ContentManager::ParsePackageList(LogicalPackage* content, const Value& list, u32 depth) {
    for (Value reference = FirstChild(list, "Package"); IsHandle(reference);
         reference = NextSibling(reference, "Package")) {
        const std::string name = Attribute(reference, "Name");
        // The iterator is used again after the checks below; it stays valid through the recursion
        // because the index does not change while contents are parsed.
        const auto definition = mPackageDefinitions.find(name);
        if (definition == mPackageDefinitions.end()) {
            Warn("[CONTENT] ContentManager: package " + name + " not found, required by package " + content->GetName());
            continue;
        }
        // A package still being read is not finalized yet, so the IsFinalized test below would not
        // stop a cycle. If A requires B and B requires A, mReading holds both names when the
        // second reference to A is met.
        if (mReading.count(name) != 0) {
            Warn("[CONTENT] ContentManager: package " + name + " requires itself, reference skipped");
            continue;
        }
        // The game has depth 0 and its direct packages depth 1. With a limit of 4, for example,
        // packages at depths 1 to 3 are read and a reference that would reach depth 4 is skipped.
        if (depth + 1 >= LogicalPackage::kMaxDepth) {
            Warn("[CONTENT] ContentManager: package " + name + " is nested too deep, reference skipped");
            continue;
        }
        LogicalPackage* package = mSettings->CreatePackage(mCurrentGame->GetName(), name);
        // A finalized package was already read through an earlier reference. Leaving here keeps
        // its first parent and avoids adding its contents twice.
        if (package == nullptr || package->IsFinalized()) {
            continue;
        }
        package->AttachToParent(content);
        mReading.insert(name);
        ParseContent(package, definition->second, depth + 1);
        // Only the current chain may stay in the set. Left in, the name would make a later
        // reference from a sibling look like a cycle.
        mReading.erase(name);
    }
}

EnvVar ContentManager::ParseEnvVar(const Value& element) {
    EnvVar value;
    value.name = Attribute(element, "Name");
    const std::string type = Lower(Attribute(element, "Type"));
    const std::string init = Attribute(element, "Init");
    if (type == "string") {
        value.type = EnvVar::kString;
        value.text = init;
    } else if (type == "boolean") {
        value.type = EnvVar::kBoolean;
        // Case does not matter, but only the word itself counts: "TRUE" gives true, while "1" or
        // "yes" gives false.
        value.value = Value::MakeBoolean(Lower(init) == "true");
    } else {
        // Also the branch for a missing or unknown type. Text the engine cannot turn into a number
        // leaves the value nil rather than 0.
        value.type = EnvVar::kNumber;
        const Value number = Ask(Slot::string_toNumber, Value::MakeString(init.c_str()));
        value.value = number.type == Value::kTypeNumber ? number : Value::MakeNil();
    }
    return value;
}

}  // namespace pEngine
