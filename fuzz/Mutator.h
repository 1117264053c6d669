// Seeded mutations of data-file text for the replay driver: the same input and seed always
// give the same output, so every failure is reproduced by its seed alone.
//
// Each mutation stacks one to three edits. On text that parses as JSON (comments allowed)
// the edits work on the tree: a member or element deleted, a value swapped for one of
// another type, an array element duplicated (a second singleton), one value copied over
// another; on any text: a number swapped for an awkward one (1e999, -1, 0, NaN, 4294967296...),
// a byte flipped, inserted or deleted, the text cut short.
#pragma once

#include <cstdint>
#include <string>

namespace fuzz {

std::string Mutate(const std::string& input, uint64_t seed);

}  // namespace fuzz
