#include "ClientCore/Network/NetworkManager.h"

#include "ClientCore/Network/GameManager.h"
#include "ClientCore/Network/HTTP/HTTPConnectionManager.h"
#include "ClientCore/Network/NetworkAddress.h"
#include "ClientCore/Network/VDBIN/VDBINConnectionManager.h"
#include "ClientCore/Platform/ClientPlatform.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/NetworkInfo.h"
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
    mStopping = true;
    if (mKernel != nullptr) {
        mKernel->SetOpenURLCallback(nullptr, nullptr);
        mKernel->SetNetworkConnectCallback(nullptr, nullptr);
        mKernel->SetNetworkSearchCallback(nullptr, nullptr);
        mKernel->SetNetworkAuthenticateCallback(nullptr, nullptr);
        mKernel->SetNetworkDisconnectCallback(nullptr, nullptr);
    }
    SetHTTPConnectionManager(nullptr);
    SetVDBINConnectionManager(nullptr);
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
    mHTTP->SetCAFile(ClientPlatform::GetTrustedCertificates());
    if (mVDBIN == nullptr) {
        mVDBIN = MEM_NEW(kMemoryTagNetwork, VDBINConnectionManager);
        if (mVDBIN == nullptr) {
            return false;
        }
        mOwnsVDBIN = true;
    }
    mVDBIN->SetOwner(this);
    mVDBINBind.Set(ClientPlatform::GetVDBINBindAddress());
    // A client kernel frames with "QRN7", any other with "QRL7".
    mVDBIN->SetFrameTag(kernel != nullptr && kernel->GetStartMode() == 1 ? "QRN7" : "QRL7");
    String proxyHost;
    u16 proxyPort = 0;
    if (ClientPlatform::GetSystemProxy(&proxyHost, &proxyPort)) {
        SetProxy(proxyHost, proxyPort);
    }
    if (kernel != nullptr) {
        kernel->SetOpenURLCallback(&NetworkManager::OnOpenURL, this);
        kernel->SetNetworkConnectCallback(&NetworkManager::OnConnect, this);
        kernel->SetNetworkSearchCallback(&NetworkManager::OnSearchForServers, this);
        kernel->SetNetworkAuthenticateCallback(&NetworkManager::OnAuthenticate, this);
        kernel->SetNetworkDisconnectCallback(&NetworkManager::OnDisconnect, this);
    }
    return true;
}

