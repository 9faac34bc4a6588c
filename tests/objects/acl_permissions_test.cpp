/*
 * Builds a permission number from a role and two alert switches and checks that both switches read
 * back from it.
 */
#include "objects/acl_permissions.h"

#include <gtest/gtest.h>

TEST(AclPermissions, FromValuesAddsTheAlertBitsToTheRole) {
    struct Case {
        int role;
        bool high, low;
        int value;
    };
    for (const auto &c :
         {Case{1, true, false, 129}, Case{3, false, true, 67}, Case{2, true, true, 194}, Case{0, false, false, 0}}) {
        // High adds 128 and low 64, so role 2 with both is 194.
        const auto permissions = AclPermissions::fromValues(c.role, c.high, c.low);
        EXPECT_EQ(permissions.value, c.value);
        EXPECT_EQ(permissions.isRecvAlertsHiEnabled(), c.high) << c.value;
        EXPECT_EQ(permissions.isRecvAlertsLoEnabled(), c.low) << c.value;
    }
}
