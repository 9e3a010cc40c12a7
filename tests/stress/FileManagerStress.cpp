// The file manager under load, for ThreadSanitizer: for a bounded number of
// frames the main thread adds and removes packs, preloads and cancels,
// validates, queues writes and reads partial files while the worker
// preloads, validates, writes and refills. Every request must end
// accounted for, with the right bytes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Files/FileManager.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/PakFile.h"
#include "support/ByteHelpers.h"
#include "support/PackWriter.h"
#include "support/TempDir.h"

namespace {

constexpr int kFrames = 1000;
// Pick draws from 30 numbers: the first 12 name disk files, the next 12 pack files, and the last 6
// the special cases.
constexpr int kDiskFiles = 12;
constexpr int kPackFiles = 12;

std::string Content(const std::string& name, size_t size) {
    // The bytes are seeded from the name, so a buffer that holds another file's data does not pass
    // the comparison.
    const std::vector<u8> bytes = PatternBytes(size, static_cast<u32>(std::hash<std::string>()(name)));
    return std::string(bytes.begin(), bytes.end());
}

class Stress {
public:
    // The fixed seed makes the main thread draw the same rolls and names in each run; only the
    // timing against the worker varies. The constructor builds all files first and mounts main.vdk
    // last.
    Stress() : mRandom(12345) {
        mKernel = Kernel::GetInstance();
        mKernel->Init(1);
        // The trailing slash matters, because the paths of written files are made by appending a
        // name to mRoot.
        mRoot = mDir.Path().string() + "/";
        mKernel->SetRootFolder(mRoot.c_str());
        mManager = mKernel->GetFileManager();

        for (int i = 0; i < kDiskFiles; ++i) {
            const std::string name = "d" + std::to_string(i) + ".bin";
            mExpected[name] = Content(name, 100 + 3000 * i);
            mDir.Write(name, mExpected[name]);
        }
        PackWriter writer(6);
        for (int i = 0; i < kPackFiles; ++i) {
            const std::string name = "p" + std::to_string(i) + ".bin";
            mExpected[name] = Content(name, 50 + 2500 * i);
            writer.AddFile(name, std::vector<u8>(mExpected[name].begin(), mExpected[name].end()));
        }
        // Two full pieces and 777 bytes more, so a partial read needs refills and ends on a short
        // piece.
        mExpected["big.bin"] = Content("big.bin", 2 * File::kPartialPieceSize + 777);
        const std::string& big = mExpected["big.bin"];
        writer.AddFile("big.bin", std::vector<u8>(big.begin(), big.end()), PackWriter::Storage::kRaw);
        // The same bytes also lie on disk under another name, which is why ReadPartial compares
        // both sources with the one big.bin entry.
        mDir.Write("bigdisk.bin", big);
        writer.WriteTo(mDir.File("main.vdk"));
        // bad.vdk is the main pack with damage inside the data of its fourth entry. It is only
        // validated, not mounted, and Run expects it to be rejected.
        std::vector<u8> bad = writer.Build();
        PackWriter::FlipBytes(bad, writer.Layout()[3].dataOffset + 2, 3);
        WriteBytesToFile(mDir.File("bad.vdk"), bad);
        PackWriter extra(5);
        extra.AddFile("p0.bin", std::vector<u8>(mExpected["p0.bin"].begin(), mExpected["p0.bin"].end()));
        extra.WriteTo(mDir.File("extra.vdk"));
        // The small pack is mounted under "extra", so its p0.bin is reached by this longer path
        // and has the same bytes as the one in main.vdk.
        mExpected["extra/p0.bin"] = mExpected["p0.bin"];

        AddPack("main.vdk", "");
    }

    // This runs before the members are destroyed, so the temporary folder still exists while the
    // kernel shuts down.
    ~Stress() { mKernel->Shutdown(); }

