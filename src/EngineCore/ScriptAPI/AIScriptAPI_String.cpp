// The string family: byte texts as texts (length, bytes, case, search,
// patterns, replacement, splitting, numbers, formatting) and their
// encodings and digests.
//
// A text argument is a string's text or a number's "%g" text; nil,
// booleans and handles have no text, which most functions read as "".
//
// Sections: helpers; text; search; numbers and formatting; encodings and
// digests.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/LowLevel/Core/Hash/Base64.h"
#include "EngineCore/LowLevel/Core/Hash/MD5.h"
#include "EngineCore/LowLevel/Core/Hash/SHA1.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// [SECTION] helpers

constexpr u32 kLogScripting = 5;

// A null text counts as length 0, so callers can measure an argument that has no text without
// checking it first.
u32 Length(const char* text) {
    return text != nullptr ? static_cast<u32>(std::strlen(text)) : 0;
}

// For callees that need a real string, such as strcmp or the String constructor; nil then behaves
// like an empty text.
const char* OrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

// A pool copy of the text with each byte mapped.
template <class Map>
void PutMapped(ScriptAPIResults& out, const char* text, Map map) {
    // A null text gives length 0: the loop is skipped and the copy is just its terminator, an
    // empty string.
    const u32 length = Length(text);
    // The extra byte is for the terminator; map sees the text's own bytes, never the NUL.
    char* copy = Value::StringPool(length + 1);
    if (copy != nullptr) {
        for (u32 i = 0; i < length; ++i) {
            copy[i] = map(text[i]);
        }
        copy[length] = '\0';
    }
    // A result is put even when the pool gave no memory; copy is then null and goes to MakeString
    // as such.
    out.Value(Value::MakeString(copy));
}

// The text through one of String's in-place codings.
void PutCoded(ScriptAPIResults& out, const char* text, void (String::*code)()) {
    // The coding changes the String in place, so it works on a separate one built here rather than
    // on the argument's text.
    String copy(OrEmpty(text));
    (copy.*code)();
    out.EngineText(copy);
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Valid only for characters that passed IsHexDigit. Digits sort below letters in ASCII, so one
// comparison with '9' separates them, and | 0x20 folds upper case to lower: 'F' (0x46) becomes 'f'
// (0x66), which gives 5 + 10 = 15.
u8 HexValue(char c) {
    return static_cast<u8>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
}

}  // namespace

// [SECTION] text

i32 AIAPI::string::isEmpty(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::string_isEmpty, argc, arguments);
    ScriptAPIResults out(results);
    const char* text = args.Text(0);
    // The null test must come first, since nil, booleans and handles have no text to read a byte
    // from; they count as empty.
    out.Boolean(text == nullptr || text[0] == '\0');
    return out.Done();
}

i32 AIAPI::string::getLength(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::string_getLength, argc, arguments);
    ScriptAPIResults out(results);
    // The length is in bytes, not characters: a letter that takes two bytes in UTF-8 counts as 2.
    // A number is measured by its text, so 12.5 gives 4.
    out.Unsigned(Length(args.Text(0)));
    return out.Done();
}

i32 AIAPI::string::getByte(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::string_getByte, argc, arguments);
    ScriptAPIResults out(results);
    const char* text = args.Text(0);
    const u32 index = args.Unsigned(1);
    // The index is zero-based. The range test also covers a null text, whose length is 0, so
    // text[index] is reached only with a real string. Bytes are read as signed: 'A' gives 65,
    // while 0xE9 gives -23.
    out.Signed(index < Length(text) ? static_cast<i8>(text[index]) : -1);
    return out.Done();
}

