// CutsceneManager: the level's camera paths and camera animations, read
// from MainAI's level settings when the mission loads.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SDK/OVXXSDK.h"
#include "ingame/CutsceneManager.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"

namespace {

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;

// The odd entries are deliberate cases: an Other element among the paths that must be skipped, a
// hexadecimal index, a name used twice and an index that is not a number.
const char* const kCutsceneLevel = R"(<Level>
  <CutScenePaths>
    <PathModel Name="Intro" ModelName="RT_Path_Intro"/>
    <Other Name="Skip" ModelName="RT_Skip"/>
    <PathModel Name="Outro" ModelName="RT_Path_Outro"/>
  </CutScenePaths>
  <CutSceneAnim>
    <CameraAnim Name="Victory" ClipIndex="0x10"/>
    <CameraAnim Name="Defeat" ClipIndex="3"/>
    <CameraAnim Name="Victory" ClipIndex="5"/>
    <CameraAnim Name="Broken" ClipIndex="abc"/>
  </CutSceneAnim>
</Level>)";

// MainAI on the main user, CutsceneManager on user 1; each path alias creates a new
// object o101, o102... except the aliases in `missing`.
class CutsceneManagerSetUpLevel : public ::testing::Test {
protected:
    // Both models are attached and have run a frame before the stub is set, so the objects it
    // makes belong to the loads that the tests ask for.
    void SetUp() override {
        player = flow.AddUser(1);
        flow.Attach("MainAI");
        flow.Attach(kCutsceneManager, player);
        flow.Tick();
        flow.OverridePackage("peltoResource", "createObjectWithAlias", [this](i32 count, const Value* a, Value* r) {
            const std::string alias = count > 1 && a[1].type == Value::kTypeString ? a[1].ToString() : "";
            // The alias is noted before the missing check, so asked lists failed requests too.
            asked.push_back(alias);
            for (const std::string& name : missing) {
                if (name == alias) {
                    // A missing alias uses up no number: with Intro missing, Outro becomes o101
                    // instead of o102.
                    r[0] = OVXX::kNil;
                    return 1;
                }
            }
            Object* path = flow.AddSceneObject(next++);
            r[0] = flow.Host().H(AIModelManager::kHandleObject, path);
            return 1;
        });
    }
    // False means the settings could not be stored and no load was sent. Only the trace is
    // cleared; asked, the object numbers and the log carry on from one load to the next.
    bool Load(const std::string& text) {
        if (!flow.SetXMLVariable("MainAI", "xCurLevelConfig", text)) {
            return false;
        }
        flow.ClearTrace();
        flow.Send(kCutsceneManager, "onLoadMission", {Arg::Number(1), Arg::Nil()}, player);
        flow.Flush();
        return true;
    }
    // Gives the entry as text by its type: "nil", a whole number such as "16", or an object such
    // as "o101". The key is looked up for the player's model, not the main user's.
    std::string At(const char* table, const std::string& key) {
        std::string value;
        flow.RunAs(
            kCutsceneManager,
            [&] {
                CutsceneManager model;
                const Value v = OVXX::hashtable.get(model.GetVariable(OVXX::S(table)), OVXX::S(key.c_str()));
                value = v.type == Value::kTypeNil      ? "nil"
                        : v.type == Value::kTypeNumber ? std::to_string(static_cast<int>(v.GetNumber()))
                                                       : "o";
                if (v.type == Value::kTypeHandle) {
                    const Value id = OVXX::object.getIDString(v);
                    // The ID string is hexadecimal, so object 101 comes as 65 and is turned back
                    // into "o101".
                    value = id.type == Value::kTypeString ? "o" + std::to_string(std::stoul(id.ToString(), nullptr, 16))
                                                          : "?";
                }
            },
            player);
        return value;
    }
    int Logged(const std::string& text) {
        int count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            // A line counts once if it contains the text anywhere, so tests can give only part of
            // a message.
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    FlowModelHost flow;
    GamePlayer* player = nullptr;
    Texts asked;
    std::vector<std::string> missing;
    // The first object is o101, the next o102, and so on through repeated loads.
    u32 next = 101;
};

}  // namespace

