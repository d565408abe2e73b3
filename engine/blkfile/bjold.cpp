// Recovery of the undo journals an earlier program wrote: a run of entries
// holding the old contents of what a transaction changed, in batches each
// ended by a checksum of the batch (version 2) or without them (version 1).
// Taking one back writes every range back and cuts every file to its old
// length.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>

#include "engine/blkfile/bjhook.h"
#include "engine/blkfile/bjpriv.h"
#include "engine/blkfile/bjrnl.h"

namespace bjp {

namespace {

constexpr std::uint16_t OLD_VERSION = 2;

// True when a whole entry of transaction seq at p (of j) ends a batch whose
// bytes are whole.
bool batchok(const std::vector<unsigned char> &j, std::size_t p, std::uint32_t seq, std::size_t *sizep)
{
    std::size_t size = whole(j.data() + p, j.size() - p, seq);
    if (size == 0 || j[p + 8] != BATCH || get(j.data() + p + 19, 4) != 4)
        return false;
    std::uint64_t a = get(j.data() + p + 11, 8);
    if (a >= p)
        return false;
    if (crc(j.data() + a, p - static_cast<std::size_t>(a)) != get(j.data() + p + HEAD, 4))
        return false;
    *sizep = size;
    return true;
}

// True when a whole batch of any transaction ends somewhere after byte from.
bool batchafter(const std::vector<unsigned char> &j, std::size_t from)
{
    for (std::size_t p = from; p + HEAD + TAIL <= j.size(); ++p) {
        if (get(j.data() + p, 4) != MAGIC)
            continue;
        std::size_t size;
        if (batchok(j, p, static_cast<std::uint32_t>(get(j.data() + p + 4, 4)), &size))
            return true;
    }
    return false;
}

}  // namespace

int old_scan(const std::vector<unsigned char> &j, std::uint64_t ident, std::size_t *endp)
{
    *endp = 0;
    if (j.empty())
        return BJ_EMPTY;
    if (whole(j.data(), j.size(), 0) == 0) {
        // A committed transaction spoilt its first entry's magic; with the magic
        // put back the entry is whole.  Anything else unreadable at the start
        // is the torn first batch of a transaction (nothing it names was
        // changed yet) or no journal at all: nothing to take back, as the
        // earlier program had it (it reused such a journal), unless whole
        // batches follow: then it is damage.
        if (j.size() >= 4 && get(j.data(), 4) == 0) {
            std::vector<unsigned char> e(j.begin(), j.begin() + static_cast<long>(std::min<std::size_t>(j.size(), 64)));
            for (int i = 0; i < 4; ++i)
                e[static_cast<std::size_t>(i)] = static_cast<unsigned char>(MAGIC >> (8 * i));
            std::uint64_t n = j.size() >= HEAD ? get(j.data() + 19, 4) : 0;
            if (n + HEAD + TAIL <= e.size() && whole(e.data(), e.size(), 0) != 0)
                return BJ_EMPTY;
        }
        return batchafter(j, 1) ? BJ_DAMAGED : BJ_EMPTY;
    }
    const auto seq = static_cast<std::uint32_t>(get(j.data() + 4, 4));
    if (j[8] != IDENT) {
        // Entries of the version before batches were checked: they end at the
        // first one that is not whole.  That version wrote no identity; a
        // process that has none applies nothing.
        if (ident == 0)
            return BJ_FOREIGN;
        std::size_t at = 0, size;
        while ((size = whole(j.data() + at, j.size() - at, seq)) != 0)
            at += size;
        *endp = at;
        return BJ_PENDING;
    }
    if (get(j.data() + HEAD, 2) > OLD_VERSION)
        return BJ_NEWER;
    // An identity of 0 (none known, none written) matches nothing.
    const std::uint64_t id = get(j.data() + 11, 8);
    if (ident == 0 || id != ident)
        return BJ_FOREIGN;
    std::size_t at = 0, good = 0, size;
    while ((size = whole(j.data() + at, j.size() - at, seq)) != 0) {
        if (j[at + 8] == BATCH) {
            std::size_t bs;
            if (get(j.data() + at + 11, 8) != good || !batchok(j, at, seq, &bs))
                break;
            good = at + size;
        }
        at += size;
    }
    *endp = good;
    if (good == j.size())
        return BJ_PENDING;
    // Something after the last whole batch is not whole: a torn last batch
    // when no whole batch follows it, damage when one does.
    if (batchafter(j, at + 1)) {
        *endp = 0;
        return BJ_DAMAGED;
    }
    return BJ_TORN;
}

int old_undo(const std::vector<unsigned char> &j, const char *path, const char *const *names)
{
    struct rfile_t {
        int fd;
        std::uint64_t oldlen;
    };
    std::map<std::uint16_t, rfile_t> files;
    int rc = 0, code = 0;
    std::size_t at = 0;
    // The entries of the transaction the first entry belongs to; older
    // entries behind them (the journal is overwritten from its start by each
    // transaction) end it, as a torn or damaged one does.
    const std::uint32_t seq = j.size() >= 8 ? static_cast<std::uint32_t>(get(j.data() + 4, 4)) : 0;
    while (rc == 0 && seq != 0) {
        const unsigned char *e = j.data() + at;
        std::size_t size = whole(e, j.size() - at, seq);
        if (size == 0)
            break;
        std::uint8_t type = e[8];
        auto id = static_cast<std::uint16_t>(get(e + 9, 2));
        std::uint64_t a = get(e + 11, 8);
        std::uint64_t n = get(e + 19, 4);
        at += size;
        if (type == FILEENT) {
            if (files.count(id))
                continue;
            const std::string name = listed(e + HEAD, n, path, names);
            if (name.empty()) {
                rc = -1;
                code = BE_JDAMAGE;
                break;
            }
            int ffd = openrw(name.c_str());
            if (ffd < 0) {
                rc = -1;
                code = errno;
                break;
            }
            files[id] = rfile_t{ffd, a};
        } else if (type == RANGE) {
            auto it = files.find(id);
            if (it == files.end()) {
                rc = -1;
                code = BE_PANIC;
                break;
            }
            bj_point();
            if (pwriteall(it->second.fd, e + HEAD, n, a) != 0) {
                rc = -1;
                code = errno;
            }
        }
    }
    for (auto &f : files) {
        if (rc == 0) {
            bj_point();
            if (ftruncate(f.second.fd, static_cast<off_t>(f.second.oldlen)) != 0 || fsync(f.second.fd) != 0) {
                rc = -1;
                code = errno;
            }
        }
        close(f.second.fd);
    }
    if (rc != 0)
        return fail(code);
    return 0;
}

}  // namespace bjp
