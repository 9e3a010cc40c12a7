// Bytes as a few calls of the mesh and pixel-map script functions inside
// one outermost call: subsets, buffers, locks, element writes at hostile
// indexes, levels of detail, brushes and drawing at far coordinates. No
// call may crash, return more than 32 results or write past its count.

#include <cstdint>

#include "support/ScriptAPICallDecoder.h"

namespace {

ScriptTestHost& Host() {
    static ScriptTestHost* host = new ScriptTestHost;
    return *host;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ScriptTestHost& host = Host();
    ScriptAPICallDecoder(data, size).Run(host, "mesh,pixelmap");
    host.GetLog().Clear();
    return 0;
}
