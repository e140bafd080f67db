#pragma once

// Paints the background, the fighter and every ball into the back buffer. The game's
// screens define it; the death sequence paints its own frames with it too.
void drawScene();
