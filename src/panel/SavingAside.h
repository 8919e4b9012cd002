#pragma once
// A file written on a thread of its own while the event loop runs: the
// windows repaint, and a file that takes a while shows its progress in a
// dialog with a Cancel button; a quick one shows nothing and only holds back
// the input until it is done.

#include <QString>
#include <QWidget>
#include <atomic>
#include <functional>

namespace zsurf {

// What the writing thread shares with the dialog: how far it has come, out
// of the dialog's maximum, and whether the user has cancelled.
struct SavingProgress {
  std::atomic<int> done = 0;
  std::atomic<bool> cancel = false;
};

// Runs write(progress) on a thread of its own and returns once it has
// returned. A write that is still going after a short while shows "Saving
// <file name>..." with its progress out of maximum.
void SaveAside(QWidget* parent, const QString& path, int maximum,
               const std::function<void(SavingProgress&)>& write);

}  // namespace zsurf
