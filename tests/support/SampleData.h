#pragma once

// The sample pack's checked-in descriptions (tools/packbuilder/data/), read
// by tests that load them without building the pack.

#include <initializer_list>
#include <map>
#include <string>

namespace sample_data {

// The file's bytes, "" when it cannot be read.
std::string Text(const std::string& file);
// The description <name>.xml, which must not be empty.
std::string Document(const std::string& name);

// A language file's texts by key (<key txt="text"/>), the XML entities in
// them decoded (&quot; &apos; &lt; &gt; &#10; &amp;).
std::map<std::string, std::string> ParseLanguageTexts(const std::string& xml);
// The language file of that name (TextData_eng.xml, ...) read so; a file
// that cannot be read or holds no text fails the calling test.
std::map<std::string, std::string> LanguageTexts(const std::string& file);

// The sample HUD's font written into the kernel's root folder once under
// each name (Resources/Fonts/<name>.fnt), as the pack ships it under the
// menus' font names. False, with *error set, when it cannot be made.
bool WriteFontAs(std::initializer_list<const char*> names, std::string* error);

}  // namespace sample_data

// A sample HUD description (tools/packbuilder/data/<name>.txt).
inline std::string SampleTemplate(const std::string& name) {
    return sample_data::Text(name + ".txt");
}
