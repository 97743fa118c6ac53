// The dialog's lists while a long task fills or walks them: the wait
// cursor, no painting after every change of a row (which costs far more
// than the task's own step), and the lists painted as they stand at a
// steady pace, so the desktop sees the window alive. Input waits in the
// queue until the task is done.
#pragma once

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "framework/framework.h"

class BusyLists {
 public:
  // How often the lists are painted.
  static constexpr DWORD kRepaintMilliseconds = 100;

  // `before_paint`, if given, runs each time the lists are about to be
  // painted, their rows laid out (to bring a row into view, say), while
  // their drawing is still off.
  explicit BusyLists(std::initializer_list<CListBox*> lists,
                     std::function<void()> before_paint = {})
      : lists_(lists), before_paint_(std::move(before_paint)) {
    for (CListBox* list : lists_) list->SetRedraw(FALSE);
  }
  ~BusyLists() {
    for (CListBox* list : lists_) list->SetRedraw(TRUE);
    if (before_paint_) before_paint_();
    for (CListBox* list : lists_) list->Invalidate();
  }
  BusyLists(const BusyLists&) = delete;
  BusyLists& operator=(const BusyLists&) = delete;

  // After each step of the task: paints the lists if their time has come.
  void Step() {
    if (GetTickCount() - painted_ < kRepaintMilliseconds) return;
    // Rows are brought into view while the lists are still off the screen's
    // drawing, where a scroll erases nothing; then each list paints its rows
    // over what it showed, never erased first: on a slow machine the time
    // between an erase and the rows drawn over it is long enough for the
    // desktop to show the list blank.
    if (before_paint_) before_paint_();
    for (CListBox* list : lists_) list->SetRedraw(TRUE);
    for (CListBox* list : lists_) {
      list->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOERASE);
    }
    AfxPumpPaintMessages();
    for (CListBox* list : lists_) list->SetRedraw(FALSE);
    painted_ = GetTickCount();
  }

 private:
  CWaitCursor wait_;
  std::vector<CListBox*> lists_;
  std::function<void()> before_paint_;
  DWORD painted_ = GetTickCount();
};
