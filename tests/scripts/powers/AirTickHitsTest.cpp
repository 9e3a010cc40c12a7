// The air powers' energy tick, one table with a row per power: cheapest
// unit first, the shield when the budget is short, the resistance notice
// once per call, siege towers and urn carriers, and each power's
// after-tick step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "powers/AirTickHits.h"
#include "powers/PowerTempestAI.h"
#include "powers/PowerTornado.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using Strings = std::vector<std::string>;
using Value = OVXX::AIVariable;

// One power under test. The type is compared as text in the traced calls, and tornado picks the
// variables, the policy and the after-tick step that differ between the two.
struct PowerRow {
    const char* model;
    const char* type;  // the power's constant, as traced
    bool tornado;
};

const PowerRow kPowers[] = {{"PowerTornado", "n:11", true}, {"PowerTempestAI", "n:7", false}};

// A power of player 1 (its manager answers 1) with tick energy 25, fury 2
// per hit, arcane 3 (the units' fourth resistance) and launch count 1.
class AirTickRig {
public:
    // Keeps a reference to the row, which works because the rows in kPowers live as long as the
    // program. The tick before the variables are set lets the model start first, so its start
    // cannot overwrite them.
    explicit AirTickRig(const PowerRow& row) : row(row) {
        power = field.MakeWithModel(0x500, row.model);
        field.flow.Tick();
        set("hPowerManager", Arg::ObjectRef(field.powerManager));
        set("nArcaneID", Arg::Number(3));
        set("nArcaneNum", Arg::Number(4));
        set("nPlayerId", Arg::Number(1));
        set("nPowerCount", Arg::Number(1));
        set("sPowerName", Arg::Text(row.tornado ? "Tornado" : "Tempest"));
        if (row.tornado) {
            set("nFuryBonusPerHit", Arg::Number(2));
            set("nCurrentLevel", Arg::Number(0));
            // The tornado reads its energy by level, and level 0 gives 25.
            field.SetTable(power, row.model, "tEnergyTable", {25});
            set("nCurrentTimeBetweenTicks", Arg::Number(0.5f));
        } else {
            set("nCurrentQTERatio", Arg::Number(0));
            // The tempest reads a range by its QTE ratio. Both ends are 25 and the ratio is 0, so
            // its budget equals the tornado's and one expected result serves both.
            field.SetTable(power, row.model, "tRangeEnergy", {25, 25});
            field.SetTable(power, row.model, "tRangeTimeBetweenTick", {0.5f, 0.5f});
            set("bVibrationOn", Arg::Boolean(true));
            set("nVibrationFadeFactor", Arg::Number(0.5f));
            // Left force, right force and duration of the tick's blast. The fade factor of 0.5
            // halves the forces to 0.25 and 0.125 and leaves the 0.3 as it is.
            field.SetTable(power, row.model, "tVibrationTickData", {0.5f, 0.25f, 0.3f});
        }
        // The game clock reads the member now, so a test can move the time by assigning to it.
        field.flow.OverridePackage("korvaGame", "getElapsedInGameTime", [this](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(now);
            return 1;
        });
        field.flow.TracePackage("peltoEventManager", "sendEventToEventManager");
        field.flow.ClearTrace();
    }
    void set(const char* name, const Arg& value) { field.SetVar(power, row.model, name, value); }
    // The resistance goes into the fourth place, index 3, which is the arcane ID set above. It is
    // also the energy that a hit on this unit costs.
    Object* Unit(u32 id, float resist, const char* kind = "CharacterWorker") {
        return field.AddUnit(id, {0, 0, 0}, {0, 0, 0, resist}, kind);
    }
    // Registers the unit with the power, to wait in htCharacterHit for the next tick. O() gives
    // the name as "o1792", so the leading letter is cut off before the number is turned into the
    // ID string.
    void Touch(Object* unit) {
        field.SendNow(power, row.model, "onAddHitCharacter",
                      {Arg::Text(PowerPlayfield::IDString(static_cast<u32>(std::stoul(field.O(unit).substr(1))))),
                       Arg::ObjectRef(unit)});
    }
    // Runs one tick directly, without the period that updateHitTick waits for.
    void Tick() {
        const air_tick_hits::AirTickPolicy& policy =
            row.tornado ? air_tick_hits::TornadoPolicy() : air_tick_hits::TempestPolicy();
        field.RunAs(power, row.model, [&policy] {
            // PowerTornado serves both powers here. RunAs decides whose variables are read and
            // written, and the policy carries the differences.
            PowerTornado m;
            air_tick_hits::resolveTickHits(m, policy);
        });
    }
    // Messages and manager events in the order they were traced, so comparing the list also checks
    // their sequence.
    Strings Sent() { return field.Lines({"send ", "pkg peltoEventManager"}); }
    // IDs are traced in decimal: the power made as 0x500 is o1280, and a unit 0x700 is o1792.
    std::string Hit(u32 id) const {
        return "send o" + std::to_string(id) + " CharacterAI.onHit(n:1, " + row.type + ", n:1, o1280)";
    }
    std::string Shield(u32 id) const {
        return "send o" + std::to_string(id) + " CharacterAI.onProtectByShield(" + row.type + ")";
    }
    // The power's step after the tick, given the fury it gathered.
    Strings After(int hits) const {
        // The tornado reports 2 fury for each hit in one message, so 3 hits give n:6, and stays
        // silent without a hit. The tempest sends its blast on every tick, whatever was hit.
        if (row.tornado) {
            return hits > 0
                       ? Strings{"send o2304 PowerManagerAI.onIncreaseFury(n:" + std::to_string(2 * hits) + ", n:4)"}
                       : Strings{};
        }
        return {"send u1 VibrationAI.onAddBlastEffect(n:0.25, n:0.125, n:0.3)"};
    }

