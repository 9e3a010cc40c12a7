/*
 * Runs the game as a desktop process: it reads settings from the environment and the command line,
 * prepares the host side, starts the engine through the OVXClient functions and drives it frame by
 * frame. Host settings such as the sound driver, the fixed clock and the game's date are put in
 * place before the engine starts and the clock and date are undone after it is gone. Scene, HUD,
 * mission and touch requests are retried or fed from the frame loop, since they need a running
 * game. The capture state is shared by the loop, the graphics frame hook and the GL table that
 * skips draws.
 */
#include "ClientCore/Engine/Program.h"

#include <arpa/inet.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ClientCore/Engine/ClientEngine.h"
#include "ClientCore/Engine/OVXClient.h"
#include "ClientCore/Engine/ProgramAudioOut.h"
#include "ClientCore/Engine/ProgramMissions.h"
#include "ClientCore/Engine/ProgramTouches.h"
#include "ClientCore/Platform/ClientPlatform.h"
#include "ClientCore/Platform/LocalSocialStore.h"
#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDTemplate.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneFactory.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/SafePath.h"
#include "EngineCore/LowLevel/Core/System/SystemInfo.h"
#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Sound/SNDDeviceOpenAL.h"
#include "Platform/PlatformConfiguration.h"
#include "Platform/PlatformEvents.h"
#include "Platform/PlatformScreen.h"
#include "Platform/PlatformTextInput.h"
#include "Platform/PlatformWindow.h"

// Handed to posix_spawnp, so a program started for a URL inherits this process's environment.
extern char** environ;

namespace {

constexpr u32 kURLCapacity = 1024;
// Starts with a slash because it is joined directly to the app folder, in the pack's file path, in
// its URL and in messages.
constexpr const char* kPackSuffix = "/app/native/KVRX_Low.vdk";
constexpr i32 kMaxDisplaySide = 16384;

// File-level copy of the setting, because the OpenURL callback is registered with a null user
// pointer and has no other way to reach it.
bool sWindowed = false;

constexpr const char* kUsage =
    "usage: korvagame [--app DIR] [--data DIR] [--windowed] [--size WxH] [--frames N] [--fps N] [--fixed-fps N] "
    "[--capture DIR] [--captured-only] "
    "[--hud NAME] [--scene NAME] [--mission NAME] [--touches FILE] [--text-input FILE] [--no-pvrtc-decode] [--stencil] "
    "[--socks HOST:PORT] [--ca-file FILE] [--vdbin-bind ADDR] [--audio-out FILE] [--date YYYY-MM-DD] [--help]";

// One line per host setting, for --help.
struct SettingHelp {
    const char* option;
    const char* variable;
    const char* meaning;
};
// Printed by PrintProgramHelp in this order. A new setting needs a row here, a place in kUsage, a
// branch in both halves of ParseProgramSettings and, if it takes a value, an entry in
// kValueOptions.
constexpr SettingHelp kSettingHelp[] = {
    {"--app DIR", "KORVA_APP", "folder holding app/native/KVRX_Low.vdk (default: the working directory)"},
    {"--data DIR", "KORVA_DATA",
     "working folder given to the engine: its log DIR/OVXClient.log, saves, cache (default: the working directory)"},
    {"--windowed", "KORVA_WINDOWED",
     "an X11 window instead of headless (variable: any value but 0): the left mouse button is a finger, the right "
     "two and the middle three (the wheel spreads them); Escape is the back key"},
    {"--size WxH", "KORVA_SIZE", "display size, each side 1 to 16384 (default: 1024x600)"},
    {"--frames N", "KORVA_FRAMES", "exit after N frames (default: run until asked to exit)"},
    {"--fps N", "KORVA_FPS", "headless frames per second (default: 60; 0: unpaced); windowed keeps the swap interval"},
    {"--fixed-fps N", "KORVA_FIXED_FPS",
     "a fixed game clock: every frame advances the game's time by exactly 1/N s (1-1000), whatever the wall time, "
     "and the frames run unpaced, so frame K shows the same moment on any machine (excludes --fps; KORVA_FPS is "
     "ignored)"},
    {"--capture DIR", "KORVA_CAPTURE",
     "write the first three frames that draw the game (with its scene and HUD), then every 60th, as "
     "DIR/frame-0001.png... DIR/frame-0060.png... (relative: in the data folder)"},
    {"--captured-only", "KORVA_CAPTURED_ONLY",
     "headless, with --capture: the frames not written run the game and its renderer but send no draw to GL, "
     "which makes a run several times faster (variable: any value but 0); an effect that carries the picture from "
     "one frame to the next would show those frames as blank"},
    {"--hud NAME", "KORVA_HUD",
     "instantiate the HUD template NAME into the default user's HUD once the game has started (exit 1 without it)"},
    {"--scene NAME", "KORVA_SCENE",
     "put the default user into the scene NAME (Scenes/NAME.scn) once the game has started (exit 1 without it)"},
    {"--mission NAME", "KORVA_MISSION",
     "once MainAI has ended its splash (state Menu) and the menus take input (a second later), send it "
     "onLoadMissionXML(NAME) then onStartGame(1), as the main menu starts a mission (exit 2 for a name that is empty, "
     "absolute, or holds \"..\" or a backslash, and, before the game starts, for one that is none of the pack's "
     "missions)"},
    {"--touches FILE", "KORVA_TOUCHES",
     "play the touches and keys of FILE (lines \"TIME FINGER PHASE X Y\": seconds from the first frame of the game, "
     "finger 0-4, down, move or up, screen units -1 to 1; lines \"TIME key down|up NAME\": back, the platform's "
     "back key, or escape, enter, space, up, down, left, right, a, d, p, q, r, s, w, z, 1, 2) through the platform "
     "queue (exit 2 for a bad file, naming its line)"},
    {"--text-input FILE", "KORVA_TEXT_INPUT",
     "answer the text prompts (the player's login and e-mail) with the lines of FILE, one line each, and cancel "
     "them past its end (default: lines typed on the terminal when the standard input is one; else cancel)"},
    {"--no-pvrtc-decode", "KORVA_PVRTC_DECODE",
     "keep PVRTC textures compressed where the GPU lacks them, so they do not load (variable: 0)"},
    {"--stencil", "KORVA_STENCIL",
     "take only display configs with an 8-bit stencil buffer, for stereo interlacing (variable: any value but 0)"},
    {"--socks HOST:PORT", "KORVA_SOCKS_PROXY",
     "the SOCKS 4 proxy a plain http request goes through when its direct connection fails (default: none)"},
    {"--ca-file FILE", "KORVA_CA_FILE",
     "trust the certificates of FILE (PEM) for https, beside the system store (default: the system store)"},
    {"--vdbin-bind ADDR", "KORVA_VDBIN_BIND",
     "the IPv4 address a hosted multiplayer server listens on (default: any address)"},
    {"--audio-out FILE", "KORVA_AUDIO_OUT",
     "write the game's sound as a stereo 16-bit 44100 Hz wave file FILE, each frame's time of it (written under a "
     "temporary name beside FILE, renamed at exit; relative: in the data folder; exit 2 when it cannot be written)"},
    {"--date YYYY-MM-DD", "KORVA_DATE",
     "the game's calendar day: the dates and times the game reads are that day at noon plus the time run (the game "
     "clock's under --fixed-fps), so a day's offers and gifts do not depend on when the run starts (default: the "
     "machine's date)"},
    {"--help", "", "this list"},
};

// Accepts the text only when all of it is a decimal number within the bounds. The output is left
// untouched on failure, so the setting keeps what it had.
bool ParseInteger(const char* text, i64 minimum, i64 maximum, i64* out) {
    if (text == nullptr || text[0] == '\0') {
        return false;
    }
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (*end != '\0' || errno == ERANGE || value < minimum || value > maximum) {
        return false;
    }
    *out = value;
    return true;
}

// One side of a display size: "" when it is a count from 1 to
// kMaxDisplaySide, else what is wrong with it.
std::string CheckSide(const char* side, const char* text, i64* out) {
    const std::string name(side);
    // Out of range, strtoll gives the extreme of the sign, which the
    // bounds below report.
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    // The end test catches trailing text: for "1024x600x2" the height text is "600x2", where
    // parsing stops at the second x.
    if (text[0] == '\0' || *end != '\0') {
        return "not WxH (such as 1024x600)";
    }
    if (value > kMaxDisplaySide) {
        return "the " + name + " " + text + " is above the largest side, " + std::to_string(kMaxDisplaySide);
    }
    if (value < 1) {
        return "the " + name + " is " + text + " (each side 1 to " + std::to_string(kMaxDisplaySide) + ")";
    }
    *out = value;
    return "";
}

// A display size "WxH"; "" when it is one, else what is wrong with it.
std::string ParseSize(const char* text, i32* width, i32* height) {
    // Splits at the first lower-case x. A text without one, or one that starts with it, is refused
    // before either side is looked at.
    const char* x = std::strchr(text, 'x');
    if (x == nullptr || x == text) {
        return "not WxH (such as 1024x600)";
    }
    const std::string first(text, static_cast<size_t>(x - text));
    i64 w = 0;
    i64 h = 0;
    // Both sides go to local values first and the caller's width and height are written only when
    // both are good, so a bad height does not leave a half-changed size. The height is not checked
    // once the width is wrong.
    std::string wrong = CheckSide("width", first.c_str(), &w);
    if (wrong.empty()) {
        wrong = CheckSide("height", x + 1, &h);
    }
    if (!wrong.empty()) {
        return wrong;
    }
    *width = static_cast<i32>(w);
    *height = static_cast<i32>(h);
    return "";
}

// The options that take a value, so a scan for an option skips values.
constexpr const char* kValueOptions[] = {"--app",     "--data",    "--size",      "--frames",     "--fps",
                                         "--capture", "--hud",     "--scene",     "--mission",    "--touches",
                                         "--socks",   "--ca-file", "--audio-out", "--vdbin-bind", "--fixed-fps",
                                         "--text-input", "--date"};

// The scans for an option rely on this answer. An option that takes a value but is not in
// kValueOptions would have that value read as an option of its own.
bool TakesValue(const char* option) {
    for (const char* name : kValueOptions) {
        if (std::strcmp(option, name) == 0) {
            return true;
        }
    }
    return false;
}

// The environment variable, or null when its option is on the command
// line: the option wins and the variable is not read.
const char* Variable(const char* name, const char* option, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], option) == 0) {
            return nullptr;
        }
        // Jumps over the value as well, so in "--data --fps" the second word is a folder name and
        // does not hide KORVA_FPS.
        if (TakesValue(argv[i])) {
            ++i;
        }
    }
    return std::getenv(name);
}