i32 AIAPI::string::lower(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::string_lower, argc, arguments);
    ScriptAPIResults out(results);
    // Only ASCII letters move, by the fixed distance of 32 ('A' 65 to 'a' 97). Bytes from 0x80 up
    // pass unchanged, so UTF-8 sequences stay intact and the result doesn't depend on the locale.
    PutMapped(out, args.Text(0), [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return out.Done();
}

i32 AIAPI::string::upper(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::string_upper, argc, arguments);
    ScriptAPIResults out(results);
    // The mirror of lower: 'z' 122 becomes 'Z' 90, and whatever lies outside 'a' to 'z' is kept.
    PutMapped(out, args.Text(0), [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    return out.Done();
}

i32 AIAPI::string::getSubString(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::string_getSubString, argc, arguments);
    ScriptAPIResults out(results);
    const char* text = args.Text(0);
    // Positions are held in 64 bits so that the sums and differences below can't wrap for extreme
    // 32-bit arguments.
    const i64 length = Length(text);
    i64 start = args.Signed(1);
    const i64 count = args.Signed(2);
    // A negative start counts back from the end and stops at the first byte. For "hello", -3
    // becomes 2 and -9 becomes 0.
    if (start < 0) {
        start = start + length < 0 ? 0 : start + length;
    }
    // This also catches a null text: its length is 0 and start is at least 0 by now, so the
    // pointer arithmetic below never sees null.
    if (count <= 0 || start >= length) {
        out.Text("");
    } else {
        // The count is cut to what remains: "hello" from 3 with count 10 takes 2 bytes, "lo".
        const i64 taken = count < length - start ? count : length - start;
        out.TextN(text + start, static_cast<u32>(taken));
    }
    return out.Done();
}

i32 AIAPI::string::reverse(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::string_reverse, argc, arguments);
    ScriptAPIResults out(results);
    const char* text = OrEmpty(args.Text(0));
    const u32 length = Length(text);
    char* copy = Value::StringPool(length + 1);
    if (copy != nullptr) {
        for (u32 i = 0; i < length; ++i) {
            // The order is turned byte by byte, without regard to multi-byte characters: for
            // "abc", i = 0 takes text[2], 'c'. With an empty text the loop doesn't run, so length
            // - 1 is never used as an index.
            copy[i] = text[length - 1 - i];
        }
        copy[length] = '\0';
    }
    out.Value(Value::MakeString(copy));
    return out.Done();
}

// The order is strcmp's, by byte value: "B" sorts before "a". An argument without text compares as
// "", so nil and an empty string are equal.
i32 AIAPI::string::compare(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::string_compare, argc, arguments);
    ScriptAPIResults out(results);
    // Only the sign is defined; -1, 0 or 1 whatever strcmp's magnitude.
    const int order = std::strcmp(OrEmpty(args.Text(0)), OrEmpty(args.Text(1)));
    out.Signed(order < 0 ? -1 : (order > 0 ? 1 : 0));
    return out.Done();
}

i32 AIAPI::string::replace(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::string_replace, argc, arguments);
    ScriptAPIResults out(results);
    const char* text = args.Text(0);
    const char* find = args.Text(1);
    // With nothing to look for, the text goes back as it was, or as "" when it has none. Past this
    // test both text and find are usable strings.
    if (text == nullptr || find == nullptr || find[0] == '\0') {
        out.Text(OrEmpty(text));
        return out.Done();
    }
    String result(text);
    // A replacement without text becomes "", which deletes the occurrences.
    result.ReplaceAll(String(find), String(OrEmpty(args.Text(2))), false, String());
    out.EngineText(result);
    return out.Done();
}

// [SECTION] search

i32 AIAPI::string::contains(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::string_contains, argc, arguments);
    ScriptAPIResults out(results);
    const char* text = args.Text(0);
    const char* find = args.Text(1);
    // A search argument without text counts as contained, even in nil. An empty string is found in
    // any real text, since strstr matches it at once, but not in an argument that has no text.
    out.Boolean(find == nullptr || (text != nullptr && std::strstr(text, find) != nullptr));
    return out.Done();
}

i32 AIAPI::string::findFirst(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::string_findFirst, argc, arguments);
    ScriptAPIResults out(results);
    const char* text = args.Text(0);
    const char* find = args.Text(1);
    const u32 start = args.Unsigned(2);
    // This stays the answer when either argument has no text or the start lies past the end. A
    // start equal to the length still goes to Find.
    i32 position = -1;
    if (text != nullptr && find != nullptr && start <= Length(text)) {
        WrappedString wrapped(text);
        position = wrapped.Get().Find(find, start, -1, true, false);
    }
    out.Signed(position);
    return out.Done();
}

