#pragma once

// An immutable record of two values.
template <typename A, typename B> struct Pair {
    const A first;
    const B second;
};
