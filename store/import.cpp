// Bank statements into a checking account: the entries already there read
// for the plan, and the plan written as one transaction.
#include "store/import.h"
#include "store/complete.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "services/messages.h"
#include "store/fileio.h"
#include "store/ofx.h"
#include "store/regfile.h"
#include "store/storepriv.h"
#include "store/undo.h"
#include "types/filerecs.h"
#include "types/text.h"

// Turns a parsed bank statement into register changes and remembers what was taken in. The
// account's entries are read and reduced to plain values, matched against the statement's
// transactions, and the resulting rows are applied in one operation that also rewrites the list of
// imported identifiers. A row's Match is an index, so planning and applying must be given the same
// entries in the same order. Signs are turned on the way in and again on the way out, because the
// registers and the statement count money differently. A separate small file keeps one CSV column
// mapping per account.
const OwnFileInfo_T ImportedFile = {"DATA.DIR/IMPORTED.DAT", 17, 1};
const OwnFileInfo_T CsvMapFile = {"DATA.DIR/CSVMAP.DAT", 18, 2};

namespace {

// Four digits of a year the registers keep in two.
int Full_Year(int Year, int Digits)
{
    return Imp_Full_Year(Year, Digits);
}

}  // namespace

// ---- Planning ---------------------------------------------------------------------------

namespace {

// The plan's kind of an entry's register.
char Kind_Of_Register(Register_T Reg)
{
    // The asset and liability register falls under IMP_OTHER too, and Imp_Register_Of_Kind turns
    // IMP_OTHER back into OtherEntries. The trip is therefore not reversible for those accounts,
    // and Imp_Apply picks their register itself.
    return Reg == Register_T::Checks        ? IMP_CHECK
           : Reg == Register_T::Deposits    ? IMP_DEPOSIT
           : Reg == Register_T::Withdrawals ? IMP_WITHDRAW
                                            : IMP_OTHER;
}

// Whether the register's entries take money out of the account: their
// amounts are kept as entered, the statement shows them negative.
bool Money_Out(Register_T Reg)
{
    return Reg == Register_T::Checks || Reg == Register_T::Withdrawals;
}

// An entry as the plan reads it: four-digit year, the amount as the
// statement would show it (money out negative).
Imp_Existing_T Existing_Of(const Entry_T &E)
{
    Imp_Existing_T V;
    V.Kind = Kind_Of_Register(E.Id.Reg);
    // Keeps the last six decimal digits, so 1001042 is compared as 1042. Imp_Apply reduces numbers
    // the same way when it looks for taken ones; the two must agree.
    V.CheckNo = E.Id.Reg == Register_T::Checks ? E.CheckNo % 1000000 : 0;
    V.Year = Full_Year(E.Year, 2), V.Month = E.Month, V.Day = E.Day;
    // A withdrawal entered as 4250 becomes -4250 here, which lets the plan compare it directly
    // with the statement's amount.
    V.Cents = Money_Out(E.Id.Reg) ? -E.Cents : E.Cents;
    // What a liability owes grows when its statement shows money out: a stored charge of 4250 is
    // -4250 on the statement. Imp_Apply turns the sign back when it adds such an entry.
    if (E.Id.Reg == Register_T::AssetLiab && E.Account.Type == 'L')
        V.Cents = -E.Cents;
    V.Cleared = E.Cleared, V.Void = E.Void;
    return V;
}

}  // namespace

std::vector<Imp_Row_T> Imp_Plan(const std::vector<Imp_Txn_T> &Txns, const std::vector<Entry_T> &Entries,
                                const std::vector<std::string> &Known)
{
    std::vector<Imp_Existing_T> Values;
    Values.reserve(Entries.size());
    // One value for each entry, in the same order. Leaving out void or cleared entries here would
    // shift every later Match onto the wrong entry.
    for (const Entry_T &E : Entries)
        Values.push_back(Existing_Of(E));
    return Imp_Plan_Rows(Txns, Values, Known);
}

// ---- Files of our own -------------------------------------------------------------------

