/*
 * Turns one parsed scene or template document into a tree of dormant objects, or into a list of
 * problems and no objects. Build walks the JSON depth first: BuildObject copies a template's
 * prototype or creates an empty object, applies the entry's own values and components, then
 * recurses through BuildChildren. References between objects are queued during the walk and
 * resolved by ResolveAll after it, once their targets exist. Errors do not stop the walk; they
 * join the caller's list with the current JSON path, and Build decides at the end, from the list's
 * growth, whether to keep the tree.
 */
#include "engine/data/ObjectTreeBuilder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Layers.h"
#include "engine/core/Suggest.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"

namespace engine {
namespace {

// Objects per chain from a root down, counting those of placed templates. The walks over
// object trees (activation, copying, the checks) recurse, so a deeper tree would overflow the
// stack; the shipped data nests about 10 deep.
constexpr int kMaxObjectDepth = 100;

// Counts parent and its ancestors, so a null parent gives 0 and a root object sits at depth 1.
int DepthBelow(const Transform* parent) {
  int depth = 0;
  for (; parent; parent = parent->parent()) ++depth;
  return depth;
}

// Counts levels, not objects: a tree without children has height 1, however many siblings a deeper
// one holds.
int Height(const Transform& t) {
  int height = 0;
  for (const Transform* child : t.children()) height = std::max(height, Height(*child));
  return height + 1;
}

// ApplyCommon passes over keys it does not handle, so a key added here also needs code that reads
// it, or it would be accepted and ignored.
constexpr std::array<std::string_view, 9> kObjectKeys{"name", "tag", "layer", "active", "transform",
                                                      "components", "children", "template", "overrides"};
// What an override may change on an object inside a placed template: no new children or templates.
constexpr std::array<std::string_view, 6> kOverrideKeys{"name", "tag", "layer", "active", "transform", "components"};

template <size_t N>
bool IsOneOf(const std::string& k, const std::array<std::string_view, N>& keys) {
  for (auto key : keys)
    if (key == k) return true;
  return false;
}

// The paths of every object below root, for suggestions ("Main Camera", "Model/Head").
void CollectPaths(const Transform& t, const std::string& prefix, std::vector<std::string>& out) {
  // The starting object stays out of the list, because paths are written relative to it.
  for (const Transform* child : t.children()) {
    std::string path = prefix.empty() ? child->gameObject().name : prefix + "/" + child->gameObject().name;
    CollectPaths(*child, path, out);
    out.push_back(std::move(path));
  }
}

// The name an object entry gives its object: its "name", else its template's last segment.
std::string EntryName(const Json& entry) {
  if (!entry.is_object()) return "?";
  if (auto n = entry.find("name"); n != entry.end() && n->is_string()) return n->get<std::string>();
  if (auto t = entry.find("template"); t != entry.end() && t->is_string()) {
    const std::string name = t->get<std::string>();
    // "enemies/Soldier" gives "Soldier". Without a slash rfind returns npos, which wraps to 0 when
    // 1 is added, so "Player" is kept whole.
    return name.substr(name.rfind('/') + 1);
  }
  return "GameObject";
}

std::vector<std::string_view> ComponentTypeNames() {
  std::vector<std::string_view> names;
  for (const auto& [name, type] : ComponentRegistry::All()) names.push_back(name);
  return names;
}

// Template names ("enemies/Ragdoll") found under root/templates.
std::vector<std::string> TemplateNames(const std::filesystem::path& root) {
  std::vector<std::string> names;
  // The error code overloads end the walk on a file system error instead of throwing, so a missing
  // templates folder just leaves the list empty and costs no more than the suggestion.
  std::error_code ec;
  const std::filesystem::path dir = root / "templates";
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->path().extension() == ".json")
      names.push_back(std::filesystem::relative(it->path(), dir, ec).replace_extension().generic_string());
  return names;
}

}  // namespace

// The list may already hold problems from elsewhere, so its starting size is noted for Build to
// compare with. Use one builder per document, since roots_ and unbuilt_ are not reset after a
// successful Build.
ObjectTreeBuilder::ObjectTreeBuilder(World& world, Kind kind, std::string fileName, LoadErrors& errors,
                                     TemplateLookup templates, Assets* assets)
    : world_(world),
      kind_(kind),
      fileName_(std::move(fileName)),
      errors_(errors),
      errorsAtStart_(errors.size()),
      templates_(std::move(templates)),
      assets_(assets) {}

