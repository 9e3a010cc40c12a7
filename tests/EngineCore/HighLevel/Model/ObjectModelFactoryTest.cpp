/*
 * Exercises object models from creation to release: loading by name, reloading, saving, upgrading
 * old files, integrity checks and collecting the models and resources an object uses. Most tests
 * share a fixture that points the kernel's root folder at a temporary directory, so names given to
 * the factory resolve to files the test has just written. Others feed bytes through in-memory
 * files to check the layout of a version exactly. Reference counts are checked throughout, because
 * a model leaves the factory's list on its last release and its default object links back to it
 * without holding a reference.
 */
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/Kernel/Kernel.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/MemoryFile.h"
#include "support/TempDir.h"
#include "support/TestResources.h"
#include "EngineCore/HighLevel/Model/ModelDependencies.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectLightAttributes.h"

namespace {

// A model file of the given version with an empty default-object chunk.
std::string ModelFile(u8 version, u32 flags, const std::string& tag = "NcX") {
    // Builds the layout field by field, so a test can cut or extend it at known offsets. With a
    // three-character tag the header is 15 bytes; version 6 then adds 8 bytes of dependency chunk,
    // 4 of flags and 4 of default-object size, 31 in all.
    std::string out;
    AppendLengthAndText(out, tag);
    AppendU32LE(out, 0);
    out.push_back(static_cast<char>(version));
    out.push_back(0);
    out.append(2, '\0');
    if (version >= 6) {
        AppendU32LE(out, 4);  // dependency chunk: no entries
        AppendU32LE(out, 0);
    } else {
        // Versions below 6 have a single word here instead of a chunk. Its value must not disturb
        // the load: the flags that follow are still expected to read back correctly.
        AppendU32LE(out, 0xDEADBEEF);
    }
    AppendU32LE(out, flags);
    // The older layouts nest: versions 1 to 3 have both this text and the four floats below,
    // version 4 has only the floats, and version 5 has neither. A reader that skips the wrong
    // amount ends away from the end of the file.
    if (version <= 3) {
        AppendLengthAndText(out, "old");
    }
    if (version <= 4) {
        AppendFloatLE(out, 1.0f);
        AppendFloatLE(out, 2.0f);
        AppendFloatLE(out, 3.0f);
        AppendFloatLE(out, 4.0f);
    }
    AppendU32LE(out, 0);  // default-object chunk
    return out;
}

class ObjectModels : public ::testing::Test {
protected:
    // The trailing slash matters because load paths are the root folder text with the rest of the
    // path appended directly, as the BuildLoadPath test shows.
    void SetUp() override { Kernel::GetInstance()->SetRootFolder((dir.Path().string() + "/").c_str()); }
    void TearDown() override {
        // The root folder and the stop request live in the kernel singleton, so they would leak
        // into the next test if they were not put back here.
        Kernel::GetInstance()->SetRootFolder("");
        Kernel::GetInstance()->CancelStopRequest();
        // Index 0 is used throughout because the final Release of a model removes it from the list
        // and moves the others down. Tests may therefore end with models still registered,
        // whatever their count. References still owned by a live object must be dropped before
        // this loop, since it releases them as well.
        while (models.GetModelCount() > 0) {
            ObjectModel* model = models.GetModelAt(0);
            while (model->GetReferenceCount() > 1) {
                model->Release();
            }
            model->Release();
        }
    }
    void WriteModel(const std::string& relative, const std::string& bytes) {
        const std::filesystem::path path = dir.Path() / relative;
        std::filesystem::create_directories(path.parent_path());
        dir.Write(relative, bytes);
    }

