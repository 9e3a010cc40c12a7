#pragma once

// Helpers of the tests that run the korvagame program as a child process
// and read what it leaves behind: its log, its captured frames.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/PNGImage.h"
#include "support/TempDir.h"

namespace program_run {

// Runs program in folder with the arguments, standard error to a file read
// into *errors; the exit status, -1 when it did not exit.
int Run(const std::string& program, const std::string& folder, const std::string& arguments, std::string* errors);

// Writes the sample pack into folder with the pack builder; false when the
// builder failed.
bool WritePack(const std::string& packbuilder, const std::string& folder);

// The texts' places in the log, each found after the one before; npos from
// the first one missing on.
std::vector<size_t> Places(const std::string& log, const std::vector<std::string>& texts);

// Expects each text in the log, each found after the one before.
void ExpectInOrder(const std::string& log, const std::vector<std::string>& texts);

// How many times part occurs in text, without overlaps.
int CountOf(const std::string& text, const std::string& part);

// The share of a rectangle's pixels within a software rasteriser's
// rounding of its centre's colour: 1 for a flat fill.
double FlatShare(const PNGImage& image, u32 x0, u32 y0, u32 x1, u32 y1);

// The mean of every pixel's red, green and blue, 0 to 255: how bright the
// whole frame is.
double MeanLevel(const PNGImage& image);

// The points of the rectangle [x0, x1) x [y0, y1) whose red, green and blue
// all lie above floor: light text and pictures on a darker ground.
u32 LitPoints(const PNGImage& image, u32 x0, u32 y0, u32 x1, u32 y1, int floor = 200);

// The lines every run of the sample pack logs with a warning or error mark:
// the platform's missing input driver, file manipulator and social service,
// the first run's missing save, the notices of the start (demo mode and
// notifications off, the arcanes brought up to date, the version file, the
// saves), the second load of the English texts and the graphics driver's
// list of extensions.
extern const std::vector<std::string> kEveryRunLogLines;

// The warnings of a run started by --mission: while the start removes the
// menus, it changes their screen from none to the arcane screen, a change
// that fails and warns twice. They belong to the menus' teardown,
// from the line of the mission's start (kMissionStartLine) to the first
// line of the scene's loading after it (kSceneLoadingLine): allowed to
// UnexpectedLogLines, each is allowed there only, and reported anywhere
// else, in play above all.
extern const std::vector<std::string> kMissionStartLogLines;
extern const char kMissionStartLine[];
extern const char kSceneLoadingLine[];

// The lines of log that carry a warning or error mark ("!!!", the error
// level, "Could not", "could not", "invalid argument", "not found", "not
// been registered", "Error", "error") and none of kEveryRunLogLines or of
// allowed, the intended lines of the run (those of kMissionStartLogLines
// in the menus' teardown only); "" when there is none.
std::string UnexpectedLogLines(const std::string& log, const std::vector<std::string>& allowed);

// The display the scripted runs play at ("512x300"): half the tablet's
// 1024 x 600 in each direction. The software rasteriser's work, most of a
// run's time, falls to a quarter, and the screens are laid out in screen
// units, so they look the same, only coarser. kRunOptions sets it and
// --captured-only (kCapturedOnlyOption): only the frames written are
// drawn, which leaves the rasteriser a sixtieth of its work.
extern const char kRunSize[];
extern const char kRunOptions[];
extern const char kCapturedOnlyOption[];

// Reads a frame of a scripted run on the half-size display (kRunSize): it
// comes back doubled in each direction (each pixel a 2 x 2 block), so checks
// keep the tablet's 1024 x 600 coordinates. False with the reason, also for
// a frame of any other size: a run at the tablet's display is read with
// ReadPNGFile.
bool ReadRunFrame(const std::string& path, PNGImage* image, std::string* error);

// One scripted run of the program, read by the tests of a suite: the
// sample pack written into a folder of its own, the program run there.
struct TouchRun {
    TempDir dir;
    std::string folder;
    int status = -1;
    std::string errors;
    std::string log;

    // The captured frame-NNNN.png, failing the calling test when it cannot
    // be read.
    PNGImage Frame(int number) const;
};

// Runs frames frames of the touches on the fixed game clock (60 a second)
// on the half-size display, capturing frames, with more options appended; the status stays -1 when
// the pack could not be written.
void RunTouches(TouchRun* run, const std::string& korvagame, const std::string& packbuilder, const std::string& touches,
                int frames, const std::string& more);

// The fixture of a suite whose tests read one scripted run: the run is made
// once for the suite by Suite::Start(run).
template <typename Suite>
class TouchRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRun = new TouchRun;
        Suite::Start(sRun);
    }

    static void TearDownTestSuite() {
        delete sRun;
        sRun = nullptr;
    }

    void SetUp() override { ASSERT_EQ(sRun->status, 0) << sRun->errors; }

    static PNGImage Frame(int number) { return sRun->Frame(number); }

    static inline TouchRun* sRun = nullptr;
};

}  // namespace program_run
