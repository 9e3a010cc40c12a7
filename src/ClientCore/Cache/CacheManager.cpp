// CacheManager: the download cache. Entries, pack data as it arrives,
// the file manager's hooks, local copies, removal and expiry.
//
// [SECTION] Helpers
// [SECTION] Life cycle
// [SECTION] Entries
// [SECTION] Pack data
// [SECTION] File hooks
// [SECTION] Local copies
// [SECTION] Removal
// [SECTION] Expiry
// [SECTION] Kernel hooks

#include "ClientCore/Cache/CacheManager.h"

#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

#include "ClientCore/Cache/CacheFileHeader.h"
#include "ClientCore/Network/NetworkManager.h"
#include "ClientCore/Platform/ClientPlatform.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Files/FileManager.h"
#include "EngineCore/LowLevel/Core/Files/FileUtils.h"
#include "EngineCore/LowLevel/Core/Files/PakFile.h"
#include "EngineCore/LowLevel/Core/Threads/LockGuard.h"

// [SECTION] Helpers

namespace {

constexpr i64 kSecondsPerDay = 86400;

// Null means the system clock. The constructor takes mNow and mToday from this clock, so a
// replacement must be set before a manager is built to have an effect on them.
CacheManager::Clock sClock = nullptr;

i64 Now() {
    return sClock != nullptr ? sClock() : static_cast<i64>(time(nullptr));
}

FileManager* Files() {
    return Kernel::GetInstance()->GetFileManager();
}

// Requests carry the entry and the manager as plain integer words. MakeRequest packs them, entry
// first and manager second, and the static callbacks unpack them with these two casts.
CacheEntry* EntryOf(uintptr_t word) {
    return reinterpret_cast<CacheEntry*>(word);
}
CacheManager* ManagerOf(uintptr_t word) {
    return reinterpret_cast<CacheManager*>(word);
}

bool IsFileURL(const String& text) {
    return text.StartsWith(String("file://"));
}

String WithoutFileScheme(const String& text) {
    String rest;
    if (IsFileURL(text)) {
        rest.InitSubstring(text, 7, text.GetTextLength() - 7);
    } else {
        rest.Set(text);
    }
    return rest;
}

bool IsRemoteURL(const String& url) {
    return url.StartsWith(String("http://")) || url.StartsWith(String("https://")) || url.StartsWith(String("ftp://"));
}

// A ".." path component, with "/" or "\" as separators.
bool HasParentComponent(const String& path) {
    const char* text = path.GetText();
    const u32 length = path.GetTextLength();
    u32 start = 0;
    // The loop goes one step past the last character so that the end of the text closes the final
    // component. In "a/.." the test at i = 4 finds start = 2 and a length of 2. A component such
    // as "..a" is three characters long and does not match.
    for (u32 i = 0; i <= length; ++i) {
        if (i == length || text[i] == '/' || text[i] == '\\') {
            if (i - start == 2 && text[start] == '.' && text[start + 1] == '.') {
                return true;
            }
            start = i + 1;
        }
    }
    return false;
}

// OnFileOpen uses this to choose between the full progress call, which can hand over bytes and
// open packs, and the one that only looks.
bool IsMainThread() {
    const Kernel* kernel = Kernel::GetInstance();
    return pthread_equal(pthread_self(), kernel->GetMainThreadId()) != 0;
}

// Holds an entry's lock for a scope.
class EntryLock {
public:
    // The lock is released by the destructor, so early returns inside the scope are covered. The
    // entry must outlive the guard, because the destructor still uses it.
    explicit EntryLock(CacheEntry* entry) : mEntry(entry) { mEntry->Lock(); }
    ~EntryLock() { mEntry->Unlock(); }
    EntryLock(const EntryLock&) = delete;
    EntryLock& operator=(const EntryLock&) = delete;

private:
    CacheEntry* mEntry;
};

}  // namespace

// [SECTION] Life cycle

void CacheManager::SetClock(Clock clock) {
    sClock = clock;
}

CacheManager::CacheManager() {
    mMutex.Init();
    // The time is sampled once. mToday is the local day of the year counted from 0, so 1 February
    // is 31; it is the stamp passed on when headers are written and the day that stamps read from
    // disk are compared with.
    mNow = Now();
    const time_t now = static_cast<time_t>(mNow);
    struct tm local {};
    localtime_r(&now, &local);
    mToday = local.tm_yday;
    String folder = ClientPlatform::GetKernelRootFolder();
    folder.AppendText("Cache");
    SetCacheFolder(folder);
}

CacheManager::~CacheManager() {
    // The hooks hold this object as their user pointer, so they are cleared before anything is
    // torn down; a later call would reach a dead manager. The list has to mirror the one in Init,
    // which installs hooks only when it is given a kernel.
    if (mKernel != nullptr) {
        mKernel->SetCacheAddFileCallback(nullptr, nullptr);
        mKernel->SetCacheFileStatusCallback(nullptr, nullptr);
        mKernel->SetCachePauseCallback(nullptr, nullptr);
        mKernel->SetCacheResumeCallback(nullptr, nullptr);
        mKernel->SetCacheCopyStatusCallback(nullptr, nullptr);
        mKernel->SetCacheCreateFromBufferCallback(nullptr, nullptr);
        mKernel->SetCacheRemoveCallback(nullptr, nullptr);
        mKernel->SetCacheCopyCallback(nullptr, nullptr);
        mKernel->SetCacheEmptyCallback(nullptr, nullptr);
        File::SetOpenHook(nullptr, nullptr);
        File::SetCloseHook(nullptr, nullptr);
    }
    CacheRootEntry* old = nullptr;
    {
        // The root is detached under the lock, so a file hook on another thread sees either the
        // whole root or null. Deleting it waits until the lock is free, as in SetApplicationURL.
        LockGuard guard(mMutex);
        old = mRoot;
        mRoot = nullptr;
    }
    MEM_DELETE(old);
    mMutex.Destroy();
}

void CacheManager::Init(NetworkManager* network, Kernel* kernel) {
    mNetwork = network;
    mKernel = kernel;
    // Without a kernel no hook is installed and the manager is reached by direct calls only.
    if (kernel == nullptr) {
        return;
    }
    kernel->SetCacheAddFileCallback(KernelAddFile, this);
    kernel->SetCacheFileStatusCallback(KernelFileStatus, this);
    kernel->SetCachePauseCallback(KernelPause, this);
    kernel->SetCacheResumeCallback(KernelResume, this);
    kernel->SetCacheCopyStatusCallback(KernelCopyStatus, this);
    kernel->SetCacheCreateFromBufferCallback(KernelCreateFromBuffer, this);
    kernel->SetCacheRemoveCallback(KernelRemove, this);
    kernel->SetCacheCopyCallback(KernelCopy, this);
    kernel->SetCacheEmptyCallback(KernelEmpty, this);
    File::SetOpenHook(OnFileOpen, this);
    File::SetCloseHook(OnFileClosedHook, this);
}

void CacheManager::SetCacheFolder(const String& path) {
    // An override replaces whatever folder the caller asks for. The slash added at the end is a
    // rule other methods depend on: GetLocalPath and the folder scans append names directly, and
    // CreateEntry uses the folder as a prefix, where "/x/Cache/" must not match "/x/Cache2/a".
    mCacheFolder.Set(mFolderOverride.IsEmpty() ? path : mFolderOverride);
    FileUtils::NormalizeURLPath(mCacheFolder);
    if (!mCacheFolder.EndsWith(String("/"))) {
        mCacheFolder.AppendChar('/');
    }
}

void CacheManager::SetApplicationURL(const String& url) {
    HTTPConnectionManager* http = GetHTTP();
    // Running requests hold raw pointers to entries of the current root, so the connections are
    // stopped before that root is deleted below.
    if (http != nullptr) {
        http->Stop();
    }
    // The purge needs a previous application: the first call finds an empty mApplicationURL and
    // keeps what is on disk.
    if (mEmptyOnQuit != 0 && !mApplicationURL.IsEmpty()) {
        PurgeFolder(true);
    }
    // If this allocation fails, mRoot becomes null. Methods that use the root test for that and
    // report failure or do nothing.
    CacheRootEntry* root = MEM_NEW(kMemoryTagCache, CacheRootEntry);
    if (root != nullptr) {
        root->SetName(url);
    }
    CacheRootEntry* old = nullptr;
    {
        LockGuard guard(mMutex);
        mApplicationURL.Set(url);
        old = mRoot;
        mRoot = root;
    }
    // Destroyed outside the lock: releasing write jobs waits for the file
    // manager's worker, which may be waiting for the lock in the open hook.
    MEM_DELETE(old);
}

