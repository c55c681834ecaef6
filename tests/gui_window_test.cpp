// The window's layout, texts and controls, driven offscreen.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include <memory>
#include <ostream>

#include "gui_scripted_dialogs.h"
#include "mirelant/app/integer_edit.h"
#include "mirelant/app/main_window.h"
#include "mirelant/app/pages/extract_page.h"
#include "mirelant/app/path_box_path.h"
#include "mirelant/app/qt_text.h"
#include "mirelant/app/run_summary.h"
#include "mirelant/app/skin.h"
#include "mirelant/app/window_texts.h"
#include "mirelant/ops/catalogue.h"
#include "mirelant/ops/settings.h"

// Readable places in failure messages.
inline void PrintTo(const QRect& r, std::ostream* os) {
  *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace mirelant::app {
namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window receives dialogs_, so every save dialog, message and question it opens during a
    // test is answered by the script and recorded there, and no real dialog blocks the run.
    window_ = std::make_unique<MainWindow>(dialogs_, CreateTextBrowser);
    // Must come before the tests run: the StartUp test shows that until this call the start
    // buttons are disabled, the description box is empty and drops are refused.
    window_->OnMainWindowCreated();
    // Shown, then events processed, so layouts have run and the geometry that later tests measure
    // with mapTo and frameGeometry has settled.
    window_->show();
    QCoreApplication::processEvents();
  }

  // Looks up a descendant of the window by object name as type W; a missing or differently typed
  // widget records a non-fatal failure naming it and yields nullptr, so callers that must
  // dereference check it first.
  template <typename W = QWidget>
  W* Find(const char* name) {
    W* widget = window_->findChild<W*>(U(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  // Selects, from the outside in, every tab page that holds widget.
  void Reveal(QWidget* widget) {
    // Walks from widget up to the window; a widget whose parent is a QStackedWidget inside a
    // QTabWidget is a tab page, so each (tab control, page) pair is collected, innermost first.
    // Example: for a box on a page of 选择夹1, the chain is (选择夹1, that page) then (选择夹2, the page
    // holding 选择夹1).
    std::vector<std::pair<QTabWidget*, QWidget*>> chain;
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
      auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
      if (stack == nullptr) continue;
      if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
        chain.emplace_back(tabs, w);
    }
    // Reverse order selects the outer tab first, so the inner tab control is on a visible page
    // when its own page is chosen.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
      it->first->setCurrentWidget(it->second);
    // Lets the page switches' show and layout events run before the caller measures, clicks or
    // drags onto the widget.
    QCoreApplication::processEvents();
  }

  // Declared before window_; members are destroyed in reverse order, so the window goes first and
  // dialogs_ still exists while it is torn down.
  test::ScriptedDialogs dialogs_;
  std::unique_ptr<MainWindow> window_;
};

TEST_F(WindowTest, CaptionPlaceAndTabs) {
  EXPECT_EQ(window_->windowTitle(), U("MirelantV1.3"));
  // Both place and size are checked exactly, so any change to the window's initial geometry fails
  // here.
  EXPECT_EQ(window_->frameGeometry(), QRect(50, 50, 645, 492));  // offscreen: no frame

  auto* top = Find<QTabWidget>("选择夹2");
  ASSERT_EQ(top->count(), 3);
  EXPECT_EQ(top->tabText(0), U("运行界面"));
  EXPECT_EQ(top->tabText(1), U("软件说明"));
  EXPECT_EQ(top->tabText(2), U("视频教程"));

  // One page an operation, in the catalogue's order, each with its own class
  // and start button.
  auto* inner = Find<QTabWidget>("选择夹1");
  // The catalogue decides both the number of pages and their order: page i must match entry i's
  // title, operation id and start button name.
  const auto operations = ops::Operations();
  ASSERT_EQ(inner->count(), static_cast<int>(operations.size()));
  for (int i = 0; i < inner->count(); ++i) {
    const ops::OperationInfo& op = operations[static_cast<std::size_t>(i)];
    EXPECT_EQ(inner->tabText(i), ToQString(op.page.title)) << i;
    // qobject_cast gives nullptr for a page of any other class, and the ASSERT stops this test
    // before it is dereferenced.
    auto* page = qobject_cast<OperationPage*>(inner->widget(i));
    ASSERT_NE(page, nullptr) << i;
    EXPECT_EQ(page->operation(), op.id);
    EXPECT_EQ(page->start_button()->objectName(), ToQString(op.page.button_name));
  }
}

// Places are measured from the container: the window's client area, a tab
// control's own top-left corner, or a group box.
TEST_F(WindowTest, ControlsSitAtTheirPlacesWithTheirTexts) {
  // One expected control: object name, the container its rect is measured in, that rect, and
  // optionally its text.
  struct Case {
    const char* name;
    const char* container;  // nullptr: the window
    QRect rect;
    const char* text;  // nullptr: not checked here
  };
  // Several start buttons share the rect {542, 107, 80, 32} because each sits at the same place on
  // its own page of 选择夹1; Reveal makes each page current in turn before it is measured.
  const Case cases[] = {
      {"选择夹2", nullptr, {0, 22, 640, 394}, nullptr},
      {"状态条1", nullptr, {0, 441, 334, 20}, nullptr},
      {"编辑框8", nullptr, {656, 128, 208, 104}, nullptr},
      {"透明标签1", "选择夹2", {6, 56, 56, 16}, "文件路径："},
      {"编辑框_文件名", "选择夹2", {70, 55, 546, 48}, "将要处理的文本或者文件夹拖放到此处"},
      {"选择夹1", "选择夹2", {0, 137, 632, 217}, nullptr},
      {"编辑框10", "选择夹2", {5, 26, 619, 360}, nullptr},
      {"按钮_去除重复", "选择夹1", {542, 107, 80, 32}, "去除重复"},
      {"分组框1", "选择夹1", {8, 32, 616, 72}, "功能说明"},
      {"透明标签3",
       "分组框1",
       {11, 16, 581, 33},
       "本功能是去除文本重复行，软件可以处理上千万行的大文本，作者测试处理300万行文本，"
       "大概需要4小时"},
      {"按钮_打乱顺序", "选择夹1", {542, 107, 80, 32}, "打乱顺序"},
      {"透明标签4", "分组框2", {11, 16, 389, 33}, "本功能是随机打乱文本行，重新排列"},
      {"透明标签6", "选择夹1", {310, 107, 56, 32}, "分割份数："},
      {"编辑框_分割份数", "选择夹1", {374, 107, 48, 32}, ""},
      {"透明标签5",
       "分组框3",
       {11, 16, 389, 39},
       "本功能是将一个文本文件平均分割成多个文本文件\r\n\r\n本功能分割后的文本 和原文本同一目录下"},
      {"分组框4", "选择夹1", {8, 33, 616, 72}, "功能说明"},
      {"按钮_合并文本", "选择夹1", {542, 107, 80, 32}, "合并文本"},
      {"选择框1", "选择夹1", {9, 112, 16, 24}, nullptr},
      {"标签4", "选择夹1", {24, 112, 38, 24}, "1.取出"},
      {"标签1", "选择夹1", {122, 112, 5, 24}, "-"},
      {"编辑框2", "选择夹1", {138, 112, 50, 24}, ""},
      {"标签2", "选择夹1", {195, 112, 24, 24}, "中间"},
      {"选择框2", "选择夹1", {9, 144, 16, 24}, nullptr},
      {"标签3", "选择夹1", {124, 144, 24, 24}, "左边"},
      {"编辑框4", "选择夹1", {64, 176, 50, 24}, ""},
      {"标签7", "选择夹1", {124, 176, 24, 24}, "右边"},
      {"按钮_提取文本", "选择夹1", {542, 107, 80, 32}, "提取文本"},
      {"分组框7", "选择夹1", {8, 113, 384, 96}, "替换内容  格式 AAAA|BBBB 一行一个"},
      {"编辑框5", "分组框7", {10, 16, 360, 72}, nullptr},
      {"按钮_替换文本", "选择夹1", {542, 107, 80, 32}, "替换文本"},
      {"按钮1", "选择夹1", {16, 109, 96, 24}, "随机数字1个"},
      {"按钮2", "选择夹1", {124, 109, 96, 24}, "随机字母1个"},
      {"按钮3", "选择夹1", {232, 109, 96, 24}, "随机汉字1个"},
      {"标签8", "选择夹1", {8, 145, 48, 20}, "规则："},
      {"编辑框6", "选择夹1", {74, 145, 160, 20}, ""},
      {"标签9", "选择夹1", {8, 177, 56, 24}, "生成个数："},
      {"编辑框7", "选择夹1", {74, 177, 54, 20}, ""},
      {"分组框8", "选择夹1", {8, 33, 616, 72}, "功能说明"},
      {"透明标签10", "分组框8", {11, 16, 597, 48}, nullptr},
      {"按钮_生成文本", "选择夹1", {542, 107, 80, 32}, "生成文本"},
      // The choices of the list pages, under their explanations.
      {"单选框1", "选择夹1", {8, 110, 156, 24}, "保留第一次出现的行"},
      {"单选框2", "选择夹1", {172, 110, 168, 24}, "保留最后一次出现的行"},
      {"单选框3", "选择夹1", {8, 138, 156, 24}, "只保留重复过的行"},
      {"单选框4", "选择夹1", {172, 138, 168, 24}, "只保留没有重复的行"},
      {"选择框4", "选择夹1", {8, 170, 112, 24}, "统计出现次数"},
      {"选择框5", "选择夹1", {128, 170, 100, 24}, "忽略大小写"},
      {"选择框6", "选择夹1", {236, 170, 120, 24}, "忽略首尾空格"},
      {"分组框9", "选择夹1", {8, 33, 616, 72}, "功能说明"},
      {"透明标签12", "选择夹1", {6, 110, 64, 28}, "对比文件："},
      {"编辑框_对比文件", "选择夹1", {70, 108, 462, 32}, ""},
      {"单选框5", "选择夹1", {8, 146, 190, 24}, "删除对比文件中出现的行"},
      {"单选框6", "选择夹1", {206, 146, 200, 24}, "只保留对比文件中也有的行"},
      {"选择框7", "选择夹1", {8, 174, 100, 24}, "保留重复行"},
      {"选择框8", "选择夹1", {116, 174, 100, 24}, "忽略大小写"},
      {"选择框9", "选择夹1", {224, 174, 120, 24}, "忽略首尾空格"},
      {"按钮_对比文本", "选择夹1", {542, 107, 80, 32}, "对比文本"},
  };
  for (const Case& c : cases) {
    // Adds the control's name to every failure reported inside this iteration.
    SCOPED_TRACE(c.name);
    QWidget* widget = Find(c.name);
    ASSERT_NE(widget, nullptr);
    // Controls on pages that are not current would be measured hidden, so their pages are selected
    // first.
    Reveal(widget);
    // mapTo needs the container to be an ancestor of the widget; a nullptr container measures from
    // the window itself.
    QWidget* container = c.container ? Find(c.container) : window_.get();
    // The rect is the widget's top-left mapped into the container plus its size; e.g. 选择夹1 maps to
    // (0, 137) inside 选择夹2.
    EXPECT_EQ(QRect(widget->mapTo(container, QPoint(0, 0)), widget->size()), c.rect);
    if (c.text == nullptr) continue;
    // The five classes below are separate branches of the widget hierarchy, so at most one cast
    // succeeds; a widget of any other class leaves text empty and only matches an expected "".
    QString text;
    if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
    if (auto* group = qobject_cast<QGroupBox*>(widget)) text = group->title();
    if (auto* line = qobject_cast<QLineEdit*>(widget)) text = line->text();
    if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) text = box->toPlainText();
    EXPECT_EQ(text, U(c.text));
  }
}

TEST_F(WindowTest, ExplanationsAndDescriptionSayWhatTheyMust) {
  // The generate page's explanation must name all three placeholder characters and carry both
  // example rules.
  const QString generate = Find<QLabel>("透明标签10")->text();
  EXPECT_TRUE(generate.contains(U("%代表一个随机数字，#代表一个随机字母，*代表一个随机汉字")));
  EXPECT_TRUE(generate.contains(U("135535%%%%%")));
  EXPECT_TRUE(generate.contains(U("%%%%%@")));

  const QString description = Find<QPlainTextEdit>("编辑框10")->toPlainText();
  const char* features[] = {
      "1."
      "集成多个常用文本操作功能，去除重复、打乱顺序、分割文本、合并文本、提取文本、文本替换、文本生"
      "成",
      "2.绿色软件 不需要安装 ", "3.文本处理速度快，不出错，并可以处理超大文本",
      "4.以后会根据客户需求不断添加新的实用功能"};
  // Splitting on '\n' makes each feature match a whole line, so the trailing space after feature 2
  // must be kept exactly.
  const QStringList lines = description.split(QLatin1Char('\n'));
  for (const char* feature : features) EXPECT_TRUE(lines.contains(U(feature))) << feature;
  EXPECT_TRUE(description.contains(U("%代表一个随机数字，#代表一个随机字母，*代表一个随机汉字")));

  // The operations' fixed settings sit in the box outside the visible area.
  QString settings = Find<QPlainTextEdit>("编辑框8")->toPlainText();
  // The box shows lines with '\n' while kOperationSettings uses CR LF, so the box text is
  // converted before the byte-for-byte comparison.
  settings.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  EXPECT_EQ(settings.toStdString(), std::string(ops::kOperationSettings));
}

// Builds its own window without OnMainWindowCreated, to see the state before start-up has run,
// then after it.
TEST(StartUp, StartButtonsAreEnabledOnlyWhenStartUpHasRun) {
  test::ScriptedDialogs dialogs;
  // Not shown: the checks here read enabled state, text and acceptDrops only.
  MainWindow window(dialogs, CreateTextBrowser);
  // Names come from the catalogue, so any page added to it is covered by both loops.
  std::vector<QString> buttons;  // every page's start button
  for (const ops::OperationInfo& op : ops::Operations()) {
    buttons.push_back(ToQString(op.page.button_name));
  }
  for (const QString& name : buttons) {
    EXPECT_FALSE(window.findChild<QPushButton*>(name)->isEnabled()) << name.toStdString();
  }
  EXPECT_TRUE(window.findChild<QPlainTextEdit*>(U("编辑框10"))->toPlainText().isEmpty());
  // Drops are refused until start-up has run, and accepted after it.
  EXPECT_FALSE(window.acceptDrops());

  window.OnMainWindowCreated();
  for (const QString& name : buttons) {
    EXPECT_TRUE(window.findChild<QPushButton*>(name)->isEnabled()) << name.toStdString();
  }
  EXPECT_EQ(window.findChild<QPlainTextEdit*>(U("编辑框10"))->toPlainText(),
            U(texts::kDescription));
  EXPECT_TRUE(window.acceptDrops());
}

// Sends a whole drag (enter, then drop) to target; true when the drag was taken.
bool Drag(QWidget* target, QMimeData* data,
          Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction) {
  // The drag lands at the target's centre, inside any control regardless of its size.
  const QPoint at(target->width() / 2, target->height() / 2);
  QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  // As in a real drag, a target that refuses the enter never receives the drop, and the drag
  // counts as not taken.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, actions, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  // The caller keeps ownership of data; the events only borrow it.
  return drop.isAccepted();
}

// Drops onto the path box, the rules box, the description and a label on the generate page must
// all end up in the path box.
TEST_F(WindowTest, DroppedFileOrFolderLandsInThePathBoxFromAnyControl) {
  auto* path_box = Find<QPlainTextEdit>("编辑框_文件名");
  // The hint is the path box's text as the window opens; it is put back before each case so every
  // drop starts from the same text.
  const QString hint = path_box->toPlainText();
  struct Case {
    const char* target;
    QStringList paths;
    const char* expected;
  };
  const Case cases[] = {
      {"编辑框_文件名", {"/data/list.txt"}, "/data/list.txt"},
      {"编辑框5", {"/data/a.txt", "/data/b.txt", "/data/c.txt"}, "/data/a.txt"},
      {"编辑框10", {"/data/folder"}, "/data/folder"},
      {"标签8", {"/data/名单 1.txt"}, "/data/名单 1.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    path_box->setPlainText(hint);
    QWidget* target = Find(c.target);
    Reveal(target);
    // A QPlainTextEdit receives drag events through its viewport, so that is where they are sent.
    if (auto* box = qobject_cast<QPlainTextEdit*>(target)) target = box->viewport();
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : c.paths) urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    // Case 编辑框5 drops three files and expects only the first in the box.
    EXPECT_TRUE(Drag(target, &data));
    // In the system's form (on Windows with backslashes, as Explorer shows it).
    EXPECT_EQ(path_box->toPlainText(), QDir::toNativeSeparators(U(c.expected)));
  }
  // Several paths are handed over with CR LF after each; the box keeps the first.
  QMimeData three;
  // Each path, the last included, is followed by CR LF; the expected text for two paths therefore
  // ends with CR LF.
  three.setUrls({QUrl::fromLocalFile("/x/1"), QUrl::fromLocalFile("/x/2")});
  EXPECT_EQ(DropTarget::DroppedText(&three), QDir::toNativeSeparators(U("/x/1")) + U("\r\n") +
                                                 QDir::toNativeSeparators(U("/x/2")) + U("\r\n"));
}

TEST_F(WindowTest, AFileDroppedOntoTheOtherFileBoxLandsThere) {
  // The compare page's own path box takes what is dropped onto it; a drop
  // anywhere else on that page still fills the path box.
  auto* path_box = Find<QPlainTextEdit>("编辑框_文件名");
  auto* other_box = Find<QPlainTextEdit>("编辑框_对比文件");
  path_box->setPlainText(U("/kept.txt"));
  Reveal(other_box);
  QMimeData two;
  two.setUrls({QUrl::fromLocalFile(U("/data/黑名单.txt")), QUrl::fromLocalFile(U("/data/b.txt"))});
  // The compare page's own box keeps only the first of the two dropped paths and the main path box
  // stays as it was.
  EXPECT_TRUE(Drag(other_box->viewport(), &two));
  const QString blacklist = QDir::toNativeSeparators(U("/data/黑名单.txt"));
  EXPECT_EQ(other_box->toPlainText(), blacklist);
  EXPECT_EQ(path_box->toPlainText(), U("/kept.txt"));

  QMimeData list;
  list.setUrls({QUrl::fromLocalFile(U("/data/list.txt"))});
  EXPECT_TRUE(Drag(Find("选择框7"), &list));
  EXPECT_EQ(path_box->toPlainText(), QDir::toNativeSeparators(U("/data/list.txt")));
  EXPECT_EQ(other_box->toPlainText(), blacklist);
}

TEST_F(WindowTest, TheListPagesAskForWhatTheirChoicesSay) {
  RunPage* run = window_->run_page();
  // As the page opens, remove duplicates does what it always did.
  const ops::RunRequest plain = run->RequestsOf(ops::Operation::kRemoveDuplicates).at(0);
  EXPECT_EQ(plain.keep, ops::KeepMode::kFirst);
  EXPECT_FALSE(plain.count_lines);
  EXPECT_TRUE(plain.key_rule.exact());
  const std::pair<const char*, ops::KeepMode> keeps[] = {{"单选框2", ops::KeepMode::kLast},
                                                         {"单选框3", ops::KeepMode::kRepeated},
                                                         {"单选框4", ops::KeepMode::kSingle},
                                                         {"单选框1", ops::KeepMode::kFirst}};
  for (const auto& [box, keep] : keeps) {
    // Checking a radio button unchecks the others of its group, so each request shows exactly one
    // keep mode.
    Find<QRadioButton>(box)->setChecked(true);
    EXPECT_EQ(run->RequestsOf(ops::Operation::kRemoveDuplicates).at(0).keep, keep) << box;
  }
  Find<QCheckBox>("选择框4")->setChecked(true);
  Find<QCheckBox>("选择框6")->setChecked(true);
  const ops::RunRequest dedup = run->RequestsOf(ops::Operation::kRemoveDuplicates).at(0);
  EXPECT_TRUE(dedup.count_lines);
  EXPECT_EQ(dedup.key_rule, (KeyRule{false, true}));

  // The compare page: subtract as it opens; the other file read again, as
  // its box stands, when the run reads it.
  auto* other_box = Find<QPlainTextEdit>("编辑框_对比文件");
  // The trailing '\n' typed into the box does not reach other_path.
  other_box->setPlainText(U("/数据/黑名单.txt\n"));
  const ops::RunRequest subtract = run->RequestsOf(ops::Operation::kCompare).at(0);
  EXPECT_EQ(subtract.compare_mode, ops::CompareMode::kSubtract);
  EXPECT_FALSE(subtract.keep_duplicates);
  EXPECT_EQ(subtract.other_path, "/数据/黑名单.txt");
  other_box->setPlainText(U("/数据/用过的号码.txt"));
  // A request built earlier still reads the box as it stands now through live(), with version 0.
  EXPECT_EQ(subtract.live(ops::Field::kOtherPath, 0)->text, "/数据/用过的号码.txt");
  Find<QRadioButton>("单选框6")->setChecked(true);
  for (const char* box : {"选择框7", "选择框8"}) Find<QCheckBox>(box)->setChecked(true);
  const ops::RunRequest intersect = run->RequestsOf(ops::Operation::kCompare).at(0);
  EXPECT_EQ(intersect.compare_mode, ops::CompareMode::kIntersect);
  EXPECT_TRUE(intersect.keep_duplicates);
  EXPECT_EQ(intersect.key_rule, (KeyRule{true, false}));
  // Choosing on one page leaves the other page's choice alone.
  EXPECT_TRUE(Find<QRadioButton>("单选框1")->isChecked());
}

TEST_F(WindowTest, DragsWithoutALocalPathAreNotTakenAsPaths) {
  auto* path_box = Find<QPlainTextEdit>("编辑框_文件名");
  path_box->setPlainText(U("/kept.txt"));
  auto* rules = Find<QPlainTextEdit>("编辑框5");
  Reveal(rules);

  QMimeData text_only;
  // Text without URLs carries no path; the drag's result is ignored and only the unchanged path
  // box is checked.
  text_only.setText(U("/not/a/drop.txt"));
  Drag(rules->viewport(), &text_only);
  EXPECT_EQ(path_box->toPlainText(), U("/kept.txt"));

  QMimeData web;
  // A URL that is not a local file is refused at the drag itself.
  web.setUrls({QUrl(QStringLiteral("https://example.com/a.txt"))});
  EXPECT_FALSE(Drag(Find("标签8"), &web));
  EXPECT_EQ(path_box->toPlainText(), U("/kept.txt"));

  // A drag that could only move the file away is refused.
  QMimeData move_only;
  // A local file offered with only MoveAction is refused as well.
  move_only.setUrls({QUrl::fromLocalFile("/data/list.txt")});
  EXPECT_FALSE(Drag(Find("标签8"), &move_only, Qt::MoveAction));
  EXPECT_EQ(path_box->toPlainText(), U("/kept.txt"));
}

TEST_F(WindowTest, ModeBoxesActAsAChoiceUnderTheMouse) {
  auto* box1 = Find<QCheckBox>("选择框1");
  auto* box2 = Find<QCheckBox>("选择框2");
  auto* box3 = Find<QCheckBox>("选择框3");
  Reveal(box1);
  // The modes a click of the start button would run.
  const auto modes = [this] {
    std::vector<std::optional<ops::ExtractMode>> runs;
    for (const ops::RunRequest& request : window_->run_page()->RequestsOf(ops::Operation::kExtract))
      runs.push_back(request.extract_mode);
    return runs;
  };

  QTest::mouseClick(box1, Qt::LeftButton);
  EXPECT_TRUE(box1->isChecked());
  // setChecked goes around the mouse handling, so both box1 and box3 end up checked and two
  // requests result.
  box3->setChecked(true);  // as the keyboard can
  EXPECT_EQ(modes(), (std::vector<std::optional<ops::ExtractMode>>{ops::ExtractMode::kBetween,
                                                                   ops::ExtractMode::kRight}));
  // A left click on an unchecked box checks it and clears the other two.
  QTest::mouseClick(box2, Qt::LeftButton);
  EXPECT_FALSE(box1->isChecked());
  EXPECT_TRUE(box2->isChecked());
  EXPECT_FALSE(box3->isChecked());
  EXPECT_EQ(modes(), std::vector<std::optional<ops::ExtractMode>>{ops::ExtractMode::kLeft});

  QTest::mouseClick(box2, Qt::LeftButton);  // the checked box: nothing else changes, it unchecks
  EXPECT_FALSE(box1->isChecked() || box2->isChecked() || box3->isChecked());
  // No mode: one request, which the tests before a run refuse.
  EXPECT_EQ(modes(), std::vector<std::optional<ops::ExtractMode>>{std::nullopt});

  // Another button than the left one clears nothing.
  box1->setChecked(true);
  // A right click on box3 must not clear box1.
  QTest::mouseClick(box3, Qt::RightButton);
  EXPECT_TRUE(box1->isChecked());
}

TEST_F(WindowTest, NumberBoxesRefuseOtherCharactersAndNormaliseOnLeaving) {
  // Both number boxes must behave the same, so each runs the same typing and focus-out cases.
  for (const char* name : {"编辑框_分割份数", "编辑框7"}) {
    SCOPED_TRACE(name);
    auto* box = Find<QLineEdit>(name);
    Reveal(box);
    box->clear();
    // The letter is refused as typed, so "12a3" leaves "123".
    QTest::keyClicks(box, QStringLiteral("12a3"));
    EXPECT_EQ(box->text(), QStringLiteral("123"));
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QStringLiteral("12"));

    struct Case {
      const char* typed;
      const char* left;
    };
    // What focus-out leaves: zero becomes empty, values beyond the int range are clamped to its
    // ends, leading zeros go, text after a non-leading minus is dropped, and a lone minus becomes
    // empty.
    const Case cases[] = {{"0", ""},
                          {"99999999999", "2147483647"},
                          {"-99999999999", "-2147483648"},
                          {"007", "7"},
                          {"12-3", "12"},
                          {"-", ""},
                          {"-15", "-15"}};
    for (const Case& c : cases) {
      // setText goes around the key filter, so these texts reach the box as written and only the
      // focus-out below normalises them.
      box->setText(QString::fromLatin1(c.typed));
      // A focus-out event sent directly triggers the normalisation without moving real focus,
      // which the offscreen platform may not provide.
      QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
      QApplication::sendEvent(box, &out);
      EXPECT_EQ(box->text(), QString::fromLatin1(c.left)) << c.typed;
    }
  }
  // A changed text puts the caret where the selection started (a short
  // number, which fits its box in any font).
  auto* count = Find<QLineEdit>("编辑框7");
  count->setText(QStringLiteral("000123"));
  // The selection starts at 2; after "000123" becomes "123" the caret is expected at 2 and the
  // selection cleared.
  count->setSelection(2, 2);
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(count, &out);
  EXPECT_EQ(count->text(), QStringLiteral("123"));
  EXPECT_EQ(count->cursorPosition(), 2);
  EXPECT_FALSE(count->hasSelectedText());
  // A number wider than its box shows its start, not "483647".
  auto* parts = Find<QLineEdit>("编辑框_分割份数");
  // Eleven nines clamp to 2147483647, and the caret at 0 keeps the number's start in view.
  parts->setText(QStringLiteral("99999999999"));
  QApplication::sendEvent(parts, &out);
  EXPECT_EQ(parts->text(), QStringLiteral("2147483647"));
  EXPECT_EQ(parts->cursorPosition(), 0);
}

