#include "readers/text_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

#include "base/failure.h"

namespace nerovix {

namespace {

constexpr std::size_t chunk_size = 1 << 20;
// Deflate inflates a byte to at most 1032 bytes.
constexpr std::size_t largest_inflation = 1032;

class FileDescriptor {
 public:
  explicit FileDescriptor(const std::string& path) : path_(path) {
    // Not blocking: opening a FIFO would wait for a writer that never comes.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) throw InputFailure(path, 0, std::string("cannot be opened for reading: ") + std::strerror(errno));
    struct stat info {};
    if (::fstat(fd_, &info) != 0) fail_errno();
    if (!S_ISREG(info.st_mode)) {
      ::close(fd_);
      throw InputFailure(path, 0, S_ISDIR(info.st_mode) ? "is a directory, not a file" : "is not a regular file");
    }
    size_ = static_cast<std::size_t>(info.st_size);
  }
  ~FileDescriptor() { ::close(fd_); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  // Reads up to `count` bytes to `into`; 0 at the end of the file.
  std::size_t read(char* into, std::size_t count) {
    for (;;) {
      const ssize_t got = ::read(fd_, into, count);
      if (got >= 0) {
        offset_ += static_cast<std::size_t>(got);
        return static_cast<std::size_t>(got);
      }
      if (errno != EINTR) fail_errno();
    }
  }
  std::size_t size() const { return size_; }
  std::size_t offset() const { return offset_; }
  const std::string& path() const { return path_; }

 private:
  [[noreturn]] void fail_errno() const {
    throw InputFailure(path_, 0, std::string("cannot be read: ") + std::strerror(errno));
  }

  std::string path_;
  int fd_ = -1;
  std::size_t size_ = 0;
  std::size_t offset_ = 0;
};

class PlainFile : public TextSource {
 public:
  PlainFile(std::unique_ptr<FileDescriptor> file, std::string start)
      : file_(std::move(file)), start_(std::move(start)) {}

  bool read_into(std::string& buffer) override {
    if (!start_.empty()) {
      buffer += start_;
      start_.clear();
      return true;
    }
    const std::size_t old = buffer.size();
    buffer.resize(old + chunk_size);
    const std::size_t got = file_->read(buffer.data() + old, chunk_size);
    buffer.resize(old + got);
    return got > 0;
  }
  std::size_t most_remaining() const override {
    return start_.size() + (file_->size() > file_->offset() ? file_->size() - file_->offset() : 0);
  }

 private:
  std::unique_ptr<FileDescriptor> file_;
  std::string start_;  // the bytes read to tell the kind of file
};

class GzipFile : public TextSource {
 public:
  GzipFile(std::unique_ptr<FileDescriptor> file, std::string start)
      : file_(std::move(file)), input_(std::move(start)) {
    // 15 + 16: a gzip wrapper, the largest window.
    if (inflateInit2(&stream_, 15 + 16) != Z_OK) throw InputFailure(file_->path(), 0, "cannot be inflated: zlib fails to start");
    stream_.next_in = reinterpret_cast<Bytef*>(input_.data());
    stream_.avail_in = static_cast<uInt>(input_.size());
  }
  ~GzipFile() override { inflateEnd(&stream_); }
  GzipFile(const GzipFile&) = delete;
  GzipFile& operator=(const GzipFile&) = delete;

  bool read_into(std::string& buffer) override {
    const std::size_t old = buffer.size();
    buffer.resize(old + chunk_size);
    stream_.next_out = reinterpret_cast<Bytef*>(buffer.data() + old);
    stream_.avail_out = static_cast<uInt>(chunk_size);
    while (stream_.avail_out == chunk_size) {
      if (stream_.avail_in == 0 && !refill()) {
        if (!ended_member_) fail("ends in the middle of its compressed data");
        break;
      }
      if (ended_member_) {
        // Another gzip member follows (as `cat a.gz b.gz` gives).
        if (inflateReset(&stream_) != Z_OK) fail("cannot be inflated");
        ended_member_ = false;
      }
      const int status = inflate(&stream_, Z_NO_FLUSH);
      if (status == Z_STREAM_END) {
        ended_member_ = true;
      } else if (status != Z_OK && status != Z_BUF_ERROR) {
        fail(std::string("is not valid gzip data: ") + (stream_.msg != nullptr ? stream_.msg : zError(status)));
      }
    }
    buffer.resize(old + (chunk_size - stream_.avail_out));
    return buffer.size() > old;
  }
  std::size_t most_remaining() const override {
    const std::size_t compressed = stream_.avail_in + (file_->size() > file_->offset() ? file_->size() - file_->offset() : 0);
    const std::size_t most = std::numeric_limits<std::size_t>::max() / largest_inflation;
    return compressed > most ? std::numeric_limits<std::size_t>::max() : compressed * largest_inflation;
  }

 private:
  bool refill() {
    input_.resize(chunk_size);
    const std::size_t got = file_->read(input_.data(), chunk_size);
    input_.resize(got);
    stream_.next_in = reinterpret_cast<Bytef*>(input_.data());
    stream_.avail_in = static_cast<uInt>(got);
    return got > 0;
  }
  [[noreturn]] void fail(const std::string& what) const {
    throw InputFailure(file_->path(), 0, "(gzip-compressed) " + what);
  }

  std::unique_ptr<FileDescriptor> file_;
  std::string input_;
  z_stream stream_{};
  bool ended_member_ = false;
};

}  // namespace

std::unique_ptr<TextSource> open_text_source(const std::string& path) {
  auto file = std::make_unique<FileDescriptor>(path);
  std::string start(2, '\0');
  std::size_t got = 0;
  while (got < start.size()) {
    const std::size_t more = file->read(start.data() + got, start.size() - got);
    if (more == 0) break;
    got += more;
  }
  start.resize(got);
  if (start == "\x1f\x8b") return std::make_unique<GzipFile>(std::move(file), std::move(start));
  return std::make_unique<PlainFile>(std::move(file), std::move(start));
}

std::string uncompressed_name(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  for (const std::string_view suffix : {".gz", ".GZ"}) {
    if (name.size() > suffix.size() && name.ends_with(suffix)) return name.substr(0, name.size() - suffix.size());
  }
  return name;
}

}  // namespace nerovix
