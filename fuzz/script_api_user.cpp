// Bytes as a few calls of the user and application script functions
// inside one outermost call, with hostile arguments and handles. No call
// may crash, return more than 32 results or write past its count.

#include <cstdint>

#include "support/ScriptAPICallDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScriptTestHost& host = *new ScriptTestHost;
    ScriptAPICallDecoder(data, size).Run(host, "user,application");
    host.GetLog().Clear();
    return 0;
}
