// The menus' button tables per platform, with the platform faked through
// FakePlatformAI.kOSType.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "player/InputEnums.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;

namespace {

constexpr const char* kEnums = "InputEnums";
constexpr const char* kPads = "htJoypadButtonIdByName";
constexpr const char* kKeys = "htKeyboardButtonIdByName";

// One game run: the platform number, tablet mode and the data's entries
// (pad key, action), then onInit at the first frame.
struct EnumsRun {
    // The order matters. The session override and kOSType are in place before Attach, and padData
    // goes in between Attach and the first Tick, so onInit finds the entries already in the table.
    // The override captures tablet by value because it is called after the constructor has
    // returned.
    EnumsRun(float os, bool tablet, const std::vector<std::pair<const char*, float>>& padData = {}) {
        flow.OverridePackage("peltoSave", "getSessionBool", [tablet](i32 count, const Value* a, Value* r) {
            r[0] = OVXX::B(count > 1 && a[1] == "bTabletMode" && tablet);
            return 1;
        });
        flow.SetVar("FakePlatformAI", "kOSType", Arg::Number(os));
        // EXPECT is used because gtest's fatal ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_NE(flow.Attach(kEnums), nullptr);
        flow.RunAs(kEnums, [&padData] {
            InputEnums model;
            for (const auto& [key, value] : padData) {
                OVXX::hashtable.add(model.GetVariable(OVXX::S(kPads)), OVXX::S(key), OVXX::N(value));
            }
        });
        flow.Tick();
    }
    Texts Keys(const char* table) { return flow.Keys(kEnums, table); }
    std::string At(const char* table, const char* key) {
        // "nil" stands for an absent key as well as for a value that is not a number, so neither
        // can pass for a 0. The cast drops any fraction: 6.5 would read "6".
        std::string text = "nil";
        flow.RunAs(kEnums, [&] {
            InputEnums model;
            const Value value = OVXX::hashtable.get(model.GetVariable(OVXX::S(table)), OVXX::S(key));
            if (value.type == Value::kTypeNumber) {
                text = std::to_string(static_cast<int>(value.GetNumber()));
            }
        });
        return text;
    }

    FlowModelHost flow;
};

}  // namespace

TEST(InputEnumsDeclaration, TablesPassTheCheck) {
    ExpectModelTables<InputEnums>({0, 1, 2});
}

TEST(InputEnums, EachPlatformGetsItsTables) {
    // Keys in the tables' sorted order.
    const Texts enginePad{"0", "1", "2", "3", "4", "6", "7", "8", "9", "10", "12", "13", "14"};
    // The sorted order is not plain text order, though the keys are texts: "7" comes before "28"
    // here, and "9" before "10" in the list above.
    const Texts pcPad{"0", "1", "2", "3", "4", "5", "7", "28", "29", "30", "31"};
    const Texts pcKeys{"30", "31", "32", "33", "34", "35", "39"};
    // Platforms 13 and 5 fill only the pad table, 1 and 3 fill both, and 23 fills neither. Tablet
    // mode leaves both tables empty even on 13 and 1, which otherwise have entries.
    const struct {
        float os;
        bool tablet;
        Texts pads, keys;
    } cases[] = {{13, false, enginePad, {}}, {5, false, enginePad, {}}, {1, false, pcPad, pcKeys},
                 {3, false, pcPad, pcKeys},  {23, false, {}, {}},       {13, true, {}, {}},
                 {1, true, {}, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.os) + (c.tablet ? " tablet" : ""));
        EnumsRun run(c.os, c.tablet);
        EXPECT_EQ(run.Keys(kPads), c.pads);
        EXPECT_EQ(run.Keys(kKeys), c.keys);
        // Matching keys alone would not show that the right ids were stored: key "2" is in both
        // pad lists but gives 9 here and 6 in the other. Cases with empty lists skip both blocks.
        if (c.pads == enginePad) {
            EXPECT_EQ(run.At(kPads, "3"), "6");
            EXPECT_EQ(run.At(kPads, "2"), "9");
            EXPECT_EQ(run.At(kPads, "13"), "7");
        }
        if (c.pads == pcPad) {
            EXPECT_EQ(run.At(kPads, "2"), "6");
            EXPECT_EQ(run.At(kPads, "5"), "8");
            EXPECT_EQ(run.At(kKeys, "35"), "23");
            EXPECT_EQ(run.At(kKeys, "39"), "4");
        }
    }
}

TEST(InputEnums, DataEntriesStayUnlessThePlatformTableNamesThem) {
    {
        // The platform's 4 replaces the 99 given for "0", while "50" is no platform key and keeps
        // its 7. The size is therefore the 11 platform keys plus one. The inner block ends this
        // host before the next one is built.
        EnumsRun run(1, false, {{"0", 99}, {"50", 7}});
        EXPECT_EQ(run.At(kPads, "0"), "4");
        EXPECT_EQ(run.At(kPads, "50"), "7");
        EXPECT_EQ(run.Keys(kPads).size(), 12u);
    }
    EnumsRun other(23, false, {{"0", 99}});
    EXPECT_EQ(other.At(kPads, "0"), "99");
}

TEST(InputEnums, TheHandlerSweep) {
    EnumsRun run(13, false);
    run.flow.SweepHandlers(kEnums, InputEnums::GetHandlers());
    // 13 is the full pad list of this platform, so the sweep has neither added nor removed an
    // entry.
    EXPECT_EQ(run.Keys(kPads).size(), 13u);
}
