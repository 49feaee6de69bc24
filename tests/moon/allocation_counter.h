// Counts heap allocations made through operator new between Start and Stop, to show that
// a piece of code allocates nothing. Linking this replaces the global operator new.
#pragma once

namespace orvalin::testing {

void StartCountingAllocations();
long StopCountingAllocations();  // allocations since Start

}  // namespace orvalin::testing
