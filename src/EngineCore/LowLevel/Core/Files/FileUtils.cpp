/*
 * Wraps C and POSIX file calls in functions that report failure as false. The file functions work
 * on one path at a time, the folder functions create paths level by level or append sorted names
 * to a caller's array, and the time functions share one reader that turns a stat time into local
 * calendar fields. The device and dialog queries touch no files: they return fixed answers, their
 * own argument or values from one process-wide state, which has no lock.
 */
#include "EngineCore/LowLevel/Core/Files/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"

// Sections: files; folders; time records; platform queries.

namespace {

// Null and "" are treated alike, so the functions that call this can hand their path on to the
// system afterwards.
bool IsEmpty(const char* path) {
    return path == nullptr || path[0] == '\0';
}

// Process-wide platform state; nothing here sets the flags or the result.
struct DeviceQueryState {
    u32 storageValueA = 0;
    u32 storageValueB = 0;
    bool gameSuspended = false;
    bool requestPending = false;
    void* requestResult = nullptr;
    u32 storageWord = 0;
};
DeviceQueryState sDeviceQueries;

}  // namespace

// ---- files ----

bool FileUtils::FileExists(const char* path) {
    if (IsEmpty(path)) {
        return false;
    }
    // The test is a real open for reading, so a file that exists but may not be read counts as
    // missing.
    FILE* file = std::fopen(path, "r");
    if (file == nullptr) {
        return false;
    }
    std::fclose(file);
    return true;
}

bool FileUtils::CanCreateFile(i32 location, const char* path) {
    if (location >= 3 || IsEmpty(path)) {
        return false;
    }
    // This is more than a question: a missing file is created and stays behind empty. O_TRUNC is
    // left out on purpose of the result, so an existing file keeps its contents.
    const int descriptor = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        return false;
    }
    ::close(descriptor);
    return true;
}

bool FileUtils::LoadFile(i32 location, const char* path, Buffer* destination) {
    (void)location;
    return destination != nullptr && destination->LoadFile(path, 0, 0);
}

bool FileUtils::WriteFile(i32 location, const char* path, const Buffer& source) {
    (void)location;
    return source.SaveToFile(path);
}

bool FileUtils::GetFileSize(const char* path, u32* size) {
    struct stat status;
    if (IsEmpty(path) || size == nullptr || ::stat(path, &status) != 0) {
        return false;
    }
    // The result has 32 bits. A file of 4,294,967,296 bytes is refused, since the cast would turn
    // its size into 0. On failure *size is left unchanged.
    if (status.st_size < 0 || static_cast<u64>(status.st_size) > UINT32_MAX) {
        return false;
    }
    *size = static_cast<u32>(status.st_size);
    return true;
}

bool FileUtils::RemoveFile(const char* path) {
    // By POSIX rules remove also deletes an empty folder, not just a file.
    return !IsEmpty(path) && std::remove(path) == 0;
}

bool FileUtils::RemoveFileAt(i32 location, const char* path) {
    (void)location;
    return RemoveFile(path);
}

namespace {
FileUtils::CopyFileFunction gCopyFileForTests = nullptr;
}  // namespace

bool FileUtils::CopyFile(const char* source, const char* destination, bool flag) {
    (void)flag;
    // The installed function does the copying. While none is set, or when either path is null, the
    // result is false.
    return gCopyFileForTests != nullptr && source != nullptr && destination != nullptr &&
           gCopyFileForTests(source, destination);
}

void FileUtils::SetCopyFileFunctionForTests(CopyFileFunction function) {
    gCopyFileForTests = function;
}

// ---- folders ----

bool FileUtils::DirectoryExists(const char* path) {
    if (IsEmpty(path)) {
        return false;
    }
    // Opening the folder needs read permission, so one that may not be listed counts as missing.
    // CreateDirectory and ListSubdirectories inherit this.
    DIR* folder = ::opendir(path);
    if (folder == nullptr) {
        return false;
    }
    ::closedir(folder);
    return true;
}

