#include "ClientCore/Network/HTTPConnectionManager.h"

void HTTPConnectionManager::OpenURL(const String& url, const char* target, i32 clientMode) {
    if (clientMode != 0 && url.StartsWith(String("file://"))) {
        return;
    }
    if (mOpenURL == nullptr) {
        return;
    }
    const String effectiveTarget((target != nullptr && target[0] != '\0') ? target : "_self");
    mOpenURL(url, effectiveTarget, mOpenURLUser);
}