i32 AIAPI::string::findFirstMatching(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::string_findFirstMatching, argc, arguments);
    ScriptAPIResults out(results);
    const char* text = args.Text(0);
    const char* pattern = args.Text(1);
    const u32 start = args.Unsigned(2);
    u32 matchStart = 0;
    u32 matchEnd = 0;
    // An empty text or an empty pattern is never tried, so it reports no match even where a
    // pattern could match nothing.
    if (text != nullptr && text[0] != '\0' && pattern != nullptr && pattern[0] != '\0' && start <= Length(text)) {
        WrappedString wrapped(text);
        // The end must not lie before the start, because the length below is an unsigned
        // difference and would wrap to a huge number. A match from 2 to 5 is returned as position
        // 2, length 3.
        if (wrapped.Get().FindPattern(pattern, &matchStart, &matchEnd, start, -1) && matchEnd >= matchStart) {
            out.Unsigned(matchStart);
            out.Unsigned(matchEnd - matchStart);
            return out.Done();
        }
    }
    // A miss also puts two results, -1 and 0, so a script can read the same pair in either case.
    out.Signed(-1);
    out.Unsigned(0);
    return out.Done();
}

// Appends the pieces to the table given as the second argument; items already there are not
// cleared. The result tells whether the separator was found at least once.
i32 AIAPI::string::explode(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::string_explode, argc, arguments);
    ScriptAPIResults out(results);
    const char* text = args.Text(0);
    AIVariableArray* table = args.ObjectOf<AIVariableArray>(1, AIModelManager::kHandleTable);
    const char* separator = args.Text(2);
    bool found = false;
    if (table != nullptr && text != nullptr && text[0] != '\0' && separator != nullptr && separator[0] != '\0') {
        const u32 length = Length(text);
        const u32 step = Length(separator);
        u32 position = 0;
        for (;;) {
            // After a separator at the very end, position equals length and there is nothing left
            // to search. It can't go beyond, since a match lies wholly inside the text.
            const char* next = position < length ? std::strstr(text + position, separator) : nullptr;
            const u32 end = next != nullptr ? static_cast<u32>(next - text) : length;
            // A text without the separator adds nothing: "abc" split by "," leaves the table alone
            // and gives false. An empty tail is dropped too, so "a," gives just "a", while the
            // empty piece in "a,,b" is kept.
            if (next == nullptr && (!found || end == position)) {
                break;
            }
            String piece;
            piece.SetBytes(end - position, text + position);
            AIVariable item;
            item.SetString(piece);
            // When the table doesn't take the item, it is set back to nil and the loop goes on
            // with the next piece; the result doesn't show the failure.
            if (table->Add(item) < 0) {
                item.SetType(AIVariable::kTypeNil);
            }
            // The tail after the last separator has just been added, so the walk is complete.
            if (next == nullptr) {
                break;
            }
            found = true;
            // Continues behind the whole separator, which may be several bytes long. The step is
            // at least 1 because an empty separator was refused, so the loop always advances.
            position = end + step;
        }
    }
    out.Boolean(found);
    return out.Done();
}

// [SECTION] numbers and formatting

i32 AIAPI::string::toNumber(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::string_toNumber, argc, arguments);
    ScriptAPIResults out(results);
    const char* text = args.Text(0);
    float number = 0.0f;
    // Only a lower-case "0x" at the very start selects hexadecimal. Reading text[1] is within
    // bounds, because text[0] is '0' and at least the terminator follows.
    if (text != nullptr && text[0] == '0' && text[1] == 'x') {
        const unsigned long value = std::strtoul(text, nullptr, 16);
        // unsigned long has 64 bits on some platforms, so the value is capped to 32 bits for the
        // same answer on each. "0x1F" gives 31. A float keeps 24 significant bits, so 0x1000001
        // comes out as 16777216, not 16777217.
        out.Number(static_cast<float>(value > 0xFFFFFFFFul ? 0xFFFFFFFFu : static_cast<u32>(value)));
    } else if (text != nullptr && String::ParseFloat(text, Length(text), true, &number)) {
        out.Number(number);
    } else {
        // Nil rather than 0, so a script can tell a text that isn't a number from "0".
        out.Nil();
    }
    return out.Done();
}

