#include "support/AIMessageBytes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"

namespace ai_messages {

std::vector<u8> Hex(const std::string& text) {
    std::vector<u8> bytes;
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

std::string ToHex(const u8* bytes, u32 count) {
    std::string out;
    char pair[3];
    for (u32 i = 0; i < count; ++i) {
        std::snprintf(pair, sizeof(pair), "%02X", bytes[i]);
        out += pair;
    }
    return out;
}

std::string ToHex(const Buffer& buffer) {
    return ToHex(buffer.GetData(), buffer.GetSize());
}

void Fill(Buffer* buffer, const std::vector<u8>& bytes) {
    buffer->SetSize(0);
    buffer->Append(static_cast<u32>(bytes.size()), bytes.data());
}

Decoded Decode(const u8* m) {
    Decoded d;
    d.size = 2u + ReadU16LE(m);
    d.kind = m[2];
    d.id1 = ReadU32LE(m + 3);
    u32 at = 7;
    if (d.kind <= 15) {
        d.id2 = ReadU32LE(m + 7);
        at = 11;
    }
    const u32 nameLength = ReadU32LE(m + at);
    at += 4;
    if (nameLength != 0) {
        d.model.assign(reinterpret_cast<const char*>(m + at),
                       strnlen(reinterpret_cast<const char*>(m + at), nameLength));
    }
    at += nameLength;
    const u32 count = m[at++];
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
                at += tag <= 3 ? 1 : tag <= 5 ? 2 : 4;
                break;
        }
        if (i == 0 && tag == 9) {
            d.name = text == "s0" ? "" : text.substr(2);
        } else {
            d.arguments.push_back(text);
        }
    }
    return d;
}

Builder& Builder::Kind(u8 kind) {
    kind_ = kind;
    return *this;
}

Builder& Builder::Ids(u32 id1, u32 id2) {
    id1_ = id1;
    id2_ = id2;
    return *this;
}

Builder& Builder::Model(const std::string& name) {
    model_.assign(name.begin(), name.end());
    model_.push_back(0);
    return *this;
}

Builder& Builder::String(const std::string& text) {
    arguments_.push_back(9);
    u8 length[4];
    WriteU32LE(length, static_cast<u32>(text.size() + 1));
    arguments_.insert(arguments_.end(), length, length + 4);
    arguments_.insert(arguments_.end(), text.begin(), text.end());
    arguments_.push_back(0);
    ++count_;
    return *this;
}

Builder& Builder::Number(float value) {
    arguments_.push_back(8);
    u8 bytes[4];
    WriteF32LE(bytes, value);
    arguments_.insert(arguments_.end(), bytes, bytes + 4);
    ++count_;
    return *this;
}

Builder& Builder::Object(u32 token) {
    arguments_.push_back(10);
    u8 bytes[4];
    WriteU32LE(bytes, token);
    arguments_.insert(arguments_.end(), bytes, bytes + 4);
    ++count_;
    return *this;
}

Builder& Builder::Raw(const std::vector<u8>& bytes) {
    arguments_.insert(arguments_.end(), bytes.begin(), bytes.end());
    return *this;
}

Builder& Builder::Count(u32 count) {
    countOverride_ = static_cast<int>(count);
    return *this;
}

Builder& Builder::Size(u32 size) {
    sizeOverride_ = static_cast<int>(size);
    return *this;
}

std::vector<u8> Builder::Bytes() const {
    std::vector<u8> body;
    body.push_back(kind_);
    u8 word[4];
    WriteU32LE(word, id1_);
    body.insert(body.end(), word, word + 4);
    if (kind_ <= 15) {
        WriteU32LE(word, id2_);
        body.insert(body.end(), word, word + 4);
    }
    WriteU32LE(word, static_cast<u32>(model_.size()));
    body.insert(body.end(), word, word + 4);
    body.insert(body.end(), model_.begin(), model_.end());
    body.push_back(static_cast<u8>(countOverride_ >= 0 ? countOverride_ : count_));
    body.insert(body.end(), arguments_.begin(), arguments_.end());
    // Sized once: growing a two-byte vector trips a false -Warray-bounds.
    std::vector<u8> out(2 + body.size());
    WriteU16LE(out.data(), static_cast<u16>(sizeOverride_ >= 0 ? sizeOverride_ : body.size()));
    std::copy(body.begin(), body.end(), out.begin() + 2);
    return out;
}

}  // namespace ai_messages
