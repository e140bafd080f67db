#pragma once

// The game's one window, in pixels: also its screen space, one unit a pixel.
const int WindowWidth = 640;
const int WindowHeight = 480;
