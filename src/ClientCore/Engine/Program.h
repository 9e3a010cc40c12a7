#pragma once

// The program entry of korvagame: host settings, platform start-up, the
// start sequence through the client interface, the frame loop, shutdown.
//
// Settings, each an option or an environment variable (the option wins);
// `korvagame --help` lists them:
//   --app DIR    KORVA_APP       folder holding app/native/KVRX_Low.vdk
//                                (the working directory)
//   --data DIR   KORVA_DATA      working folder given to the engine: its
//                                log OVXClient.log (the working directory)
//   --windowed   KORVA_WINDOWED  an X11 window instead of headless
//   --size WxH   KORVA_SIZE      display size (1024x600), each side 1
//                                to 16384
//   --frames N   KORVA_FRAMES    the navigator's exit after N frames
//   --fps N      KORVA_FPS       headless frame pace (60; 0: unpaced)
//   --fixed-fps N KORVA_FIXED_FPS a fixed game clock: each frame advances
//                                every game timer by exactly 1/N s and the
//                                frames run unpaced (FixedGameClock); --fps
//                                beside it is refused, KORVA_FPS ignored
//   --capture DIR KORVA_CAPTURE  the first three frames that draw the game
//                                (with its scene and HUD), then every 60th,
//                                as PNG files in DIR (frame-0060.png...)
//   --hud NAME   KORVA_HUD       the HUD template NAME instantiated into the
//                                default user's HUD once the game has started
//   --scene NAME KORVA_SCENE     the default user put into the scene NAME
//                                once the game has started
//   --mission NAME KORVA_MISSION once MainAI has ended its splash (it is in
//                                its state Menu) and the menus take input,
//                                the main menu's events to start the
//                                mission NAME in normal play; a name
//                                that is none of the pack's missions
//                                (ProgramMissions.h) ends the program
//                                with status 2 once the pack opens,
//                                before the game starts
//   --touches FILE KORVA_TOUCHES the scripted touches of FILE (see
//                                ProgramTouches.h) posted frame by frame from
//                                the first frame of the game; a bad file
//                                ends the program with status 2, naming its
//                                line
// A missing scene or HUD, or a pack that cannot be read, ends the program
// with a line on standard error and status 1. Headless runs play sound
// into OpenAL Soft's null output.
//   --no-pvrtc-decode KORVA_PVRTC_DECODE=0  PVRTC files not decoded on the
//                                CPU where the GPU lacks them
//   --stencil    KORVA_STENCIL   display configs with an 8-bit stencil
//                                buffer only
//   --socks HOST:PORT KORVA_SOCKS_PROXY  the SOCKS 4 proxy plain http
//                                requests try when their direct connection
//                                fails (none)
//   --ca-file FILE KORVA_CA_FILE extra trusted certificates (PEM) for
//                                https (the system store)
//   --date YYYY-MM-DD KORVA_DATE the game's calendar day: every date and
//                                time the game reads is that day at noon
//                                plus the time run (the game clock's under
//                                --fixed-fps), so offers and gifts of a
//                                day do not depend on when the run starts
//                                (the machine's date)
//   --audio-out FILE KORVA_AUDIO_OUT  the game's sound, mixed into the
//                                stereo 16-bit 44100 Hz loopback output, as
//                                a wave file (ProgramAudioOut.h; relative:
//                                in the data folder); a path that cannot
//                                be written fails the start

#include <atomic>
#include <cstdio>

#include "EngineCore/LowLevel/Core/Base/Types.h"

class GamePlayer;

struct ProgramSettings {
    static constexpr u32 kDataCapacity = 1024;
    static constexpr i32 kMaxFPS = 1000;
    char data[kDataCapacity] = {};
    char app[kDataCapacity] = {};      // empty: the working directory
    char capture[kDataCapacity] = {};  // empty: no frame is written
    // Headless with a capture: only the frames written reach GL's draws.
    bool capturedOnly = false;
    char hud[kDataCapacity] = {};      // empty: no template is instantiated
    char scene[kDataCapacity] = {};    // empty: no scene is entered
    char mission[kDataCapacity] = {};  // empty: no mission is started
    char touches[kDataCapacity] = {};  // empty: no scripted touches
    char textInput[kDataCapacity] = {};  // empty: the terminal, when there is one
    char socksHost[256] = {};          // empty: no proxy
    u16 socksPort = 0;
    char caFile[kDataCapacity] = {};    // empty: the system store only
    char vdbinBind[16] = {};            // empty: any address
    char audioOut[kDataCapacity] = {};  // empty: sound to the output device
    bool windowed = false;
    i32 width = 1024;
    i32 height = 600;
    i64 frames = -1;   // unbounded
    i32 fps = 60;      // 0: unpaced
    i32 fixedFPS = 0;  // 0: the wall clock
    i32 dateYear = 0;  // 0: the machine's date
    i32 dateMonth = 0;
    i32 dateDay = 0;
    bool help = false;
    bool pvrtcDecode = true;
    bool stencil = false;
};

