#include "framework/win32/accessible_name.h"

#include <initguid.h>  // the service's class and property ids, defined here once
#include <oleacc.h>

#include <string>

namespace fw {
namespace {

IAccPropServices* AnnotationService() {
  IAccPropServices* service = nullptr;
  if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IAccPropServices, reinterpret_cast<void**>(&service)))) {
    return nullptr;
  }
  return service;
}

std::wstring Widen(LPCSTR text) {
  const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
  wide.pop_back();  // the terminator the count included
  return wide;
}

}  // namespace

bool SetAccessibleName(HWND control, LPCSTR name) {
  if (control == nullptr || name == nullptr) return false;
  IAccPropServices* service = AnnotationService();
  if (service == nullptr) return false;
  const HRESULT result =
      service->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                              PROPID_ACC_NAME, Widen(name).c_str());
  service->Release();
  return SUCCEEDED(result);
}

void ClearAccessibleNames(const std::vector<HWND>& controls) {
  if (controls.empty()) return;
  IAccPropServices* service = AnnotationService();
  if (service == nullptr) return;
  const MSAAPROPID name = PROPID_ACC_NAME;
  for (HWND control : controls) {
    service->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &name, 1);
  }
  service->Release();
}

}  // namespace fw
