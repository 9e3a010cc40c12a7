// PakFile: one opened pack archive. Header and directory checks, the table
// of stored paths, and reads of its entries.
//
// [SECTION] Byte helpers
// [SECTION] Source
// [SECTION] Open
// [SECTION] Look-up and reading
// [SECTION] Pack check
// [SECTION] Switches

#include "EngineCore/LowLevel/Core/Files/PakFile.h"

#include <algorithm>
#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/LowLevel/Core/Files/Compression.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Files/FileHooks.h"
#include "EngineCore/LowLevel/Core/Files/FileManager.h"
#include "EngineCore/LowLevel/Core/Files/FileManagerThread.h"
#include "EngineCore/LowLevel/Core/Hash/NameHash.h"

// [SECTION] Byte helpers

namespace {

// CheckPackFile uses this as the upper limit for each of its two buffers, so a check needs at most
// 1 MiB of them however large the pack is.
constexpr u32 kChunkSize = 512u * 1024u;

// Both switches hold for the whole process, not for one pack. The setters at the end of the file
// change them.
bool gExtractPlugins = true;
bool gPluginsPreinstalled = false;

u32 CrcText(const char* text, u32 length) {
    return CRC32::Compute(length, text, 0);
}

const char* RootFolder() {
    return FileHooks::RootFolder().GetText();
}

void NotifyCorruptedData() {}

// Path made relative to the root folder when it starts with it.
const char* KeyPath(const char* path) {
    // The result points into the argument, so it lives only as long as the argument does. With the
    // root "/data/", "/data/Gfx/a.xml" becomes "Gfx/a.xml", while "Gfx/a.xml" comes back as it is.
    // Only a plain text prefix is compared.
    const char* root = RootFolder();
    const size_t rootLength = std::strlen(root);
    if (rootLength > 0 && std::strncmp(path, root, rootLength) == 0) {
        return path + rootLength;
    }
    return path;
}

// The text is a length and bytes without a terminator, as record names are inside the directory
// block. The length test comes first so that the subtraction cannot go below zero.
bool EndsWith(const u8* text, u32 length, const char* suffix) {
    const size_t suffixLength = std::strlen(suffix);
    return length >= suffixLength && std::memcmp(text + length - suffixLength, suffix, suffixLength) == 0;
}

// A short read counts as a failure. A count of 0 succeeds without touching the stream.
bool ReadAt(FILE* stream, u64 offset, u8* out, u32 count) {
    return count == 0 || ReadFileAt(out, 1, count, stream, offset) == count;
}

// Table sizes must be powers of two because the probes wrap with a mask. The smallest result is
// 16; 20 gives 32.
u64 NextPowerOfTwo(u64 value) {
    u64 result = 16;
    while (result < value) {
        result <<= 1;
    }
    return result;
}

// Open-addressing sets used while records are added: path keys already in
// the table (offset: the key's first entry; mixed: that entry's name is in
// the name set), and for each content CRC the first offset seen and whether
// other offsets followed.
struct Slot {
    u32 key;
    u32 offset;
    // Kept apart from the key because 0 is a valid CRC and cannot mark an empty slot.
    u8 used;
    u8 mixed;
};

// Returns the key's slot, or the empty slot where the caller may put it. The search ends only
// because the set keeps empty slots: AddRecords makes it at least twice as large as the number of
// records.
Slot* FindSlot(Slot* slots, u32 mask, u32 key) {
    u32 i = (key * 2654435761u) & mask;
    while (slots[i].used != 0 && slots[i].key != key) {
        i = (i + 1) & mask;
    }
    return &slots[i];
}

// Names already in the table, by a 64-bit hash of the whole name: names
// that share a CRC key spread over the set instead of piling up in one
// probe sequence.
struct NameSlot {
    u64 hash;
    // Index into the entry table in directory order. It loses its meaning once the table is
    // sorted, so the set must not outlive the adding of records.
    u32 entry;
    u32 used;
};

// The slot of the name, or the empty slot where it goes.
NameSlot* FindNameSlot(NameSlot* slots, u32 mask, const PakEntry* entries, const u8* name, u32 length, u64 hash) {
    // Folding the upper half of the hash into the lower lets all 64 bits choose the starting slot.
    u32 i = static_cast<u32>(hash ^ (hash >> 32)) & mask;
    while (slots[i].used != 0) {
        const PakEntry& entry = entries[slots[i].entry];
        // Hash and length are compared first and sort out nearly all other names; the byte
        // comparison decides, so two names with equal hashes still count as different.
        if (slots[i].hash == hash && entry.pathLength == length && std::memcmp(entry.path, name, length) == 0) {
            break;
        }
        i = (i + 1) & mask;
    }
    return &slots[i];
}

// Allocation sizes are computed in 64 bits; a block that a u32 cannot
// size is refused.
void* AllocTable(u64 bytes) {
    if (bytes > 0xFFFFFFFFu) {
        return nullptr;
    }
    return MEM_ALLOC(static_cast<u32>(bytes), kMemoryTagMisc);
}

// Colliding names reported one by one up to this many, then counted.
constexpr u32 kSharedKeyReports = 16;

}  // namespace

// [SECTION] Source

// Game look-up: a path ending in the suffix names the game; the name is the
// part after prefixLength characters and before the dot and suffix.
struct PakFile::GameLookup {
    // Receives the name. On entry to Open its text length serves as prefixLength, so the caller
    // passes the prefix in the same string.
    String* name;
    u32 prefixLength;
    const char* suffix;
    bool found;
};

// Where Open takes the header and directory from: a stream or a block.
struct PakFile::Source {
    FILE* stream;
    const u8* memory;
    u64 size;  // bytes of the file or block
    // Where the pack begins inside the file. Offsets given to Read count from the start of the
    // file, so callers add this themselves. It is 0 for a block, whose pointer is already moved to
    // the pack.
    u64 base;

