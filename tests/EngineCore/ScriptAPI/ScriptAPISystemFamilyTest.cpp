/*
 * Checks the system functions of the script API, mostly by calling them as plain functions with an
 * argument array and an array of 32 results. What they read is held for the whole process, in the
 * HOME variable, the kept texts and time source of SystemInfo and the single Kernel. A test
 * therefore installs its own device, clock, options or callbacks, calls the functions and takes
 * them out again. The SystemTexts fixture does that clean-up for the tests that use it. Directory
 * listings go through a script host instead, because they fill tables that belong to it.
 */
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Terrain/LocationDevice.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/System/SystemInfo.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "support/GLHeadless.h"
#include "support/KernelDoubles.h"
#include "support/LogRecorder.h"
#include "support/ScriptTestHost.h"
#include "support/TempDir.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;
namespace kd = kernel_doubles;

namespace {

// Room for 32 results. A function called through CallDirect must not write more than that.
struct Results {
    i32 count = 0;
    Value values[32];
};

// Calls a function directly (no game needed), results starting as nil.
Results CallDirect(ScriptAPIFunction function, const std::vector<Value>& arguments = {}) {
    // Without arguments, argc is 0 and the pointer may be null, so a function has to look at argc
    // before it reads an argument.
    Results r;
    r.count = function(static_cast<i32>(arguments.size()), arguments.data(), r.values);
    return r;
}

// Uses EXPECT, because the fatal ASSERT forms work only in functions that return nothing. After a
// failed check the value is still read, so index must stay below 32.
std::string TextOf(const Results& r, i32 index = 0) {
    EXPECT_GT(r.count, index);
    EXPECT_EQ(r.values[index].type, Value::kTypeString);
    return r.values[index].ToString();
}

float NumberOf(const Results& r, i32 index = 0) {
    EXPECT_GT(r.count, index);
    EXPECT_EQ(r.values[index].type, Value::kTypeNumber);
    return r.values[index].GetNumber();
}

// Demands exactly one result, unlike the text and number helpers, which accept more.
bool BooleanOf(const Results& r) {
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.values[0].type, Value::kTypeBoolean);
    return r.values[0].GetBoolean();
}

// Puts the kept system texts back as they were read from the machine.
// Text results live in the pool of an open scope.
class SystemTexts : public ::testing::Test {
protected:
    // The value of HOME is copied, since the pointer from getenv may not survive the setenv calls
    // of a test. mHadHome keeps an unset variable apart from an empty one, so that TearDown can
    // restore either.
    void SetUp() override {
        mScope = std::make_unique<Host::Scope>(mHost);
        const char* home = std::getenv("HOME");
        mHadHome = home != nullptr;
        mHome = mHadHome ? home : "";
    }
    // HOME is restored before the texts are reset, so the next read finds the real value. The
    // devices a test installs are often locals of its body, so the kernel has to drop its pointers
    // to them before another test starts.
    void TearDown() override {
        if (mHadHome) {
            setenv("HOME", mHome.c_str(), 1);
        } else {
            unsetenv("HOME");
        }
        SystemInfo::ResetTextsForTests(false);
        SystemInfo::SetDeviceModel("");
        SystemInfo::SetTimeSource(nullptr, nullptr);
        Kernel::GetInstance()->SetGraphicsDeviceForTests(nullptr);
        Kernel::GetInstance()->SetClientKind(0);
        Kernel::GetInstance()->SetClientSubKind(0);
        Kernel::GetInstance()->SetLocationDeviceForTests(nullptr);
        // Closed last, while the host it was opened on still exists.
        mScope.reset();
    }
    // Declared before mScope, so it is built before the scope and destroyed after it.
    Host mHost;
    std::unique_ptr<Host::Scope> mScope;
    bool mHadHome = false;
    std::string mHome;
};

}  // namespace

// ---- platform, device and display

