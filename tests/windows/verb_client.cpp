// Does what Explorer does with a drop-target verb on a selection: reads the
// verb's class from the registry, starts its server, and drops the items,
// all in one data object made by the shell from their folder.
//   verb_client.exe VERB_KEY FOLDER ITEM...
// VERB_KEY is below HKEY_CLASSES_ROOT, e.g.
// SystemFileAssociations\.avi\shell\Vornak.Repair; the ITEMs are names in
// FOLDER, as a selection in one Explorer window is.
#include <ole2.h>
#include <shlobj.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

int Fail(const char* what, HRESULT result) {
  std::fprintf(stderr, "verb_client: %s (0x%08lx)\n", what, static_cast<unsigned long>(result));
  return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: verb_client VERB_KEY FOLDER ITEM...\n");
    return 2;
  }
  const std::wstring key = std::wstring(argv[1]) + L"\\DropTarget";
  wchar_t clsid_text[64] = {};
  DWORD size = sizeof clsid_text;
  LONG status = RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), L"CLSID", RRF_RT_REG_SZ, nullptr,
                             clsid_text, &size);
  if (status != ERROR_SUCCESS) return Fail("no DropTarget class for the verb", status);
  CLSID clsid;
  HRESULT result = CLSIDFromString(clsid_text, &clsid);
  if (FAILED(result)) return Fail("the verb's class is no CLSID", result);

  result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(result)) return Fail("CoInitializeEx", result);
  IShellFolder* desktop = nullptr;
  IShellFolder* folder = nullptr;
  PIDLIST_RELATIVE folder_id = nullptr;
  result = SHGetDesktopFolder(&desktop);
  if (SUCCEEDED(result)) {
    result = desktop->ParseDisplayName(nullptr, nullptr, argv[2], nullptr, &folder_id, nullptr);
  }
  if (SUCCEEDED(result)) {
    result = desktop->BindToObject(folder_id, nullptr, IID_IShellFolder,
                                   reinterpret_cast<void**>(&folder));
  }
  if (FAILED(result)) return Fail("the folder", result);
  std::vector<PCUITEMID_CHILD> items;
  for (int i = 3; i < argc; ++i) {
    PIDLIST_RELATIVE item = nullptr;
    result = folder->ParseDisplayName(nullptr, nullptr, argv[i], nullptr, &item, nullptr);
    if (FAILED(result)) return Fail("an item", result);
    items.push_back(reinterpret_cast<PCUITEMID_CHILD>(item));
  }
  IDataObject* data = nullptr;
  result = folder->GetUIObjectOf(nullptr, static_cast<UINT>(items.size()), items.data(),
                                 IID_IDataObject, nullptr, reinterpret_cast<void**>(&data));
  if (FAILED(result)) return Fail("the selection's data object", result);

  IDropTarget* target = nullptr;
  result = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDropTarget,
                            reinterpret_cast<void**>(&target));
  if (FAILED(result)) return Fail("the verb's server", result);
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
  const POINTL point = {0, 0};
  result = target->DragEnter(data, MK_LBUTTON, point, &effect);
  if (FAILED(result)) return Fail("DragEnter", result);
  effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
  result = target->Drop(data, MK_LBUTTON, point, &effect);
  if (FAILED(result)) return Fail("Drop", result);
  target->Release();
  data->Release();
  folder->Release();
  desktop->Release();
  CoUninitialize();
  return 0;
}
