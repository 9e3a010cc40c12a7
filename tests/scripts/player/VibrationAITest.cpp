// The rumble mixer through the real queue: a pad player on user 1 (index
// 0), references and maxima 1, the motor calls recorded.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "SDK/OVXXSDK.h"
#include "player/VibrationAI.h"
#include "support/ModelTables.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = FlowModelHost::Arg;
using Value = OVXX::AIVariable;

constexpr const char* kVibrationAI = "VibrationAI";
// These two are fed to the model as the first result of getInput. With 1 the model sets bEnable,
// with 5 it leaves it off.
constexpr float kInputPad = 1.0f;
constexpr float kInputTouch = 5.0f;

// One recorded setVibrations call. The engine call takes the player first and then left and right,
// while here the player comes last.
struct Motors {
    float left = 0.0f;
    float right = 0.0f;
    float player = 0.0f;
};

// Holds one VibrationAI on a playfield user and stands in for the input and save packages it asks.
// Tests send handlers with To(), let time pass with Frame() and then read the state, the model's
// tables or the recorded motor calls.
class VibrationHost : public PowerPlayfield {
public:
    // The overrides go in before the attach and the pool sizes before the first tick, because the
    // pools are built from them at the start. Calls and log are cleared last, so a test sees only
    // what it caused itself.
    explicit VibrationHost(float inputType = kInputPad, bool vibration = true, int blasts = 8, int constants = 8) {
        // An override writes its results to r and returns how many there are: two here, none for
        // setVibrations.
        flow.OverridePackage("peltoInput", "getInput", [inputType](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(inputType);
            r[1] = Value::MakeNumber(0.0f);
            return 2;
        });
        flow.OverridePackage("peltoSave", "getStoredDictionary", [](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(3.0f);
            return 1;
        });
        flow.OverridePackage("peltoSave", "getStoredBool", [vibration](i32 count, const Value* a, Value* r) {
            const bool asked =
                count > 1 && a[0] == 3.0f && a[1].ToString() != nullptr && std::string(a[1].ToString()) == "bVibration";
            r[0] = Value::MakeBoolean(asked && vibration);
            return 1;
        });
        // Captures this, so the host has to stay where it was built. An argument that was not
        // passed is recorded as -1, which no test expects from a motor.
        flow.OverridePackage("peltoInput", "setVibrations", [this](i32 count, const Value* a, Value*) {
            calls.push_back({count > 1 ? a[1].ToNumber() : -1.0f, count > 2 ? a[2].ToNumber() : -1.0f,
                             count > 0 ? a[0].ToNumber() : -1.0f});
            return 0;
        });
        // The model sits on user 1 but is told player index 0 below, so mixing up the two would
        // show in the recorded player.
        user = users[1];
        flow.Attach(kVibrationAI, user);
        flow.SetVar(kVibrationAI, "nNbMaxBlastEffect", Arg::Number(static_cast<float>(blasts)), user);
        flow.SetVar(kVibrationAI, "nNbMaxConstantEffects", Arg::Number(static_cast<float>(constants)), user);
        flow.Tick(dt);
        To("onInitPlayer", {Arg::Number(0)});
        To("onStart");
        calls.clear();
        ClearLog();
    }
    // Sends and flushes at once, so the handler's effect can be checked on return. No frame time
    // passes, and blasts only run down in Frame().
    void To(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        flow.Send(kVibrationAI, handler, arguments, user);
        flow.Flush();
    }
    void Frame(float seconds = 0.1f) { flow.Tick(seconds); }
    std::string State() { return flow.State(kVibrationAI, user); }
    std::string Var(const std::string& v) { return flow.Var(kVibrationAI, v, user); }
    // Copies a table variable out as numbers. The read has to happen inside RunAs, which selects
    // the model and user. The local VibrationAI is only a way to reach GetVariable and holds none
    // of the data.
    std::vector<float> Items(const std::string& variable) {
        std::vector<float> out;
        flow.RunAs(
            kVibrationAI,
            [&] {
                VibrationAI m;
                const Value t = m.GetVariable(OVXX::S(variable.c_str()));
                const int size = OVXX::ToCount(OVXX::table.getSize(t));
                for (int i = 0; i < size; ++i) {
                    out.push_back(OVXX::table.getAt(t, OVXX::N(static_cast<float>(i))).ToNumber());
                }
            },
            user);
        return out;
    }
    // The running constant effects' record starts.
    std::vector<float> ConstantStarts() {
        std::vector<float> out;
        flow.RunAs(
            kVibrationAI,
            [&] {
                VibrationAI m;
                const Value ht = m.GetVariable(OVXX::S("htCurrentConstantEffectIndexMap"));
                const int size = OVXX::ToCount(OVXX::hashtable.getSize(ht));
                for (int i = 0; i < size; ++i) {
                    const Value key = OVXX::hashtable.getKeyAt(ht, OVXX::N(static_cast<float>(i)));
                    // The map leads from an effect's name to the start of its record in
                    // tConstantEffectsData, and only the starts are collected.
                    out.push_back(OVXX::hashtable.get(ht, key).ToNumber());
                }
            },
            user);
        // Sorted so that the tests don't depend on the order in which the hashtable lists its
        // keys.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Counts matching lines over log levels 0 to 4, so a test need not know the level a message is
    // written at. A line counts once even if it holds the text twice.
    int Logged(const std::string& text) const {
        int n = 0;
        for (int level = 0; level < 5; ++level) {
            for (const std::string& line : Log(level)) {
                n += line.find(text) != std::string::npos ? 1 : 0;
            }
        }
        return n;
    }
    // -1 means that nothing was called at all, which keeps it apart from a call that stops the
    // motors with 0.
    Motors Last() const { return calls.empty() ? Motors{-1, -1} : calls.back(); }

    GamePlayer* user = nullptr;
    float dt = 0.1f;
    std::vector<Motors> calls;
};

// The duration is in seconds: a blast of 2 lasts 20 of the default 0.1 s frames.
std::vector<Arg> Blast(float left, float right, float duration) {
    return {Arg::Number(left), Arg::Number(right), Arg::Number(duration)};
}

std::vector<Arg> Constant(const std::string& name, float left, float right) {
    return {Arg::Text(name), Arg::Number(left), Arg::Number(right)};
}

}  // namespace

