#include "core/failure.h"

#include "platform/failure_notice.h"
#include "platform/platform.h"

#include <cstdlib>
#include <iostream>

void fail(const std::string& message, int status, const std::string& about) {
    // The line first: it stays in stderr.txt whatever becomes of the notice.
    std::cerr << message << std::endl;
    showFailureNotice(about.empty() ? message : message + "\n\n" + about);
    exitProcess(status);
}

void failAtOnce(const std::string& message, int status) {
    std::cerr << message << std::endl;
    exitProcessAtOnce(status);
}

std::string aboutFile(const std::string& path) {
    return "Fichier : " + fullPath(path);
}

std::string aboutLibrary(const std::string& library, const std::string& reason) {
    return "Bibliotheque : " + library + (reason.empty() ? "" : " (" + reason + ")");
}