    TempDir dir;
    // Members are destroyed in reverse order, so the model factory goes before the object factory
    // that its default objects come from, and the directory goes last.
    ObjectFactory objects;
    ObjectModelFactory models;
    LogRecorder log;
};

TEST_F(ObjectModels, GetModelLoadsOnceAndMatchesNamesExactly) {
    // The two names differ only in case, so this needs a file system that tells them apart;
    // elsewhere the second write would replace the first. The different flags show which file each
    // model came from.
    WriteModel("Models/Tree.mdo", ModelFile(6, 0x11));
    WriteModel("Models/tree.mdo", ModelFile(6, 0x22));
    ObjectModel* first = models.GetModel("Tree");
    ASSERT_NE(first, nullptr);
    // With the file gone, the second GetModel can succeed only from the list. It adds a reference,
    // so the caller owns one for each successful call.
    std::filesystem::remove(dir.Path() / "Models/Tree.mdo");
    ObjectModel* second = models.GetModel("Tree");
    EXPECT_EQ(second, first) << "found in the list, not read again";
    EXPECT_EQ(first->GetReferenceCount(), 2);
    ObjectModel* lower = models.GetModel("tree");
    ASSERT_NE(lower, nullptr);
    EXPECT_NE(lower, first);
    EXPECT_EQ(first->GetFlags(), 0x11u);
    EXPECT_EQ(lower->GetFlags(), 0x22u);
    EXPECT_EQ(models.GetModelCount(), 2u);
    ASSERT_NE(first->GetDefaultObject(), nullptr);
    EXPECT_EQ(first->GetDefaultObject()->GetModel(), first);
    EXPECT_EQ(first->GetReferenceCount(), 2) << "the default object takes no reference";
}

TEST_F(ObjectModels, FolderPartGoesBeforeModelsFolder) {
    String path;
    // The last slash splits the name: "props/tree" gives the folder "props/", then "Models/", then
    // "tree.mdo". The model keeps the full name, folder included, so later lookups use the same
    // text. Saving uses a different order, with the folder below Models.
    ObjectModelFactory::BuildLoadPath("props/tree", path);
    EXPECT_STREQ(path.GetText(), (dir.Path().string() + "/props/Models/tree.mdo").c_str());
    WriteModel("props/Models/tree.mdo", ModelFile(6, 7));
    ObjectModel* model = models.GetModel("props/tree");
    ASSERT_NE(model, nullptr);
    EXPECT_STREQ(model->GetName().GetText(), "props/tree");
    EXPECT_EQ(model->GetFlags(), 7u);
}

TEST_F(ObjectModels, ReloadReadsTheSamePathAgain) {
    WriteModel("props/Models/bush.mdo", ModelFile(6, 1));
    ObjectModel* model = models.GetModel("props/bush");
    ASSERT_NE(model, nullptr);
    // The replacement differs in version, flags and tag, so all three must be read afresh into the
    // existing model. The model count stays at 1 because a reload registers nothing.
    WriteModel("props/Models/bush.mdo", ModelFile(5, 2, "NcP"));
    EXPECT_TRUE(model->Reload());
    EXPECT_EQ(model->GetFlags(), 2u);
    EXPECT_EQ(model->GetFormat(), 1u);
    EXPECT_EQ(models.GetModelCount(), 1u);
    std::filesystem::remove(dir.Path() / "props/Models/bush.mdo");
    EXPECT_FALSE(model->Reload());
    model->SetName("../bush");
    EXPECT_FALSE(model->Reload());
}

TEST_F(ObjectModels, RefusalsAreLogged) {
    EXPECT_EQ(models.GetModel("missing"), nullptr);
    EXPECT_EQ(log.Count("Cannot load object model 'missing'"), 1);
    EXPECT_EQ(models.GetModelCount(), 0u) << "a missing file registers nothing";

    WriteModel("secret.mdo", ModelFile(6, 0));
    // These names cover a parent folder, an absolute path and a backslash. The log is cleared for
    // each one so that the count of 1 belongs to that name alone.
    for (const char* name : {"../secret", "/abs", "a\\b"}) {
        log.Clear();
        EXPECT_EQ(models.GetModel(name), nullptr) << name;
        EXPECT_EQ(log.Count(std::string("Cannot load object model '") + name + "'"), 1) << name;
    }

    log.Clear();
    EXPECT_EQ(models.GetModel(""), nullptr);
    EXPECT_TRUE(log.Lines().empty()) << "GetModel is silent on an empty name";
    EXPECT_EQ(models.LoadModel(""), nullptr);
    EXPECT_EQ(log.Count("Trying to load a model with an empty name"), 1);

    // The file is present and valid, so the stop request is the only reason left for the load to
    // fail. TearDown cancels the request.
    WriteModel("Models/late.mdo", ModelFile(6, 0));
    Kernel::GetInstance()->RequestStop();
    EXPECT_EQ(models.GetModel("late"), nullptr);
    EXPECT_EQ(log.Count("Cancelled model loading because engine will shutdown"), 1);
}

TEST_F(ObjectModels, FileVersionsAndTags) {
    struct Case {
        u8 version;
        const char* tag;
        bool ok;
        u8 format;
    };
    // The tags NcX, NcI and NcP select formats 3, 2 and 1. Version 0 is refused, while version 7
    // is read with the layout of version 6. A tag must match whole: "NcXX" begins with a valid tag
    // and still fails.
    const Case cases[] = {
        {1, "NcX", true, 3}, {2, "NcI", true, 2}, {3, "NcP", true, 1}, {4, "NcX", true, 3},
        {5, "NcX", true, 3}, {6, "NcI", true, 2}, {0, "NcX", false, 3}, {7, "NcX", true, 3},
        {6, "NcQ", false, 3}, {6, "NcXX", false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " " + c.tag);
        ObjectModel* model = models.CreateModel(0);
        ASSERT_NE(model, nullptr);
        // A known starting format makes refusals visible: a rejected tag must leave the 3 in
        // place, while an accepted one overwrites it, for example with 2 for NcI.
        model->SetFormat(3);
        const std::string bytes = ModelFile(c.version, 0xABCD, c.tag);
        File file;
        ASSERT_TRUE(OpenMemoryFile(file, bytes));
        log.Clear();
        EXPECT_EQ(model->LoadFromFile(file), c.ok);
        EXPECT_EQ(model->GetFormat(), c.format);
        if (c.ok) {
            EXPECT_EQ(model->GetFlags(), 0xABCDu);
            EXPECT_EQ(file.GetPosition(), bytes.size()) << "the version's layout read whole";
        }
        file.Close();
        // The creation reference is the only one, so this unregisters the model. The count of 0
        // after the loop proves that neither loading nor failing to load left an extra reference.
        model->Release();
    }
    EXPECT_EQ(models.GetModelCount(), 0u);
}

TEST_F(ObjectModels, HeaderBytesByFormat) {
    ObjectModel* model = models.CreateModel(0);
    const struct {
        u8 format;
        const char* hex;
    } cases[] = {
        {3, "030000004E63580000000006000000"},
        {2, "030000004E63490000000006000000"},
        {1, "030000004E63500000000006000000"},
        {9, "030000004E63580000000006000000"},
    };
    for (const auto& c : cases) {
        // Format 9 has no tag of its own, and the header written for it equals the one for format
        // 3.
        model->SetFormat(c.format);
        File file;
        ASSERT_TRUE(OpenMemoryFile(file, ""));
        ASSERT_TRUE(model->WriteHeader(file));
        EXPECT_EQ(UpperHex(MemoryFileBytes(file)), std::string(c.hex)) << int(c.format);
        // Writing left the position at the end. Going back to 0 lets ReadHeader check the bytes
        // just written, and it must stop at 15, where the body begins.
        file.SetPosition(0);
        u8 version = 0;
        ASSERT_TRUE(model->ReadHeader(file, &version));
        EXPECT_EQ(version, 6);
        EXPECT_EQ(file.GetPosition(), 15u);
    }
}

TEST_F(ObjectModels, BadFilesLogAndFail) {
    ObjectModel* model = models.CreateModel(0);
    const std::string good = ModelFile(6, 1);
    struct Case {
        std::string bytes;
        const char* message;
    };
    // The cuts hit different stages. Ten bytes end inside the 15-byte header, while removing two
    // of the 31 bytes leaves half of the default-object size word. The name in the last message is
    // empty because this model was never named.
    const Case cases[] = {
        {ModelFile(0, 1), "Trying to load a model with an unknown file version number"},
        {ModelFile(6, 1, "XcN"), "Trying to load a model file with a bad magic number"},
        {good.substr(0, 10), "Truncated model file header"},
        {good.substr(0, good.size() - 2), "Truncated model file ''"},
    };
    for (const Case& c : cases) {
        File file;
        ASSERT_TRUE(OpenMemoryFile(file, c.bytes));
        log.Clear();
        EXPECT_FALSE(model->LoadFromFile(file)) << c.message;
        EXPECT_EQ(log.Count(c.message), 1) << c.message;
        file.Close();
    }
    // An unparsable file still registers its model under the name.
    WriteModel("Models/broken.mdo", "junk");
    ObjectModel* broken = models.GetModel("broken");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(models.FindModel("broken"), broken);
}

TEST_F(ObjectModels, DumpListsModelsAndReleaseUnregisters) {
    ObjectModel* a = models.CreateModel(0);
    a->SetName("a");
    ObjectModel* unnamed = models.CreateModel(0);
    ObjectModel* c = models.CreateModel(0);
    c->SetName("c");
    // The extra reference makes the count in the dump differ from the others, so the printed
    // number must come from the model itself.
    c->AddRef();
    models.Dump();
    const std::string line(60, '=');
    // Seven lines are three of banner, one for each of the three models and a closing rule. A
    // model with an empty name is listed as 'Unknown'.
    ASSERT_EQ(log.Lines().size(), 7u);
    EXPECT_EQ(log.Lines()[0].text, line);
    EXPECT_EQ(log.Lines()[1].text, "Dumping Object Model Factory :");
    EXPECT_EQ(log.Lines()[2].text, line);
    EXPECT_EQ(log.Lines()[3].text, "    [000] 'a' (ref:1)");
    EXPECT_EQ(log.Lines()[4].text, "    [001] 'Unknown' (ref:1)");
    EXPECT_EQ(log.Lines()[5].text, "    [002] 'c' (ref:2)");
    EXPECT_EQ(log.Lines()[6].text, line);

    unnamed->Release();
    log.Clear();
    models.Dump();
    ASSERT_EQ(log.Lines().size(), 6u);
    // Releasing the unnamed model closes the gap: 'c' moves from index 2 to 1 and keeps its two
    // references. An index is therefore not a lasting handle to a model.
    EXPECT_EQ(log.Lines()[4].text, "    [001] 'c' (ref:2)");
    EXPECT_EQ(models.FindModel("a"), a);
}

TEST_F(ObjectModels, IntegrityCheckUnlinksSelfUse) {
    ObjectModel* model = models.CreateModel(Object::kAttributeGroup);
    model->SetName("loop");
    Object* root = model->GetDefaultObject();
    ASSERT_NE(root, nullptr);
    ObjectGroupAttributes* group = root->GetGroupAttributes();
    ASSERT_NE(group, nullptr);
    Object* first = objects.CreateObject(Object::kAttributeGroup, 0);
    Object* nested = objects.CreateObject(0, 0);
    Object* plain = objects.CreateObject(0, 0);
    ASSERT_TRUE(group->AddChild(first, false, -1));
    ASSERT_TRUE(group->AddChild(plain, false, -1));
    ASSERT_TRUE(first->GetGroupAttributes()->AddChild(nested, false, -1));
    // The loop is planted at two depths, on a direct child and on a grandchild, so the check has
    // to walk the whole tree. Each link takes a reference, which gives 1 + 2 = 3 below. The child
    // named plain has no link and serves as the harmless neighbour.
    first->SetModel(model);
    nested->SetModel(model);
    first->Release();
    nested->Release();
    plain->Release();
    EXPECT_EQ(model->GetReferenceCount(), 3);

    // With false the check only reports: it returns false, logs nothing and leaves the links in
    // place. With true it unlinks the offenders, logs once for each and returns true. The count
    // then falls from 3 to 1, and a further report finds nothing.
    EXPECT_FALSE(model->CheckIntegrity(false));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(model->CheckIntegrity(true));
    EXPECT_EQ(log.Count("Model 'loop' had an integrity problem (looping references): fixed."), 2);
    EXPECT_EQ(first->GetModel(), nullptr);
    EXPECT_EQ(nested->GetModel(), nullptr);
    EXPECT_EQ(model->GetReferenceCount(), 1);
    EXPECT_TRUE(model->CheckIntegrity(false));
}

TEST_F(ObjectModels, DefaultObjectChunkIsRead) {
    // A record whose child names the model it will be loaded into.
    std::string record;
    {
        ObjectModel* named = models.CreateModel(0);
        named->SetName("crate");
        Object* root = objects.CreateObject(Object::kAttributeGroup, 9);
        Object* child = objects.CreateObject(0, 4);
        root->GetTransform().SetTranslation(Vector3{1.0f, 2.0f, 3.0f}, Transform::kSpaceParent);
        child->SetModel(named);
        ASSERT_TRUE(root->GetGroupAttributes()->AddChild(child, false, -1));
        child->Release();
        File file;
        ASSERT_TRUE(OpenMemoryFile(file, ""));
        ASSERT_TRUE(root->Save(file));
        record = MemoryFileBytes(file);
        root->Release();
        // The temporary model must be gone before the load. Otherwise GetModel("crate") would find
        // it in the list and never read the file.
        named->Release();
        ASSERT_EQ(models.GetModelCount(), 0u);
    }
    std::string bytes = ModelFile(6, 3);
    // The last four bytes are the zero size of the empty default-object chunk. They are replaced
    // by the real record size, and the record follows. The "cut" file states the full size but
    // lacks the last three bytes.
    bytes.resize(bytes.size() - 4);
    AppendU32LE(bytes, static_cast<u32>(record.size()));
    WriteModel("Models/crate.mdo", bytes + record);
    WriteModel("Models/cut.mdo", bytes + record.substr(0, record.size() - 3));

    ObjectModel* model = models.GetModel("crate");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetFlags(), 3u);
    Object* defaults = model->GetDefaultObject();
    ASSERT_NE(defaults, nullptr);
    // The saved root had ID 9, but a default object is given ID 0, while its child keeps 4. The
    // translation from the record is kept too, unlike in SetFromObject, which clears it.
    EXPECT_EQ(defaults->GetID(), 0u);
    EXPECT_EQ(defaults->GetModel(), model);
    EXPECT_EQ(defaults->GetTransform().GetTranslation().z, 3.0f);
    ASSERT_NE(defaults->GetGroupAttributes(), nullptr);
    ASSERT_EQ(defaults->GetGroupAttributes()->GetChildCount(), 1u);
    EXPECT_EQ(defaults->GetGroupAttributes()->GetChildAt(0)->GetID(), 4u);
    // The child's saved link names "crate", the model being loaded, so it would make the model
    // contain itself. The integrity check drops that link during the load, which also returns the
    // reference it took and leaves the count at 1.
    EXPECT_EQ(defaults->GetGroupAttributes()->GetChildAt(0)->GetModel(), nullptr);
    EXPECT_EQ(log.Count("Model 'crate' had an integrity problem (looping references): fixed."), 1);
    EXPECT_EQ(model->GetReferenceCount(), 1);

