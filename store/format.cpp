// The data set's format version and its upgrade steps.
#include "store/format.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "services/messages.h"
#include "store/backup.h"
#include "store/fileio.h"
#include "store/fldtabs.h"
#include "store/notice.h"
#include "store/prefs.h"
#include "types/dates.h"
#include "types/text.h"

namespace {

// The stored settings of the set being upgraded, for the steps.
SettingsFileRec_T *Upgrading = nullptr;
// What the steps of the last upgrade did, for the message after it.
std::string UpgradeNote;

// 01.00.00 to 01.01.00: the date indexes go from the order of the stored
// two digits to that of full dates, in the window of the years the set's
// exports and imports always gave its two digits (1970 to 2069).  The
// expense range that covered every two-digit year (01/01/00 to 12/31/99,
// the range of a new set) would be empty in the new order: it covers the
// whole window now.
int Full_Dates_Step(AllFiles_T &AllFiles)
{
    const int First = DATE_WINDOW_CLASSIC;
    // The same First goes into the window here and into the dates file below, so a later
    // Format_Load_Dates puts back the window the indexes were rewritten under.
    Date_Set_Window(First);
    // The expenses come first; if they fail, the other entries are not touched, and the -1 makes
    // Format_Upgrade abort.
    if (Store_Date_Reorder(AllFiles.Expenses, ExpensesFldv) != 0 || Store_Date_Reorder(AllFiles.Other, OtherFldv) != 0)
        return -1;
    Format_Write_Dates(AllFiles, First);
    if (Upgrading != nullptr) {
        SettingsFileRec_T &S = *Upgrading;
        const FileDate_T OldFrom{1, 1, 0}, OldTo{31, 12, 99};
        auto Same = [](const FileDate_T &A, const FileDate_T &B) {
            return A.Day == B.Day && A.Month == B.Month && A.Year == B.Year;
        };
        // Both ends must match the old full range. A range such as 01/01/00 to 12/31/98 was chosen
        // by the user and stays as it is.
        if (Same(S.MinExpDate, OldFrom) && Same(S.MaxExpDate, OldTo)) {
            S.MinExpDate = Date_Window_Start();
            S.MaxExpDate = Date_Window_End();
            Write_Settings(AllFiles, &S);
        }
    }
    // This replaces the note rather than adding to it, so a later step that also has something to
    // tell must append.
    UpgradeNote = "Its entries are now in the order of their full dates, 1999 before 2000; "
                  "its two-digit years stand for " +
                  std::to_string(First) + " to " + std::to_string(First + 99) + ".";
    return 0;
}

// Steps chain by version: the To of one is looked up as the From of the next, so their order in
// the list does not matter.
const FormatStep_T OwnList[] = {
    {"01.00.00", "01.01.00", Full_Dates_Step},
};
const FormatStep_T *const OwnSteps = OwnList;
constexpr size_t OwnStepCount = sizeof OwnList / sizeof OwnList[0];

// The list and its count change together, in Format_Set_Steps. Format_Open and Format_Upgrade read
// this same pair, so what the first lets through the second can carry out.
const FormatStep_T *Steps = OwnSteps;
size_t StepCount = OwnStepCount;

// The version the set had before the upgrade, for the message.
std::string UpgradedFrom;

// Finds the first step that starts at Version, or null. Requiring To to be above From makes each
// step move forward, which is what ends the loops of Format_Action and Format_Upgrade.
const FormatStep_T *Step_From(const char *Version, const FormatStep_T *List, size_t Count)
{
    for (size_t i = 0; i < Count; i++)
        if (Format_Number(List[i].From) == Format_Number(Version) &&
            Format_Number(List[i].To) > Format_Number(List[i].From))
            return &List[i];
    return nullptr;
}

// Does not return, so the cases in Format_Open that call it need no break.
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
    // A text that is too short stops here: its terminating zero is neither a point nor a digit, so
    // nothing beyond it is read.
    for (size_t i = 0; i < sizeof Form - 1; i++) {
        const char C = Version[i];
        if (Form[i] == '.') {
            if (C != '.')
                return -1;
        } else if (C < '0' || C > '9') {
            return -1;
        } else {
            // Points add nothing to the number: "01.01.00" grows through 0, 1, 10, 101, 1010 to
            // 10100.
            N = N * 10 + (C - '0');
        }
    }
    return Version[sizeof Form - 1] == '\0' ? N : -1;
}

