// "Select AVI's": the file-open dialog's answer becomes rows of the file
// queue, whatever the selection's size and whatever bytes its names hold.
#include <gtest/gtest.h>

#include <QTest>
#include <cstring>

#include "framework/file_dialog.h"
#include "support/label_fixture.h"
#include "support/modal_driver.h"
#include "support/scripted_desktop.h"
#include "support/temp_dir.h"
#include "ui/repair_dialog.h"

namespace vornak::testing {
namespace {

using Selection = std::optional<std::vector<std::string>>;

// Presses "Select AVI's" once per answer and returns the file queue.
std::vector<std::string> QueueAfter(ScriptedDesktop& desktop,
                                    const std::vector<Selection>& answers) {
  // One answer for each click to come, laid in before the dialog runs; nullopt stands for Cancel.
  desktop.file_answers.assign(answers.begin(), answers.end());
  std::vector<std::string> rows;
  CRepairDialog dialog;
  RunModal(dialog, [&](fw::Window* main) {
    for (std::size_t i = 0; i < answers.size(); ++i) {
      QTest::mouseClick(Control(main, IDC_SELECT_FILES), Qt::LeftButton);
    }
    // Read inside the callback, while the dialog and its list are still up.
    rows = Rows(main, IDC_FILE_LIST);
  });
  return rows;
}

// `queue` is the list as shown, in the list's own order and not in the order of the answers.
struct SelectionCase {
  const char* name;
  std::vector<Selection> answers;
  std::vector<std::string> queue;
};

// The rows sort without regard to case: c.avi, a.avi, B.AVI come out as a, B, c, where plain byte
// order would put B first. A file chosen twice keeps two rows, and a path that does not exist is
// queued as typed.
TEST(SelectFiles, FormsFullPathsFromTheDialogsAnswer) {
  const std::vector<SelectionCase> cases = {
      {"one file", {Selection{{"/clips/tape 1.avi"}}}, {"/clips/tape 1.avi"}},
      {"three in one folder",
       {Selection{{"/clips/c.avi", "/clips/a.avi", "/clips/B.AVI"}}},
       {"/clips/a.avi", "/clips/B.AVI", "/clips/c.avi"}},
      {"several at the root", {Selection{{"/x.avi", "/y.avi"}}}, {"/x.avi", "/y.avi"}},
      {"a name that does not exist", {Selection{{"/nowhere/typed.avi"}}}, {"/nowhere/typed.avi"}},
      {"the same file in two uses",
       {Selection{{"/clips/a.avi", "/clips/b.avi"}}, Selection{{"/clips/a.avi"}}},
       {"/clips/a.avi", "/clips/a.avi", "/clips/b.avi"}},
      {"cancel", {std::nullopt}, {}},
      {"cancel keeps what was queued",
       {Selection{{"/clips/a.avi"}}, std::nullopt},
       {"/clips/a.avi"}},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedDesktop desktop;
    EXPECT_EQ(QueueAfter(desktop, c.answers), c.queue);
  }
}

TEST(SelectFiles, AsksForAnAviOpenDialogWithMultipleSelection) {
  ScriptedDesktop desktop;
  // Cancelling is enough here, as the request is recorded whatever the answer.
  QueueAfter(desktop, {std::nullopt});
  ASSERT_EQ(desktop.file_requests.size(), 1u);
  const fw::OpenFileRequest& request = desktop.file_requests.front();
  // Label and pattern are separated by a bar, and a double bar ends the list, as in MFC filter
  // strings.
  EXPECT_EQ(request.filter_text, "AVI files|*.AVI||");
  EXPECT_EQ(request.default_extension, "avi");
  EXPECT_TRUE(request.allow_multiple);
  EXPECT_TRUE(request.title.empty());
  EXPECT_TRUE(request.initial_directory.empty());
  EXPECT_NE(request.owner, nullptr);
}

TEST(SelectFiles, QueuesASelectionFarOverTheStartingBuffer) {
  ScriptedDesktop desktop;
  std::vector<std::string> chosen;
  // The numbers run from 100 to 299, all of three digits, so the sorted queue has the same order
  // as `chosen` and the two can be compared directly.
  for (int i = 0; i < 200; ++i) {
    chosen.push_back("/media/capture/holiday-2026/tape-" + std::to_string(100 + i) +
                     "-long-name.avi");
  }
  std::size_t length = 0;
  for (const std::string& path : chosen) length += path.size();
  // Each path has 50 bytes, 10,000 in all without separators. Should the starting buffer grow to a
  // quarter of that, the test stops here instead of passing without outgrowing it.
  ASSERT_GT(length, 4u * CRepairDialog::kSelectionBufferLength);

  EXPECT_EQ(QueueAfter(desktop, {Selection{chosen}}), chosen);
}

TEST(SelectFiles, NamesThatAreNotUtf8AreQueuedAndRepairedExactly) {
  ScriptedDesktop desktop;
  TempDir dir;
  // The bytes 0xff and 0xfe never occur in UTF-8, so a name decoded to Unicode and encoded again
  // on its way would no longer match the file on disk.
  const std::string odd = dir.File("tape-\xff\xfe-\xe9t\xe9.avi");  // Latin-1 bytes
  WriteBytes(odd, LabelImage(600, {{112, "DVSD"}}));
  desktop.file_answers.push_back(Selection{{odd}});

  CRepairDialog dialog;
  RunModal(dialog, [&](fw::Window* main) {
    QTest::mouseClick(Control(main, IDC_SELECT_FILES), Qt::LeftButton);
    EXPECT_EQ(Rows(main, IDC_FILE_LIST), std::vector<std::string>{odd});
    // The batch runs to its end within this click, so the report can be read on the next line.
    QTest::mouseClick(Control(main, IDOK), Qt::LeftButton);
    EXPECT_EQ(Rows(main, IDC_PROGRESS_LIST),
              std::vector<std::string>{"Updated 1 DVSD->dvsd in " + odd});
  });
  // The label was written at offset 112. Reading it back under the same odd name shows that the
  // repair reached this very file, not just the report.
  EXPECT_EQ(ReadBytes(odd).substr(112, 4), "dvsd");
}

}  // namespace
}  // namespace vornak::testing
