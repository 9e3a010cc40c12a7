#pragma once

// Builds received remote messages (u16 body length, kind, u32 target, ...)
// for the network readers' tests and fuzz seeds.

#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace remote_message {

// A kind 17 call: first and second name parts (each written with its NUL),
// the value count, one spare byte, then the value bytes.
std::vector<u8> Call(u32 target, const std::string& first, const std::string& second, u8 valueCount,
                     const std::vector<u8>& values);
// Any kind with a raw body after the target.
std::vector<u8> Message(u8 kind, u32 target, const std::vector<u8>& rest);

}  // namespace remote_message
