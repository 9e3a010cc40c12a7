/*
 * Gives a test its own folder, created by the constructor and deleted with the object.
 */
#include "support/TempDir.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <system_error>

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korva-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so pattern then holds the real path; on failure mPath
    // stays empty.
    if (mkdtemp(pattern.data()) != nullptr) {
        mPath = pattern;
    }
}

TempDir::~TempDir() {
    std::error_code error;
    if (!mPath.empty()) {
        // The error_code overload keeps filesystem errors from being thrown out of the destructor.
        std::filesystem::remove_all(mPath, error);
    }
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
    const std::string path = File(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::string TempDir::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