    EXPECT_NE(models.GetModel("cut"), nullptr) << "a file that fails to parse still yields a model";
    EXPECT_EQ(log.Count("Truncated model file 'cut'"), 1);
}

TEST_F(ObjectModels, SetFromObjectResetsPlacement) {
    ObjectModel* model = models.CreateModel(0);
    Object* source = objects.CreateObject(0, 42);
    // Two flags are set so that the copy can be told apart from a plain reset: the runtime flag
    // must be dropped and the visible flag must survive.
    source->SetStateFlag(Object::kStateRuntime, true);
    source->SetStateFlag(Object::kStateVisible, true);
    source->GetTransform().SetTranslation(Vector3{1.0f, 2.0f, 3.0f}, Transform::kSpaceParent);
    ASSERT_TRUE(model->SetFromObject(source));
    const Object* defaults = model->GetDefaultObject();
    EXPECT_EQ(defaults->GetID(), 0u);
    EXPECT_EQ(defaults->GetStateFlags() & Object::kStateRuntime, 0u);
    EXPECT_NE(defaults->GetStateFlags() & Object::kStateVisible, 0u);
    const Vector3 at = model->GetDefaultObject()->GetTransform().GetTranslation();
    EXPECT_EQ(at.x, 0.0f);
    EXPECT_EQ(at.y, 0.0f);
    EXPECT_EQ(at.z, 0.0f);
    EXPECT_EQ(defaults->GetModel(), model);
    source->Release();
    EXPECT_FALSE(model->SetFromObject(nullptr));
}