void CacheManager::SetApplication(const String& url) {
    // This purge has to come before SetCacheFolder, since PurgeFolder scans mCacheFolder and the
    // files to drop belong to the folder in use until now.
    if (mEmptyOnQuit != 0 && !mApplicationURL.IsEmpty()) {
        PurgeFolder(true);
    }
    String folder = ClientPlatform::GetKernelRootFolder();
    folder.AppendText("Cache");
    SetCacheFolder(folder);
    SetApplicationURL(url.IsEmpty() ? String() : url);
    // The folder may have changed, so the next EnsureFolder call must try to create it again.
    mFolderCreated = 0;
}

void CacheManager::Lock(bool lock) {
    if (lock) {
        mMutex.Lock();
    } else {
        mMutex.Unlock();
    }
}

HTTPConnectionManager* CacheManager::GetHTTP() const {
    return mNetwork != nullptr ? mNetwork->GetHTTPConnectionManager() : nullptr;
}

// Turns a path under the root folder into the form used for entry names: with the root "data/",
// "data/a.vdk" gives "a.vdk". Other names, and all names when the root is empty, come back
// unchanged.
String CacheManager::WithoutRootPrefix(const String& name) const {
    const String& root = Kernel::GetInstance()->GetRootFolder();
    if (!root.IsEmpty() && name.StartsWith(root)) {
        String rest;
        rest.InitSubstring(name, root.GetTextLength(), name.GetTextLength() - root.GetTextLength());
        return rest;
    }
    return String(name);
}

// [SECTION] Entries

String CacheManager::GetLocalPath(const String& name) const {
    // A file URL is used where it lies, so its entry can point outside the cache folder. Other
    // names are mapped into the folder through an identifier; a cached file is found again only if
    // the same name gives the same identifier.
    if (IsFileURL(name)) {
        return WithoutFileScheme(name);
    }
    String path(mCacheFolder);
    path.Append(ClientPlatform::MakeFileIdentifier(name));
    return path;
}

// The tests run in order of priority: a name that has the temporary prefix but ends in ".vdk" is
// still a pack. The fallback is returned when no rule matches.
i16 CacheManager::KindFromName(const String& name, i16 fallback) {
    if (name.EndsWith(String(".vdk"))) {
        return CacheEntry::kKindPack;
    }
    // A part file of a pack: ".s" and two digits at the end.
    const char* text = name.GetText();
    const u32 length = name.GetTextLength();
    // The length test comes first because four characters from the end are read. "world.s07"
    // matches, while "world.s7" does not.
    if (length >= 4 && text[length - 4] == '.' && text[length - 3] == 's' && text[length - 2] >= '0' &&
        text[length - 2] <= '9' && text[length - 1] >= '0' && text[length - 1] <= '9') {
        return CacheEntry::kKindGamePack;
    }
    if (name.StartsWith(String(kTemporaryPrefix))) {
        return CacheEntry::kKindTemporary;
    }
    return fallback;
}

CacheEntry* CacheManager::FindEntry(const String& name) const {
    return mRoot != nullptr ? mRoot->FindEntry(name) : nullptr;
}

void CacheManager::EnsureFolder() {
    // Only success is remembered, so a failed creation is tried again on the next call. The folder
    // name is passed without its final slash, except when it is "/" alone.
    if (mFolderCreated != 0) {
        return;
    }
    String folder(mCacheFolder);
    if (folder.GetTextLength() > 1 && folder.EndsWith(String("/"))) {
        folder.Remove(folder.GetTextLength() - 1, 1);
    }
    mFolderCreated = FileUtils::CreateDirectory(0, folder.GetText()) ? 1 : 0;
}

// Builds an entry and decides from the file on disk whether its content is already complete. The
// entry joins the root as the last step, which then owns it; if that fails, it is deleted here.
// Null means no root, no memory or a refused insertion.
CacheEntry* CacheManager::CreateEntry(const String& name) {
    if (mRoot == nullptr) {
        return nullptr;
    }
    CacheEntry* entry = MEM_NEW(kMemoryTagCache, CacheEntry);
    if (entry == nullptr) {
        return nullptr;
    }
    entry->SetName(name);
    entry->SetKind(KindFromName(name, CacheEntry::kKindPlain));
    String localPath = GetLocalPath(name);
    FileUtils::NormalizeURLPath(localPath);
    entry->SetLocalPath(localPath);

    const i16 kind = entry->GetKind();
    bool complete = false;
    // A file left on disk is ignored for temporary and stream entries, which are served from
    // chunks in memory.
    if (kind != CacheEntry::kKindTemporary && kind != CacheEntry::kKindStream &&
        FileUtils::FileExists(localPath.GetText())) {
        if (localPath.StartsWith(mCacheFolder)) {
            if (entry->ReadHeaderFile()) {
                // A header stamped today can stay. With any other stamp the write flag is set, so
                // that a later header write can bring in the current day.
                if (static_cast<i32>(entry->GetDayStamp()) == mToday) {
                    entry->ClearFlags(CacheEntry::kFlagWriteHeader);
                } else {
                    entry->SetFlags(CacheEntry::kFlagWriteHeader);
                }
                // With server checks on, a readable header is not enough: the entry stays
                // incomplete, and ReceiveData decides once the response header can be compared
                // with the file.
                complete = mCheckServer == 0;
            } else if (entry->IsStoredFile()) {
                // A stored file comes from CreateFileFromBuffer, not from a server, so it counts
                // as complete even when server checks are on.
                entry->ClearFlags(CacheEntry::kFlagWriteHeader);
                complete = true;
            }
        } else {
            entry->SetDataOffset(0);
            if (!entry->ReadHeaderFile()) {
                // The offset is set to 0 again after the failed header read, so that a plain local
                // file is served from its first byte whatever the read left behind.
                entry->SetDataOffset(0);
                entry->ClearFlags(CacheEntry::kFlagWriteHeader);
                entry->SetFlags(CacheEntry::kFlagLocalFile);
                complete = true;
            }
        }
    }
    if (complete) {
        entry->SetFlags(CacheEntry::kFlagTotalKnown | CacheEntry::kFlagComplete);
        // The real size is not known here. Received and total are both set to 1 so that comparing
        // them describes a finished file.
        entry->SetReceived(1);
        entry->SetTotal(1);
        // Once an application is set, a file that is present must also be usable: it has to be
        // open already, load as a pack, or be known to the file manager. The last flag is tested
        // after the load attempt, so a change made by that call is seen.
        if (!mApplicationURL.IsEmpty() && !entry->HasFlag(CacheEntry::kFlagOpened) && !entry->LoadPackFromCache() &&
            !entry->HasFlag(CacheEntry::kFlagKnownToFiles)) {
            complete = false;
        }
    }
    if (!complete) {
        // The received count becomes kReceivedUnknown and not 0, because 0 is what AddFile sets
        // when a download begins. The folder is prepared here since a download is the likely next
        // step.
        entry->ClearFlags(CacheEntry::kFlagTotalKnown | CacheEntry::kFlagComplete);
        entry->SetReceived(CacheEntry::kReceivedUnknown);
        entry->SetTotal(0);
        EnsureFolder();
    }
    if (entry->IsPack()) {
        // While no application is set, a pack is marked as opened without having been loaded.
        if (entry->HasFlag(CacheEntry::kFlagOpened) || mApplicationURL.IsEmpty()) {
            entry->SetFlags(CacheEntry::kFlagOpened);
        } else {
            entry->ClearFlags(CacheEntry::kFlagOpened);
        }
    }
    if (!mRoot->AddEntry(name, entry)) {
        MEM_DELETE(entry);
        return nullptr;
    }
    return entry;
}

// Data, pause and cancel callbacks get the same two words. The request keeps a raw entry pointer,
// so an entry with running requests must not be deleted before they are cancelled; RemoveEntry
// shows the order.
void CacheManager::MakeRequest(HTTPConnectionManager::Request* request, const String& url, const String& extra,
                               HTTPDataCallback callback, CacheEntry* entry) const {
    request->url.Set(url);
    request->extra.Set(extra);
    request->data = callback;
    request->dataUser1 = reinterpret_cast<uintptr_t>(entry);
    request->dataUser2 = reinterpret_cast<uintptr_t>(this);
    request->pause = IsPaused;
    request->pauseUser1 = request->dataUser1;
    request->pauseUser2 = request->dataUser2;
    request->cancel = IsCancelled;
    request->cancelUser1 = request->dataUser1;
    request->cancelUser2 = request->dataUser2;
}

