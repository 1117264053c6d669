/*
 * Reads project settings, scenes and templates from JSON files and has ObjectTreeBuilder turn the
 * latter two into dormant object trees. Templates are built on first use and cached with their
 * outcome, and scenes or other templates reach them through the TemplateLookup callback. errors_
 * points to the error list of the load in progress, so nested template problems end up in the
 * report of the outermost request.
 */
#include "engine/data/DataLoader.h"

#include "engine/data/JsonFile.h"
#include "engine/data/ProjectSettingsFile.h"

namespace engine {
DataLoader::DataLoader(World& world, DataPaths paths) : world_(world), paths_(std::move(paths)) {}

DataLoader::~DataLoader() {
  // Needs the world to be still alive. Failed entries have a null root, which DeleteDormant
  // ignores.
  for (auto& [name, entry] : templates_) world_.DeleteDormant(entry.root);
}

Result<void, LoadErrors> DataLoader::LoadProjectSettings() {
  const std::string display = "project.json";
  auto doc = ReadJsonFile(paths_.root() / display, display);
  if (!doc) return doc.error();
  return ApplyProjectSettings(*doc, display);
}

Result<std::vector<GameObject*>, LoadErrors> DataLoader::LoadScene(const std::string& name) {
  std::string display = DataPaths::DisplayName("scenes", name, ".json");
  auto file = paths_.Resolve("scenes", name, ".json");
  if (!file) return LoadError{"", "", "scene \"" + name + "\": " + file.error().message};
  auto doc = ReadJsonFile(*file, display);
  if (!doc) return doc.error();
  LoadErrors errors;
  // Saved and restored, because errors is a local list and a load may start while another is
  // running.
  auto saved = errors_;
  errors_ = &errors;
  ObjectTreeBuilder builder(world_, ObjectTreeBuilder::Kind::Scene, display, errors, TemplateLookup(), &assets_);
  std::vector<GameObject*> roots;
  bool ok = builder.Build(*doc, roots);
  errors_ = saved;
  if (!ok) return errors;
  return roots;
}

Result<GameObject*, LoadErrors> DataLoader::GetTemplate(const std::string& name) {
  LoadErrors errors;
  auto saved = errors_;
  errors_ = &errors;
  Result<GameObject*> root = Template(name, true);
  errors_ = saved;
  if (root) return *root;
  errors.Add({"", "", "template \"" + name + "\": " + root.error().ToString()});
  return errors;
}

ObjectTreeBuilder::TemplateLookup DataLoader::TemplateLookup() {
  return [this](const std::string& name, bool asInstance) { return Template(name, asInstance); };
}

// An entry is new, loading, loaded or failed. Failures are remembered too, so a broken file is
// read once and later requests get the stored error.
Result<GameObject*> DataLoader::Template(const std::string& name, bool asInstance) {
  TemplateEntry& entry = templates_[name];
  if (entry.root && !entry.loading) return entry.root;
  if (entry.failure) return *entry.failure;
  if (entry.loading) {
    // A reference to a template from inside itself is fine (the root exists already);
    // placing an instance of it inside itself would never end.
    if (!asInstance && entry.root) return entry.root;
    return LoadError{"", "", "a template cannot contain an instance of itself"};
  }
  std::string display = DataPaths::DisplayName("templates", name, ".json");
  auto file = paths_.Resolve("templates", name, ".json");
  if (!file) {
    entry.failure = file.error();
    return *entry.failure;
  }
  auto doc = ReadJsonFile(*file, display);
  if (!doc) {
    entry.failure = doc.error();
    return *entry.failure;
  }
  LoadErrors local;
  LoadErrors& errors = errors_ ? *errors_ : local;
  entry.loading = true;
  ObjectTreeBuilder builder(world_, ObjectTreeBuilder::Kind::Template, display, errors, TemplateLookup(), &assets_);
  // Publishes the root before its contents are built, so a reference back to this template can
  // resolve during the load.
  builder.OnRootCreated([&entry](GameObject* root) { entry.root = root; });
  std::vector<GameObject*> roots;
  bool ok = builder.Build(*doc, roots);  // std::map entries stay put while nested templates load
  entry.loading = false;
  if (!ok) {
    // Clears the root published during the build, which must not be handed out after a failure.
    entry.root = nullptr;
    entry.failure = LoadError{"", "", "has errors (see " + display + ")"};
    return *entry.failure;
  }
  entry.root = roots.front();
  return entry.root;
}

void DataLoader::InstallAsSceneLoader() {
  // The world keeps this pointer, so the DataLoader must outlive any scene load made through it.
  world_.SetSceneLoader([this](World&, const std::string& name) { return LoadScene(name); });
}

}  // namespace engine