TEST_F(ObjectModels, CreateModelFromSelfLinksANewUnnamedCopy) {
    ObjectModel* previous = models.CreateModel(0);
    previous->SetName("Previous");
    Object* source = objects.CreateObject(Object::kAttributeLight, 42);
    source->SetModel(previous);
    // One reference is from creation and one from the source's link. CreateModelFromSelf replaces
    // that link, so the count must fall to 1.
    ASSERT_EQ(previous->GetReferenceCount(), 2);
    source->SetStateFlag(Object::kStateRuntime, true);
    source->SetStateFlag(Object::kStateVisible, true);
    source->GetTransform().SetTranslation(Vector3{1.0f, 2.0f, 3.0f}, Transform::kSpaceParent);
    const u32 before = models.GetModelCount();

    ASSERT_TRUE(source->CreateModelFromSelf());
    ObjectModel* model = source->GetModel();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model, previous);
    EXPECT_EQ(previous->GetReferenceCount(), 1) << "the previous link is released";
    EXPECT_TRUE(model->GetName().IsEmpty());
    EXPECT_EQ(model->GetReferenceCount(), 1) << "the creation reference is the object's";
    EXPECT_EQ(models.GetModelCount(), before + 1);
    const Object* defaults = model->GetDefaultObject();
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->GetModel(), model);
    EXPECT_EQ(defaults->GetAttributeKinds(), static_cast<u32>(Object::kAttributeLight));
    EXPECT_EQ(defaults->GetStateFlags() & Object::kStateRuntime, 0u);
    EXPECT_NE(defaults->GetStateFlags() & Object::kStateVisible, 0u);
    EXPECT_EQ(defaults->GetTransform().GetTranslation().x, 0.0f);
    EXPECT_EQ(source->GetTransform().GetTranslation().x, 1.0f) << "the object stays where it was";

    // Objects made from it copy the object; the last one gone takes it along.
    Object* copy = objects.CreateObjectFromModel(model, 43);
    EXPECT_NE(copy->GetAttributes(Object::kAttributeLight), nullptr);
    EXPECT_EQ(model->GetReferenceCount(), 2);
    copy->Release();
    source->Release();
    EXPECT_EQ(models.GetModelCount(), before);
}