// Either passes the response to the caller's callback, uses a local file, or starts a download
// into an entry. An empty name makes the URL the key. True means that the entry was dealt with or
// the request accepted, not that data is there: a missing local file also returns true and leaves
// its received count unknown.
bool CacheManager::AddFile(const String& name, const String& url, const String& extra, const String& postData,
                           HTTPDataCallback callback, void* user, bool streaming, bool noName) {
    if (url.IsEmpty() || mRoot == nullptr) {
        return false;
    }
    HTTPConnectionManager* http = GetHTTP();
    if (callback != nullptr || user != nullptr) {
        // The caller takes the response; the cache keeps nothing.
        if (http == nullptr) {
            return false;
        }
        HTTPConnectionManager::Request request;
        request.url.Set(url);
        request.extra.Set(extra);
        request.data = callback;
        request.dataUser1 = reinterpret_cast<uintptr_t>(user);
        if (postData.IsEmpty()) {
            return http->CreateGet(request);
        }
        // Post data is gathered in the connection manager and not in the request, so it is cleared
        // first; otherwise fields of an earlier post would be sent along.
        http->ClearPostData();
        http->AppendPostData(postData);
        return http->CreatePost(request);
    }

    const String& key = name.IsEmpty() ? url : name;
    CacheEntry* entry = mRoot->FindEntry(key);
    if (entry != nullptr) {
        // Adding a known name again starts it afresh. The closed and cancelled marks must go,
        // since IsCancelled would otherwise stop the new request.
        entry->ClearFlags(CacheEntry::kFlagClosed | CacheEntry::kFlagCancelled);
        {
            EntryLock lock(entry);
            entry->ResetChunks();
        }
        if (http != nullptr) {
            // An earlier request for this entry would keep feeding the same chunks and counters as
            // the new one, so it is cancelled first.
            http->CancelRequestsOf(reinterpret_cast<uintptr_t>(entry));
        }
    } else {
        entry = CreateEntry(key);
        if (entry == nullptr) {
            return false;
        }
    }
    if (noName) {
        entry->SetKind(CacheEntry::kKindGamePack);
    }
    // A complete pack is used as it stands and nothing is requested. Other entries, complete or
    // not, go on to be loaded again.
    if (entry->GetKind() != CacheEntry::kKindTemporary && entry->HasFlag(CacheEntry::kFlagComplete) &&
        (entry->IsPack() || noName)) {
        return true;
    }

    if (!IsRemoteURL(url)) {
        // A local file, as given or under the root folder.
        String path = WithoutFileScheme(url);
        if (!FileUtils::FileExists(path.GetText())) {
            String rooted(Kernel::GetInstance()->GetRootFolder());
            rooted.AppendChar('/');
            rooted.Append(path);
            path.Set(rooted);
        }
        if (FileUtils::FileExists(path.GetText())) {
            entry->SetFlags(CacheEntry::kFlagLocalFile | CacheEntry::kFlagComplete | CacheEntry::kFlagTotalKnown);
            entry->ClearFlags(CacheEntry::kFlagWriteHeader);
            entry->SetLocalPath(path);
            entry->SetDataOffset(0);
            entry->SetReceived(1);
            entry->SetTotal(1);
            // Temporary entries are served from chunks, so the file is read into memory now. The
            // last chunk is emptied before the append, which makes this a replacement, and the
            // counts of 1 set above give way to the real size.
            if (entry->GetKind() == CacheEntry::kKindTemporary) {
                Buffer bytes;
                if (FileUtils::LoadFile(0, path.GetText(), &bytes)) {
                    EntryLock lock(entry);
                    Buffer* last =
                        entry->GetChunkCount() > 0 ? entry->GetChunk(entry->GetChunkCount() - 1) : entry->AddChunk(0);
                    if (last != nullptr) {
                        last->Reset(false);
                        last->Append(bytes.GetSize(), bytes.GetData());
                    }
                    entry->SetReceived(static_cast<i32>(bytes.GetSize()));
                    entry->SetTotal(static_cast<i32>(bytes.GetSize()));
                }
            }
            if (!entry->HasFlag(CacheEntry::kFlagOpened)) {
                entry->LoadPackFromCache();
            }
        } else {
            // The file was found neither as given nor under the root. The entry is kept, marked
            // local and incomplete, so later status queries have something to look at.
            entry->SetReceived(CacheEntry::kReceivedUnknown);
            entry->SetTotal(0);
            entry->SetDataOffset(0);
            entry->ClearFlags(CacheEntry::kFlagTotalKnown | CacheEntry::kFlagComplete | CacheEntry::kFlagWriteHeader);
            entry->SetFlags(CacheEntry::kFlagLocalFile);
        }
        return true;
    }

    // Download: the file is written again from scratch, header first.
    FileManager* files = Files();
    // Bytes the file manager has preloaded for this path would be out of date once the download
    // rewrites the file.
    if (files != nullptr) {
        files->ReleasePreloadedFile(entry->GetLocalPath());
    }
    // Zero marks a download that has started. Clearing kFlagValidatorsSeen lets ReceiveData
    // examine the new response header, and kFlagWriteHeader makes WriteReceived put the header out
    // before any queued data.
    entry->SetReceived(0);
    entry->SetTotal(0);
    entry->ClearFlags(CacheEntry::kFlagOpened | CacheEntry::kFlagKnownToFiles | CacheEntry::kFlagTotalKnown |
                      CacheEntry::kFlagComplete | CacheEntry::kFlagValidatorsSeen | CacheEntry::kFlagLocalFile);
    entry->SetFlags(CacheEntry::kFlagWriteHeader);
    // A stream is read through FeedStream as its bytes arrive. When its data comes through
    // OnFileData, WriteReceived puts nothing on disk for it.
    if (streaming) {
        entry->SetKind(CacheEntry::kKindStream);
    }
    if (http == nullptr) {
        return false;
    }
    // The two callbacks differ in one argument to ReceiveData. It decides whether a file that
    // matches the server must also pass the pack check, and whether a stream is written to disk.
    const HTTPDataCallback onData = (noName || entry->IsPack()) ? OnPackData : OnFileData;
    HTTPConnectionManager::Request request;
    MakeRequest(&request, url, extra, onData, entry);
    if (postData.IsEmpty()) {
        return http->CreateGet(request);
    }
    http->ClearPostData();
    http->AppendPostData(postData);
    return http->CreatePost(request);
}

float CacheManager::GetFileStatus(const String& name, bool withPack) {
    if (mRoot == nullptr) {
        return -1.0f;
    }
    CacheEntry* entry = mRoot->FindEntry(name);
    if (entry == nullptr) {
        // A query for an unknown name creates its entry, so a file already in the cache is found
        // without AddFile. No download is started here. The result is -1 if there is no root or
        // the entry can't be made.
        entry = CreateEntry(name);
        if (entry == nullptr) {
            return -1.0f;
        }
    }
    return entry->GetLoadProgress(withPack && mOpenPacks != 0, static_cast<u32>(mToday));
}

u32 CacheManager::GetDataOffset(const String& name) const {
    const CacheEntry* entry = FindEntry(name);
    return entry != nullptr ? entry->GetDataOffset() : 0;
}

float CacheManager::GetFileCopyStatus(const String& name) const {
    const CacheEntry* entry = FindEntry(name);
    return entry != nullptr ? entry->GetCopyProgress() : -1.0f;
}

// Only a flag changes here. The transfer notices it through the IsPaused callback, or through the
// result ReceiveData returns for the next piece.
void CacheManager::PauseFile(const String& name) {
    CacheEntry* entry = FindEntry(name);
    if (entry != nullptr) {
        entry->SetFlags(CacheEntry::kFlagPaused);
    }
}

void CacheManager::ResumeFile(const String& name) {
    CacheEntry* entry = FindEntry(name);
    if (entry != nullptr) {
        entry->ClearFlags(CacheEntry::kFlagPaused);
    }
}

// [SECTION] Pack data

i32 CacheManager::OnPackData(const u8* data, i32 size, i32 total, bool finished, const char* header, uintptr_t entry,
                             uintptr_t manager) {
    return ManagerOf(manager)->ReceiveData(EntryOf(entry), data, size, total, finished, header, true);
}

