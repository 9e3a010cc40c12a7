#include "ClientCore/Network/NetworkEnvironment.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "ClientCore/Network/GameManager.h"
#include "ClientCore/Network/HTTP/HTTPConnectionManager.h"
#include "ClientCore/Network/NetworkAddress.h"
#include "ClientCore/Network/NetworkManager.h"
#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/XML/XMLNode.h"
#include "EngineCore/HighLevel/XML/XMLObject.h"
#include "EngineCore/Kernel/NetworkInfo.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"

namespace {

const char* FindAttribute(const XMLNode& element, const char* shortName, const char* longName) {
    const char* value = element.GetAttributeValue(shortName);
    return value != nullptr ? value : element.GetAttributeValue(longName);
}

bool IsElementNamed(const XMLNode& element, const char* shortName, const char* longName) {
    const String& name = element.GetName();
    return name.EqualsCString(shortName) || name.EqualsCString(longName);
}

constexpr u32 kEnvironmentCategory = 102;
constexpr u32 kConfigurationCategory = 115;
// Servers and sessions one document may describe.
constexpr u32 kMaxDocumentServers = 256;
// Bytes of a reply written to the log.

const char* FindAttribute3(const XMLNode& element, const char* a, const char* b, const char* c) {
    const char* value = FindAttribute(element, a, b);
    return value != nullptr ? value : element.GetAttributeValue(c);
}

bool EqualsNoCase(const char* text, const char* other) {
    for (; *text != '\0' && *other != '\0'; ++text, ++other) {
        const char x = (*text >= 'a' && *text <= 'z') ? static_cast<char>(*text - 32) : *text;
        const char y = (*other >= 'a' && *other <= 'z') ? static_cast<char>(*other - 32) : *other;
        if (x != y) {
            return false;
        }
    }
    return *text == *other;
}

u32 KeyOfText(const char* text) {
    return CRC32::Compute(static_cast<u32>(std::strlen(text)), text, 0);
}

// Text content: "&", "<", ">" as entities.
void AppendEscaped(const char* text, bool quotes, String& out) {
    const char* run = text;
    for (const char* p = text; *p != '\0'; ++p) {
        const char* entity = nullptr;
        switch (*p) {
            case '&':
                entity = "&amp;";
                break;
            case '<':
                entity = "&lt;";
                break;
            case '>':
                entity = quotes ? nullptr : "&gt;";
                break;
            case '"':
                entity = quotes ? "&quot;" : nullptr;
                break;
            default:
                break;
        }
        if (entity != nullptr) {
            out.AppendBytes(static_cast<u32>(p - run), run);
            out.AppendText(entity);
            run = p + 1;
        }
    }
    out.AppendText(run);
}

void AppendUnsigned(u32 value, String& out) {
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%u", value);
    out.AppendText(digits);
}

void WriteVariable(const AIVariable& value, const String& name, String& text, u32 depth) {
    text.AppendText("<V t=\"");
    AppendUnsigned(value.type, text);
    text.AppendText("\" ");
    if (!name.IsEmpty()) {
        text.AppendText("n=\"");
        AppendEscaped(name.GetText(), true, text);
        text.AppendText("\" ");
    }
    text.AppendChar('>');
    switch (value.type) {
        case AIVariable::kTypeNumber: {
            char number[kFloatTextSize];
            PrintFloatFixed(value.GetNumber(), 6, number, sizeof(number));
            text.AppendText(number);
            break;
        }
        case AIVariable::kTypeString:
            AppendEscaped(value.GetString(), false, text);
            break;
        case AIVariable::kTypeBoolean:
            text.AppendText(value.GetBoolean() ? "true" : "false");
            break;
        case AIVariable::kTypeTable:
            if (value.table != nullptr && depth < AIVariable::kMaxLoadDepth) {
                const String none;
                for (u32 i = 0; i < value.table->GetCount(); ++i) {
                    WriteVariable((*value.table)[i], none, text, depth + 1);
                }
            }
            break;
        default:
            break;
    }
    text.AppendText("</V>");
}

bool WriteEnvironment(GamePlayer* user, const String& environmentName, const String* pattern, String& text) {
    if (user == nullptr) {
        return false;
    }
    text.AppendText("<VE i=\"");
    AppendUnsigned(user->id, text);
    text.AppendText("\" n=\"");
    AppendEscaped(environmentName.GetText(), true, text);
    text.AppendText("\">");
    for (u32 i = 0; i < user->GetEnvironmentVariableCount(); ++i) {
        const String& name = user->GetEnvironmentVariableNameAt(i);
        const AIVariable* value = user->GetEnvironmentVariableValueAt(i);
        if (value == nullptr || (pattern != nullptr && !EnvironmentNameMatches(name, *pattern))) {
            continue;
        }
        WriteVariable(*value, name, text, 0);
    }
    text.AppendText("</VE>");
    return true;
}

}  // namespace

