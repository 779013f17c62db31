/*
 * Writes a byte source as base64 text, encoding large sources on several threads while keeping the
 * output in order. Worker threads claim consecutive blocks and encode them into a ring of slots,
 * and the calling thread writes the slots out in block order, so memory is bounded by the ring and
 * not by the source. The mutex guards the counters, the stop flag, the failure and each slot's
 * block number; a slot's text passes between threads by way of that number and the count of
 * written blocks.
 */
#include "figures/encoding/base64_blocks.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/worker_count.h"
#include "figures/encoding/base64.h"

namespace nerovix {

namespace {

// Uninitialised, so pages of a buffer a source never uses stay untouched.
template <class T>
std::unique_ptr<T[]> buffer_of(std::size_t size) {
  return std::unique_ptr<T[]>(new T[size]);
}

// Workers take the blocks in order; block b waits for slot b % slots until
// the block before it in that slot has been written. The caller writes the
// blocks in order as they become ready.
class BlockPipeline {
 public:
  // Two slots per worker let encoding run ahead while finished blocks wait to be written. The
  // threads start in the body, when the members they use are already set up.
  BlockPipeline(const ByteSource& source, std::size_t block_bytes, std::size_t block_count, std::size_t workers)
      : source_(source), block_bytes_(block_bytes), block_count_(block_count), slots_(2 * workers) {
    for (std::size_t i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
  }

  // Also runs when write_to throws, with workers perhaps still waiting for a slot. They are told
  // to stop and joined before the members they use are destroyed.
  ~BlockPipeline() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    slot_free_.notify_all();
    for (auto& worker : workers_) worker.join();
  }

  // The workers hold a pointer to this object, so it cannot be copied.
  BlockPipeline(const BlockPipeline&) = delete;
  BlockPipeline& operator=(const BlockPipeline&) = delete;

  void write_to(TextOutput& out) {
    for (std::size_t block = 0; block < block_count_; ++block) {
      Slot& slot = slots_[block % slots_.size()];
      {
        std::unique_lock lock(mutex_);
        // Compares block numbers because slots are reused: with 4 slots, block 5 waits on slot 1,
        // which may still carry the number 1. A failure ends the wait as well.
        block_ready_.wait(lock, [&] { return failure_ || slot.block == block; });
        if (failure_) std::rethrow_exception(failure_);
      }
      // Written without the lock so encoding can go on. No worker touches this slot until written_
      // goes up.
      out.write({slot.text.get(), slot.length});
      {
        std::lock_guard lock(mutex_);
        ++written_;
      }
      // Waiting workers hold different blocks, and waking a single one might pick a worker whose
      // slot is still in use.
      slot_free_.notify_all();
    }
  }

 private:
  // Marks a slot as never filled; zero would make slot 0 look ready for block 0.
  static constexpr std::size_t no_block = std::numeric_limits<std::size_t>::max();

  struct Slot {
    std::unique_ptr<char[]> text;
    std::size_t length = 0;
    std::size_t block = no_block;  // the block whose text is ready here
  };

  void work() {
    const auto scratch = buffer_of<unsigned char>(block_bytes_);
    for (;;) {
      std::size_t block = 0;
      {
        std::unique_lock lock(mutex_);
        if (stopping_ || next_block_ == block_count_) return;
        block = next_block_++;
        // With 4 slots and 3 blocks written, block 6 may reuse slot 2, but block 7 must wait until
        // block 3 has left slot 3.
        slot_free_.wait(lock, [&] { return stopping_ || block < written_ + slots_.size(); });
        if (stopping_) return;
      }
      Slot& slot = slots_[block % slots_.size()];
      try {
        const std::size_t offset = block * block_bytes_;
        // The last block may be shorter: 10 bytes in blocks of 3 leave 1 byte at offset 9.
        const std::size_t length = std::min(block_bytes_, source_.size() - offset);
        // Sized for a full block on first use, then kept for later blocks in this slot.
        if (!slot.text) slot.text = buffer_of<char>(base64_length(block_bytes_));
        base64_encode_into(source_.bytes(offset, length, scratch.get()), length, slot.text.get());
        slot.length = base64_length(length);
      } catch (...) {
        std::lock_guard lock(mutex_);
        // The first failure is kept for write_to to rethrow on the calling thread, as an exception
        // leaving a thread would end the program.
        if (!failure_) failure_ = std::current_exception();
        stopping_ = true;
        block_ready_.notify_one();
        slot_free_.notify_all();
        return;
      }
      {
        std::lock_guard lock(mutex_);
        // Set under the lock after the text and length are complete, so the writer sees both once
        // it sees the number.
        slot.block = block;
      }
      block_ready_.notify_one();
    }
  }

  const ByteSource& source_;
  const std::size_t block_bytes_;
  const std::size_t block_count_;
  std::vector<Slot> slots_;
  std::mutex mutex_;
  std::condition_variable block_ready_;
  std::condition_variable slot_free_;
  std::size_t next_block_ = 0;
  std::size_t written_ = 0;
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::vector<std::thread> workers_;
};

// The machine is shared: at most 8 encoders.
constexpr unsigned max_encoders = 8;

}  // namespace

void write_base64_in_blocks(const ByteSource& source, TextOutput& out, std::size_t block_bytes) {
  // Blocks are encoded separately and their texts joined. A multiple of 3 gives no padding, so "="
  // can appear only at the end of the last block.
  if (block_bytes == 0 || block_bytes % 3 != 0) {
    throw std::invalid_argument("write_base64_in_blocks: blocks must be a positive multiple of 3 bytes");
  }
  const std::size_t size = source.size();
  // An empty source also takes this path and writes an empty text.
  if (size <= block_bytes) {
    // One block: not worth a thread.
    const auto scratch = buffer_of<unsigned char>(size);
    std::string text(base64_length(size), '\0');
    base64_encode_into(source.bytes(0, size, scratch.get()), size, text.data());
    out.write(text);
    return;
  }
  const std::size_t block_count = (size + block_bytes - 1) / block_bytes;
  BlockPipeline pipeline(source, block_bytes, block_count, worker_count(block_count, max_encoders));
  pipeline.write_to(out);
}

}  // namespace nerovix
