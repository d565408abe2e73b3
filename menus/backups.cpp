// The Backups pull-down: a new backup, freshening the latest one, the
// restore from a backup (or a copy) chosen in a list, the copy of the
// latest backup to another folder and the copy at the end of a run.  The work is the store's
// (store/backup.h); these routines talk to the user.
#include <algorithm>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

#include "menus/menu.h"
#include "menus/savefile.h"
#include "services/messages.h"
#include "store/backup.h"
#include "store/fileio.h"
#include "store/datadir.h"
#include "store/offsite.h"
#include "store/prefs.h"
#include "store/undo.h"
#include "ui/entry.h"
#include "ui/selstr.h"
#include "ui/ui.h"
#include "working/dataio.h"
#include "services/layout.h"

// Declared here, outside the unnamed namespace, because Latest_Or_New below uses it before its
// definition.
std::string Copy_Damaged(const std::string &Damage);

namespace {

// A message window of the given lines (each wrapped), then "Press any key".
void Tell(const char *Title, const std::vector<std::string> &Parts)
{
    Show_Wrapped_Message(Title, Parts, 46, true);
}

constexpr int HELP_COPY_TO = 183;
constexpr int HELP_COPY_AT_EXIT = 184;
constexpr int HELP_RESTORE = 182;
constexpr size_t FOLDER_MAX = 1024;
const char FolderPicture[] = "**************************************************************";  // 62 shown
const char PassPicture[] = "**************************************************************";

// The folder Copy To... used last, offered again.
const char PREF_COPY_LAST[] = "backup.copyto.last";

// Only blanks at the two ends go; blanks inside a folder name stay, and a text of blanks alone
// becomes empty, which the callers read as no folder.
std::string Trimmed(const char *B)
{
    std::string S = B;
    while (!S.empty() && S.back() == ' ')
        S.pop_back();
    while (!S.empty() && S.front() == ' ')
        S.erase(0, 1);
    return S;
}

// A passphrase typed into the buffer of a secret field; wiped when it goes,
// with the kit's work buffers of the form.
struct Pass_T {
    char A[OFFSITE_PASS_MAX + 1] = {};
    char B[OFFSITE_PASS_MAX + 1] = {};
    size_t Len = 0;
    // The destructor wipes on every early return too; the callers also call Wipe themselves to
    // have the text gone sooner.
    ~Pass_T() { Wipe(); }
    void Wipe()
    {
        Offsite_Wipe(A, sizeof A);
        Offsite_Wipe(B, sizeof B);
        Len = 0;
    }
    // The length is 0 until Take has run, and that is what Offsite_Copy receives for a copy that
    // is not to be encrypted.
    OffsitePass_T Get() const { return {A, Len}; }
    // Takes the typed text: trailing blanks of the field are not part of it.
    void Take()
    {
        Len = std::strlen(A);
        // Each blank taken off is overwritten with a zero byte, so A and Len stay in step: "abc  "
        // ends as "abc" with Len 3.
        while (Len > 0 && A[Len - 1] == ' ')
            A[--Len] = '\0';
    }
};

void Wipe_Field(int Tag)
{
    // Tag 2 has no field when the passphrase is asked once, so a missing field is passed over. The
    // wipe covers the buffer's extra room beyond the field width as well.
    if (entfld_t *F = FLDLOC(Tag); F != nullptr && F->wbuf != nullptr)
        Offsite_Wipe(F->wbuf, static_cast<size_t>(F->width) + ENT_WBUF_ROOM);
}

// Asks for the passphrase of an encrypted copy (Again: twice, for a new
// one); false after Esc.  The fields show nothing of what is typed.
bool Ask_Passphrase(const char *Title, bool Again, Pass_T &P)
{
    const SettingsFileRec_T &S = CurSettingsRecord;
    for (;;) {
        if (WPOPUP(POP_CENTER_COLS, 9, 0, Again ? 16 : 14, 71, BOX_DOUBLE, S.BorderAttr, S.WindowAttr) < 0)
            Abortm("Ask_Passphrase", 'T', "WPopup", "");
        WTITLE(Title, TTL_CENTER, S.TitleAttr);
        WPRINTS(0, 1, S.WindowAttr, "Passphrase (nothing of it shows as you type):");
        if (Again)
            WPRINTS(2, 1, S.WindowAttr, "The same passphrase again:");
        WPRINTS(Again ? 4 : 2, 1, S.WindowAttr, "Enter=Accept  ESC=Cancel  F1=Help");
        // Wiped before the fields are set up, so an attempt that was refused is not offered again.
        P.Wipe();
        if (ENTDEF(S.WindowAttr, S.InputFieldAttr, 2) != 0 ||
            ENTFLD(1, 1, P.A, PassPicture, ENT_SECRET, 1, ENT_MODE_BLANK, nullptr, HELP_COPY_TO) != 0 ||
            FLDSCR(OFFSITE_PASS_MAX) != 0 ||
            (Again && (ENTFLD(3, 1, P.B, PassPicture, ENT_SECRET, 2, ENT_MODE_BLANK, nullptr, HELP_COPY_TO) != 0 ||
                       FLDSCR(OFFSITE_PASS_MAX) != 0)))
            Abortm("Ask_Passphrase", 'T', "EntDef", "");
        const int Rc = ENTGET(1);
        // The kit's own buffers are wiped straight after the input, before the result is looked
        // at, so Esc is covered too.
        Wipe_Field(1);
        Wipe_Field(2);
        WCLOSE();
        if (Rc != ENT_DONE) {
            P.Wipe();
            return false;
        }
        // Compared before Take, which strips trailing blanks from A only; afterwards a blank typed
        // at the end of both would make them differ.
        const bool Same = !Again || std::strcmp(P.A, P.B) == 0;
        P.Take();
        if (Same && P.Len > 0)
            return true;
        Tell(" Passphrase Not Taken ", {P.Len == 0 ? "The passphrase is empty." : "The two passphrases differ.",
                                        "Type it again, or Esc to give up."});
    }
}

// Asks the folder of a copy and (Encrypt not null) whether to encrypt it;
// false after Esc.
bool Ask_Copy_Folder(const char *Title, std::string *Folder, bool *Encrypt, int Help)
{
    const SettingsFileRec_T &S = CurSettingsRecord;
    if (WPOPUP(POP_CENTER_COLS, 9, 0, Encrypt != nullptr ? 15 : 14, 71, BOX_DOUBLE, S.BorderAttr, S.WindowAttr) < 0)
        Abortm("Ask_Copy_Folder", 'T', "WPopup", "");
    WTITLE(Title, TTL_CENTER, S.TitleAttr);
    // The three uses are told apart by the help number and by whether Encrypt is given: the copy
    // at exit, the copy now, and the restore, which passes null.
    const char *What = Help == HELP_COPY_AT_EXIT ? "Folder (empty: no copy at the end of a run):"
                       : Encrypt != nullptr      ? "Folder (a USB disk, a network or synced folder):"
                                                 : "Folder that holds the copies:";
    WPRINTS(0, 1, S.WindowAttr, What);
    if (Encrypt != nullptr)
        WPRINTS(2, 1, S.WindowAttr, "Encrypt with a passphrase (Y/N):");
    WPRINTS(Encrypt != nullptr ? 3 : 2, 1, S.WindowAttr, "Enter=Accept  ESC=Cancel  F1=Help");
    char Buf[FOLDER_MAX + 1];
    std::snprintf(Buf, sizeof Buf, "%s", Folder->c_str());
    char Yes[2] = {Encrypt != nullptr && *Encrypt ? 'Y' : 'N', 0};
    if (ENTDEF(S.WindowAttr, S.InputFieldAttr, 2) != 0 ||
        ENTFLD(1, 1, Buf, FolderPicture, ENT_TRIM | ENT_FRESH, 1, ENT_MODE_ADD, nullptr, Help) != 0 ||
        FLDSCR(FOLDER_MAX) != 0 ||
        (Encrypt != nullptr && ENTFLD(2, 34, Yes, "Y", 0, 2, ENT_MODE_ADD, nullptr, Help) != 0))
        Abortm("Ask_Copy_Folder", 'T', "EntDef", "");
    const int Rc = ENTGET(1);
    WCLOSE();
    // After Esc neither *Folder nor *Encrypt has been touched. An accepted empty folder still
    // returns true; the caller decides what it means.
    if (Rc != ENT_DONE)
        return false;
    *Folder = Trimmed(Buf);
    if (Encrypt != nullptr)
        *Encrypt = Yes[0] == 'Y';
    return true;
}

// The latest backup of the set, made first when there is none.  "" and a
// window saying why when none could be made.
std::string Latest_Or_New(AllFiles_T &AllFiles, bool *Made)
{
    *Made = false;
    // An existing backup is taken as it is, even when the data has changed since; a new one is
    // made only when there is none.
    std::string Latest = Offsite_Latest_Backup();
    if (!Latest.empty())
        return Latest;
    std::string Path, Err, Damage;
    Display_Working_Message("Writing the backup...");
    const bool Ok = Backup_Create(AllFiles, BK_USER, &Path, &Err, &Damage);
    WCLOSE();
    if (!Ok) {
        Tell(" Copy Failed ",
             {"There was no backup to copy, and none could be made: " + Err + ".", "Your data is unchanged."});
        return "";
    }
    // Backup_Create can succeed and still report damage; such a backup is not handed on for
    // copying, and *Made stays false.
    if (!Damage.empty()) {
        Tell(" Copy Failed ", {"There was no backup to copy; the one made now", Copy_Damaged(Damage)});
        return "";
    }
    *Made = true;
    return Path;
}

// "MM/DD/YYYY HH:MM:SS" of a name YYYYMMDD-HHMMSS.
std::string When_Of_Name(const std::string &N)
{
    // The time ends at character 15, so a shorter name is returned as it stands; substr would
    // throw for a start past the end.
    if (N.size() < 15)
        return N;
    // Month, day and year come from places 4, 6 and 0, the time from 9, 11 and 13; place 8 is the
    // dash.
    return N.substr(4, 2) + "/" + N.substr(6, 2) + "/" + N.substr(0, 4) + " " + N.substr(9, 2) + ":" + N.substr(11, 2) +
           ":" + N.substr(13, 2);
}

// The folders whose copies the restore list shows.
std::vector<std::string> Copy_Folders()
{
    std::vector<std::string> V;
    for (const char *Key : {PREF_COPY_TO, PREF_COPY_LAST}) {
        const std::string F = Pref_Get(Key);
        // Both settings may name the same folder, whose copies would otherwise be listed twice.
        if (!F.empty() && std::find(V.begin(), V.end(), F) == V.end())
            V.push_back(F);
    }
    return V;
}

}  // namespace

