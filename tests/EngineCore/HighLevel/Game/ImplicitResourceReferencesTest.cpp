/*
 * Checks the index of resources that a game's models refer to, and the list of names it can save
 * and load. The fixture tests write models to a temporary root folder, reference them by name on a
 * game and let Rebuild collect the type and name of each resource they use. The name tests need
 * neither game nor folder: they work on files in memory and compare exact bytes, including damaged
 * lists that must be refused.
 */
#include "EngineCore/HighLevel/Game/ImplicitResourceReferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/MemoryFile.h"
#include "support/TempDir.h"

namespace {

// A bare resource of any type, only named.
class TypedResource : public Resource {
public:
    // The type is free, so one model can refer to equal names under different types. Loading and
    // saving answer false because no file stands behind the resource.
    explicit TypedResource(i32 type) : Resource(type) {}
    void Release() override { DropReference(); }
    bool Load() override { return false; }
    bool Reload() override { return false; }
    bool Save() override { return false; }
};

struct Dependency {
    i32 type;
    const char* name;
};

class ImplicitReferences : public ::testing::Test {
protected:
    void SetUp() override {
        Kernel::GetInstance()->SetRootFolder((dir.Path().string() + "/").c_str());
        std::filesystem::create_directories(dir.Path() / "Models");
        game = MEM_NEW(kMemoryTagObjects, Game);
    }
    void TearDown() override {
        game->Release();
        // Releasing the last reference takes a model out of the factory, so index 0 holds a
        // different one each time. A model with several references needs several passes.
        while (models.GetModelCount() > 0) {
            models.GetModelAt(0)->Release();
        }
        Kernel::GetInstance()->SetRootFolder("");
    }

    // Saves "Models/<name>.mdo" through the model writer, its default
    // object referencing the dependencies.
    void WriteModel(const char* name, const std::vector<Dependency>& dependencies) {
        // A name may contain a folder: "props/tree" needs "Models/props" before the model can be
        // saved.
        std::filesystem::create_directories((dir.Path() / "Models" / name).parent_path());
        ObjectModel* model = models.CreateModel(0);
        model->SetName(String(name));
        for (const Dependency& d : dependencies) {
            Resource* resource = MEM_NEW(kMemoryTagResources, TypedResource, d.type);
            resource->SetName(String(d.name));
            // The object has to keep a reference of its own, as the creating one is given back on
            // the next line.
            model->GetDefaultObject()->AddReferencedResource(resource);
            resource->Release();
        }
        // Fails only this helper, so a test would carry on without the model file.
        ASSERT_TRUE(model->Save());
        // The reference from CreateModel is given back once the file is written; tests know the
        // model only by its name from here on.
        model->Release();
    }

