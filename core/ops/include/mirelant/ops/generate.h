#pragma once
// Generate from a pattern: a given number of lines from one rule in which "%"
// stands for a random digit, "#" for a random lowercase letter and "*" for a
// random Chinese character.

#include <optional>
#include <string_view>

#include "mirelant/ops/observer.h"
#include "mirelant/ops/request.h"
#include "mirelant/text/text.h"

namespace mirelant::ops {

// Reseeds the calling thread's generator, then one letter "a" to "z".
Text RandomLetter();

// Reseeds the calling thread's generator, then two bytes drawn independently,
// each 0xB0 to 0xDA: always an assigned Chinese character.
Text RandomChineseCharacter();

// Refuses a count below 1 before a run starts, so before the save dialog
// ("请先填写生成个数"); generate reads no input path.
std::optional<std::string_view> GenerateRefusal(const RunRequest& request);

// A run of 生成文本: after the save dialog it reads the count once (in the
// window the count box as it stands then), seeds the generator once, then
// writes min(count, 100,000,000) lines, in GBK with CR LF unless the save
// dialog's type entry or the request's format asks otherwise. Each line is the
// rule (read again for every line, so an edit applies from the next line on)
// trimmed of spaces and full-width spaces at both ends, its placeholders
// (found only where a character starts) filled in: every digit first, left to
// right, then every letter, then every Chinese character.
RunOutcome RunGenerate(const RunRequest& request, RunObserver& observer);

}  // namespace mirelant::ops
