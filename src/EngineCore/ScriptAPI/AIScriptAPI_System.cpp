// The system family: the machine, its display and clock, folders and file
// listings, packs and web pages through the host, location and heading,
// and functions the host registered by name.
//
// Sections: helpers; platform and device; display; clock and options;
// location and heading; storage, URLs and folders; listings; packs and
// files; host functions.

#include <cinttypes>
#include <cstdio>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Terrain/LocationDevice.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/FileUtils.h"
#include "EngineCore/LowLevel/Core/System/SystemInfo.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/OVXX/ScriptAPIFunction.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// [SECTION] helpers

// Arguments a host function receives and results it may give back: the
// compiled caller's capacity.
constexpr u32 kMaxHostValues = 32;

// The device may be null and callers test for it. The kernel itself is used unchecked here and
// throughout the file, so it must exist before scripts call these functions.
GFXDevice* Device() {
    return Kernel::GetInstance()->GetGraphicsDevice();
}

// The letter is an index into GpuFlags: 'A' is 0, 'D' is 3. Letters up to 'L' are used below, so
// the array needs at least 12 entries.
bool HasFlag(const GFXDevice& device, char letter) {
    return device.GpuFlags[letter - 'A'] != 0;
}

// The rule shared by most capability codes: D, C and (E or F).
bool ProgramRule(const GFXDevice& device) {
    return HasFlag(device, 'D') && HasFlag(device, 'C') && (HasFlag(device, 'E') || HasFlag(device, 'F'));
}

// Maps the script's capability codes, 0 to 20, to flags and caps of the device. The numbers are
// what scripts pass, so changing a case changes the answer for existing scripts.
bool HasCapability(const GFXDevice& device, u32 code) {
    switch (code) {
        case 0:
            return HasFlag(device, 'A');
        case 1:
            return HasFlag(device, 'B');
        case 2:
            return HasFlag(device, 'C');
        // These codes have no condition of their own beyond the shared rule.
        case 3:
        case 4:
        case 6:
        case 8:
        case 10:
        case 12:
        case 15:
        case 17:
        case 19:
            return ProgramRule(device);
        case 5:
            return HasFlag(device, 'D') && HasFlag(device, 'G');
        case 7:
        case 11:
        case 13:
            // Besides the shared rule these need depth textures and flag H, and flag L must be
            // off. L is the one flag here whose presence denies a capability.
            return ProgramRule(device) && device.Caps.DepthTexture != 0 && HasFlag(device, 'H') &&
                   !HasFlag(device, 'L');
        case 9:
            return HasFlag(device, 'I');
        case 14:
            // Doesn't go through the shared rule: flag D isn't asked for, and F can't stand in for
            // E.
            return device.DeviceKind == 1 && HasFlag(device, 'C') && HasFlag(device, 'E');
        case 16:
            return device.Caps.TextureAnisotropy != 0;
        case 18:
            return HasFlag(device, 'J') && ProgramRule(device);
        case 20:
            return ProgramRule(device) && HasFlag(device, 'K');
        default:
            // An unknown code answers false rather than failing, so a script may ask about codes
            // this list doesn't have.
            return false;
    }
}

// Where the clock cannot be read every field is 0.
SystemInfo::LocalTime ReadLocalTime() {
    SystemInfo::LocalTime time = {};
    if (!SystemInfo::GetLocalTime(&time)) {
        // Cleared again after a failure, because the call may have filled some fields before
        // giving up.
        time = SystemInfo::LocalTime{};
    }
    return time;
}

// The text of a string or a number, else "".
String TextOrEmpty(const ScriptAPIArguments& args, u32 index) {
    // Unlike args.Text, which can be null, this returns a String of its own, so callers can pass
    // it on or append to it without a test.
    const Value& value = args.Get(index);
    if (value.type != Value::kTypeString && value.type != Value::kTypeNumber) {
        return String();
    }
    return String(value.ToString());
}

void PutFolder(ScriptAPIResults& out, bool (*query)(String&)) {
    String folder;
    // The query's own answer is not looked at. The String starts empty, so a query that fails
    // without touching it gives the script "".
    query(folder);
    // Scripts see forward slashes on each platform: "C:\Users" becomes "C:/Users".
    folder.ReplaceChar('\\', '/');
    out.EngineText(folder);
}

// The listing functions take their table as the first argument. Both test for null before they use
// it.
AIVariableArray* TableArg(const ScriptAPIArguments& args) {
    return args.ObjectOf<AIVariableArray>(0, AIModelManager::kHandleTable);
}

