// CacheEntry: one file of the download cache, and CacheRootEntry: the
// entries of one application.
//
// [SECTION] Helpers
// [SECTION] Life cycle
// [SECTION] Progress
// [SECTION] Header: VDC2 and SEC2 files
// [SECTION] Validators: response header checks
// [SECTION] Packs
// [SECTION] Chunks
// [SECTION] Writes: the write job
// [SECTION] Root entry

#include "ClientCore/Cache/CacheEntry.h"

#include <cstring>

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/FileUtils.h"
#include "EngineCore/LowLevel/Core/Files/PakFile.h"
#include "EngineCore/LowLevel/Core/Text/Ascii.h"

// [SECTION] Helpers

namespace {

// The smallest possible header: 4 magic bytes, 4 for the day, 2 for the length, one length byte
// for each of the four texts and the closing 0x0A make 4 + 4 + 2 + 4 + 1 = 15. BuildHeader starts
// from this sum and adds only the text bytes.
constexpr u32 kFixedHeaderBytes = 15;  // magic, day, length, 4 lengths, 0x0A

// Reads a one-byte-length-prefixed text at *position that must end at or
// before limit.
bool ReadShortText(const u8* bytes, u32 limit, u32* position, String* out) {
    if (*position >= limit) {
        return false;
    }
    const u32 length = bytes[*position];
    const u32 start = *position + 1;
    // start is at most limit here, so the subtraction cannot wrap. With limit 20 and the length
    // byte at 15, start is 16 and a length of up to 4 is accepted; 5 is refused before a byte is
    // read. On refusal *position stays where it was.
    if (length > limit - start) {
        return false;
    }
    out->Clear();
    if (length > 0) {
        out->AppendBytes(length, bytes + start);
    }
    *position = start + length;
    return true;
}

// The value of a response header field: from after "name:" (spaces
// skipped) to the end of its line (CR dropped). False when absent.
bool FindHeaderField(const char* header, const char* name, String* value) {
    const u32 nameLength = static_cast<u32>(std::strlen(name));
    const char* line = header;
    while (line != nullptr && *line != '\0') {
        const char* end = std::strchr(line, '\n');
        const u32 lineLength = end != nullptr ? static_cast<u32>(end - line) : static_cast<u32>(std::strlen(line));
        // The colon must follow the name directly, so a longer field name that merely begins with
        // the wanted one does not match. The length test also keeps the index inside the line.
        bool match = lineLength > nameLength && line[nameLength] == ':';
        for (u32 i = 0; match && i < nameLength; ++i) {
            match = LowerAscii(static_cast<u8>(line[i])) == LowerAscii(static_cast<u8>(name[i]));
        }
        if (match) {
            u32 start = nameLength + 1;
            u32 stop = lineLength;
            while (start < stop && IsBlank(static_cast<u8>(line[start]))) {
                ++start;
            }
            while (stop > start && (line[stop - 1] == '\r' || IsBlank(static_cast<u8>(line[stop - 1])))) {
                --stop;
            }
            value->Clear();
            if (stop > start) {
                value->AppendBytes(stop - start, line + start);
            }
            return true;
        }
        line = end != nullptr ? end + 1 : nullptr;
    }
    return false;
}

FileManager* Files() {
    return Kernel::GetInstance()->GetFileManager();
}

// Capped so that a transfer still in progress does not show as finished: 500 of 500 gives 0.99,
// and 1.0 is left to the callers' completion checks. The callers rule out a total of zero before
// the division.
float Ratio(i32 received, i32 total) {
    const float ratio = static_cast<float>(received) / static_cast<float>(total);
    return ratio > 0.99f ? 0.99f : ratio;
}

// The log lines print with %i, so a u32 above 2147483647 would show as negative without this
// clamp.
i32 ClampToI32(u64 value) {
    return value > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<i32>(value);
}

}  // namespace

bool ParseContentLength(const String& text, u32* value) {
    const u32 length = text.GetTextLength();
    const u8* digits = reinterpret_cast<const u8*>(text.GetText());
    // Digits only: no spaces, no sign, nothing after them; no saturation.
    if (length == 0 || !IsDigit(digits[0])) {
        return false;
    }
    const ParsedDecimal parsed = ParseDecimal(digits, length);
    // The digits must reach the end of the text, so "12 " and "12a" fail, and "4294967296" fails
    // because it is one more than a u32 holds. *value is written only on success; CheckHeader
    // relies on that when it logs its zero defaults.
    if (parsed.digitsEnd != length || parsed.value > 0xFFFFFFFF) {
        return false;
    }
    *value = static_cast<u32>(parsed.value);
    return true;
}

