/*
 * Drives the file manager through a real kernel whose root is a temporary folder: preloading,
 * queued writes, pack lookup, pack validation and the refilling of partial files. Work is shared
 * between Update, which the tests call as a frame, and a worker thread that touches the files. A
 * queued request therefore settles some time later, and tests pump frames until it does; where
 * they run no frames, they rely on the queues standing still. Opening a file uses a preloaded copy
 * first, then the packs from newest to oldest, then the disk.
 */
#include "EngineCore/LowLevel/Core/Files/FileManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/PakFile.h"
#include "support/ByteHelpers.h"
#include "support/PackWriter.h"
#include "support/TempDir.h"

namespace {

// Log lines from any thread.
class SharedLog {
public:
    // The log hooks carry no user pointer, so OnLine finds its object through the static sLog.
    // Only one SharedLog can therefore be in use at a time.
    SharedLog() {
        sLog = this;
        Log::SetMessageHook(OnLine);
        Log::SetWarningHook(OnLine);
    }
    ~SharedLog() {
        // The hooks go first because OnLine uses sLog without a null check.
        Log::SetMessageHook(nullptr);
        Log::SetWarningHook(nullptr);
        sLog = nullptr;
    }
    std::vector<std::string> Lines() {
        // Returns a copy made under the lock, so the caller can walk the lines while the worker
        // goes on logging.
        std::lock_guard<std::mutex> guard(mMutex);
        return mLines;
    }
    int Count(const std::string& text) {
        int count = 0;
        for (const std::string& line : Lines()) {
            count += line == text ? 1 : 0;
        }
        return count;
    }

private:
    // Messages and warnings end up in one list in order of arrival; the number passed with them is
    // dropped.
    static void OnLine(u32, const char* text) {
        std::lock_guard<std::mutex> guard(sLog->mMutex);
        sLog->mLines.push_back(text);
    }
    static inline SharedLog* sLog = nullptr;
    std::mutex mMutex;
    std::vector<std::string> mLines;
};

// The kernel with its real file manager, rooted in a fresh folder.
class FileManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        mKernel = Kernel::GetInstance();
        ASSERT_TRUE(mKernel->Init(1));
        // Tests build full names as mRoot + name, so the root has to end with a slash.
        mRoot = mDir.Path().string() + "/";
        mKernel->SetRootFolder(mRoot.c_str());
        mManager = mKernel->GetFileManager();
        ASSERT_NE(mManager, nullptr);
    }
    void TearDown() override {
        // The open hook is global and would outlive the test, so it is cleared here as well, in
        // case a failed ASSERT ended the body early.
        File::SetOpenHook(nullptr, nullptr);
        mKernel->Shutdown();
    }

    // Opens and registers a pack built from entries; the manager owns it.
    PakFile* AddPack(PackWriter& writer, const std::string& name, const char* mount = "") {
        const std::string path = mDir.File(name);
        EXPECT_TRUE(writer.WriteTo(path));
        // Has to come from MEM_NEW, since packs are released through MEM_DELETE, as one test does
        // by hand.
        PakFile* pack = MEM_NEW(kMemoryTagMisc, PakFile);
        EXPECT_TRUE(pack->Open(path.c_str(), false, nullptr, "", 0, nullptr, false));
        pack->SetMountName(mount);
        mManager->AddPak(pack);
        pack->SetEnabled(true);
        return pack;
    }

    // Runs frames until done() holds; false after 5 s.
    bool Pump(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The condition is checked before the first frame, so one that already holds returns
        // without calling Update.
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) {
                return false;
            }
            mManager->Update();
            // The pause gives the worker time to act between two frames.
            usleep(200);
        }
        return true;
    }
    // For tests that expect nothing to happen: there is no condition to wait for, so a fixed
    // number of frames passes.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            mManager->Update();
            usleep(500);
        }
    }

    // Turns a failed open into "<missing>", so one string comparison covers both the result and
    // the contents. The File is a local, so it is gone before the next open.
    std::string Read(const char* path, u8 partial = 0) {
        File file;
        return file.OpenForRead(path, 1, " ", 1, 0, partial) ? BufferBytes(file.GetBuffer()) : "<missing>";
    }

    // True once the request has left the preload queue, whether it was loaded, rejected or
    // cancelled. Callers check separately which of these happened.
    bool Settled(const char* path) { return !mManager->IsFileWaitingForPreload(path); }

    TempDir mDir;
    std::string mRoot;
    Kernel* mKernel = nullptr;
    FileManager* mManager = nullptr;
};

