/*
 * Delivers the text of a file or of a byte string in chunks, inflating gzip data on the way. Both
 * entry points wrap their input as Bytes and let text_of look at the first two bytes, choose the
 * plain or the gzip reader and pass those bytes on to it. The caller then repeats read_into, which
 * appends to the buffer and returns false once nothing is left. Read and format errors are thrown
 * as InputFailure under the source's name.
 */
#include "readers/text_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>

#include "base/failure.h"

namespace nerovix {

namespace {

// 1048576 bytes: the size of a read from a file, and also of each refill of compressed input,
// whatever the source.
constexpr std::size_t file_chunk = 1 << 20;
// Deflate inflates a byte to at most 1032 bytes.
constexpr std::size_t largest_inflation = 1032;

// Where a source's bytes come from: a file or bytes in memory.
class Bytes {
 public:
  virtual ~Bytes() = default;
  // Reads up to `count` bytes to `into`; 0 at the end.
  virtual std::size_t read(char* into, std::size_t count) = 0;
  virtual std::size_t remaining() const = 0;
  virtual const std::string& name() const = 0;
};

// Owns the descriptor from open to destruction. The constructor closes it by hand before it
// throws, since no destructor runs for an object that was not fully built.
class FileBytes : public Bytes {
 public:
  explicit FileBytes(const std::string& path) : path_(path) {
    // Not blocking: opening a FIFO would wait for a writer that never comes.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) throw InputFailure(path, 0, std::string("cannot be opened for reading: ") + std::strerror(errno));
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
      // Saved first, because close may change errno.
      const int error = errno;
      ::close(fd_);
      throw InputFailure(path, 0, std::string("cannot be read: ") + std::strerror(error));
    }
    // The non-blocking open lets FIFOs and devices get this far, and they are turned away here, so
    // the size taken below is that of a regular file.
    if (!S_ISREG(info.st_mode)) {
      ::close(fd_);
      throw InputFailure(path, 0, S_ISDIR(info.st_mode) ? "is a directory, not a file" : "is not a regular file");
    }
    size_ = static_cast<std::size_t>(info.st_size);
  }
  ~FileBytes() override { ::close(fd_); }
  // A copy would close the same descriptor a second time.
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  std::size_t read(char* into, std::size_t count) override {
    for (;;) {
      const ssize_t got = ::read(fd_, into, count);
      if (got >= 0) {
        offset_ += static_cast<std::size_t>(got);
        return static_cast<std::size_t>(got);
      }
      // A read interrupted by a signal is tried again; other errors end the reading.
      if (errno != EINTR) throw InputFailure(path_, 0, std::string("cannot be read: ") + std::strerror(errno));
    }
  }
  // size_ is the size at opening. If the file grows meanwhile, offset_ can pass it, and the
  // unsigned difference would wrap to a huge number without this test.
  std::size_t remaining() const override { return size_ > offset_ ? size_ - offset_ : 0; }
  const std::string& name() const override { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
  std::size_t size_ = 0;
  std::size_t offset_ = 0;
};

// Bytes in memory, handed out at most `chunk` at a time.
class MemoryBytes : public Bytes {
 public:
  MemoryBytes(std::string bytes, std::string name, std::size_t chunk)
      : bytes_(std::move(bytes)), name_(std::move(name)), chunk_(chunk) {}
  std::size_t read(char* into, std::size_t count) override {
    // The smallest of the three limits: 5 bytes with a chunk of 2 come out as 2, 2, 1 and then 0,
    // which means the end. A chunk of 0 would look like the end at once.
    const std::size_t n = std::min({count, chunk_, bytes_.size() - offset_});
    std::memcpy(into, bytes_.data() + offset_, n);
    offset_ += n;
    return n;
  }
  std::size_t remaining() const override { return bytes_.size() - offset_; }
  const std::string& name() const override { return name_; }

 private:
  std::string bytes_;
  std::string name_;
  std::size_t chunk_;
  std::size_t offset_ = 0;
};

class PlainText : public TextSource {
 public:
  PlainText(std::unique_ptr<Bytes> bytes, std::string start, std::size_t chunk)
      : bytes_(std::move(bytes)), start_(std::move(start)), chunk_(chunk) {}

  bool read_into(std::string& buffer) override {
    // The bytes already taken from the source go out first as a chunk of their own, so a true
    // result can stand for just one or two bytes.
    if (!start_.empty()) {
      buffer += start_;
      start_.clear();
      return true;
    }
    const std::size_t old = buffer.size();
    // Makes room behind what the caller already holds, then cuts back to what arrived; at the end
    // the buffer has its old length again.
    buffer.resize(old + chunk_);
    const std::size_t got = bytes_->read(buffer.data() + old, chunk_);
    buffer.resize(old + got);
    return got > 0;
  }
  std::size_t most_remaining() const override { return start_.size() + bytes_->remaining(); }

