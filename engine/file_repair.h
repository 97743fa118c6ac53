// Repair of one file: open it safely, rewrite every reachable label, close
// it, and say truthfully what happened.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

#include "engine/change_record.h"
#include "engine/label_file.h"
#include "engine/nothing_found.h"
#include "engine/whole_digest.h"

namespace vornak {

enum class RepairStatus {
  kRepaired,           // at least one label rewritten, file closed cleanly
  kNothingFound,       // no label within reach; nothing written
  kOpenFailed,         // could not be opened, or not for writing a label found (see error)
  kInUse,              // another program holds it and lets nobody write it
  kNotRegularFile,     // a directory, FIFO, socket or device; left unopened
  kChanged,            // swapped for another file while it was being opened
  kChangedInRepair,    // changed between its open and its write: removed, renamed
                       // over, or grown from empty; left alone
  kThroughLink,        // below a walked folder, reached through a symbolic link
  kFolderChanged,      // its folder is no longer the one the walk listed (swapped
                       // for a link, say); left untouched
  kNotDiskFile,        // its size read 0 yet it yielded bytes (/proc, /sys)
  kEndsBeforeItsSize,  // its reads ended before its size: cut short meanwhile,
                       // or no file on a disk (a pseudo-file through FUSE)
  kPseudoFile,         // on a kernel pseudo file system (procfs, sysfs...); left unopened
  kNoSafeReopen,       // no /proc, and no other way to reopen that very file (see error)
  kRecordRefused,      // left alone for its change record's sake (see record)
  kReadFailed,         // a read failed; labels before it may have been rewritten
  kWriteFailed,        // a write failed (see error)
  kFlushFailed         // the labels were written, but the flush to storage or
                       // the close failed: they may not be on the disk
};

struct RepairOutcome {
  RepairStatus status = RepairStatus::kNothingFound;
  std::int64_t labels_rewritten = 0;  // labels whose bytes reached the file
  int error = 0;                      // errno of the failure, 0 if none is known
  // errno of a failure to keep the modification time, asked for and
  // tried whenever bytes changed; the repair itself stands.
  int time_error = 0;
  // Why the change record left the file alone, with kRecordRefused.
  RecordStatus record = RecordStatus::kNone;
  // With kNothingFound, why, where RepairOptions or the dry run asked.
  NothingFound nothing_found{};
  // Where a dry run asked (whole_digest): the SHA-256 of the whole file, in
  // hex, as the run would leave it.
  std::string digest{};
};

struct RepairOptions {
  std::FILE* progress = nullptr;       // one '.' per rewritten label, if given
  bool sync = false;                   // flush the file to storage before reporting
  bool preserve_time = false;          // keep the file's modification time
  bool explain_nothing_found = false;  // tell why no label was found (see nothing_found.h)
  // If given, the record of the change (all but its path and identity,
  // which only the caller knows) is handed here before the first label is
  // written; an errno back leaves the file untouched (kRecordRefused,
  // kNotLogged). The file is then left with the recorded modification
  // time, so that an undo can tell it was not touched since.
  std::function<int(const ChangeRecord&)> write_ahead = nullptr;
  // If given, asked once a label is to be written, before the record and
  // the first write: false leaves the file untouched (kFolderChanged).
  std::function<bool()> still_where_walked = nullptr;
  // The whole file read for its SHA-256: before and after, into the record
  // handed to write_ahead; a dry run's or an undo's prediction gives what
  // it would leave (RepairOutcome::digest). Told as the read goes.
  bool whole_digest = false;
  DigestProgress digest_progress = nullptr;
};

// The repair of a file opened by OpenRegularFile, OpenRegularFileIn or
// OpenRegularFileBelow, or the outcome of its failed open.
struct OpenedFile;
RepairOutcome RepairOpenedFile(const OpenedFile& opened, const RepairOptions& options);

// The repair of a file that is already open; the file is closed before it
// returns. Every label within the scan's reach is found first, then written
// last to first: a repair stopped between two writes leaves the first
// labels as they were, where the same scan run again reaches them, so
// running the repair again finishes the file.
RepairOutcome RepairOpenFile(LabelFile& file, const RepairOptions& options);

}  // namespace vornak
