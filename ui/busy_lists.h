// The dialog's lists while a long task fills or walks them: the wait
// cursor, no painting after every change of a row (which costs far more
// than the task's own step), and the lists painted as they stand at a
// steady pace, so the desktop sees the window alive. Input waits in the
// queue until the task is done.
#pragma once

#include <initializer_list>
#include <vector>

#include "framework/framework.h"

class BusyLists {
 public:
  // How often the lists are painted.
  static constexpr DWORD kRepaintMilliseconds = 100;

  explicit BusyLists(std::initializer_list<CListBox*> lists) : lists_(lists) {
    for (CListBox* list : lists_) list->SetRedraw(FALSE);
  }
  ~BusyLists() {
    for (CListBox* list : lists_) {
      list->SetRedraw(TRUE);
      list->Invalidate();
    }
  }
  BusyLists(const BusyLists&) = delete;
  BusyLists& operator=(const BusyLists&) = delete;

  // After each step of the task: paints the lists if their time has come.
  void Step() {
    if (GetTickCount() - painted_ < kRepaintMilliseconds) return;
    for (CListBox* list : lists_) {
      list->SetRedraw(TRUE);
      list->Invalidate();
    }
    AfxPumpPaintMessages();
    for (CListBox* list : lists_) list->SetRedraw(FALSE);
    painted_ = GetTickCount();
  }

 private:
  CWaitCursor wait_;
  std::vector<CListBox*> lists_;
  DWORD painted_ = GetTickCount();
};
