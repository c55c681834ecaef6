// How soon a run stops once asked, in each of its phases: every operation runs
// once whole, to learn how long each of its phases lasts, then once per phase
// with a stop asked for halfway through that phase (by the clock, wherever the
// run then is). Prints, per phase, its length and the milliseconds from the
// request to the run's return, and checks that nothing was written.
//
//   stop_latency DIR       DIR as bench/make_corpus.cpp fills it; outputs go there
//
// A run too long to be run whole (100,000 replace rules that all replace
// something, on 4 MB) is stopped 3 s into its work instead; its phase length
// shows as -1.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "mirelant/ops/catalogue.h"
#include "mirelant/ops/runner.h"
#include "mirelant/ops/settings.h"
#include "mirelant/ops/split.h"
#include "mirelant/text/gbk.h"

namespace {

using namespace mirelant;
using Clock = std::chrono::steady_clock;

// Records when each phase begins and asks for a stop delay after the chosen
// phase began, from a timer thread, as a user's click would come.
class TimedStop final : public ops::RunObserver {
 public:
  TimedStop(std::optional<ops::Phase> phase, Clock::duration delay)
      : phase_(phase), delay_(delay) {}
  ~TimedStop() override {
    {
      std::lock_guard lock(mutex_);
      ended_ = true;
    }
    wake_.notify_all();
    if (timer_.joinable()) timer_.join();
  }

  void ShowMessage(std::string_view message) override {
    std::fprintf(stderr, "message: %.*s\n", static_cast<int>(message.size()), message.data());
  }
  void SetStatus(std::string_view) override {}
  void ReportProgress(const ops::Progress& progress) override {
    if (!begins_.empty() && begins_.back().first == progress.phase) return;
    begins_.emplace_back(progress.phase, Clock::now());
    if (progress.phase != phase_ || timer_.joinable()) return;
    timer_ = std::thread([this] {
      std::unique_lock lock(mutex_);
      if (wake_.wait_for(lock, delay_, [this] { return ended_; })) return;
      asked_ = Clock::now();
      stop_ = true;
    });
  }
  bool StopRequested() override { return stop_.load(); }

  const std::vector<std::pair<ops::Phase, Clock::time_point>>& begins() const { return begins_; }
  std::optional<Clock::time_point> asked() const {
    std::lock_guard lock(mutex_);
    return asked_;
  }

