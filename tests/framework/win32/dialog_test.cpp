// The dialogs over the real Win32 dialog manager: the main dialog built
// from its template, its system-menu entry, and messages reaching the
// handlers of the message map with their answers.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which they build on.
#include <oleacc.h>
#include <shellapi.h>
#include <shlobj.h>  // DROPFILES

#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "build_settings.h"
#include "main_dialog_steps.h"
#include "resource.h"
#include "support/label_fixture.h"
#include "support/temp_dir.h"
#include "ui/repair_app.h"
#include "ui/repair_dialog.h"
#include "window_script.h"

namespace vornak::testing {
namespace {

// A drop of `paths` (UTF-8) from the file manager, packed as Explorer packs
// one: in UTF-16.
HDROP DropOf(const std::vector<std::string>& paths) {
  // Each path ends in a NUL and one more NUL ends the list, so two paths a and b are packed as a,
  // NUL, b, NUL, NUL.
  std::wstring names;
  for (const std::string& path : paths) {
    // UTF-16 never needs more units than UTF-8 needs bytes, so the path's size is room enough; the
    // resize then cuts the string to the count really written. As the length is passed explicitly,
    // the conversion adds no NUL, and the one appended below is needed.
    std::wstring wide(path.size() + 1, L'\0');
    wide.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, path.c_str(), static_cast<int>(path.size()), wide.data(),
                            static_cast<int>(wide.size()))));
    names += wide + L'\0';
  }
  names += L'\0';
  const std::size_t bytes = names.size() * sizeof(wchar_t);
  // GHND gives movable memory filled with zeros, so the fields of DROPFILES not set below, such as
  // the drop point, read as zero.
  const HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + bytes);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  // The offset from the start of the structure to the names, which lie right behind it.
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), bytes);
  // Only the lock is given up. The memory stays allocated and goes to whoever receives the drop.
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

TEST(Win32Dialog, MainDialogIsBuiltFromItsTemplate) {
  struct Control {
    int id;
    const char* system_class;
    RECT units;  // left, top, width, height in dialog units
  };
  const Control controls[] = {
      {IDC_SELECT_FILES, "Button", {261, 15, 49, 13}},
      {IDOK, "Button", {261, 30, 50, 14}},
      {IDCANCEL, "Button", {261, 46, 50, 14}},
      {IDC_HOME_PAGE_LINK, "Button", {5, 185, 298, 12}},
      {IDC_FILE_LIST, "ListBox", {10, 14, 243, 69}},
      {IDC_PROGRESS_LIST, "ListBox", {9, 102, 244, 58}},
      {IDC_VENDOR_ICON, "Static", {274, 118, 21, 20}},
  };
  std::size_t left = 0;
  EXPECT_EQ(RunMainDialog(
                [&](HWND top) {
                  EXPECT_EQ(WindowText(top), "Vornak");
                  EXPECT_EQ(ClassOf(top), "#32770");
                  // The size the template gives, in dialog units. MapDialogRect turns it into
                  // pixels with the dialog's own font, so the check holds whatever font size the
                  // system uses.
                  RECT size{0, 0, 318, 206};
                  MapDialogRect(top, &size);
                  RECT client;
                  GetClientRect(top, &client);
                  EXPECT_EQ(client.right, size.right);
                  EXPECT_EQ(client.bottom, size.bottom);
                  for (const Control& c : controls) {
                    SCOPED_TRACE(c.id);
                    const HWND control = GetDlgItem(top, c.id);
                    EXPECT_NE(control, nullptr);
                    // Goes on to the next control, so one that is missing does not hide the
                    // results of the others.
                    if (control == nullptr) continue;
                    EXPECT_EQ(ClassOf(control), c.system_class);
                    // The table holds width and height where a RECT has right and bottom, so they
                    // are added to the corner first: the select button at 261 with width 49 ends
                    // at 310.
                    RECT expected{c.units.left, c.units.top, c.units.left + c.units.right,
                                  c.units.top + c.units.bottom};
                    MapDialogRect(top, &expected);
                    RECT placed;
                    GetWindowRect(control, &placed);
                    // GetWindowRect answers in screen coordinates. The rectangle is mapped as two
                    // points into the dialog's client area, where the template's positions count
                    // from.
                    MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&placed), 2);
                    EXPECT_EQ(placed.left, expected.left);
                    EXPECT_EQ(placed.top, expected.top);
                  }
                  EXPECT_NE(GetWindowLongA(GetDlgItem(top, IDC_FILE_LIST), GWL_STYLE) & LBS_SORT,
                            0);
                },
                left),
            IDCANCEL);
  EXPECT_EQ(left, 0u);
}

