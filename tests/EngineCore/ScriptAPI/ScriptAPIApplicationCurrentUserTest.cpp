/*
 * Tests the script functions that act on the application's current user: scenes and preloading,
 * cameras and viewport, AI variables, and the saved environment. Each test builds its own host,
 * calls functions by slot inside a script scope, and compares the results with the game and player
 * objects. Storage and screen access are replaced by small fakes that record or supply data
 * through callbacks. Case tables often depend on their order, since one step starts from the state
 * the previous one left. The final test repeats many of the calls with no current user present.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Game/Screenshot.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Files/FileUtils.h"
#include "EngineCore/ScriptAPI/ScriptAPIMainView.h"
#include "support/AIProbeModel.h"
#include "support/ScriptCallValues.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

// Returns null both for a value that resolves to no handle and for a handle without an object, so
// tests can compare nil results with a null pointer.
void* HandleObject(Host& host, const Value& value) {
    const HandleEntry* entry = host.GetManager()->ResolveHandle(value);
    return entry != nullptr ? entry->object : nullptr;
}

// The script functions find their user by the game's current id, so the player has to be added
// under exactly that id.
GamePlayer* AddCurrentUser(Host& host) {
    return host.AddUser(host.GetGame()->GetCurrentUserId());
}

// The game's reference flags of the scene, or -1 when it is not referenced.
i64 ReferenceFlags(const Game* game, const Scene* scene) {
    for (u32 i = 0; i < game->GetReferencedSceneCount(); ++i) {
        if (game->GetReferencedSceneAt(i) == scene) {
            return game->GetReferencedSceneFlagsAt(i);
        }
    }
    // The return type is wider than 32 bits and signed, so -1 stays distinct from any 32-bit flag
    // value, including one with all bits set.
    return -1;
}

}  // namespace

// ---- scene, cameras and viewport

TEST(ScriptAPIApplicationCurrentUser, SceneSwitchFollowsTheReferencedScenes) {
    Host host;
    Game* game = host.GetGame();
    GamePlayer* user = AddCurrentUser(host);
    // Placing an object gives the game its scene HostScene1, which the next lines look up by key.
    host.AddObject(20, 1);
    Scene* first = game->FindReferencedScene(Game::GetSceneKey(String("HostScene1")));
    ASSERT_NE(first, nullptr);
    Scene* level = host.AddScene("Pkg/Level", false);
    Host::Scope scope(host);

    struct Step {
        const char* name;
        bool ok;
        const Scene* scene;
        std::vector<std::string> log;
    };
    // The steps run in order on one user. Repeating HostScene1 succeeds without a log line because
    // the user is already there. "Nowhere" fails and leaves the user in no scene, which is why
    // repeating it then succeeds.
    const Step steps[] = {
        // The host's scene is loaded already, and the loader says so.
        {"HostScene1", true, first, {"Changing current user scene to : 'HostScene1'", "Scene already loaded..."}},
        {"HostScene1", true, first, {}},
        {"Nowhere", false, nullptr, {"Changing current user scene to : 'Nowhere'"}},
        // No scene found while in none: already there.
        {"Nowhere", true, nullptr, {}},
        {"Pkg/Level", true, level, {"Changing current user scene to : 'Pkg/Level'"}},
        {"HostScene1", true, first, {"Changing current user scene to : 'HostScene1'", "Scene already loaded..."}},
        {"Pkg/Level", true, level, {"Changing current user scene to : 'Pkg/Level'"}},
    };
    for (const Step& step : steps) {
        const Host::CallResult r = host.Call(Slot::application_setCurrentUserScene, {host.S(step.name)});
        EXPECT_EQ(Boolean(r), step.ok) << step.name;
        EXPECT_EQ(r.log, step.log) << step.name;
        EXPECT_EQ(user->GetScene(), step.scene) << step.name;
        // The scene is read back in three ways, from the player, as a script handle and by name,
        // so that they cannot drift apart.
        EXPECT_EQ(HandleObject(host, host.Call(Slot::application_getCurrentUserScene, {}).results[0]), step.scene);
        EXPECT_EQ(Text(host.Call(Slot::application_getCurrentUserSceneName, {})),
                  step.scene != nullptr ? step.name : "");
    }
    // Referenced once, with flags 3.
    EXPECT_EQ(game->GetReferencedSceneCount(), 2u);
    // The level was entered twice, but the count of two covers it and HostScene1, so the second
    // visit added no further reference.
    EXPECT_EQ(ReferenceFlags(game, level), 3);

    // A name with a parent step, a leading slash or a backslash is refused before the switch. The
    // user stays in the level, unlike with the unknown name above, which takes the user out of the
    // scene.
    for (const char* unsafe : {"../HostScene1", "/abs/Level", "a\\b"}) {
        EXPECT_FALSE(Boolean(host.Call(Slot::application_setCurrentUserScene, {host.S(unsafe)}))) << unsafe;
        EXPECT_EQ(user->GetScene(), level) << unsafe;
    }
    EXPECT_EQ(game->GetReferencedSceneCount(), 2u);
}

TEST(ScriptAPIApplicationCurrentUser, TaggedObjectsComeFromTheUsersScene) {
    Host host;
    AddCurrentUser(host);
    Object* hero = host.AddObject(20, 1);
    Scene* scene = host.GetGame()->FindReferencedScene(Game::GetSceneKey(String("HostScene1")));
    ASSERT_TRUE(scene->SetObjectTag(String("hero"), 20));
    {
        // The scope sits in an inner block so that it ends before the tag is removed from the
        // scene.
        Host::Scope scope(host);
        const auto tagged = [&](const Value& tag) {
            const Host::CallResult r = host.Call(Slot::application_getCurrentUserSceneTaggedObject, {tag});
            EXPECT_EQ(r.count, 1);
            return HandleObject(host, r.results[0]);
        };
        // In no scene yet.
        EXPECT_EQ(tagged(host.S("hero")), nullptr);
        // The same tag that gave nil a moment ago now resolves, because the lookup goes through
        // the user's scene and not through the scenes the game knows.
        host.Call(Slot::application_setCurrentUserScene, {host.S("HostScene1")});
        EXPECT_EQ(tagged(host.S("hero")), hero);
        // Tags are case-sensitive, so "Hero" does not find "hero".
        EXPECT_EQ(tagged(host.S("Hero")), nullptr);
        EXPECT_EQ(tagged(Host::Nil()), nullptr);
    }
    scene->RemoveTag(String("hero"));
}

TEST(ScriptAPIApplicationCurrentUser, TheTerrainFolderAppliesWithExactlyTwoArguments) {
    Host host;
    AddCurrentUser(host);
    host.AddObject(20, 1);
    Scene* hills = host.AddScene("Hills", true);
    ASSERT_TRUE(hills->CreateTerrain());
    host.AddScene("Plain", true);
    Host::Scope scope(host);
    struct Case {
        std::vector<const char*> arguments;
        const char* path;
    };
    // The expected path builds up from case to case. "Tex" gains a slash, three arguments leave it
    // alone, and "More/" keeps its single slash. "../up" is ignored although the scene switch
    // itself succeeds, and Plain has no terrain, so Hills still has "More/".
    const Case cases[] = {
        {{"Hills"}, ""},
        {{"Hills", "Tex"}, "Tex/"},
        {{"Hills", "Other", "x"}, "Tex/"},
        {{"Hills", "More/"}, "More/"},
        {{"Hills", "../up"}, "More/"},
        {{"Plain", "Tex"}, "More/"},
    };
    for (const Case& c : cases) {
        // Going back first makes each case a real switch. Otherwise the second "Hills" would count
        // as already there.
        host.Call(Slot::application_setCurrentUserScene, {host.S("HostScene1")});
        std::vector<Value> arguments;
        for (const char* text : c.arguments) {
            arguments.push_back(host.S(text));
        }
        EXPECT_TRUE(Boolean(host.Call(Slot::application_setCurrentUserScene, arguments))) << c.arguments[0];
        EXPECT_STREQ(hills->GetTerrain()->GetTexturePath().GetText(), c.path) << c.arguments.size();
    }
}

TEST(ScriptAPIApplicationCurrentUser, PreloadingReadsTheNamesAndClampsTheSpeed) {
    Host host;
    GamePlayer* user = AddCurrentUser(host);
    host.AddObject(20, 1);
    Scene* a = host.AddScene("Pkg/A", false);
    Scene* b = host.AddScene("Pkg/B", false);
    Host::Scope scope(host);
    host.Call(Slot::application_setCurrentUserScene, {host.S("HostScene1")});

    // The current scene needs no preloading.
    EXPECT_TRUE(Boolean(host.Call(Slot::application_startCurrentUserScenePreloading, {host.S("HostScene1")})));
    EXPECT_EQ(Number(host.Call(Slot::application_getCurrentUserScenePreloadingStatus, {})), -1.0f);
    EXPECT_EQ(user->GetPreloadingScene(), nullptr);
    EXPECT_FALSE(Boolean(host.Call(Slot::application_startCurrentUserScenePreloading, {host.S("Nowhere")})));

    struct Case {
        std::vector<Value> speed;
        u32 steps;
    };
    // The speed is cut to a whole number and held within 1..255: 12.7 gives 12, 300 gives 255, and
    // both 0.5 and -4 give 1. Without the argument it is 1 as well.
    const Case cases[] = {
        {{}, 1}, {{Host::N(0.5f)}, 1}, {{Host::N(300)}, 255}, {{Host::N(12.7f)}, 12}, {{Host::N(-4)}, 1}};
    u32 started = 0;
    for (const Case& c : cases) {
        // The two scenes alternate, so each request names a scene other than the one already being
        // preloaded.
        Scene* target = started % 2 == 0 ? a : b;
        // Nil fills the place of the names table, because the speed is the third argument.
        std::vector<Value> arguments = {host.S(target == a ? "Pkg/A" : "Pkg/B"), Host::Nil()};
        arguments.insert(arguments.end(), c.speed.begin(), c.speed.end());
        const Host::CallResult r = host.Call(Slot::application_startCurrentUserScenePreloading, arguments);
        EXPECT_TRUE(Boolean(r));
        ASSERT_FALSE(r.log.empty());
        EXPECT_EQ(r.log.back(), std::string("Preloading current user scene : '") + target->GetName().GetText() + "'");
        ASSERT_FALSE(host.GetPreloadStarts(target).empty());
        EXPECT_EQ(host.GetPreloadStarts(target).back().steps, c.steps) << started;
        EXPECT_EQ(user->GetPreloadingScene(), target);
        ++started;
    }

    // Two equal strings, a number and a boolean give one name.
    const Value names = host.AnyOfKind(AIModelManager::kHandleTable);
    // The repeated "Ship" is kept once, and the number and the boolean are skipped instead of
    // being turned into text.
    for (const Value& item : {host.S("Ship"), host.S("Ship"), Host::N(3), Host::B(true)}) {
        host.Call(Slot::table_add, {names, item});
    }
    // The other scene is chosen again, so that this request begins a new preload with the names.
    Scene* target = user->GetPreloadingScene() == a ? b : a;
    EXPECT_TRUE(Boolean(host.Call(Slot::application_startCurrentUserScenePreloading,
                                  {host.S(target == a ? "Pkg/A" : "Pkg/B"), names})));
    EXPECT_EQ(host.GetPreloadStarts(target).back().names, std::vector<std::string>{"Ship"});
}

TEST(ScriptAPIApplicationCurrentUser, CamerasFallBackToTheDefaultOne) {
    Host host;
    GamePlayer* user = AddCurrentUser(host);
    Object* own = host.AddObject(10);
    Object* chosen = host.AddObject(11);
    Object* plain = host.AddObject(12);
    // Objects 10 and 11 get camera attributes while 12 stays without, which makes it a valid
    // object that is still no camera.
    own->CreateAttributes(Object::kAttributeCamera, false);
    chosen->CreateAttributes(Object::kAttributeCamera, false);
    Host::Scope scope(host);
    const auto active = [&] {
        return HandleObject(host, host.Call(Slot::application_getCurrentUserActiveCamera, {}).results[0]);
    };
    EXPECT_EQ(host.Call(Slot::application_getCurrentUserDefaultCamera, {}).results[0].type, Value::kTypeNil);
    EXPECT_EQ(active(), nullptr);
    // With no active camera chosen, the default one is returned as the active one, so setting it
    // changes both answers.
    user->SetCameraObject(own);
    EXPECT_EQ(HandleObject(host, host.Call(Slot::application_getCurrentUserDefaultCamera, {}).results[0]), own);
    EXPECT_EQ(active(), own);
    host.Call(Slot::application_setCurrentUserActiveCamera, {host.H(AIModelManager::kHandleObject, chosen)});
    EXPECT_EQ(active(), chosen);
    // Not a camera, not an object: ignored.
    host.Call(Slot::application_setCurrentUserActiveCamera, {host.H(AIModelManager::kHandleObject, plain)});
    host.Call(Slot::application_setCurrentUserActiveCamera, {host.S("x")});
    EXPECT_EQ(active(), chosen);
    // The player holds one reference to the active camera. The reset must give back exactly that
    // one, and the default camera takes over again.
    const i32 held = chosen->GetReferenceCount();
    host.Call(Slot::application_resetCurrentUserActiveCamera, {});
    EXPECT_EQ(chosen->GetReferenceCount(), held - 1);
    EXPECT_EQ(active(), own);
}

TEST(ScriptAPIApplicationCurrentUser, ViewportSizesFollowTheTargetFractionsAndRotation) {
    struct Case {
        u16 width, height;
        float fw, fh, pixelAspect;
        i16 rotation;
        float ratio, across, down;
    };
    // Width and height are scaled by their fractions, and a quarter turn swaps the two. For 1024 x
    // 600 with width fraction 0.5 and pixel aspect 2, the width is 512 and the ratio 512 / 600 *
    // 2, about 1.71. A half turn swaps nothing.
    const Case cases[] = {
        {1024, 600, 1, 1, 1, 0, 1024.0f / 600.0f, 1024, 600},
        {1024, 600, 1, 1, 1, 90, 600.0f / 1024.0f, 600, 1024},
        {1024, 600, 1, 1, 1, -90, 600.0f / 1024.0f, 600, 1024},
        {1024, 600, 1, 1, 1, 180, 1024.0f / 600.0f, 1024, 600},
        {1024, 600, 0.5f, 1, 2, 0, 512.0f / 600.0f * 2.0f, 512, 600},
        // No height fraction: the ratio stays 1 but takes the pixel aspect.
        {1024, 600, 1, 0, 2, 0, 2, 1024, 0},
        // A zero size: 1, without the pixel aspect.
        {0, 600, 1, 1, 2, 0, 1, 0, 600},
        {1024, 0, 1, 1, 2, 90, 1, 0, 1024},
        // Turned, a zero width fraction gives 0 rather than a division by 0.
        {1024, 600, 0, 1, 1, 90, 0, 600, 0},
    };
    for (const Case& c : cases) {
        // The view is filled in by hand, so the arithmetic is checked without a host or a graphics
        // device.
        ScriptAPIMainView view;
        view.width = c.width;
        view.height = c.height;
        view.widthFraction = c.fw;
        view.heightFraction = c.fh;
        view.pixelAspect = c.pixelAspect;
        view.rotation = c.rotation;
        EXPECT_FLOAT_EQ(view.GetAspectRatio(), c.ratio) << c.width << "x" << c.height << " at " << c.rotation;
        EXPECT_FLOAT_EQ(view.GetWidth(), c.across) << c.rotation;
        EXPECT_FLOAT_EQ(view.GetHeight(), c.down) << c.rotation;
    }

    // Without a graphics device the view has no size.
    Host host;
    Host::Scope scope(host);
    // Having no user and having no device give different ratios: 0 without a user, then 1 once the
    // user exists but the view has no size.
    EXPECT_EQ(Number(host.Call(Slot::application_getCurrentUserViewportAspectRatio, {})), 0.0f);
    AddCurrentUser(host);
    EXPECT_EQ(Number(host.Call(Slot::application_getCurrentUserViewportAspectRatio, {})), 1.0f);
    EXPECT_EQ(Number(host.Call(Slot::application_getCurrentUserViewportWidth, {})), 0.0f);
    EXPECT_EQ(Number(host.Call(Slot::application_getCurrentUserViewportHeight, {})), 0.0f);
    // Nowhere to store it.
    EXPECT_FALSE(Boolean(
        host.Call(Slot::application_saveCurrentUserViewportToFile, {host.S("shot.tga"), Host::N(64), Host::N(32)})));
}

namespace {

// An 8 x 4 window of grey pixels.
class SmallScreen : public ScreenshotSource {
public:
    bool HasDevice() const override { return true; }
    void GetWindowSize(u32* width, u32* height) const override {
        *width = 8;
        *height = 4;
    }
    i32 GetDriverId() const override { return 3; }
    i32 GetScreenRotation() const override { return 0; }
    // The buffer must hold four bytes for each pixel, so the full 8 x 4 window takes 128 bytes.
    bool ReadPixels(u32, u32 width, u32 height, u8* pixels) override {
        std::fill(pixels, pixels + width * height * 4, u8{0x80});
        return true;
    }
};

// Holds what the last write callback received. The default values stand for no write at all.
struct StoredFile {
    std::string name;
    u32 width = 0;
    u32 height = 0;
};

// Takes the place of the game's file storage. The data pointer is the one registered with the
// callback, so it must point to a StoredFile that outlives the calls.
i32 StoreFile(GamePlayer*, const String& name, Buffer* buffer, void* data) {
    auto* stored = static_cast<StoredFile*>(data);
    stored->name = name.GetText();
    const u8* tga = buffer->GetData();
    // A TGA header keeps the width in bytes 12 and 13 and the height in 14 and 15, low byte first.
    // A width of 4 is stored as 4, 0 and read as 4 + 0 * 256. Buffers under 16 bytes give 0, so
    // the header is not read past its end.
    stored->width = buffer->GetSize() >= 16 ? static_cast<u32>(tga[12] | tga[13] << 8) : 0;
    stored->height = buffer->GetSize() >= 16 ? static_cast<u32>(tga[14] | tga[15] << 8) : 0;
    return 1;
}

}  // namespace

TEST(ScriptAPIApplicationCurrentUser, TheViewportIsSavedAtTheRequestedSize) {
    Host host;
    AddCurrentUser(host);
    SmallScreen screen;
    // The source is installed by address and is a local variable, so it has to be taken out again
    // before this test returns.
    ScreenshotSource::Install(&screen);
    StoredFile stored;
    host.GetGame()->SetPlayerFileWriteCallback(&StoreFile, &stored);
    Host::Scope scope(host);
    struct Case {
        const char* name;
        float width, height;
        bool ok;
        u32 storedWidth, storedHeight;
    };
    // 65540 is 65536 + 4, so its low 16 bits ask for a width of 4. Zero for both sizes means the
    // window's own 8 x 4. The refused path must not reach the callback.
    const Case cases[] = {
        {"shot.tga", 4, 2, true, 4, 2},
        // Sizes keep their low 16 bits.
        {"wide.tga", 65540, 2, true, 4, 2},
        {"full.tga", 0, 0, true, 8, 4},
        {"../shot.tga", 4, 2, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a refused save shows empty values rather than those of the
        // previous file.
        stored = StoredFile{};
        EXPECT_EQ(Boolean(host.Call(Slot::application_saveCurrentUserViewportToFile,
                                    {host.S(c.name), Host::N(c.width), Host::N(c.height)})),
                  c.ok)
            << c.name;
        EXPECT_EQ(stored.name, c.ok ? c.name : "") << c.name;
        EXPECT_EQ(stored.width, c.storedWidth) << c.name;
        EXPECT_EQ(stored.height, c.storedHeight) << c.name;
    }
    ScreenshotSource::Install(nullptr);
}

// ---- AI and environment

TEST(ScriptAPIApplicationCurrentUser, AIVariablesTakeOnlyValuesThatSuitTheirType) {
    // The probe model keeps state outside the host, so it is reset before the model is attached.
    ai_probe::Reset();
    Host host;
    GamePlayer* user = AddCurrentUser(host);
    Object* target = host.AddObject(12);
    ASSERT_NE(host.Attach(user, ai_probe::kName), nullptr);
    Host::Scope scope(host);
    // hObj starts with a real object, so the later nil case has something to clear.
    host.Call(Slot::application_setCurrentUserAIVariable,
              {host.S("Probe"), host.S("hObj"), host.H(AIModelManager::kHandleObject, target)});
    struct Case {
        const char* variable;
        Value value;
        bool ok;
        const char* reads;  // as the probe describes it
    };
    // A string suits a number variable only if all of it is numeric: "3.5" is stored, while "3.5x"
    // is refused and leaves 3.5 in place. A number becomes text for sName, but is refused for
    // bFlag. Nil is accepted for the object variable.
    const Case cases[] = {
        {"nCount", host.S("3.5"), true, "n:3.5"}, {"nCount", host.S("3.5x"), false, "n:3.5"},
        {"bFlag", Host::N(1), false, "b:0"},      {"sName", Host::N(12), true, "s:12"},
        {"hObj", Host::Nil(), true, "nil"},       {"Missing", Host::N(1), false, "nil"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Boolean(host.Call(Slot::application_setCurrentUserAIVariable,
                                    {host.S("Probe"), host.S(c.variable), c.value})),
                  c.ok)
            << c.variable << " " << c.reads;
        const Host::CallResult r =
            host.Call(Slot::application_getCurrentUserAIVariable, {host.S("Probe"), host.S(c.variable)});
        ASSERT_EQ(r.count, 1);
        EXPECT_EQ(ai_probe::Describe(r.results[0]), c.reads) << c.variable;
    }
    // A model the user does not have gives nil, even though the variable name exists in the
    // attached one.
    EXPECT_EQ(
        host.Call(Slot::application_getCurrentUserAIVariable, {host.S("Other"), host.S("nCount")}).results[0].type,
        Value::kTypeNil);
    EXPECT_EQ(Text(host.Call(Slot::application_getCurrentUserAIState, {host.S("Missing")})), "");
}

namespace {

std::vector<std::string> Names(Host& host) {
    std::vector<std::string> names;
    // The names are read by index through the script functions, so the result also shows the order
    // in which scripts see the variables.
    const u32 count = static_cast<u32>(Number(host.Call(Slot::application_getCurrentUserEnvironmentVariableCount, {})));
    for (u32 i = 0; i < count; ++i) {
        names.push_back(Text(
            host.Call(Slot::application_getCurrentUserEnvironmentVariableNameAt, {Host::N(static_cast<float>(i))})));
    }
    return names;
}

// Plays the storage behind the environment callbacks: answer is what they return, pending tells
// whether a native dialog is left open, and calls lists the names they were given.
struct FakeStorage {
    i32 answer = 1;
    bool pending = false;
    std::vector<std::string> calls;
};

i32 Operation(GamePlayer*, const String& name, void* data) {
    auto* storage = static_cast<FakeStorage*>(data);
    storage->calls.push_back(name.GetText());
    // The dialog state is set during the callback, so that the player sees it when the callback
    // returns and can tell a finished operation from one still waiting.
    NativeDialog::SetStateForTests(storage->pending, 0);
    return storage->answer;
}

i32 VariableOperation(GamePlayer*, const String& name, const String& pattern, void* data) {
    // Name and pattern are joined with a colon, so one string shows both the environment and the
    // variables asked for.
    static_cast<FakeStorage*>(data)->calls.push_back(std::string(name.GetText()) + ":" + pattern.GetText());
    return static_cast<FakeStorage*>(data)->answer;
}

}  // namespace

TEST(ScriptAPIApplicationCurrentUser, EnvironmentVariablesAreOrderedTypedAndRemovedByPattern) {
    Host host;
    GamePlayer* user = AddCurrentUser(host);
    Host::Scope scope(host);
    // A variable that does not exist has status 1. The same query gives 0 further down, once "b"
    // has been set.
    EXPECT_EQ(Number(host.Call(Slot::application_getCurrentUserEnvironmentVariableStatus, {host.S("b")})), 1.0f);
    for (const char* name : {"b", "aa", "a"}) {
        host.Call(Slot::application_setCurrentUserEnvironmentVariable, {host.S(name), Host::N(1)});
    }
    // Shorter names come first, and names of equal length go in character order, so "b" precedes
    // "aa". Code that walks the variables by index must not expect plain alphabetical order.
    EXPECT_EQ(Names(host), (std::vector<std::string>{"a", "b", "aa"}));
    EXPECT_EQ(Number(host.Call(Slot::application_getCurrentUserEnvironmentVariableStatus, {host.S("b")})), 0.0f);

    // Setting an existing variable replaces its type too: the number 1 becomes the text "12".
    host.Call(Slot::application_setCurrentUserEnvironmentVariable, {host.S("a"), host.S("12")});
    EXPECT_EQ(Text(host.Call(Slot::application_getCurrentUserEnvironmentVariable, {host.S("a")})), "12");

    // A table cannot be stored, yet the variable is still created. It appears in the list and
    // reads as nil.
    const Host::CallResult table = host.Call(Slot::application_setCurrentUserEnvironmentVariable,
                                             {host.S("t"), host.AnyOfKind(AIModelManager::kHandleTable)});
    EXPECT_EQ(table.log,
              std::vector<std::string>{"application.setCurrentUserEnvironmentVariable : invalid variable type."});
    EXPECT_EQ(Names(host), (std::vector<std::string>{"a", "b", "t", "aa"}));
    EXPECT_EQ(host.Call(Slot::application_getCurrentUserEnvironmentVariable, {host.S("t")}).results[0].type,
              Value::kTypeNil);

    struct Case {
        const char* pattern;
        std::vector<std::string> left;
    };
    // A trailing star matches any ending, with case respected: "score*" removes score and scoreMax
    // but not Score. Even "*" leaves the variable with the empty name.
    const Case cases[] = {
        {"nothing", {"", "Score", "score", "scoreMax"}},
        {"score*", {"", "Score"}},
        {"*", {""}},
    };
    for (const Case& c : cases) {
        // Each case starts again from the same four variables, since the previous pattern may have
        // removed some.
        host.Call(Slot::application_clearCurrentUserEnvironment, {});
        for (const char* name : {"score", "Score", "scoreMax", ""}) {
            host.Call(Slot::application_setCurrentUserEnvironmentVariable, {host.S(name), Host::B(true)});
        }
        host.Call(Slot::application_unsetCurrentUserEnvironmentVariable, {host.S(c.pattern)});
        EXPECT_EQ(Names(host), c.left) << c.pattern;
    }

    // Clearing keeps the name, title and description.
    host.Call(Slot::application_setCurrentUserEnvironmentName, {host.S("Slot1")});
    host.Call(Slot::application_setCurrentUserEnvironmentTitle, {host.S("Run")});
    host.Call(Slot::application_setCurrentUserEnvironmentDescription, {host.S("Level 3")});
    // The clear has to come after the three texts are set, otherwise it could not show that they
    // survive.
    host.Call(Slot::application_clearCurrentUserEnvironment, {});
    EXPECT_EQ(Names(host), std::vector<std::string>{});
    EXPECT_STREQ(user->GetEnvironmentName().GetText(), "Slot1");
    EXPECT_STREQ(user->GetEnvironmentTitle().GetText(), "Run");
    EXPECT_STREQ(user->GetEnvironmentDescription().GetText(), "Level 3");
    // A value that is no text sets the empty name.
    host.Call(Slot::application_setCurrentUserEnvironmentTitle, {Host::B(true)});
    EXPECT_STREQ(user->GetEnvironmentTitle().GetText(), "");
}

TEST(ScriptAPIApplicationCurrentUser, SaveAndLoadRecordTheStorageAnswer) {
    Host host;
    GamePlayer* user = AddCurrentUser(host);
    Game* game = host.GetGame();
    Host::Scope scope(host);
    // The dialog state is shared and not part of the host, so it is put into a known state here
    // and again at the end.
    NativeDialog::SetStateForTests(false, 0);
    // Without callbacks both operations fail, and the failed load leaves the environment name at
    // "Default".
    EXPECT_FALSE(Boolean(host.Call(Slot::application_saveCurrentUserEnvironment, {})));
    EXPECT_FALSE(Boolean(host.Call(Slot::application_loadCurrentUserEnvironment, {host.S("Slot2")})));
    EXPECT_STREQ(user->GetEnvironmentName().GetText(), "Default");

    FakeStorage storage;
    game->SetEnvironmentSaveCallback(&Operation, &storage);
    game->SetEnvironmentLoadCallback(&Operation, &storage);
    game->SetEnvironmentVariableSaveCallback(&VariableOperation, &storage);
    game->SetEnvironmentVariableLoadCallback(&VariableOperation, &storage);
    struct Case {
        i32 answer;
        bool pending;
        bool ok;
        i32 saveStatus;
        i32 loadStatus;
        i32 result;
        const char* nameAfterLoad;
    };
    // The result is 1 for success, -1 for failure and 0 while a dialog is pending. A pending
    // operation still counts as accepted: the call returns true, the load takes the new name, and
    // the status is 3 for a save and 2 for a load.
    const Case cases[] = {
        {1, false, true, 0, 0, 1, "Slot2"},
        // A failed load keeps the name, so the next save cannot overwrite
        // the slot it named.
        {0, false, false, 0, 0, -1, "Default"},
        {1, true, true, 3, 2, 0, "Slot2"},
    };
    for (const Case& c : cases) {
        // The name is restored for each case because a successful load changes it to "Slot2", and
        // the save is expected under "Default".
        user->SetEnvironmentName(String("Default"));
        // The object is assigned in place rather than replaced, because the callbacks were
        // registered with its address.
        storage = FakeStorage{c.answer, c.pending, {}};
        NativeDialog::SetStateForTests(false, 0);
        EXPECT_EQ(Boolean(host.Call(Slot::application_saveCurrentUserEnvironment, {})), c.ok);
        EXPECT_EQ(user->GetEnvironmentStatus(), c.saveStatus);
        EXPECT_EQ(user->GetEnvironmentSaveResult(), c.result);
        // In the pending case the save leaves the dialog state set, so it is cleared before the
        // load starts.
        NativeDialog::SetStateForTests(false, 0);
        EXPECT_EQ(Boolean(host.Call(Slot::application_loadCurrentUserEnvironment, {host.S("Slot2")})), c.ok);
        EXPECT_EQ(user->GetEnvironmentStatus(), c.loadStatus);
        EXPECT_EQ(user->GetEnvironmentLoadResult(), c.result);
        EXPECT_EQ(Text(host.Call(Slot::application_getCurrentUserEnvironmentName, {})), c.nameAfterLoad);
        // The save passes the user's current environment name and the load passes its argument,
        // even when that load then fails.
        EXPECT_EQ(storage.calls, (std::vector<std::string>{"Default", "Slot2"}));
    }
    NativeDialog::SetStateForTests(false, 0);

    // Refused names never reach the storage.
    storage = FakeStorage{};
    for (const char* name : {"../x", "/abs", "a\\b"}) {
        EXPECT_FALSE(Boolean(host.Call(Slot::application_loadCurrentUserEnvironment, {host.S(name)}))) << name;
    }
    EXPECT_TRUE(storage.calls.empty());

    // Single variables are saved and loaded under the current environment name, which is "Slot2"
    // because the last case above ended with an accepted load.
    host.Call(Slot::application_saveCurrentUserEnvironmentVariable, {host.S("score*")});
    host.Call(Slot::application_loadCurrentUserEnvironmentVariable, {host.S("score*")});
    EXPECT_EQ(storage.calls, (std::vector<std::string>{"Slot2:score*", "Slot2:score*"}));
    NativeDialog::SetStateForTests(false, 0);
}

TEST(ScriptAPIApplicationCurrentUser, WithoutACurrentUserEveryFunctionIsNeutral) {
    Host host;
    host.AddObject(20, 1);
    // A second user exists under a different id. A function that fell back to just any player
    // would find this one and give a result other than the neutral one.
    host.AddUser(host.GetGame()->GetCurrentUserId() + 1);
    Host::Scope scope(host);
    struct Case {
        Slot slot;
        std::vector<Value> arguments;
        const char* result;  // as the probe describes it; "-" for none
    };
    const Case cases[] = {
        {Slot::application_getCurrentUserScene, {}, "nil"},
        {Slot::application_getCurrentUserSceneName, {}, "s:"},
        {Slot::application_setCurrentUserScene, {host.S("HostScene1")}, "b:0"},
        {Slot::application_getCurrentUserSceneTaggedObject, {host.S("t")}, "nil"},
        {Slot::application_startCurrentUserScenePreloading, {host.S("HostScene1")}, "b:0"},
        {Slot::application_getCurrentUserScenePreloadingStatus, {}, "n:-1"},
        {Slot::application_getCurrentUserDefaultCamera, {}, "nil"},
        {Slot::application_getCurrentUserActiveCamera, {}, "nil"},
        {Slot::application_getCurrentUserViewportWidth, {}, "n:0"},
        {Slot::application_getCurrentUserAIVariable, {host.S("Probe"), host.S("nCount")}, "nil"},
        {Slot::application_setCurrentUserAIVariable, {host.S("Probe"), host.S("nCount"), Host::N(1)}, "b:0"},
        {Slot::application_getCurrentUserAIState, {host.S("Probe")}, "s:"},
        {Slot::application_getCurrentUserEnvironmentVariableCount, {}, "n:0"},
        {Slot::application_getCurrentUserEnvironmentVariableNameAt, {Host::N(0)}, "s:"},
        {Slot::application_setCurrentUserEnvironmentVariable, {host.S("a"), Host::N(1)}, "-"},
        {Slot::application_getCurrentUserEnvironmentVariable, {host.S("a")}, "nil"},
        {Slot::application_getCurrentUserEnvironmentVariableStatus, {host.S("a")}, "n:1"},
        {Slot::application_saveCurrentUserEnvironment, {}, "b:0"},
        {Slot::application_loadCurrentUserEnvironment, {host.S("Slot2")}, "b:0"},
        {Slot::application_getCurrentUserEnvironmentName, {}, "s:"},
    };
    for (const Case& c : cases) {
        const Host::CallResult r = host.Call(c.slot, c.arguments);
        // The text is compared through std::string, because == on two char pointers would compare
        // addresses.
        if (std::string(c.result) == "-") {
            EXPECT_EQ(r.count, 0) << static_cast<u32>(c.slot);
        } else {
            // The assertion ends the test when the count is wrong, so results[0] is not read from
            // an empty answer.
            ASSERT_EQ(r.count, 1) << static_cast<u32>(c.slot);
            EXPECT_EQ(ai_probe::Describe(r.results[0]), c.result) << static_cast<u32>(c.slot);
        }
        // A missing user is an ordinary state and not a script error, so none of these calls may
        // log anything.
        EXPECT_TRUE(r.log.empty()) << static_cast<u32>(c.slot);
    }
    // The table above set variable "a" with no current user. The other player must not have
    // received it.
    EXPECT_EQ(host.GetGame()->GetPlayer(host.GetGame()->GetCurrentUserId() + 1)->GetEnvironmentVariableCount(), 0u);
}
