#pragma once

// A position reading: degrees, degrees, metres.
struct LatLonAlt {
    double latitude = 0;
    double longitude = 0;
    double altitude = 0;

    bool operator==(const LatLonAlt &) const = default;
};
