/*
 * Keeps a downloaded catalogue pack up to date and fills a script's XML variable with one section
 * of it, or of the catalogue in the main pack. On a new day downloadIfNecessary fetches a small
 * version file; its callback compares versions and may fetch the pack, whose callback marks it as
 * ready to install. GetDownloadedXml later installs that pack, loads the document and lets
 * DecodeDocument replace it with the decoded section. The steps share the module variables for the
 * running download and flags kept in the user settings. No download starts before
 * onSaveHasBeenInitialized.
 */
#include "PeltoShop/RemoteCatalogue.h"

#include <cstdio>
#include <ctime>
#include <initializer_list>

#include "Common/pEngine/Core/CoreServices.h"
#include "Common/pEngine/Core/EngineCall.h"
#include "Common/pEngine/Core/FrameworkLog.h"
#include "Common/pEngine/Core/SettingsScrambler.h"
#include "Common/pEngine/Core/UserSettings.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/System/SystemInfo.h"
#include "Platform/PlatformConfiguration.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

// [SECTION] engine calls and settings
// [SECTION] dates and versions
// [SECTION] downloads
// [SECTION] documents

namespace RemoteCatalogue {

namespace {

constexpr const char* kFolderLevel = "X.X";
// Holds the version text last fetched from the server, while kCurrentVersionFile holds the one
// that came with the last complete pack. The two differ from the moment a new version is seen
// until its pack has arrived.
constexpr const char* kLocalVersionFile = "versionX.X.txt";
constexpr const char* kCurrentVersionFile = "currentVersionX.X.txt";
// A pack download lands here first; Install examines it before copying it to a name of its own.
constexpr const char* kTemporaryPack = "tempX.X.vdk";
constexpr u32 kVersionNumbers = 16;
constexpr size_t kMaxVersionText = 32;

// The date of the last attempt lives in the stored settings, so downloadIfNecessary does not look
// at it until the save is reported ready.
bool gSaveInitialised = false;
// Covers the version file and the pack as one job: downloadIfNecessary sets it, and whichever exit
// ends the job clears it. A new exit that left it set would block further downloads until the
// program restarts.
bool gDownloadInProgress = false;
// The storage service of a running download, kept so that its callback can release it; null when
// no such download is running.
pEngine::FileManipulator* gVersionDownload = nullptr;
pEngine::FileManipulator* gPackDownload = nullptr;
// Day, month and year given by SetTodayForTests; day 0 means that the clock is used.
int gToday[3] = {0, 0, 0};

// ---- engine calls and settings ----

Value S(const char* text) {
    return Value::MakeString(text);
}

Value Call1(Slot slot, std::initializer_list<Value> arguments) {
    Value result = Value::MakeNil();
    if (pEngine::CallEngine(slot, static_cast<i32>(arguments.size()), arguments.begin(), &result) < 1) {
        result = Value::MakeNil();
    }
    return result;
}

void Message(std::initializer_list<Value> parts) {
    pEngine::CallEngine(Slot::log_message, static_cast<i32>(parts.size()), parts.begin(), nullptr);
}

void Error(std::initializer_list<Value> parts) {
    pEngine::CallEngine(Slot::log_error, static_cast<i32>(parts.size()), parts.begin(), nullptr);
}

// kStored is used for the dates of the last download attempt and the last refresh, kSession for
// the switches, the flags and the catalogue type.
enum class Set { kSession, kStored };

pEngine::UserSettingsDictionarySet* Dictionaries(Set set) {
    pEngine::UserSettings* settings = pEngine::UserSettings::GetInstance();
    return set == Set::kSession ? settings->GetSessionDictionaries() : settings->GetStoredDictionaries();
}

// A boolean entry: absent gives the fallback, a non-boolean value counts
// as true unless nil.
bool ReadBool(Set set, const char* dictionary, const char* key, bool absent) {
    pEngine::UserSettingsDictionarySet* dictionaries = Dictionaries(set);
    if (dictionaries == nullptr) {
        return absent;
    }
    const Value index = dictionaries->GetDictionaryIndex(S(dictionary));
    const Value value = dictionaries->GetBoolFromScript(index, S(key));
    return value.type == Value::kTypeNil ? absent : value.IsTrue();
}

// Without dictionaries the write is dropped silently, and a later ReadBool answers with its
// caller's fallback.
void WriteBool(Set set, const char* dictionary, const char* key, bool value) {
    if (pEngine::UserSettingsDictionarySet* dictionaries = Dictionaries(set)) {
        dictionaries->SetBoolFromScript(dictionaries->GetDictionaryIndex(S(dictionary)), S(key),
                                        Value::MakeBoolean(value));
    }
}

// Missing dictionaries give nil as well, which IsDateBeforeToday takes for a date in the past.
Value ReadString(Set set, const char* dictionary, const char* key) {
    pEngine::UserSettingsDictionarySet* dictionaries = Dictionaries(set);
    if (dictionaries == nullptr) {
        return Value::MakeNil();
    }
    return dictionaries->GetStringFromScript(dictionaries->GetDictionaryIndex(S(dictionary)), S(key));
}

void WriteString(Set set, const char* dictionary, const char* key, const std::string& value) {
    if (pEngine::UserSettingsDictionarySet* dictionaries = Dictionaries(set)) {
        dictionaries->SetStringFromScript(dictionaries->GetDictionaryIndex(S(dictionary)), S(key), S(value.c_str()));
    }
}

// The type is part of the server folder, the pack's file name and the XML resource name, so this
// one entry selects all three.
std::string EcoModelType() {
    const Value type = ReadString(Set::kSession, "Version", "sEcoModelType");
    const char* text = type.ToString();
    return text != nullptr ? text : "";
}

// "1.4" followed by a line break becomes "1.4"; leading blanks stay. Without this, a version file
// that ends in a line break would be refused by IsSafeVersionText.
std::string StripTrailingBlanks(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\f' || text.back() == '\v' ||
                             text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

// The number string.toNumber reads, nil when none.
Value ToNumber(const std::string& text) {
    return Call1(Slot::string_toNumber, {S(text.c_str())});
}

// A version text that may become part of a file name: digits, points and
// minus signs, 32 characters at most.
bool IsSafeVersionText(const std::string& text) {
    // No slash or backslash passes, so a name built from the text stays in its folder: "1.4" is
    // accepted, "../1" is not. An empty text is refused too.
    if (text.empty() || text.size() > kMaxVersionText) {
        return false;
    }
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-')) {
            return false;
        }
    }
    return true;
}

// Takes the pointer by reference to null it, so a second call for the same variable does nothing.
void ReleaseService(pEngine::FileManipulator*& service) {
    if (service != nullptr) {
        service->Release();
        service = nullptr;
    }
}

// ---- dates and versions ----

void Today(int* day, int* month, int* year) {
    if (gToday[0] != 0) {
        *day = gToday[0];
        *month = gToday[1];
        *year = gToday[2];
        return;
    }
    // The date is the local one, so a new day starts at local midnight. tm_mon counts from 0 and
    // tm_year from 1900, hence the corrections below.
    const std::time_t now = static_cast<std::time_t>(SystemInfo::GetUnixTime());
    std::tm local{};
    localtime_r(&now, &local);
    *day = local.tm_mday;
    *month = local.tm_mon + 1;
    *year = local.tm_year + 1900;
}

// A part that is not a number counts as 0, which makes a date with an unreadable year lie in the
// past.
int DatePart(const std::string& text) {
    const Value number = ToNumber(text);
    return number.type == Value::kTypeNumber ? FloatToI32(number.GetNumber()) : 0;
}

enum class VersionParse { kOk, kNoNumber, kEndsWithSeparator };

// Splits a version into numbers and fills the rest with 0, so "1.12" gives 1, 12, 0 and so on.
// Each part has to start with a digit: an empty text, "-1" and "1..2" give kNoNumber, while "1."
// gives kEndsWithSeparator. On failure the array holds the parts read so far, so callers have to
// check the result first.
VersionParse ParseVersion(const char* text, u32 numbers[kVersionNumbers]) {
    for (u32 i = 0; i < kVersionNumbers; ++i) {
        numbers[i] = 0;
    }
    const char* c = text != nullptr ? text : "";
    for (u32 index = 0;; ++index) {
        if (*c < '0' || *c > '9') {
            return VersionParse::kNoNumber;
        }
        u64 value = 0;
        while (*c >= '0' && *c <= '9') {
            value = value * 10 + static_cast<u64>(*c - '0');
            // Limited after each digit, so value times 10 plus 9 stays far below the range of u64
            // however long the number is.
            if (value > 0xFFFFFFFFull) {
                value = 0xFFFFFFFFull;
            }
            ++c;
        }
        // Parts after the sixteenth still have to be well formed, but they are not stored and
        // don't count in a comparison.
        if (index < kVersionNumbers) {
            numbers[index] = static_cast<u32>(value);
        }
        if (*c == '\0') {
            return VersionParse::kOk;
        }
        // Whatever single character follows the digits is taken as the separator, so "1-2" reads
        // like "1.2".
        ++c;
        if (*c == '\0') {
            return VersionParse::kEndsWithSeparator;
        }
    }
}

// Turns the parse result into a yes or no and logs the failure, with which naming the version at
// fault.
bool ReportParse(VersionParse parse, const char* which) {
    if (parse == VersionParse::kOk) {
        return true;
    }
    if (parse == VersionParse::kNoNumber) {
        pEngine::Log(pEngine::kLogError, pEngine::kLogGeneral, "PeltoShop", "", __LINE__,
                     "[XML DISTANT] IsCurrentVersionAtLeast() : Did not manage to parse %s version!", which);
    } else {
        pEngine::Log(pEngine::kLogError, pEngine::kLogGeneral, "PeltoShop", "", __LINE__,
                     "[XML DISTANT] IsCurrentVersionAtLeast() : Did not manage to parse %s version! (version probably "
                     "finish by a point...)",
                     which);
    }
    return false;
}

// The order has to match the kXml constants that scripts pass in: 0 is EcoModel and 3 is Promos. A
// number outside 0 to 3 gives null, which the caller has to handle.
const char* ElementName(int kind) {
    static constexpr const char* kNames[] = {"EcoModel", "PackDescription", "HUDConfig", "Promos"};
    return kind >= 0 && kind < 4 ? kNames[kind] : nullptr;
}

}  // namespace

