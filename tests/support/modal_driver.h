// Drives a modal dialog from inside its own loop: the steps run once the
// dialog is up, the way a person would act on it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "framework/dialog.h"
#include "framework/list_box.h"
#include "framework/qt/window.h"

namespace vornak::testing {

// The dialog on top, or nullptr.
inline fw::Window* TopDialog() {
  QWidget* modal = QApplication::activeModalWidget();
  return modal != nullptr ? fw::Window::FromWidget(modal) : nullptr;
}

inline QWidget* Control(fw::Window* dialog, int id) {
  fw::Window* child = dialog != nullptr ? dialog->Child(id) : nullptr;
  return child != nullptr ? child->widget() : nullptr;
}

// Runs `steps` inside the modal loop of `dialog`, then returns DoModal's
// result. The steps must end the dialog; if they do not, Esc does.
inline INT_PTR RunModal(CDialog& dialog, const std::function<void(fw::Window*)>& steps) {
  QTimer::singleShot(0, [&steps] {
    fw::Window* top = TopDialog();
    if (top != nullptr) {
      QApplication::setActiveWindow(top->widget());
      EXPECT_TRUE(QTest::qWaitForWindowActive(top->widget()));
    }
    // What the dialog posted to itself on its way up (files named on the
    // command line) is done before the steps look at it.
    QCoreApplication::sendPostedEvents();
    steps(top);
    if (TopDialog() == top && top != nullptr) top->Send(WM_COMMAND, IDCANCEL);
  });
  return dialog.DoModal();
}

// The rows of the list box `id` of the dialog, read as the program reads
// them.
inline std::vector<std::string> Rows(fw::Window* dialog, int id) {
  std::vector<std::string> rows;
  fw::Window* child = dialog != nullptr ? dialog->Child(id) : nullptr;
  if (child == nullptr) return rows;
  auto* list = static_cast<CListBox*>(child->Attachment());
  for (int i = 0; i < list->GetCount(); ++i) {
    CString text;
    list->GetText(i, text);
    rows.push_back(text.str());
  }
  return rows;
}

}  // namespace vornak::testing