bool EnvironmentNameMatches(const String& name, const String& pattern) {
    if (pattern.Find("*", 0, -1, true, false) >= 0) {
        return name.MatchWildcard(pattern.GetText(), 0, true);
    }
    return name.Compare(pattern, true) == 0;
}

bool ParseEnvironmentUserId(const char* text, u32* out) {
    if (text == nullptr || *text == '\0') {
        return false;
    }
    u64 value = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') {
            return false;
        }
        value = value * 10 + static_cast<u64>(*p - '0');
        if (value > 0xFFFFFFFFull) {
            return false;
        }
    }
    *out = static_cast<u32>(value);
    return true;
}

String ParseEnvironmentVariable(AIVariable& value, const XMLNode& element) {
    value.SetType(AIVariable::kTypeNil);
    String name;
    if (element.GetKind() != kXMLNodeElement || !IsElementNamed(element, "V", "Var")) {
        return name;
    }
    const char* type = FindAttribute(element, "t", "type");
    const String& content = element.GetValue();
    if (type != nullptr) {
        if (std::strcmp(type, "1") == 0 || std::strcmp(type, "NUMBER") == 0) {
            const float number = ParseFloatC(content.GetText(), nullptr);
            if (std::isfinite(number)) {
                value.SetNumber(number);
            }
        } else if (std::strcmp(type, "2") == 0 || std::strcmp(type, "STRING") == 0) {
            value.SetType(AIVariable::kTypeString);
            value.SetString(content);
        } else if (std::strcmp(type, "3") == 0 || std::strcmp(type, "BOOLEAN") == 0) {
            value.SetBoolean(content.EqualsCString("true") || content.EqualsCString("1"));
        }
    }
    const char* attribute = FindAttribute(element, "n", "name");
    name.SetText(attribute != nullptr ? attribute : "");
    return name;
}

void WriteEnvironmentVariable(const AIVariable& value, const String& name, String& text) {
    WriteVariable(value, name, text, 0);
}

bool WriteUserEnvironment(GamePlayer* user, const String& environmentName, String& text) {
    return WriteEnvironment(user, environmentName, nullptr, text);
}

bool WriteUserEnvironmentSubset(GamePlayer* user, const String& environmentName, const String& pattern, String& text) {
    return WriteEnvironment(user, environmentName, &pattern, text);
}

bool NetworkManager::ApplyUserEnvironment(const XMLNode& element, Game* game) {
    u32 userId = 0;
    if (game == nullptr || !ParseEnvironmentUserId(FindAttribute(element, "i", "userId"), &userId)) {
        return false;
    }
    GamePlayer* user = game->GetPlayer(userId);
    if (user == nullptr) {
        return false;
    }
    const char* environmentName = FindAttribute(element, "n", "name");
    user->SetEnvironmentName(String(environmentName != nullptr ? environmentName : ""));
    if (element.GetChildCount() == 0) {
        if (AIVariable* dummy = user->SetEnvironmentVariable(String("__Dummy__"), AIVariable())) {
            dummy->status = 0;
        }
        return true;
    }
    for (u32 i = 0; i < element.GetChildCount(); ++i) {
        const XMLNode* child = element.GetChild(i);
        if (child == nullptr) {
            continue;
        }
        AIVariable value;
        const String name = ParseEnvironmentVariable(value, *child);
        if (value.type != AIVariable::kTypeNil && !name.IsEmpty()) {
            if (AIVariable* stored = user->SetEnvironmentVariable(name, value)) {
                stored->status = 0;
            }
        }
        value.SetType(AIVariable::kTypeNil);
    }
    return true;
}

