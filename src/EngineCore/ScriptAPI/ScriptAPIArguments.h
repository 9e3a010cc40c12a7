#pragma once

// Argument readers and result writers shared by the script API families.
//
//   i32 AIAPI::application::getUserAt(i32 argc, const AIVariable* arguments, AIVariable* results) {
//       ScriptAPIArguments args(Slot::application_getUserAt, argc, arguments);
//       ScriptAPIResults out(results);
//       out.Handle(AIModelManager::kHandleUser, FindUser(args.Unsigned(0)));
//       return out.Done();
//   }
//
// Readers take 0-based positions; a position at or past the count (or any
// position when the array is null) reads as nil. Plain readers convert
// whatever they find; the checked ones (FiniteNumber, Object, SafeName)
// also report a bad argument, once per function: "<name> : invalid
// argument <n> (<reason>)", a warning in the scripting category.
//
// Writers fill the result array from its first element and count what
// they wrote; with a null array they write nothing and Done returns 0.

#include <bit>
#include <cstring>
#include <type_traits>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/OVXX/AIVariable.h"

namespace ScriptAPI {

enum class BadArgument : u8 {
    kNil,            // missing or nil where a value is required
    kWrongType,      // a value of a type the function cannot use
    kInvalidHandle,  // 0, past the table, dead, or of another kind
    kNotFinite,      // NaN or an infinity where the function clamps or refuses
    kOutOfRange,     // an index or code outside its range
    kUnsafeName,     // a name refused before it becomes a path
};

// "nil", "wrong type", "invalid handle", "not finite", "out of range",
// "unsafe name".
const char* GetBadArgumentText(BadArgument reason);

// Logs the bad argument (1-based position) unless that slot reported one
// already.
void ReportBadArgument(Slot slot, u32 position, BadArgument reason);
// Logs it whatever the slot reported before: for reports a caller keeps
// once per instance (a scene's settings).
void LogBadArgument(Slot slot, u32 position, BadArgument reason);

// Test hook: every slot may report again.
void ClearBadArgumentReports();

// Immediate events run handlers inside handlers, in every family: past
// this depth they are refused rather than risking the stack.
constexpr u32 kMaxImmediateEventDepth = 32;
// False (nothing entered) at the limit; a true call is paired with
// LeaveImmediateEvent.
bool EnterImmediateEvent();
void LeaveImmediateEvent();

// Marks a handle-typed value whose word is an object token (native
// retains), never a handle number. Native buffers carry their address in
// the same field instead, and their byte length in the word.
extern const char kObjectTokenMark[];

// Bit of a handle kind in the masks Object takes.
constexpr u32 KindBit(u32 kind) {
    return kind < 32 ? (1u << kind) : 0u;
}

}  // namespace ScriptAPI

class ScriptAPIArguments {
public:
    ScriptAPIArguments(ScriptAPI::Slot slot, i32 count, const OVXX::AIVariable* arguments)
        : mArguments(arguments), mCount(arguments != nullptr && count > 0 ? static_cast<u32>(count) : 0), mSlot(slot) {}

    u32 GetCount() const { return mCount; }
    ScriptAPI::Slot GetSlot() const { return mSlot; }

    const OVXX::AIVariable& Get(u32 index) const { return index < mCount ? mArguments[index] : kNil; }
    bool IsNil(u32 index) const { return Get(index).type == OVXX::AIVariable::kTypeNil; }

    float Number(u32 index) const { return Get(index).ToNumber(); }
    // Truncated toward zero, then saturated (NaN gives 0).
    u32 Unsigned(u32 index) const;
    i32 Signed(u32 index) const;
    // The low 8 bits of the unsigned integer (256 gives 0).
    u8 Byte(u32 index) const { return static_cast<u8>(Unsigned(index)); }
    // Null for nil, booleans and handles; "" for a null string. Handed to
    // the engine through a WrappedString (no text: the empty String).
    const char* Text(u32 index) const { return Get(index).ToString(); }
    // Only nil and false are false.
    bool Boolean(u32 index) const { return Get(index).IsTrue(); }

