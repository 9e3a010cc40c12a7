#include "ClientCore/Network/NetworkEnvironment.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "ClientCore/Network/NetworkManager.h"
#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/XML/XMLNode.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"

namespace {

const char* FindAttribute(const XMLNode& element, const char* shortName, const char* longName) {
    const char* value = element.GetAttributeValue(shortName);
    return value != nullptr ? value : element.GetAttributeValue(longName);
}

bool IsElementNamed(const XMLNode& element, const char* shortName, const char* longName) {
    const String& name = element.GetName();
    return name.EqualsCString(shortName) || name.EqualsCString(longName);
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
