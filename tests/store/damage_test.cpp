// Damaged description links and the words of the fatal-error window: what
// penwick-check refuses the start after an interrupted run refuses too; an
// entry whose description cannot be read is shown without it; a change never
// lets go of a description another entry names; and a fatal error names its
// cause in words.
#include <sys/wait.h>

#include <cstdio>

#include "engine/cbfile/cbfile.h"
#include "store/fldtabs.h"
#include "tests/childrun.h"
#include "tests/store/storefix.h"
#include "working/view.h"

namespace {

struct Checked {
    int Status;
    std::string Out;
};

Checked Run_Check()
{
    std::string Cmd = std::string(PENWICK_CHECK) + " . 2>&1";
    FILE *P = popen(Cmd.c_str(), "r");
    Checked R{-1, ""};
    if (P == nullptr)
        return R;
    char Buf[512];
    size_t N;
    while ((N = std::fread(Buf, 1, sizeof Buf, P)) > 0)
        R.Out.append(Buf, N);
    int St = pclose(P);
    R.Status = WIFEXITED(St) ? WEXITSTATUS(St) : -1;
    return R;
}

// Where a data file keeps a record's fields: block Pos after the 20-byte
// header, 8 bytes of links, then the record.
long Field_At(int RecLen, cbrpos_t Pos, int Off)
{
    return 20 + static_cast<long>(Pos - 1) * (RecLen + 8) + 8 + Off;
}

void Put_Bytes(const char *File, long At, const std::string &Bytes)
{
    std::fstream S(File, std::ios::in | std::ios::out | std::ios::binary);
    S.seekp(At);
    S.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

std::string U32(uint32_t V)
{
    std::string S(4, '\0');
    for (int i = 0; i < 4; i++)
        S[i] = static_cast<char>((V >> (8 * i)) & 0xFF);
    return S;
}

uint32_t Get_U32(const std::string &S, size_t At)
{
    uint32_t V = 0;
    for (int i = 3; i >= 0; i--)
        V = (V << 8) | static_cast<unsigned char>(S[At + i]);
    return V;
}

// One entry of the set: its file, record length, where its info byte and
// description pointer lie, and its position.
struct Entry {
    const char *File;
    int RecLen, InfoOff, PtrOff;
    cbrpos_t Pos;

    long Ptr_At() const { return Field_At(RecLen, Pos, PtrOff); }
    cbrpos_t Desc() const { return Get_U32(File_Bytes(File), static_cast<size_t>(Ptr_At())); }
    void Set_Desc(cbrpos_t D) const { Put_Bytes(File, Ptr_At(), U32(D)); }
    void Clear_Desc_Bit() const
    {
        long At = Field_At(RecLen, Pos, InfoOff);
        char Info = File_Bytes(File)[static_cast<size_t>(At)];
        Put_Bytes(File, At, std::string(1, static_cast<char>(Info & ~INFO_HASDESC)));
    }
};

// Marks the set as left open by a run that was cut short.
void Mark_Interrupted()
{
    Put_Bytes(MASTER_FNAME, 9, std::string(1, '\0'));
}

class Links : public StoreTest {
public:
    // Two checks, two expenses and two entries of the other-entries file,
    // each with a description of its own.
    Entry C1{}, C2{}, E1{}, E2{}, O1{}, O2{};

protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        Create_And_Open();
        C1 = {CHECKS_FNAME, CHECKS_REC_LEN, 42, 43, Add_Check(0, "1", "010593", "1.00", "N", "check one")};
        C2 = {CHECKS_FNAME, CHECKS_REC_LEN, 42, 43, Add_Check(0, "2", "010593", "2.00", "N", "check two")};
        E1 = {EXPENSES_FNAME, EXPENSES_REC_LEN, 8, 13, Add_Expense(0, "010593", "3.00", "N", "", "expense one")};
        E2 = {EXPENSES_FNAME, EXPENSES_REC_LEN, 8, 13, Add_Expense(0, "010693", "4.00", "N", "", "expense two")};
        O1 = {OTHER_FNAME, OTHER_REC_LEN, 8, 9, Add_Other(WIN_WD, 0, "010593", "5.00", "N", "deposit one")};
        O2 = {OTHER_FNAME, OTHER_REC_LEN, 8, 9, Add_Other(WIN_WOW, 0, "010593", "6.00", "N", "withdrawal two")};
        Close();
    }

    void Reopen()
    {
        int16_t Ok;
        Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        Open = true;
    }

    // Reads the entry of window W at Pos into slot 0; its description text.
    std::string Shown_Desc(int16_t W, cbrpos_t Pos)
    {
        cbfile_t *File = W == WIN_WC ? AF.Checks : W == WIN_WE ? AF.Expenses : AF.Other;
        Move_Fhere_Sub(File, &Pos, 0);
        Read_Record(AD, AF, W, 0);
        if (W == WIN_WC)
            return AD.WCData.WCDataItem[0]->Desc1;
        if (W == WIN_WE)
            return AD.WEData.WEDataItem[0]->Desc1;
        return OItem(W, 0)->Desc1;
    }

    // Slot 0 of the expenses window as the entry at Pos would show with the
    // description Desc, without reading the entry's description.
    void Expense_Item(cbrpos_t Pos, const char *Date, const char *Amount, const char *Desc)
    {
        Set_Account(WIN_WE, 0, 'E');
        WEDataItem_T *It = AD.WEData.WEDataItem[0];
        std::memset(It, 0, sizeof *It);
        Copy_Text(It->Date, Date, sizeof It->Date);
        Copy_Text(It->Amount, Amount, sizeof It->Amount);
        Copy_Text(It->Paid, "N", sizeof It->Paid);
        Copy_Text(It->Desc1, Desc, sizeof It->Desc1);
        It->CBCurPos = Pos;
    }

    uint32_t Desc_Count() { return AF.Desc->lsp->lshdr.reccnt; }
};

TEST_F(Links, TheStartAfterAnInterruptedRunRefusesWhatPenwickCheckRefuses)
{
    struct Case {
        const char *Name;
        void (*Apply)(Links &T);
        const char *File;   // the file the window names; null: the start goes on
        const char *Check;  // what penwick-check says
    };
    const Case Cases[] = {
        {"expense naming no live description", [](Links &T) { T.E1.Set_Desc(99); }, "DATA.DIR/QZREXF.DAT",
         "DATA.DIR/QZREXF.DAT record"},
        {"other entry naming no live description", [](Links &T) { T.O2.Set_Desc(77); }, "DATA.DIR/QZROTF.DAT",
         "which is no live record"},
        {"description bit with pointer 0", [](Links &T) { T.E2.Set_Desc(0); }, "DATA.DIR/QZREXF.DAT",
         "names description 0"},
        {"expense sharing a check's description", [](Links &T) { T.E2.Set_Desc(T.C1.Desc()); }, "DATA.DIR/QZREXF.DAT",
         "share description"},
        {"two other entries sharing one", [](Links &T) { T.O2.Set_Desc(T.O1.Desc()); }, "DATA.DIR/QZROTF.DAT",
         "share description"},
        {"a description no entry names", [](Links &T) { T.C2.Clear_Desc_Bit(); }, nullptr, "is named by no entry"},
    };
    UIEND();
    std::string Saved = TmpDir + "/saved";
    std::filesystem::copy("DATA.DIR", Saved);
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        std::filesystem::remove_all("DATA.DIR");
        std::filesystem::copy(Saved, "DATA.DIR");
        C.Apply(*this);
        Checked R = Run_Check();
        EXPECT_EQ(R.Status, C.File != nullptr ? 1 : 0) << R.Out;
        EXPECT_TRUE(childrun::Has(R.Out, C.Check)) << R.Out;

        Mark_Interrupted();
        childrun::Outcome Started = childrun::Run_Program({});
        EXPECT_EQ(Started.Status, -1);
        if (C.File == nullptr) {
            EXPECT_FALSE(childrun::Has(Started.Screen, "Fatal Error")) << Started.Screen;
            EXPECT_TRUE(childrun::Has(Started.Screen, "Enter=Select")) << Started.Screen;
            continue;
        }
        EXPECT_TRUE(childrun::Has(Started.Screen, " Fatal Error ")) << Started.Screen;
        EXPECT_TRUE(childrun::Has(Started.Screen, "Store_Check_Links")) << Started.Screen;
        EXPECT_TRUE(childrun::Has(Started.Screen, std::string("Data set damaged (") + C.File + "): run penwick-check"))
            << Started.Screen;
        // The damage stays refused at the next start too.
        childrun::Outcome Again = childrun::Run_Program({});
        EXPECT_TRUE(childrun::Has(Again.Screen, "Store_Check_Links")) << Again.Screen;
    }
}

