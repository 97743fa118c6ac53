// Steps the repair and the dry run share, so they cannot drift apart.
#pragma once

#include <cstdio>
#include <vector>

#include "engine/file_repair.h"
#include "engine/file_window.h"
#include "engine/label_scan.h"
#include "engine/platform_file.h"

namespace vornak {

// The outcome of a file that OpenRegularFile did not open.
RepairOutcome FailedOpenOutcome(const OpenedFile& opened);

// The outcome of a file that may not be opened for writing (see error).
RepairStatus WriteRefusedStatus(int error);

// Runs the scan step after step until it finds no more or a step fails.
ScanStep ScanWholeReach(FileWindow& window, std::FILE* progress);

// What the scan came to: the labels it rewrote (or would), and the failed
// read or write that ended it, if one did.
RepairOutcome ScanOutcome(const FileWindow& window, ScanStep last_step);

// The whole file's digests, read as `ways` say; false, with the failed read
// in `outcome`, when they could not be taken.
bool DigestInto(LabelFile& file, const std::vector<DigestedAs>& ways, const RepairOptions& options,
                WholeDigests& digests, RepairOutcome& outcome);

// After the writes of a repair or an undo: the flush asked for, the time
// kept, the close, and their failures in the outcome.
void CloseAfterWrites(LabelFile& file, const RepairOptions& options, RepairOutcome& outcome);

}  // namespace vornak
