// One install of a downloaded release at a time: a second swap would write
// over the only copy of the old release and start a second new program. The
// install waiting for the work to be saved holds the turn and gives it back
// when it has run, or when it is dropped without running.
#pragma once
#include <memory>

namespace qv {

// The turn, or nothing while another install holds it.
std::shared_ptr<void> TakeInstallTurn();
bool InstallTurnTaken();

} // namespace qv
