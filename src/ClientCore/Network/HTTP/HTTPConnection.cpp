/*
 * Takes one socket from a non-blocking connect, through an optional SOCKS request and TLS
 * handshake, to byte transfer. Open creates the socket, prepares the proxy request and TLS object,
 * and starts the connect; the caller then polls for what GetEvents asks and calls Advance until it
 * gives kDone, after which Send and Receive carry the data. mStage holds the place between calls,
 * so no step waits inside. mReadWantsWrite carries OpenSSL's last wish from the handshake or a
 * read into the next GetEvents. The TLS context is made separately and can serve many connections.
 */
#include "ClientCore/Network/HTTP/HTTPConnection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

pthread_once_t sOpenSSLOnce = PTHREAD_ONCE_INIT;

void InitOpenSSL() {
    OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS, nullptr);
}

bool IsDottedAddress(const String& host) {
    in_addr address;
    return inet_pton(AF_INET, host.GetText(), &address) == 1;
}

}  // namespace

HTTPConnection::~HTTPConnection() {
    // SSL_free does not close a descriptor given by SSL_set_fd, so the socket is closed on its
    // own. This also cleans up after an Open that gave up halfway.
    if (mTLS != nullptr) {
        SSL_free(mTLS);
    }
    if (mSocket >= 0) {
        close(mSocket);
    }
}

ssl_ctx_st* HTTPConnection::MakeTLSContext(const String& caFile) {
    pthread_once(&sOpenSSLOnce, &InitOpenSSL);
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    if (context == nullptr) {
        return nullptr;
    }
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_default_verify_paths(context);
    // A CA file that cannot be loaded is not fatal: its errors are cleared so that they do not
    // colour a later SSL_get_error, and the default paths still apply.
    if (!caFile.IsEmpty() && SSL_CTX_load_verify_locations(context, caFile.GetText(), nullptr) != 1) {
        ERR_clear_error();
    }
    return context;
}

void HTTPConnection::FreeTLSContext(ssl_ctx_st* context) {
    if (context != nullptr) {
        SSL_CTX_free(context);
    }
}

