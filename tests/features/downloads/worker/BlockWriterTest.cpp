#include "features/downloads/worker/BlockWriter.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

using namespace downloads;

namespace {

std::vector<char> blockOf(char c, size_t n) { return std::vector<char>(n, c); }

std::string contentOf(const std::string& path) {
    std::string out;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return out;
    char buf[65536];
    for (ssize_t r; (r = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, size_t(r));
    ::close(fd);
    return out;
}

class BlockWriterTest : public ::testing::Test {
protected:
    int openAppend(const std::string& name) {
        const std::string path = dir.path().toStdString() + "/" + name;
        return ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }
    std::string contentOf(const std::string& name) const { return ::contentOf(dir.path().toStdString() + "/" + name); }
    QTemporaryDir dir;
};

// Two files fed in turns through a queue far smaller than what goes through it:
// each file gets its own blocks, whole and in the order they were handed over.
TEST_F(BlockWriterTest, BlocksOfEachFileLandInOrderThroughASmallQueue) {
    const int a = openAppend("a"), b = openAppend("b");
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    std::string expectA, expectB;
    {
        BlockWriter writer(3000);
        BlockWriter::Target ta, tb;
        for (int i = 0; i < 200; ++i) {
            const char c = char('A' + i % 26);
            const size_t n = 1 + size_t(i * 37 % 1500);
            std::vector<char> block = writer.takeBuffer();
            block.assign(n, c);
            writer.queue(i % 3 ? ta : tb, i % 3 ? a : b, std::move(block));
            (i % 3 ? expectA : expectB).append(n, c);
        }
        writer.drain(ta);
        writer.drain(tb);
        EXPECT_EQ(ta.error(), 0);
        EXPECT_EQ(tb.unwritten(), 0);
    }
    ::close(a);
    ::close(b);
    EXPECT_EQ(contentOf("a"), expectA);
    EXPECT_EQ(contentOf("b"), expectB);
}

// A failed write ends that file: a block written after it would leave a gap
// in the middle of the bytes. Another file goes on.
TEST_F(BlockWriterTest, NothingGoesIntoAFileAfterAFailedWrite) {
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    const int full = openAppend("full"), other = openAppend("other");
    ASSERT_GE(full, 0);
    ASSERT_GE(other, 0);
    {
        BlockWriter writer;
        BlockWriter::Target tFull, tOther;
        rlimit small = saved;
        small.rlim_cur = 1500;  // writes past this length fail with EFBIG
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        writer.queue(tFull, full, blockOf('x', 1000));
        writer.queue(tFull, full, blockOf('y', 1000));  // only its first 500 bytes fit
        writer.queue(tOther, other, blockOf('o', 1000));
        writer.drain(tFull);
        writer.drain(tOther);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
        EXPECT_EQ(tFull.error(), EFBIG);
        EXPECT_EQ(tOther.error(), 0);

        writer.queue(tFull, full, blockOf('z', 100));  // room again, but the file has ended
        writer.queue(tOther, other, blockOf('p', 100));
        writer.drain(tFull);
        writer.drain(tOther);
        EXPECT_EQ(tFull.error(), EFBIG);
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    ::close(full);
    ::close(other);
    EXPECT_EQ(contentOf("full"), std::string(1000, 'x') + std::string(500, 'y'));
    EXPECT_EQ(contentOf("other"), std::string(1000, 'o') + std::string(100, 'p'));
}

// Going away writes what is still queued.
TEST_F(BlockWriterTest, DestructionWritesWhatIsQueued) {
    const int fd = openAppend("f");
    ASSERT_GE(fd, 0);
    BlockWriter::Target t;
    {
        BlockWriter writer;
        for (int i = 0; i < 50; ++i) writer.queue(t, fd, blockOf('q', 4096));
    }
    ::close(fd);
    EXPECT_EQ(contentOf("f"), std::string(50 * 4096, 'q'));
}

}  // namespace
