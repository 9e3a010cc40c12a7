#include "support/RemoteMessageWriter.h"

#include <algorithm>

namespace remote_message {

void AppendU16(std::vector<u8>& bytes, u16 value) {
    bytes.push_back(static_cast<u8>(value));
    bytes.push_back(static_cast<u8>(value >> 8));
}

void AppendU32(std::vector<u8>& bytes, u32 value) {
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<u8>(value >> (8 * i)));
    }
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
    std::vector<u8> rest;
    AppendU32(rest, static_cast<u32>(first.size() + 1));
    rest.insert(rest.end(), first.begin(), first.end());
    rest.push_back(0);
    rest.push_back(valueCount);
    rest.push_back(0);
    AppendU32(rest, static_cast<u32>(second.size() + 1));
    rest.insert(rest.end(), second.begin(), second.end());
    rest.push_back(0);
    rest.insert(rest.end(), values.begin(), values.end());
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
