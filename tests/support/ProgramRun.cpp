/*
 * Starts programs through the shell and turns the log and PNG frames they leave into values that
 * tests can compare. RunTouches leads a scripted run: it writes the pack, calls Run in the same
 * folder and loads the log into the TouchRun, whose Frame later reads single captures through
 * ReadRunFrame. The pack has to be written before the program starts, and frames can be read only
 * while the run's folder exists.
 */
#include "support/ProgramRun.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string_view>

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace program_run {

int Run(const std::string& program, const std::string& folder, const std::string& arguments, std::string* errors) {
    const std::string errorPath = folder + "/.stderr";
    // The redirection binds to the program alone, not to cd. The arguments go in unquoted so that
    // the shell splits them, which leaves callers to quote a path inside them. As cd comes first,
    // a relative program path would be looked up from folder.
    const std::string command = "cd '" + folder + "' && '" + program + "' " + arguments + " 2> '" + errorPath + "'";
    const int status = std::system(command.c_str());
    *errors = TempDir::Read(errorPath);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool WritePack(const std::string& packbuilder, const std::string& folder) {
    return std::system(("'" + packbuilder + "' '" + folder + "' > /dev/null").c_str()) == 0;
}

std::vector<size_t> Places(const std::string& log, const std::vector<std::string>& texts) {
    std::vector<size_t> places;
    size_t at = 0;
    for (const std::string& text : texts) {
        // Once a text is missing, npos carries over to the rest. The next search starts at the
        // previous hit's first character, so two equal texts in a row share one place.
        at = at == std::string::npos ? at : log.find(text, at);
        places.push_back(at);
    }
    return places;
}

void ExpectInOrder(const std::string& log, const std::vector<std::string>& texts) {
    const std::vector<size_t> places = Places(log, texts);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_NE(places[i], std::string::npos) << "missing in order: " << texts[i] << "\n" << log;
    }
}

const std::vector<std::string> kMissionStartLogLines = {"[HUD] : hud animation from  to HUDMenuArcanes.Container",
                                                        "[HUD] : HUD change without changing button"};

int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    // Stepping by the length of part skips overlaps: "aa" occurs twice in "aaaa". The search
    // advances by that length, so part must not be empty.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

double MeanLevel(const PNGImage& image) {
    double sum = 0.0;
    for (u32 y = 0; y < image.height; ++y) {
        for (u32 x = 0; x < image.width; ++x) {
            const u8* p = image.Pixel(x, y);
            sum += p[0] + p[1] + p[2];
        }
    }
    // A white and a black pixel give 765 / (3 * 2) = 127.5. The leading 3.0 keeps the product in
    // double, and an image without pixels gives 0 instead of a division by zero.
    return image.width == 0 || image.height == 0 ? 0.0 : sum / (3.0 * image.width * image.height);
}

double FlatShare(const PNGImage& image, u32 x0, u32 y0, u32 x1, u32 y1) {
    const u8* centre = image.Pixel((x0 + x1) / 2, (y0 + y1) / 2);
    int flat = 0;
    int all = 0;
    for (u32 y = y0; y < y1; ++y) {
        for (u32 x = x0; x < x1; ++x) {
            const u8* p = image.Pixel(x, y);
            const int difference = std::abs(p[0] - centre[0]) + std::abs(p[1] - centre[1]) + std::abs(p[2] - centre[2]);
            // The three channel differences share one limit: 8 + 8 + 8 still counts as flat, 25 in
            // one channel does not.
            flat += difference <= 24 ? 1 : 0;
            ++all;
        }
    }
    return all == 0 ? 0.0 : static_cast<double>(flat) / all;
}

u32 LitPoints(const PNGImage& image, u32 x0, u32 y0, u32 x1, u32 y1, int floor) {
    u32 lit = 0;
    for (u32 y = y0; y < y1; ++y) {
        for (u32 x = x0; x < x1; ++x) {
            const u8* p = image.Pixel(x, y);
            lit += p[0] > floor && p[1] > floor && p[2] > floor ? 1 : 0;
        }
    }
    return lit;
}

// Entries match as parts of a line, in every stretch of the log. The last one is needed because
// its name contains "error", one of the marks.
const std::vector<std::string> kEveryRunLogLines = {
    "No input driver has been defined on this platform",
    "FileManipulator is not implemented on this platform",
    "Brennix souldn't be called on this platform",
    "Failed to load local player environment",
    "Loading error at user.loadEnvironment(), forcing user.kResultErrorNotFound",
    "[LOADING SAVED GAME] : Loading result = kResultErrorNotFound",
    "[START] Demo mode has been disabled.",
    "Notifications have been disabled",
    "Updating the available arcanes",
    "[GAME] loading Version configuration file : ",
    "[SAVING SAVED GAME] : Saving!!!",
    "[TEXTS] Trying to load an already loaded localization file ( TextData_) for localization : eng",
    "GL_KHR_no_error",
};

const char kMissionStartLine[] = "' started : MainAI.onLoadMissionXML";
const char kSceneLoadingLine[] = "-- Scene loading and players creation";

std::string UnexpectedLogLines(const std::string& log, const std::vector<std::string>& allowed) {
    static const char* const kMarks[] = {
        "!!!",   "] XXX ", "Could not", "could not", "invalid argument", "not found", "not been registered",
        "Error", "error"};
    // This looks up the allowed entry by its exact text, not the log line, so a shortened form of
    // a teardown text would be allowed in every stretch.
    const auto teardownOnly = [](const std::string& text) {
        return std::find(kMissionStartLogLines.begin(), kMissionStartLogLines.end(), text) !=
               kMissionStartLogLines.end();
    };
    // Before, in and after the menus' teardown.
    enum { kBefore, kTeardown, kAfter } stretch = kBefore;
    std::string unexpected;
    size_t begin = 0;
    while (begin < log.size()) {
        size_t end = log.find('\n', begin);
        end = end == std::string::npos ? log.size() : end;
        const std::string_view line(log.data() + begin, end - begin);
        begin = end + 1;
        const auto holds = [&line](const std::string_view part) { return line.find(part) != line.npos; };
        // The stretch moves before the line is judged, so the mission start's line already counts
        // as teardown and the scene loading's line as after it. It moves forward only: a second
        // mission start does not open the teardown again.
        if (stretch == kBefore && holds(kMissionStartLine)) {
            stretch = kTeardown;
        } else if (stretch == kTeardown && holds(kSceneLoadingLine)) {
            stretch = kAfter;
        }
        const auto allows = [&](const std::string& text) {
            return holds(text) && (stretch == kTeardown || !teardownOnly(text));
        };
        if (std::none_of(std::begin(kMarks), std::end(kMarks), holds) ||
            std::any_of(kEveryRunLogLines.begin(), kEveryRunLogLines.end(), holds) ||
            std::any_of(allowed.begin(), allowed.end(), allows)) {
            continue;
        }
        unexpected.append(line).push_back('\n');
    }
    return unexpected;
}

// These texts and the 512 x 300 check in ReadRunFrame state the same size and have to change
// together.
const char kRunSize[] = "512x300";
const char kRunOptions[] = "--size 512x300 --captured-only";
const char kCapturedOnlyOption[] = "--captured-only";

bool ReadRunFrame(const std::string& path, PNGImage* image, std::string* error) {
    PNGImage read;
    if (!ReadPNGFile(path, &read, error)) {
        return false;
    }
    // A frame of any other size is a run that did not play at the scripted
    // runs' display: doubled, it would pass for a frame of the tablet's.
    if (read.width != 512u || read.height != 300u) {
        *error = path + " is " + std::to_string(read.width) + "x" + std::to_string(read.height) +
                 ", not a frame of the " + kRunSize + " display";
        return false;
    }
    image->width = read.width * 2;
    image->height = read.height * 2;
    image->rgba.resize(static_cast<size_t>(image->width) * image->height * 4);
    for (u32 y = 0; y < image->height; ++y) {
        for (u32 x = 0; x < image->width; ++x) {
            // Halving the target's coordinates repeats each source pixel: (6, 4), (7, 4), (6, 5)
            // and (7, 5) all copy from (3, 2).
            std::memcpy(&image->rgba[(static_cast<size_t>(y) * image->width + x) * 4], read.Pixel(x / 2, y / 2), 4);
        }
    }
    return true;
}

// Frame 7 is read from /frames/frame-0007.png under the run's folder. A failed read is recorded by
// EXPECT, and the caller still gets a default PNGImage.
PNGImage TouchRun::Frame(int number) const {
    char name[32];
    std::snprintf(name, sizeof name, "/frames/frame-%04d.png", number);
    PNGImage image;
    std::string error;
    EXPECT_TRUE(ReadRunFrame(folder + name, &image, &error)) << error;
    return image;
}

void RunTouches(TouchRun* run, const std::string& korvagame, const std::string& packbuilder, const std::string& touches,
                int frames, const std::string& more) {
    // Run changes into the folder first, so a relative path in --data or for the error file would
    // point elsewhere.
    run->folder = std::filesystem::canonical(run->dir.Path()).string();
    if (!WritePack(packbuilder, run->folder)) {
        run->errors = "the pack builder failed";
        return;
    }
    run->status = Run(korvagame, run->folder,
                      "--data '" + run->folder + "' --frames " + std::to_string(frames) +
                          " --fixed-fps 60 --touches '" + touches + "' --capture frames " + kRunOptions + " " + more,
                      &run->errors);
    run->log = TempDir::Read(run->folder + "/OVXClient.log");
}

}  // namespace program_run
