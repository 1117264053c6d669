// Writing any plain record as JSON text and reading it back, in three stores: the
// preference store (the game keeps its account there), a text file and a binary file.
//
// A record type R needs to_json/from_json overloads for nlohmann::ordered_json (member order
// is kept, so the text lists members as the record declares them). Saves and loads report
// as the engine's loaders do (engine/core/Result.h) and never throw:
//
//   engine::Result<PlayerAccount> stored = LoadFromPreferences<PlayerAccount>("save");
//   if (!stored && !IsNothingStored(stored.error())) ...  // there, but unreadable
//
// - A load gives the record, or NothingStored() when the key or file does not exist, or
//   why the stored value cannot be read (for the file stores LoadError::file is the path).
// - A save gives Result<void>: on failure, why the record was not written; a record that
//   cannot be turned into JSON (a string that is not UTF-8) leaves the store as it was.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Result.h"
#include "engine/prefs/PreferenceStore.h"

namespace game::SaveLoad {

/// The error of a load that finds nothing stored: no file, no JSON path, "nothing stored".
engine::LoadError NothingStored();
bool IsNothingStored(const engine::LoadError& error);

namespace detail {
engine::Result<void> WriteText(const std::string& path, const std::string& text);
/// The file's content, or NothingStored() when there is no such file.
engine::Result<std::string> ReadText(const std::string& path);
engine::Result<void> WriteBinaryString(const std::string& path, const std::string& text);
/// The length-prefixed string of the file, or NothingStored() when there is no such file.
engine::Result<std::string> ReadBinaryString(const std::string& path);
bool TryCreateFile(const std::string& path);

/// file names the store in an error ("" for the preference store).
template <class R>
engine::Result<R> Parse(const std::string& text, const std::string& file) {
  try {
    return nlohmann::ordered_json::parse(text).get<R>();
  } catch (const std::exception& e) {
    return engine::LoadError{file, "", e.what()};
  }
}

/// JSON text of record, indented by indent spaces (-1: compact).
template <class R>
engine::Result<std::string> Serialize(const R& record, int indent, const std::string& file) {
  try {
    return nlohmann::ordered_json(record).dump(indent);
  } catch (const std::exception& e) {
    return engine::LoadError{file, "", e.what()};
  }
}
}  // namespace detail

template <class R>
engine::Result<void> SaveToPreferences(const std::string& key, const R& record) {
  auto text = detail::Serialize(record, 4, "");
  if (!text) return text.error();
  engine::Prefs::SetString(key, std::move(*text));
  return {};
}

template <class R>
engine::Result<R> LoadFromPreferences(const std::string& key) {
  if (!engine::Prefs::HasKey(key)) return NothingStored();
  return detail::Parse<R>(engine::Prefs::GetString(key), "");
}

/// Copies the text under key to asideKey, or to asideKey.1, asideKey.2, ... when taken, so an
/// earlier copy is never overwritten; gives the key it used. For a stored record that cannot
/// be read, before a new one replaces it.
std::string KeepAsideInPreferences(const std::string& key, const std::string& asideKey);

/// Creates the folder of path when missing, then replaces the file's content.
template <class R>
engine::Result<void> SaveToTextFile(const std::string& path, const R& record) {
  auto text = detail::Serialize(record, 4, path);
  if (!text) return text.error();
  detail::TryCreateFile(path);
  return detail::WriteText(path, *text);
}

template <class R>
engine::Result<R> LoadFromTextFile(const std::string& path) {
  auto text = detail::ReadText(path);
  if (!text) return text.error();
  return detail::Parse<R>(*text, path);
}

/// Compact JSON as one length-prefixed string (7-bit groups, low first, then UTF-8 bytes).
template <class R>
engine::Result<void> SaveToBinaryFile(const std::string& path, const R& record) {
  auto text = detail::Serialize(record, -1, path);
  if (!text) return text.error();
  detail::TryCreateFile(path);
  return detail::WriteBinaryString(path, *text);
}

/// A length prefix longer than the file is an error, never a huge allocation.
template <class R>
engine::Result<R> LoadFromBinaryFile(const std::string& path) {
  auto text = detail::ReadBinaryString(path);
  if (!text) return text.error();
  return detail::Parse<R>(*text, path);
}

}  // namespace game::SaveLoad
