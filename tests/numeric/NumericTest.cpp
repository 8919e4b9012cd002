/*
 * Checks the helpers that store extended results as doubles, divide, round to 32-bit integers,
 * take sines and cosines, and read numbers from text. Values are compared by exact equality, with
 * no tolerance, because correct rounding is part of what is tested. Faults arrive as
 * FloatingPointFault exceptions: FaultOf runs a lambda and turns the exception into its kind, or
 * into nothing if none came, so a missing fault fails the comparison too. The tests share no state
 * and can run in any order.
 */
#include "numeric/Numeric.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>

#include "FaultOf.h"
#include "RoundingCases.h"

namespace zsurf {
namespace {

TEST(FloatingPointFault, ReportTextsCarryNoFullStop) {
  EXPECT_STREQ(FloatingPointFault(FaultKind::Overflow).what(), "Floating point overflow");
  EXPECT_STREQ(FloatingPointFault(FaultKind::DivisionByZero).what(),
               "Floating point division by zero");
  EXPECT_STREQ(FloatingPointFault(FaultKind::InvalidOperation).what(),
               "Invalid floating point operation");
}

TEST(StoreDouble, RoundsToNearestEvenAndTrapsOverflowOnly) {
  // 1 + 2^-53 is a tie between 1 and its successor: to even, i.e. 1.
  EXPECT_EQ(StoreDouble(1.0L + std::ldexp(1.0L, -53)), 1.0);
  // 1 + 3 * 2^-53 is the tie between 1 + 2^-52 and 1 + 2^-51. The second has the even last bit, so
  // this tie goes up where the one above went down.
  EXPECT_EQ(StoreDouble(1.0L + 3 * std::ldexp(1.0L, -53)), 1.0 + std::ldexp(1.0, -51));
  // Just above DBL_MAX but rounding down to it is no overflow.
  EXPECT_EQ(StoreDouble(static_cast<Extended>(DBL_MAX) * (1 + std::ldexp(1.0L, -60))), DBL_MAX);
  // Twice DBL_MAX is still finite as an Extended, so the fault must come from the narrowing to
  // double.
  EXPECT_EQ(FaultOf([] { StoreDouble(static_cast<Extended>(DBL_MAX) * 2); }), FaultKind::Overflow);
  EXPECT_EQ(FaultOf([] { StoreDouble(-std::numeric_limits<Extended>::infinity()); }),
            FaultKind::Overflow);
  EXPECT_EQ(FaultOf([] { StoreDouble(std::numeric_limits<Extended>::quiet_NaN()); }),
            FaultKind::InvalidOperation);
  // Underflow passes silently.
  EXPECT_EQ(StoreDouble(std::ldexp(1.0L, -1100)), 0.0);
  EXPECT_EQ(StoreDouble(std::ldexp(1.0L, -1070)), std::ldexp(1.0, -1070));
}

TEST(StoreDouble, OverflowsFromHalfwayBetweenTheLargestDoubleAndTwoToThe1024) {
  // The tie goes to the even neighbour, 2^1024, which is beyond the range.
  const Extended halfway = 0x1.fffffffffffff8p1023L;
  // Halfway is 2^1024 - 2^970, which needs 54 significant bits and so exists only in the wider
  // type. One extended step towards zero breaks the tie and must give DBL_MAX.
  EXPECT_EQ(StoreDouble(std::nextafter(halfway, 0.0L)), DBL_MAX);
  EXPECT_EQ(StoreDouble(-std::nextafter(halfway, 0.0L)), -DBL_MAX);
  EXPECT_EQ(FaultOf([&] { StoreDouble(halfway); }), FaultKind::Overflow);
  EXPECT_EQ(FaultOf([&] { StoreDouble(-halfway); }), FaultKind::Overflow);
}

TEST(Divide, ZeroDivisorFaults) {
  EXPECT_EQ(Divide(1, 4), 0.25L);
  EXPECT_EQ(FaultOf([] { Divide(1, 0); }), FaultKind::DivisionByZero);
  EXPECT_EQ(FaultOf([] { Divide(-1, -0.0L); }), FaultKind::DivisionByZero);
  EXPECT_EQ(FaultOf([] { Divide(0, 0); }), FaultKind::InvalidOperation);
}

TEST(RoundToInteger, HalvesGoToEvenAndRangeIsChecked) {
  // Both forms get the same cases: where RoundToInteger faults, TryRoundToInteger must return
  // nothing.
  ExpectRoundingToInteger<Extended>([](Extended x) { return TryRoundToInteger(x); },
                                    [](Extended x) { return RoundToInteger(x); });
}

// The compiler, the evaluator and the projection used these values of pi
// before they shared this one.
static_assert(static_cast<double>(Pi) == std::numbers::pi);
static_assert(Pi == std::numbers::pi_v<Extended>);
static_assert(Pi / 2 == std::numbers::pi_v<Extended> / 2);

TEST(SineOrZero, GivesZeroFromTwoToTheSixtyThreeOn) {
  const Extended below = std::nextafter(0x1p63L, 0.0L);
  EXPECT_EQ(SineOrZero(0.5L), std::sin(0.5L));
  EXPECT_EQ(CosineOrZero(0.5L), std::cos(0.5L));
  EXPECT_EQ(SineOrZero(below), std::sin(below));
  // Cosine is even, so the negative argument has the same expected value; it shows that the limit
  // applies to the magnitude.
  EXPECT_EQ(CosineOrZero(-below), std::cos(below));
  for (Extended x : {0x1p63L, -0x1p63L, 1e300L}) {
    EXPECT_EQ(SineOrZero(x), 0) << double(x);
    EXPECT_EQ(CosineOrZero(x), 0) << double(x);
  }
}

TEST(DecimalToDouble, IsCorrectlyRoundedAndTrapsOverflow) {
  EXPECT_EQ(DecimalToDouble("0.1"), 0.1);
  EXPECT_EQ(DecimalToDouble("01.5"), 1.5);
  EXPECT_EQ(DecimalToDouble("6.28"), 6.28);
  EXPECT_EQ(DecimalToDouble("0.000000000000001"), 1e-15);
  // 308 nines are just under 1e308 and fit below DBL_MAX, about 1.8e308; one more nine overflows.
  EXPECT_EQ(DecimalToDouble(std::string(308, '9')), std::stod(std::string(308, '9')));
  EXPECT_EQ(FaultOf([] { DecimalToDouble(std::string(309, '9')); }), FaultKind::Overflow);
  EXPECT_EQ(FaultOf([] { DecimalToDouble("0000" + std::string(400, '1')); }), FaultKind::Overflow);
  // Far below the smallest subnormal: zero, no fault.
  EXPECT_EQ(DecimalToDouble("0." + std::string(400, '0') + "1"), 0.0);
  // This is 5e-324, which rounds to the smallest subnormal, 2^-1074.
  EXPECT_EQ(DecimalToDouble("0." + std::string(323, '0') + "5"), 4.9406564584124654e-324);
}

TEST(TextToReal, WellFormedNumbers) {
  struct Case {
    const char* text;
    double value;
  };
  for (auto [text, value] : {Case{"30", 30},
                             {"-2", -2},
                             {"+2", 2},
                             {"  -2", -2},
                             {"1.5", 1.5},
                             {".5", 0.5},
                             {"5.", 5},
                             {"-.25e1", -2.5},
                             {"1E3", 1000},
                             {"1e+3", 1000},
                             {"25e-1", 2.5},
                             {"0.1", 0.1},
                             {"1e-400", 0},
                             {"-0", -0.0}}) {
    // An errorPosition of 0 means the whole text was read; positions of misfits count from 1.
    const RealConversion r = TextToReal(text);
    EXPECT_EQ(r.errorPosition, 0) << text;
    EXPECT_EQ(r.value, value) << text;
    // -0.0 equals 0.0, so the comparison above cannot see a lost sign in "-0".
    EXPECT_EQ(std::signbit(r.value), std::signbit(value)) << text;
  }
}

TEST(TextToReal, MalformedTextsGiveThePositionOfTheFirstMisfit) {
  struct Case {
    const char* text;
    int position;
  };
  // A text that ends too early gives the position just past its end: "1e+" has three characters
  // and gives 4. Leading blanks are skipped but a trailing one is a misfit, so "-2 " gives 3.
  for (auto [text, position] : {Case{"", 1},
                                {"   ", 4},
                                {"-", 2},
                                {".", 2},
                                {"abc", 1},
                                {"-2 ", 3},
                                {"1,5", 2},
                                {"1.5x", 4},
                                {"1e", 3},
                                {"1e+", 4},
                                {"--1", 2},
                                {"1..2", 3},
                                {"+-1", 2},
                                {"1e5.0", 4},
                                {"1 e5", 2}}) {
    EXPECT_EQ(TextToReal(text).errorPosition, position) << '"' << text << '"';
  }
}

TEST(TextToReal, NumbersBeyondTheDoubleRangeOverflow) {
  EXPECT_EQ(FaultOf([] { TextToReal("1e999"); }), FaultKind::Overflow);
  EXPECT_EQ(FaultOf([] { TextToReal("-1e309"); }), FaultKind::Overflow);
  // The value decides, not the exponent alone: 0.01e311 is 1e309 and overflows, while 0.001e310
  // below is 1e307 and fits.
  EXPECT_EQ(FaultOf([] { TextToReal("0.01e311"); }), FaultKind::Overflow);
  // Twenty nines do not fit a 64-bit integer, so an exponent that wrapped round would give a wrong
  // result here.
  EXPECT_EQ(FaultOf([] { TextToReal("1e99999999999999999999"); }), FaultKind::Overflow);
  EXPECT_EQ(TextToReal("0.001e310").value, 1e307);
  EXPECT_EQ(TextToReal("1e-99999999999999999999").value, 0.0);
}

}  // namespace
}  // namespace zsurf
