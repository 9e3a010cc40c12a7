/*
 * These tests pin down how ClientOptions turns stored settings into the values the client uses.
 * The plain tests set fields on a local ClientOptions and read them back through getters that
 * apply defaults, caps and fallbacks. The kernel tests install test doubles first, start the
 * Kernel, then call Apply, which reads display data from the device and hands the kernel's
 * localization table to ClientTexts. That table is static state shared across tests, so the
 * fixture resets it after each one.
 */
#include "ClientCore/Engine/ClientOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClientCore/Engine/ClientTexts.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "support/KernelDoubles.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"

namespace kd = kernel_doubles;

namespace {

// Compared with the recorded log text, so a change to the wording in ClientOptions has to be
// repeated here.
const char kAntialiasMessage[] = "Antialias disabled to enable Post Render Effects based on Zbuffer.";

// Gives Apply one display mode and a fixed 1024 x 600 screen, the limits that the full-screen size
// checks are worked out from.
class SizedDevice : public kd::Device {
public:
    bool GetDisplayModes(Array<GFXDisplayMode>* modes) const override {
        return modes->Add(GFXDisplayMode{1024, 600}) >= 0;
    }
    bool GetScreenSize(u16* width, u16* height) const override {
        *width = 1024;
        *height = 600;
        return true;
    }
};

// Counts the rows it is given instead of storing them, and reports language 2 so that the test can
// recognise the index when it comes back through ClientTexts.
class CountingTable : public LocalizationTable {
public:
    void AddString(u32, const String&, const String&, const String&) override { ++rows; }
    u32 GetSystemLanguageIndex() const override { return 2; }
    int rows = 0;
};

class OptionsMaker : public kd::Maker {
public:
    GFXDevice* MakeGraphicsDevice() override { return withDevice ? MEM_NEW(kMemoryTagDebug0, SizedDevice) : nullptr; }
    LocalizationTable* MakeLocalizationTable() override { return MEM_NEW(kMemoryTagDebug0, CountingTable); }
    // Read when the kernel asks for its device, so it has to be set before Kernel::Init; false
    // makes the maker return a null device.
    bool withDevice = true;
};

class ClientOptionsKernelTest : public ::testing::Test {
protected:
    void Start(bool withDevice) {
        mMaker.withDevice = withDevice;
        mKernel = Kernel::GetInstance();
        ASSERT_TRUE(mKernel->Init(1));
    }
    // ClientTexts may still point at the table obtained from this kernel, so the pointer is
    // cleared before Shutdown. The null check covers a test that ends before Start has fetched the
    // kernel.
    void TearDown() override {
        ClientTexts::SetTable(nullptr, 0);
        if (mKernel != nullptr) {
            mKernel->Shutdown();
        }
    }
    OptionsMaker mMaker;
    // Holds the address of mMaker, so it is declared after it: members are destroyed in reverse
    // order, and the registration ends while the maker still exists.
    kd::ScopedServiceMaker mInstalled{&mMaker};
    Kernel* mKernel = nullptr;
};

TEST(ClientOptions, QualityLevelsInUse) {
    struct Case {
        i16 defaultLevel;
        i32 userLevel;
        i32 expected;
        bool logs;
    };
    // A default of -1 forces level 1 whatever the user chose, and logs why. Otherwise a user level
    // of 0 means "use the default" (1 and 0 give 1), and any other listed level wins (1 and 4 give
    // 4).
    const Case cases[] = {
        {-1, 0, 1, true}, {-1, 4, 1, true}, {1, 0, 1, false}, {1, 4, 4, false}, {3, 0, 3, false},
    };
    for (const Case& c : cases) {
        LogRecorder log;
        ClientOptions options;
        options.SetDefaultAntialiasLevel(c.defaultLevel);
        options.SetAntialiasLevel(c.userLevel);
        EXPECT_EQ(options.GetAntialiasLevel(), c.expected) << c.defaultLevel << "/" << c.userLevel;
        EXPECT_EQ(log.Count(kAntialiasMessage), c.logs ? 1 : 0);
        // The override changes only the effective level: with default -1 and user 4 the getter
        // above gives 1, while the user's own choice still reads 4.
        EXPECT_EQ(options.GetUserAntialiasLevel(), c.userLevel);
    }

    ClientOptions options;
    options.SetDefaultShadowLevel(2);
    options.SetDefaultPostRenderEffectsLevel(3);
    options.SetDefaultReflectionLevel(1);
    EXPECT_EQ(options.GetShadowLevel(), 2);
    EXPECT_EQ(options.GetPostRenderEffectsLevel(), 3);
    EXPECT_EQ(options.GetReflectionLevel(), 1);
    options.SetShadowLevel(5);
    // Unlike 0 for antialiasing, a user level of -1 counts as a real choice here and replaces the
    // default of 3.
    options.SetPostRenderEffectsLevel(-1);
    options.SetReflectionLevel(7);
    EXPECT_EQ(options.GetShadowLevel(), 5);
    EXPECT_EQ(options.GetPostRenderEffectsLevel(), -1);
    EXPECT_EQ(options.GetReflectionLevel(), 7);
}

TEST(ClientOptions, FullScreenAndRenderType) {
    ClientOptions options;
    EXPECT_FALSE(options.IsFullScreen());
    options.SetFullScreen(true);
    EXPECT_TRUE(options.IsFullScreen());
    // Withdrawing the permission hides the earlier request for full screen without a second
    // SetFullScreen call.
    options.SetFullScreenAllowed(false);
    EXPECT_FALSE(options.IsFullScreen());

    struct Case {
        i32 type;
        bool cap;
        bool failSafe;
        i32 expected;
    };
    // The cap only lowers: 2 becomes 1, while 1, 0 and -3 pass unchanged. Forced fail-safe gives 0
    // and takes precedence over the cap.
    const Case cases[] = {
        {2, false, false, 2}, {2, true, false, 1}, {0, true, false, 0}, {-3, true, false, -3},
        {1, true, false, 1},  {2, false, true, 0}, {2, true, true, 0},
    };
    for (const Case& c : cases) {
        ClientOptions o;
        o.SetRenderType(c.type);
        o.SetRenderTypeCap(c.cap);
        o.SetFailSafeForced(c.failSafe);
        EXPECT_EQ(o.GetRenderType(), c.expected) << c.type << " cap " << c.cap << " fail-safe " << c.failSafe;
    }
}

TEST(ClientOptions, DefaultsAndSelectors) {
    ClientOptions options;
    EXPECT_EQ(options.GetRenderType(), 2);
    EXPECT_EQ(options.GetMusicLevel(), 100);
    EXPECT_EQ(options.GetSoundLevel(), 100);
    EXPECT_EQ(options.GetConnectionCount(), 1);
    EXPECT_TRUE(options.IsFullScreenAllowed());
    EXPECT_EQ(options.GetBackgroundColor(), 0x000000FFu);

    // Channels are packed as red, green, blue, then an opaque alpha byte: 0x12, 0x34, 0x56 give
    // 0x123456FF.
    options.SetBackgroundColor(0x12, 0x34, 0x56);
    EXPECT_EQ(options.GetBackgroundColor(), 0x123456FFu);
    options.SetBackgroundColor(0xFF, 0x00, 0x80);
    EXPECT_EQ(options.GetBackgroundColor(), 0xFF0080FFu);

    options.SetOptionByFlag(ClientOptions::kSelectWindowX, -20);
    options.SetOptionByFlag(ClientOptions::kSelectWindowY, 30);
    options.SetOptionByFlag(ClientOptions::kSelectWindowWidth, 640);
    options.SetOptionByFlag(ClientOptions::kSelectWindowHeight, 480);
    options.SetOptionByFlag(ClientOptions::kSelectFullScreenAllowed, 7);
    // Any nonzero value switches the cap on, so the default render type 2 reads as 1 below.
    options.SetOptionByFlag(ClientOptions::kSelectRenderTypeCap, 9);
    options.SetOptionByFlag(ClientOptions::kSelectDefaultAntialias, -1);
    options.SetOptionByFlag(ClientOptions::kSelectDefaultShadow, 2);
    options.SetOptionByFlag(ClientOptions::kSelectDefaultPostRenderEffects, 3);
    options.SetOptionByFlag(ClientOptions::kSelectDefaultReflection, 4);
    // Neither 64 nor 3 selects an option, so 99 must not turn up in any getter below.
    options.SetOptionByFlag(64, 99);
    options.SetOptionByFlag(3, 99);
    EXPECT_EQ(options.GetWindowX(), -20);
    EXPECT_EQ(options.GetWindowY(), 30);
    EXPECT_EQ(options.GetWindowWidth(), 640);
    EXPECT_EQ(options.GetWindowHeight(), 480);
    EXPECT_TRUE(options.IsFullScreenAllowed());
    EXPECT_TRUE(options.HasRenderTypeCap());
    EXPECT_EQ(options.GetRenderType(), 1);
    EXPECT_EQ(options.GetShadowLevel(), 2);
    EXPECT_EQ(options.GetPostRenderEffectsLevel(), 3);
    EXPECT_EQ(options.GetReflectionLevel(), 4);
    // The recorder starts only now because the message is logged when the level is read, not when
    // the default of -1 is set.
    LogRecorder log;
    EXPECT_EQ(options.GetAntialiasLevel(), 1);
    EXPECT_TRUE(log.Contains(kAntialiasMessage));
}

TEST(ClientOptions, EngineOptionsStaySortedAndReplaceInPlace) {
    ClientOptions options;
    options.SetOption(40, 4);
    options.SetOption(5, 1);
    options.SetOption(12, 3);
    // Setting id 5 again overwrites its value, so five calls leave four entries. Id 0, added last,
    // must still come out first.
    options.SetOption(5, 2);
    options.SetOption(0, 0xFFFFFFFFu);
    ASSERT_EQ(options.GetOptionCount(), 4u);
    const u32 ids[] = {0, 5, 12, 40};
    const u32 values[] = {0xFFFFFFFFu, 2, 3, 4};
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(options.GetOptionIdAt(i), ids[i]);
        EXPECT_EQ(options.GetOptionValueAt(i), values[i]);
    }
    u32 value = 0;
    EXPECT_TRUE(options.GetOption(5, &value));
    EXPECT_EQ(value, 2u);
    // A failed lookup returns false and leaves the output as it was, here the 2 from the lookup
    // before.
    EXPECT_FALSE(options.GetOption(6, &value));
    EXPECT_EQ(value, 2u);
}

