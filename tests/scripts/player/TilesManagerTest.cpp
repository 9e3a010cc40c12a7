// TilesManagerAI: tile banks read into tile, frame and animation objects
// below the manager, their repairs and refusals, and onEmpty.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "player/TilesAI.h"
#include "player/TilesAnimationAI.h"
#include "player/TilesEntryAI.h"
#include "player/TilesManagerAI.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"
#include "support/TileBankText.h"

namespace {

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;
using ScriptAPI::Slot;

constexpr const char* kTilesManagerAI = "TilesManagerAI";

// The manager on object o100 of the host scene, user 1 in that scene; the
// three aliases make objects o201, o202... carrying their data model.
class TilesManager : public ::testing::Test {
protected:
    // The aliases must exist before a bank is loaded, because loading makes its objects through
    // them. Tracing is switched on and cleared last, so a test starts with an empty trace.
    void SetUp() override {
        manager = flow.AddSceneObject(100);
        Scene* scene = flow.Host().GetGame()->FindReferencedScene(Game::GetSceneKey(String("HostScene1")));
        ASSERT_NE(scene, nullptr);
        player = flow.AddUser(1);
        player->SetScene(scene);
        Alias("RT_Fwk_Tiles", "TilesAI");
        Alias("RT_Fwk_TilesEntry", "TilesEntryAI");
        Alias("RT_Fwk_TilesAnimation", "TilesAnimationAI");
        flow.Attach(kTilesManagerAI, manager);
        flow.Tick();
        flow.TraceSlots({Slot::scene_destroyRuntimeObject, Slot::application_keepResourceLoaded});
        flow.ClearTrace();
    }
    // Runs before the members are destroyed, so the user lets go of the scene while the flow host
    // still exists.
    void TearDown() override { player->SetScene(nullptr); }

