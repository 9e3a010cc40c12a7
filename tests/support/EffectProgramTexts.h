#pragma once

// GLSL ES 1.00 texts of the effect passes' special programs, written from
// what each pass computes, for tests and benchmarks that draw the passes
// (the product's text table is empty). Installs the overlay texts of
// SpecialProgramTexts.h too (vertex 59, fragments 62 and 93).
//
// Vertex: 1 and 2 (seven taps along x or y), 8 (two coordinates), 53 and
// 58 (one coordinate). Fragment, normalised coordinates only: 2, 4, 6, 12,
// 16, 20, 28, 30, 56, 87, 89, 91, 95, 104, 118, 126. The texel-coordinate
// keys sample rectangle textures, which OpenGL ES 2 lacks, and the lookup
// keys volume textures: neither has a text here.

void InstallEffectProgramTexts();
// Empties the text table again.
void RemoveEffectProgramTexts();