bool FileUtils::CreateDirectory(i32 location, const char* path) {
    (void)location;
    if (IsEmpty(path)) {
        return false;
    }
    if (DirectoryExists(path)) {
        return true;
    }
    const size_t length = std::strlen(path);
    // The limit keeps the longest accepted path and its NUL within the level buffer.
    if (length > kMaxDirectoryPath) {
        return false;
    }
    char level[kMaxDirectoryPath + 1];
    size_t position = 0;
    if (length >= 2 && path[1] == ':') {
        // Starting behind the prefix avoids a mkdir for the drive itself: "C:/a/b" begins with
        // "C:/a".
        position = 3;  // drive prefix such as C:/
    } else if (path[0] == '/' || path[0] == '\\') {
        // Skips the leading separator, so "/a/b" creates "/a" and then "/a/b".
        position = 1;
    }
    bool result = true;
    bool attempted = false;
    for (; position <= length; ++position) {
        // The end of the text counts as a separator too; otherwise the last level would not be
        // created.
        if (position < length && path[position] != '/' && path[position] != '\\') {
            continue;
        }
        if (position == 0) {
            continue;
        }
        std::memcpy(level, path, position);
        level[position] = '\0';
        attempted = true;
        // Parents that exist already are normal and not an error. After a real failure the loop
        // still tries the deeper levels, but the call returns false.
        if (::mkdir(level, 0755) != 0 && errno != EEXIST) {
            Log::WarningF(1, "Could not create directory: '%s' (errno: %d)", level, errno);
            result = false;
        }
    }
    // No level is attempted for a bare "C:", because the start position 3 lies past its length of
    // 2. The answer is then whether that folder exists.
    return attempted ? result : DirectoryExists(path);
}

void FileUtils::NormalizeURLPath(String& path) {
    if (path.IsEmpty()) {
        return;
    }
    static const char kScheme[] = "file://";
    if (path.StartsWith(String(kScheme))) {
        path.Remove(0, sizeof(kScheme) - 1);
    }
    const u32 length = path.GetTextLength();
    // The minimum length of 2 keeps a lone "/", which would otherwise become empty. One trailing
    // slash is removed, not a whole run of them.
    if (length >= 2 && path.GetText()[length - 1] == '/' && !path.EqualsCString("file:///")) {
        path.Remove(length - 1, 1);
    }
}

