// A pseudo-file seen through a FUSE pass-through, for the tests of what
// the repair and the undo do with one: in a network and mount namespace of
// the test's own, sysfs is mounted, the loopback's alias is written, and
// bindfs mirrors it all. The alias is that namespace's, so no alias of the
// host's is at stake.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace vornak::testing {

inline constexpr char kMirroredAlias[] = "/class/net/lo/ifalias";

struct SysfsMirror {
  std::string sys, mirror;

  explicit SysfsMirror(const TempDir& dir) : sys(dir.File("sys")), mirror(dir.File("mirror")) {
    std::filesystem::create_directory(sys);
    std::filesystem::create_directory(mirror);
  }

  // The alias as the mirror shows it.
  std::string Alias() const { return mirror + kMirroredAlias; }

  // Runs `line` with the alias holding `written`; the alias as `line` left
  // it goes to `kept`. Exit status 99: the mirror could not be made.
  ProgramResult Run(const std::string& written, const std::string& kept,
                    const std::vector<std::string>& line) const {
    std::vector<std::string> command = {
        "/usr/bin/unshare",
        "-nm",
        "/bin/sh",
        "-c",
        "sys=$1 mirror=$2 alias=$3 kept=$5\n"
        "mount -t sysfs none \"$sys\" && printf %s \"$4\" >\"$sys$alias\" &&"
        " bindfs \"$sys\" \"$mirror\" || exit 99\n"
        "shift 5; \"$@\"; status=$?\n"
        "cat \"$sys$alias\" >\"$kept\"; fusermount -u \"$mirror\"; exit $status",
        "sh",
        sys,
        mirror,
        kMirroredAlias,
        written,
        kept};
    command.insert(command.end(), line.begin(), line.end());
    return RunProgram(command);
  }
};

}  // namespace vornak::testing
