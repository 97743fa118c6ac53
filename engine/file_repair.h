// Repair of one file: open it safely, rewrite every reachable label, close
// it, and say truthfully what happened.
#pragma once

#include <cstdio>
#include <string>

namespace vornak {

struct OpenedFile;

enum class RepairStatus {
  kRepaired,        // at least one label rewritten, file closed cleanly
  kNothingFound,    // no label within reach; nothing written
  kOpenFailed,      // could not be opened for update (see error)
  kNotRegularFile,  // a directory, FIFO, socket or device; left alone
  kWriteFailed      // a seek, write, flush or close failed (see error)
};

struct RepairOutcome {
  RepairStatus status = RepairStatus::kNothingFound;
  int labels_rewritten = 0;  // labels whose bytes reached the file
  int error = 0;             // errno of the failure, 0 if none is known
};

// Repairs the file in place. One '.' goes to `progress` per rewritten label.
RepairOutcome RepairLabelsInFile(const std::string& path,
                                 std::FILE* progress = stdout);

// The outcome for a file that `OpenRegularFileFor...` could not open.
RepairOutcome UnopenedFileOutcome(const OpenedFile& file);

// The steps, from the start of the stream, and the close for a stream
// that is already open for update; the stream is closed before it returns.
RepairOutcome RepairLabelsInStream(std::FILE* stream, std::FILE* progress);

}  // namespace vornak
