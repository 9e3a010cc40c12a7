#pragma once

// Value helpers for compiled code: literal builders and the record of
// several results a call hands back.

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/OVXX/AIVariable.h"

namespace OVXX {

constexpr AIVariable S(const char* text) {
    return AIVariable::MakeString(text);
}
constexpr AIVariable N(float number) {
    return AIVariable::MakeNumber(number);
}
constexpr AIVariable B(bool boolean) {
    return AIVariable::MakeBoolean(boolean);
}
// A native buffer for the functions that read or fill memory: its address
// and its length in bytes.
inline AIVariable NativeBuffer(void* pointer, u32 bytes) {
    return AIVariable::Make(AIVariable::kTypeHandle, bytes, static_cast<const char*>(pointer));
}

// A script number as a count or an index: truncated toward zero and
// saturated (NaN gives 0, out of range the nearest limit).
inline i32 ToCount(const AIVariable& value) {
    return SaturateCast<i32>(value.ToNumber());
}

// Count results in call order, all nil until a function writes them.
template <int Count>
struct AIResults {
    static_assert(Count > 1, "a single result is a plain AIVariable");
    static constexpr int kCount = Count;

    AIVariable values[Count];

    AIVariable& operator[](int index) { return values[index]; }
    const AIVariable& operator[](int index) const { return values[index]; }
};

// What a call with Count results returns: nothing, one value or a record.
template <int Count>
struct CallResult {
    using Type = AIResults<Count>;
    static AIVariable* First(Type& results) { return results.values; }
};
template <>
struct CallResult<1> {
    using Type = AIVariable;
    static AIVariable* First(Type& result) { return &result; }
};

// Packs the arguments into an array (null when there are none), runs
// call(count, arguments, results) and returns ResultCount results, nil
// where the call wrote none. Both call sequences of the SDK go through it.
template <int ResultCount, class Call, class... Arguments>
inline auto PackAndCall(const Call& call, const Arguments&... arguments) {
    constexpr i32 kCount = static_cast<i32>(sizeof...(Arguments));
    if constexpr (ResultCount == 0) {
        if constexpr (kCount == 0) {
            call(0, nullptr, nullptr);
        } else {
            const AIVariable packed[kCount] = {arguments...};
            call(kCount, packed, nullptr);
        }
    } else {
        typename CallResult<ResultCount>::Type results{};
        if constexpr (kCount == 0) {
            call(0, nullptr, CallResult<ResultCount>::First(results));
        } else {
            const AIVariable packed[kCount] = {arguments...};
            call(kCount, packed, CallResult<ResultCount>::First(results));
        }
        return results;
    }
}

}  // namespace OVXX
