#pragma once

// VDBINMessage: a batch of received remote messages and a read cursor.
//
// Message layout at the cursor (little-endian):
//   u16 n          body length
//   u8  kind       17: for one user, 34: for everyone
//   u32 target     user id
// kind 17 continues with
//   u32 L1, L1 bytes of the first name part (NUL-terminated),
//   u8 value count, one byte,
//   u32 L2, L2 bytes of the second name part (NUL-terminated),
//   then the values.
//
// The readers never look past the received bytes: a message they cannot
// read whole there gives 0.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class VDBINMessage {
public:
    static constexpr u8 kKindUser = 17;
    static constexpr u8 kKindAll = 34;
    // Length field, kind and target.
    static constexpr u32 kTargetHeaderSize = 7;

    // 1 with the target of a kind 17 or kind 34 message stored in the
    // matching out id; 0 for other kinds or fewer than 7 bytes. The cursor
    // stays.
    static i32 PeekTarget(const VDBINMessage* message, u32* userTarget, u32* allTarget);
    // For kind 17: the two name parts joined, the value count, and the
    // position where the values begin; 0 when the message is of another
    // kind or its fields run past the received bytes. The cursor stays.
    static u32 ReadCallName(const VDBINMessage* message, String* name, u8* valueCount);
    // Appends the bytes from the cursor to the end; 0 without a message or
    // when the output cannot grow.
    static i32 CopyRemainder(const VDBINMessage* message, Buffer* output);

    // Bytes left from the cursor (0 when it is at or past the end).
    u32 GetRemaining() const { return cursor < bytes.GetSize() ? bytes.GetSize() - cursor : 0; }

    Buffer bytes;  // received bytes
    u32 cursor = 0;
};
