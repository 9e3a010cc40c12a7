/*
 * Sets up a small playing field on which power scripts run against prepared engine answers. The
 * constructor replaces engine slots and package functions with lambdas that read maps held by this
 * object, and the setters fill those maps. For model names and variables, a question the maps
 * cannot answer is passed on to the engine's own function. Objects cross into script values
 * through Handle and come back through ObjectOf, which depends on mById, so objects have to be
 * made by Make or AddCollider to be recognised. The reading helpers call the engine functions
 * directly and so bypass the replaced slots.
 */
#include "support/PowerPlayfield.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Dynamics/SceneDynamicsManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "support/AIProbeModel.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

Value Num(float value) {
    return Value::MakeNumber(value);
}

Value Text(const std::string& value) {
    return Value::MakeString(value.c_str());
}

// Gives an empty string for a value that is not a string, so the lambdas below can compare names
// without checking types first.
std::string Text(const Value& value) {
    return value.type == Value::kTypeString && value.ToString() != nullptr ? value.ToString() : "";
}

}  // namespace

// The lambdas capture this and search the maps at the time of the call, so a test may fill the
// maps after construction and the scripts see the change at their next call. The object must stay
// at its address for as long as the lambdas can be called.
PowerPlayfield::PowerPlayfield() {
    users[0] = flow.MainUser();
    users[1] = flow.AddUser(1);
    users[2] = flow.AddUser(2);
    powerManager = Make(0x900);

    // The host's frames are all 1/60 s: so is their average.
    flow.OverrideSlot(Slot::application_getAverageFrameTime, [](i32, const Value*, Value* results) {
        results[0] = Num(FlowModelHost::kFrame);
        return 1;
    });
    flow.OverrideSlot(Slot::group_getSubObjectAt, [this](i32 count, const Value* arguments, Value* results) {
        Object* parent = count >= 2 ? ObjectOf(arguments[0]) : nullptr;
        const auto found = mChildren.find(parent);
        // With too few arguments the index becomes -1, which the range check below turns into nil.
        // A fraction is cut off, so 1.9 reads child 1.
        const int i = count >= 2 ? static_cast<int>(arguments[1].ToNumber()) : -1;
        results[0] = found != mChildren.end() && i >= 0 && i < static_cast<int>(found->second.size())
                         ? Handle(found->second[i])
                         : Value::MakeNil();
        return 1;
    });
    flow.OverrideSlot(Slot::scene_getTaggedObject, [this](i32 count, const Value* arguments, Value* results) {
        // The tag is the second argument; the first one is not looked at, so the tags are shared
        // by whatever scenes a script asks about.
        const auto found = count >= 2 ? mTags.find(Text(arguments[1])) : mTags.end();
        results[0] = found != mTags.end() ? Handle(found->second) : Value::MakeNil();
        return 1;
    });
    flow.OverrideSlot(
        Slot::dynamics_getTimeSinceLastCollision, [this](i32 count, const Value* arguments, Value* results) {
            const auto found = count >= 1 ? mSinceCollision.find(ObjectOf(arguments[0])) : mSinceCollision.end();
            // Nil means that no collision was set for the object, which a script can tell apart
            // from 0, a collision just now.
            results[0] = found != mSinceCollision.end() ? Num(found->second) : Value::MakeNil();
            return 1;
        });
    flow.OverrideSlot(Slot::dynamics_getLastCollisionContactCount,
                      [this](i32 count, const Value* arguments, Value* results) {
                          const auto found = count >= 1 ? mContacts.find(ObjectOf(arguments[0])) : mContacts.end();
                          results[0] = Num(found != mContacts.end() ? static_cast<float>(found->second.size()) : 0.0f);
                          return 1;
                      });
    // Makes the handler for both contact slots; the flag selects which vector of the contact is
    // returned. It is captured by value because the parameter is gone by the time the inner lambda
    // runs.
    auto contact = [this](bool normal) {
        return [this, normal](i32 count, const Value* arguments, Value* results) {
            const auto found = count >= 2 ? mContacts.find(ObjectOf(arguments[0])) : mContacts.end();
            const int i = count >= 2 ? static_cast<int>(arguments[1].ToNumber()) : -1;
            if (found == mContacts.end() || i < 0 || i >= static_cast<int>(found->second.size())) {
                // Three nils are still three results, so the count returned is the same for a bad
                // index as for a good one.
                results[0] = results[1] = results[2] = Value::MakeNil();
                return 3;
            }
            const Vec v = normal ? found->second[i].normal : found->second[i].position;
            results[0] = Num(v.x);
            results[1] = Num(v.y);
            results[2] = Num(v.z);
            return 3;
        };
    };
    flow.OverrideSlot(Slot::dynamics_getLastCollisionContactPositionAt, contact(false));
    flow.OverrideSlot(Slot::dynamics_getLastCollisionContactNormalAt, contact(true));
    // Gives the same prepared hit for every ray, whatever its origin and direction. Result 0 is
    // the object, or nil for a miss, and results 3 to 5 are the point; the remaining ones stay 0.
    flow.OverrideSlot(Slot::scene_castRayCollidersEx, [this](i32, const Value*, Value* results) {
        for (int i = 1; i < 9; ++i) {
            results[i] = Num(0);
        }
        results[0] = mRayObject != nullptr ? Handle(mRayObject) : Value::MakeNil();
        if (mRayObject != nullptr) {
            results[3] = Num(mRayPoint.x);
            results[4] = Num(mRayPoint.y);
            results[5] = Num(mRayPoint.z);
        }
        return 9;
    });
    // A unit appears to carry two models although none is attached: its kind at index 0 and
    // CharacterAI at index 1, then nil. Objects that are not units get the engine's answer.
    flow.OverrideSlot(Slot::object_getAIModelNameAt, [this](i32 count, const Value* arguments, Value* results) {
        const auto found = count >= 2 ? mKind.find(ObjectOf(arguments[0])) : mKind.end();
        if (found == mKind.end()) {
            return AIAPI::object::getAIModelNameAt(count, arguments, results);
        }
        const float index = arguments[1].ToNumber();
        results[0] = index == 0.0f ? Text(found->second) : index == 1.0f ? Text("CharacterAI") : Value::MakeNil();
        return 1;
    });
    flow.OverrideSlot(Slot::object_getAIVariable, [this](i32 count, const Value* arguments, Value* results) {
        Object* object = count >= 3 ? ObjectOf(arguments[0]) : nullptr;
        const std::string model = count >= 3 ? Text(arguments[1]) : "";
        const std::string variable = count >= 3 ? Text(arguments[2]) : "";
        // The test's own hook comes first, so it can override the resistances and the player
        // number below. It has to write the result itself when it returns true.
        if (answerVariable && answerVariable(object, model, variable, results)) {
            return 1;
        }
        const auto unit = mResist.find(object);
        if (unit != mResist.end() && model == "CharacterAI" && variable == "tCurrentResistTab") {
            // A new table is built for each read, so a script that changes the one it received
            // does not alter the values in mResist.
            AIAPI::table::create(0, nullptr, results);
            for (const float resist : unit->second) {
                const Value add[2] = {results[0], Num(resist)};
                AIAPI::table::add(2, add, nullptr);
            }
            return 1;
        }
        // The power manager object answers for this variable without having the model attached,
        // and mPlayerId is read at each call.
        if (object != nullptr && object == powerManager && model == "PowerManagerAI" && variable == "nPlayerId") {
            results[0] = Num(mPlayerId);
            return 1;
        }
        return AIAPI::object::getAIVariable(count, arguments, results);
    });

    flow.OverridePackage("peltoResource", "createObjectWithAlias",
                         [this](i32 count, const Value* arguments, Value* results) {
                             const std::string alias = count >= 2 ? Text(arguments[1]) : "";
                             const auto found = mAliases.find(alias);
                             Object* made = found != mAliases.end() ? found->second() : nullptr;
                             // The maker runs once per request, and its objects are listed under
                             // the alias in the order they were made. An unknown alias, or a maker
                             // that returns null, gives nil and adds nothing to the list.
                             if (made != nullptr) {
                                 mMade[alias].push_back(made);
                             }
                             results[0] = made != nullptr ? Handle(made) : Value::MakeNil();
                             return 1;
                         });
    // Valid numbers are 0 to 2, the indices of users; others, and a missing argument, give nil.
    flow.OverridePackage("peltoTools", "getPlayer", [this](i32 count, const Value* arguments, Value* results) {
        const int n = count >= 1 ? static_cast<int>(arguments[0].ToNumber()) : -1;
        results[0] = n >= 0 && n < 3 ? flow.Host().H(AIModelManager::kHandleUser, users[n]) : Value::MakeNil();
        return 1;
    });
    // Returns no results and creates nothing, so the scripts run on without a guard box.
    flow.OverridePackage("peltoTools", "createUniformGuardBox", [](i32, const Value*, Value*) { return 0; });
    flow.OverridePackage("peltoSave", "getSessionDictionary",
                         [this](i32 count, const Value* arguments, Value* results) {
                             const std::string name = count >= 1 ? Text(arguments[0]) : "";
                             // Dictionaries are numbered from 1 in the order they are first asked
                             // for, and the same name keeps its number: asking for A, B and A
                             // gives 1, 2 and 1. That leaves 0 free to mean no dictionary in
                             // getSessionBool.
                             size_t i = 0;
                             while (i < mDictionaries.size() && mDictionaries[i] != name) {
                                 ++i;
                             }
                             if (i == mDictionaries.size()) {
                                 mDictionaries.push_back(name);
                             }
                             results[0] = Num(static_cast<float>(i + 1));
                             return 1;
                         });
    flow.OverridePackage("peltoSave", "getSessionBool", [this](i32 count, const Value* arguments, Value* results) {
        const int index = count >= 2 ? static_cast<int>(arguments[0].ToNumber()) : 0;
        bool value = false;
        if (index >= 1 && index <= static_cast<int>(mDictionaries.size())) {
            // The number is turned back into a name to form the key: dictionary 2 with entry X
            // reads "B/X" if B was the second name asked for. Entries that were not set read as
            // false.
            const auto found = mSession.find(mDictionaries[index - 1] + "/" + Text(arguments[1]));
            value = found != mSession.end() && found->second;
        }
        results[0] = Value::MakeBoolean(value);
        return 1;
    });
    InstallShapeStandIns();
    // Taken last, so that lines logged during this setup stay out of Log.
    mLogStart = flow.Host().GetLog().Lines().size();
}

