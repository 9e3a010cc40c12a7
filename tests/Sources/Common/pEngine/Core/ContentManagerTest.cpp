// The package configuration loader: the documents it refuses and their
// lines, the packages it reads once per game, the environment values,
// duplicated and self-requiring definitions, and loading again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/pEngine/Core/ContentManager.h"
#include "Sources/support/ContentBed.h"
#include "support/PackageConfigXml.h"

namespace pc = package_config_xml;
using pc::Content;
using pEngine::ContentManager;
using pEngine::ContentSettings;
using pEngine::EnvVar;
using pEngine::LogicalGame;
using pEngine::LogicalPackage;
using Value = OVXX::AIVariable;
using Texts = std::vector<std::string>;

namespace {

class PackageConfig : public ContentBed {
protected:
    // Loads the text as the configuration of KVRX_Low.
    bool Load(const std::string& text) {
        // A failed build is noted without ending the test, so the loader's own answer is still
        // checked.
        EXPECT_TRUE(LoadConfig(text));
        // The loader is gone when this returns. What it read stays in the shared ContentSettings
        // instance, where the lookups below find it.
        ContentManager loader(Config(), kGameName);
        return loader.Load();
    }
    LogicalGame* LoadedGame() { return ContentSettings::GetInstance().FindGame(kGameName); }
    // Null stands for a missing game as well as a missing package, so tests check the result with
    // an ASSERT before using it, or the load has already been shown to work.
    LogicalPackage* Find(const std::string& name) {
        return LoadedGame() != nullptr ? LoadedGame()->FindPackage(name) : nullptr;
    }
};

const std::vector<std::string> kMainAI = {"MainAI"};

}  // namespace

TEST_F(PackageConfig, RefusedDocumentsSayWhy) {
    struct Row {
        const char* what;
        std::string text;  // "": no document; "text": a text, not a document; "unbuilt": a document never built
        const char* line;
    };
    const std::string game = pc::Game("KVRX_Low", kMainAI, Content{});
    // The row with the document never built comes before every row that calls LoadConfig, so
    // Config() is still untouched when it is reached. The nested row shows that Games must be a
    // direct child of the root, and the last row that kvrx_low does not match KVRX_Low.
    const Row rows[] = {
        {"no document", "", "[CONTENT] ContentManager: cannot load package config. Resource xml nil."},
        {"a text", "text", "[CONTENT] ContentManager: cannot load package config. Invalid Root."},
        {"a document never built (its root is \"xml\")", "unbuilt",
         "[CONTENT] ContentManager: cannot load Games config. No <Games> bloc."},
        {"no Games", "<Config><Packages/></Config>",
         "[CONTENT] ContentManager: cannot load Games config. No <Games> bloc."},
        {"Games nested deeper", "<Config><Wrap><Games>" + game + "</Games></Wrap></Config>",
         "[CONTENT] ContentManager: cannot load Games config. No <Games> bloc."},
        {"other games only",
         pc::Document(pc::Game("KVRX_High", kMainAI, Content{}) + pc::Game("kvrx_low", kMainAI, Content{}), {}),
         "[CONTENT] ContentManager: no Game found with the name KVRX_Low."},
    };
    for (const Row& row : rows) {
        // Settings and log outlive a row, so both are emptied here. Otherwise a game or a line
        // from one row could decide the next.
        ContentSettings::GetInstance().Reset();
        ClearLines();
        bool loaded = false;
        if (row.text.empty()) {
            // Built from the game name alone, so the loader has no document at all.
            ContentManager loader(kGameName);
            loaded = loader.Load();
        } else if (row.text == "text") {
            // Passes a string value in place of a document handle. The text looks like XML but is
            // not parsed, hence the complaint about the root.
            ContentManager loader(Host().S("<Config/>"), kGameName);
            loaded = loader.Load();
        } else {
            if (row.text != "unbuilt") {
                LoadConfig(row.text);
            }
            ContentManager loader(Config(), kGameName);
            loaded = loader.Load();
        }
        EXPECT_FALSE(loaded) << row.what;
        // The engine may warn of the text given as a document.
        Texts content;
        for (const std::string& line : Warnings()) {
            // rfind with position 0 can match only at the start, so this is a prefix test.
            if (line.rfind("[CONTENT]", 0) == 0) {
                content.push_back(line);
            }
        }
        // Exactly one line per refusal: the loader stops at the first thing it cannot use.
        EXPECT_EQ(content, Texts{row.line}) << row.what;
        // A refused load leaves no empty game behind, even when the document itself was readable.
        EXPECT_EQ(LoadedGame(), nullptr) << row.what;
    }
}

