#include "Platform/PlatformConfiguration.h"

#include <map>
#include <mutex>

namespace Platform {

namespace {

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

std::map<std::string, std::string>& Values() {
    static std::map<std::string, std::string> values;
    return values;
}

}  // namespace

std::string PlatformConfiguration::GetValue(const char* key) {
    if (key == nullptr) {
        return "";
    }
    std::lock_guard<std::mutex> guard(Lock());
    const auto found = Values().find(key);
    return found != Values().end() ? found->second : "";
}

void PlatformConfiguration::SetValue(const char* key, const char* value) {
    if (key == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> guard(Lock());
    if (value == nullptr) {
        Values().erase(key);
    } else {
        Values()[key] = value;
    }
}

bool PlatformConfiguration::HasValue(const char* key) {
    if (key == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> guard(Lock());
    return Values().count(key) != 0;
}

void PlatformConfiguration::Clear() {
    std::lock_guard<std::mutex> guard(Lock());
    Values().clear();
}

}  // namespace Platform