// [SECTION] Life cycle

CacheEntry::CacheEntry() {
    mMutex.Init();
}

CacheEntry::~CacheEntry() {
    // The write job goes first, because the file manager may still have it queued and must let go
    // of it before its memory is freed. The mutex goes last, after the data it guards.
    ReleaseWriteJob();
    FreeChunks();
    mMutex.Destroy();
}

void CacheEntry::SetValidators(const String& lastModified, const String& eTag, const String& contentLength) {
    mLastModified.Set(lastModified);
    mETag.Set(eTag);
    mContentLength.Set(contentLength);
}

// [SECTION] Progress

void CacheEntry::SetDownloadCounts(i32 received, i32 total, bool finished) {
    mReceived = received;
    mTotal = total;
    if (finished) {
        mFlags |= kFlagTotalKnown;
    } else {
        mFlags &= ~kFlagTotalKnown;
    }
}

void CacheEntry::SetCopyCounts(i32 done, bool complete) {
    mCopyDone = done;
    if (complete) {
        mFlags |= kFlagCopyComplete;
    } else {
        mFlags &= ~kFlagCopyComplete;
    }
}

float CacheEntry::GetCopyProgress() const {
    if (HasFlag(kFlagCopyComplete)) {
        return 1.0f;
    }
    // The two negative markers are returned as they are, -1.0 or -2.0, instead of being divided by
    // the total.
    if (mCopyDone == kReceivedFailed || mCopyDone == kReceivedUnknown) {
        return static_cast<float>(mCopyDone);
    }
    if (mCopyTotal == 0) {
        return 0.0f;
    }
    const float ratio = static_cast<float>(mCopyDone) / static_cast<float>(mCopyTotal);
    return ratio > 0.99f ? 0.99f : ratio;
}

float CacheEntry::PeekLoadProgress() const {
    if (HasFlag(kFlagCancelled)) {
        return -1.0f;
    }
    // Both counters are atomic and are read once into locals, so the marker test and the ratio
    // work on the same value even if another thread updates them in between.
    const i32 received = mReceived;
    const i32 total = mTotal;
    if (!HasFlag(kFlagComplete)) {
        if (received == kReceivedUnknown) {
            return -1.0f;
        }
        return total == 0 ? 0.0f : Ratio(received, total);
    }
    // Unlike GetLoadProgress, this ignores bytes that still wait to be written and packs that are
    // not yet open, so it can give 1.0 while the other still gives 0.99.
    return received == kReceivedFailed ? -2.0f : 1.0f;
}

// Meant to be called repeatedly: each call pushes waiting bytes one step further, then reports the
// state. A finished download passes through handing over its bytes, waiting for the write and,
// with withPack, opening the content before it reaches 1.0.
float CacheEntry::GetLoadProgress(bool withPack, u32 today) {
    if (HasFlag(kFlagCancelled)) {
        return -1.0f;
    }
    bool pending = HasFlag(kFlagComplete) && HasPendingWrite();
    if (pending) {
        bool haveBytes = false;
        {
            mMutex.Lock();
            haveBytes = mChunks.GetCount() > 0 && mChunks[0]->GetSize() > 0;
            mMutex.Unlock();
        }
        if (haveBytes) {
            if (HasFlag(kFlagWriteHeader)) {
                if (WriteHeaderFile(today, true)) {
                    mMutex.Lock();
                    // WriteHeaderFile copies the first chunk into its request but leaves the chunk
                    // filled. Without this reset the same bytes would count as pending again and
                    // be queued a second time.
                    mChunks[0]->Reset(false);
                    mMutex.Unlock();
                }
            } else {
                const i32 received = mReceived;
                const u32 waiting = GetChunkBytes();
                // More bytes received than are waiting means that an earlier part has already left
                // memory, so this one is appended. With 1000 received and 400 waiting the value is
                // 1; with 400 received and 400 waiting it is 0 and the file is created.
                QueueFirstChunk(received > 0 && static_cast<u32>(received) > waiting ? 1u : 0u);
            }
        }
        // Asked again because handing over does not finish the write: the bytes have moved from
        // the chunk to the file manager, and the entry stays pending until they are written.
        pending = HasPendingWrite();
    }
    const i32 received = mReceived;
    const i32 total = mTotal;
    // A complete download whose bytes are not yet on disk is reported as still loading, so 1000 of
    // 1000 shows 0.99 here.
    if (!HasFlag(kFlagComplete) || pending) {
        if (received == kReceivedUnknown) {
            return -1.0f;
        }
        return total == 0 ? 0.0f : Ratio(received, total);
    }
    if (received == kReceivedFailed) {
        return -2.0f;
    }
    if (!withPack || HasFlag(kFlagOpened)) {
        return 1.0f;
    }
    // A false result is either "not yet" or a failed pack. In the second case LoadPackFromCache
    // has set the received count to kReceivedFailed, so this call still gives 0.99 and the next
    // one gives -2.0.
    if (LoadPackFromCache()) {
        // LoadPackFromCache sets this flag itself only for packs; setting it here lets plain files
        // and streams skip the check on later calls too.
        SetFlags(kFlagOpened);
        return 1.0f;
    }
    return 0.99f;
}

