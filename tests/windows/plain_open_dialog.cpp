// A plain Win32 program that shows the Vista-style open dialog as Vornak's
// "Select AVI's" does (several files, AVI files only), with nothing of
// Vornak's around it: no framework, no hook, no centring. What Wine's
// dialog does here is Wine's own.
//   plain_open_dialog.exe
#include <shobjidl.h>
#include <windows.h>

#include <cstdio>

int wmain() {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  IFileOpenDialog* dialog = nullptr;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IFileOpenDialog, reinterpret_cast<void**>(&dialog)))) {
    return 1;
  }
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_ALLOWMULTISELECT | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  const COMDLG_FILTERSPEC avi[] = {{L"AVI files", L"*.avi"}};
  dialog->SetFileTypes(1, avi);
  const HRESULT shown = dialog->Show(nullptr);
  std::printf("shown 0x%08lx\n", static_cast<unsigned long>(shown));
  dialog->Release();
  CoUninitialize();
  return 0;
}