TEST_F(WindowTest, InsertButtonsPutPlaceholdersAtTheCaretAndLeaveTheClipboardAlone) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // setMimeData hands this object to the clipboard, which then owns it.
  auto* before = new QMimeData;
  before->setText(U("剪贴板原文"));
  // An extra format besides the text shows that the clipboard's whole content survives the insert
  // buttons, not only its text.
  before->setData(QStringLiteral("application/x-mirelant-probe"), QByteArray("\x01\x02", 2));
  clipboard->setMimeData(before);

  auto* rule = Find<QLineEdit>("编辑框6");
  Reveal(rule);
  rule->setText(QStringLiteral("ab"));
  // The caret sits between "a" and "b", so 按钮2 inserts its placeholder there, giving "a#b".
  rule->setCursorPosition(1);
  QTest::mouseClick(Find("按钮2"), Qt::LeftButton);
  EXPECT_EQ(rule->text(), QStringLiteral("a#b"));

  rule->setText(QStringLiteral("ab"));
  // With everything selected, 按钮1 replaces the selection with "%", and 按钮3 then inserts "*" at the
  // caret after it.
  rule->selectAll();
  QTest::mouseClick(Find("按钮1"), Qt::LeftButton);
  EXPECT_EQ(rule->text(), QStringLiteral("%"));
  QTest::mouseClick(Find("按钮3"), Qt::LeftButton);
  EXPECT_EQ(rule->text(), QStringLiteral("%*"));

  const QMimeData* after = clipboard->mimeData();
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->text(), U("剪贴板原文"));
  EXPECT_EQ(after->data(QStringLiteral("application/x-mirelant-probe")), QByteArray("\x01\x02", 2));
}

