// A long "Go do it!": the window keeps painting the report as it grows and
// stays alive for the desktop, while a click given meanwhile waits until
// the batch is done, as input always has.
#include <gtest/gtest.h>
#include <qpa/qplatformdrag.h>
#include <qpa/qwindowsysteminterface.h>

#include <QApplication>
#include <QListWidget>
#include <QMimeData>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <filesystem>

#include "support/label_fixture.h"
#include "support/modal_driver.h"
#include "support/scripted_desktop.h"
#include "support/temp_dir.h"
#include "ui/busy_lists.h"
#include "ui/repair_dialog.h"

namespace vornak::testing {
namespace {

// A folder "tapes" in `dir` with `count` clips, each with one label, whose
// report lines come in the order the clips are repaired.
std::filesystem::path MakeTapes(const TempDir& dir, int count) {
  const std::filesystem::path tapes = dir.path() / "tapes";
  std::filesystem::create_directories(tapes);
  const std::string image = LabelImage(600, {{112, "DVSD"}});
  for (int i = 0; i < count; ++i)
    WriteBytes((tapes / ("clip-" + std::to_string(10000 + i) + ".avi")).string(), image);
  return tapes;
}

// Counts the paints of a widget that come while `during` says so.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(std::function<bool()> during) : during_(std::move(during)) {}
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && during_()) ++paints;
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<bool()> during_;
};

// A click as the window system hands it over: queued, not delivered at once.
void QueueClick(QWidget* window, QWidget* target) {
  QWindow* handle = window->windowHandle();
  const QPointF at = target->mapTo(window, target->rect().center());
  const QPointF global = handle->mapToGlobal(at);
  QWindowSystemInterface::handleMouseEvent(handle, at, global, Qt::LeftButton, Qt::LeftButton,
                                           QEvent::MouseButtonPress);
  QWindowSystemInterface::handleMouseEvent(handle, at, global, Qt::NoButton, Qt::LeftButton,
                                           QEvent::MouseButtonRelease);
}

TEST(LongBatch, IsPaintedAsItGoesWhileAClickWaitsForItsEnd) {
  TempDir dir;
  constexpr int kFiles = 20000;  // a batch of some seconds, even in a fast build
  // a batch of some seconds, even in a fast build
  const std::filesystem::path tapes = MakeTapes(dir, kFiles);
  ScriptedDesktop desktop;
  CRepairDialog dialog;
  dialog.m_filesToQueue = {CString(tapes.string())};
  bool clicked = false;
  int lines_when_clicked = 0, paints = 0;
  std::size_t file_dialogs_after_batch = 0, file_dialogs_later = 0;
  RunModal(dialog, [&](fw::Window* main) {
    auto* queue = qobject_cast<QListWidget*>(Control(main, IDC_FILE_LIST));
    auto* report = qobject_cast<QListWidget*>(Control(main, IDC_PROGRESS_LIST));
    ASSERT_EQ(queue->count(), kFiles);
    const auto running = [queue] { return queue->count() > 0; };
    PaintCounter counter(running);
    report->viewport()->installEventFilter(&counter);
    // Runs only if the program handles events while the batch runs.
    QTimer during;
    during.setInterval(5);
    QObject::connect(&during, &QTimer::timeout, [&] {
      if (clicked || !running() || report->count() == 0) return;
      QueueClick(main->widget(), Control(main, IDC_SELECT_FILES));
      clicked = true;
      lines_when_clicked = report->count();
    });
    during.start();
    main->Send(WM_COMMAND, IDOK);
    during.stop();
    paints = counter.paints;
    file_dialogs_after_batch = desktop.file_requests.size();
    QApplication::processEvents();  // the waiting click comes now
    file_dialogs_later = desktop.file_requests.size();
    report->viewport()->removeEventFilter(&counter);
  });
  EXPECT_TRUE(clicked) << "the window handled no event during the batch";
  EXPECT_GT(lines_when_clicked, 0);
  EXPECT_LT(lines_when_clicked, kFiles) << "report lines show as they come";
  EXPECT_GT(paints, 0) << "the report was not painted during the batch";
  EXPECT_EQ(file_dialogs_after_batch, 0u) << "the click reached the dialog during the batch";
  EXPECT_EQ(file_dialogs_later, 1u) << "the click waited, then came";
}

// True when row `row` of `list` lies whole between the top and the bottom
// of its visible area (a long row may run past its right edge).
bool RowShown(const QListWidget* list, int row) {
  const QRect rect = list->visualItemRect(list->item(row));
  return rect.top() >= 0 && rect.bottom() < list->viewport()->height();
}

