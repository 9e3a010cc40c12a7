// The VDBIN frame parser over mixed received frames (system, stream and
// call frames behind garbage) against a scan that finds each tag with
// memmem and copies each payload.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ClientCore/Network/GameManager.h"
#include "ClientCore/Network/NetworkManager.h"
#include "ClientCore/Network/VDBIN/VDBINConnectionManager.h"
#include "ClientCore/Network/VDBIN/VDBINRequest.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "support/BenchSize.h"

namespace {

// Times frame parsing over one shared chunk of bytes, once through a connection's ParseFrames and
// once through a memmem scan. PutFrame lays out each frame as a 17-byte head (tag, kind, then
// length, user and word as little-endian u32s) followed by a payload of 0x33 bytes. Chunk strings
// such frames together on first use, and both benchmarks only read it. Each timed pass first
// copies the chunk into its own receive buffer, so that copy counts on both sides.
void PutFrame(std::vector<u8>* out, char kind, u32 user, u32 word, u32 length) {
    const u8 header[4] = {'Q', 'R', 'N', '7'};
    out->insert(out->end(), header, header + 4);
    out->push_back(static_cast<u8>(kind));
    u8 words[12];
    WriteU32LE(words, length);
    WriteU32LE(words + 4, user);
    WriteU32LE(words + 8, word);
    out->insert(out->end(), words, words + 12);
    const size_t at = out->size();
    out->resize(at + length, 0x33);
    // The size field leaves out its own two bytes, so a 256-byte payload stores 254. Seven bytes
    // are the least that hold size, kind and target.
    if (kind == 'M' && length >= 7) {
        // An AI message: its size field, kind 17, the target.
        WriteU16LE(out->data() + at, static_cast<u16>(length - 2));
        (*out)[at + 2] = 17;
        WriteU32LE(out->data() + at + 3, word);
    }
}

// 1 MiB of frames: system 64 B, stream 1 KiB, call 256 B, a little garbage.
const std::vector<u8>& Chunk() {
    static const std::vector<u8> chunk = [] {
        std::vector<u8> bytes;
        // A round adds 1395 bytes of frames and 3 of garbage, so this ends after 749 rounds at
        // 1,047,102 bytes. Stopping 2048 short keeps the last round below 1 MiB.
        while (bytes.size() < (1u << 20) - 2048) {
            PutFrame(&bytes, 'S', 1, 256, 64);
            PutFrame(&bytes, 'N', 9, 0, 1024);
            PutFrame(&bytes, 'M', 9, 1, 256);
            bytes.insert(bytes.end(), {'x', 'y', 'z'});
        }
        return bytes;
    }();
    return chunk;
}

size_t ChunkCount() {
    return BenchSize(256, 2);
}

// Lets unique_ptr give the game up through Release instead of delete.
struct GameDeleter {
    void operator()(Game* game) const { game->Release(); }
};

void Ours_ParseFrames(benchmark::State& state) {
    NetworkManager network;
    GameManager games;
    VDBINConnectionManager vdbin;
    vdbin.SetFrameTag("QRN7");
    network.SetGameManager(&games);
    network.SetVDBINConnectionManager(&vdbin);
    std::unique_ptr<Game, GameDeleter> game(MEM_NEW(kMemoryTagObjects, Game));
    game->Pause();
    games.AttachGame(game.get(), String(""));
    game->DestroyAllPlayers();
    game->CreatePlayer(1);
    game->RebuildUserLists();
    // No open descriptor is behind -1: the bytes come from received, filled by hand below.
    VDBINRequest* connection = vdbin.AdoptSocket(-1);
    const std::vector<u8>& chunk = Chunk();
    Buffer received;
    Buffer calls;
    Buffer system;
    Buffer streams;
    for (auto _ : state) {
        for (size_t i = 0; i < ChunkCount(); ++i) {
            received.SetSize(0);
            received.Append(static_cast<u32>(chunk.size()), chunk.data());
            calls.SetSize(0);
            system.SetSize(0);
            streams.SetSize(0);
            benchmark::DoNotOptimize(connection->ParseFrames(&received, &calls, &system, &streams));
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ChunkCount() * chunk.size()));
    // The connection leaves the manager before it is deleted, and the game is detached while the
    // unique_ptr still holds it.
    vdbin.RemoveConnection(connection);
    MEM_DELETE(connection);
    games.AttachGame(nullptr, String(""));
    network.SetVDBINConnectionManager(nullptr);
}
BENCHMARK(Ours_ParseFrames)->Unit(benchmark::kMillisecond);

void Peer_ParseFrames(benchmark::State& state) {
    const std::vector<u8>& chunk = Chunk();
    std::vector<u8> received;
    std::vector<u8> out;
    // Payloads total less than the chunk, so out never reallocates while timed.
    out.reserve(chunk.size());
    for (auto _ : state) {
        for (size_t i = 0; i < ChunkCount(); ++i) {
            received.assign(chunk.begin(), chunk.end());
            out.clear();
            size_t at = 0;
            while (true) {
                const void* found = memmem(received.data() + at, received.size() - at, "QRN7", 4);
                if (found == nullptr) {
                    break;
                }
                const size_t tag = static_cast<const u8*>(found) - received.data();
                // A tag with fewer than 17 bytes from its start has no complete head, so the
                // length at offset 5 is read only after this check.
                if (tag + 17 > received.size()) {
                    break;
                }
                const u32 length = ReadU32LE(received.data() + tag + 5);
                if (tag + 17 + length > received.size()) {
                    break;
                }
                out.insert(out.end(), received.begin() + static_cast<long>(tag + 17),
                           received.begin() + static_cast<long>(tag + 17 + length));
                // The search resumes behind the payload, so payload bytes are never scanned for a
                // tag.
                at = tag + 17 + length;
            }
            benchmark::DoNotOptimize(out.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ChunkCount() * chunk.size()));
}
BENCHMARK(Peer_ParseFrames)->Unit(benchmark::kMillisecond);

}  // namespace