namespace {

constexpr u32 kFormatBufferSize = 512;
// Counts the characters between '%' and the conversion. Width, point and precision take at most
// five of them, so just a long run of flags can exceed it.
constexpr u32 kMaxDirectiveLength = 18;
// From this length on, a "%s" without precision is appended whole. The width has two digits, 99 at
// most, so it could not pad such a text anyway.
constexpr u32 kDirectTextLength = 100;

// Two digits at most; a third is left for the caller as the conversion.
const char* SkipDigits(const char* f, bool* tooLong) {
    // The flag is only ever set here, never cleared, so the caller must start it at false; one
    // flag can then serve both width and precision.
    for (u32 digits = 0; *f >= '0' && *f <= '9'; ++f, ++digits) {
        if (digits == 2) {
            *tooLong = true;
            break;
        }
    }
    return f;
}

// The text being formatted: on the stack while it fits, which spares the
// heap for the short texts scripts format every frame; spilled into a
// String beyond that.
class FormatText {
public:
    void Append(const char* bytes, u32 count) {
        // Comparing with the space left avoids a sum that could wrap. The buffer may be filled to
        // its last byte because no terminator is kept in it.
        if (!mSpilled && count <= sizeof(mBuffer) - mLength) {
            std::memcpy(mBuffer + mLength, bytes, count);
            mLength += count;
            return;
        }
        // The first piece that doesn't fit moves what was gathered so far into mText, ahead of
        // itself. With 1000 bytes held and 30 arriving, 24 are free, so mText ends up with 1030.
        // From then on the buffer is out of use, even for pieces that would fit it.
        if (!mSpilled) {
            mSpilled = true;
            mText.AppendBytes(mLength, mBuffer);
        }
        mText.AppendBytes(count, bytes);
    }
    void Put(ScriptAPIResults& out) const {
        if (mSpilled) {
            out.EngineText(mText);
        } else {
            // The buffer has no terminator, so the length must go along.
            out.TextN(mBuffer, mLength);
        }
    }

private:
    // Left uninitialised; only the first mLength bytes mean anything.
    char mBuffer[1024];
    u32 mLength = 0;
    bool mSpilled = false;
    String mText;
};

// One conversion of value by spec ('%' through the conversion character).
void AppendConversion(FormatText& result, const char* spec, u32 specLength, bool hasPrecision,
                      const ScriptAPIArguments& args, u32 index) {
    const char conversion = spec[specLength - 1];
    // Plain "%s" and "%d" are most of what scripts format: the same output
    // without a trip through printf's parser.
    if (specLength == 2 && conversion == 's') {
        const char* text = args.Text(index);
        // An argument without text adds nothing, not a word such as "nil".
        if (text != nullptr) {
            result.Append(text, static_cast<u32>(std::strlen(text)));
        }
        return;
    }
    if (specLength == 2 && (conversion == 'd' || conversion == 'i')) {
        char digits[16];
        // to_chars writes no terminator, hence the length from its end pointer. The longest 32-bit
        // value, -2147483648, needs 11 of the 16 characters.
        const std::to_chars_result end = std::to_chars(digits, digits + sizeof(digits), args.Signed(index));
        result.Append(digits, static_cast<u32>(end.ptr - digits));
        return;
    }
    // Room for '%', the characters between, the conversion and the terminator: 18 + 3. The caller
    // must have checked the length against kMaxDirectiveLength.
    char format[kMaxDirectiveLength + 3];
    std::memcpy(format, spec, specLength);
    format[specLength] = '\0';
    char buffer[kFormatBufferSize];
    int written = -1;
    // The closed list of conversions keeps each directive paired with an argument of the C type
    // that snprintf expects for it. Length modifiers aren't part of it: in "%ld" the 'l' is taken
    // as the conversion and refused, and the "d" then follows as plain text.
    switch (conversion) {
        case 'd':
        case 'i':
        case 'c':
            written = std::snprintf(buffer, sizeof(buffer), format, args.Signed(index));
            break;
        case 'o':
        case 'u':
        case 'x':
        case 'X':
            written = std::snprintf(buffer, sizeof(buffer), format, args.Unsigned(index));
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'g':
        case 'G':
            written = std::snprintf(buffer, sizeof(buffer), format, static_cast<double>(args.Number(index)));
            break;
        case 's': {
            const char* text = args.Text(index);
            // Without text the directive gives nothing at all, not even the padding its width asks
            // for.
            if (text == nullptr) {
                return;
            }
            if (!hasPrecision && std::strlen(text) >= kDirectTextLength) {
                result.Append(text, static_cast<u32>(std::strlen(text)));
                return;
            }
            written = std::snprintf(buffer, sizeof(buffer), format, text);
            break;
        }
        default:
            Log::Warning(kLogScripting, "invalid option to `format'");
            return;
    }
    // A negative result is a snprintf error and 0 is an empty conversion, such as "%.0s"; neither
    // adds anything.
    if (written > 0) {
        // snprintf returns the length it wanted to write, not what it stored, so the count is
        // limited to the bytes really in the buffer.
        const u32 count = static_cast<u32>(written) < sizeof(buffer) ? static_cast<u32>(written) : sizeof(buffer) - 1;
        // "%c" of 0 writes a NUL, which would end the script's text.
        result.Append(buffer, static_cast<u32>(strnlen(buffer, count)));
    }
}

}  // namespace

