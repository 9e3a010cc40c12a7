#pragma once

// The environment XML: "V" variables inside a "VE" user environment, read
// into and written from engine variables. The network configuration reader
// (NetworkManager::OnEnvironmentReceived) and ApplyUserEnvironment live in
// NetworkEnvironment.cpp too.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class AIVariable;
class GamePlayer;
class XMLNode;

// A "V" or "Var" element's value by its type attribute (nil for other
// elements, other types and numbers that are not finite); returns its name
// ("" when absent or not a variable).
String ParseEnvironmentVariable(AIVariable& value, const XMLNode& element);
// Appends one "V" element: numbers "%f", strings with "&", "<", ">" as
// entities, booleans "true"/"false", tables as nameless items.
void WriteEnvironmentVariable(const AIVariable& value, const String& name, String& text);
// Appends a "VE" element with every variable of the user; false without a
// user.
bool WriteUserEnvironment(GamePlayer* user, const String& environmentName, String& text);
// The same with only the variables the pattern matches.
bool WriteUserEnvironmentSubset(GamePlayer* user, const String& environmentName, const String& pattern, String& text);
// A pattern holding "*" matches by wildcard (exact case); any other only
// the same name.
bool EnvironmentNameMatches(const String& name, const String& pattern);
// Decimal digits only, within 32 bits.
bool ParseEnvironmentUserId(const char* text, u32* out);