    bool Read(u64 offset, u8* out, u32 count) const {
        // The only bounds check for a block, where a copy past the end would read foreign memory.
        // For a stream it refuses the read before any disk access.
        if (offset + count > size) {
            return false;
        }
        if (stream != nullptr) {
            return ReadAt(stream, offset, out, count);
        }
        std::memcpy(out, memory + offset, count);
        return true;
    }
};

// [SECTION] Open

PakFile::PakFile() {
    mReadLock.Init();
}

// Close comes first because it takes the pack out of the file manager; the memory copy and the
// lock that reads depend on go only after that.
PakFile::~PakFile() {
    Close();
    mMemory.Reset(true);
    mReadLock.Destroy();
}

// OpenFrom fills the table, then the data area is copied if asked for, and plugins are installed
// last. When a step fails after the stream was opened, the stream and a partly filled table stay
// with the object until Close or the destructor releases them.
bool PakFile::Open(const String& path, bool alternateCheckBase, String* gameName, const String& gameSuffix,
                   u32 baseOffset, String* pluginFolder, bool loadIntoMemory) {
    if (path.IsEmpty()) {
        return false;
    }
    mPath = path;
    mStream = std::fopen(path.GetText(), "rb");
    if (mStream == nullptr) {
        return false;
    }
    mBaseOffset = baseOffset;
    mFileSize = GetFileLength(mStream);
    Source source{mStream, nullptr, mFileSize, baseOffset};
    // The prefix length is taken now because AddRecords clears the string before it writes the
    // name found.
    GameLookup game{gameName, gameName != nullptr ? gameName->GetTextLength() : 0, gameSuffix.GetText(), false};
    if (!OpenFrom(source, alternateCheckBase, gameName != nullptr ? &game : nullptr, loadIntoMemory)) {
        return false;
    }
    if (loadIntoMemory) {
        // Cannot go below zero: OpenFrom has refused a data start beyond the end of the file. Only
        // the data area is kept in memory, since the directory already lives on in the table.
        const u64 dataArea = mFileSize - mDataStart;
        mMemory.Reset(false);
        if (dataArea > 0xFFFFFFFFu || !mMemory.Reserve(static_cast<u32>(dataArea)) ||
            !ReadAt(mStream, mDataStart, mMemory.GetData(), static_cast<u32>(dataArea))) {
            return false;
        }
        mMemory.SetSize(static_cast<u32>(dataArea));
        // The entries were flagged as in memory by OpenFrom, so ReadStored takes them from the
        // copy and no longer needs the stream.
        std::fclose(mStream);
        mStream = nullptr;
    }
    // Once the entries can be read, from the stream or the memory copy.
    InstallPlugins(pluginFolder, game.found ? *gameName : String(), alternateCheckBase);
    return true;
}

// Differs from Open in its frame of reference: the pack is treated as if it began at offset 0, and
// mFileSize counts from baseOffset. With a block of 1,000 bytes and baseOffset 200, mFileSize is
// 800.
bool PakFile::OpenFromMemory(const Buffer& source, bool alternateCheckBase, String* gameName, const String& gameSuffix,
                             u32 baseOffset, String* pluginFolder) {
    const u32 blockSize = source.GetSize();
    const u8* block = source.GetData();
    if (blockSize == 0 || baseOffset >= blockSize) {
        return false;
    }
    mBaseOffset = baseOffset;
    mFileSize = blockSize - baseOffset;
    Source from{nullptr, block + baseOffset, mFileSize, 0};
    GameLookup game{gameName, gameName != nullptr ? gameName->GetTextLength() : 0, gameSuffix.GetText(), false};
    if (!OpenFrom(from, alternateCheckBase, gameName != nullptr ? &game : nullptr, true)) {
        return false;
    }
    // Offsets stay relative to the data area, which the memory copy holds.
    const u32 dataArea = static_cast<u32>(mFileSize - mDataOffset);
    mDataStart = mDataOffset;
    mMemory.Reset(false);
    if (!mMemory.Append(dataArea, block + baseOffset + mDataOffset)) {
        return false;
    }
    InstallPlugins(pluginFolder, game.found ? *gameName : String(), alternateCheckBase);
    return true;
}

// Shared by both ways of opening. The header gives version, key and data offset; the directory
// between header and data is unscrambled, checked where the version has a check, and handed to
// AddRecords. The order matters, since the key from the header is needed to read the directory.
bool PakFile::OpenFrom(Source& source, bool alternateCheckBase, GameLookup* game, bool inMemory) {
    u8 headerBytes[PakFormat::kHeaderSize];
    // Tested before anything is decoded, so a file too short for a header fails here.
    if (source.size < source.base + PakFormat::kHeaderSize ||
        !source.Read(source.base, headerBytes, sizeof(headerBytes))) {
        return false;
    }
    PakFormat::Header header;
    if (!PakFormat::DecodeHeader(headerBytes, &header)) {
        return false;
    }
    mVersion = header.version;
    std::memcpy(mKey, header.key, sizeof(mKey));
    mDataOffset = header.dataOffset;
    mDataStart = source.base + header.dataOffset;
    // A data area that starts exactly at the end of the file is accepted: it is simply empty.
    if (mDataStart > source.size) {
        return false;
    }
    const u32 directorySize = header.dataOffset - PakFormat::kHeaderSize;
    // A record takes at least kRecordOverhead bytes, so a count that cannot fit the directory is
    // refused before tables are sized from it. The product is computed in 64 bits because a large
    // count would wrap in 32.
    if (static_cast<u64>(header.entryCount) * PakFormat::kRecordOverhead > directorySize) {
        return false;
    }

    u8* directory = nullptr;
    if (directorySize > 0) {
        directory = static_cast<u8*>(MEM_ALLOC(directorySize, kMemoryTagMisc));
        if (directory == nullptr) {
            return false;
        }
        if (!source.Read(source.base + PakFormat::kHeaderSize, directory, directorySize)) {
            Memory::Free(directory, directorySize);
            return false;
        }
        // The scramble position counts from the first directory byte, not from the header.
        // CheckPackStream has to use the same positions when it reads the directory in chunks.
        PakFormat::Scramble(directory, directorySize, mKey, 0);
    }
    bool ok = true;
    if (PakFormat::HasDirectoryCheck(mVersion)) {
        // The CRC covers the whole directory after unscrambling, including bytes that follow the
        // last record.
        const u32 crc = CRC32::Compute(directorySize, directory, 0);
        ok = PakFormat::KeyMatchesDirectory(header.keyValue, crc, alternateCheckBase);
    }
    // A pack that states no entries opens successfully without a table; look-ups then stop at the
    // zero count.
    if (ok && header.entryCount > 0) {
        ok = directorySize > 3 &&
             AddRecords(directory, directorySize, header.entryCount, source.size - mDataStart, game, inMemory);
    }
    if (directory != nullptr) {
        // Can be freed here because AddRecords copies the names it keeps; no entry points into the
        // directory.
        Memory::Free(directory, directorySize);
    }
    return ok;
}

