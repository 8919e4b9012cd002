#include "panel/SavingAside.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>
#include <limits>
#include <thread>

#include "panel/ProgramStyle.h"

namespace zsurf {

namespace {

// A write that takes longer than this shows its progress, with a Cancel
// button; a shorter one shows nothing and only holds back the input.
constexpr int ProgressAfterMs = 400;

}  // namespace

void SaveAside(QWidget* parent, const QString& path, int maximum,
               const std::function<void(SavingProgress&)>& write) {
  SavingProgress shared;
  std::atomic<bool> finished = false;
  std::thread writer([&] {
    write(shared);
    finished = true;
  });

  QProgressDialog progress(QString("Saving %1...").arg(QFileInfo(path).fileName()), "Cancel", 0,
                           maximum, parent);
  progress.setWindowTitle(ApplicationName);
  progress.setWindowModality(Qt::ApplicationModal);
  progress.setAutoReset(false);
  progress.setAutoClose(false);
  progress.setMinimumDuration(std::numeric_limits<int>::max());  // shown below, not by itself
  QObject::connect(&progress, &QProgressDialog::canceled, [&] { shared.cancel = true; });

  QEventLoop loop;
  QElapsedTimer clock;
  clock.start();
  bool showing = false;
  QTimer tick;
  tick.setInterval(20);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    if (progress.wasCanceled()) shared.cancel = true;
    if (finished || (!showing && clock.elapsed() >= ProgressAfterMs))
      loop.quit();
    else if (showing && !shared.cancel)
      progress.setValue(shared.done);
  });
  tick.start();
  // First without the user's input, which has no dialog to go to yet.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!finished) {
    showing = true;
    progress.setValue(shared.done);
    progress.show();
    loop.exec();
  }
  writer.join();
}

}  // namespace zsurf
