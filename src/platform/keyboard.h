// The keyboard as the system holds it, where SDL's own view can be behind.
#pragma once

// Whether an Alt key is down. On Windows, SDL 1.2 forgets the keys held when a change of
// mode makes a new window: an Alt held through it (Alt+Enter pressed twice, Alt kept down)
// would no longer be seen, and RETURN would then start a game. Elsewhere false: SDL's
// own state holds.
bool altKeyDown();
