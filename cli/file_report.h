// What vornak-repair prints for each file: report lines on standard output,
// failures on standard error, in the order they happened.
#pragma once

#include <cstdio>
#include <string>

#include "cli/line_output.h"
#include "cli/shell_quote.h"
#include "engine/avi_folder.h"
#include "engine/file_repair.h"

namespace vornak::cli {

class FileReport {
 public:
  // What the outcomes are of: repairs, or the undo of logged ones.
  enum class Job { kRepair, kUndo };

  // `dry_run`: the outcomes are predictions, and say so. With `manifest`,
  // standard output holds nothing but each file's digest (the outcome's)
  // as sha256sum writes it, so that sha256sum -c reads it.
  FileReport(LineOutput& out, std::FILE* err, bool dry_run, bool verbose, Job job = Job::kRepair,
             bool manifest = false)
      : out_(out),
        err_(err),
        dry_run_(dry_run),
        verbose_(verbose && !manifest),
        undo_(job == Job::kUndo),
        manifest_(manifest),
        utf8_(LocaleReadsUtf8()) {}

  // Prints the outcome of one file; returns false when the file failed.
  // `note` follows the line of a file put back.
  bool Outcome(const std::string& path, const RepairOutcome& outcome, const std::string& note = "");
  // An entry a folder walk could not look at.
  void Problem(const WalkProblem& problem);
  // A folder walked to its end without meeting an AVI file (said only when
  // verbose, as a file with nothing to change is).
  void NoAviFileIn(const std::string& folder);
  // A folder a pattern matched, left out of a run that walks no folder.
  void PassedOver(const std::string& folder);
  // "vornak-repair: PATH: reason" on standard error.
  void Failure(const std::string& path, const std::string& reason);
  // "vornak-repair: message" on standard error.
  void Error(const std::string& message);

 private:
  std::string Reason(const RepairOutcome& outcome) const;
  // "DVSD->dvsd", or for an undo "dvsd->DVSD".
  std::string Change() const;

  LineOutput& out_;
  std::FILE* err_;
  bool dry_run_;
  bool verbose_;
  bool undo_;
  bool manifest_;
  bool utf8_;  // names are shown as the user's locale reads them
};

}  // namespace vornak::cli
