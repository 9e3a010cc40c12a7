// The sample pack's user AI models and the rating screen's HUD, read back
// through the engine's loaders.

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/HUD/HUDTemplate.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "SamplePack.h"
#include "support/LogRecorder.h"
#include "support/ModelDefaults.h"
#include "support/TempDir.h"

namespace {

// Writes the sample pack's AI models and two HUD templates into a temporary folder, then loads
// them back by name and checks their states, variable defaults and element trees. SetUp points the
// kernel's root folder at that folder and registers the creators for both resource classes; both
// settings are shared by the whole process, so TearDown has to undo them. Fixture tests load
// through mResources and release what they load. The plain tests need no folder: one searches the
// game file's bytes in memory, the other feeds short texts to the parser of model defaults.
class SampleUserModels : public ::testing::Test {
protected:
    void SetUp() override {
        // RegisterClass is called on the class and not on mResources, so a registration outlives
        // this test's factory. Both classes must be registered before the first GetResource call
        // in a test body.
        ResourceFactory::RegisterClass(AIModel::kType, &AIModel::Create);
        ResourceFactory::RegisterClass(HUDTemplate::kType, &HUDTemplate::Create);
        Kernel* kernel = Kernel::GetInstance();
        // Saved before the next line replaces it, and before the first assertion. GoogleTest runs
        // TearDown even when SetUp stops at a failed ASSERT, so the old root must already be held
        // by then.
        mPreviousRoot.Set(kernel->GetRootFolder());
        // The root is given a trailing slash, so a pack path such as Resources/AIModels/MainAI.aim
        // can follow it directly.
        kernel->SetRootFolder(String((mDir.Path().string() + "/").c_str()));
        std::string error;
        sample_pack::PackFiles files = sample_pack::UserModelFiles(&error);
        // One file is expected for each name in kUserAIModels. A failed ASSERT here skips the test
        // body, and the builder's own message in error is printed with the failure.
        ASSERT_EQ(files.size(), std::size(sample_pack::kUserAIModels)) << error;
        const sample_pack::PackFiles rating = sample_pack::RatingScreenFiles(&error);
        ASSERT_EQ(rating.size(), 1u) << error;
        // The order of these inserts matters: models first, then the rating screen, then the event
        // log. The first test compares mPaths element by element and expects the two HUD files at
        // the end in that order.
        files.insert(files.end(), rating.begin(), rating.end());
        const sample_pack::PackFiles eventDebug = sample_pack::EventDebugFiles(&error);
        ASSERT_EQ(eventDebug.size(), 1u) << error;
        files.insert(files.end(), eventDebug.begin(), eventDebug.end());
        for (const auto& [path, bytes] : files) {
            mPaths.push_back(path);
            // Pack paths contain subfolders, which must exist before a file can be written into
            // them. Many files share one folder, and create_directories accepts a folder that is
            // already there.
            std::filesystem::create_directories(std::filesystem::path(mDir.File(path)).parent_path());
            // The string is built from a pair of iterators, so zero bytes inside a packed file are
            // kept; building it from a char pointer would stop at the first one.
            mDir.Write(path, std::string(bytes.begin(), bytes.end()));
        }
    }
    // Passing a null creator withdraws each registration made in SetUp, and the kernel gets its
    // former root back, so later tests in the same process do not depend on this fixture's folder.
    void TearDown() override {
        ResourceFactory::RegisterClass(AIModel::kType, nullptr);
        ResourceFactory::RegisterClass(HUDTemplate::kType, nullptr);
        Kernel::GetInstance()->SetRootFolder(mPreviousRoot);
    }

    // Declared first and therefore destroyed last, after mResources, which loads from the files
    // kept under it.
    TempDir mDir;
    LogRecorder mLog;
    ResourceFactory mResources;
    // Pack paths in the order they were written, filled by SetUp.
    std::vector<std::string> mPaths;

private:
    // Root folder the kernel had before SetUp. It is private because only SetUp and TearDown use
    // it.
    String mPreviousRoot;
};

}  // namespace

