/*
 * Converts between code points and UTF-8 bytes and counts characters. The decoding functions all
 * end in DecodeBounded, which takes the length from the lead byte and then adds six bits per
 * continuation byte. Malformed input gives length 0, so a caller walking a text must handle that
 * case or it will not advance. DecodeChar and DecodeChar16 drop the length, so their 0 can mean
 * the end of the text or a malformed sequence.
 */
#include "EngineCore/LowLevel/Core/Text/UTF8.h"

u32 UTF8::Encode(u32 cp, char* output) {
    u8* out = reinterpret_cast<u8*>(output);
    if (cp < 0x80) {
        out[0] = static_cast<u8>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<u8>(0xC0 | (cp >> 6));
        out[1] = static_cast<u8>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        // For example, 0x20AC becomes 0xE2, 0x82, 0xAC.
        out[0] = static_cast<u8>(0xE0 | (cp >> 12));
        out[1] = static_cast<u8>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<u8>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<u8>(0xF0 | ((cp >> 18) & 0x0F));
    out[1] = static_cast<u8>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<u8>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<u8>(0x80 | (cp & 0x3F));
    return 4;
}

u32 UTF8::DecodeBounded(const char* text, u32 byteCount, u32* codePoint) {
    *codePoint = 0;
    if (text == nullptr || byteCount == 0) {
        return 0;
    }
    const u8* in = reinterpret_cast<const u8*>(text);
    const u8 lead = in[0];
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    }
    u32 length;
    u32 value;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else if ((lead & 0xFC) == 0xF8) {
        length = 5;
        value = lead & 0x03;
    } else if ((lead & 0xFE) == 0xFC) {
        length = 6;
        value = lead & 0x01;
    } else {
        // A continuation byte (0x80-0xBF), 0xFE or 0xFF cannot start a sequence.
        return 0;
    }
    // Checked before the loop, so in[i] stays inside the given bytes.
    if (length > byteCount) {
        return 0;
    }
    // A non-continuation byte (the NUL included) stops before any further read.
    for (u32 i = 1; i < length; ++i) {
        const u8 next = in[i];
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        // For 0xC3 0xA9 this is (3 << 6) | 0x29 = 0xE9.
        value = (value << 6) | (next & 0x3F);
    }
    *codePoint = value;
    return length;
}

u32 UTF8::Decode(const char* text, u32* codePoint) {
    // Unbounded: the walk stops at the NUL, which is no continuation byte.
    return DecodeBounded(text, 0xFFFFFFFFu, codePoint);
}

u16 UTF8::DecodeChar16(const char* text) {
    // Only the low 16 bits are kept.
    return static_cast<u16>(DecodeChar(text));
}

u32 UTF8::DecodeChar(const char* text) {
    u32 codePoint;
    Decode(text, &codePoint);
    return codePoint;
}

u32 UTF8::GetLength(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    u32 count = 0;
    for (const u8* p = reinterpret_cast<const u8*>(text); *p != 0; ++p) {
        if ((*p & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}
