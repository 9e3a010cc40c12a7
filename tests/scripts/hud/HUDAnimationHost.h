/*
 * Builds a small world in which HUD animations can run and be observed without the game.
 * AnimationHost owns the flow host, replaces the play time and object creation calls with its own,
 * and creates the HUD that the tests animate. A test attaches the models it needs, sends them
 * events, lets frames pass, and then reads component values, object states, trace lines or log
 * lines. End reports to a caller take another path: the caller model writes them to one list
 * shared by the whole process, which each new host empties.
 */
#pragma once

// The HUD animations on the flow host: user 0 in a host scene with the HUD
// "A" (a box, a label, a progress bar and a second box), the play time
// answered by the test, and pool objects made by scene.createRuntimeObject
// as host objects running HUDAnimation. Caller models are test models
// ("AnimationCallerTest") that only record onHUDAnimationEnd.

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "SDK/OVXXSDK.h"
#include "support/FlowModelHost.h"

namespace hud_animation_test {

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;

// Arguments in one letter: a text, a number, a boolean, nil.
inline Arg T(const char* text) {
    return Arg::Text(text);
}
inline Arg F(float number) {
    return Arg::Number(number);
}
inline Arg Y(bool value) {
    return Arg::Boolean(value);
}
inline const Arg kNilArg = Arg::Nil();

constexpr const char* kAnimation = "HUDAnimation";
constexpr const char* kFactory = "HUDAnimationFactory";
constexpr const char* kCaller = "AnimationCallerTest";
constexpr const char* kBox = "A.Box";
constexpr const char* kLabel = "A.Label";
constexpr const char* kBar = "A.Bar";
constexpr const char* kSecond = "A.Second";
// The HUD template has no such component, so a lookup of this tag finds nothing.
constexpr const char* kNoSuch = "A.NoSuch";

inline std::vector<std::string>& CallerCalls() {
    // A static list, because the host creates the caller model itself and a test holds no pointer
    // to it. It is returned by reference so that a test can also clear it midway.
    static std::vector<std::string> calls;
    return calls;
}

// A caller model: records its end reports.
class AnimationCallerTest : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates() {
        // The tables are handed out as bare pointers without a length, so the entry with an empty
        // name marks the end. This model has no states, and its table is only that entry.
        static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
        return kStates;
    }
    static const OVXX::HandlerDescriptor* GetHandlers() {
        static constexpr OVXX::HandlerDescriptor kHandlers[] = {
            {"onHUDAnimationEnd", &OVXX::Thunk<AnimationCallerTest, &AnimationCallerTest::onHUDAnimationEnd>},
            {"", nullptr}};
        return kHandlers;
    }
    static const OVXX::VariableDescriptor* GetVariables() {
        static constexpr OVXX::VariableDescriptor kVariables[] = {{"", 0}};
        return kVariables;
    }
    int onHUDAnimationEnd(int count, const OVXX::AIVariable* arguments) {
        std::string call = "onHUDAnimationEnd(";
        for (int i = 0; i < count; ++i) {
            // Gives texts such as "onHUDAnimationEnd(A.Box, LinearFade)". An argument that is not
            // a string shows as "?", so a wrong type fails the comparison instead of being
            // converted.
            call += (i > 0 ? ", " : "") +
                    std::string(arguments[i].type == Value::kTypeString ? arguments[i].ToString() : "?");
        }
        CallerCalls().push_back(call + ")");
        return 0;
    }
};

// Values rounded to three decimals, for comparisons of float pairs.
inline std::vector<float> Rounded(std::vector<float> values) {
    // Works on its own copy, so the caller's values stay as they are. For example 89.99996 becomes
    // 90, which can then be compared exactly.
    for (float& v : values) {
        v = std::round(v * 1000.0f) / 1000.0f;
    }
    return values;
}

class AnimationHost {
public:
    // The number in the scene name "HostScene1", by which SceneObjectFor finds the scene; the two
    // have to change together.
    static constexpr u32 kScene = 1;

