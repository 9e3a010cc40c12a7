// The score keeper and its angel planes under hostile events. The first
// byte sets the session's boat-game flag, then pairs of bytes override
// initial values of the keeper and the planes; the rest runs handler calls
// to either model, with arguments drawn from nil, NaN, +-inf, -1, 1e9,
// texts (unit kinds among them), booleans, objects and small numbers, and
// frames of dt 0, 1/60, 0.5 or 5 s, at most 600 frames. Nothing may crash
// or hang; both models stay in their own states and the three recent-kill
// tables keep one length.
//
// Each input runs on a playfield of its own.

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "support/FuzzKernel.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;

// These names serve both to address a model on an object and, compared as text, to choose the
// target object in Set and Step.
constexpr const char* kKeeper = "ScoreManagerAI";
constexpr const char* kPlane = "AngelPlaneAI";

// Byte returns 0 once the input is used up, so even an empty input gives a complete run: session
// flag off, no settings, then Start and Finish.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool More() const { return at < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
};

// The argument count tells Step how many input bytes to turn into values before the call. It must
// suit the handler, as nothing here checks it.
struct Handler {
    const char* model;
    const char* name;
    int arguments;
};

// onUpdateScore is listed twice so that it is drawn more often. Step picks rows by position, so
// inserting or reordering rows changes what existing inputs do.
const Handler kHandlers[] = {
    {kKeeper, "onInitializeScoreManager", 1},
    {kKeeper, "onStart", 1},
    {kKeeper, "onUpdateScore", 7},
    {kKeeper, "onUpdateScore", 7},
    {kKeeper, "onPowerHit", 2},
    {kKeeper, "onUpdateComboScore", 3},
    {kKeeper, "onSetBonusPointPerKill", 1},
    {kKeeper, "onSetTotalEndScoreMultiplier", 1},
    {kKeeper, "onSetComboCounterIncrease", 1},
    {kKeeper, "onIncreaseComboTime", 1},
    {kKeeper, "onEnableScoreObjective", 1},
    {kKeeper, "onEnableUrnObjective", 1},
    {kKeeper, "onEnableKillerCounterObjective", 2},
    {kKeeper, "onEnableEventScore", 1},
    {kKeeper, "onEnableEventMention", 1},
    {kKeeper, "onEnableEventComboScore", 1},
    {kKeeper, "onEnableEventComboMultiplier", 1},
    {kKeeper, "onRegisterUpdateScoreListener", 2},
    {kKeeper, "onRegisterIncreaseComboListener", 2},
    {kKeeper, "onUrnSpared", 0},
    {kKeeper, "onStartBoatEndTime", 0},
    {kKeeper, "onResetBoatScore", 0},
    {kKeeper, "onReset", 0},
    {kKeeper, "onEndGame", 0},
    {kKeeper, "onChangeAngelColor", 3},
    {kPlane, "onLaunch", 6},
    {kPlane, "onReset", 0},
};

struct Setting {
    const char* model;
    const char* variable;
};

// Applied before Start, so the initialising handlers already run with the overridden values.
const Setting kSettings[] = {
    {kKeeper, "nNbAngelMax"},
    {kKeeper, "nNbKillForNextMention"},
    {kKeeper, "nTimeForNextMention"},
    {kKeeper, "nNbMention"},
    {kKeeper, "nComboMax"},
    {kKeeper, "nComboDurationBase"},
    {kKeeper, "nBonusBoatTime"},
    {kKeeper, "nCurrentMention"},
    {kKeeper, "nComboCounterModifier"},
    {kPlane, "nDistanceToCover"},
    {kPlane, "nAcceleration"},
    {kPlane, "nAmplitudeAcc"},
};

// Value picks an entry from the high four bits of its byte: 0x76 has kind 6 and index 7, giving
// the numeric text 2.5.
const char* const kTexts[] = {"CharacterWorkerAI",
                              "CharacterPriestAI",
                              "CharacterUrn",
                              "CharacterBoatAI",
                              "CharacterWoodTowerAI",
                              "Priest",
                              "HUDInGame",
                              "2.5"};

// One playfield with one keeper, one spare plane and the planes spawned during play. The calls
// must come in the order Set, Start, Step, Finish. The alias callback captures this, so a Run must
// stay where it was built.
class Run {
public:
    explicit Run(uint8_t session) {
        mField.SetSessionBool("RunningVariables", "bBoatMiniGame", (session & 1) != 0);
        // Making an object through this alias gives it the plane model and records it, so that
        // later steps can target it and Finish can check its state.
        mField.DefineAlias("AngelPlane", [this] {
            Object* plane = mField.MakeWithModel(mField.NextId(), kPlane);
            mPlanes.push_back(plane);
            return plane;
        });
        mKeeper = mField.MakeWithModel(0x500, kKeeper);
        mField.Tag("Player1", mKeeper);
        // A plane that exists from the beginning, so plane settings and handlers have a target
        // even if the keeper never spawns one.
        mSpare = mField.MakeWithModel(0x501, kPlane);
    }

    // The first byte picks the row, the second the value. Plane settings reach only the spare
    // plane, not those made later through the alias.
    void Set(uint8_t which, uint8_t value) {
        const Setting& s = kSettings[which % (sizeof kSettings / sizeof kSettings[0])];
        const Arg v = Value(value);
        if (std::string(s.model) == kKeeper) {
            mField.SetVar(mKeeper, kKeeper, s.variable, v);
        } else {
            mField.SetVar(mSpare, kPlane, s.variable, v);
        }
    }

