#include "framework/list_box.h"

#include <QListWidget>

#include "framework/qt/list_box_control.h"
#include "framework/qt/list_order.h"
#include "framework/qt/text.h"
#include "framework/qt/window.h"

namespace fw {

// Negative, zero or positive as a sorts before, with or after b. When one text begins the other,
// the shorter comes first.
int CompareListText(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto fold = [](char c) {
      // Unsigned, so bytes above 0x7F sort after ASCII instead of before it. Only A to Z are
      // folded.
      const auto u = static_cast<unsigned char>(c);
      return u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u;
    };
    const int d = fold(a[i]) - fold(b[i]);
    if (d != 0) return d;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

namespace {

constexpr int kBytesRole = Qt::UserRole;

// Null before the window exists, and also when its widget is not a list.
QListWidget* ListOf(const CWnd* wnd) {
  return wnd->m_hWnd != nullptr ? qobject_cast<QListWidget*>(wnd->m_hWnd->widget()) : nullptr;
}

// The exact bytes of a row; what it shows may differ for names that are not
// valid UTF-8.
std::string RowBytes(const QListWidgetItem* item) {
  const QByteArray bytes = item->data(kBytesRole).toByteArray();
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// Compares a row with `text` without copying the row's bytes.
int CompareRow(const QListWidgetItem* item, std::string_view text) {
  const QByteArray bytes = item->data(kBytesRole).toByteArray();
  return CompareListText({bytes.constData(), static_cast<std::size_t>(bytes.size())}, text);
}

}  // namespace
}  // namespace fw

int CListBox::AddString(LPCTSTR lpszItem) {
  QListWidget* list = fw::ListOf(this);
  if (list == nullptr || lpszItem == nullptr) return LB_ERR;
  const std::string bytes(lpszItem);
  // After the last row that does not sort after the new one, so equal rows
  // keep the order they were added in. A batch's report mostly comes in
  // order, so the last row is tried first.
  int low = 0;
  int high = list->count();
  if (high > 0 && fw::CompareRow(list->item(high - 1), bytes) <= 0) low = high;
  // Rows before low do not sort after the new text; rows from high on do. Adding "B" to a, b, b, d
  // tries row 2, then row 3, and inserts at 3, behind both equal rows.
  while (low < high) {
    const int middle = (low + high) / 2;
    if (fw::CompareRow(list->item(middle), bytes) <= 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  auto* item = new QListWidgetItem(fw::ToQString(bytes));
  item->setData(fw::kBytesRole, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  list->insertItem(low, item);
  return low;
}

int CListBox::GetCount() const {
  const QListWidget* list = fw::ListOf(this);
  return list != nullptr ? list->count() : LB_ERR;
}

int CListBox::SetCurSel(int nSelect) {
  QListWidget* list = fw::ListOf(this);
  if (list == nullptr || nSelect < -1 || nSelect >= list->count()) return LB_ERR;
  if (list->updatesEnabled()) {
    list->setCurrentRow(nSelect);
    return nSelect;
  }
  // Not drawn meanwhile (a batch selects a row per file): the row is
  // brought into view once, when drawing resumes. A scroll now would cost
  // a round trip to the display per row, for Qt asks where the pointer is
  // after every scroll.
  const bool auto_scroll = list->hasAutoScroll();
  list->setAutoScroll(false);
  list->setCurrentRow(nSelect);
  list->setAutoScroll(auto_scroll);
  list->setProperty(fw::kScrollToCurrentProperty, true);
  return nSelect;
}

int CListBox::GetText(int nIndex, CString& rString) const {
  const QListWidget* list = fw::ListOf(this);
  if (list == nullptr || nIndex < 0 || nIndex >= list->count()) return LB_ERR;
  // Takes the stored bytes, not the displayed text, so a file name that is not valid UTF-8 still
  // names its file.
  rString = CString(fw::RowBytes(list->item(nIndex)));
  return rString.GetLength();
}

void CListBox::ResetContent() {
  if (QListWidget* list = fw::ListOf(this)) list->clear();
}

int CListBox::GetTopIndex() const {
  const QListWidget* list = fw::ListOf(this);
  if (list == nullptr) return LB_ERR;
  const QModelIndex top = list->indexAt(QPoint(0, 0));
  // An empty list has no row at the corner and reports 0.
  return top.isValid() ? top.row() : 0;
}

int CListBox::SetTopIndex(int nIndex) {
  QListWidget* list = fw::ListOf(this);
  if (list == nullptr || nIndex < 0 || nIndex >= list->count()) return LB_ERR;
  list->scrollToItem(list->item(nIndex), QAbstractItemView::PositionAtTop);
  return 0;
}

int CListBox::GetItemHeight(int nIndex) const {
  const QListWidget* list = fw::ListOf(this);
  if (list == nullptr) return LB_ERR;
  // An index past the end gets the first row's height.
  const int height = list->count() > 0 ? list->sizeHintForRow(nIndex < list->count() ? nIndex : 0)
                                       : list->fontMetrics().height();
  // Qt answers -1 for a row it does not have, such as a negative index; the font height stands in.
  return height > 0 ? height : list->fontMetrics().height();
}
