// Tower damage on builder towers: the tower's hit handlers and thresholds,
// its effect pools, and a block's fall under hits with its effects, sounds,
// score events and struck characters.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "scripts/tower/TowerFixture.h"
#include "tower/TowerBlockAI.h"

using ScriptAPI::Slot;

namespace {

// Builds one stair of three blocks and drives it through messages, then compares the traced sends
// and calls as text. The two overrides in the constructor give the models a user to report to and
// plain objects to use as effects.
class TowerDamageTest : public TowerFixture {
public:
    TowerDamageTest() {
        // Every index is answered with the main user, so sends to user models can be matched by
        // that user's id. The return value is the number of results written.
        flow.OverrideSlot(Slot::scene_getUserAt, [this](i32, const Value*, Value* r) {
            r[0] = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
            return 1;
        });
        // Each created object is also kept in pool in creation order, which is how the effect pool
        // test tells the tower's pools apart.
        flow.OverridePackage("peltoResource", "createObjectWithAlias", [this](i32, const Value*, Value* r) {
            Object* o = builder.NewObject();
            pool.push_back(o);
            r[0] = H(o);
            return 1;
        });
    }
    // One stair of three blocks (tablet mode) with the document's block
    // entries.
    void MakeTower(const std::string& blocks = "", bool dummies = true, bool tablet = true) {
        // The switch is set before Initialize, when blocks read it. With tablet mode on,
        // construction is not animated, so most tests need no running time for a step; pass false
        // to get the animation.
        Session("RunningVariables", "bTabletMode", tablet);
        Spec spec;
        spec.stairs = {3};
        spec.dummyStairs = dummies;
        Make(spec);
        first = Blocks().size();
        Initialize("RT_Test_Tower",
                   ("<Deps><Stairs><Stair StairId=\"0\">" + blocks + "</Stair></Stairs></Deps>").c_str());
        flow.Flush();
        // Set-up sends and logs a good deal of its own, so both records are emptied here and a
        // test sees just what it causes.
        flow.ClearTrace();
        ClearLog();
    }
    Object* Block(size_t i) { return Blocks()[first + i]; }
    // The name the trace gives a block, numbered over the whole Blocks() list and therefore offset
    // by first.
    std::string B(size_t i) { return "B" + std::to_string(first + i); }
    // Index 4 of a stair's states is the collision block, the object that hits and contacts are
    // matched against.
    Object* Collision(size_t i) { return tree.states[0][4][i]; }
    // Forces the block straight to a state, with no workers involved: 4 is finished, and 1 is the
    // lowest state a hit can bring it to.
    void ToState(size_t i, float state) {
        Send(Block(i), "TowerBlockAI", "onForceBuild", {Arg::Number(state)});
        flow.Flush();
        flow.Flush();
    }
    // The ten hit values a power sends with it.
    static std::vector<Arg> Hit(float power, const Object* powerObject = nullptr, float dx = 0.0f) {
        // In order: the player, the power, a value passed on to struck characters, the power's
        // object or nil, the three parts of the direction, and the hit point 7, 8, 9. Tests that
        // change the direction write to indexes 4 to 6.
        return {Arg::Number(1),  Arg::Number(power), Arg::Number(5), powerObject ? Arg::ObjectRef(powerObject) : Arg(),
                Arg::Number(dx), Arg::Number(0),     Arg::Number(0), Arg::Number(7),
                Arg::Number(8),  Arg::Number(9)};
    }
    void HitBlock(size_t i, float power, const Object* powerObject = nullptr) {
        Send(Block(i), "TowerBlockAI", "onDamageBlock", Hit(power, powerObject));
        flow.Flush();
        flow.Flush();
    }
    float Current(size_t i) { return Number(Block(i), "TowerBlockAI", "nCurrentState"); }
    std::string N(const Value& v) { return ai_probe::Describe(v); }
    // Keeps the traced engine calls that contain the filter; an empty filter keeps them all.
    Texts Calls(const std::string& filter) {
        Texts lines;
        for (const std::string& line : flow.TraceTexts("call ")) {
            if (line.find(filter) != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    size_t first = 0;
    std::vector<Object*> pool;
};

TEST_F(TowerDamageTest, TheTowerForwardsHitsThatReachTheBlocksThreshold) {
    MakeTower("<Block BlockId=\"1\"><EnergyToDamage Value=\"30\"/></Block>");
    const std::string values = "n:1, n:2, n:5, nil, n:0, n:0, n:0, n:7, n:8, n:9";
    struct Row {
        float index;
        float energy;
        bool damages;
    };
    // Block 1 asks for 30, so 30 passes and 29.9 does not. Block 0 has no entry and lets even 0
    // through. Indexes 7 and -1 are outside the three blocks and must be dropped without a send.
    const Row rows[] = {{1, 30, true}, {1, 29.9f, false}, {0, 0, true}, {7, 100, false}, {-1, 100, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.index) + " " + std::to_string(row.energy));
        flow.ClearTrace();
        // The tower's message carries the index and the energy ahead of the ten hit values; the
        // block receives the ten alone.
        std::vector<Arg> arguments = {Arg::Number(row.index), Arg::Number(row.energy)};
        for (const Arg& a : Hit(2)) {
            arguments.push_back(a);
        }
        Send(tree.tower, "TowerAI", "onDamageBlock", arguments);
        flow.Flush();
        const Texts sent = Sends("TowerBlockAI.onDamageBlock");
        if (row.damages) {
            // The index is cast to size_t only in this branch, so the row with -1 never reaches
            // the cast.
            EXPECT_EQ(sent, Texts{"send " + B(static_cast<size_t>(row.index)) + " TowerBlockAI.onDamageBlock(" +
                                  values + ")"});
        } else {
            EXPECT_EQ(sent, Texts{});
        }
    }

    // A collision block's object: no direction, the handler's hit point.
    flow.ClearTrace();
    Send(tree.tower, "TowerAI", "onDamageBlockObject",
         {Arg::ObjectRef(Collision(2)), Arg::Number(1), Arg::Number(1), Arg::Number(2), Arg::Number(5), Arg(),
          Arg::Number(7), Arg::Number(8), Arg::Number(9)});
    // This object belongs to the same block 2 but is one of its state models, not its collision
    // block, so it finds no block and the single send expected below comes from the first message.
    Send(tree.tower, "TowerAI", "onDamageBlockObject",
         {Arg::ObjectRef(tree.states[0][1][2]), Arg::Number(1), Arg::Number(1), Arg::Number(2), Arg::Number(5), Arg(),
          Arg::Number(7), Arg::Number(8), Arg::Number(9)});
    flow.Flush();
    EXPECT_EQ(Sends("TowerBlockAI.onDamageBlock"),
              Texts{"send " + B(2) + " TowerBlockAI.onDamageBlock(" + values + ")"});
    EXPECT_EQ(Logged(LogRecorder::kWarning), Texts{});
}

TEST_F(TowerDamageTest, PowersLearnTheBlockTheyTouched) {
    MakeTower();
    const Object* power = builder.NewObject();
    Send(tree.tower, "TowerAI", "onPowerHitWithoutPhysic",
         {Arg::ObjectRef(power), Arg::Text("PowerBallAI"), Arg::ObjectRef(Collision(1)), Arg::Text("a"), Arg::Number(4),
          Arg::Boolean(true)});
    // The tower object itself is no block's collision object, so this second message gets no
    // answer. In the first, the touched object is replaced by its block index and the other values
    // are passed on unchanged.
    Send(tree.tower, "TowerAI", "onPowerHitWithoutPhysic",
         {Arg::ObjectRef(power), Arg::Text("PowerBallAI"), Arg::ObjectRef(tree.tower), Arg::Text("a"), Arg::Number(4),
          Arg::Boolean(true)});
    flow.Flush();
    EXPECT_EQ(Sends("onHitBlock"), Texts{"send " + O(power) + " PowerBallAI.onHitBlock(n:1, s:a, n:4, b:1)"});

    // Contacts: another object (or none), then blocks 2 and 0.
    std::vector<const Object*> contacts;
    // The overrides hold contacts by reference, so the list assigned in each round below is the
    // one they answer from.
    flow.OverrideSlot(Slot::dynamics_getLastCollisionContactCount, [&](i32, const Value*, Value* r) {
        r[0] = Value::MakeNumber(static_cast<float>(contacts.size()));
        return 1;
    });
    flow.OverrideSlot(Slot::dynamics_getLastCollisionContactObjectAt, [&](i32, const Value* a, Value* r) {
        const size_t c = static_cast<size_t>(a[1].ToNumber());
        r[0] = contacts[c] != nullptr ? H(contacts[c]) : Value::MakeNil();
        return 1;
    });
    flow.OverrideSlot(Slot::dynamics_getLastCollisionContactPositionAt, [&](i32, const Value* a, Value* r) {
        // The position is made from the contact's index, so the answer shows which contact was
        // used: contact 1 gives 1, 11, 21.
        const float c = a[1].ToNumber();
        r[0] = Value::MakeNumber(c);
        r[1] = Value::MakeNumber(c + 10);
        r[2] = Value::MakeNumber(c + 20);
        return 3;
    });
    for (const bool nilFirst : {false, true}) {
        SCOPED_TRACE(nilFirst ? "nil first" : "object first");
        contacts = {nilFirst ? nullptr : tree.tower, Collision(2), Collision(0)};
        flow.ClearTrace();
        ClearLog();
        Send(tree.tower, "TowerAI", "onPowerHit", {Arg::ObjectRef(power), Arg::Text("PowerFireballAI")});
        flow.Flush();
        // Contact 0 is no block and is passed over, contact 1 is block 2 and is reported, and
        // contact 2 is not reported although it is block 0. A nil contact adds a warning but does
        // not stop the search.
        EXPECT_EQ(Sends("onHitBlock"), Texts{"send " + O(power) + " PowerFireballAI.onHitBlock(n:2, n:1, n:11, n:21)"});
        EXPECT_EQ(Logged(LogRecorder::kWarning),
                  nilFirst ? Texts{"[TOWER] TowerAI.onPowerHit. Colliding with undefined object."} : Texts{});
    }
}

TEST_F(TowerDamageTest, EffectPoolsAreRingsOfTheirOwn) {
    MakeTower();
    flow.TraceSlots({Slot::sfx_stopAllParticleEmitters, Slot::object_translateTo, Slot::sfx_startAllParticleEmitters});
    // Pools in creation order: 3 construction, then destruction and
    // at-contact objects by turns.
    ASSERT_EQ(pool.size(), 9u);
    const Object* destruction[3] = {pool[3], pool[5], pool[7]};
    // Four triggers on a ring of three use objects 0, 1, 2 and then 0 again, which leaves the next
    // index at 1.
    for (int i = 0; i < 4; ++i) {
        Send(tree.tower, "TowerAI", "onTriggerFXDestruction", {Arg::Number(1), Arg::Number(2), Arg::Number(3)});
    }
    Send(tree.tower, "TowerAI", "onTriggerFXDestructionAtContact", {Arg::Number(4), Arg::Number(5), Arg::Number(6)});
    flow.Flush();
    Texts expected;
    for (const Object* o : {destruction[0], destruction[1], destruction[2], destruction[0]}) {
        // An object taken up again may still be emitting from its last use, so the order matters:
        // stop, move, then start at the new place.
        expected.push_back("call sfx.stopAllParticleEmitters(" + O(o) + ")");
        expected.push_back("call object.translateTo(" + O(o) + ", n:1, n:2, n:3, n:0, n:1)");
        expected.push_back("call sfx.startAllParticleEmitters(" + O(o) + ")");
    }
    // The at-contact pool starts at its own first object, pool[4], untouched by the four
    // destruction triggers before it.
    expected.push_back("call sfx.stopAllParticleEmitters(" + O(pool[4]) + ")");
    expected.push_back("call object.translateTo(" + O(pool[4]) + ", n:4, n:5, n:6, n:0, n:1)");
    expected.push_back("call sfx.startAllParticleEmitters(" + O(pool[4]) + ")");
    EXPECT_EQ(Calls(""), expected);
    EXPECT_EQ(Var(tree.tower, "TowerAI", "nNextEmitterIndexInDestructionPoolFX"), "n:1");
    EXPECT_EQ(Var(tree.tower, "TowerAI", "nNextEmitterIndexInDestructionPoolFXAtContact"), "n:1");

    // No size, or the debug switch: nothing, the index kept.
    for (const bool bySize : {true, false}) {
        SCOPED_TRACE(bySize ? "size 0" : "bDisableTowerFx");
        flow.ClearTrace();
        if (bySize) {
            SetVar(tree.tower, "TowerAI", "nConstructionFXPoolSize", Value::MakeNumber(0));
        } else {
            // The size goes back to 3 first, so that in this round the debug switch alone holds
            // the effect back.
            SetVar(tree.tower, "TowerAI", "nConstructionFXPoolSize", Value::MakeNumber(3));
            Session("DebugConfiguration", "bDisableTowerFx", true);
        }
        Send(tree.tower, "TowerAI", "onTriggerFXConstruction", {Arg::Number(1), Arg::Number(2), Arg::Number(3)});
        flow.Flush();
        EXPECT_EQ(Calls(""), Texts{});
        EXPECT_EQ(Var(tree.tower, "TowerAI", "nNextEmitterIndexInConstructionPoolFX"), "n:0");
    }
}

TEST_F(TowerDamageTest, HitsLowerABlockOneStateAtATimeDownToOne) {
    MakeTower();
    ToState(0, 3);
    const Object* walker = Character(7, "CharacterAI");
    // The sensor's report places the walker on the block, which makes it one of the characters a
    // hit on the block strikes.
    Send(Block(0), "TowerBlockAI", "onBuildSensorEnter",
         {Arg::Number(4), Arg::ObjectRef(walker), Arg::ObjectRef(tree.stepsGroup), Arg::Boolean(true)});
    flow.Flush();
    // A half-done pair of workers is set by hand, so that the reset to 0 by the hit can be seen.
    SetVar(Block(0), "TowerBlockAI", "nInternalConstructionAdvancement", Value::MakeNumber(1));
    flow.ClearTrace();
    const Object* power = builder.NewObject();
    const std::string power_ = N(korvaConstants::kPowerFireball);
    // The power one above the fireball's is reported to AchievementsAI with the meteor trophy,
    // while the fireball itself goes to ChallengeAI below.
    const float meteors = korvaConstants::kPowerFireball.ToNumber() + 1.0f;
    HitBlock(0, meteors, power);
    EXPECT_EQ(Current(0), 2.0f);
    EXPECT_EQ(Var(Block(0), "TowerBlockAI", "nInternalConstructionAdvancement"), "n:0");
    const std::string id = Var(Block(0), "TowerBlockAI", "nBlockId");
    const std::string user = "u" + std::to_string(flow.MainUser()->GetID());
    const std::string meteorsText = ai_probe::Describe(Value::MakeNumber(meteors));
    // The whole list is compared, so the order counts too: the score event, the effect at the hit
    // point, the struck walker, the sound, and last the destruction effect at the block's own
    // position.
    EXPECT_EQ(Sends(),
              (Texts{
                  "send " + user + " AchievementsAI.onUpdateRealValue(" + N(korvaConstants::kTrophyMeteors) + ", " +
                      meteorsText + ", " + id + ")",
                  "send T TowerAI.onTriggerFXDestructionAtContact(n:7, n:8, n:9)",
                  "send " + O(walker) + " CharacterAI.onHit(n:1, " + meteorsText + ", n:5, " + O(power) + ", n:20)",
                  "send " + user + " SoundManagerAI.onPlaySound(s:" + TowerTreeBuilder::IDString(Block(0)) +
                      ", n:29, b:0, n:0, n:0, n:0)",
                  "send T TowerAI.onTriggerFXDestruction(n:0, n:0, n:0)",
              }));

    // A fireball without its object: the challenge, three arguments.
    flow.ClearTrace();
    HitBlock(0, korvaConstants::kPowerFireball.ToNumber());
    EXPECT_EQ(Current(0), 1.0f);
    EXPECT_EQ(Sends("ChallengeAI"), Texts{"send " + user + " ChallengeAI.onUpdateChallenge(s:destroyBlocks, n:1)"});
    EXPECT_EQ(Sends("CharacterAI"), Texts{"send " + O(walker) + " CharacterAI.onHit(n:1, " + power_ + ", n:5)"});

    // At state 1 (and below, or finished) a hit does nothing at all.
    flow.ClearTrace();
    HitBlock(0, meteors, power);
    ToState(1, 4);
    // Building block 1 to its finished state sends messages of its own. They are cleared here, so
    // the checks on sends below cover the hits on the finished block 1 and the unbuilt block 2.
    flow.ClearTrace();
    HitBlock(1, meteors, power);
    HitBlock(2, meteors, power);
    EXPECT_EQ(Current(0), 1.0f);
    EXPECT_EQ(Current(1), 4.0f);
    EXPECT_EQ(Sends("TowerAI."), Texts{});
    EXPECT_EQ(Sends("SoundManagerAI"), Texts{});
    EXPECT_EQ(Sends("AchievementsAI"), Texts{});
}

TEST_F(TowerDamageTest, AfterAHitTheNextWorkerRaisesTheBlockAtOnce) {
    MakeTower();
    ToState(0, 2);
    // Each call brings a new worker to block 0. Two workers make up a state, and the first of the
    // pair is the one who raises the block.
    const auto arrive = [&](float index) {
        Send(Block(0), "TowerBlockAI", "onBuildSensorEnter",
             {Arg::Number(index), Arg::ObjectRef(Character(20, "CharacterWorkerAI")), Arg::ObjectRef(tree.stepsGroup),
              Arg::Boolean(false)});
        flow.Flush();
        flow.Flush();
    };
    // The first of two workers raises the block to 3.
    arrive(1);
    ASSERT_EQ(Current(0), 3.0f);
    ASSERT_EQ(Var(Block(0), "TowerBlockAI", "nInternalConstructionAdvancement"), "n:1");
    // The hit lowers the block from 3 to 2 and also sets the advancement back to 0, so the next
    // worker counts as the first of a new pair.
    HitBlock(0, 1);
    ASSERT_EQ(Current(0), 2.0f);
    // Without the hit this worker would only complete the pair.
    arrive(2);
    EXPECT_EQ(Current(0), 3.0f);
}

TEST_F(TowerDamageTest, AHitDuringAStepUpCompletesItThenFalls) {
    // Tablet mode is off here, because the test needs a step up that takes time and can be
    // interrupted.
    MakeTower("<Block BlockId=\"0\"><FloorHeight Value=\"0\"/></Block>", true, false);
    SetVar(Block(0), "TowerBlockAI", "bDisableTowerProps", Value::MakeBoolean(true));
    ToState(0, 2);
    // Lets the animation of the forced build finish, so the displayed state has caught up at 2
    // before the next step starts.
    flow.RunFor(2.0f);
    ASSERT_EQ(Number(Block(0), "TowerBlockAI", "nDisplayedState"), 2.0f);
    Send(Block(0), "TowerBlockAI", "onBuild", {Arg::ObjectRef(Character(20, "CharacterWorkerAI"))});
    flow.Flush();
    flow.Flush();
    ASSERT_EQ(State(Block(0), "TowerBlockAI"), "Animate");
    // A short run leaves the block partway through the step from 2 to 3 when the hit comes.
    flow.RunFor(0.1f);
    flow.ClearTrace();
    HitBlock(0, 1);
    // The current state falls at once; the displayed state follows on the next tick, when the step
    // is completed and the fall is shown.
    EXPECT_EQ(Current(0), 2.0f);
    flow.Tick();
    flow.Flush();
    flow.Flush();
    EXPECT_EQ(State(Block(0), "TowerBlockAI"), "Idle");
    EXPECT_EQ(Number(Block(0), "TowerBlockAI", "nDisplayedState"), 2.0f);
    // The step reached 3, then the jump down from 3.
    EXPECT_EQ(Sends("TowerAI.onTriggerFXDestruction("), Texts{"send T TowerAI.onTriggerFXDestruction(n:0, n:0, n:0)"});
    // Model k shows state k + 1, so at state 2 the model at index 1 is visible and the one at
    // index 2 is hidden again.
    EXPECT_TRUE(Visible(tree.states[0][1][0]));
    EXPECT_FALSE(Visible(tree.states[0][2][0]));
}

TEST_F(TowerDamageTest, ABlockWithoutEffectPositionsWarnsOnDirectionlessHitsAndFalls) {
    MakeTower("", false);
    ToState(1, 3);
    struct Row {
        const char* what;
        Arg x, y, z;
        bool warns;
    };
    // Only a direction with every part non-zero skips the position check.
    const Row rows[] = {{"none", Arg(), Arg(), Arg(), false},
                        {"zero", Arg::Number(0), Arg::Number(0), Arg::Number(0), true},
                        {"one part zero", Arg::Number(2), Arg::Number(0), Arg::Number(1), true},
                        {"every part", Arg::Number(2), Arg::Number(-1), Arg::Number(1), false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The hit of the row before left the block at 2, so it is raised to 3 again and each row
        // starts alike.
        ToState(1, 3);
        ClearLog();
        std::vector<Arg> hit = Hit(1);
        // Nil parts log nothing, just like parts that are all non-zero; a single zero among the
        // three is enough for the warning.
        hit[4] = row.x;
        hit[5] = row.y;
        hit[6] = row.z;
        Send(Block(1), "TowerBlockAI", "onDamageBlock", hit);
        flow.Flush();
        EXPECT_EQ(Logged(LogRecorder::kWarning),
                  row.warns ? Texts{"[TOWER] TowerBlockAI.onDamageBlock(). Block 1 has not been initialized correctly. "
                                    "Could not find its position."}
                            : Texts{});
        EXPECT_EQ(Current(1), 2.0f) << "damaged all the same";
    }
}

TEST_F(TowerDamageTest, TheTowerAsksABlockForItsDestructionEffect) {
    MakeTower();
    {
        ScriptTestHost::Scope scope(flow.Host());
        const Value t = Get(Block(0), "TowerBlockAI", "tConstructionFXPositions");
        for (int i = 0; i < 12; ++i) {
            // Every entry is set to its own index, so the numbers sent show which entries were
            // read. The table is changed in place, and the block's handler sees the new values.
            const Value at[3] = {t, Value::MakeNumber(static_cast<float>(i)), Value::MakeNumber(static_cast<float>(i))};
            Value none;
            AIAPI::table::setAt(3, at, &none);
        }
    }
    Send(Block(0), "TowerBlockAI", "onTriggerFxDestruction");
    flow.Flush();
    // The effect uses entries 9 to 11, the last of the four triples, for a block that has not been
    // built.
    EXPECT_EQ(Sends("TowerAI."), Texts{"send T TowerAI.onTriggerFXDestruction(n:9, n:10, n:11)"});
}

}  // namespace
