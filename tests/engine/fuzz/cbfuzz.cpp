// libFuzzer target: writes a mutated file set (data file and two index
// files), opens it, verifies it, searches and walks every index and the
// record sequence, then inserts, replaces and deletes a few records and
// verifies again after closing and reopening.  Every call must fail with
// an error code or succeed; none may crash, hang or touch memory outside
// its buffers.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/cbfile/cbfile.h"
#include "tests/engine/fuzz/cbfuzz_files.h"
#include "tests/tempdir.h"

namespace {

std::string g_dir;
std::string g_names[2];
std::string g_data;
const cbfield_t *g_fldv;

void put(const std::string &name, const std::string &bytes)
{
    FILE *f = std::fopen(name.c_str(), "wb");
    if (f == nullptr)
        std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        std::abort();
    std::fclose(f);
}

// Record buffers are as long as the longest record a data file header can
// announce, so a file whose record length differs from the table's still
// only meets buffers large enough for it (the caller's side of the contract).
constexpr size_t FZ_BUFLEN = 65536 + 8;
unsigned char g_rec[FZ_BUFLEN];

// Walks one index in both directions and the record sequence backwards,
// a bounded number of steps, reading each record reached.
void walk(cbfile_t *cb, int field, int limit)
{
    unsigned char *rec = g_rec;
    cbrpos_t pos = 0;
    cbsetrcur(cb, nullptr);
    cbkeyalign(cb, field);
    for (int i = 0; i < limit && cbkeynext(cb, field) == 0; i++) {
        if (cbgetrcur(cb, &pos) != 0 || pos == 0)
            break;
        cbgetr(cb, rec);
        cbgetrf(cb, field, rec);
    }
    cbsetrcur(cb, nullptr);
    cbkeyalign(cb, field);
    for (int i = 0; i < limit && cbkeyprev(cb, field) == 0; i++) {
        if (cbgetrcur(cb, &pos) != 0 || pos == 0)
            break;
        cbgetr(cb, rec);
        cbkeyalign(cb, field);
    }
    cbkeylast(cb, field);
}

void seqwalk(cbfile_t *cb, int limit)
{
    unsigned char *rec = g_rec;
    cbrpos_t pos = 0;
    cbsetrcur(cb, nullptr);
    for (int i = 0; i < limit && cbrecprev(cb) == 0; i++) {
        if (cbgetrcur(cb, &pos) != 0 || pos == 0)
            break;
        cbgetr(cb, rec);
    }
}

void searches(cbfile_t *cb, const uint8_t *p, size_t n)
{
    unsigned char v[8] = {0};
    for (int i = 0; i < 4; i++) {
        std::memcpy(v, p + (n >= 8 ? (i * 3) % (n - 7) : 0), n >= 8 ? 8 : 0);
        cbkeysrch(cb, 0, v);
        cbkeynext(cb, 0);
        cbkeysrch(cb, 2, v);
        cbkeyprev(cb, 2);
    }
}

void changes(cbfile_t *cb, unsigned char ops, const uint8_t *p, size_t n)
{
    unsigned char *rec = g_rec;
    for (int i = 0; i < 6; i++) {
        for (int j = 0; j < FZ_RECSIZE; j++)
            rec[j] = n ? p[(i * 7 + j) % n] : static_cast<unsigned char>(i + j);
        switch ((ops >> (i % 4)) & 3) {
        case 0: cbinsert(cb, rec); break;
        case 1:
            cbkeysrch(cb, 0, rec);
            cbputr(cb, rec);
            break;
        case 2:
            cbkeynext(cb, 2);
            cbdelcur(cb);
            break;
        default: {
            cbrpos_t pos = rec[0] % 8;
            cbsetrcur(cb, &pos);
            cbdelcur(cb);
            break;
        }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Below $TMPDIR, removed at the exit; not entered, as the fuzzer's own
    // file names are relative to the directory it was started in.
    static testdir::TempDir dir(false);
    g_dir = dir.Path;
    g_data = g_dir + "/D.DAT";
    g_fldv = fz_fields(g_dir, g_names);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p, size_t n)
{
    FzInput in = fz_split(p, n);
    put(g_data, in.data);
    put(g_names[0], in.idx1);
    put(g_names[1], in.idx2);

    const bool write = (in.ops & 0x80) != 0;
    cbfile_t *cb = cbopen(g_data.c_str(), write ? "r+" : "r", FZ_FLDC, g_fldv);
    if (cb == nullptr)
        return 0;
    if (cblock(cb, write ? 4 : 1) != 0) {
        cbclose(cb);
        return 0;
    }
    cbvfy_t v;
    const bool sound = cbverify(cb, &v) == 0;
    walk(cb, 0, 300);
    walk(cb, 2, 300);
    seqwalk(cb, 300);
    searches(cb, p, n);
    if (write) {
        changes(cb, in.ops, p, n);
        // A file found sound stays sound through every change.
        if (sound && cbverify(cb, &v) != 0) {
            std::fprintf(stderr, "sound file damaged by a change: code %d field %d block %u\n", v.code, v.field,
                         v.block);
            std::abort();
        }
    }
    cbclose(cb);
    if (write) {
        cb = cbopen(g_data.c_str(), "r", FZ_FLDC, g_fldv);
        if (cb != nullptr) {
            if (cblock(cb, 1) == 0) {
                if (sound && cbverify(cb, &v) != 0) {
                    std::fprintf(stderr, "sound file damaged after reopening: code %d field %d block %u\n", v.code,
                                 v.field, v.block);
                    std::abort();
                }
                walk(cb, 0, 300);
            }
            cbclose(cb);
        }
    }
    return 0;
}
