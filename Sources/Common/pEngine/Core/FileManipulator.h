#pragma once

// FileManipulator: the platform's service for local files and background
// downloads, from CoreServices::GetFileStorage. This platform has none.

#include <string>

namespace pEngine {

class FileManipulator {
public:
    // Called later, on the main thread, with the download's outcome.
    using DownloadHandler = void (*)(bool success);

    virtual ~FileManipulator() = default;
    // Unused here.
    virtual void Reserved() = 0;
    // Gives the service back: once for every GetFileStorage that gave it.
    virtual void Release() = 0;
    // The local storage folder, ending with its separator.
    virtual std::string GetFolder() = 0;
    // Fetches the URL into that file of the storage folder without blocking.
    virtual void Download(const std::string& localName, const std::string& url, DownloadHandler handler) = 0;
    virtual void Copy(const std::string& from, const std::string& to) = 0;
    // The whole file; empty for no file.
    virtual std::string ReadFile(const std::string& path) = 0;
};

}  // namespace pEngine