TEST(ClientOptions, HTTPRequestLimitFromConnectionCount) {
    // The sign is dropped and the result is held between 1 and 8: -2 gives 2, -12 gives 8 and 0
    // gives 1.
    const std::pair<i32, u16> cases[] = {{0, 1}, {1, 1}, {3, 3}, {8, 8}, {9, 8}, {-12, 8}, {-2, 2}, {-32768, 8}};
    for (const auto& [count, limit] : cases) {
        EXPECT_EQ(ClientOptions::GetHTTPRequestLimit(count), limit) << count;
    }
}

TEST(ClientOptions, LogFileIsTruncatedAttachedAndDetached) {
    TempDir dir;
    const std::string path = dir.Write("OVXClient.log", "old content that must go\n");
    {
        ClientOptions options;
        options.SetLogPath(String(path.c_str()));
        options.OpenLog();
        EXPECT_FALSE(options.IsLogOpen());  // not enabled
        EXPECT_EQ(TempDir::Read(path), "old content that must go\n");

        options.SetLogEnabled(true);
        options.OpenLog();
        ASSERT_TRUE(options.IsLogOpen());
        // Opening alone empties the file, before any message is written.
        EXPECT_EQ(TempDir::Read(path), "");
        Log::Message(0, "into the client log");
        options.CloseLog();
        EXPECT_FALSE(options.IsLogOpen());
        Log::Message(0, "after closing");
        const std::string text = TempDir::Read(path);
        EXPECT_NE(text.find("into the client log"), std::string::npos);
        EXPECT_EQ(text.find("after closing"), std::string::npos);

        // Reopening truncates again; the destructor detaches the file.
        options.OpenLog();
        EXPECT_EQ(TempDir::Read(path), "");
    }
    // The options object went out of scope with its log open, so this message shows that its
    // destructor detached the file from Log.
    Log::Message(0, "after destruction");
    EXPECT_EQ(TempDir::Read(path).find("after destruction"), std::string::npos);

    ClientOptions failing;
    failing.SetLogEnabled(true);
    failing.SetLogPath(String(dir.File("missing/folder/OVXClient.log").c_str()));
    failing.OpenLog();
    EXPECT_FALSE(failing.IsLogOpen());
}

