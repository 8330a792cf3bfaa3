#pragma once
// Failures of the report engine: a definition that names something the data
// does not have, a device that cannot be opened or written.

#include <stdexcept>
#include <string>

namespace report {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A run stopped because its caller asked it to (ProduceOptions::cancelled).
// Not a failure: nothing was produced and nothing needs reporting.
class Cancelled : public std::exception {
public:
    const char* what() const noexcept override { return "report: the run was cancelled"; }
};

} // namespace report
