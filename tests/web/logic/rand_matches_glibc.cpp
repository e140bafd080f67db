// The browser build's rand (src/platform/web/glibc_rand.cpp, compiled here with its two
// functions renamed) against the C library of this Linux machine, GNU libc: the same
// sequence for every seed, including 0, the largest ones and no srand at all.
#include <cstdio>
#include <cstdlib>

extern "C" void web_srand(unsigned int seed);
extern "C" int web_rand();

int main() {
    const int Draws = 100000;
    int mismatches = 0;
    for (int i = 0; i < 1000; ++i)
        mismatches += std::rand() != web_rand();
    const unsigned int seeds[] = {0u,          1u,          2u,          40u,
                                  2024u,       31337u,      1766000000u, 2147483647u,
                                  2147483648u, 4294967295u, 123456789u};
    for (unsigned int seed : seeds) {
        std::srand(seed);
        web_srand(seed);
        for (int i = 0; i < Draws; ++i)
            mismatches += std::rand() != web_rand();
    }
    std::printf("rand: %d draws differ from the C library's\n", mismatches);
    return mismatches == 0 ? 0 : 1;
}
