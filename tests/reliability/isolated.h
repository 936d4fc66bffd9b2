// Runs a piece of work in a child process, so that a crash, a sanitizer's
// report or a hang of the program under test is a finding with its seed,
// not the end of the whole run.
#pragma once

#include <functional>
#include <string>

namespace tessel::reliability {

struct IsolatedResult {
  bool finished = false;  // the child ended normally with status 0
  std::string output;     // what the work wrote to its output channel
  std::string problem;    // "crashed with signal 11", "hung", "ended with status 1"
  std::string stderr_tail;  // the last lines the child wrote on standard error
};

// work gets a function that sends text to the parent; the child is killed
// after `seconds`.
IsolatedResult RunIsolated(const std::function<void(const std::function<void(const std::string&)>& send)>& work,
                           int seconds);

}  // namespace tessel::reliability
