/*
 * Builds the callback that draws a read's percentage on standard error, keeping the length drawn
 * and the last percentage between calls.
 */
#include "cli/digest_progress.h"

#include <cstdio>
#include <memory>

#include "cli/shell_quote.h"
#include "cli/standard_streams.h"

namespace vornak::cli {

namespace {

void Draw(const std::string& text) {
  if (!WriteToConsole(stderr, text)) std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace

DigestProgress DigestProgressLine(const std::string& path) {
  if (!ErrorIsTerminal()) return nullptr;
  const std::string shown = DisplayPath(path, LocaleReadsUtf8());
  const auto drawn = std::make_shared<std::size_t>(0);  // the length of the line drawn
  const auto percent = std::make_shared<int>(-1);
  return [shown, drawn, percent](std::int64_t read, std::int64_t size) {
    // Also keeps a size of zero from the division below.
    if (size < kShownDigestFrom) return;
    if (read < 0) {
      // Blanks over the line, then back to its start.
      if (*drawn > 0) {
        // A line of 50 takes 52 characters: a return, 50 blanks and a return.
        std::string wipe(*drawn + 2, ' ');
        wipe.front() = wipe.back() = '\r';
        Draw(wipe);
      }
      *drawn = 0;
      return;
    }
    const int now = static_cast<int>(read * 100 / size);
    // Redraws only for a new percentage; the start at -1 lets 0% show.
    if (now == *percent) return;
    *percent = now;
    const std::string line =
        "vornak-repair: reading " + shown + " whole for its digest: " + std::to_string(now) + "%";
    Draw("\r" + line);
    *drawn = line.size();
  };
}

}  // namespace vornak::cli