TEST_F(SystemTexts, OSVersionParsesTheReleaseAndFallsBackWhenUnameFails) {
    // Parsing stops at the first part that is not a number, and the rest stays 0: "7.x.2" gives 7,
    // 0, 0 and the 2 is lost. A part that is not there also counts as 0, as the patch of "6.5".
    struct Case {
        const char* release;
        float major, minor, patch;
    };
    const Case cases[] = {{"6.5", 6, 5, 0}, {"6.5.0", 6, 5, 0}, {"10.0.9", 10, 0, 9}, {"7.x.2", 7, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release);
        // Clears what the case before left behind, so the release set next is the one that gets
        // read.
        SystemInfo::ResetTextsForTests(false);
        SystemInfo::SetOSVersionText(c.release);
        const Results r = CallDirect(&AIAPI::system::getOSVersion);
        ASSERT_EQ(r.count, 3);
        EXPECT_EQ(NumberOf(r, 0), c.major);
        EXPECT_EQ(NumberOf(r, 1), c.minor);
        EXPECT_EQ(NumberOf(r, 2), c.patch);
    }

    // Passing true makes the system query fail. The version is then three zeros and not nil, the
    // device name is empty, and the operating system name and device model are fixed texts.
    SystemInfo::ResetTextsForTests(true);
    const Results version = CallDirect(&AIAPI::system::getOSVersion);
    ASSERT_EQ(version.count, 3);
    for (i32 i = 0; i < 3; ++i) {
        EXPECT_EQ(NumberOf(version, i), 0.0f);
    }
    EXPECT_EQ(TextOf(CallDirect(&AIAPI::system::getOSName)), "QNX");
    EXPECT_EQ(TextOf(CallDirect(&AIAPI::system::getDeviceName)), "");
    EXPECT_EQ(NumberOf(CallDirect(&AIAPI::system::getOSType)), 23.0f);
    EXPECT_EQ(TextOf(CallDirect(&AIAPI::system::getDeviceModel)), "Slate");
}

// Each case sets a few flags on a fake device and asks for one code. Most codes look at several
// flags together, so cases come with and without a needed one.
TEST_F(SystemTexts, GPUCapabilityCodesCombineTheDeviceFlags) {
    kd::Device device;
    Kernel::GetInstance()->SetGraphicsDeviceForTests(&device);
    // A letter stands for a place in GpuFlags: 'A' is index 0 and 'L' is index 11. The other three
    // fields go to the device's capabilities and kind.
    struct Case {
        const char* flags;  // letters A-L set, the rest clear
        u8 depthTexture;
        u8 anisotropy;
        u8 kind;
        float code;
        bool expected;
    };
    // Code -1 is answered like code 0, from A. Code 18 holds for J, D, C and F but not once J is
    // gone. Code 14 depends on the device kind: with C and E set it holds for kind 1 and not for
    // kind 0. Code 21 is false even with everything set, while the fractional code 2.9 is still
    // answered.
    const Case cases[] = {
        {"A", 0, 0, 0, 0, true},        {"B", 0, 0, 0, 0, false},       {"A", 0, 0, 0, -1, true},
        {"B", 0, 0, 0, 1, true},        {"DCF", 0, 0, 0, 3, true},      {"DCE", 0, 0, 0, 19, true},
        {"DC", 0, 0, 0, 4, false},      {"DG", 0, 0, 0, 5, true},       {"DCFH", 1, 0, 0, 7, true},
        {"DCFHL", 1, 0, 0, 11, false},  {"DCFH", 0, 0, 0, 13, false},   {"I", 0, 0, 0, 9, true},
        {"CE", 0, 0, 1, 14, true},      {"CE", 0, 0, 0, 14, false},     {"", 0, 1, 0, 16, true},
        {"JDCF", 0, 0, 0, 18, true},    {"DCF", 0, 0, 0, 18, false},    {"DCFK", 0, 0, 0, 20, true},
        {"ABCDEFGHIJKL", 1, 1, 1, 21, false}, {"ABCDEFGHIJKL", 1, 1, 1, 2.9f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flags) + " code " + std::to_string(c.code));
        // One device serves all cases, so a flag left over from an earlier case could turn an
        // expected false into true.
        for (u8& flag : device.GpuFlags) {
            flag = 0;
        }
        for (const char* p = c.flags; *p != '\0'; ++p) {
            device.GpuFlags[*p - 'A'] = 1;
        }
        device.Caps.DepthTexture = c.depthTexture;
        device.Caps.TextureAnisotropy = c.anisotropy;
        device.DeviceKind = c.kind;
        EXPECT_EQ(BooleanOf(CallDirect(&AIAPI::system::hasGPUCapability, {Value::MakeNumber(c.code)})), c.expected);
    }
}