i32 CacheManager::OnFileData(const u8* data, i32 size, i32 total, bool finished, const char* header, uintptr_t entry,
                             uintptr_t manager) {
    return ManagerOf(manager)->ReceiveData(EntryOf(entry), data, size, total, finished, header, false);
}

i32 CacheManager::IsPaused(uintptr_t entry, uintptr_t manager) {
    (void)manager;
    const CacheEntry* e = EntryOf(entry);
    return (e != nullptr && e->HasFlag(CacheEntry::kFlagPaused)) ? 1 : 0;
}

// A null entry counts as cancelled, which ends a request that has nowhere to put its data;
// IsPaused treats the same case as not paused.
i32 CacheManager::IsCancelled(uintptr_t entry, uintptr_t manager) {
    (void)manager;
    const CacheEntry* e = EntryOf(entry);
    return (e == nullptr || e->HasFlag(CacheEntry::kFlagCancelled)) ? 1 : 0;
}

// Adds bytes to the last chunk if they fit into its piece, otherwise to a new chunk. With a piece
// size of 100, a last chunk holding 70 takes 30 more bytes but not 40. A block larger than a piece
// gets a chunk of its own size. Returns false if no chunk could be added.
bool CacheManager::StoreChunk(CacheEntry* entry, const u8* data, u32 size) {
    const u32 pieceSize = FileManager::kPartialPieceSize;
    EntryLock lock(entry);
    const u32 count = entry->GetChunkCount();
    Buffer* last = count > 0 ? entry->GetChunk(count - 1) : nullptr;
    Buffer* filled = nullptr;
    // The first comparison keeps the subtraction from wrapping below zero when the last chunk is
    // already larger than a piece. Comparing size with the remaining space also avoids a sum that
    // could overflow.
    if (last != nullptr && last->GetSize() <= pieceSize && size <= pieceSize - last->GetSize() &&
        last->Append(size, data)) {
        filled = last;
    } else {
        filled = entry->AddChunk(size > pieceSize ? size : pieceSize);
        if (filled == nullptr) {
            return false;
        }
        filled->Append(size, data);
    }
    // Writers and readers take their next bytes from chunk 0, so an emptied one is dropped once
    // data sits behind it. The chunk just used is kept even if it is empty.
    if (entry->GetChunkCount() > 1 && entry->GetChunk(0)->GetSize() == 0 && entry->GetChunk(0) != filled) {
        entry->RemoveChunkAt(0);
    }
    return true;
}

// Sends received bytes to disk in two stages: the first write puts out the header together with
// chunk 0, and later calls queue chunk 0 for writing. It runs before the counts are updated, so
// receivedBefore is the amount that had arrived before the current piece.
void CacheManager::WriteReceived(CacheEntry* entry, bool finished, i32 receivedBefore, bool fileData) {
    const i16 kind = entry->GetKind();
    if (kind == CacheEntry::kKindTemporary || (fileData && kind == CacheEntry::kKindStream)) {
        return;
    }
    u32 firstBytes = 0;
    {
        // The size is sampled in a short scope, so the entry lock is not held during the file
        // calls below.
        EntryLock lock(entry);
        firstBytes = entry->GetChunkCount() > 0 ? entry->GetChunk(0)->GetSize() : 0;
    }
    if (entry->HasFlag(CacheEntry::kFlagWriteHeader)) {
        if (firstBytes == 0 && !finished) {
            return;  // the header goes out with the first bytes
        }
        if (firstBytes == 0 && receivedBefore == 0) {
            // An empty download: no old content behind the new header.
            FileUtils::RemoveFile(entry->GetLocalPath().GetText());
        }
        // On success chunk 0 has gone out with the header and is emptied, or it would be written
        // twice. On failure both the flag and the bytes stay, and the next call tries again.
        if (entry->WriteHeaderFile(static_cast<u32>(mToday), true)) {
            entry->ClearFlags(CacheEntry::kFlagWriteHeader);
            EntryLock lock(entry);
            if (entry->GetChunkCount() > 0) {
                entry->GetChunk(0)->Reset(false);
            }
        }
        return;
    }
    // Small pieces are collected until chunk 0 exceeds the threshold, which keeps the number of
    // writes down. The end of the download flushes whatever is left.
    if (finished || firstBytes > kFirstWriteThreshold) {
        entry->QueueFirstChunk(static_cast<u32>(receivedBefore));
    }
}

// Handles one piece of a response in a fixed order: failure, cancellation, comparison with the
// server's header, storing, writing, counting. The result steers the transfer: finished, failed,
// paused, keep, or the running count plus 3 to go on.
i32 CacheManager::ReceiveData(CacheEntry* entry, const u8* data, i32 size, i32 total, bool finished, const char* header,
                              bool pack) {
    if (entry == nullptr) {
        return HTTPConnectionManager::kResultFailed;
    }
    // A negative size reports a failed transfer. The entry is marked complete as well, so the
    // failed count is what tells the two apart; ServeFile and CopyFile test for it and refuse the
    // entry.
    if (size < 0) {
        entry->SetFlags(CacheEntry::kFlagComplete);
        entry->SetDownloadCounts(CacheEntry::kReceivedFailed, CacheEntry::kReceivedFailed, true);
        return HTTPConnectionManager::kResultFailed;
    }
    // The transfer ends with kResultFinished and not with a failure, so a cancelled entry keeps
    // ordinary zero counts and can be added again.
    if (entry->HasFlag(CacheEntry::kFlagCancelled)) {
        {
            EntryLock lock(entry);
            if (entry->GetChunkCount() > 0) {
                entry->GetChunk(0)->Reset(true);
            }
        }
        entry->SetReceived(0);
        entry->SetTotal(0);
        entry->ClearFlags(CacheEntry::kFlagTotalKnown | CacheEntry::kFlagComplete);
        return HTTPConnectionManager::kResultFinished;
    }

    const i16 kind = entry->GetKind();
    if (!entry->HasFlag(CacheEntry::kFlagValidatorsSeen) && header != nullptr && header[0] != '\0') {
        if (pack) {
            if (mCheckServer != 0) {
                // A matching header only shows that the server has nothing newer. The local pack
                // must also pass its own check before the download is cut short; if it does not,
                // the file is removed and the whole body is fetched.
                if (entry->CheckHeader(header)) {
                    if (PakFile::CheckPackFile(entry->GetLocalPath(), false, entry->GetDataOffset(), false)) {
                        entry->ClearFlags(CacheEntry::kFlagWriteHeader);
                        entry->SetFlags(CacheEntry::kFlagComplete);
                        return HTTPConnectionManager::kResultFinished;
                    }
                    FileUtils::RemoveFile(entry->GetLocalPath().GetText());
                    entry->ClearFlags(CacheEntry::kFlagComplete);
                }
                entry->SetFlags(CacheEntry::kFlagWriteHeader);
            }
        } else if (kind != CacheEntry::kKindTemporary && kind != CacheEntry::kKindStream) {
            const bool current = entry->CheckHeader(header);
            if (mCheckServer != 0) {
                // The cached file is still current, so the body is not needed. Finishing here
                // leaves the file as it is, and clearing the write flag keeps its header from
                // being replaced.
                if (current) {
                    entry->ClearFlags(CacheEntry::kFlagWriteHeader);
                    entry->SetFlags(CacheEntry::kFlagComplete);
                    return HTTPConnectionManager::kResultFinished;
                }
                entry->SetFlags(CacheEntry::kFlagWriteHeader);
            }
        }
    }

    // Special values that are not positive count as nothing received, so they do not distort the
    // sum below.
    const i32 receivedBefore = entry->GetReceived() > 0 ? entry->GetReceived() : 0;
    if (size > 0) {
        bool keep = true;
        {
            EntryLock lock(entry);
            keep = !(entry->GetChunkCount() > 0 && entry->HasFlag(CacheEntry::kFlagClosed));
        }
        // Nothing has been counted yet when storing fails, so the counts still describe only the
        // bytes that were kept before this piece.
        if (keep && !StoreChunk(entry, data, static_cast<u32>(size))) {
            return HTTPConnectionManager::kResultKeep;
        }
    }
    WriteReceived(entry, finished, receivedBefore, !pack);

    // The sum is made in 64 bits and then capped. 2147483000 received plus 1000 new bytes would
    // overflow an i32; it is stored as 2147483647.
    i64 received = receivedBefore;
    if (size > 0) {
        received += size;
    }
    entry->SetDownloadCounts(received > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<i32>(received), total, finished);
    // Completeness is worked out afresh from the counts: the total has to be known and reached. An
    // unknown total therefore leaves the entry incomplete.
    entry->ClearFlags(CacheEntry::kFlagComplete);
    if (entry->HasFlag(CacheEntry::kFlagTotalKnown) && entry->GetReceived() >= entry->GetTotal()) {
        entry->SetFlags(CacheEntry::kFlagComplete);
    }
    if (entry->HasFlag(CacheEntry::kFlagComplete)) {
        return HTTPConnectionManager::kResultFinished;
    }
    if (entry->HasFlag(CacheEntry::kFlagPaused)) {
        return HTTPConnectionManager::kResultPause;
    }
    return entry->GetReceived() + 3;
}

