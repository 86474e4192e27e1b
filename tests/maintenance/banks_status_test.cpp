/*
 * Pins the exact wording of the two status texts about statement banks, the source line and the
 * download progress, over their optional parts.
 */
#include <gtest/gtest.h>

#include "maintenance/banks_status.h"

namespace qv {
namespace {

TEST(BanksStatus, TheSourceLineCarriesTheVersionFirstThenTheOwnBanks)
{
    // The demonstration flag outweighs everything else: the count, version and own banks passed
    // here leave no trace.
    EXPECT_EQ(BanksSourceLine(true, 4, "9", 2),
        "Demonstration banks: the real statement banks are downloaded from the website.");
    EXPECT_EQ(BanksSourceLine(false, 12, "", 0), "12 statement banks.");
    EXPECT_EQ(BanksSourceLine(false, 12, "2026.3", 0), "12 statement banks, version 2026.3.");
    EXPECT_EQ(BanksSourceLine(false, 12, "", 1), "12 statement banks, 1 of your own.");
    EXPECT_EQ(BanksSourceLine(false, 12, "7", 3), "12 statement banks, version 7, 3 of your own.");
    EXPECT_EQ(BanksProgressText(2, 5), "Downloading statement banks 2 / 5");
}

} // namespace
} // namespace qv
