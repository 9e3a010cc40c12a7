#pragma once

// Memory: the engine's single heap entry point and its counters.
//
// Every allocation names a tag, the source file and the line (use the
// MEM_* macros below). The allocator counts blocks and bytes only; the
// caller frees a block with the size it allocated it with.

#include <new>
#include <type_traits>
#include <utility>

#include "EngineCore/LowLevel/Core/Base/Types.h"

enum MemoryTag : u32 {
    kMemoryTagNone = 0,
    kMemoryTagDebug0 = 1,
    kMemoryTagAI = 11,
    kMemoryTagAnimations = 12,
    kMemoryTagDynamics = 13,
    kMemoryTagMeshes = 14,
    kMemoryTagMessages = 15,
    kMemoryTagNavigation = 16,
    kMemoryTagNetwork = 17,
    kMemoryTagObjects = 18,
    kMemoryTagResources = 19,
    kMemoryTagSectoring = 20,
    kMemoryTagShaders = 21,
    kMemoryTagSounds = 22,
    kMemoryTagStrings = 23,
    kMemoryTagTerrain = 24,
    kMemoryTagTextures = 25,
    kMemoryTagParticles = 26,
    kMemoryTagTrails = 27,
    kMemoryTagHUD = 28,
    kMemoryTagOcean = 29,
    kMemoryTagMovies = 30,
    kMemoryTagVideo = 31,
    kMemoryTagCache = 32,
    kMemoryTagXML = 33,
    kMemoryTagMisc = 34,
    kMemoryTagBuffers = 35,
    kMemoryTagCount = 36
};

class Memory {
public:
    // Size of the header in front of blocks that carry a word of their own
    // (a capacity or a length); keeps payloads 16-byte aligned.
    static constexpr u32 kHeaderSize = 16;

    static void* Alloc(u32 size, u32 tag, const char* file, u32 line);
    static void Free(void* block, u32 size);
    // Resizes a block (contents kept up to the smaller size). On failure
    // answers null and the old block stays valid and counted. The count is
    // unchanged; the bytes follow the new size.
    static void* Realloc(void* block, u32 oldSize, u32 newSize, u32 tag, const char* file, u32 line);
    static void Copy(void* destination, const void* source, u32 byteCount);
    static void Move(void* destination, const void* source, u32 byteCount);

    // Blocks with a u32 word stored in front of the payload. The word is
    // the owner's (a capacity, a length); the payload size is passed back
    // to FreeWithHeader, as with Free.
    static void* AllocWithHeader(u32 payloadSize, u32 word, u32 tag, const char* file, u32 line);
    static void FreeWithHeader(void* payload, u32 payloadSize);
    static void* ReallocWithHeader(void* payload, u32 oldPayloadSize, u32 newPayloadSize, u32 word, u32 tag,
                                   const char* file, u32 line);
    static u32 GetHeaderWord(const void* payload);
    static void SetHeaderWord(void* payload, u32 word);

    static i32 GetAllocationCount();
    static u32 GetAllocatedBytes();

    static void AddGraphicsAllocation(u32 tag, u32 byteCount);
    static void RemoveGraphicsAllocation(u32 tag, u32 byteCount);
    static i32 GetGraphicsAllocationCount();
    static u32 GetGraphicsAllocatedBytes();
    static u32 GetGraphicsAllocationCountPeak();
    static u32 GetGraphicsAllocatedBytesPeak();

    static void RegisterTagName(u32 tag, const char* name);
    static void DumpStatistics();

    // Fault injection for tests: when set, the hook is asked before each
    // allocation and a false answer makes Alloc fail as the heap would.
    using AllocHook = bool (*)(u32 size, u32 tag);
    static void SetAllocHook(AllocHook hook);

    // Typed construction. The object's size rides in a header, so Delete
    // also frees the right size through a base pointer with a virtual
    // destructor.
    template <typename T, typename... Args>
    static T* New(u32 tag, const char* file, u32 line, Args&&... args) {
        const u32 size = static_cast<u32>(sizeof(T));
        void* block = AllocWithHeader(size, size, tag, file, line);
        if (block == nullptr) {
            return nullptr;
        }
        return new (block) T(std::forward<Args>(args)...);
    }

    template <typename T>
    static void Delete(T* object) {
        if (object == nullptr) {
            return;
        }
        void* block = object;
        if constexpr (std::is_polymorphic_v<T>) {
            block = dynamic_cast<void*>(object);
        }
        const u32 size = GetHeaderWord(block);
        object->~T();
        FreeWithHeader(block, size);
    }
};

#define MEM_ALLOC(size, tag) Memory::Alloc((size), (tag), __FILE__, __LINE__)
#define MEM_ALLOC_WITH_HEADER(size, word, tag) Memory::AllocWithHeader((size), (word), (tag), __FILE__, __LINE__)
#define MEM_REALLOC_WITH_HEADER(payload, oldSize, newSize, word, tag) \
    Memory::ReallocWithHeader((payload), (oldSize), (newSize), (word), (tag), __FILE__, __LINE__)
#define MEM_NEW(tag, Type, ...) Memory::New<Type>((tag), __FILE__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define MEM_DELETE(object) Memory::Delete(object)
