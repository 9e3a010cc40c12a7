#pragma once

// Switches LC_NUMERIC to an installed locale whose decimal point is a comma
// while alive, and restores the previous one. Tests skip when none is
// installed:
//
//   DecimalCommaLocale comma;
//   if (!comma.IsActive()) GTEST_SKIP() << DecimalCommaLocale::kSkipReason;

#include <clocale>
#include <string>

class DecimalCommaLocale {
public:
    static constexpr const char* kSkipReason = "no locale with a decimal comma is installed";

    DecimalCommaLocale() {
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        mSaved = current != nullptr ? current : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"}) {
            if (std::setlocale(LC_NUMERIC, name) != nullptr && std::localeconv()->decimal_point[0] == ',') {
                mActive = true;
                return;
            }
        }
        std::setlocale(LC_NUMERIC, mSaved.c_str());
    }
    ~DecimalCommaLocale() { std::setlocale(LC_NUMERIC, mSaved.c_str()); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    bool IsActive() const { return mActive; }

private:
    std::string mSaved;
    bool mActive = false;
};
