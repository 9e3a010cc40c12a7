#include "ClientCore/Network/HTTP/HTTPRequest.h"

#include <cstring>

#include "ClientCore/Network/HTTP/HTTPConnection.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"

namespace {

void AppendLine(String* lines, const char* name, const String& value) {
    if (!value.IsEmpty()) {
        lines->AppendText(name);
        lines->Append(value);
        lines->AppendText("\r\n");
    }
}

bool Contains(const u8* bytes, u32 size, const char* text) {
    const u32 length = static_cast<u32>(std::strlen(text));
    for (u32 i = 0; i + length <= size; ++i) {
        if (std::memcmp(bytes + i, text, length) == 0) {
            return true;
        }
    }
    return false;
}

// Offset of the first "\n\n", or -1.
i32 FindBlankLine(const u8* bytes, u32 size) {
    for (u32 i = 0; i + 1 < size; ++i) {
        if (bytes[i] == '\n' && bytes[i + 1] == '\n') {
            return static_cast<i32>(i);
        }
    }
    return -1;
}

}  // namespace

HTTPRequest::~HTTPRequest() {
    if (connection != nullptr) {
        MEM_DELETE(connection);
        connection = nullptr;
    }
}

bool HTTPRequest::HasLineBreak(const String& text) {
    const char* bytes = text.GetText();
    const u32 length = text.GetTextLength();
    for (u32 i = 0; i < length; ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n' || bytes[i] == '\0') {
            return true;
        }
    }
    return false;
}

bool HTTPRequest::BuildGetHeaders(const String& cookie, const String& referer, String* lines) {
    if (HasLineBreak(cookie) || HasLineBreak(referer)) {
        return false;
    }
    lines->SetText("Content-Type: application/x-www-form-urlencoded\r\nConnection: close\r\n");
    AppendLine(lines, "Cookie: ", cookie);
    AppendLine(lines, "Referer: ", referer);
    return true;
}

bool HTTPRequest::BuildPostHeaders(const Buffer& pending, const String& cookie, const String& referer, String* lines,
                                   Buffer* body) {
    if (HasLineBreak(cookie) || HasLineBreak(referer)) {
        return false;
    }
    const u8* bytes = pending.GetData();
    const u32 size = pending.GetSize();
    const bool soap = bytes != nullptr && Contains(bytes, size, "<soap");

    // Header lines in front of a blank line: each non-empty with a ":".
    String lifted;
    bool hasReferer = false;
    u32 bodyStart = 0;
    const i32 blank = bytes != nullptr ? FindBlankLine(bytes, size) : -1;
    if (blank >= 0) {
        const u32 examined = static_cast<u32>(blank) + 1;  // through its first '\n'
        hasReferer = Contains(bytes, examined, "Referer:");
        bool allHeaders = true;
        u32 lineStart = 0;
        while (lineStart < examined && allHeaders) {
            u32 lineEnd = lineStart;
            while (lineEnd < examined && bytes[lineEnd] != '\n') {
                ++lineEnd;
            }
            bool colon = false;
            for (u32 i = lineStart; i < lineEnd; ++i) {
                if (bytes[i] == ':') {
                    colon = true;
                }
                if (bytes[i] == '\0' || bytes[i] == '\r') {
                    allHeaders = false;
                }
            }
            allHeaders = allHeaders && lineEnd > lineStart && colon;
            if (allHeaders) {
                lifted.AppendBytes(lineEnd - lineStart, bytes + lineStart);
                lifted.AppendText("\r\n");
            }
            lineStart = lineEnd + 1;
        }
        if (allHeaders) {
            bodyStart = static_cast<u32>(blank) + 2;
        } else {
            lifted.Clear();
        }
    }

    lines->SetText("Content-Type: ");
    lines->AppendText(soap ? "text/xml; charset=utf-8" : "application/x-www-form-urlencoded");
    lines->AppendText("\r\nConnection: close\r\n");
    if (!hasReferer) {
        AppendLine(lines, "Referer: ", referer);
    }
    lines->Append(lifted);
    const u32 bodySize = size - bodyStart;
    String length;
    length.Format("Content-Length: %u\r\n", bodySize);
    lines->Append(length);
    AppendLine(lines, "Cookie: ", cookie);
    body->Reset(false);
    return bodySize == 0 || body->Append(bodySize, bytes + bodyStart);
}