void NetworkManager::Update() {
    if (mVDBIN != nullptr) {
        mVDBIN->Update();
    }
    if (mHTTP != nullptr) {
        mHTTP->Update();
    }
    if (mKernel != nullptr && mKernel->IsInitialized()) {
        SyncEnvironment();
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
    mEnvironment.Clear();
    if (NetworkInfo* info = Info()) {
        info->Reset();
    }
    SyncEnvironment();
    if (mHTTP != nullptr) {
        mHTTP->Stop();
    }
    if (mVDBIN != nullptr) {
        mVDBIN->Stop();
    }
    mStopping = !restart;
}

NetworkInfo* NetworkManager::Info() const {
    if (mInfo != nullptr) {
        return mInfo;
    }
    return mKernel != nullptr ? mKernel->GetNetworkInfo() : nullptr;
}

void NetworkManager::ConnectVDBIN(const String& host, i32 port) {
    if (mVDBIN != nullptr) {
        mVDBIN->Connect(host, port);
    }
}

void NetworkManager::ClearServerState() {
    mEnvironment.currentServerKey = 0;
    mEnvironment.sessionKey = 0;
    mEnvironment.serverState = 0;
    mEnvironment.sessionState = 0;
    mEnvironment.ClearServers();
    if (NetworkInfo* info = Info()) {
        info->ClearServers();
    }
}

// [SECTION] Environment synchronisation: the script side (NetworkInfo) and
// the network side (HostTable), every frame.
void NetworkManager::SyncEnvironment() {
    NetworkInfo* n = Info();
    if (n == nullptr) {
        return;
    }
    HostTable& h = mEnvironment;
    n->status = static_cast<u32>(h.requestState);

    // Servers named by scripts: a name may be "address:port".
    if (n->servers.GetCount() > h.servers.GetCount()) {
        for (u32 i = 0; i < n->servers.GetCount(); ++i) {
            const u32 key = n->servers.GetKeyAt(i);
            if (h.FindServer(key) != nullptr) {
                continue;
            }
            if (h.servers.GetCount() >= kMaxServers) {
                if (!mServerCapWarned) {
                    Log::WarningF(kNetworkCategory, "More than %u servers: the rest are ignored", kMaxServers);
                    mServerCapWarned = true;
                }
                break;
            }
            const String name(n->servers.GetValueAt(i)->name);
            NetworkRecord* record = h.FindOrAddServer(key);
            if (record == nullptr) {
                break;
            }
            record->name.Set(name);
            if (record->host.IsEmpty() || record->host.Compare(name, true) == 0) {
                Log::MessageF(0, "----- BuildHostName %s - %s", name.GetText(), record->host.GetText());
                NetworkAddress::ParseHostPort(name, &record->host, &record->port);
            }
            n->currentServerStatus = 1;
            h.serverState = 1;
        }
    }
    // Servers learnt from the network.
    if (h.servers.GetCount() > n->servers.GetCount()) {
        for (u32 i = 0; i < h.servers.GetCount(); ++i) {
            const u32 key = h.servers.GetKeyAt(i);
            if (n->FindServer(key) == nullptr) {
                n->AddServer(key, h.servers.GetValueAt(i).name.GetText());
            }
        }
    }
    // Environment server.
    const u32 envKey = NetworkInfo::KeyOf(n->environmentServer.GetText());
    if (envKey != h.envServerKey) {
        h.envServerKey = envKey;
        if (h.dataServerKey == 0) {
            h.dataServerKey = envKey;
        }
        if (mGameManager != nullptr) {
            mGameManager->SetEnvironmentPostMode(1);
        }
        NetworkRecord* record = h.GetEnvServerRecord();
        if (record != nullptr && record->host.Compare(n->environmentServer, true) != 0) {
            record->host.Set(n->environmentServer);
            record->extra.Clear();
        }
    }
    // Sessions of the current server, while connected.
    NetworkRecord* current = h.currentServerKey != 0 ? h.FindServer(h.currentServerKey) : nullptr;
    if (h.serverState == 2 && h.sessionState != 2 && current != nullptr) {
        NetworkServer* server = n->FindServer(h.currentServerKey);
        if (server != nullptr) {
            for (u32 i = 0; i < current->sessions.GetCount(); ++i) {
                const NetworkSession& from = current->sessions.GetValueAt(i);
                NetworkSession* to = server->AddSession(current->sessions.GetKeyAt(i), from.name.GetText());
                if (to != nullptr) {
                    to->name.Set(from.name);
                    to->userCount = from.userCount;
                }
            }
            for (u32 i = server->sessions.GetCount(); i-- > 0;) {
                const u32 id = server->sessions.GetKeyAt(i);
                u32 index = 0;
                if (current->sessions.Find(id, &index)) {
                    continue;
                }
                if (id == n->sessionId) {
                    NetworkSession kept;
                    kept.name.Set(server->sessions.GetValueAt(i)->name);
                    kept.userCount = server->sessions.GetValueAt(i)->userCount;
                    current->sessions.Add(id, kept);
                } else {
                    NetworkSession* gone = server->sessions.GetValueAt(i);
                    server->sessions.RemoveAt(i);
                    MEM_DELETE(gone);
                }
            }
        }
    }
    if (h.serverState == 2 && current != nullptr) {
        n->serverInfo[0] = current->infoA;
        n->serverInfo[1] = current->infoB;
    }
    // Current server.
    if (n->currentServerStatus == 1 && n->currentServer != h.currentServerKey) {
        h.currentServerKey = n->currentServer;
        NetworkRecord* record = h.currentServerKey != 0 ? h.FindServer(h.currentServerKey) : nullptr;
        if (record != nullptr && record->port > 0) {
            h.serverState = 1;
            n->currentServerStatus = 1;
            ConnectVDBIN(record->host, record->port);
        } else {
            h.currentServerKey = 0;
            h.serverState = 0;
            n->currentServer = 0;
            n->currentServerStatus = 0;
            ConnectVDBIN(String(), 65535);
        }
    } else {
        n->currentServerStatus = static_cast<u32>(h.serverState);
    }
    // Session.
    if (n->sessionState == NetworkInfo::kSessionRequested && n->sessionId != h.sessionKey && h.serverState == 2) {
        h.sessionKey = n->sessionId;
        const bool join = h.sessionKey != 0;
        h.sessionState = join ? 1 : 0;
        n->sessionState = static_cast<u32>(h.sessionState);
        if (mVDBIN != nullptr) {
            mVDBIN->SendSessionRequest(join ? VDBINConnectionManager::kSessionJoin
                                            : VDBINConnectionManager::kSessionLeave);
        }
    } else {
        n->sessionState = static_cast<u32>(h.sessionState);
    }
}

// [SECTION] Kernel handlers
void NetworkManager::OnConnect(u16 port, void* user) {
    NetworkManager* self = static_cast<NetworkManager*>(user);
    if (self != nullptr && self->mVDBIN != nullptr) {
        self->mVDBIN->Host(port);
    }
}

void NetworkManager::OnSearchForServers(u16 port, void* user) {
    NetworkManager* self = static_cast<NetworkManager*>(user);
    if (self == nullptr || self->mVDBIN == nullptr) {
        return;
    }
    self->ClearServerState();
    self->mEnvironment.requestState = 1;
    if (NetworkInfo* info = self->Info()) {
        info->status = 1;
    }
    self->mVDBIN->SearchForServers(port);
}

void NetworkManager::OnDisconnect(void* user) {
    NetworkManager* self = static_cast<NetworkManager*>(user);
    if (self == nullptr || self->mVDBIN == nullptr) {
        return;
    }
    self->mVDBIN->Connect(String(), 65535);
    self->mVDBIN->SearchForServers(65535);
    self->mEnvironment.Clear();
    if (NetworkInfo* info = self->Info()) {
        info->ClearServers();
        info->currentServer = 0;
        info->environmentServer.Clear();
    }
    self->SyncEnvironment();
}

namespace {

// The login form goes over https, or over http to a loopback host only.
bool IsSafeLoginAddress(const String& address, String* host) {
    i32 port = 0;
    bool secure = false;
    NetworkAddress::ParseURL(address, host, &port, &secure);
    return secure || host->EqualsCString("127.0.0.1") || host->EqualsCString("localhost");
}

}  // namespace

void NetworkManager::OnAuthenticate(const String& address, const String& login, const String& password, void* user) {
    NetworkManager* self = static_cast<NetworkManager*>(user);
    if (self == nullptr) {
        return;
    }
    self->ClearServerState();
    HostTable& h = self->mEnvironment;
    String target(address);
    if (target.IsEmpty()) {
        NetworkRecord* auth = h.GetAuthServerRecord();
        if (auth == nullptr || auth->host.IsEmpty()) {
            return;
        }
        target.Set(auth->host);
    } else if (h.authServerKey == 0) {
        h.authServerKey = NetworkInfo::KeyOf(target.GetText());
        if (NetworkRecord* auth = h.GetAuthServerRecord()) {
            auth->host.Set(target);
        }
    }
    String host;
    if (!IsSafeLoginAddress(target, &host)) {
        Log::WarningF(kNetworkCategory, "Login refused: %s is not reached over https", host.GetText());
        return;
    }
    if (self->mHTTP == nullptr) {
        return;
    }
    h.requestState = 1;
    self->mHTTP->AddPostField("LOGIN", reinterpret_cast<const u8*>(login.GetText()), login.GetTextLength());
    self->mHTTP->AddPostField("PWD", reinterpret_cast<const u8*>(password.GetText()), password.GetTextLength());
    HTTPConnectionManager::Request request;
    request.url.Set(target);
    if (NetworkRecord* auth = h.GetAuthServerRecord()) {
        request.extra.Set(auth->extra);
    }
    request.data = &NetworkManager::OnEnvironmentReceived;
    request.dataUser1 = reinterpret_cast<uintptr_t>(self);
    self->mHTTP->CreatePost(request);
}

void NetworkManager::SetVDBINConnectionManager(VDBINConnectionManager* manager) {
    // The old manager's connections take their users out of the game as
    // they go, through the game manager, which asks for the VDBIN manager
    // again: it must find none while the old one is destroyed.
    VDBINConnectionManager* old = mVDBIN;
    const bool owned = mOwnsVDBIN;
    mVDBIN = nullptr;
    mOwnsVDBIN = false;
    if (owned && old != nullptr && old != manager) {
        MEM_DELETE(old);
    }
    mVDBIN = manager;
    if (mVDBIN != nullptr) {
        mVDBIN->SetOwner(this);
    }
}

void NetworkManager::SetHTTPConnectionManager(HTTPConnectionManager* manager) {
    // As for the VDBIN manager: none is handed out while the old one goes.
    // A lent one that is replaced stays its lender's, linked to no network
    // manager: this one may be gone before it.
    HTTPConnectionManager* old = mHTTP;
    const bool owned = mOwnsHTTP;
    mHTTP = nullptr;
    mOwnsHTTP = false;
    if (old != nullptr && old != manager) {
        if (owned) {
            MEM_DELETE(old);
        } else if (old->GetNetworkManager() == this) {
            old->SetNetworkManager(nullptr);
        }
    }
    mHTTP = manager;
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
