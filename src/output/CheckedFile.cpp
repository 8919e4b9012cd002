#include "output/CheckedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <system_error>
#include <utility>

namespace zsurf {

namespace {

// What is gathered before it is written: large enough that the writers'
// small pieces cost no system call each.
constexpr qsizetype WriteAt = 1 << 20;

QString SystemReason(int code) {
  return QString::fromStdString(std::error_code(code, std::generic_category()).message());
}

// A name beside the target that no other writer uses: the process and a
// counter, which the exclusive open checks.
QByteArray AsideName(const QByteArray& target, int attempt) {
  static std::atomic<unsigned> counter = 0;
  const qsizetype slash = target.lastIndexOf('/');
  const QByteArray folder = target.left(slash + 1);
  const QByteArray name = target.mid(slash + 1);
  return folder + '.' + name + '.' + QByteArray::number(qint64(::getpid())) + '-' +
         QByteArray::number(counter++) + '-' + QByteArray::number(attempt) + ".part";
}

// The folder holding the path, for the sync that makes a rename last.
QByteArray FolderOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) return ".";
  if (slash == 0) return "/";
  return path.left(slash);
}

}  // namespace

CheckedFile::CheckedFile(QString path) : path_(std::move(path)) {}

CheckedFile::~CheckedFile() {
  Discard();
}

bool CheckedFile::Fail(const QString& why) {
  if (error_.isEmpty()) error_ = why;
  return false;
}

bool CheckedFile::FailWithErrno() {
  return Fail(SystemReason(errno));
}

bool CheckedFile::Open() {
  if (path_.isEmpty()) return Fail(SystemReason(ENOENT));
  // A link is followed: the file it names is the one replaced.
  const QFileInfo info(path_);
  target_ = QFile::encodeName(info.exists() ? info.canonicalFilePath() : path_);
  struct stat old {};
  const bool exists = ::stat(target_.constData(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) return Fail(SystemReason(EISDIR));
  if (exists && !S_ISREG(old.st_mode)) {
    descriptor_ = ::open(target_.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (descriptor_ < 0) return FailWithErrno();
  } else {
    for (int attempt = 0; descriptor_ < 0; ++attempt) {
      aside_ = AsideName(target_, attempt);
      // The new file's permissions: the old file's, or what the umask leaves
      // of read and write for everyone, as any new file gets.
      descriptor_ = ::open(aside_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                           exists ? (old.st_mode & 07777) : 0666);
      if (descriptor_ < 0 && (errno != EEXIST || attempt >= 100)) {
        aside_.clear();
        return FailWithErrno();
      }
    }
    if (exists) (void)::fchmod(descriptor_, old.st_mode & 07777);
  }
  buffer_.reserve(WriteAt);
  return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 CheckedFile::writeData(const char* data, qint64 size) {
  if (!error_.isEmpty() || descriptor_ < 0) return -1;
  if (buffer_.size() + size > WriteAt && !Drain()) return -1;
  if (size >= WriteAt) return WriteOut(data, size) ? size : -1;
  buffer_.append(data, qsizetype(size));
  return size;
}

bool CheckedFile::WriteOut(const char* data, qint64 size) {
  while (size > 0) {
    const ssize_t written = ::write(descriptor_, data, std::size_t(size));
    if (written < 0) {
      if (errno == EINTR) continue;
      return FailWithErrno();
    }
    data += written;
    size -= written;
  }
  return true;
}

bool CheckedFile::Drain() {
  const bool written = WriteOut(buffer_.constData(), buffer_.size());
  buffer_.clear();
  return written;
}

bool CheckedFile::Commit() {
  if (descriptor_ < 0) {
    Discard();
    return Fail(SystemReason(EBADF));
  }
  const bool inPlace = aside_.isEmpty();
  bool whole = error_.isEmpty() && Drain();
  // A pipe or a device may not know how to sync; a file must.
  if (whole && ::fsync(descriptor_) != 0 && !(inPlace && (errno == EINVAL || errno == EROFS))) {
    whole = FailWithErrno();
  }
  const int descriptor = std::exchange(descriptor_, -1);
  if (::close(descriptor) != 0 && whole) whole = FailWithErrno();
  if (whole && !inPlace) {
    if (::rename(aside_.constData(), target_.constData()) != 0) {
      whole = FailWithErrno();
    } else {
      aside_.clear();
      // The rename lasts once the folder is synced; a folder that cannot be
      // opened or synced leaves the file whole all the same.
      const int folder = ::open(FolderOf(target_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
      }
    }
  }
  Discard();
  QIODevice::close();
  return whole;
}

void CheckedFile::Cancel() {
  Discard();
  QIODevice::close();
}

void CheckedFile::Discard() {
  if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
  if (!aside_.isEmpty()) ::unlink(std::exchange(aside_, {}).constData());
  buffer_.clear();
}

QString WriteWholeFile(const QString& path, std::string_view bytes) {
  CheckedFile file(path);
  if (file.Open() && file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size())) {
    file.Commit();
  }
  return file.Error();
}

}  // namespace zsurf
