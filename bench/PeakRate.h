#pragma once
// The floating-point limit of this machine, measured: how many vector multiplies one core
// completes per CPU-second with the given instruction set (0: the best the processor has),
// from independent chains that keep every multiplier busy.

#include <cstdint>

namespace bench {

double VectorMultipliesPerCpuSecond(std::int64_t instructionSet);

}  // namespace bench
