// Operations started from their buttons, with the dialogs answered by a script.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#if defined(Q_OS_WIN)
#include <qt_windows.h>
#endif

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "gui_scripted_dialogs.h"
#include "mirelant/app/file_details.h"
#include "mirelant/app/main_window.h"
#include "mirelant/app/window_texts.h"
#include "mirelant/ops/settings.h"
#include "platform.h"
#include "temp_dir.h"

namespace mirelant::app {
namespace {

using ops::Operation;
using ops::RunOutcome;

QString U(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<MainWindow>(dialogs_, CreateTextBrowser);
    window_->OnMainWindowCreated();
    window_->show();
  }

  void SetPath(const std::string& path) {
    window_->findChild<QPlainTextEdit*>(QStringLiteral("编辑框_文件名"))->setPlainText(U(path));
  }
  void Click(const char* button) {
    window_->findChild<QPushButton*>(QString::fromUtf8(button))->click();
  }
  QString Status() const { return window_->status_area()->PaneText(); }

  // Waits for the next finished run and gives its outcome.
  RunOutcome WaitForRun(QSignalSpy& finished) {
    EXPECT_TRUE(finished.count() > 0 || finished.wait(30000));
    if (finished.isEmpty()) return RunOutcome::kStopped;
    return finished.takeFirst().at(1).value<RunOutcome>();
  }

  test::TempDir dir_;
  test::ScriptedDialogs dialogs_;
  std::unique_ptr<MainWindow> window_;
};

TEST_F(RunTest, RemoveDuplicatesRunsFromItsButton) {
  test::WriteFile(dir_.Path("list.txt"), "b\r\na\r\nb\r\n");
  SetPath(dir_.Path("list.txt"));
  dialogs_.hold_saves = true;
  QSignalSpy finished(window_.get(), &MainWindow::RunFinished);

  std::vector<int> progress;  // as the window thread receives it
  QObject::connect(
      window_->host(), &WindowHost::ProgressChanged, window_.get(),
      [&progress](int permille) { progress.push_back(permille); }, Qt::QueuedConnection);
  Click("按钮_去除重复");
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs_.open_save_dialogs() == 1; }, 30000));
  EXPECT_TRUE(window_->status_area()->busy());  // the run is working
  EXPECT_TRUE(window_->status_area()->stop_button()->isVisible());
  dialogs_.Answer(U(dir_.Path("out.txt")));

  EXPECT_EQ(WaitForRun(finished), RunOutcome::kDone);
  EXPECT_EQ(test::ReadFile(dir_.Path("out.txt")), "b\r\na\r\n");
  EXPECT_TRUE(Status().startsWith(U(ops::texts::kProcessedIn))) << Status().toStdString();
  EXPECT_TRUE(Status().endsWith(U(ops::texts::kSeconds)));
  EXPECT_FALSE(window_->status_area()->busy());
  EXPECT_FALSE(window_->status_area()->stop_button()->isVisible());
  EXPECT_TRUE(dialogs_.messages.empty());
  // The indicator went all the way, and the summary says what was done.
  EXPECT_NE(std::find(progress.begin(), progress.end(), 1000), progress.end());
  EXPECT_EQ(window_->status_area()->Summary(),
            U("读入 3 行，读入 9 字节，写出 2 行，写出 6 字节，去除重复 1 行"));

  // The save dialog offers the last confirmed path next time.
  dialogs_.hold_saves = false;
  dialogs_.save_answers = {std::nullopt};
  Click("按钮_打乱顺序");
  EXPECT_EQ(WaitForRun(finished), RunOutcome::kCancelled);
  EXPECT_EQ(dialogs_.offered_paths.back(), U(dir_.Path("out.txt")));
}

TEST_F(RunTest, CompareSubtractsTheOtherFileFromItsButton) {
  // A UTF-8 list with LF, a GBK blacklist with CR LF, their paths as the page
  // takes them: the list in the path box, the blacklist in its own box.
  test::WriteFile(dir_.Path("list.txt"),
                  "13800000001\n13800000002\n 13800000003\n客户\n13800000002\n");
  test::WriteFile(dir_.Path("black.txt"), "13800000002\r\n13800000003\r\n\xBF\xCD\xBB\xA7\r\n");
  SetPath(dir_.Path("list.txt"));
  window_->findChild<QPlainTextEdit*>(QStringLiteral("编辑框_对比文件"))
      ->setPlainText(U(dir_.Path("black.txt")));
  window_->findChild<QCheckBox*>(QStringLiteral("选择框9"))->setChecked(true);  // 忽略首尾空格
  test::WriteFile(dir_.Path("out.txt"), "old\r\n");
  dialogs_.save_answers = {U(dir_.Path("out.txt"))};
  QSignalSpy finished(window_.get(), &MainWindow::RunFinished);

  Click("按钮_对比文本");
  EXPECT_EQ(WaitForRun(finished), RunOutcome::kDone);
  EXPECT_EQ(dialogs_.offered_paths.size(), 1u);
  EXPECT_EQ(test::ReadFile(dir_.Path("out.txt")), "13800000001\n");
  EXPECT_TRUE(Status().startsWith(U(ops::texts::kProcessedIn))) << Status().toStdString();
  EXPECT_TRUE(Status().endsWith(U(ops::texts::kSeconds)));
  EXPECT_TRUE(dialogs_.messages.empty());
  EXPECT_EQ(window_->status_area()->Summary(),
            U("读入 5 行，对比文件 3 行，读入 56 字节，写出 1 行，写出 12 字节"));

  // Without the other file the click starts nothing.
  window_->findChild<QPlainTextEdit*>(QStringLiteral("编辑框_对比文件"))->clear();
  Click("按钮_对比文本");
  EXPECT_EQ(dialogs_.messages, std::vector<QString>{U(ops::texts::kNeedOtherPath)});
  EXPECT_EQ(dialogs_.offered_paths.size(), 1u);
}