std::vector<std::string> Imp_Known_Ids(uint8_t Account)
{
    std::vector<std::string> Ids;
    std::vector<uint8_t> B;
    // Fewer than four bytes cannot hold the count, so the file is then taken as naming no
    // identifiers.
    if (Own_File_Read(ImportedFile, B) != OWN_OK || B.size() < 4)
        return Ids;
    const uint32_t N = Own_Get32(B.data());
    size_t P = 4;
    // Each record is an account byte, a 16-bit length and that many bytes of identifier; "ABC"
    // takes six bytes. The count and the bytes left both bound the loop, so a count too large for
    // the file ends it early.
    for (uint32_t I = 0; I < N && P + 3 <= B.size(); ++I) {
        const uint8_t A = B[P];
        const uint16_t L = Own_Get16(&B[P + 1]);
        P += 3;
        // The length runs past the end of the file: the identifiers gathered before this record
        // are still returned.
        if (P + L > B.size())
            break;
        // The byte stored is the one Imp_Account_Key makes, so for asset or liability account 5
        // the caller has to pass 133, not 5.
        if (A == Account)
            Ids.emplace_back(reinterpret_cast<const char *>(&B[P]), L);
        P += L;
    }
    return Ids;
}

// CSVMAP.DAT: u16 count, then one mapping per checking account, each of
//   0 account  1 date column  2 amount  3 debit  4 credit  5 check number
//   6 payee  7 description  8 date order ('M', 'D', 'Y')  9 decimal ('.', ',')
//  10 header rows                           (version 1 ends here: 11 bytes)
//  11 sign column  12 invert (0 or 1)       (version 2: 13 bytes)
namespace {

size_t Csv_Map_Len(uint16_t Version)
{
    return Version < 2 ? 11 : 13;
}

// The mappings of the file, each as a version 2 record; false when the file
// is absent or cannot be read, Problem set when its contents are wrong.
bool Csv_Map_Records(std::vector<std::vector<uint8_t>> *Recs, std::string *Problem)
{
    Recs->clear();
    std::vector<uint8_t> B;
    uint16_t Version = 0;
    if (Own_File_Read(CsvMapFile, B, &Version) != OWN_OK)
        return false;
    const size_t Len = Csv_Map_Len(Version);
    const size_t N = B.size() >= 2 ? Own_Get16(B.data()) : 0;
    // Two version 2 mappings need exactly 2 + 2 * 13 = 28 bytes. A file too short for its count
    // gives N = 0 and is reported as well.
    if (B.size() < 2 || B.size() != 2 + N * Len) {
        if (Problem != nullptr)
            *Problem = "the count " + std::to_string(N) + " does not fit the " +
                       std::to_string(B.size() < 2 ? 0 : B.size() - 2) + " bytes after it";
        // What fits is still used.
    }
    for (size_t I = 0, P = 2; I < N && P + Len <= B.size(); ++I, P += Len) {
        std::vector<uint8_t> R(B.begin() + static_cast<long>(P), B.begin() + static_cast<long>(P + Len));
        // A version 1 record gets zeros for its last two bytes, meaning no sign column and no
        // inversion, so the code that uses the records can index up to R[12] without asking for
        // the version.
        R.resize(13, 0);
        Recs->push_back(R);
    }
    return true;
}

void Csv_Map_Of(const std::vector<uint8_t> &R, Imp_CsvMap_T *Map)
{
    Map->DateCol = R[1], Map->AmountCol = R[2], Map->DebitCol = R[3], Map->CreditCol = R[4];
    Map->CheckCol = R[5], Map->PayeeCol = R[6], Map->DescCol = R[7];
    Map->DateOrder = static_cast<char>(R[8]), Map->Decimal = static_cast<char>(R[9]);
    Map->HeaderRows = R[10];
    Map->SignCol = R[11];
    Map->Invert = R[12] != 0;
}

}  // namespace

bool Imp_Load_Csv_Map(uint8_t Account, Imp_CsvMap_T *Map)
{
    *Map = Imp_CsvMap_T();
    std::vector<std::vector<uint8_t>> Recs;
    // The result can be ignored: when the file cannot be read Recs is left empty, and the search
    // below ends with the default mapping and false.
    Csv_Map_Records(&Recs, nullptr);
    for (const auto &R : Recs) {
        if (R[0] == Account) {
            Csv_Map_Of(R, Map);
            return true;
        }
    }
    return false;
}

