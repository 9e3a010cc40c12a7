/*
 * Holds the flags as text in one map shared by the whole process, and judges on or off only when a
 * flag is read.
 */
#include "Common/pEngine/Game/ConfigurationFlags.h"

#include <cstring>
#include <map>
#include <string>

namespace {

// Built on the first call, so code running during static initialization can already use the flags.
std::map<std::string, std::string>& Flags() {
    static std::map<std::string, std::string> flags;
    return flags;
}

}  // namespace

const char* ConfigurationFlags::GetValue(const char* key) {
    if (key == nullptr) {
        return "";
    }
    const auto& flags = Flags();
    const auto found = flags.find(key);
    return found != flags.end() ? found->second.c_str() : "";
}

bool ConfigurationFlags::IsEnabled(const char* key) {
    // GetValue never gives null, so the compare needs no check; "True" and "1" both count as off.
    return std::strcmp(GetValue(key), "true") == 0;
}

void ConfigurationFlags::SetValue(const char* key, const char* value) {
    if (key != nullptr && value != nullptr) {
        Flags()[key] = value;
    }
}

size_t ConfigurationFlags::GetCountForTests() {
    return Flags().size();
}

void ConfigurationFlags::RemoveForTests(const char* key) {
    if (key != nullptr) {
        Flags().erase(key);
    }
}
