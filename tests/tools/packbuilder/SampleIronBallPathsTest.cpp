// The iron ball's tower paths read back through the engine's loaders: the
// path objects with their way points and dependency tables, listed in the
// tower's dependencies document and aliased under their own names.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "SampleObjectModels.h"
#include "SamplePack.h"
#include "SamplePackFiles.h"
#include "powers/IronBallPaths.h"
#include "support/MemoryFile.h"
#include "support/ModelDefaults.h"
#include "support/PowerPlayfield.h"
#include "support/ScriptTestHost.h"

namespace {

using Strings = std::vector<std::string>;

// Runs the base fixture on the iron ball path files alone; the tests then make objects from them
// by model name and look at what was loaded.
class SampleIronBallPaths : public SampleObjectModels {
protected:
    void SetUp() override { WriteFiles(&sample_pack::IronBallPathFiles); }

    // The numbers of a table held as the first model's initial value;
    // {-99} when it is missing or not a table of numbers.
    static std::vector<float> InitialTable(const Object* object, const char* name) {
        // An object without a controller, or with a controller that holds no model, gives the
        // marker instead of a null or out of range access.
        const AIController* controller = object->GetAIController();
        if (controller == nullptr || controller->GetInstanceCount() == 0) {
            return {-99};
        }
        AIVariableHashTable& values = controller->GetInstanceAt(0)->GetInitialValues();
        u32 index = 0;
        // Find fills index only for the lookup that follows, so the value is read after the name
        // is known to exist.
        if (!values.Find(String(name), &index)) {
            return {-99};
        }
        const AIVariable& v = values.GetValueAt(index);
        if (v.type != AIVariable::kTypeTable || v.table == nullptr) {
            return {-99};
        }
        std::vector<float> numbers;
        for (u32 i = 0; i < v.table->GetCount(); ++i) {
            const AIVariable& item = (*v.table)[i];
            // A single item that is not a number becomes -99 in its own place. The length and the
            // other positions stay right, so a failed comparison shows which entry is wrong.
            numbers.push_back(item.type == AIVariable::kTypeNumber ? item.GetNumber() : -99.0f);
        }
        return numbers;
    }
};

TEST_F(SampleIronBallPaths, EachPathCarriesItsModelsWayPointsAndTables) {
    Strings expected;
    for (const sample_pack::IronBallPath& path : sample_pack::kIronBallPaths) {
        expected.push_back(std::string("Models/") + path.model + ".mdo");
    }
    EXPECT_EQ(mPaths, expected);
    for (const sample_pack::IronBallPath& path : sample_pack::kIronBallPaths) {
        SCOPED_TRACE(path.model);
        Object* made = Make(path.model);
        ASSERT_NE(made, nullptr);
        // The order matters as well as the names: InitialTable reads the first model instance
        // only, and the two tables are looked up there.
        EXPECT_EQ(Carried(made), (Strings{"RollingStonePathAI", "PathAI"}));
        // Both tables must hold stretchCount entries, one for each stretch; a table that is longer
        // or shorter fails as surely as a wrong number.
        EXPECT_EQ(InitialTable(made, "tBlockDependance"),
                  std::vector<float>(path.blocks, path.blocks + path.stretchCount));
        EXPECT_EQ(InitialTable(made, "tMaxPathFactorPerBlock"),
                  std::vector<float>(path.maxFactors, path.maxFactors + path.stretchCount));
        // The stretches run bottom up: the last ends at the path's top.
        ASSERT_GE(path.stretchCount, 2u);
        EXPECT_EQ(path.blocks[0], -1.0f);
        // The check for at least two stretches comes first because stretchCount - 1 is the index
        // here.
        EXPECT_EQ(path.maxFactors[path.stretchCount - 1], 1.0f);
        const ObjectGroupAttributes* group = made->GetGroupAttributes();
        ASSERT_NE(group, nullptr);
        // Equal counts are required before the loop, since i indexes both the group's children and
        // the path's points.
        ASSERT_EQ(group->GetChildCount(), path.pointCount);
        for (u32 i = 0; i < path.pointCount; ++i) {
            const Vector3 at = group->GetChildAt(i)->GetTransform().GetTranslation();
            EXPECT_FLOAT_EQ(at.x, path.points[i].x) << i;
            EXPECT_FLOAT_EQ(at.y, path.points[i].y) << i;
            EXPECT_FLOAT_EQ(at.z, path.points[i].z) << i;
        }
        made->Release();
    }
}

// Each entry is searched from where the one before it was found, so the entries must stand in the
// order of kIronBallPaths. The match covers indentation, attribute order and line end.
TEST_F(SampleIronBallPaths, TheTowersDocumentListsThemInOrderWithTheirGroundFactors) {
    const std::string text = sample_pack::TowerDependenciesText();
    const size_t list = text.find("  <IronBallPaths>\n");
    ASSERT_NE(list, std::string::npos);
    // If the closing Stairs tag were absent, find would give npos, the largest size_t, and this
    // comparison would fail too.
    EXPECT_LT(text.find("</Stairs>"), list);
    size_t at = list;
    for (const sample_pack::IronBallPath& path : sample_pack::kIronBallPaths) {
        char ground[32];
        // %g drops trailing zeros, so a factor of 0.25 is looked for as "0.25" and not as
        // "0.250000".
        std::snprintf(ground, sizeof ground, "%g", static_cast<double>(path.groundPathFactor));
        const std::string entry =
            std::string("    <PathModel ModelName=\"") + path.model + "\" GroundPathFactor=\"" + ground + "\"/>\n";
        const size_t found = text.find(entry, at);
        EXPECT_NE(found, std::string::npos) << entry;
        // A missing entry leaves the position as it was, so the later entries are still checked
        // and reported.
        at = found == std::string::npos ? at : found;
    }
    // The list's end tag must be followed at once by the tower's, which makes the list the last
    // child in the document.
    EXPECT_NE(text.find("  </IronBallPaths>\n</Tower>\n", at), std::string::npos);
}

// The tables were made with the launcher's own sampling, and the search
// starts where a path leaves the ground stretch.
TEST_F(SampleIronBallPaths, TheTablesFollowTheLaunchersSampling) {
    model_defaults::Defaults defaults;
    std::string error;
    ASSERT_TRUE(model_defaults::Load(&defaults, &error)) << error;
    ASSERT_NE(model_defaults::Find(defaults, "PowerRollingStoneAI"), nullptr);
    const float steps = DefaultNumber(defaults, "PowerRollingStoneAI", "nNbPathStep");
    // The step count comes from the launcher model's defaults. If it changes there, the tables
    // have to be made again with the same count.
    EXPECT_EQ(steps, static_cast<float>(sample_pack::kIronBallPathSteps));
    for (const sample_pack::IronBallPath& path : sample_pack::kIronBallPaths) {
        SCOPED_TRACE(path.model);
        for (u32 i = 0; i < path.stretchCount; ++i) {
            // Each limit must fall on a whole sampling step. With 100 steps, 0.37 scales to 37 and
            // passes, while 0.375 scales to 37.5, rounds to 38 and fails.
            const float scaled = path.maxFactors[i] * steps;
            EXPECT_FLOAT_EQ(scaled, static_cast<float>(static_cast<int>(scaled + 0.5f))) << i;
        }
        // The ground factor must lie strictly below the first stretch's limit.
        EXPECT_LT(path.groundPathFactor, path.maxFactors[0]);
    }
}

// The dependency tool's test (PowerRollingStoneSampleTower) stands the
// blocks in as boxes of the tower's layout: stair s from the base's top, s
// stair heights up, one stair high, blocks kTowerBlockSpacing apart along
// x. The tower's collision row wears the full looks, which fill exactly
// those boxes.
TEST(SampleIronBallPathsTower, TheCollisionLooksFillTheBoxesTheToolRunsOver) {
    std::string error;
    const sample_pack::PackFiles files = sample_pack::TowerModelFiles(&error);
    ASSERT_FALSE(files.empty()) << error;
    const int stairs = static_cast<int>(std::size(sample_pack::kTowerStairBlocks));
    // The full look's index is two below the group count: with 5 groups the file name would end in
    // _K3.
    const int full = sample_pack::kTowerStateGroups - 2;
    const float half = sample_pack::kTowerBlockSide / 2.0f;
    for (int s = 0; s < stairs; ++s) {
        const int n = sample_pack::kTowerStairBlocks[s];
        // Stair 0 starts at the base's top. With a base height of 1 and a stair height of 0.5,
        // stair 2 would start at 2.
        const float floor = sample_pack::kTowerBaseHeight + static_cast<float>(s) * sample_pack::kTowerStairHeight;
        for (int b = 0; b < n; ++b) {
            const std::string path = "Resources/Meshes/RT_L01_Tower_S" + std::to_string(s) + "_B" + std::to_string(b) +
                                     "_K" + std::to_string(full) + ".msh";
            SCOPED_TRACE(path);
            const auto found =
                std::find_if(files.begin(), files.end(), [&](const auto& file) { return file.first == path; });
            // This has to stop the test before found is dereferenced below.
            ASSERT_NE(found, files.end());
            GFXMesh* mesh = nullptr;
            ASSERT_TRUE(GFXMesh::New(&mesh));
            File file;
            ASSERT_TRUE(OpenMemoryFile(file, std::string(found->second.begin(), found->second.end())));
            EXPECT_TRUE(mesh->Read(file));
            // Centres the row on x = 0. Four blocks sit at -1.5, -0.5, 0.5 and 1.5 spacings, three
            // at -1, 0 and 1.
            const float x =
                (static_cast<float>(b) - static_cast<float>(n - 1) / 2.0f) * sample_pack::kTowerBlockSpacing;
            const Box& box = mesh->GetBoundingBox();
            EXPECT_NEAR(box.min.x, x - half, 1e-4f);
            EXPECT_NEAR(box.max.x, x + half, 1e-4f);
            // Height runs up from the stair's floor, while x and z reach half a block side to
            // either side of the centre.
            EXPECT_NEAR(box.min.y, floor, 1e-4f);
            EXPECT_NEAR(box.max.y, floor + sample_pack::kTowerStairHeight, 1e-4f);
            EXPECT_NEAR(box.min.z, -half, 1e-4f);
            EXPECT_NEAR(box.max.z, half, 1e-4f);
            mesh->Release();
        }
    }
}

// The launcher's loading over the tower's own document: both paths made
// by their aliases in order, each sent onCreateCurve, with their ground
// factors.
TEST(SampleIronBallPathsTower, TheLauncherLoadsBothPathsFromTheTowersDocument) {
    PowerPlayfield field;
    for (const sample_pack::IronBallPath& path : sample_pack::kIronBallPaths) {
        // Each use of the alias makes an object with a fresh id, which lets the test count how
        // often a path was made.
        field.DefineAlias(path.model, [&field] { return field.Make(field.NextId()); });
    }
    Object* tower = field.MakeWithModel(field.NextId(), "TowerAI");
    // This object only lends its two tables, which the loader fills.
    Object* list = field.MakeWithModel(field.NextId(), "RollingStonePathAI");
    // Starts at a value no count can have and is declared outside the block, so it can be checked
    // after the scope has ended.
    int count = -1;
    {
        ScriptTestHost::Scope scope(field.flow.Host());
        const OVXX::AIVariable x =
            OVXX::object.getAIVariable(field.Handle(tower), OVXX::S("TowerAI"), OVXX::S("xDependancies"));
        // The document must be in the tower's variable before the load, because the loader is
        // handed the tower and not the document.
        ASSERT_TRUE(OVXX::xml.createFromString(x, OVXX::S(sample_pack::TowerDependenciesText().c_str())).IsTrue());
        // Drops what the setup logged, so the checks below see only the load.
        field.ClearLog();
        count = iron_ball_paths::LoadIronBallPaths(
            field.Handle(tower), OVXX::kNil,
            OVXX::object.getAIVariable(field.Handle(list), OVXX::S("RollingStonePathAI"), OVXX::S("tBlockDependance")),
            OVXX::object.getAIVariable(field.Handle(list), OVXX::S("RollingStonePathAI"),
                                       OVXX::S("tMaxPathFactorPerBlock")));
    }
    ASSERT_EQ(count, static_cast<int>(std::size(sample_pack::kIronBallPaths)));
    Strings paths;
    Strings curves;
    Strings grounds;
    for (const sample_pack::IronBallPath& path : sample_pack::kIronBallPaths) {
        // One object for each alias: none or two would both be wrong, and front() needs at least
        // one.
        ASSERT_EQ(field.Made(path.model).size(), 1u) << path.model;
        paths.push_back(field.O(field.Made(path.model).front()));
        curves.push_back("send " + paths.back() + " PathAI.onCreateCurve()");
        char ground[32];
        std::snprintf(ground, sizeof ground, "n:%g", static_cast<double>(path.groundPathFactor));
        grounds.push_back(ground);
    }
    // The filled tables run in parallel: entry i of the first is the path object, entry i of the
    // second its ground factor, both in the document's order.
    EXPECT_EQ(field.Items(list, "RollingStonePathAI", "tBlockDependance"), paths);
    EXPECT_EQ(field.Items(list, "RollingStonePathAI", "tMaxPathFactorPerBlock"), grounds);
    // Comparing the whole list checks the order of the sends and that no path got a second one.
    EXPECT_EQ(field.Lines({"send o"}, "PathAI.onCreateCurve"), curves);
    EXPECT_TRUE(field.Log(1).empty()) << testing::PrintToString(field.Log(1));
}

}  // namespace
