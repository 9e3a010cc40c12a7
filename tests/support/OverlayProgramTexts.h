#pragma once

// GLSL ES 1.00 texts of the overlay pair for tests that draw overlays (the
// product's table is empty): vertex 7 (position by the model-view-projection
// rows, texture coordinates scaled by uVPCustom1 and moved by uVPCustom0,
// colour uVPEmissive), fragment 60 (texel times colour, red, green and
// blue doubled), fragment 84 (the same faded to white by alpha, for the
// multiplying blend), and 61 and 85, their texel-coordinate variants,
// which here sample as 60 and 84 do.

// Installs the five texts over whatever the table holds for their keys.
void InstallOverlayProgramTexts();

// The texts themselves, for peers that compile them without the device.
const char* OverlayVertexProgramText();
const char* OverlayFragmentProgramText();
