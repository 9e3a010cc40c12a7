#pragma once

// OrvexResourceNameManager: the two-way map between the platform-neutral
// aliases the scripts name resources by and the platform's resource names.
// It is filled from alias configurations the scripts have loaded into
// engine XML documents:
//
//   <AnyRoot>
//     <ResourcesName>                       only the root's first one
//       <Resource Alias="Camera" ResourceName="SampleCamera"/>
//     </ResourcesName>
//   </AnyRoot>
//
//   OrvexResourceNameManager* names = OrvexResourceNameManager::GetInstance();
//   names->LoadConfigIfSet(document);
//   names->GetResourceName(OVXX::AIVariable::MakeString("Camera"));  // "SampleCamera"
//
// Loads only add or overwrite entries; the two maps are filled together
// but not kept consistent afterwards (an alias mapped again keeps its old
// name's reverse entry). A looked-up text is the manager's own and stays
// valid until the manager is destroyed at game stop, even when its entry
// is overwritten. One manager at a time, made on first use.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "EngineCore/OVXX/AIVariable.h"

namespace pEngine {

class OrvexResourceNameManager {
public:
    // Keys order by their bytes; values are held apart so that their texts
    // never move.
    using Map = std::map<std::string, std::unique_ptr<const std::string>, std::less<>>;

    // The manager, made empty when there is none.
    static OrvexResourceNameManager* GetInstance();
    // The manager, or null when there is none.
    static OrvexResourceNameManager* FindInstance() { return sInstance; }
    // Deletes the manager; the next GetInstance makes a new, empty one.
    static void DestroyInstance();

    // Reads the document's Resource entries; logs (log.error) a document
    // without a root element or without a ResourcesName block.
    void LoadConfig(const OVXX::AIVariable& document);
    // LoadConfig unless the value is nil, which is logged.
    void LoadConfigIfSet(const OVXX::AIVariable& document);
    // The default document (logged when nil, and loaded all the same), then
    // the platform one over it unless it is nil.
    void LoadDefaultAndPlatformConfigs(const OVXX::AIVariable& defaultDocument,
                                       const OVXX::AIVariable& platformDocument);

    // The stored text, or null when absent.
    const char* FindResourceName(std::string_view alias) const { return Find(mAliasToName, alias); }
    const char* FindResourceAlias(std::string_view name) const { return Find(mNameToAlias, name); }
    // By the key's text (a string's, a number's "%g"): a string value of the
    // stored text; nil when the key is absent or has no text.
    OVXX::AIVariable GetResourceName(const OVXX::AIVariable& alias) const;
    OVXX::AIVariable GetResourceAlias(const OVXX::AIVariable& name) const;
    OVXX::AIVariable GetResourceName(const std::string& alias) const;
    OVXX::AIVariable GetResourceAlias(const std::string& name) const;

    const Map& GetAliasToName() const { return mAliasToName; }
    const Map& GetNameToAlias() const { return mNameToAlias; }

private:
    OrvexResourceNameManager() = default;

    static const char* Find(const Map& map, std::string_view key);
    // Sets the key's value; an overwritten text is kept until destruction.
    void Store(Map& map, const std::string& key, const std::string& value);

    Map mAliasToName;
    Map mNameToAlias;
    std::vector<std::unique_ptr<const std::string>> mReplaced;

    static inline OrvexResourceNameManager* sInstance = nullptr;
};

}  // namespace pEngine
