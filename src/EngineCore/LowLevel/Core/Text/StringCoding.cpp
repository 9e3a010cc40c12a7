// HTML character references and form-URL coding of String texts, in place.

#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Text/Ascii.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Text/UTF8.h"

namespace {

// length counts the name's letters without the "&", the ";" or the NUL. It must agree with name,
// because DecodeHTML both compares that many bytes and moves its position by it. Six is the
// longest usable length: a longer name could not fit in front of a ";" found within the seven
// bytes that are searched.
struct NamedReference {
    const char* name;
    u8 length;
    u8 byte;
};

// Known names, compared in this order; each gives one byte.
const NamedReference kNamedReferences[] = {
    {"amp", 3, '&'},     {"lt", 2, '<'},      {"gt", 2, '>'},      {"quot", 4, '"'},    {"nbsp", 4, ' '},
    {"euro", 4, 0x80},   {"mdash", 5, 0x96},  {"reg", 3, 0xAE},    {"yen", 3, 0xA5},    {"copy", 4, 0xA9},
    {"sect", 4, 0xA7},   {"para", 4, 0xB6},   {"cent", 4, 0xA2},   {"pound", 5, 0xA3},  {"micro", 5, 0xB5},
    {"iexcl", 5, 0xA1},  {"iquest", 6, 0xBF}, {"laquo", 5, 0xAB},  {"raquo", 5, 0xBB},  {"divide", 6, 0xF7},
    {"middot", 6, 0xB7}, {"plusmn", 6, 0xB1}, {"szlig", 5, 0xDF},  {"Auml", 4, 0xC4},   {"Euml", 4, 0xCB},
    {"Iuml", 4, 0xCF},   {"Ouml", 4, 0xD6},   {"Uuml", 4, 0xDC},   {"auml", 4, 0xE4},   {"euml", 4, 0xEB},
    {"iuml", 4, 0xEF},   {"ouml", 4, 0xF6},   {"uuml", 4, 0xFC},   {"yuml", 4, 0xFF},   {"Acirc", 5, 0xC2},
    {"Ecirc", 5, 0xCA},  {"Icirc", 5, 0xCE},  {"Ocirc", 5, 0xD4},  {"Ucirc", 5, 0xDB},  {"acirc", 5, 0xE2},
    {"ecirc", 5, 0xEA},  {"icirc", 5, 0xEE},  {"ocirc", 5, 0xF4},  {"ucirc", 5, 0xFB},  {"Aring", 5, 0xC5},
    {"aring", 5, 0xE5},  {"AElig", 5, 0xC6},  {"aelig", 5, 0xE6},  {"Aacute", 6, 0xC1}, {"Eacute", 6, 0xC9},
    {"Iacute", 6, 0xCD}, {"Oacute", 6, 0xD3}, {"Uacute", 6, 0xDA}, {"aacute", 6, 0xE1}, {"eacute", 6, 0xE9},
    {"iacute", 6, 0xED}, {"oacute", 6, 0xF3}, {"uacute", 6, 0xFA}, {"Agrave", 6, 0xC0}, {"Egrave", 6, 0xC8},
    {"Igrave", 6, 0xCC}, {"Ograve", 6, 0xD2}, {"Ugrave", 6, 0xD9}, {"agrave", 6, 0xE0}, {"egrave", 6, 0xE8},
    {"igrave", 6, 0xEC}, {"ograve", 6, 0xF2}, {"ugrave", 6, 0xF9}, {"Atilde", 6, 0xC3}, {"Ntilde", 6, 0xD1},
    {"Otilde", 6, 0xD5}, {"atilde", 6, 0xE3}, {"ntilde", 6, 0xF1}, {"otilde", 6, 0xF5}, {"Ccedil", 6, 0xC7},
    {"ccedil", 6, 0xE7}, {"Oslash", 6, 0xD8}, {"oslash", 6, 0xF8},
};

// Output of a coding pass: a block sized for the worst case up front.
class Output {
public:
    // A capacity of 0xFFFFFFF0 or more becomes 0, which allocates nothing and makes IsValid false.
    // mCapacity must stay declared before mBytes, since members are initialized in declaration
    // order and the allocation reads it.
    explicit Output(u64 capacity)
        : mCapacity(capacity < 0xFFFFFFF0u ? static_cast<u32>(capacity) : 0),
          mBytes(mCapacity != 0 ? static_cast<char*>(MEM_ALLOC(mCapacity, kMemoryTagStrings)) : nullptr) {}
    ~Output() {
        if (mBytes != nullptr) {
            Memory::Free(mBytes, mCapacity);
        }
    }
    // The object owns its block, so a copy would free the same block twice.
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    bool IsValid() const { return mBytes != nullptr; }
    // Neither Put checks the capacity; the caller's worst-case size has to cover every byte
    // written.
    void Put(char c) { mBytes[mSize++] = c; }
    void Put(const char* text, u32 count) {
        std::memcpy(mBytes + mSize, text, count);
        mSize += count;
    }
    // Digits come out lowest first and are then written in reverse: 160 is stored as 0, 6, 1 and
    // put as "160". Ten digits hold the largest u32, 4294967295, and the do loop makes 0 give "0".
    void PutDecimal(u32 value) {
        char digits[10];
        u32 count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0) {
            Put(digits[--count]);
        }
    }
    char Last() const { return mSize > 0 ? mBytes[mSize - 1] : '\0'; }
    const char* GetBytes() const { return mBytes; }
    u32 GetSize() const { return mSize; }

private:
    u32 mCapacity;
    char* mBytes;
    u32 mSize = 0;
};

}  // namespace

