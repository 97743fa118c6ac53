// Repair of one file: open it safely, rewrite every reachable label, close
// it, and say truthfully what happened.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/label_file.h"

namespace vornak {

enum class RepairStatus {
  kRepaired,            // at least one label rewritten, file closed cleanly
  kNothingFound,        // no label within reach; nothing written
  kOpenFailed,          // could not be opened, or not for writing a label found (see error)
  kInUse,               // another program holds it and lets nobody write it
  kNotRegularFile,      // a directory, FIFO, socket or device; left unopened
  kChanged,             // swapped for another file while it was being opened
  kChangedInRepair,     // changed between its open and its write: removed, renamed
                        // over, or grown from empty; left alone
  kThroughLink,         // below a walked folder, reached through a symbolic link
  kNotDiskFile,         // its size read 0 yet it yielded bytes (/proc, /sys)
  kEndsBeforeItsSize,   // its reads ended before its size: cut short meanwhile,
                        // or no file on a disk (a pseudo-file through FUSE)
  kPseudoFile,          // on a kernel pseudo file system (procfs, sysfs...); left unopened
  kNoSafeReopen,        // no /proc, and no other way to reopen that very file (see error)
  kNotTheFileLogged,    // an undo: the path holds another file, or one of another size
  kChangedSinceLogged,  // an undo: a label no longer reads as the repair wrote it
  kReadFailed,          // a read failed; labels before it may have been rewritten
  kWriteFailed,         // a write failed (see error)
  kFlushFailed          // the labels were written, but the flush to storage or
                        // the close failed: they may not be on the disk
};

struct RepairOutcome {
  RepairStatus status = RepairStatus::kNothingFound;
  std::int64_t labels_rewritten = 0;  // labels whose bytes reached the file
  int error = 0;                      // errno of the failure, 0 if none is known
  // errno of a failure to keep the modification time, asked for and
  // tried whenever bytes changed; the repair itself stands.
  int time_error = 0;
};

struct RepairOptions {
  std::FILE* progress = nullptr;  // one '.' per rewritten label, if given
  bool sync = false;             // flush the file to storage before reporting
  bool preserve_time = false;    // keep the file's modification time
  // If given, set to the offset of each label whose write reached the file.
  std::vector<std::int64_t>* rewritten = nullptr;
};

// Repairs the file in place: one read of the bytes the scan reaches (more
// only for a long chain of labels), one write per label, nothing else.
RepairOutcome RepairLabelsInFile(const std::string& path, const RepairOptions& options);

inline RepairOutcome RepairLabelsInFile(const std::string& path, std::FILE* progress) {
  return RepairLabelsInFile(path, RepairOptions{.progress = progress});
}

// The repair of a file opened by OpenRegularFile, OpenRegularFileIn or
// OpenRegularFileBelow, or the outcome of its failed open.
struct OpenedFile;
RepairOutcome RepairOpenedFile(const OpenedFile& opened, const RepairOptions& options);

// The repair of a file that is already open; the file is closed before it
// returns.
RepairOutcome RepairOpenFile(LabelFile& file, const RepairOptions& options);

}  // namespace vornak
