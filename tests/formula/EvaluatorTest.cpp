#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "formula/Evaluator.h"
#include "formula/Formula.h"
#include "numeric/Numeric.h"

#include "FaultOf.h"
#include "RoundingCases.h"

namespace zsurf {
namespace {

using E = long double;

constexpr double Pi = std::numbers::pi;
constexpr double DoubleTenToMinus15 = 1e-15;
const double JustBelowTenToMinus15 = std::nextafter(1e-15, 0.0);

struct Outcome {
  double value;
  std::string error;
};

// The text of an error, empty for none.
std::string TextOf(const std::optional<FormulaError>& error) {
  return error ? std::string(MessageText(error->What)) : std::string();
}

// Compiles (which must succeed) and evaluates at x, y.
Outcome Evaluate(const std::string& formula, double x = 0, double y = 0) {
  const CompileResult compiled = CompileFormula(formula);
  EXPECT_EQ(TextOf(compiled.Error), "") << formula;
  const FormulaVariables variables{.X = x, .Y = y};
  const EvaluationResult result = EvaluateFormula(compiled.Program, variables);
  return {result.Value, TextOf(result.Error)};
}

struct ValueCase {
  std::string formula;
  double x, y;
  double value;
};

void ExpectValues(const std::vector<ValueCase>& cases) {
  for (const auto& [formula, x, y, value] : cases) {
    const Outcome outcome = Evaluate(formula, x, y);
    EXPECT_EQ(outcome.error, "") << formula << " at " << x << ", " << y;
    EXPECT_EQ(outcome.value, value) << formula << " at " << x << ", " << y;
  }
}

TEST(EvaluateFormula, ComputesTheOperatorsAndFunctions) {
  ExpectValues({
      {"exp(-x^2-y^2)", 0.5, 0.5, double(std::exp(-0.5L))},
      {"2^3^2", 0, 0, 64},
      {"-2^2", 0, 0, -4},
      {"(-8)^3", 0, 0, -512},
      {"2^(-2)", 0, 0, 0.25},
      {"0^0", 0, 0, 1},
      {"x^0", -7, 0, 1},
      {"-x*y+2", 3, 4, -10},
      {"x-y-1", 5, 3, 1},
      {"x/y/2", 8, 2, 2},
      {"x", 0.25, 0.5, 0.25},
      {"y", 0.25, 0.5, 0.5},
      {"2*pi", 0, 0, 2 * Pi},
      {"sin(x)", 1, 0, double(std::sin(1.0L))},
      {"cos(x)", 1, 0, double(std::cos(1.0L))},
      {"tan(x)", 1, 0, double(std::sin(1.0L) / std::cos(1.0L))},
      {"arctan(x)", 1, 0, double(std::atan(1.0L))},
      {"exp(x)", 1, 0, double(std::exp(1.0L))},
      {"ln(x)", 10, 0, double(std::log(10.0L))},
      {"sqr(x)", -3, 0, 9},
      {"sqrt(x)", 2, 0, double(std::sqrt(2.0L))},
      {"sqrt(0)", 0, 0, 0},
      {"abs(x)", -3, 0, 3},
      {"arcsin(x)", 0.5, 0, double(std::asin(0.5L))},
      {"arccos(x)", 0.5, 0, double(std::acos(0.5L))},
      {"arcsin(1)", 0, 0, Pi / 2},
      {"arcsin(-1)", 0, 0, -Pi / 2},
      {"arccos(-1)", 0, 0, Pi},
      {"arccos(1)", 0, 0, 0},
      {"fa(0)", 0, 0, 1},
      {"fa(1)", 0, 0, 1},
      {"fa(5)", 0, 0, 120},
      {"fa(12)", 0, 0, 479001600},
      {"fa(13)", 0, 0, 6227020800},
      {"fa(20)", 0, 0, 2432902008176640000},
      {"exp(-800)", 0, 0, 0},
      // Unset variables read 0.
      {"z+k+t+r+s+n", 1, 1, 0},
  });
}

TEST(EvaluateFormula, SineAndCosineGiveZeroFromTwoToTheSixtyThreeOn) {
  const double below = std::nextafter(0x1p63, 0.0);
  ExpectValues({
      {"sin(x)", 0x1p63, 0, 0},
      {"sin(x)", -0x1p63, 0, 0},
      {"cos(x)", 0x1p63, 0, 0},
      {"cos(x)", 1e300, 0, 0},
      {"sin(x)", below, 0, double(std::sin(E(below)))},
      {"cos(x)", -below, 0, double(std::cos(E(below)))},
  });
  // With a cosine of 0 the tangent is undefined.
  EXPECT_EQ(Evaluate("tan(x)", 0x1p63).error, "Nedefinovaný tangens");
}

// Each operation works in extended precision and rounds its result to double
// once; these cases come out differently when any step is done otherwise.
TEST(EvaluateFormula, WorksInExtendedPrecisionAndRoundsEachStoredValue) {
  // 1 + (2^-53 + 2^-78) rounds to 1 + 2^-53 in extended, a tie that goes to 1;
  // a sum in double would give 1 + 2^-52.
  const double tiny = 0x1.0000008p-53;
  ASSERT_NE(1 + tiny, 1.0);
  const double a = 0x1.e6ddf750411fap+0, b = 0x1.30dcda0e4206ep+0;
  ASSERT_NE(double(E(a) * b), a * b);
  // x^3 stores x^2 before multiplying again: not the extended cube rounded once.
  const double c = 0x1.7382d1e77ae64p+0;
  const double cube = double(E(double(E(c) * c)) * c);
  ASSERT_NE(cube, double(E(c) * c * c));
  // pi/2 enters arccos in extended.
  const double d = 0x1.f73c8018a2af4p-1;
  ASSERT_NE(double(std::acos(E(d))),
            double(E(Pi / 2) - std::atan(E(d) / std::sqrt(1 - E(d) * E(d)))));
  // The product B * ln A of a real power stays in extended.
  const double base = 0x1.d99541935637fp+2, exponent = 0x1.d58b942761251p+2;
  const E product = E(exponent) * std::log(E(base));
  ASSERT_NE(double(std::exp(product)), double(std::exp(E(double(product)))));

  ExpectValues({
      {"x+y", 1, tiny, 1},
      {"x*y", a, b, double(E(a) * b)},
      {"x^3", c, 0, cube},
      {"arccos(x)", d, 0, double(std::acos(E(d)))},
      {"x^y", base, exponent, double(std::exp(product))},
  });
}

// The bound 1e-15 of the tests is the extended value nearest to 10^-15, just
// below the double 1e-15: that double passes, the next double below does not.
TEST(EvaluateFormula, TheThresholdLetsTheDoubleTenToMinus15Pass) {
  ExpectValues({
      {"1/x", DoubleTenToMinus15, 0, double(1 / E(DoubleTenToMinus15))},
      {"1/x", -DoubleTenToMinus15, 0, double(-1 / E(DoubleTenToMinus15))},
      {"1/0.000000000000001", 0, 0, double(1 / E(DoubleTenToMinus15))},
      {"ln(x)", DoubleTenToMinus15, 0, double(std::log(E(DoubleTenToMinus15)))},
      {"x^0.5", DoubleTenToMinus15, 0, double(std::exp(0.5L * std::log(E(DoubleTenToMinus15))))},
  });
  struct Case {
    std::string formula;
    double x;
    std::string message;
  };
  const Case below[] = {
      {"1/x", JustBelowTenToMinus15, "Dělení nulou"},
      {"1/x", -JustBelowTenToMinus15, "Dělení nulou"},
      {"1/0.0000000000000001", 0, "Dělení nulou"},
      {"ln(x)", JustBelowTenToMinus15, "Nepřípustný argument logaritmu"},
      {"x^0.5", JustBelowTenToMinus15, "Nepřípustný základ reálné mocniny"},
  };
  for (const auto& [formula, x, message] : below) {
    EXPECT_EQ(Evaluate(formula, x).error, message) << formula << " at " << x;
  }
  // The cosine of pi/2 + 4 ulp is about -8.3e-16, that of pi/2 + 5 ulp -1.05e-15.
  const double halfPi = Pi / 2;
  const double fourUp =
      std::nextafter(std::nextafter(std::nextafter(std::nextafter(halfPi, 2.0), 2.0), 2.0), 2.0);
  const double fiveUp = std::nextafter(fourUp, 2.0);
  EXPECT_EQ(Evaluate("tan(x)", fourUp).error, "Nedefinovaný tangens");
  EXPECT_EQ(Evaluate("tan(x)", fiveUp).error, "");
}

TEST(EvaluateFormula, StopsWithTheMessageOfTheFailingOperation) {
  struct Case {
    std::string formula;
    double x;
    std::string message;
  };
  const Case cases[] = {
      {"x/0", 1, "Dělení nulou"},
      {"(-8)^(1/3)", 0, "Nepřípustný základ reálné mocniny"},
      {"0^0.5", 0, "Nepřípustný základ reálné mocniny"},
      {"ln(0)", 0, "Nepřípustný argument logaritmu"},
      {"ln(-1)", 0, "Nepřípustný argument logaritmu"},
      {"tan(pi/2)", 0, "Nedefinovaný tangens"},
      {"sqrt(-x)", 0.5, "Záporný argument odmocniny"},
      {"arcsin(1.1)", 0, "Nepřípustný argument arcsin"},
      {"arcsin(-x)", 1.0000000000000002, "Nepřípustný argument arcsin"},
      {"arccos(1.1)", 0, "Nepřípustný argument arccos"},
      {"arccos(-x)", 2, "Nepřípustný argument arccos"},
      {"fa(-1)", 0, "Nepřípustný argument faktoriálu"},
      {"fa(-x)", 0.5, "Nepřípustný argument faktoriálu"},
      {"fa(2.5)", 0, "Nepřípustný argument faktoriálu"},
      // More than one value left: an operator missing.
      {"2X", 0, "Chybný výraz"},
      {"PI(X)", 0, "Chybný výraz"},
      {"(X)(Y)", 0, "Chybný výraz"},
      // Too few values for an operator, a function or the end.
      {"*X", 0, "Chybný výraz"},
      {"X*", 0, "Chybný výraz"},
      {"X+", 0, "Chybný výraz"},
      {"-", 0, "Chybný výraz"},
      {"+", 0, "Chybný výraz"},
      {"()", 0, "Chybný výraz"},
      {"SIN()", 0, "Chybný výraz"},
      {"1/()", 0, "Chybný výraz"},
  };
  for (const auto& [formula, x, message] : cases) {
    EXPECT_EQ(Evaluate(formula, x).error, message) << formula;
  }
  // -0 is no negative argument.
  EXPECT_EQ(Evaluate("sqrt(x)", -0.0).error, "");
}

TEST(EvaluateFormula, FloatingPointFaultsLeaveWithoutAMessage) {
  struct Case {
    std::string formula;
    double x;
    FaultKind fault;
  };
  const Case cases[] = {
      {"0^(-1)", 0, FaultKind::DivisionByZero},
      {"0^(-2000)", 0, FaultKind::DivisionByZero},
      {"exp(800)", 0, FaultKind::Overflow},
      {"x*x", 1e200, FaultKind::Overflow},
      {"x+x", 1.7e308, FaultKind::Overflow},
      {"10^400", 0, FaultKind::Overflow},
      {"fa(171)", 0, FaultKind::Overflow},
      {"fa(2147483647)", 0, FaultKind::Overflow},
      // The exponent is rounded to a 32-bit integer before anything else.
      {"2^(10^10)", 0, FaultKind::InvalidOperation},
      {"0^(0.5*10^10)", 0, FaultKind::InvalidOperation},
      {"x^2147483648", 2, FaultKind::InvalidOperation},
      {"x^(2^31)", 2, FaultKind::InvalidOperation},
      {"x^2", 1e200, FaultKind::Overflow},
      {"fa(10^10)", 0, FaultKind::InvalidOperation},
  };
  for (const auto& [formula, x, fault] : cases) {
    const CompileResult compiled = CompileFormula(formula);
    ASSERT_FALSE(compiled.Error) << formula;
    const FormulaVariables variables{.X = x};
    EXPECT_EQ(FaultOf([&] { EvaluateFormula(compiled.Program, variables); }), fault) << formula;
  }
}

// Programs that no compilation writes still stay inside the program and the
// stack.
TEST(EvaluateFormula, RefusesProgramsNoCompilationWrites) {
  for (const bool decoded : {false, true}) {
    const auto evaluate = [decoded](const PostfixProgram& program) {
      return decoded ? EvaluateFormula(DecodedProgram(program), FormulaVariables{})
                     : EvaluateFormula(program, FormulaVariables{});
    };
    PostfixProgram noEnd;
    noEnd.fill(FormulaToken{'$', 1});
    EXPECT_EQ(TextOf(evaluate(noEnd).Error), "Chybný výraz");

    PostfixProgram unknownCode;
    unknownCode[0] = FormulaToken{'Q', 0};
    EXPECT_EQ(TextOf(evaluate(unknownCode).Error), "Chybný výraz");

    // 255 values on the stack, the most any program can push.
    PostfixProgram pushes;
    for (std::size_t i = 0; i + 1 < pushes.size(); ++i) pushes[i] = FormulaToken{'$', double(i)};
    const EvaluationResult result = evaluate(pushes);
    EXPECT_EQ(result.Value, 254);
    EXPECT_EQ(TextOf(result.Error), "Chybný výraz");
  }
}

// A number right before '^' is taken as the exponent without being pushed;
// the power must come out as it does for an exponent computed on the stack:
// the same value, message or fault.
TEST(EvaluateFormula, AConstantExponentActsAsAComputedOne) {
  struct Outcome {
    double value;
    std::string error;
    std::optional<FaultKind> fault;
    bool operator==(const Outcome&) const = default;
  };
  const auto run = [](const std::string& formula, double x, double y) {
    Outcome outcome{};
    outcome.fault = FaultOf([&] {
      const auto [value, error] = Evaluate(formula, x, y);
      outcome.value = value;
      outcome.error = error;
    });
    return outcome;
  };
  const double bases[] = {0,    -0.0,  2,      -2,       0.5, 0x1.7382d1e77ae64p+0,
                          -1.1, 1e200, 1e-200, 1.0000001};
  const char* exponents[] = {"0", "1", "2", "3", "7", "0.5", "2.5", "1024", "1025", "2147483648"};
  for (const double x : bases) {
    for (const std::string exponent : exponents) {
      const double y = DecimalToDouble(exponent);
      const Outcome constant = run("x^" + exponent, x, y);
      EXPECT_EQ(constant, run("x^y", x, y)) << x << "^" << exponent;
      EXPECT_EQ(run("1/x^" + exponent, x, y), run("1/x^y", x, y)) << "1/" << x << "^" << exponent;
    }
  }
  // The square rounds once, like any product.
  const double c = 0x1.7382d1e77ae64p+0;
  EXPECT_EQ(Evaluate("x^2", c).value, double(E(c) * c));
}

// The look-ahead of a number at '^' stays inside the program and the stack.
TEST(EvaluateFormula, ANumberBeforeAPowerNeedsABase) {
  PostfixProgram noBase;
  noBase[0] = FormulaToken{'$', 2};
  noBase[1] = FormulaToken{'^', 0};
  EXPECT_EQ(TextOf(EvaluateFormula(noBase, FormulaVariables{}).Error), "Chybný výraz");

  // A number just before the end token in the last place.
  PostfixProgram lastNumber;
  lastNumber.fill(FormulaToken{'X', 0});
  lastNumber[ProgramSize - 2] = FormulaToken{'$', 3};
  lastNumber.back() = FormulaToken{'%', 0};
  const EvaluationResult result = EvaluateFormula(lastNumber, FormulaVariables{});
  EXPECT_EQ(result.Value, 3);
  EXPECT_EQ(TextOf(result.Error), "Chybný výraz");
}

// The decoded program keeps the evaluator's contract on its own: it holds
// nothing of the program it came from, not even the places of its failures,
// and one decoded from no formula stops as an empty program does.
TEST(DecodedProgram, KeepsTheContractWithoutItsProgram) {
  auto program = std::make_unique<PostfixProgram>(CompileFormula("x^2-y/3+2z").Program);
  const DecodedProgram decoded(*program);
  const FormulaVariables variables{.X = 3, .Y = 1.5};
  const EvaluationResult expected = EvaluateFormula(*program, variables);
  program->fill(FormulaToken{'$', 7, {9, 9}});
  program.reset();
  const EvaluationResult result = EvaluateFormula(decoded, variables);
  EXPECT_EQ(result.Value, expected.Value);
  EXPECT_EQ(result.Error, expected.Error);
  EXPECT_EQ(result.Error, (FormulaError{Message::MalformedExpression, {9, 10}}));
  EXPECT_EQ(expected.Value, 2);

  const EvaluationResult nothing = EvaluateFormula(DecodedProgram(), variables);
  EXPECT_EQ(TextOf(nothing.Error), "Chybný výraz");
}

// A malformed program is found without running it: the message and place
// that a run gives wherever it is not stopped first by its point, and
// nothing for a formula whose runs end on a value or on a point's message.
TEST(DecodedProgram, TellsAMalformedFormulaWithoutRunningIt) {
  const struct {
    const char* formula;
    bool malformed;
  } cases[] = {
      {"2X", true},        {"PI(X)", true}, {"(X)(Y)", true},     {"*X", true},
      {"X*", true},        {"X+", true},    {"-", true},          {"()", true},
      {"SIN()", true},     {"1/()", true},  {"x^2-y/3+2z", true}, {"x", false},
      {"sin(x)*y", false}, {"x/0", false},  {"ln(x)", false},     {"fa(-1)", false},
      {"x^2+y^2", false},  {"-x+2", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    const CompileResult compiled = CompileFormula(c.formula);
    ASSERT_FALSE(compiled.Error);
    const std::optional<FormulaError> found = MalformedError(DecodedProgram(compiled.Program));
    EXPECT_EQ(found.has_value(), c.malformed);
    // At a point where no domain stops the run first, a run says the same.
    const EvaluationResult run =
        EvaluateFormula(compiled.Program, FormulaVariables{.X = 3, .Y = 2});
    if (c.malformed) EXPECT_EQ(found, run.Error);
  }
  EXPECT_EQ(MalformedError(DecodedProgram()),
            EvaluateFormula(DecodedProgram(), FormulaVariables{}).Error);
}

// The exact value of n!, as decimal digits.
std::string ExactFactorial(int n) {
  std::vector<int> digits{1};  // least significant first
  for (int factor = 2; factor <= n; ++factor) {
    int carry = 0;
    for (int& digit : digits) {
      const int product = digit * factor + carry;
      digit = product % 10;
      carry = product / 10;
    }
    for (; carry > 0; carry /= 10) digits.push_back(carry % 10);
  }
  std::string text;
  for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) text += char('0' + *digit);
  return text;
}

// The SSE rounding of a double rounds as the extended one does.
TEST(RoundToInteger, TheDoubleFormRoundsAsTheExtendedOne) {
  ExpectRoundingToInteger<double>([](double x) { return TryRoundToInteger(x); },
                                  [](double x) { return RoundToInteger(x); });
}

TEST(Factorial, IsTheCorrectlyRoundedExactProductUpTo170) {
  for (int n = 0; n <= 170; ++n) {
    const std::string digits = ExactFactorial(n);
    double expected = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), expected);
    EXPECT_EQ(Factorial(n), expected) << n;
  }
  EXPECT_EQ(Factorial(13), 6227020800);
  EXPECT_EQ(Factorial(-5), 1);
}