bool HTTPRequest::BuildFilePostHeaders(const Buffer& content, const String& fileName, const String& cookie,
                                       const String& referer, String* lines, Buffer* body) {
    if (HasLineBreak(cookie) || HasLineBreak(referer) || HasLineBreak(fileName) ||
        fileName.Find("\"", 0, -1, true, false) >= 0) {
        return false;
    }
    String head("--VendriFile\r\nContent-Disposition: form-data; name=\"VDFile\"; filename=\"");
    head.Append(fileName);
    head.AppendText("\"\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: binary\r\n\r\n");
    static const char kTrailer[] = "\r\n--VendriFile--\r\n";
    body->Reset(false);
    if (!body->Append(head.GetTextLength(), head.GetText()) ||
        (content.GetSize() != 0 && !body->Append(content.GetSize(), content.GetData())) ||
        !body->Append(sizeof(kTrailer) - 1, kTrailer)) {
        return false;
    }
    lines->SetText("Content-Type: multipart/form-data; boundary=VendriFile\r\nConnection: close\r\n");
    AppendLine(lines, "Referer: ", referer);
    String length;
    length.Format("Content-Length: %u\r\n", body->GetSize());
    lines->Append(length);
    AppendLine(lines, "Cookie: ", cookie);
    return true;
}

bool HTTPRequest::BuildRequestText(Kind kind, const String& url, const String& host, const String& lines,
                                   const Buffer& body, Buffer* wire) {
    if (HasLineBreak(url) || HasLineBreak(host)) {
        return false;
    }
    // The target: path and query after the authority.
    const i32 scheme = url.Find("://", 0, -1, true, false);
    const u32 authority = scheme >= 0 ? static_cast<u32>(scheme) + 3 : 0;
    const i32 slash = url.Find("/", authority, -1, true, false);
    String text(kind == kGet ? "GET " : "POST ");
    if (slash >= 0) {
        text.AppendBytes(url.GetTextLength() - static_cast<u32>(slash), url.GetText() + slash);
    } else {
        text.AppendChar('/');
    }
    text.AppendText(" HTTP/1.0\r\nHost: ");
    text.Append(host);
    text.AppendText("\r\nUser-Agent: Tovrix WebPlayer\r\n");
    text.Append(lines);
    text.AppendText("\r\n");
    wire->Reset(false);
    if (!wire->Append(text.GetTextLength(), text.GetText())) {
        return false;
    }
    return kind == kGet || body.GetSize() == 0 || wire->Append(body.GetSize(), body.GetData());
}

void HTTPRequest::SetPaused(bool flag) {
    if (flag == paused) {
        return;
    }
    paused = flag;
    if (connection != nullptr) {
        MEM_DELETE(connection);
        connection = nullptr;
    }
    timer.Reset();
    finished = false;
    if (!flag) {
        return;
    }
    responseHeader.Clear();
    headerKnown = false;
    redirectChecked = false;
    complete = false;
    if (bytesDelivered != 0 || transferred != 0) {
        rangeLine.Format("Range: bytes=%d-\r\n", bytesDelivered);
    }
    String lines(headerLines);
    lines.Append(rangeLine);
    BuildRequestText(kind, url, host, lines, body, &wire);
    // The worker starts over on the next connection.
    received.Reset(false);
    headerBytes.Reset(false);
    chunked.Reset();
    wireChunked = false;
    wireConnecting = true;
    wireTLSFailed = false;
    wireActivity = false;
    wireContentLength = 0;
    wireLengthUnknown = true;
    wireHeader.Clear();
    wireHeaderKnown = false;
    wireComplete = false;
    wireFailed = false;
    wireBadReply = false;
    wireClosed = false;
    wireStarted = false;
    wireViaProxy = false;
    wireTransferred = 0;
    wireSent = 0;
    transferred = 0;
}

bool HTTPRequest::QueryPause() {
    const i32 answer = callbacks.pause != nullptr ? callbacks.pause(callbacks.pauseUser1, callbacks.pauseUser2) : 0;
    if (answer == 0 && paused) {
        // Resuming keeps the text built when the request paused.
        paused = false;
        timer.Reset();
    }
    return !paused;
}

bool HTTPRequest::IsTimedOut() {
    timer.Update();
    float limit = 20.0f;
    if (headerKnown && complete) {
        limit = 2.0f;
    } else if (headerKnown && lengthUnknown) {
        limit = 1.0f;
    }
    return timer.GetElapsed() > limit;
}

bool HTTPRequest::IsCancelQueried() const {
    return callbacks.cancel != nullptr && callbacks.cancel(callbacks.cancelUser1, callbacks.cancelUser2) != 0;
}
