#include "support/PNGImage.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"

bool ReadPNGFile(const std::string& path, PNGImage* image, std::string* error) {
    png_image reader;
    std::memset(&reader, 0, sizeof(reader));
    reader.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&reader, path.c_str()) == 0) {
        *error = path + ": " + reader.message;
        return false;
    }
    reader.format = PNG_FORMAT_RGBA;
    image->width = reader.width;
    image->height = reader.height;
    image->rgba.assign(PNG_IMAGE_SIZE(reader), 0);
    if (png_image_finish_read(&reader, nullptr, image->rgba.data(), 0, nullptr) == 0) {
        *error = path + ": " + reader.message;
        png_image_free(&reader);
        return false;
    }
    return true;
}

bool CompareImages(const PNGImage& expected, const PNGImage& actual, int tolerance, double maxFraction,
                   std::string* why) {
    if (expected.width != actual.width || expected.height != actual.height ||
        expected.rgba.size() != actual.rgba.size()) {
        char text[128];
        std::snprintf(text, sizeof(text), "size %ux%u, expected %ux%u", actual.width, actual.height, expected.width,
                      expected.height);
        *why = text;
        return false;
    }
    const size_t pixels = static_cast<size_t>(expected.width) * expected.height;
    size_t beyond = 0;
    size_t first = pixels;
    for (size_t i = 0; i < pixels; ++i) {
        for (size_t c = 0; c < 4; ++c) {
            const int difference = std::abs(int(expected.rgba[i * 4 + c]) - int(actual.rgba[i * 4 + c]));
            if (difference > tolerance) {
                ++beyond;
                first = first == pixels ? i : first;
                break;
            }
        }
    }
    if (static_cast<double>(beyond) > maxFraction * static_cast<double>(pixels)) {
        const u8* e = &expected.rgba[first * 4];
        const u8* a = &actual.rgba[first * 4];
        char text[256];
        std::snprintf(text, sizeof(text),
                      "%zu of %zu pixels differ; first at (%zu, %zu): (%u, %u, %u, %u), expected (%u, %u, %u, %u)",
                      beyond, pixels, first % expected.width, first / expected.width, a[0], a[1], a[2], a[3], e[0],
                      e[1], e[2], e[3]);
        *why = text;
        return false;
    }
    return true;
}

std::string ReferencePath(const std::string& relative) {
    return std::string(KORVA_TEST_SOURCE_DIR) + "/" + relative;
}

bool UpdatingReferences() {
    const char* flag = std::getenv("KORVA_UPDATE_REFERENCES");
    return flag != nullptr && flag[0] != '\0' && std::strcmp(flag, "0") != 0;
}

bool MatchReference(const std::string& relative, const PNGImage& image, std::string* why) {
    const std::string path = ReferencePath(relative);
    if (UpdatingReferences()) {
        if (!ImageUtils::WritePNGFile(path.c_str(), image.width, image.height, 4, image.rgba.data(), false)) {
            *why = "cannot write " + path;
            return false;
        }
        return true;
    }
    PNGImage reference;
    if (!ReadPNGFile(path, &reference, why)) {
        return false;
    }
    return CompareImages(reference, image, 2, 0.001, why);
}