bool IsTrueText(const char* text) {
    // Unset, empty and "0" mean off. Any other text means on, "no" and "false" included.
    return text != nullptr && text[0] != '\0' && std::strcmp(text, "0") != 0;
}

bool SetData(ProgramSettings* settings, const char* text) {
    // An empty text is accepted here, unlike in most of the setters below, and RunProgram then
    // fills in the working directory. The length must stay under the buffer size so that strcpy
    // has room for the terminator.
    if (text == nullptr || std::strlen(text) >= sizeof(settings->data)) {
        return false;
    }
    std::strcpy(settings->data, text);
    return true;
}

// The app folder must exist when named.
bool SetApp(ProgramSettings* settings, const char* text) {
    struct stat status;
    // The order of the tests matters: null is ruled out before the text is read. stat follows
    // symbolic links, so a link to a folder is accepted.
    if (text == nullptr || text[0] == '\0' || std::strlen(text) >= sizeof(settings->app) || stat(text, &status) != 0 ||
        !S_ISDIR(status.st_mode)) {
        return false;
    }
    std::strcpy(settings->app, text);
    return true;
}

bool SetHUD(ProgramSettings* settings, const char* text) {
    if (text == nullptr || text[0] == '\0' || std::strlen(text) >= sizeof(settings->hud)) {
        return false;
    }
    std::strcpy(settings->hud, text);
    return true;
}

bool SetScene(ProgramSettings* settings, const char* text) {
    if (text == nullptr || text[0] == '\0' || std::strlen(text) >= sizeof(settings->scene)) {
        return false;
    }
    std::strcpy(settings->scene, text);
    return true;
}

// "HOST:PORT" with a port of 1-65535.
bool SetSocks(ProgramSettings* settings, const char* text) {
    // Split at the last colon: "proxy:1080" gives the 5-character host "proxy" and port 1080. A
    // text without a colon or without a host is refused.
    const char* colon = text != nullptr ? std::strrchr(text, ':') : nullptr;
    if (colon == nullptr || colon == text || static_cast<size_t>(colon - text) >= sizeof(settings->socksHost)) {
        return false;
    }
    i64 port = 0;
    // strtoll would take a sign, so "+1080" passes ParseInteger and is refused by the tests that
    // follow it.
    if (!ParseInteger(colon + 1, 1, 65535, &port) || colon[1] == '+' || colon[1] == '-') {
        return false;
    }
    const size_t length = static_cast<size_t>(colon - text);
    // The host part ends at the colon, not at a terminator, so it is copied by length and
    // terminated by hand.
    std::memcpy(settings->socksHost, text, length);
    settings->socksHost[length] = '\0';
    settings->socksPort = static_cast<u16>(port);
    return true;
}

bool SetCAFile(ProgramSettings* settings, const char* text) {
    if (text == nullptr || text[0] == '\0' || std::strlen(text) >= sizeof(settings->caFile)) {
        return false;
    }
    std::strcpy(settings->caFile, text);
    return true;
}

bool SetVDBINBind(ProgramSettings* settings, const char* text) {
    in_addr address;
    // inet_pton is used only to check the text. The binary address is dropped and the text itself
    // is stored. Host names and an empty text do not pass.
    if (text == nullptr || std::strlen(text) >= sizeof(settings->vdbinBind) ||
        inet_pton(AF_INET, text, &address) != 1) {
        std::fprintf(stderr, "korvagame: the VDBIN bind address must be a dotted IPv4 address\n");
        return false;
    }
    std::strcpy(settings->vdbinBind, text);
    return true;
}

// A file named by an option, copied into its setting's buffer.
template <size_t N>
bool SetFile(char (&field)[N], const char* text, const char* option) {
    // N is deduced from the array, so the bound is that of the field itself. A plain pointer would
    // not compile here, which keeps a wrong size from being passed.
    if (text == nullptr || text[0] == '\0' || std::strlen(text) >= N) {
        std::fprintf(stderr, "korvagame: %s needs a file\n", option);
        return false;
    }
    std::strcpy(field, text);
    return true;
}

bool SetTouches(ProgramSettings* settings, const char* text) { return SetFile(settings->touches, text, "--touches"); }

bool SetTextInput(ProgramSettings* settings, const char* text) {
    return SetFile(settings->textInput, text, "--text-input");
}

bool SetAudioOut(ProgramSettings* settings, const char* text) {
    return SetFile(settings->audioOut, text, "--audio-out");
}

// A mission name becomes a resource path: refused unless safe.
bool SetMission(ProgramSettings* settings, const char* text) {
    if (text == nullptr || text[0] == '\0' || std::strlen(text) >= sizeof(settings->mission) ||
        !IsSafeRelativePath(text, static_cast<u32>(std::strlen(text)))) {
        // Prints its own message, so ParseProgramSettings returns without adding another. The bind
        // address, date and file setters work the same way, while the others leave the message to
        // the caller.
        std::fprintf(stderr, "korvagame: bad mission name '%s'\n", text != nullptr ? text : "");
        return false;
    }
    std::strcpy(settings->mission, text);
    return true;
}

bool SetCapture(ProgramSettings* settings, const char* text) {
    if (text == nullptr || text[0] == '\0' || std::strlen(text) >= sizeof(settings->capture)) {
        return false;
    }
    std::strcpy(settings->capture, text);
    return true;
}

// A frame rate from minimum to kMaxFPS.
bool ParseFPS(const char* text, i64 minimum, i32* out) {
    i64 fps = 0;
    if (!ParseInteger(text, minimum, ProgramSettings::kMaxFPS, &fps)) {
        return false;
    }
    *out = static_cast<i32>(fps);
    return true;
}

bool SetFPS(ProgramSettings* settings, const char* text) {
    // Zero is allowed and means unpaced: FramePacer then never sleeps.
    return ParseFPS(text, 0, &settings->fps);
}

bool SetFixedFPS(ProgramSettings* settings, const char* text) {
    // Zero is refused because the fixed clock divides by this rate.
    return ParseFPS(text, 1, &settings->fixedFPS);
}

bool SetDate(ProgramSettings* settings, const char* text) {
    if (!ParseProgramDate(text, &settings->dateYear, &settings->dateMonth, &settings->dateDay)) {
        std::fprintf(stderr, "korvagame: bad date '%s' (YYYY-MM-DD)\n", text != nullptr ? text : "");
        return false;
    }
    return true;
}

// Whether option stands on the command line as an option (not a value).
bool HasOption(const char* option, int argc, char** argv) {
    // The same walk as in Variable, so both agree on which words are options and which are values.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], option) == 0) {
            return true;
        }
        if (TakesValue(argv[i])) {
            ++i;
        }
    }
    return false;
}

// The absolute folder that holds app/native, from the setting or the
// working directory.
bool ResolveAppFolder(const ProgramSettings& settings, char* folder, size_t capacity) {
    if (settings.app[0] == '\0') {
        // getcwd already gives an absolute path, which the pack URL needs. The named folder below
        // gets the same through realpath.
        if (getcwd(folder, capacity) == nullptr) {
            std::fprintf(stderr, "korvagame: cannot read the working directory\n");
            return false;
        }
        return true;
    }
    // realpath may write up to PATH_MAX bytes, more than the caller's buffer holds, so the result
    // goes here first and is copied only when it fits.
    char resolved[PATH_MAX];
    if (realpath(settings.app, resolved) == nullptr || std::strlen(resolved) >= capacity) {
        std::fprintf(stderr, "korvagame: cannot resolve the app folder %s\n", settings.app);
        return false;
    }
    std::strcpy(folder, resolved);
    return true;
}