TEST_F(WindowTest, TutorialLoadsEachTimeItsPageIsSelected) {
  VideoPage* video = window_->video_page();
  // Counts TutorialLoading emissions; each selection of the video page must emit once, reselection
  // included.
  QSignalSpy loads(video, &VideoPage::TutorialLoading);
  QTabWidget* top = window_->pages();
  // The view is there, hidden, from the start; nothing is loaded until the page is selected.
  auto* view = Find<QTextBrowser>("超文本浏览框1");
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->isVisible());
  EXPECT_TRUE(view->source().isEmpty());

  // Selecting the description page loads nothing.
  top->setCurrentIndex(1);  // "软件说明"
  EXPECT_EQ(loads.count(), 0);
  top->setCurrentIndex(2);
  EXPECT_EQ(loads.count(), 1);
  top->setCurrentIndex(0);
  // Leaving the video page and returning loads it again, giving two loads in all.
  top->setCurrentIndex(2);
  EXPECT_EQ(loads.count(), 2);
  // The page's own counter must agree with the signal count.
  EXPECT_EQ(video->loads(), 2);

  EXPECT_TRUE(view->isVisible());
  // The view takes the same place in 选择夹2 as 编辑框10, {5, 26, 619, 360}.
  EXPECT_EQ(QRect(view->mapTo(top, QPoint(0, 0)), view->size()), QRect(5, 26, 619, 360));
  // The view's source is the address VideoPageAddress returns, and its text holds "使用教程".
  EXPECT_EQ(view->source(), VideoPageAddress());
  EXPECT_TRUE(view->toPlainText().contains(U("使用教程")));  // shipped inside the program
}

