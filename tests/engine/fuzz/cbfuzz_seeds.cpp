// Writes the seed corpus of the multi-index fuzz target: file sets made by
// the engine itself (empty, small, several levels deep, with free blocks),
// each in a read-only and a writing variant, and the reproducers of what the
// fuzzer found.  Usage: cbfuzz_seeds DIR
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/cbfile/cbfile.h"
#include "tests/engine/fuzz/cbfuzz_files.h"
#include "tests/tempdir.h"

namespace {

std::string slurp(const std::string &name)
{
    std::string s;
    FILE *f = std::fopen(name.c_str(), "rb");
    if (f == nullptr)
        return s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    std::fclose(f);
    return s;
}

void die(const char *what)
{
    std::fprintf(stderr, "cbfuzz_seeds: %s failed, errno %d\n", what, errno);
    std::exit(1);
}

// Makes a file set with `count` records (keys spread by `step`), deletes
// every `delevery`-th one (0: none), and writes it as two seeds.
void make(const std::string &out, const std::string &work, int id, int count, uint32_t step, int delevery)
{
    std::string names[2];
    const cbfield_t *f = fz_fields(work, names);
    const std::string data = work + "/D.DAT";
    std::remove(data.c_str());
    std::remove(names[0].c_str());
    std::remove(names[1].c_str());
    if (cbcreate(data.c_str(), FZ_RECSIZE, FZ_FLDC, f) != 0)
        die("cbcreate");
    cbfile_t *cb = cbopen(data.c_str(), "r+", FZ_FLDC, f);
    if (cb == nullptr || cblock(cb, 4) != 0)
        die("cbopen");
    for (int i = 0; i < count; i++) {
        unsigned char r[FZ_RECSIZE] = {0};
        uint32_t k = (static_cast<uint32_t>(i) * step * 2654435761u) >> 8;
        for (int b = 0; b < 4; b++)
            r[b] = static_cast<unsigned char>(k >> (8 * b));
        r[4] = static_cast<unsigned char>(i);
        std::snprintf(reinterpret_cast<char *>(r + 8), 8, "t%d", i % 7);
        if (cbinsert(cb, r) != 0)
            die("cbinsert");
    }
    if (delevery > 0) {
        // Delete every delevery-th record in key order, so that the trees
        // level and merge and both files get free lists.
        std::vector<cbrpos_t> all;
        cbsetrcur(cb, nullptr);
        cbkeyalign(cb, 0);
        for (;;) {
            cbrpos_t p = 0;
            if (cbkeynext(cb, 0) != 0 || cbgetrcur(cb, &p) != 0)
                die("walking");
            if (p == 0)
                break;
            all.push_back(p);
        }
        for (size_t i = 0; i < all.size(); i += static_cast<size_t>(delevery))
            if (cbsetrcur(cb, &all[i]) != 0 || cbdelcur(cb) != 0)
                die("cbdelcur");
    }
    if (cbverify(cb, nullptr) != 0)
        die("cbverify");
    if (cbclose(cb) != 0)
        die("cbclose");
    std::string d = slurp(data), i1 = slurp(names[0]), i2 = slurp(names[1]);
    for (unsigned char ops : {0x00, 0x80 | (id & 0x7f)}) {
        std::string seed = fz_join(ops, d, i1, i2);
        std::string name = out + "/seed-" + std::to_string(id) + (ops ? "w" : "r");
        FILE *o = std::fopen(name.c_str(), "wb");
        if (o == nullptr || std::fwrite(seed.data(), 1, seed.size(), o) != seed.size())
            die("writing a seed");
        std::fclose(o);
    }
}

// The reproducer of a stack overread the fuzzer found: seven records whose
// text index is replaced by an empty one announcing keys of 524 bytes, and
// the operation byte 0xFF, so that every change deletes the record at a
// position the input chooses (the first one record 7).  Before every entry
// point checked the key size, the delete handed the tree its 12-byte key
// buffer and the tree read 524 bytes from it.
void make_keysize(const std::string &out, const std::string &work)
{
    std::string names[2];
    const cbfield_t *f = fz_fields(work, names);
    const std::string data = work + "/D.DAT";
    std::remove(data.c_str());
    std::remove(names[0].c_str());
    std::remove(names[1].c_str());
    if (cbcreate(data.c_str(), FZ_RECSIZE, FZ_FLDC, f) != 0)
        die("cbcreate");
    cbfile_t *cb = cbopen(data.c_str(), "r+", FZ_FLDC, f);
    if (cb == nullptr || cblock(cb, 4) != 0)
        die("cbopen");
    for (int i = 0; i < 7; i++) {
        unsigned char r[FZ_RECSIZE] = {0};
        r[0] = static_cast<unsigned char>(i + 1);
        std::snprintf(reinterpret_cast<char *>(r + 8), 8, "k%d", i);
        if (cbinsert(cb, r) != 0)
            die("cbinsert");
    }
    if (cbclose(cb) != 0)
        die("cbclose");
    std::remove(names[1].c_str());
    btfield_t kf[2] = {{0, 520, cbcmpv[t_binary], 0}, {520, 4, cbcmpv[t_ulong], 0}};
    if (btcreate(names[1].c_str(), 11, 524, 2, kf) != 0)
        die("btcreate");
    std::string seed = fz_join(0xFF, slurp(data), slurp(names[0]), slurp(names[1]));
    FILE *o = std::fopen((out + "/seed-keysize524").c_str(), "wb");
    if (o == nullptr || std::fwrite(seed.data(), 1, seed.size(), o) != seed.size())
        die("writing a seed");
    std::fclose(o);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: cbfuzz_seeds DIR\n");
        return 2;
    }
    std::string out = argv[1];
    // Not entered: DIR may be relative to the starting directory.
    testdir::TempDir dir(false);
    const std::string &work = dir.Path;
    make(out, work, 1, 0, 1, 0);
    make(out, work, 2, 3, 1, 0);
    make(out, work, 3, 12, 3, 0);
    make(out, work, 4, 40, 5, 3);
    make(out, work, 5, 120, 7, 0);
    make(out, work, 6, 120, 11, 2);
    make_keysize(out, work);
    return 0;
}
