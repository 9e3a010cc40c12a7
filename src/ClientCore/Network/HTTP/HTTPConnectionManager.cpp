// HTTPConnectionManager: queue, slots and the frame on the main thread;
// the worker thread that drives the sockets.
//
// [SECTION] Worker: poll over every running request's socket and a wake-up
//           pipe; reply header, Content-Length and chunked bodies.
// [SECTION] Creation and the pending POST body.
// [SECTION] Update: delivery, redirects, cookies, pause, time-outs, start.
// [SECTION] Cancel, stop, destruction.

#include "ClientCore/Network/HTTP/HTTPConnectionManager.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <unistd.h>

#include <strings.h>
#include <atomic>

#include <cstring>

#include "ClientCore/Network/HTTP/HTTPConnection.h"
#include "ClientCore/Network/HTTP/HTTPRequest.h"
#include "ClientCore/Network/HTTP/HTTPResponse.h"
#include "ClientCore/Network/HostTable.h"
#include "ClientCore/Network/NetworkAddress.h"
#include "ClientCore/Network/NetworkManager.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Threads/Thread.h"

namespace {

constexpr u32 kNetworkCategory = 116;
constexpr u32 kClientCategory = 102;
constexpr u32 kSendChunk = 16384;
constexpr u32 kReceiveChunk = 256 * 1024;
// One chunk per hold of the lock, so the main thread's try-lock succeeds
// between chunks; a request whose data the main thread has not taken stops
// reading at the backlog limit until it has.
constexpr u32 kReceiveRoundLimit = kReceiveChunk;
constexpr u32 kBacklogLimit = 8u * 1024u * 1024u;

// Appends with geometric growth (Buffer::Append grows to the exact size),
// starting at 1 MiB as a reply's receive buffer.
bool AppendGrowing(Buffer* buffer, u32 count, const void* bytes) {
    // Callers keep this sum in range: body bytes are checked against kMaxUndelivered first, and
    // Consume stops a header that outgrows kMaxHeaderSize.
    const u32 needed = buffer->GetSize() + count;
    if (needed > buffer->GetCapacity()) {
        // Doubles until the data fits: an empty buffer that needs 1.5 MiB starts at 1 MiB and
        // reserves 2 MiB. The bound in the loop stops the doubling before it can wrap to zero, and
        // needed itself is then reserved.
        u32 capacity = buffer->GetCapacity() < (1u << 20) ? (1u << 20) : buffer->GetCapacity();
        while (capacity < needed && capacity <= 0x7FFFFFFFu) {
            capacity *= 2;
        }
        if (!buffer->Reserve(capacity < needed ? needed : capacity)) {
            return false;
        }
    }
    return buffer->Append(count, bytes);
}

// Dotted text is converted directly; any other name goes through getaddrinfo, which may block, and
// the first IPv4 entry is used. An empty host or a port outside 1 to 65535 gives false, though out
// has already been cleared and partly filled by then.
bool ResolveIPv4(const String& host, i32 port, sockaddr_in* out) {
    std::memset(out, 0, sizeof(*out));
    out->sin_family = AF_INET;
    out->sin_port = htons(static_cast<u16>(port));
    if (host.IsEmpty() || port <= 0 || port > 65535) {
        return false;
    }
    if (inet_pton(AF_INET, host.GetText(), &out->sin_addr) == 1) {
        return true;
    }
    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(host.GetText(), nullptr, &hints, &list) != 0 || list == nullptr) {
        return false;
    }
    out->sin_addr = reinterpret_cast<const sockaddr_in*>(list->ai_addr)->sin_addr;
    freeaddrinfo(list);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Worker
// ---------------------------------------------------------------------------

class HTTPWorker : public Thread {
public:
    explicit HTTPWorker(HTTPConnectionManager* manager) : mManager(manager) {
        // Both ends are non-blocking: Wake must not stall the main thread on a full pipe, and the
        // drain loop in Run ends when read finds nothing. If the pipe cannot be made both ends are
        // -1; poll ignores a negative descriptor, and new work is then noticed when poll times
        // out.
        if (pipe2(mWake, O_NONBLOCK | O_CLOEXEC) != 0) {
            mWake[0] = mWake[1] = -1;
        }
        SetName("HTTP");
    }
    ~HTTPWorker() override {
        // Connections that still exist are not harmed by this, because each SSL object holds its
        // own reference to the context.
        HTTPConnection::FreeTLSContext(mTLS);
        for (i32 fd : mWake) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }

    void Wake() {
        if (mWake[1] >= 0) {
            const u8 byte = 1;
            // The result does not matter: a write fails on a full pipe, but then there are already
            // bytes waiting that will end the poll.
            [[maybe_unused]] const ssize_t written = write(mWake[1], &byte, 1);
        }
    }
    void RequestStop() {
        // The flag is stored before the wake-up, so a worker roused by the byte finds it set when
        // it tests its loop condition.
        mStop.store(true, std::memory_order_release);
        Wake();
    }

    i32 Run() override;

private:
    // Opens the request's connection; false when it cannot be made. The
    // lock is released around name lookups.
    void OpenConnection(u32 slot);
    // A plain request whose direct connection failed tries its proxy:
    // true when it will (the next pass opens it).
    bool FallBackToProxy(HTTPRequest* request);
    // True when the last read filled its room (more is likely waiting).
    bool Step(HTTPRequest* request, short revents);
    void Consume(HTTPRequest* request, const u8* bytes, u32 size);
    void ConsumeBody(HTTPRequest* request, const u8* bytes, u32 size);
    void ConsumeChunked(HTTPRequest* request, const u8* bytes, u32 size);
    static bool TakeChunkData(void* context, const u8* bytes, u32 size);
    void AppendBody(HTTPRequest* request, const u8* bytes, u32 size);

