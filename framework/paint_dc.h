// CPaintDC: painting a window from its WM_PAINT handler.
#pragma once

#include <memory>

#include "framework/win_defs.h"

class CWnd;
namespace fw {
class Painter;
}

class CDC {
 public:
  HDC m_hDC = nullptr;
  HDC GetSafeHdc() const { return m_hDC; }
  BOOL DrawIcon(int x, int y, HICON hIcon);
};

class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC();
  // A copy would need a second owner for the painter behind m_hDC; painter_ is a unique_ptr, so
  // each CPaintDC keeps its own until destruction.
  CPaintDC(const CPaintDC&) = delete;
  CPaintDC& operator=(const CPaintDC&) = delete;

 private:
  std::unique_ptr<fw::Painter> painter_;
};
