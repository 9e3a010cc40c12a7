/*
 * Checks device, system, language and folder answers that depend on the process environment, a
 * properties file or uname. Several answers are cached in static state shared between tests, so a
 * case that depends on them sets its inputs, drops the cached value, asks, and drops it again
 * before it ends. ScopedEnvironment puts changed variables back when a test leaves its scope.
 */
#include "EngineCore/LowLevel/Core/System/SystemInfo.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/utsname.h>

#include <cstring>
#include <fstream>
#include <string>

#include "EngineCore/LowLevel/Core/Text/String.h"
#include "Platform/PlatformDeviceProperties.h"
#include "support/TempDir.h"

namespace {

// Sets environment variables for one test and restores them after it.
class ScopedEnvironment {
public:
    // A null value removes the variable. The old state is saved on each call, repeats of a name
    // included.
    void Set(const char* name, const char* value) {
        Save(name);
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        // Backwards, because a name set several times was saved several times: the oldest entry,
        // which holds the value from before the test, has to be written last.
        for (int i = mCount - 1; i >= 0; --i) {
            if (mHad[i]) {
                setenv(mNames[i].c_str(), mValues[i].c_str(), 1);
            } else {
                unsetenv(mNames[i].c_str());
            }
        }
    }

private:
    void Save(const char* name) {
        const char* value = getenv(name);
        mNames[mCount] = name;
        mHad[mCount] = value != nullptr;
        // Copied, since a later setenv may invalidate the pointer from getenv.
        mValues[mCount] = value != nullptr ? value : "";
        ++mCount;
    }
    // Room for 16 Set calls on one object, which a test must not exceed; the language test makes
    // 7.
    std::string mNames[16];
    std::string mValues[16];
    bool mHad[16] = {};
    int mCount = 0;
};

TEST(SystemInfoTest, LanguageFromLocaleText) {
    struct Case {
        const char* text;
        i32 number;
    };
    // Case and separator do not matter, and the part after the language can change the number: pt
    // and pt_PT give 23 but pt_BR and PT-br give 35, and zh_TW and zh-Hant-HK give 34 instead of
    // 6. Unknown text and null give 0.
    const Case cases[] = {
        {"FR", 12}, {"fr_FR.UTF-8", 12}, {"pt", 23},    {"pt_PT", 23},      {"pt_BR.UTF-8", 35}, {"PT-br", 35},
        {"zh", 6},  {"zh_CN", 6},        {"zh_TW", 34}, {"zh-Hant-HK", 34}, {"xx", 0},           {"C", 0},
        {"", 0},    {"en_US", 10},       {"al", 1},     {"ur_PK", 33},      {"es_ES", 29},       {"no", 21},
        {"sh", 27},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SystemInfo::MapLanguage(c.text), c.number) << c.text;
    }
    EXPECT_EQ(SystemInfo::MapLanguage(nullptr), 0);
}

TEST(SystemInfoTest, LanguageIsCachedUntilReset) {
    ScopedEnvironment env;
    env.Set("LC_ALL", nullptr);
    env.Set("LC_MESSAGES", nullptr);
    env.Set("LANG", nullptr);
    // Setting 0 drops the cached number, so the next GetLanguage reads the environment.
    SystemInfo::SetLanguage(0);
    EXPECT_EQ(SystemInfo::GetLanguage(), 0);  // no locale at all

    env.Set("LANG", "xx_YY");
    EXPECT_EQ(SystemInfo::GetLanguage(), 0);
    // A 0 is read again at the next call.
    env.Set("LANG", "pt_BR.UTF-8");
    EXPECT_EQ(SystemInfo::GetLanguage(), 35);
    // A non-zero number stays until a locale change resets it.
    env.Set("LANG", "de_DE");
    EXPECT_EQ(SystemInfo::GetLanguage(), 35);
    SystemInfo::SetLanguage(0);
    EXPECT_EQ(SystemInfo::GetLanguage(), 13);
    // LC_MESSAGES is asked before LANG, which still says de_DE.
    env.Set("LC_MESSAGES", "ja_JP");
    SystemInfo::SetLanguage(0);
    EXPECT_EQ(SystemInfo::GetLanguage(), 19);
    SystemInfo::SetLanguage(0);
}

