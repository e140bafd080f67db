#pragma once
#include "app/screen_choice.h"

// The player's last choice, from the settings file; the defaults when the file is
// missing, unreadable or damaged, with nothing said.
ScreenChoice loadScreenChoice();
// Writes it whole or not at all; a failure leaves the file as it was, with nothing said.
void saveScreenChoice(const ScreenChoice& choice);
