// The settings scrambler against the reference goldens, its round trips and
// the texts it is lenient with.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "Common/pEngine/Core/FlagSource.h"
#include "Common/pEngine/Core/SettingsScrambler.h"
#include "Common/pEngine/Game/ConfigurationFlags.h"
#include "support/PNGImage.h"

using pEngine::SettingsScrambler;

namespace {

// One reference pair. The plain side holds raw bytes and may contain zeros; the scrambled side has
// two letters for each of them.
struct Golden {
    std::string plain;
    std::string scrambled;
};

std::string FromHex(const std::string& hex) {
    std::string bytes;
    // Takes two digits per byte, so "41" becomes 'A'. A single digit left at the end is dropped,
    // and std::stoi throws when a pair does not start with a hex digit.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// Written by tools/oracles/settings_scrambler.py.
std::map<std::string, Golden> ReadGoldens() {
    std::map<std::string, Golden> goldens;
    // If the file can't be opened, the loop ends at once and the map is empty; the test's count of
    // goldens then reports it.
    std::ifstream file(ReferencePath("Sources/Common/pEngine/Core/goldens/settings_scrambler.txt"));
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        std::string name;
        std::string hex;
        Golden golden;
        // The fields are split at white space, so an empty plain text can't be given here. A name
        // used twice keeps its last line and lowers the count.
        fields >> name >> hex >> golden.scrambled;
        golden.plain = FromHex(hex);
        goldens[name] = golden;
    }
    return goldens;
}

// The key stream byte i: what a zero byte scrambles to.
int KeyStreamAt(const std::string& scrambledZeros, size_t i) {
    // Two letters from "A" to "P" hold one byte, high digit first: "DE" is 3 * 16 + 4 = 52, the
    // code of '4', the first key character. The index must lie below half the text's length.
    return (scrambledZeros[2 * i] - 'A') * 16 + (scrambledZeros[2 * i + 1] - 'A');
}

}  // namespace

TEST(PEngineSettingsScrambler, MatchesTheReferenceAndRoundTrips) {
    SettingsScrambler::InitDecodeTable();
    const std::map<std::string, Golden> goldens = ReadGoldens();
    // Stops the test when goldens are missing, before the lookups by name below, where at() would
    // throw.
    ASSERT_EQ(goldens.size(), 7u);
    for (const auto& [name, golden] : goldens) {
        EXPECT_EQ(SettingsScrambler::Encode(golden.plain), golden.scrambled) << name;
        EXPECT_EQ(SettingsScrambler::Decode(golden.scrambled), golden.plain) << name;
        EXPECT_EQ(golden.scrambled.size(), 2 * golden.plain.size()) << name;
    }

    // 'A' is 65, and 65 ^ 52 is 0x75: digits 7 and 5, written "HF". In the same way 255 ^ 52 is
    // 0xCB, written "ML".
    EXPECT_EQ(goldens.at("A").scrambled, "HF");
    EXPECT_EQ(goldens.at("byte00").scrambled, "DE");
    EXPECT_EQ(goldens.at("byteFF").scrambled, "ML");
    const Golden& empty = goldens.at("emptySet");
    EXPECT_EQ(empty.plain.size(), 85u);
    EXPECT_EQ(empty.scrambled.substr(0, 28), "AIEAFPCHAJGNHGCEFFEFFMDIFNEB");
    EXPECT_EQ(goldens.at("allBytes").plain.size(), 256u);
    EXPECT_EQ(goldens.at("kibibyte").plain.size(), 1024u);

    // Three passes over the 70-byte key: the second adds 7 and doubles.
    const std::string& zeros = goldens.at("zeros210").scrambled;
    EXPECT_EQ(KeyStreamAt(zeros, 0), '4');
    // '4' is 52, so pass 1 gives 7 + 2 * 52 = 111, and pass 2 gives 14 + 3 * 52 = 170, which wraps
    // at 128 to 42.
    EXPECT_EQ(KeyStreamAt(zeros, 70), 111);
    EXPECT_EQ(KeyStreamAt(zeros, 140), (14 + 3 * '4') % 128);
    // Text bytes below 128 give a first character from "A" to "H".
    for (size_t i = 0; i < zeros.size(); i += 2) {
        EXPECT_LE(zeros[i], 'H') << i;
    }
}

