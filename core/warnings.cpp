// The queue of sampling warnings between a command and the host's warning call.
#include "core/warnings.hpp"

#include <cstdio>
#include <cstring>

#include "mex.h"

namespace rv {

namespace {

char pending[kMaxPendingWarnings][kSamplingTextSize];
int count = 0;

// Octave's warning call puts the plug-in's name (the command's) in front of the text itself.
#if defined(HAVE_OCTAVE)
constexpr bool kHostNamesCommand = true;
#else
constexpr bool kHostNamesCommand = false;
#endif

}  // namespace

const char* host_text(const char* line, bool host_names_command) {
    if (!host_names_command || std::strncmp(line, "RV", 2) != 0) return line;
    const char* p = line + 2;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) ++p;
    return (p[0] == ':' && p[1] == ' ') ? p + 2 : line;
}

void warn_sampling(const char* text) {
    if (text == nullptr || count >= kMaxPendingWarnings) return;
    std::snprintf(pending[count], kSamplingTextSize, "%s", text);
    ++count;
}

void warn_sampling(const SamplingReport& report) {
    for (int k = 0; k < report.count && k < kSamplingMaxLines; ++k) warn_sampling(report.text[k]);
}

void emit_warnings() {
    // The queue is emptied before the host is called: a warning raised as an error leaves
    // nothing behind for the next call.
    char lines[kMaxPendingWarnings][kSamplingTextSize];
    const int n = count;
    std::memcpy(lines, pending, sizeof lines);
    count = 0;
    for (int k = 0; k < n; ++k) {
        mexWarnMsgIdAndTxt(kSamplingWarningId, "%s", host_text(lines[k], kHostNamesCommand));
    }
}

void discard_warnings() { count = 0; }

int pending_warnings() { return count; }

}  // namespace rv
