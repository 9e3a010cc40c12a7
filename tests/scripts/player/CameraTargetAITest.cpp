// The camera's look-at target: glides, path rides, instant placing.

#include <gtest/gtest.h>

#include <limits>

#include "CameraTestHost.h"
#include "player/CameraTargetAI.h"
#include "support/ModelTables.h"

using namespace camera_test;

namespace {

// Drives a CameraTargetAI model through glides, path rides and instant placing, and checks its
// state, position, events and log lines. TargetHost replaces the engine's curve evaluation and the
// path's length with known values, so the expected frame counts can be worked out by hand.
// Handlers go in through To, time passes through Frame at 0.1 s each, and results are read back
// from the trace and log, which Clear empties.
constexpr const char* kTarget = "CameraTargetAI";

// A target of its own (the camera's rig target follows the camera), player
// 1, and a straight path from (0, 0, 0) to (20, 0, 0) of PathAI.nLength
// pathLength.
class TargetHost : public CameraTestHost {
public:
    // The order counts: the overrides are in place before Init ticks the first frame, and
    // onInitCameraTarget follows that tick. The closing Clear drops the events and log lines of
    // the setup, so a test counts just its own.
    TargetHost() {
        target = MakeWithModel(NextId(), kTarget);
        path = Make(NextId());
        listener = Make(NextId());
        // Replaces the answer set by CameraTestHost, so this host no longer answers for the power
        // manager's variables. The path is made without a PathAI model, so its length has to come
        // from here. It is read at each query, which lets a test change pathLength after
        // construction.
        answerVariable = [this](Object* object, const std::string& model, const std::string& variable, Value* result) {
            if (object != path || model != "PathAI" || variable != "nLength") {
                return false;
            }
            *result = Value::MakeNumber(pathLength);
            return true;
        };
        // The third argument is the factor along the curve, held to 0..1: 0.25 gives (5, 0, 0),
        // and 1.05 still gives x = 20.
        flow.OverrideSlot(Slot::shape_evaluateCurve, [](i32 count, const Value* a, Value* r) {
            float t = count > 2 ? a[2].ToNumber() : 0.0f;
            t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
            r[0] = Value::MakeNumber(20 * t);
            r[1] = Value::MakeNumber(0);
            r[2] = Value::MakeNumber(0);
            return 3;
        });
        Init();
        To("onInitCameraTarget", {Arg::Number(1)});
        Clear();
    }
    void To(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        PowerPlayfield::Send(target, kTarget, handler, arguments);
        flow.Flush();
    }
    std::string TargetState() { return PowerPlayfield::State(target, kTarget); }
    std::string TargetVar(const std::string& v) { return PowerPlayfield::Var(target, kTarget, v); }
    float TargetNum(const std::string& v) { return Number(target, kTarget, v); }
    // Frames while the target's state holds, at most limit.
    int FramesIn(const std::string& state, int limit) {
        // A result equal to limit can mean that the state never ended, so callers pass a limit
        // well above the count they expect.
        int frames = 0;
        while (frames < limit && TargetState() == state) {
            Frame();
            ++frames;
        }
        return frames;
    }

    Object* target = nullptr;
    Object* path = nullptr;
    Object* listener = nullptr;
    float pathLength = 20.0f;
};

}  // namespace

TEST(CameraTargetDeclaration, TablesPassTheCheck) {
    ExpectModelTables<CameraTargetAI>({3, 6, 9});
}

TEST(CameraTargetGlide, OneUnitPerSecondWhateverTheSpeedNeverPast) {
    // The two speeds are 500 times apart and must still give the same frame count.
    for (const float speed : {0.1f, 50.0f}) {
        SCOPED_TRACE(speed);
        TargetHost host;
        host.Place(host.target, 0, 5, 0);
        host.To("onTranslateTo", {Arg::Number(2.5f), Arg::Number(5), Arg::Number(0), Arg::Number(speed),
                                  Arg::ObjectRef(host.listener), Arg::Text("M")});
        EXPECT_FLOAT_EQ(host.TargetNum("nTargetSpeed"), speed);
        int frames = 0;
        while (frames < 60 && host.TargetState() == "translate") {
            host.Frame();
            ++frames;
            // Checked on each frame, not just at the end, so an overshoot that is corrected later
            // fails too.
            EXPECT_LE(host.Position(host.target).x, 2.5f + 1e-5f);
        }
        // 2.5 s of 0.1 s frames, then the frame that starts idle.
        EXPECT_GE(frames, 25);
        EXPECT_LE(frames, 27);
        const Vec p = host.Position(host.target);
        EXPECT_NEAR(p.x, 2.5f, 1e-5f);
        EXPECT_NEAR(p.y, 5.0f, 1e-5f);
        EXPECT_EQ(host.TargetState(), "idle");
        // The first count takes any receiving model, the second only M: one each means a single
        // report, addressed to M.
        EXPECT_EQ(host.Events("onTargetReachedDestination").size(), 1u);
        EXPECT_EQ(host.Events("M.onTargetReachedDestination").size(), 1u);
    }
}

TEST(CameraTargetGlide, ToItsOwnPositionEndsAtTheFirstFrameAndTellsEvenNobody) {
    TargetHost host;
    host.Place(host.target, 1, 2, 3);
    host.To("onTranslateTo", {Arg::Number(1), Arg::Number(2), Arg::Number(3)});
    EXPECT_EQ(host.TargetVar("sAIModelToInform"), "s:");
    host.Frame();
    host.Frame();
    EXPECT_EQ(host.TargetState(), "idle");
    // Sent to no object and the model "": it reaches nobody.
    EXPECT_EQ(host.Events("onTargetReachedDestination").size(), 1u);

    // A new request while gliding leaves translate too.
    host.Clear();
    // The goal is 9 units away and a frame covers 0.1, so the glide is still under way when the
    // instant request arrives.
    host.To("onTranslateTo", {Arg::Number(10), Arg::Number(2), Arg::Number(3)});
    host.Frame();
    host.To("onInstantTranslate", {Arg::Number(1), Arg::Number(2), Arg::Number(3)});
    EXPECT_EQ(host.TargetState(), "idle");
    EXPECT_EQ(host.Events("onTargetReachedDestination").size(), 1u);
    EXPECT_EQ(host.Logged("setTranslation: 1/2/3"), 1);
    const Vec p = host.Position(host.target);
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.z, 3.0f);
}

