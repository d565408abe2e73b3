// The schedule's form and the form of one occurrence; see schedform.h.
#include "forms/schedform.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "forms/forms.h"
#include "forms/splitform.h"
#include "services/messages.h"
#include "store/fileio.h"
#include "types/dates.h"
#include "types/filerecs.h"
#include "ui/entry.h"

namespace {

constexpr uint16_t OPT = 0x0A00;  // trimmed, left-justified, not required

// Gives each field here the same feature mask and the same validate, prompt and after callbacks,
// so fields differ only in place, picture, tag and help number. As the mask requires no input,
// needed values are checked after the form closes.
constexpr Fmt_T Field(uint8_t Row, uint8_t Col, const char *Pic, int16_t Tag, int16_t Help)
{
    return Fmt_T{Row, Col, Pic, OPT, Tag, Validate_Fun, Prompt_Fun, After_Fun, Help};
}

// Each newline ends one window row, and the row numbers of the fields below count into this text.
// Row 8 holds only the rest of the unit legend, so the fields go from row 7 to row 9. Adding or
// moving a line means changing those rows and the counts given to Run_Small_Form.
const char SchedImage[] = " Register C D W O E A :\n"
                          " Account (C0, E1, L2) :\n"
                          " Amount, or ASK       :\n"
                          " Expense Codes        :\n"
                          " Payee                :\n"
                          " Description          :\n"
                          " Every                :\n"
                          " D-Days W-Weeks       :\n"
                          "   M-Months Y-Years\n"
                          " Day Of Month, L Last :\n"
                          " First Date           :\n"
                          " End Date             :\n"
                          " Times, 0 No Limit    :\n"
                          " Split Lines (Y)      :\n";
constexpr uint8_t C = 24;
const Fmt_T FReg = Field(0, C, "U", TAG_SCHED_REG, 350);
const Fmt_T FAcct = Field(1, C, "U###", TAG_SCHED_ACCOUNT, 350);
const Fmt_T FAmount = Field(2, C, "***********", TAG_SCHED_AMOUNT, 352);
const Fmt_T FCodes = Field(3, C, "UUUU", TAG_SCHED_CODES, 351);
const Fmt_T FPayee = Field(4, C, "*************************", TAG_SCHED_PAYEE, 351);
const Fmt_T FDesc = Field(5, C, "******************************", TAG_SCHED_DESC, 351);
const Fmt_T FEvery = Field(6, C, "###", TAG_SCHED_EVERY, 353);
const Fmt_T FUnit = Field(7, C, "U", TAG_SCHED_UNIT, 353);
const Fmt_T FDay = Field(9, C, "**", TAG_SCHED_DAY, 353);
// The picture limits only single digits: 19/39/25 fits it, so Date_Text still has to test that the
// date exists.
const Fmt_T FFirst = Field(10, C, "<01>#'/'<0123>#'/'##", TAG_SCHED_FIRST, 354);
const Fmt_T FEnd = Field(11, C, "<01>#'/'<0123>#'/'##", TAG_SCHED_END, 354);
const Fmt_T FCount = Field(12, C, "####", TAG_SCHED_COUNT, 354);
const Fmt_T FSplit = Field(13, C, "U", TAG_SCHED_SPLIT, 355);

const char DueImage[] = " Date          :\n"
                        " Amount        :\n"
                        " Check Number  :\n"
                        " Expense Codes :\n"
                        " Payee         :\n"
                        " Description   :\n";
constexpr uint8_t DC = 16;
const Fmt_T DDate = Field(0, DC, "<01>#'/'<0123>#'/'##", TAG_DUE_DATE, 357);
const Fmt_T DAmount = Field(1, DC, "***********", TAG_DUE_AMOUNT, 357);
const Fmt_T DNumber = Field(2, DC, "######", TAG_DUE_NUMBER, 357);
const Fmt_T DCodes = Field(3, DC, "UUUU", TAG_DUE_CODES, 357);
const Fmt_T DPayee = Field(4, DC, "*************************", TAG_DUE_PAYEE, 357);
const Fmt_T DDesc = Field(5, DC, "******************************", TAG_DUE_DESC, 357);

const char DaysImage[] = " Days Ahead :\n";
const Fmt_T DDays = Field(0, 14, "###", TAG_DUE_DAYS, 368);

// RegLetters and RegOf are read by the same index, so their order must match: W at index 2 stands
// for Withdrawals. A new register needs an entry in both and a higher bound in Letter_Of.
const char RegLetters[] = "CDWOEA";
const Register_T RegOf[] = {Register_T::Checks,       Register_T::Deposits, Register_T::Withdrawals,
                            Register_T::OtherEntries, Register_T::Expenses, Register_T::AssetLiab};

char Letter_Of(Register_T R)
{
    for (int I = 0; I < 6; ++I)
        if (RegOf[I] == R)
            return RegLetters[I];
    return 'C';
}

// N is the whole size of Dst and must be at least 1. Text longer than N - 1 is cut, and the result
// is always ended with a null.
void Put(char *Dst, size_t N, const std::string &S)
{
    const size_t L = std::min(N - 1, S.size());
    std::memcpy(Dst, S.data(), L);
    Dst[L] = 0;
}

std::string Trim(const char *S)
{
    std::string T(S);
    while (!T.empty() && T.back() == ' ')
        T.pop_back();
    size_t I = 0;
    while (I < T.size() && T[I] == ' ')
        ++I;
    return T.substr(I);
}

// Takes an optional leading minus, digits and at most one point with up to two decimals. "12.",
// ".5" and "-3.25" pass; "", "-", "1.2.3" and "1.234" do not. Cents is written only on success.
bool Amount_Text(const std::string &T, int64_t *Cents)
{
    if (T.empty())
        return false;
    size_t I = T[0] == '-' ? 1 : 0, Dot = 0, Decimals = 0;
    bool Digit = false;
    for (; I < T.size(); ++I) {
        if (T[I] == '.') {
            // The test reads the count before raising it, so the first point passes and the second
            // fails. From then on a nonzero Dot makes each digit count as a decimal.
            if (Dot++)
                return false;
        } else if (std::isdigit(static_cast<unsigned char>(T[I]))) {
            Digit = true;
            Decimals += Dot ? 1 : 0;
        } else
            return false;
    }
    if (!Digit || Decimals > 2)
        return false;
    *Cents = Text_To_Cents(T.c_str());
    return true;
}

// The form keeps a date as six digits without the slashes, so 01/31/25 arrives as "013125". The
// length is tested before converting, which turns away a blank date too; D may already be
// overwritten when the result is false.
bool Date_Text(const std::string &T, FileDate_T *D)
{
    if (T.size() != 6)
        return false;
    CXL_To_Date(D, T.c_str());
    return Sched_Real_Date(*D);
}

// Only shows the reason; the caller must follow it with continue to open the form again.
void Refuse(const char *Why)
{
    const char *const Lines[] = {Why, " Press any key to correct it ", nullptr};
    Display_Message(" Schedule Not Kept ", Lines, 1);
}

}  // namespace

