// fuzzseeds <fuzz/corpus folder>: writes seed inputs for the pack and file
// readers into <folder>/pak_open and <folder>/file_read.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/PackWriter.h"

namespace {

std::vector<u8> Text(const std::string& text) {
    return std::vector<u8>(text.begin(), text.end());
}

bool WritePackSeeds(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    bool ok = true;
    for (u8 version = 0; version <= 6; ++version) {
        PackWriter writer(version);
        writer.AddFile("Games/Main.gam", Text("game"));
        writer.AddFile("Resources/a.bin", PatternBytes(600, version));
        writer.AddFile("Resources/b.bin", PatternBytes(600, version));  // same content
        writer.AddFile("Plugins/x/Manifest.xml", Text("<manifest/>"));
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
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzzseeds <corpus folder>\n");
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    return WritePackSeeds(root / "pak_open") ? 0 : 1;
}