// Names in any script reach the files they name, in the path box and in the
// save dialog alike (on Windows the core takes UTF-8 paths: the system's ANSI
// code page would turn Chinese into question marks, and no code page holds
// Chinese and Korean together).
TEST_F(RunTest, PathsInAnyScriptReachTheirFiles) {
  const std::string folder = dir_.Path("客户 名单 한");
  test::WriteFile(folder + "/列表.txt", "b\r\na\r\nb\r\n");
  SetPath(folder + "/列表.txt");
  dialogs_.save_answers = {U(folder + "/去重 결과.txt")};
  QSignalSpy finished(window_.get(), &MainWindow::RunFinished);
  Click("按钮_去除重复");
  EXPECT_EQ(WaitForRun(finished), RunOutcome::kDone);
  EXPECT_EQ(test::ReadFile(folder + "/去重 결과.txt"), "b\r\na\r\n");
  EXPECT_TRUE(dialogs_.messages.empty());
  EXPECT_EQ(window_->status_area()->Summary(),
            U("读入 3 行，读入 9 字节，写出 2 行，写出 6 字节，去除重复 1 行"));
}

// The first save dialog starts beside the input: the input file's folder, the
// merged folder itself, or the home folder for generate.
TEST_F(RunTest, FirstSaveDialogStartsBesideTheInput) {
  test::WriteFile(dir_.Path("sub/list.txt"), "a\r\n");
  window_->findChild<QLineEdit*>(QStringLiteral("编辑框7"))->setText(QStringLiteral("1"));
  struct Case {
    const char* button;
    std::string path;
    QString folder;
  };
  const Case cases[] = {
      {"按钮_去除重复", dir_.Path("sub/list.txt"), U(dir_.Path("sub"))},
      {"按钮_合并文本", dir_.Path("sub"), U(dir_.Path("sub"))},
      {"按钮_合并文本", dir_.Path("sub/"), U(dir_.Path("sub"))},
      {"按钮_生成文本", dir_.Path("sub/list.txt"), QDir::homePath()},
  };
  QSignalSpy finished(window_.get(), &MainWindow::RunFinished);
  for (const Case& c : cases) {
    SetPath(c.path);
    dialogs_.save_answers = {std::nullopt};
    Click(c.button);
    EXPECT_EQ(WaitForRun(finished), RunOutcome::kCancelled);
    // Qt's form of the path (on Windows with "/").
    EXPECT_EQ(dialogs_.offered_paths.back(), QDir::fromNativeSeparators(c.folder)) << c.button;
  }
}

// A stop, asked for and confirmed while a run reads its input, ends the run
// without touching the old output and without a temporary file.
TEST_F(RunTest, StopLeavesTheOldOutputAndNoTemporaryFile) {
  SKIP_ON_WINDOWS("a named pipe as the input");
#if !defined(_WIN32)
  // The input is a pipe: the run is reading it, and so still working, until
  // the test closes its end after the stop.
  const std::string input = dir_.Path("in.txt");
  ASSERT_EQ(mkfifo(input.c_str(), 0600), 0);
  test::WriteFile(dir_.Path("out.txt"), "old\r\n");
  SetPath(input);
  dialogs_.hold_saves = true;
  QSignalSpy finished(window_.get(), &MainWindow::RunFinished);
  Click("按钮_去除重复");
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs_.open_save_dialogs() == 1; }, 30000));
  dialogs_.Answer(U(dir_.Path("out.txt")));
  int pipe = -1;  // opens once the run has opened the pipe for reading
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (pipe = open(input.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; }, 30000));
  ASSERT_EQ(write(pipe, "a\r\nb\r\n", 6), 6);

  dialogs_.question_answers = {false, true};
  window_->status_area()->stop_button()->click();  // "no": the run goes on
  EXPECT_EQ(window_->runs()->running(), 1);
  window_->status_area()->stop_button()->click();
  close(pipe);
  EXPECT_EQ(WaitForRun(finished), RunOutcome::kStopped);
  const QString question = U(texts::kStopQuestion);
  EXPECT_EQ(dialogs_.questions, (std::vector<QString>{question, question}));
  EXPECT_EQ(Status(), U(ops::texts::kStoppedStatus));
  EXPECT_EQ(test::ReadFile(dir_.Path("out.txt")), "old\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()),
                          std::filesystem::directory_iterator()),
            2);  // the input and the old output
  EXPECT_TRUE(dialogs_.messages.empty());
