// Pattern search and wildcard matching over script-supplied patterns and
// subjects. Input: pattern, a NUL, then the subject.

#include <cstdint>
#include <cstring>
#include <string>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

namespace {

// A search that runs out of its step budget costs the whole budget; the
// next ones over the same pattern and subject would too, so the input
// stops there and the fuzzer moves on.
bool gTooComplex = false;

void Quiet(u32, const char* text) {
    if (text != nullptr && std::strcmp(text, "pattern too complex") == 0) {
        gTooComplex = true;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Log::SetWarningHook(Quiet);
    gTooComplex = false;
    const char* bytes = reinterpret_cast<const char*>(data);
    const void* split = std::memchr(bytes, 0, size);
    const size_t patternLength = split != nullptr ? static_cast<size_t>(static_cast<const char*>(split) - bytes) : size;
    const std::string pattern(bytes, patternLength);
    const std::string subject =
        patternLength < size ? std::string(bytes + patternLength + 1, size - patternLength - 1) : std::string();

    String text;
    text.AppendBytes(static_cast<u32>(subject.size()), subject.data());
    const u32 n = text.GetTextLength();

    u32 start = 0;
    u32 end = 0;
    text.FindPattern(pattern.c_str(), &start, &end, 0, -1);
    if (n > 1 && !gTooComplex) {
        text.FindPattern(pattern.c_str(), &start, &end, n / 2, static_cast<i32>(n) - 1);
    }
    // Every match the way scripts walk them.
    u32 from = 0;
    for (int i = 0; i < 64 && !gTooComplex && text.FindPattern(pattern.c_str(), &start, &end, from, -1); ++i) {
        from = end > start ? end : start + 1;
        if (from > n) {
            break;
        }
    }
    text.MatchWildcard(pattern.c_str(), 0, true);
    text.MatchWildcard(pattern.c_str(), n / 2, false);
    Log::SetWarningHook(nullptr);
    return 0;
}
