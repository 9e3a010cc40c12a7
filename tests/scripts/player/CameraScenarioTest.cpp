// A scripted camera sequence end to end: the intro clip played by the
// rig's own animation controller, a ride along a path object whose curve
// PathAI makes from its way points, and a fly back to the tower view; a
// frame of the ride drawn through the engine's renderer on the headless
// device, against its reference image.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CameraTestHost.h"
#include "EngineCore/HighLevel/Animation/AnimBank.h"
#include "EngineCore/HighLevel/Animation/AnimChannel.h"
#include "EngineCore/HighLevel/Animation/AnimClip.h"
#include "EngineCore/HighLevel/Animation/AnimController.h"
#include "EngineCore/HighLevel/Animation/AnimTrack.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "scripts/powers/PowerFrameView.h"

using namespace camera_test;

namespace {

constexpr float kRadius = 20.0f;
constexpr float kCameraHeight = 9.0f;
constexpr u32 kLastKeyFrame = 240;
constexpr u32 kSteps = 8;

// The rig's intro: half a turn round the tower axis at kRadius and
// kCameraHeight, the rig's +Z (the camera's view once the clip places it)
// facing a point 2 up the axis, in 240 key frames.
void GiveIntroClip(Object* rig) {
    AnimController* controller = rig->CreateAnimController();
    ASSERT_NE(controller, nullptr);
    AnimBank* bank = static_cast<AnimBank*>(AnimBank::Create());
    AnimClip* clip = static_cast<AnimClip*>(AnimClip::Create());
    const String channelName("Cam01_Intro");
    ASSERT_TRUE(clip->AddChannelByName(channelName));
    AnimChannel* channel = clip->GetChannel(AnimClip::ChannelKeyOf(channelName));
    ASSERT_TRUE(channel->AddTrack(AnimChannel::kKindTranslation));
    ASSERT_TRUE(channel->AddTrack(AnimChannel::kKindRotation));
    AnimTrack* position = channel->GetSourceTrack(AnimChannel::kKindTranslation);
    AnimTrack* rotation = channel->GetSourceTrack(AnimChannel::kKindRotation);
    position->SetKeyType(AnimTrack::kKeyVector3);
    rotation->SetKeyType(AnimTrack::kKeyQuaternion);
    for (u32 k = 0; k <= kSteps; ++k) {
        const float angle = kPiF * static_cast<float>(k) / static_cast<float>(kSteps);
        const Vector3 at = {kRadius * std::sin(angle), kCameraHeight, kRadius * std::cos(angle)};
        // A turn about Y by the angle: +Z becomes (sin a, 0, cos a), so the
        // rig's -Z faces the axis; the tilt down to the aimed point is left
        // out (7 below over 20 across: the tower stays in view).
        const Quaternion facing = {0.0f, std::sin((angle + kPiF) * 0.5f), 0.0f, std::cos((angle + kPiF) * 0.5f)};
        const u32 keyFrame = kLastKeyFrame * k / kSteps;
        ASSERT_TRUE(position->InsertVector3Key(keyFrame, at));
        ASSERT_TRUE(rotation->InsertQuaternionKey(keyFrame, facing));
    }
    clip->UpdateKeyFrameRange();
    ASSERT_TRUE(bank->SetClip(0, clip));
    clip->Release();
    controller->SetAnimBank(bank);
    bank->Release();
}

class ScenarioHost : public CameraTestHost {
public:
    ScenarioHost() {
        Start();
        // The tower view the cut-scenes save: the host's start pose on the
        // orbit, aimed at the tower's foot.
        Frame();
    }
    // One engine frame: the rig's animation, then the models.
    void Step() {
        if (AnimController* clips = rig.rig->GetAnimController()) {
            clips->Update(dt, nullptr, false);
        }
        Frame();
        flow.Flush();
    }
    // Steps until a mission event holding the text is sent, at most limit;
    // the steps.
    int StepUntil(const std::string& report, int limit) {
        for (int steps = 1; steps <= limit; ++steps) {
            Step();
            for (const std::string& line : Missions()) {
                if (line.find(report) != std::string::npos) {
                    return steps;
                }
            }
        }
        return limit + 1;
    }
    // The camera's global rotation (degrees, object.getRotation).
    Vec Turn() {
        ScriptTestHost::Scope scope(flow.Host());
        const Value a[2] = {Handle(rig.camera), Value::MakeNumber(0)};
        Value r[3];
        AIAPI::object::getRotation(2, a, r);
        return {r[0].ToNumber(), r[1].ToNumber(), r[2].ToNumber()};
    }
};

}  // namespace

