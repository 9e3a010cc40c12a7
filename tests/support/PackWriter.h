#pragma once

// Builds pack archives of any version for tests, fuzz seeds and tools.
//
//   PackWriter pack(5);
//   pack.AddFile("Games/Main.gam", bytes);
//   pack.AddFile("Music/theme.ogg", big, PackWriter::Storage::kRaw);
//   std::vector<u8> bytes = pack.Build();   // or pack.WriteTo(path)
//
// Compressed entries use UCL up to version 2 and zlib from version 3.
// Raw entries keep only their first 4,096 bytes scrambled (phase 0), in any
// version, so the same stored bytes can be placed in an older pack.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Files/PakFormat.h"
#include "EngineCore/LowLevel/Core/Files/PluginFormat.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class PackWriter {
public:
    enum class Storage { kCompressed, kRaw };

    struct EntryFields {
        std::string path;
        std::vector<u8> data;
        Storage storage = Storage::kCompressed;
        u16 flags = PakFormat::kFlagPrimary;
        std::optional<u32> crc;           // written in place of the real CRC-32
        std::optional<u32> unpackedSize;  // written in place of the real size
        // Stored bytes written in place of the compressed data (scrambled as
        // a compressed entry).
        std::optional<std::vector<u8>> stored;
        // Record fields written in place of the real ones (the data stays).
        std::optional<u32> nameLength;
        std::optional<u32> offset;
        std::optional<u32> storedSize;
    };

    // Where Build put each entry, for tests that corrupt a pack.
    struct EntryLayout {
        u32 recordOffset;  // absolute offset of the record's name length
        u32 dataOffset;    // absolute offset of the stored bytes
        u32 storedSize;
        u32 crc;  // CRC-32 of the unscrambled stored bytes
    };

    explicit PackWriter(u8 version);

    // Index of the new entry.
    size_t AddFile(const std::string& path, const std::vector<u8>& data, Storage storage = Storage::kCompressed,
                   u16 flags = PakFormat::kFlagPrimary);
    size_t AddEntry(const EntryFields& spec);
    EntryFields& Entry(size_t index) { return mEntries[index]; }

    // Bytes placed in front of the pack (its base offset in the file).
    void SetBaseOffset(u32 bytes) { mBaseOffset = bytes; }
    // Key used as given (versions 0 and 1 never check it; from version 2 a
    // fixed key makes the directory check fail unless it happens to match).
    void SetFixedKey(u32 key) { mFixedKey = key; }
    // Derives the key for a reader that asks for the alternate check base.
    void SetAlternateCheckBase(bool on) { mAlternateBase = on; }
    // Derives the key with the second accepted addend.
    void SetSecondAddend(bool on) { mSecondAddend = on; }
    // Header bytes 5-12, ignored by the reader.
    void SetReservedHeaderBytes(u64 value) { mReserved = value; }
    // Zero bytes between the directory and the first entry.
    void SetDataPadding(u32 bytes) { mDataPadding = bytes; }

    std::vector<u8> Build();
    bool WriteTo(const std::string& path);

    const std::vector<EntryLayout>& Layout() const { return mLayout; }
    u32 Key() const { return mKey; }
    u32 DirectorySize() const { return mDirectorySize; }
    u32 DataStart() const { return mBaseOffset + PakFormat::kHeaderSize + mDirectorySize + mDataPadding; }

    // Name of part file n (1, 2, ...) beside a main pack: the last three
    // characters become "s01".."s09", then "s10", "s11", ...
    static std::string PartFileName(const std::string& mainPath, u32 part);

    // Compressors as the pack stores them.
    static std::vector<u8> CompressZlib(const std::vector<u8>& data);
    static std::vector<u8> CompressUCL(const std::vector<u8>& data);

    // Corruption helpers.
    static void Truncate(std::vector<u8>& bytes, size_t size);
    static void PatchU32(std::vector<u8>& bytes, size_t offset, u32 value);
    static void PatchU16(std::vector<u8>& bytes, size_t offset, u16 value);
    static void FlipBytes(std::vector<u8>& bytes, size_t offset, size_t count, u8 mask = 0xFF);

    // Header field offsets relative to the pack start.
    static constexpr size_t kVersionField = 0;
    static constexpr size_t kFormatField = 1;
    static constexpr size_t kKeyField = 13;
    static constexpr size_t kCountField = 17;
    static constexpr size_t kDataOffsetField = 21;

private:
    u8 mVersion;
    u32 mBaseOffset = 0;
    std::optional<u32> mFixedKey;
    bool mAlternateBase = false;
    bool mSecondAddend = false;
    u64 mReserved = 0;
    u32 mDataPadding = 0;
    std::vector<EntryFields> mEntries;
    std::vector<EntryLayout> mLayout;
    u32 mKey = 0;
    u32 mDirectorySize = 0;
};

// Compressible bytes from a seed, for entry contents.
std::vector<u8> PatternBytes(size_t size, u32 seed);

// Writes bytes to a file; false on failure.
bool WriteBytesToFile(const std::string& path, const std::vector<u8>& bytes);

// Native plug-in manifest files, as a pack carries them (PluginFormat.h).
//
//   PluginManifestSpec spec;
//   spec.text = "<manifest><certificate>AB CD</certificate></manifest>\n";
//   spec.signatureBlock = true;
//   spec.records.push_back({23, {PackPathKey("Plugins/P/a.so")}, signature});
//   pack.AddFile("Plugins/P/Manifest.xml", BuildPluginManifest(spec));
struct SignatureRecordSpec {
    u32 kind = PluginFormat::kRecordKindThisPlatform;
    std::vector<u32> keys;
    // Unscrambled. In the plain form every record but the last is padded
    // or cut to 128 bytes.
    std::vector<u8> signature;
    std::optional<u32> keyCount;  // written in place of the number of keys
};

struct PluginManifestSpec {
    std::string text;  // up to and including the byte after "</manifest>"
    bool signatureBlock = false;
    bool attributeForm = false;  // a u32 length in front of each signature
    std::vector<SignatureRecordSpec> records;
    std::optional<u32> recordCount;   // written in place of the number of records
    bool alternateCheckBase = false;  // signatures stay unscrambled
};

std::vector<u8> BuildPluginManifest(const PluginManifestSpec& spec);
// The table key of a pack path: the CRC-32 of its text.
u32 PackPathKey(const std::string& path);
// Signature bytes as the manifest stores them for the given manifest text.
std::vector<u8> ScrambleSignature(const std::string& manifestText, std::vector<u8> signature);