TEST(Factorial, OverflowsFrom171On) {
  for (std::int32_t n : {171, 1000, std::numeric_limits<std::int32_t>::max()}) {
    EXPECT_EQ(FaultOf([&] { Factorial(n); }), FaultKind::Overflow) << n;
  }
}

// The written product: rounded to double after every multiplication.
double SequentialPower(double base, int magnitude) {
  double product = 1;
  for (int i = 0; i < magnitude; ++i) product = double(E(product) * base);
  return product;
}

TEST(IntegerPower, MultipliesOneFactorAtATimeUpTo1024) {
  const double base = 1.0000001;
  for (int k : {1, 2, 3, 10, 100, 1023, 1024}) {
    EXPECT_EQ(IntegerPower(base, k), SequentialPower(base, k)) << k;
    EXPECT_EQ(IntegerPower(base, -k), double(1 / E(SequentialPower(base, k)))) << k;
  }
  // The per-step rounding shows: the power differs from its exact value
  // rounded once.
  EXPECT_NE(IntegerPower(base, 1024), double(std::exp(1024 * std::log1p(E(base) - 1))));
  EXPECT_EQ(IntegerPower(0, 0), 1);
  EXPECT_EQ(IntegerPower(0, 5), 0);
  EXPECT_TRUE(std::signbit(IntegerPower(-0.0, 3)));
  EXPECT_EQ(IntegerPower(-2, 3), -8);
  EXPECT_EQ(IntegerPower(2, -1), 0.5);
  EXPECT_EQ(IntegerPower(2, 1023), 0x1p1023);
  EXPECT_EQ(IntegerPower(0.5, 1024), 0x1p-1024);
  EXPECT_EQ(FaultOf([] { IntegerPower(2, 1024); }), FaultKind::Overflow);
  EXPECT_EQ(FaultOf([] { IntegerPower(0, -1); }), FaultKind::DivisionByZero);
}

