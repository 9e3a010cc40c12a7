#pragma once

// The checked-in catalogue of script API functions (ScriptAPICatalogue.tsv
// beside this file): per function its slot, argument kinds, result count,
// failure results, paired getter with set>read cases, and flags. The sweep
// and round-trip tests are generated from it.

#include <deque>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/OVXX/AIVariable.h"

struct ScriptAPIArgumentKind {
    char letter = 'v';   // n, s, b, v, h (any handle kind, t included)
    u32 handleKind = 0;  // for h: the AIModelManager handle kind; 0 for an address
    u32 otherKinds = 0;  // for h: further kinds accepted ("hXML|hElement"), bit 1 << kind
    bool optional = false;
    bool variadic = false;
    bool IsHandle() const { return letter == 'h'; }
    bool Accepts(u32 kind) const {
        return IsHandle() && (kind == handleKind || (kind < 32 && (otherKinds & (1u << kind)) != 0));
    }
};

struct ScriptAPIRoundTrip {
    std::vector<std::string> values;  // the setter's arguments after its handle
    std::string expected;             // the getter's first result
};

struct ScriptAPICatalogueRow {
    u32 slot = 0;
    std::string function;
    std::vector<ScriptAPIArgumentKind> arguments;
    i32 results = 0;                   // -1: variable
    std::vector<std::string> failure;  // empty: nothing written on failure
    std::string getter;                // empty: none
    std::vector<ScriptAPIRoundTrip> cases;
    bool local = false;
    bool noResult = false;
    bool raw = false;
    bool fixture = false;
    bool body = false;  // round trips need a dynamics body on the object
    int line = 0;  // in the file, for messages

    std::string Family() const { return function.substr(0, function.find('.')); }
    // Arguments up to the last one that is neither optional nor variadic.
    u32 RequiredCount() const;
};

// Rows in file order; an unreadable or malformed file fails the calling
// test and gives what was read up to there.
const std::vector<ScriptAPICatalogueRow>& GetScriptAPICatalogue();
const ScriptAPICatalogueRow* FindScriptAPICatalogueRow(u32 slot);

// True when the value is what the catalogue text says: nil, false, true,
// "" (a string reading as empty), "text", or a number.
bool MatchesCatalogueValue(const std::string& expected, const OVXX::AIVariable& value);
// The script value a catalogue text stands for (numbers, nil, true, false,
// quoted texts kept by the caller in storage).
OVXX::AIVariable CatalogueValue(const std::string& text, std::deque<std::string>& storage);
