// The least a converter of RAW files has to do, as the yardstick MERIVOX is
// timed against: read the whole file, parse every number with
// std::from_chars, weld equal corners through a hash map and write one line
// per triangle (its three vertex indices and corners with std::to_chars, 4
// decimals). No smoothing, sorting or bounding.
//   minimal_pass IN.raw OUT.txt       (plain RAW files: names and 9 numbers a line)
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct Corner {
    float v[3];
};

// Equality is on the exact bits, with no tolerance: 0.1 and 0.1000001 stay two vertices. Keys that
// compare equal also hash equal, as the map requires.
struct CornerKey {
    uint32_t bits[3];
    bool operator==(const CornerKey &o) const {
        return bits[0] == o.bits[0] && bits[1] == o.bits[1] && bits[2] == o.bits[2];
    }
};

struct CornerHash {
    size_t operator()(const CornerKey &k) const {
        uint64_t h = k.bits[0] * 0x9E3779B97F4A7C15ull;
        h ^= (h >> 29) + k.bits[1] * 0xBF58476D1CE4E5B9ull;
        h ^= (h >> 31) + k.bits[2] * 0x94D049BB133111EBull;
        // Folds the high half into the low half, so the upper bits still count where size_t or the
        // bucket choice uses only the low ones.
        return static_cast<size_t>(h ^ (h >> 32));
    }
};

CornerKey key_of(const Corner &c) {
    CornerKey k;
    for (int a = 0; a < 3; ++a) {
        const float f = c.v[a] == 0.0f ? 0.0f : c.v[a]; // -0 welds with 0
        std::memcpy(&k.bits[a], &f, sizeof f);
    }
    return k;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fputs("usage: minimal_pass IN.raw OUT.txt\n", stderr);
        return 2;
    }
    std::FILE *in = std::fopen(argv[1], "rb");
    if (in == nullptr) return 1;
    std::string text;
    {
        char block[1 << 16];
        for (size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;)
            text.append(block, n);
    }
    std::fclose(in);

    std::vector<Corner> vertices;
    std::unordered_map<CornerKey, uint32_t, CornerHash> weld;
    // A starting size only, one corner per 64 bytes of text; the map still grows when a file holds
    // more.
    weld.reserve(text.size() / 64);
    std::vector<uint32_t> triangles; // three vertex indices each

    const char *p = text.data();
    const char *const end = p + text.size();
    while (p < end) {
        const char *line_end = static_cast<const char *>(std::memchr(p, '\n', end - p));
        if (line_end == nullptr) line_end = end;
        float numbers[9];
        int count = 0;
        for (const char *q = p; q < line_end && count < 9;) {
            while (q < line_end && is_blank(*q))
                ++q;
            if (q == line_end) break;
            // from_chars skips no blanks itself, hence the loop above. A word such as an object
            // name fails here and leaves count below 9.
            const auto [next, error] = std::from_chars(q, line_end, numbers[count]);
            if (error != std::errc()) break;
            ++count;
            q = next;
        }
        // Shorter lines add nothing, so triangles stays a multiple of three, which the output loop
        // relies on. Numbers after the ninth are ignored.
        if (count == 9)
            for (int c = 0; c < 3; ++c) {
                const Corner corner{{numbers[3 * c], numbers[3 * c + 1], numbers[3 * c + 2]}};
                // The candidate index is the next free slot, and a key already present keeps its
                // old one: corners A, B, A give indices 0, 1, 0 and two vertices. The push_back
                // must follow each insertion to keep the two in step.
                const auto [at, added] =
                    weld.try_emplace(key_of(corner), static_cast<uint32_t>(vertices.size()));
                if (added) vertices.push_back(corner);
                triangles.push_back(at->second);
            }
        p = line_end + 1;
    }

    std::FILE *out = std::fopen(argv[2], "wb");
    if (out == nullptr) return 1;
    std::string buffer;
    buffer.reserve(1 << 20);
    // The longest float at 4 decimals takes 45 characters: sign, 39 digits, point and 4 decimals.
    char number[64];
    const auto put = [&](std::to_chars_result r) { buffer.append(number, r.ptr); };
    for (size_t t = 0; t < triangles.size(); t += 3) {
        for (int c = 0; c < 3; ++c) {
            put(std::to_chars(number, number + sizeof number, triangles[t + c]));
            buffer += ' ';
        }
        for (int c = 0; c < 3; ++c)
            for (int a = 0; a < 3; ++a) {
                put(std::to_chars(number, number + sizeof number, vertices[triangles[t + c]].v[a],
                                  std::chars_format::fixed, 4));
                buffer += (c == 2 && a == 2) ? '\n' : ' ';
            }
        // A line needs at most 3 * 11 + 9 * 46 = 447 bytes, so flushing within 512 of the reserved
        // size means the buffer never reallocates.
        if (buffer.size() > (1 << 20) - 512) {
            std::fwrite(buffer.data(), 1, buffer.size(), out);
            buffer.clear();
        }
    }
    std::fwrite(buffer.data(), 1, buffer.size(), out);
    std::printf("%zu triangles, %zu vertices\n", triangles.size() / 3, vertices.size());
    // Closing writes out what stdio still holds, so a failure there must reach the exit status.
    return std::fclose(out) == 0 ? 0 : 1;
}
