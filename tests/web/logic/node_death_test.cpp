/*
 * Runs a death test's statement in a second Node process and brings back its exit status and
 * standard error. The parent hands the child a place string, and the child compares it with the
 * place of each expectation it reaches, so both processes must count passes alike.
 */
#include "node_death_test.h"

#include <vector>

namespace {

// clang-format off
// The bodies are JavaScript. Only a child started by runChild has this argument, naming
// the EXPECT_EXIT it must run.
EM_JS(int, childArgumentIs, (const char* place), {
    return process.argv.indexOf("--zorvan-death-at=" + UTF8ToString(place)) >= 0 ? 1 : 0;
});

EM_JS(int, anyChildArgument, (), {
    return process.argv.some(function(arg) { return arg.startsWith("--zorvan-death-at="); }) ? 1 : 0;
});

// Blocks until the child ends. Node reports a null status when a signal killed the child or it
// could not start, which becomes -1 here; error text past errorSize - 1 bytes is cut.
EM_JS(int, spawnChild, (const char* filter, const char* place, char* error, int errorSize), {
    const child = require("child_process").spawnSync(process.execPath,
        [process.argv[1], "--gtest_filter=" + UTF8ToString(filter),
         "--zorvan-death-at=" + UTF8ToString(place)],
        {encoding: "utf8", stdio: ["ignore", "ignore", "pipe"]});
    stringToUTF8(child.stderr || "", error, errorSize);
    return child.status == null ? -1 : child.status;
});
// clang-format on

std::string currentTest() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    return std::string(test->test_suite_name()) + "." + test->name();
}

} // namespace

namespace node_death {

// The pass tells rounds of a loop over one line apart: the second round gives "x.cpp:40:2".
std::string place(const char* file, int line, int pass) {
    return std::string(file) + ":" + std::to_string(line) + ":" + std::to_string(pass);
}

bool childRunsHere(const std::string& place) {
    return childArgumentIs(place.c_str()) != 0;
}

bool inChild() {
    return anyChildArgument() != 0;
}

Outcome runChild(const std::string& place) {
    std::vector<char> error(ErrorBytes, '\0');
    const int status = spawnChild(currentTest().c_str(), place.c_str(), error.data(), ErrorBytes);
    return Outcome{status, std::string(error.data())};
}

} // namespace node_death