void ObjectTreeBuilder::Error(std::string message) {
  const std::string named = NamedPath(path_);
  if (!named.empty()) message += " (at " + named + ")";
  errors_.Add({fileName_, path_.empty() ? std::string("/") : path_, std::move(message)});
}

// Translates "/objects/2/children/0/components/1/speed" into
// "Level/Door/components/BoxCollider/speed" when the entries have those names and that type. The
// result is empty unless an array step under "objects" or "children" was passed, so a place in a
// template's root object gets no named form.
std::string ObjectTreeBuilder::NamedPath(const std::string& jsonPath) const {
  if (!document_ || jsonPath.empty()) return {};
  // Walk the pointer through the document: array steps into objects and children become
  // the objects' names, steps into components the components' types.
  const Json* at = document_;
  std::string named, parentKey;
  bool namedSomething = false;
  size_t start = 1;
  while (start <= jsonPath.size()) {
    size_t end = jsonPath.find('/', start);
    if (end == std::string::npos) end = jsonPath.size();
    const std::string step = jsonPath.substr(start, end - start);
    start = end + 1;
    std::string shown = step;
    if (at->is_array()) {
      const size_t i = static_cast<size_t>(std::strtoull(step.c_str(), nullptr, 10));
      if (i >= at->size()) break;
      at = &(*at)[i];
      if (parentKey == "objects" || parentKey == "children") {
        shown = EntryName(*at);
        namedSomething = true;
      } else if (parentKey == "components" && at->is_object() && at->contains("type") && (*at)["type"].is_string()) {
        shown = (*at)["type"].get<std::string>();
      }
    } else if (at->is_object() && at->contains(step)) {
      at = &(*at)[step];
    } else {
      // The step is not in the document, as for a missing key; it is shown as written and the walk
      // ends, since nothing lies below it.
      named += "/" + step;
      break;
    }
    // Keeps the raw step rather than the shown name, because the next array step needs the key
    // that holds the array to choose between object names and component types.
    parentKey = step;
    if (step != "objects" && step != "children") named += "/" + shown;
  }
  return namedSomething ? named.substr(named.empty() ? 0 : 1) : std::string();
}

GameObject* ObjectTreeBuilder::Template(const std::string& name) { return LookUpTemplate(name, false); }

// A successful result holding a null root counts as a failure too, with "not available" as the
// reason. The templates folder is scanned for a suggestion after a failure, so lookups that work
// do not pay for it. asInstance goes to the lookup function unread: TemplateOf passes true,
// Template false.
GameObject* ObjectTreeBuilder::LookUpTemplate(const std::string& name, bool asInstance) {
  Result<GameObject*> root = templates_ ? templates_(name, asInstance) : Result<GameObject*>(LoadError{});
  if (root && *root) return *root;
  std::string why = root ? "" : root.error().ToString();
  std::string hint;
  if (assets_) {
    const std::vector<std::string> names = TemplateNames(assets_->paths().root());
    hint = DidYouMean(name, std::vector<std::string_view>(names.begin(), names.end()));
  }
  Error("template \"" + name + "\": " + (why.empty() ? "not available" : why) + hint);
  return nullptr;
}

void ObjectTreeBuilder::ResolveLater(std::string path, std::function<void(GameObject*)> assign,
                                     std::function<bool(GameObject*)> accept, std::string expected) {
  // The target may stand later in the document, so the request waits for ResolveAll. The current
  // path_ is stored with it, so that a bad reference is reported at the field that wrote it.
  pending_.push_back({std::move(path), path_, std::move(assign), std::move(accept), std::move(expected)});
}

// The caller's roots are written only on success. document_ is set for the length of the call
// because NamedPath reads it to word the errors, and is cleared because the document belongs to
// the caller.
bool ObjectTreeBuilder::Build(const Json& document, std::vector<GameObject*>& roots) {
  document_ = &document;
  if (kind_ == Kind::Scene) {
    if (!document.is_object()) {
      Error("a scene file holds an object with an \"objects\" array");
    } else {
      for (auto it = document.begin(); it != document.end(); ++it)
        if (it.key() != "objects") {
          Scope s(*this, it.key());
          Error("unknown key \"" + it.key() + "\"");
        }
      auto objects = document.find("objects");
      if (objects == document.end() || !objects->is_array()) {
        Error("missing \"objects\" array");
      } else {
        Scope s(*this, "objects");
        for (size_t i = 0; i < objects->size(); ++i) {
          Scope e(*this, i);
          // An entry that gives no object has already been reported; the loop goes on so that one
          // run also shows the problems of the entries after it.
          if (GameObject* o = BuildObject((*objects)[i], nullptr)) roots_.push_back(o);
        }
      }
    }
  } else if (GameObject* o = BuildObject(document, nullptr)) {
    roots_.push_back(o);
  }
  // Runs even after errors, so broken references show up in the same run as other problems. It
  // must come before the error count is compared, since it can add to it.
  ResolveAll();
  document_ = nullptr;
  // An object with a bad field is still built and kept in roots_, so a failed build has real trees
  // to delete here.
  if (errors_.size() > errorsAtStart_) {
    for (GameObject* r : roots_) world_.DeleteDormant(r);
    roots_.clear();
    return false;
  }
  roots = roots_;
  return true;
}

