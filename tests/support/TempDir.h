#pragma once

// A fresh folder under the system temp folder, removed with its content.

#include <filesystem>
#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return mPath; }
    // Path of a name inside the folder, as text.
    std::string File(const std::string& name) const { return (mPath / name).string(); }
    // Writes bytes to a file inside the folder and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    // Reads a file back whole (empty when missing).
    static std::string Read(const std::string& path);

private:
    std::filesystem::path mPath;
};
