#pragma once

// How good a received signal is, best first.
enum class SignalLevel { strong, okay, weak };
