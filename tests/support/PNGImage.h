#pragma once

// PNG files of the rendering tests: a reader (libpng), a comparer with a
// tolerance, and reference images under tests/ that a run with
// KORVA_UPDATE_REFERENCES=1 writes again instead of comparing.

#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"

struct PNGImage {
    u32 width = 0;
    u32 height = 0;
    std::vector<u8> rgba;  // top row first, 4 bytes a pixel

    const u8* Pixel(u32 x, u32 y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Any PNG, converted to 8-bit RGBA; false with the reason.
bool ReadPNGFile(const std::string& path, PNGImage* image, std::string* error);

// True when the sizes match and at most maxFraction of the pixels have a
// channel more than tolerance away; otherwise false with the reason.
bool CompareImages(const PNGImage& expected, const PNGImage& actual, int tolerance, double maxFraction,
                   std::string* why);

// A checked-in file's path, relative to the tests folder (reference images,
// tables, the pack builder's data under ../tools/).
std::string ReferencePath(const std::string& relative);
bool UpdatingReferences();
// Compares with the reference (±2 a channel, at most 0.1 % beyond), or
// writes it when updating references.
bool MatchReference(const std::string& relative, const PNGImage& image, std::string* why);
