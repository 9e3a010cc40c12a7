// Bytes as one queued message offered to the game manager's filter, with a
// hook registered for model "M" and handler "h".

#include <cstdint>

#include "ClientCore/Network/GameManager.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"

namespace {

void Hook(u8 count, const OVXX::AIVariable* arguments, void* user) {
    u32* seen = static_cast<u32*>(user);
    for (u8 i = 0; i < count; ++i) {
        if (arguments[i].type == OVXX::AIVariable::kTypeString && arguments[i].text != nullptr) {
            *seen += static_cast<u32>(arguments[i].text[0]);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) {
        return 0;
    }
    Log::SetWarningHook([](u32, const char*) {});
    Log::SetMessageHook([](u32, const char*) {});
    Log::SetErrorHook([](u32, const char*) {});
    u32 seen = 0;
    GameManager manager;
    manager.RegisterEventHook(String("M"), String("h"), &Hook, &seen);
    AIMessageQueue queue;
    Buffer bytes;
    bytes.Append(static_cast<u32>(size), data);
    queue.AppendMessages(bytes);
    const u32 position = queue.GetReadPosition();
    GameManager::FilterMessage(&queue, &manager);
    if (queue.GetReadPosition() != position) {
        __builtin_trap();
    }
    return 0;
}
