// The mesh store under a mesh of a million triangles: reading the RAW file,
// storing the triangles, and both together as MERIVOX does.
//
// The RAW file is STORE_BENCH_RAW when that names a file (for instance
// terrain_1m.raw made by the corpus script), else a height field of
// 500 x 1000 cells (1,000,000 triangles) that the benchmark writes to a
// temporary file, each corner as its own text like an exported RAW file.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "mesh.h"
#include "optimizer.h"
#include "raw_reader.h"
#include "store.h"

namespace {

std::string generated_path() {
    return (std::filesystem::temp_directory_path() / "store_bench_terrain_1m.raw").string();
}

void write_height_field(const std::string &path) {
    std::FILE *f = std::fopen(path.c_str(), "w");
    if (f == nullptr) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::fputs("terrain\n", f);
    const int columns = 500, rows = 1000;
    auto height = [](int i, int j) { return 2.0 * std::sin(i * 0.37) * std::cos(j * 0.21); };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const double h00 = height(i, j), h10 = height(i + 1, j), h01 = height(i, j + 1),
                         h11 = height(i + 1, j + 1);
            std::fprintf(f, "%d %.3f %d %d %.3f %d %d %.3f %d\n", i, h00, j, i + 1, h10, j, i + 1,
                         h11, j + 1);
            std::fprintf(f, "%d %.3f %d %d %.3f %d %d %.3f %d\n", i, h00, j, i + 1, h11, j + 1, i,
                         h01, j + 1);
        }
    std::fclose(f);
}

const std::string &raw_path() {
    static const std::string path = [] {
        const char *given = std::getenv("STORE_BENCH_RAW");
        if (given != nullptr && std::filesystem::exists(given)) return std::string(given);
        const std::string generated = generated_path();
        if (!std::filesystem::exists(generated)) write_height_field(generated);
        return generated;
    }();
    return path;
}

// Sizes the store for the file, as MERIVOX does.
void expect_file() {
    store_expect_input_bytes(static_cast<uint64_t>(std::filesystem::file_size(raw_path())));
}

// Reads every record; stores the triangles when `store` is set.
size_t read_file(bool store) {
    std::FILE *f = std::fopen(raw_path().c_str(), "rb");
    RawReader reader(f, 0, false);
    RawRecord record;
    size_t triangles = 0;
    for (RawResult r; (r = reader.read_record(record)) != raw_end;) {
        if (r != raw_colour_triangle) continue;
        ++triangles;
        if (store) {
            opt_use_colour(record.red, record.green, record.blue);
            const float *c = record.coords;
            opt_put_triangle(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8]);
        }
    }
    std::fclose(f);
    return triangles;
}

// The bytes in use (the room reserved beyond them is never touched, so it
// takes no memory); the peak resident size is the figure to check.
template <class T> double pool_bytes(const std::vector<T> &v) {
    return static_cast<double>(v.size() * sizeof(T));
}

// What the store holds at the end of the object, per stored triangle.
void report_store(benchmark::State &state) {
    const double tris = static_cast<double>(opt.object.tri_records.size());
    const double bytes = pool_bytes(opt.object.vertex_array) + pool_bytes(opt.object.tri_records) +
                         pool_bytes(opt.object.tri_links) + pool_bytes(opt.object.bound_nodes) +
                         pool_bytes(opt.object.colour_array);
    state.counters["triangles"] = tris;
    state.counters["vertices"] = static_cast<double>(opt.object.vertex_array.size());
    state.counters["store_bytes_per_triangle"] = bytes / tris;
}

void BM_ReadRaw(benchmark::State &state) {
    raw_path(); // a generated file is written before the timing
    size_t triangles = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(triangles = read_file(false));
    state.counters["triangles"] = static_cast<double>(triangles);
}

void BM_StoreTriangles(benchmark::State &state) {
    // The coordinates read once, outside the timing.
    std::vector<float> coords;
    {
        std::FILE *f = std::fopen(raw_path().c_str(), "rb");
        RawReader reader(f, 0, false);
        RawRecord record;
        for (RawResult r; (r = reader.read_record(record)) != raw_end;)
            if (r == raw_colour_triangle)
                coords.insert(coords.end(), record.coords, record.coords + 9);
        std::fclose(f);
    }
    expect_file();
    for (auto _ : state) {
        release_store();
        for (size_t i = 0; i < coords.size(); i += 9) {
            const float *c = coords.data() + i;
            opt_use_colour(1.0f, 1.0f, 1.0f);
            opt_put_triangle(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8]);
        }
    }
    report_store(state);
    release_store();
}

void BM_ReadAndStore(benchmark::State &state) {
    expect_file();
    for (auto _ : state) {
        release_store();
        read_file(true);
    }
    report_store(state);
    release_store();
}

BENCHMARK(BM_ReadRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreTriangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndStore)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
