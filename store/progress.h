// The progress window of a long step of the store (the whole check of the
// data set, the verification of a backup): what is being done and how far
// the whole is, through the store's notices (the window is the program's;
// without a notice hook nothing is shown).
#ifndef PENWICK_STORE_PROGRESS_H
#define PENWICK_STORE_PROGRESS_H

#include <cstdint>
#include <string>

struct cbfield_t;

// Opens the window when made, closes it when it goes.  Total is the whole
// work in units of the caller's (bytes, records); each part is a share of it.
class Store_Progress_T {
public:
    Store_Progress_T(const char *Title, uint64_t Total);
    ~Store_Progress_T();
    Store_Progress_T(const Store_Progress_T &) = delete;
    Store_Progress_T &operator=(const Store_Progress_T &) = delete;

    // A new part begins: what it does, and its share of the whole.  The
    // engine's checks made during the part (cbverify) move the window as
    // they go.
    void Part(const std::string &What, uint64_t Weight);
    // How far the part under way is: Done of Of.
    void Within(uint64_t Done, uint64_t Of);

private:
    void Show();
    uint64_t Total, Before = 0, Weight = 0, Done = 0, Of = 1;
    std::string What;
    int Shown = -1;
    std::string ShownWhat;
};

// The share of a data file in a whole check: the bytes of the file and of
// its index files (0 for one missing or not a regular file).  Bytes: the
// data file's own.
uint64_t Store_Check_Weight(const char *Data, int Fldc, const cbfield_t *Fldv, uint64_t *Bytes = nullptr);
// "Checking NAME" for a file of DATA.DIR (its name without the folder).
std::string Store_Checking_Text(const char *Path);

#endif