bool CanOpenPack(const char* folder) {
    char path[PATH_MAX];
    const int written = std::snprintf(path, sizeof(path), "%s%s", folder, kPackSuffix);
    // snprintf returns the length the whole text would have needed, so a value at or above the
    // buffer size means it was cut.
    if (written < 0 || static_cast<size_t>(written) >= sizeof(path)) {
        return false;
    }
    // Opened only to find out whether the file can be read, then closed again. The engine opens
    // the pack by its URL.
    FILE* pack = std::fopen(path, "rb");
    if (pack == nullptr) {
        std::fprintf(stderr, "korvagame: cannot open the pack %s\n", path);
        return false;
    }
    std::fclose(pack);
    return true;
}

// A mission named by the settings must be one of the pack's, before the
// game starts: a name the pack lacks would leave the run on its loading
// screen. A pack that cannot be read is left to the engine to report.
bool PackHoldsMission(const char* folder, const char* mission) {
    if (mission[0] == '\0') {
        return true;
    }
    const std::string path = std::string(folder) + kPackSuffix;
    std::vector<std::string> missions;
    if (!ListPackMissions(path.c_str(), &missions) ||
        std::find(missions.begin(), missions.end(), mission) != missions.end()) {
        return true;
    }
    // The list read from the pack goes into the message, so the user can be told about the names
    // that do exist.
    std::fputs(DescribeMissingMission(mission, missions).c_str(), stderr);
    return false;
}

// Headless has no vertical sync: sleeps until the next frame is due. A
// frame that ran late starts the schedule again instead of catching up.
class FramePacer {
public:
    // The period is in whole nanoseconds: 60 frames a second give 16666666. A rate of 0 gives a
    // period of 0, which turns Wait into a no-op. The schedule starts at construction, so the
    // object is made just before the loop.
    explicit FramePacer(i32 fps) : mPeriodNanoseconds(fps > 0 ? 1000000000LL / fps : 0) {
        clock_gettime(CLOCK_MONOTONIC, &mNext);
    }

    void Wait() {
        if (mPeriodNanoseconds == 0) {
            return;
        }
        // The due time moves on from the previous due time, not from now, so the time spent on the
        // frame is part of the period and small oversleeps do not add up.
        Advance(&mNext, mPeriodNanoseconds);
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        // With a period of about 17 ms, a frame due at 100 ms that arrives at 130 ms makes 130 the
        // new base and the next one due at about 147. Without this the loop would run several
        // frames with no pause to catch up.
        if (Before(mNext, now)) {
            mNext = now;
            return;
        }
        // The sleep is to an absolute time, so after a signal it can simply be started again
        // without working out what is left. clock_nanosleep returns the error itself instead of
        // setting errno.
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &mNext, nullptr) == EINTR) {
        }
    }

private:
    static void Advance(timespec* time, i64 nanoseconds) {
        // Carries full seconds over: 990000000 plus 16666666 is 1006666666, so the seconds go up
        // by 1 and 6666666 nanoseconds stay. tv_nsec has to remain below one second for
        // clock_nanosleep to accept it.
        const i64 total = time->tv_nsec + nanoseconds;
        time->tv_sec += static_cast<time_t>(total / 1000000000LL);
        time->tv_nsec = static_cast<long>(total % 1000000000LL);
    }
    static bool Before(const timespec& a, const timespec& b) {
        return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
    }

    i64 mPeriodNanoseconds;
    timespec mNext;
};

// [SECTION] frame capture

// The first frames are written, then one in every kCapturePeriod.
constexpr u32 kCapturedFirstFrames = 3;
// Also decides, through IsCapturedFrame, which frames are drawn with --captured-only, so the
// written frames and the drawn ones stay the same set.
constexpr u32 kCapturePeriod = 60;

// State of the capture for one run. It moves one way: the loop sets shown, then CaptureFrame sets
// armed at the first frame that also has a default user, and from there presented counts up.
struct FrameCapture {
    // Empty when no capture was asked for. RunProgram then installs no frame hook.
    char folder[PATH_MAX] = {};
    // Frames presented since the capture was armed; the file of frame n is
    // frame-NNNN.png.
    u32 presented = 0;
    // Set by the frame loop once the scene and HUD asked for are shown.
    bool shown = false;
    // Set at the first frame drawn with them in a running game.
    bool armed = false;
};

// Shared by the frame loop, the CaptureFrame hook and the GL table. RunProgram assigns a fresh
// value at its start, so a second run in the same process numbers its frames from 1 again.
FrameCapture sCapture;

// Declared early because CaptureFrame uses it ahead of its definition.
GamePlayer* DefaultUser();

bool IsCapturedFrame(u32 frame) {
    // Frames 1, 2, 3, 60, 120 and so on. Numbers start at 1, since CaptureFrame raises the count
    // before it asks.
    return frame <= kCapturedFirstFrames || frame % kCapturePeriod == 0;
}

// With --captured-only, the GL table of the run: the draws of a frame that
// will not be written are left out (the software rasteriser is most of a
// headless run); the renderer runs as on any frame.
class CapturedOnlyGL : public GLApiSkippingDraws {
protected:
    // Until the capture is armed every frame draws (the first one armed is
    // written).
    bool Draws() const override { return !sCapture.armed || IsCapturedFrame(sCapture.presented + 1); }
};

// A frame is drawn before CaptureFrame counts it, which is why the class asks about presented + 1:
// with 59 frames presented, the one being drawn is number 60 and must not be skipped. The object
// is static because GLApi holds a pointer to it until RunProgram resets it.
CapturedOnlyGL sCapturedOnlyGL;

// Creates the folder and its parents; false when one cannot be made.
bool MakeFolders(const char* path) {
    char partial[PATH_MAX];
    const size_t length = std::strlen(path);
    if (length == 0 || length >= sizeof(partial)) {
        return false;
    }
    // A writable copy, since the loop below cuts the path short in place.
    std::memcpy(partial, path, length + 1);
    // Starts at 1 to step over the leading slash of an absolute path, and runs up to and including
    // the terminator so that the last folder is handled too. "/a/b" is tested as "/a" and then as
    // "/a/b".
    for (size_t i = 1; i <= length; ++i) {
        if (partial[i] != '/' && partial[i] != '\0') {
            continue;
        }
        const char kept = partial[i];
        partial[i] = '\0';
        struct stat status;
        if (stat(partial, &status) != 0) {
            // EEXIST is not an error: another process may have made the folder between the stat
            // and the mkdir.
            if (mkdir(partial, 0755) != 0 && errno != EEXIST) {
                return false;
            }
        } else if (!S_ISDIR(status.st_mode)) {
            return false;
        }
        // Puts the slash back, so the next round sees the path up to the next part.
        partial[i] = kept;
    }
    return true;
}

// Before each presented frame of the game: the first ones and every 60th
// are written, the window's pixels, read back bottom row first, becoming
// DIR/frame-NNNN.png top row first, opaque (the frame's alpha is not what
// the screen shows).
void CaptureFrame(GFXDevice* device, void*) {
    if (!sCapture.armed) {
        // Once armed the capture stays armed, even if the default user goes away later.
        sCapture.armed = sCapture.shown && DefaultUser() != nullptr;
    }
    // Stops at the largest count, since wrapping to 0 would start the file names over and replace
    // earlier pictures.
    if (!sCapture.armed || sCapture.presented == UINT32_MAX) {
        return;
    }
    // Counted before anything can fail, so a frame that cannot be read or written still uses up
    // its number and later names do not shift.
    const u32 frame = ++sCapture.presented;
    if (!IsCapturedFrame(frame)) {
        return;
    }
    GFXRenderTarget* target = device->DefaultRenderTarget;
    u16 width = 0;
    u16 height = 0;
    // Without a target or a real size there is no picture to take, and the frame is left out with
    // no message.
    if (target == nullptr || !device->GetScreenSize(&width, &height) || width == 0 || height == 0) {
        return;
    }
    GFXPixelBuffer* pixels = nullptr;
    // The cast makes the product unsigned. Two u16 values would otherwise be multiplied as signed
    // int, which large sizes could overflow.
    const bool created = GFXPixelBuffer::Create(static_cast<u32>(width) * height, GFXPixelBuffer::kFormatRGBA, &pixels);
    char path[PATH_MAX + 32];
    std::snprintf(path, sizeof(path), "%s/frame-%04u.png", sCapture.folder, frame);
    const bool read = created && target->ReadPixels(pixels, 0, 0, width, height);
    if (read) {
        u8* rgba = pixels->GetData();
        // Starts at byte 3 and moves by 4, so only the alpha byte of each RGBA pixel is changed.
        for (u32 i = 3; i < static_cast<u32>(width) * height * 4; i += 4) {
            rgba[i] = 0xFF;
        }
    }
    // The pixels are used only after a successful read, because the first test ends the expression
    // otherwise. A failed capture is a warning and does not stop the run.
    if (!read || !ImageUtils::WritePNGFile(path, width, height, 4, pixels->GetData(), true)) {
        Log::WarningF(2, "Could not capture the frame into '%s'", path);
    }
    if (pixels != nullptr) {
        pixels->Release();
    }
}

