// Runs one workload through the multi-index record file and through SQLite
// and prints each time and the ratio engine / SQLite:
//   1. N inserts of 47-byte records with a unique 4-byte unsigned key in
//      random order, in one write lock / one transaction, made durable;
//   2. N random point lookups by key (engine: under the write lock the
//      record store holds; SQLite: in one read transaction);
//   3. one walk of all records in key order (likewise);
//   4. N deletes in random order, in one write lock / one transaction;
//   5. 1,000 single-record durable commits (engine: insert, unlock and lock
//      again and the journal's commit, as the record store commits; SQLite:
//      autocommit with synchronous=FULL, with the rollback journal and in
//      WAL mode), with the syncs (fsync and fdatasync calls) per commit
//      counted.
// The engine's inserts of line 1 run under its journal, as a transaction of
// the record store does; SQLite maps its file as the engine maps its own
// (twice the file, at least 16 MB: mmap_size) so that the reads compare
// like with like.
// Lines 1 to 3 run at 10,000, 100,000 and 1,000,000 records, 4 at 100,000.
// SQLite keeps the records in a table with the key in a unique index.
// Sizes up to 100,000 and line 5 run a few times; the best time counts.
// Arguments choose the sizes and whether line 5 runs (see main).
// All files go to a temporary directory that is removed at the end.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench/synccount.h"  // counts the process's syncs (Syncs)
#include "engine/blkfile/bjrnl.h"
#include "engine/cbfile/cbfile.h"

