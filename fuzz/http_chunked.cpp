// Bytes as a chunked HTTP body: decoded whole, then fed in two pieces at
// every split point; each way gives the same data and the same end, and
// never more data than bytes.

#include <cstdint>
#include <cstring>
#include <string>

#include "ClientCore/Network/HTTP/HTTPResponse.h"

namespace {

bool Collect(void* context, const uint8_t* bytes, u32 size) {
    static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(bytes), size);
    return true;
}

struct Result {
    std::string data;
    bool bad = false;
    bool complete = false;
};

Result Decode(const uint8_t* data, u32 size, u32 split) {
    HTTPResponse::ChunkedDecoder decoder;
    Result result;
    decoder.Consume(data, split, &Collect, &result.data);
    decoder.Consume(data + split, size - split, &Collect, &result.data);
    result.bad = decoder.IsBad();
    result.complete = decoder.IsComplete();
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 2048) {
        return 0;
    }
    const u32 count = static_cast<u32>(size);
    const Result whole = Decode(data, count, count);
    if (whole.data.size() > size || (whole.bad && whole.complete)) {
        __builtin_trap();
    }
    for (u32 split = 0; split <= count; ++split) {
        const Result pieces = Decode(data, count, split);
        if (pieces.data != whole.data || pieces.bad != whole.bad || pieces.complete != whole.complete) {
            __builtin_trap();
        }
    }
    // A sink that refuses makes the reply bad at its first data.
    HTTPResponse::ChunkedDecoder refusing;
    refusing.Consume(
        data, count, [](void*, const uint8_t*, u32) { return false; }, nullptr);
    if (!whole.data.empty() && !refusing.IsBad()) {
        __builtin_trap();
    }
    return 0;
}
