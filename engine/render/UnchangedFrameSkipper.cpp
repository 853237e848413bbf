/*
 * Records a frame's draw calls instead of forwarding them, then compares the recording with the
 * last frame drawn. endFrame() either drops an equal frame or replays the whole recording into the
 * wrapped renderer, so that renderer sees beginFrame() only for frames that are really drawn.
 * setViewport() is the exception and is passed on at once. Textures must stay alive from
 * drawTriangles() until endFrame(), because the replay uses their pointers.
 */
#include "engine/render/UnchangedFrameSkipper.h"

#include <utility>

#include "engine/render/Texture.h"

namespace engine {

namespace {

bool sameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool sameVertex(const Vertex& a, const Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && a.uv.x == b.uv.x &&
           a.uv.y == b.uv.y && a.color.r == b.color.r && a.color.g == b.color.g &&
           a.color.b == b.color.b && a.color.a == b.color.a;
}

}  // namespace

// Leaves the texture pointer out: in the kept frame it may point to a destroyed texture, and a new
// one could reuse the address. The serial stands in for it.
bool UnchangedFrameSkipper::Draw::operator==(const Draw& other) const {
    return kind == other.kind && serial == other.serial && first == other.first &&
           count == other.count && sameRect(clip, other.clip);
}

bool UnchangedFrameSkipper::Frame::operator==(const Frame& other) const {
    // The vertices come last because they are the longest walk; equal sizes are settled first, so
    // the loop can index both vectors.
    if (clear.r != other.clear.r || clear.g != other.clear.g || clear.b != other.clear.b ||
        clear.a != other.clear.a || draws != other.draws ||
        vertices.size() != other.vertices.size())
        return false;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        if (!sameVertex(vertices[i], other.vertices[i])) return false;
    }
    return true;
}

UnchangedFrameSkipper::UnchangedFrameSkipper(std::unique_ptr<Renderer> drawer)
    : drawer_(std::move(drawer)) {}

void UnchangedFrameSkipper::setViewport(Rect visibleDesignArea, Size framePixels) {
    // The director sets it before every frame; only a change moves the pixels.
    if (!sameRect(visibleDesignArea, visible_) || framePixels.width != pixels_.width ||
        framePixels.height != pixels_.height)
        redrawNext();
    visible_ = visibleDesignArea;
    pixels_ = framePixels;
    drawer_->setViewport(visibleDesignArea, framePixels);
}

void UnchangedFrameSkipper::beginFrame(Color4B clear) {
    recording_.clear = clear;
    recording_.draws.clear();
    recording_.vertices.clear();
}

void UnchangedFrameSkipper::drawTriangles(const Texture* texture,
                                          std::span<const Vertex> vertices) {
    Draw draw;
    draw.texture = texture;
    draw.serial = texture != nullptr ? texture->serial() : 0;
    // An index rather than a pointer, as the shared vector may reallocate while the frame grows.
    // Draws of 6 and then 3 vertices are stored as first 0, count 6 and first 6, count 3.
    draw.first = static_cast<std::uint32_t>(recording_.vertices.size());
    draw.count = static_cast<std::uint32_t>(vertices.size());
    recording_.vertices.insert(recording_.vertices.end(), vertices.begin(), vertices.end());
    recording_.draws.push_back(draw);
}

void UnchangedFrameSkipper::pushClip(Rect designRect) {
    Draw draw;
    draw.kind = Kind::PushClip;
    draw.clip = designRect;
    recording_.draws.push_back(draw);
}

void UnchangedFrameSkipper::popClip() {
    Draw draw;
    draw.kind = Kind::PopClip;
    recording_.draws.push_back(draw);
}

void UnchangedFrameSkipper::endFrame() {
    // On a skip drawn_ stays as it is, still describing the picture on show, and the next
    // beginFrame() empties the recording.
    if (drawnValid_ && recording_ == drawn_) {
        ++framesSkipped_;
        return;
    }
    drawer_->beginFrame(recording_.clear);
    for (const Draw& draw : recording_.draws) {
        switch (draw.kind) {
            case Kind::Triangles:
                drawer_->drawTriangles(
                    draw.texture,
                    std::span<const Vertex>(recording_.vertices).subspan(draw.first, draw.count));
                break;
            case Kind::PushClip:
                drawer_->pushClip(draw.clip);
                break;
            case Kind::PopClip:
                drawer_->popClip();
                break;
        }
    }
    drawer_->endFrame();
    ++framesDrawn_;
    // The frame on show; the recording's storage is reused for the next one.
    std::swap(recording_, drawn_);
    // Set only after a full replay; until redrawNext() clears it, equal frames are skipped.
    drawnValid_ = true;
}

bool UnchangedFrameSkipper::saveFrame(const std::string& pngPath) {
    return drawer_->saveFrame(pngPath);
}

}  // namespace engine
