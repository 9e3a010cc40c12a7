// The sample pack's resource alias configuration, read back through the
// engine's XML resources and the plug-in's alias manager.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Core/ResourceNameAliases.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SamplePack.h"
#include "support/PluginEngineFixture.h"

namespace {

using Value = OVXX::AIVariable;
using pEngine::OrvexResourceNameManager;

// Builds the pack's alias file, loads it as an XML document through a script call and hands that
// document to the alias manager. The resulting table is then checked in three ways: by its size,
// by lookups in both directions, and by looking for the models it names among the pack's files.
// The manager is reached through static calls and outlives a scope, so the test destroys it before
// the load and again once the lookups are done.
TEST(SamplePackAliasConfig, MapsTheCameraAndPowerAliasesToModelsOfThePack) {
    const sample_pack::PackFiles files = sample_pack::AliasConfigFiles();
    // Stops here on a wrong count, since files[0] is indexed from the next line on and an empty
    // list has no such element.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].first, "Resources/XML/DefaultConfig.xml");

    PluginEngineFixture engine;
    ASSERT_TRUE(engine.Install(KorvaPlugin::GetInstance()));
    ScriptTestHost& host = engine.Host();
    // The same path under the host's folder as in the pack.
    host.AddXMLResource(sample_pack::kAliasConfigName, std::string(files[0].second.begin(), files[0].second.end()));
    // Aliases left by an earlier user of the manager would add to the exact entry count checked
    // below, so the load starts without an instance.
    OrvexResourceNameManager::DestroyInstance();
    {
        ScriptTestHost::Scope scope(host);
        // The same document value goes to the create call and then to the manager, so the manager
        // reads what the call built from the resource.
        const Value document = host.AnyOfKind(AIModelManager::kHandleXMLDocument);
        const auto built =
            host.Call(ScriptAPI::Slot::xml_createFromResource, {document, host.S(sample_pack::kAliasConfigName)});
        // Without this stop, a resource that failed to load would only show up later as a wrong
        // count and missing aliases.
        ASSERT_TRUE(built.results[0].GetBoolean());
        OrvexResourceNameManager::GetInstance()->LoadConfigIfSet(document);
    }
    // The pointer holds until DestroyInstance further down, so each lookup through it has to stay
    // above that call.
    const OrvexResourceNameManager* manager = OrvexResourceNameManager::FindInstance();
    ASSERT_NE(manager, nullptr);
    // The units' three effects and the cut-scene paths included.
    EXPECT_EQ(manager->GetAliasToName().size(),
              6u + std::size(sample_pack::kPowerMarkers) + std::size(sample_pack::kPowerLaunchers) +
                  std::size(sample_pack::kAirLaunchers) + sample_pack::kCampaignMissionCount +
                  std::size(sample_pack::kUnPopFxModels) + 1u + std::size(sample_pack::kTileObjectModels) +
                  std::size(sample_pack::kCutScenePaths) + std::size(sample_pack::kIronBallPaths) +
                  std::size(sample_pack::kEndlessMissionNames));
    // Each endless mission under its own name, which the menus' tower list
    // gives and the main model reads back.
    for (const char* endless : sample_pack::kEndlessMissionNames) {
        // A name mapped to itself still needs its entry: a name without one gives nullptr, as
        // Mission16 shows below, and not the name back.
        EXPECT_STREQ(manager->FindResourceName(endless), endless);
        EXPECT_STREQ(manager->FindResourceAlias(endless), endless);
    }
    for (const sample_pack::SamplePathModel& path : sample_pack::kCutScenePaths) {
        EXPECT_STREQ(manager->FindResourceName(path.model), path.model);
    }
    for (const sample_pack::IronBallPath& path : sample_pack::kIronBallPaths) {
        EXPECT_STREQ(manager->FindResourceName(path.model), path.model);
    }
    EXPECT_STREQ(manager->FindResourceName(sample_pack::kRiftLauncherAlias), sample_pack::kRiftLauncherModel);
    EXPECT_STREQ(manager->FindResourceName(sample_pack::kIronBallLauncherAlias), sample_pack::kIronBallLauncherModel);
    EXPECT_STREQ(manager->FindResourceName("Mission01"), sample_pack::kCampaignMissionName);
    EXPECT_STREQ(manager->FindResourceName("Mission15"), sample_pack::kCampaignMissionName);
    // The second alias names the second mission, whose own alias it is; its
    // neighbours still name the sample mission.
    EXPECT_STREQ(manager->FindResourceName("Mission02"), sample_pack::kSecondMissionName);
    // The reverse direction is checked too, since a correct alias-to-name entry alone does not
    // show which alias a name leads back to.
    EXPECT_STREQ(manager->FindResourceAlias(sample_pack::kSecondMissionName), "Mission02");
    EXPECT_STREQ(manager->FindResourceName("Mission03"), sample_pack::kCampaignMissionName);
    // One past Mission15, the last campaign alias checked above: an unknown alias gives nullptr.
    EXPECT_EQ(manager->FindResourceName("Mission16"), nullptr);
    // Mission01, Mission03 and Mission15 all name this mission, but the reverse lookup can return
    // only one alias, and it has to be Mission01.
    EXPECT_STREQ(manager->FindResourceAlias(sample_pack::kCampaignMissionName), "Mission01");
    EXPECT_STREQ(manager->FindResourceName(sample_pack::kAngelPlaneAlias), sample_pack::kAngelPlaneModel);
    EXPECT_STREQ(manager->FindResourceName(sample_pack::kPlayerModel), sample_pack::kPlayerModel);
    EXPECT_STREQ(manager->FindResourceName(sample_pack::kFireballLauncherAlias), sample_pack::kFireballLauncherModel);
    EXPECT_STREQ(manager->FindResourceName(sample_pack::kCameraAlias), sample_pack::kCameraGroupModelName);
    EXPECT_STREQ(manager->FindResourceAlias(sample_pack::kCameraGroupModelName), sample_pack::kCameraAlias);
    for (const sample_pack::PowerMarker& marker : sample_pack::kPowerMarkers) {
        EXPECT_STREQ(manager->FindResourceName(marker.alias), marker.model) << marker.alias;
    }
    for (const sample_pack::PowerLauncher& launcher : sample_pack::kPowerLaunchers) {
        EXPECT_STREQ(manager->FindResourceName(launcher.alias), launcher.model) << launcher.alias;
    }
    for (const sample_pack::AirLauncher& launcher : sample_pack::kAirLaunchers) {
        EXPECT_STREQ(manager->FindResourceName(launcher.alias), launcher.model) << launcher.alias;
    }
    // Counts log lines by their prefix, so neither the load nor the lookups above, the missing
    // Mission16 included, may have logged a "[RESOURCE]" line.
    EXPECT_EQ(host.GetLog().CountPrefix("[RESOURCE]"), 0);
    OrvexResourceNameManager::DestroyInstance();

    // The model it names is in the pack.
    std::string error;
    // The same error string is passed to each file builder below. An empty list makes any_of
    // false, so a failed build fails its check and prints the text.
    const sample_pack::PackFiles scene = sample_pack::SceneFiles(&error);
    EXPECT_TRUE(std::any_of(scene.begin(), scene.end(), [](const auto& file) {
        return file.first == sample_pack::kCameraGroupModelPath;
    })) << error;
    // So are the fireball launcher and the power markers.
    const sample_pack::PackFiles powers = sample_pack::PowerModelFiles(&error);
    EXPECT_TRUE(std::any_of(powers.begin(), powers.end(), [](const auto& file) {
        // The alias table holds bare model names, so the pack path is put together here from the
        // folder, the name and the extension.
        return file.first == std::string("Models/") + sample_pack::kFireballLauncherModel + ".mdo";
    })) << error;
    const sample_pack::PackFiles ponctual = sample_pack::PonctualPowerFiles(&error);
    for (const sample_pack::PowerLauncher& launcher : sample_pack::kPowerLaunchers) {
        const std::string path = std::string("Models/") + launcher.model + ".mdo";
        // A launcher whose alias is right but whose model file is absent passes the lookups above
        // and fails only here.
        EXPECT_TRUE(std::any_of(ponctual.begin(), ponctual.end(), [&](const auto& file) { return file.first == path; }))
            << path << error;
    }
    const sample_pack::PackFiles air = sample_pack::AirPowerFiles(&error);
    for (const sample_pack::AirLauncher& launcher : sample_pack::kAirLaunchers) {
        const std::string path = std::string("Models/") + launcher.model + ".mdo";
        EXPECT_TRUE(std::any_of(air.begin(), air.end(), [&](const auto& file) { return file.first == path; }))
            << path << error;
    }
    const sample_pack::PackFiles level = sample_pack::LevelModelFiles(&error);
    for (const sample_pack::PowerMarker& marker : sample_pack::kPowerMarkers) {
        const std::string path = std::string("Models/") + marker.model + ".mdo";
        // The markers' models are looked for among the level models, not among the power files
        // that hold the launchers.
        EXPECT_TRUE(std::any_of(level.begin(), level.end(), [&](const auto& file) { return file.first == path; }))
            << path << error;
    }
}

}  // namespace
