// A progress line on a terminal: percent of the input's bytes read and rows
// converted per second, redrawn a few times a second and cleared at the end.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace skerrit::convert {

class ProgressLine {
 public:
  // Draws nothing unless `enabled`.
  ProgressLine(std::FILE* terminal, bool enabled, std::uint64_t totalBytes);
  ~ProgressLine() { Clear(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Update(std::uint64_t bytesRead, std::uint64_t rows);
  void Clear();

 private:
  using Clock = std::chrono::steady_clock;

  std::FILE* terminal_;
  bool enabled_;
  bool drawn_ = false;
  std::uint64_t totalBytes_;
  Clock::time_point start_;
  Clock::time_point nextDraw_;
};

}  // namespace skerrit::convert