TEST(CameraTargetRide, EndsJustAfterTwoSecondsAndReports) {
    TargetHost host;
    host.To("onFollowPath",
            {Arg::ObjectRef(host.path), Arg::Number(10), Arg::ObjectRef(host.listener), Arg::Text("M")});
    ASSERT_EQ(host.TargetState(), "followPath");
    // The speed is turned into a share of the path per second: 10 / 20 = 0.5, so the ride lasts 2
    // s, or 20 frames, plus the frame or so that passes the end.
    EXPECT_FLOAT_EQ(host.TargetNum("nPathSpeed"), 0.5f);
    const int frames = host.FramesIn("followPath", 60);
    EXPECT_GE(frames, 21);
    EXPECT_LE(frames, 23);
    EXPECT_NEAR(host.Position(host.target).x, 20.0f, 1e-4f);
    EXPECT_EQ(host.Missions(), (Texts{"CameraTargetEndPath(n:1)"}));
    EXPECT_EQ(host.Events("M.onTargetReachedDestination").size(), 1u);
}

TEST(CameraTargetRide, ChangeSpeedActsMidRideWithoutRestarting) {
    TargetHost host;
    host.To("onFollowPath", {Arg::ObjectRef(host.path), Arg::Number(10)});
    for (int i = 0; i < 10; ++i) {
        host.Frame();
    }
    // Ten frames of 0.1 s at 0.5 per second.
    EXPECT_NEAR(host.TargetNum("nPathFactor"), 0.5f, 1e-4f);
    host.To("onChangeSpeed", {Arg::Number(20)});
    EXPECT_FLOAT_EQ(host.TargetNum("nPathSpeed"), 1.0f);
    host.Frame();
    // 0.5 + 0.1 * 1.0: the new speed applies from the reached factor. A restarted ride would read
    // 0.1 here.
    EXPECT_NEAR(host.TargetNum("nPathFactor"), 0.6f, 1e-4f);
    // The 1 counts the frame run just above. The remaining 0.4 takes four more, and then the ride
    // ends just past 1.
    const int frames = 1 + host.FramesIn("followPath", 60);
    EXPECT_GE(frames, 5);
    EXPECT_LE(frames, 7);
    // No listener: nobody is told.
    EXPECT_TRUE(host.Events("onTargetReachedDestination").empty());
    EXPECT_EQ(host.Missions(), (Texts{"CameraTargetEndPath(n:1)"}));
}

TEST(CameraTargetRide, RefusesBadPathsAndNumbers) {
    // The length divides the speed, so zero has no usable result. NaN needs its own case because
    // it compares false with everything, and a plain "not above zero" test written the other way
    // round would let it through.
    for (const float length : {0.0f, -3.0f, kNaN}) {
        SCOPED_TRACE(length);
        TargetHost host;
        host.pathLength = length;
        host.To("onFollowPath", {Arg::ObjectRef(host.path), Arg::Number(10)});
        EXPECT_EQ(host.TargetState(), "idle");
        EXPECT_EQ(host.Logged("CameraTargetAI.onFollowPath: path length must be positive, ride refused"), 1);
    }
    TargetHost host;
    // The nil path and both NaN goals must leave the target idle; only the two glide requests add
    // to the log count below.
    host.To("onFollowPath", {Arg::Nil(), Arg::Number(10)});
    host.To("onTranslateTo", {Arg::Number(kNaN), Arg::Number(0), Arg::Number(0)});
    host.To("onTranslateTo", {Arg::Number(0), Arg::Number(kNaN), Arg::Number(0)});
    EXPECT_EQ(host.TargetState(), "idle");
    EXPECT_EQ(host.Logged("CameraTargetAI.onTranslateTo: non-finite argument refused"), 2);
    // Without a path a speed change is only stored.
    host.To("onChangeSpeed", {Arg::Number(4)});
    EXPECT_FLOAT_EQ(host.TargetNum("nTargetSpeed"), 4.0f);
    // There is no length to divide by, so the path speed stays at 0.
    EXPECT_FLOAT_EQ(host.TargetNum("nPathSpeed"), 0.0f);
}

TEST(CameraTargetRide, TheCameraSendsItsTargetAlongAPath) {
    TargetHost host;
    host.Send("onStart");
    // The constructor initialised only the host's own target, so the rig's target needs it here.
    // The qualified name is required: CameraTestHost::Send hides the base version and addresses
    // the camera's controller.
    host.PowerPlayfield::Send(host.rig.target, kTarget, "onInitCameraTarget", {Arg::Number(1)});
    host.Send("onCameraTargetFollowPath", {Arg::ObjectRef(host.path), Arg::Number(10)});
    EXPECT_EQ(host.PowerPlayfield::State(host.rig.target, kTarget), "followPath");
    EXPECT_FLOAT_EQ(host.Number(host.rig.target, kTarget, "nPathSpeed"), 0.5f);
}

TEST(CameraTargetSweep, HostileArgumentsCrashNothing) {
    TargetHost host;
    host.flow.SweepHandlers(kTarget, CameraTargetAI::GetHandlers(), host.target);
}
