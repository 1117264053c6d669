/*
 * Picks the candidate closest to a misspelt word, using an edit-distance table, and phrases it as
 * a hint.
 */
#include "engine/core/Suggest.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

// Edit distance in half steps: a change of letter case costs 1, any other edit (an insertion,
// a deletion, a changed letter or two neighbours swapped) 2.
int HalfDistance(std::string_view a, std::string_view b) {
  const size_t w = b.size() + 1;
  std::vector<int> d((a.size() + 1) * w);
  // Cell (i, j) is the cost of turning the first i characters of a into the first j of b.
  const auto at = [&](size_t i, size_t j) -> int& { return d[i * w + j]; };
  for (size_t i = 0; i <= a.size(); ++i) at(i, 0) = static_cast<int>(2 * i);
  for (size_t j = 0; j <= b.size(); ++j) at(0, j) = static_cast<int>(2 * j);
  const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      const char x = a[i - 1], y = b[j - 1];
      const int change = x == y ? 0 : (lower(x) == lower(y) ? 1 : 2);
      int best = std::min({at(i - 1, j) + 2, at(i, j - 1) + 2, at(i - 1, j - 1) + change});
      // Two swapped neighbours cost 2 in all: "ab" to "ba" would otherwise take two changes, 4.
      if (i > 1 && j > 1 && x == b[j - 2] && a[i - 2] == y) best = std::min(best, at(i - 2, j - 2) + 2);
      at(i, j) = best;
    }
  return at(a.size(), b.size());
}

}  // namespace

std::string NearestName(std::string_view word, const std::vector<std::string_view>& candidates) {
  // In half steps, like HalfDistance: 11 letters give 11 / 3 = 3 and a reach of 6, while 2 letters
  // are raised to 1 and a reach of 2.
  const int reach = 2 * std::clamp(static_cast<int>(word.size()) / 3, 1, 3);
  std::string_view best;
  int bestDistance = reach + 1;
  for (std::string_view c : candidates) {
    const int d = HalfDistance(word, c);
    // An exact match (0) is no suggestion, and on a tie the earlier candidate stays.
    if (d > 0 && d < bestDistance) {
      bestDistance = d;
      best = c;
    }
  }
  return std::string(best);
}

std::string DidYouMean(std::string_view word, const std::vector<std::string_view>& candidates) {
  const std::string nearest = NearestName(word, candidates);
  return nearest.empty() ? std::string() : " (did you mean \"" + nearest + "\"?)";
}

}  // namespace engine
