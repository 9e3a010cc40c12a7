// Bytes as a few calls of the system, cache, video and debug script
// functions inside one outermost call, with hostile arguments and
// handles. HOME, the clock and the host cache are fakes. No call may
// crash, return more than 32 results or write past its count.

#include <cstdint>
#include <cstdlib>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/System/SystemInfo.h"
#include "support/ScriptAPICallDecoder.h"

namespace {

bool FixedLocalTime(SystemInfo::LocalTime* time) {
    *time = SystemInfo::LocalTime{{126, 0, 4, 1, 13, 5, 9, 0}};
    return true;
}

int64_t FixedUnixTime() {
    return 4102444805LL;
}

// A cache that knows every name, half downloaded, and refuses copies.
void AddFile(const String&, const String&, const String&, bool, void*) {}
float Status(const String&, void*) {
    return 0.5f;
}
void NameCall(const String&, void*) {}
bool NoCopy(const String&, const String&, void*) {
    return false;
}
bool Remove(const String&, void*) {
    return true;
}
void Empty(void*) {}

ScriptTestHost& Host() {
    static ScriptTestHost* host = [] {
        setenv("HOME", "/accounts/1000/appdata/game/data", 1);
        SystemInfo::SetTimeSource(&FixedLocalTime, &FixedUnixTime);
        Kernel* kernel = Kernel::GetInstance();
        kernel->SetCacheAddFileCallback(&AddFile, nullptr);
        kernel->SetCacheFileStatusCallback(&Status, nullptr);
        kernel->SetCacheCopyStatusCallback(&Status, nullptr);
        kernel->SetCachePauseCallback(&NameCall, nullptr);
        kernel->SetCacheResumeCallback(&NameCall, nullptr);
        kernel->SetCacheRemoveCallback(&Remove, nullptr);
        kernel->SetCacheCopyCallback(&NoCopy, nullptr);
        kernel->SetCacheEmptyCallback(&Empty, nullptr);
        return new ScriptTestHost;
    }();
    return *host;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ScriptTestHost& host = Host();
    ScriptAPICallDecoder(data, size).Run(host, "system,cache,video,debug");
    host.GetLog().Clear();
    return 0;
}
