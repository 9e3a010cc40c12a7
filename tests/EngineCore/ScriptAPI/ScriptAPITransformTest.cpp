/*
 * Calls the object transform functions of the script API through a test host and checks what comes
 * back. A call passes a handle followed by plain numbers, so spaces, options and blend factors
 * travel as floats, and small helpers build that list and turn results into vectors and
 * quaternions. Values written through one slot are read back through others, from the Object
 * itself, or against a model built with glm. Space 0 is global, 1 is relative to the parent and 2
 * is the object's own. Many checks rely on the state left by the lines before them.
 */
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "support/MathExpect.h"
#include "support/ScriptCallValues.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

// The largest finite float, which the bounds readers return for a handle that resolves to nothing.
// It is compared with zero tolerance, so the literal has to round to exactly that value.
constexpr float kMax = 3.4028235e38f;

Vector3 Vec(const Host::CallResult& r) {
    EXPECT_EQ(r.count, 3);
    return {r.results[0].GetNumber(), r.results[1].GetNumber(), r.results[2].GetNumber()};
}

// Results arrive as x, y, z, w. In spaces 0 and 1 the sign of w is the opposite of the stored one,
// so this value can't be compared component by component with GetTransform().GetRotation().
Quaternion Quat(const Host::CallResult& r) {
    EXPECT_EQ(r.count, 4);
    return {r.results[0].GetNumber(), r.results[1].GetNumber(), r.results[2].GetNumber(), r.results[3].GetNumber()};
}

std::vector<Value> Args(const Value& h, const std::vector<float>& numbers) {
    std::vector<Value> values = {h};
    for (float n : numbers) {
        values.push_back(Host::N(n));
    }
    return values;
}

Vector3 FromGlm(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}

// One node of the reference chain: script quaternion (x, y, z, w) is the
// glm rotation quat(w, x, y, z).
struct ReferenceNode {
    glm::vec3 translation;
    // The four-float glm constructor takes w first, but the tests hand x, y, z and w to the script
    // by member name, so no sign or order has to be converted.
    glm::quat rotation;
    glm::vec3 scale;
};

}  // namespace

// ---- readers and writers against a glm model of the hierarchy

