/*
 * Runs the cache script slots against a scripted host cache and against real files below the
 * kernel's root folder. Script calls go through the host fixture, the kernel passes cache requests
 * to the callbacks, and these record into one global that the tests read back. Tests that call
 * Install have a host cache; the others run with no callbacks set and cover the warnings or the
 * slots that read files themselves. The global and the kernel outlive each test, so SetUp resets
 * the first and TearDown unhooks the callbacks from the second.
 */
#include <cstdint>
#include <filesystem>
#include <limits>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "support/ImageFixtures.h"
#include "support/ScriptTestHost.h"
#include "support/TempDir.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

// A host cache that answers from a script of statuses and records calls.
struct FakeCache {
    // The texts are copied out of the engine strings, so a record stays valid after the callback
    // returns.
    struct Added {
        std::string name, url, postData;
        bool streaming;
    };
    std::vector<Added> added;
    std::vector<std::string> calls;
    // Progress by file name, set by the tests: 1.0 counts as complete, 0.25 as still loading. A
    // name without an entry reads as -1.
    std::map<std::string, float> status;
    std::vector<u8> created;  // the bytes of the last buffer stored
};
// The callbacks are plain functions registered with a null user pointer, so they share their state
// through this global.
FakeCache gCache;

void AddFile(const String& name, const String& url, const String& postData, bool streaming, void*) {
    gCache.added.push_back({name.GetText(), url.GetText(), postData.GetText(), streaming});
}
// Looks the name up without adding it, so asking about an unknown file leaves the map as it was.
float Status(const String& name, void*) {
    const auto found = gCache.status.find(name.GetText());
    return found != gCache.status.end() ? found->second : -1.0f;
}
void Pause(const String& name, void*) {
    gCache.calls.push_back("pause " + std::string(name.GetText()));
}
// Reports success whatever the name. It leaves the status map alone, so a removed file keeps its
// status until the test changes it.
bool Remove(const String& name, void*) {
    gCache.calls.push_back("remove " + std::string(name.GetText()));
    return true;
}
bool Copy(const String& name, const String& destination, void*) {
    gCache.calls.push_back("copy " + std::string(name.GetText()) + " " + destination.GetText());
    return true;
}
// Copies the bytes during the call, so the check does not depend on how long the engine keeps the
// buffer. The status map is not touched: a created file counts as present only if the test gave it
// a status.
bool CreateFromBuffer(const String& name, Buffer* buffer, void*) {
    gCache.calls.push_back("create " + std::string(name.GetText()));
    gCache.created.assign(buffer->GetData(), buffer->GetData() + buffer->GetSize());
    return true;
}
void Empty(void*) {
    gCache.calls.push_back("empty");
}

class ScriptAPICacheFamily : public ::testing::Test {
protected:
    // Drops the calls, files and statuses left by the test before.
    void SetUp() override { gCache = FakeCache(); }
    // Kept apart from SetUp so that a test can also run with no host cache at all.
    void Install() {
        Kernel* kernel = Kernel::GetInstance();
        kernel->SetCacheAddFileCallback(&AddFile, nullptr);
        kernel->SetCacheFileStatusCallback(&Status, nullptr);
        kernel->SetCachePauseCallback(&Pause, nullptr);
        kernel->SetCacheRemoveCallback(&Remove, nullptr);
        kernel->SetCacheCopyCallback(&Copy, nullptr);
        kernel->SetCacheCreateFromBufferCallback(&CreateFromBuffer, nullptr);
        kernel->SetCacheEmptyCallback(&Empty, nullptr);
    }
    // The kernel is a singleton, so callbacks left in place would still answer in later tests.
    // Clearing them does no harm to a test that never called Install.
    void TearDown() override {
        Kernel* kernel = Kernel::GetInstance();
        kernel->SetCacheAddFileCallback(nullptr, nullptr);
        kernel->SetCacheFileStatusCallback(nullptr, nullptr);
        kernel->SetCachePauseCallback(nullptr, nullptr);
        kernel->SetCacheRemoveCallback(nullptr, nullptr);
        kernel->SetCacheCopyCallback(nullptr, nullptr);
        kernel->SetCacheCreateFromBufferCallback(nullptr, nullptr);
        kernel->SetCacheEmptyCallback(nullptr, nullptr);
    }
    Host host;
};

}  // namespace