namespace {

constexpr uint16_t RECSIZE = 47;
const cbfield_t FLDV[] = {
    {0, 4, t_ulong, CB_FKEY | CB_FUNQ, "BENCH.NDX"},
    {4, 43, t_binary, 0, ""},
};
constexpr int FLDC = 2;

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

[[noreturn]] void die(const char *what)
{
    std::fprintf(stderr, "enginebench: %s failed (errno %d)\n", what, errno);
    std::exit(1);
}

void sqlok(int rc, sqlite3 *db, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "enginebench: %s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

void mkrec(unsigned char *r, uint32_t key)
{
    for (int i = 0; i < 4; i++)
        r[i] = static_cast<unsigned char>(key >> (8 * i));
    for (int i = 4; i < RECSIZE; i++)
        r[i] = static_cast<unsigned char>(key * 31 + i);
}

// Distinct keys in random order.
std::vector<uint32_t> keys(size_t n, unsigned seed)
{
    std::vector<uint32_t> k(n);
    std::mt19937 rng(seed);
    for (size_t i = 0; i < n; i++)
        k[i] = static_cast<uint32_t>(i) * 2654435761u;  // odd multiplier: distinct
    std::shuffle(k.begin(), k.end(), rng);
    return k;
}

struct Times {
    double ins = 0, look = 0, walk = 0, del = 0;
};

void cleanup_engine()
{
    std::remove("BENCH.DAT");
    std::remove("BENCH.NDX");
    std::remove("BENCH.JNL");
}

Times run_engine(size_t n, bool with_delete)
{
    cleanup_engine();
    Times t;
    if (cbcreate("BENCH.DAT", RECSIZE, FLDC, FLDV) != 0)
        die("cbcreate");
    std::vector<uint32_t> k = keys(n, 1);
    unsigned char r[RECSIZE];

    Clock::time_point t0 = Clock::now();
    bjrnl_t *jp = bjopen("BENCH.JNL");
    if (jp == nullptr)
        die("bjopen");
    cbfile_t *cb = cbopen("BENCH.DAT", "r+", FLDC, FLDV);
    if (cb == nullptr || cblock(cb, 4) != 0)
        die("cbopen");
    for (uint32_t key : k) {
        mkrec(r, key);
        if (cbinsert(cb, r) != 0)
            die("cbinsert");
    }
    if (cbclose(cb) != 0 || bjcommit(jp) != 0 || bjclose(jp) != 0)
        die("cbclose");
    t.ins = since(t0);

    // Lookups and the walk run under the write lock that the record store
    // holds on its files for the whole run.
    cb = cbopen("BENCH.DAT", "r+", FLDC, FLDV);
    if (cb == nullptr || cblock(cb, 4) != 0)
        die("cbopen r+");
    std::vector<uint32_t> q = keys(n, 2);
    t0 = Clock::now();
    for (uint32_t key : q) {
        unsigned char v[4];
        mkrec(r, key);
        std::memcpy(v, r, 4);
        if (cbkeysrch(cb, 0, v) != 1 || cbgetr(cb, r) != 0)
            die("cbkeysrch");
    }
    t.look = since(t0);

    t0 = Clock::now();
    size_t seen = 0;
    if (cbsetrcur(cb, nullptr) != 0 || cbkeyalign(cb, 0) != 0)
        die("cbkeyalign");
    for (;;) {
        if (cbkeynext(cb, 0) != 0)
            die("cbkeynext");
        if (cb->lsp->clspos == 0)
            break;
        if (cbgetr(cb, r) != 0)
            die("cbgetr");
        seen++;
    }
    t.walk = since(t0);
    if (seen != n)
        die("walk count");
    if (cbclose(cb) != 0)
        die("cbclose r");

    if (with_delete) {
        std::vector<uint32_t> d = keys(n, 3);
        t0 = Clock::now();
        cb = cbopen("BENCH.DAT", "r+", FLDC, FLDV);
        if (cb == nullptr || cblock(cb, 4) != 0)
            die("cbopen");
        for (uint32_t key : d) {
            unsigned char v[4];
            mkrec(r, key);
            std::memcpy(v, r, 4);
            if (cbkeysrch(cb, 0, v) != 1 || cbdelcur(cb) != 0)
                die("cbdelcur");
        }
        if (cbclose(cb) != 0)
            die("cbclose");
        t.del = since(t0);
    }
    cleanup_engine();
    return t;
}

// Of the engine's last run of durable commits: journal bytes per commit,
// checkpoints made.
double journal_bytes = 0, checkpoints = 0;

double commits_engine(int n, double *syncs)
{
    cleanup_engine();
    if (cbcreate("BENCH.DAT", RECSIZE, FLDC, FLDV) != 0)
        die("cbcreate");
    // With the journal, as the record store commits.
    bjrnl_t *jp = bjopen("BENCH.JNL");
    if (jp == nullptr)
        die("bjopen");
    cbfile_t *cb = cbopen("BENCH.DAT", "r+", FLDC, FLDV);
    if (cb == nullptr || cblock(cb, 4) != 0)
        die("cbopen");
    std::vector<uint32_t> k = keys(static_cast<size_t>(n), 4);
    unsigned char r[RECSIZE];
    bjstat_t j0;
    bjstats(&j0);
    Clock::time_point t0 = Clock::now();
    const long s0 = Syncs;
    for (uint32_t key : k) {
        mkrec(r, key);
        if (cbinsert(cb, r) != 0 || cbsync(cb) != 0)
            die("cbinsert");
        // The record store's commit: the headers written (unlock), the lock
        // taken again, the journal's transaction ended.
        if (cblock(cb, 0) != 0 || cblock(cb, 4) != 0)
            die("cblock");
        if (bjcommit(jp) != 0)
            die("bjcommit");
    }
    double ms = since(t0);
    *syncs = static_cast<double>(Syncs - s0) / n;
    bjstat_t j1;
    bjstats(&j1);
    journal_bytes = static_cast<double>(j1.bytes - j0.bytes) / n;
    checkpoints = static_cast<double>(j1.checkpoints - j0.checkpoints);
    cbclose(cb);
    bjclose(jp);
    cleanup_engine();
    return ms;
}

sqlite3 *sql_open(bool wal = false)
{
    std::remove("BENCH.SQL");
    std::remove("BENCH.SQL-journal");
    std::remove("BENCH.SQL-wal");
    std::remove("BENCH.SQL-shm");
    sqlite3 *db = nullptr;
    if (sqlite3_open("BENCH.SQL", &db) != SQLITE_OK)
        die("sqlite3_open");
    sqlok(sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr), db, "pragma");
    sqlok(sqlite3_exec(db, "PRAGMA mmap_size=16777216", nullptr, nullptr, nullptr), db, "pragma");
    if (wal)
        sqlok(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), db, "pragma");
    sqlok(sqlite3_exec(db,
                       "CREATE TABLE t(k INTEGER NOT NULL, data BLOB NOT NULL);"
                       "CREATE UNIQUE INDEX tk ON t(k)",
                       nullptr, nullptr, nullptr),
          db, "create");
    return db;
}

