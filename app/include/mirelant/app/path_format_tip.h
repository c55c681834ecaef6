#pragma once
// The tooltip of the path box 编辑框_文件名: the format of the file the box
// names now. When the box's path changes (a drop, typing), the file's first
// block is looked at on a thread of its own, never on the window thread:
// meanwhile the tooltip says "检测中", then the format it shows, or nothing
// for what is no readable file (a folder, a missing file). A run that read
// the file tells the format it found, which is shown as long as the box still
// names that file. The tooltip never tells of another file than the box's.

#include <QObject>
#include <QPlainTextEdit>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace mirelant::app {

class PathFormatTip : public QObject {
  Q_OBJECT

 public:
  explicit PathFormatTip(QPlainTextEdit* box);
  ~PathFormatTip() override;

  // A run found format_name in the file or folder at path.
  void ShowRunFormat(const std::string& path, const QString& format_name);

 signals:
  // The tooltip now tells what the file looks like (or that it is none).
  void Settled();

 private:
  struct Shared;

  // The thread that looks at the paths asked for, the latest first.
  static void LookAtPaths(const std::shared_ptr<Shared>& shared);
  void OnPathChanged();
  // The answer of the look at the path of change number look.
  void OnLooked(std::uint64_t look, const std::optional<QString>& format_name);

  // The input path the box's text names now (native bytes).
  std::string PathOfBox() const;

  QPlainTextEdit* box_;
  std::shared_ptr<Shared> shared_;
  std::uint64_t look_ = 0;  // the latest change of the box's path
};

}  // namespace mirelant::app
