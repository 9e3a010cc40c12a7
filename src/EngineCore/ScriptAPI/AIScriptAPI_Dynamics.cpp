// The dynamics family: an object's rigid body through its DYNController.
// Functions store values in the controller, which hands them to the
// physics world at its next update. Numbers that are not finite never
// reach the controller: the call is reported and changes nothing.
//
// Sections: helpers; bodies and shapes; parameters and switches; forces,
// velocities and contacts; joints.

#include <cmath>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Dynamics/DYNController.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"

using ScriptAPI::BadArgument;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// [SECTION] helpers

constexpr float kRadiansPerDegree = 0.017453292f;

// The default index fits the functions whose subject is argument 0; CreateJoint passes 1 for the
// second object.
Object* ObjectArg(const ScriptAPIArguments& args, u32 index = 0) {
    return args.ObjectOf<Object>(index, AIModelManager::kHandleObject);
}

// The controller of the object of argument 0, or null.
DYNController* Dynamics(const ScriptAPIArguments& args, Object** object = nullptr) {
    // The object is handed out before its controller is looked up, so it can be non-null while the
    // result is null. A non-null result in turn means that the object is valid, which is why
    // callers test only the controller.
    Object* o = ObjectArg(args);
    if (object != nullptr) {
        *object = o;
    }
    return o != nullptr ? o->GetDynamicsController() : nullptr;
}

// Meant for numbers that have passed the finite test: NaN fails the comparison and would come back
// unchanged, unlike in a clamp written the other way round.
float AtLeastZero(float value) {
    return value < 0.0f ? 0.0f : value;
}

// count finite numbers from index on; false (reported) at the first that
// is not.
bool FiniteNumbers(const ScriptAPIArguments& args, u32 index, u32 count, float* out) {
    for (u32 i = 0; i < count; ++i) {
        // Stops at the first bad number, so one call reports one argument. Elements before it are
        // already written, and callers must not use the array after a false result.
        if (!args.FiniteNumber(index + i, &out[i])) {
            return false;
        }
    }
    return true;
}

bool FiniteVector(const ScriptAPIArguments& args, u32 index, Vector3* out) {
    // Read into a local array first, so the output vector changes only when all three numbers are
    // finite and never holds half of a new value.
    float v[3];
    if (!FiniteNumbers(args, index, 3, v)) {
        return false;
    }
    *out = {v[0], v[1], v[2]};
    return true;
}

// A shape size the physics world can take: finite and not zero.
bool SizeArg(const ScriptAPIArguments& args, u32 index, float* out) {
    if (!args.FiniteNumber(index, out)) {
        return false;
    }
    // Zero is reported here because the finite test lets it pass. Negative sizes are accepted; the
    // create functions treat them separately through ReplaceWhenNegative.
    if (*out == 0.0f) {
        args.Report(index, BadArgument::kOutOfRange);
        return false;
    }
    return true;
}

// Shapes compare the sizes as passed: a negative size never matches the
// stored absolute value, so a body of that kind is replaced (its joints
// and body go, and it is built again).
void ReplaceWhenNegative(DYNController* c, u8 kind, bool negative) {
    // Must run before the matching create call, so that the call meets a cleared controller. Only
    // a body of the same kind is concerned: a sphere of radius 2 that is asked for again with -2
    // is cleared, while a box on that controller is not touched here.
    if (c != nullptr && negative && c->GetBodyType() == kind) {
        c->Clear();
        c->RaiseChangeFlags(DYNController::kChangeShape);
    }
}

// A direction given in space code into world space: 1 from the parent's
// frame, 2 from the object's own; rotation and shear only.
Vector3 DirectionToWorld(const Object* object, Vector3 v, u32 space) {
    if (space == Transform::kSpaceParent) {
        // For an object without a parent the parent frame is the world itself, so the vector is
        // already right and stays as it is.
        if (object->GetParent() != nullptr) {
            // Translation is left out because this is a direction: a force of (0, 0, 1) must not
            // pick up the parent's position. Scale is left out so that a scaled object does not
            // change the strength of a force.
            object->GetParent()->GetTransform().LocalToGlobal(v, false, true, false, true);
        }
    } else if (space == Transform::kSpaceLocal) {
        object->GetTransform().LocalToGlobal(v, false, true, false, true);
    }
    // Reached unchanged for the global code and for codes that are not listed, so an unknown space
    // counts as world space.
    return v;
}

// A world direction into space code: 1 the parent's frame, 2 the object's.
Vector3 DirectionFromWorld(const Object* object, Vector3 v, u32 space) {
    if (space == Transform::kSpaceParent) {
        // The transform makes this step itself, so no parent has to be fetched or tested here,
        // unlike in DirectionToWorld.
        object->GetTransform().GlobalToParent(v, false, true, false, true);
    } else if (space == Transform::kSpaceLocal) {
        object->GetTransform().GlobalToLocal(v, false, true, false, true);
    }
    return v;
}

// Adds three results in the order x, y, z. PutZeros and PutNils add three as well, so a function
// can choose among them without changing how many values the script receives.
void PutVector(ScriptAPIResults& out, const Vector3& v) {
    out.Number(v.x);
    out.Number(v.y);
    out.Number(v.z);
}

void PutZeros(ScriptAPIResults& out) {
    PutVector(out, {0.0f, 0.0f, 0.0f});
}

// Used by the contact getters, where zeros would look like a real contact at the origin; nil tells
// a script that there is no such contact.
void PutNils(ScriptAPIResults& out) {
    out.Nil();
    out.Nil();
    out.Nil();
}

// Joint names hash to keys; no text hashes like "".
u32 JointKey(const ScriptAPIArguments& args, u32 index) {
    const char* name = args.Text(index);
    // Creating, setting and destroying a joint all use this one key, so they find the same joint
    // only when the script passes the same name. The names themselves are not handed to the
    // controller.
    return CRC32::ComputeText(name != nullptr ? name : "", 0);
}

