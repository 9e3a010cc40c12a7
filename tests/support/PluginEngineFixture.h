#pragma once

// PluginEngineFixture: the engine as a native plug-in meets it. It holds a
// ScriptTestHost as the current game and takes the plug-in's published
// table of engine functions in hand: every slot is put back as it was when
// the fixture ends.
//
//   PluginEngineFixture engine;
//   engine.Install(plugin);                     // the engine's real functions
//   engine.Record(Slot::user_sendEvent);        // recorded, then forwarded
//   engine.Override(Slot::math_random, &Fake);  // until the fixture ends
//   ... run plug-in code ...
//   engine.Calls()  // {"user.sendEvent(h:2,s:DebugConsoleAI,...)"}
//
// Calls are described as ai_probe::Describe describes values. One fixture
// at a time; it needs a published plug-in table (a linked plug-in).

#include <memory>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/PluginAPITable.h"
#include "support/ScriptTestHost.h"

class NativePlugin;

class PluginEngineFixture {
public:
    PluginEngineFixture();
    ~PluginEngineFixture();
    PluginEngineFixture(const PluginEngineFixture&) = delete;
    PluginEngineFixture& operator=(const PluginEngineFixture&) = delete;

    ScriptTestHost& Host() { return mHost; }
    PluginAPITable& Table() { return *mTable; }

    // Adds the plug-in to the host game's AI runtime, which binds its
    // packages and fills its table with the engine's functions.
    bool Install(NativePlugin& plugin);
    // Puts the function (null empties the slot) in the plug-in's slot.
    void Override(ScriptAPI::Slot slot, ScriptAPIFunction function);
    // Records each call of the slot, then runs what the slot held.
    void Record(ScriptAPI::Slot slot);
    // Recorded calls in order: "family.name(argument,...)".
    const std::vector<std::string>& Calls() const { return mCalls; }
    void ClearCalls() { mCalls.clear(); }
    // math.random answers these numbers in turn, starting again after the
    // last, whatever its bounds.
    void ScriptRandom(const std::vector<float>& values);
    // application.getTotalFrameTime and getLastFrameTime answer these.
    void SetFrameClock(float totalSeconds, float lastSeconds);

private:
    static i32 Dispatch(u32 slot, i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results);
    static i32 Random(i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results);
    static i32 TotalFrameTime(i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results);
    static i32 LastFrameTime(i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results);

    static PluginEngineFixture* sCurrent;

    ScriptTestHost mHost;
    PluginAPITable* mTable;
    PluginAPITable::Slots mSaved;
    // What a recorded slot forwards to, by engine slot.
    std::vector<ScriptAPIFunction> mForward;
    std::vector<std::string> mCalls;
    std::vector<float> mRandom;
    size_t mNextRandom = 0;
    float mTotalFrameTime = 0.0f;
    float mLastFrameTime = 0.0f;
};