TEST_F(PackageConfig, ReferencesWithoutPackagesAreReportedAndSkipped) {
    const std::string text =
        pc::Document(pc::Game("KVRX_Low", kMainAI, Content{{"GameModel"}, {"power_fire", "power_ice"}}), {}, false);
    // Missing packages do not make Load fail. Each reference gets its own warning, in list order,
    // and the game's name stands where a requiring package would.
    EXPECT_TRUE(Load(text));
    EXPECT_EQ(Warnings(), (Texts{
                              "[CONTENT] ContentManager: package power_fire not found, required by package KVRX_Low",
                              "[CONTENT] ContentManager: package power_ice not found, required by package KVRX_Low",
                          }));
    ASSERT_NE(LoadedGame(), nullptr);
    EXPECT_EQ(LoadedGame()->GetModelAt(0), "GameModel");
    EXPECT_EQ(LoadedGame()->GetPackageCount(), 0u);
}

TEST_F(PackageConfig, APackageIsReadOnceAndIsAChildOfItsFirstReferrer) {
    // The load goes depth first. The game's list starts with A, and reading A reads Shared as A's
    // child. When the game and then B ask for Shared, it is already there and is not attached
    // again; the second A is passed over too. Shared is defined after its referrers, so the order
    // of definitions does not matter.
    const std::string text = pc::Document(
        pc::Game("KVRX_Low", {"MainAI", "SecondAI"}, Content{{"G1"}, {"A", "Shared", "B", "A"}, "", {"Scene1"}}),
        {
            pc::Package("A", Content{{"A1", "A1"}, {"Shared", "Unknown_Ref"}}),
            pc::Package("B", Content{{"B1"}, {"Shared"}}),
            pc::Package("Shared", Content{{"S1"}, {}, "", {"SharedScene"}}),
            pc::Package("OnlyDefined", Content{{"X"}}),
            pc::Package("Power_Fire", Content{{"F"}}),
        });
    EXPECT_TRUE(Load(text));
    // A is referenced twice but its list is read once, so the unknown name is reported once.
    EXPECT_EQ(Warnings(), Texts{"[CONTENT] ContentManager: package Unknown_Ref not found, required by package A"});
    LogicalGame* game = LoadedGame();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetMainAIModelCount(), 2u);
    EXPECT_EQ(game->GetMainAIModelAt(1), "SecondAI");
    EXPECT_EQ(game->GetSceneAt(0), "Scene1");
    // A, B and Shared. The unknown reference creates no package.
    EXPECT_EQ(game->GetPackageCount(), 3u) << "an unreferenced definition makes nothing";
    EXPECT_EQ(Find("OnlyDefined"), nullptr);

    LogicalPackage* a = Find("A");
    LogicalPackage* b = Find("B");
    LogicalPackage* shared = Find("Shared");
    ASSERT_TRUE(a != nullptr && b != nullptr && shared != nullptr);
    // Shared counts among the game's packages but not among its children, because A reached it
    // first.
    EXPECT_EQ(game->GetChildCount(), 2u);
    EXPECT_EQ(game->GetChildAt(0), a);
    EXPECT_EQ(game->GetChildAt(1), b);
    EXPECT_EQ(a->GetChildCount(), 1u);
    EXPECT_EQ(a->GetChildAt(0), shared);
    EXPECT_EQ(shared->GetParent(), a);
    EXPECT_EQ(b->GetChildCount(), 0u);
    EXPECT_EQ(shared->GetModelCount(), 1u) << "read once";
    EXPECT_EQ(shared->GetSceneAt(0), "SharedScene");
    // A1 is listed twice and kept twice: models within one package are not reduced to distinct
    // names.
    EXPECT_EQ(a->GetModelCount(), 2u);

    // Read packages are closed, the game is not until the settings finalize.
    EXPECT_TRUE(a->IsFinalized() && b->IsFinalized() && shared->IsFinalized());
    EXPECT_FALSE(game->IsFinalized());
    // Closes the game, which the loader leaves open so that more can be added to it before this
    // point.
    ContentSettings::GetInstance().Finalize();
    EXPECT_TRUE(game->IsFinalized());
}

