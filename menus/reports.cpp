// Printed reports: the eight items of the Reports pull-down.  A report walks
// a window's records through the window's own file cursor, reads each into
// slot 0 of the window's buffer and prints it in the window's line layout.
#include "types/dates.h"
#include "menus/reports.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "menus/menu.h"
#include "menus/savefile.h"
#include "menus/scroll.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "types/fields.h"
#include "ui/menu.h"
#include "ui/ui.h"
#include "working/dataio.h"
#include "working/view.h"

const char PRINTER_DEVICE[] = "prn";
const char PRINTER_ENV[] = "PENWICK_PRINTER";
const char PRINTER_CP437_ENV[] = "PENWICK_PRINTER_CP437";

namespace {

// One section of a report: its heading, the window printed and the filter.
struct Section_T {
    const char *Heading;
    int16_t WindowNo;
    uint8_t UCleared;
};

// A report by the tag of its menu item.
struct Report_T {
    int Tag;
    int Count;
    Section_T Sections[4];
};

const Report_T Reports[] = {
    {40, 1, {{"Accounts...\n", WIN_WA, 0}}},
    {41, 1, {{"Expense Codes...\n", WIN_WEC, 0}}},
    {42,
     4,
     {{"Checks...\n", WIN_WC, 0},
      {"Other Widthdrawles...\n", WIN_WOW, 0},
      {"Deposits...\n", WIN_WD, 0},
      {"Other Account Entries\n", WIN_WOE, 0}}},
    {43, 1, {{"Expenses...\n", WIN_WE, 0}}},
    {44, 1, {{"Assets & Libalities...\n", WIN_WAL, 0}}},
    {45,
     4,
     {{"Checks Not Cleared...\n", WIN_WC, 1},
      {"Other Widthdrawles Not Cleared...\n", WIN_WOW, 1},
      {"Deposits Not Cleared...\n", WIN_WD, 1},
      {"Other Account Entries Not Cleared\n", WIN_WOE, 1}}},
    {46, 1, {{"Expenses Not Paid...\n", WIN_WE, 1}}},
    {47, 1, {{"Assets & Libalities Not Cleared...\n", WIN_WAL, 1}}},
};

const Report_T *Find_Report(int Tag)
{
    for (const Report_T &R : Reports)
        if (R.Tag == Tag)
            return &R;
    return nullptr;
}

// The entry of windows 1 to 4 in slot 0.
WODataItem_T *Other_Slot0(AllData_T &AllData, int16_t WindowNo)
{
    WODataItem_T *It = nullptr;
    Visit_Window_Data(AllData, WindowNo, [&](auto &D) {
        if constexpr (std::is_same_v<decltype(Buffer_Of(D)), WODataItem_T **&>)
            It = Buffer_Of(D)[0];
    });
    return It;
}

// Slot 0 of the window's buffer and its size, so that it can be kept.
void *Slot0(AllData_T &AllData, int16_t WindowNo, size_t *Size)
{
    void *It = nullptr;
    *Size = sizeof(WODataItem_T);
    Visit_Window_Data(AllData, WindowNo, [&](auto &D) {
        It = Buffer_Of(D)[0];
        *Size = sizeof *Buffer_Of(D)[0];
    });
    return It;
}

// The six-digit date text of an item as the reports print it: with the
// year's century, in the order dates are shown in ("MM/DD/YYYY"); ten
// blanks for an item without a date.
void Date_Parts(const char *Date, char (&Out)[11])
{
    if (Date[0] == '\0') {
        std::memset(Out, ' ', 10);
        Out[10] = '\0';
        return;
    }
    FileDate_T D;
    CXL_To_Date(&D, Date);
    Date_Show_Long(D, Out);
}

// A message window about the printer: the lines given, a long one (a path)
// broken to fit the window.
void Printer_Message(const char *Title, const std::vector<std::string> &Text)
{
    Show_Wrapped_Message(Title, Text, 60);
}

// Puts fd 1 and 2 on /dev/null while a printer command is started, so that
// what the command writes does not land on the screen.
struct Quiet_Output_T {
    int Saved[2] = {-1, -1};
    Quiet_Output_T()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        int Null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (Null < 0)
            return;
        for (int Fd = 1; Fd <= 2; ++Fd) {
            Saved[Fd - 1] = fcntl(Fd, F_DUPFD_CLOEXEC, 3);
            if (Saved[Fd - 1] >= 0)
                dup2(Null, Fd);
        }
        close(Null);
    }
    ~Quiet_Output_T()
    {
        for (int Fd = 1; Fd <= 2; ++Fd) {
            if (Saved[Fd - 1] >= 0) {
                dup2(Saved[Fd - 1], Fd);
                close(Saved[Fd - 1]);
            }
        }
    }
    Quiet_Output_T(const Quiet_Output_T &) = delete;
    Quiet_Output_T &operator=(const Quiet_Output_T &) = delete;
};

