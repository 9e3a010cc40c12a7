/*
 * Reads the text of model defaults, checks it against the registered compiled models and writes
 * the result into model resources. Load fetches the file and hands it to Parse, which splits each
 * line with Words, looks names up in the model's descriptor tables and converts values with
 * ReadItem. Apply later takes one parsed Model and sets its state and variables by name on a
 * resource. Parse and Apply stop at the first problem and describe it in the error text, with
 * Parse's checks on value types and counts being what Apply builds on.
 */
#include "support/ModelDefaults.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/OVXX/OVXXRegistry.h"
#include "support/PNGImage.h"

namespace model_defaults {
namespace {

// These codes serve both as the declared type of a variable and as the type of an Item, and they
// match the positions in TypeName's table, so they must change together.
constexpr u32 kNumber = 1;
constexpr u32 kString = 2;
constexpr u32 kBoolean = 3;
constexpr u32 kTable = 4;

const char* TypeName(u32 type) {
    static const char* const kNames[] = {"nil", "number", "string", "boolean", "table", "object", "hashtable", "xml"};
    return type < 8 ? kNames[type] : "unknown";
}

struct Registered {
    const OVXX::StateDescriptor* states = nullptr;
    const OVXX::VariableDescriptor* variables = nullptr;
};

// A model may be registered without a getter for states or variables; its table is then null,
// which Parse treats as an empty one. When the name is not found, the output is left untouched.
bool FindRegistered(const std::string& name, Registered* out) {
    for (u32 i = 0; i < OVXXModelRegistry::GetCount(); ++i) {
        const char* known = OVXXModelRegistry::GetName(i);
        if (known != nullptr && name == known) {
            out->states = OVXXModelRegistry::GetStates(i) != nullptr ? OVXXModelRegistry::GetStates(i)() : nullptr;
            out->variables =
                OVXXModelRegistry::GetVariables(i) != nullptr ? OVXXModelRegistry::GetVariables(i)() : nullptr;
            return true;
        }
    }
    return false;
}

// Splits a line into words; a quoted word keeps its blanks and is marked.
bool Words(const std::string& line, std::vector<std::pair<std::string, bool>>* words) {
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        if (line[i] == '"') {
            // There is no escape character: the text runs to the next quote. An empty pair of
            // quotes yields an empty word, still marked as quoted.
            const size_t end = line.find('"', i + 1);
            if (end == std::string::npos) {
                return false;
            }
            words->push_back({line.substr(i + 1, end - i - 1), true});
            i = end + 1;
            continue;
        }
        // A bare word ends only at a blank, so a quote in its middle belongs to it. Bare words are
        // never empty, which lets Parse look at their first character.
        size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') {
            ++end;
        }
        words->push_back({line.substr(i, end - i), false});
        i = end;
    }
    return true;
}

bool ReadNumber(const std::string& word, float* out) {
    if (word.empty()) {
        return false;
    }
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so an older value would
    // otherwise look like a failure.
    errno = 0;
    const float value = std::strtof(word.c_str(), &end);
    // The end test rejects trailing characters, as in 1.5x, and the finite test rejects inf and
    // nan, which strtof itself accepts.
    if (end != word.c_str() + word.size() || errno != 0 || !std::isfinite(value)) {
        return false;
    }
    *out = value;
    return true;
}

// One word as an item of the wanted type (0: any of the three).
bool ReadItem(const std::pair<std::string, bool>& word, u32 wanted, Item* item) {
    // Quoting decides first, so "true" or "12" in quotes is text and never a boolean or a number.
    if (word.second) {
        item->type = kString;
        item->text = word.first;
        return wanted == 0 || wanted == kString;
    }
    if (word.first == "true" || word.first == "false") {
        item->type = kBoolean;
        item->boolean = word.first == "true";
        return wanted == 0 || wanted == kBoolean;
    }
    // Any other bare word has to be a number, so an unquoted text fails here.
    item->type = kNumber;
    return (wanted == 0 || wanted == kNumber) && ReadNumber(word.first, &item->number);
}

std::string At(int line) {
    return "line " + std::to_string(line) + ": ";
}

}  // namespace

