// Bytes as a localisation string file: parsed and imported from memory,
// imported a second time (the content must not change), then every string
// of every language is looked up by the keys the file names.

#include <cstdint>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Game/LocalizationTable.h"
#include "EngineCore/HighLevel/XML/XMLNode.h"
#include "EngineCore/HighLevel/XML/XMLObject.h"

namespace {

struct Lookup {
    String category;
    String key;
};

// The "Cat" and "Ref" pairs of the file, with their unescaped forms.
void CollectLookups(const XMLNode* node, const char* category, std::vector<Lookup>& out, u32 depth) {
    if (node == nullptr || depth > 8) {
        return;
    }
    for (u32 i = 0; i < node->GetChildCount(); ++i) {
        const XMLNode* child = node->GetChild(i);
        if (child == nullptr) {
            continue;
        }
        const char* cat = child->GetAttributeValue("Cat");
        const char* ref = child->GetAttributeValue("Ref");
        if (ref != nullptr) {
            out.push_back({String(category), String(ref)});
        }
        CollectLookups(child, cat != nullptr ? cat : category, out, depth + 1);
    }
}

// Every lookup answer of every language, as one text.
std::string Snapshot(const LocalizationTable& table, const std::vector<Lookup>& lookups) {
    std::string all;
    const u32 languages = table.GetLanguageTableCount() + 2;
    for (u32 language = 0; language <= languages; ++language) {
        for (const Lookup& lookup : lookups) {
            const String& text = table.GetString(language, lookup.category, lookup.key);
            all.append(text.GetText(), text.GetTextLength());
            all.push_back('\0');
        }
    }
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    XMLObject document;
    if (!document.Parse(text.c_str())) {
        return 0;
    }
    LocalizationTable table;
    table.ImportDocument(document);
    std::vector<Lookup> lookups;
    CollectLookups(document.GetDocumentElement(), "", lookups, 0);
    if (lookups.size() > 4096) {
        lookups.resize(4096);
    }
    const std::string first = Snapshot(table, lookups);
    const u32 descriptions = table.GetDescriptionCount();
    const u32 tables = table.GetLanguageTableCount();
    table.ImportDocument(document);
    if (Snapshot(table, lookups) != first || table.GetDescriptionCount() != descriptions ||
        table.GetLanguageTableCount() != tables) {
        __builtin_trap();
    }
    table.GetSystemLanguageIndex();
    table.GetStringInSystemLanguage(String("Menu"), String("Play"));
    table.FindLanguageByLongDescription(String("English"));
    table.RemoveCategory(String("Menu"));
    table.RemoveAllLanguages();
    return 0;
}