// A run reads the fields of its page, as typed, through its live form: again
// only after an edit, and the mark boxes of the mode it runs in.
TEST_F(WindowTest, RunsReadTheirFieldsAsTheyStandAfterEachEdit) {
  RunPage* run = window_->run_page();
  auto* rule = Find<QLineEdit>("编辑框6");
  rule->setText(U("号%"));
  const ops::RunRequest generate = run->RequestsOf(ops::Operation::kGenerate).at(0);
  // The request holds the text at the time it was built.
  EXPECT_EQ(generate.generate_rule, "号%");
  const std::optional<ops::FieldText> first = generate.live(ops::Field::kGenerateRule, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->text, "号%");
  // Asking with the version just read gives nothing, because the box has not changed since.
  EXPECT_FALSE(generate.live(ops::Field::kGenerateRule, first->version));  // not changed
  // After an edit the same version yields the new text, so a run rereads a field only when it
  // changed.
  rule->setText(U("#%"));
  const std::optional<ops::FieldText> edited =
      generate.live(ops::Field::kGenerateRule, first->version);
  ASSERT_TRUE(edited);
  EXPECT_EQ(edited->text, "#%");

  // The rules box's lines reach the run separated by CR LF.
  Find<QPlainTextEdit>("编辑框5")->setPlainText(QStringLiteral("a|b\nc|d"));
  const ops::RunRequest replace = run->RequestsOf(ops::Operation::kReplace).at(0);
  EXPECT_EQ(replace.rules, "a|b\r\nc|d");
  EXPECT_EQ(replace.live(ops::Field::kRules, 0)->text, "a|b\r\nc|d");

  Find<QPlainTextEdit>("编辑框_文件名")->setPlainText(U("/数据/list.txt"));
  EXPECT_EQ(replace.live(ops::Field::kInputPath, 0)->text, "/数据/list.txt");
  EXPECT_EQ(run->RequestsOf(ops::Operation::kReplace).at(0).input_path, "/数据/list.txt");
  // A trailing newline in the path box is dropped from the live path, as PathInPathBox does.
  Find<QPlainTextEdit>("编辑框_文件名")->setPlainText(U("/数据/list.txt\n"));
  EXPECT_EQ(replace.live(ops::Field::kInputPath, 0)->text, "/数据/list.txt");

  // "left of" reads 编辑框3, "right of" 编辑框4, "between" 编辑框1 and 编辑框2.
  auto* extract = run->page_as<ExtractPage>(ops::Operation::kExtract);
  // Marks 1 to 4 get texts "1" to "4", so each mode's expected marks show which box it reads.
  for (int i = 1; i <= 4; ++i) extract->mark(i)->setText(QString::number(i));
  for (ops::ExtractMode mode :
       {ops::ExtractMode::kBetween, ops::ExtractMode::kLeft, ops::ExtractMode::kRight}) {
    // setChecked bypasses the click handling, so all three modes stay checked and three requests
    // are built.
    extract->mode_box(mode)->setChecked(true);
  }
  const std::vector<ops::RunRequest> modes = run->RequestsOf(ops::Operation::kExtract);
  ASSERT_EQ(modes.size(), 3u);
  // Between reads "1" and "2", left reads "3", right reads "4"; the one-mark modes leave
  // second_mark empty.
  const std::pair<std::string, std::string> marks[] = {{"1", "2"}, {"3", ""}, {"4", ""}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(modes[i].first_mark, marks[i].first) << i;
    EXPECT_EQ(modes[i].live(ops::Field::kFirstMark, 0)->text, marks[i].first) << i;
    EXPECT_EQ(modes[i].second_mark, marks[i].second) << i;
  }
  // modes[0] was built before this edit, yet its live second mark shows the new text.
  extract->mark(2)->setText(U("二"));
  EXPECT_EQ(modes[0].live(ops::Field::kSecondMark, 0)->text, "二");
}

