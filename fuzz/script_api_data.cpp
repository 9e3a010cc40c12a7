// Bytes as a few calls of the table, hashtable, string and xml script
// functions inside one outermost call: hostile patterns, long format
// directives, broken escapes, XML texts and handles of every kind.

#include <cstdint>

#include "support/ScriptAPICallDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScriptTestHost& host = *new ScriptTestHost;
    ScriptAPICallDecoder(data, size).Run(host, "table,hashtable,string,xml");
    host.GetLog().Clear();
    return 0;
}
