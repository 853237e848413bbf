/*
 * An in-memory Renderer that turns calls into entries in public vectors and paints nothing. A new
 * frame clears the draws and events, while clips, saved paths and the frame count keep growing
 * across frames.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine::testing {

// Keeps what the scene asked to draw, so tests can look at triangles, colours and clips.
class RecordingRenderer : public Renderer {
  public:
    struct Draw {
        // Not owned: usable only while the texture itself lives.
        const Texture* texture;
        std::vector<Vertex> vertices;
    };

    void setViewport(Rect visible, Size pixels) override {
        viewport = visible;
        framePixels = pixels;
    }
    void beginFrame(Color4B) override {
        draws.clear();
        events.clear();
    }
    void drawTriangles(const Texture* texture, std::span<const Vertex> vertices) override {
        // The span merely views the caller's vertices, so they are copied to outlast the call.
        draws.push_back({texture, {vertices.begin(), vertices.end()}});
        events.push_back("draw");
    }
    void pushClip(Rect rect) override {
        clips.push_back(rect);
        events.push_back("push");
    }
    void popClip() override { events.push_back("pop"); }
    void endFrame() override { ++frames; }
    bool saveFrame(const std::string& path) override {
        // Notes the path and reports success without writing a file.
        savedTo.push_back(path);
        return true;
    }

    Rect viewport;
    Size framePixels;
    std::vector<Draw> draws;
    std::vector<Rect> clips;
    std::vector<std::string> events;
    std::vector<std::string> savedTo;
    int frames = 0;
};

}  // namespace engine::testing