TEST_F(PackageConfig, TheFirstOfTwoDefinitionsIsUsed) {
    EXPECT_TRUE(Load(pc::Duplicated(kGameName)));
    // One warning for the name, although it is also referenced twice.
    EXPECT_EQ(Warnings(), Texts{"[CONTENT] ContentManager: several package with the name P are defined in the XML"});
    ASSERT_NE(Find("P"), nullptr);
    EXPECT_EQ(Find("P")->GetModelCount(), 1u);
    // The model comes from the first definition, and the second adds nothing to it.
    EXPECT_EQ(Find("P")->GetModelAt(0), "A");
    EXPECT_EQ(LoadedGame()->GetChildCount(), 1u) << "referenced twice in one list, attached once";
}

TEST_F(PackageConfig, EnvironmentValuesByType) {
    // Type names are matched without regard to case, and so is the text TRUE; any other text, such
    // as yes, was expected to be tested here only as false. A missing type and the type float both
    // end up as numbers.
    const std::string environment = pc::EnvVar("bOn", "Boolean", "TRUE") + pc::EnvVar("bOff", "boolean", "yes") +
                                    pc::EnvVar("sText", "STRING", "Hello World") +
                                    pc::EnvVar("nTwelve", nullptr, "12") + pc::EnvVar("nBad", "number", "abc") +
                                    pc::EnvVar("nOdd", "float", " 2.5 ");
    EXPECT_TRUE(Load(pc::Document(pc::Game("KVRX_Low", kMainAI, Content{{}, {}, environment}), {})));
    LogicalGame* game = LoadedGame();
    ASSERT_NE(game, nullptr);
    // An ASSERT, because the lines below read by index, in document order.
    ASSERT_EQ(game->GetEnvVarCount(), 6u);
    const EnvVar on = game->GetEnvVarAt(0);
    EXPECT_EQ(on.name, "bOn");
    EXPECT_EQ(on.type, EnvVar::kBoolean);
    EXPECT_EQ(on.value, Value::MakeBoolean(true));
    EXPECT_EQ(game->GetEnvVarAt(1).value, Value::MakeBoolean(false));
    const EnvVar text = game->GetEnvVarAt(2);
    EXPECT_EQ(text.type, EnvVar::kString);
    EXPECT_EQ(text.text, "Hello World");
    // A string is kept in text, and value stays nil, so readers must look at the type first.
    EXPECT_EQ(text.value.type, Value::kTypeNil);
    const EnvVar twelve = game->GetEnvVarAt(3);
    EXPECT_EQ(twelve.type, EnvVar::kNumber);
    EXPECT_EQ(twelve.value, Value::MakeNumber(12.0f));
    EXPECT_EQ(game->GetEnvVarAt(4).type, EnvVar::kNumber);
    // Text that is not a number keeps the type number but leaves the value nil, which sets it
    // apart from a real 0.
    EXPECT_EQ(game->GetEnvVarAt(4).value.type, Value::kTypeNil);
    EXPECT_EQ(game->GetEnvVarAt(5).type, EnvVar::kNumber);
}

// Unlike the type names of environment values, package names respect case: power_fire does not
// find Power_Fire, and the reference is reported like any other missing one.
TEST_F(PackageConfig, NamesAreComparedExactly) {
    const std::string text = pc::Document(pc::Game("KVRX_Low", kMainAI, Content{{}, {"power_fire"}}),
                                          {pc::Package("Power_Fire", Content{{"F"}})});
    EXPECT_TRUE(Load(text));
    EXPECT_EQ(Warnings(),
              Texts{"[CONTENT] ContentManager: package power_fire not found, required by package KVRX_Low"});
    EXPECT_EQ(LoadedGame()->GetPackageCount(), 0u);
}

TEST_F(PackageConfig, AGameWithoutMainAIsStillLoads) {
    EXPECT_TRUE(Load(pc::Document(pc::Game("KVRX_Low", nullptr, Content{{"M"}}), {})));
    // A missing main AI model is only a warning and the rest of the game is still read, whereas a
    // missing game makes Load fail.
    EXPECT_EQ(Warnings(), Texts{"[CONTENT] ContentManager: no Main AIModel found for the Game KVRX_Low."});
    ASSERT_NE(LoadedGame(), nullptr);
    EXPECT_EQ(LoadedGame()->GetModelCount(), 1u);
    EXPECT_EQ(LoadedGame()->GetMainAIModelCount(), 0u);
}

