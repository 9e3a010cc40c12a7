#pragma once

// ClientPlatform: what the client engine asks about the machine and its
// folders. Most descriptions have nothing to report here ("N/A").

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class ClientPlatform {
public:
    static constexpr const char* kNotAvailable = "N/A";
    static constexpr const char* kOptionsFileName = "OVXClient.cfg";

    static u32 GetProcessorCount() { return 1; }
    static String GetProcessorType(u32 processor);
    static String GetProcessorSpeed(u32 processor);
    static String GetDisplaySettings();
    static String GetOSVersion();
    static String GetMemoryInfo();
    static String GetUserFolderSuffix() { return String(); }
    // The SOCKS proxy the host settings name; false (outputs untouched)
    // without one.
    static bool GetSystemProxy(String* host, u16* port);
    // An empty host removes it.
    static void SetSystemProxy(const String& host, u16 port);
    // Extra trusted certificates for https (a PEM file); "" for none.
    static void SetTrustedCertificates(const String& path);
    static String GetTrustedCertificates();
    // The IPv4 address the VDBIN listener binds; empty: any address.
    static void SetVDBINBindAddress(const String& address);
    static String GetVDBINBindAddress();

    // Keeps a heap copy of the name (none for an empty name).
    static void SetApplicationFolderName(const String& name);
    // The kept copy, "" when none.
    static const char* GetApplicationFolderName();

    static String GetKernelRootFolder();
    // The kernel's root folder when it holds the options file; else $HOME
    // + "/"; without HOME, "data/" under the working folder (absolute).
    static String GetConfigFolder();

    // Two CRC-32 halves of the text as "%.8x%.8x1" (17 characters).
    static String MakeFileIdentifier(const String& text);
};
