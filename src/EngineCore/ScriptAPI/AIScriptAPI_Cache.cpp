// The cache family: downloads into the host's cache and the files it
// holds, all through the kernel's cache services.
//
// Sections: helpers; downloads; status and copies; content.

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Files/SafePath.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// [SECTION] helpers

constexpr u32 kLogScripting = 5;

Kernel* TheKernel() {
    return Kernel::GetInstance();
}

// The argument's text: strings, numbers as "%g"; no text otherwise.
String TextArg(const ScriptAPIArguments& args, u32 index) {
    return String(args.Text(index));
}

// The result of the memory functions: a boolean.
i32 PutResult(Value* results, bool ok) {
    ScriptAPIResults out(results);
    out.Boolean(ok);
    return out.Done();
}

// The name and the native buffer the memory functions take: the name a
// non-empty string (no number text), the buffer a native buffer only.
struct MemoryArguments {
    String name;
    void* data = nullptr;
    u32 capacity = 0;
    bool ok = false;
};

MemoryArguments ReadMemoryArguments(const ScriptAPIArguments& args) {
    MemoryArguments read;
    if (args.Get(0).type != Value::kTypeString || args.Text(0) == nullptr) {
        args.Report(0, args.IsNil(0) ? ScriptAPI::BadArgument::kNil : ScriptAPI::BadArgument::kWrongType);
        return read;
    }
    read.name.SetText(args.Text(0));
    read.ok = !read.name.IsEmpty() && args.NativeBuffer(1, &read.data, &read.capacity);
    return read;
}

}  // namespace

// [SECTION] downloads

i32 AIAPI::cache::addFile(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::cache_addFile, argc, arguments);
    // Two arguments: empty post data; a third gives its text (nil none).
    const String postData = args.GetCount() >= 3 ? TextArg(args, 2) : String("");
    TheKernel()->CacheAddFile(TextArg(args, 0), TextArg(args, 1), postData, false);
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::cache::addStreamFile(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::cache_addStreamFile, argc, arguments);
    TheKernel()->CacheAddFile(TextArg(args, 0), TextArg(args, 1), String(""), true);
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::cache::pauseFile(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::cache_pauseFile, argc, arguments);
    TheKernel()->CachePauseFile(TextArg(args, 0));
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::cache::resumeFile(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::cache_resumeFile, argc, arguments);
    TheKernel()->CacheResumeFile(TextArg(args, 0));
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::cache::cancelFile(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::cache_cancelFile, argc, arguments);
    TheKernel()->CacheCancelFile(TextArg(args, 0));
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::cache::removeFile(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::cache_removeFile, argc, arguments);
    TheKernel()->CacheRemoveFile(TextArg(args, 0));
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::cache::empty(i32, const Value*, Value* results) {
    TheKernel()->CacheEmpty();
    return ScriptAPIResults(results).Done();
}

// [SECTION] status and copies

i32 AIAPI::cache::getFileStatus(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::cache_getFileStatus, argc, arguments);
    ScriptAPIResults out(results);
    out.Number(TheKernel()->CacheGetFileStatus(TextArg(args, 0)));
    return out.Done();
}

i32 AIAPI::cache::copyFile(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::cache_copyFile, argc, arguments);
    ScriptAPIResults out(results);
    out.Boolean(TheKernel()->CacheCopyFile(TextArg(args, 0), TextArg(args, 1)));
    return out.Done();
}

i32 AIAPI::cache::getFileCopyStatus(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::cache_getFileCopyStatus, argc, arguments);
    ScriptAPIResults out(results);
    out.Number(TheKernel()->CacheGetFileCopyStatus(TextArg(args, 0)));
    return out.Done();
}

i32 AIAPI::cache::getFileProperty(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::cache_getFileProperty, argc, arguments);
    ScriptAPIResults out(results);
    float value = 0.0f;
    const u32 property = args.Unsigned(1);
    // Properties past the i32 range are never answered.
    if (property <= 0x7FFFFFFFu &&
        TheKernel()->GetCacheFileProperty(TextArg(args, 0), static_cast<i32>(property), &value)) {
        out.Number(value);
    } else {
        out.Nil();
    }
    return out.Done();
}

// [SECTION] content

i32 AIAPI::cache::getFileContentAsString(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::cache_getFileContentAsString, argc, arguments);
    ScriptAPIResults out(results);
    const String name = TextArg(args, 0);
    File file;
    bool opened = false;
    if (!name.IsEmpty()) {
        const String cacheName = TheKernel()->MakeCacheName(name);
        opened = !cacheName.IsEmpty() && file.OpenForRead(cacheName.GetText(), 0, nullptr, 0, 0, 0);
        // The name as given becomes a path only when it stays below the root.
        if (!opened && IsSafeRelativePath(name.GetText(), name.GetTextLength())) {
            opened = file.OpenForRead(name.GetText(), 0, nullptr, 0, 0, 0);
        }
    }
    String content;
    if (opened) {
        file.ReadString(content);
        file.Close();
    }
    out.EngineText(content);
    return out.Done();
}

// The file's bytes into a native buffer; false when the buffer holds
// fewer bytes than the file (nothing is written then).
i32 AIAPI::cache::copyFileContentToBuffer(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::cache_copyFileContentToBuffer, argc, arguments);
    const MemoryArguments call = ReadMemoryArguments(args);
    if (!call.ok) {
        return PutResult(results, false);
    }
    const String& name = call.name;
    // The name becomes a path only when it stays below the root.
    File file;
    if (!IsSafeRelativePath(name.GetText(), name.GetTextLength()) ||
        !file.OpenForRead(name.GetText(), 1, nullptr, 0, 0, 0)) {
        return PutResult(results, false);
    }
    const u32 size = file.GetSize();
    bool copied = false;
    if (size > call.capacity) {
        Log::ErrorF(kLogScripting, "cache.copyFileContentToBuffer : '%s' holds %u bytes, the buffer %u", name.GetText(),
                    size, call.capacity);
    } else if (size > 0) {
        copied = file.ReadData(call.data, 1, size) == size;
    }
    file.Close();
    return PutResult(results, copied);
}

// A cache file of the first nSize bytes of a native buffer; nSize must be
// at least 1 and within the buffer.
i32 AIAPI::cache::createFileFromBuffer(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::cache_createFileFromBuffer, argc, arguments);
    const MemoryArguments call = ReadMemoryArguments(args);
    if (!call.ok) {
        return PutResult(results, false);
    }
    float size = 0.0f;
    if (args.Get(2).type != Value::kTypeNumber || !args.FiniteNumber(2, &size) || !(size >= 1.0f)) {
        return PutResult(results, false);
    }
    const u32 count = args.Unsigned(2);
    if (count > call.capacity) {
        Log::ErrorF(kLogScripting, "cache.createFileFromBuffer : %u bytes asked of a buffer of %u", count,
                    call.capacity);
        return PutResult(results, false);
    }
    Buffer buffer;
    if (!buffer.Append(count, call.data)) {
        return PutResult(results, false);
    }
    Kernel* kernel = TheKernel();
    return PutResult(results,
                     kernel->CacheCreateFileFromBuffer(call.name, &buffer) && kernel->CacheGetFileStatus(call.name) > 0.0f);
}