TEST(Win32Dialog, SystemMenuOpensTheAboutBox) {
  bool about_shown = false;
  HWND main = nullptr;
  // The steps follow the windows as they come up: a step returns false for a window it is not
  // waiting for, and true once it has done its part.
  WindowScript script(
      {ConfirmDisclaimer,
       [&](HWND top) {
         if (!IsMainDialog(top)) return false;
         main = top;
         const HMENU menu = GetSystemMenu(top, FALSE);
         char text[64] = "";
         EXPECT_GT(GetMenuStringA(menu, IDM_ABOUT, text, sizeof text, MF_BYCOMMAND), 0);
         EXPECT_STREQ(text, "&About Vornak...");
         // Posted, not sent: a sent message would return only after the modal About box had
         // closed, and the step that closes it could not play.
         PostMessageA(top, WM_SYSCOMMAND, IDM_ABOUT, 0);
         return true;
       },
       [&](HWND top) {
         // The main dialog may still be the top window until the posted command is handled.
         if (top == main) return false;
         about_shown = WindowText(top) == "About Vornak" && GetWindow(top, GW_OWNER) == main;
         // Closes the box whether or not it was the right one, so that a wrong one fails the check
         // at the end and does not leave the test waiting.
         PostMessageA(top, WM_COMMAND, IDOK, 0);
         return true;
       },
       [&](HWND top) {
         if (top != main) return false;
         PostMessageA(top, WM_COMMAND, IDCANCEL, 0);
         return true;
       }});
  CRepairDialog dialog;
  theApp.m_pMainWnd = &dialog;  // as the application object runs it
  std::size_t left = 0;
  EXPECT_EQ(script.Play([&] { return dialog.DoModal(); }, left), IDCANCEL);
  EXPECT_EQ(left, 0u);
  EXPECT_TRUE(about_shown) << "no About box owned by the main dialog";
}

TEST(Win32Dialog, MessagesReachTheirHandlersWithTheirAnswers) {
  // Names no single legacy code page holds, as Explorer drops them.
  TempDir dir;
  // Two labels, at offsets 100 and 300, which is why each log line below counts 2.
  const std::string image = LabelImage(400, {{100, "DVSD"}, {300, "DVSD"}});
  const std::string tape = dir.File("Ferien_\xe6\x97\xa5\xe6\x9c\xac.avi");
  const std::string folder = dir.File("Vid\xc3\xa9os");
  const std::string first = folder + "\\b.avi";
  const std::string second = folder + "\\\xce\xa9mega.avi";
  // The A functions read names in the process's ANSI code page, so these UTF-8 names keep their
  // meaning only where that is UTF-8.
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  for (const std::string& file : {tape, first, second}) WriteBytes(file, image);
  // Holds the label but has the wrong extension, so only the choice by name keeps it out of the
  // queue.
  WriteBytes(folder + "\\notes.txt", "DVSD");

  std::vector<std::string> queued, log;
  LRESULT drag_icon = 0;
  std::size_t left = 0;
  EXPECT_EQ(
      RunMainDialog(
          [&](HWND top) {
            // Answered by the handler itself, not through the
            // dialog procedure's result field.
            drag_icon = SendMessageA(top, WM_QUERYDRAGICON, 0, 0);
            // Sent, so the handler has finished by the time the rows are read. Dropping a file
            // together with a folder covers both ways into the queue.
            SendMessageA(top, WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf({tape, folder})), 0);
            queued = Rows(top, IDC_FILE_LIST);
            // "Go do it!" through the button's own click.
            SendMessageA(GetDlgItem(top, IDOK), BM_CLICK, 0, 0);
            log = Rows(top, IDC_PROGRESS_LIST);
          },
          left),
      IDCANCEL);
  EXPECT_EQ(left, 0u);
  // LoadIcon hands out a shared handle, the same one each time this icon is loaded, so comparing
  // handles compares icons.
  EXPECT_EQ(drag_icon, reinterpret_cast<LRESULT>(LoadIconA(GetModuleHandleA(nullptr),
                                                           MAKEINTRESOURCEA(IDI_PROGRAM_ICON))));
  // In the list boxes' own order, which the list box tests check.
  std::sort(queued.begin(), queued.end());
  std::sort(log.begin(), log.end());
  EXPECT_EQ(queued, (std::vector<std::string>{tape, first, second}));
  EXPECT_EQ(log, (std::vector<std::string>{"Updated 2 DVSD->dvsd in " + tape,
                                           "Updated 2 DVSD->dvsd in " + first,
                                           "Updated 2 DVSD->dvsd in " + second}));
  for (const std::string& file : {tape, first, second}) {
    // Compares the whole file, so a byte changed anywhere but at the two labels fails too.
    EXPECT_EQ(ReadBytes(file), WithRepairedLabels(image, {100, 300})) << file;
  }
  EXPECT_EQ(ReadBytes(folder + "\\notes.txt"), "DVSD") << "only AVI files are queued";
}