// Call it once per object, since a second call would overwrite mSocket. On false the socket and
// TLS object stay for the destructor.
bool HTTPConnection::Open(const sockaddr_in& address, bool socks, u32 target, u16 targetPort, ssl_ctx_st* tls,
                          const String& tlsHost) {
    mSocket = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (mSocket < 0) {
        return false;
    }
    const int on = 1;
    setsockopt(mSocket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    if (tls != nullptr) {
        mTLS = SSL_new(tls);
        if (mTLS == nullptr) {
            return false;
        }
        // The certificate must name the host (or carry its address).
        X509_VERIFY_PARAM* param = SSL_get0_param(mTLS);
        if (IsDottedAddress(tlsHost)) {
            if (X509_VERIFY_PARAM_set1_ip_asc(param, tlsHost.GetText()) != 1) {
                return false;
            }
        } else {
            if (SSL_set1_host(mTLS, tlsHost.GetText()) != 1) {
                return false;
            }
            // Server name indication carries host names only, so the dotted address branch above
            // sends none.
            SSL_set_tlsext_host_name(mTLS, tlsHost.GetText());
        }
        SSL_set_fd(mTLS, mSocket);
    }
    mSocks = socks;
    if (socks) {
        Socks4::BuildConnectRequest(target, targetPort, mSocksRequest);
    }
    mStage = Stage::kConnecting;
    // EINPROGRESS is the usual answer of a non-blocking connect. The real outcome is read in
    // Advance once the socket is writable.
    if (connect(mSocket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 && errno != EINPROGRESS) {
        return false;
    }
    return true;
}

short HTTPConnection::GetEvents(bool wantSend) const {
    switch (mStage) {
        case Stage::kConnecting:
        case Stage::kSocksSend:
            return POLLOUT;
        case Stage::kSocksReply:
            return POLLIN;
        case Stage::kHandshake:
            // TLS may need to write in order to go on reading, and the reverse; waiting for the
            // wrong event would stall the handshake.
            return mReadWantsWrite ? POLLOUT : POLLIN;
        case Stage::kOpen:
            break;
    }
    short events = POLLIN;
    if (wantSend || mReadWantsWrite) {
        events |= POLLOUT;
    }
    return events;
}

HTTPConnection::Result HTTPConnection::Advance() {
    if (mStage == Stage::kConnecting) {
        int error = 0;
        socklen_t length = sizeof(error);
        // SO_ERROR holds the result of the finished connect. On failure mStage stays kConnecting,
        // which lets the caller tell a failed connect from a later failure.
        if (getsockopt(mSocket, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            return Result::kFailed;
        }
        // The tests below are separate ifs, not a switch, so one call can pass through several
        // stages when nothing blocks.
        mStage = mSocks ? Stage::kSocksSend : (mTLS != nullptr ? Stage::kHandshake : Stage::kOpen);
    }
    if (mStage == Stage::kSocksSend) {
        // A short send resumes at mSocksSent: after 3 bytes the next call starts at offset 3 and
        // asks for 3 fewer.
        const ssize_t sent = send(mSocket, mSocksRequest + mSocksSent, Socks4::kRequestSize - mSocksSent, MSG_NOSIGNAL);
        if (sent < 0) {
            return errno == EAGAIN || errno == EWOULDBLOCK ? Result::kWait : Result::kFailed;
        }
        mSocksSent += static_cast<u32>(sent);
        if (mSocksSent < Socks4::kRequestSize) {
            return Result::kWait;
        }
        mStage = Stage::kSocksReply;
        return Result::kWait;
    }
    if (mStage == Stage::kSocksReply) {
        // The read asks for no more than the rest of the reply, so the first TLS or HTTP bytes
        // behind it stay in the socket.
        const ssize_t got = recv(mSocket, mSocksReply + mSocksGot, Socks4::kReplySize - mSocksGot, 0);
        if (got == 0) {
            return Result::kFailed;
        }
        if (got < 0) {
            return errno == EAGAIN || errno == EWOULDBLOCK ? Result::kWait : Result::kFailed;
        }
        mSocksGot += static_cast<u32>(got);
        switch (Socks4::ReadReply(mSocksReply, mSocksGot)) {
            case Socks4::Reply::kIncomplete:
                return Result::kWait;
            case Socks4::Reply::kDenied:
                return Result::kDenied;
            case Socks4::Reply::kGranted:
                break;
        }
        mStage = mTLS != nullptr ? Stage::kHandshake : Stage::kOpen;
    }
    if (mStage == Stage::kHandshake) {
        const int done = SSL_connect(mTLS);
        if (done == 1) {
            mReadWantsWrite = false;
            mStage = Stage::kOpen;
            return Result::kDone;
        }
        const int error = SSL_get_error(mTLS, done);
        ERR_clear_error();
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
            mReadWantsWrite = error == SSL_ERROR_WANT_WRITE;
            return Result::kWait;
        }
        return Result::kFailed;
    }
    return Result::kDone;
}

// Zero is returned both for waiting and for failure, so the caller must look at result. After
// kWait a TLS write has to be repeated with the same bytes, as OpenSSL requires.
i32 HTTPConnection::Send(const u8* bytes, u32 size, Result* result) {
    *result = Result::kDone;
    if (mTLS != nullptr) {
        const int sent = SSL_write(mTLS, bytes, static_cast<int>(size));
        if (sent > 0) {
            return sent;
        }
        const int error = SSL_get_error(mTLS, sent);
        ERR_clear_error();
        *result = error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE ? Result::kWait : Result::kFailed;
        return 0;
    }
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that could
    // end the process.
    const ssize_t sent = send(mSocket, bytes, size, MSG_NOSIGNAL);
    if (sent > 0) {
        return static_cast<i32>(sent);
    }
    *result = sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? Result::kWait : Result::kFailed;
    return 0;
}

i32 HTTPConnection::Receive(u8* bytes, u32 size, Result* result) {
    *result = Result::kDone;
    if (mTLS != nullptr) {
        const int got = SSL_read(mTLS, bytes, static_cast<int>(size));
        if (got > 0) {
            // Data arrived, so an earlier wish to write is over; left set, it would make GetEvents
            // ask for POLLOUT and poll return at once again and again.
            mReadWantsWrite = false;
            return got;
        }
        const int error = SSL_get_error(mTLS, got);
        ERR_clear_error();
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
            mReadWantsWrite = error == SSL_ERROR_WANT_WRITE;
            *result = Result::kWait;
        } else {
            // Only close_notify closes: a connection cut without it may
            // have lost the end of the body.
            *result = error == SSL_ERROR_ZERO_RETURN ? Result::kClosed : Result::kFailed;
        }
        return 0;
    }
    const ssize_t got = recv(mSocket, bytes, size, 0);
    if (got > 0) {
        return static_cast<i32>(got);
    }
    if (got == 0) {
        *result = Result::kClosed;
    } else {
        *result = errno == EAGAIN || errno == EWOULDBLOCK ? Result::kWait : Result::kFailed;
    }
    return 0;
}
