#pragma once

// Allocation hooks for the JPEG library: blocks come from the engine
// allocator (tag "Textures") and carry their size in a header, so a free
// needs only the pointer.

#include <cstddef>

class JPGMemoryWrapper {
public:
    // Null for 0 bytes or when the allocator refuses.
    static void* Alloc(size_t size);
    // Null is ignored.
    static void Free(void* block);
};
