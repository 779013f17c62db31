/*
 * Covers the text helpers from whole lines down to single numbers: trimming, refusing line ends,
 * splitting into lines and fields, and parsing integers and doubles. Most tests are tables of
 * input and expected result. Double parsing is also compared with strtod over many random values
 * and printf formats, because the result must be the nearest double and not merely a close one.
 */
#include "base/text_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <string>

#include "base/failure.h"

using namespace nerovix;

// Only the six ASCII white space characters in the second row are stripped; another control
// character such as \x01 stays.
TEST(Trimmed, WhiteSpaceGoesAtBothEndsOnly) {
  const struct {
    std::string_view text, expected;
  } cases[] = {
      {"  7 ", "7"},       {"\t\r\n\v\f x y \f\v\n\r\t", "x y"}, {"", ""}, {" \t\n", ""},
      {"a", "a"},          {"a\nb", "a\nb"},                   {"\x01a\x01", "\x01a\x01"},
  };
  for (const auto& c : cases) EXPECT_EQ(trimmed(c.text), c.expected) << '"' << c.text << '"';
}

TEST(RefuseLineEnds, EitherLineEndIsRefusedAndShown) {
  const struct {
    std::string_view text;
    std::string message;  // empty: accepted
  } cases[] = {
      {"/calc/MgO", ""},
      {"/calc/Mg O\t", ""},
      {"/calc/Mg\nO", "stage: the directory \"/calc/Mg\\nO\" holds a line end (line feed or carriage return), which "
                      "a list cannot hold"},
      {"x\r", "stage: the directory \"x\\r\" holds a line end (line feed or carriage return), which a list cannot "
              "hold"},
  };
  for (const auto& c : cases) {
    // Stays empty when nothing is thrown, which is how the accepted rows are told apart.
    std::string message;
    try {
      refuse_line_ends(c.text, "stage", "the directory", "a list cannot hold");
    } catch (const Failure& failure) {
      message = failure.what();
    }
    EXPECT_EQ(message, c.message) << c.text;
  }
}

// A carriage return followed by a line feed is one line end, so "a\r\r\n" gives "a" and one empty
// line. A final line end does not open a further empty line, but two in a row do leave one between
// them.
TEST(SplitLines, EveryLineEndKindEndsALine) {
  const auto lines = split_lines("a\nb\r\nc\rd\n\ne");
  const std::vector<std::string_view> expected = {"a", "b", "c", "d", "", "e"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(split_lines("a\n").size(), 1u);
  EXPECT_EQ(split_lines("a\r\r\n").size(), 2u);
  EXPECT_TRUE(split_lines("").empty());
}

TEST(LineCursor, CountsLinesAndKnowsItsPosition) {
  LineCursor cursor("x\r\ny\rz");
  EXPECT_EQ(cursor.next(), "x");
  // Three characters are consumed by now: x and both halves of its line end.
  EXPECT_EQ(cursor.position(), 3u);
  EXPECT_EQ(cursor.next(), "y");
  EXPECT_EQ(cursor.next(), "z");
  EXPECT_EQ(cursor.line_number(), 3u);
  EXPECT_FALSE(cursor.next());
}

TEST(SplitFields, RunsOfWhiteSpaceSeparate) {
  const std::vector<std::string_view> expected = {"COORD.,AT.", "N.,", ":-5.000E+00", "x"};
  EXPECT_EQ(split_fields("  COORD.,AT. \t N.,   :-5.000E+00 x  "), expected);
  EXPECT_TRUE(split_fields(" \t ").empty());
}

TEST(NumberFields, ParseAgreesWithTheForm) {
  const char* texts[] = {"0",     "-0",  "+1",    "1.",   ".5",   "-.5e-3", "0.12345678E-04", "1e400", "1e-400",
                         "inf",   "nan", "+inf",  "-nan", "0x10", "1.5.2",  "1e",             "e1",    ".",
                         "+",     "-",   "+-1",   "-+1",  "1e+",  "1e--5",  "1,5",            "١",     "",
                         "1e5x",  "1_0", "1E+05", "00.00", "-.e1", "5e-324"};
  for (const char* text : texts) {
    // The two functions must give the same verdict on each text, whichever it is; the values are
    // checked separately below.
    EXPECT_EQ(parse_number(text).has_value(), is_number_form(text)) << text;
  }
  EXPECT_EQ(*parse_number("0.12345678E-04"), 0.12345678E-04);
  // A well-formed number outside the range of a double is not refused: it becomes an infinity or
  // zero. parse_integer, by contrast, rejects overflow.
  EXPECT_EQ(*parse_number("1e400"), HUGE_VAL);
  EXPECT_EQ(*parse_number("-1e400"), -HUGE_VAL);
  EXPECT_EQ(*parse_number("1e-400"), 0.0);
  EXPECT_EQ(*parse_number("+2.5"), 2.5);
}

TEST(IntegerFields, SignAndDigitsOnly) {
  EXPECT_EQ(parse_integer("201"), 201);
  EXPECT_EQ(parse_integer("+7"), 7);
  EXPECT_EQ(parse_integer("-7"), -7);
  // The last text has twenty digits and exceeds even an unsigned 64-bit integer.
  for (const char* bad : {"", "+", "7.0", "1e3", " 7", "0x1", "+-7", "99999999999999999999"}) {
    EXPECT_FALSE(parse_integer(bad)) << bad;
  }
}

TEST(NumberFields, NearestDoubleForEveryWayOfWritingIt) {
  // strtod is the reference: correctly rounded for every input.
  std::mt19937_64 random(7);
  const char* formats[] = {"%.8E", "%15.8E", "%.17g", "%.3f", "%.15e", "%.20e", "%g", "%.0f", "%.30f"};
  for (int i = 0; i < 40000; ++i) {
    double value;
    const std::uint64_t bits = random();
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    // Odd rounds swap the raw pattern for a value of everyday size: bits of 61 would give 61 / 2 =
    // 30.5. As there are nine formats, an odd number, each one meets both kinds of value.
    if (i % 2) value = std::ldexp(static_cast<double>(bits % 1000000007), -static_cast<int>(bits % 60));
    // The longest text is a value near 1.8e308 under %.30f: sign, 309 digits, point and 30
    // decimals, 341 characters in all.
    char text[512];
    std::snprintf(text, sizeof text, formats[i % std::size(formats)], value);
    // %15.8E pads short numbers with leading spaces, which are removed before parsing.
    std::string_view field(text);
    while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
    const auto parsed = parse_number(field);
    ASSERT_TRUE(parsed) << field;
    const double expected = std::strtod(std::string(field).c_str(), nullptr);
    ASSERT_EQ(std::memcmp(&*parsed, &expected, sizeof expected), 0) << field;
  }
  // These sit at awkward spots for rounding. 9007199254740993 is 2^53 + 1, exactly halfway between
  // two doubles, and goes to the even one, 9007199254740992.
  for (const char* text : {"0.12345678E-04", "00000000012345678", "0.000000001234567891234", "123456789012345678901234",
                           "1.0000000000000002", "9007199254740993", "4.9406564584124654e-324", "2.2250738585072011e-308",
                           "-0.00000000", "1234567812345678.5"}) {
    const double expected = std::strtod(text, nullptr);
    ASSERT_EQ(*parse_number(text), expected) << text;
  }
}