TEST_F(FileManagerTest, KernelCreatesAnIdleWorker) {
    EXPECT_STREQ(mManager->GetName(), "FileManagerThread");
    EXPECT_FLOAT_EQ(mManager->GetPriority(), -0.5f);
    EXPECT_EQ(mManager->GetProcessorHint(), 1);
    // The thread object exists from the kernel's start but runs only after the first request has
    // been queued.
    EXPECT_FALSE(mManager->IsRunning());
    EXPECT_TRUE(mManager->AddPreloadRequest("nothing.bin"));
    EXPECT_TRUE(mManager->IsRunning());
}

TEST_F(FileManagerTest, OpenForReadPrefersCopyThenPackThenDisk) {
    std::filesystem::create_directories(mDir.Path() / "Data");
    mDir.Write("Data/a.txt", "disk");
    PackWriter writer(6);
    writer.AddFile("Data/a.txt", TextBytes("pack"));
    AddPack(writer, "main.vdk");

    EXPECT_EQ(Read("Data/a.txt"), "pack");
    EXPECT_EQ(Read((mRoot + "Data/a.txt").c_str()), "pack");

    // The worker prefers the disk; the copy then wins over the pack once.
    ASSERT_TRUE(mManager->AddPreloadRequest("Data/a.txt"));
    ASSERT_TRUE(Pump([&] { return mManager->IsFilePreloaded("Data/a.txt"); }));
    EXPECT_EQ(Read("Data/a.txt"), "disk");
    EXPECT_FALSE(mManager->IsFilePreloaded("Data/a.txt"));
    // The copy was used up by the read before, so the same path falls back to the pack, although
    // the disk file is still there.
    EXPECT_EQ(Read("Data/a.txt"), "pack");
    EXPECT_EQ(mManager->GetLoadedBytes(), 0u);
}

TEST_F(FileManagerTest, OneShotCopiesAreHandedOverAndKeptCopiesAreCopied) {
    mDir.Write("h.bin", "handed over");
    ASSERT_TRUE(mManager->AddPreloadRequest("h.bin"));
    ASSERT_TRUE(Pump([&] { return mManager->IsFilePreloaded("h.bin"); }));
    const u8* block = mManager->GetPreloadedFile("h.bin")->data.GetData();
    {
        File file;
        ASSERT_TRUE(file.OpenForRead("h.bin", 1, " ", 1, 0, 0));
        // The same address proves that the block moved into the File without a copy, which is also
        // why the manager's byte count drops to 0.
        EXPECT_EQ(file.GetBuffer().GetData(), block);
        EXPECT_EQ(BufferBytes(file.GetBuffer()), "handed over");
        EXPECT_EQ(file.GetSize(), 11u);
        EXPECT_FALSE(mManager->IsFilePreloaded("h.bin"));
        EXPECT_EQ(mManager->GetLoadedBytes(), 0u);
    }

    // Under a cache budget the copy stays for later opens.
    mManager->SetCacheBudget(1024);
    ASSERT_TRUE(mManager->AddPreloadRequest("h.bin"));
    ASSERT_TRUE(Pump([&] { return mManager->IsFilePreloaded("h.bin"); }));
    const FileManager::Request* kept = mManager->GetPreloadedFile("h.bin");
    for (u32 use = 1; use <= 2; ++use) {
        File file;
        ASSERT_TRUE(file.OpenForRead("h.bin", 1, " ", 1, 0, 0));
        // A kept copy has to serve later opens, so each File gets a block of its own and useCount
        // goes up by one.
        EXPECT_NE(file.GetBuffer().GetData(), kept->data.GetData());
        EXPECT_EQ(BufferBytes(file.GetBuffer()), "handed over");
        EXPECT_EQ(kept->useCount, use);
    }
    EXPECT_EQ(mManager->GetPreloadedFile("h.bin"), kept);
    EXPECT_EQ(mManager->GetLoadedBytes(), 11u);
    mManager->SetCacheBudget(0);
}

