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

/// A tag that code names, interned on its first use and compared by id from then on, so
/// that a contact callback compares two integers instead of hashing a string:
///
///   inline const TagName TagCoin{"Coin"};
///   if (other.gameObject().CompareTag(TagCoin)) ...
///
/// Define one as a `const` (not constexpr) object: it caches the id it resolves.
class TagName {
 public:
  constexpr explicit TagName(const char* name) : name_(name) {}

  TagId id() const {
    if (id_ < 0) id_ = Tags::Intern(name_);
    return static_cast<TagId>(id_);
  }
  constexpr const char* name() const { return name_; }
  constexpr operator std::string_view() const { return name_; }

 private:
  const char* name_;
  mutable int id_ = -1;  // not resolved yet
};

}  // namespace engine