void Imp_Save_Csv_Map(AllFiles_T &AllFiles, uint8_t Account, const Imp_CsvMap_T &Map)
{
    std::vector<std::vector<uint8_t>> Old, Recs;
    Csv_Map_Records(&Old, nullptr);
    // Every record of the account is dropped before the new one is appended, so that one mapping
    // is left for it even if the file held two.
    for (const auto &R : Old)
        if (R[0] != Account)
            Recs.push_back(R);
    // Each column takes one byte, so values are held to the range: -1 becomes 0 and 300 becomes
    // 255.
    auto U8 = [](int V) { return static_cast<uint8_t>(V < 0 ? 0 : V > 255 ? 255 : V); };
    // The order of these thirteen values is the file layout; Csv_Map_Of reads them back by the
    // same offsets. Records that came from a version 1 file were already widened, so all are
    // written at the same length.
    Recs.push_back({Account, U8(Map.DateCol), U8(Map.AmountCol), U8(Map.DebitCol), U8(Map.CreditCol), U8(Map.CheckCol),
                    U8(Map.PayeeCol), U8(Map.DescCol), static_cast<uint8_t>(Map.DateOrder),
                    static_cast<uint8_t>(Map.Decimal), U8(Map.HeaderRows), U8(Map.SignCol),
                    static_cast<uint8_t>(Map.Invert ? 1 : 0)});
    std::vector<uint8_t> B;
    Own_Put16(B, static_cast<uint16_t>(Recs.size()));
    for (const auto &R : Recs)
        B.insert(B.end(), R.begin(), R.end());
    Own_File_Write(AllFiles, CsvMapFile, B);
}

std::string Imp_Csv_Map_Check()
{
    // The file as a whole comes first; the mappings are looked at only when that check finds
    // nothing.
    const std::string Whole = Own_File_Check(CsvMapFile);
    if (Whole != "ok")
        return Whole;
    std::vector<std::vector<uint8_t>> Recs;
    std::string Problem;
    if (!Csv_Map_Records(&Recs, &Problem))
        return "ok";  // absent
    // A byte as a letter in quotes when it is a printable one, else its value.
    auto Shown = [](uint8_t C) {
        return C > 0x20 && C < 0x7F ? "'" + std::string(1, static_cast<char>(C)) + "'" : std::to_string(C);
    };
    std::set<uint8_t> Seen;
    for (const auto &R : Recs) {
        // Stops at the first problem, which may be the wrong count already found while reading, so
        // one fault is reported at a time.
        if (!Problem.empty())
            break;
        const std::string Who = "account " + std::to_string(R[0]) + ": ";
        // insert reports false for an account seen before. Imp_Load_Csv_Map would use the first of
        // two mappings and never reach the second.
        if (!Seen.insert(R[0]).second)
            Problem = "account " + std::to_string(R[0]) + " has two mappings";
        else if (R[1] == 0)
            Problem = Who + "no date column";
        else if (R[2] == 0 && R[3] == 0 && R[4] == 0)
            Problem = Who + "no amount, debit or credit column";
        else if (R[8] != 'M' && R[8] != 'D' && R[8] != 'Y')
            Problem = Who + "date order " + Shown(R[8]);
        else if (R[9] != '.' && R[9] != ',')
            Problem = Who + "decimal separator " + Shown(R[9]);
        else if (R[12] > 1)
            Problem = Who + "invert mark " + std::to_string(R[12]);
        else if (R[11] != 0 && R[2] == 0)
            Problem = Who + "a sign column without an amount column";
    }
    return Problem.empty() ? "ok" : Problem;
}

// ---- The registers ----------------------------------------------------------------------

namespace {

// The four registers of a checking account.
const Register_T ImpRegs[] = {Register_T::Checks, Register_T::Deposits, Register_T::Withdrawals,
                              Register_T::OtherEntries};

}  // namespace

Register_T Imp_Register_Of_Kind(char Kind)
{
    return Kind == IMP_CHECK      ? Register_T::Checks
           : Kind == IMP_DEPOSIT  ? Register_T::Deposits
           : Kind == IMP_WITHDRAW ? Register_T::Withdrawals
                                  : Register_T::OtherEntries;
}

uint8_t Imp_Account_Key(AccountRef_T Account)
{
    // Asset account 5 gives 0x80 | 5 = 133, clear of the checking numbers. Liability account 5
    // gives 133 as well; the key stays unambiguous because Get_Free_Account_Num offers a number
    // only when neither type has it.
    return Account.Type == 'C' ? Account.No : static_cast<uint8_t>(0x80 | (Account.No & 0x7F));
}

void Imp_Txns_For_Account(std::vector<Imp_Txn_T> *Txns, AccountRef_T Account)
{
    if (Account.Type == 'C')
        return;
    for (Imp_Txn_T &T : *Txns) {
        // The number has to be copied into the memo before it is zeroed below. A memo that already
        // has text is kept, and the number is then dropped.
        if (T.CheckNo != 0 && T.Memo.empty())
            T.Memo = "Check " + std::to_string(T.CheckNo);
        T.CheckNo = 0;
        T.Kind = IMP_OTHER;
    }
}

