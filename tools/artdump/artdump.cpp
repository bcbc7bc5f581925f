// artdump: writes every generated picture of the game as a PNG (with its transparency) into a folder,
// plus contact_sheet.png with all of them labelled, and mock screens (mock_*.png, together in
// screens.png) that put them together as the menus show them, so the art can be judged outside the game.
//   artdump OUT_DIR
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mock_screens.h"
#include "platform/paint/painter.h"
#include "platform/render/stb_image_config.h"
#include "scenes/art/art_catalogue.h"
#include "scenes/art/ui_style.h"

namespace {

// The callback stb calls with encoded PNG data: context is passed through untouched, so it has to
// point at a byte vector that outlives the encoding call. Appending keeps the stream whole however
// many pieces it comes in.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// With its transparency (the engine's savePng writes opaque RGB), on the engine's stb_image_write.
bool writePng(const Picture& picture, const std::filesystem::path& file) {
    // A Picture keeps its bottom row first; PNG wants the top row first.
    const int w = picture.width(), h = picture.height();
    // Tightly packed RGBA rows of w * 4 bytes, the same stride that is passed to stb below.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    const auto pixels = picture.pixels();
    // With h = 4, output row 0 is copied from picture row 3 and output row 3 from picture row 0.
    for (int y = 0; y < h; ++y)
        std::copy_n(pixels.data() + static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) * 4,
                    static_cast<std::size_t>(w) * 4, rows.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4);
    // The PNG is encoded in memory first, so a failed encoding returns before the output file is
    // opened and truncated.
    std::vector<std::uint8_t> png;
    if (!stbi_write_png_to_func(appendBytes, &png, w, h, 4, rows.data(), w * 4)) return false;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing flushes the buffer, so a write error that shows only then (a full disk, say) still
    // reaches the result. A file that could not be opened also leaves the stream failed and gives
    // false.
    out.close();
    return static_cast<bool>(out);
}

// All pictures on one sheet: each scaled into a cell over a checkerboard that shows its transparency.
Picture contactSheet(const std::vector<std::pair<std::string, std::shared_ptr<Picture>>>& pictures) {
    constexpr int kColumns = 6, kCell = 300, kLabel = 40, kGap = 20;
    // Rounds up: 13 pictures give (13 + 5) / 6 = 3 rows. No pictures give 0 rows and a sheet that
    // is only the 20 pixel gap high.
    const int rows = (static_cast<int>(pictures.size()) + kColumns - 1) / kColumns;
    Art::Painter sheet(kColumns * (kCell + kGap) + kGap, rows * (kCell + kLabel + kGap) + kGap);
    sheet.fillAll(Color32{40, 40, 46, 255});
    Art::TextStyle label;
    label.face = &Art::Typeface::regular();
    label.size = 17;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const auto& [name, picture] = pictures[i];
        // Picture 7 falls in column 1 of row 1: cx = 20 + 320 = 340, cy = 20 + 360 = 380.
        const float cx = static_cast<float>(kGap + static_cast<int>(i % kColumns) * (kCell + kGap));
        const float cy = static_cast<float>(kGap + static_cast<int>(i / kColumns) * (kCell + kLabel + kGap));
        // The clip holds for the checkerboard only. It has to be undone before the label is drawn,
        // because the label lies below the cell and would be cut away.
        sheet.save();
        sheet.clip(Art::Shape::rect({cx, cy, kCell, kCell}));
        for (int ty = 0; ty < kCell / 20; ++ty)
            for (int tx = 0; tx < kCell / 20; ++tx)
                sheet.fill(Art::Shape::rect({cx + static_cast<float>(tx * 20), cy + static_cast<float>(ty * 20), 20, 20}),
                           (tx + ty) % 2 == 0 ? Color32{70, 72, 80, 255} : Color32{96, 98, 108, 255});
        sheet.restore();
        // A missing or empty picture is skipped, as its size cannot be divided by; its cell keeps
        // the checkerboard and the label.
        if (picture && !picture->empty()) {
            // The smaller ratio fits the whole picture without distortion: 600 x 300 gets scale
            // 0.5 and is drawn 300 x 150, with 75 free above and below. Pictures smaller than a
            // cell are enlarged.
            const float scale = std::min(static_cast<float>(kCell) / static_cast<float>(picture->width()),
                                         static_cast<float>(kCell) / static_cast<float>(picture->height()));
            const float w = static_cast<float>(picture->width()) * scale, h = static_cast<float>(picture->height()) * scale;
            sheet.drawPicture(*picture, {cx + (kCell - w) * 0.5f, cy + (kCell - h) * 0.5f, w, h});
        }
        char size[32] = "empty";
        if (picture) std::snprintf(size, sizeof size, "%d x %d", picture->width(), picture->height());
        sheet.text(name + "  (" + size + ")", {cx + kCell * 0.5f, cy + kCell + kLabel * 0.5f}, label, Color32{230, 230, 240, 255});
    }
    return sheet.toPicture();
}

