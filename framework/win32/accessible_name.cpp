#include "framework/win32/accessible_name.h"

#include <initguid.h>  // the service's class and property ids, defined here once
#include <oleacc.h>

#include <string>

#include "framework/win32/com_apartment.h"
#include "names/utf16.h"

namespace fw {
namespace {

constexpr wchar_t kNameProperty[] = L"fw.accname";

// What a named control keeps: its own window procedure, its name, and
// whether the service holds the name yet.
struct PendingName {
  WNDPROC control_procedure = nullptr;
  std::string name;
  bool asked = false;
  bool given = false;
};

IAccPropServices* AnnotationService() {
  JoinComApartment();
  IAccPropServices* service = nullptr;
  if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IAccPropServices, reinterpret_cast<void**>(&service)))) {
    return nullptr;
  }
  return service;
}

bool GiveName(HWND control, const std::string& name) {
  IAccPropServices* service = AnnotationService();
  if (service == nullptr) return false;
  const HRESULT result =
      service->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                              PROPID_ACC_NAME, vornak::Utf16(name).c_str());
  service->Release();
  return SUCCEEDED(result);
}

// Annotations outlive the window unless taken back before it goes.
void TakeNameBack(HWND control) {
  IAccPropServices* service = AnnotationService();
  if (service == nullptr) return;
  const MSAAPROPID name = PROPID_ACC_NAME;
  service->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &name, 1);
  service->Release();
}

LRESULT CALLBACK ControlProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* pending = static_cast<PendingName*>(GetPropW(control, kNameProperty));
  const WNDPROC original = pending->control_procedure;
  if (message == WM_GETOBJECT && static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT) &&
      !pending->asked) {
    // Before the control's own answer, which the client's object reads
    // the annotation through.
    pending->asked = true;
    pending->given = GiveName(control, pending->name);
  } else if (message == WM_NCDESTROY) {
    if (pending->given) TakeNameBack(control);
    SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    RemovePropW(control, kNameProperty);
    delete pending;
  }
  return CallWindowProcW(original, control, message, wParam, lParam);
}

}  // namespace

void NameOnRequest(HWND control, LPCSTR name) {
  if (control == nullptr || name == nullptr) return;
  if (auto* pending = static_cast<PendingName*>(GetPropW(control, kNameProperty))) {
    pending->name = name;
    pending->asked = false;
    return;
  }
  auto* pending = new PendingName{nullptr, name};
  SetPropW(control, kNameProperty, pending);
  pending->control_procedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlProcedure)));
}

}  // namespace fw
