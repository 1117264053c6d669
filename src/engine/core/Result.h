// How loaders report failure: one convention for every data file the engine reads.
//
//   Result<std::shared_ptr<const Material>> m = Material::Load(assets, "Grey");
//   if (!m) Log::Error(LogCategory::Data, m.error().ToString());  // "materials/Grey.json: /shader: missing ..."
//
//   Result<std::vector<GameObject*>, LoadErrors> scene = loader.LoadScene("Level1");
//   if (!scene) for (const LoadError& e : scene.error()) ...      // every problem of the scene
//
// - A loader returns Result<T> (a value or one LoadError) when the caller only needs one
//   reason, and Result<T, LoadErrors> when it checks a whole file and reports every
//   problem (the validator, scene and template loading). Result<void, ...> says only
//   whether it worked.
// - A LoadError names the file ("templates/Player.json", as DataPaths::DisplayName gives
//   it), the JSON path inside it ("/components/0/speed"; "/" is the whole document) and
//   what is wrong. File and path are empty where they do not apply (a file that cannot be
//   read has no JSON path). ToString() is the line users see: "file: /path: what".
// - Parsing steps that fill one list for a whole load (ObjectTreeBuilder, a LoadContext)
//   append to a LoadErrors given to them; the loader around them returns it.
// - Loaders never throw: library exceptions (JSON parsing) are caught where they arise and
//   become a LoadError, so nothing throws through the frame loop.
#pragma once

#include <cassert>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

/// One problem of a data file.
struct LoadError {
  std::string file;     // display name, e.g. "scenes/Level1.json"; empty when no file is involved
  std::string path;     // JSON path, e.g. "/objects/2/tag"; empty for a problem of the file itself
  std::string message;  // what is wrong, e.g. "unknown tag \"Foo\""

  /// "file: path: message", leaving out the parts that are empty.
  std::string ToString() const;
  bool operator==(const LoadError&) const = default;
};

/// Every problem found in one load, in the order found.
class LoadErrors {
 public:
  LoadErrors() = default;
  LoadErrors(LoadError error) { Add(std::move(error)); }

  void Add(LoadError error) { errors_.push_back(std::move(error)); }
  void Add(const LoadErrors& more) { errors_.insert(errors_.end(), more.begin(), more.end()); }
  /// Adds error unless an equal one is listed already.
  void AddOnce(LoadError error);

  bool empty() const { return errors_.empty(); }
  size_t size() const { return errors_.size(); }
  const LoadError& front() const { return errors_.front(); }
  const LoadError& operator[](size_t i) const { return errors_[i]; }
  std::vector<LoadError>::const_iterator begin() const { return errors_.begin(); }
  std::vector<LoadError>::const_iterator end() const { return errors_.end(); }

  /// Each problem's ToString(), in order.
  std::vector<std::string> Lines() const;
  /// One error standing for the whole list, for callers that take a single reason: the
  /// first problem, its message followed by separator and the text of each other problem
  /// (so its ToString() is all the lines joined). An empty list gives an empty error.
  LoadError Joined(std::string_view separator = "; ") const;

 private:
  std::vector<LoadError> errors_;
};

/// A loaded value, or why there is none. Check ok() (or the bool) before value().
template <class T, class E = LoadError>
class Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}
  /// A LoadError where a list is expected becomes a list of one.
  template <class F = E, class = std::enable_if_t<std::is_same_v<F, LoadErrors>>>
  Result(LoadError error) : state_(std::in_place_index<1>, LoadErrors(std::move(error))) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok());
    return std::get<0>(state_);
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(state_);
  }
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(state_));
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  /// The value, or fallback after a failure.
  T value_or(T fallback) const& { return ok() ? value() : std::move(fallback); }

  const E& error() const {
    assert(!ok());
    return std::get<1>(state_);
  }

 private:
  std::variant<T, E> state_;
};

/// Success with nothing to hand back, or why not.
template <class E>
class Result<void, E> {
 public:
  Result() = default;
  Result(E error) : error_(std::move(error)), failed_(true) {}
  template <class F = E, class = std::enable_if_t<std::is_same_v<F, LoadErrors>>>
  Result(LoadError error) : error_(LoadErrors(std::move(error))), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const E& error() const {
    assert(failed_);
    return error_;
  }

 private:
  E error_{};
  bool failed_ = false;
};

}  // namespace engine
