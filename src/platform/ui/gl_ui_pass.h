// gl_ui_pass.h: the user interface on top of the 3D view. Canvases are drawn bottom to top in their
// stacking order (Canvas::below, the order clicks use); inside a canvas its images and texts go in
// scene order, an object's image under its text. Images are their picture (or plain colour) tinted
// by their colour over their rect, drawn only where the picture is not clear; a button's image darkens
// while it is being pressed; a slider is drawn by its fill image; text is rasterised from DejaVu Sans
// at the pixel size it is shown at.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/gl_objects.h"
#include "platform/ui/font.h"
#include "platform/ui/glyph_atlas.h"
#include "platform/ui/text_layout.h"

class Canvas;
class Component;
class Engine;
class GlSpriteBatch;
class GlTextureCache;

class GlUiPass {
public:
    // The font is looked for here; without it the UI is drawn without text and one line says why.
    bool init(std::string& error);
    void release();

    void draw(Engine& engine, GlTextureCache& textures, GlSpriteBatch& sprites, int width, int height,
              std::uint64_t frame);

    bool hasFont() const { return font_ != nullptr; }
    int drawCalls() const { return drawCalls_; }
    // An image is drawn only over the parts of its rect where its picture is not clear all around
    // (PictureCover): the same pixels, fewer of them blended. Off (for tests and benchmarks): whole rects.
    void setClearAreasSkipped(bool on) { clearAreasSkipped_ = on; }
    // The pixels of image rects left out so in the last frame.
    double pixelsLeftOut() const { return pixelsLeftOut_; }

private:
    struct Element {
        Component* component;   // an Image or a Text
        Canvas* canvas;
        int canvasRank;
        std::size_t order;   // scene order
    };
    void uploadAtlas();

    std::unique_ptr<Font> font_;
    GlyphAtlas atlas_;
    GlTexture atlasTexture_;
    std::vector<unsigned char> atlasRgba_;   // WebGL 2 has no swizzle: rows expanded to white + coverage
    TextLayout layout_;
    std::vector<PlacedGlyph> glyphs_;
    std::vector<Canvas*> canvases_;
    std::vector<Element> elements_;
    int drawCalls_ = 0;
    bool atlasNoted_ = false;
    bool clearAreasSkipped_ = true;
    double pixelsLeftOut_ = 0;
};
