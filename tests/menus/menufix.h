// Shared set-up of the menu tests that run the whole program on the kit's
// headless backend: a private working directory, a data set in it, runs of
// the program in a child process with a key script (tests/childrun.h), and
// the bytes of the master file.
#ifndef PENWICK_TESTS_MENUS_MENUFIX_H
#define PENWICK_TESTS_MENUS_MENUFIX_H

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/shell.h"
#include "store/fileio.h"
#include "types/filerecs.h"
#include "ui/ui.h"
#include "working/dataio.h"
#include "tests/childrun.h"
#include "tests/tempdir.h"
#include "screen/notice.h"

namespace menufix {

using testdir::TempDir;

using childrun::Has;
using childrun::Outcome;
using childrun::Run_Program;

// A data set as the first run leaves it (colour or monochrome defaults).
inline void Make_Data_Set(int Mono = 0)
{
    ui_use_headless(25, Mono);
    UIINIT();
    Screen_Install_Notices();
    Create_Data_Files();
    UIEND();
}

// Opens the data set, lets Change alter the settings and the tables, and
// closes it properly.
template <typename Fn>
void Change_Data_Set(Fn Change)
{
    ui_use_headless(25, 0);
    UIINIT();
    Screen_Install_Notices();
    AllFiles_T AllFiles{};
    AllData_T AllData{};
    int16_t WasClosedOk = 0;
    Open_Data_Files(AllData.Totals, AllData.Header, AllFiles, &WasClosedOk);
    Change(AllData, AllFiles);
    Close_Data_Files(AllData.Totals, AllData.Header, AllFiles);
    UIEND();
}

inline std::string File_Bytes(const char *Name)
{
    std::ifstream In(Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// The settings record as stored in the master file.
inline SettingsFileRec_T Stored_Settings()
{
    std::string B = File_Bytes("DATA.DIR/MASTER.DAT");
    SettingsFileRec_T S{};
    if (B.size() >= size_t(SETTINGS_OFFSET + SETTINGS_LEN))
        Unpack_Settings(reinterpret_cast<const unsigned char *>(B.data()) + SETTINGS_OFFSET, &S);
    return S;
}

inline std::string Stored_Settings_Bytes()
{
    return File_Bytes("DATA.DIR/MASTER.DAT").substr(size_t(SETTINGS_OFFSET), size_t(SETTINGS_LEN));
}

// Keys: the two start-up notices, letters with their scan codes.
inline std::vector<unsigned> Keys(std::initializer_list<std::vector<unsigned>> Parts)
{
    std::vector<unsigned> K;
    for (const auto &P : Parts)
        K.insert(K.end(), P.begin(), P.end());
    return K;
}
inline std::vector<unsigned> Text(const char *T)
{
    return ui_text_keys(T);
}
inline const std::vector<unsigned> Notices = {KC_SPACE, KC_SPACE};

}  // namespace menufix

#endif
