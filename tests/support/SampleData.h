#pragma once

// The sample pack's checked-in descriptions (tools/packbuilder/data/), read
// by tests that load them without building the pack.

#include <initializer_list>
#include <map>
#include <string>

namespace sample_data {

// The file's bytes, "" when it cannot be read.
std::string Text(const std::string& file);
// A language file's texts (TextData_<language>.xml) by key, their
// entities read; empty when the file cannot be read.
std::map<std::string, std::string> LanguageTexts(const std::string& file);
// The description <name>.xml, which must not be empty.
std::string Document(const std::string& name);

// The sample HUD's font written into the kernel's root folder once under
// each name (Resources/Fonts/<name>.fnt), as the pack ships it under the
// menus' font names. False, with *error set, when it cannot be made.
bool WriteFontAs(std::initializer_list<const char*> names, std::string* error);

}  // namespace sample_data

// A sample HUD description (tools/packbuilder/data/<name>.txt).
inline std::string SampleTemplate(const std::string& name) {
    return sample_data::Text(name + ".txt");
}