TEST_F(FileManagerTest, PacksAreSearchedNewestFirstWithMountRouting) {
    PackWriter older(6);
    older.AddFile("x.txt", TextBytes("old"));
    older.AddFile("y.txt", TextBytes("older only"));
    PakFile* oldPack = AddPack(older, "old.vdk");
    PackWriter newer(6);
    newer.AddFile("x.txt", TextBytes("new"));
    AddPack(newer, "new.vdk");
    PackWriter mounted(5);
    mounted.AddFile("x.txt", TextBytes("dlc"));
    // Added last, so this pack is asked first; its mount name lets it answer only paths that
    // contain "dlc/".
    AddPack(mounted, "dlc.vdk", "dlc");
    ASSERT_EQ(mManager->GetPakCount(), 3u);

    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"x.txt", "new"},             // the mounted pack is skipped
        {"dlc/x.txt", "dlc"},         // cut after "dlc/"
        {"Cache/dlc/x.txt", "dlc"},   // the first "dlc/" anywhere
        {"dlc/y.txt", "older only"},  // older packs see the cut path
        {"dlcx/x.txt", "<missing>"},  // no "dlc/" and no such entry
        {"Y.txt", "<missing>"},       // exact case
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Read(c.path), c.expected) << c.path;
        // The lookup without opening has to follow the same mount and order rules as a real open.
        EXPECT_EQ(mManager->IsFileInPaks(c.path), std::string(c.expected) != "<missing>") << c.path;
    }
    String path("dlc/y.txt");
    Buffer data;
    u32 size = 0;
    // The path is changed by the call: the mounted pack cuts "dlc/" off, has no such entry, and
    // the search goes on in older packs with "y.txt". The 10 bytes found are "older only".
    ASSERT_TRUE(mManager->OpenFromPaks(path, &data, &size, 0, 0, 0));
    EXPECT_STREQ(path.GetText(), "y.txt");
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(mManager->GetPackedFileSize("dlc/y.txt"), 10u);
    EXPECT_EQ(mManager->GetPackedFileSize("nothing"), 0u);

    // Destroying a pack takes it out of the list.
    MEM_DELETE(oldPack);
    EXPECT_EQ(mManager->GetPakCount(), 2u);
    // The entry existed in the destroyed pack alone, so a stale pointer in the list would show up
    // here.
    EXPECT_EQ(Read("dlc/y.txt"), "<missing>");
    mManager->CloseAllPaks(true);
    EXPECT_EQ(mManager->GetPakCount(), 0u);
}

TEST_F(FileManagerTest, PreloadOutcomes) {
    mDir.Write("small.bin", std::string(100, 's'));
    // The limit is exclusive: a file of kMaxPreloadSize bytes is rejected, one a byte shorter is
    // loaded.
    mDir.Write("limit.bin", std::string(FileManager::kMaxPreloadSize, 'l'));
    mDir.Write("under.bin", std::string(FileManager::kMaxPreloadSize - 1, 'u'));
    mDir.Write("empty.bin", "");
    std::filesystem::create_directories(mDir.Path() / "Sub" / "Deeper");
    mDir.Write("top.bin", "top");
    PackWriter writer(6);
    // A top.bin with other contents lies in the root folder. Getting "from pack" for this key
    // shows that its two folders are not both dropped to reach the disk file.
    writer.AddFile("A/B/top.bin", TextBytes("from pack"));
    writer.AddFile("zero.bin", {});
    AddPack(writer, "main.vdk");

    struct Case {
        std::string path;
        bool preloaded;
        std::string contents;
    };
    // The last path is as long as PathBuffer::kCapacity. Queueing it still returns true; the
    // rejection comes later, while the request is processed.
    const std::vector<Case> cases = {
        {"small.bin", true, std::string(100, 's')},
        {mRoot + "under.bin", true, std::string(FileManager::kMaxPreloadSize - 1, 'u')},
        {"limit.bin", false, ""},
        {"missing.bin", false, ""},
        {"empty.bin", false, ""},
        {"zero.bin", false, ""},
        // One folder is dropped to find a key in the root folder, not two.
        {"Sub/top.bin", true, "top"},
        {"A/B/top.bin", true, "from pack"},
        {std::string(PathBuffer::kCapacity, 'p'), false, ""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(mManager->AddPreloadRequest(c.path.c_str())) << c.path;
    }
    ASSERT_TRUE(Pump([&] {
        for (const Case& c : cases) {
            if (!Settled(c.path.c_str())) {
                return false;
            }
        }
        return true;
    }));
    for (const Case& c : cases) {
        EXPECT_EQ(mManager->IsFilePreloaded(c.path.c_str()), c.preloaded) << c.path;
        // Each settled request is in exactly one of two states, so empty, oversized and missing
        // files all have to show up as rejected.
        EXPECT_EQ(mManager->IsFileRejected(c.path.c_str()), !c.preloaded) << c.path;
        if (c.preloaded) {
            FileManager::Request* copy = mManager->GetPreloadedFile(c.path.c_str());
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy->data.GetData()), copy->data.GetSize()),
                      c.contents)
                << c.path;
        }
    }
    // What was reserved for loads must be given back on success and on rejection alike, or later
    // preloads would run out of slots.
    EXPECT_EQ(mManager->GetReservedInFlight(), 0u);
}

