/*
 * Runs the file-open dialog and packs the chosen paths into one NUL-separated string. DoModal
 * copies the fields of m_ofn into a request, lets the application's system services do the
 * choosing, and stores what FileDialogResult makes of the answer.
 */
#include "framework/file_dialog.h"

#include <algorithm>
#include <vector>

#include "framework/qt/file_dialog_result.h"
#include "framework/qt/system_services.h"
#include "framework/win_app.h"

namespace {
constexpr char kSeparator = '/';
}  // namespace

namespace fw {

std::string FileDialogResult(const std::vector<std::string>& paths) {
  std::string result;
  if (paths.size() == 1) {
    result = paths.front();
  } else if (!paths.empty()) {
    // The directory all the names share; a file dialog chooses in one.
    const std::string& first = paths.front();
    const auto shared = [&paths, &first](std::size_t cut) {
      return std::all_of(paths.begin(), paths.end(), [&first, cut](const std::string& path) {
        return path.size() > cut && path.compare(0, cut + 1, first, 0, cut + 1) == 0;
      });
    };
    std::size_t cut = first.rfind(kSeparator);
    // Moves the cut back one separator at a time until every path shares it. For "/a/b/x" and
    // "/a/c/y" it goes from 4 to 2, giving the folder "/a" and the names "b/x" and "c/y".
    while (cut != std::string::npos && !shared(cut)) {
      // At 0 the search must end here, since cut - 1 would wrap round and start again from the
      // end.
      cut = cut == 0 ? std::string::npos : first.rfind(kSeparator, cut - 1);
    }
    const std::size_t names_at = cut == std::string::npos ? 0 : cut + 1;
    // The root keeps its slash; cut to an empty string it would look like no shared folder.
    result = cut == std::string::npos ? ""
             : cut == 0               ? std::string(1, kSeparator)
                                      : first.substr(0, cut);
    for (const std::string& path : paths) {
      result += '\0';
      result += path.substr(names_at);
    }
  }
  // The first NUL ends the last name, the second ends the list.
  result += '\0';
  result += '\0';
  return result;
}

}  // namespace fw

// Borrows the string's own characters, so the pointer holds only until default_extension_ changes.
void CFileDialog::FillSystemFields() { m_ofn.lpstrDefExt = default_extension_.c_str(); }

INT_PTR CFileDialog::DoModal() {
  fw::OpenFileRequest request;
  request.owner = parent_;
  request.title = m_ofn.lpstrTitle != nullptr ? m_ofn.lpstrTitle : "";
  request.initial_directory = m_ofn.lpstrInitialDir != nullptr ? m_ofn.lpstrInitialDir : "";
  request.filter_text = filter_;
  request.default_extension = m_ofn.lpstrDefExt != nullptr ? m_ofn.lpstrDefExt : "";
  while (!request.default_extension.empty() && request.default_extension.front() == '.') {
    request.default_extension.erase(0, 1);
  }
  request.allow_multiple = (m_ofn.Flags & OFN_ALLOWMULTISELECT) != 0;

  std::vector<std::string> chosen;
  CWinApp* app = AfxGetApp();
  if (app == nullptr || !fw::SystemServicesOf(*app).ChooseFilesToOpen(request, chosen) ||
      chosen.empty()) {
    // An earlier choice must not survive a cancelled dialog.
    result_.clear();
    return IDCANCEL;
  }
  StoreResult(fw::FileDialogResult(chosen));
  return IDOK;
}
