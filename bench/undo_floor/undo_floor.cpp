// The least an undo must do for a log whose files are gone: read each line,
// parse it as JSON, try to open the file it names, and say why that failed;
// one line held at a time, in the log's order (an undo goes newest first,
// which can only cost more). bench/long_log_bench.sh runs it beside
// vornak-repair --undo.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: undo_floor LOG\n");
    return 2;
  }
  std::ifstream log(argv[1], std::ios::binary);
  if (!log) {
    std::fprintf(stderr, "undo_floor: %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  std::string line;
  int status = 0;
  while (std::getline(log, line)) {
    const nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
    const auto path = record.is_object() ? record.find("path") : record.end();
    if (path == record.end() || !path->is_string()) continue;
    const std::string& name = path->get_ref<const std::string&>();
    const int fd = ::open(name.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
      ::close(fd);
      continue;
    }
    std::fprintf(stderr, "undo_floor: %s: %s\n", name.c_str(), std::strerror(errno));
    status = 1;
  }
  return status;
}