// While a command prints, a command that ends early must not end this
// program: writes to it fail instead of raising SIGPIPE.
struct sigaction OldPipeAction;
int PipeActionSaved = 0;

}  // namespace

int Open_Printer(Printer_T *Printer)
{
    const char *Env = std::getenv(PRINTER_ENV);
    Printer->Name = (Env != nullptr && Env[0] != '\0') ? Env : PRINTER_DEVICE;
    Printer->IsPipe = Printer->Name[0] == '|' ? 1 : 0;
    Printer->Stream = nullptr;

    // A printer file is written whole through Save_User_File.
    if (Printer->IsPipe == 0)
        return 0;

    const char *Command = Printer->Name + 1;
    if (Command[strspn(Command, " \t")] == '\0')
        return 0;
    {
        Quiet_Output_T Quiet;
        Printer->Stream = popen(Command, "w");
    }
    if (Printer->Stream == nullptr)
        return 0;
    // Only this program ignores SIGPIPE; the command has started already
    // and keeps the usual disposition.
    struct sigaction Ignore;
    std::memset(&Ignore, 0, sizeof Ignore);
    Ignore.sa_handler = SIG_IGN;
    sigemptyset(&Ignore.sa_mask);
    if (sigaction(SIGPIPE, &Ignore, &OldPipeAction) == 0)
        PipeActionSaved = 1;
    return 1;
}