    const PowerRow& row;
    PowerPlayfield field;
    Object* power = nullptr;
    float now = 100.0f;
};

Strings Join(Strings a, const Strings& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(AirTickHits, TheCheapestUnitsGoFirstUntilTheBudgetIsShort) {
    for (const PowerRow& power : kPowers) {
        SCOPED_TRACE(power.model);
        {
            // 30, 10, 10 with 25: both 10s, then the shield; 5 lost. The
            // larger ID registered first still comes second.
            AirTickRig rig(power);
            Object* strong = rig.Unit(0x700, 30);
            Object* later = rig.Unit(0x702, 10);
            Object* earlier = rig.Unit(0x701, 10);
            rig.Touch(strong);
            rig.Touch(later);
            rig.Touch(earlier);
            rig.field.flow.ClearTrace();
            rig.Tick();
            // Equal costs are settled by the ID, so 0x701 goes before 0x702. After both, 25 - 10 -
            // 10 = 5 cannot pay for the 30, and that unit gets the shield.
            EXPECT_EQ(rig.Sent(), Join({rig.Hit(0x701), rig.Hit(0x702), rig.Shield(0x700)}, rig.After(2)));
            EXPECT_EQ(rig.field.Number(rig.power, power.model, "nCurrentEnergy"), 5.0f);
            // Units that were hit leave the table, while the shielded one keeps waiting.
            EXPECT_EQ(rig.field.HashSize(rig.power, power.model, "htCharacterHit"), 1);
            if (power.tornado) {
                EXPECT_EQ(rig.field.Var(rig.power, power.model, "nCurrentFuryBonus"), "n:0");
            }
            // The next tick starts from the full budget.
            rig.field.flow.ClearTrace();
            rig.Tick();
            // The lost 5 are not carried over. The budget is 25 again, still short of 30, so the
            // same unit is shielded once more and nothing is spent.
            EXPECT_EQ(rig.Sent(), Join({rig.Shield(0x700)}, rig.After(0)));
            EXPECT_EQ(rig.field.Number(rig.power, power.model, "nCurrentEnergy"), 25.0f);
        }
        {
            // Resistance 0 costs nothing: all such units in one tick.
            AirTickRig rig(power);
            // The cost never uses up the budget here, so the loop has to end by running out of
            // units.
            for (u32 id = 0x700; id < 0x703; ++id) {
                rig.Touch(rig.Unit(id, 0));
            }
            rig.field.flow.ClearTrace();
            rig.Tick();
            EXPECT_EQ(rig.Sent(), Join({rig.Hit(0x700), rig.Hit(0x701), rig.Hit(0x702)}, rig.After(3)));
            EXPECT_EQ(rig.field.HashSize(rig.power, power.model, "htCharacterHit"), 0);
        }
        {
            // Nobody waiting: nothing is sent but the tempest's blast.
            AirTickRig rig(power);
            rig.Tick();
            EXPECT_EQ(rig.Sent(), rig.After(0));
        }
    }
}

TEST(AirTickHits, AResistantUnitIsNoticedOncePerCall) {
    for (const PowerRow& power : kPowers) {
        SCOPED_TRACE(power.model);
        AirTickRig rig(power);
        rig.Touch(rig.Unit(0x700, 600));
        rig.Touch(rig.Unit(0x701, 700));
        rig.Touch(rig.Unit(0x702, 10));
        rig.field.flow.ClearTrace();
        rig.Tick();
        const std::string notice = "pkg peltoEventManager.sendEventToEventManager(s:onResistToArcane, n:1, s:Air)";
        // The notice stands before the hit and again before the shield, once for each pick of the
        // next unit and not once for each resistant unit. The hit leaves 15, and of the two left
        // over only the cheaper, at 600, gets the shield.
        EXPECT_EQ(rig.Sent(), Join({notice, rig.Hit(0x702), notice, rig.Shield(0x700)}, rig.After(1)));
    }
}

TEST(AirTickHits, UrnCarriersCurseThePower) {
    for (const PowerRow& power : kPowers) {
        SCOPED_TRACE(power.model);
        AirTickRig rig(power);
        rig.Touch(rig.Unit(0x700, 5, "CharacterUrn"));
        rig.field.flow.ClearTrace();
        rig.Tick();
        const std::string curse =
            std::string("send o2304 PowerManagerAI.onCursePower(s:") + (power.tornado ? "Tornado" : "Tempest") + ")";
        // The carrier is hit like any other unit, and the curse follows that hit but comes before
        // the after-tick step.
        EXPECT_EQ(rig.Sent(), Join({rig.Hit(0x700), curse}, rig.After(1)));
    }
}

TEST(AirTickHits, TheTempestsBlastWaitsForItsVibration) {
    AirTickRig rig(kPowers[1]);
    rig.set("bVibrationOn", Arg::Boolean(false));
    rig.Touch(rig.Unit(0x700, 5));
    rig.field.flow.ClearTrace();
    rig.Tick();
    // Without its vibration the tempest still hits, and only the blast is left out.
    EXPECT_EQ(rig.Sent(), Strings{rig.Hit(0x700)});
}

TEST(AirTickHits, SiegeTowersWaitOutTheirInvincibilityAndStayWhileIntact) {
    const struct {
        const char* name;
        bool entry;      // htPowerLastHitTime has this power's entry
        float sinceHit;  // seconds since that hit
        float state;     // nDestructionState
        bool hit;
        bool kept;
        // Rows that leave this out play at 100 s, far beyond the tower's 2 s of invincibility.
        float now = 100;  // game time
    } rows[] = {
        {"never hit by this power", false, 0, 0, true, true},
        {"never hit, in the game's first seconds", false, 0, 0, false, true, 1.5f},
        {"never hit, at the end of the first seconds", false, 0, 0, true, true, 2},
        {"hit long ago", true, 5, 0, true, true},
        {"still invincible", true, 1, 0, false, true},
        {"damaged", true, 5, 2, true, false},
    };
    for (const PowerRow& power : kPowers) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(power.model) + ": " + row.name);
            AirTickRig rig(power);
            rig.now = row.now;
            Object* tower = rig.Unit(0x720, 3, "CharacterWoodTowerAI");
            // The entry of the other power must not count.
            const std::string key = power.tornado ? "11" : "7";
            // Answers the three variables the tick reads from the tower. Returning false for
            // everything else leaves the question to the playfield.
            rig.field.answerVariable = [&, tower](Object* object, const std::string& model, const std::string& variable,
                                                  Value* result) {
                if (object != tower || model != "CharacterWoodTowerAI") {
                    return false;
                }
                if (variable == "nInvicibilityDuration") {
                    *result = Value::MakeNumber(2);
                } else if (variable == "nDestructionState") {
                    *result = Value::MakeNumber(row.state);
                } else if (variable == "htPowerLastHitTime") {
                    AIAPI::hashtable::create(0, nullptr, result);
                    // The other power's entry is stamped with the current time. Reading it by
                    // mistake would make the tower look invincible in every row.
                    const Value other[3] = {*result, Value::MakeString(power.tornado ? "7" : "11"),
                                            Value::MakeNumber(rig.now)};
                    AIAPI::hashtable::add(3, other, nullptr);
                    if (row.entry) {
                        // The time of this power's own last hit. At 100 s, a hit 1 s ago lies
                        // within the 2 s and protects the tower, and one 5 s ago no longer does.
                        const Value add[3] = {*result, Value::MakeString(key.c_str()),
                                              Value::MakeNumber(rig.now - row.sinceHit)};
                        AIAPI::hashtable::add(3, add, nullptr);
                    }
                } else {
                    return false;
                }
                return true;
            };
            rig.Touch(tower);
            rig.field.flow.ClearTrace();
            rig.Tick();
            Strings expected;
            // A tower without an entry counts as last hit at time 0. At 1.5 s it is therefore
            // still protected, and at exactly 2 s it can be hit.
            if (row.hit) {
                expected.push_back(rig.Hit(0x720));
            }
            if (row.state != 0 && power.tornado) {
                // Only the tornado reports a tower that is no longer intact to the challenge, and
                // it does so before the hit.
                expected.insert(expected.begin(), "send u0 ChallengeAI.onUpdateChallenge(s:flyingSiegeTower, n:1)");
            }
            expected = Join(expected, rig.After(row.hit ? 1 : 0));
            EXPECT_EQ(rig.Sent(), expected);
            // A hit costs the tower's resistance, 25 - 3 = 22. A protected tower costs nothing.
            EXPECT_EQ(rig.field.Number(rig.power, power.model, "nCurrentEnergy"), row.hit ? 22.0f : 25.0f);
            // The tick takes the tower out of the table whether it was hit or not. A tower still
            // intact is registered again by a message, so it is back only after the flush.
            EXPECT_EQ(rig.field.HashSize(rig.power, power.model, "htCharacterHit"), 0);
            // Kept towers are back after the next flush.
            rig.field.flow.Tick();
            EXPECT_EQ(rig.field.HashSize(rig.power, power.model, "htCharacterHit"), row.kept ? 1 : 0);
        }
    }
}

