/*
 * Plays a sorted list of beats against the flow host's clock by sending script events to the
 * target object. Update first moves a running drag on and then starts the beats that are due,
 * while RunFor alternates host ticks with Update. A trail blocks the beats after it until its drag
 * ends, so casts never overlap a drag.
 */
#include "support/TestPowerCaster.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "support/FlowModelHost.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

bool IsArcane(const std::string& name) {
    return name == "Fire" || name == "Water" || name == "Earth" || name == "Air";
}

}  // namespace

TestPowerCaster::TestPowerCaster(FlowModelHost& flow, Object* target, std::vector<Beat> beats)
    : mFlow(flow), mTarget(target) {
    // Rejected beats never reach mBeats, so Cast and Done count just the playable ones.
    for (const Beat& beat : beats) {
        if (!IsArcane(beat.arcane)) {
            ADD_FAILURE() << "TestPowerCaster: unknown arcane \"" << beat.arcane << "\"";
            continue;
        }
        if (beat.type < 0 || beat.type > 2) {
            ADD_FAILURE() << "TestPowerCaster: power type " << beat.type << " is not 0, 1 or 2";
            continue;
        }
        mBeats.push_back(beat);
    }
    // The sort is stable, so beats with the same time are cast in the order of the table.
    std::stable_sort(mBeats.begin(), mBeats.end(), [](const Beat& a, const Beat& b) { return a.time < b.time; });
}

void TestPowerCaster::Update() {
    const float now = mFlow.GetTotalTime();
    if (mDragging) {
        // A drag from x = 0 to x = 5 begun at 2.0 s is at t = 0.5 and x = 2.5 when the clock shows
        // 2.5 s. The clamp keeps a late frame from overshooting the drag point.
        const float t = std::min((now - mDragStart) / kDragSeconds, 1.0f);
        MoveTarget(mDrag.aimX + (mDrag.dragX - mDrag.aimX) * t, mDrag.aimZ + (mDrag.dragZ - mDrag.aimZ) * t);
        if (t >= 1.0f) {
            Send("onStopTrail", {}, nullptr, false);
            mDragging = false;
        }
    }
    // The small tolerance absorbs rounding in the summed clock. A beat at 2.5 s waits for a trail
    // begun at 2.0 s and starts at about 3.0 s, in the same Update that sends onStopTrail.
    while (!mDragging && mNext < mBeats.size() && mBeats[mNext].time <= now + 1e-6f) {
        Start(mBeats[mNext++]);
    }
}

void TestPowerCaster::RunFor(float seconds) {
    const float end = mFlow.GetTotalTime() + seconds;
    // Casts what is due already, before the first tick moves the clock.
    Update();
    while (mFlow.GetTotalTime() < end - 1e-6f) {
        mFlow.Tick();
        Update();
    }
}

void TestPowerCaster::Start(const Beat& beat) {
    MoveTarget(beat.aimX, beat.aimZ);
    Send("onChangeArcaneByName", {}, beat.arcane.c_str(), false);
    Send("onFillPowersInstantly", {}, nullptr, false);
    if (beat.type != 0) {
        Send("onAskForLaunch", {beat.type}, nullptr, false);
    }
    // Sent after the arcane is chosen and the powers are filled, as the launch relies on both.
    Send("onLaunchPower", {beat.type, 1, 0}, nullptr, true);
    if (beat.type == 1) {
        mDragging = true;
        // The drag is timed from the actual start, not from beat.time, so a delayed trail still
        // lasts its full kDragSeconds.
        mDragStart = mFlow.GetTotalTime();
        mDrag = beat;
    }
}

void TestPowerCaster::MoveTarget(float x, float z) {
    ScriptTestHost::Scope scope(mFlow.Host());
    mFlow.Host().Call(Slot::object_setTranslation,
                      {mFlow.Host().H(AIModelManager::kHandleObject, mTarget), Value::MakeNumber(x),
                       Value::MakeNumber(0.0f), Value::MakeNumber(z), Value::MakeNumber(0.0f)});
}

// onLaunchPower(type, target, 1, 0): the first number, the target, then the
// others.
void TestPowerCaster::Send(const char* handler, const std::vector<int>& numbers, const char* text, bool withTarget) {
    ScriptTestHost::Scope scope(mFlow.Host());
    const Value target = mFlow.Host().H(AIModelManager::kHandleObject, mTarget);
    std::vector<Value> arguments = {target, Value::MakeString("PowerManagerAI"), Value::MakeString(handler)};
    if (text != nullptr) {
        arguments.push_back(Value::MakeString(text));
    }
    for (size_t i = 0; i < numbers.size(); ++i) {
        arguments.push_back(Value::MakeNumber(static_cast<float>(numbers[i])));
        // The target goes in behind the first number, so without numbers it is not added at all.
        if (i == 0 && withTarget) {
            arguments.push_back(target);
        }
    }
    mFlow.Host().Call(Slot::object_sendEvent, arguments);
}