// The links are part of the whole check wherever it runs: a start after a
// proper close checks only the headers, one asked for the whole check
// refuses a shared description as the start after an interrupted run does.
TEST_F(Links, TheWholeCheckAskedForCoversTheLinks)
{
    UIEND();
    E2.Set_Desc(C1.Desc());
    // Each run below ends without closing the set: the second starts from
    // the set as it was closed.
    std::string Saved = TmpDir + "/saved";
    std::filesystem::copy("DATA.DIR", Saved);
    childrun::Outcome Plain = childrun::Run_Program({});
    EXPECT_FALSE(childrun::Has(Plain.Screen, "Fatal Error")) << Plain.Screen;
    EXPECT_TRUE(childrun::Has(Plain.Screen, "Enter=Select")) << Plain.Screen;
    std::filesystem::remove_all("DATA.DIR");
    std::filesystem::copy(Saved, "DATA.DIR");
    Store_Ask_Full_Check();
    childrun::Outcome Asked = childrun::Run_Program({});
    EXPECT_TRUE(childrun::Has(Asked.Screen, "Store_Check_Links")) << Asked.Screen;
    EXPECT_TRUE(childrun::Has(Asked.Screen, "Data set damaged (DATA.DIR/QZREXF.DAT): run penwick-check"))
        << Asked.Screen;
}

