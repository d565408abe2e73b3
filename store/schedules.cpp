// The schedules, DATA.DIR/QZRSCHED.DAT; see schedules.h.
#include "store/schedules.h"

#include <algorithm>

#include "store/fileio.h"
#include "store/undo.h"
#include "types/dates.h"

namespace {

// All_Now, Next_Id and Payload_Now describe one state of the file and are replaced together: the
// parsed list, the identity to give next, and the exact bytes, which Schedules_Write compares with
// and notes for undo.
std::vector<Schedule_T> All_Now;
uint32_t Next_Id = 1;
std::vector<uint8_t> Payload_Now;
bool Writable = true;  // false: the file could not be read whole

// The length goes into one byte, so a longer text is cut: of 300 bytes the first 255 are stored.
void Put_Text(std::vector<uint8_t> &B, const std::string &S)
{
    const size_t N = std::min<size_t>(S.size(), 255);
    B.push_back(static_cast<uint8_t>(N));
    B.insert(B.end(), S.begin(), S.begin() + static_cast<long>(N));
}

void Put_Date(std::vector<uint8_t> &B, const FileDate_T &D)
{
    B.push_back(D.Day);
    B.push_back(D.Month);
    B.push_back(D.Year);
}

using Reader_T = Own_Reader_T;

// Tested before the byte is cast, so that no number past the last register becomes a Register_T.
bool Known_Register(uint8_t R)
{
    return R <= static_cast<uint8_t>(Register_T::Expenses);
}

}  // namespace

// The order of the fields must stay that of Schedules_Parse. Equal lists give equal bytes, which
// is how Schedules_Write finds that nothing has changed.
std::vector<uint8_t> Schedules_Pack(uint32_t NextId, const std::vector<Schedule_T> &All)
{
    std::vector<uint8_t> B;
    Own_Put32(B, NextId);
    Own_Put32(B, static_cast<uint32_t>(All.size()));
    for (const Schedule_T &S : All) {
        Own_Put32(B, S.Id);
        B.push_back(static_cast<uint8_t>(S.Entry.Id.Reg));
        B.push_back(static_cast<uint8_t>(S.Entry.Account.Type));
        B.push_back(S.Entry.Account.No);
        // Narrowed to 32 bits with its sign, then stored as unsigned: -1 goes out as 0xFFFFFFFF,
        // and the cast in Schedules_Parse makes it -1 again.
        Own_Put32(B, static_cast<uint32_t>(static_cast<int32_t>(S.Entry.Cents)));
        B.push_back(S.Ask ? 1 : 0);
        Put_Text(B, S.Entry.Codes);
        Put_Text(B, S.Entry.Payee);
        Put_Text(B, S.Entry.Desc);
        B.push_back(static_cast<uint8_t>(S.Unit));
        Own_Put16(B, S.Every);
        B.push_back(S.MonthDay);
        Put_Date(B, S.First);
        Put_Date(B, S.End);
        Own_Put16(B, S.Count);
        Put_Date(B, S.Through);
        const size_t NX = std::min<size_t>(S.Extra.size(), SCHED_MAX_EXTRA);
        B.push_back(static_cast<uint8_t>(NX));
        for (size_t I = 0; I < NX; ++I)
            Put_Date(B, S.Extra[I]);
        const size_t NL = std::min<size_t>(S.Lines.size(), 255);
        B.push_back(static_cast<uint8_t>(NL));
        for (size_t I = 0; I < NL; ++I) {
            B.push_back(static_cast<uint8_t>(S.Lines[I].Code));
            Own_Put32(B, static_cast<uint32_t>(static_cast<int32_t>(S.Lines[I].Cents)));
            Put_Text(B, S.Lines[I].Memo);
        }
    }
    return B;
}