bool Schedule_Form(AllFiles_T &AllFiles, const char *Title, Schedule_T &S)
{
    // Each buffer is its picture's width plus the null, except the dates, which hold six digits
    // without slashes. They are filled once, outside the loop, so a refused form keeps what was
    // typed. Split starts blank even when the schedule already has lines.
    char Reg[2], Acct[5], Amount[12], Codes[5], Payee[26], Desc[31], Every[4], Unit[2], Day[3], First[7], End[7],
        Count[5], Split[2] = "";
    Reg[0] = Letter_Of(S.Entry.Id.Reg), Reg[1] = 0;
    Put(Acct, sizeof Acct, std::string(1, S.Entry.Account.Type) + std::to_string(S.Entry.Account.No));
    if (S.Ask)
        Put(Amount, sizeof Amount, "ASK");
    else
        Cents_To_Text(static_cast<int32_t>(S.Entry.Cents), Amount, sizeof Amount);
    Put(Codes, sizeof Codes, S.Entry.Codes);
    Put(Payee, sizeof Payee, S.Entry.Payee);
    Put(Desc, sizeof Desc, S.Entry.Desc);
    Put(Every, sizeof Every, std::to_string(S.Every));
    // The letters stand in the order of SchedUnit_T's values, as the reading below turns the
    // letter's offset back into the enum: W is offset 1.
    Unit[0] = "DWMY"[static_cast<int>(S.Unit)], Unit[1] = 0;
    if (S.MonthDay == SCHED_LAST_DAY)
        Put(Day, sizeof Day, "L");
    else if (S.MonthDay == 0)
        Day[0] = 0;
    else
        Put(Day, sizeof Day, std::to_string(S.MonthDay));
    // Month 0 marks a date that is not set, shown as a blank field; a blank end date is stored the
    // same way below.
    if (S.First.Month != 0)
        Date_To_CXL(&S.First, First);
    else
        First[0] = 0;
    if (S.End.Month != 0)
        Date_To_CXL(&S.End, End);
    else
        End[0] = 0;
    Put(Count, sizeof Count, std::to_string(S.Count));
    for (;;) {
        uint8_t Canceled = 0;
        // The 14 is the number of rows in the image and the 13 the number of fields defined in the
        // callback; both must follow any change to the form.
        Run_Small_Form(AllFiles, &Canceled, 4, 14, 56, 14, Title, SchedImage, 13, TAG_SCHED_REG, "Schedule_Form", [&] {
            Add_Inp_Def(FReg, Reg, ENT_MODE_ADD);
            Add_Inp_Def(FAcct, Acct, ENT_MODE_ADD);
            Add_Inp_Def(FAmount, Amount, ENT_MODE_ADD);
            Add_Inp_Def(FCodes, Codes, ENT_MODE_ADD);
            Add_Inp_Def(FPayee, Payee, ENT_MODE_ADD);
            Add_Inp_Def(FDesc, Desc, ENT_MODE_ADD);
            Add_Inp_Def(FEvery, Every, ENT_MODE_ADD);
            Add_Inp_Def(FUnit, Unit, ENT_MODE_ADD);
            Add_Inp_Def(FDay, Day, ENT_MODE_ADD);
            Add_Inp_Def(FFirst, First, ENT_MODE_ADD);
            Add_Inp_Def(FEnd, End, ENT_MODE_ADD);
            Add_Inp_Def(FCount, Count, ENT_MODE_ADD);
            Add_Inp_Def(FSplit, Split, ENT_MODE_ADD);
        });
        if (Canceled != 0)
            return false;
        // Every pass starts from a new copy of S, so values from a refused pass never reach the
        // caller or the next pass.
        Schedule_T N = S;
        const char *L = std::strchr(RegLetters, Reg[0]);
        const std::string A = Trim(Acct);
        // The test for 0 is needed because strchr also finds the closing null: a blank field would
        // give index 6, past the end of RegOf.
        if (Reg[0] == 0 || L == nullptr) {
            Refuse("Register Is One Of C D W O E A");
            continue;
        }
        N.Entry.Id.Reg = RegOf[L - RegLetters];
        const char Type = A.empty() ? 0 : A[0];
        // Expenses take an E account, AssetLiab an A or L account, and the other four registers a
        // C account.
        const bool Fits = N.Entry.Id.Reg == Register_T::Expenses    ? Type == 'E'
                          : N.Entry.Id.Reg == Register_T::AssetLiab ? (Type == 'A' || Type == 'L')
                                                                    : Type == 'C';
        // A letter without a number gives -1 and is refused. The range test must stand before the
        // cast to uint8_t in the lookup, or C256 would wrap round and be looked up as C0.
        const int No = A.size() > 1 ? std::atoi(A.c_str() + 1) : -1;
        if (!Fits || No < 0 || No > 255 || Locate_Account(AllFiles, static_cast<uint8_t>(No), Type) < 0) {
            Refuse("Account Not On File For That Register");
            continue;
        }
        N.Entry.Account = {Type, static_cast<uint8_t>(No)};
        const std::string Am = Trim(Amount);
        N.Ask = Am == "ASK" || Am == "ask";
        if (N.Ask)
            N.Entry.Cents = 0;
        else if (!Amount_Text(Am, &N.Entry.Cents) || N.Entry.Cents > 999999999 || N.Entry.Cents < -999999999) {
            Refuse("Amount, Or ASK For Asking Each Time");
            continue;
        }
        // Codes and payee are kept for checks only; for another register whatever was typed there
        // is dropped without a message.
        N.Entry.Codes = N.Entry.Id.Reg == Register_T::Checks ? Trim(Codes) : "";
        N.Entry.Payee = N.Entry.Id.Reg == Register_T::Checks ? Trim(Payee) : "";
        N.Entry.Desc = Trim(Desc);
        N.Every = static_cast<uint16_t>(std::atoi(Every));
        const char *U = std::strchr("DWMY", Unit[0]);
        if (Unit[0] == 0 || U == nullptr) {
            Refuse("Unit Is D, W, M Or Y");
            continue;
        }
        N.Unit = static_cast<SchedUnit_T>(U - "DWMY");
        const std::string Dy = Trim(Day);
        N.MonthDay = Dy == "L" || Dy == "l" ? SCHED_LAST_DAY : static_cast<uint8_t>(std::atoi(Dy.c_str()));
        // A blank day becomes 0, meaning none set, so a typed 0 is refused to keep the two apart.
        // Text that atoi reads as 0, such as "X", is refused by the same test.
        if ((Dy.empty() && N.MonthDay != 0) || (!Dy.empty() && N.MonthDay == 0) ||
            (N.MonthDay > 31 && N.MonthDay != SCHED_LAST_DAY)) {
            Refuse("Day Of Month 1 To 31, L, Or Blank");
            continue;
        }
        if (!Date_Text(Trim(First), &N.First)) {
            Refuse("First Date Needed, MM/DD/YY");
            continue;
        }
        N.End = FileDate_T{0, 0, 0};
        if (!Trim(End).empty() && !Date_Text(Trim(End), &N.End)) {
            Refuse("End Date MM/DD/YY, Or Blank");
            continue;
        }
        N.Count = static_cast<uint16_t>(std::atoi(Count));
        // Runs after the amount has been read, since the lines are measured against it. Esc in the
        // lines form does not cancel the schedule: the lines it had go on to the check below.
        if (Split[0] == 'Y') {
            if (N.Ask || !Split_Register(N.Entry.Id.Reg)) {
                Refuse("Split Lines Need A Fixed Amount Of A Checking Register");
                continue;
            }
            SplitLines_T Lines = N.Lines;
            if (Split_Lines_Form(AllFiles, N.Entry.Cents, false, &Lines))
                N.Lines = Lines;
        }
        if (!N.Lines.empty() && (N.Ask || Split_Check(N.Entry.Cents, false, N.Lines) != SplitVerdict_T::Ok))
            N.Lines.clear();  // the amount changed: the lines no longer add up
        // Tests the finished copy as a whole, so it must come after all fields and the split lines
        // are settled. An empty text means nothing was found.
        const std::string Why = Sched_Invalid(N);
        if (!Why.empty()) {
            Refuse(Why.c_str());
            continue;
        }
        S = N;
        return true;
    }
}

