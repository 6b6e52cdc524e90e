// Rows converted in blocks, on the calling thread or on several, and handed
// on in input order: the output of any number of jobs is the output of one.
//
// The reader adds rows; a block closes at kBlockRows rows or once its fields
// cost kBlockBytes (their bytes and, for each field, the room that holds it:
// a row of empty fields costs as much as its bookkeeping), and goes to the
// workers; a row that would take a block past kBlockBytes begins the next.
// At most kBlocksPerJob blocks per job are on their way at once (being
// converted, or converted and waiting for an earlier one): the reader then
// waits, so memory does not grow with the input.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "convert/result_writer.h"
#include "convert/row_conversion.h"

namespace skerrit::convert {

// The most jobs that --jobs takes, and the default's cap on the cores used.
inline constexpr int kMostJobs = 64;
inline constexpr int kDefaultJobsCap = 8;

// The cores this process may run on, at most kDefaultJobsCap.
int DefaultJobs();

// A row whose status reads check, as standard error lists it: its input
// line and what to check, its suggestion or else its message (a position
// outside the chain's coverage).
struct RowToCheck {
  long line = 0;
  std::string note;
};

// What a row to check is listed with.
RowToCheck ToCheck(long line, const RowResult& result);

class RowPipeline {
 public:
  static constexpr std::size_t kBlockRows = 1024;
  static constexpr std::size_t kBlockBytes = 1 << 20;
  static constexpr std::size_t kBlocksPerJob = 4;
  // Rows to check kept for the list on standard error; the rest are counted.
  static constexpr std::size_t kRowsToCheckKept = 10;
  // What a field costs a block besides its bytes: its string and its view.
  static constexpr std::size_t kFieldCost = sizeof(std::string) + sizeof(std::string_view);

  // Converts a row from its fields; called on the workers, so it must not
  // change anything shared.
  using Convert = std::function<RowResult(std::span<const std::string_view> fields)>;

  // `writer` has had its Begin. With `jobs` 1 each row is converted and
  // written on the calling thread as it is added, with no worker thread.
  RowPipeline(int jobs, Convert convert, ResultWriter& writer);
  ~RowPipeline();  // stops the workers; rows not yet written are dropped
  RowPipeline(const RowPipeline&) = delete;
  RowPipeline& operator=(const RowPipeline&) = delete;

  void Add(long line, std::span<const std::string_view> fields);
  // Converts and writes every row added so far, the writer flushed.
  void Finish();

  std::uint64_t RowsWritten() const { return written_; }
  std::uint64_t RowsFailed() const { return failed_; }
  std::uint64_t RowsToCheck() const { return checked_; }
  // The first kRowsToCheckKept rows to check, in input order.
  const std::vector<RowToCheck>& FirstRowsToCheck() const { return toCheck_; }

 private:
  struct Block;

  static std::size_t RowCost(std::span<const std::string_view> fields);
  void Submit();
  void ConvertBlock(Block& block) const;
  void WriteBlock(Block& block);
  // Writes the blocks at the head that are converted; with `wait`, first
  // waits for the head one.
  void WriteReady(bool wait);
  void Work();

  Convert convert_;
  ResultWriter& writer_;
  std::unique_ptr<Block> filling_;
  std::uint64_t written_ = 0;
  std::uint64_t failed_ = 0;
  std::uint64_t checked_ = 0;
  std::vector<RowToCheck> toCheck_;

  // With several jobs: the blocks in input order, from the oldest not yet
  // written; those not yet taken by a worker; and the blocks to reuse.
  std::size_t mostInFlight_ = 0;
  std::deque<std::unique_ptr<Block>> inOrder_;
  std::deque<Block*> waiting_;
  std::vector<std::unique_ptr<Block>> spare_;
  std::mutex mutex_;
  std::condition_variable work_;  // a block waits, or the workers stop
  std::condition_variable done_;  // a block is converted
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace skerrit::convert