// Checks the list of paths first, then that every model loads and is bound, then reads chosen
// defaults from single models. The ASSERT in the loop ends the test on a bad load, which is why
// the later blocks can use static_cast on the same names.
TEST_F(SampleUserModels, EachModelLoadsBoundToItsCompiledClassWithItsDefaults) {
    // Vector equality covers order and length as well as content, so adding, removing or moving a
    // model in the pack means editing this list at the same position.
    EXPECT_EQ(mPaths, (std::vector<std::string>{"Resources/AIModels/MainAI.aim",
                                                "Resources/AIModels/DebugConsoleAI.aim",
                                                "Resources/AIModels/FakePlatformAI.aim",
                                                "Resources/AIModels/LeaderBoardsAI.aim",
                                                "Resources/AIModels/ContentManagerAI.aim",
                                                "Resources/AIModels/DownloadableContentAI.aim",
                                                "Resources/AIModels/PauseAI.aim",
                                                "Resources/AIModels/GameOverAI.aim",
                                                "Resources/AIModels/MissionManagerAI.aim",
                                                "Resources/AIModels/LoadingAI.aim",
                                                "Resources/AIModels/SaveAI.aim",
                                                "Resources/AIModels/CrashPreventionAI.aim",
                                                "Resources/AIModels/LoginAI.aim",
                                                "Resources/AIModels/StartMenuAI.aim",
                                                "Resources/AIModels/FacebookAI.aim",
                                                "Resources/AIModels/StatisticsAI.aim",
                                                "Resources/AIModels/RateApplicationAI.aim",
                                                "Resources/AIModels/LumraAI.aim",
                                                "Resources/AIModels/AchievementsAI.aim",
                                                "Resources/AIModels/ChallengeAI.aim",
                                                "Resources/AIModels/HUDManagerAI.aim",
                                                "Resources/AIModels/MenuManagerAI.aim",
                                                "Resources/AIModels/HUDCursorAI.aim",
                                                "Resources/AIModels/MenuManagerXBox.aim",
                                                "Resources/AIModels/GiftManagerAI.aim",
                                                "Resources/AIModels/SponsorAI.aim",
                                                "Resources/AIModels/InputManager.aim",
                                                "Resources/AIModels/HUDAnimationFactory.aim",
                                                "Resources/AIModels/PlayerAI.aim",
                                                "Resources/AIModels/VibrationAI.aim",
                                                "Resources/AIModels/GenericPopupAI.aim",
                                                "Resources/AIModels/KorvaMenuAI.aim",
                                                "Resources/AIModels/NotificationPopupAI.aim",
                                                "Resources/AIModels/ChallengeHUDManagerAI.aim",
                                                "Resources/AIModels/WatermarkDebugVersionAI.aim",
                                                "Resources/AIModels/HUDObjectInfoDebug.aim",
                                                "Resources/AIModels/MainMenuAI.aim",
                                                "Resources/AIModels/SoundManagerAI.aim",
                                                "Resources/AIModels/HUDManagerInGameAI.aim",
                                                "Resources/AIModels/HUDInGame.aim",
                                                "Resources/AIModels/MusicAI.aim",
                                                "Resources/AIModels/InGameCursorAI.aim",
                                                "Resources/AIModels/TouchFXManagerAI.aim",
                                                // the in-game tips and the item feedback overlays
                                                "Resources/AIModels/HUDTipsTutoManager.aim",
                                                "Resources/AIModels/ItemFeedbackAI.aim",
                                                // the in-game text popup's validate button
                                                "Resources/AIModels/HUDKinectValidateButtonAI.aim",
                                                "Resources/AIModels/CutsceneManager.aim",
                                                "Resources/AIModels/VideoManagerAI.aim",
                                                "Resources/AIModels/ScrollingLabelAI.aim",
                                                "Resources/AIModels/InputEnums.aim",
                                                "Resources/AIModels/HelpOptionAI.aim",
                                                "Resources/AIModels/HUDMinigameBoatAI.aim",
                                                "Resources/AIModels/HUDInGameMiniGameBoat_PopUp.aim",
                                                // the economy model
                                                "Resources/AIModels/InAppManagerAI.aim",
                                                // the economy manager and the items in play
                                                "Resources/AIModels/FreemiumGameplayManagerAI.aim",
                                                "Resources/AIModels/UsableItemsManagerAI.aim",
                                                // the shop screens
                                                "Resources/AIModels/HUDPeltoShopAI.aim",
                                                // the main menu's carousel drag
                                                "Resources/AIModels/ScrollItems.aim",
                                                "Resources/HUD/HUDRatingScreen.hud",
                                                "Resources/HUD/HUDEventDebug.hud"}));
    for (const char* name : sample_pack::kUserAIModels) {
        Resource* loaded = mResources.GetResource(AIModel::kType, String(name));
        // The dynamic_cast gives null both for a resource that did not load and for one of another
        // class, so the single assertion below covers both.
        AIModel* model = dynamic_cast<AIModel*>(loaded);
        ASSERT_NE(model, nullptr) << name;
        // Loading alone does not prove the binding: a model object could exist without a compiled
        // class behind it, and this check tells the two apart.
        EXPECT_NE(model->GetCompiledFactory(), nullptr) << name;
        // Gives back the reference taken by GetResource. The model pointer refers to the same
        // object, so it must not be used after this.
        loaded->Release();
    }
    Resource* loaded = mResources.GetResource(AIModel::kType, String("MainAI"));
    AIModel* main = static_cast<AIModel*>(loaded);
    // onInit chooses the first state.
    EXPECT_EQ(std::string(main->GetInitialState().GetText()), "");
    // These three counts are exact, so a state, handler or variable added to MainAI changes a
    // number here even when every default stays the same.
    EXPECT_EQ(main->GetStates().GetCount(), 12u);
    EXPECT_EQ(main->GetHandlers().GetCount(), 46u);
    EXPECT_EQ(main->GetVariables().GetCount(), 90u);
    const i32 rating = main->FindVariable(String("nTimeForRatingScreen"));
    // FindVariable returns a signed index, and a negative one means the variable is missing. The
    // check must stop the test before the cast to u32 below, which would turn -1 into 4294967295
    // and ask for a variable far out of range.
    ASSERT_GE(rating, 0);
    EXPECT_EQ(main->GetVariableAt(static_cast<u32>(rating))->defaultValue.GetNumber(), 2.0f);
    loaded->Release();

    loaded = mResources.GetResource(AIModel::kType, String("DebugConsoleAI"));
    AIModel* console = static_cast<AIModel*>(loaded);
    const i32 saving = console->FindVariable(String("nSavingError"));
    ASSERT_GE(saving, 0);
    EXPECT_EQ(console->GetVariableAt(static_cast<u32>(saving))->defaultValue.GetNumber(), -1.0f);
    loaded->Release();

    loaded = mResources.GetResource(AIModel::kType, String("PlayerAI"));
    AIModel* player = static_cast<AIModel*>(loaded);
    // Only the first entry spells out std::pair; the braced entry after it takes the same type. A
    // further variable can be added as another braced name and float.
    for (const auto& [name, value] :
         {std::pair{"nPadCursorSensitivity", 1.5f}, {"nKinectQTECameraLockDuration", 2.0f}}) {
        const i32 at = player->FindVariable(String(name));
        ASSERT_GE(at, 0) << name;
        EXPECT_EQ(player->GetVariableAt(static_cast<u32>(at))->defaultValue.GetNumber(), value) << name;
    }
    loaded->Release();

    loaded = mResources.GetResource(AIModel::kType, String("SoundManagerAI"));
    AIModel* sounds = static_cast<AIModel*>(loaded);
    EXPECT_EQ(std::string(sounds->GetInitialState().GetText()), "idle");
    const i32 pool = sounds->FindVariable(String("nPoolSize"));
    ASSERT_GE(pool, 0);
    // Defaults are compared as exact floats. That works for whole numbers such as 16 and for 1.5
    // above, which binary floats hold without rounding.
    EXPECT_EQ(sounds->GetVariableAt(static_cast<u32>(pool))->defaultValue.GetNumber(), 16.0f);
    loaded->Release();

    // The music's pause volume (percent) and fade time.
    loaded = mResources.GetResource(AIModel::kType, String("MusicAI"));
    AIModel* music = static_cast<AIModel*>(loaded);
    for (const auto& [name, value] : {std::pair{"nPauseVolume", 30.0f}, {"nFadeTime", 1.0f}}) {
        const i32 at = music->FindVariable(String(name));
        ASSERT_GE(at, 0) << name;
        EXPECT_EQ(music->GetVariableAt(static_cast<u32>(at))->defaultValue.GetNumber(), value) << name;
    }
    loaded->Release();

    // The economy model rests in idle with no store purchase running.
    loaded = mResources.GetResource(AIModel::kType, String("InAppManagerAI"));
    AIModel* economy = static_cast<AIModel*>(loaded);
    EXPECT_EQ(std::string(economy->GetInitialState().GetText()), "idle");
    const i32 shopId = economy->FindVariable(String("nCurrentProductPeltoShopId"));
    ASSERT_GE(shopId, 0);
    EXPECT_EQ(economy->GetVariableAt(static_cast<u32>(shopId))->defaultValue.GetNumber(), -1.0f);
    loaded->Release();

    // The faith modifiers start at 1.
    loaded = mResources.GetResource(AIModel::kType, String("FreemiumGameplayManagerAI"));
    AIModel* manager = static_cast<AIModel*>(loaded);
    for (const char* name : {"nTimeModifier", "nScoreModifier", "nTotalModifier"}) {
        const i32 at = manager->FindVariable(String(name));
        ASSERT_GE(at, 0) << name;
        EXPECT_EQ(manager->GetVariableAt(static_cast<u32>(at))->defaultValue.GetNumber(), 1.0f) << name;
    }
    loaded->Release();

    // The shop screens rest in idle with their back button on.
    loaded = mResources.GetResource(AIModel::kType, String("HUDPeltoShopAI"));
    AIModel* shop = static_cast<AIModel*>(loaded);
    EXPECT_EQ(std::string(shop->GetInitialState().GetText()), "idle");
    const i32 back = shop->FindVariable(String("bEnableBackButton"));
    ASSERT_GE(back, 0);
    // Read with GetBoolean, since the parser treats booleans as a kind of their own: the bad-line
    // cases further down show it refusing 1 as the value of bReload.
    EXPECT_TRUE(shop->GetVariableAt(static_cast<u32>(back))->defaultValue.GetBoolean());
    loaded->Release();

    // The carousel drag's step distance.
    loaded = mResources.GetResource(AIModel::kType, String("ScrollItems"));
    AIModel* scroll = static_cast<AIModel*>(loaded);
    const i32 delta = scroll->FindVariable(String("nDelta"));
    ASSERT_GE(delta, 0);
    // 0.15 has no exact binary form, so this holds only when the stored default was rounded to the
    // same float as the literal 0.15f. A default computed in steps could miss it by the last bit.
    EXPECT_EQ(scroll->GetVariableAt(static_cast<u32>(delta))->defaultValue.GetNumber(), 0.15f);
    loaded->Release();
}

