/*
 * Builds a critical message box for each report, blocks in exec() until it is closed, and answers
 * the copy key with a text assembled from the box's own title, message and buttons.
 */
#include "panel/MessageDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMessageBox>

namespace zsurf {

namespace {

constexpr auto ErrorTitle = "Error";
constexpr auto Separator = "---------------------------\n";

class MessageDialog : public QMessageBox {
 public:
  MessageDialog(QWidget* parent, const QString& title, const QString& text)
      : QMessageBox(QMessageBox::Critical, title, text, QMessageBox::Ok, parent) {
    // Without this Qt guesses the format, and a message containing something like <b> could be
    // shown as markup.
    setTextFormat(Qt::PlainText);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Copy)) {
      QGuiApplication::clipboard()->setText(ClipboardText());
      // The base class must not see the key, or it might handle the copy too.
      return;
    }
    QMessageBox::keyPressEvent(event);
  }

 private:
  // The title, the text and the button captions (without their mnemonic
  // marks), each section closed by a dashed line.
  QString ClipboardText() const {
    QString copy = Separator + windowTitle() + '\n' + Separator + text() + '\n' + Separator;
    for (const QAbstractButton* button : buttons()) {
      // A caption "&OK" is copied as "OK" and three spaces.
      copy += QString(button->text()).remove('&') + "   ";
    }
    return copy + '\n' + Separator;
  }
};

}  // namespace

void ShowError(QWidget* parent, std::string_view message) {
  // A string_view need not end in a null, so its size is passed along.
  MessageDialog(parent, ErrorTitle, QString::fromUtf8(message.data(), message.size())).exec();
}

void ShowFaultReport(QWidget* parent, const FloatingPointFault& fault) {
  MessageDialog(parent, QApplication::applicationName(), QString(fault.what()) + '.').exec();
}

}  // namespace zsurf
