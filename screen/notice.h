// The program's way of showing what the record store has to say
// (store/notice.h): its message windows, the working window and the
// screen's lines.
#ifndef PENWICK_SCREEN_NOTICE_H
#define PENWICK_SCREEN_NOTICE_H

#include "store/notice.h"

// Shows one notice of the store as the windows of the program do.
int Screen_Show_Notice(const StoreNotice_T &Notice);
// Installs Screen_Show_Notice as the store's notice hook.
void Screen_Install_Notices();

#endif