    TempDir dir;
    ObjectFactory objects;
    ObjectModelFactory models;
    Game* game = nullptr;
};

// The two models list five resources: Hero as 8, Skin as 3 twice, Bark as 3 and Skin as 8. The
// repeated one counts once, which leaves 4.
TEST_F(ImplicitReferences, RebuildIndexesTheReferencedModelsOnce) {
    WriteModel("hero", {{8, "Hero"}, {3, "Skin"}});
    WriteModel("props/tree", {{3, "Skin"}, {3, "Bark"}, {8, "Skin"}});
    ASSERT_TRUE(game->AddModelReference(String("hero")));
    // The game accepts a reference without checking that the model exists. Neither this one nor
    // "../hero" adds to the count, and neither stops the rebuild.
    ASSERT_TRUE(game->AddModelReference(String("missing")));
    ASSERT_TRUE(game->AddModelReference(String("props/tree")));
    ASSERT_TRUE(game->AddModelReference(String("../hero")));

    ImplicitResourceReferences index;
    index.SetOwner(game);
    LogRecorder log;
    index.Rebuild();
    EXPECT_TRUE(log.Contains("Rebuilt implicit resources references (4)"));
    EXPECT_EQ(index.GetCount(), 4u) << "Skin as type 3 once, as type 8 again";
    EXPECT_TRUE(index.Contains(8, String("Hero")));
    // Type and name are looked up together: Hero is known as type 8 only.
    EXPECT_FALSE(index.Contains(3, String("Hero")));
    EXPECT_TRUE(index.Contains(3, String("Skin")));
    EXPECT_TRUE(index.Contains(8, String("Skin")));
    EXPECT_TRUE(index.Contains(3, String("Bark")));
    EXPECT_FALSE(index.Contains(3, String("hero")));

    // A rebuild starts over: dropped models leave the index.
    game->RemoveModelReference(String("props/tree"));
    index.Rebuild();
    // The two left are those of "hero". Skin as type 3 is among them, although the dropped model
    // listed it too.
    EXPECT_EQ(index.GetCount(), 2u);
    EXPECT_FALSE(index.Contains(3, String("Bark")));
}

TEST_F(ImplicitReferences, RebuildWithoutOwnerOrModels) {
    ImplicitResourceReferences index;
    LogRecorder log;
    // Without an owner the rebuild ends silently, while an owner without models still logs its
    // count of 0.
    index.Rebuild();
    EXPECT_EQ(index.GetCount(), 0u);
    EXPECT_TRUE(log.Lines().empty());

    index.SetOwner(game);
    index.Rebuild();
    EXPECT_TRUE(log.Contains("Rebuilt implicit resources references (0)"));
    EXPECT_EQ(index.GetCount(), 0u);
}

TEST_F(ImplicitReferences, KeyTexts) {
    // The type is written as eight lowercase hex digits after "0x", then "##" and the name
    // unchanged. Type 0 has no "0x", just as printf treats zero under "%#.8x".
    const struct {
        u32 type;
        const char* name;
        const char* key;
    } cases[] = {
        {8, "Hero", "0x00000008##Hero"},
        {0, "x", "00000000##x"},
        {0x1234ABCD, "a/b", "0x1234abcd##a/b"},
    };
    for (const auto& c : cases) {
        String key;
        ImplicitResourceReferences::BuildKey(c.type, String(c.name), key);
        EXPECT_STREQ(key.GetText(), c.key);
    }
}

TEST_F(ImplicitReferences, TheGameDestroysTheIndexItHolds) {
    EXPECT_EQ(game->GetImplicitResourceReferences(), nullptr) << "nothing creates one";
    auto* index = MEM_NEW(kMemoryTagObjects, ImplicitResourceReferences);
    index->AddName(String("kept"));
    // The game takes ownership here, so the test must not destroy the index itself.
    game->SetImplicitResourceReferences(index);
    EXPECT_EQ(game->GetImplicitResourceReferences(), index);
    game->DestroyImplicitResourceReferences();
    EXPECT_EQ(game->GetImplicitResourceReferences(), nullptr);
    game->SetImplicitResourceReferences(MEM_NEW(kMemoryTagObjects, ImplicitResourceReferences));
    // The fixture's Release destroys the second one (checked by the leak
    // counters of the sanitizer build).
}

// ---- saved names ----

std::string SavedNames(const ImplicitResourceReferences& index, bool* saved) {
    File file;
    OpenMemoryFile(file, "");
    *saved = index.Save(file);
    return MemoryFileBytes(file);
}

TEST(ImplicitReferenceNames, SaveWritesVersionCountAndLengthPrefixedNames) {
    ImplicitResourceReferences index;
    index.AddName(String("abc"));
    index.AddName(String("x"));
    bool saved = false;
    const std::string bytes = SavedNames(index, &saved);
    EXPECT_TRUE(saved);
    // Version 01, count 02, then each name after its length as four bytes, lowest first: 03000000
    // and 616263 for "abc", 01000000 and 78 for "x".
    EXPECT_EQ(UpperHex(bytes), "0102030000006162630100000078");

    // Loading appends to the names held.
    ImplicitResourceReferences other;
    other.AddName(String("first"));
    File file;
    ASSERT_TRUE(OpenMemoryFile(file, bytes));
    EXPECT_TRUE(other.Load(file));
    ASSERT_EQ(other.GetNameCount(), 3u);
    EXPECT_STREQ(other.GetNameAt(0).GetText(), "first");
    EXPECT_STREQ(other.GetNameAt(1).GetText(), "abc");
    EXPECT_STREQ(other.GetNameAt(2).GetText(), "x");
}

TEST(ImplicitReferenceNames, SaveRefusesMoreNamesThanTheCountByteHolds) {
    ImplicitResourceReferences index;
    // 255 is the largest count one byte can hold, so this list is the longest that can still be
    // saved.
    for (u32 i = 0; i < 255; ++i) {
        index.AddName(String("n"));
    }
    bool saved = false;
    // Two bytes for version and count, then four of length and one of text per name: 2 + 255 * 5 =
    // 1277.
    EXPECT_EQ(SavedNames(index, &saved).size(), 2u + 255u * 5u);
    EXPECT_TRUE(saved);
    index.AddName(String("n"));
    LogRecorder log;
    // The 256th name makes Save refuse before its first byte, so no partial list is left in the
    // file.
    EXPECT_EQ(SavedNames(index, &saved), "");
    EXPECT_FALSE(saved);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(ImplicitReferenceNames, HostileListsFailOrDropNames) {
    std::string good = "\x01\x02";
    AppendLengthAndText(good, "abc");
    AppendLengthAndText(good, "x");
    std::string hugeLength = "\x01\x01";
    // Far more than the three bytes that follow, so the length has to be checked against what is
    // left in the file.
    AppendU32LE(hugeLength, 0xFFFFFFF0u);
    hugeLength += "abc";
    std::string unsafe = "\x01\x03";
    AppendLengthAndText(unsafe, "../up");
    AppendLengthAndText(unsafe, "ok");
    // The length is passed because a string built from the literal alone would end at the zero
    // byte.
    AppendLengthAndText(unsafe, std::string("a\0b", 3));
    // The good list has 14 bytes: 2 of header, 7 for "abc" and 5 for "x". Cutting the last byte
    // removes the text of "x", and keeping 11 leaves two of the four bytes of its length. A name
    // with a parent folder or a zero byte is dropped by itself, and the rest of its list still
    // loads.
    const struct {
        const char* what;
        std::string bytes;
        bool loads;
        std::vector<std::string> names;
    } cases[] = {
        {"empty", "", false, {}},
        {"only the version", "\x01", false, {}},
        {"count past the names", good.substr(0, good.size() - 1), false, {}},
        {"cut in a length", good.substr(0, 11), false, {}},
        {"length past the bytes", hugeLength, false, {}},
        {"count of 255 with nothing after", std::string("\x01\xFF", 2), false, {}},
        {"no names", std::string("\x01\x00", 2), true, {}},
        {"unsafe names dropped", unsafe, true, {"ok"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImplicitResourceReferences index;
        File file;
        ASSERT_TRUE(OpenMemoryFile(file, c.bytes));
        LogRecorder log;
        EXPECT_EQ(index.Load(file), c.loads);
        // A refused list adds nothing, even when its first names were readable, as "abc" is in
        // both cut lists.
        ASSERT_EQ(index.GetNameCount(), c.names.size()) << "nothing appended from a refused list";
        for (size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(index.GetNameAt(static_cast<u32>(i)).GetText(), c.names[i]);
        }
        if (!c.loads) {
            EXPECT_FALSE(log.Lines().empty());
        }
    }
}

}  // namespace
