// How the driver names a failure in its reports on standard error.
#pragma once

#include <exception>
#include <string>

// An exception's message; running out of memory (a settings file too large to hold) is named as
// such.
std::string DescribeFailure(const std::exception& e);
