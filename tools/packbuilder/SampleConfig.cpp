// The game's configuration: language files, aliases, packages, input
// settings and the AI models' files (SampleConfig.h).

#include "SampleConfig.h"

#include "SampleBuild.h"

#include <cstdio>

#include "support/CameraSettingsCheck.h"
#include "support/MenuSettingsCheck.h"
#include "support/ModelDefaults.h"
#include "support/PowerSettingsCheck.h"
#include "support/UnitSettingsCheck.h"

namespace sample_pack {

// All or nothing: a single unreadable language drops those already read. For "eng",
// data/TextData_eng.xml becomes Resources/XML/TextData_eng.xml. A null error is allowed, since
// DataDocumentFiles checks it.
PackFiles LanguageFiles(std::string* error) {
    PackFiles files;
    for (const char* language : kLanguageSuffixes) {
        const std::string name = std::string(kLanguageFilePrefix) + language;
        const PackFiles one = DataDocumentFiles(name, "Resources/XML/" + name + ".xml", error);
        if (one.empty()) {
            return {};
        }
        files.insert(files.end(), one.begin(), one.end());
    }
    return files;
}

// Writes the XML by hand from the name tables, one Resource element per alias, and cannot fail.
PackFiles AliasConfigFiles() {
    // Nothing is escaped, so aliases and model names must not contain quotes, ampersands or angle
    // brackets.
    const auto entry = [](const char* alias, const char* name) {
        return std::string("    <Resource Alias=\"") + alias + "\" ResourceName=\"" + name + "\"/>\n";
    };
    std::string text = "<Config>\n  <ResourcesName>\n" + entry(kCameraAlias, kCameraGroupModelName);
    text += entry(kFireballLauncherAlias, kFireballLauncherModel);
    for (const PowerLauncher& launcher : kPowerLaunchers) {
        text += entry(launcher.alias, launcher.model);
    }
    for (const AirLauncher& launcher : kAirLaunchers) {
        text += entry(launcher.alias, launcher.model);
    }
    text += entry(kRiftLauncherAlias, kRiftLauncherModel);
    text += entry(kIronBallLauncherAlias, kIronBallLauncherModel);
    text += entry(kAngelPlaneAlias, kAngelPlaneModel);
    // The alias equals the resource name, so a lookup by the model's own name finds an entry too.
    for (const SamplePathModel& path : kCutScenePaths) {
        text += entry(path.model, path.model);
    }
    // The iron ball's tower paths, each under its own name.
    for (const IronBallPath& path : kIronBallPaths) {
        text += entry(path.model, path.model);
    }
    text += entry(kPlayerModel, kPlayerModel);
    // The units' effects, each under its own name.
    for (const char* effect : kUnPopFxModels) {
        text += entry(effect, effect);
    }
    text += entry(kBerserkerFxModel, kBerserkerFxModel);
    // The tile banks' objects and the HUD sprite, each under its own name.
    for (const TileObjectModel& made : kTileObjectModels) {
        text += entry(made.model, made.model);
    }
    // Mission01 last, so that the sample mission's alias reads back as it.
    for (int mission = kCampaignMissionCount; mission >= 1; --mission) {
        char alias[32];
        // Two digits with a leading zero: 2 gives "Mission02" and 15 gives "Mission15", well
        // within the buffer.
        std::snprintf(alias, sizeof alias, "Mission%02d", mission);
        // With the constants as they are, 15 down to 3 name Mission01, 2 names Mission02, and 1
        // closes the run with Mission01 again.
        text += entry(alias, mission == kSecondMissionNumber ? kSecondMissionName : kCampaignMissionName);
    }
    for (const char* endless : kEndlessMissionNames) {
        text += entry(endless, endless);
    }
    for (const PowerMarker& marker : kPowerMarkers) {
        text += entry(marker.alias, marker.model);
    }
    text += "  </ResourcesName>\n</Config>\n";
    return {{kAliasConfigPath, ToBytes(text)}};
}

PackFiles ContentSettingsFiles(std::string* error) {
    return DataDocumentFiles(kContentSettingsName, kContentSettingsPath, error);
}

namespace {

// "Resources/AIModels/<model>.aim" for each name: the compiled tables with
// their ModelDefaults.txt defaults.
template <size_t Count>
PackFiles AIModelFiles(const char* const (&names)[Count], std::string* error) {
    // Loaded once and checked as a whole before any model is made. The checks do not look at
    // names, so a refused camera or menu setting stops the user models and the object models
    // alike.
    model_defaults::Defaults defaults;
    // Here error must not be null: the reason left in it is read back and prefixed with the file's
    // name.
    if (!model_defaults::Load(&defaults, error)) {
        *error = "ModelDefaults.txt: " + *error;
        return {};
    }
    if (!power_settings::Check(defaults, error)) {
        *error = "ModelDefaults.txt: " + *error;
        return {};
    }
    // The game camera's data.
    if (!camera_settings::Check(defaults, error)) {
        *error = "ModelDefaults.txt: " + *error;
        return {};
    }
    // The walking unit kinds' resist clip pair.
    if (!unit_settings::Check(defaults, error)) {
        *error = "ModelDefaults.txt: " + *error;
        return {};
    }
    // The menu input router's stick windows.
    if (!menu_settings::Check(defaults, error)) {
        *error = "ModelDefaults.txt: " + *error;
        return {};
    }
    PackFiles files;
    for (const char* name : names) {
        // Held releases each model at the end of its turn, on the early returns as well.
        Held<AIModel> model(static_cast<AIModel*>(AIModel::Create()));
        if (model == nullptr) {
            *error = "cannot make the model " + std::string(name);
            return {};
        }
        // The name is set before binding, as in CarryModels, because BindCompiledModel is given no
        // name of its own.
        model->SetName(String(name));
        if (!model->BindCompiledModel()) {
            *error = "no compiled model " + std::string(name) + " is linked";
            return {};
        }
        // Defaults are optional: a model without an entry is written with its compiled tables
        // alone. They are applied after binding and before SaveTo, so that the saved file contains
        // them.
        if (const model_defaults::Model* found = model_defaults::Find(defaults, name)) {
            if (!model_defaults::Apply(*found, model.get(), error)) {
                // The reason Apply gives is passed on unchanged, and the files built so far are
                // dropped.
                return {};
            }
        }
        const std::string bytes = WriteToMemory([&](File& file) {
            // The tag and version byte precede the model's own data. If either cannot be written,
            // the bytes come back empty and the whole call fails below.
            if (!file.WriteString(String("NcX")) || !file.WriteUInt8(kModelFileVersion)) {
                return false;
            }
            model->SaveTo(file);
            return true;
        });
        if (bytes.empty()) {
            *error = "cannot write the model " + std::string(name);
            return {};
        }
        // MainAI, for instance, becomes Resources/AIModels/MainAI.aim. Files keep the order of the
        // name table.
        files.push_back({std::string("Resources/AIModels/") + name + ".aim", ToBytes(bytes)});
    }
    return files;
}

}  // namespace

// Needs a non-null error, unlike the functions built on DataDocumentFiles. One model that fails
// empties the whole result.
PackFiles UserModelFiles(std::string* error) {
    return AIModelFiles(kUserAIModels, error);
}

// Runs the same loading and checks again for its own table, with the same need for a non-null
// error.
PackFiles ObjectAIModelFiles(std::string* error) {
    return AIModelFiles(kObjectAIModels, error);
}

// Passes the document through unparsed, so mistakes in its contents are not noticed here; a null
// error is fine.
PackFiles InputSettingsFiles(std::string* error) {
    return DataDocumentFiles(kInputSettingsName, kInputSettingsPath, error);
}

}  // namespace sample_pack
