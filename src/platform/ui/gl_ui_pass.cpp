/*
 * Draws the scene's images and texts as quads in one sprite batch laid over the frame. init() has
 * to come first, as it makes the texture that uploadAtlas() fills. Each draw() gathers the enabled
 * elements, sorts them by canvas and then scene order, and queues their quads. Looking up glyphs
 * may rasterise new ones into the atlas in main memory, so the changed rows are uploaded after the
 * last quad is queued and before the batch ends. The vectors kept as members are working space
 * reused from frame to frame.
 */
#include "platform/ui/gl_ui_pass.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/input/input_module.h"
#include "platform/log/log.h"
#include "platform/render/gl_sprite_batch.h"
#include "platform/render/gl_texture_cache.h"
#include "platform/render/picture_areas.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/text.h"

namespace {

// A pressed button's image is multiplied by this grey, as a press shows on a phone's controls.
constexpr float kPressedTint = 0.78f;

// Rounds each channel to the nearest step and leaves alpha alone: 255 * 0.78 = 198.9 becomes 199.
// A factor outside 0..1 could overflow the byte.
Color32 tinted(Color32 c, float f) {
    auto scale = [f](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(static_cast<float>(v) * f)); };
    return {scale(c.r), scale(c.g), scale(c.b), c.a};
}

}  // namespace