// A resource of the test class with this name; the caller's reference.
Resource* NamedResource(const char* name, bool selected = false) {
    // Callers release this reference after handing the resource to an object, which leaves the
    // object as its holder.
    Resource* resource = test_resources::TestResource::Create();
    resource->SetName(name);
    if (selected) {
        resource->SetFlag(Resource::kFlagSelected);
    }
    return resource;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::string bytes;
    // Binary mode keeps the bytes exact for comparison. A file that cannot be opened gives an
    // empty string, so callers check the size or emptiness before relying on the contents.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f != nullptr) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
            bytes.append(buffer, n);
        }
        std::fclose(f);
    }
    return bytes;
}

TEST_F(ObjectModels, SaveWritesBelowModelsWithTheDependencies) {
    ObjectModel* model = models.CreateModel(Object::kAttributeLight);
    model->SetName("props/tree");
    model->SetFlags(0x5);
    model->SetFormat(ObjectModel::kFormatNcI);
    Object* defaults = model->GetDefaultObject();
    // The nonzero ID must not survive: saving sets the default object's ID to 0. The link from the
    // default object to its model must be in place again afterwards, without a reference added.
    defaults->SetID(77);
    defaults->SetStateFlag(Object::kStateVisible, true);
    static_cast<ObjectLightAttributes*>(defaults->GetAttributes(Object::kAttributeLight))->SetColor(0x01020304u);
    Resource* hero = NamedResource("@@ImPOrT@@Hero");
    Resource* rock = NamedResource("Rock");
    defaults->AddReferencedResource(hero);
    defaults->AddReferencedResource(rock);
    hero->Release();
    rock->Release();
    // Saving puts the name's folder below Models, giving "Models/props/tree.mdo", while loading
    // the same name looks in "props/Models/tree.mdo". For this reason the test reads the file back
    // directly and not through GetModel.
    ASSERT_TRUE(std::filesystem::create_directories(dir.Path() / "Models/props"));
    ASSERT_TRUE(model->Save());
    EXPECT_EQ(defaults->GetID(), 0u);
    EXPECT_EQ(defaults->GetModel(), model) << "linked again";
    EXPECT_EQ(model->GetReferenceCount(), 1);

    const std::string bytes = ReadFile(dir.Path() / "Models/props/tree.mdo");
    ASSERT_GT(bytes.size(), 15u);
    EXPECT_EQ(UpperHex(bytes.substr(0, 15)), "030000004E63490000000006000000");
    File file;
    ASSERT_TRUE(OpenMemoryFile(file, bytes));
    ResourceReferenceList list;
    // Reading the dependencies restores the file position, so LoadFromFile below can start at the
    // header with the same open file.
    ASSERT_TRUE(ReadModelDependencies(file, list));
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_STREQ(list[0].name.GetText(), "Hero") << "written without the import prefix";
    EXPECT_EQ(list[0].type, test_resources::TestResource::kType);
    EXPECT_STREQ(list[1].name.GetText(), "Rock");

    ObjectModel* back = models.CreateModel(0);
    back->SetName("props/tree");
    ASSERT_TRUE(back->LoadFromFile(file));
    EXPECT_EQ(back->GetFlags(), 0x5u);
    EXPECT_EQ(back->GetFormat(), ObjectModel::kFormatNcI);
    ASSERT_NE(back->GetDefaultObject(), nullptr);
    EXPECT_EQ(back->GetDefaultObject()->GetModel(), back);
    EXPECT_EQ(back->GetDefaultObject()->GetStateFlags(), u32{Object::kStateVisible});
    const auto* light =
        static_cast<ObjectLightAttributes*>(back->GetDefaultObject()->GetAttributes(Object::kAttributeLight));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetColor(), 0x01020304u);

    model->SetName("../escape");
    EXPECT_FALSE(model->Save());
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "escape.mdo"));
}

