#pragma once

// Calls into the running factory of a UnitWorld: a body run as its
// CharacterFactoryAI instance, with the settings document parsed from text
// and values printed as the traces print them.

#include <cstdio>
#include <functional>
#include <string>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "UnitWorld.h"
#include "characters/CharacterFactoryAI.h"

namespace factory_calls {

using Value = OVXX::AIVariable;

// "n:3", "s:Worker", "b:1", "nil", "h" (handles).
inline std::string Print(const Value& v) {
    char buffer[48];
    switch (v.type) {
        case Value::kTypeNumber:
            std::snprintf(buffer, sizeof buffer, "n:%g", static_cast<double>(v.GetNumber()));
            return buffer;
        case Value::kTypeString:
            return std::string("s:") + v.ToString();
        case Value::kTypeBoolean:
            return v.GetBoolean() ? "b:1" : "b:0";
        case Value::kTypeNil:
            return "nil";
        default:
            return "h";
    }
}

template <int Count>
std::string Print(const OVXX::AIResults<Count>& r) {
    std::string text;
    for (int i = 0; i < Count; ++i) {
        text += (i > 0 ? ", " : "") + Print(r[i]);
    }
    return text;
}

// Runs body as the factory; object handles for the objects given.
inline void RunAsFactory(UnitWorld& world, const std::function<void(CharacterFactoryAI&)>& body) {
    ScriptTestHost& host = world.flow.Host();
    AIModelInstance* instance =
        world.level.factory->GetAIController()->FindInstance(host.GetModel("CharacterFactoryAI"));
    ASSERT_NE(instance, nullptr);
    ScriptTestHost::Scope scope(host);
    host.RunAs(instance, [&] {
        CharacterFactoryAI model;
        body(model);
    });
}

inline Value Handle(UnitWorld& world, Object* object) {
    return world.flow.Host().H(AIModelManager::kHandleObject, object);
}

// Parses text into the factory's settings document and answers its root.
inline Value ParseSettings(CharacterFactoryAI& model, const std::string& text) {
    const Value document = model.GetVariable(OVXX::S("xWavesSettings"));
    EXPECT_TRUE(OVXX::xml.createFromString(document, OVXX::S(text.c_str())).IsTrue()) << text;
    return OVXX::xml.getRootElement(document);
}

inline Value Child(const Value& element, const char* name, int index = 0) {
    Value child = OVXX::xml.getElementFirstChildWithName(element, OVXX::S(name));
    for (int i = 0; i < index; ++i) {
        child = OVXX::xml.getElementNextSiblingWithName(child, OVXX::S(name));
    }
    return child;
}

}  // namespace factory_calls
