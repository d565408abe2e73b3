// The hook that shows what the record store has to say.
#include "store/notice.h"

namespace {

StoreNoticeHook_T Hook = nullptr;

}  // namespace

void Store_Set_Notice_Hook(StoreNoticeHook_T H)
{
    Hook = H;
}

int Store_Notice(const StoreNotice_T &Notice)
{
    return Hook != nullptr ? Hook(Notice) : 0;
}

bool Store_Has_Notice_Hook()
{
    return Hook != nullptr;
}