FormatAction_T Format_Action(const char *Version, const FormatStep_T *List, size_t Count)
{
    const long Mine = Format_Number(DATA_FORMAT_VERSION);
    long At = Format_Number(Version);
    // Tested before the comparisons, since -1 is below any real version and would otherwise pass
    // for an old format.
    if (At < 0)
        return FORMAT_UNKNOWN;
    if (At > Mine)
        return FORMAT_NEWER;
    if (At == Mine)
        return FORMAT_CURRENT;
    const char *V = Version;
    // Walks the chain without running it. From "01.00.00" (10000) the program's own step leads to
    // 10100, which is Mine, and the answer is FORMAT_UPGRADE. A gap in the chain, or a step that
    // would go past Mine, gives FORMAT_NO_STEPS.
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
    (void)AllFiles;
    // Only a set that can be upgraded gets this far; the upgrade itself waits for Format_Upgrade.
    if (!Write)
        Refuse(" Data Set Not Upgraded ", Has, "It must be upgraded, which needs it opened", "for changes.");
}

bool Format_Upgrade(AllFiles_T &AllFiles, Header_T &Header, SettingsFileRec_T &Settings)
{
    if (Format_Action(Header.Version, Steps, StepCount) != FORMAT_UPGRADE)
        return false;
    // The set as it was is kept first, before anything of it changes.
    std::string Path, Err;
    if (!Backup_Create(AllFiles, BK_AUTO, &Path, &Err)) {
        const std::string Has = std::string("The data set in DATA.DIR has format ") + Header.Version + ".";
        const char *const Msgs[] = {
            Has.c_str(),
            "It must be upgraded, and a backup of it is",
            "made before that; the backup failed:",
            Err.c_str(),
            "",
            "Nothing was changed; the program ends.",
            "",
            "Press any key to continue...",
            nullptr,
        };
        Display_Message(" Data Set Not Upgraded ", Msgs, 1);
        std::exit(1);
    }
    // Kept now because the loop below overwrites Header.Version, and Format_Tell_Upgraded names
    // the old one.
    UpgradedFrom = Header.Version;
    UpgradeNote.clear();
    // A step is handed only AllFiles, so it reaches the settings through this pointer. It is
    // cleared after the loop because it points at the caller's object.
    Upgrading = &Settings;
    {
        // The inner block bounds the transaction: Op lives across all steps and header writes and
        // ends before the function returns.
        const Store_Op_T Op(AllFiles);
        while (Format_Number(Header.Version) < Format_Number(DATA_FORMAT_VERSION)) {
            // Not null here: Format_Action has already walked this same chain to its end.
            const FormatStep_T *S = Step_From(Header.Version, Steps, StepCount);
            if (S->Upgrade(AllFiles) != 0)
                Abortm("Format_Upgrade", 'D', "upgrade", S->From);
            // This copy is what advances the loop; the next step is looked up from the new
            // version.
            Copy_Text(Header.Version, S->To, sizeof Header.Version);
            Write_Header(AllFiles, &Header);
        }
    }
    Upgrading = nullptr;
    return true;
}

