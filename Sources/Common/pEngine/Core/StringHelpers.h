#pragma once

// Everyday text helpers of the framework on std::string, wide strings and
// strings of 32-bit code points.
//
// Numbers follow atof/atoi/atol in the C locale: leading blanks skipped,
// conversion stops at the first character that does not fit, no number
// gives 0; integers are 32-bit and saturate at the limits.

#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace pEngine {

float StringToFloat(const std::string& text);
i32 StringToInt(const std::string& text);
i64 StringToLong(const std::string& text);

// An empty part is always contained, an empty prefix or suffix always
// matches; an equal text counts.
bool StringContains(const std::string& text, const std::string& part);
bool StringStartsWith(const std::string& text, const std::string& prefix);
bool StringEndsWith(const std::string& text, const std::string& suffix);
// Ends with the suffix and is longer than it.
bool StringHasProperSuffix(const std::string& text, const std::string& suffix);

std::string IntToString(i32 value);
std::wstring IntToWString(i32 value);
// Byte for wide character, bytes taken as signed (128-255 become negative).
std::wstring StringToWString(const std::string& text);
// The low 8 bits of every wide character.
std::string WStringToString(const std::wstring& text);

// Appends the runs of text between delimiters (any character of the set);
// empty runs are skipped, tokens is not cleared. An empty set gives the
// whole text as one token, an empty text none.
void Tokenize(const std::string& text, const std::string& delimiters, std::vector<std::string>& tokens);

// Replaces out with the code points of the UTF-8 text. A broken sequence
// gives U+FFFD where the byte that breaks it is ASCII or 0xF8-0xFF, or at the
// end; a stray continuation byte gives U+FFFD; a new lead byte drops the
// sequence it interrupts. Overlong forms and surrogates are not refused.
void DecodeUtf8(std::u32string& out, const std::string& utf8);
// Replaces out with the UTF-8 form; a value above U+10FFFF becomes '?'.
void EncodeUtf8(std::string& out, const std::u32string& text);
std::u32string Utf8ToUtf32String(const std::string& utf8);
std::string Utf32ToUtf8String(const std::u32string& text);

}  // namespace pEngine
