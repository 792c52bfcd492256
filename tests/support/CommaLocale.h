#pragma once

#include <clocale>

namespace testsupport {

// Switches the C library to a comma-decimal locale for the test's lifetime;
// `active` tells whether one was installed.
class CommaLocale {
public:
    CommaLocale()
    {
        for (const char* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8" }) {
            if (std::setlocale(LC_ALL, name)) {
                active = true;
                break;
            }
        }
    }
    ~CommaLocale() { std::setlocale(LC_ALL, "C.UTF-8"); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool active = false;
};

} // namespace testsupport
