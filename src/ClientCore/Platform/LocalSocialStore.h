#pragma once

// LocalSocialStore: the local social service's data as an XML file, by
// default "Saves/LocalSocial.xml" in the working folder. The file is
// editable and read as hostile: through the XML parser, with every entry
// checked and the service's caps applied. It holds no secret.
//
//   <LocalSocial>
//     <User login="ada" email="ada@example.org"/>
//     <Friend login="grace"/>
//     <Award id="com.example.first" achieved="1"/>
//     <Board mode="2"><Score user="ada" result="1200"/></Board>
//   </LocalSocial>

#include <string>

#include "Platform/Social/LocalSocialService.h"

class LocalSocialStore : public Platform::LocalSocialStorage {
public:
    // Files above this size are refused.
    static constexpr size_t kMaxFileBytes = 16u << 20;

    explicit LocalSocialStore(std::string path) : mPath(std::move(path)) {}

    // "<folder>Saves/LocalSocial.xml"; the folder ends with "/" or is "".
    static std::string PathInFolder(const std::string& folder);
    // The text Save writes.
    static std::string Encode(const Platform::LocalSocialData& data);
    // Normalised data from a file's bytes; false (logged) when they are not
    // a store.
    static bool Decode(const char* bytes, size_t length, Platform::LocalSocialData& data);

    // Writes the file, replacing it whole; the folder is made when missing.
    void Save(const Platform::LocalSocialData& data) override;
    // False when the file is missing or not a store (the data is untouched).
    bool Load(Platform::LocalSocialData& data) const;
    const std::string& GetPath() const { return mPath; }

private:
    std::string mPath;
};
