// Hit bookkeeping shared by the powers: registration, selection passes by
// policy, resist animations, fury and the effects by level.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "powers/PowerCommon.h"
#include "powers/PowerFireballAI.h"
#include "powers/PowerHits.h"
#include "scripts/ModelNames.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using power_hits::PowerHitPolicy;

// Checks how a power's hit passes spend its energy on registered units, using a fireball object
// whose variables are set by hand. HitsRig owns the playfield: Register feeds units in through the
// fireball's collision handler and clears the trace, Strike sets the energy and runs the passes,
// and Sent returns what went out, in order. Register has to come before Strike, because the strike
// works on the tables the handler filled. The later tests call the fury, camera and rumble helpers
// directly on the same rig, again judging them by the trace.
void SendTestHit(OVXX::AIModel& self, const OVXX::AIVariable& hUnit) {
    OVXX::object.sendEvent(hUnit, OVXX::S("CharacterAI"), OVXX::S("onHit"), self.GetVariable(OVXX::S("nPlayerId")));
}

// Only the three flags differ between rows; the name "Fire" is fixed because it reappears as the
// last argument of the expected onResistToArcane notices.
PowerHitPolicy Policy(bool tieByDistance, bool noticePerPass, bool shield) {
    PowerHitPolicy policy;
    policy.arcaneName = "Fire";
    policy.power = &korvaConstants::kPowerFireball;
    policy.tieByDistance = tieByDistance;
    policy.noticePerPass = noticePerPass;
    policy.shieldWhenShort = shield;
    policy.sendHit = &SendTestHit;
    return policy;
}

// The aim point is the origin, so x alone decides which of two units is nearer.
struct Unit {
    u32 id;
    float x;  // distance from the aim point along x
    float resist;
    const char* kind = "CharacterWorker";
};

// A fireball's hit tables on a playfield of their own.
class HitsRig {
public:
    // The variables are set after the first tick, so nothing the model assigns in that frame can
    // overwrite them. Player 1 and the bonus of 3 per hit come back in the expected sends and fury
    // totals.
    HitsRig() {
        ball = field.MakeFireball().ball;
        field.flow.Tick();
        field.SetVar(ball, kPowerFireballAI, "nArcaneID", Arg::Number(0));
        field.SetVar(ball, kPowerFireballAI, "nPlayerId", Arg::Number(1));
        field.SetVar(ball, kPowerFireballAI, "nArcaneNum", Arg::Number(2));
        field.SetVar(ball, kPowerFireballAI, "nFuryBonusPerHit", Arg::Number(3));
        field.SetVar(ball, kPowerFireballAI, "sPowerName", Arg::Text("Fireball"));
        // Curses and fury are addressed to this object, which is the o2304 in the expected lines.
        field.SetVar(ball, kPowerFireballAI, "hPowerManager", Arg::ObjectRef(field.powerManager));
        field.flow.TracePackage("peltoEventManager", "sendEventToEventManager");
        field.flow.ClearTrace();
    }

    // Registers the units in order through the sensor's handler.
    void Register(const std::vector<Unit>& units) {
        for (const Unit& u : units) {
            // Only the first of the four resistances carries the row's value. The others are 900,
            // far above any energy used here, so reading the wrong one would leave the unit unhit.
            Object* o = field.AddUnit(u.id, {u.x, 0, 0}, {u.resist, 900, 900, 900}, u.kind);
            field.Send(ball, kPowerFireballAI, "onCharacterCollision", {Arg::ObjectRef(o), Arg::Number(22)});
        }
        // The tick comes before the clearing, so sends caused by registration do not mix with
        // those of the strike.
        field.flow.Tick();
        field.flow.ClearTrace();
    }

    // Runs the strike with the policy; returns the units hit.
    int Strike(const PowerHitPolicy& policy, float energy) {
        field.SetVar(ball, kPowerFireballAI, "nCurrentEnergy", Arg::Number(energy));
        int hit = 0;
        // The model object is made inside RunAs, which names the object and model whose variables
        // the passes read and write.
        field.RunAs(ball, kPowerFireballAI, [&] {
            const float aim[3] = {0, 0, 0};
            PowerFireballAI self;
            hit = power_hits::ResolveHits(self, policy, aim);
            // Has to follow ResolveHits: the animations go to the units the energy could not pay
            // for, and those are known only once the passes have ended.
            power_hits::PlayResistAnimations(self, policy, true);
        });
        return hit;
    }

    // Sends to units and the event manager, with units by id.
    std::vector<std::string> Sent() { return field.Lines({"send o", "pkg peltoEventManager"}); }

    PowerPlayfield field;
    Object* ball = nullptr;
};

