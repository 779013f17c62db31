#pragma once
// Writing whole files so that a reader sees either the old file or the
// complete new one, never a part of it. Content always goes to a temporary
// file beside the target first (a short fixed name, so any target name that
// can be created can be written), is flushed to disk, and then takes the
// target's name. Every failure leaves the target as it was, removes the
// temporary file and throws a Failure "FILE: cannot be written: WHAT: REASON".
// A target that is a symbolic link is followed: the file it points to is
// replaced (its directory takes the temporary file) and the link stays. A
// target that exists and is not a regular file is refused. The content keeps
// the mode of the file it replaces. An interrupted run removes the temporary
// file (base/interrupted_run.h).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace nerovix {

// A file written in pieces: the pieces go to the temporary file, and only
// commit() puts it in place. Destroyed uncommitted (a failure on the way),
// it removes the temporary file and leaves the target as it was.
class WritebackStarter;

class FileReplacement {
 public:
  // Creates the temporary file beside `file`.
  explicit FileReplacement(std::string file);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  void write(std::string_view bytes);
  // Writes `bytes` again over content already written, from `offset`: for
  // a header whose numbers are known only once what follows is written.
  // Reaching past the content written is a failure.
  void overwrite(std::uint64_t offset, std::string_view bytes);
  // The bytes written so far.
  std::uint64_t size() const { return written_; }
  // Flushes the content to disk and gives it the target's name, replacing
  // any file of that name. Call at most once.
  void commit();
  // The same, but an existing file of that name is kept, even one that
  // appeared while writing; the content is then dropped.
  void commit_if_missing();

  const std::string& file() const { return file_; }

 private:
  void flush_and_close();
  int close_file();
  [[noreturn]] void give_up(std::string_view what, int error);

  std::string file_;
  std::string target_;  // file_ with its symbolic links followed
  std::string temporary_;
  int fd_ = -1;
  int registration_ = -1;  // of the temporary file, for an interrupted run
  std::uint64_t written_ = 0;
  // Only large files get one.
  std::unique_ptr<WritebackStarter> writeback_;
};

// Fails as FileReplacement(file) would, without making anything: the
// directory that would take the file (links followed) is missing, is no
// directory or cannot be written, or the target is not a regular file.
void check_writable_target(const std::string& file);

// Writes `content` as `file`, replacing any file of that name.
void replace_file(const std::string& file, std::string_view content);

// Writes `content` as `file` only when nothing of that name exists; an
// existing file is left untouched, even one that appears while writing.
void write_file_if_missing(const std::string& file, std::string_view content);

}  // namespace nerovix
