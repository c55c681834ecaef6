#pragma once
// The progress line of a command-line run: one line on stderr, drawn over
// itself, telling the run's phase, how far the whole run is, the lines or
// bytes of the phase done, their rate and the time left, from the same reports
// as the window's indicator. It appears once the run has lasted show_after_ms,
// is drawn again at most every tenth of a second and at each new phase (also
// between reports, when asked to tick), and
// is wiped (spaces over it, the cursor back at its start) before anything
// else goes to the stream.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "mirelant/ops/observer.h"

namespace mirelant::cli {

class ProgressLine {
 public:
  using Clock = std::function<std::int64_t()>;          // milliseconds
  using Write = std::function<void(std::string_view)>;  // to the stream, at once

  // The run starts now, by clock.
  ProgressLine(Write write, Clock clock, std::int64_t show_after_ms);

  void Report(const ops::Progress& progress);
  // The last report once more, so that the line lives (its rate and time
  // left) through a long stretch of work without reports.
  void Tick();
  // Wipes the line, when it is shown; the next report draws it again.
  void Clear();

  // What the line says of progress, run_ms into the run and phase_ms into its
  // phase: "处理  45%  1,234,567 行  2,345,678 行/秒  剩余 2 秒". Parts not
  // known (the percentage of a phase of unknown length, a rate at the very
  // start) are left out.
  static std::string Text(const ops::Progress& progress, std::int64_t run_ms,
                          std::int64_t phase_ms);

  // The columns text takes on a terminal: two for each Chinese character.
  static std::size_t Columns(std::string_view text);

 private:
  Write write_;
  Clock clock_;
  std::int64_t start_ms_;
  std::int64_t show_after_ms_;
  std::optional<ops::Progress> last_;
  std::optional<ops::Phase> phase_;
  std::int64_t phase_start_ms_ = 0;
  std::int64_t drawn_ms_ = 0;  // when it was last drawn
  std::size_t shown_ = 0;      // the columns of the line on the stream; 0: none
};

}  // namespace mirelant::cli
