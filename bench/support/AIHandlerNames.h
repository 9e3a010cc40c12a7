#pragma once

// Handler names for the AI lookup benchmarks: 110 names in the shape of a
// large debug console model, and a fixed shuffle to probe them in.

#include <cstdio>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace bench_ai {

constexpr u32 kHandlerCount = 110;

inline std::vector<std::string> MakeHandlerNames() {
    static const char* const kStems[] = {"onCommand", "onShow", "onHide", "onPage", "onToggle", "onSet"};
    std::vector<std::string> names;
    for (u32 i = 0; i < kHandlerCount; ++i) {
        char text[64];
        std::snprintf(text, sizeof(text), "%s%s%u", kStems[i % 6], (i % 3) == 0 ? "Debug" : "", i * 37 % 1000);
        names.push_back(text);
    }
    return names;
}

// Positions of the names in probe order.
inline std::vector<u32> MakeProbeOrder() {
    std::vector<u32> order;
    for (u32 i = 0; i < kHandlerCount; ++i) {
        order.push_back((i * 47) % kHandlerCount);
    }
    return order;
}

}  // namespace bench_ai