    // Runs one frame before the two messages and one after them. Initialisation is sent ahead of
    // the start message, so the fuzzed calls meet a keeper that has been sent both.
    void Start() {
        mField.flow.Tick();
        mField.Send(mKeeper, kKeeper, "onInitializeScoreManager", {Arg::Number(1)});
        mField.Send(mKeeper, kKeeper, "onStart", {Arg::Boolean(true)});
        mField.flow.Tick();
    }

    // One operation; false when the frame budget is spent.
    bool Step(Reader& in) {
        const uint8_t op = in.Byte();
        // The low two bits choose the operation: 0 runs a frame, 1 calls SendNow, 2 and 3 call
        // Send. The other six bits pick the frame time or the handler, so op 8 is a frame of 0.5
        // s.
        if (op % 4 == 0) {
            static constexpr float kDt[4] = {0.0f, 1.0f / 60.0f, 0.5f, 5.0f};
            mField.flow.Tick(kDt[(op / 4) % 4]);
            // Only frames count against the budget; the 600th returns false. Handler calls need no
            // limit of their own, since each uses up at least one input byte.
            return ++mFrames < 600;
        }
        // Op 101 has low bits 1 and row 25, so it sends onLaunch through SendNow.
        const Handler& h = kHandlers[(op / 4) % (sizeof kHandlers / sizeof kHandlers[0])];
        std::vector<Arg> arguments;
        for (int i = 0; i < h.arguments; ++i) {
            arguments.push_back(Value(in.Byte()));
        }
        Object* to = mKeeper;
        if (std::string(h.model) == kPlane) {
            // The extra slot stands for the spare plane: with two recorded planes, remainders 0
            // and 1 pick those and 2 picks the spare. It also keeps the divisor above zero. This
            // byte follows the argument bytes.
            const size_t i = in.Byte() % (mPlanes.size() + 1);
            to = i < mPlanes.size() ? mPlanes[i] : mSpare;
        }
        if ((op & 3) == 1) {
            mField.SendNow(to, h.model, h.name, arguments);
        } else {
            mField.Send(to, h.model, h.name, arguments);
        }
        return true;
    }

    void Finish() {
        // Lets one more second pass, so the checks see the state after late effects of the last
        // calls.
        mField.flow.RunFor(1.0f);
        const std::string state = mField.State(mKeeper, kKeeper);
        FuzzCheck(state == "idle" || state == "inComboMode" || state == "inEndBoat");
        // The three tables are parallel, an entry being spread over the same position in each, so
        // a differing length means an update touched only some of them.
        const size_t times = mField.Items(mKeeper, kKeeper, "tCharacterHitTime").size();
        FuzzCheck(mField.Items(mKeeper, kKeeper, "tCharacterHitPowerId").size() == times);
        FuzzCheck(mField.Items(mKeeper, kKeeper, "tCharacterHitPowerCount").size() == times);
        FuzzCheck(mPlanes.size() <= 256);
        // The spare joins the list so the loop checks it too. This changes the list, so Finish is
        // meant to run once, as the last call.
        mPlanes.push_back(mSpare);
        for (Object* plane : mPlanes) {
            const std::string planeState = mField.State(plane, kPlane);
            FuzzCheck(planeState == "idle" || planeState == "goingToHeaven");
        }
    }

private:
    // The low four bits choose the kind, the high four the content. 0x4C is kind 12 with 4, giving
    // 1.0; 0x7D falls to the default and gives 7.
    Arg Value(uint8_t v) {
        switch (v % 16) {
            case 0:
                return Arg::Nil();
            case 1:
                return Arg::Number(NAN);
            case 2:
                return Arg::Number(INFINITY);
            case 3:
                return Arg::Number(-INFINITY);
            case 4:
                return Arg::Number(-1);
            case 5:
                return Arg::Number(1e9f);
            case 6:
            case 7:
                return Arg::Text(kTexts[v / 16 % (sizeof kTexts / sizeof kTexts[0])]);
            case 8:
                return Arg::Boolean(true);
            case 9:
                return Arg::Boolean(false);
            case 10:
                return Arg::ObjectRef(mKeeper);
            case 11:
                // Without recorded planes this passes a null object reference, which also avoids a
                // remainder by zero.
                return Arg::ObjectRef(mPlanes.empty() ? nullptr : mPlanes[v % mPlanes.size()]);
            case 12:
                return Arg::Number(static_cast<float>(v / 16) * 0.25f);
            default:
                return Arg::Number(static_cast<float>(v / 16));
        }
    }

    // Declared first and so destroyed last. The object pointers below come from it, and Run never
    // releases them itself.
    PowerPlayfield mField;
    Object* mKeeper = nullptr;
    Object* mSpare = nullptr;
    std::vector<Object*> mPlanes;
    int mFrames = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    Run run(in.Byte());
    // Between 0 and 6 overrides, two bytes each; what follows them is read as operations.
    const int settings = in.Byte() % 7;
    for (int i = 0; i < settings; ++i) {
        // Read in its own statement so that the row byte comes before the value byte; as two
        // arguments of one call their order would be unspecified.
        const uint8_t which = in.Byte();
        run.Set(which, in.Byte());
    }
    run.Start();
    while (in.More() && run.Step(in)) {
    }
    run.Finish();
    return 0;
}
