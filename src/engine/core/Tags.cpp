/*
 * Maps tag names to ids and back through one process-wide table, where an id is the name's index
 * in names. Declaring a tag also interns it, but interning does not declare it.
 */
#include "engine/core/Tags.h"

#include <deque>
#include <set>
#include <unordered_map>

namespace engine {
namespace {

struct TagTable {
  // Growing a deque at its end leaves references to its elements valid, so the strings returned by
  // Name stay usable.
  std::deque<std::string> names{"Untagged"};
  std::unordered_map<std::string, TagId> ids{{"Untagged", 0}, {"", 0}};
  std::set<std::string, std::less<>> declared{"Untagged"};
};

TagTable& Table() {
  static TagTable table;
  return table;
}

}  // namespace

TagId Tags::Intern(std::string_view name) {
  TagTable& t = Table();
  auto it = t.ids.find(std::string(name));
  if (it != t.ids.end()) return it->second;
  TagId id = static_cast<TagId>(t.names.size());
  t.names.emplace_back(name);
  t.ids.emplace(std::string(name), id);
  return id;
}

int Tags::Find(std::string_view name) {
  TagTable& t = Table();
  auto it = t.ids.find(std::string(name));
  return it == t.ids.end() ? -1 : it->second;
}

const std::string& Tags::Name(TagId id) {
  TagTable& t = Table();
  // An id that was never handed out reads as "Untagged".
  return id < t.names.size() ? t.names[id] : t.names[0];
}

bool Tags::IsDeclared(std::string_view name) {
  return name.empty() || Table().declared.count(name) > 0;
}

void Tags::Declare(std::string_view name) {
  Table().declared.emplace(name);
  Intern(name);
}

}  // namespace engine
