/*
 * Gives scripts access to the two sets of dictionaries in the shared UserSettings: the stored set,
 * which is meant to be saved, and the session set, which is not. Each callback is thin: it
 * forwards to UserSettings or to one of the sets and reports back at most one value. A script
 * first obtains a dictionary's index by name, then passes that index with an entry name to the
 * setters and getters of the same set. The accessors are templates over the function that picks
 * the set, so both variants share one body.
 */
#include "peltoSave/PeltoSavePackage.h"

#include "Common/pEngine/Core/ScriptArgs.h"
#include "Common/pEngine/Core/ScriptResults.h"
#include "Common/pEngine/Core/UserSettings.h"

using Value = OVXX::AIVariable;
using pEngine::ScriptArgs;
using pEngine::UserSettings;
using pEngine::UserSettingsDictionarySet;

namespace {

// The unnamed namespace keeps this helper private to the file, so another package can have its own
// function of the same name.
i32 Answer(Value* results, const Value& value) {
    pEngine::ScriptResults out(results);
    out.Put(value);
    return out.Done();
}

// Used wherever the script gets a plain yes or no: the setters, the resets, the loads and
// synchronize.
i32 AnswerBoolean(Value* results, bool value) {
    return Answer(results, Value::MakeBoolean(value));
}

// Asks UserSettings anew on every call instead of keeping the pointer, so no pointer held here can
// go stale. It also serves as a template argument below, so its signature has to match the one the
// templates name.
UserSettingsDictionarySet* Stored() {
    return UserSettings::GetInstance()->GetStoredDictionaries();
}

// The session counterpart. An index handed out by one set belongs with the functions of that set,
// since each set resolves names on its own.
UserSettingsDictionarySet* Session() {
    return UserSettings::GetInstance()->GetSessionDictionaries();
}

// The true is fixed and says only that the call was made; the outcome of the reset does not enter
// into it.
i32 ResetSessionUserSettings(i32, const Value*, Value* results) {
    UserSettings::GetInstance()->ResetSessionUserSettings();
    return AnswerBoolean(results, true);
}

// Answers a fixed true as well. Both resets address UserSettings directly and do not go through
// the functions that pick a set.
i32 ResetStoredUserSettings(i32, const Value*, Value* results) {
    UserSettings::GetInstance()->ResetStoredUserSettings();
    return AnswerBoolean(results, true);
}

// Strings give their text, numbers "%g", anything else "".
i32 SetXmlHandlePath(i32 argc, const Value* args, Value*) {
    const ScriptArgs in(argc, args);
    const char* model = in.Text(0);
    const char* variable = in.Text(1);
    // Text gives null for an argument without text, so each null is replaced by an empty string.
    // Calling with only a model name therefore passes that name and an empty variable name, and no
    // null pointer goes on from here.
    UserSettings::GetInstance()->SetXmlHandlePath(model != nullptr ? model : "", variable != nullptr ? variable : "");
    return 0;
}

// No argument and nil enable saving; any other value but false disables it.
i32 SetNoSave(i32 argc, const Value* args, Value*) {
    const ScriptArgs in(argc, args);
    // The script's flag means "do not save" while UserSettings takes "save enabled", hence the
    // negation. setNoSave(true) passes false; setNoSave(0) does too, because a number counts as
    // true whatever its value.
    UserSettings::GetInstance()->SetSaveEnabled(!in.IsTrue(0));
    return 0;
}

// The set is chosen at compile time: SetString<&Stored> and SetString<&Session> are two separate
// functions, each with an address the table can hold. The index, entry name and value are handed
// over as the script gave them, so judging them is up to the set, and its verdict is the boolean
// answer.
template <UserSettingsDictionarySet* (*Set)()>
i32 SetString(i32 argc, const Value* args, Value* results) {
    const ScriptArgs in(argc, args);
    return AnswerBoolean(results, Set()->SetStringFromScript(in.At(0), in.At(1), in.At(2)));
}

// The kind of entry follows from the function called, not from the value's own type; the value is
// not converted here before the set sees it.
template <UserSettingsDictionarySet* (*Set)()>
i32 SetBool(i32 argc, const Value* args, Value* results) {
    const ScriptArgs in(argc, args);
    return AnswerBoolean(results, Set()->SetBoolFromScript(in.At(0), in.At(1), in.At(2)));
}

// Takes the same path as the string and boolean setters; a check common to all three belongs in
// the set, as these bodies only forward.
template <UserSettingsDictionarySet* (*Set)()>
i32 SetNumber(i32 argc, const Value* args, Value* results) {
    const ScriptArgs in(argc, args);
    return AnswerBoolean(results, Set()->SetNumberFromScript(in.At(0), in.At(1), in.At(2)));
}

// Unlike the setters, this answers with the entry itself, so the only sign of failure a script can
// get is the value it receives.
template <UserSettingsDictionarySet* (*Set)()>
i32 GetString(i32 argc, const Value* args, Value* results) {
    const ScriptArgs in(argc, args);
    return Answer(results, Set()->GetStringFromScript(in.At(0), in.At(1)));
}

// Nil and false are different answers here: a script that merely tests for truth would treat a
// missing entry like a stored false.
template <UserSettingsDictionarySet* (*Set)()>
i32 GetBool(i32 argc, const Value* args, Value* results) {
    const ScriptArgs in(argc, args);
    return Answer(results, Set()->GetBoolFromScript(in.At(0), in.At(1)));
}

// As with booleans, a script should test for nil before using the result, since a stored 0 is a
// valid answer.
template <UserSettingsDictionarySet* (*Set)()>
i32 GetNumber(i32 argc, const Value* args, Value* results) {
    const ScriptArgs in(argc, args);
    return Answer(results, Set()->GetNumberFromScript(in.At(0), in.At(1)));
}

// (sDictionaryName [, nParentDictionaryIndex]): a parent that is given and
// not nil asks for a nested dictionary, else a root one.
template <UserSettingsDictionarySet* (*Set)()>
i32 GetDictionary(i32 argc, const Value* args, Value* results) {
    const ScriptArgs in(argc, args);
    // Fetched once, so that whichever branch runs below works on the one set the template names.
    UserSettingsDictionarySet* set = Set();
    // The argument order turns round: scripts give the name first and the parent second, while the
    // nested lookup takes the parent first. ("audio", 3) becomes GetNestedDictionaryIndex(3,
    // "audio"), and ("audio") alone becomes GetDictionaryIndex("audio"). A parent of 0 is not nil,
    // so it still asks for a nested dictionary.
    const Value index =
        in.IsNil(1) ? set->GetDictionaryIndex(in.At(0)) : set->GetNestedDictionaryIndex(in.At(1), in.At(0));
    return Answer(results, index);
}

// The source is not an argument: it is the model and variable named through setXmlHandlePath, so
// that call has to come before this one.
i32 LoadStoredUserSettings(i32, const Value*, Value* results) {
    return AnswerBoolean(results, UserSettings::GetInstance()->LoadStoredUserSettings());
}

// Unlike the resets, the loads pass on the result UserSettings reports, so a false here is worth
// testing.
i32 LoadSessionUserSettings(i32, const Value*, Value* results) {
    return AnswerBoolean(results, UserSettings::GetInstance()->LoadSessionUserSettings());
}

// The flag given to setNoSave is not looked at here; it is held by UserSettings, and this function
// only passes on the boolean that comes back.
i32 Synchronize(i32, const Value*, Value* results) {
    return AnswerBoolean(results, UserSettings::GetInstance()->Synchronize());
}

// The scripts load the stored settings at the start menu.
i32 EarlyLoadStoredUserSettings(i32, const Value*, Value* results) {
    // Only answers the question whether to load early; it loads nothing itself. The fixed false
    // leaves the loading to a later loadStoredUserSettings.
    return AnswerBoolean(results, false);
}

// Shared by the two load functions, so a change of wording shows up for both.
constexpr const char* kLoadDescription =
    "Load the stored user settings from the environement.\n"
    "Optionaly load the session user settings from the xml passed in argument.\n"
    "Returns true if everything went well.";
// Used by both getStoredDictionary rows, with and without a parent.
constexpr const char* kStoredDictionaryDescription =
    "Retrieve a dictionary,\n"
    "from the root of the UserSettings if nParentDictionaryIndex is not provided, or from the provided dictionary.\n"
    "This dictionary is saved in the environement each time synchronize is called.";
// The session counterpart, likewise used by two rows; it differs in saying that nothing is saved.
constexpr const char* kSessionDictionaryDescription =
    "Retrieve a dictionary,\n"
    "from the root of the UserSettings if nParentDictionaryIndex is not provided, or from the provided dictionary.\n"
    "This dictionary is NOT saved in the environement.\n"
    "Though each time synchronize is called, memory is cleared up.";

// A row's name and its template argument have to agree by hand: &SetBool<&Stored> and
// &SetBool<&Session> have the same type, so the compiler accepts either in any row. The dictionary
// getters appear twice, once per argument count, and both rows call the same function, which tells
// the cases apart by its second argument. The row of nulls closes the table, so new rows go above
// it.
constexpr ScriptPackageFunction kFunctions[] = {
    {"resetSessionUserSettings", &ResetSessionUserSettings, "bOk", "",
     "Empty the session user settings.\nReturns if set succedded. ", 0},
    {"setXmlHandlePath", &SetXmlHandlePath, "", "sAIModelName, sVariableName",
     "Set the AIModel and variable name to use for loading ans saving UserSettings.", 0},
    {"setNoSave", &SetNoSave, "", "bNoSave", "will disable/enable the saving of the stored user settings.", 0},
    {"setStoredString", &SetString<&Stored>, "bOk", "nDictionaryIndex, sEntryName, sValue",
     "set a string in a dictionary.\nThe function may returns false if bad parameter are passed.\n"
     "This function sets the string within the stored user settings (saved).",
     0},
    {"setSessionString", &SetString<&Session>, "bOk", "nDictionaryIndex, sEntryName, sValue",
     "set a string in a dictionary.\nThe function may returns false if bad parameter are passed.\n"
     "This function sets the string within the session user settings (NOT saved!).",
     0},
    {"setStoredBool", &SetBool<&Stored>, "bOk", "nDictionaryIndex, sEntryName, bValue",
     "set a boolean in a dictionary.\nThe function may returns false if bad parameter are passed.\n"
     "This function sets the boolean within the stored user settings (saved).",
     0},
    {"setSessionBool", &SetBool<&Session>, "bOk", "nDictionaryIndex, sEntryName, bValue",
     "set a boolean in a dictionary.\nThe function may returns false if bad parameter are passed.\n"
     "This function sets the boolean within the session user settings (NOT saved!).",
     0},
    {"setStoredNumber", &SetNumber<&Stored>, "bOk", "nDictionaryIndex, sEntryName, nValue",
     "set a number in a dictionary.\nThe function may returns false if bad parameter are passed.\n"
     "This function sets the number within the stored user settings (saved).",
     0},
    {"setSessionNumber", &SetNumber<&Session>, "bOk", "nDictionaryIndex, sEntryName, nValue",
     "set a number in a dictionary.\nThe function may returns false if bad parameter are passed.\n"
     "This function sets the number within the session user settings (NOT saved!).",
     0},
    {"earlyLoadStoredUserSettings", &EarlyLoadStoredUserSettings, "bYes", "",
     "Tells the script if it should load user settings early or at start menu", 0},
    {"synchronize", &Synchronize, "bOk", "",
     "Save the stored user settings and clean memory for both the session (saved) and stored user settings.\n"
     "returns true if everything went as planed.\n"
     "This is an expensive process, do not call in game (loading function).",
     0},
    {"loadSessionUserSettings", &LoadSessionUserSettings, "bOk", "", kLoadDescription, 0},
    {"loadStoredUserSettings", &LoadStoredUserSettings, "bOk", "", kLoadDescription, 0},
    {"resetStoredUserSettings", &ResetStoredUserSettings, "bOk", "", "Empty the stored user settings.\nReturns true.",
     0},
    {"getStoredDictionary", &GetDictionary<&Stored>, "nDictionaryIndex", "sDictionaryName, nParentDictionaryIndex",
     kStoredDictionaryDescription, 0},
    {"getSessionDictionary", &GetDictionary<&Session>, "nDictionaryIndex", "sDictionaryName, nParentDictionaryIndex",
     kSessionDictionaryDescription, 0},
    {"getStoredDictionary", &GetDictionary<&Stored>, "nDictionaryIndex", "sDictionaryName",
     kStoredDictionaryDescription, 0},
    {"getSessionDictionary", &GetDictionary<&Session>, "nDictionaryIndex", "sDictionaryName",
     kSessionDictionaryDescription, 0},
    {"getStoredString", &GetString<&Stored>, "sValue", "nDictionaryIndex, sEntryName",
     "Retrieve the value of the stored string from a dictionary.\n"
     "The function may returns nil if no string is stored in the dictionary.\n"
     "This function retrieves the string from the stored user settings.",
     0},
    {"getSessionString", &GetString<&Session>, "sValue", "nDictionaryIndex, sEntryName",
     "Retrieve the value of the stored string from a dictionary.\n"
     "The function may returns nil if no string is stored in the dictionary.\n"
     "This function retrieves the string from the session user settings (not saved).",
     0},
    {"getSessionBool", &GetBool<&Session>, "bValue", "nDictionaryIndex, sEntryName",
     "Retrieve the value of the stored boolean from a dictionary.\n"
     "The function may returns nil if no boolean is stored in the dictionary.\n"
     "This function retrieves the boolean from the session user settings (not saved).",
     0},
    {"getStoredBool", &GetBool<&Stored>, "bValue", "nDictionaryIndex, sEntryName",
     "Retrieve the value of the stored boolean from a dictionary.\n"
     "The function may returns nil if no boolean is stored in the dictionary.\n"
     "This function retrieves the boolean from the stored user settings.",
     0},
    {"getStoredNumber", &GetNumber<&Stored>, "nValue", "nDictionaryIndex, sEntryName",
     "Retrieve the value of the stored number from a dictionary.\n"
     "The function may returns nil if no number is stored in the dictionary.\n"
     "This function retrieves the number from the stored user settings.",
     0},
    {"getSessionNumber", &GetNumber<&Session>, "nValue", "nDictionaryIndex, sEntryName",
     "Retrieve the value of the stored number from a dictionary.\n"
     "The function may returns nil if no number is stored in the dictionary.\n"
     "This function retrieves the number from the session user settings (not saved).",
     0},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0}};

}  // namespace

// The third argument states outright that this package offers functions but no constants.
PeltoSavePackage::PeltoSavePackage() : PluginPackage("peltoSave", kFunctions, pEngine::kNoConstants) {}
