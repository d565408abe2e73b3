// Copies of backups in another folder: checked there once written and
// rotated beside other sets' copies; an encrypted copy restores with its
// passphrase, and every bad copy (a wrong passphrase, a changed byte, cut
// short, another set's) is refused with nothing changed; and the Backups
// menu's Copy To... and the restore of a copy from its list.
#include <unistd.h>

#include <filesystem>

#include "menus/menu.h"
#include "store/backup.h"
#include "store/offsite.h"
#include "store/prefs.h"
#include "tests/childrun.h"
#include "tests/store/dump.h"
#include "tests/store/storefix.h"

namespace fs = std::filesystem;

namespace {

const char Secret[] = "correct horse battery staple";
const OffsitePass_T Pass{Secret, sizeof Secret - 1};

class Offsite : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        unsetenv("PENWICK_BACKUP_DIR");
        fs::create_directory("usb");
    }

    void Fill()
    {
        Add_Check(0, "101", "010293", "12.50", "N", "groceries from the market");
        Add_Expense(0, "010593", "40.00", "N", "", "power");
        Add_Other(WIN_WD, 0, "010193", "1000.00", "N", "salary");
    }

    std::string Make()
    {
        std::string Path, Err;
        EXPECT_TRUE(Backup_Create(AF, BK_USER, &Path, &Err)) << Err;
        return Path;
    }

    std::string Copy(const std::string &Backup, OffsitePass_T P)
    {
        std::string C, Err;
        EXPECT_TRUE(Offsite_Copy(Backup, "usb", P, &C, &Err)) << Err;
        return C;
    }

    // A copy made of another data set (in a folder of its own) into usb.
    std::string Other_Sets_Copy(OffsitePass_T P)
    {
        const fs::path Here = fs::current_path();
        fs::create_directory("other");
        fs::current_path("other");
        Create_Data_Files();
        AllFiles_T Other{};
        AllData_T *OD = new AllData_T{};
        Resize_Data_Structures(*OD, WIN_ALL, 0);
        int16_t Ok;
        Open_Data_Files(OD->Totals, OD->Header, Other, &Ok);
        std::string Path, Err, C;
        EXPECT_TRUE(Backup_Create(Other, BK_USER, &Path, &Err)) << Err;
        EXPECT_TRUE(Offsite_Copy(Path, "../usb", P, &C, &Err)) << Err;
        Close_Data_Files(OD->Totals, OD->Header, Other);
        Free_Data_Structures(*OD);
        delete OD;
        fs::current_path(Here);
        return "usb/" + fs::path(C).filename().string();
    }

    size_t Own_Copies()
    {
        size_t N = 0;
        for (const OffsiteCopy_T &C : Offsite_List("usb"))
            N += C.Own ? 1 : 0;
        return N;
    }
};

TEST_F(Offsite, APlainCopyIsCheckedThereAndTheOldCopiesOfTheSetAreRotated)
{
    Create_And_Open();
    Fill();
    const std::string Foreign = Other_Sets_Copy({});
    std::vector<std::string> Made;
    for (int i = 0; i < OFFSITE_KEEP + 2; i++) {
        Add_Check(0, std::to_string(300 + i).c_str(), "030393", "1.00");
        Made.push_back(Copy(Make(), {}));
        EXPECT_EQ(Offsite_Verify(Made.back(), {}), "") << Made.back();
    }
    EXPECT_EQ(Own_Copies(), size_t(OFFSITE_KEEP));
    EXPECT_FALSE(fs::exists(Made[0]));
    EXPECT_FALSE(fs::exists(Made[1]));
    EXPECT_TRUE(fs::exists(Made.back()));
    EXPECT_TRUE(fs::exists(Foreign)) << "another set's copy stays";
    // The copy is the backup as it is: it restores as a backup does.
    std::string Backup, Err, Safety;
    ASSERT_TRUE(Offsite_Unpack(Made.back(), {}, &Backup, &Err)) << Err;
    EXPECT_EQ(Backup, Made.back());
    // A copy of the same backup again is the one already there.
    const std::string Latest = Offsite_Latest_Backup();
    EXPECT_EQ(Copy(Latest, {}), Made.back());
    // A changed byte in a copy is found.
    const std::string F = Made.back() + "/DATA.DIR/QZRCKF.DAT";
    std::string B = File_Bytes(F);
    B[B.size() / 2] ^= 1;
    Put_Bytes(F, B);
    EXPECT_NE(Offsite_Verify(Made.back(), {}).find("QZRCKF.DAT has the wrong checksum"), std::string::npos);
    // A folder that is not there, and the backup folder itself, are refused.
    std::string C;
    EXPECT_FALSE(Offsite_Copy(Latest, "nowhere", {}, &C, &Err));
    EXPECT_NE(Err.find("does not exist"), std::string::npos) << Err;
    EXPECT_FALSE(Offsite_Copy(Latest, "BACKUP.DIR", {}, &C, &Err));
    EXPECT_NE(Err.find("another folder"), std::string::npos) << Err;
}

