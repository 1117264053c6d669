// UTF-8 decoding for UI text. Malformed input never fails: each broken sequence (a stray
// continuation byte, a truncated or overlong sequence, an encoded surrogate, a value above
// U+10FFFF) becomes one U+FFFD, and decoding goes on after its longest valid prefix, the
// usual "maximal subpart" rule, so a bad byte costs one replacement character.
#pragma once

#include <string_view>
#include <vector>

namespace engine {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

/// Appends the code points of text to out (out is not cleared: reuse a buffer).
void DecodeUtf8(std::string_view text, std::vector<char32_t>& out);
/// No replacement would be needed.
bool IsValidUtf8(std::string_view text);

}  // namespace engine
