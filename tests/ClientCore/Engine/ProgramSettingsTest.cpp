// The settings screen in the korvagame program, from one run of the
// settings touches (tools/packbuilder/data/SettingsTouches.txt) on the
// fixed game clock and a second run, without touches, on the same data
// folder: the main menu's options lead to the settings, the music and
// effects volumes go down to silence in the run's wave file, and the
// second run starts with the settings the first one saved.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "SamplePack.h"
#include "support/PNGImage.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

using program_run::CountOf;
using program_run::FlatShare;
using program_run::Places;

// The settings run ends a few seconds after its back button; the second
// run stays in the main menu.
constexpr int kSettingsFrames = 1080;
constexpr int kKeptFrames = 420;
// A sample of the wave file (16-bit, two channels, 44.1 kHz) at most this
// far from zero is silence.
constexpr int kSilence = 16;

struct SettingsRuns {
    int status = -1;
    int keptStatus = -1;
    std::string errors;
    std::string folder;
    std::string log;
    std::string keptLog;
    std::string wave;
    std::string keptWave;
};

// The largest sample (absolute) of the wave file between two times; -1
// when the file is shorter.
int PeakBetween(const std::string& wave, double from, double to) {
    constexpr size_t kHeader = 44;
    constexpr double kBytesPerSecond = 44100.0 * 4.0;
    const size_t begin = kHeader + static_cast<size_t>(from * kBytesPerSecond) / 4 * 4;
    const size_t end = kHeader + static_cast<size_t>(to * kBytesPerSecond) / 4 * 4;
    if (end > wave.size() || begin >= end) {
        return -1;
    }
    int peak = 0;
    for (size_t at = begin; at + 1 < end; at += 2) {
        const int sample = static_cast<int16_t>(static_cast<u16>(static_cast<u8>(wave[at])) |
                                                static_cast<u16>(static_cast<u8>(wave[at + 1]) << 8));
        peak = std::max(peak, std::abs(sample));
    }
    return peak;
}

class ProgramSettingsRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sDir = new TempDir;
        sRuns = new SettingsRuns;
        SettingsRuns& r = *sRuns;
        r.folder = std::filesystem::canonical(sDir->Path()).string();
        if (!program_run::WritePack(PACKBUILDER_PATH, r.folder)) {
            return;
        }
        const std::string common = "--data '" + r.folder + "' --fixed-fps 60 --date " + sample_pack::kSampleDay;
        r.status = program_run::Run(KORVAGAME_PATH, r.folder,
                                    common + " --frames " + std::to_string(kSettingsFrames) + " --touches '" +
                                        KORVA_SETTINGS_TOUCHES + "' --capture frames --audio-out settings.wav " +
                                        program_run::kCapturedOnlyOption,
                                    &r.errors);
        r.log = TempDir::Read(r.folder + "/OVXClient.log");
        r.wave = TempDir::Read(r.folder + "/settings.wav");
        if (r.status != 0) {
            return;
        }
        r.keptStatus = program_run::Run(
            KORVAGAME_PATH, r.folder, common + " --frames " + std::to_string(kKeptFrames) + " --audio-out kept.wav",
            &r.errors);
        r.keptLog = TempDir::Read(r.folder + "/OVXClient.log");
        r.keptWave = TempDir::Read(r.folder + "/kept.wav");
    }

    static void TearDownTestSuite() {
        delete sRuns;
        sRuns = nullptr;
        delete sDir;
        sDir = nullptr;
    }

    void SetUp() override {
        ASSERT_EQ(sRuns->status, 0) << sRuns->errors;
        ASSERT_EQ(sRuns->keptStatus, 0) << sRuns->errors;
    }

    static TempDir* sDir;
    static SettingsRuns* sRuns;
};

TempDir* ProgramSettingsRun::sDir = nullptr;
SettingsRuns* ProgramSettingsRun::sRuns = nullptr;

TEST_F(ProgramSettingsRun, NeitherRunLogsAWarningOrErrorOfItsOwn) {
    EXPECT_EQ(program_run::UnexpectedLogLines(sRuns->log + sRuns->keptLog, {}), "");
}