TEST_F(ClientOptionsKernelTest, ApplyReadsTheDeviceAndInstallsTexts) {
    Start(true);
    ClientOptions options;
    options.Apply(mKernel);
    EXPECT_EQ(options.GetKernel(), mKernel);
    ASSERT_EQ(options.GetDisplayModes().GetCount(), 1u);
    EXPECT_EQ(options.GetDisplayModes()[0].width, 1024);
    EXPECT_EQ(options.GetDisplayModes()[0].height, 600);
    EXPECT_EQ(options.GetScreenWidth(), 1024);
    EXPECT_EQ(options.GetScreenHeight(), 600);
    // Counts AddString calls, so this figure has to follow when the number of installed texts
    // changes.
    EXPECT_EQ(static_cast<CountingTable*>(mKernel->GetLocalizationTable())->rows, 147);
    EXPECT_EQ(ClientTexts::GetTable(), mKernel->GetLocalizationTable());
    EXPECT_EQ(ClientTexts::GetLanguageIndex(), 2);

    struct Case {
        u16 requested;
        u16 expected;
    };
    // Zero stands for the screen's own width, larger requests are cut to it (1280 becomes 1024),
    // and smaller ones such as 800 are kept.
    const Case cases[] = {{0, 1024}, {1280, 1024}, {800, 800}, {1024, 1024}};
    for (const Case& c : cases) {
        options.SetFullScreenWidth(c.requested);
        EXPECT_EQ(options.GetFullScreenWidth(), c.expected) << c.requested;
    }
    options.SetFullScreenHeight(0);
    EXPECT_EQ(options.GetFullScreenHeight(), 600);
    options.SetFullScreenHeight(720);
    EXPECT_EQ(options.GetFullScreenHeight(), 600);
}