// [SECTION] Header: VDC2 and SEC2 files

bool CacheEntry::ReadHeaderFile() {
    Log::MessageF(0, "Load cache header from file : %s", mLocalPath.GetText());
    Buffer bytes;
    if (!bytes.LoadFile(mLocalPath.GetText(), 0, kHeaderReadLimit)) {
        return false;
    }
    const u8* data = bytes.GetData();
    const CacheFileHeader::Fields header = CacheFileHeader::Decode(data, bytes.GetSize());
    if (header.kind != CacheFileHeader::Kind::kDownload) {
        return false;
    }
    const u32 headerLength = header.headerLength;
    // Texts lie between the fixed fields and the closing 0x0A.
    const u32 limit = headerLength - 1;
    u32 position = CacheFileHeader::kFixedBytes;
    String name;
    String lastModified;
    String eTag;
    if (!ReadShortText(data, limit, &position, &name) || !ReadShortText(data, limit, &position, &lastModified) ||
        !ReadShortText(data, limit, &position, &eTag)) {
        return false;
    }
    String contentLength;
    // The fourth text is optional: if the first three end exactly at limit, the header has no
    // Content-Length and is still accepted, without the size check below.
    if (position < limit && !ReadShortText(data, limit, &position, &contentLength)) {
        return false;
    }
    mDataOffset = static_cast<u16>(headerLength);
    mLastModified.Set(lastModified);
    mETag.Set(eTag);
    if (!contentLength.IsEmpty()) {
        mContentLength.Set(contentLength);
        u32 expected = 0;
        u32 fileSize = 0;
        // The file must hold exactly the header and the announced content: a header of 58 bytes
        // and a Content-Length of 1000 need a file of 1058. This catches a download that was cut
        // short. The comparison with headerLength comes first so that the unsigned subtraction
        // cannot wrap.
        if (!ParseContentLength(contentLength, &expected) || !FileUtils::GetFileSize(mLocalPath.GetText(), &fileSize) ||
            fileSize < headerLength || fileSize - headerLength != expected) {
            return false;
        }
    }
    mDayStamp = header.day;
    return true;
}

// More than a query: when the file starts with the stored-file magic, the data offset is set to
// just behind it. Local and temporary entries return early and keep the offset they have.
bool CacheEntry::IsStoredFile() {
    if (HasFlag(kFlagLocalFile) || mKind == kKindTemporary) {
        return true;
    }
    Buffer bytes;
    if (!bytes.LoadFile(mLocalPath.GetText(), 0, kHeaderReadLimit) ||
        CacheFileHeader::Decode(bytes.GetData(), bytes.GetSize()).kind != CacheFileHeader::Kind::kStored) {
        return false;
    }
    mDataOffset = kStoredDataOffset;
    return true;
}