sqlite3_stmt *prep(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    sqlok(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db, sql);
    return st;
}

Times run_sqlite(size_t n, bool with_delete)
{
    Times t;
    sqlite3 *db = sql_open();
    std::vector<uint32_t> k = keys(n, 1);
    unsigned char r[RECSIZE];

    Clock::time_point t0 = Clock::now();
    sqlok(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt *ins = prep(db, "INSERT INTO t(k, data) VALUES(?, ?)");
    for (uint32_t key : k) {
        mkrec(r, key);
        sqlite3_bind_int64(ins, 1, key);
        sqlite3_bind_blob(ins, 2, r + 4, RECSIZE - 4, SQLITE_STATIC);
        sqlok(sqlite3_step(ins), db, "insert");
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlok(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    t.ins = since(t0);

    // SQLite maps twice its file, as the engine maps each of its files.
    {
        struct stat st;
        const long long len = stat("BENCH.SQL", &st) == 0 ? static_cast<long long>(st.st_size) : 0;
        const std::string pragma = "PRAGMA mmap_size=" + std::to_string(std::max(2 * len, 16777216LL));
        sqlok(sqlite3_exec(db, pragma.c_str(), nullptr, nullptr, nullptr), db, "pragma");
    }
    // Lookups and the walk run in one read transaction, as the engine's
    // run under one read lock (SQLite would otherwise lock and check the
    // file for every statement).
    std::vector<uint32_t> q = keys(n, 2);
    sqlite3_stmt *sel = prep(db, "SELECT data FROM t WHERE k = ?");
    t0 = Clock::now();
    sqlok(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    for (uint32_t key : q) {
        sqlite3_bind_int64(sel, 1, key);
        if (sqlite3_step(sel) != SQLITE_ROW)
            die("select");
        std::memcpy(r + 4, sqlite3_column_blob(sel, 0), RECSIZE - 4);
        sqlite3_reset(sel);
    }
    sqlok(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    t.look = since(t0);
    sqlite3_finalize(sel);

    sqlite3_stmt *all = prep(db, "SELECT k, data FROM t ORDER BY k");
    t0 = Clock::now();
    sqlok(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    size_t seen = 0;
    while (sqlite3_step(all) == SQLITE_ROW) {
        uint32_t key = static_cast<uint32_t>(sqlite3_column_int64(all, 0));
        std::memcpy(r, &key, 4);
        std::memcpy(r + 4, sqlite3_column_blob(all, 1), RECSIZE - 4);
        seen++;
    }
    sqlite3_reset(all);
    sqlok(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    t.walk = since(t0);
    sqlite3_finalize(all);
    if (seen != n)
        die("sqlite walk count");

    if (with_delete) {
        std::vector<uint32_t> d = keys(n, 3);
        sqlite3_stmt *del = prep(db, "DELETE FROM t WHERE k = ?");
        t0 = Clock::now();
        sqlok(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
        for (uint32_t key : d) {
            sqlite3_bind_int64(del, 1, key);
            sqlok(sqlite3_step(del), db, "delete");
            if (sqlite3_changes(db) != 1)
                die("sqlite delete count");
            sqlite3_reset(del);
        }
        sqlok(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
        t.del = since(t0);
        sqlite3_finalize(del);
    }
    sqlite3_close(db);
    std::remove("BENCH.SQL");
    return t;
}

double commits_sqlite(int n, bool wal, double *syncs)
{
    sqlite3 *db = sql_open(wal);
    std::vector<uint32_t> k = keys(static_cast<size_t>(n), 4);
    unsigned char r[RECSIZE];
    sqlite3_stmt *ins = prep(db, "INSERT INTO t(k, data) VALUES(?, ?)");
    Clock::time_point t0 = Clock::now();
    const long s0 = Syncs;
    for (uint32_t key : k) {
        mkrec(r, key);
        sqlite3_bind_int64(ins, 1, key);
        sqlite3_bind_blob(ins, 2, r + 4, RECSIZE - 4, SQLITE_STATIC);
        sqlok(sqlite3_step(ins), db, "insert");
        sqlite3_reset(ins);
    }
    double ms = since(t0);
    *syncs = static_cast<double>(Syncs - s0) / n;
    sqlite3_finalize(ins);
    sqlite3_close(db);
    std::remove("BENCH.SQL");
    std::remove("BENCH.SQL-wal");
    std::remove("BENCH.SQL-shm");
    return ms;
}

void line(const char *what, size_t n, double e, double s)
{
    std::printf("%-34s %9zu %12.1f %12.1f %8.2f\n", what, n, e, s, s > 0 ? e / s : 0.0);
}

}  // namespace

int main(int argc, char **argv)
{
    // With arguments, only the sizes given run, and line 5 only when one of
    // them is "commits": enginebench 10000 100000 commits.
    std::vector<size_t> sizes;
    bool commits_line = argc < 2;
    for (int a = 1; a < argc; a++) {
        if (std::strcmp(argv[a], "commits") == 0) {
            commits_line = true;
            continue;
        }
        char *end = nullptr;
        unsigned long v = std::strtoul(argv[a], &end, 10);
        if (end == argv[a] || *end != '\0' || v == 0) {
            std::fprintf(stderr, "usage: enginebench [records ...] [commits]\n");
            return 2;
        }
        sizes.push_back(v);
    }
    if (argc < 2)
        sizes = {10000, 100000, 1000000};

    char tmpl[] = "/tmp/penwick-bench-XXXXXX";
    if (mkdtemp(tmpl) == nullptr)
        die("mkdtemp");
    if (chdir(tmpl) != 0)
        die("chdir");
    std::printf("%-34s %9s %12s %12s %8s\n", "workload", "records", "engine ms", "sqlite ms", "ratio");
    // Each size runs a few times, engine and SQLite in turn, and the best
    // time of each line counts, so that other load on the machine weighs
    // less.
    auto best = [](Times &b, const Times &t, bool first) {
        if (first) {
            b = t;
            return;
        }
        b.ins = std::min(b.ins, t.ins);
        b.look = std::min(b.look, t.look);
        b.walk = std::min(b.walk, t.walk);
        b.del = std::min(b.del, t.del);
    };
    for (size_t n : sizes) {
        const bool del = n == 100000;
        const int rounds = n >= 1000000 ? 1 : 3;
        Times e, s;
        for (int r = 0; r < rounds; r++) {
            best(e, run_engine(n, del), r == 0);
            best(s, run_sqlite(n, del), r == 0);
        }
        line("1 inserts, one lock, random keys", n, e.ins, s.ins);
        line("2 random point lookups", n, e.look, s.look);
        line("3 walk in key order", n, e.walk, s.walk);
        if (del)
            line("4 deletes, random order", n, e.del, s.del);
        std::fflush(stdout);
    }
    const int commits = 1000;
    if (!commits_line) {
        if (chdir("/") != 0)
            die("chdir /");
        rmdir(tmpl);
        return 0;
    }
    // Interleaved runs, the best of two counts.
    double es = 0, ss = 0, ws = 0;
    double ec = 1e300, sc = 1e300, wc = 1e300;
    for (int r = 0; r < 2; r++) {
        ec = std::min(ec, commits_engine(commits, &es));
        sc = std::min(sc, commits_sqlite(commits, false, &ss));
        wc = std::min(wc, commits_sqlite(commits, true, &ws));
    }
    line("5 single-record durable commits", commits, ec, sc);
    line("5 ... SQLite in WAL mode", commits, ec, wc);
    std::printf("  syncs per commit: engine %.2f, SQLite rollback journal %.2f, SQLite WAL %.2f\n", es, ss, ws);
    std::printf("  engine journal: %.0f bytes per commit, %.0f checkpoints in %d commits\n", journal_bytes, checkpoints,
                commits);
    if (chdir("/") != 0)
        die("chdir /");
    rmdir(tmpl);
    return 0;
}
