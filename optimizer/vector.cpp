// The vector routines. Every operation on floats is rounded to float (the
// build never contracts to FMA), so results match single-precision C.
#include <cmath>

#include "mesh.h"

void vec_set(Vec3 &v, float x, float y, float z) {
    v = {x, y, z};
}
void vec_copy(Vec3 &dst, const Vec3 &src) {
    dst = src;
}
int vec_equal(const Vec3 &a, const Vec3 &b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
void vec_add(Vec3 &dst, const Vec3 &a, const Vec3 &b) {
    dst = {a.x + b.x, a.y + b.y, a.z + b.z};
}
void vec_sub(Vec3 &dst, const Vec3 &a, const Vec3 &b) {
    dst = {a.x - b.x, a.y - b.y, a.z - b.z};
}
void vec_scale(Vec3 &v, float k) {
    v = {k * v.x, k * v.y, k * v.z};
}

float vec_length(const Vec3 &v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

float vec_dot(const Vec3 &a, const Vec3 &b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

void vec_cross(Vec3 &dst, const Vec3 &a, const Vec3 &b) {
    dst = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float vec_angle(const Vec3 &a, const Vec3 &b) {
    const float la = vec_length(a);
    const float lb = vec_length(b);
    const float l = la * lb;
    if (l == 0.0f) return 0.0f;
    const float c = vec_dot(a, b) / l;
    if (!(c > -1.0f)) return 180.0f;
    if (!(c < 1.0f)) return 0.0f;
    // The arccosine and its conversion to degrees are done in double, then stored as float.
    return static_cast<float>(std::acos(static_cast<double>(c)) / 3.1415926536 * 180.0);
}

float min_float(float a, float b) {
    return a < b ? a : b;
}
float max_float(float a, float b) {
    return a > b ? a : b;
}
