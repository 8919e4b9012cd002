#pragma once
// The control panel's text fields, named without any window: each field's
// option on the command line, its text at start-up and its help. The panel,
// the command line and whatever else takes or gives the fields (a session,
// undo) reach them through these names.

#include <array>
#include <cstddef>

namespace zsurf {

// In the order --help lists them.
enum class PanelField {
  Formula,
  Alfa,
  Beta,
  X1,
  X2,
  Y1,
  Y2,
  BoundX1,
  BoundX2,
  BoundY1,
  BoundY2,
  K,
  N,
  R,
  S,
  T,
  Z,
  TEnd,  // the "to" of Play: t runs from T to here
};

struct PanelFieldInfo {
  PanelField field;
  const char* option;       // on the command line, without its dashes
  const char* defaultText;  // the field's text at start-up
  const char* valueName;
  const char* description;
  bool IsNumber() const { return field != PanelField::Formula; }
};

inline constexpr std::array<PanelFieldInfo, 18> PanelFieldInfos = {{
    {PanelField::Formula, "formula", "exp(-x^2-y^2)", "formula", "The formula f(x,y)."},
    {PanelField::Alfa, "alfa", "30", "degrees", "The horizontal viewing angle."},
    {PanelField::Beta, "beta", "20", "degrees", "The vertical viewing angle."},
    {PanelField::X1, "x1", "-3", "number", "Scale: the window's left edge."},
    {PanelField::X2, "x2", "3", "number", "Scale: the window's right edge."},
    {PanelField::Y1, "y1", "-2", "number", "Scale: the window's bottom edge."},
    {PanelField::Y2, "y2", "2", "number",
     "Scale: the window's top edge (else it follows the picture's aspect)."},
    {PanelField::BoundX1, "bx1", "-2", "number", "Function limits: x from."},
    {PanelField::BoundX2, "bx2", "2", "number", "Function limits: x to."},
    {PanelField::BoundY1, "by1", "-2", "number", "Function limits: y from."},
    {PanelField::BoundY2, "by2", "2", "number", "Function limits: y to."},
    {PanelField::K, "k", "0", "number", "The parameter k."},
    {PanelField::N, "n", "0", "number", "The parameter n."},
    {PanelField::R, "r", "0", "number", "The parameter r."},
    {PanelField::S, "s", "0", "number", "The parameter s."},
    {PanelField::T, "t", "0", "number", "The parameter t."},
    {PanelField::Z, "z", "0", "number", "The parameter z."},
    {PanelField::TEnd, "to", "1", "number", "Play: t runs from --t up to this."},
}};

inline constexpr std::size_t PanelFieldCount = PanelFieldInfos.size();

constexpr std::size_t IndexOf(PanelField field) {
  return static_cast<std::size_t>(field);
}

constexpr const PanelFieldInfo& InfoOf(PanelField field) {
  return PanelFieldInfos[IndexOf(field)];
}

// The table is in the enum's order, so that InfoOf is an index.
static_assert([] {
  for (std::size_t i = 0; i < PanelFieldCount; ++i) {
    if (IndexOf(PanelFieldInfos[i].field) != i) return false;
  }
  return IndexOf(PanelField::TEnd) + 1 == PanelFieldCount;
}());

}  // namespace zsurf
