#pragma once

// What a scripted run's log tells of the boat mini-game's hand-overs: the
// factory's worker pools as it asked the power managers.

#include <cstdio>
#include <string>
#include <vector>

namespace program_queue {

// The pools at each hand-over, "12/12 3/3" (workers, super workers), in
// order.
inline std::vector<std::string> HandOverPools(const std::string& log) {
    static const std::string kLine = "[WAVES] CharacterFactoryAI: boat mini-game asked, workers in their pool: ";
    std::vector<std::string> pools;
    for (size_t at = log.find(kLine); at != std::string::npos; at = log.find(kLine, at + 1)) {
        int home = -1;
        int size = -1;
        int superHome = -1;
        int superSize = -1;
        if (std::sscanf(log.c_str() + at + kLine.size(), "%d/%d, super workers: %d/%d", &home, &size, &superHome,
                        &superSize) != 4) {
            pools.push_back("unreadable");
            continue;
        }
        pools.push_back(std::to_string(home) + "/" + std::to_string(size) + " " + std::to_string(superHome) + "/" +
                        std::to_string(superSize));
    }
    return pools;
}

}  // namespace program_queue
