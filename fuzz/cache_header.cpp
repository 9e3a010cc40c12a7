// Bytes as a cache file (header decoder, header test, header reader,
// stored-file test) and as an HTTP response header checked against the
// cached copy.

#include <cstdint>
#include <cstdio>
#include <string>

#include "ClientCore/Cache/CacheEntry.h"
#include "ClientCore/Cache/CacheFileHeader.h"
#include "ClientCore/Cache/CacheManager.h"
#include "support/FuzzInput.h"

// Decodes the input in memory, then writes it to a file that the manager and two entries examine
// by path, trapping when an accepted header reports a length or offset out of range. The entry
// that read the file then checks the same bytes as response text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) {
        return 0;
    }
    const u32 count = static_cast<u32>(size);
    const CacheFileHeader::Fields decoded = CacheFileHeader::Decode(data, count);
    // The length tests come first so that the end byte is read only inside the input: length 40
    // with count 30 traps before data[39] is touched.
    if (decoded.kind == CacheFileHeader::Kind::kDownload &&
        (decoded.headerLength < CacheFileHeader::kMinLength || decoded.headerLength > CacheFileHeader::kMaxLength ||
         decoded.headerLength > count || data[decoded.headerLength - 1] != CacheFileHeader::kEndByte)) {
        __builtin_trap();
    }
    const std::string path = WriteFuzzInputFile("cache_header", ".bin", data, size);
    if (path.empty()) {
        return 0;
    }
    static CacheManager* manager = new CacheManager();
    const String localPath(path.c_str());
    manager->IsCacheFileValid(localPath);

    CacheEntry entry;
    entry.SetLocalPath(localPath);
    if (entry.ReadHeaderFile()) {
        // An offset equal to size passes: a header with no data after it.
        if (entry.GetDataOffset() == 0 || entry.GetDataOffset() > CacheEntry::kMaxHeaderLength ||
            entry.GetDataOffset() > size) {
            __builtin_trap();
        }
    }
    // A fresh entry, so no offset from ReadHeaderFile carries over.
    CacheEntry stored;
    stored.SetLocalPath(localPath);
    if (stored.IsStoredFile() && stored.GetDataOffset() != CacheEntry::kStoredDataOffset) {
        __builtin_trap();
    }

    // The copy adds the terminating NUL that data lacks.
    const std::string header(reinterpret_cast<const char*>(data), size);
    entry.CheckHeader(header.c_str());
    std::remove(path.c_str());
    return 0;
}
