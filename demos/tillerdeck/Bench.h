#pragma once
// tillerdeck --bench: what the running dashboard costs.

namespace ov {

// Runs the dashboard without a window for Seconds of wall time: both timers on, the pointer
// moving between two instruments every half second so that two hover animations always play,
// and the form painted at most 60 times a second whenever something changed (a display's
// refresh); then as long again with an enlarged copy on the centre stage as one of the two.
// Prints the CPU share of one core, the frames painted and the time of one frame for each.
// Answers the exit status.
int RunBench(double Seconds);

}  // namespace ov
