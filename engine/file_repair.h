// Repair of one file: open it safely, rewrite every reachable label, close
// it, and say truthfully what happened.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/label_file.h"

namespace vornak {

enum class RepairStatus {
  kRepaired,                 // at least one label rewritten, file closed cleanly
  kNothingFound,             // no label within reach; nothing written
  kOpenFailed,               // could not be opened, or not for writing a label found (see error)
  kInUse,                    // another program holds it and lets nobody write it
  kNotRegularFile,           // a directory, FIFO, socket or device; left unopened
  kChanged,                  // swapped for another file while it was being opened
  kChangedInRepair,          // changed between its open and its write: removed, renamed
                             // over, or grown from empty; left alone
  kThroughLink,              // below a walked folder, reached through a symbolic link
  kNotDiskFile,              // its size read 0 yet it yielded bytes (/proc, /sys)
  kEndsBeforeItsSize,        // its reads ended before its size: cut short meanwhile,
                             // or no file on a disk (a pseudo-file through FUSE)
  kPseudoFile,               // on a kernel pseudo file system (procfs, sysfs...); left unopened
  kNoSafeReopen,             // no /proc, and no other way to reopen that very file (see error)
  kNotTheFileLogged,         // an undo: the path holds a file of other content (its
                             // fingerprint is not the logged one)
  kOtherSizeThanLogged,      // an undo: the path holds a file of another size
  kOtherIdentityThanLogged,  // an undo of a record without a fingerprint: another
                             // device or inode (another file, or its disk mounted again)
  kNotLogged,                // the change log could not take the record; nothing written
  kIsTheChangeLog,           // the run's own change log, reached as a file to repair
  kChangedSinceLogged,       // an undo: a label no longer reads as the repair wrote it
  kReadFailed,               // a read failed; labels before it may have been rewritten
  kWriteFailed,              // a write failed (see error)
  kFlushFailed               // the labels were written, but the flush to storage or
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

// What a repair is about to write, told before its first byte changes.
struct PlannedRepair {
  const std::vector<std::int64_t>& labels;  // offsets, in the scan's order
  std::string fingerprint;                  // of the file as the repair leaves it
  FileTime modified_before;
  FileTime modified_after;  // what the repair leaves the file with
};

struct RepairOptions {
  std::FILE* progress = nullptr;  // one '.' per rewritten label, if given
  bool sync = false;              // flush the file to storage before reporting
  bool preserve_time = false;     // keep the file's modification time
  // If given, every label is found before any is written and handed here
  // first; an errno back leaves the file untouched (kNotLogged). The file
  // is then left with the planned modification time, so that an undo can
  // tell it was not touched since.
  std::function<int(const PlannedRepair&)> write_ahead = nullptr;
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
