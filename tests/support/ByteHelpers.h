#pragma once

// Small byte helpers shared by the tests: buffer and string conversions,
// hex text both ways, little-endian appends and zlib's CRC-32.

#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"

class Buffer;

// A buffer's content as a string of bytes.
std::string BufferBytes(const Buffer& buffer);
// The bytes of a string, without a terminator.
std::vector<u8> TextBytes(const std::string& text);
// The bytes of a string literal that may hold NULs, without its terminator.
template <size_t N>
std::string LiteralBytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}
// Replaces a buffer's content; false when it cannot grow.
bool FillBuffer(Buffer* buffer, const std::vector<u8>& bytes);

// Hex text, two digits a byte, no blanks.
std::string UpperHex(const u8* bytes, size_t size);
std::string UpperHex(const std::string& bytes);
std::string UpperHex(const std::vector<u8>& bytes);
std::string UpperHex(const Buffer& buffer);
std::string LowerHex(const u8* bytes, size_t size);
std::string LowerHex(const std::vector<u8>& bytes);
std::string LowerHex(const Buffer& buffer);
// "1500 11 07000000" -> bytes; anything but hex digits is ignored.
std::vector<u8> HexBytes(const std::string& text);

void AppendU16LE(std::vector<u8>& bytes, u16 value);
void AppendU32LE(std::vector<u8>& bytes, u32 value);
// The same for byte strings, plus a float's bits and a text after its u32
// length (the saved forms of files).
void AppendU32LE(std::string& bytes, u32 value);
void AppendFloatLE(std::string& bytes, float value);
void AppendLengthAndText(std::string& bytes, const std::string& text);
// The value's four little-endian bytes.
std::string U32LEBytes(u32 value);

// zlib's CRC-32, as a reference for our own.
u32 ZlibCrc32(const u8* bytes, size_t size);
inline u32 ZlibCrc32(const std::vector<u8>& bytes) {
    return ZlibCrc32(bytes.data(), bytes.size());
}
