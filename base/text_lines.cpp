/*
 * Splits text into lines and fields, converts fields to numbers, and reads whole regular files
 * into memory. Lines and fields are views into the caller's text, which must outlive them;
 * converted numbers and file contents are copies. The number parsers answer bad fields with
 * nullopt, while trouble with a file is thrown as an InputFailure; last_lines_of catches Failure
 * and returns empty text instead.
 */
#include "base/text_lines.h"

#include <filesystem>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <system_error>

#include "base/failure.h"

namespace nerovix {

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  LineCursor cursor(text);
  while (auto line = cursor.next()) lines.push_back(*line);
  return lines;
}

// Leaves position_ after the line end, so a text ending in one yields no extra line, while
// "a\n\nb" gives a, an empty line and b.
std::optional<std::string_view> LineCursor::next() {
  if (position_ >= text_.size()) return std::nullopt;
  const std::size_t begin = position_;
  std::size_t end = begin;
  while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r') ++end;
  position_ = end;
  if (position_ < text_.size()) {
    // CR and LF together count as one line end; taken singly they would add an empty line and
    // throw off line_number_.
    if (text_[position_] == '\r' && position_ + 1 < text_.size() && text_[position_ + 1] == '\n') {
      position_ += 2;
    } else {
      position_ += 1;
    }
  }
  ++line_number_;
  return text_.substr(begin, end - begin);
}

std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_field_space(line[i])) ++i;
    const std::size_t begin = i;
    while (i < line.size() && !is_field_space(line[i])) ++i;
    if (i > begin) fields.push_back(line.substr(begin, i - begin));
  }
  return fields;
}

bool is_number_form(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // A sign or a point alone has no digit and fails; 5. and .5 pass.
  if (digits == 0) return false;
  if (i == s.size()) return true;
  if (s[i] != 'e' && s[i] != 'E') return false;
  ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const std::size_t exponent_begin = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  // An exponent mark needs digits after it and nothing behind them: 1e-3 passes, 1e and 1e5x fail.
  return i > exponent_begin && i == s.size();
}

namespace {

// The general conversion, for what the fast path leaves: from_chars reads the
// number form (checked already) except for a leading '+'.
double convert_checked_number(const char* first, const char* last) {
  if (*first == '+') ++first;
  double value = 0.0;
  const auto result = std::from_chars(first, last, value);
  if (result.ec == std::errc::result_out_of_range) {
    // Beyond the range of double: strtod gives the nearest value (an infinity
    // or a zero, with the sign).
    const std::string copy(first, last);
    // strtod needs a terminated string, and the range carries no terminator of its own.
    return std::strtod(copy.c_str(), nullptr);
  }
  return value;
}

}  // namespace

namespace detail {
double convert_slow_number(const char* first, const char* last) { return convert_checked_number(first, last); }
}  // namespace detail

std::optional<double> parse_number(std::string_view s) {
  double value = 0.0;
  const char* stop = scan_number(s.data(), s.data() + s.size(), value);
  // A scan that stops early, as at the x of 12x, means the field as a whole is no number.
  if (stop == nullptr || stop != s.data() + s.size()) return std::nullopt;
  return value;
}

std::optional<long long> parse_integer(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (i == s.size()) return std::nullopt;
  for (std::size_t j = i; j < s.size(); ++j) {
    if (s[j] < '0' || s[j] > '9') return std::nullopt;
  }
  // from_chars accepts a minus but no plus. The field is not empty here, so s[0] may be read.
  std::string_view digits = s[0] == '+' ? s.substr(1) : s;
  long long value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Values beyond long long, such as 9223372036854775808, end here as nullopt.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::string read_text_file(const std::string& path) {
  // Not blocking: opening a FIFO would wait for a writer that never comes.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    throw InputFailure(path, 0, std::string("cannot be opened for reading: ") + std::strerror(errno));
  }
  std::string content;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    // close() may overwrite errno, so the reason is kept first.
    const int error = errno;
    ::close(fd);
    throw InputFailure(path, 0, std::string("cannot be read: ") + std::strerror(error));
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    throw InputFailure(path, 0, S_ISDIR(info.st_mode) ? "is a directory, not a file" : "is not a regular file");
  }
  // The size only spares reallocations; the loop reads until read() returns 0, so a file that
  // grows or reports size 0 is still read to its end.
  if (info.st_size > 0) content.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      // A signal that arrived before any data is no failure; the read is repeated.
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      throw InputFailure(path, 0, std::string("cannot be read: ") + std::strerror(error));
    }
    content.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return content;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_field_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_field_space(text.back())) text.remove_suffix(1);
  return text;
}

void refuse_line_ends(std::string_view text, std::string_view context, std::string_view what,
                      std::string_view reason) {
  if (text.find_first_of("\n\r") == std::string_view::npos) return;
  std::string shown;
  // Line ends are spelled out so that the quoted text stays on one line of the message.
  for (char c : text) shown += c == '\n' ? "\\n" : c == '\r' ? "\\r" : std::string(1, c);
  throw Failure(std::string(context) + ": " + std::string(what) + " \"" + shown +
                "\" holds a line end (line feed or carriage return), which " + std::string(reason));
}

std::string last_lines_of(const std::string& file, std::size_t count) {
  std::string text;
  try {
    text = read_text_file(file);
  } catch (const Failure&) {
    return "";
  }
  const auto lines = split_lines(text);
  std::string tail;
  // The test comes before the subtraction because size_t would wrap below zero: 3 lines with a
  // count of 10 start at 0, 12 lines at 2.
  for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i) {
    tail += std::string(lines[i]) + "\n";
  }
  return tail;
}

std::string file_name_of(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace nerovix
