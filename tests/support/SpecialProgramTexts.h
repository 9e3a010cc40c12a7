#pragma once

// GLSL ES 1.00 texts for a few special program keys, for tests that draw
// through GFXDevice::BindSpecialProgram (the product's table is empty).
//
// Vertices 5, 6 and 7: position by the model-view-projection rows, texture
// coordinates 0 and the vertex colour passed on. Vertex 9: position only.
// Vertex 59: position, colour uVPEmissive.
// Fragments 60 and 103: texture 0 times the colour. Fragment 62: the
// colour. Fragment 64: white. Fragment 66: texture 0 times the colour,
// faded against the depth texture on unit 1. Fragment 93: texture 0.

#include "EngineCore/LowLevel/Core/Base/Types.h"

void InstallSpecialProgramTexts();
// Empties the text table again.
void RemoveSpecialProgramTexts();