uint8_t BACKUP_COPY_TO(Running_T &R)
{
    // The folder used last comes first; without one the folder of the copy at exit is offered.
    std::string Folder = Pref_Get(PREF_COPY_LAST, Pref_Get(PREF_COPY_TO));
    bool Encrypt = Pref_Get(PREF_COPY_ENCRYPT) == "1";
    if (!Ask_Copy_Folder(" Copy The Latest Backup To ", &Folder, &Encrypt, HELP_COPY_TO) || Folder.empty())
        return STATUS_KEEP;
    Pass_T Pass;
    // Asked before Latest_Or_New, so giving up here leaves no new backup behind.
    if (Encrypt && !Ask_Passphrase(" Passphrase Of The Copy ", true, Pass))
        return STATUS_KEEP;
    bool Made = false;
    const std::string Latest = Latest_Or_New(R.AllFiles, &Made);
    if (Latest.empty())
        return STATUS_KEEP;
    std::string Copy, Err;
    Display_Working_Message(Encrypt ? "Encrypting and copying the backup..." : "Copying the backup...");
    // The path is resolved only for the copy; the preference below keeps the folder as it was
    // typed.
    const bool Ok = Offsite_Copy(Latest, Resolve_User_Path(Folder), Pass.Get(), &Copy, &Err);
    WCLOSE();
    // The passphrase goes as soon as the copy is done, before a window waits for a key.
    Pass.Wipe();
    if (!Ok) {
        Tell(" Copy Failed ", {"No copy was made: " + Err + ".", "Your data and backups are unchanged."});
        return STATUS_KEEP;
    }
    // This routine does not refuse a read-only set; the preference is just left unwritten then. A
    // folder is remembered only after a copy that worked.
    if (Store_Read_Only() == 0)
        Pref_Set(R.AllFiles, PREF_COPY_LAST, Folder);
    std::vector<std::string> Lines = {
        (Made ? "A new backup was made and copied to" : "The latest backup was copied to"), Copy,
        "and read back there: every file matches its manifest."};
    if (Encrypt)
        Lines.push_back("It is encrypted: without its passphrase nobody can read it, not even Penwick.");
    Tell(" Backup Copied ", Lines);
    return STATUS_KEEP;
}

