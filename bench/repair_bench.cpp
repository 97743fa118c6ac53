// Measures the repair against the least work any tool could do, in one
// run, and prints the ratios. Standard output is silenced while it runs
// (the repair's progress ticks go there); the report goes to standard error.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <cstring>
#include <iostream>
#include <map>

#include "bench_files.h"
#include "calls_per_file.h"
#include "engine/content_fingerprint.h"
#include "engine/file_repair.h"
#include "framework/qt/system_services.h"
#include "framework/qt/window.h"
#include "log_calls.h"
#include "ui/repair_app.h"
#include "ui/repair_dialog.h"

namespace vornak::bench {
namespace {

constexpr int kFileCount = 10000;

// The least work of the scan, with none of the safety: every "DVSD" in the
// first 1024 bytes of
// `block` becomes "dvsd" with one positioned write.
void RewriteLabelsInBlock(int fd, const char* block, ssize_t n) {
  const std::size_t window = n < 1024 ? static_cast<std::size_t>(n > 0 ? n : 0) : 1024;
  for (std::size_t i = 0; i + 4 <= window; ++i) {
    if (std::memcmp(block + i, "DVSD", 4) == 0) {
      if (::pwrite(fd, "dvsd", 4, static_cast<off_t>(i)) != 4) std::abort();
      i += 3;
    }
  }
}

// Open, one read of the first block, one positioned write per label, close.
void BaselineRepair(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR);
  char block[4096];
  const ssize_t n = ::read(fd, block, sizeof block);
  RewriteLabelsInBlock(fd, block, n);
  ::close(fd);
}

const CaptureFolder& SmallFiles() {
  static const CaptureFolder folder(kFileCount);
  return folder;
}

// Each pass starts from the captured labels; only the repairs are timed.
template <typename Repair>
void RepairEachSmallFile(benchmark::State& state, Repair repair) {
  for (auto _ : state) {
    state.PauseTiming();
    SmallFiles().RestoreAll();
    state.ResumeTiming();
    for (const std::string& path : SmallFiles().paths()) repair(path);
  }
}

void BM_Baseline_10000Files(benchmark::State& state) { RepairEachSmallFile(state, BaselineRepair); }

void BM_SafeBaseline_10000Files(benchmark::State& state) {
  RepairEachSmallFile(
      state, [](const std::string& path) { SafeBaselineRepair(AT_FDCWD, path.c_str(), false); });
}

void RepairSmallFiles(benchmark::State& state, std::FILE* progress) {
  RepairEachSmallFile(state, [progress](const std::string& path) {
    benchmark::DoNotOptimize(
        RepairOpenedFile(OpenRegularFile(path.c_str()), {.progress = progress}));
  });
}

void BM_Engine_10000Files(benchmark::State& state) { RepairSmallFiles(state, nullptr); }

void RepairOneFile(benchmark::State& state, std::int64_t size) {
  testing::TempDir dir;
  const std::string path = dir.File("capture.avi");
  testing::WriteBytes(path, CaptureHead());
  if (::truncate(path.c_str(), size) != 0) std::abort();
  for (auto _ : state) {
    state.PauseTiming();
    RestoreLabels(path);
    state.ResumeTiming();
    benchmark::DoNotOptimize(RepairOpenedFile(OpenRegularFile(path.c_str()), {}));
  }
}

void BM_Engine_4KiBFile(benchmark::State& state) { RepairOneFile(state, 4096); }
void BM_Engine_8GiBSparseFile(benchmark::State& state) {
  RepairOneFile(state, std::int64_t{8} << 30);
}

// The disclaimer is answered at once; nothing else is asked.
class SilentDesktop : public fw::SystemServices {
 public:
  int ShowMessageBox(CWnd*, const std::string&, const std::string&, UINT) override { return IDOK; }
  bool ChooseFilesToOpen(const fw::OpenFileRequest&, std::vector<std::string>&) override {
    return false;
  }
  bool OpenDocument(const std::string&, const std::string&) override { return false; }
  void ShowHelp(const std::string&, UINT) override {}
};

// "Go do it!" over 10,000 queued rows, inside the real (headless) dialog.
void BM_Dialog_10000Rows(benchmark::State& state) {
  SilentDesktop desktop;
  fw::SetSystemServices(theApp, &desktop);
  CRepairDialog dialog;
  QTimer::singleShot(0, [&] {
    fw::Window* main = fw::Window::FromWidget(QApplication::activeModalWidget());
    auto* queue = static_cast<CListBox*>(main->Child(IDC_FILE_LIST)->Attachment());
    auto* log = static_cast<CListBox*>(main->Child(IDC_PROGRESS_LIST)->Attachment());
    for (auto _ : state) {
      state.PauseTiming();
      SmallFiles().RestoreAll();
      log->ResetContent();
      for (const std::string& path : SmallFiles().paths()) queue->AddString(path.c_str());
      state.ResumeTiming();
      main->Send(WM_COMMAND, IDOK);
    }
    main->Send(WM_COMMAND, IDCANCEL);
  });
  dialog.DoModal();
  fw::SetSystemServices(theApp, nullptr);
}

// The engine alone, with its progress ticks, as the dialog runs it.
void BM_EngineWithTicks_10000Files(benchmark::State& state) { RepairSmallFiles(state, stdout); }

// The change log's fingerprint of a capture: three blocks of 4 KiB and
// the size, one label put in, as the repair takes it...
ContentBlocks ThreeBlocks() {
  ContentBlocks content;
  for (const std::int64_t at :
       {std::int64_t{0}, std::int64_t{1} << 19, (std::int64_t{1} << 20) - 4096})
    content.blocks.emplace_back(at, std::string(4096, static_cast<char>(at)));
  return content;
}

void BM_Fingerprint_12KiB(benchmark::State& state) {
  const ContentBlocks content = ThreeBlocks();
  for (auto _ : state) benchmark::DoNotOptimize(FingerprintOf(content, 1 << 20, {112}));
}

// ...against the least any tool does for it: one SHA-256 of the same
// bytes by libcrypto, in one call.
void BM_Sha256Floor_12KiB(benchmark::State& state) {
  const ContentBlocks content = ThreeBlocks();
  std::string bytes = std::to_string(1 << 20) + "\n";
  for (const auto& [at, block] : content.blocks) bytes += block;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  for (auto _ : state) {
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    benchmark::DoNotOptimize(digest);
  }
}

BENCHMARK(BM_Fingerprint_12KiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sha256Floor_12KiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Baseline_10000Files)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SafeBaseline_10000Files)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Engine_10000Files)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Engine_4KiBFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Engine_8GiBSparseFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineWithTicks_10000Files)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Dialog_10000Rows)->Unit(benchmark::kMillisecond)->MinTime(2);