#endif
}

// The path box's tooltip tells of the file the box names now: each drop or
// edit looks at the new file's first block ("检测中" until then, never the
// file before), and a run tells what it found in the whole file.
TEST_F(RunTest, PathBoxTooltipTellsOfThePathInTheBox) {
  QPlainTextEdit* path_box = window_->run_page()->path_box();
  QSignalSpy settled(window_->run_page()->format_tip(), &PathFormatTip::Settled);
  const auto settle = [&] {
    EXPECT_TRUE(settled.count() > 0 || settled.wait(30000));
    settled.clear();
    return path_box->toolTip();
  };
  test::WriteFile(dir_.Path("gbk.txt"), "a\r\nb\r\n");
  test::WriteFile(dir_.Path("utf8.txt"), "中\n文\n中\n");
  std::filesystem::create_directory(dir_.Path("folder"));
  // UTF-8 in its first megabyte, GBK further on: only the run sees that.
  std::string late_gbk;
  while (late_gbk.size() < (std::size_t{3} << 20)) late_gbk += "中\n";
  late_gbk += "\xD6\xD0\n";
  test::WriteFile(dir_.Path("late.txt"), late_gbk);

  struct Case {
    std::string path;
    const char* tip;  // once the look is done
  };
  const Case cases[] = {
      {dir_.Path("gbk.txt"), "GBK · CR LF"},
      {dir_.Path("utf8.txt"), "UTF-8 · LF"},
      {dir_.Path("folder"), ""},
      {dir_.Path("missing.txt"), ""},
      {dir_.Path("gbk.txt"), "GBK · CR LF"},
      {dir_.Path("late.txt"), "UTF-8 · LF"},
  };
  for (const Case& c : cases) {
    window_->OnFilesDropped(U(c.path));
    EXPECT_EQ(path_box->toolTip(), U("检测中")) << c.path;
    EXPECT_EQ(settle(), U(c.tip)) << c.path;
  }
  // Typed, with Enter after it: the same path.
  path_box->setPlainText(U(dir_.Path("gbk.txt") + "\n"));
  EXPECT_EQ(settle(), U("GBK · CR LF"));

  window_->OnFilesDropped(U(dir_.Path("late.txt")));
  settle();
  dialogs_.save_answers = {U(dir_.Path("out.txt"))};
  QSignalSpy finished(window_.get(), &MainWindow::RunFinished);
  Click("按钮_去除重复");
  EXPECT_EQ(WaitForRun(finished), RunOutcome::kDone);
  EXPECT_EQ(settle(), U("GBK · LF"));
}

// A run's format is not shown once the box names another path: the box is
// changed as the run begins to read, and the tooltip then tells of the new
// path only.
TEST_F(RunTest, PathBoxTooltipIgnoresTheFormatOfAPathNoLongerInTheBox) {
  QPlainTextEdit* path_box = window_->run_page()->path_box();
  test::WriteFile(dir_.Path("utf8.txt"), "中\n文\n中\n");
  test::WriteFile(dir_.Path("gbk.txt"), "a\r\nb\r\n");
  SetPath(dir_.Path("utf8.txt"));
  QObject::connect(
      window_->host(), &WindowHost::PhaseBegun, window_.get(),
      [&](Operation, ops::Phase phase) {
        if (phase == ops::Phase::kRead) SetPath(dir_.Path("gbk.txt"));
      },
      Qt::BlockingQueuedConnection);
  dialogs_.save_answers = {U(dir_.Path("out.txt"))};
  QSignalSpy finished(window_.get(), &MainWindow::RunFinished);
  Click("按钮_去除重复");
  EXPECT_EQ(WaitForRun(finished), RunOutcome::kDone);
  EXPECT_EQ(test::ReadFile(dir_.Path("out.txt")), "中\n文\n");  // the run read the first
  EXPECT_TRUE(QTest::qWaitFor([&] { return path_box->toolTip() == U("GBK · CR LF"); }, 30000));
  QCoreApplication::processEvents();
  EXPECT_EQ(path_box->toolTip(), U("GBK · CR LF"));
}

