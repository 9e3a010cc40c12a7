/*
 * Stands in for the platform's file service by writing downloads at once and holding back their
 * completions.
 */
#include "Sources/support/FakeFileManipulator.h"

#include "Common/pEngine/Core/CoreServices.h"

FakeFileManipulator::FakeFileManipulator() {
    pEngine::CoreServices::SetFileStorage(this);
}

FakeFileManipulator::~FakeFileManipulator() {
    // Leaves no storage installed, rather than an earlier one.
    pEngine::CoreServices::SetFileStorage(nullptr);
}

void FakeFileManipulator::Download(const std::string& localName, const std::string& url, DownloadHandler handler) {
    downloads.push_back(url + " -> " + localName);
    const auto published = mPublished.find(url);
    if (published != mPublished.end()) {
        mFolder.Write(localName, published->second);
    }
    // The result is fixed now; a later Publish or Withdraw does not change it.
    mWaiting.emplace_back(handler, published != mPublished.end());
}

void FakeFileManipulator::Copy(const std::string& from, const std::string& to) {
    const std::string bytes = TempDir::Read(from);
    const std::string folder = GetFolder();
    // Write takes names relative to the folder, so a full path loses its prefix.
    mFolder.Write(to.rfind(folder, 0) == 0 ? to.substr(folder.size()) : to, bytes);
}

int FakeFileManipulator::Pump() {
    // Moved out first, so handlers can queue new downloads during the loop.
    const std::vector<std::pair<DownloadHandler, bool>> waiting = std::move(mWaiting);
    mWaiting.clear();
    for (const std::pair<DownloadHandler, bool>& next : waiting) {
        next.first(next.second);
    }
    return static_cast<int>(waiting.size());
}
