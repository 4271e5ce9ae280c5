// Pictures for image maps: the image type from a file's first bytes (the
// extension only where the format has no signature), and names as seen
// from the output's folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image_files.h"

TEST(ImageFiles, TypeComesFromTheSignatureElseFromTheExtension) {
    struct Row {
        std::string head, name, type;
    };
    // TGA is the type here that needs the extension: the same bytes give "tga" for "a.tga", in any
    // letter case, and nothing for "a.tga.png", whose last extension differs. An empty type means
    // the picture is not recognised, and a name such as "a.png" does not make up for an empty
    // head. Rows built with a length keep their zero bytes, at which a plain literal would end.
    const std::vector<Row> rows = {
        {"\x89PNG\r\n\x1a\n", "a.png", "png"},
        {"\x89PNG\r\n\x1a\n", "a.jpg", "png"}, // the content wins over the name
        {"\xFF\xD8\xFF\xE0", "a.jpeg", "jpeg"},
        {"GIF89a", "a.gif", "gif"},
        {"GIF87a", "a", "gif"},
        {std::string("II*\0", 4), "a.tif", "tiff"},
        {std::string("MM\0*", 4), "a.tiff", "tiff"},
        {"P6\n16 16", "a.ppm", "ppm"},
        {"P3\n", "a.ppm", "ppm"},
        {"P5\n", "a.pgm", "pgm"},
        {"#?RADIANCE\n", "a.hdr", "hdr"},
        {"#?RGBE\n", "a.pic", "hdr"},
        {"\x76\x2F\x31\x01", "a.exr", "exr"},
        {"FORM\0\0\0\0ILBM", "a.iff", "iff"},
        {"BM6\0", "a.bmp", "bmp"},
        {std::string("\0\0\x02\0", 4), "a.tga", "tga"},
        {std::string("\0\0\x0A\0", 4), "dir.x/A.TGA", "tga"},
        {std::string("\0\0\x02\0", 4), "a.tga.png", ""},
        {"RIFF\x10\0\0\0WEBP", "a.webp", ""},
        {"DDS ", "a.dds", ""},
        {"", "a.png", ""},
    };
    for (const Row &row : rows)
        EXPECT_EQ(image_type_of(row.head, row.name), row.type) << row.name;
}

TEST(ImageFiles, NamesAreSeenFromTheOutputsFolder) {
    struct Row {
        std::string path, folder, named;
    };
    // An empty folder leaves the path as it is. Otherwise "." and ".." are resolved first:
    // "models/./tex/../pic.png" becomes "models/pic.png", which seen from "models/" is "pic.png".
    const std::vector<Row> rows = {
        {"pic.png", "", "pic.png"},
        {"models/pic.png", "", "models/pic.png"},
        {"models/pic.png", "out/", "../models/pic.png"},
        {"models/./tex/../pic.png", "models/", "pic.png"},
        {"/abs/pic.png", "/abs/scenes/", "../pic.png"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(path_from_folder(row.path, row.folder), row.named) << row.path;
}
