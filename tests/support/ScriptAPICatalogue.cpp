/*
 * Reads the tab-separated script API catalogue into rows and translates between its value texts
 * and script values. Load runs once, on the first request, turning each data line into a row with
 * the help of Split and ParseKind; problems are reported as failures of the test running at that
 * moment. The lookups then work on that one list, which stays unchanged, so references and
 * pointers into it remain valid. Tests use CatalogueValue to turn a text into an argument and
 * MatchesCatalogueValue to check a result against one.
 */
#include "support/ScriptAPICatalogue.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "support/PNGImage.h"

namespace {

// Empty parts are kept. getline alone would lose the one after a trailing separator, so it is
// added by hand: "a," gives "a" and "". An empty text gives no parts at all.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) {
        parts.push_back(part);
    }
    if (!text.empty() && text.back() == separator) {
        parts.emplace_back();
    }
    return parts;
}

// Peels the text from the outside in: brackets, then dots, then alternatives, and what is left
// must be a known kind. "[n...]" thus becomes an optional, variadic n. On failure the kind may
// already be partly filled.
bool ParseKind(std::string text, ScriptAPIArgumentKind* kind) {
    static const std::map<std::string, u32> kHandleKinds = {
        {"hObject", AIModelManager::kHandleObject},       {"hUser", AIModelManager::kHandleUser},
        {"hScene", AIModelManager::kHandleScene},         {"hComponent", AIModelManager::kHandleHUDComponent},
        {"hAction", AIModelManager::kHandleHUDAction},    {"hTimer", AIModelManager::kHandleHUDTimer},
        {"hTable", AIModelManager::kHandleTable},         {"t", AIModelManager::kHandleTable},
        {"hHashtable", AIModelManager::kHandleHashTable}, {"hXML", AIModelManager::kHandleXMLDocument},
        {"hElement", AIModelManager::kHandleXMLElement},  {"hAttribute", AIModelManager::kHandleXMLAttribute},
        {"hMesh", AIModelManager::kHandleMesh},           {"hRaw", 0},
        {"hServer", AIModelManager::kHandleServer},       {"hSession", AIModelManager::kHandleSession},
        {"hPixelMap", AIModelManager::kHandlePixelMap},
    };
    if (text.size() > 2 && text.front() == '[' && text.back() == ']') {
        kind->optional = true;
        text = text.substr(1, text.size() - 2);
    }
    if (text.size() > 3 && text.compare(text.size() - 3, 3, "...") == 0) {
        kind->variadic = true;
        text.resize(text.size() - 3);
    }
    // Alternatives: the first kind is the one tests pass.
    const size_t bar = text.find('|');
    if (bar != std::string::npos) {
        ScriptAPIArgumentKind other;
        // The rest after the first bar is parsed by the same function, so longer lists work: for
        // "hObject|hUser|hScene" the inner call returns hUser with the bit of hScene, and both end
        // up in otherKinds beside hObject. Brackets and dots belong around the whole list, so an
        // alternative with its own is refused, as is one that is not a handle.
        if (!ParseKind(text.substr(bar + 1), &other) || !other.IsHandle() || other.optional || other.variadic) {
            return false;
        }
        kind->otherKinds = other.otherKinds | (1u << other.handleKind);
        text.resize(bar);
    }
    auto handle = kHandleKinds.find(text);
    if (handle != kHandleKinds.end()) {
        kind->letter = 'h';
        kind->handleKind = handle->second;
        return true;
    }
    if (text == "n" || text == "s" || text == "b" || text == "v") {
        kind->letter = text[0];
        return true;
    }
    return false;
}

