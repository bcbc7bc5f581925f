// settings_file.h: reads one of the package's JSON settings files, keyed by field name, and writes
// the "settings:" lines for what is wrong with it. A missing or unparsable file, a field of the
// wrong type or shape: one line each, and that field (or every field) keeps its default.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

class TextResources;

namespace Orvo {

class SettingsFile {
public:
    // Loads `relativePath` under the assets root. A file that cannot be read or is not a JSON object
    // logs one line, and every read below then gives its default.
    SettingsFile(const TextResources& resources, std::string relativePath);

    bool loaded() const { return loaded_; }

    // Each sets `value` from the field when present and well formed, else leaves it and, when the
    // field is present, logs what is wrong. A placement id is text, not empty, without whitespace.
    void readText(const char* field, std::string& value) const;
    void readPlacement(const char* field, std::string& value) const;
    void readBool(const char* field, bool& value) const;
    void readPlacementArray(const char* field, std::vector<std::string>& value) const;   // not empty

    // One warning for every key that is none of these.
    void warnUnknown(std::initializer_list<const char*> fields) const;

private:
    const nlohmann::json* field(const char* name) const;
    void fieldProblem(const char* name, std::string_view what, const std::string& defaultText) const;

    std::string path_;
    nlohmann::json root_;
    bool loaded_ = false;
};

}  // namespace Orvo
