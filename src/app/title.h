#pragma once

// Shows the title screen until RETURN is pressed. ESC or closing the window ends the
// process with status 0.
void runTitle();