    // Registers a factory that gives each new object the next id, attaches the data model and
    // remembers the object for Named. The three aliases share one counter, so ids follow the order
    // of creation across tiles, frames and animations: the first object is o201, the second o202.
    // The model name is captured by value because the factory runs after Alias has returned.
    void Alias(const std::string& alias, const std::string& model) {
        flow.DefineAlias(alias, [this, model] {
            Object* o = flow.AddSceneObject(nextId++);
            flow.Attach(model, o);
            objects[o->GetID()] = o;
            return o;
        });
    }
    // An empty text adds no resource and only sends onLoad. Tests use this for a bank that does
    // not exist and for reading an already added bank again.
    void Load(const std::string& name, const std::string& text) {
        if (!text.empty()) {
            flow.AddXMLResource(name, text);
        }
        flow.SendTo(manager, kTilesManagerAI, "onLoad", {Arg::Text(name), Arg::Number(1)});
        flow.Flush();
    }
    // The object a description ("o203") names, or null.
    Object* Named(const std::string& described) {
        // A nil or any other description that does not start with "o" gives null. Only objects
        // made through the aliases are known here, so the manager's own "o100" gives null too.
        if (described.size() < 2 || described[0] != 'o') {
            return nullptr;
        }
        const auto it = objects.find(static_cast<u32>(std::strtoul(described.c_str() + 1, nullptr, 10)));
        return it != objects.end() ? it->second : nullptr;
    }
    // The manager's table holds the tile object under its name; the description of that entry is
    // turned back into a pointer, and other models' tables can then be read from it.
    Object* TileOf(const std::string& name) { return Named(flow.AtOf(manager, kTilesManagerAI, "htTiles", name)); }
    Object* AnimationOf(Object* tile, const std::string& name) {
        return Named(flow.AtOf(tile, "TilesAI", "htAnimationData", name));
    }
    float Number(Object* o, const std::string& model, const std::string& variable) {
        // Number variables are described as "n:" and the value, such as "n:128". Another type is
        // reported as a failure, and a description with nothing after its prefix gives NAN, which
        // equals no expected value, so the caller's comparison fails as well.
        const std::string v = flow.VarOf(o, model, variable);
        EXPECT_EQ(v.rfind("n:", 0), 0u) << variable << " is " << v;
        return v.size() > 2 ? std::strtof(v.c_str() + 2, nullptr) : NAN;
    }
    // Counts lines holding the text, not occurrences within a line. The fixture does not clear the
    // log, so a count covers the whole test so far, over several loads.
    int Logged(const std::string& text) {
        int count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    // Reading empties the whole trace, not just the lines with this prefix. A second call shows
    // only what happened since, so take other prefixes before it if they matter.
    Texts Calls(const std::string& prefix) {
        Texts calls = flow.TraceTexts(prefix);
        flow.ClearTrace();
        return calls;
    }
    // Width and height are powers of two, so texture coordinates divided by them are exact floats.
    static TileBankText OneAtlas() {
        TileBankText bank;
        bank.Atlas({{"Name", "A"}, {"FileName", "AtlasA"}, {"Width", "256"}, {"Height", "128"}});
        return bank;
    }

    FlowModelHost flow;
    Object* manager = nullptr;
    GamePlayer* player = nullptr;
    // Filled by the alias factories and keyed by id. It keeps objects that were later replaced or
    // destroyed by the manager, so presence here does not mean that a tile is still in use.
    std::map<u32, Object*> objects;
    // Starts anew for each test, as gtest builds a fresh fixture, which is why tests can name ids
    // such as o202 outright.
    u32 nextId = 201;
};

TEST(TilesManagerTables, DescriptorsOfTheFourModels) {
    ExpectModelTables<TilesManagerAI>({0, 2, 8});
    ExpectModelTables<TilesAI>({0, 0, 6});
    ExpectModelTables<TilesEntryAI>({0, 0, 8});
    ExpectModelTables<TilesAnimationAI>({0, 0, 3});
}

// Neighbouring entries with the same name form one animation, described by its first index and its
// count. In T the run A, A, A, B, B gives A first 0 and count 3, and B first 3 and count 2.
// Indexes start again at 0 in the next tile.
TEST_F(TilesManager, RunsOfEntriesMakeAnimations) {
    TileBankText bank = OneAtlas();
    bank.Tile({{"Name", "T"}, {"AtlasIdentifier", "A"}, {"FrameRate", "12"}, {"DefaultAnimation", "A"}});
    bank.Frame(0, 0, 8, 8, "A").Frame(8, 0, 8, 8, "A").Frame(16, 0, 8, 8, "A");
    bank.Frame(24, 0, 8, 8, "B").Frame(32, 0, 8, 8, "B");
    // The default of U is its second animation, so the check that nothing is logged about defaults
    // also covers a default that is not the first run.
    bank.Tile({{"Name", "U"}, {"AtlasIdentifier", "A"}, {"FrameRate", "5"}, {"DefaultAnimation", "C"}});
    bank.Frame(0, 0, 8, 8, "D").Frame(0, 0, 8, 8, "C");
    Load("Bank", bank.Text());

    Object* t = TileOf("T");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(flow.KeysOf(t, "TilesAI", "htAnimationData"), (Texts{"A", "B"}));
    EXPECT_EQ(flow.ItemsOf(t, "TilesAI", "tTilesEntries").size(), 5u);
    EXPECT_EQ(flow.VarOf(t, "TilesAI", "sAtlasFile"), "s:AtlasA");
    EXPECT_EQ(flow.VarOf(t, "TilesAI", "sDefaultAnimation"), "s:A");
    struct Row {
        const char* tile;
        const char* animation;
        float first;
        float count;
        float rate;
    };
    // No animation is declared on its own here, so each takes the frame rate of its tile: 12 in T
    // and 5 in U.
    for (const Row& row :
         {Row{"T", "A", 0, 3, 12}, Row{"T", "B", 3, 2, 12}, Row{"U", "D", 0, 1, 5}, Row{"U", "C", 1, 1, 5}}) {
        Object* a = AnimationOf(TileOf(row.tile), row.animation);
        ASSERT_NE(a, nullptr) << row.tile << "/" << row.animation;
        EXPECT_EQ(Number(a, "TilesAnimationAI", "nFirstFrameIndex"), row.first) << row.animation;
        EXPECT_EQ(Number(a, "TilesAnimationAI", "nFrameCount"), row.count) << row.animation;
        EXPECT_FLOAT_EQ(Number(a, "TilesAnimationAI", "nFramerate"), row.rate) << row.animation;
    }
    EXPECT_EQ(Logged("Atlas of tile T is : AtlasA"), 1);
    EXPECT_EQ(Logged("Atlas of tile U is : AtlasA"), 1);
    EXPECT_EQ(Logged("Default animation"), 0);
}

TEST_F(TilesManager, UnnamedEntriesAndTilesWithoutRate) {
    // Frames without a name are gathered under "DefaultAnimation". R names that animation as its
    // default and keeps its rate of 8.
    TileBankText bank = OneAtlas();
    bank.Tile({{"Name", "R"}, {"AtlasIdentifier", "A"}, {"FrameRate", "8"}, {"DefaultAnimation", "DefaultAnimation"}});
    bank.Frame(0, 0, 8, 8).Frame(8, 0, 8, 8);
    // Without a FrameRate the DefaultAnimation attribute is not used: the default becomes
    // "DefaultAnimation" and the rate 0.001. If "Ignored" were taken, no animation would match it
    // and a replacement would be logged, which the last check rules out.
    bank.Tile({{"Name", "N"}, {"AtlasIdentifier", "A"}, {"DefaultAnimation", "Ignored"}});
    bank.Frame(0, 0, 8, 8);
    Load("Bank", bank.Text());

    Object* r = AnimationOf(TileOf("R"), "DefaultAnimation");
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(Number(r, "TilesAnimationAI", "nFramerate"), 8.0f);
    EXPECT_EQ(Number(r, "TilesAnimationAI", "nFrameCount"), 2.0f);
    Object* n = TileOf("N");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(flow.VarOf(n, "TilesAI", "sDefaultAnimation"), "s:DefaultAnimation");
    Object* d = AnimationOf(n, "DefaultAnimation");
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(Number(d, "TilesAnimationAI", "nFramerate"), 0.001f);
    EXPECT_EQ(Logged("Default animation"), 0);
}

TEST_F(TilesManager, UnusedAnimationsGoAndAMissingDefaultIsReplaced) {
    TileBankText bank = OneAtlas();
    bank.Tile({{"Name", "T"}, {"AtlasIdentifier", "A"}, {"FrameRate", "12"}, {"DefaultAnimation", "Idle"}});
    // The tile takes o201 and the declared animations follow in order: X is o202, Y o203 and Walk
    // o204. Only Walk has frames, so the other two must go.
    bank.Animation({{"AnimationName", "X"}, {"FrameRate", "3"}});
    bank.Animation({{"AnimationName", "Y"}, {"FrameRate", "3"}});
    bank.Animation({{"AnimationName", "Walk"}, {"FrameRate", "24"}});
    bank.Frame(0, 0, 8, 8, "Walk").Frame(8, 0, 8, 8, "Walk");
    Load("Bank", bank.Text());

    Object* t = TileOf("T");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(flow.KeysOf(t, "TilesAI", "htAnimationData"), (Texts{"Walk"}));
    // The animation's own rate of 24 wins over the tile's 12.
    EXPECT_FLOAT_EQ(Number(AnimationOf(t, "Walk"), "TilesAnimationAI", "nFramerate"), 24.0f);
    for (const char* name : {"X", "Y"}) {
        EXPECT_EQ(Logged(std::string("There is an animationData for animation \"") + name +
                         "\" that does not match any key, removing it"),
                  1)
            << name;
    }
    // The two removed animation objects (o202, o203) are destroyed.
    const Texts destroyed = Calls("call scene.destroyRuntimeObject");
    ASSERT_EQ(destroyed.size(), 2u);
    EXPECT_NE(destroyed[0].find("o202"), std::string::npos) << destroyed[0];
    EXPECT_NE(destroyed[1].find("o203"), std::string::npos) << destroyed[1];
    // X and Y were declared before Walk, yet Walk becomes the default, so a removed animation must
    // not be picked as the replacement.
    EXPECT_EQ(flow.VarOf(t, "TilesAI", "sDefaultAnimation"), "s:Walk");
    EXPECT_EQ(Logged("The Default animation \"Idle\" of the tile \"T\" could not be found. Replacing it with "
                     "\"Walk\"."),
              1);
}

TEST_F(TilesManager, TextureCoordinatesOfFramesAndFlips) {
    struct Row {
        const char* flip;  // "" for no FlipX attribute
        float offsetX;
        float scaleX;
    };
    // Unflipped, the offset is 32 / 256 = 0.125 and the scale 64 / 256 = 0.25. A flip starts at
    // the right edge and runs back: offset (32 + 64) / 256 = 0.375 and scale -0.25. Only "1"
    // flips; "0", text that is no number and a missing attribute do not.
    const Row rows[] = {{"", 0.125f, 0.25f}, {"1", 0.375f, -0.25f}, {"0", 0.125f, 0.25f}, {"abc", 0.125f, 0.25f}};
    TileBankText bank = OneAtlas();
    bank.Tile({{"Name", "T"}, {"AtlasIdentifier", "A"}});
    for (const Row& row : rows) {
        TileBankText::Attributes a = {{"UVX", "32"},     {"UVY", "16"},     {"UVSizeX", "64"},
                                      {"UVSizeY", "32"}, {"OffsetX", "-3"}, {"OffsetY", "4"}};
        // The attribute is left out altogether for the first row, so absence is tested and not an
        // empty value.
        if (row.flip[0] != '\0') {
            a.emplace_back("FlipX", row.flip);
        }
        bank.Entry(a);
    }
    Load("Bank", bank.Text());

    Object* t = TileOf("T");
    ASSERT_NE(t, nullptr);
    const Texts entries = flow.ItemsOf(t, "TilesAI", "tTilesEntries");
    ASSERT_EQ(entries.size(), 4u);
    // Entries keep the order of the bank, so entry i belongs to row i.
    for (size_t i = 0; i < entries.size(); ++i) {
        Object* e = Named(entries[i]);
        ASSERT_NE(e, nullptr) << entries[i];
        EXPECT_FLOAT_EQ(Number(e, "TilesEntryAI", "uvOffsetX"), rows[i].offsetX) << rows[i].flip;
        EXPECT_FLOAT_EQ(Number(e, "TilesEntryAI", "uvScaleX"), rows[i].scaleX) << rows[i].flip;
        // Vertically the origin is at the bottom, while the bank counts from the top: 1 - (16 +
        // 32) / 128 = 0.625, with scale 32 / 128 = 0.25. FlipX must leave both alone.
        EXPECT_FLOAT_EQ(Number(e, "TilesEntryAI", "uvOffsetY"), 0.625f);
        EXPECT_FLOAT_EQ(Number(e, "TilesEntryAI", "uvScaleY"), 0.25f);
        // Size and offset stay in pixels, and a flip does not change their sign.
        EXPECT_EQ(Number(e, "TilesEntryAI", "sizeX"), 64.0f);
        EXPECT_EQ(Number(e, "TilesEntryAI", "sizeY"), 32.0f);
        EXPECT_EQ(Number(e, "TilesEntryAI", "offsetX"), -3.0f);
        EXPECT_EQ(Number(e, "TilesEntryAI", "offsetY"), 4.0f);
    }
}

TEST_F(TilesManager, LoadErrorsAndTilesWithoutName) {
    // No resource of this name was added, so the load must end in one logged error.
    Load("Missing", "");
    EXPECT_EQ(Logged("TileBank xml load error Missing"), 1);

    TileBankText bank = OneAtlas();
    // The frame that follows belongs to the nameless tile and must be dropped with it. The atlas
    // was read before them and stays, with its resource kept loaded.
    bank.Tile({{"AtlasIdentifier", "A"}});
    bank.Frame(0, 0, 8, 8);
    Load("Nameless", bank.Text());
    EXPECT_TRUE(flow.Made("RT_Fwk_Tiles").empty());
    EXPECT_TRUE(flow.Made("RT_Fwk_TilesEntry").empty());
    EXPECT_EQ(flow.KeysOf(manager, kTilesManagerAI, "htAtlases"), (Texts{"A"}));
    // The trace covers both loads, so this also shows that the missing bank kept no resource.
    EXPECT_EQ(Calls("call application.keepResourceLoaded"),
              (Texts{"call application.keepResourceLoaded(s:AtlasA, n:1, b:1)"}));
}

TEST_F(TilesManager, BanksAccumulateAndLaterDeclarationsWin) {
    // The first bank gives A the size 256 by 128 and the file AtlasA; the second declares A and T
    // again with other values.
    TileBankText first = OneAtlas();
    first.Tile({{"Name", "T"}, {"AtlasIdentifier", "A"}}).Frame(0, 0, 8, 8);
    Load("First", first.Text());
    Object* early = TileOf("T");

    TileBankText second;
    second.Atlas({{"Name", "B"}, {"FileName", "AtlasB"}, {"Width", "64"}, {"Height", "64"}});
    second.Atlas({{"Name", "A"}, {"FileName", "AtlasA2"}, {"Width", "128"}, {"Height", "128"}});
    second.Tile({{"Name", "T"}, {"AtlasIdentifier", "A"}}).Frame(0, 0, 8, 8);
    second.Tile({{"Name", "V"}, {"AtlasIdentifier", "B"}}).Frame(0, 0, 8, 8);
    Load("Second", second.Text());

    EXPECT_EQ(flow.KeysOf(manager, kTilesManagerAI, "htAtlases"), (Texts{"A", "B"}));
    // The name, file and size of an atlas sit in tables under the same key, so a new declaration
    // has to replace all of them together; a stale size would give wrong texture coordinates.
    EXPECT_EQ(flow.AtOf(manager, kTilesManagerAI, "htAtlases", "A"), "s:AtlasA2");
    EXPECT_EQ(flow.AtOf(manager, kTilesManagerAI, "htAtlasesSizeX", "A"), "n:128");
    EXPECT_EQ(flow.KeysOf(manager, kTilesManagerAI, "htTiles"), (Texts{"T", "V"}));
    // The later T is a new object under the old name, not the early one filled again.
    EXPECT_NE(TileOf("T"), early);
    EXPECT_EQ(flow.VarOf(TileOf("T"), "TilesAI", "sAtlasFile"), "s:AtlasA2");

    // The same bank again for the same user is read once.
    Load("Second", "");
    // Three tiles were made in all: T from the first bank, then T and V from the second. Reading
    // the second bank again would make it five.
    EXPECT_EQ(flow.Made("RT_Fwk_Tiles").size(), 3u);
    EXPECT_EQ(Logged("TileBank already loaded for this user: Second"), 1);
}

TEST_F(TilesManager, EmptyReleasesAtlasesAndDestroysTheTreeFromLastToFirst) {
    // Host objects are not runtime ones: a destroyed object leaves its parent
    // here as it does in a game.
    flow.TraceSlots({Slot::object_setParent});
    // The second argument is the object to destroy. Giving it a nil parent takes it out of the
    // tree, so the manager no longer finds it among its children.
    flow.OverrideSlot(Slot::scene_destroyRuntimeObject,
                      [this](i32 count, const OVXX::AIVariable* a, OVXX::AIVariable*) {
                          if (count > 1) {
                              const OVXX::AIVariable detach[3] = {a[1], OVXX::AIVariable::MakeNil(),
                                                                  OVXX::AIVariable::MakeBoolean(false)};
                              flow.CallOriginal(Slot::object_setParent, 3, detach, nullptr);
                          }
                          return 0;
                      });
    TileBankText bank = OneAtlas();
    bank.Tile({{"Name", "T"}, {"AtlasIdentifier", "A"}}).Frame(0, 0, 8, 8);  // o201 tile, o202 anim, o203 entry
    Load("Bank", bank.Text());
    flow.ClearTrace();
    flow.SendTo(manager, kTilesManagerAI, "onEmpty");
    flow.Flush();

    const Texts destroyed = Calls("call scene.destroyRuntimeObject");
    Texts ids;
    // A traced call ends with its last argument and a bracket, as in ", o203)". Cutting after the
    // last ", " leaves "o203)", which is why the expected ids carry the bracket.
    for (const std::string& line : destroyed) {
        ids.push_back(line.substr(line.rfind(", ") + 2));
    }
    // The reverse of the order of creation, so the tile goes after the frame and the animation
    // made for it.
    EXPECT_EQ(ids, (Texts{"o203)", "o202)", "o201)"}));
    EXPECT_EQ(flow.KeysOf(manager, kTilesManagerAI, "htTiles"), Texts{});
    EXPECT_EQ(flow.KeysOf(manager, kTilesManagerAI, "htAtlases"), Texts{});
    EXPECT_EQ(Logged("Atlas of tile T"), 1);

    // Nothing below: nothing destroyed; the bank can be read again.
    flow.SendTo(manager, kTilesManagerAI, "onEmpty");
    flow.Flush();
    EXPECT_TRUE(Calls("call scene.destroyRuntimeObject").empty());
    // Emptying must also forget which banks were read. Otherwise this load would be turned away as
    // already loaded and the count of tiles made would stay at 1, not 2.
    Load("Bank", "");
    EXPECT_EQ(flow.Made("RT_Fwk_Tiles").size(), 2u);
}

TEST_F(TilesManager, HostileBanksAreRefused) {
    TileBankText bank;
    // Three atlases must be refused: a file name that climbs out of its folder, a width of 0, by
    // which coordinates would be divided, and a height of 1e39, which is beyond the range of a
    // float. Only the fourth is kept.
    bank.Atlas({{"Name", "Bad"}, {"FileName", "../etc/passwd"}, {"Width", "16"}, {"Height", "16"}});
    bank.Atlas({{"Name", "Flat"}, {"FileName", "Flat"}, {"Width", "0"}, {"Height", "16"}});
    bank.Atlas({{"Name", "Inf"}, {"FileName", "Inf"}, {"Width", "16"}, {"Height", "1e39"}});
    bank.Atlas({{"Name", "Ok"}, {"FileName", "Ok"}, {"Width", "16"}, {"Height", "16"}});
    // Its atlas was refused above, so the tile is skipped with one log line and its frame goes
    // with it.
    bank.Tile({{"Name", "Lost"}, {"AtlasIdentifier", "Flat"}}).Frame(0, 0, 8, 8);
    bank.Tile({{"Name", "Fine"}, {"AtlasIdentifier", "Ok"}});
    // A coordinate that is not a number does not cost the tile its frame: the entry stays, but the
    // stored offset must be finite.
    bank.Entry({{"UVX", "nan"}, {"UVSizeX", "8"}, {"UVSizeY", "8"}});
    Load("Bank", bank.Text());

    EXPECT_EQ(flow.KeysOf(manager, kTilesManagerAI, "htAtlases"), (Texts{"Ok"}));
    EXPECT_EQ(flow.KeysOf(manager, kTilesManagerAI, "htTiles"), (Texts{"Fine"}));
    EXPECT_EQ(Logged("[TILES] Tile skipped: no atlas named Flat for tile Lost"), 1);
    const Texts entries = flow.ItemsOf(TileOf("Fine"), "TilesAI", "tTilesEntries");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(std::isfinite(Number(Named(entries[0]), "TilesEntryAI", "uvOffsetX")));
}

TEST_F(TilesManager, AtlasCapRefusesTheRestOnce) {
    TileBankText bank;
    // Four more than the limit of 256. The refusal is logged once for the bank, not once for each
    // atlas.
    for (int i = 0; i < 260; ++i) {
        const std::string n = "A" + std::to_string(i);
        bank.Atlas({{"Name", n}, {"FileName", n}, {"Width", "8"}, {"Height", "8"}});
    }
    Load("Bank", bank.Text());
    EXPECT_EQ(flow.KeysOf(manager, kTilesManagerAI, "htAtlases").size(), 256u);
    EXPECT_EQ(Logged("Too many atlases"), 1);
}

TEST_F(TilesManager, TileCapRefusesTheRestOnce) {
    TileBankText bank = OneAtlas();
    // Six more than the limit of 1024. The tiles have no frames and still count and stay in the
    // table.
    for (int i = 0; i < 1030; ++i) {
        bank.Tile({{"Name", "T" + std::to_string(i)}, {"AtlasIdentifier", "A"}});
    }
    Load("Bank", bank.Text());
    EXPECT_EQ(flow.KeysOf(manager, kTilesManagerAI, "htTiles").size(), 1024u);
    EXPECT_EQ(Logged("Too many tiles"), 1);
}

TEST_F(TilesManager, FrameCapRefusesTheRestOnce) {
    TileBankText bank = OneAtlas();
    bank.Tile({{"Name", "T"}, {"AtlasIdentifier", "A"}});
    // Four more than the limit of 4096. All frames are in one tile, so the test does not tell a
    // limit per tile from one per bank.
    for (int i = 0; i < 4100; ++i) {
        bank.Frame(0, 0, 8, 8);
    }
    Load("Bank", bank.Text());
    EXPECT_EQ(flow.ItemsOf(TileOf("T"), "TilesAI", "tTilesEntries").size(), 4096u);
    EXPECT_EQ(Logged("Too many frames"), 1);
    // The animation's count must stop at the limit too; a count of 4100 would point past the end
    // of the entry table.
    EXPECT_EQ(Number(AnimationOf(TileOf("T"), "DefaultAnimation"), "TilesAnimationAI", "nFrameCount"), 4096.0f);
}

TEST_F(TilesManager, HandlerSweep) {
    // The handlers come from the model's own table, so one added later is swept without a change
    // here.
    flow.SweepHandlers(kTilesManagerAI, TilesManagerAI::GetHandlers(), manager);
}

}  // namespace