    void Run() {
        for (int frame = 0; frame < kFrames; ++frame) {
            Step(frame);
            mManager->Update();
            usleep(100);
        }
        // Let everything settle, then check that nothing is left behind.
        FinishPartial();
        // Gives a last byte to any log request still open, for a frame count that stops between
        // opening and filling. With 1000 frames the last chance to open one is frame 988, and
        // frame 993 fills it.
        for (auto& [path, request] : mPendingWrites) {
            request->data.Append(1, "!");
            request->appendOrValue = 1;
            request->flags |= FileManager::kRequestHasData;
            mAppended[path] += "!";
        }
        mPendingWrites.clear();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Requests need the main thread's Update as well as the worker to finish, so the loop
        // keeps calling it. The 60 second limit turns a lost request into a failure instead of a
        // hang.
        while (!Settled() && std::chrono::steady_clock::now() < limit) {
            mManager->Update();
            usleep(200);
        }
        EXPECT_TRUE(Settled());
        if (!Settled()) {
            // The manager's dump goes through the log, so the log is pointed at stderr just for
            // this report on the requests that did not end.
            Log::SetFile(stderr);
            for (const auto* paths : {&mWritten, &mAppended}) {
                for (const auto& entry : *paths) {
                    FileManager::Request* r = mManager->FindWriteRequest(entry.first.c_str());
                    fprintf(stderr, "%s inqueue=%d req=%p flags=%x\n", entry.first.c_str(),
                            mManager->IsInWriteQueue(entry.first.c_str()), (void*)r, r ? r->flags : 0);
                }
            }
            mManager->Dump();
            Log::SetFile(nullptr);
        }
        // Preloaded, rejected, cancelled or used: never a copy of the
        // wrong bytes.
        for (const std::string& path : mPreloads) {
            if (mManager->IsFilePreloaded(path.c_str())) {
                ASSERT_EQ(mExpected.count(path), 1u) << path;
                EXPECT_EQ(BufferBytes(mManager->GetPreloadedFile(path.c_str())->data), mExpected[path]) << path;
            }
        }
        EXPECT_TRUE(mManager->IsFileValidated("main.vdk"));
        EXPECT_TRUE(mManager->IsFileRejected("bad.vdk"));
        // Several writes may have been queued for one path; the file must hold the data of the
        // last one accepted. Appended files must hold all their lines in order.
        for (const auto& [path, data] : mWritten) {
            EXPECT_EQ(TempDir::Read(path), data) << path;
        }
        for (const auto& [path, data] : mAppended) {
            EXPECT_EQ(TempDir::Read(path), data) << path;
        }
        EXPECT_GT(mPartialReads, 0);
        EXPECT_EQ(mManager->GetReservedInFlight(), 0u);
        // Extra packs are added at frames 10, 107 and so on up to 980, but the last removal is at
        // 933, so one is still mounted here. main.vdk stays.
        while (mManager->GetPakCount() > 1) {
            RemoveNewestPack();
        }
    }

private:
    void AddPack(const char* name, const char* mount) {
        PakFile* pack = MEM_NEW(kMemoryTagMisc, PakFile);
        // The assertion returns early from this function on failure, which is why it returns
        // nothing; the pack is then not added.
        ASSERT_TRUE(pack->Open(mDir.File(name).c_str(), false, nullptr, "", 0, nullptr, false));
        pack->SetMountName(mount);
        // Set up before the worker can see it.
        pack->SetEnabled(true);
        mManager->AddPak(pack);
    }

    void RemoveNewestPack() {
        // Callers first check that more than one pack is present, which keeps main.vdk, the first
        // one added, in the list.
        PakFile* pack = mManager->GetPak(mManager->GetPakCount() - 1);
        MEM_DELETE(pack);  // its close takes it out of the list
    }

    std::string Pick() {
        // For example 11 gives d11.bin, 12 gives p0.bin, 24 gives missing24 and 25 gives
        // extra/p0.bin. The last exists only while the extra pack is mounted, so requests for it
        // may succeed or fail.
        const int which = static_cast<int>(mRandom() % 30);
        if (which < kDiskFiles) {
            return "d" + std::to_string(which) + ".bin";
        }
        if (which < kDiskFiles + kPackFiles) {
            return "p" + std::to_string(which - kDiskFiles) + ".bin";
        }
        return which % 2 == 0 ? "missing" + std::to_string(which) : "extra/p0.bin";
    }

    void Step(int frame) {
        // One roll picks at most one of preload (40 in 100), cancel (10) or open (10). The other
        // jobs go by frame number, with periods 97, 40, 7 and 13, so they keep meeting in new
        // combinations.
        const u32 roll = mRandom() % 100;
        if (frame % 97 == 10) {
            AddPack("extra.vdk", "extra");
        } else if (frame % 97 == 60 && mManager->GetPakCount() > 1) {
            RemoveNewestPack();
        }
        if (roll < 40) {
            const std::string path = Pick();
            if (mManager->AddPreloadRequest(path.c_str())) {
                // Names stay in the set even after a cancel or a use; the final check looks only
                // at those that still have a preloaded copy.
                mPreloads.insert(path);
            }
        } else if (roll < 50) {
            // The current request is only forgotten: its owner releases it.
            const std::string path = Pick();
            if (!mManager->CancelPreload(path.c_str())) {
                mManager->ReleasePreloadedFile(path.c_str());
            }
        } else if (roll < 60) {
            // Opening uses and releases a preloaded copy.
            const std::string path = Pick();
            File file;
            // A missing file or an unmounted pack makes the open fail, which is allowed here; only
            // the bytes of a successful open are checked.
            if (file.OpenForRead(path.c_str(), 1, " ", 1, 0, 0) && mExpected.count(path) != 0) {
                EXPECT_EQ(BufferBytes(file.GetBuffer()), mExpected[path]) << path;
            }
        }
        // The last frame asks again because a cancel or release on a frame such as 961 may have
        // dropped the result, and Run expects both packs to have their verdict at the end.
        if (frame % 40 == 0 || frame == kFrames - 1) {
            mManager->AddValidateRequest("main.vdk", 0);
            mManager->AddValidateRequest("bad.vdk", 0);
        } else if (frame % 40 == 1 && roll < 30) {
            if (!mManager->CancelValidate("main.vdk")) {
                mManager->ReleaseValidatedFile("main.vdk");
            }
        }
        if (frame % 7 == 0) {
            // Frames 0, 7, 14, 21 and 28 write w0, w2, w4, w1 and w3, so each file comes up again
            // after 35 frames.
            const std::string path = mRoot + "w" + std::to_string(frame % 5) + ".bin";
            const std::string data = "frame " + std::to_string(frame);
            Buffer bytes;
            bytes.Append(static_cast<u32>(data.size()), data.data());
            if (mManager->QueueWriteData(path.c_str(), bytes)) {
                mWritten[path] = data;
                // A preload of a file being written waits for the write.
                if (mManager->AddPreloadRequest(path.c_str())) {
                    // Kept apart from mPreloads because these paths have no entry in mExpected,
                    // which the final check demands of each preloaded name there.
                    mWritePreloads.insert(path);
                }
            }
        }
        if (frame % 13 == 0) {
            // Filled over a few frames, then appended.
            const std::string path = mRoot + "a" + std::to_string(frame % 3) + ".log";
            // At most one open request is held per log, and a new one waits until the previous
            // write has left the queue.
            if (mPendingWrites.count(path) == 0 && !mManager->IsInWriteQueue(path.c_str()) &&
                mManager->QueueWriteRequest(path.c_str())) {
                mPendingWrites[path] = mManager->FindWriteRequest(path.c_str());
            }
        } else if (frame % 13 == 5) {
            // A request opened at frame 13 is filled at frame 18 with "18;". The data and the
            // append mode are set before the flag that announces them.
            for (auto& [path, request] : mPendingWrites) {
                const std::string line = std::to_string(frame) + ";";
                request->data.Append(static_cast<u32>(line.size()), line.data());
                request->appendOrValue = 1;
                request->flags |= FileManager::kRequestHasData;
                mAppended[path] += line;
            }
            // Once flagged, the requests belong to the manager and may be finished by the worker,
            // so the pointers are not kept.
            mPendingWrites.clear();
        }
        ReadPartial(frame);
    }