TEST(ScriptAPITransformHierarchy, RandomFourDeepChainsMatchTheGlmReferenceDirtyAndClean) {
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> scale(0.5f, 2.0f);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        Host host;
        Object* objects[4];
        for (u32 i = 0; i < 4; ++i) {
            objects[i] = host.AddObject(10 + i);
        }
        Host::Scope scope(host);
        Value handles[4];
        ReferenceNode nodes[4];
        glm::mat4 global[4];
        glm::quat globalRotation[4];
        for (u32 i = 0; i < 4; ++i) {
            handles[i] = host.H(kObject, objects[i]);
            if (i > 0) {
                // The link is made before any local value is written, and the writes below use
                // space 1, relative to the parent. The expected global matrix is therefore simply
                // the parent's times the local one.
                host.Call(Slot::object_setParent, {handles[i], handles[i - 1], Host::B(false)});
            }
            ReferenceNode& n = nodes[i];
            n.translation = {unit(random) * 5, unit(random) * 5, unit(random) * 5};
            n.rotation = glm::normalize(glm::quat(unit(random), unit(random), unit(random), unit(random)));
            // Uneven per axis but between 0.5 and 2, so no matrix collapses and the inverses
            // needed on the way back from global space exist.
            n.scale = {scale(random), scale(random), scale(random)};
            host.Call(Slot::object_setTranslation,
                      Args(handles[i], {n.translation.x, n.translation.y, n.translation.z, 1}));
            host.Call(Slot::object_setRotationQuaternion,
                      Args(handles[i], {n.rotation.x, n.rotation.y, n.rotation.z, n.rotation.w, 1}));
            host.Call(Slot::object_setScale, Args(handles[i], {n.scale.x, n.scale.y, n.scale.z}));
            const glm::mat4 local = glm::translate(glm::mat4(1.0f), n.translation) * glm::mat4_cast(n.rotation) *
                                    glm::scale(glm::mat4(1.0f), n.scale);
            global[i] = i == 0 ? local : global[i - 1] * local;
            // Kept as its own product and not taken from the matrix: uneven scales under rotated
            // parents put stretch and shear into the upper 3x3 part, while the axis, direction and
            // rotation readers are expected to report pure rotation.
            globalRotation[i] = i == 0 ? n.rotation : globalRotation[i - 1] * n.rotation;
        }
        const glm::vec3 probe = {unit(random) * 3, unit(random) * 3, unit(random) * 3};
        // Dirty first (computed through the parents), then cached.
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "dirty" : "clean");
            if (pass == 1) {
                // The first pass reads before this call and the second after it, against the same
                // expected values. If the computed and the cached path disagree, one pass fails
                // and the trace text says which.
                objects[0]->UpdateTransformHierarchy(true);
            }
            for (u32 i = 0; i < 4; ++i) {
                const Value& h = handles[i];
                const glm::vec3 position = glm::vec3(global[i][3]);
                EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getTranslation, Args(h, {0}))),
                                        FromGlm(position), 2e-3f));
                // Axes are unit vectors taken from the rotation alone, so they get a tighter
                // tolerance than positions, whose size grows along the chain with each translation
                // and scale.
                EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getXAxis, Args(h, {0}))),
                                        FromGlm(globalRotation[i] * glm::vec3(1, 0, 0)), 1e-4f));
                EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getDirection, Args(h, {0}))),
                                        FromGlm(globalRotation[i] * glm::vec3(0, 0, -1)), 1e-4f));
                const Quaternion q = Quat(host.Call(Slot::object_getRotationQuaternion, Args(h, {0})));
                const glm::quat& g = globalRotation[i];
                // A quaternion and its negation are the same turn, so this compares rotations and
                // not components.
                EXPECT_TRUE(SameRotation(q, {g.x, g.y, g.z, g.w}, 1e-4f));
                const glm::vec3 point = glm::vec3(global[i] * glm::vec4(probe, 1.0f));
                // The last two numbers are the source and target space. From 2 to 0 the point goes
                // through the full global matrix, with scale and translation.
                EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_transformPoint,
                                                      Args(h, {probe.x, probe.y, probe.z, 2, 0}))),
                                        FromGlm(point), 2e-3f));
                EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_transformPoint,
                                                      Args(h, {point.x, point.y, point.z, 0, 2}))),
                                        FromGlm(probe), 2e-3f));
                // Vectors are turned only. The expected value leaves out translation and scale,
                // which is why it comes from globalRotation and not from the matrix.
                EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_transformVector,
                                                      Args(h, {probe.x, probe.y, probe.z, 2, 0}))),
                                        FromGlm(globalRotation[i] * probe), 1e-3f));
                if (i > 0) {
                    const glm::vec3 inParent = glm::vec3(glm::inverse(global[i - 1]) * glm::vec4(point, 1.0f));
                    EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_transformPoint,
                                                          Args(h, {point.x, point.y, point.z, 0, 1}))),
                                            FromGlm(inParent), 2e-3f));
                    EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_transformPoint,
                                                          Args(h, {inParent.x, inParent.y, inParent.z, 1, 0}))),
                                            FromGlm(point), 2e-3f));
                }
            }
        }
        // A global placement written on the deepest node lands there.
        const glm::vec3 goal = {1, 2, 3};
        // Writing in space 0 makes the setter work back through three rotated and scaled ancestors
        // to a local value. Reading in space 0 checks that work without having to know the local
        // value.
        host.Call(Slot::object_setTranslation, Args(handles[3], {goal.x, goal.y, goal.z, 0}));
        EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getTranslation, Args(handles[3], {0}))), FromGlm(goal),
                                2e-3f));
        const glm::quat turn = glm::normalize(glm::quat(0.3f, 0.1f, -0.7f, 0.2f));
        host.Call(Slot::object_setRotationQuaternion, Args(handles[3], {turn.x, turn.y, turn.z, turn.w, 0}));
        EXPECT_TRUE(SameRotation(Quat(host.Call(Slot::object_getRotationQuaternion, Args(handles[3], {0}))),
                                 {turn.x, turn.y, turn.z, turn.w}, 1e-4f));
        EXPECT_NE(objects[0]->GetUpdateFlags() & Object::kUpdateBoundsDirty, 0u) << "ancestors are flagged";
    }
}