TEST_F(Links, AnEntryWhoseDescriptionCannotBeReadIsShownWithoutItAndTheUserToldOnce)
{
    E1.Set_Desc(99);
    O1.Set_Desc(12345);
    std::string Saved = TmpDir + "/saved";
    std::filesystem::copy("DATA.DIR", Saved);
    // Each run below ends without closing the set; the next one starts
    // from the set as it was closed.
    auto Restore = [&] {
        std::filesystem::remove_all("DATA.DIR");
        std::filesystem::copy(Saved, "DATA.DIR");
    };
    // In a child: the message is given once a run.
    childrun::Outcome R = childrun::Run_In_Child([this] {
        Reopen();
        ui_script_keys({KC_SPACE});
        bool Ok = Shown_Desc(WIN_WE, E1.Pos).empty() && std::strcmp(AD.WEData.WEDataItem[0]->Amount, "3.00") == 0 &&
                  ui_script_left() == 0;
        // No key is left: a second message would end the run.
        Ok = Ok && Shown_Desc(WIN_WD, O1.Pos).empty() && std::strcmp(OItem(WIN_WD, 0)->Amount, "5.00") == 0;
        Ok = Ok && Shown_Desc(WIN_WE, E2.Pos) == "expense two" && Shown_Desc(WIN_WE, E1.Pos).empty();
        return Ok ? 0 : 2;
    });
    EXPECT_EQ(R.Status, 0) << R.Screen;

    // The whole program, its set closed properly: the message comes up
    // while the registers are filled, and the start goes on after a key.
    UIEND();
    Restore();
    childrun::Outcome Told = childrun::Run_Program({});
    EXPECT_EQ(Told.Status, -1);
    EXPECT_TRUE(childrun::Has(Told.Screen, " Description Missing ")) << Told.Screen;
    EXPECT_TRUE(childrun::Has(Told.Screen, "run penwick-check")) << Told.Screen;
    Restore();
    childrun::Outcome Then = childrun::Run_Program({KC_SPACE});
    EXPECT_FALSE(childrun::Has(Then.Screen, "Description Missing")) << Then.Screen;
    EXPECT_FALSE(childrun::Has(Then.Screen, "Fatal Error")) << Then.Screen;
    EXPECT_TRUE(childrun::Has(Then.Screen, "Enter=Select")) << Then.Screen;
}