// The header never grows past what a reader accepts: the name is cut to
// fit, and a validator that would not fit is stored as absent.
void CacheEntry::BuildHeader(u32 day, Buffer* header) const {
    const String* texts[4] = {&mName, &mLastModified, &mETag, &mContentLength};
    u32 sizes[4] = {0, 0, 0, 0};
    u32 length = kFixedHeaderBytes;
    for (u32 i = 0; i < 4; ++i) {
        const u32 size = texts[i]->GetTextLength();
        // length never passes kMaxLength, since each step adds no more than the room left, so this
        // cannot wrap. A validator that is dropped uses no room, and a shorter one after it can
        // still be stored.
        const u32 room = CacheFileHeader::kMaxLength - length;
        if (i == 0) {
            sizes[i] = size > room ? room : size;
        } else {
            // A shortened validator would never equal the server's value, so it is kept whole or
            // left out; the name can be cut. With a name of 10 bytes, a Last-Modified of 29, no
            // ETag and a Content-Length of 4, the header is 15 + 43 = 58 bytes.
            sizes[i] = size <= room ? size : 0;
        }
        length += sizes[i];
    }
    header->Reset(false);
    header->Reserve(length);
    u8 fixed[CacheFileHeader::kFixedBytes];
    CacheFileHeader::EncodeFixedFields(day, static_cast<u16>(length), fixed);
    header->Append(CacheFileHeader::kFixedBytes, fixed);
    for (u32 i = 0; i < 4; ++i) {
        const u8 prefix = static_cast<u8>(sizes[i]);
        // The length byte is written for an empty text too, because ReadHeaderFile finds the texts
        // by their order alone.
        header->Append(1, &prefix);
        if (sizes[i] > 0) {
            header->Append(sizes[i], texts[i]->GetText());
        }
    }
    const u8 end = 0x0A;
    header->Append(1, &end);
}

bool CacheEntry::WriteHeaderFile(u32 day, bool queue) {
    if (HasFlag(kFlagLocalFile) || mKind == kKindTemporary) {
        return true;
    }
    // Cleared up front and set again below when the request cannot be used, so that a later
    // GetLoadProgress tries again.
    ClearFlags(kFlagWriteHeader);
    Buffer header;
    BuildHeader(day, &header);
    // The content already on disk begins at the old offset, which is needed below after
    // mDataOffset has taken the length of the new header.
    const u16 oldOffset = mDataOffset;
    mDataOffset = static_cast<u16>(header.GetSize());
    mDayStamp = day;
    FileManager* files = Files();
    // With queue false, only the entry's own state changes: data offset, day stamp and flag. The
    // result is false because nothing was handed over.
    if (!queue || files == nullptr) {
        return false;
    }
    FileManager::Request* request = nullptr;
    if (files->QueueWriteRequest(mLocalPath)) {
        request = files->FindWriteRequest(mLocalPath);
    }
    // A request that already carries data belongs to an earlier write.
    if (request == nullptr || (request->flags & FileManager::kRequestHasData) != 0) {
        SetFlags(kFlagWriteHeader);
        return false;
    }
    request->data.Reset(false);
    request->data.Append(header.GetSize(), header.GetData());
    // Held while the first chunk is copied, so that a thread that adds bytes under the same lock
    // cannot change the buffer halfway through.
    mMutex.Lock();
    const Buffer* first = mChunks.GetCount() > 0 ? mChunks[0] : nullptr;
    if (first != nullptr && first->GetSize() > 0) {
        request->data.Append(first->GetSize(), first->GetData());
    } else {
        // Same content behind a fresh header.
        Buffer old;
        u32 fileSize = 0;
        // A file no longer than its old header has no content to carry over; the request then
        // holds the new header alone.
        if (FileUtils::GetFileSize(mLocalPath.GetText(), &fileSize) && fileSize > oldOffset &&
            old.LoadFile(mLocalPath.GetText(), oldOffset, 0)) {
            request->data.Append(old.GetSize(), old.GetData());
        }
    }
    mMutex.Unlock();
    // The request carries header and content together, so the file is created anew and not
    // appended to. The has-data flag follows once the data and this value are in place.
    request->appendOrValue = 0;
    request->flags |= FileManager::kRequestHasData;
    SetFlags(kFlagHandedOver);
    return true;
}

// [SECTION] Validators: response header checks

