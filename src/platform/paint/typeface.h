// typeface.h: DejaVu Sans (regular and bold, from fonts-dejavu-core) for the painter: metrics, line
// widths, word wrapping and single lines rendered into coverage masks, on the engine's one font
// rasteriser (platform/ui/font.h). A font file that cannot be read leaves the typeface invalid: it
// measures 0 and renders nothing.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paint/coverage_mask.h"

class Font;

namespace Art {

class Typeface {
public:
    static const Typeface& regular();   // DejaVuSans.ttf, loaded once
    static const Typeface& bold();      // DejaVuSans-Bold.ttf, loaded once

    ~Typeface();
    Typeface(const Typeface&) = delete;
    Typeface& operator=(const Typeface&) = delete;

    bool valid() const;
    const std::string& problem() const { return problem_; }   // why it is not valid

    // Metrics at `size` pixels per em.
    float ascent(float size) const;
    float descent(float size) const;      // below the baseline: negative
    float capHeight(float size) const;    // the height of "H"
    // Pen advance of a line (UTF-8, a bad byte reads as U+FFFD), with `tracking` extra pixels after every glyph but the last.
    float width(std::string_view line, float size, float tracking = 0) const;
    // Greedy word wrap into lines no wider than `maxWidth` (a single longer word gets its own line).
    std::vector<std::string> wrap(std::string_view text, float size, float maxWidth, float tracking = 0) const;
    // The line's coverage; its offset puts the pen's start on the baseline at (0, 0).
    CoverageMask renderLine(std::string_view line, float size, float tracking = 0) const;

private:
    explicit Typeface(const std::filesystem::path& file);
    std::unique_ptr<Font> font_;
    float ascent_ = 0, descent_ = 0, capHeight_ = 0;   // per em
    std::string problem_;
};

}  // namespace Art