TEST(ScriptAPITransformForms, AnglesQuaternionsAndSpacesReadBackByTheirRules) {
    Host host;
    Object* object = host.AddObject(1);
    Host::Scope scope(host);
    const Value h = host.H(kObject, object);

    host.Call(Slot::object_setRotation, Args(h, {10, 20, 30, 1}));
    EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getRotation, Args(h, {1}))), {10, 20, 30}, 1e-4f));
    EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getRotation, Args(h, {0}))), {10, 20, 30}, 1e-4f));

    // Script and stored quaternions have opposite signs of w: the identity goes in as (0, 0, 0, 1)
    // and is stored with w = -1. Reading in space 1 flips it back to 1, while space 5 hands out
    // the stored components as they are.
    host.Call(Slot::object_setRotationQuaternion, Args(h, {0, 0, 0, 1, 1}));
    const Quaternion stored = object->GetTransform().GetRotation();
    EXPECT_EQ(stored.w, -1.0f);
    EXPECT_EQ(stored.x, 0.0f);
    const Quaternion q1 = Quat(host.Call(Slot::object_getRotationQuaternion, Args(h, {1})));
    EXPECT_EQ(q1.w, 1.0f);
    const Quaternion q5 = Quat(host.Call(Slot::object_getRotationQuaternion, Args(h, {5})));
    EXPECT_EQ(q5.w, -1.0f);
    EXPECT_EQ(q5.x, 0.0f);

    // An unnormalised quaternion is normalised; axis-angle and yaw-pitch-roll
    // forms of one turn agree.
    host.Call(Slot::object_setRotationQuaternion, Args(h, {0, 0, 0, 3, 1}));
    EXPECT_NEAR(Quat(host.Call(Slot::object_getRotationQuaternion, Args(h, {1}))).w, 1.0f, 1e-6f);
    host.Call(Slot::object_setRotationAxisAngle, Args(h, {0, 2, 0, 90, 1}));
    const Vector3 byAxis = Vec(host.Call(Slot::object_getDirection, Args(h, {1})));
    host.Call(Slot::object_setRotation, Args(h, {0, 90, 0, 1}));
    EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getDirection, Args(h, {1}))), byAxis, 1e-5f));
    // Yaw comes first in this form. Ninety degrees of it takes the direction from -Z onto the X
    // axis; the absolute value in the check leaves the sign of the turn open.
    host.Call(Slot::object_setRotationYPR, Args(h, {90, 0, 0, 1}));
    const Vector3 byYaw = Vec(host.Call(Slot::object_getDirection, Args(h, {1})));
    EXPECT_NEAR(std::fabs(byYaw.x), 1.0f, 1e-5f);

    // Readers in spaces 2 and 7.
    host.Call(Slot::object_setTranslation, Args(h, {4, 5, 6, 1}));
    // Seen from its own space an object sits at the origin without rotation. This one is at (4, 5,
    // 6) and still yawed by 90 degrees, so a reader that ignored the space would fail. These
    // readers answer space 7 like space 2.
    for (float space : {2.0f, 7.0f}) {
        EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getTranslation, Args(h, {space}))), {0, 0, 0}, 0.0f));
        EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getDirection, Args(h, {space}))), {0, 0, -1}, 0.0f));
        EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getRotation, Args(h, {space}))), {0, 0, 0}, 0.0f));
        EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getYAxis, Args(h, {space}))), {0, 1, 0}, 0.0f));
    }
    // Negative spaces read as 0.
    EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getTranslation, Args(h, {-1}))), {4, 5, 6}, 0.0f));

    // Invalid handles.
    const Value bad = Value::MakeHandle(9999);
    // Each kind of reader has its own answer for a handle that resolves to nothing: scale 1, zero
    // vectors for axis and direction, and the identity quaternion in script form, with w = +1.
    EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getScale, {bad})), {1, 1, 1}, 0.0f));
    EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getXAxis, Args(bad, {0}))), {0, 0, 0}, 0.0f));
    EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getDirection, Args(bad, {0}))), {0, 0, 0}, 0.0f));
    const Quaternion qi = Quat(host.Call(Slot::object_getRotationQuaternion, Args(bad, {0})));
    EXPECT_TRUE(qi.x == 0 && qi.y == 0 && qi.z == 0 && qi.w == 1);
}

