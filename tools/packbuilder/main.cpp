// packbuilder: writes <folder>/app/native/KVRX_Low.vdk holding the game
// file Games/<name>.gam, the sample HUD (the template SampleHUD from
// SampleHUD.txt beside this file, and its font), the sample scene Sample
// with its box, material and camera model, the main user's scene
// MainUserScene (its light alone), the
// level scene L01 with its object models and their AI models, the power
// objects (fireball launcher, fireballs, decal projectors) and the power
// settings, the language
// files, the resource alias configuration DefaultConfig, the user AI models
// with their defaults (ModelDefaults.txt) and their HUDs, the main model's
// documents under data/ (SamplePack.h), and optional part files beside it. The game is "KVRX_Low" unless named.
//
//   packbuilder <folder> [--game NAME] [--id N] [--parts N]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "SamplePack.h"

namespace {

bool ParseCount(const char* text, unsigned long maximum, unsigned long* out) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || value > maximum) {
        return false;
    }
    *out = value;
    return true;
}

int Usage() {
    std::fprintf(stderr, "usage: packbuilder <folder> [--game NAME] [--id N] [--parts N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return Usage();
    }
    const std::string folder = argv[1];
    std::string game = "KVRX_Low";
    unsigned long identifier = 6699;
    unsigned long parts = 0;
    for (int i = 2; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--game") == 0 && hasValue) {
            game = argv[++i];
        } else if (std::strcmp(argv[i], "--id") == 0 && hasValue) {
            if (!ParseCount(argv[++i], 0xFFFFFFFFul, &identifier)) {
                return Usage();
            }
        } else if (std::strcmp(argv[i], "--parts") == 0 && hasValue) {
            if (!ParseCount(argv[++i], 99, &parts)) {
                return Usage();
            }
        } else {
            return Usage();
        }
    }
    if (game.empty() || game.find_first_of("/\\") != std::string::npos) {
        std::fprintf(stderr, "packbuilder: bad game name\n");
        return 2;
    }
    std::string error;
    const std::string path =
        sample_pack::WritePack(folder, static_cast<u32>(identifier), static_cast<u32>(parts), game, &error);
    if (path.empty()) {
        std::fprintf(stderr, "packbuilder: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", path.c_str());
    return 0;
}
