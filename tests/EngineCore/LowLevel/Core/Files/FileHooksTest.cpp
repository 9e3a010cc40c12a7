/*
 * Tests the table of optional callbacks through which the file code asks its owner for folders,
 * start mode and file manager. Each accessor calls the installed hook or falls back to a default
 * when there is none. The table is global, so the fixture saves it, clears it for the test and
 * restores it afterwards.
 */
#include "EngineCore/LowLevel/Core/Files/FileHooks.h"

#include <gtest/gtest.h>

#include "EngineCore/LowLevel/Core/Text/String.h"

namespace {

// Takes the installed hooks away for one test and puts them back after.
class FileHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSaved = FileHooks::GetInstalled();
        FileHooks::Clear();
    }
    void TearDown() override { FileHooks::Install(mSaved); }

    FileHooks mSaved;
};

// The String is static because the hook returns a reference, which has to stay valid after the
// call.
const String& Root() {
    static const String root("data/");
    return root;
}

TEST_F(FileHooksTest, DefaultsWithoutOwner) {
    EXPECT_STREQ(FileHooks::RootFolder().GetText(), "");
    EXPECT_STREQ(FileHooks::SecondRootFolder().GetText(), "");
    EXPECT_EQ(FileHooks::StartMode(), 1);
    EXPECT_EQ(FileHooks::GetFileManager(), nullptr);
    EXPECT_EQ(FileHooks::PluginClientKind(), 0);
}

TEST_F(FileHooksTest, InstalledHooksAnswerAndMissingOnesKeepTheirDefaults) {
    FileHooks hooks;
    hooks.rootFolder = &Root;
    // 0 differs from the default of 1, so this also shows that an answer of 0 is not mistaken for
    // a missing hook.
    hooks.startMode = [] { return 0; };
    hooks.pluginClientKind = [] { return 7; };
    FileHooks::Install(hooks);
    EXPECT_STREQ(FileHooks::RootFolder().GetText(), "data/");
    EXPECT_EQ(FileHooks::StartMode(), 0);
    EXPECT_EQ(FileHooks::PluginClientKind(), 7);
    EXPECT_STREQ(FileHooks::SecondRootFolder().GetText(), "");
    EXPECT_EQ(FileHooks::GetFileManager(), nullptr);

    FileHooks::Clear();
    EXPECT_STREQ(FileHooks::RootFolder().GetText(), "");
    EXPECT_EQ(FileHooks::PluginClientKind(), 0);
}

}  // namespace