// The steps share one object and depend on their order. The translateTo table leaves it at (8, 0,
// 0), and the lookAt and rotateAround numbers below are counted from that position.
TEST(ScriptAPITransformMoves, ToFunctionsLookAtOrbitAndMatch) {
    Host host;
    Object* object = host.AddObject(1);
    Object* other = host.AddObject(2);
    Host::Scope scope(host);
    const Value h = host.H(kObject, object);
    const Value o = host.H(kObject, other);

    // translateTo: each call covers the fraction of what is left.
    struct MoveCase {
        std::vector<float> factors;
        Vector3 end;
    };
    // From 0 towards 8, a factor of 0.5 gives 4, and the next 0.5 covers half of the remaining 4
    // and gives 6. Factors are limited to 0..1: 2 stops at 8 instead of reaching 16, and -1 stays
    // at 0 instead of going to -8.
    const MoveCase moves[] = {
        {{0.5f, 0.5f}, {6, 0, 0}},
        {{2.0f}, {8, 0, 0}},
        {{-1.0f}, {0, 0, 0}},
        {{0.0f}, {0, 0, 0}},
        {{1.0f}, {8, 0, 0}},
    };
    for (const MoveCase& c : moves) {
        host.Call(Slot::object_resetTranslation, Args(h, {1}));
        for (float f : c.factors) {
            host.Call(Slot::object_translateTo, Args(h, {8, 0, 0, 1, f}));
        }
        EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getTranslation, Args(h, {1}))), c.end, 1e-6f))
            << c.factors[0];
    }
    // resetTranslation in space 2 moves by zero.
    host.Call(Slot::object_resetTranslation, Args(h, {2}));
    EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getTranslation, Args(h, {1}))), {8, 0, 0}, 0.0f));

    // rotateTo: 1 sets the target exactly, 0 changes nothing, 0.5 halves.
    host.Call(Slot::object_resetRotation, Args(h, {1}));
    host.Call(Slot::object_rotateTo, Args(h, {0, 90, 0, 1, 0}));
    EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getRotation, Args(h, {1}))), {0, 0, 0}, 0.0f));
    host.Call(Slot::object_rotateTo, Args(h, {0, 90, 0, 1, 0.5f}));
    EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getRotation, Args(h, {1}))), {0, 45, 0}, 1e-3f));
    host.Call(Slot::object_rotateToQuaternion, Args(h, {0.1f, 0.2f, 0.3f, 0.9f, 1, 1}));
    // The script's w of 0.9 appears negated here, by the same sign rule as in storage. The length
    // is sqrt(0.95), so after normalising w is about -0.923.
    Quaternion target = {0.1f, 0.2f, 0.3f, -0.9f};
    target.Normalize();
    // The target itself, or its negation when that is nearer.
    const Quaternion reached = object->GetTransform().GetRotation();
    const float sign = reached.w * target.w < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(reached.x, sign * target.x, 1e-6f);
    EXPECT_NEAR(reached.y, sign * target.y, 1e-6f);
    EXPECT_NEAR(reached.w, sign * target.w, 1e-6f);

    // lookAt at its own position does nothing; straight up still turns.
    host.Call(Slot::object_resetRotation, Args(h, {1}));
    // The object still stands at (8, 0, 0), so the vector to the target has zero length and there
    // is no direction to normalise.
    host.Call(Slot::object_lookAt, Args(h, {8, 0, 0, 0, 1}));
    EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getDirection, Args(h, {0}))), {0, 0, -1}, 0.0f));
    host.Call(Slot::object_lookAt, Args(h, {8, 10, 0, 0, 1}));
    EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getDirection, Args(h, {0}))), {0, 1, 0}, 1e-5f));
    // The numbers are the target, its space, the up vector and the factor. The target lies along
    // +X, but the direction stays at (0, 1, 0), the result of the previous lookAt.
    host.Call(Slot::object_lookAtWithUp, Args(h, {18, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getDirection, Args(h, {0}))), {0, 1, 0}, 1e-5f))
        << "a zero up vector does nothing";
    host.Call(Slot::object_lookAt, Args(h, {8, 0, -10, 0, 1}));
    EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getDirection, Args(h, {0}))), {0, 0, -1}, 1e-5f));

    // rotateAround keeps the rotation and keeps the distance to the pivot.
    host.Call(Slot::object_setRotation, Args(h, {5, 10, 15, 1}));
    const Vector3 before = Vec(host.Call(Slot::object_getRotation, Args(h, {1})));
    // The pivot (4, 0, 0) and the angles (0, 90, 0) come before the space. The object at (8, 0, 0)
    // is 4 away along X, so a quarter turn about Y puts it at (4, 0, 4) or (4, 0, -4): y stays 0
    // and the distance stays 4.
    host.Call(Slot::object_rotateAround, Args(h, {4, 0, 0, 0, 90, 0, 0}));
    EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getRotation, Args(h, {1}))), before, 1e-5f));
    const Vector3 orbited = Vec(host.Call(Slot::object_getTranslation, Args(h, {1})));
    EXPECT_NEAR((orbited - Vector3{4, 0, 0}).Length(), 4.0f, 1e-5f);
    EXPECT_NEAR(orbited.y, 0.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(orbited.z), 4.0f, 1e-5f);

    // match: a valid target copies, an invalid one changes nothing.
    host.Call(Slot::object_setTranslation, Args(o, {-3, 2, 1, 0}));
    host.Call(Slot::object_setRotation, Args(o, {0, 0, 45, 0}));
    host.Call(Slot::object_matchTranslation, {h, o, Host::N(0)});
    host.Call(Slot::object_matchRotation, {h, o, Host::N(0)});
    EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getTranslation, Args(h, {0}))), {-3, 2, 1}, 1e-6f));
    EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getRotation, Args(h, {0}))), {0, 0, 45}, 1e-4f));
    host.Call(Slot::object_matchRotation, {h, Value::MakeHandle(9999), Host::N(0)});
    host.Call(Slot::object_matchTranslation, {h, Host::Nil(), Host::N(0)});
    EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getRotation, Args(h, {0}))), {0, 0, 45}, 1e-4f));
    EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getTranslation, Args(h, {0}))), {-3, 2, 1}, 1e-6f));

    // Scales: zero and negative reach the node.
    host.Call(Slot::object_setScale, Args(h, {0, -2, 3}));
    EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getScale, {h})), {0, -2, 3}, 0.0f));
}

