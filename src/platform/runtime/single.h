#pragma once
// Single-precision arithmetic that raises a floating-point error on overflow, an invalid
// operation (NaN) or division by zero, as the platform's single type does.

namespace platform::runtime {

float single_add(float a, float b);
float single_sub(float a, float b);
float single_div(float a, float b);

}  // namespace platform::runtime
