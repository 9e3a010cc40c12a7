#include "ClientCore/Platform/LocalSocialStore.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "EngineCore/HighLevel/XML/XMLDocument.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Files/FileUtils.h"

using Platform::LocalSocialData;

namespace {

constexpr u32 kLogGeneral = 0;
constexpr const char* kRootName = "LocalSocial";

void AppendEscaped(std::string& out, const std::string& text) {
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
                break;
        }
    }
}

// The parser takes a quote right after a backslash as text and trims tabs
// from both ends of a value: a tab after a closing backslash keeps the
// closing quote.
void AppendAttribute(std::string& out, const char* name, const std::string& value) {
    out += ' ';
    out += name;
    out += "=\"";
    AppendEscaped(out, value);
    if (!value.empty() && value.back() == '\\') {
        out += '\t';
    }
    out += '"';
}

// Shortest text that reads back as the same double.
std::string DoubleText(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof(text), value);
    return std::string(text, result.ptr);
}

bool ParseDouble(const char* text, double& value) {
    if (text == nullptr || *text == '\0') {
        return false;
    }
    const char* end = text + std::strlen(text);
    const auto result = std::from_chars(text, end, value);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

bool ParseMode(const char* text, int32_t& mode) {
    if (text == nullptr || *text == '\0') {
        return false;
    }
    const char* end = text + std::strlen(text);
    const auto result = std::from_chars(text, end, mode);
    return result.ec == std::errc() && result.ptr == end;
}

bool IsElement(const XMLNode* node, const char* name) {
    return node != nullptr && node->GetKind() == kXMLNodeElement && std::strcmp(node->GetName().GetText(), name) == 0;
}

}  // namespace

std::string LocalSocialStore::PathInFolder(const std::string& folder) {
    return folder + "Saves/LocalSocial.xml";
}

std::string LocalSocialStore::Encode(const LocalSocialData& data) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LocalSocial>\n";
    if (data.hasLogin || data.hasEmail) {
        out += "  <User";
        if (data.hasLogin) {
            AppendAttribute(out, "login", data.login);
        }
        if (data.hasEmail) {
            AppendAttribute(out, "email", data.email);
        }
        out += "/>\n";
    }
    for (const std::string& name : data.friends) {
        out += "  <Friend";
        AppendAttribute(out, "login", name);
        out += "/>\n";
    }
    for (const Platform::LocalSocialAward& award : data.awards) {
        out += "  <Award";
        AppendAttribute(out, "id", award.identifier);
        AppendAttribute(out, "achieved", award.achieved ? "1" : "0");
        out += "/>\n";
    }
    for (const Platform::LocalSocialBoard& board : data.boards) {
        out += "  <Board mode=\"" + std::to_string(board.mode) + "\">\n";
        for (const Platform::LocalSocialScore& score : board.scores) {
            out += "    <Score";
            AppendAttribute(out, "user", score.user);
            AppendAttribute(out, "result", DoubleText(score.result));
            out += "/>\n";
        }
        out += "  </Board>\n";
    }
    out += "</LocalSocial>\n";
    return out;
}

bool LocalSocialStore::Decode(const char* bytes, size_t length, LocalSocialData& data) {
    if (bytes == nullptr || length == 0 || length > kMaxFileBytes) {
        Log::WarningF(kLogGeneral, "Local social store: %zu bytes is not a store", length);
        return false;
    }
    if (std::memchr(bytes, '\0', length) != nullptr) {
        Log::Warning(kLogGeneral, "Local social store: the file holds a NUL byte");
        return false;
    }
    const std::string text(bytes, length);
    XMLDocument document;
    document.Parse(text.c_str(), nullptr);
    if (document.HasError()) {
        Log::WarningF(kLogGeneral, "Local social store: malformed XML at offset %u", document.GetErrorOffset());
        return false;
    }
    const XMLNode* root = document.GetDocumentElement();
    if (!IsElement(root, kRootName)) {
        Log::Warning(kLogGeneral, "Local social store: no LocalSocial element");
        return false;
    }

    LocalSocialData read;
    u32 skipped = 0;
    for (u32 i = 0; i < root->GetChildCount(); ++i) {
        const XMLNode* node = root->GetChild(i);
        if (IsElement(node, "User")) {
            if (const char* login = node->GetAttributeValue("login")) {
                read.hasLogin = true;
                read.login = login;
            }
            if (const char* email = node->GetAttributeValue("email")) {
                read.hasEmail = true;
                read.email = email;
            }
        } else if (IsElement(node, "Friend")) {
            const char* login = node->GetAttributeValue("login");
            if (login != nullptr && read.friends.size() < LocalSocialData::kMaxFriends) {
                read.friends.push_back(login);
            } else {
                ++skipped;
            }
        } else if (IsElement(node, "Award")) {
            const char* identifier = node->GetAttributeValue("id");
            const char* achieved = node->GetAttributeValue("achieved");
            if (identifier != nullptr && read.awards.size() < LocalSocialData::kMaxAwards) {
                read.awards.push_back({identifier, achieved != nullptr && std::strcmp(achieved, "1") == 0});
            } else {
                ++skipped;
            }
        } else if (IsElement(node, "Board")) {
            Platform::LocalSocialBoard board;
            if (!ParseMode(node->GetAttributeValue("mode"), board.mode) ||
                read.boards.size() >= LocalSocialData::kMaxBoards) {
                ++skipped;
                continue;
            }
            for (u32 j = 0; j < node->GetChildCount(); ++j) {
                const XMLNode* entry = node->GetChild(j);
                if (!IsElement(entry, "Score")) {
                    continue;
                }
                Platform::LocalSocialScore score;
                const char* user = entry->GetAttributeValue("user");
                if (!ParseDouble(entry->GetAttributeValue("result"), score.result)) {
                    ++skipped;
                    continue;
                }
                score.user = user != nullptr ? user : "";
                board.scores.push_back(std::move(score));
            }
            read.boards.push_back(std::move(board));
        }
    }
    if (skipped > 0) {
        Log::WarningF(kLogGeneral, "Local social store: %u entries skipped", skipped);
    }
    read.Normalize();
    data = std::move(read);
    return true;
}

void LocalSocialStore::Save(const LocalSocialData& data) {
    const size_t slash = mPath.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        const std::string folder = mPath.substr(0, slash);
        if (!FileUtils::DirectoryExists(folder.c_str())) {
            FileUtils::CreateDirectory(0, folder.c_str());
        }
    }
    const std::string text = Encode(data);
    Buffer buffer;
    if (!buffer.Append(static_cast<u32>(text.size()), text.data()) || !FileUtils::WriteFile(0, mPath.c_str(), buffer)) {
        Log::WarningF(kLogGeneral, "Local social store: could not write %s", mPath.c_str());
    }
}

bool LocalSocialStore::Load(LocalSocialData& data) const {
    if (!FileUtils::FileExists(mPath.c_str())) {
        return false;
    }
    u32 size = 0;
    if (!FileUtils::GetFileSize(mPath.c_str(), &size) || size > kMaxFileBytes) {
        Log::WarningF(kLogGeneral, "Local social store: %s is too large", mPath.c_str());
        return false;
    }
    Buffer buffer;
    if (!FileUtils::LoadFile(0, mPath.c_str(), &buffer)) {
        Log::WarningF(kLogGeneral, "Local social store: could not read %s", mPath.c_str());
        return false;
    }
    return Decode(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize(), data);
}
