// Statements in and registers out: the import of a bank statement into the
// checking account shown (the file name, the CSV column mapping, the preview
// of every transaction with what it becomes, and the import as one
// transaction), and the exports to CSV and to a journal.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "types/dates.h"
#include "menus/menu.h"
#include "menus/savefile.h"
#include "menus/scroll.h"
#include "screen/winio.h"
#include "services/messages.h"
#include "store/datadir.h"
#include "ledger/export.h"
#include "store/export.h"
#include "store/fileio.h"
#include "store/import.h"
#include "store/ofx.h"
#include "types/filerecs.h"
#include "ui/entry.h"
#include "ui/selstr.h"
#include "ui/ui.h"
#include "working/dataio.h"
#include "working/register_view.h"
#include "services/layout.h"

namespace {

// Help categories of the windows of this file.
constexpr int HELP_FILE_NAME = 152;
constexpr int HELP_PREVIEW = 153;
constexpr int HELP_CSV_MAP = 154;
constexpr int HELP_OFX_ACCOUNT = 157;

const char FilePicture[] = "************************************************************";  // 60 shown
// Longest file name the field takes; the field scrolls past its 60 columns.
constexpr int FILE_NAME_MAX = 1024;

// A message window of a few lines of text (each broken at a blank, or
// after a slash of a path, before column 60), waiting for a key.
void Message(const char *Title, const std::vector<std::string> &Text)
{
    Show_Wrapped_Message(Title, Text, 60);
}

// A file name that fills the whole field may have been cut: it is refused.
int16_t Valid_File_Name(char *Buf)
{
    if (Buf[FILE_NAME_MAX - 1] == ' ' || Buf[FILE_NAME_MAX - 1] == '\0')
        return 0;
    const std::string Most = "The file name is too long: at most " + std::to_string(FILE_NAME_MAX - 1) + " characters.";
    const char *Lines[] = {Most.c_str(), "", "Press any key to continue.", nullptr};
    Display_Message(" File Name Too Long ", Lines, 1);
    return 1;
}

// Asks for a file name in a small window; false after Esc or for a blank
// name.  The first key typed replaces the offered name (a cursor key first
// edits it), and a name longer than the field scrolls in it.
bool Ask_File_Name(const char *Title, const char *Start, std::string *Name)
{
    const SettingsFileRec_T &S = CurSettingsRecord;
    if (WPOPUP(POP_CENTER_COLS, 10, 0, 14, 71, BOX_DOUBLE, S.BorderAttr, S.WindowAttr) < 0)
        Abortm("Ask_File_Name", 'T', "WPopup", "");
    WTITLE(Title, TTL_CENTER, S.TitleAttr);
    WPRINTS(0, 1, S.WindowAttr, "File name:");
    WPRINTS(2, 1, S.WindowAttr, "Enter=Accept  ESC=Cancel  F1=Help");
    char Buf[FILE_NAME_MAX + 1];
    std::snprintf(Buf, sizeof Buf, "%s", Start);
    if (ENTDEF(S.WindowAttr, S.InputFieldAttr, 1) != 0 ||
        ENTFLD(1, 1, Buf, FilePicture, ENT_TRIM | ENT_FRESH, 1, ENT_MODE_ADD, Valid_File_Name, HELP_FILE_NAME) != 0 ||
        FLDSCR(FILE_NAME_MAX) != 0)
        Abortm("Ask_File_Name", 'T', "EntDef", "");
    const int Rc = ENTGET(1);
    WCLOSE();
    if (Rc != ENT_DONE)
        return false;
    std::string N = Buf;
    while (!N.empty() && N.back() == ' ')
        N.pop_back();
    while (!N.empty() && N.front() == ' ')
        N.erase(0, 1);
    *Name = N;
    return !N.empty();
}

// The CSV column mapping, shown with the account's mapping and changed by
// the user; false after Esc.
bool Ask_Csv_Map(Imp_CsvMap_T *Map)
{
    const SettingsFileRec_T &S = CurSettingsRecord;
    if (WPOPUP(POP_CENTER_COLS, 3, 0, 20, 51, BOX_DOUBLE, S.BorderAttr, S.WindowAttr) < 0)
        Abortm("Ask_Csv_Map", 'T', "WPopup", "");
    WTITLE(" CSV Columns ", TTL_CENTER, S.TitleAttr);
    struct Num_T {
        const char *Label;
        int *Value;
        char Text[3];
    } Nums[] = {
        {"Date column", &Map->DateCol, ""},          {"Amount column (signed)", &Map->AmountCol, ""},
        {"or Debit column", &Map->DebitCol, ""},     {"and Credit column", &Map->CreditCol, ""},
        {"Check number column", &Map->CheckCol, ""}, {"Payee column", &Map->PayeeCol, ""},
        {"Description column", &Map->DescCol, ""},   {"Header rows to skip", &Map->HeaderRows, ""},
    };
    char Order[2] = {Map->DateOrder, 0};
    char Decimal[2] = {Map->Decimal, 0};
    char Sign[3] = "";
    if (Map->SignCol > 0 && Map->SignCol < 100)
        std::snprintf(Sign, sizeof Sign, "%u", static_cast<unsigned>(Map->SignCol) % 100u);
    char Invert[2] = {Map->Invert ? 'Y' : 'N', 0};
    if (ENTDEF(S.WindowAttr, S.InputFieldAttr, 12) != 0)
        Abortm("Ask_Csv_Map", 'T', "EntDef", "");
    int Row = 0;
    for (Num_T &N : Nums) {
        if (*N.Value > 0 && *N.Value < 100)
            std::snprintf(N.Text, sizeof N.Text, "%u", static_cast<unsigned>(*N.Value) % 100u);
        WPRINTS(Row, 1, S.WindowAttr, N.Label);
        if (ENTFLD(Row, 30, N.Text, "##", ENT_TRIM | ENT_LEFTJUST, Row + 1, ENT_MODE_ADD, nullptr, HELP_CSV_MAP) != 0)
            Abortm("Ask_Csv_Map", 'T', "EntFld", N.Label);
        ++Row;
    }
    WPRINTS(Row, 1, S.WindowAttr, "Date order (M/D/Y first)");
    if (ENTFLD(Row, 30, Order, "<MDY>", ENT_CAPS, Row + 1, ENT_MODE_ADD, nullptr, HELP_CSV_MAP) != 0)
        Abortm("Ask_Csv_Map", 'T', "EntFld", "order");
    ++Row;
    WPRINTS(Row, 1, S.WindowAttr, "Decimal separator (. or ,)");
    if (ENTFLD(Row, 30, Decimal, "<.,>", 0, Row + 1, ENT_MODE_ADD, nullptr, HELP_CSV_MAP) != 0)
        Abortm("Ask_Csv_Map", 'T', "EntFld", "decimal");
    ++Row;
    // A debit/credit indicator for the amount column, and signs turned
    // round (a card statement showing charges positive).
    WPRINTS(Row, 1, S.WindowAttr, "Sign column (D/C, DR/CR)");
    if (ENTFLD(Row, 30, Sign, "##", ENT_TRIM | ENT_LEFTJUST, Row + 1, ENT_MODE_ADD, nullptr, HELP_CSV_MAP) != 0)
        Abortm("Ask_Csv_Map", 'T', "EntFld", "sign");
    ++Row;
    WPRINTS(Row, 1, S.WindowAttr, "Invert the signs (Y/N)");
    if (ENTFLD(Row, 30, Invert, "<YN>", ENT_CAPS, Row + 1, ENT_MODE_ADD, nullptr, HELP_CSV_MAP) != 0)
        Abortm("Ask_Csv_Map", 'T', "EntFld", "invert");
    ++Row;
    WPRINTS(Row + 1, 1, S.WindowAttr, "Columns count from 1; blank: none.");
    WPRINTS(Row + 2, 1, S.WindowAttr, "Enter on the last field=Accept  ESC=Cancel");
    const int Rc = ENTGET(1);
    WCLOSE();
    if (Rc != ENT_DONE)
        return false;
    for (Num_T &N : Nums)
        *N.Value = std::atoi(N.Text);
    Map->DateOrder = Order[0] == 'D' || Order[0] == 'Y' ? Order[0] : 'M';
    Map->Decimal = Decimal[0] == ',' ? ',' : '.';
    Map->SignCol = std::atoi(Sign);
    Map->Invert = Invert[0] == 'Y';
    return true;
}

void Ofx_Account_Title()
{
    WTITLE(" Import Which Account? ", TTL_CENTER, CurSettingsRecord.TitleAttr);
}

// For an OFX file of several accounts: the one to import (its Key in *Key),
// the one chosen last for this checking account offered first; false after
// Esc.  A file of one account (or one that does not read) leaves *Key "".
bool Choose_Ofx_Account(AllFiles_T &AllFiles, const std::string &Bytes, uint8_t Account, std::string *Key)
{
    Key->clear();
    const Ofx_Read_T R = Ofx_Read(Bytes);
    if (!R.Error.empty() || R.Accounts.size() < 2)
        return true;
    const std::string Last = Ofx_Chosen_Account(Account);
    std::vector<std::string> Texts;
    int Start = 0;
    for (const Ofx_Account_T &A : R.Accounts) {
        if (A.Key == Last)
            Start = static_cast<int>(Texts.size());
        char Line[80];
        std::snprintf(Line, sizeof Line, " %-22.22s %-10.10s %6zu entries ",
                      Imp_To_Cp437(A.Number, IMP_CP1252, 22).c_str(), A.Type.c_str(), A.Txns.size());
        Texts.push_back(Line);
    }
    std::vector<const char *> Choices;
    for (const std::string &T : Texts)
        Choices.push_back(T.c_str());
    Choices.push_back(nullptr);
    const SettingsFileRec_T &S = CurSettingsRecord;
    HLPADD(HELP_OFX_ACCOUNT);
    const int Pick =
        SELSTR(6, 14, std::min(GblLayout.ScrHgt - 3, 7 + static_cast<int>(Texts.size())), -1, BOX_DOUBLE | BOX_EXPLODE,
               S.SelBorderAttr, S.SelWinAttr, S.SelBarAttr, Choices.data(), Start, Ofx_Account_Title);
    HLPPOP();
    if (Pick < 0)
        return false;
    *Key = R.Accounts[static_cast<size_t>(Pick)].Key;
    Ofx_Keep_Chosen_Account(AllFiles, Account, *Key);
    return true;
}

// Whether the preview is of an asset or liability account, whose register
// takes every transaction as one entry.
bool PreviewAssLib = false;

// What a row does, in words.
std::string Row_Choice(const Imp_Row_T &R)
{
    if (R.Action == IMP_SKIP)
        return R.Imported ? "imported before" : "left out";
    if (R.Action == IMP_CLEAR)
        return "matches: cleared";
    // A check whose number another entry has: it comes in as a withdrawal
    // without the number.
    if (R.TakenNo != 0 && (R.Txn.Kind == IMP_CHECK || R.Txn.Kind == IMP_WITHDRAW))
        return "withdrawal: No. in use";
    if (PreviewAssLib)
        return "new entry";
    switch (R.Txn.Kind) {
    case IMP_CHECK: return "new check";
    case IMP_DEPOSIT: return "new deposit";
    case IMP_WITHDRAW: return "new withdrawal";
    default: return "new other entry";
    }
}

std::string Row_Line(const Imp_Row_T &R)
{
    const Imp_Txn_T &T = R.Txn;
    char Amount[24];
    const int64_t A = T.Cents < 0 ? -T.Cents : T.Cents;
    std::snprintf(Amount, sizeof Amount, "%s%lld.%02lld", T.Cents < 0 ? "-" : "", static_cast<long long>(A / 100),
                  static_cast<long long>(A % 100));
    char No[8] = "";
    if (T.CheckNo != 0 || R.TakenNo != 0)
        std::snprintf(No, sizeof No, "%u", (T.CheckNo != 0 ? T.CheckNo : R.TakenNo) % 1000000u);
    char Line[128];
    // The list has the room for the year's century.
    char Date[11];
    Date_Show_Long({static_cast<uint8_t>(T.Day), static_cast<uint8_t>(T.Month), static_cast<uint8_t>(T.Year % 100)},
                   Date);
    std::snprintf(Line, sizeof Line, " %s %10s %6s %-25.25s %-16s", Date, Amount, No,
                  T.Payee.empty() ? T.Memo.c_str() : T.Payee.c_str(), Row_Choice(R).c_str());
    return Line;
}

// The next choice of a row: a match, added, left out, and round again.
void Change_Row(Imp_Row_T &R)
{
    // A row with a match goes from clear to add to skip and back to clear. Without one, or when
    // imported before, it alternates between add and skip, so an imported row can still be added
    // on purpose but is not set to clear here.
    if (R.Action == IMP_CLEAR)
        R.Action = IMP_ADD;
    else if (R.Action == IMP_ADD)
        R.Action = IMP_SKIP;
    else
        R.Action = (R.Match >= 0 && !R.Imported) ? IMP_CLEAR : IMP_ADD;
}

// The preview list, with Note (what the file held that is not read) on
// its last line: true when the user accepts the import.
bool Preview(std::vector<Imp_Row_T> &Rows, const std::string &Name, const std::string &Note)
{
    const SettingsFileRec_T &S = CurSettingsRecord;
    const int Bottom = _VidCtl.vdep - 2;
    if (WOPEN(1, 0, Bottom, 79, BOX_DOUBLE, S.BorderAttr, S.WindowAttr) < 0)
        Abortm("Preview", 'T', "WOpen", "");
    std::string Title = " Import " + Name.substr(Name.size() > 40 ? Name.size() - 40 : 0) + " ";
    WTITLE(Title.c_str(), TTL_CENTER, S.TitleAttr);
    WMESSAGE(" Space=Change  Enter=Import  ESC=Cancel  F1=Help ", WMSG_BOTTOM, 14, S.TitleAttr);
    HLPADD(HELP_PREVIEW);
    // The text area less the heading, the summary and the note.
    const int Rows_ = Bottom - 1 - 1 - 2 - (Note.empty() ? 0 : 1);
    const int N = static_cast<int>(Rows.size());
    int Cur = 0, Top = 0;
    bool Accepted = false;
    auto Draw = [&] {
        if (Cur < Top)
            Top = Cur;
        if (Cur >= Top + Rows_)
            Top = Cur - Rows_ + 1;
        WCLRWIN(-1);
        WPRINTS(0, 0, S.TitleAttr, " Date           Amount  Check Payee / text                What it becomes");
        int Add = 0, Clear = 0, Skip = 0;
        for (const Imp_Row_T &R : Rows)
            (R.Action == IMP_ADD ? Add : R.Action == IMP_CLEAR ? Clear : Skip)++;
        for (int I = 0; I < Rows_ && Top + I < N; ++I) {
            const int Attr = Top + I == Cur ? S.SelBarAttr : S.WindowAttr;
            WPRINTS(I + 1, 0, Attr, Row_Line(Rows[static_cast<size_t>(Top + I)]).c_str());
        }
        char Sum[80];
        std::snprintf(Sum, sizeof Sum, " %d transactions: %d new, %d matched, %d not imported", N, Add, Clear, Skip);
        WPRINTS(Rows_ + 1, 0, S.TitleAttr, Sum);
        if (!Note.empty())
            WPRINTS(Rows_ + 2, 0, S.WindowAttr, (" " + Note.substr(0, 77)).c_str());
    };
    Scroll_Keys(&Cur, N - 1, Rows_, Draw, [&](unsigned Key) {
        if (Key == KC_ENTER)
            return Accepted = true;
        if (Key == KC_SPACE)
            Change_Row(Rows[static_cast<size_t>(Cur)]);
        return false;
    });
    HLPPOP();
    WCLOSE();
    return Accepted;
}

// The register of the shown account that Scope starts from: the one active
// when the menu opened (the menu leaves the shell's window as it was).
int16_t Export_Window(const Running_T &R)
{
    const int16_t W = R.Active != nullptr ? R.Active->WindowNo : WIN_WC;
    return (W >= WIN_WAL && W <= WIN_WE) ? W : WIN_WC;
}

uint8_t Export(Running_T &R, char Scope, bool Journal)
{
    uint8_t Status = STATUS_KEEP;
    AllData_T &AllData = R.AllData;
    AllFiles_T &AllFiles = R.AllFiles;
    std::string Name = Journal ? "penwick.journal" : "penwick.csv";
    const int16_t W = Export_Window(R);
    Register_T Reg = Register_T::Checks;
    Window_Register(W, &Reg);
    const AccountRef_T Account = Window_Account_Ref(AllData, W);
    // A file the person keeps at the question brings the name back to be
    // changed.
    for (;;) {
        if (!Ask_File_Name(Journal ? " Export Journal " : " Export To CSV ", Name.c_str(), &Name))
            return Status;
        // The entries are read as the file is written, never held whole.
        size_t Count = 0;
        bool Read = false;
        std::string Full, Why;
        const int Done = Save_User_File_With(
            Name,
            [&](int Fd) {
                Read = true;
                return Exp_Write_Fd(AllFiles, Fd, Scope, Journal, Reg, Account, &Count);
            },
            false, &Full, &Why);
        if (Read)
            Status = STATUS_REFILL;  // the data files' cursors have moved
        if (Done == SAVE_KEPT)
            continue;
        if (Done != SAVE_WRITTEN) {
            Message(" Export Error ", {"The file could not be written:", Full, Why, "Nothing was written."});
            return Status;
        }
        std::vector<std::string> Lines = {std::to_string(Count) + " entries were written to the file", Full};
        if (!Why.empty())
            Lines.push_back(Why);  // in place, but its folder was not synced
        Message(" Export Done ", Lines);
        return Status;
    }
}

}  // namespace

