#pragma once

// HTTPResponse: readers of a reply's header text (status line, header
// lines and the blank line). Field names match at a line start in any
// letter case; a value runs from after the ":" to the line end or the
// first ";", trimmed of spaces and double quotes.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

namespace HTTPResponse {

constexpr u32 kMaxHeaderSize = 16 * 1024;

// Length of the header in the bytes: up to and including the first
// "\r\n\r\n", or else the first "\n\n". False while it is not complete.
bool SplitHeader(const u8* bytes, u32 size, u32* headerLength);

// The three-digit status code of the status line; -1 when there is none.
i32 GetStatusCode(const char* header, u32 length);
// 200, 204, 206, 301, 302 and 307, whatever the version and phrase.
bool IsStatusAccepted(const char* header, u32 length);
bool IsRedirect(const char* header, u32 length);

enum class LengthField { kAbsent, kValid, kInvalid };
// Content-Length: invalid when negative, above 2^31-1, not plain digits,
// or given twice with two values.
LengthField GetContentLength(const char* header, u32 length, i32* contentLength);

// Appends "name=value; " of every Set-Cookie field in order; whether
// anything was appended.
bool CollectSetCookies(const char* header, u32 length, String* out);
// The Location value; false when absent.
bool GetLocation(const char* header, u32 length, String* out);
// Transfer-Encoding names "chunked".
bool IsChunked(const char* header, u32 length);

// A chunked body's decoder, fed the bytes as they arrive: chunk data goes
// to the sink, the size lines, CR LFs and trailer lines are read and
// dropped. A size of more than 8 hex digits or 2^31 bytes, a line longer
// than kMaxLine or bytes out of place make the reply bad; the blank line
// after the last chunk's trailers completes it.
struct ChunkedDecoder {
    static constexpr u32 kMaxLine = 1024;
    // The sink's answer: false when it refused the bytes (the reply is bad).
    using Sink = bool (*)(void* context, const u8* bytes, u32 size);

    void Reset() { *this = ChunkedDecoder(); }
    void Consume(const u8* bytes, u32 size, Sink sink, void* context);
    bool IsBad() const { return bad; }
    bool IsComplete() const { return complete; }

    // 0 size digits, 1 size line's rest, 2 data, 3 CR LF after data,
    // 4 trailer lines, 5 a trailer line's rest.
    u8 state = 0;
    u32 remaining = 0;
    u32 lineLength = 0;
    bool bad = false;
    bool complete = false;
};

}  // namespace HTTPResponse