// A model and its default object point at each other. When the default
// object goes first (another holder kept it past its model's release of
// it, or it was destroyed on its own), the model is left without one and
// keeps its reference count: the default object never held a reference.
TEST_F(ObjectModels, DefaultObjectFreedFirstLeavesTheModelWithoutIt) {
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held past the model's release of it" : "destroyed while still the default object");
        ObjectModel* model = models.CreateModel(Object::kAttributeLight);
        ASSERT_NE(model, nullptr);
        model->AddRef();  // a second holder, so a wrong release shows in the count
        Object* defaults = model->GetDefaultObject();
        ASSERT_NE(defaults, nullptr);
        ASSERT_EQ(defaults->GetModel(), model);
        if (held) {
            // The test's own reference keeps the object alive when the model lets go, so the
            // model's pointer to it and its pointer to the model must both be cleared at that
            // moment.
            defaults->AddRef();
            model->ReleaseDefaultObject();
            EXPECT_EQ(model->GetDefaultObject(), nullptr);
            EXPECT_EQ(defaults->GetModel(), nullptr) << "no link to a model that no longer has it";
            defaults->Release();
        } else {
            objects.DestroyObject(defaults);
            EXPECT_EQ(model->GetDefaultObject(), nullptr) << "no link to a destroyed object";
        }
        // The two references are the one from creation and the AddRef above; both are released
        // below. The pooled count of 0 shows that the default object is really gone in either
        // case.
        EXPECT_EQ(model->GetReferenceCount(), 2);
        EXPECT_EQ(objects.GetPooledCount(), 0u);
        model->Release();
        model->Release();
        EXPECT_EQ(models.GetModelCount(), 0u);
        EXPECT_EQ(objects.GetPooledCount(), 0u);
    }
}

