#include "support/SampleData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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
        return true;
    }
    *error = "the sample HUD has no font";
    return false;
}

}  // namespace sample_data
