// The Backups pull-down: a new backup, freshening the latest one, and the
// restore from a backup chosen in a list.  The work is the store's
// (store/backup.h); these routines talk to the user.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "menus/menu.h"
#include "menus/savefile.h"
#include "services/messages.h"
#include "store/backup.h"
#include "store/fileio.h"
#include "store/undo.h"
#include "ui/selstr.h"
#include "ui/ui.h"
#include "working/dataio.h"
#include "services/layout.h"

namespace {

// A message window of the given lines (each wrapped), then "Press any key".
void Tell(const char *Title, const std::vector<std::string> &Parts)
{
    Show_Wrapped_Message(Title, Parts, 46, true);
}

}  // namespace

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
    for (const BackupInfo_T &B : Backup_List())
        Had = Had || (B.Kind == BK_USER && B.Own && B.Path == Root + B.Name);
    std::string Path, Err, Damage;
    Display_Working_Message("Writing the backup...");
    bool Ok = Backup_Freshen(R.AllFiles, &Path, &Err, &Damage);
    WCLOSE();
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
    const std::vector<BackupInfo_T> All = Backup_List();
    if (All.empty()) {
        Tell(" No Backups ", {"There is no backup in " + Backup_Root() + " to restore."});
        return Status;
    }
    std::vector<std::string> Texts;
    for (const BackupInfo_T &B : All) {
        static const char *const Kinds[] = {"", "automatic", "before restore"};
        char Line[96];
        // The list holds only backups whose files match their manifest; a
        // copy that failed its check is marked.
        std::snprintf(Line, sizeof Line, " %s  %6u entries  %-14s %-7s ", B.When.c_str(), B.Entries, Kinds[B.Kind],
                      B.Damaged ? "damaged" : "");
        Texts.push_back(Line);
    }
    std::vector<const char *> Choices;
    for (const std::string &T : Texts)
        Choices.push_back(T.c_str());
    Choices.push_back(nullptr);
    const SettingsFileRec_T &S = CurSettingsRecord;
    const int Bottom = std::min(GblLayout.ScrHgt - 3, 5 + static_cast<int>(All.size()));
    int Pick = SELSTR(4, 10, Bottom, -1, BOX_DOUBLE | BOX_EXPLODE, S.SelBorderAttr, S.SelWinAttr, S.SelBarAttr,
                      Choices.data(), 0, nullptr);
    if (Pick < 0)
        return Status;
    const BackupInfo_T &B = All[static_cast<size_t>(Pick)];

    const std::string When = " of " + (B.Readable ? B.When : B.Name);
    const std::string L1 = " Every entry, account and expense code now on ";
    const std::string L2 = " file is replaced by the backup" + When + ". ";
    const char *const Lines[] = {L1.c_str(), L2.c_str(), " A backup of the current data is made first. ", "", nullptr};
    Display_Message(" Restore From Backup? ", Lines, 0);
    static const char *const Answers[] = {" Keep The Current Data ", " Restore ", nullptr};
    int Answer = SELSTR(GblLayout.ScrHgt / 2 + 3, 30, GblLayout.ScrHgt / 2 + 6, -1, BOX_DOUBLE | BOX_EXPLODE,
                        S.SelBorderAttr, S.SelWinAttr, S.SelBarAttr, Answers, 0, nullptr);
    WCLOSE();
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
    Undo_Note_Restore(Safety, B.Path);
    Status = STATUS_RESTORED;
    Tell(" Backup Restored ", {"The data" + When + " is in place.",
                               "The data it replaced was saved in " + Safety + "; Ctrl-Z takes the restore back."});
    return Status;
}
