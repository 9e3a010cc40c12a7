// String: construction, editing, comparison, search, conversion and
// path helpers.
//
// [SECTION] Helpers
// [SECTION] Construction and assignment
// [SECTION] Editing
// [SECTION] Comparison and search
// [SECTION] Conversion
// [SECTION] Paths

#include "EngineCore/LowLevel/Core/Text/String.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Text/Ascii.h"
#include "EngineCore/LowLevel/Core/Text/ShortBytes.h"
#include "EngineCore/LowLevel/Core/Text/StringManager.h"

// [SECTION] Helpers

namespace {

// Format's results hold at most 2047 characters and the NUL; vsnprintf cuts anything longer.
constexpr u32 kFormatBufferSize = 2048;

// One working buffer per thread for Format.
thread_local char tFormatBuffer[kFormatBufferSize];

// A NUL byte is never part of a C-text set.
bool InSet(const char* set, u8 c, bool caseSensitive) {
    if (c == 0) {
        return false;
    }
    // The set ends at its own NUL. Without case sensitivity both sides are folded to upper case,
    // so a set of "x" also accepts 'X'.
    for (const u8* s = reinterpret_cast<const u8*>(set); *s != 0; ++s) {
        if (*s == c || (!caseSensitive && UpperAscii(*s) == UpperAscii(c))) {
            return true;
        }
    }
    return false;
}

// Unlike InSet, the set here is a counted range. The zero test comes first, so memchr is not
// called for an empty set.
bool InBytes(const char* bytes, u32 count, u8 c) {
    return count != 0 && std::memchr(bytes, c, count) != nullptr;
}

// The caller must make sure that both ranges hold count bytes. Only ASCII letters fold: bytes of
// 0x80 and above have to match exactly even when case is ignored.
bool BytesEqual(const char* a, const char* b, u32 count, bool caseSensitive) {
    if (caseSensitive) {
        return std::memcmp(a, b, count) == 0;
    }
    for (u32 i = 0; i < count; ++i) {
        if (UpperAscii(static_cast<u8>(a[i])) != UpperAscii(static_cast<u8>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Null counts as empty text. The result stops at UINT32_MAX - 1, so that adding one for the NUL
// still fits in a u32.
u32 TextLength(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    const size_t length = std::strlen(text);
    return length >= UINT32_MAX ? UINT32_MAX - 1 : static_cast<u32>(length);
}

}  // namespace

// [SECTION] Construction and assignment

String::String(const char* text) {
    SetText(text);
}

String::String(const String& other) {
    Set(other);
}

// The buffer moves over together with its permanent flag. The source is reset to the empty state,
// so the buffer is left with one holder.
String::String(String&& other) noexcept : mLength(other.mLength), mPermanent(other.mPermanent), mBuffer(other.mBuffer) {
    other.mLength = 0;
    other.mPermanent = false;
    other.mBuffer = nullptr;
}

String& String::operator=(const String& other) {
    Set(other);
    return *this;
}

String& String::operator=(String&& other) noexcept {
    // Without this test a self-move would clear the very buffer it is about to take over.
    if (this != &other) {
        Clear();
        mLength = other.mLength;
        mPermanent = other.mPermanent;
        mBuffer = other.mBuffer;
        other.mLength = 0;
        other.mPermanent = false;
        other.mBuffer = nullptr;
    }
    return *this;
}

// length includes the NUL. The result can be null, and each caller in this file tests for it.
char* String::AllocBuffer(u32 length) {
    return static_cast<char*>(StringManager::GetInstance().Alloc(length));
}

// Takes over a buffer obtained from AllocBuffer, with length counting the NUL. A null buffer
// leaves the String empty, which is how a failed allocation ends in Assign and Remove.
void String::Adopt(char* buffer, u32 length) {
    Clear();
    if (buffer != nullptr) {
        mBuffer = buffer;
        mLength = length;
    }
}

void String::ReleaseBuffer() {
    // Free is given mLength as the size of the buffer, so the field may be reset only afterwards.
    StringManager::GetInstance().Free(mLength, &mBuffer);
    mLength = 0;
}

// ReplaceChar and Reverse write straight into mBuffer and call this first, so that a permanent
// buffer is swapped for a private copy. Assign takes a count without the NUL, hence the minus one.
void String::MakeOwn() {
    if (mPermanent) {
        Assign(mBuffer, mLength - 1);
    }
}

// Joins up to three ranges into a fresh buffer; most edits in this file end here. Inserting "XY"
// into "abcd" at 2 passes counts 2, 2 and 2: total is 6, length 7, and the NUL goes to index 6.
void String::Assign(const char* a, u32 aCount, const char* b, u32 bCount, const char* c, u32 cCount) {
    // Summed in 64 bits, because three u32 counts could wrap. Totals of UINT32_MAX and above clear
    // the String, since the length with its NUL would no longer fit.
    const u64 total = static_cast<u64>(aCount) + bCount + cCount;
    if (total == 0 || total >= UINT32_MAX) {
        Clear();
        return;
    }
    const u32 length = static_cast<u32>(total) + 1;
    char* buffer = AllocBuffer(length);
    if (buffer != nullptr) {
        // The ranges may lie in the old buffer: copy before releasing it.
        if (aCount != 0) {
            std::memcpy(buffer, a, aCount);
        }
        if (bCount != 0) {
            std::memcpy(buffer + aCount, b, bCount);
        }
        if (cCount != 0) {
            std::memcpy(buffer + aCount + bCount, c, cCount);
        }
        buffer[length - 1] = 0;
    }
    // Comes after the copies because Adopt clears the old buffer. If the allocation failed, buffer
    // is null here and the String ends up empty.
    Adopt(buffer, length);
}

void String::Set(const String& other) {
    if (this == &other) {
        return;
    }
    if (other.mLength == 0) {
        Clear();
        return;
    }
    // A buffer of the same length that is not permanent is kept and only overwritten, which saves
    // an allocation. Otherwise the old one is dropped first, and mLength is set only once the new
    // buffer exists.
    if (mLength != other.mLength || mPermanent) {
        Clear();
        mBuffer = AllocBuffer(other.mLength);
        if (mBuffer == nullptr) {
            return;
        }
        mLength = other.mLength;
    }
    // mLength counts the NUL, so the terminator is copied along with the text.
    std::memcpy(mBuffer, other.mBuffer, mLength);
}

void String::SetText(const char* text) {
    const u32 count = TextLength(text);
    if (count == 0) {
        Clear();
        return;
    }
    Assign(text, count);
}

// The bytes need no terminator, as count alone sets the length. Null, a zero count or a leading
// NUL byte empties the String.
void String::SetBytes(u32 count, const void* bytes) {
    if (count == 0 || bytes == nullptr || *static_cast<const u8*>(bytes) == 0) {
        Clear();
        return;
    }
    // An empty String has no buffer the bytes could lie in: copy directly.
    if (mLength == 0 && count < UINT32_MAX - 1) {
        char* buffer = AllocBuffer(count + 1);
        if (buffer != nullptr) {
            ShortBytes::CopyBytes(buffer, bytes, count);
            buffer[count] = 0;
            mBuffer = buffer;
            mLength = count + 1;
        }
        return;
    }
    // This String has a buffer and the bytes may point into it; Assign copies them before that
    // buffer goes.
    Assign(static_cast<const char*>(bytes), count);
}

void String::Format(const char* format, ...) {
    if (format == nullptr) {
        Clear();
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    // The text is built in the thread's buffer before this String changes, so the arguments may
    // point to this String's own text.
    const int written = std::vsnprintf(tFormatBuffer, kFormatBufferSize, format, arguments);
    va_end(arguments);
    // vsnprintf reports an encoding error with a negative result; the String then becomes empty.
    if (written < 0) {
        tFormatBuffer[0] = 0;
    }
    SetText(tFormatBuffer);
}

String String::FromInt(i32 value) {
    // Room for the longest case, "-2147483648": 11 characters and the NUL.
    char digits[12];
    u32 position = sizeof(digits);
    digits[--position] = 0;
    // Work on the magnitude in 64 bits so the most negative value fits.
    u64 magnitude = value < 0 ? static_cast<u64>(-static_cast<i64>(value)) : static_cast<u64>(value);
    // Digits are written backwards from the end of the array: -42 stores '2', then '4', then '-'
    // in front. The body runs once before the test, so 0 gives "0" and not an empty text.
    do {
        digits[--position] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        digits[--position] = '-';
    }
    return String(digits + position);
}

String String::FromUInt(u32 value, u32 base) {
    static const char kDigits[] = "0123456789abcdef";
    // Bases that kDigits cannot serve fall back to decimal. Base 1 would never finish the loop
    // below, and base 0 would divide by zero.
    if (base < 2 || base > 16) {
        base = 10;
    }
    // Base 2 needs the most room: 32 digits and the NUL.
    char digits[33];
    u32 position = sizeof(digits);
    digits[--position] = 0;
    do {
        digits[--position] = kDigits[value % base];
        value /= base;
    } while (value != 0);
    return String(digits + position);
}

String String::FromFloat(float value) {
    // Handled ahead of the printing, so a NaN of either sign gives the same text.
    if (std::isnan(value)) {
        return String("nan");
    }
    char text[kFloatTextSize];
    PrintFloatFixed(value, 6, text, sizeof(text));
    return String(text);
}

// Either operand may be this String, as Assign reads both before the old buffer is released.
void String::InitConcat(const String& a, const String& b) {
    Assign(a.GetText(), a.GetTextLength(), b.GetText(), b.GetTextLength());
}

void String::InitConcatCString(const String& a, const char* text) {
    Assign(a.GetText(), a.GetTextLength(), text, TextLength(text));
}

// A range reaching past the end is shortened: offset 3 and count 10 on "hello" leave 2 characters,
// "lo". An offset at or past the end gives an empty String. source may be this String.
void String::InitSubstring(const String& source, u32 offset, u32 count) {
    const u32 available = source.GetTextLength();
    if (offset >= available) {
        Clear();
        return;
    }
    // Compared by subtraction because offset + count could wrap; the test above guarantees that
    // offset is below available.
    if (count > available - offset) {
        count = available - offset;
    }
    Assign(source.GetText() + offset, count);
}

void String::InitLeft(const String& source, u32 count) {
    InitSubstring(source, 0, count);
}

String& String::Wrap(String& target, const char* text) {
    target.Clear();
    if (text != nullptr) {
        const size_t count = std::strlen(text);
        // Longer texts than a length field can hold stay unwrapped.
        if (count < UINT32_MAX) {
            target.mLength = static_cast<u32>(count) + 1;
            target.mBuffer = const_cast<char*>(text);
        }
    }
    return target;
}

bool String::EqualsCString(const char* text) const {
    const u32 count = TextLength(text);
    // Null equals an empty String. The lengths are compared first so that memcmp stays inside both
    // texts, and "" stands in for null because memcmp needs valid pointers even for zero bytes.
    return count == GetTextLength() && std::memcmp(GetText(), text != nullptr ? text : "", count) == 0;
}

// [SECTION] Editing

void String::Append(const String& other) {
    if (other.IsEmpty()) {
        return;
    }
    // Appending a String to itself works: both ranges are copied before the old buffer is
    // released.
    Assign(GetText(), GetTextLength(), other.GetText(), other.GetTextLength());
}

void String::AppendText(const char* text) {
    const u32 count = TextLength(text);
    if (count != 0) {
        Assign(GetText(), GetTextLength(), text, count);
    }
}

void String::AppendTextIfNotEmpty(const char* text) {
    AppendText(text);
}

void String::AppendChar(char c) {
    Assign(GetText(), GetTextLength(), &c, 1);
}

void String::AppendBytes(u32 count, const void* bytes) {
    // Binary data never travels in a String: a leading NUL appends nothing.
    if (count == 0 || bytes == nullptr || *static_cast<const u8*>(bytes) == 0) {
        return;
    }
    Assign(GetText(), GetTextLength(), static_cast<const char*>(bytes), count);
}

// position may equal the text length, which appends. A position beyond it changes nothing.
void String::Insert(const String& other, u32 position) {
    const u32 count = GetTextLength();
    if (other.IsEmpty() || position > count) {
        return;
    }
    const char* text = GetText();
    Assign(text, position, other.GetText(), other.GetTextLength(), text + position, count - position);
}

// The range must lie wholly inside the text; it is not shortened as in InitSubstring. On "hello",
// position 3 with count 5 changes nothing, since only 2 characters follow.
void String::Remove(u32 position, u32 count) {
    const u32 available = GetTextLength();
    if (count == 0 || position > available || count > available - position) {
        return;
    }
    // The range test above lets this through only with position 0, so the whole text is being
    // removed.
    if (count == available) {
        // Emptied text keeps a 1-byte buffer holding the NUL.
        char* buffer = AllocBuffer(1);
        if (buffer != nullptr) {
            buffer[0] = 0;
        }
        Adopt(buffer, 1);
        return;
    }
    const char* text = GetText();
    // Keeps the parts before and after the gap. Removing 3 at 1 from "hello" joins "h" with the 1
    // character at offset 4, giving "ho".
    Assign(text, position, text + position + count, available - position - count);
}

void String::ReplaceChar(char from, char to) {
    MakeOwn();
    const u32 count = GetTextLength();
    for (u32 i = 0; i < count; ++i) {
        if (mBuffer[i] == from) {
            mBuffer[i] = to;
        }
    }
}

void String::ReplaceAll(const String& find, const String& replacement, bool useSeparators, const String& separators) {
    const u32 count = GetTextLength();
    const u32 findCount = find.GetTextLength();
    // Besides skipping pointless work, this keeps count - findCount in the scan from wrapping
    // below zero.
    if (findCount == 0 || findCount > count) {
        return;
    }
    const char* text = GetText();
    const char* findText = find.GetText();
    const char* separatorText = separators.GetText();
    const u32 separatorCount = useSeparators ? separators.GetTextLength() : 0;

    // Two passes over the same scan: measure, then write.
    const auto scan = [&](auto&& onOccurrence) {
        u32 position = 0;
        while (position <= count - findCount) {
            if (std::memcmp(text + position, findText, findCount) == 0) {
                const u32 after = position + findCount;
                // With separators in use, an occurrence is refused when a byte next to it is in
                // the set; the text's two ends are no obstacle. Finding "cat" in "cat cats" with
                // the set "s" accepts offset 0, followed by a space, and refuses offset 4,
                // followed by 's'.
                const bool accepted = separatorCount == 0 ||
                                      ((position == 0 || !InBytes(separatorText, separatorCount, text[position - 1])) &&
                                       (after >= count || !InBytes(separatorText, separatorCount, text[after])));
                if (accepted) {
                    onOccurrence(position);
                    // Accepted occurrences do not overlap: "aa" in "aaa" is found once, at 0.
                    // After a refused one the scan moves on by a single byte, so an overlapping
                    // occurrence can still be accepted.
                    position = after;
                    continue;
                }
            }
            ++position;
        }
    };

    // The first pass only counts, which gives the exact size for one allocation. Both passes read
    // the unchanged text, so they find the same occurrences and inserted text is not searched
    // again.
    u32 occurrences = 0;
    scan([&](u32) { ++occurrences; });
    if (occurrences == 0) {
        return;
    }
    const u32 replacementCount = replacement.GetTextLength();
    // Computed in 64 bits, as many short occurrences with a long replacement can exceed a u32. Two
    // 1-byte finds replaced by 3 bytes each in a 5-byte text give 5 - 2 + 6 = 9.
    const u64 total = static_cast<u64>(count) - static_cast<u64>(occurrences) * findCount +
                      static_cast<u64>(occurrences) * replacementCount;
    if (total == 0) {
        Clear();
        return;
    }
    if (total >= UINT32_MAX) {
        Clear();
        return;
    }
    const u32 length = static_cast<u32>(total) + 1;
    char* buffer = AllocBuffer(length);
    if (buffer == nullptr) {
        Clear();
        return;
    }
    u32 written = 0;
    u32 copied = 0;
    // copied is the offset in the old text just after the last occurrence handled. Each call
    // writes the untouched stretch from there to position, then the replacement.
    scan([&](u32 position) {
        std::memcpy(buffer + written, text + copied, position - copied);
        written += position - copied;
        if (replacementCount != 0) {
            std::memcpy(buffer + written, replacement.GetText(), replacementCount);
            written += replacementCount;
        }
        copied = position + findCount;
    });
    std::memcpy(buffer + written, text + copied, count - copied);
    buffer[length - 1] = 0;
    // Must come last: text points into the old buffer, and find, replacement or separators may be
    // this String too.
    Adopt(buffer, length);
}

void String::TrimLeft(const char* set) {
    const u32 count = GetTextLength();
    if (set == nullptr || set[0] == 0 || count == 0) {
        return;
    }
    u32 first = 0;
    // mBuffer can be read directly because the early return has ruled out an empty String. The set
    // is matched with case.
    while (first < count && InSet(set, static_cast<u8>(mBuffer[first]), true)) {
        ++first;
    }
    if (first == count) {
        Clear();
    } else if (first != 0) {
        Assign(mBuffer + first, count - first);
    }
}

void String::TrimRight(const char* set) {
    const u32 count = GetTextLength();
    if (set == nullptr || set[0] == 0 || count == 0) {
        return;
    }
    // end is the number of characters kept. For "ab  " with a set of one space it drops from 4 to
    // 2, and the first 2 characters are assigned.
    u32 end = count;
    while (end > 0 && InSet(set, static_cast<u8>(mBuffer[end - 1]), true)) {
        --end;
    }
    if (end == 0) {
        Clear();
    } else if (end != count) {
        Assign(mBuffer, end);
    }
}

void String::Reverse() {
    MakeOwn();
    const u32 count = GetTextLength();
    // Swaps bytes from the outside in. The middle byte of an odd count stays in place, and the NUL
    // lies beyond count, so it remains last.
    for (u32 i = 0; i < count / 2; ++i) {
        std::swap(mBuffer[i], mBuffer[count - 1 - i]);
    }
}

// [SECTION] Comparison and search

i32 String::Compare(const String& other, bool caseSensitive) const {
    if (caseSensitive) {
        const int result = std::strcmp(GetText(), other.GetText());
        // strcmp promises only the sign of its result, so it is reduced to -1, 0 or 1.
        return result < 0 ? -1 : (result > 0 ? 1 : 0);
    }
    const u32 a = GetTextLength();
    const u32 b = other.GetTextLength();
    const u32 common = a < b ? a : b;
    const u8* left = reinterpret_cast<const u8*>(GetText());
    const u8* right = reinterpret_cast<const u8*>(other.GetText());
    // Letters are compared in upper case, so '_' sorts after both 'a' and 'Z'. If the common part
    // is equal, the shorter text comes first.
    for (u32 i = 0; i < common; ++i) {
        const u8 l = UpperAscii(left[i]);
        const u8 r = UpperAscii(right[i]);
        if (l != r) {
            return l < r ? -1 : 1;
        }
    }
    if (a == b) {
        return 0;
    }
    return a < b ? -1 : 1;
}

bool String::StartsWith(const String& other) const {
    const u32 count = other.GetTextLength();
    // The length test runs first so that memcmp stays inside this text. An empty other matches any
    // String.
    return count <= GetTextLength() && std::memcmp(GetText(), other.GetText(), count) == 0;
}

bool String::EndsWith(const String& other) const {
    const u32 count = other.GetTextLength();
    const u32 own = GetTextLength();
    return count <= own && std::memcmp(GetText() + own - count, other.GetText(), count) == 0;
}

namespace {

// An occurrence at [position, position + count) inside a search ending at
// end is a whole word when no letter or digit touches it.
bool IsWholeWord(const char* text, u32 position, u32 count, u32 end) {
    // The byte before the occurrence is checked even when it lies before the start of the search.
    // '_' is not alphanumeric, so "var" counts as a whole word in "my_var".
    if (position > 0 && IsAlphanumeric(static_cast<u8>(text[position - 1]))) {
        return false;
    }
    // The end of the search counts as a word boundary, whatever text follows it.
    return position + count >= end || !IsAlphanumeric(static_cast<u8>(text[position + count]));
}

}  // namespace

// Searches [start, end), with -1 for the end of the text; the occurrence must fit inside entirely.
// Other negative ends, an end past the text, and an empty or null text give -1.
i32 String::Find(const char* text, u32 start, i32 end, bool caseSensitive, bool wholeWord) const {
    const u32 count = TextLength(text);
    const u32 n = GetTextLength();
    if (count == 0 || n == 0 || start >= mLength) {
        return -1;
    }
    if (end == -1) {
        end = static_cast<i32>(n);
    }
    if (end < 0 || static_cast<u32>(end) > n || static_cast<u32>(end) < start ||
        count > static_cast<u32>(end) - start) {
        return -1;
    }
    // The last offset at which the text still fits. It cannot wrap, because count was checked
    // against end - start: "abc" in all of "abcabc" gives 6 - 3 = 3.
    const u32 last = static_cast<u32>(end) - count;
    for (u32 position = start; position <= last; ++position) {
        if (BytesEqual(mBuffer + position, text, count, caseSensitive) &&
            (!wholeWord || IsWholeWord(mBuffer, position, count, static_cast<u32>(end)))) {
            return static_cast<i32>(position);
        }
    }
    return -1;
}

i32 String::FindLast(const char* text, u32 start, i32 end, bool caseSensitive, bool wholeWord) const {
    const u32 count = TextLength(text);
    const u32 n = GetTextLength();
    if (count == 0 || n == 0 || start >= mLength) {
        return -1;
    }
    // Unlike Find, an end past the text is pulled back to its length.
    if (end == -1 || (end >= 0 && static_cast<u32>(end) > n)) {
        end = static_cast<i32>(n);
    }
    if (end < 0 || static_cast<u32>(end) < start || count > static_cast<u32>(end) - start) {
        return -1;
    }
    // Starts one above the last fitting offset, as the test lowers position before the body uses
    // it. For "abc" in "abcabc" it starts at 4 and tries 3 first. Comparing before lowering lets
    // the loop stop at start 0 without wrapping.
    for (u32 position = static_cast<u32>(end) - count + 1; position-- > start;) {
        if (BytesEqual(mBuffer + position, text, count, caseSensitive) &&
            (!wholeWord || IsWholeWord(mBuffer, position, count, static_cast<u32>(end)))) {
            return static_cast<i32>(position);
        }
    }
    return -1;
}

i32 String::FindFirstOf(const char* set, u32 start, i32 end, bool caseSensitive) const {
    const u32 n = GetTextLength();
    if (set == nullptr || set[0] == 0 || n == 0 || start >= mLength) {
        return -1;
    }
    // end is exclusive here, and one past the text simply searches to its end.
    u32 stop = n;
    if (end >= 0 && static_cast<u32>(end) < n) {
        stop = static_cast<u32>(end);
    } else if (end < -1) {
        return -1;
    }
    for (u32 position = start; position < stop; ++position) {
        if (InSet(set, static_cast<u8>(mBuffer[position]), caseSensitive)) {
            return static_cast<i32>(position);
        }
    }
    return -1;
}

i32 String::FindLastOf(const char* set, u32 start, i32 end, bool caseSensitive) const {
    const u32 n = GetTextLength();
    if (set == nullptr || set[0] == 0 || n == 0 || start >= mLength) {
        return -1;
    }
    // Unlike in FindFirstOf, an explicit end is itself examined: on "a/b/c" end 3 finds the slash
    // at 3, while FindFirstOf with the same end stops at 2. An end past the text leaves the search
    // at the last character.
    u32 first = n - 1;
    if (end >= 0 && static_cast<u32>(end) <= n) {
        first = static_cast<u32>(end);  // position n is the NUL, never in a set
    } else if (end < -1) {
        return -1;
    }
    for (u32 position = first + 1; position-- > start;) {
        if (InSet(set, static_cast<u8>(mBuffer[position]), caseSensitive)) {
            return static_cast<i32>(position);
        }
    }
    return -1;
}

// [SECTION] Conversion

bool String::ParseFloat(const char* text, u32 length, bool strict, float* out) {
    // Zeroed up front, so each failing return leaves 0 in the output.
    if (out != nullptr) {
        *out = 0.0f;
    }
    if (text == nullptr || length == 0) {
        return false;
    }
    const u8* bytes = reinterpret_cast<const u8*>(text);
    u32 i = 0;
    if (!strict) {
        while (i < length && (bytes[i] == ' ' || (bytes[i] >= '\t' && bytes[i] <= '\r'))) {
            ++i;
        }
    }
    float value = 0.0f;
    float fractionWeight = 0.1f;
    float exponent = 0.0f;
    bool negative = false;
    bool negativeExponent = false;
    bool inFraction = false;
    bool inExponent = false;
    // A single pass with flags for the current part. "12.5e-1" builds 12, adds 5 * 0.1 for 12.5,
    // then reads exponent 1 with a minus and scales to 1.25 after the loop.
    for (; i < length; ++i) {
        const u8 c = bytes[i];
        if (c == '+') {
            continue;
        }
        if (c == '-') {
            if (inExponent) {
                negativeExponent = true;
            } else if (value != 0.0f) {
                return false;
            } else {
                negative = true;
            }
        } else if (c == '.') {
            // A further '.' starts the tenths again.
            inFraction = true;
            fractionWeight = 0.1f;
        } else if (c == 'e' || c == 'E') {
            inExponent = true;
            exponent *= 10.0f;
        } else if (IsDigit(c)) {
            const float digit = static_cast<float>(c - '0');
            if (inExponent) {
                exponent = exponent * 10.0f + digit;
            } else if (inFraction) {
                value += digit * fractionWeight;
                fractionWeight *= 0.1f;
            } else {
                value = value * 10.0f + digit;
            }
        } else if (strict) {
            return false;
        } else {
            break;
        }
    }
    if (inExponent) {
        value *= std::pow(10.0f, negativeExponent ? -exponent : exponent);
    }
    if (negative) {
        value = -value;
    }
    if (out != nullptr) {
        *out = value;
    }
    return true;
}

bool String::ToFloat(float* out) const {
    const u32 count = GetTextLength();
    if (out != nullptr) {
        return ParseFloat(GetText(), count, true, out);
    }
    if (count == 0) {
        return false;
    }
    // With no output wanted, the characters are only checked against those that strict ParseFloat
    // accepts, and no value is computed.
    for (u32 i = 0; i < count; ++i) {
        const u8 c = static_cast<u8>(mBuffer[i]);
        if (!IsDigit(c) && c != '.' && c != '+' && c != '-' && c != 'E' && c != 'e') {
            return false;
        }
    }
    return true;
}

bool String::ToUInt(u32* out) const {
    const u32 count = GetTextLength();
    if (count == 0) {
        return false;
    }
    const u8* bytes = reinterpret_cast<const u8*>(mBuffer);
    // Only a lower-case "0x" with at least one character after it selects hexadecimal: "0x1F"
    // gives 31. A bare "0x" is read as decimal and fails at the 'x'.
    const bool hex = count > 2 && bytes[0] == '0' && bytes[1] == 'x';
    const u32 base = hex ? 16 : 10;
    u64 value = 0;
    for (u32 i = hex ? 2 : 0; i < count; ++i) {
        const i32 digit = hex ? HexValue(bytes[i]) : (IsDigit(bytes[i]) ? bytes[i] - '0' : -1);
        if (digit < 0) {
            return false;
        }
        // Numbers that do not fit saturate at the largest u32.
        value = value * base + static_cast<u32>(digit);
        // Once too large, the value is held at 2^32. That keeps the next multiplication far inside
        // 64 bits and still marks the overflow for the output, while later characters are checked
        // as before.
        if (value > UINT32_MAX) {
            value = static_cast<u64>(UINT32_MAX) + 1;
        }
    }
    if (out != nullptr) {
        *out = value > UINT32_MAX ? UINT32_MAX : static_cast<u32>(value);
    }
    return true;
}

bool String::ToBool(bool* out) const {
    bool value = false;
    // Only the exact lower-case words count. Any other text returns false and leaves the output
    // untouched.
    if (EqualsCString("true")) {
        value = true;
    } else if (!EqualsCString("false")) {
        return false;
    }
    if (out != nullptr) {
        *out = value;
    }
    return true;
}

// [SECTION] Paths

String String::ExtractDirectory(const String& path, bool withoutSlash, bool emptyWhenNoSlash) {
    // An end of -1 searches the whole path for its last slash.
    const i32 slash = path.FindLastOf("/", 0, -1, true);
    String directory;
    if (slash < 0) {
        if (!emptyWhenNoSlash) {
            directory.Set(path);
        }
        return directory;
    }
    // For "a/b/c.txt" the slash is at 3: withoutSlash keeps 3 characters, "a/b", otherwise 4,
    // "a/b/". For "/c.txt" withoutSlash keeps none, so the directory is empty.
    directory.Assign(path.GetText(), static_cast<u32>(slash) + (withoutSlash ? 0 : 1));
    return directory;
}

bool String::SplitPath(String& directory, String& fileName, bool withoutSlash) const {
    const i32 slash = FindLastOf("/", 0, -1, true);
    // Without a slash neither output is changed.
    if (slash < 0) {
        return false;
    }
    const u32 after = static_cast<u32>(slash) + 1;
    // Build both first: either output may be this String.
    String newDirectory = ExtractDirectory(*this, withoutSlash, false);
    String newFileName;
    // For "a/b/c.txt" after is 4, leaving 9 - 4 = 5 characters, "c.txt". A path that ends in a
    // slash gives an empty file name.
    newFileName.Assign(GetText() + after, GetTextLength() - after);
    directory = std::move(newDirectory);
    fileName = std::move(newFileName);
    return true;
}
