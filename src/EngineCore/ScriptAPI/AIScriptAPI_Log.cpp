// The log family: joins its arguments, without separators, into one line
// of the engine log under the scripting category. A lone string argument
// is written as it is.

#include <cstdio>
#include <cstring>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

constexpr u32 kLogCategoryScripting = 5;
constexpr u32 kLineSize = 2048;
// What one string argument may add to a joined line.
constexpr u32 kStringLimit = 512;
// What glibc's "%p" writes for a null address, on every platform.
constexpr char kNullAddress[] = "(nil)";

using LogWrite = void (*)(u32 category, const char* text);

// Shared by the three functions; only the main thread logs from scripts.
char gLine[kLineSize];

class LineBuilder {
public:
    LineBuilder() { gLine[0] = '\0'; }

    // At most limit bytes of text; the line stops at the buffer's end.
    void Append(const char* text, u32 limit) {
        const u32 room = kLineSize - 1 - mLength;
        const u32 length = static_cast<u32>(strnlen(text, limit < room ? limit : room));
        std::memcpy(gLine + mLength, text, length);
        mLength += length;
        gLine[mLength] = '\0';
    }
    void Append(const char* text) { Append(text, kLineSize); }

    // printf into a scratch block, then appended.
    template <class... T>
    void Print(const char* format, T... values) {
        char scratch[64];
        std::snprintf(scratch, sizeof scratch, format, values...);
        Append(scratch);
    }

private:
    u32 mLength = 0;
};

void AppendHandle(LineBuilder& line, const Value& value) {
    const AIModelManager* manager = AIModelManager::GetCurrent();
    const HandleEntry* entry = manager != nullptr ? manager->ResolveHandle(value) : nullptr;
    if (entry == nullptr || entry->object == nullptr) {
        line.Append(kNullAddress);
        return;
    }
    switch (entry->kind & AIModelManager::kHandleKindMask) {
        case AIModelManager::kHandleObject:
            line.Print("%#.8x", static_cast<const Object*>(entry->object)->GetID());
            break;
        case AIModelManager::kHandleScene:
            line.Append(static_cast<const Scene*>(entry->object)->GetName().GetText());
            break;
        default:
            line.Print("%p", entry->object);
            break;
    }
}

void Write(Slot slot, i32 argc, const Value* arguments, LogWrite write) {
    const ScriptAPIArguments args(slot, argc, arguments);
    const u32 count = args.GetCount();
    if (count == 1 && args.Get(0).type == Value::kTypeString) {
        write(kLogCategoryScripting, args.Text(0));
        return;
    }
    LineBuilder line;
    for (u32 i = 0; i < count; ++i) {
        const Value& value = args.Get(i);
        switch (value.type) {
            case Value::kTypeNil:
                line.Append("nil");
                break;
            case Value::kTypeNumber:
                line.Print("%g", static_cast<double>(value.GetNumber()));
                break;
            case Value::kTypeString:
                if (value.text != nullptr) {
                    line.Append(value.text, kStringLimit);
                }
                break;
            case Value::kTypeBoolean:
                line.Append(value.GetBoolean() ? "true" : "false");
                break;
            case Value::kTypeHandle:
                AppendHandle(line, value);
                break;
            default:
                break;
        }
    }
    write(kLogCategoryScripting, gLine);
}

}  // namespace

i32 AIAPI::log::message(i32 argc, const Value* arguments, Value*) {
    Write(Slot::log_message, argc, arguments, &Log::Message);
    return 0;
}

i32 AIAPI::log::warning(i32 argc, const Value* arguments, Value*) {
    Write(Slot::log_warning, argc, arguments, &Log::Warning);
    return 0;
}

i32 AIAPI::log::error(i32 argc, const Value* arguments, Value*) {
    Write(Slot::log_error, argc, arguments, &Log::Error);
    return 0;
}