TEST_F(ScriptAPICacheFamily, DownloadsReachTheHostCacheWithTheirPostData) {
    Install();
    Host::Scope scope(host);
    host.Call(Slot::cache_addFile, {host.S("a.jpg"), host.S("http://x/a.jpg")});
    host.Call(Slot::cache_addFile, {host.S("b.jpg"), host.S("http://x/b"), host.S("k=v")});
    // A nil third argument must give the same post data as leaving the argument out, as the first
    // call does.
    host.Call(Slot::cache_addFile, {host.S("c.jpg"), host.S("http://x/c"), Host::Nil()});
    // The streaming slot ends in the same add callback as the plain one; for this .jpg name the
    // flag arrives as false.
    host.Call(Slot::cache_addStreamFile, {host.S("d.jpg"), host.S("http://x/d")});
    ASSERT_EQ(gCache.added.size(), 4u);
    EXPECT_EQ(gCache.added[0].name, "a.jpg");
    EXPECT_EQ(gCache.added[0].url, "http://x/a.jpg");
    EXPECT_EQ(gCache.added[0].postData, "");
    EXPECT_EQ(gCache.added[1].postData, "k=v");
    EXPECT_EQ(gCache.added[2].postData, "");
    EXPECT_FALSE(gCache.added[3].streaming);  // only movies stream

    // 0.25 has an exact float form, so the status can be compared with EXPECT_EQ after its trip
    // through the script value.
    gCache.status["a.jpg"] = 0.25f;
    struct Case {
        Value name;
        float status;
    };
    // One file with a status, one the cache does not know, a nil name and a name that climbs out
    // of its folder. The last three all give -1.
    const Case cases[] = {{host.S("a.jpg"), 0.25f}, {host.S("never.jpg"), -1.0f}, {Host::Nil(), -1.0f},
                          {host.S("../up.jpg"), -1.0f}};
    for (const Case& c : cases) {
        const Host::CallResult r = host.Call(Slot::cache_getFileStatus, {c.name});
        // Even a nil name gets exactly one result, so a script can read the status without testing
        // for nil first.
        ASSERT_EQ(r.count, 1);
        EXPECT_EQ(r.results[0].GetNumber(), c.status);
    }

    // a.jpg still stands at 0.25 here, so the cancel that follows finds it incomplete and asks the
    // host to remove it.
    host.Call(Slot::cache_pauseFile, {host.S("a.jpg")});
    host.Call(Slot::cache_cancelFile, {host.S("a.jpg")});  // incomplete: removed
    gCache.status["done.jpg"] = 1.0f;
    host.Call(Slot::cache_cancelFile, {host.S("done.jpg")});  // complete: kept
    const Host::CallResult copied = host.Call(Slot::cache_copyFile, {host.S("done.jpg"), host.S("file:///tmp/x")});
    EXPECT_TRUE(copied.results[0].GetBoolean());
    host.Call(Slot::cache_empty, {});
    // The comparison covers order and absence alike: there is no "remove done.jpg", so cancelling
    // a file at 1.0 made no call to the host.
    const std::vector<std::string> expected = {"pause a.jpg", "remove a.jpg", "copy done.jpg file:///tmp/x", "empty"};
    EXPECT_EQ(gCache.calls, expected);
}

// Install is not called, so every cache callback is null while the slots run.
TEST_F(ScriptAPICacheFamily, WithoutACacheStatusesAreMinusOneAndWarn) {
    Host::Scope scope(host);
    for (Slot slot : {Slot::cache_getFileStatus, Slot::cache_getFileCopyStatus}) {
        const Host::CallResult r = host.Call(slot, {host.S("a.jpg")});
        ASSERT_EQ(r.count, 1);
        EXPECT_EQ(r.results[0].GetNumber(), -1.0f);
        // The log keeps its lines across the loop. The first slot brings the count to 1 and the
        // second to 2, so each call warns once.
        EXPECT_EQ(host.GetLog().Count("Cache system not available..."), slot == Slot::cache_getFileStatus ? 1 : 2);
    }
    // Copying still returns a boolean, here false. The add and empty calls after it have no
    // checked result and only have to return with no callback set.
    const Host::CallResult copied = host.Call(Slot::cache_copyFile, {host.S("a.jpg"), host.S("file:///tmp/a")});
    EXPECT_FALSE(copied.results[0].GetBoolean());
    host.Call(Slot::cache_addFile, {host.S("a.jpg"), host.S("http://x")});
    host.Call(Slot::cache_empty, {});
}

