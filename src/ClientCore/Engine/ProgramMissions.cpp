/*
 * Lists the mission names of a pack by opening it and its part files directly and reading their
 * XML documents. ListPackMissions runs ReadPack on the pack and then on its parts; ReadPack turns
 * entry paths into resource names and hands the matching entries to ReadDocument. The results
 * gather in one Found, and aliases are matched against missions after the last file, since an
 * alias can be read before the document it points to. DescribeMissingMission formats the resulting
 * list for an error line.
 */
#include "ClientCore/Engine/ProgramMissions.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>

#include "EngineCore/HighLevel/XML/XMLDocument.h"
#include "EngineCore/HighLevel/XML/XMLNode.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Files/PakFile.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

namespace {

constexpr const char* kXMLFolder = "Resources/XML/";
constexpr const char* kXMLExtension = ".xml";
constexpr const char* kMissionRoot = "Mission";
// The part files the engine mounts beside a pack: .s01 to .s99.
constexpr unsigned kMaxPartFiles = 99;

struct Found {
    std::set<std::string> documents;
    std::vector<std::pair<std::string, std::string>> aliases;  // alias, resource name
};

// The resource name of an XML document's path, or "" for any other path:
// "F/Resources/XML/N.xml" is "F/N", "Resources/XML/N.xml" is "N".
std::string XMLResourceName(const char* path, u32 length) {
    // The path comes with its length, so it is copied by that length and not up to a NUL.
    const std::string text(path, length);
    const size_t extension = std::strlen(kXMLExtension);
    if (text.size() <= extension || text.compare(text.size() - extension, extension, kXMLExtension) != 0) {
        return "";
    }
    size_t folder = text.rfind(kXMLFolder);
    // The folder must start the path or follow a slash: "MyResources/XML/N.xml" is refused.
    if (folder == std::string::npos || (folder > 0 && text[folder - 1] != '/')) {
        return "";
    }
    const size_t fileStart = folder + std::strlen(kXMLFolder);
    const std::string file = text.substr(fileStart, text.size() - extension - fileStart);
    // "Resources/XML/Sub/N.xml" would give "Sub/N" and is refused, as is a file named just ".xml".
    if (file.empty() || file.find('/') != std::string::npos) {
        return "";
    }
    return text.substr(0, folder) + file;
}

bool IsElement(const XMLNode* node, const char* name) {
    return node != nullptr && node->GetKind() == kXMLNodeElement && std::strcmp(node->GetName().GetText(), name) == 0;
}

// Reads one document: a mission, or a configuration's aliases.
void ReadDocument(PakFile* pack, const PakEntry& entry, const std::string& name, Found* found) {
    Buffer bytes;
    u32 size = 0;
    if (!pack->OpenFile(String(entry.path), &bytes, &size, 0, 0)) {
        return;
    }
    std::string text(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
    // Most documents are neither: they are not parsed.
    if (text.find("<Mission") == std::string::npos && text.find("<ResourcesName") == std::string::npos) {
        return;
    }
    XMLDocument document;
    document.Parse(text.c_str(), nullptr);
    const XMLNode* root = document.HasError() ? nullptr : document.GetDocumentElement();
    if (root == nullptr) {
        return;
    }
    // The text search above also matches names that merely begin with Mission, so the root's exact
    // name decides.
    if (IsElement(root, kMissionRoot)) {
        found->documents.insert(name);
    }
    // A mission root is searched for aliases too; without the block the loop does not run.
    const XMLNode* block = root->GetFirstChild("ResourcesName");
    for (u32 i = 0; block != nullptr && i < block->GetChildCount(); ++i) {
        const XMLNode* resource = block->GetChild(i);
        if (!IsElement(resource, "Resource")) {
            continue;
        }
        const char* alias = resource->GetAttributeValue("Alias");
        const char* target = resource->GetAttributeValue("ResourceName");
        if (alias != nullptr && target != nullptr) {
            found->aliases.emplace_back(alias, target);
        }
    }
}

// Adds the pack's missions and aliases to what found already holds. False when the pack does not
// open; a document in it that cannot be read is skipped and the result is still true.
bool ReadPack(const std::string& path, Found* found) {
    PakFile pack;
    if (!pack.Open(String(path.c_str()), false, nullptr, String("gam"), 0, nullptr, false)) {
        return false;
    }
    // Read here only: the pack is not mounted, its entries are served to
    // this reading alone.
    pack.SetEnabled(true);
    for (u32 i = 0; i < pack.GetEntryCount(); ++i) {
        const PakEntry* entry = pack.GetEntry(i);
        if (entry == nullptr || entry->path == nullptr) {
            continue;
        }
        const std::string name = XMLResourceName(entry->path, entry->pathLength);
        if (!name.empty()) {
            ReadDocument(&pack, *entry, name, found);
        }
    }
    return true;
}

bool IsFile(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

bool ListPackMissions(const char* packPath, std::vector<std::string>* missions) {
    missions->clear();
    Found found;
    const std::string path = packPath != nullptr ? packPath : "";
    if (!ReadPack(path, &found)) {
        return false;
    }
    // The part files take the pack's name with its three-letter extension
    // replaced: KVRX_Low.vdk, KVRX_Low.s01...
    if (path.size() > 3) {
        // Dropping three characters keeps the dot: "KVRX_Low." plus "s01".
        const std::string base = path.substr(0, path.size() - 3);
        for (unsigned part = 1; part <= kMaxPartFiles; ++part) {
            char suffix[8];
            std::snprintf(suffix, sizeof(suffix), "s%02u", part);
            const std::string partPath = base + suffix;
            // Numbering has no gaps: when .s02 is missing or cannot be read, .s03 is not looked
            // for.
            if (!IsFile(partPath) || !ReadPack(partPath, &found)) {
                break;
            }
        }
    }
    // The set sorts the names and merges an alias that equals a mission's own name.
    std::set<std::string> names = found.documents;
    for (const auto& [alias, target] : found.aliases) {
        // The target must itself be a mission document: an alias that points to another alias is
        // not followed.
        if (!alias.empty() && found.documents.count(target) != 0) {
            names.insert(alias);
        }
    }
    missions->assign(names.begin(), names.end());
    return true;
}

std::string DescribeMissingMission(const char* mission, const std::vector<std::string>& missions) {
    // A null mission is shown as empty quotes. With missions A and B the line ends in "(its
    // missions: A, B)".
    std::string line = std::string("korvagame: the pack holds no mission '") + (mission != nullptr ? mission : "") + "'";
    if (missions.empty()) {
        return line + " (it holds none)\n";
    }
    line += " (its missions: ";
    for (size_t i = 0; i < missions.size(); ++i) {
        line += (i > 0 ? ", " : "") + missions[i];
    }
    return line + ")\n";
}
