#include "maintenance/install_turn.h"

namespace qv {

namespace {

// One program file, so one turn for the whole process.
std::weak_ptr<void>& Turn()
{
    static std::weak_ptr<void> turn;
    return turn;
}

} // namespace

std::shared_ptr<void> TakeInstallTurn()
{
    if (InstallTurnTaken())
        return nullptr;
    std::shared_ptr<void> turn = std::make_shared<char>(0);
    Turn() = turn;
    return turn;
}

bool InstallTurnTaken() { return !Turn().expired(); }

} // namespace qv
