// The main menu: its globals, the menu tree and the handling of the tag
// that ended it.
#include <cstdint>

#include "menus/menu.h"

uint8_t GblStatus = 2;
uint8_t GblIsColor = 1;
char GblTitle[81] = "";