TEST_F(FileManagerTest, PreloadKeysAndCancelling) {
    // A root-prefixed key and a plain key are one request.
    ASSERT_TRUE(mManager->AddPreloadRequest((mRoot + "k.bin").c_str()));
    ASSERT_TRUE(mManager->AddPreloadRequest("k.bin"));
    EXPECT_EQ(mManager->FindInPreloadQueue("k.bin"), mManager->FindInPreloadQueue((mRoot + "k.bin").c_str()));
    EXPECT_TRUE(mManager->IsFileWaitingForPreload("k.bin"));

    // A cancelled queued request leaves without being rejected.
    EXPECT_TRUE(mManager->CancelPreload("k.bin"));
    EXPECT_FALSE(mManager->CancelPreload(""));
    EXPECT_FALSE(mManager->CancelPreload("other.bin"));
    ASSERT_TRUE(Pump([&] { return Settled("k.bin"); }));
    // No k.bin exists yet, so a cancel that was ignored would have ended in a rejection.
    EXPECT_FALSE(mManager->IsFileRejected("k.bin"));

    // Asked again after a cancel, a queued request goes on.
    mDir.Write("again.bin", "again");
    ASSERT_TRUE(mManager->AddPreloadRequest("again.bin"));
    ASSERT_TRUE(mManager->CancelPreload("again.bin"));
    ASSERT_TRUE(mManager->AddPreloadRequest("again.bin"));
    ASSERT_TRUE(Pump([&] { return Settled("again.bin"); }));
    EXPECT_TRUE(mManager->IsFilePreloaded("again.bin"));

    // A preloaded copy asked again is released and queued afresh.
    mDir.Write("k.bin", "one");
    ASSERT_TRUE(mManager->AddPreloadRequest("k.bin"));
    ASSERT_TRUE(Pump([&] { return mManager->IsFilePreloaded("k.bin"); }));
    mDir.Write("k.bin", "two");
    ASSERT_TRUE(mManager->AddPreloadRequest("k.bin"));
    // Checked without a frame in between: the old copy goes during the request itself, so "one"
    // can no longer be served while the new read is pending.
    EXPECT_FALSE(mManager->IsFilePreloaded("k.bin"));
    ASSERT_TRUE(Pump([&] { return mManager->IsFilePreloaded("k.bin"); }));
    EXPECT_EQ(Read("k.bin"), "two");

    // Writing a file drops its copy.
    ASSERT_TRUE(mManager->AddPreloadRequest("k.bin"));
    ASSERT_TRUE(Pump([&] { return mManager->IsFilePreloaded("k.bin"); }));
    File out;
    ASSERT_TRUE(out.OpenForWrite((mRoot + "k.bin").c_str(), 1, 0));
    // The copy is dropped when the file is opened for writing, not when it is closed.
    EXPECT_FALSE(mManager->IsFilePreloaded("k.bin"));
    out.Close();
}

// Holds the worker inside a partial file's refill until released.
struct WorkerGate {
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
};

// Called for the opening and again for the refill. The opening adds one byte and reports half
// progress, so the file stays unfinished; the refill is told apart by a data offset of 1.
// Returning false leaves other paths to the normal open.
bool GateHook(String* path, Buffer* contents, float* progress, u32* dataOffset, u32*, void* user) {
    auto* gate = static_cast<WorkerGate*>(user);
    if (!path->EqualsCString("gate.bin")) {
        return false;
    }
    if (*dataOffset == 1) {  // the worker's refill
        gate->held = true;
        while (!gate->release) {
            usleep(100);
        }
        return true;
    }
    contents->Append(1, "g");
    *progress = 0.5f;
    return true;
}