TEST(VibrationAIDeclaration, TablesPassTheCheck) {
    ExpectModelTables<VibrationAI>({2, 11, 18});
}

TEST(VibrationAIBlast, FadesOnTheLogScaleAndFreesItsRecord) {
    VibrationHost host;
    EXPECT_EQ(host.Var("bEnable"), "b:1");
    host.To("onAddBlastEffect", Blast(1, 1, 2));
    EXPECT_EQ(host.State(), "inVibration");
    const struct {
        int frame;
        float motor;
    } rows[] = {{5, 0.875f}, {10, 0.699f}, {18, 0.0f}};
    int frame = 0;
    for (const auto& row : rows) {
        while (frame < row.frame) {
            host.Frame();
            ++frame;
        }
        SCOPED_TRACE(frame);
        EXPECT_NEAR(host.Last().left, row.motor, 2e-3f);
        EXPECT_NEAR(host.Last().right, row.motor, 2e-3f);
    }
    // Twenty steps of 0.1 need not add up to exactly 2, so the end may come up to two frames late,
    // but never before frame 20.
    while (frame < 22 && host.State() == "inVibration") {
        host.Frame();
        ++frame;
    }
    EXPECT_GE(frame, 20);
    EXPECT_EQ(host.State(), "idle");
    EXPECT_TRUE(host.Items("tCurrentBlastEffectsIndex").empty());
    EXPECT_EQ(host.Items("tBlastEffectsIndexAvailable").size(), 8u);
    // Leaving the state stops both motors.
    EXPECT_FLOAT_EQ(host.Last().left, 0.0f);
    EXPECT_FLOAT_EQ(host.Last().right, 0.0f);
}

