// The sample pack's package configuration, loaded by ContentManagerAI on
// the flow host as at start-up: read without a warning, every package
// declared for the game.

#include <gtest/gtest.h>

#include <string>

#include "Common/pEngine/Core/ContentSettings.h"
#include "SamplePack.h"
#include "support/FlowModelHost.h"

namespace {

using Value = OVXX::AIVariable;

// Feeds the packed settings document to ContentManagerAI on a flow host and checks what arrives in
// the shared ContentSettings. The document and the model-reference answer are put in place before
// the model is attached, then a message starts the load, and the log and the settings are read
// afterwards. The settings outlive the host, so they are reset on both sides of the test.
TEST(SamplePackContentSettings, LoadOnTheFlowHostWithEveryPackageAvailable) {
    const sample_pack::PackFiles files = sample_pack::ContentSettingsFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].first, "Resources/XML/ContentSettingsKVRX_Low.xml");
    // Ties the path constant to the name constant, so changing one without the other fails.
    EXPECT_EQ(std::string(sample_pack::kContentSettingsPath),
              std::string("Resources/XML/") + sample_pack::kContentSettingsName + ".xml");

    pEngine::ContentSettings& settings = pEngine::ContentSettings::GetInstance();
    settings.Reset();
    {
        FlowModelHost flow;
        flow.AddXMLResource(sample_pack::kContentSettingsName,
                            std::string(files[0].second.begin(), files[0].second.end()));
        // As the sample game file references it.
        flow.OverrideSlot(
            ScriptAPI::Slot::application_isModelReferenced, [](i32 count, const Value* arguments, Value* results) {
                // A call without arguments or with a null name is answered with false; the content
                // data model alone counts as referenced.
                const char* name = count > 0 ? arguments[0].ToString() : nullptr;
                results[0] = Value::MakeBoolean(name != nullptr && std::string(name) == sample_pack::kContentDataModel);
                return 1;
            });
        flow.Attach("ContentManagerAI");
        flow.Tick();
        // Cleared after start-up, so the lines counted below come from the load itself.
        flow.Host().GetLog().Clear();
        flow.Send("ContentManagerAI", "onLoadContentSettings");
        flow.Flush();

        int warnings = 0;
        bool loaded = false;
        for (const LogRecorder::Line& line : flow.Host().GetLog().Lines()) {
            warnings += line.level != LogRecorder::kMessage ? 1 : 0;
            // A load that never ran would also give no warnings, so its own message has to be
            // found too.
            loaded = loaded ||
                     line.text.find("[CONTENT] Load content settings ContentSettingsKVRX_Low") != std::string::npos;
        }
        EXPECT_EQ(warnings, 0);
        EXPECT_TRUE(loaded);
        const pEngine::LogicalGame* game = settings.FindGame("KVRX_Low");
        ASSERT_NE(game, nullptr);
        EXPECT_TRUE(game->IsFinalized());
        EXPECT_EQ(game->GetMainAIModelAt(0), "MainAI");
        // The count rules out extra packages, and the loop below checks the expected ones by name.
        EXPECT_EQ(game->GetPackageCount(), std::size(sample_pack::kContentPackages));
        EXPECT_TRUE(settings.IsGameAvailable("KVRX_Low"));
        for (const char* package : sample_pack::kContentPackages) {
            EXPECT_TRUE(settings.IsPackageAvailable("KVRX_Low", package)) << package;
        }
        // Both packages with models require the shared one; it is read once.
        EXPECT_EQ(game->GetPackageModelCount("Platform"), 1u);
        // Compares addresses: the parent must be the very package object the game holds, not an
        // equal one.
        EXPECT_EQ(game->FindPackage("Platform")->GetParent(), game->FindPackage("Menus"));
    }
    settings.Reset();
    // The resource check is switched on again for whatever uses the shared settings next.
    settings.SetResourceCheck(true);
}

}  // namespace
