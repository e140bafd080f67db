#include "handle_ledger.h"

#include <algorithm>

HandleLedger textures;
HandleLedger samples;
HandleLedger streams;

void HandleLedger::make(std::uintptr_t handle) {
    if (handle == 0)
        return; // the call failed: nothing to release later
    ++made;
    if (!live.insert(handle).second)
        ++strays; // handed out twice without a release in between
    peak = std::max(peak, live.size());
}

void HandleLedger::release(std::uintptr_t handle) {
    if (handle == 0)
        return;
    ++released;
    if (live.erase(handle) == 0)
        ++strays;
}
