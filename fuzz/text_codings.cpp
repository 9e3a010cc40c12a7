// HTML and URL coding of downloaded text, and UTF-8 decoding.

#include <cstdint>
#include <string>

#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Text/UTF8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    void (String::*codings[])() = {&String::DecodeHTML, &String::EncodeHTML, &String::DecodeURL, &String::EncodeURL};
    for (auto coding : codings) {
        String text;
        text.AppendBytes(static_cast<u32>(input.size()), input.data());
        (text.*coding)();
        // Codings chain on their own output as well.
        text.DecodeHTML();
        text.DecodeURL();
    }

    // Decoding at every position of the NUL-terminated text.
    const char* text = input.c_str();
    for (size_t i = 0; i <= input.size(); ++i) {
        u32 codePoint = 0;
        UTF8::Decode(text + i, &codePoint);
    }
    UTF8::GetLength(text);
    return 0;
}
