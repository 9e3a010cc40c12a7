/*
 * Exercises the file helpers against real files in a temporary folder, comparing what a helper
 * reports with what std::filesystem or TempDir::Read finds on disk. The tests create, measure,
 * load, write, remove and list files, read back time records, and clean up URL paths in memory.
 * Where warnings matter, a LogRecorder captures them, so a silent success can be told from a noisy
 * one. The last test pins the constant answers of the platform queries and the native dialog.
 */
#include "EngineCore/LowLevel/Core/Files/FileUtils.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Runs the test body with the temp folder as working folder.
class WorkingFolder {
public:
    // The old folder is saved by the initializer, which runs before the body switches folders. The
    // working folder belongs to the whole process, so without the restore in the destructor later
    // relative paths would resolve inside a temp folder.
    explicit WorkingFolder(const fs::path& folder) : mPrevious(fs::current_path()) { fs::current_path(folder); }
    ~WorkingFolder() { fs::current_path(mPrevious); }

private:
    fs::path mPrevious;
};

TEST(FileUtils, CreateDirectoryMakesEveryLevel) {
    TempDir dir;
    LogRecorder log;
    const std::string deep = dir.File("a/b/c");
    EXPECT_TRUE(FileUtils::CreateDirectory(0, deep.c_str()));
    EXPECT_TRUE(fs::is_directory(dir.File("a")));
    EXPECT_TRUE(fs::is_directory(dir.File("a/b")));
    EXPECT_TRUE(fs::is_directory(deep));
    // Existing levels (the absolute prefix included, never "" for the
    // root) are silent; a trailing separator and backslashes split too.
    EXPECT_TRUE(FileUtils::CreateDirectory(0, (dir.File("a/b/d") + "/").c_str()));
    // The C++ literal holds a single backslash, so the path ends in "a\e" and has to be split
    // there like "a/e".
    EXPECT_TRUE(FileUtils::CreateDirectory(0, (dir.File("a") + "\\e").c_str()));
    EXPECT_TRUE(fs::is_directory(dir.File("a/b/d")));
    // The second and third calls walk over "a" and "a/b" again. An empty log shows that a level
    // that already exists counts as success and gives no warning.
    EXPECT_TRUE(log.Lines().empty());

    {
        WorkingFolder here(dir.Path());
        EXPECT_TRUE(FileUtils::CreateDirectory(0, "x/y"));
        EXPECT_TRUE(fs::is_directory(dir.File("x/y")));
        // The drive prefix is skipped: "C:" is never made, so "C:/x" fails.
        EXPECT_FALSE(FileUtils::CreateDirectory(0, "C:/x"));
        EXPECT_FALSE(fs::exists(dir.File("C:")));
        // On Linux errno 2 is ENOENT: "C:" does not exist in the working folder, so making "C:/x"
        // inside it fails. The count of 1 shows that only the last level is reported, not the
        // skipped prefix.
        EXPECT_EQ(log.Count("Could not create directory: 'C:/x' (errno: 2)"), 1);
    }

    // A level blocked by a file: warning for each level below it, false.
    dir.Write("file", "x");
    log.Clear();
    EXPECT_FALSE(FileUtils::CreateDirectory(0, dir.File("file/m/n").c_str()));
    // The prefix match leaves the errno part open. Both "file/m" and "file/m/n" are reported, so
    // the walk goes on after the first level that fails.
    EXPECT_EQ(log.CountPrefix("Could not create directory: '" + dir.File("file/m") + "'"), 1);
    EXPECT_EQ(log.CountPrefix("Could not create directory: '" + dir.File("file/m/n") + "'"), 1);

    EXPECT_FALSE(FileUtils::CreateDirectory(0, ""));
    EXPECT_FALSE(FileUtils::CreateDirectory(0, nullptr));
    // A single name of 1,100 characters is far beyond the 255 bytes that common Linux file systems
    // allow for one name.
    const std::string tooLong = dir.File(std::string(1100, 'n'));
    EXPECT_FALSE(FileUtils::CreateDirectory(0, tooLong.c_str()));
}