// A joint vector given in space code into the object's local frame: a
// point has translation, rotation and shear undone, a direction rotation
// and shear; scale stays.
Vector3 JointVectorToLocal(const Object* object, Vector3 v, u32 space, bool point) {
    if (space == Transform::kSpaceGlobal) {
        // The point flag sits in the translation position: an anchor has the object's position
        // taken off, an axis does not. For an object at (5, 0, 0) without rotation or shear, the
        // world anchor (6, 0, 0) becomes (1, 0, 0), while the axis (1, 0, 0) stays.
        object->GetTransform().GlobalToLocal(v, point, true, false, true);
    } else if (space == Transform::kSpaceParent) {
        object->GetTransform().ParentToLocal(v, point, true, false);
    }
    // A vector given in local space, or with an unlisted code, is taken to be local already.
    return v;
}

using JointVectorSetter = bool (DYNController::*)(u32, const Vector3&);
using JointValueSetter = bool (DYNController::*)(u32, float);

// (hObject, sName, nX, nY, nZ, nSpace)
i32 SetJointVector(Slot slot, i32 argc, const Value* arguments, Value* results, JointVectorSetter setter,
                   bool point) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    Object* object = nullptr;
    DYNController* c = Dynamics(args, &object);
    Vector3 v;
    // The vector is at positions 2 to 4 and the space code at 5. The name and the space are read
    // only once the numbers are known to be finite.
    if (c != nullptr && FiniteVector(args, 2, &v)) {
        (c->*setter)(JointKey(args, 1), JointVectorToLocal(object, v, args.Unsigned(5), point));
    }
    // The setter's bool is dropped and no value is added, so a script does not learn from the call
    // whether the named joint took the vector.
    return out.Done();
}

// (hObject, sName, nValue); scale turns degrees into radians.
i32 SetJointValue(Slot slot, i32 argc, const Value* arguments, Value* results, JointValueSetter setter,
                  float scale = 1.0f) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    DYNController* c = Dynamics(args);
    float value = 0.0f;
    // The number is tested before it is scaled. With the degree factor, 90 reaches the setter as
    // about 1.5708; with the default of 1 it arrives unchanged.
    if (c != nullptr && args.FiniteNumber(2, &value)) {
        (c->*setter)(JointKey(args, 1), value * scale);
    }
    return out.Done();
}

// Tells CreateJoint what to do with a second object that has no dynamics: swap it for the world,
// pass it on as it is, or refuse the joint. The differences show only for such an object or for
// nil.
enum class OtherRule : u8 {
    kDynamicsOrWorld,  // an other object without dynamics means the world
    kAnyOrWorld,       // any object; none means the world
    kDynamicsOnly,     // both objects must have dynamics
};

using JointCreator = bool (DYNController::*)(u32, Object*);

// (hObject, hOtherObject, sName) -> (bOK)
i32 CreateJoint(Slot slot, i32 argc, const Value* arguments, Value* results, JointCreator creator, OtherRule rule) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    DYNController* c = Dynamics(args);
    // The first object must already have a controller. None is created here, so a body call has to
    // come before the joint call.
    if (c == nullptr) {
        out.Boolean(false);
        return out.Done();
    }
    // nil is the world; another value that is no object is reported.
    Object* other = args.IsNil(1) ? nullptr : ObjectArg(args, 1);
    // Worked out once, before other can be changed below. It is false for nil and for an invalid
    // object as well as for an object without a controller.
    const bool otherHasDynamics = other != nullptr && other->GetDynamicsController() != nullptr;
    // Under this rule nil is refused too, as there is no second body to join.
    if (rule == OtherRule::kDynamicsOnly && !otherHasDynamics) {
        out.Boolean(false);
        return out.Done();
    }
    // Dropping the object turns the joint into one with the world, so it will not follow the
    // object that the script named.
    if (rule == OtherRule::kDynamicsOrWorld && !otherHasDynamics) {
        other = nullptr;
    }
    // Here the creator's answer does reach the script, unlike with the joint setters, so this is
    // the place for a script to learn of a failure.
    out.Boolean((c->*creator)(JointKey(args, 2), other));
    return out.Done();
}

// (hObject, nValue): stores the value, clamped at 0 when clamp is set.
using ScalarSetter = bool (DYNController::*)(float);
using ScalarGetter = float (DYNController::*)() const;

i32 SetScalar(Slot slot, i32 argc, const Value* arguments, Value* results, ScalarSetter setter, bool clamp) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    DYNController* c = Dynamics(args);
    float value = 0.0f;
    // With clamp set, -3 is stored as 0; without it the sign is kept, as the idle thresholds and
    // the idle time do. A number that is not finite leaves the stored value as it was.
    if (c != nullptr && args.FiniteNumber(1, &value)) {
        (c->*setter)(clamp ? AtLeastZero(value) : value);
    }
    return out.Done();
}

i32 GetScalar(Slot slot, i32 argc, const Value* arguments, Value* results, ScalarGetter getter) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    const DYNController* c = Dynamics(args);
    // The getter is called through a pointer to member. An object without dynamics reads as 0, the
    // same as a stored 0.
    out.Number(c != nullptr ? (c->*getter)() : 0.0f);
    return out.Done();
}

using VectorSetter = bool (DYNController::*)(const Vector3&);
using VectorGetter = const Vector3& (DYNController::*)() const;

// (hObject, nValue): the value clamped at 0 on all three axes.
i32 SetDampingAll(Slot slot, i32 argc, const Value* arguments, Value* results, VectorSetter setter) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    DYNController* c = Dynamics(args);
    float value = 0.0f;
    if (c != nullptr && args.FiniteNumber(1, &value)) {
        // Clamped once and then used for x, y and z, so 0.5 becomes (0.5, 0.5, 0.5) and -1 becomes
        // (0, 0, 0).
        value = AtLeastZero(value);
        (c->*setter)({value, value, value});
    }
    return out.Done();
}

