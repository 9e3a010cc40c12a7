/*
 * Turns bytes into Base64 text, three bytes to four characters. Encode sizes the text with
 * GetEncodedLength, has EncodeText fill a temporary buffer, and sets a String from it. EncodeText
 * checks no sizes itself, so its caller must provide the room.
 */
#include "EngineCore/LowLevel/Core/Hash/Base64.h"

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

u32 Base64::GetEncodedLength(u32 count) {
    // Rounds up to whole groups in 64 bits, so 5 bytes give 7 / 3 * 4 = 8. The limit leaves room
    // for the NUL: length + 1 still fits in a u32.
    const u64 length = (static_cast<u64>(count) + 2) / 3 * 4;
    return length < 0xFFFFFFFFu ? static_cast<u32>(length) : 0;
}

u32 Base64::EncodeText(const void* bytes, u32 count, char* output) {
    const u8* in = static_cast<const u8*>(bytes);
    char* out = output;
    u32 i = 0;
    for (; i + 2 < count; i += 3) {
        const u32 group = (static_cast<u32>(in[i]) << 16) | (static_cast<u32>(in[i + 1]) << 8) | in[i + 2];
        *out++ = kAlphabet[(group >> 18) & 0x3F];
        *out++ = kAlphabet[(group >> 12) & 0x3F];
        *out++ = kAlphabet[(group >> 6) & 0x3F];
        *out++ = kAlphabet[group & 0x3F];
    }
    // One or two bytes may remain. The single byte 0x4D becomes 0x4D0000, whose top two digits are
    // 19 and 16, giving "TQ==".
    const u32 left = count - i;
    if (left == 1) {
        const u32 group = static_cast<u32>(in[i]) << 16;
        *out++ = kAlphabet[(group >> 18) & 0x3F];
        *out++ = kAlphabet[(group >> 12) & 0x3F];
        *out++ = '=';
        *out++ = '=';
    } else if (left == 2) {
        const u32 group = (static_cast<u32>(in[i]) << 16) | (static_cast<u32>(in[i + 1]) << 8);
        *out++ = kAlphabet[(group >> 18) & 0x3F];
        *out++ = kAlphabet[(group >> 12) & 0x3F];
        *out++ = kAlphabet[(group >> 6) & 0x3F];
        *out++ = '=';
    }
    *out = '\0';
    return static_cast<u32>(out - output);
}

String Base64::Encode(u32 count, const void* bytes) {
    String text;
    const u32 length = GetEncodedLength(count);
    if (length == 0 || bytes == nullptr) {
        return text;
    }
    char* buffer = static_cast<char*>(MEM_ALLOC(length + 1, kMemoryTagStrings));
    if (buffer == nullptr) {
        return text;
    }
    EncodeText(bytes, count, buffer);
    text.SetText(buffer);
    Memory::Free(buffer, length + 1);
    return text;
}