// The path in the path box: without the line breaks at the ends of its text,
// except where that would leave the hint or nothing, which are kept as typed
// so that the hint test sees the text as typed.
TEST(PathBox, PathIsTheTextWithoutLineBreaksAtItsEnds) {
  const QString hint = ToQString(ops::texts::kPathHint);
  struct Case {
    QString text;
    QString path;
  };
  // Leading and trailing CR and LF are stripped unless the result would be empty or exactly the
  // hint; e.g. "\n" + hint + "x\n" strips to hint + "x", which is neither, so it is returned
  // stripped.
  const Case cases[] = {
      {U("/数据/list.txt"), U("/数据/list.txt")},
      {U("/数据/list.txt\r\n"), U("/数据/list.txt")},
      {U("/数据/list.txt\n"), U("/数据/list.txt")},
      {U("\r\n\n/数据/list.txt\r\r\n"), U("/数据/list.txt")},
      {U("/数据/a\r\nb.txt"), U("/数据/a\r\nb.txt")},      // inside the path: kept
      {U(" /数据/list.txt \t"), U(" /数据/list.txt \t")},  // other blanks: kept
      {U(""), U("")},
      {U("\r\n"), U("\r\n")},
      {hint, hint},
      {hint + U("x"), hint + U("x")},
      {hint + U("\r\n"), hint + U("\r\n")},
      {U("\n") + hint, U("\n") + hint},
      {U("\n") + hint + U("x\n"), hint + U("x")},
  };
  for (const Case& c : cases) {
    // Compared as std::string so a failure prints readable text.
    EXPECT_EQ(PathInPathBox(c.text).toStdString(), c.path.toStdString()) << c.text.toStdString();
  }
}