// Works with a device that only lists modes and has no window. Questions without an answer still
// return two nils, so a script that takes a width and a height gets both.
TEST_F(SystemTexts, DisplayModesAndScreenSizeComeFromTheDevice) {
    // Without a device: nothing to count, nil pairs.
    EXPECT_EQ(NumberOf(CallDirect(&AIAPI::system::getSupportedScreenResolutionCount)), 0.0f);
    const Results none = CallDirect(&AIAPI::system::getCurrentScreenResolution);
    ASSERT_EQ(none.count, 2);
    EXPECT_EQ(none.values[0].type, Value::kTypeNil);
    EXPECT_EQ(none.values[1].type, Value::kTypeNil);

    kd::Device device;
    // The order of adding sets the index: 1024 by 600 is mode 0 and 800 by 480 is mode 1.
    device.DisplayModes.Add(GFXDisplayMode{1024, 600});
    device.DisplayModes.Add(GFXDisplayMode{800, 480});
    Kernel::GetInstance()->SetGraphicsDeviceForTests(&device);
    EXPECT_EQ(NumberOf(CallDirect(&AIAPI::system::getSupportedScreenResolutionCount)), 2.0f);
    const Results second = CallDirect(&AIAPI::system::getSupportedScreenResolutionAt, {Value::MakeNumber(1)});
    ASSERT_EQ(second.count, 2);
    EXPECT_EQ(NumberOf(second, 0), 800.0f);
    EXPECT_EQ(NumberOf(second, 1), 480.0f);
    // 2 is the first index past the two modes, and 1e9 is far beyond them.
    for (float index : {2.0f, 1e9f}) {
        const Results past = CallDirect(&AIAPI::system::getSupportedScreenResolutionAt, {Value::MakeNumber(index)});
        ASSERT_EQ(past.count, 2);
        EXPECT_EQ(past.values[0].type, Value::kTypeNil);
        EXPECT_EQ(past.values[1].type, Value::kTypeNil);
    }
    // A device with no window has no current resolution either.
    const Results windowless = CallDirect(&AIAPI::system::getCurrentScreenResolution);
    EXPECT_EQ(windowless.values[0].type, Value::kTypeNil);
    // Without a window the scale is 1.
    EXPECT_EQ(NumberOf(CallDirect(&AIAPI::system::getScreenScale)), 1.0f);
}

TEST_F(SystemTexts, HeadlessTheDisplayIsTheHostSurface) {
    // The size asked for here is the one that has to come back as the current resolution below.
    GFXDevice* device = StartHeadlessDevice(1024, 600);
    ASSERT_NE(device, nullptr);
    Kernel::GetInstance()->SetGraphicsDeviceForTests(device);
    const Results current = CallDirect(&AIAPI::system::getCurrentScreenResolution);
    ASSERT_EQ(current.count, 2);
    EXPECT_EQ(NumberOf(current, 0), 1024.0f);
    EXPECT_EQ(NumberOf(current, 1), 600.0f);
    EXPECT_NE(TextOf(CallDirect(&AIAPI::system::getGPUDeviceName)), "");
    EXPECT_TRUE(BooleanOf(CallDirect(&AIAPI::system::hasGPUCapability, {Value::MakeNumber(0)})));
    // The kernel lets go of the device before it is stopped, so no later call can reach a stopped
    // one.
    Kernel::GetInstance()->SetGraphicsDeviceForTests(nullptr);
    StopHeadlessDevice(device);
}

TEST_F(SystemTexts, ClientTypeFollowsTheTwoClientWords) {
    // A first word of 0 gives type 2 whatever the second is. With a first word of 1 the second
    // decides between 1 and 0, and a first word of 3 gives 0 even when the second is 1.
    struct Case {
        i32 first, second;
        float type;
    };
    const Case cases[] = {{1, 1, 1}, {1, 0, 0}, {0, 0, 2}, {0, 7, 2}, {3, 1, 0}};
    for (const Case& c : cases) {
        Kernel::GetInstance()->SetClientKind(c.first);
        Kernel::GetInstance()->SetClientSubKind(c.second);
        EXPECT_EQ(NumberOf(CallDirect(&AIAPI::system::getClientType)), c.type) << c.first << ", " << c.second;
    }
}

// ---- clock