TEST_F(Offsite, AnEncryptedCopyHoldsNoPlainTextAndRestoresWithItsPassphrase)
{
    Create_And_Open();
    Fill();
    const std::string Backup = Make();
    const std::string AtBackup = dump::Data_Set(AF);
    const std::string C = Copy(Backup, Pass);
    EXPECT_TRUE(Offsite_Is_Encrypted(C)) << C;
    EXPECT_EQ(Offsite_Verify(C, Pass), "");
    // The same backup again: the copy there is taken, unless it has
    // another passphrase.
    EXPECT_EQ(Copy(Backup, Pass), C);
    const std::string Other = Copy(Backup, {"another", 7});
    EXPECT_NE(Other, C);
    EXPECT_EQ(Offsite_Verify(Other, {"another", 7}), "");
    const std::string Bytes = File_Bytes(C);
    EXPECT_EQ(Bytes.find("groceries from the market"), std::string::npos);
    EXPECT_EQ(Bytes.find("PENWICK BACKUP"), std::string::npos);
    EXPECT_EQ(Bytes.find(Secret), std::string::npos);
    Add_Check(0, "102", "010393", "20.00", "N", "after the backup");
    // The backup itself is gone (the disk of the machine failed): the copy
    // is opened into the backup folder and restored from there.
    fs::remove_all(Backup);
    std::string Unpacked, Err, Safety;
    ASSERT_TRUE(Offsite_Unpack(C, Pass, &Unpacked, &Err)) << Err;
    EXPECT_EQ(Backup_Verify(Unpacked, &Err), 0) << Err;
    ASSERT_TRUE(Backup_Restore(AD.Totals, AD.Header, AF, Unpacked, &Safety, &Err)) << Err;
    EXPECT_EQ(dump::Data_Set(AF), AtBackup);
}

// Each bad copy is refused with its reason, and neither the data set nor
// the backup folder changes.
TEST_F(Offsite, EveryBadCopyIsRefusedWithItsReasonAndNothingChanged)
{
    Create_And_Open();
    Fill();
    const std::string Good = Copy(Make(), Pass);
    const std::string G = File_Bytes(Good);
    const std::string Foreign = Other_Sets_Copy(Pass);
    fs::remove_all(Offsite_Latest_Backup());
    Add_Check(0, "102", "010393", "20.00");
    struct Case_T {
        const char *Name;
        std::string Bytes;
        const char *Pass;
        const char *Says;
    };
    auto Flip = [&](size_t At) {
        std::string B = G;
        B[At] = static_cast<char>(B[At] ^ 0x10);
        return B;
    };
    const std::string Foreign_Bytes = File_Bytes(Foreign);
    const Case_T Cases[] = {
        {"a wrong passphrase", G, "Tr0ub4dor&3", "the passphrase is wrong"},
        {"no passphrase", G, "", "its passphrase is needed"},
        {"a byte of the header", Flip(40), Secret, "header checksum is wrong"},
        {"a byte of the first file", Flip(200), Secret, "fails its authentication"},
        {"a byte in the middle", Flip(G.size() / 2), Secret, "fails its authentication"},
        {"the last byte", Flip(G.size() - 1), Secret, "fails its authentication"},
        {"cut in the middle", G.substr(0, G.size() / 2), Secret, "cut short"},
        {"cut by one byte", G.substr(0, G.size() - 1), Secret, "cut short"},
        {"only the header", G.substr(0, 96), Secret, "cut short"},
        {"bytes after the end", G + "more", Secret, "goes on after its last file"},
        {"another set's copy", Foreign_Bytes, Secret, "another data set"},
        {"not a copy", "hello", Secret, "not an encrypted copy"},
    };
    const std::string Before = dump::Data_Set(AF);
    const size_t Backups = Backup_List().size();
    for (const Case_T &C : Cases) {
        SCOPED_TRACE(C.Name);
        const std::string P = "usb/20270101-000000-9.PNWX";
        Put_Bytes(P, C.Bytes);
        std::string Path, Err;
        EXPECT_FALSE(Offsite_Unpack(P, {C.Pass, std::strlen(C.Pass)}, &Path, &Err));
        EXPECT_NE(Err.find(C.Says), std::string::npos) << Err;
        EXPECT_EQ(dump::Data_Set(AF), Before);
        EXPECT_EQ(Backup_List().size(), Backups);
        for (const auto &E : fs::directory_iterator("BACKUP.DIR"))
            EXPECT_NE(E.path().filename().string().rfind(".new-", 0), 0u) << E.path();
    }
    // The good copy still opens.
    std::string Path, Err;
    EXPECT_TRUE(Offsite_Unpack(Good, Pass, &Path, &Err)) << Err;
}

