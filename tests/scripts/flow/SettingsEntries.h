#pragma once

// Entries of the settings documents MainAI reads:
// <Entry Name="..." Type="...">value</Entry>.

#include <string>

inline std::string Entry(const char* name, const char* type, const char* value) {
    return std::string("<Entry Name=\"") + name + "\" Type=\"" + type + "\">" + value + "</Entry>";
}
inline std::string Bool(const char* name, bool value) {
    return Entry(name, "Bool", value ? "true" : "false");
}