bool CacheEntry::CheckHeader(const char* responseHeader) {
    if (HasFlag(kFlagLocalFile) || mKind == kKindTemporary) {
        return true;
    }
    mFlags |= kFlagValidatorsSeen;
    const char* header = responseHeader != nullptr ? responseHeader : "";
    String lastModified;
    String eTag;
    String contentLength;
    FindHeaderField(header, "Last-Modified", &lastModified);
    FindHeaderField(header, "ETag", &eTag);
    const bool hasContentLength = FindHeaderField(header, "Content-Length", &contentLength);

    // Must be taken before the fresh values replace the stored ones at the end. An entry without
    // any stored validator is judged by its length alone.
    const bool hadValidators = !mLastModified.IsEmpty() || !mETag.IsEmpty();
    bool validatorsHold = true;
    if (mLastModified.Compare(lastModified, true) != 0) {
        Log::MessageF(0, "CheckCacheHeader failed due to LastModified field : %s - %s", mLastModified.GetText(),
                      lastModified.GetText());
        validatorsHold = false;
    }
    // A missing stored ETag is not held against the response, whereas Last-Modified is compared
    // even when the stored one is empty.
    if (!mETag.IsEmpty() && mETag.Compare(eTag, true) != 0) {
        Log::MessageF(0, "CheckCacheHeader failed due to ETag field : %s - %s", mETag.GetText(), eTag.GetText());
        validatorsHold = false;
    }
    bool lengthHolds = true;
    // A partial response gives the length of the range it sends, not of the whole file, so
    // comparing it with the stored size would reject a good entry.
    if (std::strstr(header, "Partial Content") == nullptr) {
        u32 fresh = 0;
        u32 stored = 0;
        u32 fileSize = 0;
        const bool freshOk = hasContentLength && ParseContentLength(contentLength, &fresh);
        const bool storedOk = ParseContentLength(mContentLength, &stored);
        const bool sizeOk = FileUtils::GetFileSize(mLocalPath.GetText(), &fileSize) && fileSize >= mDataOffset;
        const u32 content = sizeOk ? fileSize - mDataOffset : 0;
        // Three numbers must agree: the response's length, the stored length and the bytes behind
        // the header on disk. A file of 1058 bytes with data offset 58 passes only if both lengths
        // are 1000. A missing or malformed length fails.
        if (!freshOk || !storedOk || fresh != stored || !sizeOk || content != fresh) {
            Log::MessageF(0, "CheckCacheHeader failed due to ContentLength field : %i - %i", ClampToI32(fresh),
                          ClampToI32(content));
            lengthHolds = false;
        }
    }
    mLastModified.Set(lastModified);
    mETag.Set(eTag);
    // A response without Content-Length leaves the stored one in place, while the other two
    // validators are overwritten even with empty values.
    if (hasContentLength) {
        mContentLength.Set(contentLength);
    }
    return lengthHolds && (!hadValidators || validatorsHold);
}

// [SECTION] Packs

