/*
 * Wraps malloc, realloc and free with running totals and an optional hook that can refuse a
 * request. Blocks do not record their size, so callers must pass the size they asked for when they
 * free or resize, or the byte total drifts. The header variants put a fixed prefix before the
 * payload and keep one caller-defined word in it; their blocks must go back through the header
 * functions. Graphics memory is only counted here, in separate counters with peaks.
 */
#include "EngineCore/LowLevel/Core/Base/Memory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

// Bytes are kept 64-bit so the total never wraps on a 64-bit host; the
// getters report the 32-bit values callers expect.
std::atomic<i32> sAllocationCount{0};
std::atomic<i64> sAllocatedBytes{0};
std::atomic<i32> sGraphicsCount{0};
std::atomic<i64> sGraphicsBytes{0};
std::atomic<u32> sGraphicsCountPeak{0};
std::atomic<u64> sGraphicsBytesPeak{0};
std::atomic<Memory::AllocHook> sAllocHook{nullptr};

// Totals can leave the 32-bit range: a negative one reads as 0, and 5 GiB reads as 4294967295.
u32 ClampToU32(i64 value) {
    if (value < 0) {
        return 0;
    }
    if (value > static_cast<i64>(UINT32_MAX)) {
        return UINT32_MAX;
    }
    return static_cast<u32>(value);
}

template <typename T>
void RaisePeak(std::atomic<T>& peak, T value) {
    T current = peak.load(std::memory_order_relaxed);
    // A failed exchange reloads current. If the peak is 10, value is 12 and another thread stores
    // 15 first, the next test 12 > 15 ends the loop and the higher peak stays.
    while (value > current && !peak.compare_exchange_weak(current, value, std::memory_order_relaxed)) {
    }
}

}  // namespace

void* Memory::Alloc(u32 size, u32 tag, const char* file, u32 line) {
    (void)file;
    (void)line;
    const AllocHook hook = sAllocHook.load(std::memory_order_acquire);
    // A refusal looks like running out of memory to the caller, and nothing is counted.
    if (hook != nullptr && !hook(size, tag)) {
        return nullptr;
    }
    // malloc(0) may return null, which would read as a failure, so one byte is requested; the byte
    // total still grows by 0.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        return nullptr;
    }
    sAllocationCount.fetch_add(1, std::memory_order_relaxed);
    sAllocatedBytes.fetch_add(size, std::memory_order_relaxed);
    return block;
}

void Memory::Free(void* block, u32 size) {
    // Freeing null changes nothing: the counters only follow real blocks.
    if (block == nullptr) {
        return;
    }
    sAllocationCount.fetch_sub(1, std::memory_order_relaxed);
    sAllocatedBytes.fetch_sub(size, std::memory_order_relaxed);
    std::free(block);
}

void* Memory::Realloc(void* block, u32 oldSize, u32 newSize, u32 tag, const char* file, u32 line) {
    if (block == nullptr) {
        return Alloc(newSize, tag, file, line);
    }
    const AllocHook hook = sAllocHook.load(std::memory_order_acquire);
    if (hook != nullptr && !hook(newSize, tag)) {
        return nullptr;
    }
    // A size of 0 is raised to 1 because realloc with 0 may free the block. On failure the old
    // block stays valid and still belongs to the caller.
    void* resized = std::realloc(block, newSize == 0 ? 1 : newSize);
    if (resized == nullptr) {
        return nullptr;
    }
    // The difference is signed: going from 100 to 40 bytes adds -60. The block count does not
    // change.
    sAllocatedBytes.fetch_add(static_cast<i64>(newSize) - static_cast<i64>(oldSize), std::memory_order_relaxed);
    return resized;
}

void Memory::Copy(void* destination, const void* source, u32 byteCount) {
    // memcpy must not be given null pointers even for 0 bytes, so an empty copy skips the call.
    if (byteCount != 0) {
        std::memcpy(destination, source, byteCount);
    }
}

void Memory::Move(void* destination, const void* source, u32 byteCount) {
    if (byteCount != 0) {
        std::memmove(destination, source, byteCount);
    }
}