uint8_t BACKUP_COPY_AT_EXIT(Running_T &R)
{
    // Both settings are stored, so unlike BACKUP_COPY_TO this routine gives up at once when
    // changes are refused.
    if (Store_Refuse_Change())
        return STATUS_KEEP;
    std::string Folder = Pref_Get(PREF_COPY_TO);
    bool Encrypt = Pref_Get(PREF_COPY_ENCRYPT) == "1";
    if (!Ask_Copy_Folder(" Copy Backups At Exit ", &Folder, &Encrypt, HELP_COPY_AT_EXIT))
        return STATUS_KEEP;
    Pref_Set(R.AllFiles, PREF_COPY_TO, Folder);
    // "1" stands for yes and empty for no; without a folder the mark is cleared too, so a folder
    // given later does not start out encrypted.
    Pref_Set(R.AllFiles, PREF_COPY_ENCRYPT, Folder.empty() || !Encrypt ? "" : "1");
    if (Folder.empty())
        Tell(" Copy At Exit Off ", {"No copy is made at the end of a run."});
    else
        Tell(" Copy At Exit On ",
             {"At the end of every run the latest backup is copied to", Folder,
              Encrypt ? "encrypted: Penwick asks for the passphrase then (Esc skips the copy)." : "as it is."});
    return STATUS_KEEP;
}

