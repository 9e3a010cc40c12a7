// Checks every package of the plug-in gets: descriptor names the scripts
// know, the counts of the filled packages, and a sweep of hostile
// arguments through every function descriptor.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/KVRX/QueueManager.h"
#include "Common/pEngine/Core/ContentSettings.h"
#include "Common/pEngine/Core/GraphNavigation.h"
#include "Common/pEngine/Core/LocalizedTexts.h"
#include "Common/pEngine/Core/ResourceNameAliases.h"
#include "Common/pEngine/Core/UserSettings.h"
#include "Common/pEngine/Game/EventManager.h"
#include "Common/pEngine/Input/UserInput.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "PeltoShop/AbstractShop.h"
#include "PeltoShop/RemoteCatalogue.h"
#include "Sources/support/PackageCalls.h"
#include "korvaConstants/KorvaConstantsPackage.h"
#include "support/PluginEngineFixture.h"

using Value = OVXX::AIVariable;

namespace {

using Names = std::set<std::pair<std::string, std::string>>;

#define KORVA_PKG_BEGIN(package)
#define KORVA_PKG_FN(package, name) {#package, #name},
#define KORVA_PKG_CONST(package, name)
#define KORVA_PKG_END(package)
// The package list is included as initialiser text. Here only function entries expand, so
// KORVA_PKG_FN(peltoSystem, getGraphicConfiguration) becomes {"peltoSystem",
// "getGraphicConfiguration"}, with its trailing comma, while the other macros vanish.
const Names kScriptFunctions = {
#include "SDK/PluginPackageList.inl"
};
#undef KORVA_PKG_FN
#undef KORVA_PKG_CONST
// The two entry macros swap roles for the second inclusion, which is why they alone were undefined
// above; the begin and end macros stay empty throughout.
#define KORVA_PKG_FN(package, name)
#define KORVA_PKG_CONST(package, name) {#package, #name},
const Names kScriptConstants = {
#include "SDK/PluginPackageList.inl"
};
#undef KORVA_PKG_BEGIN
#undef KORVA_PKG_FN
#undef KORVA_PKG_CONST
#undef KORVA_PKG_END

// Collects pointers in plug-in order without owning the packages. A null entry is kept, so that
// the tests that walk the list can fail on it.
std::vector<const ScriptPackage*> Packages() {
    std::vector<const ScriptPackage*> packages;
    const KorvaPlugin& plugin = KorvaPlugin::GetInstance();
    for (u32 i = 0; i < plugin.GetPackageCount(); ++i) {
        packages.push_back(plugin.GetPackageAt(i));
    }
    return packages;
}

// A plausible value for an argument by its name's type prefix.
Value Plausible(ScriptTestHost& host, const std::string& name) {
    // An empty name is mapped to '\0' and so ends in the default case with nil, like an unknown
    // prefix. A name such as "nCount" gives the number 1.
    switch (name.empty() ? '\0' : name[0]) {
        case 's':
            return host.S("text");
        case 'b':
            return Value::MakeBoolean(true);
        case 'h':
            return host.AnyOfKind(AIModelManager::kHandleObject);
        case 'n':
        case 'k':
            return Value::MakeNumber(1.0f);
        default:
            return Value::MakeNil();
    }
}

// One bad input for the sweep. With missing set, the call is cut short before the argument instead
// of passing value, and name only labels failures.
struct Hostile {
    const char* name;
    bool missing;
    Value value;
};

}  // namespace

// Checks one direction only: a published name must be in the script list. A listed name that no
// package publishes, or one published twice, passes here; the count test below catches a changed
// number of entries.
TEST(PluginPackages, DescriptorNamesAreThoseTheScriptsKnow) {
    for (const ScriptPackage* package : Packages()) {
        ASSERT_NE(package, nullptr);
        const std::string name = package->GetName();
        for (u32 i = 0; i < package->GetFunctionCount(); ++i) {
            const ScriptPackageFunction* d = package->GetFunctionAt(i);
            EXPECT_TRUE(kScriptFunctions.count({name, d->name}) == 1) << name << "." << d->name;
            EXPECT_NE(d->function, nullptr) << name << "." << d->name;
            EXPECT_NE(d->results, nullptr) << name << "." << d->name;
            EXPECT_NE(d->arguments, nullptr) << name << "." << d->name;
            // peltoUser's last function publishes no description at all.
            const bool withoutDescription =
                name == "peltoUser" && std::string(d->name) == "isUserCanAccessContentOnline";
            // Comparing two booleans checks both ways: a null description fails on any other
            // function, and a description added to this one fails as well.
            EXPECT_EQ(d->description == nullptr, withoutDescription) << name << "." << d->name;
            EXPECT_EQ(d->reserved, 0u) << name << "." << d->name;
        }
        for (u32 i = 0; i < package->GetConstantCount(); ++i) {
            const ScriptPackageConstant* c = package->GetConstantAt(i);
            EXPECT_TRUE(kScriptConstants.count({name, c->name}) == 1) << name << "." << c->name;
            EXPECT_EQ(c->value.type, Value::kTypeNumber) << name << "." << c->name;
            EXPECT_NE(c->description, nullptr) << name << "." << c->name;
            EXPECT_EQ(c->reserved, 0u) << name << "." << c->name;
        }
    }
    // The check would see a misspelt name.
    EXPECT_EQ(kScriptFunctions.count({"peltoSystem", "getGraphicConfiguration"}), 1u);
    // Expects 0 for a name one letter away from the listed one, which shows that the lookups above
    // compare whole names exactly.
    EXPECT_EQ(kScriptFunctions.count({"peltoSystem", "getGraphicsConfiguration"}), 0u);
    EXPECT_EQ(kScriptConstants.count({"peltoKinect", "kIdentificationInvalid"}), 1u);
}

