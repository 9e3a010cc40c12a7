// The HTTP client's reply header readers against http-parser collecting
// the same fields, and a loopback download through the manager (taken on
// Update) against a plain blocking recv loop over a socket to the same
// server.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <http_parser.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ClientCore/Network/HTTP/HTTPConnectionManager.h"
#include "ClientCore/Network/HTTP/HTTPResponse.h"
#include "ClientCore/Network/NetworkManager.h"
#include "support/BenchSize.h"
#include "support/LoopbackHttpServer.h"

namespace {

// Built on the first call, which both benchmarks make before their timed loop, and then shared, so
// both read the same texts. The numbers differ from header to header: number 2 has length 2,
// session=15838 and /next/page?id=2.
const std::vector<std::string>& Headers() {
    static const std::vector<std::string> headers = [] {
        std::vector<std::string> list;
        const size_t count = BenchSize(100000, 1000);
        for (size_t i = 0; i < count; ++i) {
            list.push_back("HTTP/1.1 302 Found\r\nServer: loopback\r\nContent-Length: " + std::to_string(i) +
                           "\r\nSet-Cookie: session=" + std::to_string(i * 7919) +
                           "; Path=/; HttpOnly\r\nSet-Cookie: lang=en\r\nContent-Type: text/html\r\nLocation: "
                           "/next/page?id=" +
                           std::to_string(i) + "\r\n\r\n");
        }
        return list;
    }();
    return headers;
}

struct Fields {
    int status = 0;
    long long length = -1;
    std::string cookies;
    std::string location;
};

void Ours_ReadResponseHeader(benchmark::State& state) {
    const std::vector<std::string>& headers = Headers();
    for (auto _ : state) {
        for (const std::string& h : headers) {
            u32 length = 0;
            // Sets length to the extent of the header, which bounds every reader below. Each of
            // them gets the whole header text and looks for its own field.
            HTTPResponse::SplitHeader(reinterpret_cast<const u8*>(h.data()), static_cast<u32>(h.size()), &length);
            const char* text = h.data();
            Fields fields;
            fields.status = HTTPResponse::GetStatusCode(text, length);
            i32 contentLength = 0;
            HTTPResponse::GetContentLength(text, length, &contentLength);
            fields.length = contentLength;
            String cookies;
            HTTPResponse::CollectSetCookies(text, length, &cookies);
            String location;
            HTTPResponse::GetLocation(text, length, &location);
            benchmark::DoNotOptimize(fields);
            benchmark::DoNotOptimize(cookies.GetText());
            benchmark::DoNotOptimize(location.GetText());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * headers.size()));
}
BENCHMARK(Ours_ReadResponseHeader);

// Carries what one callback must remember for the next: the parser reports a field's name and its
// value in separate calls. A new one is made for each header, so cookies do not run over into the
// next.
struct PeerState {
    Fields fields;
    std::string field;
    bool inSetCookie = false;
    bool inLocation = false;
};

int OnField(http_parser* parser, const char* at, size_t length) {
    PeerState* s = static_cast<PeerState*>(parser->data);
    s->field.assign(at, length);
    // strncasecmp compares only the first length characters, so a shorter name such as "Set" would
    // match too; the length test rules that out.
    s->inSetCookie = strncasecmp(at, "Set-Cookie", length) == 0 && length == 10;
    s->inLocation = strncasecmp(at, "Location", length) == 0 && length == 8;
    return 0;
}

int OnValue(http_parser* parser, const char* at, size_t length) {
    PeerState* s = static_cast<PeerState*>(parser->data);
    if (s->inSetCookie) {
        // Keeps only the name and value in front of the first semicolon and joins cookies with ";
        // ". Header 1 gives "session=7919; lang=en; ".
        const char* semicolon = static_cast<const char*>(std::memchr(at, ';', length));
        s->fields.cookies.append(at, semicolon != nullptr ? static_cast<size_t>(semicolon - at) : length);
        s->fields.cookies += "; ";
    } else if (s->inLocation) {
        s->fields.location.assign(at, length);
    }
    return 0;
}

int OnHeadersComplete(http_parser* parser) {
    PeerState* s = static_cast<PeerState*>(parser->data);
    s->fields.status = static_cast<int>(parser->status_code);
    s->fields.length = static_cast<long long>(parser->content_length);
    // The text ends at the blank line although Content-Length announces more, so the parser is
    // told not to wait for body bytes.
    return 1;  // no body
}

void Peer_ReadResponseHeader(benchmark::State& state) {
    const std::vector<std::string>& headers = Headers();
    http_parser_settings settings;
    http_parser_settings_init(&settings);
    settings.on_header_field = OnField;
    settings.on_header_value = OnValue;
    settings.on_headers_complete = OnHeadersComplete;
    for (auto _ : state) {
        for (const std::string& h : headers) {
            http_parser parser;
            http_parser_init(&parser, HTTP_RESPONSE);
            PeerState s;
            parser.data = &s;
            http_parser_execute(&parser, &settings, h.data(), h.size());
            benchmark::DoNotOptimize(s.fields);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * headers.size()));
}
BENCHMARK(Peer_ReadResponseHeader);

constexpr size_t kChunk = 1024 * 1024;

// A whole number of chunks, so the division in BigReply leaves no remainder and the announced
// length matches the repeated body.
size_t DownloadSize() {
    return BenchSize(256, 4) * kChunk;
}

// Only one chunk of the body is held in memory and the server repeats it, so the reply stays small
// however large the download is.
LoopbackHttpServer::Reply BigReply() {
    LoopbackHttpServer::Reply reply;
    reply.bytes = "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(DownloadSize()) + "\r\n\r\n";
    reply.repeatBytes.assign(kChunk, 'b');
    reply.repeat = DownloadSize() / kChunk;
    return reply;
}

struct Taken {
    size_t bytes = 0;
    bool done = false;
};

// Data callback, with the address of the Taken in user. A negative size means failure: done is
// still set, so the waiting loop ends, and the byte count stays short, which the caller reports.
// Pieces before the last one return 1.
i32 Take(const u8*, i32 size, i32, bool finished, const char*, uintptr_t user, uintptr_t) {
    Taken* taken = reinterpret_cast<Taken*>(user);
    if (size < 0) {
        taken->done = true;
        return HTTPConnectionManager::kResultFailed;
    }
    taken->bytes += static_cast<size_t>(size);
    taken->done = finished;
    return finished ? HTTPConnectionManager::kResultFinished : 1;
}

void Ours_LoopbackDownload(benchmark::State& state) {
    LoopbackHttpServer server;
    server.AddReply(BigReply());
    server.Start();
    NetworkManager network;
    HTTPConnectionManager http;
    http.SetNetworkManager(&network);
    for (auto _ : state) {
        // The request holds only the address of taken, so taken must stay alive until the callback
        // has reported the end.
        Taken taken;
        HTTPConnectionManager::Request request;
        request.url.SetText(server.URL("/big").c_str());
        request.data = &Take;
        request.dataUser1 = reinterpret_cast<uintptr_t>(&taken);
        http.CreateGet(request);
        // A frame loop as the client runs it, at a fast pace (a frame of
        // 0.2 ms) rather than spinning.
        while (!taken.done) {
            http.Update();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        http.Update();
        http.Update();
        if (taken.bytes != DownloadSize()) {
            state.SkipWithError("short download");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * DownloadSize()));
}
// Real time is needed because the loop mostly sleeps between updates, and sleeping does not count
// as CPU time.
BENCHMARK(Ours_LoopbackDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

void Peer_LoopbackDownload(benchmark::State& state) {
    LoopbackHttpServer server;
    server.AddReply(BigReply());
    server.Start();
    // The spare 4096 bytes hold the reply header. They also keep room free at the end, since a
    // recv into zero bytes returns 0 and would look like a closed connection.
    std::vector<char> buffer(DownloadSize() + 4096);
    for (auto _ : state) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<u16>(server.Port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            state.SkipWithError("connect failed");
            break;
        }
        const char request[] = "GET /big HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        // Leaves out the terminating zero, which is not part of the request.
        send(fd, request, sizeof(request) - 1, 0);
        size_t got = 0;
        // Reads until the server closes the connection (0) or an error occurs (negative).
        // Content-Length is not looked at, so the end of the reply is the close itself.
        for (;;) {
            const ssize_t n = recv(fd, buffer.data() + got, buffer.size() - got, 0);
            if (n <= 0) {
                break;
            }
            got += static_cast<size_t>(n);
        }
        close(fd);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * DownloadSize()));
}
BENCHMARK(Peer_LoopbackDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