// Works in two passes. The first walks the records in directory order and uses three hash sets to
// drop repeated names and to find repeated content. The second sorts entries and keys together,
// which FindEntry and Lookup need for their binary search.
bool PakFile::AddRecords(const u8* directory, u32 directorySize, u32 entryCount, u64 dataAreaSize, GameLookup* game,
                         bool inMemory) {
    FreeTable();
    // At least twice as many slots as records, so a probe meets an empty slot. Ten records ask for
    // 20 and get 32.
    const u64 slotCount = NextPowerOfTwo(static_cast<u64>(entryCount) * 2);
    const u64 slotBytes = slotCount * sizeof(Slot);
    const u64 nameSlotBytes = slotCount * sizeof(NameSlot);
    const u64 entryBytes = static_cast<u64>(entryCount) * sizeof(PakEntry);
    const u64 wordBytes = static_cast<u64>(entryCount) * 4;
    // Checking the name slots covers the other sets too, since a Slot is smaller than a NameSlot,
    // and the entry check covers the four-byte words. The limit on slotCount keeps the mask within
    // 32 bits.
    if (slotCount > 0x80000000u || nameSlotBytes > 0xFFFFFFFFu || entryBytes > 0xFFFFFFFFu) {
        Log::ErrorF(0, "PakFile : %u entries are more than a table can hold", entryCount);
        return false;
    }
    Slot* pathSlots = static_cast<Slot*>(AllocTable(slotBytes));
    Slot* crcSlots = static_cast<Slot*>(AllocTable(slotBytes));
    NameSlot* nameSlots = static_cast<NameSlot*>(AllocTable(nameSlotBytes));
    mEntries = static_cast<PakEntry*>(AllocTable(entryBytes));
    mKeys = static_cast<u32*>(AllocTable(wordBytes));
    mManifests = static_cast<u32*>(AllocTable(wordBytes));
    // Set even when an allocation failed, because FreeTable computes the sizes of the blocks that
    // did succeed from these numbers.
    mCapacity = entryCount;
    mManifestCapacity = entryCount;
    bool ok = pathSlots != nullptr && crcSlots != nullptr && nameSlots != nullptr && mEntries != nullptr &&
              mKeys != nullptr && mManifests != nullptr;
    if (ok) {
        // Zeroed memory is what marks a slot as unused.
        std::memset(pathSlots, 0, static_cast<size_t>(slotBytes));
        std::memset(crcSlots, 0, static_cast<size_t>(slotBytes));
        std::memset(nameSlots, 0, static_cast<size_t>(nameSlotBytes));
    }
    const u32 mask = static_cast<u32>(slotCount - 1);
    u32 sharedKeys = 0;
    const u32 suffixLength = game != nullptr ? static_cast<u32>(std::strlen(game->suffix)) : 0;

    u32 position = 0;
    for (u32 i = 0; ok && i < entryCount; ++i) {
        PakFormat::Record record;
        // Moves position on to the next record, so the records have to be read strictly in order.
        const bool decoded = PakFormat::DecodeRecord(directory, directorySize, &position, &record);
        if (decoded && record.nameLength == 0) {
            Log::ErrorF(0, "PakFile : record %u of '%s' has an empty name", i, mPath.GetText());
        }
        // One bad record fails the whole pack. The loop is left with break, not return, so that
        // the sets are still freed below.
        if (!decoded || !PakFormat::RecordAcceptable(record, dataAreaSize)) {
            ok = false;
            break;
        }
        u16 flags = record.flags;
        if (!PakFormat::KeepsStoredFlags(mVersion)) {
            // These versions get the primary flag from the content instead. An entry loses it when
            // a kept entry before it has the same CRC at another offset. For one CRC at offsets 0,
            // 500 and 0 again, the first is primary, the second is not, and the third is not
            // either, since the second set the mixed mark.
            flags |= PakFormat::kFlagPrimary;
            Slot* slot = FindSlot(crcSlots, mask, record.crc);
            if (slot->used != 0 && (slot->mixed != 0 || slot->offset != record.offset)) {
                flags &= static_cast<u16>(~PakFormat::kFlagPrimary);
            }
        }
        if (inMemory) {
            // Set while the table is built, although Open makes the memory copy only afterwards.
            // No entry may be read in between.
            flags |= PakFormat::kFlagInMemory;
        }

        const u32 key = CrcText(reinterpret_cast<const char*>(record.name), record.nameLength);
        // A name seen before keeps its first entry. Only names whose key is
        // taken can repeat one: those, and the first name of their key, go
        // into the name set, which tells names sharing a key apart.
        Slot* pathSlot = FindSlot(pathSlots, mask, key);
        // Stays null when the key is new, which also means that the name is new.
        NameSlot* nameSlot = nullptr;
        u64 hash = 0;
        if (pathSlot->used != 0) {
            // The first name of a key enters the name set only when a second record brings the
            // same key. Until then names need no 64-bit hash, so a pack without shared keys does
            // not pay for this.
            if (pathSlot->mixed == 0) {
                const PakEntry& first = mEntries[pathSlot->offset];
                const u8* firstName = reinterpret_cast<const u8*>(first.path);
                const u64 firstHash = NameHash::Hash(firstName, first.pathLength);
                NameSlot* firstSlot = FindNameSlot(nameSlots, mask, mEntries, firstName, first.pathLength, firstHash);
                *firstSlot = NameSlot{firstHash, pathSlot->offset, 1};
                pathSlot->mixed = 1;
            }
            hash = NameHash::Hash(record.name, record.nameLength);
            nameSlot = FindNameSlot(nameSlots, mask, mEntries, record.name, record.nameLength, hash);
        }
        // A used slot means that this exact name is already in the table, so the later record adds
        // no entry.
        if (nameSlot == nullptr || nameSlot->used == 0) {
            // The extra byte holds the terminator. FreeTable and RemoveEntryAt pass the same
            // pathLength + 1 when they free the path.
            char* path = static_cast<char*>(MEM_ALLOC(record.nameLength + 1, kMemoryTagMisc));
            if (path == nullptr) {
                ok = false;
                break;
            }
            std::memcpy(path, record.name, record.nameLength);
            path[record.nameLength] = '\0';
            if (nameSlot != nullptr) {
                // Another name with the same key: both stay, told apart by path.
                *nameSlot = NameSlot{hash, mCount, 1};
                // Counts each entry whose key was already taken by another name. With 20 of them,
                // 16 are logged one by one and the summary below reports 4 more.
                if (sharedKeys++ < kSharedKeyReports) {
                    Log::WarningF(0, "PakFile : '%s' shares its key %08X with another entry", path, key);
                }
            } else {
                *pathSlot = Slot{key, mCount, 1, 0};
            }
            mEntries[mCount] = {
                path, record.nameLength, record.offset, record.storedSize, record.unpackedSize, record.crc, flags};
            mKeys[mCount] = key;
            // Raised only when entry and key are complete, so that after a failure FreeTable
            // releases exactly the paths that were stored.
            ++mCount;
            // The table now holds this content at this offset.
            Slot* crcSlot = FindSlot(crcSlots, mask, record.crc);
            // Done after the primary test above, so that a record is compared with earlier ones
            // and not with itself. Records dropped as repeated names do not reach this point.
            if (crcSlot->used == 0) {
                crcSlot->used = 1;
                crcSlot->key = record.crc;
                crcSlot->offset = record.offset;
            } else if (crcSlot->offset != record.offset) {
                crcSlot->mixed = 1;
            }
        }

        if (record.nameLength >= 7 && std::memcmp(record.name, "Plugins", 7) == 0 &&
            EndsWith(record.name, record.nameLength, "Manifest.xml")) {
            // Keys are stored and not indexes, because the sort below gives the entries new
            // positions. Each record adds at most one key, so the array sized by the entry count
            // is long enough.
            mManifests[mManifestCount++] = key;
        }
        // The first match in directory order wins. With a prefix length of 6 and the suffix "xgs",
        // "Games/Foo.xgs" has 13 characters, and 13 - 6 - 3 - 1 leaves 3: "Foo". The length
        // condition keeps that subtraction from wrapping.
        if (game != nullptr && !game->found && suffixLength > 0 &&
            EndsWith(record.name, record.nameLength, game->suffix) &&
            static_cast<u64>(record.nameLength) >= static_cast<u64>(game->prefixLength) + suffixLength + 1) {
            const u32 nameLength = record.nameLength - game->prefixLength - suffixLength - 1;
            game->name->Clear();
            game->name->AppendBytes(nameLength, record.name + game->prefixLength);
            game->found = true;
            Log::MessageF(1, "Found entry for : %s", game->name->GetText());
        }
    }
    // The sets are released on success and on failure alike, which is why the result is tested
    // only after this.
    if (pathSlots != nullptr) {
        Memory::Free(pathSlots, static_cast<u32>(slotBytes));
    }
    if (crcSlots != nullptr) {
        Memory::Free(crcSlots, static_cast<u32>(slotBytes));
    }
    if (nameSlots != nullptr) {
        Memory::Free(nameSlots, static_cast<u32>(nameSlotBytes));
    }
    if (sharedKeys > kSharedKeyReports) {
        Log::WarningF(0, "PakFile : %u more entries share a key with another", sharedKeys - kSharedKeyReports);
    }
    if (!ok) {
        return false;
    }

    // Sort by key, then by directory order: the first name of a shared key
    // comes first.
    const u64 orderBytes = static_cast<u64>(mCount) * 8 + 8;
    u64* order = static_cast<u64*>(AllocTable(orderBytes));
    // Allocated for the full capacity and not for mCount, because it replaces mEntries and
    // FreeTable frees that block by mCapacity.
    PakEntry* sorted = static_cast<PakEntry*>(AllocTable(entryBytes));
    if (order == nullptr || sorted == nullptr) {
        if (order != nullptr) {
            Memory::Free(order, static_cast<u32>(orderBytes));
        }
        if (sorted != nullptr) {
            Memory::Free(sorted, static_cast<u32>(entryBytes));
        }
        return false;
    }
    for (u32 i = 0; i < mCount; ++i) {
        // Key in the upper half, index in the lower, so a plain comparison of numbers sorts by
        // both. Key 0x10 at index 3 becomes 0x0000001000000003.
        order[i] = (static_cast<u64>(mKeys[i]) << 32) | i;
    }
    std::sort(order, order + mCount);
    for (u32 i = 0; i < mCount; ++i) {
        // The entries are copied with their path pointers, so the paths now belong to the new
        // array, and the old one is freed without freeing them.
        sorted[i] = mEntries[static_cast<u32>(order[i])];
        // mKeys can be overwritten in place because order still holds the keys.
        mKeys[i] = static_cast<u32>(order[i] >> 32);
    }
    Memory::Free(mEntries, static_cast<u32>(entryBytes));
    mEntries = sorted;
    Memory::Free(order, static_cast<u32>(orderBytes));
    return true;
}

