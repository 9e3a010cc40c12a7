// The missions' events document and the main model's documents, the
// sample mission and its waves among them (SampleMissions.h).

#include "SampleMissions.h"

#include "SampleBuild.h"

namespace sample_pack {

PackFiles TriggerSettingsFiles(std::string* error) {
    return DataDocumentFiles(kTriggerSettingsName, kTriggerSettingsPath, error);
}

PackFiles FlowDocumentFiles(std::string* error) {
    PackFiles files;
    std::vector<u8> bytes;
    for (const char* name : kFlowDocuments) {
        if (!ReadDataDocument(name, &bytes, error)) {
            return {};
        }
        files.push_back({std::string("Resources/XML/") + name + ".xml", bytes});
    }
    const std::string folder = kContentFolder;
    for (const char* name : kContentNavigationGraphs) {
        if (!ReadDataDocument(folder + "/" + name, &bytes, error)) {
            return {};
        }
        files.push_back({folder + "/Resources/XML/" + name + ".xml", bytes});
    }
    return files;
}

}  // namespace sample_pack
