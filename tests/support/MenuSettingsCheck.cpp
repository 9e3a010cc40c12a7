/*
 * Verifies that two tables of one model hold nothing but numbers, at least one each and equally
 * many. Numbers does the counting and Check applies the rules in turn, stopping at the first one
 * broken and writing *error only then.
 */
#include "support/MenuSettingsCheck.h"

namespace menu_settings {

namespace {

// The numbers of the variable's table; -1 when the model does not give it.
int Numbers(const model_defaults::Model& model, const char* name, bool* other) {
    // The first variable with the name decides; a later duplicate is not looked at.
    for (const model_defaults::Variable& v : model.variables) {
        if (v.name != name) {
            continue;
        }
        int numbers = 0;
        for (const model_defaults::Item& item : v.items) {
            // *other is only ever raised here, so the caller has to start it at false. Two numbers
            // and one item of another type return 2 with *other true.
            numbers += item.type == 1 ? 1 : 0;
            *other = *other || item.type != 1;
        }
        return numbers;
    }
    return -1;
}

}  // namespace

bool Check(const model_defaults::Defaults& defaults, std::string* error) {
    const model_defaults::Model* model = model_defaults::Find(defaults, "MenuManagerAI");
    if (model == nullptr) {
        return true;
    }
    int sizes[2] = {0, 0};
    const char* names[2] = {"tAxisXUnFiltered", "tAxisYUnFiltered"};
    for (int i = 0; i < 2; ++i) {
        bool other = false;
        sizes[i] = Numbers(*model, names[i], &other);
        // Below 1 covers both a missing variable (-1) and an empty table (0).
        if (sizes[i] < 1 || other) {
            *error = std::string("MenuManagerAI.") + names[i] +
                     " should hold the stick window: at least one number and nothing else";
            return false;
        }
    }
    if (sizes[0] != sizes[1]) {
        *error = "MenuManagerAI.tAxisXUnFiltered and tAxisYUnFiltered should hold as many numbers (" +
                 std::to_string(sizes[0]) + " and " + std::to_string(sizes[1]) + ")";
        return false;
    }
    return true;
}

}  // namespace menu_settings
