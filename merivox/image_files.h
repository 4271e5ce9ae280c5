// The pictures of imported materials, made ready for the scene: the image
// type that POV-Ray 3.7 needs named before the file, the file named from
// the output's folder, and pictures embedded in the model written out
// beside the output.
#pragma once

#include "model_folder.h"

#include <optional>
#include <string>
#include <vector>

// POV-Ray 3.7's image type keyword for a picture: by its first bytes where
// the format has a signature (png, jpeg, gif, tiff, ppm, pgm, hdr, exr,
// iff, bmp), else by the extension of `name` (tga, which has none); empty
// when POV-Ray reads neither.
std::string image_type_of(const std::string &head_bytes, const std::string &name);

// `path` as named from the folder `folder` (both as given, relative to the
// current directory or absolute).
std::string path_from_folder(const std::string &path, const std::string &folder);

// A picture ready for an image map.
struct SceneImage {
    std::string type; // POV-Ray's image type keyword
    std::string file; // as the scene names it, from the output's folder
};

// The pictures of one conversion. Embedded pictures are outputs of the run
// like the scene: written under a temporary name in the output's folder
// while the run's StagedOutputs lives, they take their own names with the
// scene when it succeeds and are removed on a failure or an interrupt.
class ImageFiles {
  public:
    // model_path: the imported file; output_name: the main output file.
    ImageFiles(const std::string &model_path, const std::string &output_name);

    // The picture at `texture_path` as the model names it (relative to the
    // model's folder); nullopt with `why` set when it lies outside the
    // model's folder, is missing, cannot be read or is of a type POV-Ray
    // cannot read.
    std::optional<SceneImage> external(const std::string &texture_path, std::string &why);
    // The embedded picture number `index` with its bytes and extension,
    // written beside the output as OUTPUT-BASE_texINDEX.EXTENSION.
    std::optional<SceneImage> embedded(int index, const std::string &extension,
                                       const std::vector<unsigned char> &bytes, std::string &why);

  private:
    std::string model_folder_;
    ModelFolder confine_;       // a picture outside it is never read or named
    std::string output_folder_; // "" for the current directory, else ending in "/"
    std::string output_base_;   // last component of the output cut at its first "."
};