void Format_Tell_Upgraded()
{
    const std::string From = "The data set in DATA.DIR had format " + UpgradedFrom + ";";
    const std::string To = std::string("it now has format ") + DATA_FORMAT_VERSION + ", and its indexes were";
    // The note of the steps, cut into lines of the message window.
    std::vector<std::string> Note;
    std::string Line;
    size_t At = 0;
    while (At < UpgradeNote.size()) {
        size_t Sp = UpgradeNote.find(' ', At);
        if (Sp == std::string::npos)
            Sp = UpgradeNote.size();
        const std::string Word = UpgradeNote.substr(At, Sp - At);
        // A line holds at most 46 characters: after 40, a word of 5 still fits with its space, one
        // of 6 starts a new line. A longer word is not cut but stands alone.
        if (!Line.empty() && Line.size() + 1 + Word.size() > 46) {
            Note.push_back(Line);
            Line.clear();
        }
        Line += (Line.empty() ? "" : " ") + Word;
        At = Sp + 1;
    }
    if (!Line.empty())
        Note.push_back(Line);
    // Msgs holds pointers into From, To and the strings of Note, so Note must be complete before
    // they are taken and all must outlive the display.
    std::vector<const char *> Msgs = {From.c_str(), To.c_str(), "rebuilt. An automatic backup of it as it was",
                                      "was made first (Backups, Restore)."};
    if (!Note.empty())
        Msgs.push_back("");
    for (const std::string &N : Note)
        Msgs.push_back(N.c_str());
    Msgs.push_back("");
    Msgs.push_back("Press any key to continue...");
    Msgs.push_back(nullptr);
    Store_Show_Message(" Data Set Upgraded ", Msgs.data());
}

bool Format_Load_Dates(const char *Version, std::string *Problem)
{
    // A version that cannot be read counts as -1 and so takes this branch too.
    if (Format_Number(Version) < Format_Number(FORMAT_FULL_DATES)) {
        Date_Set_Window(DATE_WINDOW_DIGITS);
        return false;
    }
    std::vector<uint8_t> P;
    const OwnResult_T R = Own_File_Read(DatesFile, P);
    std::string Why;
    // Why stays empty only for a usable window. The size is tested before the two bytes are read,
    // and the limit of 9900 keeps the last year, 9900 + 99 = 9999, within four digits.
    if (R == OWN_ABSENT)
        Why = "missing: the years of the data set cannot be told";
    else if (R == OWN_NEWER)
        Why = "written by a newer version of the program";
    else if (R != OWN_OK || P.size() < 2 || Own_Get16(P.data()) < 1000 || Own_Get16(P.data()) > 9900)
        Why = "damaged";
    if (Why.empty()) {
        Date_Set_Window(Own_Get16(P.data()));
        return true;
    }
    // On success *Problem is not written, so a caller that tests it must pass it in empty.
    if (Problem == nullptr)
        Abortm("Format_Load_Dates", 'D', DatesFile.Name, Why.c_str());
    *Problem = Why;
    // Still true: the order of the indexes follows from the version, and only the window is a
    // substitute.
    Date_Set_Window(Date_Window_For(Date_This_Year()));
    return true;
}

void Format_Write_Dates(AllFiles_T &AllFiles, int FirstYear, const char *Name)
{
    std::vector<uint8_t> P;
    Own_Put16(P, static_cast<uint16_t>(FirstYear));
    // Name replaces only the path; kind and version stay those of DatesFile.
    const OwnFileInfo_T Info = {Name != nullptr ? Name : DatesFile.Name, DatesFile.Kind, DatesFile.Version};
    Own_File_Write(AllFiles, Info, P);
}

void Format_Set_Steps(const FormatStep_T *List, size_t Count)
{
    // The list is not copied, so it must live as long as it is in use. With a null List, Count is
    // ignored.
    Steps = List != nullptr ? List : OwnSteps;
    StepCount = List != nullptr ? Count : OwnStepCount;
}

void Format_Load_Date_Order()
{
    DateOrder_T Order;
    // A stored name that is not recognised falls back to the locale just as a missing one does.
    if (!Date_Order_From_Name(Pref_Get(DATE_ORDER_PREF), &Order))
        Order = Locale_Date_Order();
    Date_Set_Display_Order(Order);
}

bool Format_Set_Date_Order(AllFiles_T &AllFiles, DateOrder_T Order)
{
    // Stored before it is applied, so a failure leaves the displayed order unchanged.
    if (!Pref_Set(AllFiles, DATE_ORDER_PREF, Date_Order_Name(Order)))
        return false;
    Date_Set_Display_Order(Order);
    return true;
}