// Appends the names as string items; the table keeps its earlier items.
void AppendNames(AIVariableArray& table, const Array<String>& names) {
    for (u32 i = 0; i < names.GetCount(); ++i) {
        AIVariable item;
        item.SetString(names[i]);
        // Stops at the first name the table doesn't take; the names added before it stay. The
        // callers aren't told, so they still report a successful listing.
        if (table.Add(item) < 0) {
            item.SetType(AIVariable::kTypeNil);
            return;
        }
    }
}

// A host value as the caller may keep it: nil, number, string, boolean or
// handle; false for any other type.
bool IsPassable(const Value& value) {
    // Checked in both directions by callClientFunction: for the script's arguments on the way to
    // the host and for the host's results on the way back.
    return value.type == Value::kTypeNil || value.type == Value::kTypeNumber || value.type == Value::kTypeString ||
           value.type == Value::kTypeBoolean || value.type == Value::kTypeHandle;
}

}  // namespace

// [SECTION] platform and device

i32 AIAPI::system::getOSType(i32, const Value*, Value* results) {
    // This function takes no arguments, so argc and arguments stay unnamed and no
    // ScriptAPIArguments is built; the other functions without arguments follow the same form.
    ScriptAPIResults out(results);
    out.Signed(SystemInfo::GetPlatformType());
    return out.Done();
}

i32 AIAPI::system::getOSVersion(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    i32 major = 0;
    i32 minor = 0;
    i32 patch = 0;
    if (!SystemInfo::GetOSVersion(&major, &minor, &patch)) {
        // The three parts are reset together, so a failed query gives 0, 0, 0 and never a partly
        // filled version.
        major = minor = patch = 0;
    }
    out.Signed(major);
    out.Signed(minor);
    out.Signed(patch);
    return out.Done();
}

i32 AIAPI::system::getOSName(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    out.Text(SystemInfo::GetOSName());
    return out.Done();
}

i32 AIAPI::system::getOSLanguage(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    out.Signed(SystemInfo::GetLanguage());
    return out.Done();
}

i32 AIAPI::system::getGPUDeviceName(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    const GFXDevice* device = Device();
    // Caps is read only once the device is initialised; before that, or without a device, the name
    // is "".
    out.Text(device != nullptr && device->IsInitialized() ? device->Caps.RendererName : "");
    return out.Done();
}

i32 AIAPI::system::getGPUDriverVersion(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    const GFXDevice* device = Device();
    out.Text(device != nullptr && device->IsInitialized() ? device->Caps.DriverVersion : "");
    return out.Done();
}

i32 AIAPI::system::hasGPUCapability(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::system_hasGPUCapability, argc, arguments);
    ScriptAPIResults out(results);
    const GFXDevice* device = Device();
    // The null test must stay in front, since HasCapability takes the device by reference. Without
    // a device each code answers false.
    out.Boolean(device != nullptr && HasCapability(*device, args.Unsigned(0)));
    return out.Done();
}

i32 AIAPI::system::getDeviceUniqueIdentifier(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    out.Text(SystemInfo::GetDeviceIdentifier());
    return out.Done();
}

i32 AIAPI::system::getDeviceModel(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    out.Text(SystemInfo::GetDeviceModel());
    return out.Done();
}

i32 AIAPI::system::getDeviceName(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    out.Text(SystemInfo::GetDeviceName());
    return out.Done();
}

// [SECTION] display

i32 AIAPI::system::getSupportedScreenResolutionCount(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    const GFXDevice* device = Device();
    // Valid indexes for getSupportedScreenResolutionAt run from 0 to this count less one; without
    // a device the count is 0, so a loop over it does nothing.
    out.Unsigned(device != nullptr ? device->DisplayModes.GetCount() : 0);
    return out.Done();
}

i32 AIAPI::system::getSupportedScreenResolutionAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::system_getSupportedScreenResolutionAt, argc, arguments);
    ScriptAPIResults out(results);
    const GFXDevice* device = Device();
    const u32 index = args.Unsigned(0);
    // The device is tested before its list is read. Index is unsigned, so one comparison covers
    // the whole range.
    if (device == nullptr || index >= device->DisplayModes.GetCount()) {
        // Two nils, so the script gets a width and a height position on failure too.
        out.Nil();
        out.Nil();
        return out.Done();
    }
    out.Unsigned(device->DisplayModes[index].width);
    out.Unsigned(device->DisplayModes[index].height);
    return out.Done();
}

i32 AIAPI::system::getCurrentScreenResolution(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    const GFXDevice* device = Device();
    u16 width = 0;
    u16 height = 0;
    // A failed query gives nil for both rather than the zeros set above, so a script can't take
    // them for a real size.
    if (device == nullptr || !device->GetScreenSize(&width, &height)) {
        out.Nil();
        out.Nil();
        return out.Done();
    }
    out.Unsigned(width);
    out.Unsigned(height);
    return out.Done();
}

