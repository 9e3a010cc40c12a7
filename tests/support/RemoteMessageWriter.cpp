#include "support/RemoteMessageWriter.h"

#include <algorithm>

namespace remote_message {

void AppendU16(std::vector<u8>& bytes, u16 value) {
    bytes.push_back(static_cast<u8>(value));
    bytes.push_back(static_cast<u8>(value >> 8));
}

void AppendU32(std::vector<u8>& bytes, u32 value) {
    const u8 word[4] = {static_cast<u8>(value), static_cast<u8>(value >> 8), static_cast<u8>(value >> 16),
                        static_cast<u8>(value >> 24)};
    bytes.insert(bytes.end(), word, word + 4);
}

std::vector<u8> Message(u8 kind, u32 target, const std::vector<u8>& rest) {
    std::vector<u8> body;
    body.push_back(kind);
    AppendU32(body, target);
    body.insert(body.end(), rest.begin(), rest.end());
    // Sized once: growing a two-byte vector trips a false -Warray-bounds.
    std::vector<u8> bytes(2 + body.size());
    bytes[0] = static_cast<u8>(body.size());
    bytes[1] = static_cast<u8>(body.size() >> 8);
    std::copy(body.begin(), body.end(), bytes.begin() + 2);
    return bytes;
}

std::vector<u8> Call(u32 target, const std::string& first, const std::string& second, u8 valueCount,
                     const std::vector<u8>& values) {
    // Built through one text: piecewise growth trips GCC 12's false
    // -Wstringop-overflow in optimised builds.
    std::string text;
    const auto word = [&text](u32 value) {
        for (int i = 0; i < 4; ++i) {
            text += static_cast<char>(value >> (8 * i));
        }
    };
    word(static_cast<u32>(first.size() + 1));
    text += first;
    text += '\0';
    text += static_cast<char>(valueCount);
    text += '\0';
    word(static_cast<u32>(second.size() + 1));
    text += second;
    text += '\0';
    text.append(values.begin(), values.end());
    const std::vector<u8> rest(text.begin(), text.end());
    return Message(17, target, rest);
}

std::string Hex(const u8* bytes, size_t size) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 15]);
    }
    return text;
}

}  // namespace remote_message
