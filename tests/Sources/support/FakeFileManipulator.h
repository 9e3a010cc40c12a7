#pragma once

// FakeFileManipulator: a platform file service over a temporary folder.
// Downloads copy the text published for a URL (none: the download fails)
// into the folder; their completions wait until the test pumps them, as a
// main-thread completion would. Installs itself as the CoreServices' file
// storage while it lives and counts the services handed out and released.
//
//   FakeFileManipulator files;
//   files.Publish("https://.../version.txt", "3");
//   ... start a download ...
//   files.Pump();  // the completion runs

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Common/pEngine/Core/FileManipulator.h"
#include "support/TempDir.h"

class FakeFileManipulator : public pEngine::FileManipulator {
public:
    FakeFileManipulator();
    ~FakeFileManipulator() override;

    void Reserved() override {}
    void Release() override { ++released; }
    std::string GetFolder() override { return mFolder.Path().string() + "/"; }
    void Download(const std::string& localName, const std::string& url, DownloadHandler handler) override;
    void Copy(const std::string& from, const std::string& to) override;
    std::string ReadFile(const std::string& path) override { return TempDir::Read(path); }

    void Publish(const std::string& url, const std::string& text) { mPublished[url] = text; }
    void Withdraw(const std::string& url) { mPublished.erase(url); }
    void WriteLocal(const std::string& name, const std::string& text) { mFolder.Write(name, text); }
    std::string ReadLocal(const std::string& name) const { return TempDir::Read(mFolder.File(name)); }
    // Runs the completions waiting now, oldest first (not those they start);
    // how many ran.
    int Pump();

    std::vector<std::string> downloads;  // "<url> -> <local name>"
    int released = 0;

private:
    TempDir mFolder;
    std::map<std::string, std::string> mPublished;
    std::vector<std::pair<DownloadHandler, bool>> mWaiting;
};