// The output is cleared at the start and filled as lines are accepted, so after a failure it still
// holds what came before the bad line. Use it only when the result is true.
bool Parse(const std::string& text, Defaults* out, std::string* error) {
    out->clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    Registered current;
    while (std::getline(lines, line)) {
        ++number;
        std::vector<std::pair<std::string, bool>> words;
        if (!Words(line, &words)) {
            *error = At(number) + "a quote is not closed";
            return false;
        }
        // Only a bare word starting with # makes a comment; a # later in the line is an ordinary
        // word or part of one.
        if (words.empty() || (!words[0].second && words[0].first[0] == '#')) {
            continue;
        }
        const std::string& key = words[0].first;
        if (words[0].second) {
            *error = At(number) + "a line starts with a name, not a quoted text";
            return false;
        }
        if (key == "model") {
            if (words.size() != 2 || words[1].second) {
                *error = At(number) + "model needs one name";
                return false;
            }
            if (!FindRegistered(words[1].first, &current)) {
                *error = At(number) + "unknown model '" + words[1].first + "'";
                return false;
            }
            if (Find(*out, words[1].first) != nullptr) {
                *error = At(number) + "model '" + words[1].first + "' given twice";
                return false;
            }
            out->push_back(Model{words[1].first, "", {}});
            continue;
        }
        if (out->empty()) {
            *error = At(number) + "'" + key + "' before any model";
            return false;
        }
        // The reference stays valid for this line because models are added only in the branch
        // above, which has already moved on to the next line. The descriptor tables in current
        // belong to this same model.
        Model& model = out->back();
        if (key == "state") {
            bool known = false;
            // The descriptor tables carry no count; a null or empty name marks their end.
            for (const OVXX::StateDescriptor* s = current.states; s != nullptr && s->name != nullptr && s->name[0];
                 ++s) {
                known = known || (words.size() == 2 && words[1].first == s->name);
            }
            if (words.size() != 2 || words[1].second || !known) {
                *error = At(number) + "model '" + model.name + "' has no state '" +
                         (words.size() > 1 ? words[1].first : "") + "'";
                return false;
            }
            model.initialState = words[1].first;
            continue;
        }
        // Zero means that no descriptor matched, so it cannot double as a usable variable type.
        u32 type = 0;
        for (const OVXX::VariableDescriptor* v = current.variables; v != nullptr && v->name != nullptr && v->name[0];
             ++v) {
            if (key == v->name) {
                type = v->type;
            }
        }
        if (type == 0) {
            *error = At(number) + "model '" + model.name + "' has no variable '" + key + "'";
            return false;
        }
        // The line number is kept so that Apply can still point to the source line when setting
        // the value fails.
        Variable variable{key, type, {}, number};
        // Items may mix kinds: a name followed by 1 "a" true gives three items of types 1, 2 and
        // 3. A name alone gives an empty table.
        if (type == kTable) {
            for (size_t i = 1; i < words.size(); ++i) {
                Item item;
                if (!ReadItem(words[i], 0, &item)) {
                    *error = At(number) + "table item '" + words[i].first + "' is no number, boolean or text";
                    return false;
                }
                variable.items.push_back(item);
            }
        } else if (type == kNumber || type == kString || type == kBoolean) {
            // Exactly one value of the declared type is required, which is why Apply can read
            // items[0] for these types without a size check.
            Item item;
            if (words.size() != 2 || !ReadItem(words[1], type, &item)) {
                *error = At(number) + "variable '" + key + "' is a " + TypeName(type) + ": bad value";
                return false;
            }
            variable.items.push_back(item);
        } else {
            *error = At(number) + "variable '" + key + "' is a " + TypeName(type) + " and takes no default";
            return false;
        }
        model.variables.push_back(variable);
    }
    return true;
}

std::string FilePath() {
    return ReferencePath("../tools/packbuilder/ModelDefaults.txt");
}

// If the file cannot be opened, Parse is not reached and the output keeps its former contents.
bool Load(Defaults* out, std::string* error) {
    std::ifstream file(FilePath(), std::ios::binary);
    if (!file) {
        *error = "cannot read " + FilePath();
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str(), out, error);
}

// The pointer leads into the given list, so it is valid only while that list lives and is not
// changed.
const Model* Find(const Defaults& defaults, const std::string& name) {
    for (const Model& model : defaults) {
        if (model.name == name) {
            return &model;
        }
    }
    return nullptr;
}

// Values are set one after another with no rollback: on failure, the state and the variables set
// before it remain in the resource. An empty initial state means none was given, and the resource
// keeps its own.
bool Apply(const Model& model, AIModel* resource, std::string* error) {
    if (!model.initialState.empty()) {
        if (resource->FindStateIndex(String(model.initialState.c_str())) < 0) {
            *error = model.name + " has no state " + model.initialState;
            return false;
        }
        resource->SetInitialState(String(model.initialState.c_str()));
    }
    for (const Variable& variable : model.variables) {
        const i32 index = resource->FindVariable(String(variable.name.c_str()));
        if (index < 0) {
            *error = At(variable.line) + model.name + " has no variable " + variable.name;
            return false;
        }
        const u32 at = static_cast<u32>(index);
        bool done = false;
        if (variable.type == kTable) {
            // Engine values own their texts: filled in place, copied deep by
            // the model, then emptied.
            AIVariableArray items;
            for (const Item& item : variable.items) {
                const i32 slot = items.Add(::AIVariable{});
                // A failed Add leaves the array shorter than the item list, and the count
                // comparison below turns that into an error instead of a truncated table.
                if (slot < 0) {
                    break;
                }
                ::AIVariable& value = items[static_cast<u32>(slot)];
                if (item.type == kNumber) {
                    value.SetNumber(item.number);
                } else if (item.type == kBoolean) {
                    value.SetBoolean(item.boolean);
                } else {
                    value.SetString(String(item.text.c_str()));
                }
            }
            done = items.GetCount() == variable.items.size() && resource->SetVariableTableAt(at, items);
            // This runs before the result is examined, so the values are emptied whether or not
            // the model accepted the table.
            for (u32 i = 0; i < items.GetCount(); ++i) {
                items[i].SetType(::AIVariable::kTypeNil);
            }
        } else if (variable.type == kNumber) {
            done = resource->SetVariableNumberAt(at, variable.items[0].number);
        } else if (variable.type == kBoolean) {
            done = resource->SetVariableBooleanAt(at, variable.items[0].boolean ? 1 : 0);
        } else if (variable.type == kString) {
            done = resource->SetVariableStringAt(at, String(variable.items[0].text.c_str()));
        }
        // A type that none of the branches handles also ends here, since done starts as false.
        if (!done) {
            *error = At(variable.line) + "cannot set " + model.name + "." + variable.name;
            return false;
        }
    }
    return true;
}

}  // namespace model_defaults
