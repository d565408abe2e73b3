// Colour settings: one attribute at a time through the kit's attribute
// picker, or all twenty back to the built-in defaults.  Every change is
// written to the master file at once.
#include <cstdint>
#include <cstdio>

#include "menus/menu.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "types/filerecs.h"
#include "ui/menu.h"
#include "ui/selattr.h"
#include "ui/ui.h"
#include "store/settings.h"

namespace {

// One colour component: the settings field it sets and its name in the
// picker's title.  In the order of the colour menu, tags 106 to 125.
struct ColorComponent_T {
    uint8_t SettingsFileRec_T::*Attr;
    const char *Name;
};

const ColorComponent_T ColorComponents[] = {
    {&SettingsFileRec_T::StatusAttr, "Status Window"},
    {&SettingsFileRec_T::BorderAttr, "Window Border"},
    {&SettingsFileRec_T::WindowAttr, "Main Window "},
    {&SettingsFileRec_T::TitleAttr, "Title"},
    {&SettingsFileRec_T::HighLightAttr, "Highlight"},
    {&SettingsFileRec_T::InputFieldAttr, "Input Field"},
    {&SettingsFileRec_T::ShadowAttr, "Shadow"},
    {&SettingsFileRec_T::CurItemAttr, "Current Item"},
    {&SettingsFileRec_T::SelBarAttr, "Selection Bar"},
    {&SettingsFileRec_T::SelWinAttr, "Selection Window"},
    {&SettingsFileRec_T::SelBorderAttr, "Selection Window Border"},
    {&SettingsFileRec_T::PromptAttr, "Input Prompt"},
    {&SettingsFileRec_T::ErrMsgAttr, "Error Message Prompt"},
    {&SettingsFileRec_T::KeyDefAttr, "Key Definations"},
    {&SettingsFileRec_T::MenuBorderAttr, "Menu Border"},
    {&SettingsFileRec_T::MenuWinAttr, "Menu Window"},
    {&SettingsFileRec_T::MenuTextAttr, "Menu Text"},
    {&SettingsFileRec_T::MenuSelCharAttr, "Menu Select Character"},
    {&SettingsFileRec_T::MenuNoSelAttr, "Menu Non Selectable Item"},
    {&SettingsFileRec_T::MenuBarAttr, "Menu Bar"},
};

constexpr int FIRST_COLOR_TAG = 106;
constexpr int COLOR_COUNT = static_cast<int>(sizeof ColorComponents / sizeof ColorComponents[0]);

}  // namespace

uint8_t SELECT_COLORS(Running_T &R)
{
    uint8_t Status = STATUS_KEEP;
    if (Store_Refuse_Change())
        return Status;
    int Tag = _MnuCtl.tag;
    if (Tag < FIRST_COLOR_TAG || Tag >= FIRST_COLOR_TAG + COLOR_COUNT)
        Abortm("Select Colors", 'L', "default", "");
    const ColorComponent_T &Component = ColorComponents[Tag - FIRST_COLOR_TAG];

    std::snprintf(GblTitle, sizeof GblTitle, " Select Color For %s ", Component.Name);
    int NewAttr = SELATTR(2, 3, 1, CurSettingsRecord.*Component.Attr, 0, SET_TITLE);
    if (NewAttr < 0)
        return Status;  // left with Esc: the colour stays and nothing is written

    Settings_Set_Colour(R.AllFiles, Component.Attr, static_cast<uint8_t>(NewAttr));
    Status = STATUS_REOPEN;
    return Status;
}

void SET_TITLE()
{
    WTITLE(GblTitle, 2, CurSettingsRecord.TitleAttr);
}

uint8_t RESTORE_TO_SANE_COLORS(Running_T &R)
{
    uint8_t Status = STATUS_KEEP;
    if (Store_Refuse_Change())
        return Status;
    const SettingsFileRec_T &Defaults = (_HdwCtl.hflg & HDW_MONO) ? MonoDefaultSettings : ColorDefaultSettings;
    // Only the twenty attributes; accounts, screen lines, window heights and
    // the expense date range stay as they are.
    uint8_t SettingsFileRec_T::*Attrs[COLOR_COUNT];
    for (int I = 0; I < COLOR_COUNT; ++I)
        Attrs[I] = ColorComponents[I].Attr;
    Settings_Set_Colours(R.AllFiles, Defaults, Attrs, COLOR_COUNT);
    Status = STATUS_REOPEN;
    return Status;
}
