/*
 * Defines the shared counters without initializers: static storage zeroes them before any code
 * runs.
 */
#include "core/counters.h"

std::int32_t score;
Uint32 gameStartTicks;
std::int32_t difficultyStep;
float speedBonus;
