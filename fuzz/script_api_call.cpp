// Bytes as a few script API calls of the application, data and utility
// families inside one outermost call: any slot, argument count, type
// bytes (invalid ones too), values and handles (live, dead, of every
// kind). No call may crash, return more than 32 results or write past
// the count it returns.

#include <cstdint>

#include "support/ScriptAPICallDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScriptTestHost& host = *new ScriptTestHost;
    ScriptAPICallDecoder(data, size).Run(host, nullptr);
    host.GetLog().Clear();
    return 0;
}
