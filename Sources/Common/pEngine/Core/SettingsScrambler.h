#pragma once

// SettingsScrambler: TextScrambler (Core/Text/TextScrambler.h) under the
// game's key, for the stored user settings and the store's downloaded XML.
// This is obfuscation kept for format compatibility: it is neither a secret
// nor an integrity check, and nothing is trusted for having passed through
// it.
//
//   SettingsScrambler::InitDecodeTable();
//   const std::string scrambled = SettingsScrambler::Encode(xml);
//   const std::string back = SettingsScrambler::Decode(scrambled);  // == xml
//
// The key is the configuration flag "sSettingsScramblerKey" when set, else
// TextScrambler::kDefaultKey, read at the first use.

#include <string>

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace pEngine {

class SettingsScrambler {
public:
    // Fills the decode table the first time; later calls do nothing.
    static void InitDecodeTable();
    // Two characters per byte of the text.
    static std::string Encode(const std::string& text);
    // One byte per pair of characters; a last unpaired character is
    // ignored. Characters outside the alphabet read as the digit 0.
    static std::string Decode(const std::string& text);

    // The digit a character stands for in the decode table (0 outside the
    // alphabet, and for every character before the table is filled).
    static u8 GetDigit(char character);
    // The key in use (read now when it was not yet).
    static const std::string& GetKey();
    // The key is read again at its next use. For tests.
    static void ForgetKeyForTests();
    // The decode table reads as not filled until the next InitDecodeTable
    // or Decode. For tests.
    static void ForgetDecodeTableForTests();

    SettingsScrambler() = delete;
};

}  // namespace pEngine
