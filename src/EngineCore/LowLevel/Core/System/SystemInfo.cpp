// SystemInfo: language, device and OS details, time, folders and the
// build stamp.
//
// [SECTION] Helpers
// [SECTION] Life cycle and language
// [SECTION] Device and OS
// [SECTION] Time and folders
// [SECTION] Build stamp and platform handles

#include "EngineCore/LowLevel/Core/System/SystemInfo.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "EngineCore/LowLevel/Core/Hash/Hex.h"
#include "EngineCore/LowLevel/Core/Hash/MD5.h"
#include "EngineCore/LowLevel/Core/Text/Ascii.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "Platform/PlatformDeviceProperties.h"
#include "Platform/PlatformLocale.h"

// [SECTION] Helpers

namespace {

constexpr char kIdentifierSalt[] = "@Q7K#";
constexpr char kPinKey[] = "devicepin::";

bool gInitialized = false;
i32 gLanguage = 0;
i32 gKeepScreenOn = 0;
void* gPlatformHandle = nullptr;
void* gPlatformHandle2 = nullptr;

char gDeviceModel[SystemInfo::kTextCapacity] = "";
char gDeviceName[SystemInfo::kTextCapacity] = "";
char gOSVersion[SystemInfo::kTextCapacity] = "";
char gOSName[SystemInfo::kTextCapacity] = "";
char gDeviceIdentifier[SystemInfo::kTextCapacity] = "";

char gHomeFolder[SystemInfo::kFolderCapacity] = "";
char gTempFolder[SystemInfo::kFolderCapacity] = "";
char gPicturesFolder[SystemInfo::kFolderCapacity] = "";
char gDocumentsFolder[SystemInfo::kFolderCapacity] = "";

// Copies text when it fits (capacity - 1 characters); false otherwise.
bool CopyText(char* buffer, u32 capacity, const char* text) {
    const size_t length = strnlen(text, capacity);
    if (length >= capacity) {
        return false;
    }
    std::memcpy(buffer, text, length + 1);
    return true;
}

bool gUnameFails = false;
SystemInfo::LocalTimeSource gLocalTimeSource = nullptr;
SystemInfo::UnixTimeSource gUnixTimeSource = nullptr;

bool ReadUname(utsname* names) {
    return !gUnameFails && uname(names) == 0;
}

// "%d"-style field: optional blanks and sign, then digits (clamped).
bool ParseInt(const char** cursor, i32* out) {
    const size_t length = std::strlen(*cursor);
    const ParsedDecimal parsed =
        ParseDecimal(reinterpret_cast<const u8*>(*cursor), length < UINT32_MAX ? static_cast<u32>(length) : UINT32_MAX);
    if (!parsed.hasDigits) {
        return false;
    }
    *out = parsed.ClampedI32();
    *cursor += parsed.digitsEnd;
    return true;
}

// "%x"-style field: optional blanks and "0x", then hexadecimal digits; the
// value keeps its low 32 bits.
bool ParseHex(const char* text, u32* out) {
    const u8* p = reinterpret_cast<const u8*>(text);
    while (IsSpace(*p)) {
        ++p;
    }
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && HexValue(p[2]) >= 0) {
        p += 2;
    }
    u32 value = 0;
    u32 digits = 0;
    for (; HexValue(*p) >= 0; ++p, ++digits) {
        value = (value << 4) | static_cast<u32>(HexValue(*p));
    }
    *out = value;
    return digits > 0;
}

void SaltedDigest(const char* text, size_t length, char* output) {
    MD5 context;
    context.Init();
    context.Update(kIdentifierSalt, sizeof(kIdentifierSalt) - 1);
    while (length > 0) {
        const u32 part = length > 0x40000000u ? 0x40000000u : static_cast<u32>(length);
        context.Update(text, part);
        text += part;
        length -= part;
    }
    u8 digest[MD5::kDigestSize];
    context.Final(digest);
    Hex::Encode(output, digest, MD5::kDigestSize);
}

bool EnvironmentFolder(char* cache, const char* variable) {
    if (cache[0] == '\0') {
        const char* value = std::getenv(variable);
        if (value != nullptr && !CopyText(cache, SystemInfo::kFolderCapacity, value)) {
            cache[0] = '\0';
        }
    }
    return cache[0] != '\0';
}

// HOME with its last four characters replaced by the shared sub-folder
// when HOME ends in a four-character folder; else HOME itself.
bool SharedFolder(char* cache, const char* subFolder) {
    if (cache[0] == '\0') {
        const char* home = std::getenv("HOME");
        if (home == nullptr || !CopyText(cache, SystemInfo::kFolderCapacity, home)) {
            cache[0] = '\0';
            return false;
        }
        const size_t length = std::strlen(cache);
        const size_t subLength = std::strlen(subFolder);
        if (length > 4 && cache[length - 5] == '/' && length - 4 + subLength < SystemInfo::kFolderCapacity) {
            std::memcpy(cache + length - 4, subFolder, subLength + 1);
        }
    }
    return cache[0] != '\0';
}