// A NaN or infinity that reached the node would spread into the matrices computed from it. A
// refused call must therefore leave translation, rotation and the dirty flag as they were, and
// must say so in the log.
TEST(ScriptAPITransformMoves, NonFiniteValuesAreRefusedAndChangeNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        Slot slot;
        std::vector<float> numbers;
    };
    const Case cases[] = {
        {Slot::object_setTranslation, {nan, 0, 0, 0}},
        {Slot::object_translate, {0, inf, 0, 1}},
        {Slot::object_translateTo, {1, 1, 1, 0, nan}},
        {Slot::object_setRotation, {0, 0, -inf, 0}},
        {Slot::object_rotateYPR, {nan, 0, 0, 0}},
        {Slot::object_setRotationAxisAngle, {0, 1, 0, inf, 1}},
        {Slot::object_setRotationQuaternion, {0, nan, 0, 1, 1}},
        {Slot::object_rotateToQuaternion, {0, 0, 0, 1, 0, inf}},
        {Slot::object_rotateAround, {nan, 0, 0, 0, 90, 0, 1}},
        {Slot::object_lookAt, {1, 2, 3, 0, nan}},
        {Slot::object_lookAtWithUp, {1, 2, 3, 0, inf, 0, 0, 1}},
        {Slot::object_setUniformScale, {nan}},
        {Slot::object_setScale, {1, 1, inf}},
    };
    for (const Case& c : cases) {
        Host host;
        ScriptAPI::ClearBadArgumentReports();
        Object* object = host.AddObject(1);
        Host::Scope scope(host);
        const Value h = host.H(kObject, object);
        host.Call(Slot::object_setTranslation, Args(h, {1, 2, 3, 1}));
        // The write above marks the transform dirty. It has to be updated before the call under
        // test, or kDirty would still be set and say nothing about that call.
        object->GetTransform().Update();
        object->SetUpdateFlag(Object::kUpdateBoundsDirty, false);
        const Host::CallResult r = host.Call(c.slot, Args(h, c.numbers));
        EXPECT_EQ(object->GetTransform().GetFlags() & Transform::kDirty, 0u) << static_cast<int>(c.slot);
        EXPECT_TRUE(Vector3Near(object->GetTransform().GetTranslation(), {1, 2, 3}, 0.0f));
        EXPECT_TRUE(object->GetTransform().GetRotation().IsIdentity());
        bool reported = false;
        for (const std::string& line : r.log) {
            reported = reported || line.find("not finite") != std::string::npos;
        }
        EXPECT_TRUE(reported) << static_cast<int>(c.slot);
    }
}