    void ReadPartial(int frame) {
        if (!mPartial.IsOpen()) {
            mPartialName = frame % 2 == 0 ? "big.bin" : "bigdisk.bin";
            mReceived.clear();
            ASSERT_TRUE(mPartial.OpenForRead(mPartialName.c_str(), 1, " ", 1, 0, 1));
        }
        // The worker refills this buffer, so the size, the bytes and the stream flags are all read
        // under one lock and belong to the same moment.
        mPartial.Lock(true);
        Buffer& contents = mPartial.GetBuffer();
        const u32 take = contents.GetSize() < 100000 ? contents.GetSize() : 100000;
        mReceived.append(reinterpret_cast<const char*>(contents.GetData()), take);
        contents.RemoveFront(take);
        // Both tests are needed: an empty buffer may just be waiting for a refill, and a cleared
        // flag may still leave bytes to take.
        const bool done = (mPartial.GetStreamFlags() & File::kStreamMoreToCome) == 0 && contents.GetSize() == 0;
        mPartial.Lock(false);
        if (done) {
            EXPECT_EQ(mReceived, mExpected["big.bin"]) << mPartialName;
            ++mPartialReads;
            mPartial.Close();
        }
    }

    void FinishPartial() {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (mPartial.IsOpen() && std::chrono::steady_clock::now() < limit) {
            // The argument only chooses which file to open next, and the loop runs only while one
            // is open, so no new read starts here.
            ReadPartial(1);
            usleep(100);
        }
        EXPECT_FALSE(mPartial.IsOpen());
    }

    // Every request made has ended, the preloads of written files too:
    // they start only once their write is done, so they are the last to
    // hold a reservation.
    bool Settled() {
        for (const auto* paths : {&mPreloads, &mWritePreloads}) {
            for (const std::string& path : *paths) {
                if (mManager->IsFileWaitingForPreload(path.c_str())) {
                    return false;
                }
            }
        }
        for (const auto* paths : {&mWritten, &mAppended}) {
            for (const auto& entry : *paths) {
                if (mManager->IsInWriteQueue(entry.first.c_str())) {
                    return false;
                }
            }
        }
        return !mManager->IsFileWaitingForValidate("main.vdk") && !mManager->IsFileWaitingForValidate("bad.vdk");
    }

    TempDir mDir;
    std::string mRoot;
    Kernel* mKernel = nullptr;
    FileManager* mManager = nullptr;
    std::mt19937 mRandom;
    // Keyed by the name used to open a file, while mWritten and mAppended use full paths under
    // mRoot.
    std::map<std::string, std::string> mExpected;
    std::set<std::string> mPreloads;
    std::set<std::string> mWritePreloads;
    std::map<std::string, std::string> mWritten;
    std::map<std::string, std::string> mAppended;
    // Borrowed pointers to requests that have been queued but not yet given data; the manager owns
    // them.
    std::map<std::string, FileManager::Request*> mPendingWrites;
    File mPartial;
    std::string mPartialName;
    std::string mReceived;
    int mPartialReads = 0;
};

TEST(FileManagerStress, MainThreadAndWorkerShareTheManager) {
    Stress stress;
    stress.Run();
}

}  // namespace
