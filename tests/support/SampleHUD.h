#pragma once

// The sample pack's HUD: the template SampleHUD, written from its text
// description (tools/packbuilder/SampleHUD.txt), and the dynamic font it
// names, DejaVuSans (kind 3, fonts-dejavu-core's DejaVuSans.ttf embedded).

#include <string>
#include <utility>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace sample_hud {

using PackFiles = std::vector<std::pair<std::string, std::vector<u8>>>;

constexpr const char* kTemplateName = "SampleHUD";

// The text description as checked in; "" when it cannot be read.
std::string DescriptionText();

// "Resources/HUD/SampleHUD.hud" and "Resources/Fonts/DejaVuSans.fnt";
// empty, with *error set, when either cannot be made.
PackFiles Files(std::string* error);

}  // namespace sample_hud