TEST(VibrationAIBlast, TwoHalfBlastsSumToTheMaximum) {
    VibrationHost host;
    host.To("onAddBlastEffect", Blast(0.5f, 0, 1));
    host.To("onAddBlastEffect", Blast(0.5f, 0, 1));
    // A very short frame makes the model drive the motors while the fade is still negligible: 1 +
    // log10(0.9999) is within 1e-4 of 1.
    host.Frame(1e-4f);
    EXPECT_NEAR(host.Last().left, 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(host.Last().right, 0.0f);
}

TEST(VibrationAIBlast, BadValuesDriveNothingAndNeverNaN) {
    {
        VibrationHost host;
        const float nan = std::numeric_limits<float>::quiet_NaN();
        host.To("onAddBlastEffect", Blast(1, 1, 0));
        host.To("onAddBlastEffect", Blast(1, 1, -3));
        host.To("onAddBlastEffect", Blast(nan, 1, nan));
        host.To("onAddBlastEffect", Blast(-5, nan, 1));
        host.Frame();
        // Durations of 0, -3 and NaN take no record. The fourth blast has a usable duration and
        // keeps its record, but its forces of -5 and NaN must both come out as 0.
        EXPECT_EQ(host.Items("tCurrentBlastEffectsIndex").size(), 1u);
        for (const Motors& m : host.calls) {
            EXPECT_TRUE(std::isfinite(m.left) && std::isfinite(m.right));
        }
        EXPECT_FLOAT_EQ(host.Last().left, 0.0f);
        EXPECT_FLOAT_EQ(host.Last().right, 0.0f);
    }
    // A reference of 0 drives 0, with one warning per instance.
    for (int instance = 0; instance < 2; ++instance) {
        // Each round builds a new host, and both must log the warning. A flag shared by all
        // instances would leave the second round at 0.
        VibrationHost zero;
        zero.flow.SetVar(kVibrationAI, "nLeftMotorReference", Arg::Number(0), zero.user);
        zero.To("onAddConstantEffect", Constant("A", 1, 1));
        zero.Frame();
        zero.Frame();
        EXPECT_FLOAT_EQ(zero.Last().left, 0.0f);
        EXPECT_FLOAT_EQ(zero.Last().right, 1.0f);
        // Two frames have run with the bad reference and still only one line is logged. The right
        // motor keeps its own reference of 1 and is driven as usual.
        EXPECT_EQ(zero.Logged("nLeftMotorReference must be above 0"), 1) << instance;
    }
}

TEST(VibrationAIPools, FullPoolsAndRunningNamesAddNothing) {
    VibrationHost host(kInputPad, true, 2, 2);
    host.To("onAddBlastEffect", Blast(1, 1, 5));
    host.To("onAddBlastEffect", Blast(1, 1, 5));
    host.To("onAddBlastEffect", Blast(1, 1, 5));
    EXPECT_EQ(host.Logged("[FEEDBACK] VibrationAI: No more blast effect available"), 1);
    // Indexes are record starts and not record numbers. A blast record takes 4 entries, so the two
    // records begin at 0 and 4.
    EXPECT_EQ(host.Items("tCurrentBlastEffectsIndex"), (std::vector<float>{0, 4}));

    host.To("onAddConstantEffect", Constant("Tornado1", 0.3f, 0.2f));
    host.To("onAddConstantEffect", Constant("Tornado1", 0.9f, 0.9f));
    EXPECT_EQ(host.Logged("[FEEDBACK] VibrationAI.onAddConstantEffect: there is already an constant effect with the "
                          "name Tornado1"),
              1);
    // The second add under a running name is refused: no new record is taken, and the forces stay
    // at 0.3 and 0.2 instead of 0.9.
    EXPECT_EQ(host.ConstantStarts(), (std::vector<float>{0}));
    const std::vector<float> data = host.Items("tConstantEffectsData");
    EXPECT_FLOAT_EQ(data[0], 0.3f);
    EXPECT_FLOAT_EQ(data[1], 0.2f);

    host.To("onChangeConstantEffectForce", Constant("Tornado1", 0.6f, 0.4f));
    EXPECT_FLOAT_EQ(host.Items("tConstantEffectsData")[0], 0.6f);
    host.To("onChangeConstantEffectForce", Constant("Wave", 0.1f, 0.1f));
    // Changing the force of a name that isn't running adds it. Constant records take 2 entries, so
    // it gets the one starting at 2.
    EXPECT_EQ(host.ConstantStarts(), (std::vector<float>{0, 2}));
    host.To("onAddConstantEffect", Constant("Third", 1, 1));
    EXPECT_EQ(host.Logged("[FEEDBACK] VibrationAI: No more constant effect available"), 1);
    // Refused effects must not grow the tables: 2 blasts of 4 entries stay 8, and 2 constants of 2
    // entries stay 4.
    EXPECT_EQ(host.Items("tBlastEffectsData").size(), 8u);
    EXPECT_EQ(host.Items("tConstantEffectsData").size(), 4u);
}

TEST(VibrationAIStates, PauseFreezesTheBlastAndGameOverRefusesEffects) {
    VibrationHost host;
    host.To("onAddBlastEffect", Blast(1, 1, 2));
    host.Frame();
    host.Frame();
    host.To("onSetPause", {Arg::Boolean(true)});
    EXPECT_EQ(host.State(), "idle");
    EXPECT_FLOAT_EQ(host.Last().left, 0.0f);
    // The first entry of a blast record is its remaining time. Two frames of 0.1 s have brought it
    // from 2 to 1.8.
    const float remaining = host.Items("tBlastEffectsData")[0];
    EXPECT_NEAR(remaining, 1.8f, 1e-4f);
    for (int i = 0; i < 5; ++i) {
        host.Frame();
    }
    EXPECT_FLOAT_EQ(host.Items("tBlastEffectsData")[0], remaining);
    host.To("onSetPause", {Arg::Boolean(false)});
    EXPECT_EQ(host.State(), "inVibration");
    host.Frame();
    EXPECT_NEAR(host.Items("tBlastEffectsData")[0], 1.7f, 1e-4f);
    // The fade goes on from the frozen time and does not start over: 1.7 of 2 s are left, a ratio
    // of 0.85.
    EXPECT_NEAR(host.Last().left, 1.0f + std::log10(0.85f), 1e-3f);

    // A stopped constant with a blast still running keeps vibrating.
    host.To("onAddConstantEffect", Constant("C", 0.5f, 0.5f));
    host.To("onStopConstantEffect", {Arg::Text("C")});
    EXPECT_EQ(host.State(), "inVibration");

    host.To("onGameOver");
    EXPECT_EQ(host.State(), "idle");
    EXPECT_TRUE(host.Items("tCurrentBlastEffectsIndex").empty());
    EXPECT_TRUE(host.ConstantStarts().empty());
    host.To("onAddBlastEffect", Blast(1, 1, 2));
    host.To("onAddConstantEffect", Constant("C", 0.5f, 0.5f));
    // Ending a pause must not get round the game over. Only onStart lets effects in again, as the
    // last lines show.
    host.To("onSetPause", {Arg::Boolean(false)});
    EXPECT_TRUE(host.Items("tCurrentBlastEffectsIndex").empty());
    EXPECT_TRUE(host.ConstantStarts().empty());
    EXPECT_EQ(host.State(), "idle");
    host.To("onStart");
    host.To("onAddBlastEffect", Blast(1, 1, 2));
    EXPECT_EQ(host.Items("tCurrentBlastEffectsIndex").size(), 1u);
    EXPECT_EQ(host.State(), "inVibration");
}

TEST(VibrationAIStates, TheOptionPlaysAOneSecondSample) {
    VibrationHost host;
    host.To("onSetVibrationOptionOn", {Arg::Boolean(true)});
    // The sample is driven straight from the handler, before any frame has run.
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_FLOAT_EQ(host.calls[0].player, 0.0f);
    EXPECT_FLOAT_EQ(host.calls[0].left, 0.5f);
    EXPECT_FLOAT_EQ(host.calls[0].right, 0.3f);
    for (int i = 0; i < 9; ++i) {
        host.Frame();
    }
    // Nine frames make 0.9 s, so the sample is still on and the motors have not been called again.
    EXPECT_EQ(host.calls.size(), 1u);
    host.Frame();
    // The tenth frame may fall just short of 1 s through rounding, so an eleventh is run. The
    // count of 2 also shows that the stop is sent only once.
    host.Frame();
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_FLOAT_EQ(host.calls[1].left, 0.0f);
    EXPECT_FLOAT_EQ(host.calls[1].right, 0.0f);
}

TEST(VibrationAIStates, TouchPlayersAndSwitchedOffVibrationCallNothing) {
    for (const bool pad : {false, true}) {
        SCOPED_TRACE(pad);
        // Each case takes away one of the two conditions: a touch player with the saved option on,
        // then a pad player with it off. bEnable follows the input type alone, so it is set in the
        // second case.
        VibrationHost host(pad ? kInputPad : kInputTouch, !pad);
        EXPECT_EQ(host.Var("bEnable"), pad ? "b:1" : "b:0");
        host.To("onAddBlastEffect", Blast(1, 1, 0.5f));
        EXPECT_EQ(host.State(), "inVibration");
        EXPECT_EQ(host.Items("tCurrentBlastEffectsIndex").size(), 1u);
        // The blast lasts 5 frames, and 8 are enough to end it. Records and states run as usual,
        // and only the motor calls are left out.
        for (int i = 0; i < 8; ++i) {
            host.Frame();
        }
        EXPECT_EQ(host.State(), "idle");
        host.To("onSetVibrationOptionOn", {Arg::Boolean(true)});
        host.To("onReset");
        EXPECT_TRUE(host.calls.empty());
    }
}

TEST(VibrationAIPools, EveryRecordIsFreeOrRunningAfterEveryStep) {
    VibrationHost host(kInputPad, true, 4, 3);
    // The fixed seed makes std::mt19937 give the same steps on each run, so a failing step number
    // can be reproduced.
    std::mt19937 random(1234);
    // Four names for three constant records, so the steps also run into a full pool, names already
    // running and names unknown to the model.
    const char* names[] = {"A", "B", "C", "D"};
    for (int step = 0; step < 1000; ++step) {
        const int what = static_cast<int>(random() % 9);
        const std::string name = names[random() % 4];
        const float a = static_cast<float>(random() % 100) / 100.0f;
        switch (what) {
            case 0:
            case 1:
                // The duration lies between 0 and 0.495 s. When a is 0 the blast has no duration,
                // so refused blasts are part of the mix as well.
                host.To("onAddBlastEffect", Blast(a, 1 - a, a * 0.5f));
                break;
            case 2:
                host.To("onAddConstantEffect", Constant(name, a, a));
                break;
            case 3:
                host.To("onChangeConstantEffectForce", Constant(name, a, a));
                break;
            case 4:
                host.To("onStopConstantEffect", {Arg::Text(name)});
                break;
            case 5:
                host.To("onSetPause", {Arg::Boolean(a < 0.5f)});
                break;
            case 6:
                // Of the values 0 to 0.99, those below 0.1 end the game, those below 0.3 reset,
                // and the rest start again. Starting is the most frequent, as effects are refused
                // after a game over.
                host.To(a < 0.1f ? "onGameOver" : a < 0.3f ? "onReset" : "onStart");
                break;
            default:
                host.Frame();
                break;
        }
        SCOPED_TRACE(step);
        const auto check = [](const std::vector<float>& free, const std::vector<float>& running, int records,
                              int stride) {
            // Multisets keep duplicates, so a record listed as both free and running, or freed
            // twice, is caught as surely as a lost one.
            std::multiset<float> all(free.begin(), free.end());
            all.insert(running.begin(), running.end());
            std::multiset<float> expected;
            for (int i = 0; i < records; ++i) {
                // For 4 blasts of stride 4 this gives 0, 4, 8 and 12, and for 3 constants of
                // stride 2 it gives 0, 2 and 4.
                expected.insert(static_cast<float>(i * stride));
            }
            return all == expected;
        };
        ASSERT_TRUE(check(host.Items("tBlastEffectsIndexAvailable"), host.Items("tCurrentBlastEffectsIndex"), 4, 4));
        ASSERT_TRUE(check(host.Items("tConstantEffectsIndexAvailable"), host.ConstantStarts(), 3, 2));
        ASSERT_EQ(host.Items("tBlastEffectsData").size(), 16u);
        ASSERT_EQ(host.Items("tConstantEffectsData").size(), 6u);
    }
}

TEST(VibrationAISweep, HostileArgumentsCrashNothing) {
    VibrationHost host;
    // The sweep drives the model on user 0.
    host.flow.Attach(kVibrationAI);
    host.flow.Tick(0.1f);
    host.flow.SweepHandlers(kVibrationAI, VibrationAI::GetHandlers());
}
