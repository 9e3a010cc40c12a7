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
constexpr int kDiskFiles = 12;
constexpr int kPackFiles = 12;

std::string Content(const std::string& name, size_t size) {
    const std::vector<u8> bytes = PatternBytes(size, static_cast<u32>(std::hash<std::string>()(name)));
    return std::string(bytes.begin(), bytes.end());
}

class Stress {
public:
    Stress() : random_(12345) {
        kernel_ = Kernel::GetInstance();
        kernel_->Init(1);
        root_ = dir_.Path().string() + "/";
        kernel_->SetRootFolder(root_.c_str());
        manager_ = kernel_->GetFileManager();

        for (int i = 0; i < kDiskFiles; ++i) {
            const std::string name = "d" + std::to_string(i) + ".bin";
            expected_[name] = Content(name, 100 + 3000 * i);
            dir_.Write(name, expected_[name]);
        }
        PackWriter writer(6);
        for (int i = 0; i < kPackFiles; ++i) {
            const std::string name = "p" + std::to_string(i) + ".bin";
            expected_[name] = Content(name, 50 + 2500 * i);
            writer.AddFile(name, std::vector<u8>(expected_[name].begin(), expected_[name].end()));
        }
        expected_["big.bin"] = Content("big.bin", 2 * File::kPartialPieceSize + 777);
        const std::string& big = expected_["big.bin"];
        writer.AddFile("big.bin", std::vector<u8>(big.begin(), big.end()), PackWriter::Storage::kRaw);
        dir_.Write("bigdisk.bin", big);
        writer.WriteTo(dir_.File("main.vdk"));
        std::vector<u8> bad = writer.Build();
        PackWriter::FlipBytes(bad, writer.Layout()[3].dataOffset + 2, 3);
        WriteBytesToFile(dir_.File("bad.vdk"), bad);
        PackWriter extra(5);
        extra.AddFile("p0.bin", std::vector<u8>(expected_["p0.bin"].begin(), expected_["p0.bin"].end()));
        extra.WriteTo(dir_.File("extra.vdk"));
        expected_["extra/p0.bin"] = expected_["p0.bin"];

        AddPack("main.vdk", "");
    }

    ~Stress() { kernel_->Shutdown(); }

    void Run() {
        for (int frame = 0; frame < kFrames; ++frame) {
            Step(frame);
            manager_->Update();
            usleep(100);
        }
        // Let everything settle, then check that nothing is left behind.
        FinishPartial();
        for (auto& [path, request] : pendingWrites_) {
            request->data.Append(1, "!");
            request->appendOrValue = 1;
            request->flags |= FileManager::kRequestHasData;
            appended_[path] += "!";
        }
        pendingWrites_.clear();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!Settled() && std::chrono::steady_clock::now() < limit) {
            manager_->Update();
            usleep(200);
        }
        EXPECT_TRUE(Settled());
        if (!Settled()) {
            Log::SetFile(stderr);
            for (const auto* paths : {&written_, &appended_}) {
                for (const auto& entry : *paths) {
                    FileManager::Request* r = manager_->FindWriteRequest(entry.first.c_str());
                    fprintf(stderr, "%s inqueue=%d req=%p flags=%x\n", entry.first.c_str(),
                            manager_->IsInWriteQueue(entry.first.c_str()), (void*)r, r ? r->flags : 0);
                }
            }
            manager_->Dump();
            Log::SetFile(nullptr);
        }
        // Preloaded, rejected, cancelled or used: never a copy of the
        // wrong bytes.
        for (const std::string& path : preloads_) {
            if (manager_->IsFilePreloaded(path.c_str())) {
                ASSERT_EQ(expected_.count(path), 1u) << path;
                EXPECT_EQ(BufferBytes(manager_->GetPreloadedFile(path.c_str())->data), expected_[path]) << path;
            }
        }
        EXPECT_TRUE(manager_->IsFileValidated("main.vdk"));
        EXPECT_TRUE(manager_->IsFileRejected("bad.vdk"));
        for (const auto& [path, data] : written_) {
            EXPECT_EQ(TempDir::Read(path), data) << path;
        }
        for (const auto& [path, data] : appended_) {
            EXPECT_EQ(TempDir::Read(path), data) << path;
        }
        EXPECT_GT(partialReads_, 0);
        EXPECT_EQ(manager_->GetReservedInFlight(), 0u);
        while (manager_->GetPakCount() > 1) {
            RemoveNewestPack();
        }
    }

