/*
 * Writes and reads the byte form of an AI message: a two-byte size, the kind, one or two ids, the
 * model name with its length, an argument count and the tagged arguments. Builder gathers the
 * fields in any order, though arguments keep the order of their calls, and Bytes lays them out.
 * Decode walks the same layout with a running offset and turns each argument into text.
 */
#include "support/AIMessageBytes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Convert.h"

namespace ai_messages {

Decoded Decode(const u8* m) {
    Decoded d;
    // The size field leaves out its own two bytes: a field of 10 makes a message of 12.
    d.size = 2u + ReadU16LE(m);
    d.kind = m[2];
    d.id1 = ReadU32LE(m + 3);
    u32 at = 7;
    // Kinds up to 15 carry a second id, which moves the model length from offset 7 to 11. Bytes
    // makes the same choice.
    if (d.kind <= 15) {
        d.id2 = ReadU32LE(m + 7);
        at = 11;
    }
    const u32 nameLength = ReadU32LE(m + at);
    at += 4;
    if (nameLength != 0) {
        // The text ends at the first NUL, but the offset moves on by the full stored length.
        d.model.assign(reinterpret_cast<const char*>(m + at),
                       strnlen(reinterpret_cast<const char*>(m + at), nameLength));
    }
    at += nameLength;
    const u32 count = m[at++];
    // Stops at the end of the message even if the count claims more arguments.
    for (u32 i = 0; i < count && at < d.size; ++i) {
        const u8 tag = m[at++];
        std::string text;
        char number[64];
        switch (tag) {
            case 0:
                text = "nil";
                break;
            case 1:
                text = std::string("b:") + (m[at] != 0 ? "1" : "0");
                at += 1;
                break;
            case 8:
                std::snprintf(number, sizeof(number), "n:%g", static_cast<double>(ReadF32LE(m + at)));
                text = number;
                at += 4;
                break;
            case 9: {
                const u32 length = ReadU32LE(m + at);
                at += 4;
                text = "s:" + std::string(reinterpret_cast<const char*>(m + at),
                                          strnlen(reinterpret_cast<const char*>(m + at), length));
                // Length 0 means not even a NUL was stored; "s0" keeps it apart from "s:", an
                // empty string stored with its NUL.
                if (length == 0) {
                    text = "s0";
                }
                at += length;
                break;
            }
            case 10:
                text = "o:" + std::to_string(ReadU32LE(m + at));
                at += 4;
                break;
            default:
                text = "t";
                text += std::to_string(tag);
                // Other tags show no value, just their number; their bytes are skipped so that the
                // next tag is read from the right place.
                at += tag <= 3 ? 1 : tag <= 5 ? 2 : 4;
                break;
        }
        // A first argument that is not a string stays with the arguments, and the name stays
        // empty.
        if (i == 0 && tag == 9) {
            d.name = text == "s0" ? "" : text.substr(2);
        } else {
            d.arguments.push_back(text);
        }
    }
    return d;
}

Builder& Builder::Kind(u8 kind) {
    mKind = kind;
    return *this;
}

Builder& Builder::Ids(u32 id1, u32 id2) {
    mId1 = id1;
    mId2 = id2;
    return *this;
}

Builder& Builder::Model(const std::string& name) {
    mModel.assign(name.begin(), name.end());
    mModel.push_back(0);
    return *this;
}

Builder& Builder::String(const std::string& text) {
    mArguments.push_back(9);
    u8 length[4];
    // The length counts the NUL: "abc" is stored as 4 and four bytes.
    WriteU32LE(length, static_cast<u32>(text.size() + 1));
    mArguments.insert(mArguments.end(), length, length + 4);
    mArguments.insert(mArguments.end(), text.begin(), text.end());
    mArguments.push_back(0);
    ++mCount;
    return *this;
}

Builder& Builder::Number(float value) {
    mArguments.push_back(8);
    u8 bytes[4];
    WriteF32LE(bytes, value);
    mArguments.insert(mArguments.end(), bytes, bytes + 4);
    ++mCount;
    return *this;
}

Builder& Builder::Object(u32 token) {
    mArguments.push_back(10);
    u8 bytes[4];
    WriteU32LE(bytes, token);
    mArguments.insert(mArguments.end(), bytes, bytes + 4);
    ++mCount;
    return *this;
}

Builder& Builder::Raw(const std::vector<u8>& bytes) {
    // The count does not rise here, so a whole argument added this way needs Count to be included.
    mArguments.insert(mArguments.end(), bytes.begin(), bytes.end());
    return *this;
}

Builder& Builder::Count(u32 count) {
    mCountOverride = static_cast<int>(count);
    return *this;
}

Builder& Builder::Size(u32 size) {
    mSizeOverride = static_cast<int>(size);
    return *this;
}

std::vector<u8> Builder::Bytes() const {
    std::vector<u8> body;
    body.push_back(mKind);
    u8 word[4];
    WriteU32LE(word, mId1);
    body.insert(body.end(), word, word + 4);
    if (mKind <= 15) {
        WriteU32LE(word, mId2);
        body.insert(body.end(), word, word + 4);
    }
    WriteU32LE(word, static_cast<u32>(mModel.size()));
    body.insert(body.end(), word, word + 4);
    body.insert(body.end(), mModel.begin(), mModel.end());
    // A negative override means none was set, so Count(0) does write a zero.
    body.push_back(static_cast<u8>(mCountOverride >= 0 ? mCountOverride : mCount));
    body.insert(body.end(), mArguments.begin(), mArguments.end());
    // Sized once: growing a two-byte vector trips a false -Warray-bounds.
    std::vector<u8> out(2 + body.size());
    // An override changes the field alone, not the bytes that follow. Without one, kind 17 with no
    // model or arguments gives 1 + 4 + 4 + 1 = 10.
    WriteU16LE(out.data(), static_cast<u16>(mSizeOverride >= 0 ? mSizeOverride : body.size()));
    std::copy(body.begin(), body.end(), out.begin() + 2);
    return out;
}

}  // namespace ai_messages