// [SECTION] HUD template and scene

enum class Step { kWaiting, kDone, kFailed };

// The default user once the game runs; null before.
GamePlayer* DefaultUser() {
    ClientEngine* engine = OVXClient_GetEngine();
    Game* game = engine != nullptr ? engine->GetGame() : nullptr;
    // A game that exists but is not running counts as none. The HUD, scene, mission and touch
    // steps all take a null user as not yet and try again on the next frame.
    if (game == nullptr || !game->IsRunning()) {
        return nullptr;
    }
    return game->GetPlayer(game->GetDefaultUserID());
}

// Once the game has a default user, instantiates the template into its
// HUD (made when it has none) under the template's own name.
Step InstantiateHUD(const char* name) {
    GamePlayer* user = DefaultUser();
    if (user == nullptr) {
        return Step::kWaiting;
    }
    ResourceFactory* factory = ResourceFactory::GetInstance();
    Resource* source = nullptr;
    // When the HUD tree cannot be made or there is no factory, source stays null and falls into
    // the common failure branch below.
    if (user->CreateHUDTree() && factory != nullptr) {
        source = factory->GetResource(HUDTemplate::kType, String(name));
    }
    // The cast gives null both for a missing resource and for one of another type, so the single
    // test on the next line covers both.
    const HUDTemplate* hud = dynamic_cast<const HUDTemplate*>(source);
    const bool done = hud != nullptr && user->hudTree->InstantiateTemplate(hud, name);
    // The reference taken by GetResource is given back on success and on failure alike, and only
    // after the template has been used.
    if (source != nullptr) {
        source->Release();
    }
    if (!done) {
        Log::WarningF(3, "Could not instantiate HUD template '%s'", name);
        std::fprintf(stderr, "korvagame: no HUD '%s' in the pack\n", name);
        return Step::kFailed;
    }
    return Step::kDone;
}

// Once the game has a default user, loads the scene and puts the user into
// it. The name is refused like any resource name taken from outside before
// it becomes a path.
Step EnterScene(const char* name) {
    GamePlayer* user = DefaultUser();
    if (user == nullptr) {
        return Step::kWaiting;
    }
    const String sceneName(name);
    // Tested before any factory sees the name. A refused name is a failure, not a wait, so it ends
    // the run.
    if (!Resource::IsSafeName(sceneName)) {
        Log::Warning(3, "Bad resource file name");
        Log::ErrorF(3, "Could not enter scene '%s' : bad scene name", name);
        std::fprintf(stderr, "korvagame: bad scene name '%s'\n", name);
        return Step::kFailed;
    }
    SceneFactory* factory = SceneFactory::GetCurrent();
    Scene* scene = factory != nullptr ? factory->GetScene(sceneName) : nullptr;
    if (scene == nullptr || !scene->Load()) {
        Log::ErrorF(3, "Could not enter scene '%s' : missing or unreadable", name);
        std::fprintf(stderr, "korvagame: no scene '%s' in the pack\n", name);
        // Reached with a null scene or with one that exists but did not load. The second still
        // holds a reference that has to be given back.
        if (scene != nullptr) {
            scene->Release();
        }
        return Step::kFailed;
    }
    user->SetScene(scene);
    // Gives up the reference from GetScene, once the user has been given the scene.
    scene->Release();
    Log::MessageF(3, "Default user entered scene '%s'", name);
    return Step::kDone;
}

// [SECTION] sound output

// A sound card, or a sound server of the user's session.
bool HasSoundOutput() {
    // Zero-filled and read to one byte less than its size, so the text is terminated for strstr
    // however much was read.
    char cards[64] = {};
    if (FILE* list = std::fopen("/proc/asound/cards", "r")) {
        const size_t read = std::fread(cards, 1, sizeof(cards) - 1, list);
        std::fclose(list);
        // With no card present the kernel still provides the file and says so in words, which is
        // why its existence alone proves nothing.
        if (read > 0 && std::strstr(cards, "no soundcards") == nullptr) {
            return true;
        }
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] == '\0') {
        return false;
    }
    // The usual socket names of PulseAudio and PipeWire in the user's runtime folder. Only their
    // presence is tested and no connection is made.
    for (const char* server : {"/pulse/native", "/pipewire-0"}) {
        char path[PATH_MAX];
        struct stat status;
        const int written = std::snprintf(path, sizeof(path), "%s%s", runtime, server);
        if (written > 0 && static_cast<size_t>(written) < sizeof(path) && stat(path, &status) == 0) {
            return true;
        }
    }
    return false;
}

// Before the sound device opens: headless runs play into OpenAL Soft's
// null output, windowed runs into the real device when there is one. A
// driver list the caller set is kept. True when a windowed run fell back.
bool SelectSoundOutput(bool windowed) {
    if (std::getenv("ALSOFT_DRIVERS") != nullptr) {
        return false;
    }
    if (windowed && HasSoundOutput()) {
        return false;
    }
    setenv("ALSOFT_DRIVERS", "null", 0);
    // With windowed set, this point is reached only when no output was found, so the flag itself
    // is the answer. A headless run uses the null output by choice and does not count as a
    // fallback.
    return windowed;
}

void OpenURL(const String& url, const String&, void*) {
    ProgramOpenURL(url.GetText(), sWindowed);
}

void ReapChildren() {
    // Collects each child that has finished without waiting for those still running, so the
    // programs started for URLs do not pile up as zombies. It takes any child of the process, so
    // code that starts one and wants its exit status would have to collect it first.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

// Stands in for the game's sleep under a fixed clock, where waiting in real time would only slow
// the run down.
void SkipSleep(u32) {}

void StepClock(FixedGameClock* clock) {
    // Accepts null so that the loop condition in RunProgram can call it in either clock mode.
    if (clock != nullptr) {
        clock->Step();
    }
}

// The exit goes through the platform's event queue, the same way as a request from outside. It
// takes effect when a later frame reads the queue, so the frame loop goes on until then.
void PostExit() {
    Platform::Event exit;
    exit.domain = Platform::kDomainNavigator;
    exit.code = Platform::kNavigatorExit;
    Platform::PostEvent(exit);
}

}  // namespace

bool ProgramOpenURL(const char* url, bool windowed) {
    if (url == nullptr || url[0] == '\0') {
        return false;
    }
    // A headless run has no one to show a page to, so the URL is only logged, and that counts as
    // success.
    if (!windowed) {
        Log::MessageF(113, "Open URL : %s", url);
        return true;
    }
    // xdg-open would read a leading dash as one of its own options.
    if (url[0] == '-') {
        Log::WarningF(113, "Refused to open URL : %s", url);
        return false;
    }
    // An array, not a literal, because the argument list wants writable strings.
    char program[] = "xdg-open";
    char* arguments[] = {program, const_cast<char*>(url), nullptr};
    pid_t child = 0;
    // The URL is passed as one argument with no shell in between. The child is not waited for
    // here: ReapChildren collects it from the frame loop or at the end of the run.
    if (posix_spawnp(&child, program, nullptr, nullptr, arguments, environ) != 0) {
        Log::WarningF(113, "Cannot open URL : %s", url);
        return false;
    }
    return true;
}

