#include "core/failure.h"

#include "platform/platform.h"

#include <cstdlib>
#include <iostream>

void fail(const std::string& message, int status) {
    std::cerr << message << std::endl;
    exitProcess(status);
}

void failAtOnce(const std::string& message, int status) {
    std::cerr << message << std::endl;
    exitProcessAtOnce(status);
}
