// Files of our own beside the data files in DATA.DIR, for what the data
// files and MASTER.DAT have no room for (the statement of each checking
// account, the identifiers of imported transactions, ...).  Each holds one
// record, written whole, so that a reader finds the old contents or the new
// and never a mixture:
//   0 u32 magic 0x4B574E50 ("PNWK")   4 u16 kind of file   6 u16 version
//   8 u32 payload length              12 u32 CRC-32 of the payload
//  16 the payload (its layout is the owner's, little-endian, byte by byte)
// Every such file is listed in OwnFiles (ownfile.cpp), so that the data set
// check examines it.
#ifndef PENWICK_STORE_OWNFILE_H
#define PENWICK_STORE_OWNFILE_H

#include <cstdint>
#include <string>
#include <vector>

#include "types/filerecs.h"

struct AllFiles_T;

constexpr uint32_t OWN_MAGIC = 0x4B574E50;
constexpr int OWN_HEADER_LEN = 16;
// Largest payload accepted when reading (a longer length field is damage).
constexpr uint32_t OWN_MAX_PAYLOAD = 64u << 20;

// One file of our own: its name in DATA.DIR, its kind number and the newest
// version this program reads and writes.
struct OwnFileInfo_T {
    const char *Name;  // "DATA.DIR/..."
    uint16_t Kind;
    uint16_t Version;
};

// The data set's identity: a random number (payload u64) written into
// every transaction of its journal, so that a journal of another set is
// never applied to this one.
inline constexpr OwnFileInfo_T SetIdentityFile = {"DATA.DIR/QZRSETID.DAT", 1, 1};

// The files of our own this program knows; ends with a null Name.
extern const OwnFileInfo_T OwnFiles[];

// Results of Own_File_Read and Own_File_Check.
enum OwnResult_T {
    OWN_OK = 0,        // read and whole
    OWN_ABSENT = 1,    // no such file (nothing stored yet)
    OWN_DAMAGED = -1,  // short, wrong magic or kind, length or checksum wrong
    OWN_NEWER = -2,    // written by a newer program (version above Info.Version)
    OWN_ERROR = -3,    // could not be read; errno says why
};

// Reads the file of Info into Payload (and its version into *Version when
// not null).  Refuses a symbolic link.
OwnResult_T Own_File_Read(const OwnFileInfo_T &Info, std::vector<uint8_t> &Payload, uint16_t *Version = nullptr);

// Replaces the file of Info by Payload at Info.Version, durably, before it
// returns; a failure is fatal (Abortm) and leaves the old contents.
void Own_File_Write(AllFiles_T &AllFiles, const OwnFileInfo_T &Info, const std::vector<uint8_t> &Payload);

// The verdict on one file for the data set check: "ok", "absent" is fine
// too (reported as ok), otherwise the problem in words.
std::string Own_File_Check(const OwnFileInfo_T &Info);

// Reads a payload's fields in turn from At on; each call is false when the
// bytes run out (the payload is damaged).  Text: a byte of length, then
// the bytes; Date: day, month, year.
struct Own_Reader_T {
    const std::vector<uint8_t> &P;
    size_t At = 0;
    bool Byte(uint8_t *V);
    bool Half(uint16_t *V);
    bool Word(uint32_t *V);
    bool Text(std::string *S);
    bool Date(FileDate_T *D) { return Byte(&D->Day) && Byte(&D->Month) && Byte(&D->Year); }
};

// Little-endian packing helpers for payloads.
void Own_Put16(std::vector<uint8_t> &B, uint16_t V);
void Own_Put32(std::vector<uint8_t> &B, uint32_t V);
uint16_t Own_Get16(const uint8_t *P);
uint32_t Own_Get32(const uint8_t *P);

#endif