i32 AIAPI::system::getClientType(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    const Kernel* kernel = Kernel::GetInstance();
    const i32 first = kernel->GetClientKind();
    const i32 second = kernel->GetClientSubKind();
    // Kind 0 gives 2, kind 1 with sub-kind 1 gives 1, and other pairs give 0. The sub-kind matters
    // only when the kind is 1.
    out.Signed(first == 0 ? 2 : (first == 1 && second == 1 ? 1 : 0));
    return out.Done();
}

i32 AIAPI::system::setKeepScreenOn(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::system_setKeepScreenOn, argc, arguments);
    SystemInfo::SetKeepScreenOn(args.Boolean(0));
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::system::getExternalText(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    out.Text(SystemInfo::GetExternalText());
    return out.Done();
}

i32 AIAPI::system::setExternalText(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::system_setExternalText, argc, arguments);
    // An argument without text is passed on as null, not as "".
    SystemInfo::SetExternalText(args.Text(0));
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::system::getScreenScale(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    out.Number(Device() != nullptr ? 1.0f : 0.0f);
    return out.Done();
}

// [SECTION] clock and options

i32 AIAPI::system::getYear(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    SystemInfo::LocalTime time = {};
    // The stored year counts from 1900, so 124 gives 2024. The clock is read directly rather than
    // through ReadLocalTime: its zeroed fields would turn an unreadable clock into the year 1900,
    // where this gives 0.
    out.Unsigned(SystemInfo::GetLocalTime(&time) ? time.values[0] + 1900u : 0u);
    return out.Done();
}

i32 AIAPI::system::getMonth(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    // The field goes out as stored, with no offset added here as there is for the year. A 0 is
    // also what an unreadable clock gives.
    out.Unsigned(ReadLocalTime().values[1]);
    return out.Done();
}

i32 AIAPI::system::getDayOfWeek(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    out.Unsigned(ReadLocalTime().values[2]);
    return out.Done();
}

i32 AIAPI::system::getDayOfMonth(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    out.Unsigned(ReadLocalTime().values[3]);
    return out.Done();
}

i32 AIAPI::system::getTimeOfDay(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    // Hours, minutes and seconds come from one reading; separate readings could straddle a change
    // of minute and give a time off by up to a minute or more.
    const SystemInfo::LocalTime time = ReadLocalTime();
    // Seconds since midnight: 13:05:09 gives 46800 + 300 + 9 = 47109.
    out.Unsigned(time.values[4] * 3600u + time.values[5] * 60u + time.values[6]);
    return out.Done();
}

i32 AIAPI::system::getUnixTimeString(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    char text[32];
    // Given as text because a float can't hold it exactly: near 1.7 billion, neighbouring floats
    // are 128 apart. The longest 64-bit value takes 20 characters, so 32 are enough. The cast
    // makes the argument match PRId64 whatever type GetUnixTime returns.
    std::snprintf(text, sizeof(text), "%" PRId64, static_cast<int64_t>(SystemInfo::GetUnixTime()));
    out.Text(text);
    return out.Done();
}

i32 AIAPI::system::getClientOption(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::system_getClientOption, argc, arguments);
    ScriptAPIResults out(results);
    const char* name = args.Text(0);
    const auto& options = Kernel::GetInstance()->GetClientOptions();
    u32 index = 0;
    // The name is tested first, so no String is built from null. The index is used only after Find
    // has succeeded.
    if (name == nullptr || !options.Find(String(name), &index)) {
        // Nil marks an option that isn't set, which differs from one set to an empty text.
        out.Nil();
        return out.Done();
    }
    out.EngineText(options.GetValueAt(index));
    return out.Done();
}

// [SECTION] location and heading
// Without the kernel's device every service answers as unsupported.

namespace {

// Fetched anew for each call rather than kept, so callers see whatever device the kernel has at
// that moment, including none.
LocationDevice* Location() {
    return Kernel::GetInstance()->GetLocationDevice();
}

}  // namespace

i32 AIAPI::system::isLocationSupported(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    LocationDevice* device = Location();
    out.Boolean(device != nullptr && device->IsLocationSupported());
    return out.Done();
}

i32 AIAPI::system::isLocationEnabled(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    const LocationDevice* device = Location();
    out.Boolean(device != nullptr && device->IsLocationEnabled());
    return out.Done();
}

