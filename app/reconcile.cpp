// Reconciling a checking account against its bank statement: the statement's
// ending date and balance asked for when reconcile mode starts (starting from
// the statement remembered for the account), and the question when the mode
// is left while the statement and the cleared balance still differ.
#include "app/reconcile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/shell.h"
#include "forms/forms.h"
#include "screen/winio.h"
#include "services/messages.h"
#include "store/fileio.h"
#include "ui/ui.h"
#include "working/dataio.h"

namespace {

// "-12.50" for -1250 cents.
void Cents_Text(int64_t Cents, char *Out, size_t Size)
{
    // The sign is printed apart from the digits because the division would lose it for small
    // amounts: -5 / 100 is 0, yet the text must be "-0.05".
    const int64_t Abs = Cents < 0 ? -Cents : Cents;
    std::snprintf(Out, Size, "%s%lld.%02lld", Cents < 0 ? "-" : "", static_cast<long long>(Abs / 100),
                  static_cast<long long>(Abs % 100));
}

// Cents of a balance text the form accepted ("-12.5", "100", ".75").
int32_t Text_Cents(const char *Text)
{
    const char *P = Text + std::strspn(Text, " ");
    const bool Minus = *P == '-';
    if (Minus)
        ++P;
    // Whole units and hundredths are gathered as integers, so no rounding of a floating-point
    // value can shift a cent.
    int64_t Units = 0, Hundredths = 0;
    for (; *P >= '0' && *P <= '9'; ++P)
        Units = Units * 10 + (*P - '0');
    if (*P == '.') {
        ++P;
        // Runs twice even when digits are missing, so that a single digit counts as tenths: ".5"
        // gives 5, then 50. For "-12.5" the result is -(12 * 100 + 50) = -1250. Digits after the
        // second are not read.
        for (int Place = 0; Place < 2; ++Place) {
            Hundredths *= 10;
            if (*P >= '0' && *P <= '9')
                Hundredths += *P++ - '0';
        }
    }
    const int64_t Cents = Units * 100 + Hundredths;
    return static_cast<int32_t>(Minus ? -Cents : Cents);
}

}  // namespace

// Loads the statement remembered for the account, offers it in the form as the default, then makes
// what the form returns the running statement and stores it for the next time.
void Start_Reconcile(AllData_T &AllData, AllFiles_T &AllFiles, bool AssLib)
{
    // Reconcile mode is on; a statement of an earlier reconcile is gone.
    GblRun.Reconcile = Reconcile_T{};
    // Must follow the reset above, which replaces the mode together with the statement.
    GblRun.Reconcile.Mode = 1;
    const AccountRef_T Acct = AssLib ? AccountRef_T{AllData.WALData.AccountType, AllData.WALData.Account}
                                     : AccountRef_T{'C', AllData.WCData.Account};
    const uint8_t Account = Acct.No;
    Statement_T Last{};
    // OWN_ABSENT is the ordinary case of an account without a remembered statement: the form then
    // starts blank. Any other failure is reported, but reconciling still goes on.
    const OwnResult_T R = Statement_Load(Statement_Key(Acct), &Last);
    if (R != OWN_OK && R != OWN_ABSENT) {
        static const char *const Lines[] = {
            "The file of the remembered statements",
            "(QZRSTMT.DAT) is damaged and was not",
            "read; the data files are not touched.",
            "The statement you enter now replaces it.",
            "",
            "Press any key to continue.",
            nullptr,
        };
        Display_Message(" Statement File Damaged ", Lines, 1);
    }

    // Six digits and the terminating null; an empty text means that no date is given, here and
    // after the form.
    char DateText[7] = "";
    char BalanceText[12] = "";
    if (Last.HasDate) {
        char Buf[16];
        // Month, day and year as two digits each, without separators: March 5, 2024 becomes
        // "030524".
        std::snprintf(Buf, sizeof Buf, "%2.2d%2.2d%2.2d", Last.Date.Month % 100, Last.Date.Day % 100,
                      Last.Date.Year % 100);
        Copy_Text(DateText, Buf, sizeof DateText);
    }
    if (Last.HasBalance) {
        char Buf[32];
        Cents_Text(Last.Balance, Buf, sizeof Buf);
        Copy_Text(BalanceText, Buf, sizeof BalanceText);
    }

    char Title[60];
    // The name is fetched only for an account that Locate_Account finds; otherwise the title goes
    // without one.
    std::snprintf(
        Title, sizeof Title, " Statement Of %s ",
        Locate_Account(AllFiles, Account, Acct.Type) >= 0 ? Get_Short_Account_Name(AllFiles, Account, Acct.Type) : "");
    uint8_t Canceled = 0;
    // The form edits both texts in place. When it is canceled, the return below comes before the
    // store, so the remembered statement stays as it was.
    Get_Statement(AllFiles, &Canceled, Title, DateText, BalanceText);
    // Esc: reconcile mode goes on without a statement.
    if (Canceled != 0)
        return;

    // Built afresh rather than from Last, so that a date or balance the user blanked out is not
    // carried over from the remembered statement.
    Statement_T S{};
    if (DateText[0] != '\0') {
        S.HasDate = 1;
        CXL_To_Date(&S.Date, DateText);
    }
    if (BalanceText[0] != '\0') {
        S.HasBalance = 1;
        S.Balance = Text_Cents(BalanceText);
    }
    if (AssLib)
        Statement_Begin_AssLib(AllFiles, Acct, S);
    else
        Statement_Begin(AllFiles, Account, S);
    // Uses the same key as the load above, so the next reconcile of this account finds it.
    Statement_Store(AllFiles, Statement_Key(Acct), S);
}

// On false the running statement is kept, and Process_Main_Menu, which calls this after the mode
// has changed, puts the old mode back.
bool Leave_Reconcile(AllData_T &AllData)
{
    const Statement_T &S = GblRun.Reconcile.Statement;
    // The kind of account is found from the running statement and the register shown, since the
    // caller does not pass it.
    const bool AssLib = Statement_Shown_AssLib({AllData.WALData.AccountType, AllData.WALData.Account}) != 0;
    const int64_t Cleared = AssLib ? Statement_AssLib_Cleared()
                                   : Statement_Cleared(AllData.Totals.Cleared != nullptr ? *AllData.Totals.Cleared : 0);
    // Widened before subtracting, so that two large balances of opposite sign cannot overflow. A
    // statement of 100.00 against 112.50 cleared gives -1250, shown as "-12.50".
    const int64_t Difference = static_cast<int64_t>(S.Balance) - Cleared;
    // A difference matters only while the statement's own account is shown; otherwise the mode
    // ends without a question.
    if ((AssLib || Statement_Shown(AllData.WCData.Account) != 0) && Difference != 0) {
        char Amount[32], Line[80];
        Cents_Text(Difference, Amount, sizeof Amount);
        std::snprintf(Line, sizeof Line, "balance still differ by %s.", Amount);
        const char *const Lines[] = {
            "The statement and the cleared",
            Line,
            "",
            "Press Y to leave reconcile mode anyway",
            "(the entries stay marked as they are),",
            "any other key to go on reconciling.",
            nullptr,
        };
        const uint16_t Key = Display_Message(" Not Balanced ", Lines, 1);
        // Only the low byte, which holds the character, is compared; the high byte of the key code
        // is masked off.
        if ((Key & 0xFF) != 'y' && (Key & 0xFF) != 'Y')
            return false;
    }
    Reconcile_End();
    return true;
}