TEST(SystemInfoTest, DeviceIdentifierFromPropertiesFile) {
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string folder = dir.Path().string();
    const std::string file = folder + "/" + Platform::kDevicePropertiesFileName;
    ASSERT_TRUE(Platform::SetDevicePropertiesFolder(folder.c_str()));
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before the next question; each write replaces the whole file.
    auto write = [&file](const std::string& text) { std::ofstream(file, std::ios::binary) << text; };
    // An identifier another test computed would be kept.
    SystemInfo::ResetTextsForTests(false);

    // Nothing usable: empty, and asked again next time.
    for (const char* text : {"", "model::Slate\n", "devicepin::zz\n", "devicepin::"}) {
        write(text);
        EXPECT_STREQ(SystemInfo::GetDeviceIdentifier(), "") << text;
    }
    // A PIN deep in a long file still counts as long as it lies in the
    // bounded read.
    write(std::string(100, '#') + "\ndevicepin::1a2b\nother::1\n");
    EXPECT_STREQ(SystemInfo::GetDeviceIdentifier(), "841990c62de6eca6c0ac5a3d5b3f6ce5");
    // Cached from now on.
    write("devicepin::ffff\n");
    EXPECT_STREQ(SystemInfo::GetDeviceIdentifier(), "841990c62de6eca6c0ac5a3d5b3f6ce5");

    // An empty text changes nothing.
    SystemInfo::SetDeviceIdentifierFrom("");
    EXPECT_STREQ(SystemInfo::GetDeviceIdentifier(), "841990c62de6eca6c0ac5a3d5b3f6ce5");
    // Leading zeros make no difference: 00001a2b gives the same identifier as 1a2b from the file,
    // whereas abc gives another one of 32 characters.
    SystemInfo::SetDeviceIdentifierFrom("00001a2b");
    EXPECT_STREQ(SystemInfo::GetDeviceIdentifier(), "841990c62de6eca6c0ac5a3d5b3f6ce5");
    SystemInfo::SetDeviceIdentifierFrom("abc");
    EXPECT_EQ(std::strlen(SystemInfo::GetDeviceIdentifier()), 32u);
    EXPECT_STRNE(SystemInfo::GetDeviceIdentifier(), "841990c62de6eca6c0ac5a3d5b3f6ce5");

    Platform::SetDevicePropertiesFolder(nullptr);
    SystemInfo::ResetTextsForTests(false);
}

TEST(SystemInfoTest, OSVersionParsing) {
    struct Case {
        const char* text;
        i32 major, minor, patch;
    };
    const Case cases[] = {
        {"2.1", 2, 1, 0},
        {"2.1.0.14", 2, 1, 0},
        {"junk", 0, 0, 0},
        {"10.3.2", 10, 3, 2},
        {"6.1.0-18-amd64", 6, 1, 0},
        {"7.x", 7, 0, 0},
        {"99999999999.1.1", 2147483647, 1, 1},
    };
    for (const Case& c : cases) {
        SystemInfo::SetOSVersionText(c.text);
        i32 major = -1, minor = -1, patch = -1;
        EXPECT_TRUE(SystemInfo::GetOSVersion(&major, &minor, &patch)) << c.text;
        EXPECT_EQ(major, c.major) << c.text;
        EXPECT_EQ(minor, c.minor) << c.text;
        EXPECT_EQ(patch, c.patch) << c.text;
    }
    // Too long a text is refused and the previous one stays.
    SystemInfo::SetOSVersionText(std::string(300, '1').c_str());
    i32 major = 0, minor = 0, patch = 0;
    EXPECT_TRUE(SystemInfo::GetOSVersion(&major, &minor, &patch));
    EXPECT_EQ(major, 2147483647);
}

TEST(SystemInfoTest, DeviceAndSystemTexts) {
    utsname names;
    ASSERT_EQ(uname(&names), 0);
    EXPECT_STREQ(SystemInfo::GetOSName(), names.sysname);
    EXPECT_STREQ(SystemInfo::GetDeviceName(), names.nodename);
    EXPECT_STREQ(SystemInfo::GetDeviceModel(), "Slate");
    SystemInfo::SetDeviceModel("Phone");
    EXPECT_STREQ(SystemInfo::GetDeviceModel(), "Phone");
    // Null is ignored, while an empty text brings the default back.
    SystemInfo::SetDeviceModel(nullptr);
    EXPECT_STREQ(SystemInfo::GetDeviceModel(), "Phone");
    SystemInfo::SetDeviceModel("");
    EXPECT_STREQ(SystemInfo::GetDeviceModel(), "Slate");
    EXPECT_EQ(SystemInfo::GetPlatformType(), 23);
}

