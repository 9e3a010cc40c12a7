// The loader of the event manager: the events document (conditions,
// actions and the objects they name, per player) is checked, then the
// mission document's events are built from it. The documents are read
// through the engine's xml functions only.

#include <cstdlib>
#include <cstring>

#include "Common/pEngine/Game/Event.h"
#include "Common/pEngine/Game/EventCalls.h"
#include "Common/pEngine/Game/EventConditionValue.h"
#include "Common/pEngine/Game/EventManager.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;
using event_calls::Text;

namespace {

// Shared by ResolvePlayers and ParsePlayerList, so an oversized attribute and a malformed list
// give the same message.
constexpr const char* kPlayerListWarning = "[EVENT] EventManager: list of players in player tag non correct";

// Passes the pieces to the engine log as one argument array. The array belongs to the caller's
// braced list, which lives until the call returns, so no copy is made here.
void Error(std::initializer_list<Value> pieces) {
    pEngine::CallEngine(Slot::log_error, static_cast<i32>(pieces.size()), pieces.begin(), nullptr);
}

bool IsNil(const Value& value) {
    return value.type == Value::kTypeNil;
}

// A string's text; "" for any other value.
const char* TextOf(const Value& value) {
    return value.type == Value::kTypeString ? value.ToString() : "";
}

// The result may be nil when the document could not be loaded, so callers test it before they go
// further.
Value Root(const Value& document) {
    return event_calls::Call(Slot::xml_getRootElement, {document});
}

// A nil element gives a nil child. Calls can therefore be nested over optional sections, as in
// ForEachChild(FirstChild(condition, "Arguments"), ...), without a test at each level.
Value FirstChild(const Value& element, const char* name) {
    if (IsNil(element)) {
        return Value::MakeNil();
    }
    return event_calls::Call(Slot::xml_getElementFirstChildWithName, {element, Text(name)});
}

// Has no nil guard of its own: ForEachChild calls it only with a child it has just found not to be
// nil.
Value NextSibling(const Value& element, const char* name) {
    return event_calls::Call(Slot::xml_getElementNextSiblingWithName, {element, Text(name)});
}

// The attribute's value (a string); nil when the element has no such
// attribute.
Value Attribute(const Value& element, const char* name) {
    const Value attribute = event_calls::Call(Slot::xml_getElementAttributeWithName, {element, Text(name)});
    if (IsNil(attribute)) {
        return Value::MakeNil();
    }
    const Value value = event_calls::Call(Slot::xml_getAttributeValue, {attribute});
    return value.type == Value::kTypeString ? value : Value::MakeString("");
}

// Tests presence only. An attribute that is there but empty counts as present, so the check of the
// events document lets empty values through.
bool HasAttribute(const Value& element, const char* name) {
    return !IsNil(event_calls::Call(Slot::xml_getElementAttributeWithName, {element, Text(name)}));
}

// The attribute's text; false when absent.
bool AttributeText(const Value& element, const char* name, std::string& text) {
    const Value value = Attribute(element, name);
    if (IsNil(value)) {
        return false;
    }
    text = TextOf(value);
    return true;
}

// A name's text; false when absent or longer than the cap, so that an
// oversized name is refused as a missing one.
bool NameText(const Value& element, const char* name, std::string& text) {
    return AttributeText(element, name, text) && text.size() <= EventManager::kMaxAttributeBytes;
}

// The name attribute's value; nil when absent or over the cap.
Value NameAttribute(const Value& element, const char* name) {
    const Value value = Attribute(element, name);
    return std::strlen(TextOf(value)) <= EventManager::kMaxAttributeBytes ? value : Value::MakeNil();
}

// The fallback stands in only for an absent attribute; one that is present but empty yields the
// empty text. The length is not capped here, so callers that need the cap test the result
// themselves.
std::string TextOr(const Value& element, const char* name, const char* fallback) {
    std::string text;
    return AttributeText(element, name, text) ? text : std::string(fallback);
}

// Calls body(child) for every child of that name, in document order, until
// it returns false. False when the walk was stopped.
template <class Body>
bool ForEachChild(const Value& parent, const char* name, Body body) {
    // A nil parent, or one with no such child, runs the body zero times and returns true. That is
    // what makes a section optional for the callers: no children means nothing failed.
    for (Value child = FirstChild(parent, name); !IsNil(child); child = NextSibling(child, name)) {
        if (!body(child)) {
            return false;
        }
    }
    return true;
}

// Written out as a fixed set, so the result does not depend on the C locale.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A number value as it is; a text only when it is a decimal number in full
// (blanks around it allowed); anything else 0. Truncated to unsigned.
u32 UnsignedOf(const Value& value) {
    if (value.type == Value::kTypeNumber) {
        return FloatToU32(value.GetNumber());
    }
    if (value.type != Value::kTypeString) {
        return 0;
    }
    const char* text = TextOf(value);
    const char* c = text;
    // This scan only decides whether the text has the accepted form; the conversion comes last,
    // from the start of the text. For example " 2.9 " passes the blanks, the digits, the point and
    // the closing blank, and then converts to 2.
    while (IsBlank(*c)) {
        ++c;
    }
    if (*c == '+' || *c == '-') {
        ++c;
    }
    // At least one digit is needed on either side of the point: "5." and ".5" are accepted, while
    // "+", "." and the empty text give 0.
    bool digits = false;
    while (*c >= '0' && *c <= '9') {
        ++c;
        digits = true;
    }
    if (*c == '.') {
        ++c;
        while (*c >= '0' && *c <= '9') {
            ++c;
            digits = true;
        }
    }
    if (!digits) {
        return 0;
    }
    while (IsBlank(*c)) {
        ++c;
    }
    // Anything left over refuses the whole text, so "12abc" gives 0 and not 12. It also keeps out
    // forms that strtof itself would take, such as "1e3" and "0x10".
    if (*c != '\0') {
        return 0;
    }
    // strtof skips leading blanks by itself and stops at the trailing ones, so the untouched text
    // can be passed.
    return FloatToU32(std::strtof(text, nullptr));
}

// string.toNumber of the text, truncated; not a number gives 0.
u32 ToNumberOf(const std::string& text) {
    // Here the engine decides what counts as a number, not the scan in UnsignedOf, so the two may
    // accept different texts.
    const Value number = event_calls::Call(Slot::string_toNumber, {Text(text)});
    return number.type == Value::kTypeNumber ? FloatToU32(number.GetNumber()) : 0;
}

// Asked from the engine on each call and not cached. A result that is not a number reads as 0
// users, and then "All" resolves to nobody.
u32 UserCount() {
    return UnsignedOf(event_calls::Call(Slot::application_getUserCount, {}));
}

// Tells a single player number such as "2" from the word and list forms, which start with a letter
// or a parenthesis. Only the first character is looked at.
bool StartsWithDigit(const std::string& text) {
    return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

// Names the per-player variant of an entry: the base name, an underscore and the player's text.
// Spied values, waited events and events that cover several players all take their names from
// here.
std::string Suffixed(const std::string& name, u32 player) {
    return name + "_" + event_calls::PlayerText(player);
}

// The action records of one definition for each player: the player as a
// number, then the values.
EventActions MakeActions(const std::string& objectName, const std::string& model, const std::string& handler,
                         const std::vector<Value>& values, const EventManager::PlayerList& players) {
    EventActions actions;
    // One record per player, in list order. With players 0 and 2 and the single value 5, the
    // argument lists are (0, 5) and (2, 5). An empty player list gives no records, which callers
    // treat as a failed action.
    for (const u32 player : players) {
        std::vector<Value> arguments;
        arguments.reserve(values.size() + 1);
        arguments.push_back(Value::MakeNumber(static_cast<float>(player)));
        arguments.insert(arguments.end(), values.begin(), values.end());
        actions.push_back(std::make_unique<EventAction>(objectName, model, handler, BuildActionArguments(arguments)));
    }
    return actions;
}

}  // namespace

// ---- the check of the events document

bool EventManager::CheckEventsXML(const Value& eventsXml) {
    // The sections are checked in the order Conditions, Actions, Objects, and the first problem
    // ends the check. Each nested walk returns false to stop, and that result is handed up level
    // by level, so one message is logged per failed check.
    const Value root = Root(eventsXml);
    if (IsNil(root)) {
        Error({Text("EventManager: cannot load event settings")});
        return false;
    }

    const Value conditions = FirstChild(root, "Conditions");
    if (IsNil(conditions)) {
        Error({Text("EventManager: no conditions found in the Event XML File ")});
        return false;
    }
    u32 count = 0;
    // The lambda runs once per condition. A document whose Conditions section is empty passes with
    // a count of 0.
    const bool conditionsPass = ForEachChild(conditions, "Condition", [&](const Value& condition) {
        ++count;
        std::string name;
        if (!NameText(condition, "Name", name)) {
            Error({Text("EventManager: condition found without a name (attribute 'Name')")});
            return false;
        }
        // Common start of the messages below, so that each names the condition it came from.
        const std::string in = "EventManager: in condition " + name;
        // The Arguments section may be missing, since a nil parent passes the walk. The same holds
        // for SpiedValues, WaitEventValues and AIModelsToWarn below; Expression is the one
        // required child.
        const bool argumentsPass = ForEachChild(FirstChild(condition, "Arguments"), "Argument", [&](const Value& a) {
            std::string argument;
            if (!NameText(a, "Name", argument)) {
                Error({Text(in), Text(": argument found without a name (attribute 'Name')")});
                return false;
            }
            if (!HasAttribute(a, "Type")) {
                Error({Text(in), Text(": argument "), Text(argument), Text(" has no type (attribute 'Type')")});
                return false;
            }
            return true;
        });
        if (!argumentsPass) {
            return false;
        }
        // The ObjectName of a spied value is not tested here. LoadCondition refuses the condition
        // later if it is absent or over the cap.
        const bool spiedPass = ForEachChild(FirstChild(condition, "SpiedValues"), "SpiedValue", [&](const Value& s) {
            std::string spied;
            if (!NameText(s, "ExpressionName", spied)) {
                Error({Text(in), Text(": argument found without a name (attribute 'ExpressionName')")});
                return false;
            }
            if (!HasAttribute(s, "AIModel")) {
                Error({Text(in), Text(": spied value "), Text(spied),
                       Text(" has no AIModel to spy (attribute 'AIModel')")});
                return false;
            }
            if (!HasAttribute(s, "Variable")) {
                Error({Text(in), Text(": spied value "), Text(spied),
                       Text(" has no variable to spy (attribute 'Variable')")});
                return false;
            }
            return true;
        });
        if (!spiedPass) {
            return false;
        }
        const bool waitPass =
            ForEachChild(FirstChild(condition, "WaitEventValues"), "WaitEventValue", [&](const Value& w) {
                std::string eventName;
                if (!NameText(w, "EventName", eventName)) {
                    Error({Text(in), Text(": wait event value found without an event name (attribute 'EventName')")});
                    return false;
                }
                return true;
            });
        if (!waitPass) {
            return false;
        }
        const bool warnPass = ForEachChild(FirstChild(condition, "AIModelsToWarn"), "Warn", [&](const Value& w) {
            if (!HasAttribute(w, "AIModel")) {
                Error({Text(in), Text(": a warn action has no AIModel (attribute 'AIModel')")});
                return false;
            }
            if (!HasAttribute(w, "Handler")) {
                Error({Text(in), Text(": a warn action has no handler (attribute 'Handler')")});
                return false;
            }
            return true;
        });
        if (!warnPass) {
            return false;
        }
        // Looked for after the optional sections, so a condition with several problems reports
        // those of its sections first.
        const Value expression = FirstChild(condition, "Expression");
        if (IsNil(expression)) {
            Error({Text("EventManager: condition "), Text(name), Text(" has no expression.")});
            return false;
        }
        if (!HasAttribute(expression, "Value")) {
            Error({Text(in), Text(", expression has no value (attribute 'Value').")});
            return false;
        }
        return true;
    });
    if (!conditionsPass) {
        return false;
    }
    // Reached only when the whole section passed, so the count covers every condition in it.
    if (mEventLogEnabled) {
        event_calls::Message({Text("[EVENT] EventManager: "), Value::MakeNumber(static_cast<float>(count)),
                              Text(" conditions found with correct syntax in Event XML")});
    }

    const Value actions = FirstChild(root, "Actions");
    if (IsNil(actions)) {
        Error({Text("EventManager: no actions found in the Event XML File ")});
        return false;
    }
    // The counter is shared by the three sections and must go back to zero before each one.
    count = 0;
    const bool actionsPass = ForEachChild(actions, "Action", [&](const Value& action) {
        ++count;
        std::string name;
        if (!NameText(action, "Name", name)) {
            Error({Text("EventManager: action found without a name (attribute 'Name')")});
            return false;
        }
        const std::string in = "EventManager: in action " + name;
        if (!HasAttribute(action, "AIModel")) {
            Error({Text(in), Text(": no AIModel name found (attribute 'AIModel')")});
            return false;
        }
        if (!HasAttribute(action, "Handler")) {
            Error({Text(in), Text(": a no handler name found (attribute 'Handler')")});
            return false;
        }
        // Arguments are direct children of an Action, whereas a Condition keeps them inside an
        // Arguments element. LoadActionReference reads them the same way.
        return ForEachChild(action, "Argument", [&](const Value& a) {
            std::string argument;
            if (!NameText(a, "Name", argument)) {
                Error({Text(in), Text(": an argument found with no name (attribute 'Name')")});
                return false;
            }
            if (!HasAttribute(a, "Type")) {
                Error({Text(in), Text(": the argument, "), Text(argument), Text(" has no type (attribute 'Type')")});
                return false;
            }
            return true;
        });
    });
    if (!actionsPass) {
        return false;
    }
    if (mEventLogEnabled) {
        event_calls::Message({Text("[EVENT] EventManager: "), Value::MakeNumber(static_cast<float>(count)),
                              Text(" actions found with correct syntax in Event XML")});
    }

    // A document without this section fails the check, though with a warning and not an error.
    // LoadObjects, by contrast, just returns when the section is absent.
    const Value objects = FirstChild(root, "Objects");
    if (IsNil(objects)) {
        event_calls::Warning({Text("[EVENT] EventManager: no Objects found in the Event XML File ")});
        return false;
    }
    count = 0;
    const bool objectsPass = ForEachChild(objects, "Object", [&](const Value& object) {
        ++count;
        std::string name;
        if (!NameText(object, "ObjectName", name)) {
            Error({Text("EventManager: object found without a name (attribute 'ObjectName')")});
            return false;
        }
        // An object with no Player children passes; LoadObjects then stores nothing for it.
        return ForEachChild(object, "Player", [&](const Value& player) {
            std::string playerText;
            // Only presence is needed here. Whether the text is a number, and whether that player
            // exists, is settled in LoadObjects.
            if (!AttributeText(player, "Player", playerText)) {
                Error({Text("EventManager: Object "), Text(name),
                       Text(": a player setting found with no player (attribute 'Player')")});
                return false;
            }
            if (!HasAttribute(player, "ObjectTag")) {
                Error({Text("EventManager: Object "), Text(name), Text(": for the player "), Text(playerText),
                       Text(" there is no object tag specified (attribute 'ObjectTag')")});
                return false;
            }
            return true;
        });
    });
    if (!objectsPass) {
        return false;
    }
    if (mEventLogEnabled) {
        event_calls::Message({Text("[EVENT] EventManager: "), Value::MakeNumber(static_cast<float>(count)),
                              Text(" objects found with correct syntax in Event XML")});
    }
    return true;
}

// ---- objects

void EventManager::LoadObjects(const Value& eventsXml) {
    const Value root = Root(eventsXml);
    if (IsNil(root)) {
        Error({Text("EventManager::LoadMissionXML: cannot load event settings")});
        return;
    }
    // Read once, so that the range test on the player and the size of the scene list below rest on
    // the same number.
    const u32 users = UserCount();
    const Value objects = FirstChild(root, "Objects");
    if (IsNil(objects)) {
        if (mEventLogEnabled) {
            event_calls::Message({Text("[EVENT] EventManager: no objects found in the Events XML File")});
        }
        return;
    }
    // The scenes of the players that exist, asked once.
    std::vector<Value> scenes;
    // Fills the list on first use, so the engine is not asked for scenes when no entry gets that
    // far. The caller has already refused player >= users, which keeps the index in range and also
    // means the list is not empty after the fill.
    const auto sceneOf = [&](u32 player) {
        if (scenes.empty()) {
            for (u32 i = 0; i < users; ++i) {
                const Value user =
                    event_calls::Call(Slot::application_getUserAt, {Value::MakeNumber(static_cast<float>(i))});
                // A missing user still takes a slot. Without the nil entry, the scenes of later
                // players would move down and be returned for the wrong player.
                scenes.push_back(IsNil(user) ? Value::MakeNil() : event_calls::Call(Slot::user_getScene, {user}));
            }
        }
        return scenes[player];
    };
    std::set<std::string> seen;
    ForEachChild(objects, "Object", [&](const Value& object) {
        std::string name;
        // The first object of a name wins: a later one with the same name is skipped whole, with
        // its Player entries. The name joins the set even if none of its tags is found in a scene.
        if (!NameText(object, "ObjectName", name) || !seen.insert(name).second) {
            return true;
        }
        ForEachChild(object, "Player", [&](const Value& playerElement) {
            // Text that is not a plain decimal number reads as 0, and so does a missing attribute;
            // such an entry is taken as one for player 0.
            const u32 player = UnsignedOf(Attribute(playerElement, "Player"));
            const Value tag = Attribute(playerElement, "ObjectTag");
            // Entries for players beyond the user count are passed over without a message. With
            // two users, an entry for player 2 is ignored and the walk goes on, since the lambda
            // returns true.
            if (player >= users || IsNil(tag)) {
                return true;
            }
            const Value scene = sceneOf(player);
            if (IsNil(scene)) {
                return true;
            }
            const Value found = event_calls::Call(Slot::scene_getTaggedObject, {scene, tag});
            // Only a handle is stored. A tag that matches nothing in the scene leaves the object
            // unset for that player, and a spied value that needs it then fails in LoadCondition.
            if (found.type == Value::kTypeHandle) {
                StoreObject(name, player, found);
            }
            return true;
        });
        return true;
    });
}

// ---- the mission

void EventManager::LoadMissionXML(const Value& missionXml, const Value& eventsXml) {
    const Value root = Root(missionXml);
    if (IsNil(root)) {
        Error({Text("EventManager: cannot load level settings")});
        return;
    }
    const Value mission = FirstChild(root, "Mission");
    if (IsNil(mission)) {
        event_calls::Warning({Text("[EVENT] EventManager: no events defined in the mission")});
        return;
    }
    // Each path of this lambda returns true, so a bad event is dropped with a warning and the next
    // one is still loaded.
    ForEachChild(mission, "Event", [&](const Value& element) {
        std::string name;
        if (!NameText(element, "Name", name)) {
            // The fallback applies to a missing name and to one over the cap, and is built from
            // the current event count.
            name = "Event_" + event_calls::PlayerText(mEventCount);
        }
        std::string text;
        // An event runs once unless the attribute is exactly "false". An absent attribute, "0" and
        // "False" all leave it true.
        const bool once = !AttributeText(element, "Once", text) || text != "false";
        // An absent GameStep, or one that string.toNumber does not turn into a number, becomes
        // step 0.
        const u32 gameStep = AttributeText(element, "GameStep", text) ? ToNumberOf(text) : 0;

        // Only the first Condition child of an event is used.
        const Value reference = FirstChild(element, "Condition");
        if (IsNil(reference)) {
            event_calls::Warning({Text("[EVENT] EventManager(LoadMissionXML): No condition found for an event.")});
            return true;
        }
        if (!HasAttribute(reference, "Player")) {
            event_calls::Warning(
                {Text("[EVENT] EventManager(LoadMissionXML): condition reference without Player, event aborted.")});
            return true;
        }
        // One entry per player the reference names. An entry is null when that player's condition
        // could not be built, so the list can hold null and usable entries side by side.
        ConditionList conditions = LoadConditionReference(eventsXml, reference);
        if (conditions.empty()) {
            event_calls::Warning(
                {Text("[EVENT] EventManager(LoadMissionXML): condition not correctly initialized, event aborted.")});
        }
        // Taken from the size of the list, null entries included. A reference to "(0:1)" counts as
        // several even if only one of the two conditions was built.
        const bool several = conditions.size() >= 2;
        for (std::unique_ptr<EventCondition>& condition : conditions) {
            // A failure for one player does not stop the others: the loop goes on to the next
            // condition of the same event.
            if (condition == nullptr) {
                event_calls::Warning(
                    {Text("[EVENT] EventManager(LoadMissionXML): problem in loading an event, event aborted.")});
                continue;
            }
            if (!condition->IsValid()) {
                event_calls::Warning(
                    {Text("[EVENT] EventManager(LoadMissionXML): condition not correctly initialized, event aborted.")});
                continue;
            }
            // Must be read before the condition is moved into the event further down.
            const u32 player = condition->GetPlayer();
            EventActions actions;
            // The actions are built anew for each condition. Their target players can depend on
            // the condition's player, and every event takes ownership of its own records.
            ForEachChild(element, "Action", [&](const Value& actionReference) {
                EventActions records = LoadActionReference(eventsXml, actionReference, player);
                if (records.empty()) {
                    event_calls::Warning(
                        {Text("[EVENT] EventManager(LoadMissionXML): no action generated from an action")});
                }
                for (auto& record : records) {
                    actions.push_back(std::move(record));
                }
                return true;
            });
            if (several) {
                name = Suffixed(name, player);
            }
            // An event needs at least one action. Single references that gave no records were
            // already warned about above and do not stop the event while another one gave some.
            if (actions.empty()) {
                event_calls::Warning({Text("[EVENT] EventManager(LoadMissionXML): no actions for the event "),
                                      Text(name), Text(". Aborted.")});
                continue;
            }
            // The event takes over the condition and the actions; both locals are spent after this
            // line and must not be used again.
            AddEvent(std::make_unique<Event>(this, name, once, gameStep, std::move(condition), std::move(actions)));
            if (mEventLogEnabled) {
                event_calls::Message({Text("[EVENT] EventManager(LoadMissionXML): event "), Text(name),
                                      Text(" correctly loaded.")});
            }
        }
        return true;
    });
}

EventManager::ConditionList EventManager::LoadConditionReference(const Value& eventsXml, const Value& reference) {
    ConditionList conditions;
    const Value nameValue = NameAttribute(reference, "Name");
    // The name may be nil here, when it is absent or over the cap. The look-up then returns nil,
    // and the warning below covers both cases.
    const Value definition = FindConditionElement(eventsXml, nameValue);
    const std::string name = TextOf(nameValue);
    if (IsNil(definition)) {
        event_calls::Warning({Text("[EVENT] EventManager: condition "), IsNil(nameValue) ? Value::MakeNil() : Text(name),
                              Text(" not found in the event XML")});
        return conditions;
    }
    std::string playerText;
    AttributeText(reference, "Player", playerText);
    // A single number has to be caught before the list parser, which accepts only the form in
    // parentheses. Digits over the cap fall through to ResolvePlayers, which warns and returns
    // nobody.
    if (StartsWithDigit(playerText) && playerText.size() <= kMaxAttributeBytes) {
        conditions.push_back(LoadCondition(definition, reference, name, ToNumberOf(playerText)));
        return conditions;
    }
    // No player is current yet at this point, so the "OtherPlayers" form is switched off: the text
    // goes to the list parser and is refused there. The 0 passed as current is not used.
    for (const u32 player : ResolvePlayers(reference, "Player", 0, false)) {
        conditions.push_back(LoadCondition(definition, reference, name, player));
    }
    return conditions;
}

std::unique_ptr<EventCondition> EventManager::LoadCondition(const Value& definition, const Value& reference,
                                                            const std::string& name, u32 player) {
    // One table, keyed by name, holds arguments, spied values and waited events. The sections are
    // read in that order, because the From attributes of waited events and warn actions look up
    // entries made before them.
    ConditionValueTable values;
    ConditionWaitValues waitValues;

    // Arguments, as the reference gives them.
    const bool argumentsLoaded = ForEachChild(FirstChild(definition, "Arguments"), "Argument", [&](const Value& a) {
        std::string argument;
        AttributeText(a, "Name", argument);
        // The definition says which arguments exist, and the reference carries their values in
        // attributes of the same names. An argument named "Limit" is read from Limit="..." on the
        // reference.
        Value value = Attribute(reference, argument.c_str());
        if (IsNil(value)) {
            event_calls::Warning({Text("[EVENT] EventManager: argument "), Text(argument),
                                  Text(" is missing for the condition "), Text(name)});
            return false;
        }
        if (!ConvertValue(Attribute(a, "Type"), value)) {
            event_calls::Warning({Text("[EVENT] EventManager: argument "), Text(argument), Text(" of condition "),
                                  Text(name), Text(": error of conversion ")});
            return false;
        }
        // The first argument of a name is kept. A repeated one must still be present and convert,
        // but its value is dropped.
        if (values.count(argument) == 0) {
            values.emplace(argument, std::make_unique<EventConditionConstant>(value));
        }
        return true;
    });
    if (!argumentsLoaded) {
        return nullptr;
    }

    // Spied values, read once now: their object must be there.
    const bool spiedLoaded = ForEachChild(FirstChild(definition, "SpiedValues"), "SpiedValue", [&](const Value& s) {
        const std::string expressionName = TextOr(s, "ExpressionName", "");
        const std::string model = TextOr(s, "AIModel", "");
        const std::string variable = TextOr(s, "Variable", "");
        std::string objectName;
        if (!NameText(s, "ObjectName", objectName)) {
            event_calls::Warning({Text("[EVENT] EventManager: For Spied Value "), Text(variable),
                                  Text(": no ObjectName. Condition Aborted.")});
            return false;
        }
        // "OtherPlayers" is allowed here and is relative to the player this condition is being
        // built for.
        const PlayerList players = ResolvePlayers(s, "PlayerTag", player, true);
        // With no usable PlayerTag, or one that names just this player, the entry keeps its bare
        // name. In the other cases each entry gets a player suffix, even when there is only one:
        // for player 1, a tag of "(2)" gives the suffixed name of player 2.
        const bool plain = players.empty() || (players.size() == 1 && players[0] == player);
        const auto add = [&](u32 q, const std::string& entryName) {
            auto spied = std::make_unique<SpiedValue>(this, objectName, model, variable, q);
            // The variable is read before the entry is stored. A nil result ends the load of the
            // whole condition, and with a list of players one unreachable object is enough for
            // that.
            if (IsNil(GetObjectVariable(*spied))) {
                event_calls::Warning({Text("[EVENT] EventManager: For Spied Value "), Text(variable),
                                      Text(": could not reach the object "), Text(objectName),
                                      Text(". Condition Aborted.")});
                return false;
            }
            if (values.count(entryName) == 0) {
                values.emplace(entryName, std::move(spied));
            }
            return true;
        };
        if (plain) {
            return add(player, expressionName);
        }
        for (const u32 q : players) {
            if (!add(q, Suffixed(expressionName, q))) {
                return false;
            }
        }
        return true;
    });
    if (!spiedLoaded) {
        return nullptr;
    }

    // Waited events, with their expected arguments taken now.
    ForEachChild(FirstChild(definition, "WaitEventValues"), "WaitEventValue", [&](const Value& w) {
        const std::string eventName = TextOr(w, "EventName", "");
        const PlayerList players = ResolvePlayers(w, "PlayerTag", player, true);
        std::vector<Value> expected;
        // Each expected argument is a snapshot of the entry's value at load time; later changes of
        // a spied value do not reach it.
        ForEachChild(w, "Argument", [&](const Value& a) {
            std::string from;
            const auto entry = AttributeText(a, "From", from) ? values.find(from) : values.end();
            // An unknown or missing From adds nil and is not skipped, so that the arguments after
            // it keep their positions.
            expected.push_back(entry != values.end() ? entry->second->GetValue() : Value::MakeNil());
            return true;
        });
        const auto add = [&](u32 q, const std::string& entryName) {
            // A name already taken by an argument, a spied value or an earlier waited event is
            // left alone. The new one then enters neither table, which keeps the two in step.
            if (values.count(entryName) != 0) {
                return;
            }
            auto wait = std::make_unique<WaitEventValue>(eventName, q, expected);
            // This table holds a plain pointer; the object is owned by the value table. The
            // pointer must be taken before the move on the next line. It stays good when the
            // tables are moved into the condition, since moving a unique_ptr does not move what it
            // points to.
            waitValues.emplace(entryName, wait.get());
            values.emplace(entryName, std::move(wait));
        };
        // The same naming rule as for spied values: the bare event name for this player alone,
        // suffixed names otherwise.
        if (players.empty() || (players.size() == 1 && players[0] == player)) {
            add(player, eventName);
        } else {
            for (const u32 q : players) {
                add(q, Suffixed(eventName, q));
            }
        }
        return true;
    });

    const Value expression = FirstChild(definition, "Expression");
    if (IsNil(expression)) {
        event_calls::Warning({Text("[EVENT] EventManager: expression is missing for the condition "), Text(name),
                              Text(". Aborted.")});
        return nullptr;
    }
    const std::string expressionText = TextOr(expression, "Value", "");

    EventActions warnActions;
    ForEachChild(FirstChild(definition, "AIModelsToWarn"), "Warn", [&](const Value& warn) {
        // Must come before the value table is moved into the condition, because From attributes
        // are resolved against it. A warn action that yields no records is left out and the
        // condition still loads.
        for (auto& action : LoadWarnActions(warn, player, values)) {
            warnActions.push_back(std::move(action));
        }
        return true;
    });

    auto condition = std::make_unique<EventCondition>(this, std::move(values), std::move(waitValues),
                                                      std::move(warnActions), expressionText, name, player);
    // The condition judges itself once it is built. An invalid one is handed back as null, the
    // same result as for a missing argument or object.
    if (!condition->IsValid()) {
        return nullptr;
    }
    return condition;
}

EventActions EventManager::LoadWarnActions(const Value& warn, u32 player, const ConditionValueTable& values) {
    const std::string objectName = TextOr(warn, "ObjectName", "USER");
    // An oversized object name drops the warn action, as a bad argument does.
    if (objectName.size() > kMaxAttributeBytes) {
        return {};
    }
    const std::string model = TextOr(warn, "AIModel", "");
    const std::string handler = TextOr(warn, "Handler", "");
    std::vector<Value> arguments;
    const bool complete = ForEachChild(warn, "Argument", [&](const Value& a) {
        Value value = Value::MakeNil();
        std::string from;
        // From takes precedence: when it is present, Value and Type are not read at all. A name
        // missing from the table leaves the value nil, which drops the warn action below.
        if (AttributeText(a, "From", from)) {
            const auto entry = values.find(from);
            if (entry != values.end()) {
                value = entry->second->GetValue();
            }
        } else {
            value = Attribute(a, "Value");
            if (!ConvertValue(Attribute(a, "Type"), value)) {
                return false;
            }
        }
        // Covers an unknown From as well as an entry whose value is nil at this moment. One such
        // argument drops the action for all its players, without a message.
        if (IsNil(value)) {
            return false;
        }
        arguments.push_back(value);
        return true;
    });
    if (!complete) {
        return {};
    }
    PlayerList players = ResolvePlayers(warn, "PlayerTag", player, true);
    // With no PlayerTag, or with one that resolves to nobody, the warning goes to the condition's
    // own player.
    if (players.empty()) {
        players.push_back(player);
    }
    return MakeActions(objectName, model, handler, arguments, players);
}

EventActions EventManager::LoadActionReference(const Value& eventsXml, const Value& reference, u32 player) {
    // As in LoadConditionReference, a nil name finds nothing and ends in the warning below.
    const Value nameValue = NameAttribute(reference, "Name");
    const Value definition = FindActionElement(eventsXml, nameValue);
    const std::string name = TextOf(nameValue);
    if (IsNil(definition)) {
        event_calls::Warning({Text("[EVENT] EventManager: action "), IsNil(nameValue) ? Value::MakeNil() : Text(name),
                              Text(" not found in the event XML")});
        return {};
    }
    const std::string objectName = TextOr(definition, "ObjectName", "USER");
    // An oversized object name makes no records (never the user's default).
    if (objectName.size() > kMaxAttributeBytes) {
        return {};
    }
    const std::string model = TextOr(definition, "AIModel", "");
    const std::string handler = TextOr(definition, "Handler", "");

    std::vector<Value> arguments;
    const bool complete = ForEachChild(definition, "Argument", [&](const Value& a) {
        const std::string argument = TextOr(a, "Name", "");
        // A Value fixed in the definition wins, and the mission's reference is asked only when
        // there is none. If the definition gives Value="3" and the reference gives 5 for the same
        // argument, 3 is used.
        Value value = Attribute(a, "Value");
        if (IsNil(value)) {
            value = Attribute(reference, argument.c_str());
        }
        if (IsNil(value)) {
            event_calls::Warning({Text("[EVENT] EventManager: argument "), Text(argument),
                                  Text(" is missing for the action "), Text(name)});
            return false;
        }
        if (!ConvertValue(Attribute(a, "Type"), value)) {
            event_calls::Warning({Text("[EVENT] EventManager: argument "), Text(argument), Text(" of action "),
                                  Text(name), Text(": error on conversion ")});
            return false;
        }
        // Values are kept in the order of the definition. MakeActions puts the player number in
        // front of them, so the first Argument becomes the second value the handler's record
        // holds.
        arguments.push_back(value);
        return true;
    });
    if (!complete) {
        return {};
    }

    PlayerList players;
    std::string playerText;
    // Without a Player attribute the action goes to the player of the condition that owns the
    // event.
    if (!AttributeText(reference, "Player", playerText)) {
        players.push_back(player);
    } else if (StartsWithDigit(playerText) && playerText.size() <= kMaxAttributeBytes) {
        // The number is taken as given and is not compared with the user count.
        players.push_back(ToNumberOf(playerText));
    } else {
        // Here "OtherPlayers" means all but the condition's player. A text that resolves to nobody
        // gives an empty result, and LoadMissionXML warns about it.
        players = ResolvePlayers(reference, "Player", player, true);
    }
    return MakeActions(objectName, model, handler, arguments, players);
}

// ---- players

EventManager::PlayerList EventManager::ResolvePlayers(const Value& element, const char* attribute, u32 current,
                                                      bool others) {
    PlayerList players;
    std::string text;
    // An absent attribute gives an empty list without a warning, since several callers treat it as
    // optional and fall back to their own player.
    if (!AttributeText(element, attribute, text)) {
        return players;
    }
    if (text.size() > kMaxAttributeBytes) {
        event_calls::Warning({Text(kPlayerListWarning)});
        return players;
    }
    const u32 users = UserCount();
    // Every player but the current one (when skipCurrent) and the listed.
    const auto allBut = [&](bool skipCurrent, const std::set<u32>& excluded) {
        // The result is in ascending order. With three users and current 1, "All" gives 0, 1, 2
        // and "OtherPlayers" gives 0, 2.
        for (u32 i = 0; i < users; ++i) {
            if ((skipCurrent && i == current) || excluded.count(i) != 0) {
                continue;
            }
            players.push_back(i);
        }
    };
    // "<word>" alone, or "<word>Except<list>".
    const auto form = [&](const char* word, bool skipCurrent) {
        const size_t length = std::strlen(word);
        if (text.size() == length) {
            allBut(skipCurrent, {});
        } else if (text.find("Except") == length) {
            allBut(skipCurrent, ParsePlayerList(text.substr(length + 6)));
        }
    };
    // A text that starts with "All" is handled here for good and does not reach the list parser.
    // If something other than "Except" follows, the result is empty.
    if (text.rfind("All", 0) == 0) {
        form("All", false);
        return players;
    }
    if (others && text.rfind("OtherPlayers", 0) == 0) {
        form("OtherPlayers", true);
        return players;
    }
    // The set makes an explicit list ascending and free of duplicates. It is not cut to the
    // players that exist, unlike the "All" forms, which count up to the user count.
    for (const u32 player : ParsePlayerList(text)) {
        players.push_back(player);
    }
    return players;
}

// Reads "(a:b:c)" into a set. It is all or nothing: one bad piece empties the result and logs the
// warning, so callers see an empty set and never a partial one.
std::set<u32> EventManager::ParsePlayerList(const std::string& text) {
    std::set<u32> players;
    const auto fail = [&players] {
        event_calls::Warning({Text(kPlayerListWarning)});
        players.clear();
        return players;
    };
    // The size test comes first, because a single "(" or an empty text has no inner part to cut
    // out and front() needs at least one character.
    if (text.size() < 2 || text.size() > kMaxAttributeBytes || text.front() != '(' || text.back() != ')') {
        return fail();
    }
    const std::string inner = text.substr(1, text.size() - 2);
    size_t start = 0;
    size_t pieces = 0;
    while (true) {
        // Without a further colon the piece runs to the end and the loop stops after it. A
        // trailing colon, as in "(1:)", leaves one more empty piece, which fails, and so does
        // "()".
        const size_t end = inner.find(':', start);
        const std::string piece = inner.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Three digits at most keep the number at 999 or below, so the sum that follows cannot
        // overflow. Pieces are counted before duplicates fall together, so "(2:2)" uses up two of
        // the allowed number.
        if (piece.empty() || piece.size() > 3 || ++pieces > kMaxListPlayers) {
            return fail();
        }
        u32 player = 0;
        for (const char c : piece) {
            if (c < '0' || c > '9') {
                return fail();
            }
            // Builds the number digit by digit: "12" goes from 0 to 1 and then to 1 * 10 + 2 = 12.
            // Leading zeros are harmless, so "007" is player 7.
            player = player * 10 + static_cast<u32>(c - '0');
        }
        if (player > kMaxListPlayer) {
            return fail();
        }
        players.insert(player);
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return players;
}

// ---- look-ups by name

namespace {

// The first child of the section of the root whose Name equals the value:
// equal types and, for texts, equal bytes. A nil name matches nothing.
Value FindNamed(const Value& eventsXml, const char* section, const char* element, const Value& name) {
    const Value root = Root(eventsXml);
    if (IsNil(root)) {
        Error({Text("EventManager::LoadAction: cannot load event settings")});
        return Value::MakeNil();
    }
    if (IsNil(name)) {
        return Value::MakeNil();
    }
    Value found = Value::MakeNil();
    ForEachChild(FirstChild(root, section), element, [&](const Value& child) {
        const Value candidate = Attribute(child, "Name");
        // A child without a Name reads as nil, and TextOf would turn that into the empty text. The
        // type test keeps such a child from matching a name that is present but empty.
        if (candidate.type != name.type) {
            return true;
        }
        if (std::strcmp(TextOf(candidate), TextOf(name)) == 0) {
            // Returning false ends the walk at the first match, so of two definitions with the
            // same name the earlier one is used. The result of the walk is ignored, because here a
            // stop means success.
            found = child;
            return false;
        }
        return true;
    });
    return found;
}

}  // namespace

// The comparison is exact, case included. Nil comes back both for an unknown name and for a
// document that cannot be read; the latter is also logged as an error.
Value EventManager::FindConditionElement(const Value& eventsXml, const Value& name) {
    return FindNamed(eventsXml, "Conditions", "Condition", name);
}

// The same search over the Actions section, so a condition and an action may share a name without
// clashing.
Value EventManager::FindActionElement(const Value& eventsXml, const Value& name) {
    return FindNamed(eventsXml, "Actions", "Action", name);
}
