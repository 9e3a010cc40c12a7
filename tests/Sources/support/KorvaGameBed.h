#pragma once

// KorvaGameBed: the game's plug-in registered with the engine fixture's
// game, as a game run meets it. Start sends the game-started event, on which
// the plug-in makes the game's engine; Frame sets the frame clock and sends
// a frame-begin event. Engine log lines are recorded. At its end the game is
// stopped, and the framework log, the user input, the framework clock and
// the plug-in's contents folder are put back as they were.
//
//   KorvaGameBed bed;
//   bed.Start();
//   KorvaEngine* engine = bed.GetEngine();
//   bed.Frame(1.0f);

#include <string>
#include <vector>

#include "Sources/support/RecordingSocialDriver.h"
#include "support/PluginEngineFixture.h"

class KorvaEngine;

class KorvaGameBed {
public:
    KorvaGameBed();
    ~KorvaGameBed();
    KorvaGameBed(const KorvaGameBed&) = delete;
    KorvaGameBed& operator=(const KorvaGameBed&) = delete;

    PluginEngineFixture& Engine() { return mEngine; }
    ScriptTestHost& Host() { return mEngine.Host(); }

    void Start();
    void Stop();
    // The clock reads totalSeconds, frameSeconds since the last frame; then
    // the frame begins.
    void Frame(float totalSeconds, float frameSeconds = 0.1f);
    // The engine's total and last frame times; the framework clock follows.
    void SetClock(float totalSeconds, float lastSeconds);
    // The running game engine as the game's; null when none runs.
    KorvaEngine* GetEngine() const;

    // The texts of the engine log lines recorded so far.
    std::vector<std::string> Lines();
    void ClearLines();

private:
    // Game runs get a recording social driver: the local service's thread
    // would log beside the test.
    ScopedSocialDriverFactory mSocial{ScopedSocialDriverFactory::kRecording};
    PluginEngineFixture mEngine;
    std::string mSavedContents;
    float mSavedClock;
};