// (hObject, nX, nY, nZ): each clamped at 0.
i32 SetDampingEach(Slot slot, i32 argc, const Value* arguments, Value* results, VectorSetter setter) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    DYNController* c = Dynamics(args);
    Vector3 v;
    // One number that is not finite refuses the whole call, so the axes cannot end up partly
    // changed. Otherwise each is clamped alone: (-1, 0.2, 3) is passed on as (0, 0.2, 3).
    if (c != nullptr && FiniteVector(args, 1, &v)) {
        (c->*setter)({AtLeastZero(v.x), AtLeastZero(v.y), AtLeastZero(v.z)});
    }
    return out.Done();
}

i32 GetVector(Slot slot, i32 argc, const Value* arguments, Value* results, VectorGetter getter) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    const DYNController* c = Dynamics(args);
    // Both branches are void calls that add three results, so the number of values does not depend
    // on whether the object has dynamics.
    c != nullptr ? PutVector(out, (c->*getter)()) : PutZeros(out);
    return out.Done();
}

// (hObject, nX, nY, nZ, nSpace): the vector into world space, then handed
// to the controller.
i32 WorldVectorCall(Slot slot, i32 argc, const Value* arguments, Value* results, VectorSetter setter) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    Object* object = nullptr;
    DYNController* c = Dynamics(args, &object);
    Vector3 v;
    // Arguments 1 to 3 are the vector and 4 the space code. The finite test comes before the
    // conversion, so a bad number is reported under the position at which the script passed it.
    if (c != nullptr && FiniteVector(args, 1, &v)) {
        (c->*setter)(DirectionToWorld(object, v, args.Unsigned(4)));
    }
    return out.Done();
}

// (hObject, nSpace) -> (nX, nY, nZ)
i32 GetVelocity(Slot slot, i32 argc, const Value* arguments, Value* results, VectorGetter getter) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    Object* object = nullptr;
    // The object is kept beside its controller because the conversion needs its transform, while
    // the velocity itself is held in world space by the controller.
    const DYNController* c = Dynamics(args, &object);
    if (c == nullptr) {
        PutZeros(out);
    } else {
        // The counterpart of WorldVectorCall: a velocity set with one space code can be read back
        // in the same space, as long as the object has not turned in between.
        PutVector(out, DirectionFromWorld(object, (c->*getter)(), args.Unsigned(1)));
    }
    return out.Done();
}

using StateSetter = void (DYNController::*)(bool);

// (hObject, bOn): the switch and its change flag, changed or not.
i32 SetSwitch(Slot slot, i32 argc, const Value* arguments, Value* results, StateSetter setter) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    DYNController* c = Dynamics(args);
    // There is no test for a change: the setter runs even when the switch already has that value.
    if (c != nullptr) {
        (c->*setter)(args.Boolean(1));
    }
    return out.Done();
}

// (hObject, nBit, bSet): bits 0 to 15 change; the flag is raised anyway.
i32 SetFilterBit(Slot slot, i32 argc, const Value* arguments, Value* results, bool mask) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    DYNController* c = Dynamics(args);
    if (c == nullptr) {
        return out.Done();
    }
    // The mask flag picks which of the two 16-bit words is edited; the same flag has to pick the
    // setter at the end, or one word would be copied over the other.
    u16 bits = mask ? c->GetCollideBits() : c->GetCategoryBits();
    const u32 bit = args.Unsigned(1);
    // Besides naming the bits that exist, the test keeps the shift in range, as shifting a 32-bit
    // value by 32 or more is undefined.
    if (bit < 16) {
        const u16 value = static_cast<u16>(1u << bit);
        // With bits 0x0005, setting bit 3 (value 8) gives 0x000D, and clearing bit 0 gives 0x0004.
        // The operators work on promoted ints and ~value has high bits set, so the cast brings the
        // result back to 16 bits.
        bits = static_cast<u16>(args.Boolean(2) ? (bits | value) : (bits & ~value));
    }
    // Runs for a bit above 15 too; the word is then written back with the value it already had.
    mask ? c->SetCollideBits(bits) : c->SetCategoryBits(bits);
    return out.Done();
}

i32 GetFilterBit(Slot slot, i32 argc, const Value* arguments, Value* results, bool mask) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    const DYNController* c = Dynamics(args);
    const u32 bit = args.Unsigned(1);
    const u16 bits = c == nullptr ? 0 : (mask ? c->GetCollideBits() : c->GetCategoryBits());
    // The range test stands first and guards the shift. A bit above 15 reads as false, and so does
    // each bit of an object without dynamics.
    out.Boolean(bit < 16 && (bits & (1u << bit)) != 0);
    return out.Done();
}

// The contact at argument 1, or null past the count.
const DYNController::Contact* ContactArg(const ScriptAPIArguments& args, const DYNController* c) {
    const u32 index = args.Unsigned(1);
    // Indices count from 0, so with 3 contacts 0 to 2 are accepted. The pointer refers to the
    // controller's own contact data, so it should be used within the call and not be kept.
    return c != nullptr && index < c->GetLastContactCount() ? &c->GetLastContactAt(index) : nullptr;
}

}  // namespace

// [SECTION] bodies and shapes

i32 AIAPI::dynamics::getBodyType(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::dynamics_getBodyType, argc, arguments);
    ScriptAPIResults out(results);
    const DYNController* c = Dynamics(args);
    // A controller can exist without a body, for instance before a composite or shape is built.
    // That case and a missing controller both give nil, so scripts need a single test.
    if (c != nullptr && c->GetBodyType() != DYNController::kBodyNone) {
        out.Unsigned(c->GetBodyType());
    } else {
        out.Nil();
    }
    return out.Done();
}

i32 AIAPI::dynamics::createSphereBody(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::dynamics_createSphereBody, argc, arguments);
    ScriptAPIResults out(results);
    Object* object = ObjectArg(args);
    float radius = 0.0f;
    // The size is checked before a controller is asked for, so a refused radius does not leave an
    // object with an empty controller behind.
    DYNController* c = object != nullptr && SizeArg(args, 1, &radius) ? object->CreateDynamicsController() : nullptr;
    // The signed radius decides here and is then passed on as it is; taking the absolute value
    // earlier would lose the information this step needs.
    ReplaceWhenNegative(c, DYNController::kBodySphere, radius < 0.0f);
    out.Boolean(c != nullptr && c->CreateSphereBody(radius));
    return out.Done();
}