bool CacheEntry::LoadPackFromCache() {
    if (!HasFlag(kFlagComplete) || HasPendingWrite()) {
        return false;
    }
    if (mKind == kKindTemporary || mKind == kKindStream) {
        return true;
    }
    FileManager* files = Files();
    if (!IsPack()) {
        if (files == nullptr) {
            return true;
        }
        if (files->IsInWriteQueue(mLocalPath.GetText())) {
            return false;
        }
        // One background preload; the file is ready once it no longer waits.
        if (!HasFlag(kFlagKnownToFiles) && files->AddPreloadRequest(mLocalPath)) {
            SetFlags(kFlagKnownToFiles);
        }
        return !files->IsFileWaitingForPreload(mLocalPath);
    }
    if (files == nullptr) {
        return false;
    }
    // With option 42 the file manager checks a pack before it is opened.
    const Game* game = Kernel::GetInstance()->GetCurrentGame();
    const bool validate = game != nullptr && game->GetOption(Game::kOptionOpenCachedPacks) != 0;
    const bool rejected = validate && files->IsFileRejected(mLocalPath);
    // Validation takes several calls: the first files the request, later ones return false while
    // it waits, and opening goes on once the file is marked validated. The waiting test keeps
    // repeated calls from filing the request again.
    if (validate && !rejected && !files->IsFileValidated(mLocalPath)) {
        if (!files->IsFileWaitingForValidate(mLocalPath)) {
            files->AddValidateRequest(mLocalPath, mDataOffset);
        }
        return false;
    }
    // A rejected file gets no PakFile, so a null pack alone does not mean that memory ran out.
    // Only the allocation failure returns without marking the entry as failed, which leaves it
    // open to another attempt.
    PakFile* pack = rejected ? nullptr : MEM_NEW(kMemoryTagCache, PakFile);
    if (pack == nullptr && !rejected) {
        return false;
    }
    String gameName;
    // rejected is tested first because pack is null in that case and must not be dereferenced.
    if (rejected || !pack->Open(mLocalPath, false, &gameName, String("gam"), mDataOffset, nullptr, false)) {
        Log::MessageF(0, "Packfile : %s failed to load from cache", mName.GetText());
        if (pack != nullptr) {
            MEM_DELETE(pack);
        }
        mReceived = kReceivedFailed;
        return false;
    }
    // Only kKindGamePack may bring a game with it. A kKindPack in which Open finds a game name is
    // refused, although it opened without error.
    if (!gameName.IsEmpty() && mKind == kKindPack) {
        Log::MessageF(0, "Packfile failed : %s contains a Game.", mName.GetText());
        MEM_DELETE(pack);
        mReceived = kReceivedFailed;
        return false;
    }
    Log::MessageF(0, "Packfile : %s loaded from cache", mName.GetText());
    String mountName;
    // Drops the last four characters, as for a dot and a three-letter extension: "data1.abc"
    // mounts as "data1". A name of four characters or fewer leaves the mount name empty.
    if (mName.GetTextLength() > 4) {
        mountName.InitLeft(mName, mName.GetTextLength() - 4);
    }
    pack->SetMountName(mountName);
    pack->SetEnabled(true);
    files->AddPak(pack);
    SetFlags(kFlagOpened);
    return true;
}

// [SECTION] Chunks

Buffer* CacheEntry::AddChunk(u32 capacity) {
    Buffer* chunk = MEM_NEW(kMemoryTagCache, Buffer);
    if (chunk == nullptr) {
        return nullptr;
    }
    // The chunk belongs to the entry only once it is in the list. If reserving or adding fails, it
    // is deleted here, as nothing else points to it. The mutex is not taken inside; see Lock in
    // the header.
    if ((capacity > 0 && !chunk->Reserve(capacity)) || mChunks.Add(chunk) < 0) {
        MEM_DELETE(chunk);
        return nullptr;
    }
    return chunk;
}

void CacheEntry::RemoveChunkAt(u32 index) {
    if (index >= mChunks.GetCount()) {
        return;
    }
    MEM_DELETE(mChunks[index]);
    mChunks.RemoveAt(index);
}

void CacheEntry::FreeChunks() {
    for (u32 i = 0; i < mChunks.GetCount(); ++i) {
        MEM_DELETE(mChunks[i]);
    }
    mChunks.Clear(true);
}

void CacheEntry::ResetChunks() {
    // Removes from the end, so no remaining chunk has to move and index 0 stays the buffer that
    // the write methods take their bytes from.
    while (mChunks.GetCount() > 1) {
        RemoveChunkAt(mChunks.GetCount() - 1);
    }
    if (mChunks.GetCount() == 1) {
        mChunks[0]->Reset(false);
    }
}

u32 CacheEntry::GetChunkBytes() const {
    u32 bytes = 0;
    for (u32 i = 0; i < mChunks.GetCount(); ++i) {
        bytes += mChunks[i]->GetSize();
    }
    return bytes;
}

// Counts reserved memory, not content: two chunks of 4096 bytes holding 100 each give 8192 here
// and 200 from GetChunkBytes.
u32 CacheEntry::GetChunkCapacity() const {
    u32 bytes = 0;
    for (u32 i = 0; i < mChunks.GetCount(); ++i) {
        bytes += mChunks[i]->GetCapacity();
    }
    return bytes;
}

// [SECTION] Writes: the write job

