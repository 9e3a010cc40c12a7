// The crush cast as a player would, through the power manager with Earth
// selected: the stone falls on the unit the impact sensor reports and the
// launch gives its fury and ends once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PowerTraceValues.h"
#include "scripts/powers/PowerManagerFixture.h"
#include "support/TestPowerCaster.h"

namespace {

using Strings = std::vector<std::string>;
using Value = OVXX::AIVariable;

class PowerCrushCast : public PowerManagerFixture {
protected:
    void SetUp() override {
        arcanes[1] = {"Earth", "Water"};
        // The crush and its stones are the real models; the other powers
        // stay probes.
        flow.OverridePackage("peltoResource", "createObjectWithAlias",
                             [this](i32 count, const Value* arguments, Value* results) {
                                 const std::string alias = TextAt(count, arguments, 1);
                                 Object* object = flow.Host().AddObject(100 + static_cast<u32>(created.size()), 1);
                                 if (alias == "Crush") {
                                     crush = object;
                                     flow.Attach("PowerCrushAI", object);
                                 } else if (alias == "PowerCrush_Stone") {
                                     flow.Attach("PowerCrush_StoneAI", object);
                                 } else {
                                     flow.Attach(ai_probe::kName, object);
                                 }
                                 created.emplace_back(alias, object);
                                 results[0] = flow.Host().H(AIModelManager::kHandleObject, object);
                                 return 1;
                             });
        Load(PowerSettingsBuilder::Complete());
        Init();
        Start();
        unit = flow.Host().AddObject(50, 1);
    }

    Object* crush = nullptr;
    Object* unit = nullptr;
};

TEST_F(PowerCrushCast, ACrushOnAUnitGivesFuryAndEndsOnce) {
    ASSERT_NE(crush, nullptr);
    flow.ClearTrace();
    TestPowerCaster caster(flow, finder, {{0.1f, "Earth", 0, 3, 4}});
    // The impact sensor's reports, while the catch window is open.
    for (int i = 0; i < 30; ++i) {
        caster.RunFor(1.0f / 60.0f);
        ASSERT_TRUE(flow.Host().PostEvent(crush, "PowerCrushAI", "onCharacterCollision",
                                          {Arg::ObjectRef(unit), Arg::Number(21)}));
    }
    caster.RunFor(5.0f);
    EXPECT_TRUE(caster.Done());
    const std::string manager = "o" + std::to_string(kFinderId);
    // The crush's "FuryBonus" 4, for Earth in slot 0.
    EXPECT_EQ(Sends(manager + " PowerManagerAI.onIncreaseFury"),
              (Strings{"send " + manager + " PowerManagerAI.onIncreaseFury(n:4, n:0)"}));
    EXPECT_EQ(Sends(manager + " PowerManagerAI.onEndPower"),
              (Strings{"send " + manager + " PowerManagerAI.onEndPower(s:Crush, n:1)"}));
    EXPECT_EQ(Sends("o50 CharacterAI.onHit").size(), 1u);
}

}  // namespace
