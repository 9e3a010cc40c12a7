/*
 * Turns the values a script passes into checked C++ values and writes results back for the script.
 * Most readers that reject an argument report a reason and return null or false, which lets an API
 * function go on with a harmless default. Reports share one flag per slot, so each function logs
 * once until the flags are cleared. The writers turn missing objects into nil and missing text
 * into an empty string. A separate counter limits how deeply immediate events may nest.
 */
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"

#include <cmath>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/HighLevel/AI/ScriptAPIKeys.h"
#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"

namespace {

constexpr u32 kLogScripting = 5;

// One flag per slot: a script passing nil every frame logs once.
bool gBadArgumentReported[ScriptAPI::kTableSize] = {};

u32 gImmediateEventDepth = 0;

}  // namespace

const char* ScriptAPI::GetBadArgumentText(BadArgument reason) {
    switch (reason) {
        case BadArgument::kNil:
            return "nil";
        case BadArgument::kWrongType:
            return "wrong type";
        case BadArgument::kInvalidHandle:
            return "invalid handle";
        case BadArgument::kNotFinite:
            return "not finite";
        case BadArgument::kOutOfRange:
            return "out of range";
        case BadArgument::kUnsafeName:
            return "unsafe name";
    }
    return "?";
}

// The flag covers the whole slot, not one position or reason: once argument 0 was reported as nil,
// a wrong type in argument 2 stays silent until ClearBadArgumentReports.
void ScriptAPI::ReportBadArgument(Slot slot, u32 position, BadArgument reason) {
    const u32 index = SlotIndex(slot);
    if (index >= kTableSize || gBadArgumentReported[index]) {
        return;
    }
    gBadArgumentReported[index] = true;
    LogBadArgument(slot, position, reason);
}

// Logs without looking at the flag, for callers that do their own limiting. Table entries without
// a name appear as "(reserved)".
void ScriptAPI::LogBadArgument(Slot slot, u32 position, BadArgument reason) {
    const u32 index = SlotIndex(slot);
    if (index >= kTableSize) {
        return;
    }
    const char* name = kNames[index] != nullptr ? kNames[index] : "(reserved)";
    Log::WarningF(kLogScripting, "%s : invalid argument %d (%s)", name, static_cast<i32>(position),
                  GetBadArgumentText(reason));
}

// Recognised by address, not by content, so another string with the same letters is not taken for
// a token.
const char ScriptAPI::kObjectTokenMark[] = "object token";

// Each call that returns true must be paired with one LeaveImmediateEvent. After false nothing was
// counted, so leaving would release a level held by an outer event.
bool ScriptAPI::EnterImmediateEvent() {
    if (gImmediateEventDepth >= kMaxImmediateEventDepth) {
        return false;
    }
    ++gImmediateEventDepth;
    return true;
}

void ScriptAPI::LeaveImmediateEvent() {
    // Stops the unsigned counter from wrapping to its maximum, which would block every later
    // event.
    if (gImmediateEventDepth > 0) {
        --gImmediateEventDepth;
    }
}

void ScriptAPI::ClearBadArgumentReports() {
    for (bool& reported : gBadArgumentReported) {
        reported = false;
    }
}

// ---- readers

u32 ScriptAPIArguments::Unsigned(u32 index) const {
    // Truncation is towards zero, so 2.9 becomes 2, before the cast deals with values outside the
    // target range.
    return SaturateCast<u32>(std::trunc(Number(index)));
}

i32 ScriptAPIArguments::Signed(u32 index) const {
    return SaturateCast<i32>(std::trunc(Number(index)));
}

// On failure the output is left unwritten, so callers must test the result or set a default first.
bool ScriptAPIArguments::FiniteNumber(u32 index, float* out) const {
    const OVXX::AIVariable& value = Get(index);
    if (value.type == OVXX::AIVariable::kTypeNil) {
        Report(index, ScriptAPI::BadArgument::kNil);
        return false;
    }
    const float number = value.ToNumber();
    if (!std::isfinite(number)) {
        Report(index, ScriptAPI::BadArgument::kNotFinite);
        return false;
    }
    *out = number;
    return true;
}

