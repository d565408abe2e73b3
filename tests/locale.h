// A comma-decimal locale for the tests that prove numbers do not follow the
// locale: de_DE.UTF-8 from the system, or else compiled with localedef into
// a directory of our own (LOCPATH).  Comma_Locale::Ok says whether it is in
// force; Why says what failed.  The destructor goes back to the C locale.
#ifndef PENWICK_TESTS_LOCALE_H
#define PENWICK_TESTS_LOCALE_H

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace testlocale {

class Comma_Locale {
public:
    Comma_Locale()
    {
        if (Use())
            return;
        // Compile it once per machine into a directory beside the tests.
        const std::string Dir = "/tmp/penwick-test-locales";
        std::error_code Ec;
        std::filesystem::create_directories(Dir, Ec);
        const std::string Cmd = "localedef -i de_DE -f UTF-8 " + Dir + "/de_DE.UTF-8 >/dev/null 2>&1";
        if (!std::filesystem::exists(Dir + "/de_DE.UTF-8/LC_NUMERIC") && std::system(Cmd.c_str()) != 0 &&
            !std::filesystem::exists(Dir + "/de_DE.UTF-8/LC_NUMERIC")) {
            Why = "localedef could not make de_DE.UTF-8 (is the Debian package locales installed?)";
            return;
        }
        setenv("LOCPATH", Dir.c_str(), 1);
        if (!Use())
            Why = "de_DE.UTF-8 was made but cannot be used";
    }
    ~Comma_Locale()
    {
        std::setlocale(LC_ALL, "C");
        unsetenv("LOCPATH");
    }
    Comma_Locale(const Comma_Locale &) = delete;
    Comma_Locale &operator=(const Comma_Locale &) = delete;

    bool Ok = false;
    std::string Why;

private:
    bool Use()
    {
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
            return false;
        Ok = std::strcmp(std::localeconv()->decimal_point, ",") == 0;
        return Ok;
    }
};

}  // namespace testlocale

#endif
