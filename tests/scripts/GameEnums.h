#pragma once

// The numbers the game's scripts give game modes and input types.

// Game modes.
inline constexpr float kVersus = 2.0f, kCoop = 3.0f;
// Input types.
inline constexpr float kPad = 1.0f, kKinect = 2.0f, kMouse = 4.0f, kTouch = 5.0f;