// A negative power whose running product overflows, or underflows to 0, on
// the way is the true power rounded once; one whose product stays in range
// keeps the product's reciprocal.
TEST(IntegerPower, ANegativePowerWhoseProductLeavesTheRangeIsRoundedOnce) {
  struct Case {
    double base;
    std::int32_t exponent;
    std::optional<double> value;  // nothing: the fault
    std::optional<FaultKind> fault;
  };
  const Case cases[] = {
      // The product overflows: the power is a double, or too small for one.
      {2, -1024, 0x1p-1024, {}},
      {-2, -1023, -0x1p-1023, {}},
      {-2, -1024, 0x1p-1024, {}},
      {4, -537, 0x1p-1074, {}},
      {4, -538, 0, {}},
      {10, -309, 1e-309, {}},
      {1e155, -2, double(1 / (E(1e155) * 1e155)), {}},
      {1e200, -2, 0, {}},
      {-1e300, -3, -0.0, {}},
      {1.7e308, -1024, 0, {}},
      // The product underflows to 0: the power lies beyond the range.
      {0.1, -400, {}, FaultKind::Overflow},
      {1e-200, -2, {}, FaultKind::Overflow},
      {4.9406564584124654e-324, -2, {}, FaultKind::Overflow},
      // The product stays in range, subnormal or not: as before.
      {2, -1023, 0x1p-1023, {}},
      {10, -308, double(1 / E(SequentialPower(10, 308))), {}},
      {0.5, -1023, 0x1p1023, {}},
      {0.5, -1024, {}, FaultKind::Overflow},
      {1e-160, -2, {}, FaultKind::Overflow},
      // Zero to a negative power divides by zero, however far.
      {0, -1, {}, FaultKind::DivisionByZero},
      {-0.0, -3, {}, FaultKind::DivisionByZero},
      {0, -1024, {}, FaultKind::DivisionByZero},
  };
  for (const auto& [base, exponent, value, fault] : cases) {
    double power = 0;
    EXPECT_EQ(FaultOf([&] { power = IntegerPower(base, exponent); }), fault)
        << base << "^" << exponent;
    if (!value) continue;
    EXPECT_EQ(power, *value) << base << "^" << exponent;
    EXPECT_EQ(std::signbit(power), std::signbit(*value)) << base << "^" << exponent;
  }
  // Through the evaluator, a computed and a constant exponent alike.
  ExpectValues({
      {"2^(0-1024)", 0, 0, 0x1p-1024},
      {"x^y", 2, -1024, 0x1p-1024},
  });
  for (const char* formula : {"0.1^(0-400)", "x^(0-400)"}) {
    const PostfixProgram program = CompileFormula(formula).Program;
    const FormulaVariables variables{.X = 0.1};
    EXPECT_EQ(FaultOf([&] { EvaluateFormula(program, variables); }), FaultKind::Overflow)
        << formula;
  }
}

