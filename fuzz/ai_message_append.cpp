// AI messages from remote peers: the bytes are appended to a game's queue,
// which is then flushed, aged and walked by every maintenance operation.
// Whatever the bytes, nothing may read outside the queue or hang.

#include <cstddef>
#include <cstdint>

#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/Kernel/Kernel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFF) {
        return 0;
    }
    static Game game;
    Kernel::GetInstance()->SetCurrentGame(&game);
    AIMessageQueue queue;
    Buffer bytes;
    bytes.Append(static_cast<u32>(size), data);
    queue.AppendMessages(bytes);

    // Everything kept must walk cleanly.
    queue.RemapUserId(7, 8);
    queue.ForgetObject(reinterpret_cast<const Object*>(&queue));
    Buffer held;
    queue.ExtractObjectMessages(&held);
    queue.InjectDelayedMessages(&held);
    queue.Update(1.0f);
    queue.Flush();
    queue.Flush();
    if (queue.GetMainQueue().GetSize() != 0) {
        __builtin_trap();
    }
    Kernel::GetInstance()->SetCurrentGame(nullptr);
    return 0;
}
