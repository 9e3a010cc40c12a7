#pragma once

// HTTPConnection: one request's non-blocking socket, optionally through a
// SOCKS 4 proxy and optionally TLS (OpenSSL, with certificate and host
// name verification always on). Driven by the HTTP worker thread only.

#include <netinet/in.h>

#include "ClientCore/Network/Socks4.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

struct ssl_st;
struct ssl_ctx_st;

class HTTPConnection {
public:
    enum class Stage { kConnecting, kSocksSend, kSocksReply, kHandshake, kOpen };
    enum class Result { kDone, kWait, kFailed, kClosed, kDenied };

    HTTPConnection() = default;
    ~HTTPConnection();
    HTTPConnection(const HTTPConnection&) = delete;
    HTTPConnection& operator=(const HTTPConnection&) = delete;

    // The client context for https, made once per CA file; null when
    // OpenSSL cannot make it.
    static ssl_ctx_st* MakeTLSContext(const String& caFile);
    static void FreeTLSContext(ssl_ctx_st* context);

    // Starts a non-blocking connect to address (the proxy's when socks is
    // set, with target the address asked of it). tls: a context, and the
    // host name the certificate must carry.
    bool Open(const sockaddr_in& address, bool socks, u32 target, u16 targetPort, ssl_ctx_st* tls,
              const String& tlsHost);

    i32 GetSocket() const { return mSocket; }
    Stage GetStage() const { return mStage; }
    // poll events wanted at this stage.
    short GetEvents(bool wantSend) const;
    // Advances connect, proxy and handshake stages; kDone once open.
    Result Advance();
    // Bytes sent (> 0), or kWait / kFailed through result.
    i32 Send(const u8* bytes, u32 size, Result* result);
    // Bytes read (> 0), or kWait / kClosed / kFailed through result.
    i32 Receive(u8* bytes, u32 size, Result* result);

private:
    i32 mSocket = -1;
    Stage mStage = Stage::kConnecting;
    bool mSocks = false;
    u8 mSocksRequest[Socks4::kRequestSize] = {};
    u32 mSocksSent = 0;
    u8 mSocksReply[Socks4::kReplySize] = {};
    u32 mSocksGot = 0;
    ssl_st* mTLS = nullptr;
    bool mReadWantsWrite = false;
};
