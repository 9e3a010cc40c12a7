// String operations over arbitrary text and arguments.
//
// Input: 8 bytes of range arguments (start u32, end i32, little-endian), one
// flag byte, then up to three fields separated by 0x00: the text, a needle
// (also the trim set) and a replacement. Missing parts default to 0 / empty.

#include <cstddef>
#include <cstdint>
#include <string>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

namespace {

// Splits off the next 0x00-terminated field.
std::string NextField(const uint8_t*& data, size_t& size) {
    size_t length = 0;
    while (length < size && data[length] != 0) {
        ++length;
    }
    std::string field(reinterpret_cast<const char*>(data), length);
    const size_t consumed = length < size ? length + 1 : length;
    data += consumed;
    size -= consumed;
    return field;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    u32 start = 0;
    i32 end = -1;
    u8 flags = 0;
    if (size >= 9) {
        start = ReadU32LE(data);
        end = static_cast<i32>(ReadU32LE(data + 4));
        flags = data[8];
        data += 9;
        size -= 9;
    }
    // Keep starts and ends near the text now and then, where the edges are.
    if ((flags & 0x80) != 0) {
        start &= 0x3F;
        end = static_cast<i32>(end % 64);
    }
    const bool caseSensitive = (flags & 1) != 0;
    const bool wholeWord = (flags & 2) != 0;
    const bool strict = (flags & 4) != 0;
    const bool useSeparators = (flags & 8) != 0;

    const std::string text = NextField(data, size);
    const std::string needle = NextField(data, size);
    const std::string replacement = NextField(data, size);

    String s(text.c_str());
    if ((flags & 0x10) != 0) {
        // Also cover texts with embedded NULs and the 1-byte empty form.
        s.AppendBytes(static_cast<u32>(size), data);
        s.AppendChar(0);
    }
    if ((flags & 0x20) != 0) {
        s.Remove(0, s.GetTextLength());
    }

    float value = 0.0f;
    u32 number = 0;
    bool flag = false;
    String::ParseFloat(text.data(), static_cast<u32>(text.size()), strict, &value);
    String::ParseFloat(s.GetBuffer(), s.GetTextLength(), !strict, &value);
    s.ToFloat(&value);
    s.ToFloat(nullptr);
    s.ToUInt(&number);
    s.ToBool(&flag);

    const char* needleText = needle.c_str();
    s.Find(needleText, start, end, caseSensitive, wholeWord);
    s.FindLast(needleText, start, end, caseSensitive, wholeWord);
    s.FindFirstOf(needleText, start, end, caseSensitive);
    s.FindLastOf(needleText, start, end, caseSensitive);

    String directory;
    String fileName;
    s.SplitPath(directory, fileName, wholeWord);
    String::ExtractDirectory(s, caseSensitive, strict);

    String copy(s);
    copy.ReplaceAll(String(needleText), String(replacement.c_str()), useSeparators, String(replacement.c_str()));
    copy.TrimLeft(needleText);
    copy.TrimRight(replacement.c_str());
    copy.InitSubstring(s, start, static_cast<u32>(end));
    copy.Insert(s, start);
    copy.Remove(start, static_cast<u32>(end));
    copy.Compare(s, caseSensitive);
    return 0;
}