void* ScriptAPIArguments::Object(u32 index, u32 kindMask) const {
    const OVXX::AIVariable& value = Get(index);
    // Native values (tokens, buffers) carry a pointer and are no handle
    // numbers.
    if (value.type != OVXX::AIVariable::kTypeHandle || value.text != nullptr) {
        Report(index, value.type == OVXX::AIVariable::kTypeNil ? ScriptAPI::BadArgument::kNil
                                                               : ScriptAPI::BadArgument::kWrongType);
        return nullptr;
    }
    const AIModelManager* manager = AIModelManager::GetCurrent();
    const HandleEntry* entry = manager != nullptr ? manager->ResolveHandle(value) : nullptr;
    // The entry's kind also carries other bits, so it is masked before being turned into a bit.
    // One kindMask can then allow several kinds.
    if (entry == nullptr || entry->object == nullptr ||
        (ScriptAPI::KindBit(entry->kind & AIModelManager::kHandleKindMask) & kindMask) == 0) {
        Report(index, ScriptAPI::BadArgument::kInvalidHandle);
        return nullptr;
    }
    return entry->object;
}

void* ScriptAPIArguments::ObjectToken(u32 index) const {
    const OVXX::AIVariable& value = Get(index);
    if (value.type != OVXX::AIVariable::kTypeHandle || value.text != ScriptAPI::kObjectTokenMark) {
        // Nothing is reported here, so callers can probe for a token and then try another reading.
        return nullptr;
    }
    return AIObjectTokens::Resolve(value.word);
}

bool ScriptAPIArguments::NativeBuffer(u32 index, void** data, u32* bytes) const {
    const OVXX::AIVariable& value = Get(index);
    if (value.type != OVXX::AIVariable::kTypeHandle || value.text == nullptr ||
        value.text == ScriptAPI::kObjectTokenMark) {
        // An object token is also a native value but has no buffer behind it, so it counts as a
        // wrong type.
        Report(index, value.type == OVXX::AIVariable::kTypeNil ? ScriptAPI::BadArgument::kNil
                                                               : ScriptAPI::BadArgument::kWrongType);
        return false;
    }
    *data = const_cast<char*>(value.text);
    *bytes = value.word;
    return true;
}

const char* ScriptAPIArguments::SafeName(u32 index) const {
    const char* text = Text(index);
    if (text == nullptr) {
        Report(index, IsNil(index) ? ScriptAPI::BadArgument::kNil : ScriptAPI::BadArgument::kWrongType);
        return nullptr;
    }
    WrappedString name(text);
    if (!Resource::IsSafeName(name.Get())) {
        Report(index, ScriptAPI::BadArgument::kUnsafeName);
        return nullptr;
    }
    // Returns the argument's own text, because the wrapped copy ends with this function.
    return text;
}

// ---- writers

void ScriptAPIResults::Text(const char* text) {
    Put(OVXX::AIVariable::MakeString(OVXX::AIVariable::StringPoolCopy(text != nullptr ? text : "")));
}

void ScriptAPIResults::TextN(const char* text, u32 length) {
    // The call below passes length + 1, so 5 characters ask for 6; 0xFFFFFFFF would wrap to 0 and
    // is treated as empty text instead.
    if (text == nullptr || length == 0xFFFFFFFFu) {
        text = "";
        length = 0;
    }
    Put(OVXX::AIVariable::MakeString(OVXX::AIVariable::StringPoolCopyN(length + 1, text)));
}

void ScriptAPIResults::Handle(u32 kind, void* object) {
    AIModelManager* manager = object != nullptr ? AIModelManager::GetCurrent() : nullptr;
    if (manager == nullptr) {
        Nil();
        return;
    }
    // Without a result array the value is only counted. Creating a handle here would leave one in
    // the table that no script receives.
    if (mResults == nullptr) {
        ++mCount;
        return;
    }
    Put(OVXX::AIVariable::MakeHandle(static_cast<u32>(manager->CreateHandle(kind, object, false))));
}

void ScriptAPIResults::ObjectToken(u32 token) {
    // Token 0 stands for no object, so scripts see nil and can test for it.
    if (token == 0) {
        Nil();
        return;
    }
    Put(OVXX::AIVariable::Make(OVXX::AIVariable::kTypeHandle, token, ScriptAPI::kObjectTokenMark));
}