// The status pane's tooltip tells of the last run that ended, and of it only:
// what a finished run did (counts grouped, bytes as on disk), or how a run
// ended without output; a cancelled run changes nothing.
TEST_F(RunTest, SummaryTellsOfTheLastRunOnly) {
  std::string lines = "\xEF\xBB\xBF";  // UTF-8 with its mark: 3 bytes more on disk
  for (int i = 0; i < 1200; ++i) lines += std::to_string(i % 600) + "\n";
  test::WriteFile(dir_.Path("in.txt"), lines);  // 4,583 bytes; 2,293 without repeats
  test::WriteFile(dir_.Path("empty.txt"), "");
  test::WriteFile(dir_.Path("zero-byte.txt"), std::string("x\r\n\0junk", 8));
  test::WriteFile(dir_.Path("nul_first.txt"), std::string("\0x", 2));
  // The notes a run told follow, also where it wrote nothing.
  const auto noted = [this](const char* name, int at) {
    return U("\n提示 1 条：\n" + dir_.Path(name) + "：第" + std::to_string(at) +
             "字节处有空字符，其后的内容未处理");
  };
  const QString done =
      U("读入 1,200 行，读入 4,583 字节，写出 600 行，写出 2,293 字节，去除重复 600 行");
  bool stop_in_work = false;
  QObject::connect(
      window_->host(), &WindowHost::PhaseBegun, window_.get(),
      [&](Operation, ops::Phase phase) {
        if (!stop_in_work || phase != ops::Phase::kWork) return;
        dialogs_.question_answers = {true};
        window_->status_area()->stop_button()->click();
      },
      Qt::BlockingQueuedConnection);
  struct Case {
    const char* input;
    bool cancel = false;
    bool stop = false;
    RunOutcome outcome;
    QString summary;
  };
  const Case cases[] = {
      {"in.txt", false, false, RunOutcome::kDone, done},
      {"missing.txt", false, false, RunOutcome::kStopped, U(ops::texts::kFailedStatus)},
      {"in.txt", false, false, RunOutcome::kDone, done},
      {"in.txt", true, false, RunOutcome::kCancelled, done},
      {"empty.txt", false, false, RunOutcome::kNoLines, U(ops::texts::kNoLinesStatus)},
      {"zero-byte.txt", false, false, RunOutcome::kDone,
       U("读入 1 行，读入 8 字节，写出 1 行，写出 3 字节，去除重复 0 行") +
           noted("zero-byte.txt", 4)},
      {"nul_first.txt", false, false, RunOutcome::kNoLines,
       U(ops::texts::kNoLinesStatus) + noted("nul_first.txt", 1)},
      {"in.txt", false, false, RunOutcome::kDone, done},
      {"in.txt", false, true, RunOutcome::kStopped, U(ops::texts::kStoppedStatus)},
  };
  QSignalSpy finished(window_.get(), &MainWindow::RunFinished);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    SetPath(dir_.Path(c.input));
    dialogs_.save_answers = {c.cancel ? std::nullopt : std::optional(U(dir_.Path("out.txt")))};
    stop_in_work = c.stop;
    Click("按钮_去除重复");
    EXPECT_EQ(WaitForRun(finished), c.outcome);
    EXPECT_EQ(window_->status_area()->Summary(), c.summary);
  }

  // Stopped while its save dialog is open: cancelled, and the status and the
  // summary say it was stopped.
  stop_in_work = false;
  dialogs_.save_answers = {U(dir_.Path("out.txt"))};
  Click("按钮_去除重复");
  EXPECT_EQ(WaitForRun(finished), RunOutcome::kDone);
  dialogs_.hold_saves = true;
  Click("按钮_去除重复");
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs_.open_save_dialogs() == 1; }, 30000));
  dialogs_.question_answers = {true};
  window_->status_area()->stop_button()->click();
  EXPECT_EQ(WaitForRun(finished), RunOutcome::kCancelled);
  EXPECT_EQ(Status(), U(ops::texts::kStoppedStatus));
  EXPECT_EQ(window_->status_area()->Summary(), U(ops::texts::kStoppedStatus));
}

// The indicator goes from the start to the end once per run and never back,
// through the phases in their order, and rests once the run ended.
TEST_F(RunTest, ProgressGoesOnceFromStartToEndPerRun) {
  std::string lines;
  for (int i = 0; i < 300000; ++i) lines += std::to_string(i % 100000) + "\r\n";
  test::WriteFile(dir_.Path("in.txt"), lines);
  SetPath(dir_.Path("in.txt"));
  std::vector<int> progress;  // as the window thread receives it
  QObject::connect(
      window_->host(), &WindowHost::ProgressChanged, window_.get(),
      [&progress](int permille) { progress.push_back(permille); }, Qt::QueuedConnection);
  std::vector<ops::Phase> phases;
  QObject::connect(
      window_->host(), &WindowHost::PhaseBegun, window_.get(),
      [&phases](Operation, ops::Phase phase) { phases.push_back(phase); }, Qt::QueuedConnection);
  QSignalSpy finished(window_.get(), &MainWindow::RunFinished);
  for (const char* button : {"按钮_去除重复", "按钮_打乱顺序"}) {
    SCOPED_TRACE(button);
    progress.clear();
    phases.clear();
    dialogs_.save_answers = {U(dir_.Path("out.txt"))};
    Click(button);
    EXPECT_EQ(WaitForRun(finished), RunOutcome::kDone);
    QCoreApplication::processEvents();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), -1) << "at rest";
    progress.pop_back();
    int last = 0;
    for (const int permille : progress) {
      if (permille < 0) continue;  // a phase of a length not yet known
      EXPECT_GE(permille, last);
      last = permille;
    }
    EXPECT_EQ(last, 1000);
    EXPECT_EQ(std::count(progress.begin(), progress.end(), 1000), 1);
    EXPECT_EQ(phases,
              (std::vector<ops::Phase>{ops::Phase::kRead, ops::Phase::kWork, ops::Phase::kWrite}));
    EXPECT_EQ(window_->status_area()->progress(), -1);
  }
}