i32 AIAPI::dynamics::createBoxBody(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::dynamics_createBoxBody, argc, arguments);
    ScriptAPIResults out(results);
    Object* object = ObjectArg(args);
    // Zeroed because the checks below stop at the first failure, and the sign test after them
    // reads all three sizes even when some were never filled.
    float size[3] = {};
    // Checked from left to right, so a call with several bad sizes reports the first one only.
    const bool usable = object != nullptr && SizeArg(args, 1, &size[0]) && SizeArg(args, 2, &size[1]) &&
                        SizeArg(args, 3, &size[2]);
    DYNController* c = usable ? object->CreateDynamicsController() : nullptr;
    // One negative size is enough: a box of 1, -2, 3 replaces an existing box body just as three
    // negative sizes would.
    ReplaceWhenNegative(c, DYNController::kBodyBox, size[0] < 0.0f || size[1] < 0.0f || size[2] < 0.0f);
    out.Boolean(c != nullptr && c->CreateBoxBody({size[0], size[1], size[2]}));
    return out.Done();
}

i32 AIAPI::dynamics::createCapsuleBody(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::dynamics_createCapsuleBody, argc, arguments);
    ScriptAPIResults out(results);
    Object* object = ObjectArg(args);
    float radius = 0.0f;
    float length = 0.0f;
    // The radius must not be zero, but the length only has to be finite: a length of 0 is let
    // through to the controller.
    const bool usable = object != nullptr && SizeArg(args, 1, &radius) && args.FiniteNumber(2, &length);
    DYNController* c = usable ? object->CreateDynamicsController() : nullptr;
    ReplaceWhenNegative(c, DYNController::kBodyCapsule, radius < 0.0f || length < 0.0f);
    // Argument 3 is read as a byte and handed over without a check here, and only once a
    // controller exists.
    out.Boolean(c != nullptr && c->CreateCapsuleBody(radius, length, args.Byte(3)));
    return out.Done();
}

i32 AIAPI::dynamics::createCompositeBody(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::dynamics_createCompositeBody, argc, arguments);
    ScriptAPIResults out(results);
    Object* object = ObjectArg(args);
    // The first step of three: this call starts the composite, the add functions put geometries
    // into it, and finalizeCompositeBody ends it. Only this step asks the object for a controller;
    // the others need one to be there.
    DYNController* c = object != nullptr ? object->CreateDynamicsController() : nullptr;
    if (c != nullptr) {
        c->CreateCompositeBody();
    }
    // Reports whether there is a controller, not what the composite call did.
    out.Boolean(c != nullptr);
    return out.Done();
}

i32 AIAPI::dynamics::addCompositeBodySphereGeometry(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::dynamics_addCompositeBodySphereGeometry, argc, arguments);
    ScriptAPIResults out(results);
    DYNController* c = Dynamics(args);
    float radius = 0.0f;
    Vector3 offset;
    // The radius is argument 1 and the offset 2 to 4. Only finiteness is tested, not zero as in
    // createSphereBody, so further judgement of the radius is up to the controller.
    const bool usable = c != nullptr && args.FiniteNumber(1, &radius) && FiniteVector(args, 2, &offset);
    // usable also guards the pointer: it is false when there is no controller, so the call through
    // c is never reached then.
    out.Boolean(usable && c->AddCompositeSphere(radius, offset));
    return out.Done();
}

i32 AIAPI::dynamics::addCompositeBodyBoxGeometry(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::dynamics_addCompositeBodyBoxGeometry, argc, arguments);
    ScriptAPIResults out(results);
    DYNController* c = Dynamics(args);
    Vector3 size;
    Vector3 offset;
    // Six numbers in two groups, the size at 1 to 3 and the offset at 4 to 6. The first bad one
    // ends the call before the controller is touched.
    const bool usable = c != nullptr && FiniteVector(args, 1, &size) && FiniteVector(args, 4, &offset);
    out.Boolean(usable && c->AddCompositeBox(size, offset));
    return out.Done();
}

i32 AIAPI::dynamics::addCompositeBodyCapsuleGeometry(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::dynamics_addCompositeBodyCapsuleGeometry, argc, arguments);
    ScriptAPIResults out(results);
    DYNController* c = Dynamics(args);
    float size[2] = {};
    Vector3 offset;
    // Argument 3 sits between the two groups and is a byte, so the sizes take 1 and 2 and the
    // offset starts at 4.
    const bool usable = c != nullptr && FiniteNumbers(args, 1, 2, size) && FiniteVector(args, 4, &offset);
    out.Boolean(usable && c->AddCompositeCapsule(size[0], size[1], args.Byte(3), offset));
    return out.Done();
}

i32 AIAPI::dynamics::finalizeCompositeBody(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::dynamics_finalizeCompositeBody, argc, arguments);
    ScriptAPIResults out(results);
    DYNController* c = Dynamics(args);
    // True only if the controller accepts the composite; an object without a controller gives
    // false.
    out.Boolean(c != nullptr && c->FinalizeCompositeBody());
    return out.Done();
}

i32 AIAPI::dynamics::destroyBody(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::dynamics_destroyBody, argc, arguments);
    ScriptAPIResults out(results);
    Object* object = nullptr;
    if (Dynamics(args, &object) != nullptr) {
        // Removes the whole controller, not just its body, so settings such as mass or damping go
        // with it. The getters then answer with their values for an object without dynamics. The
        // object pointer is valid here because a controller was found.
        object->DestroyDynamicsController();
    }
    return out.Done();
}

i32 AIAPI::dynamics::setOffset(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::dynamics_setOffset, argc, arguments);
    ScriptAPIResults out(results);
    DYNController* c = Dynamics(args);
    Vector3 offset;
    // Passed on without a space code or conversion, unlike the force and velocity vectors.
    if (c != nullptr && FiniteVector(args, 1, &offset)) {
        c->SetBodyOffset(offset);
    }
    return out.Done();
}

