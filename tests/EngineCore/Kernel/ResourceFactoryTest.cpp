/*
 * Drives the resource factory through its public calls and checks pointers, reference counts,
 * table counts and logged messages. The fixture supplies mFactory and writes small resource files,
 * which GetResource finds by type and name and loads on the first request. References tie the
 * tests together: creators, the pending queue and the deferred-release list each hold one, and a
 * resource leaves the tables when its last reference goes. A LogRecorder has to exist before the
 * call whose messages are checked.
 */
#include "EngineCore/Kernel/ResourceFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "support/LogRecorder.h"
#include "support/TestResources.h"

namespace {

using test_resources::HeaderBytes;
using test_resources::TestResource;

class ResourceFactoryTest : public test_resources::ResourceFixture {
protected:
    // The explicit length 4 is needed because the payload contains zero bytes, at which a plain C
    // string would end.
    void WriteHero() { WriteResource("Textures/Hero.tga", HeaderBytes("NcX", 1) + std::string("\x05\0\0\0", 4)); }
};

TEST_F(ResourceFactoryTest, GetResourceTwiceLoadsOnce) {
    WriteHero();
    Resource* a = mFactory.GetResource(TestResource::kType, "Hero");
    // The second call finds the entry made by the first and adds a reference, so both callers own
    // one and both must release.
    Resource* b = mFactory.GetResource(TestResource::kType, "Hero");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetRefCount(), 2);
    EXPECT_EQ(TestResource::loads, 1);
    EXPECT_TRUE(a->HasFlag(Resource::kFlagLoaded | Resource::kFlagPersistent));
    a->Release();
    b->Release();
    EXPECT_EQ(mFactory.CountPersistentResources(), 0u);
}

TEST_F(ResourceFactoryTest, RefusalsAndTheirMessages) {
    LogRecorder log;
    EXPECT_EQ(mFactory.GetResource(TestResource::kType, ""), nullptr);
    EXPECT_TRUE(log.Contains("Bad resource file name"));
    EXPECT_EQ(TestResource::loads, 0);

    for (i32 type : {7, 0, 25, -1, 2}) {  // reserved, outside 1-24, or no class registered
        log.Clear();
        EXPECT_EQ(mFactory.AllocateResource(type), nullptr) << type;
        EXPECT_EQ(log.Count("Cannot allocate memory for a resource"), 1) << type;
    }
    log.Clear();
    EXPECT_EQ(mFactory.LoadResource(0, "Hero"), nullptr);
    EXPECT_TRUE(log.Contains("Could not load resource : unknown file extension"));
}

TEST_F(ResourceFactoryTest, StopRequestCancelsLoads) {
    WriteHero();
    Kernel::GetInstance()->RequestStop();
    LogRecorder log;
    EXPECT_EQ(mFactory.GetResource(TestResource::kType, "Hero"), nullptr);
    EXPECT_TRUE(log.Contains("Cancelled resource loading because engine will shutdown"));
    EXPECT_EQ(TestResource::loads, 0);
}

TEST_F(ResourceFactoryTest, NewResourceWithTakenNameKeepsTheFirst) {
    Resource* first = mFactory.NewResource(TestResource::kType, "Twin");
    // A taken name does not make creation fail: the caller gets a second object with its own
    // reference, while lookups still return the first.
    Resource* second = mFactory.NewResource(TestResource::kType, "Twin");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(mFactory.FindResource(TestResource::kType, "Twin"), first);
    second->Release();
    EXPECT_EQ(mFactory.FindResource(TestResource::kType, "Twin"), nullptr);
    first->Release();
}

TEST_F(ResourceFactoryTest, RenamedTemporaryIsFoundUnderAnyType) {
    Resource* temp = mFactory.CreateTemporaryResource(TestResource::kType);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->GetName().GetText(), std::string("Temporary resource"));
    EXPECT_EQ(mFactory.CountTemporaryResources(), 1u);
    temp->SetName("Renamed");
    // Temporaries match by name alone: the object was created with kType, yet asking for the other
    // type numbers returns it too.
    for (i32 type : {1, 2, 12, 24}) {
        EXPECT_EQ(mFactory.FindResource(type, "Renamed"), temp) << type;
    }
    // A persistent resource of the asked type comes first.
    Resource* named = mFactory.NewResource(TestResource::kType, "Renamed");
    EXPECT_EQ(mFactory.FindResource(TestResource::kType, "Renamed"), named);
    named->Release();
    temp->Release();
    EXPECT_EQ(mFactory.CountTemporaryResources(), 0u);
}

