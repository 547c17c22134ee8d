// Sampling advice through the host's warning call, under one identifier, so that
// warning('off', 'rayvault:sampling') silences all of it.
#pragma once

#include "numerics/sampling.hpp"

namespace rv {

inline constexpr char kSamplingWarningId[] = "rayvault:sampling";

// Lines one call of a command can queue; more are dropped.
inline constexpr int kMaxPendingWarnings = 4;

// Queues one line "RVName: quantity; remedy" (cut at kSamplingTextSize - 1 characters). A
// command queues only after its result is complete, and nothing it returns depends on it.
void warn_sampling(const char* text);
// Queues every line of the report.
void warn_sampling(const SamplingReport& report);

// Hands the queued lines to the host's warning call, in order, and empties the queue. The
// generic entry calls it once the command has returned its result, when no object of the
// command is alive: with warning('error', 'rayvault:sampling') the host turns the warning into
// its error, which does not return. Octave puts the plug-in's name in front of the text itself,
// so there the line is passed without its leading "RVName: ".
void emit_warnings();

// Forgets the queued lines: a command that failed has no result to advise on.
void discard_warnings();

int pending_warnings();

// The line as the host shows it: without its leading "RVName: " when the host names the
// command itself.
const char* host_text(const char* line, bool host_names_command);

}  // namespace rv
