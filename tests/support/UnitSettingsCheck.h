#pragma once

// The check the walking unit kinds' data must pass before it is written into
// a pack: the worker, super worker and urn carrier hold at least two numbers
// in tCurrentResistAnimClips (intro and loop clip), since the models only
// overwrite its items. The pack builder and the tests run it on
// ModelDefaults.txt.

#include <string>

#include "support/ModelDefaults.h"

namespace unit_settings {

// True when the unit kinds present pass; otherwise false with *error naming
// the model, the variable and the rule.
bool Check(const model_defaults::Defaults& defaults, std::string* error);

}  // namespace unit_settings
