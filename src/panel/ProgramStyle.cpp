#include "panel/ProgramStyle.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>

namespace zsurf {

namespace {

// One of the base style's standard icons, asked for when first used.
class DeferredStandardIcon : public QIconEngine {
 public:
  DeferredStandardIcon(QStyle* base, QStyle::StandardPixmap which, Qt::LayoutDirection direction)
      : base_(base), which_(which), direction_(direction) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    return Icon().pixmap(size, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  QString key() const override { return QStringLiteral("zsurf.deferred"); }
  // A copy made before the first use fetches the icon for itself; a later copy takes along the
  // icon already read.
  QIconEngine* clone() const override { return new DeferredStandardIcon(*this); }

 private:
  // Asks the base style at most once. If the style is gone by then, read_ is still set and the
  // icon stays empty.
  const QIcon& Icon() {
    if (!read_ && base_) {
      QStyleOption option;
      option.direction = direction_;
      icon_ = base_->standardIcon(which_, &option);
    }
    read_ = true;
    return icon_;
  }

  // Becomes null when the style is destroyed, which Icon() checks before using it.
  QPointer<QStyle> base_;
  QStyle::StandardPixmap which_;
  Qt::LayoutDirection direction_;
  bool read_ = false;
  QIcon icon_;
};

class ProgramStyle : public QProxyStyle {
 public:
  ProgramStyle() : QProxyStyle(QStringLiteral("Windows")) {}

  QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                     const QWidget* widget) const override {
    if (which != SP_ToolBarHorizontalExtensionButton && which != SP_ToolBarVerticalExtensionButton)
      return QProxyStyle::standardIcon(which, option, widget);
    // The direction is settled now because the option and the widget may no longer exist when the
    // icon is drawn.
    const Qt::LayoutDirection direction = option   ? option->direction
                                          : widget ? widget->layoutDirection()
                                                   : QGuiApplication::layoutDirection();
    return QIcon(new DeferredStandardIcon(baseStyle(), which, direction));
  }
};

}  // namespace

QStyle* NewProgramStyle() {
  return new ProgramStyle;
}

}  // namespace zsurf
