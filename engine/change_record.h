// One change to one capture, in the one shape it keeps from the repair's
// plan to the change log's line and back to the undo: where the file was
// and which file it was (its content's fingerprint, size, device and inode),
// its modification time before the change and the one the repair leaves,
// and each label rewritten. The engine fills what the file tells; the
// change log adds where the file was named, writes it and reads it back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/label_file.h"
#include "engine/platform_file.h"

namespace vornak {

struct ChangeRecord {
  int version = 2;        // 1: written by 1.0.0.1, with no fingerprint nor time after
  std::string path;       // absolute; the bytes the system names the file with
  std::int64_t size = 0;  // when the repair opened it
  FileIdentity identity;  // device and inode; on Windows volume serial and file ID
  FileTime modified;      // before the change
  std::optional<FileTime> modified_after;  // what the repair leaves the file with
  std::string fingerprint;                 // see content_fingerprint.h; empty in version 1
  std::vector<std::int64_t> labels;        // offsets of the labels rewritten, in the scan's order
  // Asked for (--digest): the SHA-256 of the whole file before and after
  // the change, "sha256:" and hex as the fingerprint; else empty.
  std::string digest_before;
  std::string digest_after;
};

// Why a file was left alone for its change record's sake: a repair whose
// record the log could not take, or an undo whose record does not fit the
// file its path holds now.
enum class RecordStatus {
  kNone,                     // the record decided nothing
  kNotLogged,                // the change log could not take the record; nothing written
  kLogFailedBefore,          // the change log failed on an earlier file; nothing written
  kRecordTooLong,            // the record would be longer than an undo reads; nothing written
  kIsTheChangeLog,           // the run's own change log, reached as a file to repair or undo
  kNotTheFileLogged,         // an undo: the path holds a file of other content (its
                             // fingerprint is not the logged one)
  kOtherSizeThanLogged,      // an undo: the path holds a file of another size
  kOtherIdentityThanLogged,  // an undo of a record without a fingerprint: another
                             // device or inode (another file, or its disk mounted again)
  kChangedSinceLogged,       // an undo: a label no longer reads as the repair wrote it
  kBeyondTheScan,            // an undo: the record names places that no repair of this
                             // file can have written (the scan from its start reaches others)
  kNoFingerprintTaken,       // an undo: the file's fingerprint could not be taken (no memory)
  kLinkAtRecordedPath        // an undo: the record's path is a symbolic link now; a record
                             // names the file itself, and the undo follows no link there
};

}  // namespace vornak
