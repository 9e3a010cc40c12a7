#pragma once

// CacheManager: the client's download cache. One entry per file name of
// the running application; downloads go through the network manager's
// HTTP connection manager into memory chunks and, through the file
// manager's worker, into cache files named by the file identifier of the
// entry name. The kernel reaches the cache through nine host callbacks;
// the file layer through the File open and close hooks.
//
// Names, URLs and destinations that come through the kernel callbacks
// (from scripts) may name local files only inside the kernel's root
// folder or the cache folder, and never through "..".
//
// Sections: [LIFE] life cycle and settings; [ENTRIES] making and adding
// entries; [DATA] receiving data; [HOOKS] file hooks; [COPY] copies,
// uploads and stored files; [REMOVE] removal and folder cleaning;
// [EXPIRY] header test and expiry; [KERNEL] kernel callbacks.
//
// Lock order: the manager mutex before an entry's mutex.

#include <cstdint>

#include "ClientCore/Cache/CacheEntry.h"
#include "ClientCore/Network/HTTP/HTTPConnectionManager.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Threads/Mutex.h"

class Kernel;
class NetworkManager;

class CacheManager {
public:
    // Seconds since the epoch; replaceable for tests.
    using Clock = i64 (*)();

    static constexpr const char* kTemporaryPrefix = "Calyxor@@Cache@@Temp";
    static constexpr u32 kFirstWriteThreshold = 262144;
    static constexpr u32 kStreamFeedMinimum = 32768;
    static constexpr i32 kMaxAgeDays = 30;

    CacheManager();
    ~CacheManager();
    CacheManager(const CacheManager&) = delete;
    CacheManager& operator=(const CacheManager&) = delete;

    // ---- [LIFE]
    // Installs the kernel's cache callbacks and the File hooks.
    void Init(NetworkManager* network, Kernel* kernel);
    void SetCacheFolder(const String& path);
    void SetCacheFolderOverride(const String& path) { mFolderOverride.Set(path); }
    const String& GetCacheFolder() const { return mCacheFolder; }
    void SetEmptyOnQuit(bool empty) { mEmptyOnQuit = empty ? 1 : 0; }
    void SetCheckServer(bool check) { mCheckServer = check ? 1 : 0; }
    bool GetCheckServer() const { return mCheckServer != 0; }
    void SetOpenPacks(bool open) { mOpenPacks = open ? 1 : 0; }
    void SetApplicationURL(const String& url);
    void SetApplication(const String& url);
    const String& GetApplicationURL() const { return mApplicationURL; }
    void Lock(bool lock);
    CacheRootEntry* GetRoot() const { return mRoot; }
    i32 GetToday() const { return mToday; }
    // Replaces the time source read by later constructors (null: time()).
    static void SetClock(Clock clock);

    // ---- [ENTRIES]
    String GetLocalPath(const String& name) const;
    CacheEntry* CreateEntry(const String& name);
    CacheEntry* FindEntry(const String& name) const;
    // callback/user: the response goes to the caller, not the cache.
    bool AddFile(const String& name, const String& url, const String& extra, const String& postData,
                 HTTPDataCallback callback, void* user, bool streaming, bool noName);
    float GetFileStatus(const String& name, bool withPack);
    u32 GetDataOffset(const String& name) const;
    float GetFileCopyStatus(const String& name) const;
    void PauseFile(const String& name);
    void ResumeFile(const String& name);
    static i16 KindFromName(const String& name, i16 fallback);

    // ---- [COPY]
    bool CopyFile(const String& name, const String& destination);
    bool CreateFileFromBuffer(const String& name, const Buffer* buffer);

    // ---- [REMOVE]
    bool RemoveFile(const String& name);
    bool RemoveEntry(const String& name);
    void Empty();
    void PurgeFolder(bool all);
    void ClearFolder(bool all);
    u32 GetFolderSize() const;
    void DumpContent() const;

    // ---- [EXPIRY]
    bool IsCacheFileValid(const String& path) const;
    bool IsExpired(u32 stamp) const;
    // The file's modification date lies more than 30 days before now.
    bool IsFileDateExpired(const String& path) const;

    // ---- [HOOKS] (File hooks and HTTP callbacks)
    static bool OnFileOpen(String* path, Buffer* contents, float* progress, u32* dataOffset, u32* totalSize,
                           void* user);
    static void OnFileClosedHook(const String& path, void* user);
    bool OnFileClosed(const String& path);
    static i32 OnPackData(const u8* data, i32 size, i32 total, bool finished, const char* header, uintptr_t entry,
                          uintptr_t manager);
    static i32 OnFileData(const u8* data, i32 size, i32 total, bool finished, const char* header, uintptr_t entry,
                          uintptr_t manager);
    static i32 OnUploadProgress(const u8* data, i32 size, i32 total, bool finished, const char* header, uintptr_t entry,
                                uintptr_t manager);
    static i32 IsPaused(uintptr_t entry, uintptr_t manager);
    static i32 IsCancelled(uintptr_t entry, uintptr_t manager);

private:
    HTTPConnectionManager* GetHTTP() const;
    String WithoutRootPrefix(const String& name) const;
    CacheEntry* FindForOpen(const String& path) const;
    i32 ReceiveData(CacheEntry* entry, const u8* data, i32 size, i32 total, bool finished, const char* header,
                    bool pack);
    bool StoreChunk(CacheEntry* entry, const u8* data, u32 size);
    void WriteReceived(CacheEntry* entry, bool finished, i32 receivedBefore, bool fileData);
    bool ServeFile(CacheEntry* entry, float status, String* path, Buffer* contents, float* progress, u32* dataOffset,
                   u32* totalSize);
    void FeedStream(CacheEntry* entry, Buffer* contents);
    bool WriteLocalCopy(CacheEntry* entry, const String& destination, const u8* bytes, u32 size);
    void ForgetEntryFiles(CacheEntry* entry, bool cancelRequests);
    void EnsureFolder();
    void RemoveFolderFiles(bool all, bool folders);
    void MakeRequest(HTTPConnectionManager::Request* request, const String& url, const String& extra,
                     HTTPDataCallback callback, CacheEntry* entry) const;

    // Kernel callbacks: confine local paths, then forward.
    bool IsConfinedPath(const String& path) const;
    bool RefuseOutsideName(const String& name) const;
    static void KernelAddFile(const String& name, const String& url, const String& postData, bool streaming,
                              void* user);
    static float KernelFileStatus(const String& name, void* user);
    static void KernelPause(const String& name, void* user);
    static void KernelResume(const String& name, void* user);
    static float KernelCopyStatus(const String& name, void* user);
    static bool KernelCreateFromBuffer(const String& name, Buffer* buffer, void* user);
    static bool KernelRemove(const String& name, void* user);
    static bool KernelCopy(const String& name, const String& destination, void* user);
    static void KernelEmpty(void* user);

    NetworkManager* mNetwork = nullptr;
    Kernel* mKernel = nullptr;
    CacheRootEntry* mRoot = nullptr;
    String mCacheFolder;
    String mApplicationURL;
    String mFolderOverride;
    u8 mFolderCreated = 0;
    u8 mCheckServer = 1;
    u8 mEmptyOnQuit = 0;
    Mutex mMutex;
    i32 mToday = 0;
    i64 mNow = 0;
    i32 mOpenPacks = 1;
};
