/*
 * Shows progress as a single terminal line that is overwritten in place and finally erased. Update
 * can be called as often as the caller likes, since it returns early until the next redraw is due,
 * and it marks the line as drawn so that Clear knows whether there is anything to remove. Other
 * output to the same terminal should come after Clear, or it lands on the end of the progress
 * text; a later Update may draw the line again.
 */
#include "convert/progress_line.h"

#include <string>

namespace skerrit::convert {
namespace {

constexpr std::chrono::milliseconds kRedrawInterval{250};

}  // namespace

// The first redraw is due one interval after the start, so a run shorter than 250 ms shows
// nothing. As nextDraw_ is computed from start_, start_ has to be declared before it in the class:
// members are initialised in order of declaration.
ProgressLine::ProgressLine(std::FILE* terminal, bool enabled, std::uint64_t totalBytes)
    : terminal_(terminal),
      enabled_(enabled),
      totalBytes_(totalBytes),
      start_(Clock::now()),
      nextDraw_(start_ + kRedrawInterval) {}

// Both arguments are totals since the start, not amounts since the last call. The rate is
// therefore the average over the whole run.
void ProgressLine::Update(std::uint64_t bytesRead, std::uint64_t rows) {
  if (!enabled_)
    return;
  const Clock::time_point now = Clock::now();
  if (now < nextDraw_)
    return;
  // Counted from now rather than from the previous due time, so a long pause between calls is
  // followed by one redraw and not by a burst to catch up.
  nextDraw_ = now + kRedrawInterval;
  // An input of zero bytes shows 100 instead of dividing by zero. Multiplying first keeps the
  // integer division useful: 300 of 1200 bytes gives 30000 / 1200 = 25, where dividing first would
  // give 0.
  const std::uint64_t percent = totalBytes_ == 0 ? 100 : bytesRead * 100 / totalBytes_;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  // The divisor cannot be zero, because no redraw happens before 250 ms have passed since the
  // start. 5000 rows in 2 seconds show as 2500.
  const auto rate = static_cast<std::uint64_t>(static_cast<double>(rows) / seconds);
  // Carriage return and erase-to-end-of-line redraw the line in place.
  const std::string text = "\rskerrit-convert: " + std::to_string(percent) + "% read, " +
                           std::to_string(rate) + " rows/s\x1b[K";
  std::fputs(text.c_str(), terminal_);
  // The text has no line break, so a buffered stream could hold it back until much later without
  // the flush.
  std::fflush(terminal_);
  drawn_ = true;
}

// Does nothing unless a line is showing, so a disabled progress line sends no escape sequences to
// its stream, and a second call in a row has no effect.
void ProgressLine::Clear() {
  if (!drawn_)
    return;
  std::fputs("\r\x1b[K", terminal_);
  std::fflush(terminal_);
  drawn_ = false;
}

}  // namespace skerrit::convert
