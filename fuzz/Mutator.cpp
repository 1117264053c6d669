/*
 * Each edit in the chain takes the text the previous one left, so a byte edit that breaks the JSON
 * also decides how later edits can work. Mutate draws a kind of edit, tries a parse for the tree
 * kinds and writes the edited tree back as text; the other kinds work on the characters directly.
 * One Rng, seeded once, is passed by reference through every helper and makes all the choices.
 * Adding, removing or reordering a draw therefore changes what existing seeds produce.
 */
#include "Mutator.h"

#include <iterator>
#include <vector>

#include <nlohmann/json.hpp>

namespace fuzz {
namespace {

using Json = nlohmann::json;

// splitmix64: tiny, and the same on every compiler and standard library.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// 0..n-1; n > 0.
  size_t Below(size_t n) { return static_cast<size_t>(Next() % n); }
  // N comes from the array type, so a table that grows is covered without a count to update.
  template <class T, size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Below(N)];
  }

 private:
  uint64_t state_;
};

// Numbers that sit on the edges of what the loader and the game accept.
const char* const kAwkwardNumbers[] = {"1e999",  "-1e999", "-1",         "0",          "-0",
                                       "NaN",    "-nan",   "Infinity",   "1e38",       "3.5e38",
                                       "-3.5e38", "1e-45", "1e-300",     "2147483647", "2147483648",
                                       "-2147483649", "4294967296", "18446744073709551616", "1e9", "0.5"};

// Values of every JSON type, including names the data files use.
Json AwkwardValue(Rng& rng) {
  // The default takes the last draw, 11; a new case needs a larger bound here to be reached.
  switch (rng.Below(12)) {
    case 0: return nullptr;
    case 1: return true;
    case 2: return 0;
    case 3: return -1;
    // Finite as a double, so dump can write it, but far beyond a float's range.
    case 4: return 1e308;
    case 5: return "";
    case 6: return "Level01";
    case 7: return Json::array();
    case 8: return Json::object();
    case 9: return Json::array({0, 0, 0});
    case 10: return Json::object({{"template", "Crate"}});
    default: return "..";
  }
}

// --- text edits ------------------------------------------------------------------------

struct Span {
  // Half-open: end is one past the last character.
  size_t begin, end;
};

/// Number tokens outside strings and comments.
std::vector<Span> NumberTokens(const std::string& t) {
  // For [1, "2", -3.5e2] the spans are {1,2} and {9,15}; the quoted 2 is skipped.
  std::vector<Span> out;
  size_t i = 0;
  while (i < t.size()) {
    char c = t[i];
    if (c == '"') {
      for (++i; i < t.size() && t[i] != '"'; ++i)
        if (t[i] == '\\') ++i;
      // Steps over the closing quote. In an unterminated string i ends past the size, which the
      // outer loop's < test takes as the end.
      ++i;
    } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '/') {
      while (i < t.size() && t[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '*') {
      size_t close = t.find("*/", i + 2);
      i = close == std::string::npos ? t.size() : close + 2;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      // Greedy and unchecked: a lone minus or 1-2 counts as one token.
      size_t b = i++;
      while (i < t.size() && (std::isdigit(static_cast<unsigned char>(t[i])) || t[i] == '.' || t[i] == 'e' ||
                              t[i] == 'E' || t[i] == '+' || t[i] == '-'))
        ++i;
      out.push_back({b, i});
    } else {
      ++i;
    }
  }
  return out;
}

void SwapNumber(std::string& t, Rng& rng) {
  std::vector<Span> numbers = NumberTokens(t);
  // Below needs a non-empty range; text without numbers stays as it is.
  if (numbers.empty()) return;
  Span s = numbers[rng.Below(numbers.size())];
  t.replace(s.begin, s.end - s.begin, rng.Pick(kAwkwardNumbers));
}

void EditBytes(std::string& t, Rng& rng) {
  if (t.empty()) {
    t.push_back(static_cast<char>(rng.Next()));
    return;
  }
  size_t at = rng.Below(t.size());
  switch (rng.Below(4)) {
    case 0: t[at] = static_cast<char>(t[at] ^ (1u << rng.Below(8))); break;
    // The literal holds 11 bytes, the last one invalid in UTF-8; the bound leaves out its
    // terminator.
    case 1: t.insert(t.begin() + static_cast<std::ptrdiff_t>(at), "{}[]\",:0\\\n\xff"[rng.Below(11)]); break;
    case 2: t.erase(at, 1 + rng.Below(8)); break;
    // at is below the size, so at least one byte goes and the text may become empty.
    default: t.resize(at); break;
  }
}

// --- tree edits ------------------------------------------------------------------------

void CollectPointers(const Json& j, const Json::json_pointer& here, std::vector<Json::json_pointer>& out, int depth) {
  // Recorded before the depth test, so the root is always there and EditTree never draws from an
  // empty list.
  out.push_back(here);
  if (depth > 64) return;
  if (j.is_object())
    for (auto it = j.begin(); it != j.end(); ++it) CollectPointers(*it, here / it.key(), out, depth + 1);
  else if (j.is_array())
    for (size_t i = 0; i < j.size(); ++i) CollectPointers(j[i], here / i, out, depth + 1);
}

void EditTree(Json& doc, Rng& rng) {
  std::vector<Json::json_pointer> nodes;
  CollectPointers(doc, Json::json_pointer(), nodes, 0);
  const Json::json_pointer& target = nodes[rng.Below(nodes.size())];
  switch (rng.Below(4)) {
    case 0:  // delete a member or element
      // The root has no parent to be erased from, so drawing it changes nothing.
      if (!target.empty()) {
        Json& parent = doc[target.parent_pointer()];
        if (parent.is_object()) parent.erase(target.back());
        else if (parent.is_array()) parent.erase(static_cast<size_t>(std::stoul(target.back())));
      }
      break;
    case 1: doc[target] = AwkwardValue(rng); break;
    case 2: {  // duplicate an array element: a second singleton, a repeated waypoint...
      Json& node = doc[target];
      if (node.is_array() && !node.empty()) node.insert(node.begin(), node[rng.Below(node.size())]);
      break;
    }
    default: {  // a real value where another belongs
      // Copied out first, because the source may lie inside the target that the assignment
      // overwrites.
      Json copy = doc[nodes[rng.Below(nodes.size())]];
      doc[target] = std::move(copy);
      break;
    }
  }
}

}  // namespace

std::string Mutate(const std::string& input, uint64_t seed) {
  Rng rng(seed);
  std::string text = input;
  const size_t edits = 1 + rng.Below(3);
  for (size_t i = 0; i < edits; ++i) {
    size_t kind = rng.Below(8);
    if (kind < 4) {
      Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
      if (!doc.is_discarded()) {
        EditTree(doc, rng);
        // Writing the tree back drops comments and the original layout; the replace handler keeps
        // dump from throwing on invalid UTF-8.
        text = doc.dump(rng.Below(2) ? 2 : -1, ' ', false, Json::error_handler_t::replace);
        continue;
      }
    }
    // Kinds 0 to 3 also land here when the text doesn't parse, so broken text gets a number swap
    // in six of eight draws.
    if (kind < 6) SwapNumber(text, rng);
    else EditBytes(text, rng);
  }
  return text;
}

}  // namespace fuzz
