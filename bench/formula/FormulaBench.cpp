// The evaluator, on the postfix program ("zsurf") and on the program decoded
// once ("zsurf-decoded"), side by side with muparser, with the same formulas written
// natively in long double, and with them written natively but rounded as the
// evaluator rounds, over the default 41 x 41 grid. Each case reports the
// time of one evaluation ("per_eval") and evaluations per second (items/s).

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "formula/Formula.h"
#include "numeric/Numeric.h"

namespace {

struct GridPoint {
  double x, y;
};

// 41 x 41 points, x and y from -2 to 2.
constexpr std::size_t GridSide = 41;
const std::array<GridPoint, GridSide* GridSide> Grid = [] {
  std::array<GridPoint, GridSide * GridSide> grid{};
  for (std::size_t i = 0; i < GridSide; ++i) {
    for (std::size_t j = 0; j < GridSide; ++j) {
      grid[i * GridSide + j] = {-2.0 + 4.0 * static_cast<double>(i) / 40,
                                -2.0 + 4.0 * static_cast<double>(j) / 40};
    }
  }
  return grid;
}();

// The formulas, numbered from 1, in the syntax that zsurf and muparser share.
// The first three are written natively too. The fourth divides by and the
// fifth raises to a computed value, which the decoding cannot settle in
// advance as it does a constant divisor or exponent.
constexpr std::array<const char*, 5> FormulaTexts = {
    "exp(-x^2-y^2)", "x^2-y^2+x*y/3", "sin(x)*cos(y)+sqrt(abs(x*y))-x^3/7",
    "x/(1+y*y)",     "(1+x*x)^y",
};
constexpr std::size_t NativeFormulaCount = 3;

// The same formulas in long double, each result stored as a double.
using Ext = long double;
template <int Number>
double Native(Ext x, Ext y);
template <>
double Native<1>(Ext x, Ext y) {
  return static_cast<double>(std::exp(-x * x - y * y));
}
template <>
double Native<2>(Ext x, Ext y) {
  return static_cast<double>(x * x - y * y + x * y / 3);
}
template <>
double Native<3>(Ext x, Ext y) {
  return static_cast<double>(std::sin(x) * std::cos(y) + std::sqrt(std::fabs(x * y)) -
                             x * x * x / 7);
}

// The same formulas with every value that the evaluator stores rounded to
// double, as it must: the limit for any evaluator of zsurf's arithmetic.
template <int Number>
double Rounded(double x, double y);
using zsurf::StoreDouble;
template <>
double Rounded<1>(double x, double y) {
  const double xx = StoreDouble(Ext(x) * x), yy = StoreDouble(Ext(y) * y);
  return StoreDouble(std::exp(Ext(StoreDouble(Ext(-xx) - yy))));
}
template <>
double Rounded<2>(double x, double y) {
  const double xx = StoreDouble(Ext(x) * x), yy = StoreDouble(Ext(y) * y);
  const double difference = StoreDouble(Ext(xx) - yy);
  const double quotient = StoreDouble(Ext(StoreDouble(Ext(x) * y)) / 3);
  return StoreDouble(Ext(difference) + quotient);
}
template <>
double Rounded<3>(double x, double y) {
  const double product =
      StoreDouble(StoreDouble(std::sin(Ext(x))) * Ext(StoreDouble(std::cos(Ext(y)))));
  const double root = StoreDouble(std::sqrt(Ext(std::fabs(StoreDouble(Ext(x) * y)))));
  const double cube = StoreDouble(Ext(StoreDouble(Ext(x) * x)) * x);
  return StoreDouble(Ext(StoreDouble(Ext(product) + root)) - StoreDouble(Ext(cube) / 7));
}

template <typename Evaluate>
void RunOverGrid(benchmark::State& state, Evaluate evaluate) {
  for (auto _ : state) {
    for (const GridPoint& point : Grid) {
      double value = evaluate(point.x, point.y);
      benchmark::DoNotOptimize(value);
    }
  }
  const auto evaluations = static_cast<std::int64_t>(state.iterations() * Grid.size());
  state.SetItemsProcessed(evaluations);
  state.counters["per_eval"] = benchmark::Counter(
      static_cast<double>(evaluations), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The value of an evaluation; its message, if any, is kept for the report.
double ValueOf(const zsurf::EvaluationResult& result, std::optional<zsurf::Message>& message) {
  if (result.Error) [[unlikely]]
    message = result.Error->What;
  return result.Value;
}

void ReportMessage(benchmark::State& state, const std::optional<zsurf::Message>& message) {
  if (message) state.SkipWithError(std::string(zsurf::MessageText(*message)).c_str());
}

void Zsurf(benchmark::State& state, const char* text) {
  const zsurf::PostfixProgram program = zsurf::CompileFormula(text).Program;
  std::optional<zsurf::Message> message;
  zsurf::FormulaVariables variables;
  RunOverGrid(state, [&](double x, double y) {
    variables.X = x;
    variables.Y = y;
    return ValueOf(zsurf::EvaluateFormula(program, variables), message);
  });
  ReportMessage(state, message);
}

// The program decoded once, as the plot driver holds it between the compile
// and the evaluations.
void ZsurfDecoded(benchmark::State& state, const char* text) {
  const zsurf::DecodedProgram decoded(zsurf::CompileFormula(text).Program);
  std::optional<zsurf::Message> message;
  zsurf::FormulaVariables variables;
  RunOverGrid(state, [&](double x, double y) {
    variables.X = x;
    variables.Y = y;
    return ValueOf(zsurf::EvaluateFormula(decoded, variables), message);
  });
  ReportMessage(state, message);
}

void Muparser(benchmark::State& state, const char* text) {
  double x = 0, y = 0;
  mu::Parser parser;
  parser.DefineVar("x", &x);
  parser.DefineVar("y", &y);
  parser.SetExpr(text);
  RunOverGrid(state, [&](double px, double py) {
    x = px;
    y = py;
    return parser.Eval();
  });
}

template <int Number>
void NativeCase(benchmark::State& state) {
  RunOverGrid(state, [](double x, double y) { return Native<Number>(x, y); });
}

template <int Number>
void RoundedCase(benchmark::State& state) {
  RunOverGrid(state, [](double x, double y) { return Rounded<Number>(x, y); });
}

}  // namespace

int main(int argc, char** argv) {
  using Case = void (*)(benchmark::State&);
  constexpr std::array<Case, NativeFormulaCount> NativeCases = {NativeCase<1>, NativeCase<2>,
                                                                NativeCase<3>};
  constexpr std::array<Case, NativeFormulaCount> RoundedCases = {RoundedCase<1>, RoundedCase<2>,
                                                                 RoundedCase<3>};
  for (std::size_t i = 0; i < FormulaTexts.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    benchmark::RegisterBenchmark(("Evaluate/zsurf/" + number).c_str(), Zsurf, FormulaTexts[i]);
    benchmark::RegisterBenchmark(("Evaluate/zsurf-decoded/" + number).c_str(), ZsurfDecoded,
                                 FormulaTexts[i]);
    benchmark::RegisterBenchmark(("Evaluate/muparser/" + number).c_str(), Muparser,
                                 FormulaTexts[i]);
    if (i >= NativeFormulaCount) continue;
    benchmark::RegisterBenchmark(("Evaluate/native/" + number).c_str(), NativeCases[i]);
    benchmark::RegisterBenchmark(("Evaluate/rounded/" + number).c_str(), RoundedCases[i]);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