// The counts are exact, so adding or removing a function or constant in one of these packages
// means changing its row too.
TEST(PluginPackages, FilledPackagesHaveTheirCounts) {
    struct Row {
        const char* package;
        u32 functions;
        u32 constants;
    };
    const Row rows[] = {
        {"peltoLog", 33, 13},
        {"peltoSystem", 6, 4},
        {"peltoTools", 12, 0},
        {"peltoKinect", 20, 38},
        {"peltoResource", 5, 0},
        {"peltoHud", 3, 0},
        {"korvaConstants", 3, 183},
        {"peltoInput", 13, 51},
        {"peltoSave", 24, 0},
        {"korvaGame", 12, 17},
        {"korvaPowerBolt", 6, 0},
        {"korvaPath", 12, 0},
        {"korvaOptim", 4, 0},
        {"peltoEventManager", 10, 0},
        {"peltoContent", 11, 0},
        {"peltoSocial", 37, 15},
        {"peltoUser", 8, 6},
        {"PeltoShop", 16, 17},
        {"peltoBusiness", 30, 3},
        {"peltoFacebook", 16, 9},
    };
    for (const Row& row : rows) {
        const ScriptPackage* package = package_calls::FindPackage(row.package);
        ASSERT_NE(package, nullptr) << row.package;
        EXPECT_EQ(package->GetFunctionCount(), row.functions) << row.package;
        EXPECT_EQ(package->GetConstantCount(), row.constants) << row.package;
    }
}

