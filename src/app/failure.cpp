/*
 * Prints a message to standard error and ends the process with the given status.
 */
#include "app/failure.h"

#include <cstdlib>
#include <iostream>

void fail(const std::string& message, int status) {
    std::cerr << message << std::endl;
    std::exit(status);
}
