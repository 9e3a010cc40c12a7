/*
 * Reads the settings data file and ModelDefaults.txt, checks both, and hands back the settings
 * bytes unchanged under their pack path. Files drives the rest: ConfiguredNumber takes the reload
 * variable out of the loaded defaults, and Check gives its verdict as text, where an empty text
 * lets the bytes through. Nothing is written to disk here; a refusal reaches the caller as an
 * empty result with the reason in *error.
 */
#include "SamplePowers.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "EngineCore/HighLevel/XML/XMLNode.h"
#include "EngineCore/HighLevel/XML/XMLObject.h"
#include "support/ModelDefaults.h"

namespace sample_powers {

namespace {

constexpr const char* kArcanes[] = {"ArcaneFire", "ArcaneWater", "ArcaneEarth", "ArcaneAir"};
constexpr const char* kTypes[] = {"Ponctual", "Trail", "Directionnal"};

std::string NumberText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// The configured value of the power manager's variable; fallback when
// absent.
float ConfiguredNumber(const model_defaults::Defaults& defaults, const std::string& name, float fallback) {
    const model_defaults::Model* model = model_defaults::Find(defaults, "PowerManagerAI");
    if (model == nullptr) {
        return fallback;
    }
    for (const model_defaults::Variable& v : model->variables) {
        // Only a variable holding a single item of type 1 yields its number. A name match of
        // another shape is passed over and the search goes on.
        if (v.name == name && v.items.size() == 1 && v.items[0].type == 1) {
            return v.items[0].number;
        }
    }
    return fallback;
}

}  // namespace

std::string Check(const std::string& text, const std::string& file, float waitForReloadingValue) {
    // Exact comparison is enough, as -1 and 0 have exact float forms; a value such as -0.5 passes.
    if (waitForReloadingValue == -1.0f || waitForReloadingValue == 0.0f) {
        return file + ": nWaitForReloadingValue " + NumberText(waitForReloadingValue) +
               " is a reload value; the power manager needs another";
    }
    XMLObject document;
    if (!document.Parse(text.c_str()) || document.GetDocumentElement() == nullptr) {
        return file + ": not an XML document";
    }
    const XMLNode* root = document.GetDocumentElement();
    for (const char* arcane : kArcanes) {
        const XMLNode* element = root->GetFirstChild(arcane);
        if (element == nullptr) {
            return file + ": no " + arcane;
        }
        for (const char* type : kTypes) {
            const XMLNode* power = element->GetFirstChild(type);
            const char* name = power != nullptr ? power->GetAttributeValue("Name") : nullptr;
            if (name == nullptr || name[0] == '\0') {
                return file + ": no named " + type + " power in " + arcane;
            }
        }
    }
    return "";
}

sample_pack::PackFiles Files(std::string* error) {
    // Binary mode keeps line ends as they are, so the packed bytes equal the file's.
    std::ifstream in(sample_pack::DataPath("PowersSettings.xml"), std::ios::binary);
    if (!in) {
        *error = std::string("cannot read ") + kDataFile;
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    model_defaults::Defaults defaults;
    if (!model_defaults::Load(&defaults, error)) {
        *error = "ModelDefaults.txt: " + *error;
        return {};
    }
    *error = Check(text.str(), kDataFile, ConfiguredNumber(defaults, "nWaitForReloadingValue", -2.0f));
    // The verdict goes straight into *error, so success also clears it. Defaults without the
    // variable give -2, which Check accepts.
    if (!error->empty()) {
        return {};
    }
    const std::string bytes = text.str();
    return {{kSettingsPath, std::vector<u8>(bytes.begin(), bytes.end())}};
}

}  // namespace sample_powers