// Whether the system's annotation service takes a name at all: asked with
// the name the icon already has, so nothing changes.
bool AnnotationsAreKept(HWND icon) {
  IAccPropServices* service = nullptr;
  // Fails as well when COM is not initialised on this thread, which counts as names not being
  // kept.
  if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IAccPropServices, reinterpret_cast<void**>(&service)))) {
    return false;
  }
  const HRESULT result =
      service->SetHwndPropStr(icon, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME,
                              L"" VORNAK_VENDOR_HOST);
  service->Release();
  return SUCCEEDED(result);
}

// The vendor icon's name for screen readers: nothing of the accessibility
// services is loaded until a client asks the icon for its object.
TEST(Win32Dialog, IconIsNamedOnlyOnceAScreenReaderAsks) {
  // Each flag starts at the value that fails its check, so a step that never runs cannot pass the
  // test.
  bool loaded_before = true, loaded_after = false, annotations_kept = false;
  std::wstring name;
  std::size_t left = 0;
  RunMainDialog(
      [&](HWND top) {
        // Has to come before the message below, which is what should bring the library in.
        loaded_before = GetModuleHandleA("oleacc.dll") != nullptr;
        const HWND icon = GetDlgItem(top, IDC_VENDOR_ICON);
        // What AccessibleObjectFromWindow sends first.
        SendMessageA(icon, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
        const HMODULE oleacc = GetModuleHandleA("oleacc.dll");
        loaded_after = oleacc != nullptr;
        using FromWindow = HRESULT(WINAPI*)(HWND, DWORD, REFIID, void**);
        // Looked up at run time, because linking to the function directly could load the library
        // at program start, and the check that it was not loaded would fail.
        const auto from_window = reinterpret_cast<FromWindow>(
            reinterpret_cast<void*>(GetProcAddress(oleacc, "AccessibleObjectFromWindow")));
        IAccessible* object = nullptr;
        if (from_window != nullptr &&
            SUCCEEDED(from_window(icon, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                  reinterpret_cast<void**>(&object)))) {
          // CHILDID_SELF asks for the name of the icon itself, not of an element within it.
          VARIANT self;
          self.vt = VT_I4;
          self.lVal = CHILDID_SELF;
          BSTR text = nullptr;
          // A call may succeed and still give no text, so both are checked. The string belongs to
          // the caller, who frees it after copying.
          if (SUCCEEDED(object->get_accName(self, &text)) && text != nullptr) {
            name = text;
            SysFreeString(text);
          }
          object->Release();
        }
        annotations_kept = AnnotationsAreKept(icon);
      },
      left);
  EXPECT_EQ(left, 0u);
  EXPECT_FALSE(loaded_before) << "the accessibility services were loaded at start";
  EXPECT_TRUE(loaded_after) << "the icon's name was not given when asked for";
  // Where the service keeps no names there is nothing to compare, so the test then checks only
  // when the library is loaded.
  if (annotations_kept) {
    EXPECT_EQ(name, L"" VORNAK_VENDOR_HOST);
  } else {
    std::cout << "This system's annotation service keeps no names (Wine's answers E_NOTIMPL);"
                 " the name itself is for Windows to show.\n";
  }
}

// A dialog whose list member is bound to the main template's file list.
class BoundDialog : public CDialog {
 public:
  BoundDialog() : CDialog(IDD_MAIN_DIALOG) {}
  CListBox m_list;
  // The handle as it was while the dialog was up, noted because the member itself should be null
  // again afterwards.
  HWND bound_during_run = nullptr;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FILE_LIST, m_list);
  }
  BOOL OnInitDialog() override {
    // Must run first: the list is bound in the data exchange that the base class starts here, and
    // before it m_list has no window to note.
    CDialog::OnInitDialog();
    bound_during_run = m_list.m_hWnd;
    return TRUE;
  }
};

TEST(Win32Dialog, ControlMembersForgetTheirWindowsWhenTheDialogEnds) {
  BoundDialog dialog;
  WindowScript script({[](HWND top) {
    PostMessageA(top, WM_COMMAND, IDCANCEL, 0);
    return true;
  }});
  std::size_t left = 0;
  EXPECT_EQ(script.Play([&] { return dialog.DoModal(); }, left), IDCANCEL);
  // Shows that the member really was bound; without this, the null checks below would also pass
  // for a list that never had a window.
  EXPECT_NE(dialog.bound_during_run, nullptr);
  // The window is gone; a handle kept would name whatever window Windows
  // gives that number next.
  EXPECT_EQ(dialog.m_list.m_hWnd, nullptr);
  EXPECT_EQ(dialog.m_hWnd, nullptr);
}

}  // namespace
}  // namespace vornak::testing