TEST_F(Links, AChangeNeverLetsGoOfADescriptionAnotherEntryNames)
{
    struct Case {
        const char *Name;
        bool Shared;     // E2 shares C1's description, else E1 names no live one
        const char *Op;  // "delete", or "change" to Text
        bool OnE;        // the change is made on the expense, else on the check
        const char *Text;
        const char *WantE;  // the expense's description afterwards (E2 or E1)
    };
    // A description shared by two entries is refused at the start after an
    // interrupted run and by penwick-check (above); the writes themselves
    // trust that each description has one entry, so only a dead link is
    // met here.
    const Case Cases[] = {
        {"delete the expense naming no live description", false, "delete", true, "", nullptr},
        {"give it a text", false, "change", true, "a fresh text", "a fresh text"},
        {"take its text away", false, "change", true, "", ""},
    };
    std::string Saved = TmpDir + "/saved";
    std::filesystem::copy("DATA.DIR", Saved);
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        std::filesystem::remove_all("DATA.DIR");
        std::filesystem::copy(Saved, "DATA.DIR");
        const Entry &E = C.Shared ? E2 : E1;
        if (C.Shared)
            E2.Set_Desc(C1.Desc());
        else
            E1.Set_Desc(99);
        Reopen();
        const uint32_t Descs = Desc_Count();
        const char *Date = C.Shared ? "010693" : "010593";
        const char *Amount = C.Shared ? "4.00" : "3.00";
        if (C.OnE) {
            Expense_Item(E.Pos, Date, Amount, C.Text);
            if (std::strcmp(C.Op, "delete") == 0)
                Delete_Record(AD, AF, WIN_WE, 0);
            else
                Write_Record(AD, AF, WIN_WE, 0, "R");
        } else {
            EXPECT_EQ(Shown_Desc(WIN_WC, C1.Pos), "check one");
            Delete_Record(AD, AF, WIN_WC, 0);
        }
        // The check keeps its description while it is there; the shared one
        // stays as long as one entry names it.
        if (C.OnE) {
            EXPECT_EQ(Shown_Desc(WIN_WC, C1.Pos), "check one");
        }
        if (C.WantE != nullptr) {
            EXPECT_EQ(Shown_Desc(WIN_WE, E.Pos), C.WantE);
        }
        // No description went; a new text got a record of its own.
        const bool Added = std::strcmp(C.Op, "change") == 0 && C.Text[0] != '\0';
        EXPECT_EQ(Desc_Count(), Descs + (Added ? 1u : 0u));
        Close();
        // Every case leaves sound links behind (the description the damage
        // took from the expense is left, named by no entry).
        Checked R = Run_Check();
        EXPECT_EQ(R.Status, 0) << R.Out;
    }
}

TEST_F(Links, TheFatalErrorWindowNamesTheCauseAndTheFileInWords)
{
    struct Case {
        const char *Name;
        void (*Apply)();
        const char *Fields;  // the operation, error and texts, as before
        const char *Words;
    };
    const Case Cases[] = {
        {"missing expenses file", [] { std::filesystem::remove(EXPENSES_FNAME); }, "Open_Data_Files",
         "File missing: DATA.DIR/QZREXF.DAT"},
        {"index cut short", [] { std::filesystem::resize_file(CHECKS_I1_FNAME, 30); }, "cblock",
         "Data set damaged (DATA.DIR/QZRCKF.DAT): run penwick-check"},
    };
    UIEND();
    std::string Saved = TmpDir + "/saved";
    std::filesystem::copy("DATA.DIR", Saved);
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        std::filesystem::remove_all("DATA.DIR");
        std::filesystem::copy(Saved, "DATA.DIR");
        C.Apply();
        childrun::Outcome R = childrun::Run_Program({});
        EXPECT_TRUE(childrun::Has(R.Screen, " Fatal Error ")) << R.Screen;
        EXPECT_TRUE(childrun::Has(R.Screen, C.Fields)) << R.Screen;
        EXPECT_TRUE(childrun::Has(R.Screen, C.Words)) << R.Screen;
        EXPECT_TRUE(childrun::Has(R.Screen, "ESC Quit")) << R.Screen;
    }
}

}  // namespace
