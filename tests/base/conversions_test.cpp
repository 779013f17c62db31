/*
 * Pins how the texts of settings become numbers, whole_number_of for integers and decimal_of for
 * doubles. Both take the text and the setting's name, allow blanks around the number and throw a
 * Failure for a text they refuse. Two tests walk tables in which an empty value marks a text to
 * refuse; the last one reads the messages.
 */
#include "base/conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "base/failure.h"

using namespace nerovix;

namespace {

struct WholeCase {
  const char* text;
  std::optional<long long> value;
};

TEST(WholeNumberOf, AcceptsSignedDigitsBetweenBlanksOnly) {
  // The long row of nines is all digits but exceeds a long long (about 9.2e18), so it is refused
  // too; 7.0 and 1e3 are refused although their values are whole.
  const WholeCase cases[] = {
      {" 7 ", 7},      {"+020", 20},    {"-3", -3},    {"\t12\n", 12},  {"0", 0},
      {"7.0", {}},     {"", {}},        {"   ", {}},   {"0,5", {}},     {"1e3", {}},
      {".5", {}},      {"5.", {}},      {"inf", {}},   {"0x10", {}},    {"+", {}},
      {"- 1", {}},     {"1 2", {}},     {"+-1", {}},   {"99999999999999999999", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    if (c.value) {
      EXPECT_EQ(whole_number_of(c.text, "num"), *c.value);
    } else {
      EXPECT_THROW(whole_number_of(c.text, "num"), Failure);
    }
  }
}

struct DecimalCase {
  const char* text;
  std::optional<double> value;
};

TEST(DecimalOf, AcceptsTheDecimalFormBetweenBlanksOnly) {
  // Too large and too small part ways: 1e400 and 1.8e308 lie past the largest double and are
  // refused, while 1e-400 is accepted as 0.0.
  const DecimalCase cases[] = {
      {" 7 ", 7.0},   {"+020", 20.0}, {"7.0", 7.0},    {"1e3", 1000.0},  {".5", 0.5},       {"5.", 5.0},
      {"-0", -0.0},   {"1E-05", 1e-5}, {"0.1", 0.1},   {"-2.5e+2", -250.0}, {"1e400", {}},      {"-1e400", {}},
      {"1.7976931348623157e308", 1.7976931348623157e308}, {"1.8e308", {}},   {"1e-400", 0.0},
      {"", {}},       {"0,5", {}},    {"inf", {}},     {"nan", {}},      {"0x10", {}},      {"1.5.2", {}},
      {"e5", {}},     {"1e", {}},     {"1e+", {}},     {".", {}},        {"+-1", {}},       {"--1", {}},
      {"1d5", {}},    {"1 e5", {}},   {"abc", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    if (c.value) {
      const double got = decimal_of(c.text, "opac");
      EXPECT_EQ(got, *c.value);
      // -0.0 == 0.0 holds, so only the sign bit shows that "-0" kept its sign.
      EXPECT_EQ(std::signbit(got), std::signbit(*c.value));
    } else {
      EXPECT_THROW(decimal_of(c.text, "opac"), Failure);
    }
  }
}

TEST(Conversions, FailureNamesTheSettingAndTheText) {
  try {
    decimal_of("0,5", "opac");
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_NE(std::string(failure.what()).find("opac"), std::string::npos);
    EXPECT_NE(std::string(failure.what()).find("0,5"), std::string::npos);
  }
  try {
    decimal_of("1e400", "maxdin");
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(std::string(failure.what()),
              "the setting `maxdin` holds \"1e400\", which is not a decimal number within the range of a double");
  }
}

}  // namespace
