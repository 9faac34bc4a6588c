/*
 * An exception with a fixed text saying the device is not connected.
 */
#pragma once

#include <exception>

class DeviceNotConnectedException : public std::exception {
public:
    const char *what() const noexcept override { return "Device is not connected"; }
};