TEST(SystemInfoTest, Folders) {
    ScopedEnvironment env;
    // The shared folders are found from HOME by replacing its last part: .../app/data leads to
    // .../app/shared/photos.
    env.Set("HOME", "/accounts/1000/appdata/app/data");
    env.Set("TEMP", nullptr);
    // Other tests may have asked for the folders already; start uncached.
    SystemInfo::ResetTextsForTests(false);
    String folder;
    ASSERT_TRUE(SystemInfo::GetPicturesFolder(folder));
    EXPECT_TRUE(folder.EqualsCString("/accounts/1000/appdata/app/shared/photos"));
    ASSERT_TRUE(SystemInfo::GetDocumentsFolder(folder));
    EXPECT_TRUE(folder.EqualsCString("/accounts/1000/appdata/app/shared/documents"));
    ASSERT_TRUE(SystemInfo::GetHomeFolder(folder));
    EXPECT_TRUE(folder.EqualsCString("/accounts/1000/appdata/app/data"));
    // Without TEMP the call fails and also clears the output, which still held the home folder.
    EXPECT_FALSE(SystemInfo::GetTempFolder(folder));
    EXPECT_TRUE(folder.EqualsCString(""));
    // Cached: later changes of HOME are not seen.
    env.Set("HOME", "/elsewhere");
    ASSERT_TRUE(SystemInfo::GetHomeFolder(folder));
    EXPECT_TRUE(folder.EqualsCString("/accounts/1000/appdata/app/data"));
    folder.Clear();
    SystemInfo::ResetTextsForTests(false);
}

TEST(SystemInfoTest, BuildStamp) {
    char stamp[SystemInfo::kBuildStampSize];
    // The inputs have the layout of __DATE__ and __TIME__, where a day below 10 is padded with a
    // space; it becomes 03. An unknown month name turns into 00 and an unreadable time into
    // 000000. The stamp is 8 digits, a dot and 6 digits, 15 characters.
    SystemInfo::FormatBuildStamp("Mar  3 2011", "08:05:09", stamp);
    EXPECT_STREQ(stamp, "20110303.080509");
    SystemInfo::FormatBuildStamp("Dec 25 1999", "23:59:58", stamp);
    EXPECT_STREQ(stamp, "19991225.235958");
    SystemInfo::FormatBuildStamp("Foo 25 1999", "bad", stamp);
    EXPECT_STREQ(stamp, "19990025.000000");
    EXPECT_EQ(std::strlen(SystemInfo::GetBuildStamp()), 15u);
}

TEST(SystemInfoTest, FixedAnswers) {
    EXPECT_FALSE(SystemInfo::IsKeepScreenOn());
    SystemInfo::SetKeepScreenOn(true);  // no window: nothing changes
    EXPECT_FALSE(SystemInfo::IsKeepScreenOn());
    EXPECT_EQ(SystemInfo::GetDisplayAdapterMemorySize(), 0u);
    EXPECT_STREQ(SystemInfo::GetDisplayAdapterDriverInfo(), "");
    EXPECT_FALSE(SystemInfo::GetPlatformState());
    int token = 0;
    SystemInfo::SetPlatformHandle(&token);
    EXPECT_EQ(SystemInfo::GetPlatformHandle(), &token);
    EXPECT_EQ(SystemInfo::GetPlatformHandle2(), nullptr);
    // Drops the address before token goes out of scope.
    SystemInfo::SetPlatformHandle(nullptr);
    SystemInfo::Init();
    EXPECT_TRUE(SystemInfo::IsInitialized());
    SystemInfo::Shutdown();
    EXPECT_FALSE(SystemInfo::IsInitialized());
    SystemInfo::LocalTime time;
    EXPECT_TRUE(SystemInfo::GetLocalTime(&time));
    EXPECT_GE(time.values[0], 120);  // years since 1900
    EXPECT_LE(time.values[1], 11);
    EXPECT_EQ(time.values[7], 0);
    EXPECT_GT(SystemInfo::GetUnixTime(), 1600000000);
}

}  // namespace