// A stop asked for as any phase of a run begins, on the window thread while
// the run waits there, acts before the run begins another: nothing is written,
// the old output stays, no temporary file is left, and the status and its
// tooltip say "已停止".
TEST_F(RunTest, StopActsInEveryPhase) {
  std::string lines;
  for (int i = 0; i < 300000; ++i) lines += std::to_string(i % 100000) + "=x\r\n";
  test::WriteFile(dir_.Path("in.txt"), lines);
  SetPath(dir_.Path("in.txt"));
  window_->findChild<QPlainTextEdit*>(QStringLiteral("编辑框5"))->setPlainText(U("1|a\n2|bb"));
  window_->findChild<QCheckBox*>(QStringLiteral("选择框2"))->setChecked(true);
  window_->findChild<QLineEdit*>(QStringLiteral("编辑框3"))->setText(U("="));
  struct Case {
    const char* button;
    ops::Phase phase;
  };
  using enum ops::Phase;
  const Case cases[] = {
      {"按钮_去除重复", kRead}, {"按钮_去除重复", kWork}, {"按钮_去除重复", kWrite},
      {"按钮_打乱顺序", kRead}, {"按钮_打乱顺序", kWork}, {"按钮_打乱顺序", kWrite},
      {"按钮_替换文本", kRead}, {"按钮_替换文本", kWork}, {"按钮_提取文本", kRead},
      {"按钮_提取文本", kWork},
  };
  std::optional<ops::Phase> stop_in;
  std::vector<ops::Phase> after_stop;
  bool stopped = false;
  QObject::connect(
      window_->host(), &WindowHost::PhaseBegun, window_.get(),
      [&](Operation, ops::Phase phase) {
        if (stopped) {
          after_stop.push_back(phase);
        } else if (phase == stop_in) {
          stopped = true;
          dialogs_.question_answers = {true};
          window_->status_area()->stop_button()->click();
        }
      },
      Qt::BlockingQueuedConnection);
  QSignalSpy finished(window_.get(), &MainWindow::RunFinished);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.button << ", phase " << static_cast<int>(c.phase));
    test::WriteFile(dir_.Path("out.txt"), "old\r\n");
    stop_in = c.phase;
    stopped = false;
    after_stop.clear();
    dialogs_.save_answers = {U(dir_.Path("out.txt"))};
    Click(c.button);
    EXPECT_EQ(WaitForRun(finished), RunOutcome::kStopped);
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(after_stop.empty());
    EXPECT_EQ(Status(), U(ops::texts::kStoppedStatus));
    EXPECT_EQ(window_->status_area()->Summary(), U(ops::texts::kStoppedStatus));
    EXPECT_EQ(test::ReadFile(dir_.Path("out.txt")), "old\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()),
                            std::filesystem::directory_iterator()),
              2);  // the input and the old output
    EXPECT_TRUE(dialogs_.messages.empty());
  }
}

TEST_F(RunTest, GenerateWritesUtf8WhenTheSaveDialogsUtf8EntryIsChosen) {
  window_->findChild<QLineEdit*>(QStringLiteral("编辑框6"))->setText(U("号"));
  window_->findChild<QLineEdit*>(QStringLiteral("编辑框7"))->setText(U("2"));
  QSignalSpy finished(window_.get(), &MainWindow::RunFinished);
  for (const bool utf8 : {false, true}) {
    dialogs_.choose_utf8 = utf8;
    dialogs_.save_answers = {U(dir_.Path("out.txt"))};
    Click("按钮_生成文本");
    EXPECT_EQ(WaitForRun(finished), RunOutcome::kDone);
    EXPECT_EQ(test::ReadFile(dir_.Path("out.txt")),
              utf8 ? "号\r\n号\r\n" : "\xBA\xC5\r\n\xBA\xC5\r\n");
  }
}

TEST_F(RunTest, PathBoxEmptyOrHintStopsTheClickWithAMessage) {
  for (const std::string& path : {std::string(ops::texts::kPathHint), std::string()}) {
    dialogs_.messages.clear();
    SetPath(path);
    Click("按钮_去除重复");
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(dialogs_.messages[0], U(ops::texts::kNeedPath));
    EXPECT_TRUE(dialogs_.blocking[0]);  // shown on the window thread, blocking the window
    EXPECT_TRUE(dialogs_.offered_paths.empty());
    EXPECT_EQ(window_->runs()->running(), 0);
  }
}