PowerPlayfield::~PowerPlayfield() {
    for (const Collider& c : mColliders) {
        // AddCollider put the host's id over the number the scene had given, so that number goes
        // back on before the scene is asked to remove the object.
        c.object->SetID(c.sceneId);
        c.scene->RemoveObject(c.object, false);
    }
    // The references are given up after the scene has let go of the objects that use these meshes
    // and materials.
    for (Resource* r : mHeld) {
        r->Release();
    }
}

// ---- colliders ----

PowerPlayfield::PhysicsScope::PhysicsScope() : opened(!SceneDynamicsManager::IsPhysicsLibraryOpen()) {
    // The member initialiser has already noted whether the library was closed; asking after this
    // call would always find it open.
    EXPECT_TRUE(SceneDynamicsManager::InitPhysicsLibrary());
}

PowerPlayfield::PhysicsScope::~PhysicsScope() {
    // Just the scope that opened the library closes it. With two nested scopes the inner one finds
    // it open and leaves it so for the outer one.
    if (opened) {
        SceneDynamicsManager::ClosePhysicsLibrary();
    }
}

// Builds a runtime object with a mesh, a material and a collider attribute and adds it to the
// host's scene. The scene and the physics library have to be there beforehand; without the scene
// the result is null. The id is the one scripts and ObjectOf know the object by.
Object* PowerPlayfield::AddCollider(u32 id, const std::vector<graphics_doubles::Triangle>& triangles, u8 surface) {
    Scene* scene = flow.Host().GetGame()->FindReferencedScene(Game::GetSceneKey(String("HostScene1")));
    EXPECT_NE(scene, nullptr) << "add a scene object first (FlowModelHost::AddSceneObject)";
    EXPECT_TRUE(scene != nullptr && scene->GetDynamicsManager() != nullptr) << "open the physics library first";
    if (scene == nullptr) {
        return nullptr;
    }
    // A runtime object of the host, so that handles to it resolve.
    Object* o = flow.Host().AddObject(id);
    mById[id] = o;
    o->CreateAttributes(Object::kAttributeShape | Object::kAttributeCollider, false);
    GFXMesh* mesh = graphics_doubles::TriangleMesh::Make({triangles}, "collider");
    // Kept in mHeld so that the destructor can release it; the material below is treated the same
    // way.
    mHeld.push_back(mesh);
    auto* shape = static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape));
    EXPECT_TRUE(shape->SetMesh(mesh));
    GFXMaterial* material = MEM_NEW(kMemoryTagResources, GFXMaterial);
    // The surface kind travels in the material's extra byte, so each collider gets a material of
    // its own instead of sharing one.
    material->SetExtraByte(surface);
    mHeld.push_back(material);
    shape->GetMeshInstance()->SetSubsetMaterial(0, material);
    o->UpdateTransformHierarchy(true);
    EXPECT_TRUE(scene->AddObject(o));
    // The id read here is the one the scene assigned. It must be stored before SetID below
    // replaces it, because the destructor needs it for the removal.
    mColliders.push_back({scene, o, o->GetID()});
    // The scene numbers what it takes in; the host finds it by its own id.
    o->SetID(id);
    return o;
}