// [SECTION] File hooks

CacheEntry* CacheManager::FindForOpen(const String& path) const {
    // Tries the path without the root prefix, then the whole path, then what follows each slash
    // from left to right. For "/app/x/a.vdk" the last step tries "app/x/a.vdk", "x/a.vdk" and
    // "a.vdk", so the longest matching name wins. The caller must make sure mRoot is not null.
    CacheEntry* entry = mRoot->FindEntry(WithoutRootPrefix(path));
    if (entry != nullptr) {
        return entry;
    }
    entry = mRoot->FindEntry(path);
    i32 slash = path.Find("/", 0, -1, true, false);
    while (entry == nullptr && slash >= 0) {
        String rest;
        rest.InitSubstring(path, static_cast<u32>(slash + 1), path.GetTextLength() - static_cast<u32>(slash + 1));
        entry = mRoot->FindEntry(rest);
        slash = path.Find("/", static_cast<u32>(slash + 1), -1, true, false);
    }
    return entry;
}

// Moves bytes from the first two chunks to the end of the reader's buffer. They leave the chunks
// as they are copied, so a later call continues where this one stopped. Without enough room or
// data the buffer keeps its contents.
void CacheManager::FeedStream(CacheEntry* entry, Buffer* contents) {
    const u32 pieceSize = FileManager::kPartialPieceSize;
    if (contents->GetCapacity() < pieceSize && !contents->Reserve(pieceSize)) {
        return;
    }
    EntryLock lock(entry);
    u32 room = contents->GetCapacity() - contents->GetSize();
    if (room <= kStreamFeedMinimum || entry->GetChunkCount() == 0) {
        return;
    }
    Buffer* first = entry->GetChunk(0);
    if (first->GetSize() == 0) {
        return;
    }
    // With 100 bytes of room and 250 in the chunk, 100 are moved and the remaining 150 stay at its
    // front for the next call.
    if (first->GetSize() > room) {
        contents->Append(room, first->GetData());
        first->RemoveFront(room);
        return;
    }
    contents->Append(first->GetSize(), first->GetData());
    room -= first->GetSize();
    if (entry->GetChunkCount() > 1 && room > 0) {
        Buffer* second = entry->GetChunk(1);
        const u32 take = second->GetSize() < room ? second->GetSize() : room;
        contents->Append(take, second->GetData());
        second->RemoveFront(take);
    }
    // After the download has ended, the used chunk is removed so that the next one moves to the
    // front. While data still arrives it is only emptied, and StoreChunk drops it when bytes
    // follow behind it.
    if (entry->HasFlag(CacheEntry::kFlagComplete) && entry->GetChunkCount() > 1) {
        entry->RemoveChunkAt(0);
    } else {
        first->Reset(false);
    }
}

// Fills in what the file manager needs to read an entry: bytes for streams and temporary files, a
// path and data offset for files on disk. False means that the entry is cancelled, failed or not
// far enough along. The output pointers may be null.
bool CacheManager::ServeFile(CacheEntry* entry, float status, String* path, Buffer* contents, float* progress,
                             u32* dataOffset, u32* totalSize) {
    if (entry->HasFlag(CacheEntry::kFlagCancelled) || entry->GetReceived() == CacheEntry::kReceivedFailed) {
        return false;
    }
    // OnFileClosed sets this flag; opening the entry again takes it back.
    entry->ClearFlags(CacheEntry::kFlagClosed);
    // On input, progress holds the smallest share the caller accepts; on success it receives the
    // actual one. With 0.25 asked for, a file at 0.5 is served and 0.5 is returned. A null pointer
    // asks for the full 1.0, and a complete entry passes in any case.
    const float minimum = progress != nullptr ? *progress : 1.0f;
    if (!entry->HasFlag(CacheEntry::kFlagComplete) && status < minimum) {
        return false;
    }
    if (progress != nullptr) {
        *progress = status;
    }
    const u32 total = entry->GetTotal() > 0 ? static_cast<u32>(entry->GetTotal()) : 0;
    const i16 kind = entry->GetKind();
    if (kind == CacheEntry::kKindStream) {
        if (entry->GetChunkCount() > 0 && contents != nullptr) {
            FeedStream(entry, contents);
        }
        if (totalSize != nullptr) {
            *totalSize = total;
        }
    } else if (kind == CacheEntry::kKindTemporary) {
        // The buffer is rebuilt from all chunks on each open, unlike a stream, whose bytes are
        // used up by reading.
        if (contents != nullptr) {
            contents->Reset(false);
            EntryLock lock(entry);
            for (u32 i = 0; i < entry->GetChunkCount(); ++i) {
                const Buffer* chunk = entry->GetChunk(i);
                contents->Append(chunk->GetSize(), chunk->GetData());
            }
        }
        if (dataOffset != nullptr) {
            *dataOffset = entry->GetDataOffset();
        }
        if (totalSize != nullptr) {
            *totalSize = total;
        }
    } else {
        if (totalSize != nullptr) {
            *totalSize = total;
        }
        // Path and offset are filled in together, and only while the offset is still 0. A caller
        // that brings its own offset keeps its own path too.
        if (dataOffset != nullptr && *dataOffset == 0) {
            *dataOffset = entry->GetDataOffset();
            if (path != nullptr) {
                path->Set(entry->GetLocalPath());
            }
        }
    }
    return true;
}

bool CacheManager::OnFileOpen(String* path, Buffer* contents, float* progress, u32* dataOffset, u32* totalSize,
                              void* user) {
    CacheManager* manager = static_cast<CacheManager*>(user);
    if (manager == nullptr || path == nullptr) {
        return false;
    }
    // On the main thread, which alone changes the entries, the status is
    // taken (handing bytes to the file manager, opening packs) before the
    // manager lock: the file manager's worker calls this hook while it
    // holds its own locks.
    const bool mainThread = IsMainThread();
    float status = 0.0f;
    if (mainThread) {
        // With no entries there is nothing to serve, so the path searches are skipped.
        if (manager->mRoot == nullptr || manager->mRoot->GetEntryCount() == 0) {
            return false;
        }
        CacheEntry* entry = manager->FindForOpen(*path);
        if (entry == nullptr || entry->HasFlag(CacheEntry::kFlagCancelled)) {
            return false;
        }
        status = entry->GetLoadProgress(true, static_cast<u32>(manager->mToday));
    }
    LockGuard guard(manager->mMutex);
    if (manager->mRoot == nullptr || manager->mRoot->GetEntryCount() == 0) {
        return false;
    }
    // The entry is looked up under the lock, which SetApplicationURL also takes to swap the root.
    // For other threads this is the first lookup; the main thread repeats its own and keeps the
    // status it has already taken.
    CacheEntry* entry = manager->FindForOpen(*path);
    if (entry == nullptr) {
        return false;
    }
    // Off the main thread the progress is only peeked at, because the full call can hand over
    // bytes or open packs, which must not happen while the file manager's own locks are held.
    if (!mainThread) {
        status = entry->PeekLoadProgress();
    }
    return manager->ServeFile(entry, status, path, contents, progress, dataOffset, totalSize);
}

void CacheManager::OnFileClosedHook(const String& path, void* user) {
    CacheManager* manager = static_cast<CacheManager*>(user);
    if (manager != nullptr) {
        manager->OnFileClosed(path);
    }
}

bool CacheManager::OnFileClosed(const String& path) {
    LockGuard guard(mMutex);
    CacheEntry* entry = FindEntry(WithoutRootPrefix(path));
    if (entry == nullptr) {
        return false;
    }
    // The entry and its data stay. The mark lasts until ServeFile opens the entry again or AddFile
    // restarts it.
    entry->SetFlags(CacheEntry::kFlagClosed);
    return true;
}