    // Not owned. Its mLock guards the slots and the request fields that both threads use; the
    // worker holds it whenever it touches a request.
    HTTPConnectionManager* mManager;
    std::atomic<bool> mStop{false};
    i32 mWake[2] = {-1, -1};
    ssl_ctx_st* mTLS = nullptr;
    // Set at the first https request whatever the outcome, so a context that could not be made is
    // not tried again for each request.
    bool mTLSTried = false;
    // Holds header and chunked bytes only until Consume has taken them, so one buffer serves all
    // requests in turn.
    u8 mReceive[kReceiveChunk];
};

// Each pass collects the sockets under the lock, polls without it, and then steps the ready
// requests with the lock taken anew for each step. The main thread may end, free or replace a
// request in any of those gaps, so nothing but slot numbers and ids is carried across them.
i32 HTTPWorker::Run() {
    // Entry 0 is the wake-up pipe. The requests start at 1, and slots[k] and ids[k] describe the
    // request behind fds[k].
    pollfd fds[HTTPConnectionManager::kSlotCount + 1];
    u32 slots[HTTPConnectionManager::kSlotCount + 1];
    u32 ids[HTTPConnectionManager::kSlotCount + 1];
    while (!mStop.load(std::memory_order_acquire)) {
        u32 count = 1;
        bool backlogged = false;
        fds[0].fd = mWake[0];
        fds[0].events = POLLIN;
        fds[0].revents = 0;
        mManager->mLock.Lock();
        for (u32 i = 0; i < HTTPConnectionManager::kSlotCount; ++i) {
            HTTPRequest* r = mManager->mSlots[i];
            // A request that has an outcome keeps its slot until the main thread has dealt with
            // it, but its socket is no longer polled; a closed socket would otherwise report
            // itself ready on every pass.
            if (r == nullptr || r->finished || r->paused || r->wireFailed || r->wireBadReply || r->wireComplete ||
                r->wireClosed) {
                continue;
            }
            if (r->connection == nullptr && !r->wireStarted) {
                OpenConnection(i);
                // OpenConnection lets go of the lock during the name lookup, so the old pointer
                // may be dead and the slot has to be read again.
                r = mManager->mSlots[i];
                if (r == nullptr || r->connection == nullptr) {
                    continue;
                }
            }
            if (r->connection == nullptr) {
                continue;
            }
            short events = r->connection->GetEvents(r->wire.GetSize() != 0);
            if (r->received.GetSize() >= kBacklogLimit) {
                // Without POLLIN the unread data stays in the socket, and TCP flow control slows
                // the sender in the end. Writing is still allowed.
                events = static_cast<short>(events & ~POLLIN);
                backlogged = true;
            }
            fds[count].fd = r->connection->GetSocket();
            fds[count].events = events;
            fds[count].revents = 0;
            slots[count] = i;
            ids[count] = r->id;
            ++count;
        }
        mManager->mLock.Unlock();

        // The main thread does not write to the pipe when it takes received bytes, so a backlogged
        // request needs the 1 ms time-out to start reading again soon. Otherwise the wait is 200
        // ms with sockets and 1000 ms without, cut short by Wake.
        const int ready = poll(fds, count, backlogged ? 1 : (count > 1 ? 200 : 1000));
        if (ready <= 0) {
            continue;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            u8 drain[64];
            // Emptied completely, since several wake-ups can pile up and one pass over the slots
            // answers them all.
            while (read(mWake[0], drain, sizeof(drain)) > 0) {
            }
        }
        for (u32 k = 1; k < count; ++k) {
            if (fds[k].revents == 0) {
                continue;
            }
            // While reads fill their room more is waiting: read again
            // (the lock is let go between reads) before the next poll.
            bool more = true;
            // At most 16 rounds, about 4 MiB at 256 KiB each, before the other ready sockets get
            // their turn.
            for (u32 round = 0; more && round < 16; ++round) {
                mManager->mLock.Lock();
                HTTPRequest* r = mManager->mSlots[slots[k]];
                // The id tells whether the slot still holds the polled request: one that was freed
                // and replaced during the poll has a different id, and the events of the old
                // socket must not reach it. Only the first round has real poll results; later ones
                // pass POLLIN.
                more = r != nullptr && r->id == ids[k] && r->connection != nullptr && !r->finished && !r->paused &&
                       Step(r, round == 0 ? fds[k].revents : static_cast<short>(POLLIN)) &&
                       r->received.GetSize() < kBacklogLimit;
                mManager->mLock.Unlock();
            }
        }
    }
    return 0;
}

// Called with the lock held and returns with it held, but releases it in between. Everything
// needed meanwhile is copied first, because the request can be freed at any moment while the lock
// is open.
void HTTPWorker::OpenConnection(u32 slot) {
    HTTPRequest* r = mManager->mSlots[slot];
    // Keeps later passes from opening the request a second time; FallBackToProxy clears it to ask
    // for another attempt.
    r->wireStarted = true;
    const u32 id = r->id;
    // Directly first; through the proxy once that failed.
    const bool viaProxy = r->wireViaProxy;
    const String host(viaProxy ? r->proxyHost : r->targetHost);
    const i32 port = viaProxy ? r->proxyPort : r->targetPort;
    const String targetHost(r->targetHost);
    const i32 targetPort = r->targetPort;
    const bool secure = r->secure;
    if (secure && !mTLSTried) {
        mTLSTried = true;
        // Made while the lock is still held, because SetCAFile may change the path from the main
        // thread.
        mTLS = HTTPConnection::MakeTLSContext(mManager->mCAFile);
    }

    // Name lookups may block: not under the lock.
    mManager->mLock.Unlock();
    sockaddr_in address;
    sockaddr_in target;
    const bool resolved = ResolveIPv4(host, port, &address);
    // A target the proxy must resolve is named 255.255.255.255.
    if (resolved && viaProxy && !ResolveIPv4(targetHost, targetPort, &target)) {
        // Only this field of target is read afterwards, and only for a proxied request, so target
        // may stay unset on a direct one.
        target.sin_addr.s_addr = 0xFFFFFFFFu;
    }
    HTTPConnection* connection = MEM_NEW(kMemoryTagNetwork, HTTPConnection);
    bool opened = false;
    if (resolved && connection != nullptr && (!secure || mTLS != nullptr)) {
        // Open expects the target address in host byte order, hence ntohl. The name goes along as
        // well, because the certificate is checked against the target and not against the resolved
        // address.
        opened = connection->Open(address, viaProxy, viaProxy ? ntohl(target.sin_addr.s_addr) : 0,
                                  static_cast<u16>(targetPort), secure ? mTLS : nullptr, targetHost);
    }
    mManager->mLock.Lock();

    r = mManager->mSlots[slot];
    // The request may have been cancelled, paused or replaced during the lookup. The new
    // connection then belongs to nobody and is dropped here; the id test also covers a different
    // request in the same slot.
    if (r == nullptr || r->id != id || r->finished || r->paused) {
        if (connection != nullptr) {
            MEM_DELETE(connection);
        }
        return;
    }
    if (!opened) {
        if (connection != nullptr) {
            MEM_DELETE(connection);
        }
        if (FallBackToProxy(r)) {
            return;
        }
        r->wireFailed = true;
        r->wireTLSFailed = secure && resolved;
        r->wireActivity = true;
        return;
    }
    // From here on the connection belongs to the request, and Run includes it in its polls.
    r->connection = connection;
}

bool HTTPWorker::FallBackToProxy(HTTPRequest* r) {
    // A request falls back once at most, because wireViaProxy stays set. An https request does not
    // use the proxy at all.
    if (r->wireViaProxy || r->proxyHost.IsEmpty() || r->secure) {
        return false;
    }
    // Reached only while the connect was still pending or had not begun, so no request bytes have
    // gone out and r->wire is still whole for the second attempt.
    if (r->connection != nullptr) {
        MEM_DELETE(r->connection);
        r->connection = nullptr;
    }
    r->wireViaProxy = true;
    r->wireStarted = false;
    // Counts as activity, so the main thread restarts the timer and the proxy attempt gets its
    // full time.
    r->wireActivity = true;
    return true;
}

// Runs with the lock held and does not block: it moves the connection towards kOpen, sends at most
// one piece of the request, then reads. The outcome is left in the wire fields, which Update looks
// at on the main thread.
bool HTTPWorker::Step(HTTPRequest* r, short revents) {
    HTTPConnection* connection = r->connection;
    if (connection->GetStage() != HTTPConnection::Stage::kOpen) {
        if ((revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 &&
            connection->GetStage() == HTTPConnection::Stage::kConnecting) {
            // FallBackToProxy has deleted the connection when it returns true, so neither
            // connection nor r->connection may be used past this point.
            r->wireFailed = !FallBackToProxy(r);
            return false;
        }
        // Noted before Advance, which can pass several stages in one call. Only a failure of the
        // connect itself may lead to the proxy; a failed handshake must not.
        const bool connecting = connection->GetStage() == HTTPConnection::Stage::kConnecting;
        switch (connection->Advance()) {
            case HTTPConnection::Result::kWait:
                return false;
            case HTTPConnection::Result::kDenied:
                if (mManager->mNetwork != nullptr) {
                    mManager->mNetwork->SetPendingError("Proxy NetworkRequest Denied");
                }
                r->wireFailed = true;
                return false;
            case HTTPConnection::Result::kFailed:
            case HTTPConnection::Result::kClosed:
                if (connecting && connection->GetStage() == HTTPConnection::Stage::kConnecting && FallBackToProxy(r)) {
                    return false;
                }
                r->wireFailed = true;
                // The stage where it stopped: one step can connect and fail
                // the handshake when the peer answers at once.
                r->wireTLSFailed = connection->GetStage() == HTTPConnection::Stage::kHandshake;
                return false;
            case HTTPConnection::Result::kDone:
                break;
        }
        // The connection is open, so Update stops applying the shorter connect time-out.
        r->wireConnecting = false;
    }
    HTTPConnection::Result result = HTTPConnection::Result::kDone;
    if (r->wire.GetSize() != 0) {
        // The same front piece is offered again after kWait, because RemoveFront runs only for
        // bytes that were sent. A TLS write depends on this, as its retry must repeat the same
        // data.
        const u32 size = r->wire.GetSize() < kSendChunk ? r->wire.GetSize() : kSendChunk;
        const i32 sent = connection->Send(r->wire.GetData(), size, &result);
        if (sent > 0) {
            r->wire.RemoveFront(static_cast<u32>(sent));
            r->wireSent += sent;
            r->wireActivity = true;
        } else if (result == HTTPConnection::Result::kFailed || result == HTTPConnection::Result::kClosed) {
            r->wireFailed = true;
            return false;
        }
    }
    // Read what is there, bounded per round so one reply cannot hold the
    // worker.
    u32 taken = 0;
    bool filled = false;
    while (taken < kReceiveRoundLimit && !r->wireFailed && !r->wireBadReply && !r->wireComplete) {
        // A plain body is read straight into the bytes the main thread
        // takes; a header or a chunked body goes through the parser.
        const bool direct = r->wireHeaderKnown && !r->wireChunked;
        u32 room = kReceiveChunk;
        if (direct && !r->wireLengthUnknown) {
            // A direct read never asks for more than the declared rest: with 1000 bytes declared
            // and 900 already here, room is 100.
            const u32 left = static_cast<u32>(r->wireContentLength - r->wireTransferred);
            room = left < room ? left : room;
        }
        if (direct && (r->received.GetSize() > HTTPConnectionManager::kMaxUndelivered - room ||
                       !AppendGrowing(&r->received, room, nullptr))) {
            r->wireBadReply = true;
            break;
        }
        // For a direct read, received has just been enlarged by room and the bytes go into that
        // new tail. If room is 1000 and 300 arrive, the size is then cut back by 700; after a wait
        // or failure the whole tail is taken off again.
        u8* target = direct ? r->received.GetData() + r->received.GetSize() - room : mReceive;
        const i32 got = connection->Receive(target, room, &result);
        if (direct) {
            r->received.SetSize(r->received.GetSize() - room + static_cast<u32>(got > 0 ? got : 0));
        }
        if (got > 0) {
            // A full read suggests that more is waiting, so Run calls again at once; a short one
            // sends it back to poll.
            filled = static_cast<u32>(got) == room;
            taken += static_cast<u32>(got);
            r->wireActivity = true;
            if (direct) {
                r->wireTransferred += got;
                if (!r->wireLengthUnknown && r->wireTransferred >= r->wireContentLength) {
                    r->wireComplete = true;
                }
            } else {
                Consume(r, mReceive, static_cast<u32>(got));
            }
            continue;
        }
        if (result == HTTPConnection::Result::kClosed) {
            // Whether a close is a good end is not decided here but in EndsWell, which knows how
            // the body was framed.
            r->wireClosed = true;
            r->wireActivity = true;
        } else if (result == HTTPConnection::Result::kFailed) {
            r->wireFailed = true;
        }
        break;
    }
    return filled && !r->wireComplete;
}

// Takes bytes that were read into mReceive: header bytes until the blank line, then chunked data.
// The first piece of a plain body also passes through here when it arrived together with the
// header; the rest is read directly by Step.
void HTTPWorker::Consume(HTTPRequest* r, const u8* bytes, u32 size) {
    if (r->wireHeaderKnown) {
        ConsumeBody(r, bytes, size);
        return;
    }
    // The header is kept until its blank line arrives.
    if (!AppendGrowing(&r->headerBytes, size, bytes)) {
        r->wireBadReply = true;
        return;
    }
    u32 headerLength = 0;
    if (!HTTPResponse::SplitHeader(r->headerBytes.GetData(), r->headerBytes.GetSize(), &headerLength)) {
        // Without a blank line the buffer may grow only to this limit, or a peer that never ends
        // its header would fill memory. The check below covers a header that is complete but too
        // long.
        if (r->headerBytes.GetSize() > HTTPResponse::kMaxHeaderSize) {
            r->wireBadReply = true;
        }
        return;
    }
    if (headerLength > HTTPResponse::kMaxHeaderSize) {
        r->wireBadReply = true;
        return;
    }
    const char* header = reinterpret_cast<const char*>(r->headerBytes.GetData());
    for (u32 i = 0; i < headerLength; ++i) {
        // The header is later handed on as C text, where a NUL would hide everything behind it.
        if (header[i] == '\0') {
            r->wireBadReply = true;
            return;
        }
    }
    r->wireHeader.SetBytes(headerLength, header);
    r->wireHeaderKnown = true;
    r->wireChunked = HTTPResponse::IsChunked(header, headerLength);
    i32 length = 0;
    switch (HTTPResponse::GetContentLength(header, headerLength, &length)) {
        case HTTPResponse::LengthField::kInvalid:
            r->wireBadReply = true;
            return;
        case HTTPResponse::LengthField::kValid:
            // Chunked framing wins over a Content-Length sent along with it: the length counts as
            // unknown, and the last chunk ends the body.
            r->wireLengthUnknown = r->wireChunked;
            r->wireContentLength = r->wireChunked ? 0 : length;
            break;
        case HTTPResponse::LengthField::kAbsent:
            r->wireLengthUnknown = true;
            break;
    }
    // A declared empty body is whole as soon as the header is; no further read would mark it
    // complete.
    if (!r->wireLengthUnknown && r->wireContentLength == 0) {
        r->wireComplete = true;
    }
    // With 1000 bytes collected and a header of 200, the other 800 already belong to the body.
    const u32 rest = r->headerBytes.GetSize() - headerLength;
    if (rest != 0) {
        // The body part after the header, copied out before the header
        // buffer is dropped.
        Buffer body;
        body.Append(rest, r->headerBytes.GetData() + headerLength);
        r->headerBytes.Reset(true);
        ConsumeBody(r, body.GetData(), rest);
    } else {
        r->headerBytes.Reset(true);
    }
}

void HTTPWorker::ConsumeBody(HTTPRequest* r, const u8* bytes, u32 size) {
    if (r->wireComplete) {
        return;
    }
    if (r->wireChunked) {
        ConsumeChunked(r, bytes, size);
        return;
    }
    if (!r->wireLengthUnknown) {
        const u32 left = static_cast<u32>(r->wireContentLength - r->wireTransferred);
        // Bytes beyond the declared length are dropped: with 100 left and 120 arrived, 100 are
        // kept and the body is complete.
        if (size >= left) {
            size = left;
            r->wireComplete = true;
        }
    }
    AppendBody(r, bytes, size);
}

void HTTPWorker::AppendBody(HTTPRequest* r, const u8* bytes, u32 size) {
    if (size == 0) {
        return;
    }
    // Compared by subtraction so that the sum cannot overflow. Too much undelivered data ends the
    // request as a bad reply.
    if (r->received.GetSize() > HTTPConnectionManager::kMaxUndelivered - size ||
        !AppendGrowing(&r->received, size, bytes)) {
        r->wireBadReply = true;
        return;
    }
    r->wireTransferred += static_cast<i32>(size);
}

namespace {

struct ChunkTarget {
    HTTPWorker* worker;
    HTTPRequest* request;
};

}  // namespace

bool HTTPWorker::TakeChunkData(void* context, const u8* bytes, u32 size) {
    // The chunk parser calls this for decoded data, and context is the ChunkTarget on the stack of
    // ConsumeChunked. False tells it that the bytes could not be stored.
    const ChunkTarget* target = static_cast<const ChunkTarget*>(context);
    target->worker->AppendBody(target->request, bytes, size);
    return !target->request->wireBadReply;
}

void HTTPWorker::ConsumeChunked(HTTPRequest* r, const u8* bytes, u32 size) {
    ChunkTarget target{this, r};
    r->chunked.Consume(bytes, size, &TakeChunkData, &target);
    // Both flags are only ever added to, so a storage failure noted by AppendBody during the call
    // is not lost.
    r->wireBadReply = r->wireBadReply || r->chunked.IsBad();
    r->wireComplete = r->wireComplete || r->chunked.IsComplete();
}

// ---------------------------------------------------------------------------
// [SECTION] Creation and the pending POST body
// ---------------------------------------------------------------------------

HTTPConnectionManager::HTTPConnectionManager() {
    mLock.Init();
}

void HTTPConnectionManager::SetCAFile(const String& path) {
    // The worker reads the path under the same lock when it makes its TLS context. A path set
    // after that has no effect on the existing context.
    mLock.Lock();
    mCAFile.Set(path);
    mLock.Unlock();
}

// Takes no lock itself; StartQueued calls it with the lock held. A finished request counts until
// Update has emptied its slot.
u32 HTTPConnectionManager::GetRunningCount() const {
    u32 count = 0;
    for (const HTTPRequest* r : mSlots) {
        count += r != nullptr ? 1 : 0;
    }
    return count;
}

// Builds a request without queueing it and gives null when the URL is unusable. The caller owns
// the result until Enqueue succeeds.
HTTPRequest* HTTPConnectionManager::MakeRequest(i32 kind, const Request& source, const String& url) {
    // The URL goes into the request text, where a line break would end the line early and start
    // another header.
    if (url.IsEmpty() || HTTPRequest::HasLineBreak(url)) {
        return nullptr;
    }
    HTTPRequest* r = MEM_NEW(kMemoryTagNetwork, HTTPRequest);
    if (r == nullptr) {
        return nullptr;
    }
    r->kind = static_cast<HTTPRequest::Kind>(kind);
    r->callbacks = source;
    r->url.Set(url);
    const bool noPath = NetworkAddress::ParseURL(url, &r->targetHost, &r->targetPort, &r->secure);
    // ParseURL reports an address without a path, and the request line needs one, so the slash is
    // added before the URL is copied to the callbacks.
    if (noPath) {
        r->url.AppendChar('/');
    }
    r->host.Set(r->targetHost);
    r->callbacks.url.Set(r->url);
    if (r->targetHost.IsEmpty() || r->targetPort <= 0 || !NetworkAddress::IsValidHostName(r->targetHost)) {
        MEM_DELETE(r);
        return nullptr;
    }
    String cookie(source.extra);
    if (mNetwork != nullptr && mNetwork->GetClientMode() != 0) {
        HostTable* table = mNetwork->GetHostTable();
        NetworkRecord* record = table != nullptr ? table->Find(r->host) : nullptr;
        if (record == nullptr && table != nullptr) {
            record = table->Add(r->host, String());
        }
        if (record != nullptr) {
            // The key is kept instead of the pointer, so MergeCookies looks the record up again
            // when the reply is done and copes with its absence.
            r->hostRecordKey = record->key;
            r->hasHostRecord = true;
            // Cookies given by the caller take precedence; the host's stored ones fill in only
            // when there are none. In client mode 0 no cookies are sent at all.
            if (cookie.IsEmpty()) {
                cookie.Set(record->extra);
            }
        }
    } else {
        cookie.Clear();
    }
    r->callbacks.extra.Set(cookie);
    if (mNetwork != nullptr && !mNetwork->GetProxyHost().IsEmpty()) {
        // Only noted here. The worker connects directly first and turns to this proxy when that
        // fails.
        r->proxyHost.Set(mNetwork->GetProxyHost());
        r->proxyPort = mNetwork->GetProxyPort();
    }
    return r;
}

// Ownership passes to the queue only when this returns true; on false the caller still has to
// delete the request. It takes the lock, so it must be called without it.
bool HTTPConnectionManager::Enqueue(HTTPRequest* r) {
    r->id = mNextId++;
    // Skips 0 when the counter wraps. A paused request that is queued again also gets a new id, so
    // the worker drops anything it still had under way for the old one.
    if (mNextId == 0) {
        mNextId = 1;
    }
    r->timer.Reset();
    mLock.Lock();
    if (mQueueCount == mQueueCapacity) {
        // Grows from 0 to 16, 32, 64 and so on. The old array is released only after its pointers
        // have been copied, so a failed allocation leaves the queue as it was.
        const u32 capacity = mQueueCapacity == 0 ? 16 : mQueueCapacity * 2;
        HTTPRequest** grown =
            static_cast<HTTPRequest**>(MEM_ALLOC(static_cast<u32>(capacity * sizeof(HTTPRequest*)), kMemoryTagNetwork));
        if (grown == nullptr) {
            mLock.Unlock();
            return false;
        }
        for (u32 i = 0; i < mQueueCount; ++i) {
            grown[i] = mQueue[i];
        }
        if (mQueue != nullptr) {
            Memory::Free(mQueue, static_cast<u32>(mQueueCapacity * sizeof(HTTPRequest*)));
        }
        mQueue = grown;
        mQueueCapacity = capacity;
    }
    mQueue[mQueueCount++] = r;
    mLock.Unlock();
    return true;
}

// Closes the gap by moving the later entries down, which keeps the order of arrival. The caller
// holds the lock.
void HTTPConnectionManager::RemoveQueuedAt(u32 index) {
    for (u32 i = index + 1; i < mQueueCount; ++i) {
        mQueue[i - 1] = mQueue[i];
    }
    --mQueueCount;
}

bool HTTPConnectionManager::CreateGet(const Request& request) {
    HTTPRequest* r = MakeRequest(HTTPRequest::kGet, request, request.url);
    const String referer(mNetwork != nullptr ? mNetwork->GetReferer() : String());
    // Enqueue comes last in the chain, so any failure means that the queue does not have the
    // request and it can be deleted here.
    if (r == nullptr || !HTTPRequest::BuildGetHeaders(r->callbacks.extra, referer, &r->headerLines) ||
        !HTTPRequest::BuildRequestText(HTTPRequest::kGet, r->url, r->host, r->headerLines, r->body, &r->wire) ||
        !Enqueue(r)) {
        if (r != nullptr) {
            MEM_DELETE(r);
        }
        Log::Warning(kNetworkCategory, "Failed to create HTTP Get Request.");
        return false;
    }
    return true;
}

bool HTTPConnectionManager::CreatePost(const Request& request) {
    HTTPRequest* r = MakeRequest(HTTPRequest::kPost, request, request.url);
    const String referer(mNetwork != nullptr ? mNetwork->GetReferer() : String());
    const bool made =
        r != nullptr &&
        HTTPRequest::BuildPostHeaders(mPostBody, r->callbacks.extra, referer, &r->headerLines, &r->body) &&
        HTTPRequest::BuildRequestText(HTTPRequest::kPost, r->url, r->host, r->headerLines, r->body, &r->wire);
    // The collected fields are dropped whether or not the request was made, so a failed POST
    // cannot leak its fields into the next one.
    mPostBody.Reset(false);
    if (!made || !Enqueue(r)) {
        if (r != nullptr) {
            MEM_DELETE(r);
        }
        Log::Warning(kNetworkCategory, "Failed to create HTTP Post Request.");
        return false;
    }
    return true;
}

bool HTTPConnectionManager::CreateFilePost(const Request& request, const Buffer& content, const String& fileName) {
    HTTPRequest* r = MakeRequest(HTTPRequest::kFilePost, request, request.url);
    const String referer(mNetwork != nullptr ? mNetwork->GetReferer() : String());
    if (r == nullptr ||
        !HTTPRequest::BuildFilePostHeaders(content, fileName, r->callbacks.extra, referer, &r->headerLines, &r->body) ||
        !HTTPRequest::BuildRequestText(HTTPRequest::kFilePost, r->url, r->host, r->headerLines, r->body, &r->wire) ||
        !Enqueue(r)) {
        if (r != nullptr) {
            MEM_DELETE(r);
        }
        Log::Warning(kNetworkCategory, "Failed to create HTTP File Post Request.");
        return false;
    }
    // The request can still be touched after Enqueue: only Update moves it to a slot, and that
    // runs on this same thread.
    r->fileName.Set(fileName);
    return true;
}

namespace {

// Appends the bytes with "&", "=", "+", "%" and control bytes as %XX.
void AppendEncoded(Buffer* body, const u8* bytes, u32 length) {
    static const char kHex[] = "0123456789ABCDEF";
    for (u32 i = 0; i < length; ++i) {
        const u8 c = bytes[i];
        // These bytes would be taken for separators or escapes in the body: "a&b" becomes "a%26b",
        // since "&" is 0x26 and its two halves pick "2" and "6". Spaces and bytes from 0x80 up
        // pass unchanged.
        if (c == '&' || c == '=' || c == '+' || c == '%' || c < 0x20 || c == 0x7F) {
            const u8 escaped[3] = {'%', static_cast<u8>(kHex[c >> 4]), static_cast<u8>(kHex[c & 0xF])};
            body->Append(3, escaped);
        } else {
            body->Append(1, &c);
        }
    }
}

}  // namespace

// Name and value are encoded, so they may contain any byte. Fields a=1 and b=2 give "a=1&b=2"; a
// null value gives "a=", and a missing or empty name adds nothing.
void HTTPConnectionManager::AddPostField(const char* name, const u8* bytes, u32 length) {
    if (name == nullptr || name[0] == '\0') {
        return;
    }
    if (mPostBody.GetSize() != 0) {
        mPostBody.Append(1, "&");
    }
    AppendEncoded(&mPostBody, reinterpret_cast<const u8*>(name), static_cast<u32>(std::strlen(name)));
    mPostBody.Append(1, "=");
    if (bytes != nullptr) {
        AppendEncoded(&mPostBody, bytes, length);
    }
}

void HTTPConnectionManager::AppendPostData(const String& text) {
    if (!text.IsEmpty()) {
        // Added as it stands, with neither encoding nor a separator; the caller supplies any "&"
        // it needs.
        mPostBody.Append(text.GetTextLength(), text.GetText());
    }
}

void HTTPConnectionManager::ClearPostData() {
    mPostBody.Reset(false);
}

void HTTPConnectionManager::OpenURL(const String& url, const char* target, i32 clientMode) {
    // In a client mode other than 0, file addresses are not passed on. The rest goes to the
    // registered callback and does not touch the request queue.
    if (url.IsEmpty() || (clientMode != 0 && url.StartsWith(String("file://")))) {
        return;
    }
    if (mOpenURL == nullptr) {
        return;
    }
    const String effectiveTarget((target != nullptr && target[0] != '\0') ? target : "_self");
    mOpenURL(url, effectiveTarget, mOpenURLUser);
}

// ---------------------------------------------------------------------------
// [SECTION] Update
// ---------------------------------------------------------------------------

void HTTPConnectionManager::TakeWorkerState(HTTPRequest* r) {
    // Update holds the lock during this call. It copies what the worker produced into fields that
    // belong to the main thread, so that the callbacks can later run without the lock.
    if (r->received.GetSize() != 0) {
        if (r->responseBody.GetSize() == 0) {
            // With nothing left over from before, the buffers simply change places and a large
            // body is not copied.
            r->responseBody.Swap(r->received);
        } else if (r->responseBody.GetSize() > kMaxUndelivered - r->received.GetSize() ||
                   !AppendGrowing(&r->responseBody, r->received.GetSize(), r->received.GetData())) {
            // Bytes the callback keeps not taking: capped.
            Log::WarningF(kNetworkCategory, "%s: over %u undelivered bytes", r->url.GetText(), kMaxUndelivered);
            r->wireBadReply = true;
        }
        r->received.Reset(false);
    }
    if (r->wireActivity) {
        r->wireActivity = false;
        // The worker only sets a flag; the timer itself is used on the main thread alone.
        r->timer.Reset();
    }
    if (r->wireHeaderKnown && !r->headerKnown) {
        r->headerKnown = true;
        r->responseHeader.Set(r->wireHeader);
        const char* header = r->responseHeader.GetText();
        const u32 length = r->responseHeader.GetTextLength();
        r->statusOk = HTTPResponse::IsStatusAccepted(header, length);
        // Copied before the EndsWell test below, which reads this copy and not the worker's field.
        r->lengthUnknown = r->wireLengthUnknown;
        r->contentLength = r->wireContentLength;
        HTTPResponse::CollectSetCookies(header, length, &r->setCookies);
    }
    // Progress counts sent bytes until the header is here and body bytes from then on.
    r->transferred = r->headerKnown ? r->wireTransferred : r->wireSent;
    r->gotData = r->gotData || r->wireSent != 0 || r->wireTransferred != 0;
    if (r->headerKnown && EndsWell(r)) {
        r->complete = true;
    }
}

// Under the lock: the reply is whole, by its length, its last chunk, or
// (a reply of unknown length) the peer's close.
bool HTTPConnectionManager::EndsWell(const HTTPRequest* r) {
    return r->wireComplete || (r->wireClosed && r->lengthUnknown && !r->wireChunked);
}

void HTTPConnectionManager::EndRequest(HTTPRequest* r) {
    // Makes a second call harmless. The request is only marked here; Update frees it in a later
    // frame, so callers may go on reading it for the rest of this one.
    if (r->finished) {
        return;
    }
    // Done before the lock is taken, and the lock is taken here, so callers must not hold it.
    MergeCookies(r);
    mLock.Lock();
    r->finished = true;
    mLock.Unlock();
}

// Each "name=value; " pair replaces the pair of that name in the exact
// host's record.
void HTTPConnectionManager::MergeCookies(HTTPRequest* r) {
    if (mNetwork == nullptr || mNetwork->GetClientMode() == 0 || r->setCookies.IsEmpty() || !r->hasHostRecord) {
        r->setCookies.Clear();
        return;
    }
    HostTable* table = mNetwork->GetHostTable();
    NetworkRecord* record = table != nullptr ? table->FindRecord(r->hostRecordKey) : nullptr;
    if (record == nullptr) {
        r->setCookies.Clear();
        return;
    }
    String cookies(record->extra);
    const String& pairs = r->setCookies;
    u32 at = 0;
    while (at < pairs.GetTextLength()) {
        // Each pair must end in ";", so the blank after the last one finds none and ends the loop.
        // For "a=3; b=4; " the pairs are "a=3" and "b=4".
        i32 end = pairs.Find(";", at, -1, true, false);
        if (end < 0) {
            break;
        }
        String pair;
        pair.InitSubstring(pairs, at, static_cast<u32>(end) - at);
        pair.TrimLeft(" ");
        // Moved on before the checks, so a skipped pair cannot be read again forever.
        at = static_cast<u32>(end) + 1;
        const i32 equals = pair.Find("=", 0, -1, true, false);
        if (pair.IsEmpty() || equals <= 0 || HTTPRequest::HasLineBreak(pair)) {
            continue;
        }
        String name;
        // The name keeps its "=", so "a=" does not match the start of "ab=1".
        name.InitLeft(pair, static_cast<u32>(equals) + 1);
        // Remove "name=...;" where it starts a pair.
        u32 search = 0;
        while (search < cookies.GetTextLength()) {
            const i32 found = cookies.Find(name.GetText(), search, -1, true, false);
            if (found < 0) {
                break;
            }
            // Only a match at the start of a pair counts; looking for "a=" inside "xa=1" goes on
            // one character later.
            if (found == 0 || cookies.GetText()[found - 1] == ' ' || cookies.GetText()[found - 1] == ';') {
                i32 stop = cookies.Find(";", static_cast<u32>(found), -1, true, false);
                u32 removeEnd = stop < 0 ? cookies.GetTextLength() : static_cast<u32>(stop) + 1;
                // The blank goes too: in "a=1; b=2; " the new "a=3" removes five characters and is
                // put at the end, giving "b=2; a=3; ".
                if (removeEnd < cookies.GetTextLength() && cookies.GetText()[removeEnd] == ' ') {
                    ++removeEnd;
                }
                cookies.Remove(static_cast<u32>(found), removeEnd - static_cast<u32>(found));
                break;
            }
            search = static_cast<u32>(found) + 1;
        }
        cookies.Append(pair);
        cookies.AppendText("; ");
    }
    // When the merged text is too long the record keeps its former cookies and all the new ones
    // are lost, not just the excess.
    if (cookies.GetTextLength() <= kMaxCookieText) {
        record->extra.Set(cookies);
    } else {
        Log::WarningF(kNetworkCategory, "Cookies of %s over %u bytes dropped", r->host.GetText(), kMaxCookieText);
    }
    // FollowRedirect merges early and EndRequest merges again; with the text cleared the second
    // call does nothing.
    r->setCookies.Clear();
}

i32 HTTPConnectionManager::Call(HTTPRequest* r, const u8* data, i32 size) {
    if (r->callbacks.data == nullptr) {
        return kResultFinished;
    }
    // The size argument also carries outcomes: Fail passes kResultFailed there, with no data.
    // Without a callback the answer is kResultFinished.
    const i32 code = r->callbacks.data(size > 0 ? data : nullptr, size, r->contentLength, r->complete,
                                       r->responseHeader.GetText(), r->callbacks.dataUser1, r->callbacks.dataUser2);
    return code;
}

void HTTPConnectionManager::DropOutstandingState() {
    HostTable* table = mNetwork != nullptr ? mNetwork->GetHostTable() : nullptr;
    // Only the value 1 is taken back to 0; any other state is left as it is.
    if (table != nullptr && table->requestState == 1) {
        table->requestState = 0;
    }
}

void HTTPConnectionManager::Fail(HTTPRequest* r) {
    r->statusOk = false;
    Call(r, nullptr, kResultFailed);
    DropOutstandingState();
    EndRequest(r);
}

// True means that the request is over for this frame. It may even have been deleted after a pause,
// so the caller must not touch it again.
bool HTTPConnectionManager::Deliver(HTTPRequest* r) {
    const u32 size = r->responseBody.GetSize();
    if (r->callbacks.data == nullptr) {
        r->bytesDelivered += static_cast<i32>(size);
        r->responseBody.Reset(false);
        if (r->lengthUnknown || r->complete) {
            EndRequest(r);
            return true;
        }
        return false;
    }
    // An empty body is offered only once, when the reply is complete, so that the callback learns
    // of the end even if no bytes came with it.
    if (size == 0 && (!r->complete || r->deliveredFinal)) {
        return false;
    }
    if (r->complete) {
        r->deliveredFinal = true;
    }
    const i32 code = Call(r, r->responseBody.GetData(), static_cast<i32>(size));
    const i32 previous = r->lastCode;
    r->lastCode = code;
    switch (code) {
        case kResultFinished:
            r->complete = true;
            r->bytesDelivered += static_cast<i32>(size);
            r->responseBody.Reset(true);
            EndRequest(r);
            return true;
        case kResultKeep:
            // Only the first kResultKeep in a row restarts the timer, so a callback that keeps
            // refusing does not hold the request alive by that alone. The body is not cleared: 100
            // kept bytes and 50 new ones are offered as 150.
            if (!r->complete && previous != code) {
                r->timer.Reset();
            }
            // Offered again with the next bytes (or at the time-out).
            r->deliveredFinal = false;
            return false;
        case kResultFailed:
            Log::WarningF(kClientCategory, "%s cannot be processed.", r->url.GetText());
            r->bytesDelivered += static_cast<i32>(size);
            r->responseBody.Reset(true);
            EndRequest(r);
            return true;
        case kResultNotYet:
            // Unlike kResultKeep, this restarts the timer on every call while a body of known
            // length is still arriving.
            if (!r->complete && !r->lengthUnknown) {
                r->timer.Reset();
            }
            r->deliveredFinal = false;
            return false;
        case kResultPause: {
            // The bytes offered with the pause were taken (a cache stores
            // them first): the Range starts after them.
            r->bytesDelivered += static_cast<i32>(size);
            mLock.Lock();
            r->SetPaused(true);
            r->responseBody.Reset(true);
            // Taken out of its slot under the lock, so the worker cannot step it while it waits in
            // the queue. The lock is released before Enqueue, which takes it again.
            if (r->slotIndex >= 0 && mSlots[r->slotIndex] == r) {
                mSlots[r->slotIndex] = nullptr;
            }
            r->slotIndex = -1;
            mLock.Unlock();
            r->finished = false;
            r->deliveredFinal = false;
            if (!Enqueue(r)) {
                MEM_DELETE(r);
            }
            return true;
        }
        default:
            r->bytesDelivered += static_cast<i32>(size);
            // Any other code means that the bytes were taken and more are welcome, so the next
            // call starts with fresh data.
            r->responseBody.Reset(false);
            if (!r->complete && previous != code) {
                r->timer.Reset();
            }
            return false;
    }
}

void HTTPConnectionManager::TimeOut(HTTPRequest* r) {
    if (!r->lengthUnknown && r->bytesDelivered == 0) {
        Log::WarningF(kClientCategory, "%s timeout", r->url.GetText());
    }
    // Once bytes have moved, the callback gets a last offer of what is there, marked complete. If
    // its answer is neither finished nor failed, a failure call follows so that it knows nothing
    // more will come.
    if (r->gotData) {
        r->complete = true;
        r->contentLength = r->transferred;
        const i32 code = Call(r, r->responseBody.GetData(), static_cast<i32>(r->responseBody.GetSize()));
        r->responseBody.Reset(true);
        if (code != kResultFinished && code != kResultFailed) {
            r->statusOk = false;
            Call(r, nullptr, kResultFailed);
        }
    } else {
        r->statusOk = false;
        Call(r, nullptr, kResultFailed);
    }
    DropOutstandingState();
    EndRequest(r);
}

bool HTTPConnectionManager::FollowRedirect(HTTPRequest* r) {
    // False leaves the reply to be delivered as usual. True means that r has been ended, either
    // replaced by a new request or reported as failed.
    String location;
    if (!HTTPResponse::GetLocation(r->responseHeader.GetText(), r->responseHeader.GetTextLength(), &location)) {
        return false;  // delivered like any other reply
    }
    const i32 code = HTTPResponse::GetStatusCode(r->responseHeader.GetText(), r->responseHeader.GetTextLength());
    // "scheme:" in front makes the address absolute; only http and https
    // are followed.
    const char* text = location.GetText();
    u32 schemeEnd = 0;
    while ((text[schemeEnd] >= 'a' && text[schemeEnd] <= 'z') || (text[schemeEnd] >= 'A' && text[schemeEnd] <= 'Z') ||
           (schemeEnd > 0 && ((text[schemeEnd] >= '0' && text[schemeEnd] <= '9') || text[schemeEnd] == '+' ||
                              text[schemeEnd] == '-' || text[schemeEnd] == '.'))) {
        ++schemeEnd;
    }
    // "https:" is a scheme because its letters are followed by a colon; in "page.html" the scan
    // stops at the end of the text, so that is relative.
    const bool absolute = schemeEnd > 0 && text[schemeEnd] == ':';
    bool refused = HTTPRequest::HasLineBreak(location) || r->redirects >= HTTPRequest::kMaxRedirects;
    if (absolute && !refused) {
        String scheme;
        scheme.InitLeft(location, schemeEnd);
        // The lengths 5 and 6 include the terminating NUL, so "httpx" does not pass as "http". The
        // "://" must also follow the scheme directly.
        refused = (strncasecmp(scheme.GetText(), "http", 5) != 0 && strncasecmp(scheme.GetText(), "https", 6) != 0) ||
                  location.Find("://", 0, -1, true, false) != static_cast<i32>(schemeEnd);
    }
    String url;
    if (!refused) {
        if (absolute) {
            url.Set(location);
        } else {
            // Same scheme, host and port.
            url.SetText(r->secure ? "https://" : "http://");
            url.Append(r->targetHost);
            url.Append(String::FromInt(r->targetPort));
            // The port was appended without its colon, which now goes in front of it: host "a"
            // with port 8080 reads "a8080", and inserting four characters from the end gives
            // "a:8080".
            url.Insert(String(":"), url.GetTextLength() - String::FromInt(r->targetPort).GetTextLength());
            if (location.GetText()[0] != '/') {
                url.AppendChar('/');
            }
            url.Append(location);
        }
    }
    HTTPRequest* next = nullptr;
    bool made = false;
    if (!refused) {
        String host;
        i32 port = 0;
        bool secure = false;
        NetworkAddress::ParseURL(url, &host, &port, &secure);
        const bool sameOrigin = host.EqualsCString(r->targetHost.GetText()) && port == r->targetPort;
        // 307 keeps a POST on the same host; any other redirect is a GET.
        const bool keepPost = r->kind != HTTPRequest::kGet && code == 307 && sameOrigin;
        Request callbacks = r->callbacks;
        callbacks.cancel = nullptr;
        callbacks.extra.Clear();  // the new host's own cookies
        // Must come before MakeRequest, which fills the cleared cookies from the host record;
        // cookies set by the redirect itself are then sent with the next request.
        MergeCookies(r);
        next = MakeRequest(keepPost ? r->kind : HTTPRequest::kGet, callbacks, url);
        if (next != nullptr) {
            // The count travels along the chain, so a loop of redirects ends at kMaxRedirects.
            next->redirects = r->redirects + 1;
            const String referer(mNetwork != nullptr ? mNetwork->GetReferer() : String());
            if (keepPost) {
                next->headerLines.Set(r->headerLines);
                // The old header lines describe this body, so both are taken over together without
                // being built again.
                next->body.Set(r->body);
                made = true;
            } else {
                made = HTTPRequest::BuildGetHeaders(next->callbacks.extra, referer, &next->headerLines);
            }
            made = made && HTTPRequest::BuildRequestText(next->kind, next->url, next->host, next->headerLines,
                                                         next->body, &next->wire);
        }
    }
    if (!made) {
        if (next != nullptr) {
            MEM_DELETE(next);
        }
        Log::WarningF(kNetworkCategory, "Redirect of %s refused", r->url.GetText());
        Fail(r);
        return true;
    }
    // No callback is made for the old request; the new one carries the same data callback and
    // reports in its place.
    EndRequest(r);
    if (!Enqueue(next)) {
        MEM_DELETE(next);
    }
    return true;
}

void HTTPConnectionManager::FreeRequest(HTTPRequest* r) {
    MEM_DELETE(r);
}

void HTTPConnectionManager::WakeWorker() {
    // The worker is made at the first request and started again if it is not running. StartQueued
    // calls this with the lock held, so the worker sees the new slot once the lock is released.
    if (mWorker == nullptr) {
        mWorker = MEM_NEW(kMemoryTagNetwork, HTTPWorker, this);
        if (mWorker == nullptr) {
            return;
        }
    }
    if (!mWorker->IsRunning()) {
        mWorker->Start();
    }
    mWorker->Wake();
}

void HTTPConnectionManager::Update() {
    // A busy lock costs one frame of delay instead of a stall.
    if (!mLock.TryLock()) {
        return;
    }
    bool freed = false;
    // Filled under the lock and worked through without it, because callbacks may create or cancel
    // requests and those calls take the lock. The pointers stay valid since CancelRequestsOf only
    // marks running requests.
    HTTPRequest* live[kSlotCount];
    u32 liveCount = 0;
    for (u32 i = 0; i < kSlotCount; ++i) {
        HTTPRequest* r = mSlots[i];
        if (r == nullptr) {
            continue;
        }
        if (r->finished) {
            mSlots[i] = nullptr;
            FreeRequest(r);
            freed = true;
            continue;
        }
        TakeWorkerState(r);
        live[liveCount++] = r;
    }
    mLock.Unlock();

    const bool stopping = mNetwork != nullptr && mNetwork->IsStopping();
    const i32 socketTimeout = mNetwork != nullptr ? mNetwork->GetSocketTimeout() : 5;
    bool ended = false;
    for (u32 k = 0; k < liveCount; ++k) {
        HTTPRequest* r = live[k];
        if (r->IsCancelQueried()) {
            // A queried cancel ends the request without calling its data callback.
            r->cancelled = true;
            r->statusOk = false;
            EndRequest(r);
            ended = true;
            continue;
        }
        if (r->headerKnown && !r->redirectChecked) {
            // Looked at once per request, so a redirect without a usable location is delivered as
            // a normal reply from then on.
            r->redirectChecked = true;
            if (HTTPResponse::IsRedirect(r->responseHeader.GetText(), r->responseHeader.GetTextLength()) &&
                FollowRedirect(r)) {
                ended = true;
                continue;
            }
        }
        // The frame never waits for the worker: a request whose state it
        // holds is looked at again next frame.
        if (!mLock.TryLock()) {
            continue;
        }
        // A close before the declared length or the last chunk cut the
        // body short.
        const bool failed = r->wireFailed || r->wireBadReply || (r->wireClosed && !r->headerKnown) ||
                            (r->wireClosed && r->headerKnown && !EndsWell(r));
        const bool tlsFailed = r->wireTLSFailed;
        const bool connecting = r->wireConnecting;
        mLock.Unlock();
        // A reply that is already complete is still delivered, even if its connection failed
        // afterwards.
        if (failed && !r->complete) {
            if (tlsFailed) {
                Log::WarningF(kNetworkCategory, "Secure connection to %s failed its certificate check",
                              r->targetHost.GetText());
            } else if (r->headerKnown) {
                Log::WarningF(kClientCategory, "%s failed", r->url.GetText());
            }
            r->cancelled = true;
            Fail(r);
            ended = true;
            continue;
        }
        // The body of a reply with an unaccepted status is not delivered; the callback only learns
        // of the failure.
        if (r->headerKnown && !r->statusOk) {
            Log::WarningF(kClientCategory, "%s failed", r->url.GetText());
            Fail(r);
            ended = true;
            continue;
        }
        if (r->headerKnown && Deliver(r)) {
            ended = true;
            continue;
        }
        r->timer.Update();
        const bool connectTimedOut = connecting && r->timer.GetElapsed() > static_cast<float>(socketTimeout);
        if (stopping || connectTimedOut || r->IsTimedOut()) {
            TimeOut(r);
            ended = true;
        }
    }
    // New requests start only in a frame in which none ended or was freed.
    if (freed || ended) {
        return;
    }
    StartQueued();
}

// Starts one request at most, the first in the queue that is ready. Requests that were cancelled
// while queued are removed along the way.
void HTTPConnectionManager::StartQueued() {
    if (!mLock.TryLock()) {
        return;
    }
    const u32 running = GetRunningCount();
    if (running >= mMaxRunning || mQueueCount == 0) {
        mLock.Unlock();
        return;
    }
    // Tries as many slots as may still be filled, from mNextSlot on: with 4 allowed and 1 running,
    // three slots. If those are all taken, nothing starts in this frame.
    for (u32 probe = 0; probe < mMaxRunning - running; ++probe) {
        const u32 slot = (mNextSlot + probe) % kSlotCount;
        if (mSlots[slot] != nullptr) {
            continue;
        }
        for (u32 q = 0; q < mQueueCount; ++q) {
            HTTPRequest* r = mQueue[q];
            if (r->IsCancelQueried()) {
                RemoveQueuedAt(q);
                FreeRequest(r);
                mLock.Unlock();
                // Returns at once because the removal has shifted the entries behind q; the next
                // frame continues.
                return;
            }
            // A request that stays paused is passed over without losing its place, and those
            // behind it may go first.
            if (r->paused && !r->QueryPause()) {
                continue;
            }
            RemoveQueuedAt(q);
            r->slotIndex = static_cast<i32>(slot);
            // Time spent in the queue must not count towards the connect or reply time-out.
            r->timer.Reset();
            mSlots[slot] = r;
            mNextSlot = static_cast<u16>((slot + 1) % kSlotCount);
            WakeWorker();
            mLock.Unlock();
            return;
        }
        mLock.Unlock();
        return;
    }
    mLock.Unlock();
}

// ---------------------------------------------------------------------------
// [SECTION] Cancel, stop, destruction
// ---------------------------------------------------------------------------

void HTTPConnectionManager::CancelRequestsOf(uintptr_t owner) {
    mLock.Lock();
    for (HTTPRequest* r : mSlots) {
        if (r != nullptr && r->callbacks.dataUser1 == owner) {
            r->cancelled = true;
            // Running requests are only marked, because Update may be in the middle of its list
            // when a callback cancels; it frees them in a later frame. Queued ones are in no such
            // list and go at once. Neither gets a callback.
            r->finished = true;
        }
    }
    for (u32 q = 0; q < mQueueCount;) {
        if (mQueue[q]->callbacks.dataUser1 == owner) {
            HTTPRequest* r = mQueue[q];
            // The next entry moves into place q, so q advances only when nothing was removed.
            RemoveQueuedAt(q);
            FreeRequest(r);
        } else {
            ++q;
        }
    }
    mLock.Unlock();
}

void HTTPConnectionManager::Stop() {
    // The lock keeps the worker out of the requests while they are freed; afterwards it finds
    // empty slots. The thread itself goes on running, and no callbacks are made.
    mLock.Lock();
    for (HTTPRequest*& r : mSlots) {
        if (r != nullptr) {
            FreeRequest(r);
            r = nullptr;
        }
    }
    for (u32 q = 0; q < mQueueCount; ++q) {
        FreeRequest(mQueue[q]);
    }
    mQueueCount = 0;
    mNextSlot = 0;
    mLock.Unlock();
}

HTTPConnectionManager::~HTTPConnectionManager() {
    if (mWorker != nullptr) {
        // The worker goes first, since it uses the slots and the lock. The wake-up inside
        // RequestStop ends its poll early, but a name lookup in progress has to return before the
        // thread can finish.
        mWorker->RequestStop();
        while (mWorker->IsRunning()) {
            usleep(1000);
        }
        MEM_DELETE(mWorker);
        mWorker = nullptr;
    }
    Stop();
    if (mQueue != nullptr) {
        Memory::Free(mQueue, static_cast<u32>(mQueueCapacity * sizeof(HTTPRequest*)));
    }
    // Comes last because Stop still takes the lock.
    mLock.Destroy();
}
