// The one writer: a file appears whole or not at all, the old one stays
// until the new one is whole, and a failure says the system's own reason.

#include "output/CheckedFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "FullDisk.h"

namespace zsurf {
namespace {

// The marker text tells a missing or unreadable file from an empty one in a failed comparison.
QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

TEST(CheckedFile, WritesANewFileAndReplacesAnOldOneWhole) {
  QTemporaryDir folder;
  const QString path = folder.filePath("f.txt");
  EXPECT_EQ(WriteWholeFile(path, "first"), QString());
  EXPECT_EQ(Contents(path), "first");
  // Larger than the writer's buffer, in pieces of every size.
  std::string large;
  for (int n = 0; n < 300000; ++n) large += char('a' + n % 26);
  CheckedFile file(path);
  ASSERT_TRUE(file.Open());
  // Pieces run 1, 4, 13, 40 and so on, never zero and at most 70001, so the loop ends. The step
  // adds the piece just written before it works out the next; the last piece is cut to what is
  // left.
  for (std::size_t at = 0, piece = 1; at < large.size();
       at += piece, piece = piece * 3 % 70001 + 1) {
    const std::size_t size = std::min(piece, large.size() - at);
    ASSERT_EQ(file.write(large.data() + at, qint64(size)), qint64(size));
  }
  EXPECT_EQ(Contents(path), "first") << "replaced before the commit";
  ASSERT_TRUE(file.Commit()) << file.Error().toStdString();
  EXPECT_EQ(Contents(path), QByteArray::fromStdString(large));
  // Hidden files are listed too, so a leftover temporary file whose name starts with a dot would
  // show.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"f.txt"});
}

TEST(CheckedFile, KeepsTheOldFilesPermissionsAndFollowsALink) {
  QTemporaryDir folder;
  const QString path = folder.filePath("f.txt");
  ASSERT_EQ(WriteWholeFile(path, "old"), QString());
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
  const QString link = folder.filePath("link.txt");
  ASSERT_TRUE(QFile::link(path, link));
  // Writing through the link must change its target. Renaming a new file onto the link's own path
  // would put a plain file in the link's place, which the isSymLink check below would catch.
  ASSERT_EQ(WriteWholeFile(link, "new"), QString());
  EXPECT_EQ(Contents(path), "new");
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
  // The mask drops the file type bits and keeps the permissions with the setuid, setgid and sticky
  // bits.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(CheckedFile, ACancelOrAFailureLeavesTheOldFileAndNothingBeside) {
  QTemporaryDir folder;
  const QString path = folder.filePath("f.txt");
  ASSERT_EQ(WriteWholeFile(path, "old"), QString());
  {
    // Two ways of giving up: an explicit Cancel here, and in the next block a destructor that runs
    // without a Commit.
    CheckedFile file(path);
    ASSERT_TRUE(file.Open());
    file.write("new", 3);
    file.Cancel();
  }
  {
    CheckedFile file(path);
    ASSERT_TRUE(file.Open());
    file.write("dropped without a commit", 24);
  }
  EXPECT_EQ(Contents(path), "old");
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"f.txt"});
}

TEST(CheckedFile, SaysTheSystemsReason) {
  QTemporaryDir folder;
  // The reasons are the C library's English messages for ENOSPC, EISDIR and ENOENT. Linux's
  // /dev/full opens normally and fails on writing, so the first case tests a late failure.
  const struct {
    QString path;
    QString reason;
  } cases[] = {
      {"/dev/full", "No space left on device"},
      {folder.path(), "Is a directory"},
      {folder.filePath("no such folder/f.txt"), "No such file or directory"},
      {"", "No such file or directory"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WriteWholeFile(c.path, "bytes"), c.reason) << c.path.toStdString();
  }
  // A device is written in place.
  EXPECT_EQ(WriteWholeFile("/dev/null", "bytes"), QString());
}

TEST(CheckedFile, AFullDiskLeavesTheOldFileByteForByte) {
  FullDisk disk;
  if (!disk.Ready()) GTEST_SKIP() << FullDisk::WhyNot();
  const QStringList before = disk.Names();
  // A single byte may sit in a buffer until the end, while a large text may fail earlier; the
  // outcome must be the same.
  for (const std::string& bytes : {std::string("x"), std::string(100000, 'y')}) {
    EXPECT_EQ(WriteWholeFile(disk.Old(), bytes), "No space left on device");
    EXPECT_TRUE(disk.OldIsAsItWas());
    EXPECT_EQ(disk.Names(), before) << "a file written aside was left behind";
  }
}

}  // namespace
}  // namespace zsurf