// Can be called on an empty table and more than once, since it clears the pointers and counts it
// has used. The arrays are freed by their capacity, which RemoveEntryAt leaves unchanged, while
// the paths go by the current count.
void PakFile::FreeTable() {
    for (u32 i = 0; i < mCount; ++i) {
        Memory::Free(mEntries[i].path, mEntries[i].pathLength + 1);
    }
    if (mEntries != nullptr) {
        Memory::Free(mEntries, mCapacity * static_cast<u32>(sizeof(PakEntry)));
    }
    if (mKeys != nullptr) {
        Memory::Free(mKeys, mCapacity * 4);
    }
    if (mManifests != nullptr) {
        Memory::Free(mManifests, mManifestCapacity * 4);
    }
    mEntries = nullptr;
    mKeys = nullptr;
    mManifests = nullptr;
    mCount = 0;
    mCapacity = 0;
    mManifestCount = 0;
    mManifestCapacity = 0;
}

// Moves the later entries and their keys down together, so both arrays stay sorted and parallel.
// Indexes and entry pointers obtained earlier for this or a later position no longer fit
// afterwards. An index past the end is ignored.
void PakFile::RemoveEntryAt(u32 index) {
    if (index >= mCount) {
        return;
    }
    Memory::Free(mEntries[index].path, mEntries[index].pathLength + 1);
    // With 5 entries and index 1, three entries move. Removing the last one moves nothing.
    const u32 tail = mCount - index - 1;
    std::memmove(mEntries + index, mEntries + index + 1, tail * sizeof(PakEntry));
    std::memmove(mKeys + index, mKeys + index + 1, tail * sizeof(u32));
    --mCount;
}