void PowerPlayfield::UseEngineRayCast() {
    // Takes the place of the prepared hit from the constructor, so mRayObject and mRayPoint no
    // longer affect the answer. Rays then have to meet colliders added to the scene.
    flow.OverrideSlot(Slot::scene_castRayCollidersEx, [](i32 count, const Value* arguments, Value* results) {
        return AIAPI::scene::castRayCollidersEx(count, arguments, results);
    });
}

// ---- crush, rain and bolt stand-ins ----

void PowerPlayfield::InstallShapeStandIns() {
    // Counts the same list that getSubObjectAt reads, so a script looping from 0 to the count
    // minus 1 meets no nil for a missing entry. An object without a list has 0 children.
    flow.OverrideSlot(Slot::group_getSubObjectCount, [this](i32 count, const Value* arguments, Value* results) {
        const auto found = count >= 1 ? mChildren.find(ObjectOf(arguments[0])) : mChildren.end();
        results[0] = Num(found != mChildren.end() ? static_cast<float>(found->second.size()) : 0.0f);
        return 1;
    });
    // One factory serves both corners: the first of the stored pair is the minimum, the second the
    // maximum. An object without a box gets the same default vector for both, which makes a box
    // without extent.
    auto box = [this](bool top) {
        return [this, top](i32 count, const Value* arguments, Value* results) {
            const auto found = count >= 1 ? mBoxes.find(ObjectOf(arguments[0])) : mBoxes.end();
            const Vec v = found == mBoxes.end() ? Vec{} : top ? found->second.second : found->second.first;
            results[0] = Num(v.x);
            results[1] = Num(v.y);
            results[2] = Num(v.z);
            return 3;
        };
    };
    flow.OverrideSlot(Slot::object_getBoundingBoxMin, box(false));
    flow.OverrideSlot(Slot::object_getBoundingBoxMax, box(true));
    flow.OverrideSlot(Slot::shape_setMeshOpacity, [this](i32 count, const Value* arguments, Value*) {
        if (count >= 2) {
            const float o = arguments[1].ToNumber();
            // Clamped to 0 to 1: 1.5 is stored as 1 and -0.2 as 0. The comparison is written as o
            // >= 0 so that NaN, which fails both tests, also ends up as 0.
            mOpacity[ObjectOf(arguments[0])] = o > 1.0f ? 1.0f : o >= 0.0f ? o : 0.0f;
        }
        return 0;
    });
    flow.OverrideSlot(Slot::shape_getMeshOpacity, [this](i32 count, const Value* arguments, Value* results) {
        const auto found = count >= 1 ? mOpacity.find(ObjectOf(arguments[0])) : mOpacity.end();
        // An object whose opacity was not set reads as 0, the same default that Opacity gives to
        // tests.
        results[0] = Num(found != mOpacity.end() ? found->second : 0.0f);
        return 1;
    });
    flow.OverrideSlot(Slot::light_getColor, [this](i32 count, const Value* arguments, Value* results) {
        const auto found = count >= 1 ? mLightColors.find(ObjectOf(arguments[0])) : mLightColors.end();
        const Vec c = found != mLightColors.end() ? found->second : Vec{};
        results[0] = Num(c.x);
        results[1] = Num(c.y);
        results[2] = Num(c.z);
        return 3;
    });
}

