#pragma once

// Thrown into an owned task at the point where it would resume after its
// result stopped mattering: its owner is gone, or a newer request of the same
// action started. The task's body ends there; the task that started it ends
// quietly. Deliberately not a std::exception, so that the usual
// `catch (const std::exception &)` in a task's body lets it through.
struct ResultDropped {};
