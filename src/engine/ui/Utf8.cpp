#include "engine/ui/Utf8.h"

#include <cstdint>

namespace engine {

namespace {

/// Decodes one sequence at text[i]; returns the bytes consumed (at least 1) and sets cp
/// (U+FFFD for a malformed sequence, which clears valid).
size_t DecodeOne(std::string_view text, size_t i, char32_t& cp, bool& valid) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t lead = byte(i);
  if (lead < 0x80) {
    cp = lead;
    return 1;
  }
  size_t length;
  uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) lo = 0xA0;  // overlong below U+0800
    if (lead == 0xED) hi = 0x9F;  // surrogates U+D800..U+DFFF
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) lo = 0x90;  // overlong below U+10000
    if (lead == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    cp = kReplacementCharacter;  // continuation byte, C0/C1 (always overlong) or F5..FF
    valid = false;
    return 1;
  }
  char32_t value = lead & (0xFF >> (length + 1));
  for (size_t k = 1; k < length; ++k) {
    if (i + k >= text.size()) {
      cp = kReplacementCharacter;
      valid = false;
      return k;
    }
    const uint8_t b = byte(i + k);
    const bool ok = k == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
    if (!ok) {
      cp = kReplacementCharacter;
      valid = false;
      return k;
    }
    value = (value << 6) | (b & 0x3F);
  }
  cp = value;
  return length;
}

}  // namespace

void DecodeUtf8(std::string_view text, std::vector<char32_t>& out) {
  bool valid = true;
  for (size_t i = 0; i < text.size();) {
    char32_t cp;
    i += DecodeOne(text, i, cp, valid);
    out.push_back(cp);
  }
}

bool IsValidUtf8(std::string_view text) {
  bool valid = true;
  for (size_t i = 0; i < text.size() && valid;) {
    char32_t cp;
    i += DecodeOne(text, i, cp, valid);
  }
  return valid;
}

}  // namespace engine
