/*
 * Reads a text file from below a fixed root folder and checks it before handing it out. A load
 * runs from the wording of the path, through the place it really leads to on disk and the type and
 * size of the opened file, to the bytes themselves. The first check that fails ends it with a
 * status and a message and no text. Only the root is kept between loads.
 */
#include "platform/store/text_resources.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/utf8.h"

namespace fs = std::filesystem;

namespace {

TextLoad failure(TextLoadStatus status, std::string message) {
    TextLoad result;
    result.status = status;
    result.message = std::move(message);
    return result;
}

// Lines counted as the chart loader counts them (LF, CR or CRLF each end one), so the line in a
// message is the line the author's editor shows.
std::size_t lineAt(std::string_view text, std::size_t offset) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
    }
    return line;
}

// The line counts from 1, the byte offset from 0.
std::string where(std::string_view text, std::size_t offset) {
    return "line " + std::to_string(lineAt(text, offset)) + ", byte " + std::to_string(offset);
}

// Strict UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing above U+10FFFF.
std::optional<std::string> textProblem(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        // NUL is valid UTF-8 and lies below 0x80, so it needs its own test ahead of the ASCII
        // shortcut.
        if (b == 0) return "a NUL byte at " + where(text, i);
        if (b < 0x80) { ++i; continue; }
        const Utf8Char c = decodeUtf8At(text, i);
        if (!c.valid) return "invalid UTF-8 at " + where(text, i);
        i += c.length;
    }
    return std::nullopt;
}

// Compares whole path components, not characters: /a/bc is not within /a/b, because "bc" differs
// from "b". Both paths must be resolved beforehand, as a ".." or a link in them is not followed
// here.
bool within(const fs::path& root, const fs::path& p) {
    const auto [r, q] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
    (void)q;
    return r == root.end();
}

}  // namespace

TextResources::TextResources(fs::path assetsRoot) : root_(std::move(assetsRoot)) {}

// The limit is inclusive: a file of exactly maxBytes loads.
TextLoad TextResources::load(std::string_view relativePath, std::size_t maxBytes) const {
    // A NUL would end the name at the system call and open some other file than the one checked.
    if (relativePath.find('\0') != std::string_view::npos)
        return failure(TextLoadStatus::Refused, "the path contains a NUL byte");
    const fs::path relative(relativePath);
    if (relative.has_root_path())
        return failure(TextLoadStatus::Refused, "the path is absolute; resource paths are relative to the assets root");
    const fs::path normal = relative.lexically_normal();
    // An empty path stays empty when normalised, and "a/.." shrinks to ".".
    if (normal.empty() || normal == ".")
        return failure(TextLoadStatus::Refused, "the path names no file");
    // Normalising works on the text alone and pulls any climb to the front: "a/../../b" becomes
    // "../b", so the first component is enough to tell.
    if (*normal.begin() == "..")
        return failure(TextLoadStatus::Refused, "the path leaves the assets root " + root_.string());

    const fs::path full = root_ / normal;
    std::error_code ec;
    const fs::file_status status = fs::status(full, ec);
    if (!fs::exists(status)) {
        // These two errors mean plain absence, the second when "a/b" is asked for and a is a file.
        // Any other, such as a folder that may not be searched, leaves open whether the file is
        // there, so it is not called missing.
        if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
            return failure(TextLoadStatus::Unreadable, "cannot be looked up (" + ec.message() + ")");
        // The status is the same as for a missing file, but the message tells a wrong root from a
        // wrong name.
        if (!fs::is_directory(root_, ec))
            return failure(TextLoadStatus::Missing, "the assets root " + root_.string() + " does not exist");
        return failure(TextLoadStatus::Missing, "no such file under " + root_.string());
    }

    // Symbolic links inside the root are fine as long as they end inside it.
    const fs::path realRoot = fs::canonical(root_, ec);
    if (ec) return failure(TextLoadStatus::Unreadable, "the assets root cannot be resolved (" + ec.message() + ")");
    const fs::path realFile = fs::canonical(full, ec);
    if (ec) return failure(TextLoadStatus::Unreadable, "cannot be resolved (" + ec.message() + ")");
    if (!within(realRoot, realFile))
        return failure(TextLoadStatus::Refused,
                       "a symbolic link leads outside the assets root " + root_.string() + " (to " +
                           realFile.string() + ")");
    // A folder can be opened for reading too, and would then be refused below as a pipe or a
    // device; here it gets its own status and wording.
    if (fs::is_directory(status)) return failure(TextLoadStatus::Unreadable, "is a folder, not a file");

    // Opened without blocking and checked on the open handle: a FIFO or a device in the file's place
    // would hold the game for ever, and a huge file would be read whole before it was refused.
    const int fd = ::open(realFile.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failure(TextLoadStatus::Unreadable, std::string("cannot be opened (") + std::strerror(errno) + ")");
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return failure(TextLoadStatus::Refused, "is not a regular file (a pipe, a device or a socket); only regular "
                                                "files are read");
    }
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return failure(TextLoadStatus::Refused, "is " + std::to_string(st.st_size) + " bytes, more than the " +
                                                    std::to_string(maxBytes) + " a file of its kind may hold");
    }
    TextLoad result;
    result.text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[16384];
    ssize_t got = 0;
    // Ends at the end of the file, on an error, or once the text has passed maxBytes. The size is
    // tested before each append, so a file that keeps growing overshoots the limit by at most one
    // buffer.
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0 && result.text.size() <= maxBytes)
        result.text.append(buffer, static_cast<std::size_t>(got));
    // Saved before the close, which may set errno itself.
    const int readErrno = errno;
    ::close(fd);
    if (got < 0)
        return failure(TextLoadStatus::Unreadable, std::string("cannot be read (") + std::strerror(readErrno) + ")");
    if (result.text.size() > maxBytes)   // it grew while it was read
        return failure(TextLoadStatus::Refused, "grew past the " + std::to_string(maxBytes) +
                                                    " bytes a file of its kind may hold while it was read");

    if (std::optional<std::string> problem = textProblem(result.text))
        return failure(TextLoadStatus::NotText, "is not UTF-8 text: " + *problem);
    return result;
}

// The loader leaves the mark in the text, so dropping it is up to the caller. The result points
// into the same bytes and lives no longer than they do. A text shorter than the mark simply
// compares unequal.
std::string_view stripUtf8Bom(std::string_view text) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (text.substr(0, bom.size()) == bom) text.remove_prefix(bom.size());
    return text;
}

const char* toString(TextLoadStatus status) {
    switch (status) {
        case TextLoadStatus::Ok: return "ok";
        case TextLoadStatus::Missing: return "missing";
        case TextLoadStatus::Refused: return "refused";
        case TextLoadStatus::NotText: return "not text";
        case TextLoadStatus::Unreadable: return "unreadable";
    }
    // Reached only by a value that is none of the enumerators. With no default in the switch, a
    // compiler can warn when a new status is not handled.
    return "?";
}
