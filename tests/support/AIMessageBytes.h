#pragma once

// Helpers for AI message bytes in tests: a decoded view and a builder.
// Hex fixtures come from support/ByteHelpers.h.

#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace ai_messages {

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
