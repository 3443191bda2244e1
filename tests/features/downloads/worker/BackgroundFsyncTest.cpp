#include "features/downloads/worker/BackgroundFsync.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

using namespace downloads;

namespace {

// The flush runs on its own thread: once the object has gone, the file holds
// what was written and the descriptor is closed, whatever the caller does next.
TEST(BackgroundFsyncTest, TheFileIsWholeAndClosedOnceItGoes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.path().toStdString() + "/plan";
    const std::string text(100000, 'p');
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, text.data(), text.size()), ssize_t(text.size()));
    {
        BackgroundFsync flush(fd);
        // The file may go while it is flushed: nothing waits on its name.
        ASSERT_EQ(::rename(path.c_str(), (path + ".moved").c_str()), 0);
    }
    errno = 0;
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
    const int in = ::open((path + ".moved").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(in, 0);
    std::string back(text.size() + 1, '\0');
    EXPECT_EQ(::read(in, back.data(), back.size()), ssize_t(text.size()));
    ::close(in);
}

}  // namespace