TEST(FileUtils, FilesExistCreateSizeAndRemove) {
    TempDir dir;
    const std::string file = dir.Write("f.txt", "12345");
    EXPECT_TRUE(FileUtils::FileExists(file.c_str()));
    EXPECT_FALSE(FileUtils::FileExists(dir.File("none").c_str()));
    EXPECT_FALSE(FileUtils::FileExists(""));
    EXPECT_TRUE(FileUtils::DirectoryExists(dir.Path().c_str()));
    EXPECT_FALSE(FileUtils::DirectoryExists(file.c_str()));

    // An existing file keeps its bytes; a missing one is created empty.
    EXPECT_TRUE(FileUtils::CanCreateFile(0, file.c_str()));
    EXPECT_EQ(TempDir::Read(file), "12345");
    EXPECT_TRUE(FileUtils::CanCreateFile(2, dir.File("new").c_str()));
    EXPECT_TRUE(fs::exists(dir.File("new")));
    EXPECT_EQ(fs::file_size(dir.File("new")), 0u);
    // Mode 3 is refused where 0 and 2 are accepted, and the refusal leaves no empty file behind.
    EXPECT_FALSE(FileUtils::CanCreateFile(3, dir.File("other").c_str()));
    EXPECT_FALSE(fs::exists(dir.File("other")));
    // The parent folder is missing and is not made on the caller's behalf.
    EXPECT_FALSE(FileUtils::CanCreateFile(0, dir.File("missing/x").c_str()));

    u32 size = 0;
    EXPECT_TRUE(FileUtils::GetFileSize(file.c_str(), &size));
    EXPECT_EQ(size, 5u);
    EXPECT_FALSE(FileUtils::GetFileSize("", &size));
    EXPECT_FALSE(FileUtils::GetFileSize(dir.File("none").c_str(), &size));
    // 4 GiB and more does not fit the answer (a sparse file).
    const std::string big = dir.File("big");
    // Growing the empty file to 1 << 32 = 4,294,967,296 bytes takes hardly any disk space. That is
    // one more than a u32 can hold, and a plain cast would report 0.
    ASSERT_EQ(truncate(dir.Write("big", "").c_str(), (1ll << 32)), 0);
    EXPECT_FALSE(FileUtils::GetFileSize(big.c_str(), &size));
    EXPECT_FALSE(DeviceQueries::GetFileSize(file.c_str(), &size));

    Buffer buffer;
    EXPECT_TRUE(FileUtils::LoadFile(0, file.c_str(), &buffer));
    EXPECT_EQ(buffer.GetSize(), 5u);
    // The five loaded bytes plus "6" make six. Reading back "123456" shows that WriteFile replaces
    // the old content and does not append to it.
    ASSERT_TRUE(buffer.Append(1, "6"));
    EXPECT_TRUE(FileUtils::WriteFile(0, file.c_str(), buffer));
    EXPECT_EQ(TempDir::Read(file), "123456");

    EXPECT_TRUE(FileUtils::RemoveFile(file.c_str()));
    // The file is already gone, so a second removal reports failure instead of passing quietly.
    EXPECT_FALSE(FileUtils::RemoveFile(file.c_str()));
    EXPECT_FALSE(FileUtils::RemoveFileAt(1, file.c_str()));
    EXPECT_FALSE(fs::exists(file));

    const std::string source = dir.Write("s", "abc");
    EXPECT_FALSE(FileUtils::CopyFile(source.c_str(), dir.File("d").c_str(), true));
    EXPECT_FALSE(fs::exists(dir.File("d")));
}

TEST(FileUtils, NormalizeURLPath) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"file://data", "data"},
        {"data/", "data"},
        {"file:///app/data/", "/app/data"},
        {"file:///", "/"},
        {"/", "/"},
        {"a", "a"},
        {"file://file:///", "file:///"},
        {"a//", "a/"},
        {"", ""},
    };
    for (const Case& c : cases) {
        String path(c.in);
        FileUtils::NormalizeURLPath(path);
        EXPECT_STREQ(path.GetText(), c.out) << c.in;
    }
}

// Plain vectors let EXPECT_EQ compare content and order at once and print both lists on a
// mismatch.
std::vector<std::string> Names(const Array<String>& names) {
    std::vector<std::string> out;
    for (u32 i = 0; i < names.GetCount(); ++i) {
        out.push_back(names[i].GetText());
    }
    return out;
}

