#include "framework/qt/open_files_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>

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