std::vector<Entry_T> Imp_Account_Entries(AllFiles_T &AllFiles, AccountRef_T Account)
{
    if (Account.Type == 'C')
        return Imp_Account_Entries(AllFiles, Account.No);
    std::vector<Entry_T> Out;
    // The account's type goes into each entry, since Existing_Of needs the 'L' to turn a
    // liability's sign.
    Store_Walk_Register(AllFiles, Register_T::AssetLiab, Account.No, WHOLE_FROM, WHOLE_TO,
                        [&](cbrpos_t Pos, const unsigned char *Rec) {
                            Out.push_back(Store_Unpack_Entry(Register_T::AssetLiab, Pos, Rec, Account.Type));
                            return true;
                        });
    return Out;
}

std::vector<Entry_T> Imp_Account_Entries(AllFiles_T &AllFiles, uint8_t Account)
{
    std::vector<Entry_T> Out;
    for (const Register_T Reg : ImpRegs)
        Store_Walk_Register(AllFiles, Reg, Account, WHOLE_FROM, WHOLE_TO, [&](cbrpos_t Pos, const unsigned char *Rec) {
            // The 'A' does not affect planning: Existing_Of looks at the account type only for
            // entries of the asset and liability register.
            Out.push_back(Store_Unpack_Entry(Reg, Pos, Rec, 'A'));
            return true;
        });
    return Out;
}

Imp_Done_T Imp_Apply(Totals_T &Totals, AllFiles_T &AllFiles, uint8_t Account, const std::vector<Imp_Row_T> &Rows,
                     const std::vector<Entry_T> &Entries)
{
    return Imp_Apply(Totals, AllFiles, AccountRef_T{'C', Account}, Rows, Entries);
}

