#pragma once

// Fault injection: while alive, Memory refuses allocations, either all of
// them or every one after the first `allowed`.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class RefusingAllocator {
public:
    explicit RefusingAllocator(u32 allowed = 0);
    ~RefusingAllocator();
    RefusingAllocator(const RefusingAllocator&) = delete;
    RefusingAllocator& operator=(const RefusingAllocator&) = delete;
};