// On false, All may hold the schedules read up to the failure and NextId the number read, so a
// caller may use them only after true.
bool Schedules_Parse(const std::vector<uint8_t> &Payload, uint32_t *NextId, std::vector<Schedule_T> &All)
{
    All.clear();
    *NextId = 1;
    if (Payload.empty())
        return true;
    Reader_T R{Payload};
    uint32_t Count;
    // A schedule takes more than one byte, so a count above the payload's length cannot be true
    // and is refused before the loop.
    if (!R.Word(NextId) || !R.Word(&Count) || Count > Payload.size())
        return false;
    for (uint32_t I = 0; I < Count; ++I) {
        Schedule_T S;
        uint8_t Reg, Type, Flags, Unit, NX, NL;
        uint32_t Cents;
        if (!R.Word(&S.Id) || !R.Byte(&Reg) || !R.Byte(&Type) || !R.Byte(&S.Entry.Account.No) || !R.Word(&Cents) ||
            !R.Byte(&Flags) || !R.Text(&S.Entry.Codes) || !R.Text(&S.Entry.Payee) || !R.Text(&S.Entry.Desc) ||
            !R.Byte(&Unit) || !R.Half(&S.Every) || !R.Byte(&S.MonthDay) || !R.Date(&S.First) || !R.Date(&S.End) ||
            !R.Half(&S.Count) || !R.Date(&S.Through) || !R.Byte(&NX))
            return false;
        // Refuses only numbers that no enum value or flag has; dates, accounts and amounts are
        // left to Schedules_Check.
        if (!Known_Register(Reg) || Unit > static_cast<uint8_t>(SchedUnit_T::Years) || Flags > 1)
            return false;
        S.Entry.Id.Reg = static_cast<Register_T>(Reg);
        S.Entry.Account.Type = static_cast<char>(Type);
        S.Entry.Cents = static_cast<int32_t>(Cents);
        S.Ask = Flags != 0;
        S.Unit = static_cast<SchedUnit_T>(Unit);
        for (uint8_t X = 0; X < NX; ++X) {
            FileDate_T D;
            if (!R.Date(&D))
                return false;
            S.Extra.push_back(D);
        }
        if (!R.Byte(&NL))
            return false;
        for (uint8_t L = 0; L < NL; ++L) {
            SplitLine_T Line;
            uint8_t Code;
            uint32_t C;
            if (!R.Byte(&Code) || !R.Word(&C) || !R.Text(&Line.Memo))
                return false;
            Line.Code = static_cast<char>(Code);
            Line.Cents = static_cast<int32_t>(C);
            S.Lines.push_back(Line);
        }
        All.push_back(std::move(S));
    }
    // Bytes left over after the last schedule also make the payload fail.
    return R.At == Payload.size();
}

void Schedules_Load()
{
    std::vector<uint8_t> P;
    const OwnResult_T R = Own_File_Read(ScheduleFile, P);
    All_Now.clear();
    Next_Id = 1;
    Payload_Now.clear();
    // An absent file is an empty list that may be written. A file that does not read clears
    // Writable, and Schedules_Write then leaves it as it is.
    Writable = R == OWN_ABSENT || (R == OWN_OK && Schedules_Parse(P, &Next_Id, All_Now));
    if (!Writable) {
        // A parse that failed midway may have left schedules and a next identity behind.
        All_Now.clear();
        Next_Id = 1;
    } else
        Payload_Now = P;
}

void Schedules_Forget()
{
    All_Now.clear();
    Next_Id = 1;
    Payload_Now.clear();
    Writable = true;
}

// The reference is to the live list: a write, an undo or a load replaces its contents, so keep no
// element of it across those.
const std::vector<Schedule_T> &Schedules_All()
{
    return All_Now;
}

bool Schedules_Writable()
{
    return Writable;
}

bool Schedules_Write(AllFiles_T &AllFiles, std::vector<Schedule_T> All)
{
    if (!Writable || Store_Read_Only() != 0)
        return false;
    uint32_t Next = Next_Id;
    for (Schedule_T &S : All) {
        // With Next_Id 5 and the identities 3 and 0, the 3 leaves Next at 5, the 0 becomes 5 and
        // Next ends at 6. A given identity of 9 would raise Next to 10.
        if (S.Id == 0)
            S.Id = Next++;
        Next = std::max(Next, S.Id + 1);
    }
    const std::vector<uint8_t> New = Schedules_Pack(Next, All);
    if (New == Payload_Now)
        return true;
    const Store_Op_T Op(AllFiles);
    // Noted before the write, because Own_File_Write calls Schedules_File_Written, which replaces
    // Payload_Now; afterwards the old payload would be gone.
    Undo_Note_Own_File(ScheduleFile, Payload_Now, New);
    Own_File_Write(AllFiles, ScheduleFile, New);
    All_Now = std::move(All);
    Next_Id = Next;
    Payload_Now = New;
    return true;
}

