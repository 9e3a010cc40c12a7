#include "ClientCore/Network/NetworkManager.h"

namespace {

// Index just past "scheme://", or -1 when the text has no scheme.
i32 FindAuthorityStart(const String& url) {
    const i32 colon = url.Find("://", 0, -1, true, false);
    if (colon <= 0) {
        return -1;
    }
    const char* text = url.GetText();
    for (i32 i = 0; i < colon; ++i) {
        const u8 c = static_cast<u8>(text[i]);
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(i > 0 && other)) {
            return -1;
        }
    }
    return colon + 3;
}

}  // namespace

NetworkManager::NetworkManager() : mProxyHost("localhost") {}

NetworkManager::~NetworkManager() {
    mHTTP = nullptr;
    mGameManager = nullptr;
}

void NetworkManager::SetConnectionCallback(ConnectionFunction function, void* user) {
    mConnection = function;
    mConnectionUser = user;
}

i32 NetworkManager::CallConnectionCallback(i32 value) {
    if (mConnection == nullptr) {
        return 0;
    }
    return mConnection(mConnectionUser, value);
}

String NetworkManager::MakeAbsoluteURL(const String& path, const String& base) const {
    if (path.StartsWith(String("file://")) || FindAuthorityStart(path) >= 0) {
        return String(path);
    }
    const String& reference = base.IsEmpty() ? mSourcePage : base;
    const i32 authority = FindAuthorityStart(reference);
    if (authority < 0) {
        return String(path);
    }
    // End of "scheme://host[:port]".
    i32 hostEnd = reference.Find("/", static_cast<u32>(authority), -1, true, false);
    if (hostEnd < 0) {
        hostEnd = static_cast<i32>(reference.GetTextLength());
    }
    String result;
    if (path.GetText()[0] == '/') {
        result.InitLeft(reference, static_cast<u32>(hostEnd));
        result.Append(path);
        return result;
    }
    const i32 lastSlash = reference.FindLast("/", static_cast<u32>(hostEnd), -1, true, false);
    if (lastSlash < 0) {
        result.InitLeft(reference, static_cast<u32>(hostEnd));
        result.AppendChar('/');
    } else {
        result.InitLeft(reference, static_cast<u32>(lastSlash + 1));
    }
    result.Append(path);
    return result;
}