// Returns nullptr only before an object is created; from then on problems are reported and the
// object is returned, so that it stays reachable for Build to delete. Values apply in layers: the
// template's copy, then the entry's own keys and components, then the overrides, then extra
// children.
GameObject* ObjectTreeBuilder::BuildObject(const Json& entry, Transform* parent) {
  if (!entry.is_object()) {
    Error(std::string("expected an object entry, got ") + JsonTypeName(entry));
    return nullptr;
  }
  GameObject* proto = nullptr;
  // Giving up here skips the entry's children and overrides as well, as there is no object to put
  // them on.
  if (entry.contains("template") && !(proto = TemplateOf(entry))) {
    // References into it would only repeat that error.
    unbuilt_.push_back(ObjectPath(parent, EntryName(entry)));
    return nullptr;
  }
  // Checked before anything is created. Under a parent at depth 98 a template of height 2 ends at
  // depth 100 and fits, while one of height 3 would reach 101 and is refused.
  if (DepthBelow(parent) + (proto ? Height(proto->transform()) : 1) > kMaxObjectDepth) {
    Error("objects nest more than " + std::to_string(kMaxObjectDepth) + " deep here (counting placed templates)");
    return nullptr;
  }
  for (auto it = entry.begin(); it != entry.end(); ++it)
    if (!IsOneOf(it.key(), kObjectKeys)) {
      Scope s(*this, it.key());
      Error("unknown key \"" + it.key() + "\"");
    }
  GameObject* o = proto ? world_.InstantiateDormant(*proto, parent) : world_.CreateDormantObject("GameObject", parent);
  if (!parent && onRootCreated_) onRootCreated_(o);
  ApplyCommon(*o, entry);
  if (auto c = entry.find("components"); c != entry.end()) {
    Scope s(*this, "components");
    // On a plain object each list entry adds a component, so two entries of one type give two; on
    // a placed template an entry first looks for a component to change.
    ApplyComponents(*o, *c, /*allowOverride=*/proto != nullptr);
  }
  if (auto ov = entry.find("overrides"); ov != entry.end()) {
    Scope s(*this, "overrides");
    if (proto) {
      ApplyOverrides(*o, *ov);
    } else {
      Error("\"overrides\" changes objects inside a placed template; this entry places none");
    }
  }
  // Comes after the overrides, so an override path is searched among the template's own objects
  // and cannot match a child that this entry adds.
  BuildChildren(*o, entry);
  return o;
}

void ObjectTreeBuilder::ApplyOverrides(GameObject& instance, const Json& overrides) {
  if (!overrides.is_object())
    return Error(std::string("expected an object of paths below the template's root, got ") + JsonTypeName(overrides));
  for (auto it = overrides.begin(); it != overrides.end(); ++it) {
    Scope s(*this, it.key());
    Transform* found = instance.transform().Find(it.key());
    if (!found) {
      std::vector<std::string> paths;
      CollectPaths(instance.transform(), "", paths);
      Error("no object \"" + it.key() + "\" below the template's root" +
            DidYouMean(it.key(), std::vector<std::string_view>(paths.begin(), paths.end())));
      continue;
    }
    const Json& part = it.value();
    if (!part.is_object()) {
      Error(std::string("expected an object entry, got ") + JsonTypeName(part));
      continue;
    }
    // A refused key does not stop the rest: the permitted keys beside it are still applied, and so
    // checked.
    for (auto k = part.begin(); k != part.end(); ++k)
      if (!IsOneOf(k.key(), kOverrideKeys)) {
        Scope ks(*this, k.key());
        Error("\"" + k.key() + "\" cannot be overridden (name, tag, layer, active, transform, components)");
      }
    GameObject& target = found->gameObject();
    ApplyCommon(target, part);
    if (auto c = part.find("components"); c != part.end()) {
      Scope cs(*this, "components");
      ApplyComponents(target, *c, /*allowOverride=*/true);
    }
  }
}

