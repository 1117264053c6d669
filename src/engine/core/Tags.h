// Tags are interned once (at load) and compared as small integers in frame code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

using TagId = uint16_t;

class Tags {
 public:
  static constexpr TagId Untagged = 0;
  /// The id of name, adding it to the table when new. "" and "Untagged" give Untagged.
  static TagId Intern(std::string_view name);
  /// The id of name if known, else -1 (a tag nobody uses: comparisons are false).
  static int Find(std::string_view name);
  static const std::string& Name(TagId id);
  /// Tags declared by the project settings (used by the data validator).
  static bool IsDeclared(std::string_view name);
  static void Declare(std::string_view name);
};

}  // namespace engine
