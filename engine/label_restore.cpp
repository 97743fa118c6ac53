#include "engine/label_restore.h"

#include <cerrno>

#include "engine/repair_steps.h"

namespace vornak {

namespace {

// The bytes at `offset`, as many as `want` holds; false if they could not
// all be read (`error` says why, 0 when the file ends first).
bool ReadExactly(LabelFile& file, std::int64_t offset, std::string& bytes, std::size_t want,
                 int& error) {
  bytes.assign(want, '\0');
  std::size_t got = 0;
  while (got < want) {
    const ReadResult read =
        file.ReadAt(offset + static_cast<std::int64_t>(got), bytes.data() + got, want - got);
    if (read.error != 0) error = read.error;
    if (read.error != 0 || read.bytes == 0) return false;
    got += read.bytes;
  }
  return true;
}

enum class Reads { kAsWritten, kAsBefore, kOther, kFailed };

Reads WhatTheChangesRead(LabelFile& file, const RestoreRequest& request, int& error) {
  bool all_written = true, all_before = true;
  std::string bytes;
  for (const ByteChange& change : request.changes) {
    if (!ReadExactly(file, change.offset, bytes, change.after.size(), error)) {
      return error != 0 ? Reads::kFailed : Reads::kOther;
    }
    all_written &= bytes == change.after;
    all_before &= bytes.compare(0, change.before.size(), change.before) == 0 &&
                  change.before.size() == change.after.size();
  }
  return all_written ? Reads::kAsWritten : all_before ? Reads::kAsBefore : Reads::kOther;
}

}  // namespace

RepairOutcome RestoreLabels(const std::string& path, const RestoreRequest& request,
                            const RepairOptions& options, bool predict) {
  const OpenedFile opened = OpenRegularFile(path.c_str());
  if (opened.file == nullptr) return FailedOpenOutcome(opened);
  PlatformFile& file = *opened.file;
  RepairOutcome outcome;
  int error = 0;
  if (file.identity() != request.identity || file.SizeWhenOpened() != request.size) {
    outcome.status = RepairStatus::kNotTheFileLogged;
  } else {
    switch (WhatTheChangesRead(file, request, error)) {
      case Reads::kFailed:
        outcome.status = RepairStatus::kReadFailed;
        outcome.error = error;
        break;
      case Reads::kOther:
        outcome.status = RepairStatus::kChangedSinceLogged;
        break;
      case Reads::kAsBefore:
        outcome.status = RepairStatus::kNothingFound;
        break;
      case Reads::kAsWritten:
        outcome.status = RepairStatus::kRepaired;
        break;
    }
  }
  if (outcome.status != RepairStatus::kRepaired) {
    file.Close();
    return outcome;
  }
  // As for a repair: a file that may not be written is named with the
  // reason, in the dry run too.
  if (const int refused = predict ? file.CheckWritable() : file.OpenForWriting(); refused != 0) {
    file.Close();
    outcome.status = refused == EBUSY ? RepairStatus::kInUse : RepairStatus::kOpenFailed;
    outcome.error = refused;
    return outcome;
  }
  if (predict) {
    file.Close();
    outcome.labels_rewritten = static_cast<std::int64_t>(request.changes.size());
    return outcome;
  }
  for (const ByteChange& change : request.changes) {
    if (const int failed = file.WriteAt(change.offset, change.before.data(), change.before.size());
        failed != 0) {
      outcome.status = RepairStatus::kWriteFailed;
      outcome.error = failed;
      break;
    }
    ++outcome.labels_rewritten;
  }
  CloseAfterWrites(file, options, outcome);
  return outcome;
}

}  // namespace vornak
