/*
 * Ties BeginPaint and EndPaint to the life of a CPaintDC, whose m_hDC comes from the painter it
 * holds.
 */
#include "framework/paint_dc.h"

#include "framework/wnd.h"

namespace fw {
// A paint in progress: BeginPaint's record, handed back to EndPaint.
class Painter {
 public:
  explicit Painter(HWND window) : window_(window) { dc_ = BeginPaint(window_, &paint_); }
  ~Painter() { EndPaint(window_, &paint_); }
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;
  HDC dc() const { return dc_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_ = nullptr;
};
}  // namespace fw

BOOL CDC::DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }

CPaintDC::CPaintDC(CWnd* pWnd) {
  if (pWnd != nullptr && pWnd->m_hWnd != nullptr) {
    painter_ = std::make_unique<fw::Painter>(pWnd->m_hWnd);
    m_hDC = painter_->dc();
  }
}

// Defaulted here, where Painter is a complete type: destroying painter_ runs EndPaint, and without
// a window there is none to run.
CPaintDC::~CPaintDC() = default;