// The file manager gives up the pack before the table it may look into is freed. The memory copy
// is not released here but by the destructor.
void PakFile::Close() {
    if (FileManager* manager = FileHooks::GetFileManager()) {
        manager->RemovePak(this);
    }
    FreeTable();
    if (mStream != nullptr) {
        std::fclose(mStream);
        mStream = nullptr;
        Log::MessageF(0, "Closed PAK '%s'", mPath.GetText());
    }
}

// [SECTION] Look-up and reading

const PakEntry* PakFile::FindEntry(u32 key) const {
    const u32* end = mKeys + mCount;
    const u32* found = std::lower_bound(static_cast<const u32*>(mKeys), end, key);
    if (found == end || *found != key) {
        return nullptr;
    }
    return &mEntries[found - mKeys];
}

// By key, then by the stored path: names that share a key are told apart.
const PakEntry* PakFile::Lookup(const char* path) const {
    // A disabled pack answers as if it held no files, and this applies to the functions below that
    // find their entry through Lookup.
    if (!mEnabled || path == nullptr || mCount == 0) {
        return nullptr;
    }
    const char* relative = KeyPath(path);
    const size_t length = std::strlen(relative);
    // Tested before the length is cut to 32 bits for the CRC.
    if (length >= 0xFFFFFFFFu) {
        return nullptr;
    }
    const u32 key = CrcText(relative, static_cast<u32>(length));
    const u32* end = mKeys + mCount;
    // Equal keys lie next to each other, so the walk starts at the first and ends at the first
    // different key. The comparison is by bytes and therefore case-sensitive.
    for (const u32* k = std::lower_bound(static_cast<const u32*>(mKeys), end, key); k != end && *k == key; ++k) {
        const PakEntry& entry = mEntries[k - mKeys];
        if (entry.pathLength == length && std::memcmp(entry.path, relative, length) == 0) {
            return &entry;
        }
    }
    return nullptr;
}

// Answers with the content CRC instead of a plain yes. Entries without the primary flag are
// reported as 0, although OpenFile and GetEntrySizes still find them.
u32 PakFile::HasFile(const String& path) const {
    const PakEntry* entry = Lookup(path.GetText());
    return entry != nullptr && (entry->flags & PakFormat::kFlagPrimary) != 0 ? entry->crc : 0;
}

// The index follows the sorted table and holds until an entry is removed or the table is rebuilt.
i32 PakFile::FindPrimaryEntryIndex(const String& path) const {
    const PakEntry* entry = Lookup(path.GetText());
    if (entry == nullptr || (entry->flags & PakFormat::kFlagPrimary) == 0) {
        return -1;
    }
    return static_cast<i32>(entry - mEntries);
}

// Does not ask for the primary flag. On failure the two sizes are left as they were.
bool PakFile::GetEntrySizes(const String& path, u32* storedSize, u32* unpackedSize) const {
    const PakEntry* entry = Lookup(path.GetText());
    if (entry == nullptr) {
        return false;
    }
    *storedSize = entry->storedSize;
    *unpackedSize = entry->unpackedSize;
    return true;
}

// Delivers the bytes as they lie in the pack, still scrambled; start counts from the beginning of
// the entry. The lock keeps threads that read through this function from using the shared stream
// at the same time.
bool PakFile::ReadStored(const PakEntry& entry, u32 start, u32 count, u8* out) {
    const u64 offset = static_cast<u64>(entry.offset) + start;
    mReadLock.Lock();
    bool ok = false;
    if ((entry.flags & PakFormat::kFlagInMemory) != 0) {
        // The memory copy begins at the data area, so the offset is used as it is, while the
        // stream needs mDataStart added. An entry at offset 100 with start 20 lies at 120 in the
        // copy.
        ok = offset + count <= mMemory.GetSize();
        if (ok && count > 0) {
            std::memcpy(out, mMemory.GetData() + offset, count);
        }
    } else {
        ok = mStream != nullptr && ReadAt(mStream, mDataStart + offset, out, count);
    }
    mReadLock.Unlock();
    return ok;
}

