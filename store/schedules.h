// The schedules: entries that come again by a rule (the rent check, the pay
// deposit), with what of each has already been entered or skipped, in a
// file of our own, DATA.DIR/QZRSCHED.DAT, read when the set opens and kept
// in memory, written through the set's journal in the same data operation
// as the entries made from them, so that the entries and the record of
// what was entered always travel together (a crash, an undo, a backup and
// its restore).  The rules themselves are computed above the store
// (schedule/).
//   payload: u32 next identity, u32 count, per schedule:
//     u32 identity, u8 register, u8 account type, u8 account number,
//     i32 amount (cents), u8 flags (1 ask each time), u8 length + codes,
//     u8 length + payee, u8 length + description,
//     u8 unit, u16 every, u8 day of month (0 the first date's, 32 the last),
//     first date (u8 day, u8 month, u8 year), end date (0 0 0: none),
//     u16 count (0: no limit),
//     done through (a date, 0 0 0: none), u8 count + the dates done after it,
//     u8 count of split lines, per line: u8 code, i32 cents, u8 length + memo
#ifndef PENWICK_STORE_SCHEDULES_H
#define PENWICK_STORE_SCHEDULES_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "store/ownfile.h"
#include "types/entry.h"
#include "types/splits.h"

struct AllFiles_T;

inline constexpr OwnFileInfo_T ScheduleFile = {"DATA.DIR/QZRSCHED.DAT", 23, 1};

enum class SchedUnit_T : uint8_t { Days = 0, Weeks = 1, Months = 2, Years = 3 };
constexpr uint8_t SCHED_LAST_DAY = 32;  // Schedule_T::MonthDay: the last day of the month
constexpr int SCHED_MAX_EXTRA = 255;

struct Schedule_T {
    uint32_t Id = 0;  // given when first stored, never used again
    // What each occurrence enters: its register (Entry.Id.Reg), account,
    // amount, codes, payee and description; the date comes from the rule.
    Entry_T Entry;
    bool Ask = false;  // the amount is asked each time (Entry.Cents a guess)
    SchedUnit_T Unit = SchedUnit_T::Months;
    uint16_t Every = 1;
    uint8_t MonthDay = 0;  // months and years: 1 to 31, SCHED_LAST_DAY, 0 the first date's day
    FileDate_T First{0, 0, 0};
    FileDate_T End{0, 0, 0};  // Month 0: no end date
    uint16_t Count = 0;       // 0: no limit to the number of occurrences
    // What has been entered or skipped: every occurrence up to Through
    // (Month 0: none), and the dates in Extra after it (left for later in
    // between).
    FileDate_T Through{0, 0, 0};
    std::vector<FileDate_T> Extra;
    SplitLines_T Lines;
};

// The payload of a list of schedules (and the next identity), and back;
// false when the payload is not whole.
std::vector<uint8_t> Schedules_Pack(uint32_t NextId, const std::vector<Schedule_T> &All);
bool Schedules_Parse(const std::vector<uint8_t> &Payload, uint32_t *NextId, std::vector<Schedule_T> &All);

// Reads the file of the set just opened (Open_Data_Files does it); a file
// that is damaged or newer reads as no schedules (penwick-check reports
// it) and is not written over for the rest of the run.
void Schedules_Load();
void Schedules_Forget();

// The schedules in memory, in the order they were made.
const std::vector<Schedule_T> &Schedules_All();
// Whether the file could be read whole (false: nothing may be written).
bool Schedules_Writable();

// Replaces every schedule by All; a schedule with Id 0 is given a new
// identity.  Written in the data operation under way (or one of its own),
// noted for undo.  Refused (false, nothing written) when the set is open
// read-only or the file could not be read at the open.
bool Schedules_Write(AllFiles_T &AllFiles, std::vector<Schedule_T> All);

// Called by Own_File_Write when the file was written with Payload (an undo
// or redo puts a payload back): the schedules in memory follow.
void Schedules_File_Written(const std::vector<uint8_t> &Payload);

// The verdict of the data set check on the file: "ok" or the problems in
// words, one a line.  Exists tells whether an account is on file.
std::string Schedules_Check(const std::function<bool(AccountRef_T)> &Exists);

#endif
