// Copies of backups in another folder, plain or encrypted; see offsite.h
// and doc/backup-format.md.  A copy is written under a hidden name
// (.new-NAME), synced, read back and checked against the manifest, and
// only then renamed to its name, so that a copy under its name is whole.
#include "store/offsite.h"

#include <dirent.h>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <sstream>

#include "store/backup.h"
#include "store/backuppriv.h"
#include "store/fileio.h"
#include "store/offsitepriv.h"
#include "store/storepriv.h"
#include "types/crc32.h"

namespace {

// Turns a backup folder into a copy elsewhere, either a like-shaped folder or one .PNWX file, and
// turns such a copy back into a backup. The manifest drives both ways: its text travels unchanged,
// and the files it names follow in its order, so a reader can check length and CRC as the data
// comes. Encrypting runs Derive, Key_Check, Pack_Header and then Writer_T; reading runs
// Unpack_Header, Derive, Key_Check and then Reader_T under Read_Encrypted. Output files go through
// Out_T, which keeps the first failure until it is closed. Functions returning a string give ""
// for success, the others return false and fill *Err.
const char MANIFEST[] = "MANIFEST.PNW";
const char ENC_EXT[] = ".PNWX";
const char MAGIC[] = "PNWKCOPY";
// Stored in the header as a low byte with a zero high byte, so a number above 255 would need
// Pack_Header changed. Unpack_Header refuses higher versions than this and accepts lower ones.
constexpr int ENC_VERSION = 1;
constexpr size_t COPY_HEADER_LEN = 96;
// The most plaintext bytes Writer_T seals in one message. Reader_T::Pull derives its largest
// accepted message from it, so lowering it can make copies already written unreadable.
constexpr size_t CHUNK = 65536;
constexpr size_t ABYTES = crypto_secretstream_xchacha20poly1305_ABYTES;
constexpr size_t SHEADER = crypto_secretstream_xchacha20poly1305_HEADERBYTES;
constexpr size_t KEYLEN = crypto_secretstream_xchacha20poly1305_KEYBYTES;
// Argon2id limits a copy is written with, and the most a reader accepts
// (a header asking for more is damage, not a reason to take a gigabyte).
constexpr uint64_t WRITE_OPS = 3;
// 64 << 20 is 67,108,864 bytes, or 64 MiB, and 1 << 30 below is 1 GiB. The values used are stored
// in the header and read from there, so these can change without locking out existing copies,
// provided the write values stay within the MAX ones.
constexpr uint64_t WRITE_MEM = 64ull << 20;
constexpr uint64_t MAX_OPS = 16;
constexpr uint64_t MAX_MEM = 1ull << 30;
// Hashed under the key to give the header's Check field. With any change to this text, copies
// already written would be answered with "the passphrase is wrong".
const char KEY_CHECK[] = "PENWICK KEY CHECK";

// Uses stat, not lstat, so a symbolic link that leads to a folder counts as one. A path that
// cannot be examined counts as no folder.
bool Is_Dir(const std::string &P)
{
    struct stat St;
    return stat(P.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

// Trailing slashes go first, so "/mnt/usb/" gives "usb" and not an empty name. The path "/" keeps
// its one slash through the loop and gives "".
std::string Base_Name(const std::string &P)
{
    std::string S = P;
    while (S.size() > 1 && S.back() == '/')
        S.pop_back();
    const size_t Slash = S.find_last_of('/');
    return Slash == std::string::npos ? S : S.substr(Slash + 1);
}

// Accepts the shape of "20240305-101500": at least 15 characters, a dash at index 8 and a leading
// digit. Suffixes such as "-2" pass too. Hidden .new- and .old- names fail on the digit, which
// keeps unfinished copies out of Offsite_List. The length test must come first, as it makes N[8]
// valid.
bool Is_Backup_Name(const std::string &N)
{
    return N.size() >= 15 && N[8] == '-' && N[0] >= '0' && N[0] <= '9';
}

// Lowest byte first whatever the machine's own order, so 0x0102 is stored as 02 01 and six zero
// bytes. Get64 is the exact reverse.
void Put64(std::vector<uint8_t> &B, uint64_t V)
{
    for (int i = 0; i < 8; i++)
        B.push_back(static_cast<uint8_t>(V >> (8 * i)));
}

// Starts at the highest byte, P[7], and shifts it up as the lower ones join. The caller must have
// 8 readable bytes at P.
uint64_t Get64(const uint8_t *P)
{
    uint64_t V = 0;
    for (int i = 7; i >= 0; i--)
        V = V << 8 | P[i];
    return V;
}

void Put32(std::vector<uint8_t> &B, uint32_t V)
{
    for (int i = 0; i < 4; i++)
        B.push_back(static_cast<uint8_t>(V >> (8 * i)));
}

// The casts come before the shifts because a uint8_t is promoted to a signed int, where a last
// byte of 0x80 or more shifted by 24 would not fit.
uint32_t Get32(const uint8_t *P)
{
    return static_cast<uint32_t>(P[0]) | static_cast<uint32_t>(P[1]) << 8 | static_cast<uint32_t>(P[2]) << 16 |
           static_cast<uint32_t>(P[3]) << 24;
}

// The static runs sodium_init once, and a failure is remembered for the rest of the process. The
// library returns 1 when it was already started, hence >= 0 and not == 0.
bool Sodium_Ready()
{
    static const int R = sodium_init();
    return R >= 0;
}

// A key from a passphrase, wiped when it goes.
struct Key_T {
    // The destructor below wipes this on each way out of the owning scope, so callers with early
    // returns need no cleanup of their own. sodium_memzero is used because a plain memset on a
    // dying object may be optimised away.
    std::array<unsigned char, KEYLEN> K{};
    ~Key_T() { sodium_memzero(K.data(), K.size()); }
};

// The same passphrase, Salt, Ops and Mem give the same key, which is why the header has to carry
// the last three. Ops and Mem from a file must have passed the limits in Unpack_Header before they
// come here, since they set the time and memory spent.
bool Derive(OffsitePass_T Pass, const uint8_t *Salt, uint64_t Ops, uint64_t Mem, Key_T &Key)
{
    return crypto_pwhash(Key.K.data(), Key.K.size(), Pass.Data, Pass.Len, Salt, Ops, static_cast<size_t>(Mem),
                         crypto_pwhash_ALG_ARGON2ID13) == 0;
}

// A keyed hash of a fixed text, 16 bytes long. Stored in the header, it lets Open_Encrypted tell a
// wrong passphrase from damaged data before any member is opened. The - 1 leaves out the string's
// closing zero.
void Key_Check(const Key_T &Key, uint8_t Out[16])
{
    crypto_generichash(Out, 16, reinterpret_cast<const unsigned char *>(KEY_CHECK), sizeof KEY_CHECK - 1, Key.K.data(),
                       Key.K.size());
}

// A file written whole and synced; false and *Err when not.
struct Out_T {
    // -1 means not open. Close_Out puts it back to -1, so closing twice does no harm but returns
    // false the second time.
    int Fd = -1;
    std::string Name;
    // Goes false at the first failure and is not set back by Open_Out or Close_Out, so an Out_T
    // used for several files in turn stays failed.
    bool Ok = true;
    std::string *Err = nullptr;
    // After a failure further calls write nothing and leave *Err alone, so the first problem is
    // the one reported. Err must have been set by Open_Out before this is used.
    bool Write(const void *P, size_t N)
    {
        if (Ok && !Store_Write_All(Fd, P, N)) {
            *Err = Backup_Err_Text("cannot write", Name);
            Ok = false;
        }
        return Ok;
    }
};

// O_EXCL makes an existing name an error, so nothing is overwritten, and O_NOFOLLOW refuses a link
// in its place. The file starts as 0600 and gets Mode through fchmod, because a mode given to open
// would be cut down by the umask.
bool Open_Out(Out_T &O, const std::string &Name, mode_t Mode, std::string *Err)
{
    O.Name = Name;
    O.Err = Err;
    O.Fd = open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (O.Fd < 0 || fchmod(O.Fd, Mode) != 0) {
        *Err = Backup_Err_Text("cannot write", Name);
        if (O.Fd >= 0)
            close(O.Fd);
        O.Fd = -1;
        return false;
    }
    return true;
}

// Closes the descriptor even after a failed write, and returns true only if every write, the fsync
// and the close succeeded. The close is checked too, since some file systems report a late write
// error only there.
bool Close_Out(Out_T &O)
{
    if (O.Fd < 0)
        return false;
    if (O.Ok && fsync(O.Fd) != 0) {
        *O.Err = Backup_Err_Text("cannot write", O.Name);
        O.Ok = false;
    }
    if (close(O.Fd) != 0 && O.Ok) {
        *O.Err = Backup_Err_Text("cannot write", O.Name);
        O.Ok = false;
    }
    O.Fd = -1;
    return O.Ok;
}

// Reads file P in blocks, handing each to Each; false when it cannot be
// read (errno set).  The pages are dropped from the cache first, so that a
// read back after a write reads the disk where the system allows it.
bool Read_Blocks(const std::string &P, const std::function<void(const char *, size_t)> &Each)
{
    // O_NONBLOCK keeps the open from hanging when the name is a FIFO with no writer, and the
    // regular-file test below then turns such things away. O_NOFOLLOW refuses a link as the last
    // part of the path.
    const int Fd = open(P.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (Fd < 0)
        return false;
    struct stat St;
    if (fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode)) {
        close(Fd);
        // fstat succeeds on a folder or device and sets no errno, so one is put here for callers
        // such as Load_Manifest, which prints it.
        errno = EINVAL;
        return false;
    }
    // Offset 0 with length 0 means the whole file. Only pages already on the disk can be dropped,
    // so the read-back checks depend on Close_Out having synced the file before.
    posix_fadvise(Fd, 0, 0, POSIX_FADV_DONTNEED);
    std::vector<char> Buf(1 << 16);
    bool Ok = true;
    for (;;) {
        const ssize_t N = read(Fd, Buf.data(), Buf.size());
        if (N < 0 && errno == EINTR)
            continue;
        // A read error ends the loop with false, the end of the file (0) with true. Blocks handed
        // to Each before an error are not taken back, so callers must discard what they gathered
        // when this returns false.
        if (N < 0)
            Ok = false;
        if (N <= 0)
            break;
        Each(Buf.data(), static_cast<size_t>(N));
    }
    // close may overwrite errno, so the value left by read is carried over it for the caller's
    // message.
    const int E = errno;
    close(Fd);
    errno = E;
    return Ok;
}

// The length and CRC-32 of file P; false when it cannot be read.
bool Sum_File(const std::string &P, uint64_t *Len, uint32_t *Crc)
{
    *Len = 0;
    *Crc = 0;
    // Crc32 continues from the value passed in, so the blocks may have any size. For an empty file
    // the lambda is not called, and both results stay 0.
    return Read_Blocks(P, [&](const char *B, size_t N) {
        *Crc = Crc32(B, N, *Crc);
        *Len += N;
    });
}

// Copies From to the new file To (mode Mode), synced; its length and CRC.
bool Copy_File(const std::string &From, const std::string &To, mode_t Mode, uint64_t *Len, uint32_t *Crc,
               std::string *Err)
{
    // *Len and *Crc describe the bytes as read from From, not what the disk now holds; the callers
    // compare them with the manifest or read the new file back. On failure a partial To can
    // remain, and the callers remove the whole folder it is in.
    Out_T O;
    if (!Open_Out(O, To, Mode, Err))
        return false;
    *Len = 0;
    *Crc = 0;
    const bool Read = Read_Blocks(From, [&](const char *B, size_t N) {
        if (O.Write(B, N)) {
            *Crc = Crc32(B, N, *Crc);
            *Len += N;
        }
    });
    // A read error is reported only when no write error came first, so that *Err keeps the
    // original cause. Close_Out runs either way and releases the descriptor.
    if (!Read && O.Ok) {
        *Err = Backup_Err_Text("cannot read", From);
        O.Ok = false;
    }
    return Close_Out(O);
}

// A manifest read whole from folder Dir (its text too).
std::string Load_Manifest(const std::string &Dir, std::string *Text, OffsiteManifest_T *M)
{
    // Read_Blocks preserves errno across its close, and that is what makes the reason given here
    // meaningful.
    if (!Offsite_Read_File(Dir + "/" + MANIFEST, Text))
        return std::string("no manifest (") + std::strerror(errno) + ")";
    return Offsite_Parse_Manifest(*Text, M);
}

// Whether the files of the plain copy (or backup) in Dir match manifest M.
std::string Check_Plain(const std::string &Dir, const OffsiteManifest_T &M)
{
    // Stops at the first file that differs. Whatever stops a file from being read is reported as
    // missing, and the length is compared before the checksum, so a truncated file is named as
    // such.
    for (const OffsiteManifest_T::File_T &F : M.Files) {
        uint64_t Len;
        uint32_t Crc;
        if (!Sum_File(Dir + "/" + DATA_DIR + "/" + F.Name, &Len, &Crc))
            return F.Name + " is missing";
        if (Len != F.Len)
            return F.Name + " has the wrong length";
        if (Crc != F.Crc)
            return F.Name + " has the wrong checksum";
    }
    return "";
}

// ---- The encrypted copy -----------------------------------------------------------

struct CopyHeader_T {
    // Ops and Mem are the costs this copy's key was made with, so a reader must use them and not
    // WRITE_OPS and WRITE_MEM. Set is the identity of the data set and can be read without the
    // passphrase.
    uint64_t Ops = 0, Mem = 0, Set = 0;
    uint8_t Salt[crypto_pwhash_SALTBYTES] = {};
    uint8_t Check[16] = {};
    // Counts the manifest as well as the files: 7 files make 8 members. 0 is therefore impossible
    // in a valid copy.
    uint32_t Members = 0;
    // The exact 96 header bytes, filled by Pack_Header or Unpack_Header. Member_AD authenticates
    // them with every member, so one of the two must have run before a member is sealed or opened.
    uint8_t Raw[COPY_HEADER_LEN] = {};
};

// Byte layout: magic 0, version 8, header length 10, algorithm 12, Ops 16, Mem 24, Salt 32, Set
// 48, Members 56, Check 60, zeros from 76, CRC at 92. Unpack_Header reads by these offsets, so
// both must change together. Every field of H, Check included, must be set before the call, which
// also fills H.Raw.
std::vector<uint8_t> Pack_Header(CopyHeader_T &H)
{
    std::vector<uint8_t> B(MAGIC, MAGIC + 8);
    B.push_back(ENC_VERSION);
    B.push_back(0);
    B.push_back(COPY_HEADER_LEN);
    B.push_back(0);
    Put32(B, crypto_pwhash_ALG_ARGON2ID13);
    Put64(B, H.Ops);
    Put64(B, H.Mem);
    B.insert(B.end(), H.Salt, H.Salt + sizeof H.Salt);
    Put64(B, H.Set);
    Put32(B, H.Members);
    B.insert(B.end(), H.Check, H.Check + 16);
    // The fields end at 60 + 16 = 76, and 16 zero bytes bring the header to 92. The CRC covers
    // these 92 bytes and its own 4 complete COPY_HEADER_LEN.
    B.resize(92, 0);
    Put32(B, Crc32(B.data(), B.size()));
    std::memcpy(H.Raw, B.data(), COPY_HEADER_LEN);
    return B;
}

// "" when the header is whole, else the problem.
std::string Unpack_Header(const uint8_t *B, size_t Have, CopyHeader_T *H)
{
    // The length test protects every fixed offset used below. Only 8 bytes of MAGIC are compared,
    // as its closing zero is not stored.
    if (Have < COPY_HEADER_LEN || std::memcmp(B, MAGIC, 8) != 0)
        return "not an encrypted copy of Penwick";
    // Checked before the version, so that a damaged version byte is reported as damage and not as
    // a copy from a newer program.
    if (Get32(B + 92) != Crc32(B, 92))
        return "the copy is damaged: its header checksum is wrong";
    if ((B[8] | B[9] << 8) > ENC_VERSION)
        return "the copy was written by a newer version of the program";
    if ((B[10] | B[11] << 8) != COPY_HEADER_LEN || Get32(B + 12) != crypto_pwhash_ALG_ARGON2ID13)
        return "the copy is damaged: its header is not understood";
    H->Ops = Get64(B + 16);
    H->Mem = Get64(B + 24);
    std::memcpy(H->Salt, B + 32, sizeof H->Salt);
    H->Set = Get64(B + 48);
    H->Members = Get32(B + 56);
    std::memcpy(H->Check, B + 60, 16);
    std::memcpy(H->Raw, B, COPY_HEADER_LEN);
    // These bounds must hold before Derive is given the values. *H is already filled when they
    // fail, so a caller must not use it unless "" came back.
    if (H->Ops < crypto_pwhash_OPSLIMIT_MIN || H->Ops > MAX_OPS || H->Mem < crypto_pwhash_MEMLIMIT_MIN ||
        H->Mem > MAX_MEM || H->Members == 0)
        return "the copy is damaged: its key limits are out of range";
    return "";
}

// The first message of member Index: its name and length, with the header
// and the index as additional data.
std::vector<uint8_t> Member_AD(const CopyHeader_T &H, uint32_t Index)
{
    // 96 header bytes and 4 index bytes make 100. A member moved to another place, taken from
    // another copy or read under an altered header then fails to open. Only the first message
    // needs this, because the later messages of a stream are chained to it.
    std::vector<uint8_t> AD(H.Raw, H.Raw + COPY_HEADER_LEN);
    Put32(AD, Index);
    return AD;
}

// Lays out a member as a stream header, a message with name and length, the data messages and an
// empty final message. Members must be written in the order of the manifest, manifest first,
// because Read_Encrypted insists on it. The references must outlive the writer.
struct Writer_T {
    Out_T &O;
    const Key_T &Key;
    const CopyHeader_T &H;
    uint32_t Index = 0;

    // Puts a 4-byte length before the sealed bytes, which are ABYTES (17) longer than the
    // plaintext: a full chunk of 65536 is stored as 4 + 65553. The length itself is in clear, but
    // a changed one makes Pull fail.
    bool Message(crypto_secretstream_xchacha20poly1305_state &St, const uint8_t *P, size_t N, unsigned char Tag,
                 const std::vector<uint8_t> *AD)
    {
        std::vector<uint8_t> C(N + ABYTES);
        unsigned long long CLen = 0;
        crypto_secretstream_xchacha20poly1305_push(&St, C.data(), &CLen, P, N, AD ? AD->data() : nullptr,
                                                   AD ? AD->size() : 0, Tag);
        std::vector<uint8_t> L;
        Put32(L, static_cast<uint32_t>(CLen));
        return O.Write(L.data(), L.size()) && O.Write(C.data(), static_cast<size_t>(CLen));
    }

    // One member: the contents of file From (or Text when From is empty).
    bool Member(const std::string &Name, const std::string &From, const std::string &Text)
    {
        crypto_secretstream_xchacha20poly1305_state St;
        uint8_t SH[SHEADER];
        // Every member gets its own stream under the shared key. The library draws a random header
        // for it, which the reader needs first and which is therefore written ahead of all
        // messages.
        crypto_secretstream_xchacha20poly1305_init_push(&St, SH, Key.K.data());
        if (!O.Write(SH, sizeof SH))
            return false;
        uint64_t Len = Text.size();
        struct stat Fs;
        if (!From.empty()) {
            if (stat(From.c_str(), &Fs) != 0) {
                *O.Err = Backup_Err_Text("cannot read", From);
                return O.Ok = false;
            }
            // The length is sealed in the first message before the file is read, so it comes from
            // stat and is compared with the bytes really read further down.
            Len = static_cast<uint64_t>(Fs.st_size);
        }
        // Two bytes of name length, the name, eight bytes of data length. For MANIFEST.PNW, 12
        // characters long, that is 2 + 12 + 8 = 22 bytes, beginning 0C 00. Reader_T::Run checks
        // this same sum.
        std::vector<uint8_t> First;
        First.push_back(static_cast<uint8_t>(Name.size()));
        First.push_back(static_cast<uint8_t>(Name.size() >> 8));
        First.insert(First.end(), Name.begin(), Name.end());
        Put64(First, Len);
        const std::vector<uint8_t> AD = Member_AD(H, Index++);
        if (!Message(St, First.data(), First.size(), 0, &AD))
            return false;
        uint64_t Done = 0;
        if (From.empty()) {
            // An empty Text sends no data message at all, since the reader treats an empty message
            // without the final tag as damage.
            for (size_t At = 0; At < Text.size() && O.Ok; At += CHUNK)
                Message(St, reinterpret_cast<const uint8_t *>(Text.data()) + At, std::min(CHUNK, Text.size() - At), 0,
                        nullptr);
            Done = Text.size();
        } else {
            // Holds what is left between reads. A read may return less than asked for, so bytes
            // gather here until a full CHUNK can be sealed; a shorter message is sent only for the
            // tail.
            std::vector<uint8_t> Pend;
            const bool Read = Read_Blocks(From, [&](const char *B, size_t N) {
                Pend.insert(Pend.end(), B, B + N);
                Done += N;
                while (Pend.size() >= CHUNK && O.Ok) {
                    Message(St, Pend.data(), CHUNK, 0, nullptr);
                    Pend.erase(Pend.begin(), Pend.begin() + CHUNK);
                }
            });
            if (!Read && O.Ok) {
                *O.Err = Backup_Err_Text("cannot read", From);
                O.Ok = false;
            }
            if (!Pend.empty() && O.Ok)
                Message(St, Pend.data(), Pend.size(), 0, nullptr);
            sodium_memzero(Pend.data(), Pend.size());
        }
        // The sealed length can no longer be corrected, and the reader would refuse the member. A
        // file that grew or shrank while it was read therefore fails the copy now.
        if (O.Ok && Done != Len) {
            *O.Err = From + " changed while it was copied";
            O.Ok = false;
        }
        // The empty message with the final tag marks the member as complete. Without it, a stream
        // cut off between two messages would look like a whole one.
        return O.Ok && Message(St, nullptr, 0, crypto_secretstream_xchacha20poly1305_TAG_FINAL, nullptr);
    }
};

// Reads an encrypted copy in order.  Each member's name and length go to
// Begin (false: refuse), its data to Data, its end to End (false: refuse).
struct Reader_T {
    // The whole copy lies in memory and is only referred to, so B, Key and H must outlive the
    // reader.
    const std::vector<uint8_t> &B;
    const Key_T &Key;
    const CopyHeader_T &H;
    // Never goes beyond B.size(): the start value relies on Unpack_Header having found at least 96
    // bytes, and Take moves it only by what is there.
    size_t At = COPY_HEADER_LEN;
    std::string Why;

    bool Take(size_t N, const uint8_t **P)
    {
        // Compares with the bytes left instead of adding N to At, which cannot wrap round because
        // At is at most B.size().
        if (B.size() - At < N) {
            Why = "the copy is cut short";
            return false;
        }
        *P = B.data() + At;
        At += N;
        return true;
    }

    // One message; false and Why when it is missing or fails to open.
    bool Pull(crypto_secretstream_xchacha20poly1305_state &St, std::vector<uint8_t> &M, unsigned char *Tag,
              const std::vector<uint8_t> *AD)
    {
        const uint8_t *L, *C;
        if (!Take(4, &L))
            return false;
        const uint32_t N = Get32(L);
        // The lower bound keeps N - ABYTES from wrapping below zero. The upper one, 65536 + 1024 +
        // 17 = 66577, limits the buffer a damaged length can ask for.
        if (N < ABYTES || N > CHUNK + 1024 + ABYTES) {
            Why = "the copy is damaged";
            return false;
        }
        if (!Take(N, &C))
            return false;
        M.resize(N - ABYTES);
        unsigned long long MLen = 0;
        // AD must be byte for byte what the writer gave, and the messages must come in their
        // order, or the call fails. Nothing in M may be used after a failure.
        if (crypto_secretstream_xchacha20poly1305_pull(&St, M.data(), &MLen, Tag, C, N, AD ? AD->data() : nullptr,
                                                       AD ? AD->size() : 0) != 0) {
            Why = "the copy is damaged (a part of it fails its authentication)";
            return false;
        }
        M.resize(static_cast<size_t>(MLen));
        return true;
    }

    // Drives the callbacks per member as Begin, Data for each message, End. Data gets
    // authenticated bytes, but before the member's full length is known, so a receiver must be
    // able to throw them away. When Begin or End refuses without setting Why, this returns false
    // with Why still empty.
    bool Run(const std::function<bool(const std::string &, uint64_t)> &Begin,
             const std::function<void(const uint8_t *, size_t)> &Data, const std::function<bool()> &End)
    {
        std::vector<uint8_t> M;
        for (uint32_t I = 0; I < H.Members; I++) {
            const uint8_t *SH;
            if (!Take(SHEADER, &SH))
                return false;
            crypto_secretstream_xchacha20poly1305_state St;
            if (crypto_secretstream_xchacha20poly1305_init_pull(&St, SH, Key.K.data()) != 0) {
                Why = "the copy is damaged";
                return false;
            }
            unsigned char Tag = 0;
            const std::vector<uint8_t> AD = Member_AD(H, I);
            if (!Pull(St, M, &Tag, &AD))
                return false;
            // The first message holds at least its 10 fixed bytes, which must be known before M[0]
            // and M[1] are read. Its size must then match the stored name length exactly: 22 for a
            // 12-character name.
            if (M.size() < 10 || Tag != 0 || M.size() != 10u + (M[0] | M[1] << 8)) {
                Why = "the copy is damaged";
                return false;
            }
            const std::string Name(M.begin() + 2, M.end() - 8);
            const uint64_t Len = Get64(M.data() + M.size() - 8);
            if (!Begin(Name, Len))
                return false;
            uint64_t Got = 0;
            for (;;) {
                if (!Pull(St, M, &Tag, nullptr))
                    return false;
                // The only accepted end is an empty message with the final tag. Data under that
                // tag, or an empty message without it, is something Writer_T does not produce and
                // counts as damage.
                if (Tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL && M.empty())
                    break;
                if (Tag != 0 || M.empty()) {
                    Why = "the copy is damaged";
                    return false;
                }
                Got += M.size();
                Data(M.data(), M.size());
            }
            if (Got != Len) {
                Why = "the copy is damaged: " + Name + " has the wrong length";
                return false;
            }
            if (!End())
                return false;
        }
        // The header's Members decides where the copy ends, so bytes after the last member are
        // refused and not ignored.
        if (At != B.size()) {
            Why = "the copy is damaged: it goes on after its last file";
            return false;
        }
        sodium_memzero(M.data(), M.size());
        return true;
    }
};

// The header and the key of the encrypted copy in Bytes: "" when the
// passphrase opens it.
std::string Open_Encrypted(const std::vector<uint8_t> &Bytes, OffsitePass_T Pass, CopyHeader_T *H, Key_T &Key)
{
    // The cheap tests run first: Derive takes time and memory and is reached only with a valid
    // header and a given passphrase. *H is filled even when the passphrase is missing or wrong.
    if (std::string Why = Unpack_Header(Bytes.data(), Bytes.size(), H); !Why.empty())
        return Why;
    if (!Pass.Given())
        return "the copy is encrypted: its passphrase is needed";
    if (!Sodium_Ready() || !Derive(Pass, H->Salt, H->Ops, H->Mem, Key))
        return "no key could be made from the passphrase (out of memory)";
    uint8_t C[16];
    Key_Check(Key, C);
    // sodium_memcmp takes the same time wherever the first difference is, unlike memcmp.
    if (sodium_memcmp(C, H->Check, 16) != 0)
        return "the passphrase is wrong";
    return "";
}

// On failure *B may hold the part read so far.
bool Read_Whole(const std::string &P, std::vector<uint8_t> *B)
{
    B->clear();
    return Read_Blocks(P, [&](const char *D, size_t N) { B->insert(B->end(), D, D + N); });
}

// Reads the encrypted copy in Bytes with Key: the manifest first, then each
// file it names, checked against it.  Sink receives each member (Name ""
// for the manifest) as it is read, when given.
std::string Read_Encrypted(const std::vector<uint8_t> &Bytes, const Key_T &Key, const CopyHeader_T &H,
                           OffsiteManifest_T *M, std::string *ManText,
                           const std::function<bool(const std::string &)> &Begin = nullptr,
                           const std::function<void(const uint8_t *, size_t)> &Sink = nullptr,
                           const std::function<bool()> &Finish = nullptr)
{
    Reader_T R{Bytes, Key, H, COPY_HEADER_LEN, {}};
    // Shared by the three callbacks: 0 while the manifest is read, then i for M->Files[i - 1]. It
    // moves on only in the end callback, after a member has passed its checks.
    uint32_t Index = 0;
    std::string Cur;
    uint32_t Crc = 0;
    uint64_t Len = 0;
    ManText->clear();
    const bool Ok = R.Run(
        [&](const std::string &Name, uint64_t) {
            // Names must come in manifest order. The manifest was parsed at the end of member 0,
            // so M->Files is filled by now, and its names hold no slash and no leading dot, so
            // Begin can join them to a folder. The size test guards the index.
            if (Index == 0
                    ? Name != MANIFEST
                    : (Index > M->Files.size() || Name != std::string(DATA_DIR) + "/" + M->Files[Index - 1].Name)) {
                R.Why = "the copy is damaged: its files are not those of its manifest";
                return false;
            }
            Cur = Name;
            Crc = 0;
            Len = 0;
            return Index == 0 || !Begin || Begin(M->Files[Index - 1].Name);
        },
        [&](const uint8_t *P, size_t N) {
            // The manifest goes to ManText alone; Begin, Sink and Finish are called for the data
            // files only.
            if (Index == 0) {
                ManText->append(reinterpret_cast<const char *>(P), N);
                return;
            }
            Crc = Crc32(P, N, Crc);
            Len += N;
            if (Sink)
                Sink(P, N);
        },
        [&]() {
            if (Index == 0) {
                const std::string Why = Offsite_Parse_Manifest(*ManText, M);
                if (!Why.empty()) {
                    R.Why = "the copy is damaged: " + Why;
                    return false;
                }
                // With 7 files the header must say 8 members. A manifest whose Set is 0 is let
                // through, because Offsite_Copy then put the program's own set in the header.
                if (M->Files.size() + 1 != H.Members || (M->Set != 0 && M->Set != H.Set)) {
                    R.Why = "the copy is damaged: its header does not match its manifest";
                    return false;
                }
            } else {
                const OffsiteManifest_T::File_T &F = M->Files[Index - 1];
                if (Len != F.Len || Crc != F.Crc) {
                    R.Why = "the copy is damaged: " + F.Name + " differs from the manifest";
                    return false;
                }
                // Called after length and CRC have matched, so a file is closed as finished only
                // when it agrees with the manifest.
                if (Finish && !Finish())
                    return false;
            }
            Index++;
            return true;
        });
    // A Begin or Finish that refuses leaves R.Why empty, so this can return "" although the run
    // stopped. Callers that pass them must look at their own error as well, as Offsite_Unpack does
    // with WErr.
    return Ok ? "" : R.Why;
}

// ---- Copies in a folder ------------------------------------------------------------

// Newest first by their names (the time the backup was made), those of
// the same second by their number (-2, -3, ... -10).
bool Newer_First(const OffsiteCopy_T &A, const OffsiteCopy_T &B)
{
    // The first 15 characters are digits of fixed width around a dash, so text order is time
    // order. Names must have passed Is_Backup_Name.
    const int Time = A.Name.compare(0, 15, B.Name, 0, 15);
    if (Time != 0)
        return Time > 0;
    // Compared as numbers, since as text "-2" would rank above "-10". A name without a suffix
    // counts as 0 and so is the oldest of its second.
    const auto Number = [](const std::string &N) {
        return N.size() > 16 && N[15] == '-' ? std::strtol(N.c_str() + 16, nullptr, 10) : 0L;
    };
    return Number(A.Name) > Number(B.Name);
}

void Remove_Copy(const OffsiteCopy_T &C, const std::string &Dir)
{
    if (C.Encrypted) {
        unlink(C.Path.c_str());
    } else {
        // A folder cannot be removed in one step. Renamed first, a removal that is interrupted
        // leaves no half-empty folder under a copy's name, and Remove_Leftovers clears the rest
        // later. An encrypted copy is one file and goes with a single unlink.
        const std::string Gone = Dir + "/.old-" + C.Name;
        if (rename(C.Path.c_str(), Gone.c_str()) != 0)
            return;
        Store_Sync_Dir(Dir.c_str());
        Backup_Remove_Tree(Gone);
    }
    Store_Sync_Dir(Dir.c_str());
}

// Removes what a cut-short copy left in Dir (hidden .new- and .old- names
// older than an hour: a copy of another computer may be under way now).
void Remove_Leftovers(const std::string &Dir)
{
    DIR *D = opendir(Dir.c_str());
    if (D == nullptr)
        return;
    // Names are gathered first and removed after closedir, because deleting entries while readdir
    // walks the folder can upset the walk.
    std::vector<std::string> Gone;
    const std::time_t Now = std::time(nullptr);
    while (dirent *E = readdir(D)) {
        const std::string N = E->d_name;
        struct stat St;
        // The prefix tests come first and make substr(5) valid, as it throws on a shorter name.
        // lstat takes the age of a link itself, not of its target. An entry last changed at 10:00
        // goes only after 11:00.
        if ((N.compare(0, 5, ".new-") == 0 || N.compare(0, 5, ".old-") == 0) && Is_Backup_Name(N.substr(5)) &&
            lstat((Dir + "/" + N).c_str(), &St) == 0 && St.st_mtime + 3600 < Now)
            Gone.push_back(Dir + "/" + N);
    }
    closedir(D);
    for (const std::string &G : Gone)
        Backup_Remove_Tree(G);
}

// Gives "" for a path that cannot be resolved, so a caller comparing two results must rule out
// empty ones. realpath allocates its result, which is freed here.
std::string Real(const std::string &P)
{
    char *R = realpath(P.c_str(), nullptr);
    if (R == nullptr)
        return "";
    std::string S = R;
    std::free(R);
    return S;
}

}  // namespace

// ---- Shared with the start's restore ---------------------------------------------------

bool Offsite_Read_File(const std::string &P, std::string *Text)
{
    Text->clear();
    return Read_Blocks(P, [&](const char *B, size_t N) { Text->append(B, N); });
}

// *M is emptied first and may be partly filled when a problem is returned. Names in M->Files are
// fit to be joined to a folder path only after "" came back.
std::string Offsite_Parse_Manifest(const std::string &Text, OffsiteManifest_T *M)
{
    *M = OffsiteManifest_T{};
    // The last "crc " must stand at the start of a line. The checksum covers all text before it,
    // and only that text is parsed, so nothing after it can add a field.
    const size_t CrcAt = Text.rfind("crc ");
    if (CrcAt == std::string::npos || (CrcAt > 0 && Text[CrcAt - 1] != '\n'))
        return "manifest has no checksum";
    if (Crc32(Text.data(), CrcAt) != static_cast<uint32_t>(std::strtoul(Text.c_str() + CrcAt + 4, nullptr, 16)))
        return "manifest checksum wrong";
    std::istringstream In(Text.substr(0, CrcAt));
    std::string Line;
    if (!std::getline(In, Line) || Line != "PENWICK BACKUP")
        return "not a backup manifest";
    int Version = 0;
    // Lines with an unknown key are skipped, so added fields do not stop this reader; the version
    // line is what refuses a format it cannot handle.
    while (std::getline(In, Line)) {
        std::istringstream L(Line);
        std::string Key;
        L >> Key;
        if (Key == "version") {
            L >> Version;
        } else if (Key == "time") {
            // Takes the rest of the line, because the time may hold spaces, where >> alone would
            // stop at the first.
            std::getline(L >> std::ws, M->When);
        } else if (Key == "entries") {
            L >> M->Entries;
        } else if (Key == "set") {
            std::string Id;
            L >> Id;
            M->Set = std::strtoull(Id.c_str(), nullptr, 16);
        } else if (Key == "check") {
            std::string V;
            L >> V;
            M->Damaged = V != "ok";
        } else if (Key == "file") {
            OffsiteManifest_T::File_T F;
            std::string C;
            L >> F.Name >> F.Len >> C;
            F.Crc = static_cast<uint32_t>(std::strtoul(C.c_str(), nullptr, 16));
            // Callers append the name to a folder path, so a slash or a name such as ".." could
            // lead out of that folder. The leading dot also covers hidden names. Testing for empty
            // first makes F.Name[0] meaningful.
            if (F.Name.empty() || F.Name.find('/') != std::string::npos || F.Name[0] == '.')
                return "manifest names a bad file";
            M->Files.push_back(F);
        }
    }
    // Version stays 0 when the line is missing and becomes 0 when its number cannot be read, so
    // both end here.
    if (Version <= 0)
        return "manifest has no version";
    if (Version > BACKUP_VERSION)
        return "written by a newer version of the program";
    if (M->Files.empty())
        return "manifest names no files";
    return "";
}

// 0 stands for an identity that could not be read. Callers test for it before comparing, so that
// an unknown set matches no copy as its own.
uint64_t Offsite_Own_Set()
{
    uint64_t Id = 0;
    return Store_Read_Identity(&Id) == OWN_OK ? Id : 0;
}

// Builds a data folder at To from a backup, comparing each file copied with the manifest and
// starting with an empty journal. Whatever stood at To is removed first, once the backup's
// manifest has proved readable. A failure while files are written removes To again.
std::string Offsite_Build_Set(const std::string &Backup, const std::string &To)
{
    std::string Text, Err;
    OffsiteManifest_T M;
    if (std::string Why = Load_Manifest(Backup, &Text, &M); !Why.empty())
        return "the backup is damaged: " + Why;
    Backup_Remove_Tree(To);
    const mode_t DirMode = Backup_Mode_Like(DATA_DIR, true, 0700);
    // The mask leaves only read and write bits, whatever mode comes back.
    const mode_t FileMode = Backup_Mode_Like(MASTER_FNAME, false, 0600) & 0666;
    if (mkdir(To.c_str(), 0700) != 0 || chmod(To.c_str(), DirMode) != 0)
        return Backup_Err_Text("cannot make", To);
    // JOURNAL_FNAME begins with the data folder and a slash; the + 1 drops the slash too, leaving
    // the bare name as the manifest has it.
    const std::string Journal = std::string(JOURNAL_FNAME).substr(std::strlen(DATA_DIR) + 1);
    for (const OffsiteManifest_T::File_T &F : M.Files) {
        // The journal is replaced by an empty one below, and MASTER_NEW_FNAME is left out, so
        // neither is carried into the new set.
        if (F.Name == Journal || std::string(DATA_DIR) + "/" + F.Name == MASTER_NEW_FNAME)
            continue;
        uint64_t Len;
        uint32_t Crc;
        if (!Copy_File(Backup + "/" + DATA_DIR + "/" + F.Name, To + "/" + F.Name, FileMode, &Len, &Crc, &Err) ||
            Len != F.Len || Crc != F.Crc) {
            Backup_Remove_Tree(To);
            // Err is empty when the copying itself worked but length or checksum did not match,
            // and that tells the two cases apart.
            return Err.empty() ? "the backup is damaged: " + F.Name + " differs from its manifest" : Err;
        }
    }
    Out_T O;
    if (!Open_Out(O, To + "/" + Journal, FileMode, &Err) || !Close_Out(O)) {
        Backup_Remove_Tree(To);
        return Err;
    }
    Store_Sync_Dir(To.c_str());
    Store_Sync_Dir(".");
    return "";
}

// ---- The copies ----------------------------------------------------------------------

void Offsite_Wipe(void *P, size_t N)
{
    // With N of 0 the library is not called, so P may then be null.
    if (N != 0)
        sodium_memzero(P, N);
}

// Goes by the end of the name alone and opens nothing. The name must have something before the
// extension, so ".PNWX" by itself is not one.
bool Offsite_Is_Encrypted(const std::string &Path)
{
    const size_t L = std::strlen(ENC_EXT);
    return Path.size() > L && Path.compare(Path.size() - L, L, ENC_EXT) == 0;
}

// Takes the first backup that fits, so the order of Backup_List decides which one counts as the
// latest. "" means there is none.
std::string Offsite_Latest_Backup()
{
    for (const BackupInfo_T &B : Backup_List())
        if (B.Own && B.Readable && !B.Damaged && B.Kind != BK_SAFETY)
            return B.Path;
    return "";
}

// Entries that are not readable copies are left out without a message, and a folder that cannot be
// opened gives an empty list. The contents are not checked here; Offsite_Verify does that.
std::vector<OffsiteCopy_T> Offsite_List(const std::string &Dir)
{
    std::vector<OffsiteCopy_T> V;
    DIR *D = opendir(Dir.c_str());
    if (D == nullptr)
        return V;
    const uint64_t Mine = Offsite_Own_Set();
    while (dirent *E = readdir(D)) {
        const std::string N = E->d_name;
        OffsiteCopy_T C;
        C.Path = Dir + "/" + N;
        uint64_t Set = 0;
        // Only the 96 header bytes are read, so no passphrase is needed. When and Entries stay at
        // their defaults, as they are inside the encrypted manifest.
        if (Offsite_Is_Encrypted(N)) {
            C.Name = N.substr(0, N.size() - std::strlen(ENC_EXT));
            C.Encrypted = true;
            if (!Is_Backup_Name(C.Name))
                continue;
            uint8_t B[COPY_HEADER_LEN];
            const int Fd = open(C.Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
            if (Fd < 0)
                continue;
            const ssize_t Got = read(Fd, B, sizeof B);
            close(Fd);
            CopyHeader_T H;
            if (Got != static_cast<ssize_t>(COPY_HEADER_LEN) || !Unpack_Header(B, COPY_HEADER_LEN, &H).empty())
                continue;
            Set = H.Set;
        } else {
            C.Name = N;
            std::string Text;
            OffsiteManifest_T M;
            // The name is tested first, which spares reading a manifest for unrelated folders.
            if (!Is_Backup_Name(N) || !Is_Dir(C.Path) || !Load_Manifest(C.Path, &Text, &M).empty())
                continue;
            Set = M.Set;
            C.When = M.When;
            C.Entries = M.Entries;
        }
        // Without an identity of its own the program owns no copy, so Offsite_Copy then neither
        // reuses nor prunes one.
        C.Own = Mine != 0 && Set == Mine;
        V.push_back(C);
    }
    closedir(D);
    std::sort(V.begin(), V.end(), Newer_First);
    return V;
}

// Returns "" for a whole copy. A plain one ignores Pass and is read file by file; an encrypted one
// is decrypted in memory and nothing is written to disk.
std::string Offsite_Verify(const std::string &Copy, OffsitePass_T Pass)
{
    if (!Offsite_Is_Encrypted(Copy)) {
        std::string Text;
        OffsiteManifest_T M;
        if (std::string Why = Load_Manifest(Copy, &Text, &M); !Why.empty())
            return "the copy is damaged: " + Why;
        const std::string Why = Check_Plain(Copy, M);
        return Why.empty() ? "" : "the copy is damaged: " + Why;
    }
    std::vector<uint8_t> Bytes;
    if (!Read_Whole(Copy, &Bytes))
        return Backup_Err_Text("cannot read", Copy);
    CopyHeader_T H;
    Key_T Key;
    if (std::string Why = Open_Encrypted(Bytes, Pass, &H, Key); !Why.empty())
        return Why;
    OffsiteManifest_T M;
    std::string Text;
    std::string Why = Read_Encrypted(Bytes, Key, H, &M, &Text);
    sodium_memzero(Bytes.data(), Bytes.size());
    return Why;
}

// Works in this order: refuse a wrong folder, reuse a copy already there, write under a hidden
// name, read back, rename, prune. Old copies are removed only after the new one has its name, so a
// failed run does not cost an earlier good copy.
bool Offsite_Copy(const std::string &Backup, const std::string &DirIn, OffsitePass_T Pass, std::string *Copy,
                  std::string *Err)
{
    std::string Dir = DirIn;
    while (Dir.size() > 1 && Dir.back() == '/')
        Dir.pop_back();
    if (!Is_Dir(Dir)) {
        *Err = Backup_Exists(Dir) ? "the folder " + Dir + " is not a folder" : "the folder " + Dir + " does not exist";
        return false;
    }
    const std::string RealDir = Real(Dir);
    // Real paths are compared, so a link or a relative path to these folders is caught too. In the
    // backup folder itself, the pruning at the end would take the backups for copies and remove
    // the older ones.
    for (const std::string &Not : {Backup_Root(), Backup_Root() + "/AUTO", std::string(DATA_DIR)})
        if (!RealDir.empty() && Real(Not) == RealDir) {
            *Err = "the copy must go to another folder than " + Not;
            return false;
        }
    std::string ManText;
    OffsiteManifest_T M;
    if (std::string Why = Load_Manifest(Backup, &ManText, &M); !Why.empty()) {
        *Err = "the backup " + Backup + " is damaged: " + Why;
        return false;
    }
    Remove_Leftovers(Dir);
    const std::string Ext = Pass.Given() ? ENC_EXT : "";
    // A copy of this very backup already there is taken as it is (the copy
    // at the end of a run that made no new backup).
    for (const OffsiteCopy_T &C : Offsite_List(Dir)) {
        // Equal manifest text means the same file names, lengths and checksums. The form must
        // match as well: a plain copy does not stand in for an encrypted one that was asked for.
        if (C.Name != Base_Name(Backup) || C.Encrypted != Pass.Given() || !C.Own)
            continue;
        std::string Text;
        OffsiteManifest_T Have;
        // An encrypted one only when this passphrase opens it.
        if (C.Encrypted ? Offsite_Verify(C.Path, Pass).empty()
                        : Load_Manifest(C.Path, &Text, &Have).empty() && Text == ManText) {
            *Copy = C.Path;
            return true;
        }
    }
    std::string Name = Base_Name(Backup);
    // A taken name gets -2, then -3 and so on, before the extension: 20240305-101500-2.PNWX.
    // Newer_First reads this number back.
    for (int N = 2; Backup_Exists(Dir + "/" + Name + Ext); N++)
        Name = Base_Name(Backup) + "-" + std::to_string(N);
    const std::string Final = Dir + "/" + Name + Ext;
    // Lies in the target folder itself, so the rename at the end stays within one file system and
    // does not copy data.
    const std::string Tmp = Dir + "/.new-" + Name + Ext;
    Backup_Remove_Tree(Tmp);
    const mode_t DirMode = Backup_Mode_Like(DATA_DIR, true, 0700);
    const mode_t FileMode = Backup_Mode_Like(MASTER_FNAME, false, 0600) & 0666;

    std::string Why;
    if (!Pass.Given()) {
        // The folders stay 0700 while they are filled; their final modes are set only after the
        // last file is in.
        if (mkdir(Tmp.c_str(), 0700) != 0 || mkdir((Tmp + "/" + DATA_DIR).c_str(), 0700) != 0) {
            *Err = Backup_Err_Text("cannot make", Tmp);
            Backup_Remove_Tree(Tmp);
            return false;
        }
        for (const OffsiteManifest_T::File_T &F : M.Files) {
            uint64_t Len;
            uint32_t Crc;
            if (!Copy_File(Backup + "/" + DATA_DIR + "/" + F.Name, Tmp + "/" + DATA_DIR + "/" + F.Name, FileMode, &Len,
                           &Crc, Err)) {
                Backup_Remove_Tree(Tmp);
                return false;
            }
        }
        Out_T O;
        if (!Open_Out(O, Tmp + "/" + MANIFEST, FileMode, Err) || !O.Write(ManText.data(), ManText.size()) ||
            !Close_Out(O) || chmod((Tmp + "/" + DATA_DIR).c_str(), DirMode) != 0 || chmod(Tmp.c_str(), DirMode) != 0) {
            // When a chmod failed, nothing has written to *Err yet, so a text is made here.
            if (Err->empty())
                *Err = Backup_Err_Text("cannot write", Tmp);
            Backup_Remove_Tree(Tmp);
            return false;
        }
        // The inner folder is synced, then the outer one, and both before the rename, so that the
        // final name does not reach the disk ahead of the entries under it.
        Store_Sync_Dir((Tmp + "/" + DATA_DIR).c_str());
        Store_Sync_Dir(Tmp.c_str());
        // Read back from the folder it went to.
        std::string Back;
        if (!Offsite_Read_File(Tmp + "/" + MANIFEST, &Back) || Back != ManText)
            Why = "the manifest read back differs";
        else
            Why = Check_Plain(Tmp, M);
    } else {
        if (!Sodium_Ready()) {
            *Err = "the encryption library could not start";
            return false;
        }
        CopyHeader_T H;
        H.Ops = WRITE_OPS;
        H.Mem = WRITE_MEM;
        // A manifest without a set gets the program's own, so that Offsite_List can recognise the
        // copy as its own later.
        H.Set = M.Set != 0 ? M.Set : Offsite_Own_Set();
        H.Members = static_cast<uint32_t>(M.Files.size() + 1);
        // A fresh salt for each copy, so the same passphrase gives every copy another key.
        randombytes_buf(H.Salt, sizeof H.Salt);
        Key_T Key;
        if (!Derive(Pass, H.Salt, H.Ops, H.Mem, Key)) {
            *Err = "no key could be made from the passphrase (out of memory)";
            return false;
        }
        // Check must be filled before Pack_Header stores it, and Pack_Header must run before the
        // first Member call, which authenticates H.Raw.
        Key_Check(Key, H.Check);
        const std::vector<uint8_t> Head = Pack_Header(H);
        Out_T O;
        if (!Open_Out(O, Tmp, FileMode, Err))
            return false;
        Writer_T W{O, Key, H};
        bool Ok = O.Write(Head.data(), Head.size()) && W.Member(MANIFEST, "", ManText);
        // Once Ok is false the && skips the remaining files, while the loop runs out.
        for (const OffsiteManifest_T::File_T &F : M.Files)
            Ok = Ok && W.Member(std::string(DATA_DIR) + "/" + F.Name, Backup + "/" + DATA_DIR + "/" + F.Name, "");
        // Close_Out stands first so that it runs even when Ok is already false; the other way
        // round the descriptor would stay open.
        if (!Close_Out(O) || !Ok) {
            unlink(Tmp.c_str());
            return false;
        }
        // Read back and opened with the key, every file checked against
        // the manifest of the backup.
        std::vector<uint8_t> Bytes;
        if (!Read_Whole(Tmp, &Bytes)) {
            Why = Backup_Err_Text("cannot read", Tmp);
        } else {
            // The header is parsed anew from the disk while the key is reused, which saves a
            // second Derive. If the header came back different, the members would not open,
            // because its bytes are authenticated with them.
            CopyHeader_T HB;
            OffsiteManifest_T MB;
            std::string TB;
            Why = Unpack_Header(Bytes.data(), Bytes.size(), &HB);
            if (Why.empty())
                Why = Read_Encrypted(Bytes, Key, HB, &MB, &TB);
            if (Why.empty() && TB != ManText)
                Why = "the manifest read back differs";
        }
        sodium_memzero(Bytes.data(), Bytes.size());
    }
    if (!Why.empty()) {
        *Err = "the copy read back from " + Dir + " is wrong (" + Why + "); it was removed";
        Backup_Remove_Tree(Tmp);
        return false;
    }
    if (rename(Tmp.c_str(), Final.c_str()) != 0) {
        *Err = Backup_Err_Text("cannot name", Final);
        Backup_Remove_Tree(Tmp);
        return false;
    }
    Store_Sync_Dir(Dir.c_str());
    *Copy = Final;
    // The copies of this set beyond the newest OFFSITE_KEEP go.
    int Kept = 0;
    // The list is newest first, and plain and encrypted copies are counted together. The copy just
    // made is kept even when it ranks beyond OFFSITE_KEEP, as happens when an old backup is
    // copied.
    for (const OffsiteCopy_T &C : Offsite_List(Dir)) {
        if (!C.Own)
            continue;
        if (Kept < OFFSITE_KEEP || C.Path == Final)
            Kept++;
        else
            Remove_Copy(C, Dir);
    }
    return true;
}

// A plain copy already has the form of a backup, so its own path is returned and nothing is
// written; only its manifest is read here. An encrypted copy is unpacked into a new folder under
// the backup root.
bool Offsite_Unpack(const std::string &Copy, OffsitePass_T Pass, std::string *Backup, std::string *Err)
{
    const uint64_t Mine = Offsite_Own_Set();
    const std::string Other = "the copy is of another data set than the one in DATA.DIR";
    if (!Offsite_Is_Encrypted(Copy)) {
        std::string Text;
        OffsiteManifest_T M;
        if (std::string Why = Load_Manifest(Copy, &Text, &M); !Why.empty()) {
            *Err = "the copy is damaged: " + Why;
            return false;
        }
        // The sets are compared only when both are known, so a missing identity does not stop a
        // restore.
        if (Mine != 0 && M.Set != 0 && M.Set != Mine) {
            *Err = Other;
            return false;
        }
        *Backup = Copy;
        return true;
    }
    std::vector<uint8_t> Bytes;
    if (!Read_Whole(Copy, &Bytes)) {
        *Err = Backup_Err_Text("cannot read", Copy);
        return false;
    }
    CopyHeader_T H;
    if (std::string Why = Unpack_Header(Bytes.data(), Bytes.size(), &H); !Why.empty()) {
        *Err = Why;
        return false;
    }
    // The set is readable in the header, so a copy of other data is refused before a passphrase is
    // needed or Derive runs.
    if (Mine != 0 && H.Set != Mine) {
        *Err = Other;
        return false;
    }
    Key_T Key;
    if (std::string Why = Open_Encrypted(Bytes, Pass, &H, Key); !Why.empty()) {
        *Err = Why;
        return false;
    }
    // Opened and checked whole first, so that a damaged copy leaves
    // nothing behind; then written out.
    OffsiteManifest_T M;
    std::string ManText;
    if (std::string Why = Read_Encrypted(Bytes, Key, H, &M, &ManText); !Why.empty()) {
        *Err = Why;
        sodium_memzero(Bytes.data(), Bytes.size());
        return false;
    }
    const std::string Root = Backup_Root();
    if (!Is_Dir(Root)) {
        const char *Env = std::getenv("PENWICK_BACKUP_DIR");
        // A missing folder is made only when PENWICK_BACKUP_DIR is unset or empty. With the
        // variable set it is an error.
        if ((Env != nullptr && *Env != '\0') || mkdir(Root.c_str(), 0700) != 0 ||
            chmod(Root.c_str(), Backup_Mode_Like(DATA_DIR, true, 0700)) != 0) {
            *Err = "the backup folder " + Root + " does not exist";
            return false;
        }
        Store_Sync_Dir(".");
    }
    // "/mnt/usb/20240305-101500.PNWX" gives "20240305-101500".
    const std::string Base = Base_Name(Copy).substr(0, Base_Name(Copy).size() - std::strlen(ENC_EXT));
    // The backup it was made of may still be there.
    {
        std::string Text;
        OffsiteManifest_T Have;
        // Same manifest text and intact files mean that unpacking would only make a twin. If that
        // backup is damaged the test fails, and the copy is unpacked beside it under a name ending
        // in -2 or higher.
        if (Load_Manifest(Root + "/" + Base, &Text, &Have).empty() && Text == ManText &&
            Check_Plain(Root + "/" + Base, Have).empty()) {
            *Backup = Root + "/" + Base;
            sodium_memzero(Bytes.data(), Bytes.size());
            return true;
        }
    }
    std::string Name = Base;
    for (int N = 2; Backup_Exists(Root + "/" + Name); N++)
        Name = Base + "-" + std::to_string(N);
    const std::string Tmp = Root + "/.new-" + Name;
    Backup_Remove_Tree(Tmp);
    const mode_t DirMode = Backup_Mode_Like(DATA_DIR, true, 0700);
    const mode_t FileMode = Backup_Mode_Like(MASTER_FNAME, false, 0600) & 0666;
    if (mkdir(Tmp.c_str(), 0700) != 0 || mkdir((Tmp + "/" + DATA_DIR).c_str(), 0700) != 0) {
        *Err = Backup_Err_Text("cannot make", Tmp);
        Backup_Remove_Tree(Tmp);
        sodium_memzero(Bytes.data(), Bytes.size());
        return false;
    }
    // One Out_T serves all files in turn: Begin opens it, Sink writes, Finish closes. A failed
    // write makes Close_Out return false, and that stops the run.
    Out_T O;
    std::string WErr;
    bool Ok = true;
    std::string Why = Read_Encrypted(
        Bytes, Key, H, &M, &ManText,
        [&](const std::string &File) { return Open_Out(O, Tmp + "/" + DATA_DIR + "/" + File, FileMode, &WErr); },
        [&](const uint8_t *P, size_t N) { O.Write(P, N); }, [&]() { return Close_Out(O); });
    sodium_memzero(Bytes.data(), Bytes.size());
    // Read_Encrypted returns "" when one of these callbacks refused, so WErr is the only sign of a
    // failed write.
    if (Why.empty() && !WErr.empty())
        Why = WErr;
    Out_T MO;
    if (Why.empty()) {
        // The manifest is written after all the data files, and chmod then gives the folders their
        // final modes in place of 0700.
        Ok = Open_Out(MO, Tmp + "/" + MANIFEST, FileMode, &WErr) && MO.Write(ManText.data(), ManText.size()) &&
             Close_Out(MO) && chmod((Tmp + "/" + DATA_DIR).c_str(), DirMode) == 0 && chmod(Tmp.c_str(), DirMode) == 0;
        if (!Ok)
            Why = WErr.empty() ? Backup_Err_Text("cannot write", Tmp) : WErr;
    }
    if (Why.empty()) {
        Store_Sync_Dir((Tmp + "/" + DATA_DIR).c_str());
        Store_Sync_Dir(Tmp.c_str());
        // Until this rename the folder has a hidden name, so an interrupted run leaves nothing
        // that looks like a finished backup.
        if (rename(Tmp.c_str(), (Root + "/" + Name).c_str()) != 0)
            Why = Backup_Err_Text("cannot name", Root + "/" + Name);
    }
    if (!Why.empty()) {
        *Err = Why;
        Backup_Remove_Tree(Tmp);
        return false;
    }
    Store_Sync_Dir(Root.c_str());
    *Backup = Root + "/" + Name;
    return true;
}
