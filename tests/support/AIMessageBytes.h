#pragma once

// Helpers for AI message bytes in tests: hex fixtures and a decoded view.

#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"

class Buffer;

namespace ai_messages {

// "1500 11 07000000" -> bytes; blanks are ignored.
std::vector<u8> Hex(const std::string& text);
std::string ToHex(const u8* bytes, u32 count);
std::string ToHex(const Buffer& buffer);
inline std::string ToHex(const std::vector<u8>& bytes) {
    return ToHex(bytes.data(), static_cast<u32>(bytes.size()));
}
void Fill(Buffer* buffer, const std::vector<u8>& bytes);

// A message decoded for checks (no validation: test input only).
struct Decoded {
    u8 kind = 0;
    u32 id1 = 0;
    u32 id2 = 0;
    std::string model;
    // First argument's text for events and state changes.
    std::string name;
    // Later arguments as "nil", "b:1", "n:2.5", "s:text", "o:token", "t<tag>".
    std::vector<std::string> arguments;
    u32 size = 0;  // whole message with its size field
};
Decoded Decode(const u8* message);

// Builds a message by fields, for malformed-input tables.
class Builder {
public:
    Builder& Kind(u8 kind);
    Builder& Ids(u32 id1, u32 id2 = 0);
    Builder& Model(const std::string& name);  // with its NUL
    Builder& String(const std::string& text);
    Builder& Number(float value);
    Builder& Object(u32 token);
    Builder& Raw(const std::vector<u8>& bytes);  // appended to the arguments
    Builder& Count(u32 count);                   // overrides the counted arguments
    Builder& Size(u32 size);                     // overrides the size field
    std::vector<u8> Bytes() const;

private:
    u8 mKind = 1;
    u32 mId1 = 0;
    u32 mId2 = 0;
    std::vector<u8> mModel;
    std::vector<u8> mArguments;
    u32 mCount = 0;
    int mCountOverride = -1;
    int mSizeOverride = -1;
};

}  // namespace ai_messages