std::vector<ScriptAPICatalogueRow> Load() {
    std::vector<ScriptAPICatalogueRow> rows;
    const std::string path = ReferencePath("support/ScriptAPICatalogue.tsv");
    std::ifstream in(path);
    if (!in) {
        ADD_FAILURE() << "cannot read " << path;
        return rows;
    }
    std::string line;
    int number = 0;
    bool header = true;
    while (std::getline(in, line)) {
        // Counts skipped lines too, so that messages and row.line give the position in the file.
        ++number;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // The first line that is neither empty nor a comment holds the column titles.
        if (header) {
            header = false;
            continue;
        }
        const std::vector<std::string> cells = Split(line, '\t');
        // A wrong cell count ends the load, since the columns can no longer be told apart; the
        // rows before it are kept. Errors inside a cell are only reported and reading goes on.
        if (cells.size() != 8) {
            ADD_FAILURE() << "catalogue line " << number << ": " << cells.size() << " cells";
            return rows;
        }
        ScriptAPICatalogueRow row;
        row.line = number;
        row.slot = static_cast<u32>(std::strtoul(cells[0].c_str(), nullptr, 10));
        row.function = cells[1];
        if (cells[2] != "-") {
            for (const std::string& text : Split(cells[2], ',')) {
                ScriptAPIArgumentKind kind;
                if (!ParseKind(text, &kind)) {
                    ADD_FAILURE() << "catalogue line " << number << ": unknown kind " << text;
                }
                // Added even when the kind was not understood, so later arguments keep their
                // positions.
                row.arguments.push_back(kind);
            }
        }
        row.results = cells[3] == "variable" ? -1 : std::atoi(cells[3].c_str());
        if (cells[4] != "none") {
            row.failure = Split(cells[4], ',');
        }
        row.getter = cells[5] == "-" ? "" : cells[5];
        if (cells[6] != "-") {
            for (const std::string& text : Split(cells[6], ';')) {
                const size_t arrow = text.find('>');
                if (arrow == std::string::npos) {
                    ADD_FAILURE() << "catalogue line " << number << ": case without '>': " << text;
                    continue;
                }
                // "1,2>3" gives the values 1 and 2 and expects 3. The splits know nothing of
                // quotes, so a quoted text in this column cannot contain a semicolon, nor a value
                // a comma or '>'.
                row.cases.push_back({Split(text.substr(0, arrow), ','), text.substr(arrow + 1)});
            }
        }
        for (const std::string& flag : Split(cells[7], ',')) {
            row.local |= flag == "local";
            row.noResult |= flag == "noresult";
            row.raw |= flag == "raw";
            row.fixture |= flag == "fixture";
            row.body |= flag == "body";
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

// The position of the last required argument, not the number of required ones: n,[n],s gives 3,
// because the optional one in the middle has to be passed to reach the s.
u32 ScriptAPICatalogueRow::RequiredCount() const {
    u32 count = 0;
    for (u32 i = 0; i < arguments.size(); ++i) {
        if (!arguments[i].optional && !arguments[i].variadic) {
            count = i + 1;
        }
    }
    return count;
}

const std::vector<ScriptAPICatalogueRow>& GetScriptAPICatalogue() {
    static const std::vector<ScriptAPICatalogueRow> rows = Load();
    return rows;
}

const ScriptAPICatalogueRow* FindScriptAPICatalogueRow(u32 slot) {
    for (const ScriptAPICatalogueRow& row : GetScriptAPICatalogue()) {
        if (row.slot == slot) {
            return &row;
        }
    }
    return nullptr;
}

bool MatchesCatalogueValue(const std::string& expected, const OVXX::AIVariable& value) {
    using OVXX::AIVariable;
    // The type alone is not enough: a nil whose word is not 0 does not match.
    if (expected == "nil") {
        return value.type == AIVariable::kTypeNil && value.word == 0;
    }
    if (expected == "false" || expected == "true") {
        return value.type == AIVariable::kTypeBoolean && value.GetBoolean() == (expected == "true");
    }
    if (expected.size() >= 2 && expected.front() == '"' && expected.back() == '"') {
        return value.type == AIVariable::kTypeString &&
               std::string(value.ToString()) == expected.substr(1, expected.size() - 2);
    }
    char* end = nullptr;
    const float number = std::strtof(expected.c_str(), &end);
    // The whole text must be a number, so a mistyped expectation matches nothing instead of
    // passing as 0. The comparison is exact, with the text rounded to float first.
    return end != expected.c_str() && *end == '\0' && value.type == AIVariable::kTypeNumber &&
           value.GetNumber() == number;
}

OVXX::AIVariable CatalogueValue(const std::string& text, std::deque<std::string>& storage) {
    using OVXX::AIVariable;
    if (text == "nil") {
        return AIVariable::MakeNil();
    }
    if (text == "true" || text == "false") {
        return AIVariable::MakeBoolean(text == "true");
    }
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        // The value points into storage, which must outlive it. A deque leaves its elements in
        // place when it grows at the end, so values made earlier stay valid.
        storage.push_back(text.substr(1, text.size() - 2));
        return AIVariable::MakeString(storage.back().c_str());
    }
    return AIVariable::MakeNumber(std::strtof(text.c_str(), nullptr));
}