TEST(CameraMovesScenario, TheIntroARideAndAFlyBackEndOnTheTowerView) {
    ScenarioHost host;
    GiveIntroClip(host.rig.rig);
    const Vec tower = host.Camera();

    // The intro: the tower view saved, then the clip from its first key
    // frame; the camera rides with the rig.
    host.Send("onEnableCutScene", {Arg::Boolean(true)});
    host.Send("onStartAnimation", {Arg::Number(0)});
    host.Clear();
    // The controller poses the rig at its key frame, then advances it by
    // 6 (0.1 s at 60 a second): the 21st step shows key frame 120, a
    // quarter turn, the rig on the +X side.
    for (int i = 0; i < 21; ++i) {
        host.Step();
    }
    ExpectNear(host.Camera(), {kRadius, kCameraHeight, 0}, 0.5f);
    EXPECT_NEAR(host.Bearing(), 0.0f, 2.0f);
    EXPECT_TRUE(host.Missions().empty());
    // The last key frame is reached on the 40th step, which reports.
    const int steps = host.StepUntil("CameraEndAnimation", 60);
    EXPECT_NEAR(steps, 19, 1);
    EXPECT_EQ(host.Missions(), (Texts{"CameraEndAnimation(n:1)"}));
    // The half turn done, the rig keeps its last pose.
    host.Step();
    EXPECT_EQ(host.State(), "idle");
    ExpectNear(host.Camera(), {0, kCameraHeight, -kRadius}, 0.5f);
    host.Step();
    ExpectNear(host.Camera(), {0, kCameraHeight, -kRadius}, 0.5f);

    // Back on the saved tower view at once, the rig released.
    host.Send("onInstantMoveToTower");
    ExpectNear(host.Camera(), tower, 1e-2f);
    ExpectNear(host.Position(host.rig.rig), {0, 0, 0}, 1e-3f);
    host.Send("onEnableCutScene", {Arg::Boolean(false)});
    host.Step();
    EXPECT_EQ(host.State(), "PlayerInput");
    ExpectNear(host.Camera(), tower, 1e-2f);

    // The camera path: way points under a group carrying PathAI, which
    // makes curve 0 and its length.
    Object* path = host.MakeWithModel(host.NextId(), "PathAI");
    // The sample level's swing path (TowerSwing).
    const std::vector<Vec> points = {{-12, 8, 12}, {-6, 9, 15}, {0, 10, 16}, {6, 9, 15}, {12, 8, 12}};
    std::vector<Object*> wayPoints;
    for (const Vec& p : points) {
        Object* point = host.Make(host.NextId());
        host.Place(point, p.x, p.y, p.z);
        wayPoints.push_back(point);
    }
    host.SetSubObjects(path, wayPoints);
    host.SendNow(path, "PathAI", "onCreateCurve", {});
    const float length = host.Number(path, "PathAI", "nLength");
    ASSERT_GT(length, 24.0f);
    ASSERT_LT(length, 30.0f);

    // The ride at 10 units a second, aimed at the tower's foot.
    const float speed = 10.0f;
    host.Send("onFollowPath", {Arg::ObjectRef(path), Arg::Boolean(true), Arg::Number(speed), Arg::Nil(), Arg::Nil()});
    host.Clear();
    host.Step();
    EXPECT_EQ(host.State(), "followPath");
    const int half = static_cast<int>(length / speed / host.dt / 2.0f);
    for (int i = 1; i < half; ++i) {
        host.Step();
    }
    const Vec mid = host.Camera();
    EXPECT_NEAR(mid.x, 0.0f, 1.5f);
    EXPECT_GT(mid.y, 9.0f);
    EXPECT_GT(mid.z, 15.0f);

    // The frame mid-ride: the tower, its base's corners and the first and
    // last way points, seen through the ride's camera.
    PowerFrameView view(host, {mid.x, mid.y, mid.z});
    ASSERT_TRUE(view.Ready());
    host.rig.camera->UpdateTransformHierarchy(true);
    Quaternion turn;
    host.rig.camera->GetTransform().GetGlobalRotation(turn);
    view.camera->GetTransform().SetRotation(turn, Transform::kSpaceGlobal);
    auto* lens = static_cast<ObjectCameraAttributes*>(view.camera->GetAttributes(Object::kAttributeCamera));
    auto* rideLens = static_cast<ObjectCameraAttributes*>(host.rig.camera->GetAttributes(Object::kAttributeCamera));
    ASSERT_NE(lens, nullptr);
    ASSERT_NE(rideLens, nullptr);
    lens->SetFieldOfView(rideLens->GetFieldOfView());
    view.camera->UpdateTransformHierarchy(true);
    const struct {
        Vec at;
        float radius;
    } shown[] = {{{0, 2, 0}, 2.5f}, {{-6, 0, -6}, 1.0f},    {{6, 0, -6}, 1.0f},   {{-6, 0, 6}, 1.0f},
                 {{6, 0, 6}, 1.0f}, {points.front(), 0.8f}, {points.back(), 0.8f}};
    for (const auto& s : shown) {
        Object* o = host.Make(host.NextId());
        host.Place(o, s.at.x, s.at.y, s.at.z);
        view.GiveSphere(o, s.radius);
        o->SetStateFlag(Object::kStateVisible, true);
        view.Show(o);
    }
    const PNGImage frame = view.Draw();
    std::string why;
    EXPECT_TRUE(MatchReference("scripts/player/references/camera-ride.png", frame, &why)) << why;

    // The ride's end at the last way point, about length / speed in.
    const int rest = host.StepUntil("CameraEndPath", 100);
    EXPECT_NEAR(static_cast<float>(half + rest) * host.dt, length / speed, 0.25f);
    EXPECT_EQ(host.Missions(), (Texts{"CameraEndPath(n:1)"}));
    ExpectNear(host.Camera(), points.back(), 0.05f);

    // The fly back to the tower view saved when the ride began.
    host.Send("onMoveToTower", {Arg::Number(20), Arg::Number(5), Arg::Nil(), Arg::Nil()});
    host.Clear();
    host.Step();
    EXPECT_EQ(host.State(), "MovingToTarget");
    const int fly = host.StepUntil("onTargetReached", 200);
    EXPECT_LE(fly, 200);
    EXPECT_EQ(host.Missions(), (Texts{"onTargetReached(n:1)"}));
    EXPECT_LT(Length(Minus(host.Camera(), tower)), std::sqrt(2.0f));
}
