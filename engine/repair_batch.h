// The repair batch: walks a queue of paths top to bottom, repairing each,
// then empties the queue. The dialog's file list and the tests both hand it
// a queue through this interface, so they run the very same walk.
#pragma once

#include <string>

namespace vornak {

class RepairQueue {
 public:
  virtual ~RepairQueue() = default;
  virtual int RowCount() const = 0;
  virtual void SelectRow(int row) = 0;
  virtual std::string RowText(int row) const = 0;
  virtual void RemoveAllRows() = 0;
};

// The count is asked again before every row, so whatever the repair of
// one row does to the queue, the walk never reads past its end.
template <typename RepairOne>
void RunRepairBatch(RepairQueue& queue, RepairOne&& repair_one) {
  for (int row = 0; row < queue.RowCount(); ++row) {
    queue.SelectRow(row);
    repair_one(queue.RowText(row));
  }
  queue.RemoveAllRows();
}

}  // namespace vornak
