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

} // namespace report
