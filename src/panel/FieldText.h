#pragma once
// Reading and writing the panel's fields as numbers and texts.

#include <QLineEdit>
#include <optional>
#include <string>

#include "plot/PanelFields.h"

namespace zsurf {

inline std::optional<double> NumberIn(const QLineEdit& edit) {
  return FieldNumber(edit.text().toStdString());
}

inline void SetText(QLineEdit& edit, const std::string& text) {
  edit.setText(QString::fromStdString(text));
}

}  // namespace zsurf
