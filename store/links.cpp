// The description links of the entries: every entry with a description
// names one live record of the descriptions file that no other entry names.
#include "store/links.h"

#include <cerrno>
#include <cstdint>
#include <vector>

#include "store/storepriv.h"
#include "types/filerecs.h"

namespace {

// Where an entry file keeps the info byte and the description pointer.
struct EntryFile_T {
    const char *Name;
    int InfoField;
    int PtrField;
};

const EntryFile_T EntryFiles[3] = {
    {CHECKS_FNAME, 5, 6},
    {EXPENSES_FNAME, 2, 4},
    {OTHER_FNAME, 2, 3},
};

uint32_t Get_U32(const unsigned char *P)
{
    return static_cast<uint32_t>(P[0]) | (static_cast<uint32_t>(P[1]) << 8) | (static_cast<uint32_t>(P[2]) << 16) |
           (static_cast<uint32_t>(P[3]) << 24);
}

// Whether the current record of an entry file has a description, and its
// pointer; -1 when the record cannot be read.
int Current_Desc(cbfile_t *H, const EntryFile_T &E, bool *Has, cbrpos_t *Ptr)
{
    unsigned char Info = 0, P[4];
    if (cbgetrf(H, E.InfoField, &Info) != 0 || cbgetrf(H, E.PtrField, P) != 0)
        return -1;
    *Has = (Info & INFO_HASDESC) != 0;
    *Ptr = Get_U32(P);
    return 0;
}

// Calls Visit(position) for every record of the file, last first, with the
// record current; stops early when Visit returns false.  The walk moves only
// the record cursor, which is put back where it was: the key cursors stay
// as they are.  0, or -1 with errno set; a chain longer than the record
// count is a loop (LSE_BADLINK).
template <typename F>
int Walk_Records(cbfile_t *H, F Visit)
{
    cbrpos_t Saved = 0;
    if (cbgetrcur(H, &Saved) != 0 || cbsetrcur(H, nullptr) != 0)
        return -1;
    int Result = 0;
    const uint32_t Count = Store_Rec_Count(H);
    for (uint32_t Steps = 0;; Steps++) {
        cbrpos_t Pos = 0;
        if (cbrecprev(H) != 0 || cbgetrcur(H, &Pos) != 0) {
            Result = -1;
            break;
        }
        if (Pos == 0)
            break;
        if (Steps >= Count) {
            errno = LSE_BADLINK;
            Result = -1;
            break;
        }
        if (!Visit(Pos))
            break;
    }
    const int Err = errno;
    if (cbsetrcur(H, Saved == 0 ? nullptr : &Saved) != 0)
        return -1;
    errno = Err;
    return Result;
}

}  // namespace

int Check_Desc_Links(const LinkFiles_T &Files, std::vector<LinkFinding_T> &Found)
{
    // Every description record's position lies below the end of its file:
    // tables by position instead of ordered sets (a set of ten million
    // entries has millions of descriptions).
    const size_t End = Files.Desc->lsp->bp->endblk + 1u;
    std::vector<uint8_t> Live(End, 0);
    bool Loops = false;
    if (Walk_Records(Files.Desc, [&](cbrpos_t Pos) {
            if (Pos >= End || Live[Pos] != 0)
                return !(Loops = true);
            Live[Pos] = 1;
            return true;
        }) != 0)
        return -1;
    if (Loops) {
        errno = LSE_BADLINK;
        return -1;
    }

    // The entry that names each description: its file (1 to 3, 0 none)
    // and its record.
    std::vector<uint8_t> OwnerFile(End, 0);
    std::vector<cbrpos_t> OwnerPos(End, 0);
    for (int i = 0; i < 3; i++) {
        const EntryFile_T &E = EntryFiles[i];
        cbfile_t *H = Files.Entries[i];
        int ReadErr = 0;
        int R = Walk_Records(H, [&](cbrpos_t Pos) {
            bool Has = false;
            cbrpos_t Ptr = 0;
            if (Current_Desc(H, E, &Has, &Ptr) != 0) {
                ReadErr = errno;
                return false;
            }
            if (!Has)
                return true;
            const std::string Rec = "record " + std::to_string(Pos);
            const std::string Desc = "description " + std::to_string(Ptr);
            if (Ptr >= End || Live[Ptr] == 0) {
                Found.push_back({LINK_DEAD, E.Name, Rec + " names " + Desc + ", no live record",
                                 std::string(E.Name) + " " + Rec + " names " + Desc + ", which is no live record"});
                return true;
            }
            if (OwnerFile[Ptr] != 0) {
                Found.push_back({LINK_SHARED, E.Name, Rec + " shares " + Desc + " with another entry",
                                 std::string(E.Name) + " " + Rec + " and " + EntryFiles[OwnerFile[Ptr] - 1].Name +
                                     " record " + std::to_string(OwnerPos[Ptr]) + " share " + Desc});
                return true;
            }
            OwnerFile[Ptr] = static_cast<uint8_t>(i + 1);
            OwnerPos[Ptr] = Pos;
            return true;
        });
        if (ReadErr != 0) {
            errno = ReadErr;
            return -1;
        }
        if (R != 0)
            return -1;
    }
    for (size_t Pos = 0; Pos < End; Pos++)
        if (Live[Pos] != 0 && OwnerFile[Pos] == 0)
            Found.push_back({LINK_UNNAMED, DESC_FNAME, "description " + std::to_string(Pos) + " named by no entry",
                             "description " + std::to_string(Pos) + " is named by no entry"});
    return 0;
}

bool Desc_Is_Own(AllFiles_T &AllFiles, cbrpos_t DescPos)
{
    const char *Func = "Desc_Is_Own";
    if (DescPos == 0)
        return false;
    // A live record: the engine makes no free block or position beyond the
    // file current.
    cbrpos_t Saved = 0;
    Engine_Check(cbgetrcur(AllFiles.Desc, &Saved), Func, "cbgetrcur", DESC_FNAME);
    const bool Live = cbsetrcur(AllFiles.Desc, &DescPos) == 0;
    Engine_Check(cbsetrcur(AllFiles.Desc, Saved == 0 ? nullptr : &Saved), Func, "cbsetrcur", DESC_FNAME);
    return Live;
}

void Store_Check_Links(AllFiles_T &AllFiles)
{
    const char *Func = "Store_Check_Links";
    LinkFiles_T Files = {{AllFiles.Checks, AllFiles.Expenses, AllFiles.Other}, AllFiles.Desc};
    std::vector<LinkFinding_T> Found;
    Engine_Check(Check_Desc_Links(Files, Found), Func, "cbrecprev", DESC_FNAME);
    for (const LinkFinding_T &F : Found)
        if (F.Fault != LINK_UNNAMED)
            Abortm_Damaged(Func, 'L', F.File, F.Short.c_str());
}