// The model goes while another holder keeps its default object: the object
// lives on without a model and, released last, touches nothing freed.
TEST_F(ObjectModels, ModelFreedFirstLeavesItsHeldDefaultObjectWithoutIt) {
    ObjectModel* model = models.CreateModel(Object::kAttributeLight);
    ASSERT_NE(model, nullptr);
    Object* defaults = model->GetDefaultObject();
    ASSERT_NE(defaults, nullptr);
    defaults->AddRef();
    // This drops the last reference to the model, which then gives up its own reference to the
    // default object. The test's reference remains, so the object's count is 1 and the pool still
    // holds it.
    model->Release();
    EXPECT_EQ(models.GetModelCount(), 0u);
    EXPECT_EQ(defaults->GetModel(), nullptr);
    EXPECT_EQ(defaults->GetReferenceCount(), 1);
    EXPECT_NE(defaults->GetAttributes(Object::kAttributeLight), nullptr) << "kept whole";
    EXPECT_EQ(objects.GetPooledCount(), 1u);
    defaults->Release();
    EXPECT_EQ(objects.GetPooledCount(), 0u);
}

TEST_F(ObjectModels, SavingWithoutDefaultObjectFailsAndClosesTheChunk) {
    ObjectModel* model = models.CreateModel(0);
    model->SetName("hollow");
    model->ReleaseDefaultObject();
    File file;
    ASSERT_TRUE(OpenMemoryFile(file, ""));
    // WriteBody writes no header, so the output starts with the dependency chunk. It reports
    // failure but still completes the default-object chunk with size 0.
    EXPECT_FALSE(model->WriteBody(file));
    EXPECT_EQ(log.Count("Trying to save model 'hollow' without default object"), 1);
    // Dependencies (none), flags, then the empty default-object chunk.
    EXPECT_EQ(UpperHex(MemoryFileBytes(file)), "04000000" "00000000" "00000000" "00000000");
}

// A save whose body fails leaves the file on disk as it was: the model
// saved before still loads and saves to the same bytes.
TEST_F(ObjectModels, AFailedSaveKeepsTheFileOnDisk) {
    ObjectModel* model = models.CreateModel(0);
    model->SetName("kept");
    model->SetFlags(0x9);
    ASSERT_TRUE(std::filesystem::create_directories(dir.Path() / "Models"));
    ASSERT_TRUE(model->Save());
    const std::filesystem::path path = dir.Path() / "Models/kept.mdo";
    const std::string saved = ReadFile(path);
    ASSERT_FALSE(saved.empty());

    // Without a default object the body cannot be written, which makes the save fail on purpose.
    // Reload then brings the object back from the untouched file, so the last save has the same
    // contents to write.
    model->ReleaseDefaultObject();
    EXPECT_FALSE(model->Save());
    EXPECT_EQ(ReadFile(path), saved);

    ASSERT_TRUE(model->Reload());
    EXPECT_EQ(model->GetFlags(), 0x9u);
    ASSERT_NE(model->GetDefaultObject(), nullptr);
    ASSERT_TRUE(model->Save());
    EXPECT_EQ(ReadFile(path), saved);
}

TEST_F(ObjectModels, OldFilesAreUpgradedWhereTheyWereRead) {
    WriteModel("Models/Old.mdo", ModelFile(1, 0x31));
    WriteModel("props/Models/old.mdo", ModelFile(2, 0x32));
    WriteModel("Models/Three.mdo", ModelFile(3, 0x33));
    ObjectModel* old = models.GetModel("Old");
    ASSERT_NE(old, nullptr);
    const std::string upgraded = ReadFile(dir.Path() / "Models/Old.mdo");
    ASSERT_GT(upgraded.size(), 11u);
    // Offset 11 is the version byte: 4 for the tag length, 3 for the tag and 4 for the zero word.
    // The rewrite happens during GetModel, so merely loading a version 1 file changes it on disk.
    EXPECT_EQ(upgraded[11], 6) << "rewritten at version 6";
    ASSERT_TRUE(old->Reload());
    EXPECT_EQ(old->GetFlags(), 0x31u);

    ObjectModel* foldered = models.GetModel("props/old");
    ASSERT_NE(foldered, nullptr);
    // This model was read from "props/Models/old.mdo" but would be saved to
    // "Models/props/old.mdo". An upgrade would leave the old file and add a second one, so it is
    // skipped and logged.
    EXPECT_EQ(log.Count("Model 'props/old' not upgraded : save path differs from load path"), 1);
    EXPECT_EQ(ReadFile(dir.Path() / "props/Models/old.mdo"), ModelFile(2, 0x32));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Models/props/old.mdo"));

    ASSERT_NE(models.GetModel("Three"), nullptr);
    EXPECT_EQ(ReadFile(dir.Path() / "Models/Three.mdo"), ModelFile(3, 0x33)) << "version 3 is left alone";
}

