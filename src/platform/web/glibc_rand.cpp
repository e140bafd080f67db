// The C library's rand and srand with the sequence of GNU libc's, for the browser build:
// emscripten's C library (musl) draws another sequence, and the game must play the same
// balls for the same seed on every platform. GNU libc's generator: 31 words seeded by
// the "minimal standard" generator (16807 x mod 2^31 - 1), each later word the sum of the
// words 31 and 3 places before it, the first 310 sums discarded, and each result the
// sum shifted right by one bit.
#include <cstdint>

namespace {

const int Words = 31;
const int Lag = 3;
const int Discarded = 310;
const std::int32_t Modulus = 2147483647; // 2^31 - 1
const std::int32_t Multiplier = 16807;
// Schrage's factors of the modulus by the multiplier: no product leaves 32 bits.
const std::int32_t Quotient = 127773;
const std::int32_t Remainder = 2836;

struct Generator {
    std::uint32_t words[Words];
    int next = 0; // where the word 31 places back lies, and the new one goes

    std::uint32_t step() {
        const std::uint32_t sum = words[next] + words[(next + Words - Lag) % Words];
        words[next] = sum;
        next = (next + 1) % Words;
        return sum >> 1;
    }

    void seed(unsigned int value) {
        std::int32_t word = value == 0 ? 1 : static_cast<std::int32_t>(value);
        words[0] = static_cast<std::uint32_t>(word);
        for (int i = 1; i < Words; ++i) {
            word = Multiplier * (word % Quotient) - Remainder * (word / Quotient);
            if (word < 0)
                word += Modulus;
            words[i] = static_cast<std::uint32_t>(word);
        }
        // The three words after these repeat the first three; the sums start after them.
        rotateToStart();
        for (int i = 0; i < Discarded; ++i)
            step();
    }

    // Lays the words out so that words[next] is the one 31 places back from the next sum
    // (the 34th word of the sequence is the first sum: words 3 and 31 before it).
    void rotateToStart() {
        std::uint32_t ordered[Words];
        for (int i = 0; i < Words; ++i)
            ordered[i] = words[(i + Lag) % Words];
        for (int i = 0; i < Words; ++i)
            words[i] = ordered[i];
        next = 0;
    }
};

Generator generator = [] {
    Generator g;
    g.seed(1); // as if srand(1), like every C library
    return g;
}();

} // namespace

extern "C" {

void srand(unsigned int seed) {
    generator.seed(seed);
}

int rand(void) {
    return static_cast<int>(generator.step());
}
}
