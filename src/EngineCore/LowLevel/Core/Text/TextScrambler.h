#pragma once

// TextScrambler: turns a text into letters and back under a key. This is
// obfuscation kept for format compatibility (stored settings, shop
// catalogues): it is neither a secret nor an integrity check.
//
// Each byte i is XORed with a 7-bit key stream k(i) and written as two
// characters "A"-"P" (high four bits, then low four bits). With L the key
// length, r = i / L and q = i % L: k(i) = (7r + (r + 1) * key[q]) mod 128.
//
//   const std::string scrambled = TextScrambler::Encode(xml, TextScrambler::kDefaultKey);
//   const std::string back = TextScrambler::Decode(scrambled, TextScrambler::kDefaultKey);  // == xml

#include <string>

#include "EngineCore/LowLevel/Core/Base/Types.h"

class TextScrambler {
public:
    // The key the game uses when none is configured.
    static constexpr const char* kDefaultKey = "482K7Q2M615W3 vorpe linta dusk! mepo4Rtu8Kla2Wnoxai6Bine3Tul9Fosar7 51";

    // Two characters per byte of the text. An empty key uses kDefaultKey.
    static std::string Encode(const std::string& text, const std::string& key);
    // One byte per pair of characters; a last unpaired character is
    // ignored. Characters outside the alphabet read as the digit 0.
    static std::string Decode(const std::string& text, const std::string& key);
    // The digit a character stands for (0 outside the alphabet).
    static u8 DigitOf(char character);

    TextScrambler() = delete;
};