// Works in three stages: the totals are tested before anything is written, each row is then
// written and counted into the totals, and the identifiers and totals go last. Entries must be the
// list the plan was made from, with its record positions still valid, because rows to be cleared
// are found through Match and Id.Pos.
Imp_Done_T Imp_Apply(Totals_T &Totals, AllFiles_T &AllFiles, AccountRef_T Acct, const std::vector<Imp_Row_T> &Rows,
                     const std::vector<Entry_T> &Entries)
{
    const bool AssLib = Acct.Type != 'C';
    const uint8_t Account = Acct.No;
    Imp_Done_T Done;
    if (!Imp_Totals_Fit(Totals, Rows, Entries, Acct)) {
        Done.Refused = true;
        return Done;
    }
    const Totals_Planned_Scope Planned;

    std::vector<uint8_t> Ids;
    std::vector<uint8_t> Old;
    uint32_t Count = 0;
    if (Own_File_Read(ImportedFile, Old) == OWN_OK && Old.size() >= 4) {
        Count = Own_Get32(Old.data());
        // The old records are carried over as raw bytes, so other accounts' identifiers stay as
        // they are and new ones are simply appended.
        Ids.assign(Old.begin() + 4, Old.end());
    }

    // What an undo of the import puts back.
    std::vector<uint8_t> Before;
    // Must be built before the loop starts appending to Ids. When there was no file it holds just
    // a count of zero.
    Own_Put32(Before, Count);
    Before.insert(Before.end(), Ids.begin(), Ids.end());

    std::set<uint32_t> UsedNos;
    for (const Entry_T &E : Entries)
        if (E.Id.Reg == Register_T::Checks)
            UsedNos.insert(E.CheckNo % 1000000);

    Store_Op_T Op(AllFiles);
    Undo_Label("bank statement import");
    for (const Imp_Row_T &R : Rows) {
        if (R.Action == IMP_SKIP)
            continue;
        // A copy, so that turning a check into a withdrawal below does not alter the caller's row.
        Imp_Txn_T T = R.Txn;
        // The insert both tests and reserves the number, so a second added check 1042 within the
        // same statement also becomes a withdrawal, with "Check 1042" as its memo if that was
        // empty. It stands last in the condition so that only checks really being added reserve a
        // number.
        if (!AssLib && R.Action == IMP_ADD && T.Kind == IMP_CHECK && !UsedNos.insert(T.CheckNo).second) {
            T.Kind = IMP_WITHDRAW;
            if (T.Memo.empty())
                T.Memo = "Check " + std::to_string(T.CheckNo);
            T.CheckNo = 0;
        }
        if (R.Action == IMP_CLEAR && R.Match >= 0 && static_cast<size_t>(R.Match) < Entries.size()) {
            const Entry_T &E = Entries[static_cast<size_t>(R.Match)];
            // An entry already cleared needs no rewrite, but it still counts as cleared and its
            // identifier is kept.
            if (!E.Cleared) {
                const Register_T Reg = E.Id.Reg;
                unsigned char Rec[REG_REC_MAX];
                if (!Store_Read_Register_Rec(AllFiles, Reg, E.Id.Pos, Rec))
                    Abortm("Imp_Apply", 'C', "cbgetr", "");
                Entry_T X = Store_Unpack_Entry(Reg, E.Id.Pos, Rec, AssLib ? Acct.Type : 'A');
                // Entries was read without descriptions, so the text is fetched here; otherwise
                // the replacement below would be handed an empty one.
                Store_Entry_Desc(AllFiles, Reg, Rec, &X);
                const int32_t Amount = Register_Rec_Amount(Reg, Rec);
                const Info_T Info = Register_Rec_Info(Reg, Rec);
                X.Cleared = true;
                unsigned char New[REG_REC_MAX];
                Store_Pack_Entry(X, New);
                Store_Replace_Register_Rec(AllFiles, Reg, E.Id.Pos, New, X.Desc.c_str());
                // A void check adds nothing to the totals, so they stay untouched; Imp_Totals_Fit
                // passes over void entries likewise.
                if (!(Reg == Register_T::Checks && Amount == VOID_AMOUNT)) {
                    // The amount is taken out under its old info byte and put back with the
                    // cleared bit set. The overall sum stays the same and only the cleared part
                    // changes.
                    Update_Totals(Totals, Reg, Amount, Info, "D");
                    Update_Totals(Totals, Reg, Amount, static_cast<Info_T>(Info | INFO_CLEARED), "I");
                }
            }
            ++Done.Cleared;
        } else if (R.Action == IMP_ADD) {
            Entry_T X;
            X.Id.Reg = AssLib ? Register_T::AssetLiab : Imp_Register_Of_Kind(T.Kind);
            X.Account = AssLib ? Acct : AccountRef_T{'C', Account};
            X.Month = static_cast<uint8_t>(static_cast<unsigned>(T.Month) % 100u);
            X.Day = static_cast<uint8_t>(static_cast<unsigned>(T.Day) % 100u);
            X.Year = static_cast<uint8_t>(static_cast<unsigned>(T.Year) % 100u);
            // Checks, deposits and withdrawals are stored without a sign because the register
            // tells the direction: -4250 becomes 4250. Other entries have no such register and
            // keep theirs.
            X.Cents = T.Kind == IMP_OTHER ? T.Cents : (T.Cents < 0 ? -T.Cents : T.Cents);
            if (AssLib)
                X.Cents = Acct.Type == 'L' ? -T.Cents : T.Cents;
            X.Cleared = true;
            if (X.Id.Reg == Register_T::Checks) {
                X.CheckNo = T.CheckNo;
                X.Payee = T.Payee.substr(0, 25);
                X.Desc = T.Memo.substr(0, 30);
            } else {
                std::string D = T.Payee;
                // Registers other than checks have a single text, so payee and memo are joined:
                // "Grocer" and "Card 12" give "Grocer Card 12". A memo equal to the payee is not
                // repeated.
                if (!T.Memo.empty() && T.Memo != T.Payee)
                    D = D.empty() ? T.Memo : D + " " + T.Memo;
                X.Desc = D.substr(0, 30);
            }
            unsigned char Rec[REG_REC_MAX];
            Store_Pack_Entry(X, Rec);
            Store_Insert_Register_Rec(AllFiles, X.Id.Reg, Rec, X.Desc.c_str());
            // The same register, amount and cleared mark that Imp_Totals_Fit planned for this row;
            // a change to how amounts are stored here has to be made there too.
            Update_Totals(Totals, X.Id.Reg, static_cast<int32_t>(X.Cents), INFO_CLEARED, "I");
            ++Done.Added;
        }
        Ids.push_back(Imp_Account_Key(Acct));
        // The length field has 16 bits, so a longer identifier is cut to what it can state. An
        // empty one still makes a record of three bytes and is counted.
        const size_t L = std::min<size_t>(T.Id.size(), 65535);
        Own_Put16(Ids, static_cast<uint16_t>(L));
        Ids.insert(Ids.end(), T.Id.begin(), T.Id.begin() + static_cast<long>(L));
        ++Count;
    }
    std::vector<uint8_t> B;
    Own_Put32(B, Count);
    B.insert(B.end(), Ids.begin(), Ids.end());
    // The identifiers are kept last, inside the same operation, so that a
    // run cut short before the commit remembers nothing of an import whose
    // entries never reached the files.
    if (Done.Added + Done.Cleared > 0) {
        Own_File_Write(AllFiles, ImportedFile, B);
        Undo_Note_Own_File(ImportedFile, Before, B);
    }
    Store_Commit_Totals(Totals, AllFiles);
    // New payees and descriptions: the completion lists are built again.
    if (Done.Added > 0)
        Complete_Forget();
    return Done;
}