namespace {

// A raw entry of up to 4,096 bytes is scrambled over its whole length from
// position 0, exactly as a compressed entry of the same version: its
// checksum matches the compressed reading, and only bytes that do not
// decompress tell it apart. Checked bytes that do not decompress are
// therefore such an entry's own bytes.
bool IsShortRawReading(u8 version, u32 stored) {
    return PakFormat::AllowsRawEntries(version) && stored <= PakFormat::kRawScrambleLength;
}

}  // namespace

// Looks the path up, reads the stored bytes, unscrambles them and lets the CRC decide how they are
// meant: first as a compressed entry, then as a raw one. In versions that serve pieces, a start or
// length takes a shorter way without CRC check or decompression; in other versions both are
// ignored and the whole entry is delivered.
bool PakFile::OpenFile(const String& path, Buffer* destination, u32* sizeOut, u32 start, u32 length) {
    if (destination == nullptr) {
        return false;
    }
    const PakEntry* entry = Lookup(path.GetText());
    if (entry == nullptr) {
        return false;
    }

    if ((start != 0 || length != 0) && PakFormat::ServesPieces(mVersion)) {
        // The length cannot be 0 here, because one of the two values had to be set to get this
        // far. The destination is replaced.
        if (start == 0) {
            if (entry->storedSize == 0) {
                return false;
            }
            // A request beyond the end is shortened: 5,000 bytes asked of an entry of 3,000 give
            // 3,000.
            const u32 n = std::min(length, entry->storedSize);
            destination->Reset(false);
            if (!destination->Reserve(n) || !ReadStored(*entry, 0, n, destination->GetData())) {
                return false;
            }
            PakFormat::Scramble(destination->GetData(), std::min(n, PakFormat::kRawScrambleLength), mKey, 0);
            destination->SetSize(n);
        } else {
            if (start >= entry->storedSize || length == 0) {
                return false;
            }
            const u32 n = std::min(entry->storedSize - start, length);
            // Later pieces are added behind what the destination already holds, so a caller can
            // collect a file with successive calls on the same buffer. This branch does no
            // unscrambling.
            const u32 held = destination->GetSize();
            if (static_cast<u64>(held) + n > 0xFFFFFFFFu || !destination->Reserve(held + n) ||
                !ReadStored(*entry, start, n, destination->GetData() + held)) {
                return false;
            }
            destination->SetSize(held + n);
        }
        if (sizeOut != nullptr) {
            *sizeOut = entry->unpackedSize;
        }
        return true;
    }

    const u32 stored = entry->storedSize;
    // Unscrambling happens in place, so it is done in a private copy. The destination stays
    // untouched until the CRC has matched.
    Buffer work;
    if (!work.Reserve(stored) || !ReadStored(*entry, 0, stored, work.GetData())) {
        return false;
    }
    u8* bytes = work.GetData();
    const u32 phase = PakFormat::EntryPhase(mVersion, mDataOffset, entry->offset);
    PakFormat::Scramble(bytes, stored, mKey, phase);
    // The CRC belongs to the stored bytes after unscrambling, not to the unpacked data, so damage
    // is noticed before the decompressor runs.
    if (CRC32::Compute(stored, bytes, 0) == entry->crc) {
        // Passed in as the room available and handed back as the number of bytes written. The room
        // is one byte more than the size in the directory.
        u32 produced = entry->unpackedSize + 1;
        destination->Reset(false);
        bool ok = destination->Reserve(produced);
        if (ok) {
            ok = PakFormat::UsesUCL(mVersion)
                     ? Compression::UncompressUCL(bytes, stored, destination->GetData(), &produced)
                     : Compression::Uncompress(bytes, stored, destination->GetData(), &produced);
        }
        if (!ok && IsShortRawReading(mVersion, stored)) {
            // The failed attempt may have left bytes in the destination, so it is emptied before
            // the entry's own bytes go in.
            destination->Reset(false);
            if (!destination->Append(stored, bytes)) {
                return false;
            }
            if (sizeOut != nullptr) {
                *sizeOut = stored;
            }
            return true;
        }
        if (!ok) {
            Log::Warning(0, "PakFile::OpenFile : decompression failed, file has been corrupted");
            NotifyCorruptedData();
            return false;
        }
        destination->SetSize(produced);
        if (sizeOut != nullptr) {
            *sizeOut = entry->unpackedSize;
        }
        return true;
    }
    if (PakFormat::AllowsRawEntries(mVersion)) {
        // Scrambling again with the same phase restores the stored bytes, so the raw reading can
        // start from them without a second read.
        PakFormat::Scramble(bytes, stored, mKey, phase);
        // A raw entry is scrambled only at its head. Of 10,000 stored bytes the first 4,096 are
        // changed and the rest stay as read.
        PakFormat::Scramble(bytes, std::min(stored, PakFormat::kRawScrambleLength), mKey, 0);
        if (CRC32::Compute(stored, bytes, 0) == entry->crc) {
            destination->Reset(false);
            if (!destination->Append(stored, bytes)) {
                return false;
            }
            if (sizeOut != nullptr) {
                *sizeOut = stored;
            }
            return true;
        }
    }
    Log::Warning(0, "PakFile::OpenFile : Open file CRC Check failed");
    NotifyCorruptedData();
    return false;
}

