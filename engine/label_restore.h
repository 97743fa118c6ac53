// The undo of a logged repair: the labels it rewrote are put back, but only
// in the file it changed, known again by its content, and only at places
// that still read as the repair left them. A place that reads as before
// the repair is done already (a stopped undo, or a change logged ahead and
// never made); a place that reads as anything else leaves the whole file as
// it is.
#pragma once

#include "engine/change_record.h"
#include "engine/file_repair.h"

namespace vornak {

// Puts back the labels of `record` in the file at its path. kRepaired:
// labels were put back (labels_rewritten counts them); kNothingFound: every
// place already reads as before the repair; kRecordRefused: the file is
// not the one recorded, or not as its repair left it, or the record names
// places that the repair's own scan, run over the file as it read before
// the repair, does not reach exactly (see record); the rest as for a
// repair. So an undo writes only what a repair can have written. The date
// before the repair comes back to a file that has the date the repair
// left, or whose places read partly as before (a repair or an undo stopped
// before its date was set). With
// `predict`, nothing is opened for writing or written. With
// options.preserve_time, a file whose time is not the one the repair left
// keeps the time it has. `change_log`, if given, is the log the record was
// read from: a record that names it is refused (kIsTheChangeLog).
RepairOutcome RestoreLabels(const ChangeRecord& record, const RepairOptions& options, bool predict,
                            const FileIdentity* change_log = nullptr);

// True when `kept` is `set` as a file system keeps it: to the nanosecond,
// or cut to the 100 ns, microsecond, millisecond, 10 ms, second or two
// seconds that NTFS, SMB, NFS, FAT and the like keep (FAT under Windows
// rounds up to its two seconds).
bool TimeKeptAs(FileTime kept, FileTime set);

}  // namespace vornak
