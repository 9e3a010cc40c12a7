#pragma once

// What a scripted run's log tells of the units' path queues: the factory's
// worker pools at each boat mini-game hand-over, and the units a queue
// held for good.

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

// The queues' reports of a unit held longer than their patience, whole
// lines, in order.
inline std::vector<std::string> UnitsHeldForGood(const std::string& log) {
    static const std::string kMark = " has been held by its queue for ";
    std::vector<std::string> lines;
    for (size_t at = log.find(kMark); at != std::string::npos; at = log.find(kMark, at + 1)) {
        const size_t begin = log.rfind('\n', at);
        const size_t end = log.find('\n', at);
        lines.push_back(log.substr(begin == std::string::npos ? 0 : begin + 1,
                                   (end == std::string::npos ? log.size() : end) -
                                       (begin == std::string::npos ? 0 : begin + 1)));
    }
    return lines;
}

}  // namespace program_queue
