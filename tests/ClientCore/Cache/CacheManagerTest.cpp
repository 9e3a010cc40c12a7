/*
 * Runs the cache manager with a kernel and files in a temporary folder, while HTTP and the clock
 * are replaced. A typical test adds a file, answers the recorded request through FakeHTTP's
 * Deliver, pumps the file manager with FlushWrites until the background writes end, and then
 * compares the raw bytes on disk with what the file layer serves. The fixture must build the
 * manager after the kernel and the network, and delete it before the kernel shuts down. The clock
 * is static state, so it is cleared again after use.
 */
#include "ClientCore/Cache/CacheManager.h"

#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>
#include <utime.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ClientCore/Network/NetworkManager.h"
#include "ClientCore/Platform/ClientPlatform.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Files/FileManager.h"
#include "EngineCore/LowLevel/Core/Files/PakFile.h"
#include "support/BoundedWait.h"
#include "support/ByteHelpers.h"
#include "support/FakeHTTP.h"
#include "support/KernelDoubles.h"
#include "support/LogRecorder.h"
#include "support/PackWriter.h"
#include "support/TempDir.h"

namespace kd = kernel_doubles;

namespace {

// Noon, 11 January 2021 UTC: day of the year 10 in any time zone.
constexpr i64 kDay10 = 1610366400;
// Tests move this value to make files older. It outlives a test, so SetUp puts it back.
i64 gNow = kDay10;
i64 FixedClock() {
    return gNow;
}

using RealFilesMaker = kd::RealFilesMaker;

// Gives the bytes of a whole download file. The header comes from CacheEntry::BuildHeader, so a
// comparison with it shows that the manager writes that header, not that the layout is right.
// Content-Length is taken from the content, so a length mismatch cannot come from this helper.
std::string VDC2(const std::string& name, const std::string& lastModified, const std::string& eTag,
                 const std::string& content, u32 day) {
    CacheEntry entry;
    entry.SetName(String(name.c_str()));
    entry.SetValidators(String(lastModified.c_str()), String(eTag.c_str()),
                        String(std::to_string(content.size()).c_str()));
    Buffer header;
    entry.BuildHeader(day, &header);
    return BufferBytes(header) + content;
}

// The length is passed in separately because a response arrives with the first piece, when the
// body may be only partly there.
std::string Response(const std::string& lastModified, const std::string& eTag, size_t length) {
    return "HTTP/1.1 200 OK\r\nLast-Modified: " + lastModified + "\r\nETag: " + eTag +
           "\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
}

class CacheManagerTest : public ::testing::Test {
protected:
    // The root folder is set before the manager is initialised, because the cache folder lies
    // under it, as mRoot + "Cache/". The fake HTTP manager is put into mNetwork first too, since
    // the manager sends its requests through that object.
    void SetUp() override {
        gNow = kDay10;
        CacheManager::SetClock(FixedClock);
        mKernel = Kernel::GetInstance();
        ASSERT_TRUE(mKernel->Init(1));
        mRoot = mDir.Path().string() + "/data/";
        std::filesystem::create_directories(mRoot);
        mKernel->SetRootFolder(String(mRoot.c_str()));
        mNetwork.SetHTTPConnectionManager(&mHttp);
        mCache = MEM_NEW(kMemoryTagDebug0, CacheManager);
        mCache->Init(&mNetwork, mKernel);
        mCache->SetApplicationURL(String("http://host/app.vdk"));
    }

    // The manager goes before the kernel shuts down, because its deletion takes its callbacks and
    // its open hook out of the kernel.
    void TearDown() override {
        MEM_DELETE(mCache);
        mKernel->Shutdown();
        CacheManager::SetClock(nullptr);
    }

    FileManager* Files() { return mKernel->GetFileManager(); }