TEST_F(FileManagerTest, CancellingTheCurrentPreloadLeavesItWaiting) {
    mDir.Write("c.bin", "current");
    WorkerGate gate;
    File::SetOpenHook(GateHook, &gate);
    ASSERT_TRUE(mManager->AddPreloadRequest("c.bin"));
    File held;
    ASSERT_TRUE(held.OpenForRead("gate.bin", 1, " ", 1, 0, 1));
    // No frame yet: the worker resolves the request in its pass, then stops
    // in the refill before it could read anything.
    for (int i = 0; i < 5000 && !gate.held; ++i) {
        usleep(1000);
    }
    ASSERT_TRUE(gate.held);
    mManager->Update();  // reserves it and makes it current
    EXPECT_TRUE(mManager->IsFileWaitingForPreload("c.bin"));
    // Once a request is the current one, cancelling returns false. It keeps its place, and while
    // the worker is held it can't finish either.
    EXPECT_FALSE(mManager->CancelPreload("c.bin"));
    Frames(3);
    EXPECT_TRUE(mManager->IsFileWaitingForPreload("c.bin"));
    EXPECT_FALSE(mManager->IsFilePreloaded("c.bin"));
    // Releasing works where cancelling did not, and takes the request away at once, with no frame
    // needed.
    EXPECT_TRUE(mManager->ReleasePreloadedFile("c.bin"));
    EXPECT_FALSE(mManager->IsFileWaitingForPreload("c.bin"));
    // The worker loops in GateHook until this is set, so it has to come before the file it is
    // refilling is closed.
    gate.release = true;
    held.Close();
    EXPECT_EQ(mManager->GetLoadedBytes(), 0u);
}

TEST_F(FileManagerTest, AddPakDropsCopiesAndResolvesQueuedRequestsAgainstNewPacks) {
    mDir.Write("copy.bin", "copy");
    ASSERT_TRUE(mManager->AddPreloadRequest("copy.bin"));
    ASSERT_TRUE(Pump([&] { return mManager->IsFilePreloaded("copy.bin"); }));

    // A path queued for writing stays unresolved until it is written.
    const std::string pending = mRoot + "p.txt";
    // The pending write uses the full path and the preload the short one; both have to be
    // recognised as the same file, or the preload would be rejected as missing.
    ASSERT_TRUE(mManager->QueueWriteRequest(pending.c_str()));
    ASSERT_TRUE(mManager->AddPreloadRequest("p.txt"));
    Frames(20);
    EXPECT_TRUE(mManager->IsFileWaitingForPreload("p.txt"));
    EXPECT_FALSE(mManager->IsFileRejected("p.txt"));

    PackWriter writer(6);
    writer.AddFile("p.txt", TextBytes("packed"));
    AddPack(writer, "late.vdk");
    // A new pack may hold a newer version of any path, so registering one drops the loaded copies.
    // Requests still waiting stay queued.
    EXPECT_FALSE(mManager->IsFilePreloaded("copy.bin"));
    EXPECT_TRUE(mManager->IsFileWaitingForPreload("p.txt"));
    EXPECT_EQ(mManager->GetLoadedBytes(), 0u);

    // With the write gone nothing holds the request back. There is no p.txt on disk, so it is
    // found in the pack that was added while it waited.
    ASSERT_TRUE(mManager->RemoveCacheEntry(pending.c_str()));
    ASSERT_TRUE(Pump([&] { return mManager->IsFilePreloaded("p.txt"); }));
    EXPECT_EQ(Read("p.txt"), "packed");
}