// Decoding reports no errors: a last character without a partner is dropped, and characters
// outside the digits still yield some byte. Each case pins down which one.
TEST(PEngineSettingsScrambler, DecodesShortOddAndForeignTextsWithoutFailing) {
    SettingsScrambler::InitDecodeTable();
    const std::string plain = "<xml>settings</xml>";
    const std::string scrambled = SettingsScrambler::Encode(plain);
    // A blank and a line break stand for the digit 0, like "A".
    std::string withBlank = scrambled;
    withBlank[1] = ' ';
    std::string withA = scrambled;
    withA[1] = 'A';
    std::string withBreak = scrambled;
    withBreak[0] = '\n';
    std::string withAFirst = scrambled;
    withAFirst[0] = 'A';
    // A character beyond "P" gives a digit above 15 and another byte.
    std::string beyondP = scrambled;
    // 'Z' reads as 25. The text starts with "AI", so the first byte becomes (0 | 25) ^ 52 = 45, a
    // '-'. Pairs are decoded on their own, so the rest of the text is unchanged.
    beyondP[1] = 'Z';
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"one character", "H", ""},
        {"odd length", scrambled + "K", plain},
        {"blank", withBlank, SettingsScrambler::Decode(withA)},
        {"line break", withBreak, SettingsScrambler::Decode(withAFirst)},
        {"beyond P", beyondP,
         std::string(1, static_cast<char>(((16 * SettingsScrambler::GetDigit(scrambled[0])) | 25) ^ '4')) +
             plain.substr(1)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SettingsScrambler::Decode(c.text), c.expected) << c.name;
    }
    EXPECT_EQ(SettingsScrambler::Encode(""), "");
    // With the blank, the first pair reads as 0 and decodes to 0 ^ 52, which is '4' where the
    // plain text has '<'.
    EXPECT_NE(SettingsScrambler::Decode(withBlank), plain);
}

TEST(PEngineSettingsScrambler, TheDecodeTableIsFilledOnce) {
    // Before it is filled every character reads as 0; the first decode
    // fills it.
    const std::string text = SettingsScrambler::Encode("same");
    SettingsScrambler::ForgetDecodeTableForTests();
    // Once filled, the table gives 1 for 'B' and 63 for '/', so a 0 for both shows that it is
    // really empty.
    EXPECT_EQ(SettingsScrambler::GetDigit('B'), 0);
    EXPECT_EQ(SettingsScrambler::GetDigit('/'), 0);
    // Must stand between the two groups of checks, as this decode is what fills the table.
    EXPECT_EQ(SettingsScrambler::Decode(text), "same");
    EXPECT_EQ(SettingsScrambler::GetDigit('B'), 1);
    SettingsScrambler::ForgetDecodeTableForTests();
    for (int i = 0; i < 5; ++i) {
        SettingsScrambler::InitDecodeTable();
    }
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int byte = 0; byte < 256; ++byte) {
        // The position in the alphabet is the digit: 'a' gives 26, and a character not found gives
        // 0. Bytes from 128 up can be negative as char and have to read as 0 too.
        const size_t position = alphabet.find(static_cast<char>(byte));
        const int expected = byte != 0 && position != std::string::npos ? static_cast<int>(position) : 0;
        EXPECT_EQ(SettingsScrambler::GetDigit(static_cast<char>(byte)), expected) << byte;
    }
    SettingsScrambler::InitDecodeTable();
    EXPECT_EQ(SettingsScrambler::Decode(text), "same");
}

// The flag and the stored key are shared by the whole test program, so the test drops any key read
// earlier and puts the built-in one back at its end.
TEST(PEngineSettingsScrambler, TakesItsKeyFromTheConfigurationWhenSet) {
    const std::string builtIn = "482K7Q2M615W3 vorpe linta dusk! mepo4Rtu8Kla2Wnoxai6Bine3Tul9Fosar7 51";
    SettingsScrambler::ForgetKeyForTests();
    EXPECT_EQ(SettingsScrambler::GetKey(), builtIn);

    ConfigurationFlags::SetValue("sSettingsScramblerKey", "k");
    // Read once: the flag counts only once the key is read again.
    EXPECT_EQ(SettingsScrambler::GetKey(), builtIn);
    SettingsScrambler::ForgetKeyForTests();
    EXPECT_EQ(SettingsScrambler::GetKey(), "k");
    // Pass r of a one-byte key: 7r + (r + 1) * 'k'.
    const std::string scrambled = SettingsScrambler::Encode(std::string(2, '\0'));
    EXPECT_EQ(KeyStreamAt(scrambled, 0), 'k');
    // With a one-byte key each byte starts a new pass. 'k' is 107, so the second byte gets 7 + 214
    // = 221, which wraps to 93.
    EXPECT_EQ(KeyStreamAt(scrambled, 1), (7 + 2 * 'k') % 128);
    EXPECT_EQ(SettingsScrambler::Decode(SettingsScrambler::Encode("text")), "text");

    // Both steps are needed: with the flag left, the next read would give "k" again, and without
    // forgetting, the stored "k" would stay and break the goldens in other tests.
    ConfigurationFlags::RemoveForTests("sSettingsScramblerKey");
    SettingsScrambler::ForgetKeyForTests();
    EXPECT_EQ(SettingsScrambler::GetKey(), builtIn);
    EXPECT_EQ(SettingsScrambler::Encode("A"), "HF");
}