i32 AIAPI::dynamics::getOffset(i32 argc, const Value* arguments, Value* results) {
    // Gives (0, 0, 0) for an object without dynamics, the same as for a body that has no offset.
    return GetVector(Slot::dynamics_getOffset, argc, arguments, results, &DYNController::GetBodyOffset);
}

// [SECTION] parameters and switches

i32 AIAPI::dynamics::setMass(i32 argc, const Value* arguments, Value* results) {
    // The final true asks for the clamp, so a negative mass reaches the controller as 0. Friction,
    // bounce, the bounce threshold and the two speed limits are handled the same way.
    return SetScalar(Slot::dynamics_setMass, argc, arguments, results, &DYNController::SetMass, true);
}

i32 AIAPI::dynamics::getMass(i32 argc, const Value* arguments, Value* results) {
    return GetScalar(Slot::dynamics_getMass, argc, arguments, results, &DYNController::GetMass);
}

i32 AIAPI::dynamics::setFriction(i32 argc, const Value* arguments, Value* results) {
    return SetScalar(Slot::dynamics_setFriction, argc, arguments, results, &DYNController::SetFriction, true);
}

i32 AIAPI::dynamics::getFriction(i32 argc, const Value* arguments, Value* results) {
    return GetScalar(Slot::dynamics_getFriction, argc, arguments, results, &DYNController::GetFriction);
}

i32 AIAPI::dynamics::setBounce(i32 argc, const Value* arguments, Value* results) {
    // Clamped at 0 from below only; values above 1 are passed on.
    return SetScalar(Slot::dynamics_setBounce, argc, arguments, results, &DYNController::SetBounce, true);
}

i32 AIAPI::dynamics::getBounce(i32 argc, const Value* arguments, Value* results) {
    return GetScalar(Slot::dynamics_getBounce, argc, arguments, results, &DYNController::GetBounce);
}

i32 AIAPI::dynamics::setBounceThreshold(i32 argc, const Value* arguments, Value* results) {
    return SetScalar(Slot::dynamics_setBounceThreshold, argc, arguments, results, &DYNController::SetBounceThreshold,
                     true);
}

i32 AIAPI::dynamics::getBounceThreshold(i32 argc, const Value* arguments, Value* results) {
    return GetScalar(Slot::dynamics_getBounceThreshold, argc, arguments, results,
                     &DYNController::GetBounceThreshold);
}

i32 AIAPI::dynamics::setLinearDamping(i32 argc, const Value* arguments, Value* results) {
    // This and the Ex form below end in the same controller setter, so the later call replaces
    // what the earlier one stored on all three axes.
    return SetDampingAll(Slot::dynamics_setLinearDamping, argc, arguments, results, &DYNController::SetLinearDamping);
}

i32 AIAPI::dynamics::setLinearDampingEx(i32 argc, const Value* arguments, Value* results) {
    return SetDampingEach(Slot::dynamics_setLinearDampingEx, argc, arguments, results,
                          &DYNController::SetLinearDamping);
}

i32 AIAPI::dynamics::getLinearDamping(i32 argc, const Value* arguments, Value* results) {
    // Returns three numbers even when the damping was set by the single-value form, in which case
    // they are equal.
    return GetVector(Slot::dynamics_getLinearDamping, argc, arguments, results, &DYNController::GetLinearDamping);
}

i32 AIAPI::dynamics::setAngularDamping(i32 argc, const Value* arguments, Value* results) {
    // The angular pair is built like the linear one: one shared setter, with a single value spread
    // over the axes here and a value for each axis in the Ex form.
    return SetDampingAll(Slot::dynamics_setAngularDamping, argc, arguments, results,
                         &DYNController::SetAngularDamping);
}

i32 AIAPI::dynamics::setAngularDampingEx(i32 argc, const Value* arguments, Value* results) {
    return SetDampingEach(Slot::dynamics_setAngularDampingEx, argc, arguments, results,
                          &DYNController::SetAngularDamping);
}

i32 AIAPI::dynamics::getAngularDamping(i32 argc, const Value* arguments, Value* results) {
    return GetVector(Slot::dynamics_getAngularDamping, argc, arguments, results, &DYNController::GetAngularDamping);
}

i32 AIAPI::dynamics::setMaxAngularSpeed(i32 argc, const Value* arguments, Value* results) {
    // Only a setter is offered for this limit and for the linear one, so a script that needs the
    // value later has to remember it.
    return SetScalar(Slot::dynamics_setMaxAngularSpeed, argc, arguments, results, &DYNController::SetMaxAngularSpeed,
                     true);
}

i32 AIAPI::dynamics::setMaxLinearSpeed(i32 argc, const Value* arguments, Value* results) {
    return SetScalar(Slot::dynamics_setMaxLinearSpeed, argc, arguments, results, &DYNController::SetMaxLinearSpeed,
                     true);
}

i32 AIAPI::dynamics::setPositionLimits(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::dynamics_setPositionLimits, argc, arguments);
    ScriptAPIResults out(results);
    DYNController* c = Dynamics(args);
    Vector3 minimum;
    Vector3 maximum;
    // All six numbers have to be finite or neither corner changes. The corners are passed on as
    // given, without a check that each minimum lies below its maximum.
    if (c != nullptr && FiniteVector(args, 1, &minimum) && FiniteVector(args, 4, &maximum)) {
        c->SetPositionLimits(minimum, maximum);
    }
    return out.Done();
}

i32 AIAPI::dynamics::setEnabled(i32 argc, const Value* arguments, Value* results) {
    // The switch functions differ only in the controller method they name. Each needs an existing
    // controller, so a switch set before the body is created is not remembered.
    return SetSwitch(Slot::dynamics_setEnabled, argc, arguments, results, &DYNController::SetEnabled);
}

i32 AIAPI::dynamics::setCollisionsEnabled(i32 argc, const Value* arguments, Value* results) {
    return SetSwitch(Slot::dynamics_setCollisionsEnabled, argc, arguments, results,
                     &DYNController::SetCollisionsEnabled);
}

