#include "support/PackWriter.h"

#include <zlib.h>

#include <cstdio>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Hash/SHA1.h"
#include "support/ByteHelpers.h"
#include "support/UCLFixture.h"

PackWriter::PackWriter(u8 version) : mVersion(version) {}

size_t PackWriter::AddFile(const std::string& path, const std::vector<u8>& data, Storage storage, u16 flags) {
    EntryFields spec;
    spec.path = path;
    spec.data = data;
    spec.storage = storage;
    spec.flags = flags;
    return AddEntry(spec);
}

size_t PackWriter::AddEntry(const EntryFields& spec) {
    mEntries.push_back(spec);
    return mEntries.size() - 1;
}

std::vector<u8> PackWriter::CompressZlib(const std::vector<u8>& data) {
    uLongf length = compressBound(static_cast<uLong>(data.size()));
    std::vector<u8> out(length);
    if (compress2(out.data(), &length, data.data(), static_cast<uLong>(data.size()), 9) != Z_OK) {
        return {};
    }
    out.resize(length);
    return out;
}

std::vector<u8> PackWriter::CompressUCL(const std::vector<u8>& data) {
    return CompressNRV2B(data);
}

std::vector<u8> PackWriter::Build() {
    using namespace PakFormat;

    // Stored bytes, unscrambled.
    std::vector<std::vector<u8>> stored;
    for (const EntryFields& spec : mEntries) {
        if (spec.stored) {
            stored.push_back(*spec.stored);
        } else if (spec.storage == Storage::kRaw) {
            stored.push_back(spec.data);
        } else if (UsesUCL(mVersion)) {
            stored.push_back(CompressUCL(spec.data));
        } else {
            stored.push_back(CompressZlib(spec.data));
        }
    }

    std::vector<u8> directory;
    std::vector<u32> recordOffsets;
    u32 dataOffset = 0;
    for (size_t i = 0; i < mEntries.size(); ++i) {
        const EntryFields& spec = mEntries[i];
        recordOffsets.push_back(static_cast<u32>(directory.size()));
        AppendU32LE(directory, spec.nameLength.value_or(static_cast<u32>(spec.path.size())));
        directory.insert(directory.end(), spec.path.begin(), spec.path.end());
        AppendU32LE(directory, spec.offset.value_or(dataOffset));
        AppendU32LE(directory, spec.storedSize.value_or(static_cast<u32>(stored[i].size())));
        AppendU32LE(directory, spec.unpackedSize.value_or(static_cast<u32>(spec.data.size())));
        AppendU32LE(directory, spec.crc.value_or(ZlibCrc32(stored[i])));
        AppendU16LE(directory, spec.flags);
        dataOffset += static_cast<u32>(stored[i].size());
    }
    mDirectorySize = static_cast<u32>(directory.size());

    if (mFixedKey) {
        mKey = *mFixedKey;
    } else if (HasDirectoryCheck(mVersion)) {
        mKey = DirectoryCheckValue(ZlibCrc32(directory), mAlternateBase) + (mSecondAddend ? kSecondCheckAddend : 0);
    } else {
        mKey = 0xA5C3E1F7u;
    }
    u8 key[kKeySize];
    WriteU32LE(key, mKey);

    const u32 packDataOffset = kHeaderSize + mDirectorySize + mDataPadding;
    std::vector<u8> out(mBaseOffset, 0xEE);
    out.push_back(mVersion);
    AppendU32LE(out, kFormatWord);
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<u8>(mReserved >> (8 * i)));
    }
    out.insert(out.end(), key, key + kKeySize);
    AppendU32LE(out, static_cast<u32>(mEntries.size()));
    AppendU32LE(out, packDataOffset);

    Scramble(directory.data(), mDirectorySize, key, 0);
    out.insert(out.end(), directory.begin(), directory.end());
    out.insert(out.end(), mDataPadding, 0);

    mLayout.clear();
    u32 entryOffset = 0;
    for (size_t i = 0; i < mEntries.size(); ++i) {
        std::vector<u8> bytes = stored[i];
        const u32 size = static_cast<u32>(bytes.size());
        if (mEntries[i].storage == Storage::kRaw) {
            Scramble(bytes.data(), size < kRawScrambleLength ? size : kRawScrambleLength, key, 0);
        } else {
            Scramble(bytes.data(), size, key, EntryPhase(mVersion, packDataOffset, entryOffset));
        }
        mLayout.push_back(
            {mBaseOffset + kHeaderSize + recordOffsets[i], static_cast<u32>(out.size()), size, ZlibCrc32(stored[i])});
        out.insert(out.end(), bytes.begin(), bytes.end());
        entryOffset += size;
    }
    return out;
}

