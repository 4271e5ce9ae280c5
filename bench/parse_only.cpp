// The floor MERIVOX's conversion is measured against: reads a RAW file and
// parses every record with MERIVOX's own reader, storing nothing.
//   parse_only FILE [FORMAT [THREADS]]   (FORMAT 0 plain, 1 colour, 2 texture;
//   THREADS as -j gives them, default every core: the chunks are tokenized on them)
#include <cstdio>
#include <cstdlib>

#include "parallel.h"
#include "raw_reader.h"

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fputs("usage: parse_only FILE [FORMAT [THREADS]]\n", stderr);
        return 2;
    }
    if (argc > 3) set_thread_count(static_cast<unsigned>(std::atoi(argv[3])));
    std::FILE *file = std::fopen(argv[1], "rb");
    if (file == nullptr) return 1;
    RawReader reader(file, argc > 2 ? std::atoi(argv[2]) : 0, false);
    RawRecord record;
    long triangles = 0;
    double sum = 0.0; // keeps the parsed numbers observable
    for (RawResult r; (r = reader.read_record(record)) != raw_end;)
        if (r != raw_object_name) {
            ++triangles;
            sum += record.coords[0];
        }
    std::fclose(file);
    std::printf("%ld triangles (checksum %g)\n", triangles, sum);
    return 0;
}
