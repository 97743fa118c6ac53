// The framework's file-open dialog as a desktop shows it: run on a real X
// display under a window manager by tests/program's real-window test, never
// headless, where fonts and window sizes are no desktop's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/qt/desktop_services.h"
#include "support/temp_dir.h"

namespace vornak::testing {
namespace {

// The dialog opens with every
// column of its detail view wide enough for what it shows, none elided as
// "10....MiB" or "3 Jan 2...9:54:20".
TEST(FileDialogOnADisplay, OpensWithEveryColumnReadable) {
  TempDir dir;
  for (int i = 0; i < 6; ++i) {
    const std::string path = dir.File("tape-2027-01-0" + std::to_string(i + 1) + "-camera-b.avi");
    WriteBytes(path, "");
    std::filesystem::resize_file(path, std::uintmax_t{10} << 20);
  }
  fw::DesktopServices desktop;
  fw::OpenFileRequest request;
  request.initial_directory = dir.path().string();
  request.filter_text = "AVI files|*.AVI||";
  request.allow_multiple = true;
  std::vector<std::string> cut;
  int rows = 0;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* view = dialog != nullptr ? dialog->findChild<QTreeView*>("treeView") : nullptr;
    if (view == nullptr) {
      if (dialog != nullptr) dialog->reject();
      return;
    }
    // The folder is listed on a thread of Qt's: its rows, then their sizes
    // and dates, come a moment later.
    const auto cell = [&](int row, int column) {
      return view->model()->index(row, column, view->rootIndex()).data().toString();
    };
    const bool listed = QTest::qWaitFor(
        [&] {
          if (view->model()->rowCount(view->rootIndex()) != 6) return false;
          for (int row = 0; row < 6; ++row) {
            if (cell(row, 1).isEmpty() || cell(row, 3).isEmpty()) return false;
          }
          return true;
        },
        10000);
    rows = view->model()->rowCount(view->rootIndex());
    // Each column at least as wide as Qt itself wants for its widest cell.
    const auto columns_cut = [&] {
      std::vector<std::string> narrow;
      for (int column = 0; column < view->header()->count(); ++column) {
        // (Asked as any item view is: QTreeView keeps its answer protected.)
        const int wanted = static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(column);
        if (view->columnWidth(column) < wanted) {
          narrow.push_back(
              view->model()->headerData(column, Qt::Horizontal).toString().toStdString());
        }
      }
      return narrow;
    };
    // The widths follow the cells that came, at the view's next layout:
    // waited for, within a bound, and judged then.
    if (listed) (void)QTest::qWaitFor([&] { return columns_cut().empty(); }, 5000);
    cut = columns_cut();
    dialog->reject();
  });
  std::vector<std::string> chosen;
  desktop.ChooseFilesToOpen(request, chosen);
  EXPECT_EQ(rows, 6) << "the dialog showed no folder's rows";
  EXPECT_EQ(cut, std::vector<std::string>{}) << "columns shown cut short";
}

}  // namespace
}  // namespace vornak::testing
