// Pieces shared by the journal's current format (bjrnl.cpp) and the
// recovery of journals an earlier program left (bjold.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bjp {

constexpr std::uint32_t MAGIC = 0x4C4E524A;
constexpr std::size_t HEAD = 23;  // bytes of an entry before its data
constexpr std::size_t TAIL = 4;   // the checksum after its data

// Entry types.  FILEENT, RANGE and IDENT are common to every format; BATCH
// ends a batch of the earlier undo format; LENGTH and COMMIT belong to the
// current redo format.
constexpr std::uint8_t FILEENT = 1;
constexpr std::uint8_t RANGE = 2;
constexpr std::uint8_t BATCH = 3;
constexpr std::uint8_t IDENT = 4;
constexpr std::uint8_t LENGTH = 5;
constexpr std::uint8_t COMMIT = 6;

std::uint32_t crc(const unsigned char *p, std::size_t n);
void put(std::vector<unsigned char> &out, std::uint64_t v, int bytes);
std::uint64_t get(const unsigned char *p, int bytes);
// Appends one whole entry (header, data, checksum) to out.
void entry(std::vector<unsigned char> &out, std::uint32_t seq, std::uint8_t type, std::uint16_t id, std::uint64_t a,
           const unsigned char *data, std::uint32_t n);
// The size of the whole, sound entry at e (avail bytes there) of
// transaction or generation seq (any when seq is 0), 0 when there is none.
std::size_t whole(const unsigned char *e, std::size_t avail, std::uint32_t seq);

int fail(int code);
int preadall(int fd, unsigned char *p, std::size_t n, std::uint64_t pos);
int pwriteall(int fd, const unsigned char *p, std::size_t n, std::uint64_t pos);
int datasync(int fd);
// Opens name for reading and writing without following a link and
// without waiting on a FIFO; only a regular file is opened (a folder gives
// EISDIR, anything else but a regular file ENXIO).
int openrw(const char *name);
// 0 when fd is a regular file, else -1 with errno EISDIR (a folder) or
// ENXIO (a FIFO, a socket, a device).
int regular(int fd);

// The file the name of n bytes at p, taken from an entry of the journal at
// path, stands for: the folder of path followed by the entry of names (a
// list ended by a null pointer) that equals the rest of the name; "" when
// the name is not one of the folder's listed files (another folder, a name
// holding '/' after the folder, a name not on the list, no list).  What is
// opened is made of path and the list, never of the journal's bytes.
std::string listed(const unsigned char *p, std::size_t n, const char *path, const char *const *names);
// True when every file entry among the whole entries of transaction or
// generation seq in j from byte a up to byte b names a listed file.
bool alllisted(const std::vector<unsigned char> &j, std::size_t a, std::size_t b, std::uint32_t seq, const char *path,
               const char *const *names);

// The earlier undo format: its state (BJ_* of bjrnl.h) and the bytes at the
// start of j whose entries are to be taken back; and the taking back of
// those (every range written back, every file cut to its old length and
// synced).  0, or -1 with errno.
int old_scan(const std::vector<unsigned char> &j, std::uint64_t ident, std::size_t *endp);
// The files are those of the folder of path on the list names (see
// listed); a name that is not one of them fails with BE_JDAMAGE.
int old_undo(const std::vector<unsigned char> &j, const char *path, const char *const *names);

}  // namespace bjp
