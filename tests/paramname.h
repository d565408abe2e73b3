// Names of the cases of a parameterised test, as the test lists show them
// after the test's name: a description's words run together, each from a
// capital letter, with everything but letters and digits left out ("value
// not there, step on" gives "ValueNotThereStepOn", "past a leaf's last
// key" "PastALeafsLastKey").
#ifndef PENWICK_TESTS_PARAMNAME_H
#define PENWICK_TESTS_PARAMNAME_H

#include <cctype>
#include <string>

namespace paramname {

inline std::string Words(const std::string &Text)
{
    std::string N;
    bool Start = true;
    for (unsigned char C : Text) {
        if (std::isalnum(C)) {
            N += static_cast<char>(Start ? std::toupper(C) : C);
            Start = false;
        } else if (C != '\'') {
            Start = true;
        }
    }
    return N;
}

}  // namespace paramname

#endif