private:
    void AddPack(const char* name, const char* mount) {
        PakFile* pack = MEM_NEW(kMemoryTagMisc, PakFile);
        ASSERT_TRUE(pack->Open(dir_.File(name).c_str(), false, nullptr, "", 0, nullptr, false));
        pack->SetMountName(mount);
        // Set up before the worker can see it.
        pack->SetEnabled(true);
        manager_->AddPak(pack);
    }

    void RemoveNewestPack() {
        PakFile* pack = manager_->GetPak(manager_->GetPakCount() - 1);
        MEM_DELETE(pack);  // its close takes it out of the list
    }

    std::string Pick() {
        const int which = static_cast<int>(random_() % 30);
        if (which < kDiskFiles) {
            return "d" + std::to_string(which) + ".bin";
        }
        if (which < kDiskFiles + kPackFiles) {
            return "p" + std::to_string(which - kDiskFiles) + ".bin";
        }
        return which % 2 == 0 ? "missing" + std::to_string(which) : "extra/p0.bin";
    }

    void Step(int frame) {
        const u32 roll = random_() % 100;
        if (frame % 97 == 10) {
            AddPack("extra.vdk", "extra");
        } else if (frame % 97 == 60 && manager_->GetPakCount() > 1) {
            RemoveNewestPack();
        }
        if (roll < 40) {
            const std::string path = Pick();
            if (manager_->AddPreloadRequest(path.c_str())) {
                preloads_.insert(path);
            }
        } else if (roll < 50) {
            // The current request is only forgotten: its owner releases it.
            const std::string path = Pick();
            if (!manager_->CancelPreload(path.c_str())) {
                manager_->ReleasePreloadedFile(path.c_str());
            }
        } else if (roll < 60) {
            // Opening uses and releases a preloaded copy.
            const std::string path = Pick();
            File file;
            if (file.OpenForRead(path.c_str(), 1, " ", 1, 0, 0) && expected_.count(path) != 0) {
                EXPECT_EQ(BufferBytes(file.GetBuffer()), expected_[path]) << path;
            }
        }
        if (frame % 40 == 0 || frame == kFrames - 1) {
            manager_->AddValidateRequest("main.vdk", 0);
            manager_->AddValidateRequest("bad.vdk", 0);
        } else if (frame % 40 == 1 && roll < 30) {
            if (!manager_->CancelValidate("main.vdk")) {
                manager_->ReleaseValidatedFile("main.vdk");
            }
        }
        if (frame % 7 == 0) {
            const std::string path = root_ + "w" + std::to_string(frame % 5) + ".bin";
            const std::string data = "frame " + std::to_string(frame);
            Buffer bytes;
            bytes.Append(static_cast<u32>(data.size()), data.data());
            if (manager_->QueueWriteData(path.c_str(), bytes)) {
                written_[path] = data;
                // A preload of a file being written waits for the write.
                manager_->AddPreloadRequest(path.c_str());
            }
        }
        if (frame % 13 == 0) {
            // Filled over a few frames, then appended.
            const std::string path = root_ + "a" + std::to_string(frame % 3) + ".log";
            if (pendingWrites_.count(path) == 0 && !manager_->IsInWriteQueue(path.c_str()) &&
                manager_->QueueWriteRequest(path.c_str())) {
                pendingWrites_[path] = manager_->FindWriteRequest(path.c_str());
            }
        } else if (frame % 13 == 5) {
            for (auto& [path, request] : pendingWrites_) {
                const std::string line = std::to_string(frame) + ";";
                request->data.Append(static_cast<u32>(line.size()), line.data());
                request->appendOrValue = 1;
                request->flags |= FileManager::kRequestHasData;
                appended_[path] += line;
            }
            pendingWrites_.clear();
        }
        ReadPartial(frame);
    }

    void ReadPartial(int frame) {
        if (!partial_.IsOpen()) {
            partialName_ = frame % 2 == 0 ? "big.bin" : "bigdisk.bin";
            received_.clear();
            ASSERT_TRUE(partial_.OpenForRead(partialName_.c_str(), 1, " ", 1, 0, 1));
        }
        partial_.Lock(true);
        Buffer& contents = partial_.GetBuffer();
        const u32 take = contents.GetSize() < 100000 ? contents.GetSize() : 100000;
        received_.append(reinterpret_cast<const char*>(contents.GetData()), take);
        contents.RemoveFront(take);
        const bool done = (partial_.GetStreamFlags() & File::kStreamMoreToCome) == 0 && contents.GetSize() == 0;
        partial_.Lock(false);
        if (done) {
            EXPECT_EQ(received_, expected_["big.bin"]) << partialName_;
            ++partialReads_;
            partial_.Close();
        }
    }

    void FinishPartial() {
        for (int i = 0; i < 20000 && partial_.IsOpen(); ++i) {
            ReadPartial(1);
            usleep(100);
        }
        EXPECT_FALSE(partial_.IsOpen());
    }

    bool Settled() {
        for (const std::string& path : preloads_) {
            if (manager_->IsFileWaitingForPreload(path.c_str())) {
                return false;
            }
        }
        for (const auto* paths : {&written_, &appended_}) {
            for (const auto& entry : *paths) {
                if (manager_->IsInWriteQueue(entry.first.c_str())) {
                    return false;
                }
            }
        }
        return !manager_->IsFileWaitingForValidate("main.vdk") && !manager_->IsFileWaitingForValidate("bad.vdk");
    }

    TempDir dir_;
    std::string root_;
    Kernel* kernel_ = nullptr;
    FileManager* manager_ = nullptr;
    std::mt19937 random_;
    std::map<std::string, std::string> expected_;
    std::set<std::string> preloads_;
    std::map<std::string, std::string> written_;
    std::map<std::string, std::string> appended_;
    std::map<std::string, FileManager::Request*> pendingWrites_;
    File partial_;
    std::string partialName_;
    std::string received_;
    int partialReads_ = 0;
};

TEST(FileManagerStress, MainThreadAndWorkerShareTheManager) {
    Stress stress;
    stress.Run();
}

}  // namespace