// The entry must have a "template" key, as BuildObject tests first; indexing a const JSON object
// with a missing key is undefined. The scope makes errors point at that key.
GameObject* ObjectTreeBuilder::TemplateOf(const Json& entry) {
  Scope s(*this, "template");
  const Json& name = entry["template"];
  if (!name.is_string()) {
    Error("template name must be a string");
    return nullptr;
  }
  return LookUpTemplate(name.get<std::string>(), true);
}

// Shared by object entries and overrides. Keys that are absent leave the object as it is, so an
// instance keeps what its prototype had. Tags and layer names are checked against the project's
// tables, which must therefore be filled before a build.
void ObjectTreeBuilder::ApplyCommon(GameObject& o, const Json& entry) {
  for (auto it = entry.begin(); it != entry.end(); ++it) {
    const std::string& key = it.key();
    const Json& v = it.value();
    Scope s(*this, key);
    if (key == "name") {
      if (v.is_string()) {
        o.name = v.get<std::string>();
      } else {
        Error("expected a string");
      }
    } else if (key == "tag") {
      if (!v.is_string()) {
        Error("expected a tag name");
      } else if (!Tags::IsDeclared(v.get<std::string>())) {
        Error("unknown tag \"" + v.get<std::string>() + "\" (declare it in project.json)");
      } else {
        o.SetTag(v.get<std::string>());
      }
    } else if (key == "layer") {
      int64_t layer = -1;  // read wide: 4294967297 must not wrap round to layer 1
      // Capping at 32 keeps large values out of range through the signed cast: 9 stays 9, while
      // 4294967297 becomes 32 and is refused below. Values of other types, such as 3.5 or true,
      // leave the -1 and are refused as well.
      if (v.is_number_unsigned()) layer = static_cast<int64_t>(std::min<uint64_t>(v.get<uint64_t>(), 32));
      else if (v.is_number_integer()) layer = v.get<int64_t>();
      if (v.is_string()) layer = LayerMask::NameToLayer(v.get<std::string>());
      if (layer < 0 || layer > 31) {
        Error("expected a layer number 0-31 or a layer name from project.json");
      } else {
        o.SetLayer(static_cast<int>(layer));
      }
    } else if (key == "active") {
      if (v.is_boolean()) {
        o.SetActive(v.get<bool>());
      } else {
        Error("expected true or false");
      }
    } else if (key == "transform") {
      ApplyTransform(o, v);
    }
  }
}

// Each part is loaded over the current local value and written back, and parts not named are not
// touched. An instance that gives just a position keeps its template's rotation and scale.
void ObjectTreeBuilder::ApplyTransform(GameObject& o, const Json& t) {
  if (!t.is_object()) return Error(std::string("expected an object, got ") + JsonTypeName(t));
  Transform& tr = o.transform();
  for (auto it = t.begin(); it != t.end(); ++it) {
    Scope s(*this, it.key());
    if (it.key() == "position") {
      Vector3 p = tr.localPosition();
      FieldTraits<Vector3>::Load(p, it.value(), *this);
      tr.SetLocalPosition(p);
    } else if (it.key() == "rotation") {
      Quaternion q = tr.localRotation();
      FieldTraits<Quaternion>::Load(q, it.value(), *this);
      tr.SetLocalRotation(q);
    } else if (it.key() == "scale") {
      Vector3 sc = tr.localScale();
      FieldTraits<Vector3>::Load(sc, it.value(), *this);
      tr.SetLocalScale(sc);
    } else {
      Error("unknown key \"" + it.key() + "\" (position, rotation, scale)");
    }
  }
}