    // The order matters: the caller model is registered before a test can attach it, the scene is
    // set on the user before the factory starts, since its onStart looks for it there, and the HUD
    // exists before ResetBox looks up its box. The overrides capture this, so a host must not be
    // copied or moved.
    AnimationHost() {
        ScriptTestHost::RegisterCompiledModel<AnimationCallerTest>(kCaller, &AnimationCallerTest::GetStates,
                                                                   &AnimationCallerTest::GetHandlers,
                                                                   &AnimationCallerTest::GetVariables);
        CallerCalls().clear();
        // EXPECT and not ASSERT, because the ASSERT macros return from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(flow.AddHUDTemplate("HUDAnim",
                                        "component Box container\nforeground 102030ff\n"
                                        "component Label label\ntext Gold 120 pts\n"
                                        "component Bar progress\n"
                                        "component Second container\n"));
        // Play time stands still at 0 until a test changes playTime; frames do not advance it.
        flow.OverridePackage("korvaGame", "getElapsedInGameTime", [this](i32, const Value*, Value* r) {
            r[0] = OVXX::N(playTime);
            return 1;
        });
        // Pool objects: host objects in the scene running the animation model.
        flow.OverrideSlot(ScriptAPI::Slot::scene_createRuntimeObject, [this](i32, const Value*, Value* r) {
            Object* object = AddAnimationObject();
            r[0] = flow.Host().H(AIModelManager::kHandleObject, object);
            return 1;
        });
        scene = SceneObjectFor();
        flow.MainUser()->SetScene(scene);
        {
            ScriptTestHost::Scope scope(flow.Host());
            // The template's components become reachable under the instance name, so "Box" turns
            // into "A.Box".
            flow.Host().Call(ScriptAPI::Slot::hud_newTemplateInstance, {User(), OVXX::S("HUDAnim"), OVXX::S("A")},
                             true);
        }
        ResetBox();
    }

    // ---- objects ----
    Object* AddAnimationObject() {
        // IDs count up and objects are appended, so objects[0] is the first one the factory asked
        // for and the index follows the order of creation. The scene member must already be set,
        // as the object is placed in it here.
        Object* object = flow.Host().AddObject(nextId++, kScene);
        object->SetScene(scene);
        instances[object] = flow.Attach(kAnimation, object);
        objects.push_back(object);
        return object;
    }
    // Runs body as the object's running instance.
    void RunAs(const Object* object, const std::function<void()>& body) {
        // Works only for objects made by AddAnimationObject; at() throws for any other.
        flow.Host().RunAs(instances.at(object), body);
    }
    // "%08x" of the object's ID.
    static std::string Id(const Object* object) {
        char digits[16];
        // Eight hexadecimal digits, padded with zeros: 0x40000101 gives "40000101". The end
        // reports carry an object's ID in this form, so EndOf relies on it.
        std::snprintf(digits, sizeof digits, "%08x", object->GetID());
        return digits;
    }
    void Start(const Object* object, const std::string& handler, const std::vector<Arg>& arguments = {}) {
        // Addresses the object directly, so the factory has no part in it and no pool object is
        // lent.
        flow.Host().PostEvent(object, kAnimation, handler, arguments);
    }
    std::string State(const Object* object) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value s = flow.Host()
                            .Call(ScriptAPI::Slot::object_getAIState, {ObjectHandle(object), OVXX::S(kAnimation)})
                            .results[0];
        // An empty text means that no state name came back, which no real state such as "idle" can
        // be mistaken for.
        return s.type == Value::kTypeString ? s.ToString() : "";
    }
    Value Var(const Object* object, const char* variable) {
        ScriptTestHost::Scope scope(flow.Host());
        Value v = flow.Host()
                      .Call(ScriptAPI::Slot::object_getAIVariable,
                            {ObjectHandle(object), OVXX::S(kAnimation), OVXX::S(variable)})
                      .results[0];
        if (v.type == Value::kTypeString) {
            // The text is copied into lastText before the scope closes, and the returned value is
            // built on that copy. The next text read replaces it, so finish with one text before
            // reading another.
            lastText = v.ToString();
            v = OVXX::S(lastText.c_str());
        }
        return v;
    }
    float Num(const Object* object, const char* variable) {
        const Value v = Var(object, variable);
        // NAN equals nothing, not even itself, so a variable that is not a number fails any
        // equality check.
        return v.type == Value::kTypeNumber ? v.GetNumber() : NAN;
    }
    // The end reports the animations sent, as trace lines.
    Texts Ends() { return flow.TraceTexts("send u0 HUDAnimationFactory.onAnimationEnd"); }
    static std::string EndOf(const Object* object) {
        return "send u0 HUDAnimationFactory.onAnimationEnd(s:" + Id(object) + ")";
    }

    // ---- HUD ----
    // The box at (10, 90), 20 x 10, top-left origin (5), opacity 255.
    void ResetBox() {
        // Puts back these five properties only. A colour changed by an animation stays changed.
        Set(ScriptAPI::Slot::hud_setComponentOrigin, kBox, {5});
        Set(ScriptAPI::Slot::hud_setComponentPosition, kBox, {10, 90});
        Set(ScriptAPI::Slot::hud_setComponentSize, kBox, {20, 10});
        Set(ScriptAPI::Slot::hud_setComponentOpacity, kBox, {255});
        Set(ScriptAPI::Slot::hud_setComponentRotation, kBox, {0});
    }
    Value User() { return flow.Host().H(AIModelManager::kHandleUser, flow.MainUser()); }
    Value ObjectHandle(const Object* object) {
        // The handle takes a plain pointer, while tests may hold a const one; the cast lets both
        // be passed.
        return flow.Host().H(AIModelManager::kHandleObject, const_cast<Object*>(object));
    }
    // Within an open scope.
    Value Component(const char* tag) {
        return flow.Host().Call(ScriptAPI::Slot::hud_getComponent, {User(), OVXX::S(tag)}).results[0];
    }
    std::vector<float> Get(ScriptAPI::Slot slot, const char* tag) {
        ScriptTestHost::Scope scope(flow.Host());
        return flow.Host().Call(slot, {Component(tag)}).Numbers();
    }
    void Set(ScriptAPI::Slot slot, const char* tag, const std::vector<float>& values) {
        ScriptTestHost::Scope scope(flow.Host());
        // The component goes first and the values follow in the order given, so {10, 90} for the
        // position becomes a call with the component, 10 and 90.
        std::vector<Value> arguments = {Component(tag)};
        for (float v : values) {
            arguments.push_back(OVXX::N(v));
        }
        flow.Host().Call(slot, arguments, true);
    }
    float Opacity(const char* tag = kBox) { return Get(ScriptAPI::Slot::hud_getComponentOpacity, tag)[0]; }
    std::vector<float> Position(const char* tag = kBox) { return Get(ScriptAPI::Slot::hud_getComponentPosition, tag); }
    std::vector<float> Size(const char* tag = kBox) { return Get(ScriptAPI::Slot::hud_getComponentSize, tag); }
    std::vector<float> Colour(const char* tag = kBox) {
        return Get(ScriptAPI::Slot::hud_getComponentForegroundColor, tag);
    }
    float Origin(const char* tag = kBox) { return Get(ScriptAPI::Slot::hud_getComponentOrigin, tag)[0]; }
    float Rotation(const char* tag = kBox) { return Get(ScriptAPI::Slot::hud_getComponentRotation, tag)[0]; }
    float Progress(const char* tag = kBar) { return Get(ScriptAPI::Slot::hud_getProgressValue, tag)[0]; }
    bool Visible(const char* tag) {
        ScriptTestHost::Scope scope(flow.Host());
        return flow.Host().Call(ScriptAPI::Slot::hud_isComponentVisible, {Component(tag)}).results[0].IsTrue();
    }
    std::string Text(const char* tag = kLabel) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value t = flow.Host().Call(ScriptAPI::Slot::hud_getLabelText, {Component(tag)}).results[0];
        // A label without a text and one with an empty text both give "".
        return t.type == Value::kTypeString ? t.ToString() : "";
    }
    size_t LogCount(const std::string& part) {
        size_t count = 0;
        for (const auto& line : flow.Host().GetLog().Lines()) {
            // Counts lines, not occurrences: a line that contains the part twice adds one. A part
            // of a message is enough, so it should be distinctive.
            count += line.text.find(part) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    FlowModelHost flow;
    Scene* scene = nullptr;
    float playTime = 0.0f;
    // Objects in the order they were made. Nothing is removed from it here, even when a test
    // destroys an object.
    std::vector<Object*> objects;
    std::map<const Object*, AIModelInstance*> instances;
    // Starts one above the ID of the object that SceneObjectFor adds, so the two never clash.
    u32 nextId = 0x40000101u;

private:
    // The host scene made with a first object.
    Scene* SceneObjectFor() {
        // The object is added for its side effect: the scene comes into being with it, and only
        // then can the lookup by name find it.
        flow.Host().AddObject(0x40000100u, kScene);
        return flow.Host().GetGame()->FindReferencedScene(Game::GetSceneKey(String("HostScene1")));
    }
    std::string lastText;
};

}  // namespace hud_animation_test
