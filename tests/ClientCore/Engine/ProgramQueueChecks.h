#pragma once

// What a scripted run's log tells of the units' path queues: the factory's
// worker pools at each boat mini-game hand-over, the units a queue held for
// good, and the entries a queue kept of units back in their pools.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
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

// The path queue entries the log reports where no unit may hold one, in
// order: each queue's count right after the continue's clear-out ("after
// the clear-out, P1: 0") and the workers' and super workers' entries at
// each boat hand-over ("at the hand-over: 0"); a line whose count does not
// read is listed as "unreadable".
inline std::vector<std::string> PooledUnitEntries(const std::string& log) {
    static const std::string kClearOut = "[QUEUE] Path ";
    static const std::string kClearOutEnd = " entries after the continue's clear-out";
    static const std::string kHandOver = ", their path queue entries: ";
    std::vector<std::pair<size_t, std::string>> found;
    for (size_t at = log.find(kClearOutEnd); at != std::string::npos; at = log.find(kClearOutEnd, at + 1)) {
        const size_t begin = log.rfind(kClearOut, at);
        const size_t colon = begin == std::string::npos ? std::string::npos : log.rfind(": ", at);
        if (colon == std::string::npos || colon < begin) {
            found.emplace_back(at, "unreadable");
            continue;
        }
        const std::string path = log.substr(begin + kClearOut.size(), colon - begin - kClearOut.size());
        found.emplace_back(at, "after the clear-out, " + path + ": " + log.substr(colon + 2, at - colon - 2));
    }
    for (size_t at = log.find(kHandOver); at != std::string::npos; at = log.find(kHandOver, at + 1)) {
        const size_t end = log.find('\n', at);
        std::string count =
            log.substr(at + kHandOver.size(), (end == std::string::npos ? log.size() : end) - at - kHandOver.size());
        while (!count.empty() && (count.back() == '\r' || count.back() == ' ')) {
            count.pop_back();
        }
        found.emplace_back(at, "at the hand-over: " + count);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> lines;
    for (const auto& [at, line] : found) {
        lines.push_back(line);
    }
    return lines;
}

// Whether every count PooledUnitEntries lists is 0.
inline bool AllZero(const std::vector<std::string>& entries) {
    for (const std::string& line : entries) {
        if (line.size() < 3 || line.compare(line.size() - 3, 3, ": 0") != 0) {
            return false;
        }
    }
    return true;
}

// The run's log lists at least one continue's clear-out and handOvers boat
// hand-overs, and every entry count is 0: no queue holds a unit back in
// its pool.
inline void ExpectNoQueueHoldsAPooledUnit(const std::string& log, int handOvers) {
    const std::vector<std::string> entries = PooledUnitEntries(log);
    EXPECT_TRUE(AllZero(entries)) << testing::PrintToString(entries);
    int clearOuts = 0;
    int counted = 0;
    for (const std::string& line : entries) {
        clearOuts += line.rfind("after the clear-out", 0) == 0 ? 1 : 0;
        counted += line.rfind("at the hand-over", 0) == 0 ? 1 : 0;
    }
    EXPECT_GE(clearOuts, 1);
    EXPECT_EQ(counted, handOvers);
}

}  // namespace program_queue
