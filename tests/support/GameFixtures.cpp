/*
 * Builds minimal game files in memory and packs them on disk for tests. GameFileBytes writes the
 * newest layout by hand and leaves versions up to 15 to GameFileContent. WriteApplicationPack
 * stores such a file in a main pack, then writes the numbered part packs beside it, stopping at
 * the first failure.
 */
#include "support/GameFixtures.h"

#include <filesystem>

#include "support/ByteHelpers.h"
#include "support/GameFileWriter.h"
#include "support/PackWriter.h"

namespace game_fixtures {
namespace {

// A chunk: u32 size of the content, then the content.
void PutChunk(std::vector<u8>& bytes, const std::vector<u8>& content) {
    AppendU32LE(bytes, static_cast<u32>(content.size()));
    bytes.insert(bytes.end(), content.begin(), content.end());
}

}  // namespace

std::vector<u8> GameFileBytes(u32 identifier, u8 version, const char* tag) {
    std::vector<u8> bytes;
    const std::string magic = tag;
    AppendU32LE(bytes, static_cast<u32>(magic.size()));
    bytes.insert(bytes.end(), magic.begin(), magic.end());
    bytes.push_back(version);
    // The bytes gathered so far are dropped here, since Bytes() writes its own magic and version.
    // The identifier reaches the file only above version 10.
    if (version <= 15) {
        // Older layouts: the header after the empty chunk.
        game_file::GameFileContent old;
        old.magic = magic;
        old.version = version;
        old.identifier = identifier;
        old.options.assign(15, 0);
        return old.Bytes();
    }
    AppendU32LE(bytes, identifier);
    AppendU32LE(bytes, 0);  // header text
    bytes.push_back(0);
    AppendU32LE(bytes, 0);  // user AI models
    AppendU32LE(bytes, 0);  // main model name
    AppendU32LE(bytes, 0);  // camera model name
    AppendU32LE(bytes, 0);  // scenes
    AppendU32LE(bytes, 0);  // resources
    AppendU32LE(bytes, 0);  // models
    // A chunk whose content is a zero count, for the environment. Next come 15 zero option words
    // (60 bytes), the empty chunk, and zero counts for plugins and extras.
    PutChunk(bytes, {0, 0, 0, 0});
    PutChunk(bytes, std::vector<u8>(15 * 4, 0));
    PutChunk(bytes, {});
    PutChunk(bytes, {0, 0, 0, 0});
    PutChunk(bytes, {0, 0, 0, 0});
    return bytes;
}

std::string WriteApplicationPack(const std::string& folder, u32 identifier, u32 parts, const std::string& game,
                                 const std::vector<std::pair<std::string, std::vector<u8>>>& extraFiles) {
    const std::filesystem::path native = std::filesystem::path(folder) / "app" / "native";
    std::error_code error;
    // With the error code overload a failure is reported in the variable instead of thrown;
    // folders that already exist are no error.
    std::filesystem::create_directories(native, error);
    if (error) {
        return {};
    }
    const std::string path = (native / "KVRX_Low.vdk").string();
    PackWriter pack(5);
    pack.AddFile("Games/" + game + ".gam", GameFileBytes(identifier));
    // The path in this loop is the entry's path inside the pack and hides the outer one, which
    // names the pack on disk.
    for (const auto& [path, bytes] : extraFiles) {
        pack.AddFile(path, bytes);
    }
    if (!pack.WriteTo(path)) {
        return {};
    }
    // Parts count from 1, and the number also seeds the pattern, which is 64 bytes long. A failure
    // here leaves the files already written on disk.
    for (u32 part = 1; part <= parts; ++part) {
        PackWriter extra(5);
        extra.AddFile("Parts/part" + std::to_string(part) + ".bin", PatternBytes(64, part));
        if (!extra.WriteTo(PackWriter::PartFileName(path, part))) {
            return {};
        }
    }
    return path;
}

}  // namespace game_fixtures
