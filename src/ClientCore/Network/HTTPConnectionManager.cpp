/*
 * The creation calls here log a warning and answer false without reading their arguments; a
 * derived transport overrides them. OpenURL is not virtual and hands the URL to the callback set
 * by SetOpenURLCallback.
 */
#include "ClientCore/Network/HTTPConnectionManager.h"

#include "EngineCore/LowLevel/Core/Base/Log.h"

namespace {

constexpr u32 kNetworkCategory = 116;

}  // namespace

bool HTTPConnectionManager::CreateGet(const Request&) {
    Log::Warning(kNetworkCategory, "Failed to create HTTP Get Request.");
    return false;
}

bool HTTPConnectionManager::CreatePost(const Request&) {
    Log::Warning(kNetworkCategory, "Failed to create HTTP Post Request.");
    return false;
}

bool HTTPConnectionManager::CreateFilePost(const Request&, const Buffer&, const String&) {
    Log::Warning(kNetworkCategory, "Failed to create HTTP File Post Request.");
    return false;
}

void HTTPConnectionManager::OpenURL(const String& url, const char* target, i32 clientMode) {
    if (clientMode != 0 && url.StartsWith(String("file://"))) {
        return;
    }
    if (mOpenURL == nullptr) {
        return;
    }
    // Null and empty both mean "_self". This string ends with the call, so the callback must copy
    // what it keeps.
    const String effectiveTarget((target != nullptr && target[0] != '\0') ? target : "_self");
    mOpenURL(url, effectiveTarget, mOpenURLUser);
}