// Needs neither the root folder nor the registered classes, so it is a plain TEST. It checks the
// list of attached models, then looks for names as raw text in the built game file.
TEST(SampleGameFile, TheGameAttachesOnlyTheMainModel) {
    EXPECT_EQ(std::vector<std::string>(std::begin(sample_pack::kGameAIModels), std::end(sample_pack::kGameAIModels)),
              std::vector<std::string>{"MainAI"});
    const std::vector<u8> bytes = sample_pack::GameFile(6699);
    // Keeps the full length of the file, zero bytes included, so find searches past any binary
    // fields that come before the names.
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("MainAI"), std::string::npos);
    // Scripts find only the scenes the game references.
    for (const char* scene : {sample_pack::kMainUserSceneName, sample_pack::kLevelSceneName}) {
        EXPECT_NE(text.find(scene), std::string::npos) << scene;
    }
    for (const char* name : sample_pack::kUserAIModels) {
        if (std::string(name) != "MainAI") {
            // This is a substring search over the whole file, not a comparison of entries. A model
            // whose name also occurred inside a scene name, or inside MainAI, would fail here
            // although the game does not attach it.
            EXPECT_EQ(text.find(name), std::string::npos) << name;
        }
    }
}

// Loads the template, builds it into a tree under the prefix HUDRatingScreen, and finds elements
// by that prefix, a dot and their own tag.
TEST_F(SampleUserModels, TheRatingScreenHasACentredContainerWithATitle) {
    Resource* loaded = mResources.GetResource(HUDTemplate::kType, String(sample_pack::kRatingScreenName));
    ASSERT_NE(dynamic_cast<HUDTemplate*>(loaded), nullptr);
    HUDTree tree;
    ASSERT_TRUE(tree.InstantiateTemplate(static_cast<HUDTemplate*>(loaded), "HUDRatingScreen"));
    // The tree has been built, so the test's own reference to the template can go; everything
    // below asks only the tree.
    loaded->Release();
    HUDElement* container = tree.GetComponentByTag("HUDRatingScreen.Container");
    HUDElement* title = tree.GetComponentByTag("HUDRatingScreen.Title");
    ASSERT_NE(container, nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(container->GetType(), HUDElement::kTypeContainer);
    // Compares pointers, so the title must be a direct child of this very container and not of an
    // element nested inside it.
    EXPECT_EQ(title->GetParent(), container);
    EXPECT_EQ(title->GetType(), HUDElement::kTypeLabel);
    // Empties the tree while the fixture's factory and class registrations are still in place,
    // since TearDown runs only after the body has ended.
    tree.Reset();
}

TEST_F(SampleUserModels, TheMissionManagerStartsIdleWithNoDelayedStepAndItsLogOff) {
    Resource* loaded = mResources.GetResource(AIModel::kType, String("MissionManagerAI"));
    AIModel* mission = dynamic_cast<AIModel*>(loaded);
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(std::string(mission->GetInitialState().GetText()), "idle");
    // For these two variables only presence is checked, because FindVariable gives 0 or more for
    // one that exists. Their defaults are not read, unlike that of bEnableHUDLog below.
    EXPECT_GE(mission->FindVariable(String("tGameStepDelayData")), 0);
    EXPECT_GE(mission->FindVariable(String("tEventColors")), 0);
    const i32 log = mission->FindVariable(String("bEnableHUDLog"));
    ASSERT_GE(log, 0);
    EXPECT_FALSE(mission->GetVariableAt(static_cast<u32>(log))->defaultValue.GetBoolean());
    loaded->Release();
}

// Builds the event log's template and looks up ten labels by tag: one for the game step, six for
// the events list and three for the received events.
TEST_F(SampleUserModels, TheEventLogHasEveryLabelTheMissionManagerLooksUp) {
    Resource* loaded = mResources.GetResource(HUDTemplate::kType, String(sample_pack::kEventDebugName));
    ASSERT_NE(dynamic_cast<HUDTemplate*>(loaded), nullptr);
    HUDTree tree;
    ASSERT_TRUE(tree.InstantiateTemplate(static_cast<HUDTemplate*>(loaded), "HUDEventDebug"));
    loaded->Release();
    HUDElement* container = tree.GetComponentByTag("HUDEventDebug.Container");
    ASSERT_NE(container, nullptr);
    std::vector<std::string> labels = {"Label_GameStep"};
    // The numbering starts at 0, giving Label_EventsList0 to Label_EventsList5. The tags in the
    // template have to follow the same numbering without a gap.
    for (int i = 0; i < 6; ++i) {
        labels.push_back("Label_EventsList" + std::to_string(i));
    }
    for (int i = 0; i < 3; ++i) {
        labels.push_back("Label_ReceivedEventsList" + std::to_string(i));
    }
    for (const std::string& label : labels) {
        // The joined string is a temporary that lives until the end of this statement, so its
        // c_str pointer is valid during the lookup but must not be stored.
        HUDElement* element = tree.GetComponentByTag(("HUDEventDebug." + label).c_str());
        ASSERT_NE(element, nullptr) << label;
        EXPECT_EQ(element->GetType(), HUDElement::kTypeLabel) << label;
        // All ten labels must sit directly under the container. Moving one into a nested group
        // would fail here even though its tag were still found.
        EXPECT_EQ(element->GetParent(), container) << label;
    }
    tree.Reset();
}

// Runs each faulty text through the parser and compares the whole message, then parses one correct
// text and checks the result, and finally loads the real defaults file.
TEST(SampleModelDefaults, BadLinesAreRefusedNamingTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"model NoSuchAI\n", "line 1: unknown model 'NoSuchAI'"},
        {"nTimeForRatingScreen 2\n", "line 1: 'nTimeForRatingScreen' before any model"},
        {"model MainAI\nnNoSuchVariable 1\n", "line 2: model 'MainAI' has no variable 'nNoSuchVariable'"},
        {"model MainAI\n\nnTimeForRatingScreen two\n",
         "line 3: variable 'nTimeForRatingScreen' is a number: bad value"},
        {"model MainAI\nbReload 1\n", "line 2: variable 'bReload' is a boolean: bad value"},
        {"model MainAI\nsGameName Korva\n", "line 2: variable 'sGameName' is a string: bad value"},
        {"model MainAI\nhtArcaneLocked 1\n", "line 2: variable 'htArcaneLocked' is a hashtable and takes no default"},
        {"model MainAI\nstate Nowhere\n", "line 2: model 'MainAI' has no state 'Nowhere'"},
        {"model MainAI\nsGameName \"open\n", "line 2: a quote is not closed"},
        {"model MainAI\nmodel MainAI\n", "line 2: model 'MainAI' given twice"},
    };
    for (const Case& c : cases) {
        // A new result and a new message for each case, so a message left by one text cannot
        // satisfy the check of the next.
        model_defaults::Defaults defaults;
        std::string error;
        EXPECT_FALSE(model_defaults::Parse(c.text, &defaults, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    model_defaults::Defaults defaults;
    std::string error;
    // The text has a comment line, one model, its first state and four variables. tPlayers takes
    // three items of different kinds on one line, while tSceneName has nothing after its name and
    // must still be recorded, with an empty list.
    ASSERT_TRUE(
        model_defaults::Parse("# note\nmodel MainAI\nstate Menu\nsGameName \"a b\"\ntPlayers 1 true \"x\"\n"
                              "tSceneName\nbReload true\n",
                              &defaults, &error))
        << error;
    ASSERT_EQ(defaults.size(), 1u);
    EXPECT_EQ(defaults[0].initialState, "Menu");
    ASSERT_EQ(defaults[0].variables.size(), 4u);
    // The quotes are removed and the space between them is kept, so the quoted text arrives as one
    // item and not as two.
    EXPECT_EQ(defaults[0].variables[0].items[0].text, "a b");
    EXPECT_EQ(defaults[0].variables[1].items.size(), 3u);
    EXPECT_TRUE(defaults[0].variables[2].items.empty());
    // The reviewed file is accepted.
    EXPECT_TRUE(model_defaults::Load(&defaults, &error)) << error;
}
