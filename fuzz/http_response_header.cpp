// Bytes as an HTTP reply: the header split off at every prefix length,
// then the field readers over the header text.

#include <cstdint>
#include <cstring>

#include "ClientCore/Network/HTTP/HTTPResponse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) {
        return 0;
    }
    const u32 count = static_cast<u32>(size);
    // Once a prefix holds a whole header, every longer prefix finds the
    // same one. The answer can change only where a line ends, so the
    // prefixes tried are the first 64, those that end at or just past a CR
    // or LF, and the whole input: every prefix would cost the square of the
    // length.
    u32 found = 0;
    for (u32 prefix = 0; prefix <= count; ++prefix) {
        const bool lineEnd = prefix > 0 && (data[prefix - 1] == '\r' || data[prefix - 1] == '\n');
        const bool pastLineEnd = prefix > 1 && (data[prefix - 2] == '\r' || data[prefix - 2] == '\n');
        if (prefix > 64 && prefix != count && !lineEnd && !pastLineEnd) {
            continue;
        }
        u32 length = 0;
        const bool complete = HTTPResponse::SplitHeader(data, prefix, &length);
        if (complete && (length == 0 || length > prefix || (found != 0 && length != found))) {
            __builtin_trap();
        }
        if (!complete && found != 0) {
            __builtin_trap();
        }
        if (complete) {
            found = length;
        }
    }
    const char* text = reinterpret_cast<const char*>(data);
    const u32 header = found != 0 ? found : count;
    HTTPResponse::GetStatusCode(text, header);
    HTTPResponse::IsStatusAccepted(text, header);
    HTTPResponse::IsRedirect(text, header);
    HTTPResponse::IsChunked(text, header);
    i32 length = -1;
    if (HTTPResponse::GetContentLength(text, header, &length) == HTTPResponse::LengthField::kValid && length < 0) {
        __builtin_trap();
    }
    String cookies;
    HTTPResponse::CollectSetCookies(text, header, &cookies);
    String location;
    if (HTTPResponse::GetLocation(text, header, &location) && location.GetTextLength() > header) {
        __builtin_trap();
    }
    return 0;
}