uint8_t IMPORT_STATEMENT(Running_T &R)
{
    uint8_t Status = STATUS_KEEP;
    if (Store_Refuse_Change())
        return Status;
    AllData_T &AllData = R.AllData;
    AllFiles_T &AllFiles = R.AllFiles;
    // The statement goes into the account of the register that was active:
    // the asset or liability account from its register, else the checking
    // account.
    const bool AssLib = R.Active != nullptr && R.Active->WindowNo == WIN_WAL;
    const AccountRef_T Acct = AssLib ? AccountRef_T{AllData.WALData.AccountType, AllData.WALData.Account}
                                     : AccountRef_T{AllData.WCData.AccountType, AllData.WCData.Account};
    const uint8_t Account = Imp_Account_Key(Acct);
    if ((!AssLib && Acct.Type != 'C') || (AssLib && Acct.Type != 'A' && Acct.Type != 'L') ||
        Locate_Account(AllFiles, Acct.No, Acct.Type) < 0) {
        Message(" Import Refused ", {AssLib ? "The registers show no asset or liability account."
                                            : "The registers show no checking account.",
                                     "Nothing was imported."});
        return Status;
    }
    std::string Name;
    if (!Ask_File_Name(" Import Bank Statement (OFX, QFX, QIF, CSV) ", "", &Name))
        return Status;
    // Taken from where the program was started, and named in full.
    Name = Resolve_User_Path(Name);

    std::string Bytes, Error;
    Imp_Parsed_T Parsed;
    if (!Imp_Read_File(Name, &Bytes, &Error)) {
        Parsed.Error = Error;
    } else {
        const char Format = Imp_Guess_Format(Name, Bytes);
        Imp_CsvMap_T Map;
        if (Format == 'C') {
            Imp_Load_Csv_Map(Account, &Map);
            if (!Ask_Csv_Map(&Map))
                return Status;
            Parsed = Imp_Parse_Csv(Bytes, Map);
            // The mapping is kept for the account once it reads the file.
            if (Parsed.Error.empty())
                Imp_Save_Csv_Map(AllFiles, Account, Map);
        } else if (Format == 'Q') {
            Parsed = Imp_Parse_Qif(Bytes);
        } else {
            std::string Key;
            if (!Choose_Ofx_Account(AllFiles, Bytes, Account, &Key))
                return Status;
            Parsed = Imp_Parse_Ofx(Bytes, Key);
        }
    }
    if (!Parsed.Error.empty()) {
        Message(" Import Refused ", {Name, Parsed.Error, "Nothing was imported."});
        return Status;
    }

    const std::vector<Entry_T> Entries = Imp_Account_Entries(AllFiles, Acct);
    Status = STATUS_REFILL;  // the registers' file cursors have moved
    Imp_Txns_For_Account(&Parsed.Txns, Acct);
    std::vector<Imp_Row_T> Rows = Imp_Plan(Parsed.Txns, Entries, Imp_Known_Ids(Account));
    PreviewAssLib = AssLib;
    const bool Accepted = Preview(Rows, Name, Parsed.Note);
    PreviewAssLib = false;
    if (!Accepted) {
        Message(" Import Canceled ", {"Nothing was imported."});
        return Status;
    }
    const Imp_Done_T Done = Imp_Apply(AllData.Totals, AllFiles, Acct, Rows, Entries);
    if (Done.Refused)
        return Status;  // " Total Too Large " said why
    Message(" Import Done ", {std::to_string(Done.Added) + " entries added, " + std::to_string(Done.Cleared) +
                              " entries marked cleared."});
    return Status;
}

uint8_t EXPORT_CSV(Running_T &R)
{
    static const char *const Choices[] = {" Register Shown ", " Account Shown ", " Whole Data Set ", nullptr};
    const SettingsFileRec_T &S = CurSettingsRecord;
    const int Choice = SELSTR(12, 40, 16, -1, BOX_DOUBLE | BOX_EXPLODE, S.SelBorderAttr, S.SelWinAttr, S.SelBarAttr,
                              Choices, 0, nullptr);
    if (Choice < 0)
        return STATUS_KEEP;
    return Export(R, Choice == 0 ? EXP_REGISTER : Choice == 1 ? EXP_ACCOUNT : EXP_ALL, false);
}

uint8_t EXPORT_JOURNAL(Running_T &R)
{
    return Export(R, EXP_ALL, true);
}
