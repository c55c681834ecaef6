#pragma once
// Work spread over the machine's cores.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "mirelant/text/format.h"
#include "mirelant/text/text.h"

namespace mirelant::ops::detail {

// The cores this machine has (at least 1): how many threads a run uses.
unsigned CoreCount();

// Runs body(0), ..., body(count - 1) at the same time, body(0) on the calling
// thread and each other one on a thread of its own, and returns once all have
// ended. When any of them threw, the first exception is thrown again here.
// While the calling thread holds a ParallelThreads, the other threads stay
// for its next call, so that waves of small blocks do not pay for starting
// threads; without one, each call starts and ends its own.
void RunInParallel(unsigned count, const std::function<void(unsigned)>& body);

class Helpers;

// Keeps the threads of RunInParallel calls on the thread that makes it, until
// it is destroyed (a run holds one: RunOperation). They are not kept in a
// thread_local object: MinGW-w64 ends such objects after their storage is
// gone when a thread ends, and joining the threads there crashed the run.
// Nested ones leave the threads to the outermost.
class ParallelThreads {
 public:
  ParallelThreads();
  ~ParallelThreads();
  ParallelThreads(const ParallelThreads&) = delete;
  ParallelThreads& operator=(const ParallelThreads&) = delete;

 private:
  std::unique_ptr<Helpers> helpers_;  // null when an outer one serves
};

// Offsets that cut text into parts runs of whole lines: parts + 1 ascending
// offsets from 0 to text.size(), every one but the last a line start of a
// working text in format. Parts may be empty.
std::vector<std::size_t> CutAtLines(TextView text, unsigned parts, const TextFormat& format = {});

// The next wave of blocks of whole lines from the line start begin on: at most
// blocks + 1 ascending offsets, from begin to where the wave ends, each block
// about block_bytes long (at least one byte) and ending where a line of the
// working text in format starts or at text.size(). Only begin when it is
// text.size().
std::vector<std::size_t> CutWave(TextView text, std::size_t begin, std::size_t block_bytes,
                                 unsigned blocks, const TextFormat& format);

}  // namespace mirelant::ops::detail
