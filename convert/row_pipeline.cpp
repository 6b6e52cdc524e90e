#include "convert/row_pipeline.h"

#include <sched.h>

#include <algorithm>
#include <utility>

namespace skerrit::convert {

RowToCheck ToCheck(long line, const RowResult& result) {
  return {line, result.suggestion.empty() ? result.message : result.suggestion};
}

int DefaultJobs() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  int cores = 0;
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0)
    cores = CPU_COUNT(&cpus);
  if (cores <= 0)
    cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores, 1, kDefaultJobsCap);
}

// The rows of a block, their fields one after the other; the strings are
// kept from one use of the block to the next, and so is their room.
struct RowPipeline::Block {
  std::size_t rows = 0;
  std::size_t fieldCount = 0;
  std::size_t bytes = 0;     // what its rows cost (see kFieldCost)
  std::size_t capacity = 0;  // the room the strings of `fields` took, all told
  std::vector<long> lines;
  std::vector<std::size_t> firstField;  // of each row, and one past the last
  std::vector<std::string> fields;
  // Views of `fields`, made once the block is complete and the strings stay
  // where they are.
  std::vector<std::string_view> views;
  // Converted: the text of the rows for a writer that formats them, else
  // their results.
  std::string text;
  std::vector<RowResult> results;
  std::uint64_t failed = 0;
  std::uint64_t checked = 0;
  std::vector<RowToCheck> toCheck;  // the block's first kRowsToCheckKept
  bool converted = false;

  std::span<const std::string_view> FieldsOf(std::size_t row) const {
    return std::span<const std::string_view>(views).subspan(firstField[row],
                                                            firstField[row + 1] - firstField[row]);
  }
  void Clear() {
    rows = fieldCount = bytes = 0;
    // Each string keeps room for the longest field it held; rows of
    // different shapes could pile that up beyond any block's worth, so past
    // that it is let go.
    if (capacity > kBlockBytes) {
      fields = {};
      capacity = 0;
    }
    lines.clear();
    firstField.assign(1, 0);
    text.clear();
    results.clear();
    failed = 0;
    checked = 0;
    toCheck.clear();
    converted = false;
  }
};

RowPipeline::RowPipeline(int jobs, Convert convert, ResultWriter& writer)
    : convert_(std::move(convert)), writer_(writer), filling_(std::make_unique<Block>()) {
  filling_->Clear();
  if (jobs <= 1)
    return;
  mostInFlight_ = kBlocksPerJob * static_cast<std::size_t>(jobs);
  for (int i = 0; i < jobs; ++i)
    workers_.emplace_back([this] { Work(); });
}

RowPipeline::~RowPipeline() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  for (std::thread& worker : workers_)
    worker.join();
}

void RowPipeline::Add(long line, std::span<const std::string_view> fields) {
  if (workers_.empty()) {
    // One job: each row converted and written as it is read, with no copy.
    const RowResult result = convert_(fields);
    ++written_;
    if (!result.ok)
      ++failed_;
    if (result.check && checked_++ < kRowsToCheckKept)
      toCheck_.push_back(ToCheck(line, result));
    writer_.Row(line, fields, result);
    return;
  }
  // A block holds at least one row, and past one no row that would take its
  // cost beyond kBlockBytes: memory stays within the blocks in flight.
  const std::size_t cost = RowCost(fields);
  if (filling_->rows > 0 && filling_->bytes + cost > kBlockBytes)
    Submit();
  Block& block = *filling_;
  if (block.fields.size() < block.fieldCount + fields.size())
    block.fields.resize(block.fieldCount + fields.size());
  for (const std::string_view field : fields) {
    std::string& copy = block.fields[block.fieldCount++];
    const std::size_t held = copy.capacity();
    copy.assign(field);
    block.capacity += copy.capacity() - held;  // assign never gives capacity back
  }
  block.bytes += cost;
  block.lines.push_back(line);
  block.firstField.push_back(block.fieldCount);
  ++block.rows;
  if (block.rows >= kBlockRows || block.bytes >= kBlockBytes)
    Submit();
}

std::size_t RowPipeline::RowCost(std::span<const std::string_view> fields) {
  std::size_t cost = fields.size() * kFieldCost;
  for (const std::string_view field : fields)
    cost += field.size();
  return cost;
}

void RowPipeline::Finish() {
  if (!workers_.empty()) {
    if (filling_->rows > 0)
      Submit();
    while (!inOrder_.empty())
      WriteReady(true);
  }
  writer_.Flush();
}

void RowPipeline::ConvertBlock(Block& block) const {
  for (std::size_t row = 0; row < block.rows; ++row) {
    RowResult result = convert_(block.FieldsOf(row));
    if (!result.ok)
      ++block.failed;
    if (result.check && block.checked++ < kRowsToCheckKept)
      block.toCheck.push_back(ToCheck(block.lines[row], result));
    if (!writer_.Format(block.lines[row], block.FieldsOf(row), result, block.text))
      block.results.push_back(std::move(result));
  }
}

void RowPipeline::WriteBlock(Block& block) {
  if (block.results.empty()) {
    writer_.Write(block.text);
  } else {
    for (std::size_t row = 0; row < block.rows; ++row)
      writer_.Row(block.lines[row], block.FieldsOf(row), block.results[row]);
  }
  written_ += block.rows;
  failed_ += block.failed;
  checked_ += block.checked;
  for (RowToCheck& row : block.toCheck) {
    if (toCheck_.size() < kRowsToCheckKept)
      toCheck_.push_back(std::move(row));
  }
}

void RowPipeline::Submit() {
  filling_->views.assign(
      filling_->fields.begin(),
      filling_->fields.begin() + static_cast<std::ptrdiff_t>(filling_->fieldCount));
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    waiting_.push_back(filling_.get());
    inOrder_.push_back(std::move(filling_));
    if (!spare_.empty()) {
      filling_ = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  work_.notify_one();
  if (!filling_)
    filling_ = std::make_unique<Block>();
  filling_->Clear();
  WriteReady(inOrder_.size() >= mostInFlight_);
}

void RowPipeline::WriteReady(bool wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (wait)
    done_.wait(lock, [this] { return inOrder_.front()->converted; });
  while (!inOrder_.empty() && inOrder_.front()->converted) {
    std::unique_ptr<Block> block = std::move(inOrder_.front());
    inOrder_.pop_front();
    // Written outside the lock, so that the workers go on meanwhile; only
    // this thread takes blocks off inOrder_.
    lock.unlock();
    WriteBlock(*block);
    lock.lock();
    spare_.push_back(std::move(block));
  }
}

void RowPipeline::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (stopping_)
      return;
    Block* block = waiting_.front();
    waiting_.pop_front();
    lock.unlock();
    ConvertBlock(*block);
    lock.lock();
    block->converted = true;
    done_.notify_one();
  }
}

}  // namespace skerrit::convert