TEST(LongBatch, TheReportShowsTheLineAddedLastAsTheBatchGoes) {
  TempDir dir;
  constexpr int kFiles = 20000;  // a batch of some seconds, even in a fast build
  // Their lines come in sorted order: the line added last is the last row.
  const std::filesystem::path tapes = MakeTapes(dir, kFiles);
  ScriptedDesktop desktop;
  CRepairDialog dialog;
  dialog.m_filesToQueue = {CString(tapes.string())};
  int samples = 0, last_row_shown = 0;
  bool shown_after = false, first_shown_after = true;
  RunModal(dialog, [&](fw::Window* main) {
    auto* queue = qobject_cast<QListWidget*>(Control(main, IDC_FILE_LIST));
    auto* report = qobject_cast<QListWidget*>(Control(main, IDC_PROGRESS_LIST));
    // Looks at the report between two of the batch's paints.
    QTimer during;
    during.setInterval(5);
    QObject::connect(&during, &QTimer::timeout, [&] {
      if (queue->count() == 0 || report->count() < 100) return;
      ++samples;
      last_row_shown += RowShown(report, report->count() - 1);
    });
    during.start();
    main->Send(WM_COMMAND, IDOK);
    during.stop();
    shown_after = RowShown(report, report->count() - 1);
    first_shown_after = RowShown(report, 0);
  });
  ASSERT_GT(samples, 0) << "the window handled no event during the batch";
  // The newest line may have come after the last paint.
  EXPECT_GT(last_row_shown, 0) << "the report never followed the batch in " << samples;
  EXPECT_TRUE(shown_after) << "the last line is out of view after the batch";
  EXPECT_FALSE(first_shown_after) << "the report did not scroll";
}

// A drop as the window system hands it over; while the batch pumps paint
// messages, at once, inside the pump (X11 and Wayland do so).
void DropDuringPump(QWidget* window, const std::string& path) {
  QMimeData data;
  data.setData(QStringLiteral("text/uri-list"),
               "file://" + QByteArray::fromStdString(path).toPercentEncoding("/") + "\r\n");
  QWindow* handle = window->windowHandle();
  const QPoint at(20, 20);
  QWindowSystemInterface::handleDrag(handle, &data, at, Qt::CopyAction, Qt::LeftButton,
                                     Qt::NoModifier);
  QWindowSystemInterface::handleDrop(handle, &data, at, Qt::CopyAction, Qt::LeftButton,
                                     Qt::NoModifier);
}

TEST(LongBatch, AFileDroppedDuringTheBatchIsQueuedAfterIt) {
  TempDir dir;
  constexpr int kFiles = 8000;
  const std::filesystem::path tapes = MakeTapes(dir, kFiles);
  // Sorts before every queued row, so a row put in during the batch would
  // shift the one in hand.
  const std::string late = dir.File("late.avi");
  WriteBytes(late, LabelImage(600, {{112, "DVSD"}}));
  ScriptedDesktop desktop;
  CRepairDialog dialog;
  dialog.m_filesToQueue = {CString(tapes.string())};
  bool dropped = false;
  std::vector<std::string> queue_after, queue_after_next;
  int lines_after = 0, lines_after_next = 0;
  std::string late_after;
  RunModal(dialog, [&](fw::Window* main) {
    auto* queue = qobject_cast<QListWidget*>(Control(main, IDC_FILE_LIST));
    auto* report = qobject_cast<QListWidget*>(Control(main, IDC_PROGRESS_LIST));
    QTimer during;
    during.setInterval(5);
    QObject::connect(&during, &QTimer::timeout, [&] {
      if (dropped || queue->count() == 0 || report->count() < 100) return;
      dropped = true;
      DropDuringPump(main->widget(), late);
    });
    during.start();
    main->Send(WM_COMMAND, IDOK);
    during.stop();
    queue_after = Rows(main, IDC_FILE_LIST);
    lines_after = report->count();
    late_after = ReadBytes(late).substr(112, 4);
    main->Send(WM_COMMAND, IDOK);
    queue_after_next = Rows(main, IDC_FILE_LIST);
    lines_after_next = report->count();
  });
  ASSERT_TRUE(dropped) << "the window handled no event during the batch";
  EXPECT_EQ(lines_after, kFiles) << "each queued file repaired once";
  EXPECT_EQ(queue_after, std::vector<std::string>{late}) << "the drop waits for the batch's end";
  EXPECT_EQ(late_after, "DVSD");
  EXPECT_TRUE(queue_after_next.empty());
  EXPECT_EQ(lines_after_next, kFiles + 1);
  EXPECT_EQ(ReadBytes(late).substr(112, 4), "dvsd") << "repaired by the next run";
}

