#include "ClientCore/Platform/ClientPlatform.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Files/FileUtils.h"

namespace {

// The application folder name, freed at exit.
struct FolderName {
    ~FolderName() { Release(); }
    void Release() {
        if (text != nullptr) {
            Memory::Free(text, size);
            text = nullptr;
            size = 0;
        }
    }
    char* text = nullptr;
    u32 size = 0;
};

FolderName& ApplicationFolder() {
    static FolderName name;
    return name;
}

String WorkingDataFolder() {
    String folder;
    char* cwd = getcwd(nullptr, 0);
    if (cwd != nullptr) {
        folder.SetText(cwd);
        free(cwd);  // allocated by the C library
    }
    if (!folder.EndsWith(String("/"))) {
        folder.AppendChar('/');
    }
    folder.AppendText("data/");
    return folder;
}

}  // namespace

String ClientPlatform::GetProcessorType(u32 processor) {
    (void)processor;
    return String(kNotAvailable);
}

String ClientPlatform::GetProcessorSpeed(u32 processor) {
    (void)processor;
    return String(kNotAvailable);
}

String ClientPlatform::GetDisplaySettings() {
    return String(kNotAvailable);
}

String ClientPlatform::GetOSVersion() {
    return String(kNotAvailable);
}

String ClientPlatform::GetMemoryInfo() {
    return String(kNotAvailable);
}

namespace {

// Host settings, written before the client starts.
String& ProxyHost() {
    static String host;
    return host;
}
u16 sProxyPort = 0;
String& TrustedCertificates() {
    static String path;
    return path;
}
String& VDBINBindAddress() {
    static String address;
    return address;
}

}  // namespace

bool ClientPlatform::GetSystemProxy(String* host, u16* port) {
    if (ProxyHost().IsEmpty()) {
        return false;
    }
    host->Set(ProxyHost());
    *port = sProxyPort;
    return true;
}

void ClientPlatform::SetSystemProxy(const String& host, u16 port) {
    ProxyHost().Set(host);
    sProxyPort = host.IsEmpty() ? 0 : port;
}

void ClientPlatform::SetTrustedCertificates(const String& path) {
    TrustedCertificates().Set(path);
}

String ClientPlatform::GetTrustedCertificates() {
    return TrustedCertificates();
}

void ClientPlatform::SetVDBINBindAddress(const String& address) {
    VDBINBindAddress().Set(address);
}

String ClientPlatform::GetVDBINBindAddress() {
    return VDBINBindAddress();
}

void ClientPlatform::SetApplicationFolderName(const String& name) {
    FolderName& folder = ApplicationFolder();
    folder.Release();
    if (name.IsEmpty()) {
        return;
    }
    const u32 size = name.GetTextLength() + 1;
    char* copy = static_cast<char*>(MEM_ALLOC(size, kMemoryTagMisc));
    if (copy == nullptr) {
        return;
    }
    Memory::Copy(copy, name.GetText(), size);
    folder.text = copy;
    folder.size = size;
}

const char* ClientPlatform::GetApplicationFolderName() {
    const FolderName& folder = ApplicationFolder();
    return folder.text != nullptr ? folder.text : "";
}

String ClientPlatform::GetKernelRootFolder() {
    return String(Kernel::GetInstance()->GetRootFolder());
}

String ClientPlatform::GetConfigFolder() {
    const String& root = Kernel::GetInstance()->GetRootFolder();
    String options;
    options.InitConcatCString(root, kOptionsFileName);
    if (FileUtils::FileExists(options.GetText())) {
        return String(root);
    }
    const char* home = getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        return WorkingDataFolder();
    }
    String folder(home);
    folder.AppendChar('/');
    return folder;
}

String ClientPlatform::MakeFileIdentifier(const String& text) {
    const u32 n = text.GetTextLength();
    u32 first = 0;
    u32 second = 0;
    if (n == 1) {
        first = CRC32::ComputeText(text.GetText(), 0);
    } else if (n > 1) {
        const u32 half = n / 2;
        first = CRC32::Compute(half, text.GetText(), 0);
        second = CRC32::Compute(n - half, text.GetText() + half, 0);
    }
    String identifier;
    identifier.Format("%.8x%.8x1", first, second);
    return identifier;
}