    // ---- checked readers: these report what they refuse
    // The number when it is finite; otherwise false (reported as nil or not
    // finite).
    bool FiniteNumber(u32 index, float* out) const;
    // The object of a live handle whose kind is in kindMask (KindBit), or
    // null (reported).
    void* Object(u32 index, u32 kindMask) const;
    template <class T>
    T* ObjectOf(u32 index, u32 kind) const {
        return static_cast<T*>(Object(index, ScriptAPI::KindBit(kind)));
    }
    // The text when it can become part of a path below the data root; null
    // (reported) for no text or an unsafe name.
    const char* SafeName(u32 index) const;
    // The live object a token value (kObjectTokenMark) names; null for
    // plain handles, stale tokens and other types.
    void* ObjectToken(u32 index) const;
    // A native buffer: a handle-typed value with an address other than the
    // token mark; false (reported as wrong type) otherwise.
    bool NativeBuffer(u32 index, void** data, u32* bytes) const;
    // Reports a bad argument at the 0-based position.
    void Report(u32 index, ScriptAPI::BadArgument reason) const {
        ScriptAPI::ReportBadArgument(mSlot, index + 1, reason);
    }

private:
    static constexpr OVXX::AIVariable kNil = OVXX::AIVariable::MakeNil();

    const OVXX::AIVariable* mArguments;
    u32 mCount;
    ScriptAPI::Slot mSlot;
};

class ScriptAPIResults {
public:
    explicit ScriptAPIResults(OVXX::AIVariable* results) : mResults(results) {}

    void Nil() { PutWords(OVXX::AIVariable::kTypeNil); }
    void Number(float value) { PutWords(OVXX::AIVariable::kTypeNumber | u64{std::bit_cast<u32>(value)} << 32); }
    void Unsigned(u32 value) { Number(static_cast<float>(value)); }
    void Signed(i32 value) { Number(static_cast<float>(value)); }
    void Boolean(bool value) { PutWords(OVXX::AIVariable::kTypeBoolean | u64{value ? 1u : 0u} << 32); }
    // A pool copy of the text ("" for null); a full pool gives a string with
    // a null text, which reads as "".
    void Text(const char* text);
    // length bytes of text and a NUL.
    void TextN(const char* text, u32 length);
    void EngineText(const String& text) { TextN(text.GetText(), text.GetTextLength()); }
    // A new handle to the object under kind; nil for no object or no
    // current game. A table that cannot grow gives -1, returned as is.
    void Handle(u32 kind, void* object);
    // A handle-typed value naming the object by its token; nil when it
    // has none.
    void ObjectToken(u32 token);
    // The value as it stands.
    void Value(const OVXX::AIVariable& value) { Put(value); }

    // Results written (0 with a null array).
    i32 Done() const { return mResults != nullptr ? mCount : 0; }

private:
    void Put(const OVXX::AIVariable& value) {
        if (mResults != nullptr) {
            mResults[mCount] = value;
        }
        ++mCount;
    }
    // A value without text stored as its two words (type and pad, then
    // word: the layout AIVariable::Make builds), from one vector register:
    // a whole value made in a register pair went through the stack, and
    // the 16-byte reload stalled on store forwarding once per result.
    void PutWords(u64 head) {
        static_assert(sizeof(OVXX::AIVariable) == 16 && std::is_trivially_copyable_v<OVXX::AIVariable>);
        using Words = long long __attribute__((vector_size(16)));
        if (mResults != nullptr) {
            const Words words = {static_cast<long long>(head), 0};
            std::memcpy(static_cast<void*>(mResults + mCount), &words, 16);
        }
        ++mCount;
    }

    OVXX::AIVariable* mResults;
    i32 mCount = 0;
};
