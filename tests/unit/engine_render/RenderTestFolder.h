#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Color.h"

// A fresh folder for one test, removed afterwards; pictures and plists are written into it.
class RenderTestFolder {
  public:
    RenderTestFolder();
    ~RenderTestFolder();
    RenderTestFolder(const RenderTestFolder&) = delete;
    RenderTestFolder& operator=(const RenderTestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

    // Writes a PNG of width x height whose pixels come row by row from the top.
    void writePng(const std::string& name, int width, int height,
                  const std::vector<engine::Color4B>& pixels) const;
    void writeText(const std::string& name, const std::string& text) const;
    // Copies a file of the fixtures folder in.
    void copyFixture(const std::string& fixture, const std::string& as) const;

  private:
    std::filesystem::path path_;
};
