#pragma once

// Reading the sample pack's files back in the pack builder's tests: a flow
// document, a file by path, a model's default text or number, and names
// several tests use.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "SamplePack.h"
#include "support/ModelDefaults.h"

// The in-game HUD's configuration document.
inline constexpr const char* kInGameHUDConfig = "InGameHUDConfig";
// The start of the trace line of a HUD component lookup.
inline constexpr const char* kLookUp = "call hud.getComponent(u0, s:";

// The flow document Resources/XML/<name>.xml.
inline std::string Document(const std::string& name) {
    std::string error;
    for (const auto& [path, bytes] : sample_pack::FlowDocumentFiles(&error)) {
        if (path == "Resources/XML/" + name + ".xml") {
            return std::string(bytes.begin(), bytes.end());
        }
    }
    ADD_FAILURE() << name << ": " << error;
    return {};
}

// The bytes of the file at that path, null when there is none.
inline const std::vector<u8>* FileAt(const sample_pack::PackFiles& files, const std::string& path) {
    for (const auto& [name, bytes] : files) {
        if (name == path) {
            return &bytes;
        }
    }
    return nullptr;
}

// The text of a variable's only default item, "" when it has none or more.
inline std::string DefaultText(const model_defaults::Defaults& defaults, const char* model, const char* variable) {
    const model_defaults::Model* found = model_defaults::Find(defaults, model);
    for (const model_defaults::Variable& v : found != nullptr ? found->variables : decltype(found->variables){}) {
        if (v.name == variable && v.items.size() == 1) {
            return v.items[0].text;
        }
    }
    return "";
}

// The number of a variable's only default item; NaN (equal to nothing)
// when the model or the variable is missing or has no item or more.
inline float DefaultNumber(const model_defaults::Defaults& defaults, const char* model, const char* variable) {
    const model_defaults::Model* found = model_defaults::Find(defaults, model);
    for (const model_defaults::Variable& v : found != nullptr ? found->variables : decltype(found->variables){}) {
        if (v.name == variable && v.items.size() == 1) {
            return v.items[0].number;
        }
    }
    return std::numeric_limits<float>::quiet_NaN();
}