std::string Backup_Copy_At_Exit(AllFiles_T &AllFiles)
{
    (void)AllFiles;
    // The result is empty both when no copy is wanted and when the copy worked; any other text is
    // a line telling why there is none.
    const std::string Folder = Pref_Get(PREF_COPY_TO);
    if (Folder.empty())
        return "";
    // No backup is made here, unlike in BACKUP_COPY_TO: without one the routine only says so.
    const std::string Latest = Offsite_Latest_Backup();
    if (Latest.empty())
        return "penwick: no copy was made to " + Folder + ": there is no backup of this data set";
    Pass_T Pass;
    if (Pref_Get(PREF_COPY_ENCRYPT) == "1" && !Ask_Passphrase(" Passphrase Of The Copy At Exit ", true, Pass))
        return "penwick: no copy was made to " + Folder + ": no passphrase was given";
    std::string Copy, Err;
    Display_Working_Message("Copying the latest backup...");
    const bool Ok = Offsite_Copy(Latest, Resolve_User_Path(Folder), Pass.Get(), &Copy, &Err);
    WCLOSE();
    if (!Ok)
        return "penwick: no copy was made to " + Folder + ": " + Err;
    return "";
}

// What a backup whose copy failed the data set check says about it.
std::string Copy_Damaged(const std::string &Damage)
{
    return "The copy failed the data set check (" + Damage +
           "); it is kept and marked damaged in the restore list. Run penwick-check on your data set.";
}

uint8_t BACKUP_CREATE(Running_T &R)
{
    std::string Path, Err, Damage;
    Display_Working_Message("Writing the backup...");
    bool Ok = Backup_Create(R.AllFiles, BK_USER, &Path, &Err, &Damage);
    WCLOSE();
    // Ok with Damage set means the backup was written but failed its check, so the window still
    // names the path and adds the warning.
    if (Ok && !Damage.empty())
        Tell(" Backup Created ", {"The data set was copied to", Path, Copy_Damaged(Damage)});
    else if (Ok)
        Tell(" Backup Created ", {"The data set was copied to", Path});
    else
        Tell(" Backup Failed ", {"No backup was made: " + Err + ".", "Your data is unchanged."});
    return STATUS_KEEP;
}

