// The file queue list box, as the repair batch walks it.
#pragma once

#include <string>

#include "engine/repair_batch.h"
#include "framework/list_box.h"

class ListBoxQueue : public vornak::RepairQueue {
 public:
  explicit ListBoxQueue(CListBox& list) : list_(list) {}

  int RowCount() const override { return list_.GetCount(); }
  void SelectRow(int row) override { list_.SetCurSel(row); }
  std::string RowText(int row) const override {
    CString text;
    list_.GetText(row, text);
    return text.str();
  }
  void RemoveAllRows() override { list_.ResetContent(); }

 private:
  CListBox& list_;
};
