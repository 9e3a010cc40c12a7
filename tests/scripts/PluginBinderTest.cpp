/*
 * Checks how BindNativePlugin fills the SDK's global function and constant slots from a plug-in's
 * packages. The package list is expanded twice into tables that pair each name with the address of
 * its slot, so the tests can walk the slots without naming them one by one. FullPlugin builds a
 * fake plug-in from the same tables, and Take and Equal compare the slots before and after a
 * further bind. The slots are shared by the whole process, so the fixture clears them before and
 * after each test.
 */
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/OVXX/NativePluginBinding.h"
#include "FakeNativePlugin.h"
#include "SDK/OVXXSDK.h"
#include "support/ScriptValueChecks.h"

using Value = OVXX::AIVariable;
using OVXX::N;

namespace {

// The name pair of one function in the package list and the address of its global slot. Reading
// through the pointer gives what is bound at that moment, not what was bound when the table was
// built.
struct FunctionSlot {
    const char* package;
    const char* name;
    OVXX::PluginFunction* slot;
};
struct ConstantSlot {
    const char* package;
    const char* name;
    Value* slot;
};

// The list file is a sequence of macro calls, so the includer decides what each entry becomes. In
// this pass functions turn into table rows and constants expand to nothing.
#define KORVA_PKG_BEGIN(package)
// For getPackPrice in PeltoShop this gives {"PeltoShop", "getPackPrice",
// &PeltoShop::getPackPriceFn}.
#define KORVA_PKG_FN(package, name) {#package, #name, &package::name##Fn},
#define KORVA_PKG_CONST(package, name)
#define KORVA_PKG_END(package)
const std::vector<FunctionSlot> kFunctionSlots = {
#include "SDK/PluginPackageList.inl"
};
#undef KORVA_PKG_FN
#undef KORVA_PKG_CONST
// The second pass swaps the two roles. BEGIN and END keep their empty definitions from the first
// pass, so they are undefined only after this one.
#define KORVA_PKG_FN(package, name)
#define KORVA_PKG_CONST(package, name) {#package, #name, &package::name},
const std::vector<ConstantSlot> kConstantSlots = {
#include "SDK/PluginPackageList.inl"
};
#undef KORVA_PKG_BEGIN
#undef KORVA_PKG_FN
#undef KORVA_PKG_CONST
#undef KORVA_PKG_END

// These three serve as distinguishable addresses and are never called in these tests. Their
// different return values keep the bodies distinct, so a linker that merges identical functions
// cannot give two of them one address.
i32 First(i32, const Value*, Value*) {
    return 1;
}
i32 Second(i32, const Value*, Value*) {
    return 2;
}
i32 Third(i32, const Value*, Value*) {
    return 3;
}

// Copies of the slot contents in table order. A later bind or clear changes the slots but not a
// snapshot taken before it.
struct Snapshot {
    std::vector<OVXX::PluginFunction> functions;
    std::vector<Value> constants;
};

Snapshot Take() {
    Snapshot s;
    for (const FunctionSlot& f : kFunctionSlots) {
        s.functions.push_back(*f.slot);
    }
    for (const ConstantSlot& c : kConstantSlots) {
        s.constants.push_back(*c.slot);
    }
    return s;
}

// Both snapshots must come from Take: the loop runs to the size of a and indexes b with it, which
// holds because the tables never change size.
bool Equal(const Snapshot& a, const Snapshot& b) {
    if (a.functions != b.functions) {
        return false;
    }
    for (size_t i = 0; i < a.constants.size(); ++i) {
        if (!SameVariable(a.constants[i], b.constants[i])) {
            return false;
        }
    }
    return true;
}

// A plug-in that declares every known name: functions bound to `function`,
// constants numbered in list order.
struct FullPlugin {
    // The plug-in is handed the addresses of these elements, so the deque is filled completely
    // before the first plugin.Add and must not change afterwards.
    std::deque<FakePackage> packages;
    FakePlugin plugin;

