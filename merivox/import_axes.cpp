// The axis rule for imported meshes: the file's declared axes when assimp
// reports them, else the -x option's choice between Y up and Z up.
#include "import_axes.h"

#include <assimp/scene.h>

#include <cstdint>

void PovFrame::apply(float &x, float &y, float &z) const {
    const float v[3] = {x, y, z};
    float out[3];
    for (int i = 0; i < 3; ++i)
        out[i] = negate[static_cast<size_t>(i)] ? 0.0f - v[from[static_cast<size_t>(i)]]
                                                : v[from[static_cast<size_t>(i)]];
    x = out[0];
    y = out[1];
    z = out[2];
}

namespace {

bool valid_axes(const DeclaredAxes &a) {
    const int axes[3] = {a.right, a.up, a.front};
    for (int axis : axes)
        if (axis < 0 || axis > 2) return false;
    if (a.right == a.up || a.right == a.front || a.up == a.front) return false;
    for (int sign : {a.right_sign, a.up_sign, a.front_sign})
        if (sign != 1 && sign != -1) return false;
    return true;
}

bool metadata_int(const aiMetadata &meta, const char *key, int &value) {
    int32_t v = 0;
    if (!meta.Get(key, v)) return false;
    value = v;
    return true;
}

bool starts_with(const std::string &text, const char *prefix) {
    return text.rfind(prefix, 0) == 0;
}

} // namespace

PovFrame pov_frame(const DeclaredAxes &axes, bool exchange_yz) {
    PovFrame frame;
    if (axes.known && valid_axes(axes)) {
        frame.from = {axes.right, axes.up, axes.front};
        // The front points at the viewer, who looks along POV-Ray's +z.
        frame.negate = {axes.right_sign < 0, axes.up_sign<0, axes.front_sign> 0};
        frame.declared = true;
        frame.source = axes.source;
    } else if (exchange_yz) {
        frame.from = {0, 2, 1}; // right-handed Z up: y forward into the picture, z up
        frame.negate = {false, false, false};
    }
    return frame;
}

DeclaredAxes declared_axes(const aiScene &scene) {
    DeclaredAxes axes;
    if (scene.mMetaData == nullptr) return axes;
    const aiMetadata &meta = *scene.mMetaData;
    DeclaredAxes fbx;
    if (metadata_int(meta, "UpAxis", fbx.up) && metadata_int(meta, "UpAxisSign", fbx.up_sign) &&
        metadata_int(meta, "FrontAxis", fbx.front) &&
        metadata_int(meta, "FrontAxisSign", fbx.front_sign) &&
        metadata_int(meta, "CoordAxis", fbx.right) &&
        metadata_int(meta, "CoordAxisSign", fbx.right_sign)) {
        fbx.known = true;
        fbx.source = "FBX";
        return fbx;
    }
    aiString format;
    if (!meta.Get("SourceAsset_Format", format)) return axes;
    const std::string name = format.C_Str();
    if (starts_with(name, "glTF"))
        axes.source = "glTF";
    else if (starts_with(name, "Collada"))
        axes.source = "Collada";
    else
        return axes;
    axes.known = true; // Y up, right-handed: the defaults
    return axes;
}