namespace {

// Globals, because the time source is a pair of plain function pointers with no place for data of
// its own.
SystemInfo::LocalTime gNow = {};
bool gClockWorks = true;
bool FixedLocalTime(SystemInfo::LocalTime* time) {
    *time = gNow;
    // The fields are filled in even when the clock is said to fail. Zeros in that part of the test
    // thus come from the return value being respected and not from empty fields.
    return gClockWorks;
}
i64 FixedUnixTime() {
    // This moment is beyond the signed 32-bit range, which ends at 2147483647. A float could not
    // hold it exactly either, as neighbouring floats are 256 apart at this size, so the final 5
    // shows that the text was made from the whole integer.
    return 4102444800LL + 5;  // 2100-01-01 00:00:05 UTC
}

}  // namespace

TEST_F(SystemTexts, ClockFunctionsReadTheLocalTimeFields) {
    // The year field counts from 1900, so 126 becomes 2026. The month is passed on as it is, with
    // January as 0.
    SystemInfo::SetTimeSource(&FixedLocalTime, &FixedUnixTime);
    // 2026, January (0), Thursday (4), the 1st, 13:05:09.
    gNow = SystemInfo::LocalTime{{126, 0, 4, 1, 13, 5, 9, 0}};
    // The test ends with this set to false, so a repeated run in the same process has to set it
    // again.
    gClockWorks = true;
    struct Case {
        ScriptAPIFunction function;
        float expected;
    };
    // The time of day is in seconds since midnight: 13 x 3600 + 5 x 60 + 9 = 47109.
    const Case cases[] = {{&AIAPI::system::getYear, 2026},     {&AIAPI::system::getMonth, 0},
                          {&AIAPI::system::getDayOfWeek, 4},   {&AIAPI::system::getDayOfMonth, 1},
                          {&AIAPI::system::getTimeOfDay, 47109}};
    for (const Case& c : cases) {
        EXPECT_EQ(NumberOf(CallDirect(c.function)), c.expected);
    }
    EXPECT_EQ(TextOf(CallDirect(&AIAPI::system::getUnixTimeString)), "4102444805");

    // A failing clock gives 0 for the year too, without the 1900 being added.
    gClockWorks = false;
    for (const Case& c : cases) {
        EXPECT_EQ(NumberOf(CallDirect(c.function)), 0.0f);
    }
}

// ---- client options

TEST(ScriptAPISystemOptions, UnknownOptionsAreNilAndEmptyValuesEmptyTexts) {
    // Declared before the object that installs it, so the maker is still there when that object is
    // destroyed.
    kd::Maker maker;
    kd::ScopedServiceMaker installed(&maker);
    Kernel* kernel = Kernel::GetInstance();
    ASSERT_TRUE(kernel->Init(1));
    kd::DoubleGame game("g");
    // The cast relies on the installed maker having supplied the kernel's game factory.
    static_cast<kd::Games*>(kernel->GetGameFactory())->games = {&game};
    kernel->SetClientOption("quality", "high");
    // An option that is set but empty must come back as an empty text, so a script can tell it
    // from one that was never set.
    kernel->SetClientOption("blank", "");

    EXPECT_EQ(TextOf(CallDirect(&AIAPI::system::getClientOption, {Value::MakeString("quality")})), "high");
    EXPECT_EQ(TextOf(CallDirect(&AIAPI::system::getClientOption, {Value::MakeString("blank")})), "");
    // A name that is not a text gives nil just like an unknown one.
    for (const Value& name : {Value::MakeString("missing"), Value::MakeNil(), Value::MakeBoolean(true)}) {
        const Results r = CallDirect(&AIAPI::system::getClientOption, {name});
        ASSERT_EQ(r.count, 1);
        EXPECT_EQ(r.values[0].type, Value::kTypeNil);
    }
    // The game is a local of this test, so the factory gives it up before the kernel shuts down.
    static_cast<kd::Games*>(kernel->GetGameFactory())->games.clear();
    kernel->Shutdown();
}

// ---- folders