// Keeps each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) {
        times[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
  }
  std::map<std::string, double> times;
};

// Peak resident memory of one vornak-repair run over `paths`, in KiB, as
// GNU time reports it. (Measured from here, a spawned child would carry
// this process's own peak across its exec.)
long PeakMemoryKiB(const char* program, const std::vector<std::string>& paths) {
  testing::TempDir dir;
  const std::string report = dir.File("peak");
  std::vector<std::string> words{"/usr/bin/time", "-f", "%M", "-o", report, program};
  words.insert(words.end(), paths.begin(), paths.end());
  RunQuietly(words);
  const std::string text = testing::ReadBytes(report);
  return text.empty() ? -1 : std::stol(text);
}

}  // namespace
}  // namespace vornak::bench

int main(int argc, char** argv) {
  using namespace vornak::bench;
  if (argc == 5 && std::strcmp(argv[1], "--one-file") == 0)
    return RunMarked(argv[2], std::atoi(argv[3]), argv[4]);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  fw::InitApplication(theApp, "vornak");
  benchmark::Initialize(&argc, argv);

  // The ticks go to standard output; the report goes to standard error.
  std::fflush(stdout);
  const int null_fd = ::open("/dev/null", O_WRONLY);
  ::dup2(null_fd, 1);
  RatioReporter reporter;
  reporter.SetOutputStream(&std::cerr);
  reporter.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&reporter);

  auto& t = reporter.times;
  auto ratio = [&t](const char* a, const char* b) {
    return t.count(a) && t.count(b) ? t[a] / t[b] : 0.0;
  };
  std::cerr << "\nRatios (goal in brackets):\n"
            << "  engine / baseline, per file        "
            << ratio("BM_Engine_10000Files", "BM_Baseline_10000Files") << "\n"
            << "  engine / least safe repair         "
            << ratio("BM_Engine_10000Files", "BM_SafeBaseline_10000Files") << "  [<= 1.1]\n"
            << "  least safe repair / baseline       "
            << ratio("BM_SafeBaseline_10000Files", "BM_Baseline_10000Files") << "\n"
            << "  8 GiB sparse file / 4 KiB file     "
            << ratio("BM_Engine_8GiBSparseFile", "BM_Engine_4KiBFile") << "  [<= 1.2]\n"
            << "  dialog batch / engine alone        "
            << ratio("BM_Dialog_10000Rows", "BM_EngineWithTicks_10000Files") << "  [<= 1.5]\n"
            << "  --log's fingerprint / one SHA-256  "
            << ratio("BM_Fingerprint_12KiB", "BM_Sha256Floor_12KiB") << "  [<= 1.25]\n";

  std::cerr << "  system calls per file, engine / least safe repair:\n";
  for (const Scenario scenario :
       {Scenario::kChanged, Scenario::kUnchanged, Scenario::kDeep, Scenario::kCheck}) {
    std::cerr << "    " << kScenarioNames[static_cast<int>(scenario)] << "  "
              << CallsPerFile(argv[0], "engine", scenario) << " / "
              << CallsPerFile(argv[0], "safe", scenario) << "\n";
  }

  // A logged repair's floor: the least safe repair, one append of its
  // record and the sync that puts it on the disk before the labels; a file
  // with nothing to change is logged nothing.
  const int safe_changed = CallsPerFile(argv[0], "safe", Scenario::kChanged);
  const int safe_unchanged = CallsPerFile(argv[0], "safe", Scenario::kUnchanged);
  std::cerr << "  --log, system calls per 1 MiB capture: vornak-repair without / with a log,"
               " floor\n";
  for (const bool changed : {true, false}) {
    const LogCalls calls = LogCallsPerFile(changed);
    std::cerr << "    " << (changed ? "changed  " : "unchanged") << "  " << calls.without_log
              << " / " << calls.with_log << ", floor "
              << (changed ? safe_changed + 2 : safe_unchanged)
              << "  (the log's own: " << calls.with_log - calls.without_log
              << (changed ? "  [<= 5: the record, its sync and at most 3 more]" : "  [0]") << ")\n";
  }

  SmallFiles().RestoreAll();
  const long many = PeakMemoryKiB(VORNAK_REPAIR, SmallFiles().paths());
  SmallFiles().RestoreAll();
  const long one = PeakMemoryKiB(VORNAK_REPAIR, {SmallFiles().paths().front()});
  std::cerr << "  vornak-repair peak memory, 10,000 files / 1 file   " << many << " KiB / " << one
            << " KiB = " << (one > 0 ? static_cast<double>(many) / static_cast<double>(one) : 0.0)
            << "\n";
  return 0;
}