namespace {

// The game's day (--date): noon of it plus the seconds run, read from the
// fixed game clock when there is one.
i64 sDateNoon = 0;
// Wall-clock time at which the date was installed. Only the difference to it is used, so the
// machine's own date does not reach the game.
i64 sDateStart = 0;
// When set, it replaces the wall clock as the source of the seconds run.
const FixedGameClock* sDateClock = nullptr;

i64 DateUnixTime() {
    if (sDateClock != nullptr) {
        // Whole seconds only: 2500000 microseconds of game time read as noon plus 2 seconds.
        return sDateNoon + sDateClock->GetMicroseconds() / 1000000;
    }
    return sDateNoon + (static_cast<i64>(std::time(nullptr)) - sDateStart);
}

void InstallProgramDate(const ProgramSettings& settings, const FixedGameClock* clock) {
    // A year of 0 stands for no date, and ParseProgramDate cannot produce it. RunProgram uses the
    // same branch to remove the time source at the end, by passing default settings.
    if (settings.dateYear == 0) {
        SystemInfo::SetTimeSource(nullptr, nullptr);
        return;
    }
    sDateNoon = ProgramDateNoon(settings.dateYear, settings.dateMonth, settings.dateDay);
    sDateStart = static_cast<i64>(std::time(nullptr));
    // Only the pointer is kept, so the clock must live until the time source is removed. In
    // RunProgram the removal comes before the clock leaves scope.
    sDateClock = clock;
    SystemInfo::SetTimeSource(nullptr, &DateUnixTime);
}

// ---- social service settings ----
// The game's identifier and secret for the social service, the shop
// catalogue's address and the social network's app token: environment
// only (options are visible to other users of the machine), never printed.
struct SocialSetting {
    const char* variable;
    const char* key;  // in PlatformConfiguration
    const char* meaning;
};
// Each row is used twice: CopySocialSettings moves the value into the platform configuration, and
// the help prints whether the variable is set.
constexpr SocialSetting kSocialSettings[] = {
    {"KORVA_SOCIAL_GAME_ID", "SocialGameId", "the social service's game identifier"},
    {"KORVA_SOCIAL_GAME_SECRET", "SocialGameSecret", "the social service's game secret"},
    // The shop's remote catalogue: an https base ending in "XmlDistant/".
    {"KORVA_CATALOGUE_URL", "CatalogueBaseUrl", "the shop catalogue's https address"},
    {"KORVA_APP_ACCESS_TOKEN", "AppAccessToken", "the social network's app access token"},
};

// Tells only whether there is a value, so the help can report the state without showing the text.
bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

void CopySocialSettings() {
    for (const SocialSetting& setting : kSocialSettings) {
        const char* value = std::getenv(setting.variable);
        // An unset variable is written as an empty text, so each key of the table is set on every
        // run instead of keeping an earlier value.
        Platform::PlatformConfiguration::SetValue(setting.key, value != nullptr ? value : "");
    }
}

// The local social service keeps its data in the working folder.
void InstallSocialStore(const char* folder) {
    std::string root = folder;
    // The separator is added only when missing. An empty folder stays empty and does not turn into
    // the root folder.
    if (!root.empty() && root.back() != '/') {
        root += '/';
    }
    // Made on the first call and never deleted, because the service goes on pointing at it. Later
    // calls in the same process reuse it, with the folder of the first.
    static LocalSocialStore* store = nullptr;
    if (store == nullptr) {
        store = new LocalSocialStore(LocalSocialStore::PathInFolder(root));
    }
    Platform::LocalSocialService& service = Platform::LocalSocialService::GetProcessService();
    Platform::LocalSocialData data;
    // When nothing can be loaded the service keeps the data it has. On the first call the loaded
    // data goes in before the store is attached.
    if (store->Load(data)) {
        service.SetData(data);
    }
    service.SetStorage(store);
}

}  // namespace

void PrintProgramHelp(FILE* out) {
    std::fprintf(out, "%s\n\nHost settings (an option wins over its environment variable):\n", kUsage);
    for (const SettingHelp& setting : kSettingHelp) {
        std::fprintf(out, "  %-12s %-15s %s\n", setting.option, setting.variable, setting.meaning);
    }
    // These rows have an empty first column, since there is no option for them.
    for (const SocialSetting& setting : kSocialSettings) {
        std::fprintf(out, "  %-12s %-15s %s (environment only): %s\n", "", setting.variable, setting.meaning,
                     IsSet(setting.variable) ? "set" : "not set");
    }
}

// Works in two passes over a fresh set of defaults. First come the environment variables, each
// left out when its option is on the command line, then the options from left to right, where the
// last of a repeated option wins. The first bad value ends the parsing with false and a message on
// stderr.
bool ParseProgramSettings(int argc, char** argv, ProgramSettings* settings) {
    *settings = ProgramSettings();
    if (const char* app = Variable("KORVA_APP", "--app", argc, argv)) {
        if (!SetApp(settings, app)) {
            std::fprintf(stderr, "korvagame: KORVA_APP '%s' is not a folder\n", app);
            return false;
        }
    }
    if (const char* fixed = Variable("KORVA_FIXED_FPS", "--fixed-fps", argc, argv)) {
        if (!SetFixedFPS(settings, fixed)) {
            std::fprintf(stderr, "korvagame: bad KORVA_FIXED_FPS '%s' (1 to %d)\n", fixed, ProgramSettings::kMaxFPS);
            return false;
        }
    }
    // Under a fixed game clock the pace variable is not read.
    const bool fixedClock = settings->fixedFPS > 0 || HasOption("--fixed-fps", argc, argv);
    // At this point --fixed-fps has not been parsed yet, which is why its mere presence on the
    // command line is enough to leave KORVA_FPS unread.
    if (const char* fps = fixedClock ? nullptr : Variable("KORVA_FPS", "--fps", argc, argv)) {
        if (!SetFPS(settings, fps)) {
            std::fprintf(stderr, "korvagame: bad KORVA_FPS '%s' (0 to %d)\n", fps, ProgramSettings::kMaxFPS);
            return false;
        }
    }
    if (const char* data = Variable("KORVA_DATA", "--data", argc, argv)) {
        if (!SetData(settings, data)) {
            std::fprintf(stderr, "korvagame: KORVA_DATA too long\n");
            return false;
        }
    }
    if (const char* capture = Variable("KORVA_CAPTURE", "--capture", argc, argv)) {
        if (!SetCapture(settings, capture)) {
            std::fprintf(stderr, "korvagame: bad KORVA_CAPTURE\n");
            return false;
        }
    }
    if (const char* hud = Variable("KORVA_HUD", "--hud", argc, argv)) {
        if (!SetHUD(settings, hud)) {
            std::fprintf(stderr, "korvagame: bad KORVA_HUD\n");
            return false;
        }
    }
    if (const char* scene = Variable("KORVA_SCENE", "--scene", argc, argv)) {
        if (!SetScene(settings, scene)) {
            std::fprintf(stderr, "korvagame: bad KORVA_SCENE\n");
            return false;
        }
    }
    if (const char* mission = Variable("KORVA_MISSION", "--mission", argc, argv)) {
        if (!SetMission(settings, mission)) {
            return false;
        }
    }
    if (const char* audioOut = Variable("KORVA_AUDIO_OUT", "--audio-out", argc, argv)) {
        if (!SetAudioOut(settings, audioOut)) {
            return false;
        }
    }
    if (const char* touches = Variable("KORVA_TOUCHES", "--touches", argc, argv)) {
        if (!SetTouches(settings, touches)) {
            return false;
        }
    }
    if (const char* textInput = Variable("KORVA_TEXT_INPUT", "--text-input", argc, argv)) {
        if (!SetTextInput(settings, textInput)) {
            return false;
        }
    }
    if (const char* socks = Variable("KORVA_SOCKS_PROXY", "--socks", argc, argv)) {
        if (!SetSocks(settings, socks)) {
            std::fprintf(stderr, "korvagame: bad KORVA_SOCKS_PROXY (HOST:PORT)\n");
            return false;
        }
    }
    if (const char* caFile = Variable("KORVA_CA_FILE", "--ca-file", argc, argv)) {
        if (!SetCAFile(settings, caFile)) {
            std::fprintf(stderr, "korvagame: bad KORVA_CA_FILE\n");
            return false;
        }
    }
    if (const char* bind = Variable("KORVA_VDBIN_BIND", "--vdbin-bind", argc, argv)) {
        if (!SetVDBINBind(settings, bind)) {
            return false;
        }
    }
    if (const char* date = Variable("KORVA_DATE", "--date", argc, argv)) {
        if (!SetDate(settings, date)) {
            return false;
        }
    }
    // With --windowed on the command line the variable reads as null and this gives false. The
    // option pass below then sets it to true.
    settings->windowed = IsTrueText(Variable("KORVA_WINDOWED", "--windowed", argc, argv));
    if (const char* size = Variable("KORVA_SIZE", "--size", argc, argv)) {
        const std::string wrong = ParseSize(size, &settings->width, &settings->height);
        if (!wrong.empty()) {
            std::fprintf(stderr, "korvagame: bad KORVA_SIZE '%s': %s\n", size, wrong.c_str());
            return false;
        }
    }
    if (const char* frames = Variable("KORVA_FRAMES", "--frames", argc, argv)) {
        if (!ParseInteger(frames, 0, INT64_MAX, &settings->frames)) {
            std::fprintf(stderr, "korvagame: bad KORVA_FRAMES '%s'\n", frames);
            return false;
        }
    }
    // Tested for null first, unlike the other switches: an unset variable has to keep the default
    // and must not count as "0".
    if (const char* decode = Variable("KORVA_PVRTC_DECODE", "--no-pvrtc-decode", argc, argv)) {
        settings->pvrtcDecode = IsTrueText(decode);
    }
    settings->stencil = IsTrueText(Variable("KORVA_STENCIL", "--stencil", argc, argv));
    settings->capturedOnly = IsTrueText(Variable("KORVA_CAPTURED_ONLY", "--captured-only", argc, argv));
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        // Null when the option is the last word. The setters and parsers that receive it refuse
        // null, so a missing value is reported like a bad one.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (std::strcmp(option, "--windowed") == 0) {
            settings->windowed = true;
        } else if (std::strcmp(option, "--no-pvrtc-decode") == 0) {
            settings->pvrtcDecode = false;
        } else if (std::strcmp(option, "--stencil") == 0) {
            settings->stencil = true;
        } else if (std::strcmp(option, "--captured-only") == 0) {
            settings->capturedOnly = true;
        } else if (std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0) {
            // Parsing goes on, so a bad option after --help is still an error and the help is not
            // printed.
            settings->help = true;
        } else if (std::strcmp(option, "--app") == 0) {
            if (!SetApp(settings, value)) {
                std::fprintf(stderr, "korvagame: --app needs an existing folder\n");
                return false;
            }
            // Steps over the value just taken, as each option with a value does after it has been
            // accepted.
            ++i;
        } else if (std::strcmp(option, "--fps") == 0) {
            if (!SetFPS(settings, value)) {
                std::fprintf(stderr, "korvagame: --fps needs a count from 0 to %d\n", ProgramSettings::kMaxFPS);
                return false;
            }
            ++i;
        } else if (std::strcmp(option, "--fixed-fps") == 0) {
            if (!SetFixedFPS(settings, value)) {
                std::fprintf(stderr, "korvagame: --fixed-fps needs a count from 1 to %d\n", ProgramSettings::kMaxFPS);
                return false;
            }
            ++i;
        } else if (std::strcmp(option, "--data") == 0) {
            if (!SetData(settings, value)) {
                std::fprintf(stderr, "korvagame: --data needs a folder\n");
                return false;
            }
            ++i;
        } else if (std::strcmp(option, "--capture") == 0) {
            if (!SetCapture(settings, value)) {
                std::fprintf(stderr, "korvagame: --capture needs a folder\n");
                return false;
            }
            ++i;
        } else if (std::strcmp(option, "--hud") == 0) {
            if (!SetHUD(settings, value)) {
                std::fprintf(stderr, "korvagame: --hud needs a template name\n");
                return false;
            }
            ++i;
        } else if (std::strcmp(option, "--scene") == 0) {
            if (!SetScene(settings, value)) {
                std::fprintf(stderr, "korvagame: --scene needs a scene name\n");
                return false;
            }
            ++i;
        } else if (std::strcmp(option, "--mission") == 0) {
            if (!SetMission(settings, value)) {
                return false;
            }
            ++i;
        } else if (std::strcmp(option, "--touches") == 0) {
            if (!SetTouches(settings, value)) {
                return false;
            }
            ++i;
        } else if (std::strcmp(option, "--text-input") == 0) {
            if (!SetTextInput(settings, value)) {
                return false;
            }
            ++i;
        } else if (std::strcmp(option, "--socks") == 0) {
            if (!SetSocks(settings, value)) {
                std::fprintf(stderr, "korvagame: --socks needs HOST:PORT\n");
                return false;
            }
            ++i;
        } else if (std::strcmp(option, "--vdbin-bind") == 0) {
            if (!SetVDBINBind(settings, value)) {
                return false;
            }
            ++i;
        } else if (std::strcmp(option, "--ca-file") == 0) {
            if (!SetCAFile(settings, value)) {
                std::fprintf(stderr, "korvagame: --ca-file needs a file\n");
                return false;
            }
            ++i;
        } else if (std::strcmp(option, "--audio-out") == 0) {
            if (!SetAudioOut(settings, value)) {
                return false;
            }
            ++i;
        } else if (std::strcmp(option, "--date") == 0) {
            if (!SetDate(settings, value)) {
                return false;
            }
            ++i;
        } else if (std::strcmp(option, "--size") == 0) {
            // Tested here because ParseSize reads its text at once and does not accept null.
            if (value == nullptr) {
                std::fprintf(stderr, "korvagame: --size needs WxH\n");
                return false;
            }
            const std::string wrong = ParseSize(value, &settings->width, &settings->height);
            if (!wrong.empty()) {
                std::fprintf(stderr, "korvagame: --size '%s': %s\n", value, wrong.c_str());
                return false;
            }
            ++i;
        } else if (std::strcmp(option, "--frames") == 0) {
            if (!ParseInteger(value, 0, INT64_MAX, &settings->frames)) {
                std::fprintf(stderr, "korvagame: --frames needs a count\n");
                return false;
            }
            ++i;
        } else {
            std::fprintf(stderr, "korvagame: unknown option '%s'\n", option);
            return false;
        }
    }
    // Checked after both passes, since the two options may come in either order and the fixed rate
    // may also come from the environment.
    if (settings->fixedFPS > 0 && HasOption("--fps", argc, argv)) {
        std::fprintf(stderr, "korvagame: --fps cannot pace a fixed game clock (--fixed-fps or KORVA_FIXED_FPS)\n");
        return false;
    }
    return true;
}