i32 AIAPI::dynamics::setRotationEnabled(i32 argc, const Value* arguments, Value* results) {
    return SetSwitch(Slot::dynamics_setRotationEnabled, argc, arguments, results,
                     &DYNController::SetRotationEnabled);
}

i32 AIAPI::dynamics::setPositionLimitsEnabled(i32 argc, const Value* arguments, Value* results) {
    // Turns the bounds on or off; the bounds themselves come from setPositionLimits, so a script
    // normally uses both calls.
    return SetSwitch(Slot::dynamics_setPositionLimitsEnabled, argc, arguments, results,
                     &DYNController::SetPositionLimitsEnabled);
}

i32 AIAPI::dynamics::setGravityEnabled(i32 argc, const Value* arguments, Value* results) {
    return SetSwitch(Slot::dynamics_setGravityEnabled, argc, arguments, results, &DYNController::SetGravityEnabled);
}

i32 AIAPI::dynamics::setAutoIdleEnabled(i32 argc, const Value* arguments, Value* results) {
    return SetSwitch(Slot::dynamics_setAutoIdleEnabled, argc, arguments, results,
                     &DYNController::SetAutoIdleEnabled);
}

i32 AIAPI::dynamics::setAutoIdleLinearThreshold(i32 argc, const Value* arguments, Value* results) {
    // No clamp for the two idle thresholds and the idle time: a negative number reaches the
    // controller with its sign, unlike mass or friction.
    return SetScalar(Slot::dynamics_setAutoIdleLinearThreshold, argc, arguments, results,
                     &DYNController::SetIdleLinearThreshold, false);
}

i32 AIAPI::dynamics::setAutoIdleAngularThreshold(i32 argc, const Value* arguments, Value* results) {
    return SetScalar(Slot::dynamics_setAutoIdleAngularThreshold, argc, arguments, results,
                     &DYNController::SetIdleAngularThreshold, false);
}

i32 AIAPI::dynamics::setAutoIdleTime(i32 argc, const Value* arguments, Value* results) {
    return SetScalar(Slot::dynamics_setAutoIdleTime, argc, arguments, results, &DYNController::SetIdleTime, false);
}

i32 AIAPI::dynamics::setIdle(i32 argc, const Value* arguments, Value* results) {
    // Both directions use this call: true puts the body to rest and false wakes it. isIdle below
    // reads the state back.
    return SetSwitch(Slot::dynamics_setIdle, argc, arguments, results, &DYNController::SetIdle);
}

i32 AIAPI::dynamics::isIdle(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::dynamics_isIdle, argc, arguments);
    ScriptAPIResults out(results);
    const DYNController* c = Dynamics(args);
    // An object without dynamics counts as idle, since nothing moves it. The null test has to stay
    // first, because it also guards the call behind it.
    out.Boolean(c == nullptr || c->HasState(DYNController::kStateIdle));
    return out.Done();
}

i32 AIAPI::dynamics::setStatic(i32 argc, const Value* arguments, Value* results) {
    return SetSwitch(Slot::dynamics_setStatic, argc, arguments, results, &DYNController::SetStatic);
}

i32 AIAPI::dynamics::isStatic(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::dynamics_isStatic, argc, arguments);
    ScriptAPIResults out(results);
    const DYNController* c = Dynamics(args);
    // The opposite default to isIdle: without a controller the answer is false, so a script cannot
    // take an object for a static body when it has no body.
    out.Boolean(c != nullptr && c->HasState(DYNController::kStateStatic));
    return out.Done();
}

i32 AIAPI::dynamics::setCollisionCategoryBit(i32 argc, const Value* arguments, Value* results) {
    // The last argument selects the category word; the mask functions below pass true for the
    // collide word. Getter and setter of a pair must pass the same value.
    return SetFilterBit(Slot::dynamics_setCollisionCategoryBit, argc, arguments, results, false);
}

i32 AIAPI::dynamics::getCollisionCategoryBit(i32 argc, const Value* arguments, Value* results) {
    return GetFilterBit(Slot::dynamics_getCollisionCategoryBit, argc, arguments, results, false);
}

i32 AIAPI::dynamics::setCollisionMaskBit(i32 argc, const Value* arguments, Value* results) {
    return SetFilterBit(Slot::dynamics_setCollisionMaskBit, argc, arguments, results, true);
}

i32 AIAPI::dynamics::getCollisionMaskBit(i32 argc, const Value* arguments, Value* results) {
    return GetFilterBit(Slot::dynamics_getCollisionMaskBit, argc, arguments, results, true);
}

// [SECTION] forces, velocities and contacts

i32 AIAPI::dynamics::addForce(i32 argc, const Value* arguments, Value* results) {
    // Forces, torques, impulses and the two velocity setters share one path: arguments 1 to 3 are
    // turned from the space of argument 4 into world space. In the object's own space, (0, 0, 1)
    // therefore pushes along its current z axis.
    return WorldVectorCall(Slot::dynamics_addForce, argc, arguments, results, &DYNController::AddForce);
}

i32 AIAPI::dynamics::addTorque(i32 argc, const Value* arguments, Value* results) {
    return WorldVectorCall(Slot::dynamics_addTorque, argc, arguments, results, &DYNController::AddTorque);
}

i32 AIAPI::dynamics::addLinearImpulse(i32 argc, const Value* arguments, Value* results) {
    return WorldVectorCall(Slot::dynamics_addLinearImpulse, argc, arguments, results,
                           &DYNController::AddLinearImpulse);
}

i32 AIAPI::dynamics::addAngularImpulse(i32 argc, const Value* arguments, Value* results) {
    return WorldVectorCall(Slot::dynamics_addAngularImpulse, argc, arguments, results,
                           &DYNController::AddAngularImpulse);
}

i32 AIAPI::dynamics::getAngularVelocity(i32 argc, const Value* arguments, Value* results) {
    return GetVelocity(Slot::dynamics_getAngularVelocity, argc, arguments, results,
                       &DYNController::GetAngularVelocity);
}