TEST(AirTickHits, TheTickRunsPastItsPeriodAndDropsTheRest) {
    for (const PowerRow& power : kPowers) {
        SCOPED_TRACE(power.model);
        AirTickRig rig(power);
        rig.Touch(rig.Unit(0x700, 5));
        rig.field.flow.ClearTrace();
        const air_tick_hits::AirTickPolicy& policy =
            power.tornado ? air_tick_hits::TornadoPolicy() : air_tick_hits::TempestPolicy();
        // Passes a slice of time to the updater. The time gathered lives in nTickTime on the
        // model, so a new m in each step loses nothing.
        const auto step = [&](float dt) {
            rig.field.RunAs(rig.power, power.model, [&policy, dt] {
                PowerTornado m;
                air_tick_hits::updateHitTick(m, policy, dt);
            });
        };
        step(0.3f);
        step(0.2f);
        // Exactly the period is not past it.
        EXPECT_TRUE(rig.field.Lines({"send o1792"}).empty());
        EXPECT_EQ(rig.field.Number(rig.power, power.model, "nTickTime"), 0.5f);
        step(0.25f);
        EXPECT_EQ(rig.field.Lines({"send o1792"}), Strings{rig.Hit(0x700)});
        // At 0.75 s the tick runs and the time goes back to 0. The 0.25 s beyond the period of 0.5
        // is not kept for the next one.
        EXPECT_EQ(rig.field.Var(rig.power, power.model, "nTickTime"), "n:0");
    }
}

}  // namespace
