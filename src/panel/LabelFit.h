#pragma once
// The panel's labels have boxes made for a narrow font. Where a wider one
// stands in, every label is condensed (same height) just enough for each
// caption to fit its box.

#include <QList>

class QLabel;

namespace zsurf {

void CondenseToFit(const QList<QLabel*>& labels);

}  // namespace zsurf