// Beyond 1024 the time does not grow with the exponent.
TEST(IntegerPower, LargeExponentsReturnAtOnceWithTheSameOutcomes) {
  constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
  const double base = 1.0000001;
  const E exact = std::exp(2000000000 * std::log1p(E(base) - 1));  // about e^200
  EXPECT_NEAR(IntegerPower(base, 2000000000) / exact, 1, 1e-9);
  EXPECT_NEAR(IntegerPower(base, -2000000000) * exact, 1, 1e-9);
  EXPECT_EQ(IntegerPower(-1, Max), -1);
  EXPECT_EQ(IntegerPower(-1, Min), 1);
  EXPECT_EQ(IntegerPower(1, Min), 1);
  EXPECT_EQ(IntegerPower(2, 1025 - 2050), 0x1p-1025);
  EXPECT_EQ(IntegerPower(-0.5, 1025), -0x1p-1025);
  // A base a little below 1 underflows to 0, or overflows for a negative power.
  EXPECT_EQ(IntegerPower(0.99999, 1000000000), 0);
  EXPECT_EQ(IntegerPower(-0.5, Max), 0);
  EXPECT_EQ(IntegerPower(2, -2000), 0);
  EXPECT_EQ(FaultOf([] { IntegerPower(0.99, -100000); }), FaultKind::Overflow);
  EXPECT_EQ(FaultOf([] { IntegerPower(0.5, Min); }), FaultKind::Overflow);
  EXPECT_EQ(FaultOf([] { IntegerPower(2, 1025); }), FaultKind::Overflow);
  EXPECT_EQ(FaultOf([] { IntegerPower(1.001, 1000000); }), FaultKind::Overflow);
  EXPECT_EQ(FaultOf([] { IntegerPower(0, -2000); }), FaultKind::DivisionByZero);
  EXPECT_EQ(IntegerPower(0, 2000), 0);
  // Through the evaluator.
  ExpectValues({
      {"(-1)^2147483647", 0, 0, -1},
      {"1.0000001^2000000000", 0, 0, IntegerPower(base, 2000000000)},
  });
}

}  // namespace
}  // namespace zsurf
