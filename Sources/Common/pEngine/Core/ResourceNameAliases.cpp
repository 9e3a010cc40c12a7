/*
 * Reads alias and resource-name pairs out of engine XML documents through CallEngine and answers
 * lookups in both directions. Loading walks the Resource elements and passes each complete pair to
 * Store twice, once per map, so a later load wins over an earlier one. Lookups go through Find,
 * which hands out pointers into heap strings; Store keeps overwritten strings alive so that those
 * pointers last until DestroyInstance.
 */
#include "Common/pEngine/Core/ResourceNameAliases.h"

#include "Common/pEngine/Core/EngineCall.h"

namespace pEngine {
namespace {

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

void LogError(const char* text) {
    const Value line = Value::MakeString(text);
    CallEngine(Slot::log_error, 1, &line, nullptr);
}

// The engine function's first result; nil when it gave none.
Value Ask(Slot slot, const Value& first, const char* second = nullptr) {
    // Both values are built either way, but the count passed below is 1 when second is null, so
    // the call covers the first alone.
    const Value arguments[] = {first, Value::MakeString(second)};
    Value result;
    CallEngine(slot, second != nullptr ? 2 : 1, arguments, &result);
    return result;
}

bool IsHandle(const Value& value) {
    return value.type == Value::kTypeHandle;
}

// The attribute's value as text; "" when it has none.
std::string AttributeText(const Value& attribute) {
    const char* text = Ask(Slot::xml_getAttributeValue, attribute).ToString();
    return text != nullptr ? text : "";
}

}  // namespace

OrvexResourceNameManager* OrvexResourceNameManager::GetInstance() {
    if (sInstance == nullptr) {
        sInstance = new OrvexResourceNameManager;
    }
    return sInstance;
}

void OrvexResourceNameManager::DestroyInstance() {
    // Pointers from earlier lookups die here with the maps and mReplaced. Clearing sInstance
    // afterwards lets the next GetInstance start empty.
    delete sInstance;
    sInstance = nullptr;
}

void OrvexResourceNameManager::LoadConfig(const Value& document) {
    const Value root = Ask(Slot::xml_getRootElement, document);
    if (!IsHandle(root)) {
        LogError("[RESOURCE] OrvexResourceNameManager: cannot load config. Invalid Root.");
        return;
    }
    const Value block = Ask(Slot::xml_getElementFirstChildWithName, root, "ResourcesName");
    if (!IsHandle(block)) {
        LogError("[RESOURCE] OrvexResourceNameManager: cannot load config. No Resources Name bloc.");
        return;
    }
    for (Value entry = Ask(Slot::xml_getElementFirstChildWithName, block, "Resource"); IsHandle(entry);
         entry = Ask(Slot::xml_getElementNextSiblingWithName, entry, "Resource")) {
        const Value alias = Ask(Slot::xml_getElementAttributeWithName, entry, "Alias");
        const Value name = Ask(Slot::xml_getElementAttributeWithName, entry, "ResourceName");
        // An entry lacking either attribute is skipped and the walk goes on; one that is present
        // but empty is still stored, as an empty key or text.
        if (!IsHandle(alias) || !IsHandle(name)) {
            continue;
        }
        const std::string aliasText = AttributeText(alias);
        const std::string nameText = AttributeText(name);
        Store(mAliasToName, aliasText, nameText);
        Store(mNameToAlias, nameText, aliasText);
    }
}

void OrvexResourceNameManager::LoadConfigIfSet(const Value& document) {
    if (document.type == Value::kTypeNil) {
        LogError("[RESOURCE] OrvexResourceNameManager: can't load the config. Nil Value");
        return;
    }
    LoadConfig(document);
}

void OrvexResourceNameManager::LoadDefaultAndPlatformConfigs(const Value& defaultDocument,
                                                             const Value& platformDocument) {
    if (defaultDocument.type == Value::kTypeNil) {
        LogError("[RESOURCE] OrvexResourceNameManager: can't load default config. Nil Value");
    }
    LoadConfig(defaultDocument);
    // Loaded second because Store overwrites: with Camera as A in the default and B here,
    // GetResourceName gives B, while A still maps back to Camera.
    if (platformDocument.type != Value::kTypeNil) {
        LoadConfig(platformDocument);
    }
}

Value OrvexResourceNameManager::GetResourceName(const Value& alias) const {
    const char* key = alias.ToString();
    // The null test comes first because FindResourceName takes a string_view, which must not be
    // built from a null pointer.
    const char* found = key != nullptr ? FindResourceName(key) : nullptr;
    return found != nullptr ? Value::MakeString(found) : Value::MakeNil();
}

Value OrvexResourceNameManager::GetResourceAlias(const Value& name) const {
    const char* key = name.ToString();
    const char* found = key != nullptr ? FindResourceAlias(key) : nullptr;
    return found != nullptr ? Value::MakeString(found) : Value::MakeNil();
}

Value OrvexResourceNameManager::GetResourceName(const std::string& alias) const {
    const char* found = FindResourceName(alias);
    return found != nullptr ? Value::MakeString(found) : Value::MakeNil();
}

Value OrvexResourceNameManager::GetResourceAlias(const std::string& name) const {
    const char* found = FindResourceAlias(name);
    return found != nullptr ? Value::MakeString(found) : Value::MakeNil();
}

const char* OrvexResourceNameManager::Find(const Map& map, std::string_view key) {
    const auto entry = map.find(key);
    return entry != map.end() ? entry->second->c_str() : nullptr;
}

void OrvexResourceNameManager::Store(Map& map, const std::string& key, const std::string& value) {
    // A new key is inserted with a null pointer, so added must be tested before the text is read.
    // An unchanged value returns early, which keeps mReplaced from growing when the same
    // configuration is loaded again.
    auto [entry, added] = map.try_emplace(key);
    if (!added && *entry->second == value) {
        return;
    }
    if (!added) {
        // Moving the unique_ptr leaves the string at its address, so a pointer Find gave out
        // earlier still reads the old text.
        mReplaced.push_back(std::move(entry->second));
    }
    entry->second = std::make_unique<const std::string>(value);
}

}  // namespace pEngine
