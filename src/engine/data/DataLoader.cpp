#include "engine/data/DataLoader.h"

#include "engine/data/JsonFile.h"
#include "engine/data/ObjectTreeBuilder.h"
#include "engine/data/ProjectSettingsFile.h"

namespace engine {

DataLoader::DataLoader(World& world, DataPaths paths) : world_(world), paths_(std::move(paths)) {}

DataLoader::~DataLoader() {
  for (auto& [name, entry] : templates_) world_.DeleteDormant(entry.root);
}

bool DataLoader::LoadProjectSettings(std::vector<std::string>& errors) {
  const std::string display = "project.json";
  Json doc;
  std::string why;
  if (!ReadJsonFile(paths_.root() / display, doc, why)) {
    errors.push_back(display + ": " + why);
    return false;
  }
  return ApplyProjectSettings(doc, display, errors);
}

bool DataLoader::LoadScene(const std::string& name, std::vector<GameObject*>& roots,
                           std::vector<std::string>& errors) {
  std::string display = DataPaths::DisplayName("scenes", name, ".json");
  std::string why;
  auto file = paths_.Resolve("scenes", name, ".json", &why);
  if (!file) {
    errors.push_back("scene \"" + name + "\": " + why);
    return false;
  }
  Json doc;
  if (!ReadJsonFile(*file, doc, why)) {
    errors.push_back(display + ": " + why);
    return false;
  }
  auto saved = errors_;
  errors_ = &errors;
  ObjectTreeBuilder builder(world_, ObjectTreeBuilder::Kind::Scene, display, errors,
                            [this](const std::string& n, bool inst, std::string& w) { return Template(n, inst, w); }, &assets_);
  bool ok = builder.Build(doc, roots);
  errors_ = saved;
  return ok;
}

GameObject* DataLoader::GetTemplate(const std::string& name, std::vector<std::string>& errors) {
  auto saved = errors_;
  errors_ = &errors;
  std::string why;
  GameObject* root = Template(name, true, why);
  if (!root && !why.empty()) errors.push_back("template \"" + name + "\": " + why);
  errors_ = saved;
  return root;
}

GameObject* DataLoader::Template(const std::string& name, bool asInstance, std::string& why) {
  TemplateEntry& entry = templates_[name];
  if (entry.root && !entry.loading) return entry.root;
  if (!entry.failure.empty()) {
    why = entry.failure;
    return nullptr;
  }
  if (entry.loading) {
    // A reference to a template from inside itself is fine (the root exists already);
    // placing an instance of it inside itself would never end.
    if (!asInstance && entry.root) return entry.root;
    why = "a template cannot contain an instance of itself";
    return nullptr;
  }
  std::string display = DataPaths::DisplayName("templates", name, ".json");
  auto file = paths_.Resolve("templates", name, ".json", &why);
  Json doc;
  if (file && !ReadJsonFile(*file, doc, why)) why = display + ": " + why;
  if (!why.empty()) {
    entry.failure = why;
    return nullptr;
  }
  std::vector<std::string> local;
  std::vector<std::string>& errors = errors_ ? *errors_ : local;
  entry.loading = true;
  ObjectTreeBuilder builder(world_, ObjectTreeBuilder::Kind::Template, display, errors,
                            [this](const std::string& n, bool inst, std::string& w) { return Template(n, inst, w); }, &assets_);
  builder.OnRootCreated([&entry](GameObject* root) { entry.root = root; });
  std::vector<GameObject*> roots;
  bool ok = builder.Build(doc, roots);  // std::map entries stay put while nested templates load
  entry.loading = false;
  if (!ok) {
    entry.root = nullptr;
    entry.failure = "has errors (see " + display + ")";
    why = entry.failure;
    return nullptr;
  }
  entry.root = roots.front();
  return entry.root;
}

void DataLoader::InstallAsSceneLoader() {
  world_.SetSceneLoader(
      [this](World&, const std::string& name, std::vector<GameObject*>& roots, std::string& error) {
        std::vector<std::string> errors;
        if (LoadScene(name, roots, errors)) return true;
        error.clear();
        for (const auto& e : errors) error += (error.empty() ? "" : "; ") + e;
        return false;
      });
}

}  // namespace engine