bool Due_Entry_Form(AllFiles_T &AllFiles, Entry_T &E, bool Ask)
{
    char Date[7], Amount[12], Number[7], Codes[5], Payee[26], Desc[31];
    const FileDate_T D = Entry_Date(E);
    Date_To_CXL(&D, Date);
    Cents_To_Text(static_cast<int32_t>(E.Cents), Amount, sizeof Amount);
    // Amount_Text refuses an empty text, so a blank amount makes the person type one before the
    // entry is taken.
    if (Ask)
        Amount[0] = 0;
    if (E.CheckNo != 0)
        Put(Number, sizeof Number, std::to_string(E.CheckNo));
    else
        Number[0] = 0;
    Put(Codes, sizeof Codes, E.Codes);
    Put(Payee, sizeof Payee, E.Payee);
    Put(Desc, sizeof Desc, E.Desc);
    // Number, codes and payee are shown for every register but stored only for checks; other
    // entries keep the values they came with.
    const bool Check = E.Id.Reg == Register_T::Checks;
    for (;;) {
        uint8_t Canceled = 0;
        Run_Small_Form(AllFiles, &Canceled, 8, 14, 48, 6, " Enter Scheduled Entry ", DueImage, 6, TAG_DUE_DATE,
                       "Due_Entry_Form", [&] {
                           Add_Inp_Def(DDate, Date, ENT_MODE_ADD);
                           Add_Inp_Def(DAmount, Amount, ENT_MODE_ADD);
                           Add_Inp_Def(DNumber, Number, ENT_MODE_ADD);
                           Add_Inp_Def(DCodes, Codes, ENT_MODE_ADD);
                           Add_Inp_Def(DPayee, Payee, ENT_MODE_ADD);
                           Add_Inp_Def(DDesc, Desc, ENT_MODE_ADD);
                       });
        if (Canceled != 0)
            return false;
        FileDate_T ND;
        int64_t Cents = 0;
        if (!Date_Text(Trim(Date), &ND)) {
            Refuse("Date Needed, MM/DD/YY");
            continue;
        }
        if (!Amount_Text(Trim(Amount), &Cents) || Cents > 999999999 || Cents < -999999999) {
            Refuse("Amount Needed");
            continue;
        }
        // E is first written here, after both the date and the amount have passed, so Esc at any
        // time leaves it as it was.
        E.Year = ND.Year, E.Month = ND.Month, E.Day = ND.Day;
        E.Cents = Cents;
        E.CheckNo = Check ? static_cast<uint32_t>(std::atol(Number)) : E.CheckNo;
        if (Check) {
            E.Payee = Trim(Payee);
            E.Codes = Trim(Codes);
        }
        E.Desc = Trim(Desc);
        return true;
    }
}

bool Due_Days_Form(AllFiles_T &AllFiles, int *Days)
{
    char Text[4];
    Put(Text, sizeof Text, std::to_string(*Days));
    uint8_t Canceled = 0;
    Run_Small_Form(AllFiles, &Canceled, 9, 12, 54, 1, " What Is Due: Days Ahead ", DaysImage, 1, TAG_DUE_DAYS,
                   "Due_Days_Form", [&] { Add_Inp_Def(DDays, Text, ENT_MODE_ADD); });
    if (Canceled != 0)
        return false;
    // A blank field reads as 0. The result is held between 0 and DUE_DAYS_MAX without a message,
    // and Esc leaves Days unchanged.
    const int V = std::atoi(Text);
    *Days = V < 0 ? 0 : V > DUE_DAYS_MAX ? DUE_DAYS_MAX : V;
    return true;
}
