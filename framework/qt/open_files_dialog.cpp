#include "framework/qt/open_files_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTreeView>
#include <utility>

namespace fw {

namespace {

// The names in the name field: one as typed, or several in double quotes.
QStringList TypedNames(const QString& text) {
  if (!text.contains('"')) {
    const QString name = text.trimmed();
    return name.isEmpty() ? QStringList{} : QStringList{name};
  }
  QStringList names;
  static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
  for (auto match = quoted.globalMatch(text); match.hasNext();) names << match.next().captured(1);
  return names;
}

}  // namespace

void OpenFilesDialog::showEvent(QShowEvent* event) {
  QFileDialog::showEvent(event);
  if (std::exchange(sized_, true)) return;
  // Size, type and date as wide as what they show ("10.0 MiB", "3 Jan 2027
  // 09:54:20"), the name taking the rest; Qt's own widths cut them short.
  if (auto* view = findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column) {
      header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
  }
  // Room for a long name beside them, within the screen.
  const QFontMetrics metrics = fontMetrics();
  QSize wanted(metrics.averageCharWidth() * 110, metrics.height() * 26);
  if (const QScreen* shown_on = screen()) {
    wanted = wanted.boundedTo(shown_on->availableGeometry().size() * 9 / 10);
  }
  resize(size().expandedTo(wanted));
}

void OpenFilesDialog::accept() {
  const auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  const QStringList names = TypedNames(field != nullptr ? field->text() : QString());
  QStringList paths;
  bool any_missing = false;
  for (const QString& name : names) {
    QString path = QDir(directory()).absoluteFilePath(name);
    const QFileInfo info(path);
    // A folder typed in is opened, as Qt does; so is a filter like "*.avi".
    if (info.isDir() || name.contains('*') || name.contains('?')) return QFileDialog::accept();
    if (!info.exists()) {
      any_missing = true;
      if (info.suffix().isEmpty() && !defaultSuffix().isEmpty()) path += '.' + defaultSuffix();
    }
    paths << path;
  }
  // Qt's own check refuses a name that does not exist; take it as typed.
  if (!any_missing) return QFileDialog::accept();
  typed_ = paths;
  QDialog::accept();
}

}  // namespace fw
