/*
 * Drives a scene one update at a time and checks what ran, and in what order, through a text
 * journal shared by recording controllers, attributes and scene steps. The fixture installs makers
 * for those recorders first, so objects built afterwards by the factory write to the journal
 * instead of doing real work. A test then sets up objects and flags, runs a frame, and compares
 * the journal lines or object flags with the expected ones. An optional hook, called from inside a
 * recorder's update, lets a test alter the scene while its loop is running. The last fixture adds
 * a real game and message queue to check what suspension does to waiting messages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AILinks.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GameAILink.h"
#include "EngineCore/HighLevel/Object/NAVController.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Sound/SoundController.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Math/Frustum.h"
#include "SceneRecorders.h"
#include "support/AIMessageBytes.h"

namespace {

using scene_recorders::ScopedSceneRecorders;

// Called by the recording controllers of an object before they note their
// update; tests use it to change the scene in the middle of the loop.
std::function<void(Object*)> gOnUpdate;

// The hook runs before the line is written, and the owner's ID is read after it. An owner that the
// hook removes from the scene must therefore stay alive until this function returns. A line reads
// like "12 animate camera", where the last word appears if the controller was handed a camera.
void NoteUpdate(Object* owner, const char* what, Object* camera) {
    if (gOnUpdate) {
        gOnUpdate(owner);
    }
    std::string line = std::to_string(owner->GetID()) + " " + what;
    if (camera != nullptr) {
        line += " camera";
    }
    scene_recorders::Journal().push_back(line);
}

struct RecAnim : AnimController {
    void Update(float, Object* camera, bool) override { NoteUpdate(GetOwner(), "animate", camera); }
};
struct RecNav : NAVController {
    void Update(float) override { NoteUpdate(GetOwner(), "navigate", nullptr); }
};
// Sound and navigation updates receive no camera, so their lines end after the verb. Animation
// lines are the ones that reveal whether the scene passed its active camera down.
struct RecSound : SoundController {
    void Update(float) override { NoteUpdate(GetOwner(), "sound", nullptr); }
};

// Stands for the effects and collider attributes: notes updates,
// activation and moves.
class RecAttributes : public ObjectAttributes {
public:
    // Keeps the pointer without copying the text, so the name must outlive the attribute. The
    // makers below pass string literals, which last for the whole program.
    explicit RecAttributes(const char* name) : mName(name) {}
    void Update(float) override { NoteUpdate(GetOwner(), mName, nullptr); }
    void Activate() override { Say("activate"); }
    void Deactivate() override { Say("deactivate"); }
    void OnTransformChanged() override { Say("moved"); }
    bool GetBoundingBox(Box&) override { return false; }

private:
    // Writes "<id> <name> <what>", for example "12 collider moved". It bypasses the hook, so
    // activation and move notices cannot trigger a scene change in a test.
    void Say(const char* what) { scene_recorders::Journal().push_back(std::to_string(GetOwner()->GetID()) + " " + mName + " " + what); }
    const char* mName;
};

// Creates a T but returns it as Base*, which gives each instance the signature of a controller
// maker, so its address can be stored in ControllerMakers.
template <typename T, typename Base>
Base* Make() {
    return MEM_NEW(kMemoryTagObjects, T);
}
// The u32 argument is required by the maker signature and ignored here.
ObjectAttributes* MakeEffects(u32) {
    return MEM_NEW(kMemoryTagObjects, RecAttributes, "effects");
}
ObjectAttributes* MakeCollider(u32) {
    return MEM_NEW(kMemoryTagObjects, RecAttributes, "collider");
}

// A scene whose sensor and ocean steps note themselves (with the
// colour-grading progress, to place that step).
class StepScene : public Scene {
public:
    // Replaces the base step without calling it. The elapsed grading time is read at the moment of
    // the call, so the value in the line shows whether grading had already advanced in this frame.
    void UpdateSensorCollisions() override {
        scene_recorders::Journal().push_back("sensors, grading " + scene_recorders::Seconds(GetEnvironment().ColorGradingTransitionElapsed));
    }
    void UpdateOcean(float dt) override { scene_recorders::Journal().push_back("ocean " + scene_recorders::Seconds(dt)); }
};

class SceneUpdateFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Object::ControllerMakers makers;
        makers.animation = &Make<RecAnim, AnimController>;
        makers.navigation = &Make<RecNav, NAVController>;
        makers.sound = &Make<RecSound, SoundController>;
        Object::SetControllerMakers(makers);
        // Attribute makers are set through static calls and outlast a single test, so the earlier
        // ones are kept here for TearDown to put back.
        mPreviousEffects = Object::SetAttributeMaker(Object::kAttributeSfx, &MakeEffects);
        mPreviousCollider = Object::SetAttributeMaker(Object::kAttributeCollider, &MakeCollider);
        scene = MEM_NEW(kMemoryTagObjects, StepScene);
    }
    void TearDown() override {
        // The hook goes first because a test's lambda may capture locals by reference, and those
        // are gone once the test body has ended. The scene is released next, while the fixture's
        // own references still keep the listed objects alive.
        gOnUpdate = nullptr;
        scene->Release();
        for (Object* o : made) {
            o->Release();
        }
        Object::SetAttributeMaker(Object::kAttributeSfx, mPreviousEffects);
        Object::SetAttributeMaker(Object::kAttributeCollider, mPreviousCollider);
        // The stop request lives in the shared kernel. Cancelling it here keeps a request left by
        // one test from making the next test's updates do nothing.
        Kernel::GetInstance()->CancelStopRequest();
    }

    // An object in the scene at a position; the test keeps a reference.
    Object* Add(u32 kinds, const Vector3& at = {0.0f, 0.0f, 0.0f}) {
        Object* o = factory.CreateObject(kinds, 0);
        made.push_back(o);
        // EXPECT is used because this helper returns a value, and the fatal ASSERT macros need a
        // function returning void.
        EXPECT_TRUE(scene->AddObject(o));
        o->GetTransform().SetTranslation(at, Transform::kSpaceGlobal);
        o->UpdateTransformHierarchy(true);
        return o;
    }
    // The active camera at the origin, looking down -z.
    Object* AddCamera() {
        Object* camera = Add(Object::kAttributeCamera);
        // The cast relies on the object having been created with kAttributeCamera just above.
        auto* lens = static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera));
        lens->UpdateProjection(1.0f, 0);
        camera->UpdateTransformHierarchy(true);
        scene->SetActiveCamera(camera);
        return camera;
    }
    // Applies the move at once, so notices caused by it reach the journal before Frame clears it.
    // Steps that move an object and then call Frame see the lines of the update alone.
    void MoveTo(Object* o, const Vector3& at) {
        o->GetTransform().SetTranslation(at, Transform::kSpaceGlobal);
        scene->UpdateObjectTransforms();
    }
    static bool IsActive(const Object* o) { return (o->GetUpdateFlags() & Object::kUpdateActive) != 0; }
    // Journal lines of the frame that start with one of the prefixes.
    std::vector<std::string> Frame(float dt, const std::vector<std::string>& prefixes) {
        // Clearing first limits the result to this one update. The frame number -1 is exempt from
        // the repeated-frame check, so Frame can be called any number of times in a test. With an
        // empty prefix list it just runs a frame and returns nothing.
        scene_recorders::Journal().clear();
        scene->Update(dt, -1);
        std::vector<std::string> kept;
        for (const std::string& line : scene_recorders::Journal()) {
            for (const std::string& p : prefixes) {
                // Searching backwards from position 0 can match at the start of the line alone,
                // which makes this a prefix test. The break keeps a line once even if several
                // prefixes fit it.
                if (line.rfind(p, 0) == 0) {
                    kept.push_back(line);
                    break;
                }
            }
        }
        return kept;
    }

    ScopedSceneRecorders recorders;
    ObjectFactory factory;
    Scene* scene = nullptr;
    // Each entry stands for one reference that TearDown releases. A test that gives up its
    // reference early must also erase the entry, or the object would be released twice.
    std::vector<Object*> made;
    Object::AttributeMaker mPreviousEffects = nullptr;
    Object::AttributeMaker mPreviousCollider = nullptr;
};

// Compares whole lines, unlike Frame, so "music update 0.5" does not match a line with anything
// before or after it.
size_t Count(const std::string& line) {
    return static_cast<size_t>(std::count(scene_recorders::Journal().begin(), scene_recorders::Journal().end(), line));
}

TEST_F(SceneUpdateFixture, FrameNumberGuardsAndStoppingKernel) {
    struct Case {
        const char* name;
        std::vector<i32> frames;
        bool stopping;
        size_t updates;
    };
    const Case cases[] = {
        {"same frame twice", {7, 7}, false, 1},
        {"new frame", {7, 8, 8}, false, 2},
        {"minus one every time", {-1, -1, -1}, false, 3},
        {"stopping kernel", {1, 2}, true, 0},
    };
    for (const Case& c : cases) {
        // Each case needs its own scene because the last frame number is remembered per scene. The
        // first case ends on frame 7 and the second starts on 7, so with a shared scene that
        // update would be skipped and the count would be 1 instead of 2.
        Scene* fresh = MEM_NEW(kMemoryTagObjects, Scene);
        if (c.stopping) {
            Kernel::GetInstance()->RequestStop();
        }
        scene_recorders::Journal().clear();
        for (i32 frame : c.frames) {
            fresh->Update(0.5f, frame);
        }
        // Cancelled before the checks so that the request cannot leak into a later case.
        Kernel::GetInstance()->CancelStopRequest();
        EXPECT_EQ(Count("music update 0.5"), c.updates) << c.name;
        EXPECT_EQ(Count("dynamics update 0.5"), c.updates) << c.name;
        fresh->Release();
    }
}

// Grading starts at 0 with a transition time of 1, so a 0.25 frame brings it to 0.25. Seeing that
// value in the sensor line places the grading step before the sensor step, although grading writes
// no line itself.
TEST_F(SceneUpdateFixture, StepsRunInOrder) {
    Object* camera = AddCamera();
    Object* walker = Add(0, {0.0f, 0.0f, -5.0f});
    walker->CreateAnimController();
    scene->EditEnvironment().ColorGradingTransitionTime = 1.0f;
    scene->EditEnvironment().ColorGradingTransitionElapsed = 0.0f;
    const std::string cam = std::to_string(camera->GetID());
    const std::string walk = std::to_string(walker->GetID());
    EXPECT_EQ(Frame(0.25f, {"dynamics", walk, "sensors", "ocean", "music"}),
              (std::vector<std::string>{"dynamics update 0.25", walk + " animate camera", "sensors, grading 0.25",
                                        "ocean 0.25", "music update 0.25"}));
}

TEST_F(SceneUpdateFixture, DistanceActivationHasHysteresis) {
    AddCamera();
    Object* o = Add(Object::kAttributeCollider, {0.0f, 0.0f, 11.0f});
    o->SetStateFlag(Object::kStateDistanceActivated, true);
    // Starts the object inactive, so the first step at 11 shows that the band between the two
    // distances does not activate it.
    o->SetUpdateFlag(Object::kUpdateActive, false);
    // Activation happens inside 10 and deactivation from 12 on; in between the state is kept. The
    // object goes 11 (still inactive), 9 (activated), 11 (still active), 12 (deactivated), so the
    // same distance of 11 gives both answers depending on what came before. It sits on +z, behind
    // the camera, which shows that distance and not view decides here.
    o->SetActivationDistances(10.0f, 12.0f);
    const std::string id = std::to_string(o->GetID());
    struct Step {
        float distance;
        bool active;
        std::vector<std::string> calls;
    };
    const Step steps[] = {
        {11.0f, false, {}},
        {9.0f, true, {id + " collider activate"}},
        {11.0f, true, {}},
        {12.0f, false, {id + " collider deactivate"}},
    };
    for (const Step& s : steps) {
        MoveTo(o, {0.0f, 0.0f, s.distance});
        EXPECT_EQ(Frame(0.1f, {id}), s.calls) << "at " << s.distance;
        EXPECT_EQ(IsActive(o), s.active) << "at " << s.distance;
    }
}

TEST(SceneVisibility, SphereBehindAPlaneThenTheBox) {
    // One plane x > 0; the other five accept everything near the origin.
    Frustum view = {};
    // A plane holds a normal and an offset, so this one measures x. The others measure y + 100,
    // which is far above zero for the shapes below and leaves the decision to this plane.
    view.planes[0] = {1.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 1; i < Frustum::kPlaneCount; ++i) {
        view.planes[i] = {0.0f, 1.0f, 0.0f, 100.0f};
    }
    struct Case {
        const char* name;
        Sphere sphere;
        Box box;
        bool visible;
    };
    const Case cases[] = {
        {"sphere exactly behind", {{-1.0f, 0.0f, 0.0f}, 1.0f}, {{-2.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}}, false},
        {"sphere reaches over, box too", {{-0.5f, 0.0f, 0.0f}, 1.0f}, {{-1.5f, -1.0f, -1.0f}, {0.5f, 1.0f, 1.0f}}, true},
        {"sphere reaches over, box behind", {{-0.5f, 0.0f, 0.0f}, 1.0f}, {{-0.9f, -1.0f, -1.0f}, {0.0f, 1.0f, 1.0f}},
         false},
    };
    // In the first case the sphere's distance -1 plus radius 1 gives 0, and touching the plane
    // counts as outside, although its box reaches x = 1. In the others the sphere reaches 0.5 past
    // the plane, so the box decides: a largest x of 0.5 is visible, while 0 merely touches and is
    // rejected.
    for (const Case& c : cases) {
        EXPECT_EQ(Scene::IsInView(view, c.sphere, c.box), c.visible) << c.name;
    }
}

TEST_F(SceneUpdateFixture, VisibilityActivationFollowsTheCameraView) {
    AddCamera();
    // Both objects are 20 units from the camera, so the side they are on is the sole difference
    // between them.
    Object* ahead = Add(0, {0.0f, 0.0f, -20.0f});
    Object* behind = Add(0, {0.0f, 0.0f, 20.0f});
    for (Object* o : {ahead, behind}) {
        o->SetStateFlag(Object::kStateVisibilityActivated, true);
    }
    scene->Update(0.1f, -1);
    EXPECT_TRUE(IsActive(ahead));
    EXPECT_FALSE(IsActive(behind));
}

TEST_F(SceneUpdateFixture, NeverActiveObjectIsDeactivatedAndStillFades) {
    AddCamera();
    Object* o = Add(Object::kAttributeCollider, {0.0f, 0.0f, -5.0f});
    o->CreateAnimController();
    o->SetDistanceFade(100.0f, 125.0f, 1.0f);
    o->SetStateFlag(Object::kStateDistanceFade, true);
    // The deactivation line below appears on a change of state, so the object has to be active
    // before it is suspended.
    ASSERT_TRUE(IsActive(o));
    o->SetStateFlag(Object::kStateSuspended, true);
    const std::string id = std::to_string(o->GetID());
    // The prefix is the object's ID, so every line it writes is kept. An "animate" line would make
    // the comparison fail, which is how the missing controller update is checked.
    EXPECT_EQ(Frame(0.25f, {id}), (std::vector<std::string>{id + " collider deactivate"}))
        << "deactivated, and no controller update";
    EXPECT_FALSE(IsActive(o));
    EXPECT_FLOAT_EQ(o->GetFadeFactor(), 0.25f);
    // The fade advances with time even for an inactive object: each 0.25 frame adds 0.25, giving
    // 0.25 and then 0.5.
    Frame(0.25f, {});
    EXPECT_FLOAT_EQ(o->GetFadeFactor(), 0.5f);
}

TEST_F(SceneUpdateFixture, WithoutCameraEveryOtherObjectIsActiveAndUpdated) {
    Object* plain = Add(0);
    plain->CreateAnimController();
    Object* never = Add(Object::kAttributeCollider);
    never->CreateAnimController();
    never->SetStateFlag(Object::kStateSuspended, true);
    // Cleared by hand so that the frame itself has to turn the object active again. Its line then
    // reads "animate" without "camera", because there is no active camera to pass.
    plain->SetUpdateFlag(Object::kUpdateActive, false);
    const std::string p = std::to_string(plain->GetID());
    const std::string n = std::to_string(never->GetID());
    EXPECT_EQ(Frame(0.1f, {p, n}), (std::vector<std::string>{p + " animate", n + " collider deactivate"}));
    EXPECT_TRUE(IsActive(plain));
    EXPECT_FALSE(IsActive(never));
}

TEST_F(SceneUpdateFixture, WithCameraOnlyThinkingObjectsAreUpdatedAndTheCameraLast) {
    Object* holder = Add(Object::kAttributeGroup | Object::kAttributeCollider, {0.0f, 0.0f, 0.0f});
    Object* camera = factory.CreateObject(Object::kAttributeCamera, 0);
    made.push_back(camera);
    // The camera is attached to the group before it joins the scene, and both come ahead of the
    // other objects. Its late place in the expected lines is therefore due to the update order and
    // not to the order of adding.
    ASSERT_TRUE(holder->GetGroupAttributes()->AddChild(camera, false, -1));
    ASSERT_TRUE(scene->AddObject(camera));
    camera->CreateAnimController();
    scene->SetActiveCamera(camera);

    Object* effects = Add(Object::kAttributeSfx, {0.0f, 0.0f, -3.0f});
    Object* walker = Add(0, {0.0f, 0.0f, -3.0f});
    walker->CreateNavigationController();
    Object* singer = Add(0, {0.0f, 0.0f, -3.0f});
    singer->CreateSoundController();
    Object* dancer = Add(0, {0.0f, 0.0f, -3.0f});
    dancer->CreateAnimController();
    Object* thinker = Add(0, {0.0f, 0.0f, -3.0f});
    thinker->CreateAIController();
    Object* still = Add(0, {0.0f, 0.0f, -3.0f});
    // A dynamics controller alone does not earn an object an update, though it remains active.
    still->CreateDynamicsController();

    const auto id = [](const Object* o) { return std::to_string(o->GetID()); };
    scene_recorders::Journal().clear();
    scene->Update(0.1f, -1);
    std::vector<std::string> expected = {
        id(effects) + " effects", id(walker) + " navigate", id(singer) + " sound",
        id(dancer) + " animate camera", id(camera) + " animate", id(holder) + " collider moved",
        "sector " + id(camera),
    };
    std::vector<std::string> got;
    for (const std::string& line : scene_recorders::Journal()) {
        // Keeps the update, move and sector lines, and drops the rest, such as the dynamics and
        // music steps, which this test does not order.
        if (line.find(" effects") != std::string::npos || line.find("navigate") != std::string::npos ||
            line.find(" sound") != std::string::npos || line.find("animate") != std::string::npos ||
            line.find("moved") != std::string::npos || line.rfind("sector", 0) == 0) {
            got.push_back(line);
        }
    }
    // The hierarchy re-bounds the holder and the camera (each placed in a
    // sector) before the camera's own sector update.
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got.back(), "sector " + id(camera));
    // Removes the sector lines except the final one. Both the search and the erased range stop
    // before the last element, so "sector H", "sector C", "sector C" shrinks to a single "sector
    // C", matching the expected list.
    got.erase(std::remove_if(got.begin(), got.end() - 1, [](const std::string& l) { return l.rfind("sector", 0) == 0; }),
              got.end() - 1);
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(IsActive(still)) << "active, just not updated";
}

TEST_F(SceneUpdateFixture, ColorGradingStopsAtTheTransitionTime) {
    scene->EditEnvironment().ColorGradingTransitionTime = 1.0f;
    scene->EditEnvironment().ColorGradingTransitionElapsed = 0.0f;
    // Steps of 0.4 give 0.4 and 0.8; the third would reach 1.2 and is held at 1.0, where the
    // fourth leaves it.
    const float expected[] = {0.4f, 0.8f, 1.0f, 1.0f};
    float elapsed = 0.0f;
    for (float want : expected) {
        scene->Update(0.4f, -1);
        elapsed = scene->GetEnvironment().ColorGradingTransitionElapsed;
        EXPECT_FLOAT_EQ(elapsed, want);
    }
    // The float comparison in the loop tolerates small rounding differences. This one does not, so
    // the value must be set to the limit and not just land near it.
    EXPECT_EQ(elapsed, 1.0f) << "exactly the transition time";
}

TEST_F(SceneUpdateFixture, LoopSkipsRemovedObjectsAndLeavesAddedOnesForNextFrame) {
    Object* first = Add(0);
    first->CreateNavigationController();
    Object* doomed = Add(0);
    doomed->CreateNavigationController();
    Object* self = Add(0);
    self->CreateNavigationController();
    // The scene holds the only reference of the doomed and the self-removing one.
    made.erase(std::remove(made.begin(), made.end(), doomed), made.end());
    made.erase(std::remove(made.begin(), made.end(), self), made.end());
    doomed->Release();
    self->Release();
    // Copied now because the object is destroyed once the loop lets go of it, and the checks after
    // the frame still need its ID.
    const u32 selfId = self->GetID();
    Object* late = factory.CreateObject(0, 0);
    made.push_back(late);
    late->CreateNavigationController();
    gOnUpdate = [&](Object* o) {
        // The null scene check makes this branch run once, since the object being added belongs to
        // a scene from then on. It fires during the update of the first object, before the loop
        // reaches the one being removed.
        if (o == first && late->GetScene() == nullptr) {
            scene->AddObject(late);
            scene->RemoveObject(doomed, false);
        } else if (o->GetID() == selfId && o->GetScene() != nullptr) {
            // Drops the scene's reference while the object's own update is on the stack. The count
            // of 1 that remains is the loop's, and NoteUpdate depends on it when it reads the ID
            // after the hook returns.
            scene->RemoveObject(o, false);
            EXPECT_EQ(o->GetReferenceCount(), 1) << "the loop holds it while it runs";
        }
    };
    const std::string a = std::to_string(first->GetID());
    const std::string s = std::to_string(selfId);
    // The late object's prefix is requested too, so an update in the frame that added it would
    // show up here as an extra line. The second frame below then expects it.
    EXPECT_EQ(Frame(0.1f, {a, s, std::to_string(late->GetID())}),
              (std::vector<std::string>{a + " navigate", s + " navigate"}));
    EXPECT_EQ(scene->GetObjectByID(selfId), nullptr);
    const std::string l = std::to_string(late->GetID());
    EXPECT_EQ(Frame(0.1f, {a, l}), (std::vector<std::string>{a + " navigate", l + " navigate"}));
}

TEST_F(SceneUpdateFixture, TransformsNotifyMovedGroupsAndRebound) {
    Object* group = Add(Object::kAttributeGroup | Object::kAttributeCollider);
    Object* child = factory.CreateObject(Object::kAttributeCollider, 0);
    made.push_back(child);
    ASSERT_TRUE(group->GetGroupAttributes()->AddChild(child, false, -1));
    ASSERT_TRUE(scene->AddObject(child));
    Object* stale = Add(Object::kAttributeCollider);
    // Settles what is pending from the setup, so the journal below holds just the effects of the
    // two changes.
    scene->UpdateObjectTransforms();
    const std::string g = std::to_string(group->GetID());
    const std::string c = std::to_string(child->GetID());
    const std::string s = std::to_string(stale->GetID());

    scene_recorders::Journal().clear();
    group->GetTransform().SetTranslation({1.0f, 2.0f, 3.0f}, Transform::kSpaceGlobal);
    // Marks the bounds as out of date without moving the object, so it gets a sector line but no
    // "moved" line. The child is reported before its group.
    stale->SetUpdateFlag(Object::kUpdateBoundsDirty, true);
    scene->UpdateObjectTransforms();
    EXPECT_EQ(scene_recorders::Journal(), (std::vector<std::string>{c + " collider moved", "sector " + c, g + " collider moved",
                                                   "sector " + g, "sector " + s}));
    // The child sat at the origin, so moving the group by (1, 2, 3) carries its sphere's centre to
    // y = 2.
    EXPECT_FLOAT_EQ(child->GetBoundingSphere().center.y, 2.0f);

    scene_recorders::Journal().clear();
    // A repeated call writes nothing, which shows that the first one cleared the moved and stale
    // marks.
    scene->UpdateObjectTransforms();
    EXPECT_TRUE(scene_recorders::Journal().empty()) << "nothing moved, nothing stale";
}

// Suspension with the game's real message queue.
class SceneSuspensionFixture : public SceneUpdateFixture {
protected:
    void SetUp() override {
        SceneUpdateFixture::SetUp();
        // The link is in place before the game is built, and the game is made current before its
        // queue is used. TearDown undoes this in reverse.
        AIGameLink::Set(&link);
        game = std::make_unique<Game>();
        Kernel::GetInstance()->SetCurrentGame(game.get());
        queue = game->GetAIMessageQueue();
    }
    void TearDown() override {
        // The queue belongs to the game, so it is emptied while the game exists. The kernel's
        // pointer is cleared before the game is destroyed, so it does not dangle.
        queue->Clear();
        Kernel::GetInstance()->SetCurrentGame(nullptr);
        game.reset();
        AIGameLink::Set(nullptr);
        SceneUpdateFixture::TearDown();
    }
    void Post(Object* target, const char* handler, float delay) {
        // The handler name must be pushed before posting, because the message takes up the
        // arguments waiting at that point. A delay of 0 goes to the main queue, a positive one to
        // the delayed queue.
        queue->PushStringArgument(handler);
        if (delay > 0.0f) {
            queue->PostDelayedMessage(target, "Model", kAIMessageObjectEvent, delay);
        } else {
            queue->PostMessage(target, "Model", kAIMessageObjectEvent);
        }
    }
    // "<handler>" per message of a queue; delayed ones as "<handler>@<delay>".
    static std::vector<std::string> Names(const Buffer& bytes, bool delayed) {
        std::vector<std::string> names;
        u32 at = 0;
        // Messages lie back to back, so the walk advances by each decoded size. In the delayed
        // queue a 4-byte float delay precedes each message; memcpy reads it because the offset
        // need not be aligned for a float.
        while (at < bytes.GetSize()) {
            float delay = 0.0f;
            if (delayed) {
                std::memcpy(&delay, bytes.GetData() + at, 4);
                at += 4;
            }
            const ai_messages::Decoded m = ai_messages::Decode(bytes.GetData() + at);
            names.push_back(delayed ? m.name + "@" + scene_recorders::Seconds(delay) : m.name);
            at += m.size;
        }
        return names;
    }

    // Declared before the game, so it is destroyed after it; its address is registered with
    // AIGameLink.
    GameAILink link;
    std::unique_ptr<Game> game;
    AIMessageQueue* queue = nullptr;
};

TEST_F(SceneSuspensionFixture, HoldsWaitingMessagesUntilResumed) {
    Object* o = Add(0);
    o->CreateAIController();
    Post(o, "onNow", 0.0f);
    Post(o, "onLater", 2.0f);
    scene->SetSuspended(true);
    // Suspending moves nothing by itself. The waiting message is still in the main queue until the
    // next update takes it.
    EXPECT_EQ(Names(queue->GetMainQueue(), false), (std::vector<std::string>{"onNow"})) << "held at the next update";

    // Of the four steps asked for, a suspended frame still runs the music.
    EXPECT_EQ(Frame(0.5f, {"dynamics", "music", "sensors", "ocean"}), (std::vector<std::string>{"music update 0.5"}));
    EXPECT_TRUE(queue->GetMainQueue().GetSize() == 0 && queue->GetDelayedQueue().GetSize() == 0);
    // Posted after the first suspended update, so it stays in the main queue. Holding applies to
    // what was waiting when the suspension took effect.
    Post(o, "onAfter", 0.0f);
    Frame(0.5f, {});
    EXPECT_EQ(Names(queue->GetMainQueue(), false), (std::vector<std::string>{"onAfter"})) << "not held";

    scene->SetSuspended(false);
    EXPECT_EQ(scene->GetHeldMessages().GetSize(), 0u);
    // Resuming puts the held messages in the delayed queue, the undelayed one with a delay of 0.
    // The other still has its full 2 seconds, so the two suspended frames of 0.5 did not count
    // against it.
    EXPECT_EQ(Names(queue->GetDelayedQueue(), true), (std::vector<std::string>{"onNow@0", "onLater@2"}));
    EXPECT_EQ(Frame(0.5f, {"dynamics"}), (std::vector<std::string>{"dynamics update 0.5"}));
}

}  // namespace
