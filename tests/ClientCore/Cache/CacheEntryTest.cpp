/*
 * Tests a cached file's header, its checks against a server response, its progress numbers and the
 * container that holds the entries. Header tests make a round trip: the setters and BuildHeader
 * produce the bytes, a TempDir writes them with some content, and another entry is given the path
 * and calls ReadHeaderFile before its getters are checked. Malformed files are made by changing
 * single bytes of one golden header, so the offsets used there depend on its exact layout. The
 * loading test replaces the file manager with one that is driven by hand, which needs its maker
 * installed before the kernel is initialised.
 */
#include "ClientCore/Cache/CacheEntry.h"

#include <gtest/gtest.h>

#include <string>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/FileManager.h"
#include "support/KernelDoubles.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"

namespace {

// name "a.vdk", Last-Modified "LM", ETag "E", Content-Length "3", day 42.
const std::string kGoldenHeader(
    "VDC2"
    "\x2a\x00\x00\x00"
    "\x18\x00"
    "\x05"
    "a.vdk"
    "\x02"
    "LM"
    "\x01"
    "E"
    "\x01"
    "3"
    "\x0a",
    24);

// The result gets an explicit size because the day and length fields contain zero bytes. Made from
// the pointer alone, the string for day 42 would end after five bytes.
std::string BuildHeader(const char* name, const char* lastModified, const char* eTag, const char* contentLength,
                        u32 day) {
    CacheEntry entry;
    entry.SetName(String(name));
    entry.SetValidators(String(lastModified), String(eTag), String(contentLength));
    Buffer header;
    entry.BuildHeader(day, &header);
    return std::string(reinterpret_cast<const char*>(header.GetData()), header.GetSize());
}

// The layout is 4 bytes of magic, 4 of day and 2 of length, then name, Last-Modified, ETag and
// Content-Length, each behind one length byte, and a closing 0x0A. For the golden header that is
// 10 + 6 + 3 + 2 + 2 + 1 = 24, the 0x18 in its length field.
TEST(CacheEntry, HeaderMatchesGoldenBytesAndReadsBack) {
    EXPECT_EQ(BuildHeader("a.vdk", "LM", "E", "3", 42), kGoldenHeader);

    TempDir dir;
    CacheEntry entry;
    // Exactly three bytes of content must follow, because the reader compares the rest of the file
    // with the stored Content-Length "3".
    entry.SetLocalPath(String(dir.Write("file", kGoldenHeader + "xyz").c_str()));
    LogRecorder log;
    ASSERT_TRUE(entry.ReadHeaderFile());
    EXPECT_EQ(log.CountPrefix("Load cache header from file : "), 1);
    EXPECT_EQ(entry.GetDataOffset(), 24);
    EXPECT_EQ(entry.GetDayStamp(), 42u);
    EXPECT_STREQ(entry.GetLastModified().GetText(), "LM");
    EXPECT_STREQ(entry.GetETag().GetText(), "E");
    EXPECT_STREQ(entry.GetContentLength().GetText(), "3");

    // A header never outgrows what a reader takes (254 bytes): a long name
    // is cut, and a validator that would not fit is stored as absent.
    const std::string longName(300, 'n');
    // With the other fields empty, 15 bytes are already taken: 10 fixed, 4 length bytes and the
    // closing byte. That leaves 254 - 15 = 239 for the name, so 61 of the 300 letters are cut.
    const std::string header = BuildHeader(longName.c_str(), "", "", "", 1);
    EXPECT_EQ(header.size(), 254u);
    // The low byte comes first. The casts to u8 keep 0xFE from being widened as a negative char.
    EXPECT_EQ(static_cast<u8>(header[8]) | (static_cast<u8>(header[9]) << 8), 254);
    EXPECT_EQ(static_cast<u8>(header[10]), 239);
    EXPECT_EQ(header.back(), '\x0a');

    const std::string longETag(200, 'e');
    // 15 + 8 + 2 + 200 + 1 = 226 fits, so this ETag is stored whole. With 240 letters the sum is
    // 266, and the ETag is left out rather than cut, since a shortened one could not match the
    // server's.
    const std::string withETag = BuildHeader("pack.vdk", "LM", longETag.c_str(), "3", 1);
    EXPECT_EQ(withETag.size(), 15u + 8u + 2u + 200u + 1u);
    const std::string tooLong(240, 'e');
    const std::string dropped = BuildHeader("pack.vdk", "LM", tooLong.c_str(), "3", 1);
    EXPECT_EQ(dropped.size(), 15u + 8u + 2u + 1u);
    // The index steps over the fixed bytes, the name and Last-Modified, each with its length byte,
    // and lands on the ETag's length byte at 22.
    EXPECT_EQ(static_cast<u8>(dropped[10 + 1 + 8 + 1 + 2]), 0) << "ETag stored as absent";
    CacheEntry back;
    TempDir longDir;
    back.SetLocalPath(String(longDir.Write("long", dropped + "xyz").c_str()));
    // Leaving the ETag out must still give a readable file, with the later Content-Length field in
    // its right place.
    EXPECT_TRUE(back.ReadHeaderFile());
    EXPECT_TRUE(back.GetETag().IsEmpty());
}

TEST(CacheEntry, ReadHeaderFileRefusesMalformedFiles) {
    // Byte 254, the last of a 255-byte header, is 0x0A here, so the closing-byte check cannot be
    // what refuses this file.
    std::string longHeader = kGoldenHeader;
    longHeader[8] = '\xff';  // H = 255
    longHeader += std::string(300, '\x0a');
    std::string badEnd = kGoldenHeader;
    badEnd[23] = 'x';
    std::string nameOutside = kGoldenHeader;
    // A name of 32 bytes from offset 11 would run to offset 42, past a header that ends at 23.
    nameOutside[10] = '\x20';
    std::string eTagOutside = kGoldenHeader;
    // Four bytes from offset 20 reach offset 23, so the ETag uses up the header and the length
    // byte of Content-Length would lie outside it.
    eTagOutside[19] = '\x04';
    std::string zeroLength = kGoldenHeader;
    zeroLength[8] = '\0';
    std::string badMagic = kGoldenHeader;
    badMagic[3] = '3';
    struct Case {
        const char* what;
        std::string bytes;
        bool valid;
    };
    // Several of these would pass a looser reader. "3x" begins with a matching 3, and 4294967299
    // is 2^32 + 3, which becomes 3 in 32 bits, the real size of "xyz". In the ten-byte file the
    // header length 5 points at the day's low byte, 0x0A, which looks like a closing byte. Without
    // a Content-Length the content's size is not checked.
    const Case cases[] = {
        {"valid", kGoldenHeader + "xyz", true},
        {"header length 255", longHeader, false},
        {"last byte not 0x0A", badEnd + "xyz", false},
        {"name outside H", nameOutside + "xyz", false},
        {"ETag outside H", eTagOutside + "xyz", false},
        {"header length 0", zeroLength + "xyz", false},
        {"wrong magic", badMagic + "xyz", false},
        {"content longer than Content-Length", kGoldenHeader + "xyzw", false},
        {"content shorter than Content-Length", kGoldenHeader + "xy", false},
        {"Content-Length not a number", BuildHeader("a", "", "", "3x", 1) + "xyz", false},
        {"Content-Length overflows", BuildHeader("a", "", "", "4294967299", 1) + "xyz", false},
        {"no Content-Length", BuildHeader("a", "L", "E", "", 1) + "anything", true},
        {"too short", std::string("VDC2\x01\x00\x00", 7), false},
        {"length inside the fixed fields", std::string("VDC2\x0a\x00\x00\x00\x05\x00", 10), false},
        {"header only", std::string(kGoldenHeader, 0, 12), false},
        {"empty", "", false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // Each case gets a new entry, so nothing read from an earlier file can carry over.
        CacheEntry entry;
        entry.SetLocalPath(String(dir.Write("file", c.bytes).c_str()));
        EXPECT_EQ(entry.ReadHeaderFile(), c.valid) << c.what;
    }
    CacheEntry missing;
    missing.SetLocalPath(String(dir.File("missing").c_str()));
    EXPECT_FALSE(missing.ReadHeaderFile());
}

// A stored file is known by the four bytes "SEC2" and its content follows at once, hence the
// offset 4. Three bytes cannot hold that mark, and a "VDC2" download does not count as stored.
TEST(CacheEntry, IsStoredFile) {
    TempDir dir;
    CacheEntry stored;
    stored.SetLocalPath(String(dir.Write("stored", "SEC2content").c_str()));
    EXPECT_TRUE(stored.IsStoredFile());
    EXPECT_EQ(stored.GetDataOffset(), 4);

    CacheEntry downloaded;
    downloaded.SetLocalPath(String(dir.Write("downloaded", kGoldenHeader + "xyz").c_str()));
    EXPECT_FALSE(downloaded.IsStoredFile());
    CacheEntry shortFile;
    shortFile.SetLocalPath(String(dir.Write("short", "SEC").c_str()));
    EXPECT_FALSE(shortFile.IsStoredFile());

    // The file is missing on purpose: the flag decides for a local entry and the kind for a
    // temporary one, without a look at the disk.
    CacheEntry local;
    local.SetFlags(CacheEntry::kFlagLocalFile);
    local.SetLocalPath(String(dir.File("missing").c_str()));
    EXPECT_TRUE(local.IsStoredFile());
    EXPECT_EQ(local.GetDataOffset(), 0);  // a local file has no header
    CacheEntry temporary;
    temporary.SetKind(CacheEntry::kKindTemporary);
    EXPECT_TRUE(temporary.IsStoredFile());
}

TEST(CacheEntry, CheckHeaderComparesValidators) {
    const std::string ok = "HTTP/1.1 200 OK\r\nLast-Modified: A\r\nETag: E1\r\nContent-Length: 3\r\n\r\n";
    struct Case {
        const char* what;
        const char* storedLastModified;
        const char* storedETag;
        std::string response;
        bool result;
        const char* logLine;  // null: nothing logged
    };
    // The text validators are logged as stored - received, but the length as received - stored, so
    // "4 - 3" means the server now says 4. A missing Content-Length counts as 0. In the last case
    // the difference in Last-Modified is logged and the check still passes.
    const Case cases[] = {
        {"current", "A", "E1", ok, true, nullptr},
        {"header names in any case", "A", "E1", "last-modified: A\netag: E1\ncontent-length: 3\n", true, nullptr},
        {"Last-Modified changed", "A", "E1", "Last-Modified: B\r\nETag: E1\r\nContent-Length: 3\r\n", false,
         "CheckCacheHeader failed due to LastModified field : A - B"},
        {"ETag changed", "A", "E1", "Last-Modified: A\r\nETag: E2\r\nContent-Length: 3\r\n", false,
         "CheckCacheHeader failed due to ETag field : E1 - E2"},
        {"Content-Length changed", "A", "E1", "Last-Modified: A\r\nETag: E1\r\nContent-Length: 4\r\n", false,
         "CheckCacheHeader failed due to ContentLength field : 4 - 3"},
        {"Content-Length missing", "A", "E1", "Last-Modified: A\r\nETag: E1\r\n", false,
         "CheckCacheHeader failed due to ContentLength field : 0 - 3"},
        {"partial content skips the length", "A", "E1",
         "HTTP/1.1 206 Partial Content\r\nLast-Modified: A\r\nETag: E1\r\nContent-Length: 1\r\n", true, nullptr},
        {"no stored validators: only the length counts", "", "",
         "Last-Modified: B\r\nETag: E9\r\nContent-Length: 3\r\n", true,
         "CheckCacheHeader failed due to LastModified field :  - B"},
    };
    TempDir dir;
    const std::string path = dir.Write("file", BuildHeader("a", "A", "E1", "3", 1) + "xyz");
    for (const Case& c : cases) {
        // CheckHeader stores the validators it receives, so an entry shared between cases would
        // compare the next response with the wrong values.
        CacheEntry entry;
        entry.SetLocalPath(String(path.c_str()));
        ASSERT_TRUE(entry.ReadHeaderFile());
        // This has to follow ReadHeaderFile, which fills in the validators from the file and would
        // overwrite the case's own.
        entry.SetValidators(String(c.storedLastModified), String(c.storedETag), String("3"));
        LogRecorder log;
        EXPECT_EQ(entry.CheckHeader(c.response.c_str()), c.result) << c.what;
        // The flag is set on a mismatch too: it says that a response was compared, not that it
        // agreed.
        EXPECT_TRUE(entry.HasFlag(CacheEntry::kFlagValidatorsSeen));
        if (c.logLine != nullptr) {
            EXPECT_TRUE(log.Contains(c.logLine)) << c.what;
        } else {
            EXPECT_EQ(log.CountPrefix("CheckCacheHeader"), 0) << c.what;
        }
    }

    // The new validators are stored.
    CacheEntry entry;
    entry.SetLocalPath(String(path.c_str()));
    ASSERT_TRUE(entry.ReadHeaderFile());
    entry.CheckHeader("Last-Modified: Tue\r\nETag: \"x\"\r\nContent-Length: 3\r\n");
    EXPECT_STREQ(entry.GetLastModified().GetText(), "Tue");
    EXPECT_STREQ(entry.GetETag().GetText(), "\"x\"");

    // Local and temporary entries pass at once.
    CacheEntry local;
    local.SetFlags(CacheEntry::kFlagLocalFile);
    // The entry answers before it compares anything, which is why the flag below stays clear.
    EXPECT_TRUE(local.CheckHeader("Content-Length: 99\r\n"));
    EXPECT_FALSE(local.HasFlag(CacheEntry::kFlagValidatorsSeen));
}

TEST(CacheEntry, CopyAndDownloadProgress) {
    struct Case {
        i32 done;
        i32 total;
        bool complete;
        float expected;
    };
    // The complete mark wins over the counts, and a negative count comes back unchanged as a state
    // code. A total of 0 gives 0 and is not divided by. Without the mark, 10/10 and 15/10 are held
    // at 0.99, so 1 is reported only for a finished copy.
    const Case cases[] = {
        {5, 10, true, 1.0f},  {-2, 10, false, -2.0f}, {-1, 10, false, -1.0f}, {5, 0, false, 0.0f},
        {5, 10, false, 0.5f}, {10, 10, false, 0.99f}, {15, 10, false, 0.99f},
    };
    for (const Case& c : cases) {
        CacheEntry entry;
        entry.SetCopyTotal(c.total);
        entry.SetCopyCounts(c.done, c.complete);
        EXPECT_FLOAT_EQ(entry.GetCopyProgress(), c.expected) << c.done << "/" << c.total;
    }
    CacheEntry entry;
    EXPECT_EQ(entry.GetFlags(), static_cast<u32>(CacheEntry::kFlagWriteHeader));
    EXPECT_EQ(entry.GetReceived(), -1);
    EXPECT_EQ(entry.GetCopyDone(), -1);
    entry.SetDownloadCounts(10, 20, true);
    EXPECT_TRUE(entry.HasFlag(CacheEntry::kFlagTotalKnown));
    // The flag follows the latest call, so it can be cleared again while the total itself stays
    // 20.
    entry.SetDownloadCounts(11, 20, false);
    EXPECT_FALSE(entry.HasFlag(CacheEntry::kFlagTotalKnown));
    EXPECT_EQ(entry.GetReceived(), 11);
    EXPECT_EQ(entry.GetTotal(), 20);
}

// A file manager whose preloads a test finishes by hand.
class PreloadFiles : public FileManager {
public:
    // An accepted request stays waiting until the test clears the field. A refused one leaves
    // nothing waiting.
    bool AddPreloadRequest(const String& path) override {
        ++requests;
        lastPath = path.GetText();
        waiting = accept;
        return accept;
    }
    bool IsFileWaitingForPreload(const String&) const override { return waiting; }

    int requests = 0;
    std::string lastPath;
    bool accept = true;
    bool waiting = false;
};

// Hands the kernel a PreloadFiles and keeps a plain pointer to it, so that the test can change its
// switches. The maker does not delete it.
class PreloadMaker : public kernel_doubles::Maker {
public:
    FileManager* MakeFileManager() override {
        files = MEM_NEW(kMemoryTagDebug0, PreloadFiles);
        return files;
    }
    PreloadFiles* files = nullptr;
};

TEST(CacheEntry, APlainFileIsLoadedOnceItsPreloadIsDone) {
    PreloadMaker maker;
    // The maker must be in place before Init, which obtains the file manager from it.
    kernel_doubles::ScopedServiceMaker installed(&maker);
    Kernel* kernel = Kernel::GetInstance();
    ASSERT_TRUE(kernel->Init(1));
    ASSERT_EQ(kernel->GetFileManager(), maker.files);
    PreloadFiles& files = *maker.files;

    CacheEntry entry;
    entry.SetLocalPath(String("/cache/page.xml"));
    entry.SetFlags(CacheEntry::kFlagComplete);
    // The first call only asks for the preload. kFlagKnownToFiles remembers that, so the second
    // call waits without asking again.
    EXPECT_FALSE(entry.LoadPackFromCache());
    EXPECT_EQ(files.requests, 1);
    EXPECT_EQ(files.lastPath, "/cache/page.xml");
    EXPECT_TRUE(entry.HasFlag(CacheEntry::kFlagKnownToFiles));
    EXPECT_FALSE(entry.LoadPackFromCache());
    EXPECT_EQ(files.requests, 1) << "asked once";
    // Held below 1 while the preload is waiting, so a caller that polls for 1 does not go on too
    // early.
    EXPECT_FLOAT_EQ(entry.GetLoadProgress(true, 1), 0.99f);
    files.waiting = false;
    EXPECT_TRUE(entry.LoadPackFromCache());
    EXPECT_FLOAT_EQ(entry.GetLoadProgress(true, 1), 1.0f);
    EXPECT_EQ(files.requests, 1);

    // A refused request is not recorded; with nothing waiting the file is
    // read as it is.
    files.accept = false;
    CacheEntry refused;
    refused.SetLocalPath(String("/cache/big.bin"));
    refused.SetFlags(CacheEntry::kFlagComplete);
    EXPECT_TRUE(refused.LoadPackFromCache());
    EXPECT_FALSE(refused.HasFlag(CacheEntry::kFlagKnownToFiles));

    // Incomplete content asks nothing.
    files.requests = 0;
    CacheEntry incomplete;
    incomplete.SetLocalPath(String("/cache/part.xml"));
    // kFlagComplete was never set on this entry, and that is tested before the file manager is
    // involved.
    EXPECT_FALSE(incomplete.LoadPackFromCache());
    EXPECT_EQ(files.requests, 0);
    kernel->Shutdown();
}

TEST(CacheRootEntry, OwnsItsEntriesSortedByName) {
    CacheRootEntry root;
    const char* names[] = {"b.vdk", "a.xml", "c"};
    for (const char* name : names) {
        CacheEntry* entry = MEM_NEW(kMemoryTagCache, CacheEntry);
        entry->SetName(String(name));
        ASSERT_TRUE(root.AddEntry(String(name), entry));
    }
    // The name is already taken, so the call is refused and the count stays 3.
    EXPECT_FALSE(root.AddEntry(String("c"), root.FindEntry(String("c"))));
    EXPECT_EQ(root.GetEntryCount(), 3u);
    EXPECT_EQ(root.GetEntry(String("a.xml")), root.FindEntry(String("a.xml")));
    EXPECT_EQ(root.FindEntry(String("missing")), nullptr);
    EXPECT_EQ(root.GetEntryAt(3), nullptr);
    // TakeEntry removes the entry without deleting it. From here the caller owns it, hence the
    // MEM_DELETE below.
    CacheEntry* taken = root.TakeEntry(String("b.vdk"));
    ASSERT_NE(taken, nullptr);
    EXPECT_STREQ(taken->GetName().GetText(), "b.vdk");
    EXPECT_EQ(root.GetEntryCount(), 2u);
    MEM_DELETE(taken);
    EXPECT_EQ(root.TakeEntry(String("b.vdk")), nullptr);
}

}  // namespace