// Reads the String's own buffer and writes to a separate block, so t stays valid and a permanent
// text is not written to; Assign swaps the result in at the end. A reference is longer than what
// it decodes to, so n bytes are enough. Decoded bytes are not scanned again: "&amp;lt;" gives
// "&lt;", not "<".
void String::DecodeHTML() {
    const u32 n = GetTextLength();
    if (n == 0) {
        return;
    }
    const u8* t = reinterpret_cast<const u8*>(mBuffer);
    Output out(n);
    // Without storage the text stays as it was, and the caller is not told.
    if (!out.IsValid()) {
        return;
    }
    // Scanning resumes one byte after a replacement; when the replacement
    // is empty, that skips the byte that follows the reference.
    bool skip = false;
    u32 i = 0;
    while (i < n) {
        const u8 c = t[i];
        if (c != '&' || skip) {
            skip = false;
            out.Put(static_cast<char>(c));
            ++i;
            continue;
        }
        // 0 can mean "none found" because the search starts at i + 1. Seven bytes reach the ";" of
        // the longest forms, such as "&middot;" or "&#65535;".
        u32 semicolon = 0;
        for (u32 k = i + 1; k <= i + 7 && k < n; ++k) {
            if (t[k] == ';') {
                semicolon = k;
                break;
            }
        }
        if (semicolon == 0) {
            out.Put('&');
            ++i;
            continue;
        }
        if (t[i + 1] == '#') {
            if (i + 4 < n && t[i + 2] == '1' && t[i + 3] == '6' && t[i + 4] == '0') {
                // 160 gives a plain space, the same as "nbsp" in the table, which undoes what
                // EncodeHTML writes for repeated spaces.
                out.Put(' ');
                i += 6;
                continue;
            }
            u32 value = 0;
            for (u32 k = i + 2; k < n && IsDigit(t[k]); ++k) {
                value = value * 10 + (t[k] - '0');  // at most five digits before the ";"
            }
            // Values 1 to 254 become one byte of that value; from 255 on the value is written as a
            // UTF-8 sequence.
            if (value >= 255) {
                char sequence[4];
                out.Put(sequence, UTF8::Encode(value, sequence));
            } else if (value != 0) {
                out.Put(static_cast<char>(value));
            } else {
                // For example "&#0;&lt;" gives "&lt;": the second "&" is copied as plain text.
                skip = true;
            }
            i = semicolon + 1;
            continue;
        }
        bool replaced = false;
        for (const NamedReference& reference : kNamedReferences) {
            // The name's bytes lie before the ";", so the byte after it exists.
            if (i + reference.length < semicolon && std::memcmp(t + i + 1, reference.name, reference.length) == 0) {
                out.Put(static_cast<char>(reference.byte));
                // Steps over the "&", the name and one more byte: 4 for "&lt;".
                i += reference.length + 2;
                replaced = true;
                break;
            }
        }
        // Only the "&" is copied here, so a reference that starts later within the searched bytes
        // is still found: "&a&lt;" gives "&a<".
        if (!replaced) {
            out.Put('&');
            ++i;
        }
    }
    Assign(out.GetBytes(), out.GetSize());
}