// The mock screens side by side, four to a row.
Picture screenSheet(const std::vector<std::pair<std::string, std::shared_ptr<Picture>>>& screens) {
    constexpr int kColumns = 4, kGap = 24;
    // The cell size is read from the first screen, so an empty list has to leave before that.
    if (screens.empty()) return Picture{};
    // Each screen is drawn at the first one's size, so one of another shape would be stretched.
    // Seven screens of 540 x 960 make two rows on a sheet of 2280 x 1992.
    const int w = screens.front().second->width(), h = screens.front().second->height();
    const int rows = (static_cast<int>(screens.size()) + kColumns - 1) / kColumns;
    Art::Painter sheet(kColumns * (w + kGap) + kGap, rows * (h + kGap) + kGap);
    sheet.fillAll(Color32{40, 40, 46, 255});
    for (std::size_t i = 0; i < screens.size(); ++i)
        sheet.drawPicture(*screens[i].second, {static_cast<float>(kGap + static_cast<int>(i % kColumns) * (w + kGap)),
                                               static_cast<float>(kGap + static_cast<int>(i / kColumns) * (h + kGap)),
                                               static_cast<float>(w), static_cast<float>(h)});
    return sheet.toPicture();
}

}  // namespace

// Returns 0 when each file was written, 1 when at least one failed, and 2 for wrong arguments or a
// folder that cannot be made. A failed picture is counted and the run goes on, so one bad entry
// does not cost the others.
int main(int argc, char** argv) {
    const char* usage = "usage: artdump OUT_DIR\n  writes every generated picture and contact_sheet.png into OUT_DIR\n";
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage, stdout);
        return 0;
    }
    // An option is never a folder name here: "artdump --verbose" should not make a folder "--verbose".
    if (argc != 2 || argv[1][0] == '-') {
        std::fputs(usage, stderr);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code error;
    // A folder that exists already is no error, so a second run writes over the files of the
    // first.
    std::filesystem::create_directories(out, error);
    if (error) {
        std::fprintf(stderr, "artdump: cannot make the folder %s (%s)\n", out.string().c_str(), error.message().c_str());
        return 2;
    }
    // A missing typeface is only reported: the run goes on and the exit code does not change.
    if (!Art::Typeface::bold().valid()) std::fprintf(stderr, "artdump: %s; texts are missing\n", Art::Typeface::bold().problem().c_str());
    std::vector<std::pair<std::string, std::shared_ptr<Picture>>> pictures;
    int failed = 0;
    for (const Art::ArtEntry& entry : Art::artCatalogue()) {
        auto picture = entry.picture();
        // Kept before the checks below, so a picture that fails still gets its labelled cell on
        // the contact sheet.
        pictures.emplace_back(entry.name, picture);
        const auto file = out / (entry.name + ".png");
        if (!picture || picture->empty() || !writePng(*picture, file)) {
            std::fprintf(stderr, "artdump: cannot write %s\n", file.string().c_str());
            ++failed;
        }
    }
    const auto sheetFile = out / "contact_sheet.png";
    if (!writePng(contactSheet(pictures), sheetFile)) {
        std::fprintf(stderr, "artdump: cannot write %s\n", sheetFile.string().c_str());
        ++failed;
    }
    std::vector<std::pair<std::string, std::shared_ptr<Picture>>> screens;
    for (auto& [name, picture] : mockScreens()) {
        // The picture is moved from here, so the lines after this must use shared.
        auto shared = std::make_shared<Picture>(std::move(picture));
        if (!writePng(*shared, out / (name + ".png"))) ++failed;
        screens.emplace_back(name, shared);
    }
    if (!writePng(screenSheet(screens), out / "screens.png")) ++failed;
    std::printf("artdump: %zu pictures and the contact sheet in %s\n", pictures.size(), out.string().c_str());
    // The count itself is not returned, since an exit status often keeps only its low 8 bits and
    // 256 failures would read as success.
    return failed == 0 ? 0 : 1;
}