TEST_F(SystemTexts, FoldersFollowHomeReadOnce) {
    // Some homes lead to shared folders beside their last part: ".../game/data" gives
    // ".../game/shared/documents", and "/root" gives "/shared/documents". The others serve as both
    // folders themselves, and an unset HOME gives empty texts.
    struct Case {
        const char* home;
        const char* documents;
        const char* pictures;
    };
    const Case cases[] = {
        {"/accounts/1000/appdata/game/data", "/accounts/1000/appdata/game/shared/documents",
         "/accounts/1000/appdata/game/shared/photos"},
        {"/home/player", "/home/player", "/home/player"},
        {"/root", "/shared/documents", "/shared/photos"},
        {"C:\\game\\data", "C:/game/data", "C:/game/data"},
        {nullptr, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.home != nullptr ? c.home : "unset");
        // The folders are read once and then kept, so without a reset each case would get the
        // answers of the first.
        SystemInfo::ResetTextsForTests(false);
        if (c.home != nullptr) {
            setenv("HOME", c.home, 1);
        } else {
            unsetenv("HOME");
        }
        std::string home = c.home != nullptr ? c.home : "";
        // Backslashes come back as slashes, so the expected home is changed the same way.
        for (char& ch : home) {
            ch = ch == '\\' ? '/' : ch;
        }
        EXPECT_EQ(TextOf(CallDirect(&AIAPI::system::getHomeDirectory)), home);
        EXPECT_EQ(TextOf(CallDirect(&AIAPI::system::getDocumentsDirectory)), c.documents);
        EXPECT_EQ(TextOf(CallDirect(&AIAPI::system::getPicturesDirectory)), c.pictures);
    }

    SystemInfo::ResetTextsForTests(false);
    setenv("HOME", "/accounts/1000/appdata/game/data", 1);
    // These two results are not used. The calls make the folders be read and kept, and the change
    // of HOME after them must then have no effect.
    CallDirect(&AIAPI::system::getHomeDirectory);
    CallDirect(&AIAPI::system::getDocumentsDirectory);
    setenv("HOME", "/elsewhere", 1);
    EXPECT_EQ(TextOf(CallDirect(&AIAPI::system::getHomeDirectory)), "/accounts/1000/appdata/game/data");
    EXPECT_EQ(TextOf(CallDirect(&AIAPI::system::getDocumentsDirectory)),
              "/accounts/1000/appdata/game/shared/documents");
}

// ---- listings

namespace {

// Needs a live table handle, as the entry is used without a test. An item that is not a text shows
// up as "?", so it fails the comparison instead of being read as one.
std::vector<std::string> Items(Host& host, const Value& table) {
    std::vector<std::string> items;
    const HandleEntry* entry = host.GetManager()->ResolveHandle(table);
    const AIVariableArray& array = *static_cast<AIVariableArray*>(entry->object);
    for (u32 i = 0; i < array.GetCount(); ++i) {
        items.push_back(array[i].type == AIVariable::kTypeString ? array[i].GetString() : "?");
    }
    return items;
}

}  // namespace

// The second listing goes into the same table as the first, so both have to add to the end.
TEST(ScriptAPISystemListings, FilesAndFoldersAreAppendedAfterTheTableItems) {
    TempDir dir;
    dir.Write("a.xml", "<a/>");
    dir.Write("b.xml", "<b/>");
    dir.Write("c.txt", "c");
    std::filesystem::create_directory(dir.Path() / "sub1");
    std::filesystem::create_directory(dir.Path() / "sub2");
    // findFiles gets this form, with the prefix and a closing slash, while findDirectories is also
    // given the bare path.
    const std::string url = "file://" + dir.Path().string() + "/";

    Host host;
    Host::Scope scope(host);
    const Value table = host.AnyOfKind(AIModelManager::kHandleTable);
    // This item has to stay at index 0 through both listings.
    host.Call(Slot::table_add, {table, host.S("first")});

    Host::CallResult r = host.Call(Slot::system_findFiles, {table, host.S(url), host.S("*.xml")});
    ASSERT_EQ(r.count, 1);
    EXPECT_TRUE(r.results[0].GetBoolean());
    std::vector<std::string> items = Items(host, table);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], "first");
    EXPECT_EQ(std::vector<std::string>(items.begin() + 1, items.end()).size(), 2u);
    // The order in which a folder lists its entries is not fixed, so each name is checked against
    // both candidates. The count of three shows that c.txt was left out.
    for (size_t i = 1; i < items.size(); ++i) {
        EXPECT_TRUE(items[i] == "a.xml" || items[i] == "b.xml") << items[i];
    }

    r = host.Call(Slot::system_findDirectories, {table, host.S(dir.Path().string())});
    EXPECT_TRUE(r.results[0].GetBoolean());
    items = Items(host, table);
    // One item from the start, two files and two folders.
    ASSERT_EQ(items.size(), 5u);
    for (size_t i = 3; i < items.size(); ++i) {
        EXPECT_TRUE(items[i] == "sub1" || items[i] == "sub2") << items[i];
    }

    // Refusals: no table, a missing folder, no match; the table is untouched.
    const struct {
        Slot slot;
        std::vector<Value> arguments;
    } refusals[] = {
        {Slot::system_findFiles, {Host::N(8), host.S(url), host.S("*.xml")}},
        {Slot::system_findFiles, {host.AnyOfKind(AIModelManager::kHandleHashTable), host.S(url), host.S("*")}},
        {Slot::system_findFiles, {table, host.S(url), host.S("*.png")}},
        {Slot::system_findDirectories, {table, host.S(dir.File("missing"))}},
        {Slot::system_findDirectories, {Host::Nil(), host.S(url)}},
    };
    // A refusal is a single false and not an empty result, so a script can always test the answer.
    for (const auto& refusal : refusals) {
        r = host.Call(refusal.slot, refusal.arguments);
        ASSERT_EQ(r.count, 1);
        EXPECT_FALSE(r.results[0].GetBoolean());
    }
    EXPECT_EQ(Items(host, table).size(), 5u);
}

