// The progress window of a long step of the store.
#include "store/progress.h"

#include <sys/stat.h>

#include <cstring>

#include "engine/cbfile/cbfile.h"
#include "store/notice.h"

namespace {

// Ctx is the Store_Progress_T that its constructor registered with the engine.
void From_Engine(void *Ctx, uint64_t Done, uint64_t Of)
{
    static_cast<Store_Progress_T *>(Ctx)->Within(Done, Of);
}

}  // namespace

// A Total of 0 becomes 1, so that Show does not divide by zero.
Store_Progress_T::Store_Progress_T(const char *Title, uint64_t Total) : Total(Total == 0 ? 1 : Total)
{
    Store_Notice({StoreNoticeKind_T::ProgressOpen, Title, nullptr, 0});
    cbsetprogress(From_Engine, this);
}

Store_Progress_T::~Store_Progress_T()
{
    // The engine holds a pointer to this object, so the hook is removed before the object goes.
    cbsetprogress(nullptr, nullptr);
    // The whole is done: the window shows it before it goes (the shares of
    // the parts are estimates).
    Before = Total;
    Weight = 0;
    Show();
    Store_Notice({StoreNoticeKind_T::WorkingClose, "", nullptr, 0});
}

void Store_Progress_T::Part(const std::string &W, uint64_t Wt)
{
    // The part before counts in full, even if Within never reached its end. With Total 200 and
    // parts of 50 and 150, the second starts at 25 percent, and Within(1, 2) then shows 62.
    Before += Weight;
    Weight = Wt;
    Done = 0;
    Of = 1;
    What = W;
    Show();
}

void Store_Progress_T::Within(uint64_t D, uint64_t O)
{
    Done = D;
    Of = O == 0 ? 1 : O;
    Show();
}

void Store_Progress_T::Show()
{
    const double Part = Done >= Of ? 1.0 : static_cast<double>(Done) / static_cast<double>(Of);
    const double All = (static_cast<double>(Before) + Part * static_cast<double>(Weight)) / static_cast<double>(Total);
    // Rounded down, so 100 appears only when the whole is reached; weights that add up to more
    // than Total also stop at 100.
    const int Percent = All >= 1.0 ? 100 : static_cast<int>(All * 100.0);
    // Drawn again only when it shows something new.
    if (Percent == Shown && What == ShownWhat)
        return;
    Shown = Percent;
    ShownWhat = What;
    const char *Lines[] = {What.c_str(), nullptr};
    Store_Notice({StoreNoticeKind_T::Progress, "", Lines, Percent});
}

namespace {

uint64_t Regular_Size(const char *Name)
{
    struct stat St;
    return stat(Name, &St) == 0 && S_ISREG(St.st_mode) ? static_cast<uint64_t>(St.st_size) : 0;
}

}  // namespace

uint64_t Store_Check_Weight(const char *Data, int Fldc, const cbfield_t *Fldv, uint64_t *Bytes)
{
    const uint64_t Own = Regular_Size(Data);
    if (Bytes != nullptr)
        *Bytes = Own;
    // A data file of 1000 bytes with index files of 300 and 200 weighs 1500, while *Bytes gets
    // 1000. Fields without CB_FKEY add nothing.
    uint64_t W = Own;
    for (int F = 0; F < Fldc; F++)
        if (Fldv[F].flags & CB_FKEY)
            W += Regular_Size(Fldv[F].filename);
    return W;
}

std::string Store_Checking_Text(const char *Path)
{
    // A path without a slash is shown as it is.
    const char *Slash = std::strrchr(Path, '/');
    return std::string("Checking ") + (Slash != nullptr ? Slash + 1 : Path);
}