i32 AIAPI::dynamics::setAngularVelocity(i32 argc, const Value* arguments, Value* results) {
    // Goes through the same conversion as a force, so the space code means the same for both.
    return WorldVectorCall(Slot::dynamics_setAngularVelocity, argc, arguments, results,
                           &DYNController::SetAngularVelocity);
}

i32 AIAPI::dynamics::getLinearVelocity(i32 argc, const Value* arguments, Value* results) {
    return GetVelocity(Slot::dynamics_getLinearVelocity, argc, arguments, results, &DYNController::GetLinearVelocity);
}

i32 AIAPI::dynamics::setLinearVelocity(i32 argc, const Value* arguments, Value* results) {
    // Works like the angular form; getLinearVelocity with the same space code is its counterpart.
    return WorldVectorCall(Slot::dynamics_setLinearVelocity, argc, arguments, results,
                           &DYNController::SetLinearVelocity);
}

i32 AIAPI::dynamics::getLinearSpeed(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::dynamics_getLinearSpeed, argc, arguments);
    ScriptAPIResults out(results);
    const DYNController* c = Dynamics(args);
    // Needs no space code, because turning a vector does not change its length: a velocity of (3,
    // 0, 4) gives 5 in every rotated frame.
    out.Number(c != nullptr ? c->GetLinearVelocity().Length() : 0.0f);
    return out.Done();
}

i32 AIAPI::dynamics::getTimeSinceLastCollision(i32 argc, const Value* arguments, Value* results) {
    // An object without dynamics reads as 0, which looks like a collision just now, so a script
    // may want to check the body type first.
    return GetScalar(Slot::dynamics_getTimeSinceLastCollision, argc, arguments, results,
                     &DYNController::GetTimeSinceLastCollision);
}

i32 AIAPI::dynamics::getLastCollisionContactCount(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::dynamics_getLastCollisionContactCount, argc, arguments);
    ScriptAPIResults out(results);
    const DYNController* c = Dynamics(args);
    // The upper bound for the index of the contact functions below, which counts from 0. It is 0
    // when there is no controller.
    out.Unsigned(c != nullptr ? c->GetLastContactCount() : 0);
    return out.Done();
}

i32 AIAPI::dynamics::getLastCollisionContactPositionAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::dynamics_getLastCollisionContactPositionAt, argc, arguments);
    ScriptAPIResults out(results);
    // ContactArg accepts the null that Dynamics may give, so the missing controller and the index
    // past the end both arrive here as a null contact.
    const DYNController::Contact* contact = ContactArg(args, Dynamics(args));
    // The position is written out as stored, with no space code to convert it, and a missing
    // contact gives three nils.
    contact != nullptr ? PutVector(out, contact->position) : PutNils(out);
    return out.Done();
}

i32 AIAPI::dynamics::getLastCollisionContactNormalAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::dynamics_getLastCollisionContactNormalAt, argc, arguments);
    ScriptAPIResults out(results);
    const DYNController::Contact* contact = ContactArg(args, Dynamics(args));
    // Same rules as for the position, so the two functions called with one index describe the same
    // contact as long as no new contacts were stored in between.
    contact != nullptr ? PutVector(out, contact->normal) : PutNils(out);
    return out.Done();
}

i32 AIAPI::dynamics::getLastCollisionContactObjectAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::dynamics_getLastCollisionContactObjectAt, argc, arguments);
    ScriptAPIResults out(results);
    const DYNController* c = Dynamics(args);
    const u32 index = args.Unsigned(1);
    // Gives one handle value, made from null when there is no controller. The controller looks up
    // the object itself, so ContactArg is not used here.
    out.Handle(AIModelManager::kHandleObject, c != nullptr ? c->GetLastContactObject(index) : nullptr);
    return out.Done();
}

// [SECTION] joints

i32 AIAPI::dynamics::createBallJoint(i32 argc, const Value* arguments, Value* results) {
    // With this rule a second object that has no dynamics is replaced by the world, so the ball
    // joint holds the body to the world instead.
    return CreateJoint(Slot::dynamics_createBallJoint, argc, arguments, results, &DYNController::CreateBallJoint,
                       OtherRule::kDynamicsOrWorld);
}

i32 AIAPI::dynamics::createSliderJoint(i32 argc, const Value* arguments, Value* results) {
    // Here the second object is passed on even without dynamics, and nil means the world. The
    // hinge and universal joints follow the same rule.
    return CreateJoint(Slot::dynamics_createSliderJoint, argc, arguments, results,
                       &DYNController::CreateSliderJoint, OtherRule::kAnyOrWorld);
}

i32 AIAPI::dynamics::createHingeJoint(i32 argc, const Value* arguments, Value* results) {
    return CreateJoint(Slot::dynamics_createHingeJoint, argc, arguments, results, &DYNController::CreateHingeJoint,
                       OtherRule::kAnyOrWorld);
}

i32 AIAPI::dynamics::createHinge2Joint(i32 argc, const Value* arguments, Value* results) {
    // The strictest rule of the five: both objects need a controller, so nil or a plain object
    // gives false and no joint is made.
    return CreateJoint(Slot::dynamics_createHinge2Joint, argc, arguments, results,
                       &DYNController::CreateHinge2Joint, OtherRule::kDynamicsOnly);
}

i32 AIAPI::dynamics::createUniversalJoint(i32 argc, const Value* arguments, Value* results) {
    return CreateJoint(Slot::dynamics_createUniversalJoint, argc, arguments, results,
                       &DYNController::CreateUniversalJoint, OtherRule::kAnyOrWorld);
}

i32 AIAPI::dynamics::destroyJoint(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::dynamics_destroyJoint, argc, arguments);
    ScriptAPIResults out(results);
    DYNController* c = Dynamics(args);
    if (c != nullptr) {
        // The key has to be built from the same name as at creation. The controller's answer, if
        // there is one, is not passed to the script.
        c->DestroyJoint(JointKey(args, 1));
    }
    return out.Done();
}

