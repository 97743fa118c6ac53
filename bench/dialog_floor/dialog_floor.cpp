// The least a Qt program must do to show a batch as Vornak's dialog shows
// it on a real display: the queue and the progress report in two lists,
// each file repaired by the engine and its report line put in its sorted
// place, the lists drawn every 100 ms only, each time with the current row
// highlighted in view and the newest report line in view.
//   dialog_floor FOLDER  (repairs the *.avi files in it, then ends)
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/file_repair.h"
#include "engine/report_line.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) return 2;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    if (entry.path().extension() == ".avi") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());

  // The dialog's two lists, at the sizes they have at the default font.
  QWidget window;
  window.setWindowTitle(QStringLiteral("Floor"));
  auto* layout = new QVBoxLayout(&window);
  auto* queue = new QListWidget(&window);
  auto* report = new QListWidget(&window);
  for (QListWidget* list : {queue, report}) {
    list->setFixedSize(390, 110);
    // Rows of one height: no row's text is measured to lay the list out.
    list->setUniformItemSizes(true);
    layout->addWidget(list);
  }
  for (const std::string& file : files) queue->addItem(QString::fromStdString(file));
  window.show();
  while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed())
    app.processEvents(QEventLoop::WaitForMoreEvents);

  // Selected rows are not scrolled to one by one: only at a paint.
  queue->setAutoScroll(false);
  const auto paint = [&](int newest) {
    queue->scrollToItem(queue->currentItem());
    if (newest >= 0) report->scrollToItem(report->item(newest));
    for (QListWidget* list : {queue, report}) list->setUpdatesEnabled(true);
    for (QListWidget* list : {queue, report}) list->repaint();
    app.processEvents();
    for (QListWidget* list : {queue, report}) list->setUpdatesEnabled(false);
  };
  for (QListWidget* list : {queue, report}) list->setUpdatesEnabled(false);
  QElapsedTimer painted;
  painted.start();
  int newest = -1;
  for (int row = 0; row < static_cast<int>(files.size()); ++row) {
    queue->setCurrentRow(row);
    const auto outcome = vornak::RepairOpenedFile(
        vornak::OpenRegularFile(files[static_cast<std::size_t>(row)].c_str()), {});
    if (const auto line = vornak::ReportLine(outcome, files[static_cast<std::size_t>(row)])) {
      const QString text = QString::fromStdString(*line);
      int low = 0, high = report->count();
      while (low < high) {
        const int middle = (low + high) / 2;
        if (report->item(middle)->text() <= text) {
          low = middle + 1;
        } else {
          high = middle;
        }
      }
      report->insertItem(low, text);
      newest = low;
    }
    if (painted.elapsed() >= 100) {
      paint(newest);
      painted.restart();
    }
  }
  queue->clear();
  paint(newest);
  return 0;
}
