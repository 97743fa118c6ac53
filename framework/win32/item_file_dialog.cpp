#include "framework/win32/item_file_dialog.h"

#include <shobjidl.h>

#include <memory>
#include <vector>

#include "framework/win32/centre.h"
#include "framework/win32/com_apartment.h"
#include "framework/win32/system_function.h"
#include "names/utf16.h"

namespace fw {
namespace {

struct Release {
  void operator()(IUnknown* object) const { object->Release(); }
};
template <typename Interface>
using ComPtr = std::unique_ptr<Interface, Release>;

struct TaskMemFree {
  void operator()(wchar_t* text) const { CoTaskMemFree(text); }
};

// The dialog takes no hook: it is centred as it is first activated. A
// window property marks it done, so a later activation leaves it where
// the user moved it; it goes with the window, as the system wants of
// every property a program adds (its name is a global atom).
constexpr wchar_t kCentredProperty[] = L"Vornak.Centred";

LRESULT CALLBACK CentreOnActivation(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    const HWND window = reinterpret_cast<HWND>(wParam);
    if (GetWindow(window, GW_OWNER) != nullptr && GetPropW(window, kCentredProperty) == nullptr) {
      SetPropW(window, kCentredProperty, window);
      CentreOverOwner(window);
    }
  } else if (code == HCBT_DESTROYWND) {
    RemovePropW(reinterpret_cast<HWND>(wParam), kCentredProperty);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

class CentringHook {
 public:
  CentringHook()
      : hook_(SetWindowsHookExW(WH_CBT, CentreOnActivation, nullptr, GetCurrentThreadId())) {}
  ~CentringHook() {
    if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
  }
  CentringHook(const CentringHook&) = delete;
  CentringHook& operator=(const CentringHook&) = delete;

 private:
  HHOOK hook_;
};

// The classic filter's pairs, pointing into `filter`.
std::vector<COMDLG_FILTERSPEC> FilterSpecs(const std::wstring& filter) {
  std::vector<COMDLG_FILTERSPEC> specs;
  for (std::size_t at = 0; at < filter.size();) {
    const wchar_t* name = filter.c_str() + at;
    const std::size_t name_length = std::wcslen(name);
    if (name_length == 0 || at + name_length + 1 >= filter.size()) break;
    const wchar_t* patterns = name + name_length + 1;
    specs.push_back({name, patterns});
    at += name_length + 1 + std::wcslen(patterns) + 1;
  }
  return specs;
}

// A folder as a shell item. The function came with Vista, like the dialog,
// so it is looked up rather than imported: the program must still start on
// XP.
ComPtr<IShellItem> FolderItem(const std::wstring& folder) {
  using Create = HRESULT(WINAPI*)(PCWSTR, IBindCtx*, REFIID, void**);
  const auto create = SystemFunction<Create>(L"shell32.dll", "SHCreateItemFromParsingName");
  IShellItem* item = nullptr;
  if (create == nullptr || folder.empty() ||
      FAILED(create(folder.c_str(), nullptr, IID_IShellItem, reinterpret_cast<void**>(&item)))) {
    return nullptr;
  }
  return ComPtr<IShellItem>(item);
}

std::wstring FileSystemPath(IShellItem* item) {
  wchar_t* path = nullptr;
  if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) || path == nullptr) return {};
  const std::unique_ptr<wchar_t, TaskMemFree> owned(path);
  return path;
}

// A typed name without an extension gets the default one, as in the
// classic dialog; the system's dialog does so itself, but not every
// implementation of it does, and a file that exists as named is kept.
std::wstring WithDefaultExtension(std::wstring path, const std::wstring& extension) {
  const std::size_t name = path.find_last_of(L"\\/:");
  const bool has_extension =
      path.find(L'.', name == std::wstring::npos ? 0 : name + 1) != std::wstring::npos;
  if (!extension.empty() && !has_extension &&
      GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    path += L'.' + extension;
  }
  return path;
}

// The chosen paths in the classic dialog's form.
std::string ClassicResult(const std::vector<std::wstring>& paths) {
  std::wstring result;
  if (paths.size() == 1) {
    result = paths.front() + L'\0';
  } else {
    const std::wstring& first = paths.front();
    const std::wstring folder = first.substr(0, first.find_last_of(L'\\'));
    result = folder + L'\0';
    for (const std::wstring& path : paths) {
      const std::size_t end = path.find_last_of(L'\\');
      const bool here =
          end != std::wstring::npos && path.compare(0, end, folder) == 0 && end == folder.size();
      result += (here ? path.substr(end + 1) : path) + L'\0';
    }
  }
  result += L'\0';
  return vornak::Utf8(result);
}

}  // namespace

ItemDialogOutcome ShowItemFileDialog(const ItemDialogRequest& request, std::string& result) {
  JoinComApartment();
  IFileOpenDialog* created = nullptr;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IFileOpenDialog, reinterpret_cast<void**>(&created)))) {
    return ItemDialogOutcome::kUnavailable;
  }
  const ComPtr<IFileOpenDialog> dialog(created);
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  options |= FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST;
  if (request.flags & OFN_ALLOWMULTISELECT) options |= FOS_ALLOWMULTISELECT;
  // The classic dialog returns a typed name that does not exist unless
  // told otherwise; the repair then reports it.
  if (!(request.flags & OFN_FILEMUSTEXIST)) options &= ~FOS_FILEMUSTEXIST;
  dialog->SetOptions(options);
  const std::vector<COMDLG_FILTERSPEC> specs = FilterSpecs(request.filter);
  if (!specs.empty()) {
    dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
    dialog->SetFileTypeIndex(request.filter_index != 0 ? request.filter_index : 1);
  }
  if (!request.default_extension.empty()) {
    dialog->SetDefaultExtension(request.default_extension.c_str());
  }
  if (!request.title.empty()) dialog->SetTitle(request.title.c_str());
  if (const ComPtr<IShellItem> folder = FolderItem(request.folder)) dialog->SetFolder(folder.get());
  if (!request.initial_name.empty()) dialog->SetFileName(request.initial_name.c_str());

  HRESULT shown;
  {
    const CentringHook centring;
    shown = dialog->Show(request.owner);
  }
  if (FAILED(shown)) return ItemDialogOutcome::kCancelled;
  IShellItemArray* chosen = nullptr;
  if (FAILED(dialog->GetResults(&chosen))) return ItemDialogOutcome::kCancelled;
  const ComPtr<IShellItemArray> items(chosen);
  DWORD count = 0;
  items->GetCount(&count);
  std::vector<std::wstring> paths;
  for (DWORD i = 0; i < count; ++i) {
    IShellItem* item = nullptr;
    if (FAILED(items->GetItemAt(i, &item))) continue;
    const ComPtr<IShellItem> owned(item);
    if (std::wstring path = FileSystemPath(item); !path.empty()) {
      paths.push_back(WithDefaultExtension(std::move(path), request.default_extension));
    }
  }
  if (paths.empty()) return ItemDialogOutcome::kCancelled;
  result = ClassicResult(paths);
  return ItemDialogOutcome::kChosen;
}

}  // namespace fw
