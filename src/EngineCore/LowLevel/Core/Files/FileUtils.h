#pragma once

// FileUtils: files and folders on disk (POSIX), and the platform queries
// that have fixed answers on this platform.
//
// Paths go to the operating system unchanged: no separator conversion, no
// case folding. Location codes are ignored unless stated.

#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class Buffer;

// Local time of one of a file's time stamps.
struct FileTime {
    u16 year;       // full year, e.g. 2012
    u16 month;      // 0-11
    u16 dayOfWeek;  // 0 = Sunday
    u16 day;        // 1-31
    u16 hour;
    u16 minute;
    u16 second;
    u16 reserved;  // always 0
};

class FileUtils {
public:
    // Longest path CreateDirectory accepts.
    static constexpr u32 kMaxDirectoryPath = 1023;

    static bool DirectoryExists(const char* path);
    static bool FileExists(const char* path);
    // Creates a missing file empty; an existing file is left as it is.
    // Location codes 3 and above: false.
    static bool CanCreateFile(i32 location, const char* path);
    static bool LoadFile(i32 location, const char* path, Buffer* destination);
    // Replaces the file atomically (see Buffer::SaveToFile).
    static bool WriteFile(i32 location, const char* path, const Buffer& source);
    // False at 4 GiB or more.
    static bool GetFileSize(const char* path, u32* size);
    // True when the file was removed.
    static bool RemoveFile(const char* path);
    static bool RemoveFileAt(i32 location, const char* path);
    // Creates the folder and every missing parent; false when a level
    // could not be created.
    static bool CreateDirectory(i32 location, const char* path);
    // Drops a leading "file://" and one trailing "/" (but "file:///" and a
    // single "/" stay).
    static void NormalizeURLPath(String& path);
    // Appends, last name first, the entries of "folder/mask" that match the
    // mask ("*", or "*.ext" matched case-sensitively); true when any was.
    static bool ListDirectory(const String& pattern, Array<String>* names);
    // Appends the names of the folder's sub-folders; true when any was.
    static bool ListSubdirectories(const String& folder, Array<String>* names);
    // There is no file copy on this platform: always false.
    // The platform offers no file copy: false, unless a test installed one.
    static bool CopyFile(const char* source, const char* destination, bool flag);
    using CopyFileFunction = bool (*)(const char* source, const char* destination);
    static void SetCopyFileFunctionForTests(CopyFileFunction function);

    static bool GetFileModificationTime(const char* path, FileTime* time);
    static bool GetFileAccessTime(const char* path, FileTime* time);
    static bool GetFileStatusChangeTime(const char* path, FileTime* time);
};

// Device queries with fixed answers on this host.
namespace DeviceQueries {

bool OpenPersistentStorageManager(u32 valueA, u32 valueB);
bool IsPersistentStorageManagerAvailable();
bool IsPersistentStorageAvailable();
void OpenPersistentStorage();
bool GetStateA();
bool GetStateB();
bool GetStateC();
bool GetStateD();
bool GetFileSize(const char* path, u32* size);
bool RemoveFolder(i32 location, const char* path, bool flag);
bool IsGameSuspended();
void* UpdateSuspendedGame(void* game);

}  // namespace DeviceQueries

// Host dialog requests: nothing here ever leaves one pending.
class NativeDialog {
public:
    static bool IsPending();
    static bool ResetResult();
    static void* GetResult();
    static void* WaitResult(void* request);
    // Test hook: what a host that started an operation would report.
    static void SetStateForTests(bool pending, i32 result);
};
