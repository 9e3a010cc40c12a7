/*
 * Reads checked-in description files as raw bytes and turns them into test input: whole text, a
 * map from key to text, or font files on disk. The map and the checked document share one reader,
 * which gives an empty string for a file it cannot open, so failure shows up as empty data. The
 * font writer takes its bytes from the sample HUD's pack files instead, and uses the kernel's root
 * folder, which must be set by then.
 */
#include "support/SampleData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <utility>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "support/PNGImage.h"
#include "support/SampleHUD.h"

namespace sample_data {

std::string Text(const std::string& file) {
    std::ifstream in(ReferencePath("../tools/packbuilder/data/" + file), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::map<std::string, std::string> LanguageTexts(const std::string& file) {
    std::map<std::string, std::string> texts;
    const std::string xml = Text(file);
    const std::regex entry("<([A-Za-z0-9_]+) txt=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), entry); it != std::sregex_iterator(); ++it) {
        std::string value = (*it)[2];
        // The ampersand entity is replaced last; done first, an escaped ampersand followed by
        // "lt;" would become a new entity and be decoded twice.
        for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
                 {"&quot;", "\""}, {"&apos;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&#10;", "\n"}, {"&amp;", "&"}}) {
            for (size_t at = value.find(from); at != std::string::npos; at = value.find(from, at + to.size())) {
                value.replace(at, from.size(), to);
            }
        }
        texts[(*it)[1]] = value;
    }
    return texts;
}

std::string Document(const std::string& name) {
    std::string text = Text(name + ".xml");
    EXPECT_FALSE(text.empty()) << name;
    return text;
}

bool WriteFontAs(std::initializer_list<const char*> names, std::string* error) {
    const sample_hud::PackFiles files = sample_hud::Files(error);
    const std::filesystem::path root(Kernel::GetInstance()->GetRootFolder().GetText());
    for (const auto& [path, bytes] : files) {
        if (path.find("Resources/Fonts/") != 0) {
            continue;
        }
        for (const char* name : names) {
            const std::filesystem::path file = root / "Resources/Fonts" / (std::string(name) + ".fnt");
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        // The first font entry ends the search, so a later one cannot overwrite the same names.
        return true;
    }
    *error = "the sample HUD has no font";
    return false;
}

}  // namespace sample_data
