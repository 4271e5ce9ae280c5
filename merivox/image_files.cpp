// Pictures for image maps: the type from the file's signature (or its
// extension where the format has none), names from the output's folder, and
// embedded pictures written out as staged outputs (scene_text.h).
#include "image_files.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "input_files.h"
#include "optimizer.h"
#include "scene_text.h"

namespace fs = std::filesystem;

namespace {

bool starts_with(const std::string &s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

std::string lower_extension(const std::string &name) {
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = name.substr(dot + 1);
    for (char &c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

std::string folder_of(const std::string &path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The first bytes of a file; false when it cannot be opened for reading.
bool read_head(const std::string &path, std::string &head) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    char bytes[16] = {};
    in.read(bytes, sizeof bytes);
    head.assign(bytes, static_cast<size_t>(in.gcount()));
    return true;
}

// POV-Ray's strings end at a double quote and read a backslash as an escape.
bool quotable(const std::string &name) {
    return name.find_first_of("\"\\") == std::string::npos;
}

const char *const unquotable = "has a name that a POV-Ray string cannot hold";

} // namespace

std::string image_type_of(const std::string &head, const std::string &name) {
    if (starts_with(head, "\x89PNG")) return "png";
    if (starts_with(head, "\xFF\xD8\xFF")) return "jpeg";
    if (starts_with(head, "GIF87a") || starts_with(head, "GIF89a")) return "gif";
    if (starts_with(head, std::string("II*\0", 4)) || starts_with(head, std::string("MM\0*", 4)))
        return "tiff";
    if (starts_with(head, "P2") || starts_with(head, "P5")) return "pgm";
    if (starts_with(head, "P3") || starts_with(head, "P6")) return "ppm";
    if (starts_with(head, "#?RADIANCE") || starts_with(head, "#?RGBE")) return "hdr";
    if (starts_with(head, "\x76\x2F\x31\x01")) return "exr";
    if (starts_with(head, "FORM")) return "iff";
    if (starts_with(head, "BM")) return "bmp";
    // TGA files carry no signature: their extension names them.
    const std::string ext = lower_extension(name);
    if (ext == "tga" || ext == "tpic" || ext == "vda" || ext == "icb") return "tga";
    return {};
}

std::string path_from_folder(const std::string &path, const std::string &folder) {
    std::error_code ec;
    const fs::path target = fs::weakly_canonical(fs::absolute(path, ec), ec);
    const fs::path base = fs::weakly_canonical(fs::absolute(folder.empty() ? "." : folder, ec), ec);
    const fs::path relative = target.lexically_relative(base);
    return relative.empty() ? target.string() : relative.string();
}

ImageFiles::ImageFiles(const std::string &model_path, const std::string &output_name)
    : model_folder_(folder_of(model_path)), confine_(model_path),
      output_folder_(folder_of(output_name)) {
    const std::string last = output_name.substr(output_folder_.size());
    output_base_ = last.substr(0, last.find('.'));
}

std::optional<SceneImage> ImageFiles::external(const std::string &texture_path, std::string &why) {
    std::string name = texture_path;
    // Windows exporters write backslashes between folders.
    for (char &c : name)
        if (c == '\\') c = '/';
    // Found as every input file is, letter case ignored where the exact name
    // is missing (a 3DS file names test.png as TEST.PNG); the scene then
    // names the file as it is on disk, for POV-Ray's exact match.
    const std::string path = input_files::resolve_input_name(
        !name.empty() && name[0] == '/' ? name : model_folder_ + name);
    if (!confine_.holds(path)) {
        why = "lies outside the folder of the model";
        return std::nullopt;
    }
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        why = "is missing";
        return std::nullopt;
    }
    std::string head;
    if (!read_head(path, head)) {
        why = "cannot be read";
        return std::nullopt;
    }
    std::string type = image_type_of(head, path);
    if (type.empty()) {
        why = "is of a type POV-Ray 3.7 cannot read";
        return std::nullopt;
    }
    SceneImage image{type, path_from_folder(path, output_folder_)};
    if (!quotable(image.file)) {
        why = unquotable;
        return std::nullopt;
    }
    return image;
}

std::optional<SceneImage> ImageFiles::embedded(int index, const std::string &extension,
                                               const std::vector<unsigned char> &bytes,
                                               std::string &why) {
    const std::string file = output_base_ + "_tex" + std::to_string(index) + "." + extension;
    const std::string head(reinterpret_cast<const char *>(bytes.data()),
                           bytes.size() < 16 ? bytes.size() : 16);
    const std::string type = image_type_of(head, file);
    if (type.empty()) {
        why = "is of a type POV-Ray 3.7 cannot read";
        return std::nullopt;
    }
    if (!quotable(file)) {
        why = unquotable;
        return std::nullopt;
    }
    // An output like the scene: staged with it, so it takes its own name
    // only when the run succeeds and is removed on failure or interrupt.
    const std::string final_name = output_folder_ + file;
    const int fd = create_output(final_name)
                       ? open(output_path(final_name).c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC)
                       : -1;
    if (fd < 0) {
        why = "cannot be written beside the output";
        return std::nullopt;
    }
    bool written = true;
    for (size_t at = 0; at < bytes.size() && written;) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        written = n > 0;
        if (written) at += static_cast<size_t>(n);
    }
    if (::close(fd) != 0 || !written) {
        why = "cannot be written beside the output";
        return std::nullopt;
    }
    return SceneImage{type, file};
}
