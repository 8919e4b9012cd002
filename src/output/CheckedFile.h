#pragma once
// The one way zsurf writes a file. Every write, the flush and the sync are
// checked; a regular file is written aside, in the same folder, and renamed
// over the old one only once the new one is whole, so that a failure (a
// full disk, a lost device, a cancel) leaves the old file byte for byte as
// it was and no partial file behind. A device or a pipe (/dev/stdout,
// /dev/full) is written in place, since renaming would replace it by a
// regular file. A failure keeps the system's own reason ("No space left on
// device").
//
// It is a QIODevice, so that Qt's image, SVG and PDF writers and giflib's
// callback write into it directly; what they write is gathered in a buffer
// of its own and written in large pieces.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <string_view>

namespace zsurf {

class CheckedFile : public QIODevice {
 public:
  explicit CheckedFile(QString path);
  // Without a Commit the new file is dropped and the old one stays.
  ~CheckedFile() override;
  CheckedFile(const CheckedFile&) = delete;
  CheckedFile& operator=(const CheckedFile&) = delete;

  // Opens the file for writing: false with Error() set.
  bool Open();
  // Writes what is left, syncs it to the disk and puts the file in place:
  // false with Error() set, the old file untouched.
  bool Commit();
  // Drops what was written; the old file stays.
  void Cancel();
  // Why the file could not be written; empty while all is well.
  const QString& Error() const { return error_; }
  const QString& Path() const { return path_; }

  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override;

 private:
  bool Fail(const QString& why);
  bool FailWithErrno();
  bool WriteOut(const char* data, qint64 size);
  bool Drain();
  void Discard();

  QString path_;
  QByteArray target_;  // the file that is replaced, links followed (local encoding)
  QByteArray aside_;   // the file written aside; empty when written in place
  int descriptor_ = -1;
  QByteArray buffer_;
  QString error_;
};

// The bytes into the file through a CheckedFile: empty, or why it could not
// be written.
QString WriteWholeFile(const QString& path, std::string_view bytes);

}  // namespace zsurf
