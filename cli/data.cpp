// Opening the data set for a subcommand.
#include "cli/data.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "store/fileio.h"
#include "store/notice.h"

namespace {

CliIo_T *NoticeIo = nullptr;

// The store's windows as lines on standard error: the title, then the
// lines up to the first empty one (what follows is the key to press).
int Notice_To_Err(const StoreNotice_T &N)
{
    if (NoticeIo == nullptr || (N.Kind != StoreNoticeKind_T::Message && N.Kind != StoreNoticeKind_T::Question))
        return 0;
    std::string T = N.Title != nullptr ? N.Title : "";
    while (!T.empty() && T.front() == ' ')
        T.erase(T.begin());
    while (!T.empty() && T.back() == ' ')
        T.pop_back();
    std::fprintf(NoticeIo->Err, "penwick: %s\n", T.c_str());
    for (const char *const *L = N.Lines; L != nullptr && *L != nullptr; ++L) {
        const std::string Line = *L;
        if (Line.rfind("Press any key", 0) == 0 || Line.rfind("Press Enter", 0) == 0)
            break;
        if (!Line.empty())
            std::fprintf(NoticeIo->Err, "  %s\n", Line.c_str());
    }
    return 0;
}

bool Set_Exists(const char *Name, CliIo_T &Io)
{
    struct stat St;
    if (stat(MASTER_FNAME, &St) == 0)
        return true;
    std::fprintf(Io.Err, "penwick %s: no data set here (%s is missing)\n", Name, MASTER_FNAME);
    return false;
}

}  // namespace

int Cli_Open_Read(CliData_T &Data, const char *Name, CliIo_T &Io)
{
    if (!Set_Exists(Name, Io))
        return CLI_FAILED;
    NoticeIo = &Io;
    Store_Set_Notice_Hook(Notice_To_Err);
    int16_t WasClosedOk = 0;
    if (Open_Data_Files_For_Reading(Data.Totals, Data.Header, Data.AllFiles, &WasClosedOk) != 0) {
        if (errno == EWOULDBLOCK)
            std::fprintf(Io.Err, "penwick %s: the data set is in use by a running penwick\n", Name);
        else
            std::fprintf(Io.Err,
                         "penwick %s: the data set was not closed properly; start penwick (or run penwick-check) "
                         "to put it in order first\n",
                         Name);
        return CLI_FAILED;
    }
    Data.Open = true;
    return CLI_DONE;
}

int Cli_Open_Write(CliData_T &Data, const char *Name, CliIo_T &Io)
{
    if (!Set_Exists(Name, Io))
        return CLI_FAILED;
    NoticeIo = &Io;
    Store_Set_Notice_Hook(Notice_To_Err);
    int16_t WasClosedOk = 0;
    // A set in use is refused with " Data Set In Use " and status 1 by the
    // open itself.
    Open_Data_Files(Data.Totals, Data.Header, Data.AllFiles, &WasClosedOk);
    Data.Open = true;
    return CLI_DONE;
}

void Cli_Close(CliData_T &Data)
{
    if (!Data.Open)
        return;
    Close_Data_Files(Data.Totals, Data.Header, Data.AllFiles);
    Data.Open = false;
}
