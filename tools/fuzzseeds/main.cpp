// fuzzseeds <fuzz/corpus folder>: writes seed inputs for the pack and file
// readers into <folder>/pak_open and <folder>/file_read.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/ByteHelpers.h"
#include "support/PackWriter.h"

namespace {

bool WritePackSeeds(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    bool ok = true;
    for (u8 version = 0; version <= 6; ++version) {
        PackWriter writer(version);
        writer.AddFile("Games/Main.gam", TextBytes("game"));
        writer.AddFile("Resources/a.bin", PatternBytes(600, version));
        writer.AddFile("Resources/b.bin", PatternBytes(600, version));  // same content
        writer.AddFile("Plugins/x/Manifest.xml", TextBytes("<manifest/>"));
        if (version >= 4) {
            writer.AddFile("Music/raw.ogg", PatternBytes(5000, 9), PackWriter::Storage::kRaw);
        }
        std::vector<u8> bytes = writer.Build();
        ok = WriteBytesToFile((folder / ("v" + std::to_string(version) + ".vdk")).string(), bytes) && ok;
        if (version == 6) {
            PackWriter::Truncate(bytes, bytes.size() - 7);
            ok = WriteBytesToFile((folder / "truncated.vdk").string(), bytes) && ok;
        }
    }
    PackWriter empty(6);
    ok = WriteBytesToFile((folder / "empty.vdk").string(), empty.Build()) && ok;
    // Raw entries short enough to scramble as compressed ones do.
    PackWriter shortRaw(6);
    for (u32 size : {0u, 1u, 4096u}) {
        shortRaw.AddFile("raw" + std::to_string(size), PatternBytes(size, 3), PackWriter::Storage::kRaw);
    }
    ok = WriteBytesToFile((folder / "raw_short.vdk").string(), shortRaw.Build()) && ok;
    // An entry over the unpacked size cap: refused by both open and check.
    PackWriter capped(6);
    PackWriter::EntryFields fields;
    fields.path = "big.bin";
    fields.data = TextBytes("big");
    fields.unpackedSize = 0xFFFFFFFFu;
    capped.AddEntry(fields);
    ok = WriteBytesToFile((folder / "unpacked_cap.vdk").string(), capped.Build()) && ok;
    return ok;
}

// Files written through File itself, in both modes.
bool WriteFileSeeds(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    bool ok = true;
    const std::vector<u8> block = PatternBytes(300, 4);
    for (u8 binary : {1, 0}) {
        const std::string path = (folder / (binary != 0 ? "typed.bin" : "typed.txt")).string();
        File file;
        ok = file.OpenForWrite(path.c_str(), binary, 0) && ok;
        file.BeginWriteChunk();
        file.WriteUInt32(3);
        file.WriteString("name");
        file.WriteVector3({1.0f, 2.0f, 3.0f});
        file.BeginWriteChunk();
        file.WriteCompressed(block.data(), 1, static_cast<u32>(block.size()));
        file.EndWriteChunk();
        const u16 shorts[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        file.WriteUInt16Array8(shorts);
        file.EndWriteChunk();
        file.Close();
    }
    ok = WriteBytesToFile((folder / "words.txt").string(), TextBytes("  abc def,12 -7 2.5;x")) && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzzseeds <corpus folder>\n");
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    const bool packs = WritePackSeeds(root / "pak_open");
    const bool files = WriteFileSeeds(root / "file_read");
    return packs && files ? 0 : 1;
}
