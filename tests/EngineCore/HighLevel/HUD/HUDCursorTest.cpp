/*
 * Saves and loads a cursor under a temporary root folder, which SetUp gives to the global kernel
 * before it creates the cursor and TearDown replaces after releasing it. Saving writes an empty
 * .cur file, and loading fails with or without that file, so a saved cursor cannot be read back.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "EngineCore/HighLevel/HUD/HUDCursor.h"
#include "EngineCore/Kernel/Kernel.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"

namespace {

class HUDCursorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Kernel::GetInstance()->SetRootFolder((mDir.Path().string() + "/").c_str());
        std::filesystem::create_directories(mDir.Path() / "Resources/Cursors");
        mCursor = static_cast<HUDCursor*>(HUDCursor::Create());
    }
    void TearDown() override {
        mCursor->Release();
        Kernel::GetInstance()->SetRootFolder("");
    }

    TempDir mDir;
    HUDCursor* mCursor = nullptr;
};

TEST_F(HUDCursorTest, SaveWritesAnEmptyFileAndLoadAlwaysFails) {
    EXPECT_EQ(mCursor->GetType(), 15);
    mCursor->SetName(String("Arrow"));
    EXPECT_FALSE(mCursor->Load());
    EXPECT_TRUE(mCursor->Save());
    const std::filesystem::path written = mDir.Path() / "Resources/Cursors/Arrow.cur";
    ASSERT_TRUE(std::filesystem::exists(written));
    EXPECT_EQ(std::filesystem::file_size(written), 0u);
    EXPECT_FALSE(mCursor->Load());
    EXPECT_FALSE(mCursor->Reload());
}

TEST_F(HUDCursorTest, SaveFailuresAreReported) {
    LogRecorder log;
    mCursor->SetName(String("../Arrow"));
    EXPECT_FALSE(mCursor->Save());
    EXPECT_TRUE(log.Contains("Bad resource file name"));
    EXPECT_FALSE(std::filesystem::exists(mDir.Path() / "Resources/Arrow.cur"));

    mCursor->SetName(String("Missing/Arrow"));
    EXPECT_FALSE(mCursor->Save());
    // A folder in the name goes in front of Resources/Cursors, so the target lies under Missing,
    // which does not exist, and the save fails.
    const std::string path = mDir.Path().string() + "/Missing/Resources/Cursors/Arrow.cur";
    EXPECT_TRUE(log.Contains("Counld not save HUDCursor '" + path + "'"));
}

}  // namespace