TEST_F(ScriptAPICacheFamily, FilePropertiesReadImageHeadersAndRefuseBadNames) {
    // The folder name is appended with no separator between, so this relies on the root folder's
    // text ending in one.
    const std::filesystem::path textures = std::string(Kernel::GetInstance()->GetRootFolder().GetText()) +
                                           "Resources/Textures";
    std::filesystem::create_directories(textures);
    // 24 by 10 pixels of 3 bytes each, 720 bytes of value 128. The unequal sides make a swapped
    // width and height show up.
    const ImageFixtures::Bytes jpeg = ImageFixtures::MakeJPEG(24, 10, ImageFixtures::Bytes(24 * 10 * 3, 128), 90);
    // The stream is a temporary: it is flushed and closed at the end of this statement, before a
    // slot reads the file. Binary mode keeps the image bytes from being translated.
    std::ofstream(textures / "photo.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));

    Host::Scope scope(host);
    struct Case {
        const char* name;
        float property;
        bool answered;
        float value;
    };
    // Property 1 is the width and 2 the height; any other number gives nil. A fraction is cut off,
    // so 1.9 asks for property 1. 4e9 is past the largest i32 and must not wrap round to a valid
    // property.
    const Case cases[] = {{"photo.jpg", 1, true, 24},      {"photo.jpg", 2, true, 10},   {"photo.jpg", 3, false, 0},
                          {"photo.jpg", 1.9f, true, 24},    {"photo.jpg", -1, false, 0},  {"photo.jpg", 4e9f, false, 0},
                          {"missing.jpg", 1, false, 0},     {"photo", 1, false, 0},       {"../photo.jpg", 1, false, 0}};
    for (const Case& c : cases) {
        // The same name occurs with several properties, so the trace needs both to identify a
        // case.
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.property));
        const Host::CallResult r = host.Call(Slot::cache_getFileProperty, {host.S(c.name), Host::N(c.property)});
        // A refusal is one nil result, not an empty result list.
        ASSERT_EQ(r.count, 1);
        if (c.answered) {
            ASSERT_EQ(r.results[0].type, Value::kTypeNumber);
            EXPECT_EQ(r.results[0].GetNumber(), c.value);
        } else {
            EXPECT_EQ(r.results[0].type, Value::kTypeNil);
        }
    }
    // The message quotes 'photo', the one name in the table without an extension, and appears
    // once.
    EXPECT_EQ(host.GetLog().Count("Cache : invalid file name ( 'photo' ) : format must be 'filename.ext'"), 1);
}

TEST_F(ScriptAPICacheFamily, ContentIsReadAsTextOnlyBelowTheRoot) {
    const std::string root = Kernel::GetInstance()->GetRootFolder().GetText();
    // The newline lies inside the text, so the whole file has to come back and not just its first
    // line.
    std::ofstream(root + "notes.txt") << "line one\nline two";
    // A file beside the root that a name climbing out of it would reach.
    const std::filesystem::path outside = std::filesystem::path(root).parent_path().parent_path() / "outside.txt";
    // With a root such as /t/root/, the first parent_path above only drops the trailing separator
    // and the second gives /t, so the file lands at /t/outside.txt.
    std::ofstream(outside) << "secret";

    Host::Scope scope(host);
    struct Case {
        Value name;
        const char* content;
    };
    // The outside file is named both by climbing and by its absolute path. Both exist on disk, yet
    // they must read the same as a missing file or a nil name.
    const Case cases[] = {{host.S("notes.txt"), "line one\nline two"},
                          {host.S("../" + outside.filename().string()), ""},
                          {host.S(outside.string()), ""},
                          {host.S("absent.txt"), ""},
                          {Host::Nil(), ""}};
    for (const Case& c : cases) {
        const Host::CallResult r = host.Call(Slot::cache_getFileContentAsString, {c.name});
        ASSERT_EQ(r.count, 1);
        EXPECT_STREQ(r.results[0].ToString(), c.content);
    }
    // The file lies beside the root folder, so the test removes it itself.
    std::filesystem::remove(outside);
}

// A native buffer as it travels in a script value: its address beside
// its byte length.
Value NativeBuffer(void* data, u32 bytes) {
    // The word holds the length and the text pointer holds the address, which keeps its full width
    // there. The value does not own the memory, so the block must outlive it.
    return Value::Make(Value::kTypeHandle, bytes, static_cast<const char*>(data));
}

