#pragma once

// Filters over the trace lines the model hosts record.

#include <string>
#include <vector>

// The lines holding the text, in order.
inline std::vector<std::string> Matching(const std::vector<std::string>& lines, const std::string& part) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        if (line.find(part) != std::string::npos) {
            out.push_back(line);
        }
    }
    return out;
}

// The number after the last "n:" of the last line; -1 when there is none.
inline float LastNumber(const std::vector<std::string>& lines) {
    if (lines.empty()) {
        return -1.0f;
    }
    const std::string& line = lines.back();
    const size_t at = line.rfind("n:");
    return at == std::string::npos ? -1.0f : std::stof(line.substr(at + 2));
}
