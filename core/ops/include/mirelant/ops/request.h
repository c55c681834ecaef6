#pragma once
// One run of an operation as a front end hands it to the core: what to run, on
// which input, to which output, with which parameters, all as typed values.
//
// Parameters are the user's texts as typed (UTF-8); the run converts them to
// its input's encoding once that is known. A front end whose form may change
// while the run goes (the window) also gives the request a live form: the one
// door through which the run reads again, at the moments the operation's
// course reads them, the fields the user may edit meanwhile. Without one the
// fields below hold for the whole run.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "mirelant/ops/operation.h"
#include "mirelant/text/format.h"
#include "mirelant/text/line_key.h"

namespace mirelant::ops {

// The extract modes, numbered like the rows of the window's page.
enum class ExtractMode { kBetween = 1, kLeft = 2, kRight = 3 };

// Which occurrences of its lines remove duplicates writes; lines are alike
// when their keys are (KeyRule).
enum class KeepMode {
  kFirst,     // every distinct line once, at its first occurrence
  kLast,      // every distinct line once, at its last occurrence
  kRepeated,  // every line that occurs twice or more, once, at its first occurrence
  kSingle,    // only the lines that occur exactly once
};

// Which lines of its input a comparison with another file keeps.
enum class CompareMode {
  kSubtract,   // those that do not occur in the other file
  kIntersect,  // those that occur in it too
};

// What a command-line run shows on stderr beside its messages (the core does
// not read it): kAuto a redrawn progress line where stderr is a terminal and
// the run lasts, kProgress that line always, kQuiet only what went wrong.
enum class Verbosity { kAuto, kProgress, kQuiet };

// The fields a run may read again while it goes.
enum class Field {
  kInputPath,      // the input file or folder (a native file-system path)
  kPartCount,      // split's part count, as typed
  kFirstMark,      // extract: the mark of "left of" and "right of", or the first of "between"
  kSecondMark,     // extract: the second mark of "between"
  kRules,          // replace: the rules, one per line
  kGenerateRule,   // generate: the rule
  kGenerateCount,  // generate: how many lines, as typed
  kOtherPath,      // compare: the other file (a native file-system path)
};

// A field's text as it stands, and a number that changes whenever the text may
// have changed.
struct FieldText {
  std::string text;
  std::uint64_t version = 0;
};

// Reads a field of the live form: its text and version when the version is not
// seen, nothing when it still is (so a run that asks often copies nothing).
// Versions are never 0, so seen 0 always gives the text of a field the form
// has; for one it has not (nothing even for seen 0) the request's own value
// holds. Called from the run's threads.
using LiveForm = std::function<std::optional<FieldText>(Field field, std::uint64_t seen)>;

// Sizes that tests make small to reach the parallel and block-wise paths on
// small inputs; the defaults are what the program uses.
struct RunTuning {
  // Split: blocks read while counting; inputs of parallel_from bytes or more
  // are counted in two halves at once and their large parts copied two at a time.
  std::size_t split_block_bytes = std::size_t{1} << 20;
  std::size_t split_parallel_from = std::size_t{8} << 20;
  // Extract: texts of parallel_from bytes or more go in waves of blocks of about
  // block_bytes, threads at a time (0: one a core).
  std::size_t extract_parallel_from = std::size_t{1} << 20;
  std::size_t extract_block_bytes = std::size_t{1} << 19;
  unsigned extract_threads = 0;
  // Compare: the input is filtered in waves of blocks of about block_bytes
  // (read from a regular file a wave at a time when its repeats are kept),
  // threads at a time (0: one a core).
  std::size_t compare_block_bytes = std::size_t{1} << 20;
  unsigned compare_threads = 0;
};

struct RunRequest {
  Operation operation = Operation::kRemoveDuplicates;

  // The input file, or the folder a merge reads, as given (native bytes);
  // empty for generate. The input-path test before a run looks at this text.
  std::string input_path;
  // Where the result goes; nothing: the run asks the observer (the save
  // dialog) after it started. Split writes beside its input and takes none.
  std::optional<std::string> output_path;

  // How input is read (nothing: detected per file); for generate, how its
  // output is written (GBK with CR LF unless chosen otherwise).
  FormatChoice format;
  // A fixed tick for the run's random draws: the same seed, the same result.
  std::optional<std::uint32_t> seed;

  // Split.
  std::int32_t part_count = 0;
  // Extract: the mode (nothing: none chosen) and its marks.
  std::optional<ExtractMode> extract_mode;
  std::string first_mark;
  std::string second_mark;
  // Replace: the rules, one per line (CR LF between them).
  std::string rules;
  // Generate.
  std::string generate_rule;
  std::int32_t generate_count = 0;

  // Remove duplicates and compare: what of a line is compared.
  KeyRule key_rule;
  // Remove duplicates: the occurrences written, and whether each line written
  // is followed by a tab and the number of its occurrences.
  KeepMode keep = KeepMode::kFirst;
  bool count_lines = false;
  // Compare: the other file, which lines stay, and whether the input's repeats
  // stay as they stand (otherwise each line stays once, at its first occurrence).
  std::string other_path;
  CompareMode compare_mode = CompareMode::kSubtract;
  bool keep_duplicates = false;

  // Read again during the run where given (see above).
  LiveForm live;

  Verbosity verbosity = Verbosity::kAuto;

  RunTuning tuning;
};

// The text of a field as the request's own values give it (counts in decimal).
std::string FieldOf(const RunRequest& request, Field field);

}  // namespace mirelant::ops
