/*
 * Converts between text and numbers, between narrow, wide and UTF-32 strings, and splits text into
 * tokens. The functions keep no state between calls. Both integer parsers share one 32-bit path
 * and integer formatting goes through a TextStream, while the UTF-8 forms that return a value wrap
 * DecodeUtf8 and EncodeUtf8, which hold the actual loops.
 */
#include "Common/pEngine/Core/StringHelpers.h"

#include "Common/pEngine/Core/TextStream.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Text/Ascii.h"

namespace pEngine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

i32 ParseInt(const std::string& text) {
    // The length is passed along with the bytes, and the clamp turns a value outside 32 bits into
    // the nearest limit instead of wrapping it.
    return ParseDecimal(reinterpret_cast<const u8*>(text.c_str()), static_cast<u32>(text.size())).ClampedI32();
}

}  // namespace

float StringToFloat(const std::string& text) {
    return ParseFloatC(text.c_str(), nullptr);
}

i32 StringToInt(const std::string& text) {
    return ParseInt(text);
}

i64 StringToLong(const std::string& text) {
    // The value is clamped to 32 bits before it is widened, so "3000000000" gives 2147483647
    // although an i64 could hold it.
    return static_cast<i64>(ParseInt(text));
}

bool StringContains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

bool StringStartsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool StringEndsWith(const std::string& text, const std::string& suffix) {
    // The size test must come first: with a longer suffix the subtraction would wrap to a huge
    // position and compare would throw.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool StringHasProperSuffix(const std::string& text, const std::string& suffix) {
    return text.size() > suffix.size() && StringEndsWith(text, suffix);
}

std::string IntToString(i32 value) {
    TextStream stream;
    stream.AppendInt(value);
    return stream.ToString();
}

std::wstring IntToWString(i32 value) {
    return StringToWString(IntToString(value));
}

std::wstring StringToWString(const std::string& text) {
    std::wstring wide(text.size(), L'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        // Going through signed char extends the sign whatever the signedness of char: byte 0xE9
        // becomes -23 where wchar_t is signed.
        wide[i] = static_cast<wchar_t>(static_cast<signed char>(text[i]));
    }
    return wide;
}

std::string WStringToString(const std::wstring& text) {
    std::string narrow(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        // Undoes the sign extension of StringToWString, so its result converts back to the same
        // bytes.
        narrow[i] = static_cast<char>(static_cast<u8>(static_cast<u32>(text[i]) & 0xFFu));
    }
    return narrow;
}

void Tokenize(const std::string& text, const std::string& delimiters, std::vector<std::string>& tokens) {
    size_t start = text.find_first_not_of(delimiters);
    while (start != std::string::npos) {
        const size_t end = text.find_first_of(delimiters, start);
        // Without a further delimiter the token runs to the end of the text. "a,,b" split at ","
        // gives "a" and "b".
        tokens.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? end : text.find_first_not_of(delimiters, end);
    }
}

void DecodeUtf8(std::u32string& out, const std::string& utf8) {
    out.clear();
    u32 pending = 0;  // continuation bytes still expected
    char32_t gathered = 0;
    for (const char c : utf8) {
        const u8 byte = static_cast<u8>(c);
        if (byte < 0x80) {
            // ASCII inside a sequence gives two code points: the replacement for the broken
            // sequence, then the character itself.
            if (pending != 0) {
                out.push_back(kReplacement);
                pending = 0;
            }
            out.push_back(byte);
        } else if (byte < 0xC0) {
            if (pending == 0) {
                out.push_back(kReplacement);
                continue;
            }
            // Each continuation byte adds six low bits. E2 82 AC gathers 0x2, then 0x82, then
            // 0x20AC, which is stored once pending reaches 0.
            gathered = (gathered << 6) | (byte & 0x3Fu);
            if (--pending == 0) {
                out.push_back(gathered);
            }
        } else if (byte < 0xE0) {
            // Setting pending and gathered afresh is what discards an unfinished sequence; no
            // replacement is stored for it.
            pending = 1;
            gathered = byte & 0x1Fu;
        } else if (byte < 0xF0) {
            pending = 2;
            gathered = byte & 0x0Fu;
        } else if (byte < 0xF8) {
            pending = 3;
            gathered = byte & 0x07u;
        } else {
            // One replacement stands for this byte and for any sequence it cuts off.
            out.push_back(kReplacement);
            pending = 0;
        }
    }
    // A text that ends inside a sequence gets one replacement, however many bytes are still due.
    if (pending != 0) {
        out.push_back(kReplacement);
    }
}

void EncodeUtf8(std::string& out, const std::u32string& text) {
    out.clear();
    for (const char32_t code : text) {
        const u32 c = static_cast<u32>(code);
        if (c < 0x80u) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800u) {
            // The lead byte carries the top bits and each later byte six more: U+00E9 becomes C3
            // A9.
            out.push_back(static_cast<char>(0xC0u | (c >> 6)));
            out.push_back(static_cast<char>(0x80u | (c & 0x3Fu)));
        } else if (c < 0x10000u) {
            out.push_back(static_cast<char>(0xE0u | (c >> 12)));
            out.push_back(static_cast<char>(0x80u | ((c >> 6) & 0x3Fu)));
            out.push_back(static_cast<char>(0x80u | (c & 0x3Fu)));
        } else if (c <= 0x10FFFFu) {
            out.push_back(static_cast<char>(0xF0u | (c >> 18)));
            out.push_back(static_cast<char>(0x80u | ((c >> 12) & 0x3Fu)));
            out.push_back(static_cast<char>(0x80u | ((c >> 6) & 0x3Fu)));
            out.push_back(static_cast<char>(0x80u | (c & 0x3Fu)));
        } else {
            out.push_back('?');
        }
    }
}

std::u32string Utf8ToUtf32String(const std::string& utf8) {
    std::u32string text;
    DecodeUtf8(text, utf8);
    return text;
}

std::string Utf32ToUtf8String(const std::u32string& text) {
    std::string utf8;
    EncodeUtf8(utf8, text);
    return utf8;
}

}  // namespace pEngine