TEST_F(ResourceFactoryTest, PendingResourcesFinishOnePerCall) {
    Resource* a = mFactory.NewResource(TestResource::kType, "A");
    Resource* b = mFactory.NewResource(TestResource::kType, "B");
    auto* ta = static_cast<TestResource*>(a);
    ta->decoding = true;
    mFactory.AddPendingResource(a);
    mFactory.AddPendingResource(b);
    // Adding b again changes nothing: NewResource gave it one reference, the first add a second,
    // and the count stays 2.
    mFactory.AddPendingResource(b);
    EXPECT_EQ(b->GetRefCount(), 2);
    // From here the queue holds the last references, so a finished resource dies inside
    // ProcessPendingResources and its pointer must not be used afterwards.
    a->Release();
    b->Release();

    // The result tells whether work is still waiting; a decoding resource does not block the one
    // queued behind it.
    EXPECT_TRUE(mFactory.ProcessPendingResources());  // b finishes, a still decoding
    EXPECT_EQ(mFactory.GetPendingCount(), 1u);
    EXPECT_EQ(mFactory.FindResource(TestResource::kType, "B"), nullptr);
    EXPECT_TRUE(mFactory.ProcessPendingResources());
    EXPECT_EQ(mFactory.GetPendingCount(), 1u);
    ta->decoding = false;
    EXPECT_FALSE(mFactory.ProcessPendingResources());
    EXPECT_EQ(mFactory.GetPendingCount(), 0u);
}

TEST_F(ResourceFactoryTest, DeferredReleasesWaitForPermission) {
    Resource* a = mFactory.NewResource(TestResource::kType, "A");
    Resource* b = mFactory.NewResource(TestResource::kType, "B");
    static_cast<TestResource*>(a)->releasable = false;
    mFactory.AddDeferredRelease(a);
    mFactory.AddDeferredRelease(b);
    // The list took its own reference in AddDeferredRelease, which is why a is still found after
    // its creator's Release.
    a->Release();
    b->Release();
    mFactory.ProcessDeferredReleases();
    EXPECT_NE(mFactory.FindResource(TestResource::kType, "A"), nullptr);
    EXPECT_EQ(mFactory.FindResource(TestResource::kType, "B"), nullptr);
    static_cast<TestResource*>(a)->releasable = true;
    // The refused resource stayed listed, so a later pass frees it without a second
    // AddDeferredRelease.
    mFactory.ProcessDeferredReleases();
    EXPECT_EQ(mFactory.FindResource(TestResource::kType, "A"), nullptr);
}

TEST_F(ResourceFactoryTest, TypeFromExtension) {
    struct Case {
        const char* extension;
        i32 type;
        bool warns;
    };
    // Three-letter extensions with no entry give 0 silently, while another length, as in jpeg, ms
    // or the empty text, also logs a warning. The match is case-sensitive here, so TGA gives 0. A
    // type can have extensions besides its default: lub gives 5, whose default is lua.
    const Case cases[] = {
        {"etc", 1, false}, {"lub", 5, false}, {"ske", 11, false}, {"xml", 6, false}, {"pmp", 24, false},
        {"TGA", 0, false}, {"zzz", 0, false}, {"jpeg", 0, true},  {"", 0, true},     {"ms", 0, true},
    };
    for (const Case& c : cases) {
        LogRecorder log;
        EXPECT_EQ(mFactory.GetTypeFromExtension(c.extension), c.type) << c.extension;
        EXPECT_EQ(log.Count("Invalid file extension ( '" + std::string(c.extension) + "' )"), c.warns ? 1 : 0);
        EXPECT_EQ(log.Lines().size(), c.warns ? 1u : 0u) << c.extension;
    }
}

