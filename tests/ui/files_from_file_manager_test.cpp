// Files from the file manager: named on the command line ("Open with
// Vornak") or dropped on the dialog, they are queued as if chosen in the
// file dialog; a folder stands for the AVI files in it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <filesystem>

#include "support/label_fixture.h"
#include "support/modal_driver.h"
#include "support/scripted_desktop.h"
#include "support/temp_dir.h"
#include "ui/repair_app.h"
#include "ui/repair_command_line.h"
#include "ui/repair_dialog.h"

namespace vornak::testing {
namespace {

namespace fs = std::filesystem;

// A capture folder: a file whose name is not UTF-8, a folder of tapes with
// a subfolder, a non-AVI file and a link to a folder elsewhere.
class FileManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    odd_ = dir_.File("tape-\xff\xe9.avi");
    WriteBytes(odd_, "");
    fs::create_directories(dir_.path() / "tapes" / "sub");
    fs::create_directories(dir_.path() / "elsewhere");
    for (const char* name :
         {"tapes/B.AVI", "tapes/sub/c.avi", "tapes/notes.txt", "elsewhere/x.avi"}) {
      WriteBytes((dir_.path() / name).string(), "");
    }
    fs::create_directory_symlink(dir_.path() / "elsewhere", dir_.path() / "tapes" / "link");
    tapes_ = (dir_.path() / "tapes").string();
  }
  void TearDown() override { fw::InitApplication(theApp, "vornak"); }

  // The program started with `arguments`, as InitInstance starts it: the
  // file queue once the main dialog is up, and, if asked, while the
  // disclaimer shows.
  std::vector<std::string> QueueOfCommandLine(
      std::vector<std::string> arguments, std::vector<std::string>* during_disclaimer = nullptr) {
    fw::InitApplication(theApp, "vornak", std::move(arguments));
    ScriptedDesktop desktop;
    desktop.on_message_box = [&](CWnd* owner) {
      if (during_disclaimer != nullptr) *during_disclaimer = Rows(owner->m_hWnd, IDC_FILE_LIST);
    };
    CRepairCommandLineInfo cmdInfo;
    theApp.ParseCommandLine(cmdInfo);
    CRepairDialog dialog;
    dialog.m_filesToQueue = cmdInfo.m_files;
    std::vector<std::string> rows;
    RunModal(dialog, [&](fw::Window* main) { rows = Rows(main, IDC_FILE_LIST); });
    return rows;
  }

  // What the queue holds, in its order: the odd file and the AVI files of
  // the folder ('-' sorts before 's').
  std::vector<std::string> Expected() const {
    return {odd_, (dir_.path() / "tapes" / "B.AVI").string(),
            (dir_.path() / "tapes" / "sub" / "c.avi").string()};
  }

  TempDir dir_;
  std::string odd_, tapes_;
};

TEST_F(FileManagerTest, CommandLineFilesAreQueuedOnceTheDisclaimerIsConfirmed) {
  std::vector<std::string> during_disclaimer = {"not asked"};
  EXPECT_EQ(QueueOfCommandLine({odd_, "-unknown", tapes_}, &during_disclaimer), Expected());
  EXPECT_TRUE(during_disclaimer.empty());
}

TEST_F(FileManagerTest, RelativeNamesAreQueuedAsFullPaths) {
  const fs::path before = fs::current_path();
  fs::current_path(dir_.path());
  const std::vector<std::string> rows = QueueOfCommandLine({"tape-\xff\xe9.avi", "tapes"});
  fs::current_path(before);
  EXPECT_EQ(rows, Expected());
}