TEST_F(ProgramSettingsRun, TheOptionsLeadToTheSettingsWhoseArrowsAndBackButtonAnswer) {
    const std::string& log = sRuns->log;
    const std::vector<std::string> texts = {
        "InputManager.onClickedButton ( HUDMenuMain.CommonTablet_Button_Text_Idle_options, false)",
        "InputManager.onClickedButton ( HUDMenuHelpOptions.CommonTablet_Button_Settings_Idle, false)",
        "InputManager.onClickedButton ( HUDMenuSettings.CommonTablet_Button_LeftArrow_Idle_Music, false)",
        "InputManager.onClickedButton ( HUDMenuSettings.CommonTablet_Button_LeftArrow_Idle_Effects, false)",
        "InputManager.onClickedButton ( HUDMenuSettings.CommonTablet_Button_Back_Idle, false)",
        "[SAVING SAVED GAME] : Saving"};
    const std::vector<size_t> places = Places(log, texts);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_NE(places[i], std::string::npos) << "missing in order: " << texts[i];
    }
    EXPECT_EQ(CountOf(log, "HUDMenuSettings.CommonTablet_Button_LeftArrow_Idle_Music, false)"), 17);
    EXPECT_EQ(CountOf(log, "HUDMenuSettings.CommonTablet_Button_LeftArrow_Idle_Effects, false)"), 17);
    EXPECT_EQ(CountOf(log, "[HUD] : No treatment for button"), 0);
    // Each screen change has its button (the navigation graph's markers),
    // and the shop's copy of the texts is no repeated load.
    EXPECT_EQ(CountOf(log, "HUD change without changing button"), 0);
    EXPECT_EQ(CountOf(log, "already loaded localization file"), 0);

    // Frame 480: the settings screen, its tips button's flat fill left of
    // its label.
    PNGImage frame;
    std::string error;
    ASSERT_TRUE(ReadPNGFile(sRuns->folder + "/frames/frame-0480.png", &frame, &error)) << error;
    ASSERT_EQ(frame.width, 1024u);
    EXPECT_GT(FlatShare(frame, 90, 288, 190, 312), 0.98);
    const u8* fill = frame.Pixel(120, 300);
    EXPECT_GT(fill[2], fill[0] + 16) << "a blue-grey fill";
}

// The share of a volume bar's row (the bar spans x 440 to 729 of the
// 1024 x 600 frame) drawn in the bar's fill, orange; -1 when the frame
// cannot be read.
double SettingsBarFill(const std::string& folder, int frameNumber, u32 y) {
    char name[32];
    std::snprintf(name, sizeof name, "/frames/frame-%04d.png", frameNumber);
    PNGImage frame;
    std::string error;
    if (!ReadPNGFile(folder + name, &frame, &error) || frame.width != 1024u || frame.height != 600u) {
        ADD_FAILURE() << name << ": " << error;
        return -1.0;
    }
    constexpr u32 kLeft = 440;
    constexpr u32 kRight = 729;
    int filled = 0;
    for (u32 x = kLeft; x < kRight; ++x) {
        const u8* p = frame.Pixel(x, y);
        filled += p[0] > 200 && p[1] > 130 && p[1] < 190 && p[2] < 90 ? 1 : 0;
    }
    return static_cast<double>(filled) / static_cast<double>(kRight - kLeft);
}

// The bars show the volumes: full at first, each left arrow takes 15 of
// 255 off its bar, from the right.
TEST_F(ProgramSettingsRun, TheVolumeBarsShrinkWithEachLeftArrow) {
    constexpr u32 kMusic = 120;
    constexpr u32 kEffects = 174;
    struct Case {
        int frame;
        int musicTaps;
        int effectsTaps;
    };
    // Music taps every 0.2 s from 6.5 s, effects from 9.9 s (17 each).
    const Case cases[] = {{360, 0, 0}, {480, 8, 0}, {600, 17, 1}, {720, 17, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        EXPECT_NEAR(SettingsBarFill(sRuns->folder, c.frame, kMusic), (255.0 - 15.0 * c.musicTaps) / 255.0, 0.02);
        EXPECT_NEAR(SettingsBarFill(sRuns->folder, c.frame, kEffects), (255.0 - 15.0 * c.effectsTaps) / 255.0,
                    0.02);
    }
}

TEST_F(ProgramSettingsRun, TheVolumesGoDownToSilenceAndStaySoInTheNextRun) {
    // The menu music sounds before the first arrow (6.5 s) and is silent
    // once both volumes are off (the last arrow at 13.1 s).
    EXPECT_GT(PeakBetween(sRuns->wave, 3.0, 6.0), 1000);
    EXPECT_GT(PeakBetween(sRuns->wave, 7.0, 8.0), PeakBetween(sRuns->wave, 11.0, 12.0)) << "going down";
    const int after = PeakBetween(sRuns->wave, 14.0, 18.0);
    EXPECT_GE(after, 0);
    EXPECT_LE(after, kSilence);
    // The next run reads the saved volumes: the main menu that sounded in
    // the first run from 2 s on is silent.
    EXPECT_GT(PeakBetween(sRuns->wave, 2.0, 6.0), 1000);
    const int kept = PeakBetween(sRuns->keptWave, 2.0, 6.5);
    EXPECT_GE(kept, 0);
    EXPECT_LE(kept, kSilence);
    EXPECT_EQ(CountOf(sRuns->keptLog, "[FIRST SAVE CREATION]"), 0) << "the second run has the first one's save";
}

}  // namespace
