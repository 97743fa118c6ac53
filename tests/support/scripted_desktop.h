// Answers the system's windows in place of a person, and records what the
// program asked of them.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/qt/system_services.h"
#include "framework/qt/window.h"
#include "framework/win_app.h"
#include "framework/wnd.h"

namespace vornak::testing {

struct ShownMessageBox {
  std::string text;
  std::string caption;
  UINT type;
  bool owner_visible;  // was the owning window on screen already?
};

class ScriptedDesktop : public fw::SystemServices {
 public:
  ScriptedDesktop() { fw::SetSystemServices(*AfxGetApp(), this); }
  ~ScriptedDesktop() override { fw::SetSystemServices(*AfxGetApp(), nullptr); }
  ScriptedDesktop(const ScriptedDesktop&) = delete;
  ScriptedDesktop& operator=(const ScriptedDesktop&) = delete;

  int ShowMessageBox(CWnd* owner, const std::string& text, const std::string& caption,
                     UINT type) override {
    const bool owner_visible =
        owner != nullptr && owner->m_hWnd != nullptr && owner->m_hWnd->widget()->isVisible();
    message_boxes.push_back({text, caption, type, owner_visible});
    if (on_message_box) on_message_box(owner);
    return IDOK;
  }

  // Each file dialog takes the next answer: the chosen paths, or nothing
  // for Cancel. With no answers left it is cancelled.
  bool ChooseFilesToOpen(const fw::OpenFileRequest& request,
                         std::vector<std::string>& chosen) override {
    file_requests.push_back(request);
    if (file_answers.empty()) return false;
    std::optional<std::vector<std::string>> answer = std::move(file_answers.front());
    file_answers.pop_front();
    if (!answer) return false;
    chosen = *answer;
    return true;
  }

  bool OpenDocument(const std::string& verb, const std::string& target) override {
    opened.push_back(verb + " " + target);
    return true;
  }

  void ShowHelp(const std::string& help_file, UINT context) override {
    help_requests.push_back({help_file, context});
  }

  std::vector<ShownMessageBox> message_boxes;
  std::vector<std::pair<std::string, UINT>> help_requests;
  std::function<void(CWnd* owner)> on_message_box;  // runs while a box is up
  std::vector<fw::OpenFileRequest> file_requests;
  std::deque<std::optional<std::vector<std::string>>> file_answers;
  std::vector<std::string> opened;
};

}  // namespace vornak::testing
