#pragma once
// The fields of a form that a test edits while a run goes, as the window's
// controls are: a request given Live() reads its fields from here. A hook,
// called whenever the run reads a field, lets a test edit at a chosen moment.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "mirelant/ops/request.h"

namespace mirelant::test {

class ScriptedForm {
 public:
  // Every field as the request's own values give it (as they stand when the
  // field is read) until it is edited. The request must outlive the form.
  explicit ScriptedForm(const ops::RunRequest& request) : request_(request) {}
  ScriptedForm(const ScriptedForm&) = delete;
  ScriptedForm& operator=(const ScriptedForm&) = delete;

  // Called each time the run reads a field (text or version), before the
  // answer, on the run's thread.
  std::function<void(ScriptedForm&, ops::Field)> on_read;

  // Changes a field as an edit would (text as typed, UTF-8): its version moves on.
  void Edit(ops::Field field, std::string text) {
    std::lock_guard lock(mutex_);
    const std::uint64_t version = FieldLocked(field).version;
    edited_[field] = {std::move(text), version + 1};
  }

  // The live form of a request; this form must outlive the run.
  ops::LiveForm Live() {
    return [this](ops::Field field, std::uint64_t seen) -> std::optional<ops::FieldText> {
      if (on_read) on_read(*this, field);
      std::lock_guard lock(mutex_);
      ops::FieldText now = FieldLocked(field);
      if (now.version == seen) return std::nullopt;
      return now;
    };
  }

 private:
  // The field as it stands: the request's value, version 1, until it is edited.
  ops::FieldText FieldLocked(ops::Field field) const {
    const auto edited = edited_.find(field);
    if (edited != edited_.end()) return edited->second;
    return {ops::FieldOf(request_, field), 1};
  }

  const ops::RunRequest& request_;
  std::mutex mutex_;
  std::map<ops::Field, ops::FieldText> edited_;  // the fields edited so far
};

}  // namespace mirelant::test
