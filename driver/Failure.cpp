/*
 * Turns an exception into the message text the driver reports.
 */
#include "driver/Failure.h"

#include <new>

std::string DescribeFailure(const std::exception& e) {
    return dynamic_cast<const std::bad_alloc*>(&e) != nullptr ? "not enough memory" : e.what();
}