bool AnswerFolder(String& folder, bool found, const char* cache) {
    folder.SetText(found ? cache : nullptr);
    return found;
}

}  // namespace

// [SECTION] Life cycle and language

void SystemInfo::Init() {
    gInitialized = true;
}

void SystemInfo::Shutdown() {
    gInitialized = false;
}

bool SystemInfo::IsInitialized() {
    return gInitialized;
}

i32 SystemInfo::MapLanguage(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    char lower[256];
    size_t length = strnlen(text, sizeof(lower) - 1);
    for (size_t i = 0; i < length; ++i) {
        lower[i] = static_cast<char>(LowerAscii(static_cast<u8>(text[i])));
    }
    lower[length] = '\0';

    struct Prefix {
        char text[3];
        i32 number;
    };
    static const Prefix kPrefixes[] = {
        {"al", 1},  {"ar", 2},  {"bg", 4},  {"ca", 5},  {"cs", 7},  {"da", 8},  {"nl", 9},  {"en", 10},
        {"fi", 11}, {"fr", 12}, {"de", 13}, {"el", 14}, {"he", 15}, {"hu", 16}, {"is", 17}, {"it", 18},
        {"ja", 19}, {"ko", 20}, {"no", 21}, {"pl", 22}, {"ro", 25}, {"ru", 26}, {"sh", 27}, {"sk", 28},
        {"es", 29}, {"sv", 30}, {"th", 31}, {"tr", 32}, {"ur", 33},
    };
    for (const Prefix& prefix : kPrefixes) {
        if (std::strncmp(lower, prefix.text, 2) == 0) {
            return prefix.number;
        }
    }
    if (std::strncmp(lower, "pt", 2) == 0) {
        return std::strstr(lower, "br") != nullptr ? 35 : 23;
    }
    if (std::strncmp(lower, "zh", 2) == 0) {
        return (std::strstr(lower, "tw") != nullptr || std::strstr(lower, "hant") != nullptr) ? 34 : 6;
    }
    return 0;
}

i32 SystemInfo::GetLanguage() {
    if (gLanguage == 0) {
        char text[256];
        if (Platform::GetLocaleText(text, sizeof(text))) {
            gLanguage = MapLanguage(text);
        }
    }
    return gLanguage;
}

void SystemInfo::SetLanguage(i32 language) {
    gLanguage = language;
}

// [SECTION] Device and OS

const char* SystemInfo::GetDeviceIdentifier() {
    if (gDeviceIdentifier[0] != '\0') {
        return gDeviceIdentifier;
    }
    char text[Platform::kDevicePropertiesMaxSize + 1];
    if (Platform::ReadDeviceProperties(text, sizeof(text)) == 0) {
        return gDeviceIdentifier;
    }
    const char* entry = std::strstr(text, kPinKey);
    u32 pin = 0;
    if (entry == nullptr || !ParseHex(entry + sizeof(kPinKey) - 1, &pin)) {
        return gDeviceIdentifier;
    }
    char pinText[9];
    static const char kDigits[] = "0123456789abcdef";
    for (int i = 7; i >= 0; --i) {
        pinText[i] = kDigits[pin & 0xF];
        pin >>= 4;
    }
    pinText[8] = '\0';
    SaltedDigest(pinText, 8, gDeviceIdentifier);
    return gDeviceIdentifier;
}

void SystemInfo::SetDeviceIdentifierFrom(const char* text) {
    if (text == nullptr || text[0] == '\0') {
        return;
    }
    SaltedDigest(text, std::strlen(text), gDeviceIdentifier);
}

const char* SystemInfo::GetDeviceModel() {
    return gDeviceModel[0] != '\0' ? gDeviceModel : "Slate";
}

const char* SystemInfo::GetDeviceName() {
    utsname names;
    if (gDeviceName[0] == '\0' && ReadUname(&names) && !CopyText(gDeviceName, kTextCapacity, names.nodename)) {
        gDeviceName[0] = '\0';
    }
    return gDeviceName;
}

const char* SystemInfo::GetOSName() {
    if (gOSName[0] == '\0') {
        utsname names;
        if (!ReadUname(&names) || !CopyText(gOSName, kTextCapacity, names.sysname)) {
            return "QNX";
        }
    }
    return gOSName;
}

bool SystemInfo::GetOSVersion(i32* major, i32* minor, i32* patch) {
    if (gOSVersion[0] == '\0') {
        utsname names;
        if (!ReadUname(&names) || !CopyText(gOSVersion, kTextCapacity, names.release)) {
            gOSVersion[0] = '\0';
            return false;
        }
    }
    i32* fields[3] = {major, minor, patch};
    for (i32* field : fields) {
        if (field != nullptr) {
            *field = 0;
        }
    }
    const u32 fieldCount = std::strlen(gOSVersion) == 3 ? 2 : 3;
    const char* p = gOSVersion;
    for (u32 i = 0; i < fieldCount; ++i) {
        if (i > 0) {
            if (*p != '.') {
                break;
            }
            ++p;
        }
        i32 value;
        if (!ParseInt(&p, &value)) {
            break;
        }
        if (fields[i] != nullptr) {
            *fields[i] = value;
        }
    }
    return true;
}

