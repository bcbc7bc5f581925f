/*
 * Parses a settings file once, in the constructor, and answers the reads from the tree kept in
 * root_. The caller passes in a variable that already holds its default, and a reader assigns to
 * it only after the field has passed its checks. loaded_ ties the steps together: while it is
 * false each lookup finds nothing, so a broken file costs one line instead of one per field.
 */
#include "orvo/settings_file.h"

#include <algorithm>
#include <utility>

#include "platform/log/log.h"
#include "platform/store/text_resources.h"

namespace Orvo {

namespace {

// Compares with six ASCII characters instead of calling std::isspace, which depends on the locale
// and is undefined for negative char values such as UTF-8 bytes can have.
bool holdsWhitespace(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    });
}

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string quotedList(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + inQuotes(items[i]);
    return out + "]";
}

// What is wrong with a placement id, or nothing.
std::string placementProblem(const nlohmann::json& v) {
    // The type test has to come first, because get_ref throws when the value is not a string.
    if (!v.is_string()) return std::string("is ") + v.type_name() + ", not text";
    const auto& s = v.get_ref<const std::string&>();
    if (s.empty()) return "is empty";
    if (holdsWhitespace(s)) return "holds whitespace (" + inQuotes(s) + ")";
    return {};
}

}  // namespace

SettingsFile::SettingsFile(const TextResources& resources, std::string relativePath) : path_(std::move(relativePath)) {
    const TextLoad load = resources.load(path_, TextResources::kMaxSettingsBytes);
    if (!load.ok()) {
        Log::line("settings: " + path_ + " cannot be read (" + toString(load.status) + ": " + load.message +
                  "); every setting in it keeps its default");
        return;
    }
    try {
        root_ = nlohmann::json::parse(stripUtf8Bom(load.text));
    } catch (const nlohmann::json::exception& e) {
        // parse_error for bad syntax, out_of_range for a number no double holds (1e400): both are
        // faults of the file, and neither may end the game.
        Log::line("settings: " + path_ + " is not valid JSON (" + e.what() + "); every setting in it keeps its default");
        return;
    }
    if (!root_.is_object()) {
        Log::line("settings: " + path_ + " holds " + root_.type_name() +
                  ", not an object of settings by field name; every setting in it keeps its default");
        // Valid JSON such as [1, 2] gets this far; the tree is dropped, and loaded_ stays false.
        root_ = nullptr;
        return;
    }
    // Set last, so each early return above leaves the object in its "nothing to read" state.
    loaded_ = true;
}

// Null means either no usable file or no such key, and readers stay silent on both. The pointer
// goes into root_, so it must not outlive this object.
const nlohmann::json* SettingsFile::field(const char* name) const {
    if (!loaded_) return nullptr;
    const auto it = root_.find(name);
    // A key whose value is JSON null still counts as present, so the reader's type check reports
    // it.
    return it == root_.end() ? nullptr : &*it;
}

// The default is quoted from the caller's variable, so a reader must call this before it changes
// that variable.
void SettingsFile::fieldProblem(const char* name, std::string_view what, const std::string& defaultText) const {
    Log::line("settings: " + path_ + ": the field \"" + name + "\" " + std::string(what) + "; it keeps its default " +
              defaultText);
}

void SettingsFile::readText(const char* name, std::string& value) const {
    const nlohmann::json* v = field(name);
    if (!v) return;
    // Unlike readPlacement, this accepts empty text and text with spaces.
    if (!v->is_string()) return fieldProblem(name, std::string("is ") + v->type_name() + ", not text", inQuotes(value));
    value = v->get<std::string>();
}

void SettingsFile::readPlacement(const char* name, std::string& value) const {
    const nlohmann::json* v = field(name);
    if (!v) return;
    if (const std::string problem = placementProblem(*v); !problem.empty())
        return fieldProblem(name, problem, inQuotes(value));
    value = v->get<std::string>();
}

void SettingsFile::readBool(const char* name, bool& value) const {
    const nlohmann::json* v = field(name);
    if (!v) return;
    if (!v->is_boolean())
        return fieldProblem(name, std::string("is ") + v->type_name() + ", not true or false", value ? "true" : "false");
    value = v->get<bool>();
}

void SettingsFile::readPlacementArray(const char* name, std::vector<std::string>& value) const {
    const nlohmann::json* v = field(name);
    if (!v) return;
    if (!v->is_array())
        return fieldProblem(name, std::string("is ") + v->type_name() + ", not an array of placement ids",
                            quotedList(value));
    if (v->empty()) return fieldProblem(name, "is an empty array", quotedList(value));
    // Collected aside so that the result is all or nothing: for ["a", "b c"], element 1 is
    // reported and the default list stays whole, without "a".
    std::vector<std::string> read;
    for (std::size_t i = 0; i < v->size(); ++i) {
        if (const std::string problem = placementProblem((*v)[i]); !problem.empty())
            return fieldProblem(name, "element " + std::to_string(i) + " " + problem, quotedList(value));
        read.push_back((*v)[i].get<std::string>());
    }
    value = std::move(read);
}

void SettingsFile::warnUnknown(std::initializer_list<const char*> fields) const {
    if (!loaded_) return;
    for (auto it = root_.begin(); it != root_.end(); ++it) {
        const std::string& key = it.key();
        // key is a std::string, so == compares the characters, not the pointers; case counts.
        if (std::none_of(fields.begin(), fields.end(), [&](const char* f) { return key == f; }))
            Log::line("settings: " + path_ + ": warning: unknown field \"" + key +
                      "\" is ignored (check its spelling against the fields of the file)");
    }
}

}  // namespace Orvo
