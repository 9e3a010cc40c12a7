/*
 * Assembles messages as little-endian bytes: Call lays out its parts as one text, and Message puts
 * the length, kind and target in front.
 */
#include "support/RemoteMessageWriter.h"

#include <algorithm>

#include "support/ByteHelpers.h"

namespace remote_message {

std::vector<u8> Message(u8 kind, u32 target, const std::vector<u8>& rest) {
    std::vector<u8> body;
    body.push_back(kind);
    AppendU32LE(body, target);
    body.insert(body.end(), rest.begin(), rest.end());
    // Sized once: growing a two-byte vector trips a false -Warray-bounds.
    std::vector<u8> bytes(2 + body.size());
    // The length counts the body without its own two bytes and holds up to 65535.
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
    // The length includes the NUL: "ab" gives 3, 0, 0, 0, then a, b, 0. With second "c" and one
    // value byte, rest is 16 bytes and the body 21.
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

}  // namespace remote_message