// [SECTION] network configuration

namespace {

void FallFromOutstanding(HostTable& hosts) {
    if (hosts.requestState == 1) {
        hosts.requestState = 0;
    }
}

}  // namespace

void NetworkManager::ReadServers(const XMLNode& network) {
    HostTable& hosts = mEnvironment;
    u32 servers = 0;
    for (u32 i = 0; i < network.GetChildCount(); ++i) {
        const XMLNode* child = network.GetChild(i);
        if (child == nullptr || child->GetKind() != kXMLNodeElement) {
            continue;
        }
        const String& kind = child->GetName();
        const char* address = FindAttribute(*child, "u", "url");
        const char* label = FindAttribute3(*child, "s", "session", "ids");
        if (kind.EqualsCString("SS") || kind.EqualsCString("OVXServer") || kind.EqualsCString("S")) {
            if (address == nullptr) {
                continue;
            }
            if (++servers > kMaxDocumentServers) {
                Log::Warning(kConfigurationCategory, "Too many servers in the network configuration.");
                return;
            }
            const char* name = FindAttribute(*child, "n", "name");
            NetworkRecord* record = hosts.FindOrAddServer(KeyOfText(name != nullptr ? name : ""));
            if (record == nullptr) {
                continue;
            }
            NetworkAddress::ParseHostPort(String(address), &record->host, &record->port);
            record->name.SetText(name != nullptr ? name : "");
            record->extra.SetText(label != nullptr ? label : "");
            if (label != nullptr && label[0] != '\0' && record->sessions.GetCount() < kMaxDocumentServers) {
                NetworkSession session;
                session.name.SetText(label);
                record->sessions.Add(KeyOfText(label), session);
            }
        } else if (kind.EqualsCString("ES") || kind.EqualsCString("EnvServer") || kind.EqualsCString("I")) {
            if (address == nullptr) {
                Log::Warning(kConfigurationCategory,
                             "Malformed network configuration (Environnement Server address missing).");
                continue;
            }
            const char* method = FindAttribute(*child, "m", "method");
            if (mGameManager != nullptr) {
                mGameManager->SetEnvironmentPostMode(method != nullptr && EqualsNoCase(method, "POST") ? 1 : 0);
            }
            if (EqualsNoCase(address, "LOCAL")) {
                hosts.envServerKey = 0;
                continue;
            }
            hosts.envServerKey = KeyOfText(address);
            if (hosts.dataServerKey == 0) {
                hosts.dataServerKey = hosts.envServerKey;
            }
            if (NetworkRecord* record = hosts.GetEnvServerRecord()) {
                record->host.SetText(address);
                record->extra.SetText(label != nullptr ? label : "");
            }
            if (NetworkInfo* info = Info()) {
                info->environmentServer.SetText(address);
            }
        } else if (kind.EqualsCString("AS") || kind.EqualsCString("AuthServer")) {
            if (address == nullptr) {
                Log::Warning(kConfigurationCategory,
                             "Malformed network configuration (Authenticate Server address missing).");
                continue;
            }
            hosts.authServerKey = KeyOfText(address);
            if (NetworkRecord* record = hosts.GetAuthServerRecord()) {
                record->host.SetText(address);
                record->extra.SetText(label != nullptr ? label : "");
            }
        } else if (kind.EqualsCString("DS") || kind.EqualsCString("DataServer")) {
            if (address == nullptr) {
                Log::Warning(kConfigurationCategory, "Malformed network configuration (Data Server address missing).");
                continue;
            }
            if (EqualsNoCase(address, "LOCAL")) {
                hosts.dataServerKey = 0;
                continue;
            }
            hosts.dataServerKey = KeyOfText(address);
            if (NetworkRecord* record = hosts.GetDataServerRecord()) {
                record->host.SetText(address);
                record->extra.SetText(label != nullptr ? label : "");
            }
        }
    }
}

