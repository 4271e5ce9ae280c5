// Object markers to object-list entries, at the columns the modeller's
// marker comments put the names.
#include "object_scan.h"

using namespace consoletext;

namespace korven {

// Turns the marker lines of a scene into object-list entries: scan_objects feeds each line to
// object_entry, writes what comes back and counts it.
std::optional<std::string> object_entry(const std::string &line) {
    if (text_has(line, "/* object") && !text_has(line, "/*C object"))
        return text_mid(line, 11, text_pos(line, "*/") - 12);
    if (text_has(line, "/*C object")) {
        const std::string clone = strip_blanks(text_mid(line, 12, text_pos(line, " ", 12) - 12));
        const int k = text_pos(line, "CLONEOF");
        const int e = text_pos(line, "*/");
        // k + 8 skips CLONEOF and its blank; the 9 also drops the blank before the end mark. With
        // k = 19 and e = 34 the length is 6, as for Wheel1.
        const std::string parent = strip_blanks(text_mid(line, k + 8, e - k - 9));
        return clone + "!" + parent;
    }
    return std::nullopt;
}

int scan_objects(LineReader &scene, LineWriter &list) {
    int count = 0;
    while (!scene.at_end()) {
        const auto entry = object_entry(scene.read_line());
        if (!entry) continue;
        ++count;
        list.write_line(*entry);
    }
    list.write_line("");
    list.write_line("");
    return count;
}

} // namespace korven
