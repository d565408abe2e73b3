// The OFX account chosen from a file of several, remembered per checking
// account in OFXACCT.DAT, a file of our own.  The reader is statements/ofx.h.
#ifndef PENWICK_STORE_OFX_H
#define PENWICK_STORE_OFX_H

#include <cstdint>
#include <string>

#include "statements/ofx.h"
#include "store/ownfile.h"

struct AllFiles_T;

extern const OwnFileInfo_T OfxAccountFile;  // "DATA.DIR/OFXACCT.DAT"

// ---- The account chosen from a file of several ---------------------------------
// The Key chosen last for checking account Account ("" when none).
std::string Ofx_Chosen_Account(uint8_t Account);
// Keeps Key as checking account Account's choice (its own durable write).
void Ofx_Keep_Chosen_Account(AllFiles_T &AllFiles, uint8_t Account, const std::string &Key);

#endif
