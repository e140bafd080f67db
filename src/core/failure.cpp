#include "core/failure.h"

#include "platform/failure_notice.h"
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

void fail(const std::string& message, int status, const std::string& about) {
    // The line first: it stays in stderr.txt whatever becomes of the notice.
    writeErrorLine(message);
    showFailureNotice(about.empty() ? message : message + "\n\n" + about);
    exitProcess(status);
}

void failAtOnce(const std::string& message, int status) {
    writeErrorLine(message);
    exitProcessAtOnce(status);
}

std::string aboutFile(const std::string& path) {
    return "Fichier : " + fullPath(path);
}

std::string aboutLibrary(const std::string& library, const std::string& reason) {
    return "Bibliotheque : " + library + (reason.empty() ? "" : " (" + reason + ")");
}