TEST_F(ResourceFactoryTest, TypeFromFileName) {
    struct Case {
        const char* name;
        i32 type;
    };
    // Case does not matter here, so a.TGA gives 1 although the bare extension TGA gives 0 in
    // GetTypeFromExtension. A dot at the very start has no name before it and yields 0, and so
    // does a name with no dot or with a four-letter extension.
    const Case cases[] = {{".TGA", 0}, {"a.TGA", 1}, {"hero.Lub", 5}, {"abc", 0}, {"hero_tga", 0}, {"x.jpeg", 0}};
    for (const Case& c : cases) {
        LogRecorder log;
        EXPECT_EQ(mFactory.GetTypeFromFileName(c.name), c.type) << c.name;
    }
    LogRecorder log;
    mFactory.GetTypeFromFileName("abc");
    EXPECT_TRUE(log.Contains("Invalid file name ( 'abc' ) : format must be 'filename.ext'"));
}

TEST_F(ResourceFactoryTest, TypeTableColumns) {
    EXPECT_STREQ(ResourceFactory::GetTypeFolderOf(19), "HUD/");
    EXPECT_STREQ(ResourceFactory::GetDefaultExtensionOf(1), "tga");
    EXPECT_STREQ(ResourceFactory::GetDefaultExtensionOf(7), "xxx");
    LogRecorder log;
    EXPECT_STREQ(ResourceFactory::GetTypeFolderOf(30), "Unknown/");
    EXPECT_TRUE(log.Contains("Unknown resource type"));
    EXPECT_FALSE(ResourceFactory::TypeHasDependencies(0));
    // The reserved type 7 and the out-of-range 99 answer true, whereas 0 answers false, so 0 needs
    // its own handling.
    EXPECT_TRUE(ResourceFactory::TypeHasDependencies(7));
    EXPECT_TRUE(ResourceFactory::TypeHasDependencies(99));
    EXPECT_FALSE(ResourceFactory::TypeHasDependencies(1));
    EXPECT_EQ(ResourceFactory::GetTypeOrder(19), 0u);
    EXPECT_EQ(ResourceFactory::GetTypeOrder(1), 22u);
    EXPECT_EQ(ResourceFactory::GetTypeOrder(0), 255u);
    EXPECT_TRUE(ResourceFactory::IsStreamedType(16));
    EXPECT_FALSE(ResourceFactory::IsStreamedType(1));
}

// Reading and writing share one path per type: the name's folder, then
// "Resources/", the type's folder, the file part and the extension.
TEST_F(ResourceFactoryTest, FilePathOfEveryTypeForAPackAndALooseFile) {
    const struct {
        i32 type;
        const char* tail;  // type folder + "X." + default extension
    } types[] = {
        {1, "Textures/X.tga"},      {2, "Meshes/X.msh"},       {3, "Materials/X.mat"},
        {4, "Fonts/X.fnt"},         {5, "Scripts/X.lua"},      {6, "XML/X.xml"},
        {7, "X.xxx"},               {8, "AIModels/X.aim"},     {9, "AnimClips/X.ani"},
        {10, "AnimBanks/X.anb"},    {11, "Skeletons/X.ske"},   {12, "Sounds/X.snd"},
        {13, "Musics/X.mus"},       {14, "Particles/X.par"},   {15, "Cursors/X.cur"},
        {16, "Movies/X.ogg"},       {17, "TextureClips/X.txc"}, {18, "SoundBanks/X.snb"},
        {19, "HUD/X.hud"},          {20, "Trails/X.tra"},      {21, "TextureCubes/X.tcm"},
        {22, "RenderMaps/X.rmp"},   {23, "HeightMaps/X.hmp"},  {24, "PixelMaps/X.pmp"},
    };
    // The root brings its own trailing slash. A null extension asks for the type's default, so
    // type 1 with Pack/X gives /data/ + Pack/ + Resources/ + Textures/ + X + .tga.
    const String root("/data/");
    for (const auto& t : types) {
        String loose;
        ResourceFactory::BuildFilePath(root, t.type, String("X"), nullptr, loose);
        EXPECT_EQ(std::string(loose.GetText()), std::string("/data/Resources/") + t.tail) << t.type;
        String packed;
        ResourceFactory::BuildFilePath(root, t.type, String("Pack/X"), nullptr, packed);
        EXPECT_EQ(std::string(packed.GetText()), std::string("/data/Pack/Resources/") + t.tail) << t.type;
    }
    // An empty extension is not the same as null: it is used as given, so Hero ends in a bare dot.
    // A/B/Hero is split at its last slash, which puts A/B/ before Resources/ and Hero after the
    // type folder.
    const struct {
        const char* name;
        const char* extension;
        const char* path;
    } names[] = {
        {"A/B/Hero", "dds", "/data/A/B/Resources/Textures/Hero.dds"},  // nested folders stay in front
        {"Pack/", nullptr, "/data/Resources/Textures/Pack/.tga"},      // no file part: the whole name
        {"Hero", "", "/data/Resources/Textures/Hero."},
    };
    for (const auto& n : names) {
        String path;
        ResourceFactory::BuildFilePath(root, 1, String(n.name), n.extension, path);
        EXPECT_STREQ(path.GetText(), n.path) << n.name;
    }
}

