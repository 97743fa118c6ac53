// The undo of a logged repair: the labels it rewrote are put back, but only
// in the file it changed, known again by its content, and only at places
// that still read as the repair left them. A place that reads as before
// the repair is done already (a stopped undo, or a change logged ahead and
// never made); a place that reads as anything else leaves the whole file as
// it is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/file_repair.h"
#include "engine/platform_file.h"

namespace vornak {

struct RestoreRequest {
  std::int64_t size = 0;
  std::vector<std::int64_t> labels;  // offsets of the labels the repair rewrote
  std::string fingerprint;           // empty in a record that holds none
  FileIdentity identity;             // decides only where there is no fingerprint
  // The time to put back, if the file still has the time the repair left.
  std::optional<FileTime> modified_before = std::nullopt, modified_after = std::nullopt;
};

// kRepaired: labels were put back (labels_rewritten counts them);
// kNothingFound: every place already reads as before the repair;
// kNotTheFileLogged, kOtherSizeThanLogged, kOtherIdentityThanLogged,
// kChangedSinceLogged: left alone; the rest as for a repair. With
// `predict`, nothing is opened for writing or written. With
// options.preserve_time, a file whose time is not the one the repair left
// keeps the time it has.
RepairOutcome RestoreLabels(const std::string& path, const RestoreRequest& request,
                            const RepairOptions& options, bool predict);

// True when `kept` is `set` as a file system keeps it: to the nanosecond,
// or cut to the 100 ns, microsecond, millisecond, 10 ms, second or two
// seconds that NTFS, SMB, NFS, FAT and the like keep.
bool TimeKeptAs(FileTime kept, FileTime set);

}  // namespace vornak
