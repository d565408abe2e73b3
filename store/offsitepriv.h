// The manifest of a backup as the copies and the start's restore read it.
#ifndef PENWICK_STORE_OFFSITEPRIV_H
#define PENWICK_STORE_OFFSITEPRIV_H

#include <cstdint>
#include <string>
#include <vector>

struct OffsiteManifest_T {
    std::string When;
    uint32_t Entries = 0;
    uint64_t Set = 0;
    bool Damaged = false;
    struct File_T {
        std::string Name;  // in DATA.DIR
        uint64_t Len = 0;
        uint32_t Crc = 0;
    };
    std::vector<File_T> Files;
};

// Reads the manifest text Text; "" when whole, else the problem.
std::string Offsite_Parse_Manifest(const std::string &Text, OffsiteManifest_T *M);
// Reads file P whole into *Text; false when it cannot.
bool Offsite_Read_File(const std::string &P, std::string *Text);
// Copies the files the manifest of backup Backup names (all but the
// journal) into folder To (made here) with an empty journal, each checked
// against the manifest and synced.  "" when done, else the reason (and To
// is removed).
std::string Offsite_Build_Set(const std::string &Backup, const std::string &To);
// The identity of the data set in DATA.DIR (0: none).
uint64_t Offsite_Own_Set();

#endif
