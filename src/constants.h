#pragma once

// Protocol code tables and application constants.
namespace Constants {
} // namespace Constants
