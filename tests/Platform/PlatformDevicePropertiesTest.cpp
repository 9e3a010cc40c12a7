/*
 * Checks a small text file that is created on its first read, and the locale text taken from the
 * environment. Both depend on process-wide state, the folder set for the file and three
 * environment variables, so each fixture puts that state in place before a test and takes it away
 * afterwards. The tests read into char buffers of several sizes, because cutting the text to fit
 * and ending it with a null is part of what they check.
 */
#include "Platform/PlatformDeviceProperties.h"
#include "Platform/PlatformLocale.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempDir.h"

namespace {

class DevicePropertiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(mDir.Path().empty());
        mFolder = mDir.Path().string();
        ASSERT_TRUE(Platform::SetDevicePropertiesFolder(mFolder.c_str()));
    }
    // mDir is destroyed after TearDown, so the folder setting is dropped while the directory
    // object still exists.
    void TearDown() override {
        Platform::SetDevicePropertiesFolder(nullptr);
    }
    std::string PathOf(const char* name) const { return mFolder + "/" + name; }

    TempDir mDir;
    std::string mFolder;
};

TEST_F(DevicePropertiesTest, FirstReadCreatesAStablePin) {
    char first[Platform::kDevicePropertiesMaxSize + 1];
    ASSERT_GT(Platform::ReadDeviceProperties(first, sizeof(first)), 0u);
    const std::string text(first);
    // Eleven characters of prefix, eight hex digits at indexes 11 to 18 and the newline at 19 make
    // 20.
    ASSERT_EQ(text.size(), 20u) << text;
    EXPECT_EQ(text.compare(0, 11, "devicepin::"), 0) << text;
    EXPECT_EQ(text.find_first_not_of("0123456789abcdef", 11), 19u) << text;
    EXPECT_EQ(text.back(), '\n');

    char again[64];
    ASSERT_GT(Platform::ReadDeviceProperties(again, sizeof(again)), 0u);
    EXPECT_STREQ(first, again);
    // Only the file itself remains: the temporary was renamed over it.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(mFolder)) {
        EXPECT_EQ(entry.path().filename(), Platform::kDevicePropertiesFileName);
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST_F(DevicePropertiesTest, ReadIsBoundedAndExistingTextKept) {
    {
        std::ofstream out(PathOf(Platform::kDevicePropertiesFileName));
        out << std::string(10000, 'x');
    }
    static char big[20000];
    // The buffer is larger than the 10000-byte file, so it is the reader's own limit that cuts the
    // text.
    EXPECT_EQ(Platform::ReadDeviceProperties(big, sizeof(big)), Platform::kDevicePropertiesMaxSize);
    EXPECT_EQ(big[Platform::kDevicePropertiesMaxSize], '\0');
    char small[8];
    EXPECT_EQ(Platform::ReadDeviceProperties(small, sizeof(small)), 7u);
    EXPECT_STREQ(small, "xxxxxxx");
    EXPECT_EQ(Platform::ReadDeviceProperties(small, 0), 0u);
}

TEST_F(DevicePropertiesTest, MissingFolderGivesNothing) {
    // Setting a folder that does not exist succeeds; the failure shows in the read, which also
    // empties the buffer.
    ASSERT_TRUE(Platform::SetDevicePropertiesFolder((mFolder + "/absent").c_str()));
    char text[64] = "junk";
    EXPECT_EQ(Platform::ReadDeviceProperties(text, sizeof(text)), 0u);
    EXPECT_STREQ(text, "");
    EXPECT_FALSE(Platform::SetDevicePropertiesFolder(std::string(600, 'a').c_str()));
}

class LocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            const char* value = getenv(kNames[i]);
            mSaved[i] = value != nullptr ? value : "";
            // A missing variable and an empty one are both saved as "", so this flag tells
            // TearDown whether to set or unset.
            mHad[i] = value != nullptr;
            unsetenv(kNames[i]);
        }
    }
    void TearDown() override {
        for (int i = 0; i < 3; ++i) {
            if (mHad[i]) {
                setenv(kNames[i], mSaved[i].c_str(), 1);
            } else {
                unsetenv(kNames[i]);
            }
        }
    }
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string mSaved[3];
    bool mHad[3] = {};
};

TEST_F(LocaleTest, FirstSetVariableWins) {
    char text[16];
    EXPECT_FALSE(Platform::GetLocaleText(text, sizeof(text)));
    EXPECT_STREQ(text, "");

    setenv("LANG", "de_DE.UTF-8", 1);
    setenv("LC_MESSAGES", "", 1);  // empty counts as unset
    ASSERT_TRUE(Platform::GetLocaleText(text, sizeof(text)));
    EXPECT_STREQ(text, "de_DE.UTF-8");
    setenv("LC_MESSAGES", "fr_FR", 1);
    ASSERT_TRUE(Platform::GetLocaleText(text, sizeof(text)));
    EXPECT_STREQ(text, "fr_FR");
    setenv("LC_ALL", "pt_BR.UTF-8@a-very-long-modifier", 1);
    ASSERT_TRUE(Platform::GetLocaleText(text, sizeof(text)));
    // Fifteen characters and the null fill the 16 bytes; a cut text still counts as success.
    EXPECT_STREQ(text, "pt_BR.UTF-8@a-v");
}

}  // namespace
