// Builds the dormant objects described by one scene or template file.
//
// An object entry:
//   { "name": "Door", "tag": "Trap", "layer": 9 (or "Trap"), "active": true,
//     "transform": { "position": [0,1,0], "rotation": [0,90,0] (euler degrees), "scale": [1,1,1] },
//     "components": [ { "type": "BoxCollider", "enabled": true, "size": [1,2,1] } ],
//     "children": [ ... ] }
// or an instance of a template, whose name/tag/layer/active/transform may be overridden,
// whose components of the listed types get the given fields (or are added when missing),
// and which may take extra children:
//   { "template": "enemies/Soldier", "name": "Soldier 1", "transform": {...},
//     "components": [ { "type": "Enemy", "health": 3 } ] }
//
// Objects nest at most 100 deep (root = 1), counting the objects of placed templates.
//
// References between objects are paths: in a scene from a root object ("LevelCore/Waypoints/W1"),
// in a template from the template's root ("Model/ShootingPoint"; "." is the root itself).
//
// Problems carry the JSON path of what is wrong ("/objects/2/children/0/components/1/speed")
// and, in the message, the same place with its objects named and components typed
// ("(at Level/LevelCore/Waypoints/W2/components/Waypoint/finishValue)"). Misspelt component
// types, fields and templates get the nearest known name ("did you mean ..."). An entry whose
// template cannot be had is reported once: references into it are not reported again.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Result.h"

namespace engine {

class World;

class ObjectTreeBuilder : public LoadContext {
 public:
  enum class Kind { Scene, Template };
  /// A template's prototype root, or why it cannot be had.
  using TemplateLookup = std::function<Result<GameObject*>(const std::string& name, bool asInstance)>;

  /// Problems are appended to errors as "fileName: /json/path: what".
  ObjectTreeBuilder(World& world, Kind kind, std::string fileName, LoadErrors& errors, TemplateLookup templates,
                    Assets* assets = nullptr);

  /// Builds a scene ({"objects": [...]}) or a template (one object entry). Returns false
  /// (and leaves no objects behind) when any error was reported.
  bool Build(const Json& document, std::vector<GameObject*>& roots);
  /// Called with a template's root as soon as it exists (before its fields load), so that
  /// the template's own fields may refer to it.
  void OnRootCreated(std::function<void(GameObject*)> callback) { onRootCreated_ = std::move(callback); }

  // LoadContext
  void Error(std::string message) override;
  void ResolveLater(std::string path, std::function<void(GameObject*)> assign, std::function<bool(GameObject*)> accept,
                    std::string expected) override;
  GameObject* Template(const std::string& name) override;
  Assets* assets() override { return assets_; }

 private:
  GameObject* BuildObject(const Json& entry, Transform* parent);
  /// The prototype an instance entry names, or nullptr after reporting why.
  GameObject* TemplateOf(const Json& entry);
  GameObject* LookUpTemplate(const std::string& name, bool asInstance);
  void ApplyCommon(GameObject& o, const Json& entry);
  void ApplyTransform(GameObject& o, const Json& t);
  void ApplyComponents(GameObject& o, const Json& list, bool allowOverride);
  void BuildChildren(GameObject& o, const Json& entry);
  /// Changes objects inside a placed template: {"Main Camera": {"components": [...]}}, keyed by
  /// path below the instance's root.
  void ApplyOverrides(GameObject& instance, const Json& overrides);
  GameObject* ResolvePath(const std::string& path) const;
  void ResolveAll();
  /// The JSON path with objects named and components typed, for people:
  /// "Level/LevelCore/Waypoints/W2/components/Waypoint/finishValue"; empty outside objects.
  std::string NamedPath(const std::string& jsonPath) const;
  /// The object path (as references write it) of a child called name under parent.
  std::string ObjectPath(const Transform* parent, const std::string& name) const;
  /// Whether an object path lies in an entry that could not be built.
  bool InsideUnbuilt(const std::string& path) const;

  struct Pending {
    std::string path;
    std::string jsonPath;
    std::function<void(GameObject*)> assign;
    std::function<bool(GameObject*)> accept;
    std::string expected;
  };

  World& world_;
  Kind kind_;
  std::string fileName_;
  LoadErrors& errors_;
  size_t errorsAtStart_;
  TemplateLookup templates_;
  Assets* assets_;  // non-owning: the data loader's
  std::vector<GameObject*> roots_;
  const Json* document_ = nullptr;   // while Build runs
  std::vector<std::string> unbuilt_;  // object paths of entries whose template failed
  std::vector<Pending> pending_;
  std::function<void(GameObject*)> onRootCreated_;
};

}  // namespace engine