// Backups, Copy To...: the folder, encryption on, the passphrase twice (in
// fields that show nothing of it); then Restore From Backup lists the copy
// and restores it after its passphrase.  The windows a step leaves up are
// seen in a child whose keys run out there.
TEST_F(Offsite, CopyToAndTheRestoreOfTheCopyThroughTheBackupsMenu)
{
    Create_And_Open();
    Fill();
    Make();
    const std::string AtBackup = dump::Data_Set(AF);
    AllWindows_T AW{};
    alignas(16) unsigned char Fmts[16] = {};
    Running_T R{AD, AF, *reinterpret_cast<AllFmts_T *>(Fmts), AW};
    // END goes to the last copy: the line above the last one.
    auto Keys = [](std::initializer_list<std::string> Parts) {
        std::vector<unsigned> K;
        for (const std::string &P : Parts) {
            if (P == "\n") {
                K.push_back(KC_ENTER);
                continue;
            }
            if (P == "END") {
                K.push_back(KC_END);
                K.push_back(KC_UP);
                continue;
            }
            if (P == "DOWN") {
                K.push_back(KC_DOWN);
                continue;
            }
            for (char C : P)
                K.push_back(static_cast<unsigned char>(C));
        }
        return K;
    };
    auto Seen = [&](const std::vector<unsigned> &K, uint8_t (*Item)(Running_T &)) {
        return childrun::Run_In_Child([&] {
            ui_script_keys(K);
            Item(R);
            return 0;
        });
    };
    // The passphrase typed shows nothing.
    childrun::Outcome O = Seen(Keys({"usb", "\n", "Y", "\n", Secret}), BACKUP_COPY_TO);
    EXPECT_TRUE(childrun::Has(O.Screen, "Passphrase")) << O.Text();
    EXPECT_FALSE(childrun::Has(O.Screen, Secret)) << O.Text();
    EXPECT_FALSE(childrun::Has(O.Screen, "correct")) << O.Text();
    // The copy made, and what it says.
    const std::vector<unsigned> Copying = Keys({"usb", "\n", "Y", "\n", Secret, "\n", Secret, "\n"});
    O = Seen(Copying, BACKUP_COPY_TO);
    EXPECT_TRUE(childrun::Has(O.Screen, " Backup Copied ")) << O.Text();
    EXPECT_TRUE(childrun::Has(O.Screen, "every file matches")) << O.Text();
    fs::remove_all("usb");
    fs::create_directory("usb");
    std::vector<unsigned> Closing = Copying;
    Closing.push_back(KC_ENTER);
    ui_script_keys(Closing);
    BACKUP_COPY_TO(R);
    ASSERT_EQ(Offsite_List("usb").size(), 1u);
    EXPECT_TRUE(Offsite_List("usb")[0].Encrypted);
    EXPECT_EQ(Pref_Get("backup.copyto.last"), "usb");
    Add_Check(0, "102", "010393", "20.00", "N", "after the copy");
    fs::remove_all(Offsite_Latest_Backup());
    const std::string Changed = dump::Data_Set(AF);

    // The restore list shows the copy as its last line; a wrong passphrase
    // is refused and nothing changes.
    O = Seen({}, BACKUP_RESTORE);
    EXPECT_TRUE(childrun::Has(O.Screen, "encrypted copy")) << O.Text();
    EXPECT_TRUE(childrun::Has(O.Screen, "Copies in another folder...")) << O.Text();
    // A folder the menu never copied to (penwick backup --to) is named on
    // the list's last line; its copies are listed then.
    {
        fs::create_directory("elsewhere");
        std::string Path, Err, C;
        ASSERT_TRUE(Backup_Create(AF, BK_USER, &Path, &Err)) << Err;
        ASSERT_TRUE(Offsite_Copy(Path, "elsewhere", {}, &C, &Err)) << Err;
        fs::remove_all(Path);
        std::vector<unsigned> K = {KC_END, KC_ENTER};
        for (char Ch : std::string("elsewhere"))
            K.push_back(static_cast<unsigned char>(Ch));
        K.push_back(KC_ENTER);
        O = Seen(K, BACKUP_RESTORE);
        EXPECT_TRUE(childrun::Has(O.Screen, "entries  copy")) << O.Text();
        O = Seen({KC_END, KC_ENTER, 'n', 'o', 'n', 'e', KC_ENTER}, BACKUP_RESTORE);
        EXPECT_TRUE(childrun::Has(O.Screen, " No Copies ")) << O.Text();
        fs::remove_all("elsewhere");
    }
    O = Seen(Keys({"END", "\n", "wrong", "\n"}), BACKUP_RESTORE);
    EXPECT_TRUE(childrun::Has(O.Screen, " Backup Not Restored ")) << O.Text();
    EXPECT_TRUE(childrun::Has(O.Screen, "passphrase is wrong")) << O.Text();
    EXPECT_EQ(dump::Data_Set(AF), Changed);
    // The right one: asked whether to restore, Restore, and it is done.
    ui_script_keys(Keys({"END", "\n", Secret, "\n", "DOWN", "\n", "\n"}));
    EXPECT_EQ(BACKUP_RESTORE(R), STATUS_RESTORED);
    EXPECT_EQ(dump::Data_Set(AF), AtBackup);
}

}  // namespace