// Parses into locals first, so a payload that fails leaves memory untouched. An empty payload
// empties the list and sets the next identity back to 1.
void Schedules_File_Written(const std::vector<uint8_t> &Payload)
{
    uint32_t Next = 1;
    std::vector<Schedule_T> All;
    if (!Schedules_Parse(Payload, &Next, All))
        return;
    All_Now = std::move(All);
    Next_Id = Next;
    Payload_Now = Payload;
}

// Reads the file afresh instead of using the list in memory, and goes on after a problem so that
// one run reports them all.
std::string Schedules_Check(const std::function<bool(AccountRef_T)> &Exists)
{
    std::vector<uint8_t> P;
    const OwnResult_T R = Own_File_Read(ScheduleFile, P);
    if (R == OWN_ABSENT)
        return "ok";
    if (R != OWN_OK)
        return Own_File_Check(ScheduleFile);
    uint32_t Next = 1;
    std::vector<Schedule_T> All;
    if (!Schedules_Parse(P, &Next, All))
        return "damaged (the schedules do not read)";
    std::string Out;
    auto Problem = [&](const Schedule_T &S, const std::string &What) {
        if (!Out.empty())
            Out += "\n";
        Out += "schedule " + std::to_string(S.Id) + ": " + What;
    };
    auto Good_Date = [](const FileDate_T &D) {
        return D.Month >= 1 && D.Month <= 12 && D.Day >= 1 && D.Day <= 31 && D.Year <= 99;
    };
    std::vector<uint32_t> Ids;
    for (const Schedule_T &S : All) {
        Ids.push_back(S.Id);
        const char T = S.Entry.Account.Type;
        const Register_T Reg = S.Entry.Id.Reg;
        // Expenses go with type E, the asset and liability register with A or L, and the other
        // registers with C.
        const bool Fits = Reg == Register_T::Expenses    ? T == 'E'
                          : Reg == Register_T::AssetLiab ? (T == 'A' || T == 'L')
                                                         : T == 'C';
        if (!Fits)
            Problem(S, "its register does not belong to an account of type " + std::string(1, T));
        else if (!Exists(S.Entry.Account))
            Problem(S, std::string("names account ") + T + std::to_string(S.Entry.Account.No) + ", not on file");
        // Identities run from 1 to Next - 1: with Next 4, only 1, 2 and 3 pass.
        if (S.Id == 0 || S.Id >= Next)
            Problem(S, "identity out of the range given");
        if (S.Every == 0)
            Problem(S, "repeats every 0");
        if (!Good_Date(S.First))
            Problem(S, "first date not a date");
        if (S.End.Month != 0 && (!Good_Date(S.End) || Date_Before(S.End, S.First)))
            Problem(S, "end date not a date, or before the first date");
        if (S.MonthDay > SCHED_LAST_DAY)
            Problem(S, "day of the month out of range");
        if (S.Through.Month != 0 && !Good_Date(S.Through))
            Problem(S, "date entered through not a date");
        // Extra dates must lie strictly after Through, as Through already covers its own day;
        // without a Through any good date passes.
        for (const FileDate_T &X : S.Extra)
            if (!Good_Date(X) || (S.Through.Month != 0 && !Date_Before(S.Through, X)))
                Problem(S, "a date entered out of order");
        // Fixed lines cannot go with an amount that is asked each time.
        if (!S.Lines.empty() && (S.Ask || Split_Check(S.Entry.Cents, false, S.Lines) != SplitVerdict_T::Ok))
            Problem(S, "split lines do not add up to its amount");
    }
    // Sorting brings equal identities side by side, so one pass finds them; the problem is
    // reported once however many there are.
    std::sort(Ids.begin(), Ids.end());
    if (std::adjacent_find(Ids.begin(), Ids.end()) != Ids.end())
        Out += std::string(Out.empty() ? "" : "\n") + "two schedules have one identity";
    return Out.empty() ? "ok" : Out;
}
