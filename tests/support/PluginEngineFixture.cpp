/*
 * Swaps functions in a shared table for as long as the object lives: the constructor copies the
 * slots and the destructor writes the copy back. The replacements are static functions without a
 * context argument, so they reach the fixture through sCurrent. Record puts a thunk in a slot and
 * keeps the former function in mForward, where Dispatch finds it after noting the call.
 */
#include "support/PluginEngineFixture.h"

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIKeys.h"
#include "support/AIProbeModel.h"
#include "support/ScriptAPIThunks.h"

PluginEngineFixture* PluginEngineFixture::sCurrent = nullptr;

// A failed expectation does not stop construction, hence the null checks on mTable in the other
// methods.
PluginEngineFixture::PluginEngineFixture()
    : mTable(PluginAPITable::GetPublished()), mForward(ScriptAPI::kTableSize, nullptr) {
    EXPECT_NE(mTable, nullptr) << "no plug-in table is published";
    EXPECT_EQ(sCurrent, nullptr) << "one plug-in engine fixture at a time";
    sCurrent = this;
    if (mTable != nullptr) {
        mSaved = mTable->GetSlots();
    }
}

// The body runs before the members are destroyed, so the slots are restored while mHost still
// exists.
PluginEngineFixture::~PluginEngineFixture() {
    if (mTable != nullptr) {
        mTable->SetSlots(mSaved);
    }
    sCurrent = nullptr;
}

bool PluginEngineFixture::Install(NativePlugin& plugin) {
    return mHost.GetManager()->AddPlugin(&plugin);
}

void PluginEngineFixture::Override(ScriptAPI::Slot slot, ScriptAPIFunction function) {
    if (mTable != nullptr) {
        mTable->RegisterFunction(ScriptAPI::KeyOf(slot), function);
    }
}

void PluginEngineFixture::Record(ScriptAPI::Slot slot) {
    if (mTable == nullptr) {
        return;
    }
    const u32 index = ScriptAPI::SlotIndex(slot);
    const ScriptAPIFunction thunk = script_api_thunks::SlotThunks<&Dispatch>()[index];
    // A slot that already holds its thunk is left alone; saving the thunk as its own forward would
    // make Dispatch call itself without end. An Override made after Record replaces the thunk and
    // ends the recording.
    if (mTable->GetFunction(slot) != thunk) {
        mForward[index] = mTable->GetFunction(slot);
        Override(slot, thunk);
    }
}

void PluginEngineFixture::ScriptRandom(const std::vector<float>& values) {
    mRandom = values;
    mNextRandom = 0;
    Override(ScriptAPI::Slot::math_random, &Random);
}

void PluginEngineFixture::SetFrameClock(float totalSeconds, float lastSeconds) {
    mTotalFrameTime = totalSeconds;
    mLastFrameTime = lastSeconds;
    Override(ScriptAPI::Slot::application_getTotalFrameTime, &TotalFrameTime);
    Override(ScriptAPI::Slot::application_getLastFrameTime, &LastFrameTime);
}

i32 PluginEngineFixture::Dispatch(u32 slot, i32 count, const OVXX::AIVariable* arguments,
                                  OVXX::AIVariable* results) {
    PluginEngineFixture& self = *sCurrent;
    std::string call = ScriptAPI::kNames[slot];
    call += '(';
    for (i32 i = 0; i < count && arguments != nullptr; ++i) {
        if (i > 0) {
            call += ',';
        }
        call += ai_probe::Describe(arguments[i]);
    }
    call += ')';
    // Noted before forwarding, so calls made from inside the forwarded function are listed after
    // this one.
    self.mCalls.push_back(call);
    const ScriptAPIFunction forward = self.mForward[slot];
    return forward != nullptr ? forward(count, arguments, results) : 0;
}

namespace {

i32 AnswerNumber(float value, OVXX::AIVariable* results) {
    if (results == nullptr) {
        return 0;
    }
    results[0] = OVXX::AIVariable::MakeNumber(value);
    return 1;
}

}  // namespace

i32 PluginEngineFixture::Random(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    PluginEngineFixture& self = *sCurrent;
    if (self.mRandom.empty()) {
        return AnswerNumber(0.0f, results);
    }
    const float value = self.mRandom[self.mNextRandom];
    // Three numbers are read at positions 0, 1, 2 and then 0 again. The empty list is answered
    // above, as the remainder by zero is undefined.
    self.mNextRandom = (self.mNextRandom + 1) % self.mRandom.size();
    return AnswerNumber(value, results);
}

i32 PluginEngineFixture::TotalFrameTime(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    return AnswerNumber(sCurrent->mTotalFrameTime, results);
}

i32 PluginEngineFixture::LastFrameTime(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    return AnswerNumber(sCurrent->mLastFrameTime, results);
}
