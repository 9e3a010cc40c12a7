// Bytes as a chunked HTTP body: decoded whole, fed one byte at a time, and
// fed in two pieces at the split points that can matter; each way gives
// the same data and the same end, and never more data than bytes.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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

void Same(const Result& pieces, const Result& whole) {
    if (pieces.data != whole.data || pieces.bad != whole.bad || pieces.complete != whole.complete) {
        __builtin_trap();
    }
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
    // One byte a call: a piece ends at every place once.
    Result bytes;
    {
        HTTPResponse::ChunkedDecoder decoder;
        std::vector<u8> states;
        states.reserve(count + 1);
        states.push_back(decoder.state);
        for (u32 at = 0; at < count; ++at) {
            decoder.Consume(data + at, 1, &Collect, &bytes.data);
            states.push_back(decoder.state);
        }
        bytes.bad = decoder.IsBad();
        bytes.complete = decoder.IsComplete();
        Same(bytes, whole);
        // Two pieces: the second piece runs on from the state the first
        // left. The splits tried are the first 16, the end, and (at most
        // 32 of them, evenly spread) those at or just past a line end or
        // where the state changes: within a chunk's data or a line's text
        // a split only moves a cut in the sink's bytes. Every split would
        // cost the square of the length.
        std::vector<u32> places;
        for (u32 split = 17; split < count; ++split) {
            const bool lineEnd = data[split - 1] == '\r' || data[split - 1] == '\n';
            const bool pastLineEnd = data[split - 2] == '\r' || data[split - 2] == '\n';
            if (lineEnd || pastLineEnd || states[split] != states[split - 1]) {
                places.push_back(split);
            }
        }
        const size_t step = places.size() > 32 ? (places.size() + 31) / 32 : 1;
        for (u32 split = 0; split <= count && split <= 16; ++split) {
            Same(Decode(data, count, split), whole);
        }
        for (size_t i = 0; i < places.size(); i += step) {
            Same(Decode(data, count, places[i]), whole);
        }
        Same(Decode(data, count, count), whole);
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
