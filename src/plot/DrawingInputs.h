#pragma once
// What a drawing reads from the panel's fields, for the panel and the command
// line alike: the picture's size and where each number field's value goes.

#include <array>
#include <stdexcept>

#include "plot/PanelFieldId.h"
#include "plot/PlotDriver.h"

namespace zsurf {

// The size of every picture: the view window's picture area at start-up, and
// what --output draws.
inline constexpr int PictureWidth = 750, PictureHeight = 500;

// The number fields a drawing reads, in the order Start checks them.
inline constexpr std::array<PanelField, 16> DrawingNumberFields = {
    PanelField::X1,      PanelField::X2,      PanelField::Y1,      PanelField::Y2,
    PanelField::BoundX1, PanelField::BoundX2, PanelField::BoundY1, PanelField::BoundY2,
    PanelField::Alfa,    PanelField::Beta,    PanelField::K,       PanelField::N,
    PanelField::R,       PanelField::S,       PanelField::T,       PanelField::Z};

// Where a number field's value goes among a drawing's inputs: the one
// mapping of the fields, for the panel and the command line alike.
inline double& DrawingInput(PlotFields& fields, PanelField field) {
  switch (field) {
    case PanelField::Alfa:
      return fields.Alfa;
    case PanelField::Beta:
      return fields.Beta;
    case PanelField::X1:
      return fields.ViewX1;
    case PanelField::X2:
      return fields.ViewX2;
    case PanelField::Y1:
      return fields.ViewY1;
    case PanelField::Y2:
      return fields.ViewY2;
    case PanelField::BoundX1:
      return fields.Limits.BoundX1;
    case PanelField::BoundX2:
      return fields.Limits.BoundX2;
    case PanelField::BoundY1:
      return fields.Limits.BoundY1;
    case PanelField::BoundY2:
      return fields.Limits.BoundY2;
    case PanelField::K:
      return fields.Parameters.K;
    case PanelField::N:
      return fields.Parameters.N;
    case PanelField::R:
      return fields.Parameters.R;
    case PanelField::S:
      return fields.Parameters.S;
    case PanelField::T:
      return fields.Parameters.T;
    case PanelField::Z:
      return fields.Parameters.Z;
    case PanelField::Formula:
    case PanelField::TEnd:
      break;
  }
  throw std::invalid_argument("not a number field that a drawing reads");
}

}  // namespace zsurf
