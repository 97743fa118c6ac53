// A long "Go do it!": the window keeps painting the report as it grows and
// stays alive for the desktop, while a click given meanwhile waits until
// the batch is done, as input always has.
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

#include <QApplication>
#include <QListWidget>
#include <QTimer>
#include <QWindow>
#include <filesystem>

#include "support/label_fixture.h"
#include "support/modal_driver.h"
#include "support/scripted_desktop.h"
#include "support/temp_dir.h"
#include "ui/repair_dialog.h"

namespace vornak::testing {
namespace {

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
  const std::filesystem::path tapes = dir.path() / "tapes";
  std::filesystem::create_directories(tapes);
  constexpr int kFiles = 20000;  // a batch of some seconds, even in a fast build
  const std::string image = LabelImage(600, {{112, "DVSD"}});
  for (int i = 0; i < kFiles; ++i) {
    WriteBytes((tapes / ("clip-" + std::to_string(10000 + i) + ".avi")).string(), image);
  }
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

}  // namespace
}  // namespace vornak::testing
