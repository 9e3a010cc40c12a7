#pragma once

// ModelDefaults: the reviewed initial state and variable defaults of the
// compiled models, read from tools/packbuilder/ModelDefaults.txt. The pack
// builder writes them into the models' files; FlowModelHost applies them to
// the models it attaches.
//
// One item per line, "#" starts a comment line:
//   model NAME          a registered compiled model; what follows is its
//   state NAME          its initial state, one of its states
//   VARIABLE VALUE      a declared variable and its default, by its type:
//                       number: a decimal number; boolean: true or false;
//                       string: "text" (no quote inside); table: items of
//                       those three kinds, blank-separated (none: empty)
// An unknown model, state or variable, a value of the wrong type or a
// variable of another type (object, hashtable, xml) fails the whole file,
// naming the line: "line N: ...".

#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"

class AIModel;

namespace model_defaults {

struct Item {
    u8 type = 0;  // 1 number, 2 string, 3 boolean
    float number = 0.0f;
    bool boolean = false;
    std::string text;
};

struct Variable {
    std::string name;
    u32 type = 0;  // the declared type code
    std::vector<Item> items;  // one for numbers, strings and booleans
    int line = 0;
};

struct Model {
    std::string name;
    std::string initialState;  // "" when none is given
    std::vector<Variable> variables;
};

using Defaults = std::vector<Model>;

// Checked against the compiled models registered in this process.
bool Parse(const std::string& text, Defaults* out, std::string* error);
// The reviewed file.
std::string FilePath();
bool Load(Defaults* out, std::string* error);
// The model of that name, or null.
const Model* Find(const Defaults& defaults, const std::string& name);
// Writes the initial state and the defaults into the model resource (bound
// to its compiled model); false, with *error set, for a member it lacks.
bool Apply(const Model& model, AIModel* resource, std::string* error);

}  // namespace model_defaults
