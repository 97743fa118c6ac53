// CFileDialog over the system's open dialogs, the current one (Vista and
// later) and the classic one (XP): names typed into the real dialog come
// back as full paths through the walk, whatever the size of the program's
// buffer, and a cancelled dialog gives nothing.
#include "framework/file_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/win32/classic_dialog_result.h"
#include "support/temp_dir.h"
#include "window_script.h"

namespace vornak::testing {
namespace {

struct Chosen {
  INT_PTR result = 0;
  std::vector<std::string> walked;
  std::string buffer;    // the program's buffer, guard included
  bool classic = false;  // the dialog shown had the classic "Look in" box
};

// The classic dialog's "Look in" box; the current dialog has a navigation
// pane instead.
constexpr int kLookInBox = 0x471;

// Opens the dialog in `folder`, types `typed` where the focus is (the name
// field) and presses OK, or cancels if `typed` is empty.
// `initial` is the name the program's buffer holds as the dialog opens.
Chosen TypeIntoTheSystemDialog(const std::string& folder, const std::string& typed,
                               DWORD buffer_length, BOOL vista_style,
                               const std::string& initial = "") {
  Chosen chosen;
  WindowScript script({[&](HWND top) {
    const HWND focus = GetFocus();
    if (focus == nullptr || !IsChild(top, focus)) return false;
    chosen.classic = GetDlgItem(top, kLookInBox) != nullptr;
    if (typed.empty()) {
      PostMessageA(top, WM_COMMAND, IDCANCEL, 0);
    } else {
      SetWindowTextA(focus, typed.c_str());
      PostMessageA(top, WM_COMMAND, IDOK, 0);
    }
    return true;
  }});
  CFileDialog dialog(TRUE, ".avi", nullptr, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT,
                     "AVI files|*.AVI||", nullptr, 0, vista_style);
  chosen.buffer.assign(buffer_length + 4, 'G');
  dialog.m_ofn.lpstrFile = chosen.buffer.data();
  dialog.m_ofn.nMaxFile = buffer_length;
  std::memcpy(dialog.m_ofn.lpstrFile, initial.c_str(), initial.size() + 1);
  dialog.m_ofn.lpstrInitialDir = folder.c_str();
  std::size_t left = 0;
  chosen.result = script.Play([&] { return dialog.DoModal(); }, left);
  EXPECT_EQ(left, 0u) << "no file dialog with a focused field came up";
  for (POSITION pos = dialog.GetStartPosition(); pos != nullptr;) {
    chosen.walked.push_back(dialog.GetNextPathName(pos).str());
  }
  return chosen;
}

TEST(Win32FileDialog, WalksWhatWasTypedAsFullPaths) {
  TempDir dir;
  const std::string japanese = "\xe6\x97\xa5\xe6\x9c\xac.avi";  // in no single legacy code page
  for (const std::string& name :
       {std::string("a.avi"), std::string("b.avi"), std::string("tape.avi"), japanese}) {
    WriteBytes(dir.File(name), "");
  }
  const std::string folder = dir.path().string();
  struct Case {
    std::string typed;
    std::vector<std::string> walked;
  };
  const Case cases[] = {
      {"tape.avi", {dir.File("tape.avi")}},
      {"\"a.avi\" \"b.avi\"", {dir.File("a.avi"), dir.File("b.avi")}},
      {"tape", {dir.File("tape.avi")}},  // the default extension is added
      {japanese, {dir.File(japanese)}},
      {"", {}},  // cancelled
  };
  for (const BOOL vista_style : {TRUE, FALSE}) {
    for (DWORD length : {DWORD{1024}, DWORD{16}}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(c.typed + " into " + std::to_string(length) + " characters, " +
                     (vista_style ? "current" : "classic") + " dialog");
        const Chosen chosen = TypeIntoTheSystemDialog(folder, c.typed, length, vista_style);
        EXPECT_EQ(chosen.classic, !vista_style);
        EXPECT_EQ(chosen.result, c.typed.empty() ? IDCANCEL : IDOK);
        EXPECT_EQ(chosen.walked, c.walked);
        EXPECT_EQ(chosen.buffer.substr(length), "GGGG") << "the buffer is never overrun";
        if (c.walked.size() == 1 && c.walked.front().size() < length) {
          EXPECT_STREQ(chosen.buffer.c_str(), c.walked.front().c_str());
        }
      }
    }
  }
}

// The dialog writes one chosen file with a single NUL after it: what is
// left of a longer initial name behind that is no second file.
TEST(Win32FileDialog, ALongerInitialNameLeavesNothingBehindTheChoice) {
  TempDir dir;
  WriteBytes(dir.File("tape.avi"), "");
  const std::string initial =
      "a-name-that-is-longer-than-any-path-the-dialog-writes-back-"
      "over-it-in-the-same-buffer-of-the-program.avi";
  for (const BOOL vista_style : {TRUE, FALSE}) {
    SCOPED_TRACE(vista_style ? "current dialog" : "classic dialog");
    const Chosen chosen =
        TypeIntoTheSystemDialog(dir.path().string(), "tape.avi", 1024, vista_style, initial);
    EXPECT_EQ(chosen.result, IDOK);
    EXPECT_EQ(chosen.walked, std::vector<std::string>{dir.File("tape.avi")});
  }
}

// The same, as Windows leaves the buffer: one path and a single NUL over
// the start of a longer initial name, or a folder and names.
TEST(Win32FileDialog, TheClassicResultEndsWhereTheDialogEndedIt) {
  using namespace std::string_literals;
  struct Case {
    std::wstring buffer;
    WORD file_offset;
    std::wstring result;
  };
  const Case cases[] = {
      {L"C:\\t\\a.avi\0name-left-over.avi\0\0"s, 5, L"C:\\t\\a.avi\0\0"s},
      {L"C:\\t\0a.avi\0b.avi\0\0left\0\0"s, 5, L"C:\\t\0a.avi\0b.avi\0\0"s},
      {L"C:\\a.avi\0\0"s, 3, L"C:\\a.avi\0\0"s},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fw::ClassicDialogResult(c.buffer, c.file_offset), c.result);
  }
}

}  // namespace
}  // namespace vornak::testing
