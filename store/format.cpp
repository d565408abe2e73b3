// The data set's format version and its upgrade steps.
#include "store/format.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "services/messages.h"
#include "store/fileio.h"
#include "types/text.h"

namespace {

// The upgrade steps of this program, oldest first.  None yet: every set
// has had format 01.00.00.
constexpr FormatStep_T *OwnSteps = nullptr;
constexpr size_t OwnStepCount = 0;

const FormatStep_T *Steps = OwnSteps;
size_t StepCount = OwnStepCount;

const FormatStep_T *Step_From(const char *Version, const FormatStep_T *List, size_t Count)
{
    for (size_t i = 0; i < Count; i++)
        if (Format_Number(List[i].From) == Format_Number(Version) &&
            Format_Number(List[i].To) > Format_Number(List[i].From))
            return &List[i];
    return nullptr;
}

[[noreturn]] void Refuse(const char *Title, const std::string &First, const char *Second, const char *Third)
{
    const std::string Mine = std::string("This program works on format ") + DATA_FORMAT_VERSION + ".";
    const char *const Msgs[] = {
        First.c_str(),
        Second,
        Third,
        "",
        Mine.c_str(),
        "Nothing was changed; the program ends.",
        "",
        "Press any key to continue...",
        nullptr,
    };
    Display_Message(Title, Msgs, 1);
    std::exit(1);
}

}  // namespace

long Format_Number(const char *Version)
{
    // Exactly two digits, a point, two digits, a point, two digits.
    static const char Form[] = "##.##.##";
    long N = 0;
    for (size_t i = 0; i < sizeof Form - 1; i++) {
        const char C = Version[i];
        if (Form[i] == '.') {
            if (C != '.')
                return -1;
        } else if (C < '0' || C > '9') {
            return -1;
        } else {
            N = N * 10 + (C - '0');
        }
    }
    return Version[sizeof Form - 1] == '\0' ? N : -1;
}

FormatAction_T Format_Action(const char *Version, const FormatStep_T *List, size_t Count)
{
    const long Mine = Format_Number(DATA_FORMAT_VERSION);
    long At = Format_Number(Version);
    if (At < 0)
        return FORMAT_UNKNOWN;
    if (At > Mine)
        return FORMAT_NEWER;
    if (At == Mine)
        return FORMAT_CURRENT;
    const char *V = Version;
    while (Format_Number(V) < Mine) {
        const FormatStep_T *S = Step_From(V, List, Count);
        if (S == nullptr || Format_Number(S->To) > Mine)
            return FORMAT_NO_STEPS;
        V = S->To;
    }
    return Format_Number(V) == Mine ? FORMAT_UPGRADE : FORMAT_NO_STEPS;
}

void Format_Open(AllFiles_T &AllFiles, Header_T &Header, bool Write)
{
    const std::string Has = std::string("The data set in DATA.DIR has format ") + Header.Version + ".";
    switch (Format_Action(Header.Version, Steps, StepCount)) {
    case FORMAT_CURRENT: return;
    case FORMAT_NEWER:
        Refuse(" Data Set Too New ", Has, "It was written by a newer version of the",
               "program; open it with that one.");
    case FORMAT_UNKNOWN:
        Refuse(" Data Set Format Unknown ", "The format version in DATA.DIR/MASTER.DAT",
               "cannot be read: the file is damaged or was", "not written by this program.");
    case FORMAT_NO_STEPS:
        Refuse(" Data Set Too Old ", Has, "This program has no way to bring it up to", "its own format.");
    case FORMAT_UPGRADE: break;
    }
    if (!Write)
        Refuse(" Data Set Not Upgraded ", Has, "It must be upgraded, which needs it opened", "for changes.");
    while (Format_Number(Header.Version) < Format_Number(DATA_FORMAT_VERSION)) {
        const FormatStep_T *S = Step_From(Header.Version, Steps, StepCount);
        if (S->Upgrade(AllFiles) != 0)
            Abortm("Format_Open", 'D', "upgrade", S->From);
        Copy_Text(Header.Version, S->To, sizeof Header.Version);
        Write_Header(AllFiles, &Header);
    }
}

void Format_Set_Steps(const FormatStep_T *List, size_t Count)
{
    Steps = List != nullptr ? List : OwnSteps;
    StepCount = List != nullptr ? Count : OwnStepCount;
}