std::vector<std::string> PowerPlayfield::Lines(const std::vector<std::string>& prefixes,
                                               const std::string& holding) const {
    std::vector<std::string> lines;
    // Filters the result of the other overload, so a line must both start with one of the prefixes
    // and contain the text; the order of the trace is kept.
    for (const std::string& line : Lines(prefixes)) {
        if (line.find(holding) != std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Changes the table in place: the value read from the model refers to its own table, so nothing is
// written back afterwards. The variable therefore has to hold a table already. Former items are
// dropped, and a null object is added as nil.
void PowerPlayfield::SetObjects(Object* object, const std::string& model, const std::string& variable,
                                const std::vector<Object*>& items) {
    ScriptTestHost::Scope scope(flow.Host());
    const Value arguments[3] = {Handle(object), Text(model), Text(variable)};
    Value table;
    AIAPI::object::getAIVariable(3, arguments, &table);
    AIAPI::table::empty(1, &table, nullptr);
    for (Object* item : items) {
        const Value add[2] = {table, Handle(item)};
        AIAPI::table::add(2, add, nullptr);
    }
}

float PowerPlayfield::Opacity(Object* object) const {
    const auto found = mOpacity.find(object);
    return found != mOpacity.end() ? found->second : 0.0f;
}

// ---- objects ----

Object* PowerPlayfield::Make(u32 id) {
    // Entering the object in mById is what lets ObjectOf recognise its handles. Using an id again
    // makes that id stand for the newer object.
    Object* object = flow.Host().AddObject(id);
    mById[id] = object;
    return object;
}

std::string PowerPlayfield::IDString(u32 id) {
    // Eight hex digits and the terminator need 9 characters. The id 0x900 becomes "00000900", the
    // base 16 form that ObjectOf also parses.
    char text[16];
    std::snprintf(text, sizeof text, "%08x", id);
    return text;
}

void PowerPlayfield::Place(Object* object, float x, float y, float z) {
    ScriptTestHost::Scope scope(flow.Host());
    // The last argument is the same 0 that Position passes; the two have to stay alike for a
    // placed point to read back with the same coordinates.
    const Value arguments[5] = {Handle(object), Num(x), Num(y), Num(z), Num(0)};
    AIAPI::object::setTranslation(5, arguments, nullptr);
}

PowerPlayfield::Vec PowerPlayfield::Position(Object* object) {
    ScriptTestHost::Scope scope(flow.Host());
    const Value arguments[2] = {Handle(object), Num(0)};
    Value results[3];
    AIAPI::object::getTranslation(2, arguments, results);
    return {results[0].GetNumber(), results[1].GetNumber(), results[2].GetNumber()};
}

void PowerPlayfield::Tag(const std::string& tag, Object* object) {
    mTags[tag] = object;
}

// Replaces the whole list. The order matters, since scripts fetch children by index.
void PowerPlayfield::SetSubObjects(Object* object, const std::vector<Object*>& children) {
    mChildren[object] = children;
}

// Stores the maker without running it; it is called when a script creates an object with this
// alias.
void PowerPlayfield::DefineAlias(const std::string& alias, std::function<Object*()> make) {
    mAliases[alias] = std::move(make);
}

Object* PowerPlayfield::MakeWithModel(u32 id, const std::string& model) {
    Object* object = Make(id);
    AttachModel(object, model);
    return object;
}

void PowerPlayfield::AttachModel(Object* object, const std::string& model) {
    // The instance is kept under object and model together, so an object can carry several models
    // and RunAs can find the right one.
    mInstances[{object, model}] = flow.Attach(model, object);
}

PowerPlayfield::Fireball PowerPlayfield::MakeFireball(bool bWithPlane) {
    Fireball f;
    f.ball = Make(NextId());
    f.sensor = Make(NextId());
    f.plane = bWithPlane ? Make(NextId()) : nullptr;
    f.impact = Make(NextId());
    f.trail = Make(NextId());
    // The children have fixed places: with a plane they are sensor 0, plane 1, impact 2 and trail
    // 3; without it impact moves to 1 and trail to 2.
    std::vector<Object*> children = {f.sensor};
    if (f.plane != nullptr) {
        children.push_back(f.plane);
    }
    children.push_back(f.impact);
    children.push_back(f.trail);
    SetSubObjects(f.ball, children);
    // Attached after the children are set, so that code the model may run on attachment can
    // already find them.
    AttachModel(f.ball, "PowerFireballAI");
    mFireballs[f.ball] = f;
    return f;
}

// ---- units ----

Object* PowerPlayfield::AddUnit(u32 id, Vec position, std::array<float, 4> resist, const std::string& kind) {
    Object* unit = Make(id);
    Place(unit, position.x, position.y, position.z);
    // These two entries make the object a unit for the lambdas in the constructor, which then
    // answer for its resistances and model names. No model is attached, so RunAs does not work on
    // a unit until AttachModel has been called.
    mResist[unit] = resist;
    mKind[unit] = kind;
    return unit;
}

// ---- models on objects ----

std::string PowerPlayfield::Var(Object* object, const std::string& model, const std::string& variable) {
    // Reads through the engine function and not through the slot, so neither answerVariable nor
    // the prepared resistances show here; the result is what the attached model really holds.
    ScriptTestHost::Scope scope(flow.Host());
    const Value arguments[3] = {Handle(object), Text(model), Text(variable)};
    Value result;
    AIAPI::object::getAIVariable(3, arguments, &result);
    return ai_probe::Describe(result);
}

float PowerPlayfield::Number(Object* object, const std::string& model, const std::string& variable) {
    ScriptTestHost::Scope scope(flow.Host());
    const Value arguments[3] = {Handle(object), Text(model), Text(variable)};
    Value result;
    AIAPI::object::getAIVariable(3, arguments, &result);
    // A variable of another type fails the test here and names itself, but the function still goes
    // on to return a number.
    EXPECT_EQ(result.type, Value::kTypeNumber) << model << "." << variable;
    return result.GetNumber();
}

bool PowerPlayfield::SetVar(Object* object, const std::string& model, const std::string& variable, const Arg& value) {
    ScriptTestHost::Scope scope(flow.Host());
    // Starts as nil, so the kNil case has nothing to do.
    Value v = Value::MakeNil();
    switch (value.kind) {
        case Arg::kNumber:
            v = Num(value.number);
            break;
        case Arg::kText:
            v = Text(value.text);
            break;
        case Arg::kBoolean:
            v = Value::MakeBoolean(value.boolean);
            break;
        case Arg::kObject:
            v = Handle(value.object);
            break;
        case Arg::kNil:
            break;
    }
    const Value arguments[4] = {Handle(object), Text(model), Text(variable), v};
    Value result;
    AIAPI::object::setAIVariable(4, arguments, &result);
    // Passes on the engine's own answer, so the caller has to check it to notice a variable that
    // was not set.
    return result.IsTrue();
}

void PowerPlayfield::SetTable(Object* object, const std::string& model, const std::string& variable,
                              const std::vector<float>& items) {
    ScriptTestHost::Scope scope(flow.Host());
    const Value arguments[3] = {Handle(object), Text(model), Text(variable)};
    Value table;
    AIAPI::object::getAIVariable(3, arguments, &table);
    // Works on the model's own table, as SetObjects does. Without the emptying, a second call
    // would append to the items of the first.
    AIAPI::table::empty(1, &table, nullptr);
    for (const float item : items) {
        const Value add[2] = {table, Num(item)};
        AIAPI::table::add(2, add, nullptr);
    }
}

int PowerPlayfield::HashSize(Object* object, const std::string& model, const std::string& variable) {
    ScriptTestHost::Scope scope(flow.Host());
    const Value arguments[3] = {Handle(object), Text(model), Text(variable)};
    Value table;
    AIAPI::object::getAIVariable(3, arguments, &table);
    Value size;
    AIAPI::hashtable::getSize(1, &table, &size);
    // ToNumber does the conversion without a type check here, unlike Number, which expects a
    // number first.
    return static_cast<int>(size.ToNumber());
}

std::vector<std::string> PowerPlayfield::Items(Object* object, const std::string& model, const std::string& variable) {
    ScriptTestHost::Scope scope(flow.Host());
    const Value arguments[3] = {Handle(object), Text(model), Text(variable)};
    Value table;
    AIAPI::object::getAIVariable(3, arguments, &table);
    Value size;
    AIAPI::table::getSize(1, &table, &size);
    std::vector<std::string> items;
    for (int i = 0; i < static_cast<int>(size.ToNumber()); ++i) {
        const Value at[2] = {table, Num(static_cast<float>(i))};
        Value item;
        AIAPI::table::getAt(2, at, &item);
        Object* o = ObjectOf(item);
        // Known objects are shown by their short name from O, so expected lists do not depend on
        // handle values. Everything else, including handles that ObjectOf cannot resolve, is
        // described by ai_probe.
        items.push_back(o != nullptr ? O(o) : ai_probe::Describe(item));
    }
    return items;
}

std::string PowerPlayfield::State(Object* object, const std::string& model) {
    ScriptTestHost::Scope scope(flow.Host());
    const Value arguments[2] = {Handle(object), Text(model)};
    Value result;
    AIAPI::object::getAIState(2, arguments, &result);
    // A result that is not a string comes back as an empty string.
    return Text(result);
}

void PowerPlayfield::Send(Object* object, const std::string& model, const std::string& handler,
                          const std::vector<Arg>& arguments) {
    // A refused post fails the test with the model and handler in the message, and the test
    // continues.
    EXPECT_TRUE(flow.Host().PostEvent(object, model, handler, arguments)) << model << "." << handler;
}

void PowerPlayfield::SendNow(Object* object, const std::string& model, const std::string& handler,
                             const std::vector<Arg>& arguments) {
    ScriptTestHost::Scope scope(flow.Host());
    // Object, model and handler come first, and the handler's own arguments follow in the order
    // given. They are converted as in SetVar, but nil is pushed explicitly here, because leaving
    // it out would shift the later arguments.
    std::vector<Value> values = {Handle(object), Text(model), Text(handler)};
    for (const Arg& a : arguments) {
        switch (a.kind) {
            case Arg::kNumber:
                values.push_back(Num(a.number));
                break;
            case Arg::kText:
                values.push_back(Text(a.text));
                break;
            case Arg::kBoolean:
                values.push_back(Value::MakeBoolean(a.boolean));
                break;
            case Arg::kObject:
                values.push_back(Handle(a.object));
                break;
            case Arg::kNil:
                values.push_back(Value::MakeNil());
                break;
        }
    }
    flow.Host().Call(Slot::object_sendEventImmediate, values);
}

void PowerPlayfield::RunAs(Object* object, const std::string& model, const std::function<void()>& body) {
    const auto found = mInstances.find({object, model});
    // A failed assertion returns from this function, so the body does not run when the model was
    // not attached through AttachModel.
    ASSERT_NE(found, mInstances.end()) << model;
    AIModelInstance* instance = found->second;
    flow.Host().RunAs(instance, body);
}

// ---- trace and log ----

std::vector<std::string> PowerPlayfield::Lines(const std::vector<std::string>& prefixes) const {
    std::vector<std::string> lines;
    for (const std::string& line : flow.TraceTexts()) {
        for (const std::string& prefix : prefixes) {
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix without scanning the line.
            if (line.rfind(prefix, 0) == 0) {
                lines.push_back(line);
                // Stops at the first match, so a line is listed once even if two prefixes fit, as
                // "a" and "ab" both do for "abc".
                break;
            }
        }
    }
    return lines;
}

std::vector<std::string> PowerPlayfield::Log(int level) const {
    std::vector<std::string> lines;
    // The cast is needed because this method is const and Host is called on a non-const object;
    // the log is just read.
    const auto& all = const_cast<FlowModelHost&>(flow).Host().GetLog().Lines();
    for (size_t i = mLogStart; i < all.size(); ++i) {
        // Matches this level exactly; lines of more or less severe levels are left out.
        if (static_cast<int>(all[i].level) == level) {
            lines.push_back(all[i].text);
        }
    }
    return lines;
}

void PowerPlayfield::ClearLog() {
    // Moves the starting mark and leaves the host's log as it is, so earlier lines remain there
    // for other readers.
    mLogStart = flow.Host().GetLog().Lines().size();
}

std::string PowerPlayfield::O(const Object* object) const {
    // Searches by value, since the map is keyed by id. The id is printed in decimal: the power
    // manager's 0x900 becomes "o2304". An object that is not in the map gives "o?".
    for (const auto& [id, o] : mById) {
        if (o == object) {
            return "o" + std::to_string(id);
        }
    }
    return "o?";
}

Value PowerPlayfield::Handle(const Object* object) {
    return object != nullptr ? flow.Host().H(AIModelManager::kHandleObject, const_cast<Object*>(object))
                             : Value::MakeNil();
}

Object* PowerPlayfield::ObjectOf(const Value& value) {
    // Values that are not handles give null, so callers can pass arguments of unknown type.
    if (value.type != Value::kTypeHandle) {
        return nullptr;
    }
    Value id;
    AIAPI::object::getIDString(1, &value, &id);
    if (id.type != Value::kTypeString) {
        return nullptr;
    }
    // The way back from a handle goes through the object's current id: its hex string is parsed
    // and looked up in mById. An object whose id changed after registration would not be found,
    // which is why AddCollider restores the host's id once the scene has renumbered the object.
    const auto found = mById.find(static_cast<u32>(std::strtoul(id.ToString(), nullptr, 16)));
    return found != mById.end() ? found->second : nullptr;
}
