// Reading a file below a root: its bytes, or a refusal for a link anywhere on
// the way.

#include "platform/FileContents.h"
#include "platform/FileSystem.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Converts to the local 8-bit encoding that the POSIX calls below take.
QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// root/a/file.bin; root/a/link.bin -> file.bin; root/linked -> a; root/a/fifo;
// root/a/sub (a folder).
class FileContents : public ::testing::Test
{
protected:
    // The links are relative, so they point inside root. The fifo row expects ERROR_ACCESS_DENIED,
    // so the fifo must be refused rather than read.
    void SetUp() override
    {
        root = env.path() + "/root";
        ASSERT_TRUE(QDir().mkpath(root + "/a/sub"));
        ASSERT_TRUE(qortest::writeFile(root + "/a/file.bin", content));
        ASSERT_EQ(::symlink("file.bin", native(root + "/a/link.bin").constData()), 0);
        ASSERT_EQ(::symlink("a", native(root + "/linked").constData()), 0);
        ASSERT_EQ(::mkfifo(native(root + "/a/fifo").constData(), 0600), 0);
    }

    qortest::ScopedTestEnvironment env;
    QString root;
    // Not valid UTF-8, with a NUL, and over one read's worth.
    const QByteArray content = QByteArray("\xff\xfe\0x", 4).repeated(40000);
};

TEST_F(FileContents, ReadsARegularFileAndHandsBackItsFolder)
{
    QByteArray data;
    platform::Directory dir;
    QByteArray name;
    // On success this hands back the bytes, the opened folder that holds the file, and the last
    // component of the path as bytes.
    const platform::FsStatus status = platform::readFileBelowRoot(root, "a/file.bin", &data, &dir, &name);
    ASSERT_TRUE(status.ok()) << status.reason().toStdString();
    EXPECT_EQ(data, content);
    EXPECT_EQ(name, QByteArray("file.bin"));
    ASSERT_TRUE(dir.isOpen());
    // Reads again by name from the folder handed back, with no walk down from the root, and must
    // give the same bytes.
    EXPECT_EQ(platform::readFileAt(dir, name, &data).error, win::ERROR_SUCCESS);
    EXPECT_EQ(data, content);
}

TEST_F(FileContents, ReadsNothingThroughALinkOrFromWhatIsNoRegularFileOrTooLarge)
{
    // Sparse: one byte past what a read takes in.
    ASSERT_TRUE(qortest::writeFile(root + "/a/huge.bin", "x"));
    // truncate extends the file to kReadFileLimit + 1 bytes as a hole, so the test uses almost no
    // disk space.
    ASSERT_EQ(::truncate(native(root + "/a/huge.bin").constData(), platform::kReadFileLimit + 1), 0);
    const struct
    {
        const char* relative;
        win::LONG error;
    } rows[] = {
        {"a/link.bin", win::ERROR_CANT_RESOLVE_FILENAME},
        {"linked/file.bin", win::ERROR_CANT_RESOLVE_FILENAME},
        {"a/fifo", win::ERROR_ACCESS_DENIED},
        {"a/sub", win::ERROR_ACCESS_DENIED},
        {"a/missing.bin", win::ERROR_FILE_NOT_FOUND},
        {"a/huge.bin", win::ERROR_CANT_ACCESS_FILE},
        {"../root/a/file.bin", win::ERROR_INVALID_PARAMETER},
    };
    // link.bin is a link as the last component and linked is a link in the middle. The ".." row is
    // refused as a bad parameter rather than as a missing or linked file.
    for (const auto& row : rows) {
        // data starts as "stale", so the isEmpty check shows that a failed read clears the output.
        QByteArray data("stale");
        const platform::FsStatus status = platform::readFileBelowRoot(root, QString::fromUtf8(row.relative), &data);
        EXPECT_EQ(status.error, row.error) << row.relative;
        EXPECT_TRUE(data.isEmpty()) << row.relative;
    }
}

}  // namespace