bool PackWriter::WriteTo(const std::string& path) {
    return WriteBytesToFile(path, Build());
}

std::string PackWriter::PartFileName(const std::string& mainPath, u32 part) {
    if (mainPath.size() < 3) {
        return {};
    }
    char suffix[16];
    std::snprintf(suffix, sizeof(suffix), part < 10 ? "s0%u" : "s%u", part);
    return mainPath.substr(0, mainPath.size() - 3) + suffix;
}

void PackWriter::Truncate(std::vector<u8>& bytes, size_t size) {
    if (size < bytes.size()) {
        bytes.resize(size);
    }
}

void PackWriter::PatchU32(std::vector<u8>& bytes, size_t offset, u32 value) {
    WriteU32LE(bytes.data() + offset, value);
}

void PackWriter::PatchU16(std::vector<u8>& bytes, size_t offset, u16 value) {
    WriteU16LE(bytes.data() + offset, value);
}

void PackWriter::FlipBytes(std::vector<u8>& bytes, size_t offset, size_t count, u8 mask) {
    for (size_t i = offset; i < offset + count && i < bytes.size(); ++i) {
        bytes[i] ^= mask;
    }
}

bool WriteBytesToFile(const std::string& path, const std::vector<u8>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

std::vector<u8> PatternBytes(size_t size, u32 seed) {
    std::vector<u8> out(size);
    u32 x = seed;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        out[i] = static_cast<u8>((x >> 24) % 11);
    }
    return out;
}

u32 PackPathKey(const std::string& path) {
    return static_cast<u32>(crc32(0L, reinterpret_cast<const Bytef*>(path.data()), static_cast<uInt>(path.size())));
}

std::vector<u8> ScrambleSignature(const std::string& manifestText, std::vector<u8> signature) {
    char sha1[SHA1::kHexSize];
    SHA1::ComputeHexText(manifestText.data(), static_cast<u32>(manifestText.size()), sha1);
    u8 key[4];
    PluginFormat::SignatureKey(sha1, key);
    for (size_t i = PluginFormat::kSignatureScrambleStart; i < signature.size(); ++i) {
        signature[i] ^= key[(i - PluginFormat::kSignatureScrambleStart) & 3u];
    }
    return signature;
}

std::vector<u8> BuildPluginManifest(const PluginManifestSpec& spec) {
    std::vector<u8> out(spec.text.begin(), spec.text.end());
    if (!spec.signatureBlock) {
        return out;
    }
    AppendU32LE(out, spec.recordCount.value_or(static_cast<u32>(spec.records.size())));
    for (size_t r = 0; r < spec.records.size(); ++r) {
        const SignatureRecordSpec& record = spec.records[r];
        AppendU32LE(out, record.kind);
        AppendU32LE(out, record.keyCount.value_or(static_cast<u32>(record.keys.size())));
        for (u32 key : record.keys) {
            AppendU32LE(out, key);
        }
        if (record.keys.empty() && !record.keyCount) {
            continue;
        }
        std::vector<u8> signature = record.signature;
        if (!spec.attributeForm && r + 1 < spec.records.size()) {
            signature.resize(PluginFormat::kPlainSignatureSize);
        }
        if (!spec.alternateCheckBase) {
            signature = ScrambleSignature(spec.text, signature);
        }
        if (spec.attributeForm) {
            AppendU32LE(out, static_cast<u32>(signature.size()));
        }
        out.insert(out.end(), signature.begin(), signature.end());
    }
    return out;
}