void String::EncodeHTML() {
    const u32 n = GetTextLength();
    if (n == 0) {
        return;
    }
    const u8* t = reinterpret_cast<const u8*>(mBuffer);
    // Worst case: six output bytes per input byte ("&#255;").
    Output out(static_cast<u64>(n) * 6);
    if (!out.IsValid()) {
        return;
    }
    u32 i = 0;
    while (i < n) {
        const u8 c = t[i];
        if (IsAlphanumeric(c)) {
            out.Put(static_cast<char>(c));
            ++i;
        } else if (c == ' ' && out.GetSize() > 0 && out.Last() == ' ') {
            out.Put("&#160;", 6);
            ++i;
        } else if (c <= 0x20) {
            out.Put(static_cast<char>(c));
            ++i;
        } else {
            // The text is NUL-terminated, so decoding stops inside it.
            u32 codePoint = 0;
            u32 consumed = UTF8::Decode(mBuffer + i, &codePoint);
            // A byte that does not decode is written by its own value, and advancing by 1 keeps
            // the loop moving.
            if (consumed == 0) {
                codePoint = c;
                consumed = 1;
            }
            out.Put("&#", 2);
            out.PutDecimal(codePoint);
            out.Put(';');
            i += consumed;
        }
    }
    Assign(out.GetBytes(), out.GetSize());
}

// Each step reads at least one byte and writes at most one, so n bytes are enough. A "%" without
// two hex digits after it is copied as it stands: "100%" is unchanged.
void String::DecodeURL() {
    const u32 n = GetTextLength();
    if (n == 0) {
        return;
    }
    const u8* t = reinterpret_cast<const u8*>(mBuffer);
    Output out(n);
    if (!out.IsValid()) {
        return;
    }
    u32 i = 0;
    while (i < n) {
        const u8 c = t[i];
        if (c == '+') {
            out.Put(' ');
            ++i;
        } else if (c == '%' && i + 2 < n && HexValue(t[i + 1]) >= 0 && HexValue(t[i + 2]) >= 0) {
            const i32 value = HexValue(t[i + 1]) * 16 + HexValue(t[i + 2]);
            // "%41" gives 4 * 16 + 1 = 65, "A". "%00" is dropped, since a NUL inside the text
            // would end it early for code that reads it as a C string.
            if (value != 0) {
                out.Put(static_cast<char>(value));
            }
            i += 3;
        } else {
            out.Put(static_cast<char>(c));
            ++i;
        }
    }
    Assign(out.GetBytes(), out.GetSize());
}

// Works byte by byte, so each byte of a UTF-8 sequence gets its own escape: C3 A9 becomes
// "%C3%A9". A "+" in the text becomes "%2B", which keeps it apart from the "+" that stands for a
// space when DecodeURL reads it back.
void String::EncodeURL() {
    const u32 n = GetTextLength();
    if (n == 0) {
        return;
    }
    static const char kDigits[] = "0123456789ABCDEF";
    const u8* t = reinterpret_cast<const u8*>(mBuffer);
    Output out(static_cast<u64>(n) * 3);
    if (!out.IsValid()) {
        return;
    }
    for (u32 i = 0; i < n; ++i) {
        const u8 c = t[i];
        if (IsAlphanumeric(c)) {
            out.Put(static_cast<char>(c));
        } else if (c == ' ') {
            out.Put('+');
        } else {
            out.Put('%');
            // c must be unsigned here: a negative char would index in front of kDigits. "/" is
            // 0x2F, giving digits 2 and F.
            out.Put(kDigits[c >> 4]);
            out.Put(kDigits[c & 0x0F]);
        }
    }
    Assign(out.GetBytes(), out.GetSize());
}