    explicit FullPlugin(OVXX::PluginFunction function) {
        float number = 0.f;
        std::string current;
        for (const FunctionSlot& f : kFunctionSlots) {
            // A new package starts when the name differs from the row before, so the list must
            // keep the functions of one package together. A package without functions would get no
            // FakePackage, and its constants would be left out.
            if (current != f.package) {
                current = f.package;
                packages.emplace_back(current);
            }
            packages.back().AddFunction(f.name, function);
        }
        for (const ConstantSlot& c : kConstantSlots) {
            for (FakePackage& p : packages) {
                if (std::strcmp(p.GetName(), c.package) == 0) {
                    p.AddConstant(c.name, N(number));
                }
            }
            // The number advances for each row whether or not a package matched, so constant i
            // carries the value i. The binding test relies on this.
            number += 1.f;
        }
        // Sealing comes last, once functions and constants have both been added.
        for (FakePackage& p : packages) {
            plugin.Add(&p.Seal());
        }
    }
};

class PluginBinder : public ::testing::Test {
protected:
    void SetUp() override { OVXX::ClearPluginSlots(); }
    void TearDown() override { OVXX::ClearPluginSlots(); }
};

}  // namespace

TEST_F(PluginBinder, BindsEveryFunctionAndConstantOfTheTwentyPackages) {
    // The tables and the SDK's own counts must agree first; otherwise the loops below could pass
    // while slots outside the tables stay unbound.
    ASSERT_EQ(kFunctionSlots.size(), OVXX::kPluginFunctionSlotCount);
    ASSERT_EQ(kConstantSlots.size(), OVXX::kPluginConstantSlotCount);
    FullPlugin full(First);
    ASSERT_EQ(full.packages.size(), OVXX::kPluginPackageCount);
    EXPECT_EQ(OVXX::BindNativePlugin(&full.plugin), 1);
    for (const FunctionSlot& f : kFunctionSlots) {
        EXPECT_EQ(*f.slot, First) << f.package << "." << f.name;
    }
    // Each constant has its own number, so a value that lands in the wrong slot shows up as a
    // mismatch with its index.
    for (size_t i = 0; i < kConstantSlots.size(); ++i) {
        EXPECT_EQ(kConstantSlots[i].slot->type, Value::kTypeNumber) << kConstantSlots[i].name;
        EXPECT_EQ(kConstantSlots[i].slot->GetNumber(), static_cast<float>(i)) << kConstantSlots[i].name;
    }
    // The same constant name in two packages binds two slots.
    EXPECT_NE(peltoSystem::kResultSuccess.GetNumber(), peltoSocial::kResultSuccess.GetNumber());

    // Binding the same plug-in again must leave every slot as it was.
    const Snapshot once = Take();
    EXPECT_EQ(OVXX::BindNativePlugin(&full.plugin), 1);
    EXPECT_TRUE(Equal(Take(), once));
}

TEST_F(PluginBinder, SkipsNullsCaseVariantsAndNamesOfOtherPackages) {
    // This differs from the real PeltoShop only in the case of one letter, so getPackPriceFn must
    // stay null below.
    FakePackage wrongCase("peltoshop");
    wrongCase.AddFunction("getPackPrice", First).Seal();
    FakePackage upper("PeltoLog");
    upper.AddFunction("debug", First).Seal();
    FakePackage log("peltoLog");
    // The null entry stands first, so the entries after it bind only if the binder skips it and
    // goes on. The same holds for the null package added before this one.
    log.AddNullFunction()
        .AddFunction("debug", First)
        .AddFunction("notKnown", Second)
        .AddConstant("kGamePhaseRunning", N(3.f))  // a korvaGame constant
        .AddConstant("kCategoryHUD", N(6.f))
        .Seal();
    FakePlugin plugin;
    plugin.Add(&wrongCase).Add(nullptr).Add(&upper).Add(&log);

    EXPECT_EQ(OVXX::BindNativePlugin(&plugin), 1);
    EXPECT_EQ(PeltoShop::getPackPriceFn, nullptr);
    EXPECT_EQ(peltoLog::debugFn, First);
    // The name was declared under peltoLog, and a name is matched only within its own package, so
    // the korvaGame slot stays nil.
    EXPECT_EQ(korvaGame::kGamePhaseRunning.type, Value::kTypeNil);
    EXPECT_EQ(peltoLog::kCategoryHUD.GetNumber(), 6.f);
}