// False (with a message on standard error) for a bad setting. --app must
// name an existing folder; a mission name must be a safe resource name
// (not empty, not absolute, no "..", no backslash).
bool ParseProgramSettings(int argc, char** argv, ProgramSettings* settings);

// "YYYY-MM-DD", a day of the calendar from 1970 to 9999.
bool ParseProgramDate(const char* text, i32* year, i32* month, i32* day);

// Seconds since 1970 at noon local time of the day.
i64 ProgramDateNoon(i32 year, i32 month, i32 day);

// Writes the usage line and every setting with its environment variable.
void PrintProgramHelp(FILE* out);

// The capture folder: a relative one lies in the data folder (or the
// working directory without one). False when it does not fit.
bool ResolveCaptureFolder(const ProgramSettings& settings, char* out, u32 capacity);

// The audio file's path: a relative one lies in the data folder (or the
// working directory without one). False when it does not fit.
bool ResolveAudioOutPath(const ProgramSettings& settings, char* out, u32 capacity);

// Has Mesa's software rasteriser (llvmpipe) draw on the calling thread
// (LP_NUM_THREADS=0) unless the environment chose a thread count. Its
// worker threads signal a finished scene under the scene fence's mutex,
// and the calling thread, which tests the fence without that mutex, may
// free the fence while the last worker is still unlocking it: a write into
// freed memory that now and then corrupts the heap under load (glibc then
// aborts, "smallbin double linked list corrupted"). The frames are the
// same; the caller spends the drawing time. Before any thread starts: the
// environment is not changed beside other threads.
void KeepSoftwareRasterOnCallingThread();

// Builds "file://" + folder + "/app/native/KVRX_Low.vdk"; false when it
// does not fit in capacity bytes.
bool BuildPackURL(const char* folder, char* out, u32 capacity);

// Opens a URL for a script or the engine. Headless, only logged;
// windowed, xdg-open gets it as one argument (no shell), and a URL that
// starts with "-" is refused. False when refused or not launched.
bool ProgramOpenURL(const char* url, bool windowed);

// The host's start of a mission (--mission): once the main model on the
// default user is in its state "Menu", which it enters when its splash has
// ended, and the menus take input (InputManager.bEnable true, a second
// later), as a player's tap on a mission would, queues for it the events
// the main menu sends to start the mission in normal play, once:
// MainAI.onLoadMissionXML(NAME), then MainAI.onStartGame(1) (a
// single-player game).
class HostMissionStart {
public:
    static constexpr const char* kModelName = "MainAI";
    static constexpr const char* kMenuState = "Menu";
    static constexpr const char* kInputModelName = "InputManager";
    static constexpr const char* kInputEnabledVariable = "bEnable";
    static constexpr float kGameTypeSingle = 1.0f;

    // An empty mission: nothing is ever sent.
    explicit HostMissionStart(const char* mission);

    // Each frame with the default user (null before the game runs).
    void Update(GamePlayer* user);
    bool IsSent() const { return mSent; }

private:
    const char* mMission;
    bool mSent = false;
};

// The host's fixed game clock (--fixed-fps N): installed as the clock of
// every game timer, it stands still within a frame and advances by 1/N s
// at each Step, which the program takes before each frame. Frame k ends at
// k / N seconds, at microsecond floor(k x 1000000 / N), and its sound at
// sample floor(k x rate / N). Worker threads read it while the program
// steps it.
class FixedGameClock {
public:
    explicit FixedGameClock(i32 fps);
    ~FixedGameClock();
    FixedGameClock(const FixedGameClock&) = delete;
    FixedGameClock& operator=(const FixedGameClock&) = delete;

    void Install();
    void Uninstall();
    void Step();
    u64 GetFrame() const { return mFrame.load(std::memory_order_relaxed); }
    i64 GetMicroseconds() const;
    u64 GetSampleEnd(u64 frame, u32 rate) const;

private:
    static void Now(i64* seconds, i32* microseconds);
    static std::atomic<FixedGameClock*> sInstalled;

    i32 mFPS;
    std::atomic<u64> mFrame{0};
};

// The whole program; 0 when it ran as asked.
int RunProgram(int argc, char** argv);
