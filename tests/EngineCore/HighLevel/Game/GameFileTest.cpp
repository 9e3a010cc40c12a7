/*
 * Checks what a game keeps when it goes to disk and comes back, and how loading treats other
 * versions, damaged files and bad names. The fixture runs a kernel whose root folder is a
 * temporary directory, so a game called Main is stored there as Games/Main.gam. Some files come
 * from the game's own Save and are compared with fixed bytes or loaded into a second game; others
 * are built by GameFileContent, which can also hold repeats, bad names and other versions.
 * Recorded log lines then tell one kind of failure from another.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "GameWorldFixture.h"
#include "support/AIModelFixture.h"
#include "support/ByteHelpers.h"
#include "support/GameFileWriter.h"
#include "support/KernelDoubles.h"
#include "support/LogRecorder.h"
#include "support/PackWriter.h"

namespace {

// Notes the shadow settings a game's options make.
class ShadowRenderer : public kernel_doubles::RecordingRenderer {
public:
    // Both setters append to one list, so a test sees the order of the calls as well as their
    // values, for example "count 2" before "size 512".
    void SetShadowBufferCount(u32 count) override { calls.push_back("count " + std::to_string(count)); }
    void SetShadowBufferSize(u32 size) override { calls.push_back("size " + std::to_string(size)); }
    // Static because the kernel gets its renderer through the maker and the tests hold no pointer
    // to it. The list outlives the kernel of one test, so SetUp empties it.
    static std::vector<std::string> calls;
};
std::vector<std::string> ShadowRenderer::calls;

class FileMaker : public game_world::Maker {
public:
    Renderer* MakeRenderer() override { return MEM_NEW(kMemoryTagObjects, ShadowRenderer); }
};

// The three lists own what the New helpers make, and TearDown releases each entry once. A test can
// therefore stop early at an ASSERT, but must not release such an object itself.
class GameFileTest : public AIModelFixture {
protected:
    // If Init fails, the fatal ASSERT keeps the test body from running. The Games folder has to
    // exist before a test saves or writes there, and the recorded calls are cleared last so that
    // calls made during start-up do not count.
    void SetUp() override {
        AIModelFixture::SetUp();
        ASSERT_TRUE(Kernel::GetInstance()->Init(1));
        Kernel::GetInstance()->SetRootFolder(String(mDir.Path().string().c_str()));
        std::filesystem::create_directories(mDir.Path() / "Games");
        ShadowRenderer::calls.clear();
    }
    // The releases run while the kernel is still up, with the games going before the models they
    // refer to. The base fixture is torn down last, mirroring SetUp.
    void TearDown() override {
        for (Game* game : mGames) {
            game->Release();
        }
        for (ObjectModel* model : mModels) {
            model->Release();
        }
        for (AIModel* model : mAIModels) {
            model->Release();
        }
        Kernel::GetInstance()->Shutdown();
        AIModelFixture::TearDown();
    }

    Game* NewGame(const char* name) {
        Game* game = MEM_NEW(kMemoryTagObjects, Game);
        game->SetName(String(name));
        mGames.push_back(game);
        return game;
    }
    // A registered AI model of the kernel's resource factory.
    AIModel* NewAIModel(const char* name) {
        // Made by the kernel's factory under this name, so that a later Load can find the same
        // model again; SaveThenLoadRestoresEverything compares the pointers.
        AIModel* model =
            static_cast<AIModel*>(ResourceFactory::GetInstance()->NewResource(AIModel::kType, String(name)));
        mAIModels.push_back(model);
        return model;
    }
    ObjectModel* NewObjectModel(const char* name) {
        ObjectModel* model = ObjectModelFactory::GetCurrent()->CreateModel(0);
        model->SetName(String(name));
        mModels.push_back(model);
        return model;
    }
    void WriteGame(const std::string& name, const std::vector<u8>& bytes) {
        // A fatal ASSERT inside a helper leaves only the helper. The test fails but goes on, and
        // its next Load then meets a missing or old file.
        ASSERT_TRUE(WriteBytesToFile(mDir.File("Games/" + name + ".gam"), bytes));
    }
    std::string GameFile(const std::string& name) const { return TempDir::Read(mDir.File("Games/" + name + ".gam")); }

    FileMaker mMaker;
    // Declared after mMaker because it takes that member's address: members are built in this
    // order and destroyed in reverse. Both exist before SetUp runs, so Init already works with
    // this maker.
    kernel_doubles::ScopedServiceMaker mInstalled{&mMaker};
    std::vector<Game*> mGames;
    std::vector<ObjectModel*> mModels;
    std::vector<AIModel*> mAIModels;
};

// Matches text anywhere inside a line, so a test can check the fixed part of a message without
// spelling out the path or version around it.
bool HasLine(const LogRecorder& log, const std::string& text) {
    for (const LogRecorder::Line& line : log.Lines()) {
        if (line.text.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Pins the file layout byte by byte. A change to the order, width or default of a saved field
// shows up here, even if Save and Load still agree with each other.
TEST_F(GameFileTest, ANewGameSavesTheGoldenBytes) {
    Game* game = NewGame("Main");
    game->SetFileFormat(3);
    // 6699 is 0x1A2B and appears in the expected text as 2B1A0000, lowest byte first.
    game->SetIdentifier(6699);
    ASSERT_TRUE(game->Save());
    EXPECT_FALSE(game->IsModified());
    // Header, six empty lists, environment, 15 option words, empty chunk,
    // plug-ins, extra records.
    std::string expected =
        "03000000 4E6358 11 2B1A0000 00000000 00 "
        "00000000 00000000 00000000 00000000 00000000 00000000 "
        "04000000 00000000 "
        "3C000000 01000000 00000000 00000000 01000000 02000000 00000000 00000000 04000000 "
        "00040000 01000000 00000000 00000000 01000000 01000000 00000000 "
        "00000000 04000000 00000000 04000000 00000000";
    // The blanks only group the hex digits for reading. The header takes 17 bytes, the lists 24,
    // the environment 8, the options 64 (a size of 60 and 15 words) and the rest 20, which gives
    // the 133 checked below.
    std::erase(expected, ' ');
    const std::string bytes = GameFile("Main");
    EXPECT_EQ(bytes.size(), 133u);
    EXPECT_EQ(UpperHex(bytes), expected);

    LogRecorder log;
    game->SetName(String(""));
    EXPECT_FALSE(game->Save());
    EXPECT_TRUE(log.Contains("Trying to save a Game file an empty file name"));
    // Joined to the Games folder, this name would lead one level up to Main.gam in the root
    // folder, so that is where the test looks for a stray file.
    game->SetName(String("../Main"));
    EXPECT_FALSE(game->Save());
    EXPECT_FALSE(std::filesystem::exists(mDir.Path() / "Main.gam"));
}

// Fills one game, saves it, loads the file into a second game and compares field by field. Saving
// the second game must then give the same bytes, which also catches a field that Load reads but
// does not keep.
TEST_F(GameFileTest, SaveThenLoadRestoresEverything) {
    Game* source = NewGame("World");
    source->SetFileFormat(2);
    source->SetIdentifier(0xA1B2C3D4u);
    source->SetHeaderText(String("hello"));
    source->SetHeaderByte(7);
    AIModel* brain = NewAIModel("Brain");
    AIModel* heart = NewAIModel("Heart");
    source->AddUserAIModel(brain);
    source->AddUserAIModel(heart);
    source->SetUserMainModel(NewObjectModel("Body"));
    source->SetUserCameraModel(NewObjectModel("Eye"));
    source->ReferenceScene(String("Level1"), Game::kSceneOptional);
    source->ReferenceScene(String("Level2"), 0);
    source->ReferenceScene(String("Runtime"), Game::kSceneRuntimeReference | Game::kSceneOptional);
    source->AddResourceReference(1, String("Textures/Rock"));
    source->AddResourceReference(16, String("Intro"));
    source->AddModelReference(String("Tree"));
    AIVariable number;
    number.SetNumber(2.5f);
    source->SetEnvironmentVariable(String("score"), number);
    AIVariable text;
    text.SetString(String("Ada"));
    source->SetEnvironmentVariable(String("name"), text);
    // The game's copy no longer depends on this variable: the loaded game still finds "Ada"
    // although the local value is set back to nil before the save.
    text.SetType(AIVariable::kTypeNil);
    source->SetOption(16, 2, false);
    source->SetOption(17, 512, false);
    source->SetOption(24, 0x3F800000u, false);
    source->AddNativePluginReference(String("Social"));
    Game::ExtraRecord extra;
    extra.first = 1;
    extra.second = 2;
    // A value other than zero shows that the padding is not carried through the file: the copy
    // reads 0 here, while the four other fields return unchanged.
    extra.padding = 0xBEEF;
    extra.third = 0x33333333u;
    extra.fourth = 0x44444444u;
    source->AddExtraRecord(extra);
    ASSERT_TRUE(source->Save());

    // The same name leads to the same file, Games/World.gam.
    Game* copy = NewGame("World");
    // Drops what the source's SetOption calls may have recorded, so that the list checked below
    // comes from Load alone.
    ShadowRenderer::calls.clear();
    LogRecorder log;
    ASSERT_TRUE(copy->Load());
    EXPECT_TRUE(log.Contains("Loading game 'World'"));
    EXPECT_TRUE(HasLine(log, "Detected use of a user main object model"));
    EXPECT_TRUE(log.CountPrefix("Loaded game 'World' in ") == 1);
    EXPECT_FALSE(copy->IsModified());
    EXPECT_EQ(copy->GetFileFormat(), 2);
    EXPECT_EQ(copy->GetIdentifier(), 0xA1B2C3D4u);
    EXPECT_STREQ(copy->GetHeaderText().GetText(), "hello");
    EXPECT_EQ(copy->GetHeaderByte(), 7);
    ASSERT_EQ(copy->GetUserAIModelCount(), 2u);
    // The pointers are equal because loading finds the registered models by name instead of making
    // new ones; the order of the list is kept too.
    EXPECT_EQ(copy->GetUserAIModelAt(0), brain);
    EXPECT_EQ(copy->GetUserAIModelAt(1), heart);
    ASSERT_NE(copy->GetUserMainModel(), nullptr);
    EXPECT_STREQ(copy->GetUserMainModel()->GetName().GetText(), "Body");
    ASSERT_NE(copy->GetUserCameraModel(), nullptr);
    EXPECT_STREQ(copy->GetUserCameraModel()->GetName().GetText(), "Eye");
    // The run-time scene was not saved.
    ASSERT_EQ(copy->GetReferencedSceneCount(), 2u);
    // The scenes may come back in either order, so the expected flags are chosen by name: Level1
    // has the optional flag and Level2 has 0.
    for (u32 i = 0; i < 2; ++i) {
        const std::string name = copy->GetReferencedSceneNameAt(i).GetText();
        EXPECT_EQ(copy->GetReferencedSceneFlagsAt(i), name == "Level1" ? Game::kSceneOptional : 0u) << name;
        EXPECT_TRUE(name == "Level1" || name == "Level2") << name;
    }
    ASSERT_EQ(copy->GetResourceReferenceCount(), 2u);
    EXPECT_TRUE(copy->IsResourceReferenced(1, String("Textures/Rock")));
    EXPECT_TRUE(copy->IsResourceReferenced(16, String("Intro")));
    EXPECT_TRUE(copy->IsModelReferenced(String("Tree")));
    ASSERT_NE(copy->FindEnvironmentVariable(String("score")), nullptr);
    EXPECT_EQ(copy->FindEnvironmentVariable(String("score"))->GetNumber(), 2.5f);
    ASSERT_NE(copy->FindEnvironmentVariable(String("name")), nullptr);
    EXPECT_STREQ(copy->FindEnvironmentVariable(String("name"))->GetString(), "Ada");
    EXPECT_EQ(copy->GetOption(16), 2u);
    EXPECT_EQ(copy->GetOption(17), 512u);
    EXPECT_EQ(copy->GetOption(24), 0x3F800000u);
    // Applied: the renderer saw the loaded words.
    EXPECT_EQ(ShadowRenderer::calls, (std::vector<std::string>{"count 2", "size 512"}));
    ASSERT_EQ(copy->GetNativePluginReferenceCount(), 1u);
    EXPECT_STREQ(copy->GetNativePluginReferenceAt(0).GetText(), "Social");
    ASSERT_EQ(copy->GetExtraRecordCount(), 1u);
    const Game::ExtraRecord* back = copy->GetExtraRecordAt(0);
    EXPECT_EQ(back->first, 1);
    EXPECT_EQ(back->second, 2);
    EXPECT_EQ(back->padding, 0);
    EXPECT_EQ(back->third, 0x33333333u);
    EXPECT_EQ(back->fourth, 0x44444444u);

    // Saved again, the file is the same.
    const std::string first = GameFile("World");
    ASSERT_TRUE(copy->Save());
    EXPECT_EQ(UpperHex(GameFile("World")), UpperHex(first));
}

// Writes the same content under five version numbers and checks which parts survive. A part that a
// version does not hold must leave the game's default in place, and a version newer than the known
// one still loads, with a warning.
TEST_F(GameFileTest, OlderAndNewerVersionsLoad) {
    NewAIModel("Brain");
    struct Case {
        u8 version;
        u32 identifier;       // expected
        const char* text;     // expected header text
        u32 sceneFlags;       // expected flags of "Level"
        u32 option16;         // expected
        u32 plugins;          // expected
        u32 extras;           // expected
        const char* warning;  // expected, or null
    };
    // Option 16 shows the rule: the content sets it to 2, but versions 3, 9 and 11 leave the
    // default 4, and the 2 arrives from the version 15 case on.
    const Case cases[] = {
        {3, 0, "", 0, 4, 0, 0, nullptr},
        {9, 0, "", 0, 4, 0, 0, nullptr},
        {11, 11, "", 1, 4, 0, 0, nullptr},
        {15, 15, "head", 1, 2, 1, 0, nullptr},
        {18, 18, "head", 1, 2, 1, 1, "which has been saved in a more recent format..."},
    };
    for (const Case& c : cases) {
        game_file::GameFileContent content;
        content.version = c.version;
        // Using the version as identifier makes a loaded value differ from the default 0: version
        // 9 still gives 0, version 11 gives 11.
        content.identifier = c.version;
        content.headerText = "head";
        content.aiModels = {"Brain"};
        content.scenes = {{"Level", 1}};
        content.resources = {{1, "Rock"}};
        content.models = {"Tree"};
        content.environment = {{"lives", game_file::NumberVariable(3.0f)}};
        content.options[7] = 2;  // option 16
        content.plugins = {"Social"};
        content.extras = {{1, 2, 3, 4}};
        const std::string name = "V" + std::to_string(c.version);
        WriteGame(name, content.Bytes());
        Game* game = NewGame(name.c_str());
        LogRecorder log;
        ASSERT_TRUE(game->Load()) << name;
        EXPECT_EQ(game->GetIdentifier(), c.identifier) << name;
        EXPECT_STREQ(game->GetHeaderText().GetText(), c.text) << name;
        EXPECT_EQ(game->GetUserAIModelCount(), 1u) << name;
        ASSERT_EQ(game->GetReferencedSceneCount(), 1u) << name;
        EXPECT_EQ(game->GetReferencedSceneFlagsAt(0), c.sceneFlags) << name;
        // The lists join the format one after another. With these cases, version 3 has none of the
        // next three, and version 9 and later have all of them.
        EXPECT_EQ(game->GetResourceReferenceCount(), c.version > 4 ? 1u : 0u) << name;
        EXPECT_EQ(game->GetModelReferenceCount(), c.version > 6 ? 1u : 0u) << name;
        EXPECT_EQ(game->GetEnvironmentVariableCount(), c.version > 8 ? 1u : 0u) << name;
        EXPECT_EQ(game->GetOption(16), c.option16) << name;
        EXPECT_EQ(game->GetNativePluginReferenceCount(), c.plugins) << name;
        EXPECT_EQ(game->GetExtraRecordCount(), c.extras) << name;
        if (c.warning != nullptr) {
            EXPECT_TRUE(HasLine(log, c.warning)) << name;
        }
    }
}

TEST_F(GameFileTest, ChunkTailsAreSkippedAndRepeatsStoredOnce) {
    game_file::GameFileContent content;
    // Five extra bytes that the loader does not know. It has to move on by the stored chunk size
    // and not by what it has read; otherwise the sections after a chunk, down to the extra record
    // checked at the end, would be read from the wrong place.
    content.chunkTail = std::string("\x01\x02\x03\x04\x05", 5);
    // The first entry wins: Level keeps flags 0, and the repeat with flags 1 changes nothing.
    content.scenes = {{"Level", 0}, {"Level", 1}};
    // A resource is the same only if both type and name match, so of these three entries two
    // remain: type 1 and type 2.
    content.resources = {{1, "Rock"}, {1, "Rock"}, {2, "Rock"}};
    content.models = {"Tree", "Tree"};
    content.plugins = {"Social", "Social"};
    content.extras = {{9, 8, 7, 6}};
    WriteGame("Tails", content.Bytes());
    Game* game = NewGame("Tails");
    ASSERT_TRUE(game->Load());
    EXPECT_EQ(game->GetReferencedSceneCount(), 1u);
    EXPECT_EQ(game->GetReferencedSceneFlagsAt(0), 0u);
    EXPECT_EQ(game->GetResourceReferenceCount(), 2u);
    EXPECT_EQ(game->GetModelReferenceCount(), 1u);
    EXPECT_EQ(game->GetNativePluginReferenceCount(), 1u);
    ASSERT_EQ(game->GetExtraRecordCount(), 1u);
    EXPECT_EQ(game->GetExtraRecordAt(0)->third, 7u);
    EXPECT_EQ(game->GetExtraRecordAt(0)->fourth, 6u);
}

// A bad name costs its own entry and not the load. Good entries after a bad one must still arrive,
// which is why Bush stands last in the model list.
TEST_F(GameFileTest, BadNamesAreDiscardedWithTheSectionsWarning) {
    game_file::GameFileContent content;
    content.scenes = {{"", 0}, {"../Escape", 0}, {"Level", 0}};
    content.resources = {{1, ""}, {1, "/etc/passwd"}, {1, "Rock"}};
    content.models = {"Tree", "", "a\\b", "Bush"};
    content.plugins = {"", "Social"};
    WriteGame("Names", content.Bytes());
    Game* game = NewGame("Names");
    LogRecorder log;
    ASSERT_TRUE(game->Load());
    EXPECT_EQ(log.Count("Invalid Scene reference, discarding it"), 2);
    // Resources and models share this message: the empty name and the absolute path from the first
    // list, the empty name and the backslash from the second, make 4.
    EXPECT_EQ(log.Count("Invalid file reference, discarding it"), 4);
    EXPECT_EQ(log.Count("Invalid native plugin reference, discarding it"), 1);
    EXPECT_EQ(game->GetReferencedSceneCount(), 1u);
    EXPECT_EQ(game->GetResourceReferenceCount(), 1u);
    EXPECT_EQ(game->GetModelReferenceCount(), 2u);
    EXPECT_TRUE(game->IsModelReferenced(String("Bush")));
    EXPECT_EQ(game->GetNativePluginReferenceCount(), 1u);
}

// A file with the wrong magic is refused before it changes the game, so the identifier stays 5 and
// does not become 9. The empty, absent and upward-leading names each fail with a log line of their
// own.
TEST_F(GameFileTest, BadMagicLeavesTheGameAndMissingNamesFail) {
    Game* game = NewGame("Magic");
    game->SetIdentifier(5);
    game->SetFileFormat(1);
    game_file::GameFileContent content;
    content.magic = "NcZ";
    content.identifier = 9;
    WriteGame("Magic", content.Bytes());
    LogRecorder log;
    EXPECT_FALSE(game->Load());
    EXPECT_TRUE(
        log.Contains("Trying to load game file '" + mDir.File("Games/Magic.gam") + "' with a bad magic number"));
    EXPECT_EQ(game->GetIdentifier(), 5u);
    EXPECT_EQ(game->GetFileFormat(), 1);
    game->SetName(String(""));
    EXPECT_FALSE(game->Load());
    EXPECT_TRUE(log.Contains("Trying to load a game file an empty file name"));
    game->SetName(String("Nowhere"));
    EXPECT_FALSE(game->Load());
    EXPECT_TRUE(log.Contains("Cannot open " + mDir.File("Games/Nowhere.gam")));
    game->SetName(String("../Magic"));
    EXPECT_FALSE(game->Load());
    EXPECT_TRUE(HasLine(log, "Invalid game name '../Magic'"));
}

// Tries each proper prefix of a valid file, then overwrites single length fields. Load must return
// false every time and must not read past the end.
TEST_F(GameFileTest, EveryCutAndOverlongFieldFailsAsTruncated) {
    game_file::GameFileContent content;
    content.identifier = 1;
    content.headerText = "head";
    content.scenes = {{"Level", 1}};
    content.resources = {{1, "Rock"}};
    content.models = {"Tree"};
    content.environment = {{"name", game_file::StringVariable("Ada")}};
    content.plugins = {"Social"};
    content.extras = {{1, 2, 3, 4}};
    const std::vector<u8> whole = content.Bytes();
    for (size_t size = 0; size < whole.size(); ++size) {
        WriteGame("Cut", std::vector<u8>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
        // Released at the end of the pass instead of going through NewGame, since the loop runs
        // once per byte of the file and would otherwise keep all those games until TearDown.
        Game* game = MEM_NEW(kMemoryTagObjects, Game);
        game->SetName(String("Cut"));
        LogRecorder log;
        EXPECT_FALSE(game->Load()) << size;
        // The first 8 bytes hold the magic and the version. A shorter file must fail too, but the
        // test does not fix which message it gives.
        if (size >= 8) {
            EXPECT_TRUE(HasLine(log, "which is truncated")) << size;
        }
        game->Release();
    }

    // A count, a name length and a chunk size each claiming more than the
    // file holds.
    struct Patch {
        const char* label;
        size_t at;  // offset of the u32 to overwrite
    };
    // Magic and version 8, header 13, AI models 4, user models 8.
    const size_t scenes = 33;
    // Scenes 17, resources 13, models 12.
    const size_t environment = scenes + 42;
    const Patch patches[] = {
        {"scene count", scenes},
        {"scene name length", scenes + 4},
        {"environment chunk", environment},
        {"environment count", environment + 4},
    };
    for (const Patch& patch : patches) {
        std::vector<u8> bytes = whole;
        // Four bytes of 0xFF make the largest u32, 4294967295. Adding such a length to a position
        // can wrap around in 32 bits, so a bounds check has to hold for it as well.
        bytes[patch.at] = 0xFF;
        bytes[patch.at + 1] = 0xFF;
        bytes[patch.at + 2] = 0xFF;
        bytes[patch.at + 3] = 0xFF;
        WriteGame("Long", bytes);
        Game* game = NewGame("Long");
        LogRecorder log;
        EXPECT_FALSE(game->Load()) << patch.label;
        EXPECT_TRUE(HasLine(log, "which is truncated")) << patch.label;
    }
}

TEST_F(GameFileTest, ReloadStopsTheMovieAndReadsTheFileAgain) {
    Game* game = NewGame("Again");
    game->SetIdentifier(3);
    game->AddModelReference(String("Tree"));
    ASSERT_TRUE(game->Save());
    // The game in memory now differs from its file, so the checks at the end pass only if Reload
    // really reads the file again.
    game->RemoveModelReference(String("Tree"));
    game->SetIdentifier(0);
    int stops = 0;
    // The callback is a plain function pointer, so the lambda captures nothing and reaches the
    // counter through the user pointer.
    game->SetStopMovieCallback([](Game*, void* user) { ++*static_cast<int*>(user); }, &stops);
    ASSERT_TRUE(game->Reload());
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(game->GetIdentifier(), 3u);
    EXPECT_TRUE(game->IsModelReferenced(String("Tree")));
}

}  // namespace
