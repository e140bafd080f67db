#pragma once

// Opens the window and starts every library the game uses; ends the process with
// status 2 when one cannot start.
void startUp();