TEST(FileUtils, ListDirectoryMasks) {
    TempDir dir;
    for (const char* name : {"a", "c", "b", "a.xml", "a.XML", "b.xmls", "xml", ".abc", ".hidden"}) {
        dir.Write(name, "");
    }
    fs::create_directory(dir.File("sub"));
    fs::create_directory(dir.File("d.xml"));

    struct Case {
        const char* mask;
        std::vector<std::string> names;
    };
    // Names come back in descending byte order: "a.xml" precedes "a.XML" because 'x' is 0x78 and
    // 'X' is 0x58. "*.xml" respects case, needs the dot and the exact ending, so "a.XML", "xml"
    // and "b.xmls" drop out, while the folder "d.xml" counts like a file. "*" lists ".abc" but not
    // ".hidden".
    const Case cases[] = {
        {"*", {"xml", "sub", "d.xml", "c", "b.xmls", "b", "a.xml", "a.XML", "a", ".abc"}},
        {"*.xml", {"d.xml", "a.xml"}},
        {"*.abc", {".abc"}},
        {"*.png", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        Array<String> names;
        // This earlier element must survive in first place: new names are appended, and the sort
        // must not reach it, as "xml" and "sub" would otherwise move ahead of it.
        names.Add(String("kept"));
        const String pattern((dir.Path().string() + "/" + c.mask).c_str());
        // A mask without matches returns false, as "*.png" does, and leaves the list as it was.
        EXPECT_EQ(FileUtils::ListDirectory(pattern, &names), !c.names.empty());
        std::vector<std::string> expected = {"kept"};
        expected.insert(expected.end(), c.names.begin(), c.names.end());
        EXPECT_EQ(Names(names), expected);
    }

    Array<String> names;
    EXPECT_FALSE(FileUtils::ListDirectory(String(""), &names));
    EXPECT_FALSE(FileUtils::ListDirectory(String("nofolder"), &names));
    EXPECT_FALSE(FileUtils::ListDirectory(String(dir.File("missing/*").c_str()), &names));
    EXPECT_FALSE(FileUtils::ListDirectory(String("/"), &names));

    EXPECT_TRUE(FileUtils::ListSubdirectories(String(dir.Path().c_str()), &names));
    EXPECT_EQ(Names(names), (std::vector<std::string>{"sub", "d.xml"}));
    // "sub" has no folders inside, and an empty result is reported as false.
    EXPECT_FALSE(FileUtils::ListSubdirectories(String(dir.File("sub").c_str()), &names));
    EXPECT_FALSE(FileUtils::ListSubdirectories(String(""), &names));
}

TEST(FileUtils, TimeRecordsFollowTheLocalTime) {
    TempDir dir;
    const std::string file = dir.Write("t", "x");
    // 2012-03-04 05:06:07 local time, a Sunday.
    struct tm when = {};
    // struct tm counts years from 1900 and months from 0, so 112 is 2012 and 2 is March.
    when.tm_year = 112;
    when.tm_mon = 2;
    when.tm_mday = 4;
    when.tm_hour = 5;
    when.tm_min = 6;
    when.tm_sec = 7;
    // A negative value lets mktime work out whether daylight saving applies, so the hour stays 5
    // in the time zone of the machine.
    when.tm_isdst = -1;
    const time_t stamp = mktime(&when);
    // The file clock may count from another epoch than the system clock, so the stamp is carried
    // over as a distance from now.
    const fs::file_time_type fileTime =
        fs::file_time_type::clock::now() +
        std::chrono::duration_cast<fs::file_time_type::duration>(std::chrono::system_clock::from_time_t(stamp) -
                                                                 std::chrono::system_clock::now());
    fs::last_write_time(file, fileTime);

    FileTime record = {};
    ASSERT_TRUE(FileUtils::GetFileModificationTime(file.c_str(), &record));
    EXPECT_EQ(record.year, 2012);
    // The record keeps the month counted from 0, as struct tm does, while the year is the full
    // number. Day of week 0 is Sunday.
    EXPECT_EQ(record.month, 2);
    EXPECT_EQ(record.day, 4);
    EXPECT_EQ(record.dayOfWeek, 0);
    EXPECT_EQ(record.hour, 5);
    EXPECT_EQ(record.minute, 6);
    EXPECT_EQ(record.second, 7);
    EXPECT_EQ(record.reserved, 0);

    EXPECT_TRUE(FileUtils::GetFileAccessTime(file.c_str(), &record));
    EXPECT_TRUE(FileUtils::GetFileStatusChangeTime(file.c_str(), &record));
    // The record now holds the status change time. Setting the write time does not move that back
    // to 2012, because the system stamps it when the file's metadata changes.
    EXPECT_GE(record.year, 2020);
    EXPECT_FALSE(FileUtils::GetFileModificationTime("", &record));
    EXPECT_FALSE(FileUtils::GetFileAccessTime(dir.File("none").c_str(), &record));
}

TEST(FileUtils, PlatformQueriesHaveFixedAnswers) {
    EXPECT_FALSE(DeviceQueries::OpenPersistentStorageManager(1, 2));
    EXPECT_FALSE(DeviceQueries::IsPersistentStorageManagerAvailable());
    EXPECT_TRUE(DeviceQueries::IsPersistentStorageAvailable());
    EXPECT_TRUE(DeviceQueries::GetStateA() && DeviceQueries::GetStateB() && DeviceQueries::GetStateC() && DeviceQueries::GetStateD());
    EXPECT_FALSE(DeviceQueries::RemoveFolder(1, "/tmp", true));
    EXPECT_FALSE(DeviceQueries::IsGameSuspended());
    int game = 0;
    // The call hands back the very pointer it was given, as WaitResult does below.
    EXPECT_EQ(DeviceQueries::UpdateSuspendedGame(&game), &game);
    EXPECT_FALSE(NativeDialog::IsPending());
    EXPECT_TRUE(NativeDialog::ResetResult());
    EXPECT_EQ(NativeDialog::GetResult(), nullptr);
    EXPECT_EQ(NativeDialog::WaitResult(&game), &game);
}

}  // namespace