// The first name goes to index 0 of an empty table: an index, not a failure,
// so the table keeps its text (freed, the slot would be handed out again).
TEST(ScriptAPISystemListings, TheFirstNameInAnEmptyTableStaysOwnedByTheTable) {
    TempDir dir;
    dir.Write("a.xml", "<a/>");
    std::filesystem::create_directory(dir.Path() / "sub1");
    Host host;
    Host::Scope scope(host);
    // Each listing gets its own empty table, so that both have a first name that lands at index 0.
    const Value files = host.AnyOfKind(AIModelManager::kHandleTable);
    const Value folders = host.AnyOfKind(AIModelManager::kHandleTable);
    EXPECT_TRUE(host.Call(Slot::system_findFiles, {files, host.S("file://" + dir.Path().string() + "/"), host.S("*.xml")})
                    .results[0]
                    .GetBoolean());
    EXPECT_TRUE(host.Call(Slot::system_findDirectories, {folders, host.S(dir.Path().string())}).results[0].GetBoolean());
    // Takes every slot of that size given back since.
    std::vector<String> others(64, String("zzzzz"));
    // "zzzzz" is as long as "a.xml", so a text freed too early would probably have been
    // overwritten by one of the strings above and would show here.
    EXPECT_EQ(Items(host, files), std::vector<std::string>{"a.xml"});
    EXPECT_EQ(Items(host, folders), std::vector<std::string>{"sub1"});
}

// ---- location

TEST_F(SystemTexts, LocationAndHeadingStayUnknownOnThisHost) {
    // With no device and with the kernel's device alike.
    LocationDevice device;
    // The cast gives both entries of the list the same type. In the first round the device exists
    // but the kernel does not know it, so it must stay uninitialised.
    for (LocationDevice* installed : {static_cast<LocationDevice*>(nullptr), &device}) {
        SCOPED_TRACE(installed != nullptr ? "device" : "no device");
        Kernel::GetInstance()->SetLocationDeviceForTests(installed);
        // Comes before the other calls, because some of them initialise the device and would hide
        // an unwanted initialisation here.
        EXPECT_FALSE(BooleanOf(CallDirect(&AIAPI::system::isLocationEnabled)));
        EXPECT_FALSE(device.IsInitialised()) << "an enabled query does not initialise";
        EXPECT_EQ(NumberOf(CallDirect(&AIAPI::system::getHeading)), -1.0f);
        EXPECT_EQ(NumberOf(CallDirect(&AIAPI::system::getSecondHeading)), -1.0f);
        EXPECT_FALSE(BooleanOf(CallDirect(&AIAPI::system::enableHeading, {Value::MakeBoolean(true)})));
        // By now the heading calls above have initialised the device, but only in the round where
        // the kernel holds it.
        EXPECT_EQ(device.IsInitialised(), installed != nullptr);
        EXPECT_FALSE(BooleanOf(CallDirect(&AIAPI::system::enableLocation, {Value::MakeBoolean(true)})));
        EXPECT_FALSE(BooleanOf(CallDirect(&AIAPI::system::isLocationSupported)));
        EXPECT_FALSE(BooleanOf(CallDirect(&AIAPI::system::isHeadingSupported)));
        EXPECT_FALSE(BooleanOf(CallDirect(&AIAPI::system::isHeadingEnabled)));
        EXPECT_EQ(NumberOf(CallDirect(&AIAPI::system::getHeading)), -1.0f);
        // A value set without enabling stays hidden.
        device.SetLocation(1, 2, 3);
        // These values are really in the device, so the zeros and the -1 below show that the
        // functions check whether it is enabled before they report anything.
        device.SetHeadings(10, 20);
        const Results location = CallDirect(&AIAPI::system::getLocation);
        ASSERT_EQ(location.count, 3);
        for (i32 i = 0; i < 3; ++i) {
            EXPECT_EQ(NumberOf(location, i), 0.0f);
        }
        EXPECT_EQ(NumberOf(CallDirect(&AIAPI::system::getSecondHeading)), -1.0f);
        device.Shutdown();
    }
}