void* Memory::AllocWithHeader(u32 payloadSize, u32 word, u32 tag, const char* file, u32 line) {
    // Without this test the sum would wrap to a small number and the block would be shorter than
    // its payload.
    if (payloadSize > UINT32_MAX - kHeaderSize) {
        return nullptr;
    }
    u8* block = static_cast<u8*>(Alloc(payloadSize + kHeaderSize, tag, file, line));
    if (block == nullptr) {
        return nullptr;
    }
    // The word takes the last four bytes before the payload, where GetHeaderWord finds it without
    // knowing the header size.
    std::memcpy(block + kHeaderSize - sizeof(u32), &word, sizeof(u32));
    return block + kHeaderSize;
}

void Memory::FreeWithHeader(void* payload, u32 payloadSize) {
    // Tested before the subtraction, as null minus the header size would no longer be null for
    // Free.
    if (payload == nullptr) {
        return;
    }
    Free(static_cast<u8*>(payload) - kHeaderSize, payloadSize + kHeaderSize);
}

void* Memory::ReallocWithHeader(void* payload, u32 oldPayloadSize, u32 newPayloadSize, u32 word, u32 tag,
                                const char* file, u32 line) {
    if (payload == nullptr) {
        return AllocWithHeader(newPayloadSize, word, tag, file, line);
    }
    if (newPayloadSize > UINT32_MAX - kHeaderSize) {
        return nullptr;
    }
    u8* block = static_cast<u8*>(Realloc(static_cast<u8*>(payload) - kHeaderSize, oldPayloadSize + kHeaderSize,
                                         newPayloadSize + kHeaderSize, tag, file, line));
    if (block == nullptr) {
        return nullptr;
    }
    // The word is written anew on each resize, so callers must pass the current one to keep it.
    std::memcpy(block + kHeaderSize - sizeof(u32), &word, sizeof(u32));
    return block + kHeaderSize;
}

u32 Memory::GetHeaderWord(const void* payload) {
    u32 word = 0;
    std::memcpy(&word, static_cast<const u8*>(payload) - sizeof(u32), sizeof(u32));
    return word;
}

void Memory::SetHeaderWord(void* payload, u32 word) {
    std::memcpy(static_cast<u8*>(payload) - sizeof(u32), &word, sizeof(u32));
}

i32 Memory::GetAllocationCount() {
    return sAllocationCount.load(std::memory_order_relaxed);
}

u32 Memory::GetAllocatedBytes() {
    return ClampToU32(sAllocatedBytes.load(std::memory_order_relaxed));
}

void Memory::AddGraphicsAllocation(u32 tag, u32 byteCount) {
    (void)tag;
    // fetch_add returns the value from before, so the amount is added again to get the new total
    // for the peak.
    const i32 count = sGraphicsCount.fetch_add(1, std::memory_order_relaxed) + 1;
    const i64 bytes = sGraphicsBytes.fetch_add(byteCount, std::memory_order_relaxed) + byteCount;
    RaisePeak<u32>(sGraphicsCountPeak, static_cast<u32>(count));
    RaisePeak<u64>(sGraphicsBytesPeak, static_cast<u64>(bytes < 0 ? 0 : bytes));
}

void Memory::RemoveGraphicsAllocation(u32 tag, u32 byteCount) {
    (void)tag;
    // The peaks are left as they are; they record the highest totals reached.
    sGraphicsCount.fetch_sub(1, std::memory_order_relaxed);
    sGraphicsBytes.fetch_sub(byteCount, std::memory_order_relaxed);
}

i32 Memory::GetGraphicsAllocationCount() {
    return sGraphicsCount.load(std::memory_order_relaxed);
}

u32 Memory::GetGraphicsAllocatedBytes() {
    return ClampToU32(sGraphicsBytes.load(std::memory_order_relaxed));
}

u32 Memory::GetGraphicsAllocationCountPeak() {
    return sGraphicsCountPeak.load(std::memory_order_relaxed);
}

u32 Memory::GetGraphicsAllocatedBytesPeak() {
    return ClampToU32(static_cast<i64>(sGraphicsBytesPeak.load(std::memory_order_relaxed)));
}

void Memory::RegisterTagName(u32 tag, const char* name) {
    (void)tag;
    (void)name;
}

void Memory::DumpStatistics() {}

void Memory::SetAllocHook(AllocHook hook) {
    // Release pairs with the acquire loads in Alloc and Realloc, so a thread that sees the hook
    // also sees what was written before it was set. Null turns the hook off.
    sAllocHook.store(hook, std::memory_order_release);
}
