/*
 * Runs the game's plug-in on a test engine and puts back the process-wide state it touches. The
 * constructor saves the contents directory and the global clock, registers the native plug-ins and
 * sets the clock to zero. Start, Frame and Stop then drive the game purely through engine events.
 */
#include "Sources/support/KorvaGameBed.h"

#include <gtest/gtest.h>

#include "Common/KVRX/KorvaEngine.h"
#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Core/FrameworkLog.h"
#include "Common/pEngine/Core/TimeCounter.h"
#include "Common/pEngine/Input/UserInput.h"
#include "EngineCore/HighLevel/Game/Game.h"

KorvaGameBed::KorvaGameBed()
    : mSavedContents(KorvaPlugin::GetInstance().GetContentsDirectory()),
      mSavedClock(pEngine::TimeCounter::GetGlobalTime()) {
    pEngine::Logger::ResetForTests();
    EXPECT_TRUE(Host().GetGame()->RegisterNativePlugins());
    SetClock(0.0f, 0.0f);
    // Drops what the set-up logged, so Lines() begins with the test's own lines.
    ClearLines();
}

KorvaGameBed::~KorvaGameBed() {
    // Stops the game while mEngine and the social driver factory still exist, as members are
    // destroyed only after this body.
    Stop();
    pEngine::Logger::ResetForTests();
    UserInput::GetInstance()->Reset();
    pEngine::TimeCounter::SetGlobalTimeForTests(mSavedClock);
    KorvaPlugin::GetInstance().SetContentsDirectory(mSavedContents.c_str());
}

void KorvaGameBed::Start() {
    Host().GetGame()->BroadcastEngineEvent(Game::kEventGameStarted);
}

void KorvaGameBed::Stop() {
    Host().GetGame()->BroadcastEngineEvent(Game::kEventGameStopping);
}

void KorvaGameBed::Frame(float totalSeconds, float frameSeconds) {
    // The clock is set before the event so that its receivers read the new frame's times.
    mEngine.SetFrameClock(totalSeconds, frameSeconds);
    Host().GetGame()->BroadcastEngineEvent(Game::kEventFrameBegin);
}

void KorvaGameBed::SetClock(float totalSeconds, float lastSeconds) {
    mEngine.SetFrameClock(totalSeconds, lastSeconds);
    pEngine::TimeCounter::UpdateGlobalTime();
}

KorvaEngine* KorvaGameBed::GetEngine() const {
    return KorvaEngine::GetInstance();
}

std::vector<std::string> KorvaGameBed::Lines() {
    std::vector<std::string> lines;
    for (const LogRecorder::Line& line : Host().GetLog().Lines()) {
        lines.push_back(line.text);
    }
    return lines;
}

void KorvaGameBed::ClearLines() {
    Host().GetLog().Clear();
}