void SystemInfo::SetDeviceModel(const char* text) {
    if (text != nullptr) {
        CopyText(gDeviceModel, kTextCapacity, text);
    }
}

void SystemInfo::SetDeviceName(const char* text) {
    if (text != nullptr) {
        CopyText(gDeviceName, kTextCapacity, text);
    }
}

void SystemInfo::SetOSVersionText(const char* text) {
    if (text != nullptr) {
        CopyText(gOSVersion, kTextCapacity, text);
    }
}

// [SECTION] Time and folders

void SystemInfo::SetTimeSource(LocalTimeSource localTime, UnixTimeSource unixTime) {
    gLocalTimeSource = localTime;
    gUnixTimeSource = unixTime;
}

void SystemInfo::ResetTextsForTests(bool unameFails) {
    gUnameFails = unameFails;
    for (char* text : {gDeviceIdentifier, gDeviceName, gOSVersion, gOSName, gHomeFolder, gTempFolder, gPicturesFolder, gDocumentsFolder}) {
        text[0] = '\0';
    }
}

bool SystemInfo::GetLocalTime(LocalTime* time) {
    if (gLocalTimeSource != nullptr) {
        return gLocalTimeSource(time);
    }
    const time_t now = static_cast<time_t>(GetUnixTime());
    tm local;
    if (localtime_r(&now, &local) == nullptr) {
        return false;
    }
    const int values[8] = {local.tm_year, local.tm_mon, local.tm_wday, local.tm_mday,
                           local.tm_hour, local.tm_min, local.tm_sec,  0};
    for (int i = 0; i < 8; ++i) {
        time->values[i] = static_cast<u16>(values[i]);
    }
    return true;
}

i64 SystemInfo::GetUnixTime() {
    if (gUnixTimeSource != nullptr) {
        return gUnixTimeSource();
    }
    return static_cast<i64>(std::time(nullptr));
}

bool SystemInfo::GetHomeFolder(String& folder) {
    return AnswerFolder(folder, EnvironmentFolder(gHomeFolder, "HOME"), gHomeFolder);
}

bool SystemInfo::GetTempFolder(String& folder) {
    return AnswerFolder(folder, EnvironmentFolder(gTempFolder, "TEMP"), gTempFolder);
}

bool SystemInfo::GetPicturesFolder(String& folder) {
    return AnswerFolder(folder, SharedFolder(gPicturesFolder, "shared/photos"), gPicturesFolder);
}

bool SystemInfo::GetDocumentsFolder(String& folder) {
    return AnswerFolder(folder, SharedFolder(gDocumentsFolder, "shared/documents"), gDocumentsFolder);
}

// [SECTION] Build stamp and platform handles

void SystemInfo::FormatBuildStamp(const char* date, const char* time, char stamp[kBuildStampSize]) {
    std::memcpy(stamp, "        .      ", kBuildStampSize);
    static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const size_t dateLength = strnlen(date, 11);
    const size_t timeLength = strnlen(time, 8);
    if (dateLength == 11) {
        std::memcpy(stamp, date + 7, 4);
        for (int month = 0; month < 12; ++month) {
            if (std::strncmp(date, kMonths + 3 * month, 3) == 0) {
                stamp[4] = static_cast<char>('0' + (month + 1) / 10);
                stamp[5] = static_cast<char>('0' + (month + 1) % 10);
                break;
            }
        }
        stamp[6] = date[4];
        stamp[7] = date[5];
    }
    if (timeLength == 8) {
        stamp[9] = time[0];
        stamp[10] = time[1];
        stamp[11] = time[3];
        stamp[12] = time[4];
        stamp[13] = time[6];
        stamp[14] = time[7];
    }
    for (u32 i = 0; i < kBuildStampSize - 1; ++i) {
        if (stamp[i] == ' ') {
            stamp[i] = '0';
        }
    }
}

const char* SystemInfo::GetBuildStamp() {
    static char stamp[kBuildStampSize];
    FormatBuildStamp(__DATE__, __TIME__, stamp);
    return stamp;
}

void SystemInfo::SetKeepScreenOn(bool /*on*/) {}

bool SystemInfo::IsKeepScreenOn() {
    return gKeepScreenOn != 0;
}

void* SystemInfo::GetPlatformHandle() {
    return gPlatformHandle;
}

void* SystemInfo::GetPlatformHandle2() {
    return gPlatformHandle2;
}

void SystemInfo::SetPlatformHandle(void* handle) {
    gPlatformHandle = handle;
}

void SystemInfo::SetPlatformHandle2(void* handle) {
    gPlatformHandle2 = handle;
}
