/*
 * Runs the capability gates against a protocol version supplied by the test and expects each one
 * to answer true from its threshold upward. The version source is static state of the manager, so
 * the fixture puts back an empty one after each test. A failing source has to surface as an
 * exception from the awaited call, not as a false answer.
 */
#include "manager/firmware_version_manager.h"
#include "support/test_support.h"

#include "exceptions/device_not_connected_exception.h"
#include "exceptions/request_failure.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {
using Gate = std::function<QCoro::Task<bool>()>;

struct GateCase {
    const char *name;
    Gate gate;
    int threshold;
};

const std::vector<GateCase> &gates() {
    static const std::vector<GateCase> all{
        {"isSingleContactFetchSupported", FirmwareVersionManager::isSingleContactFetchSupported, 3},
        {"isUnlimitedTextMessageRetriesSupported", FirmwareVersionManager::isUnlimitedTextMessageRetriesSupported, 4},
        {"isSharePositionInAdvertSupported", FirmwareVersionManager::isSharePositionInAdvertSupported, 6},
        {"isDiscoverRequestResponseSupported", FirmwareVersionManager::isDiscoverRequestResponseSupported, 8},
        {"isDefaultFloodScopeSupported", FirmwareVersionManager::isDefaultFloodScopeSupported, 11},
        {"isSettingUnscopedFloodScopeSupported", FirmwareVersionManager::isSettingUnscopedFloodScopeSupported, 12},
        {"isAnonReqSupportedToNonContacts", FirmwareVersionManager::isAnonReqSupportedToNonContacts, 13},
    };
    return all;
}

class FirmwareVersionManagerTest : public ::testing::Test {
protected:
    void TearDown() override { FirmwareVersionManager::setVersionSource({}); }
};
} // namespace

TEST_F(FirmwareVersionManagerTest, GatesCompareWithTheirThresholds) {
    // Version 8, for example, passes the gates with thresholds 3, 4, 6 and 8 and fails those with
    // 11, 12 and 13, while 2 passes none and 13 passes all.
    for (const int version : {2, 3, 8, 12, 13, 14}) {
        int queries = 0;
        FirmwareVersionManager::setVersionSource([&queries, version]() -> QCoro::Task<int> {
            ++queries;
            co_return version;
        });
        for (const auto &gate : gates()) {
            EXPECT_EQ(testing_support::await(gate.gate()), version >= gate.threshold)
                << gate.name << " at version " << version;
        }
        // Every check asks the radio again.
        EXPECT_EQ(queries, int(gates().size()));
    }
}

TEST_F(FirmwareVersionManagerTest, FailuresReachTheCaller) {
    // No version source is set yet, which must not be mistaken for an old firmware.
    EXPECT_THROW(testing_support::await(FirmwareVersionManager::isDefaultFloodScopeSupported()),
                 DeviceNotConnectedException);
    FirmwareVersionManager::setVersionSource([]() -> QCoro::Task<int> {
        throw RequestFailure::timeout();
        // Unreachable, but it makes the lambda a coroutine, so the exception is kept in the task
        // and rethrown when awaited.
        co_return 0;
    });
    EXPECT_THROW(testing_support::await(FirmwareVersionManager::getFirmwareProtocolVersion()), RequestFailure);
}