TEST_F(PackageConfig, LoadingAgainIntoAFinalizedGameAddsNothingToIt) {
    EXPECT_TRUE(
        Load(pc::Document(pc::Game("KVRX_Low", kMainAI, Content{{"M"}, {"A"}}), {pc::Package("A", Content{{"A1"}})})));
    // From here the game and A are closed. The second load can look them up but not extend them.
    ContentSettings::GetInstance().Finalize();
    ClearLines();
    const std::string second = pc::Document(pc::Game("KVRX_Low", {"Again"}, Content{{"M2"}, {"A", "New"}}),
                                            {pc::Package("A", Content{{"A2"}}), pc::Package("New", Content{{"N1"}})});
    EXPECT_TRUE(Load(second));
    // What the closed game does not take, Again and M2, is dropped silently, and Load still
    // answers true.
    EXPECT_TRUE(Warnings().empty());
    LogicalGame* game = LoadedGame();
    EXPECT_EQ(game->GetModelCount(), 1u);
    EXPECT_EQ(game->GetMainAIModelCount(), 1u);
    // A keeps A1. The second definition with A2 is not read into it.
    EXPECT_EQ(Find("A")->GetModelCount(), 1u);
    // A new package is read, but cannot be attached.
    ASSERT_NE(Find("New"), nullptr);
    EXPECT_EQ(Find("New")->GetModelAt(0), "N1");
    EXPECT_EQ(game->GetChildCount(), 1u);
}

TEST_F(PackageConfig, PackagesThatRequireThemselvesAreSkippedWithOneWarningEach) {
    EXPECT_TRUE(Load(pc::Cyclic(kGameName, 3)));
    // The three packages form a ring, and only the reference that leads back to P0 is cut. All
    // three are still read, and P2, the last one, is left without children.
    EXPECT_EQ(Warnings(), Texts{"[CONTENT] ContentManager: package P0 requires itself, reference skipped"});
    ASSERT_EQ(LoadedGame()->GetPackageCount(), 3u);
    EXPECT_EQ(Find("P2")->GetChildCount(), 0u);
    // Without this the second part would load into the first part's game, and its log would begin
    // with the ring's warning.
    ContentSettings::GetInstance().Reset();
    ClearLines();

    // S lists itself twice, so the warning comes per reference, not per package.
    const std::string self =
        pc::Document(pc::Game("KVRX_Low", kMainAI, Content{{}, {"S"}}), {pc::Package("S", Content{{"M"}, {"S", "S"}})});
    EXPECT_TRUE(Load(self));
    EXPECT_EQ(Warnings(), (Texts{"[CONTENT] ContentManager: package S requires itself, reference skipped",
                                 "[CONTENT] ContentManager: package S requires itself, reference skipped"}));
    // Makes the model known before the availability question, because a package with an unknown
    // model does not count as available while resources are checked. The answer then shows that
    // the skipped references do no harm.
    Known({"M"});
    ContentSettings::GetInstance().Finalize();
    EXPECT_TRUE(ContentSettings::GetInstance().IsPackageAvailable(kGameName, "S"));
}

TEST_F(PackageConfig, WideAndDeepDocumentsLoad) {
    EXPECT_TRUE(Load(pc::Wide(kGameName, 300)));
    // Width has no limit of its own here: 300 packages side by side load without a warning.
    EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ(LoadedGame()->GetChildCount(), 300u);
    ContentSettings::GetInstance().Reset();

    // References nest up to the limit; deeper ones are cut with a warning.
    EXPECT_TRUE(Load(pc::Deep(kGameName, 100)));
    // The game itself takes up one level, hence the - 1. Only one warning follows, because
    // packages beyond the cut are never reached. The name P63 below is written out, so it has to
    // change together with kMaxDepth.
    EXPECT_EQ(LoadedGame()->GetPackageCount(), LogicalPackage::kMaxDepth - 1);
    EXPECT_EQ(Warnings(), Texts{"[CONTENT] ContentManager: package P63 is nested too deep, reference skipped"});
}