// Writes day:month:year without leading zeros. IsDateBeforeToday splits stored dates the same way,
// so the two have to change together.
std::string GetTodayText() {
    int day = 0, month = 0, year = 0;
    Today(&day, &month, &year);
    char text[48];
    std::snprintf(text, sizeof text, "%d:%d:%d", day, month, year);
    return text;
}

// Nil means that no date was stored yet and counts as past, so a first download or refresh is not
// held back. Today and dates in the future both give false.
bool IsDateBeforeToday(const Value& date) {
    if (date.type == Value::kTypeNil) {
        return true;
    }
    const char* raw = date.ToString();
    const std::string text = raw != nullptr ? raw : "";
    const size_t first = text.find(':');
    const size_t last = text.rfind(':');
    std::string dayText = text, monthText = text, yearText = text;
    // The first colon ends the day and the last one starts the year. With a single colon the month
    // is empty and counts as 0; with none, the whole text serves as day, month and year.
    if (first != std::string::npos) {
        dayText = text.substr(0, first);
        monthText = first < last ? text.substr(first + 1, last - first - 1) : std::string();
        yearText = text.substr(last + 1);
    }
    const int day = DatePart(dayText), month = DatePart(monthText), year = DatePart(yearText);
    int todayDay = 0, todayMonth = 0, todayYear = 0;
    Today(&todayDay, &todayMonth, &todayYear);
    // The year decides first, then the month, then the day, so day 31 of month 1 lies before day 1
    // of month 2.
    if (year != todayYear) {
        return year < todayYear;
    }
    if (month != todayMonth) {
        return month < todayMonth;
    }
    return day < todayDay;
}

