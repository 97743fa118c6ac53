// The framework's file-open dialog: the walk over its result, whatever
// the buffer's size; the AVI filter; and Qt's real dialog taking names
// typed in that do not exist.
#include "framework/file_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <cstring>

#include "framework/qt/desktop_services.h"
#include "framework/qt/file_dialog_result.h"
#include "framework/qt/file_filter.h"
#include "support/label_fixture.h"
#include "support/scripted_desktop.h"
#include "support/temp_dir.h"

namespace vornak::testing {
namespace {

TEST(FileDialog, WalksTheSelectionAsDirectoryAndNames) {
  struct Case {
    std::vector<std::string> chosen;
    std::vector<std::string> walked;
  };
  const std::vector<Case> cases = {
      {{"/a/b.avi"}, {"/a/b.avi"}},
      {{"/a/b.avi", "/a/c.avi"}, {"/a/b.avi", "/a/c.avi"}},
      {{"/b.avi", "/c.avi"}, {"/b.avi", "/c.avi"}},
      {{"/a/x/b.avi", "/a/y/c.avi"}, {"/a/x/b.avi", "/a/y/c.avi"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.chosen));
    ScriptedDesktop desktop;
    desktop.file_answers.push_back(c.chosen);
    CFileDialog dialog(TRUE, "avi", nullptr, OFN_ALLOWMULTISELECT, "AVI files|*.AVI||");
    // A 16-character buffer with a guard behind it.
    char buffer[20];
    std::memset(buffer, 'G', sizeof buffer);
    dialog.m_ofn.lpstrFile = buffer;
    dialog.m_ofn.nMaxFile = 16;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    std::vector<std::string> walked;
    for (POSITION pos = dialog.GetStartPosition(); pos != nullptr;) {
      walked.push_back(dialog.GetNextPathName(pos).str());
    }
    EXPECT_EQ(walked, c.walked);
    EXPECT_EQ(std::string(buffer + 16, 4), "GGGG") << "the buffer is never overrun";
    const std::string result = fw::FileDialogResult(c.chosen);
    if (result.size() <= 16) {
      EXPECT_EQ(std::string(buffer, result.size()), result);
    } else {
      EXPECT_EQ(std::string(buffer + 14, 2), std::string(2, '\0')) << "a cut list still ends";
    }
  }
}

TEST(FileDialog, FilterShowsAviFilesOfEitherCase) {
  const QStringList filters = fw::QtNameFilters("AVI files|*.AVI||");
  ASSERT_EQ(filters.size(), 1);
  EXPECT_TRUE(filters.front().startsWith("AVI files ("));

  TempDir dir;
  for (const char* name : {"clip.avi", "CLIP2.AVI", "Mixed.Avi", "notes.txt", "clip.avi.txt"}) {
    WriteBytes(dir.File(name), "");
  }
  const QString patterns = filters.front().section('(', 1).chopped(1);
  QStringList shown =
      QDir(QString::fromStdString(dir.path().string()))
          .entryList(patterns.split(' '), QDir::Files | QDir::CaseSensitive, QDir::Name);
  EXPECT_EQ(shown, (QStringList{"CLIP2.AVI", "Mixed.Avi", "clip.avi"}));
}

// Ends whatever modal box is up, one each 100 ms, till none is left.
void EndModalBoxes() {
  QTimer::singleShot(100, [] {
    if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      box->reject();
      EndModalBoxes();
    }
  });
}

// Types `text` into the real file dialog's name field and presses Enter.
std::vector<std::string> TypeIntoTheRealDialog(const std::string& directory, const QString& text) {
  fw::DesktopServices desktop;
  fw::OpenFileRequest request;
  request.initial_directory = directory;
  request.filter_text = "AVI files|*.AVI||";
  request.default_extension = "avi";
  request.allow_multiple = true;
  bool typed = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* name = dialog != nullptr ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
    if (name == nullptr) {
      if (dialog != nullptr) dialog->reject();
      return;
    }
    // Into the focused field, as a person types there.
    QApplication::setActiveWindow(dialog);
    name->setFocus();
    name->setText(text);
    typed = name->hasFocus();
    // Should the dialog refuse the name, it stays up, perhaps under a box
    // saying so: end them.
    EndModalBoxes();
    QTest::keyClick(name, Qt::Key_Return);
  });
  std::vector<std::string> chosen;
  desktop.ChooseFilesToOpen(request, chosen);
  EXPECT_TRUE(typed) << "no file dialog with a focused name field came up";
  return chosen;
}

TEST(FileDialog, RealDialogTakesTypedNamesThatDoNotExist) {
  TempDir dir;
  WriteBytes(dir.File("there.avi"), "");
  const std::string folder = dir.path().string();
  struct Case {
    QString typed;
    std::vector<std::string> chosen;
  };
  const Case cases[] = {
      {"missing.avi", {dir.File("missing.avi")}},
      {"missing", {dir.File("missing.avi")}},  // the default extension is added
      {"\"there.avi\" \"missing.avi\"", {dir.File("there.avi"), dir.File("missing.avi")}},
      {"there.avi", {dir.File("there.avi")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    EXPECT_EQ(TypeIntoTheRealDialog(folder, c.typed), c.chosen);
  }
}

}  // namespace
}  // namespace vornak::testing
