/*
 * Runs the POSIX platform layer against the real system: folders, the instance lock, the clock and
 * message boxes. Temporary folders and scoped environment variables stand in for the user's own,
 * and a forked child plays the second program instance.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {

bool isDir(const std::string& p) {
    struct stat st{};
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

TEST(PosixPlatform, DocumentsFolderFromXdgOrHomeIsCreated) {
    testsupport::TempDir home;
    // The cfg folder does not exist yet, so the first lookup finds no user-dirs.dirs and falls
    // back to Documents under HOME.
    testsupport::ScopedEnv h("HOME", home.path().c_str()), d("XDG_DOCUMENTS_DIR", nullptr),
        c("XDG_CONFIG_HOME", (home.path() + "/cfg").c_str());

    EXPECT_EQ(platform::posix().documentsFolder(), home.path() + "/Documents");
    EXPECT_TRUE(isDir(home.path() + "/Documents"));

    mkdir((home.path() + "/cfg").c_str(), 0755);
    std::ofstream(home.path() + "/cfg/user-dirs.dirs") << "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Docs/Mine\"\n";
    EXPECT_EQ(platform::posix().documentsFolder(), home.path() + "/Docs/Mine");
    EXPECT_TRUE(isDir(home.path() + "/Docs/Mine"));

    // The variable wins over the user-dirs.dirs entry still in place, and its trailing slash is
    // dropped from the result.
    setenv("XDG_DOCUMENTS_DIR", (home.path() + "/env/docs/").c_str(), 1);
    EXPECT_EQ(platform::posix().documentsFolder(), home.path() + "/env/docs");
    EXPECT_TRUE(isDir(home.path() + "/env/docs"));
}

TEST(PosixPlatform, InstanceLockIsExclusiveAndDiesWithItsHolder) {
    testsupport::TempDir run;
    testsupport::ScopedEnv r("XDG_RUNTIME_DIR", run.path().c_str());
    const std::string name = "Global\\WOBBLPC";

    // A child takes the lock and is killed without releasing it.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        // The byte is sent only after the attempt, so the parent's read also makes it wait until
        // the child has tried the lock.
        char ok = platform::posix().acquireInstanceLock(name) ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        pause();
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, 'y');
    EXPECT_FALSE(platform::posix().acquireInstanceLock(name));
    kill(child, SIGKILL);
    // Waits until the child is really gone; kill returns earlier, and the lock could still be held
    // at the next attempt.
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(platform::posix().acquireInstanceLock(name));
    platform::posix().releaseInstanceLock();
    close(ready[0]);
    close(ready[1]);
}

// The argument counts from 1970: 0 gives 817260544, the remainder of 11644473600000 modulo 2^32,
// and 1000 gives 817261544.
TEST(PosixPlatform, FileTimeMillisecondsSince1601) {
    // 1970-01-01 is 11644473600000 ms after 1601-01-01; only the low 32 bits are kept.
    EXPECT_EQ(platform::fileTimeMsLow(0), static_cast<std::uint32_t>(11644473600000ULL));
    EXPECT_EQ(platform::fileTimeMsLow(1000), static_cast<std::uint32_t>(11644473601000ULL));
    const std::uint32_t a = platform::posix().systemTimeMs();
    usleep(20000);
    const std::uint32_t b = platform::posix().systemTimeMs();
    // Unsigned subtraction stays right when the 32-bit clock wraps between the readings: 14 -
    // 4294967290 is 20.
    EXPECT_GE(b - a, 15u);
    EXPECT_LT(b - a, 5000u);
}

TEST(PosixPlatform, ProgramFolderHoldsThisTest) {
    const std::string folder = platform::posix().programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(access((folder + "/test_platform").c_str(), X_OK), 0) << folder;
}

TEST(PosixPlatform, MessageBoxesPrintAndReturn) {
    testing::internal::CaptureStdout();
    platform::posix().messageBox("Wobbloms Already Running", "Error");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: Wobbloms Already Running\n");
}
