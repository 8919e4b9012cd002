#pragma once
// A small file system of its own (tmpfs), filled up: a file already in it
// holds known bytes, and nothing more fits. Mounting needs root; where it
// is refused the test that asks for one is skipped, saying why.

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <utility>

namespace zsurf {

class FullDisk {
 public:
  static constexpr char OldBytes[] = "the file as it was before: it must stay byte for byte\n";

  // The old file's name may lead through folders, which are made.
  explicit FullDisk(QString oldName = "old", QByteArray oldBytes = OldBytes)
      : oldName_(std::move(oldName)), oldBytes_(std::move(oldBytes)) {
    if (!folder_.isValid()) return;
    const QByteArray where = QFile::encodeName(folder_.path());
    if (::mount("zsurf-full", where.constData(), "tmpfs", 0, "size=64k,nr_inodes=64") != 0) return;
    mounted_ = true;
    QDir().mkpath(QFileInfo(Old()).path());
    QFile old(Old());
    if (!old.open(QIODevice::WriteOnly) || old.write(oldBytes_) != oldBytes_.size()) return;
    old.close();
    // Everything else is taken, a byte at a time at the end so that not even
    // a page's tail is left over.
    QFile filler(folder_.filePath("filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    while (filler.write("f", 1) == 1) {
    }
    ready_ = true;
  }
  ~FullDisk() {
    if (mounted_) ::umount2(QFile::encodeName(folder_.path()).constData(), MNT_DETACH);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  // Whether the disk is there and full; otherwise why not, for GTEST_SKIP.
  bool Ready() const { return ready_; }
  static const char* WhyNot() { return "a tmpfs cannot be mounted here (mounting needs root)"; }

  // The folder the disk is mounted on.
  QString Path() const { return folder_.path(); }
  // A file on the full disk holding the old bytes.
  QString Old() const { return folder_.filePath(oldName_); }
  bool OldIsAsItWas() const {
    QFile old(Old());
    return old.open(QIODevice::ReadOnly) && old.readAll() == oldBytes_;
  }
  // The names in the folder: nothing written aside may be left.
  QStringList Names() const { return QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden); }

 private:
  QString oldName_;
  QByteArray oldBytes_;
  QTemporaryDir folder_;
  bool mounted_ = false;
  bool ready_ = false;
};

}  // namespace zsurf