bool CacheEntry::QueueFirstChunk(u32 appendValue) {
    FileManager* files = Files();
    if (files == nullptr) {
        return false;
    }
    if (mWriteJob == nullptr) {
        mWriteJob = MEM_NEW(kMemoryTagCache, FileManager::Request);
        if (mWriteJob == nullptr) {
            return false;
        }
        mWriteJob->path.Set(mLocalPath);
        // Starts out as done so that the check below lets the first write through. The job is
        // marked as not owned because the entry reuses it for each write and deletes it itself in
        // ReleaseWriteJob.
        mWriteJob->flags = FileManager::kRequestNotOwned | FileManager::kRequestDone;
    }
    if ((mWriteJob->flags & FileManager::kRequestDone) == 0) {
        return false;  // still writing: the bytes wait in the chunks
    }
    mMutex.Lock();
    Buffer* first = mChunks.GetCount() > 0 ? mChunks[0] : nullptr;
    if (first == nullptr || first->GetSize() == 0) {
        mMutex.Unlock();
        return false;
    }
    // The job gets its own copy of the bytes, so the chunk can be refilled while the file manager
    // is still writing. This is why the buffer may be touched only after the done flag has been
    // seen.
    mWriteJob->data.Reset(false);
    const bool filled = mWriteJob->data.Append(first->GetSize(), first->GetData());
    mMutex.Unlock();
    if (!filled) {
        return false;
    }
    mWriteJob->appendOrValue = appendValue;
    if (!files->QueueCacheEntry(mWriteJob)) {
        return false;
    }
    mMutex.Lock();
    // Emptied only after the job was queued; when queueing fails, the bytes stay in the chunk and
    // a later call can try again.
    first->Reset(false);
    mMutex.Unlock();
    SetFlags(kFlagHandedOver);
    return true;
}

void CacheEntry::ReleaseWriteJob() {
    if (mWriteJob == nullptr) {
        return;
    }
    FileManager* files = Files();
    if (files != nullptr) {
        // Every queued request of the path, and the current one.
        u32 guard = FileManager::kQueueCapacity + 1;
        // One call may remove just one request, so it repeats until none is left for the path. The
        // guard allows one round per queue place plus one for the current request, and so bounds
        // the loop.
        while (guard-- > 0 && files->RemoveCacheEntry(mWriteJob->path)) {
        }
    }
    MEM_DELETE(mWriteJob);
    mWriteJob = nullptr;
}

bool CacheEntry::HasPendingWrite() {
    if (mKind == kKindTemporary || mKind == kKindStream) {
        return false;
    }
    mMutex.Lock();
    // Looking at the first chunk is enough to know whether a write can be started, as it is the
    // only one that gets handed over.
    const bool waiting = mChunks.GetCount() > 0 && mChunks[0]->GetSize() > 0;
    mMutex.Unlock();
    if (waiting) {
        return true;
    }
    if (mWriteJob != nullptr && (mWriteJob->flags & FileManager::kRequestDone) == 0) {
        return true;
    }
    FileManager* files = Files();
    // Requests made by WriteHeaderFile are separate from mWriteJob, so its done flag says nothing
    // about them; they are found by path.
    return files != nullptr && !mLocalPath.IsEmpty() && files->IsInWriteQueue(mLocalPath.GetText());
}

// [SECTION] Root entry

CacheRootEntry::~CacheRootEntry() {
    // The table holds plain pointers, so its entries have to be deleted one by one before it is
    // cleared. An entry removed with TakeEntry is no longer reached here.
    for (u32 i = 0; i < mEntries.GetCount(); ++i) {
        MEM_DELETE(mEntries.GetValueAt(i));
    }
    mEntries.Clear(true);
}

CacheEntry* CacheRootEntry::FindEntry(const String& name) const {
    u32 index = 0;
    return mEntries.Find(name, &index) ? mEntries.GetValueAt(index) : nullptr;
}

CacheEntry* CacheRootEntry::GetEntryAt(u32 index) const {
    return index < mEntries.GetCount() ? mEntries.GetValueAt(index) : nullptr;
}

bool CacheRootEntry::AddEntry(const String& name, CacheEntry* entry) {
    // On false the table does not hold the pointer, so the entry is still the caller's to delete.
    return mEntries.Add(name, entry);
}

CacheEntry* CacheRootEntry::TakeEntry(const String& name) {
    u32 index = 0;
    if (!mEntries.Find(name, &index)) {
        return nullptr;
    }
    // Read before the removal, since afterwards the index no longer refers to this entry.
    CacheEntry* entry = mEntries.GetValueAt(index);
    mEntries.RemoveAt(index);
    return entry;
}
