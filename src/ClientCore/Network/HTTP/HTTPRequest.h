#pragma once

// HTTPRequest: one request of the HTTP client, and the builders of its
// text. Requests speak HTTP/1.0 with "Connection: close".
//
// Request text: "GET "/"POST ", the target (path and query, "/" without
// one), " HTTP/1.0\r\n", "Host: host\r\n", "User-Agent: Tovrix
// WebPlayer\r\n", the header lines of the kind, "\r\n", the body.
//
// Threads: the manager's worker reads and writes the fields marked
// [worker] under the manager's lock; everything else belongs to the main
// thread.

#include <cstdint>

#include "ClientCore/Network/HTTP/HTTPConnectionManager.h"
#include "ClientCore/Network/HTTP/HTTPResponse.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"

class HTTPConnection;

class HTTPRequest {
public:
    enum Kind : i32 { kGet = 1, kPost = 2, kFilePost = 3 };

    static constexpr u32 kMaxRedirects = 8;

    HTTPRequest() = default;
    ~HTTPRequest();
    HTTPRequest(const HTTPRequest&) = delete;
    HTTPRequest& operator=(const HTTPRequest&) = delete;

    // True when the text holds CR, LF or NUL (never allowed in a line).
    static bool HasLineBreak(const String& text);

    // Header lines of a GET. False when cookie or referer could break a
    // line.
    static bool BuildGetHeaders(const String& cookie, const String& referer, String* lines);
    // Header lines and body of a form POST of pending: header lines in
    // front of a "\n\n" in pending are lifted into the header.
    static bool BuildPostHeaders(const Buffer& pending, const String& cookie, const String& referer, String* lines,
                                 Buffer* body);
    // Multipart body of one file part (boundary "VendriFile") and its
    // header lines. False also for a '"' in the file name.
    static bool BuildFilePostHeaders(const Buffer& content, const String& fileName, const String& cookie,
                                     const String& referer, String* lines, Buffer* body);
    // The whole request text.
    static bool BuildRequestText(Kind kind, const String& url, const String& host, const String& lines,
                                 const Buffer& body, Buffer* wire);

    // Rebuilds the request text with the range line when the flag changes
    // (the connection closes; pausing drops the reply's header).
    void SetPaused(bool paused);
    // Asks onPause; whether the request may run again.
    bool QueryPause();
    // Idle limits: 20 s without header, 2 s once complete, 1 s for an open
    // reply of unknown length, else 20 s.
    bool IsTimedOut();
    bool IsCancelQueried() const;

    // Set at creation.
    Kind kind = kGet;
    String url;
    String host;
    String headerLines;
    String rangeLine;
    Buffer body;
    String fileName;
    HTTPConnectionManager::Request callbacks;
    u32 hostRecordKey = 0;
    bool hasHostRecord = false;
    String targetHost;
    i32 targetPort = 80;
    bool secure = false;
    u32 redirects = 0;
    u32 id = 0;

    // Main thread.
    String responseHeader;
    Buffer responseBody;  // undelivered body bytes
    i32 contentLength = 0;
    bool lengthUnknown = false;
    bool complete = false;
    bool paused = false;
    bool statusOk = true;
    bool gotData = false;
    bool redirectChecked = false;
    bool finished = false;
    bool cancelled = false;
    bool headerKnown = false;
    i32 transferred = 0;
    i32 bytesDelivered = 0;
    i32 lastCode = 1;
    i32 slotIndex = -1;
    Timer timer;

    // [worker] Filled by the worker; the main thread takes them over in
    // its update.
    HTTPConnection* connection = nullptr;
    Buffer wire;        // request text left to send
    Buffer received;    // body bytes not yet taken by the main thread
    String wireHeader;  // the reply's header once complete
    i32 wireContentLength = 0;
    i32 wireTransferred = 0;
    i32 wireSent = 0;
    bool wireHeaderKnown = false;
    bool wireLengthUnknown = true;
    bool wireComplete = false;
    bool wireFailed = false;    // a failed connection, TLS check or proxy
    bool wireBadReply = false;  // malformed header or body
    bool wireClosed = false;    // the peer closed
    bool wireActivity = false;  // bytes moved since the last update
    bool wireStarted = false;
    bool wireViaProxy = false;   // the direct connection failed: the proxy's
    bool wireTLSFailed = false;  // the certificate or host name check failed
    bool wireConnecting = true;  // not yet through connect, proxy and handshake
    bool wireChunked = false;
    HTTPResponse::ChunkedDecoder chunked;
    Buffer headerBytes;  // a header not yet complete

    // Set at creation: the SOCKS proxy tried when the direct connection
    // fails, empty for none.
    String proxyHost;
    i32 proxyPort = 0;
    String setCookies;
    bool deliveredFinal = false;
};