// A path followed by Enter, or pasted with line breaks around it, names the
// file all the same: the line breaks at the ends of the box's text are not part
// of the path. A split names its parts after the path, beside the input.
TEST_F(RunTest, LineBreaksAroundThePathAreNotPartOfIt) {
  const std::string input = dir_.Path("名单 1.txt");
  test::WriteFile(input, "b\r\na\r\nb\r\n");
  auto* path_box = window_->findChild<QPlainTextEdit*>(QStringLiteral("编辑框_文件名"));
  struct Case {
    const char* how;
    std::string before;
    std::string after;
    bool enter = false;  // Enter pressed at the end of the box
  };
  const Case cases[] = {{"LF after", "", "\n"},
                        {"CR LF after", "", "\r\n"},
                        {"pasted between line breaks", "\r\n", "\n\r\n"},
                        {"Enter pressed", "", "", true}};
  QSignalSpy finished(window_.get(), &MainWindow::RunFinished);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    SetPath(c.before + input + c.after);
    if (c.enter) {
      path_box->moveCursor(QTextCursor::End);
      QTest::keyClick(path_box, Qt::Key_Return);
      ASSERT_TRUE(path_box->toPlainText().endsWith(QLatin1Char('\n')));
    }
    std::filesystem::remove(dir_.Path("out.txt"));
    dialogs_.save_answers = {U(dir_.Path("out.txt"))};
    Click("按钮_去除重复");
    EXPECT_EQ(WaitForRun(finished), RunOutcome::kDone);
    EXPECT_EQ(test::ReadFile(dir_.Path("out.txt")), "b\r\na\r\n");
    EXPECT_TRUE(dialogs_.messages.empty());
  }

  window_->findChild<QLineEdit*>(QStringLiteral("编辑框_分割份数"))->setText(QStringLiteral("2"));
  SetPath(input + "\r\n");
  Click("按钮_分割文本");
  EXPECT_EQ(WaitForRun(finished), RunOutcome::kDone);
  EXPECT_EQ(test::ReadFile(input + ".bak1.txt"), "b\r\na\r\n");
  EXPECT_EQ(test::ReadFile(input + ".bak2.txt"), "b\r\n");
  EXPECT_TRUE(dialogs_.messages.empty());

  // The hint with a line break added is, as before, no hint: it passes the
  // hint test and then reads as a missing file.
  SetPath(std::string(ops::texts::kPathHint) + "\n");
  dialogs_.save_answers = {U(dir_.Path("out.txt"))};
  Click("按钮_去除重复");
  EXPECT_EQ(WaitForRun(finished), RunOutcome::kStopped);
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_TRUE(dialogs_.messages[0].startsWith(U(ops::texts::kCannotRead)));
}

TEST_F(RunTest, WorkerMessagesArriveWithoutBlockingTheWindow) {
  SetPath(dir_.Path("missing.txt"));
  dialogs_.save_answers = {U(dir_.Path("out.txt"))};
  QSignalSpy finished(window_.get(), &MainWindow::RunFinished);
  Click("按钮_去除重复");
  EXPECT_EQ(WaitForRun(finished), RunOutcome::kStopped);
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0], U(ops::texts::kCannotRead) + U(dir_.Path("missing.txt")));
  EXPECT_EQ(dialogs_.details[0], QStringLiteral("没有这个文件")) << "the reason, below the message";
  EXPECT_FALSE(dialogs_.blocking[0]);
  EXPECT_FALSE(test::Exists(dir_.Path("out.txt")));
  EXPECT_EQ(Status(), U(ops::texts::kFailedStatus));
}

TEST_F(RunTest, RunsWithoutOutputSaySoInTheStatus) {
  struct Case {
    std::optional<std::string> input;  // nothing: the input does not exist
    RunOutcome outcome;
    std::string_view status;
  };
  const Case cases[] = {{std::nullopt, RunOutcome::kStopped, ops::texts::kFailedStatus},
                        {"", RunOutcome::kNoLines, ops::texts::kNoLinesStatus},
                        {std::string("\0a", 2), RunOutcome::kNoLines, ops::texts::kNoLinesStatus}};
  QSignalSpy finished(window_.get(), &MainWindow::RunFinished);
  for (const Case& c : cases) {
    std::filesystem::remove(dir_.Path("in.txt"));
    if (c.input) test::WriteFile(dir_.Path("in.txt"), *c.input);
    SetPath(dir_.Path("in.txt"));
    dialogs_.save_answers = {U(dir_.Path("out.txt"))};
    Click("按钮_打乱顺序");
    EXPECT_EQ(WaitForRun(finished), c.outcome);
    EXPECT_EQ(Status(), U(c.status));
    EXPECT_FALSE(test::Exists(dir_.Path("out.txt")));
  }
}

TEST_F(RunTest, ClosingTheWindowCancelsARunWaitingForItsSaveDialog) {
  test::WriteFile(dir_.Path("list.txt"), "a\r\n");
  SetPath(dir_.Path("list.txt"));
  dialogs_.hold_saves = true;
  QSignalSpy finished(window_.get(), &MainWindow::RunFinished);
  Click("按钮_去除重复");
  Click("按钮_打乱顺序");
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs_.open_save_dialogs() == 2; }, 30000));

  // Asked first: "no" keeps the window and its runs, "yes" closes it.
  dialogs_.question_answers = {false, true};
  window_->close();
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(dialogs_.open_save_dialogs(), 2);
  window_->close();
  QTRY_VERIFY(!window_->isVisible());
  const QString question = U(texts::kCloseQuestion);
  EXPECT_EQ(dialogs_.questions, (std::vector<QString>{question, question}));
  EXPECT_EQ(WaitForRun(finished), RunOutcome::kCancelled);
  EXPECT_EQ(WaitForRun(finished), RunOutcome::kCancelled);
  EXPECT_EQ(window_->runs()->running(), 0);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()),
                          std::filesystem::directory_iterator()),
            1);  // only the input

  // Nothing more is asked once the window is closing.
  dialogs_.messages.clear();
  Click("按钮_去除重复");
  EXPECT_EQ(WaitForRun(finished), RunOutcome::kCancelled);
  EXPECT_EQ(dialogs_.open_save_dialogs(), 0);
}