// The last parameter says whether the vector is a point. It is true for anchors, whose position
// counts, and false for axes, which are directions only; mixing them up would shift an axis by the
// object's position.
#define KORVA_JOINT_VECTOR(name, Setter, point)                                                              \
    i32 AIAPI::dynamics::name(i32 argc, const Value* arguments, Value* results) {                            \
        return SetJointVector(Slot::dynamics_##name, argc, arguments, results, &DYNController::Setter, point); \
    }
// The scale is the degree factor for angle limits and for the motor speed, which scripts give in
// degrees, and 1 for values that are passed on unchanged, such as forces, ERP, CFM and slider
// positions.
#define KORVA_JOINT_VALUE(name, Setter, scale)                                                               \
    i32 AIAPI::dynamics::name(i32 argc, const Value* arguments, Value* results) {                            \
        return SetJointValue(Slot::dynamics_##name, argc, arguments, results, &DYNController::Setter, scale); \
    }

// The script name also forms the Slot name, so each entry needs a slot of exactly that spelling.
// For example, a hinge limit of 45 reaches the controller as about 0.7854 radians, while a slider
// limit of 45 arrives as 45.
KORVA_JOINT_VECTOR(setBallJointAnchor, SetBallJointAnchor, true)
KORVA_JOINT_VECTOR(setSliderJointAxis, SetSliderJointAxis, false)
KORVA_JOINT_VECTOR(setHingeJointAnchor, SetHingeJointAnchor, true)
KORVA_JOINT_VECTOR(setHingeJointAxis, SetHingeJointAxis, false)
KORVA_JOINT_VALUE(setHingeJointAxisAngleLimitMin, SetHingeJointAxisAngleLimitMin, kRadiansPerDegree)
KORVA_JOINT_VALUE(setHingeJointAxisAngleLimitMax, SetHingeJointAxisAngleLimitMax, kRadiansPerDegree)
KORVA_JOINT_VALUE(setHingeJointAxisAngleLimitERP, SetHingeJointAxisAngleLimitERP, 1.0f)
KORVA_JOINT_VALUE(setHingeJointAxisAngleLimitCFM, SetHingeJointAxisAngleLimitCFM, 1.0f)
KORVA_JOINT_VECTOR(setHinge2JointAnchor, SetHinge2JointAnchor, true)
KORVA_JOINT_VECTOR(setHinge2JointAxis1, SetHinge2JointAxis1, false)
KORVA_JOINT_VECTOR(setHinge2JointAxis2, SetHinge2JointAxis2, false)
KORVA_JOINT_VALUE(setHinge2JointAxis1AngleLimitMin, SetHinge2JointAxis1AngleLimitMin, kRadiansPerDegree)
KORVA_JOINT_VALUE(setHinge2JointAxis1AngleLimitMax, SetHinge2JointAxis1AngleLimitMax, kRadiansPerDegree)
KORVA_JOINT_VALUE(setHinge2JointAxis1AngleLimitERP, SetHinge2JointAxis1AngleLimitERP, 1.0f)
KORVA_JOINT_VALUE(setHinge2JointAxis1AngleLimitCFM, SetHinge2JointAxis1AngleLimitCFM, 1.0f)
KORVA_JOINT_VALUE(setHinge2JointAxis2MotorSpeed, SetHinge2JointAxis2MotorSpeed, kRadiansPerDegree)
KORVA_JOINT_VALUE(setHinge2JointAxis2MotorMaxForce, SetHinge2JointAxis2MotorMaxForce, 1.0f)
KORVA_JOINT_VALUE(setHinge2JointAxis1SuspensionERP, SetHinge2JointAxis1SuspensionERP, 1.0f)
KORVA_JOINT_VALUE(setHinge2JointAxis1SuspensionCFM, SetHinge2JointAxis1SuspensionCFM, 1.0f)
KORVA_JOINT_VECTOR(setUniversalJointAnchor, SetUniversalJointAnchor, true)
KORVA_JOINT_VECTOR(setUniversalJointAxis1, SetUniversalJointAxis1, false)
KORVA_JOINT_VECTOR(setUniversalJointAxis2, SetUniversalJointAxis2, false)
KORVA_JOINT_VALUE(setUniversalJointAxis1AngleLimitMin, SetUniversalJointAxis1AngleLimitMin, kRadiansPerDegree)
KORVA_JOINT_VALUE(setUniversalJointAxis1AngleLimitMax, SetUniversalJointAxis1AngleLimitMax, kRadiansPerDegree)
KORVA_JOINT_VALUE(setUniversalJointAxis1AngleLimitERP, SetUniversalJointAxis1AngleLimitERP, 1.0f)
KORVA_JOINT_VALUE(setUniversalJointAxis1AngleLimitCFM, SetUniversalJointAxis1AngleLimitCFM, 1.0f)
KORVA_JOINT_VALUE(setUniversalJointAxis2AngleLimitMin, SetUniversalJointAxis2AngleLimitMin, kRadiansPerDegree)
KORVA_JOINT_VALUE(setUniversalJointAxis2AngleLimitMax, SetUniversalJointAxis2AngleLimitMax, kRadiansPerDegree)
KORVA_JOINT_VALUE(setUniversalJointAxis2AngleLimitERP, SetUniversalJointAxis2AngleLimitERP, 1.0f)
KORVA_JOINT_VALUE(setUniversalJointAxis2AngleLimitCFM, SetUniversalJointAxis2AngleLimitCFM, 1.0f)
KORVA_JOINT_VALUE(setSliderJointAxisPositionLimitMin, SetSliderJointAxisPositionLimitMin, 1.0f)
KORVA_JOINT_VALUE(setSliderJointAxisPositionLimitMax, SetSliderJointAxisPositionLimitMax, 1.0f)
KORVA_JOINT_VALUE(setSliderJointAxisPositionLimitERP, SetSliderJointAxisPositionLimitERP, 1.0f)
KORVA_JOINT_VALUE(setSliderJointAxisPositionLimitCFM, SetSliderJointAxisPositionLimitCFM, 1.0f)
KORVA_JOINT_VALUE(setSliderJointAxisPositionLimitBounce, SetSliderJointAxisPositionLimitBounce, 1.0f)

#undef KORVA_JOINT_VECTOR
#undef KORVA_JOINT_VALUE
