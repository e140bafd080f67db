#include "core/failure.h"

#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The C library's stream rather than the C++ one: the same line, without the locale and
// stream code that std::cerr would bring into every build (a third of the browser's).
void writeErrorLine(const std::string& message) {
    std::fputs(message.c_str(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

} // namespace

void fail(const std::string& message, int status) {
    writeErrorLine(message);
    exitProcess(status);
}

void failAtOnce(const std::string& message, int status) {
    writeErrorLine(message);
    exitProcessAtOnce(status);
}