// Follows the same steps as OpenFile but works in buffers the caller has reserved: it checks their
// capacity and does not enlarge them. The stored bytes go to work, the result to destination.
bool PakFile::ReadEntryInto(const PathBuffer& path, Buffer* work, Buffer* destination, u32 start, u32 length) {
    if (work == nullptr || destination == nullptr) {
        return false;
    }
    // Emptied before the look-up, so a file that is not found does not leave earlier content
    // behind.
    destination->SetSize(0);
    const PakEntry* entry = Lookup(path.GetText());
    if (entry == nullptr) {
        return false;
    }
    const u32 stored = entry->storedSize;
    // An entry without stored bytes is refused too, since even a start of 0 is not below 0. The
    // unpacked size has to fit even when only a piece is wanted.
    if (stored > work->GetCapacity() || start >= stored || entry->unpackedSize > destination->GetCapacity()) {
        return false;
    }
    const bool piece = (start != 0 || length != 0) && PakFormat::ServesPieces(mVersion);
    if (piece && length == 0) {
        return false;
    }
    work->SetSize(0);
    if (!ReadStored(*entry, 0, stored, work->GetData())) {
        return false;
    }
    work->SetSize(stored);
    u8* bytes = work->GetData();
    const u32 capacity = destination->GetCapacity();

    if (piece) {
        // Limited by what the entry still holds, by the request and by the destination. For
        // 100,000 stored bytes, start 90,000 and length 20,000 this gives 10,000.
        u32 n = std::min(stored - start, length);
        n = std::min(n, capacity);
        if (start == 0) {
            PakFormat::Scramble(bytes, std::min(n, PakFormat::kRawScrambleLength), mKey, 0);
        }
        if (n > 0) {
            std::memcpy(destination->GetData(), bytes + start, n);
        }
        destination->SetSize(n);
        return true;
    }

    const u32 phase = PakFormat::EntryPhase(mVersion, mDataOffset, entry->offset);
    PakFormat::Scramble(bytes, stored, mKey, phase);
    if (CRC32::Compute(stored, bytes, 0) == entry->crc) {
        // The whole capacity is offered to the decompressor, not just the size from the directory.
        u32 produced = capacity;
        const bool ok = PakFormat::UsesUCL(mVersion)
                            ? Compression::UncompressUCL(bytes, stored, destination->GetData(), &produced)
                            : Compression::Uncompress(bytes, stored, destination->GetData(), &produced);
        if (!ok && IsShortRawReading(mVersion, stored)) {
            // The capacity was compared with the unpacked size and not with the stored size, so
            // raw bytes are cut to what fits.
            const u32 n = std::min(stored, capacity);
            if (n > 0) {
                std::memcpy(destination->GetData(), bytes, n);
            }
            destination->SetSize(n);
            return true;
        }
        if (!ok) {
            NotifyCorruptedData();
            return false;
        }
        destination->SetSize(std::min(produced, capacity));
        return true;
    }
    if (PakFormat::AllowsRawEntries(mVersion)) {
        // As in OpenFile, the first call takes back the compressed reading and the second
        // unscrambles the head of a raw entry.
        PakFormat::Scramble(bytes, stored, mKey, phase);
        PakFormat::Scramble(bytes, std::min(stored, PakFormat::kRawScrambleLength), mKey, 0);
        if (CRC32::Compute(stored, bytes, 0) == entry->crc) {
            const u32 n = std::min(stored, capacity);
            if (n > 0) {
                std::memcpy(destination->GetData(), bytes, n);
            }
            destination->SetSize(n);
            return true;
        }
    }
    NotifyCorruptedData();
    return false;
}

// [SECTION] Pack check

namespace {

// CRC-32 of an entry's stored bytes read in chunks, the first rawLimit
// bytes unscrambled from phase 0 or, when rawLimit is 0, all of them from
// the given phase.
bool EntryCrc(FILE* stream, u64 offset, u32 size, const u8* key, u32 phase, u32 rawLimit, u8* chunk, u32 chunkSize,
              u32* crc) {
    u32 value = 0;
    // An entry of size 0 is not read and gives the CRC 0.
    for (u32 done = 0; done < size;) {
        const u32 n = std::min(size - done, chunkSize);
        if (!ReadAt(stream, offset + done, chunk, n)) {
            return false;
        }
        if (rawLimit == 0) {
            // Adding done continues the scramble position across chunks, so the result equals one
            // pass over the whole entry.
            PakFormat::Scramble(chunk, n, key, phase + done);
        } else if (done < rawLimit) {
            // Only the part of the chunk below the limit is unscrambled. With chunks of 3,000 and
            // a limit of 4,096, the first chunk is done whole, the second for 1,096 bytes and
            // later ones not at all.
            PakFormat::Scramble(chunk, std::min(n, rawLimit - done), key, done);
        }
        value = CRC32::Compute(n, chunk, value);
        done += n;
    }
    *crc = value;
    return true;
}

// Chunks hold chunkSize bytes; the directory lies inside the file, so a
// chunk as long as the file reads it whole.
bool CheckPackStream(FILE* stream, u64 fileSize, bool alternateCheckBase, u32 baseOffset, bool checkEntries,
                     u8* directoryChunk, u8* entryChunk, u32 chunkSize) {
    // Makes the same header and directory checks as OpenFrom but keeps no table, so memory use
    // does not grow with the entry count. Separate chunks are needed because entries are read
    // while the directory chunk is still being parsed.
    u8 headerBytes[PakFormat::kHeaderSize];
    PakFormat::Header header;
    if (fileSize < static_cast<u64>(baseOffset) + PakFormat::kHeaderSize ||
        !ReadAt(stream, baseOffset, headerBytes, sizeof(headerBytes)) ||
        !PakFormat::DecodeHeader(headerBytes, &header)) {
        return false;
    }
    const u64 dataStart = static_cast<u64>(baseOffset) + header.dataOffset;
    if (dataStart > fileSize) {
        return false;
    }
    const u64 dataArea = fileSize - dataStart;
    const u32 directorySize = header.dataOffset - PakFormat::kHeaderSize;
    if (static_cast<u64>(header.entryCount) * PakFormat::kRecordOverhead > directorySize) {
        return false;
    }
    const u64 directoryStart = static_cast<u64>(baseOffset) + PakFormat::kHeaderSize;

    u32 crc = 0;
    // A record cut off by the end of a chunk is read again at the start of the next, so chunks
    // overlap. Without this count the overlapping bytes would enter the CRC twice.
    u32 counted = 0;  // directory bytes already in the CRC
    u32 chunkStart = 0;
    u32 parsed = 0;
    while (parsed < header.entryCount) {
        // Records are still due but the directory is used up.
        if (chunkStart >= directorySize) {
            return false;
        }
        const u32 n = std::min(directorySize - chunkStart, chunkSize);
        if (!ReadAt(stream, directoryStart + chunkStart, directoryChunk, n)) {
            return false;
        }
        PakFormat::Scramble(directoryChunk, n, header.key, chunkStart);
        if (chunkStart + n > counted) {
            // If a chunk ended at 524,288 and its last whole record at 524,200, the next chunk
            // starts at 524,200 and its first 88 bytes are skipped here.
            crc = CRC32::Compute(chunkStart + n - counted, directoryChunk + (counted - chunkStart), crc);
            counted = chunkStart + n;
        }
        u32 position = 0;
        u32 parsedHere = 0;
        PakFormat::Record record;
        // Decoding stops at a record that the chunk does not hold completely. The loop relies on
        // position then still pointing to the start of that record.
        while (parsed < header.entryCount && PakFormat::DecodeRecord(directoryChunk, n, &position, &record)) {
            if (!PakFormat::RecordAcceptable(record, dataArea)) {
                return false;
            }
            if (checkEntries) {
                const u64 offset = dataStart + record.offset;
                const u32 phase = PakFormat::EntryPhase(header.version, header.dataOffset, record.offset);
                u32 entryCrc = 0;
                // First the compressed reading, for which rawLimit is 0. If its CRC differs, the
                // entry is read a second time as a raw one, where the version allows that.
                if (!EntryCrc(stream, offset, record.storedSize, header.key, phase, 0, entryChunk, chunkSize,
                              &entryCrc)) {
                    return false;
                }
                if (entryCrc != record.crc) {
                    if (!PakFormat::AllowsRawEntries(header.version) ||
                        !EntryCrc(stream, offset, record.storedSize, header.key, 0, PakFormat::kRawScrambleLength,
                                  entryChunk, chunkSize, &entryCrc) ||
                        entryCrc != record.crc) {
                        return false;
                    }
                }
            }
            ++parsed;
            ++parsedHere;
        }
        // Without a whole record the chunk start would not move, and the same chunk would be read
        // forever. A damaged record and one longer than a chunk both end here.
        if (parsedHere == 0) {
            return false;
        }
        chunkStart += position;
    }
    // Bytes behind the last record belong to the directory CRC as well. For a pack without entries
    // this loop reads the whole directory.
    while (counted < directorySize) {
        const u32 n = std::min(directorySize - counted, chunkSize);
        if (!ReadAt(stream, directoryStart + counted, directoryChunk, n)) {
            return false;
        }
        PakFormat::Scramble(directoryChunk, n, header.key, counted);
        crc = CRC32::Compute(n, directoryChunk, crc);
        counted += n;
    }
    if (!PakFormat::HasDirectoryCheck(header.version)) {
        return true;
    }
    return PakFormat::KeyMatchesDirectory(header.keyValue, crc, alternateCheckBase);
}

}  // namespace

