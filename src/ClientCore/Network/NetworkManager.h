#pragma once

// NetworkManager: the client's network settings and its two transports.
//
// Holds the SOCKS proxy defaults, the client mode copy, the client game
// manager it serves, the host connection callback and the page against
// which relative URLs are resolved. Init makes the HTTP and VDBIN
// connection managers it owns (unless a test lent an HTTP manager first)
// and installs the kernel's open-URL handler; Update gives the HTTP
// manager its frame. Main thread only.

#include "ClientCore/Network/HostTable.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Threads/Mutex.h"

class GameManager;
class HTTPConnectionManager;
class Kernel;
class VDBINConnectionManager;

class NetworkManager {
public:
    using ConnectionFunction = i32 (*)(void* user, i32 value);

    static constexpr i32 kDefaultSOCKSPort = 1080;
    static constexpr i32 kDefaultSocketTimeout = 5;

    NetworkManager();
    // Removes its kernel handler and frees the transports it owns.
    ~NetworkManager();
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    // False when a transport cannot be made.
    bool Init(Kernel* kernel, GameManager* manager);
    // The transports' frame: received data reaches the request callbacks.
    void Update();
    // Ends every request (through their failure path); the game manager
    // calls it when an application is unloaded.
    void Stop(bool restart);

    // SOCKS 4 proxy of plain http requests; an empty host means none.
    const String& GetProxyHost() const { return mProxyHost; }
    i32 GetProxyPort() const { return mProxyPort; }
    void SetProxy(const String& host, i32 port);
    const String& GetReferer() const { return mReferer; }
    // Seconds a connection may take to open (engine option 56).
    i32 GetSocketTimeout() const { return mSocketTimeout; }
    void SetSocketTimeout(i32 seconds) { mSocketTimeout = seconds > 0 ? seconds : kDefaultSocketTimeout; }
    bool IsStopping() const { return mStopping; }
    HostTable* GetHostTable() { return &mEnvironment; }
    // A message from a worker thread; the next Update logs it once
    // (warning, 116). Any thread.
    void SetPendingError(const char* text);

    void SetClientMode(i32 mode) { mClientMode = mode; }
    i32 GetClientMode() const { return mClientMode; }

    void SetGameManager(GameManager* manager) { mGameManager = manager; }
    GameManager* GetGameManager() const { return mGameManager; }
    Kernel* GetKernel() const { return mKernel; }

    void SetConnectionCallback(ConnectionFunction function, void* user);
    // 0 when no callback is installed.
    i32 CallConnectionCallback(i32 value);

    // Lends an HTTP manager (tests); an owned one is freed first.
    void SetHTTPConnectionManager(HTTPConnectionManager* manager);
    HTTPConnectionManager* GetHTTPConnectionManager() const { return mHTTP; }
    VDBINConnectionManager* GetVDBINConnectionManager() const { return mVDBIN; }

    // Only the first "http://" or "https://" page counts: the source page
    // and the referer become it up to its last "/".
    void SetSourcePage(const String& url);
    const String& GetSourcePage() const { return mSourcePage; }
    // Resolves path against base, or against the source page when base is
    // empty: "/x" keeps the base's scheme and host, "x" joins the base's
    // folder. URLs with a scheme (and "file://" paths) come back unchanged.
    String MakeAbsoluteURL(const String& path, const String& base) const;

private:
    static void OnOpenURL(const String& url, const String& target, void* user);

    String mReferer;
    String mProxyHost;
    i32 mProxyPort = kDefaultSOCKSPort;
    i32 mSocketTimeout = kDefaultSocketTimeout;
    bool mStopping = false;
    Mutex mPendingLock;
    String mPendingError;
    HostTable mEnvironment;
    i32 mClientMode = 0;
    Kernel* mKernel = nullptr;
    GameManager* mGameManager = nullptr;
    ConnectionFunction mConnection = nullptr;
    void* mConnectionUser = nullptr;
    HTTPConnectionManager* mHTTP = nullptr;
    bool mOwnsHTTP = false;
    VDBINConnectionManager* mVDBIN = nullptr;
    String mSourcePage;
};
