/*
 * Reads JSON text, from memory or from a file, and turns the parser's exceptions into LoadError
 * values. ReadJsonFile loads the whole file and hands it to ParseJsonText, which works out line
 * and column from the byte offset.
 */
#include "engine/data/JsonFile.h"

#include <fstream>
#include <sstream>

namespace engine {

Result<nlohmann::json> ParseJsonText(const std::string& text, const std::string& displayName) {
  try {
    return nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
  } catch (const nlohmann::json::parse_error& e) {
    size_t byte = std::min(e.byte == 0 ? 0 : e.byte - 1, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < byte; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string what = e.what();
    // nlohmann prefixes "[json.exception.parse_error.101] parse error at line 1, column 2: "
    auto colon = what.find(": ");
    if (colon != std::string::npos) what = what.substr(colon + 2);
    return LoadError{displayName, "",
                     "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what};
  } catch (const nlohmann::json::exception& e) {
    // A number too large for a double (1e999) is an out_of_range error, not a parse error.
    std::string what = e.what();
    if (auto close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
    return LoadError{displayName, "", what};
  }
}

Result<nlohmann::json> ReadJsonFile(const std::filesystem::path& file, const std::string& displayName) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return LoadError{displayName, "", "cannot open the file"};
  std::ostringstream text;
  text << in.rdbuf();
  return ParseJsonText(text.str(), displayName);
}

}  // namespace engine
