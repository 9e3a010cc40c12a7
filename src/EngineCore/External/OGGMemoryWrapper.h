#pragma once

// Allocation hooks for the Ogg and Vorbis libraries: blocks come from the
// engine allocator (tag "Sounds") and carry their size in a header.

#include <cstddef>

class OGGMemoryWrapper {
public:
    // Null for 0 bytes or when the allocator refuses.
    static void* Alloc(size_t size);
    // count x size zero-filled bytes; null on overflow.
    static void* Calloc(size_t count, size_t size);
    // Size 0 frees the block and returns null. Otherwise a new block keeps
    // the first min(old, new) bytes and the old one is freed; when the new
    // block cannot be had, null is returned and the old block stays.
    static void* Realloc(void* block, size_t size);
    // Null is ignored.
    static void Free(void* block);
};