// Each TEST_F gets a rig of its own through the base class, while the table test below builds one
// for each row instead.
class PowerContractHits : public ::testing::Test, public HitsRig {};

TEST(PowerContractHitPasses, PayTheWeakestFirstByPolicy) {
    // Policy flags read in the order tie by distance, notice per pass, shield when short. The sent
    // lines show ids in decimal, so 0x10 is o16 and 0x20 is o32.
    struct Row {
        const char* name;
        PowerHitPolicy policy;
        std::vector<Unit> units;
        float energy;
        int hits;
        float energyLeft;
        std::vector<std::string> sent;
    };
    // In the first row both 4s are cheapest, and the tie goes to o17 at distance 1 before o16 at
    // distance 2. Energy falls 10, 6, 2, which is short of the 5, so o18 gets the shield and then
    // the resist animation. In the 501 row the first pass sends a notice and pays the unit of
    // resistance 1; the second pass sends another notice, finds nothing it can pay and ends. With
    // the per-pass flag off, the same situation gives a single notice.
    const Row rows[] = {
        {"10 against 4, 4, 5: both 4s, then the 5 is shielded",
         Policy(true, true, true),
         {{0x10, 2, 4}, {0x11, 1, 4}, {0x12, 3, 5}},
         10,
         2,
         2,
         {"send o17 CharacterAI.onHit(n:1)", "send o16 CharacterAI.onHit(n:1)",
          "send o18 CharacterAI.onProtectByShield(n:6)", "send o18 CharacterAI.onPlayResistAnim(n:6, b:1, n:0)"}},
        {"energy equal to the resistance hits and leaves 0",
         Policy(true, true, true),
         {{0x10, 1, 5}},
         5,
         1,
         0,
         {"send o16 CharacterAI.onHit(n:1)"}},
        {"equal distance keeps the smaller ID, registered last",
         Policy(true, true, true),
         {{0x20, 1, 4}, {0x10, 1, 4}},
         4,
         1,
         0,
         {"send o16 CharacterAI.onHit(n:1)", "send o32 CharacterAI.onProtectByShield(n:6)",
          "send o32 CharacterAI.onPlayResistAnim(n:6, b:1, n:0)"}},
        {"no tie-break: the earlier position, not the nearer",
         Policy(false, true, false),
         {{0x10, 5, 4}, {0x20, 1, 4}},
         4,
         1,
         0,
         {"send o16 CharacterAI.onHit(n:1)", "send o32 CharacterAI.onPlayResistAnim(n:6, b:1, n:0)"}},
        {"500 sends no notice",
         Policy(true, true, true),
         {{0x10, 1, 500}},
         1,
         0,
         1,
         {"send o16 CharacterAI.onProtectByShield(n:6)", "send o16 CharacterAI.onPlayResistAnim(n:6, b:1, n:0)"}},
        {"501 sends one notice per pass",
         Policy(true, true, false),
         {{0x10, 1, 501}, {0x11, 1, 502}, {0x12, 1, 1}},
         1,
         1,
         0,
         {"pkg peltoEventManager.sendEventToEventManager(s:onResistToArcane, n:1, s:Fire)",
          "send o18 CharacterAI.onHit(n:1)",
          "pkg peltoEventManager.sendEventToEventManager(s:onResistToArcane, n:1, s:Fire)",
          "send o16 CharacterAI.onPlayResistAnim(n:6, b:1, n:0)",
          "send o17 CharacterAI.onPlayResistAnim(n:6, b:1, n:0)"}},
        {"notice once per strike",
         Policy(true, false, false),
         {{0x10, 1, 501}, {0x12, 1, 1}},
         1,
         1,
         0,
         {"pkg peltoEventManager.sendEventToEventManager(s:onResistToArcane, n:1, s:Fire)",
          "send o18 CharacterAI.onHit(n:1)", "send o16 CharacterAI.onPlayResistAnim(n:6, b:1, n:0)"}},
        {"an urn carrier curses the power after its hit",
         Policy(true, true, true),
         {{0x10, 1, 2, "CharacterUrn"}},
         5,
         1,
         3,
         {"send o16 CharacterAI.onHit(n:1)", "send o2304 PowerManagerAI.onCursePower(s:Fireball)"}},
        {"resistance 0 ends after the units are paid",
         Policy(true, true, true),
         {{0x10, 1, 0}, {0x11, 2, 0}},
         0,
         2,
         0,
         {"send o16 CharacterAI.onHit(n:1)", "send o17 CharacterAI.onHit(n:1)"}},
        {"an empty table fails at once", Policy(true, true, true), {}, 5, 0, 5, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new rig for each row, since the hit tables, energy and fury bonus stay on the ball
        // after a strike.
        HitsRig rig;
        rig.Register(row.units);
        EXPECT_EQ(rig.Strike(row.policy, row.energy), row.hits);
        EXPECT_EQ(rig.field.Number(rig.ball, kPowerFireballAI, "nCurrentEnergy"), row.energyLeft);
        // Fury grows by the fixed 3 for each unit hit, whatever its resistance: two hits give 6,
        // and a strike that hits nobody leaves 0.
        EXPECT_EQ(rig.field.Number(rig.ball, kPowerFireballAI, "nCurrentFuryBonus"),
                  3.0f * static_cast<float>(row.hits));
        EXPECT_EQ(rig.Sent(), row.sent);
    }
}

TEST_F(PowerContractHits, AUnitReportedTwiceKeepsOneEntryInBothTables) {
    Object* unit = field.AddUnit(0x10, {1, 0, 0}, {4, 0, 0, 0});
    Object* other = field.AddUnit(0x11, {1, 0, 0}, {6, 0, 0, 0});
    // The repeat arrives after a different unit, so comparing with the last entry alone would not
    // catch it.
    for (Object* o : {unit, other, unit}) {
        field.Send(ball, kPowerFireballAI, "onCharacterCollision", {Arg::ObjectRef(o), Arg::Number(21)});
    }
    field.flow.Tick();
    EXPECT_EQ(field.HashSize(ball, kPowerFireballAI, "htCharacterHit"), 2);
    // The resistance table is checked as well: a second entry there could have the same unit paid
    // for twice.
    EXPECT_EQ(field.HashSize(ball, kPowerFireballAI, "htCharacterHitResistTab"), 2);
}

TEST_F(PowerContractHits, FuryGoesOutOnceAndNotInTheBoatGame) {
    auto report = [&](bool boat) {
        field.RunAs(ball, kPowerFireballAI, [&] {
            PowerFireballAI self;
            power_hits::ReportFury(self, boat);
        });
    };
    field.SetVar(ball, kPowerFireballAI, "nCurrentFuryBonus", Arg::Number(6));
    // In the boat game the bonus is neither sent nor cleared, so the 6 is still there for the next
    // report.
    report(true);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(field.Number(ball, kPowerFireballAI, "nCurrentFuryBonus"), 6.0f);
    report(false);
    // The first report outside the boat game sends 6 and resets the bonus to 0; this second one
    // finds nothing to send, which leaves one line in the trace.
    report(false);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"send o2304 PowerManagerAI.onIncreaseFury(n:6, n:2)"}));
    EXPECT_EQ(field.Number(ball, kPowerFireballAI, "nCurrentFuryBonus"), 0.0f);
}

