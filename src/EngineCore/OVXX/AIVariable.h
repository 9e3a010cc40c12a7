#pragma once

// OVXX::AIVariable: the value that crosses every script boundary.
//
// Numbers (float bits), booleans (the whole word, low byte read) and handles
// (1-based index into the game's handle table) live in `word`; strings keep a
// pointer to text they do not own in `text` (null reads as ""). The value is
// copied by value, owns nothing and is never written to a file or buffer.
//
// Temporary texts come from one process-wide string pool: handed out back to
// back, never freed one by one, emptied by ResetStringPool.

#include <bit>
#include <type_traits>

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/OVXX/AIValueType.h"

namespace OVXX {

class AIVariable {
public:
    static constexpr u8 kTypeNil = kAIValueNil;
    static constexpr u8 kTypeNumber = kAIValueNumber;
    static constexpr u8 kTypeString = kAIValueString;
    static constexpr u8 kTypeBoolean = kAIValueBoolean;
    static constexpr u8 kTypeHandle = kAIValueHandle;

    // The one "" that null texts read as.
    static constexpr char kEmptyText[1] = {'\0'};
    // Bytes a printed number takes from the pool.
    static constexpr u32 kNumberTextSize = 32;

    u8 type = kTypeNil;
    u8 pad[3] = {0, 0, 0};
    u32 word = 0;
    const char* text = nullptr;

    static constexpr AIVariable Make(u8 valueType, u32 valueWord, const char* valueText) {
        if (std::is_constant_evaluated()) {
            AIVariable v;
            v.type = valueType;
            v.word = valueWord;
            v.text = valueText;
            return v;
        }
        // Built whole in one vector register: piecewise stores, and a
        // two-word struct that GCC stores word by word, make the 16-byte
        // copy of the value into an argument array stall on store
        // forwarding.
        using Words = u64 __attribute__((vector_size(16)));
        const Words words = {valueType | (static_cast<u64>(valueWord) << 32), reinterpret_cast<uintptr_t>(valueText)};
        return std::bit_cast<AIVariable>(words);
    }
    static constexpr AIVariable MakeNil() { return AIVariable{}; }
    static constexpr AIVariable MakeNumber(float value) {
        return Make(kTypeNumber, std::bit_cast<u32>(value), nullptr);
    }
    static constexpr AIVariable MakeString(const char* value) { return Make(kTypeString, 0, value); }
    static constexpr AIVariable MakeBoolean(bool value) { return Make(kTypeBoolean, value ? 1u : 0u, nullptr); }
    static constexpr AIVariable MakeHandle(u32 handle) { return Make(kTypeHandle, handle, nullptr); }

    constexpr float GetNumber() const { return std::bit_cast<float>(word); }
    constexpr bool GetBoolean() const { return (word & 0xFFu) != 0; }

    // Number value: numbers as stored, texts fully parsed as numbers, else 0.
    float ToNumber() const;
    // Numbers, and texts that strtof reads in full (trailing blanks allowed).
    bool IsNumeric() const;
    // Text value: strings ("" for null), numbers printed with "%g" into the
    // pool; null for nil, booleans and handles.
    const char* ToString() const {
        if (type == kTypeString) {
            return text != nullptr ? text : kEmptyText;
        }
        return ToStringSlow();
    }
    // Booleans by their low byte; every other type is true unless nil.
    bool IsTrue() const { return type == kTypeBoolean ? GetBoolean() : type != kTypeNil; }

    AIVariable operator+(float f) const { return MakeNumber(ToNumber() + f); }
    AIVariable operator-(float f) const { return MakeNumber(ToNumber() - f); }
    AIVariable operator*(float f) const { return MakeNumber(ToNumber() * f); }
    AIVariable operator/(float f) const { return MakeNumber(ToNumber() / f); }
    AIVariable operator+(const AIVariable& b) const { return MakeNumber(ToNumber() + b.ToNumber()); }
    AIVariable operator-(const AIVariable& b) const { return MakeNumber(ToNumber() - b.ToNumber()); }
    AIVariable operator*(const AIVariable& b) const { return MakeNumber(ToNumber() * b.ToNumber()); }
    AIVariable operator/(const AIVariable& b) const { return MakeNumber(ToNumber() / b.ToNumber()); }
    AIVariable& operator++() {
        *this = MakeNumber(ToNumber() + 1.0f);
        return *this;
    }

    bool operator<(const AIVariable& b) const { return ToNumber() < b.ToNumber(); }
    bool operator<=(const AIVariable& b) const { return ToNumber() <= b.ToNumber(); }
    bool operator>(const AIVariable& b) const { return ToNumber() > b.ToNumber(); }
    bool operator>=(const AIVariable& b) const { return ToNumber() >= b.ToNumber(); }

    // Float forms compare as floats and need a number on the left.
    bool operator==(float f) const { return type == kTypeNumber && GetNumber() == f; }
    bool operator!=(float f) const { return type != kTypeNumber || GetNumber() != f; }
    // Same type required; strings by text, everything else bit for bit.
    bool operator==(const AIVariable& b) const;
    bool operator!=(const AIVariable& b) const { return !(*this == b); }
    // Strings by text, numbers by their "%g" text, other types never equal.
    bool operator==(const char* t) const;
    bool operator!=(const char* t) const { return !(*this == t); }

    // The script text join: the result is always a string.
    static AIVariable Concat(const AIVariable& a, const AIVariable& b);

    // n fresh pool bytes, or null (and an error line) when fewer remain.
    static char* StringPool(u32 n) {
        if (n > sStringPool.capacity - sStringPool.used) {
            return StringPoolOverflow(n);
        }
        char* bytes = sStringPool.block + sStringPool.used;
        sStringPool.used += n;
        return bytes;
    }
    // Pool copy of the text with its NUL; null for a null text or a full pool.
    static char* StringPoolCopy(const char* source);
    // n pool bytes holding the first n - 1 bytes of source and a NUL; null for
    // a null source, n == 0 or a full pool.
    static char* StringPoolCopyN(u32 n, const char* source);
    // Empties the pool and grows it to at least size bytes; it never shrinks.
    // False when the allocation fails, leaving an empty pool of capacity 0.
    static bool ResetStringPool(u32 size) {
        if (size <= sStringPool.capacity) {
            sStringPool.used = 0;
            return true;
        }
        return GrowStringPool(size);
    }

    static u32 GetStringPoolUsed() { return sStringPool.used; }
    static u32 GetStringPoolCapacity() { return sStringPool.capacity; }

    // Writes value as printf's "%g" would (NaN as "nan") into out, which holds
    // at least kNumberTextSize bytes; returns the text length.
    static u32 PrintNumber(float value, char* out);

private:
    struct StringPoolState {
        u32 used;
        u32 capacity;  // 0 before the first reset
        char* block;   // null before the first reset
    };
    static inline StringPoolState sStringPool = {0, 0, nullptr};

    static char* StringPoolOverflow(u32 n);
    static bool GrowStringPool(u32 size);
    const char* ToStringSlow() const;
};

static_assert(sizeof(AIVariable) == 16);
static_assert(std::endian::native == std::endian::little);
static_assert(std::is_trivially_copyable_v<AIVariable>);

inline AIVariable operator+(float f, const AIVariable& a) {
    return AIVariable::MakeNumber(f + a.ToNumber());
}

}  // namespace OVXX