// A missing font is only logged and leaves font_ null, which makes draw() skip texts; only a GL
// error makes this return false.
bool GlUiPass::init(std::string& error) {
    std::string fontError;
    font_ = Font::load(Font::uiFontFile(), fontError);
    if (!font_) Log::line("text: cannot load the UI font: " + fontError + "; UI text is not drawn");

    while (glGetError() != GL_NO_ERROR) {}   // an older error must not count against the atlas
    // Only storage is made here. The contents come with the first uploadAtlas(), because a new
    // atlas starts with every row dirty.
    atlasTexture_ = makeGlTexture();
    glBindTexture(GL_TEXTURE_2D, atlasTexture_.id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
#if defined(__EMSCRIPTEN__)
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas_.size(), atlas_.size(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
#else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_.size(), atlas_.size(), 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
#endif
    // The default minifying filter needs mipmaps, which this texture does not have; left at that
    // it would be incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
#if !defined(__EMSCRIPTEN__)
    // Coverage sampled as white with that alpha, so glyphs take the text's colour in the sprite shader.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
#endif
    if (glGetError() != GL_NO_ERROR) {
        error = "the glyph atlas texture cannot be made";
        return false;
    }
    return true;
}

void GlUiPass::release() {
    atlasTexture_.reset();
}

// Sends whole rows from the first changed one to the last, unchanged rows between them included.
// With a 2048 wide atlas, rows 10 to 29 are 20 rows read from byte 10 * 2048 = 20480.
void GlUiPass::uploadAtlas() {
    const GlyphAtlas::DirtyRows rows = atlas_.takeDirty();
    if (!rows.any()) return;
    glBindTexture(GL_TEXTURE_2D, atlasTexture_.id());
    // Rows are packed without gaps, while GL by default expects each to start on a multiple of 4
    // bytes. The setting belongs to the context, so other uploads may have changed it since
    // init().
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int size = atlas_.size();
    const unsigned char* coverage =
        atlas_.pixels().data() + static_cast<std::size_t>(rows.first) * static_cast<std::size_t>(size);
    const int height = rows.last - rows.first + 1;
#if defined(__EMSCRIPTEN__)
    const std::size_t count = static_cast<std::size_t>(size) * static_cast<std::size_t>(height);
    atlasRgba_.resize(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        atlasRgba_[i * 4] = atlasRgba_[i * 4 + 1] = atlasRgba_[i * 4 + 2] = 255;
        atlasRgba_[i * 4 + 3] = coverage[i];
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rows.first, size, height, GL_RGBA, GL_UNSIGNED_BYTE, atlasRgba_.data());
#else
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rows.first, size, height, GL_RED, GL_UNSIGNED_BYTE, coverage);
#endif
}

void GlUiPass::draw(Engine& engine, GlTextureCache& textures, GlSpriteBatch& sprites, int width, int height,
                    std::uint64_t frame) {
    // Reset before the early return below, so a frame without elements reports 0 and not the last
    // frame's figures.
    drawCalls_ = 0;
    pixelsLeftOut_ = 0;
    // Must come before any find() of this frame: clearing later would move glyphs whose quads are
    // already queued.
    atlas_.beginFrame();
    if (atlas_.startedOver() && !atlasNoted_) {
        atlasNoted_ = true;
        Log::line("text: the glyph atlas ran full and was cleared; text sizes that change every frame cost a redraw");
    }

    // The canvases in stacking order, then every image and text on them.
    canvases_.clear();
    engine.scene().findAll(canvases_);
    // Plain sorts with total orders: stable_sort would take a heap buffer on every frame.
    std::sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) { return Canvas::below(*a, *b); });
    elements_.clear();
    for (const auto& object : engine.scene().objects()) {
        if (!object->active() || object->removalPending()) continue;
        Canvas* canvas = nullptr;
        int rank = -1;
        for (const auto& c : object->components()) {
            Component* element = c.get();
            if (!element->enabled() || (!dynamic_cast<Image*>(element) && !dynamic_cast<Text*>(element))) continue;
            // The canvas is looked up once per object, at its first drawable component. Leaving
            // the loop drops the whole object when it has no canvas or its canvas is not in the
            // list.
            if (!canvas) {
                canvas = Canvas::of(*object);
                if (!canvas) break;
                const auto at = std::find(canvases_.begin(), canvases_.end(), canvas);
                if (at == canvases_.end()) break;   // its canvas is switched off
                rank = static_cast<int>(at - canvases_.begin());
            }
            elements_.push_back({element, canvas, rank, elements_.size()});
        }
    }
    if (elements_.empty()) return;
    // The running number breaks ties within a canvas, so scene order holds though std::sort is not
    // stable. Rank and order pairs (1, 0), (0, 1), (0, 2) are drawn as (0, 1), (0, 2), (1, 0).
    std::sort(elements_.begin(), elements_.end(), [](const Element& a, const Element& b) {
        return a.canvasRank != b.canvasRank ? a.canvasRank < b.canvasRank : a.order < b.order;
    });

    const InputModule* input = engine.module<InputModule>();
    const Button* pressed = input ? input->pressedButton() : nullptr;
    const GLuint white = textures.white();
    const float atlasSize = static_cast<float>(atlas_.size());

    // One unit is one pixel with the origin at the bottom left, the same space as ScreenRect.
    sprites.begin(glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f));
    for (const Element& e : elements_) {
        const Object& object = e.component->object();
        const std::optional<ScreenRect> rect = RectLayout::rectOf(object);
        if (!rect) continue;
        if (const auto* image = dynamic_cast<const Image*>(e.component)) {
            // The press shows only while the pointer is held and still over the rect; sliding off
            // brings the plain colour back. Images on child objects of the button are not
            // darkened.
            Color32 colour = image->color();
            if (pressed && &pressed->object() == &object && input->pointer().rawHeld() &&
                rect->contains(input->pointer().position()))
                colour = tinted(colour, kPressedTint);
            if (colour.a == 0) continue;
            const Picture* picture = image->picture().get();
            const bool pictured = picture && !picture->empty();
            const GLuint texture = pictured ? textures.texture(*picture, frame) : white;
            // Both axes must have at least one pixel per texel: a 100 x 50 picture on a 200 x 40
            // rect fails on its height. Plain colour always passes.
            const bool unminified = !pictured ||
                (rect->width >= static_cast<float>(picture->width()) &&
                 rect->height >= static_cast<float>(picture->height()));
            if (pictured && clearAreasSkipped_ && rect->width > 0 && rect->height > 0) {
                const auto w = static_cast<float>(picture->width()), h = static_cast<float>(picture->height());
                // At most 1 exactly where the picture is unminified.
                const float texelsPerPixel = std::max(w / rect->width, h / rect->height);
                double drawn = 0;
                for (const TexelRect& a : textures.visibleAreas(*picture, sampleReach(texelsPerPixel))) {
                    // Each part's corners at its texels' share of the rect: parts that meet share edges exactly.
                    const float u0 = static_cast<float>(a.x0) / w, u1 = static_cast<float>(a.x1) / w;
                    const float v0 = static_cast<float>(a.y0) / h, v1 = static_cast<float>(a.y1) / h;
                    sprites.rect(texture, rect->x + rect->width * u0, rect->y + rect->height * v0,
                                 rect->x + rect->width * u1, rect->y + rect->height * v1, u0, v0, u1, v1, colour,
                                 unminified);
                    drawn += static_cast<double>(u1 - u0) * static_cast<double>(v1 - v0);
                }
                // The parts' shares of the rect are summed, which holds as long as they do not
                // overlap. Shares of 0.3 and 0.2 on a 100 x 40 rect leave out 0.5 * 4000 = 2000
                // pixels.
                pixelsLeftOut_ += (1 - drawn) * static_cast<double>(rect->width) * static_cast<double>(rect->height);
                continue;
            }
            sprites.rect(texture, rect->x, rect->y, rect->x + rect->width, rect->y + rect->height, 0, 0, 1, 1, colour,
                         unminified);
            continue;
        }
        // The cast holds because the gathering loop admits only Image and Text.
        const auto* text = static_cast<const Text*>(e.component);
        if (!font_ || text->text().empty() || text->color().a == 0) continue;
        // Rounding to whole pixels lets nearby sizes share atlas slots: 40 * 0.76 = 30.4 is drawn
        // at 30. A size below half a pixel becomes 0 and is skipped.
        const int pixelSize = static_cast<int>(std::lround(text->fontSize() * e.canvas->scaleFactor()));
        if (pixelSize < 1) continue;
        glyphs_.clear();
        layout_.layout(*font_, text->text(), pixelSize, *rect, text->alignment(), glyphs_);
        for (const PlacedGlyph& g : glyphs_) {
            const GlyphAtlas::Slot* slot = atlas_.find(*font_, g.glyph, pixelSize);
            // No slot means the atlas has no room for the glyph, so it is missing from this frame;
            // an empty box is a glyph without ink, such as a space.
            if (!slot || slot->box.width() <= 0) continue;
            const float x0 = g.x + static_cast<float>(slot->box.x0), x1 = g.x + static_cast<float>(slot->box.x1);
            // The box counts y downwards and the screen upwards, hence the minus: a pen at 100
            // with y0 = -20 and y1 = 5 gives top 120 and bottom 95.
            const float top = g.y - static_cast<float>(slot->box.y0), bottom = g.y - static_cast<float>(slot->box.y1);
            const float u0 = static_cast<float>(slot->x) / atlasSize;
            const float u1 = static_cast<float>(slot->x + slot->box.width()) / atlasSize;
            const float vTop = static_cast<float>(slot->y) / atlasSize;
            const float vBottom = static_cast<float>(slot->y + slot->box.height()) / atlasSize;
            sprites.rect(atlasTexture_.id(), x0, bottom, x1, top, u0, vBottom, u1, vTop, text->color());
        }
    }
    // Glyphs first used in this frame must reach the texture before the batch that samples them
    // ends.
    uploadAtlas();

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that it is not multiplied by itself: 0.5 over an opaque 1 gives
    // 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    sprites.end();
    drawCalls_ = sprites.drawCalls();
    // The depth mask also governs glClear, so leaving it off would keep a later depth clear from
    // working.
    glDepthMask(GL_TRUE);
}
