// libFuzzer target for the session reader: any bytes are what a session file
// may hold. A text that is read must give back, written and read again, the
// same session; a refused one names a line that the text has.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "plot/Session.h"

namespace zsurf {
namespace {

void Require(bool holds, const char* invariant) {
  if (holds) return;
  std::fprintf(stderr, "session_fuzz: broken invariant: %s\n", invariant);
  std::abort();
}

void Check(std::string_view text) {
  const SessionReading reading = ReadSession(text);
  if (!reading.session) {
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    Require(reading.error.line >= 1 && std::size_t(reading.error.line) <= lines,
            "a refused text names one of its lines");
    Require(!reading.error.message.empty(), "a refused text says why");
    return;
  }
  const auto texts = SessionTexts(*reading.session);
  const SessionReading again = ReadSession(WriteSession(texts, reading.session->options));
  Require(again.session.has_value(), "a written session is read");
  Require(SessionTexts(*again.session) == texts, "the texts come back");
  Require(again.session->options == reading.session->options, "the options come back");
}

}  // namespace
}  // namespace zsurf

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zsurf::Check(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
