#pragma once

// NetworkManager: the client's network settings and its HTTP slot.
//
// Holds the SOCKS proxy defaults, the client mode copy, the client game
// manager it serves, the host connection callback and the page against
// which relative URLs are resolved. The HTTP connection manager is
// borrowed; while the slot is empty every HTTP step of its users is
// skipped.

#include "EngineCore/LowLevel/Core/String.h"
#include "EngineCore/LowLevel/Core/Types.h"

class ClientGameManager;
class HTTPConnectionManager;

class NetworkManager {
public:
    using ConnectionFunction = i32 (*)(void* user, i32 value);

    static constexpr u16 kDefaultSOCKSPort = 1080;
    static constexpr i32 kDefaultProxyProtocol = 5;

    NetworkManager();
    ~NetworkManager();
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    const String& GetProxyHost() const { return mProxyHost; }
    u16 GetProxyPort() const { return mProxyPort; }
    i32 GetProxyProtocol() const { return mProxyProtocol; }

    void SetClientMode(i32 mode) { mClientMode = mode; }
    i32 GetClientMode() const { return mClientMode; }

    void SetGameManager(ClientGameManager* manager) { mGameManager = manager; }
    ClientGameManager* GetGameManager() const { return mGameManager; }

    void SetConnectionCallback(ConnectionFunction function, void* user);
    // 0 when no callback is installed.
    i32 CallConnectionCallback(i32 value);

    void SetHTTPConnectionManager(HTTPConnectionManager* manager) { mHTTP = manager; }
    HTTPConnectionManager* GetHTTPConnectionManager() const { return mHTTP; }

    void SetSourcePage(const String& url) { mSourcePage.Set(url); }
    const String& GetSourcePage() const { return mSourcePage; }
    // Resolves path against base, or against the source page when base is
    // empty: "/x" keeps the base's scheme and host, "x" joins the base's
    // folder. URLs with a scheme (and "file://" paths) come back unchanged.
    String MakeAbsoluteURL(const String& path, const String& base) const;

private:
    String mProxyHost;
    u16 mProxyPort = kDefaultSOCKSPort;
    i32 mProxyProtocol = kDefaultProxyProtocol;
    i32 mClientMode = 0;
    ClientGameManager* mGameManager = nullptr;
    ConnectionFunction mConnection = nullptr;
    void* mConnectionUser = nullptr;
    HTTPConnectionManager* mHTTP = nullptr;
    String mSourcePage;
};