TEST_F(RunTest, OverlappingRunsEachWriteTheirOwnOutput) {
  std::string input;
  for (int i = 0; i < 200000; ++i) input += std::to_string(i % 1000) + "\r\n";
  const std::string distinct = input.substr(0, input.size() / 200);
  test::WriteFile(dir_.Path("big.txt"), input);
  SetPath(dir_.Path("big.txt"));
  // The two workers ask in either order; each gets a file of its own.
  dialogs_.save_answers = {U(dir_.Path("first.txt")), U(dir_.Path("second.txt"))};
  QSignalSpy finished(window_.get(), &MainWindow::RunFinished);
  Click("按钮_去除重复");
  Click("按钮_打乱顺序");
  EXPECT_EQ(WaitForRun(finished), RunOutcome::kDone);
  EXPECT_EQ(WaitForRun(finished), RunOutcome::kDone);
  std::string first = test::ReadFile(dir_.Path("first.txt"));
  std::string second = test::ReadFile(dir_.Path("second.txt"));
  if (first.size() > second.size()) std::swap(first, second);
  EXPECT_EQ(first, distinct);              // remove duplicates
  EXPECT_EQ(second.size(), input.size());  // shuffle
  EXPECT_FALSE(window_->status_area()->busy());
}

// Qt's own texts are Chinese: the save dialog's buttons (Qt's own dialog off
// Windows; Windows shows the system's, in the system's language),
// message-box buttons and the yes/no question.
TEST(Chinese, StandardDialogsSpeakChinese) {
  // Built into the program on Windows; from Qt's folder elsewhere.
  const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!QFile::exists(QStringLiteral(":/mirelant/translations/qtbase_zh_CN.qm")) &&
      !QFile::exists(translations + QStringLiteral("/qtbase_zh_CN.qm"))) {
    GTEST_SKIP() << "no qtbase_zh_CN.qm in " << translations.toStdString();
  }
  QtDialogProvider dialogs;
#if defined(Q_OS_WIN)
  const std::vector<const char*> expected = {"确定", "是", "否"};
#else
  const std::vector<const char*> expected = {"保存", "取消", "确定", "是", "否"};
  dialogs.OpenSaveDialog(nullptr, QString(), [](std::optional<SaveChoice>) {});
#endif
  dialogs.OpenMessage(nullptr, QStringLiteral("x"), QString(), false, [] {});
  dialogs.OpenQuestion(nullptr, QStringLiteral("y"), [](bool) {});
  QStringList buttons;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible()) continue;
    for (QDialogButtonBox* box : top->findChildren<QDialogButtonBox*>()) {
      for (QAbstractButton* button : box->buttons()) buttons << button->text();
    }
  }
  dialogs.CloseAll();
  const QString all = buttons.join(QLatin1Char(' '));
  for (const char* text : expected) {
    EXPECT_TRUE(all.contains(U(text))) << text << " not in " << all.toStdString();
  }
}

// The save dialog's file list gives sizes, types and dates as Chinese writes
// them, whatever the system's language ("5 字节", "文件夹", the year first; not
// "5 bytes", "Folder" and "12 Dec"), in columns wide enough for them.
TEST(Chinese, SaveDialogListsSizesTypesAndDatesInChinese) {
#if defined(Q_OS_WIN)
  GTEST_SKIP() << "Windows shows the system's save dialog, which lists files as the system does";
#endif
  test::TempDir dir;
  test::WriteFile(dir.Path("five.txt"), "12345");
  // 217 MiB without the disk space: a file with a hole.
  test::WriteFile(dir.Path("big.txt"), "");
  std::filesystem::resize_file(test::PathOf(dir.Path("big.txt")), std::uintmax_t{217} << 20);
  std::filesystem::create_directory(test::PathOf(dir.Path("文件夹 1")));
  QtDialogProvider dialogs;
  dialogs.OpenSaveDialog(nullptr, U(dir.path().string()), [](std::optional<SaveChoice>) {});
  QTreeView* view = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->isVisible() && qobject_cast<QFileDialog*>(top) != nullptr) {
      view = top->findChild<QTreeView*>(QStringLiteral("treeView"));
    }
  }
  ASSERT_NE(view, nullptr);
  const auto cell = [view](const char* name, int column) {
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row) {
      if (view->model()->index(row, 0, root).data() == U(name)) {
        return view->model()->index(row, column, root).data().toString();
      }
    }
    return QString();
  };
  // The entries' details are gathered on another thread.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return !cell("five.txt", 3).isEmpty() && !cell("big.txt", 3).isEmpty() &&
           !cell("文件夹 1", 3).isEmpty();
  }));
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  EXPECT_EQ(cell("five.txt", 1).toStdString(), "5 字节");
  EXPECT_EQ(cell("big.txt", 1).toStdString(), "217.00 MiB");
  EXPECT_EQ(cell("文件夹 1", 1).toStdString(), "");
  EXPECT_EQ(cell("文件夹 1", 2).toStdString(), "文件夹");
  EXPECT_EQ(cell("five.txt", 2).toStdString(), "纯文本文档");
  const QDateTime modified = QFileInfo(U(dir.Path("five.txt"))).lastModified();
  EXPECT_EQ(cell("five.txt", 3).toStdString(),
            chinese.toString(modified, QLocale::ShortFormat).toStdString());
  // Each detail fits its column, as does the widest date of the year.
  const QAbstractItemView& cells = *view;  // what the list's cells need
  for (const int column : {1, 2, 3}) {
    EXPECT_GE(view->header()->sectionSize(column), cells.sizeHintForColumn(column)) << column;
  }
  const QString widest =
      chinese.toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58)), QLocale::ShortFormat);
  EXPECT_GT(view->header()->sectionSize(3), view->fontMetrics().horizontalAdvance(widest));
  dialogs.CloseAll();
}

