/*
 * Converts between engine buffers, byte vectors, strings and hex text, and appends numbers in
 * little-endian order. The hex overloads reduce their argument to a pointer and a size and end in
 * one shared loop. The append functions build on the u32 form and shift values instead of copying
 * memory, so the output doesn't depend on the host's byte order. Lengths are passed explicitly, so
 * NUL bytes survive.
 */
#include "support/ByteHelpers.h"

#include <zlib.h>

#include <cstring>

#include "EngineCore/LowLevel/Core/Files/Buffer.h"

namespace {

// digits must hold 16 characters. The high half of each byte comes first: 0x1F gives "1F" with the
// upper-case set.
std::string HexWith(const char* digits, const u8* bytes, size_t size) {
    std::string text;
    text.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 15]);
    }
    return text;
}

const char kUpperDigits[] = "0123456789ABCDEF";
const char kLowerDigits[] = "0123456789abcdef";

}  // namespace

std::string BufferBytes(const Buffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize());
}

std::vector<u8> TextBytes(const std::string& text) {
    return std::vector<u8>(text.begin(), text.end());
}

bool FillBuffer(Buffer* buffer, const std::vector<u8>& bytes) {
    // Append adds behind the existing content, so the size goes back to 0 first; otherwise a
    // second fill would extend the first.
    buffer->SetSize(0);
    return buffer->Append(static_cast<u32>(bytes.size()), bytes.data());
}

std::string UpperHex(const u8* bytes, size_t size) {
    return HexWith(kUpperDigits, bytes, size);
}
std::string UpperHex(const std::string& bytes) {
    return UpperHex(reinterpret_cast<const u8*>(bytes.data()), bytes.size());
}
std::string UpperHex(const std::vector<u8>& bytes) {
    return UpperHex(bytes.data(), bytes.size());
}
std::string UpperHex(const Buffer& buffer) {
    return UpperHex(buffer.GetData(), buffer.GetSize());
}

std::string LowerHex(const u8* bytes, size_t size) {
    return HexWith(kLowerDigits, bytes, size);
}
std::string LowerHex(const std::vector<u8>& bytes) {
    return LowerHex(bytes.data(), bytes.size());
}
std::string LowerHex(const Buffer& buffer) {
    return LowerHex(buffer.GetData(), buffer.GetSize());
}

std::vector<u8> HexBytes(const std::string& text) {
    std::vector<u8> bytes;
    // -1 means that no first digit is waiting. Skipped characters leave a waiting digit in place,
    // so "1 5" still gives 0x15; a single digit left at the end yields no byte.
    int high = -1;
    for (char c : text) {
        int v;
        if (c >= '0' && c <= '9') {
            v = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            v = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            v = c - 'A' + 10;
        } else {
            continue;
        }
        if (high < 0) {
            high = v;
        } else {
            bytes.push_back(static_cast<u8>(high * 16 + v));
            high = -1;
        }
    }
    return bytes;
}

void AppendU16LE(std::vector<u8>& bytes, u16 value) {
    // The cast keeps the low byte, which goes first: 0x1234 becomes 34 12.
    bytes.push_back(static_cast<u8>(value));
    bytes.push_back(static_cast<u8>(value >> 8));
}

void AppendU32LE(std::vector<u8>& bytes, u32 value) {
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<u8>(value >> (8 * i)));
    }
}

void AppendU32LE(std::string& bytes, u32 value) {
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<char>(value >> (8 * i)));
    }
}

std::string U32LEBytes(u32 value) {
    std::string bytes;
    AppendU32LE(bytes, value);
    return bytes;
}

void AppendFloatLE(std::string& bytes, float value) {
    u32 bits = 0;
    // Copying the bits keeps the float's exact pattern, where a cast would convert the value: 1.0f
    // is 0x3F800000 and is stored as 00 00 80 3F.
    std::memcpy(&bits, &value, sizeof(bits));
    AppendU32LE(bytes, bits);
}

void AppendLengthAndText(std::string& bytes, const std::string& text) {
    // The length counts bytes and no terminator follows: "ab" becomes 02 00 00 00 61 62.
    AppendU32LE(bytes, static_cast<u32>(text.size()));
    bytes += text;
}

u32 ZlibCrc32(const u8* bytes, size_t size) {
    // The checksum starts from 0, which is also the result for empty input, even when an empty
    // vector passes a null pointer.
    return static_cast<u32>(crc32(0L, bytes, static_cast<uInt>(size)));
}
