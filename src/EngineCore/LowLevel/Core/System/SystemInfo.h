#pragma once

// SystemInfo: process-wide facts about the device and the system, cached
// after their first successful computation. Main thread only.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class String;

class SystemInfo {
public:
    static constexpr u32 kTextCapacity = 255;    // 254 characters and a NUL
    static constexpr u32 kFolderCapacity = 512;  // 511 characters and a NUL
    static constexpr u32 kBuildStampSize = 16;   // "YYYYMMDD.hhmmss" and a NUL
    static constexpr i32 kPlatformType = 23;

    // Local time: years since 1900, month 0-11, day of the week 0-6
    // (0 Sunday), day of the month 1-31, hour, minute, second, 0.
    struct LocalTime {
        u16 values[8];
    };

    static void Init();
    static void Shutdown();
    static bool IsInitialized();

    // 0 unknown, else 1-35; a 0 is computed again at the next call.
    static i32 GetLanguage();
    static void SetLanguage(i32 language);
    // The number for a locale's language text (0 when unknown).
    static i32 MapLanguage(const char* text);

    static i32 GetPlatformType() { return kPlatformType; }

    // Lower-case hexadecimal MD5 of the salted device PIN; "" when the
    // device properties hold none (tried again next time).
    static const char* GetDeviceIdentifier();
    // For a non-empty text, the identifier becomes the MD5 of the salted text.
    static void SetDeviceIdentifierFrom(const char* text);

    static const char* GetDeviceModel();
    static const char* GetDeviceName();
    static const char* GetOSName();
    // Parsed from the system release ("%d.%d" for 3 characters, else
    // "%d.%d.%d"); fields that do not parse are 0. False when no release
    // text can be had.
    static bool GetOSVersion(i32* major, i32* minor, i32* patch);
    // Null or texts longer than 254 characters change nothing.
    static void SetDeviceModel(const char* text);
    static void SetDeviceName(const char* text);
    static void SetOSVersionText(const char* text);

    static bool GetLocalTime(LocalTime* time);
    static i64 GetUnixTime();
    // Where GetLocalTime and GetUnixTime read the clock; null restores the
    // system clock (tests inject a fixed time). Without a local source the
    // local time is that of GetUnixTime.
    using LocalTimeSource = bool (*)(LocalTime* time);
    using UnixTimeSource = i64 (*)();
    static void SetTimeSource(LocalTimeSource localTime, UnixTimeSource unixTime);
    // Tests: forgets the kept device identifier, device, OS and folder
    // texts so they are read again; with unameFails the system names
    // cannot be read.
    static void ResetTextsForTests(bool unameFails);

    // True when the answer is not empty.
    static bool GetHomeFolder(String& folder);
    static bool GetTempFolder(String& folder);
    static bool GetPicturesFolder(String& folder);
    static bool GetDocumentsFolder(String& folder);

    static const char* GetBuildStamp();
    // The stamp for a compiler date ("Mmm dd yyyy") and time ("hh:mm:ss").
    static void FormatBuildStamp(const char* date, const char* time, char stamp[kBuildStampSize]);

    // There is no application window to keep lit here: nothing changes.
    static void SetKeepScreenOn(bool on);
    static bool IsKeepScreenOn();

    static void* GetPlatformHandle();
    static void* GetPlatformHandle2();
    static void SetPlatformHandle(void* handle);
    static void SetPlatformHandle2(void* handle);

    static u32 GetDisplayAdapterMemorySize() { return 0; }
    static const char* GetDisplayAdapterDriverInfo() { return ""; }
    static bool GetPlatformState() { return false; }
    static void SetScreenRotation(i32 /*angle*/) {}
    static void SetExternalText(const char* /*text*/) {}
    static const char* GetExternalText() { return ""; }
};