bool ParseProgramDate(const char* text, i32* year, i32* month, i32* day) {
    // The length is tested first, so the fixed positions read below are inside the text. Only the
    // ten-character form passes: "2024-2-9" is refused.
    if (text == nullptr || std::strlen(text) != 10 || text[4] != '-' || text[7] != '-') {
        return false;
    }
    for (int i = 0; i < 10; ++i) {
        // Each character is tested by hand, so the signs and spaces that strtoll would take are
        // refused.
        if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) {
            return false;
        }
    }
    // Turns count digits starting at from into a number. "2024-02-29" gives 2024 from position 0,
    // 2 from position 5 and 29 from position 8.
    const auto number = [text](int from, int count) {
        i32 value = 0;
        for (int i = from; i < from + count; ++i) {
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const i32 y = number(0, 4);
    const i32 m = number(5, 2);
    const i32 d = number(8, 2);
    // 2024 is a leap year, 1900 is not because it divides by 100, and 2000 is because it divides
    // by 400.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    constexpr i32 kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it is used as an index into kDays. For February 2024 the limit is
    // 28 + 1, so the 29th passes. The outputs are written only after this test.
    if (y < 1970 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) {
        return false;
    }
    *year = y;
    *month = m;
    *day = d;
    return true;
}

i64 ProgramDateNoon(i32 year, i32 month, i32 day) {
    tm local{};
    // tm counts years from 1900 and months from 0, so February 2024 is stored as 124 and 1.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = 12;
    // A negative value lets mktime find out whether daylight saving time applies on that day. The
    // result is noon in the machine's local time zone.
    local.tm_isdst = -1;
    return static_cast<i64>(mktime(&local));
}

bool ResolveAudioOutPath(const ProgramSettings& settings, char* out, u32 capacity) {
    // An absolute path is used as it stands. A relative one is put under the data folder, so
    // "out.wav" with the data folder "run" becomes "run/out.wav". With no data folder it stays
    // relative to the working directory.
    const char* base = settings.audioOut[0] == '/' ? "" : settings.data;
    const int written = base[0] != '\0' ? std::snprintf(out, capacity, "%s/%s", base, settings.audioOut)
                                        : std::snprintf(out, capacity, "%s", settings.audioOut);
    // A path that was cut is a failure, so that no file is made under a shortened name.
    return written >= 0 && static_cast<u32>(written) < capacity;
}

bool ResolveCaptureFolder(const ProgramSettings& settings, char* out, u32 capacity) {
    // The same rule as for the audio file: absolute as given, otherwise under the data folder.
    const char* base = settings.capture[0] == '/' ? "" : settings.data;
    const int written = base[0] != '\0' ? std::snprintf(out, capacity, "%s/%s", base, settings.capture)
                                        : std::snprintf(out, capacity, "%s", settings.capture);
    return written >= 0 && static_cast<u32>(written) < capacity;
}

// Keeps the pointer and does not copy the text, so the name must outlive this object. Null becomes
// an empty name, with which Update does nothing.
HostMissionStart::HostMissionStart(const char* mission) : mMission(mission != nullptr ? mission : "") {}

namespace {

// The controller's first instance of the model with that short name, or null.
const AIModelInstance* FindModelInstance(const AIController* controller, const char* name) {
    for (u32 i = 0; i < controller->GetInstanceCount(); ++i) {
        const AIModelInstance* instance = controller->GetInstanceAt(i);
        // Empty slots and instances without a model are stepped over, so they do not end the
        // search.
        const AIModel* model = instance != nullptr ? instance->GetModel() : nullptr;
        if (model != nullptr && std::strcmp(model->GetShortName().GetText(), name) == 0) {
            return instance;
        }
    }
    return nullptr;
}

// True when the instance has a boolean variable of that name set to true.
bool IsVariableTrue(const AIModelInstance* instance, const char* name) {
    const AIModel* model = instance != nullptr ? instance->GetModel() : nullptr;
    if (model == nullptr) {
        return false;
    }
    const i32 index = model->FindVariable(WrappedString(name).Get());
    const AIVariableArray& variables = instance->GetVariables();
    // The index comes from the model while the values belong to the instance, so it is checked
    // against the instance's own count too. A negative index means the model has no such variable.
    if (index < 0 || static_cast<u32>(index) >= variables.GetCount()) {
        return false;
    }
    const AIVariable& variable = variables[static_cast<u32>(index)];
    // The type is tested before GetBoolean, so a number or string of the same name reads as not
    // true.
    return variable.type == AIVariable::kTypeBoolean && variable.GetBoolean();
}

}  // namespace

// Called after each frame, and does nothing until the whole chain is there: a user, its
// controller, the message queue, the main model in its menu state and the menus taking input. It
// then posts the two events once.
void HostMissionStart::Update(GamePlayer* user) {
    if (mSent || mMission[0] == '\0' || user == nullptr) {
        return;
    }
    const AIController* controller = user->GetAIController();
    Game* game = user->GetGame();
    AIMessageQueue* queue = game != nullptr ? game->GetAIMessageQueue() : nullptr;
    if (controller == nullptr || queue == nullptr) {
        return;
    }
    const AIModelInstance* mainModel = FindModelInstance(controller, kModelName);
    const char* state = mainModel != nullptr ? mainModel->GetStateName() : nullptr;
    // The first of two gates. Being in the menu state is not enough, because the input test below
    // can still fail for some frames after it.
    if (state == nullptr || std::strcmp(state, kMenuState) != 0) {
        return;
    }
    // The menus are made, their loading screen with them, when they take
    // input; until then their own posted events (the end of their loading
    // screen among them) are still to come.
    if (!IsVariableTrue(FindModelInstance(controller, kInputModelName), kInputEnabledVariable)) {
        return;
    }
    // The arguments are pushed before the PostMessage they belong to, the handler's name first and
    // its value second. The mission is loaded by the first message and started by the second, so
    // the two must not change places.
    queue->PushStringArgument("onLoadMissionXML");
    queue->PushStringArgument(mMission);
    queue->PostMessage(user, kModelName, kAIMessageUserEvent);
    queue->PushStringArgument("onStartGame");
    queue->PushNumberArgument(kGameTypeSingle);
    queue->PostMessage(user, kModelName, kAIMessageUserEvent);
    // Keeps the following frames from sending the mission again.
    mSent = true;
    Log::MessageF(3, "Mission '%s' started : MainAI.onLoadMissionXML and MainAI.onStartGame(1) sent", mMission);
}

// Timer takes a plain function without a context pointer, so Now finds its clock through this
// variable. It is atomic so that a timer may be read on another thread while the clock is put in
// or taken out.
std::atomic<FixedGameClock*> FixedGameClock::sInstalled{nullptr};

// A rate of 0 or less becomes 1, because RunProgram builds the object even when no fixed clock is
// asked for and the rate is a divisor.
FixedGameClock::FixedGameClock(i32 fps) : mFPS(fps > 0 ? fps : 1) {}

FixedGameClock::~FixedGameClock() {
    // Covers the early returns of RunProgram that come after Install, so Timer is not left with a
    // clock that no longer exists.
    Uninstall();
}

void FixedGameClock::Install() {
    // The clock is published before Timer starts to call Now, so the first reading already finds
    // it.
    sInstalled.store(this, std::memory_order_release);
    Timer::SetClock(&Now);
}

void FixedGameClock::Uninstall() {
    // Only the clock that is installed removes itself, so destroying one that was never installed,
    // or was replaced, leaves the current one alone. The order is the reverse of Install.
    if (sInstalled.load(std::memory_order_acquire) == this) {
        Timer::SetClock(nullptr);
        sInstalled.store(nullptr, std::memory_order_release);
    }
}

void FixedGameClock::Step() {
    // One step is one frame. The time stands still between steps, so all readings within a frame
    // agree.
    mFrame.fetch_add(1, std::memory_order_relaxed);
}

i64 FixedGameClock::GetMicroseconds() const {
    // Computed from the frame count each time, not summed up, so rounding does not build up: at 60
    // frames a second, frames 1, 2 and 3 give 16666, 33333 and 50000 microseconds.
    return static_cast<i64>(mFrame.load(std::memory_order_relaxed) * 1000000ull / static_cast<u64>(mFPS));
}

u64 FixedGameClock::GetSampleEnd(u64 frame, u32 rate) const {
    // The total number of samples from the start to the end of that frame. At 44100 Hz and 60
    // frames a second, frame 2 ends at 1470. Counting from the start keeps rates that do not
    // divide evenly from drifting: at 1000 frames a second, frame 1 ends at 44 and frame 10 at
    // 441.
    return frame * rate / static_cast<u64>(mFPS);
}

void FixedGameClock::Now(i64* seconds, i32* microseconds) {
    const FixedGameClock* installed = sInstalled.load(std::memory_order_acquire);
    // Reads as 0 when no clock is installed.
    const i64 now = installed != nullptr ? installed->GetMicroseconds() : 0;
    *seconds = now / 1000000;
    *microseconds = static_cast<i32>(now % 1000000);
}

bool BuildPackURL(const char* folder, char* out, u32 capacity) {
    const int written = std::snprintf(out, capacity, "file://%s%s", folder, kPackSuffix);
    return written >= 0 && static_cast<u32>(written) < capacity;
}

void KeepSoftwareRasterOnCallingThread() {
    // LP_NUM_THREADS is read by Mesa's software rasteriser, and 0 means no worker threads. The
    // last argument keeps a value the user has set. It has to happen before the GL driver starts,
    // hence its place at the top of RunProgram.
    setenv("LP_NUM_THREADS", "0", 0);
}

// Returns 0 for a normal run, 2 for bad settings or input files, which are mostly found before the
// engine starts, and 1 when the run itself fails.
int RunProgram(int argc, char** argv) {
    KeepSoftwareRasterOnCallingThread();
    ProgramSettings settings;
    if (!ParseProgramSettings(argc, argv, &settings)) {
        std::fprintf(stderr, "%s\n", kUsage);
        return 2;
    }
    if (settings.help) {
        PrintProgramHelp(stdout);
        return 0;
    }
    static TouchScript touches;
    // The script is static, so a second run in the same process has to clear what the first one
    // left.
    touches.count = 0;
    if (settings.touches[0] != '\0') {
        TouchFileError error;
        if (!ParseTouchFile(settings.touches, &touches, &error)) {
            // A line number above 0 points at a bad line. Otherwise the error concerns the file as
            // a whole and is printed without one.
            if (error.line > 0) {
                std::fprintf(stderr, "korvagame: touches file %s line %u: %s\n", settings.touches, error.line,
                             error.reason);
            } else {
                std::fprintf(stderr, "korvagame: touches file %s: %s\n", settings.touches, error.reason);
            }
            return 2;
        }
    }
    if (settings.textInput[0] != '\0') {
        if (!Platform::OpenTextInputFile(settings.textInput)) {
            std::fprintf(stderr, "korvagame: cannot read the text input file %s\n", settings.textInput);
            return 2;
        }
    } else if (isatty(STDIN_FILENO) == 1) {
        Platform::UseTextInputTerminal(STDIN_FILENO);
    }
    // Filled in before the audio and capture paths are resolved, because relative ones are placed
    // under this folder.
    if (settings.data[0] == '\0' && getcwd(settings.data, sizeof(settings.data)) == nullptr) {
        std::fprintf(stderr, "korvagame: cannot read the working directory\n");
        return 1;
    }
    CopySocialSettings();
    static ProgramAudioOut audioOut;
    char audioPath[ProgramSettings::kDataCapacity * 2];
    // Open is tried only with a path that was resolved in full. Doing it here means an output file
    // that cannot be written ends the run before any engine work.
    if (settings.audioOut[0] != '\0' &&
        (!ResolveAudioOutPath(settings, audioPath, sizeof(audioPath)) || !audioOut.Open(audioPath))) {
        std::fprintf(stderr, "korvagame: cannot write the audio file %s\n", settings.audioOut);
        std::fprintf(stderr, "%s\n", kUsage);
        return 2;
    }
    sWindowed = settings.windowed;
    // Every game timer reads the fixed clock from the kernel's start on.
    FixedGameClock fixedGameClock(settings.fixedFPS);
    // The clock object exists in either mode, and this pointer is what tells the rest of the
    // function whether it is in use.
    FixedGameClock* fixedClock = settings.fixedFPS > 0 ? &fixedGameClock : nullptr;
    if (fixedClock != nullptr) {
        fixedClock->Install();
        Game::SetSleepFunction(&SkipSleep);
    }
    // Has to come before the engine opens its sound device, since OpenAL Soft takes the driver
    // list from the environment.
    const bool soundFellBack = SelectSoundOutput(settings.windowed);
    GFXTexture::SetPVRTCDecode(settings.pvrtcDecode);
    GFXDeviceGLES2::SetStencilRequired(settings.stencil);
    ClientPlatform::SetSystemProxy(String(settings.socksHost), settings.socksPort);
    ClientPlatform::SetTrustedCertificates(String(settings.caFile));
    ClientPlatform::SetVDBINBindAddress(String(settings.vdbinBind));
    sCapture = FrameCapture();
    if (settings.capture[0] != '\0') {
        if (!ResolveCaptureFolder(settings, sCapture.folder, sizeof(sCapture.folder)) ||
            !MakeFolders(sCapture.folder)) {
            std::fprintf(stderr, "korvagame: cannot create the capture folder %s\n", settings.capture);
            return 1;
        }
    }

    // Comes after the fixed clock is chosen, because the date counts its seconds on that clock
    // when there is one.
    InstallProgramDate(settings, fixedClock);
    Platform::Init();
    Platform::SetHostDisplaySize(settings.width, settings.height);
    Platform::InstallExitSignalHandlers();
    Platform::WindowHandle window = 0;
    bool started = false;
    // Kept apart from the other start failures because it ends with exit code 2, like a bad
    // setting.
    bool missionRefused = false;
    bool capturedOnly = false;
    if (settings.windowed) {
        if (Platform::OpenX11Window(settings.width, settings.height, "korvagame")) {
            window = Platform::GetX11Window();
        } else {
            std::fprintf(stderr, "korvagame: cannot open an X11 window\n");
        }
    } else {
        window = Platform::CreateVirtualWindow(settings.width, settings.height);
    }

    char folder[kURLCapacity];
    char url[kURLCapacity];
    // A ladder of start steps: the first that fails ends it and leaves started false. None of them
    // returns, so the cleanup at the end of the function runs whichever step failed.
    if (window == 0) {
        // Reported above, or no window record left.
    } else if (!ResolveAppFolder(settings, folder, sizeof(folder))) {
        // Reported by ResolveAppFolder.
    } else if (!BuildPackURL(folder, url, sizeof(url))) {
        std::fprintf(stderr, "korvagame: the pack URL is longer than %u characters\n", kURLCapacity - 1);
    } else if (OVXClient_Init(settings.data) == 0) {
        std::fprintf(stderr, "korvagame: the engine did not start\n");
    } else if (!CanOpenPack(folder)) {
        // Reported by CanOpenPack.
    } else if (!PackHoldsMission(folder, settings.mission)) {
        missionRefused = true;
    } else {
        if (fixedClock != nullptr) {
            // Told to the kernel ahead of OVXClient_Start, so the pack's first frame already runs
            // with the fixed step.
            Kernel::GetInstance()->SetFixedFrameStep(true);
        }
        InstallSocialStore(settings.data);
        if (soundFellBack) {
            Log::Message(7, "No sound device found : sound plays into the null output");
        }
        if (settings.windowed) {
            Log::MessageF(0, "Window input : %s", Platform::GetX11Input());
        }
        // Open before the client's start, whose own Init then finds it open.
        if (audioOut.IsOpen() &&
            !ProgramAudioOut::OpenDevice(dynamic_cast<SNDDeviceOpenAL*>(Kernel::GetInstance()->GetSoundDevice()))) {
            Log::Warning(7, "The audio file stays silent : no loopback output");
        }
        if (sCapture.folder[0] != '\0') {
            if (GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice()) {
                device->SetFrameHook(&CaptureFrame, nullptr);
            }
            // A table a caller installed is kept.
            if (settings.capturedOnly && !settings.windowed && &GLApi::Get() == &GLApi::Real()) {
                GLApi::Set(&sCapturedOnlyGL);
                // Remembered so that the cleanup removes only a table that was set here.
                capturedOnly = true;
            }
        }
        // Our launcher hands its window to the graphics device and to the
        // input device alike.
        OVXClient_SetViewport(reinterpret_cast<void*>(window), 0, 0, settings.width, settings.height);
        OVXClient_SetDisplayFlag(1);
        // Mode 1 together with the null start-up URL given to OVXClient_Start selects the direct
        // installation of the pack, so this call has to come before it.
        OVXClient_SetClientMode(1);
        OVXClient_SetOpenURLCallback(&OpenURL, nullptr);
        OVXClient_SetInputViewport(reinterpret_cast<void*>(window), 0, 0, settings.width, settings.height);
        OVXClient_Start(nullptr, url, nullptr);
        // The clock moves before the frame, here as in the loop. This first frame is run outside
        // the loop and is not counted against --frames.
        if (fixedClock != nullptr) {
            fixedClock->Step();
        }
        OVXClient_RunOneFrame();
        started = true;
    }

    bool failed = !started;
    if (started) {
        i64 frames = 0;
        if (settings.frames == 0) {
            // Zero frames still goes through the normal exit: the event is already waiting when
            // the loop runs its first frame.
            PostExit();
        }
        // Windowed, the swap interval paces the frames; a fixed clock runs
        // them unpaced.
        FramePacer pacer(settings.windowed || fixedClock != nullptr ? 0 : settings.fps);
        // A request that was not made counts as done, so the tests in the loop need no separate
        // case for it.
        Step hud = settings.hud[0] != '\0' ? Step::kWaiting : Step::kDone;
        Step scene = settings.scene[0] != '\0' ? Step::kWaiting : Step::kDone;
        HostMissionStart mission(settings.mission);
        // Windowed or unpaced, the touches' clock runs at 60 frames a second;
        // a fixed clock's frames are its own steps.
        const i32 touchFPS = fixedClock != nullptr ? settings.fixedFPS : (settings.windowed ? 0 : settings.fps);
        TouchFeeder feeder(settings.touches[0] != '\0' ? &touches : nullptr, touchFPS, settings.width, settings.height,
                           window);
        // Set at the first frame with a default user and never cleared, so the touch script keeps
        // its timing if the user is missing for a while.
        bool feeding = false;
        // Without a scene or HUD to wait for, the first frame of the game
        // is captured.
        sCapture.shown = scene == Step::kDone && hud == Step::kDone;
        // Counted from the loop's first frame, so the audio file begins with it.
        u64 loopFrames = 0;
        // The comma steps the clock first and then runs the frame, so each frame sees its own new
        // time. The loop ends only when the engine reports that it has stopped.
        while (StepClock(fixedClock), OVXClient_RunOneFrame() != 0) {
            ++loopFrames;
            if (audioOut.IsOpen()) {
                SNDDeviceOpenAL* sound = dynamic_cast<SNDDeviceOpenAL*>(Kernel::GetInstance()->GetSoundDevice());
                // Under the fixed clock the sound is rendered up to an absolute sample number, so
                // rounding in one frame is made good in the next. Otherwise it gets as much time
                // as the game's last frame took, or none without a game.
                if (fixedClock != nullptr) {
                    audioOut.RenderUntil(sound, fixedClock->GetSampleEnd(loopFrames, ProgramAudioOut::kRate));
                } else {
                    ClientEngine* engine = OVXClient_GetEngine();
                    const Game* game = engine != nullptr ? engine->GetGame() : nullptr;
                    audioOut.Render(sound, game != nullptr ? game->GetFrameTime() : 0.0f);
                }
            }
            // Tried again after each frame while it waits for the game's default user. Once done
            // or failed it is not called again.
            if (scene == Step::kWaiting) {
                scene = EnterScene(settings.scene);
            }
            if (hud == Step::kWaiting) {
                hud = InstantiateHUD(settings.hud);
            }
            mission.Update(DefaultUser());
            // Posted now, the events are read in the next frame.
            feeding = feeding || DefaultUser() != nullptr;
            // The script starts with the first frame that has a default user and not with the
            // process, so loading time does not eat into its times.
            if (feeding && !feeder.IsDone()) {
                feeder.EndFrame();
            }
            if (scene == Step::kFailed || hud == Step::kFailed) {
                // The exit is posted only once, although the loop may run more frames before the
                // engine reads it. The failure is kept for the exit code.
                if (!failed) {
                    PostExit();
                }
                failed = true;
            }
            // The next frame is the first to draw the game as asked.
            if (!sCapture.shown && scene == Step::kDone && hud == Step::kDone) {
                sCapture.shown = true;
            }
            // Placed after the host's own work, so the time that work takes is part of the frame's
            // period.
            pacer.Wait();
            ReapChildren();
            // Equality, not a greater-than test, so the exit is posted once and a count that is
            // never reached lets the game run on.
            if (++frames == settings.frames) {
                PostExit();
            }
        }
        ClientEngine* engine = OVXClient_GetEngine();
        // Has to be asked before OVXClient_Shutdown, which deletes the engine.
        if (engine != nullptr && engine->HasApplicationFailed()) {
            std::fprintf(stderr, "korvagame: cannot read the pack %s%s\n", folder, kPackSuffix);
            failed = true;
        }
    }
    // Also runs when the start failed. Both calls do nothing without an engine, and an engine
    // whose Init failed is deleted here.
    OVXClient_Stop();
    OVXClient_Shutdown();
    if (capturedOnly) {
        // Only after the shutdown, because the engine may still make GL calls through the table
        // while it is torn down.
        GLApi::Set(nullptr);
    }
    // Default settings carry no date, so this removes the time source while the clock it may read
    // still exists.
    InstallProgramDate(ProgramSettings(), nullptr);
    if (fixedClock != nullptr) {
        // The timers return to the real clock only when no engine is left to see the time jump.
        fixedClock->Uninstall();
        Game::SetSleepFunction(nullptr);
    }
    // The file is completed here, after the engine has gone. A failure at this point turns an
    // otherwise good run into exit code 1.
    if (audioOut.IsOpen() && !audioOut.Close()) {
        std::fprintf(stderr, "korvagame: cannot finish the audio file %s\n", settings.audioOut);
        failed = true;
    }

    if (settings.windowed) {
        Platform::CloseX11Window();
    } else if (window != 0) {
        Platform::DestroyWindow(window);
    }
    Platform::RemoveExitSignalHandlers();
    Platform::Shutdown();
    Platform::CloseTextInput();
    // A last pass for programs that ended after the loop. One that is still running is left to
    // itself.
    ReapChildren();
    if (missionRefused) {
        return 2;
    }
    return failed ? 1 : 0;
}
