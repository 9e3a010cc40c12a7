// The sample level's cut-scene data through the real xml family and
// resource package: the cut-scene manager creates the level's two camera
// paths by alias, from the pack's path models, in its user's scene.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Common/pEngine/Core/ResourceNameAliases.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/Kernel/Kernel.h"
#include "SDK/OVXXSDK.h"
#include "SamplePack.h"
#include "SamplePackHost.h"
#include "ingame/CutsceneManager.h"
#include "support/FlowModelHost.h"

namespace {

using Arg = ScriptTestHost::Arg;
using Value = OVXX::AIVariable;
using pEngine::OrvexResourceNameManager;

using sample_host::WriteFiles;

std::string Text(const std::vector<u8>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(CutsceneManagerSetUpSampleLevel, TheSampleLevelCreatesItsTwoPathsByAlias) {
    // The factories runtime objects are made from, when the process has
    // none; made before the host, so they outlive the objects it holds.
    std::unique_ptr<ObjectFactory> objects;
    if (ObjectFactory::GetCurrent() == nullptr) {
        objects = std::make_unique<ObjectFactory>();
    }
    std::unique_ptr<ObjectModelFactory> objectModels;
    if (ObjectModelFactory::GetCurrent() == nullptr) {
        objectModels = std::make_unique<ObjectModelFactory>();
    }
    FlowModelHost flow;
    GamePlayer* player = flow.AddUser(1);
    // The player's scene: the host's level scene.
    Object* anchor = flow.AddSceneObject(900);
    ASSERT_NE(anchor->GetScene(), nullptr);
    player->SetScene(anchor->GetScene());
    std::string error;
    const sample_pack::PackFiles models = sample_pack::UnitModelFiles(&error);
    ASSERT_FALSE(models.empty()) << error;
    WriteFiles(models);
    // The path models, written by the engine's writers into the host's
    // folder, are loaded from there: none stays in memory.
    ASSERT_EQ(ObjectModelFactory::GetCurrent()->FindModel(String("RT_Path_CutTowerSwing")), nullptr);
    const sample_pack::PackFiles aiModels = sample_pack::ObjectAIModelFiles(&error);
    ASSERT_FALSE(aiModels.empty()) << error;
    WriteFiles(aiModels);
    const sample_pack::PackFiles documents = sample_pack::FlowDocumentFiles(&error);
    std::string level;
    for (const auto& [path, bytes] : documents) {
        if (path.find("LevelIntro1") != std::string::npos) {
            level = Text(bytes);
        }
    }
    ASSERT_FALSE(level.empty()) << error;
    const sample_pack::PackFiles aliases = sample_pack::AliasConfigFiles();
    ASSERT_EQ(aliases.size(), 1u);
    flow.AddXMLResource(sample_pack::kAliasConfigName, Text(aliases[0].second));
    OrvexResourceNameManager::DestroyInstance();
    {
        ScriptTestHost::Scope scope(flow.Host());
        const Value document = flow.Host().AnyOfKind(AIModelManager::kHandleXMLDocument);
        ASSERT_TRUE(
            flow.Host()
                .Call(ScriptAPI::Slot::xml_createFromResource, {document, flow.Host().S(sample_pack::kAliasConfigName)})
                .results[0]
                .GetBoolean());
        OrvexResourceNameManager::GetInstance()->LoadConfigIfSet(document);
    }

    flow.Attach("MainAI");
    flow.Attach("CutsceneManager", player);
    flow.Tick();
    ASSERT_TRUE(flow.SetXMLVariable("MainAI", "xCurLevelConfig", level));
    flow.ClearTrace();
    flow.Send("CutsceneManager", "onLoadMission", {Arg::Number(1), Arg::Nil()}, player);
    flow.Flush();
    int loaded = 0;
    for (const std::string& line : flow.Host().LogTexts()) {
        loaded += line.find("[CUTSCENE] CutsceneManager: 2 path loaded for cutscene") != std::string::npos ? 1 : 0;
        EXPECT_EQ(line.find("Could not find path"), std::string::npos) << line;
    }
    EXPECT_EQ(loaded, 1);
    // Each path object lies in the player's scene and holds the way points
    // of its model; each is asked to make its curve.
    for (const sample_pack::SamplePathModel& path : sample_pack::kCutScenePaths) {
        SCOPED_TRACE(path.name);
        bool sameScene = false;
        float points = 0.0f;
        flow.RunAs(
            "CutsceneManager",
            [&] {
                CutsceneManager model;
                const Value object =
                    OVXX::hashtable.get(model.GetVariable(OVXX::S("htCutScenePathsByName")), OVXX::S(path.name));
                ASSERT_EQ(object.type, Value::kTypeHandle);
                const HandleEntry* scene = flow.Host().GetManager()->ResolveHandle(OVXX::object.getScene(object));
                sameScene = scene != nullptr && scene->object == player->GetScene();
                points = OVXX::group.getSubObjectCount(object).ToNumber();
            },
            player);
        EXPECT_TRUE(sameScene);
        EXPECT_EQ(points, static_cast<float>(path.pointCount));
    }
    int curves = 0;
    for (const std::string& line : flow.TraceTexts("send o")) {
        curves += line.find(" PathAI.onCreateCurve()") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(curves, 2);
    OrvexResourceNameManager::DestroyInstance();
}
