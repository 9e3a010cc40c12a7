#pragma once

// The plug-in's script packages as the scripts reach them: by package and
// function name, through the descriptors of the plug-in's own packages.
//
//   const package_calls::Answer a = package_calls::Call("peltoSystem", "getNotification", {});
//   a.count, a.results[0]   // results past the count keep kSentinel

#include <array>
#include <string>
#include <vector>

#include "EngineCore/OVXX/NativePlugin.h"
#include "support/AIProbeModel.h"

namespace package_calls {

// The type byte results are filled with before a call.
constexpr u8 kSentinel = 0x7F;
constexpr size_t kResultSlots = 32;

struct Answer {
    i32 count = 0;
    std::array<OVXX::AIVariable, kResultSlots> results{};
    // True when no result past the count was written.
    bool RestUntouched() const;
};

// The plug-in's package of that name, or null.
const ScriptPackage* FindPackage(const std::string& package);
// The first descriptor of that name in the package, or null.
const ScriptPackageFunction* FindFunction(const std::string& package, const std::string& function);
const ScriptPackageConstant* FindConstant(const std::string& package, const std::string& constant);

// Calls the function's first descriptor with exactly these arguments
// (none: a null array) and a result array filled with kSentinel. A
// function that does not exist fails the test and answers count -1.
Answer Call(const std::string& package, const std::string& function, const std::vector<OVXX::AIVariable>& arguments);

// Binds the plug-in into the script SDK's slots and checks that every slot
// of the package holds its descriptor's function or constant value, and
// that the package has that many of each.
void ExpectBoundSlots(const std::string& package, u32 functions, u32 constants);

// The names of a descriptor text ("nX, sY"), blanks trimmed; "" has none.
std::vector<std::string> SplitNames(const char* text);

// The answer's results as ai_probe::Describe writes them, one space apart.
inline std::string Results(const Answer& answer) {
    std::string text;
    for (i32 i = 0; i < answer.count; ++i) {
        text += (i > 0 ? " " : "") + ai_probe::Describe(answer.results[i]);
    }
    return text;
}

}  // namespace package_calls