TEST_F(FileManagerTest, FrontRequestResolvedLastStillGoesFirst) {
    // The front waits for its write while later requests take every
    // reservation slot.
    const std::string front = mRoot + "front.bin";
    ASSERT_TRUE(mManager->QueueWriteRequest(front.c_str()));
    ASSERT_TRUE(mManager->AddPreloadRequest("front.bin"));
    std::vector<std::string> names;
    // Runs to kMaxReservedInFlight inclusive, so there is one request more than there are slots.
    for (u32 i = 0; i <= FileManager::kMaxReservedInFlight; ++i) {
        names.push_back("later" + std::to_string(i) + ".bin");
        mDir.Write(names.back(), names.back());
        ASSERT_TRUE(mManager->AddPreloadRequest(names.back().c_str()));
    }
    ASSERT_TRUE(Pump([&] { return mManager->GetReservedInFlight() == FileManager::kMaxReservedInFlight; }));
    FileManager::Request* write = mManager->FindWriteRequest(front.c_str());
    ASSERT_NE(write, nullptr);
    write->data.Append(5, "front");
    // Set after the bytes are in place, because this flag marks the request as ready to be
    // written.
    write->flags |= FileManager::kRequestHasData;
    names.push_back("front.bin");
    // All slots belong to later requests here, so the wait can end only if the front request is
    // still served; otherwise it runs into the time limit.
    ASSERT_TRUE(Pump([&] {
        for (const std::string& name : names) {
            if (!mManager->IsFilePreloaded(name.c_str())) {
                return false;
            }
        }
        return true;
    }));
    EXPECT_EQ(Read("front.bin"), "front");
    EXPECT_EQ(mManager->GetReservedInFlight(), 0u);
}

TEST_F(FileManagerTest, WritesKeepQueueOrder) {
    SharedLog log;
    const std::string target = mRoot + "save.txt";
    // A request still being filled holds back the writes behind it.
    ASSERT_TRUE(mManager->QueueWriteRequest(target.c_str()));
    FileManager::Request* first = mManager->FindWriteRequest(target.c_str());
    ASSERT_NE(first, nullptr);
    // No flags means no data yet: the request holds its place in the queue but can't be written.
    EXPECT_EQ(first->flags, 0u);
    EXPECT_TRUE(mManager->QueueWriteRequest(target.c_str()));  // already queued
    Buffer second;
    second.Append(6, "second");
    // Unlike the call above, this adds a second entry for the same path, so two writes to one file
    // are now queued.
    ASSERT_TRUE(mManager->QueueWriteData(target.c_str(), second));
    EXPECT_TRUE(mManager->IsInWriteQueue("save.txt"));
    Frames(20);
    EXPECT_FALSE(std::filesystem::exists(target));

    first->data.Append(5, "first");
    // Makes this write append to the file; the queued second one replaces it.
    first->appendOrValue = 1;
    first->flags |= FileManager::kRequestHasData;
    ASSERT_TRUE(Pump([&] { return !mManager->IsInWriteQueue(target.c_str()); }));
    // Appended "first", then replaced by "second": only this order gives it.
    EXPECT_EQ(TempDir::Read(target), "second");
    // Replacing leaves no temporary file behind.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(mDir.Path())) {
        files += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(files, 1);

    // A write that cannot be done is reported; an owned cache entry says so.
    FileManager::Request entry;
    entry.path.SetText((mRoot + "no/such/folder/f.bin").c_str());
    entry.data.Append(1, "x");
    ASSERT_TRUE(mManager->QueueCacheEntry(&entry));
    ASSERT_TRUE(Pump([&] { return (entry.flags & FileManager::kRequestDone) != 0; }));
    // A failed write sets kRequestFailed and clears kRequestHasData; masking with both flags
    // checks the two at once.
    EXPECT_EQ(entry.flags & (FileManager::kRequestFailed | FileManager::kRequestHasData), FileManager::kRequestFailed);
    EXPECT_EQ(log.Count("Could not write file '" + std::string(entry.path.GetText()) + "'"), 1);

    // A cache entry that can be written ends done and clean.
    entry.path.SetText((mRoot + "cache.bin").c_str());
    // The entry is queued again with a new path alone: its byte survived the failure, and the
    // exact flag comparison below shows that kRequestFailed is cleared.
    ASSERT_TRUE(mManager->QueueCacheEntry(&entry));
    ASSERT_TRUE(Pump([&] { return (entry.flags & FileManager::kRequestDone) != 0; }));
    EXPECT_EQ(entry.flags, FileManager::kRequestDone | FileManager::kRequestNotOwned);
    EXPECT_EQ(TempDir::Read(mRoot + "cache.bin"), "x");
}