// [SECTION] Local copies

bool CacheManager::WriteLocalCopy(CacheEntry* entry, const String& destination, const u8* bytes, u32 size) {
    const String path = WithoutFileScheme(destination);
    // The counts describe a finished copy from the start. Each failure below replaces them with
    // kReceivedFailed, so a failed write does not keep looking like success.
    entry->SetCopyTotal(static_cast<i32>(size));
    entry->SetCopyCounts(static_cast<i32>(size), true);
    const i32 slash = path.FindLastOf("/\\", 0, -1, true);
    // For "/tmp/a/b.txt" the slash at index 6 gives the folder "/tmp/a". A bare file name has no
    // slash, and a file directly under "/" has it at index 0; neither needs a folder to be made.
    if (slash > 0) {
        String folder;
        folder.InitLeft(path, static_cast<u32>(slash));
        FileUtils::CreateDirectory(0, folder.GetText());
    }
    Buffer content;
    if (size > 0 && !content.Append(size, bytes)) {
        entry->SetCopyTotal(CacheEntry::kReceivedFailed);
        entry->SetCopyCounts(CacheEntry::kReceivedFailed, false);
        return false;
    }
    if (!FileUtils::WriteFile(0, path.GetText(), content)) {
        entry->SetCopyTotal(CacheEntry::kReceivedFailed);
        entry->SetCopyCounts(CacheEntry::kReceivedFailed, false);
        return false;
    }
    return true;
}

// Copies a complete entry to a local file or posts it to a URL. The bytes come from the chunks for
// temporary entries, otherwise from the file manager's preloaded copy or from disk. For an upload,
// true only means that the request was accepted; OnUploadProgress reports the rest.
bool CacheManager::CopyFile(const String& name, const String& destination) {
    CacheEntry* entry = FindEntry(WithoutRootPrefix(name));
    if (entry == nullptr || !entry->HasFlag(CacheEntry::kFlagComplete) || entry->HasFlag(CacheEntry::kFlagCancelled) ||
        entry->GetReceived() == CacheEntry::kReceivedFailed) {
        return false;
    }
    HTTPConnectionManager* http = GetHTTP();
    if (entry->GetKind() == CacheEntry::kKindTemporary) {
        Buffer content;
        {
            // The bytes are copied out under the lock, so the write or upload that follows works
            // on its own buffer without holding it.
            EntryLock lock(entry);
            if (entry->GetChunkCount() > 0) {
                content.Set(*entry->GetChunk(0));
            }
        }
        if (IsFileURL(destination)) {
            return WriteLocalCopy(entry, destination, content.GetData(), content.GetSize());
        }
        if (http == nullptr) {
            return false;
        }
        entry->SetCopyTotal(static_cast<i32>(content.GetSize()));
        entry->SetCopyCounts(0, false);
        http->ClearPostData();
        http->AddPostField("VDContent", content.GetData(), content.GetSize());
        HTTPConnectionManager::Request request;
        MakeRequest(&request, destination, String(), OnUploadProgress, entry);
        return http->CreatePost(request);
    }

    Buffer content;
    bool haveContent = false;
    FileManager* files = Files();
    if (files != nullptr) {
        const FileManager::Request* preloaded = files->GetPreloadedFile(entry->GetLocalPath());
        // Preloaded data still begins with the cache header, so the copy starts at the data
        // offset: with an offset of 4 and 104 bytes loaded, 100 are copied. Data shorter than its
        // header is ignored and the file is read instead.
        if (preloaded != nullptr && preloaded->data.GetSize() >= entry->GetDataOffset()) {
            preloaded->data.CopyRangeTo(entry->GetDataOffset(), preloaded->data.GetSize(), &content);
            haveContent = true;
        }
    }
    if (!haveContent) {
        u32 fileSize = 0;
        if (!FileUtils::GetFileSize(entry->GetLocalPath().GetText(), &fileSize) || fileSize < entry->GetDataOffset()) {
            entry->SetCopyTotal(CacheEntry::kReceivedFailed);
            entry->SetCopyCounts(CacheEntry::kReceivedFailed, false);
            return false;
        }
        // A file exactly as long as its header has no content. It is copied as an empty file,
        // without a read.
        if (fileSize > entry->GetDataOffset() &&
            !content.LoadFile(entry->GetLocalPath().GetText(), entry->GetDataOffset(), 0)) {
            entry->SetCopyTotal(CacheEntry::kReceivedFailed);
            entry->SetCopyCounts(CacheEntry::kReceivedFailed, false);
            return false;
        }
    }
    if (IsFileURL(destination)) {
        // Writing to a local path is limited to files made by CreateFileFromBuffer, recognised by
        // their data offset, unless the network manager reports a non-zero client mode.
        const bool stored = entry->GetDataOffset() == CacheEntry::kStoredDataOffset;
        if ((mNetwork != nullptr && mNetwork->GetClientMode() != 0) || stored) {
            return WriteLocalCopy(entry, destination, content.GetData(), content.GetSize());
        }
        entry->SetCopyTotal(CacheEntry::kReceivedFailed);
        entry->SetCopyCounts(CacheEntry::kReceivedFailed, false);
        return false;
    }
    if (http == nullptr) {
        return false;
    }
    const String& entryName = entry->GetName();
    // Only the part after the last slash is sent as the file name: "shots/a.png" is uploaded as
    // "a.png".
    const i32 slash = entryName.FindLast("/", 0, -1, true, false);
    String fileName;
    if (slash >= 0) {
        fileName.InitSubstring(entryName, static_cast<u32>(slash + 1),
                               entryName.GetTextLength() - static_cast<u32>(slash + 1));
    } else {
        fileName.Set(entryName);
    }
    // The total must be in place before the request starts, because OnUploadProgress compares the
    // bytes sent with it to detect the end.
    entry->SetCopyCounts(0, false);
    entry->SetCopyTotal(static_cast<i32>(content.GetSize()));
    HTTPConnectionManager::Request request;
    MakeRequest(&request, destination, String(), OnUploadProgress, entry);
    return http->CreateFilePost(request, content, fileName);
}

i32 CacheManager::OnUploadProgress(const u8* data, i32 size, i32 total, bool finished, const char* header,
                                   uintptr_t entry, uintptr_t manager) {
    (void)data;
    (void)total;
    (void)header;
    CacheEntry* e = EntryOf(entry);
    (void)manager;
    if (e == nullptr) {
        return HTTPConnectionManager::kResultFailed;
    }
    if (size < 0) {
        e->SetCopyCounts(CacheEntry::kReceivedFailed, false);
        return HTTPConnectionManager::kResultFailed;
    }
    // Here size is the running total of bytes sent and not one piece, so it is stored directly,
    // whereas ReceiveData adds its sizes up.
    const bool complete = finished || size >= e->GetCopyTotal();
    e->SetCopyCounts(size, complete);
    return complete ? HTTPConnectionManager::kResultFinished : size + 3;
}