i32 AIAPI::system::enableLocation(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    LocationDevice* device = Location();
    // The && skips the request when there is no device; otherwise the script gets EnableLocation's
    // own answer.
    out.Boolean(device != nullptr && device->EnableLocation());
    return out.Done();
}

i32 AIAPI::system::getLocation(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    const LocationDevice* device = Location();
    // The device is asked for a position only while the service is enabled. Otherwise the script
    // gets three zeros, and isLocationEnabled tells those from a real reading.
    const bool on = device != nullptr && device->IsLocationEnabled();
    const Vector3 location = on ? device->GetLocation() : Vector3{0.0f, 0.0f, 0.0f};
    out.Number(location.x);
    out.Number(location.y);
    out.Number(location.z);
    return out.Done();
}

i32 AIAPI::system::isHeadingSupported(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    LocationDevice* device = Location();
    out.Boolean(device != nullptr && device->IsHeadingSupported());
    return out.Done();
}

i32 AIAPI::system::isHeadingEnabled(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    const LocationDevice* device = Location();
    out.Boolean(device != nullptr && device->IsHeadingEnabled());
    return out.Done();
}

i32 AIAPI::system::enableHeading(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    LocationDevice* device = Location();
    out.Boolean(device != nullptr && device->EnableHeading());
    return out.Done();
}

i32 AIAPI::system::getHeading(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    const LocationDevice* device = Location();
    // -1 stands for no heading, either because there is no device or because the service is off. A
    // plain 0 could be a real reading.
    out.Number(device != nullptr && device->IsHeadingEnabled() ? device->GetHeading() : -1.0f);
    return out.Done();
}

i32 AIAPI::system::getSecondHeading(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    const LocationDevice* device = Location();
    // Depends on the same enabled state as getHeading, so both give -1 together when the service
    // is off.
    out.Number(device != nullptr && device->IsHeadingEnabled() ? device->GetSecondHeading() : -1.0f);
    return out.Done();
}

// [SECTION] storage, URLs and folders

i32 AIAPI::system::isPersistentStorageAvailable(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    out.Boolean(DeviceQueries::IsPersistentStorageManagerAvailable());
    return out.Done();
}

i32 AIAPI::system::openPersistentStorageManager(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::system_openPersistentStorageManager, argc, arguments);
    ScriptAPIResults out(results);
    bool opened = false;
    // Called without arguments it opens nothing and answers false. One argument is enough to go
    // ahead; the second is read through args whether or not it was passed.
    if (args.GetCount() > 0) {
        opened = DeviceQueries::OpenPersistentStorageManager(args.Unsigned(0), args.Unsigned(1));
    }
    out.Boolean(opened);
    return out.Done();
}

i32 AIAPI::system::openURL(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::system_openURL, argc, arguments);
    // A missing or unsuitable argument arrives as "", so the kernel gets two real Strings in any
    // case.
    Kernel::GetInstance()->OpenURL(TextOrEmpty(args, 0), TextOrEmpty(args, 1));
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::system::getHomeDirectory(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    // The three folder functions differ only in the query they hand over, so slashes and failures
    // are treated alike in PutFolder.
    PutFolder(out, &SystemInfo::GetHomeFolder);
    return out.Done();
}

i32 AIAPI::system::getDocumentsDirectory(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    PutFolder(out, &SystemInfo::GetDocumentsFolder);
    return out.Done();
}

i32 AIAPI::system::getPicturesDirectory(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    PutFolder(out, &SystemInfo::GetPicturesFolder);
    return out.Done();
}

// [SECTION] listings

i32 AIAPI::system::findFiles(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::system_findFiles, argc, arguments);
    ScriptAPIResults out(results);
    String path(TextOrEmpty(args, 1));
    path.AppendChar('/');
    path.Append(TextOrEmpty(args, 2));
    FileUtils::NormalizeURLPath(path);
    AIVariableArray* table = TableArg(args);
    Array<String> names;
    // The table is tested first, so without one the disk isn't read. The names go to a separate
    // array, and the script's table is touched only if the listing succeeds.
    const bool listed = table != nullptr && FileUtils::ListDirectory(path, &names);
    if (listed) {
        AppendNames(*table, names);
    }
    // True says that the listing ran, not that something was found.
    out.Boolean(listed);
    return out.Done();
}

i32 AIAPI::system::findDirectories(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::system_findDirectories, argc, arguments);
    ScriptAPIResults out(results);
    // Takes only the folder, without a file part, so no slash is added here. Otherwise the steps
    // are those of findFiles.
    String path(TextOrEmpty(args, 1));
    FileUtils::NormalizeURLPath(path);
    AIVariableArray* table = TableArg(args);
    Array<String> names;
    const bool listed = table != nullptr && FileUtils::ListSubdirectories(path, &names);
    if (listed) {
        AppendNames(*table, names);
    }
    out.Boolean(listed);
    return out.Done();
}

