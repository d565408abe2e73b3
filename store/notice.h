// What the record store asks the program to show: its message windows, the
// working window of a long walk and a change of the screen's lines.  The
// store draws nothing itself; the application installs the one hook that
// shows them (screen/notice.h).  Without a hook nothing is shown.
#ifndef PENWICK_STORE_NOTICE_H
#define PENWICK_STORE_NOTICE_H

#include <cstdint>

enum class StoreNoticeKind_T : uint8_t {
    Message,       // a message window with Title and Lines, closed by a key
    Question,      // Title and Lines with the answers Choices; the result is
                   // the index of the answer chosen (0 after Esc)
    LimitReached,  // the limit-reached window with Title, closed by a key
    WorkingOpen,   // the working window with Title, left open
    WorkingClose,  // closes the working window opened last (a progress window too)
    ProgressOpen,  // a progress window with Title, left open (closed as a working window)
    Progress,      // the progress window opened last shows Lines[0] (what is being done) and Value percent
    ScreenLines,   // the screen to show Value lines; the result is 0 when it does
    Monochrome,    // the result 1 when the screen shows no colours (a new
                   // data set takes the monochrome settings then)
};

struct StoreNotice_T {
    StoreNoticeKind_T Kind;
    const char *Title;
    const char *const *Lines;  // ended by a null pointer
    int Value;
    const char *const *Choices = nullptr;  // a Question's answers, ended by a null pointer
};

typedef int (*StoreNoticeHook_T)(const StoreNotice_T &Notice);

// Installs Hook (null: none, the default).
void Store_Set_Notice_Hook(StoreNoticeHook_T Hook);
// Whether a hook is installed (a person may be asked).
bool Store_Has_Notice_Hook();
// Hands Notice to the hook; its result, or 0 without a hook.
int Store_Notice(const StoreNotice_T &Notice);

inline void Store_Show_Message(const char *Title, const char *const *Lines)
{
    Store_Notice({StoreNoticeKind_T::Message, Title, Lines, 0});
}

// Whether the screen shows no colours (false without a hook).
inline bool Store_Screen_Is_Mono()
{
    return Store_Notice({StoreNoticeKind_T::Monochrome, "", nullptr, 0}) != 0;
}

#endif
