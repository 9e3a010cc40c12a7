// The microphone family: the sound device's capture (rate, level,
// spectrum, recording to a music, streaming) and the current user's list
// of stream recipients.
//
// Sections: helpers; capture; spectrum; recording and streaming;
// streaming list.

#include <bit>
#include <cmath>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Sound/SNDCapture.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"

using ScriptAPI::BadArgument;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// [SECTION] helpers

SNDCapture* Capture() {
    // The kernel instance is used untested, so it has to exist before a script call arrives. The
    // sound device may be missing, which gives null just as a device without a capture may, and
    // the callers test for that one null.
    SNDDevice* device = Kernel::GetInstance()->GetSoundDevice();
    return device != nullptr ? device->GetCapture() : nullptr;
}

// Looked up again on each call and not kept, so a change of the current game or player shows at
// the next script call. Callers treat null as "no user".
GamePlayer* CurrentUser() {
    return Game::GetCurrentPlayer(Kernel::GetInstance()->GetCurrentGame());
}

// A user id or position: numbers truncated; with texts, numeric strings
// too (others give 0).
u32 Id(const ScriptAPIArguments& args, bool texts) {
    const u8 type = args.Get(0).type;
    // The conditional binds last: the whole type test picks between the parsed value and 0. With
    // texts false, the string "12" gives 0; with texts true it goes through args.Unsigned.
    return type == Value::kTypeNumber || (texts && type == Value::kTypeString) ? args.Unsigned(0) : 0;
}

// 0 gives 2; 1 and powers of two stay; others go to the nearer power of
// two (the lower on a tie); at most the device's cap, checked first so no
// count needs a power past it.
u32 RoundLevelCount(u32 count) {
    // Zero needs its own answer because std::bit_floor(0) is 0, and both neighbours below would
    // then be 0 as well.
    if (count == 0) {
        return 2;
    }
    if (count >= SNDCapture::kMaxSpectrumSize) {
        return SNDCapture::kMaxSpectrumSize;
    }
    const u32 lower = std::bit_floor(count);
    const u32 upper = lower << 1;
    // For counts under the cap: 100 lies between 64 and 128, 36 above the one and 28 below the
    // other, so it gives 128. 96 is 32 from both, and the <= picks 64. A power of two has distance
    // 0 to lower and stays as it is.
    return count - lower <= upper - count ? lower : upper;
}

}  // namespace

// [SECTION] capture

i32 AIAPI::microphone::setRate(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::microphone_setRate, argc, arguments);
    if (SNDCapture* capture = Capture()) {
        capture->SetCaptureRate(args.Unsigned(0));
    }
    return 0;
}

// The answer is the capture's own result, so a script can tell a refused request from an accepted
// one. Without a capture it is false and the argument is not read.
i32 AIAPI::microphone::enable(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::microphone_enable, argc, arguments);
    ScriptAPIResults out(results);
    SNDCapture* capture = Capture();
    out.Boolean(capture != nullptr && capture->EnableCapture(args.Boolean(0)));
    return out.Done();
}

// Without a capture the level is 0, so a script can't tell silence from a missing device by this
// value.
i32 AIAPI::microphone::getActivityLevel(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    const SNDCapture* capture = Capture();
    out.Number(capture != nullptr ? capture->GetActivityLevel() : 0.0f);
    return out.Done();
}

// [SECTION] spectrum

i32 AIAPI::microphone::enableSpectrumAnalyzer(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::microphone_enableSpectrumAnalyzer, argc, arguments);
    ScriptAPIResults out(results);
    SNDCapture* capture = Capture();
    out.Boolean(capture != nullptr && capture->EnableSpectrumAnalyzer(args.Boolean(0)));
    return out.Done();
}

i32 AIAPI::microphone::setSpectrumAnalyzerLevelCount(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::microphone_setSpectrumAnalyzerLevelCount, argc, arguments);
    if (SNDCapture* capture = Capture()) {
        // The count is rounded before the capture sees it, so a later
        // getSpectrumAnalyzerLevelCount may answer a different number than the script passed: 100
        // can come back as 128.
        capture->SetSpectrumSize(RoundLevelCount(args.Unsigned(0)));
    }
    return 0;
}

i32 AIAPI::microphone::getSpectrumAnalyzerLevelCount(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    const SNDCapture* capture = Capture();
    out.Unsigned(capture != nullptr ? capture->GetSpectrumSize() : 0);
    return out.Done();
}