// ---- host functions and callbacks

namespace {

// Kept outside the function because the kernel calls it through a bare pointer. A count of -1
// means that it was not called, as 0 is a valid number of arguments.
std::vector<Value> gReceived;
i32 gReceivedCount = -1;

// Echoes its arguments, then an unknown type, then one more value.
i32 EchoHostFunction(i32 argc, const Value* arguments, Value* results) {
    gReceivedCount = argc;
    // Copies 32 values at most, so a larger count would be noticed in gReceivedCount without
    // reading past the array.
    gReceived.assign(arguments, arguments + (argc < 32 ? argc : 32));
    results[0] = Value::MakeNumber(7);
    results[1] = Value::MakeString("from host");
    results[2] = Value::MakeBoolean(true);
    results[3] = Value::Make(0x42, 1, nullptr);
    results[4] = Value::MakeNumber(8);
    // Claims all five, although the caller should keep only the three before the unknown type.
    return 5;
}

// Claims more results than the array holds.
i32 GreedyHostFunction(i32, const Value*, Value* results) {
    // Fills the array exactly to its end; only the returned count is too large.
    for (i32 i = 0; i < 32; ++i) {
        results[i] = Value::MakeNumber(static_cast<float>(i));
    }
    return 1000;
}

}  // namespace

TEST(ScriptAPISystemHost, ClientFunctionsGetAtMost32ArgumentsAndGiveKeepableResults) {
    Host host;
    Host::Scope scope(host);
    Kernel* kernel = Kernel::GetInstance();
    // The kernel stores a plain void pointer, so the signature is not checked here and has to
    // match what callClientFunction calls.
    ASSERT_TRUE(kernel->RegisterClientFunction("echo", reinterpret_cast<void*>(&EchoHostFunction)));
    ASSERT_TRUE(kernel->RegisterClientFunction("greedy", reinterpret_cast<void*>(&GreedyHostFunction)));

    // The first argument names the function and is not passed on. With the 39 that follow, 7 are
    // over the limit of 32.
    std::vector<Value> arguments = {Value::MakeString("echo")};
    for (i32 i = 0; i < 39; ++i) {
        arguments.push_back(Value::MakeNumber(static_cast<float>(i + 2)));
    }
    // A null text has to reach the function as an empty one.
    arguments[1] = Value::MakeString(nullptr);
    Results r = CallDirect(&AIAPI::system::callClientFunction, arguments);
    EXPECT_EQ(gReceivedCount, 32);
    ASSERT_EQ(gReceived.size(), 32u);
    EXPECT_EQ(gReceived[0].type, Value::kTypeString);
    EXPECT_STREQ(gReceived[0].ToString(), "");
    // The name takes index 0, so received item 1 is arguments[2], which holds 3, and the last one,
    // item 31, is arguments[32], which holds 33.
    EXPECT_EQ(gReceived[1].GetNumber(), 3.0f);
    EXPECT_EQ(gReceived[31].GetNumber(), 33.0f);
    ASSERT_EQ(r.count, 3);  // stops at the unknown type
    EXPECT_EQ(NumberOf(r, 0), 7.0f);
    EXPECT_EQ(TextOf(r, 1), "from host");
    EXPECT_TRUE(r.values[2].GetBoolean());

    gReceivedCount = -1;
    r = CallDirect(&AIAPI::system::callClientFunction, {Value::MakeString("echo")});
    EXPECT_EQ(gReceivedCount, 0);

    r = CallDirect(&AIAPI::system::callClientFunction, {Value::MakeString("greedy")});
    // The claimed 1000 is cut to the size of the result array.
    EXPECT_EQ(r.count, 32);

    gReceivedCount = -1;
    // With an unknown or nil name nothing is called and no result is written, so the first value
    // is still the nil it started as.
    for (const Value& name : {Value::MakeString("never registered"), Value::MakeNil()}) {
        r = CallDirect(&AIAPI::system::callClientFunction, {name, Value::MakeNumber(1)});
        EXPECT_EQ(r.count, 0);
        EXPECT_EQ(r.values[0].type, Value::kTypeNil);
    }
    EXPECT_EQ(gReceivedCount, -1);
    // The kernel outlives this test, so the names would stay registered for later ones.
    kernel->UnregisterClientFunction("echo");
    kernel->UnregisterClientFunction("greedy");
}