// ---- options, conversions, bounds

TEST(ScriptAPITransformOptions, TheInheritanceChainRefusesBrokenLinks) {
    Host host;
    Object* object = host.AddObject(1);
    Host::Scope scope(host);
    const Value h = host.H(kObject, object);
    struct Step {
        float option;
        bool enable;
        bool accepted;
    };
    // From a new object, all five on.
    const Step steps[] = {
        {1, false, false}, {0, false, false}, {2, false, true}, {2, false, true}, {0, false, true},
        {2, true, false},  {1, true, false},  {0, true, true},  {1, false, true}, {2, true, false},
        {1, true, true},   {2, true, true},   {3, false, true}, {4, false, true}, {5, true, false},
        {5, false, false}, {-1, true, true},
    };
    // Each step starts from the options the earlier ones left. With 2 off, 0 may go off although 1
    // is still on; turning on 2 or 1 is then refused until 0 is back. Option 5 is refused for both
    // values, while -1 is accepted.
    for (const Step& s : steps) {
        const u32 before = object->GetTransform().GetFlags() & Transform::kOptionMask;
        // Cleared before the call, so finding it set afterwards shows that this call set it, even
        // when the option change was refused.
        object->SetUpdateFlag(Object::kUpdateBoundsDirty, false);
        EXPECT_EQ(Boolean(host.Call(Slot::object_setTransformOption, {h, Host::N(s.option), Host::B(s.enable)})),
                  s.accepted)
            << s.option << " " << s.enable;
        EXPECT_NE(object->GetUpdateFlags() & Object::kUpdateBoundsDirty, 0u) << "flagged either way";
        if (!s.accepted) {
            EXPECT_EQ(object->GetTransform().GetFlags() & Transform::kOptionMask, before);
        } else if (s.option >= 0 && s.option < 5) {
            EXPECT_EQ(Boolean(host.Call(Slot::object_getTransformOption, {h, Host::N(s.option)})), s.enable);
        }
    }
    // Option 3 was turned off by its step. Index 5 and a nil handle also give false, which a
    // caller can't tell from an option that is off or a change that was refused.
    EXPECT_FALSE(Boolean(host.Call(Slot::object_getTransformOption, {h, Host::N(3)})));
    EXPECT_TRUE(Boolean(host.Call(Slot::object_getTransformOption, {h, Host::N(-1)})));
    EXPECT_FALSE(Boolean(host.Call(Slot::object_getTransformOption, {h, Host::N(5)})));
    EXPECT_FALSE(Boolean(host.Call(Slot::object_setTransformOption, {Host::Nil(), Host::N(3), Host::B(true)})));
}

TEST(ScriptAPITransformSpaces, VectorsIgnoreScaleAndSameSpacesPassThrough) {
    Host host;
    Object* object = host.AddObject(1);
    Host::Scope scope(host);
    const Value h = host.H(kObject, object);
    host.Call(Slot::object_setTranslation, Args(h, {1, 2, 3, 1}));
    host.Call(Slot::object_setRotation, Args(h, {0, 90, 0, 1}));
    host.Call(Slot::object_setUniformScale, Args(h, {2}));

    const Vector3 vector = Vec(host.Call(Slot::object_transformVector, Args(h, {1, 0, 0, 2, 0})));
    // The object has a scale of 2, yet the local X axis comes out with length 1. The point (1, 0,
    // 0) below lands 2 away from the object's position, because points do take the scale.
    EXPECT_NEAR(vector.Length(), 1.0f, 1e-5f);
    const Vector3 z = Vec(host.Call(Slot::object_transformVector, Args(h, {0, 0, 1, 2, 0})));
    EXPECT_TRUE(Vector3Near(z, Vec(host.Call(Slot::object_getZAxis, Args(h, {0}))), 1e-5f));
    const Vector3 point = Vec(host.Call(Slot::object_transformPoint, Args(h, {1, 0, 0, 2, 0})));
    EXPECT_NEAR((point - Vector3{1, 2, 3}).Length(), 2.0f, 1e-5f);
    // 1 -> 0 without a parent, same spaces and spaces past 2: unchanged.
    struct Pass {
        float from;
        float to;
    };
    // The object is moved, turned and scaled, so an unchanged point means that no conversion was
    // done. Zero tolerance fits because the numbers are passed through and not computed.
    for (const Pass& p : {Pass{1, 0}, Pass{2, 2}, Pass{0, 3}, Pass{7, 1}}) {
        EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_transformPoint, Args(h, {5, 6, 7, p.from, p.to}))),
                                {5, 6, 7}, 0.0f))
            << p.from << " " << p.to;
    }
    EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_transformPoint, Args(Value::MakeHandle(77), {5, 6, 7, 2, 0}))),
                            {5, 6, 7}, 0.0f));
    // 2 -> 1 and back.
    const Vector3 inParent = Vec(host.Call(Slot::object_transformPoint, Args(h, {1, 1, 1, 2, 1})));
    EXPECT_TRUE(Vector3Near(
        Vec(host.Call(Slot::object_transformPoint, Args(h, {inParent.x, inParent.y, inParent.z, 1, 2}))), {1, 1, 1},
        1e-5f));
}