i32 AIAPI::string::format(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::string_format, argc, arguments);
    ScriptAPIResults out(results);
    const char* f = OrEmpty(args.Text(0));
    FormatText result;
    // Argument 0 is the format itself, so the first directive reads argument 1.
    u32 next = 1;
    while (*f != '\0') {
        if (*f != '%') {
            // Literal text is appended as one run up to the next '%' or the end.
            const char* run = f;
            while (*f != '\0' && *f != '%') {
                ++f;
            }
            result.Append(run, static_cast<u32>(f - run));
            continue;
        }
        // A doubled percent sign uses no argument, so it is handled before next moves on.
        if (f[1] == '%') {
            result.Append("%", 1);
            f += 2;
            continue;
        }
        const char* spec = f++;
        // The argument is used up even if the directive is dropped later, so the directives behind
        // it still meet their own arguments.
        const u32 index = next++;
        // The test for the end must come first: strchr also finds the terminator of its list, so a
        // NUL would count as a flag and the loop would run off the format.
        while (*f != '\0' && std::strchr("-+ #0", *f) != nullptr) {
            ++f;
        }
        bool tooLong = false;
        f = SkipDigits(f, &tooLong);
        bool hasPrecision = false;
        if (!tooLong && *f == '.') {
            // A point without digits still counts as a precision, which printf reads as 0.
            hasPrecision = true;
            f = SkipDigits(f + 1, &tooLong);
        }
        // Only a warning; f now rests on the third digit, which becomes the conversion. "%123d"
        // reaches AppendConversion as "%123", is refused there, and leaves "d" as plain text.
        if (tooLong) {
            Log::Warning(kLogScripting, "invalid format (width or precision too long)");
        }
        if (*f == '\0') {
            break;  // a directive cut by the end of the format gives nothing
        }
        // For "%5.2f" this is 3, the "5.2"; adding the '%' and the 'f' gives the 5 characters
        // passed on below.
        const u32 between = static_cast<u32>(f - spec - 1);
        // Steps over the conversion before the length check, so a directive refused there is
        // skipped whole.
        ++f;
        if (between > kMaxDirectiveLength) {
            Log::Warning(kLogScripting, "invalid format (too long)");
            continue;
        }
        AppendConversion(result, spec, between + 2, hasPrecision, args, index);
    }
    result.Put(out);
    return out.Done();
}

// [SECTION] encodings and digests

i32 AIAPI::string::getCRC(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::string_getCRC, argc, arguments);
    ScriptAPIResults out(results);
    // Eight digits and the terminator. The zero padding keeps leading zeros, so the text is always
    // eight characters long.
    char hex[9];
    std::snprintf(hex, sizeof(hex), "%08x", CRC32::ComputeText(OrEmpty(args.Text(0)), 0));
    out.Text(hex);
    return out.Done();
}

i32 AIAPI::string::getMD5(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::string_getMD5, argc, arguments);
    ScriptAPIResults out(results);
    // An argument without text is digested as the empty text, so the script gets a digest in that
    // case as well.
    const char* text = OrEmpty(args.Text(0));
    char hex[MD5::kHexSize];
    MD5::ComputeHexText(text, Length(text), hex);
    out.Text(hex);
    return out.Done();
}

i32 AIAPI::string::getSHA1(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::string_getSHA1, argc, arguments);
    ScriptAPIResults out(results);
    const char* text = OrEmpty(args.Text(0));
    char hex[SHA1::kHexSize];
    SHA1::ComputeHexText(text, Length(text), hex);
    out.Text(hex);
    return out.Done();
}