// Files keep a resource's whole name; a name read under a resource folder
// gets the folder once.
TEST_F(ResourceFactoryTest, StoredNamesResolveBelowTheCurrentFolderOnce) {
    // The folder counts as present when the stored name starts with all of it, slash included.
    // PackWater shares just the letters Pack, so it becomes Pack/PackWater, and B/Water matches
    // just the end of A/B/, so it becomes A/B/B/Water.
    const struct {
        const char* folder;
        const char* stored;
        const char* resolved;
    } cases[] = {
        {nullptr, "Water", "Water"},
        {nullptr, "Pack/Water", "Pack/Water"},
        {"Pack/", "Water", "Pack/Water"},
        {"Pack/", "Pack/Water", "Pack/Water"},
        {"Pack/", "Other/Water", "Pack/Other/Water"},
        {"Pack/", "PackWater", "Pack/PackWater"},
        {"A/B/", "A/B/Water", "A/B/Water"},
        {"A/B/", "B/Water", "A/B/B/Water"},
    };
    Kernel* kernel = Kernel::GetInstance();
    for (const auto& c : cases) {
        if (c.folder != nullptr) {
            kernel->PushResourceFolder(String(c.folder));
        }
        String out;
        ResourceFactory::ResolveStoredName(String(c.stored), out);
        EXPECT_STREQ(out.GetText(), c.resolved) << c.stored;
        // The same name is passed as plain C text, and out still holds the previous result: the
        // call must replace the text, not append to it.
        ResourceFactory::ResolveStoredName(c.stored, out);
        EXPECT_STREQ(out.GetText(), c.resolved) << c.stored;
        if (c.folder != nullptr) {
            kernel->PopResourceFolder();
        }
    }
}

TEST_F(ResourceFactoryTest, DumpLayout) {
    Resource* temp = mFactory.CreateTemporaryResource(TestResource::kType);
    Resource* b = mFactory.NewResource(TestResource::kType, "Bravo");
    Resource* a = mFactory.NewResource(TestResource::kType, "Al");
    a->AddRef();
    LogRecorder log;
    mFactory.Dump();
    const std::string rule(56, '=');
    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) {
        lines.push_back(line.text);
    }
    // The temporary comes first, and Al precedes Bravo although it was created later. The extra
    // AddRef on Al shows as ref:2, and the total of 3 counts temporary and persistent resources
    // together.
    const std::vector<std::string> expected = {
        rule,
        "Dumping Resource Factory :",
        rule,
        "    [000] Textures:       'Temporary resource' (ref:1)",
        "    [001] Textures:       'Al' (ref:2)",
        "    [002] Textures:       'Bravo' (ref:1)",
        rule,
        "Total Textures:       3",
        rule,
    };
    EXPECT_EQ(lines, expected);
    a->Release();
    a->Release();
    b->Release();
    temp->Release();
}

TEST_F(ResourceFactoryTest, FailedLoadLeavesNothingBehind) {
    // The header is complete, but one byte follows where the payload takes four, so the load fails
    // after the header was accepted.
    WriteResource("Textures/Short.tga", HeaderBytes("NcX", 1) + "\x01");
    int unregistered = 0;
    mFactory.SetUnregisterHook([](i32, const String&, void* user) { ++*static_cast<int*>(user); }, &unregistered);
    EXPECT_EQ(mFactory.GetResource(TestResource::kType, "Short"), nullptr);
    EXPECT_EQ(mFactory.CountPersistentResources(), 0u);
    EXPECT_EQ(mFactory.CountTemporaryResources(), 0u);
    // One call of the hook shows that the resource had been registered before the read failed and
    // was taken out once.
    EXPECT_EQ(unregistered, 1);
    EXPECT_EQ(Kernel::GetInstance()->GetCurrentResourceFolder().GetTextLength(), 0u);
}

}  // namespace