// Makes an entry from bytes in memory. A temporary entry keeps them in a chunk; any other kind is
// written to disk behind the stored magic. A null buffer is treated as empty. On failure the entry
// stays in the root with failed counts, except when it could not be created or given a chunk.
bool CacheManager::CreateFileFromBuffer(const String& name, const Buffer* buffer) {
    if (mRoot == nullptr) {
        return false;
    }
    CacheEntry* entry = mRoot->FindEntry(name);
    if (entry == nullptr) {
        entry = MEM_NEW(kMemoryTagCache, CacheEntry);
        if (entry == nullptr) {
            return false;
        }
        if (!mRoot->AddEntry(name, entry)) {
            MEM_DELETE(entry);
            return false;
        }
    }
    entry->SetName(name);
    // The current kind serves as the fallback, so replacing an existing entry keeps its kind
    // unless the name dictates another.
    entry->SetKind(KindFromName(name, entry->GetKind()));
    String localPath = GetLocalPath(name);
    FileUtils::NormalizeURLPath(localPath);
    entry->SetLocalPath(localPath);
    // The cancelled mark is cleared so that a name removed earlier can be used again, and no
    // download header may be written over the stored magic.
    entry->ClearFlags(CacheEntry::kFlagWriteHeader | CacheEntry::kFlagCancelled);
    entry->SetFlags(CacheEntry::kFlagComplete);

    const u32 size = buffer != nullptr ? buffer->GetSize() : 0;
    const u8* bytes = buffer != nullptr ? buffer->GetData() : nullptr;
    EntryLock lock(entry);
    if (entry->GetChunkCount() == 0 && entry->AddChunk(0) == nullptr) {
        return false;
    }
    Buffer* last = entry->GetChunk(entry->GetChunkCount() - 1);
    last->Reset(false);
    // The counts cover the content without the magic: a buffer of 100 bytes gives 100 here, while
    // the file on disk has 104.
    entry->SetReceived(static_cast<i32>(size));
    entry->SetTotal(static_cast<i32>(size));
    if (entry->GetKind() == CacheEntry::kKindTemporary) {
        if (size > 0 && !last->Append(size, bytes)) {
            entry->SetDownloadCounts(CacheEntry::kReceivedFailed, CacheEntry::kReceivedFailed, true);
            return false;
        }
        return true;
    }
    EnsureFolder();
    entry->SetDataOffset(CacheEntry::kStoredDataOffset);
    // The chunk serves as a work area in which the whole file image is built and then written in
    // one call. If any step fails, the chunk is emptied and the entry marked as failed.
    if (!last->Reserve(size + 4) || !last->Append(CacheFileHeader::kMagicBytes, CacheFileHeader::kStoredMagic) ||
        (size > 0 && !last->Append(size, bytes)) || !FileUtils::WriteFile(0, localPath.GetText(), *last)) {
        last->Reset(false);
        entry->SetDownloadCounts(CacheEntry::kReceivedFailed, CacheEntry::kReceivedFailed, true);
        return false;
    }
    FileManager* files = Files();
    // A copy already held by the file manager is replaced, or readers would go on getting the old
    // bytes. If none is held, the file is left to be read from disk.
    if (files != nullptr && files->GetPreloadedFile(localPath) != nullptr) {
        files->StoreFile(localPath, last->GetSize(), last->GetData(), 0);
    }
    entry->SetFlags(CacheEntry::kFlagOpened);
    last->Reset(false);
    return true;
}

// [SECTION] Removal

void CacheManager::ForgetEntryFiles(CacheEntry* entry, bool cancelRequests) {
    // Resets an entry to an unloaded, cancelled state and deletes its file, but leaves the entry
    // in the root, so pointers held by requests stay valid. When the caller does not cancel the
    // requests, the cancelled flag ends them at their next callback.
    HTTPConnectionManager* http = GetHTTP();
    EntryLock lock(entry);
    if (cancelRequests && http != nullptr) {
        http->CancelRequestsOf(reinterpret_cast<uintptr_t>(entry));
    }
    entry->ClearFlags(CacheEntry::kFlagOpened | CacheEntry::kFlagKnownToFiles | CacheEntry::kFlagTotalKnown |
                      CacheEntry::kFlagComplete);
    entry->SetFlags(CacheEntry::kFlagCancelled | CacheEntry::kFlagWriteHeader);
    const String& path = entry->GetLocalPath();
    FileManager* files = Files();
    // The write job is released before the file is deleted; a write still waiting could otherwise
    // bring the file back.
    entry->ReleaseWriteJob();
    if (files != nullptr && !path.IsEmpty()) {
        // The file manager keeps several records under this path. They are dropped together, so
        // that a new file of the same name is not judged or served by what was known about the old
        // one.
        files->CancelPreload(path);
        files->ReleasePreloadedFile(path);
        files->ReleaseValidatedFile(path);
        files->RemoveRejected(path);
    }
    entry->SetTotal(0);
    entry->SetCopyTotal(0);
    entry->SetCopyCounts(CacheEntry::kReceivedUnknown, false);
    entry->SetReceived(CacheEntry::kReceivedUnknown);
    entry->FreeChunks();
    // A local file was not made by the cache and stays on disk, and so does whatever lies at the
    // path of a stream.
    if (entry->GetKind() != CacheEntry::kKindStream && !entry->HasFlag(CacheEntry::kFlagLocalFile) && !path.IsEmpty()) {
        FileUtils::RemoveFile(path.GetText());
    }
}

bool CacheManager::RemoveFile(const String& name) {
    CacheEntry* entry = FindEntry(WithoutRootPrefix(name));
    if (entry == nullptr) {
        return false;
    }
    ForgetEntryFiles(entry, true);
    return true;
}

void CacheManager::Empty() {
    if (mRoot != nullptr) {
        // The entries are reset but stay in the root. The purge that follows also removes cache
        // files that have no entry, such as those from earlier runs.
        for (u32 i = 0; i < mRoot->GetEntryCount(); ++i) {
            ForgetEntryFiles(mRoot->GetEntryAt(i), false);
        }
    }
    PurgeFolder(true);
}

// Unlike RemoveFile, this destroys the entry itself. Requests and the write job refer to it, so
// both are dealt with before the entry is taken out of the root and deleted. False means the name
// is unknown.
bool CacheManager::RemoveEntry(const String& name) {
    if (mRoot == nullptr) {
        return false;
    }
    CacheEntry* entry = mRoot->FindEntry(name);
    if (entry == nullptr) {
        return false;
    }
    HTTPConnectionManager* http = GetHTTP();
    if (http != nullptr) {
        http->CancelRequestsOf(reinterpret_cast<uintptr_t>(entry));
    }
    entry->ReleaseWriteJob();
    if (entry->GetKind() != CacheEntry::kKindTemporary) {
        FileManager* files = Files();
        if (files != nullptr) {
            files->ReleasePreloadedFile(entry->GetLocalPath());
        }
        // Files outside the cache belong to the user.
        if (!entry->HasFlag(CacheEntry::kFlagLocalFile)) {
            FileUtils::RemoveFile(entry->GetLocalPath().GetText());
        }
    }
    MEM_DELETE(mRoot->TakeEntry(name));
    return true;
}

void CacheManager::RemoveFolderFiles(bool all, bool folders) {
    String pattern(mCacheFolder);
    pattern.AppendChar('*');
    Array<String> names;
    FileUtils::ListDirectory(pattern, &names);
    for (u32 i = 0; i < names.GetCount(); ++i) {
        String path(mCacheFolder);
        path.Append(names[i]);
        // When everything is to go, the validity test is skipped, which saves reading each file's
        // header. Otherwise files that pass the test are kept.
        if (all || !IsCacheFileValid(path)) {
            FileUtils::RemoveFile(path.GetText());
        }
        if (folders) {
            path.AppendChar('0');
            DeviceQueries::RemoveFolder(0, path.GetText(), true);
        }
    }
}

void CacheManager::PurgeFolder(bool all) {
    RemoveFolderFiles(all, false);
}

void CacheManager::ClearFolder(bool all) {
    RemoveFolderFiles(all, true);
}

u32 CacheManager::GetFolderSize() const {
    String pattern(mCacheFolder);
    pattern.AppendChar('*');
    Array<String> names;
    FileUtils::ListDirectory(pattern, &names);
    u64 total = 0;
    for (u32 i = 0; i < names.GetCount(); ++i) {
        String path(mCacheFolder);
        path.Append(names[i]);
        u32 size = 0;
        // Folders and files whose size can't be read add nothing. The sum is kept in 64 bits and
        // capped at the largest u32, so a very large cache does not wrap round to a small number.
        if (!FileUtils::DirectoryExists(path.GetText()) && FileUtils::GetFileSize(path.GetText(), &size)) {
            total += size;
        }
    }
    return total > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(total);
}

void CacheManager::DumpContent() const {
    const char* line = "========================================";
    Log::Message(0, line);
    Log::Message(0, "== Dumping Cache Content");
    Log::Message(0, line);
    u64 dataSize = 0;
    u64 allocSize = 0;
    const u32 count = mRoot != nullptr ? mRoot->GetEntryCount() : 0;
    for (u32 i = 0; i < count; ++i) {
        const CacheEntry* entry = mRoot->GetEntryAt(i);
        const u32 bytes = entry->GetChunkBytes();
        const u32 capacity = entry->GetChunkCapacity();
        // Each line shows the bytes held in the entry's chunks and the memory reserved for them,
        // so files that are only on disk can show zero. The sums below are capped to fit the %d
        // format.
        Log::MessageF(0, "%s : %d/%d", entry->GetName().GetText(), static_cast<i32>(bytes), static_cast<i32>(capacity));
        dataSize += bytes;
        allocSize += capacity;
    }
    Log::Message(0, line);
    Log::MessageF(0, "Cache file count : %d", static_cast<i32>(count));
    Log::MessageF(0, "Cache file data size : %d", static_cast<i32>(dataSize > 0x7FFFFFFF ? 0x7FFFFFFF : dataSize));
    Log::MessageF(0, "Cache file alloc size : %d", static_cast<i32>(allocSize > 0x7FFFFFFF ? 0x7FFFFFFF : allocSize));
    Log::Message(0, line);
}