// Appends one number per spectrum level to the script's table, in level order, and answers whether
// all of them went in. Nothing here empties the table, so a script that reuses one has to clear it
// between calls or the levels pile up.
i32 AIAPI::microphone::getSpectrumAnalyzerLevels(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::microphone_getSpectrumAnalyzerLevels, argc, arguments);
    ScriptAPIResults out(results);
    const SNDCapture* capture = Capture();
    // This test comes before the table is looked up, so with the analyzer off the script's table
    // stays untouched.
    if (capture == nullptr || !capture->HasSpectrumAnalyzer()) {
        out.Boolean(false);
        return out.Done();
    }
    // A value that is no table gets nothing and answers false.
    AIVariableArray* table = args.ObjectOf<AIVariableArray>(0, AIModelManager::kHandleTable);
    // Doubles as the loop's guard: with a null table the loop body never runs, and the same flag
    // is the answer. A spectrum size of 0 with a valid table answers true and adds nothing.
    bool appended = table != nullptr;
    for (u32 i = 0; appended && i < capture->GetSpectrumSize(); ++i) {
        AIVariable* item = table->AddDefault();
        // A failed append ends the loop with false, but the levels added before it stay in the
        // table, so a false answer can go with a partly filled table.
        if (item == nullptr) {
            appended = false;
            break;
        }
        // The item is filled at once, before the next AddDefault, so no pointer into the table is
        // held while the table grows.
        item->SetNumber(capture->GetSpectrumValue(i));
    }
    out.Boolean(appended);
    return out.Done();
}

// [SECTION] recording and streaming

i32 AIAPI::microphone::setRecordingQuality(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::microphone_setRecordingQuality, argc, arguments);
    const float quality = args.Number(0);
    if (std::isnan(quality)) {
        args.Report(0, BadArgument::kNotFinite);
    }
    if (SNDCapture* capture = Capture()) {
        capture->SetRecordingQuality(quality);
    }
    return 0;
}

i32 AIAPI::microphone::startRecordingAsMusic(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::microphone_startRecordingAsMusic, argc, arguments);
    ScriptAPIResults out(results);
    SNDCapture* capture = Capture();
    // The name becomes a cache file: unsafe names are refused.
    const char* name = capture != nullptr ? args.SafeName(0) : nullptr;
    // A non-null name also proves that capture is not null, because the name is read only when
    // there is a capture. That makes this single test enough for both.
    out.Boolean(name != nullptr && capture->StartRecording(name));
    return out.Done();
}

i32 AIAPI::microphone::stopRecording(i32, const Value*, Value*) {
    if (SNDCapture* capture = Capture()) {
        capture->StopRecording();
    }
    return 0;
}

i32 AIAPI::microphone::startStreaming(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    SNDCapture* capture = Capture();
    out.Boolean(capture != nullptr && capture->StartStreaming());
    return out.Done();
}

i32 AIAPI::microphone::stopStreaming(i32, const Value*, Value*) {
    if (SNDCapture* capture = Capture()) {
        capture->StopRecording();
    }
    return 0;
}

// [SECTION] streaming list

i32 AIAPI::microphone::addUserToStreamingList(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::microphone_addUserToStreamingList, argc, arguments);
    ScriptAPIResults out(results);
    GamePlayer* user = CurrentUser();
    // Only a number counts as an id here; a string or any other type is passed on as 0. The result
    // is what AddStreamRecipient answers, or false without a user.
    out.Boolean(user != nullptr && user->AddStreamRecipient(Id(args, false)));
    return out.Done();
}

i32 AIAPI::microphone::removeUserFromStreamingList(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::microphone_removeUserFromStreamingList, argc, arguments);
    if (GamePlayer* user = CurrentUser()) {
        user->RemoveStreamRecipient(Id(args, false));
    }
    return 0;
}

// Walks the user's recipients from the first and stops at the first match. An argument that is
// neither a number nor a string searches for id 0.
i32 AIAPI::microphone::isUserInStreamingList(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::microphone_isUserInStreamingList, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = CurrentUser();
    // Numeric strings count here, unlike in the add and remove calls, which read them as 0.
    const u32 id = Id(args, true);
    bool found = false;
    for (u32 i = 0; user != nullptr && i < user->GetStreamRecipientCount() && !found; ++i) {
        found = user->GetStreamRecipientAt(i) == id;
    }
    out.Boolean(found);
    return out.Done();
}

i32 AIAPI::microphone::emptyStreamingList(i32, const Value*, Value*) {
    if (GamePlayer* user = CurrentUser()) {
        user->ClearStreamRecipients();
    }
    return 0;
}

i32 AIAPI::microphone::getStreamingListUserCount(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    const GamePlayer* user = CurrentUser();
    // No current user and an empty list both answer 0.
    out.Unsigned(user != nullptr ? user->GetStreamRecipientCount() : 0);
    return out.Done();
}

// Positions start at 0. With three recipients, 0 to 2 answer an id and 3 answers nil, so a script
// can loop up to getStreamingListUserCount.
i32 AIAPI::microphone::getStreamingListUserIDAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::microphone_getStreamingListUserIDAt, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = CurrentUser();
    const u32 index = Id(args, true);
    // The index is unsigned, so this one comparison covers the whole range. An argument of another
    // type has become 0 and therefore reads the first recipient, if there is one.
    if (user != nullptr && index < user->GetStreamRecipientCount()) {
        out.Unsigned(user->GetStreamRecipientAt(index));
    } else {
        out.Nil();
    }
    return out.Done();
}