namespace {

int CompareBytes(const struct dirent** a, const struct dirent** b) {
    // strcmp ignores the locale, so the order is the same on each device, with "B" before "a".
    return std::strcmp((*a)->d_name, (*b)->d_name);
}

// Sorted entries of a folder (byte order); null when it cannot be listed.
struct Listing {
    struct dirent** entries = nullptr;
    int count = -1;
    // scandir allocates the array and each entry, and this object owns them both. On failure count
    // is -1, so the destructor's loop does not run and it frees a null pointer, which is allowed.
    explicit Listing(const char* folder) { count = ::scandir(folder, &entries, nullptr, CompareBytes); }
    ~Listing() {
        for (int i = 0; i < count; ++i) {
            std::free(entries[i]);
        }
        std::free(entries);
    }
    // A copy would free the same entries a second time.
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;
};

bool IsDotEntry(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

}  // namespace

bool FileUtils::ListDirectory(const String& pattern, Array<String>* names) {
    if (pattern.IsEmpty() || names == nullptr) {
        return false;
    }
    const i32 slash = pattern.FindLastOf("/", 0, -1, true);
    // A pattern without a slash names no folder and is refused.
    if (slash < 0) {
        return false;
    }
    String folder;
    folder.InitLeft(pattern, static_cast<u32>(slash));
    const char* text = pattern.GetText();
    const u32 length = pattern.GetTextLength();
    const bool hasFilter = text[length - 1] != '*';
    char filter[4] = {0, 0, 0, 0};
    const u32 filterLength = length < 3 ? length : 3;
    std::memcpy(filter, text + length - filterLength, filterLength);
    Listing listing(folder.IsEmpty() ? "/" : folder.GetText());
    if (listing.count < 0) {
        return false;
    }
    const u32 before = names->GetCount();
    // Walking the sorted list backwards adds names in descending order, "b.txt" before "a.txt".
    for (int i = listing.count - 1; i >= 0; --i) {
        const char* name = listing.entries[i]->d_name;
        if (IsDotEntry(name)) {
            continue;
        }
        const size_t nameLength = std::strlen(name);
        bool take = !hasFilter && name[0] != '.';
        // The dot must stand fourth from the end, so "txt" matches "a.txt" but not "a.text". With
        // '*' this test also lets in hidden names of that shape: ".git" is taken, ".bashrc" is
        // not.
        if (!take && nameLength > 3 && name[nameLength - 4] == '.') {
            take = !hasFilter || std::memcmp(name + nameLength - 3, filter, 3) == 0;
        }
        if (take) {
            names->Add(String(name));
        }
    }
    // Names already in the array are kept and do not count. A folder that can be read but yields
    // no match gives false as well.
    return names->GetCount() > before;
}

bool FileUtils::ListSubdirectories(const String& folder, Array<String>* names) {
    if (folder.IsEmpty() || names == nullptr || !DirectoryExists(folder.GetText())) {
        return false;
    }
    Listing listing(folder.GetText());
    if (listing.count < 0) {
        return false;
    }
    const u32 before = names->GetCount();
    for (int i = listing.count - 1; i >= 0; --i) {
        const char* name = listing.entries[i]->d_name;
        if (IsDotEntry(name)) {
            continue;
        }
        String path;
        path.InitConcatCString(folder, "/");
        path.AppendText(name);
        // Testing by opening follows symbolic links, so a link to a folder is listed, while a
        // folder that cannot be opened is left out. Hidden folders are included.
        if (DirectoryExists(path.GetText())) {
            names->Add(String(name));
        }
    }
    return names->GetCount() > before;
}

// ---- time records ----

namespace {

enum class Stamp { kModification, kAccess, kStatusChange };

bool ReadTime(const char* path, Stamp which, FileTime* out) {
    struct stat status;
    if (IsEmpty(path) || out == nullptr || ::stat(path, &status) != 0) {
        return false;
    }
    // Modification time is the default; the other two stamps replace it.
    time_t stamp = status.st_mtime;
    if (which == Stamp::kAccess) {
        stamp = status.st_atime;
    } else if (which == Stamp::kStatusChange) {
        stamp = status.st_ctime;
    }
    struct tm local;
    // localtime_r fills the caller's struct instead of a shared one, so concurrent calls do not
    // overwrite each other's result.
    if (::localtime_r(&stamp, &local) == nullptr) {
        return false;
    }
    out->year = static_cast<u16>(local.tm_year + 1900);
    // The month stays zero-based while the year is made whole: December 2023 is stored as year
    // 2023, month 11. The day of the week counts from Sunday as 0.
    out->month = static_cast<u16>(local.tm_mon);
    out->dayOfWeek = static_cast<u16>(local.tm_wday);
    out->day = static_cast<u16>(local.tm_mday);
    out->hour = static_cast<u16>(local.tm_hour);
    out->minute = static_cast<u16>(local.tm_min);
    out->second = static_cast<u16>(local.tm_sec);
    out->reserved = 0;
    return true;
}

}  // namespace

bool FileUtils::GetFileModificationTime(const char* path, FileTime* time) {
    return ReadTime(path, Stamp::kModification, time);
}

bool FileUtils::GetFileAccessTime(const char* path, FileTime* time) {
    return ReadTime(path, Stamp::kAccess, time);
}

bool FileUtils::GetFileStatusChangeTime(const char* path, FileTime* time) {
    return ReadTime(path, Stamp::kStatusChange, time);
}

// ---- platform queries ----

bool DeviceQueries::OpenPersistentStorageManager(u32 valueA, u32 valueB) {
    sDeviceQueries.storageValueA = valueA;
    sDeviceQueries.storageValueB = valueB;
    return false;
}

bool DeviceQueries::IsPersistentStorageManagerAvailable() {
    return false;
}

bool DeviceQueries::IsPersistentStorageAvailable() {
    return true;
}

void DeviceQueries::OpenPersistentStorage() {
    sDeviceQueries.storageWord = 0;
}

bool DeviceQueries::GetStateA() {
    return true;
}

bool DeviceQueries::GetStateB() {
    return true;
}

bool DeviceQueries::GetStateC() {
    return true;
}

bool DeviceQueries::GetStateD() {
    return true;
}

bool DeviceQueries::GetFileSize(const char* path, u32* size) {
    (void)path;
    (void)size;
    // *size is not written, so a caller has to check the result before using it.
    return false;
}

bool DeviceQueries::RemoveFolder(i32 location, const char* path, bool flag) {
    (void)location;
    (void)path;
    (void)flag;
    return false;
}

bool DeviceQueries::IsGameSuspended() {
    return sDeviceQueries.gameSuspended;
}

void* DeviceQueries::UpdateSuspendedGame(void* game) {
    return game;
}

bool NativeDialog::IsPending() {
    return sDeviceQueries.requestPending;
}

bool NativeDialog::ResetResult() {
    // While a request is pending its result is kept and the reset is refused; the caller has to
    // try again later.
    if (sDeviceQueries.requestPending) {
        return false;
    }
    sDeviceQueries.requestResult = nullptr;
    return true;
}

void* NativeDialog::GetResult() {
    return sDeviceQueries.requestResult;
}

void* NativeDialog::WaitResult(void* request) {
    return request;
}

void NativeDialog::SetStateForTests(bool pending, i32 result) {
    sDeviceQueries.requestPending = pending;
    // The number is widened to pointer size and stored in the pointer itself. It is a value to
    // cast back, not an address to read through.
    sDeviceQueries.requestResult = reinterpret_cast<void*>(static_cast<intptr_t>(result));
}
