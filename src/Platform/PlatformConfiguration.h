#pragma once

// PlatformConfiguration: named text values of the device's build
// configuration. The host's settings module sets them at start; the plug-in
// reads them. Keys in use: "SocialGameId", "SocialGameSecret",
// "CatalogueBaseUrl", "AppAccessToken". Values are never logged.

#include <string>

namespace Platform {

class PlatformConfiguration {
public:
    // "" when the key is null or not set.
    static std::string GetValue(const char* key);
    // A null value removes the key; a null key is ignored.
    static void SetValue(const char* key, const char* value);
    static bool HasValue(const char* key);
    static void Clear();
};

}  // namespace Platform
