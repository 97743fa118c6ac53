// What a repair does on Windows with paths it must not or cannot patch:
// a file another program holds, device names, pipes, folders.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/file_repair.h"
#include "support/label_fixture.h"
#include "support/repair_path.h"
#include "support/temp_dir.h"

namespace vornak {
namespace {

using testing::LabelImage;
using testing::ReadBytes;
using testing::RepairPath;
using testing::TempDir;
using testing::WriteBytes;

// The repair needs write access, which the holder's share mode denies. That is reported as kInUse,
// apart from kOpenFailed, so a caller can tell a busy file from one that cannot be opened for
// other reasons.
TEST(RepairFile, FileHeldWithoutWriteSharingFailsAndStaysUntouched) {
  TempDir dir;
  const std::string path = dir.File("held.avi");
  const std::string bytes = LabelImage(600, {{200, "DVSD"}});
  WriteBytes(path, bytes);
  // Another program has it open and lets others read it, not write it.
  const HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const RepairOutcome outcome = RepairPath(path);
  // The hold has to last until the repair has returned, or there would be no conflict to report.
  CloseHandle(held);
  EXPECT_EQ(outcome.status, RepairStatus::kInUse);
  EXPECT_EQ(ReadBytes(path), bytes);
}

TEST(RepairFile, FileOpenElsewhereWithSharingIsRepaired) {
  TempDir dir;
  const std::string path = dir.File("shared.avi");
  WriteBytes(path, LabelImage(600, {{200, "DVSD"}}));
  // FILE_SHARE_WRITE is the one difference from the held file above, and the handle stays open
  // throughout the repair.
  const HANDLE reader = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_EQ(RepairPath(path).status, RepairStatus::kRepaired);
  CloseHandle(reader);
}

TEST(RepairFile, DevicesPipesAndFoldersAreRefusedUnopened) {
  TempDir dir;
  // The process id keeps test programs that run at the same time from claiming the same pipe name.
  const std::string pipe_name = "\\\\.\\pipe\\vornak-test-" + std::to_string(GetCurrentProcessId());
  const HANDLE pipe = CreateNamedPipeA(pipe_name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                       PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  OVERLAPPED waiting{};
  // A manual-reset event that starts unsignalled: had a client connected at some point in the
  // loops below, it would still be set when it is checked after them.
  waiting.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ConnectNamedPipe(pipe, &waiting);  // listening, without blocking the test

  // Every spelling that Windows reads as a device or a pipe: trailing
  // colons, dots and spaces, the native \??\ prefix, the object manager's
  // root, a raw volume.
  const std::string native_pipe = "\\??\\pipe\\" + pipe_name.substr(9);
  // The same pipe through the local server's pipe share, in each spelling.
  const std::string own = pipe_name.substr(9);
  // The 9 characters cut off are \\.\pipe\, which leaves the pipe's own name to put behind other
  // prefixes. Server and share names match in either case and with either slash, and the mailslot
  // share is refused like the pipe share.
  const std::string shared_pipes[] = {"\\\\localhost\\pipe\\" + own, "//LOCALHOST/Pipe/" + own,
                                      "\\\\?\\UNC\\localhost\\pipe\\" + own,
                                      "\\\\localhost\\mailslot\\vornak-none"};
  // A device name counts with an extension, as in nul.avi, and in upper or lower case. The last
  // two end in the UTF-8 bytes of a superscript 1 and 3, which Windows takes for port digits just
  // like 1 and 3.
  for (const std::string& path :
       {std::string("NUL"), std::string("con"), std::string("COM1"), std::string("nul.avi"),
        dir.File("LPT1.avi"), pipe_name, std::string("//./pipe/vornak-none"),
        std::string("\\\\.\\PhysicalDrive0"), std::string("NUL:"), std::string("COM1:"),
        std::string("con:"), std::string("nul .avi"), std::string("aux.avi. "),
        dir.File("con:.avi"), native_pipe, std::string("\\\\?\\GLOBALROOT\\Device\\Null"),
        std::string("\\\\.\\C:"), std::string("COM\xc2\xb9"), std::string("lpt\xc2\xb3.avi")}) {
    SCOPED_TRACE(path);
    const RepairOutcome outcome = RepairPath(path);
    EXPECT_EQ(outcome.status, RepairStatus::kNotRegularFile);
  }
  for (const std::string& path : shared_pipes) {
    SCOPED_TRACE(path);
    EXPECT_EQ(RepairPath(path).status, RepairStatus::kNotRegularFile);
  }
  // The status alone cannot show that the pipe was left unopened; the event can. It is asked
  // without waiting, and before the handles are closed, since closing the pipe ends the pending
  // connect.
  EXPECT_EQ(WaitForSingleObject(waiting.hEvent, 0), static_cast<DWORD>(WAIT_TIMEOUT))
      << "nobody connected to the listening pipe";
  CloseHandle(waiting.hEvent);
  CloseHandle(pipe);

  const RepairOutcome folder = RepairPath(dir.path().string());
  EXPECT_EQ(folder.status, RepairStatus::kNotRegularFile);
  EXPECT_EQ(folder.error, EISDIR);
}

TEST(RepairFile, ANameLongerThanAnyFileSystemAllowsIsAnOpenFailure) {
  TempDir dir;
  // 304 characters in one name, where NTFS allows 255. No device is involved, so this is a failed
  // open with an error code and not kNotRegularFile.
  const std::string path = dir.File(std::string(300, 'x') + ".avi");
  const RepairOutcome outcome = RepairPath(path);
  EXPECT_EQ(outcome.status, RepairStatus::kOpenFailed);
  EXPECT_NE(outcome.error, 0);
}

TEST(RepairFile, APathPastMaxPathReachesItsFile) {
  // The wide calls take long paths where the program declares it may.
  TempDir dir;
  std::filesystem::path folder = dir.path();
  // Six names of 50 characters and their separators come to 306, past the 260 of MAX_PATH whatever
  // the temporary directory is called, while each single name stays within its own limit.
  for (int level = 0; level < 6; ++level) folder /= std::string(50, static_cast<char>('a' + level));
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "clip.avi";
  const std::string path = file.string();
  ASSERT_GT(path.size(), 260u);
  const std::string bytes = LabelImage(600, {{200, "DVSD"}});
  {
    // The stream lives in a block of its own so that its bytes are flushed and the file is closed
    // before the repair opens it.
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  EXPECT_EQ(RepairPath(path).status, RepairStatus::kRepaired);
  std::ifstream in(file, std::ios::binary);
  std::string label(4, '\0');
  in.seekg(200);
  in.read(label.data(), 4);
  EXPECT_EQ(label, "dvsd");
}

TEST(RepairFile, LongPathPrefixStillReachesAFile) {
  TempDir dir;
  const std::string path = dir.File("prefixed.avi");
  WriteBytes(path, LabelImage(600, {{200, "DVSD"}}));
  // The same prefix leads to refused names in the device test, so what follows it has to decide.
  // Windows does not normalize a path behind it, which is why a full path with backslashes is
  // needed here.
  EXPECT_EQ(RepairPath("\\\\?\\" + path).status, RepairStatus::kRepaired);
}

}  // namespace
}  // namespace vornak