uint8_t BACKUP_FRESHEN(Running_T &R)
{
    // Freshen replaces the latest user backup of this data set in the backup
    // folder itself (not of AUTO); with none it makes the first.
    const std::string Root = Backup_Root() + "/";
    bool Had = false;
    // This has to be found out before Backup_Freshen writes. Comparing the whole path leaves out
    // backups in subfolders, whose path has more than Root before the name.
    for (const BackupInfo_T &B : Backup_List())
        Had = Had || (B.Kind == BK_USER && B.Own && B.Path == Root + B.Name);
    std::string Path, Err, Damage;
    Display_Working_Message("Writing the backup...");
    bool Ok = Backup_Freshen(R.AllFiles, &Path, &Err, &Damage);
    WCLOSE();
    // Had and Damage choose the window: no earlier backup means a first one was created; with one,
    // damage means the old backup was kept beside the new copy.
    if (Ok && !Had) {
        std::vector<std::string> Lines = {"There was no backup yet to freshen, so this is the first one:", Path};
        if (!Damage.empty())
            Lines.push_back(Copy_Damaged(Damage));
        Tell(" Backup Created ", Lines);
    } else if (Ok && !Damage.empty())
        Tell(" Backup Not Freshened ",
             {"The data set was copied to", Path, Copy_Damaged(Damage), "The latest backup was kept as it was."});
    else if (Ok)
        Tell(" Backup Freshened ", {"The latest backup now holds the current data:", Path});
    else if (!Had)
        Tell(" Backup Failed ", {"No backup was made: " + Err + ".", "Your data is unchanged."});
    else
        Tell(" Backup Failed ",
             {"The backup was not freshened: " + Err + ".", "The old backup and your data are unchanged."});
    return STATUS_KEEP;
}

