// The firewall cast as a player would, through the power manager with Fire
// selected: the trail lays its units along the drag, ends once when the
// finger lifts and goes back to rest when they have burnt out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PowerTraceValues.h"
#include "scripts/powers/PowerManagerFixture.h"
#include "support/TestPowerCaster.h"

namespace {

using Strings = std::vector<std::string>;
using Value = OVXX::AIVariable;

class PowerFirewallCast : public PowerManagerFixture {
protected:
    void SetUp() override {
        // The firewall and its units are the real models; the other powers
        // stay probes.
        flow.OverridePackage("peltoResource", "createObjectWithAlias",
                             [this](i32 count, const Value* arguments, Value* results) {
                                 const std::string alias = TextAt(count, arguments, 1);
                                 Object* object = flow.Host().AddObject(100 + static_cast<u32>(created.size()), 1);
                                 if (alias == "Firewall") {
                                     firewall = object;
                                     flow.Attach("PowerFirewallAI", object);
                                 } else if (alias.rfind("PowerFirewall_Unit_Level", 0) == 0) {
                                     flow.Attach("PowerFirewall_UnitAI", object);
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
    }

    Object* firewall = nullptr;
};

TEST_F(PowerFirewallCast, ATrailLaysUnitsAlongTheDragAndEndsOnce) {
    ASSERT_NE(firewall, nullptr);
    flow.ClearTrace();
    TestPowerCaster caster(flow, finder, {{0.1f, "Fire", 1, -4, 0, 4, 0}});
    caster.RunFor(1.5f);
    Strings laid;
    for (const std::string& line : flow.TraceTexts()) {
        if (line.find(" PowerFirewall_UnitAI.onLaunch(") != std::string::npos) {
            laid.push_back(line);
        }
    }
    // Full mana casts level 3: one unit every 2 along the drag.
    ASSERT_EQ(laid.size(), 4u);
    for (size_t i = 0; i < laid.size(); ++i) {
        EXPECT_NE(laid[i].find("onLaunch(n:" + std::to_string(static_cast<int>(i) * 2 - 4) + ", n:0, n:0, "),
                  std::string::npos)
            << laid[i];
    }
    EXPECT_EQ(flow.VarOf(firewall, "PowerFirewallAI", "sPowerName"), "s:Firewall");
    caster.RunFor(8.0f);
    EXPECT_TRUE(caster.Done());
    const std::string manager = "o" + std::to_string(kFinderId);
    EXPECT_EQ(Sends(manager + " PowerManagerAI.onEndPower"),
              (Strings{"send " + manager + " PowerManagerAI.onEndPower(s:Firewall, n:1)"}));
    EXPECT_EQ(flow.StateOf(firewall, "PowerFirewallAI"), "idle");
    EXPECT_EQ(flow.VarOf(firewall, "PowerFirewallAI", "nTickTime"), "n:0");
    EXPECT_EQ(flow.ItemsOf(firewall, "PowerFirewallAI", "tFireUnitPoolLevel3").size(), 8u);
}

}  // namespace
