// The korvaConstants package as the scripts reach it: its descriptors and
// binding, the version file name and the game's version text.

#include <gtest/gtest.h>

#include <string>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Game/GameEngine.h"
#include "SDK/OVXXPluginBinder.h"
#include "SDK/OVXXPluginSlots.h"
#include "Sources/support/FrameworkTestBed.h"
#include "Sources/support/KorvaGameBed.h"
#include "Sources/support/PackageCalls.h"
#include "korvaConstants/KorvaConstantsPackage.h"

using Value = OVXX::AIVariable;

namespace {

// The stored name is put back when the test ends.
class VersionFileNameScope {
public:
    // Builds mSaved as a std::string of its own, so overwriting the package's buffer later cannot
    // change the text that the destructor writes back.
    VersionFileNameScope() : mSaved(KorvaConstantsPackage::GetVersionFileNameBuffer()) {}
    ~VersionFileNameScope() { KorvaConstantsPackage::CopyVersionFileName(mSaved.c_str()); }
    // Copying is disabled because a second scope holding the same name would write it back once
    // more when it ends, undoing whatever was stored in between.
    VersionFileNameScope(const VersionFileNameScope&) = delete;
    VersionFileNameScope& operator=(const VersionFileNameScope&) = delete;

private:
    std::string mSaved;
};

// Turns an answer into comparable text. A value of another type, or a string whose text pointer is
// null, becomes the marker "<not a text>". An expected "" therefore also proves that the function
// answered with a real, empty string and not with nil.
std::string Text(const Value& value) {
    return value.type == Value::kTypeString && value.text != nullptr ? value.text : "<not a text>";
}

}  // namespace