TEST_F(ScriptAPICacheFamily, FileContentIsCopiedIntoANativeBufferThatHoldsIt) {
    const std::string root = Kernel::GetInstance()->GetRootFolder().GetText();
    std::ofstream(root + "blob.bin", std::ios::binary) << "ABCDEF";
    // Opening the stream and closing it at once is enough to create a file of 0 bytes.
    std::ofstream(root + "empty.bin", std::ios::binary);

    Host::Scope scope(host);
    struct Case {
        const char* what;
        Value name;
        u32 capacity;  // bytes the value carries; the block holds 8
        bool token;    // an object token in place of the buffer
        bool ok;
        const char* block;
    };
    // blob.bin holds 6 bytes. A capacity of 6 or 8 takes them all and leaves the last two dots
    // alone; a capacity of 5 gets nothing, not the first 5 bytes. An empty file counts as a
    // failure too.
    const Case cases[] = {
        {"exact", host.S("blob.bin"), 6, false, true, "ABCDEF.."},
        {"larger", host.S("blob.bin"), 8, false, true, "ABCDEF.."},
        {"too small", host.S("blob.bin"), 5, false, false, "........"},
        {"empty file", host.S("empty.bin"), 8, false, false, "........"},
        {"missing file", host.S("absent.bin"), 8, false, false, "........"},
        {"outside the root", host.S("../blob.bin"), 8, false, false, "........"},
        {"name as a number", Host::N(5), 8, false, false, "........"},
        {"object token", host.S("blob.bin"), 8, true, false, "........"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Eight dots and a terminator, so the block compares as a C string. It is made anew for
        // each case, so bytes from an earlier copy cannot pass for this one's.
        char block[9] = "........";
        // A token has the handle type of a buffer but carries the mark's address as its pointer.
        // Its word 1 must not be taken for a length, nor the mark for memory to write to.
        const Value buffer = c.token ? Value::Make(Value::kTypeHandle, 1, ScriptAPI::kObjectTokenMark)
                                     : NativeBuffer(block, c.capacity);
        const Host::CallResult r = host.Call(Slot::cache_copyFileContentToBuffer, {c.name, buffer});
        ASSERT_EQ(r.count, 1);
        EXPECT_EQ(r.results[0].type, Value::kTypeBoolean);
        EXPECT_EQ(r.results[0].GetBoolean(), c.ok);
        // Checked for failures as well: a refused copy must leave the block untouched.
        EXPECT_STREQ(block, c.block);
    }
    EXPECT_EQ(host.GetLog().Count("cache.copyFileContentToBuffer : 'blob.bin' holds 6 bytes, the buffer 5"), 1);

    // Plain handles and numbers are no buffers.
    u8 block[8] = {};
    // The first value is a handle whose number is the low 32 bits of the block's address. Without
    // a pointer beside the word it must be refused, as must a number equal to the block's size.
    for (const Value& other : {Value::MakeHandle(static_cast<u32>(reinterpret_cast<uintptr_t>(block))), Host::N(8),
                               Host::Nil()}) {
        const Host::CallResult r = host.Call(Slot::cache_copyFileContentToBuffer, {host.S("blob.bin"), other});
        EXPECT_FALSE(r.results[0].GetBoolean());
    }
    EXPECT_EQ(std::vector<u8>(block, block + 8), std::vector<u8>(8, 0));
}

TEST_F(ScriptAPICacheFamily, CacheFilesAreMadeFromTheCarriedBytesOnly) {
    Install();
    Host::Scope scope(host);
    u8 block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const Value buffer = NativeBuffer(block, 8);
    // The fake does not set statuses on creation, so the file has to be marked complete beforehand
    // for the slot to report success.
    gCache.status["a.bin"] = 1.0f;
    struct Case {
        const char* what;
        std::vector<Value> arguments;
        bool ok;
        std::vector<u8> stored;  // empty: the cache was not asked
    };
    // 4.7 is cut to 4 bytes, and 0.5 is cut to 0 and refused like 0 itself. For b.bin the callback
    // gets the 2 bytes and returns true, yet the script sees false, because the cache gives no
    // finished status for that name. Text is no size here, even if it reads as a number.
    const Case cases[] = {
        {"part", {host.S("a.bin"), buffer, Host::N(4.7f)}, true, {1, 2, 3, 4}},
        {"whole", {host.S("a.bin"), buffer, Host::N(8)}, true, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"not reported by the cache", {host.S("b.bin"), buffer, Host::N(2)}, false, {1, 2}},
        {"beyond the buffer", {host.S("a.bin"), buffer, Host::N(9)}, false, {}},
        {"size 0", {host.S("a.bin"), buffer, Host::N(0)}, false, {}},
        {"size below 1", {host.S("a.bin"), buffer, Host::N(0.5f)}, false, {}},
        {"size as text", {host.S("a.bin"), buffer, host.S("4")}, false, {}},
        {"size not finite", {host.S("a.bin"), buffer, Host::N(std::numeric_limits<float>::infinity())}, false, {}},
        {"plain handle", {host.S("a.bin"), Value::MakeHandle(3), Host::N(4)}, false, {}},
        {"name as a number", {Host::N(1), buffer, Host::N(4)}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Calls and bytes are checked per case, so the records of the previous one have to go
        // first.
        gCache.calls.clear();
        gCache.created.clear();
        const Host::CallResult r = host.Call(Slot::cache_createFileFromBuffer, c.arguments);
        ASSERT_EQ(r.count, 1);
        EXPECT_EQ(r.results[0].GetBoolean(), c.ok);
        // A refused argument must stop the request before the host cache is called; otherwise the
        // host is called exactly once.
        EXPECT_EQ(gCache.calls.size(), c.stored.empty() ? 0u : 1u);
        EXPECT_EQ(gCache.created, c.stored);
    }
    // Comes from the size 9 case alone; the other refusals do not log this text.
    EXPECT_EQ(host.GetLog().Count("cache.createFileFromBuffer : 9 bytes asked of a buffer of 8"), 1);
}
