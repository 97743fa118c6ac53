// What the repair needs of an open file: its size when it was opened,
// positional reads, writing asked for before the first write, positional
// writes, a flush to storage, its modification time
// kept or set, and a close. The platform file is the real one; tests hand in
// files that fail on cue.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vornak {

// A file's modification time: seconds and nanoseconds since 1970 (UTC).
struct FileTime {
  std::int64_t seconds = 0;
  std::int32_t nanoseconds = 0;
  bool operator==(const FileTime&) const = default;
};

// The time now, as a file's time is kept.
FileTime TimeNow();

struct ReadResult {
  std::size_t bytes = 0;  // may be fewer than asked anywhere (FUSE, SMB, NFS)
  int error = 0;          // errno of a failed read, 0 if it succeeded
};

class LabelFile {
 public:
  virtual ~LabelFile() = default;
  // The size the file had when it was opened.
  virtual std::int64_t SizeWhenOpened() const = 0;
  // Its size as the system tells it now, or -1 if it cannot.
  virtual std::int64_t SizeNow() = 0;
  virtual ReadResult ReadAt(std::int64_t offset, char* buffer, std::size_t size) = 0;
  // Each returns 0 on success, else the errno of the failure.
  // Called once before the first write: a file opened for reading is
  // opened for writing here.
  virtual int OpenForWriting() = 0;
  // What OpenForWriting would return, opening nothing (for a dry run).
  virtual int CheckWritable() = 0;
  virtual int WriteAt(std::int64_t offset, const char* bytes, std::size_t size) = 0;
  virtual int SyncData() = 0;
  // Puts back the modification time the file had when it was opened.
  virtual int RestoreModificationTime() = 0;
  virtual FileTime ModifiedWhenOpened() const = 0;
  // Sets the modification time (the access time stays as it was opened).
  virtual int SetModificationTime(FileTime modified) = 0;
  virtual int Close() = 0;
};

}  // namespace vornak
