// Outside text (version strings of downloaded store files, colon lists of
// mission data) through the framework's text stream and string helpers: a
// dotted version, tokens, and UTF-8 decoded and encoded again. Valid UTF-8
// must come back unchanged.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Common/pEngine/Core/StringHelpers.h"
#include "Common/pEngine/Core/TextStream.h"

namespace {

// Shortest forms only, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<uint8_t>(text[i]);
        size_t length = 0;
        uint32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07u;
        } else {
            // Stray continuation bytes end up here, as do 0xC0 and 0xC1, which could only start
            // overlong forms, and everything from 0xF5 up.
            return false;
        }
        // A sequence cut off by the end of the text is invalid; the test also keeps the reads
        // below within the string.
        if (text.size() - i < length) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) {
                return false;
            }
            // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends
            // as 0x20AC.
            code = (code << 6) | (next & 0x3Fu);
        }
        // The lead byte alone does not rule out all overlong forms: E0 80 80 decodes to 0 and
        // fails against 0x800. Likewise F4 90 80 80 gives 0x110000, just above the limit.
        const uint32_t least = length == 3 ? 0x800u : (length == 4 ? 0x10000u : 0x80u);
        if (code < least || code > 0x10FFFFu || (code >= 0xD800u && code <= 0xDFFFu)) {
            return false;
        }
        i += length;
    }
    return true;
}

// No token may be empty, so "a::b" must not produce one between its two colons.
void CheckTokens(const std::vector<std::string>& tokens, const std::string& delimiters) {
    for (const std::string& token : tokens) {
        if (token.empty() || token.find_first_of(delimiters) != std::string::npos) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    pEngine::TextStream version;
    version.InitFromString(text);
    // The string carries its own length, so zero bytes in the input must survive the round trip
    // too.
    if (version.ToString() != text) {
        std::abort();
    }
    u32 part = 0;
    char dot = 0;
    // Takes a number and one separator in turn. Each round has to consume something or end the
    // good state, or the loop would hang.
    while (version.IsGood()) {
        version.ReadUInt(part);
        if (version.IsGood()) {
            version.ReadChar(dot);
        }
    }

    pEngine::TextStream list;
    list.InitFromString(version.ToString());
    std::string token;
    while (list.IsOk()) {
        list.ReadUntil(token, ':');
    }

    std::vector<std::string> tokens;
    pEngine::Tokenize(text, ":", tokens);
    CheckTokens(tokens, ":");
    tokens.clear();
    pEngine::Tokenize(text, ".,; \t", tokens);
    CheckTokens(tokens, ".,; \t");

    const std::u32string decoded = pEngine::Utf8ToUtf32String(text);
    const std::string encoded = pEngine::Utf32ToUtf8String(decoded);
    // Malformed bytes may come back changed, so equality is asked of valid text only; both
    // conversions run for any input.
    if (IsValidUtf8(text) && encoded != text) {
        std::abort();
    }
    return 0;
}