// Compares part by part as numbers, not as text. Null or malformed versions give false, so a
// caller treats an unreadable version like one that is too old. When the required version fails to
// parse, the current one is not parsed or reported.
bool IsCurrentVersionAtLeast(const char* required, const char* current) {
    Message({S("[XML DISTANT] IsCurrentVersionAtLeast() : The required version is "),
             S(required != nullptr ? required : ""), S(" and the current version is "),
             S(current != nullptr ? current : "")});
    u32 need[kVersionNumbers];
    u32 have[kVersionNumbers];
    if (!ReportParse(ParseVersion(required, need), "required") ||
        !ReportParse(ParseVersion(current, have), "current")) {
        return false;
    }
    for (u32 i = 0; i < kVersionNumbers; ++i) {
        // The first difference decides: required "1.9" and current "1.10" compare 9 with 10 and
        // give true. "1.2" and "1.2.0" have no difference, because missing parts are 0.
        if (need[i] != have[i]) {
            return need[i] < have[i];
        }
    }
    return true;
}

// An empty result means that there is no usable address, and callers then give up the download.
std::string GetBaseUrl() {
    std::string base = Platform::PlatformConfiguration::GetValue("CatalogueBaseUrl");
    const std::string suffix = "XmlDistant/";
    // The address has to start with https and end in the catalogue folder, final slash included,
    // because callers append to it directly. The length test comes before compare, whose start
    // position would otherwise wrap around for a short address.
    if (base.rfind("https://", 0) != 0 || base.size() < suffix.size() ||
        base.compare(base.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return "";
    }
    // With the test switch on, the address ends in "XmlDistant/Test/", and an sEndTestUrl of "b2"
    // makes that "XmlDistant/Test/b2/".
    if (ReadBool(Set::kSession, "GameSettings", "bUseTestUrl", false)) {
        base += "Test/";
        const Value end = ReadString(Set::kSession, "GameSettings", "sEndTestUrl");
        if (end.type != Value::kTypeNil) {
            const char* text = end.ToString();
            base += std::string(text != nullptr ? text : "") + "/";
        }
    }
    return base;
}

// ---- downloads ----

bool checkRemoteDisable() {
    // False here says only that the server did not switch the feature off. GetDownloadedXml tests
    // the local switch itself.
    if (ReadBool(Set::kSession, "GameSettings", "bDisableDistantXml", false)) {
        Message(
            {S("[XML DISTANT] checkRemoteDisable() : XML was localy (session settings) disabled, so don't check "
               "remote disable anyway.")});
        return false;
    }
    pEngine::FileManipulator* service = pEngine::CoreServices::GetFileStorage();
    if (service == nullptr) {
        return false;
    }
    const std::string text = StripTrailingBlanks(service->ReadFile(service->GetFolder() + kCurrentVersionFile));
    service->Release();
    if (text.empty()) {
        Message(
            {S("[XML DISTANT] checkRemoteDisable() : No xml has already been downloaded, so don't check remote "
               "disable.")});
        return false;
    }
    const Value version = ToNumber(text);
    // A negative version is the server's off switch. It is read from the current version file, so
    // it takes hold once the pack that came with it has been downloaded. downloadIfNecessary does
    // not ask this function, so a later version of 0 or more can lift the block again.
    if (version.type == Value::kTypeNumber && version.GetNumber() < 0.0f) {
        Message({S("[XML DISTANT] checkRemoteDisable() : negative Version : "), version,
                 S("!!! Should not proceed further.")});
        return true;
    }
    Message({S("[XML DISTANT] checkRemoteDisable() :  Do not disable. Version is : "), version});
    return false;
}

// Starts the chain of version file and pack unless a condition speaks against it, and logs which
// one did. It returns without waiting; the rest happens in onVersionFileDownloaded and
// onXmlPackDownloaded. Calling it often is fine, since repeated calls stop at the running download
// or at today's date.
void downloadIfNecessary() {
    const char* aborted = "[XML DISTANT] downloadIfNecessary() : Download attempt has been aborted because ";
    if (!gSaveInitialised) {
        Message({S(aborted), S("save has not yet been initialized.")});
        return;
    }
    if (ReadBool(Set::kSession, "GameSettings", "bDisableDistantXml", false)) {
        Message({S(aborted), S("the feature is disabled ( \"GameSettings\"::\"bDisableDistantXml\").")});
        return;
    }
    if (gDownloadInProgress) {
        Message({S(aborted), S("already downloading...")});
        return;
    }
    // From here on, each early return has to clear the flag again; after Download has been called,
    // the callbacks do that.
    gDownloadInProgress = true;
    if (!IsDateBeforeToday(ReadString(Set::kStored, "Version", "sLastDownloadAttempt"))) {
        Message({S(aborted), S("a download attempt has already been made today.")});
        gDownloadInProgress = false;
        return;
    }
    pEngine::FileManipulator* service = pEngine::CoreServices::GetFileStorage();
    if (service == nullptr) {
        Message({S(aborted), S("FileManipulator is not implemented on this platform!!!")});
        gDownloadInProgress = false;
        return;
    }
    const std::string base = GetBaseUrl();
    if (base.empty()) {
        Message({S(aborted), S("no https catalogue address is configured.")});
        service->Release();
        gDownloadInProgress = false;
        return;
    }
    const std::string type = EcoModelType();
    const std::string url = base + type + "/" + kFolderLevel + "/version.txt";
    Message({S("[XML DISTANT] downloadIfNecessary() : Attempt to download from url : "), S(url.c_str())});
    // Set before Download is called, so the callback finds the service to release however soon it
    // runs. Ownership passes to it here, which is why this path has no Release of its own.
    gVersionDownload = service;
    // Written before the outcome is known, so a failed attempt also uses up the day.
    WriteString(Set::kStored, "Version", "sLastDownloadAttempt", GetTodayText());
    service->Download(kLocalVersionFile, url, &onVersionFileDownloaded);
}

// Decides from the two version files whether the pack is needed, and either starts its download or
// ends the job. A failed download of the version file ends it too.
void onVersionFileDownloaded(bool success) {
    bool fetchPack = false;
    if (success) {
        pEngine::FileManipulator* service = pEngine::CoreServices::GetFileStorage();
        if (service != nullptr) {
            const std::string folder = service->GetFolder();
            const Value current = ToNumber(StripTrailingBlanks(service->ReadFile(folder + kCurrentVersionFile)));
            const Value local = ToNumber(StripTrailingBlanks(service->ReadFile(folder + kLocalVersionFile)));
            service->Release();
            // A difference in either direction fetches the pack, so the server can also go back
            // from 1.4 to 1.3. A version that is no number counts as different, which covers the
            // first run, when there is no current version yet.
            fetchPack = !(current.type == Value::kTypeNumber && local.type == Value::kTypeNumber &&
                          current.GetNumber() == local.GetNumber());
        }
    }
    // The version download gives up its service before the pack download takes one for itself.
    ReleaseService(gVersionDownload);
    if (!fetchPack) {
        gDownloadInProgress = false;
        return;
    }
    pEngine::FileManipulator* service = pEngine::CoreServices::GetFileStorage();
    const std::string base = GetBaseUrl();
    if (service == nullptr || base.empty()) {
        if (service != nullptr) {
            service->Release();
        }
        gDownloadInProgress = false;
        return;
    }
    const std::string type = EcoModelType();
    // Stored first for the same reason as gVersionDownload; onXmlPackDownloaded also needs it to
    // copy the version file.
    gPackDownload = service;
    service->Download(kTemporaryPack, base + type + "/" + kFolderLevel + "/XmlDistant_" + type + ".vdk",
                      &onXmlPackDownloaded);
}

// Ends the job whether or not the pack arrived. It only marks the pack as ready; installing waits
// for GetDownloadedXml, so documents are not exchanged while scripts are still loading them.
void onXmlPackDownloaded(bool success) {
    if (success && gPackDownload != nullptr) {
        WriteBool(Set::kSession, "Version", "bShouldMakeAnAttemptAtCopy", true);
        const std::string folder = gPackDownload->GetFolder();
        // The version becomes current only now. After a failed pack download the files still
        // differ, so the next attempt fetches the pack again.
        gPackDownload->Copy(folder + kLocalVersionFile, folder + kCurrentVersionFile);
    }
    ReleaseService(gPackDownload);
    gDownloadInProgress = false;
}

bool shouldRefresh() {
    downloadIfNecessary();
    // An absent flag counts as true, so a session that has not tried an install yet reports a new
    // pack even without a download.
    const bool fresh = ReadBool(Set::kSession, "Version", "bShouldMakeAnAttemptAtCopy", true);
    const bool enabled = !ReadBool(Set::kSession, "GameSettings", "bDisablePeltoShopRefresh", false);
    const bool dateChanged = IsDateBeforeToday(ReadString(Set::kStored, "Version", "sLastRefreshDate"));
    const bool remoteOff = checkRemoteDisable();
    const char* prefix = "[XML DISTANT] shouldRefresh() : ";
    if (remoteOff) {
        Message({S(prefix), S("Should NOT refresh because The feature has been remotely disabled!")});
    }
    if (!enabled) {
        Message({S(prefix), S("Should NOT refresh because The feature is disabled!")});
    } else if (fresh) {
        Message({S(prefix), S("Should refresh because there is a newly downloaded xml.")});
    } else if (dateChanged) {
        Message({S(prefix), S("Should refresh because the date has changed.")});
    } else {
        Message({S(prefix), S("No reason to refresh, neither new download nor date changes.")});
    }
    // Either switch overrules both reasons to refresh.
    if (remoteOff || !enabled) {
        return false;
    }
    return fresh || dateChanged;
}

// The flag has to be set before the call below, which would otherwise turn itself away.
void onSaveHasBeenInitialized() {
    Message({S("[XML DISTANT] onSaveHasBeenInitialized().")});
    gSaveInitialised = true;
    downloadIfNecessary();
}

void onRefresh() {
    Message({S("[XML DISTANT] onRefresh() : Script is indicating plugin it will reload all the xmls.")});
    downloadIfNecessary();
    // With today's date stored, shouldRefresh stops naming the date as a reason until tomorrow.
    WriteString(Set::kStored, "Version", "sLastRefreshDate", GetTodayText());
    // Opens the way for one install: the next GetDownloadedXml reads this flag and clears it.
    WriteBool(Set::kSession, "Version", "bWillReloadAllXmls", true);
}

// ---- documents ----

std::string GetMinVersion(const Value& document) {
    // A missing root, a missing attribute and a value that is no text all end in an empty version.
    const Value root = Call1(Slot::xml_getRootElement, {document});
    if (root.type != Value::kTypeHandle) {
        Message({S("[XML DISTANT] GetMinVersion() : temp.vdk has no root element...")});
        return "";
    }
    const Value attribute = Call1(Slot::xml_getElementAttributeWithName, {root, S("MinCodeVersion")});
    if (attribute.type != Value::kTypeHandle) {
        Message({S("[XML DISTANT] GetMinVersion() : \"MinCodeVersion\" "), S("is nil!")});
        Message(
            {S("[XML DISTANT] GetMinVersion() : temp.vdk has no attribute \"MinCodeVersion\". Assuming Version is "
               "good.")});
        return "";
    }
    const Value value = Call1(Slot::xml_getAttributeValue, {attribute});
    const char* text = value.type == Value::kTypeString ? value.ToString() : nullptr;
    return text != nullptr ? text : "";
}

namespace {

// Replaces the document in target. Anything but a boolean true, including nil from a failed call,
// counts as not loaded.
bool LoadResource(const Value& target, const std::string& resource) {
    const Value loaded = Call1(Slot::xml_createFromResource, {target, S(resource.c_str())});
    return loaded.type == Value::kTypeBoolean && loaded.GetBoolean();
}

// The callers go on only when the status is 1; nil from a failed call therefore counts as not
// available.
Value CacheStatus(const char* name) {
    return Call1(Slot::cache_getFileStatus, {S(name)});
}

// Installs the downloaded pack when it is readable and the game is recent
// enough for it.
void Install(const Value& target, const std::string& type, const char* gameVersion) {
    const char* prefix = "[XML DISTANT] GetDownloadedXml() : ";
    Message({S(prefix), S("Attempting a copy of the vdk.")});
    // Cleared before the work starts, so a pack that turns out to be unusable is not tried again
    // with each request. The next finished download sets the flag again.
    WriteBool(Set::kSession, "Version", "bShouldMakeAnAttemptAtCopy", false);
    pEngine::FileManipulator* service = pEngine::CoreServices::GetFileStorage();
    if (service == nullptr) {
        Message({S(prefix), S("FileManipulator is not implemented on this platform!!!")});
        return;
    }
    const std::string folder = service->GetFolder();
    // The old entry goes first, so that the name temp.vdk stands for the pack just downloaded and
    // not for an earlier one.
    Call1(Slot::cache_removeFile, {S("temp.vdk")});
    Call1(Slot::cache_addFile, {S("temp.vdk"), S(("file://" + folder + kTemporaryPack).c_str())});
    const Value status = CacheStatus("temp.vdk");
    const i32 statusNumber = FloatToI32(status.ToNumber());
    if (statusNumber != 1) {
        Message({S(prefix), S("No "), S(folder.c_str()), S("temp.vdk found. status : "),
                 Value::MakeNumber(static_cast<float>(statusNumber))});
        service->Release();
        return;
    }
    Message({S(prefix), S("Reading from cache : temp.vdk")});
    Message({S("[XML DISTANT]GetDownloadedXml() : Creating from resource")});
    // The caller's document serves as scratch space for reading the pack's required version.
    // GetDownloadedXml loads its final content over it afterwards.
    const std::string resource = "temp/xmlBusiness" + type;
    if (!LoadResource(target, resource)) {
        Message({S(prefix), S(resource.c_str()), S(" in temp.vdk has no root element...")});
    } else {
        const std::string required = GetMinVersion(target);
        // The pack names the oldest game version it works with: a required "2.10" is refused by
        // game version "2.9", since 10 is greater than 9.
        if (required.empty() || !IsCurrentVersionAtLeast(required.c_str(), gameVersion)) {
            Message({S(prefix), S("In temp.vdk the attribute \"MinCodeVersion\" is too damn high : "),
                     S(required.c_str()), S(". Current Version is "), S(gameVersion), S(". Do not copy!")});
        } else {
            Call1(Slot::cache_removeFile, {S("business.vdk")});
            const std::string current = StripTrailingBlanks(service->ReadFile(folder + kCurrentVersionFile));
            // The text comes from a downloaded file and is about to become part of a path, so it
            // is checked before use.
            if (!IsSafeVersionText(current)) {
                pEngine::Log(pEngine::kLogWarning, pEngine::kLogGeneral, "PeltoShop", "", __LINE__,
                             "[XML DISTANT] GetDownloadedXml() : the current version is not a version text, nothing "
                             "installed.");
            } else {
                // The version in the name gives each one its own file: "1.4" leads to
                // "business1.4VersionDirectory", then the folder level and ".vdk".
                const std::string installed =
                    folder + "business" + current + "VersionDirectory" + kFolderLevel + ".vdk";
                service->Copy(folder + kTemporaryPack, installed);
                Call1(Slot::cache_addFile, {S("business.vdk"), S(installed.c_str())});
                const Value copied = CacheStatus("business.vdk");
                if (copied.type == Value::kTypeNumber && copied.GetNumber() == 1.0f) {
                    Message({S(prefix), S("Successfully copy temp.vdk to business.vdk")});
                } else {
                    Message({S(prefix), S("FAILED copy!")});
                }
            }
        }
    }
    // Reached whether or not the pack was installed, so the temporary entry does not stay in the
    // cache.
    Call1(Slot::cache_removeFile, {S("temp.vdk")});
    service->Release();
}

}  // namespace

// Fills the model's variable with the section asked for, installing a new pack first if one is
// due. An installed pack is preferred and the main pack is the fallback, so a failed download or
// install still leaves a catalogue to read. False means that no document could be loaded or
// decoded.
bool GetDownloadedXml(const char* model, const char* variable, const Value& kindValue, const char* gameVersion) {
    const char* prefix = "[XML DISTANT] GetDownloadedXml() : ";
    const char* version = gameVersion != nullptr ? gameVersion : "";
    // Asking for a document counts as a refresh, even if the steps below fail.
    WriteString(Set::kStored, "Version", "sLastRefreshDate", GetTodayText());
    const int kind = FloatToI32(kindValue.ToNumber());
    const char* element = ElementName(kind);
    Message({S(prefix), S("PeltoShop.GetDownloadedXml( "), S(element != nullptr ? element : "unknown"), S(" )")});
    downloadIfNecessary();

    const Value user = Call1(Slot::application_getUserAt, {Value::MakeNumber(0.0f)});
    const Value target = Call1(Slot::user_getAIVariable,
                               {user, S(model != nullptr ? model : ""), S(variable != nullptr ? variable : "")});
    const std::string type = EcoModelType();
    const bool copyWanted = ReadBool(Set::kSession, "Version", "bShouldMakeAnAttemptAtCopy", true);
    const bool reloadAll = ReadBool(Set::kSession, "Version", "bWillReloadAllXmls", true);
    const bool enabled = !ReadBool(Set::kSession, "GameSettings", "bDisableDistantXml", false);
    const bool remoteOff = checkRemoteDisable();
    // The flag has been read above and is cleared for later requests, so only the first one after
    // onRefresh may install. If a download ends between a request for kind 0 and one for kind 1,
    // the second still reads the older pack, and both sections come from the same version.
    WriteBool(Set::kSession, "Version", "bWillReloadAllXmls", false);

    if (enabled && reloadAll && copyWanted && !remoteOff) {
        Install(target, type, version);
    } else {
        const char* reason = "No copy attempt because ";
        if (remoteOff) {
            Message({S(prefix), S(reason), S("Distant Xml disabled with distant version file.")});
        }
        if (!enabled) {
            Message({S(prefix), S(reason), S("Distant Xml disabled.")});
        } else if (reloadAll) {
            Message({S(prefix), S(reason), S("Has not yet downloaded a new vdk.")});
        } else if (copyWanted) {
            Message({S(prefix), S(reason),
                     S("A new Download is available but a xml has already been retrieved (avoiding version mixes), "
                       "should call PeltoShop.onRefresh() to make another attempt at copy.")});
        } else {
            Message({S(prefix), S(reason),
                     S("Has already asked for a xml file, should call PeltoShop.onRefresh() to make another attempt at "
                       "copy but there is no new download anyway.")});
        }
    }
    // An unknown kind doesn't stop here: a placeholder name replaces the null pointer, and
    // DecodeDocument returns false unless the document has an element of that name.
    if (element == nullptr) {
        Error(
            {S("[XML DISTANT] GetDownloadedXml() : asking for an unknown xml... it is probably going to crash right "
               "after...")});
        element = "NotEmptyTagJustToAvoidACrash";
    }

    std::string resource = "business/xmlBusiness" + type;
    bool loaded = false;
    if (enabled && !remoteOff) {
        // Only an installed copy is read: the resource lookup would find the
        // main pack's catalogue under this name too.
        const Value installed = CacheStatus("business.vdk");
        loaded =
            installed.type == Value::kTypeNumber && installed.GetNumber() == 1.0f && LoadResource(target, resource);
    } else {
        Message({S(prefix), S("Distant xml disabled, Do not try to get it from the business vdk.")});
    }
    if (!loaded) {
        // Reached when the feature is off, when no pack is installed and when its resource failed
        // to load. The name now lacks the "business/" prefix.
        Message({S(prefix), S("Trying to get "), S(type.c_str()), S(" from the main vdk.")});
        resource = "xmlBusiness" + type;
        loaded = LoadResource(target, resource);
    }
    if (!loaded) {
        Message({S(prefix), S("could not find "), S(resource.c_str())});
        return false;
    }
    return DecodeDocument(target, resource.c_str(), element);
}

// The loaded document is a wrapper: each section is an element whose text is a scrambled XML
// document. This picks the element, decodes its text and parses the result back into target. On an
// early false, target still holds the wrapper, so callers have to check the result before using
// it.
bool DecodeDocument(const Value& target, const char* resource, const char* element) {
    const char* prefix = "[XML DISTANT] GetDownloadedXml() : ";
    Message(
        {S("[XML DISTANT] The required version of the xml within business.vdk is "), S(GetMinVersion(target).c_str())});
    const Value root = Call1(Slot::xml_getRootElement, {target});
    if (root.type != Value::kTypeHandle) {
        Message({S(prefix), S(resource), S(" has no root element!!!!")});
        return false;
    }
    const Value child = Call1(Slot::xml_getElementFirstChildWithName, {root, S(element)});
    if (child.type != Value::kTypeHandle) {
        Message({S(prefix), S(resource), S(" has no "), S(element), S(" element!!!!")});
        return false;
    }
    const Value scrambled = Call1(Slot::xml_getElementValue, {child});
    const char* text = scrambled.type == Value::kTypeString ? scrambled.ToString() : nullptr;
    // The table has to be ready before Decode uses it.
    pEngine::SettingsScrambler::InitDecodeTable();
    const std::string decoded = pEngine::SettingsScrambler::Decode(text != nullptr ? text : "");
    // The inner document takes the wrapper's place in target, so root and child, which belong to
    // the wrapper, must not be used after this call.
    const Value parsed = Call1(Slot::xml_createFromString, {target, S(decoded.c_str())});
    return parsed.type == Value::kTypeBoolean && parsed.GetBoolean();
}

// Pins the date for both GetTodayText and IsDateBeforeToday, so a test can move to another day; a
// day of 0 goes back to the clock.
void SetTodayForTests(int day, int month, int year) {
    gToday[0] = day;
    gToday[1] = month;
    gToday[2] = year;
}

// Puts the module variables back to their start values, including the use of the clock. Dates and
// flags already written to the user settings stay, so a test has to reset those itself.
void ResetForTests() {
    gSaveInitialised = false;
    gDownloadInProgress = false;
    gVersionDownload = nullptr;
    gPackDownload = nullptr;
    SetTodayForTests(0, 0, 0);
}

bool IsDownloadInProgressForTests() {
    return gDownloadInProgress;
}

}  // namespace RemoteCatalogue
