// text_resources.h: text files the game ships (charts, settings), loaded by a path relative to the
// assets root. The loader logs nothing: it returns the reason, and its caller writes the one line
// that names the file and says what the game does instead.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

enum class TextLoadStatus {
    Ok,
    Missing,      // no such file under the root
    Refused,      // absolute, leaves the root (also through a symbolic link), names no file, is not a
                  // regular file (a FIFO, a device) or is larger than its kind may be
    NotText,      // invalid UTF-8 or a NUL byte
    Unreadable,   // there, but cannot be read (a folder, an I/O error)
};

struct TextLoad {
    TextLoadStatus status = TextLoadStatus::Ok;
    std::string text;      // the bytes exactly as stored (line endings, a byte-order mark) when Ok
    std::string message;   // when not Ok: what is wrong, without the path, e.g. "no such file under /opt/assets"
    bool ok() const { return status == TextLoadStatus::Ok; }
};

class TextResources {
public:
    explicit TextResources(std::filesystem::path assetsRoot);

    // Charts and song files: a few hundred kilobytes at most; settings: a few kilobytes.
    static constexpr std::size_t kMaxChartBytes = 4u << 20;
    static constexpr std::size_t kMaxSettingsBytes = 256u << 10;

    TextLoad load(std::string_view relativePath, std::size_t maxBytes = kMaxChartBytes) const;
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

std::string_view stripUtf8Bom(std::string_view text);   // drops one leading EF BB BF, if there
const char* toString(TextLoadStatus status);            // "ok", "missing", "refused", "not text", "unreadable"