// The message comes first and the key second; swapping them gives a different digest. A key
// without text is used as an empty key of length 0.
i32 AIAPI::string::getHMACSHA1(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::string_getHMACSHA1, argc, arguments);
    ScriptAPIResults out(results);
    const char* message = OrEmpty(args.Text(0));
    const char* key = OrEmpty(args.Text(1));
    char hex[SHA1::kHexSize];
    SHA1::ComputeHMACHexText(message, Length(message), key, Length(key), hex);
    out.Text(hex);
    return out.Done();
}

i32 AIAPI::string::encodeHTML(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::string_encodeHTML, argc, arguments);
    ScriptAPIResults out(results);
    // PutCoded takes a String member without parameters or result, so another in-place coding can
    // be added the same way.
    PutCoded(out, args.Text(0), &String::EncodeHTML);
    return out.Done();
}

i32 AIAPI::string::decodeHTML(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::string_decodeHTML, argc, arguments);
    ScriptAPIResults out(results);
    PutCoded(out, args.Text(0), &String::DecodeHTML);
    return out.Done();
}

i32 AIAPI::string::encodeURL(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::string_encodeURL, argc, arguments);
    ScriptAPIResults out(results);
    PutCoded(out, args.Text(0), &String::EncodeURL);
    return out.Done();
}

i32 AIAPI::string::decodeURL(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::string_decodeURL, argc, arguments);
    ScriptAPIResults out(results);
    PutCoded(out, args.Text(0), &String::DecodeURL);
    return out.Done();
}

i32 AIAPI::string::encodeBase64(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::string_encodeBase64, argc, arguments);
    ScriptAPIResults out(results);
    const char* text = OrEmpty(args.Text(0));
    const u32 length = Length(text);
    // Without the second argument's flag the text's own bytes are encoded; with it the text is
    // read as hex digits that spell the bytes.
    if (!args.Boolean(1)) {
        // Base64 turns each started group of three bytes into four characters, so 5 bytes need 8,
        // plus the terminator.
        const u32 size = Base64::GetEncodedLength(length);
        char* encoded = Value::StringPool(size + 1);
        if (encoded != nullptr) {
            Base64::EncodeText(text, length, encoded);
        }
        out.Value(Value::MakeString(encoded));
        return out.Done();
    }
    // Pairs of hex digits, three bytes (one Base64 group) at a time.
    if (length % 2 != 0) {
        // An odd number of digits can't be split into pairs, so nothing is encoded.
        out.Text("");
        return out.Done();
    }
    const u32 count = length / 2;
    char* encoded = Value::StringPool(Base64::GetEncodedLength(count) + 1);
    if (encoded == nullptr) {
        out.Value(Value::MakeString(nullptr));
        return out.Done();
    }
    // For an empty text the loop below doesn't run, and this terminator alone makes the result a
    // valid empty string.
    encoded[0] = '\0';
    u32 written = 0;
    // Whole groups of three encode to four characters without padding, so the pieces join into one
    // valid text and '=' can appear only after the last, shorter group. "4D616E" is the bytes 4D
    // 61 6E and gives "TWFu".
    for (u32 group = 0; group < count; group += 3) {
        u8 bytes[3];
        const u32 taken = count - group < 3 ? count - group : 3;
        for (u32 i = 0; i < taken; ++i) {
            const char* pair = text + 2 * (group + i);
            // A pair reads as far as it spells hex, as a "%x" scan does.
            if (!IsHexDigit(pair[0])) {
                // One bad pair gives up the whole result; the groups encoded so far are not
                // returned.
                out.Text("");
                return out.Done();
            }
            // "4D" gives 4 << 4 | 13 = 77, while "4G" gives just 4.
            bytes[i] =
                IsHexDigit(pair[1]) ? static_cast<u8>(HexValue(pair[0]) << 4 | HexValue(pair[1])) : HexValue(pair[0]);
        }
        // EncodeText's return value moves the write position, so the next group starts right
        // behind this one.
        written += Base64::EncodeText(bytes, taken, encoded + written);
    }
    out.Value(Value::MakeString(encoded));
    return out.Done();
}
