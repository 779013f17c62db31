#include "tools/keyword_input.h"

#include <cmath>
#include <vector>

#include "base/text_lines.h"
#include "base/failure.h"

namespace nerovix::standin {

namespace {

// Counts both ends: 0 to 100 Å in steps of 0.01 gives exactly 10001 points and passes. With both
// axes at the limit a map has about 1e8 points.
constexpr long long most_points_per_axis = 10001;

// Keeps views into the caller's text and source name, so both must outlive it.
class InputLines {
 public:
  InputLines(std::string_view text, std::string_view source) : lines_(split_lines(text)), source_(source) {}

  // Lines count from 1, as in the failure messages, so `number` must be at least 1.
  std::string_view line(std::size_t number, std::string_view what) const {
    if (number > lines_.size()) fail(number, "the input ends before " + std::string(what));
    return lines_[number - 1];
  }

  // Compares the split fields and not the raw line, so a second field on the line fails too.
  void expect_word(std::size_t number, std::string_view word) const {
    const auto fields = split_fields(line(number, "\"" + std::string(word) + "\""));
    if (fields.size() != 1 || fields[0] != word) {
      fail(number, "expected \"" + std::string(word) + "\", found \"" + std::string(lines_[number - 1]) + "\"");
    }
  }

  // The numbers of a line, blanks and commas separating them.
  std::vector<double> numbers(std::size_t number, std::string_view what) const {
    // A copy, because the commas are overwritten and the line itself is only a view.
    std::string text(line(number, what));
    for (char& c : text) {
      if (c == ',') c = ' ';
    }
    std::vector<double> values;
    for (auto field : split_fields(text)) {
      const auto value = parse_number(field);
      // Infinities and NaN stop here, so the range checks further on compare finite numbers.
      if (!value || !std::isfinite(*value)) {
        fail(number, std::string(what) + ": \"" + std::string(field) + "\" is not a number");
      }
      values.push_back(*value);
    }
    if (values.empty()) fail(number, std::string(what) + ": the line holds no number");
    return values;
  }

  std::vector<double> numbers(std::size_t number, std::string_view what, std::size_t count) const {
    auto values = numbers(number, what);
    if (values.size() != count) {
      fail(number, std::string(what) + ": expected " + std::to_string(count) + " numbers, found " +
                       std::to_string(values.size()));
    }
    return values;
  }

  void expect_end(std::size_t number) const {
    expect_word(number, "END");
    for (std::size_t n = number + 1; n <= lines_.size(); ++n) {
      if (!split_fields(lines_[n - 1]).empty()) fail(n, "nothing may follow \"END\"");
    }
  }

  [[noreturn]] void fail(std::size_t number, const std::string& what) const {
    throw InputFailure(source_, number, what);
  }

 private:
  std::vector<std::string_view> lines_;
  std::string_view source_;
};

Vec3 point_of(const InputLines& in, std::size_t number, const char* what) {
  const auto v = in.numbers(number, what, 3);
  return {v[0], v[1], v[2]};
}

// The step is checked before axis_points divides by it. Equal minimum and maximum are allowed and
// give one point.
void read_axis(const InputLines& in, std::size_t number, const char* axis, double& min, double& max, double& inc) {
  const std::string what = std::string(axis) + " range (minimum maximum step, Å)";
  const auto v = in.numbers(number, what, 3);
  min = v[0], max = v[1], inc = v[2];
  if (!(inc > 0)) in.fail(number, what + ": the step must be above 0");
  if (!(max >= min)) in.fail(number, what + ": the maximum lies below the minimum");
  if (axis_points(min, max, inc) > most_points_per_axis) {
    in.fail(number, what + ": more than " + std::to_string(most_points_per_axis) + " points");
  }
}

MapRequest read_map(const InputLines& in) {
  MapRequest map;
  const char* kinds[] = {"the kind of plane point A", "the kind of plane point B", "the kind of plane point C"};
  const char* points[] = {"plane point A (x y z, bohr)", "plane point B (x y z, bohr)", "plane point C (x y z, bohr)"};
  Vec3* targets[] = {&map.a, &map.b, &map.c};
  for (std::size_t k = 0; k < 3; ++k) {
    const std::size_t kind_line = 3 + 2 * k;
    if (in.numbers(kind_line, kinds[k], 1)[0] != 0.0) {
      in.fail(kind_line, std::string(kinds[k]) + ": the stand-in knows only 0 (Cartesian coordinates in bohr)");
    }
    *targets[k] = point_of(in, kind_line + 1, points[k]);
  }
  // These lines must hold numbers, but their values are dropped.
  for (std::size_t n = 9; n <= 12; ++n) in.numbers(n, "a map option");
  read_axis(in, 13, "x", map.x_min, map.x_max, map.x_inc);
  read_axis(in, 14, "y", map.y_min, map.y_max, map.y_inc);
  const auto switches = in.numbers(15, "the twelve map switches", 12);
  for (std::size_t i = 0; i < 12; ++i) {
    if (switches[i] != 0.0 && switches[i] != 1.0) in.fail(15, "the map switches are 0 or 1");
    map.maps[i] = switches[i] == 1.0;
  }
  map.title = std::string(in.line(16, "the run title"));
  for (std::size_t n = 17; n <= 20; ++n) in.numbers(n, "a map option");
  in.expect_end(21);

  const Vec3 along = map.b - map.a;
  const Vec3 across = map.c - map.a;
  // The cross product is compared with the squared lengths, so the test scales with large planes;
  // the floor of 1 sets a fixed limit for small ones. A = (0,0,0), B = (1,0,0), C = (2,0,0) gives
  // 0 and fails, as does B or C equal to A. MapPlane relies on this when it divides by the two
  // lengths. The negated form also refuses NaN from overflowing coordinates.
  if (!(norm(cross(along, across)) > 1e-10 * std::max(1.0, dot(along, along) + dot(across, across)))) {
    in.fail(8, "the plane points A, B and C lie on one line and span no plane");
  }
  return map;
}

}  // namespace

// `inc` must be above 0. For 0 to 0.3 in steps of 0.1 the quotient comes out just under 3; the
// allowance lifts it to 3, so the axis has 4 points and not 3.
long long axis_points(double min, double max, double inc) {
  // The small allowance keeps a maximum that the steps reach up to rounding.
  const double points = std::floor((max - min) / inc + 1e-9) + 1.0;
  // Capped before the cast, since converting a double beyond the range of long long is undefined.
  return points > 1e15 ? 1000000000000000LL : static_cast<long long>(points);
}

// For TRHO the option lines are checked but not kept, and `map` stays at its defaults.
KeywordInput parse_keyword_input(std::string_view text, std::string_view source) {
  const InputLines in(text, source);
  in.expect_word(1, "TOPO");
  KeywordInput input;
  const auto keyword = split_fields(in.line(2, "the keyword TRHO or PL2D"));
  if (keyword.size() == 1 && keyword[0] == "TRHO") {
    input.topology = true;
    in.numbers(3, "the topology option", 1);
    in.numbers(4, "the topology options");
    in.expect_end(5);
  } else if (keyword.size() == 1 && keyword[0] == "PL2D") {
    input.map = read_map(in);
  } else {
    in.fail(2, "expected the keyword TRHO or PL2D, found \"" + std::string(in.line(2, "")) + "\"");
  }
  return input;
}

}  // namespace nerovix::standin