void NetworkManager::ReadUsers(const XMLNode& users) {
    HostTable& hosts = mEnvironment;
    for (u32 i = 0; i < users.GetChildCount(); ++i) {
        const XMLNode* child = users.GetChild(i);
        if (child == nullptr || !IsElementNamed(*child, "L", "Local")) {
            continue;
        }
        const char* id = FindAttribute(*child, "idu", "userId");
        if (id != nullptr && EqualsNoCase(id, "INVALID")) {
            FallFromOutstanding(hosts);
            continue;
        }
        if (id == nullptr || id[0] == '\0') {
            Log::Warning(kConfigurationCategory, "Malformed network configuration (User id missing).");
            continue;
        }
        u32 userId = 0;
        if (!ParseEnvironmentUserId(id, &userId)) {
            Log::WarningF(kConfigurationCategory, "Malformed network configuration (User id %s refused).", id);
            continue;
        }
        if (userId == 0xFFFFFFFFu) {
            FallFromOutstanding(hosts);
            continue;
        }
        const bool known = hosts.servers.GetCount() > 0 || hosts.envServerKey != 0 || hosts.authServerKey != 0 ||
                           hosts.dataServerKey != 0;
        if (hosts.requestState == 1 || (hosts.requestState == 0 && known)) {
            hosts.requestState = 2;
        }
        Game* game = mGameManager != nullptr ? mGameManager->GetGame() : nullptr;
        if (game != nullptr) {
            Log::MessageF(kEnvironmentCategory, "Local User : %u", userId);
            mGameManager->ChangeUserId(game->GetCurrentUserId(), userId);
        }
    }
}

i32 NetworkManager::OnEnvironmentReceived(const u8* data, i32 size, i32 total, bool finished, const char* header,
                                          uintptr_t user1, uintptr_t user2) {
    (void)total;
    (void)header;
    (void)user2;
    NetworkManager* self = reinterpret_cast<NetworkManager*>(user1);
    if (self == nullptr || self->mGameManager == nullptr || size < 0) {
        if (self != nullptr) {
            FallFromOutstanding(self->mEnvironment);
        }
        return HTTPConnectionManager::kResultFailed;
    }
    if (!finished || size == 0 || data == nullptr) {
        return HTTPConnectionManager::kResultNotYet;
    }
    String text;
    text.SetBytes(static_cast<u32>(size), data);
    text.DecodeURL();
    // The reply carries the servers' keys and sessions: its length is
    // logged, never its text.
    Log::Message(kEnvironmentCategory, "Network Environement");
    Log::MessageF(kEnvironmentCategory, "(%u bytes)", text.GetTextLength());
    XMLObject& document = self->mGameManager->GetDocument();
    if (!document.IsEmpty()) {
        document.Clear();
    }
    if (!document.Parse(text.GetText())) {
        const String error(document.GetErrorText());
        document.Clear();
        Log::WarningF(kEnvironmentCategory, "incomplete XML : %s", error.GetText());
        return size;
    }
    if (const XMLNode* root = document.GetDocumentElement()) {
        const XMLNode* network = root->GetFirstChild("N");
        if (network == nullptr) {
            network = root->GetFirstChild("Network");
        }
        if (network != nullptr) {
            self->ReadServers(*network);
        }
        const XMLNode* users = root->GetFirstChild("U");
        if (users == nullptr) {
            users = root->GetFirstChild("Users");
        }
        if (users != nullptr) {
            self->ReadUsers(*users);
        }
    }
    if (self->mEnvironment.requestState == 1) {
        self->mEnvironment.requestState = 2;
    }
    return HTTPConnectionManager::kResultFinished;
}
