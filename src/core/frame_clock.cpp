/*
 * Holds the one frame clock, which startUp initialises before any loop uses it.
 */
#include "core/frame_clock.h"

FPSmanager frameRate;
