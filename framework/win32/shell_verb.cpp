#include "framework/shell_verb.h"

#include <ole2.h>
#include <shellapi.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "framework/win32/com_apartment.h"
#include "names/utf16.h"

namespace {

// Long enough for a slow Explorer, short enough that a server started by
// hand, or one Explorer gave up on, does not linger unseen.
constexpr UINT kDropWaitMs = 30000;

// The drop target Explorer drops its selection on. It only takes the
// names: the work starts once the call has returned, so Explorer is never
// kept waiting on the dialog.
class SelectionTarget final : public IDropTarget {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDropTarget)) {
      return E_NOINTERFACE;
    }
    *object = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
    return Accept(effect);
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    return Accept(effect);
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    dropped_ = true;
    FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    if (data == nullptr || FAILED(data->GetData(&format, &medium))) return E_INVALIDARG;
    const auto drop = static_cast<HDROP>(medium.hGlobal);
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      std::wstring name(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
      name.resize(DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size())));
      if (!name.empty()) names_.emplace_back(vornak::Utf8(name));
    }
    ReleaseStgMedium(&medium);
    return Accept(effect);
  }

  bool dropped() const { return dropped_; }
  std::vector<CString> TakeNames() { return std::move(names_); }

 private:
  ~SelectionTarget() = default;

  static HRESULT Accept(DWORD* effect) {
    if (effect == nullptr) return E_INVALIDARG;
    *effect = DROPEFFECT_COPY;  // the items stay where they are
    return S_OK;
  }

  ULONG references_ = 1;
  bool dropped_ = false;
  std::vector<CString> names_;
};

// Hands out the one target; registered for a single use, so a second
// selection starts a program of its own.
class TargetFactory final : public IClassFactory {
 public:
  explicit TargetFactory(SelectionTarget* target) : target_(target) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IClassFactory)) {
      return E_NOINTERFACE;
    }
    *object = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  // Lives on the stack of the one call that serves the class, and COM
  // holds it only until the class is revoked there.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    return target_->QueryInterface(iid, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  SelectionTarget* target_;
};

}  // namespace

namespace fw {
bool IsComServerFlag(const char* flag) { return _stricmp(flag, "Embedding") == 0; }
}  // namespace fw

BOOL AfxReceiveVerbSelection(const char* pszClsid, std::vector<CString>& names) {
  CLSID clsid;
  if (FAILED(CLSIDFromString(vornak::Utf16(pszClsid).c_str(), &clsid))) return FALSE;
  fw::JoinComApartment();

  auto* target = new SelectionTarget;
  TargetFactory factory(target);
  DWORD registration = 0;
  if (FAILED(CoRegisterClassObject(clsid, &factory, CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE,
                                   &registration))) {
    target->Release();
    return FALSE;
  }
  // Explorer's calls come in as messages of the apartment's hidden window.
  const UINT_PTR timer = SetTimer(nullptr, 0, kDropWaitMs, nullptr);
  MSG message;
  while (!target->dropped() && GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_TIMER && message.hwnd == nullptr && message.wParam == timer) break;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  KillTimer(nullptr, timer);
  CoRevokeClassObject(registration);
  // Explorer may still hold the target; its last calls find it gone.
  CoDisconnectObject(target, 0);

  names = target->TakeNames();
  target->Release();
  return names.empty() ? FALSE : TRUE;
}