// [SECTION] Expiry

bool CacheManager::IsExpired(u32 stamp) const {
    // Days of the year run from 0 to 365; anything else is not a stamp.
    if (stamp > 365) {
        return true;
    }
    const i32 day = static_cast<i32>(stamp);
    // The stamp has no year, so a day later than today is taken to be from last year: with mToday
    // at 5 and a stamp of 360 the age is 5 + 365 - 360 = 10 days.
    const i32 age = day > mToday ? mToday + 365 - day : mToday - day;
    return age > kMaxAgeDays;
}

bool CacheManager::IsFileDateExpired(const String& path) const {
    FileTime modified{};
    // A file whose time can't be read counts as expired, so PurgeFolder removes it.
    if (!FileUtils::GetFileModificationTime(path.GetText(), &modified)) {
        return true;
    }
    const time_t now = static_cast<time_t>(mNow);
    struct tm local {};
    localtime_r(&now, &local);
    FileTime today{};
    today.year = static_cast<u16>(local.tm_year + 1900);
    today.month = static_cast<u16>(local.tm_mon);
    today.dayOfWeek = static_cast<u16>(local.tm_wday);
    today.day = static_cast<u16>(local.tm_mday);
    today.hour = static_cast<u16>(local.tm_hour);
    today.minute = static_cast<u16>(local.tm_min);
    today.second = static_cast<u16>(local.tm_sec);
    // Both limits come from kMaxAgeDays; here it is turned into seconds, at 86400 a day.
    return FileTimeDifferenceInSeconds(modified, today) > kMaxAgeDays * kSecondsPerDay;
}

bool CacheManager::IsCacheFileValid(const String& path) const {
    Buffer bytes;
    // Only the start of the file is loaded, enough to decode a header. A file that can't be read
    // is not valid.
    if (!bytes.LoadFile(path.GetText(), 0, CacheEntry::kHeaderReadLimit)) {
        return false;
    }
    const CacheFileHeader::Fields header = CacheFileHeader::Decode(bytes.GetData(), bytes.GetSize());
    // Stored files carry no day stamp and do not expire.
    if (header.kind == CacheFileHeader::Kind::kStored) {
        return true;
    }
    if (header.kind != CacheFileHeader::Kind::kDownload || IsExpired(header.day)) {
        return false;
    }
    // A stamp from the same day a year ago looks 0 days old to IsExpired. The modification time
    // includes the year and catches such files.
    return !IsFileDateExpired(path);
}

// [SECTION] Kernel hooks

bool CacheManager::IsConfinedPath(const String& path) const {
    // This test must come before the prefix tests, since "data/../x" also starts with "data/".
    if (HasParentComponent(path)) {
        return false;
    }
    const String& root = Kernel::GetInstance()->GetRootFolder();
    // Every path starts with an empty root, so in that case the cache folder alone decides.
    if (root.IsEmpty()) {
        return path.StartsWith(mCacheFolder);
    }
    if (path.StartsWith(root) || path.StartsWith(mCacheFolder)) {
        return true;
    }
    // A root given relative to the working folder also holds the absolute
    // paths under it (the pack folder is handed to scripts absolute).
    char working[PATH_MAX];
    if (root.StartsWith(String("/")) || getcwd(working, sizeof working) == nullptr) {
        return false;
    }
    String absolute;
    absolute.SetText(working);
    if (!absolute.EndsWith(String("/"))) {
        absolute.AppendChar('/');
    }
    // The leading "./" is dropped before joining: the root "./data/" and the working folder
    // "/srv/app" give "/srv/app/data/", which can then be compared with absolute paths.
    const u32 skip = root.StartsWith(String("./")) ? 2 : 0;
    String relative;
    relative.InitSubstring(root, skip, root.GetTextLength() - skip);
    absolute.Append(relative);
    return path.StartsWith(absolute);
}

// Returns true when the name must be refused. Only file URLs need the test, because GetLocalPath
// maps other names into the cache folder. The kernel hooks that take a name call this before
// acting; their user pointer is the manager given in Init.
bool CacheManager::RefuseOutsideName(const String& name) const {
    if (!IsFileURL(name) || IsConfinedPath(WithoutFileScheme(name))) {
        return false;
    }
    Log::WarningF(0, "Cache : refused a path outside the data folders ( '%s' )", name.GetText());
    return true;
}

void CacheManager::KernelAddFile(const String& name, const String& url, const String& postData, bool streaming,
                                 void* user) {
    CacheManager* manager = static_cast<CacheManager*>(user);
    if (url.IsEmpty() || manager->RefuseOutsideName(name)) {
        return;
    }
    // The URL is made absolute first, so that the choice between remote and local is made on its
    // final form. Without a network manager it is used as given.
    String absolute = manager->mNetwork != nullptr ? manager->mNetwork->MakeAbsoluteURL(url, String()) : url;
    if (!IsRemoteURL(absolute)) {
        // A local file: relative paths are taken under the root folder.
        String path = WithoutFileScheme(absolute);
        if (!path.StartsWith(String("/"))) {
            String rooted(Kernel::GetInstance()->GetRootFolder());
            rooted.Append(path);
            path.Set(rooted);
        }
        // The test is made on the path after the scheme is removed and the root is added, and that
        // same path is passed on to AddFile.
        if (!manager->IsConfinedPath(path)) {
            Log::WarningF(0, "Cache : refused a path outside the data folders ( '%s' )", url.GetText());
            return;
        }
        absolute.Set(path);
    }
    // With no name, the URL as the script gave it becomes the key, not the absolute one, so later
    // queries can use the same text. The flag also makes AddFile treat the file as a pack.
    const bool noName = name.IsEmpty();
    manager->AddFile(noName ? url : name, absolute, String(), postData, nullptr, nullptr, streaming, noName);
}

float CacheManager::KernelFileStatus(const String& name, void* user) {
    CacheManager* manager = static_cast<CacheManager*>(user);
    if (name.IsEmpty() || manager->RefuseOutsideName(name)) {
        return -1.0f;
    }
    // Packs may be opened by this query, though GetFileStatus still requires mOpenPacks to be set.
    return manager->GetFileStatus(name, true);
}

void CacheManager::KernelPause(const String& name, void* user) {
    CacheManager* manager = static_cast<CacheManager*>(user);
    if (!name.IsEmpty() && !manager->RefuseOutsideName(name)) {
        manager->PauseFile(name);
    }
}

void CacheManager::KernelResume(const String& name, void* user) {
    CacheManager* manager = static_cast<CacheManager*>(user);
    if (!name.IsEmpty() && !manager->RefuseOutsideName(name)) {
        manager->ResumeFile(name);
    }
}

float CacheManager::KernelCopyStatus(const String& name, void* user) {
    CacheManager* manager = static_cast<CacheManager*>(user);
    if (name.IsEmpty() || manager->RefuseOutsideName(name)) {
        return -1.0f;
    }
    return manager->GetFileCopyStatus(name);
}

bool CacheManager::KernelCreateFromBuffer(const String& name, Buffer* buffer, void* user) {
    CacheManager* manager = static_cast<CacheManager*>(user);
    if (manager->RefuseOutsideName(name)) {
        return false;
    }
    return manager->CreateFileFromBuffer(name, buffer);
}

bool CacheManager::KernelRemove(const String& name, void* user) {
    CacheManager* manager = static_cast<CacheManager*>(user);
    if (manager->RefuseOutsideName(name)) {
        return false;
    }
    // The entry stays in the root as cancelled, so the name can be added again later.
    return manager->RemoveFile(name);
}

bool CacheManager::KernelCopy(const String& name, const String& destination, void* user) {
    CacheManager* manager = static_cast<CacheManager*>(user);
    // Both ends are tested: the name could expose a file outside the folders and the destination
    // could overwrite one. A destination that is not a file URL passes, as CopyFile uploads to it.
    if (manager->RefuseOutsideName(name) || manager->RefuseOutsideName(destination)) {
        return false;
    }
    return manager->CopyFile(name, destination);
}

void CacheManager::KernelEmpty(void* user) {
    static_cast<CacheManager*>(user)->Empty();
}
