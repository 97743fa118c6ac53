// A dry run of the repair: the file is opened as the repair would open it,
// the very same scan runs over it, and nothing is written. A file met again
// in the same run (same name, a hard link, a symbolic link) is seen with
// the labels the run would already have rewritten, as the repair sees it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/file_repair.h"
#include "engine/platform_file.h"

namespace vornak {

// The dry run over a run's files, which remembers what it foretold per
// file. Files checked side by side share it through a `Guard` that the
// caller's threads provide: what it holds is then taken and added under
// it, while the files themselves are read outside it. A file met again
// must be checked after its first visit ends, as the workers' turns see to.
class DryRun {
 public:
  class Guard {
   public:
    virtual void Lock() = 0;
    virtual void Unlock() = 0;

   protected:
    ~Guard() = default;
  };

  // Of `asked`: explain_nothing_found, a file with no label says why (see
  // nothing_found.h); whole_digest, each file's whole digest as the repair
  // would leave it comes with its outcome (a file read whole).
  explicit DryRun(const RepairOptions& asked = {}, Guard* guard = nullptr)
      : asked_(asked), guard_(guard) {}

  // Failures are those a repair would meet on opening the file (or not) as
  // the caller did. The file is read through `through` where given (the
  // opened file, its head kept).
  // `progress` is told how the whole read for a digest goes.
  RepairOutcome Check(const OpenedFile& opened, LabelFile* through = nullptr,
                      const DigestProgress& progress = nullptr);

 private:
  std::vector<std::int64_t> Earlier(const FileIdentity& identity);
  void Remember(const FileIdentity& identity, const std::vector<std::int64_t>& rewritten);

  RepairOptions asked_;
  Guard* guard_;
  // Keyed by the file's identity (device and inode, or volume and index).
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::vector<std::int64_t>> rewritten_;
};

}  // namespace vornak
