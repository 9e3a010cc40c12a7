#pragma once

// The check the menu input router's data must pass before it is written
// into a pack: MenuManagerAI's two stick windows, tAxisXUnFiltered and
// tAxisYUnFiltered, hold at least one number each and as many as each
// other (the filter averages over them; an empty window leaves the axes
// unfiltered). The pack builder and the tests run it on ModelDefaults.txt.

#include <string>

#include "support/ModelDefaults.h"

namespace menu_settings {

// True when the router is absent or passes; otherwise false with *error
// naming the model, the variable and the rule.
bool Check(const model_defaults::Defaults& defaults, std::string* error);

}  // namespace menu_settings
