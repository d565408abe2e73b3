// A copy that a failing disk or network folder takes wrongly: the read back
// finds it, the copy is refused with the reason and nothing of it stays.
// The writes into the copy folder are damaged on demand through this
// program's own write, which stands in for the system's.
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>

#include "store/backup.h"
#include "store/offsite.h"
#include "tests/store/storefix.h"

namespace fs = std::filesystem;

namespace {

// When set, the first byte of every write of more than one byte into a
// file below a folder of this name arrives changed.
const char *DamageBelow = nullptr;

}  // namespace

extern "C" ssize_t write(int Fd, const void *Buf, size_t Len)
{
    if (DamageBelow != nullptr && Len > 1) {
        char Link[64], Where[PATH_MAX];
        std::snprintf(Link, sizeof Link, "/proc/self/fd/%d", Fd);
        const ssize_t N = readlink(Link, Where, sizeof Where - 1);
        if (N > 0) {
            Where[N] = '\0';
            if (std::strstr(Where, DamageBelow) != nullptr) {
                std::string Bad(static_cast<const char *>(Buf), Len);
                Bad[0] = static_cast<char>(Bad[0] ^ 0x01);
                return syscall(SYS_write, Fd, Bad.data(), Bad.size());
            }
        }
    }
    return syscall(SYS_write, Fd, Buf, Len);
}

namespace {

class OffsiteFault : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        unsetenv("PENWICK_BACKUP_DIR");
        fs::create_directory("usb");
    }
    void TearDown() override
    {
        DamageBelow = nullptr;
        StoreTest::TearDown();
    }
};

TEST_F(OffsiteFault, ACopyThatReadsBackWrongIsRefusedAndRemoved)
{
    Create_And_Open();
    Add_Check(0, "101", "010293", "12.50", "N", "groceries");
    std::string Backup, Err;
    ASSERT_TRUE(Backup_Create(AF, BK_USER, &Backup, &Err)) << Err;
    const char Secret[] = "a passphrase";
    for (const OffsitePass_T P : {OffsitePass_T{}, OffsitePass_T{Secret, sizeof Secret - 1}}) {
        SCOPED_TRACE(P.Given() ? "encrypted" : "plain");
        std::string Copy;
        DamageBelow = "/usb/";
        EXPECT_FALSE(Offsite_Copy(Backup, "usb", P, &Copy, &Err));
        DamageBelow = nullptr;
        EXPECT_NE(Err.find("read back"), std::string::npos) << Err;
        EXPECT_TRUE(fs::is_empty("usb")) << "nothing of the copy stays";
        // The same copy on a good disk is whole.
        ASSERT_TRUE(Offsite_Copy(Backup, "usb", P, &Copy, &Err)) << Err;
        EXPECT_EQ(Offsite_Verify(Copy, P), "");
        fs::remove_all(Copy);
    }
}

}  // namespace