// The summary shows what the run knew, large counts grouped by threes;
// duplicates only where every line was seen.
TEST(RunSummaryText, TellsWhatTheRunKnew) {
  struct Case {
    ops::Operation op;
    ops::RunSummary summary;
    const char* text;
  };
  // Builds a summary with only lines read, lines written and cut set; the other fields stay at
  // their defaults.
  auto summary = [](std::optional<std::int64_t> read, std::optional<std::int64_t> written,
                    bool cut = false) {
    ops::RunSummary s;
    s.lines_read = read;
    s.lines_written = written;
    s.cut = cut;
    return s;
  };
  // No lines written but three parts: the split text reports three files instead of lines.
  ops::RunSummary split = summary(10, std::nullopt);
  split.parts = 3;
  ops::RunSummary merge;
  merge.files = 2;
  merge.bytes_written = 6;
  ops::RunSummary compare = summary(5, 2);
  compare.other_lines_read = 3;
  // Duplicates are read minus written: 5 - 3 = 2 in the first case and 10,000,000 - 4,800,000 =
  // 5,200,000 in the last; with cut set the duplicate count is left out.
  const Case cases[] = {
      {ops::Operation::kRemoveDuplicates, summary(5, 3), "读入 5 行，写出 3 行，去除重复 2 行"},
      {ops::Operation::kRemoveDuplicates, summary(5, 2, true), "读入 5 行，写出 2 行"},
      {ops::Operation::kShuffle, summary(5, 5), "读入 5 行，写出 5 行"},
      {ops::Operation::kSplit, split, "读入 10 行，写出 3 个文件"},
      {ops::Operation::kMerge, merge, "合并 2 个文件，写出 6 字节"},
      {ops::Operation::kGenerate, ops::RunSummary(), ""},
      {ops::Operation::kCompare, compare, "读入 5 行，对比文件 3 行，写出 2 行"},
      {ops::Operation::kRemoveDuplicates, summary(10000000, 4800000),
       "读入 10,000,000 行，写出 4,800,000 行，去除重复 5,200,000 行"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SummaryText(c.op, c.summary), QString::fromUtf8(c.text));
  }
}