TEST_F(FileManagerTest, QueuesHold128Requests) {
    // Nothing moves without frames: each queue fills up.
    for (u32 i = 0; i < FileManager::kQueueCapacity; ++i) {
        const std::string name = "f" + std::to_string(i);
        ASSERT_TRUE(mManager->QueueWriteRequest((mRoot + name).c_str())) << i;
        ASSERT_TRUE(mManager->AddPreloadRequest(name.c_str())) << i;
        ASSERT_TRUE(mManager->AddValidateRequest(name.c_str(), 0)) << i;
    }
    EXPECT_FALSE(mManager->QueueWriteRequest((mRoot + "last").c_str()));
    Buffer data;
    EXPECT_FALSE(mManager->QueueWriteData((mRoot + "last").c_str(), data));
    EXPECT_FALSE(mManager->AddPreloadRequest("last"));
    EXPECT_FALSE(mManager->AddValidateRequest("last", 0));
    // Already waiting: still true.
    EXPECT_TRUE(mManager->AddPreloadRequest("f7"));
    // Empties the queues at once, which makes room without a frame having run.
    mManager->ClearAll();
    EXPECT_TRUE(mManager->AddPreloadRequest("last"));
}

TEST_F(FileManagerTest, ValidationChecksPackFiles) {
    PackWriter writer(6);
    writer.AddFile("Games/Main.gam", PatternBytes(5000, 1));
    ASSERT_TRUE(writer.WriteTo(mDir.File("good.vdk")));
    std::vector<u8> bytes = writer.Build();
    // Damages four bytes inside the entry's data and leaves the rest of the pack as it was, so
    // validation has to look at the contents.
    PackWriter::FlipBytes(bytes, writer.Layout()[0].dataOffset + 10, 4);
    ASSERT_TRUE(WriteBytesToFile(mDir.File("bad.vdk"), bytes));
    // Seven filler bytes come before the pack; the 7 passed with the request tells validation
    // where the pack begins.
    std::vector<u8> inCache(7, 'h');
    const std::vector<u8> good = writer.Build();
    inCache.insert(inCache.end(), good.begin(), good.end());
    ASSERT_TRUE(WriteBytesToFile(mDir.File("cached.vdk"), inCache));

    ASSERT_TRUE(mManager->AddValidateRequest("good.vdk", 0));
    ASSERT_TRUE(mManager->AddValidateRequest((mRoot + "bad.vdk").c_str(), 0));
    ASSERT_TRUE(mManager->AddValidateRequest("cached.vdk", 7));
    ASSERT_TRUE(mManager->AddValidateRequest("missing.vdk", 0));
    EXPECT_TRUE(mManager->IsFileWaitingForValidate("bad.vdk"));
    ASSERT_TRUE(Pump([&] {
        for (const char* name : {"good.vdk", "bad.vdk", "cached.vdk", "missing.vdk"}) {
            if (mManager->IsFileWaitingForValidate(name)) {
                return false;
            }
        }
        return true;
    }));
    EXPECT_TRUE(mManager->IsFileValidated("good.vdk"));
    EXPECT_TRUE(mManager->IsFileValidated("cached.vdk"));
    EXPECT_FALSE(mManager->IsFileRejected("good.vdk"));
    // A missing file ends up rejected just like a damaged one, so the caller can't tell the two
    // apart here.
    for (const char* name : {"bad.vdk", "missing.vdk"}) {
        EXPECT_FALSE(mManager->IsFileValidated(name)) << name;
        EXPECT_TRUE(mManager->IsFileRejected(name)) << name;
    }
    // Outcomes stay recorded until they are taken out, validated and rejected ones through
    // separate calls.
    EXPECT_TRUE(mManager->ReleaseValidatedFile("good.vdk"));
    EXPECT_FALSE(mManager->IsFileValidated("good.vdk"));
    EXPECT_TRUE(mManager->RemoveRejected("bad.vdk"));
    EXPECT_FALSE(mManager->IsFileRejected("bad.vdk"));
}

// Reads a partial file to its end, consuming from the front under its lock.
std::string Drain(File& file) {
    std::string out;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (bool more = true; more && std::chrono::steady_clock::now() < limit;) {
        file.Lock(true);
        Buffer& contents = file.GetBuffer();
        out.append(reinterpret_cast<const char*>(contents.GetData()), contents.GetSize());
        contents.RemoveFront(contents.GetSize());
        // Read under the same lock as the bytes, so flag and contents belong to the same moment.
        more = (file.GetStreamFlags() & File::kStreamMoreToCome) != 0;
        file.Lock(false);
        if (more) {
            // Sleeps with the lock released, so the worker can get in and refill the buffer.
            usleep(200);
        }
    }
    // What arrived with the last refill.
    file.Lock(true);
    out.append(reinterpret_cast<const char*>(file.GetBuffer().GetData()), file.GetBuffer().GetSize());
    file.Lock(false);
    return out;
}