// Two models whose default objects hold a child made from the other one.
class ModelCollections : public ObjectModels {
protected:
    void SetUp() override {
        ObjectModels::SetUp();
        a = models.CreateModel(Object::kAttributeGroup);
        b = models.CreateModel(Object::kAttributeGroup);
        a->SetName("A");
        b->SetName("B");
        // Only the resource of A is flagged as selected, which lets the tests tell the filtered
        // collection from the full one.
        Link(a, b, "texture-a", true);
        Link(b, a, "texture-b", false);
    }
    void Link(ObjectModel* holder, ObjectModel* used, const char* resourceName, bool selected) {
        Object* child = objects.CreateObject(0, 0);
        child->SetModel(used);
        // A failed ASSERT returns from this helper only, not from SetUp or the test that follows.
        ASSERT_TRUE(holder->GetDefaultObject()->GetGroupAttributes()->AddChild(child, false, -1));
        child->Release();
        Resource* resource = NamedResource(resourceName, selected);
        holder->GetDefaultObject()->AddReferencedResource(resource);
        resource->Release();
    }
    void TearDown() override {
        // The children's links keep each model alive: drop them first.
        for (ObjectModel* model : {a, b}) {
            model->GetDefaultObject()->GetGroupAttributes()->RemoveAllChildren(false);
        }
        // The base loop releases models down to zero, so it may run only once the children no
        // longer own any of those references.
        ObjectModels::TearDown();
    }

    ObjectModel* a = nullptr;
    ObjectModel* b = nullptr;
};

TEST_F(ModelCollections, ModelsThatUseEachOtherAreVisitedOnce) {
    Object* instance = objects.CreateObjectFromModel(a, 5);
    // The instance refers to the same resource as the default object, not to a duplicate, as the
    // pointer comparison below confirms.
    ASSERT_EQ(instance->GetReferencedResourceCount(), 1u) << "copied from the default object";
    EXPECT_EQ(instance->GetReferencedResourceAt(0), a->GetDefaultObject()->GetReferencedResourceAt(0));
    ObjectModelList list;
    // The instance's own model comes first, then B through its child. B's child leads back to A,
    // which is already listed, so the walk ends there. The result says whether anything was added,
    // hence false for the second call with the same list.
    EXPECT_TRUE(instance->CollectModels(Object::kAttributeAll, list));
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list[0], a);
    EXPECT_EQ(list[1], b);
    EXPECT_FALSE(instance->CollectModels(Object::kAttributeAll, list)) << "nothing new";
    EXPECT_FALSE(a->GetDefaultObject()->CollectModels(Object::kAttributeAll, list));

    ResourceReferenceList resources;
    EXPECT_TRUE(instance->CollectResources(Resource::kAllTypes, resources, false, false));
    ASSERT_EQ(resources.GetCount(), 2u);
    EXPECT_STREQ(resources[0].name.GetText(), "texture-b") << "the child's model, reached first";
    EXPECT_STREQ(resources[1].name.GetText(), "texture-a");
    EXPECT_FALSE(instance->CollectResources(Resource::kAllTypes, resources, false, false));

    const struct {
        const char* what;
        i32 type;
        bool flaggedOnly;
        bool skipModels;
        std::vector<std::string> names;
    } cases[] = {
        {"only flagged", Resource::kAllTypes, true, false, {"texture-a"}},
        {"another type", 9, false, false, {}},
        {"this type", test_resources::TestResource::kType, false, false, {"texture-b", "texture-a"}},
        {"models skipped", Resource::kAllTypes, false, true, {"texture-a"}},
    };
    for (const auto& c : cases) {
        ResourceReferenceList found;
        EXPECT_EQ(instance->CollectResources(c.type, found, c.flaggedOnly, c.skipModels), !c.names.empty())
            << c.what;
        std::vector<std::string> names;
        for (u32 i = 0; i < found.GetCount(); ++i) {
            names.push_back(found[i].name.GetText());
        }
        EXPECT_EQ(names, c.names) << c.what;
    }
    // A model's own collection starts at its default object.
    ResourceReferenceList own;
    // Skipping models here still visits A's default object, because that is the starting point;
    // only the link from its child to B is not followed.
    EXPECT_TRUE(a->CollectResources(Resource::kAllTypes, own, false, true));
    ASSERT_EQ(own.GetCount(), 1u);
    EXPECT_STREQ(own[0].name.GetText(), "texture-a");
    // The instance holds a reference to A, which has to be returned before TearDown releases the
    // models.
    instance->Release();
}

}  // namespace

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/Startup/KernelServiceMaker.h"

namespace {

TEST(ObjectModelFactoryMaker, KernelMakesTheFactory) {
    KernelServiceMaker maker;
    ObjectModelFactory* factory = maker.MakeObjectModelFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_STREQ(factory->GetFolder(), "Models/");
    // The factory returned by the maker belongs to the caller, so the test deletes it.
    MEM_DELETE(factory);
}

}  // namespace
