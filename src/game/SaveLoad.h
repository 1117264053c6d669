// Writing any plain record as JSON text and reading it back, in three stores: the
// preference store (the game keeps its account there), a text file and a binary file.
//
// A record type R needs to_json/from_json overloads for nlohmann::ordered_json (member order
// is kept, so the text lists members as the record declares them). Loads return a new
// record, or nullopt when nothing is stored; a stored value that cannot be read also gives
// nullopt, with the reason in *error when error is given.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"

namespace game::SaveLoad {

namespace detail {
bool WriteText(const std::string& path, const std::string& text, std::string* error);
bool ReadText(const std::string& path, std::string& text, bool& exists, std::string* error);
bool WriteBinaryString(const std::string& path, const std::string& text, std::string* error);
bool ReadBinaryString(const std::string& path, std::string& text, bool& exists, std::string* error);
bool TryCreateFile(const std::string& path);

template <class R>
std::optional<R> Parse(const std::string& text, std::string* error) {
  try {
    return nlohmann::ordered_json::parse(text).get<R>();
  } catch (const nlohmann::json::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}
}  // namespace detail

template <class R>
void SaveToPreferences(const std::string& key, const R& record) {
  engine::Prefs::SetString(key, nlohmann::ordered_json(record).dump(4));
}

template <class R>
std::optional<R> LoadFromPreferences(const std::string& key, std::string* error = nullptr) {
  if (!engine::Prefs::HasKey(key)) return std::nullopt;
  return detail::Parse<R>(engine::Prefs::GetString(key), error);
}

/// Creates the folder of path when missing, then replaces the file's content.
template <class R>
bool SaveToTextFile(const std::string& path, const R& record, std::string* error = nullptr) {
  detail::TryCreateFile(path);
  return detail::WriteText(path, nlohmann::ordered_json(record).dump(4), error);
}

template <class R>
std::optional<R> LoadFromTextFile(const std::string& path, std::string* error = nullptr) {
  std::string text;
  bool exists = false;
  if (!detail::ReadText(path, text, exists, error)) return std::nullopt;
  return exists ? detail::Parse<R>(text, error) : std::nullopt;
}

/// Compact JSON as one length-prefixed string (7-bit groups, low first, then UTF-8 bytes).
template <class R>
bool SaveToBinaryFile(const std::string& path, const R& record, std::string* error = nullptr) {
  detail::TryCreateFile(path);
  return detail::WriteBinaryString(path, nlohmann::ordered_json(record).dump(), error);
}

/// A length prefix longer than the file is an error, never a huge allocation.
template <class R>
std::optional<R> LoadFromBinaryFile(const std::string& path, std::string* error = nullptr) {
  std::string text;
  bool exists = false;
  if (!detail::ReadBinaryString(path, text, exists, error)) return std::nullopt;
  return exists ? detail::Parse<R>(text, error) : std::nullopt;
}

}  // namespace game::SaveLoad
