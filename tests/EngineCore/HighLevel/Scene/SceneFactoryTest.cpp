/*
 * Tests how scenes are created, shared by name, listed and destroyed by a SceneFactory, and how a
 * Game finds an object in such a scene. GetScene hands out counted references, so each test pairs
 * its calls with Release and then watches the factory's list through GetSceneCount, GetSceneAt and
 * Dump. Log output is caught by a LogRecorder, which sees what is logged while it lives. The last
 * test also needs a running Kernel, which must be initialised before the Game is made and shut
 * down after it is released.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneFactory.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "support/KernelDoubles.h"
#include "support/LogRecorder.h"
#include "support/RefusingAllocator.h"

namespace {

using Lines = std::vector<std::string>;

// Computes the expected scene id with zlib itself, starting from 0, so the ids are checked against
// an independent CRC-32 of the name's bytes.
u32 ZlibCrc(const std::string& text) {
    return static_cast<u32>(crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

Lines Texts(const LogRecorder& log) {
    Lines texts;
    for (const LogRecorder::Line& line : log.Lines()) {
        texts.push_back(line.text);
    }
    return texts;
}

const char* const kBar = "============================================================";

TEST(SceneFactory, SharesOneSceneByName) {
    SceneFactory factory;
    Scene* a = factory.GetScene(String("a"));
    Scene* again = factory.GetScene(String("a"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(again, a);
    // The second GetScene returned the same scene and added a reference, so two Release calls are
    // needed before it goes away.
    EXPECT_EQ(a->GetRefCount(), 2);
    EXPECT_EQ(a->GetFlags() & Scene::kFlagNamed, 0x4u);
    EXPECT_EQ(a->GetID(), ZlibCrc("a"));
    EXPECT_FALSE(a->IsLoaded()) << "loading is the caller's";

    Scene* upper = factory.GetScene(String("A"));
    EXPECT_NE(upper, a);
    EXPECT_EQ(upper->GetID(), ZlibCrc("A"));
    EXPECT_EQ(factory.GetSceneCount(), 2u);

    // Renaming to a listed name, its own included, is refused.
    EXPECT_FALSE(factory.SetSceneName(upper, String("a")));
    EXPECT_FALSE(factory.SetSceneName(upper, String("A")));
    EXPECT_TRUE(factory.SetSceneName(upper, String("levels/b")));
    EXPECT_EQ(upper->GetID(), ZlibCrc("levels/b"));
    EXPECT_STREQ(upper->GetName().GetText(), "levels/b");

    // The first Release leaves one reference and the scene stays listed. The second destroys it,
    // and the count drops from 2 to 1 because "A", now "levels/b", is still held.
    a->Release();
    a->Release();
    EXPECT_EQ(factory.GetSceneCount(), 1u);
    Scene* fresh = factory.GetScene(String("a"));
    EXPECT_EQ(fresh->GetRefCount(), 1) << "a new scene after the last release";
    EXPECT_EQ(factory.GetSceneCount(), 2u);
    fresh->Release();
    upper->Release();
    EXPECT_EQ(factory.GetSceneCount(), 0u);
}

TEST(SceneFactory, DumpsListedScenes) {
    SceneFactory factory;
    LogRecorder log;
    factory.Dump();
    EXPECT_EQ(Texts(log), (Lines{kBar, "Dumping Scene Factory :", kBar, "Scenes (0) :", kBar}));

    Scene* unnamed = factory.GetScene(String(""));
    ASSERT_NE(unnamed, nullptr) << "the empty name is the unnamed scene";
    Scene* named = factory.GetScene(String("world"));
    // The extra reference makes the two dump lines differ in their number: 1 for the unnamed
    // scene, 2 for "world".
    named->AddRef();
    log.Clear();
    factory.Dump();
    EXPECT_EQ(Texts(log), (Lines{kBar, "Dumping Scene Factory :", kBar, "Scenes (2) :", "    -> 'Unknown' (1)",
                                 "    -> 'world' (2)", kBar}));
    // The empty name is looked up like any other, so this adds a second reference and unnamed has
    // to be released twice.
    EXPECT_EQ(factory.GetScene(String("")), unnamed);
    unnamed->Release();
    unnamed->Release();
    named->Release();
    named->Release();
}

// Reset callback that expects userData to point at a Lines. The " +" suffix records that a factory
// pointer was passed, so "gone +" checks the name and the pointer in one string.
void NoteName(const String& name, void* userData, SceneFactory* factory) {
    static_cast<Lines*>(userData)->push_back(std::string(name.GetText()) + (factory != nullptr ? " +" : ""));
}

TEST(SceneFactory, DestructionLogsLeavesTheListAndCallsBack) {
    SceneFactory factory;
    Lines resets;
    factory.SetSceneResetCallback(&NoteName, &resets);
    Scene* keep = factory.GetScene(String("keep"));
    Scene* scene = factory.GetScene(String("gone"));
    LogRecorder log;
    scene->Release();
    EXPECT_TRUE(log.Contains("Closed Scene 'gone'"));
    EXPECT_EQ(resets, (Lines{"gone +"}));
    ASSERT_EQ(factory.GetSceneCount(), 1u);
    EXPECT_EQ(factory.GetSceneAt(0), keep);

    // An unnamed scene closes silently.
    Scene* unnamed = factory.GetScene(String(""));
    log.Clear();
    unnamed->Release();
    EXPECT_EQ(log.CountPrefix("Closed Scene"), 0);
    // This last release runs the callback too and appends to resets, so it has to happen while
    // resets is still alive.
    keep->Release();
}

TEST(SceneFactory, RefusesNamesThatAreNotSafePaths) {
    SceneFactory factory;
    // The explicit length 3 keeps the zero byte and the "b" behind it; without a length the string
    // would end after "a".
    const std::string withNul("a\0b", 3);
    const std::string refused[] = {"/abs", "../up", "a/../b", "a\\b", withNul, "C:/x"};
    for (const std::string& name : refused) {
        LogRecorder log;
        String text;
        // SetBytes passes the length along with the data. Going through c_str() would turn the
        // third kind of name into plain "a", which is accepted.
        text.SetBytes(static_cast<u32>(name.size()), name.data());
        EXPECT_EQ(factory.GetScene(text), nullptr) << name;
        EXPECT_EQ(log.Lines().size(), 1u) << name;
    }
    EXPECT_EQ(factory.GetSceneCount(), 0u);
    Scene* nested = factory.GetScene(String("levels/one"));
    EXPECT_NE(nested, nullptr);
    nested->Release();
}

TEST(SceneFactory, NeverHandsOutAnUnlistedScene) {
    SceneFactory factory;
    // A full first block of the list: the next scene needs it to grow.
    std::vector<Scene*> scenes;
    for (int i = 0; i < 4; ++i) {
        scenes.push_back(factory.GetScene(String(("s" + std::to_string(i)).c_str())));
    }
    // Every allocation point of a new scene fails once in turn.
    bool made = false;
    // Each pass lets the allocator serve one request more, which moves the failure one step
    // further into CreateScene. A failed pass must leave the four scenes as they were; the first
    // success ends the loop, and 64 only bounds it.
    for (u32 allowed = 0; allowed < 64 && !made; ++allowed) {
        LogRecorder log;
        Scene* extra = nullptr;
        {
            // The inner block ends the refusal before the checks, so they and the release run with
            // normal allocation.
            RefusingAllocator refuse(allowed);
            extra = factory.CreateScene(String("extra"));
        }
        if (extra == nullptr) {
            EXPECT_EQ(factory.GetSceneCount(), 4u) << allowed;
            continue;
        }
        made = true;
        EXPECT_EQ(factory.GetSceneCount(), 5u);
        EXPECT_EQ(factory.GetSceneAt(4), extra);
        extra->Release();
    }
    EXPECT_TRUE(made);
    for (Scene* s : scenes) {
        s->Release();
    }
}

TEST(SceneFactory, TheGameFindsObjectsOfARealSceneByItsNameHash) {
    // Declared before the object that installs it, so the maker outlives its installation.
    kernel_doubles::Maker maker;
    kernel_doubles::ScopedServiceMaker installed(&maker);
    ASSERT_TRUE(Kernel::GetInstance()->Init(1));
    {
        Game* game = MEM_NEW(kMemoryTagObjects, Game);
        game->ReferenceScene(String("arena"), 0);
        Scene* arena = game->FindReferencedScene(ZlibCrc("arena"));
        ASSERT_NE(arena, nullptr);
        Object* ship = Kernel::GetInstance()->GetObjectFactory()->CreateObject(0, 0);
        ASSERT_TRUE(arena->AddObject(ship));
        // No file is loaded here, so the loaded state is set by hand.
        arena->SetLoaded(true);
        EXPECT_EQ(game->FindObject(ship->GetID(), arena->GetID()), ship);
        EXPECT_EQ(game->FindObject(ship->GetID() + 1, arena->GetID()), nullptr);
        arena->RemoveObject(ship, false);
        ship->Release();
        game->Release();
    }
    Kernel::GetInstance()->Shutdown();
}

}  // namespace