uint8_t BACKUP_RESTORE(Running_T &R)
{
    uint8_t Status = STATUS_KEEP;
    if (Store_Refuse_Change())
        return Status;
    // Backups come first and copies are added behind them, so the place picked in the list is also
    // the index into All.
    std::vector<BackupInfo_T> All = Backup_List();
    // The copies of this set in the copy folders follow the backups.
    std::vector<OffsiteCopy_T> Copies;
    for (const std::string &F : Copy_Folders())
        for (const OffsiteCopy_T &C : Offsite_List(Resolve_User_Path(F)))
            if (C.Own)
                Copies.push_back(C);
    if (All.empty() && Copies.empty()) {
        Tell(" No Backups ", {"There is no backup in " + Backup_Root() + " to restore."});
        return Status;
    }
    std::vector<std::string> Texts;
    for (const BackupInfo_T &B : All) {
        // Indexed by B.Kind, so the order of the texts must follow the values of that field.
        static const char *const Kinds[] = {"", "automatic", "before restore"};
        char Line[96];
        // The list holds only backups whose files match their manifest; a
        // copy that failed its check is marked.
        std::snprintf(Line, sizeof Line, " %s  %6u entries  %-14s %-7s ", B.When.c_str(), B.Entries, Kinds[B.Kind],
                      B.Damaged ? "damaged" : "");
        Texts.push_back(Line);
    }
    for (const OffsiteCopy_T &C : Copies) {
        char Line[96];
        // For an encrypted copy the time comes from the name and the count stays blank. The blank
        // is 14 wide, as six digits plus " entries" are, which keeps the columns in line.
        if (C.Encrypted)
            std::snprintf(Line, sizeof Line, " %s  %14s  %-14s %-7s ", When_Of_Name(C.Name).c_str(), "",
                          "encrypted copy", "");
        else
            std::snprintf(Line, sizeof Line, " %s  %6u entries  %-14s %-7s ", C.When.c_str(), C.Entries, "copy", "");
        Texts.push_back(Line);
        // A copy is wrapped as a backup, so the code after the choice can treat both alike;
        // Readable makes the question show When instead of Name.
        BackupInfo_T B;
        B.Path = C.Path;
        B.Name = C.Name;
        B.When = C.Encrypted ? When_Of_Name(C.Name) : C.When;
        B.Readable = true;
        B.Own = true;
        All.push_back(B);
    }
    // The last line looks for copies in a folder named then.
    Texts.push_back(" Copies in another folder...");
    // Choices holds pointers into the strings of Texts, so it is built after the last line was
    // added: growing Texts could move them.
    std::vector<const char *> Choices;
    for (const std::string &T : Texts)
        Choices.push_back(T.c_str());
    Choices.push_back(nullptr);
    const SettingsFileRec_T &S = CurSettingsRecord;
    // The list opens on row 4 and has All.size() + 1 lines: with 3 entries, 4 lines on rows 5 to 8
    // and the bottom border on row 9. A long list stops 3 short of the screen height.
    const int Bottom = std::min(GblLayout.ScrHgt - 3, 6 + static_cast<int>(All.size()));
    int Pick = SELSTR(4, 10, Bottom, -1, BOX_DOUBLE | BOX_EXPLODE, S.SelBorderAttr, S.SelWinAttr, S.SelBarAttr,
                      Choices.data(), 0, nullptr);
    if (Pick < 0)
        return Status;
    if (static_cast<size_t>(Pick) == All.size()) {
        std::string Folder = Pref_Get(PREF_COPY_LAST);
        if (!Ask_Copy_Folder(" Copies In Another Folder ", &Folder, nullptr, HELP_RESTORE) || Folder.empty())
            return Status;
        size_t Found = 0;
        for (const OffsiteCopy_T &C : Offsite_List(Resolve_User_Path(Folder)))
            Found += C.Own ? 1 : 0;
        if (Found == 0) {
            Tell(" No Copies ", {"There is no copy of this data set in " + Folder + "."});
            return Status;
        }
        // The folder joins the list, for this restore and the next ones.
        if (Store_Read_Only() == 0)
            Pref_Set(R.AllFiles, PREF_COPY_LAST, Folder);
        // The list is built afresh, now with the stored folder among Copy_Folders.
        return BACKUP_RESTORE(R);
    }
    BackupInfo_T B = All[static_cast<size_t>(Pick)];
    // Copies are the last Copies.size() entries of All: with 3 backups and 2 copies, picks 3 and 4
    // pass and 2 does not.
    if (static_cast<size_t>(Pick) + Copies.size() >= All.size()) {
        // A copy: an encrypted one is opened with its passphrase into the
        // backup folder first; a copy of another set is refused.
        Pass_T Pass;
        const bool Encrypted = Offsite_Is_Encrypted(B.Path);
        if (Encrypted && !Ask_Passphrase(" Passphrase Of The Copy ", false, Pass))
            return Status;
        std::string Path, Err;
        if (Encrypted)
            Display_Working_Message("Opening the encrypted copy...");
        // A plain copy goes through here as well, with an empty passphrase, so both kinds end as a
        // path for Backup_Restore.
        const bool Ok = Offsite_Unpack(B.Path, Pass.Get(), &Path, &Err);
        if (Encrypted)
            WCLOSE();
        Pass.Wipe();
        if (!Ok) {
            Tell(" Backup Not Restored ",
                 {"The copy " + B.Path + " cannot be restored: " + Err + ".", "Nothing was changed."});
            return Status;
        }
        B.Path = Path;
    }

    const std::string When = " of " + (B.Readable ? B.When : B.Name);
    const std::string L1 = " Every entry, account and expense code now on ";
    const std::string L2 = " file is replaced by the backup" + When + ". ";
    const char *const Lines[] = {L1.c_str(), L2.c_str(), " A backup of the current data is made first. ", "", nullptr};
    Display_Message(" Restore From Backup? ", Lines, 0);
    static const char *const Answers[] = {" Keep The Current Data ", " Restore ", nullptr};
    int Answer = SELSTR(GblLayout.ScrHgt / 2 + 3, 30, GblLayout.ScrHgt / 2 + 6, -1, BOX_DOUBLE | BOX_EXPLODE,
                        S.SelBorderAttr, S.SelWinAttr, S.SelBarAttr, Answers, 0, nullptr);
    WCLOSE();
    // Only the second answer, index 1, restores; Esc and the first answer leave the current data
    // in place.
    if (Answer != 1)
        return Status;

    std::string Safety, Err;
    Display_Working_Message("Restoring...");
    bool Ok = Backup_Restore(R.AllData.Totals, R.AllData.Header, R.AllFiles, B.Path, &Safety, &Err);
    WCLOSE();
    if (!Ok) {
        Tell(" Backup Not Restored ", {Err + ".", "Nothing was changed."});
        return Status;
    }
    // Reached only after a restore that worked; the note pairs the backup of the replaced data
    // with the one restored, for Ctrl-Z to take it back.
    Undo_Note_Restore(Safety, B.Path);
    Status = STATUS_RESTORED;
    Tell(" Backup Restored ", {"The data" + When + " is in place.",
                               "The data it replaced was saved in " + Safety + "; Ctrl-Z takes the restore back."});
    return Status;
}
