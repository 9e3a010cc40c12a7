/*
 * Checks how a single resource counts references, loads from a file and saves back to it, with the
 * file bytes written and read directly by the tests. A file starts with a four-byte tag length,
 * the three-letter tag and a version byte, and the test resource adds a four-byte payload. Tests
 * create or load through mFactory, then compare payloads, messages and files on disk. Since a live
 * resource is returned from the table, it has to be released before a changed file is read again.
 */
#include "EngineCore/Kernel/Resource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"
#include "support/TestResources.h"

namespace {

using test_resources::HeaderBytes;
using test_resources::TestResource;

class ResourceTest : public test_resources::ResourceFixture {};

TEST_F(ResourceTest, NewResourceStartsWithOneReferenceAndDefaultFormat) {
    Resource* r = mFactory.NewResource(TestResource::kType, "Hero");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetRefCount(), 1);
    // Format 3 is what new resources get; a fresh resource saved further down is written with the
    // NcX tag.
    EXPECT_EQ(r->GetFileFormat(), 3);
    EXPECT_EQ(r->GetFlags(), Resource::kFlagSavable | Resource::kFlagPersistent);
    r->AddRef();
    EXPECT_EQ(r->GetRefCount(), 2);
    r->Release();
    // The lookup adds no reference, so the next Release is the last one and removes the entry.
    EXPECT_EQ(mFactory.FindResource(TestResource::kType, "Hero"), r);
    r->Release();
    EXPECT_EQ(mFactory.FindResource(TestResource::kType, "Hero"), nullptr);
}

TEST_F(ResourceTest, FileFormatIsKeptFromLoadToSave) {
    struct Case {
        const char* tag;
        const char* saved;
    };
    const Case cases[] = {{"NcI", "NcI"}, {"NcP", "NcP"}, {"NcX", "NcX"}};
    for (const Case& c : cases) {
        // The payload bytes 2A 00 00 00 are read low byte first, giving 42.
        WriteResource("Textures/Old.tga", HeaderBytes(c.tag, 1) + std::string("\x2A\0\0\0", 4));
        Resource* r = mFactory.GetResource(TestResource::kType, "Old");
        ASSERT_NE(r, nullptr) << c.tag;
        EXPECT_EQ(static_cast<TestResource*>(r)->payload, 42u);
        ASSERT_TRUE(r->Save());
        // Eight bytes are the whole header: 4 for the length, 3 for the tag, 1 for the version.
        EXPECT_EQ(TempDir::Read(mDir.File("Resources/Textures/Old.tga")).substr(0, 8), HeaderBytes(c.saved, 1))
            << c.tag;
        // Without this Release the next round would get the object loaded from the previous tag's
        // file.
        r->Release();
    }
    Resource* fresh = mFactory.NewResource(TestResource::kType, "Fresh");
    ASSERT_TRUE(fresh->Save());
    EXPECT_EQ(TempDir::Read(mDir.File("Resources/Textures/Fresh.tga")).substr(0, 8), HeaderBytes("NcX", 1));
    fresh->Release();
}

TEST_F(ResourceTest, NewerVersionWarnsAndLoads) {
    WriteResource("Textures/Next.tga", HeaderBytes("NcX", TestResource::kVersion + 1) + std::string(4, '\0'));
    LogRecorder log;
    Resource* r = mFactory.GetResource(TestResource::kType, "Next");
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(log.Contains("Trying to load resource file 'Next' which has been saved in a more recent format"));
    // The loader sees the version from the file, not its own, and the higher number leads to a
    // warning and not to a failure.
    EXPECT_EQ(static_cast<TestResource*>(r)->version, TestResource::kVersion + 1);
    r->Release();
}

TEST_F(ResourceTest, BadHeadersFailNamingTheResource) {
    // The explicit lengths keep the zero bytes. NcZ has a well-formed header but an unknown tag;
    // FF FF FF FF is a length of 4294967295, far beyond the three bytes that follow; the last case
    // ends inside the length field itself.
    const std::string cases[] = {
        HeaderBytes("NcZ", 1),
        std::string("\0\0\0\0\x01", 5),         // zero-length tag
        std::string("\x04\0\0\0NcXX\x01", 9),   // longer tag
        std::string("\x03\0\0\0NcX", 7),        // no version byte
        std::string("\xFF\xFF\xFF\xFFNcX", 7),  // huge tag length
        std::string("\x03\0", 2),               // cut length
    };
    for (const std::string& bytes : cases) {
        WriteResource("Textures/Bad.tga", bytes);
        LogRecorder log;
        EXPECT_EQ(mFactory.GetResource(TestResource::kType, "Bad"), nullptr);
        EXPECT_TRUE(log.Contains("Trying to load corrupted resource file 'Bad'"));
        EXPECT_TRUE(log.Contains("Could not load resource 'Bad'"));
        EXPECT_EQ(mFactory.CountPersistentResources(), 0u);
    }
}

