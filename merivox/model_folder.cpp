// The model's folder as the boundary of what an import may read.
#include "model_folder.h"

namespace fs = std::filesystem;

ModelFolder::ModelFolder(const std::string &model_path) {
    std::error_code ec;
    model_ = fs::weakly_canonical(fs::absolute(model_path, ec), ec);
    folder_ = model_.parent_path();
}

bool ModelFolder::holds(const std::string &file) const {
    std::error_code ec;
    // Links and ".." are resolved first, so the comparison below sees where the file really lies.
    const fs::path path = fs::weakly_canonical(fs::absolute(file, ec), ec);
    if (ec) return false;
    if (path == model_) return true;
    const std::string inside = folder_.string();
    const std::string p = path.string();
    // The slash test keeps /a/bc/x out of folder /a/b; the root already ends in its slash, so it
    // is handled apart.
    return inside == "/" || (p.size() > inside.size() && p.compare(0, inside.size(), inside) == 0 &&
                             p[inside.size()] == '/');
}