// Notes follow the summary: their count, then each, at most twenty.
TEST(RunSummaryText, NotesFollowTheSummary) {
  const QString summary = QString::fromUtf8("合并 2 个文件");
  // With no notes the summary comes back unchanged.
  EXPECT_EQ(WithNotes(summary, {}), summary);
  EXPECT_EQ(WithNotes(summary, {"跳过：/t/a（没有权限）", "跳过：/t/b/（没有权限）"}),
            QString::fromUtf8("合并 2 个文件\n提示 2 条：\n跳过：/t/a（没有权限）\n"
                              "跳过：/t/b/（没有权限）"));
  std::vector<std::string> many;
  for (int i = 0; i < 25; ++i) many.push_back("n" + std::to_string(i));
  // An empty summary adds no line of its own, so the header is the first line.
  const QStringList lines = WithNotes(QString(), many).split('\n');
  // 22 lines for 25 notes: the header, the first 20 notes (n0 to n19 at indices 1 to 20) and a
  // closing "……" line.
  ASSERT_EQ(lines.size(), 22);
  EXPECT_EQ(lines.front(), QString::fromUtf8("提示 25 条："));
  EXPECT_EQ(lines[20], QString::fromUtf8("n19"));
  EXPECT_EQ(lines.back(), QString::fromUtf8("……"));
}