 private:
  std::unique_ptr<Bytes> bytes_;
  std::string start_;  // the bytes read to tell the kind of file
  std::size_t chunk_;
};

class GzipText : public TextSource {
 public:
  GzipText(std::unique_ptr<Bytes> bytes, std::string start, std::size_t chunk)
      : bytes_(std::move(bytes)), input_(std::move(start)), chunk_(chunk) {
    // 15 + 16: a gzip wrapper, the largest window.
    if (inflateInit2(&stream_, 15 + 16) != Z_OK) fail("cannot be inflated: zlib fails to start");
    // The two bytes read by text_of are the start of the gzip header, so inflate has to see them
    // first. next_in points into input_, which must stay unchanged until avail_in is 0.
    stream_.next_in = reinterpret_cast<Bytef*>(input_.data());
    stream_.avail_in = static_cast<uInt>(input_.size());
  }
  ~GzipText() override { inflateEnd(&stream_); }
  // A copy's next_in would still point into the first object's input_, and both destructors would
  // end the same inflate state.
  GzipText(const GzipText&) = delete;
  GzipText& operator=(const GzipText&) = delete;

  bool read_into(std::string& buffer) override {
    const std::size_t old = buffer.size();
    buffer.resize(old + chunk_);
    stream_.next_out = reinterpret_cast<Bytef*>(buffer.data() + old);
    stream_.avail_out = static_cast<uInt>(chunk_);
    // Runs until at least one byte has come out. A header or an empty member uses up input without
    // giving text, and returning then would look like the end of the source.
    while (stream_.avail_out == chunk_) {
      if (stream_.avail_in == 0 && !refill()) {
        // Running out of input is a proper end only straight after a finished member; anywhere
        // else the data is cut short.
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
        // Only noted here: the state is reset when more input turns up, since until then it is
        // open whether another member follows.
        ended_member_ = true;
      } else if (status != Z_OK && status != Z_BUF_ERROR) {
        fail(std::string("is not valid gzip data: ") + (stream_.msg != nullptr ? stream_.msg : zError(status)));
      }
    }
    buffer.resize(old + (chunk_ - stream_.avail_out));
    return buffer.size() > old;
  }
  std::size_t most_remaining() const override {
    const std::size_t compressed = stream_.avail_in + bytes_->remaining();
    const std::size_t most = std::numeric_limits<std::size_t>::max() / largest_inflation;
    // Stops at the largest std::size_t instead of wrapping; 1000 compressed bytes give 1032000.
    return compressed > most ? std::numeric_limits<std::size_t>::max() : compressed * largest_inflation;
  }

 private:
  bool refill() {
    input_.resize(file_chunk);
    const std::size_t got = bytes_->read(input_.data(), file_chunk);
    input_.resize(got);
    // Set anew after each refill, because resizing input_ may move its storage.
    stream_.next_in = reinterpret_cast<Bytef*>(input_.data());
    stream_.avail_in = static_cast<uInt>(got);
    return got > 0;
  }
  [[noreturn]] void fail(const std::string& what) const {
    throw InputFailure(bytes_->name(), 0, "(gzip-compressed) " + what);
  }

  std::unique_ptr<Bytes> bytes_;
  std::string input_;
  std::size_t chunk_;
  z_stream stream_{};
  bool ended_member_ = false;
};

// Plain text or gzip, told by the first two bytes.
std::unique_ptr<TextSource> text_of(std::unique_ptr<Bytes> bytes, std::size_t chunk) {
  std::string start(2, '\0');
  std::size_t got = 0;
  // A source may return fewer bytes than asked, as MemoryBytes does with a chunk of 1, so reading
  // goes on until both are there or the source ends.
  while (got < start.size()) {
    const std::size_t more = bytes->read(start.data() + got, start.size() - got);
    if (more == 0) break;
    got += more;
  }
  // A source of one byte or none leaves a shorter string, which cannot match the gzip mark and is
  // read as plain text.
  start.resize(got);
  if (start == "\x1f\x8b") return std::make_unique<GzipText>(std::move(bytes), std::move(start), chunk);
  return std::make_unique<PlainText>(std::move(bytes), std::move(start), chunk);
}

}  // namespace

std::unique_ptr<TextSource> open_text_source(const std::string& path) {
  return text_of(std::make_unique<FileBytes>(path), file_chunk);
}

std::unique_ptr<TextSource> text_source_of_bytes(std::string bytes, std::string name, std::size_t chunk) {
  // Raises a chunk of 0 to 1, since a read of 0 bytes stands for the end and the text would seem
  // empty.
  chunk = std::max<std::size_t>(chunk, 1);
  return text_of(std::make_unique<MemoryBytes>(std::move(bytes), std::move(name), chunk), chunk);
}

std::string uncompressed_name(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  for (const std::string_view suffix : {".gz", ".GZ"}) {
    // Strips one suffix at most and keeps a name that is nothing else: "a.DAT.gz" gives "a.DAT",
    // "a.gz.gz" gives "a.gz", and ".gz" stays. Only the name is looked at, not the file's content.
    if (name.size() > suffix.size() && name.ends_with(suffix)) return name.substr(0, name.size() - suffix.size());
  }
  return name;
}

}  // namespace nerovix