TEST_F(ClientOptionsKernelTest, ApplyWithoutDeviceKeepsSizesAtZero) {
    Start(false);
    ClientOptions options;
    options.Apply(mKernel);
    EXPECT_EQ(options.GetDisplayModes().GetCount(), 0u);
    EXPECT_EQ(options.GetScreenWidth(), 0);
    // With no device the screen width stays 0, which must not act as a limit, or every request
    // would be cut to nothing.
    options.SetFullScreenWidth(1280);
    EXPECT_EQ(options.GetFullScreenWidth(), 1280);
}

TEST_F(ClientOptionsKernelTest, FullScreenFollowsIntoTheFirstGame) {
    Start(true);
    auto* games = static_cast<kd::Games*>(mKernel->GetGameFactory());
    class OptionGame : public kd::DoubleGame {
    public:
        OptionGame() : kd::DoubleGame("game") {}
        void SetOption(u32 option, u32 value, bool notify) override {
            options[option] = value;
            notified = notify;
        }
        // Starts as true so that the later check proves SetOption was really called with notify
        // set to false.
        bool notified = true;
    };
    OptionGame game;
    ClientOptions options;
    options.SetFullScreen(true);  // no kernel yet: nothing else happens
    options.Apply(mKernel);
    // The kernel is known now but its game list is still empty, so the call must get by without a
    // first game.
    options.SetFullScreen(true);  // no game yet
    games->games.push_back(&game);
    options.SetFullScreen(true);
    EXPECT_EQ(game.options[Game::kOptionFullScreen], 1u);
    EXPECT_FALSE(game.notified);
    options.SetFullScreen(false);
    EXPECT_EQ(game.options[Game::kOptionFullScreen], 0u);
    // The list holds a pointer to a local game, so it is emptied before that object is destroyed
    // and TearDown shuts the kernel down.
    games->games.clear();
}

}  // namespace