TEST_F(PluginBinder, RepeatedNamesKeepTheLastAndStringConstantsKeepTheirPointer) {
    // Static storage keeps the text alive for as long as the slot points at it, including the
    // clear in TearDown.
    static const char kText[] = "promos.xml";
    FakePackage log("peltoLog");
    log.AddFunction("debug", First).AddFunction("debug", Second).AddFunction("debug", Third).Seal();
    FakePackage shop("PeltoShop");
    shop.AddConstant("kXmlPromos", Value::MakeString(kText)).Seal();
    FakePlugin plugin;
    plugin.Add(&log).Add(&shop);

    OVXX::BindNativePlugin(&plugin);
    EXPECT_EQ(peltoLog::debugFn, Third);
    EXPECT_EQ(PeltoShop::kXmlPromos.type, Value::kTypeString);
    // On two char pointers EXPECT_EQ compares addresses, not characters, so this fails if binding
    // copies the text.
    EXPECT_EQ(PeltoShop::kXmlPromos.text, kText);
}

TEST_F(PluginBinder, ASecondPluginReplacesOnlyWhatItDeclares) {
    FullPlugin full(First);
    OVXX::BindNativePlugin(&full.plugin);

    // Only two names are declared here. The other korvaGame slots must keep what the full plug-in
    // bound, which is why getOSTypeFn is still First.
    FakePackage game("korvaGame");
    game.AddFunction("getGamePhase", Second).AddConstant("kGamePhaseMenu", N(99.f)).Seal();
    FakePlugin second;
    second.Add(&game);
    OVXX::BindNativePlugin(&second);

    EXPECT_EQ(korvaGame::getGamePhaseFn, Second);
    EXPECT_EQ(korvaGame::getOSTypeFn, First);
    EXPECT_EQ(korvaGame::kGamePhaseMenu.GetNumber(), 99.f);
    EXPECT_EQ(korvaGame::kGamePhaseRunning.type, Value::kTypeNumber);
}

TEST_F(PluginBinder, EmptyOrNullPluginsChangeNothingAndReturnOne) {
    FullPlugin full(First);
    OVXX::BindNativePlugin(&full.plugin);
    const Snapshot bound = Take();

    FakePlugin empty;
    // The package name is unknown, but "debug" is a real name in peltoLog. A binder that ignored
    // the package would put Second there and the snapshots would differ.
    FakePackage unknown("someOtherPackage");
    unknown.AddFunction("debug", Second).AddConstant("kCategoryGeneral", N(5.f)).Seal();
    FakePlugin unknownOnly;
    unknownOnly.Add(&unknown);
    EXPECT_EQ(OVXX::BindNativePlugin(&empty), 1);
    EXPECT_EQ(OVXX::BindNativePlugin(&unknownOnly), 1);
    EXPECT_EQ(OVXX::BindNativePlugin(nullptr), 1);
    EXPECT_TRUE(Equal(Take(), bound));
}

TEST_F(PluginBinder, ClearingSetsNullAndNilAndTheEngineHookIsInstalled) {
    FullPlugin full(First);
    OVXX::BindNativePlugin(&full.plugin);
    OVXX::ClearPluginSlots();
    for (const FunctionSlot& f : kFunctionSlots) {
        EXPECT_EQ(*f.slot, nullptr) << f.name;
    }
    for (const ConstantSlot& c : kConstantSlots) {
        EXPECT_TRUE(SameVariable(*c.slot, Value::MakeNil())) << c.name;
    }
    // No test here installs the hook, so the SDK must have set it already. Calling through it
    // after the clear has to bind the slots again.
    EXPECT_EQ(OVXX::GetNativePluginBinder(), &OVXX::BindNativePlugin);
    EXPECT_EQ(OVXX::CallNativePluginBinder(&full.plugin), 1);
    EXPECT_EQ(peltoLog::debugFn, First);
}