TEST(ScriptAPITransformBounds, BoundsRefreshBeforeReadingAndInvalidHandlesGiveTheExtremes) {
    Host host;
    Object* a = host.AddObject(1);
    Object* b = host.AddObject(2);
    Host::Scope scope(host);
    const Value ha = host.H(kObject, a);
    const Value hb = host.H(kObject, b);
    host.Call(Slot::object_setTranslation, Args(ha, {5, 0, 0, 0}));
    // A precondition: if the move had not flagged the bounds, the reads below would say nothing
    // about refreshing them.
    ASSERT_NE(a->GetUpdateFlags() & Object::kUpdateBoundsDirty, 0u);
    EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getBoundingBoxMin, {ha})), {4.5f, -0.5f, -0.5f}, 1e-6f));
    EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getBoundingBoxMax, {ha})), {5.5f, 0.5f, 0.5f}, 1e-6f));
    // Moves the object again after the box has been read, so the sphere read fails if it uses
    // bounds cached for the first position.
    host.Call(Slot::object_translate, Args(ha, {0, 1, 0, 0}));
    EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getBoundingSphereCenter, {ha})), {5, 1, 0}, 1e-6f));
    const Host::CallResult radius = host.Call(Slot::object_getBoundingSphereRadius, {ha});
    // Half the diagonal of a unit cube, about 0.866, so the sphere encloses the box.
    EXPECT_NEAR(radius.results[0].GetNumber(), std::sqrt(3.0f) * 0.5f, 1e-6f);

    host.Call(Slot::object_setTranslation, Args(hb, {5, 4, 0, 0}));
    const Host::CallResult distance = host.Call(Slot::object_getDistanceToObject, {ha, hb});
    ASSERT_EQ(distance.results[0].type, Value::kTypeNumber);
    // Measured from centre to centre: a is at (5, 1, 0) and b at (5, 4, 0), which gives 3. The gap
    // between two such unit boxes would be 2.
    EXPECT_NEAR(distance.results[0].GetNumber(), 3.0f, 1e-6f);

    const Value bad = Value::MakeHandle(4242);
    EXPECT_EQ(host.Call(Slot::object_getDistanceToObject, {ha, bad}).results[0].type, Value::kTypeNil);
    EXPECT_EQ(host.Call(Slot::object_getDistanceToObject, {bad, hb}).results[0].type, Value::kTypeNil);
    // A minimum above the maximum marks an empty box: a union by min and max with it leaves the
    // other box unchanged. The sphere gets the same huge centre, with radius 0.
    EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getBoundingBoxMin, {bad})), {kMax, kMax, kMax}, 0.0f));
    EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getBoundingSphereCenter, {bad})), {kMax, kMax, kMax}, 0.0f));
    EXPECT_TRUE(Vector3Near(Vec(host.Call(Slot::object_getBoundingBoxMax, {bad})), {-kMax, -kMax, -kMax}, 0.0f));
    EXPECT_EQ(host.Call(Slot::object_getBoundingSphereRadius, {bad}).results[0].GetNumber(), 0.0f);
}
