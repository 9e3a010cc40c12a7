// Game::Load of a game file holding 1,000 resource and 1,000 model
// references, served from memory, against std::memcpy of the same bytes
// plus filling a std::vector<std::string> with the same 2,000 names.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/BenchSize.h"

namespace {

// Writes the low byte first by shifting, so the bytes come out little-endian whatever the host's
// byte order: 6699 (0x1A2B) becomes 2B 1A 00 00.
void PutU32(std::string& out, u32 value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// The length counts the characters only and no terminator is written: "NcX" becomes 03 00 00 00
// and three letters, and an empty string is just four zero bytes.
void PutString(std::string& out, const std::string& text) {
    PutU32(out, static_cast<u32>(text.size()));
    out += text;
}

void PutChunk(std::string& out, const std::string& content) {
    PutU32(out, static_cast<u32>(content.size()));
    out += content;
}

// The order of the writes is the file format, so no field can be moved or dropped alone. names
// keeps the resource names followed by the model names, 2 * count in all, for the peer to copy.
struct GameFile {
    explicit GameFile(u32 count) {
        PutString(bytes, "NcX");
        bytes.push_back(17);
        PutU32(bytes, 6699);
        PutString(bytes, "");
        bytes.push_back(0);
        PutU32(bytes, 0);  // user AI models
        PutString(bytes, "");
        PutString(bytes, "");
        PutU32(bytes, 0);  // scenes
        PutU32(bytes, count);
        for (u32 i = 0; i < count; ++i) {
            names.push_back("Textures/Level/Texture" + std::to_string(i));
            bytes.push_back(1);
            PutString(bytes, names.back());
        }
        PutU32(bytes, count);
        for (u32 i = 0; i < count; ++i) {
            names.push_back("Props/Model" + std::to_string(i));
            PutString(bytes, names.back());
        }
        PutChunk(bytes, std::string(4, '\0'));
        std::string options;
        // Fifteen words of four bytes each, so the chunk's length prefix reads 60.
        for (u32 word : {1u, 0u, 0u, 1u, 2u, 0u, 0u, 4u, 1024u, 1u, 0u, 0u, 1u, 1u, 0u}) {
            PutU32(options, word);
        }
        PutChunk(bytes, options);
        PutChunk(bytes, "");
        PutChunk(bytes, std::string(4, '\0'));
        PutChunk(bytes, std::string(4, '\0'));
    }
    std::string bytes;
    std::vector<std::string> names;
};

// Open hook: user is the std::string given to SetOpenHook, and its whole content is appended in
// one go. totalSize is set only once the append has worked.
bool ServeFromMemory(String*, Buffer* contents, float*, u32*, u32* totalSize, void* user) {
    const std::string& bytes = *static_cast<const std::string*>(user);
    if (!contents->Append(static_cast<u32>(bytes.size()), bytes.data())) {
        return false;
    }
    *totalSize = static_cast<u32>(bytes.size());
    return true;
}

u32 Count() {
    return static_cast<u32>(BenchSize(1000, 100));
}

}  // namespace

static void Ours_LoadGameFile(benchmark::State& state) {
    GameFile file(Count());
    // The hook keeps a pointer to file.bytes, so file has to outlive it; the hook is cleared below
    // before file is destroyed.
    File::SetOpenHook(&ServeFromMemory, &file.bytes);
    Game* game = MEM_NEW(kMemoryTagObjects, Game);
    game->SetName(String("Bench"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(game->Load());
    }
    // Checked after the last of many loads, so the counts must equal those of one file: references
    // that piled up from load to load would be reported as well as missing ones.
    if (game->GetResourceReferenceCount() != Count() || game->GetModelReferenceCount() != Count()) {
        state.SkipWithError("the game file did not load");
    }
    game->Release();
    File::SetOpenHook(nullptr, nullptr);
}
BENCHMARK(Ours_LoadGameFile);

static void Peer_LoadGameFile(benchmark::State& state) {
    GameFile file(Count());
    std::vector<char> copy(file.bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), file.bytes.data(), file.bytes.size());
        // Makes the compiler treat the copied bytes as read, or it could drop the memcpy.
        benchmark::ClobberMemory();
        // Starts empty in each pass with no reserve, so the vector's growth and the string
        // allocations are part of the measured time.
        std::vector<std::string> names;
        for (const std::string& name : file.names) {
            names.push_back(name);
        }
        benchmark::DoNotOptimize(names.data());
    }
}
BENCHMARK(Peer_LoadGameFile);
