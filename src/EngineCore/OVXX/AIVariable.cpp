/*
 * Turns script values into numbers or text, compares and joins them, and manages the pool their
 * temporary texts come from. Reading goes through ParseWholeNumber, which tries ParseDecimal and
 * falls back to ParseFloatC; writing goes through PrintNumber into a block from StringPool. The
 * pool is one static block shared by all callers, so printing, joining and even comparing a number
 * with text use it up. ResetStringPool must give it a size first, and a later reset lets earlier
 * texts be overwritten or freed.
 */
#include "EngineCore/OVXX/AIVariable.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Text/Ascii.h"

namespace OVXX {

namespace {

constexpr const char* kEmptyText = AIVariable::kEmptyText;

const char* TextOf(const char* text) {
    return text != nullptr ? text : kEmptyText;
}

// Pool text of a printed number, or the static "" when the pool is full.
const char* PoolNumberText(float value) {
    char* out = AIVariable::StringPool(AIVariable::kNumberTextSize);
    if (out == nullptr) {
        return kEmptyText;
    }
    AIVariable::PrintNumber(value, out);
    return out;
}

// Text of one operand of the join, or null when it has none.
const char* JoinText(const AIVariable& v) {
    // A string with null text counts as "", not as a missing operand; null is kept for nil,
    // booleans and handles.
    if (v.type == AIVariable::kTypeString) {
        return TextOf(v.text);
    }
    if (v.type == AIVariable::kTypeNumber) {
        return PoolNumberText(v.GetNumber());
    }
    return nullptr;
}

// With one operand missing, the other's pointer comes back uncopied, so the result lives only as
// long as that text.
const char* JoinTexts(const char* left, const char* right) {
    if (left == nullptr || right == nullptr) {
        const char* only = left != nullptr ? left : right;
        return only != nullptr ? only : kEmptyText;
    }
    const size_t leftLength = std::strlen(left);
    const size_t rightLength = std::strlen(right);
    // "ab" and "cde" need 2 + 3 + 1 = 6 bytes. The sum stays in size_t until checked, because a
    // value cut to u32 would reserve too little.
    const size_t total = leftLength + rightLength + 1;
    char* joined = total <= UINT32_MAX ? AIVariable::StringPool(static_cast<u32>(total)) : nullptr;
    if (joined == nullptr) {
        return kEmptyText;
    }
    std::memcpy(joined, left, leftLength);
    std::memcpy(joined + leftLength, right, rightLength + 1);
    return joined;
}

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                             1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

char* WriteDigits(char* p, const char* digits, u32 count) {
    std::memcpy(p, digits, count);
    return p + count;
}

}  // namespace

// [SECTION] Conversions

namespace {

// strtof (in the C locale) over the whole text but trailing blanks; false
// when it stops early.
// Plain decimal texts ("123.5", "-2", ".5e3") go through from_chars,
// several times faster than strtof_l and rounded the same; signs, hex,
// "inf"/"nan" forms and out-of-range values take the strtof road.
bool ParseDecimal(const char* text, float* value, const char** end) {
    // False from here means undecided, not "no number": ParseWholeNumber then asks ParseFloatC.
    // from_chars skips no blanks itself, hence the loop.
    const char* p = text;
    while (IsSpace(static_cast<u8>(*p))) {
        ++p;
    }
    const char* digits = *p == '-' ? p + 1 : p;
    if (!((*digits >= '0' && *digits <= '9') || *digits == '.')) {
        return false;
    }
    const std::from_chars_result r = std::from_chars(p, p + std::strlen(p), *value);
    // On "0x10" from_chars reads the 0 and stops at the x, where strtof goes on to 16.
    if (r.ec != std::errc() || *r.ptr == 'x' || *r.ptr == 'X') {
        return false;
    }
    *end = r.ptr;
    return true;
}

// The value may be written even when the result is false: "12ab" stores 12, then fails at the a,
// so callers test the result first.
bool ParseWholeNumber(const char* text, float* value) {
    const char* fast = nullptr;
    if (ParseDecimal(text, value, &fast)) {
        while (IsSpace(static_cast<u8>(*fast))) {
            ++fast;
        }
        return *fast == '\0';
    }
    char* end = nullptr;
    *value = ParseFloatC(text, &end);
    // Without this test, "" and all-blank texts would reach the NUL below and pass as numbers.
    if (end == text) {
        return false;
    }
    while (IsSpace(static_cast<u8>(*end))) {
        ++end;
    }
    return *end == '\0';
}

}  // namespace

float AIVariable::ToNumber() const {
    if (type == kTypeNumber) {
        return GetNumber();
    }
    if (type != kTypeString || text == nullptr) {
        return 0.0f;
    }
    float value = 0.0f;
    return ParseWholeNumber(text, &value) ? value : 0.0f;
}

bool AIVariable::IsNumeric() const {
    if (type == kTypeNumber) {
        return true;
    }
    float value = 0.0f;
    return type == kTypeString && text != nullptr && ParseWholeNumber(text, &value);
}

const char* AIVariable::ToStringSlow() const {
    if (type == kTypeNumber) {
        return PoolNumberText(GetNumber());
    }
    return nullptr;
}

// "%g" with six significant digits. A float times 10^k (k <= 12) is exact in
// a double, and so is a float of 1e6 or more times 16 in a u64, so rounding
// the six digits half to even here matches printf. Values far outside
// [1e-7, 1e18) go through snprintf.
u32 AIVariable::PrintNumber(float value, char* out) {
    if (std::isnan(value)) {
        std::memcpy(out, "nan", 4);
        return 3;
    }
    char* p = out;
    double v = value;
    // The sign bit is tested, not v < 0, so that -0.0 prints as "-0".
    if (std::signbit(value)) {
        *p++ = '-';
        v = -v;
    }
    if (v == 0.0) {
        *p++ = '0';
        *p = '\0';
        return static_cast<u32>(p - out);
    }
    if (std::isinf(v) || v < 1e-7 || v >= 1e18) {
        // Starts again at out, over any '-' already written, since value still carries its sign.
        return PrintFloatGeneral(value, out, kNumberTextSize);
    }

    int binaryExponent = 0;
    std::frexp(v, &binaryExponent);
    // For 123.5 frexp gives 7, and 6 * 78913 >> 18 is 1, one too low. The loop then sees 123.5 *
    // 1e4 >= 1e6, raises the exponent to 2 and gets the digits 123500, printed as "123.5".
    int exponent = ((binaryExponent - 1) * 78913) >> 18;  // floor(log10(v)) or one below
    u64 digits = 0;
    for (;;) {
        // From 1e6 up, six digits need a division by a power of ten, which a double may round, so
        // whole sixteenths are divided as integers instead. Below 1e18 they stay under 1.6e19 and
        // fit a u64.
        if (exponent >= 6) {
            if (exponent < 18 && v >= kPow10[exponent + 1]) {
                ++exponent;
                continue;
            }
            if (v < kPow10[exponent]) {
                --exponent;
                continue;
            }
            const u64 sixteenths = static_cast<u64>(v * 16.0);
            const u64 divisor = static_cast<u64>(kPow10[exponent - 5]) * 16u;
            digits = sixteenths / divisor;
            const u64 twice = (sixteenths % divisor) * 2u;
            // 1234565 is 19753040 sixteenths; divided by 160 that gives 123456 with 80 left, an
            // exact tie. 123456 is even, so it stays and prints as "1.23456e+06".
            if (twice > divisor || (twice == divisor && (digits & 1u) != 0)) {
                ++digits;
            }
            break;
        }
        // The estimate may be one too low; the clamp keeps the table index 5 - exponent at 12 or
        // less, where the product is still exact.
        if (exponent < -7) {
            exponent = -7;
        }
        const double scaled = v * kPow10[5 - exponent];
        if (scaled >= 1e6) {
            ++exponent;
            continue;
        }
        if (scaled < 1e5) {
            if (exponent == -7) {
                break;  // unreachable: v >= 1e-7 keeps scaled >= 1e5
            }
            --exponent;
            continue;
        }
        digits = static_cast<u64>(scaled);
        const double fraction = scaled - static_cast<double>(digits);
        if (fraction > 0.5 || (fraction == 0.5 && (digits & 1u) != 0)) {
            ++digits;
        }
        break;
    }
    // Rounding can carry into a seventh digit: 999999.5 becomes 1000000, then 100000 with exponent
    // 6, and prints as "1e+06".
    if (digits >= 1000000) {
        digits /= 10;
        ++exponent;
    }

    char text[6];
    for (int i = 5; i >= 0; --i) {
        text[i] = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    u32 significant = 6;
    while (significant > 1 && text[significant - 1] == '0') {
        --significant;
    }

    if (exponent >= -4 && exponent < 6) {
        if (exponent >= 0) {
            const u32 whole = static_cast<u32>(exponent) + 1;
            // whole may exceed significant: 100 keeps one significant digit but writes three,
            // taking its zeros from text.
            p = WriteDigits(p, text, whole);
            if (significant > whole) {
                *p++ = '.';
                p = WriteDigits(p, text + whole, significant - whole);
            }
        } else {
            *p++ = '0';
            *p++ = '.';
            // For 0.0005 the exponent is -4, so three zeros go between the point and the 5.
            for (int i = -1; i > exponent; --i) {
                *p++ = '0';
            }
            p = WriteDigits(p, text, significant);
        }
    } else {
        *p++ = text[0];
        if (significant > 1) {
            *p++ = '.';
            p = WriteDigits(p, text + 1, significant - 1);
        }
        *p++ = 'e';
        *p++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        *p++ = static_cast<char>('0' + magnitude / 10);
        *p++ = static_cast<char>('0' + magnitude % 10);
    }
    *p = '\0';
    return static_cast<u32>(p - out);
}

// [SECTION] Equality and joining

bool AIVariable::operator==(const AIVariable& b) const {
    if (type != b.type) {
        return false;
    }
    if (type == kTypeString) {
        return std::strcmp(TextOf(text), TextOf(b.text)) == 0;
    }
    // Comparing bits makes 0.0 differ from -0.0, and a NaN equal to one with the same bits.
    return word == b.word;
}

bool AIVariable::operator==(const char* t) const {
    if (type == kTypeString) {
        return std::strcmp(TextOf(text), TextOf(t)) == 0;
    }
    if (type == kTypeNumber) {
        // The number 1 equals "1" but not "1.0". Each such comparison takes 32 pool bytes, and
        // with the pool full the number reads as "".
        return std::strcmp(PoolNumberText(GetNumber()), TextOf(t)) == 0;
    }
    return false;
}

// One construction of the result: merged return paths copy it through
// memory and stall on store forwarding.
AIVariable AIVariable::Concat(const AIVariable& a, const AIVariable& b) {
    return MakeString(JoinTexts(JoinText(a), JoinText(b)));
}

// [SECTION] String pool

char* AIVariable::StringPoolOverflow(u32 n) {
    Log::ErrorF(1, "OVXX::AIVariable::StringPool overflow: %u bytes requested, only %u on %u available", n,
                sStringPool.capacity - sStringPool.used, sStringPool.capacity);
    return nullptr;
}

char* AIVariable::StringPoolCopy(const char* source) {
    if (source == nullptr) {
        return nullptr;
    }
    const size_t size = std::strlen(source) + 1;
    char* copy = size <= UINT32_MAX ? StringPool(static_cast<u32>(size)) : nullptr;
    if (copy != nullptr) {
        std::memcpy(copy, source, size);
    }
    return copy;
}

char* AIVariable::StringPoolCopyN(u32 n, const char* source) {
    if (source == nullptr || n == 0) {
        return nullptr;
    }
    char* copy = StringPool(n);
    if (copy != nullptr) {
        // Callers pass the text's length + 1; never read past a shorter text.
        const size_t length = strnlen(source, n - 1);
        std::memcpy(copy, source, length);
        // Zeroes the whole rest, terminator included: "abc" with n = 8 gets five zero bytes, while
        // "abcd" with n = 3 is cut to "ab".
        std::memset(copy + length, 0, n - length);
    }
    return copy;
}

bool AIVariable::GrowStringPool(u32 size) {
    if (sStringPool.block != nullptr) {
        // Nothing is carried over, so every text handed out from the old block dies here. The free
        // needs the old capacity, which is why that field changes only later.
        Memory::FreeWithHeader(sStringPool.block, sStringPool.capacity);
    }
    sStringPool.block = static_cast<char*>(MEM_ALLOC_WITH_HEADER(size, size, kMemoryTagStrings));
    sStringPool.used = 0;
    if (sStringPool.block == nullptr) {
        // With used and capacity both 0, StringPool refuses any request above 0 bytes instead of
        // offsetting a null block, and the next non-zero reset tries to allocate again.
        sStringPool.capacity = 0;
        return false;
    }
    sStringPool.capacity = size;
    return true;
}

}  // namespace OVXX