    // Pumps the file manager until nothing waits to be written.
    void FlushWrites() {
        const auto deadline = std::chrono::steady_clock::now() + bounded_wait::kBound;
        while (std::chrono::steady_clock::now() < deadline) {
            Files()->Update();
            bool busy = false;
            for (u32 i = 0; i < mCache->GetRoot()->GetEntryCount(); ++i) {
                const CacheEntry* entry = mCache->GetRoot()->GetEntryAt(i);
                // Only entries of the current root are watched. A write for an entry that was
                // removed, or that belonged to an earlier application, is not waited for.
                busy = busy || Files()->IsInWriteQueue(entry->GetLocalPath().GetText());
            }
            if (!busy) {
                Files()->Update();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // This marks the test as failed but returns normally, so the checks after the call still
        // run.
        ADD_FAILURE() << "writes did not finish";
    }

    // The status with the open-pack flag once a plain file's background
    // preload, which the first ask starts, has ended (5 s at most).
    float LoadedStatus(const std::function<float()>& status) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        float value = status();
        // While a preload runs the status is the constant 0.99f, so an exact comparison works.
        // Other values, such as -1 or 1, end the wait at once. If the time runs out, 0.99 is
        // returned and the caller's own check fails.
        while (value == 0.99f && std::chrono::steady_clock::now() < deadline) {
            Files()->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            value = status();
        }
        return value;
    }
    float LoadedStatus(const char* name) {
        return LoadedStatus([this, name] { return mCache->GetFileStatus(String(name), true); });
    }

    std::string CachePath(const char* name) { return mCache->GetLocalPath(String(name)).GetText(); }
    std::string CacheFolder() { return mCache->GetCacheFolder().GetText(); }
    CacheEntry* Entry(const char* name) { return mCache->FindEntry(String(name)); }

    // Starts a download of name and returns its request index.
    size_t StartDownload(const char* name, bool streaming = false) {
        const std::string url = std::string("http://host/") + name;
        EXPECT_TRUE(
            mCache->AddFile(String(name), String(url.c_str()), String(), String(), nullptr, nullptr, streaming, false));
        // The newest call is taken to be the one for this name. If the manager made no request, as
        // for a pack that is already complete, the index belongs to an earlier download, or wraps
        // round when there is none, so it must not be used then.
        return mHttp.calls.size() - 1;
    }

    // Reads through the file layer, where the manager's open hook can answer, while TempDir::Read
    // shows the bytes on disk with their header. The marker text tells a failed open from an empty
    // file.
    std::string ReadFile(const std::string& path) {
        File file;
        if (!file.OpenForRead(path.c_str(), 1, nullptr, 0, 0, 0)) {
            return "<not opened>";
        }
        std::string text = BufferBytes(file.GetBuffer());
        file.Close();
        return text;
    }

    RealFilesMaker mMaker;
    // As a member it is built before SetUp runs, so the kernel's Init finds the maker in place.
    // Declared after mMaker, it is also destroyed first, while the maker still exists.
    kd::ScopedServiceMaker mInstalled{&mMaker};
    Kernel* mKernel = nullptr;
    TempDir mDir;
    std::string mRoot;
    FakeHTTP mHttp;
    NetworkManager mNetwork;
    CacheManager* mCache = nullptr;
};

TEST_F(CacheManagerTest, KindsFollowTheName) {
    struct Case {
        const char* name;
        bool streaming;
        i16 kind;
    };
    // The near pair matters: "KVRX_Low.s01" is a game pack, "KVRX_Low.s1" a plain file. The stream
    // case depends on the streaming argument, which CreateEntry does not take, so the loop starts
    // a download for it.
    const Case cases[] = {
        {"Packs/extra.vdk", false, CacheEntry::kKindPack},
        {"KVRX_Low.s01", false, CacheEntry::kKindGamePack},
        {"KVRX_Low.s1", false, CacheEntry::kKindPlain},
        {"Calyxor@@Cache@@Temp_score.xml", false, CacheEntry::kKindTemporary},
        {"Resources/Movies/intro.ogg", true, CacheEntry::kKindStream},
        {"Resources/Textures/a.tga", false, CacheEntry::kKindPlain},
    };
    for (const Case& c : cases) {
        if (c.streaming) {
            StartDownload(c.name, true);
        } else {
            ASSERT_NE(mCache->CreateEntry(String(c.name)), nullptr);
        }
        ASSERT_NE(Entry(c.name), nullptr) << c.name;
        EXPECT_EQ(Entry(c.name)->GetKind(), c.kind) << c.name;
    }
    EXPECT_EQ(CachePath("a.xml"), CacheFolder() + ClientPlatform::MakeFileIdentifier(String("a.xml")).GetText());
    // A file URL already names a real file, so it becomes that file's own path and not an
    // identifier in the cache folder.
    EXPECT_EQ(CachePath("file:///tmp/a.xml"), "/tmp/a.xml");
    EXPECT_EQ(CacheFolder(), mRoot + "Cache/");
}

TEST_F(CacheManagerTest, DownloadBecomesAVDC2FileWrittenInTheBackground) {
    const size_t call = StartDownload("a.xml");
    ASSERT_EQ(mHttp.calls.size(), 1u);
    EXPECT_EQ(mHttp.calls[call].method, FakeHTTP::kGet);
    EXPECT_STREQ(mHttp.calls[call].request.url.GetText(), "http://host/a.xml");
    EXPECT_FLOAT_EQ(mCache->GetFileStatus(String("a.xml"), false), 0.0f);

    const std::string header = Response("Mon", "\"e1\"", 11);
    // An accepted piece is answered with its size plus 3: 6 + 3 = 9 here, and 3 + 3 = 6 for "abc"
    // in the next test. The answer 0, given for the last piece below, ends the request.
    EXPECT_EQ(mHttp.Deliver(call, "hello ", 11, false, header), 6 + 3);
    EXPECT_FLOAT_EQ(mCache->GetFileStatus(String("a.xml"), false), 6.0f / 11.0f);
    EXPECT_EQ(mHttp.Deliver(call, "world", 11, true), 0);
    FlushWrites();
    EXPECT_FLOAT_EQ(LoadedStatus("a.xml"), 1.0f);

    const std::string onDisk = TempDir::Read(CachePath("a.xml"));
    // The header carries the day of the fixed clock, 10, and the validators that came with the
    // first piece.
    EXPECT_EQ(onDisk, VDC2("a.xml", "Mon", "\"e1\"", "hello world", 10));
    EXPECT_TRUE(mCache->IsCacheFileValid(String(CachePath("a.xml").c_str())));
    // The offset equals the header's size, which is everything in front of the 11 content bytes.
    EXPECT_EQ(mCache->GetDataOffset(String("a.xml")), onDisk.size() - 11);

    // The file layer reads the content behind the header.
    EXPECT_EQ(ReadFile("a.xml"), "hello world");
    // An absolute path under the root folder leads to the same entry as the bare name.
    EXPECT_EQ(ReadFile(mRoot + "a.xml"), "hello world");
}

TEST_F(CacheManagerTest, FailuresPausesAndKeptBytes) {
    const size_t failing = StartDownload("fail.xml");
    EXPECT_EQ(mHttp.Fail(failing), -2);
    EXPECT_FLOAT_EQ(mCache->GetFileStatus(String("fail.xml"), false), -2.0f);
    EXPECT_EQ(ReadFile("fail.xml"), "<not opened>");

    const size_t paused = StartDownload("paused.xml");
    mCache->PauseFile(String("paused.xml"));
    // While the entry is paused, the client learns of it through request.pause and holds the piece
    // back, so the entry never sees these bytes. After the resume the same bytes are delivered
    // again and accepted.
    EXPECT_EQ(mHttp.Deliver(paused, "abc", 6, false), FakeHTTP::kNotDelivered);
    mCache->ResumeFile(String("paused.xml"));
    EXPECT_EQ(mHttp.Deliver(paused, "abc", 6, false), 6);
    mCache->PauseFile(String("paused.xml"));
    mHttp.calls[paused].request.pause = nullptr;  // a client that only honours -256
    // Without the pause query the piece does reach the paused entry, which keeps the byte and
    // answers -256 to pause the request. The text read at the end shows it: "abc" + "d" + "ef".
    EXPECT_EQ(mHttp.Deliver(paused, "d", 6, false), -256);
    EXPECT_TRUE(mHttp.calls[paused].paused);
    mCache->ResumeFile(String("paused.xml"));
    EXPECT_EQ(mHttp.Deliver(paused, "ef", 6, true), 0);
    FlushWrites();
    EXPECT_EQ(ReadFile("paused.xml"), "abcdef");

    // A cancelled entry ends its request on the next delivery.
    const size_t cancelled = StartDownload("cancelled.xml");
    EXPECT_EQ(mHttp.QueryCancelled(cancelled), 0);
    EXPECT_TRUE(mCache->RemoveFile(String("cancelled.xml")));
    EXPECT_EQ(mHttp.calls[cancelled].active, false);  // RemoveFile cancels the requests
    // The request's context is the entry's address as a number. RemoveFile leaves the cancelled
    // entry in the root, so the address can still be used here. A context of 0 counts as
    // cancelled.
    EXPECT_EQ(CacheManager::IsCancelled(reinterpret_cast<uintptr_t>(Entry("cancelled.xml")), 0), 1);
    EXPECT_EQ(CacheManager::IsCancelled(0, 0), 1);
}

TEST_F(CacheManagerTest, LargeFirstChunkMakesOneBackgroundWriteAtATime) {
    const size_t call = StartDownload("big.bin");
    const std::string start(1000, 's');
    const std::string big(300000, 'b');
    const std::string more(300000, 'm');
    // 1,000 + 300,000 + 300,000 + 4 = 601,004, where the 4 stands for the closing "tail".
    const i32 total = static_cast<i32>(start.size() + big.size() + more.size() + 4);
    mHttp.Deliver(call, start, total, false, Response("Tue", "\"b\"", static_cast<size_t>(total)));
    CacheEntry* entry = Entry("big.bin");
    EXPECT_EQ(entry->GetChunkBytes(), 0u);  // went out with the header
    FlushWrites();

    // No FlushWrites may come between this delivery and the next one: the test needs the first
    // write job to be unfinished when the second large piece arrives, so that those bytes have to
    // wait in the entry.
    mHttp.Deliver(call, big, total, false);
    EXPECT_EQ(entry->GetChunkBytes(), 0u);  // above 262,144 bytes: queued
    ASSERT_NE(entry->GetWriteJob(), nullptr);
    EXPECT_EQ(entry->GetWriteJob()->flags & FileManager::kRequestDone, 0u);
    mHttp.Deliver(call, more, total, false);
    EXPECT_EQ(entry->GetChunkBytes(), more.size());  // the job is busy: bytes wait
    FlushWrites();
    // The job stays with the entry after its write, so the done flag, and not a null pointer,
    // tells that it is over.
    EXPECT_NE(entry->GetWriteJob()->flags & FileManager::kRequestDone, 0u);
    EXPECT_EQ(mHttp.Deliver(call, "tail", total, true), 0);
    FlushWrites();
    EXPECT_FLOAT_EQ(LoadedStatus("big.bin"), 1.0f);
    EXPECT_EQ(ReadFile("big.bin"), start + big + more + "tail");
}

TEST_F(CacheManagerTest, CachedCopyWithoutAndWithServerCheck) {
    // No download has run yet, so the test makes the cache folder itself and writes the file under
    // the name the manager would derive, which the comparison below confirms.
    std::filesystem::create_directories(CacheFolder());
    const std::string path =
        mDir.Write("data/Cache/" + std::string(ClientPlatform::MakeFileIdentifier(String("b.xml")).GetText()),
                   VDC2("b.xml", "Wed", "\"v\"", "cached", 10));
    EXPECT_EQ(path, CachePath("b.xml"));

    mCache->SetCheckServer(false);
    // With the check off, the copy on disk is enough: the status query alone finds it, without
    // AddFile and without a request.
    EXPECT_FLOAT_EQ(LoadedStatus("b.xml"), 1.0f);
    EXPECT_TRUE(mHttp.calls.empty());
    EXPECT_EQ(ReadFile("b.xml"), "cached");
    // RemoveEntry deletes the file as well as the entry, which is why the test has to write it
    // again for the next part.
    EXPECT_TRUE(mCache->RemoveEntry(String("b.xml")));
    EXPECT_FALSE(std::filesystem::exists(path));

    // With the check on, a current copy finishes on the response header.
    mDir.Write("data/Cache/" + std::string(ClientPlatform::MakeFileIdentifier(String("b.xml")).GetText()),
               VDC2("b.xml", "Wed", "\"v\"", "cached", 10));
    mCache->SetCheckServer(true);
    // The answer is -1 although a valid file is on disk: with the check on, the copy does not
    // count until a response has confirmed it.
    EXPECT_FLOAT_EQ(mCache->GetFileStatus(String("b.xml"), true), -1.0f);
    const size_t call = StartDownload("b.xml");
    // Only 3 of the 6 bytes have come and this is not the last piece, yet the answer is 0.
    // Validators and length match the stored ones, so the request ends early and the file on disk
    // keeps its bytes.
    EXPECT_EQ(mHttp.Deliver(call, "cac", 6, false, Response("Wed", "\"v\"", 6)), 0);
    EXPECT_FLOAT_EQ(LoadedStatus("b.xml"), 1.0f);
    EXPECT_EQ(TempDir::Read(path), VDC2("b.xml", "Wed", "\"v\"", "cached", 10));

    // A stale copy is downloaded again.
    const size_t again = StartDownload("b.xml");
    LogRecorder log;
    // "fresh!" and "cached" are both 6 bytes long, so the length alone would not have shown the
    // change. The new Last-Modified does, and this body then replaces the old content.
    EXPECT_EQ(mHttp.Deliver(again, "fresh!", 6, true, Response("Thu", "\"w\"", 6)), 0);
    EXPECT_TRUE(log.Contains("CheckCacheHeader failed due to LastModified field : Wed - Thu"));
    FlushWrites();
    EXPECT_EQ(ReadFile("b.xml"), "fresh!");
}

TEST_F(CacheManagerTest, CompletePackIsNotRequestedAgainUntilRemoved) {
    PackWriter pack(5);
    pack.AddFile("Resources/extra.txt", std::vector<u8>{'x', 'y'});
    const std::vector<u8> bytes = pack.Build();
    const std::string content(bytes.begin(), bytes.end());

    const size_t call = StartDownload("extra.vdk");
    EXPECT_EQ(
        mHttp.Deliver(call, content, static_cast<i32>(content.size()), true, Response("Fri", "\"p\"", content.size())),
        0);
    FlushWrites();
    LogRecorder log;
    // Asking with the open flag is what mounts the pack. It then stands last in the list of paks,
    // under its name without the extension.
    EXPECT_FLOAT_EQ(mCache->GetFileStatus(String("extra.vdk"), true), 1.0f);
    EXPECT_TRUE(log.Contains("Packfile : extra.vdk loaded from cache"));
    ASSERT_GE(Files()->GetPakCount(), 1u);
    EXPECT_STREQ(Files()->GetPak(Files()->GetPakCount() - 1)->GetMountName().GetText(), "extra");

    StartDownload("extra.vdk");
    EXPECT_EQ(mHttp.calls.size(), 1u);  // complete: nothing requested

    // Removal also takes back the complete state: the status falls to -1 and the next AddFile asks
    // the server again. Empty has the same effect at the end of the test.
    EXPECT_TRUE(mCache->RemoveFile(String("extra.vdk")));
    EXPECT_FLOAT_EQ(mCache->GetFileStatus(String("extra.vdk"), false), -1.0f);
    StartDownload("extra.vdk");
    EXPECT_EQ(mHttp.calls.size(), 2u);
    // Index 1 is the second request, the one made just above.
    mHttp.Deliver(1, content, static_cast<i32>(content.size()), true, Response("Fri", "\"p\"", content.size()));
    FlushWrites();
    mCache->Empty();
    StartDownload("extra.vdk");
    EXPECT_EQ(mHttp.calls.size(), 3u);
}

TEST_F(CacheManagerTest, LocalURLs) {
    const std::string local = mDir.Write("data/local.txt", "local bytes");
    // A file URL is served from the file itself, which has no cache header, and needs no request.
    EXPECT_TRUE(mCache->AddFile(String("local.txt"), String(("file://" + local).c_str()), String(), String(), nullptr,
                                nullptr, false, false));
    CacheEntry* entry = Entry("local.txt");
    EXPECT_TRUE(entry->HasFlag(CacheEntry::kFlagLocalFile));
    EXPECT_FLOAT_EQ(LoadedStatus("local.txt"), 1.0f);
    EXPECT_EQ(ReadFile("local.txt"), "local bytes");
    EXPECT_TRUE(mHttp.calls.empty());

    EXPECT_TRUE(mCache->AddFile(String("gone.txt"), String("file:///no/such/file.txt"), String(), String(), nullptr,
                                nullptr, false, false));
    // AddFile accepts the URL even though the file does not exist; the failure shows only in the
    // status.
    EXPECT_FLOAT_EQ(mCache->GetFileStatus(String("gone.txt"), true), -1.0f);
    EXPECT_TRUE(Entry("gone.txt")->HasFlag(CacheEntry::kFlagLocalFile));

    // A local file's entry can be removed; the file is the user's and stays.
    EXPECT_TRUE(mCache->RemoveEntry(String("local.txt")));
    EXPECT_TRUE(std::filesystem::exists(local));
}

TEST_F(CacheManagerTest, OpenHookServesTemporaryEntriesStreamsAndShortPaths) {
    Buffer buffer;
    buffer.Append(3, "abc");
    EXPECT_TRUE(mCache->CreateFileFromBuffer(String("Calyxor@@Cache@@Temp_a.xml"), &buffer));
    EXPECT_EQ(ReadFile("Calyxor@@Cache@@Temp_a.xml"), "abc");
    EXPECT_EQ(ReadFile(mRoot + "Calyxor@@Cache@@Temp_a.xml"), "abc");

    Buffer empty;
    EXPECT_TRUE(mCache->CreateFileFromBuffer(String("Calyxor@@Cache@@Temp_empty"), &empty));
    // An empty buffer still makes a finished entry. Its total is 0, so this status cannot come
    // from dividing received by total.
    EXPECT_FLOAT_EQ(mCache->GetFileStatus(String("Calyxor@@Cache@@Temp_empty"), true), 1.0f);
    EXPECT_EQ(Entry("Calyxor@@Cache@@Temp_empty")->GetTotal(), 0);

    // Three components: found by the last two, or by the last one.
    mCache->CreateFileFromBuffer(String("Calyxor@@Cache@@Temp/b.xml"), &buffer);
    String path("folder/Calyxor@@Cache@@Temp/b.xml");
    Buffer contents;
    float progress = 1.0f;
    u32 offset = 0;
    u32 total = 0;
    // The entry's own name contains a slash and the path has one more folder in front. No entry is
    // called "b.xml", so the match has to come from the last two components together.
    EXPECT_TRUE(CacheManager::OnFileOpen(&path, &contents, &progress, &offset, &total, mCache));
    EXPECT_EQ(BufferBytes(contents), "abc");
    buffer.Reset(false);
    buffer.Append(2, "zz");
    mCache->CreateFileFromBuffer(String("Calyxor@@Cache@@Temp_c"), &buffer);
    path.SetText("one/two/Calyxor@@Cache@@Temp_c");
    // Here the last two components match nothing and the last one alone does. The result is "zz",
    // not "abczz", so the old text in the buffer is replaced.
    EXPECT_TRUE(CacheManager::OnFileOpen(&path, &contents, &progress, &offset, &total, mCache));
    EXPECT_EQ(BufferBytes(contents), "zz");
    path.SetText("one/two/unknown");
    EXPECT_FALSE(CacheManager::OnFileOpen(&path, &contents, &progress, &offset, &total, mCache));

    // A stream is handed over chunk by chunk while enough room is free.
    const size_t call = StartDownload("movie.ogg", true);
    const std::string first(40000, '1');
    const std::string second(40000, '2');
    mHttp.Deliver(call, first, 200000, false);
    mHttp.Deliver(call, second, 200000, false);
    Buffer stream;
    path.SetText("movie.ogg");
    progress = 0.0f;
    offset = 1;
    // The empty buffer is given room for kPartialPieceSize, and both waiting pieces move in one
    // call: 40,000 + 40,000 = 80,000 bytes. They leave the entry with that, since the last read
    // below returns just the 5,000 newer bytes.
    ASSERT_TRUE(CacheManager::OnFileOpen(&path, &stream, &progress, &offset, &total, mCache));
    EXPECT_EQ(stream.GetCapacity(), FileManager::kPartialPieceSize);
    EXPECT_EQ(stream.GetSize(), first.size() + second.size());
    EXPECT_EQ(total, 200000u);
    // Less than 32,768 bytes free: nothing moves.
    stream.SetSize(stream.GetCapacity() - 1000);
    mHttp.Deliver(call, std::string(5000, '3'), 200000, false);
    ASSERT_TRUE(CacheManager::OnFileOpen(&path, &stream, &progress, &offset, &total, mCache));
    EXPECT_EQ(stream.GetSize(), stream.GetCapacity() - 1000);
    stream.Reset(false);
    ASSERT_TRUE(CacheManager::OnFileOpen(&path, &stream, &progress, &offset, &total, mCache));
    EXPECT_EQ(BufferBytes(stream), std::string(5000, '3'));

    // Closing marks the entry.
    EXPECT_TRUE(mCache->OnFileClosed(String("movie.ogg")));
    EXPECT_TRUE(Entry("movie.ogg")->HasFlag(CacheEntry::kFlagClosed));
    EXPECT_FALSE(mCache->OnFileClosed(String("nothing")));
}

TEST_F(CacheManagerTest, CopiesUploadsAndStoredFiles) {
    const size_t call = StartDownload("d.xml");
    mHttp.Deliver(call, "downloaded", 10, true, Response("Sat", "\"d\"", 10));
    FlushWrites();
    const std::string target = mRoot + "Saves/copy/d.xml";
    const String destination(("file://" + target).c_str());

    // Downloaded content goes to a local file only with a client mode.
    EXPECT_FALSE(mCache->CopyFile(String("d.xml"), destination));
    EXPECT_FLOAT_EQ(mCache->GetFileCopyStatus(String("d.xml")), -2.0f);
    mNetwork.SetClientMode(1);
    // The folders Saves/copy do not exist under the root yet, so the copy has to create them. What
    // it writes is the content without the cache header.
    EXPECT_TRUE(mCache->CopyFile(String("d.xml"), destination));
    EXPECT_FLOAT_EQ(mCache->GetFileCopyStatus(String("d.xml")), 1.0f);
    EXPECT_EQ(TempDir::Read(target), "downloaded");
    // Back to 0, so that the stored-file copy and the uploads below show that they do not depend
    // on the mode.
    mNetwork.SetClientMode(0);

    // A stored file copies with any client mode, and is "SEC2" on disk.
    Buffer buffer;
    buffer.Append(6, "stored");
    EXPECT_TRUE(mCache->CreateFileFromBuffer(String("s.xml"), &buffer));
    // Four bytes of mark and six of content, with no day and no validators. The copy made below
    // drops the mark again.
    EXPECT_EQ(TempDir::Read(CachePath("s.xml")), "SEC2stored");
    EXPECT_TRUE(mCache->IsCacheFileValid(String(CachePath("s.xml").c_str())));
    EXPECT_EQ(ReadFile("s.xml"), "stored");
    EXPECT_TRUE(mCache->CopyFile(String("s.xml"), String(("file://" + mRoot + "Saves/s.xml").c_str())));
    EXPECT_EQ(TempDir::Read(mRoot + "Saves/s.xml"), "stored");

    // Uploads go through the HTTP connection manager.
    EXPECT_TRUE(mCache->CopyFile(String("d.xml"), String("http://host/upload")));
    ASSERT_EQ(mHttp.calls.back().method, FakeHTTP::kFilePost);
    // As with a local copy, the upload carries the content without its VDC2 header.
    EXPECT_EQ(mHttp.calls.back().content, "downloaded");
    EXPECT_EQ(mHttp.calls.back().fileName, "d.xml");
    EXPECT_FLOAT_EQ(mCache->GetFileCopyStatus(String("d.xml")), 0.0f);
    // Uploads follow the same answer rule as downloads: 0 bytes + 3 to go on, and 0 once the last
    // answer has come.
    EXPECT_EQ(mHttp.Deliver(mHttp.calls.size() - 1, "", 10, false), 3);
    EXPECT_EQ(mHttp.Deliver(mHttp.calls.size() - 1, "", 10, true), 0);
    EXPECT_FLOAT_EQ(mCache->GetFileCopyStatus(String("d.xml")), 1.0f);

    Buffer temp;
    temp.Append(4, "temp");
    mCache->CreateFileFromBuffer(String("Calyxor@@Cache@@Temp_u"), &temp);
    EXPECT_TRUE(mCache->CopyFile(String("Calyxor@@Cache@@Temp_u"), String("http://host/post")));
    EXPECT_EQ(mHttp.calls.back().method, FakeHTTP::kPost);
    // A temporary entry's content travels in the request body as a form field, where the
    // downloaded file above went out as a file post.
    EXPECT_EQ(mHttp.calls.back().body, "VDContent=temp");
    EXPECT_EQ(mHttp.Fail(mHttp.calls.size() - 1), -2);
    EXPECT_FLOAT_EQ(mCache->GetFileCopyStatus(String("Calyxor@@Cache@@Temp_u")), -2.0f);

    EXPECT_FALSE(mCache->CopyFile(String("unknown.xml"), destination));
}

TEST_F(CacheManagerTest, RemovingAndCleaning) {
    Buffer buffer;
    buffer.Append(1, "x");
    mCache->CreateFileFromBuffer(String("one.xml"), &buffer);
    mCache->CreateFileFromBuffer(String("two.xml"), &buffer);
    const std::string one = CachePath("one.xml");
    EXPECT_TRUE(std::filesystem::exists(one));
    // Two files with 4 bytes of mark and 1 of content each: 2 * 5 = 10.
    EXPECT_EQ(mCache->GetFolderSize(), 10u);

    // RemoveFile deletes the file but keeps the entry, so a request that still holds the entry's
    // address as its context can go on asking about it. RemoveEntry, further down, drops both.
    EXPECT_TRUE(mCache->RemoveFile(String("one.xml")));
    EXPECT_FALSE(std::filesystem::exists(one));
    EXPECT_NE(Entry("one.xml"), nullptr);  // stays, cancelled
    EXPECT_FLOAT_EQ(mCache->GetFileStatus(String("one.xml"), false), -1.0f);
    EXPECT_FALSE(mCache->RemoveFile(String("missing.xml")));

    EXPECT_TRUE(mCache->RemoveEntry(String("two.xml")));
    EXPECT_EQ(Entry("two.xml"), nullptr);
    EXPECT_FALSE(mCache->RemoveEntry(String("two.xml")));

    // Purging without "all" keeps valid files only.
    mDir.Write("data/Cache/valid", VDC2("v", "", "", "ok", 10));
    // Seen from day 10, day 300 belongs to the previous year: 10 + 365 - 300 = 75 days, over the
    // limit of 30. Both VDC2 files were written a moment ago, so the stamp is what tells this one
    // from "valid". "junk" goes because it has neither magic.
    mDir.Write("data/Cache/old", VDC2("o", "", "", "ok", 300));
    mDir.Write("data/Cache/junk", "junk");
    mDir.Write("data/Cache/stored", "SEC2x");
    mCache->PurgeFolder(false);
    EXPECT_TRUE(std::filesystem::exists(CacheFolder() + "valid"));
    EXPECT_TRUE(std::filesystem::exists(CacheFolder() + "stored"));
    EXPECT_FALSE(std::filesystem::exists(CacheFolder() + "old"));
    EXPECT_FALSE(std::filesystem::exists(CacheFolder() + "junk"));
    mCache->PurgeFolder(true);
    EXPECT_EQ(mCache->GetFolderSize(), 0u);

    // ClearFolder also asks the platform to remove each file's "0" folder;
    // folders count for nothing in the size.
    mDir.Write("data/Cache/save", "SEC2x");
    std::filesystem::create_directories(CacheFolder() + "save0/inner");
    mCache->ClearFolder(true);
    EXPECT_FALSE(std::filesystem::exists(CacheFolder() + "save"));
    EXPECT_EQ(mCache->GetFolderSize(), 0u);
    // The test clears the folder itself, as it does not check what the platform call did with it.
    std::filesystem::remove_all(CacheFolder() + "save0");

    // Empty cancels every entry and purges.
    mCache->CreateFileFromBuffer(String("three.xml"), &buffer);
    const size_t call = StartDownload("four.xml");
    mCache->Empty();
    EXPECT_TRUE(Entry("three.xml")->HasFlag(CacheEntry::kFlagCancelled));
    // The entry was cancelled by Empty, so the piece gets the answer that ends a request and no
    // file appears in the folder.
    EXPECT_EQ(mHttp.Deliver(call, "late", 10, false), 0);  // dropped, request ended
    EXPECT_EQ(mCache->GetFolderSize(), 0u);

    LogRecorder log;
    mCache->DumpContent();
    EXPECT_TRUE(log.Contains("== Dumping Cache Content"));
    // The three are one.xml, three.xml and four.xml. Cancelled entries still count, while two.xml
    // was dropped by RemoveEntry.
    EXPECT_TRUE(log.Contains("Cache file count : 3"));
}

TEST_F(CacheManagerTest, KernelCallbacksAndHooksComeAndGo) {
    Buffer buffer;
    buffer.Append(2, "hi");
    // The nine kernel operations reach the manager.
    EXPECT_TRUE(mKernel->CacheCreateFileFromBuffer(String("Calyxor@@Cache@@Temp_k"), &buffer));
    EXPECT_FLOAT_EQ(mKernel->CacheGetFileStatus(String("Calyxor@@Cache@@Temp_k")), 1.0f);
    mKernel->CachePauseFile(String("Calyxor@@Cache@@Temp_k"));
    EXPECT_TRUE(Entry("Calyxor@@Cache@@Temp_k")->HasFlag(CacheEntry::kFlagPaused));
    mKernel->CacheResumeFile(String("Calyxor@@Cache@@Temp_k"));
    EXPECT_FALSE(Entry("Calyxor@@Cache@@Temp_k")->HasFlag(CacheEntry::kFlagPaused));
    EXPECT_TRUE(mKernel->CacheCopyFile(String("Calyxor@@Cache@@Temp_k"), String("http://host/up")));
    EXPECT_FLOAT_EQ(mKernel->CacheGetFileCopyStatus(String("Calyxor@@Cache@@Temp_k")), 0.0f);
    mNetwork.SetSourcePage(String("http://host/app/index.html"));
    mKernel->CacheAddFile(String("k.xml"), String("k.xml"), String(), false);
    ASSERT_FALSE(mHttp.calls.empty());
    EXPECT_STREQ(mHttp.calls.back().request.url.GetText(), "http://host/app/k.xml");
    EXPECT_TRUE(mKernel->CacheRemoveFile(String("Calyxor@@Cache@@Temp_k")));
    mKernel->CacheEmpty();
    EXPECT_TRUE(Entry("k.xml")->HasFlag(CacheEntry::kFlagCancelled));

    // CacheEmpty has cancelled the earlier entries, so a new one is needed to show that the open
    // hook works. The same read must fail once the manager is gone.
    EXPECT_TRUE(mCache->CreateFileFromBuffer(String("Calyxor@@Cache@@Temp_f"), &buffer));
    EXPECT_EQ(ReadFile("Calyxor@@Cache@@Temp_f"), "hi");

    MEM_DELETE(mCache);
    // TearDown deletes mCache too, so the pointer is cleared to avoid a second deletion.
    mCache = nullptr;
    LogRecorder log;
    // The manager's deletion has taken its callbacks out, so the kernel answers by itself, with -1
    // or false and a log line, and does not call into a deleted object.
    EXPECT_FLOAT_EQ(mKernel->CacheGetFileStatus(String("k.xml")), -1.0f);
    EXPECT_TRUE(log.Contains("Cache system not available..."));
    EXPECT_FALSE(mKernel->CacheRemoveFile(String("k.xml")));
    EXPECT_EQ(ReadFile("Calyxor@@Cache@@Temp_f"), "<not opened>");
}

TEST_F(CacheManagerTest, ScriptPathsStayInsideTheDataFolders) {
    // mRoot is the "data" folder inside mDir, so this file lies one level above the root.
    const std::string outside = mDir.Write("outside.txt", "secret");
    std::filesystem::create_directories(mRoot + "Saves");
    const std::string inside = mDir.Write("data/Saves/inside.txt", "mine");
    LogRecorder log;
    EXPECT_FLOAT_EQ(mKernel->CacheGetFileStatus(String(("file://" + outside).c_str())), -1.0f);
    EXPECT_EQ(log.CountPrefix("Cache : refused a path outside the data folders"), 1);
    // The refusal comes before an entry is made, so a refused query leaves nothing behind in the
    // root.
    EXPECT_EQ(mCache->GetRoot()->GetEntryCount(), 0u);

    mKernel->CacheAddFile(String("o.txt"), String(("file://" + outside).c_str()), String(), false);
    // This path begins with the text of the root folder, so a comparison of prefixes would accept
    // it. The ".." has to be resolved first.
    mKernel->CacheAddFile(String("p.txt"), String(("file://" + mRoot + "../outside.txt").c_str()), String(), false);
    EXPECT_EQ(Entry("o.txt"), nullptr);
    EXPECT_EQ(Entry("p.txt"), nullptr);
    mKernel->CacheAddFile(String("i.txt"), String(("file://" + inside).c_str()), String(), false);
    EXPECT_FLOAT_EQ(LoadedStatus([this] { return mKernel->CacheGetFileStatus(String("i.txt")); }), 1.0f);
    // A path without a scheme is looked up under the root folder, so this names the same file as
    // the absolute URL above.
    mKernel->CacheAddFile(String("r.txt"), String("Saves/inside.txt"), String(), false);
    EXPECT_FLOAT_EQ(LoadedStatus([this] { return mKernel->CacheGetFileStatus(String("r.txt")); }), 1.0f);

    Buffer buffer;
    buffer.Append(1, "x");
    EXPECT_TRUE(mKernel->CacheCreateFileFromBuffer(String("c.txt"), &buffer));
    // Copy targets are held to the same folders as sources: the call fails and no file is created.
    EXPECT_FALSE(mKernel->CacheCopyFile(String("c.txt"), String(("file://" + mDir.File("stolen.txt")).c_str())));
    EXPECT_FALSE(std::filesystem::exists(mDir.File("stolen.txt")));
    EXPECT_TRUE(mKernel->CacheCopyFile(String("c.txt"), String(("file://" + mRoot + "Saves/c.txt").c_str())));
    EXPECT_EQ(TempDir::Read(outside), "secret");

    // The client engine's own calls are not confined.
    EXPECT_TRUE(mCache->AddFile(String("app.txt"), String(("file://" + outside).c_str()), String(), String(), nullptr,
                                nullptr, false, false));
    // This is the path that was refused for "o.txt". The limit applies to calls that come through
    // the kernel, not to AddFile itself.
    EXPECT_FLOAT_EQ(mCache->GetFileStatus(String("app.txt"), false), 1.0f);
}

TEST_F(CacheManagerTest, ARelativeRootHoldsTheAbsolutePathsUnderIt) {
    const std::string inside = mDir.Write("data/Pack/inside.txt", "mine");
    const std::string outside = mDir.Write("outside.txt", "secret");
    // The working folder belongs to the whole process. It is put back at the end, before the
    // temporary folder it points to goes away and other tests run.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(mDir.Path());
    // The root is relative and the requested paths are absolute, so the two can be compared only
    // after the root has been resolved against the working folder, with or without a leading "./".
    for (const char* root : {"data/", "./data/"}) {
        mKernel->SetRootFolder(String(root));
        // A new recorder for each root starts the count at zero: the inside path must add nothing
        // and the outside path exactly one line.
        LogRecorder log;
        mKernel->CacheGetFileStatus(String(("file://" + inside).c_str()));
        EXPECT_EQ(log.CountPrefix("Cache : refused a path outside the data folders"), 0) << root;
        mKernel->CacheGetFileStatus(String(("file://" + outside).c_str()));
        EXPECT_EQ(log.CountPrefix("Cache : refused a path outside the data folders"), 1) << root;
    }
    std::filesystem::current_path(previous);
    mKernel->SetRootFolder(String(mRoot.c_str()));
}

TEST_F(CacheManagerTest, ChangingTheApplication) {
    const size_t call = StartDownload("x.xml");
    Buffer buffer;
    buffer.Append(1, "x");
    mCache->CreateFileFromBuffer(String("kept.xml"), &buffer);
    // Both numbers are taken before the change, so that the comparison afterwards shows one more
    // stop and no further callback for the running request.
    const int stops = mHttp.stops;
    const size_t answers = mHttp.calls[call].results.size();
    mCache->SetApplicationURL(String("http://host/other.vdk"));
    EXPECT_EQ(mHttp.stops, stops + 1);
    // The stop is silent: the entry the new root replaced hears nothing.
    EXPECT_EQ(mHttp.calls[call].results.size(), answers);
    EXPECT_FALSE(mHttp.calls[call].active);
    EXPECT_STREQ(mCache->GetRoot()->GetName().GetText(), "http://host/other.vdk");
    EXPECT_EQ(mCache->GetRoot()->GetEntryCount(), 0u);
    // The new root has no entry for this name, but the file stays on disk. CachePath works from
    // the name alone, so it still gives the right place.
    EXPECT_TRUE(std::filesystem::exists(CachePath("kept.xml")));

    // With empty-on-quit the folder is purged when the application changes.
    mCache->SetEmptyOnQuit(true);
    // An empty application still gets a root of its own, so code that calls GetRoot afterwards
    // does not meet a null pointer.
    mCache->SetApplication(String());
    EXPECT_FALSE(std::filesystem::exists(CachePath("kept.xml")));
    EXPECT_TRUE(mCache->GetApplicationURL().IsEmpty());
    ASSERT_NE(mCache->GetRoot(), nullptr);

    // An override replaces any folder set later.
    mCache->SetCacheFolderOverride(String(("file://" + mDir.File("elsewhere") + "/").c_str()));
    mCache->SetCacheFolder(String("ignored"));
    EXPECT_EQ(CacheFolder(), mDir.File("elsewhere") + "/");
}

// There is no kernel and no Init here, as the date checks need only the clock. Without the
// fixture, the test has to set and clear that clock by hand.
TEST(CacheManagerExpiry, DayStampsAndFileDates) {
    CacheManager::SetClock(FixedClock);
    gNow = kDay10;
    {
        CacheManager cache;
        EXPECT_EQ(cache.GetToday(), 10);
        EXPECT_FALSE(cache.IsExpired(10));
        // A stamp later than today is counted from last year: 10 + 365 - 360 = 15 days. In the
        // same way 345 gives 30, the greatest age still accepted, and 344 gives 31.
        EXPECT_FALSE(cache.IsExpired(360));  // 15 days old, last year
        EXPECT_FALSE(cache.IsExpired(345));  // 30 days old
        EXPECT_TRUE(cache.IsExpired(344));   // 31 days old
        EXPECT_TRUE(cache.IsExpired(400));   // not a day of the year
        EXPECT_TRUE(cache.IsExpired(0xFFFFFFFFu));
    }
    // On day 110 the limit can be tested within one year: 110 - 80 = 30 is kept and 110 - 79 = 31
    // is expired.
    gNow = kDay10 + 100 * 86400;  // day 110
    CacheManager cache;
    EXPECT_EQ(cache.GetToday(), 110);
    EXPECT_FALSE(cache.IsExpired(80));
    EXPECT_TRUE(cache.IsExpired(79));

    // Today's stamp on a file last written a year ago is expired.
    TempDir dir;
    // The stamp is today's in each check below, so the results depend on the file's modification
    // date alone.
    const std::string path = dir.Write("file", VDC2("n", "", "", "ok", 110));
    struct utimbuf times {};
    times.actime = static_cast<time_t>(gNow);
    times.modtime = static_cast<time_t>(gNow);
    ASSERT_EQ(utime(path.c_str(), &times), 0);
    EXPECT_TRUE(cache.IsCacheFileValid(String(path.c_str())));
    // The stamp holds no year, so after a whole year it would look current again. The modification
    // date is what reveals the real age.
    times.modtime = static_cast<time_t>(gNow - 365 * 86400);
    ASSERT_EQ(utime(path.c_str(), &times), 0);
    EXPECT_TRUE(cache.IsFileDateExpired(String(path.c_str())));
    EXPECT_FALSE(cache.IsCacheFileValid(String(path.c_str())));
    // 31 days and, below, 29 days lie on either side of the 30-day limit, which applies to file
    // dates as it does to stamps.
    times.modtime = static_cast<time_t>(gNow - 31 * 86400);
    ASSERT_EQ(utime(path.c_str(), &times), 0);
    EXPECT_FALSE(cache.IsCacheFileValid(String(path.c_str())));
    times.modtime = static_cast<time_t>(gNow - 29 * 86400);
    ASSERT_EQ(utime(path.c_str(), &times), 0);
    EXPECT_TRUE(cache.IsCacheFileValid(String(path.c_str())));
    CacheManager::SetClock(nullptr);
}

}  // namespace