TEST_F(PowerContractHits, LevelsPickTheirCameraAndRumbleTier) {
    // Id 0x302 is the o770 of the expected lines; the effects find the camera through its player
    // tag.
    Object* camera = field.Make(0x302);
    field.Tag("Camera_Player1", camera);
    struct Row {
        float level;
        float spring;
        float shake;
    };
    // Level 5 expects the same numbers as level 2, so levels above the last tier use that tier.
    for (const Row row : {Row{0, 0.2f, 0.1f}, Row{1, 0.35f, 0.2f}, Row{2, 0.5f, 0.3f}, Row{5, 0.5f, 0.3f}}) {
        SCOPED_TRACE(row.level);
        field.flow.ClearTrace();
        field.RunAs(ball, kPowerFireballAI, [&] {
            PowerFireballAI self;
            power_common::PlayCameraEffects(self, OVXX::N(1), row.level);
        });
        char spring[128];
        char shake[128];
        // %g gives the short form the trace uses: 0.35f prints as 0.35, without float noise.
        std::snprintf(spring, sizeof spring,
                      "send o770 CameraController.onAddAmortizedCameraMovement(n:0, n:%g, n:0, n:8, n:0.4, n:0.8)",
                      row.spring);
        std::snprintf(shake, sizeof shake,
                      "send o770 CameraController.onAddAmortizedRandomShake(n:%g, n:25, n:0.5, n:0.8)", row.shake);
        EXPECT_EQ(field.Lines({"send o770"}), (std::vector<std::string>{spring, shake}));
    }
    field.flow.ClearTrace();
    field.RunAs(ball, kPowerFireballAI, [&] {
        PowerFireballAI self;
        // Rumble is sent to the user, u1, not to the camera object, hence the different filter
        // below.
        power_common::PlayRumble(self, OVXX::N(1), 1);
    });
    EXPECT_EQ(field.Lines({"send u1"}),
              (std::vector<std::string>{"send u1 VibrationAI.onAddBlastEffect(n:0.6, n:0.6, n:0.3)"}));
}

}  // namespace
