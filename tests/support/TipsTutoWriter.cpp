/*
 * Builds the tips document in memory as inputs that hold tips that hold conditions, and writes it
 * out in one pass in Text(). The adding calls return references into the vectors that own the
 * records, so a caller can go on filling the record just made. Such a reference holds until the
 * next record is added to the same vector, which may move its elements. Nothing checks names or
 * values, so malformed settings can be written on purpose.
 */
#include "support/TipsTutoWriter.h"

namespace {

// Replaces the characters that would end or break a double-quoted attribute value. Each input
// character is looked at once, so the ampersand of a replacement is not escaped again.
std::string Escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Only values are escaped; element and attribute names go out exactly as given. With close set the
// element is self-closing, otherwise the caller must append the end tag itself.
std::string Element(const std::string& name, const TipsTutoWriter::Attributes& attributes, bool close) {
    std::string text = "<" + name;
    for (const auto& [key, value] : attributes) {
        text += " " + key + "=\"" + Escape(value) + "\"";
    }
    return text + (close ? "/>" : ">");
}

// The two time conditions differ just in targetKey, "ObjectName" or "User". User "1" with times
// "60" and "10" gives User="1", then the model and variable, Type="Time", TimeCondition="60" and
// FirstTimeCondition="10".
TipsTutoWriter::Attributes TimeCondition(const std::string& targetKey, const std::string& target,
                                         const std::string& model, const std::string& variable, const std::string& time,
                                         const std::string& firstTime) {
    return {{targetKey, target}, {"AIModel", model},      {"VariableName", variable},
            {"Type", "Time"},    {"TimeCondition", time}, {"FirstTimeCondition", firstTime}};
}

}  // namespace

// Returns the tip itself, so several conditions can be chained; they are written in the order of
// the calls.
TipsTutoWriter::TipRecord& TipsTutoWriter::TipRecord::Condition(Attributes condition) {
    conditions.push_back(std::move(condition));
    return *this;
}

TipsTutoWriter::TipRecord& TipsTutoWriter::TipRecord::TimeOnObject(const std::string& tag, const std::string& model,
                                                                   const std::string& variable, const std::string& time,
                                                                   const std::string& firstTime) {
    return Condition(TimeCondition("ObjectName", tag, model, variable, time, firstTime));
}

TipsTutoWriter::TipRecord& TipsTutoWriter::TipRecord::TimeOnUser(const std::string& user, const std::string& model,
                                                                 const std::string& variable, const std::string& time,
                                                                 const std::string& firstTime) {
    return Condition(TimeCondition("User", user, model, variable, time, firstTime));
}

TipsTutoWriter::TipRecord& TipsTutoWriter::TipRecord::BooleanOnObject(const std::string& tag, const std::string& model,
                                                                      const std::string& variable) {
    // A boolean condition carries no time attributes, just the target, the model, the variable and
    // the type.
    return Condition({{"ObjectName", tag}, {"AIModel", model}, {"VariableName", variable}, {"Type", "Boolean"}});
}

TipsTutoWriter::TipRecord& TipsTutoWriter::TipRecord::BooleanOnUser(const std::string& user, const std::string& model,
                                                                    const std::string& variable) {
    return Condition({{"User", user}, {"AIModel", model}, {"VariableName", variable}, {"Type", "Boolean"}});
}

TipsTutoWriter::TipRecord& TipsTutoWriter::InputRecord::Tip(const std::string& name, const std::string& type,
                                                            const std::string& messageId, const std::string& duration,
                                                            const std::string& priority) {
    Attributes attributes = {{"Name", name}, {"MessageId", messageId}, {"Type", type}};
    // An empty string leaves the attribute out altogether rather than writing it with an empty
    // value. To write an empty one, use TipWith.
    if (!duration.empty()) {
        attributes.emplace_back("DisplayDuration", duration);
    }
    if (!priority.empty()) {
        attributes.emplace_back("Priority", priority);
    }
    return TipWith(std::move(attributes));
}

// Takes the attributes as they are, so required ones can be missing or repeated. The returned
// reference is valid until the next tip is added to this input.
TipsTutoWriter::TipRecord& TipsTutoWriter::InputRecord::TipWith(Attributes attributes) {
    tips.push_back(TipRecord{});
    tips.back().attributes = std::move(attributes);
    return tips.back();
}

TipsTutoWriter::InputRecord& TipsTutoWriter::Input(const std::string& name, const std::string& hudName,
                                                   const std::string& background, const std::string& label) {
    // The input starts without tips. Adding another input may move this one, so finish filling it
    // before calling Input again, or fetch no reference across the call.
    mInputs.push_back(
        InputRecord{name, {{"HUDName", hudName}, {"BackGroundName", background}, {"LabelName", label}}, {}});
    return mInputs.back();
}

std::string TipsTutoWriter::Text() const {
    std::string text = "<TipsTuto>";
    for (const InputRecord& input : mInputs) {
        text += Element(input.name, input.attributes, false);
        for (const TipRecord& tip : input.tips) {
            text += Element("Tips", tip.attributes, false);
            // The image element is on by default and comes before the conditions; setting image to
            // false on the tip omits it.
            if (tip.image) {
                text += Element("Image", {{"Main", tip.main}, {"Light", tip.light}}, true);
            }
            for (const Attributes& condition : tip.conditions) {
                text += Element("Condition", condition, true);
            }
            text += "</Tips>";
        }
        // The input's name is the element name itself, so it must match the one written at the
        // start of the loop.
        text += "</" + input.name + ">";
    }
    return text + "</TipsTuto>";
}

TipsTutoWriter TipsTutoWriter::Sample() {
    TipsTutoWriter tips;
    InputRecord& touch = tips.Input("Touch");
    // Each chain below ends before the next Tip call, so no tip reference is used after the vector
    // has grown.
    touch.Tip("Welcome", "InGame", "TIP_WELCOME", "6", "5");
    touch.Tip("UsePower", "InGame", "TIP_USE_POWER", "6", "2")
        .TimeOnUser("1", "PlayerAI", "nLastPowerTime", "60", "10");
    touch.Tip("MiniGame", "MiniGame", "TIP_MINIGAME", "6", "1")
        .TimeOnObject("Player1", "PowerManagerAI", "nMiniGameTime", "30", "5")
        .BooleanOnUser("1", "PlayerAI", "bReady");
    return tips;
}
