#pragma once

// NetworkManager: the client's network settings, its two transports and
// the client network environment (HostTable).
//
// Init makes the HTTP and VDBIN connection managers it owns (unless a test
// lent them first) and installs the kernel's five network handlers;
// Update runs the transports' frames and brings the kernel's NetworkInfo
// and the HostTable into agreement. Main thread only, except
// SetPendingError.

#include <cstdint>
#include "ClientCore/Network/HostTable.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Threads/Mutex.h"

class Game;
class GameManager;
class HTTPConnectionManager;
class Kernel;
class NetworkInfo;
class VDBINConnectionManager;
class XMLNode;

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
    // Clears both sides of the environment, syncs once and stops both
    // transports, silently; stopping stays set unless restart.
    void Stop(bool restart);
    // NetworkInfo and HostTable brought into agreement (every frame).
    void SyncEnvironment();

    // The kernel's network handlers.
    static void OnOpenURL(const String& url, const String& target, void* user);
    static void OnConnect(u16 port, void* user);
    static void OnSearchForServers(u16 port, void* user);
    static void OnAuthenticate(const String& address, const String& login, const String& password, void* user);
    static void OnDisconnect(void* user);
    // A network configuration reply (URL-coded XML): servers and the
    // local user id go to the host table and the game; the document stays
    // in the game manager for its next update. -2 (request state 1 -> 0)
    // without a game manager or on failure, -16 until complete.
    static i32 OnEnvironmentReceived(const u8* data, i32 size, i32 total, bool finished, const char* header,
                                     uintptr_t user1, uintptr_t user2);

    // Stores a "VE" element's variables in the user it names (status 0);
    // false without that user.
    static bool ApplyUserEnvironment(const XMLNode& element, Game* game);

    static constexpr u32 kMaxServers = 256;

    // SOCKS 4 proxy of plain http requests; an empty host means none.
    const String& GetProxyHost() const { return mProxyHost; }
    i32 GetProxyPort() const { return mProxyPort; }
    void SetProxy(const String& host, i32 port);
    const String& GetReferer() const { return mReferer; }
    // The VDBIN listener's IPv4 address; empty: any address.
    void SetVDBINBindAddress(const String& address) { mVDBINBind = address; }
    const String& GetVDBINBindAddress() const { return mVDBINBind; }
    // Seconds a connection may take to open (engine option 56).
    i32 GetSocketTimeout() const { return mSocketTimeout; }
    void SetSocketTimeout(i32 seconds) { mSocketTimeout = seconds > 0 ? seconds : kDefaultSocketTimeout; }
    bool IsStopping() const { return mStopping; }
    HostTable* GetHostTable() { return &mEnvironment; }
    // The network state this manager keeps in step: the kernel's unless
    // one is set (null restores the kernel's), so two managers can run in
    // one process.
    void SetNetworkInfo(NetworkInfo* info) { mInfo = info; }
    NetworkInfo* GetNetworkInfo() const { return Info(); }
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
    // Lends a VDBIN manager (tests); an owned one is freed first.
    void SetVDBINConnectionManager(VDBINConnectionManager* manager);

    // Only the first "http://" or "https://" page counts: the source page
    // and the referer become it up to its last "/".
    void SetSourcePage(const String& url);
    const String& GetSourcePage() const { return mSourcePage; }
    // Resolves path against base, or against the source page when base is
    // empty: "/x" keeps the base's scheme and host, "x" joins the base's
    // folder. URLs with a scheme (and "file://" paths) come back unchanged.
    String MakeAbsoluteURL(const String& path, const String& base) const;

private:
    NetworkInfo* Info() const;
    // The "N" and "U" parts of a network configuration document.
    void ReadServers(const XMLNode& network);
    void ReadUsers(const XMLNode& users);
    void ClearServerState();
    void ConnectVDBIN(const String& host, i32 port);

    String mReferer;
    String mProxyHost;
    String mVDBINBind;
    i32 mProxyPort = kDefaultSOCKSPort;
    i32 mSocketTimeout = kDefaultSocketTimeout;
    bool mStopping = false;
    Mutex mPendingLock;
    String mPendingError;
    HostTable mEnvironment;
    i32 mClientMode = 0;
    Kernel* mKernel = nullptr;
    NetworkInfo* mInfo = nullptr;
    GameManager* mGameManager = nullptr;
    ConnectionFunction mConnection = nullptr;
    void* mConnectionUser = nullptr;
    HTTPConnectionManager* mHTTP = nullptr;
    bool mOwnsHTTP = false;
    VDBINConnectionManager* mVDBIN = nullptr;
    bool mOwnsVDBIN = false;
    bool mServerCapWarned = false;
    String mSourcePage;
};
