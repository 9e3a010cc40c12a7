#include "ClientCore/Network/NetworkManager.h"

#include "ClientCore/Network/GameManager.h"
#include "ClientCore/Network/HTTP/HTTPConnectionManager.h"
#include "ClientCore/Network/VDBINConnectionManager.h"
#include "ClientCore/Platform/ClientPlatform.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"

namespace {

constexpr u32 kNetworkCategory = 116;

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

NetworkManager::NetworkManager() : mReferer("localhost") {
    mPendingLock.Init();
}

NetworkManager::~NetworkManager() {
    if (mKernel != nullptr) {
        mKernel->SetOpenURLCallback(nullptr, nullptr);
    }
    SetHTTPConnectionManager(nullptr);
    if (mVDBIN != nullptr) {
        MEM_DELETE(mVDBIN);
        mVDBIN = nullptr;
    }
    if (mGameManager != nullptr) {
        mGameManager->SetNetworkManager(nullptr);
        mGameManager = nullptr;
    }
    mPendingLock.Destroy();
}

void NetworkManager::SetProxy(const String& host, i32 port) {
    if (host.IsEmpty()) {
        mProxyHost.Clear();
        mProxyPort = -1;
        return;
    }
    mProxyHost.Set(host);
    mProxyPort = port;
    Log::MessageF(0, "Socks Proxy Host : %s ", host.GetText());
    Log::MessageF(0, "Socks Proxy Port : %i ", port);
}

void NetworkManager::SetPendingError(const char* text) {
    mPendingLock.Lock();
    mPendingError.SetText(text);
    mPendingLock.Unlock();
}

void NetworkManager::SetSourcePage(const String& url) {
    if (!mSourcePage.IsEmpty()) {
        return;
    }
    if (url.Find("http://", 0, -1, false, false) < 0 && url.Find("https://", 0, -1, false, false) < 0) {
        return;
    }
    const i32 slash = url.FindLast("/", 0, -1, true, false);
    if (slash >= 0) {
        mSourcePage.InitLeft(url, static_cast<u32>(slash) + 1);
    } else {
        mSourcePage.Set(url);
    }
    mReferer.Set(mSourcePage);
    Log::MessageF(0, "change Source Page to %s ", mSourcePage.GetText());
}

bool NetworkManager::Init(Kernel* kernel, GameManager* manager) {
    mKernel = kernel;
    mGameManager = manager;
    if (mHTTP == nullptr) {
        mHTTP = MEM_NEW(kMemoryTagNetwork, HTTPConnectionManager);
        if (mHTTP == nullptr) {
            return false;
        }
        mOwnsHTTP = true;
    }
    mHTTP->SetNetworkManager(this);
    if (mVDBIN == nullptr) {
        mVDBIN = MEM_NEW(kMemoryTagNetwork, VDBINConnectionManager);
        if (mVDBIN == nullptr) {
            return false;
        }
        // A client kernel frames with "QRN7", any other with "QRL7".
        mVDBIN->SetFrameTag(kernel != nullptr && kernel->GetStartMode() == 1 ? "QRN7" : "QRL7");
    }
    String proxyHost;
    u16 proxyPort = 0;
    if (ClientPlatform::GetSystemProxy(&proxyHost, &proxyPort)) {
        SetProxy(proxyHost, proxyPort);
    }
    // The network
    // handlers (connect, search, authenticate, disconnect) wait for the
    // VDBIN transport; until then the kernel reports them unavailable.
    if (kernel != nullptr) {
        kernel->SetOpenURLCallback(&NetworkManager::OnOpenURL, this);
    }
    return true;
}

void NetworkManager::Update() {
    if (mHTTP != nullptr) {
        mHTTP->Update();
    }
    String error;
    mPendingLock.Lock();
    if (!mPendingError.IsEmpty()) {
        error.Set(mPendingError);
        mPendingError.Clear();
    }
    mPendingLock.Unlock();
    if (!error.IsEmpty()) {
        Log::Warning(kNetworkCategory, error.GetText());
        mEnvironment.serverState = 0;
        mEnvironment.sessionState = 0;
    }
}

void NetworkManager::Stop(bool restart) {
    mStopping = true;
    if (mHTTP != nullptr) {
        mHTTP->Stop();
    }
    mStopping = !restart;
}

void NetworkManager::SetHTTPConnectionManager(HTTPConnectionManager* manager) {
    if (mOwnsHTTP && mHTTP != nullptr && mHTTP != manager) {
        MEM_DELETE(mHTTP);
    }
    mHTTP = manager;
    mOwnsHTTP = false;
    if (mHTTP != nullptr) {
        mHTTP->SetNetworkManager(this);
    }
}

void NetworkManager::OnOpenURL(const String& url, const String& target, void* user) {
    NetworkManager* self = static_cast<NetworkManager*>(user);
    if (self != nullptr && self->mHTTP != nullptr) {
        self->mHTTP->OpenURL(url, target.GetText(), self->mClientMode);
    }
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