// Needs no opened pack: it opens the file itself, checks it and closes it again. Without
// checkEntries only header and directory are examined, which is much quicker for a large pack.
bool PakFile::CheckPackFile(const String& pathText, bool alternateCheckBase, u32 baseOffset, bool checkEntries) {
    if (pathText.IsEmpty()) {
        return false;
    }
    const char* path = pathText.GetText();
    FILE* stream = std::fopen(path, "rb");
    const char* root = RootFolder();
    const size_t rootLength = std::strlen(root);
    // The path is tried as given first and only then below the root folder. With the root
    // "/data/", "Main.pak" is looked for as "/data/Main.pak"; a path that already starts with the
    // root is not tried twice.
    if (stream == nullptr && rootLength > 0 && std::strncmp(path, root, rootLength) != 0) {
        const size_t pathLength = std::strlen(path);
        const u32 size = static_cast<u32>(rootLength + pathLength + 1);
        char* full = static_cast<char*>(MEM_ALLOC(size, kMemoryTagMisc));
        if (full != nullptr) {
            std::memcpy(full, root, rootLength);
            // The extra byte copies the terminator along with the path.
            std::memcpy(full + rootLength, path, pathLength + 1);
            stream = std::fopen(full, "rb");
            Memory::Free(full, size);
        }
    }
    if (stream == nullptr) {
        return false;
    }
    // No read goes past the end of the file: a small pack gets small chunks.
    const u64 fileSize = GetFileLength(stream);
    // The added byte keeps the size above zero for an empty file. A file of 1,000 bytes gets
    // chunks of 1,001.
    const u32 chunkSize = fileSize < kChunkSize ? static_cast<u32>(fileSize) + 1 : kChunkSize;
    u8* directoryChunk = static_cast<u8*>(MEM_ALLOC(chunkSize, kMemoryTagBuffers));
    u8* entryChunk = static_cast<u8*>(MEM_ALLOC(chunkSize, kMemoryTagBuffers));
    // The check runs only when both chunks were allocated. The clean-up below tests each one
    // separately, since one may exist without the other.
    const bool ok = directoryChunk != nullptr && entryChunk != nullptr &&
                    CheckPackStream(stream, fileSize, alternateCheckBase, baseOffset, checkEntries, directoryChunk,
                                    entryChunk, chunkSize);
    if (directoryChunk != nullptr) {
        Memory::Free(directoryChunk, chunkSize);
    }
    if (entryChunk != nullptr) {
        Memory::Free(entryChunk, chunkSize);
    }
    std::fclose(stream);
    return ok;
}

// [SECTION] Switches

void PakFile::SetExtractPlugins(bool on) {
    gExtractPlugins = on;
}
bool PakFile::GetExtractPlugins() {
    return gExtractPlugins;
}
void PakFile::SetPluginsPreinstalled(bool on) {
    gPluginsPreinstalled = on;
}
bool PakFile::ArePluginsPreinstalled() {
    return gPluginsPreinstalled;
}