TEST_F(FileManagerTest, OptionsAreAnsweredAndADoubleDashEndsThem) {
  using Action = CRepairCommandLineInfo::Action;
  struct Case {
    std::vector<std::string> arguments;
    Action action;
    std::string bad_option;
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {{"--help"}, Action::kHelp, "", {}},
      {{"-h", "a.avi"}, Action::kHelp, "", {"a.avi"}},
      {{"--version"}, Action::kVersion, "", {}},
      {{"a.avi", "--version", "--help"}, Action::kHelp, "", {"a.avi"}},
      {{"--bogus", "a.avi", "-x"}, Action::kUsageError, "--bogus", {"a.avi"}},
      {{"-x.avi"}, Action::kUsageError, "-x.avi", {}},
      {{"--", "-x.avi", "--help"}, Action::kRun, "", {"-x.avi", "--help"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    fw::InitApplication(theApp, "vornak", c.arguments);
    CRepairCommandLineInfo cmdInfo;
    theApp.ParseCommandLine(cmdInfo);
    EXPECT_EQ(cmdInfo.m_action, c.action);
    EXPECT_EQ(cmdInfo.m_badOption, c.bad_option);
    std::vector<std::string> files;
    for (const CString& file : cmdInfo.m_files) files.push_back(file.str());
    EXPECT_EQ(files, c.files);
  }
  // A file whose name begins with a dash is queued after "--".
  const std::string dashed = dir_.File("-x.avi");
  WriteBytes(dashed, "");
  const fs::path before = fs::current_path();
  fs::current_path(dir_.path());
  const std::vector<std::string> rows = QueueOfCommandLine({"--", "-x.avi"});
  fs::current_path(before);
  EXPECT_EQ(rows, std::vector<std::string>{dashed});
}

TEST_F(FileManagerTest, DroppedFilesAreQueuedByteForByte) {
  ScriptedDesktop desktop;
  CRepairDialog dialog;
  std::vector<std::string> rows;
  bool accepts = false, entered = false;
  Qt::DropAction dropped_as = Qt::IgnoreAction;
  RunModal(dialog, [&](fw::Window* main) {
    accepts = main->widget()->acceptDrops();
    QByteArray uris;
    for (const std::string& path : {odd_, tapes_}) {
      uris += "file://" + QByteArray::fromStdString(path).toPercentEncoding("/") + "\r\n";
    }
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), uris);
    // As a drag from the file manager arrives: it enters, then drops,
    // offering to copy, move or link and proposing a move; the files
    // must stay where they are.
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(QPoint(20, 20), offered, &data, Qt::LeftButton, Qt::NoModifier);
    enter.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(main->widget(), &enter);
    entered = enter.isAccepted() && enter.dropAction() == Qt::CopyAction;
    QDropEvent drop(QPointF(20, 20), offered, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(main->widget(), &drop);
    dropped_as = drop.dropAction();
    rows = Rows(main, IDC_FILE_LIST);
  });
  EXPECT_TRUE(accepts);
  EXPECT_TRUE(entered) << "entered as a copy";
  EXPECT_EQ(dropped_as, Qt::CopyAction);
  EXPECT_EQ(rows, Expected());
}

// Queued through the walk of a folder, a file is repaired only inside it:
// a subfolder swapped for a link between the walk and "Go do it!" leads
// the batch nowhere outside the folder the user gave.
TEST_F(FileManagerTest, AWalkedFolderSwappedForALinkIsNotFollowedByTheBatch) {
  const std::string image = LabelImage(600, {{112, "DVSD"}});
  const fs::path tapes = dir_.path() / "tapes", outside = dir_.path() / "outside";
  WriteBytes((tapes / "B.AVI").string(), image);
  WriteBytes((tapes / "sub" / "c.avi").string(), image);
  fs::create_directory(outside);
  WriteBytes((outside / "c.avi").string(), image);
  ScriptedDesktop desktop;
  CRepairDialog dialog;
  dialog.m_filesToQueue = {CString(tapes_)};
  std::vector<std::string> queued, report;
  RunModal(dialog, [&](fw::Window* main) {
    queued = Rows(main, IDC_FILE_LIST);
    fs::rename(tapes / "sub", dir_.path() / "sub-moved");
    fs::create_directory_symlink(outside, tapes / "sub");
    main->Send(WM_COMMAND, IDOK);
    report = Rows(main, IDC_PROGRESS_LIST);
  });
  ASSERT_EQ(queued, std::vector<std::string>(
                        {(tapes / "B.AVI").string(), (tapes / "sub" / "c.avi").string()}));
  EXPECT_EQ(report,
            std::vector<std::string>{"Updated 1 DVSD->dvsd in " + (tapes / "B.AVI").string()});
  EXPECT_EQ(ReadBytes((outside / "c.avi").string()), image) << "the batch left the folder";
  EXPECT_EQ(ReadBytes((tapes / "B.AVI").string()), WithRepairedLabels(image, {112}));
}

// A file named by itself is opened by its name, through a link too.
TEST_F(FileManagerTest, AFileNamedByItselfIsRepairedThroughALink) {
  const std::string image = LabelImage(600, {{112, "DVSD"}});
  const fs::path target = dir_.path() / "elsewhere" / "x.avi", link = dir_.path() / "x-link.avi";
  WriteBytes(target.string(), image);
  fs::create_symlink(target, link);
  ScriptedDesktop desktop;
  CRepairDialog dialog;
  dialog.m_filesToQueue = {CString(link.string())};
  std::vector<std::string> report;
  RunModal(dialog, [&](fw::Window* main) {
    main->Send(WM_COMMAND, IDOK);
    report = Rows(main, IDC_PROGRESS_LIST);
  });
  EXPECT_EQ(report, std::vector<std::string>{"Updated 1 DVSD->dvsd in " + link.string()});
  EXPECT_EQ(ReadBytes(target.string()), WithRepairedLabels(image, {112}));
}

}  // namespace
}  // namespace vornak::testing
