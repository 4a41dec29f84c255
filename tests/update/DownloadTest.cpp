// SPDX-License-Identifier: GPL-3.0-or-later
// Downloads against a real local HTTP server: complete, refused and broken transfers.
#include "common/AtomicFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/update/TestHttpServer.h"
#include "update/DownloadToFolder.h"

#include <gtest/gtest.h>
#include <thread>

namespace varnix {
namespace {

using test::TempDir;

std::string pattern(std::size_t size) {
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i)
        bytes += static_cast<char>(i % 256);
    return bytes;
}

// The files of a folder, temporary ones included.
std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    if (std::filesystem::exists(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.running()); }
    test::TestHttpServer server;
    TempDir dir;
};

TEST_F(DownloadTest, WholeFileArrivesUnderItsNameInACreatedFolder) {
    // 512 * 390 + 100: the last block is shorter than the others.
    const std::size_t size = 512 * 390 + 100;
    std::vector<std::uint64_t> progress;
    TransferHooks hooks;
    hooks.progress = [&](std::uint64_t received, std::uint64_t) { progress.push_back(received); };
    const DownloadResult result =
        DownloadToFolder(server.url("/file/" + std::to_string(size) + "/Setup.bin"), dir / "123",
                         downloadLimits(), hooks);
    ASSERT_TRUE(result.ok()) << result.detail;
    EXPECT_EQ(result.path, dir / "123" / "Setup.bin");
    EXPECT_EQ(test::readTextFile(result.path), pattern(size));
    EXPECT_EQ(filesIn(dir / "123"), std::vector<std::string>{"Setup.bin"});
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), size);
}

TEST_F(DownloadTest, BrokenOrRefusedTransferLeavesNoFileAndKeepsTheOldOne) {
    struct Case {
        std::string path;
        TransferError error;
    };
    const Case cases[] = {
        {"/drop/100000/SeverVersion.json", TransferError::Truncated},
        {"/status404/SeverVersion.json", TransferError::None},
        {"/hang/SeverVersion.json", TransferError::TimedOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        test::writeTextFile(dir / "SeverVersion.json", "old");
        TransferLimits limits = downloadLimits();
        limits.totalTimeoutMs = 500;
        const DownloadResult result =
            downloadFile(server.url(c.path), dir / "SeverVersion.json", limits);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.transfer.error, c.error) << result.detail;
        EXPECT_EQ(test::readTextFile(dir / "SeverVersion.json"), "old");
        EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"SeverVersion.json"});
    }
    // Without an old file, a broken transfer leaves none with the final name.
    std::filesystem::remove(dir / "SeverVersion.json");
    EXPECT_FALSE(DownloadToFolder(server.url("/drop/4096/Setup.bin"), dir.path()).ok());
    EXPECT_TRUE(filesIn(dir.path()).empty());
}

TEST_F(DownloadTest, FileLargerThanTheCapIsRefused) {
    TransferLimits limits = downloadLimits();
    limits.maxBodyBytes = 1000;
    const DownloadResult result =
        DownloadToFolder(server.url("/file/5000/Setup.bin"), dir.path(), limits);
    EXPECT_EQ(result.transfer.error, TransferError::TooLarge);
    EXPECT_TRUE(filesIn(dir.path()).empty());
}

TEST_F(DownloadTest, ServerThatTricklesOrNeverEndsIsLeftOnItsLimits) {
    // Neither limit may be off on the way a download takes: 20 bytes at 2 a second (10 s) are
    // below the low-speed limit, and a 10 s stream passes that and meets the total time-out.
    // Without the limit, each would arrive whole.
    struct Case {
        std::string path;
        long lowSpeedTimeMs;
        long totalTimeoutMs;
    };
    const Case cases[] = {
        {"/trickle/20/Setup.bin", 1000, 60000},
        {"/endless/Setup.bin", 60000, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TransferLimits limits = downloadLimits();
        limits.lowSpeedTimeMs = c.lowSpeedTimeMs;
        limits.totalTimeoutMs = c.totalTimeoutMs;
        const DownloadResult result = DownloadToFolder(server.url(c.path), dir.path(), limits);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.transfer.error, TransferError::TimedOut) << result.detail;
        EXPECT_TRUE(filesIn(dir.path()).empty());
    }
    // What every download and the version query run with: both limits, and a low-speed limit
    // a trickling server stays below.
    for (const TransferLimits& limits : {downloadLimits(), versionQueryLimits()}) {
        EXPECT_GT(limits.totalTimeoutMs, 0);
        EXPECT_GT(limits.lowSpeedTimeMs, 0);
        EXPECT_GT(limits.lowSpeedBytesPerSecond, 2);
    }
}

TEST_F(DownloadTest, FilesOfAKilledDownloadAreSweptBeforeTheNextOne) {
    const std::filesystem::path target = dir / "SeverVersion.json";
    // A download killed while it receives: its temporary file stays behind.
    const pid_t killed = ::fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        downloadFile(server.url("/trickle/100000/SeverVersion.json"), target);
        ::_exit(0);
    }
    for (int i = 0; i < 500 && filesIn(dir.path()).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(killed, SIGKILL);
    ::waitpid(killed, nullptr, 0);
    const std::vector<std::string> left = filesIn(dir.path());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].rfind(".SeverVersion.json.vxtmp-" + std::to_string(killed) + "-", 0), 0u)
        << left[0];

    // A running writer's file and files of other names stay.
    test::ChildProcess running;
    ASSERT_TRUE(running.started());
    const std::string runningFile =
        ".SeverVersion.json.vxtmp-" + std::to_string(running.identity().pid) + "-Ab12Cd";
    test::writeTextFile(dir / runningFile, "partial");
    test::writeTextFile(dir / "notes.txt", "mine");

    const DownloadResult result = downloadFile(server.url("/file/300/SeverVersion.json"), target);
    ASSERT_TRUE(result.ok()) << result.detail;
    EXPECT_EQ(filesIn(dir.path()),
              (std::vector<std::string>{runningFile, "SeverVersion.json", "notes.txt"}));
    EXPECT_EQ(test::readTextFile(target), pattern(300));
}

TEST(DownloadFileNameTest, NameIsTheLastPathPart) {
    EXPECT_EQ(downloadFileName("https://host/a/b/Setup-1.2.bin"), "Setup-1.2.bin");
    EXPECT_EQ(downloadFileName("https://host/a/file.json?x=1#top"), "file.json");
    for (const char* none : {"https://host/a/", "https://host/..", "https://host/.", ""})
        EXPECT_EQ(downloadFileName(none), "") << none;
}

TEST(DownloadFileNameTest, AddressWithoutFileNameDownloadsNothing) {
    TempDir dir;
    EXPECT_FALSE(DownloadToFolder("http://127.0.0.1:1/", dir / "sub").ok());
    EXPECT_FALSE(std::filesystem::exists(dir / "sub"));
}

} // namespace
} // namespace varnix
