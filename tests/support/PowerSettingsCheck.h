#pragma once

// The checks the power models' data must pass before it is written into a
// pack: table lengths, pool counts (whole numbers from 0 to 256), positive
// divisors and resource aliases that stay inside the resource folder (not
// empty, no "..", backslash or NUL, no leading "/"). The pack builder and
// the tests run them on ModelDefaults.txt.

#include <string>

#include "support/ModelDefaults.h"

namespace power_settings {

// True when every power setting present passes; otherwise false with
// *error naming the model, the variable and the rule.
bool Check(const model_defaults::Defaults& defaults, std::string* error);

}  // namespace power_settings
