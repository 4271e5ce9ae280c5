// The files a model may bring into a scene: the model itself and what lies in
// its folder or below it, links resolved. A downloaded model names its
// buffers and pictures by path, and any readable file it named (an absolute
// path, ../ out of the folder, a link pointing out) would otherwise be read
// into a scene that gets shared.
#pragma once

#include <filesystem>
#include <string>

class ModelFolder {
  public:
    explicit ModelFolder(const std::string &model_path);
    // Whether `file` is the model or lies in its folder or below.
    bool holds(const std::string &file) const;

  private:
    std::filesystem::path model_, folder_;
};