void ObjectTreeBuilder::ApplyComponents(GameObject& o, const Json& list, bool allowOverride) {
  if (!list.is_array()) return Error(std::string("expected an array, got ") + JsonTypeName(list));
  // These two keys are read in this method, so LoadFields is told to pass over them instead of
  // looking for fields with those names.
  static constexpr std::array<std::string_view, 2> kSkip{"type", "enabled"};
  for (size_t i = 0; i < list.size(); ++i) {
    Scope s(*this, i);
    const Json& c = list[i];
    if (!c.is_object()) {
      Error(std::string("expected a component object, got ") + JsonTypeName(c));
      continue;
    }
    auto type = c.find("type");
    if (type == c.end() || !type->is_string()) {
      Error("a component needs a \"type\" name");
      continue;
    }
    const ComponentType* ct = ComponentRegistry::Find(type->get<std::string>());
    if (!ct) {
      Scope ts(*this, "type");
      Error("unknown component type \"" + type->get<std::string>() + "\"" +
            DidYouMean(type->get<std::string>(), ComponentTypeNames()));
      continue;
    }
    Component* comp = nullptr;
    // Finds the first component of exactly this type. If a template has two of one type, a list
    // entry reaches the first, and a second entry of that type in the same list reaches it again.
    // When there is none, one is added below.
    if (allowOverride) {
      for (const auto& existing : o.components())
        if (&existing->type() == ct) {
          comp = existing.get();
          break;
        }
    }
    if (!comp) comp = o.AddComponent(*ct);
    if (auto en = c.find("enabled"); en != c.end()) {
      Scope es(*this, "enabled");
      if (en->is_boolean()) {
        comp->SetEnabled(en->get<bool>());
      } else {
        Error("expected true or false");
      }
    }
    // The builder passes itself as the load context, so problems, object references and template
    // names met in the fields come back through Error, ResolveLater and Template.
    LoadFields(*ct->fields, ct->self(*comp), c, *this, kSkip);
  }
}

void ObjectTreeBuilder::BuildChildren(GameObject& o, const Json& entry) {
  auto children = entry.find("children");
  if (children == entry.end()) return;
  Scope s(*this, "children");
  if (!children->is_array()) return Error(std::string("expected an array, got ") + JsonTypeName(*children));
  for (size_t i = 0; i < children->size(); ++i) {
    Scope e(*this, i);
    // The result can be dropped: the child is attached to its parent on creation, and a null means
    // the problem is already reported.
    BuildObject((*children)[i], &o.transform());
  }
}

// In a template the path starts below the root and "." is the root. In a scene the first segment
// picks a root by name; if several roots share it, they are tried in order until one has the rest,
// so "Level/Door" can be found under the second "Level".
GameObject* ObjectTreeBuilder::ResolvePath(const std::string& path) const {
  if (kind_ == Kind::Template) {
    if (roots_.empty()) return nullptr;
    if (path == ".") return roots_.front();
    Transform* t = roots_.front()->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }
  size_t slash = path.find('/');
  std::string root = path.substr(0, slash);
  for (GameObject* r : roots_) {
    if (r->name != root) continue;
    if (slash == std::string::npos) return r;
    if (Transform* t = r->transform().Find(std::string_view(path).substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

// Child "Head" under Player/Model gives "Player/Model/Head" in a scene and "Model/Head" in a
// template. A template's root has no slash in its path, so find returns npos, the cut starts at 0
// and the name stays.
std::string ObjectTreeBuilder::ObjectPath(const Transform* parent, const std::string& name) const {
  std::string path = name;
  for (const Transform* t = parent; t; t = t->parent()) path = t->gameObject().name + "/" + path;
  // A template's paths start below its root.
  if (kind_ == Kind::Template) path = path.substr(std::min(path.size(), path.find('/') + 1));
  return path;
}

// The character after the prefix must be a slash: an unbuilt "Level/Door" covers "Level/Door/Knob"
// but not "Level/Door2".
bool ObjectTreeBuilder::InsideUnbuilt(const std::string& path) const {
  for (const std::string& u : unbuilt_)
    if (path == u || (path.size() > u.size() && path.compare(0, u.size(), u) == 0 && path[u.size()] == '/'))
      return true;
  return false;
}

// Each request's assign runs exactly once, with nullptr when the target is missing or refused, so
// it has to cope with null. The callbacks must not call ResolveLater, because growing pending_
// would invalidate this loop.
void ObjectTreeBuilder::ResolveAll() {
  for (Pending& p : pending_) {
    GameObject* target = ResolvePath(p.path);
    std::string saved = path_;
    // Error reads path_, so the place of the reference is put there while it is checked and the
    // former path restored afterwards.
    path_ = p.jsonPath;
    if (!target) {
      if (!InsideUnbuilt(p.path)) Error("no object at path \"" + p.path + "\"");
    } else if (!p.accept(target)) {
      Error("\"" + p.path + "\" is not " + p.expected);
      target = nullptr;
    }
    path_ = saved;
    p.assign(target);
  }
  pending_.clear();
}

}  // namespace engine