TEST(LongBatch, AWindowManagersCloseDuringTheBatchWaitsForItsEnd) {
  TempDir dir;
  constexpr int kFiles = 8000;
  const std::filesystem::path tapes = MakeTapes(dir, kFiles);
  ScriptedDesktop desktop;
  CRepairDialog dialog;
  dialog.m_filesToQueue = {CString(tapes.string())};
  bool closed = false, hidden_during_batch = false, hidden_after = false;
  int lines_after = 0;
  RunModal(dialog, [&](fw::Window* main) {
    auto* queue = qobject_cast<QListWidget*>(Control(main, IDC_FILE_LIST));
    auto* report = qobject_cast<QListWidget*>(Control(main, IDC_PROGRESS_LIST));
    QTimer during;
    during.setInterval(5);
    QObject::connect(&during, &QTimer::timeout, [&] {
      if (queue->count() == 0 || report->count() < 100) return;
      if (closed) {
        hidden_during_batch |= !main->widget()->isVisible();
        return;
      }
      closed = true;
      // As the window manager's close comes under X11: at once, inside
      // the batch's paint pump, no user input to Qt.
      QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
          main->widget()->windowHandle());
    });
    during.start();
    main->Send(WM_COMMAND, IDOK);
    during.stop();
    lines_after = report->count();
    hidden_after = !main->widget()->isVisible();
  });
  ASSERT_TRUE(closed) << "the window handled no event during the batch";
  EXPECT_FALSE(hidden_during_batch) << "the window closed in the middle of the batch";
  EXPECT_EQ(lines_after, kFiles) << "the batch ran to its end";
  EXPECT_TRUE(hidden_after) << "the close never came";
}

// What a drop of a big folder showed: rows and cursor as seen by a timer
// that runs only if the window handles events during the walk.
struct WalkSeen {
  int rows_walking = 0;
  bool waiting_cursor = false;
  int rows_after = 0;
  bool cursor_after = true;
  std::chrono::milliseconds took{};
};

WalkSeen DropBigFolder(const std::filesystem::path& tapes) {
  ScriptedDesktop desktop;
  CRepairDialog dialog;
  WalkSeen seen;
  RunModal(dialog, [&](fw::Window* main) {
    auto* queue = qobject_cast<QListWidget*>(Control(main, IDC_FILE_LIST));
    QTimer during;
    during.setInterval(5);
    QObject::connect(&during, &QTimer::timeout, [&] {
      if (seen.rows_walking != 0 || queue->count() == 0) return;
      seen.rows_walking = queue->count();
      const QCursor* cursor = QApplication::overrideCursor();
      seen.waiting_cursor = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
    });
    during.start();
    const auto started = std::chrono::steady_clock::now();
    DropDuringPump(main->widget(), tapes.string());
    seen.took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    during.stop();
    seen.rows_after = queue->count();
    seen.cursor_after = QApplication::overrideCursor() != nullptr;
  });
  return seen;
}

TEST(LongBatch, ABigFolderDroppedIsQueuedUnderTheWaitCursorWithTheWindowAlive) {
  TempDir dir;
  const std::filesystem::path tapes = dir.path() / "tapes";
  constexpr int kFilesEach = 150;
  // A walk that lasts a few paint intervals whatever the machine: a fast
  // one with a warm cache walks 60,000 empty clips in less than one, so
  // the tree grows until the walk outlasts two. Only that walk is judged.
  const std::chrono::milliseconds long_enough(2 * BusyLists::kRepaintMilliseconds);
  int folders = 0;
  WalkSeen seen;
  for (int wanted = 400; wanted <= 6400; wanted *= 2) {
    for (; folders < wanted; ++folders) {
      const std::filesystem::path folder = tapes / std::to_string(10000 + folders);
      std::filesystem::create_directories(folder);
      for (int i = 0; i < kFilesEach; ++i) {
        WriteBytes((folder / ("clip-" + std::to_string(100 + i) + ".avi")).string(), "");
      }
    }
    seen = DropBigFolder(tapes);
    if (seen.took >= long_enough) break;
  }
  ASSERT_GE(seen.took, long_enough)
      << "no walk of " << folders * kFilesEach << " clips lasted two paint intervals";
  EXPECT_GT(seen.rows_walking, 0) << "the window handled no event during the walk";
  EXPECT_LT(seen.rows_walking, folders * kFilesEach);
  EXPECT_TRUE(seen.waiting_cursor) << "no wait cursor during the walk";
  EXPECT_EQ(seen.rows_after, folders * kFilesEach);
  EXPECT_FALSE(seen.cursor_after) << "the wait cursor stays after the walk";
}

}  // namespace
}  // namespace vornak::testing