int Close_Printer(Printer_T *Printer)
{
    if (Printer->Stream == nullptr)
        return 0;
    int Ok = std::fflush(Printer->Stream) == 0 && std::ferror(Printer->Stream) == 0;
    if (Printer->IsPipe) {
        int Status = pclose(Printer->Stream);
        if (Status == -1 || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
            Ok = 0;
        if (PipeActionSaved) {
            sigaction(SIGPIPE, &OldPipeAction, nullptr);
            PipeActionSaved = 0;
        }
    } else if (std::fclose(Printer->Stream) != 0) {
        Ok = 0;
    }
    Printer->Stream = nullptr;
    return Ok;
}

void Prt_Puts(FILE *PrtDevice, const char *Text)
{
    for (const char *P = Text; *P != '\0'; ++P) {
        if (*P == '\n')
            std::fputc('\r', PrtDevice);
        std::fputc(static_cast<unsigned char>(*P), PrtDevice);
    }
}

std::string Printer_Text(const std::string &Cp437)
{
    const char *Env = std::getenv(PRINTER_CP437_ENV);
    if (Env != nullptr && Env[0] != '\0' && std::strcmp(Env, "0") != 0)
        return Cp437;
    // Line ends, tabs and the form feed stay what they are; every other byte
    // is the character the PC set shows for it.
    std::string Out;
    Out.reserve(Cp437.size());
    for (unsigned char C : Cp437) {
        if (C == '\r' || C == '\n' || C == '\f' || C == '\t' || (C >= 0x20 && C < 0x7F)) {
            Out += static_cast<char>(C);
            continue;
        }
        Out += ui_cp437_to_utf8(std::string(1, static_cast<char>(C)));
    }
    return Out;
}

std::string Report_Text(Running_T &R, int Tag)
{
    const Report_T *Report = Find_Report(Tag);
    if (Report == nullptr)
        Abortm("Prt_Rpts", 'L', "switch", "");
    char *Buf = nullptr;
    size_t Len = 0;
    FILE *Mem = open_memstream(&Buf, &Len);
    if (Mem == nullptr)
        Abortm("Prt_Rpts", 'O', "open_memstream", "");
    for (int I = 0; I < Report->Count; ++I) {
        const Section_T &S = Report->Sections[I];
        Prt_Puts(Mem, S.Heading);
        Prt_Rpt(R, S.WindowNo, Mem, S.UCleared);
    }
    std::fputc(12, Mem);
    if (std::fclose(Mem) != 0)
        Abortm("Prt_Rpts", 'O', "fclose", "");
    std::string Text(Buf, Len);
    std::free(Buf);
    return Text;
}

void View_Report(const char *Title, const std::string &Text)
{
    std::vector<std::string> Lines;
    std::string Cur;
    for (char C : Text) {
        if (C == '\n') {
            Lines.push_back(Cur);
            Cur.clear();
        } else if (C != '\r' && C != '\f') {
            // Tabs and other control bytes are shown as blanks.
            Cur += (static_cast<unsigned char>(C) < 0x20) ? ' ' : C;
        }
    }
    if (!Cur.empty())
        Lines.push_back(Cur);

    const int Bottom = _VidCtl.vdep - 1;
    if (WOPEN(0, 0, Bottom, 79, BOX_DOUBLE, CurSettingsRecord.BorderAttr, CurSettingsRecord.WindowAttr) < 0)
        Abortm("View_Report", 'T', "WOpen", "");
    WTITLE(Title, TTL_CENTER, CurSettingsRecord.TitleAttr);
    WMESSAGE(" Up Down PgUp PgDn Home End scroll, Esc closes ", WMSG_BOTTOM, 16, CurSettingsRecord.TitleAttr);
    HLPADD(155);
    const int Rows = Bottom - 1;
    const int Last = std::max(0, static_cast<int>(Lines.size()) - Rows);
    int Top = 0;
    Scroll_Keys(&Top, Last, Rows, [&] {
        WCLRWIN(-1);
        for (int R = 0; R < Rows && Top + R < static_cast<int>(Lines.size()); ++R)
            WPRINTS(R, 0, CurSettingsRecord.WindowAttr, Lines[static_cast<size_t>(Top + R)].c_str());
    });
    HLPPOP();
    WCLOSE();
}

uint8_t PRT_RPTS(Running_T &R)
{
    uint8_t Status = STATUS_KEEP;
    const std::string Text = Report_Text(R, _MnuCtl.tag);
    // The file cursors of the printed windows have moved: the shell fills
    // the registers again.
    Status = STATUS_REFILL;
    if (R.Run.ReportsToScreen) {
        View_Report(" Report ", Text);
        return Status;
    }

    const std::string Out = Printer_Text(Text);
    Printer_T Printer;
    if (!Open_Printer(&Printer) && Printer.IsPipe) {
        Status = STATUS_NONE;
        Printer_Message(" Printer Error ",
                        {"The printer could not be opened:", Printer.Name, "The report was not printed."});
        return Status;
    }
    if (Printer.IsPipe) {
        std::fwrite(Out.data(), 1, Out.size(), Printer.Stream);
        if (!Close_Printer(&Printer)) {
            Printer_Message(" Printer Error ",
                            {"The report could not be written to", Printer.Name, "The report is incomplete."});
            return Status;
        }
        Printer_Message(" Report Printed ", {"The report was sent to the command", Printer.Name + 1});
        return Status;
    }

    // A printer file: never into the data set or the backups, and whole.
    std::string Full, Why;
    switch (Save_User_File(Printer.Name, Out, true, &Full, &Why)) {
    case SAVE_KEPT: return Status;
    case SAVE_REFUSED:
        Status = STATUS_NONE;
        Printer_Message(" Printer Error ",
                        {"The printer could not be opened:", Full, Why, "The report was not printed."});
        return Status;
    case SAVE_FAILED:
        Printer_Message(" Printer Error ",
                        {"The report could not be written to", Full, Why, "The report was not printed."});
        return Status;
    default: break;
    }
    std::vector<std::string> Lines = {"The report was written to the file", Full};
    if (!Why.empty())
        Lines.push_back(Why);  // in place, but its folder was not synced
    Printer_Message(" Report Printed ", Lines);
    return Status;
}

uint8_t TOGGLE_REPORTS_SCREEN(Running_T &R)
{
    R.Run.ReportsToScreen = R.Run.ReportsToScreen ? 0 : 1;
    return STATUS_KEEP;
}

void Prt_Rpt(Running_T &R, int16_t WindowNo, FILE *PrtDevice, uint8_t UCleared)
{
    AllData_T &AllData = R.AllData;
    AllFiles_T &AllFiles = R.AllFiles;
    if (WindowNo < WIN_WAL || WindowNo > WIN_WEC || (UCleared != 0 && WindowNo > WIN_WE))
        Abortm("Prt_Rpt", 'L', "switch", "");

    // Slot 0 is the work item.  What it held is put back afterwards, and so
    // is the table cursor of the accounts and expense-code lists, which the
    // refill after a report does not cover.
    size_t Size = 0;
    void *Item = Slot0(AllData, WindowNo, &Size);
    unsigned char Kept[sizeof(WCDataItem_T) > sizeof(WADataItem_T) ? sizeof(WCDataItem_T) : sizeof(WADataItem_T)];
    static_assert(sizeof Kept >= sizeof(WEDataItem_T) && sizeof Kept >= sizeof(WODataItem_T) &&
                  sizeof Kept >= sizeof(WECDataItem_T));
    std::memcpy(Kept, Item, Size);
    const uint8_t CurAccount = AllFiles.CurAccount;
    const uint8_t CurExpCode = AllFiles.CurExpCode;

    int Found = Move_File(AllData, AllFiles, WindowNo, DIR_FIRST);
    while (Found && !std::ferror(PrtDevice)) {
        Read_Record(AllData, AllFiles, WindowNo, 0);
        const char *Mark = nullptr;
        if (WindowNo == WIN_WC)
            Mark = AllData.WCData.WCDataItem[0]->Cleared;
        else if (WindowNo == WIN_WE)
            Mark = AllData.WEData.WEDataItem[0]->Paid;
        else if (WindowNo <= WIN_WOW)
            Mark = Other_Slot0(AllData, WindowNo)->Cleared;
        if (UCleared == 0 || Mark[0] != 'Y')
            Print_Line_Item(R, WindowNo, PrtDevice);
        Found = Move_File(AllData, AllFiles, WindowNo, DIR_NEXT);
    }

    std::memcpy(Item, Kept, Size);
    if (WindowNo == WIN_WA)
        AllFiles.CurAccount = CurAccount;
    else if (WindowNo == WIN_WEC)
        AllFiles.CurExpCode = CurExpCode;
}

namespace {

// The columns a field takes on a report line: the field table's width.
int Cols(const FieldDef_T &F)
{
    return F.DisplayWidth;
}

}  // namespace

void Print_Line_Item(Running_T &R, int16_t WindowNo, FILE *PrtDevice)
{
    AllData_T &AllData = R.AllData;
    char Line[512];
    char D[11];
    const int Amount = Cols(ChecksFields[CK_AMOUNT]), CheckNo = Cols(ChecksFields[CK_CHECKNO]),
              Mark = Cols(ChecksFields[CK_INFO]), Desc = Cols(DescFields[DS_DESC]);

    switch (WindowNo) {
    case WIN_WAL:
    case WIN_WOE:
    case WIN_WD:
    case WIN_WOW: {
        const WODataItem_T *It = Other_Slot0(AllData, WindowNo);
        Date_Parts(It->Date, D);
        std::snprintf(Line, sizeof Line, " %s  %*s  %-*s  %-*s\n", D, Cols(OtherFields[OT_AMOUNT]), It->Amount,
                      Cols(OtherFields[OT_INFO]), It->Cleared, Desc, It->Desc1);
        break;
    }
    case WIN_WC: {
        const WCDataItem_T *It = AllData.WCData.WCDataItem[0];
        Date_Parts(It->Date, D);
        std::snprintf(Line, sizeof Line, " %*s  %s  %*s  %-*s  %-*s  %-*s\n    %-*s\n", CheckNo, It->CheckNo, D, Amount,
                      It->Amount, Cols(ChecksFields[CK_EXPCODES]), It->ExpCodes, Cols(ChecksFields[CK_PAYEE]),
                      It->Payee, Mark, It->Cleared, Desc, It->Desc1);
        break;
    }
    case WIN_WE: {
        const WEDataItem_T *It = AllData.WEData.WEDataItem[0];
        Date_Parts(It->Date, D);
        std::snprintf(Line, sizeof Line, " %s  %*s  %*s  %*s  %-*s\n", D, Cols(ExpensesFields[EX_AMOUNT]), It->Amount,
                      Cols(ExpensesFields[EX_INFO]), It->Paid, Cols(ExpensesFields[EX_CHECKNO]), It->CheckNo, Desc,
                      It->Desc1);
        break;
    }
    case WIN_WA: {
        const WADataItem_T *It = AllData.WAData.WADataItem[0];
        const FieldDef_T *A = AccountFields;
        std::snprintf(Line, sizeof Line, " %*s  %-*s  %-*s\n    %-*s  %-*s  %-*s  %-*s\n", Cols(A[AC_TYPE]),
                      It->AccountType, Cols(A[AC_OWNER]), It->Owner, Cols(A[AC_SHORTDESC]), It->ShortDesc,
                      Cols(A[AC_LONGDESC]), It->LongDesc, Cols(A[AC_EXPCODE]), It->ExpCode, Cols(A[AC_TOTAL1]),
                      It->Total1, Cols(A[AC_TOTAL2]), It->Total2);
        break;
    }
    case WIN_WEC: {
        const WECDataItem_T *It = AllData.WECData.WECDataItem[0];
        std::snprintf(Line, sizeof Line, " %*s  %-*s\n", Cols(ExpCodeFields[XC_CODE]), It->ExpCode,
                      Cols(ExpCodeFields[XC_DESC]), It->ExpCodeDesc);
        break;
    }
    default: Abortm("Print_Line_Item", 'L', "switch", "");
    }
    Prt_Puts(PrtDevice, Line);
}