// [SECTION] packs and files

i32 AIAPI::system::downloadPack(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::system_downloadPack, argc, arguments);
    // Puts no result for the script; progress has to be asked for with getPackInstallationStatus
    // and the same pack name.
    Kernel::GetInstance()->DownloadPack(TextOrEmpty(args, 0));
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::system::isPackInstalled(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::system_isPackInstalled, argc, arguments);
    ScriptAPIResults out(results);
    out.Boolean(Kernel::GetInstance()->IsPackInstalled(TextOrEmpty(args, 0)));
    return out.Done();
}

i32 AIAPI::system::getPackInstallationStatus(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::system_getPackInstallationStatus, argc, arguments);
    ScriptAPIResults out(results);
    out.Number(Kernel::GetInstance()->GetPackStatus(TextOrEmpty(args, 0)));
    return out.Done();
}

i32 AIAPI::system::installPack(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::system_installPack, argc, arguments);
    ScriptAPIResults out(results);
    // InstallPack's value is reduced to a boolean: anything but 0 is true, so a script can't see
    // which value it was.
    out.Boolean(Kernel::GetInstance()->InstallPack(TextOrEmpty(args, 0), TextOrEmpty(args, 1)) != 0);
    return out.Done();
}

i32 AIAPI::system::getFileSize(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::system_getFileSize, argc, arguments);
    ScriptAPIResults out(results);
    String path(TextOrEmpty(args, 0));
    // The path is normalised as in the listing functions, so a path written the same way means the
    // same place in each of them.
    FileUtils::NormalizeURLPath(path);
    u32 size = 0;
    if (DeviceQueries::GetFileSize(path.GetText(), &size)) {
        out.Unsigned(size);
    } else {
        // Nil when the size can't be read, which keeps it apart from 0, the size of an empty file.
        out.Nil();
    }
    return out.Done();
}

// [SECTION] host functions

i32 AIAPI::system::callClientFunction(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::system_callClientFunction, argc, arguments);
    const char* name = args.Text(0);
    // Without a name, and below for a name the host hasn't registered, the script gets no result
    // at all, not a nil or false.
    if (name == nullptr) {
        return 0;
    }
    // The cast can't check anything: whatever the host registers under a name must have exactly
    // the ScriptAPIFunction signature, or the call below is undefined.
    const auto function = reinterpret_cast<ScriptAPIFunction>(Kernel::GetInstance()->FindClientFunction(String(name)));
    if (function == nullptr) {
        return 0;
    }
    Value passed[kMaxHostValues];
    u32 passedCount = 0;
    // Starts at 1 because argument 0 is the function's name. Arguments beyond the capacity are
    // left out: of 40 after the name, the first 32 are passed.
    for (u32 i = 1; i < args.GetCount() && passedCount < kMaxHostValues; ++i) {
        const Value& value = args.Get(i);
        if (value.type == Value::kTypeString) {
            // A string is handed over as a new string value made from its text, not as the
            // script's own Value.
            passed[passedCount] = Value::MakeString(value.ToString());
        } else {
            // A value of another type becomes nil instead of being left out, so the arguments
            // behind it keep their positions.
            passed[passedCount] = IsPassable(value) ? value : Value::MakeNil();
        }
        ++passedCount;
    }
    // The host writes its results here, not into the script's results, so they can be checked
    // before anything is passed on. It has room for kMaxHostValues entries, and the host must not
    // write more.
    Value received[kMaxHostValues];
    const i32 given = function(static_cast<i32>(passedCount), passed, received);
    // The sign is tested before the cast, since -1 as unsigned would be 4294967295. A negative
    // count becomes 0 and 50 becomes 32, which keeps the reading below inside the array.
    const u32 count = given < 0 ? 0u : (static_cast<u32>(given) > kMaxHostValues ? kMaxHostValues : static_cast<u32>(given));
    ScriptAPIResults out(results);
    // Ends at the first value that can't be passed, so the results behind it are lost too. With
    // number, unsupported type, number, the script gets just the first. This differs from the
    // arguments above, where such a value becomes nil.
    for (u32 i = 0; i < count && IsPassable(received[i]); ++i) {
        if (received[i].type == Value::kTypeString) {
            // Strings are put through Text from their characters, while the other types are put as
            // they are.
            out.Text(received[i].ToString());
        } else {
            out.Value(received[i]);
        }
    }
    return out.Done();
}
