#pragma once

// MissionXmlBuilder: the two documents of a mission's events as XML text,
// from small records. Every element is a name, attributes in order (any may
// be left out, given twice or given hostile text) and children, so tests
// can drop, duplicate or alter any part.
//
//   mission_xml::EventsDocument events;
//   events.conditions.push_back(mission_xml::Condition("Seen", "bSeen == true")
//                                   .Child(mission_xml::Spied("bSeen", "Probe", "bFlag", "Door")));
//   events.actions.push_back(mission_xml::Action("Open", "Probe", "onX", "Door"));
//   events.objects.push_back(mission_xml::ObjectOf("Door", {{"0", "door"}}));
//   mission_xml::MissionDocument mission;
//   mission.events.push_back(mission_xml::EventOf("E", "Seen", "0", {"Open"}));
//   events.Text(); mission.Text();

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mission_xml {

struct Element {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<Element> children;

    Element& Set(const std::string& attribute, const std::string& value) {
        attributes.emplace_back(attribute, value);
        return *this;
    }
    // Removes every attribute of that name.
    Element& Drop(const std::string& attribute);
    Element& Child(Element child) {
        children.push_back(std::move(child));
        return *this;
    }
    // The element as text, attribute values escaped.
    std::string Text() const;
};

// A Condition with its Expression (no Value when expression is null).
Element Condition(const std::string& name, const char* expression);
// <Argument Name Type/>, for conditions and actions (Value when given).
Element Argument(const std::string& name, const std::string& type, const char* value = nullptr);
// Wrapped in its section element by Condition users: SpiedValues etc.
Element Section(const std::string& name, std::vector<Element> children);
Element Spied(const std::string& expressionName, const std::string& model, const std::string& variable,
              const char* objectName, const char* playerTag = nullptr);
Element Waited(const std::string& eventName, const char* playerTag = nullptr);
Element Warn(const std::string& model, const std::string& handler, const char* objectName = nullptr);
Element Action(const std::string& name, const std::string& model, const std::string& handler,
               const char* objectName = nullptr);
// <Object ObjectName><Player Player ObjectTag/>...</Object>
Element ObjectOf(const std::string& name, const std::vector<std::pair<std::string, std::string>>& players);
// <Event Name?><Condition Name Player?/><Action Name/>...</Event>
Element EventOf(const char* name, const std::string& condition, const char* player,
                const std::vector<std::string>& actions);

struct EventsDocument {
    std::vector<Element> conditions;
    std::vector<Element> actions;
    std::vector<Element> objects;
    bool withConditions = true;
    bool withActions = true;
    bool withObjects = true;
    std::string Text() const;
};

struct MissionDocument {
    std::vector<Element> events;
    bool withMission = true;
    std::string Text() const;
};

// The marker between the mission and the events document in the fuzz
// target's input.
constexpr const char* kSplitMarker = "\n--EVENTS--\n";

// A valid mission of a few events over the objects "Door" (tag "door") and
// "Gate" (tag "gate") of players 0 and 1, for seeds and benchmarks.
std::pair<MissionDocument, EventsDocument> RandomMission(uint32_t seed);

}  // namespace mission_xml
