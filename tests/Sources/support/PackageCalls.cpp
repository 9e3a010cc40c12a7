/*
 * Finds the plug-in's script functions and constants by name and calls them as a script would,
 * without a script. FindPackage is the base of both descriptor lookups, and Call and
 * ExpectBoundSlots build on those. Call marks each result slot first, so that RestUntouched can
 * tell afterwards whether a function wrote more results than it reported.
 */
#include "Sources/support/PackageCalls.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Common/KVRX/KorvaPlugin.h"
#include "SDK/OVXXPluginBinder.h"
#include "SDK/OVXXPluginSlots.h"

namespace package_calls {

bool Answer::RestUntouched() const {
    // A negative count, as a missing function gives, checks all slots from 0; a count of 32 leaves
    // none to check and answers true.
    for (size_t i = count < 0 ? 0 : static_cast<size_t>(count); i < kResultSlots; ++i) {
        if (results[i].type != kSentinel) {
            return false;
        }
    }
    return true;
}

const ScriptPackage* FindPackage(const std::string& package) {
    const KorvaPlugin& plugin = KorvaPlugin::GetInstance();
    for (u32 i = 0; i < plugin.GetPackageCount(); ++i) {
        const ScriptPackage* candidate = plugin.GetPackageAt(i);
        if (candidate != nullptr && package == candidate->GetName()) {
            return candidate;
        }
    }
    return nullptr;
}

const ScriptPackageFunction* FindFunction(const std::string& package, const std::string& function) {
    const ScriptPackage* found = FindPackage(package);
    // An unknown package ends the loop at once, so it gives null just like an unknown function.
    for (u32 i = 0; found != nullptr && i < found->GetFunctionCount(); ++i) {
        if (function == found->GetFunctionAt(i)->name) {
            return found->GetFunctionAt(i);
        }
    }
    return nullptr;
}

const ScriptPackageConstant* FindConstant(const std::string& package, const std::string& constant) {
    const ScriptPackage* found = FindPackage(package);
    for (u32 i = 0; found != nullptr && i < found->GetConstantCount(); ++i) {
        if (constant == found->GetConstantAt(i)->name) {
            return found->GetConstantAt(i);
        }
    }
    return nullptr;
}

Answer Call(const std::string& package, const std::string& function, const std::vector<OVXX::AIVariable>& arguments) {
    Answer answer;
    for (OVXX::AIVariable& result : answer.results) {
        result.type = kSentinel;
    }
    const ScriptPackageFunction* descriptor = FindFunction(package, function);
    if (descriptor == nullptr || descriptor->function == nullptr) {
        ADD_FAILURE() << "no function " << package << "." << function;
        answer.count = -1;
        return answer;
    }
    // An empty vector is passed as null, because what data() returns for it is not fixed. The
    // function writes straight into the answer, which has room for kResultSlots results.
    answer.count = descriptor->function(static_cast<i32>(arguments.size()),
                                        arguments.empty() ? nullptr : arguments.data(), answer.results.data());
    return answer;
}

std::vector<std::string> SplitNames(const char* text) {
    std::vector<std::string> names;
    if (text == nullptr) {
        return names;
    }
    std::string name;
    // Adds the collected name without its outer blanks and starts a new one. An empty piece is
    // dropped: "nX, sY" gives "nX" and "sY", and so does "nX,,sY".
    auto flush = [&] {
        const size_t first = name.find_first_not_of(' ');
        const size_t last = name.find_last_not_of(' ');
        if (first != std::string::npos) {
            names.push_back(name.substr(first, last - first + 1));
        }
        name.clear();
    };
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == ',') {
            flush();
        } else {
            name += *c;
        }
    }
    // The last name has no comma after it, so it is added here.
    flush();
    return names;
}

void ExpectBoundSlots(const std::string& package, u32 functions, u32 constants) {
    struct Slot {
        const char* package;
        const char* name;
        OVXX::PluginFunction* function;
        OVXX::AIVariable* constant;
    };
// The included list is a series of these macros, so each function or constant becomes one row of
// slots: KORVA_PKG_FN(p, f) gives {"p", "f", &p::fFn, nullptr}. The begin and end marks expand to
// nothing.
#define KORVA_PKG_BEGIN(package)
#define KORVA_PKG_FN(package, name) {#package, #name, &package::name##Fn, nullptr},
#define KORVA_PKG_CONST(package, name) {#package, #name, nullptr, &package::name},
#define KORVA_PKG_END(package)
    const Slot slots[] = {
#include "SDK/PluginPackageList.inl"
    };
#undef KORVA_PKG_BEGIN
#undef KORVA_PKG_FN
#undef KORVA_PKG_CONST
#undef KORVA_PKG_END
    // Cleared first, so a slot filled by an earlier binding cannot pass for one bound now.
    OVXX::ClearPluginSlots();
    OVXX::BindNativePlugin(&KorvaPlugin::GetInstance());
    u32 boundFunctions = 0;
    u32 boundConstants = 0;
    for (const Slot& slot : slots) {
        if (package != slot.package) {
            continue;
        }
        SCOPED_TRACE(slot.name);
        // A row has either a function or a constant, so a null function pointer means a constant.
        if (slot.function != nullptr) {
            ++boundFunctions;
            const ScriptPackageFunction* d = FindFunction(slot.package, slot.name);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(*slot.function, d->function);
        } else {
            ++boundConstants;
            const ScriptPackageConstant* c = FindConstant(slot.package, slot.name);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(*slot.constant, c->value);
        }
    }
    // These count the list's rows for the package, so a misspelt package name gives 0 and fails
    // unless 0 was expected.
    EXPECT_EQ(boundFunctions, functions);
    EXPECT_EQ(boundConstants, constants);
}

}  // namespace package_calls
