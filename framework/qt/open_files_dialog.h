// Inside the framework: Qt's file-open dialog as Windows' behaves with
// multiple selection and without "file must exist": several files may be
// chosen at once, and a name typed in is taken whether it exists or not.
#pragma once

#include <QFileDialog>
#include <QStringList>

namespace fw {

class OpenFilesDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  // The full paths chosen, the typed ones with the default suffix added to
  // a name that has no extension.
  QStringList ChosenFiles() const { return typed_.isEmpty() ? selectedFiles() : typed_; }

 protected:
  void accept() override;
  // The first time: wide enough to read every column of the detail view.
  void showEvent(QShowEvent* event) override;

 private:
  QStringList typed_;  // names typed in, taken without Qt's check
  bool sized_ = false;
};

}  // namespace fw