// A list whose columns were made for shorter texts is widened to the longest
// size, type and date; a column the user made wider stays so.
TEST(Chinese, DetailColumnsAreWidenedToTheirLongestTexts) {
  struct Case {
    int column;
    QString longest;
  };
  const Case cases[] = {
      {1, QLocale().formattedDataSize(1023)},              // "1,023 字节"
      {1, QLocale().formattedDataSize((1 << 20) - 1000)},  // "1,023.02 KiB"
      {2, U("纯文本文档")},
      {2, U("文件夹")},
      {3, QLocale().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58)), QLocale::ShortFormat)},
  };
  QStandardItemModel model(1, 4);
  QTreeView view;
  view.setModel(&model);
  for (const int column : {1, 2, 3}) view.header()->resizeSection(column, 20);
  FitDetailColumns(view);
  for (const Case& c : cases) {
    EXPECT_GT(view.header()->sectionSize(c.column), view.fontMetrics().horizontalAdvance(c.longest))
        << c.longest.toStdString();
  }
  for (const int column : {1, 2, 3}) {
    view.header()->resizeSection(column, 2000);
    FitDetailColumns(view);
    EXPECT_EQ(view.header()->sectionSize(column), 2000) << column;
  }
}

#if defined(Q_OS_WIN)
// The system's dialog windows this process shows.
int VisibleSystemDialogs() {
  int count = 0;
  EnumWindows(
      [](HWND window, LPARAM counter) -> BOOL {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        wchar_t name[16] = {};
        if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
            GetClassNameW(window, name, 16) > 0 && std::wstring_view(name) == L"#32770") {
          ++*reinterpret_cast<int*>(counter);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count;
}

// The system's save dialogs, each on a thread of its own: closing them (the
// window closing, or stop) answers every open one exactly once, as
// cancelled, before CloseAll returns, and no dialog window is left; so does a
// provider that goes away with a dialog open. The threads' own answers,
// queued meanwhile, change nothing. Where Wine has no display the dialogs
// cannot be shown and answer at once, as cancelled.
TEST(SystemSaveDialogs, ClosedOrAbandonedDialogsAnswerOnceAsCancelled) {
  std::vector<int> answers(4, 0);
  int choices = 0;
  const auto counted = [&](int dialog) {
    return [&answers, &choices, dialog](std::optional<SaveChoice> choice) {
      ++answers[dialog];
      if (choice) ++choices;
    };
  };
  const auto answered = [&] { return std::count(answers.begin(), answers.end(), 1); };
  {
    QtDialogProvider dialogs;
    for (int dialog = 0; dialog < 3; ++dialog) {
      dialogs.OpenSaveDialog(nullptr, QString(), counted(dialog));
    }
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return VisibleSystemDialogs() == 3 || answered() == 3; }, 30000));
    dialogs.CloseAll();
    EXPECT_EQ(answers, (std::vector<int>{1, 1, 1, 0}));
    EXPECT_EQ(VisibleSystemDialogs(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, (std::vector<int>{1, 1, 1, 0}));
    dialogs.OpenSaveDialog(nullptr, QString(), counted(3));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return VisibleSystemDialogs() == 1 || answered() == 4; }, 30000));
  }
  EXPECT_EQ(answers, (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(VisibleSystemDialogs(), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(answers, (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(choices, 0);
}
#endif

// The program itself, started without any display: it says so and points to
// the command line instead of failing inside the window system.
TEST(NoDisplay, ProgramPointsToTheCommandLine) {
  SKIP_ON_WINDOWS("Windows always has its desktop");
#if !defined(_WIN32)
  const std::string command =
      std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '") + MIRELANT_WINDOW_PATH +
      "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string said;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) said += buffer;
  const int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
  EXPECT_NE(said.find("no graphical display"), std::string::npos) << said;
  EXPECT_NE(said.find("mirelant-cli"), std::string::npos) << said;
#endif
}

}  // namespace
}  // namespace mirelant::app

int main(int argc, char** argv) { return mirelant::test::RunWindowTests(argc, argv); }
