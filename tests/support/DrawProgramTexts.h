#pragma once

// GLSL ES 1.00 texts for the special program pairs of the shadow receiver,
// ocean, line and swaying quad draws (the product's table is empty).
//
// Shadow 10/32: the map of unit 0 projected by the unit's texture
// generation rows; the output is the shadow colour (uFPCustom0) where the
// map's red is 0, white where it is 1. Ocean 3/58 and 4/59: the surface colour of
// uFPCustom1 with opacity 1 - w. Lines 52/62: the vertex colour. Swaying
// 0/65: the travelling sway of uVPCustom0-2 on the top corners; texels at
// or below the alpha reference are discarded, the rest tinted.

#include "EngineCore/LowLevel/Core/Base/Types.h"

void InstallDrawProgramTexts();
// The text installed for a key, null for none (peers of the benchmarks
// compile the same programs).
const char* DrawProgramText(bool fragment, u64 key);
// Empties the text table again.
void RemoveDrawProgramTexts();