TEST(Skin, HueAndSaturationAreClampedToTheirRanges) {
  struct Case {
    int hue, saturation, clamped_hue, clamped_saturation;
  };
  // Hue is clamped to [-180, 180] and saturation to [-100, 100]; values already at the ends stay
  // as they are.
  const Case cases[] = {{0, 0, 0, 0},
                        {200, -150, 180, -100},
                        {-181, 0, -180, 0},
                        {180, 100, 180, 100},
                        {-180, -100, -180, -100}};
  for (const Case& c : cases) {
    const SkinAdjustment a = ClampSkinAdjustment(c.hue, c.saturation);
    EXPECT_EQ(a.hue, c.clamped_hue) << c.hue;
    EXPECT_EQ(a.saturation, c.clamped_saturation) << c.saturation;
  }
}

TEST(Skin, BuiltInThemeParsesAndShiftsColoursButNotGreys) {
  const std::optional<Theme> theme = ParseTheme(BuiltInSkin());
  ASSERT_TRUE(theme.has_value());
  EXPECT_EQ(theme->style, QStringLiteral("Fusion"));
  EXPECT_FALSE(theme->style_sheet.isEmpty());

  // Text without the expected form is rejected, and so is a theme naming a colour role that does
  // not exist.
  EXPECT_FALSE(ParseTheme(QByteArray("not a theme")).has_value());
  EXPECT_FALSE(ParseTheme(QByteArray("mirelant-theme 1\ncolor NoSuchRole #ffffff\n")).has_value());

  QPalette palette;
  palette.setColor(QPalette::Highlight, QColor(255, 0, 0));
  palette.setColor(QPalette::Window, QColor(128, 128, 128));
  // Hue 400 clamps to 180, turning pure red (hue 0) to hue 180; saturation -50 halves 255, and the
  // expected result is 255 - 127.
  const QPalette shifted = ShiftPalette(palette, ClampSkinAdjustment(400, -50));
  EXPECT_EQ(shifted.color(QPalette::Highlight).hsvHue(), 180);
  EXPECT_EQ(shifted.color(QPalette::Highlight).hsvSaturation(), 255 - 127);
  // A grey has no hue or saturation to shift, so it must come back unchanged.
  EXPECT_EQ(shifted.color(QPalette::Window), QColor(128, 128, 128));
}

}  // namespace
}  // namespace mirelant::app

// RunWindowTests creates the one QApplication before any test builds a widget.
int main(int argc, char** argv) { return mirelant::test::RunWindowTests(argc, argv); }