TEST(KorvaConstantsPackageDescriptors, FunctionsAndConstants) {
    const ScriptPackage* package = package_calls::FindPackage("korvaConstants");
    ASSERT_NE(package, nullptr);

    struct Function {
        const char* name;
        const char* results;
        const char* arguments;
        const char* description;
    };
    const Function functions[] = {
        {"getVersionFileName", "sVersionFileName", "",
         "returns the name of the xml file configuring the given version."},
        {"setVersionFileName", "", "sVersionFileName", "set the name of the xml file configuring the given version."},
        {"getVersion", "sVersion", "", "returns the version of the game (1.0.1.7899 for example)."},
    };
    // This has to be an ASSERT: the loop below runs to the package's count and indexes the local
    // table with it, so a larger count would read past the end of functions.
    ASSERT_EQ(package->GetFunctionCount(), std::size(functions));
    for (u32 i = 0; i < package->GetFunctionCount(); ++i) {
        const ScriptPackageFunction* d = package->GetFunctionAt(i);
        SCOPED_TRACE(functions[i].name);
        EXPECT_STREQ(d->name, functions[i].name);
        EXPECT_STREQ(d->results, functions[i].results);
        EXPECT_STREQ(d->arguments, functions[i].arguments);
        EXPECT_STREQ(d->description, functions[i].description);
        EXPECT_EQ(d->reserved, 0u);
    }

    // In the scripts' order, which is the package's index order.
    std::vector<std::string> scriptOrder;
// The package list is expanded inside this test body with the begin, function and end macros left
// empty, so it contributes nothing but push_back statements. Each one compares the package name at
// run time, and the constants of other packages are skipped.
#define KORVA_PKG_BEGIN(package)
#define KORVA_PKG_FN(package, name)
#define KORVA_PKG_CONST(package, name)             \
    if (std::string(#package) == "korvaConstants") \
        scriptOrder.push_back(#name);
#define KORVA_PKG_END(package)
#include "SDK/PluginPackageList.inl"
#undef KORVA_PKG_BEGIN
#undef KORVA_PKG_FN
#undef KORVA_PKG_CONST
#undef KORVA_PKG_END
    // Both counts are pinned before the loop, since it reads scriptOrder with the package's index.
    // The position matters as well as the name: two constants that swapped places would keep the
    // count but fail here.
    ASSERT_EQ(package->GetConstantCount(), 183u);
    ASSERT_EQ(scriptOrder.size(), 183u);
    for (u32 i = 0; i < package->GetConstantCount(); ++i) {
        EXPECT_EQ(package->GetConstantAt(i)->name, scriptOrder[i]) << "constant " << i;
    }

    struct Constant {
        const char* name;
        float value;
        const char* description;
    };
    // A sample looked up by name, not by position. Values are not unique across the package:
    // kMenuActionNext, kTrophyVersus and kTrophyPowerLevel3 are all 8, so a value alone does not
    // identify a constant.
    const Constant spots[] = {
        {"kAudioTagPause", 4, ""},
        {"kPowerNone", 0, "Power undefined"},
        {"kPowerBlizzardFreeze", 13, ""},
        {"kSensorIDSuperPriest", 21, ""},
        {"kSensorIDSuperWorker", 20, ""},
        {"kSensorIDSupervisorWhipArea", 29, ""},
        {"kWaveKindSeaPort", 3, ""},
        {"kMenuStateMainMenu", 0, ""},
        {"kMenuBuy", 6, ""},
        {"kMenuActionNext", 8, ""},
        {"kMenuActionPrevious", 7, ""},
        {"kNbPowerPerArcane", 3, "The number of powers available per arcane"},
        {"kSiegeTowerHeight", 8.1f, ""},
        {"kGestureLaunchMinigame", 28, ""},
        {"kGestureDebug", 26, "Switch the debug console state"},
        {"kPopupTypeRedirection", 7, ""},
        {"kUserContextPresenceCoop", 7, ""},
        {"kLeaderboardIdTimeTower2Hard", 11, ""},
        {"kLeaderboardIdPointsTower4", 28, ""},
        {"kLeaderboardIdTimeTower4Hard", 31, ""},
        {"kTrophyVersus", 8, ""},
        {"kTrophyPowerLevel3", 8, ""},
        {"kTrophyAllPassiveConsuUsed", 9, ""},
    };
    for (const Constant& spot : spots) {
        SCOPED_TRACE(spot.name);
        const ScriptPackageConstant* c = package_calls::FindConstant("korvaConstants", spot.name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->value.type, Value::kTypeNumber);
        // Exact comparison works even for 8.1, because the expected value is the same float
        // literal and no arithmetic happens on the way.
        EXPECT_EQ(c->value.GetNumber(), spot.value);
        EXPECT_STREQ(c->description, spot.description);
    }

    // No gesture id 21, no popup type 6; everything else a whole number.
    for (u32 i = 0; i < package->GetConstantCount(); ++i) {
        const ScriptPackageConstant* c = package->GetConstantAt(i);
        const std::string name = c->name;
        SCOPED_TRACE(name);
        EXPECT_EQ(c->value.type, Value::kTypeNumber);
        // rfind with position 0 can match only at the very start, which makes this a prefix test;
        // a name with kGesture further in would not count.
        if (name.rfind("kGesture", 0) == 0) {
            EXPECT_NE(c->value.GetNumber(), 21.0f);
        }
        if (name.rfind("kPopupType", 0) == 0) {
            EXPECT_NE(c->value.GetNumber(), 6.0f);
        }
        // The round trip through int drops the fraction, so a whole number comes back unchanged
        // while 8.1 would come back as 8. That is why kSiegeTowerHeight is left out.
        if (name != "kSiegeTowerHeight") {
            EXPECT_EQ(c->value.GetNumber(), static_cast<float>(static_cast<int>(c->value.GetNumber())));
        }
    }
}

TEST(KorvaConstantsPackageDescriptors, BindingFillsEveryScriptSlot) {
    // The 3 and 183 are the function and constant counts checked in the descriptor test; adding a
    // constant to the package means changing both places.
    package_calls::ExpectBoundSlots("korvaConstants", 3, 183);
    EXPECT_EQ(korvaConstants::kSiegeTowerHeight.GetNumber(), 8.1f);
}

TEST(KorvaConstantsPackageVersion, TheVersionFileNameIsStoredAndHandedOutAsACopy) {
    PluginEngineFixture engine;
    // An ASSERT that fails returns from the test early, and the destructor of this scope still
    // puts the stored name back for the tests that follow.
    VersionFileNameScope saved;
    ScriptTestHost::Scope scope(engine.Host());

    // As the program starts (no test may leave another name behind).
    const package_calls::Answer first = package_calls::Call("korvaConstants", "getVersionFileName", {});
    ASSERT_EQ(first.count, 1);
    EXPECT_EQ(Text(first.results[0]), "VersionUserSettingsDovovoviruPremium");
    // Compares addresses, not characters: the script must receive its own storage. The last check
    // of this test relies on that.
    EXPECT_NE(first.results[0].text, KorvaConstantsPackage::GetVersionFileNameBuffer());

    struct Case {
        const char* what;
        std::vector<Value> arguments;
        std::string stored;
    };
    // Longer than the stored name can be: the expectations below keep the first 1,023 bytes and
    // drop the other 77.
    const std::string longName(1100, 'v');
    // The rows run in this order against one stored name, so a row that keeps it expects what an
    // earlier row left. The nil, boolean, handle and no-argument rows all expect the 1,023 bytes
    // from the fourth row. The row after them passes 1,024 bytes ending in x, and the x must be
    // cut off.
    const Case cases[] = {
        {"a text", {engine.Host().S("Premium")}, "Premium"},
        {"a number", {Value::MakeNumber(12.5f)}, "12.5"},
        {"an empty text", {Value::MakeString(nullptr)}, ""},
        {"1,100 bytes", {engine.Host().S(longName)}, longName.substr(0, 1023)},
        {"nil keeps it", {Value::MakeNil()}, longName.substr(0, 1023)},
        {"a boolean keeps it", {Value::MakeBoolean(true)}, longName.substr(0, 1023)},
        {"a handle keeps it", {Value::MakeHandle(1)}, longName.substr(0, 1023)},
        {"nothing keeps it", {}, longName.substr(0, 1023)},
        {"exactly 1,023 bytes", {engine.Host().S(longName.substr(0, 1023) + "x")}, longName.substr(0, 1023)},
        {"a short text after", {engine.Host().S("Lite")}, "Lite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const package_calls::Answer set = package_calls::Call("korvaConstants", "setVersionFileName", c.arguments);
        EXPECT_EQ(set.count, 0);
        EXPECT_TRUE(set.RestUntouched());
        // The name is checked twice, in the package's buffer and through the script function, so a
        // difference between what is stored and what is handed out would show.
        EXPECT_EQ(KorvaConstantsPackage::GetVersionFileNameBuffer(), c.stored);
        const package_calls::Answer got = package_calls::Call("korvaConstants", "getVersionFileName", {});
        ASSERT_EQ(got.count, 1);
        EXPECT_EQ(Text(got.results[0]), c.stored);
        EXPECT_TRUE(got.RestUntouched());
    }

    // A later change leaves the script's text alone.
    KorvaConstantsPackage::CopyVersionFileName("Other");
    EXPECT_EQ(Text(first.results[0]), "VersionUserSettingsDovovoviruPremium");
}

TEST(KorvaConstantsPackageVersion, TheVersionComesFromTheRunningGame) {
    KorvaGameBed bed;
    ScriptTestHost::Scope scope(bed.Host());
    // The empty answer below is meant for the time before a game engine exists; an engine left
    // running would make that check test something else.
    ASSERT_EQ(GameEngine::GetInstance(), nullptr);
    const package_calls::Answer none = package_calls::Call("korvaConstants", "getVersion", {});
    ASSERT_EQ(none.count, 1);
    EXPECT_EQ(Text(none.results[0]), "");

    bed.Start();
    for (int i = 0; i < 3; ++i) {
        // getVersion takes no argument, yet it is given one here: the extra value must neither
        // change the answer nor add a result, on repeated calls too.
        const package_calls::Answer answer =
            package_calls::Call("korvaConstants", "getVersion", {Value::MakeNumber(1)});
        ASSERT_EQ(answer.count, 1);
        EXPECT_EQ(Text(answer.results[0]), "2.0.0.9982");
        EXPECT_TRUE(answer.RestUntouched());
    }
    // Called directly with a zero and two null pointers, both functions must report 0 results,
    // without the argument and result arrays a script call would bring.
    EXPECT_EQ(KorvaConstantsPackage::GetVersion(0, nullptr, nullptr), 0);
    EXPECT_EQ(KorvaConstantsPackage::GetVersionFileName(0, nullptr, nullptr), 0);
}
