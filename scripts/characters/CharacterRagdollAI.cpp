// CharacterRagdollAI: one ragdoll built from a unit's skeleton.
//
// [SECTION] Tables
// [SECTION] Handler
// [SECTION] Construction

#include "characters/CharacterRagdollAI.h"

#include <cmath>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::dynamics;
using OVXX::hashtable;
using OVXX::math;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::scene;
using OVXX::shape;
using OVXX::table;
using ScriptAPI::Slot;

namespace {

using namespace model_helpers;

// One element is the torso alone, and the limbs come in left and right pairs at 3, 5, 7 and 9. A
// count in between builds the step below it: 4 gives the same elements as 3.
constexpr float kMinElements = 1.0f;
constexpr float kMaxElements = 9.0f;
constexpr int kAxisX = 0;
constexpr int kAxisY = 1;
constexpr int kAxisZ = 2;
constexpr float kBoxThickness = 0.2f;
constexpr float kERP = 0.6f;
constexpr float kCFM = 0.2f;
constexpr int kCollisionBits = 16;
constexpr u8 kGlobalSpace = 0;
constexpr float kLocalSpace = 2.0f;

bool IsNil(const AIVariable& value) {
    return value.type == AIVariable::kTypeNil;
}

// The type is tested first, so GetNumber is read from numbers only. NaN and the infinities fail
// here as well, which keeps them out of the clamp and the mass sums.
bool IsFiniteNumber(const AIVariable& value) {
    return value.type == AIVariable::kTypeNumber && std::isfinite(value.GetNumber());
}

// Limb elements: start joint, end joint, mass index, body axis Z, linear
// damping 0.5, friction 1, the rotation resistance as angular damping.
struct Limb {
    const char* sStart;
    const char* sEnd;
};
// The names carry no prefix; BuildRagdoll puts it in front. Each lower limb starts at the joint
// where its upper limb ends, as LeftLeg ends the left thigh and starts the left shin, so a joint
// name changed in one entry has to change in its neighbour and in the joint specs below.
constexpr Limb kLeftThigh = {"LeftUpLeg", "LeftLeg"};
constexpr Limb kRightThigh = {"RightUpLeg", "RightLeg"};
constexpr Limb kRightUpperArm = {"RihgtArm", "RightForceArm"};
constexpr Limb kLeftUpperArm = {"LeftAM", "LeftForceAM"};
constexpr Limb kRightShin = {"RightLeg", "RightFoot"};
constexpr Limb kLeftShin = {"LeftLeg", "LeftFoot"};
constexpr Limb kRightForearm = {"RightForceArm", "RightHand"};
constexpr Limb kLeftForearm = {"LeftForceAM", "LeftHand"};

using Spec = CharacterRagdollAI::JointSpec;
// Read as joint name, skeleton joint, the two axes, then min and max for axis 1 and for axis 2:
// here -40 to 100 about Y and -40 to 20 about X. The skeleton joint of each spec is the start
// joint of the limb it attaches, so the anchor sits at the limb's near end.
constexpr Spec kChestRightLeg = {"Chest_RightLeg", "RightUpLeg", "Y", "X", -40, 100, -40, 20};
constexpr Spec kChestLeftLeg = {"Chest_LeftLeg", "LeftUpLeg", "Y", "X", -40, 100, -40, 20};
constexpr Spec kChestRightArm = {"Chest_RightArm", "RihgtArm", "Y", "X", -80, 20, -80, 80};
constexpr Spec kChestLeftArm = {"Chest_LeftArm", "LeftAM", "Y", "X", -80, 20, -80, 80};
// In spite of the Chest_ names, the four lower-limb specs do not attach to the torso. The parent
// is chosen in BuildRagdoll, which passes the thigh for these two and the upper arm for the
// forearms.
constexpr Spec kChestRightDownLeg = {"Chest_RightDownLeg", "RightLeg", "Y", "X", -130, 0, -20, 5};
constexpr Spec kChestLeftDownLeg = {"Chest_LeftDownLeg", "LeftLeg", "Y", "X", -130, 0, -20, 5};
constexpr Spec kChestRightForeArm = {"Chest_RightForeArm", "RightForceArm", "Z", "X", -130, 0, -90, 30};
constexpr Spec kChestLeftForeArm = {"Chest_LeftForeArm", "LeftForceAM", "Z", "X", -130, 0, -90, 30};

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* CharacterRagdollAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* CharacterRagdollAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onSetupRagdoll", &OVXX::Thunk<CharacterRagdollAI, &CharacterRagdollAI::onSetupRagdoll>}, {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* CharacterRagdollAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {
        {"htRagDollObjects", kHashtable},        {"nNbRagDollElement", kNumber},
        {"sRagdollCharPrefix", kString},         {"tWeightByRagdollElem", kTable},
        {"nAngularVelocityLimits", kNumber},     {"nRagDollElementQuality", kNumber},
        {"nRagdollRotationResistance", kNumber}, {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(CharacterRagdollAI)

// [SECTION] Handler

int CharacterRagdollAI::onSetupRagdoll(int count, const AIVariable* arguments) {
    const AIVariable hSkeletonObject = Arg(count, arguments, 0);
    AIVariable nElements = Arg(count, arguments, 1);
    if (!IsFiniteNumber(nElements) || nElements.GetNumber() < kMinElements || nElements.GetNumber() > kMaxElements) {
        // A finite count is clamped, so 0 becomes 1 and 12 becomes 9. Anything else takes 1
        // without reaching fmin and fmax.
        const float n = IsFiniteNumber(nElements)
                            ? std::fmin(std::fmax(nElements.GetNumber(), kMinElements), kMaxElements)
                            : kMinElements;
        OVXX::log.error(S("[Ragdoll] CharacterRagdollAI.onSetupRagdoll: element count "), nElements,
                        S(" outside 1-9, "), N(n), S(" used"));
        nElements = N(n);
    }
    // BuildRagdoll and its helpers take the count, quality, resistance and prefix from these
    // variables, not from parameters, so all four must be set before the build starts. The
    // skeleton object is only passed along and is not kept.
    SetVariable(S("nNbRagDollElement"), nElements);
    SetVariable(S("nRagDollElementQuality"), Arg(count, arguments, 2));
    SetVariable(S("nRagdollRotationResistance"), Arg(count, arguments, 3));
    SetVariable(S("sRagdollCharPrefix"), Arg(count, arguments, 4));
    BuildRagdoll(hSkeletonObject);
    return 0;
}

// [SECTION] Construction

bool CharacterRagdollAI::BuildRagdoll(const AIVariable& hSkeletonObject) {
    bool bOK = true;
    const AIVariable nElements = Var("nNbRagDollElement");
    const float n = nElements.ToNumber();
    const AIVariable prefix = Var("sRagdollCharPrefix");
    const AIVariable limit = Var("nAngularVelocityLimits");
    const AIVariable resistance = Var("nRagdollRotationResistance");
    // The prefix goes in front, so a prefix "A_" turns "bip" into "A_bip". The same full name
    // finds the skeleton joint and becomes the element's key in htRagDollObjects.
    const auto full = [&](const char* joint) { return AIVariable::Concat(prefix, S(joint)); };
    const auto limb = [&](const Limb& l, const AIVariable& mass) {
        return CreateRagdollElement(full(l.sStart), full(l.sEnd), mass, N(0.5f), resistance, N(1.0f), kAxisZ,
                                    hSkeletonObject)
            .hElement;
    };
    // After the first joint that fails, the later ones are skipped and bOK stays false. The
    // elements themselves are still created, since limb does not look at bOK.
    const auto joint = [&](const AIVariable& child, const AIVariable& parent, const Spec& spec) {
        if (bOK) {
            bOK = Joint(hSkeletonObject, child, parent, spec);
        }
    };

    AIVariable torso = OVXX::kNil;
    if (n >= 1.0f) {
        // The torso differs from the limbs: its body runs along Y, its angular damping is a fixed
        // 10 instead of the rotation resistance, its friction is 5, and mass index 0 also collects
        // the weight of the limbs that are not built.
        torso = CreateRagdollElement(full("bip"), full("spine2"), GetElementMass(nElements, N(0.0f)), N(0.0f), N(10.0f),
                                     N(5.0f), kAxisY, hSkeletonObject)
                    .hElement;
        dynamics.setMaxAngularSpeed(torso, limit);
    }
    AIVariable leftThigh = OVXX::kNil;
    AIVariable rightThigh = OVXX::kNil;
    if (n >= 3.0f) {
        // The weight is that of one element and both sides receive it in full. This is why
        // GetElementMass counts a pair that is left out twice.
        const AIVariable m = GetElementMass(nElements, N(1.0f));
        leftThigh = limb(kLeftThigh, m);
        rightThigh = limb(kRightThigh, m);
        joint(rightThigh, torso, kChestRightLeg);
        joint(leftThigh, torso, kChestLeftLeg);
        dynamics.setMaxAngularSpeed(rightThigh, limit);
        dynamics.setMaxAngularSpeed(leftThigh, limit);
    }
    AIVariable rightArm = OVXX::kNil;
    AIVariable leftArm = OVXX::kNil;
    if (n >= 5.0f) {
        const AIVariable m = GetElementMass(nElements, N(2.0f));
        rightArm = limb(kRightUpperArm, m);
        leftArm = limb(kLeftUpperArm, m);
        joint(rightArm, torso, kChestRightArm);
        joint(leftArm, torso, kChestLeftArm);
        dynamics.setMaxAngularSpeed(leftArm, limit);
        dynamics.setMaxAngularSpeed(rightArm, limit);
    }
    // The shins hang on the thigh handles filled in by the step for 3 elements. The thresholds
    // have to stay in rising order, or a child would be joined to a nil parent.
    if (n >= 7.0f) {
        const AIVariable m = GetElementMass(nElements, N(3.0f));
        const AIVariable rightShin = limb(kRightShin, m);
        const AIVariable leftShin = limb(kLeftShin, m);
        joint(rightShin, rightThigh, kChestRightDownLeg);
        joint(leftShin, leftThigh, kChestLeftDownLeg);
        dynamics.setMaxAngularSpeed(rightShin, limit);
        dynamics.setMaxAngularSpeed(leftShin, limit);
    }
    // The forearms depend in the same way on the upper arms from the step for 5 elements.
    if (n >= 9.0f) {
        const AIVariable m = GetElementMass(nElements, N(4.0f));
        const AIVariable rightForearm = limb(kRightForearm, m);
        const AIVariable leftForearm = limb(kLeftForearm, m);
        joint(rightForearm, rightArm, kChestRightForeArm);
        joint(leftForearm, leftArm, kChestLeftForeArm);
        dynamics.setMaxAngularSpeed(rightForearm, limit);
        dynamics.setMaxAngularSpeed(leftForearm, limit);
    }
    return bOK;
}

namespace {

// A mass of the weight table; one that is not a finite number counts as 1.
float MassAt(const AIVariable& weights, float index) {
    const AIVariable m = table.getAt(weights, N(index));
    if (!IsFiniteNumber(m)) {
        OVXX::log.error(S("[Ragdoll] CharacterRagdollAI.GetElementMass: weight "), N(index), S(" is "), m,
                        S(", 1 used"));
        return 1.0f;
    }
    return m.GetNumber();
}

}  // namespace

// Weight 0 belongs to the torso and each later index to one pair of limbs. For index 0 the pairs
// beyond the element count are added to the torso, so a simpler ragdoll weighs as much as the full
// one.
AIVariable CharacterRagdollAI::GetElementMass(const AIVariable& nElements, const AIVariable& nMassIndex) {
    const float half = std::floor(nElements.ToNumber() * 0.5f);
    const AIVariable weights = Var("tWeightByRagdollElem");
    float mass = MassAt(weights, nMassIndex.ToNumber());
    if (nMassIndex.type == AIVariable::kTypeNumber && nMassIndex.GetNumber() == 0.0f) {
        const float size = table.getSize(weights).ToNumber();
        // With 5 elements half is 2, so pairs 1 and 2 are built and a table of five weights adds
        // twice weights 3 and 4 to the torso. With 9 elements half is 4, the loop would start at
        // 5, and nothing is added.
        for (float i = half + 1.0f; i <= size - 1.0f; i += 1.0f) {
            mass += 2.0f * MassAt(weights, i);
        }
    }
    return N(mass);
}

// Creates the object at joint A, gives it a body as long as the distance to joint B, and records
// it. The returned bOK tells whether the body was created; an unknown joint name returns a nil
// element and false.
CharacterRagdollAI::Element CharacterRagdollAI::CreateRagdollElement(
    const AIVariable& sJointA, const AIVariable& sJointB, const AIVariable& nMass, const AIVariable& nLinearDamping,
    const AIVariable& nAngularDamping, const AIVariable& nFriction, int nAxis, const AIVariable& hSkeletonObject) {
    const AIVariable self = GetLinkedObject();
    const AIVariable hScene = object.getScene(self);
    const OVXX::AIResults<3> a = shape.getSkeletonJointTranslation(hSkeletonObject, sJointA, N(kLocalSpace));
    const OVXX::AIResults<3> b = shape.getSkeletonJointTranslation(hSkeletonObject, sJointB, N(kLocalSpace));
    // A nil first component marks a joint the skeleton does not have. Both names are tested before
    // the runtime object is created, so a wrong name leaves neither an object in the scene nor an
    // entry in the table.
    if (IsNil(a[0])) {
        OVXX::log.error(S("[Ragdoll] Invalid joint name: "), sJointA);
        return {OVXX::kNil, false};
    }
    if (IsNil(b[0])) {
        OVXX::log.error(S("[Ragdoll] Invalid joint name: "), sJointB);
        return {OVXX::kNil, false};
    }
    // Only the length of this difference is used. The direction of the body comes from joint A's
    // rotation together with nAxis.
    const AIVariable d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const OVXX::AIResults<3> g = shape.getSkeletonJointTranslation(hSkeletonObject, sJointA, N(0.0f));
    const OVXX::AIResults<3> r = shape.getSkeletonJointRotation(hSkeletonObject, sJointA, N(0.0f));

    const AIVariable h = scene.createRuntimeObject(hScene, S("Dummy"));
    // The parent is set before the position and rotation, which are given in global space; the
    // element therefore ends up exactly on joint A wherever the ragdoll object stands.
    object.setParent(h, self, B(true));
    object.setTranslation(h, g[0], g[1], g[2], kGlobalSpace);
    object.setRotation(h, r[0], r[1], r[2], N(0.0f));

    const float length = math.vectorLength(d[0], d[1], d[2]).ToNumber();
    bool bOK = true;
    const AIVariable quality = Var("nRagDollElementQuality");
    // Quality 1 gives a sphere, 2 a box and any other value a capsule, each sized from the joint
    // distance. For a distance of 0.5 the sphere gets 0.4, the box 0.45 along its axis, and the
    // capsule 0.1 and 0.485.
    if (quality == 1.0f) {
        bOK = dynamics.createSphereBody(h, N(length * 0.8f)).IsTrue();
    } else if (quality == 2.0f) {
        // Thin across the axis: a flat box has no usable inertia.
        float side[3] = {kBoxThickness, kBoxThickness, kBoxThickness};
        if (nAxis >= kAxisX && nAxis <= kAxisZ) {
            side[nAxis] = length * 0.9f;
            bOK = dynamics.createBoxBody(h, N(side[0]), N(side[1]), N(side[2])).IsTrue();
        }
    } else {
        bOK = dynamics.createCapsuleBody(h, N(0.1f), N(length * 0.97f), N(static_cast<float>(nAxis))).IsTrue();
    }
    dynamics.setMass(h, nMass);
    if (nAxis >= kAxisX && nAxis <= kAxisZ) {
        float offset[3] = {0.0f, 0.0f, 0.0f};
        // Moves the body half its length along the axis, so that it spans from joint A towards
        // joint B instead of being centred on joint A. A distance of 0.5 gives an offset of 0.25.
        offset[nAxis] = length / 2.0f;
        dynamics.setOffset(h, N(offset[0]), N(offset[1]), N(offset[2]));
    }
    dynamics.setLinearDamping(h, nLinearDamping);
    dynamics.setAngularDamping(h, nAngularDamping);
    dynamics.setFriction(h, nFriction);
    // The element starts switched off and idle, so it does not fall or push while the rest is
    // being built. Nothing in this class switches it on again.
    dynamics.setEnabled(h, B(false));
    dynamics.setCollisionsEnabled(h, B(false));
    dynamics.setGravityEnabled(h, B(false));
    dynamics.setIdle(h, B(true));
    SetElementCollisionBits(h);
    // The guard box is made only when its function pointer is set; without it the element is built
    // the same way, just without the box.
    if (peltoTools::createUniformGuardBoxFn != nullptr) {
        peltoTools::createUniformGuardBox(h);
    }
    dynamics.setPositionLimitsEnabled(h, B(false));
    hashtable.add(Var("htRagDollObjects"), sJointA, h);
    return {h, bOK};
}

// Unpacks a spec for CreateRagdollJoint. The prefix goes on the skeleton joint alone; the
// universal joint keeps its bare name, which is the name to use when addressing it on the child.
bool CharacterRagdollAI::Joint(const AIVariable& hSkeletonObject, const AIVariable& hChild, const AIVariable& hParent,
                               const JointSpec& spec) {
    return CreateRagdollJoint(hSkeletonObject, hChild, hParent, S(spec.sJointName),
                              AIVariable::Concat(Var("sRagdollCharPrefix"), S(spec.sSkeletonJoint)), spec.sAxis1,
                              spec.sAxis2, spec.nAxis1Min, spec.nAxis1Max, spec.nAxis2Min, spec.nAxis2Max, kERP, kCFM);
}

// Creates the joint on the child, then sets its axes, limits and anchor, all addressed by child
// and joint name, so creation has to come first. The result is that of the creation alone.
bool CharacterRagdollAI::CreateRagdollJoint(const AIVariable& hSkeletonObject, const AIVariable& hChild,
                                            const AIVariable& hParent, const AIVariable& sJointName,
                                            const AIVariable& sSkeletonJoint, const char* sAxis1, const char* sAxis2,
                                            float nAxis1Min, float nAxis1Max, float nAxis2Min, float nAxis2Max,
                                            float nERP, float nCFM) {
    const bool bOK = dynamics.createUniversalJoint(hChild, hParent, sJointName).IsTrue();
    // Reads the named axis of the skeleton joint in global space. The string_view compares the
    // text and not the pointers; any name other than X or Y gives the Z axis.
    const auto axis = [&](const char* name) {
        const std::string_view n(name);
        if (n == "X") {
            return shape.getSkeletonJointXAxis(hSkeletonObject, sSkeletonJoint, N(0.0f));
        }
        if (n == "Y") {
            return shape.getSkeletonJointYAxis(hSkeletonObject, sSkeletonJoint, N(0.0f));
        }
        return shape.getSkeletonJointZAxis(hSkeletonObject, sSkeletonJoint, N(0.0f));
    };
    const OVXX::AIResults<3> a1 = axis(sAxis1);
    const OVXX::AIResults<3> a2 = axis(sAxis2);
    dynamics.setUniversalJointAxis1(hChild, sJointName, a1[0], a1[1], a1[2], N(0.0f));
    dynamics.setUniversalJointAxis2(hChild, sJointName, a2[0], a2[1], a2[2], N(0.0f));
    // The slot selects which joint value the shared setter writes. Each axis has its own range,
    // while both receive the same ERP and CFM.
    const std::pair<Slot, float> limits[] = {
        {Slot::dynamics_setUniversalJointAxis1AngleLimitMin, nAxis1Min},
        {Slot::dynamics_setUniversalJointAxis1AngleLimitMax, nAxis1Max},
        {Slot::dynamics_setUniversalJointAxis2AngleLimitMin, nAxis2Min},
        {Slot::dynamics_setUniversalJointAxis2AngleLimitMax, nAxis2Max},
        {Slot::dynamics_setUniversalJointAxis1AngleLimitERP, nERP},
        {Slot::dynamics_setUniversalJointAxis1AngleLimitCFM, nCFM},
        {Slot::dynamics_setUniversalJointAxis2AngleLimitERP, nERP},
        {Slot::dynamics_setUniversalJointAxis2AngleLimitCFM, nCFM},
    };
    for (const auto& [slot, value] : limits) {
        dynamics.setUniversalJointValue(slot, hChild, sJointName, N(value));
    }
    const OVXX::AIResults<3> at = shape.getSkeletonJointTranslation(hSkeletonObject, sSkeletonJoint, N(0.0f));
    dynamics.setUniversalJointAnchor(hChild, sJointName, at[0], at[1], at[2], N(0.0f));
    return bOK;
}

// The mask ends up with bit 0 alone and the category with bits 1 to 15, that is 0x0001 and 0xFFFE.
// The two share no bit, so under the usual mask and category test the elements of a ragdoll do not
// collide with each other. Each bit is written in both loops, so earlier settings do not survive.
void CharacterRagdollAI::SetElementCollisionBits(const AIVariable& hElement) {
    for (int bit = 0; bit < kCollisionBits; ++bit) {
        dynamics.setCollisionMaskBit(hElement, N(static_cast<float>(bit)), B(bit == 0));
    }
    for (int bit = 0; bit < kCollisionBits; ++bit) {
        dynamics.setCollisionCategoryBit(hElement, N(static_cast<float>(bit)), B(bit != 0));
    }
}
