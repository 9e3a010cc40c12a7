// Bytes as a sequence of joint calls on three objects with bodies in one
// scene: creations, setters with raw float bits (NaN and infinities
// included), destructions, resets, shape changes, moves, the other object
// leaving and coming back, and stepped updates. ODE must never stop the
// process, and every record stays in range.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "EngineCore/HighLevel/Dynamics/DYNController.h"
#include "EngineCore/HighLevel/Dynamics/SceneDynamicsManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "support/FuzzKernel.h"

namespace {

// Turns the input into call arguments. Reading past the end gives zeros and does not fail, so an
// operation cut short still runs with complete arguments, and More() alone ends the main loop.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    bool More() const { return mAt < mSize; }
    u8 Byte() { return mAt < mSize ? mData[mAt++] : 0; }
    // Builds the bits from the lowest byte up and copies them unchanged, so any float can appear:
    // 00 00 80 3F reads as 1.0 and 00 00 C0 7F as NaN.
    float Float() {
        u32 bits = 0;
        for (int i = 0; i < 4; ++i) {
            bits |= static_cast<u32>(Byte()) << (8 * i);
        }
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    // The named x and y fix the reading order; as arguments of an ordinary function call, the
    // three reads could happen in any order.
    Vector3 Vector() {
        const float x = Float();
        const float y = Float();
        return {x, y, Float()};
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
};

using D = DYNController;
using Create = bool (D::*)(u32, Object*);
using VectorSetter = bool (D::*)(u32, const Vector3&);
using ScalarSetter = bool (D::*)(u32, float);

// The position in these three tables is what an input byte selects, so reordering or inserting
// entries changes the meaning of inputs already collected.
const Create kCreates[] = {&D::CreateBallJoint, &D::CreateHingeJoint, &D::CreateHinge2Joint, &D::CreateSliderJoint,
                           &D::CreateUniversalJoint};
const VectorSetter kVectorSetters[] = {
    &D::SetBallJointAnchor,     &D::SetHingeJointAnchor,    &D::SetHingeJointAxis,     &D::SetHinge2JointAnchor,
    &D::SetHinge2JointAxis1,    &D::SetHinge2JointAxis2,    &D::SetSliderJointAxis,    &D::SetUniversalJointAnchor,
    &D::SetUniversalJointAxis1, &D::SetUniversalJointAxis2,
};
const ScalarSetter kScalarSetters[] = {
    &D::SetHingeJointAxisAngleLimitMin,       &D::SetHingeJointAxisAngleLimitMax,
    &D::SetHingeJointAxisAngleLimitERP,       &D::SetHingeJointAxisAngleLimitCFM,
    &D::SetHinge2JointAxis1AngleLimitMin,     &D::SetHinge2JointAxis1AngleLimitMax,
    &D::SetHinge2JointAxis1AngleLimitERP,     &D::SetHinge2JointAxis1AngleLimitCFM,
    &D::SetHinge2JointAxis1SuspensionERP,     &D::SetHinge2JointAxis1SuspensionCFM,
    &D::SetHinge2JointAxis2MotorSpeed,        &D::SetHinge2JointAxis2MotorMaxForce,
    &D::SetSliderJointAxisPositionLimitMin,   &D::SetSliderJointAxisPositionLimitMax,
    &D::SetSliderJointAxisPositionLimitERP,   &D::SetSliderJointAxisPositionLimitCFM,
    &D::SetSliderJointAxisPositionLimitBounce, &D::SetUniversalJointAxis1AngleLimitMin,
    &D::SetUniversalJointAxis1AngleLimitMax,  &D::SetUniversalJointAxis1AngleLimitERP,
    &D::SetUniversalJointAxis1AngleLimitCFM,  &D::SetUniversalJointAxis2AngleLimitMin,
    &D::SetUniversalJointAxis2AngleLimitMax,  &D::SetUniversalJointAxis2AngleLimitERP,
    &D::SetUniversalJointAxis2AngleLimitCFM,
};
constexpr u32 kObjects = 3;

// Takes the array by reference, so the count follows the table's length and passing a plain
// pointer does not compile.
template <typename T, size_t N>
constexpr u32 CountOf(const T (&)[N]) {
    return static_cast<u32>(N);
}

// NaN fails both comparisons, so it is rejected without a test of its own.
bool Unit(float v) {
    return v >= 0.0f && v <= 1.0f;
}

// An infinity of either sign passes as a stop; a finite one must lie within half a turn either
// way. NaN is rejected.
bool Stop(float v) {
    return std::isinf(v) || (v >= -3.1415927f && v <= 3.1415927f);
}

// Kind, flags and values as the setters keep them.
void CheckRecords(const DYNController& c) {
    for (u32 i = 0; i < c.GetJointCount(); ++i) {
        // Keys must rise strictly from one index to the next, which also rules out two records
        // with the same key.
        if (i > 0) {
            FuzzCheck(c.GetJointKeyAt(i - 1) < c.GetJointKeyAt(i));
        }
        const D::Joint& j = *c.FindJoint(c.GetJointKeyAt(i));
        const float* v = j.values;
        FuzzCheck(j.kind >= D::kJointBall && j.kind <= D::kJointUniversal);
        FuzzCheck(j.dirty <= 1);
        // Holds for every slot of every kind, although the setters are fed raw bits that can be
        // NaN.
        for (u32 k = 0; k < D::kJointValueCount; ++k) {
            FuzzCheck(!std::isnan(v[k]));
        }
        // The slots depend on the kind: a hinge has its two stops in 6 and 7 and its 0-to-1 values
        // in 8 and 9, while a universal joint has two such groups, at 9 to 12 and 13 to 16. A
        // change to the order of the values has to be repeated here.
        switch (j.kind) {
            case D::kJointHinge:
                FuzzCheck(Stop(v[6]) && Stop(v[7]) && Unit(v[8]) && Unit(v[9]));
                break;
            case D::kJointHinge2:
                FuzzCheck(Unit(v[9]) && Unit(v[10]) && Stop(v[11]) && Stop(v[12]) && Unit(v[13]) && Unit(v[14]));
                // v[15] may have either sign, v[16] may not be negative, and neither may be
                // infinite.
                FuzzCheck(std::isfinite(v[15]) && std::isfinite(v[16]) && v[16] >= 0.0f);
                break;
            case D::kJointSlider:
                // A slider's limits are positions and not angles, so the half-turn range is not
                // applied to them; just the three 0-to-1 values are checked.
                FuzzCheck(Unit(v[5]) && Unit(v[6]) && Unit(v[7]));
                break;
            case D::kJointUniversal:
                FuzzCheck(Stop(v[9]) && Stop(v[10]) && Unit(v[11]) && Unit(v[12]));
                FuzzCheck(Stop(v[13]) && Stop(v[14]) && Unit(v[15]) && Unit(v[16]));
                break;
            default:
                break;
        }
        // A record may exist without a live joint, but a live joint requires that this controller
        // still has its body.
        if (j.joint != nullptr) {
            FuzzCheck(c.GetBody() != nullptr);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) {
        return 0;
    }
    // The physics library is opened once per process and stays open for later inputs.
    static const bool open = SceneDynamicsManager::InitPhysicsLibrary();
    FuzzCheck(open);
    // Allocated on the heap and left alive, so the factory outlasts each input and has no
    // destructor run at exit.
    static ObjectFactory& factory = *new ObjectFactory;

    // The scene and its objects are new for each input, so joints and bodies do not carry over
    // from one input to the next.
    Scene* scene = MEM_NEW(kMemoryTagObjects, Scene);
    FuzzCheck(scene != nullptr && scene->GetDynamicsManager() != nullptr);
    SceneDynamicsManager* manager = scene->GetDynamicsManager();
    Object* objects[kObjects] = {};
    DYNController* controllers[kObjects] = {};
    const Vector3 places[kObjects] = {{0.0f, 2.0f, 0.0f}, {1.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    for (u32 i = 0; i < kObjects; ++i) {
        objects[i] = factory.CreateObject(0, 0);
        FuzzCheck(objects[i] != nullptr);
        objects[i]->GetTransform().SetTranslation(places[i], Transform::kSpaceGlobal);
        FuzzCheck(scene->AddObject(objects[i]));
        controllers[i] = objects[i]->CreateDynamicsController();
        FuzzCheck(controllers[i] != nullptr);
        controllers[i]->SetEnabled(true);
        controllers[i]->SetCollisionsEnabled(true);
    }
    controllers[0]->CreateBoxBody({1.0f, 0.5f, 0.5f});
    controllers[1]->CreateSphereBody(0.4f);
    controllers[2]->CreateBoxBody({4.0f, 1.0f, 4.0f});
    // The wide box at the origin becomes static, while the other two bodies start two units above
    // it in y.
    controllers[2]->SetMass(DYNController::kStaticMass);

    Reader in(data, size);
    u32 updates = 0;
    while (in.More()) {
        // An operation starts with three bytes: the operation, the controller and the key. Bytes
        // 02 01 0B mean a scalar setter on controller 1 with key 3; the next byte picks the setter
        // and four more give its value.
        const u8 op = in.Byte();
        DYNController* c = controllers[in.Byte() % kObjects];
        // Eight keys are few enough for calls to meet often: creating on a key in use, or setting
        // a joint that has been destroyed.
        const u32 key = in.Byte() % 8;
        switch (op % 10) {
            case 0: {
                const u8 pick = in.Byte();
                // One byte carries both choices. For pick = 14, 14 % 4 = 2 gives the third object
                // and 14 / 4 = 3 gives a slider. A remainder of 3 passes null, and the other
                // object may also be the controller's own.
                Object* other = pick % 4 < kObjects ? objects[pick % 4] : nullptr;
                (c->*kCreates[(pick / 4) % CountOf(kCreates)])(key, other);
                break;
            }
            case 1: {
                // The setter is picked without regard to the joint's kind or to whether the key
                // exists. Refusals are therefore expected, and the returned bool is ignored.
                const VectorSetter set = kVectorSetters[in.Byte() % CountOf(kVectorSetters)];
                (c->*set)(key, in.Vector());
                break;
            }
            case 2: {
                const ScalarSetter set = kScalarSetters[in.Byte() % CountOf(kScalarSetters)];
                (c->*set)(key, in.Float());
                break;
            }
            case 3:
                c->DestroyJoint(key);
                break;
            case 4:
                c->DestroyAllJoints();
                break;
            case 5:
                c->Reset();
                break;
            case 6:
                // At most 16 updates of up to 4 sub-steps each.
                if (updates++ < 16) {
                    // Key 0 passes a time of zero, and key 4 passes 4.04 steps. The factor 1.01
                    // puts the time slightly past a whole number of steps, so rounding cannot drop
                    // it below.
                    manager->Update(SceneDynamicsManager::kDefaultStepTime * static_cast<float>(key % 5) * 1.01f);
                }
                break;
            case 7:
                // Gives the controller a sphere of radius 0.1 to 0.8 while it may still have
                // joints.
                c->CreateSphereBody(0.1f + static_cast<float>(key) * 0.1f);
                break;
            case 8: {
                Object* o = c->GetOwner();
                o->GetTransform().SetTranslation(in.Vector(), Transform::kSpaceGlobal);
                // Raw floats again, so the quaternion need not have unit length or even be finite.
                // The controller is told of the move afterwards, once both parts are set.
                Quaternion q = {in.Float(), in.Float(), in.Float(), in.Float()};
                o->GetTransform().SetRotation(q, Transform::kSpaceGlobal);
                c->OnTransformChanged();
                break;
            }
            default: {
                // The object leaves the scene, or comes back.
                Object* o = c->GetOwner();
                if (o->GetScene() == scene) {
                    scene->RemoveObject(o, false);
                } else {
                    scene->AddObject(o);
                }
                break;
            }
        }
        // Checks all three controllers after each operation and not just the one called, since a
        // joint also involves a second object.
        for (DYNController* each : controllers) {
            CheckRecords(*each);
        }
    }
    // Runs outside the cap of 16, so whatever the last operations left behind is stepped at least
    // once.
    manager->Update(SceneDynamicsManager::kDefaultStepTime * 2.5f);
    for (DYNController* each : controllers) {
        CheckRecords(*each);
    }

    // The scene goes first, then the reference held here on each object. The factory must then
    // count no pooled objects; one that is left would still be there for the next input.
    scene->Release();
    for (Object* o : objects) {
        o->Release();
    }
    FuzzCheck(factory.GetPooledCount() == 0);
    return 0;
}
