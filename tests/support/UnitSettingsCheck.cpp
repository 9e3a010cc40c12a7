/*
 * Counts the type 1 items of one variable in three models looked up by name, and stops at the
 * first model with fewer than two.
 */
#include "support/UnitSettingsCheck.h"

namespace unit_settings {

bool Check(const model_defaults::Defaults& defaults, std::string* error) {
    for (const char* name : {"CharacterWorkerAI", "CharacterSuperWorkerAI", "CharacterUrn"}) {
        const model_defaults::Model* model = model_defaults::Find(defaults, name);
        if (model == nullptr) {
            // A model the defaults do not hold is skipped, not reported.
            continue;
        }
        size_t numbers = 0;
        for (const model_defaults::Variable& v : model->variables) {
            if (v.name != "tCurrentResistAnimClips") {
                continue;
            }
            for (const model_defaults::Item& item : v.items) {
                numbers += item.type == 1 ? 1 : 0;
            }
        }
        // A model that lacks the variable stays at 0 and fails here too.
        if (numbers < 2) {
            *error = std::string(name) + ".tCurrentResistAnimClips should hold two numbers (intro and loop clip)";
            return false;
        }
    }
    return true;
}

}  // namespace unit_settings