 private:
  std::optional<ops::Phase> phase_;
  Clock::duration delay_;
  std::vector<std::pair<ops::Phase, Clock::time_point>> begins_;  // the run's thread only
  std::thread timer_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool ended_ = false;
  std::optional<Clock::time_point> asked_;
  std::atomic<bool> stop_{false};
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Bench {
  const char* name;
  std::function<ops::RunRequest()> request;
  std::string output;  // what a stopped run must not leave
  // For a run too long to be run whole: its work phase is stopped this long
  // after it began.
  std::optional<double> work_stop_ms = std::nullopt;
};

void Measure(const Bench& bench) {
  // A whole run: how long each phase lasts.
  std::map<ops::Phase, double> length;
  std::vector<ops::Phase> order;
  if (bench.work_stop_ms) {
    length[ops::Phase::kWork] = 2 * *bench.work_stop_ms;
    order.push_back(ops::Phase::kWork);
  } else {
    TimedStop whole(std::nullopt, {});
    const Clock::time_point start = Clock::now();
    if (ops::RunOperation(bench.request(), whole) != ops::RunOutcome::kDone) {
      std::fprintf(stderr, "%s: the whole run failed\n", bench.name);
      return;
    }
    const Clock::time_point end = Clock::now();
    const auto& begins = whole.begins();
    for (std::size_t i = 0; i < begins.size(); ++i) {
      const Clock::time_point until = i + 1 < begins.size() ? begins[i + 1].second : end;
      length[begins[i].first] += Ms(until - begins[i].second);
      order.push_back(begins[i].first);
    }
    std::printf("%-22s %-6s %10.1f\n", bench.name, "whole", Ms(end - start));
  }
  for (const ops::Phase phase : order) {
    std::filesystem::remove(bench.output);
    const auto half = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(length[phase] / 2));
    TimedStop stop(phase, half);
    const ops::RunOutcome outcome = ops::RunOperation(bench.request(), stop);
    const Clock::time_point returned = Clock::now();
    const std::optional<Clock::time_point> asked = stop.asked();
    std::printf("%-22s %-6s %10.1f %10.1f%s\n", bench.name,
                std::string(ops::PhaseName(phase)).c_str(),
                bench.work_stop_ms ? -1.0 : length[phase], asked ? Ms(returned - *asked) : -1.0,
                !asked                                  ? "  (ended before the stop)"
                : outcome == ops::RunOutcome::kDone     ? "  (done before a safe point)"
                : outcome != ops::RunOutcome::kStopped  ? "  NOT STOPPED"
                : std::filesystem::exists(bench.output) ? "  OUTPUT WRITTEN"
                                                        : "");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: stop_latency DIR\n", stderr);
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each line as it is measured
  const std::string dir = argv[1];
  const std::string corpus = dir + "/corpus.txt";
  const std::string out = dir + "/stopped.txt";
  // 100,000 rules on 4 MB, each of them replacing something.
  const std::string numbers = dir + "/numbers.txt";
  std::string many_rules;
  {
    std::ofstream text(numbers, std::ios::binary);
    for (std::int64_t i = 0; i < 500000; ++i) text << (i * 7919 % 100000 + 100000) << "\r\n";
    for (int i = 0; i < 100000; ++i) {
      many_rules += std::to_string(100000 + i) + "|x" + std::to_string(i % 10);
      if (i + 1 < 100000) many_rules += "\r\n";
    }
  }
  std::string rules;  // as typed: UTF-8
  {
    std::ifstream file(dir + "/rules.gbk", std::ios::binary);
    rules = GbkToUtf8(std::string(std::istreambuf_iterator<char>(file), {}));
  }
  const auto request = [&](ops::Operation op, const std::string& input,
                           const std::function<void(ops::RunRequest&)>& set) {
    return [=] {
      ops::RunRequest r;
      r.operation = op;
      r.input_path = input;
      r.output_path = out;
      set(r);
      return r;
    };
  };
  using ops::Operation;
  const Bench benches[] = {
      {"dedup", request(Operation::kRemoveDuplicates, corpus, [](auto&) {}), out},
      {"shuffle", request(Operation::kShuffle, corpus, [](auto& r) { r.seed = 1; }), out},
      {"extract --left =",
       request(Operation::kExtract, corpus,
               [](auto& r) {
                 r.extract_mode = ops::ExtractMode::kLeft;
                 r.first_mark = "=";
               }),
       out},
      {"replace, 10 rules",
       request(Operation::kReplace, corpus, [&rules](auto& r) { r.rules = rules; }), out},
      {"replace, 100000 rules",
       request(Operation::kReplace, numbers, [&many_rules](auto& r) { r.rules = many_rules; }), out,
       3000.0},
      {"split --parts 8", request(Operation::kSplit, corpus, [](auto& r) { r.part_count = 8; }),
       ops::PartFileName(corpus, 8)},
      {"merge", request(Operation::kMerge, dir + "/tree", [](auto&) {}), out},
      {"generate 10000000",
       request(Operation::kGenerate, "",
               [](auto& r) {
                 r.generate_rule = "135535%%%%%";
                 r.generate_count = 10000000;
               }),
       out},
  };
  std::printf("%-22s %-6s %10s %10s\n", "run", "phase", "phase ms", "stop ms");
  for (const Bench& bench : benches) Measure(bench);
  for (int i = 1; i <= 8; ++i) std::filesystem::remove(ops::PartFileName(corpus, i));
  std::filesystem::remove(out);
  std::filesystem::remove(numbers);
  return 0;
}
