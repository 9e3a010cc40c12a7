/*
 * Turns small element trees into the XML text of a mission and of its events document. The free
 * functions each build one kind of element, setting attributes in a fixed order and leaving out
 * those passed as null. The two documents wrap their lists in section elements under a root, and
 * Element::Text then writes the tree recursively. RandomMission combines these pieces into a
 * seeded example whose events refer to conditions and actions by name.
 */
#include "support/MissionXmlBuilder.h"

#include <algorithm>
#include <random>

namespace mission_xml {
namespace {

// Works character by character on the input, so the ampersand of a replacement is not escaped
// again: a<b&c becomes a&lt;b&amp;c. Apostrophes can stay as they are because Text puts values in
// double quotes.
std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

Element Named(const std::string& element) {
    return Element{element, {}, {}};
}

Element Wrapped(const std::string& name, const std::vector<Element>& children) {
    Element section = Named(name);
    section.children = children;
    return section;
}

}  // namespace

// Set appends without looking for an existing name, so one attribute may be present several times;
// all of them go here.
Element& Element::Drop(const std::string& attribute) {
    std::erase_if(attributes, [&](const auto& a) { return a.first == attribute; });
    return *this;
}

// Only attribute values are escaped; element and attribute names go out exactly as given.
// Attributes keep the order in which they were set, duplicates included. An element without
// children closes itself, as in <Expression/>.
std::string Element::Text() const {
    std::string text = "<" + name;
    for (const auto& [attribute, value] : attributes) {
        text += " " + attribute + "=\"" + Escaped(value) + "\"";
    }
    if (children.empty()) {
        return text + "/>";
    }
    text += ">";
    for (const Element& child : children) {
        text += child.Text();
    }
    return text + "</" + name + ">";
}

// A null expression leaves the Value attribute out, while an empty string writes Value="", so both
// cases can be produced.
Element Condition(const std::string& name, const char* expression) {
    Element expressionElement = Named("Expression");
    if (expression != nullptr) {
        expressionElement.Set("Value", expression);
    }
    return Named("Condition").Set("Name", name).Child(expressionElement);
}

Element Argument(const std::string& name, const std::string& type, const char* value) {
    Element argument = Named("Argument").Set("Name", name).Set("Type", type);
    if (value != nullptr) {
        argument.Set("Value", value);
    }
    return argument;
}

Element Section(const std::string& name, std::vector<Element> children) {
    return Wrapped(name, children);
}

Element Spied(const std::string& expressionName, const std::string& model, const std::string& variable,
              const char* objectName, const char* playerTag) {
    Element spied = Named("SpiedValue").Set("ExpressionName", expressionName).Set("AIModel", model).Set("Variable", variable);
    if (objectName != nullptr) {
        spied.Set("ObjectName", objectName);
    }
    if (playerTag != nullptr) {
        spied.Set("PlayerTag", playerTag);
    }
    return spied;
}

Element Waited(const std::string& eventName, const char* playerTag) {
    Element waited = Named("WaitEventValue").Set("EventName", eventName);
    if (playerTag != nullptr) {
        waited.Set("PlayerTag", playerTag);
    }
    return waited;
}

Element Warn(const std::string& model, const std::string& handler, const char* objectName) {
    Element warn = Named("Warn").Set("AIModel", model).Set("Handler", handler);
    if (objectName != nullptr) {
        warn.Set("ObjectName", objectName);
    }
    return warn;
}

Element Action(const std::string& name, const std::string& model, const std::string& handler, const char* objectName) {
    Element action = Named("Action").Set("Name", name).Set("AIModel", model).Set("Handler", handler);
    if (objectName != nullptr) {
        action.Set("ObjectName", objectName);
    }
    return action;
}

Element ObjectOf(const std::string& name, const std::vector<std::pair<std::string, std::string>>& players) {
    Element object = Named("Object").Set("ObjectName", name);
    for (const auto& [player, tag] : players) {
        object.Child(Named("Player").Set("Player", player).Set("ObjectTag", tag));
    }
    return object;
}

// The condition reference is added before the actions and is therefore child 0, and each action
// has Name as its first attribute. RandomMission relies on both positions.
Element EventOf(const char* name, const std::string& condition, const char* player,
                const std::vector<std::string>& actions) {
    Element event = Named("Event");
    if (name != nullptr) {
        event.Set("Name", name);
    }
    Element reference = Named("Condition").Set("Name", condition);
    if (player != nullptr) {
        reference.Set("Player", player);
    }
    event.Child(reference);
    for (const std::string& action : actions) {
        event.Child(Named("Action").Set("Name", action));
    }
    return event;
}

// A flag set to false omits the whole section, whereas an empty list with its flag on still writes
// an empty one, such as <Actions/>.
std::string EventsDocument::Text() const {
    Element root = Named("Events");
    if (withConditions) {
        root.Child(Wrapped("Conditions", conditions));
    }
    if (withActions) {
        root.Child(Wrapped("Actions", actions));
    }
    if (withObjects) {
        root.Child(Wrapped("Objects", objects));
    }
    return root.Text();
}

std::string MissionDocument::Text() const {
    Element root = Named("MissionConfig");
    if (withMission) {
        root.Child(Wrapped("Mission", events));
    }
    return root.Text();
}

std::pair<MissionDocument, EventsDocument> RandomMission(uint32_t seed) {
    std::mt19937 random(seed);
    // Gives 0 to n - 1; n must not be 0. Every call advances the generator, so adding or removing
    // a draw changes everything that follows for a given seed.
    const auto pick = [&random](uint32_t n) { return static_cast<uint32_t>(random() % n); };
    EventsDocument events;
    events.objects.push_back(ObjectOf("Door", {{"0", "door"}, {"1", "door"}}));
    events.objects.push_back(ObjectOf("Gate", {{"0", "gate"}}));
    events.conditions.push_back(Condition("Always", "true"));
    // nLimit is declared without a value here, so an event that uses this condition has to supply
    // it.
    events.conditions.push_back(
        Condition("Count", "nCount > nLimit")
            .Child(Section("Arguments", {Argument("nLimit", "number")}))
            .Child(Section("SpiedValues", {Spied("nCount", "Probe", "nCount", "Door")})));
    events.conditions.push_back(Condition("Reached", "onObjectiveReached")
                                    .Child(Section("WaitEventValues", {Waited("onObjectiveReached")}))
                                    .Child(Section("AIModelsToWarn", {Warn("Probe", "onY")})));
    events.actions.push_back(Action("Notify", "Probe", "onX"));
    events.actions.push_back(Action("Open", "Probe", "onX", "Door").Child(Argument("sWhat", "string")));
    events.actions.push_back(Action("Count", "Probe", "onY", "Gate").Child(Argument("nHow", "number", "2")));

    MissionDocument mission;
    const char* players[] = {"0", "1", "All", "(0:1)"};
    // Between 1 and 6 events.
    const uint32_t count = 1 + pick(6);
    for (uint32_t i = 0; i < count; ++i) {
        const char* conditionNames[] = {"Always", "Count", "Reached"};
        const std::string condition = conditionNames[pick(3)];
        // The list starts with one of two actions and may gain "Open", so no action appears twice
        // in an event.
        std::vector<std::string> actions = {pick(2) == 0 ? "Notify" : "Count"};
        if (pick(2) == 0) {
            actions.push_back("Open");
        }
        const std::string name = "E" + std::to_string(i);
        // About a quarter of the events go without a name. The number still advances for them, so
        // names stay unique but can have gaps, such as E0 then E2.
        Element event = EventOf(pick(4) == 0 ? nullptr : name.c_str(), condition, players[pick(4)], actions);
        event.Set("GameStep", std::to_string(pick(4)));
        if (pick(2) == 0) {
            event.Set("Once", "false");
        }
        if (condition == "Count") {
            // Child 0 is the condition reference made by EventOf; the limit is put there as an
            // attribute named after the argument, with a value from 0 to 4.
            event.children[0].Set("nLimit", std::to_string(pick(5)));
        }
        for (Element& child : event.children) {
            // "Open" declares sWhat without a value, so the event gives one. "Count" brings its
            // own value for nHow and "Notify" declares no argument, so neither needs anything
            // here. The name test comes first because the condition reference is among the
            // children too.
            if (child.name == "Action" && child.attributes[0].second == "Open") {
                child.Set("sWhat", "open");
            }
        }
        mission.events.push_back(event);
    }
    return {mission, events};
}

}  // namespace mission_xml