// Relies on no callback being installed, so a test that installs one has to remove it again.
TEST(ScriptAPISystemHost, WithoutHostCallbacksPacksAndURLsOnlyWarn) {
    LogRecorder log;
    const Value pack = Value::MakeString("extra.vdk");
    CallDirect(&AIAPI::system::downloadPack, {pack});
    EXPECT_FALSE(BooleanOf(CallDirect(&AIAPI::system::isPackInstalled, {pack})));
    EXPECT_EQ(NumberOf(CallDirect(&AIAPI::system::getPackInstallationStatus, {pack})), 0.0f);
    EXPECT_FALSE(BooleanOf(CallDirect(&AIAPI::system::installPack, {pack, Value::MakeString("target")})));
    // One warning from each of the four pack calls above; the answers themselves are false or 0.
    EXPECT_EQ(log.Count("Pack install system not available..."), 4);
    CallDirect(&AIAPI::system::openURL, {Value::MakeString("http://example.com"), Value::MakeString("_blank")});
    EXPECT_EQ(log.Count("OpenURL system not available..."), 1);

    // Storage: the platform has none; the file size query answers nothing.
    EXPECT_FALSE(BooleanOf(CallDirect(&AIAPI::system::isPersistentStorageAvailable)));
    EXPECT_FALSE(BooleanOf(
        CallDirect(&AIAPI::system::openPersistentStorageManager, {Value::MakeNumber(1), Value::MakeNumber(2)})));
    // The count is 1 and the value nil: the function does answer, but with no size.
    const Results size = CallDirect(&AIAPI::system::getFileSize, {Value::MakeString("file:///tmp/")});
    ASSERT_EQ(size.count, 1);
    EXPECT_EQ(size.values[0].type, Value::kTypeNil);
}

namespace {

// The callback copies both texts here, so they can be compared after the call has returned.
std::string gURL;
std::string gTarget;
void RecordURL(const String& url, const String& target, void*) {
    gURL = url.GetText();
    gTarget = target.GetText();
}

}  // namespace

TEST(ScriptAPISystemHost, OpenURLHandsTextsAndNumbersOnAndOtherValuesAsEmpty) {
    Host host;
    Host::Scope scope(host);
    Kernel* kernel = Kernel::GetInstance();
    kernel->SetOpenURLCallback(&RecordURL, nullptr);
    // A number is turned to text on its way to the callback, so 2 arrives as "2".
    CallDirect(&AIAPI::system::openURL, {Value::MakeString("http://a.b/"), Value::MakeNumber(2)});
    EXPECT_EQ(gURL, "http://a.b/");
    EXPECT_EQ(gTarget, "2");
    // The recorded texts were not empty before this call, so finding them empty shows that the
    // callback ran again and was not skipped for these types.
    CallDirect(&AIAPI::system::openURL, {Value::MakeBoolean(true), Value::MakeHandle(3)});
    EXPECT_EQ(gURL, "");
    EXPECT_EQ(gTarget, "");
    // Leaves the kernel without a callback, as the test for the missing system needs it.
    kernel->SetOpenURLCallback(nullptr, nullptr);
}