// Every argument in turn is missing or hostile, the others plausible;
// argc is also 0 and the declared count + 3; the results are null or
// filled with a sentinel. Nothing faults, no function answers more results
// than its descriptor names, and nothing past its count is written.
TEST(PluginPackages, HostileArgumentsReachEveryDescriptorSafely) {
    // The calls leave user settings, the texts' language, a navigation graph,
    // alias maps and contents behind: none before, none after. They change the
    // version file name, which is put back, and the players' input, which
    // is reset.
    struct PackageStateScope {
        // The member initialiser runs before the body, so the version file name is saved before
        // anything is cleared. This scope is declared ahead of the engine and is therefore
        // destroyed after it, once the host is gone.
        PackageStateScope() : versionFileName(KorvaConstantsPackage::GetVersionFileNameBuffer()) { Clear(); }
        ~PackageStateScope() {
            Clear();
            KorvaConstantsPackage::CopyVersionFileName(versionFileName.c_str());
            UserInput::GetInstance()->Reset();
        }
        static void Clear() {
            pEngine::UserSettings::DestroyInstance();
            pEngine::LocalizedTexts::ResetForTests();
            pEngine::GraphNavigation::DestroyInstance();
            pEngine::OrvexResourceNameManager::DestroyInstance();
            pEngine::ContentSettings::GetInstance().Reset();
            // Comes after Reset, so the resource check is on whatever state Reset leaves it in.
            pEngine::ContentSettings::GetInstance().SetResourceCheck(true);
            // The shop keeps the listener names the calls give it, the
            // remote catalogue whether the save is ready.
            AbstractShop::ResetForTests();
            RemoteCatalogue::ResetForTests();
        }
        // A copy rather than a pointer into the buffer, since the calls overwrite the name and the
        // old text must survive them.
        std::string versionFileName;
    } packageState;
    PluginEngineFixture engine;
    // The path queues retain the host's objects: they go while it lives,
    // and the mission event manager the natives made goes with them.
    struct GameStateScope {
        ScriptTestHost& host;
        // Locals are destroyed in reverse order, so this runs before the engine's destructor. The
        // scope opens first and closes only after both managers are destroyed.
        ~GameStateScope() {
            ScriptTestHost::Scope scope(host);
            QueueManager::DestroyInstance();
            EventManager::DestroyInstance();
        }
    } gameState{engine.Host()};
    ASSERT_TRUE(engine.Install(KorvaPlugin::GetInstance()));
    ScriptTestHost& host = engine.Host();
    // Both texts are declared outside the loops and so outlive the script values built from them.
    const std::string longText(600, 'w');
    const std::string hugeText(10000, 'W');
    u32 calls = 0;
    for (const ScriptPackage* package : Packages()) {
        ASSERT_NE(package, nullptr);
        for (u32 f = 0; f < package->GetFunctionCount(); ++f) {
            const ScriptPackageFunction* d = package->GetFunctionAt(f);
            const std::string where = std::string(package->GetName()) + "." + d->name + " #" + std::to_string(f);
            const std::vector<std::string> argumentNames = package_calls::SplitNames(d->arguments);
            // The descriptor's comma list of result names sets the upper bound for the count a
            // function may return; a function naming no results must answer 0.
            const i32 resultLimit = static_cast<i32>(package_calls::SplitNames(d->results).size());

            // One scope spans all the calls of a function, because the handles and texts made
            // below are reused from run to run.
            ScriptTestHost::Scope scope(host);
            static int dead = 0;
            // The order matters: the handle is made for the object first and then forgotten, which
            // leaves a handle value that once had an object behind it. The object is static, so
            // its address stays valid across iterations.
            const Value deadHandle = host.H(AIModelManager::kHandleUser, &dead);
            AIModelManager::ForgetHandles(&dead);
            // The numbers cover zero, negative, non-finite and large finite values: 1e38 still
            // fits a float, and 2^32 is one above the largest u32. Texts run from null and empty
            // to 10,000 characters.
            const Hostile hostiles[] = {
                {"missing", true, Value::MakeNil()},
                {"nil", false, Value::MakeNil()},
                {"0", false, Value::MakeNumber(0.0f)},
                {"-1", false, Value::MakeNumber(-1.0f)},
                {"NaN", false, Value::MakeNumber(std::numeric_limits<float>::quiet_NaN())},
                {"+inf", false, Value::MakeNumber(std::numeric_limits<float>::infinity())},
                {"-inf", false, Value::MakeNumber(-std::numeric_limits<float>::infinity())},
                {"1e38", false, Value::MakeNumber(1e38f)},
                {"2^32", false, Value::MakeNumber(4294967296.0f)},
                {"empty text", false, host.S("")},
                {"600 characters", false, host.S(longText)},
                {"10,000 characters", false, host.S(hugeText)},
                {"null text", false, Value::MakeString(nullptr)},
                {"true", false, Value::MakeBoolean(true)},
                {"handle 0", false, Value::MakeHandle(0)},
                {"dead handle", false, deadHandle},
                {"unknown type", false, Value::Make(0x42, 0xFFFFFFFFu, nullptr)},
            };

            // Three positions beyond the declared ones are swept too. With 2 declared arguments
            // widest is 5, and positions 2 to 4 hold nil in the baseline.
            const i32 widest = static_cast<i32>(argumentNames.size()) + 3;
            std::vector<Value> baseline;
            for (i32 i = 0; i < widest; ++i) {
                baseline.push_back(i < static_cast<i32>(argumentNames.size()) ? Plausible(host, argumentNames[i])
                                                                              : Value::MakeNil());
            }

            // Calls the function directly through its descriptor, so that argc, the argument
            // pointer and the result pointer can each be chosen freely. Each run makes two calls,
            // one with null results and one with an array.
            auto run = [&](i32 argc, const Value* arguments, const std::string& what) {
                for (const bool nullResults : {true, false}) {
                    package_calls::Answer answer;
                    // Marks each slot before the call, so that a write can be told from a slot
                    // left alone.
                    for (Value& result : answer.results) {
                        result.type = package_calls::kSentinel;
                    }
                    answer.count = d->function(argc, arguments, nullResults ? nullptr : answer.results.data());
                    ++calls;
                    EXPECT_GE(answer.count, 0) << where << " " << what;
                    EXPECT_LE(answer.count, resultLimit) << where << " " << what;
                    // With a null result pointer the function never received this array. Setting
                    // the count to 0 makes the check below cover all of its slots instead of
                    // skipping those the function claims to have answered.
                    if (nullResults) {
                        answer.count = 0;
                    }
                    EXPECT_TRUE(answer.RestUntouched()) << where << " " << what;
                }
            };

            // Passes a null argument pointer along with argc 0, so a function that reads an
            // argument before looking at argc would fault here.
            run(0, nullptr, "no arguments");
            run(widest, baseline.data(), "plausible arguments");
            // With 2 declared arguments this gives 5 positions times 17 inputs, or 85 runs; with
            // the two runs above that makes 87, and 174 calls.
            for (i32 position = 0; position < widest; ++position) {
                for (const Hostile& hostile : hostiles) {
                    // Starts from a fresh copy each time, so a single position differs from the
                    // baseline and a failure points to one argument.
                    std::vector<Value> arguments = baseline;
                    arguments[position] = hostile.value;
                    const std::string what = "argument " + std::to_string(position) + " " + hostile.name;
                    // A missing argument sets argc to its position, which also drops those after
                    // it. With 2 declared arguments, position 1 passes argc 1, and position 2
                    // passes exactly the declared 2, all plausible.
                    run(hostile.missing ? position : widest, arguments.data(), what);
                }
            }
        }
    }
    // Keeps the test from passing with nothing done, as it would if the plug-in listed no packages
    // or no functions.
    EXPECT_GT(calls, 0u);
}
