// EXPECT_EXIT for the rules' tests built with emscripten and run under Node, where
// GoogleTest has no death tests (no fork). As GoogleTest does on Linux, the statement
// runs in a child process: the same test binary, running only the current test, which
// runs the statement when it reaches the same EXPECT_EXIT (the same file, line and pass)
// and then must exit. The parent checks the child's exit status and standard error.
// Force-included into the rules' tests by tests/logic/CMakeLists.txt for emscripten.
#pragma once
#include <gtest/gtest.h>

#include <emscripten.h>
#include <regex>
#include <string>

namespace testing {

// What GoogleTest's ExitedWithCode checks, for an exit status as Node reports it.
class ExitedWithCode {
  public:
    explicit ExitedWithCode(int code) : code_(code) {}
    bool operator()(int status) const { return status == code_; }

  private:
    int code_;
};

} // namespace testing

namespace node_death {

// The child's status when the statement returned instead of ending the process.
const int StatementReturned = 199;
const int ErrorBytes = 65536;

struct Outcome {
    int status;
    std::string error;
};

std::string place(const char* file, int line, int pass);
bool childRunsHere(const std::string& place);
// A child passes by the other EXPECT_EXITs on its way, as its parent ran none of their
// statements itself; starting children of its own there would double the processes at
// every EXPECT_EXIT a test has.
bool inChild();
Outcome runChild(const std::string& place);

} // namespace node_death

#define EXPECT_EXIT(statement, predicate, pattern)                                                 \
    do {                                                                                           \
        static int zorvanDeathPass = 0;                                                            \
        const std::string zorvanPlace = node_death::place(__FILE__, __LINE__, ++zorvanDeathPass);  \
        if (node_death::childRunsHere(zorvanPlace)) {                                              \
            statement;                                                                             \
            std::exit(node_death::StatementReturned);                                              \
        } else if (!node_death::inChild()) {                                                       \
            const node_death::Outcome zorvanOutcome = node_death::runChild(zorvanPlace);           \
            EXPECT_TRUE((predicate)(zorvanOutcome.status))                                         \
                << #statement << " ended with status " << zorvanOutcome.status                     \
                << "; standard error: " << zorvanOutcome.error;                                    \
            EXPECT_TRUE(std::regex_search(zorvanOutcome.error, std::regex(pattern)))               \
                << #statement << " wrote \"" << zorvanOutcome.error << "\", expected " << pattern; \
        }                                                                                          \
    } while (false)
