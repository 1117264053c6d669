// "Did you mean" for names typed into data files: the known name nearest to a misspelt one,
// when it is near enough to be a likely typo (an edit distance of at most a third of the
// name's length, at least 1 and at most 3; letter case counts half).
//
//   Error("unknown field \"" + key + "\"" + DidYouMean(key, names));
//   // unknown field "wayPointTyp" (did you mean "wayPointType"?)
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The nearest candidate within reach, or empty.
std::string NearestName(std::string_view word, const std::vector<std::string_view>& candidates);
/// " (did you mean \"NAME\"?)" for the nearest candidate, or empty when none is near.
std::string DidYouMean(std::string_view word, const std::vector<std::string_view>& candidates);

}  // namespace engine
