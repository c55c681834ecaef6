// Which page class each operation has: one line an operation. The switch has
// no default, so an operation without its line here fails to build.
#include "mirelant/app/pages/compare_page.h"
#include "mirelant/app/pages/dedup_page.h"
#include "mirelant/app/pages/extract_page.h"
#include "mirelant/app/pages/generate_page.h"
#include "mirelant/app/pages/operation_page.h"
#include "mirelant/app/pages/replace_page.h"
#include "mirelant/app/pages/split_page.h"

namespace mirelant::app {

OperationPage* MakeOperationPage(ops::Operation op) {
  switch (op) {
    case ops::Operation::kShuffle:
    case ops::Operation::kMerge:
      return new OperationPage(op);
    case ops::Operation::kRemoveDuplicates:
      return new DedupPage;
    case ops::Operation::kSplit:
      return new SplitPage;
    case ops::Operation::kExtract:
      return new ExtractPage;
    case ops::Operation::kReplace:
      return new ReplacePage;
    case ops::Operation::kGenerate:
      return new GeneratePage;
    case ops::Operation::kCompare:
      return new ComparePage;
  }
  return new OperationPage(op);
}

}  // namespace mirelant::app
