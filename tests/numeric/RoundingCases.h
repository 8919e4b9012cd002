#pragma once
// Test helper: the cases of rounding to a 32-bit integer, shared by the
// extended rounding of the numeric helpers and the evaluator's SSE rounding of
// a double, which must round alike.

#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "FaultOf.h"

namespace zsurf {

// Halves go to the even neighbour; NaN, the infinities, values rounding
// outside the 32-bit range and values beyond the 64-bit range (where SSE gives
// its "integer indefinite") give nothing, or the invalid-operation fault.
template <typename Real, typename TryRound, typename Round>
void ExpectRoundingToInteger(TryRound tryRound, Round round) {
  struct Case {
    Real in;
    std::int32_t out;
  };
  for (auto [in, out] : {Case{Real(2.5L), 2},
                         {Real(3.5L), 4},
                         {Real(-2.5L), -2},
                         {Real(-3.5L), -4},
                         {Real(0.5L), 0},
                         {Real(0.49999L), 0},
                         {Real(2147483647.4L), 2147483647},
                         {Real(-2147483648.5L), -2147483648}}) {
    EXPECT_EQ(round(in), out) << static_cast<double>(in);
    EXPECT_EQ(tryRound(in), out) << static_cast<double>(in);
  }
  for (Real bad :
       {Real(2147483647.5L), Real(-2147483648.6L), Real(1e12L), Real(-0x1p63L), Real(1e19L),
        Real(-1e19L), std::numeric_limits<Real>::infinity(), -std::numeric_limits<Real>::infinity(),
        std::numeric_limits<Real>::quiet_NaN()}) {
    EXPECT_EQ(FaultOf([&] { round(bad); }), FaultKind::InvalidOperation)
        << static_cast<double>(bad);
    EXPECT_EQ(tryRound(bad), std::nullopt) << static_cast<double>(bad);
  }
}

}  // namespace zsurf
