#pragma once

#include <cstdint>

struct IntegerConversion {
    std::int32_t value;
    // Bytes from the first one that is not a digit of the form in use; callers treat any
    // unconverted rest as a failure.
    std::uint8_t unconverted;
    bool failed;
};

// Converts an optionally signed decimal or "$" hexadecimal integer.
IntegerConversion text_to_integer(const std::uint8_t* bytes, std::uint8_t length);