TEST_F(ResourceTest, ReadPathUsesFolderPartAndSecondRoot) {
    WriteResource("Textures/Flat.tga", HeaderBytes("NcX", 1) + std::string("\x01\0\0\0", 4));
    WriteFile("Pack/Resources/Textures/Hero.tga", HeaderBytes("NcX", 1) + std::string("\x02\0\0\0", 4));
    Resource* flat = mFactory.GetResource(TestResource::kType, "Flat");
    Resource* hero = mFactory.GetResource(TestResource::kType, "Pack/Hero");
    ASSERT_NE(flat, nullptr);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(static_cast<TestResource*>(flat)->payload, 1u);
    EXPECT_EQ(static_cast<TestResource*>(hero)->payload, 2u);
    EXPECT_EQ(static_cast<TestResource*>(hero)->folderDuringLoad, "Pack/");
    // hero must go before the second root is set, otherwise GetResource would return the live
    // object with payload 2.
    hero->Release();

    // A second root wins only where the file exists.
    TempDir second;
    Kernel::GetInstance()->SetSecondRootFolder((second.Path().string() + "/").c_str());
    std::filesystem::create_directories(second.Path() / "Pack/Resources/Textures");
    second.Write("Pack/Resources/Textures/Hero.tga", HeaderBytes("NcX", 1) + std::string("\x03\0\0\0", 4));
    hero = mFactory.GetResource(TestResource::kType, "Pack/Hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(static_cast<TestResource*>(hero)->payload, 3u);
    hero->Release();
    // Flat is loaded afresh with the second root in place; it has no copy there, so the first
    // root's payload 1 comes back.
    flat->Release();
    flat = mFactory.GetResource(TestResource::kType, "Flat");
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(static_cast<TestResource*>(flat)->payload, 1u);
    flat->Release();
}

TEST_F(ResourceTest, SaveWritesWhereLoadReads) {
    std::filesystem::create_directories(mDir.Path() / "Pack/Resources/Textures");
    Resource* r = mFactory.NewResource(TestResource::kType, "Pack/Hero");
    static_cast<TestResource*>(r)->payload = 7;
    ASSERT_TRUE(r->Save());
    EXPECT_EQ(TempDir::Read(mDir.File("Pack/Resources/Textures/Hero.tga")),
              HeaderBytes("NcX", 1) + std::string("\x07\0\0\0", 4));
    // The folder part must not end up below the type folder, which would give
    // Resources/Textures/Pack/Hero.tga.
    EXPECT_FALSE(std::filesystem::exists(mDir.Path() / "Resources/Textures/Pack"));
    r->Release();
    Resource* back = mFactory.GetResource(TestResource::kType, "Pack/Hero");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<TestResource*>(back)->payload, 7u);
    back->Release();
}

TEST_F(ResourceTest, SaveRefusals) {
    Resource* locked = mFactory.NewResource(test_resources::LockedResource::kType, "Locked");
    ASSERT_NE(locked, nullptr);
    LogRecorder log;
    File file;
    EXPECT_FALSE(locked->BeginSave(file, 1));
    EXPECT_TRUE(log.Contains("Trying to save a resource that cannot be saved"));
    // BeginSave refuses without leaving the file open, so the caller has nothing to close.
    EXPECT_FALSE(file.IsOpen());
    locked->Release();
}

TEST_F(ResourceTest, MissingOrEmptyFileFails) {
    LogRecorder log;
    EXPECT_EQ(mFactory.GetResource(TestResource::kType, "Missing"), nullptr);
    EXPECT_EQ(log.CountPrefix("Cannot open resource file '"), 1);
    WriteResource("Textures/Empty.tga", "");
    EXPECT_EQ(mFactory.GetResource(TestResource::kType, "Empty"), nullptr);
    // The missing and the empty file both reach the loader, so the counter tells attempts, not
    // successes.
    EXPECT_EQ(TestResource::loads, 2);
    EXPECT_EQ(mFactory.CountPersistentResources(), 0u);
}

TEST_F(ResourceTest, UnsafeNamesAreRefusedBeforeAnyPath) {
    const std::string names[] = {"/etc/passwd", "../up", "a/../../b", "..", "a\\b", std::string("a\0b", 3), "C:x"};
    for (const std::string& name : names) {
        String text;
        // AppendBytes takes the size, so the zero byte between a and b reaches the name check;
        // plain C text would be cut to a.
        text.AppendBytes(static_cast<u32>(name.size()), name.data());
        LogRecorder log;
        EXPECT_EQ(mFactory.GetResource(TestResource::kType, text), nullptr) << name;
        EXPECT_EQ(mFactory.NewResource(TestResource::kType, text), nullptr) << name;
        EXPECT_EQ(log.Count("Bad resource file name"), 2) << name;
        EXPECT_EQ(log.CountPrefix("Cannot open"), 0) << name;
    }
    // Two dots are refused as a whole path component, not as part of a longer one such as a..b or
    // ..y.
    for (const char* fine : {"a..b/c", "x/..y", "Pack/Hero"}) {
        EXPECT_TRUE(Resource::IsSafeName(fine)) << fine;
    }
    // A resource renamed after creation is still checked when it saves.
    Resource* r = mFactory.CreateTemporaryResource(TestResource::kType);
    r->SetName("../escape");
    LogRecorder log;
    EXPECT_FALSE(r->Save());
    EXPECT_TRUE(log.Contains("Bad resource file name"));
    EXPECT_FALSE(std::filesystem::exists(mDir.Path().parent_path() / "escape.tga"));
    r->Release();
}

}  // namespace
