// The import library's own list of extensions, so the help text names
// exactly what this build reads.
#include "mesh_formats.h"

#include <algorithm>
#include <cctype>

#ifdef MERIVOX_HAVE_ASSIMP
#include <assimp/Importer.hpp>
#endif

std::vector<std::string> mesh_extensions() {
    std::vector<std::string> extensions;
#ifdef MERIVOX_HAVE_ASSIMP
    // assimp gives "*.3ds;*.obj;...".
    std::string list;
    Assimp::Importer().GetExtensionList(list);
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        std::string ext = list.substr(start, end - start);
        start = end + 1;
        if (ext.rfind("*.", 0) == 0) ext.erase(0, 2);
        for (char &c : ext)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!ext.empty() && ext != "raw") extensions.push_back(ext);
    }
    std::sort(extensions.begin(), extensions.end());
    extensions.erase(std::unique(extensions.begin(), extensions.end()), extensions.end());
#endif
    return extensions;
}