TEST_F(FileManagerTest, PartialFilesAreRefilledToTheEnd) {
    // Three full pieces and a remainder, so the opening alone can't deliver the file and several
    // refills are needed.
    const u32 length = 3 * FileManager::kPartialPieceSize + 1234;
    const std::vector<u8> bytes = PatternBytes(length, 7);
    const std::string expected(bytes.begin(), bytes.end());
    ASSERT_TRUE(WriteBytesToFile(mDir.File("disk.bin"), bytes));
    PackWriter writer(6);
    writer.AddFile("music/packed.bin", bytes, PackWriter::Storage::kRaw);
    writer.AddFile("music/small.bin", TextBytes("small"), PackWriter::Storage::kRaw);
    AddPack(writer, "main.vdk");
    PackWriter old(4);
    old.AddFile("old.bin", TextBytes("whole entry"));
    AddPack(old, "old.vdk");

    struct Case {
        const char* path;
        u8 source;
        std::string expected;
    };
    const Case cases[] = {
        {"disk.bin", File::kStreamFromDisk, expected},
        {"music/packed.bin", File::kStreamFromPack, expected},
        {"music/small.bin", File::kStreamFromPack, "small"},
        {"old.bin", File::kStreamFromPack, "whole entry"},
    };
    for (const Case& c : cases) {
        File file;
        ASSERT_TRUE(file.OpenForRead(c.path, 1, " ", 1, 0, 1)) << c.path;
        file.Lock(true);
        EXPECT_LE(file.GetBuffer().GetSize(), FileManager::kPartialPieceSize);
        // kStreamMoreToCome is masked out because small files may be complete at once; the
        // remaining flags name the source.
        EXPECT_EQ(file.GetStreamFlags() & ~File::kStreamMoreToCome, c.source) << c.path;
        // The size is that of the whole file from the start, although the buffer holds one piece
        // at most.
        EXPECT_EQ(file.GetSize(), c.expected.size()) << c.path;
        file.Lock(false);
        EXPECT_EQ(Drain(file), c.expected) << c.path;
    }
    // Closing a file still being refilled takes it off the list at once.
    File file;
    ASSERT_TRUE(file.OpenForRead("disk.bin", 1, " ", 1, 0, 1));
    file.Close();
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(FileManagerTest, DumpListsEverySection) {
    mDir.Write("done.bin", std::string(300, 'd'));
    ASSERT_TRUE(mManager->AddPreloadRequest("done.bin"));
    ASSERT_TRUE(Pump([&] { return mManager->IsFilePreloaded("done.bin"); }));
    ASSERT_TRUE(mManager->AddPreloadRequest("missing.bin"));
    ASSERT_TRUE(Pump([&] { return mManager->IsFileRejected("missing.bin"); }));
    // No frame runs after these two requests, so both are still waiting when Dump lists them.
    ASSERT_TRUE(mManager->AddPreloadRequest("queued.bin"));
    ASSERT_TRUE(mManager->AddValidateRequest("pack.vdk", 0));

    // Created after the loads above, so the list holds just the lines that Dump writes.
    SharedLog log;
    mManager->Dump();
    const std::string bar(40, '=');
    // Sections follow in a fixed order. Nothing has been validated, so that heading is followed by
    // two bars in a row, and the queued preload shows size 0 because nothing has been allocated
    // for it.
    const std::vector<std::string> expected = {
        bar,
        "Waiting for Preload :",
        bar,
        "queued.bin\t\t\tAlloc size : 0",
        bar,
        "Preloaded file :",
        bar,
        "done.bin\t\t\tAlloc size : 300",
        bar,
        "Waiting for Validate :",
        bar,
        "pack.vdk",
        bar,
        "Validated file :",
        bar,
        bar,
        "Rejected file :",
        bar,
        "missing.bin",
    };
    EXPECT_EQ(log.Lines(), expected);
}

}  // namespace