TEST_F(CutsceneManagerSetUpLevel, PathsAndAnimsAreFiledByName) {
    ASSERT_TRUE(Load(kCutsceneLevel));
    // Two requests and no RT_Skip: only PathModel children are read.
    EXPECT_EQ(asked, (Texts{"RT_Path_Intro", "RT_Path_Outro"}));
    EXPECT_EQ(flow.Keys(kCutsceneManager, "htCutScenePathsByName", player).size(), 2u);
    EXPECT_EQ(At("htCutScenePathsByName", "Intro"), "o101");
    EXPECT_EQ(At("htCutScenePathsByName", "Outro"), "o102");
    EXPECT_EQ(flow.TraceTexts("send o"),
              (Texts{"send o101 PathAI.onCreateCurve()", "send o102 PathAI.onCreateCurve()"}));
    EXPECT_EQ(Logged("[CUTSCENE] CutsceneManager: 2 path loaded for cutscene"), 1);
    EXPECT_EQ(Logged("[CUTSCENE]CutsceneManager: Path RT_Path_Intro loaded with the name Intro"), 1);
    // "0x10" is 16; the later "Victory" replaces the earlier; no number is nil.
    EXPECT_EQ(At("htCameraAnimClipIndexByName", "Defeat"), "3");
    EXPECT_EQ(At("htCameraAnimClipIndexByName", "Victory"), "5");
    EXPECT_EQ(At("htCameraAnimClipIndexByName", "Broken"), "nil");

    // A second load makes a second set, the names pointing to the newest.
    ASSERT_TRUE(Load(kCutsceneLevel));
    // The second load creates objects of its own, o103 and o104, and does not reuse the first two.
    EXPECT_EQ(At("htCutScenePathsByName", "Intro"), "o103");
    EXPECT_EQ(At("htCutScenePathsByName", "Outro"), "o104");
    // The log still holds the first load's line, so one line per load makes 2.
    EXPECT_EQ(Logged("[CUTSCENE] CutsceneManager: 2 path loaded for cutscene"), 2);
}

TEST_F(CutsceneManagerSetUpLevel, HexClipIndexIsSixteen) {
    // Stands alone because the "0x10" entry of the shared level is replaced by a later one. An
    // empty path list is no error: it logs 0 paths and the animations are still read.
    ASSERT_TRUE(
        Load(R"(<Level><CutScenePaths/><CutSceneAnim><CameraAnim Name="A" ClipIndex="0x10"/></CutSceneAnim></Level>)"));
    EXPECT_EQ(At("htCameraAnimClipIndexByName", "A"), "16");
    EXPECT_EQ(Logged("[CUTSCENE] CutsceneManager: 0 path loaded for cutscene"), 1);
}

TEST_F(CutsceneManagerSetUpLevel, MissingPartsAreLogged) {
    missing = {"RT_Path_Intro"};
    ASSERT_TRUE(Load(kCutsceneLevel));
    EXPECT_EQ(Logged("Could not find path RT_Path_Intro"), 1);
    // One path that cannot be created does not stop the ones after it.
    EXPECT_EQ(At("htCutScenePathsByName", "Outro"), "o101");
    EXPECT_EQ(At("htCutScenePathsByName", "Intro"), "nil");

    ASSERT_TRUE(Load("<Level><CutSceneAnim><CameraAnim Name=\"Z\" ClipIndex=\"1\"/></CutSceneAnim></Level>"));
    EXPECT_EQ(Logged("[CUTSCENE] CutsceneManager: no path found for cutscene."), 1);
    // Without a path list the load ends before the animations, so "Z" is never filed.
    EXPECT_EQ(At("htCameraAnimClipIndexByName", "Z"), "nil");

    // Here the path list exists but is empty, so the load goes on and finds the animations
    // missing.
    ASSERT_TRUE(Load("<Level><CutScenePaths/></Level>"));
    EXPECT_EQ(Logged("[CUTSCENE] CutsceneManager: no camera anim found for cutscene."), 1);
}

TEST_F(CutsceneManagerSetUpLevel, ManyChildrenAreCappedWithOneWarning) {
    std::string text = "<Level><CutScenePaths>";
    for (int i = 0; i < 300; ++i) {
        text += "<PathModel Name=\"P" + std::to_string(i) + "\" ModelName=\"RT_P\"/>";
    }
    text += "</CutScenePaths></Level>";
    ASSERT_TRUE(Load(text));
    // 300 children are listed and 256 are created. The 44 left over share a single warning.
    EXPECT_EQ(asked.size(), 256u);
    EXPECT_EQ(Logged("too many paths"), 1);
}
